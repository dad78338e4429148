/*
 * Answers the questions of a payables grid against the database: the select for a period or a
 * supplier, the names behind typed codes, whether a column is hidden, and what ties an installment
 * down. The two query builders run nothing; they return SQL with its parameters for the caller to
 * execute. Deletion repeats the link check inside its own transaction, so an answer asked for
 * beforehand is provisional and the later one decides.
 */
#include "payables/ContasPagar.h"

#include "platform/db/Booking.h"

namespace tulvar::payables {

namespace {

const QString kLanc = QStringLiteral("wN");

// The statement must name its parameter nCod and select the name first. An unknown code gives
// nullopt, while a registered one with a blank name still gives a value.
std::optional<QString> Nome(db::Connection& c, const QString& sql, qint64 codigo) {
    const db::Result r = c.exec(sql, {{QStringLiteral("nCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, 0);
}

} // namespace

TConsultaPagar ConsultaPeriodoPagar(const QDate& ini, const QDate& fim) {
    return {QStringLiteral("select * from pagar where vencimento between :Ini and :Ate order by lancamento"),
            {{QStringLiteral("Ini"), ini}, {QStringLiteral("Ate"), fim}}};
}

TConsultaPagar ConsultaFornecedorPagar(const std::optional<qint64>& fornecedor) {
    // In SQL `= null` matches no row, so a missing supplier needs its own `is null` statement,
    // which binds nothing.
    if (!fornecedor)
        return {QStringLiteral("select * from pagar where codigo_fornecedor is null order by lancamento"),
                {}};
    return {QStringLiteral("select * from pagar where codigo_fornecedor = :nCOD order by lancamento"),
            {{QStringLiteral("nCOD"), *fornecedor}}};
}

std::optional<QString> NomeFornecedor(db::Connection& c, qint64 codigo) {
    return Nome(c, QStringLiteral("select nome from fornecedores where codigo = :nCod"), codigo);
}

std::optional<QString> NomeDespesa(db::Connection& c, qint64 codigo) {
    return Nome(c, QStringLiteral("select nome from despesas where codigo = :nCod"), codigo);
}

bool OcultaColunaNota(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(QStringLiteral("select BOTAO_COM_SEM_NOTA from parametros_venda where estacao = :pEstacao "),
               {{QStringLiteral("pEstacao"), estacao}});
    return r.isEmpty() || r.text(0, 0).trimmed() != u"S";
}

// The payment is looked for first, so an installment with both links is reported by its payment.
std::optional<QString> VinculoPagar(db::Connection& c, qint64 lancamento) {
    const db::Result pagamento =
        c.exec(QStringLiteral("select c1.lancamento from caimov2 c2, caimov1 c1 where c1.lancamento = "
                              "c2.lancamento and c2.lanc_pagar = :wN and c1.estornado = 'N'"),
               {{kLanc, lancamento}});
    if (!pagamento.isEmpty())
        return QStringLiteral("Está conta esta vinculada há uma pagamento de Nº Lançamento : ") +
               pagamento.text(0, 0);
    const db::Result entrada =
        c.exec(QStringLiteral("select numero from entrad1 where pagar = :wN"), {{kLanc, lancamento}});
    if (!entrada.isEmpty())
        return QStringLiteral("Está conta esta vinculada há uma entrada de produtos de Nº Entrada: ") +
               entrada.text(0, 0);
    return std::nullopt;
}

std::optional<QString> ExcluiPagar(db::Connection& c, qint64 lancamento) {
    std::optional<QString> recusa;
    // Read committed: once the row's lock is ours, each check sees what a payment or an entry
    // committed while we waited for it.
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Cleared inside the body so that a refusal from an earlier run of it cannot outlive that
        // run.
        recusa.reset();
        // A row already gone locks nothing; the delete then removes nothing.
        c.exec(QStringLiteral("select lancamento from pagar where lancamento = :wN for update"),
               {{kLanc, lancamento}});
        recusa = VinculoPagar(c, lancamento);
        if (!recusa)
            c.exec(QStringLiteral("delete from pagar where lancamento = :wN"), {{kLanc, lancamento}});
    });
    return recusa;
}

} // namespace tulvar::payables
