#pragma once

#include "platform/core/Decimal.h"
#include "platform/serial/Scale.h"
#include "pos/ConfiguracaoVenda.h"
#include "pos/InicioVenda.h"
#include "pos/TabelasVenda.h"
#include "pos/TotaisVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStatusBar;
class QTabWidget;
class QTimer;
class TFrmInclusaoVendas2;
class TFrmMenu;

namespace tulvar::pos {
class TAcoesCabecalhoVenda;
class TAjustesVendaTela;
class TBarraAcoesVenda;
class TGradeLoteVendaTela;
class TItensVenda;
class TClienteVendaTela;
class TLinhasVenda;
class TPainelCabecalhoVenda;
class TPassoPagamentoVenda;
class TPuxadasVendaTela;
class TPaginaGradeTamanhoVenda;
class TPaginaLoteVenda;
class TPaginaProdutosVenda;
class TPaginaServicosVenda;
class TServicosVendaTela;
class TStatusClienteVenda;
class TTeclasVenda;
} // namespace tulvar::pos

// "Inclusão de Vendas": every sale of the store is entered here. The sale lives in the station's
// work tables from the first keystroke; the window is a view over them, set up for the station
// and the business type. Creating it opens the tables (creating what is missing) and holds the
// station; a second program on the same station is refused.
class TFrmInclusaoVendas : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInclusaoVendas(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmInclusaoVendas() override;

    // Written by other screens before the screen is shown.
    int NumeroMesa = 0;
    int OS_ATIVA = 0;
    int NUMERO_OS = 0;
    // The consignment chosen in the pull's lookup.
    int NUMERO_CO = 0;

    // State of the sale.
    bool VENDA_RECUPERADA = false;
    bool AtivarAviso = true;
    bool InformouTotal = false;
    bool PRODUTO_BALANCA = false;
    bool PossuiBalancaoCheckOut = false;
    // Set when the stock check cleared the item or its quantity: the item entry returns there.
    bool Focus_vi = false;
    bool Focus_Qtd = false;
    QString ModoArredondar;
    QString BloqCli;
    tulvar::Decimal Credito_compra;
    bool Usar_vale_compra = false;
    // The last code typed into the customer or salesperson field was not found or was refused.
    bool erroPesquisa = false;
    int numeroorcamento = 0;
    // The payment dialog's answers: back to the sale instead of booking, and the card operator's
    // net amount. `Pag` holds the dialog while it is shown.
    bool continuarVenda = false;
    tulvar::Decimal Total_receber_cartao_desconto_maquina;
    TFrmInclusaoVendas2* Pag = nullptr;
    // The payment dialog's switch between its cash and credit pages reprices the sale through it.
    std::function<void()> tipoClick;

    // The work tables of this station.
    const tulvar::pos::TTabelasVenda& Tabelas() const { return tabelas_; }
    QString TabelaTmpVendas1, TabelaTmpVendas2, TabelaTmpVendas3, TabelaTmpVendas4, TabelaTmpVendas5,
        TabelaTmpVendas6, TabelaTmpGrade, TabelaTmpLote, TabelaTmpBoleto;

    // The station's settings rows.
    TParametros ParametrosVenda{QStringLiteral("ParametrosVenda")};
    TParametros parametros_spc{QStringLiteral("parametros_spc")};
    TParametros Parametros_Caixa{QStringLiteral("Parametros_Caixa")};
    TParametros ParametrosBalanca{QStringLiteral("ParametrosBalanca")};
    TParametros ParametrosGeraisMovimento{QStringLiteral("ParametrosGeraisMovimento")};
    TParametros ParametrosProdutos{QStringLiteral("ParametrosProdutos")};

    // The window's parts.
    tulvar::pos::TPainelCabecalhoVenda* Cabecalho = nullptr;
    tulvar::pos::TBarraAcoesVenda* Barra = nullptr;
    QTabWidget* pgProdutoseServicos = nullptr;
    tulvar::pos::TPaginaProdutosVenda* Produtos = nullptr;
    tulvar::pos::TPaginaServicosVenda* Servicos = nullptr;
    tulvar::pos::TPaginaLoteVenda* Lote = nullptr;
    tulvar::pos::TPaginaGradeTamanhoVenda* GradeTamanho = nullptr;
    QStatusBar* StatusBar = nullptr;
    // The product grid's item entry and line edits.
    tulvar::pos::TItensVenda* Itens = nullptr;
    // The salesperson and customer of the header; the line actions Incluir and Excluir.
    tulvar::pos::TClienteVendaTela* Cliente = nullptr;
    tulvar::pos::TLinhasVenda* Linhas = nullptr;
    // The debt lamp, the anonymous buyer's document, the credit limit and the bureau query.
    tulvar::pos::TStatusClienteVenda* StatusCliente = nullptr;
    // "[Alt + P] - Pagto": the checks, the payment dialog and the booking.
    tulvar::pos::TPassoPagamentoVenda* Pagamento = nullptr;
    // The sale type switch and the discount, margin and fiscal-profile corrections of a line.
    tulvar::pos::TAjustesVendaTela* Ajustes = nullptr;
    // The size/colour and batch pages of the current line.
    tulvar::pos::TGradeLoteVendaTela* GradeLote = nullptr;
    // The services grid, the document button and the abandon button.
    tulvar::pos::TServicosVendaTela* ServicosTela = nullptr;
    tulvar::pos::TAcoesCabecalhoVenda* AcoesCabecalho = nullptr;
    // The pulls of consignments, quotes, service and optical orders, and table or room accounts.
    tulvar::pos::TPuxadasVendaTela* Puxadas = nullptr;
    // The account of the table or room `numero` into the sale; an error closes the screen.
    void EfetuarVendaMesa(int numero);
    void EfetuarVendaApto(int numero);
    // The optical order's products into the sale.
    void CarregaProdutosOSOtica(qint64 documentoosotica);
    // Aligns every split line's quantity with its sizes/colours or batches; with validation, true
    // (and the message naming it) for a product whose two splits disagree: the payment waits.
    bool VERIFICA_LOTE_GRADE(bool usar_validacao);
    // Writes one column of the header row (nothing while the screen shows the row).
    void GravaCabecalho(const QString& coluna, const QVariant& valor);

    // Starts a new sale or offers the unfinished one again, then totals it.
    void IniciarVenda();
    // Recomputes the header totals from the tables and shows them.
    tulvar::pos::TTotaisVenda TotalizaVenda();
    // Shows totals a rule has just worked out.
    void MostraTotais(const tulvar::pos::TTotaisVenda& t);
    void RecuperarVenda();
    void LimparTabelasTemporarias();
    // The customer's debt face, when the station shows it.
    void ChecaStatusCliente();
    // The checkout scale, set up from `BalancaCheckout.ini` at the creation.
    void CarregaBalanca();
    tulvar::serial::Scale ACBrBAL1;
    // The quantity cell's button (key W): the scale's weight becomes the item's quantity.
    void GridTmpVendas2_qtdPropertiesButtonClick();
    // The quantity of the current item changed: its stock is checked and the sale totalled.
    void QtdAlterada();
    // The stock and reorder check of the current item line.
    void verificaEstoqueEPontoPedido();
    // Every truncating total of the screen, to two decimals.
    static tulvar::Decimal Trunca(int QtdCasas, const tulvar::Decimal& Valor);
    // The last fiscal profile looked up.
    TParametros BuscaPerfilFiscal{QStringLiteral("BuscaPerfilFiscal")};
    void BuscaDadosPerfilFiscal(qint64 codigoPerfil);
    // The mechanic's code of the header.
    void codigo_mecanicoEnter();
    void codigo_mecanicoExit();
    void codigo_mecanicoPropertiesEditValueChanged();
    void codigo_mecanicoPropertiesButtonClick();
    // `Tempo` (10 ms) opens the next item line once; `Time_Mostra_Image` (3500 ms) hides the
    // product picture.
    QTimer* Tempo = nullptr;
    QTimer* Time_Mostra_Image = nullptr;
    QLabel* ImagemProduto = nullptr;
    void TempoTimer();
    void Time_Mostra_ImageTimer();
    // Shows the product's picture over the grid until the timer hides it; false when it has none.
    bool MostraImagemProduto(qint64 codigo);
    // Shows the header row as the table holds it.
    void MostraCabecalho();

    // Yes/No, captioned "Pergunta": false only when No was chosen. Yes the default, or No.
    bool perguntaSim(const QString& texto);
    bool perguntaNao(const QString& texto);

    // Enter's move to the next control.
    void ProximoControle() { focusNextChild(); }

    int TipoNegocio() const;
    tulvar::pos::TModoFiscal ModoFiscal() const;
    TFrmMenu& Menu() const { return menu_; }
    tulvar::db::Connection& Conexao() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
    void FormShow();
    void InitializeEditors();
    void AplicaParametrosDaVenda();
    void AplicaLayoutRamo();
    void AplicaCasasDecimais();
    void FocoInicial();
    void LigaCabecalho();
    void LigaApoio();
    int LinhaAtual() const;

    TFrmMenu& menu_;
    tulvar::pos::TTabelasVenda tabelas_;
    std::unique_ptr<tulvar::pos::TTravaEstacao> trava_;
    tulvar::pos::TTeclasVenda* teclas_ = nullptr;
    bool mostrado_ = false;
    bool carregando_ = false;
};

extern TFrmInclusaoVendas* FrmInclusaoVendas;
