/*
 * Reads the settings of a station and creates the rows it lacks. TParametros keeps a query with
 * its result and answers from the first row only, giving a missing row or column the same answer
 * as a null. The functions after it fill a station's settings tables by copying an existing row,
 * never touching a row that is already there, and work out the shift and date of a cash register
 * from `caixa`. A station number arrives as text and goes through NumeroEstacao before it reaches
 * a query. No transaction is started here, so grouping several statements is up to the caller.
 */
#include "shell/ParametrosEstacao.h"

using tulvar::db::Connection;
using tulvar::db::Error;
using tulvar::db::identifier;
using tulvar::db::Params;

TParametros::TParametros(QString nome) : nome_(std::move(nome)) {}

// Only stores the query; an earlier result stays readable until the next open.
void TParametros::setSQL(const QString& sql, const Params& params) {
    sql_ = sql;
    params_ = params;
}

void TParametros::open(Connection& conexao) {
    // The connection is kept and the old result dropped before the query runs. If it throws, the
    // object is closed and empty, not showing old values, and reopen can still try again.
    conexao_ = &conexao;
    res_ = tulvar::db::Result();
    open_ = false;
    res_ = conexao.exec(sql_, params_);
    open_ = true;
}

void TParametros::reopen() {
    if (!conexao_)
        throw Error(QStringLiteral("%1 sem conexão").arg(nome_), QString());
    open(*conexao_);
}

void TParametros::close() {
    res_ = tulvar::db::Result();
    open_ = false;
    // With `reabre_` set, a close acts as a refresh: the query runs again and the object ends up
    // open, and a database error can come out of here.
    if (reabre_ && conexao_ && conexao_->isOpen())
        open(*conexao_);
}

// A negative answer means there is nothing to read, and each reader below turns it into its own
// empty value.
int TParametros::cell(const QString& coluna) const {
    if (isEmpty())
        return -1;
    return res_.column(coluna);
}

bool TParametros::isNull(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 || res_.isNull(0, c);
}

// An empty text may come from a missing row or column; isNull tells that apart from a stored empty
// string.
QString TParametros::text(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 ? QString() : res_.text(0, c);
}

std::optional<qint64> TParametros::integer(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 ? std::nullopt : res_.integer(0, c);
}

std::optional<tulvar::Decimal> TParametros::decimal(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 ? std::nullopt : res_.decimal(0, c);
}

std::optional<bool> TParametros::flag(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 ? std::nullopt : res_.flag(0, c);
}

std::optional<QDate> TParametros::date(const QString& coluna) const {
    const int c = cell(coluna);
    return c < 0 ? std::nullopt : res_.date(0, c);
}

int NumeroEstacao(const QString& nParametrosEstacao) {
    const QString s = nParametrosEstacao.trimmed();
    bool ok = false;
    const int n = s.toInt(&ok);
    // toInt accepts a leading plus, so it is refused separately. " 7 " and "007" both give 7, and
    // "-3" passes as a number; "+7", "7a" and an empty text throw.
    if (!ok || s.startsWith(QLatin1Char('+')))
        throw Error(QStringLiteral("O número da estação \"%1\" não é um número inteiro válido.")
                        .arg(nParametrosEstacao),
                    QString());
    return n;
}

const QStringList& TabelasParametrosEstacao() {
    static const QStringList tabelas = {QStringLiteral("parametros_venda"),
                                        QStringLiteral("parametros_produtos"),
                                        QStringLiteral("parametros_condicional"),
                                        QStringLiteral("parametros_nota"),
                                        QStringLiteral("parametros_orcamento"),
                                        QStringLiteral("parametros_os"),
                                        QStringLiteral("parametros_agenda"),
                                        QStringLiteral("parametros_backup"),
                                        QStringLiteral("parametros_balanca"),
                                        QStringLiteral("parametros_boleto"),
                                        QStringLiteral("parametros_caixa"),
                                        QStringLiteral("parametros_cartao"),
                                        QStringLiteral("parametros_gerais_movimento"),
                                        QStringLiteral("parametros_sms"),
                                        QStringLiteral("parametros_spc")};
    return tabelas;
}

