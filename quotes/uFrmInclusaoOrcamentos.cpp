/*
 * Runs the screen on which one quote is typed: the header stays in memory in TmpOrcamentos1, the
 * lines live in the station's work tables, and the totals are worked out over both. The
 * constructor creates the tables and the widgets; the first show then starts an empty quote, and
 * abandoning runs that same start again before closing. An application-wide event filter turns the
 * screen's function keys into clicks on its buttons, so a disabled button also blocks its key. A
 * discount typed as money or as a percentage ends up as money in the header before the totals are
 * redone. Booking is left to an installed callback.
 */
#include "quotes/uFrmInclusaoOrcamentos.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "quotes/ClienteOrcamento.h"
#include "quotes/LinhasOrcamentoTela.h"
#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/TotaisOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentoObs.h"
#include "shell/EditorValor.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmInclusaoOrcamentos* FrmInclusaoOrcamentos = nullptr;

namespace {

// These texts are also the state of the F9 switch: AlternaDesconto compares the label with
// kDescontoValor to decide where to go next, so the two must stay different.
const char* const kDescontoValor = "[F9] Alterar - Desconto Geral (R$) :";
const char* const kDescontoPorc = "[F9] Alterar - Desconto Geral (%) :";

// The four debt faces, from a broad smile in green to a frown in red.
QPixmap Cara(int n) {
    // The colours are indexed by n without a check, so n must be 0 to 3.
    static const QColor cores[4] = {QColor(0x2e, 0xa0, 0x43), QColor(0xe8, 0xc5, 0x1c),
                                    QColor(0xf0, 0x85, 0x1a), QColor(0xd0, 0x21, 0x21)};
    QPixmap p(32, 32);
    // A new pixmap starts with undefined contents; without this fill the corners around the face
    // would show garbage.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(cores[n].darker(150), 1.5));
    g.setBrush(cores[n]);
    // The inset of 1.5 leaves room for the outline: half of the 1.5 pen falls outside the ellipse,
    // reaching 0.75 and 31.25, still within the 32 pixels.
    g.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    g.setBrush(Qt::black);
    g.drawEllipse(QRectF(10, 10, 3.5, 3.5));
    g.drawEllipse(QRectF(18.5, 10, 3.5, 3.5));
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 2));
    // Mouth: 3 (smile) to -3 (frown) in curvature.
    const int curva = 6 - 4 * n;
    QPainterPath boca;
    boca.moveTo(9, 21);
    // The middle of a quadratic curve reaches only half way to its control point: n = 0 gives
    // curva 6 and a mouth 3 pixels deep, n = 1 gives 1, n = 2 gives -1 and n = 3 gives -3. As y
    // grows downwards, a positive value bends into a smile.
    boca.quadTo(16, 21 + curva, 23, 21);
    g.drawPath(boca);
    return p;
}

// A width of 0 leaves the field to be sized by its layout.
QLineEdit* Campo(QWidget* pai, const char* nome, int largura = 0) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

// Nine digits at most keep a code below the 32-bit limit (999999999 against 2147483647). The star
// in the pattern also accepts an empty field, so a code can be cleared again.
QLineEdit* Codigo(QWidget* pai, const char* nome) {
    QLineEdit* e = Campo(pai, nome, 90);
    e->setMaxLength(9);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Returns true even when the button is disabled: the key is then still swallowed instead of
// reaching the focused widget as ordinary input.
bool Pressiona(QPushButton* b) {
    if (b->isEnabled())
        b->click();
    return true;
}

} // namespace

// One callback shared by all instances, built on first use so that it can be installed at any
// point of start-up. Install it before a screen is constructed: the constructor reads it once to
// enable Pagtos, and a later installation does not enable the button of a screen already open.
std::function<void(TFrmInclusaoOrcamentos&)>& TFrmInclusaoOrcamentos::Finalizacao() {
    static std::function<void(TFrmInclusaoOrcamentos&)> f;
    return f;
}

