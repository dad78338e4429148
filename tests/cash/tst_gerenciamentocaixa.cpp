// The manager's reopening offscreen, from its menu item: a closed date with two shifts reopened
// with its log row, a date still open, a date without a session created on Yes and left alone on
// No, a refused login; the shift, the flags and the business date after each, and the closing
// putting the real date back.

#include "cash/FechamentoCaixa.h"
#include "cash/GerenciamentoCaixa.h"
#include "cash/uFrmGerenciamentodeCaixa.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"

#include <QPushButton>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

const QDate kHoje(2026, 12, 17);
const QDate kDia(2026, 12, 10);
const QString kAberto = S("Caixa Aberto com Sucesso!");
const QString kAlterada = S("A data do computador foi alterada para 10/12/2026 !");

} // namespace

class TstGerenciamentoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioTelasCaixa> a;
    bool autoriza = true;
    int logins = 0;

    TFrmGerenciamentodeCaixa* abre() {
        TFrmGerenciamentodeCaixa* w = a->abre("GerenciamentodeCaixa1", FrmGerenciamentodeCaixa);
        if (!w)
            qFatal("the screen did not open");
        w->AutorizacaoGerente = [this] {
            ++logins;
            return autoriza;
        };
        return w;
    }
    // Chooses the date and presses "&Abrir", answering the prompts in order.
    void abrir(const QString& data, const QList<QPair<QString, PromptAnswer>>& prompts) {
        TFrmGerenciamentodeCaixa* w = abre();
        ScriptedPrompts p;
        for (const auto& [texto, resposta] : prompts)
            p.expect(texto, resposta);
        w->data->setText(data);
        w->Abrir->click();
        CONFERE(p);
        test::ApoioTelasCaixa::libera();
    }
    QString caixas() {
        return a->coluna(
            S("SELECT coalesce(string_agg(concat_ws('|', data, turno, fechado, abertura_total), ';' "
              "ORDER BY data, turno), 'nenhum') AS v FROM caixa WHERE estacao = 1"),
            S("v"));
    }
    QString logs() {
        return a->coluna(
            S("SELECT coalesce(string_agg(concat_ws('|', data, estacao, operacao, codigo_usuario, "
              "nome_usuario), ';'), 'nenhum') AS v FROM log"),
            S("v"));
    }
    void confereMovida() {
        QCOMPARE(a->f().turno, 1);
        QVERIFY(a->f().Reabriu);
        QVERIFY(a->f().VoltaData);
        QCOMPARE(a->f().AtualizaData.date(), kHoje);
        QCOMPARE(Clock::today(), kDia);
        QVERIFY(!FrmGerenciamentodeCaixa);
    }
    void confereIntacta(int turno) {
        QCOMPARE(a->f().turno, turno);
        QVERIFY(!a->f().Reabriu);
        QVERIFY(!a->f().VoltaData);
        QCOMPARE(Clock::today(), kHoje);
    }

