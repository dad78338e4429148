/*
 * Runs the sales maintenance window: sales are queried into Vendas1, painted through a proxy
 * model, and corrected in their cells or acted on by buttons and menu. The searches end in
 * AbreLista, which puts a row in focus, and that row decides in HabilitaBotoes which buttons work.
 * An edit goes from the delegate through the proxy's setData to GravaCelula, which stores it and
 * queues a fresh read of the row. Operations on a sale come from one shared table of functions
 * that the window only reads. While rows are being replaced, bloquear_habilitabotoes holds back
 * the buttons' update and must be cleared on failure too.
 */
#include "sales/uFrmManutencaoVendas.h"

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "platform/sheet/Show.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/ResultModel.h"
#include "sales/CorrecoesVenda.h"
#include "sales/LinhasManutencaoVendas.h"
#include "sales/OperacoesManutencaoVendas.h"
#include "sales/PlanilhaManutencaoVendas.h"
#include "sales/RegrasManutencaoVendas.h"
#include "sales/UFrmManutencaoVendasObs.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include <QDir>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;

// The constructor does not set this pointer; the destructor clears it if it still points at the
// closing window.
TFrmManutencaoVendas* FrmManutencaoVendas = nullptr;

TOperacoesManutencaoVendas& OperacoesManutencaoVendas() {
    // Built at the first call, so code that fills it during static initialisation finds it ready.
    // Everyone gets the same table by reference.
    static TOperacoesManutencaoVendas o;
    return o;
}

namespace tulvar::sales {

// Declared ahead because the proxy's flags need it, while its definition uses a helper that comes
// further down.
bool ColunaEditavel(const QString& campo);

// The list as the grid paints it: each row in the colour of its state, bold, and the four
// observation columns without a caption.
class TModeloListaVendas : public QIdentityProxyModel {
public:
    explicit TModeloListaVendas(ui::ResultModel* fonte, QObject* pai)
        : QIdentityProxyModel(pai), fonte_(fonte) {
        setSourceModel(fonte);
    }
    // The window copies the last CF-e number here before it reads rows again, because the row
    // colours are worked out from it at each paint.
    qint64 ultimoCfe = 0;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const int lancado = fonte_->fieldIndex(QStringLiteral("lancado"));
            const int cfe = fonte_->fieldIndex(QStringLiteral("numero_cfe"));
            // Without these two columns the state is unknown, and an empty value leaves the view
            // its default colours.
            if (lancado < 0 || cfe < 0)
                return {};
            const TCoresLinha cores =
                CoresLinha(fonte_->text(index.row(), lancado), fonte_->integer(index.row(), cfe), ultimoCfe);
            return role == Qt::BackgroundRole ? cores.fundo : cores.texto;
        }
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QIdentityProxyModel::data(index, role);
    }
    // Cells of the columns open to correction, on a sale not booked and issued today.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (!index.isValid() || !ColunaEditavel(fonte_->columns().value(index.column()).field))
            return f;
        const int lancado = fonte_->fieldIndex(QStringLiteral("lancado"));
        const int emissao = fonte_->fieldIndex(QStringLiteral("emissao"));
        // The day is asked for at each call, not kept: a window left open past midnight stops
        // offering yesterday's sales for correction.
        if (lancado >= 0 && emissao >= 0 &&
            VendaEditavel(fonte_->text(index.row(), lancado).trimmed(), fonte_->date(index.row(), emissao),
                          Clock::today()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // The flags are tested again because the sale's row or the day may have changed since the
        // editor opened, and because setData can be called without an editor.
        if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable) || !grava)
            return false;
        // The model itself is not changed. True means that the value was handed over, not that it
        // was stored; what the database kept shows after the queued re-read.
        grava(index.row(), fonte_->columns().value(index.column()).field, value);
        return true;
    }
    // Receives row, field and value. Until the window sets it, setData refuses every value.
    std::function<void(int, const QString&, const QVariant&)> grava;

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString campo = fonte_->columns().value(section).field;
            if (campo.startsWith(QLatin1String("obs")))
                return QString();
        }
        return QIdentityProxyModel::headerData(section, o, role);
    }

private:
    // The same object as the source model, kept under its own type for typed reads. An identity
    // proxy keeps positions, so rows and columns are used on it without mapping.
    ui::ResultModel* fonte_;
};

} // namespace tulvar::sales

namespace {

// Rows per page handed to the counted open of the list.
const int kTamanhoPagina = 200;

// The radio-button columns, their captions and stored letters.
struct TOpcoesColuna {
    const char* campo;
    // Captions and letters run in parallel: for "tipo", position 1 is "Prazo" in one list and "P"
    // in the other. Adding or moving an option means changing both.
    QStringList textos;
    QStringList letras;
};
const QList<TOpcoesColuna>& OpcoesColunas() {
    static const QList<TOpcoesColuna> o{{"possui_nota",
                                         {QStringLiteral("Sim"), QString::fromUtf8("Não")},
                                         {QStringLiteral("S"), QStringLiteral("N")}},
                                        {"tipo",
                                         {QStringLiteral("Vista"), QStringLiteral("Prazo")},
                                         {QStringLiteral("V"), QStringLiteral("P")}}};
    return o;
}
// The pointer leads into a static list and stays valid while the program runs. Null means that the
// column has no fixed options.
const TOpcoesColuna* Opcoes(const QString& campo) {
    for (const TOpcoesColuna& o : OpcoesColunas())
        if (campo == QLatin1String(o.campo))
            return &o;
    return nullptr;
}
// One test shared by the editor's length limit, the F6 search and the storing, so that the three
// agree on what a code column is.
bool ColunaCodigo(const QString& campo) {
    return campo == u"codigo_cliente" || campo == u"codigo_vendedor";
}

} // namespace

