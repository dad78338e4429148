/*
 * Gives the cash windows their shared base: the menu's connection, station and voucher data, the
 * Confirmar and Cancelar buttons, and the keyboard handling. A window first creates its controls
 * and then calls InstalaTeclas, after which key presses in those controls pass through eventFilter
 * before the control sees them.
 */
#include "cash/JanelaCaixa.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_entrada.h"
#include "shell/uFrmMenu.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>

using tulvar::ui::connectGuarded;

TJanelaCaixa::~TJanelaCaixa() {
    tulvar::ui::markClosing(this);
}

TJanelaCaixa::TJanelaCaixa(TFrmMenu& menu, const QString& nome, const QString& caption, QWidget* parent)
    : QWidget(parent), menu_(menu) {
    setObjectName(nome);
    setWindowTitle(caption);
}

tulvar::db::Connection& TJanelaCaixa::Conexao() const {
    return menu_.Conexao();
}

int TJanelaCaixa::Estacao() const {
    return menu_.nParametrosEstacao.trimmed().toInt();
}

TImpressoraCaixa TJanelaCaixa::Impressora() const {
    return LeImpressoraCaixa(Conexao(), Estacao());
}

// `agora` follows the program's clock, so a voucher printed on a moved business date shows that
// date.
TDadosComprovanteCaixa TJanelaCaixa::DadosComprovante() const {
    TDadosComprovanteCaixa d;
    d.empresa = menu_.ConfigSistema.NomeEmpresa;
    d.endereco = menu_.ConfigSistema.DadosAdicionais.EndEmpresa;
    d.telefone = menu_.ConfigSistema.DadosAdicionais.TelefoneEmpresa;
    d.usuario = menu_.UserControl().NomeUsuarioAtual();
    d.agora = tulvar::Clock::now();
    return d;
}

// The buttons belong to this window, but the layout is returned without a parent, so the caller
// has to place it.
QLayout* TJanelaCaixa::CriaBotoes() {
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(Confirmar);
    botoes->addWidget(Cancelar);
    return botoes;
}

void TJanelaCaixa::CancelarClick() {
    close();
}

// findChildren goes down the whole tree but sees only widgets that exist now; a control created
// later gets no filter.
void TJanelaCaixa::InstalaTeclas() {
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TJanelaCaixa::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(0, 0);
    });
}

bool TJanelaCaixa::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (e->type() != QEvent::KeyPress)
            return QWidget::eventFilter(o, e);
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Escape) {
            // Cancelar must exist by now, so CriaBotoes has to run before keys are handled. A
            // disabled Cancelar ignores the click, yet the key is still consumed.
            Cancelar->click();
            return true;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The button test comes first, or Enter would go to EnterProximoControle without
            // pressing the focused button.
            if (auto* b = qobject_cast<QPushButton*>(o)) {
                b->click();
                return true;
            }
            return EnterProximoControle(this, e);
        }
        return QWidget::eventFilter(o, e);
    });
}
