#pragma once

// The documents an NF-e refers to, on the editor's lower tabs "Cupons Fiscais Vinculados a NFe"
// and "NFes Referenciadas".

#include "nfe/PaginaNFe.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TPaginaCuponsNFe : public TPaginaNFe {
public:
    TPaginaCuponsNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void DefineEdicao(bool edicao) override;
    void IncluirClick();
    void ExcluirClick();
    QLineEdit* ecf;
    QLineEdit* coo;
    QComboBox* modelo;
    QPushButton* btnIncluirCupom;
    QPushButton* btnExcluirCupom;
    QTableView* GridCupons;
};

class TPaginaReferenciadasNFe : public TPaginaNFe {
public:
    TPaginaReferenciadasNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void DefineEdicao(bool edicao) override;
    QWidget* Foco() const override;
    void PesquisaClick();
    void IncluirClick();
    void ExcluirClick();
    QRadioButton* pesquisaNFe;
    QRadioButton* pesquisaCFe;
    QLineEdit* NFE_REFERENCIADA;
    QPushButton* btnPesquisaReferenciada;
    QPushButton* btnIncluirReferenciada;
    QPushButton* btnExcluirReferenciada;
    QTableView* GridReferenciadas;
};

// The page of a lower tab of this file by its title; none for the others.
TPaginaNFe* CriaPaginaReferenciasNFe(const QString& titulo, QWidget* pagina, TFrmEmitirNFE& janela);