namespace tulvar::sales {

bool ColunaEditavel(const QString& campo) {
    // The free columns go through CorrigeColuna; the others named here have a branch of their own
    // in GravaCelula. A new column with special rules needs both places.
    return ColunaLivre(campo) || campo == u"tipo" || campo == u"desconto" || ColunaCodigo(campo);
}

// The cell editors: the choice columns as two options, the codes at most nine digits.
class TEditoresListaVendas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Has to be set before the first edit, as the methods below use it without a test.
    ui::ResultModel* fonte = nullptr;

    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const QString campo = fonte->columns().value(i.column()).field;
        if (const TOpcoesColuna* op = Opcoes(campo)) {
            auto* c = new QComboBox(pai);
            c->addItems(op->textos);
            return c;
        }
        // The base chooses the editor by the type of the cell's value, so it need not be a line
        // edit; the cast below finds out.
        QWidget* w = QStyledItemDelegate::createEditor(pai, o, i);
        // Nine digits reach at most 999,999,999, which still fits a signed 32-bit integer.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && ColunaCodigo(campo))
            e->setMaxLength(9);
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        const QString campo = fonte->columns().value(i.column()).field;
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            const int f = fonte->fieldIndex(campo);
            // A letter that is not in the list gives -1, which max raises to 0, the first option.
            // A stored "P" in "tipo" gives 1 and shows "Prazo".
            c->setCurrentIndex(
                std::max<qsizetype>(0, Opcoes(campo)->letras.indexOf(fonte->text(i.row(), f).trimmed())));
            return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            e->setText(i.data().toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, i);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        const QString campo = fonte->columns().value(i.column()).field;
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // The letter is sent and not the caption, since the database holds letters. This
            // branch writes on every commit, even if the choice stayed the same.
            m->setData(i, Opcoes(campo)->letras.value(c->currentIndex()));
            return;
        }
        if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Opening a cell and leaving it as it was must not count as a correction, so equal
            // text is dropped. The comparison works because setEditorData loaded this same display
            // text.
            if (e->text() != i.data().toString())
                m->setData(i, e->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, m, i);
    }
};

} // namespace tulvar::sales

namespace {

QPushButton* Botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // A click leaves the keyboard focus where it was, in the grid or in a field.
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
}

QDateEdit* Data(QWidget* pai, const char* nome) {
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

// A field missing from the result reads as empty text. Trimming lets a padded "S" compare equal to
// a plain one.
QString Texto(const ui::ResultModel& m, int linha, const char* campo) {
    const int f = m.fieldIndex(QLatin1String(campo));
    return f < 0 ? QString() : m.text(linha, f).trimmed();
}

} // namespace

