/*
 * Builds the screen on which a consignment is typed and drives it from the first show to the
 * booking. IniciarCondicional starts a consignment: it reloads the station's parameters, empties
 * the work tables and blanks the header record TmpCondicional1. What is typed in the header then
 * gathers in that record and the lines in their work table, until FinalizarClick checks them,
 * writes the header row, asks for confirmation and calls the booking held by LancarCondicional.
 * Keys come through a filter on the whole application, which hands those meant for this screen to
 * Tecla. The work tables are made in the constructor, before the widgets, and dropped by the close
 * event.
 */
#include "quotes/uFrmInclusaoCondicional.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "quotes/RegrasClienteOrcamento.h"
#include "quotes/RegrasCondicional.h"
#include "shell/ModeloLinhas.h"
#include "shell/funcoes_mensagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;
using namespace tulvar::quotes;

TFrmInclusaoCondicional* FrmInclusaoCondicional = nullptr;

namespace {

// The debt pictures: a round lamp from green (nothing to worry about) to red, with the step's
// number in it.
QPixmap Lampada(int n) {
    // n indexes this table unchecked, so it must be 0 to 3. The number drawn is n + 1: Lampada(0)
    // is the green lamp with a 1, Lampada(3) the red one with a 4.
    static const QColor cores[4] = {QColor(0x1f, 0x9d, 0x55), QColor(0xd9, 0xc3, 0x0b),
                                    QColor(0xe6, 0x7e, 0x22), QColor(0xc0, 0x39, 0x2b)};
    QPixmap p(30, 30);
    // A new QPixmap holds undefined pixels; filling it first keeps the corners outside the circle
    // clear.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(cores[n]);
    g.drawEllipse(QRectF(2, 2, 26, 26));
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRectF(2, 2, 26, 26), Qt::AlignCenter, QString::number(n + 1));
    return p;
}

