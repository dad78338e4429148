// The product lines of the consignment screen: the grid over the station's lines table, the code,
// the lookup, the unit price and the quantity, each written to its line at once.

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/DelegadoPesquisaVenda.h"
#include "pos/LinhaVenda.h"
#include "pos/RegrasClienteVenda.h"
#include "quotes/RegrasCondicional.h"
#include "quotes/uFrmInclusaoCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

// Kept as a narrow string because of the accent; ProdutoDigitado decodes it with fromUtf8 before
// showing it.
const char* const kNaoEncontrado = "Código Não Encontrado !";

// The cell editor of the code: at most 16 characters, and the lookup button.
class TDelegadoCodigoCondicional : public pos::TDelegadoPesquisaVenda {
public:
    using pos::TDelegadoPesquisaVenda::TDelegadoPesquisaVenda;
    // The limit is set only if the base class hands back a line edit itself. For any other widget,
    // or null, the cast gives null and the editor goes through untouched.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = pos::TDelegadoPesquisaVenda::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(16);
        return w;
    }
    // The base class writes only when GravaTextoMudado returns false, so one edit is not passed on
    // by both routes.
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (!GravaTextoMudado(editor, m, i))
            pos::TDelegadoPesquisaVenda::setModelData(editor, m, i);
    }
};

// The order counts: MontaLinhas puts the code delegate on column 0 and stretches column 1, and
// ProdutoDigitado moves two columns to the right of the code, which is un. The key pk is not a
// column here; it is read from the result by field name.
QList<ui::ResultModel::Column> Colunas() {
    return {{QStringLiteral("codigo_produto"), QString::fromUtf8("Código")},
            {QStringLiteral("nome_produto"), QStringLiteral("Produto")},
            {QStringLiteral("un"), QStringLiteral("UN")},
            {QStringLiteral("valor_un"), QStringLiteral("Valor UN")},
            {QStringLiteral("valor_un_prazo"), QStringLiteral("Valor UN. Prazo")},
            {QStringLiteral("qtd"), QStringLiteral("QTD")},
            {QStringLiteral("valor_total"), QStringLiteral("Valor Total")},
            {QStringLiteral("valor_total_prazo"), QStringLiteral("Valor Total Prazo")}};
}

// Fields that MontaLinhas shows with two decimals. A new numeric column has to be named here too,
// or its display is not formatted there.
bool Numerico(const QString& campo) {
    return campo == u"valor_un" || campo == u"valor_un_prazo" || campo == u"qtd" || campo == u"valor_total" ||
           campo == u"valor_total_prazo";
}

} // namespace

