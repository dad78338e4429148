/*
 * Builds the program's main window, loads the station's and store's settings into it and takes it
 * down again. The constructor lays out the frame, hooks in the menus and runs a chain of creation
 * steps in which one failure skips the rest; it then shows the window, and the first show event
 * starts the login or the timers. The station code keys the settings queries, some with the store
 * as well, so it is read first. One-second ticks drive the clock and the midday check. Closing
 * goes through the backup, the child windows and the datasets, and destruction ends the process.
 */
#include "shell/uFrmMenu.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"
#include "platform/users/UserControl.h"
#include "shell/BarraFerramentas.h"
#include "shell/TimersMenu.h"
#include "shell/UFrmSenha.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"
#include "shell/funcoes_sql.h"
#include "shell/funcoes_validacao.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmMenuLogin.h"
#include "startup/uBancoDados.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>

using tulvar::Clock;
using tulvar::db::Connection;

bool bECF = false;
bool bSAT = false;
bool bNFCe = false;
TFrmMenu* FrmMenu = nullptr;

namespace {
const QString kNomeProduto = QStringLiteral("Tulvar");

// Runs one creation step through the guard; a failure is shown in the error box, kept as the
// window's creation error and stops the remaining steps.
template <typename F> bool Passo(bool& ok, QString& erro, F&& f) {
    if (!ok)
        return false;
    ok = tulvar::ui::guarded([&] {
        try {
            f();
        } catch (const std::exception& e) {
            // guarded answers only true or false, so the message is copied here before the
            // exception goes on to it. Because later steps are skipped, erro keeps the first
            // failure.
            erro = tulvar::ui::failureMessage(e);
            throw;
        }
    });
    return ok;
}
} // namespace

QString TextoModo(TModoFiscal modo) {
    switch (modo) {
    case TModoFiscal::NFCe:
        return QStringLiteral("Modo: NFCe");
    case TModoFiscal::SAT:
        return QStringLiteral("Modo: SAT");
    case TModoFiscal::SATSemComunicacao:
        return QStringLiteral("Modo: SAT SEM COMUNICAÇÃO");
    case TModoFiscal::ECF:
        return QStringLiteral("Modo: ECF");
    case TModoFiscal::ECFIndefinido:
        return QStringLiteral("Modo: ? ECF ?");
    case TModoFiscal::Normal:
        break;
    }
    return QStringLiteral("Modo: Normal");
}

TPlanoFundo::TPlanoFundo(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PlanoFundo"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TPlanoFundo::mousePressEvent(QMouseEvent* e) {
    tulvar::ui::guarded([&] {
        Q_EMIT MouseDown(e->buttons(), e->globalPosition().toPoint());
        QLabel::mousePressEvent(e);
    });
}

void TPlanoFundo::mouseReleaseEvent(QMouseEvent* e) {
    tulvar::ui::guarded([&] {
        // A click counts on release, not on press: pressing on the label, dragging off it and
        // letting go there gives no Click.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            Q_EMIT Click();
        QLabel::mouseReleaseEvent(e);
    });
}

