#pragma once

#include "pos/ServicosVenda.h"

#include <QObject>

class TFrmInclusaoVendas;

namespace tulvar::pos {

class TPaginaServicosVenda;

// The services grid of the sale screen ("[F9] - Serviços") at work: the code cell with its lookup
// button and F6, the value and quantity cells. The rules are ServicosVenda's.
class TServicosVendaTela : public QObject {
    Q_OBJECT
public:
    explicit TServicosVendaTela(TFrmInclusaoVendas& tela);

    void GridServicosDBTableView1codigo_servicoPropertiesEditValueChanged(int linha, const QString& texto);
    void GridServicosDBTableView1codigo_servicoPropertiesButtonClick();
    void GridServicosDBTableView1valorPropertiesEditValueChanged(int linha, const QString& texto);
    void GridServicosDBTableView1qtdPropertiesEditValueChanged(int linha, const QString& texto);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TPaginaServicosVenda& Pagina() const;
    TParametrosServico Parametros() const;
    void Apos(const TResultadoServico& r, int linha, const QString& coluna);

    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
