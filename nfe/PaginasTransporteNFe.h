#pragma once

// The transport of the NF-e editor: the carrier in the header with the freight's effect, and the
// upper tabs "Dados de Entrega", "Veiculo/Reboque" and "Volumes".

#include "nfe/PaginaNFe.h"

#include <QPointer>
#include <QString>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

// The carrier, its plate and the delivery choice, on a row of the header.
class TTransporteNFe : public TPaginaNFe {
public:
    TTransporteNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    ~TTransporteNFe() override;
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    void freteChange();
    void freteExit();
    void local_entregaChange();
    void PesquisaTransportadoraClick();
    void codigo_transportadoraExit();
    QLineEdit* codigo_transportadora;
    QPushButton* btnPesquisaTransportadora;
    QLineEdit* nome_transportadora;
    QLineEdit* placa_transportadora;
    QGroupBox* local_entrega;
    QRadioButton* entregaCliente;
    QRadioButton* entregaOutro;

private:
    QButtonGroup* grupoEntrega_;
    // Lives on the editor's freight field, which outlives this page when the editor closes.
    QPointer<QObject> filtroFrete_;
    bool edicao_ = false;
};

class TPaginaEntregaNFe : public TPaginaNFe {
public:
    TPaginaEntregaNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    void PesquisaCidadesClick();
    void codigo_cidade_entregaExit();
    QGroupBox* grupo;
    QLineEdit* endereco_entrega;
    QLineEdit* numero_entrega;
    QLineEdit* complemento_entrega;
    QLineEdit* bairro_entrega;
    QLineEdit* codigo_cidade_entrega;
    QPushButton* btnPesquisaCidades;
    QLineEdit* cidade_entrega;
    QLineEdit* estado_entrega;
};

class TPaginaVeiculoNFe : public TPaginaNFe {
public:
    TPaginaVeiculoNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    QLineEdit* transporta_placa;
    QComboBox* transporta_estado;
    QLineEdit* transporta_rntc;
};

class TPaginaVolumesNFe : public TPaginaNFe {
public:
    TPaginaVolumesNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void DefineEdicao(bool edicao) override;
    void IncluirClick();
    void ExcluirClick();
    void Abre();
    QLineEdit* vol_qtd;
    QLineEdit* vol_especie;
    QLineEdit* vol_marca;
    QLineEdit* vol_numeracao;
    QLineEdit* vol_peso_liq;
    QLineEdit* vol_peso_bruto;
    QPushButton* btnIncluirVolume;
    QPushButton* btnExcluirVolume;
    QTableView* GridVolumes;
};

// The page of an upper tab by its title (a plain page when it has no work of its own).
TPaginaNFe* CriaPaginaSuperiorNFe(const QString& titulo, QWidget* pagina, TFrmEmitirNFE& janela);
