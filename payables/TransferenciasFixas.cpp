/*
 * Turns recurring expenses and revenues into the month's payable and receivable rows, and
 * recomputes contracts priced as an index of the minimum wage. Both transfers take the same path:
 * one transaction, a lock for their kind, the active items in id order, a due date from the item's
 * day, a search for an existing installment, then an insert whose returned number joins the
 * result. The revaluation is a separate step that opens no transaction itself. A transfer copies
 * the `valor` a revenue holds at that moment, so a new wage reaches the month's receivables only
 * if the contracts are revalued first.
 */
#include "payables/TransferenciasFixas.h"

#include "platform/core/Failure.h"
#include "platform/db/Booking.h"

#include <QStringList>

namespace tulvar::payables {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// One lock per kind of transfer, held until the transaction ends: a second station waits, then
// reads the installments the first one committed and skips them.
void TravaTransferencia(db::Connection& c, const char* tipo) {
    // The first key stands for the transfers as a group and the second for the kind, so expenses
    // and revenues are locked separately. The lock goes with the commit or rollback and needs no
    // release.
    c.exec(S("SELECT pg_advisory_xact_lock(hashtext('transferencia_fixas'), hashtext(:pTipo))"),
           {{S("pTipo"), QString::fromLatin1(tipo)}});
}

QDate VencimentoDaLinha(const db::Result& r, int linha, const QDate& hoje) {
    const auto dia = r.integer(linha, S("dia_vencimento"));
    if (!dia)
        throw Failure(S("Dia de vencimento não informado."));
    // The month is the one of `hoje` even when the day has passed: on 20 March, day 5 gives 5
    // March.
    return VencimentoDoMes(int(*dia), hoje.month(), hoje.year());
}

QVariant Valor(const db::Result& r, int linha, const QString& coluna) {
    // An invalid variant stores a null, where the column's text would store an empty string.
    if (r.isNull(linha, coluna))
        return {};
    return r.text(linha, coluna);
}

} // namespace

QDate VencimentoDoMes(int dia, int mes, int ano) {
    const QDate primeiro(ano, mes, 1);
    if (dia < 1 || !primeiro.isValid())
        throw Failure(S("Dia de vencimento inválido: ") + QString::number(dia));
    // Day 31 gives 30 in April and 28 or 29 in February. A day above 31 also ends on the last day
    // instead of failing.
    return QDate(ano, mes, qMin(dia, primeiro.daysInMonth()));
}

QString HistoricoReceitaFixa(const QDate& vencimento) {
    return S("RECEITA FIXA - MESALIDADE - VENCIMENTO: ") + vencimento.toString(S("dd/MM/yyyy"));
}

bool PagamentoNaoIniciado(const std::optional<QDate>& inicio, int mes, int ano) {
    if (!inicio || !inicio->isValid())
        return false;
    // Only year and month count. A start on 20/03/2025 holds back February 2025 and December 2024
    // but not March, so a contract due on day 5 still gets its 5 March installment.
    return inicio->year() > ano || (inicio->year() == ano && inicio->month() > mes);
}

TransferenciaFixas TransfereDespesasFixas(db::Connection& c, const QDate& hoje) {
    TransferenciaFixas feito;
    // Read Committed lets each statement see what was committed before it began. The search below
    // therefore finds the installments of a station this one waited for; a snapshot fixed at the
    // lock statement would miss them.
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Should the body run again, numbers from a rolled-back attempt must not remain in the
        // result.
        feito = {};
        TravaTransferencia(c, "despesasfixas");
        const db::Result fixas =
            c.exec(S("SELECT *FROM DESPESASFIXAS WHERE ATIVO = :nS AND ocultar = 'N' ORDER BY ID"),
                   {{S("nS"), S("S")}});
        for (int i = 0; i < fixas.rows(); ++i) {
            const QDate vencimento = VencimentoDaLinha(fixas, i, hoje);
            const qint64 id = *fixas.integer(i, S("id"));
            // The source id together with the exact due date identifies an installment, so an
            // expense whose due day changes within the month counts as not yet transferred.
            if (!c.exec(S("SELECT *FROM PAGAR WHERE ID_DESPESAFIXA =:nID AND VENCIMENTO =:nV"),
                        {{S("nID"), id}, {S("nV"), vencimento}})
                     .isEmpty())
                continue;
            // The supplier and the category are written only when the expense has them; the column
            // names are the statement's own, the values travel as parameters.
            const bool fornecedor = !fixas.isNull(i, S("codigo_fornecedor"));
            const bool despesa = !fixas.isNull(i, S("codigo_despesa"));
            QString sql = S("INSERT INTO PAGAR (");
            if (fornecedor)
                sql += S("CODIGO_FORNECEDOR, NOME_FORNECEDOR,");
            sql += S(" VENCIMENTO, VALOR,");
            if (despesa)
                sql += S("CODIGO_DESPESA, NOME_DESPESA, ");
            sql += S(" PAGO, EMISSAO, ID_DESPESAFIXA)") + S(" VALUES (");
            // The placeholders must follow the column list built above, under the same two
            // conditions and in the same order. An expense with a supplier and no category pairs
            // CODIGO_FORNECEDOR, NOME_FORNECEDOR, VENCIMENTO, VALOR, PAGO, EMISSAO, ID_DESPESAFIXA
            // with :nCF, :nNF, :nVE, :nVA, :nP, :nE, :nDD.
            db::Params p;
            if (fornecedor) {
                sql += S(" :nCF, :nNF, ");
                p << qMakePair(S("nCF"), QVariant(*fixas.integer(i, S("codigo_fornecedor"))))
                  << qMakePair(S("nNF"), Valor(fixas, i, S("nome_fornecedor")));
            }
            sql += S(" :nVE, :nVA, ");
            p << qMakePair(S("nVE"), QVariant(vencimento))
              << qMakePair(S("nVA"), Valor(fixas, i, S("valor")));
            if (despesa) {
                sql += S(" :nCD, :nND, ");
                p << qMakePair(S("nCD"), QVariant(*fixas.integer(i, S("codigo_despesa"))))
                  << qMakePair(S("nND"), Valor(fixas, i, S("nome_despesa")));
            }
            sql += S(":nP, :nE, :nDD) RETURNING LANCAMENTO");
            p << qMakePair(S("nP"), QVariant(S("N"))) << qMakePair(S("nE"), QVariant(hoje))
              << qMakePair(S("nDD"), QVariant(id));
            feito.lancamentos << *c.exec(sql, p).integer(0, 0);
        }
    });
    return feito;
}