// The order of the steps matters: columns before the grid's model, the model before its selection
// signals, the saved layout before the station's settings, and the first search last, when
// buttons, grid and connections are all in place.
TFrmManutencaoVendas::TFrmManutencaoVendas(db::Connection& conexao, int estacao, QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmManutencaoVendas"));
    setWindowTitle(QString::fromUtf8("Manutenção De Vendas"));
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    auto* acoes = new QGroupBox(QString::fromUtf8("Ações"), this);
    auto* la = new QGridLayout(acoes);
    auto* lb = new QHBoxLayout;
    pesquisar = Botao(acoes, lb, "pesquisar", QStringLiteral("[F6] - Pesquisar"));
    Lancar = Botao(acoes, lb, "Lancar", QString::fromUtf8("[Ctrl + L] - Lançar"));
    Estornar = Botao(acoes, lb, "Estornar", QStringLiteral("[Ctrl + E] - Estornar"));
    Produtos = Botao(acoes, lb, "Produtos", QStringLiteral("[F8] - Produtos"));
    Servicos = Botao(acoes, lb, "Servicos", QString::fromUtf8("[F9] - Serviços"));
    auto* lc = new QHBoxLayout;
    Pagtos = Botao(acoes, lc, "Pagtos", QStringLiteral("[Alt + P] - Pagto"));
    Imprimir = Botao(acoes, lc, "Imprimir", QStringLiteral("[Ctrl + I] - Imprimir"));
    observacao = Botao(acoes, lc, "observacao", QString::fromUtf8("[F7] - Observação"));
    BtnConsultar = Botao(acoes, lc, "BtnConsultar", QStringLiteral("Consulta Sefaz"));
    BtnConsultar->setEnabled(bSAT || bNFCe); // no action is bound to it
    la->addLayout(lb, 0, 0);
    la->addLayout(lc, 1, 0);
    topo->addWidget(acoes);

    auto* pesq = new QGroupBox(QStringLiteral("Pesquisar : "), this);
    auto* lp = new QVBoxLayout(pesq);
    pesquisaVendas = new QRadioButton(QStringLiteral("Vendas"), pesq);
    pesquisaVendas->setObjectName(QStringLiteral("pesquisaVendas"));
    pesquisaProdutos = new QRadioButton(QStringLiteral("Produtos"), pesq);
    pesquisaProdutos->setObjectName(QStringLiteral("pesquisaProdutos"));
    pesquisaVendas->setChecked(true);
    lp->addWidget(pesquisaVendas);
    lp->addWidget(pesquisaProdutos);
    topo->addWidget(pesq);

    auto* filtro = new QGroupBox(QStringLiteral("Filtrar por Cliente"), this);
    auto* lf = new QVBoxLayout(filtro);
    tipo_pesq = new QComboBox(filtro);
    tipo_pesq->setObjectName(QStringLiteral("tipo_pesq"));
    tipo_pesq->addItems({QString::fromUtf8("Código"), QStringLiteral("Cliente")});
    tipo_pesq->setCurrentIndex(1);
    valor_pesquisa = new QLineEdit(filtro);
    valor_pesquisa->setObjectName(QStringLiteral("valor_pesquisa"));
    // textEdited fires for typing and not for setText, so the change to capitals does not call
    // this again. The cursor is put back because setText moves it to the end.
    connect(valor_pesquisa, &QLineEdit::textEdited, valor_pesquisa, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = valor_pesquisa->cursorPosition();
            valor_pesquisa->setText(t.toUpper());
            valor_pesquisa->setCursorPosition(pos);
        }
    });
    lf->addWidget(tipo_pesq);
    lf->addWidget(valor_pesquisa);
    topo->addWidget(filtro);

    auto* periodo = new QGroupBox(QStringLiteral("Periodo de trabalho"), this);
    auto* lper = new QGridLayout(periodo);
    Ini = Data(periodo, "Ini");
    Fim = Data(periodo, "Fim");
    lper->addWidget(new QLabel(QStringLiteral("De  :"), periodo), 0, 0);
    lper->addWidget(Ini, 0, 1);
    lper->addWidget(new QLabel(QStringLiteral("Ate :"), periodo), 1, 0);
    lper->addWidget(Fim, 1, 1);
    cxButton1 = new QPushButton(QStringLiteral("Pesquisar"), periodo);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    lper->addWidget(cxButton1, 2, 0, 1, 2);
    topo->addWidget(periodo);
    topo->addStretch();
    v->addLayout(topo);

    Vendas1 = new ui::ResultModel(this);
    // Positions in this list are used as numbers elsewhere: column 3 is hidden by a station
    // setting, and PesquisaCodigo jumps from the codes to the next field by fixed steps. Inserting
    // or moving a column means adjusting both.
    Vendas1->setColumns({{QStringLiteral("numero"), QString::fromUtf8("Lançamento")},
                         {QStringLiteral("np"), QStringLiteral("NP")},
                         {QStringLiteral("documento"), QStringLiteral("Documento")},
                         {QStringLiteral("possui_nota"), QStringLiteral("Nota ?")},
                         {QStringLiteral("numero_protocolo"), QString::fromUtf8("Nº Protocolo")},
                         {QStringLiteral("emissao"), QString::fromUtf8("Emissão")},
                         {QStringLiteral("hora"), QStringLiteral("Hora")},
                         {QStringLiteral("tipo"), QStringLiteral("Venda A")},
                         {QStringLiteral("codigo_cliente"), QString::fromUtf8("Código")},
                         {QStringLiteral("nome_cliente"), QStringLiteral("Cliente")},
                         {QStringLiteral("codigo_vendedor"), QString::fromUtf8("Código")},
                         {QStringLiteral("nome_vendedor"), QStringLiteral("Vendedor")},
                         {QStringLiteral("sub_total"), QStringLiteral("Sub-Total")},
                         {QStringLiteral("desconto"), QStringLiteral("Desconto")},
                         {QStringLiteral("total"), QStringLiteral("Total")},
                         {QStringLiteral("lancado"), QString::fromUtf8("Lançado")},
                         {QStringLiteral("nome_usuario"), QString::fromUtf8("Usuário")},
                         {QStringLiteral("codigo_rastreio"), QString::fromUtf8("Especificações")},
                         {QStringLiteral("obs1"), {}},
                         {QStringLiteral("obs2"), {}},
                         {QStringLiteral("obs3"), {}},
                         {QStringLiteral("obs4"), {}},
                         {QStringLiteral("numero_cfe"), QString::fromUtf8("Número CFe")}});
    modelo_ = new sales::TModeloListaVendas(Vendas1, this);
    GridVendas1 = new QTableView(this);
    GridVendas1->setObjectName(QStringLiteral("GridVendas1"));
    GridVendas1->setModel(modelo_);
    // Typing on a cell starts its edit, as do a double click and the edit key; flags decides which
    // cells accept it.
    GridVendas1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    auto* editores = new sales::TEditoresListaVendas(GridVendas1);
    editores->fonte = Vendas1;
    GridVendas1->setItemDelegate(editores);
    // Qt calls this from inside the delegate's commit, so the storing runs within guarded and no
    // exception should travel back through Qt.
    modelo_->grava = [this](int linha, const QString& campo, const QVariant& valor) {
        ui::guarded([&] { GravaCelula(linha, campo, valor); });
    };
    GridVendas1->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVendas1->setSelectionMode(QAbstractItemView::SingleSelection);
    GridVendas1->verticalHeader()->hide();
    GridVendas1->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(GridVendas1, 1);

    auto* barra = new QHBoxLayout;
    StatusBar0 = new QLabel(this);
    StatusBar0->setObjectName(QStringLiteral("StatusBar0"));
    StatusBar1 = new QLabel(QStringLiteral("Para Pesquisar aperte a Tecla [F6]"), this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    barra->addWidget(StatusBar0, 1);
    barra->addWidget(StatusBar1, 1);
    v->addLayout(barra);

    PopupMenu1 = new QMenu(this);
    MostrarPreview1 = PopupMenu1->addAction(QStringLiteral("Mostrar Preview"));
    MostrarPreview1->setObjectName(QStringLiteral("MostrarPreview1"));
    GerarVendaFiscal1 = PopupMenu1->addAction(QStringLiteral("Gerar Venda Fiscal"));
    GerarVendaFiscal1->setObjectName(QStringLiteral("GerarVendaFiscal1"));
    InserirCdigoRastreio1 = PopupMenu1->addAction(QString::fromUtf8("Inserir Especificações"));
    InserirCdigoRastreio1->setObjectName(QStringLiteral("InserirCdigoRastreio1"));
    Gerarnoexcel1 = PopupMenu1->addAction(QStringLiteral("Gerar Manut. Vendas no Excel"));
    Gerarnoexcel1->setObjectName(QStringLiteral("Gerarnoexcel1"));
    // Until their steps are built here.
    connect(GridVendas1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(GridVendas1->viewport()->mapToGlobal(p)); });

    const TOperacoesManutencaoVendas& ops = OperacoesManutencaoVendas();
    // These two menu items take their state from the table as it is at opening. HabilitaBotoes
    // does not look at them again, so their operations must be in the table before the window is
    // built.
    MostrarPreview1->setEnabled(bool(ops.MostrarPreview));
    GerarVendaFiscal1->setEnabled(bool(ops.GerarVendaFiscal));
    // The operation is looked up at the click and not copied now, so a later change in the table
    // takes effect.
    ui::connectGuarded(MostrarPreview1, &QAction::triggered, this,
                       [this] { Opera(OperacoesManutencaoVendas().MostrarPreview); });
    ui::connectGuarded(GerarVendaFiscal1, &QAction::triggered, this, [this] {
        // An empty list is refused by the operation itself.
        if (const auto& op = OperacoesManutencaoVendas().GerarVendaFiscal)
            op(*this);
    });
    ui::connectGuarded(Produtos, &QPushButton::clicked, this, [this] { ProdutosClick(*this); });
    ui::connectGuarded(Servicos, &QPushButton::clicked, this, [this] { ServicosClick(*this); });
    ui::connectGuarded(Pagtos, &QPushButton::clicked, this,
                       [this] { Opera(OperacoesManutencaoVendas().Pagamento); });
    ui::connectGuarded(Lancar, &QPushButton::clicked, this,
                       [this] { Opera(OperacoesManutencaoVendas().Lancar); });
    ui::connectGuarded(Estornar, &QPushButton::clicked, this,
                       [this] { Opera(OperacoesManutencaoVendas().Estornar); });
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this,
                       [this] { Opera(OperacoesManutencaoVendas().Imprimir); });
    ui::connectGuarded(InserirCdigoRastreio1, &QAction::triggered, this,
                       &TFrmManutencaoVendas::InserirCdigoRastreio1Click);
    ui::connectGuarded(Gerarnoexcel1, &QAction::triggered, this, &TFrmManutencaoVendas::Gerarnoexcel1Click);
    ui::connectGuarded(observacao, &QPushButton::clicked, this, &TFrmManutencaoVendas::observacaoClick);
    ui::connectGuarded(pesquisar, &QPushButton::clicked, this, &TFrmManutencaoVendas::pesquisarClick);
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, &TFrmManutencaoVendas::cxButton1Click);
    ui::connectGuarded(Ini, &QDateEdit::dateChanged, this,
                       &TFrmManutencaoVendas::IniPropertiesEditValueChanged);
    ui::connectGuarded(Fim, &QDateEdit::dateChanged, this,
                       &TFrmManutencaoVendas::FimPropertiesEditValueChanged);
    // The selection model comes with setModel, so this must follow it; giving the grid another
    // model would also bring another selection model, without this connection.
    connect(GridVendas1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ui::guarded([this] { HabilitaBotoes(); }); });

    ui::restoreGridLayout(*GridVendas1, CamposGrade(), ArquivoGradeManutencaoVendas());

    // The station's settings, once per opening.
    const db::Result pv =
        conexao_.exec(QStringLiteral("SELECT * FROM parametros_venda WHERE estacao = :pEst"),
                      {{QStringLiteral("pEst"), estacao_}});
    // A station without a row of settings keeps the default of BloqCli and the columns as the
    // saved layout left them.
    if (pv.rows() > 0) {
        BloqCli = pv.text(0, QStringLiteral("bloquear_cliente")).trimmed() == u"S";
        // Column 3 is "possui_nota". It is hidden after the layout is restored, so that a layout
        // saved with the column showing does not bring it back.
        if (pv.text(0, QStringLiteral("botao_com_sem_nota")).trimmed() == u"N")
            GridVendas1->hideColumn(3);
    }
    // Installed on the application because keys go to the focused child first, a cell editor
    // included; eventFilter then picks out those of this window.
    qApp->installEventFilter(this);

    // The last eight days.
    {
        // Without the blockers each setDate would run its own search, the first of them with one
        // date still unset. One explicit search follows the block.
        const QSignalBlocker bi(Ini), bf(Fim);
        // Seven days back plus today: on the 10th the period runs from the 3rd to the 10th.
        Ini->setDate(Clock::today().addDays(-7));
        Fim->setDate(Clock::today());
    }
    // Of the two date handlers this is the one that also reads the last CF-e, which the row
    // colours need from the first paint.
    FimPropertiesEditValueChanged();
    setMinimumSize(900, 480);
}

