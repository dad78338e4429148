/*
 * Drives the main window's unattended jobs from timers. A tick handler stops its timer first, so a
 * slow job or an open window is not entered again by the same timer, then works inside
 * ExecutaTique, which turns a failure into a TResultadoTarefa. The mailing, export and import
 * results stay in the object's public fields. LigaTimersExibicao starts the chain after login; the
 * SAT tick starts the NF-e one, and the drop file monitor rearms itself. Work that belongs to
 * other subsystems goes through the ServicosTimers slots, tested for empty before the call.
 */
#include "shell/TimersMenu.h"

#include "platform/ui/Guard.h"

#include "platform/core/Clock.h"
#include "shell/Agenda.h"
#include "shell/ContatoSuporte.h"
#include "shell/RelatorioAutomatico.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmNovidades.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

using tulvar::Clock;

// One set of slots for the whole process, made at the first call. The handlers read a slot at the
// moment of the tick, so a subsystem may fill it after the timers were created.
TServicosTimers& ServicosTimers() {
    static TServicosTimers s;
    return s;
}

namespace {

// The timer comes back stopped, with `dono` as its owner and the interval in milliseconds. It
// repeats by default, which is why a job that should run once has to stop it.
QTimer* Timer(QObject* dono, const char* nome, int intervalo) {
    auto* t = new QTimer(dono);
    t->setObjectName(QLatin1String(nome));
    t->setInterval(intervalo);
    return t;
}

// Runs a tick through the guard; a failure shows the error box and ends the tick as an error.
template <typename F> TResultadoTarefa ExecutaTique(F&& f) {
    // The result travels out through `r`, because guarded itself tells no more than whether the
    // lambda ran to its end.
    TResultadoTarefa r = TResultadoTarefa::Erro;
    if (!tulvar::ui::guarded([&] { r = f(); }))
        return TResultadoTarefa::Erro;
    return r;
}

} // namespace

TTimersMenu::TTimersMenu(TFrmMenu& menu) : QObject(&menu), menu_(menu) {
    // TimersMenu() finds the object by this name, so both strings must stay equal; otherwise each
    // call would build a second set of timers.
    setObjectName(QStringLiteral("TimersMenu"));
    IniciaNovidades = Timer(this, "IniciaNovidades", 200);
    TimerRelatorioAutomaticoSAT = Timer(this, "TimerRelatorioAutomaticoSAT", 1000);
    TimerRelatorioAutomaticoNFe = Timer(this, "TimerRelatorioAutomaticoNFe", 1000);
    TimerExportaDados = Timer(this, "TimerExportaDados", 1000);
    MonitorNFe = Timer(this, "MonitorNFe", 1000);
    tulvar::ui::connectGuarded(IniciaNovidades, &QTimer::timeout, this, &TTimersMenu::IniciaNovidadesTimer);
    tulvar::ui::connectGuarded(TimerRelatorioAutomaticoSAT, &QTimer::timeout, this,
                               &TTimersMenu::TimerRelatorioAutomaticoSATTimer);
    tulvar::ui::connectGuarded(TimerRelatorioAutomaticoNFe, &QTimer::timeout, this,
                               &TTimersMenu::TimerRelatorioAutomaticoNFeTimer);
    tulvar::ui::connectGuarded(TimerExportaDados, &QTimer::timeout, this,
                               &TTimersMenu::TimerExportaDadosTimer);
    tulvar::ui::connectGuarded(MonitorNFe, &QTimer::timeout, this, &TTimersMenu::MonitorNFeTimer);
}

// Being a direct child of the window, the new object is found by the next call and is deleted with
// the window, so callers must not delete it.
TTimersMenu& TimersMenu(TFrmMenu& menu) {
    if (auto* t = menu.findChild<TTimersMenu*>(QStringLiteral("TimersMenu"), Qt::FindDirectChildrenOnly))
        return *t;
    return *new TTimersMenu(menu);
}

void TTimersMenu::LigaTimersExibicao() {
    IniciaNovidades->start();
    // The NF-e mailing timer is not started here: the SAT tick starts it, so the two mailings are
    // prepared one after the other. An address of 3 characters or fewer leaves both off.
    if (menu_.ParametrosNFE.text(QStringLiteral("CONTADOR_EMAIL")).length() > 3)
        TimerRelatorioAutomaticoSAT->start();
    // A flag without a value counts as off.
    if (menu_.ParametrosNFE.flag(QStringLiteral("MONITORAR_IMPORTACAO_NFE")).value_or(false))
        MonitorNFe->start();
}

