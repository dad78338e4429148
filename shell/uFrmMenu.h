#pragma once

#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

#include <QDateTime>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
struct TConfigEmail;
struct TContaEmail;
class QFrame;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class TFrmMenu;
namespace tulvar::users {
class UserControl;
}

// The fiscal mode flags of the station, set after each login.
extern bool bECF;
extern bool bSAT;
extern bool bNFCe;

// The wallpaper of the client area: it lies under the child windows and reports its clicks.
class TPlanoFundo : public QLabel {
    Q_OBJECT
public:
    explicit TPlanoFundo(QWidget* parent);
Q_SIGNALS:
    void Click();
    void MouseDown(Qt::MouseButtons botoes, const QPoint& posicaoTela);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// The update check of the main window: it looks for a newer program only on the ticked weekdays
// (Wednesday), and only when the last update date kept beside the program is before today.
struct TAtualizador {
    bool Active = true;
    QString VersaoSistema;
    QString
        URLArquivoServidor; // an installation setting, "atualizacoes.ini" [Atualizacao] URLArquivoServidor
    QList<int> DiasVerificacao = {Qt::Wednesday};
    // Not forced: true when the update window is due today (the caller then opens it).
    // Forced: always true.
    bool Execute(bool ForcaAtualizacao, const QString& pastaExecutavel);
};

// What the main window leaves to the subsystems that come after it: each is called at its place
// when set. The menu tree and the toolbar are built just before `MontaMenus` (BarraFerramentas.h);
// the login of the user/permission component runs at `AoExibir`.
struct TExtensoesMenu {
    std::function<void(TFrmMenu&)> MontaMenus;        // while the frame is built, before creation runs
    std::function<void(TFrmMenu&)> AoExibir;          // the show sequence, login included, once
    std::function<void(TFrmMenu&)> TickAgenda;        // the agenda box refresh
    std::function<void(TFrmMenu&)> JanelaAtualizacao; // the update window, on a checking day
    std::function<void(TFrmMenu&)> EfetuarBackup;     // the backup window, run to its end
    std::function<void(TFrmMenu&)> ConfereProdutos;   // the goods check tick
};

// The two closing screens of a cash session.
enum class TTelaFechamentoCaixa { Completo, Simples };
// The station's `fechamento_simples` "S" opens the simple closing; any other value, empty
// included, the full one.
TTelaFechamentoCaixa TelaFechamentoCaixa(const QString& fechamento_simples);

// Texts of the mode panel (4) of the status bar.
enum class TModoFiscal { NFCe, SAT, SATSemComunicacao, ECF, ECFIndefinido, Normal };
QString TextoModo(TModoFiscal modo);

// The main window: the frame every screen opens in, and the station's identity and shared settings.
class TFrmMenu : public QMainWindow {
    Q_OBJECT
public:
    struct Opcoes {
        QString pastaExecutavel; // empty: the executable's folder
        QStringList argumentos;  // empty: the program's command line
    };
    // Builds the frame and runs the creation sequence, which ends by showing the window.
    explicit TFrmMenu(tulvar::db::Connection& conexao, Opcoes opcoes = {});
    ~TFrmMenu() override;

    static TExtensoesMenu& Extensoes();

    // Fields other screens read and write.
    QString nParametrosEstacao;
    int turno = 1;
    bool Reabriu = false;
    bool VoltaData = false;
    QDateTime AtualizaData;
    bool CONFIRMA = false;
    QString Imagem;
    QString Imagem_MarcaDagua;
    bool PermiteFecharSemPerguntar = false;
    bool terminoudeimportar = true;
    bool conferirProdutos = false; // armed after login
    bool StatusMnuECF = false;
    int msTop = 20;
    // The "Agenda do Dia" box being dragged, and the point where the mouse went down on it.
    int downX = 0;
    int downY = 0;
    bool dragging = false;

    TConfigSistema ConfigSistema;
    TComponentesFiscais Componentes;
    TAtualizador Atualizador1;
    // Login component settings taken from the station's fiscal row, applied by the login.
    bool OcultarItensSemPermissao = false;
    bool AutoLogin = false;
    QString AutoLoginUsuario;
    QString AutoLoginSenha; // as stored: the login turns it back into the password in memory

