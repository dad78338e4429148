/*
 * Runs the dialog that edits the items of one quote directly in the database. Releia loads the
 * quote's rows from orcamentos2 into a result model, and the grid shows them through modelo_,
 * whose callbacks decide what may be edited, how numbers look and where a committed cell goes.
 * GravaCelula sends each committed value to the rule for its field and then queues another Releia,
 * so the grid shows what the database now holds. Lines are followed by pk, not by row number,
 * because a reload replaces the rows. Editing, inserting, deleting and searching are all refused
 * on a quote marked lancado.
 */
#include "quotes/uFrmManutencaoOrcamentos2.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/LinhaVenda.h"
#include "quotes/ItensManutencaoOrcamento.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDadosDelegado.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kPesquisar = "Tecle [F6] Para Pesquisar";

class TDelegadoCodigoItem : public TDelegadoPesquisa {
public:
    using TDelegadoPesquisa::TDelegadoPesquisa;
    // Caps the typed code at 13 characters. An editor that is not a line edit, or a null one, is
    // returned unchanged.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoPesquisa::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(13);
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (!GravaTextoMudado(editor, m, i))
            TDelegadoPesquisa::setModelData(editor, m, i);
    }
};

// Gives the decimals a field is shown with: 3 for the quantity, 2 for prices, totals, discount and
// margin, and -1 for a field that takes no number format. The list is static because this runs
// again for each cell the grid asks about.
int Casas(const QString& campo) {
    if (campo == u"qtd")
        return 3;
    static const QStringList dinheiro = {S("custo_un"),          S("ml"),
                                         S("valor_un_vista"),    S("desconto"),
                                         S("valor_total_vista"), S("valor_un_prazo"),
                                         S("valor_total_prazo")};
    return dinheiro.contains(campo) ? 2 : -1;
}

} // namespace

