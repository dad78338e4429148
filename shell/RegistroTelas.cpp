/*
 * Keeps one table, shared by the whole program, that maps a handler name to a screen (its global
 * and factory) or to a command, and runs the entry when a menu item or control is clicked.
 * Registration fills the table and then refreshes the matching items of an open main window. A
 * menu click goes through the tree lookup, the table and the gate before it runs the command or
 * creates and shows the screen. The screen's global is the only record that it is open, so it is
 * written on creation and cleared on destruction.
 */
#include "shell/RegistroTelas.h"

#include "platform/ui/Guard.h"

#include "platform/users/UserControl.h"
#include "shell/ArvoreMenu.h"
#include "shell/funcoes_mensagens.h"

#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace {
struct TRegistro {
    TGlobalTela global;
    TCriaTela cria;
    TComandoItem comando;
};

// Built on first use, so a registration finds the table ready however early it runs.
QHash<QString, TRegistro>& Registros() {
    static QHash<QString, TRegistro> r;
    return r;
}

std::function<bool(TFrmMenu&)>& VerificaUsuario() {
    static std::function<bool(TFrmMenu&)> v;
    return v;
}

// The screens that close the other one of their pair when they are opened.
QString ParQueFecha(const QString& item) {
    if (item == QLatin1String("InclusoDeVendas1"))
        return QStringLiteral("ManutenoDeVendas1");
    if (item == QLatin1String("ManutenoDeVendas1"))
        return QStringLiteral("InclusoDeVendas1");
    return {};
}

// Enables the item in the open main window once it has something to run.
void AtualizaItem(const QString& item) {
    // With no main window there is no action to update; the table entry alone is enough until one
    // exists.
    if (!FrmMenu)
        return;
    // The loop does not stop at the first match, because several tree items may share one handler.
    for (const TItemMenu& i : ItensArvoreMenu())
        if (ManipuladorItem(i.Nome()) == item)
            if (QAction* a = AcaoMenu(FrmMenu->MainMenu(), i.Nome()))
                a->setEnabled(ItemRegistrado(i.Nome()));
}

void FechaTela(QWidget* w) {
    // An MDI screen sits inside a frame, and closing the frame takes both away; a top-level screen
    // has no such parent and is closed itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}

void MostraFilhaMDI(TFrmMenu& menu, QWidget* w, const TOpcoesAbertura& opcoes) {
    // A frame as parent means the screen was shown before, so wrapping it and connecting its
    // destruction happen once per instance.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) {
        // Every screen of the client area frees itself on close; its frame goes with it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        sub = menu.AreaMDI()->addSubWindow(w);
        sub->setObjectName(w->objectName() + QStringLiteral("_janela"));
        if (opcoes.estilo == TEstiloTela::FilhaMDISemBorda)
            sub->setWindowFlags(Qt::FramelessWindowHint);
        // The frame itself may be what is going (with the main window): the screen is then
        // destroyed while the frame is half gone, no longer a QMdiSubWindow, so it is reached
        // only as the QObject it still is.
        tulvar::ui::connectGuarded(w, &QObject::destroyed, sub, [p = QPointer<QObject>(sub)] {
            if (p)
                p->deleteLater();
        });
    }
    // `estadoNormal` is tested first and so wins over a screen made maximised.
    if (opcoes.estadoNormal)
        sub->showNormal();
    else if (w->windowState() & Qt::WindowMaximized)
        sub->showMaximized(); // a screen made maximised fills the client area
    else
        sub->show();
    // A screen hidden on its own stays hidden when its frame is shown, so it is shown explicitly.
    w->show();
    menu.AreaMDI()->setActiveSubWindow(sub);
    sub->raise();
}

void MostraIndependente(QWidget* w, bool topo) {
    // Changing window flags hides a widget, so both changes must come before show().
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window, true);
    if (topo)
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

