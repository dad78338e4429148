/*
 * Holds one row of a parameter table in memory, lets its columns be changed, and writes back only
 * those that differ. Abre must come first: it keeps a pointer to the connection, which has to live
 * until Fecha, and reads the row through Le. The Define methods change `atuais_` while `lidos_`
 * keeps what was read, so Cancela can go back and Escreve knows what to send. Grava and
 * GravaJuntas write and then read the row again. When the query finds no row, the same calls
 * prepare and insert a new one.
 */
#include "shell/LinhaParametros.h"

using tulvar::Decimal;
using tulvar::db::Connection;
using tulvar::db::Error;
using tulvar::db::identifier;
using tulvar::db::Params;

namespace {
// A type without a case becomes Outro, and DefineFlag then writes "S" or "N" as it does for a text
// column.
TTipoColuna TipoPorOid(unsigned int oid) {
    switch (oid) {
    case 16:
        return TTipoColuna::Booleano;
    case 20:
    case 21:
    case 23:
        return TTipoColuna::Inteiro;
    case 1700:
        return TTipoColuna::Numero;
    case 25:
    case 1042:
    case 1043:
        return TTipoColuna::Texto;
    default:
        return TTipoColuna::Outro;
    }
}
} // namespace

// The lookups use lower-case keys, so the key columns are lowered once here. An empty `colunaLoja`
// means that the table has no store column.
TLinhaParametros::TLinhaParametros(QString tabela, QString colunaEstacao, QString colunaLoja)
    : tabela_(std::move(tabela)), colunaEstacao_(colunaEstacao.toLower()), colunaLoja_(colunaLoja.toLower()) {
}

void TLinhaParametros::Le() {
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = :nEst")
                      .arg(identifier(tabela_), identifier(colunaEstacao_));
    Params p{{QStringLiteral("nEst"), estacao_}};
    if (!colunaLoja_.isEmpty()) {
        if (loja_) {
            sql += QStringLiteral(" AND %1 = :wL").arg(identifier(colunaLoja_));
            p.append({QStringLiteral("wL"), *loja_});
        } else {
            // No store was asked for: the station's row with the lowest store is taken. With rows
            // for stores 1 and 2 this reads store 1.
            sql += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(identifier(colunaLoja_));
        }
    }
    const auto r = conexao_->exec(sql, p);
    nomes_.clear();
    tipos_.clear();
    lidos_.clear();
    // Names and types come from the result's columns even when it has no row, so Define also works
    // on a row still to be inserted.
    for (int c = 0; c < r.columns(); ++c) {
        const QString nome = r.columnName(c).toLower();
        nomes_ << nome;
        tipos_.insert(nome, TipoPorOid(r.columnType(c)));
        if (!r.isEmpty())
            lidos_.insert(nome, r.isNull(0, c) ? std::nullopt : std::optional<QString>(r.text(0, c)));
    }
    inserindo_ = r.isEmpty();
    if (inserindo_) {
        NovaLinha();
    } else if (!colunaLoja_.isEmpty()) {
        const auto l = lidos_.value(colunaLoja_, std::nullopt);
        // Keeping the store of the row found makes a later UPDATE touch that row only, not the
        // station's rows for other stores.
        loja_ = l ? std::optional<int>(l->toInt()) : std::nullopt;
    }
    atuais_ = lidos_;
    alteradas_.clear();
}

// A new row starts with its keys alone. The store goes back to the one asked for, because Escreve
// may have put the database's default into `loja_` in a transaction that was then undone.
void TLinhaParametros::NovaLinha() {
    lidos_.clear();
    lidos_.insert(colunaEstacao_, QString::number(estacao_));
    loja_ = lojaPedida_;
    if (loja_)
        lidos_.insert(colunaLoja_, QString::number(*loja_));
}