// The form must already have a QVBoxLayout when this runs: the cast is unchecked, and the grid and
// the strip below it are appended to that layout.
void TFrmInclusaoCondicional::MontaLinhas() {
    auto* v = static_cast<QVBoxLayout*>(layout());
    linhas_ = new ui::ResultModel(this);
    linhas_->setObjectName(QStringLiteral("TmpCondicional2"));
    linhas_->setColumns(Colunas());
    TModeloLinhas::Passos passos;
    // The parameter is read on each call, so a change to it takes effect without rebuilding the
    // grid. Fields not named here, such as un, valor_un_prazo and the totals, cannot be edited.
    passos.editavel = [this](int, const QString& campo) {
        if (campo == u"valor_un")
            return ParametrosCondicional.text(QStringLiteral("permite_alterar_preco_un")).trimmed() == u"S";
        return campo == u"codigo_produto" || campo == u"nome_produto" || campo == u"qtd";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        GravaCelula(linha, campo, valor);
    };
    // Returning nullopt declines the cell, so the edit role is not rounded here. For display,
    // half-even rounding turns 2.345 into 2.34 and 2.355 into 2.36, and a missing value gives an
    // empty cell.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole || !Numerico(campo))
            return std::nullopt;
        const auto d = linhas_->decimal(linha, linhas_->fieldIndex(campo));
        return QVariant(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
    };
    modelo_ = new TModeloLinhas(linhas_, std::move(passos), this);
    GridTmpCondicional2 = new QTableView(this);
    GridTmpCondicional2->setObjectName(QStringLiteral("GridTmpCondicional2"));
    GridTmpCondicional2->setModel(modelo_);
    GridTmpCondicional2->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    GridTmpCondicional2->setSelectionMode(QAbstractItemView::SingleSelection);
    GridTmpCondicional2->setItemDelegate(new TDelegadoLinhas(GridTmpCondicional2));
    // In Qt a column's delegate takes precedence over the view's own, so column 0 gets the code
    // editor and the other columns keep TDelegadoLinhas.
    GridTmpCondicional2->setItemDelegateForColumn(
        0, new TDelegadoCodigoCondicional([this] { ui::guarded([this] { ProdutoPesquisa(); }); }, this,
                                          GridTmpCondicional2));
    GridTmpCondicional2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // This has to come after setModel, which gives the view a new selection model; a connection
    // made earlier would hang on the old one.
    ui::connectGuarded(GridTmpCondicional2->selectionModel(), &QItemSelectionModel::currentChanged, this,
                       [this](const QModelIndex& a, const QModelIndex& b) { CelulaDeixada(a, b); });
    v->addWidget(GridTmpCondicional2, 1);

    auto* faixa = new QHBoxLayout;
    auto* acoes = new QGroupBox(QString::fromUtf8("Ações"), this);
    auto* a = new QHBoxLayout(acoes);
    incluir = new QPushButton(QStringLiteral("[F2] - Incluir"), acoes);
    excluir = new QPushButton(QStringLiteral("[F3] - Excluir"), acoes);
    Finalizar = new QPushButton(QStringLiteral("[Alt + F] - Finalizar"), acoes);
    incluir->setObjectName(QStringLiteral("incluir"));
    excluir->setObjectName(QStringLiteral("excluir"));
    Finalizar->setObjectName(QStringLiteral("Finalizar"));
    // Without focus, a click on a button does not pull the focus out of an open cell editor, and
    // with autoDefault off Enter in a dialog does not press one. The click handlers deal with the
    // open editor themselves.
    for (QPushButton* b : {incluir, excluir, Finalizar}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        a->addWidget(b);
    }
    faixa->addWidget(acoes);
    // Builds a read-only total box, stores its line edit in the member passed by reference and
    // returns the frame, so the caller can hide the caption and the field together.
    auto caixaTotal = [&](const char* legenda, const char* nome, QLineEdit*& e) {
        auto* caixa = new QGroupBox(QString::fromUtf8(legenda), this);
        auto* l = new QHBoxLayout(caixa);
        e = new QLineEdit(caixa);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(140);
        l->addWidget(e);
        faixa->addWidget(caixa);
        return caixa;
    };
    caixaTotal("Total à Vista", "total", total);
    caixaTotalPrazo = caixaTotal("Total à Prazo", "total_prazo", total_prazo);
    caixaTotalPrazo->hide();
    faixa->addStretch();
    v->addLayout(faixa);
}

// Gives no key when there is no current cell, or when its row lies beyond the rows now loaded.
// Callers must handle that case: excluirClick stops, while ProdutoPesquisa adds a line.
std::optional<qint64> TFrmInclusaoCondicional::ChaveAtual() const {
    const QModelIndex i = GridTmpCondicional2->currentIndex();
    if (!i.isValid() || i.row() >= linhas_->rowCount())
        return std::nullopt;
    return linhas_->integer(i.row(), linhas_->fieldIndex(QStringLiteral("pk")));
}

// A cell editor is a descendant of the grid, so focus inside the grid but not on the grid itself
// means a cell is being edited.
bool TFrmInclusaoCondicional::Editando() const {
    QWidget* foco = QApplication::focusWidget();
    return foco && foco != GridTmpCondicional2 && GridTmpCondicional2->isAncestorOf(foco);
}

// Reads the lines again and picks the current cell: the line with the given pk if it is there,
// otherwise the old row. With abre the cell also takes the focus and opens, provided it is
// editable.
void TFrmInclusaoCondicional::Releia(std::optional<qint64> pk, const QString& campo, bool abre) {
    // Taken before the rows are replaced, as that can drop the grid's current cell. Only its row
    // and column numbers are used afterwards.
    const QModelIndex antes = GridTmpCondicional2->currentIndex();
    linhas_->setResult(c_.exec(QStringLiteral("SELECT * FROM ") +
                               tabelas_.sql(TabelaCondicional::Condicional2) +
                               QStringLiteral(" ORDER BY pk")));
    // The old row is held within the new count: if row 4 was current and four rows remain, min(4,
    // 3) gives row 3. Without a current cell the last row is taken, and an empty table gives -1,
    // which returns below.
    int linha = antes.isValid() ? std::min(antes.row(), linhas_->rowCount() - 1) : linhas_->rowCount() - 1;
    if (pk)
        for (int i = 0; i < linhas_->rowCount(); ++i)
            if (linhas_->integer(i, linhas_->fieldIndex(QStringLiteral("pk"))) == pk)
                linha = i;
    if (linha < 0)
        return;
    // An empty field name keeps the old column. The max turns the -1 of an invalid index, or of a
    // column not found, into column 0.
    const int coluna = campo.isEmpty() ? std::max(0, antes.column()) : std::max(0, modelo_->coluna(campo));
    const QModelIndex i = modelo_->index(linha, coluna);
    GridTmpCondicional2->setCurrentIndex(i);
    if (!abre)
        return;
    GridTmpCondicional2->setFocus();
    // A read-only cell still becomes current and the grid keeps the focus; only the editor is not
    // opened. This is what happens on valor_un when its price may not be changed.
    if (modelo_->flags(i) & Qt::ItemIsEditable)
        GridTmpCondicional2->edit(i);
}

