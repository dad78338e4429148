#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "parties/EmissaoEtiquetasClientes.h"

#include <functional>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCampoCodigoNome;

// "Emissão De Etiquetas De Clientes": a list of customers loaded by a filter or one by one and
// edited in a grid ("SIM" / "Não"), printed on A4 label sheets of two or three columns.
class TFrmRelatorioEmissaoEtiquetaClientes : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRelatorioEmissaoEtiquetaClientes(QWidget* parent = nullptr,
                                                  tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioEmissaoEtiquetaClientes() override;

    TCampoCodigoNome* campoCodigo = nullptr; // `codigo`, `nome`
    QSpinBox* primeira_folha_linha = nullptr;
    QSpinBox* primeira_folha_coluna = nullptr;
    QDoubleSpinBox* margem_esquerda = nullptr;
    QDoubleSpinBox* margem_superior = nullptr;
    QComboBox* modelo = nullptr;
    QGroupBox* caixaFiltros = nullptr;
    QButtonGroup* filtros = nullptr;
    QComboBox* CbMesNiver = nullptr;
    QComboBox* departamentos = nullptr;
    QTableWidget* grade = nullptr; // "Código", "Cliente", "Imprimir"
    QPushButton* cxButton1 = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    // How the sheet report is output (the engine's dialog and preview unless a test chose).
    std::function<void(tulvar::report::Report&)> Executa;

    const QList<tulvar::parties::EtiquetaCliente>& lista() const { return lista_; }

    void filtrosPropertiesEditValueChanged();
    void cxButton1Click();
    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool enterAvanca(QWidget* w) const override;

private:
    void limpaLista();
    void mostraLista();
    void lembraOpcoes() const;
    QList<tulvar::parties::EtiquetaCliente> lista_;
};

extern TFrmRelatorioEmissaoEtiquetaClientes* FrmRelatorioEmissaoEtiquetaClientes;