TFrmManutencaoVendas::~TFrmManutencaoVendas() {
    tulvar::ui::markClosing(this);
    // Removed first, so that no key press is handled by a window already being taken apart.
    qApp->removeEventFilter(this);
    // The grid is a child and is destroyed after this body, so its layout can still be read here.
    ui::saveGridLayout(*GridVendas1, CamposGrade(), ArquivoGradeManutencaoVendas());
    if (FrmManutencaoVendas == this)
        FrmManutencaoVendas = nullptr;
}

// The field names in the model's order, given alike to the saving and the restoring of the layout.
QStringList TFrmManutencaoVendas::CamposGrade() const {
    QStringList campos;
    for (const auto& c : Vendas1->columns())
        campos << c.field;
    return campos;
}

QString ArquivoGradeManutencaoVendas() {
    return QDir(PastaConfiguracaoPrograma()).filePath(QStringLiteral("ConfgridManuVenda.ini"));
}

void TFrmManutencaoVendas::RecarregaLista() {
    ultimo_cfe = sales::UltimoCfe(conexao_);
    // The proxy gets the new number before the row is read, so that the repaint already uses it.
    modelo_->ultimoCfe = ultimo_cfe;
    ReleLinha();
}

void TFrmManutencaoVendas::Opera(const std::function<void(TFrmManutencaoVendas&)>& op) {
    // An empty entry of the table or a list without a focused sale makes the click do nothing.
    if (op && VendaFocada())
        op(*this);
}

int TFrmManutencaoVendas::LinhaFocada() const {
    const QModelIndex i = GridVendas1->currentIndex();
    // -1 stands for no row, as in an empty list; callers test for it before they read a field.
    return i.isValid() ? i.row() : -1;
}

// Empty when no row has the focus, and also when the row's number is null.
std::optional<qint64> TFrmManutencaoVendas::VendaFocada() const {
    const int l = LinhaFocada();
    if (l < 0)
        return std::nullopt;
    return Vendas1->integer(l, Vendas1->fieldIndex(QStringLiteral("numero")));
}