// Answers whether the update window is due, without opening it. It needs Active, no stored date of
// today or later, today's weekday among DiasVerificacao and a server address; when forced, none of
// that is looked at.
bool TAtualizador::Execute(bool ForcaAtualizacao, const QString& pastaExecutavel) {
    if (ForcaAtualizacao)
        return true;
    const QString arquivo = QDir(pastaExecutavel).filePath(QStringLiteral("atualizacoes.ini"));
    const QDate hoje = Clock::today();
    tulvar::IniFile ini(arquivo);
    if (ini.exists())
        ini.load();
    const QString secao = QStringLiteral("Atualizacao");
    // With no file yet, yesterday is written as the last date, so the date test cannot hold back a
    // first run: on the 10th the file gets the 9th, which is before today.
    if (!QFileInfo::exists(arquivo)) {
        ini.setValue(secao, QStringLiteral("Data"), hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
        ini.save();
    }
    const QDate ultima =
        QDate::fromString(ini.value(secao, QStringLiteral("Data")), QStringLiteral("dd/MM/yyyy"));
    if (URLArquivoServidor.isEmpty())
        URLArquivoServidor = ini.value(secao, QStringLiteral("URLArquivoServidor")).trimmed();
    // A date that does not parse counts as due. Qt::Wednesday and dayOfWeek() share the numbering
    // from Monday = 1, so Wednesday is 3 in both.
    if (!Active || (ultima.isValid() && ultima >= hoje) || !DiasVerificacao.contains(hoje.dayOfWeek()))
        return false;
    if (URLArquivoServidor.isEmpty()) {
        Alerta(QStringLiteral("URL do arquivo não informada nas propriedades do Componente"));
        return false;
    }
    return true;
}

TExtensoesMenu& TFrmMenu::Extensoes() {
    // Built on first use and shared by the whole program, so the hooks can be filled in before any
    // window exists. MontaMenus and AoExibir are consulted while the constructor runs; set later,
    // they miss that window.
    static TExtensoesMenu e;
    return e;
}

TFrmMenu::TFrmMenu(Connection& conexao, Opcoes opcoes)
    : QMainWindow(nullptr), conexao_(conexao), pastaExe_(std::move(opcoes.pastaExecutavel)),
      argumentos_(std::move(opcoes.argumentos)) {
    if (pastaExe_.isEmpty())
        pastaExe_ = QCoreApplication::applicationDirPath();
    if (argumentos_.isEmpty())
        argumentos_ = QCoreApplication::arguments();
    FrmMenu = this;
    setAttribute(Qt::WA_DeleteOnClose);
    MontaJanela();
    MontaMenusJanela(*this);
    if (Extensoes().MontaMenus)
        Extensoes().MontaMenus(*this);
    // Last, since its steps look up menu items by name and it ends by showing the window: the show
    // sequence runs before the constructor returns.
    FormCreate();
}

TFrmMenu::~TFrmMenu() {
    tulvar::ui::markClosing(this);
    FechaDatasets();
    if (FrmMenu == this)
        FrmMenu = nullptr;
    // Stays last: outside an event loop this can lead to std::exit, after which nothing more of
    // the destructor runs.
    FormDestroy();
}

QMenuBar* TFrmMenu::MainMenu() const {
    return menuBar();
}

void TFrmMenu::MontaJanela() {
    setObjectName(QStringLiteral("FrmMenu"));
    setWindowTitle(kNomeProduto);
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    // Client area, the warning strip and the two status bars, from top to bottom.
    auto* centro = new QWidget(this);
    // The bars live inside the central widget rather than in the main window's own slot, so
    // StatusBar() is the one to use; Qt's statusBar() would create a second, empty bar.
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(centro);
    mdi_ = new QMdiArea(centro);
    mdi_->setObjectName(QStringLiteral("AreaMDI"));
    layout->addWidget(mdi_, 1);
    aviso_transmissao_ = new QLabel(centro);
    aviso_transmissao_->setObjectName(QStringLiteral("aviso_transmissao"));
    aviso_transmissao_->setAlignment(Qt::AlignCenter);
    aviso_transmissao_->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 16pt;"));
    aviso_transmissao_->hide();
    layout->addWidget(aviso_transmissao_);
    // Not in any layout: eventFilter sizes the wallpaper on each resize of the viewport. It must
    // exist before the filter is installed just below, since the filter uses the pointer untested.
    planoFundo_ = new TPlanoFundo(mdi_->viewport());
    planoFundo_->lower();
    mdi_->viewport()->installEventFilter(this);
    tulvar::ui::connectGuarded(planoFundo_, &TPlanoFundo::Click, this, &TFrmMenu::PlanoFundoClick);
    tulvar::ui::connectGuarded(planoFundo_, &TPlanoFundo::MouseDown, this, &TFrmMenu::PlanoFundoMouseDown);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    cbAgenda_ = new QFrame(mdi_->viewport());
    cbAgenda_->setObjectName(QStringLiteral("CbAgenda"));
    cbAgenda_->hide();

    lblmensagens_ = new QLabel(mdi_->viewport());
    lblmensagens_->setObjectName(QStringLiteral("lblmensagens"));
    lblmensagens_->setStyleSheet(QStringLiteral("color: red;"));
    lblmensagens_->move(8, 8);
    lblmensagens_->hide();
    for (auto [label, nome, texto] :
         {std::tuple{&cxLabel1_, "cxLabel1", "Verificar Transferência"},
          std::tuple{&lblConfereProdutos_, "lblConfereProdutos", "Confere Produtos"}}) {
        *label = new QLabel(QString::fromUtf8(texto), mdi_->viewport());
        (*label)->setObjectName(QLatin1String(nome));
        (*label)->setAttribute(Qt::WA_Hover);
        (*label)->installEventFilter(this);
        (*label)->hide();
    }

    statusImpressora_ = new QStatusBar(centro);
    statusImpressora_->setObjectName(QStringLiteral("StatusImpressora"));
    statusImpressora_->setSizeGripEnabled(false);
    for (int largura : {500, 250}) {
        auto* l = new QLabel(statusImpressora_);
        l->setMinimumWidth(largura);
        statusImpressora_->addWidget(l);
    }
    statusImpressora_->hide();
    layout->addWidget(statusImpressora_);

    auto* sb = new QStatusBar(centro);
    layout->addWidget(sb);
    sb->setObjectName(QStringLiteral("StatusBar"));
    sb->setSizeGripEnabled(false);
    statusBar_ = sb;
    const struct {
        int largura;
        Qt::Alignment alinhamento;
        const char* texto;
    } paineis[] = {{300, Qt::AlignLeft, "Nome Da Empresa"},
                   {300, Qt::AlignLeft, "Usuário"},
                   {150, Qt::AlignHCenter, "Data"},
                   {65, Qt::AlignHCenter, "Hora"},
                   {100, Qt::AlignHCenter, "Modo"}};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QString::fromUtf8(paineis[i].texto), sb);
        l->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        l->setAlignment(paineis[i].alinhamento | Qt::AlignVCenter);
        l->setMinimumWidth(paineis[i].largura);
        sb->addWidget(l, i == 4 ? 1 : 0);
        paineis_[size_t(i)] = l;
    }
    // The store selector takes the place of the company-name panel when shown.
    selecionaEmpresa_ = new QComboBox(sb);
    selecionaEmpresa_->setObjectName(QStringLiteral("seleciona_empresa"));
    selecionaEmpresa_->setFixedWidth(298);
    selecionaEmpresa_->setFrame(false);
    QFont f = selecionaEmpresa_->font();
    f.setBold(true);
    selecionaEmpresa_->setFont(f);
    sb->insertWidget(0, selecionaEmpresa_);
    selecionaEmpresa_->hide();
    // activated fires on the user's choice only, so setting the index from code does not come back
    // here.
    tulvar::ui::connectGuarded(selecionaEmpresa_, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            tulvar::ui::guarded([&] { SelecionaEmpresa(selecionaEmpresa_->itemData(i).toInt()); });
    });

    timerDataHora_ = new QTimer(this);
    timerDataHora_->setObjectName(QStringLiteral("TimerDataHora"));
    timerDataHora_->setInterval(1000);
    tulvar::ui::connectGuarded(timerDataHora_, &QTimer::timeout, this, &TFrmMenu::TimerDataHoraTimer);
    timerDataHora_->start();
    timerAgenda_ = new QTimer(this);
    timerAgenda_->setObjectName(QStringLiteral("TimerAgenda"));
    timerAgenda_->setInterval(15 * 60 * 1000);
    tulvar::ui::connectGuarded(timerAgenda_, &QTimer::timeout, this, &TFrmMenu::TimerAgendaTimer);
    // Not started here: VerificaMeioDia starts it when midday passes. Each tick then goes to the
    // hook when one is set, else to TimersMenu.
    timerConfereProdutos_ = new QTimer(this);
    timerConfereProdutos_->setObjectName(QStringLiteral("TimerConfereProdutos"));
    timerConfereProdutos_->setInterval(1000);
    TimersMenu(*this); // the unattended work's timers, found by name by the show sequence
    tulvar::ui::connectGuarded(timerConfereProdutos_, &QTimer::timeout, this, [this] {
        tulvar::ui::guarded([this] {
            if (Extensoes().ConfereProdutos)
                Extensoes().ConfereProdutos(*this);
            else
                TimersMenu(*this).TimerConfereProdutosTimer();
        });
    });
}

