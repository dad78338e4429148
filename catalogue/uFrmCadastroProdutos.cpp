/*
 * Sets up the product register window: it declares the search grid's columns, finds the folder of
 * the settings files, builds the pages, ties the price editors to the price rules and prepares the
 * window at each show. The constructor works in a fixed order, because the later steps look up
 * controls the earlier ones made. A typed price goes from its editor to Precos, and the values
 * that change come back through AoMudar to mostraPreco. FormShow reads the station's and the
 * store's settings first, since the layout below depends on them.
 */
#include "catalogue/uFrmCadastroProdutos.h"
#include "catalogue/PesquisasCadastroProduto.h"

#include "catalogue/LigacaoProduto.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "catalogue/PaginaConversaoProduto.h"
#include "catalogue/PaginaFornecedorProduto.h"
#include "catalogue/PaginaFotoProduto.h"
#include "catalogue/PaginaGradeProduto.h"
#include "catalogue/PaginaGraficoProduto.h"
#include "catalogue/PaginaKitProduto.h"
#include "catalogue/PaginaLoteProduto.h"
#include "catalogue/PaginaTabelaPrecoProduto.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/core/IniFile.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmErro.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;
using tulvar::precos::TEditoresPreco;

TFrmCadastroProdutos* FrmCadastroProdutos = nullptr;

TFrmCadastroProdutos* MostraFrmCadastroProdutos(QWidget* parent) {
    return MostraCadastro(FrmCadastroProdutos, parent);
}

namespace {

// Declares the search grid alone; campos is left as it was constructed, and the record page is put
// together by montaRegistro in the window's constructor.
DeclaracaoCadastro declaracaoProdutos() {
    DeclaracaoCadastro d;
    d.caption = QStringLiteral("Cadastro De Produtos");
    d.tabela = QStringLiteral("produtos");
    d.foco = QStringLiteral("codigo");
    // The order counts: FormShow hides grid column 2 by its number, and index 2 of this list,
    // counted from zero, is apresentacao. Check that number when an entry is inserted near the top
    // or moved.
    const char* const colunas[][2] = {{"codigo", "Código"},
                                      {"nome", "Nome"},
                                      {"apresentacao", "Apresentação"},
                                      {"un", "UN"},
                                      {"custo", "Custo"},
                                      {"ml", "ML"},
                                      {"preco_vista", "Preço à Vista"},
                                      {"localizacao", "Localização do Produto"},
                                      {"codigo_fabricante", "Cód. fabricante"},
                                      {"juros", "Juros"},
                                      {"preco_prazo", "Preço à Prazo"},
                                      {"estoque", "Estoque"},
                                      {"ponto_pedido", "Ponto de Pedido"},
                                      {"ultima_entrada", "Última Entrada"},
                                      {"ultima_saida", "Última Saída"},
                                      {"icms", "ICMS"},
                                      {"codigo_fornecedor", "Código Fornecedor"},
                                      {"nome_fornecedor", "Nome Fornecedor"},
                                      {"aliquota", "Aliquota"},
                                      {"grupo", "GRUPO"},
                                      {"situacao_tributaria", "CST ICMS"},
                                      {"ncm", "NCM"},
                                      {"classifica_origem", "Origem"},
                                      {"subgrupo", "Subgrupo"},
                                      {"codigo_perfil_fiscal", "Perfil Fiscal"},
                                      {"data_inicio_promocao", "Inicio Promoção"},
                                      {"data_fim_promocao", "Fim da Promoção"},
                                      {"preco_promocao", "Preço Promoção"},
                                      {"data_vencimento", "Data de Válidade"},
                                      {"referencia1", "Referencia 1"},
                                      {"referencia2", "Referencia 2"},
                                      {"referencia3", "Referencia 3"},
                                      {"referencia4", "Referencia 4"}};
    // The column names are plain ASCII, so Latin-1 will do, while the captions carry accents and
    // have to be read as UTF-8.
    for (const auto& c : colunas)
        d.gradeProjetada.append({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
    return d;
}

} // namespace

QString PastaConfiguracaoPrograma() {
    const QString over = qEnvironmentVariable("TULVAR_PASTA_CONFIGURACAO");
    if (!over.isEmpty())
        return over;
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!dirs.isEmpty()) {
        // Qt lists the user's own folder first and the system-wide ones after it, so the last
        // entry is the shared candidate, for example /etc/xdg/tulvar on a Linux desktop with the
        // default search path.
        const QString sistema = QDir(dirs.last()).filePath(QStringLiteral("tulvar"));
        // mkpath also succeeds when the folder is already there, so it says nothing about the
        // right to write; the second test is what sends a user without that right on to the
        // personal folder.
        if (QDir().mkpath(sistema) && QFileInfo(sistema).isWritable())
            return sistema;
    }
    // This path is neither created nor tested here, unlike the shared one above.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("tulvar"));
}

QString TFrmCadastroProdutos::ArquivoGrade() {
    return QDir(PastaConfiguracaoPrograma()).filePath(QStringLiteral("ConfgridProd.ini"));
}

QString TFrmCadastroProdutos::ArquivoCampoPesquisa() {
    return QDir(PastaConfiguracaoPrograma()).filePath(QStringLiteral("CampoPesquisaProduto.ini"));
}

TFrmCadastroProdutos::TFrmCadastroProdutos(QWidget* parent, db::Connection* conexao)
    : TFrmCadastro(declaracaoProdutos(), parent, conexao) {
    setObjectName(QStringLiteral("FrmCadastroProdutos"));
    // These functions look at FrmMenu when they are called, not when the window is built. Without
    // a main window there is no manager authorization, the user text is empty and the business
    // type is 1.
    AutorizacaoGerente = [] { return FrmMenu ? FrmMenu->VerficaUsuarioGerente() : false; };
    TextoPainelUsuario = [] { return FrmMenu ? FrmMenu->Painel(1)->text() : QString(); };
    PedeJustificativa = [this](const QString& atual) -> std::optional<QString> {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Justificativa"),
                                                QStringLiteral("Digite aqui"), QLineEdit::Normal, atual, &ok);
        // Keeps a cancelled box apart from a confirmed empty text: cancelling gives no value,
        // confirming with nothing typed gives an empty string.
        return ok ? std::optional<QString>(t) : std::nullopt;
    };
    TipoNegocio = [] {
        return FrmMenu ? int(FrmMenu->ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(1)) : 1;
    };
    ControlaLoteGrade_QTD = [this] { return ConfereTotaisLoteGrade(); };
    // Lifts any size limits so that FormShow can spread the window over the whole area;
    // QWIDGETSIZE_MAX is Qt's value for no maximum.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Pesquisas = new TPesquisasCadastroProduto(*this);
    // The record comes first: montaPaginas passes PaginaTabelaPreco and PaginaKit on to their page
    // objects, and ligaPrecos walks ligacoes_ and finds the price editors by name. FormCreate
    // comes last because it fills the record's lists.
    montaRegistro();
    montaPaginas();
    montaGrade();
    ligaPrecos();
    FormCreate();
}

