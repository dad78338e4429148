/*
 * Runs the customer part of the sale header: the debt lamp, the buyer's document, the credit
 * analysis, the bureau query and where the focus goes next. The constructor connects the header's
 * fields to the handlers, and the event filter records how the focus left the customer field.
 * ClienteConfirmado reads that record in saidaCliente_ to decide whether to move on, so it depends
 * on the focus event having come first. What is typed in the document field is stored in the
 * header through GravaCabecalho, while saindo_ keeps its check from running inside itself. The
 * free functions hold the rules that need no window.
 */
#include "pos/StatusClienteVenda.h"

#include "parties/ConsultaSPC.h"
#include "parties/LimiteCliente.h"
#include "parties/RegrasClientes.h"
#include "parties/uFrmAnaliseCredito.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "pos/BarraAcoesVenda.h"
#include "pos/ConfiguracaoVenda.h"
#include "pos/GradeVenda.h"
#include "pos/PaginasVenda.h"
#include "pos/PainelCabecalhoVenda.h"
#include "pos/RegrasClienteVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_validacao.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

namespace tulvar::pos {

namespace {
const QString kColunaCodigo = QStringLiteral("GridTmpVendas2_codigo_produto");

// Green, yellow, orange and red: the customer's standing at a glance.
QPixmap Face(const QColor& cor) {
    // The circle spans 0.5 to 16.5, so its one-pixel outline falls exactly within the 17 pixels
    // and is not cut off.
    QPixmap p(17, 17);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(cor.darker(160), 1));
    g.setBrush(cor);
    g.drawEllipse(QRectF(0.5, 0.5, 16, 16));
    return p;
}

void VoltaFoco(QWidget* campo) {
    // The focus change in progress would override a direct setFocus, so it waits for the event
    // loop. With the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
}

} // namespace

Decimal DebitoVencido(db::Connection& c, qint64 cliente, const QDate& hoje) {
    // The comparison is strict: a bill due today is not yet overdue. A customer with no open bills
    // gets 0 through coalesce.
    const db::Result r =
        c.exec(QStringLiteral("SELECT coalesce(sum(valor), 0) FROM receber WHERE "
                              "codigo_cliente = :nCod AND recebido = :sN AND vencimento < :dHoje"),
               {{QStringLiteral("nCod"), cliente},
                {QStringLiteral("sN"), QStringLiteral("N")},
                {QStringLiteral("dHoje"), hoje}});
    return r.decimal(0, 0).value_or(Decimal());
}

std::optional<int> FaceDebito(const Decimal& debito, const std::array<std::optional<Decimal>, 4>& ate) {
    // The limits are tried in order and include their own value, so they are expected to rise.
    // With 0, 100, 500 and 1000, a debt of 100 gives face 1, 100.01 gives face 2 and 1000.01 gives
    // none. A missing limit counts as 0, so any positive debt passes over it.
    for (int i = 0; i < 4; ++i)
        if (debito <= ate[i].value_or(Decimal()))
            return i;
    return std::nullopt;
}

bool CompradorAnonimo(const QString& nome) {
    // The comparison is case-sensitive, so "Consumidor" in mixed case counts as a real name.
    const QString n = nome.trimmed();
    return n.isEmpty() || n == u"CONSUMIDOR" || n == u"VENDAS A VISTA";
}

QString MascaraDocumento(bool juridica) {
    // In a Qt mask, 0 allows a digit without requiring one, so an incomplete number can leave the
    // field and has to be caught by the validation. The character after the semicolon makes blanks
    // show as spaces.
    return juridica ? QStringLiteral("00.000.000/0000-00; ") : QStringLiteral("000.000.000-00; ");
}

