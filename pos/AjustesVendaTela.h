#pragma once

#include "pos/AjustesItemVenda.h"

#include <QObject>

class TFrmInclusaoVendas;

namespace tulvar::pos {

class TPaginaProdutosVenda;

// The sale type choice "Venda A" and the corrections of a product line on the sale screen: the
// switch between cash and credit reprices the lines (`tipoClick`, also run by the payment
// dialog), the discount, margin and fiscal-profile cells have their rules, and a click on a line
// shows the product's picture. The rules are RepreciaVenda's and AjustesItemVenda's.
class TAjustesVendaTela : public QObject {
    Q_OBJECT
public:
    explicit TAjustesVendaTela(TFrmInclusaoVendas& tela);

    // `doPagamento`: run by the payment dialog, which refuses credit to a customer itself.
    void tipoClick(bool doPagamento = false);
    void GridTmpVendas2_descontoPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpVendas2_mlPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpVendas2_PerfilPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpVendas2DBTableView1CellClick(int linha);

private:
    TPaginaProdutosVenda& Pagina() const;
    TParametrosAjuste Parametros() const;
    TDialogosEdicao Dialogos();
    void Apos(const TResultadoEdicao& r, int linha, const char* coluna);

    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
