#pragma once

#include "catalogue/PrecosProduto.h"
#include "catalogue/ProdutoCadastro.h"
#include "catalogue/uFrmCadastro.h"

#include <QColor>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QStatusBar;
class QTabWidget;
class TPesquisaDados;
class TPaginaConversaoProduto;
class TPaginaFornecedorProduto;
class TPaginaFotoProduto;
class TPaginaGradeProduto;
class TPaginaGraficoProduto;
class TPaginaKitProduto;
class TPaginaLoteProduto;
class TPaginaTabelaPrecoProduto;
class TPesquisasCadastroProduto;

// The folder of the settings files every user of the station shares: the system-wide
// configuration folder's "tulvar" when it can be written, else the user's; $TULVAR_PASTA_CONFIGURACAO wins.
QString PastaConfiguracaoPrograma();
// The colour of a search grid row by its stock: red below zero, yellow at zero, none otherwise.
std::optional<QColor> CorLinhaEstoque(const std::optional<tulvar::Decimal>& estoque);

// The product register: the register template over `produtos` with its own record (five inner
// pages), the price editors' chains, the save's checks and logs, and the pages other parts of the
// catalogue fill (lots, grade, suppliers, charts, unit conversions, price table, kit).
class TFrmCadastroProdutos : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmCadastroProdutos() override;

    // Pages of `Paginas` beyond the template's two, and the inner pages of the record.
    QWidget *PaginaLote = nullptr, *PaginaGrade = nullptr;
    QWidget *cxTabSheet4 = nullptr, *cxTabSheet1 = nullptr, *cxTabSheet7 = nullptr; // Fornecedor, Grafico, UN
    QTabWidget* cxPageControl2 = nullptr;
    // Geral, Complementos, Fiscal, "Tabela de Preços", "Produtos Kit".
    QWidget *cxTabSheet5 = nullptr, *PaginaComplemento = nullptr, *cxTabSheet6 = nullptr;
    QWidget *PaginaTabelaPreco = nullptr, *PaginaKit = nullptr;
    QCheckBox* cod_automatico = nullptr;
    QPushButton *Pesquisar = nullptr, *cxButton1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QGroupBox* ProdutoFarmaceutico = nullptr;

    // The pages and parts, each owning its widgets and rule calls; the window hands them their product.
    TPaginaLoteProduto* Lote = nullptr;
    TPaginaGradeProduto* Grade = nullptr;
    TPaginaFornecedorProduto* Fornecedor = nullptr;
    TPaginaConversaoProduto* Conversao = nullptr;
    TPaginaTabelaPrecoProduto* TabelaPreco = nullptr;
    TPaginaKitProduto* Kit = nullptr;
    TPaginaGraficoProduto* Grafico = nullptr;
    TPaginaFotoProduto* Foto = nullptr;             // the picture on the record page
    TPesquisasCadastroProduto* Pesquisas = nullptr; // the record page's lookups

    // Window state.
    QString CodProd, Justificativa;
    tulvar::Decimal Estoque_ant, altera_valor, altera_valor2, altera_valor3;
    bool Controle_Alterado_Incluido_Delete = false;
    TParametrosProdutos Parametros;
    tulvar::precos::TEditoresPreco Precos;

    // Seams: the manager authorization (the main window's), the text of the main window's user
    // panel, the justification input box, the business type.
    std::function<bool()> AutorizacaoGerente;
    std::function<QString()> TextoPainelUsuario;
    std::function<std::optional<QString>(const QString&)> PedeJustificativa;
    std::function<int()> TipoNegocio;
    // The grade and lot totals check (ConfereTotaisLoteGrade): its own warning, false when the
    // totals do not match. Empty: nothing to check.
    std::function<bool()> ControlaLoteGrade_QTD;

    // A record control by its name (the column, or the component name the window gives it).
    QWidget* campo(const QString& nome) const;
    QLineEdit* texto(const QString& nome) const;
    QComboBox* lista(const QString& nome) const;
    QCheckBox* marca(const QString& nome) const;

    // Sets the product's stock to the grade's and lots' total through the register's own Alterar
    // and Salvar; false when it refused (the totals differ, or the stock could not be altered).
    bool ConfereTotaisLoteGrade();
    // The ini files of the register.
    static QString ArquivoGrade();
    static QString ArquivoCampoPesquisa();

    // What the pages read of the register: the current product's row and code (empty while there
    // is none), the record page shown, a lookup over the register's connection with its error
    // boxes, the supplier lookup (a confirmed row's code and name).
    Valores ProdutoAtual() const { return registroAtual(); }
    std::optional<qint64> CodigoProdutoAtual() const;
    void MostraPaginaCadastro();
    bool ExecutaPesquisa(TPesquisaDados& p) { return executaLookup(p); }
    bool PesquisaFornecedor(QString& codigo, QString& nome);
    tulvar::db::Connection& Conexao() const { return conexao(); }
    // The record's inner pages enabled as the row shown asks.
    void AtualizaAbas() { atualizaAbas(); }
    // The current product read again from the database, the search result kept around it.
    void ReleProdutoAtual();
    // The kit's new cost, prices, interest and margin after a component row was saved.
    void MostraPrecoKitNoCadastro(qint64 kit);

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void salvarClick() override;
    void abandonarClick() override;
    void ChavePesquisaPropertiesButtonClick() override;
    void PesquisarClick();
    void cxButton1Click();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FormCreate();
    void habilitacomponentes();
    void desabilitacomponentes();
    void tabelaManipulaAfterScroll();
    void estoqueExit();
    void PaginasChange();
    void cxPageControl2Change();
    void FormClose();
    void ChavePesquisaExit(); // the search page
    void CampoPesquisaPropertiesEditValueChanged();
    bool FormKeyPress(QKeyEvent* event);

private:
    struct Ligacao;
    void montaRegistro(); // uFrmCadastroProdutosRegistro.cpp
    void montaPaginas();
    void montaGrade();
    void ligaPrecos();
    void abreListas();
    void aplicaCasasDecimais();
    void corrigeExcluir();
    void travaOutros();
    void atualizaAbas();
    TValoresProduto valoresParaGravar() const;
    void mostraFalha(const TFalhaGravacao& f);
    void mostraPreco(tulvar::precos::TEditoresPreco::Campo c);
    bool executaLookup(TPesquisaDados& p);
    void restauraGrade();
    void guardaGrade();
    QStringList CamposGrade() const;
    QString colunaPesquisa() const;
    bool teclaPaginasLoteGrade(QKeyEvent* event); // F2, F3, F4, F7, F8 of the two pages
    void releKitNaPesquisa(qint64 kit);
    // The search grid's cursor on the product (the result has no order of its own, so it may stand
    // in another row); the product alone when the result no longer holds it.
    void posicionaNaPesquisa(qint64 codigo);

    QList<Ligacao*> ligacoes_;
    QMap<QString, tulvar::precos::TEditoresPreco::Campo> camposPreco_;
    std::optional<tulvar::precos::TEditoresPreco::Campo> digitando_;
    bool carregando_ = false, listasAbertas_ = false;
    QString ultimaPesquisa_;               // item and key of the search the grid shows
    bool kitRegravadoNaAlteracao_ = false; // stored while the kit was altered: the grid reads it again
};

extern TFrmCadastroProdutos* FrmCadastroProdutos;
// The menu's opener: creates the window on first use and brings it forward.
TFrmCadastroProdutos* MostraFrmCadastroProdutos(QWidget* parent);
