/*
 * Runs the main window from its first show to a usable, logged-in state, and again after a
 * log-off. FormShowLogin prepares the window and calls Entra, which logs in, applies the user's
 * rights and then lets UserControlAfterLogin set the menus and the mode flags bECF, bSAT and
 * bNFCe. A short timer later calls ConfigurarECF, which reads those flags and drives the installed
 * TDispositivosFiscais. The order matters: the rights must be in place before the menu state is
 * remembered. A failed login goes to the replaceable AoFalharLogin handler, after which the window
 * must not be used.
 */
#include "shell/uFrmMenuLogin.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "platform/core/Segredo.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "platform/users/uFrmCadastroUsuarios.h"
#include "platform/users/uFrmLogin.h"
#include "shell/Aparencia.h"
#include "shell/ArvoreMenu.h"
#include "shell/BarraFerramentas.h"
#include "shell/PainelContato.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {

// Decodes as UTF-8, which the accented message texts below need.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// May return null when the menu has no such item, so the helpers below check before using it.
QAction* Item(TFrmMenu& f, const char* nome) {
    return AcaoMenu(f.MainMenu(), QLatin1String(nome));
}

void Visivel(TFrmMenu& f, const char* nome, bool visivel) {
    if (QAction* a = Item(f, nome))
        a->setVisible(visivel);
}

void Habilitado(TFrmMenu& f, const char* nome, bool habilitado) {
    if (QAction* a = Item(f, nome))
        a->setEnabled(habilitado);
}

// An absent item counts as disabled.
bool ItemHabilitado(TFrmMenu& f, const char* nome) {
    QAction* a = Item(f, nome);
    return a && a->isEnabled();
}

// A file named by a settings column, when it exists; empty otherwise (a missing picture is
// skipped without a message).
QString Arquivo(const TParametros& p, const char* coluna) {
    const QString caminho = p.text(QLatin1String(coluna)).trimmed();
    return !caminho.isEmpty() && QFileInfo(caminho).isFile() ? caminho : QString();
}

void IniciaTimer(TFrmMenu& f, const char* nome) {
    if (auto* t = f.findChild<QTimer*>(QLatin1String(nome)))
        t->start();
}

// Object names of the component's menu items, which Entra hands to the login.
QStringList Componentes(TFrmMenu& f) {
    QStringList nomes;
    for (QAction* a : tulvar::users::UserControl::ItensMenu(f.MainMenu()))
        nomes.append(a->objectName());
    return nomes;
}

// The automatic login of the station's fiscal row: its password is turned back only here, in
// memory, for the component's check.
std::optional<tulvar::users::AutoLogin> AutoLoginEstacao(TFrmMenu& f) {
    if (!f.AutoLogin)
        return std::nullopt;
    tulvar::users::AutoLogin a;
    a.login = f.AutoLoginUsuario.trimmed();
    try {
        const auto senha = tulvar::RevelaSegredo(f.AutoLoginSenha);
        // A password that cannot be turned back ends as valido = false in both ways it can fail:
        // no value returned, or a SegredoError thrown. The login name is passed on in either case.
        a.valido = senha.has_value();
        a.senha = senha.value_or(QString());
    } catch (const tulvar::SegredoError&) {
        a.valido = false;
    }
    return a;
}

// The login and what follows a successful one; false when the program is to end.
bool Entra(TFrmMenu& f, const std::optional<tulvar::users::AutoLogin>& automatico,
           const QString& imagemTopo) {
    auto& uc = f.UserControl();
    const auto fim = tulvar::users::ExecutaLogin(uc, Componentes(f), automatico, &f, imagemTopo);
    // Both checks are needed, because the current user is dereferenced just below.
    if (fim != tulvar::users::FimLogin::Logado || !uc.UsuarioAtual()) {
        if (AoFalharLogin())
            AoFalharLogin()(f);
        return false;
    }
    UserControlLoginSucess(f, uc.UsuarioAtual()->login);
    // Rights come before UserControlAfterLogin, which records whether MnuECF is enabled. In the
    // opposite order it would record the state from before this user's rights.
    uc.AplicaDireitos(f.MainMenu());
    UserControlAfterLogin(f);
    return true;
}

std::unique_ptr<TDispositivosFiscais>& Dispositivos() {
    static std::unique_ptr<TDispositivosFiscais> d = std::make_unique<TDispositivosFiscais>();
    return d;
}

} // namespace

