/*
 * Reads a customer and decides whether a quote may take it, from its credit flags, its overdue
 * installments and the station's blocking letter. The decisions get their messages, questions and
 * overdue check as callbacks, so they need neither a window nor a connection; the readers take the
 * connection and the date from the caller. The days from DiasCarencia are meant as the `carencia`
 * of ClienteEmAtraso.
 */
#include "quotes/RegrasClienteOrcamento.h"

#include "pos/StatusClienteVenda.h"

namespace tulvar::quotes {

namespace {
const char* const kIrregularDigitado = "Cliente Com Situação Irregular! Deseja Continuar Mesmo Assim?";
const char* const kIrregularPesquisado = "Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?";
const char* const kBloqueado = "Cliente com Situação Irregular!";
} // namespace

std::optional<TClienteOrcamento> LeClienteOrcamento(db::Connection& c, qint64 codigo) {
    const db::Result r = c.exec(
        QStringLiteral("select nome, fantasia, credito, spc, pessoa from clientes where codigo = :nCod"),
        {{QStringLiteral("nCod"), codigo}});
    if (r.rows() == 0)
        return std::nullopt;
    TClienteOrcamento k;
    k.codigo = codigo;
    k.nome = r.text(0, QStringLiteral("nome"));
    k.fantasia = r.text(0, QStringLiteral("fantasia"));
    // The three flags are compared with single letters later, so padding is cut here; the names
    // stay as stored.
    k.credito = r.text(0, QStringLiteral("credito")).trimmed();
    k.spc = r.text(0, QStringLiteral("spc")).trimmed();
    k.pessoa = r.text(0, QStringLiteral("pessoa")).trimmed();
    return k;
}

QString NomeClienteOrcamento(const TClienteOrcamento& k, const QString& atual) {
    if (k.pessoa == u"F")
        return k.nome;
    // A trade name of blanks alone counts as none, so the company's name is used.
    if (k.pessoa == u"J")
        return k.fantasia.trimmed().isEmpty() ? k.nome : k.fantasia;
    return atual;
}

bool CreditoIrregular(const QString& credito, const QString& spc) {
    return credito.trimmed() == u"N" || spc.trimmed() == u"S";
}

int DiasCarencia(db::Connection& c, int estacao) {
    const db::Result r = c.exec(
        QStringLiteral(
            "select estacao, dias_carencia from parametros_orcamento where estacao = cast(:pEst as int)"),
        {{QStringLiteral("pEst"), estacao}});
    // With 0 days an installment is overdue from the day after its due date.
    return r.rows() == 0 ? 0 : int(r.integerOr(0, QStringLiteral("dias_carencia"), 0));
}

// The comparison is strict: with `carencia` 5 and `hoje` on the 20th, an installment due on the
// 15th is 5 days late and passes, one due on the 14th is 6 days late and counts. One row is
// enough, hence the limit.
bool ClienteEmAtraso(db::Connection& c, qint64 cliente, int carencia, const QDate& hoje) {
    // The program's business date stands for the server's current_date, so the check and the
    // debt face agree on "today".
    const db::Result r = c.exec(
        QStringLiteral("select codigo_cliente, nome_cliente, vencimento, cast(:pHoje as date) as data_atual, "
                       "cast(:pHoje as date) - vencimento as dias_atraso, recebido from receber where "
                       "recebido = 'N' and (cast(:pHoje as date) - vencimento) > cast(:carencia as int) and "
                       "codigo_cliente = cast(:CodCli as int) limit 1"),
        {{QStringLiteral("pHoje"), hoje},
         {QStringLiteral("carencia"), carencia},
         {QStringLiteral("CodCli"), cliente}});
    return r.rows() > 0;
}

// A Yes to the credit question does not settle the matter: the overdue check still follows and,
// under "S", can refuse the same customer.
TDecisaoCliente DecideClienteDigitado(const QString& bloquearCliente, const TClienteOrcamento& k,
                                      const std::function<bool()>& emAtraso,
                                      const std::function<void(const QString&)>& alerta,
                                      const std::function<bool(const QString&)>& pergunta,
                                      const std::function<void()>& aoContinuar) {
    const QString b = bloquearCliente.trimmed();
    if (b == u"S" && CreditoIrregular(k.credito, k.spc)) {
        if (!pergunta(QString::fromUtf8(kIrregularDigitado)))
            return TDecisaoCliente::Recusado;
        aoContinuar();
    }
    // "B" is tested first so that `emAtraso` is not even called under it.
    if (b == u"B" || !emAtraso())
        return TDecisaoCliente::Aceito;
    if (b == u"S") {
        alerta(QString::fromUtf8(kBloqueado));
        return TDecisaoCliente::Recusado;
    }
    // Only an overdue customer gets this far. A Yes here does not run `aoContinuar`, which belongs
    // to the credit question; an empty setting or another letter accepts without asking.
    if (b == u"N" && !pergunta(QString::fromUtf8(kIrregularDigitado)))
        return TDecisaoCliente::Recusado;
    return TDecisaoCliente::Aceito;
}

bool AceitaClientePesquisado(const QString& bloquearCliente, const QString& credito, const QString& spc,
                             const std::function<bool(const QString&)>& pergunta) {
    if (bloquearCliente.trimmed() != u"S" || !CreditoIrregular(credito, spc))
        return true;
    return pergunta(QString::fromUtf8(kIrregularPesquisado));
}

std::optional<int> FaceDebitoCliente(db::Connection& c, std::optional<qint64> cliente, const QDate& hoje,
                                     const TLimitesDebito& limites) {
    // Without a customer there is no debt to look up, and the empty result stands for no picture,
    // unlike 0, which is the best one.
    if (!cliente)
        return std::nullopt;
    return pos::FaceDebito(pos::DebitoVencido(c, *cliente, hoje), limites.ate);
}

} // namespace tulvar::quotes