void TTimersMenu::IniciaNovidadesTimer() {
    IniciaNovidades->stop();
    auto& s = ServicosTimers();
    auto& c = menu_.Conexao();
    // All the start-of-day steps share one guard: a step that throws ends the tick, and the steps
    // after it are skipped until LigaTimersExibicao runs again. The result is not kept.
    ExecutaTique([&] {
        const int estacao = NumeroEstacao(menu_.nParametrosEstacao);
        // The slot is tested before it is called, since calling an empty std::function throws and
        // would cost the steps below.
        if (s.EstaConectado && s.EstaConectado() &&
            menu_.ParametrosNFE.text(QStringLiteral("EXIBIR_NOVIDADES")) == QLatin1String("S")) {
            const int loja = menu_.RetornaEmpresaSelecionada();
            // The callback may run after the main window is gone, hence the QPointer. Station and
            // store are captured by value, so the news is switched off for the store that was
            // selected when the window opened.
            QPointer<TFrmMenu> m = &menu_;
            AbreNovidades(&menu_, CarregaContatoSuporte(menu_.PastaExecutavel()).contato_novidades_link,
                          [m, estacao, loja] {
                              if (m)
                                  DesativaNovidades(m->Conexao(), estacao, loja);
                          });
        }
        if (const auto p = LeParametrosAgenda(c, estacao); p && p->iniciar_automaticamente)
            AbreAgenda(menu_);
        if (menu_.ParametrosNFE.text(QStringLiteral("EXIBIR_CONTASPAGAR")) == QLatin1String("S")) {
            const auto r =
                c.exec(QStringLiteral("select count(lancamento) as lancamento, coalesce(sum(valor),0) as "
                                      "valor from pagar where pago = 'N' and vencimento <= :pAgora"),
                       {{QStringLiteral("pAgora"), Clock::now()}});
            // The window opens when at least one unpaid bill has fallen due; a missing count reads
            // as 0 and opens nothing.
            if (r.integerOr(0, QStringLiteral("lancamento"), 0) > 0 && s.AbreContasPagar)
                s.AbreContasPagar(menu_);
        }
        const QDate hoje = Clock::today();
        // Day and month are compared without the year: on 5 March it looks for day 5 and month 3.
        // One row is enough, as the query only decides whether the window opens.
        const auto aniversario =
            c.exec(QStringLiteral("select nome from vendedores  where Extract('Day' from "
                                  "nascimento) = :pDia and Extract('Month' from nascimento) = "
                                  ":pMes limit 1"),
                   {{QStringLiteral("pDia"), hoje.day()}, {QStringLiteral("pMes"), hoje.month()}});
        if (aniversario.rows() > 0 && s.AbreAniversariantes)
            s.AbreAniversariantes(menu_, hoje);
        if (!menu_.ParametrosNFE.text(QStringLiteral("certificado_numserie")).trimmed().isEmpty() &&
            s.VerificaVencimentoCertificado) {
            try {
                s.VerificaVencimentoCertificado(menu_);
            } catch (...) {
                // the expiry check never stands in the way of the start of the day
            }
        }
        return TResultadoTarefa::Feito;
    });
}

// Prepares one mailing; `nome` is both the job recorded in the database and the number handed to
// the mailing slot. Feito means that the mailing was accepted, not that the mail has gone out.
TResultadoTarefa TTimersMenu::RelatorioMensal(int nome) {
    return ExecutaTique([&] {
        auto& c = menu_.Conexao();
        const auto job = TRelatorioAutomatico(nome);
        const QDate hoje = Clock::today();
        const TMesReferencia m = MesAnterior(hoje);
        // These checks come before the slot is looked at, so Indisponivel is returned only when
        // there was a mailing to make.
        if (MensalFeito(c, job, hoje) || !ExistemDocumentos(c, job, m.mes, m.ano))
            return TResultadoTarefa::Nada;
        const auto& envia = ServicosTimers().EnviaXmlMensal;
        if (!envia)
            return TResultadoTarefa::Indisponivel;
        QPointer<TFrmMenu> menu = &menu_;
        // The lambda keeps the day and month of this tick, so a mail that finishes after midnight
        // is still recorded under the day it was started.
        const bool entregue = envia(
            menu_, nome, m.primeiro, m.ultimo, menu_.ParametrosNFE.text(QStringLiteral("CONTADOR_EMAIL")),
            [menu, job, hoje, mes = m.mes](bool enviado) {
                // Only a mail that went out counts: a failed one is tried again at the next start.
                if (!enviado || !menu)
                    return;
                // The callback can run after ExecutaTique has returned, so it needs a guard of its
                // own for database errors.
                tulvar::ui::guarded([&] { RegistraRelatorio(menu->Conexao(), job, hoje, mes); });
            });
        return entregue ? TResultadoTarefa::Feito : TResultadoTarefa::NaoFeito;
    });
}

void TTimersMenu::TimerRelatorioAutomaticoSATTimer() {
    TimerRelatorioAutomaticoSAT->stop();
    // The array is indexed by job number, 1 and 2. An Erro is stored like any other result, so a
    // failed SAT mailing does not keep the NF-e one from starting.
    UltimoMensal[1] = RelatorioMensal(1);
    TimerRelatorioAutomaticoNFe->start();
}

