#pragma once

// A main window on a database of the test's own, with one store of a given business type and a
// logged-in user whose rights are every menu item, for the tests of the menus and the openers.

#include "platform/core/Clock.h"
#include "platform/users/UserControl.h"
#include "shell/ArvoreMenu.h"
#include "shell/uFrmMenu.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace tulvar::test {

class JanelaTeste {
public:
    explicit JanelaTeste(int tipoNegocio = 1) {
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta_.filePath(QStringLiteral("environment"))));
        qputenv("ESTACAO", "1");
        // A Thursday: the update check stays quiet.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
        db::Connection& c = tdb_.conn();
        c.exec(QStringLiteral(
            "alter table parametros_nota add column if not exists inventario_confirmado varchar(1)"));
        c.exec(QStringLiteral("delete from parametros_nota"));
        c.exec(QStringLiteral(
            "insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj) "
            "values (1, 1, 'Mercado Sol', '11222333000181')"));
        c.exec(QStringLiteral("delete from configmodulos"));
        c.exec(QStringLiteral("insert into configmodulos (loja, tipo) values (1, :t)"),
               {{QStringLiteral("t"), tipoNegocio}});
        c.exec(QStringLiteral("delete from caixa"));
        janela_ = std::make_unique<TFrmMenu>(c, TFrmMenu::Opcoes{pasta_.path(), {QStringLiteral("tulvar")}});
        janela_->setAttribute(Qt::WA_DeleteOnClose, false);
        janela_->PermiteFecharSemPerguntar = true;
        users::UserControl& uc = janela_->UserControl();
        uc.CriaTabelas();
        const int id = uc.CriaUsuario(QStringLiteral("Ana Caixa"), QStringLiteral("ANA"),
                                      QStringLiteral("s3nh4!"), QStringLiteral("ana@example.com"), true);
        uc.RegistraLogin(*uc.Usuario(QStringLiteral("ANA")));
        idUsuario_ = id;
    }
    ~JanelaTeste() {
        janela_.reset();
        Clock::release();
    }

    TFrmMenu& f() { return *janela_; }
    db::Connection& c() { return tdb_.conn(); }
    // A connection of another station to the same database.
    std::unique_ptr<db::Connection> conecta() const { return tdb_.connect(); }
    int idUsuario() const { return idUsuario_; }
    QString pasta() const { return pasta_.path(); }

    QAction* acao(const QString& nome) { return AcaoMenu(janela_->MainMenu(), nome); }

    // The user log lines, oldest first.
    QStringList log() {
        const auto r = tdb_.conn().exec(QStringLiteral("select msg from uclog order by ctid"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }

    // A menu item and the global of the screen it opens.
    struct ItemTela {
        const char* item;
        std::function<QWidget*()> global;
    };
    // Clicks each item twice: the first click makes its screen, a child of the client area, the
    // second brings that same screen forward. What went otherwise, one line per item (empty: all
    // went so).
    QStringList abreItens(const QList<ItemTela>& itens) {
        QStringList falhas;
        for (const ItemTela& i : itens) {
            QAction* a = acao(QLatin1String(i.item));
            if (!a || !a->isEnabled()) {
                falhas << QLatin1String(i.item) + QStringLiteral(": item ausente ou desabilitado");
                continue;
            }
            a->trigger();
            QWidget* tela = i.global();
            a->trigger();
            if (!tela || i.global() != tela || !qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
                falhas << QLatin1String(i.item) + QStringLiteral(": tela não aberta uma vez na área cliente");
        }
        return falhas;
    }
    // Closes every child window; the items whose global was not cleared.
    QStringList fechaTelas(const QList<ItemTela>& itens) {
        for (QMdiSubWindow* s : janela_->AreaMDI()->subWindowList())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList falhas;
        for (const ItemTela& i : itens)
            if (i.global())
                falhas << QLatin1String(i.item);
        return falhas;
    }

    void abreCaixa(int turno) {
        tdb_.conn().exec(QStringLiteral("insert into caixa (data, estacao, turno, fechado) "
                                        "values (:d, 1, :t, 'N')"),
                         {{QStringLiteral("d"), Clock::today()}, {QStringLiteral("t"), turno}});
    }

private:
    TestDatabase tdb_;
    QTemporaryDir pasta_;
    std::unique_ptr<TFrmMenu> janela_;
    int idUsuario_ = 0;
};

} // namespace tulvar::test