    // The shared settings datasets.
    TParametros ParametrosNFE{QStringLiteral("ParametrosNFE")};
    TParametros ParametrosVenda{QStringLiteral("ParametrosVenda")};
    TParametros parametros_backup{QStringLiteral("parametros_backup")};
    TParametros ConfiguracoesSistema{QStringLiteral("ConfiguracoesSistema")};
    TParametros ParametrosCaixa{QStringLiteral("ParametrosCaixa")};
    TParametros Aparencia{QStringLiteral("Aparencia")};
    TParametros ParametrosProdutos{QStringLiteral("ParametrosProdutos")};
    TParametros ParametrosBoleto{QStringLiteral("ParametrosBoleto")};
    TParametros ParametrosGerais{QStringLiteral("ParametrosGerais")};
    TParametros ParametrosMesa{QStringLiteral("ParametrosMesa")};

    tulvar::db::Connection& Conexao() { return conexao_; }
    const QString& PastaExecutavel() const { return pastaExe_; }
    const QStringList& Argumentos() const { return argumentos_; }

    QMenuBar* MainMenu() const;
    QMdiArea* AreaMDI() const { return mdi_; }
    QStatusBar* StatusBar() const { return statusBar_; }
    QStatusBar* StatusImpressora() const { return statusImpressora_; }
    QLabel* Painel(int i) const { return paineis_.at(size_t(i)); }
    QComboBox* seleciona_empresa() const { return selecionaEmpresa_; }
    TPlanoFundo* PlanoFundo() const { return planoFundo_; }
    QMenu* PopupMenu1() const { return popup_; }
    QLabel* aviso_transmissao() const { return aviso_transmissao_; }
    QLabel* lblmensagens() const { return lblmensagens_; }
    QTimer* TimerConfereProdutos() const { return timerConfereProdutos_; }
    QTimer* TimerAgenda() const { return timerAgenda_; }
    QTimer* TimerDataHora() const { return timerDataHora_; }

    // Creation (runs from the constructor).
    void FormCreate();

    // Stores and settings replication.
    bool ListaEmpresas();
    int RetornaEmpresaSelecionada() const;
    bool ReplicaParametros();
    void seleciona_empresaPropertiesEditValueChanged();
    // Chooses a store as the selector would.
    void SelecionaEmpresa(int loja);
    const QList<TEmpresa>& Empresas() const { return empresas_; }

    // The load of the store's fiscal settings, and the refresh that the fiscal settings screen
    // asks for after saving the row.
    void atualiza_parametros_nota();
    void ParametrosNFERefresh();
    // The cash settings row, re-opened by the login, by the cash settings window and by the
    // closing entry.
    void AbreParametrosCaixa();
    // The closing entry: the station's open session of the current shift on the check date (the
    // manager's reopening not looked at). None: "Caixa Não Está Aberto! Verifique!" and nothing.
    // Otherwise the cash settings are read again and the answer is the closing screen they ask
    // for; the command of the menu item opens it.
    std::optional<TTelaFechamentoCaixa> FechamentoDeCaixa1Click();

    // The login and permission component, on the main connection (made on first use).
    tulvar::users::UserControl& UserControl();
    // A manager's consent through the "SENHA GERENTE" prompt; the answer also stays in CONFIRMA.
    // `motivo`: what the manager authorises, shown in the prompt.
    bool VerficaUsuarioGerente(const QString& motivo = QString());

    // Status bar.
    void UserControlLoginSucess(const QString& Usuario);
    void EscreveModo(TModoFiscal modo);
    void TimerDataHoraTimer();
    void TimerAgendaTimer();
    // The two mechanic menu items follow `incluir_mecanico` of the sale settings.
    void AplicaIncluirMecanico();

    void PlanoFundoClick();
    void PlanoFundoMouseDown(Qt::MouseButtons botoes, const QPoint& posicaoTela);
    void cxLabel1MouseEnter(QLabel* label);
    void cxLabel1MouseLeave(QLabel* label);

    void MnuSairClick();