void TFrmInclusaoCondicional::ReleiaDepois(std::optional<qint64> pk, const QString& campo, bool abre) {
    // The grid's editor is still closing when a cell's change is written: the rows are read again
    // once it is gone. A question asked meanwhile took the focus with it: it comes back to the grid.
    QTimer::singleShot(0, this, [this, pk, campo, abre] {
        ui::guarded(this, [&] {
            Releia(pk, campo, abre);
            // Releia sets the focus itself only when abre is set, so the other case is covered
            // here.
            if (!abre)
                GridTmpCondicional2->setFocus();
        });
    });
}

// The open edit is dropped before the rows change under it. No cell is being written at this
// point, so the rows are read at once instead of through ReleiaDepois.
void TFrmInclusaoCondicional::incluirClick() {
    AbandonaEdicao(GridTmpCondicional2);
    const qint64 pk = IncluiLinhaCondicional(c_, tabelas_);
    Releia(pk, QStringLiteral("codigo_produto"), true);
}

void TFrmInclusaoCondicional::excluirClick() {
    // The key is taken before the question, so the line deleted is the one that was current when
    // the clerk was asked. Without a line, no question appears.
    const auto pk = ChaveAtual();
    if (!pk || !Pergunta(QStringLiteral("Deseja Realmente Excluir Este Registro ?")))
        return;
    AbandonaEdicao(GridTmpCondicional2);
    ExcluiLinhaCondicional(c_, tabelas_, *pk);
    // With no pk the position is kept: after deleting row 2 of several, the line that moved up
    // into row 2 becomes current, or the new last line if there is none.
    Releia(std::nullopt, QString(), false);
    TotalizaCondicional();
}

// Entry point for edits made in the grid. The row number is turned into the pk first, because the
// handlers read, change and store the line by key and the rows may be reloaded in between.
void TFrmInclusaoCondicional::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    const auto pk = linhas_->integer(linha, linhas_->fieldIndex(QStringLiteral("pk")));
    if (!pk)
        return;
    const QString texto = valor.toString();
    if (campo == u"codigo_produto")
        ProdutoDigitado(*pk, texto);
    else if (campo == u"valor_un")
        PrecoDigitado(*pk, texto);
    else if (campo == u"qtd")
        QuantidadeDigitada(*pk, texto);
    else if (auto l = LeLinhaCondicional(c_, tabelas_, *pk)) {
        // Of the fields MontaLinhas lets the clerk edit, only nome_produto gets this far. It
        // changes no amount, so no totals are worked out.
        l->nome_produto = texto;
        GravaLinhaCondicional(c_, tabelas_, *l);
        ReleiaDepois(*pk, QString(), false);
    }
}

namespace {

// The product as the line takes it, from a typed code or the lookup.
void PreencheLinha(TLinhaCondicional& l, const TProdutoCondicional& p, const TPrecoLinha& preco) {
    l.codigo_produto = p.codigo;
    l.nome_produto = p.nome;
    l.un = p.un;
    l.valor_un = preco.valor_un;
    // A product without a term price leaves the line's own value in place, and the same goes for
    // an empty aliquota below.
    if (preco.valor_un_prazo)
        l.valor_un_prazo = preco.valor_un_prazo;
    l.custo_un = p.custo;
    // Taking a product sets the quantity back to 1, even when the code of a line that already had
    // 5 is replaced.
    l.qtd = Decimal::fromInt(1);
    if (!p.aliquota.isEmpty())
        l.aliquota = p.aliquota;
}

// Leaves the quantity and the term price as they were; the caller works out the line's totals
// again afterwards.
void LimpaProduto(TLinhaCondicional& l) {
    l.codigo_produto.reset();
    l.nome_produto.clear();
    l.un.clear();
    l.valor_un = Decimal();
    l.custo_un.reset();
    l.aliquota.clear();
}

} // namespace