void TFrmManutencaoVendas::AbreLista(const sales::TConsultaVendas& q) {
    // Replacing the rows can move the current row, and each move would ask the database for the
    // buttons' state. The flag holds that back until the list is complete.
    bloquear_habilitabotoes = true;
    try {
        Vendas1->openCounted(conexao_, q.sql, q.ordem, q.params, kTamanhoPagina);
    } catch (...) {
        // The flag is cleared before the error goes on; left set, it would freeze the buttons for
        // the rest of the window's life.
        bloquear_habilitabotoes = false;
        throw;
    }
    bloquear_habilitabotoes = false;
    // The newest sale of the list in focus: only its page is read.
    if (Vendas1->loadedRows() > 0)
        GridVendas1->setCurrentIndex(modelo_->index(Vendas1->loadedRows() - 1, 0));
    // Needed for an empty list too, where no row takes the focus and no signal would switch the
    // buttons off.
    HabilitaBotoes();
}

void TFrmManutencaoVendas::PesquisaPeriodo(bool recarregaCupom) {
    if (!Ini->date().isValid() || !Fim->date().isValid())
        return;
    sales::TFiltroVendas f;
    f.de = Ini->date();
    f.ate = Fim->date();
    // Index 0 is "Código" and 1 is "Cliente", in the order the constructor added them.
    f.porCodigo = tipo_pesq->currentIndex() == 0;
    f.valor = valor_pesquisa->text();
    const auto q = sales::ConsultaVendasPeriodo(f);
    // An empty answer means the filter makes no valid query. The list is emptied, so that old rows
    // do not pass for its result, and the focus returns to the search text after the message.
    if (!q) {
        Vendas1->clear();
        HabilitaBotoes();
        Alerta(QStringLiteral("Dados da Pesquisa Inválidos, Verifique"));
        valor_pesquisa->setFocus();
        return;
    }
    // Reading the last CF-e costs a query of its own; searches that pass false go on with the
    // number already held.
    if (recarregaCupom) {
        ultimo_cfe = sales::UltimoCfe(conexao_);
        modelo_->ultimoCfe = ultimo_cfe;
    }
    AbreLista(*q);
}

void TFrmManutencaoVendas::IniPropertiesEditValueChanged() {
    PesquisaPeriodo(false);
}
void TFrmManutencaoVendas::FimPropertiesEditValueChanged() {
    PesquisaPeriodo(true);
}
void TFrmManutencaoVendas::cxButton1Click() {
    PesquisaPeriodo(false);
}

void TFrmManutencaoVendas::Rastrea_Venda(qint64 numero) {
    const sales::TConsultaVendas q = sales::ConsultaVendaNumero(numero);
    AbreLista(q);
    // click() does nothing on a disabled button, so the list has to be opened first: its
    // HabilitaBotoes decides whether this sale has services to show.
    Servicos->click();
}

std::optional<qint64> PesquisaVendaNumero(db::Connection& conexao, QWidget* pai) {
    TPesquisaDados p;
    p.setConnection(&conexao);
    p.JanelaPai = pai;
    p.TipoPesquisa = pdAvancada;
    p.TabelaPesquisa.Nome = QStringLiteral("vendas1");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("numero");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("numero");
    // The captions below match these columns by position: fourteen have one, and the four
    // observations at the end bring the count to the eighteen of NumeroColunas.
    p.TabelaPesquisa.SelectColunas = {
        QStringLiteral("numero_protocolo, numero, documento, emissao, tipo, codigo_cliente, nome_cliente, "
                       "codigo_vendedor, nome_vendedor, sub_total, desconto, total, lancado, nome_usuario, "
                       "obs1, obs2, obs3, obs4")};
    p.GridPesquisa.DescricaoColunas = {QString::fromUtf8("Nº Protocolo"),
                                       QString::fromUtf8("Lançamento"),
                                       QStringLiteral("Documento"),
                                       QString::fromUtf8("Emissão"),
                                       QStringLiteral("Tipo"),
                                       QString::fromUtf8("Código Cliente"),
                                       QStringLiteral("Cliente"),
                                       QString::fromUtf8("Código Vendedor"),
                                       QStringLiteral("Vendedor"),
                                       QStringLiteral("Sub-Total"),
                                       QStringLiteral("Desconto"),
                                       QStringLiteral("Total"),
                                       QString::fromUtf8("Lançado"),
                                       QString::fromUtf8("Usuário")};
    p.GridPesquisa.NumeroColunas = 18;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Vendas");
    // Leaving the search without a choice gives no number, and the caller keeps its present list.
    if (!p.Execute())
        return std::nullopt;
    return p.ResultadoPesquisa().FieldInteger(QStringLiteral("numero"));
}

void TFrmManutencaoVendas::pesquisarClick() {
    std::optional<qint64> numero;
    if (pesquisaVendas->isChecked()) {
        numero = PesquisaVendaNumero(conexao_, this);
    } else {
        TPesquisaDados p(this);
        p.setConnection(&conexao_);
        p.JanelaPai = this;
        p.TipoPesquisa = pdAvancada;
        p.TabelaPesquisa.Nome = QStringLiteral("vendas2 a, vendas1 b");
        p.TabelaPesquisa.ChavePrimaria = QStringLiteral("a.numero");
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("a.nome_produto");
        p.TabelaPesquisa.SelectColunas = {QStringLiteral(
            "a.codigo_produto, a.nome_produto, b.emissao, a.numero, a.valor_un, a.qtd, a.valor_total")};
        // Joins each item to its own sale. Without this condition the two tables would combine
        // every item with every sale.
        p.TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("a.numero = b.numero")};
        p.GridPesquisa.DescricaoColunas = {QString::fromUtf8("Código"),  QStringLiteral("Nome"),
                                           QString::fromUtf8("Emissão"), QStringLiteral("Numero"),
                                           QStringLiteral("Valor UN"),   QStringLiteral("QTD"),
                                           QStringLiteral("Valor Total")};
        p.GridPesquisa.NumeroColunas = 7;
        p.GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("250"), QStringLiteral("100"),
                                         QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("100"),
                                         QStringLiteral("150")};
        p.TituloPesquisa = QStringLiteral("Pesquisa De Produtos");
        // The result's column is called "numero"; the table alias of the select is not part of its
        // name.
        if (p.Execute())
            numero = p.ResultadoPesquisa().FieldInteger(QStringLiteral("numero"));
    }
    if (!numero)
        return;
    // Lists just the chosen sale and ignores the period. The dates stay in their fields, so the
    // next period search brings the usual list back.
    const sales::TConsultaVendas q = sales::ConsultaVendaNumero(*numero);
    AbreLista(q);
    GridVendas1->setFocus();
}

