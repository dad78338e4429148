/*
 * Shows the station's general and fiscal settings in a window of scrolling tabs and saves or
 * discards them as one row. Monta builds the pages from a table of builder functions; on first
 * show FormShow opens the row in ParametrosNFE, and MostraLinha loads it into the fields.
 * ConfirmarClick either creates a new store or saves the open row, then closes the window, while
 * CancelarClick drops the changes. An event filter on the child widgets handles Enter, Esc and the
 * digit-only fields for all pages.
 */
#include "nfe/uFrmParametrosNFE.h"

#include "nfe/CamposParametrosNFE.h"
#include "nfe/LojasParametrosNFE.h"
#include "nfe/PaginasParametrosNFE.h"
#include "nfe/ParametrosNFELojasSAT.h"
#include "platform/fiscal/Certificado.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_entrada.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

using tulvar::db::Connection;
using tulvar::ui::connectGuarded;

// The constructor does not set this pointer, but the destructor clears it if it refers to the
// window being destroyed.
TFrmParametrosNFE* FrmParametrosNFE = nullptr;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The name becomes the object name of the page, and with "scr" in front that of the scroll area
// around it: Emitente gives scrEmitente, which is what IndiceAba searches for.
struct Aba {
    const char* nome;
    const char* caption;
    void (*monta)(TFrmParametrosNFE&, QWidget*);
};

// The tabs in their order: the page's name, its caption and what builds it.
const QList<Aba>& TabsParametrosNFE() {
    static const QList<Aba> t = {
        {"Geral", "Geral", MontaGeralNFE},
        {"Certificado", "Certificado", MontaCertificadoNFE},
        {"WebService", "WebService", MontaWebServiceNFE},
        {"Emitente", "Emitente", MontaEmitenteNFE},
        {"Email", "Email", MontaEmailNFE},
        {"SAT", "SAT", MontaSATNFE},
        {"NFSe", "NFSe (Nota Fiscal de Serviços)", MontaNFSeNFE},
        {"Contador", "Contador", MontaContadorNFE},
        {"Parceiro", "Parceiro", MontaParceiroNFE},
        {"NFCe", "NFCe", MontaNFCeNFE},
        {"FarmaciaPopular", "Farmácia Popular", MontaFarmaciaPopularNFE},
        {"SNGPC", "SNGPC", MontaSNGPCNFE},
        {"CTe", "CTe", MontaCTeNFE},
        {"BackupRemoto", "Backup Remoto", MontaBackupRemotoNFE},
        {"LoginAutomatico", "Login Automático", MontaLoginAutomaticoNFE},
    };
    return t;
}

// The fields that take only digits, space, Backspace and Delete.
bool TeclaRecusada(QObject* o, QEvent* e) {
    // True means the key is to be swallowed by eventFilter. Only key presses are examined, so text
    // that arrives in another way, such as a paste from the context menu, is not filtered here.
    if (e->type() != QEvent::KeyPress || !EhSoDigitos(qobject_cast<QWidget*>(o)))
        return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
        return false;
    const QString t = k->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return false; // cursor and editing keys are no characters
    const QChar c = t.at(0);
    return !((c >= u'0' && c <= u'9') || c == u' ');
}

} // namespace

TFrmParametrosNFE::TFrmParametrosNFE(Connection& conexao, int estacao, std::optional<int> loja,
                                     QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao), loja_(loja) {
    setObjectName(QStringLiteral("FrmParametrosNFE"));
    setWindowTitle(U("Configurações GERAIS"));
    PastaPrograma = QCoreApplication::applicationDirPath();
    PastaCertificados = tulvar::fiscal::RepositorioCertificados::pastaPadrao();
    // The leading :: reaches the global function; inside the class the plain name is this member,
    // and the lambda would call itself. The list and the two choosers are held as replaceable
    // functions, so set a substitute for the list before the first show.
    ListaImpressoras = [] { return ::ListaImpressoras(); };
    EscolhePasta = [](QWidget* pai, const QString& titulo, const QString& inicial) {
        return tulvar::ui::chooseFolder(pai, titulo, inicial);
    };
    EscolheArquivo = [](QWidget* pai, const QString& titulo, const QString& inicial, const QString& filtro) {
        return tulvar::ui::chooseOpenFile(pai, titulo, inicial, FiltroQt(filtro));
    };
    Monta();
    connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmParametrosNFE::ConfirmarClick);
    connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmParametrosNFE::CancelarClick);
    // Has to follow Monta, because it reaches only the widgets that exist now. One created later
    // gets no handling of Enter, Esc or digits unless the filter is installed on it too.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFrmParametrosNFE::~TFrmParametrosNFE() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosNFE == this)
        FrmParametrosNFE = nullptr;
    // closeEvent does this as well; here it covers a window destroyed without having been closed.
    ParametrosNFE.Fecha();
}

QWidget* TFrmParametrosNFE::Pagina(const QString& nome) const {
    return Abas->findChild<QWidget*>(nome);
}

QSize TFrmParametrosNFE::sizeHint() const {
    // The pages scroll: the window opens wide enough for their two columns.
    return QSize(1220, 640);
}

int TFrmParametrosNFE::IndiceAba(const QString& nome) const {
    // The tab widget holds the scroll areas, not the pages inside them, so searching for the page
    // itself would give -1. An unknown name gives -1 too.
    return Abas->indexOf(Abas->findChild<QWidget*>(QStringLiteral("scr") + nome));
}