// Handles a typed code in one of four ways: an empty text clears the product, an unknown code
// clears it and warns, a refused stock question clears only the code, and a found product fills
// the line. All but the refusal go on to the totals.
void TFrmInclusaoCondicional::ProdutoDigitado(qint64 pk, const QString& texto) {
    // Lowered at the start so that CelulaDeixada does not act on the result of an earlier code.
    CodigoNaoEncontrado = false;
    auto l = LeLinhaCondicional(c_, tabelas_, pk);
    if (!l)
        return;
    bool achou = false;
    if (texto.trimmed().isEmpty()) {
        LimpaProduto(*l);
    } else {
        // A text that gives no code skips the database and ends up as not found, just like a code
        // without a product.
        const auto codigo = pos::CodigoDigitado(texto.trimmed());
        const auto p = codigo ? LeProdutoCondicional(c_, *codigo) : std::nullopt;
        if (p) {
            // A missing stock counts as zero, so it raises the question too. With a stock above
            // zero the question is not asked.
            if (p->estoque.value_or(Decimal()) <= Decimal() &&
                !Pergunta(QStringLiteral("Produto sem estoque Deseja continuar?"))) {
                // The code is cleared; the rest of the line stays as it was.
                l->codigo_produto.reset();
                GravaLinhaCondicional(c_, tabelas_, *l);
                ReleiaDepois(pk, QStringLiteral("codigo_produto"), false);
                return;
            }
            const bool prazo = MostraPrazo();
            PreencheLinha(*l, *p,
                          PrecoProduto(prazo, ParametrosCondicional.text(QStringLiteral("PRECO_V_P")),
                                       p->preco_vista, p->preco_prazo));
            achou = true;
        } else {
            LimpaProduto(*l);
            Alerta(QString::fromUtf8(kNaoEncontrado));
            CodigoNaoEncontrado = true;
        }
    }
    // The order matters: the line's totals go into the record, the record is stored, and only then
    // is TotalizaCondicional called, which is not handed the line.
    TotalizaLinha(*l, ModoArredondar, MostraPrazo());
    GravaLinhaCondicional(c_, tabelas_, *l);
    TotalizaCondicional();
    if (!achou) {
        // After an unknown code the cell opens again for typing; after an emptied one it only
        // becomes current.
        ReleiaDepois(pk, QStringLiteral("codigo_produto"), CodigoNaoEncontrado);
        return;
    }
    if (ParametrosCondicional.text(QStringLiteral("INCLUIR_PRODUTO_AUTOMATICAMENTE")).trimmed() == u"S") {
        ReleiaDepois(pk, QString(), false);
        // The 10 ms wait lets the zero-delay reread queued just above run first, so the new line
        // is added to a grid whose editor has closed.
        QTimer::singleShot(10, this, [this] { ui::guarded(this, [this] { incluirClick(); }); });
        return;
    }
    // Two cells to the right of the code.
    ReleiaDepois(pk, modelo_->campo(modelo_->coluna(QStringLiteral("codigo_produto")) + 2), false);
}

void TFrmInclusaoCondicional::ProdutoPesquisa() {
    AbandonaEdicao(GridTmpCondicional2);
    TPesquisaDados p;
    PreparaPesquisa(p, QStringLiteral("produtos"),
                    QStringLiteral("codigo, nome, un, custo, preco_vista, preco_prazo, aliquota"),
                    {QString::fromUtf8("Código"), QStringLiteral("Produto")},
                    QStringLiteral("Pesquisa De Produtos"));
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("365")};
    // Cancelling the lookup stores nothing. The new line for an empty grid is added only after a
    // pick, so a cancelled lookup leaves no blank line behind.
    if (!p.Execute())
        return;
    auto pk = ChaveAtual();
    if (!pk) {
        pk = IncluiLinhaCondicional(c_, tabelas_);
        Releia(pk, QString(), false);
    }
    auto l = LeLinhaCondicional(c_, tabelas_, *pk);
    if (!l)
        return;
    // The fields read from here on have to be in the column list given to PreparaPesquisa above.
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    TProdutoCondicional produto;
    produto.codigo = *r.FieldInteger(QStringLiteral("codigo"));
    produto.nome = r.FieldText(QStringLiteral("nome"));
    produto.un = r.FieldText(QStringLiteral("un")).trimmed();
    produto.aliquota = r.FieldText(QStringLiteral("aliquota")).trimmed();
    produto.custo = r.FieldDecimal(QStringLiteral("custo"));
    // No stock question here: the clerk saw the product in the list.
    PreencheLinha(*l, produto,
                  PrecoProduto(MostraPrazo(), ParametrosCondicional.text(QStringLiteral("PRECO_V_P")),
                               r.FieldDecimal(QStringLiteral("preco_vista")),
                               r.FieldDecimal(QStringLiteral("preco_prazo"))));
    TotalizaLinha(*l, ModoArredondar, MostraPrazo());
    GravaLinhaCondicional(c_, tabelas_, *l);
    TotalizaCondicional();
    // Opens the unit price if it may be edited; otherwise that cell just becomes current.
    Releia(*pk, QStringLiteral("valor_un"), true);
}

