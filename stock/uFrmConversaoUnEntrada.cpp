/*
 * Converts one entry item's cost and quantity to another unit by a conversion the user picks,
 * edits or adds. The values given at opening stay as the base and the current result is kept apart
 * from them, so a conversion can be repeated or undone. Converting runs when the cost box is left
 * with a changed cost, when the list loses the focus, and, for a cost still being typed, on
 * confirming or on closing without the Cancel button. On confirming, the selected conversion is
 * stored if it is complete, new and the user agrees.
 */
#include "stock/uFrmConversaoUnEntrada.h"

#include "catalogue/ControlesPagina.h"
#include "catalogue/ListasProduto.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_mensagens.h"
#include "stock/ModeloConversoesEntrada.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

QString mostraValor(const Decimal& d) {
    return formatDecimal(d, 4, Rounding::HalfEven);
}

QLineEdit* somenteMostra(const char* nome) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A box that may stay empty: the line's cost to 4 decimals, a conversion's quantities to 2 (as
// their columns keep them).
TEditorValor* quantidade(const char* nome, int casas) {
    auto* e = new TEditorValor(nome);
    e->DefineLimites({casas == 4 ? Decimal(99999999999999, 4) : Decimal(9999999999, 2), casas, false, true});
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TFrmConversaoUnEntrada::TFrmConversaoUnEntrada(QWidget* parent, db::Connection& conexao, qint64 produto,
                                               const TValoresConversao& item)
    : TDialogoEntrada(parent), conexao_(conexao), produto_(produto), inicial_(item), item_(item) {
    setObjectName(QStringLiteral("FrmConversaoUnEntrada"));
    setWindowTitle(QStringLiteral("Selecione a Unidade para qual deseja Converter!"));
    auto* l = new QVBoxLayout(this);

    DSConversaoUN = new TModeloConversoes(this);
    GridConversao = new QTableView;
    GridConversao->setObjectName(QStringLiteral("GridConversao"));
    GridConversao->setModel(DSConversaoUN);
    GridConversao->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    GridConversao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridConversao->setSelectionMode(QAbstractItemView::SingleSelection);
    GridConversao->horizontalHeader()->setStretchLastSection(true);
    GridConversao->installEventFilter(this);
    l->addWidget(GridConversao, 1);
    // Connected after setModel, which gives the view a new selection model.
    ui::connectGuarded(GridConversao->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                       [this] { mostraUnidades(); });
    ui::connectGuarded(DSConversaoUN, &QAbstractItemModel::dataChanged, this, [this] { mostraUnidades(); });

    auto* unidades = new QHBoxLayout;
    for (QLabel** r : {&lblUnCompra, &lblUnVenda}) {
        *r = new QLabel;
        (*r)->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        unidades->addWidget(*r);
    }
    lblUnCompra->setObjectName(QStringLiteral("lblUnCompra"));
    lblUnVenda->setObjectName(QStringLiteral("lblUnVenda"));
    unidades->addStretch(1);
    l->addLayout(unidades);

    auto* valores = new QGridLayout;
    CustoAtual = quantidade("CustoAtual", 4);
    QtdAtual = somenteMostra("QtdAtual");
    NovoCusto = somenteMostra("NovoCusto");
    NovaQtd = somenteMostra("NovaQtd");
    PoeControle(valores, 0, 0, QStringLiteral("Custo Atual"), CustoAtual);
    PoeControle(valores, 0, 1, QStringLiteral("Qtd Atual"), QtdAtual);
    PoeControle(valores, 0, 2, QStringLiteral("Novo Custo"), NovoCusto);
    PoeControle(valores, 0, 3, QStringLiteral("Nova Qtd"), NovaQtd);
    l->addLayout(valores);
    // The cost converts when it was changed; the list converts whenever it is left.
    ui::connectGuarded(CustoAtual, &TEditorValor::Saiu, this, [this] {
        // Compared with the last text converted, so passing through the box does not repeat the
        // work or its refusal message.
        if (CustoAtual->text() != custoConvertido_)
            Converte();
    });

    montaGrupo(l);

    l->addLayout(botoesConfirmaCancela(
        btnConfirmar, btnCancelar, [this] { btnConfirmarClick(); }, [this] { btnCancelarClick(); }));
    // Push buttons in a dialog take Enter by default; this one would add a row by accident.
    // montaGrupo has to run first, as it creates the button.
    btnIncluirConversao->setAutoDefault(false);

    QtdAtual->setText(mostraValor(inicial_.qtd));
    DSConversaoUN->define(ConversoesProduto(conexao_, produto_));
    if (DSConversaoUN->rowCount() > 0)
        GridConversao->setCurrentIndex(DSConversaoUN->index(0, 0));
    // Called here too because an empty list sets no current row and sends no signal.
    mostraUnidades();
    mostraItem();
    resize(640, 420);
    CustoAtual->setFocus();
}

// Needs GridConversao to exist, since the delegate for its cells is built from the same unit list.
void TFrmConversaoUnEntrada::montaGrupo(QVBoxLayout* l) {
    auto* grupo = new QGroupBox(QStringLiteral("Incluir Nova Conversão "));
    grupo->setObjectName(QStringLiteral("grpNovaConversao"));
    auto* g = new QGridLayout(grupo);
    UnCompra = CriaLista("UnCompra");
    UnVenda = CriaLista("UnVenda");
    const db::Result unidades = ListaUnidades(conexao_);
    for (QComboBox* cb : {UnCompra, UnVenda}) {
        PreencheLista(cb, unidades, QStringLiteral("un"), QStringLiteral("un"));
        // Nothing is chosen at first, so that an untouched box can count as empty in
        // btnIncluirConversaoClick.
        cb->setCurrentIndex(-1);
    }
    // The list's unit cells offer the same units.
    QStringList uns;
    for (int i = 0; i < unidades.rows(); ++i)
        uns << unidades.text(i, QStringLiteral("un")).trimmed();
    // Parented to the grid, because setItemDelegate does not take ownership.
    GridConversao->setItemDelegate(new TDelegadoConversoes(uns, GridConversao));
    QtdEntrada = quantidade("QtdEntrada", 2);
    QtdVenda = quantidade("QtdVenda", 2);
    Operacao = CriaLista("Operacao");
    Operacao->addItem(QStringLiteral("*"), QStringLiteral("*"));
    Operacao->addItem(QStringLiteral("/"), QStringLiteral("/"));
    Operacao->setCurrentIndex(-1);
    btnIncluirConversao = new QPushButton(QStringLiteral("A&dicionar"));
    btnIncluirConversao->setObjectName(QStringLiteral("btnIncluirConversao"));
    PoeControle(g, 0, 0, QStringLiteral("UN Compra"), UnCompra);
    PoeControle(g, 0, 1, QStringLiteral("QTD"), QtdEntrada);
    PoeControle(g, 0, 2, QStringLiteral("UN Venda"), UnVenda);
    PoeControle(g, 0, 3, QStringLiteral("QTD"), QtdVenda);
    PoeControle(g, 0, 4, QStringLiteral("Operação"), Operacao);
    g->addWidget(btnIncluirConversao, 1, 5);
    l->addWidget(grupo);
    ui::connectGuarded(btnIncluirConversao, &QPushButton::clicked, this,
                       [this] { btnIncluirConversaoClick(); });
}

void TFrmConversaoUnEntrada::mostraItem() {
    NovoCusto->setText(mostraValor(item_.custo_un));
    NovaQtd->setText(mostraValor(item_.qtd));
}

void TFrmConversaoUnEntrada::mostraUnidades() {
    const auto c = conversaoAtual();
    lblUnCompra->setText(c ? c->un_entrada : QString());
    lblUnVenda->setText(c ? c->un : QString());
}

std::optional<TConversaoUn> TFrmConversaoUnEntrada::conversaoAtual() const {
    const QModelIndex i = GridConversao->currentIndex();
    // None also when the index lies past the last row, so linhas() is not read out of range.
    if (!i.isValid() || i.row() >= DSConversaoUN->rowCount())
        return std::nullopt;
    return DSConversaoUN->linhas()[i.row()];
}

// Starts from the quantity given at opening, not from the last result. If a conversion turns 10
// into 120, running it again starts at 10 and does not multiply 120.
void TFrmConversaoUnEntrada::Converte() {
    const auto c = conversaoAtual();
    if (!c)
        return;
    // Remembered before the outcome is known, so a refused cost is not refused again on
    // confirming. Without a selected conversion the method returns earlier and the cost stays due.
    custoConvertido_ = CustoAtual->text();
    const auto r = ConverteItemEntrada(
        inicial_.qtd, CustoAtual->Vazio() ? std::nullopt : std::optional<Decimal>(CustoAtual->Valor()), *c);
    switch (r.estado) {
    case TResultadoConversao::Estado::SemCusto:
        // Without a cost nothing is converted: the last result stays in item_ and on the screen.
        return;
    case TResultadoConversao::Estado::Recusado:
        Alerta(r.mensagem);
        return;
    case TResultadoConversao::Estado::Convertido:
        item_ = r.valores;
        mostraItem();
    }
}

void TFrmConversaoUnEntrada::btnIncluirConversaoClick() {
    TConversaoUn c;
    c.codigo_produto = produto_;
    c.un_entrada = ValorEscolhido(UnCompra);
    c.un = ValorEscolhido(UnVenda);
    c.operacao = ValorEscolhido(Operacao);
    // An empty box leaves the quantity unset, which the check below tells from a typed 0.
    if (!QtdEntrada->Vazio())
        c.qtd_entrada = QtdEntrada->Valor();
    if (!QtdVenda->Vazio())
        c.qtd = QtdVenda->Valor();
    // Refuses when all five are empty; one filled field is enough to add the row, and
    // ConversaoCompleta decides on confirming whether it may be stored.
    if (c.un_entrada.isEmpty() && c.un.isEmpty() && c.operacao.isEmpty() && !c.qtd_entrada && !c.qtd) {
        Alerta(ConversaoInvalida());
        UnCompra->setFocus();
        return;
    }
    DSConversaoUN->acrescenta(c);
    GridConversao->setCurrentIndex(DSConversaoUN->index(DSConversaoUN->rowCount() - 1, 0));
    CustoAtual->setFocus();
}

void TFrmConversaoUnEntrada::btnConfirmarClick() {
    // A cost still being typed is converted first, as leaving its box would.
    converteDigitado();
    // Read after converting. The tests run from left to right, so the database is asked just for a
    // complete conversion of a product, and the user just for one not yet stored.
    const auto c = conversaoAtual();
    // Only a complete conversion of a product is offered to be kept.
    if (c && produto_ > 0 && ConversaoCompleta(*c) && !ConversaoGuardada(conexao_, produto_, *c) &&
        Pergunta(QStringLiteral("Deseja salvar a conversão para esse produto?"))) {
        TConversaoUn nova = *c;
        // The copy goes without the key of the row it came from, and the list's own row stays as
        // it is.
        nova.chave.reset();
        nova.codigo_produto = produto_;
        GravaConversaoUn(conexao_, nova);
    }
    // Reached after a "no" as well; if storing throws, the dialog stays open and this flag is not
    // set.
    Confirma = true;
    accept();
}

void TFrmConversaoUnEntrada::btnCancelarClick() {
    // Drops the result, then calls QDialog::reject directly: this class's reject would convert the
    // typed cost and fill item_ again.
    item_ = inicial_;
    mostraItem();
    Confirma = false;
    QDialog::reject();
}

void TFrmConversaoUnEntrada::converteDigitado() {
    // By what was typed, not by where the focus is: a window not yet active reports no focus,
    // and the cost typed in it would be lost.
    if (CustoAtual->Conclui() && CustoAtual->text() != custoConvertido_)
        Converte();
}

// By default QDialog sends Esc and the window's close button here. Unlike Cancelar it keeps item_
// and leaves Confirma as it is, and the guard lets the dialog close even if converting fails.
void TFrmConversaoUnEntrada::reject() {
    ui::guarded([this] { converteDigitado(); });
    QDialog::reject();
}

bool TFrmConversaoUnEntrada::eventFilter(QObject* o, QEvent* e) {
    // Converting does not consume the event; the base filter still decides on it.
    if (o == GridConversao && e->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        // A box or the window losing the focus for a while is not leaving the list.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            ui::guarded([this] { Converte(); });
    }
    return TDialogoEntrada::eventFilter(o, e);
}
