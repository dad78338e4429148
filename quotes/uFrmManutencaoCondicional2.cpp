/*
 * Edits the product lines of one consignment in a grid, storing what is typed as soon as a cell is
 * left. A typed value passes from the cell's delegate through the row model to GravaCelula, which
 * reads the line from the database by its pk, changes it and saves it; the list is then read
 * again, so the grid shows what was stored. Product data comes from a typed code or from the
 * search window. Keys and focus arrive through a filter on the whole application. A consignment
 * opened as booked can only be looked at.
 */
#include "quotes/uFrmManutencaoCondicional2.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "pos/LinhaVenda.h"
#include "pos/RegrasClienteVenda.h"
#include "quotes/ManutencaoCondicional.h"
#include "quotes/RegrasCondicional.h"
#include "quotes/uFrmManutencaoCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/PesquisaDados.h"
#include "shell/PesquisaDadosDelegado.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {

// The literals hold accented Portuguese text in UTF-8, so they have to be decoded as such.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The code cell: at most 13 digits, and the lookup's button.
class TDelegadoProduto : public TDelegadoPesquisa {
public:
    using TDelegadoPesquisa::TDelegadoPesquisa;
    // The base may return some other kind of editor, or none, so the limits go on only when it is
    // a line edit. The pattern also accepts empty text, which is how a clerk takes the product off
    // a line. The validator belongs to the editor and goes away with it.
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        QWidget* w = TDelegadoPesquisa::createEditor(pai, o, i);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setMaxLength(13);
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        }
        return w;
    }
    // The base class writes the cell only when GravaTextoMudado returns false; otherwise the
    // editor counts as dealt with.
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (!GravaTextoMudado(editor, m, i))
            TDelegadoPesquisa::setModelData(editor, m, i);
    }
};

// Picks the columns shown with two decimals. Quantities are among them, not just amounts of money.
bool Dinheiro(const QString& campo) {
    return campo == u"valor_un" || campo == u"valor_un_prazo" || campo == u"qtd" || campo == u"valor_total" ||
           campo == u"valor_total_prazo" || campo == u"qtd_devolvida";
}

