/*
 * Cancels the last sale a SAT device reports, by one of two paths. CancelaUltimaVendaSat asks the
 * device for that CF-e and has VendaDoCFe look for the stored sale that carries it. A sale found
 * goes to the caller's reversal service and the device is sent nothing from here; with none found,
 * the CF-e is cancelled on the device and its extract printed. The seams sit in one static object
 * shared by the whole program.
 */
#include "fiscal/CancelamentoUltimaVendaSat.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/CFe.h"

using namespace tulvar;

const char* const kVendaCancelada = "Venda Cancelada";
const char* const kSemVendaSat = "O SAT não tem venda a cancelar: o seu último CF-e já foi cancelado ou "
                                 "nenhum foi emitido.";
const char* const kSatNaoHabilitado = "O SAT não está configurado nesta estação.";
const char* const kSatNaoCancelou = "O SAT não cancelou a venda: ";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

TCosturasUltimaVendaSat& Costuras() {
    static TCosturasUltimaVendaSat c;
    return c;
}

} // namespace

std::optional<qint64> VendaDoCFe(db::Connection& c, const fiscal::RespostaSat& ultima) {
    // By the CF-e's number (indexed), then its key, stored beside it or only inside its XML.
    const db::Result r =
        c.exec(S("SELECT numero, chave_cfe, xml_transmitido FROM vendas1 WHERE numero_cfe = :pCfe AND np = "
                 "'S' ORDER BY numero"),
               {{S("pCfe"), ultima.numeroCFe.toInt()}});
    // The key is looked for as the XML attribute, both quotes included, so a longer Id that merely
    // begins with it does not match.
    const QString id = S("Id=\"") + ultima.chave + u'"';
    for (int i = 0; i < r.rows(); ++i)
        if (r.text(i, S("chave_cfe")).trimmed() == ultima.chave ||
            r.text(i, S("xml_transmitido")).contains(id))
            return r.integer(i, S("numero"));
    return std::nullopt;
}

void CancelaUltimaVendaSat(db::Connection& c, fiscal::DispositivoSAT& sat, const TServicosUltimaVendaSat& s) {
    const fiscal::RespostaSat ultima = sat.UltimaVenda();
    if (ultima.chave.isEmpty())
        throw Failure(S(kSemVendaSat));
    if (const std::optional<qint64> numero = VendaDoCFe(c, ultima)) {
        // A missing reversal raises here instead of falling through to the lone cancellation,
        // which would leave the sale booked with its CF-e cancelled.
        if (!s.estornarVenda)
            throw Failure(S("O estorno de vendas não está disponível nesta instalação."));
        s.estornarVenda(*numero);
        return;
    }
    // The request is built from the CF-e the device returned, before the device is called, so a
    // failure in building it leaves the CF-e uncancelled.
    const fiscal::RespostaSat r =
        sat.CancelarUltimaVenda(ultima.chave, fiscal::MontaCancelamentoCFe(ultima.cfe));
    // 7007: cancelled before, its cancellation given again.
    if ((r.codigo != 7000 && r.codigo != 7007) || r.cfe.isEmpty())
        throw Failure(S(kSatNaoCancelou) + QString::number(r.codigo) + S(" - ") + r.mensagem);
    if (s.avisar)
        s.avisar(S(kVendaCancelada));
    if (!s.imprimirExtratoCancelamento)
        throw Failure(S("A impressão do extrato do SAT não está disponível nesta instalação."));
    s.imprimirExtratoCancelamento(ultima.cfe, r.cfe);
}

void InstalaCosturasUltimaVendaSat(TCosturasUltimaVendaSat costuras) {
    // The whole set is replaced: a member left empty overwrites the one installed before.
    Costuras() = std::move(costuras);
}

const TCosturasUltimaVendaSat& CosturasUltimaVendaSat() {
    return Costuras();
}