// The order of the steps matters: station code first, then shift, stores, replication and the
// fiscal settings, from which the login options and images below are read. After a failed step the
// others are skipped, yet the window is still shown and ErroCriacao() holds the message.
void TFrmMenu::FormCreate() {
    bool ok = true;
    QString& erro = erroCriacao_;
    setWindowTitle(kNomeProduto + QStringLiteral(" - Versão: ") + GetBuildInfo());
    // Amounts and dates are shown the Brazilian way by every screen.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    msTop = 20;
    Passo(ok, erro, [this] {
        nParametrosEstacao = tbGetEnvVar(QStringLiteral("ESTACAO")).trimmed();
        NumeroEstacao(nParametrosEstacao);
        const tulvar::db::Params est = {{QStringLiteral("wE"), nParametrosEstacao}};
        ParametrosProdutos.setSQL(QStringLiteral("select * from parametros_produtos where estacao = :wE"),
                                  est);
        ParametrosBoleto.setSQL(QStringLiteral("select * from parametros_boleto where estacao = :wE"), est);
        ParametrosGerais.setSQL(
            QStringLiteral("select * from parametros_gerais_movimento where estacao = :wE"), est);
        ParametrosMesa.setSQL(QStringLiteral("select * from parametros_mesa where estacao = :wE"), est);
    });
    Passo(ok, erro, [this] { turno = ::GeraTurno(conexao_, nParametrosEstacao, Clock::today()); });
    Passo(ok, erro, [this] { ListaEmpresas(); });
    // Guarantees a module row for the store: when none exists, one with TIPO 1 is inserted and the
    // query runs again so the dataset holds it.
    Passo(ok, erro, [this] {
        const int loja = RetornaEmpresaSelecionada();
        ConfiguracoesSistema.setSQL(QStringLiteral("SELECT *FROM CONFIGMODULOS WHERE LOJA = :wL"),
                                    {{QStringLiteral("wL"), loja}});
        ConfiguracoesSistema.open(conexao_);
        if (ConfiguracoesSistema.isEmpty()) {
            conexao_.exec(QStringLiteral("INSERT INTO CONFIGMODULOS (LOJA, TIPO) VALUES (:wL, 1)"),
                          {{QStringLiteral("wL"), loja}});
            ConfiguracoesSistema.reopen();
        }
    });
    Passo(ok, erro, [this] { ReplicaParametros(); });
    if (ok)
        VoltaData = false;
    // The second call repeats the store list after the replication. With several stores, store 1
    // is already chosen, so SelecionaEmpresa returns early and keeps the settings loaded by the
    // first call; with one store, the answer false leads to the first opening of ParametrosNFE.
    Passo(ok, erro, [this] {
        if (!ListaEmpresas())
            AbreParametrosNFEEstacao();
    });
    // Both tables must hold a row with code 0. The table name is put into the text because a bound
    // parameter cannot stand for one; it comes only from the two literals.
    Passo(ok, erro, [this] {
        for (const char* t : {"CORES", "TAMANHOS"}) {
            const QString tabela = QLatin1String(t);
            if (conexao_.exec(QStringLiteral("SELECT *FROM %1 WHERE CODIGO = 0").arg(tabela)).isEmpty())
                ExecuteSQL(QStringLiteral("INSERT INTO %1 (CODIGO) VALUES (0)").arg(tabela), conexao_);
        }
    });
    Passo(ok, erro, [this] {
        parametros_backup.setSQL(QStringLiteral("select * from parametros_backup where estacao = :wE"),
                                 {{QStringLiteral("wE"), nParametrosEstacao}});
        parametros_backup.open(conexao_);
    });
    Passo(ok, erro, [this] {
        OcultarItensSemPermissao =
            CampoExiste(QStringLiteral("PARAMETROS_NOTA"), QStringLiteral("PERMISSAO_MENU"), conexao_) &&
            ParametrosNFE.text(QStringLiteral("PERMISSAO_MENU")) == QLatin1String("I");
        AutoLogin = ParametrosNFE.flag(QStringLiteral("autologin")).value_or(false);
        if (AutoLogin) {
            AutoLoginUsuario = ParametrosNFE.text(QStringLiteral("AUTOLOGIN_USERLOGIN"));
            AutoLoginSenha = ParametrosNFE.text(QStringLiteral("AUTOLOGIN_USERSENHA"));
        }
    });
    Passo(ok, erro, [this] {
        Atualizador1.VersaoSistema = GetBuildInfo();
        if (Atualizador1.Execute(false, pastaExe_) && Extensoes().JanelaAtualizacao)
            Extensoes().JanelaAtualizacao(*this);
    });
    Passo(ok, erro, [this] {
        const struct {
            const char* coluna;
            const char* arquivo;
            QString* destino;
        } imagens[] = {{"geral_logomarca", "logo_pedido.bmp", &Imagem},
                       {"imagem_marcadagua", "imagem_marcadagua.bmp", &Imagem_MarcaDagua}};
        for (const auto& img : imagens) {
            const QString origem = ParametrosNFE.text(QLatin1String(img.coluna)).trimmed();
            if (origem.isEmpty() || !QFileInfo::exists(origem))
                continue;
            *img.destino = QDir(pastaExe_).filePath(QLatin1String(img.arquivo));
            ConverteImagem(origem, *img.destino); // a picture that does not convert is left as it was
        }
    });
    Passo(ok, erro, [this] {
        ParametrosVenda.setSQL(QStringLiteral("select * from parametros_venda where estacao = :wE"),
                               {{QStringLiteral("wE"), nParametrosEstacao}});
        ParametrosVenda.open(conexao_);
        AplicaIncluirMecanico();
    });
    Passo(ok, erro, [this] {
        Reabriu = false;
        terminoudeimportar = true;
        timerAgenda_->start();
        // Called by hand once, because the timer's first tick comes only 15 minutes later.
        // TimerAgendaTimer has its own guard, so a failure in it does not count as a failed
        // creation step.
        TimerAgendaTimer();
    });
    showMaximized();
}