void TFrmManutencaoVendas::AtulizaTotalVenda() {
    const auto numero = VendaFocada();
    if (!numero)
        return;
    // The row is read again just when the routine returns true.
    if (sales::AtualizaTotalVenda(conexao_, *numero))
        ReleLinha();
}

void TFrmManutencaoVendas::ReleLinha() {
    // The focused row's page read again, the focus kept on its row.
    const int linha = LinhaFocada();
    // Without a current cell the column is -1, raised here to 0 so that it can be used again
    // below.
    const int coluna = std::max(0, GridVendas1->currentIndex().column());
    // The same guard as in AbreLista: reading the page again may disturb the current row, and the
    // buttons are settled once at the end.
    bloquear_habilitabotoes = true;
    try {
        Vendas1->refreshRow(linha);
    } catch (...) {
        bloquear_habilitabotoes = false;
        throw;
    }
    bloquear_habilitabotoes = false;
    // The focus returns by position, not by sale number, and the fresh read may have left fewer
    // rows, hence the test.
    if (linha >= 0 && linha < Vendas1->loadedRows())
        GridVendas1->setCurrentIndex(modelo_->index(linha, coluna));
    HabilitaBotoes();
}

void TFrmManutencaoVendas::HabilitaBotoes() {
    if (bloquear_habilitabotoes)
        return;
    const int l = LinhaFocada();
    const auto numero = VendaFocada();
    // Without a focused sale this keeps its defaults and the database is not asked.
    sales::TEstadoBotoes e;
    if (l >= 0 && numero)
        e = sales::EstadoBotoes(conexao_, *numero, Texto(*Vendas1, l, "lancado"), Texto(*Vendas1, l, "np"));
    const TOperacoesManutencaoVendas& ops = OperacoesManutencaoVendas();
    // The property "estado" keeps what the sale allows, apart from whether an operation is there
    // to do it. Enabled needs both: a sale that may be booked, with no Lancar in the table, has
    // the property true and the button disabled.
    Lancar->setProperty("estado", e.lancar);
    Estornar->setProperty("estado", e.estornar);
    Produtos->setProperty("estado", e.produtos);
    Servicos->setProperty("estado", e.servicos);
    Lancar->setEnabled(l >= 0 && e.lancar && bool(ops.Lancar));
    Estornar->setEnabled(l >= 0 && e.estornar && bool(ops.Estornar));
    Produtos->setEnabled(e.produtos);
    Servicos->setEnabled(e.servicos);
    Imprimir->setProperty("estado", e.imprimir);
    Imprimir->setEnabled(e.imprimir && bool(ops.Imprimir));
    // Payment depends on having a row and an operation, not on the sale's state.
    Pagtos->setEnabled(l >= 0 && bool(ops.Pagamento));
}

// True means that the key has been dealt with and goes no further; false lets the focused widget
// have it.
bool TFrmManutencaoVendas::TeclaPressionada(QKeyEvent* k) {
    // A cell's editor lives inside the grid and holds the focus while the cell is being edited.
    QWidget* foco = QApplication::focusWidget();
    const bool editando = foco && foco != GridVendas1 && GridVendas1->isAncestorOf(foco);
    // Other bits, such as the keypad's, are masked out so that the comparisons below can be exact:
    // Ctrl+L matches, Ctrl+Shift+L does not.
    const Qt::KeyboardModifiers mods =
        k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The key counts as handled even when the button is disabled, so a shortcut does not end up as
    // input in a cell.
    auto aperta = [](QPushButton* b, bool soHabilitado) {
        if (!soHabilitado || b->isEnabled())
            b->click();
        return true;
    };
    switch (k->key()) {
    case Qt::Key_F6:
        // Outside a cell F6 searches for sales; inside a code cell it searches for that code. In
        // the other cells it is swallowed without effect.
        if (!editando)
            pesquisar->click();
        else if (ColunaCodigo(Vendas1->columns().value(GridVendas1->currentIndex().column()).field))
            PesquisaCodigo();
        return true;
    case Qt::Key_F8:
        return aperta(Produtos, false);
    case Qt::Key_F9:
        return aperta(Servicos, false);
    case Qt::Key_Escape:
        // While a cell is being edited Escape belongs to its editor, which drops the edit;
        // otherwise it closes the window.
        if (editando)
            return false;
        close();
        return true;
    default:
        break;
    }
    if (mods == Qt::AltModifier && k->key() == Qt::Key_P)
        return aperta(Pagtos, false);
    if (mods == Qt::ControlModifier) {
        if (k->key() == Qt::Key_L)
            return aperta(Lancar, true);
        if (k->key() == Qt::Key_E)
            return aperta(Estornar, true);
        if (k->key() == Qt::Key_I)
            return aperta(Imprimir, false);
    }
    // The number and the code columns take digits only.
    const QModelIndex atual = GridVendas1->currentIndex();
    // The grid is not its own ancestor, so this holds while a child of it, such as an open editor,
    // has the focus.
    if (atual.isValid() && GridVendas1->isAncestorOf(QApplication::focusWidget())) {
        const QString campo = Vendas1->columns().value(atual.column()).field;
        if (campo == u"documento" || campo == u"codigo_cliente" || campo == u"codigo_vendedor") {
            const QString t = k->text();
            // Keys without printable text, such as Backspace or the arrows, must pass or the cell
            // could not be edited. Of the printable ones the digits 0 to 9 go through and the rest
            // are swallowed.
            if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= u'0' && t.at(0) <= u'9'))
                return true;
        }
    }
    return false;
}

