/*
 * Lets the user gather customers into a list, mark each one for printing and send the list to
 * label sheets. The private list is the data and the grid is a view rebuilt from it; an edit in
 * the "Imprimir" column travels back through the grid's change signal. Row number and list index
 * must agree, because that signal finds its entry by row. Choosing another filter empties the
 * list, "Carregar" fills it from the filter and customer on screen, and confirming stores the
 * print options before printing.
 */
#include "parties/uFrmRelatorioEmissaoEtiquetaClientes.h"

#include "parties/CampoCodigoNome.h"
#include "platform/report/Render.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_validacao.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioEmissaoEtiquetaClientes* FrmRelatorioEmissaoEtiquetaClientes = nullptr;

namespace {
const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("Não");

// "Imprimir" edited as a choice of "SIM" and "Não".
class EscolhaImprimir : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Limits the cell to two texts, which matters because the grid's change handler compares the
    // text with "Não" to decide between "N" and "S".
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new QComboBox(parent);
        c->addItems({kSim, kNao});
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        // The cast holds because createEditor gives the column no other kind of editor.
        static_cast<QComboBox*>(e)->setCurrentText(i.data().toString());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
        // Writing to the model makes the grid emit cellChanged, and that is how the choice reaches
        // the list.
        m->setData(i, static_cast<QComboBox*>(e)->currentText());
    }
};

// The four print options kept for the user between runs of the program.
QSettings opcoes() {
    // QSettings cannot be copied, so the object has to be built in the return statement itself.
    // Reader and writer both come through here and so share one store per user.
    return QSettings(QSettings::UserScope, QStringLiteral("Tulvar"),
                     QStringLiteral("EmissaoEtiquetaClientes"));
}
} // namespace

