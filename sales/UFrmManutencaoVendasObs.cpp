/*
 * Shows up to four texts for editing and leaves the storing of them to the caller; when they may
 * not be changed, the fields and the confirm button are disabled and only the cancel button can be
 * clicked.
 */
#include "sales/UFrmManutencaoVendasObs.h"

#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmManutencaoVendasObs::TFrmManutencaoVendasObs(const QStringList& textos, bool editavel, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmManutencaoVendasObs"));
    setWindowTitle(QString::fromUtf8("Observação"));
    auto* v = new QVBoxLayout(this);
    // Pointers to the four members let one loop create and assign the fields. value(i) gives an
    // empty string past the end, so with two texts obs3 and obs4 start empty.
    QLineEdit** campos[] = {&obs1, &obs2, &obs3, &obs4};
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(textos.value(i), this);
        e->setObjectName(QStringLiteral("obs") + QString::number(i + 1));
        e->setEnabled(editavel);
        v->addWidget(e);
        *campos[i] = e;
    }
    auto* b = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Confirmar->setEnabled(editavel);
    Confirmar->setAutoDefault(false);
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    Cancelar->setAutoDefault(false);
    b->addStretch();
    b->addWidget(Confirmar);
    b->addWidget(Cancelar);
    v->addLayout(b);
    connect(Confirmar, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that anything reacting to the end of the dialog already reads
        // the right answer.
        Confirma = true;
        accept();
    });
    connect(Cancelar, &QPushButton::clicked, this, [this] {
        Confirma = false;
        reject();
    });
    setMinimumWidth(420);
}

TFrmManutencaoVendasObs::~TFrmManutencaoVendasObs() {
    tulvar::ui::markClosing(this);
}

QStringList TFrmManutencaoVendasObs::Textos() const {
    return {obs1->text(), obs2->text(), obs3->text(), obs4->text()};
}

void TFrmManutencaoVendasObs::keyPressEvent(QKeyEvent* e) {
    // Enter moves on, as on every data-entry form of the system.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The key stops here; QDialog would use Enter to click a default button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}
