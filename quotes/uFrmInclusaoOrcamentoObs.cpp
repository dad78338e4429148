#include "quotes/uFrmInclusaoOrcamentoObs.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace tulvar;

TFrmInclusaoOrcamentoObs::TFrmInclusaoOrcamentoObs(quotes::TCabecalhoOrcamento& cabecalho, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), cabecalho_(cabecalho) {
    setObjectName(QStringLiteral("FrmInclusaoOrcamentoObs"));
    setWindowTitle(QStringLiteral("Observação"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    for (int i = 0; i < quotes::kLinhasObservacao; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("obs%1").arg(i + 1));
        e->setMaxLength(quotes::kTamanhoObservacao);
        e->setMinimumWidth(360);
        e->setText(cabecalho_.obs[size_t(i)]);
        v->addWidget(e);
        obs[size_t(i)] = e;
        ui::connectGuarded(e, &QLineEdit::textChanged, this,
                           [this, i](const QString& texto) { cabecalho_.obs[size_t(i)] = texto; });
    }
    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* b : {Confirmar, Cancelar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] {
        Confirma = true;
        accept();
    });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] {
        Confirma = false;
        reject();
    });
}

TFrmInclusaoOrcamentoObs::~TFrmInclusaoOrcamentoObs() {
    ui::markClosing(this);
}

void TFrmInclusaoOrcamentoObs::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::centerOnScreen(this);
    obs[0]->setFocus();
}

void TFrmInclusaoOrcamentoObs::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (ui::enterMovesOn(this, e))
            return;
        // Esc closes it as Cancelar does (QDialog's own handling).
        QDialog::keyPressEvent(e);
    });
}
