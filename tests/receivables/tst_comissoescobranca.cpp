// The collection commission report: which settled installments count (strictly more days late
// than the count typed, settled in the period), the commission rounded by the database, two
// equal receipts counted twice, the installments three across under each receipt in the PDF, and
// the screen's refusals before any query.

#include "receivables/ComissoesCobranca.h"
#include "receivables/UFrmRelatorioComissoesCobranca.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// Checks the collection commission from the query outward: linhas() and parcelas() read the two
// results directly, pdf() binds them to the report and examines the printed words, and the last
// tests drive the form. The tests share tdb, which init() fills with the same nine installments
// and cleanup() drops, so the expected lists derive from that one table. In recusas() and tela()
// Executa is a lambda that stands where the finished report would be handed over, so a click ends
// there and what reached it can be inspected.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// ANA's installment A is settled on the first of these days and counts, so the lower bound is
// inclusive.
const parties::Periodo kAbril{QDate(2026, 4, 1), QDate(2026, 4, 30)};
} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each data row
// of recusas(). linhas() sits outside the slots, so it is a helper and not a test.
class TstComissoesCobranca : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between init() and cleanup(), since it dereferences tdb.
    db::Connection& c() { return tdb->conn(); }

    // Rows of `tabela` as "name date received commission".
    QStringList linhas(const char* percentual, qint64 dias) {
        const FiltroComissoesCobranca f{kAbril, Decimal::fromString(S(percentual)), dias};
        const db::Result r = ConsultaComissoesCobranca(c(), f);
        QStringList l;
        // The order of the rows is kept, so comparing the list also checks the sort by name and
        // then date.
        for (int i = 0; i < r.rows(); ++i)
            l << QStringList{r.text(i, S("nome_cliente")), r.text(i, S("data_recebimento")),
                             r.text(i, S("valor_recebido")), r.text(i, S("valor"))}
                     .join(u' ');
        return l;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        test::limpaTabelasClientes(c());
        // dias goes into dias_atraso as typed here, so it has to agree with the two dates: 1 March
        // to 1 April is 31 days. The last two rows are late enough, at 70 and 94 days, to pass the
        // counts used below; the first is kept out by its settlement date alone and the second,
        // dated 5 April, by recebido "N" alone.
        const struct {
            int cliente;
            const char *nome, *abc;
            QDate vencimento, recebimento;
            int dias;
            const char* valor;
            const char* recebido;
        } parcelas[] = {
            {1, "ANA LIMA", "A", {2026, 3, 1}, {2026, 4, 1}, 31, "150.00", "S"},
            {1, "ANA LIMA", "B", {2026, 3, 5}, {2026, 4, 10}, 36, "80.00", "S"},
            {1, "ANA LIMA", "D", {2026, 3, 6}, {2026, 4, 12}, 37, "20.00", "S"},
            // Two equal receipts of one customer on one day.
            {2, "BRUNO COSTA", "1", {2026, 3, 10}, {2026, 4, 15}, 36, "45.50", "S"},
            {2, "BRUNO COSTA", "2", {2026, 3, 10}, {2026, 4, 15}, 36, "45.50", "S"},
            // On time, and one day late.
            {3, "CARLA DIAS", "A", {2026, 4, 20}, {2026, 4, 20}, 0, "5.00", "S"},
            {3, "CARLA DIAS", "B", {2026, 4, 19}, {2026, 4, 20}, 1, "5.00", "S"},
            // Settled after the period; open.
            {1, "ANA LIMA", "C", {2026, 3, 1}, {2026, 5, 10}, 70, "99.00", "S"},
            {4, "DAVI", "A", {2026, 1, 1}, {2026, 4, 5}, 94, "60.00", "N"},
        };
        for (const auto& k : parcelas)
            test::insereParcela(c(), k.cliente, test::dec(k.valor), k.vencimento,
                                {{S("nome_cliente"), S(k.nome)},
                                 {S("abc"), S(k.abc)},
                                 {S("recebido"), S(k.recebido)},
                                 {S("data_recebimento"), k.recebimento},
                                 {S("dias_atraso"), k.dias},
                                 {S("valor_recebido"), test::dec(k.valor)}});
    }
    void cleanup() { tdb.reset(); }

    // 10 % of 150,00 received 31 days late is 15,00 with the count 30 and absent with 31.
    void diasEstritos() {
        // CARLA's 0 and 1 days fall short of the count. BRUNO's identical lines must both survive:
        // grouping by name, date and amount would leave four rows instead of five.
        QCOMPARE(linhas("10", 30),
                 (QStringList{"ANA LIMA 2026-04-01 150.00 15.00", "ANA LIMA 2026-04-10 80.00 8.00",
                              "ANA LIMA 2026-04-12 20.00 2.00", "BRUNO COSTA 2026-04-15 45.50 4.55",
                              "BRUNO COSTA 2026-04-15 45.50 4.55"}));
        QVERIFY(!linhas("10", 31).join(u'\n').contains(S("150.00")));
        QCOMPARE(linhas("10", 31).size(), 4);
    }

    // With 0, every installment settled at least a day late counts; one on time never does.
    void diaZero() {
        const QStringList l = linhas("10", 0);
        // CARLA's B, at 1 day, joins the five rows of diasEstritos(); her A fails because 0 is not
        // greater than 0.
        QCOMPARE(l.size(), 6);
        QCOMPARE(l.last(), S("CARLA DIAS 2026-04-20 5.00 0.50"));
    }

    // The database rounds half away from zero: 0,5 % of 5,00 is 0,03.
    void arredondamento() {
        // 5.00 × 0.5 / 100 is 0.025, an exact half, which rounding to even would turn into 0.02.
        QCOMPARE(linhas("0.5", 0).last(), S("CARLA DIAS 2026-04-20 5.00 0.03"));
        // 80.00 × 12.345 / 100 is 9.876, hence 9.88. The count 35 drops the 31-day installment,
        // which makes this one the first row.
        QCOMPARE(linhas("12.345", 35).first(), S("ANA LIMA 2026-04-10 80.00 9.88"));
    }

    // The second result lists the installments themselves under the same kind of filter,
    // identified by customer code and abc.
    void parcelas() {
        const FiltroComissoesCobranca f{kAbril, Decimal::fromInt(10), 30};
        const db::Result r = ConsultaParcelasComissoes(c(), f);
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, S("codigo_cliente")) + u'/' + r.text(i, S("abc"));
        QCOMPARE(l, (QStringList{"1/A", "1/B", "1/D", "2/1", "2/2"}));
    }

    // Under each of ANA's three receipts her three installments, three across on one line.
    void pdf() {
        const FiltroComissoesCobranca f{kAbril, Decimal::fromInt(10), 30};
        const db::Result t = ConsultaComissoesCobranca(c(), f);
        const db::Result t2 = ConsultaParcelasComissoes(c(), f);
        report::Report r = RelatorioComissoesCobranca();
        r.setParam(S("Pcabecalho"), S("Relatório De Comissão Cobrança"));
        r.setParam(S("Pobs"), S("Período De 01/04/2026 Até 30/04/2026"));
        // Receipts go to DataView1 and the installments printed beneath them to DataView2. Both
        // come from the same f, so the two sets match.
        r.bind(S("DataView1"), t);
        r.bind(S("DataView2"), t2);
        QTemporaryDir dir;
        // Rendering has to come first, because pdfWords() then opens the PDF by the report's name
        // in dir.
        const QString texto = test::paginasPdf(r, dir).join(u'\n');
        const QList<test::PdfWord> palavras = test::pdfWords(dir.filePath(r.name() + S(".pdf")));
        const QStringList sobrepostas = test::overlappingWords(palavras);
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s :
             {"Relatório De Comissão Cobrança", "Período De 01/04/2026 Até 30/04/2026", "Nome", "Recebimento",
              "Valor Recebido", "Valor Comissão", "ANA LIMA", "01/04/2026", "150,00", "15,00", "4,55",
              "Parc. A / Venc. 01/03/2026", "Parc. 2 / Venc. 10/03/2026"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
        QCOMPARE(texto.count(S("BRUNO COSTA")), 2);
        // ANA's A repeats under her three receipts, and BRUNO's 1 under both of his.
        QCOMPARE(texto.count(S("Parc. A / Venc. 01/03/2026")), 3);
        QCOMPARE(texto.count(S("Parc. 1 / Venc. 10/03/2026")), 2);
        QVERIFY(!texto.contains(S("Total")));
        // "Parc." three times on a line, at three places across the page.
        std::map<int, QList<double>> porLinha;
        // The key is the top edge in tenths of a millimetre, truncated, plus 100000 per page: a
        // word 52.34 mm down page 2 gets 523 + 200000 = 200523. Lines at the same height on
        // different pages thus stay apart.
        for (const test::PdfWord& p : palavras)
            if (p.text == S("Parc."))
                porLinha[int(p.boxMm.top() * 10) + p.page * 100000].append(p.boxMm.left());
        int cheias = 0;
        for (auto& [linha, xs] : porLinha) {
            // Words need not come out of a PDF from left to right, so the positions are sorted
            // before neighbours are compared.
            std::sort(xs.begin(), xs.end());
            // Neighbours must start more than 50 mm apart: 10, 75 and 140 pass, while 10, 40 and
            // 140 do not.
            if (xs.size() == 3 && xs[0] < xs[1] - 50 && xs[1] < xs[2] - 50)
                ++cheias;
        }
        // One full line under each of ANA's receipts; BRUNO's lines hold two installments each and
        // are not counted.
        QCOMPARE(cheias, 3);
    }

    // Each refusal before any query, with the focus on the field.
    void recusas_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("porcentagem");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Each row spoils a single field, so the message and the focus can be traced to it. The
        // value messages are alike, which leaves the focus to tell percentage from days.
        QTest::newRow("de vazio") << QString() << S("10") << S("30") << S("Período Incorreto !") << S("de");
        QTest::newRow("porcentagem vazia")
            << S("01/04/2026") << QString() << S("30") << S("Valor Incorreto !") << S("porcentagem");
        QTest::newRow("porcentagem não numérica")
            << S("01/04/2026") << S("dez") << S("30") << S("Valor Incorreto !") << S("porcentagem");
        QTest::newRow("dias vazio") << S("01/04/2026") << S("10") << QString() << S("Valor Incorreto !")
                                    << S("dia_atraso");
    }
    void recusas() {
        QFETCH(QString, de);
        QFETCH(QString, porcentagem);
        QFETCH(QString, dias);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        TFrmRelatorioComissoesCobranca w(nullptr, &c());
        w.show();
        w.activateWindow();
        // focusWidget() is null while no window of the application is active, so this wait must
        // precede the focus checks.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), S("Relatório"));
        QCOMPARE(QApplication::focusWidget(), w.de);
        // An empty date field can still hold its slashes, so they are removed before the test.
        QVERIFY(w.de->text().remove(u'/').trimmed().isEmpty());
        w.de->setText(de);
        w.ate->setText(S("30/04/2026"));
        w.porcentagem->setText(porcentagem);
        w.dia_atraso->setText(dias);
        bool rodou = false;
        w.Executa = [&](report::Report&) { rodou = true; };
        ScriptedPrompts p;
        // The message is queued before the click because click() returns only after the handler
        // has run.
        p.expect(mensagem);
        w.Confirmar->click();
        CONFERE(p);
        QVERIFY(!rodou);
        QCOMPARE(w.tabela.rows(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    void tela() {
        TFrmRelatorioComissoesCobranca w(nullptr, &c());
        w.show();
        w.de->setText(S("01/04/2026"));
        w.ate->setText(S("30/04/2026"));
        w.porcentagem->setText(S("10"));
        // Key events pass through the field's own input handling, which drops the "a"; setText()
        // would bypass a validator.
        QTest::keyClicks(w.dia_atraso, S("3a0"));
        QCOMPARE(w.dia_atraso->text(), S("30"));
        QString cabecalho, obs;
        w.Executa = [&](report::Report& r) {
            cabecalho = r.param(S("Pcabecalho"));
            obs = r.param(S("Pobs"));
        };
        ScriptedPrompts p;
        w.Confirmar->click();
        CONFERE(p);
        QCOMPARE(cabecalho, S("Relatório De Comissão Cobrança"));
        QCOMPARE(obs, S("Período De 01/04/2026 Até 30/04/2026"));
        // The same five receipts as diasEstritos() finds with 30, and the same five installments
        // as parcelas().
        QCOMPARE(w.tabela.rows(), 5);
        QCOMPARE(w.tabela2.rows(), 5);
    }

    // Opened inside the main window, in the middle of its client area.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha =
            test::abrePeloMenuCentrada(j, S("RelatriodeComissesporCobranas1"), FrmRelatorioComissoesCobranca);
        // The helper returns an empty text on success. QVERIFY2 leaves the function on failure, so
        // the global form pointer is not touched unless the form was opened.
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmRelatorioComissoesCobranca->windowTitle(), S("Relatório"));
    }
};

QTEST_MAIN(TstComissoesCobranca)
#include "tst_comissoescobranca.moc"
