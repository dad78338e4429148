/*
 * Sets up the CT-e status window by giving the base class a query that holds its own service and
 * certificate row, so it does not depend on the caller's objects.
 */
#include "nfe/uFrmStatusCte.h"

TFrmStatusCTe* FrmStatusCTe = nullptr;

TFrmStatusCTe::TFrmStatusCTe(nfe::TServicoStatusCTe servico, nfe::TLinhaCertificado linha, QWidget* parent)
    : TJanelaStatusServico(
          QStringLiteral("FrmStatusCTe"), QString::fromUtf8("Status do Serviço CTe"),
          [servico = std::move(servico), linha = std::move(linha)](TJanelaStatusServico& w) {
              return nfe::VerificaStatusCTe(servico, linha, &w);
          },
          false, parent) {}

TFrmStatusCTe::~TFrmStatusCTe() {
    if (FrmStatusCTe == this)
        FrmStatusCTe = nullptr;
}
