#include "shell/PesquisaDadosConsulta.h"

#include "platform/db/Pesquisa.h"
#include "platform/db/ReusedStatements.h"
#include "platform/db/SessionMemo.h"

#include "shell/FuncoesPesquisaDados.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

using namespace tulvar;

// ---------------------------------------------------------------- the query

TPesquisaQuery::TPesquisaQuery(QObject* parent) : ui::ResultModel(parent) {}

void TPesquisaQuery::SetSQL(const QString& sql, const db::Params& params) {
    Close();
    sql_ = sql;
    params_ = params;
}

namespace {
const QString kParametroPesquisa = QStringLiteral("nPesq");

// The text a prefix pattern of likePattern stands for, or nothing when the pattern holds a
// wildcard of its own before its final "%".
std::optional<QString> PrefixoDoPadrao(const QString& padrao) {
    if (!padrao.endsWith(u'%'))
        return std::nullopt;
    QString prefixo;
    for (qsizetype i = 0; i + 1 < padrao.size(); ++i) {
        const QChar c = padrao[i];
        if (c == u'!' && i + 2 < padrao.size())
            prefixo += padrao[++i];
        else if (c == u'%' || c == u'_' || c == u'!')
            return std::nullopt;
        else
            prefixo += c;
    }
    if (prefixo.isEmpty())
        return std::nullopt;
    return prefixo;
}

// The first text after every text that starts with `prefixo`, in byte order of Latin-1, or
// nothing when there is none (the prefix made of the last character only).
std::optional<QString> SucessorDoPrefixo(QString prefixo) {
    while (!prefixo.isEmpty()) {
        const char16_t ultimo = prefixo.back().unicode();
        prefixo.chop(1);
        if (ultimo < 0xFF)
            return prefixo + QChar(char16_t(ultimo + 1));
    }
    return std::nullopt;
}

// Whether the page can be read as a prefix range: the database compares texts byte by byte, as a
// range needs, and the column has an index in its own order (a plain b-tree of the column's
// collation), which serves it. Asked once a session for each column, in one statement: the first
// keystroke of a session waits for it. Written without a join of the catalogues to plan, which
// took the server longer than the answer.
bool LePorFaixa(tulvar::db::Connection& c, const QString& tabela, const QString& coluna) {
    return tulvar::
        db::
            sessionMemo(c, QStringLiteral("PesquisaDados|LePorFaixa|") + tabela + u'|' + coluna, [&] {
                return QVariant(
                    c.exec(QStringLiteral(
                               "select (select datcollate in ('C', 'POSIX') from pg_database where datname = "
                               "current_database()) and exists (select 1 from pg_index i, pg_attribute a "
                               "where i.indrelid = to_regclass(quote_ident(current_schema()) || '.' || "
                               "quote_ident(:t)) and a.attrelid = i.indrelid and a.attname = :c and "
                               "i.indkey[0] = a.attnum and i.indcollation[0] = a.attcollation and i.indpred "
                               "is null and i.indexprs is null and i.indclass[0] in (select o.oid from "
                               "pg_opclass o join pg_am m on m.oid = o.opcmethod where m.amname = 'btree' "
                               "and o.opcdefault))"),
                           {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}})
                        .flag(0, 0)
                        .value_or(false));
            }).toBool();
}

// The type-ahead page reads the column's index in its order and stops at the page. Written as
// LIKE, a short prefix that matches thousands of rows is estimated from the few sampled names that
// start with it, and the server may read and sort every match; written as the range of texts that
// start with the prefix, the same rows in the same order are read from the index up to the page.
// Only where the database compares texts byte by byte, where the two select the same rows, and
// over one table whose column has such an index (without it the range would read the whole table).
struct Pagina {
    TConsultaPesquisa consulta;
    // The range read with no value but its bounds: the index walk is its best plan for any
    // prefix, so the server's one generic plan serves every keystroke instead of a plan made for
    // each. A calling screen's filter with values of its own keeps a plan made for them.
    bool planoUnico = false;
};
// The type-ahead search's own tail of the text (its column's LIKE and order) over one table: the
// match of the tail (1 the column as written, 3 its name) and the table's name; nothing for any
// other text.
struct Alvo {
    QRegularExpressionMatch cauda;
    QString tabela;
};
std::optional<Alvo> AlvoDaPagina(const QString& sql) {
    static const QRegularExpression cauda(
        QStringLiteral(" AND ((?:\"([a-z_][a-z0-9_]*)\"\\.)?\"([a-z_][a-z0-9_]*)\") LIKE :nPesq ESCAPE '!' "
                       "ORDER BY \\1$"));
    static const QRegularExpression origem(
        QStringLiteral(" FROM \"([a-z_][a-z0-9_]*)\"(?: \"([a-z_][a-z0-9_]*)\")? WHERE "));
    const QRegularExpressionMatch m = cauda.match(sql);
    const QRegularExpressionMatch t = origem.match(sql);
    if (!m.hasMatch() || !t.hasMatch())
        return std::nullopt;
    const QString qualificador = m.captured(2);
    if (!qualificador.isEmpty() && qualificador != t.captured(1) && qualificador != t.captured(2))
        return std::nullopt;
    return Alvo{m, t.captured(1)};
}