TFrmManutencaoOrcamentos2::TFrmManutencaoOrcamentos2(db::Connection& conexao, const Orcamento& orcamento,
                                                     const TParametrosManutencao& parametros, QWidget* parent)
    : QDialog(parent), conexao_(conexao), orcamento_(orcamento), parametros_(parametros) {
    setObjectName(S("FrmManutencaoOrcamentos2"));
    setWindowTitle(S("Manutenção De Orçamentos - Produtos") + S(" - Cliente: ") + orcamento_.nome_cliente);
    auto* v = new QVBoxLayout(this);
    auto* acoes = new QGroupBox(S("Ações"), this);
    auto* la = new QHBoxLayout(acoes);
    incluir = new QPushButton(S(" &Incluir - [F2] "), acoes);
    excluir = new QPushButton(S("&Excluir - [F3] "), acoes);
    incluir->setObjectName(S("incluir"));
    excluir->setObjectName(S("excluir"));
    // Without autoDefault, Enter in the dialog cannot press these buttons. Without focus, a click
    // on them does not take the focus from the grid or its open editor.
    for (QPushButton* b : {incluir, excluir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        la->addWidget(b);
    }
    la->addStretch();
    v->addWidget(acoes);

    Orcamentos2 = new ui::ResultModel(this);
    Orcamentos2->setObjectName(S("Orcamentos2"));
    // The order matters: the fixed column numbers used below (0 code, 1 product, 3 cost, 5 margin)
    // are positions in this list. The pk is not listed, yet it is read by name from the query's
    // result.
    Orcamentos2->setColumns({{S("codigo_produto"), S("Código")},
                             {S("nome_produto"), S("Produto")},
                             {S("un"), S("UN")},
                             {S("custo_un"), S("Custo")},
                             {S("qtd"), S("QTD")},
                             {S("ml"), S("% ML")},
                             {S("valor_un_vista"), S("Valor UN V.")},
                             {S("desconto"), S("Desconto")},
                             {S("valor_total_vista"), S("Valor Total V.")},
                             {S("valor_un_prazo"), S("Valor UN P.")},
                             {S("valor_total_prazo"), S("Valor Total P.")}});
    TModeloLinhas::Passos passos;
    // The two unit prices open only if the parameters allow it. Product name, unit and both totals
    // fall through to false, so they change only through the other fields and a reload.
    passos.editavel = [this](int, const QString& campo) {
        if (orcamento_.lancado)
            return false;
        if (campo == u"valor_un_vista" || campo == u"valor_un_prazo")
            return parametros_.permiteAlterarPrecoUn;
        return campo == u"codigo_produto" || campo == u"custo_un" || campo == u"qtd" || campo == u"ml" ||
               campo == u"desconto";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        ui::guarded([&] { GravaCelula(linha, campo, valor); });
    };
    // The edit role gets the same text as the display role, so an editor opens on the rounded
    // value: a price of 2.345 appears with two places as 2.35, and a quantity of 1.5 with three. A
    // null number becomes empty text.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        const int casas = Casas(campo);
        if ((papel != Qt::DisplayRole && papel != Qt::EditRole) || casas < 0)
            return std::nullopt;
        const auto d = Orcamentos2->decimal(linha, Orcamentos2->fieldIndex(campo));
        return QVariant(d ? formatDecimal(*d, casas, Rounding::HalfUp) : QString());
    };
    modelo_ = new TModeloLinhas(Orcamentos2, std::move(passos), this);
    GridOrcamentos2 = new QTableView(this);
    GridOrcamentos2->setObjectName(S("GridOrcamentos2"));
    GridOrcamentos2->setModel(modelo_);
    // EditKeyPressed is left out, so F2 opens no editor in the grid and can reach keyPressEvent,
    // where it inserts a line.
    GridOrcamentos2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    GridOrcamentos2->setSelectionMode(QAbstractItemView::SingleSelection);
    GridOrcamentos2->setItemDelegate(new TDelegadoLinhas(GridOrcamentos2));
    // A column delegate takes precedence over the one set for the whole view, so the code column
    // alone gets the length limit and the product search.
    GridOrcamentos2->setItemDelegateForColumn(
        0, new TDelegadoCodigoItem([this] { ui::guarded([this] { ProdutoPesquisa(); }); }, nullptr,
                                   GridOrcamentos2));
    GridOrcamentos2->verticalHeader()->hide();
    GridOrcamentos2->setColumnWidth(0, 120);
    GridOrcamentos2->setColumnWidth(1, 280);
    // Hidden columns keep their place in the model, so the column numbers are the same under each
    // setting.
    GridOrcamentos2->setColumnHidden(3, !parametros_.campoCusto);
    GridOrcamentos2->setColumnHidden(5, !parametros_.exibirMl);
    v->addWidget(GridOrcamentos2, 1);
    StatusBar0 = new QLabel(this);
    StatusBar0->setObjectName(S("StatusBar0"));
    v->addWidget(StatusBar0);

    // These defaults can be replaced by the owner of the dialog. Manager authorisation is denied
    // until someone supplies it, and PesquisaProduto starts empty, which makes ProdutoPesquisa
    // return at once.
    EscolheTabela = [this](qint64 codigo) { return EscolheTabelaPreco(this, conexao_, codigo); };
    AutorizacaoGerente = [] { return false; };
    ui::connectGuarded(incluir, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos2::incluirClick);
    ui::connectGuarded(excluir, &QPushButton::clicked, this, &TFrmManutencaoOrcamentos2::excluirClick);
    // Must come after setModel, which gives the view a new selection model.
    connect(GridOrcamentos2->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                ui::guarded([&] {
                    // Leaving the code cell after an unknown code brings the clerk back to it. The
                    // flag is cleared first, so the move made by Releia is not sent back again,
                    // and the pk is taken now from the line being left.
                    if (CodigoNaoEncontrado && modelo_->campo(anterior.column()) == u"codigo_produto") {
                        CodigoNaoEncontrado = false;
                        const auto pk =
                            Orcamentos2->integer(anterior.row(), Orcamentos2->fieldIndex(S("pk")));
                        // Waits until the current selection change is over, since Releia replaces
                        // the rows and moves the current cell itself. With this as context, the
                        // call is dropped if the dialog is destroyed first.
                        QTimer::singleShot(0, this, [this, pk] { Releia(pk, S("codigo_produto"), true); });
                        return;
                    }
                    StatusBar0->setText(modelo_->campo(atual.column()) == u"codigo_produto" ? S(kPesquisar)
                                                                                            : QString());
                });
            });
    if (orcamento_.lancado) {
        incluir->setEnabled(false);
        excluir->setEnabled(false);
    }
    // With no cell focused yet, row and column both start at -1, and Releia settles on the first
    // line and column 0 if the quote has items.
    Releia(std::nullopt, QString());
    resize(1100, 480);
}

