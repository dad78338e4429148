#pragma once

// The main window's login road: the show sequence with the login of the user/permission
// component, the station's fiscal mode after each login, log-off, and the component's own menu
// items (users register, password change, log-off).

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TFrmMenu;

// The fiscal mode the command line and the fiscal settings ask for.
struct TModoEstacao {
    bool ecf = false;
    bool sat = false;
    bool nfce = false;
};
// The first argument equal to "ECF" without regard to case sets the fiscal-printer mode; SAT and
// NFC-e are on only for exactly "S".
bool ArgumentoECF(const QStringList& argumentos);
TModoEstacao ModoFiscalEstacao(const QStringList& argumentos, const QString& utilizar_sat,
                               const QString& utilizar_NFCe);

// The devices of the three fiscal modes, as the set-up after login uses them. The real devices
// belong to the fiscal subsystem, which installs its own; until then the stand-in reports that
// no SAT or fiscal printer is attached to this station.
class TDispositivosFiscais {
public:
    virtual ~TDispositivosFiscais();
    // Sets up the NFC-e component and its DANFE from the station's fiscal settings.
    virtual void AjustarNFCe(TFrmMenu& menu);
    // Sets up and starts the SAT device; throws with the device's message when it cannot.
    virtual void AjustarSAT(TFrmMenu& menu);
    struct StatusSAT {
        int codigo = 0;            // 8000: in operation
        int diasSemTransmitir = 0; // days since the device last transmitted
    };
    virtual StatusSAT ConsultarSAT(TFrmMenu& menu);
    // Opens the fiscal printer's serial port; false when it cannot.
    virtual bool AbrirPortaECF(TFrmMenu& menu);
    // The fiscal printer's date and time, or nothing when it cannot be read.
    virtual std::optional<QDateTime> DataHoraECF(TFrmMenu& menu);
};
// The devices in use; the stand-in until another is installed. Installing nullptr puts the
// stand-in back.
TDispositivosFiscais& DispositivosFiscais();
void InstalaDispositivosFiscais(std::unique_ptr<TDispositivosFiscais> dispositivos);

// Installs the show sequence below as the main window's show step and registers the component's
// own menu items "&Logoff" and "Cadastro De &Usuários" (the program does it before creating the
// main window; "&Troca De Senha" is registered with the shell's screens).
void InstalaSequenciaLogin();

// The show sequence: partner pictures, the login (ending the program when it fails), the status
// bar, appearance, contact icons, the settings re-read after login, wallpaper and timers.
void FormShowLogin(TFrmMenu& menu);
// After a successful check of login and password (status panel 1).
void UserControlLoginSucess(TFrmMenu& menu, const QString& Usuario);
// After the rights were applied: branch menus, toolbar buttons, fiscal mode flags and the
// one-shot fiscal-mode set-up 500 ms later.
void UserControlAfterLogin(TFrmMenu& menu);
// The fiscal-mode set-up (tick of `TempoEspera`): the device of the first mode that is on, in
// the order NFC-e, SAT, fiscal printer; the mode into status panel 4.
void ConfigurarECF(TFrmMenu& menu);

// The component's menu items.
void LogoffClick(TFrmMenu& menu);
void TrocaDeSenhaClick(TFrmMenu& menu);
void CadastroDeUsuriosClick(TFrmMenu& menu);

// What a failed or cancelled login does to the main window: it is destroyed without the
// closing steps (no backup question), and its destruction ends the program.
using EncerramentoLogin = std::function<void(TFrmMenu&)>;
EncerramentoLogin& AoFalharLogin();