bool TFrmMenu::ConverteImagem(const QString& origem, const QString& destino) {
    QImage imagem;
    if (!imagem.load(origem))
        return false;
    return imagem.save(destino, "BMP");
}

void TFrmMenu::AplicaIncluirMecanico() {
    // Only an exact "N" hides the items; an empty value shows them. An item missing from the menu
    // is passed over.
    const bool mostrar = ParametrosVenda.text(QStringLiteral("incluir_mecanico")) != QLatin1String("N");
    for (const char* nome : {"Mecanico1", "RelatrioVendaMecnico"})
        if (auto* a = findChild<QAction*>(QLatin1String(nome)))
            a->setVisible(mostrar);
}

void TFrmMenu::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QMainWindow::showEvent(e);
        if (!exibido_) {
            // Set before FormShow, so a show event that arrives during the login does not start
            // the sequence a second time.
            exibido_ = true;
            FormShow();
        }
    });
}

void TFrmMenu::FormShow() {
    // Fills the date and time panels now instead of a second later, and gives VerificaMeioDia its
    // first tick to compare with.
    TimerDataHoraTimer();
    // The login's show sequence switches the timers on after the login; without it, they start here.
    if (Extensoes().AoExibir)
        tulvar::ui::guarded([this] { Extensoes().AoExibir(*this); });
    else
        tulvar::ui::guarded([this] { TimersMenu(*this).LigaTimersExibicao(); });
}

