#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/CabecalhoOrcamento.h"
#include "quotes/TabelasOrcamento.h"
#include "shell/ParametrosEstacao.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TEditorValor;

namespace tulvar::quotes {
class TClienteOrcamentoTela;
class TLinhasOrcamentoTela;
class TPaginaLinhasOrcamento;
} // namespace tulvar::quotes

// "Inclusão de Orçamento": a quote is typed here for a customer and a salesperson, into the
// station's work tables, and booked when it is finalised. Creating the screen creates the work
// tables that are missing (a failure keeps it from opening); every new quote empties them and
// closing the screen drops them, so an unfinished quote is never offered again.
class TFrmInclusaoOrcamentos : public QWidget {
    Q_OBJECT
public:
    TFrmInclusaoOrcamentos(tulvar::db::Connection& c, const QString& estacao, const QString& usuario,
                           QWidget* parent = nullptr);
    ~TFrmInclusaoOrcamentos() override;

    // The finalisation ("[Alt + F] - Finalizar", Alt+F, Esc on a quote with data), installed by
    // the booking; without it the button stays disabled and nothing is finalised.
    static std::function<void(TFrmInclusaoOrcamentos&)>& Finalizacao();
    // The main window's customer record sheet ("?").
    std::function<void(qint64 codigo)> ConsultaCadastroCliente;

    // Header.
    QLineEdit* codigo_cliente = nullptr;
    QPushButton* codigo_clienteBotao = nullptr;
    QPushButton* codigo_clienteConsulta = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QLineEdit* emissao = nullptr;
    QLineEdit* codigo_vendedor = nullptr;
    QPushButton* codigo_vendedorBotao = nullptr;
    QLineEdit* nome_vendedor = nullptr;
    QLabel* ImagemStatus = nullptr;
    std::array<QLabel*, 4> cara{};
    QPushButton* Observacao = nullptr;
    QPushButton* cxButton1 = nullptr; // "Abandonar a Inclusão"
    // "Ações".
    QGroupBox* Acoes = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Pagtos = nullptr;
    // Totals and the general discount.
    QLineEdit* total_vista = nullptr;
    QLineEdit* total_prazo = nullptr;
    QLabel* lblDesconto = nullptr;
    TEditorValor* desconto = nullptr;
    TEditorValor* Desconto_Porc = nullptr;
    QTabWidget* pgOrcamento = nullptr;
    tulvar::quotes::TPaginaLinhasOrcamento* Produtos = nullptr;
    tulvar::quotes::TPaginaLinhasOrcamento* Servicos = nullptr;
    QStatusBar* StatusBar = nullptr;

    // The work header being typed (saved into its table by the finalisation).
    tulvar::quotes::TCabecalhoOrcamento TmpOrcamentos1;
    QString TabelaTmpOrcamentos1, TabelaTmpOrcamentos2, TabelaTmpOrcamentos3;
    const tulvar::quotes::TTabelasOrcamento& Tabelas() const { return tabelas_; }
    TParametros ParametrosOrcamento{QStringLiteral("ParametrosOrcamento")};
    TParametros ParametrosGeraisMovimento{QStringLiteral("ParametrosGeraisMovimento")};
    QString ModoArredondar;
    bool BloqCli = false;
    bool CodigoNaoEncontrado = false;
    tulvar::Decimal total_margem_lucro;

    tulvar::db::Connection& Conexao() const { return c_; }
    const QString& Usuario() const { return usuario_; }
    tulvar::quotes::TClienteOrcamentoTela* Cliente = nullptr;
    // The line grids at work (their manager's consent and price-list picker among them).
    tulvar::quotes::TLinhasOrcamentoTela* Linhas = nullptr;

    // A new empty quote: the settings read again, the work tables emptied, a new header.
    void IniciarOrcamento();
    // The debt face of the header's customer, when the station shows it.
    void ChecaStatusCliente();
    // Shows the header's totals in their boxes (a discount field being typed keeps its text).
    void MostraTotais();
    // `TotalizaOrcamentoGeral` on the work tables, then the totals shown; the product grid is
    // read again after a spread.
    void TotalizaOrcamentoGeral(int modo);
    // The header's fields as the work header holds them.
    void MostraCabecalho();

    void incluirClick();
    void excluirClick();
    void PagtosClick();
    void ObservacaoClick();
    void cxButton1Click();
    void AlternaDesconto();
    // The money discount typed; the percentage field left.
    void descontoPropertiesEditValueChanged(const tulvar::Decimal& valor);
    void Desconto_PorcExit();
    // Enter's move to the next control.
    void ProximoControle() { focusNextChild(); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaCabecalho();
    void MontaAcoes();
    void Tecla(QKeyEvent* k, QWidget* alvo, bool& tratada);
    void Esc();
    tulvar::quotes::TPaginaLinhasOrcamento* PaginaAtual() const;

    tulvar::db::Connection& c_;
    tulvar::quotes::TTabelasOrcamento tabelas_;
    QString usuario_;
    // `altera_desconto`: the discount field's value when it took the focus.
    tulvar::Decimal altera_desconto;
    bool mostrado_ = false;
    bool fechado_ = false;
};

extern TFrmInclusaoOrcamentos* FrmInclusaoOrcamentos;