bool TFrmManutencaoVendas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(o);
        // The filter sees events of the whole program. Dialogs opened from here are children too,
        // but they have a window of their own, and the last test keeps the shortcuts out of them.
        if (w && (w == this || isAncestorOf(w)) && w->window() == window()) {
            bool tratada = false;
            ui::guarded([&] { tratada = TeclaPressionada(static_cast<QKeyEvent*>(e)); });
            if (tratada)
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFrmManutencaoVendas::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    // The sale is taken from the edited row handed over by the proxy, not from the row in focus.
    const auto numero = Vendas1->integer(linha, Vendas1->fieldIndex(QStringLiteral("numero")));
    if (!numero)
        return;
    const QDate hoje = Clock::today();
    const QString texto = valor.toString().trimmed();
    using R = sales::TResultadoCorrecao;
    R r = R::Gravada;
    if (ColunaCodigo(campo)) {
        const bool cliente = campo == u"codigo_cliente";
        // Cleared at each attempt, so that an earlier refusal does not send this edit back into
        // the cell.
        CodigoNaoEncontrado = false;
        // Stays empty for a blank cell, an unknown code or a customer declined at the question.
        // The correction below is called in all three cases, and CodigoNaoEncontrado tells the
        // last two from the blank one.
        std::optional<qint64> codigo;
        QString nome;
        if (!texto.isEmpty()) {
            bool ok = false;
            const qint64 c = texto.toLongLong(&ok);
            if (cliente) {
                const auto cli = ok ? sales::LeClienteVenda(conexao_, c) : std::nullopt;
                if (cli) {
                    codigo = c;
                    nome = sales::NomeClienteVenda(*cli, Texto(*Vendas1, linha, "nome_cliente"));
                    // The question appears just when the station blocks customers and this one is
                    // irregular; the order of the tests spares everyone else.
                    if (BloqCli && sales::ClienteIrregular(*cli) &&
                        !Pergunta(QString::fromUtf8(
                            "Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?"))) {
                        codigo.reset();
                        CodigoNaoEncontrado = true;
                    }
                } else {
                    Alerta(QString::fromUtf8("Código Não Encontrado !"));
                    CodigoNaoEncontrado = true;
                }
            } else {
                const auto ven = ok ? sales::LeVendedorVenda(conexao_, c) : std::nullopt;
                if (ven) {
                    codigo = c;
                    nome = *ven;
                } else {
                    Alerta(QString::fromUtf8("Código Não Encontrado !"));
                    CodigoNaoEncontrado = true;
                }
            }
        }
        r = cliente ? sales::CorrigeCliente(conexao_, *numero, hoje, codigo, nome)
                    : sales::CorrigeVendedor(conexao_, *numero, hoje, codigo, nome);
    } else if (campo == u"desconto") {
        std::optional<Decimal> d;
        if (!texto.isEmpty()) {
            // The dot is taken as a thousands mark and the comma as the decimal one: "1.234,56"
            // loses its dot, becomes "1234.56" and is parsed as that.
            d = Decimal::parse(QString(texto).remove(u'.').replace(u',', u'.'));
            if (!d) {
                Alerta(QString::fromUtf8("Valor Inválido !"));
                return;
            }
        }
        r = sales::CorrigeDesconto(conexao_, *numero, hoje, d);
    } else if (campo == u"tipo") {
        // The delegate sends the stored letter, so "V" gives true and "P" false.
        r = sales::CorrigeTipo(conexao_, *numero, hoje, texto == u"V");
    } else {
        // A blank cell is stored as null. Other text goes on untrimmed, unless a branch below
        // turns it into a number or a time.
        QVariant v = texto.isEmpty() ? QVariant() : QVariant(valor.toString());
        if (campo == u"numero_cfe" && !texto.isEmpty()) {
            bool ok = false;
            v = texto.toLongLong(&ok);
            if (!ok) {
                Alerta(QString::fromUtf8("Valor Inválido !"));
                return;
            }
        } else if (campo == u"hora" && !texto.isEmpty()) {
            // Seconds are optional: "14:30" fails the first pattern and is read by the second as
            // 14:30:00.
            const QTime t = QTime::fromString(texto, QStringLiteral("HH:mm:ss")).isValid()
                                ? QTime::fromString(texto, QStringLiteral("HH:mm:ss"))
                                : QTime::fromString(texto, QStringLiteral("HH:mm"));
            if (!t.isValid()) {
                Alerta(QString::fromUtf8("Valor Inválido !"));
                return;
            }
            v = t;
        }
        r = sales::CorrigeColuna(conexao_, *numero, hoje, campo, v);
    }
    // The values refused further up returned before this point. Nothing was written for them, so
    // they need no fresh read.
    if (r == R::JaLancada)
        Alerta(QString::fromUtf8("Venda Já Lançada !"));
    else if (r == R::Invalida)
        Alerta(QString::fromUtf8("Valor Inválido !"));
    // The row is read again once the editor has let go of it; a code not accepted goes back
    // into editing.
    const int coluna = GridVendas1->currentIndex().column();
    // Copied now because the member can change before the timer runs.
    const bool voltar = CodigoNaoEncontrado;
    // Stays true from the storing until the queued read begins, so that others can tell that the
    // row on screen is not yet up to date.
    ReleituraPendente = true;
    // A zero timer waits for the event loop, when the delegate has finished with its editor and
    // index; reading here would change the model beneath them. With the window as context, the
    // call is dropped if the window goes first.
    QTimer::singleShot(0, this, [this, coluna, voltar] {
        ReleituraPendente = false;
        ui::guarded([&] {
            ReleLinha();
            if (voltar && LinhaFocada() >= 0) {
                // Cleared before the cell opens again, so that the refusal is used up once.
                CodigoNaoEncontrado = false;
                const QModelIndex i = modelo_->index(LinhaFocada(), coluna);
                GridVendas1->setCurrentIndex(i);
                GridVendas1->edit(i);
                StatusBar0->setText(QStringLiteral("Tecle [F6] Para Pesquisar"));
            }
        });
    });
}