// The whole argument must match: "ecf" and "Ecf" count, "-ecf" does not.
bool ArgumentoECF(const QStringList& argumentos) {
    for (const QString& a : argumentos)
        if (a.toUpper() == QLatin1String("ECF"))
            return true;
    return false;
}

// The flags are independent and more than one may be on. With the argument "ecf" and utilizar_sat
// "S", both ecf and sat are true, and ConfigurarECF then sets up only the SAT.
TModoEstacao ModoFiscalEstacao(const QStringList& argumentos, const QString& utilizar_sat,
                               const QString& utilizar_NFCe) {
    TModoEstacao m;
    m.ecf = ArgumentoECF(argumentos);
    m.sat = utilizar_sat == QLatin1String("S");
    m.nfce = utilizar_NFCe == QLatin1String("S");
    return m;
}

TDispositivosFiscais::~TDispositivosFiscais() = default;

void TDispositivosFiscais::AjustarNFCe(TFrmMenu& /*menu*/) {
    // The NFC-e settings of the component follow the station's fiscal row already
    // (atualiza_parametros_nota); the issuing itself belongs to the fiscal subsystem.
}

void TDispositivosFiscais::AjustarSAT(TFrmMenu& /*menu*/) {
    throw tulvar::Failure(QStringLiteral("Nenhum equipamento SAT está instalado nesta estação."));
}

// The default status has codigo 0, not 8000, so ConfigurarECF shows the SAT as without
// communication.
TDispositivosFiscais::StatusSAT TDispositivosFiscais::ConsultarSAT(TFrmMenu& /*menu*/) {
    return {};
}

bool TDispositivosFiscais::AbrirPortaECF(TFrmMenu& /*menu*/) {
    return false;
}

std::optional<QDateTime> TDispositivosFiscais::DataHoraECF(TFrmMenu& /*menu*/) {
    return std::nullopt;
}

// The reference is valid only until the next installation, so fetch it again for each use.
TDispositivosFiscais& DispositivosFiscais() {
    return *Dispositivos();
}

void InstalaDispositivosFiscais(std::unique_ptr<TDispositivosFiscais> dispositivos) {
    // The assignment destroys the previous devices; references to them end here.
    Dispositivos() = dispositivos ? std::move(dispositivos) : std::make_unique<TDispositivosFiscais>();
}

// Returns a reference so that the handler can be replaced. An empty one is allowed: Entra checks
// before calling it.
EncerramentoLogin& AoFalharLogin() {
    static EncerramentoLogin e = [](TFrmMenu& f) {
        // Destroyed, not closed: no closing steps; the destruction ends the program. The first
        // login runs while the window is being shown, inside the delivery of its show event: a
        // deleteLater from there waits for that delivery's message loop to return, and the
        // program's loop, which starts next, would run on with the window hidden and alive.
        f.hide();
        // The window is also the timer's context object, so the call is dropped if the window is
        // destroyed before the timer fires.
        QTimer::singleShot(0, &f, tulvar::ui::guard([&f] { delete &f; }));
    };
    return e;
}

void InstalaSequenciaLogin() {
    TFrmMenu::Extensoes().AoExibir = FormShowLogin;
    RegistraComando(S("Logoff"), [](TFrmMenu& f, QAction&) { LogoffClick(f); });
    RegistraComando(S("CadastroDeUsurios"), [](TFrmMenu& f, QAction&) { CadastroDeUsuriosClick(f); });
}

