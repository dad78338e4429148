#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;
class TFrmMenu;

// The windows and jobs of later subsystems that the main window's timers start. Each is filled by
// the subsystem that builds it; while one is empty, its step reports "not available" and the
// timer still does its own part (its period, the drop file, the bookkeeping).
struct TServicosTimers {
    // Internet reachable (the news window opens only then).
    std::function<bool()> EstaConectado;
    // The bills window "Contas Vencendo" at the top left of the client area.
    std::function<void(TFrmMenu&)> AbreContasPagar;
    // The birthday window "Colaboradores fazendo Aniversário hoje!" for that day and month.
    std::function<void(TFrmMenu&, const QDate& hoje)> AbreAniversariantes;
    // The certificate expiry check; it writes its warning into `lblmensagens`.
    std::function<void(TFrmMenu&)> VerificaVencimentoCertificado;
    // A monthly XML mailing (1 SAT, 2 NF-e): a new mailing window of the job for that period,
    // status "Todas" and those recipients, sent without its button. False when the window could
    // not make the mailing (it then stays open); `concluido` runs once the mail went (true) or
    // failed (false).
    std::function<bool(TFrmMenu&, int nome, const QDate& de, const QDate& ate, const QString& emails,
                       std::function<void(bool enviado)> concluido)>
        EnviaXmlMensal;
    // The export of the day's data to the central server: true when it succeeded.
    std::function<bool(TFrmMenu&, const QString& servidor)> ExportaDados;
    // Opens the NF-e manager and editor and imports the file (TXT layout or XML); clears
    // `terminoudeimportar` while it works.
    std::function<void(TFrmMenu&, const QString& caminho)> ImportaNFe;
    // The goods-check window "Conferencia de Mercadorias".
    std::function<void(TFrmMenu&)> AbreConfereEntrada;
};
TServicosTimers& ServicosTimers();

// What a tick did, for the status of the last run.
enum class TResultadoTarefa { Nada, Feito, NaoFeito, Indisponivel, Erro };

// The main window's unattended work on its own timers (all on the GUI thread, all off at
// creation): the start-of-day windows, the monthly XML mailings, the daily export, the NF-e drop
// file monitor and the goods check. Lives as a child of the main window.
class TTimersMenu : public QObject {
    Q_OBJECT
public:
    explicit TTimersMenu(TFrmMenu& menu);

    QTimer* IniciaNovidades;
    QTimer* TimerRelatorioAutomaticoSAT;
    QTimer* TimerRelatorioAutomaticoNFe;
    QTimer* TimerExportaDados;
    QTimer* MonitorNFe;

    // The show step after the login switches these on: the start-of-day windows always, the
    // monthly mailings when the accountant's address is longer than 3 characters, the monitor when
    // the station asks for it.
    void LigaTimersExibicao();

    void IniciaNovidadesTimer();
    void TimerRelatorioAutomaticoSATTimer();
    void TimerRelatorioAutomaticoNFeTimer();
    void TimerExportaDadosTimer();
    void MonitorNFeTimer();
    void TimerConfereProdutosTimer();
    void lblConfereProdutosClick();

    // The drop file `comandos/transmitir.txt` beside the program.
    QString ArquivoComandos() const;

    // What each job did the last time it ran.
    TResultadoTarefa UltimoMensal[3] = {};
    TResultadoTarefa UltimaExportacao = TResultadoTarefa::Nada;
    TResultadoTarefa UltimaImportacao = TResultadoTarefa::Nada;

private:
    TResultadoTarefa RelatorioMensal(int nome);
    TFrmMenu& menu_;
    qint64 tamanhoComandos_ = -1; // the drop file's size at the last tick, -1 when there was none
};

// The main window's timers object (made on first use).
TTimersMenu& TimersMenu(TFrmMenu& menu);