// Returns false for exactly one store, with the name panel shown and no store value kept. Any
// other count, zero included, shows the selector, picks store 1 and returns true.
bool TFrmMenu::ListaEmpresas() {
    empresas_ = BuscaEmpresas(conexao_);
    if (empresas_.size() == 1) {
        selecionaEmpresa_->hide();
        paineis_[0]->show();
        valorEmpresa_.reset();
        return false;
    }
    {
        const QSignalBlocker bloqueio(selecionaEmpresa_);
        selecionaEmpresa_->clear();
        for (const TEmpresa& e : empresas_)
            selecionaEmpresa_->addItem(e.nomeFantasia + QStringLiteral("  ") + e.cnpj, e.loja);
    }
    paineis_[0]->hide();
    selecionaEmpresa_->show();
    SelecionaEmpresa(1);
    return true;
}

int TFrmMenu::RetornaEmpresaSelecionada() const {
    return valorEmpresa_.value_or(1); // the selector's value; 1 while it is hidden
}

// A number not in the list empties the selection, as findData gives -1, but is still taken as the
// current store.
void TFrmMenu::SelecionaEmpresa(int loja) {
    {
        const QSignalBlocker bloqueio(selecionaEmpresa_);
        selecionaEmpresa_->setCurrentIndex(selecionaEmpresa_->findData(loja));
    }
    // An empty optional never equals a number, so the first choice goes on to load. Choosing the
    // current store again must stop here, or the child windows would be closed for nothing.
    if (valorEmpresa_ == loja)
        return; // the value shown already: no store change
    valorEmpresa_ = loja;
    seleciona_empresaPropertiesEditValueChanged();
}

// Moves the whole window to the chosen store. Child windows close first, newest first; then
// CopiaParametrosNotaLoja runs ahead of the query, so the row opened reflects its work; last, the
// values derived from that row are reloaded.
void TFrmMenu::seleciona_empresaPropertiesEditValueChanged() {
    const QList<QMdiSubWindow*> janelas = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = janelas.crbegin(); it != janelas.crend(); ++it)
        (*it)->close(); // a window that refuses stays open
    const int loja = RetornaEmpresaSelecionada();
    CopiaParametrosNotaLoja(conexao_, nParametrosEstacao, loja);
    ParametrosNFE.setSQL(
        QStringLiteral("select * from parametros_nota where estacao = :wE and loja = :wL"),
        {{QStringLiteral("wE"), nParametrosEstacao}, {QStringLiteral("wL"), QString::number(loja)}});
    ParametrosNFE.open(conexao_);
    atualiza_parametros_nota();
}

