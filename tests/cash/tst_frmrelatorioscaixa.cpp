// The cash report screens offscreen: their lists and dates as they open, the messages, the
// parameters and views handed to the page report, and the simplified movement command choosing
// its screen by business type.

#include "cash/TelasCaixa.h"
#include "cash/uFrmRelatorioCaixa.h"
#include "cash/uFrmRelatorioFechamentoCaixa.h"
#include "cash/uFrmRelatorioMovimentoCaixa.h"
#include "cash/uFrmRelatorioTotalCaixa.h"
#include "cash/uFrmRelatorioTotalVendasRecebimentos.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tulvar;
using test::InsereMovimentoCaixa;
using test::InsereVendaCaixa;
using test::ScriptedPrompts;

namespace {

// The cases live in March 2026, with the clock fixed on the 12th, so a day number is enough to
// name a date.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

const QString kPeriodoIncorreto = S("Período Incorreto !");
const QString kNenhum = QStringLiteral("Nenhum Registro encontrado");

// What the screen handed to the page report.
struct Execucao {
    QString nome;
    // Keys are case-sensitive and the reports differ in spelling: some use pCabecalho and pObs,
    // others Pcabecalho and Pobs. A key with the wrong case yields an empty string.
    QHash<QString, QString> params;
    // Row count by view name. Looking up an absent name gives 0, just as an empty view does.
    QHash<QString, int> linhas;
};

} // namespace

// Each case opens screens on a fresh database, presses Confirmar and inspects `execucoes`, where
// prepara() records what would have gone to the page report. Nothing is rendered, so the checks
// concern parameters and row counts, not the layout.
class TstFrmRelatoriosCaixa : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db;
    // One entry per report run, in the order of the presses, shared by all the screens a case
    // opens; init() empties it.
    QList<Execucao> execucoes;

    // Valid only while `db` is set; simplificadoPorTipo() drops the database at its start and does
    // not call this afterwards.
    db::Connection& c() { return db->conn(); }

    // Must be called before Confirmar is pressed, since it puts the recorder in place of the
    // report run. It also waits for the window to become active, because
    // QApplication::focusWidget() is null without an active window and several cases compare it.
    template <class T> void prepara(T& f) {
        f.NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        f.Executa = [this](report::Report& r) {
            // The report is only lent for the call, so name, parameters and row counts are copied
            // out for the checks made later.
            Execucao e{r.name(), r.params(), {}};
            for (auto it = r.views().cbegin(); it != r.views().cend(); ++it)
                e.linhas.insert(it.key(), it.value()->rows());
            execucoes << e;
        };
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
    }
    void periodo(TJanelaRelatorioCaixa& f, const QString& de, const QString& ate) {
        f.de->setText(de);
        f.ate->setText(ate);
    }

