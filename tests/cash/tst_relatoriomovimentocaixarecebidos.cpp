// The cash movement report of receipts: each receipt described by its means with the installments
// it settled, the station's totals and what falls due, the page's text and the screen.

#include "cash/RelatorioMovimentoCaixaRecebidos.h"
#include "cash/uFrmRelatorioMovimentoCaixaRecebidos.h"
#include "platform/core/Clock.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::InsereLinha;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::TextoPdf;

namespace {

// Dates in the fixtures differ only by day within March 2026, so an expected text such as
// 12/03/2026 can be read straight from dia(12).
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// Both ends count: the test below expects the receipts of the 10th and of the 11th.
const Periodo kPeriodo{dia(10), dia(11)};

// A receivable of the customer settled by the receipt `lancamento`, in part when `abc` is "*".
void quita(db::Connection& c, qint64 lancamento, int documento, const char* valor, const char* abc) {
    // The receivable goes in first because the caimov2 row needs its lancamento for lanc_receber.
    const qint64 receber = InsereLinha(c, QStringLiteral("receber"),
                                       {{QStringLiteral("documento"), documento},
                                        {QStringLiteral("vencimento"), dia(5)},
                                        {QStringLiteral("dias_atraso"), 5},
                                        {QStringLiteral("tmp_juros"), V("0.50")},
                                        {QStringLiteral("recebido"), QStringLiteral("S")}},
                                       QStringLiteral("lancamento"));
    // This row ties receipt to receivable: lancamento is the receipt's number, lanc_receber the
    // receivable's. An abc of "*" is expected back from the query as PARCIAL, while "A" comes back
    // unchanged.
    InsereLinha(c, QStringLiteral("caimov2"),
                {{QStringLiteral("lancamento"), lancamento},
                 {QStringLiteral("documento"), documento},
                 {QStringLiteral("valor"), V(valor)},
                 {QStringLiteral("abc"), QString::fromLatin1(abc)},
                 {QStringLiteral("lanc_receber"), receber}});
}

} // namespace

