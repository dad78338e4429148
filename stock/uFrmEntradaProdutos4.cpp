/*
 * Lets the clerk match each line of a supplier's invoice to an own product, correct its cost, and
 * write the lot into the entry `numero_`. The lines live in the grid's model. A cell edit comes
 * back through the model's `editado` callback, which resolves the code or recomputes the line
 * total and the footer, while the product search changes the same lines directly. A line changed
 * directly must be followed by `linhaMudou`. Importing stops at a line without a code, and only a
 * write that returned normally sets `Importou` and accepts the dialog.
 */
#include "stock/uFrmEntradaProdutos4.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ConferenciaXmlEntrada.h"
#include "stock/DelegadoItensEntrada.h"
#include "stock/ModeloConferenciaXml.h"
#include "stock/uFrmEntradaProdutos2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kImportar = S("Importar Produtos na Entrada [F2]");

// The grid's columns as the item editors know them: the own code is a product code with its
// search and register buttons, the cost an amount of four decimals.
QString CampoEditor(int coluna) {
    const QString c = TModeloConferenciaXml::Campo(coluna);
    if (c == u"codigo")
        return S("codigo_produto");
    if (c == u"CUSTO")
        return S("custo_un");
    return c;
}

} // namespace

TFrmEntradaProdutos4::TFrmEntradaProdutos4(QWidget* parent, db::Connection& conexao, qint64 numero,
                                           TFornecedorXml fornecedor, QList<TItemXml> itens)
    : QDialog(parent), conexao_(conexao), numero_(numero), fornecedor_(std::move(fornecedor)) {
    setObjectName(S("FrmEntradaProdutos4"));
    setWindowTitle(S("Entrada De Produtos"));
    resize(1100, 520);
    auto* l = new QVBoxLayout(this);

    // The dialog keeps no list of its own: the items move into the model, and later steps reach
    // them through `itens()`.
    DataSourceTmpProdutos = new TModeloConferenciaXml(std::move(itens), this);
    // The model calls this from inside Qt's edit handling, so a database error raised by the rule
    // has to be caught here and not travel up through the event loop.
    DataSourceTmpProdutos->editado = [this](int linha, const QString& campo, const QVariant& valor) {
        ui::guarded(this, [&] { editado(linha, campo, valor); });
    };
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(S("cxGrid1"));
    cxGrid1->setModel(DataSourceTmpProdutos);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    // every column in sight at the window's size: the two descriptions widest
    const struct {
        const char* campo;
        int largura;
    } larguras[] = {{"codigo", 90},
                    {"nome", 240},
                    {"cod_prod_fornecedor", 140},
                    {"nome_prod_fornecedor", 260},
                    {"UN", 50},
                    {"CUSTO", 90},
                    {"QTD", 80}};
    for (const auto& l : larguras)
        cxGrid1->setColumnWidth(TModeloConferenciaXml::Coluna(S(l.campo)), l.largura);
    delegado_ = new TDelegadoItensEntrada(cxGrid1);
    delegado_->campo = CampoEditor;
    // Keyed by the name `CampoEditor` returns, not by the model's "CUSTO"; limits and editor name
    // must change together.
    delegado_->limites.insert(S("custo_un"), TLimitesValor{Decimal(9999999999, 4), 4, false, false});
    delegado_->dicas.insert(S("cadastroProduto"), S("Clique Aqui para Abrir Cadastro de Produtos..!"));
    // `CadastroProdutos` is read at each click, so a function assigned after construction is the
    // one used, and an empty one does nothing.
    delegado_->botao = [this](const QString& b) {
        ui::guarded(this, [&] {
            if (b == u"pesquisaProduto")
                PesquisaProduto();
            else if (b == u"cadastroProduto" && CadastroProdutos)
                CadastroProdutos();
        });
    };
    cxGrid1->setItemDelegate(delegado_);
    // The filter sees the keys sent to the grid itself, not those typed into an open cell editor,
    // so it decides which key may open a cell.
    cxGrid1->installEventFilter(this);
    l->addWidget(cxGrid1);

    RodapeCustoTotal = new QLabel(this);
    RodapeCustoTotal->setObjectName(S("RodapeCustoTotal"));
    RodapeCustoTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->addWidget(RodapeCustoTotal);

    auto* botoes = new QHBoxLayout;
    BtnImportar = new QPushButton(kImportar, this);
    BtnImportar->setObjectName(S("BtnImportar"));
    BtnNaoImportar = new QPushButton(S("Não Importar Produtos, Incluir Manualmente depois [F3]"), this);
    BtnNaoImportar->setObjectName(S("BtnNaoImportar"));
    for (QPushButton* b : {BtnImportar, BtnNaoImportar}) {
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them and import or leave by accident.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    l->addLayout(botoes);
    ui::connectGuarded(BtnImportar, &QPushButton::clicked, this, [this] { BtnImportarClick(); });
    ui::connectGuarded(BtnNaoImportar, &QPushButton::clicked, this, [this] { BtnNaoImportarClick(); });
    // The window's own keys, ahead of the grid's (F2 would open a cell there).
    const auto atalho = [this](Qt::Key k, void (TFrmEntradaProdutos4::*acao)()) {
        auto* s = new QShortcut(QKeySequence(k), this);
        // Window context makes the key work from any focused child, including a cell's open
        // editor.
        s->setContext(Qt::WindowShortcut);
        ui::connectGuarded(s, &QShortcut::activated, this, [this, acao] { (this->*acao)(); });
    };
    atalho(Qt::Key_F2, &TFrmEntradaProdutos4::BtnImportarClick);
    atalho(Qt::Key_F3, &TFrmEntradaProdutos4::BtnNaoImportarClick);
    atalho(Qt::Key_F6, &TFrmEntradaProdutos4::PesquisaProduto);
    CadastroProdutos = [this] { MostraCadastroProdutosModal(conexao_); };
    rodape();
    // With an empty list there is no current cell; `linhaAtual` then gives -1 and the search does
    // nothing.
    if (DataSourceTmpProdutos->rowCount() > 0)
        cxGrid1->setCurrentIndex(DataSourceTmpProdutos->index(0, 0));
    cxGrid1->setFocus();
}

TFrmEntradaProdutos4::~TFrmEntradaProdutos4() = default;

int TFrmEntradaProdutos4::linhaAtual() const {
    const QModelIndex i = cxGrid1->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFrmEntradaProdutos4::rodape() {
    RodapeCustoTotal->setText(formatDecimal(DataSourceTmpProdutos->SomaCustoTotal(), 2, Rounding::HalfEven));
}

// `l` refers to the model's own line, so writing to it is the edit itself; the model then has to
// be told which row changed. Fields other than the code and the cost are ignored.
void TFrmEntradaProdutos4::editado(int linha, const QString& campo, const QVariant& valor) {
    QList<TItemXml>& itens = DataSourceTmpProdutos->itens();
    if (linha < 0 || linha >= itens.size())
        return;
    TItemXml& l = itens[linha];
    if (campo == u"codigo") {
        const bool achou = CodigoConferenciaDigitado(conexao_, l, valor.toString());
        // The row is refreshed whether or not the code was found, and before the message, so the
        // grid already shows the outcome while the box is open.
        DataSourceTmpProdutos->linhaMudou(linha);
        if (!achou)
            Alerta(S("Código Não Encontrado !"));
        return;
    }
    if (campo == u"CUSTO") {
        // An empty or unconvertible value becomes `Decimal()` and is not refused.
        l.CUSTO = valor.canConvert<Decimal>() && valor.isValid() ? valor.value<Decimal>() : Decimal();
        // Rounded per line, ties to the even digit: 3 x 1.2350 = 3.705 gives 3.70. The footer adds
        // these line totals, so it has to be refreshed after this.
        l.CUSTO_TOTAL = (l.QTD * l.CUSTO).rounded(2, Rounding::HalfEven);
        DataSourceTmpProdutos->linhaMudou(linha);
        rodape();
    }
}

// Fills the current line from a search. The row is fixed before the search window opens, and the
// choice goes to that row. Cancelling, or a result without a code, ends the search before the line
// is touched.
void TFrmEntradaProdutos4::PesquisaProduto() {
    const int linha = linhaAtual();
    if (linha < 0 || !DataSourceTmpProdutos->editavel)
        return;
    TPesquisaDados p(this);
    p.setConnection(&conexao_);
    p.JanelaPai = this;
    p.TabelaPesquisa.Nome = S("produtos");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, codigo_fabricante, un")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Produto"), S("Fabricante")};
    p.GridPesquisa.NumeroColunas = 3;
    p.TituloPesquisa = S("Pesquisa De Produtos");
    // a typed code is dropped: the choice replaces it
    if (QWidget* e = QApplication::focusWidget(); e && cxGrid1->isAncestorOf(e) && e != cxGrid1)
        cxGrid1->setFocus();
    if (!p.Execute())
        return;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(S("codigo"));
    if (!codigo)
        return;
    ProdutoConferenciaEscolhido(conexao_, DataSourceTmpProdutos->itens()[linha], *codigo);
    DataSourceTmpProdutos->linhaMudou(linha);
    // After a choice the cost cell opens at once, so the clerk goes straight from product to
    // price.
    const QModelIndex custo = DataSourceTmpProdutos->index(linha, TModeloConferenciaXml::Coluna(S("CUSTO")));
    cxGrid1->setCurrentIndex(custo);
    cxGrid1->edit(custo);
}

