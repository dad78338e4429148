/*
 * Shows the three texts of a credit-limit analysis in a modal dialog and tells the caller whether
 * the user agreed. MostraAnaliseCreditoModal builds the dialog, fills its labels, runs it and then
 * reads blConfirma. That flag starts false, so Esc, Cancelar and closing the window count as a
 * refusal.
 */
#include "parties/uFrmAnaliseCredito.h"

#include "parties/LimiteCliente.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAnaliseCredito::TFrmAnaliseCredito(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAnaliseCredito"));
    setWindowTitle(QStringLiteral("Limite Cliente"));
    auto* raiz = new QVBoxLayout(this);
    const auto rotulo = [&](const char* nome) {
        auto* l = new QLabel;
        l->setObjectName(QString::fromLatin1(nome));
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        raiz->addWidget(l);
        return l;
    };
    Limite_Compra = rotulo("Limite_Compra");
    Situacao = rotulo("Situacao");
    Informacao = rotulo("Informacao");
    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* b : {Confirmar, Cancelar}) {
        // A QPushButton with autoDefault takes Enter as a click. Without it the key reaches
        // keyPressEvent, which moves the focus on, so Enter alone can't confirm a limit.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] {
        blConfirma = true;
        accept();
    });
    tulvar::ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { reject(); });
    setMinimumWidth(360);
}

TFrmAnaliseCredito::~TFrmAnaliseCredito() {
    tulvar::ui::markClosing(this);
}

void TFrmAnaliseCredito::keyPressEvent(QKeyEvent* event) {
    tulvar::ui::guarded([&] {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
        QDialog::keyPressEvent(event); // Esc rejects
    });
}

bool MostraAnaliseCreditoModal(const AnaliseLimiteCliente& a, QWidget* pai) {
    tulvar::ui::Modal<TFrmAnaliseCredito> d(pai);
    d->Limite_Compra->setText(a.Limite_Compra);
    d->Situacao->setText(a.Situacao);
    d->Informacao->setText(a.Informacao);
    d.exec();
    // The dialog is tested before its flag is read: if it no longer exists after exec, the answer
    // is false.
    return d && d->blConfirma;
}
