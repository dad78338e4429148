#include "cash/uFrmFechamentoCaixaSimples.h"
#include "cash/uFrmSangriaCaixa.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/cash/SessaoFechamentoTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>
#include <QPushButton>

using namespace tulvar;
using Chamada = fiscal::ImpressoraFiscalSoftware::Chamada;
using test::ScriptedPrompts;

namespace {

const QString kFechado = S("Caixa Fechado !");
const QString kNaoAberto = S("Caixa Não Está Aberto! Verifique!");
const QString kPergunta = S("Deseja Realmente Fechar O Caixa ?");

} // namespace

class TstFechamentoCaixaSimples : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioTelasCaixa> a;

    // The station closes simply, with the printer of the case.
    void simples(const QString& impressora, const QString& porta = S("01"), int pular = 0) {
        a->impressora(impressora, porta, pular);
        a->c().exec(S("update parametros_caixa set fechamento_simples = 'S' where estacao = 1"));
    }
    int sessao(const QDate& data, int numero = 901) { return test::SessaoFechamento(a->c(), data, numero); }
    QString coluna(int numero, const char* colunas) {
        return a->coluna(S("select concat_ws('|', %1) as v from caixa where numero = %2")
                             .arg(QLatin1String(colunas))
                             .arg(numero),
                         S("v"));
    }
    TFrmFechamentoCaixaSimples* abre() { return a->abre("FechamentoDeCaixa1", FrmFechamentoCaixaSimples); }

