#include "nfe/uFrmParametrosNFE.h"

#include "nfe/ParametrosNFELojasSAT.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_impressoras.h"
#include "shell/uFrmMenu.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using tulvar::db::Connection;
using tulvar::ui::connectGuarded;

TFrmParametrosNFE* FrmParametrosNFE = nullptr;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The tabs in their order: the page's name and its caption.
const QList<QPair<const char*, const char*>>& TabsParametrosNFE() {
    static const QList<QPair<const char*, const char*>> t = {
        {"Geral", "Geral"},
        {"Certificado", "Certificado"},
        {"WebService", "WebService"},
        {"Emitente", "Emitente"},
        {"Email", "Email"},
        {"SAT", "SAT"},
        {"NFSe", "NFSe (Nota Fiscal de Serviços)"},
        {"Contador", "Contador"},
        {"Parceiro", "Parceiro"},
        {"NFCe", "NFCe"},
        {"FarmaciaPopular", "Farmácia Popular"},
        {"SNGPC", "SNGPC"},
        {"CTe", "CTe"},
        {"BackupRemoto", "Backup Remoto"},
        {"LoginAutomatico", "Login Automático"},
    };
    return t;
}

} // namespace

TFrmParametrosNFE::TFrmParametrosNFE(Connection& conexao, int estacao, std::optional<int> loja,
                                     QWidget* parent)
    : QWidget(parent), conexao_(conexao), estacao_(estacao), loja_(loja) {
    setObjectName(QStringLiteral("FrmParametrosNFE"));
    setWindowTitle(U("Configurações GERAIS"));
    PastaPrograma = QCoreApplication::applicationDirPath();
    ListaImpressoras = [] { return ::ListaImpressoras(); };
    EscolhePasta = [](QWidget* pai, const QString& titulo, const QString& inicial) {
        return tulvar::ui::chooseFolder(pai, titulo, inicial);
    };
    EscolheArquivo = [](QWidget* pai, const QString& titulo, const QString& inicial, const QString& filtro) {
        return tulvar::ui::chooseOpenFile(pai, titulo, inicial, filtro);
    };
    Monta();
    connectGuarded(Confirmar, &QPushButton::clicked, this, &TFrmParametrosNFE::ConfirmarClick);
    connectGuarded(Cancelar, &QPushButton::clicked, this, &TFrmParametrosNFE::CancelarClick);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

TFrmParametrosNFE::~TFrmParametrosNFE() {
    tulvar::ui::markClosing(this);
    if (FrmParametrosNFE == this)
        FrmParametrosNFE = nullptr;
    ParametrosNFE.Fecha();
}

QWidget* TFrmParametrosNFE::Pagina(const QString& nome) const {
    return Abas->findChild<QWidget*>(nome);
}

void TFrmParametrosNFE::Monta() {
    auto* layout = new QVBoxLayout(this);
    Abas = new QTabWidget(this);
    Abas->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(Abas, 1);
    for (const auto& [nome, caption] : TabsParametrosNFE()) {
        auto* p = new QWidget;
        p->setObjectName(U(nome));
        Abas->addTab(p, U(caption));
    }
    auto* rodape = new QHBoxLayout;
    rodape->setObjectName(QStringLiteral("Rodape"));
    rodape->addStretch(1);
    BotoesConfirmarCancelar(this, rodape, Confirmar, Cancelar);
    layout->addLayout(rodape);
    MontaLojasSATParceiro(*this);
}

void TFrmParametrosNFE::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        if (!exibido_) {
            exibido_ = true;
            FormShow();
        }
    });
}

void TFrmParametrosNFE::FormShow() {
    ParametrosNFE.Abre(conexao_, estacao_, loja_);
    Vinculos.Carrega();
    Abas->setCurrentIndex(0);
}

void TFrmParametrosNFE::ConfirmarClick() {
    ParametrosNFE.Grava(); // a failure is shown by the guard, the row still pending
    if (menu_)
        menu_->ParametrosNFERefresh();
    close();
}

void TFrmParametrosNFE::CancelarClick() {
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
    return tulvar::ui::guardedOr(this, false, [&]() -> bool { return QWidget::eventFilter(o, e); });
}

TFrmParametrosNFE* CriaParametrosNFE(TFrmMenu& menu) {
    std::optional<int> loja;
    if (menu.seleciona_empresa() && !menu.seleciona_empresa()->isHidden())
        loja = menu.RetornaEmpresaSelecionada();
    auto* f = new TFrmParametrosNFE(menu.Conexao(), NumeroEstacao(menu.nParametrosEstacao), loja);
    f->DefineMenu(&menu);
    return f;
}