TEstiloTela EstiloTela(const QString& classe) {
    static const QHash<QString, TEstiloTela> estilos = {
        {QStringLiteral("TFrmInclusaoVendas"), TEstiloTela::FilhaMDISemBorda},
        {QStringLiteral("TFrmInclusaoOrcamentos"), TEstiloTela::FilhaMDISemBorda},
        {QStringLiteral("TFrmSkin"), TEstiloTela::FilhaMDISemBorda},
        {QStringLiteral("TFrmControleReservas"), TEstiloTela::Independente},
        {QStringLiteral("TFrmAtualizaTabelas"), TEstiloTela::Independente},
        {QStringLiteral("TFrmImpEtiquetasProdutosNomePreco"), TEstiloTela::IndependenteTopo},
        {QStringLiteral("TFrmRelatorioEmissaoEtiquetaProduto"), TEstiloTela::IndependenteTopo},
        {QStringLiteral("TFrmCalculadora"), TEstiloTela::Modal},
        {QStringLiteral("TFrmControleApartamentos"), TEstiloTela::Independente},
        {QStringLiteral("TFrmMesas"), TEstiloTela::Independente},
        {QStringLiteral("TFrmEfetuarBackup"), TEstiloTela::Independente},
        {QStringLiteral("TFrmRelatorioMediaVendedores"), TEstiloTela::Independente},
        {QStringLiteral("TFrmSMS"), TEstiloTela::Independente},
        {QStringLiteral("TFrmInclusaoHorasN"), TEstiloTela::Independente},
    };
    // A class not in the table is an MDI child: "TFrmCalculadora" gives Modal, "TFrmCadastroGrupo"
    // gives FilhaMDI. Only exceptions need an entry, spelled exactly like the class.
    return estilos.value(classe, TEstiloTela::FilhaMDI);
}

namespace {
// Steps 1 and 2 of the standard opener: the screen is created into its global when it is empty,
// and only then the log line is written.
QWidget* CriaSeVazia(TFrmMenu& menu, const QAction* item, const TGlobalTela& global, const TCriaTela& cria,
                     const TOpcoesAbertura& opcoes) {
    if (QWidget* w = global.ler())
        return w;
    QWidget* w = cria(menu); // a creation that throws leaves the global empty and logs nothing
    global.gravar(w);
    // The handle is copied because the caller's may be a temporary, as in MostraTela. `w` is only
    // compared as an address, so a late signal from an old instance does not clear a global that
    // already holds a newer one.
    tulvar::ui::connectGuarded(w, &QObject::destroyed, [g = global, w] {
        if (g.ler() == w)
            g.gravar(nullptr);
    });
    if (opcoes.registraLog && item) {
        if (opcoes.textoLog.isEmpty())
            menu.UserControl().LogItemMenu(item);
        else
            menu.UserControl().Log(opcoes.textoLog, 1);
    }
    return w;
}

// Step 3: shows the screen, or brings it forward. After a modal run: nullptr.
QWidget* Exibe(TFrmMenu& menu, QWidget* w, const TOpcoesAbertura& opcoes) {
    switch (opcoes.estilo) {
    case TEstiloTela::FilhaMDI:
    case TEstiloTela::FilhaMDISemBorda:
        MostraFilhaMDI(menu, w, opcoes);
        break;
    case TEstiloTela::Independente:
        MostraIndependente(w, false);
        break;
    case TEstiloTela::IndependenteTopo:
        MostraIndependente(w, true);
        break;
    case TEstiloTela::Modal: {
        // The dialog may be deleted during its own loop; the pointer is then null and the delete
        // does nothing.
        QPointer<QWidget> p(w);
        if (auto* d = qobject_cast<QDialog*>(w)) {
            d->exec();
            delete p.data(); // freed when its modal loop ends: the next click creates it again
            return nullptr;
        }
        // A screen that is not a QDialog has no loop to wait for: it blocks the other windows, but
        // the call returns at once with the screen still open.
        w->setWindowModality(Qt::ApplicationModal);
        MostraIndependente(w, false);
        break;
    }
    }
    return w;
}
} // namespace

QWidget* AbreTelaGlobal(TFrmMenu& menu, const QAction* item, const TGlobalTela& global, const TCriaTela& cria,
                        const TOpcoesAbertura& opcoes) {
    return Exibe(menu, CriaSeVazia(menu, item, global, cria, opcoes), opcoes);
}

void RegistraTelaGlobal(const QString& item, TGlobalTela global, TCriaTela cria) {
    // The key is stored as given, while lookups by item go through ManipuladorItem, so it must be
    // the name that function returns. The empty command marks the entry as a screen.
    Registros().insert(item, TRegistro{std::move(global), std::move(cria), {}});
    AtualizaItem(item);
}

void RegistraComando(const QString& item, TComandoItem comando) {
    // The global and factory stay empty, which is how TelaAbertaItem and ExecutaControle recognise
    // a command and leave it alone.
    Registros().insert(item, TRegistro{{}, {}, std::move(comando)});
    AtualizaItem(item);
}