TFrmCadastroProdutos::~TFrmCadastroProdutos() {
    tulvar::ui::markClosing(this);
    // The list holds plain pointers and does not delete what they point to, so the bindings are
    // released by hand.
    qDeleteAll(ligacoes_);
    // Clears the global only when it names this very window, so destroying a second instance
    // leaves the registered one reachable.
    if (FrmCadastroProdutos == this)
        FrmCadastroProdutos = nullptr;
}

// The record page's control first: a page of the product's own may hold one of the same name (the
// lot's `validade`), and the order in which the window's children are searched follows the pages
// last shown.
template <class T>
static T* controleRegistro(const QWidget* janela, const QWidget* registro, const QString& nome) {
    if (T* c = registro->findChild<T*>(nome))
        return c;
    // Falls back to the whole window for controls outside the record page; the result is null when
    // nothing of that type bears the name.
    return janela->findChild<T*>(nome);
}
QWidget* TFrmCadastroProdutos::campo(const QString& nome) const {
    return controleRegistro<QWidget>(this, PaginaCadastro, nome);
}
// The type takes part in the search: asking here for a name that belongs to a combo box gives
// null, not a wrongly cast pointer.
QLineEdit* TFrmCadastroProdutos::texto(const QString& nome) const {
    return controleRegistro<QLineEdit>(this, PaginaCadastro, nome);
}
QComboBox* TFrmCadastroProdutos::lista(const QString& nome) const {
    return controleRegistro<QComboBox>(this, PaginaCadastro, nome);
}
QCheckBox* TFrmCadastroProdutos::marca(const QString& nome) const {
    return controleRegistro<QCheckBox>(this, PaginaCadastro, nome);
}