TStatusClienteVenda::TStatusClienteVenda(TFrmInclusaoVendas& tela) : QObject(&tela), tela_(tela) {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    const QColor cores[4] = {QColor(0x2e, 0xa0, 0x43), QColor(0xf2, 0xc8, 0x1f), QColor(0xf0, 0x7d, 0x1a),
                             QColor(0xd6, 0x26, 0x26)};
    // These labels stay hidden and only hold the four pictures; ChecaStatusCliente copies the
    // right one into ImagemStatus.
    for (int i = 0; i < 4; ++i) {
        cara[i] = new QLabel(c);
        cara[i]->setObjectName(QStringLiteral("cara%1").arg(i + 1));
        cara[i]->setFixedSize(17, 17);
        cara[i]->setPixmap(Face(cores[i]));
        cara[i]->hide();
    }
    c->ImagemStatus->setAlignment(Qt::AlignCenter);
    c->lblCpfCnpj->setObjectName(QStringLiteral("Label41"));
    c->lblCpfCnpj->setText(QStringLiteral("CPF / CNPJ"));
    // Index 1 of pessoa stands for a company throughout this class; any other index means a
    // person.
    c->vr_cpf_cnpj->setInputMask(MascaraDocumento(c->pessoa->currentIndex() == 1));
    ui::connectGuarded(c->pessoa, &QComboBox::currentIndexChanged, this,
                       [this] { pessoaPropertiesEditValueChanged(); });
    ui::connectGuarded(c->vr_cpf_cnpj, &QLineEdit::editingFinished, this, [this] { vr_cpf_cnpjExit(); });
    ui::connectGuarded(c->limite, &QPushButton::clicked, this, [this] { limiteClick(); });
    ui::connectGuarded(c->BtnConsultaSPC, &QPushButton::clicked, this, [this] { BtnConsultaSPCClick(); });
    c->limite->setEnabled(true);
    // The bureau query is there once the receivables have installed their window.
    c->BtnConsultaSPC->setEnabled(bool(AbreConsultaSPC()));
    c->codigo_cliente->installEventFilter(this);
    c->codigo_vendedor->installEventFilter(this);
}

bool TStatusClienteVenda::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&] {
        // Both filtered fields show the F6 hint, but the way out is remembered for the customer
        // field only. It is forgotten on entry, so a reason from an earlier visit cannot decide
        // the next step.
        const bool cliente = o == tela_.Cabecalho->codigo_cliente;
        if (e->type() == QEvent::FocusIn) {
            tela_.StatusBar->showMessage(QStringLiteral("Tecle [F6] Para Pesquisar"));
            if (cliente)
                saidaCliente_.reset();
        } else if (e->type() == QEvent::FocusOut) {
            tela_.StatusBar->clearMessage();
            if (cliente)
                saidaCliente_ = static_cast<QFocusEvent*>(e)->reason();
        }
        // The filter only watches; returning false lets the field handle its own focus events.
        return false;
    });
}

bool TStatusClienteVenda::Fechando() const {
    // isHidden is true only for a widget that is itself hidden, so the whole chain of parents is
    // walked. While the window closes, the document field can still report the end of editing, and
    // that must not raise a warning.
    for (const QWidget* w = &tela_; w; w = w->parentWidget())
        if (w->isHidden())
            return true;
    return false;
}

void TStatusClienteVenda::ChecaStatusCliente() {
    if (tela_.ParametrosVenda.text(QStringLiteral("exibir_status_debito")).trimmed() != u"S")
        return;
    QLabel* lampada = tela_.Cabecalho->ImagemStatus;
    // The lamp is cleared first, so an empty customer field or a debt above the last limit leaves
    // it blank instead of showing the previous customer's face.
    lampada->clear();
    const QString texto = tela_.Cabecalho->codigo_cliente->text().trimmed();
    if (texto.isEmpty())
        return;
    // A code that is no number owes nothing.
    const auto codigo = CodigoDigitado(texto);
    const Decimal debito = codigo ? DebitoVencido(tela_.Conexao(), *codigo, Clock::today()) : Decimal();
    std::array<std::optional<Decimal>, 4> ate;
    for (int i = 0; i < 4; ++i)
        ate[i] = tela_.ParametrosGeraisMovimento.decimal(QStringLiteral("valor_debito_ate%1").arg(i + 1));
    if (const auto face = FaceDebito(debito, ate))
        lampada->setPixmap(cara[*face]->pixmap());
}