// The button takes no focus, so clicking it leaves the cursor and any open cell editor in the
// grid. Without auto-default, Enter in the dialog does not press it.
QPushButton* Botao(QWidget* pai, const char* texto, const char* nome) {
    auto* b = new QPushButton(S(texto), pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Quantity, credit price and totals are left as they are, so the caller must total the line again
// once the unit price is zero. A line still without a product when the window closes is deleted by
// done.
void LimpaProduto(TLinhaCondicional& l) {
    l.codigo_produto.reset();
    l.nome_produto.clear();
    l.un.clear();
    l.valor_un = Decimal();
    l.custo_un.reset();
    l.aliquota.clear();
}

} // namespace

TFrmManutencaoCondicional2::TFrmManutencaoCondicional2(TFrmManutencaoCondicional& m, qint64 numero,
                                                       bool lancado, const QString& nomeCliente)
    : QDialog(&m), m_(m), c_(m.Conexao()), numero_(numero), lancado_(lancado) {
    setObjectName(QStringLiteral("FrmManutencaoCondicional2"));
    setWindowTitle(S("Manutenção De Condicional - Produtos") + S(" - Cliente: ") + nomeCliente);
    auto* v = new QVBoxLayout(this);
    auto* b = new QHBoxLayout;
    incluir = Botao(this, " &Incluir - [F2] ", "incluir");
    excluir = Botao(this, "&Excluir - [F3] ", "excluir");
    b->addWidget(incluir);
    b->addWidget(excluir);
    b->addStretch();
    v->addLayout(b);
    // The booked state is taken once, when the window opens. The handlers test it again
    // themselves, since the grid and the F6 key do not go through these buttons.
    incluir->setEnabled(!lancado_);
    excluir->setEnabled(!lancado_);

    Condicional2 = new ui::ResultModel(this);
    Condicional2->setObjectName(QStringLiteral("Condicional2"));
    // The order matters: the product delegate and the status bar hint count on codigo_produto
    // being column 0, the stretched column 1 is the name, and after a code is found the cursor
    // goes two columns to the right.
    Condicional2->setColumns({{QStringLiteral("codigo_produto"), S("Código")},
                              {QStringLiteral("nome_produto"), S("Produto")},
                              {QStringLiteral("un"), S("UN")},
                              {QStringLiteral("valor_un"), S("Valor UN")},
                              {QStringLiteral("valor_un_prazo"), S("Valor UN Prazo")},
                              {QStringLiteral("qtd"), S("QTD")},
                              {QStringLiteral("valor_total"), S("Valor Total")},
                              {QStringLiteral("valor_total_prazo"), S("Valor Total Prazo")},
                              {QStringLiteral("devolvido"), S("Devolvido")},
                              {QStringLiteral("data_devolucao"), S("Data Devolução")},
                              {QStringLiteral("qtd_devolvida"), S("QTD Devolvida")}});
    TModeloLinhas::Passos passos;
    // The cash total is not typed, as it is worked out from price and quantity. The cash price can
    // be locked by the parent window's BloqVU, while the credit price and credit total stay open.
    passos.editavel = [this](int, const QString& campo) {
        if (lancado_)
            return false;
        if (campo == u"valor_un")
            return !m_.BloqVU;
        return campo == u"codigo_produto" || campo == u"valor_un_prazo" || campo == u"qtd" ||
               campo == u"valor_total_prazo";
    };
    passos.grava = [this](int linha, const QString& campo, const QVariant& valor) {
        GravaCelula(linha, campo, valor);
    };
    // Only the display text is changed here. Halves round to the even digit, so 2.345 is shown as
    // 2.34 and 2.335 also as 2.34. A null amount or date shows as blank, not as zero.
    passos.apresenta = [this](int linha, const QString& campo, int papel) -> std::optional<QVariant> {
        if (papel != Qt::DisplayRole)
            return std::nullopt;
        const int f = Condicional2->fieldIndex(campo);
        if (Dinheiro(campo)) {
            const auto d = Condicional2->decimal(linha, f);
            return QVariant(d ? formatDecimal(*d, 2, Rounding::HalfEven) : QString());
        }
        if (campo == u"nome_produto")
            return QVariant(Condicional2->text(linha, f).toUpper());
        if (campo == u"devolvido") {
            const QString t = Condicional2->text(linha, f).trimmed();
            // A value other than S or N is shown as it is stored.
            return QVariant(t == u"S" ? S("Sim") : t == u"N" ? S("Não") : t);
        }
        if (campo == u"data_devolucao") {
            const auto d = Condicional2->date(linha, f);
            return QVariant(d ? formatDate(*d) : QString());
        }
        return std::nullopt;
    };
    modelo_ = new TModeloLinhas(Condicional2, std::move(passos), this);
    GridCondicional2 = new QTableView(this);
    GridCondicional2->setObjectName(QStringLiteral("GridCondicional2"));
    GridCondicional2->setModel(modelo_);
    GridCondicional2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    GridCondicional2->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCondicional2->setSortingEnabled(false);
    GridCondicional2->setItemDelegate(new TDelegadoLinhas(GridCondicional2));
    GridCondicional2->setItemDelegateForColumn(
        0, new TDelegadoProduto([this] { ui::guarded(this, [this] { ProdutoPesquisa(); }); }, this,
                                GridCondicional2));
    GridCondicional2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridCondicional2->verticalHeader()->hide();
    // The credit columns are hidden, not left out, so the column numbers are the same with or
    // without them.
    const bool prazo = m_.MostraPrazo();
    for (const char* campo : {"valor_un_prazo", "valor_total_prazo"})
        GridCondicional2->setColumnHidden(modelo_->coluna(QLatin1String(campo)), !prazo);
    v->addWidget(GridCondicional2, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    v->addWidget(StatusBar);
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    resize(1000, 420);
    Releia(std::nullopt, QString(), false);
    // Installed last because the filter uses the grid, the buttons and the status bar. It sits on
    // the application so that keys are also seen while a cell editor has the focus.
    qApp->installEventFilter(this);
}

// Marked as closing first, so that the filter ignores events that come while the window is being
// taken down.
TFrmManutencaoCondicional2::~TFrmManutencaoCondicional2() {
    ui::markClosing(this);
    qApp->removeEventFilter(this);
}

void TFrmManutencaoCondicional2::done(int r) {
    // Every way out drops the lines left without a product; the edits were stored as typed.
    if (!fechado_) {
        // Set before the deletion, so a second call to done does not run it again. The deletion
        // comes before the base call, so the empty lines are dealt with before the dialog reports
        // its result.
        fechado_ = true;
        ui::guarded(this, [this] { ExcluiLinhasVaziasCondicional(c_, numero_); });
    }
    QDialog::done(r);
}

// Reads the lines again and puts the cursor on `pk`. Without a pk, or when it is not in the list,
// the cursor stays on the same row number, or on the last row if the list got shorter: with the
// last of four lines deleted, row 3 becomes row 2. An empty `campo` keeps the column. An empty
// list leaves no cursor and opens nothing.
void TFrmManutencaoCondicional2::Releia(std::optional<qint64> pk, const QString& campo, bool edita) {
    // Taken before the new result is set, since replacing the rows can lose the grid's current
    // cell.
    const QModelIndex antes = GridCondicional2->currentIndex();
    Condicional2->setResult(
        c_.exec(S("SELECT * FROM condicional2 WHERE numero = :nNum ORDER BY pk"), {{S("nNum"), numero_}}));
    int linha =
        antes.isValid() ? std::min(antes.row(), Condicional2->rowCount() - 1) : Condicional2->rowCount() - 1;
    if (pk)
        for (int i = 0; i < Condicional2->rowCount(); ++i)
            if (Condicional2->integer(i, Condicional2->fieldIndex(QStringLiteral("pk"))) == pk)
                linha = i;
    if (linha < 0)
        return;
    const int coluna = campo.isEmpty() ? std::max(0, antes.column()) : std::max(0, modelo_->coluna(campo));
    const QModelIndex i = modelo_->index(linha, coluna);
    GridCondicional2->setCurrentIndex(i);
    GridCondicional2->setFocus();
    // The cell may be locked, for instance the unit price under BloqVU; then the cursor just stops
    // there.
    if (edita && (modelo_->flags(i) & Qt::ItemIsEditable))
        GridCondicional2->edit(i);
}

// Runs Releia on the next turn of the event loop. The values are captured by copy because the
// caller has returned by then, and the timer is tied to this window, so it does not fire after the
// window is destroyed.
void TFrmManutencaoCondicional2::ReleiaDepois(std::optional<qint64> pk, const QString& campo, bool edita) {
    // The cell's editor is still closing when its change is written.
    QTimer::singleShot(0, this, [this, pk, campo, edita] {
        ui::guarded(this, [&] {
            Releia(pk, campo, edita);
            if (edita && CodigoNaoEncontrado) {
                CodigoNaoEncontrado = false;
                // Shown after the list is read, because moving the focus to the grid clears the
                // status bar.
                StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
            }
        });
    });
}

// None when there is no cursor, when its row is beyond the list, or when the pk is null.
std::optional<qint64> TFrmManutencaoCondicional2::ChaveAtual() const {
    const QModelIndex i = GridCondicional2->currentIndex();
    if (!i.isValid() || i.row() >= Condicional2->rowCount())
        return std::nullopt;
    return Condicional2->integer(i.row(), Condicional2->fieldIndex(QStringLiteral("pk")));
}

// A cell editor is a child of the grid, so focus on a widget inside the grid, but not on the grid
// itself, means a cell is open.
bool TFrmManutencaoCondicional2::Editando() const {
    QWidget* foco = QApplication::focusWidget();
    return foco && foco != GridCondicional2 && GridCondicional2->isAncestorOf(foco);
}

void TFrmManutencaoCondicional2::incluirClick() {
    if (lancado_)
        return;
    AbandonaEdicao(GridCondicional2);
    // The line is in the database before any product is typed; if it is left that way, it is
    // removed on closing.
    const qint64 pk = IncluiLinhaCondicional2(c_, numero_);
    Releia(pk, QStringLiteral("codigo_produto"), true);
}

void TFrmManutencaoCondicional2::excluirClick() {
    const auto pk = ChaveAtual();
    // The question comes last in the test, so the clerk is not asked when there is no line or the
    // consignment is booked.
    if (lancado_ || !pk || !Pergunta(S("Deseja Realmente Excluir Este Registro ?")))
        return;
    AbandonaEdicao(GridCondicional2);
    ExcluiLinhaCondicional2(c_, *pk);
    Releia(std::nullopt, QString(), false);
}

void TFrmManutencaoCondicional2::GravaCelula(int linha, const QString& campo, const QVariant& valor) {
    const auto pk = Condicional2->integer(linha, Condicional2->fieldIndex(QStringLiteral("pk")));
    if (!pk || lancado_)
        return;
    const QString texto = valor.toString();
    if (campo == u"codigo_produto") {
        ProdutoDigitado(*pk, texto);
        return;
    }
    // Read from the database, not from the grid, because the whole line is written back and the
    // fields not typed here must keep their stored values.
    auto l = LeLinhaCondicional2(c_, *pk);
    if (!l)
        return;
    const QString legenda = Condicional2->columns().value(modelo_->coluna(campo)).caption;
    // Text that yields no value is stored as zero.
    const Decimal n = pos::ValorDigitado(texto.trimmed(), legenda).value_or(Decimal());
    if (campo == u"valor_un")
        l->valor_un = n;
    else if (campo == u"qtd")
        l->qtd = n;
    else if (campo == u"valor_un_prazo")
        l->valor_un_prazo = n;
    else if (campo == u"valor_total_prazo")
        l->valor_total_prazo = n;
    else
        return;
    // Only the cash total follows price and quantity; the credit columns keep what is typed.
    if (campo == u"valor_un" || campo == u"qtd")
        TotalizaLinha(*l, m_.ModoArredondar, false);
    GravaLinhaCondicional2(c_, *l);
    // The cursor returns to the line just written, in whatever column it stands when the reading
    // takes place.
    ReleiaDepois(*pk, QString(), false);
}

// Fills the line from the product with the typed code. Empty text clears the product without a
// warning; an unknown code clears it too, warns, and has the cell opened again. In each case the
// line is totalled and saved, so the old product does not remain.
void TFrmManutencaoCondicional2::ProdutoDigitado(qint64 pk, const QString& texto) {
    CodigoNaoEncontrado = false;
    auto l = LeLinhaCondicional2(c_, pk);
    if (!l)
        return;
    bool achou = false;
    if (texto.trimmed().isEmpty()) {
        LimpaProduto(*l);
    } else {
        const auto codigo = pos::CodigoDigitado(texto.trimmed());
        const db::Result r =
            c_.exec(S("select nome, un, custo, preco_vista, aliquota from produtos where codigo = "
                      ":nCod"),
                    {{S("nCod"), codigo.value_or(-1)}});
        // Text that is no code is looked up as -1; the test on `codigo` keeps a row found that way
        // from being taken.
        if (codigo && r.rows() > 0) {
            l->codigo_produto = codigo;
            l->nome_produto = r.text(0, 0);
            l->un = r.text(0, 1).trimmed();
            l->custo_un = r.decimal(0, 2);
            l->valor_un = r.decimal(0, 3).value_or(Decimal());
            if (!r.text(0, 4).trimmed().isEmpty())
                l->aliquota = r.text(0, 4).trimmed();
            achou = true;
        } else {
            LimpaProduto(*l);
            Alerta(S("Código Não Encontrado !"));
            CodigoNaoEncontrado = true;
        }
    }
    TotalizaLinha(*l, m_.ModoArredondar, false);
    GravaLinhaCondicional2(c_, *l);
    // From column 0 this goes to column 2, the unit, so Enter then moves on to the price.
    // Otherwise the cursor returns to the code, and the cell opens only after an unknown code.
    if (achou)
        ReleiaDepois(pk, modelo_->campo(modelo_->coluna(QStringLiteral("codigo_produto")) + 2), false);
    else
        ReleiaDepois(pk, QStringLiteral("codigo_produto"), CodigoNaoEncontrado);
}

void TFrmManutencaoCondicional2::ProdutoPesquisa() {
    if (lancado_)
        return;
    AbandonaEdicao(GridCondicional2);
    TPesquisaDados p;
    p.setConnection(&c_);
    p.TabelaPesquisa.Nome = S("produtos");
    p.TabelaPesquisa.ChavePrimaria = S("codigo");
    p.TabelaPesquisa.ColunaPesquisa = S("nome");
    // The search grid shows just the first two columns; the others are fetched because they are
    // copied to the line below. A field read there must be in this list.
    p.TabelaPesquisa.SelectColunas = {S("codigo, nome, un, custo, preco_vista, aliquota")};
    p.GridPesquisa.DescricaoColunas = {S("Código"), S("Produto")};
    p.GridPesquisa.NumeroColunas = 2;
    p.GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("365")};
    p.TituloPesquisa = S("Pesquisa De Produtos");
    p.TipoPesquisa = pdSimples;
    p.JanelaPai = this;
    if (!p.Execute())
        return;
    auto pk = ChaveAtual();
    // With no current line, as in an empty list, the chosen product gets a new one. This waits
    // until a product is chosen, so a cancelled search adds nothing.
    if (!pk)
        pk = IncluiLinhaCondicional2(c_, numero_);
    auto l = LeLinhaCondicional2(c_, *pk);
    if (!l)
        return;
    const TPesquisaQuery& r = p.ResultadoPesquisa();
    l->codigo_produto = r.FieldInteger(S("codigo"));
    l->nome_produto = r.FieldText(S("nome"));
    l->un = r.FieldText(S("un")).trimmed();
    l->valor_un = r.FieldDecimal(S("preco_vista")).value_or(Decimal());
    l->custo_un = r.FieldDecimal(S("custo"));
    if (!r.FieldText(S("aliquota")).trimmed().isEmpty())
        l->aliquota = r.FieldText(S("aliquota")).trimmed();
    TotalizaLinha(*l, m_.ModoArredondar, false);
    GravaLinhaCondicional2(c_, *l);
    Releia(*pk, QStringLiteral("valor_un"), true);
}

// `tratada` is set before the action runs, so the key still counts as used if the action throws.
// Keys left unmarked go on to the widget that has the focus.
void TFrmManutencaoCondicional2::Tecla(QKeyEvent* k, bool& tratada) {
    // Enter on the numeric keypad carries the keypad modifier, so that one is let through;
    // combinations with Shift, Ctrl or Alt are not handled here.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    switch (k->key()) {
    case Qt::Key_F2:
        // Taken even when the button is disabled, because F2 is also Qt's usual key for opening a
        // cell and would otherwise reach the grid.
        tratada = true;
        if (incluir->isEnabled())
            incluir->click();
        return;
    case Qt::Key_F3:
        tratada = true;
        if (excluir->isEnabled())
            excluir->click();
        return;
    case Qt::Key_F6:
        if (GridCondicional2->currentIndex().column() == modelo_->coluna(QStringLiteral("codigo_produto"))) {
            tratada = true;
            ProdutoPesquisa();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the grid moves to the next cell shown, opening it when it takes typing.
        if (QApplication::focusWidget() == GridCondicional2) {
            tratada = true;
            AvancaCelulaCondicional(GridCondicional2);
        }
        return;
    case Qt::Key_Escape:
        // Esc inside a cell only leaves it.
        if (Editando())
            return;
        tratada = true;
        reject();
        return;
    default:
        return;
    }
}

bool TFrmManutencaoCondicional2::eventFilter(QObject* o, QEvent* e) {
    const bool foco = e->type() == QEvent::FocusIn;
    if (e->type() != QEvent::KeyPress && !foco)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    // The filter sees events of the whole application, so those for other windows, including
    // dialogs opened from this one, are let through untouched.
    if (!alvo || ui::closing(this) || (alvo != this && !isAncestorOf(alvo)) || alvo->window() != this)
        return false;
    if (foco) {
        // Focus on a widget inside the grid with the cursor in column 0 means the code cell is
        // open, so the search key is offered. Releia sets the current cell before opening it,
        // which this test needs. Focus events are only watched, not consumed.
        if (alvo != GridCondicional2 && GridCondicional2->isAncestorOf(alvo) &&
            GridCondicional2->currentIndex().column() == 0)
            StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
        else
            StatusBar->clearMessage();
        return false;
    }
    bool tratada = false;
    ui::guarded(this, [&] { Tecla(static_cast<QKeyEvent*>(e), tratada); });
    return tratada;
}
