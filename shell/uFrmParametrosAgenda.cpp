/*
 * Lets the user edit two agenda settings of one station: the slot length in minutes and the
 * start-up flag. The constructor builds the widgets, then reads the stored values and shows them.
 * Confirmar writes both values back and accepts the dialog; Cancelar rejects it without writing.
 * The connection is held by reference, so it has to outlive the dialog.
 */
#include "shell/uFrmParametrosAgenda.h"

#include "platform/ui/Guard.h"
#include "shell/Agenda.h"
#include "shell/funcoes_mensagens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

TFrmParametrosAgenda* FrmParametrosAgenda = nullptr;

TFrmParametrosAgenda::TFrmParametrosAgenda(tulvar::db::Connection& conexao, int estacao, QWidget* parent)
    : QDialog(parent), conexao_(conexao), estacao_(estacao) {
    setObjectName(QStringLiteral("FrmParametrosAgenda"));
    setWindowTitle(QStringLiteral("Configurações da Agenda"));
    auto* f = new QFormLayout(this);
    Intervalo = new QComboBox(this);
    Intervalo->setObjectName(QStringLiteral("Intervalo"));
    Intervalo->addItem(QStringLiteral("5 em 5 Minutos"), 5);
    Intervalo->addItem(QStringLiteral("15 em 15 Minutos"), 15);
    Intervalo->addItem(QStringLiteral("30 em 30 Minutos"), 30);
    Intervalo->addItem(QStringLiteral("1 em 1 hora"), 60);
    IniciarAutomaticamente = new QCheckBox(QStringLiteral("Iniciar ao Abrir o Tulvar?"), this);
    IniciarAutomaticamente->setObjectName(QStringLiteral("IniciarAutomaticamente"));
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    f->addRow(QStringLiteral("Intervalo da Agenda"), Intervalo);
    f->addRow(IniciarAutomaticamente);
    auto* b = new QHBoxLayout;
    b->addWidget(Confirmar);
    b->addWidget(Cancelar);
    f->addRow(b);
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmParametrosAgenda::ConfirmarClick);
    tulvar::ui::connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmParametrosAgenda::CancelarClick);

    const auto p = LeParametrosAgenda(conexao_, estacao_).value_or(TParametrosAgenda{});
    // A value outside the list, such as 20, makes findData return -1 and the box falls back to
    // index 3, one hour; 60 lands on that same index. When nothing can be read, the defaults of
    // TParametrosAgenda are shown.
    const int i = Intervalo->findData(p.minutos_intervalo);
    Intervalo->setCurrentIndex(i >= 0 && p.minutos_intervalo != 60 ? i : 3);
    IniciarAutomaticamente->setChecked(p.iniciar_automaticamente);
}

void TFrmParametrosAgenda::ConfirmarClick() {
    tulvar::ui::guarded([&] {
        GravaParametrosAgenda(
            conexao_, estacao_,
            TParametrosAgenda{Intervalo->currentData().toInt(), IniciarAutomaticamente->isChecked()});
        // Reached only after the write has returned; if it throws, the dialog stays open with the
        // user's choices.
        accept();
    });
}

void TFrmParametrosAgenda::CancelarClick() {
    reject();
}

TFrmParametrosAgenda::~TFrmParametrosAgenda() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosAgenda == this)
        FrmParametrosAgenda = nullptr;
}