void TFrmMenu::AbreParametrosNFEEstacao() {
    ParametrosNFE.setSQL(QStringLiteral("select * from parametros_nota where estacao = :pEst"),
                         {{QStringLiteral("pEst"), NumeroEstacao(nParametrosEstacao)}});
    ParametrosNFE.open(conexao_);
    atualiza_parametros_nota();
}

bool TFrmMenu::ReplicaParametros() {
    ReplicaParametrosEstacao(conexao_, nParametrosEstacao);
    return false;
}

void TFrmMenu::atualiza_parametros_nota() {
    CarregaParametrosNota(conexao_, ParametrosNFE, nParametrosEstacao, pastaExe_, ConfigSistema, Componentes);
}

// Runs the same query again, keeping the station or store filter of the last load, then refills
// what is derived from the row. Reopening alone would leave ConfigSistema and Componentes on the
// old values.
void TFrmMenu::ParametrosNFERefresh() {
    ParametrosNFE.reopen();
    atualiza_parametros_nota();
}

void TFrmMenu::AbreParametrosCaixa() {
    ParametrosCaixa.close();
    ParametrosCaixa.setSQL(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :nEst"),
                           {{QStringLiteral("nEst"), NumeroEstacao(nParametrosEstacao)}});
    ParametrosCaixa.open(conexao_);
}

TTelaFechamentoCaixa TelaFechamentoCaixa(const QString& fechamento_simples) {
    return fechamento_simples.trimmed() == QLatin1String("S") ? TTelaFechamentoCaixa::Simples
                                                              : TTelaFechamentoCaixa::Completo;
}

std::optional<TTelaFechamentoCaixa> TFrmMenu::FechamentoDeCaixa1Click() {
    // The false stands where StatusCaixaOk passes Reabriu, so the check date here does not depend
    // on a reopened session.
    const QDate data = DataConferenciaCaixa(conexao_, nParametrosEstacao, false, Clock::today());
    if (!ExisteCaixaAberto(conexao_, nParametrosEstacao, data, turno)) {
        Alerta(QStringLiteral("Caixa Não Está Aberto! Verifique!"));
        return std::nullopt;
    }
    AbreParametrosCaixa();
    return TelaFechamentoCaixa(ParametrosCaixa.text(QStringLiteral("fechamento_simples")));
}

// The component is created once, but the hiding option is copied into it on every call, so a
// change to the field reaches it at the next call.
tulvar::users::UserControl& TFrmMenu::UserControl() {
    if (!userControl_)
        userControl_ = std::make_unique<tulvar::users::UserControl>(
            conexao_, tulvar::users::CarregaConfiguracaoInstalacao(pastaExe_));
    userControl_->Configuracao().OcultarSemPermissao = OcultarItensSemPermissao;
    return *userControl_;
}

bool TFrmMenu::VerficaUsuarioGerente(const QString& motivo) {
    return ::VerficaUsuarioGerente(UserControl(), conexao_, CONFIRMA, this, motivo);
}

void TFrmMenu::UserControlLoginSucess(const QString& Usuario) {
    paineis_[1]->setText(QStringLiteral("Usuário: ") + Usuario + QStringLiteral(" Caixa: ") +
                         nParametrosEstacao + QStringLiteral(" Turno: ") + QString::number(turno));
}

void TFrmMenu::EscreveModo(TModoFiscal modo) {
    paineis_[4]->setText(TextoModo(modo));
}

void TFrmMenu::TimerDataHoraTimer() {
    const QDateTime agora = Clock::now();
    paineis_[3]->setText(agora.time().toString(QStringLiteral("HH:mm:ss")));
    const QDate d = agora.date();
    paineis_[2]->setText(QString::number(d.day()) + QStringLiteral(" de ") + MesExtenso(d.month()).trimmed() +
                         QStringLiteral(" de ") + QString::number(d.year()));
    VerificaMeioDia(agora);
}