private Q_SLOTS:
    void init() { a = std::make_unique<test::ApoioTelasCaixa>(); }
    void cleanup() {
        delete FrmFechamentoCaixaSimples;
        RemoveRegistro(S("FechamentoDeCaixa1"));
        a.reset();
    }

    // One press closes a station without a fiscal printer, with no question: the boxes show what
    // the simple totals stored, the voucher goes out by the printer's code, only `fechado`
    // changes, and the shift and the other cash screens stay.
    void fechaComUmToque_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<int>("pular");
        QTest::addColumn<QString>("golden");
        QTest::newRow("04") << S("04 - Genérico") << 2 << S("fechamento_simples_04.prn");
        QTest::newRow("04 sem avanço") << S("04 - Genérico") << 0 << S("fechamento_simples_04_pular0.prn");
        QTest::newRow("01") << S("01 - Padrão Windows") << 1 << S("fechamento_simples_01.prn");
        QTest::newRow("02") << S("02 - Bematech MP20MI") << 3 << S("fechamento_simples_02.prn");
        QTest::newRow("00") << S("00 - Não Imprimir Recibo") << 0 << QString();
    }
    void fechaComUmToque() {
        QFETCH(QString, impressora);
        QFETCH(int, pular);
        QFETCH(QString, golden);
        simples(impressora, S("02"), pular);
        const int n = sessao(Clock::today());
        a->f().turno = 1;
        auto* sangria = a->abre("SangriaDeCaixa1", FrmSangriaCaixa);
        QVERIFY(sangria);
        TFrmFechamentoCaixaSimples* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("Fechamento De Caixa"));
        QCOMPARE(w->estacao->text(), S("CAIXA: 1"));
        QCOMPARE(w->campo(S("numero"))->text(), S("901"));
        QCOMPARE(w->campo(S("data"))->text(), S("05/03/2026"));
        QCOMPARE(w->campo(S("abertura_total"))->text(), S("100,00"));
        QCOMPARE(w->campo(S("suprim_total"))->text(), S("50,00"));
        QCOMPARE(w->campo(S("sangria_total"))->text(), S("20,00"));
        QCOMPARE(w->campo(S("receb_total"))->text(), S("30,00"));
        QCOMPARE(w->Desconto->text(), S("1,50"));
        // every box shows the column the totals stored
        for (const char* c : {"fechamento", "venda_total", "dinheiro", "cheque_bom", "cheque_pre", "cartao",
                              "ticket", "outros", "total_venda_prazo", "troco"}) {
            const QString valor =
                a->coluna(S("select to_char(%1, 'FM999G990D00') as v from caixa where numero = %2")
                              .arg(QLatin1String(c))
                              .arg(n),
                          S("v"));
            QCOMPARE(w->campo(QLatin1String(c))->text(),
                     QString(valor).replace(u',', u'#').replace(u'.', u',').replace(u'#', u'.'));
        }
        QCOMPARE(w->campo(S("fechamento"))->text(), S("160,00"));
        {
            ScriptedPrompts p;
            p.expect(kFechado);
            w->Confirmar->click();
            CONFERE(p);
        }
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmFechamentoCaixaSimples);
        QCOMPARE(coluna(n, "fechado, turno"), S("S|1"));
        QCOMPARE(a->f().turno, 1);
        QCOMPARE(FrmSangriaCaixa, sangria);
        const QByteArray bytes = test::ImpressoFechamento(*a, impressora);
        if (golden.isEmpty())
            QVERIFY(test::NadaImpresso(*a));
        else
            TULVAR_COMPARE_GOLDEN(bytes, golden);
        if (impressora.startsWith(S("04"))) {
            QVERIFY(bytes.endsWith(test::FimBruto("\x1Bw", pular)));
            QVERIFY(!bytes.contains("\x1Bm"));
            QVERIFY(!bytes.contains("____"));
        }
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), S("Padrao"));
    }

    // A session left open overnight is the one the closing entry finds, and this screen closes
    // it; when several rows are dated that day, the open one is shown and closed.
    void fechaSessaoDeOntem() {
        const QDate servidor = test::dataServidor(a->c());
        Clock::setFixed(QDateTime(servidor, QTime(9, 0)));
        simples(S("00"));
        test::insereCaixa(a->c(), 1, servidor.addDays(-1), 1, true);
        const int n = sessao(servidor.addDays(-1));
        TFrmFechamentoCaixaSimples* w = abre();
        QVERIFY(w);
        QCOMPARE(w->campo(S("numero"))->text(), QString::number(n));
        QCOMPARE(w->campo(S("abertura_total"))->text(), S("100,00"));
        ScriptedPrompts p;
        p.expect(kFechado);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(coluna(n, "fechado"), S("S"));
        QCOMPARE(a->c().exec(S("select numero from caixa where fechado = 'N'")).rows(), 0);
    }

    // A session closed elsewhere after the screen was shown: the message, no
    // voucher, nothing written, and no row made.
    void fechadaPorOutraConexao() {
        simples(S("04 - Genérico"));
        const int n = sessao(Clock::today());
        TFrmFechamentoCaixaSimples* w = abre();
        QVERIFY(w);
        // another window or station closes it meanwhile
        a->c().exec(S("update caixa set fechado = 'S', fechamento = 1 where numero = :n"), {{S("n"), n}});
        ScriptedPrompts p;
        p.expect(kNaoAberto);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(coluna(n, "fechado, fechamento"), S("S|1.00"));
        QCOMPARE(a->c().exec(S("select numero from caixa")).rows(), 1);
        QVERIFY(a->caixa->bytes().isEmpty());
    }

    // A fiscal-printer station asks once and closes the printer's day: No, or the printer's
    // refusal, leaves the session open and prints nothing; then it closes with no voucher.
    void impressoraFiscal() {
        simples(S("04 - Genérico"));
        auto& ecf = a->modoECF();
        const int n = sessao(Clock::today());
        TFrmFechamentoCaixaSimples* w = abre();
        QVERIFY(w);
        {
            ScriptedPrompts p;
            p.expect(kPergunta, ui::PromptAnswer::No);
            w->Confirmar->click();
            CONFERE(p);
        }
        QCOMPARE(coluna(n, "fechado"), S("N"));
        ecf.respondaProximas(Chamada::FechamentoDoDia, -5);
        {
            ScriptedPrompts p;
            p.expect(kPergunta, ui::PromptAnswer::Yes);
            w->Confirmar->click();
            CONFERE(p);
        }
        test::ApoioTelasCaixa::libera();
        QCOMPARE(FrmFechamentoCaixaSimples, w);
        QCOMPARE(coluna(n, "fechado"), S("N"));
        {
            ScriptedPrompts p;
            p.expect(kPergunta, ui::PromptAnswer::Yes).expect(kFechado);
            w->Confirmar->click();
            CONFERE(p);
        }
        QCOMPARE(coluna(n, "fechado"), S("S"));
        QVERIFY(ecf.chamadas().last().contains(S("Bematech_FI_FechamentoDoDia")));
        QVERIFY(a->caixa->bytes().isEmpty());
    }

    // After a manager's reopening the business date goes back to the real date, keeping the
    // time of day; otherwise it is left alone.
    void voltaAData() {
        simples(S("00"));
        sessao(Clock::today());
        a->f().VoltaData = true;
        a->f().AtualizaData = QDateTime(QDate(2026, 3, 9), QTime(8, 0));
        TFrmFechamentoCaixaSimples* w = abre();
        ScriptedPrompts p;
        p.expect(kFechado);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(Clock::today(), QDate(2026, 3, 9));
        QCOMPARE(Clock::time().hour(), 10);
        QVERIFY(!a->f().VoltaData);
        test::ApoioTelasCaixa::libera();
        // without a reopening the date stays
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        sessao(Clock::today(), 902);
        w = abre();
        ScriptedPrompts q;
        q.expect(kFechado);
        w->Confirmar->click();
        CONFERE(q);
        QCOMPARE(Clock::today(), QDate(2026, 3, 5));
    }
};

QTEST_MAIN(TstFechamentoCaixaSimples)
#include "tst_fechamentocaixasimples.moc"