TFrmManutencaoOrcamentos2::~TFrmManutencaoOrcamentos2() {
    ui::markClosing(this);
}

int TFrmManutencaoOrcamentos2::ColunaDoCampo(const QString& campo) const {
    return modelo_->coluna(campo);
}

std::optional<qint64> TFrmManutencaoOrcamentos2::ChaveFocada() const {
    const QModelIndex i = GridOrcamentos2->currentIndex();
    if (!i.isValid())
        return std::nullopt;
    // A grid row is used directly as a row of Orcamentos2, so modelo_ must keep the same row
    // order.
    return Orcamentos2->integer(i.row(), Orcamentos2->fieldIndex(S("pk")));
}

// Reloads the items and puts the cursor back. A pk that is found wins; otherwise the old row
// number is kept, limited to the rows left. An empty campo keeps the old column, and abre also
// opens the editor there.
void TFrmManutencaoOrcamentos2::Releia(std::optional<qint64> pk, const QString& campo, bool abre) {
    // Position is read before setResult replaces the rows it refers to.
    const int colunaAntes = std::max(0, GridOrcamentos2->currentIndex().column());
    const int linhaAntes = GridOrcamentos2->currentIndex().row();
    Orcamentos2->setResult(conexao_.exec(S("SELECT * FROM orcamentos2 WHERE numero = :nNum ORDER BY pk"),
                                         {{S("nNum"), orcamento_.numero}}));
    // Deleting the last of four lines leaves linhaAntes at 3 and three rows, so min(3, 2) selects
    // row 2. An empty quote gives -1 and the method returns without a current cell.
    int linha = std::min(linhaAntes, Orcamentos2->loadedRows() - 1);
    if (pk)
        for (int r = 0; r < Orcamentos2->loadedRows(); ++r)
            if (Orcamentos2->integer(r, Orcamentos2->fieldIndex(S("pk"))) == pk)
                linha = r;
    if (linha < 0 && Orcamentos2->loadedRows() > 0)
        linha = 0;
    if (linha < 0)
        return;
    const int coluna = campo.isEmpty() ? colunaAntes : modelo_->coluna(campo);
    GridOrcamentos2->setCurrentIndex(modelo_->index(linha, std::max(0, coluna)));
    if (abre) {
        GridOrcamentos2->setFocus();
        GridOrcamentos2->edit(GridOrcamentos2->currentIndex());
        StatusBar0->setText(S(kPesquisar));
    }
}

