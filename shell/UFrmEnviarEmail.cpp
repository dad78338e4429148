/*
 * Collects recipients, subject and message for a mail and reports the user's decision; nothing
 * here sends it. The fields are public, so the caller can fill them before showing the dialog and
 * read them afterwards. `confirmar` becomes true through enviarClick, and reject() reads it to
 * decide whether closing needs a question.
 */
#include "shell/UFrmEnviarEmail.h"

#include "platform/ui/Guard.h"

#include "shell/funcoes_mensagens.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TFrmEnviarEmail::TFrmEnviarEmail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEnviarEmail"));
    setWindowTitle(QStringLiteral("Enviar Email"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* g = new QGridLayout(this);
    email_destinatario = new QLineEdit(this);
    email_destinatario->setObjectName(QStringLiteral("email_destinatario"));
    assunto = new QLineEdit(this);
    assunto->setObjectName(QStringLiteral("assunto"));
    menssagem = new QPlainTextEdit(this);
    menssagem->setObjectName(QStringLiteral("menssagem"));
    enviar = new QPushButton(QStringLiteral("Enviar"), this);
    enviar->setObjectName(QStringLiteral("enviar"));
    // Keeps QDialog from picking the button as its default one, which Enter would press.
    enviar->setAutoDefault(false);
    g->addWidget(new QLabel(QStringLiteral("Enviar para"), this), 0, 0);
    g->addWidget(email_destinatario, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Assunto"), this), 2, 0);
    g->addWidget(assunto, 3, 0);
    g->addWidget(new QLabel(QStringLiteral("Menssagem"), this), 4, 0);
    g->addWidget(menssagem, 5, 0);
    g->addWidget(enviar, 5, 1, Qt::AlignBottom);
    for (QWidget* w : {static_cast<QWidget*>(email_destinatario), static_cast<QWidget*>(assunto),
                       static_cast<QWidget*>(menssagem), static_cast<QWidget*>(enviar)})
        w->installEventFilter(this);
    tulvar::ui::connectGuarded(enviar, &QPushButton::clicked, this, &TFrmEnviarEmail::enviarClick);
    setFixedSize(520, 360);
}

TFrmEnviarEmail::~TFrmEnviarEmail() {
    tulvar::ui::markClosing(this);
}

void TFrmEnviarEmail::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QDialog::showEvent(e);
        email_destinatario->setFocus();
    });
}

bool TFrmEnviarEmail::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // Enter and the keypad Enter move on to the next control, in the message box too, where
        // they add no line break. The button is left out, so its keys take their normal course.
        if (e->type() == QEvent::KeyPress && o != enviar) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        }
        return QDialog::eventFilter(o, e);
    });
}

void TFrmEnviarEmail::enviarClick() {
    // Set before accept(), so that a reject() arriving from then on closes without asking.
    confirmar = true;
    accept();
}

// The close box ends up here as well, because QDialog's close event calls reject(). Returning
// without the base call leaves the dialog visible, and Qt then ignores the close.
void TFrmEnviarEmail::reject() {
    tulvar::ui::guarded([&] {
        if (!confirmar && !Pergunta(QStringLiteral("Deseja cancelar o envio?")))
            return;
        QDialog::reject();
    });
}