void TFrmMenu::VerificaMeioDia(const QDateTime& agora) {
    // Once a day, on the first tick at or past midday that follows a tick before it.
    const QDateTime meioDia(agora.date(), QTime(12, 0, 0));
    // A tick at 11:59:59 followed by one at 12:00:00 starts the check; a window first shown at
    // 13:00 has no tick before midday and waits for the next day. After a sleep from yesterday
    // evening to 13:00 today, the old tick lies before today's midday and the check starts. The
    // recorded date stops a second start if the clock is set back.
    if (conferirProdutos && ultimoTick_.isValid() && ultimoTick_ < meioDia && agora >= meioDia &&
        conferenciaDisparada_ != agora.date()) {
        conferenciaDisparada_ = agora.date();
        timerConfereProdutos_->start();
    }
    // Recorded even while conferirProdutos is off, so arming it after midday does not make up for
    // the crossing already passed.
    ultimoTick_ = agora;
}

void TFrmMenu::TimerAgendaTimer() {
    tulvar::ui::guarded([this] {
        if (Extensoes().TickAgenda)
            Extensoes().TickAgenda(*this);
        else
            ListarCompromissos(*this);
    });
}

// Widgets are found by object name and missing ones are skipped, so a renamed widget would stay on
// screen without any error. The mail fields are hidden only together with a visible mail box.
void TFrmMenu::PlanoFundoClick() {
    for (const char* nome : {"balao_telefone", "balao_skype"})
        if (auto* w = findChild<QWidget*>(QLatin1String(nome)))
            w->hide();
    auto* envio = findChild<QWidget*>(QStringLiteral("balao_envioemail"));
    if (envio && envio->isVisible()) {
        envio->hide();
        for (const char* nome : {"nome", "eemail", "assunto", "MMmensagem", "enviar"})
            if (auto* w = findChild<QWidget*>(QLatin1String(nome)))
                w->hide();
    }
}

void TFrmMenu::PlanoFundoMouseDown(Qt::MouseButtons botoes, const QPoint& posicaoTela) {
    if (botoes & Qt::RightButton)
        popup_->popup(posicaoTela);
}

void TFrmMenu::cxLabel1MouseEnter(QLabel* label) {
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->update();
}

void TFrmMenu::cxLabel1MouseLeave(QLabel* label) {
    label->setStyleSheet(QStringLiteral("color: black;"));
    label->update();
}

bool TFrmMenu::eventFilter(QObject* o, QEvent* e) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (o == mdi_->viewport() && e->type() == QEvent::Resize) {
            planoFundo_->setGeometry(mdi_->viewport()->rect());
            planoFundo_->lower();
        } else if (o == cxLabel1_ || o == lblConfereProdutos_) {
            if (e->type() == QEvent::Enter)
                cxLabel1MouseEnter(static_cast<QLabel*>(o));
            else if (e->type() == QEvent::Leave)
                cxLabel1MouseLeave(static_cast<QLabel*>(o));
        }
        return QMainWindow::eventFilter(o, e);
    });
}

void TFrmMenu::MnuSairClick() {
    close();
}

bool TFrmMenu::perguntaNao(const QString& mensagem) {
    tulvar::ui::PromptRequest r;
    r.icon = tulvar::ui::PromptIcon::Question;
    r.caption = QStringLiteral("Pergunta");
    r.text = mensagem;
    r.buttons = int(tulvar::ui::PromptButton::Yes) | int(tulvar::ui::PromptButton::No);
    r.defaultButton = tulvar::ui::PromptButton::No;
    return tulvar::ui::ask(r) != tulvar::ui::PromptAnswer::No;
}