namespace {
// Copies the source row into a new row of the same table inside the server, so that every value
// keeps its own type (bytea, numeric, booleans) and none passes through text on the way.
void InsereCopia(Connection& conexao, const QString& tabela, const QStringList& colunas,
                 const QString& filtroOrigem, const Params& paramsOrigem, const QStringList& fixas,
                 const Params& valoresFixos) {
    // The two lists must stay in step, as the server pairs them by position. With `estacao` fixed
    // to `:pEst` and columns a and b, the statement is INSERT INTO t (estacao, a, b) SELECT :pEst,
    // a, b FROM t. `fixas` and `valoresFixos` must be equally long.
    QStringList destino, origem;
    for (int i = 0; i < fixas.size(); ++i) {
        destino << identifier(fixas[i]);
        origem << QStringLiteral(":%1").arg(valoresFixos[i].first);
    }
    for (const QString& c : colunas) {
        destino << identifier(c);
        origem << identifier(c);
    }
    // Both sets of parameters end up in one statement, so their names must not collide.
    Params p = valoresFixos;
    p += paramsOrigem;
    // `filtroOrigem` goes into the SQL as it is, so it must be program text with placeholders for
    // its values. If no row matches it, nothing is inserted and no error is raised.
    conexao.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 LIMIT 1")
                     .arg(identifier(tabela), destino.join(QStringLiteral(", ")),
                          origem.join(QStringLiteral(", ")), filtroOrigem),
                 p);
}
} // namespace

void ReplicaParametrosEstacao(Connection& conexao, const QString& estacao) {
    // Converting to a number and back gives one spelling, so "007" is looked up and stored as 7.
    const QString est = QString::number(NumeroEstacao(estacao));
    for (const QString& tabela : TabelasParametrosEstacao()) {
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE ESTACAO = :wE").arg(identifier(tabela));
        const auto a = conexao.exec(sql, {{QStringLiteral("wE"), est}});
        if (!a.isEmpty())
            continue;
        // Station 1 is the model for the others. Where it has no row, or is itself the station
        // being filled, the new row gets only its number and the table's defaults.
        const auto b = conexao.exec(sql, {{QStringLiteral("wE"), QStringLiteral("1")}});
        if (b.isEmpty()) {
            conexao.exec(QStringLiteral("INSERT INTO %1 (estacao) VALUES (:pEst)").arg(identifier(tabela)),
                         {{QStringLiteral("pEst"), est}});
            continue;
        }
        // The first column is never copied: in the tables the upgrade creates it is the key itself.
        QStringList colunas;
        // `estacao` is also skipped by name, because it need not be the first column and is
        // already supplied as a fixed value; naming it twice would make the INSERT fail.
        const QStringList nomes = b.columnNames();
        for (int i = 1; i < nomes.size(); ++i)
            if (nomes[i].compare(QLatin1String("estacao"), Qt::CaseInsensitive) != 0)
                colunas << nomes[i];
        InsereCopia(conexao, tabela, colunas, QStringLiteral("ESTACAO = :wO"),
                    {{QStringLiteral("wO"), QStringLiteral("1")}}, {QStringLiteral("estacao")},
                    {{QStringLiteral("pEst"), est}});
    }
}

QList<TEmpresa> BuscaEmpresas(Connection& conexao) {
    const auto r = conexao.exec(
        QStringLiteral("SELECT DISTINCT EMITENTE_CNPJ, EMITENTE_NOMEFANTASIA, LOJA FROM PARAMETROS_NOTA "
                       "ORDER BY LOJA, EMITENTE_NOMEFANTASIA, EMITENTE_CNPJ"));
    QList<TEmpresa> lista;
    // The cells are read by position, so this depends on the order of the SELECT list. A null
    // store counts as store 1.
    for (int i = 0; i < r.rows(); ++i)
        lista.append({r.text(i, 0), r.text(i, 1), int(r.integer(i, 2).value_or(1))});
    return lista;
}