void TTimersMenu::TimerRelatorioAutomaticoNFeTimer() {
    TimerRelatorioAutomaticoNFe->stop();
    UltimoMensal[2] = RelatorioMensal(2);
}

void TTimersMenu::TimerExportaDadosTimer() {
    TimerExportaDados->stop();
    UltimaExportacao = ExecutaTique([&] {
        auto& c = menu_.Conexao();
        const QDate hoje = Clock::today();
        if (ExportacaoFeita(c, hoje))
            return TResultadoTarefa::Nada;
        const auto& exporta = ServicosTimers().ExportaDados;
        if (!exporta)
            return TResultadoTarefa::Indisponivel;
        if (!exporta(menu_, menu_.ParametrosNFE.text(QStringLiteral("EXPORTADADOS_SERVIDOR"))))
            return TResultadoTarefa::NaoFeito; // the next closing tries again
        // Recorded after the export reported success: a false return or an exception leaves the
        // day open, and a later tick exports again.
        RegistraRelatorio(c, TRelatorioAutomatico::ExportaDados, hoje, hoje.month());
        return TResultadoTarefa::Feito;
    });
}

QString TTimersMenu::ArquivoComandos() const {
    return QDir(menu_.PastaExecutavel()).filePath(QStringLiteral("comandos/transmitir.txt"));
}

// Imports a drop file once two ticks in a row saw the same size. A file of 120 bytes is noted on
// the first tick (-1 differs from 120) and taken on the second; if it has grown to 200 by then,
// 200 is noted and the wait starts over. While terminoudeimportar is false the file stays where it
// is.
void TTimersMenu::MonitorNFeTimer() {
    MonitorNFe->stop();
    // Whatever a tick meets, the timer runs again and the monitor is left idle.
    struct Retoma {
        TTimersMenu& t;
        ~Retoma() {
            t.menu_.terminoudeimportar = true;
            t.MonitorNFe->start();
        }
    };
    QDir(menu_.PastaExecutavel()).mkpath(QStringLiteral("comandos"));
    const QFileInfo arquivo(ArquivoComandos());
    if (!arquivo.exists()) {
        // Forgetting the size makes the next file wait its own two ticks, even if it is as long as
        // the last one.
        tamanhoComandos_ = -1;
        MonitorNFe->start();
        return;
    }
    // Another program may still be writing it: read only once it kept its size for a tick.
    const qint64 tamanho = arquivo.size();
    const bool estavel = tamanho == tamanhoComandos_;
    tamanhoComandos_ = tamanho;
    if (!estavel || !menu_.terminoudeimportar) {
        MonitorNFe->start();
        return;
    }
    tamanhoComandos_ = -1;
    // Declared after the early exits on purpose: they can be reached while terminoudeimportar is
    // false, and its destructor would set it to true. That is why those exits restart the timer
    // themselves.
    Retoma retoma{*this};
    UltimaImportacao = ExecutaTique([&] {
        // Read and deleted before the import: a drop file written while it runs waits for the next tick.
        const QString caminho = LeArquivoComandos(ArquivoComandos()).value_or(QString());
        // The drop file is already gone at this point, so a rejected path is reported once and not
        // tried again.
        if (!CaminhoImportavel(caminho)) {
            Alerta(QStringLiteral("Arquivo NFe Inválido"));
            return TResultadoTarefa::NaoFeito;
        }
        const auto& importa = ServicosTimers().ImportaNFe;
        if (!importa)
            return TResultadoTarefa::Indisponivel;
        importa(menu_, caminho);
        return TResultadoTarefa::Feito;
    });
}

// Places the two labels at the top right of the client area and opens the goods check as a click
// would. Sizes are adjusted first because the positions depend on them: with a viewport 1000 wide
// and a label of 200 by 20, the label goes to x 788, y 8, and the second one to y 32. If either
// label is missing, the window still opens.
void TTimersMenu::TimerConfereProdutosTimer() {
    menu_.TimerConfereProdutos()->stop();
    auto* viewport = menu_.AreaMDI()->viewport();
    auto* lbl = menu_.findChild<QLabel*>(QStringLiteral("lblConfereProdutos"));
    auto* cx = menu_.findChild<QLabel*>(QStringLiteral("cxLabel1"));
    if (lbl && cx) {
        lbl->adjustSize();
        cx->adjustSize();
        lbl->move(viewport->width() - lbl->width() - 12, 8);
        cx->move(viewport->width() - cx->width() - 12, lbl->y() + lbl->height() + 4);
        lbl->show();
        lbl->raise();
        cx->show();
        cx->raise();
    }
    lblConfereProdutosClick();
}

void TTimersMenu::lblConfereProdutosClick() {
    if (const auto& abre = ServicosTimers().AbreConfereEntrada)
        abre(menu_);
}