void FormShowLogin(TFrmMenu& f) {
    // 1. Partner pictures.
    const QString logoLogin = Arquivo(f.ParametrosNFE, "parceiro_logo_login");
    CarregaPlanoFundo(f.PlanoFundo(), Arquivo(f.ParametrosNFE, "parceiro_plano_fundo_imagem"));
    const std::pair<const char*, const char*> baloes[] = {
        {"parceiro_telefone_imagem", "balao_telefone"},
        {"parceiro_skype_imagem", "balao_skype"},
        {"parceiro_envia_email_imagem", "balao_envioemail"}};
    for (const auto& [coluna, nome] : baloes)
        if (const QString img = Arquivo(f.ParametrosNFE, coluna); !img.isEmpty())
            if (auto* l = f.findChild<QLabel*>(QLatin1String(nome)))
                l->setPixmap(QPixmap(img));
    if (const QString img = Arquivo(f.ParametrosNFE, "parceiro_site_imagem"); !img.isEmpty())
        if (auto* b = f.findChild<QAbstractButton*>(S("site")))
            b->setIcon(QPixmap(img));

    // 2. Centred on the desktop.
    if (QScreen* tela = f.screen() ? f.screen() : QGuiApplication::primaryScreen()) {
        const QRect d = tela->availableGeometry();
        // Half the free space goes on each side: on an area 1920 wide starting at 0, a window 1000
        // wide is placed at 460. Adding left and top keeps it on its own screen when that area
        // does not start at zero.
        f.move(d.left() + (d.width() - f.width()) / 2, d.top() + (d.height() - f.height()) / 2);
    }

    // 3. Login.
    if (!Entra(f, AutoLoginEstacao(f), logoLogin))
        return;

    // 4. Company name.
    QFont fonte = f.StatusBar()->font();
    fonte.setBold(true);
    f.StatusBar()->setFont(fonte);
    for (int i = 0; i < 5; ++i)
        f.Painel(i)->setFont(fonte);
    f.Painel(0)->setText(f.ConfigSistema.NomeEmpresa);

    // 6. Appearance of the station.
    tulvar::ui::guarded([&f] { AplicaAparenciaEstacao(f.Conexao(), f.Aparencia, f.nParametrosEstacao); });

    // 7. Contact icons.
    if (auto* painel = f.findChild<TPainelContato*>())
        painel->setMostraContatos(f.ParametrosNFE.flag(S("PARCEIRO_MOSTRACONTATOS")).value_or(true));

    // 8. Start-of-day windows.
    IniciaTimer(f, "IniciaNovidades");

    // 9, 10. Sale and cash settings again.
    tulvar::ui::guarded([&f] {
        f.ParametrosVenda.reopen();
        f.AplicaIncluirMecanico();
    });
    tulvar::ui::guarded([&f] { f.AbreParametrosCaixa(); });

    // 11. Wallpaper of the station.
    CarregaPlanoFundo(f.PlanoFundo(), Arquivo(f.parametros_backup, "caminho_papel_de_parede"));

    // 12-14. Timers the settings ask for.
    if (f.ParametrosNFE.text(S("CONTADOR_EMAIL")).length() > 3)
        IniciaTimer(f, "TimerRelatorioAutomaticoSAT");
    if (f.ParametrosNFE.flag(S("MONITORAR_IMPORTACAO_NFE")).value_or(false))
        IniciaTimer(f, "MonitorNFe");
    // Cleared first, so it ends true only when both conditions hold and the timer was started.
    f.conferirProdutos = false;
    if (f.ParametrosNFE.text(S("exportadados_servidor")).length() > 3 &&
        f.ParametrosNFE.flag(S("produtos_online")).value_or(false)) {
        f.TimerConfereProdutos()->start();
        f.conferirProdutos = true;
    }
}

void UserControlLoginSucess(TFrmMenu& f, const QString& Usuario) {
    f.UserControlLoginSucess(Usuario);
}

void UserControlAfterLogin(TFrmMenu& f) {
    AplicaMenusAposLogin(f);
    if (TipoNegocio(f) == 4)
        f.aviso_transmissao()->show();

    // Worked out again at each login, which also restores flags that ConfigurarECF had turned off
    // after a device failure.
    const TModoEstacao modo = ModoFiscalEstacao(f.Argumentos(), f.ParametrosNFE.text(S("utilizar_sat")),
                                                f.ParametrosNFE.text(S("utilizar_NFCe")));
    bECF = modo.ecf;
    bSAT = modo.sat;
    bNFCe = modo.nfce;
    f.StatusImpressora()->setVisible(bECF);
    Visivel(f, "MnuECF", bECF);
    Visivel(f, "MnuSAT", bSAT);
    Visivel(f, "MnuNFCe", bNFCe);
    // Remembers what the menus and rights left enabled. ConfigurarECF disables MnuECF while it
    // opens the printer and consults this value before enabling it again.
    f.StatusMnuECF = ItemHabilitado(f, "MnuECF");

    auto* espera = f.findChild<QTimer*>(S("TempoEspera"));
    // Created at the first login and found by name at later ones, so the timeout is connected only
    // once.
    if (!espera) {
        espera = new QTimer(&f);
        espera->setObjectName(S("TempoEspera"));
        espera->setSingleShot(true);
        espera->setInterval(500);
        tulvar::ui::connectGuarded(espera, &QTimer::timeout, &f, [&f, espera] {
            espera->stop();
            tulvar::ui::guarded([&f] { ConfigurarECF(f); });
        });
    }
    // Starting a timer that is still running restarts its 500 ms, so a quick second login gives
    // one set-up, not two.
    espera->start();
}

