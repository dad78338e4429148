#pragma once

// The payment tabs of the NF-e editor: "Parcelas" (the installments from a plan) and "A Vista"
// (the cash split with its change), the payment type's effect on them and the payment check of
// the save.

#include "nfe/PaginaNFe.h"

class QComboBox;
class QLabel;
class QTableView;
class TEditorValor;

class TPaginaParcelasNFe : public TPaginaNFe {
public:
    TPaginaParcelasNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void DefineEdicao(bool edicao) override;
    QWidget* Foco() const override;
    // The plan list refilled from the plans, the text typed kept.
    void PreenchePlanos();
    // A plan chosen: the note's installments made again from it.
    void lista_parcelasChange();
    // A row clicked: its due date and value into the fields of "Recalcular".
    void GridParcelasClick();
    QComboBox* lista_parcelas;
    QTableView* GridParcelas;
};

class TPaginaAVistaNFe : public TPaginaNFe {
public:
    TPaginaAVistaNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    QWidget* Foco() const override;
    // The cash step: the means typed taken, the change (or debit) computed and shown.
    void dinheiroExit();
    TEditorValor* Meio(const QString& coluna) const;
    TEditorValor* troco;
    QLabel* lblTroco;

private:
    QList<TEditorValor*> meios_;
};

// The payment type's effect (`tipoPropertiesChange`) and the guard of the payment tabs, wired to
// the window's "Tipo Pagto" and lower tab set.
void LigaPagamentoNFe(TFrmEmitirNFE& janela);
// The payment check of the save (`Lancar`): false after its own alert.
bool LancarNFe(TFrmEmitirNFE& janela);
