/*
 * Cheques from sales, receipts and the hand-kept register are copied into one work table per
 * station, and later changes are written to the copy and to its source in a single transaction.
 * Gathered rows carry `tipo` and the keys needed to find their source again, so clearing and
 * reversing start from the work row's pk and follow those keys back. The table has to be created
 * before it is loaded, listed or changed. A thrown Failure leaves the transaction uncommitted, so
 * neither side keeps a partial change.
 */
#include "receivables/BaixaCheque.h"

#include "pos/ChequesVenda.h"

#include <QStringList>

namespace tulvar::receivables {

namespace {

// The cheque, holder, customer and clearing columns, the same in the three sources and in the
// work table: the due date and value, the registration data and the clearing state.
QString ListaColunas() {
    QStringList l{QStringLiteral("vencimento"), QStringLiteral("valor")};
    // The same list serves the INSERT and the SELECT side of a copy, so values line up by
    // position; a column added to the shared array must exist in the three sources and in the work
    // table.
    for (int i = 0; i < pos::kNColunasRegistroCheque; ++i)
        l << QLatin1String(pos::kColunasRegistroCheque[i]);
    l << QStringLiteral("data_baixa") << QStringLiteral("baixa");
    return l.join(QStringLiteral(", "));
}

db::Params Periodo(const QDate& de, const QDate& ate) {
    return {{QStringLiteral("pDe"), de}, {QStringLiteral("pAte"), ate}};
}

// Rows gathered from `cheque` carry no `numero`, and PostgreSQL sorts nulls last, so they come
// after the numbered ones; pk settles ties so that the order is stable between readings.
const QString kOrdem = QStringLiteral(" ORDER BY numero, vencimento, pk");

// The source row of a work row brought to the work row's clearing state.
void SincronizaOrigem(db::Connection& c, const db::Result& w) {
    const QString tipo = w.text(0, QStringLiteral("tipo")).trimmed();
    const bool baixado = w.text(0, QStringLiteral("baixa")).trimmed() == u"S";
    const auto data = w.date(0, QStringLiteral("data_baixa"));
    db::Params p{{QStringLiteral("pBaixa"), baixado ? QStringLiteral("S") : QStringLiteral("N")},
                 {QStringLiteral("pData"), baixado && data ? QVariant(*data) : QVariant()}};
    QString sql;
    // The work row's `numero` holds `lancamento` for a receipt, so the key column changes with the
    // table: `tipo` "C", numero 120 and fk 7 update the `caimov5` row with lancamento 120 and pk
    // 7.
    if (tipo == u"C" || tipo == u"V") {
        sql = QStringLiteral("UPDATE ") +
              (tipo == u"C" ? QStringLiteral("caimov5") : QStringLiteral("vendas5")) +
              QStringLiteral(" SET baixa = :pBaixa, data_baixa = :pData WHERE ") +
              (tipo == u"C" ? QStringLiteral("lancamento") : QStringLiteral("numero")) +
              QStringLiteral(" = :pNum AND pk = :pFk");
        p.append({QStringLiteral("pNum"), w.integer(0, QStringLiteral("numero")).value_or(-1)});
        p.append({QStringLiteral("pFk"), w.integer(0, QStringLiteral("fk")).value_or(-1)});
    } else {
        // Both a gathered register row ("O") and one written by GravaChequeCadastrado, which has
        // no `tipo`, end here, since both carry `pk_cheque`.
        sql = QStringLiteral("UPDATE cheque SET baixa = :pBaixa, data_baixa = :pData WHERE pk = :pPk");
        p.append({QStringLiteral("pPk"), w.integer(0, QStringLiteral("pk_cheque")).value_or(-1)});
    }
    if (c.exec(sql, p).affected() != 1)
        throw Failure(QStringLiteral("O cheque não foi encontrado na sua origem (venda, recebimento ou "
                                     "cadastro): nada foi alterado."));
}

// Clearing and reversal share this path: a valid `hoje` writes "S" and the date, an invalid
// QVariant writes "N" and null. RETURNING hands back the row as just updated, so SincronizaOrigem
// copies the new state without a second query. The commit comes last because a Failure from the
// source update must undo the work row as well.
void MarcaCheque(db::Connection& c, const QString& tabela, qint64 pk, const QVariant& hoje) {
    db::Transaction t(c, db::Isolation::ReadCommitted);
    const db::Result w =
        c.exec(QStringLiteral("UPDATE ") + tabela +
                   QStringLiteral(" SET baixa = :pBaixa, data_baixa = :pData WHERE pk = :pPk "
                                  "RETURNING tipo, numero, fk, pk_cheque, baixa, data_baixa"),
               {{QStringLiteral("pBaixa"), hoje.isValid() ? QStringLiteral("S") : QStringLiteral("N")},
                {QStringLiteral("pData"), hoje},
                {QStringLiteral("pPk"), pk}});
    // The serial keeps counting when a reload empties the table, so a pk from an earlier load
    // finds no row here instead of hitting another cheque.
    if (w.rows() != 1)
        throw Failure("O cheque não está mais na lista: carregue o período novamente.");
    SincronizaOrigem(c, w);
    t.commit();
}

} // namespace

QString TabelaCheques(int estacao) {
    return db::stationTable(QStringLiteral("TMP_CHEQUE"), QString::number(estacao));
}

// An existing table is left as it is, rows and columns included; a change to these columns reaches
// a station only after its old table is dropped.
void CriaTabelaCheques(db::Connection& c, const QString& tabela) {
    // `nome_cliente` as wide as in the sales' cheques, which the upgrade widened: a longer name
    // would stop the gathering.
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + tabela +
           QStringLiteral(
               " (pk serial PRIMARY KEY, fk integer, numero integer, vencimento date, "
               "valor numeric(14,2), comp integer, numero_banco integer, agencia integer, "
               "nome_banco varchar(20), c1 integer, numero_conta integer, c2 integer, "
               "numero_cheque integer, serie varchar(5), c3 integer, titular varchar(60), "
               "nome_cliente varchar(100), cpf_cnpj_titular varchar(25), telefone_titular varchar(15), "
               "data_baixa date, cpf_cnpj_cliente varchar(25), telefone_cliente varchar(15), "
               "celular_cliente varchar(15), celular_titular varchar(15), obs varchar(200), "
               "baixa char(1) DEFAULT 'N', alterado char(1) DEFAULT 'N', pk_cheque integer, "
               "tipo char(1))"));
}