TFrmRelatorioEmissaoEtiquetaClientes::TFrmRelatorioEmissaoEtiquetaClientes(QWidget* parent,
                                                                           db::Connection* conexao)
    : TJanelaCatalogo(QStringLiteral("Emissão De Etiquetas De Clientes"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioEmissaoEtiquetaClientes"));
    Executa = [this](report::Report& r) { report::execute(r, this); };
    auto* v = new QVBoxLayout(this);
    campoCodigo = new TCampoCodigoNome(QStringLiteral("codigo"), QStringLiteral("nome"), this);
    // `this->` is needed: the constructor parameter of the same name hides the accessor, and it is
    // a pointer that may be null.
    campoCodigo->setConexao(&this->conexao());
    campoCodigo->setTabela(QStringLiteral("clientes"), QStringLiteral("Pesquisa De Clientes"));
    v->addWidget(campoCodigo);

    auto* impressao = new QGroupBox(QStringLiteral("Opções De Impressão"), this);
    auto* f = new QFormLayout(impressao);
    primeira_folha_linha = new QSpinBox(impressao);
    primeira_folha_linha->setObjectName(QStringLiteral("primeira_folha_linha"));
    primeira_folha_coluna = new QSpinBox(impressao);
    primeira_folha_coluna->setObjectName(QStringLiteral("primeira_folha_coluna"));
    margem_esquerda = new QDoubleSpinBox(impressao);
    margem_esquerda->setObjectName(QStringLiteral("margem_esquerda"));
    margem_superior = new QDoubleSpinBox(impressao);
    margem_superior->setObjectName(QStringLiteral("margem_superior"));
    // Values are stored under the object names, so the names must be set before this loop, and
    // renaming a spin box loses its stored value.
    const QSettings s = opcoes();
    for (QSpinBox* b : {primeira_folha_linha, primeira_folha_coluna}) {
        // The range comes before the value because setValue clamps to it: a stored 150 becomes 99,
        // and a stored text that is no number reads as 0 and becomes 1. With nothing stored the
        // value is 1.
        b->setRange(1, 99);
        b->setValue(s.value(b->objectName(), 1).toInt());
    }
    for (QDoubleSpinBox* b : {margem_esquerda, margem_superior}) {
        b->setRange(0, 100);
        b->setDecimals(1);
        b->setValue(s.value(b->objectName(), 1.0).toDouble());
    }
    f->addRow(QStringLiteral("1º Folha  Linha ?"), primeira_folha_linha);
    f->addRow(QStringLiteral("Coluna ?"), primeira_folha_coluna);
    f->addRow(QStringLiteral("Margem (mm)  Esquerda"), margem_esquerda);
    f->addRow(QStringLiteral("Superior"), margem_superior);
    modelo = new QComboBox(impressao);
    modelo->setObjectName(QStringLiteral("modelo"));
    // Printing receives the index and not the text, so the order counts: 0 is the sheet of two
    // columns, 1 that of three.
    modelo->addItems({QStringLiteral("Pimaco 2 Colunas "), QStringLiteral("Pimaco 3 Colunas")});
    f->addRow(QStringLiteral("Modelo de Etiqueta "), modelo);
    v->addWidget(impressao);

    caixaFiltros = new QGroupBox(QStringLiteral("Filtrar Clientes"), this);
    auto* lf = new QVBoxLayout(caixaFiltros);
    filtros = new QButtonGroup(this);
    filtros->setObjectName(QStringLiteral("filtros"));
    // Positions become button ids and are cast to FiltroEtiquetas, so this order and the enum's
    // values must stay in step.
    const QStringList itens{QStringLiteral("Todos"), QStringLiteral("Aniversariantes"),
                            QStringLiteral("Com Contas Em Atraso "), QStringLiteral("Receitas Fixas")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixaFiltros);
        filtros->addButton(b, i);
        lf->addWidget(b);
    }
    // Checked before the signal is connected below, so the filter handler does not run during
    // construction.
    filtros->button(0)->setChecked(true);
    CbMesNiver = new QComboBox(this);
    CbMesNiver->setObjectName(QStringLiteral("CbMesNiver"));
    CbMesNiver->setToolTip(QStringLiteral("Selecione o Mês do Aniversário"));
    // The prompt takes index 0, which makes the index equal to the month number: 3 is March, 0
    // means no month chosen.
    CbMesNiver->addItem(QStringLiteral("Selecione o Mês"));
    for (int m = 1; m <= 12; ++m)
        CbMesNiver->addItem(MesExtenso(m));
    departamentos = new QComboBox(this);
    departamentos->setObjectName(QStringLiteral("departamentos"));
    departamentos->setToolTip(QStringLiteral("Selecione o Departamento"));
    lf->addWidget(CbMesNiver);
    lf->addWidget(departamentos);
    v->addWidget(caixaFiltros);

    grade = new QTableWidget(0, 3, this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Imprimir")});
    grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // A view does not own its delegates; the parent given here frees this one with the grid.
    grade->setItemDelegateForColumn(2, new EscolhaImprimir(grade));
    v->addWidget(grade);

    // Confirmar is still null before this call and is connected further down, so the buttons must
    // be made first.
    auto* botoes = botoesConfirmaCancela(Confirmar, Cancelar);
    cxButton1 = new QPushButton(QStringLiteral("Carregar"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    botoes->insertWidget(0, cxButton1);
    v->addLayout(botoes);

    // Going from one filter to another toggles two buttons, one off and one on. Reacting to the
    // one switched on runs the reset once.
    ui::connectGuarded(filtros, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            filtrosPropertiesEditValueChanged();
    });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
    // Just the exact text "Não" becomes "N"; other text counts as "S". The check against the list
    // size keeps a row without an entry from being written.
    ui::connectGuarded(grade, &QTableWidget::cellChanged, this, [this](int linha, int coluna) {
        if (coluna == 2 && linha < lista_.size())
            lista_[linha].Imprimir =
                grade->item(linha, 2)->text() == kNao ? QStringLiteral("N") : QStringLiteral("S");
    });
    CbMesNiver->setEnabled(false);
    departamentos->setEnabled(false);
    instalaTeclas();
}

// The global pointer is cleared only if it refers to this window, so destroying a second instance
// leaves the first one reachable.
TFrmRelatorioEmissaoEtiquetaClientes::~TFrmRelatorioEmissaoEtiquetaClientes() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioEmissaoEtiquetaClientes == this)
        FrmRelatorioEmissaoEtiquetaClientes = nullptr;
}

// Customers loaded before the window was hidden are dropped, so they cannot be printed from an old
// list.
void TFrmRelatorioEmissaoEtiquetaClientes::showEvent(QShowEvent* e) {
    ui::guarded([&] { limpaLista(); });
    TJanelaCatalogo::showEvent(e);
}

// Options changed without printing are kept too, because they are stored on closing as well as on
// confirming.
void TFrmRelatorioEmissaoEtiquetaClientes::closeEvent(QCloseEvent* e) {
    ui::guarded([&] { lembraOpcoes(); });
    TJanelaCatalogo::closeEvent(e);
}

// Writes under the same object names the constructor reads. The label model is not among them and
// starts at the first entry in a new window.
void TFrmRelatorioEmissaoEtiquetaClientes::lembraOpcoes() const {
    QSettings s = opcoes();
    for (const QSpinBox* b : {primeira_folha_linha, primeira_folha_coluna})
        s.setValue(b->objectName(), b->value());
    for (const QDoubleSpinBox* b : {margem_esquerda, margem_superior})
        s.setValue(b->objectName(), b->value());
}

// Enter moves on only from the four spin boxes.
bool TFrmRelatorioEmissaoEtiquetaClientes::enterAvanca(QWidget* w) const {
    // The focus may sit on the line edit inside a spin box, whose parent is the spin box, so the
    // widget and its parent are both compared.
    for (const QWidget* b :
         {static_cast<QWidget*>(primeira_folha_linha), static_cast<QWidget*>(primeira_folha_coluna),
          static_cast<QWidget*>(margem_esquerda), static_cast<QWidget*>(margem_superior)})
        if (w == b || w->parentWidget() == b)
            return true;
    return false;
}