// The pages beyond the search and the record: their content comes with the lots and grade, the
// suppliers' codes, the charts and the unit conversions; here they are in place with their rules.
void TFrmCadastroProdutos::montaPaginas() {
    // The page pointer is taken by reference, so the member itself is set. The layout installs
    // itself on the page through its parent argument, and the supplier and conversion pages later
    // fetch it from there as a QVBoxLayout.
    const auto pagina = [this](QWidget*& p, const char* nome, const QString& titulo) {
        p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        new QVBoxLayout(p);
        Paginas->addTab(p, titulo);
    };
    pagina(PaginaLote, "PaginaLote", QStringLiteral("Lote"));
    pagina(PaginaGrade, "PaginaGrade", QStringLiteral("Grade"));
    pagina(cxTabSheet4, "cxTabSheet4", QStringLiteral("Fornecedor"));
    pagina(cxTabSheet1, "cxTabSheet1", QStringLiteral("Grafico"));
    pagina(cxTabSheet7, "cxTabSheet7", QStringLiteral("Conversão de UN"));
    // Connected after the addTab calls, so that none of them can run PaginasChange while the page
    // objects created below are still null.
    tulvar::ui::connectGuarded(Paginas, &QTabWidget::currentChanged, this, [this] { PaginasChange(); });
    Lote = new TPaginaLoteProduto(PaginaLote, *this);
    Grade = new TPaginaGradeProduto(PaginaGrade, *this);
    Fornecedor = new TPaginaFornecedorProduto(cxTabSheet4, *this);
    Conversao = new TPaginaConversaoProduto(cxTabSheet7, *this);
    TabelaPreco = new TPaginaTabelaPrecoProduto(PaginaTabelaPreco, *this);
    Kit = new TPaginaKitProduto(PaginaKit, *this);
    Foto = new TPaginaFotoProduto(*this);
    Grafico = new TPaginaGraficoProduto(cxTabSheet1, *this);

    cxButton1 = new QPushButton(QStringLiteral("Cadastro"));
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Ir Para Tela de Cadastro"));
    // Clicking the button leaves the keyboard focus where it was on the search page.
    cxButton1->setFocusPolicy(Qt::NoFocus);
    tulvar::ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmCadastroProdutos::cxButton1Click);
    if (auto* topo = PaginaPesquisa->findChild<QGridLayout*>())
        topo->addWidget(cxButton1, 1, 2);
    atualizaAbas();
}

// Ties the price editors to TEditoresPreco in both directions: typing goes in through Digita, and
// changed values come out through AoMudar. camposPreco_ is the one table joining column names to
// fields, so a new price column has to be added there.
void TFrmCadastroProdutos::ligaPrecos() {
    using C = TEditoresPreco::Campo;
    camposPreco_ = {{QStringLiteral("custo"), C::Custo},
                    {QStringLiteral("ml"), C::Ml},
                    {QStringLiteral("preco_sugerido"), C::PrecoSugerido},
                    {QStringLiteral("preco_vista"), C::PrecoVista},
                    {QStringLiteral("juros"), C::Juros},
                    {QStringLiteral("preco_prazo"), C::PrecoPrazo},
                    {QStringLiteral("preco_gelado"), C::PrecoGelado},
                    {QStringLiteral("preco_promocao"), C::PrecoPromocao}};
    Precos.AoMudar = [this](C c) { mostraPreco(c); };
    for (Ligacao* l : ligacoes_)
        if (camposPreco_.contains(l->coluna))
            l->variavel = false;
    for (auto it = camposPreco_.cbegin(); it != camposPreco_.cend(); ++it) {
        // Each key of the table must name a line edit of the record, because the result is
        // connected without a null test.
        QLineEdit* e = texto(it.key());
        const C c = it.value();
        // textEdited is emitted for typing but not for setText, so the values mostraPreco writes
        // into the other editors do not start another round of calculation.
        tulvar::ui::connectGuarded(e, &QLineEdit::textEdited, this, [this, c](const QString& t) {
            // Marks the field being typed for as long as Digita runs. If typing custo changes
            // preco_vista, that editor is rewritten, but custo keeps its own text; reformatting it
            // would disturb a half-typed "12,".
            digitando_ = c;
            Precos.Digita(c, parseScreenDecimal(t));
            digitando_.reset();
        });
    }
}

void TFrmCadastroProdutos::mostraPreco(TEditoresPreco::Campo c) {
    // An empty digitando_ compares unequal to any field, so outside typing only carregando_ can
    // hold the update back.
    if (carregando_ || digitando_ == c)
        return; // the typed text stays as typed
    // A reverse lookup by value; it is unambiguous because each field appears once in the map.
    const QString nome = camposPreco_.key(c);
    for (const Ligacao* l : ligacoes_)
        if (l->coluna == nome) {
            const auto& v = Precos.Valor(c);
            // The cast relies on the widget bound to a price column being a line edit. A field
            // without a value empties the editor instead of showing a zero.
            static_cast<QLineEdit*>(l->w)->setText(v ? l->formata(*v) : QString());
        }
}