void RemoveRegistro(const QString& item) {
    Registros().remove(item);
    // Runs after the removal, so that ItemRegistrado sees the new table and the item is disabled.
    AtualizaItem(item);
}

bool ItemRegistrado(const QString& item) {
    const TItemMenu* i = ItemArvoreMenu(item);
    if (i && i->tipo == TTipoItemMenu::SemAcao)
        return true;
    return Registros().contains(ManipuladorItem(item));
}

QWidget* TelaAbertaItem(const QString& item) {
    const auto it = Registros().constFind(ManipuladorItem(item));
    // A command has no global to read, so it counts as having no open screen.
    if (it == Registros().cend() || !it->global.ler)
        return nullptr;
    return it->global.ler();
}

void DefineVerificaUsuario(std::function<bool(TFrmMenu&)> verifica) {
    VerificaUsuario() = std::move(verifica);
}

bool PortaoItemOk(TFrmMenu& menu, const QString& item) {
    const TItemMenu* i = ItemArvoreMenu(item);
    // An item outside the tree has no gate and passes.
    if (!i)
        return true;
    switch (i->portao) {
    case TPortaoItem::Nenhum:
        return true;
    case TPortaoItem::CaixaAberto:
        return StatusCaixaOk(false, false, menu.turno);
    case TPortaoItem::CaixaAbertoEntrada:
        return StatusCaixaOk(false, true, menu.turno);
    case TPortaoItem::CaixaFechado:
        return StatusCaixaOk(true, false, menu.turno);
    // Asks about turn 1 whatever the menu's turn is: with `menu.turno` at 2, CaixaAberto passes 2
    // and this case passes 1.
    case TPortaoItem::CaixaTurno1:
        return StatusCaixaOk(false, false, 1);
    case TPortaoItem::Farmacia:
        if (menu.ParametrosNFE.text(QStringLiteral("inventario_confirmado")) != QLatin1String("S")) {
            Alerta(QStringLiteral("O inventário Não foi confirmado, para continuar Confirme o inventário!"));
            return false;
        }
        // The first call fetches the installed function and the second runs it; testing it first
        // avoids calling an empty one.
        return VerificaUsuario() && VerificaUsuario()(menu);
    }
    return false;
}

void ExecutaItemMenu(TFrmMenu& menu, QAction& item) {
    const QString nome = item.objectName();
    const TItemMenu* i = ItemArvoreMenu(nome);
    if (!i || i->tipo == TTipoItemMenu::SemAcao)
        return;
    // `reg` is still used after the gate has run, so the table must not change while the click is
    // being handled.
    const auto reg = Registros().constFind(ManipuladorItem(nome));
    if (reg == Registros().cend())
        return;
    tulvar::ui::guarded([&] {
        if (!PortaoItemOk(menu, nome))
            return;
        // A command replaces the whole standard opening, including the style and log options
        // below.
        if (reg->comando) {
            reg->comando(menu, item);
            return;
        }
        TOpcoesAbertura o;
        o.estilo = EstiloTela(i->Tela());
        o.registraLog = i->log != TLogItemMenu::Nenhum;
        if (i->log == TLogItemMenu::TextoFixo)
            o.textoLog = TextoLogItem(nome);
        o.estadoNormal = nome == QLatin1String("MnuConsultaPrecoProdutos");
        // Opening InclusoDeVendas1 closes ManutenoDeVendas1, and the reverse. Because creation
        // comes first, a factory that throws leaves the other screen open.
        const QString par = ParQueFecha(nome);
        if (par.isEmpty()) {
            AbreTelaGlobal(menu, &item, reg->global, reg->cria, o);
            return;
        }
        // The pair: the screen is created (and logged) first, then the other one is closed, then
        // the screen is shown.
        QWidget* w = CriaSeVazia(menu, &item, reg->global, reg->cria, o);
        if (QWidget* outra = TelaAbertaItem(par))
            FechaTela(outra);
        Exibe(menu, w, o);
    });
}

void ExecutaControle(TFrmMenu& menu, const QString& controle) {
    // The control's name is the key itself, with no tree item behind it; hence no gate runs and
    // the style stays the default MDI child.
    const auto reg = Registros().constFind(controle);
    if (reg == Registros().cend() || !reg->cria)
        return;
    tulvar::ui::guarded([&] {
        TOpcoesAbertura o;
        o.registraLog = false;
        AbreTelaGlobal(menu, nullptr, reg->global, reg->cria, o);
    });
}