void TLinhaParametros::Abre(Connection& conexao, int estacao, std::optional<int> loja) {
    conexao_ = &conexao;
    estacao_ = estacao;
    // Without a store column the store is dropped, or NovaLinha would add a key with an empty
    // name.
    lojaPedida_ = colunaLoja_.isEmpty() ? std::nullopt : loja;
    loja_ = lojaPedida_;
    Le();
    // The row opens ready for writing, so Grava straight after Abre inserts a missing row even
    // when nothing was changed.
    pendente_ = true;
}

// Unsaved changes are dropped. The values last read can still be consulted, but Edita and Grava do
// nothing until the next Abre.
void TLinhaParametros::Fecha() {
    Cancela();
    conexao_ = nullptr;
}

// Grava and Cancela end the edit and Define does not begin one, so call this before the next Grava
// or its values are not written.
void TLinhaParametros::Edita() {
    if (conexao_)
        pendente_ = true;
}

bool TLinhaParametros::temColuna(const QString& coluna) const {
    return tipos_.contains(coluna.toLower());
}

TTipoColuna TLinhaParametros::tipo(const QString& coluna) const {
    return tipos_.value(coluna.toLower(), TTipoColuna::Outro);
}

// A null value and an unknown column both give nullopt; temColuna tells them apart.
std::optional<QString> TLinhaParametros::valor(const QString& coluna) const {
    return atuais_.value(coluna.toLower(), std::nullopt);
}

// Reads both forms DefineFlag writes, "t"/"f" and "S"/"N", in capitals or not. Null and other
// texts, such as "1", give nullopt rather than false.
std::optional<bool> TLinhaParametros::flag(const QString& coluna) const {
    const auto v = valor(coluna);
    if (!v)
        return std::nullopt;
    const QString t = v->trimmed().toUpper();
    if (t == QLatin1String("S") || t == QLatin1String("T") || t == QLatin1String("TRUE"))
        return true;
    if (t == QLatin1String("N") || t == QLatin1String("F") || t == QLatin1String("FALSE"))
        return false;
    return std::nullopt;
}