void TFrmCadastroProdutos::FormCreate() {
    move(0, 0);
    abreListas();
}

// Runs from FormCreate and again at each FormShow, so groups, brands and units stored in the
// meantime turn up in the lists. Most lists take nome and codigo; units pass un for both columns.
void TFrmCadastroProdutos::abreListas() {
    const QString nome = QStringLiteral("nome"), codigo = QStringLiteral("codigo"), un = QStringLiteral("un");
    PreencheLista(lista(QStringLiteral("grupo")), ListaGrupos(conexao()), nome, codigo);
    PreencheLista(lista(QStringLiteral("subgrupo")), ListaSubgrupos(conexao()), nome, codigo);
    // Object names are compared with regard to case, so "UN" and "CODIGO_MARCA" have to be spelled
    // exactly as the record's controls are named.
    PreencheLista(lista(QStringLiteral("UN")), ListaUnidades(conexao()), un, un);
    PreencheLista(lista(QStringLiteral("CODIGO_MARCA")), ListaMarcas(conexao()), nome, codigo);
    PreencheLista(lista(QStringLiteral("codigo_departamento")), ListaDepartamentos(conexao()), nome, codigo);
    PreencheLista(lista(QStringLiteral("codigo_vasilhame")), ListaVasilhames(conexao()), nome, codigo);
    PreencheLista(lista(QStringLiteral("genero")), ListaGeneros(conexao()), nome, codigo);
}

void TFrmCadastroProdutos::FormShow() {
    // Both settings queries run before the base FormShow: Parametros feeds CalcularML, and
    // ConfiguracoesSistema must be open before TipoNegocio reads its tipo field. Without a main
    // window Parametros keeps the values it had.
    if (FrmMenu) {
        FrmMenu->ParametrosProdutos.setSQL(
            QStringLiteral("SELECT *FROM PARAMETROS_PRODUTOS WHERE ESTACAO =:wE"),
            {{QStringLiteral("wE"), NumeroEstacao(FrmMenu->nParametrosEstacao)}});
        FrmMenu->ParametrosProdutos.open(conexao());
        Parametros = TParametrosProdutos::De(FrmMenu->ParametrosProdutos);
        FrmMenu->ConfiguracoesSistema.setSQL(QStringLiteral("SELECT * FROM CONFIGMODULOS WHERE LOJA = :wL"),
                                             {{QStringLiteral("wL"), FrmMenu->RetornaEmpresaSelecionada()}});
        FrmMenu->ConfiguracoesSistema.open(conexao());
    }
    // The whole screen: the client area's when it is a child of the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    else if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    TFrmCadastro::FormShow();
    Precos.CalcularML = Parametros.calcular_ml;
    // Type 4 brings out two things together, grid column 2 and the ProdutoFarmaceutico group; for
    // other types both are hidden.
    const bool farmacia = TipoNegocio() == 4;
    Grid->setColumnHidden(2, !farmacia);
    aplicaCasasDecimais();
    // The search items are the columns' display names, the remembered one chosen again.
    const QStringList colunas = colunasTabela();
    {
        // Without the blocker, clearing and refilling the list would emit index changes as if the
        // user had chosen another search item.
        QSignalBlocker b(CampoPesquisa);
        CampoPesquisa->clear();
        for (const QString& c : colunas)
            CampoPesquisa->addItem(NomeExibicaoCampo(c));
        IniFile ini(ArquivoCampoPesquisa());
        // Item 1 is the fallback for a file that cannot be loaded, a text that is not a number and
        // an index out of range. With 33 columns a stored 40 gives 1, while a stored 0 is
        // accepted.
        int indice = 1;
        try {
            ini.load();
            bool ok = false;
            const int lido = ini.value(QStringLiteral("CamposSelecionado"), QStringLiteral("campoPesquisa"))
                                 .trimmed()
                                 .toInt(&ok);
            if (ok && lido >= 0 && lido < CampoPesquisa->count())
                indice = lido;
        } catch (const IniError&) {
        }
        // Covers very short lists: with a single item the fallback 1 becomes 0, and with none the
        // index is -1, meaning no choice.
        CampoPesquisa->setCurrentIndex(qMin(indice, CampoPesquisa->count() - 1));
    }
    ProdutoFarmaceutico->setVisible(farmacia);
    desabilitacomponentes();
    corrigeExcluir();
    abreListas();
    restauraGrade();
    // Each show starts on the same inner page; atualizaAbas follows once the lists and the grid
    // are in place, since the enabled pages depend on the row shown.
    cxPageControl2->setCurrentWidget(cxTabSheet5);
    atualizaAbas();
}
