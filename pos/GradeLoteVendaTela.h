#pragma once

#include "pos/GradeLoteVenda.h"

#include <QObject>

class TFrmInclusaoVendas;

namespace tulvar::pos {

// The size/colour and batch pages of the sale screen at work: the pages shown for the current
// product line (its quantity then follows the split and cannot be typed), their lists filled when
// a page opens, the inclusions and deletions, and the consistency check after each and before the
// payment. The rules are GradeLoteVenda's.
class TGradeLoteVendaTela : public QObject {
    Q_OBJECT
public:
    explicit TGradeLoteVendaTela(TFrmInclusaoVendas& tela);

    // The current product line changed, or was written anew.
    void TmpVendas2AfterScroll();
    void pgProdutoseServicosChange(int pagina);
    void incluir_gradeClick();
    void incluir_loteClick();
    // The delete cells of the two grids.
    void cxGridDBTableView2Column1PropertiesButtonClick(int linha);
    void cxGridDBColumn1PropertiesButtonClick(int linha);
    bool VERIFICA_LOTE_GRADE(bool usar_validacao);

private:
    // The current product line's product, when it has one.
    std::optional<qint64> ProdutoAtual() const;
    int LinhaAtual() const;
    void MostraGrades(qint64 produto);
    void MostraLotes(qint64 produto);
    void AbreGrade();
    void AbreLote();

    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
