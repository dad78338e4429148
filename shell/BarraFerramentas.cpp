#include "shell/BarraFerramentas.h"

#include "platform/ui/Guard.h"

#include "shell/ArvoreMenu.h"
#include "shell/ContatoSuporte.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
// A button of the toolbar: which menu item it stands for, and whether the login copies that
// item's enabled state to it.
struct TBotao {
    const char* nome;
    const char* dica;
    const char* item; // "" : a command of its own
    QStyle::StandardPixmap imagem;
    bool segueItem;
    const char* separadorDepois; // "" none
};

const TBotao kBotoes[] = {
    {"cxButton1", "Consulta De Preço Produtos", "MnuConsultaPrecoProdutos", QStyle::SP_FileDialogContentsView,
     true, ""},
    {"cxButton2", "Abrir Gaveta", "MnuAbrirGaveta", QStyle::SP_DriveHDIcon, true, "ToolButton9"},
    {"cxButton3", "Cadastrar Clientes", "CadastroDeClientes1", QStyle::SP_DirHomeIcon, true, ""},
    {"cxButton4", "Cadastrar Produtos", "CadastroDeProdutos1", QStyle::SP_FileDialogNewFolder, true,
     "ToolButton10"},
    {"cxButton5", "Iniciar Venda", "InclusoDeVendas1", QStyle::SP_DialogApplyButton, true, ""},
    {"cxButton9", "Iniciar Os", "", QStyle::SP_FileDialogDetailedView, true, ""},
    {"btnOrcamento", "Iniciar Orçamento", "InclusodeOramento1", QStyle::SP_FileDialogListView, false, ""},
    {"cxButton6", "Recebimento de Contas", "RecebimentoDeContas1", QStyle::SP_DialogSaveButton, true,
     "ToolButton12"},
    {"cxButton7", "Cartão de Ponto", "RegistrodePonto1", QStyle::SP_BrowserReload, true, ""},
    {"cxButton8", "Controle de Notas Fiscais", "EmitirNotaFiscal1", QStyle::SP_FileIcon, true,
     "ToolButton16"},
    {"cxButton11", "Solicitar Acesso Remoto", "", QStyle::SP_ComputerIcon, false, ""},
    {"cxButton10", "Encerrar Sistema", "", QStyle::SP_DialogCloseButton, false, "ToolButton1"},
};

// The item "Iniciar Os" clicks for the business type, or empty.
QString ItemOrdemServico(int tipo) {
    if (tipo == 1)
        return QStringLiteral("NovaOS1");
    if (tipo == 2)
        return QStringLiteral("InclusodeOrdemdeServio2");
    return {};
}

// Clicks a menu item as the user would: nothing happens while it is disabled.
void Clica(TFrmMenu& menu, const QString& item) {
    if (QAction* a = AcaoMenu(menu.MainMenu(), item))
        a->trigger();
}

// The goods-check labels open their screens on a click.
class TCliqueRotulo : public QObject {
public:
    TCliqueRotulo(TFrmMenu& menu) : QObject(&menu), menu_(menu) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            ExecutaControle(menu_, o->objectName());
        return QObject::eventFilter(o, e);
    }

private:
    TFrmMenu& menu_;
};

// A toolbar button keeps the focus only when the clerk moved it there (Tab, Shift+Tab, a popup
// or the menu bar handing it back). When Qt hands it over by itself, to the first control of the
// main window because the window was shown or came back active with nothing focused (as after a
// screen closed, its frame gone with the focus), a stray Return would open "Consulta De Preço
// Produtos": the client area takes the focus instead, where Return does nothing.
class TFocoBarra : public QObject {
public:
    TFocoBarra(TFrmMenu& menu) : QObject(&menu), menu_(menu) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason razao = static_cast<QFocusEvent*>(e)->reason();
            if (razao == Qt::ActiveWindowFocusReason || razao == Qt::OtherFocusReason)
                tulvar::ui::guarded([this] { menu_.AreaMDI()->setFocus(Qt::OtherFocusReason); });
        }
        return QObject::eventFilter(o, e);
    }

private:
    TFrmMenu& menu_;
};

