#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "sales/RegrasManutencaoVendas.h"

#include <QWidget>

#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}
namespace tulvar::sales {
class TModeloListaVendas;
}

// "Manutenção De Vendas": the back-office list of the sales the counter stored, by period and
// customer, with the actions their state allows.
class TFrmManutencaoVendas : public QWidget {
    Q_OBJECT
public:
    TFrmManutencaoVendas(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmManutencaoVendas() override;

    // Group "Ações".
    QPushButton* pesquisar = nullptr;
    QPushButton* Lancar = nullptr;
    QPushButton* Estornar = nullptr;
    QPushButton* Produtos = nullptr;
    QPushButton* Servicos = nullptr;
    QPushButton* Pagtos = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* observacao = nullptr;
    QPushButton* BtnConsultar = nullptr;
    QPushButton* cxButton1 = nullptr;
    // "Pesquisar : " Vendas / Produtos.
    QRadioButton* pesquisaVendas = nullptr;
    QRadioButton* pesquisaProdutos = nullptr;
    QComboBox* tipo_pesq = nullptr;
    QLineEdit* valor_pesquisa = nullptr;
    QDateEdit* Ini = nullptr;
    QDateEdit* Fim = nullptr;
    QTableView* GridVendas1 = nullptr;
    QLabel* StatusBar0 = nullptr;
    QLabel* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MostrarPreview1 = nullptr;
    QAction* GerarVendaFiscal1 = nullptr;
    QAction* InserirCdigoRastreio1 = nullptr;
    QAction* Gerarnoexcel1 = nullptr;

    tulvar::ui::ResultModel* Vendas1 = nullptr;

    // Members the payment step and the booking share with the list.
    bool CodigoNaoEncontrado = false;
    bool BloqCli = false;
    int numeroNfce = 0;
    bool Usar_vale_compra = false;
    tulvar::Decimal Credito_compra;
    bool continuarVenda = false;
    tulvar::Decimal Total_receber_cartao_desconto_maquina;
    bool bloquear_habilitabotoes = false;
    // A corrected row waits to be read again until its cell editor has let go.
    bool ReleituraPendente = false;
    qint64 ultimo_cfe = 0;

    void Rastrea_Venda(qint64 numero);
    void FimPropertiesEditValueChanged();
    void IniPropertiesEditValueChanged();
    void cxButton1Click();
    void pesquisarClick();
    void AtulizaTotalVenda();
    // The list read again as it stands, the focus kept on its row (after another subsystem's
    // operation changed the focused sale).
    void RecarregaLista();
    void HabilitaBotoes();
    void observacaoClick();
    void InserirCdigoRastreio1Click();
    void Gerarnoexcel1Click();

    // The focused sale's number, or nullopt when the list is empty.
    std::optional<qint64> VendaFocada() const;
    // The focused row, or -1.
    int LinhaFocada() const;
    tulvar::db::Connection& Conexao() { return conexao_; }
    int Estacao() const { return estacao_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void PesquisaPeriodo(bool recarregaCupom);
    void AbreLista(const tulvar::sales::TConsultaVendas& q);
    void ReleLinha();
    void PesquisaCodigo();
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    bool TeclaPressionada(QKeyEvent* k);
    void Opera(const std::function<void(TFrmManutencaoVendas&)>& op);
    QStringList CamposGrade() const;

    tulvar::db::Connection& conexao_;
    int estacao_ = 1;
    tulvar::sales::TModeloListaVendas* modelo_ = nullptr;
};

extern TFrmManutencaoVendas* FrmManutencaoVendas;

// The grid layout's file, "ConfgridManuVenda.ini" in the program's configuration folder.
QString ArquivoGradeManutencaoVendas();

// The sale lookup ("Pesquisa De Vendas"): the chosen sale's number, or nullopt.
std::optional<qint64> PesquisaVendaNumero(tulvar::db::Connection& conexao, QWidget* pai);