void DropTabelaCheques(db::Connection& c, const QString& tabela) {
    c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + tabela);
}

void CarregaPeriodoCheques(db::Connection& c, const QString& tabela, const QDate& de, const QDate& ate) {
    const QString colunas = ListaColunas();
    const QString periodo = QStringLiteral(" WHERE vencimento BETWEEN :pDe AND :pAte");
    // One transaction, so that the list is never half gathered.
    db::Transaction t(c, db::Isolation::ReadCommitted);
    c.exec(QStringLiteral("DELETE FROM ") + tabela);
    c.exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (fk, numero, tipo, ") + colunas +
               QStringLiteral(") SELECT pk, numero, 'V', ") + colunas + QStringLiteral(" FROM vendas5") +
               periodo,
           Periodo(de, ate));
    c.exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (fk, numero, tipo, ") + colunas +
               QStringLiteral(") SELECT pk, lancamento, 'C', ") + colunas + QStringLiteral(" FROM caimov5") +
               periodo,
           Periodo(de, ate));
    // Registered cheques keep their key in `pk_cheque` and leave `fk` and `numero` null.
    c.exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (pk_cheque, tipo, ") + colunas +
               QStringLiteral(") SELECT pk, 'O', ") + colunas + QStringLiteral(" FROM cheque") + periodo,
           Periodo(de, ate));
    t.commit();
}

// The period is filtered again because a cheque registered or altered since the load sits in the
// work table whatever its due date.
db::Result ChequesPeriodo(db::Connection& c, const QString& tabela, const QDate& de, const QDate& ate) {
    return c.exec(QStringLiteral("SELECT * FROM ") + tabela +
                      QStringLiteral(" WHERE vencimento BETWEEN :pDe AND :pAte") + kOrdem,
                  Periodo(de, ate));
}