void MontaBarra(TFrmMenu& menu) {
    auto* barra = new QToolBar(&menu);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setFixedHeight(58);
    barra->setIconSize(QSize(32, 32));
    menu.addToolBar(Qt::TopToolBarArea, barra);
    auto* foco = new TFocoBarra(menu);
    for (const TBotao& b : kBotoes) {
        auto* botao = new QToolButton(barra);
        botao->setObjectName(QLatin1String(b.nome));
        botao->setToolTip(QString::fromUtf8(b.dica));
        botao->setIcon(menu.style()->standardIcon(b.imagem));
        botao->setFixedSize(75, 52);
        botao->setAutoRaise(true);
        botao->installEventFilter(foco);
        barra->addWidget(botao);
        const QString nome = QLatin1String(b.nome);
        const QString item = QLatin1String(b.item);
        if (nome == QLatin1String("cxButton2")) {
            // The drawer button runs the drawer item's handler itself, even while the fiscal
            // printer menu that holds it is hidden.
            tulvar::ui::connectGuarded(botao, &QToolButton::clicked, &menu, [&menu] {
                if (QAction* a = AcaoMenu(menu.MainMenu(), QStringLiteral("MnuAbrirGaveta")))
                    ExecutaItemMenu(menu, *a);
            });
        } else if (nome == QLatin1String("cxButton9")) {
            tulvar::ui::connectGuarded(botao, &QToolButton::clicked, &menu, [&menu] {
                const QString os = ItemOrdemServico(TipoNegocio(menu));
                if (!os.isEmpty())
                    Clica(menu, os);
            });
        } else if (nome == QLatin1String("cxButton10")) {
            tulvar::ui::connectGuarded(botao, &QToolButton::clicked, &menu, [&menu] { menu.close(); });
        } else if (nome == QLatin1String("cxButton11")) {
            tulvar::ui::connectGuarded(botao, &QToolButton::clicked, &menu,
                                       [&menu] { IniciaSuporteRemoto(menu.PastaExecutavel()); });
        } else {
            tulvar::ui::connectGuarded(botao, &QToolButton::clicked, &menu,
                                       [&menu, item] { Clica(menu, item); });
        }
        // Before the first login a button is as usable as its item: an item with nothing
        // registered leaves its button disabled.
        if (!item.isEmpty())
            if (QAction* a = AcaoMenu(menu.MainMenu(), item))
                botao->setEnabled(a->isEnabled());
        if (*b.separadorDepois)
            barra->addSeparator()->setObjectName(QLatin1String(b.separadorDepois));
    }
}

void MontaPopup(TFrmMenu& menu) {
    const struct {
        const char* nome;
        const char* legenda;
        const char* item;
    } itens[] = {
        {"Agenda2", "Abrir Agenda", "Agenda1"},
        {"AlterarPapeldeParede1", "Alterar Plano de fundo", "BackupePlanodeFundo1"},
        {"IniciarVenda1", "Iniciar Venda", "InclusoDeVendas1"},
        {"AbrirContasaPagareReceberHoje1", "Abrir Contas a Pagar e Receber Hoje", ""},
        {"AbrirRecebimentodeContas1", "Abrir Recebimento de Contas", ""},
    };
    QMenu* popup = menu.PopupMenu1();
    for (const auto& i : itens) {
        QAction* a = popup->addAction(QString::fromUtf8(i.legenda));
        a->setObjectName(QLatin1String(i.nome));
        const QString item = QLatin1String(i.item);
        if (!item.isEmpty())
            tulvar::ui::connectGuarded(a, &QAction::triggered, &menu, [&menu, item] { Clica(menu, item); });
    }
}

// The two buttons of the "Agenda do Dia" panel; the agenda fills the panel above them.
void MontaPainelAgenda(TFrmMenu& menu) {
    auto* painel = menu.findChild<QFrame*>(QStringLiteral("CbAgenda"));
    if (!painel)
        return;
    auto* layout = qobject_cast<QVBoxLayout*>(painel->layout());
    if (!layout)
        layout = new QVBoxLayout(painel);
    auto* linha = new QHBoxLayout;
    auto* abrir = new QPushButton(QStringLiteral("Abrir Agenda"), painel);
    abrir->setObjectName(QStringLiteral("cxButton12"));
    auto* ocultar = new QPushButton(QStringLiteral("Ocultar esta janela"), painel);
    ocultar->setObjectName(QStringLiteral("cxButton13"));
    linha->addWidget(abrir);
    linha->addWidget(ocultar);
    layout->addLayout(linha);
    tulvar::ui::connectGuarded(abrir, &QPushButton::clicked, &menu,
                               [&menu] { Clica(menu, QStringLiteral("Agenda1")); });
    // Hidden only: the next reminder shows it again.
    tulvar::ui::connectGuarded(ocultar, &QPushButton::clicked, painel, &QWidget::hide);
}
} // namespace

int TipoNegocio(TFrmMenu& menu) {
    return int(menu.ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(0));
}

QToolBar* BarraFerramentas(TFrmMenu& menu) {
    return menu.findChild<QToolBar*>(QStringLiteral("ToolBar1"));
}

void MontaMenusJanela(TFrmMenu& menu) {
    MontaArvoreMenu(menu, menu.MainMenu());
    MontaBarra(menu);
    MontaPopup(menu);
    MontaPainelAgenda(menu);
    auto* clique = new TCliqueRotulo(menu);
    for (const char* nome : {"cxLabel1", "lblConfereProdutos"})
        if (auto* l = menu.findChild<QLabel*>(QLatin1String(nome)))
            l->installEventFilter(clique);
}

void HabilitaBarraFerramentas(TFrmMenu& menu) {
    QToolBar* barra = BarraFerramentas(menu);
    if (!barra)
        return;
    for (const TBotao& b : kBotoes) {
        if (!b.segueItem)
            continue;
        QString item = QLatin1String(b.item);
        if (QLatin1String(b.nome) == QLatin1String("cxButton9"))
            item = ItemOrdemServico(TipoNegocio(menu));
        if (item.isEmpty())
            continue;
        auto* botao = barra->findChild<QToolButton*>(QLatin1String(b.nome));
        if (QAction* a = AcaoMenu(menu.MainMenu(), item); botao && a)
            botao->setEnabled(a->isEnabled());
    }
}

void AplicaMenusAposLogin(TFrmMenu& menu) {
    AplicaTipoNegocio(menu.MainMenu(), TipoNegocio(menu));
    HabilitaBarraFerramentas(menu);
}