TransferenciaFixas TransfereReceitasFixas(db::Connection& c, const QDate& hoje) {
    TransferenciaFixas feito;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        feito = {};
        TravaTransferencia(c, "receitasfixas");
        const db::Result fixas =
            c.exec(S("SELECT * FROM RECEITASFIXAS WHERE ATIVO = :nS ORDER BY ID"), {{S("nS"), S("S")}});
        for (int i = 0; i < fixas.rows(); ++i) {
            const QDate vencimento = VencimentoDaLinha(fixas, i, hoje);
            const qint64 id = *fixas.integer(i, S("id"));
            if (!c.exec(S("SELECT * FROM receber WHERE ID_RECEITAFIXA = :nID AND VENCIMENTO = :nV"),
                        {{S("nID"), id}, {S("nV"), vencimento}})
                     .isEmpty())
                continue;
            if (PagamentoNaoIniciado(fixas.date(i, S("data_inicio_pagamento")), hoje.month(), hoje.year()))
                continue;
            // One fixed statement serves here because a missing client goes in as null, while the
            // expense insert leaves its empty columns out.
            const db::Result r = c.exec(
                S("INSERT INTO RECEBER (VENCIMENTO, VALOR, CODIGO_CLIENTE, NOME_CLIENTE, ABC, EMISSAO, "
                  "ID_RECEITAFIXA, RECEBIDO, HISTORICO) VALUES (:nVE, :nVA, :nCC, :nNC, :nA, :nE, :nID, "
                  ":nR, :nH) RETURNING LANCAMENTO"),
                {{S("nVE"), vencimento},
                 {S("nVA"), Valor(fixas, i, S("valor"))},
                 {S("nCC"), Valor(fixas, i, S("codigo_cliente"))},
                 {S("nNC"), Valor(fixas, i, S("nome_cliente"))},
                 {S("nA"), S("A")},
                 {S("nE"), hoje},
                 {S("nID"), id},
                 {S("nR"), S("N")},
                 {S("nH"), HistoricoReceitaFixa(vencimento)}});
            feito.lancamentos << *r.integer(0, 0);
        }
    });
    return feito;
}

std::optional<Decimal> SalarioMinimoEstacao(db::Connection& c, int estacao) {
    const db::Result r = c.exec(S("SELECT *FROM PARAMETROS_CAIXA WHERE ESTACAO =:nE"), {{S("nE"), estacao}});
    // A table without the column counts as having no wage, instead of failing on the read below.
    if (r.isEmpty() || r.column(S("salario_minimo")) < 0)
        return std::nullopt;
    const auto salario = r.decimal(0, S("salario_minimo"));
    // A zero wage is treated as none, since multiplying by it would bring every indexed contract
    // to 0.
    if (!salario || salario->isZero())
        return std::nullopt;
    return salario;
}

Decimal ValorPorIndice(const Decimal& indice, const Decimal& salario) {
    // An index of 0.125 on a wage of 1000.20 is 125.025, stored as 125.03.
    return (indice * salario).rounded(2, Rounding::HalfUp);
}

int RevalorizaReceitasFixas(db::Connection& c, const Decimal& salario) {
    const db::Result fixas =
        c.exec(S("SELECT *FROM RECEITASFIXAS WHERE ATIVO =:nA ORDER BY ID"), {{S("nA"), S("S")}});
    int revalorizadas = 0;
    for (int i = 0; i < fixas.rows(); ++i) {
        if (fixas.text(i, S("uti_indice")).trimmed() != u"S")
            continue;
        const auto indice = fixas.decimal(i, S("indice"));
        if (!indice)
            continue;
        const auto anterior = fixas.decimal(i, S("salario_minimo"));
        // The wage stored in the row marks it as done, so a second run with the same wage changes
        // nothing. A row with no stored wage is always computed.
        if (anterior && *anterior == salario)
            continue;
        // Value and wage go in one statement, so after a failure a new run skips the finished rows
        // and continues with the rest.
        c.exec(S("UPDATE RECEITASFIXAS SET VALOR = :nV, SALARIO_MINIMO = :nS WHERE ID = :nID"),
               {{S("nV"), QVariant::fromValue(ValorPorIndice(*indice, salario))},
                {S("nS"), QVariant::fromValue(salario)},
                {S("nID"), *fixas.integer(i, S("id"))}});
        ++revalorizadas;
    }
    return revalorizadas;
}

} // namespace tulvar::payables