private Q_SLOTS:
    // The clock is fixed before any screen exists because the screens take their opening dates
    // from it: 12/03/2026.
    void init() {
        Clock::setFixed(QDateTime(dia(12), QTime(9, 30)));
        db = std::make_unique<test::TestDatabase>();
        execucoes.clear();
    }
    // Also runs after a failed case, so the fixed time does not leak into the next one. Resetting
    // a `db` that is already empty does nothing.
    void cleanup() {
        db.reset();
        Clock::release();
    }

    void aberturaUmaEstacao() {
        test::insereCaixa(c(), 1, dia(10), 1, true);
        TFrmRelatorioCaixa f(nullptr, &c());
        prepara(f);
        QCOMPARE(f.windowTitle(), S("Relatórios de Caixa"));
        QCOMPARE(f.de->text(), QStringLiteral("12/03/2026"));
        QCOMPARE(f.ate->text(), QStringLiteral("12/03/2026"));
        QCOMPARE(f.caixa->count(), 1);
        QCOMPARE(f.caixa->currentText(), QStringLiteral("TODOS"));
        QVERIFY(!f.caixa->isEnabled());
        QVERIFY(!f.turno->isEnabled());
        QCOMPARE(f.ordem->checkedId(), int(TFrmRelatorioCaixa::Sangrias));
        QCOMPARE(f.ordem->button(3)->text(), QStringLiteral("Fechamentos"));
        QCOMPARE(f.Confirmar->text(), QStringLiteral("&Confirmar"));
        QCOMPARE(f.Cancelar->text(), QStringLiteral("C&ancelar"));
    }

    // Each empty date is named and focused; nothing runs.
    void periodoIncorreto() {
        TFrmRelatorioTotalCaixa f(nullptr, &c());
        prepara(f);
        ScriptedPrompts prompts;
        prompts.expect(kPeriodoIncorreto).expect(kPeriodoIncorreto);
        f.de->clear();
        f.Confirmar->click();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.de));
        // The first date is filled in again so that the second refusal can come only from the
        // empty end date.
        f.de->setText(QStringLiteral("10/03/2026"));
        f.ate->clear();
        f.Confirmar->click();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.ate));
        CONFERE(prompts);
        QVERIFY(execucoes.isEmpty());
    }

    // Two stations and shifts: the lists offer them; the chosen ones filter every report.
    void filtrosEMensagens() {
        test::insereCaixa(c(), 1, dia(10), 1, true);
        test::insereCaixa(c(), 2, dia(10), 2, true);
        // One "G" movement for each station, so the report shows two rows unfiltered and one when
        // station 2 is chosen. The "R" movement below serves the receipts report later in the
        // case.
        InsereMovimentoCaixa(c(), 1, dia(10), QStringLiteral("G"), {{QStringLiteral("total"), V("5")}});
        InsereMovimentoCaixa(c(), 2, dia(10), QStringLiteral("G"),
                             {{QStringLiteral("total"), V("6")}, {QStringLiteral("turno"), 2}});
        InsereMovimentoCaixa(c(), 2, dia(10), QStringLiteral("R"),
                             {{QStringLiteral("total"), V("6")}, {QStringLiteral("turno"), 2}});
        TFrmRelatorioCaixa f(nullptr, &c());
        prepara(f);
        QCOMPARE(f.caixa->count(), 3);
        QVERIFY(f.caixa->isEnabled());
        QCOMPARE(f.turno->itemText(2), QStringLiteral("2"));
        periodo(f, QStringLiteral("10/03/2026"), QStringLiteral("11/03/2026"));
        f.Confirmar->click();
        // Entry 0 stands for all stations, so index 2 is the second one. Both choices stay in
        // force for the rest of the case.
        f.caixa->setCurrentIndex(2);
        f.turno->setCurrentIndex(2);
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 2);
        QCOMPARE(execucoes[0].nome, QStringLiteral("RelatorioSangrias"));
        QCOMPARE(execucoes[0].linhas.value(QStringLiteral("sangria")), 2);
        QCOMPARE(execucoes[1].linhas.value(QStringLiteral("sangria")), 1);
        QCOMPARE(execucoes[0].params.value(QStringLiteral("pCabecalho")), S("Relatórios de Caixa"));
        QCOMPARE(execucoes[0].params.value(QStringLiteral("pEmpresa")),
                 QStringLiteral("LOJA DO BAIRRO LTDA"));
        QCOMPARE(execucoes[0].params.value(QStringLiteral("pObs")),
                 S("Período De: 10/03/2026   Até: 11/03/2026"));

        ScriptedPrompts prompts;
        // No supplies; receipts but no cash sales.
        prompts.expect(kNenhum).expect(kNenhum);
        f.ordem->button(TFrmRelatorioCaixa::Suprimentos)->click();
        f.Confirmar->click();
        // The "R" movement passes the filter, yet the message still comes: this report needs a
        // cash sale too.
        f.ordem->button(TFrmRelatorioCaixa::Recebimentos)->click();
        f.Confirmar->click();
        CONFERE(prompts);
        QCOMPARE(execucoes.size(), 2);

        // The sale carries the chosen station and shift and falls on the last day of the period,
        // so it passes the filter. The same press that gave the message now runs the report, which
        // also shows that the end date is included.
        InsereVendaCaixa(c(), 2, dia(11), {{QStringLiteral("total"), V("9")}, {QStringLiteral("turno"), 2}});
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 3);
        QCOMPARE(execucoes[2].params.value(QStringLiteral("Pcabecalho")), S("Relatório De "));
        QCOMPARE(execucoes[2].params.value(QStringLiteral("Pobs")),
                 S("Período De 10/03/2026 Até 11/03/2026"));
        QCOMPARE(execucoes[2].linhas.value(QStringLiteral("vendas")), 1);
        QCOMPARE(execucoes[2].linhas.value(QStringLiteral("TotalizadorRecebimentos")), 1);

        // The session cards print even when no session matches.
        f.ordem->button(TFrmRelatorioCaixa::Fechamentos)->click();
        // Station 2 has a session only in shift 2, so moving the shift list to another entry
        // leaves no match: the report still runs, with 0 rows in Tabela.
        f.turno->setCurrentIndex(1);
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 4);
        QCOMPARE(execucoes[3].nome, QStringLiteral("RelatorioFechamentos"));
        QCOMPARE(execucoes[3].linhas.value(QStringLiteral("Tabela")), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.de));
    }

    // The four screens stay open together and write to the same list, so the indexes 0 to 3 below
    // follow the order of the Confirmar presses. Changing that order shifts every check.
    void outrasTelas() {
        TFrmRelatorioTotalVendasRecebimentos v(nullptr, &c());
        prepara(v);
        QCOMPARE(v.windowTitle(), S("Relatório"));
        // The field may keep its date separators when blank, so slashes and spaces are removed
        // before testing for emptiness. This screen opens without dates, which is why the period
        // is typed here, while the others run on the clock's day.
        QVERIFY(v.de->text().remove(u'/').trimmed().isEmpty());
        periodo(v, QStringLiteral("10/03/2026"), QStringLiteral("11/03/2026"));
        v.Confirmar->click();
        TFrmRelatorioFechamentoCaixa fc(nullptr, &c());
        prepara(fc);
        QCOMPARE(fc.de->text(), QStringLiteral("12/03/2026"));
        fc.Confirmar->click();
        TFrmRelatorioTotalCaixa t(nullptr, &c());
        prepara(t);
        t.Confirmar->click();
        TFrmRelatorioMovimentoCaixa mv(nullptr, &c(), 3);
        prepara(mv);
        mv.Confirmar->click();
        QCOMPARE(execucoes.size(), 4);
        QCOMPARE(execucoes[0].nome, QStringLiteral("RelatorioTotalVendasRecebimento"));
        QCOMPARE(execucoes[0].params.value(QStringLiteral("Pobs")),
                 S("Período De 10/03/2026 Até 11/03/2026"));
        QCOMPARE(execucoes[1].nome, QStringLiteral("RelatorioTotalCaixaFarmacia"));
        QCOMPARE(execucoes[1].params.value(QStringLiteral("pCabecalho")), S("Relatório"));
        QCOMPARE(execucoes[1].params.value(QStringLiteral("pObs")),
                 S("Período De: 12/03/2026   Até: 12/03/2026"));
        QCOMPARE(execucoes[2].params.value(QStringLiteral("pCabecalho")), S("Relatório Total De Caixa"));
        // No session was inserted, yet the total report has one row.
        QCOMPARE(execucoes[2].linhas.value(QStringLiteral("Tabela")), 1);
        QCOMPARE(execucoes[3].params.value(QStringLiteral("pCabecalho")),
                 S("Relatório De Movimento De Caixa"));
        // An empty period prints zeros.
        for (const char* p : {"pCARTAO", "pCHEQUE", "pCARTAO_CAI", "pCHEQUE_CAI", "pTOTAL"})
            QVERIFY2(execucoes[3].params.value(QLatin1String(p)) == QLatin1String("0,00"), p);
    }

    // A failure past the period check is the unexpected-error message, and nothing prints.
    void falhaInesperada() {
        // Makes the report's query fail although the dates are valid, so the period message cannot
        // be the one shown. The table needs no restoring, because init() creates a new database
        // for each case.
        c().exec(QStringLiteral("drop table vendas4 cascade"));
        TFrmRelatorioMovimentoCaixa f(nullptr, &c(), 1);
        prepara(f);
        ScriptedPrompts prompts;
        prompts.expect(S("Ocorreu um erro inesperado, Contate o seu programador!"));
        f.Confirmar->click();
        CONFERE(prompts);
        QVERIFY(execucoes.isEmpty());
    }

    // Type 4 must open the closing report and type 1 the movement report. init() and cleanup() run
    // around each row.
    void simplificadoPorTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("farmacia");
        QTest::newRow("varejo") << 1 << false;
        QTest::newRow("farmácia") << 4 << true;
    }
    void simplificadoPorTipo() {
        QFETCH(int, tipo);
        QFETCH(bool, farmacia);
        // This case works through the shell window instead of the database from init(), so that
        // one is released first.
        db.reset();
        test::JanelaTeste j(tipo);
        RegistraTelasCaixa();
        QAction* item = j.acao(QStringLiteral("RelatrioMovimentodeCaixaSimplificado1"));
        QVERIFY(item->isEnabled());
        for (const char* nome :
             {"RelatrioDeSangrias1", "RelatrioTotalDeCaixa1", "RelatrioTotaldeVendaseRecebimentos1"})
            QVERIFY2(j.acao(QLatin1String(nome))->isEnabled(), nome);
        // Nothing is expected: opening either screen must not raise a message.
        ScriptedPrompts prompts;
        item->trigger();
        // The two checks together demand that exactly one of the screens was created, and the
        // right one for the type.
        QCOMPARE(FrmRelatorioFechamentoCaixa != nullptr, farmacia);
        QCOMPARE(FrmRelatorioMovimentoCaixa != nullptr, !farmacia);
        // Both branches are cast to QWidget* because the conditional operator needs one common
        // type for two unrelated pointer types.
        QWidget* aberta = farmacia ? static_cast<QWidget*>(FrmRelatorioFechamentoCaixa)
                                   : static_cast<QWidget*>(FrmRelatorioMovimentoCaixa);
        QCOMPARE(aberta->windowTitle(), farmacia ? S("Relatório") : S("Relatório De Movimento De Caixa"));
        delete aberta;
        // Deleting the screen must also clear its global pointer; a stale one would make the next
        // row's check see a screen that no longer exists.
        QVERIFY(!FrmRelatorioFechamentoCaixa && !FrmRelatorioMovimentoCaixa);
        CONFERE(prompts);
        // The screen registrations are global and outlive the window `j`, so they are removed by
        // name before the next row registers them again.
        for (const char* nome :
             {"RelatrioMovimentodeCaixaSimplificado1", "RelatrioDeSangrias1", "RelatrioTotalDeCaixa1",
              "RelatrioTotaldeVendaseRecebimentos1", "ParametrosCaixa1"})
            RemoveRegistro(QLatin1String(nome));
    }
};

// Supplies main() and the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstFrmRelatoriosCaixa)
#include "tst_frmrelatorioscaixa.moc"
