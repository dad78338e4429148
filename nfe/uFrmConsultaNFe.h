#pragma once

#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/ConsultaNFe.h"

#include "nfe/JanelaConsultaSefaz.h"

#include <functional>

// "Consulta Situação da NFe na SEFAZ": the manager's note asked of the authority when the dialog
// shows; a note authorised earlier whose answer was never recorded is completed
// ("Dados Atualizados na NFe!").
class TFrmConsultaNFe : public TJanelaConsultaSefaz {
    Q_OBJECT
public:
    TFrmConsultaNFe(tulvar::db::Connection& c, qint64 numero, int loja, nfe::TEntradaTransmissaoNFe e,
                    QWidget* parent = nullptr);
    ~TFrmConsultaNFe() override;

    // The query ran (with or without an answer).
    bool consultada() const { return consultada_; }

protected:
    void MostraDocumento() override;
    void Consulta() override;

private:
    tulvar::db::Connection& c_;
    qint64 numero_;
    int loja_;
    nfe::TEntradaTransmissaoNFe e_;
    bool consultada_ = false;
};

extern TFrmConsultaNFe* FrmConsultaNFe;

namespace nfe {
// What the consultation of the manager's note is given: the station's client for the emission
// month and the stock log's stamp.
using TEntradaConsultaNFe = std::function<TEntradaTransmissaoNFe(TContextoGerenciadorNFe&)>;
// Installs "Consulta Sefaz" into the manager's actions: the dialog over the focused note, with
// `entrada` (none: the main window's store connection and user); the list read again after a
// completion.
void InstalaConsultaNFe(TEntradaConsultaNFe entrada = {});
} // namespace nfe
