/*
 * Asks for the order number and order item of one product line and stores them in its nota2 row.
 * The constructor reads the current values, and btnConfirmarClick checks the input, updates the
 * row and sets alterououtros. AbreOutrosNFe runs the dialog modally and returns that flag, so its
 * caller can tell a write from a cancellation.
 */
#include "nfe/uFrmInserirNPednaNFe.h"

#include "nfe/uFrmEmitirNFE.h"
#include "platform/ui/Guard.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace tulvar;

// Points to the dialog most recently constructed, and is null again once that one is destroyed.
TFrmInserirNPednaNFe* FrmInserirNPednaNFe = nullptr;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TFrmInserirNPednaNFe::TFrmInserirNPednaNFe(db::Connection& c, int loja, qint64 pk, QWidget* parent)
    : QDialog(parent), c_(c), loja_(loja), pk_(pk) {
    setObjectName(S("FrmInserirNPednaNFe"));
    setWindowTitle(S("Informações sobre o Pedido"));
    FrmInserirNPednaNFe = this;
    auto* g = new QGridLayout(this);
    numero_pedido = new QLineEdit(this);
    numero_pedido->setObjectName(S("numero_pedido"));
    numero_pedido->setMaxLength(15);
    numero_item_pedido = new QLineEdit(this);
    numero_item_pedido->setObjectName(S("numero_item_pedido"));
    // Takes up to six digits, and also an empty text, so the field can be cleared.
    numero_item_pedido->setValidator(
        new QRegularExpressionValidator(QRegularExpression(S("\\d{0,6}")), numero_item_pedido));
    auto* l1 = new QLabel(S("Número do Pedido"), this);
    l1->setBuddy(numero_pedido);
    auto* l2 = new QLabel(S("Número do Item no Pedido"), this);
    l2->setBuddy(numero_item_pedido);
    g->addWidget(l1, 0, 0);
    g->addWidget(numero_pedido, 1, 0);
    g->addWidget(l2, 0, 1);
    g->addWidget(numero_item_pedido, 1, 1);
    btnCancelar = new QPushButton(S("C&ancelar"), this);
    btnCancelar->setObjectName(S("btnCancelar"));
    btnConfirmar = new QPushButton(S("&Confirmar"), this);
    btnConfirmar->setObjectName(S("btnConfirmar"));
    g->addWidget(btnCancelar, 2, 0);
    g->addWidget(btnConfirmar, 2, 1);
    const auto r =
        c_.exec(S("select numero_pedido, numero_item_pedido from nota2 where pk = :pPk and loja = :wL"),
                {{S("pPk"), pk_}, {S("wL"), loja_}});
    // If no row matches the pk and the store, both fields simply stay empty.
    if (!r.isEmpty()) {
        numero_pedido->setText(r.text(0, 0));
        numero_item_pedido->setText(r.text(0, 1));
    }
    ui::connectGuarded(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    ui::connectGuarded(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

TFrmInserirNPednaNFe::~TFrmInserirNPednaNFe() {
    // A newer dialog may have taken over the pointer; the test keeps the older one's destruction
    // from clearing it.
    if (FrmInserirNPednaNFe == this)
        FrmInserirNPednaNFe = nullptr;
}

void TFrmInserirNPednaNFe::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter works as Tab between the fields and as a click on a focused button, so it does not
        // confirm from inside a field.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget()))
            b->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmInserirNPednaNFe::btnConfirmarClick() {
    const QString pedido = numero_pedido->text().trimmed();
    const QString item = numero_item_pedido->text().trimmed();
    // An order number needs its item, but not the other way round: an item alone is accepted, and
    // so are two empty fields, which clear both columns. On refusal the dialog stays open with the
    // text kept.
    if (!pedido.isEmpty() && item.isEmpty()) {
        Alerta(S("Favor informar o Número do Item no Pedido"));
        numero_item_pedido->setFocus();
        return;
    }
    // Empty text is written as null, not as an empty string or zero. The item goes in as a number,
    // so 007 is stored as 7.
    c_.exec(
        S("update nota2 set numero_pedido = :pP, numero_item_pedido = :pI where pk = :pPk and loja = :wL"),
        {{S("pP"), pedido.isEmpty() ? QVariant() : QVariant(pedido)},
         {S("pI"), item.isEmpty() ? QVariant() : QVariant(item.toLongLong())},
         {S("pPk"), pk_},
         {S("wL"), loja_}});
    // Comes after the update: if exec throws, the flag stays false and the dialog is not accepted.
    alterououtros = true;
    accept();
}

bool AbreOutrosNFe(TFrmEmitirNFE& janela, qint64 pk) {
    TFrmInserirNPednaNFe d(janela.Registro().Conexao(), janela.Registro().Loja(), pk, &janela);
    d.exec();
    return d.alterououtros;
}