void ConfigurarECF(TFrmMenu& f) {
    TDispositivosFiscais& d = DispositivosFiscais();
    if (bNFCe) {
        Habilitado(f, "MnuSAT", true);
        f.EscreveModo(TModoFiscal::NFCe);
        d.AjustarNFCe(f);
        return;
    }
    if (bSAT) {
        Habilitado(f, "MnuSAT", true);
        try {
            d.AjustarSAT(f);
        } catch (const std::exception& e) {
            Erro(S("Ocorreu um problema no momento de iniciar o SAT !\r\n") + QString::fromUtf8(e.what()));
            // The status is still asked for after a failure, so the mode panel gets a value. The
            // cleared flag then leaves MnuSAT disabled.
            bSAT = false;
        }
        const auto status = d.ConsultarSAT(f);
        if (status.codigo == 8000) {
            f.EscreveModo(TModoFiscal::SAT);
            // Four days give no warning; the fifth does.
            if (status.diasSemTransmitir > 4) {
                f.lblmensagens()->setText(S("O SAT Está sem transmitir dados a Sefaz à ") +
                                          QString::number(status.diasSemTransmitir) + S(" dias\n") +
                                          S("Favor entre em contato com o suporte do Tulvar \n") +
                                          S("para verificar o problema!"));
                f.lblmensagens()->adjustSize();
                f.lblmensagens()->show();
            }
        } else {
            f.EscreveModo(TModoFiscal::SATSemComunicacao);
        }
        Habilitado(f, "MnuSAT", bSAT);
        return;
    }
    if (bECF) {
        Habilitado(f, "MnuECF", false);
        f.EscreveModo(TModoFiscal::ECF);
        // A port that did not open still has the clock asked for: a printer that answers late
        // shows so on its status bar, and the mode stays off either way.
        if (!d.AbrirPortaECF(f))
            bECF = false;
        if (const auto momento = d.DataHoraECF(f))
            // The program's business date follows the printer; the computer's clock is left alone.
            tulvar::Clock::setOffsetTo(*momento);
        else
            bECF = false;
        // The SAT branch has returned by now, so bSAT is false here and a failure of either the
        // port or the clock shows the undefined mode.
        if (!bSAT && !bECF)
            f.EscreveModo(TModoFiscal::ECFIndefinido);
        // A working printer alone is not enough: if the item was disabled after login, it stays
        // so.
        Habilitado(f, "MnuECF", bECF && f.StatusMnuECF);
        Habilitado(f, "MnuSAT", bSAT);
        return;
    }
    f.EscreveModo(TModoFiscal::Normal);
}

// Passes no automatic login; with the station's one, the user who logged off could be logged
// straight in again. Entra repeats the rights and the fiscal set-up, but not the rest of the show
// sequence. It may also schedule the window's destruction, so nothing may use f after it.
void LogoffClick(TFrmMenu& f) {
    auto& uc = f.UserControl();
    uc.Logoff();
    Entra(f, std::nullopt, Arquivo(f.ParametrosNFE, "parceiro_logo_login"));
}

void TrocaDeSenhaClick(TFrmMenu& f) {
    auto& uc = f.UserControl();
    // With nobody logged in there is no id to change a password for, so the click does nothing.
    if (!uc.UsuarioAtual())
        return;
    tulvar::ui::Modal<tulvar::users::TFrmTrocaSenha> troca(uc, uc.UsuarioAtual()->id, &f);
    troca.exec();
}

void CadastroDeUsuriosClick(TFrmMenu& f) {
    tulvar::ui::Modal<tulvar::users::TFrmCadastroUsuarios> cadastro(f.UserControl(), f.MainMenu(), &f);
    cadastro.exec();
}