Pagina FormaDaPagina(tulvar::db::Connection& c, const QString& sql, const tulvar::db::Params& params) {
    const std::optional<Alvo> alvo = AlvoDaPagina(sql);
    if (!alvo)
        return {{sql, params}};
    const QRegularExpressionMatch& m = alvo->cauda;
    std::optional<QString> prefixo;
    tulvar::db::Params outros;
    for (const auto& kv : params) {
        if (kv.first.compare(kParametroPesquisa, Qt::CaseInsensitive) == 0)
            prefixo = PrefixoDoPadrao(kv.second.toString());
        else
            outros.append(kv);
    }
    if (!prefixo || !LePorFaixa(c, alvo->tabela, m.captured(3)))
        return {{sql, params}};
    const bool soLimites = outros.isEmpty();
    const QString coluna = m.captured(1);
    QString faixa = QStringLiteral(" AND ") + coluna + QStringLiteral(" >= :nPesqDe");
    outros.append({QStringLiteral("nPesqDe"), *prefixo});
    if (const auto ate = SucessorDoPrefixo(*prefixo)) {
        faixa += QStringLiteral(" AND ") + coluna + QStringLiteral(" < :nPesqAte");
        outros.append({QStringLiteral("nPesqAte"), *ate});
    }
    return {{sql.left(m.capturedStart(0)) + faixa + QStringLiteral(" ORDER BY ") + coluna, outros},
            soLimites};
}
} // namespace

void TPesquisaQuery::Open() {
    if (!Connection)
        throw EPesquisaDados(QStringLiteral("Propriedade Connection Não Definida !"));
    current_ = -1;
    const Pagina pagina = FormaDaPagina(*Connection, sql_, params_);
    std::optional<db::GenericPlans> umPlano;
    if (pagina.planoUnico)
        umPlano.emplace(*Connection);
    openPaged(*Connection, pagina.consulta.SQL, pagina.consulta.Params, TamanhoPagina);
    current_ = loadedRows() > 0 ? 0 : -1;
    Q_EMIT Aberta();
    Q_EMIT RecNoChanged(current_);
}

void TPesquisaQuery::Close() {
    if (!isOpen())
        return;
    clear();
    current_ = -1;
    Q_EMIT RecNoChanged(current_);
}

void TPesquisaQuery::SetRecNo(int row) {
    if (row >= loadedRows())
        row = loadedRows() - 1;
    if (row < 0)
        row = loadedRows() > 0 ? 0 : -1;
    if (row == current_)
        return;
    current_ = row;
    Q_EMIT RecNoChanged(current_);
}

