/*
 * Lays out the payment header, the cash page and the credit page, and keeps the cash page's card
 * and cheque panels in step with the amounts. The constructors only create and place widgets;
 * editors for special cases start hidden. AcompanhaValores takes the two amounts and, for each,
 * either opens the panel or clears its choices, writing to the sale's header row and work tables
 * as well as to the screen. When a cheque panel opens while its amount is being typed, the move of
 * focus is put off until DepoisDoCheque is asked for it.
 */
#include "pos/PaginasPagamento.h"

#include "pos/DadosPagamento.h"

#include "platform/core/Format.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_entrada.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tulvar::pos {

namespace {
// Lets the callers name columns by plain literals. An invalid QVariant is passed on unchanged,
// which is how the clearing code takes a choice back.
void Grava(db::Connection& c, const TTabelasVenda& t, const char* coluna, const QVariant& valor) {
    GravaCabecalho(c, t, QLatin1String(coluna), valor);
}
} // namespace

// The grid has three rows: captions, editors, and the buttons across the full width. Each call of
// `poe` fills the first two rows of one column and moves on to the next, so the order of the calls
// is the order on screen.
TCabecalhoPagamentoVenda::TCabecalhoPagamentoVenda(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PainelCabecalhoPagamento"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    int coluna = 0;
    // A caption over its editor (or over the pair of which one is shown), with the key's hint.
    auto poe = [&](QLabel* rotulo, QLabel* dica, std::initializer_list<QWidget*> editores) {
        auto* topo = new QHBoxLayout;
        topo->addWidget(rotulo);
        // The stretch pushes the key's hint to the right edge, away from the caption.
        if (dica) {
            topo->addStretch();
            topo->addWidget(dica);
        }
        g->addLayout(topo, 0, coluna);
        // Both editors of a pair share this cell. A hidden widget takes no room in a box layout,
        // so the visible one fills the width and swapping them does not move the neighbours.
        auto* baixo = new QHBoxLayout;
        for (QWidget* e : editores)
            baixo->addWidget(e);
        g->addLayout(baixo, 1, coluna);
        ++coluna;
    };
    cxLabel6 = Rotulo(QStringLiteral("Frete"), this, "cxLabel6");
    comissao = new TEditorValor("comissao", this);
    frete = new TEditorValor("frete", this);
    // The freight starts as the visible one of the pair, matching the caption set above. Nothing
    // here ties the two together: code that swaps the editors has to change the text of cxLabel6
    // too.
    comissao->hide();
    poe(cxLabel6, nullptr, {comissao, frete});
    lbljuros = Rotulo(QStringLiteral("R$ Acréscimo"), this, "lbljuros");
    lblF8 = Dica(QStringLiteral("[F8] Para Alterar"), this, "lblF8");
    juros = new TEditorValor("juros", this);
    juros_porc = new TEditorValor("juros_porc", this);
    // The amount in R$ is shown first and the percentage waits hidden, as with the discount below.
    // The caption names the unit, so it has to change along with the editor.
    juros_porc->hide();
    poe(lbljuros, lblF8, {juros, juros_porc});
    sub_total = Desabilitado(new TEditorValor("sub_total", this));
    poe(Rotulo(QStringLiteral("Sub-Total"), this), nullptr, {sub_total});
    lblDeconto = Rotulo(QStringLiteral("R$ Desconto "), this, "lblDeconto");
    lblF9 = Dica(QStringLiteral("[F9] Para Alterar"), this, "lblF9");
    desconto = new TEditorValor("desconto", this);
    desconto_porc = new TEditorValor("desconto_porc", this);
    desconto_porc->hide();
    poe(lblDeconto, lblF9, {desconto, desconto_porc});
    total = Desabilitado(new TEditorValor("total", this));
    Destaque(total, 2);
    poe(Rotulo(QStringLiteral("Total"), this), nullptr, {total});
    adiantamento = Desabilitado(new TEditorValor("adiantamento", this));
    poe(Rotulo(QStringLiteral("Adiantamento"), this), nullptr, {adiantamento});
    lblSubTotaldatasus = Rotulo(QStringLiteral("Sub-Total DataSus"), this, "lblSubTotaldatasus");
    subtotal_datasus = new TEditorValor("subtotal_datasus", this);
    // Caption and editor are separate widgets and have to be shown or hidden together.
    lblSubTotaldatasus->hide();
    subtotal_datasus->hide();
    poe(lblSubTotaldatasus, nullptr, {subtotal_datasus});
    // `coluna` now holds the number of columns placed, seven with the calls above. The stretch
    // here and the span of the button row follow from it, so adding an adjustment needs no change
    // in either.
    for (int i = 0; i < coluna; ++i)
        g->setColumnStretch(i, 1);

    possui_nota = new QCheckBox(QStringLiteral("Possui Nota?"), this);
    possui_nota->setObjectName(QStringLiteral("possui_nota"));
    cxButton1 = new QPushButton(QStringLiteral("&Retornar a Venda"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setToolTip(QStringLiteral("Abandonar a Inclusão"));
    Confirmar = new QPushButton(QStringLiteral("&Confirmar Venda"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Confirmar->setMinimumWidth(140);
    cxButton1->setMinimumWidth(140);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(possui_nota);
    botoes->addStretch();
    botoes->addWidget(cxButton1);
    botoes->addWidget(Confirmar);
    g->addLayout(botoes, 2, 0, 1, coluna);
}

// Three parts side by side: the amounts, the tabs for card and cheque, and a closing stretch. The
// rows of amounts are numbered by the counter in Linhas, so their order on screen is the order of
// the calls.
TPaginaVistaPagamento::TPaginaVistaPagamento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Vista"));
    auto* h = new QHBoxLayout(this);
    auto* f = new QGridLayout;
    f->setVerticalSpacing(4);
    Linhas l{f, this};
    // Each entry hands over the address of a member pointer together with the object name and
    // caption; the members are usable after this call, not before.
    l.valores({{&dinheiro, "dinheiro", "Dinheiro"},
               {&cheque_bom, "cheque_bom", "Cheque-Bom"},
               {&cheque_pre, "cheque_pre", "Cheque-Pré"},
               {&cartao, "cartao", "Cartão"},
               {&ticket, "ticket", "Ticket"}});
    // An editor stands where the other rows have a label, so the operator can name this kind of
    // payment. While it is empty the placeholder shows "Outros".
    DescricaoOutros = new QLineEdit(this);
    DescricaoOutros->setObjectName(QStringLiteral("DescricaoOutros"));
    DescricaoOutros->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DescricaoOutros->setFrame(false);
    DescricaoOutros->setPlaceholderText(QStringLiteral("Outros"));
    outros = new TEditorValor("outros", this);
    l.poe(DescricaoOutros, outros);
    troco = Desabilitado(new TEditorValor("troco", this));
    // This hidden editor has no caption and is placed by hand. Advancing the counter here keeps
    // the next row from landing in the same cell; troco_x is the one the operator sees.
    troco->hide();
    f->addWidget(troco, l.linha++, 1);
    DebitoTroco = Rotulo(QStringLiteral("Troco"), this, "DebitoTroco");
    troco_x = Desabilitado(new TEditorValor("troco_x", this));
    Destaque(troco_x, 4);
    Destaque(DebitoTroco, 4);
    l.poe(DebitoTroco, troco_x);
    usar_vale_compra = new QCheckBox(QStringLiteral("Vale Compra"), this);
    usar_vale_compra->setObjectName(QStringLiteral("usar_vale_compra"));
    usar_vale_compra->setToolTip(QStringLiteral("Marque para utilizar o Vale Compra!"));
    vale_compra = Desabilitado(new TEditorValor("vale_compra", this));
    l.poe(usar_vale_compra, vale_compra);
    lblFP = Rotulo(QStringLiteral("Farmacia popular"), this, "lblFP");
    farmacia_popular = Desabilitado(new TEditorValor("farmacia_popular", this));
    lblFP->hide();
    farmacia_popular->hide();
    l.poe(lblFP, farmacia_popular);
    maquina_cartao = Rotulo(QStringLiteral("Total Receber Cartão"), this, "maquina_cartao");
    Total_Recebe_cartao = Desabilitado(new TEditorValor("Total_Recebe_cartao", this));
    maquina_cartao->hide();
    Total_Recebe_cartao->hide();
    l.poe(maquina_cartao, Total_Recebe_cartao);
    // The counter now points past the last row, and giving that empty row the stretch keeps the
    // amounts together at the top.
    f->setRowStretch(l.linha, 1);
    f->setColumnMinimumWidth(1, 160);
    // The amounts keep their width; the card and cheque panels take the rest when they show.
    auto* valores = new QWidget(this);
    // A layout has no fixed width of its own, hence this container. Setting the layout on it also
    // makes the placed widgets its children, although they were created with the page as parent.
    valores->setFixedWidth(340);
    valores->setLayout(f);
    h->addWidget(valores);

    Paginas2 = new QTabWidget(this);
    Paginas2->setObjectName(QStringLiteral("Paginas2"));
    PagChequePre = new TPaginaChequePagamento(false, Paginas2);
    PagChequePre->setObjectName(QStringLiteral("PagChequePre"));
    PagCartao = new TPaginaCartaoPagamento(false, Paginas2);
    PagCartao->setObjectName(QStringLiteral("PagCartao"));
    Paginas2->addTab(PagChequePre, QStringLiteral("Cheque Pré"));
    Paginas2->addTab(PagCartao, QStringLiteral("Cartão"));
    // The tabs are hidden as a whole and come into view when AcompanhaValores receives a card or
    // cheque amount above 0.
    Paginas2->hide();
    h->addWidget(Paginas2, 1);
    h->addStretch(0);
}

// Two halves of equal width: on the left the instalment plan, its rows, the editor for one
// instalment and the bank slip options; on the right the down payment and its card and cheque
// tabs.
TPaginaPrazoPagamento::TPaginaPrazoPagamento(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Prazo"));
    auto* h = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    auto* plano = new QHBoxLayout;
    ListaParcelas = new QComboBox(this);
    ListaParcelas->setObjectName(QStringLiteral("ListaParcelas"));
    ListaParcelas->setEditable(false);
    plano->addWidget(Rotulo(QStringLiteral("Parcelamento"), this));
    plano->addWidget(ListaParcelas, 1);
    esquerda->addLayout(plano);
    GridTmpVendas3 = new TListaTrabalho("GridTmpVendas3",
                                        {{QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                         {QStringLiteral("valor"), QStringLiteral("Valor")}},
                                        this);
    esquerda->addWidget(GridTmpVendas3, 1);
    auto* editor = new QHBoxLayout;
    vencimento_parcela = new QLineEdit(this);
    vencimento_parcela->setObjectName(QStringLiteral("vencimento_parcela"));
    // In this mask 0 is a digit that may be left out, so an incomplete date is accepted by the
    // field. The separators stay in text(): with nothing typed it returns "//", not an empty
    // string, so testing for empty does not detect a missing date.
    vencimento_parcela->setInputMask(QStringLiteral("00/00/0000; "));
    valor_parcela = new TEditorValor("valor_parcela", this);
    cxButton2 = new QPushButton(QStringLiteral(">>"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    editor->addWidget(Rotulo(QStringLiteral("Vencimento"), this));
    editor->addWidget(vencimento_parcela);
    editor->addWidget(Rotulo(QStringLiteral("Valor"), this));
    editor->addWidget(valor_parcela);
    editor->addWidget(cxButton2);
    esquerda->addLayout(editor);
    auto* bol = new QHBoxLayout;
    boleto = new QCheckBox(QStringLiteral("Gerar Boleto?"), this);
    boleto->setObjectName(QStringLiteral("boleto"));
    configura_boleto = new QPushButton(QStringLiteral("..."), this);
    configura_boleto->setObjectName(QStringLiteral("configura_boleto"));
    configura_boleto->setToolTip(QStringLiteral("Clique aqui para configurar o Boleto."));
    // Starts hidden, in line with the box beside it, which starts unchecked.
    configura_boleto->hide();
    bol->addWidget(boleto);
    bol->addWidget(configura_boleto);
    bol->addStretch();
    esquerda->addLayout(bol);
    h->addLayout(esquerda, 1);

    auto* direita = new QVBoxLayout;
    entrada = new QGroupBox(QStringLiteral("Entrada"), this);
    entrada->setObjectName(QStringLiteral("entrada"));
    auto* f = new QGridLayout(entrada);
    // These widgets take the group box as parent, so hiding or showing `entrada` does the same for
    // the whole down payment at once.
    Linhas l{f, entrada};
    l.valores({{&EDinheiro, "EDinheiro", "Dinheiro"},
               {&EChequeBom, "EChequeBom", "Cheque Bom"},
               {&EChequePre, "EChequePre", "Cheque Pré"},
               {&ECartao, "ECartao", "Cartão"},
               {&ETicket, "ETicket", "Ticket"},
               {&EOutros, "EOutros", "Outros"}});
    EDebitoTroco = Rotulo(QStringLiteral("Débito"), entrada, "EDebitoTroco");
    ETroco = Desabilitado(new TEditorValor("ETroco", entrada));
    l.poe(EDebitoTroco, ETroco);
    eUsarValeCompra = new QCheckBox(QStringLiteral("Vale Compra"), entrada);
    eUsarValeCompra->setObjectName(QStringLiteral("eUsarValeCompra"));
    eUsarValeCompra->setToolTip(QStringLiteral("Marque para utilizar o Vale Compra!"));
    EVale_Compra = Desabilitado(new TEditorValor("EVale_Compra", entrada));
    l.poe(eUsarValeCompra, EVale_Compra);
    entrada->hide();
    direita->addWidget(entrada);
    Paginas3 = new QTabWidget(this);
    Paginas3->setObjectName(QStringLiteral("Paginas3"));
    // Separate instances from those of the cash page, created with true where that page passes
    // false. AcompanhaValores and LimpaCartao do not touch them.
    PagChequePre2 = new TPaginaChequePagamento(true, Paginas3);
    PagChequePre2->setObjectName(QStringLiteral("PagChequePre2"));
    PagCartao2 = new TPaginaCartaoPagamento(true, Paginas3);
    PagCartao2->setObjectName(QStringLiteral("PagCartao2"));
    Paginas3->addTab(PagChequePre2, QStringLiteral("Cheque Pré"));
    Paginas3->addTab(PagCartao2, QStringLiteral("Cartão"));
    Paginas3->hide();
    direita->addWidget(Paginas3, 1);
    direita->addStretch();
    h->addLayout(direita, 1);
}

// Takes the card back everywhere it has left a trace: the total on screen, the choices in the
// header row, the three lists, the plan and the rows in the work table. The header columns and the
// lists are cleared separately, so a new card choice needs a line in both places.
void TPaginaVistaPagamento::LimpaCartao(db::Connection& c, const TTabelasVenda& t) {
    const Decimal zero(0, 2);
    TPaginaCartaoPagamento* p = PagCartao;
    maquina_cartao->hide();
    Total_Recebe_cartao->hide();
    Total_Recebe_cartao->Mostra(zero);
    for (const char* coluna : {"tipo_cartao", "tipo_cartao_credito", "bandeira"})
        Grava(c, t, coluna, QVariant());
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao, "DC", QString());
    TPaginaCartaoPagamento::Escolhe(p->tipo_cartao_credito, "VP", QString());
    TPaginaCartaoPagamento::Escolhe(p->bandeira_cartao, "VMO", QString());
    // Skipped when no plan is shown, which saves a write. The index changes before the column is
    // cleared, so if a directly connected slot stores the plan's text, the null written here still
    // has the last word.
    if (!p->ListaParcelasCartao->currentText().isEmpty()) {
        p->ListaParcelasCartao->setCurrentIndex(0);
        Grava(c, t, "descricao_cartao", QVariant());
    }
    // The table is emptied before the list is read again; in the other order the old rows would
    // stay on screen.
    EsvaziaTabela(c, t, TabelaVenda::Vendas4);
    p->Parcelas->Recarrega(c, QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas4));
}

// Handles the card first and then the cheque, independently of each other. With a card amount of 0
// and a cheque amount of 50.00, the card is cleared, the tabs appear and the cheque rows are read
// again. The steps that belong to opening a panel run when its tab was disabled, not at every
// change of an amount.
void TPaginaVistaPagamento::AcompanhaValores(db::Connection& c, const TTabelasVenda& t, const Decimal& cartao,
                                             const Decimal& cheque) {
    const Decimal zero(0, 2);
    QTabWidget* sub = Paginas2;
    // Positions are asked from the tab widget, so changing the order of the tabs doesn't break the
    // calls below.
    const int iCheque = sub->indexOf(PagChequePre), iCartao = sub->indexOf(PagCartao);
    // A negative amount counts as none, as for the cheque below.
    if (cartao <= zero) {
        LimpaCartao(c, t);
    } else {
        sub->show();
        // Passing from disabled to enabled marks the opening. Later amounts skip this block, so
        // the operator is not thrown back to the card tab while working in the other one.
        if (!sub->isTabEnabled(iCartao)) {
            sub->setTabEnabled(iCartao, true);
            sub->setCurrentIndex(iCartao);
            maquina_cartao->show();
            Total_Recebe_cartao->show();
            PagCartao->Parcelas->Recarrega(c, QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas4));
        }
        // Debit and another brand until the operator chooses.
        Grava(c, t, "tipo_cartao", QStringLiteral("D"));
        Grava(c, t, "bandeira", QStringLiteral("O"));
        // The lists receive the same letters just written to the header row, so that screen and
        // stored choice agree.
        TPaginaCartaoPagamento::Escolhe(PagCartao->tipo_cartao, "DC", QStringLiteral("D"));
        TPaginaCartaoPagamento::Escolhe(PagCartao->bandeira_cartao, "VMO", QStringLiteral("O"));
    }
    if (cheque <= zero) {
        // Same rule as for the card's plan: the stored description is cleared when the list shows
        // one. The rows are emptied in any case.
        if (!PagChequePre->ListaParcelasCheque->currentText().isEmpty()) {
            PagChequePre->ListaParcelasCheque->setCurrentIndex(0);
            Grava(c, t, "descricao_chequepre", QVariant());
        }
        EsvaziaTabela(c, t, TabelaVenda::Vendas5);
    } else {
        sub->show();
        if (!sub->isTabEnabled(iCheque)) {
            sub->setTabEnabled(iCheque, true);
            sub->setCurrentIndex(iCheque);
            // Not in the middle of the amount being typed: the list takes the focus when the
            // operator leaves it.
            if (cheque_pre->hasFocus())
                focaCheques_ = true;
            else
                PagChequePre->ListaParcelasCheque->setFocus();
        }
    }
    // Shared by both branches: after an emptying the list shows no rows, otherwise it shows what
    // the work table holds.
    PagChequePre->Cheques->Recarrega(c, QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas5));
    // Comes last, after both blocks have tested whether their tabs were enabled.
    MostraSubPaginas(sub, iCheque, iCartao, cheque, cartao);
}

// Answers once per opening. If typing 50.00 opened the panel, the first call returns the list of
// cheque numbers and clears the mark, and the next returns null, meaning that the focus is not
// redirected. The mark is dropped even when the tabs have been hidden meanwhile, so it can't take
// effect at a later visit.
QWidget* TPaginaVistaPagamento::DepoisDoCheque() {
    const bool foca = focaCheques_ && Paginas2->isVisible();
    focaCheques_ = false;
    return foca ? PagChequePre->ListaParcelasCheque : nullptr;
}

} // namespace tulvar::pos
