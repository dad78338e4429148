/*
 * Filters the key events of the whole application and acts on those aimed at the settlement screen
 * or a control inside it. Alt letters are tried first, then the function keys and Esc, then Enter
 * and typed characters; the first handler that takes a key stops it from reaching the control. The
 * actions themselves belong to the screen, which is also the parent of the filter object.
 */
#include "receivables/TeclasRecebimento.h"

#include "platform/ui/Guard.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "shell/funcoes_entrada.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tulvar::receivables {

TTeclasRecebimento::TTeclasRecebimento(TFrmRecebimentoConta& tela) : QObject(&tela), tela_(tela) {
    // Installed on the application, not on the screen, so that a key is seen before the focused
    // control gets it. The price is that events of other windows arrive too and must be let
    // through.
    qApp->installEventFilter(this);
}

TTeclasRecebimento::~TTeclasRecebimento() {
    qApp->removeEventFilter(this);
}

QPushButton* TTeclasRecebimento::BotaoDoAtalho(const QKeyEvent* e) const {
    if (e->modifiers() != Qt::AltModifier || e->key() < Qt::Key_A || e->key() > Qt::Key_Z)
        return nullptr;
    // Qt's codes for the letter keys equal the capital letters, so the key converts directly; a
    // button "S&alvar" answers Alt+A. Modifiers must be exactly Alt, so Alt+Shift+A finds nothing.
    const QChar letra(char16_t(e->key()));
    for (QPushButton* b : tela_.findChildren<QPushButton*>()) {
        const QString t = b->text();
        const qsizetype i = t.indexOf(u'&');
        if (b->isVisible() && b->isEnabled() && i >= 0 && i + 1 < t.size() && t.at(i + 1).toUpper() == letra)
            return b;
    }
    return nullptr;
}

bool TTeclasRecebimento::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    auto* alvo = qobject_cast<QWidget*>(o);
    // `isAncestorOf` stops at the window's edge, so keys typed in a dialog opened over the screen
    // are not taken.
    if (!alvo || (alvo != &tela_ && !tela_.isAncestorOf(alvo)))
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The screen's own Alt letters win over the main window's menu bar, whose items share some.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt send the combination on as an ordinary key press instead
        // of firing a shortcut; the button is clicked when that press comes through here.
        if (BotaoDoAtalho(k))
            e->accept();
        return false;
    }
    if (QPushButton* b = BotaoDoAtalho(k)) {
        ui::guarded([b] { b->click(); });
        return true;
    }
    bool tratada = false;
    // Starts from false, so a handler that ends early by an exception does not count the key as
    // handled. FormKeyPress runs only if FormKeyDown declined.
    ui::guarded([&] { tratada = FormKeyDown(k, alvo) || FormKeyPress(k, alvo); });
    return tratada;
}

bool TTeclasRecebimento::FormKeyDown(QKeyEvent* e, QWidget* alvo) {
    if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    TPainelClienteRecebimento* p = tela_.Panel1;
    if (e->key() == Qt::Key_Escape) {
        tela_.Esc();
        return true;
    }
    if (e->key() == Qt::Key_F6 && alvo == p->codigo_cliente) {
        tela_.codigo_clientePropertiesButtonClick();
        return true;
    }
    if (e->key() == Qt::Key_F6 && alvo == p->codigo_vendedor) {
        tela_.codigo_vendedorPropertiesButtonClick();
        return true;
    }
    return false;
}

bool TTeclasRecebimento::FormKeyPress(QKeyEvent* e, QWidget* alvo) {
    if (EnterProximoControle(&tela_, e))
        return true;
    const QString texto = e->text();
    // Keys such as F6 or the arrows carry no text and stop here; Backspace carries one character
    // and goes on to the customer code check.
    if (texto.size() != 1 || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    const QChar tecla = texto.at(0);
    TPainelBaixasRecebimento* b = tela_.Painel3;
    if ((tecla == u'P' || tecla == u'p') && tela_.ContaAberta() && alvo != b->novo_vencimento) {
        const std::optional<int> linha = tela_.LinhaAtual();
        // With no current row, or one marked for total settlement, "P" is left to the control that
        // has the focus.
        if (linha && tela_.Receber->parcelas().at(*linha).tmp_tiporec != TipoBaixa::Total) {
            b->valor_parcial->setFocus();
            b->valor_parcial->selectAll();
            return true;
        }
        return false;
    }
    if (alvo == tela_.Panel1->codigo_cliente)
        return tela_.codigo_clienteKeyPress(tecla);
    return false;
}

} // namespace tulvar::receivables
