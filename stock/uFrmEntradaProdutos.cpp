/*
 * Runs the list of goods entries: a grid edited in place, with buttons and keys for posting,
 * reversing, payments, import, printing and labels. An edit goes from the cell through grava to
 * the database, and the list is then read again, so the grid shows what was stored. Carrega is the
 * centre of this: it fetches the rows, rebuilds the delete buttons, places the cursor and
 * refreshes which buttons may be pressed. The larger operations are functions installed from
 * outside, tested for presence before being called.
 */
#include "stock/uFrmEntradaProdutos.h"

#include "catalogue/uFrmImpEtiquetasProdutosNomePreco.h"
#include "catalogue/uFrmRelatorioEmissaoEtiquetaProduto.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "stock/DelegadoEntradas.h"
#include "stock/EntradaProdutos.h"
#include "stock/ServicosEntrada.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace tulvar;

// The open window, if any; the destructor clears it, but only when it still points to the window
// being destroyed.
TFrmEntradaProdutos* FrmEntradaProdutos = nullptr;

namespace {

// The literals hold accented text in UTF-8, so they are decoded as such before reaching a caption
// or a field name.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kStatus = S("Tecle [F3] Para Excluir, [F6] Para Pesquisar.");
const QString kTecleF6 = S("Tecle [F6] Para Pesquisar");

// The order here is the order of the grid's columns. Other code counts on column 0 being the
// delete button and column 1 the entry number; the rest are found by field name through coluna, as
// captions such as "Código" occur twice.
const QList<ui::ResultModel::Column>& Colunas() {
    static const QList<ui::ResultModel::Column> c{// the delete button of the row, drawn over an empty cell
                                                  {S("acoes"), S("Ações")},
                                                  {S("numero"), S("Nº Lanc.")},
                                                  {S("emissao"), S("Emissão")},
                                                  {S("documento"), S("Documento")},
                                                  {S("possui_nota"), S("Nota ?")},
                                                  {S("tipo"), S("Tipo A")},
                                                  {S("codigo_fornecedor"), S("Código")},
                                                  {S("nome_fornecedor"), S("Fornecedor")},
                                                  {S("sub_total"), S("Sub-Total")},
                                                  {S("desconto"), S("Desconto")},
                                                  {S("frete"), S("Frete")},
                                                  {S("outras_despesas"), S("Outras Despesas")},
                                                  {S("total"), S("Total")},
                                                  {S("valor_ipi"), S("Valor IPI")},
                                                  {S("valor_transportadora"), S("Valor Transportadora")},
                                                  {S("codigo_despesa"), S("Código")},
                                                  {S("nome_despesa"), S("Despesa")},
                                                  {S("lancado"), S("Lançado")},
                                                  {S("nome_usuario"), S("Usúario")}};
    return c;
}

// Fields shown as amounts with two decimals. This set is wider than ValorCabecalho, which names
// the amounts whose edit makes grava work out the totals again: a change to valor_ipi, for one, is
// formatted here but starts no recalculation.
bool Valor(const QString& c) {
    return c == u"sub_total" || c == u"desconto" || c == u"frete" || c == u"outras_despesas" ||
           c == u"total" || c == u"valor_ipi" || c == u"valor_transportadora";
}
bool ValorCabecalho(const QString& c) {
    return c == u"desconto" || c == u"frete" || c == u"outras_despesas" || c == u"valor_transportadora";
}

QPushButton* Botao(QWidget* pai, QGridLayout* g, const char* nome, const char* texto, int linha, int coluna) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    g->addWidget(b, linha, coluna);
    return b;
}

// The label screens are MDI children of the main window when there is one.
template <class T> T* AbreEtiquetas(T*& global, db::Connection& c, T* (*abre)(QWidget*, db::Connection*)) {
    // With a main window the screen goes through MostraTela and its global pointer; without one,
    // the opener passed by the caller is used. Callers check the result for null before adding
    // items.
    if (FrmMenu)
        return MostraTela<T>(*FrmMenu, global, [&c](TFrmMenu&) { return new T(nullptr, &c); });
    return abre(nullptr, &c);
}

} // namespace

