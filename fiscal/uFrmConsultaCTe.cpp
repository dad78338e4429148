/*
 * Shows a CT-e's stored number and key and the authority's answer about it. The base window
 * provides the layout and calls the two overrides, one reading the database and the other asking
 * the authority through the object given at construction.
 */
#include "fiscal/uFrmConsultaCTe.h"

#include "fiscal/SaidasCte.h"
#include "platform/core/Failure.h"
#include "shell/funcoes_mensagens.h"

#include <QLabel>

TFrmConsultaCTe* FrmConsultaCTe = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmConsultaCTe::TFrmConsultaCTe(tulvar::db::Connection& c, qint64 numero, cte::TAutoridadeCte autoridade,
                                 QWidget* parent)
    : TJanelaConsultaSefaz(S("CTe"), S("Situação do CTe na SEFAZ"), S("SITUAÇÃO DO CTE Nº"),
                           S("EVENTOS REGISTRADOS PARA ESTE CTE"), parent),
      c_(c), numero_(numero), autoridade_(std::move(autoridade)) {
    setObjectName(S("FrmConsultaCTe"));
    // The constructor registers the window itself, so the opener need not assign the global.
    FrmConsultaCTe = this;
}

TFrmConsultaCTe::~TFrmConsultaCTe() {
    if (FrmConsultaCTe == this)
        FrmConsultaCTe = nullptr;
}

void TFrmConsultaCTe::MostraDocumento() {
    const cte::TConsultaCte antes = cte::LeConsultaCte(c_, numero_);
    lblNumero->setText(QString::number(antes.numero));
    lblChave->setText(antes.chave);
}

void TFrmConsultaCTe::Consulta() {
    cte::TConsultaCte x;
    try {
        x = cte::ConsultaCte(c_, numero_, autoridade_);
    } catch (const tulvar::Failure& f) {
        // A missing XML is an expected case, recognised by its message text, and ends in an alert;
        // any other failure is rethrown unchanged.
        if (f.message() == cte::MensagemXmlNaoEncontrado()) {
            Alerta(f.message());
            return;
        }
        throw;
    }
    MostraResposta(x.chave, x.status, x.mensagem, x.protocolo, x.dhRecbto);
    if (x.atualizado) {
        // Recorded together with the alert, when the query completed the stored CT-e.
        atualizada_ = true;
        Alerta(S("Dados Atualizados no CTE!"));
    }
}
