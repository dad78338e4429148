/*
 * Splits one sale line into lots, using the base dialog for the frame and the overrides below for
 * the editors and the storing.
 */
#pragma once

#include "sales/DialogoDecomposicaoVenda.h"

class QComboBox;

// "Entrada Produtos Lote": the lots of one sale line.
class TFrmManutencaoVendasProdutoLote : public tulvar::sales::TDialogoDecomposicaoVenda {
    Q_OBJECT
public:
    TFrmManutencaoVendasProdutoLote(tulvar::db::Connection& conexao,
                                    const tulvar::sales::TLinhaDecomposicao& linha,
                                    QWidget* parent = nullptr);
    ~TFrmManutencaoVendasProdutoLote() override;

    QComboBox* lote_pk = nullptr;
    // The lots offered in lote_pk, row for row; a change in their order must reach both.
    tulvar::ui::ResultModel* ListarLotes = nullptr;

protected:
    void LimpaEditores() override;
    void MostraLinha(int linha) override;
    void HabilitaEditores(bool livre) override;
    void AbreListas() override;
    std::optional<QString> GravaNova() override;
};

// Set by the constructor and cleared by the destructor of the same dialog.
extern TFrmManutencaoVendasProdutoLote* FrmManutencaoVendasProdutoLote;