QString TFrmMenu::ExtractInteger(const QString& number) {
    QString r;
    // "12.345-6" gives "123456" and "-7" gives "7"; a text without digits gives an empty one. Only
    // ASCII 0 to 9 pass.
    for (QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

void TFrmMenu::closeEvent(QCloseEvent* e) {
    tulvar::ui::guarded([&] {
        // Once the closing has been agreed, further close events are accepted without repeating
        // the backup. Accepting deletes the window, through WA_DeleteOnClose.
        if (fechando_ || FormCloseQuery()) {
            fechando_ = true;
            e->accept();
        } else {
            e->ignore();
        }
    });
}

bool TFrmMenu::FormCloseQuery() {
    // Skips the backup, the closing of child windows and the deletion of the logo; the destructor
    // still closes the datasets.
    if (PermiteFecharSemPerguntar)
        return true;
    // A failure on the way (the backup, a settings row) is shown and the window stays open.
    const bool seguir = tulvar::ui::guarded([&] {
        // A settings row that cannot be read (a creation that stopped early) counts as no central
        // server: the question is asked, and the window can still be closed.
        if (!ParametrosNFE.isOpen() && !ParametrosNFE.sql().isEmpty())
            tulvar::ui::guarded([this] { ParametrosNFE.reopen(); });
        // A server text of four characters or more, such as "srv1", runs the backup without
        // asking; "abc" or an empty value asks first.
        bool fazer = ParametrosNFE.text(QStringLiteral("EXPORTADADOS_SERVIDOR")).length() > 3;
        if (!fazer)
            fazer = perguntaNao(QStringLiteral("Deseja Efetuar o Backup do Sistema Agora?"));
        // Answering No, or having no backup hook, lets the closing go on; only a failure stops it.
        if (fazer) {
            if (Extensoes().EfetuarBackup)
                Extensoes().EfetuarBackup(*this);
            else
                Alerta(QStringLiteral("O backup do banco de dados não está disponível nesta instalação."));
        }
    });
    if (!seguir)
        return false;
    const QList<QMdiSubWindow*> janelas = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (auto it = janelas.crbegin(); it != janelas.crend(); ++it) {
        // Unlike the store change, a window that refuses to close is deleted all the same. The
        // loop runs over a copy of the list, so deleting does not disturb it.
        try {
            (*it)->close();
            delete *it;
        } catch (...) {
            // a child that fails while closing is skipped
        }
    }
    FechaDatasets();
    if (!Imagem.isEmpty() && QFileInfo::exists(Imagem))
        QFile::remove(Imagem); // a file that cannot be deleted does not stop the closing
    return true;
}

// Runs twice on a normal close, from FormCloseQuery and from the destructor, so closing must
// tolerate a dataset already closed. A new dataset field has to be added to this list by hand.
void TFrmMenu::FechaDatasets() {
    for (TParametros* p :
         {&ParametrosNFE, &ParametrosVenda, &parametros_backup, &ConfiguracoesSistema, &ParametrosCaixa,
          &Aparencia, &ParametrosProdutos, &ParametrosBoleto, &ParametrosGerais, &ParametrosMesa})
        p->close();
}

void TFrmMenu::FormDestroy() {
    MatarProcesso(NomeExecutavel());
}

// Has to match the built program's file name, letter case aside; otherwise MatarProcesso returns
// false and FormDestroy ends nothing.
QString TFrmMenu::NomeExecutavel() {
#ifdef Q_OS_WIN
    return QStringLiteral("Tulvar.exe");
#else
    return QStringLiteral("tulvar");
#endif
}

bool TFrmMenu::MatarProcesso(const QString& ExeFileName) {
    // Only this process is looked at: other programs, and other copies of this one, keep running.
    const QString proprio = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The name may come bare or with a folder, and case is ignored: "bin/TULVAR" matches a program
    // called "tulvar". Anything else returns false with nothing ended.
    if (proprio.toUpper() != ExeFileName.toUpper() &&
        QFileInfo(ExeFileName).fileName().toUpper() != proprio.toUpper())
        return false;
    // With a loop running, exit(0) lets exec return and the callers unwind. Without one it would
    // have no effect, so std::exit ends the process directly and this function does not return.
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        return true;
    }
    std::exit(0);
}

int GeraTurno() {
    return GeraTurno(FrmMenu->Conexao(), FrmMenu->nParametrosEstacao, Clock::today());
}

bool StatusCaixaOk(bool Abertura, bool /*Fechamento*/, int TurnoAtual) {
    Connection& c = FrmMenu->Conexao();
    const QDate data = DataConferenciaCaixa(c, FrmMenu->nParametrosEstacao, FrmMenu->Reabriu, Clock::today());
    const bool aberto = ExisteCaixaAberto(c, FrmMenu->nParametrosEstacao, data, TurnoAtual);
    // Opening needs no open session; other operations need one. So true with an open session and
    // false without one both warn and answer false; the other two pairs pass.
    if (Abertura && aberto) {
        Alerta(QStringLiteral("Caixa Já Esta Aberto!"));
        return false;
    }
    if (!Abertura && !aberto) {
        Alerta(QStringLiteral("Caixa Não Esta Aberto!"));
        return false;
    }
    return true;
}

int ExecutaJanelaPrincipal() {
    // Must come before the window: the constructor already shows it, and FormShow then looks for
    // AoExibir.
    InstalaSequenciaLogin();
    new TFrmMenu(BancoDados->Conexao); // frees itself when closed
    return QApplication::exec();
}
