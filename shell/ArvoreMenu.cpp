/*
 * Builds the main menu's widgets from the item table and later finds them again by component name.
 * MontaArvoreMenu must run before AcaoMenu or AplicaTipoNegocio can find anything, since both work
 * on the finished actions. A click passes its action to ExecutaItemMenu, and the registry of
 * screens decides which leaf items can be enabled.
 */
#include "shell/ArvoreMenu.h"

#include "platform/ui/Guard.h"

#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

// The index is built once and holds pointers into the list of ItensArvoreMenu, so that list must
// stay alive and unchanged for the whole run. If two items shared a name, the later one would be
// returned.
const TItemMenu* ItemArvoreMenu(const QString& nome) {
    static const QHash<QString, const TItemMenu*> porNome = [] {
        QHash<QString, const TItemMenu*> h;
        for (const TItemMenu& i : ItensArvoreMenu())
            h.insert(i.Nome(), &i);
        return h;
    }();
    return porNome.value(nome, nullptr);
}

QString ManipuladorItem(const QString& nome) {
    if (nome == QLatin1String("EntradaDeProdutos2"))
        return QStringLiteral("EntradaDeProdutos1");
    return nome;
}

QString TextoLogItem(const QString& nome) {
    if (nome == QLatin1String("MnuConsultaPrecoProdutos"))
        return QStringLiteral("Consulta De Preço Produtos");
    return {};
}

// Searches depth first and returns the first match. A menu's own action is compared before its
// contents, so menus can be found by name as well as items.
QAction* AcaoMenu(QWidget* barra, const QString& nome) {
    if (!barra)
        return nullptr;
    for (QAction* a : barra->actions()) {
        if (a->objectName() == nome)
            return a;
        if (a->menu())
            if (QAction* r = AcaoMenu(a->menu(), nome))
                return r;
    }
    return nullptr;
}

namespace {
// The kinds that need a registered handler. SemAcao is left out, so such an item stays enabled
// although it does nothing.
bool Folha(TTipoItemMenu t) {
    return t == TTipoItemMenu::Tela || t == TTipoItemMenu::Comando;
}
} // namespace

// Parents are looked up among the menus built so far, so a menu must precede its contents in the
// table. A menu without a parent goes on the bar, but separators and ordinary items use the parent
// directly and must name one already built; MnuSair is handled before that point.
void MontaArvoreMenu(TFrmMenu& menu, QMenuBar* barra) {
    QHash<QString, QMenu*> menus;
    QSet<QKeySequence> atalhos;
    for (const TItemMenu& i : ItensArvoreMenu()) {
        const QString nome = i.Nome();
        QMenu* pai = i.pai ? menus.value(QString::fromLatin1(i.pai)) : nullptr;
        QWidget* dono = pai ? static_cast<QWidget*>(pai) : barra;
        if (nome == QLatin1String("MnuSair")) {
            // "&Sair" holds no items: choosing it closes the main window.
            QAction* a = barra->addAction(i.Legenda());
            a->setObjectName(nome);
            tulvar::ui::connectGuarded(a, &QAction::triggered, &menu, [&menu] { menu.MnuSairClick(); });
            continue;
        }
        switch (i.tipo) {
        case TTipoItemMenu::Menu:
        case TTipoItemMenu::Submenu: {
            auto* m = new QMenu(i.Legenda(), dono);
            m->setObjectName(nome);
            // The action carries the name too, because AcaoMenu compares actions, and hiding a
            // menu means hiding this action.
            m->menuAction()->setObjectName(nome);
            dono->addAction(m->menuAction());
            menus.insert(nome, m);
            break;
        }
        case TTipoItemMenu::Separador:
            pai->addSeparator()->setObjectName(nome);
            break;
        case TTipoItemMenu::Tela:
        case TTipoItemMenu::Comando:
        case TTipoItemMenu::SemAcao: {
            auto* a = new QAction(i.Legenda(), pai);
            a->setObjectName(nome);
            const QKeySequence atalho(QString::fromLatin1(i.atalho), QKeySequence::PortableText);
            if (!atalho.isEmpty()) {
                a->setShortcut(atalho);
                // Only the first item of a shortcut answers it from the whole window.
                if (atalhos.contains(atalho))
                    a->setShortcutContext(Qt::WidgetShortcut);
                atalhos.insert(atalho);
            }
            pai->addAction(a);
            tulvar::ui::connectGuarded(a, &QAction::triggered, &menu,
                                       [&menu, a] { ExecutaItemMenu(menu, *a); });
            if (Folha(i.tipo)) {
                a->setEnabled(ItemRegistrado(nome));
                // Keeps an unregistered item disabled even when other code, such as a change of
                // rights, enables it. Disabling emits the signal again, but the item is then no
                // longer enabled, so the nested call ends there.
                tulvar::ui::connectGuarded(a, &QAction::changed, a, [a] {
                    if (a->isEnabled() && !ItemRegistrado(a->objectName()))
                        a->setEnabled(false);
                });
            }
            break;
        }
        }
    }
}

// Types outside 1 to 6 change nothing. Type 2 shows Mdicos1, Laboratrios1, Receitas1 and
// OrdemdeServio2 and hides the other five; type 3 is in neither set of OrdemdeServio1, which
// therefore keeps its present visibility.
void AplicaTipoNegocio(QWidget* barra, int tipo) {
    if (tipo < 1 || tipo > 6)
        return;
    struct Regra {
        const char* nome;
        QSet<int> mostra;
        QSet<int> oculta;
    };
    static const Regra regras[] = {
        {"Mdicos1", {2, 4}, {1, 3, 5, 6}},
        {"Laboratrios1", {2}, {1, 3, 4, 5, 6}},
        {"Receitas1", {2}, {1, 3, 4, 5, 6}},
        {"OrdemdeServio2", {2}, {1, 3, 4, 5, 6}},
        {"OrdemdeServio1", {1}, {2, 4, 5, 6}},
        {"Mesas1", {3}, {1, 2, 4, 5, 6}},
        {"ImportarArquivoABCPharma1", {4}, {1, 2, 3, 5, 6}},
        {"SNGPC1", {4}, {1, 2, 3, 5, 6}},
        {"Farmciapopular1", {4}, {1, 2, 3, 5, 6}},
    };
    for (const Regra& r : regras) {
        QAction* a = AcaoMenu(barra, QString::fromLatin1(r.nome));
        if (!a)
            continue;
        if (r.mostra.contains(tipo))
            a->setVisible(true);
        else if (r.oculta.contains(tipo))
            a->setVisible(false);
    }
}
