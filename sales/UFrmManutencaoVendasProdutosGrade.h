/*
 * Splits one sale line into sizes and colours. The base dialog supplies the frame and the
 * connection, and the overrides below fill the editors from a row, free or lock them and store
 * what was entered.
 */
#pragma once

#include "catalogue/FigurasCores.h"
#include "sales/DialogoDecomposicaoVenda.h"

class QComboBox;

// "Entrada Produtos Grade": the sizes and colours of one sale line.
class TFrmManutencaoVendasProdutoGrade : public tulvar::sales::TDialogoDecomposicaoVenda {
    Q_OBJECT
public:
    TFrmManutencaoVendasProdutoGrade(tulvar::db::Connection& conexao,
                                     const tulvar::sales::TLinhaDecomposicao& linha,
                                     QWidget* parent = nullptr);
    ~TFrmManutencaoVendasProdutoGrade() override;

    QComboBox* codigo_tamanho = nullptr;
    QComboBox* codigo_cor = nullptr;
    tulvar::ui::ResultModel* ListarCores = nullptr;
    tulvar::ui::ResultModel* Listartamanhos = nullptr;

protected:
    void LimpaEditores() override;
    void MostraLinha(int linha) override;
    void HabilitaEditores(bool livre) override;
    void AbreListas() override;
    std::optional<QString> GravaNova() override;

private:
    // Held by value, so it is destroyed together with the dialog.
    TFigurasCores figuras_;
};

extern TFrmManutencaoVendasProdutoGrade* FrmManutencaoVendasProdutoGrade;