    // Mail sending (uFrmMenuEmail.cpp): returns once the send job has started, or at once when
    // the sending was abandoned; the job reports its outcome in a message box. `concluido`, when
    // given, runs on the GUI thread after that box: true when the mail was sent, false when it
    // failed or was abandoned.
    void EnviaEmail(const QString& email_destinatario, const QString& assunto, const QString& mensagem);
    void EnviaEmail(const QString& email_destinatario, const QString& assunto, bool AbrirTela,
                    int codigo_cliente, const QString& anexos, const QString& mensagem);
    void EnviaEmail(const QString& email_destinatario, const QString& assunto, bool AbrirTela,
                    int codigo_cliente, const QStringList& anexos, const QString& mensagem,
                    std::function<void(bool enviado)> concluido = {});
    // The unattended mode of the monthly jobs, which nobody watches: no question, no compose
    // window and no outcome box; without the station's own account nothing is sent (the default
    // account is never taken without asking). The outcome reaches `concluido` and the main
    // window's messages.
    void EnviaEmailSemUsuario(const QString& email_destinatario, const QString& assunto, int codigo_cliente,
                              const QStringList& anexos, const QString& mensagem,
                              std::function<void(bool enviado)> concluido);
    // A text in the main window's messages (`lblmensagens`), shown until the next one.
    void MostraMensagemSistema(const QString& texto);

    // Yes/No question "Pergunta", No the default; true unless the answer is No.
    static bool perguntaNao(const QString& mensagem);
    // The digits of the text, in their order.
    static QString ExtractInteger(const QString& number);
    // Ends this process, and only this one, when its executable carries that name.
    static bool MatarProcesso(const QString& ExeFileName);
    // The program's executable name ("Tulvar.exe" on Windows).
    static QString NomeExecutavel();

    // A creation step that failed (its message), or empty.
    const QString& ErroCriacao() const { return erroCriacao_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void IniciaEnvioEmail(const TContaEmail& conta, const TConfigEmail& config, const QString& destinatarios,
                          const QString& titulo, const QString& corpo, const QStringList& anexos,
                          std::function<void(bool enviado)> concluido,
                          std::function<void(const QString&)> mostraResultado);
    void MontaJanela();
    void FormShow();
    // The closing sequence; false when the backup failed and the window stays open.
    bool FormCloseQuery();
    void FormDestroy();
    void AbreParametrosNFEEstacao();
    void FechaDatasets();
    void VerificaMeioDia(const QDateTime& agora);
    static bool ConverteImagem(const QString& origem, const QString& destino);

    tulvar::db::Connection& conexao_;
    QString pastaExe_;
    QStringList argumentos_;
    QMdiArea* mdi_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QStatusBar* statusImpressora_ = nullptr;
    std::array<QLabel*, 5> paineis_{};
    QComboBox* selecionaEmpresa_ = nullptr;
    TPlanoFundo* planoFundo_ = nullptr;
    QWidget* cbAgenda_ = nullptr;
    QMenu* popup_ = nullptr;
    QLabel* cxLabel1_ = nullptr;
    QLabel* lblConfereProdutos_ = nullptr;
    QLabel* lblmensagens_ = nullptr;
    QLabel* aviso_transmissao_ = nullptr;
    QTimer* timerDataHora_ = nullptr;
    QTimer* timerAgenda_ = nullptr;
    QTimer* timerConfereProdutos_ = nullptr;
    QList<TEmpresa> empresas_;
    std::optional<int> valorEmpresa_;
    bool exibido_ = false;
    bool fechando_ = false;
    QDateTime ultimoTick_;
    QDate conferenciaDisparada_;
    QString erroCriacao_;
    std::unique_ptr<tulvar::users::UserControl> userControl_;
};

// The one main window of the program.
extern TFrmMenu* FrmMenu;

// The main-window road of the start-up: creates FrmMenu on the data module's connection and runs
// the message loop; returns the program's exit code.
int ExecutaJanelaPrincipal();

// Whether this station may go on with a cash-bound operation (`Abertura` false: a session is
// open for `TurnoAtual`) or open a session (`Abertura` true: none is open). Shows the warning
// when it answers false. `Fechamento` does not change the answer.
bool StatusCaixaOk(bool Abertura, bool Fechamento, int TurnoAtual);
// The main window's shift for this station today.
int GeraTurno();
