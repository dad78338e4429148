#pragma once

// What the CT-e manager asks of the authority, with no window: the transmission with its outcomes,
// the cancellation, the consultation by key and the service status, each outcome recorded in one
// statement after the authority answered (no lock is held while it is called).

#include "platform/db/Connection.h"
#include "platform/fiscal/WebServiceCTe.h"
#include "shell/ParametrosEstacao.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace cte {

// The installation's optional trusted roots of the CT-e authorities (PEM); none: the system's.
inline constexpr const char* kArquivoRaizesCte = "cte-raizes.pem";

// The station's way to the CT-e authority: the settings row's state (`webservice_uf`) and
// environment (`cte_ambiente`: 0 production, anything else homologation), the installation's
// addresses and roots.
tulvar::fiscal::ConfiguracaoCTe ConfiguracaoCte(const TParametros& parametros,
                                                const QString& pastaInstalacao);

// How the actions reach the authority: the client is made when an action runs (the certificate
// is opened then). Throws Failure.
struct TAutoridadeCte {
    std::function<tulvar::fiscal::ClienteCTe()> cliente;
    std::function<QDateTime()> agora; // default: the program's clock
};
// The settings row's client with the store's certificate; the row must outlive the client's
// making (the main window's row does).
TAutoridadeCte AutoridadeCteEstacao(const TParametros& parametros, const QString& pastaInstalacao,
                                    const QString& pastaCertificados);

inline constexpr const char* kStatusAutorizadoCte = "Autorizado o uso do CT-e";
inline constexpr const char* kStatusCanceladoCte = "CTe - Cancelado";

// An outcome as the row keeps it.
struct TSituacaoCte {
    QString chave, protocolo, recibo, status;
    int cstat = 0;
    QString arquivoTransmitido;
};
// Key, protocol, receipt, status, code and the transmitted document in one statement.
void GravaChaveCte(tulvar::db::Connection& c, qint64 numero, const TSituacaoCte& s);
// The authority's answer on an authorised or denied CT-e recorded: its reason as the status, the
// protocol also as the receipt (the synchronous reception has none), the cteProc.
void atualizaSituacaoCte(tulvar::db::Connection& c, qint64 numero, const tulvar::fiscal::RetornoCTe& r);

enum class TDesfechoCte { JaTransmitido, Autorizado, Denegado, Cancelado, Recusado };
struct TResultadoCte {
    TDesfechoCte desfecho = TDesfechoCte::Recusado;
    QString mensagem;
    QString titulo; // empty: the warning's own
};

// "Transmitir": the consultation first (a CT-e the authority already has is recorded from it),
// then the document signed again, checked and sent. Nothing is recorded unless the authority
// authorised or denied it. Throws Failure(MensagemXmlNaoEncontrado) without a generated document.
TResultadoCte TransmiteCte(tulvar::db::Connection& c, qint64 numero, const TAutoridadeCte& a);

// The cancellation needs an authorised CT-e holding its authorised document: Failure otherwise,
// before the justification is asked.
void ConfereCancelavelCte(tulvar::db::Connection& c, qint64 numero);
// Why a justification is refused (counted trimmed, as it is sent); empty when it is taken.
QString RecusaJustificativaCte(const QString& justificativa);
// "Cancelar CTe": the event 110111 of the authorised document, recorded in one statement when
// registered (135, 155); the authority's code and reason otherwise, nothing recorded.
TResultadoCte CancelaCte(tulvar::db::Connection& c, qint64 numero, const QString& justificativa,
                         const TAutoridadeCte& a);

// The consult window's answer; `atualizado` when an authorisation whose answer was never
// recorded was recorded now.
struct TConsultaCte {
    qint64 numero = 0;
    QString chave, status, mensagem, protocolo;
    QDateTime dhRecbto;
    bool atualizado = false;
};
// The number and the stored key, as the window shows them before asking.
TConsultaCte LeConsultaCte(tulvar::db::Connection& c, qint64 numero);
TConsultaCte ConsultaCte(tulvar::db::Connection& c, qint64 numero, const TAutoridadeCte& a);

} // namespace cte