bool TPesquisaQuery::Eof() {
    if (current_ + 1 >= loadedRows() && canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
    return current_ + 1 >= loadedRows();
}

void TPesquisaQuery::First() {
    SetRecNo(0);
}

void TPesquisaQuery::Last() {
    fetchAll();
    SetRecNo(loadedRows() - 1);
}

void TPesquisaQuery::Next() {
    if (!Eof())
        SetRecNo(current_ + 1);
}

void TPesquisaQuery::Prior() {
    if (current_ > 0)
        SetRecNo(current_ - 1);
}

int TPesquisaQuery::need(const QString& name) const {
    const int f = fieldIndex(name);
    if (f < 0)
        throw EPesquisaDados(QStringLiteral("Campo %1 não encontrado").arg(name));
    return f;
}

bool TPesquisaQuery::FieldIsNull(const QString& name) const {
    const int f = need(name);
    return current_ < 0 || isNull(current_, f);
}

QString TPesquisaQuery::FieldText(const QString& name) const {
    const int f = need(name);
    return current_ < 0 ? QString() : text(current_, f);
}

std::optional<qint64> TPesquisaQuery::FieldInteger(const QString& name) const {
    const int f = need(name);
    return current_ < 0 ? std::nullopt : integer(current_, f);
}

std::optional<Decimal> TPesquisaQuery::FieldDecimal(const QString& name) const {
    const int f = need(name);
    return current_ < 0 ? std::nullopt : decimal(current_, f);
}

std::optional<QDate> TPesquisaQuery::FieldDate(const QString& name) const {
    const int f = need(name);
    return current_ < 0 ? std::nullopt : date(current_, f);
}

// ---------------------------------------------------------------- field kinds

QString RetornaTipoCampo(unsigned int tipo) {
    switch (tipo) {
    case 18:   // "char"
    case 19:   // name
    case 1042: // char(n)
    case 1043: // varchar
        return kTipoTexto;
    case 21: // smallint
    case 23: // integer, serial
        return kTipoInteiro;
    case 20:   // bigint
    case 700:  // real
    case 701:  // double precision
    case 790:  // money
    case 1700: // numeric
        return kTipoNumero;
    case 1082: // date
    case 1083: // time
    case 1114: // timestamp
    case 1184: // timestamptz
    case 1266: // timetz
        return kTipoData;
    default:
        return kTipoDesconhecido;
    }
}

bool ValidaDados(const QString& texto, const QString& tipo) {
    const QString t = texto.trimmed();
    if (tipo == kTipoNumero || tipo == kTipoInteiro) {
        for (QChar c : t) {
            const bool ok = (c >= u'0' && c <= u'9') || c == QChar(8) || (tipo == kTipoNumero && c == u'.');
            if (!ok)
                return false;
        }
        return true;
    }
    if (tipo == kTipoData)
        return t.isEmpty() || FuncoesPesquisaDados::ValidarData(t);
    return true;
}

// ---------------------------------------------------------------- names

namespace {
QString nome(const QString& parte, const QString& todo) {
    try {
        return db::identifier(parte);
    } catch (const db::Error&) {
        throw EPesquisaDados(
            QStringLiteral("Nome de tabela ou coluna inválido na pesquisa: \"%1\"").arg(todo));
    }
}

QString qualificado(const QString& texto, const QString& todo, bool aceitaAsterisco) {
    const QStringList partes = texto.split(u'.');
    if (partes.size() > 2)
        throw EPesquisaDados(
            QStringLiteral("Nome de tabela ou coluna inválido na pesquisa: \"%1\"").arg(todo));
    QStringList r;
    for (int i = 0; i < partes.size(); ++i) {
        if (aceitaAsterisco && i == partes.size() - 1 && partes[i] == u"*")
            r << QStringLiteral("*");
        else
            r << nome(partes[i], todo);
    }
    return r.join(u'.');
}

// "x", "x alias", "x AS alias"
QString comApelido(const QString& item, bool coluna) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList t = item.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString apelido;
    if (t.size() == 2)
        apelido = t[1];
    else if (t.size() == 3 && t[1].compare(QStringLiteral("as"), Qt::CaseInsensitive) == 0)
        apelido = t[2];
    else if (t.size() != 1)
        throw EPesquisaDados(
            QStringLiteral("Nome de tabela ou coluna inválido na pesquisa: \"%1\"").arg(item));
    const bool asterisco = t[0] == u"*" || t[0].endsWith(QStringLiteral(".*"));
    if (asterisco && (!coluna || !apelido.isEmpty()))
        throw EPesquisaDados(
            QStringLiteral("Nome de tabela ou coluna inválido na pesquisa: \"%1\"").arg(item));
    const QString base = t[0] == u"*" ? QStringLiteral("*") : qualificado(t[0], item, coluna);
    return apelido.isEmpty() ? base
                             : QString(base + (coluna ? QStringLiteral(" AS ") : QStringLiteral(" ")) +
                                       nome(apelido, item));
}

QStringList itens(const QString& lista) {
    QStringList r = lista.split(u',');
    for (QString& s : r)
        s = s.trimmed();
    return r;
}
} // namespace