void TStatusClienteVenda::Incluir() {
    QPushButton* incluir = tela_.Barra->Incluir;
    // The button's state decides here too, so code cannot add a line when the user could not.
    if (!incluir->isEnabled())
        return;
    TModeloGradeVenda* m = tela_.Produtos->Modelo();
    const int ultima = m->rowCount() - 1;
    // A last line still without a product is reused, which avoids stacking blank lines each time
    // the header is completed.
    if (tela_.pgProdutoseServicos->currentWidget() == tela_.Produtos && ultima >= 0 &&
        m->valor(ultima, QStringLiteral("codigo_produto")).trimmed().isEmpty()) {
        // A column that is not found gives a negative number, and max turns that into the first
        // column.
        tela_.Produtos->Grid()->setCurrentIndex(m->index(ultima, std::max(0, m->coluna(kColunaCodigo))));
        tela_.Produtos->EditaColuna(kColunaCodigo);
        return;
    }
    // Going through the button runs the same steps as a click by the user.
    incluir->click();
}

void TStatusClienteVenda::ClienteConfirmado() {
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    tela_.StatusBar->clearMessage();
    // Only Tab and Shift+Tab mean that the user is moving on. After a mouse click or a change of
    // window the focus stays where the user put it; with no exit recorded, the steps below do run.
    if (saidaCliente_ && *saidaCliente_ != Qt::TabFocusReason && *saidaCliente_ != Qt::BacktabFocusReason)
        return;
    if (!CompradorAnonimo(c->nome_cliente->text())) {
        // A registered customer's name is locked. The focus then goes to PLACA for kTipoPosto, to
        // codigo_medico when Panel5 is shown, and otherwise to an item line.
        c->nome_cliente->setEnabled(false);
        if (tela_.TipoNegocio() == kTipoPosto)
            c->PLACA->setFocus();
        else if (!c->Panel5->isHidden())
            c->codigo_medico->setFocus();
        else
            Incluir();
        tela_.StatusBar->clearMessage();
        return;
    }
    // Anyone may buy: a name can be typed, and the document is asked for afresh.
    c->nome_cliente->setEnabled(true);
    // The field and the stored header are emptied together, so the previous customer's document
    // does not stay with the new buyer.
    c->vr_cpf_cnpj->clear();
    tela_.GravaCabecalho(QStringLiteral("cpf_cnpj_cliente"), QVariant());
    for (QWidget* w : std::initializer_list<QWidget*>{c->lblPessoa, c->pessoa, c->lblCpfCnpj, c->vr_cpf_cnpj})
        w->show();
    c->pessoa->setCurrentIndex(0);
    // Choosing index 0 sends no change signal when it was already 0, so the mask is set here as
    // well.
    c->vr_cpf_cnpj->setInputMask(MascaraDocumento(false));
    // isVisible also needs every parent to be on screen, so the focus is not sent to a field that
    // is shown only in name.
    if (c->vr_cpf_cnpj->isVisible())
        c->vr_cpf_cnpj->setFocus();
    tela_.StatusBar->clearMessage();
}

void TStatusClienteVenda::pessoaPropertiesEditValueChanged() {
    QLineEdit* e = tela_.Cabecalho->vr_cpf_cnpj;
    e->setInputMask(MascaraDocumento(tela_.Cabecalho->pessoa->currentIndex() == 1));
}

void TStatusClienteVenda::vr_cpf_cnpjExit() {
    // The warning takes the focus away from the field: that is no second exit.
    if (saindo_ || Fechando())
        return;
    // The flag is restored on every way out, early returns and exceptions included. It is still
    // set while the warning below is open, which is when the field reports a second exit.
    const QScopedValueRollback<bool> s(saindo_, true);
    TPainelCabecalhoVenda* c = tela_.Cabecalho;
    QLineEdit* e = c->vr_cpf_cnpj;
    // Taking out the separators leaves the bare digits: 111.222.333-44 becomes 11122233344, and an
    // untouched mask becomes empty.
    const QString numero = SemCaracteres(e->text(), QStringLiteral("./-")).trimmed();
    // The header keeps the document as shown, and nothing for an empty field (not its literals).
    tela_.GravaCabecalho(QStringLiteral("cpf_cnpj_cliente"),
                         numero.isEmpty() ? QVariant() : QVariant(e->text()));
    if (numero.isEmpty()) {
        Incluir();
        return;
    }
    const bool juridica = c->pessoa->currentIndex() == 1;
    if (juridica ? ValidaCGC(numero) : ValidaCPF(numero)) {
        // A valid CPF leads on to the item lines; after a valid CNPJ the focus is left where it
        // went.
        if (!juridica)
            Incluir();
        return;
    }
    e->clear();
    // The document was stored above before it was checked, so a refused one has to be taken out of
    // the header again. This happens before the message, not after the user closes it.
    tela_.GravaCabecalho(QStringLiteral("cpf_cnpj_cliente"), QVariant());
    Alerta(juridica ? QStringLiteral("CNPJ inválido !") : QStringLiteral("CPF inválido !"));
    VoltaFoco(e);
}

