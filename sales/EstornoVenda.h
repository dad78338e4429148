#pragma once

#include "platform/fiscal/CancelamentosGuardados.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Sat.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "sales/LancamentoManutencao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The reversal of a booked sale from the sales list: its SAT CF-e or NFC-e cancelled and, in the
// same go, what its booking did undone (cash movements flagged, receivables deleted, boletos
// excluded, store credit given back, stock with kits, sizes, colours and lots put back with its
// history, services undelivered), the sale again not booked. Every refusal comes first, from the
// sale as stored; one transaction then takes the locks, reads the sale again and reverses it; the
// cancellation is sent last, since the commit depends on it, and a cancellation refused rolls
// everything back. A cancellation accepted whose commit still failed is kept, and the next
// reversal of that sale uses it instead of cancelling again.

namespace tulvar::sales {

extern const char* const kPerguntaEstornar;
extern const char* const kVendaEstornada;
extern const char* const kContasRecebidas;
extern const char* const kVendaComDevolucao;
extern const char* const kSatDesabilitado;
extern const char* const kSatUltimoCupom;
extern const char* const kNFCeDesabilitada;
extern const char* const kNFCeUltimoCupom;
extern const char* const kPrazoEstorno;
extern const char* const kSatProblemaCodigo;
extern const char* const kSatProblema;
extern const char* const kNFCeNaoEstornada;
extern const char* const kFiscalCanceladoSemEstorno;
extern const char* const kMotivoEstorno;
extern const char* const kMotivoEstornoKit;
extern const char* const kJustificativaCancelamentoNFCe;

// The NFC-e cancellation event as it is sent, and the authority's answer of its first event.
struct TEventoCancelamentoNFCe {
    QString chave; // `CHAVE_NFCE`
    QString cnpj;  // the company's, digits only
    QString protocolo;
    QDateTime dataHora;
    QString justificativa;
    qint64 lote = 0; // the sale's number
};
struct TRetornoEventoNFCe {
    int cStat = 0;
    QString xMotivo;
    QByteArray xml;
};

// The station's fiscal side of the reversal.
struct TFiscalEstorno {
    bool bSAT = false;
    bool bNFCe = false;
    fiscal::DispositivoSAT* sat = nullptr;
    // The SAT's cancellation data for the stored CF-e (`CFe2CFeCanc`).
    std::function<QByteArray(const QByteArray& cfe)> montaCancelamentoSAT;
    // Sends the NFC-e cancellation event; raises when the sending failed.
    std::function<TRetornoEventoNFCe(const TEventoCancelamentoNFCe&)> enviarEventoNFCe;
    QString cnpjEmpresa;
    // The extract of the SAT cancellation, on the printer `sat_impressora_padrao` (preview when
    // `sat_mostrar_preview` is "S"); after the commit.
    std::function<void(const QByteArray& xmlCancelamento)> imprimirExtratoCancelamento;
    fiscal::CancelamentosGuardados* guardados = nullptr;
    // Tests: runs right before the commit, after the cancellation.
    std::function<void()> antesDoCommit;
};

// The NFC-e cancellation event signed with the station's certificate and sent to its authority.
TRetornoEventoNFCe EnviaCancelamentoNFCe(const fiscal::ConfiguracaoNFe& rede,
                                         const fiscal::CertificadoA1& certificado,
                                         const TEventoCancelamentoNFCe& e);

// "[Ctrl + E] - Estornar" on sale `numero`: the question, the refusals, the reversal with its
// fiscal cancellation and the success message. True when the sale was reversed.
bool EstornarClick(db::Connection& c, qint64 numero, const TServicosManutencao& s, const TFiscalEstorno& f);

} // namespace tulvar::sales
