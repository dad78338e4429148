#pragma once

// What the service-status screens ask the authority, and how they find the certificate first:
// the NF-e and NFC-e ones offer the station's certificates when the settings name none and keep
// the chosen serial in the settings row; the CT-e one lets the CT-e layer choose. The CT-e layer
// itself belongs to the other fiscal documents: until it installs its status service, the CT-e
// screen is not offered.

#include "platform/db/Connection.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TParametros;

namespace nfe {

// The station's settings row the screens read and write, and the main window's refresh.
struct TLinhaCertificado {
    tulvar::db::Connection* conexao = nullptr;
    TParametros* linha = nullptr; // the main window's row of the station and store
    // Runs after the serial was saved, so that the fiscal components follow it; none: the row is
    // read again.
    std::function<void()> atualiza;
    // Writes the chosen serial (one statement on the row) and refreshes.
    void gravaSerie(const QString& serie) const;
    QString serie() const; // `certificado_numserie`, trimmed
};

using TEscolheCertificadoStatus = std::function<std::optional<QString>(
    QWidget* pai, const QList<tulvar::fiscal::CertificadoA1>& certificados)>;

// The NF-e or NFC-e service status.
struct TAmbienteStatusServico {
    TLinhaCertificado linha;
    QString pastaCertificados = tulvar::fiscal::RepositorioCertificados::pastaPadrao();
    TEscolheCertificadoStatus escolhe; // none: the fiscal settings' chooser
    // The model's client for the row as it stands when the query runs.
    std::function<tulvar::fiscal::ClienteNFe()> cliente;
};

// The steps of the button: with no serial in the row, the chooser over the station's certificates
// that open with the row's password, the chosen serial saved before the query (Cancel changes
// nothing); then the query. Throws Failure with the reason in Portuguese (no certificate, no
// answer, the certificate refused).
tulvar::fiscal::StatusServicoNFe VerificaStatusServico(const TAmbienteStatusServico& a, QWidget* pai);

// The answer shown in the result label.
QString MensagemStatusServico(const tulvar::fiscal::StatusServicoNFe& s);
// A service answering but not in operation (paused): Failure with its code and reason.
void ConfereEmOperacao(const tulvar::fiscal::StatusServicoNFe& s);

// The CT-e layer's status service, as the CT-e work installs it.
struct TServicoStatusCTe {
    // The layer's own certificate chooser: the chosen serial, nothing when the user gave up.
    std::function<std::optional<QString>(QWidget* pai)> selecionaCertificado;
    // The status query with the certificate of that serial and its plain password; the
    // service's message. Throws Failure.
    std::function<QString(const QString& serie, const QString& senha)> statusServico;
};
// The steps of the CT-e button: with no serial, the layer's chooser, the serial saved and
// "Numero do Certificado Foi Alterado nos Parametros!" told; then the query with the serial and
// the row's password.
QString VerificaStatusCTe(const TServicoStatusCTe& s, const TLinhaCertificado& linha, QWidget* pai);

} // namespace nfe
