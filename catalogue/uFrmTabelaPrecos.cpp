/*
 * Reads the price lists that hold a product and shows them in a modal grid, either to pick one or
 * just to look at them. Picking goes from the query to the emptiness test, then to the dialog, and
 * LinhaTabelaPreco turns the focused row and the Confirma flag into the returned record. Viewing
 * binds a model of its own to the same grid and reads nothing back. Liga has to run after a model
 * is filled, because that is when it puts the focus on the first row that the picker later reads.
 */
#include "catalogue/uFrmTabelaPrecos.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "shell/DelegadoMoeda.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

QPointer<TFrmTabelaPrecos> FrmTabelaPrecos;

// The join on the list's name drops a price row whose tabela has no match in nome_tabela_preco, so
// such a list is not offered for choosing.
db::Result LeTabelasPrecoProduto(db::Connection& conexao, qint64 codigoProduto) {
    return conexao.exec(
        QStringLiteral("select t.preco, t.qtd, t.tabela, n.comissao from tabela_preco_produtos t, "
                       "nome_tabela_preco n where t.codigo_produto = :pCod and n.nome = t.tabela"),
        {{QStringLiteral("pCod"), codigoProduto}});
}

TTabelaPrecoEscolhida LinhaTabelaPreco(const ui::ResultModel& m, int linha, bool confirma) {
    TTabelaPrecoEscolhida r;
    // The row test comes before the confirma test, so with no focused row the answer is SemTabelas
    // even after Cancelar. For a model with 3 loaded rows, 0 to 2 pass, while -1 and 3 return the
    // default record.
    if (linha < 0 || linha >= m.loadedRows())
        return r;
    if (!confirma) {
        r.resultado = TResultadoTabelaPreco::Recusada;
        return r;
    }
    r.resultado = TResultadoTabelaPreco::Escolhida;
    // A column absent from the result set gives an empty optional instead of an error, which lets
    // readings with fewer fields share this function.
    auto decimal = [&](const char* campo) -> std::optional<Decimal> {
        const int f = m.fieldIndex(QLatin1String(campo));
        return f < 0 ? std::nullopt : m.decimal(linha, f);
    };
    const int tabela = m.fieldIndex(QStringLiteral("tabela"));
    if (tabela >= 0)
        r.tabela = m.text(linha, tabela);
    r.preco = decimal("preco");
    r.qtd = decimal("qtd");
    r.comissao = decimal("comissao");
    return r;
}

TFrmTabelaPrecos::TFrmTabelaPrecos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmTabelaPrecos"));
    setWindowTitle(QStringLiteral("Lista de Preços"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Selecione o preço desejado"), this);
    v->addWidget(Label1);
    GridEntrad2 = new QTableView(this);
    GridEntrad2->setObjectName(QStringLiteral("GridEntrad2"));
    GridEntrad2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridEntrad2->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridEntrad2->setSelectionMode(QAbstractItemView::SingleSelection);
    // "Preço" is money, whichever reading the caller binds.
    GridEntrad2->setItemDelegateForColumn(1, new TDelegadoMoeda(GridEntrad2));
    GridEntrad2->setSortingEnabled(false);
    GridEntrad2->verticalHeader()->hide();
    v->addWidget(GridEntrad2, 1);
    Panel = new QWidget(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    auto* botoes = new QHBoxLayout(Panel);
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), Panel);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), Panel);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* b : {Confirmar, Cancelar}) {
        // Without autoDefault, QDialog does not make either button the one that Enter presses;
        // Enter is handled in keyPressEvent.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addWidget(Panel);
    TabelaPrecos = new ui::ResultModel(this);
    Liga(TabelaPrecos);
    // Confirma starts out true, so closing is enough to accept; Cancelar is the one button that
    // changes the flag.
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { close(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] {
        Confirma = false;
        close();
    });
    // Goes through the button's click so that a double click and Confirmar share one path. The
    // click also works while the panel is hidden, so a double click closes the viewer as well.
    ui::connectGuarded(GridEntrad2, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            Confirmar->click();
    });
    FrmTabelaPrecos = this;
}

TFrmTabelaPrecos::~TFrmTabelaPrecos() {
    tulvar::ui::markClosing(this);
    // A newer dialog may have taken over the global pointer, and that one must stay registered
    // when an older dialog is destroyed.
    if (FrmTabelaPrecos == this)
        FrmTabelaPrecos = nullptr;
}

void TFrmTabelaPrecos::Liga(ui::ResultModel* m) {
    // The grid's three columns, whatever else the reading brings.
    GridEntrad2->setModel(m);
    m->setColumns({{QStringLiteral("tabela"), QStringLiteral("Tabela")},
                   {QStringLiteral("preco"), QStringLiteral("Preço")},
                   {QStringLiteral("qtd"), QStringLiteral("QTD")}});
    // An empty model gets no current index, so LinhaFocada then answers -1. The constructor's call
    // normally ends this way, as its model has not been given a result yet.
    if (m->rowCount() > 0)
        GridEntrad2->setCurrentIndex(m->index(0, 0));
}

int TFrmTabelaPrecos::LinhaFocada() const {
    const QModelIndex i = GridEntrad2->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TFrmTabelaPrecos::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::centerOnScreen(this);
    GridEntrad2->setFocus();
}

void TFrmTabelaPrecos::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (ui::enterMovesOn(this, e))
            return;
        switch (e->key()) {
        case Qt::Key_Escape:
            // Esc closes without refusing: the focused list counts as chosen.
            close();
            return;
        default:
            QDialog::keyPressEvent(e);
        }
    });
}

TTabelaPrecoEscolhida EscolheTabelaPreco(QWidget* pai, db::Connection& conexao, qint64 codigoProduto) {
    db::Result linhas = LeTabelasPrecoProduto(conexao, codigoProduto);
    // Tested before the result is moved into the model and before the window is built, so a
    // product without lists opens no dialog.
    if (linhas.isEmpty())
        return {};
    ui::Modal<TFrmTabelaPrecos> janela(pai);
    janela->TabelaPrecos->setResult(std::move(linhas));
    // Bound a second time because the constructor bound the model while it was empty; this call
    // puts the focus on row 0, which is what closing without moving returns.
    janela->Liga(janela->TabelaPrecos);
    janela.exec();
    // The window can be destroyed while its modal loop runs, and its model and grid go with it.
    // The caller then gets SemTabelas.
    if (!janela)
        return {};
    return LinhaTabelaPreco(*janela->TabelaPrecos, janela->LinhaFocada(), janela->Confirma);
}

void MostraTabelasPreco(QWidget* pai, db::Connection& conexao, qint64 codigoProduto) {
    ui::Modal<TFrmTabelaPrecos> janela(pai);
    // The dialog is the parent, so this model lives as long as the grid that shows it. The query
    // brings all columns without the join, so lists with no registered name appear here too.
    auto* fonte = new ui::ResultModel(janela.get());
    fonte->setResult(
        conexao.exec(QStringLiteral("select * from tabela_preco_produtos where codigo_produto = :wCOD"),
                     {{QStringLiteral("wCOD"), codigoProduto}}));
    janela->Liga(fonte);
    janela->Panel->hide();
    janela.exec();
}