TFrmInclusaoOrcamentos::TFrmInclusaoOrcamentos(db::Connection& c, const QString& estacao,
                                               const QString& usuario, QWidget* parent)
    : QWidget(parent), c_(c), tabelas_(estacao), usuario_(usuario) {
    // The tables before anything else: without them the screen cannot type a quote.
    CriaTabelasOrcamento(c_, tabelas_);
    TabelaTmpOrcamentos1 = tabelas_.nome(TabelaOrcamento::Orcamentos1);
    TabelaTmpOrcamentos2 = tabelas_.nome(TabelaOrcamento::Orcamentos2);
    TabelaTmpOrcamentos3 = tabelas_.nome(TabelaOrcamento::Orcamentos3);
    setObjectName(QStringLiteral("FrmInclusaoOrcamentos"));
    setWindowTitle(QStringLiteral("Inclusão de Orçamento"));
    // The layout has to exist before MontaCabecalho and MontaAcoes, which cast layout() to
    // QVBoxLayout and append to it. The order of the calls is the order on screen: header,
    // actions, pages, status bar.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    MontaCabecalho();
    MontaAcoes();
    pgOrcamento = new QTabWidget(this);
    pgOrcamento->setObjectName(QStringLiteral("pgOrcamento"));
    Produtos = new TPaginaLinhasOrcamento(c_, tabelas_.sql(TabelaOrcamento::Orcamentos2),
                                          "GridTmpOrcamentos2", ColunasProdutos(), pgOrcamento);
    Servicos = new TPaginaLinhasOrcamento(c_, tabelas_.sql(TabelaOrcamento::Orcamentos3), "GridServicos",
                                          ColunasServicos(), pgOrcamento);
    // The page order is relied upon: IniciarOrcamento hides the services page by its index 1 and
    // returns to the products page by index 0.
    pgOrcamento->addTab(Produtos, QStringLiteral("Produtos"));
    pgOrcamento->addTab(Servicos, QStringLiteral("Serviços"));
    v->addWidget(pgOrcamento, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    v->addWidget(StatusBar);
    // Both helpers are handed the whole screen, so they are created after its fields and grids.
    Cliente = new TClienteOrcamentoTela(*this);
    Linhas = new TLinhasOrcamentoTela(*this);
    // The two discounts take effect at different moments: the money amount as it is typed, the
    // percentage when its field is left. Leaving the money field only redraws the figures from the
    // header.
    ui::connectGuarded(desconto, &TEditorValor::Digitado, this,
                       [this](const Decimal& v) { descontoPropertiesEditValueChanged(v); });
    ui::connectGuarded(desconto, &TEditorValor::Saiu, this, [this] { MostraTotais(); });
    ui::connectGuarded(Desconto_Porc, &TEditorValor::Saiu, this, [this] { Desconto_PorcExit(); });
    desconto->installEventFilter(this);
    Desconto_Porc->installEventFilter(this);
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(Pagtos, &QPushButton::clicked, this, [this] { PagtosClick(); });
    ui::connectGuarded(Observacao, &QPushButton::clicked, this, [this] { ObservacaoClick(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    Pagtos->setEnabled(bool(Finalizacao()));
    move(0, 0);
    // Installed on the application so that keys are seen before the focused field or cell editor
    // gets them; eventFilter narrows them down to this screen again.
    qApp->installEventFilter(this);
}

TFrmInclusaoOrcamentos::~TFrmInclusaoOrcamentos() {
    // Marked first, because eventFilter tests this mark before it touches the fields, and events
    // can still arrive while the screen is being torn down.
    ui::markClosing(this);
    qApp->removeEventFilter(this);
    // Cleared only if it still points here, so that the pointer to another instance survives the
    // end of this one.
    if (FrmInclusaoOrcamentos == this)
        FrmInclusaoOrcamentos = nullptr;
}

void TFrmInclusaoOrcamentos::MontaCabecalho() {
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("PainelCabecalho"));
    auto* g = new QGridLayout(painel);
    g->addWidget(new QLabel(QStringLiteral("Código"), painel), 0, 0);
    codigo_cliente = Codigo(painel, "codigo_cliente");
    codigo_clienteBotao = Botao(painel, QStringLiteral("..."), "codigo_clienteBotao");
    codigo_clienteConsulta = Botao(painel, QStringLiteral("?"), "codigo_clienteConsulta");
    auto* cli = new QHBoxLayout;
    cli->addWidget(codigo_cliente);
    // Without a focus policy the lookup buttons stay out of the Tab chain, which Enter also
    // follows through focusNextChild, and a mouse click on them leaves the focus in the code
    // field.
    for (QPushButton* b : {codigo_clienteBotao, codigo_clienteConsulta}) {
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        cli->addWidget(b);
    }
    g->addLayout(cli, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), painel), 0, 2);
    nome_cliente = Campo(painel, "nome_cliente");
    nome_cliente->setMaxLength(45);
    // Read-only, but unlike emissao it can still take the focus, which is why Tecla has a case for
    // Enter in it.
    nome_cliente->setReadOnly(true);
    InstalaMaiusculas(nome_cliente);
    g->addWidget(nome_cliente, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Emissão"), painel), 0, 4);
    emissao = Campo(painel, "emissao", 100);
    emissao->setReadOnly(true);
    emissao->setFocusPolicy(Qt::NoFocus);
    g->addWidget(emissao, 0, 5);

    g->addWidget(new QLabel(QStringLiteral("Código"), painel), 1, 0);
    codigo_vendedor = Codigo(painel, "codigo_vendedor");
    codigo_vendedorBotao = Botao(painel, QStringLiteral("..."), "codigo_vendedorBotao");
    codigo_vendedorBotao->setFixedWidth(28);
    codigo_vendedorBotao->setFocusPolicy(Qt::NoFocus);
    auto* ven = new QHBoxLayout;
    ven->addWidget(codigo_vendedor);
    ven->addWidget(codigo_vendedorBotao);
    ven->addStretch();
    g->addLayout(ven, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Vendedor"), painel), 1, 2);
    nome_vendedor = Campo(painel, "nome_vendedor");
    nome_vendedor->setMaxLength(45);
    nome_vendedor->setReadOnly(true);
    InstalaMaiusculas(nome_vendedor);
    g->addWidget(nome_vendedor, 1, 3);

    ImagemStatus = new QLabel(painel);
    ImagemStatus->setObjectName(QStringLiteral("ImagemStatus"));
    ImagemStatus->setFixedSize(32, 32);
    // These labels are never placed in the layout and stay hidden: they only store the four
    // pictures, from which ChecaStatusCliente copies one into ImagemStatus. Object names count
    // from 1 and indexes from 0, so cara[0] is "cara1".
    for (int i = 0; i < 4; ++i) {
        cara[size_t(i)] = new QLabel(painel);
        cara[size_t(i)]->setObjectName(QStringLiteral("cara%1").arg(i + 1));
        cara[size_t(i)]->setPixmap(Cara(i));
        cara[size_t(i)]->hide();
    }
    Observacao = Botao(painel, QStringLiteral("Observação"), "Observacao");
    Observacao->setFocusPolicy(Qt::NoFocus);
    cxButton1 = Botao(painel, QStringLiteral("Abandonar"), "cxButton1");
    cxButton1->setToolTip(QStringLiteral("Abandonar a Inclusão"));
    cxButton1->setFocusPolicy(Qt::NoFocus);
    auto* fim = new QHBoxLayout;
    fim->addWidget(ImagemStatus);
    fim->addWidget(Observacao);
    fim->addWidget(cxButton1);
    fim->addStretch();
    g->addLayout(fim, 1, 4, 1, 2);
    g->setColumnStretch(3, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(painel);
}

void TFrmInclusaoOrcamentos::MontaAcoes() {
    auto* faixa = new QHBoxLayout;
    Acoes = new QGroupBox(QStringLiteral("Ações"), this);
    Acoes->setObjectName(QStringLiteral("Acoes"));
    auto* a = new QHBoxLayout(Acoes);
    incluir = Botao(Acoes, QStringLiteral("[F2] - Incluir"), "incluir");
    incluir->setToolTip(QStringLiteral("Incluir Novo Registro"));
    excluir = Botao(Acoes, QStringLiteral("[F3] - Excluir"), "excluir");
    excluir->setToolTip(QStringLiteral("Excluir Registro Atual"));
    Pagtos = Botao(Acoes, QStringLiteral("[Alt + F] - Finalizar"), "Pagtos");
    for (QPushButton* b : {incluir, excluir, Pagtos}) {
        b->setFocusPolicy(Qt::NoFocus);
        a->addWidget(b);
    }
    faixa->addWidget(Acoes);
    // Builds an output box and appends it to the strip at once, so the order of the two calls
    // below is the order on screen. The field is kept out of the focus chain, and Enter passes it
    // by.
    auto total = [&](const char* legenda, const char* nome) {
        auto* caixa = new QGroupBox(QString::fromUtf8(legenda), this);
        auto* l = new QHBoxLayout(caixa);
        QLineEdit* e = Campo(caixa, nome, 140);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        l->addWidget(e);
        faixa->addWidget(caixa);
        return e;
    };
    total_vista = total("Total A Vista", "total_vista");
    total_prazo = total("Total A Prazo", "total_prazo");
    auto* d = new QHBoxLayout;
    lblDesconto = new QLabel(QString::fromUtf8(kDescontoValor), this);
    lblDesconto->setObjectName(QStringLiteral("lblDesconto"));
    desconto = new TEditorValor("desconto", this);
    desconto->setFixedWidth(100);
    Desconto_Porc = new TEditorValor("Desconto_Porc", this);
    Desconto_Porc->setFixedWidth(80);
    // The percentage is held to 4 decimals.
    Desconto_Porc->DefineLimites({Decimal(99999999999999, 2), 4, false});
    d->addWidget(lblDesconto);
    d->addWidget(desconto);
    d->addWidget(new QLabel(QStringLiteral("(%):"), this));
    d->addWidget(Desconto_Porc);
    faixa->addLayout(d);
    faixa->addStretch();
    static_cast<QVBoxLayout*>(layout())->addLayout(faixa);
}

// Whatever is not the services page counts as products, so callers get a page even if the tab
// widget has no current one.
TPaginaLinhasOrcamento* TFrmInclusaoOrcamentos::PaginaAtual() const {
    return pgOrcamento->currentWidget() == Servicos ? Servicos : Produtos;
}

void TFrmInclusaoOrcamentos::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showing the screen again must not start over, since IniciarOrcamento empties the work tables
    // and would wipe the quote being typed. The flag is raised before the start, so a start that
    // fails is not repeated by the next show.
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded([this] {
        // Over the whole client area, from its top left corner.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMaximized();
        IniciarOrcamento();
    });
}

// The order matters: settings first, because the columns, the services tab and the new header
// depend on them; then the tables, the header, and at the end the totals over both.
void TFrmInclusaoOrcamentos::IniciarOrcamento() {
    const db::Params estacao = {{QStringLiteral("pEst"), tabelas_.estacao()}};
    ParametrosGeraisMovimento.setSQL(
        QStringLiteral("SELECT * FROM parametros_gerais_movimento WHERE estacao = :pEst"), estacao);
    ParametrosGeraisMovimento.open(c_);
    ParametrosOrcamento.setSQL(QStringLiteral("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"),
                               estacao);
    ParametrosOrcamento.open(c_);
    ModoArredondar = ParametrosGeraisMovimento.text(QStringLiteral("modo_arredondamento")).trimmed();
    // Only an exact "S" blocks; a blank setting does not.
    BloqCli = ParametrosOrcamento.text(QStringLiteral("bloquear_cliente")).trimmed() == u"S";
    // A column whose setting is not filled in stays hidden.
    Produtos->MostraColuna(QStringLiteral("custo_un"),
                           ParametrosOrcamento.flag(QStringLiteral("campo_custo")).value_or(false));
    Produtos->MostraColuna(QStringLiteral("ml"),
                           ParametrosOrcamento.flag(QStringLiteral("exibir_ml")).value_or(false));
    Linhas->AplicaColunas();
    // Here the default is the other way round: the services page is shown unless the setting is
    // "N", so a blank value leaves it visible.
    pgOrcamento->setTabVisible(1, ParametrosOrcamento.text(QStringLiteral("trabalho_servico")).trimmed() !=
                                      u"N");

    // Emptied before the two pages reload, otherwise the grids would show the lines of the
    // previous quote.
    EsvaziaTabelasOrcamento(c_, tabelas_);
    Produtos->Recarrega();
    Servicos->Recarrega();
    pgOrcamento->setCurrentIndex(0);

    TmpOrcamentos1 = TCabecalhoOrcamento::Novo(
        usuario_, Clock::today(), ParametrosOrcamento.integer(QStringLiteral("qtd_dias_validade_precos")));
    MostraCabecalho();
    ChecaStatusCliente();
    TotalizaOrcamentoGeral(2);
    codigo_cliente->setFocus();
}

void TFrmInclusaoOrcamentos::MostraCabecalho() {
    const TCabecalhoOrcamento& h = TmpOrcamentos1;
    // A code not yet chosen shows as an empty field, not as 0.
    auto codigo = [](const std::optional<qint64>& n) { return n ? QString::number(*n) : QString(); };
    codigo_cliente->setText(codigo(h.codigo_cliente));
    nome_cliente->setText(h.nome_cliente);
    nome_cliente->setReadOnly(true);
    codigo_vendedor->setText(codigo(h.codigo_vendedor));
    nome_vendedor->setText(h.nome_vendedor);
    emissao->setText(formatDate(h.emissao));
    // Text put in from the header is not typing, so both code fields start out unmodified.
    for (QLineEdit* e : {codigo_cliente, codigo_vendedor})
        e->setModified(false);
}

void TFrmInclusaoOrcamentos::MostraTotais() {
    const TCabecalhoOrcamento& h = TmpOrcamentos1;
    // Half-even sends an exact tie to the even digit: 10.125 shows as 10.12 and 10.135 as 10.14.
    // Only the text is rounded; the header keeps its own value.
    total_vista->setText(formatDecimal(h.total_vista, 2, Rounding::HalfEven));
    total_prazo->setText(formatDecimal(h.total_prazo, 2, Rounding::HalfEven));
    // Rewriting a field that has the focus would replace what the user is in the middle of typing,
    // so each discount is refreshed only while the focus is elsewhere.
    if (!desconto->hasFocus())
        desconto->Mostra(h.desconto);
    if (!Desconto_Porc->hasFocus())
        Desconto_Porc->Mostra(h.desconto_porc);
}

void TFrmInclusaoOrcamentos::TotalizaOrcamentoGeral(int modo) {
    // The qualified name is needed: inside the class the plain name finds this method, which hides
    // the free function that does the work on the tables.
    tulvar::quotes::TotalizaOrcamentoGeral(c_, tabelas_, TmpOrcamentos1, ModoTotaliza(modo));
    // Mode 2 keeps the product rows as they are loaded; the other modes have them read again so
    // that the grid shows what the tables now hold.
    if (modo != 2)
        Produtos->Modelo()->Releia();
    MostraTotais();
}

void TFrmInclusaoOrcamentos::descontoPropertiesEditValueChanged(const Decimal& valor) {
    // Stored before totalling, which is given the header and not the typed value. The redraw that
    // follows updates the percentage box while the money field keeps its text.
    TmpOrcamentos1.desconto = valor;
    TotalizaOrcamentoGeral(0);
}

void TFrmInclusaoOrcamentos::Desconto_PorcExit() {
    const Decimal p = Desconto_Porc->Valor();
    // An unchanged percentage must not be converted back, because it is rounded to 4 decimals:
    // 100000.00 off 300000.00 shows as 33.3333, and that share of 300000.00 is 99999.90. Merely
    // passing through the field would then shift the discount by 0.10.
    if (p == altera_desconto) {
        MostraTotais();
        return;
    }
    // The base is read from the work tables at this moment, not taken from the total on screen,
    // which may already have a discount in it.
    TmpOrcamentos1.desconto = DescontoPorPercentual(BrutoVistaOrcamento(c_, tabelas_), p);
    TotalizaOrcamentoGeral(0);
}

void TFrmInclusaoOrcamentos::ChecaStatusCliente() {
    if (ParametrosOrcamento.text(QStringLiteral("exibir_status_debito")).trimmed() != u"S")
        return;
    // Cleared before the lookup, so that a customer for whom no face is returned does not keep the
    // picture of the one before.
    ImagemStatus->clear();
    TLimitesDebito limites;
    // The settings are numbered from 1 and the array from 0: valor_debito_ate1 goes to ate[0],
    // valor_debito_ate4 to ate[3].
    for (int i = 0; i < 4; ++i)
        limites.ate[size_t(i)] =
            ParametrosGeraisMovimento.decimal(QStringLiteral("valor_debito_ate%1").arg(i + 1));
    if (const auto face = FaceDebitoCliente(c_, TmpOrcamentos1.codigo_cliente, Clock::today(), limites))
        ImagemStatus->setPixmap(cara[size_t(*face)]->pixmap());
}

void TFrmInclusaoOrcamentos::incluirClick() {
    PaginaAtual()->Incluir();
    // The new line's code cell is open: its lookup is at hand.
    if (PaginaAtual() == Produtos)
        StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
}

void TFrmInclusaoOrcamentos::excluirClick() {
    // The totals are redone only when the page reports a deletion, so an attempt that returns
    // false costs no work on the tables.
    if (PaginaAtual()->Excluir())
        TotalizaOrcamentoGeral(2);
}

void TFrmInclusaoOrcamentos::PagtosClick() {
    // Neither Alt+F nor a click on the button takes the focus out of a code field, so typing still
    // in progress has to be concluded here, before the callback gets the screen.
    Cliente->ConcluiDigitacao();
    if (Finalizacao())
        Finalizacao()(*this);
}

void TFrmInclusaoOrcamentos::ObservacaoClick() {
    // The dialog works on TmpOrcamentos1 by reference, so there is nothing to copy back after exec
    // and its result is not looked at.
    ui::Modal<TFrmInclusaoOrcamentoObs> obs(TmpOrcamentos1, this);
    obs.exec();
}

void TFrmInclusaoOrcamentos::cxButton1Click() {
    if (!Pergunta(QStringLiteral("Deseja realmente cancelar o orçamento??")))
        return;
    // The reset has to come before the close: closeEvent drops the very tables that the reset
    // empties and reads.
    IniciarOrcamento();
    // Inside an MDI area the surrounding frame is closed and takes this widget with it; a screen
    // standing alone closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmInclusaoOrcamentos::AlternaDesconto() {
    // The label starts with the money text, so the first F9 goes to the percentage, the second to
    // the money field, and so on in turn.
    if (lblDesconto->text() != QString::fromUtf8(kDescontoValor)) {
        lblDesconto->setText(QString::fromUtf8(kDescontoValor));
        desconto->setFocus();
    } else {
        lblDesconto->setText(QString::fromUtf8(kDescontoPorc));
        Desconto_Porc->setFocus();
    }
}

void TFrmInclusaoOrcamentos::closeEvent(QCloseEvent* e) {
    // A widget can be closed more than once; the flag lets the tables be dropped a single time,
    // and since it is raised beforehand, a drop that fails is not tried again.
    if (!fechado_) {
        fechado_ = true;
        // Closing drops the work tables: the quote not booked is lost.
        DescartaTabelasOrcamento(c_, tabelas_);
    }
    e->accept();
    QWidget::closeEvent(e);
}

void TFrmInclusaoOrcamentos::Esc() {
    // With a customer code, a salesperson code or a product line present, Esc stands for the
    // finalising button and does not close the screen; if that button is disabled, the key has no
    // effect.
    const bool comDados = !codigo_cliente->text().trimmed().isEmpty() ||
                          !codigo_vendedor->text().trimmed().isEmpty() || Produtos->Linhas() > 0;
    if (comDados) {
        Pressiona(Pagtos);
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmInclusaoOrcamentos::Tecla(QKeyEvent* k, QWidget* alvo, bool& tratada) {
    // Enter on the numeric keypad carries the keypad modifier; without masking it, that key would
    // fail the test for no modifiers below.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::AltModifier && k->key() == Qt::Key_F) {
        tratada = Pressiona(Pagtos);
        return;
    }
    if (m != Qt::NoModifier)
        return;
    switch (k->key()) {
    case Qt::Key_Escape:
        // While a cell of a lines grid is edited Esc only leaves it.
        if (Produtos->Editando() || Servicos->Editando())
            return;
        tratada = true;
        Esc();
        return;
    case Qt::Key_F2:
        tratada = Pressiona(incluir);
        return;
    case Qt::Key_F3:
        tratada = Pressiona(excluir);
        return;
    case Qt::Key_F9:
        tratada = true;
        AlternaDesconto();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // From the customer name Enter jumps straight to the salesperson code, whereas the other
        // fields listed follow the Tab chain. Anywhere else, such as in a grid cell, Enter stays
        // unhandled and goes on to its widget.
        if (alvo == nome_cliente) {
            tratada = true;
            codigo_vendedor->setFocus();
        } else if (alvo == codigo_cliente || alvo == codigo_vendedor || alvo == nome_vendedor ||
                   alvo == desconto || alvo == Desconto_Porc) {
            tratada = true;
            ProximoControle();
        }
        return;
    default:
        return;
    }
}

bool TFrmInclusaoOrcamentos::eventFilter(QObject* o, QEvent* e) {
    // The two discount fields can share one remembered value because only one has the focus at a
    // time; Desconto_PorcExit compares with it. The focus event itself is not held back.
    if (e->type() == QEvent::FocusIn && (o == desconto || o == Desconto_Porc) && !ui::closing(this))
        altera_desconto = static_cast<TEditorValor*>(o)->Valor();
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    // The application filter also sees objects that are not widgets and widgets of other screens.
    // isAncestorOf accepts only children in the same window, so keys typed in a dialog opened over
    // this screen pass untouched.
    auto* alvo = qobject_cast<QWidget*>(o);
    if (!alvo || ui::closing(this) || (alvo != this && !isAncestorOf(alvo)))
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Alt+F is the screen's own, not the main menu's mnemonic.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && k->key() == Qt::Key_F) {
            // Accepting the override makes Qt deliver the combination as an ordinary key press
            // instead of a shortcut; that press then comes back through this filter and reaches
            // Tecla.
            e->accept();
            return true;
        }
        return false;
    }
    // Stays false unless Tecla claims the key, in which case returning true keeps it from the
    // focused widget.
    bool tratada = false;
    ui::guarded([&] { Tecla(k, alvo, tratada); });
    return tratada;
}