// A tamanho of 0 leaves QLineEdit's own length limit. Read-only boxes also refuse the focus, so
// Tab and the focusNextChild of Tecla pass over them to the next box that takes typing.
QLineEdit* Caixa(QWidget* pai, const char* nome, int tamanho, bool somenteLeitura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Nine digits at most, so a code goes up to 999999999 and fits a 32-bit integer. The pattern
// accepts empty text too, which lets the clerk clear the box. The box owns the validator and frees
// it.
QLineEdit* CaixaCodigo(QWidget* pai, const char* nome) {
    QLineEdit* e = Caixa(pai, nome, 9, false);
    e->setFixedWidth(90);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Without focus of its own, a clicked button leaves the cursor in the box being typed. That box
// therefore sees no focus loss on the click, which is why FinalizarClick has to take a pending
// code itself.
QPushButton* Botao(QWidget* pai, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* Legenda(const char* texto, QWidget* pai) {
    return new QLabel(QString::fromUtf8(texto), pai);
}

// Returns true even when the button is disabled: the key counts as used and does not go on to the
// focused widget. Going through click() runs the same connected handler as the mouse does.
bool Pressiona(QPushButton* b) {
    if (b->isEnabled())
        b->click();
    return true;
}

} // namespace

// Returns a reference to one function shared by all instances of the screen, so assigning to the
// result replaces the booking for them all. It may be left empty, and FinalizarClick tests for
// that because calling an empty std::function throws.
std::function<bool(TFrmInclusaoCondicional&)>& TFrmInclusaoCondicional::LancarCondicional() {
    static std::function<bool(TFrmInclusaoCondicional&)> f = &TFrmInclusaoCondicional::LancaCondicionalTela;
    return f;
}

TFrmInclusaoCondicional::TFrmInclusaoCondicional(db::Connection& c, const QString& estacao,
                                                 const QString& usuario, QWidget* parent)
    : QWidget(parent), c_(c), tabelas_(estacao), usuario_(usuario) {
    // The tables before anything else: without them the screen cannot type a consignment.
    CriaTabelasCondicional(c_, tabelas_);
    TabelaTmpCondicional1 = tabelas_.nome(TabelaCondicional::Condicional1);
    TabelaTmpCondicional2 = tabelas_.nome(TabelaCondicional::Condicional2);
    setObjectName(QStringLiteral("FrmInclusaoCondicional"));
    setWindowTitle(QString::fromUtf8("Inclusão De Condicional"));
    // This layout must exist before MontaCabecalho runs, since that method fetches it with
    // layout() and adds its panel to it.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    MontaCabecalho();
    MontaLinhas();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    v->addWidget(StatusBar);
    // The connections come after the building steps because they need the widgets those steps
    // create.
    LigaCabecalho();
    ui::connectGuarded(incluir, &QPushButton::clicked, this, [this] { incluirClick(); });
    ui::connectGuarded(excluir, &QPushButton::clicked, this, [this] { excluirClick(); });
    ui::connectGuarded(Finalizar, &QPushButton::clicked, this, [this] { FinalizarClick(); });
    ui::connectGuarded(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    // Installed last, when the widgets that Tecla and eventFilter dereference are in place.
    qApp->installEventFilter(this);
}

TFrmInclusaoCondicional::~TFrmInclusaoCondicional() {
    // Marked first, so that eventFilter, which asks ui::closing, ignores events that arrive during
    // the teardown.
    ui::markClosing(this);
    qApp->removeEventFilter(this);
    // Cleared just when it still points here; destroying one screen must not lose the pointer to
    // another.
    if (FrmInclusaoCondicional == this)
        FrmInclusaoCondicional = nullptr;
}

void TFrmInclusaoCondicional::MontaCabecalho() {
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("PainelCabecalho"));
    auto* g = new QGridLayout(painel);
    g->addWidget(Legenda("Emissão", painel), 0, 0);
    emissao = Caixa(painel, "emissao", 0, true);
    emissao->setFixedWidth(100);
    g->addWidget(emissao, 0, 1);
    g->addWidget(Legenda("Tipo ?", painel), 0, 2);
    tipo = new QComboBox(painel);
    tipo->setObjectName(QStringLiteral("tipo"));
    tipo->addItems({QStringLiteral("Condicional"), QStringLiteral("Comodato")});
    g->addWidget(tipo, 0, 3);

    g->addWidget(Legenda("Código", painel), 1, 0);
    codigo_cliente = CaixaCodigo(painel, "codigo_cliente");
    codigo_clienteBotao = Botao(painel, QStringLiteral("..."), "codigo_clienteBotao");
    codigo_clienteConsulta = Botao(painel, QStringLiteral("?"), "codigo_clienteConsulta");
    auto* cli = new QHBoxLayout;
    cli->addWidget(codigo_cliente);
    for (QPushButton* b : {codigo_clienteBotao, codigo_clienteConsulta}) {
        b->setFixedWidth(28);
        cli->addWidget(b);
    }
    g->addLayout(cli, 1, 1);
    g->addWidget(Legenda("Cliente", painel), 1, 2);
    nome_cliente = Caixa(painel, "nome_cliente", 45, true);
    g->addWidget(nome_cliente, 1, 3, 1, 3);

    g->addWidget(Legenda("Endereço", painel), 2, 0);
    endereco = Caixa(painel, "endereco", 0, true);
    g->addWidget(endereco, 2, 1, 1, 3);
    auto* local = new QHBoxLayout;
    local->addWidget(Legenda("UF", painel));
    uf = Caixa(painel, "uf", 0, true);
    uf->setFixedWidth(40);
    local->addWidget(uf);
    local->addWidget(Legenda("Cidade", painel));
    cidade = Caixa(painel, "cidade", 0, true);
    local->addWidget(cidade, 1);
    g->addLayout(local, 2, 4, 1, 2);

    g->addWidget(Legenda("Código", painel), 3, 0);
    codigo_vendedor = CaixaCodigo(painel, "codigo_vendedor");
    codigo_vendedorBotao = Botao(painel, QStringLiteral("..."), "codigo_vendedorBotao");
    codigo_vendedorBotao->setFixedWidth(28);
    auto* ven = new QHBoxLayout;
    ven->addWidget(codigo_vendedor);
    ven->addWidget(codigo_vendedorBotao);
    ven->addStretch();
    g->addLayout(ven, 3, 1);
    g->addWidget(Legenda("Vendedor", painel), 3, 2);
    nome_vendedor = Caixa(painel, "nome_vendedor", 45, true);
    g->addWidget(nome_vendedor, 3, 3, 1, 3);

    auto* caixaObs = new QGroupBox(QString::fromUtf8("Observações"), painel);
    auto* o = new QGridLayout(caixaObs);
    // Four boxes in two rows of two: i = 2 gives row 1, column 0, and is named obs3.
    for (int i = 0; i < 4; ++i) {
        obs[size_t(i)] = Caixa(caixaObs, "", 40, false);
        obs[size_t(i)]->setObjectName(QStringLiteral("obs%1").arg(i + 1));
        o->addWidget(obs[size_t(i)], i / 2, i % 2);
        // textEdited fires on the user's typing and not on changes made by code, so clearing the
        // boxes in IniciarCondicional does not come through here; the record is reset there on its
        // own.
        ui::connectGuarded(obs[size_t(i)], &QLineEdit::textEdited, this,
                           [this, i](const QString& t) { TmpCondicional1.obs[size_t(i)] = t; });
    }
    g->addWidget(caixaObs, 4, 0, 1, 6);

    ImagemStatus = new QLabel(painel);
    ImagemStatus->setObjectName(QStringLiteral("ImagemStatus"));
    ImagemStatus->setFixedSize(30, 30);
    // Drawn once and kept; ChecaStatusCliente picks one by the index FaceDebitoCliente gives.
    for (int i = 0; i < 4; ++i)
        cara[size_t(i)] = Lampada(i);
    cxButton1 = Botao(painel, QStringLiteral("Abandonar"), "cxButton1");
    cxButton1->setToolTip(QString::fromUtf8("Abandonar a Inclusão"));
    auto* fim = new QHBoxLayout;
    fim->addWidget(ImagemStatus);
    fim->addWidget(cxButton1);
    g->addLayout(fim, 0, 5);
    g->setColumnStretch(3, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(painel);
}

// A parameter without a value counts as false. It reads ParametrosCondicional, so
// IniciarCondicional must have opened it before.
bool TFrmInclusaoCondicional::MostraPrazo() const {
    return ParametrosCondicional.flag(QStringLiteral("MOSTRAR_PRECO_PRAZO")).value_or(false);
}

void TFrmInclusaoCondicional::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrado_)
        return;
    // Qt sends a show event again when a hidden window returns, and a second start would wipe the
    // consignment being typed. The flag is set before the work, so a show event raised by
    // showMaximized does not start it twice.
    mostrado_ = true;
    ui::guarded([this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMaximized();
        // Has to come before MostraPrazo, which reads the parameters loaded here.
        IniciarCondicional();
        tipo->setCurrentIndex(0);
        const bool prazo = MostraPrazo();
        for (const char* campo : {"valor_un_prazo", "valor_total_prazo"})
            GridTmpCondicional2->setColumnHidden(modelo_->coluna(QLatin1String(campo)), !prazo);
        caixaTotalPrazo->setVisible(prazo);
    });
}

// Runs on the first show, after a booking, after a refused confirmation and on abandoning. The
// order matters: the parameters come first because ChecaStatusCliente reads both sets, and the
// tables are emptied before the grid and the totals are read from them.
void TFrmInclusaoCondicional::IniciarCondicional() {
    const db::Params estacao = {{QStringLiteral("pEst"), tabelas_.estacao()}};
    ParametrosGeraisMovimento.setSQL(
        QStringLiteral("SELECT * FROM parametros_gerais_movimento WHERE estacao = :pEst"), estacao);
    ParametrosGeraisMovimento.open(c_);
    ModoArredondar = ParametrosGeraisMovimento.text(QStringLiteral("modo_arredondamento")).trimmed();
    ParametrosCondicional.setSQL(QStringLiteral("SELECT * FROM parametros_condicional WHERE estacao = :pEst"),
                                 estacao);
    ParametrosCondicional.open(c_);
    BloqCli = ParametrosCondicional.text(QStringLiteral("bloquear_cliente")).trimmed() == u"S";

    EsvaziaTabelasCondicional(c_, tabelas_);
    TmpCondicional1 = TCabecalhoCondicional();
    TmpCondicional1.emissao = Clock::today();
    TmpCondicional1.nome_usuario = usuario_;
    // The combo is not reset here, so the type chosen for one consignment carries over to the
    // next. With nothing selected the index is -1 and 0 is stored.
    TmpCondicional1.tipo = tipo->currentIndex() < 0 ? 0 : tipo->currentIndex();
    emissao->setText(formatDate(TmpCondicional1.emissao));
    LimpaCliente();
    for (QLineEdit* e : {codigo_vendedor, nome_vendedor})
        e->clear();
    for (QLineEdit* e : obs)
        e->clear();
    // FinalizarClick treats a box flagged as modified as a code still to be taken; dropping the
    // flag keeps the boxes just cleared from counting as typed.
    for (QLineEdit* e : {codigo_cliente, codigo_vendedor})
        e->setModified(false);
    Releia(std::nullopt, QString(), false);
    ChecaStatusCliente();
    TotalizaCondicional();
    codigo_cliente->setFocus();
}

void TFrmInclusaoCondicional::ChecaStatusCliente() {
    if (ParametrosCondicional.text(QStringLiteral("exibir_status_debito")).trimmed() != u"S")
        return;
    // Cleared before the lookup, so a customer for whom no face comes back does not keep the
    // previous one's lamp.
    ImagemStatus->clear();
    TLimitesDebito limites;
    // The parameters count from 1 and the array from 0: valor_debito_ate1 goes to ate[0],
    // valor_debito_ate4 to ate[3].
    for (int i = 0; i < 4; ++i)
        limites.ate[size_t(i)] =
            ParametrosGeraisMovimento.decimal(QStringLiteral("valor_debito_ate%1").arg(i + 1));
    if (const auto face = FaceDebitoCliente(c_, TmpCondicional1.codigo_cliente, Clock::today(), limites))
        ImagemStatus->setPixmap(cara[size_t(*face)]);
}

void TFrmInclusaoCondicional::TotalizaCondicional() {
    // The quotes:: prefix is needed: inside this method the bare name finds the method itself, not
    // the free function that adds up the work table.
    const TTotaisCondicional t = quotes::TotalizaCondicional(c_, tabelas_);
    TmpCondicional1.total = t.total;
    TmpCondicional1.total_prazo = t.total_prazo;
    // Rounding is for display; the record keeps the total as computed. Half-even takes 10.125 to
    // 10.12 and 10.135 to 10.14.
    total->setText(formatDecimal(t.total, 2, Rounding::HalfEven));
    total_prazo->setText(formatDecimal(t.total_prazo, 2, Rounding::HalfEven));
}

void TFrmInclusaoCondicional::FinalizarClick() {
    // A code still being typed is taken first, as leaving its box would.
    for (QLineEdit* campo : {codigo_cliente, codigo_vendedor})
        if (campo->isModified())
            SaidaCodigo(campo);
    // Checks the codes as they stand in the boxes, the count of lines in the work table and the
    // last computed total. A refusal returns before anything is written and moves the focus when a
    // code is at fault.
    const auto recusa = ConfereFinalizacao(codigo_cliente->text(), codigo_vendedor->text(),
                                           ContaLinhasCondicional(c_, tabelas_), TmpCondicional1.total);
    if (recusa) {
        Aviso(recusa->mensagem);
        if (recusa->campo == CampoFinalizacao::Cliente)
            codigo_cliente->setFocus();
        else if (recusa->campo == CampoFinalizacao::Vendedor)
            codigo_vendedor->setFocus();
        return;
    }
    // Done after the check, so a refused finish leaves the typed lines as they were.
    ExcluiLinhasSemProduto(c_, tabelas_);
    // The header posted: the one row of the station's header table, as the booking copies it.
    TCabecalhoCondicional& h = TmpCondicional1;
    h.tipo = tipo->currentIndex();
    // Deleting first keeps the table at one row when the finish is repeated after a booking that
    // returned false or failed.
    c_.exec(QStringLiteral("DELETE FROM ") + tabelas_.sql(TabelaCondicional::Condicional1));
    // The number goes in as 0, and a missing customer or seller code as SQL NULL instead of 0.
    c_.exec(
        QStringLiteral("INSERT INTO ") + tabelas_.sql(TabelaCondicional::Condicional1) +
            QStringLiteral(" (numero, emissao, codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, "
                           "total, total_prazo, tipo, obs1, obs2, obs3, obs4, lancado, nome_usuario) VALUES "
                           "(0, :emi, :cli, :ncli, :ven, :nven, :tot, :totp, :tipo, :o1, :o2, :o3, :o4, 'S', "
                           ":usu)"),
        {{QStringLiteral("emi"), h.emissao},
         {QStringLiteral("cli"), h.codigo_cliente ? QVariant(*h.codigo_cliente) : QVariant()},
         {QStringLiteral("ncli"), h.nome_cliente},
         {QStringLiteral("ven"), h.codigo_vendedor ? QVariant(*h.codigo_vendedor) : QVariant()},
         {QStringLiteral("nven"), h.nome_vendedor},
         {QStringLiteral("tot"), QVariant::fromValue(h.total)},
         {QStringLiteral("totp"), QVariant::fromValue(h.total_prazo)},
         {QStringLiteral("tipo"), h.tipo},
         {QStringLiteral("o1"), h.obs[0]},
         {QStringLiteral("o2"), h.obs[1]},
         {QStringLiteral("o3"), h.obs[2]},
         {QStringLiteral("o4"), h.obs[3]},
         {QStringLiteral("usu"), h.nome_usuario}});
    Releia(std::nullopt, QString(), false);
    // Answering no discards the consignment and starts an empty one; it does not go back to the
    // typed lines.
    if (!Pergunta(QStringLiteral("Confima O Condicional ?"))) {
        IniciarCondicional();
        return;
    }
    // A false result, or no booking function at all, leaves lines and header in place for another
    // try.
    if (LancarCondicional() && LancarCondicional()(*this))
        IniciarCondicional();
}

void TFrmInclusaoCondicional::cxButton1Click() {
    if (!Pergunta(QStringLiteral("Deseja realmente cancelar a condicional??")))
        return;
    IniciarCondicional();
    Fecha();
}

// Inside an MDI area the frame is what has to close. QMdiSubWindow passes the close on to its
// widget, so closeEvent runs on either path.
void TFrmInclusaoCondicional::Fecha() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void TFrmInclusaoCondicional::closeEvent(QCloseEvent* e) {
    // The flag is set before the drop, so a repeated close event does not try to drop the tables
    // again.
    if (!fechado_) {
        fechado_ = true;
        DescartaTabelasCondicional(c_, tabelas_);
    }
    e->accept();
    QWidget::closeEvent(e);
}

// Reports through tratada whether the key was used; left false, the key goes on to the widget. The
// Enter and search branches set it before they start their work, so the answer does not depend on
// how that work ends.
void TFrmInclusaoCondicional::Tecla(QKeyEvent* k, QWidget* alvo, bool& tratada) {
    // Enter on the numeric keypad carries KeypadModifier; without the mask it would be turned away
    // below as a modified key.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::AltModifier && k->key() == Qt::Key_F) {
        tratada = Pressiona(Finalizar);
        return;
    }
    if (m != Qt::NoModifier)
        return;
    // A letter typed on a cell that takes no typing would jump to the line whose cell starts with
    // it: the cursor stays where the clerk put it.
    if (alvo == GridTmpCondicional2 && QApplication::focusWidget() == GridTmpCondicional2 &&
        !k->text().isEmpty() && k->text().at(0).isPrint() &&
        !(modelo_->flags(GridTmpCondicional2->currentIndex()) & Qt::ItemIsEditable)) {
        // Function keys carry no text, and those of Esc and Enter are control characters, so these
        // keys still reach the switch.
        tratada = true;
        return;
    }
    switch (k->key()) {
    case Qt::Key_Escape:
        // While a cell is edited Esc only leaves it.
        if (Editando())
            return;
        tratada = true;
        // With a code or a line present Esc acts as the finish button; on an empty screen it
        // closes.
        if (!codigo_cliente->text().trimmed().isEmpty() || !codigo_vendedor->text().trimmed().isEmpty() ||
            linhas_->rowCount() > 0)
            Pressiona(Finalizar);
        else
            Fecha();
        return;
    case Qt::Key_F2:
        tratada = Pressiona(incluir);
        return;
    case Qt::Key_F3:
        tratada = Pressiona(excluir);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only Enter on the grid itself: one that a cell's editor passed up has closed that editor.
        if (alvo == GridTmpCondicional2 && QApplication::focusWidget() == GridTmpCondicional2) {
            tratada = true;
            ProximaCelula();
        } else if (alvo == codigo_cliente || alvo == codigo_vendedor) {
            tratada = true;
            // Reset before each use: SaidaCodigo's handlers raise it when they place the focus
            // themselves, and a value left from an earlier Enter would keep the focus from moving
            // on.
            focoDecidido_ = false;
            SaidaCodigo(static_cast<QLineEdit*>(alvo));
            if (!focoDecidido_)
                focusNextChild();
        }
        return;
    case Qt::Key_F6:
        if (alvo == codigo_cliente) {
            tratada = true;
            ClientePesquisa();
        } else if (alvo == codigo_vendedor) {
            tratada = true;
            VendedorPesquisa();
        } else if (GridTmpCondicional2->isAncestorOf(alvo) || alvo == GridTmpCondicional2) {
            // The column is -1 when no cell is current, so F6 then opens no search and passes on.
            if (GridTmpCondicional2->currentIndex().column() == 0) {
                tratada = true;
                ProdutoPesquisa();
            }
        }
        return;
    default:
        return;
    }
}