void TFrmManutencaoVendas::observacaoClick() {
    const int l = LinhaFocada();
    const auto numero = VendaFocada();
    if (l < 0 || !numero)
        return;
    // Anything but "S" counts as open. A booked sale still shows its observations, but nothing is
    // written after the dialog.
    const bool aberta = Texto(*Vendas1, l, "lancado") != u"S";
    QStringList textos;
    for (const char* c : {"obs1", "obs2", "obs3", "obs4"})
        textos << Vendas1->text(l, Vendas1->fieldIndex(QLatin1String(c)));
    TFrmManutencaoVendasObs d(textos, aberta, this);
    d.exec();
    if (!d.Confirma || !aberta)
        return;
    // The sale was open when the dialog appeared, but it may have been booked meanwhile; the
    // storing reports that, and the row is read again either way.
    if (sales::GravaObservacoes(conexao_, *numero, d.Textos()) == sales::TResultadoCorrecao::JaLancada)
        Alerta(QString::fromUtf8("Venda Já Lançada !"));
    ReleLinha();
}

void TFrmManutencaoVendas::InserirCdigoRastreio1Click() {
    const auto numero = VendaFocada();
    if (!numero)
        return;
    const std::optional<QString> texto = ui::askText(
        {QString::fromUtf8("Informe o Código de Rastreio"), QString::fromUtf8("Código de Rastreio"), {}},
        this);
    if (!texto)
        return;
    // False is reported as a text over the length limit, and the row is read again just after a
    // successful write.
    if (!sales::GravaEspecificacoes(conexao_, *numero, *texto)) {
        Alerta(QString::fromUtf8("As especificações podem ter no máximo %1 caracteres.")
                   .arg(sales::kTamanhoEspecificacoes));
        return;
    }
    ReleLinha();
}

void TFrmManutencaoVendas::PesquisaCodigo() {
    const QModelIndex atual = GridVendas1->currentIndex();
    const auto numero = VendaFocada();
    if (!atual.isValid() || !numero)
        return;
    // The key handler calls this for the two code columns alone, so what is not the customer is
    // the seller.
    const bool cliente = Vendas1->columns().value(atual.column()).field == u"codigo_cliente";
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    if (cliente) {
        p.TipoPesquisa = pdAvancada;
        p.TabelaPesquisa.Nome = QStringLiteral("clientes");
        p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
        p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, fantasia, codigo, credito, spc")};
        p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QStringLiteral("Fantasia"),
                                           QString::fromUtf8("Código"), QStringLiteral("Credito"),
                                           QStringLiteral("SPC")};
        p.GridPesquisa.NumeroColunas = 5;
        p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    } else {
        p.TipoPesquisa = pdSimples;
        p.TabelaPesquisa.Nome = QStringLiteral("vendedores");
        p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
        p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
        p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
        p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), QString::fromUtf8("Código")};
        p.GridPesquisa.NumeroColunas = 2;
        p.TituloPesquisa = QStringLiteral("Pesquisa De Vendedores");
    }
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return;
    // The editor lets go unchanged; the chosen row is written here.
    GridVendas1->setFocus();
    // The row is remembered from before the search dialog, together with the sale number the
    // correction is written to.
    const int linha = atual.row();
    sales::TResultadoCorrecao r;
    if (cliente) {
        // The search row lacks the full record that the irregularity test and the name need, so
        // the customer is read by code.
        const auto cli = sales::LeClienteVenda(conexao_, *codigo);
        if (!cli)
            return;
        // The same rule as in GravaCelula for a typed code; a change to one belongs in the other.
        // Declining here leaves without writing.
        if (BloqCli && sales::ClienteIrregular(*cli) &&
            !Pergunta(QString::fromUtf8("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?")))
            return;
        r = sales::CorrigeCliente(conexao_, *numero, Clock::today(), codigo,
                                  sales::NomeClienteVenda(*cli, Texto(*Vendas1, linha, "nome_cliente")));
    } else {
        r = sales::CorrigeVendedor(conexao_, *numero, Clock::today(), codigo,
                                   p.ResultadoPesquisa().FieldText(QStringLiteral("nome")));
    }
    if (r != sales::TResultadoCorrecao::Gravada)
        Alerta(QString::fromUtf8("Venda Já Lançada !"));
    ReleLinha();
    if (r == sales::TResultadoCorrecao::Gravada) {
        // On to the next field to fill: the seller after the customer, the discount after the seller.
        const int proxima = atual.column() + 2 + (cliente ? 0 : 1);
        // The row is asked for again because ReleLinha has just set the focus anew.
        const QModelIndex i = modelo_->index(LinhaFocada(), proxima);
        GridVendas1->setCurrentIndex(i);
        GridVendas1->edit(i);
    }
}

void TFrmManutencaoVendas::Gerarnoexcel1Click() {
    // The sheet covers the period in the two dates; the customer filter of the window is not
    // passed on.
    if (!Ini->date().isValid() || !Fim->date().isValid())
        return;
    const QString arquivo = sales::ArquivoPlanilhaManutencaoVendas();
    try {
        sales::GravaPlanilhaManutencaoVendas(conexao_, Ini->date(), Fim->date(), arquivo);
    } catch (const sheet::SheetError& e) {
        // Just failures of the sheet are explained here; other errors go on to the guarded
        // connection that called this.
        Alerta(QString::fromUtf8("Não foi possível gerar a planilha.\r\n") + e.message());
        return;
    }
    // The file is already written by now. If it cannot be shown, the user is told where it is.
    if (!sheet::show(arquivo))
        Aviso(QString::fromUtf8("A planilha foi gravada em ") + QDir::toNativeSeparators(arquivo));
}