void TFrmInclusaoCondicional::PrecoDigitado(qint64 pk, const QString& texto) {
    auto l = LeLinhaCondicional(c_, tabelas_, pk);
    if (!l)
        return;
    // A text that yields no value is stored as a price of zero.
    l->valor_un = pos::ValorDigitado(texto, QStringLiteral("Valor UN")).value_or(Decimal());
    // Only the cash total follows the typed price.
    TotalizaLinha(*l, ModoArredondar, false);
    GravaLinhaCondicional(c_, tabelas_, *l);
    TotalizaCondicional();
    ReleiaDepois(pk, QStringLiteral("qtd"), true);
}

void TFrmInclusaoCondicional::QuantidadeDigitada(qint64 pk, const QString& texto) {
    auto l = LeLinhaCondicional(c_, tabelas_, pk);
    if (!l)
        return;
    // Rounded before the stock check, so what is compared is what would be stored: with a stock of
    // 5, a typed 5.004 becomes 5.00 and raises no question.
    const Decimal qtd =
        pos::ValorDigitado(texto, QStringLiteral("QTD")).value_or(Decimal()).rounded(2, Rounding::HalfEven);
    // Each line is held against the product's whole stock, whatever the other lines take.
    if (qtd > EstoqueProduto(c_, l->codigo_produto) &&
        !Pergunta(QStringLiteral("Quantidade maior que a de estoque do Produto, deseja continuar ?"))) {
        // Nothing has been stored yet, so reading the rows again brings the old quantity back to
        // the screen.
        ReleiaDepois(pk, QString(), false);
        return;
    }
    l->qtd = qtd;
    TotalizaLinha(*l, ModoArredondar, MostraPrazo());
    GravaLinhaCondicional(c_, tabelas_, *l);
    TotalizaCondicional();
    ReleiaDepois(pk, QStringLiteral("valor_total"), false);
}

// Moves to the next visible column of the same row and opens it if it is editable. It stops at the
// last column and does not go on to the next line.
void TFrmInclusaoCondicional::ProximaCelula() {
    const QModelIndex i = GridTmpCondicional2->currentIndex();
    if (!i.isValid())
        return;
    int coluna = i.column() + 1;
    while (coluna < modelo_->columnCount() && GridTmpCondicional2->isColumnHidden(coluna))
        ++coluna;
    if (coluna >= modelo_->columnCount())
        return;
    const QModelIndex proxima = modelo_->index(i.row(), coluna);
    GridTmpCondicional2->setCurrentIndex(proxima);
    if (modelo_->flags(proxima) & Qt::ItemIsEditable)
        GridTmpCondicional2->edit(proxima);
}

// Brings the clerk back to the code cell when it is left after a code that was not found. Moving
// to another row within the code column is allowed.
void TFrmInclusaoCondicional::CelulaDeixada(const QModelIndex& atual, const QModelIndex& antes) {
    if (!CodigoNaoEncontrado)
        return;
    // Lowered before the jump back, because that jump fires this handler again and would otherwise
    // repeat itself.
    CodigoNaoEncontrado = false;
    const int codigo = modelo_->coluna(QStringLiteral("codigo_produto"));
    if (!antes.isValid() || antes.column() != codigo || atual.column() == codigo)
        return;
    const QModelIndex volta = modelo_->index(antes.row(), codigo);
    // Put off until the event is over, since the view is still in the middle of changing its
    // current cell when this handler is called.
    QTimer::singleShot(0, this, [this, volta] {
        ui::guarded(this, [&] {
            GridTmpCondicional2->setCurrentIndex(volta);
            GridTmpCondicional2->setFocus();
            GridTmpCondicional2->edit(volta);
            StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
        });
    });
}