void TFrmEntradaProdutos4::BtnNaoImportarClick() {
    reject();
}

void TFrmEntradaProdutos4::BtnImportarClick() {
    // F2 calls this method directly and not through the button, so the disabled state must be
    // checked here to keep a second import from starting during the first.
    if (!BtnImportar->isEnabled())
        return;
    // a cell still being typed is written first, and its rule run
    if (QWidget* e = QApplication::focusWidget(); e && cxGrid1->isAncestorOf(e) && e != cxGrid1)
        cxGrid1->setFocus();
    // Delivers the calls queued for the model now; otherwise the check below could read the line
    // as it was before the last typed cell.
    QCoreApplication::sendPostedEvents(DataSourceTmpProdutos, QEvent::MetaCall);
    const QList<TItemXml>& itens = DataSourceTmpProdutos->itens();
    // Nothing has been written at this point; the grid moves to the offending line and the dialog
    // stays open.
    if (const auto sem = LinhaSemCodigo(itens)) {
        cxGrid1->setCurrentIndex(DataSourceTmpProdutos->index(*sem, 0));
        Alerta(S("Você precisa Selecionar o Codigo interno do Produto"));
        return;
    }
    // A destructor does the restoring so that an import that throws also gives the button back;
    // `accept` is not reached then and the clerk can try again.
    struct Restaura {
        QPushButton* b;
        ~Restaura() {
            b->setText(kImportar);
            b->setEnabled(true);
        }
    } restaura{BtnImportar};
    BtnImportar->setEnabled(false);
    BtnImportar->setText(S("Aguarde Importando produtos..."));
    // Lets the waiting caption paint before the write blocks the thread. Keys and clicks are held
    // back, not handled in the middle of the import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ImportaItensConferidos(conexao_, numero_, fornecedor_, itens, Clock::today());
    // Set after the write and before closing, so the caller finds it true only when the items are
    // in.
    Importou = true;
    accept();
}

bool TFrmEntradaProdutos4::eventFilter(QObject* o, QEvent* e) {
    return ui::guardedOr(this, false, [&] {
        // only digits, Backspace and Enter reach the own code; another key does not open it
        if (o == cxGrid1 && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QModelIndex i = cxGrid1->currentIndex();
            // Returning true swallows the key: on the code column "a" is dropped and "7" goes on
            // to open the cell. Arrows and function keys carry no text and pass, so moving about
            // still works.
            if (i.isValid() && TModeloConferenciaXml::Campo(i.column()) == u"codigo" &&
                !k->text().isEmpty() && k->modifiers() == Qt::NoModifier && k->key() != Qt::Key_Return &&
                k->key() != Qt::Key_Enter && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Escape &&
                !k->text().at(0).isDigit())
                return true;
        }
        return QDialog::eventFilter(o, e);
    });
}