// The two codes of the header that name a register row: the supplier and the expense type.
struct TCadastroEntrada {
    // Header columns that receive the code and its name. The name is stored in the entry beside
    // the code, so both must be written together or the row would show a name belonging to another
    // code.
    const char* codigo;
    const char* nome;
    const char* tabela;
    const char* colunas; // the lookup's columns, with their captions
    QStringList legendas;
    const char* titulo;
    // Gives the name for a code, or empty when the register has no such code; codigoCadastro
    // decides on that answer whether to keep the typing.
    std::optional<QString> (*procura)(db::Connection&, qint64);
};
namespace {
// Returns the same static object on each call. codigoCadastro compares addresses to tell the
// supplier from the expense type, so returning a copy would break that test.
const TCadastroEntrada& Fornecedor() {
    static const TCadastroEntrada c{"codigo_fornecedor",
                                    "nome_fornecedor",
                                    "fornecedores",
                                    "codigo, nome",
                                    {S("Código"), S("Fornecedor")},
                                    "Pesquisa De Fornecedores",
                                    &estoque::NomeFornecedor};
    return c;
}
const TCadastroEntrada& Despesa() {
    static const TCadastroEntrada c{"codigo_despesa",     "nome_despesa",           "despesas",
                                    "nome, codigo",       {S("Nome"), S("Código")}, "Pesquisa De Despesas",
                                    &estoque::NomeDespesa};
    return c;
}
} // namespace

// One shared set of operations for the program, built on first use so that it can be filled before
// a window exists. An entry left unset makes its button do nothing.
TOperacoesEntrada& OperacoesEntrada() {
    static TOperacoesEntrada o;
    return o;
}

TDialogosItemEntrada& DialogosItemEntrada() {
    static TDialogosItemEntrada d;
    return d;
}

namespace {
std::shared_ptr<TTelasDestinatario>& Destinatario() {
    static std::shared_ptr<TTelasDestinatario> t;
    return t;
}
} // namespace
// Takes a share in the ownership. The raw pointer from TelasDestinatario is null until this has
// run, and a later installation may destroy the object it pointed to, so callers fetch it anew
// instead of keeping it.
void InstalaTelasDestinatario(std::shared_ptr<TTelasDestinatario> telas) {
    Destinatario() = std::move(telas);
}
TTelasDestinatario* TelasDestinatario() {
    return Destinatario().get();
}