db::Result ChequesNumero(db::Connection& c, const QString& tabela, qint64 numeroCheque) {
    return c.exec(QStringLiteral("SELECT * FROM ") + tabela + QStringLiteral(" WHERE numero_cheque = :pNum") +
                      kOrdem,
                  {{QStringLiteral("pNum"), numeroCheque}});
}

std::optional<QString> TextoOrigemCheque(const QString& tipo, const QString& numero,
                                         const QString& pkCheque) {
    const QString t = tipo.trimmed();
    if (t == u"C")
        return QStringLiteral("\"CONTAS RECEBIDAS\" - Lançamento: ") + numero;
    if (t == u"V")
        return QStringLiteral("\"VENDAS\" - Numero: ") + numero;
    // This origin shows the register's own key, as its rows have no `numero`.
    if (t == u"O")
        return QStringLiteral("\"Cheque Cadastrado\" - Numero: ") + pkCheque;
    return std::nullopt;
}

void BaixaCheque(db::Connection& c, const QString& tabela, qint64 pk, const QDate& hoje) {
    MarcaCheque(c, tabela, pk, hoje);
}

void EstornaCheque(db::Connection& c, const QString& tabela, qint64 pk) {
    // The registered cheque's row follows the work row like any other source row.
    MarcaCheque(c, tabela, pk, QVariant());
}

// Column names and values become matching pieces: two columns give `:p0` and `:p1`, used by the
// UPDATE as `column = :p0` pairs and by the INSERT as two parallel lists. `dados` needs at least
// one column, as an empty list would make invalid SQL in both.
qint64 GravaChequeCadastrado(db::Connection& c, const QString& tabela, const DadosCheque& dados,
                             std::optional<qint64> pkCheque, std::optional<qint64> pkTrabalho) {
    QStringList nomes, marcadores, sets;
    db::Params p;
    for (const auto& [coluna, valor] : dados) {
        const QString nome = QStringLiteral("p") + QString::number(p.size());
        nomes << db::identifier(coluna);
        marcadores << QStringLiteral(":") + nome;
        sets << db::identifier(coluna) + QStringLiteral(" = :") + nome;
        p.append({nome, valor});
    }
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // The old copy goes first, but its removal is undone too if the UPDATE below finds no cheque,
    // since all of it precedes the commit.
    if (pkTrabalho)
        c.exec(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE pk = :pPk"),
               {{QStringLiteral("pPk"), *pkTrabalho}});
    qint64 pk = 0;
    if (pkCheque) {
        p.append({QStringLiteral("pPk"), *pkCheque});
        const db::Result r = c.exec(QStringLiteral("UPDATE cheque SET ") + sets.join(QStringLiteral(", ")) +
                                        QStringLiteral(" WHERE pk = :pPk RETURNING pk"),
                                    p);
        if (r.rows() != 1)
            throw Failure("O cheque não foi encontrado: nada foi alterado.");
        pk = *pkCheque;
    } else {
        pk = c.exec(QStringLiteral("INSERT INTO cheque (") + nomes.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcadores.join(QStringLiteral(", ")) +
                        QStringLiteral(") RETURNING pk"),
                    p)
                 .integer(0, 0)
                 .value_or(0);
    }
    const QString colunas = ListaColunas();
    // The copy is read back from `cheque` rather than taken from `dados`, so columns absent from
    // `dados` come along with their stored values.
    const qint64 novo = c.exec(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (pk_cheque, ") +
                                   colunas + QStringLiteral(") SELECT pk, ") + colunas +
                                   QStringLiteral(" FROM cheque WHERE pk = :pPk RETURNING pk"),
                               {{QStringLiteral("pPk"), pk}})
                            .integer(0, 0)
                            .value_or(0);
    t.commit();
    return novo;
}

// Both keys come from the caller and nothing here compares them, so they must belong to the same
// work row.
void ExcluiChequeCadastrado(db::Connection& c, const QString& tabela, qint64 pkTrabalho, qint64 pkCheque) {
    db::Transaction t(c, db::Isolation::ReadCommitted);
    c.exec(QStringLiteral("DELETE FROM cheque WHERE pk = :pPk"), {{QStringLiteral("pPk"), pkCheque}});
    c.exec(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), pkTrabalho}});
    t.commit();
}

} // namespace tulvar::receivables