// Each slot fills its own TestDatabase, so no rows pass from one test to the next. The clock is
// what they share, which is why it is set and released around each of them.
class TstRelatorioMovimentoCaixaRecebidos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each slot. The screen takes its default dates from this clock, the
    // 12th, one day after kPeriodo ends.
    void init() { Clock::setFixed(QDateTime(dia(12), QTime(9, 30))); }
    // Runs after a failed slot too, so the fixed time does not leak into whatever runs next.
    void cleanup() { Clock::release(); }

    void recebimentosParcelasTotais() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Paid by two means, 30 + 20 = 50, so its description must join both names with a comma.
        const qint64 misto =
            InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("R"),
                                 test::Colunas({{"dinheiro", V("30")},
                                                {"cheque_bom", V("20")},
                                                {"total", V("50")},
                                                {"codigo_cliente", 7},
                                                {"nome_cliente", QStringLiteral("MARIA DAS DORES")},
                                                {"nome_usuario", QStringLiteral("ANA")},
                                                {"estornado", QStringLiteral("N")}}));
        // The two installments add up to the receipt's 50. Only 502 is settled in part.
        quita(c, misto, 501, "30", "A");
        quita(c, misto, 502, "20", "*");
        // This receipt settles no installment, so it is listed among the receipts yet adds nothing
        // to parcelas.
        const qint64 cheque = InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("R"),
                                                   test::Colunas({{"cheque_bom", V("15")},
                                                                  {"total", V("15")},
                                                                  {"juro_recebimento", V("1.5")},
                                                                  {"estornado", QStringLiteral("N")}}));
        // Due on the last day of the period and still counted: cartaoTotal is expected to be 12.
        InsereVencimento(c, QStringLiteral("caimov4"), cheque, dia(11), V("12"));
        // A reversed receipt must take everything attached to it out of the report: its 99,
        // installment 503 and the 9 falling due. Were the 9 counted, cheque would read 14 and not
        // 5.
        const qint64 estornado = InsereMovimentoCaixa(
            c, 1, dia(10), QStringLiteral("R"),
            test::Colunas({{"dinheiro", V("99")}, {"total", V("99")}, {"estornado", QStringLiteral("S")}}));
        quita(c, estornado, 503, "99", "A");
        InsereVencimento(c, QStringLiteral("caimov5"), estornado, dia(10), V("9"));
        // Same period but station 2, so neither the 70 nor installment 504 may reach the report of
        // station 1.
        const qint64 outra = InsereMovimentoCaixa(
            c, 2, dia(10), QStringLiteral("R"),
            test::Colunas({{"dinheiro", V("70")}, {"total", V("70")}, {"estornado", QStringLiteral("N")}}));
        quita(c, outra, 504, "70", "A");
        // The sale is dated before the period, but its 5 falls due on the 11th. It counts by due
        // date and gives chequePre.
        const qint64 venda =
            test::InsereVendaCaixa(c, 1, dia(9), test::Colunas({{"cheque_pre", V("5")}, {"total", V("5")}}));
        InsereVencimento(c, QStringLiteral("vendas5"), venda, dia(11), V("5"));

        MovimentoCaixaRecebidos r = ConsultaMovimentoCaixaRecebidos(c, kPeriodo, 1);
        QCOMPARE(test::coluna(r.recebimentos, QStringLiteral("lancamento")),
                 (QStringList{QString::number(misto), QString::number(cheque)}));
        QCOMPARE(test::coluna(r.recebimentos, QStringLiteral("descricao")),
                 (QStringList{QStringLiteral("DINHEIRO, CHEQUE BOM"), QStringLiteral("CHEQUE BOM")}));
        QCOMPARE(test::coluna(r.parcelas, QStringLiteral("documento")),
                 (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
        QCOMPARE(test::coluna(r.parcelas, QStringLiteral("abc")),
                 (QStringList{QStringLiteral("A"), QStringLiteral("PARCIAL")}));
        // The totals are one row for the station: cash is the first receipt's 30, good cheques are
        // 20 + 15 = 35.
        QCOMPARE(r.totais.decimal(0, QStringLiteral("dinheiro")), D("30"));
        QCOMPARE(r.totais.decimal(0, QStringLiteral("cheque_bom")), D("35"));
        QCOMPARE(r.totais.decimal(0, QStringLiteral("juros")), D("1.5"));
        QCOMPARE(r.cartaoTotal, D("12"));
        QCOMPARE(r.chequePre, D("5"));
        QCOMPARE(r.cartao, D("12"));
        QCOMPARE(r.cheque, D("5"));
        // 30 cash + 35 good cheques + 12 cartao + 5 cheque = 82. The interest of 1.5 is shown on
        // its own and is not part of it.
        QCOMPARE(r.total, D("82"));

        // The report takes the results over by move, so each check on r has to come before this
        // line.
        report::Report rel = RelatorioMovimentoCaixaRecebidos(std::move(r));
        rel.setParam(QStringLiteral("pEmpresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
        rel.setParam(QStringLiteral("pCabecalho"), S("Relatório De Movimento De Caixa(Recebidos)"));
        rel.setParam(QStringLiteral("pObs"), ObsPeriodo(kPeriodo));
        const QString t = TextoPdf(rel);
        for (const QString& x : {S("RECEBIMENTOS"), S("7 / MARIA DAS DORES"), S("DINHEIRO, CHEQUE BOM"),
                                 S("Usuario: ANA"), S("PARCIAL"), S("Lanc. Receber"), S("TOTALIZADORES"),
                                 S("Total Juros............. 1,50"), S("82,00")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
        // The amounts 99 and 70 belong only to the reversed receipt and to the other station, so
        // finding either on the page means a filter let a row through.
        QVERIFY2(!t.contains(QStringLiteral("99,00")) && !t.contains(QStringLiteral("70,00")), qPrintable(t));
    }

    void tela() {
        test::TestDatabase tdb;
        TFrmRelatorioMovimentoCaixaRecebidos f(nullptr, &tdb.conn(), 3);
        QList<QHash<QString, QString>> execucoes;
        f.NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        // Records the parameters of each run, so the length of the list also tells how many times
        // the report was run.
        f.Executa = [&execucoes](report::Report& r) { execucoes << r.params(); };
        f.show();
        QCOMPARE(f.windowTitle(), S("Relatório De Movimento De Caixa(Recebidos)"));
        QCOMPARE(f.de->text(), QStringLiteral("12/03/2026"));
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 1);
        // With no rows in the database the total still prints as 0,00 and not as a blank.
        QCOMPARE(execucoes[0].value(QStringLiteral("pTOTAL")), QStringLiteral("0,00"));
        QCOMPARE(execucoes[0].value(QStringLiteral("pObs")), S("Período De: 12/03/2026   Até: 12/03/2026"));
        test::ScriptedPrompts prompts;
        // The message must be announced before the click, since it comes up while the click is
        // being handled.
        prompts.expect(S("Período Incorreto !"));
        f.ate->clear();
        f.Confirmar->click();
        CONFERE(prompts);
        // Still one run: the refused period stopped before the report.
        QCOMPARE(execucoes.size(), 1);
    }

    // Card sales in installments whose count lies in no range of the settings count nothing, and
    // the gap is told once for the whole run, however many they are.
    void faixaDeParcelasAusenteAvisadaUmaVez() {
        test::TestDatabase tdb;
        // Dated the 12th because the screen opens with the clock's day in both dates, which puts
        // these sales inside its default period.
        test::InsereVendasForaDasFaixas(tdb.conn(), 1, dia(12));
        TFrmRelatorioMovimentoCaixaRecebidos f(nullptr, &tdb.conn(), 1);
        test::ConfereFaixaAusenteAvisadaUmaVez(f);
    }
};

// Supplies main(). The .moc included after it carries the meta-object code that a Q_OBJECT class
// declared in a .cpp file needs in order to link.
QTEST_MAIN(TstRelatorioMovimentoCaixaRecebidos)
#include "tst_relatoriomovimentocaixarecebidos.moc"