// The order matters: montaBotoes creates the grid layout that montaGrade and the status bar then
// add themselves to, and the grid must exist before its column can be hidden or its rows selected.
TFrmEntradaProdutos::TFrmEntradaProdutos(QWidget* parent, db::Connection* conexao, int estacao,
                                         QString usuario)
    : TJanelaCatalogo(S("Entrada de Produtos"), parent, conexao), estacao_(estacao),
      usuario_(std::move(usuario)) {
    setObjectName(S("FrmEntradaProdutos"));
    montaBotoes();
    montaGrade();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(S("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(kStatus);
    static_cast<QGridLayout*>(layout())->addWidget(StatusBar1, 2, 0, 1, 2);

    // The column for the invoice flag is hidden only when the station's setting is "N". No row for
    // the station, or another value, leaves it visible.
    const db::Result nota =
        this->conexao().exec(S("select BOTAO_COM_SEM_NOTA from parametros_venda where estacao = :pEstacao"),
                             {{S("pEstacao"), estacao_}});
    if (!nota.isEmpty() && nota.text(0, 0).trimmed() == u"N")
        GridEntrad1->setColumnHidden(coluna(S("possui_nota")), true);

    // No period is set yet, so the opening list is read here; showEvent replaces it with the
    // period list when the window is shown.
    Entrad1->setResult(estoque::LeEntradasAbertura(this->conexao()));
    botoesAcoes();
    if (Entrad1->rowCount() > 0)
        GridEntrad1->setCurrentIndex(modelo_->index(Entrad1->rowCount() - 1, 1));
    HabilitaBotoes();
    instalaTeclas();
    resize(1100, 560);
}

TFrmEntradaProdutos::~TFrmEntradaProdutos() {
    // Marked first because child widgets are destroyed after this class's own part is gone. The
    // event filter and the editors' destroyed handler ask for this mark and return before touching
    // a member.
    tulvar::ui::markClosing(this);
    if (FrmEntradaProdutos == this)
        FrmEntradaProdutos = nullptr;
}

void TFrmEntradaProdutos::montaBotoes() {
    auto* acoes = new QGroupBox(S("Ações"), this);
    acoes->setObjectName(S("acoes"));
    auto* g = new QGridLayout(acoes);
    incluir = Botao(acoes, g, "incluir", " &Incluir - [F2] ", 0, 0);
    produtos = Botao(acoes, g, "produtos", "[F9] - Produtos", 0, 1);
    pagamentos = Botao(acoes, g, "pagamentos", "[Alt + P] - Pagtos", 0, 2);
    imprimir = Botao(acoes, g, "imprimir", "[Ctrl + L] Imprimir", 0, 3);
    etiquetaPimaco = Botao(acoes, g, "etiquetaPimaco", "Etiqueta Pimaco", 0, 4);
    etiquetaArgox = Botao(acoes, g, "etiquetaArgox", "Etiqueta Argox", 0, 5);
    lancar = Botao(acoes, g, "lancar", "Lançar", 1, 0);
    estornar = Botao(acoes, g, "estornar", "Estornar", 1, 1);
    importarChave = Botao(acoes, g, "importarChave", "Importar Chave", 1, 2);
    importarXml = Botao(acoes, g, "importarXml", "Importar XML ", 1, 3);
    manifestacao = Botao(acoes, g, "manifestacao", "Manifestação Dest.", 1, 4);

    auto* periodo = new QGroupBox(S("Período"), this);
    periodo->setObjectName(S("periodo"));
    auto* lp = new QHBoxLayout(periodo);
    const auto data = [&](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(periodo);
        e->setObjectName(QLatin1String(nome));
        // In this mask a digit is allowed but not demanded, and gaps are spaces, so a box can be
        // left empty or half filled.
        e->setInputMask(S("00/00/0000; "));
        // Measured with one digit more than a date has, plus a margin, so the last digit is not
        // cut off.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(S("00/00/00000")) + 12);
        auto* l = new QLabel(S(rotulo), periodo);
        l->setBuddy(e);
        lp->addWidget(l);
        lp->addWidget(e);
        return e;
    };
    DataIni = data("DataIni", "De:");
    DataFim = data("DataFim", "Ate:");

    auto* g0 = new QGridLayout(this);
    g0->addWidget(acoes, 0, 0);
    g0->addWidget(periodo, 0, 1);
    g0->setColumnStretch(0, 1);

    // Routes each button through connectGuarded to a member function, the same functions that the
    // keys in tecla call, so their own checks serve both ways in.
    const auto liga = [this](QPushButton* b, void (TFrmEntradaProdutos::*f)()) {
        ui::connectGuarded(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
    };
    liga(incluir, &TFrmEntradaProdutos::incluirClick);
    liga(produtos, &TFrmEntradaProdutos::produtosClick);
    liga(pagamentos, &TFrmEntradaProdutos::pagamentosClick);
    liga(imprimir, &TFrmEntradaProdutos::imprimirClick);
    liga(etiquetaPimaco, &TFrmEntradaProdutos::etiquetaPimacoClick);
    liga(etiquetaArgox, &TFrmEntradaProdutos::etiquetaArgoxClick);
    liga(lancar, &TFrmEntradaProdutos::lancarClick);
    liga(estornar, &TFrmEntradaProdutos::estornarClick);
    liga(importarChave, &TFrmEntradaProdutos::importarChaveClick);
    liga(importarXml, &TFrmEntradaProdutos::importarXmlClick);
    liga(manifestacao, &TFrmEntradaProdutos::manifestacaoClick);
    for (QLineEdit* e : {DataIni, DataFim})
        ui::connectGuarded(e, &QLineEdit::textChanged, this, [this] {
            // Runs at each keystroke. While either date is incomplete the previous period and list
            // stay; once both can be read, the list is loaded at once, without a button to
            // confirm.
            const auto de = parseScreenDate(DataIni->text()), ate = parseScreenDate(DataFim->text());
            if (!de || !ate)
                return;
            periodo_ = std::make_pair(*de, *ate);
            Carrega();
        });
}

void TFrmEntradaProdutos::montaGrade() {
    Entrad1 = new ui::ResultModel(this);
    Entrad1->setObjectName(S("Entrad1"));
    Entrad1->setColumns(Colunas());
    TModeloLinhas::Passos passos;
    // A posted entry is closed to editing in all its cells. On the others CampoEditavelCabecalho
    // decides, except that the supplier's name is refused here because it follows from the code.
    passos.editavel = [this](int linha, const QString& campo) {
        return Entrad1->text(linha, Entrad1->fieldIndex(S("lancado"))).trimmed() != u"S" &&
               estoque::CampoEditavelCabecalho(campo) && campo != u"nome_fornecedor";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        grava(linha, campo, valor);
    };
    // Posted rows get a pale green background with black text; the other rows get no colouring of
    // their own.
    passos.pintura = [this](int linha) -> std::optional<TModeloLinhas::Pintura> {
        if (Entrad1->text(linha, Entrad1->fieldIndex(S("lancado"))).trimmed() == u"S")
            return TModeloLinhas::Pintura{QColor(0xC0, 0xDC, 0xC0), QColor(Qt::black), true};
        return std::nullopt;
    };
    // Changes only the text displayed, so the model keeps the stored letters that other code
    // compares with. A null amount shows as zero with two decimals. An empty lancado reads "Não",
    // as anything but "S" is not posted, while an empty possui_nota stays blank because the answer
    // is not known.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole || Entrad1->fieldIndex(campo) < 0)
            return std::nullopt;
        const QString texto = Entrad1->text(linha, Entrad1->fieldIndex(campo)).trimmed();
        if (Valor(campo))
            return QVariant(
                formatDecimal(Entrad1->decimal(linha, Entrad1->fieldIndex(campo)).value_or(Decimal()), 2,
                              Rounding::HalfEven));
        if (campo == u"possui_nota" || campo == u"lancado")
            return QVariant(texto == u"S"                          ? S("Sim")
                            : texto == u"N" || campo == u"lancado" ? S("Não")
                                                                   : QString());
        if (campo == u"tipo")
            return QVariant(texto == u"P" ? S("Prazo") : texto == u"V" ? S("Vista") : QString());
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(Entrad1, std::move(passos), this);
    GridEntrad1 = new QTableView(this);
    GridEntrad1->setObjectName(S("GridEntrad1"));
    GridEntrad1->setModel(modelo_);
    delegado_ = new TDelegadoEntradas(GridEntrad1);
    delegado_->campo = [this](int c) { return modelo_->campo(c); };
    // The open editor is remembered, with its field, so that eventFilter can leave it its keys and
    // teclaEsc can tell that Escape belongs to it. The filter must be installed on the editor
    // itself, since that is where the keys arrive.
    delegado_->aberto = [this](const QString& campo, QWidget* editor) {
        editor_ = editor;
        campoEditor_ = campo;
        editor->installEventFilter(this);
        // Kept as a plain QObject pointer so the handler can ask whether the window is closing
        // without going through its members.
        const QObject* janela = this;
        connect(editor, &QObject::destroyed, this, [this, janela, editor] {
            if (tulvar::ui::closing(janela))
                return;
            // An old editor may be destroyed after a new one has opened; the comparison keeps its
            // end from wiping the state of the new one.
            if (editor_ == editor) {
                editor_ = nullptr;
                campoEditor_.clear();
                StatusBar1->showMessage(kStatus);
            }
        });
        if (campo == u"codigo_fornecedor")
            StatusBar1->showMessage(kTecleF6);
    };
    delegado_->pesquisa = [this](const QString& campo) {
        if (campo == u"codigo_fornecedor")
            PesquisaFornecedor();
        else
            PesquisaDespesa();
    };
    GridEntrad1->setItemDelegate(delegado_);
    GridEntrad1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntrad1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    GridEntrad1->verticalHeader()->setDefaultSectionSize(22);
    GridEntrad1->setColumnWidth(coluna(S("nome_fornecedor")), 240);
    GridEntrad1->setColumnWidth(0, 48);
    // Moving sideways within a row changes nothing for the buttons, so only a change of row
    // refreshes them.
    ui::connectGuarded(GridEntrad1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& atual, const QModelIndex& antes) {
                           if (atual.row() != antes.row())
                               HabilitaBotoes();
                       });
    static_cast<QGridLayout*>(layout())->addWidget(GridEntrad1, 1, 0, 1, 2);
}

// Position in the grid, counted from the column list: "possui_nota" gives 4 and "desconto" 9. An
// unknown field gives -1. This is separate from Entrad1->fieldIndex, which is used to read values
// from a row.
int TFrmEntradaProdutos::coluna(const QString& campo) const {
    for (int i = 0; i < Colunas().size(); ++i)
        if (Colunas()[i].field == campo)
            return i;
    return -1;
}

// Must run after each setResult, as the buttons are tied to the indexes of the rows then present.
// The view takes ownership of the widgets given to it.
void TFrmEntradaProdutos::botoesAcoes() {
    // one delete button per row, in the "Ações" column
    for (int r = 0; r < Entrad1->rowCount(); ++r) {
        auto* b = new QToolButton(GridEntrad1);
        b->setObjectName(S("excluir"));
        b->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        b->setToolTip(S("Clique aqui para excluir a entrada selecionada."));
        b->setAutoRaise(true);
        // The button remembers the entry's number, not its row, and looks the row up when clicked.
        // Since excluirClick works on the current row, the cursor has to be moved there first.
        const qint64 numero = Entrad1->integer(r, Entrad1->fieldIndex(S("numero"))).value_or(0);
        ui::connectGuarded(b, &QToolButton::clicked, this, [this, numero] {
            for (int l = 0; l < Entrad1->rowCount(); ++l)
                if (Entrad1->integer(l, Entrad1->fieldIndex(S("numero"))) == numero)
                    GridEntrad1->setCurrentIndex(modelo_->index(l, 1));
            excluirClick();
        });
        GridEntrad1->setIndexWidget(modelo_->index(r, 0), b);
    }
}

// Empty when the grid has no cursor or it lies beyond the rows read. The button handlers rely on
// this to do nothing on an empty list.
std::optional<qint64> TFrmEntradaProdutos::NumeroAtual() const {
    const QModelIndex i = GridEntrad1->currentIndex();
    if (!i.isValid() || i.row() >= Entrad1->rowCount())
        return std::nullopt;
    return Entrad1->integer(i.row(), Entrad1->fieldIndex(S("numero")));
}

// Trimmed text of a field in the current row. No row and an empty field both give an empty string,
// so where the difference matters NumeroAtual must be asked first, as HabilitaBotoes does.
QString TFrmEntradaProdutos::CampoAtual(const char* campo) const {
    const QModelIndex i = GridEntrad1->currentIndex();
    if (!i.isValid() || i.row() >= Entrad1->rowCount())
        return QString();
    return Entrad1->text(i.row(), Entrad1->fieldIndex(S(campo))).trimmed();
}

// Reads the list again and puts the cursor on the entry given, or on the last row when none is
// given or it is not among those read. The column is kept, so the user goes on where they were.
void TFrmEntradaProdutos::Carrega(std::optional<qint64> foca) {
    const int colunaAtual = GridEntrad1->currentIndex().isValid() ? GridEntrad1->currentIndex().column() : 1;
    Entrad1->setResult(periodo_ ? estoque::LeEntradasPeriodo(conexao(), periodo_->first, periodo_->second)
                                : estoque::LeEntradasAbertura(conexao()));
    botoesAcoes();
    // The last row is the starting choice: with three rows it is 2, and a match in the loop
    // replaces it. An empty list gives -1, and the cursor is then not set.
    int linha = Entrad1->rowCount() - 1;
    if (foca)
        for (int l = 0; l < Entrad1->rowCount(); ++l)
            if (Entrad1->integer(l, Entrad1->fieldIndex(S("numero"))) == *foca)
                linha = l;
    // Column 0 holds the delete button, so a cursor that was there moves to column 1.
    if (linha >= 0)
        GridEntrad1->setCurrentIndex(modelo_->index(linha, std::max(1, colunaAtual)));
    // Called even if the cursor was just set: the same row number may now hold another entry or
    // another state, and the selection signal reacts only to a change of row.
    HabilitaBotoes();
}

// Posting and reversing exclude each other: with a current row exactly one of the two is enabled,
// and with none both are off. Other methods read lancar's state as meaning that the entry is not
// posted, so it must be refreshed after each load.
void TFrmEntradaProdutos::HabilitaBotoes() {
    const bool linha = NumeroAtual().has_value();
    lancar->setEnabled(linha && CampoAtual("lancado") != u"S");
    estornar->setEnabled(linha && !lancar->isEnabled());
    imprimir->setEnabled(linha && CampoAtual("xml") != u"N" && !CampoAtual("xml").isEmpty());
    importarChave->setEnabled(TelasDestinatario() && TelasDestinatario()->TemImportarNFeSefaz());
    manifestacao->setEnabled(TelasDestinatario() && TelasDestinatario()->TemManifestoDestinatario());
}

void TFrmEntradaProdutos::showEvent(QShowEvent* e) {
    TJanelaCatalogo::showEvent(e);
    // A spontaneous event comes from the window system, for instance on restoring a minimized
    // window; skipping it keeps the user's period and cursor.
    if (e->spontaneous())
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->showMaximized();
    ui::guarded([this] {
        // The parameters are read at each showing because the totals worked out after edits use
        // them.
        Parametros = estoque::TParametrosEntrada::Le(conexao(), estacao_);
        const QDate hoje = Clock::today();
        {
            // Without the blockers, setting each text would fire textChanged and could load the
            // list with a half-changed period. The period is set by hand below instead, and a
            // single Carrega follows.
            const QSignalBlocker a(DataIni), b(DataFim);
            DataIni->setText(formatDate(hoje.addDays(-15)));
            DataFim->setText(formatDate(hoje));
        }
        // Fifteen days back up to today: on the 20th the period starts on the 5th.
        periodo_ = std::make_pair(hoje.addDays(-15), hoje);
        Carrega();
        GridEntrad1->setFocus();
    });
}

// Reloading inside the write would replace the rows beneath an editor still handing over its
// value, hence the wait for the event loop. With a field given, that cell is opened for typing
// again; an empty one just reloads.
void TFrmEntradaProdutos::releiaDepois(qint64 numero, const QString& campo) {
    // read again once the editor that wrote has let go of its cell
    QTimer::singleShot(0, this, ui::guard([this, numero, campo] {
                           Carrega(numero);
                           if (!campo.isEmpty())
                               editaCelula(numero, campo);
                       }));
}

// The list is read before editing because a row just inserted by incluirClick is not in the model
// yet. With no cursor after loading there is no cell to open.
void TFrmEntradaProdutos::editaCelula(qint64 numero, const QString& campo) {
    Carrega(numero);
    const QModelIndex atual = GridEntrad1->currentIndex();
    if (!atual.isValid())
        return;
    const QModelIndex i = modelo_->index(atual.row(), coluna(campo));
    GridEntrad1->setCurrentIndex(i);
    GridEntrad1->setFocus();
    GridEntrad1->edit(i);
}

// Entry point of each finished cell edit. The two codes go their own way because a name must be
// looked up and stored with them; the rest is written straight to its field, followed by a delayed
// reload.
void TFrmEntradaProdutos::grava(int linha, const QString& campo, const QVariant& valor) {
    const qint64 numero = Entrad1->integer(linha, Entrad1->fieldIndex(S("numero"))).value_or(0);
    if (campo == u"codigo_fornecedor" || campo == u"codigo_despesa") {
        codigoCadastro(numero, valor.toString(), campo == u"codigo_fornecedor" ? Fornecedor() : Despesa());
        return;
    }
    QVariant v = valor;
    // An emptied document number is stored as null, not as zero; "123" is stored as the integer
    // 123.
    if (campo == u"documento")
        v = valor.toString().isEmpty() ? QVariant() : QVariant(valor.toString().toLongLong());
    estoque::GravaCampoEntrada(conexao(), numero, campo, v);
    // These amounts enter into the entry's totals, so the totals are worked out before the reload
    // that will show them.
    if (ValorCabecalho(campo))
        estoque::TotaisAposEdicao(conexao(), numero, Parametros);
    releiaDepois(numero);
}

// The entry is stored at once, before anything is typed, and the cursor opens on its document
// number.
void TFrmEntradaProdutos::incluirClick() {
    const qint64 numero = estoque::IncluiEntrada(conexao(), usuario_);
    editaCelula(numero, S("documento"));
}

void TFrmEntradaProdutos::excluirClick() {
    const auto numero = NumeroAtual();
    if (!numero)
        return;
    // Checked here as well as in the grid because F3 and the row's button both lead to this
    // method.
    if (CampoAtual("lancado") == u"S") {
        Alerta(S("Entrada Já Lançada! Impossível Excluir!"));
        return;
    }
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    // If deletion fails the list is read again with the cursor on the same entry, and the
    // exception goes on to the guarded caller. After a success there is no entry to return to, so
    // the cursor falls on the last row.
    try {
        estoque::ExcluiEntrada(conexao(), *numero);
    } catch (...) {
        Carrega(*numero);
        throw;
    }
    Carrega();
}

// Totals depend on the items, so they are worked out once the item operation has returned and
// before the list is reread.
void TFrmEntradaProdutos::produtosClick() {
    const auto numero = NumeroAtual();
    if (!numero || !OperacoesEntrada().Produtos)
        return;
    OperacoesEntrada().Produtos(*this);
    estoque::TotaisAposItens(conexao(), *numero, Parametros);
    Carrega(*numero);
}

void TFrmEntradaProdutos::pagamentosClick() {
    const auto numero = NumeroAtual();
    if (!numero || !OperacoesEntrada().Pagamentos)
        return;
    OperacoesEntrada().Pagamentos(*this);
    Carrega(*numero);
}

// The button's state is tested because the key calls this method directly, bypassing the disabled
// button. The reload afterwards keeps the cursor on the entry and swaps which of the two buttons
// is enabled if its state changed.
void TFrmEntradaProdutos::lancarClick() {
    const auto numero = NumeroAtual();
    if (!numero || !lancar->isEnabled() || !OperacoesEntrada().Lancar)
        return;
    OperacoesEntrada().Lancar(*this);
    Carrega(*numero);
}

void TFrmEntradaProdutos::estornarClick() {
    const auto numero = NumeroAtual();
    if (!numero || !estornar->isEnabled() || !OperacoesEntrada().Estornar)
        return;
    OperacoesEntrada().Estornar(*this);
    Carrega(*numero);
}

void TFrmEntradaProdutos::importarXmlClick() {
    if (OperacoesEntrada().ImportarXml)
        OperacoesEntrada().ImportarXml(*this);
}

// The imported file's path is passed on to the XML import. A blank path ends the matter without a
// message, and the grid's supplier name is given for the screen to use.
void TFrmEntradaProdutos::importarChaveClick() {
    TTelasDestinatario* telas = TelasDestinatario();
    if (!telas || !telas->TemImportarNFeSefaz())
        return;
    const QString arquivo =
        telas->ImportarNFeSefaz(this, S(" - Fornecedor: ") + CampoAtual("nome_fornecedor"));
    if (!arquivo.trimmed().isEmpty() && OperacoesEntrada().ImportarArquivoXml)
        OperacoesEntrada().ImportarArquivoXml(*this, arquivo);
}

void TFrmEntradaProdutos::manifestacaoClick() {
    if (TTelasDestinatario* telas = TelasDestinatario(); telas && telas->TemManifestoDestinatario())
        telas->ManifestoDestinatario(this);
}

void TFrmEntradaProdutos::imprimirClick() {
    // The button's state comes from the flag in the list, while the document itself is fetched
    // only now; if there is none, the user is told.
    const auto numero = NumeroAtual();
    if (!numero || !imprimir->isEnabled())
        return;
    const auto xml = estoque::XmlGuardadoEntrada(conexao(), *numero);
    if (!xml) {
        Alerta(S("Nota não contem xml!"));
        return;
    }
    if (OperacoesEntrada().ImprimeDanfe)
        OperacoesEntrada().ImprimeDanfe(*this, *xml);
}

void TFrmEntradaProdutos::etiquetaPimacoClick() {
    // An enabled "Lançar" means an entry not yet posted. With no row the button is disabled too,
    // which is why the number is still checked after this test.
    if (lancar->isEnabled()) {
        Alerta(S("A Entrada não está lançada!"));
        return;
    }
    const auto numero = NumeroAtual();
    if (!numero)
        return;
    // The items are read before the label screen is opened, so a failed read does not leave an
    // empty screen behind.
    const auto itens = estoque::ItensEtiquetaEntrada(conexao(), *numero);
    auto* w =
        AbreEtiquetas(FrmRelatorioEmissaoEtiquetaProduto, conexao(), &AbreRelatorioEmissaoEtiquetaProduto);
    if (!w)
        return;
    for (const auto& i : itens)
        w->AdicionaItem(i.codigo, i.nome, i.qtd, i.preco_vista);
}

void TFrmEntradaProdutos::etiquetaArgoxClick() {
    if (lancar->isEnabled()) {
        Alerta(S("A Entrada não está lançada!"));
        return;
    }
    const auto numero = NumeroAtual();
    if (!numero || *numero <= 0)
        return;
    // the list is read again with the period whether the filling went through or not
    struct Rele {
        // Declared after the refusals, so these do not reload, but before the items are read, so
        // its destructor runs on an early return and on an exception alike. The reload is guarded
        // because an exception escaping a destructor during unwinding would end the program.
        TFrmEntradaProdutos* w;
        ~Rele() {
            ui::guarded([this] { w->Carrega(); });
        }
    } rele{this};
    const auto itens = estoque::ItensEtiquetaEntrada(conexao(), *numero);
    auto* w = AbreEtiquetas(FrmImpEtiquetasProdutosNomePreco, conexao(), &AbreImpEtiquetasProdutosNomePreco);
    if (!w)
        return;
    for (const auto& i : itens)
        w->AdicionaItem(i.codigo, i.nome, i.qtd, i.preco_vista);
}

// Moves the cursor to the entry picked, among the rows already loaded. An entry outside the
// current period is not fetched, and the cursor then stays where it was.
void TFrmEntradaProdutos::PesquisaEntrada() {
    TPesquisaDados p(this);
    preparaPesquisa(p, S("entrad1"), S("nome_fornecedor"));
    p.TabelaPesquisa.ChavePrimaria = S("numero");
    p.TipoPesquisa = pdAvancada;
    p.TabelaPesquisa.SelectColunas = {S("numero, emissao, documento, codigo_fornecedor, nome_fornecedor")};
    p.GridPesquisa.DescricaoColunas = {S("Nº Lanc."), S("Emissão"), S("Documento"), S("Código"),
                                       S("Fornecedor")};
    p.GridPesquisa.NumeroColunas = 5;
    p.TituloPesquisa = S("Pesquisa De Entradas");
    if (!p.Execute())
        return;
    const auto numero = p.ResultadoPesquisa().FieldInteger(S("numero"));
    for (int l = 0; numero && l < Entrad1->rowCount(); ++l)
        if (Entrad1->integer(l, Entrad1->fieldIndex(S("numero"))) == *numero)
            GridEntrad1->setCurrentIndex(modelo_->index(l, 1));
}

// Handles a code typed by hand. Blank text clears code and name; a known code stores both; an
// unknown one also clears both, so the entry is not left with a code that has no register row.
void TFrmEntradaProdutos::codigoCadastro(qint64 numero, const QString& texto, const TCadastroEntrada& k) {
    const auto grava = [&](const QVariant& codigo, const QVariant& nome) {
        estoque::GravaCampoEntrada(conexao(), numero, S(k.codigo), codigo);
        estoque::GravaCampoEntrada(conexao(), numero, S(k.nome), nome);
    };
    if (texto.trimmed().isEmpty()) {
        grava(QVariant(), QVariant());
        releiaDepois(numero);
        return;
    }
    const qint64 codigo = texto.toLongLong();
    // The register is asked before anything is written, and its answer sets both fields together.
    const auto nome = k.procura(conexao(), codigo);
    grava(nome ? QVariant(codigo) : QVariant(), nome ? QVariant(*nome) : QVariant());
    if (nome) {
        releiaDepois(numero);
        return;
    }
    CodigoNaoEncontrado = true;
    Alerta(S("Código Não Encontrado !"));
    // the cursor goes back into the supplier code; the expense code is left where it is
    releiaDepois(numero, &k == &Fornecedor() ? S(k.codigo) : QString());
}

// Lets the user pick a supplier or expense type for the current entry. False means nothing was
// written: no row, a posted entry or a lookup that was cancelled. True comes after code and name
// are stored and the list reread, so the cursor is on that entry.
bool TFrmEntradaProdutos::pesquisaCadastro(const TCadastroEntrada& k) {
    const auto numero = NumeroAtual();
    if (!numero || CampoAtual("lancado") == u"S")
        return false;
    TPesquisaDados p(this);
    preparaPesquisa(p, S(k.tabela), S("nome"));
    p.TabelaPesquisa.SelectColunas = {S(k.colunas)};
    p.GridPesquisa.DescricaoColunas = k.legendas;
    p.TituloPesquisa = S(k.titulo);
    // the cell's typing is dropped before the lookup takes the focus (leaving would write it)
    AbandonaEdicao(GridEntrad1);
    if (!p.Execute())
        return false;
    const auto& r = p.ResultadoPesquisa();
    estoque::GravaCampoEntrada(conexao(), *numero, S(k.codigo), r.FieldInteger(S("codigo")).value_or(0));
    estoque::GravaCampoEntrada(conexao(), *numero, S(k.nome), r.FieldText(S("nome")));
    Carrega(*numero);
    return true;
}

void TFrmEntradaProdutos::PesquisaFornecedor() {
    if (!pesquisaCadastro(Fornecedor()))
        return;
    // After picking a supplier the cursor jumps to the discount, past the name and the subtotal.
    // The row is the one pesquisaCadastro has just restored.
    GridEntrad1->setCurrentIndex(modelo_->index(GridEntrad1->currentIndex().row(), coluna(S("desconto"))));
    GridEntrad1->setFocus();
}

void TFrmEntradaProdutos::PesquisaDespesa() {
    pesquisaCadastro(Despesa());
}

// While a cell is being edited, Escape is for the editor; closing the window then would take the
// user's list away along with the typing.
void TFrmEntradaProdutos::teclaEsc() {
    if (editor_)
        return;
    close();
}

// Within the grid Enter is left to the grid and its editors; elsewhere the base window decides
// whether it moves on to the next control.
bool TFrmEntradaProdutos::enterAvanca(QWidget* w) const {
    return w != GridEntrad1 && !GridEntrad1->isAncestorOf(w) && TJanelaCatalogo::enterAvanca(w);
}

// Returns true for a key it knows, even when the action refused to do anything, so the key goes no
// further. Other keys are left to the base window.
bool TFrmEntradaProdutos::tecla(QKeyEvent* k) {
    // Keys from the numeric keypad carry an extra flag, which is dropped so that they compare
    // equal to the plain ones.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::NoModifier) {
        switch (k->key()) {
        case Qt::Key_F2:
            incluirClick();
            return true;
        case Qt::Key_F3:
            excluirClick();
            return true;
        case Qt::Key_F9:
            produtosClick();
            return true;
        case Qt::Key_F6:
            PesquisaEntrada();
            return true;
        default:
            return false;
        }
    }
    if (m == Qt::AltModifier && k->key() == Qt::Key_P) {
        pagamentosClick();
        return true;
    }
    if (m == Qt::ControlModifier && k->key() == Qt::Key_L) {
        lancarClick(); // does nothing while "Lançar" is disabled
        return true;
    }
    if (m == Qt::ControlModifier && k->key() == Qt::Key_E) {
        estornarClick();
        return true;
    }
    return false;
}

bool TFrmEntradaProdutos::eventFilter(QObject* o, QEvent* e) {
    if (tulvar::ui::closing(this))
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // the window's own Alt and Ctrl keys win over the main window's mnemonics
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if ((m == Qt::AltModifier && k->key() == Qt::Key_P) ||
            (m == Qt::ControlModifier && (k->key() == Qt::Key_L || k->key() == Qt::Key_E))) {
            // Accepting this event makes Qt deliver the combination as an ordinary key press
            // instead of a shortcut. That press comes through this filter again and reaches tecla,
            // which runs the action.
            e->accept();
            return true;
        }
        return TJanelaCatalogo::eventFilter(o, e);
    }
    if (e->type() != QEvent::KeyPress)
        return TJanelaCatalogo::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (editor_ && o == editor_) {
        // a cell's editor keeps its keys; F6 in the supplier code opens its lookup
        if (k->key() == Qt::Key_F6 && campoEditor_ == u"codigo_fornecedor") {
            // F6 here opens the supplier lookup, where elsewhere in the window it searches
            // entries. The other keys return false, so the editor receives them untouched.
            ui::guarded([this] { PesquisaFornecedor(); });
            return true;
        }
        return false;
    }
    // Set from inside the guarded call: if the action throws, it stays false and the event goes on
    // to the base window.
    bool tratada = false;
    ui::guarded([&] { tratada = tecla(k); });
    if (tratada)
        return true;
    return TJanelaCatalogo::eventFilter(o, e);
}