// The pk is read at the start because the queued reload runs later, when the row number may belong
// to another line.
void TFrmManutencaoOrcamentos2::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    const auto pk = Orcamentos2->integer(linha, Orcamentos2->fieldIndex(S("pk")));
    if (!pk || orcamento_.lancado)
        return;
    const QString texto = valor.toString();
    const QString& modo = parametros_.ModoArredondar;
    // Stays empty for the fields other than the code, so the reload keeps whichever column is
    // focused when the timer fires.
    QString proximo;
    if (campo == u"codigo_produto") {
        CodigoNaoEncontrado = false;
        TDialogosItemManutencao d;
        d.alerta = [](const QString& m) { Alerta(m); };
        d.gerente = AutorizacaoGerente;
        d.tabelaPreco = EscolheTabela;
        const bool achou = EntraCodigoItemManutencao(conexao_, *pk, texto, modo, d);
        // Blank text does not count as an unknown code, so the clerk can leave an empty code cell
        // without being sent back.
        CodigoNaoEncontrado = !achou && !texto.trimmed().isEmpty();
        // A product found: two cells on (the unit and past it, to the first the clerk types).
        proximo = achou ? S("qtd") : S("codigo_produto");
    } else if (campo == u"qtd") {
        AlteraQtdItemManutencao(conexao_, *pk, pos::ValorDigitado(texto, S("QTD")), modo);
    } else if (campo == u"valor_un_vista") {
        AlteraVistaItemManutencao(conexao_, *pk, pos::ValorDigitado(texto, S("Valor UN V.")), modo);
    } else if (campo == u"valor_un_prazo") {
        AlteraPrazoItemManutencao(conexao_, *pk, pos::ValorDigitado(texto, S("Valor UN P.")), modo);
    } else if (campo == u"ml") {
        TDialogosItemManutencao d;
        d.gerente = AutorizacaoGerente;
        AlteraMargemItemManutencao(conexao_, *pk, pos::ValorDigitado(texto, S("% ML")), modo,
                                   parametros_.pedirSenhaValorUn, d);
    } else {
        // Of the editable fields, cost and discount arrive here. They are stored under their own
        // field name, without the rounding mode the other rules receive.
        GravaCampoItemManutencao(conexao_, *pk, campo, pos::ValorDigitado(texto, campo));
    }
    // Read again once the editor that wrote has let go of its cell.
    QTimer::singleShot(0, this, [this, pk, proximo] { Releia(pk, proximo); });
}

void TFrmManutencaoOrcamentos2::ProdutoPesquisa() {
    if (orcamento_.lancado || !PesquisaProduto)
        return;
    // Comes before the search window opens and takes the focus from the grid.
    AbandonaEdicao(GridOrcamentos2);
    const auto codigo = PesquisaProduto(this);
    if (!codigo)
        return;
    // A line is inserted only once a product has been chosen and no line is focused, so a
    // cancelled search adds nothing to an empty quote.
    auto pk = ChaveFocada();
    if (!pk)
        pk = IncluiItemOrcamento(conexao_, orcamento_.numero);
    EscolheProdutoItemManutencao(conexao_, *pk, *codigo, parametros_.ModoArredondar);
    Releia(pk, S("qtd"), true);
}

void TFrmManutencaoOrcamentos2::incluirClick() {
    if (orcamento_.lancado)
        return;
    // The blank line is in the database before its code is typed; done clears it if it never gets
    // a product.
    const qint64 pk = IncluiItemOrcamento(conexao_, orcamento_.numero);
    Releia(pk, S("codigo_produto"), true);
}

void TFrmManutencaoOrcamentos2::excluirClick() {
    const auto pk = ChaveFocada();
    if (orcamento_.lancado || !pk)
        return;
    // The key is already held at this point, so the line that was focused when the question
    // appeared is the one deleted. Answering no leaves an open edit alone.
    if (!Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    AbandonaEdicao(GridOrcamentos2);
    ExcluiItemOrcamento(conexao_, *pk);
    Releia(std::nullopt, QString());
}

// Accepting, rejecting and closing the dialog all pass through here. The cleanup runs before
// QDialog::done, so code waiting for the dialog to finish reads the quote after it.
void TFrmManutencaoOrcamentos2::done(int r) {
    ui::guarded([this] { ApagaItensSemProduto(conexao_, orcamento_.numero); });
    QDialog::done(r);
}

void TFrmManutencaoOrcamentos2::keyPressEvent(QKeyEvent* e) {
    // True when the focus is in a child of the grid, that is, a cell editor. F2 and F3 are then
    // left to the default handling, so they do not insert or delete in the middle of an edit.
    const bool editando = GridOrcamentos2->isAncestorOf(QApplication::focusWidget()) &&
                          QApplication::focusWidget() != GridOrcamentos2;
    if (e->modifiers() == Qt::NoModifier && !editando) {
        if (e->key() == Qt::Key_F2) {
            // A direct call bypasses connectGuarded, so the guard is applied here, and the click
            // methods test lancado themselves because the disabled buttons do not stop these keys.
            ui::guarded([this] { incluirClick(); });
            return;
        }
        if (e->key() == Qt::Key_F3) {
            ui::guarded([this] { excluirClick(); });
            return;
        }
    }
    QDialog::keyPressEvent(e);
}
