#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "payables/ListaBoletos.h"
#include "platform/boleto/Boleto.h"

#include <QPointer>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;
class TCampoCodigoNome;
class TFrmMenu;

namespace tulvar::ui {
class ResultModel;
}
namespace tulvar::payables {
class TFiltroEscolhidas;
class TModeloListaBoletos;
} // namespace tulvar::payables

// What the boleto list takes from the main window.
struct TAmbienteListaBoletos {
    int estacao = 0;
    QString pastaPrograma;                      // where "Bancos" is made when the station's folder is missing
    tulvar::payables::TEnderecoEmpresa empresa; // the beneficiary's address
    tulvar::boleto::Componente* componente = nullptr; // the main window's boleto component
    // The titles printed through the print dialog.
    std::function<void(const tulvar::boleto::Componente&, QWidget*)> imprime;
};

// "Criar Boletos": the open receivables without a boleto, filtered by customer, dates and fixed
// revenues of a department; a double click picks one into the list below (it leaves the upper
// grid) and a double click on the list takes it back. "&Criar Boleto" makes one boleto per picked
// receivable on its own due date, or one for their sum on the date chosen, after the settings
// dialog; the print question comes once they are stored. Closing runs what the opener asked for.
class TFrmCriaListaBoletos : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmCriaListaBoletos(QWidget* parent, tulvar::db::Connection* conexao, TAmbienteListaBoletos ambiente);
    ~TFrmCriaListaBoletos() override;

    QGroupBox* Filtros = nullptr;
    TCampoCodigoNome* codigo = nullptr; // `codigo`, `nome`
    QRadioButton* vencidas = nullptr;
    QRadioButton* todas = nullptr;
    QRadioButton* periodo = nullptr;
    QLineEdit* de = nullptr;
    QLineEdit* ate = nullptr;
    QRadioButton* Emissao = nullptr;
    QRadioButton* Vencimento = nullptr;
    QCheckBox* check_rf = nullptr;
    QGroupBox* grupoReceitas = nullptr;
    TCampoCodigoNome* departamento = nullptr; // `codigo_departamento`, `nome_departamento`
    QButtonGroup* selecionar = nullptr;       // Todas, Ativas, Desativas
    QPushButton* filtrar = nullptr;
    QWidget* Panel1 = nullptr; // the main panel; its top edge shows the filters
    QTableView* cxGridDBTableView1 = nullptr;
    tulvar::ui::ResultModel* Receber = nullptr;
    tulvar::payables::TFiltroEscolhidas* ReceberFiltrado = nullptr;
    QLabel* rodapeReceber = nullptr;
    QTableView* cxGridDBTableView2 = nullptr;
    tulvar::payables::TModeloListaBoletos* ListaBoletos = nullptr;
    QLabel* rodapeLista = nullptr;
    QRadioButton* respectivos = nullptr; // one boleto per receivable
    QRadioButton* Gerar_um_boleto = nullptr;
    QGroupBox* caixaVencimento = nullptr;
    QLineEdit* data_vencimento = nullptr;
    QPushButton* Incluir_boletos = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Painel[3] = {};

    // Runs once when the screen closes (the remittance screen's list reloaded), while `contexto`
    // lives; a later call replaces it.
    void AoFechar(QObject* contexto, std::function<void()> recarrega);

    void FormShow();
    void filtrarClick();
    void FiltraRegistros();
    void cxGridDBTableView1CellDblClick(int linha);
    void cxGridDBTableView2CellDblClick(int linha);
    void Gerar_um_boletoClick();
    void Incluir_boletosClick();
    void CancelarClick();
    void ListaBoletosAfterPost();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void montaFiltros();
    void montaListas();
    void montaRodape();
    void liga();
    void mostraFiltros(bool mostrar);
    // The mouse over the window: at the lists' top edge it brings the filters back; over the lists
    // it hides them once they were applied.
    void movimentoRato(QWidget* w, const QPoint& onde);
    void aplicaEscolhidas();
    void focaCampo(tulvar::payables::TCampoFiltro campo);
    tulvar::payables::TFiltroListaBoletos filtro() const;
    void atualizaRodapes();

    TAmbienteListaBoletos ambiente_;
    tulvar::payables::TFiltroListaBoletos ultimoFiltro_;
    bool mostrada_ = false;
    bool esconderFiltros_ = false; // the filters hide when the mouse moves over the lists
    QPointer<QObject> contextoFechar_;
    std::function<void()> aoFechar_;
};

extern TFrmCriaListaBoletos* FrmCriaListaBoletos;

// The screen's one instance, as the main window's child: made on first use, brought forward when
// open. `recarrega` runs when it closes, while `contexto` lives (see AoFechar).
TFrmCriaListaBoletos* AbreCriaListaBoletos(TFrmMenu& menu, QObject* contexto = nullptr,
                                           std::function<void()> recarrega = {});