// " 12 " gives 12; null, "12,5" and a number too large for qint64 leave `ok` false and give
// nullopt.
std::optional<qint64> TLinhaParametros::inteiro(const QString& coluna) const {
    const auto v = valor(coluna);
    bool ok = false;
    const qint64 n = v ? v->trimmed().toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<Decimal> TLinhaParametros::decimal(const QString& coluna) const {
    const auto v = valor(coluna);
    return v ? Decimal::parse(v->trimmed()) : std::nullopt;
}

void TLinhaParametros::Define(const QString& coluna, const std::optional<QString>& v) {
    const QString c = coluna.toLower();
    // Escreve looks only at the table's own columns, so a misspelt name would be lost silently
    // without this error.
    if (!tipos_.contains(c))
        throw Error(QStringLiteral("A tabela %1 não tem a coluna %2").arg(tabela_, coluna), QString());
    atuais_.insert(c, v);
    // Setting a column back to what was read takes its mark away: read "5", set "7", set "5"
    // again, and nothing is sent. The comparison is by text, so "5.0" and "5.00" count as
    // different.
    if (lidos_.value(c, std::nullopt) == v)
        alteradas_.remove(c);
    else
        alteradas_.insert(c);
}

void TLinhaParametros::DefineFlag(const QString& coluna, bool v) {
    if (tipo(coluna) == TTipoColuna::Booleano)
        Define(coluna, v ? QStringLiteral("t") : QStringLiteral("f"));
    else
        Define(coluna, v ? QStringLiteral("S") : QStringLiteral("N"));
}

void TLinhaParametros::DefineInteiro(const QString& coluna, std::optional<qint64> v) {
    Define(coluna, v ? std::optional<QString>(QString::number(*v)) : std::nullopt);
}

void TLinhaParametros::DefineDecimal(const QString& coluna, const std::optional<Decimal>& v) {
    Define(coluna, v ? std::optional<QString>(v->toString()) : std::nullopt);
}

// The second read brings in what the database itself filled or converted. When Escreve throws, the
// edit stays pending with its values, so it can be tried again or cancelled.
void TLinhaParametros::Grava() {
    if (!conexao_ || !pendente_)
        return;
    Escreve();
    Le();
    pendente_ = false;
}

void TLinhaParametros::GravaJuntas(const QList<TLinhaParametros*>& linhas) {
    QList<TLinhaParametros*> pendentes;
    for (TLinhaParametros* l : linhas)
        if (l->conexao_ && l->pendente_)
            pendentes << l;
    if (pendentes.isEmpty())
        return;
    // The transaction belongs to the first pending row's connection, so the others must have been
    // opened on that same one to be written or undone together.
    tulvar::db::Transaction t(*pendentes.first()->conexao_, tulvar::db::Isolation::ReadCommitted);
    for (TLinhaParametros* l : pendentes)
        l->Escreve();
    t.commit();
    // Reading again waits for the commit: if a write fails, every row still holds its changed
    // values and stays pending.
    for (TLinhaParametros* l : pendentes) {
        l->Le();
        l->pendente_ = false;
    }
}

void TLinhaParametros::Escreve() {
    QStringList colunas;
    // The keys are left out because they are added apart: they identify the row in an UPDATE and
    // are put in front in an INSERT.
    for (const QString& c : nomes_)
        if (alteradas_.contains(c) && c != colunaEstacao_ && c != colunaLoja_)
            colunas << c;
    Params p;
    QStringList alvos, valores, atribuicoes;
    // Parameters are numbered, not named after columns: changed columns a and b give "a = :p0, b =
    // :p1" for an UPDATE, and the same names fill the VALUES of an INSERT.
    for (int i = 0; i < colunas.size(); ++i) {
        const QString nome = QStringLiteral("p%1").arg(i);
        const auto v = atuais_.value(colunas[i]);
        p.append({nome, v ? QVariant(*v) : QVariant()});
        alvos << identifier(colunas[i]);
        valores << u':' + nome;
        atribuicoes << identifier(colunas[i]) + QStringLiteral(" = :") + nome;
    }
    p.append({QStringLiteral("nEst"), estacao_});
    QString daLoja;
    // With no store known, the INSERT leaves the column out and the database's default applies.
    if (!colunaLoja_.isEmpty() && loja_) {
        p.append({QStringLiteral("nLoja"), *loja_});
        daLoja = QStringLiteral(" AND %1 = :nLoja").arg(identifier(colunaLoja_));
    }
    if (inserindo_) {
        alvos.prepend(identifier(colunaEstacao_));
        valores.prepend(QStringLiteral(":nEst"));
        if (!daLoja.isEmpty()) {
            alvos.prepend(identifier(colunaLoja_));
            valores.prepend(QStringLiteral(":nLoja"));
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(identifier(tabela_), alvos.join(QStringLiteral(", ")),
                               valores.join(QStringLiteral(", ")));
        if (!colunaLoja_.isEmpty())
            sql += QStringLiteral(" RETURNING %1").arg(identifier(colunaLoja_));
        const auto r = conexao_->exec(sql, p);
        // The row is read again by its store, the default one when none was asked for.
        if (!colunaLoja_.isEmpty() && !r.isEmpty() && !r.isNull(0, 0))
            loja_ = r.text(0, 0).toInt();
    } else if (!colunas.isEmpty()) {
        // Reached only with at least one changed column, as an UPDATE with an empty SET is not
        // valid SQL.
        conexao_->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :nEst%4")
                           .arg(identifier(tabela_), atribuicoes.join(QStringLiteral(", ")),
                                identifier(colunaEstacao_), daLoja),
                       p);
    }
}

// A row not yet inserted is first cut back to its keys, so that `lidos_` is right before it is
// copied.
void TLinhaParametros::Cancela() {
    if (inserindo_)
        NovaLinha();
    atuais_ = lidos_;
    alteradas_.clear();
    pendente_ = false;
}