bool CopiaParametrosNotaLoja(Connection& conexao, const QString& estacao, int loja) {
    const QString est = QString::number(NumeroEstacao(estacao));
    const QString lj = QString::number(loja);
    const auto atual =
        conexao.exec(QStringLiteral("select * from parametros_nota where estacao = :wE and loja = :wL"),
                     {{QStringLiteral("wE"), est}, {QStringLiteral("wL"), lj}});
    // False means that the station already had its row for this store; true means that one was
    // created.
    if (!atual.isEmpty())
        return false;
    // Any station's row of the store will do, as no order is given. It is used only to test that
    // one exists and for its column names; the values are copied by the server afterwards.
    const auto origem = conexao.exec(QStringLiteral("select * from parametros_nota where loja = :wL limit 1"),
                                     {{QStringLiteral("wL"), lj}});
    if (origem.isEmpty()) {
        conexao.exec(QStringLiteral("INSERT INTO parametros_nota (estacao, loja) VALUES (:pEst, :pLoja)"),
                     {{QStringLiteral("pEst"), est}, {QStringLiteral("pLoja"), lj}});
        return true;
    }
    QStringList colunas;
    // `loja` stays in the list, so the copy belongs to the same store. `certificado_caminho` is
    // left out, so the new row starts with that column's default instead of another station's
    // value.
    for (const QString& c : origem.columnNames())
        if (c.compare(QLatin1String("estacao"), Qt::CaseInsensitive) != 0 &&
            c.compare(QLatin1String("certificado_caminho"), Qt::CaseInsensitive) != 0)
            colunas << c;
    InsereCopia(conexao, QStringLiteral("parametros_nota"), colunas, QStringLiteral("loja = :wO"),
                {{QStringLiteral("wO"), lj}}, {QStringLiteral("estacao")}, {{QStringLiteral("pEst"), est}});
    return true;
}

int GeraTurno(Connection& conexao, const QString& estacao, const QDate& hoje) {
    // Only closed registers count. With shifts 1 and 2 closed the result is 3, and it remains 3
    // while shift 3 is open; with none closed that day it is 1.
    const auto r =
        conexao.exec(QStringLiteral("select coalesce(max(turno),0) as turno from caixa where fechado = 'S' "
                                    "and data = :pData and estacao = :pCaixa"),
                     {{QStringLiteral("pData"), hoje}, {QStringLiteral("pCaixa"), NumeroEstacao(estacao)}});
    const qint64 t = r.isEmpty() ? 0 : r.integer(0, 0).value_or(0);
    return t == 0 ? 1 : int(t + 1);
}

QDate DataConferenciaCaixa(Connection& conexao, const QString& estacao, bool reabriu, const QDate& hoje) {
    // Converted before the early return, so an invalid station number throws even when `reabriu`
    // is true.
    const int est = NumeroEstacao(estacao);
    if (reabriu)
        return hoje;
    // Takes the station's highest-numbered register and accepts it only if dated yesterday or
    // later by the server's clock. If today is the 10th, one from the 9th gives the 9th, while one
    // from the 8th gives no row and so `hoje`.
    const auto r = conexao.exec(
        QStringLiteral(
            "select data from caixa where numero = (select max(numero) from caixa where estacao = :pEst) "
            "and data >= current_date - 1"),
        {{QStringLiteral("pEst"), est}});
    if (r.isEmpty())
        return hoje;
    const auto d = r.date(0, 0);
    // `hoje` comes from the caller and may be behind the server's date; a register dated after it
    // is not used.
    if (!d || hoje < *d)
        return hoje;
    return *d;
}

bool ExisteCaixaAberto(Connection& conexao, const QString& estacao, const QDate& data, int turno) {
    // One match answers the question, so the search stops at the first open register of that day,
    // station and shift.
    const auto r =
        conexao.exec(QStringLiteral("select numero from caixa where data = :pData and fechado = 'N' "
                                    "and estacao = :pEst and turno = :pTurno limit 1"),
                     {{QStringLiteral("pData"), data},
                      {QStringLiteral("pEst"), NumeroEstacao(estacao)},
                      {QStringLiteral("pTurno"), turno}});
    return !r.isEmpty();
}