void TStatusClienteVenda::limiteClick() {
    const auto codigo = CodigoDigitado(tela_.Cabecalho->codigo_cliente->text());
    // Code 0 is treated like an empty or non-numeric one.
    if (!codigo || *codigo == 0) {
        Alerta(QStringLiteral("Cliente não informado !"));
        return;
    }
    db::Connection& conexao = tela_.Conexao();
    const db::Result r = conexao.exec(QStringLiteral("SELECT codigo FROM clientes WHERE codigo = :nCod"),
                                      {{QStringLiteral("nCod"), *codigo}});
    if (r.rows() == 0) {
        Alerta(QStringLiteral("Cliente não encontrado !"));
        return;
    }
    // One date serves both the calculation and the saving, so they agree even if midnight passes
    // while the dialog is open.
    const QDate hoje = Clock::today();
    const AnaliseLimiteCliente a = CalculaLimiteCliente(conexao, *codigo, hoje);
    // Only the customer register is written, never the sale.
    if (MostraAnaliseCreditoModal(a, &tela_))
        GravaLimiteCliente(conexao, *codigo, a, hoje);
}

void TStatusClienteVenda::BtnConsultaSPCClick() {
    // The button was enabled or disabled once, at construction, so the function is checked again
    // before it is needed.
    if (!AbreConsultaSPC())
        return;
    QLineEdit* campo = tela_.Cabecalho->codigo_cliente;
    if (campo->text().trimmed().isEmpty()) {
        Alerta(QStringLiteral("Nenhum Cliente Selecionado Para Consulta!"));
        campo->setFocus();
        return;
    }
    const auto codigo = CodigoDigitado(campo->text());
    // A code that is no number gives an empty result without a query and so shares the "not found"
    // path below.
    const db::Result r =
        codigo
            ? tela_.Conexao().exec(QStringLiteral("SELECT pessoa, nascimento, cpf, cnpj, nome FROM clientes "
                                                  "WHERE codigo = :nCod"),
                                   {{QStringLiteral("nCod"), *codigo}})
            : db::Result();
    if (r.rows() == 0) {
        Alerta(QStringLiteral("Cliente não Encontrado"));
        campo->setFocus();
        return;
    }
    PedidoConsultaSPC p;
    // Anything but "F", an empty value included, counts as a company and decides which document
    // column is read.
    const bool juridica = r.text(0, QStringLiteral("pessoa")).trimmed() != u"F";
    const QString documento = r.text(0, juridica ? QStringLiteral("cnpj") : QStringLiteral("cpf"));
    // A document made of separators alone counts as missing, but the query receives the text as
    // registered, separators included.
    if (SemCaracteres(documento, QStringLiteral("./-")).trimmed().isEmpty()) {
        Alerta(juridica ? QStringLiteral("CNPJ não Encontrado") : QStringLiteral("CPF não Encontrado"));
        return;
    }
    p.pessoa = juridica ? 1 : 0;
    p.Docto = documento;
    p.Nome = r.text(0, QStringLiteral("nome"));
    // A customer without a birth date passes on an invalid QDate, which the receiver can tell from
    // a real one with isValid.
    p.Nascimento = r.date(0, QStringLiteral("nascimento")).value_or(QDate());
    AbreConsultaSPC()(p, &tela_);
}

} // namespace tulvar::pos
