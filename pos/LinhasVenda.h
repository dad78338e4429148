#pragma once

#include <QObject>

class TFrmInclusaoVendas;

namespace tulvar::pos {

// "[F2] - Incluir" and "[F3] - Excluir" of the sale screen. Incluir adds an empty service line on
// the services page and an empty product line on every other page (switching to the products);
// Excluir deletes the focused service line on the services page and the focused product line on
// the others (the lot and size/colour pages belong to that line), asking first, logging each
// deleted product and, for a line pulled from a consignment, offering to mark it returned.
class TLinhasVenda : public QObject {
    Q_OBJECT
public:
    explicit TLinhasVenda(TFrmInclusaoVendas& tela);

    void incluirClick();
    void excluirClick();

private:
    void ExcluiServico();
    void ExcluiProduto();
    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