QString MontaTabelas(const QString& nomeTabelas) {
    QStringList r;
    for (const QString& item : itens(nomeTabelas))
        r << comApelido(item, false);
    return r.join(QStringLiteral(", "));
}

QString MontaColuna(const QString& coluna) {
    return qualificado(coluna.trimmed(), coluna, false);
}

QString MontaSelect(const QStringList& linhas) {
    QString junto;
    for (const QString& l : linhas)
        junto += u' ' + l;
    if (junto.trimmed().isEmpty())
        return QStringLiteral("*");
    QStringList r;
    for (const QString& item : itens(junto))
        r << comApelido(item, true);
    return r.join(QStringLiteral(", "));
}

QString MontaFiltro(const QStringList& linhas) {
    QString f = QStringLiteral("1 = 1");
    for (const QString& l : linhas)
        f += QStringLiteral(" AND ") + l;
    return f;
}

// ---------------------------------------------------------------- the searches

TConsultaPesquisa ConsultaVazia(const QString& select, const QString& tabelas) {
    return {QString(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tabelas +
                    QStringLiteral(" WHERE 1 = -1")),
            {}};
}

namespace {
QString inicio(const QString& select, const QString& tabelas, const QString& filtro, const QString& coluna) {
    return QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tabelas +
           QStringLiteral(" WHERE ") + filtro + QStringLiteral(" AND ") + coluna;
}
} // namespace

namespace {
// The type-ahead search's text, the same for every text typed.
QString textoSimples(const QString& select, const QString& tabelas, const QString& filtro,
                     const QString& coluna) {
    return inicio(select, tabelas, filtro, coluna) + QStringLiteral(" LIKE :nPesq") +
           QLatin1String(tulvar::db::kLikeEscape) + QStringLiteral(" ORDER BY ") + coluna;
}
} // namespace

TConsultaPesquisa ConsultaSimples(const QString& select, const QString& tabelas, const QString& filtro,
                                  const db::Params& parametrosFiltro, const QString& coluna,
                                  const QString& texto, db::Like modo) {
    if (texto.trimmed().isEmpty())
        return ConsultaVazia(select, tabelas);
    TConsultaPesquisa c{textoSimples(select, tabelas, filtro, coluna), parametrosFiltro};
    c.Params.append({QStringLiteral("nPesq"), tulvar::db::likePattern(texto.trimmed(), modo)});
    return c;
}

void AntecipaPesquisaSimples(db::Connection& c, const QString& select, const QString& tabelas,
                             const QString& filtro, const QString& coluna) {
    if (const std::optional<Alvo> alvo = AlvoDaPagina(textoSimples(select, tabelas, filtro, coluna)))
        LePorFaixa(c, alvo->tabela, alvo->cauda.captured(3));
}

TConsultaPesquisa ConsultaTipada(const QString& select, const QString& tabelas, const QString& filtro,
                                 const db::Params& parametrosFiltro, const QString& coluna,
                                 const QString& tipo, const QString& valor, db::Like modo) {
    if (tipo != kTipoInteiro && tipo != kTipoNumero && tipo != kTipoTexto && tipo != kTipoData)
        return ConsultaVazia(select, tabelas);
    TConsultaPesquisa c{QString(inicio(select, tabelas, filtro, coluna) +
                                (tipo == kTipoTexto ? QString(QStringLiteral(" LIKE :nValor") +
                                                              QLatin1String(tulvar::db::kLikeEscape))
                                                    : QStringLiteral(" = :nValor"))),
                        parametrosFiltro};
    QVariant v;
    if (tipo == kTipoInteiro) {
        bool ok = false;
        const qint64 n =
            FuncoesPesquisaDados::RetirarCaracteres(valor, QStringLiteral(".")).trimmed().toLongLong(&ok);
        if (!ok)
            throw EPesquisaDados(
                QStringLiteral("\"%1\" não é um número inteiro válido").arg(valor.trimmed()));
        v = n;
    } else if (tipo == kTipoNumero) {
        v = valor.trimmed();
    } else if (tipo == kTipoTexto) {
        v = tulvar::db::likePattern(valor, modo);
    } else {
        const QString t = valor.trimmed();
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            throw EPesquisaDados(QStringLiteral("\"%1\" não é uma data válida").arg(t));
        v = d;
    }
    c.Params.append({QStringLiteral("nValor"), v});
    return c;
}