void TFrmRelatorioEmissaoEtiquetaClientes::limpaLista() {
    lista_.clear();
    mostraLista();
}

void TFrmRelatorioEmissaoEtiquetaClientes::mostraLista() {
    // Setting the cells would emit cellChanged and write into the list while it is being read. The
    // blocker silences the grid's own signals; its model still tells it what to redraw.
    const QSignalBlocker b(grade);
    grade->setRowCount(int(lista_.size()));
    for (int i = 0; i < lista_.size(); ++i) {
        auto* codigo = new QTableWidgetItem(QString::number(lista_[i].Codigo));
        auto* nome = new QTableWidgetItem(lista_[i].Cliente);
        // Code and name are made read-only, which leaves "Imprimir" as the editable column.
        for (QTableWidgetItem* it : {codigo, nome})
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        grade->setItem(i, 0, codigo);
        grade->setItem(i, 1, nome);
        // Mirrors the change handler: "N" shows as "Não" and any other value, an empty one
        // included, as "SIM". The table owns the items and deletes the ones they replace.
        grade->setItem(i, 2, new QTableWidgetItem(lista_[i].Imprimir == QLatin1String("N") ? kNao : kSim));
    }
}

void TFrmRelatorioEmissaoEtiquetaClientes::filtrosPropertiesEditValueChanged() {
    limpaLista();
    {
        const QSignalBlocker b(campoCodigo->codigo);
        campoCodigo->codigo->clear();
    }
    campoCodigo->nome->setText(QStringLiteral("TODOS"));
    const int f = filtros->checkedId();
    CbMesNiver->setEnabled(f == int(FiltroEtiquetas::Aniversariantes));
    departamentos->setEnabled(f == int(FiltroEtiquetas::ReceitasFixas));
    // Departments are read again each time this filter is chosen, so the combo reflects the table
    // at that moment.
    if (f == int(FiltroEtiquetas::ReceitasFixas)) {
        departamentos->clear();
        const db::Result r =
            conexao().exec(QStringLiteral("select codigo, nome from departamentos order by nome"));
        for (int i = 0; i < r.rows(); ++i)
            departamentos->addItem(r.text(i, QStringLiteral("nome")),
                                   r.integer(i, QStringLiteral("codigo")).value_or(0));
        // Adding the first item to an empty combo selects it. Without this reset the first
        // department would pass for the user's choice and the check in cxButton1Click would not
        // ask for one.
        departamentos->setCurrentIndex(-1);
    }
}

// The list is emptied first, so a refused or failed load leaves an empty grid instead of the
// previous customers. A department is demanded only for "Receitas Fixas" without a customer; a
// customer code makes it unnecessary.
void TFrmRelatorioEmissaoEtiquetaClientes::cxButton1Click() {
    limpaLista();
    const auto f = FiltroEtiquetas(filtros->checkedId());
    const std::optional<qint64> cliente = campoCodigo->Codigo();
    if (!cliente && f == FiltroEtiquetas::ReceitasFixas && departamentos->currentIndex() < 0) {
        Alerta(QStringLiteral("Favor Selecione o Departamento"));
        departamentos->setFocus();
        return;
    }
    // Keeps the user from starting a second load or changing the filter while this one runs.
    cxButton1->setEnabled(false);
    caixaFiltros->setEnabled(false);
    caixaFiltros->setTitle(QStringLiteral("Aguarde Buscando Clientes..."));
    // Enabled again however the load ends, an error included.
    struct Restaura {
        TFrmRelatorioEmissaoEtiquetaClientes* t;
        ~Restaura() {
            t->caixaFiltros->setTitle(QStringLiteral("Filtrar Clientes"));
            t->caixaFiltros->setEnabled(true);
            t->cxButton1->setEnabled(true);
        }
    } restaura{this};
    // No selection is passed on as no department. Month and department go along whatever the
    // filter is, so the loader is given the filter to tell which applies.
    std::optional<qint64> departamento;
    if (departamentos->currentIndex() >= 0)
        departamento = departamentos->currentData().toLongLong();
    lista_ = CarregaEtiquetasClientes(conexao(), f, cliente, CbMesNiver->currentIndex(), departamento);
    mostraLista();
}

// An empty list is refused, but rows marked "N" count as rows and are handed over with their mark.
// Options are stored before printing, so they survive a print that fails.
void TFrmRelatorioEmissaoEtiquetaClientes::confirmarClick() {
    if (lista_.isEmpty()) {
        Alerta(QStringLiteral("Nenhum Cliente Encontrado!"));
        filtros->checkedButton()->setFocus();
        return;
    }
    lembraOpcoes();
    ImprimeEmissaoEtiquetaClientes(conexao(), lista_, modelo->currentIndex(), primeira_folha_linha->value(),
                                   primeira_folha_coluna->value(), margem_esquerda->value(),
                                   margem_superior->value(), Executa, windowTitle());
}
