#pragma once

// The "Serviços" tab of the NF-e editor: the note's service lines and their two buttons.

#include "nfe/PaginaNFe.h"

class QPushButton;
class QTableView;
class TGradeItensNFe;

class TPaginaServicosNFe : public TPaginaNFe {
public:
    TPaginaServicosNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void DefineEdicao(bool edicao) override;
    void incluir_servicoClick();
    void excluir_servicoClick();
    QTableView* cxGridServicos;
    QPushButton* incluir_servico;
    QPushButton* excluir_servico;
    TGradeItensNFe* Itens;
};
