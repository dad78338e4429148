/*
 * Modal window for completing one cheque, a row of the table named by the caller. The first show
 * loads the row and offers the customer's data; confirming checks the fields, writes them and
 * accepts. Leaving by cancel or Esc rejects and writes nothing, so the caller can tell the
 * outcomes apart by the dialog's result.
 */
#include "pos/JanelaCadastroCheque.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tulvar::pos {

TJanelaCadastroCheque::TJanelaCadastroCheque(db::Connection& c, const QString& tabela, qint64 cheque,
                                             qint64 cliente, const QList<TCampoCheque>& campos,
                                             QWidget* parent)
    : QDialog(parent), c_(c), tabela_(tabela), cheque_(cheque), cliente_(cliente) {
    setModal(true);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    campos_ = std::make_unique<TCamposCheque>(campos, this, g, 4, this);
    v->addLayout(g);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    for (QPushButton* b : {confirmar, cancelar}) {
        // A QDialog presses an auto-default button on Enter; here Enter is wanted for moving
        // between fields.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TJanelaCadastroCheque::confirmarClick);
    ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TJanelaCadastroCheque::cancelarClick);
}

TJanelaCadastroCheque::~TJanelaCadastroCheque() {
    tulvar::ui::markClosing(this);
}

QLineEdit* TJanelaCadastroCheque::Campo(const QString& coluna) const {
    return campos_->Campo(coluna);
}

// A dialog can be shown again after being hidden; loading a second time would overwrite what was
// typed.
void TJanelaCadastroCheque::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    ui::guarded([this] { FormShow(); });
}

void TJanelaCadastroCheque::FormShow() {
    const auto todos = c_.exec(QStringLiteral("SELECT * FROM ") + tabela_ + QStringLiteral(" ORDER BY PK"));
    // Without the cheque's row there is nothing to edit, so the window closes as rejected before
    // the customer is read.
    if (!campos_->CarregaCheque(todos, cheque_)) {
        reject();
        return;
    }
    if (const std::optional<TClienteCheque> k = LeClienteCheque(c_, cliente_))
        OfereceCliente(*k);
    Campo(QStringLiteral("COMP"))->setFocus();
}

// ConfereMais runs only when the basic check passes, so one refusal is reported at a time. A
// refusal keeps the window open and moves to the field it names, if that field exists.
void TJanelaCadastroCheque::confirmarClick() {
    TRegistroCheque r;
    r.titular = TCamposCheque::Texto(Campo(QStringLiteral("TITULAR")));
    r.cpfCnpjTitular = TCamposCheque::Texto(Campo(QStringLiteral("CPF_CNPJ_TITULAR")));
    r.temVencimento = campos_->Data(QStringLiteral("VENCIMENTO")).isValid();
    std::optional<TRecusa> recusa = ConfereRegistroCheque(r);
    if (!recusa)
        recusa = ConfereMais(r);
    if (recusa) {
        Alerta(recusa->mensagem);
        if (QLineEdit* e = Campo(recusa->foco))
            e->setFocus();
        return;
    }
    // Written before accepting: if the write throws, accept() is not reached and the window does
    // not report success.
    campos_->Grava(c_, tabela_, cheque_);
    accept();
}

void TJanelaCadastroCheque::cancelarClick() {
    if (!Pergunta(QString::fromUtf8(kCancelarCheque)))
        return;
    reject();
}

void TJanelaCadastroCheque::keyPressEvent(QKeyEvent* e) {
    // Esc leaves without writing, and without asking.
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TJanelaCadastroCheque::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress)
        if (ui::enterMovesOn(this, static_cast<QKeyEvent*>(e)))
            return true;
    return QDialog::eventFilter(o, e);
}

} // namespace tulvar::pos