bool TFrmInclusaoCondicional::eventFilter(QObject* o, QEvent* e) {
    const bool foco = e->type() == QEvent::FocusIn;
    // The filter sees the events of the whole application, so the cheap test on the type comes
    // first.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride && !foco)
        return false;
    // Key events also pass through window objects that are not widgets; the cast drops those.
    // isAncestorOf is false across windows, so keys typed in a dialog opened from here stay with
    // the dialog. A press that a widget ignores is sent on to its parent and comes through again,
    // so Tecla may see one press with several targets.
    auto* alvo = qobject_cast<QWidget*>(o);
    if (!alvo || ui::closing(this) || (alvo != this && !isAncestorOf(alvo)))
        return false;
    if (foco) {
        // The hint stands while a code is typed: the customer's, the seller's or a line's.
        const bool codigo = alvo == codigo_cliente || alvo == codigo_vendedor ||
                            (alvo != GridTmpCondicional2 && GridTmpCondicional2->isAncestorOf(alvo) &&
                             GridTmpCondicional2->currentIndex().column() == 0);
        if (codigo)
            StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
        else
            StatusBar->clearMessage();
        return false;
    }
    auto* k = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::ShortcutOverride) {
        // Alt+F is the screen's own, not the main menu's mnemonic.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier && k->key() == Qt::Key_F) {
            // Accepting a ShortcutOverride makes Qt deliver the combination as an ordinary key
            // press, which then returns to this filter and reaches Tecla.
            e->accept();
            return true;
        }
        return false;
    }
    bool tratada = false;
    ui::guarded([&] { Tecla(k, alvo, tratada); });
    return tratada;
}