void TFrmParametrosNFE::Monta() {
    auto* layout = new QVBoxLayout(this);
    Abas = new QTabWidget(this);
    Abas->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(Abas, 1);
    for (const Aba& a : TabsParametrosNFE()) {
        // A page taller than the window scrolls instead of squeezing its groups.
        auto* p = new QWidget;
        p->setObjectName(U(a.nome));
        auto* rolagem = new QScrollArea;
        rolagem->setObjectName(QStringLiteral("scr") + U(a.nome));
        rolagem->setWidgetResizable(true);
        rolagem->setFrameShape(QFrame::NoFrame);
        rolagem->setWidget(p);
        Abas->addTab(rolagem, U(a.caption));
        a.monta(*this, p);
    }
    auto* rodape = new QHBoxLayout;
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->addStretch(1);
    // Sets Confirmar and Cancelar, which the constructor connects right after Monta returns.
    BotoesConfirmarCancelar(this, rodape, Confirmar, Cancelar);
    layout->addLayout(rodape);
    MontaLojasSATParceiro(*this);
}

void TFrmParametrosNFE::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        // The row is opened once per window; a later show event must not reopen it over pending
        // edits.
        if (!exibido_) {
            exibido_ = true;
            FormShow();
        }
    });
}

void TFrmParametrosNFE::FormShow() {
    ParametrosNFE.Abre(conexao_, estacao_, loja_);
    const QStringList impressoras = ListaImpressoras ? ListaImpressoras() : QStringList();
    // The printer lists are filled before MostraLinha so that the stored printer can be found
    // among the items. Signals are blocked because clearing and refilling would otherwise report
    // changes of selection the user never made.
    for (auto* c : findChildren<QComboBox*>())
        if (c->property("tulvarImpressoras").toBool()) {
            const QSignalBlocker b(c);
            c->clear();
            c->addItems(impressoras);
        }
    Abas->setCurrentIndex(0);
    MostraLinha();
}

void TFrmParametrosNFE::MostraLinha() {
    // The bound fields are loaded first, so the steps the pages registered in aoCarregar_ run with
    // those fields already showing the row.
    Vinculos.Carrega();
    for (const auto& passo : aoCarregar_)
        passo();
}

void TFrmParametrosNFE::ConfirmarClick() {
    // Esc or a click saves from inside a box whose text has not reached the row yet.
    if (auto* caixa = qobject_cast<QLineEdit*>(focusWidget()))
        Q_EMIT caixa->editingFinished();
    const QString cnpj = findChild<QLineEdit*>(QStringLiteral("emitente_cnpj"))->text();
    // A new store is created by GravaNovaLoja from the columns that have a value; those without
    // one are left out of the list.
    if (ParametrosNFE.inserindo() && NovaLoja) {
        tulvar::db::Params colunas;
        for (const QString& c : ParametrosNFE.colunas())
            if (const auto v = ParametrosNFE.valor(c))
                colunas.append({c, *v});
        try {
            const int loja = tulvar::nfe::GravaNovaLoja(conexao_, estacao_, cnpj, colunas);
            // Reopens the row under the store number just created, before NovaLoja is reset, so
            // the window now stands on the saved store.
            ParametrosNFE.Abre(conexao_, estacao_, loja);
            NovaLoja = false;
        } catch (const tulvar::nfe::EmpresaJaCadastrada& e) {
            RecusaEmpresa(e.message());
            // Leaves the window open with the input kept, and skips the menu refresh and the close
            // below.
            return;
        }
    } else {
        // A row being inserted without NovaLoja has no such check in its save path here, so a
        // company already registered is looked for beforehand.
        if (ParametrosNFE.inserindo() && tulvar::nfe::EmpresaCadastrada(conexao_, estacao_, cnpj)) {
            RecusaEmpresa(tulvar::nfe::EmpresaJaCadastrada().message());
            return;
        }
        ParametrosNFE.Grava(); // a failure is shown by the guard, the row still pending
    }
    // Reached only after a successful save. The menu is optional, as it is set separately through
    // DefineMenu.
    if (menu_)
        menu_->ParametrosNFERefresh();
    close();
}

void TFrmParametrosNFE::RecusaEmpresa(const QString& mensagem) {
    Alerta(mensagem);
    // The tab must come to the front first, since a field on a hidden page cannot take the focus
    // visibly.
    Abas->setCurrentIndex(IndiceAba(QStringLiteral("Emitente")));
    findChild<QLineEdit*>(QStringLiteral("emitente_cnpj"))->setFocus();
}

void TFrmParametrosNFE::CancelarClick() {
    // The pending changes are dropped before close, whose closeEvent then closes the row.
    ParametrosNFE.Cancela();
    close();
}

void TFrmParametrosNFE::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        ParametrosNFE.Fecha();
        QWidget::closeEvent(e);
    });
}

bool TFrmParametrosNFE::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // Enter is tried first, then Esc, which acts as the Cancel button because a plain QWidget
        // does not close on it by itself. The digit test comes last, and returning true keeps the
        // key from the field.
        if (EnterProximoControle(this, e))
            return true;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            CancelarClick();
            return true;
        }
        return TeclaRecusada(o, e) || QWidget::eventFilter(o, e);
    });
}

TFrmParametrosNFE* CriaParametrosNFE(TFrmMenu& menu) {
    std::optional<int> loja;
    // The store is taken from the menu only if its company selector exists and has not been
    // hidden; otherwise none is passed on. isHidden reports the selector's own state, even while
    // the menu itself is not on screen.
    if (menu.seleciona_empresa() && !menu.seleciona_empresa()->isHidden())
        loja = menu.RetornaEmpresaSelecionada();
    // Created without a parent, so no other widget will delete it; the caller has to see to its
    // lifetime.
    auto* f = new TFrmParametrosNFE(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao), loja);
    f->DefineMenu(&menu);
    return f;
}
