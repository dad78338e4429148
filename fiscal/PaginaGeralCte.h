#pragma once

// The CT-e editor's "Geral" tab: the identification, the service's route, the road data, the
// carried NF-e keys and the cargo.

#include "fiscal/PaginasCte.h"

class QCheckBox;

class TPaginaGeralCte : public TPaginaCte {
public:
    TPaginaGeralCte(QWidget* pagina, TFrmEmitirCte& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    void AtualizaDetalhes() override;

    // The state lists filled from `cidades` (at the start of an edit).
    void AbreEstados();
    // A state chosen: its cities in the city list, which is enabled then.
    void EstadoEscolhido(bool inicio);
    void PesquisaCfopClick();
    void cfopExit();
    void IncluirChaveClick();
    void IncluirUnidadeClick();

    QLineEdit* numero = nullptr;
    QLineEdit* emissao = nullptr;
    QLineEdit* cfop = nullptr;
    QPushButton* btnPesquisaCfop = nullptr;
    QLineEdit* natureza_operacao = nullptr;
    QComboBox* tomador_servico = nullptr;
    QComboBox* tipo_cte = nullptr;
    QComboBox* tipo_servico = nullptr;
    QComboBox* forma_pagamento = nullptr;
    QComboBox* estado_ini = nullptr;
    QComboBox* codigo_cidade_ini = nullptr;
    QComboBox* estado_fim = nullptr;
    QComboBox* codigo_cidade_fim = nullptr;
    QLineEdit* rntrc = nullptr;
    QLineEdit* data_previsao = nullptr;
    QLineEdit* numero_averbacao_seguro = nullptr;
    QLineEdit* chave_nfe = nullptr;
    QPushButton* btnIncluirChave = nullptr;
    TListaDetalheCte* GridReferenciadas = nullptr;
    QCheckBox* declaracao = nullptr;
    QLineEdit* produto_predominante = nullptr;
    QLineEdit* outras_caracteristicas = nullptr;
    QComboBox* un_carga = nullptr;
    QComboBox* tipo_medida = nullptr;
    TEditorValor* qtd = nullptr;
    QPushButton* btnIncluirUnidade = nullptr;
    TListaDetalheCte* GridUnidades = nullptr;

private:
    void Cidades(QComboBox* estado, QComboBox* cidade);
    void MostraCidade(QComboBox* estado, QComboBox* cidade, const char* colunaEstado,
                      const char* colunaCidade);
    bool estadosAbertos_ = false;
};