private Q_SLOTS:
    void init() {
        a = std::make_unique<test::ApoioTelasCaixa>();
        Clock::setFixed(QDateTime(kHoje, QTime(15, 30, 0)));
        a->c().exec(S("DELETE FROM log"));
        a->f().turno = 3;
        autoriza = true;
        logins = 0;
    }
    void cleanup() {
        a.reset();
        Clock::release();
    }

    void tela() {
        TFrmGerenciamentodeCaixa* w = abre();
        QCOMPARE(w->windowTitle(), S("Gerenciamento de Caixa"));
        QCOMPARE(w->data->text(), S("17/12/2026"));
        QCOMPARE(w->Abrir->text(), S("&Abrir"));
        QCOMPARE(w->Cancelar->text(), S("C&ancelar"));
        QTest::keyClick(w->data, Qt::Key_Escape);
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmGerenciamentodeCaixa);
        QCOMPARE(caixas(), S("nenhum"));
    }

    // Both closed shifts of the date open again, with one log row; the business date moves.
    void reabreDataFechada() {
        test::insereCaixa(a->c(), 1, kDia, 1, true);
        test::insereCaixa(a->c(), 1, kDia, 2, true);
        test::insereCaixa(a->c(), 2, kDia, 1, true);
        abrir(S("10/12/2026"), {{kAberto, PromptAnswer::Ok}, {kAlterada, PromptAnswer::Ok}});
        QCOMPARE(logins, 1);
        QCOMPARE(caixas(), S("2026-12-10|1|N|0.00;2026-12-10|2|N|0.00"));
        QCOMPARE(a->coluna(S("SELECT fechado FROM caixa WHERE estacao = 2"), S("fechado")), S("S"));
        QCOMPARE(logs(), S("2026-12-17 15:30:00|1|ABERTURA DE CAIXA PELO GERENCIADOR DE CAIXA|%1|Ana Caixa")
                             .arg(a->j().idUsuario()));
        confereMovida();
        QVERIFY(a->f().Painel(1)->text().endsWith(S("Turno: 1")));
    }

    // A date still open: no row changes, only the date moves.
    void dataAberta() {
        test::insereCaixa(a->c(), 1, kDia, 1, false);
        abrir(S("10/12/2026"),
              {{S("Caixa já está Aberto nessa Data!"), PromptAnswer::Ok}, {kAlterada, PromptAnswer::Ok}});
        QCOMPARE(caixas(), S("2026-12-10|1|N|0.00"));
        QCOMPARE(logs(), S("nenhum"));
        confereMovida();
    }

    // A date without a session: No leaves everything and the screen open; Yes creates it.
    void dataSemCaixa() {
        const QString pergunta = S("Não Existe abertura de caixa nessa Data!\nDeseja Abrir o Caixa?");
        {
            TFrmGerenciamentodeCaixa* w = abre();
            ScriptedPrompts p;
            p.expect(pergunta, PromptAnswer::No);
            w->data->setText(S("10/12/2026"));
            w->Abrir->click();
            CONFERE(p);
            test::ApoioTelasCaixa::libera();
            QCOMPARE(FrmGerenciamentodeCaixa, w);
            QCOMPARE(caixas(), S("nenhum"));
            confereIntacta(3);
        }
        abrir(S("10/12/2026"), {{pergunta, PromptAnswer::Yes}, {kAberto, PromptAnswer::Ok}});
        QCOMPARE(caixas(), S("2026-12-10|1|N")); // without opening amounts
        QCOMPARE(logs(), S("nenhum"));
        confereMovida();
    }

    // A refused login: "Senha Inválida", the screen closes and nothing changes, not even the shift.
    void loginRecusado() {
        test::insereCaixa(a->c(), 1, kDia, 1, true);
        autoriza = false;
        abrir(S("10/12/2026"), {{S("Senha Inválida"), PromptAnswer::Ok}});
        QCOMPARE(caixas(), S("2026-12-10|1|S|0.00"));
        QCOMPARE(logs(), S("nenhum"));
        confereIntacta(3);
        QVERIFY(!FrmGerenciamentodeCaixa);
    }

    // The closing brings back the real date, keeping the time of day; a second reopening before
    // it keeps the real date to come back to; today's date leaves the date as it is.
    void fechamentoVoltaData() {
        test::insereCaixa(a->c(), 1, kDia, 1, false);
        test::insereCaixa(a->c(), 1, QDate(2026, 12, 5), 1, false);
        abrir(S("10/12/2026"),
              {{S("Caixa já está Aberto nessa Data!"), PromptAnswer::Ok}, {kAlterada, PromptAnswer::Ok}});
        abrir(S("05/12/2026"),
              {{S("Caixa já está Aberto nessa Data!"), PromptAnswer::Ok},
               {S("A data do computador foi alterada para 05/12/2026 !"), PromptAnswer::Ok}});
        QCOMPARE(Clock::today(), QDate(2026, 12, 5));
        QCOMPARE(a->f().AtualizaData.date(), kHoje);
        VoltaDataFechamento(a->f().VoltaData, a->f().AtualizaData);
        QCOMPARE(Clock::today(), kHoje);
        QVERIFY(!a->f().VoltaData);
        QCOMPARE(Clock::time().hour(), 15);

        test::insereCaixa(a->c(), 1, kHoje, 1, false);
        abrir(S("17/12/2026"),
              {{S("Caixa já está Aberto nessa Data!"), PromptAnswer::Ok},
               {S("A data do computador foi alterada para 17/12/2026 !"), PromptAnswer::Ok}});
        QCOMPARE(Clock::today(), kHoje);
        VoltaDataFechamento(a->f().VoltaData, a->f().AtualizaData);
        QCOMPARE(Clock::today(), kHoje);
    }

    // An impossible date is refused before the login.
    void dataInvalida() {
        abrir(S("31/02/2026"), {{S("Data Inválida !"), PromptAnswer::Ok}});
        QCOMPARE(logins, 0);
        confereIntacta(3);
    }
};

QTEST_MAIN(TstGerenciamentoCaixa)
#include "tst_gerenciamentocaixa.moc"
