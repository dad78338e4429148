// The cash reports' data on small fixtures, and their pages as a reader of the PDF sees them.

#include "cash/ConsultasRelatoriosCaixa.h"
#include "cash/JanelaRelatorioCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "cash/TabelaTrabalhoCaixa.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::coluna;
using test::InsereLinha;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::InsereVendaCaixa;

namespace {

// Fixtures differ only by day within March 2026. The clock stands on the 12th, so dia(12) is
// "today" in these tests.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// Rows of both the 10th and the 11th are expected in the queries below, while the 9th and the 20th
// serve as days outside.
const Periodo kPeriodo{dia(10), dia(11)};

// Builds the column values for the fixture builders. The map sorts by key and a repeated key keeps
// its last value, so the order written in a test carries no meaning.
QVariantMap m(std::initializer_list<std::pair<const char*, QVariant>> valores) {
    QVariantMap r;
    for (const auto& [k, v] : valores)
        r.insert(QString::fromLatin1(k), v);
    return r;
}

QStringList textos(const db::Result& r, const QString& col) {
    return coluna(r, col);
}

// A null reads as -999, a value no test expects. A check against 0 therefore proves that the query
// returned a real zero and not an empty field.
Decimal dec(const db::Result& r, const QString& col, int linha = 0) {
    return r.decimal(linha, col).value_or(Decimal::fromString(QStringLiteral("-999")));
}

// A cash session with its stored totals; its number.
int sessao(db::Connection& c, int estacao, const QDate& data, int turno, bool fechado,
           const QVariantMap& valores) {
    // The session is created first because its number is what the update below uses to find the
    // row.
    const int numero = test::insereCaixa(c, estacao, data, turno, fechado);
    QStringList sets;
    db::Params p{{QStringLiteral("pNumero"), numero}};
    int i = 0;
    // Column names cannot be bound as parameters, so they go into the text through db::identifier,
    // while the values are bound as v0, v1 and so on. The same counter names the placeholder and
    // its parameter, which keeps each pair together.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it, ++i) {
        sets << QStringLiteral("%1 = :v%2").arg(db::identifier(it.key())).arg(i);
        p.append({QStringLiteral("v%1").arg(i), it.value()});
    }
    // Without this test an empty map would give an update with nothing after "set", which is
    // invalid SQL. The session of the 20th in fechamentos passes such a map.
    if (!sets.isEmpty())
        c.exec(QStringLiteral("update caixa set ") + sets.join(QStringLiteral(", ")) +
                   QStringLiteral(" where numero = :pNumero"),
               p);
    return numero;
}

QString pdf(report::Report& r) {
    // The directory lives until the function returns, after the text has been read. Folding also
    // turns the form feeds between pages into blanks, so the result is one long line and the texts
    // sought in it must go through simplified() as well.
    QTemporaryDir dir;
    // pdftotext keeps no runs of blanks: texts compare with their blanks folded.
    return test::paginasPdf(r, dir).join(u'\f').simplified();
}

// Serves the reports whose parameters begin with a lower-case p. Those that use Pempresa,
// Pcabecalho and Pobs are given theirs in the tests themselves.
void parametrosPadrao(report::Report& r, const Periodo& p) {
    r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
    r.setParam(QStringLiteral("pCabecalho"), QStringLiteral("Relatório Teste"));
    r.setParam(QStringLiteral("pObs"), ObsPeriodo(p));
}

} // namespace

// Most slots follow one path: rows go into a fresh TestDatabase, the query's result is checked by
// value, and then a report is bound to a result and its text searched. Rows meant to be left out
// carry amounts that stand out, such as 999 or 777, so a leak shows both in the sums and on the
// page.
class TstRelatoriosCaixa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each slot. The printed "Impresso Em: 12/03/2026 Às: 09:30" and the
    // query for today's sessions both depend on it.
    void init() { Clock::setFixed(QDateTime(dia(12), QTime(9, 30))); }
    // Also runs after a failed slot, so the fixed time does not outlive its test.
    void cleanup() { Clock::release(); }

    void textosDoPeriodo() {
        // The long form has colons and three blanks before "Até", the short one neither. This is
        // the place where the blanks themselves are compared, since the page tests fold them.
        QCOMPARE(ObsPeriodo(kPeriodo), S("Período De: 10/03/2026   Até: 11/03/2026"));
        QCOMPARE(ObsPeriodoCurto(kPeriodo), S("Período De 10/03/2026 Até 11/03/2026"));
        // A dot groups the thousands, a comma marks the decimals and two places are filled in:
        // 1234.5 becomes 1.234,50.
        QCOMPARE(Dinheiro(D("1234.5")), QStringLiteral("1.234,50"));
        QCOMPARE(Dinheiro(D("-3")), QStringLiteral("-3,00"));
    }

    void listasEstacoesTurnos() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // With no session stored the range falls back to station 1 up to 1, so a caller gets
        // usable bounds from an empty database.
        QCOMPARE(FaixaEstacoesCaixa(c), std::make_pair(1, 1));
        // Station 3 appears twice and one session has shift 0, to test repeated stations and the
        // shift that is left out.
        test::insereCaixa(c, 3, dia(1), 2, true);
        test::insereCaixa(c, 10, dia(1), 0, true);
        test::insereCaixa(c, 3, dia(2), 1, true);
        // Stations are listed once each and in numeric order. Sorted as text, "10" would come
        // before "3".
        QCOMPARE(EstacoesCaixa(c), QStringList({"3", "10"}));
        // Shift 0 is not offered, although station 10 has a session with it.
        QCOMPARE(TurnosCaixa(c), QStringList({"1", "2"}));
        QCOMPARE(FaixaEstacoesCaixa(c), std::make_pair(3, 10));
    }

    // Withdrawals list every live money-out movement, bills paid from the drawer too; the station
    // and shift filters compare values.
    void sangriasSuprimentos() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // No turno is given here, nor for the movement of station 2 below. Only the second
        // movement names shift 2.
        const qint64 a = InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("G"),
                                              m({{"total", V("50")},
                                                 {"historico", QStringLiteral("TROCA DE LAMPADA")},
                                                 {"codigo_despesa", 3},
                                                 {"nome_despesa", QStringLiteral("MANUTENCAO")}}));
        const qint64 b = InsereMovimentoCaixa(
            c, 1, dia(10), QStringLiteral("G"),
            m({{"total", V("1234.50")}, {"historico", QStringLiteral("PAGAMENTO DE CONTA")}, {"turno", 2}}));
        // This reversed movement and the one of the 9th must both stay out, the first for its
        // state and the second for its date.
        InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("G"),
                             m({{"total", V("999")}, {"estornado", QStringLiteral("S")}}));
        const qint64 d = InsereMovimentoCaixa(c, 2, dia(11), QStringLiteral("G"), m({{"total", V("10")}}));
        InsereMovimentoCaixa(c, 1, dia(9), QStringLiteral("G"), m({{"total", V("7")}}));
        // A "U" movement lies in the same period but belongs to the supplies, so it must not turn
        // up among the withdrawals.
        const qint64 u = InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("U"),
                                              m({{"total", V("70")},
                                                 {"nome_cliente", QStringLiteral("JOAO")},
                                                 {"historico", QStringLiteral("TROCO INICIAL")},
                                                 {"codigo_receita", 2},
                                                 {"nome_receita", QStringLiteral("APORTE")}}));
        // Turns movement numbers into texts, because textos returns the column as strings. The
        // order matters in the comparison.
        const auto n = [](std::initializer_list<qint64> l) {
            QStringList r;
            for (qint64 x : l)
                r << QString::number(x);
            return r;
        };
        // The filter holds station first and shift second. A side left empty does not restrict, so
        // {} brings the movements of both stations.
        QCOMPARE(textos(ConsultaSangrias(c, kPeriodo, {}), QStringLiteral("lancamento")), n({a, b, d}));
        QCOMPARE(textos(ConsultaSangrias(c, kPeriodo, {1, std::nullopt}), QStringLiteral("lancamento")),
                 n({a, b}));
        QCOMPARE(textos(ConsultaSangrias(c, kPeriodo, {std::nullopt, 2}), QStringLiteral("lancamento")),
                 n({b}));
        // Both sides must match at once. The movement of station 2 was inserted without a turno
        // and is found under shift 1, so shift 1 is what the builder gives by default.
        QCOMPARE(textos(ConsultaSangrias(c, kPeriodo, {2, 1}), QStringLiteral("lancamento")), n({d}));
        QCOMPARE(textos(ConsultaSuprimentos(c, kPeriodo, {}), QStringLiteral("lancamento")), n({u}));
        QVERIFY(ConsultaSuprimentos(c, kPeriodo, {2, std::nullopt}).isEmpty());

        report::Report r = RelatorioSangrias();
        parametrosPadrao(r, kPeriodo);
        r.bind(QStringLiteral("sangria"), ConsultaSangrias(c, kPeriodo, {}));
        const QString t = pdf(r);
        // 1.294,50 is the page's sum: 50 + 1234.50 + 10. With the reversed 999 it would be higher.
        for (const QString& s :
             {S("LOJA DO BAIRRO LTDA"), S("Período De: 10/03/2026   Até: 11/03/2026"),
              S("Impresso Em: 12/03/2026 Às: 09:30"), S("Lançamento"), S("Motivo"), S("Despesa"),
              S("TROCA DE LAMPADA"), S("MANUTENCAO"), S("1.234,50"), S("1.294,50"), S("1/1")})
            QVERIFY2(t.contains(s.simplified()), qPrintable(s + u'\n' + t));
        QVERIFY(!t.contains(QStringLiteral("999,00")));

        report::Report s = RelatorioSuprimentos();
        parametrosPadrao(s, kPeriodo);
        s.bind(QStringLiteral("suprimento"), ConsultaSuprimentos(c, kPeriodo, {}));
        const QString ts = pdf(s);
        // The customer's name and the reason are printed one after the other, hence "JOAO TROCO
        // INICIAL" as a single text.
        for (const QString& x : {S("Receita"), S("JOAO TROCO INICIAL"), S("APORTE"), S("70,00")})
            QVERIFY2(ts.contains(x.simplified()), qPrintable(x + u'\n' + ts));
    }

    void vendasRecebimentos() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Cash is stored before change: 120 handed over less 20 of change makes the sale's total
        // of 100. The totals keep the two figures apart.
        InsereVendaCaixa(c, 1, dia(10),
                         m({{"total", V("100")},
                            {"dinheiro", V("120")},
                            {"troco", V("20")},
                            {"desconto", V("5")},
                            {"codigo_cliente", 7},
                            {"nome_cliente", QStringLiteral("MARIA")}}));
        InsereVendaCaixa(c, 2, dia(11), m({{"total", V("40")}, {"cartao", V("40")}, {"turno", 2}}));
        // A sale with lancado "N" and, on the next line, one of tipo "P" must not count. Their
        // 1000 and 500 would be plain to see in the total.
        InsereVendaCaixa(c, 1, dia(10), m({{"total", V("1000")}, {"lancado", QStringLiteral("N")}}));
        InsereVendaCaixa(c, 1, dia(10), m({{"total", V("500")}, {"tipo", QStringLiteral("P")}}));
        InsereMovimentoCaixa(
            c, 1, dia(10), QStringLiteral("R"),
            m({{"total", V("30")}, {"dinheiro", V("30")}, {"nome_cliente", QStringLiteral("PEDRO")}}));
        InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("R"),
                             m({{"total", V("300")}, {"estornado", QStringLiteral("S")}}));
        InsereMovimentoCaixa(c, 2, dia(11), QStringLiteral("R"),
                             m({{"total", V("15")}, {"cheque_bom", V("15")}, {"turno", 2}}));
        // A withdrawal is not a receipt, so its 8 belongs on neither side.
        InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("G"), m({{"total", V("8")}}));

        VendasRecebimentos v = ConsultaVendasRecebimentos(c, kPeriodo);
        QCOMPARE(textos(v.vendas, QStringLiteral("total")), QStringList({"100.00", "40.00"}));
        QCOMPARE(textos(v.recebimentos, QStringLiteral("total")), QStringList({"30.00", "15.00"}));
        // Each figure adds sales and receipts: total 100 + 40 + 30 + 15 = 185, cash 120 + 30 =
        // 150. Columns that no row filled must read 0 and not null.
        const QList<std::pair<const char*, const char*>> geral = {
            {"total", "185"}, {"dinheiro", "150"},  {"troco", "20"},     {"desconto", "5"},
            {"cartao", "40"}, {"cheque_bom", "15"}, {"cheque_pre", "0"}, {"outros", "0"}};
        for (const auto& [col, esperado] : geral)
            QVERIFY2(dec(v.totais, QString::fromLatin1(col)) == D(esperado), col);

        // Station 2 and shift 2 leave one row on each side: 40 sold + 15 received = 55.
        const VendasRecebimentos f = ConsultaVendasRecebimentos(c, kPeriodo, {2, 2});
        QCOMPARE(f.vendas.rows(), 1);
        QCOMPARE(f.recebimentos.rows(), 1);
        QCOMPARE(dec(f.totais, QStringLiteral("total")), D("55"));
        // A side without rows counts 0: only the station's sales of the 10th are left.
        const VendasRecebimentos s = ConsultaVendasRecebimentos(c, kPeriodo, {1, 2});
        QVERIFY(s.vendas.isEmpty() && s.recebimentos.isEmpty());
        QCOMPARE(dec(s.totais, QStringLiteral("total")), D("0"));
        // Added only now because it would change the sums checked above. Station 3 has a sale and
        // no receipt, so its total must be 9 and not null.
        InsereVendaCaixa(c, 3, dia(11), m({{"total", V("9")}}));
        const VendasRecebimentos so = ConsultaVendasRecebimentos(c, kPeriodo, {3, std::nullopt});
        QVERIFY(so.recebimentos.isEmpty());
        QCOMPARE(dec(so.totais, QStringLiteral("total")), D("9"));

        // Queried again, so the page includes the sale of station 3: sales 100 + 40 + 9 = 149,
        // receipts 30 + 15 = 45, together 194.
        report::Report r = RelatorioTotalVendasRecebimento(ConsultaVendasRecebimentos(c, kPeriodo));
        // This report spells its parameters with a capital P, so parametrosPadrao does not fit it.
        r.setParam(QStringLiteral("Pempresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
        r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De "));
        r.setParam(QStringLiteral("Pobs"), ObsPeriodoCurto(kPeriodo));
        const QString t = pdf(r);
        for (const QString& x :
             {S("Relatório De"), S("Período De 10/03/2026 Até 11/03/2026"), S("VENDAS"), S("Nº Venda"),
              S("Cheque Pré"), S("VENDA Á VISTA"), S("MARIA"), S("RECEBIMENTOS DE CONTAS"),
              S("Nº  Lançamento"), S("PEDRO"), S("149,00"), S("45,00"), S("194,00"), S("150,00")})
            QVERIFY2(t.contains(x.simplified()), qPrintable(x + u'\n' + t));
        QVERIFY(!t.contains(QStringLiteral("1.000,00")));
    }

    void fechamentos() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        sessao(c, 1, dia(10), 1, true,
               m({{"dinheiro", V("250.5")},
                  {"fechamento", V("300")},
                  {"codigo_vendedor", 4},
                  {"nome_vendedor", QStringLiteral("ANA")}}));
        // Same station and day as the session above but with shift 0, which the query leaves out.
        // Its 777 must not appear in the results or on the page.
        sessao(c, 1, dia(10), 0, true, m({{"fechamento", V("777")}}));
        // Still open, and listed all the same: this query does not ask for closed sessions only.
        sessao(c, 2, dia(11), 2, false, m({{"fechamento", V("40")}}));
        // Outside the period, so station 3 must not appear in the list of stations either.
        sessao(c, 3, dia(20), 1, true, {});
        const cash::Fechamentos f = ConsultaFechamentos(c, kPeriodo, {});
        // One result names the stations, the other holds their sessions. Each has two rows here
        // because each station has one session that qualifies.
        QCOMPARE(textos(f.estacoes, QStringLiteral("estacao")), QStringList({"1", "2"}));
        QCOMPARE(textos(f.caixas, QStringLiteral("fechamento")), QStringList({"300.00", "40.00"}));
        // Row 1 is the session of station 2, for which the test stored no venda_total. It must
        // read 0, since dec would turn a null into -999.
        QCOMPARE(dec(f.caixas, QStringLiteral("venda_total"), 1), D("0"));
        // Station 2 alone leaves the open session and shift 1 alone leaves the closed one, so each
        // side of the filter works without the other.
        QCOMPARE(ConsultaFechamentos(c, kPeriodo, {2, std::nullopt}).caixas.rows(), 1);
        QCOMPARE(ConsultaFechamentos(c, kPeriodo, {std::nullopt, 1}).caixas.rows(), 1);

        report::Report r = RelatorioFechamentos();
        r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De "));
        r.setParam(QStringLiteral("Pempresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
        r.setParam(QStringLiteral("Pobs"), ObsPeriodoCurto(kPeriodo));
        // Queried a second time because f is const and its results could not be moved into the
        // report.
        cash::Fechamentos fe = ConsultaFechamentos(c, kPeriodo, {});
        r.bind(QStringLiteral("QCaixa"), std::move(fe.estacoes));
        r.bind(QStringLiteral("Tabela"), std::move(fe.caixas));
        const QString t = pdf(r);
        for (const QString& x :
             {S("Código - Vendedor"), S("4 - ANA"), S("Abertura Total"), S("T. Movimentação"),
              S("Venda a Prazo"), S("250,50"), S("300,00"), S("40,00"), S("Turno")})
            QVERIFY2(t.contains(x.simplified()), qPrintable(x + u'\n' + t));
        QVERIFY(!t.contains(QStringLiteral("777")));
        QVERIFY(t.indexOf(S("Relatório De")) < t.indexOf(S("LOJA DO BAIRRO LTDA")));
    }

    // The previous closing is the highest session number before "De", whatever its station or date.
    void fechamentoAnteriorAcumulado() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Insertion order matters: the session of the 5th goes in after that of the 8th and so
        // gets the higher number, although its date is earlier. A query choosing by date would
        // return 120 and not 80.
        sessao(c, 1, dia(8), 1, true, m({{"fechamento", V("120")}}));
        sessao(c, 2, dia(5), 1, true, m({{"fechamento", V("80")}}));
        // The result renames two of these columns: farmacia_popular is read back as fp and
        // suprim_total as suprimento_total.
        sessao(c, 1, dia(10), 1, true,
               m({{"dinheiro", V("10")}, {"farmacia_popular", V("5")}, {"suprim_total", V("3")}}));
        sessao(c, 2, dia(11), 2, false, m({{"dinheiro", V("20")}, {"troco", V("1.5")}}));
        const db::Result ant = ConsultaFechamentoAnterior(c, dia(10));
        QCOMPARE(ant.rows(), 1);
        QCOMPARE(*ant.date(0, QStringLiteral("data")), dia(5));
        QCOMPARE(dec(ant, QStringLiteral("fechamento")), D("80"));
        // When no session comes before the date the result has no row at all, unlike the
        // accumulated totals below.
        QVERIFY(ConsultaFechamentoAnterior(c, dia(1)).isEmpty());
        // Open and closed sessions are added together: 10 + 20 = 30 in cash, and the change of 1.5
        // comes from the open one alone.
        const db::Result a = ConsultaAcumuladoCaixas(c, kPeriodo);
        QCOMPARE(dec(a, QStringLiteral("dinheiro")), D("30"));
        QCOMPARE(dec(a, QStringLiteral("fp")), D("5"));
        QCOMPARE(dec(a, QStringLiteral("suprimento_total")), D("3"));
        QCOMPARE(dec(a, QStringLiteral("troco")), D("1.5"));
        // A period without sessions must still give a row in which each column is 0, so the page
        // has figures to print.
        const db::Result vazio = ConsultaAcumuladoCaixas(c, {dia(20), dia(21)});
        for (const QString& col : vazio.columnNames())
            QVERIFY2(dec(vazio, col) == D("0"), qPrintable(col));

        report::Report r = RelatorioTotalCaixaFarmacia();
        parametrosPadrao(r, kPeriodo);
        r.bind(QStringLiteral("tabela"), ConsultaFechamentoAnterior(c, dia(10)));
        r.bind(QStringLiteral("Tabela2"), ConsultaAcumuladoCaixas(c, kPeriodo));
        const QString t = pdf(r);
        for (const QString& x :
             {S("Fechamento Anterior"), S("05/03/2026"), S("80,00"), S("Acumulado Do Período De: 10/03/2026"),
              S("Cheque-Pré"), S("Farmacia Popular"), S("30,00"), S("1,50")})
            QVERIFY2(t.contains(x.simplified()), qPrintable(x + u'\n' + t));
    }

    // Today's cards whatever the period; an open session of the period is drawn in red.
    void totalCaixa() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // These two sessions are of the clock's day, outside kPeriodo. They feed the list of
        // today's sessions and must not touch the period's figures.
        sessao(c, 1, dia(12), 1, true, m({{"fechamento", V("10")}}));
        sessao(c, 2, dia(12), 1, false, m({{"fechamento", V("20")}}));
        sessao(c, 1, dia(10), 1, true,
               m({{"receb_total", V("33")},
                  {"venda_credito_compra_gerado", V("2")},
                  {"receb_credito_compra_gerado", V("3")}}));
        sessao(c, 2, dia(11), 1, false, m({{"total_devolucao", V("4.25")}, {"suprim_total", V("6")}}));
        const db::Result det = ConsultaCaixasDetalhados(c, kPeriodo);
        // The detailed list spells the state out as SIM or NÃO, while the list of the day below
        // keeps the stored S and N.
        QCOMPARE(textos(det, QStringLiteral("fechado")), QStringList({"SIM", S("NÃO")}));
        QCOMPARE(textos(det, QStringLiteral("estacao")), QStringList({"1", "2"}));
        const db::Result hoje = ConsultaCaixasDoDia(c, Clock::today());
        QCOMPARE(textos(hoje, QStringLiteral("fechado")), QStringList({"S", "N"}));
        const db::Result tot = ConsultaTotalCaixaPeriodo(c, kPeriodo);
        // Credit generated by sales and by receipts is joined in one figure: 2 + 3 = 5.
        QCOMPARE(dec(tot, QStringLiteral("total_credito_compra_gerado")), D("5"));
        QCOMPARE(dec(tot, QStringLiteral("suprimento_total")), D("6"));
        // Only today's sessions were given a closing, 10 and 20. A result of 0 shows that neither
        // slipped into the period's total.
        QCOMPARE(dec(tot, QStringLiteral("fechamento")), D("0"));
        // Compares names and order, so a column added to the query or to ColunasTotalCaixa alone
        // fails here.
        QCOMPARE(tot.columnNames(), ColunasTotalCaixa());

        report::Report r = RelatorioTotalCaixa();
        parametrosPadrao(r, kPeriodo);
        r.bind(QStringLiteral("Tabela"), ConsultaTotalCaixaPeriodo(c, kPeriodo));
        r.bind(QStringLiteral("Tabela2"), ConsultaCaixasDetalhados(c, kPeriodo));
        r.bind(QStringLiteral("Tabela3"), ConsultaCaixasDoDia(c, Clock::today()));
        const QString t = pdf(r);
        for (const QString& x : {S("Total Caixa 1"), S("Total Caixa 2"), S("Tot.Recto"), S("Movimentação"),
                                 S("Total Geral Caixas Do Período De: 10/03/2026   Até: 11/03/2026"),
                                 S("Cheque Pré Cai"), S("Crédito Gerado"), S("33,00"), S("4,25"), S("5,00")})
            QVERIFY2(t.contains(x.simplified()), qPrintable(x + u'\n' + t));
        // Seventeen column heads side by side, each clear of the next ("Juros", "Movimentação").
        const QStringList defeitos = test::DefeitosPdf(r);
        QVERIFY2(defeitos.isEmpty(), qPrintable(defeitos.join(QStringLiteral(", "))));
        // The spaced titles, as laid out (a reader of the PDF takes their letters for words).
        const QStringList linhas = r.dump().lines();
        for (const QString& x :
             {S("T o t a l   C a i x a s   d e   H o j e"), S("C a i x a s   D e t a l h a d o s")})
            QVERIFY2(linhas.filter(x).size() == 1, qPrintable(x));
        // The lines' frames: green for the closed session, red for the open one.
        QSet<QRgb> cores;
        // Page items are of several kinds, and get_if gives null for those that are not boxes. The
        // height limit keeps the low frames of the session lines and passes over taller boxes.
        for (const report::Page& p : r.dump().pages)
            for (const report::PageItem& i : p.items)
                if (const auto* b = std::get_if<report::BoxItem>(&i); b && b->rect.height() < 6)
                    cores.insert(b->colour.rgb());
        // The sets must be equal, so a third colour on a low box fails as surely as an absent one.
        QCOMPARE(cores, QSet<QRgb>({QColor(0, 128, 0).rgb(), QColor(Qt::red).rgb()}));
    }

    void movimentoSimplificado() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Settings of station 1 for Visa debit: a fee of 2 percent, and the money credited 3 days
        // after the sale.
        test::InsereParametrosCartao(c, 1,
                                     {{QStringLiteral("visa_debito_juro"), V("2")},
                                      {QStringLiteral("visa_debito_dias_reembolso"), 3}});
        // Issued before "De", credited within the period.
        InsereVendaCaixa(c, 1, dia(8),
                         m({{"cartao", V("100")},
                            {"total", V("100")},
                            {"tipo_cartao", QStringLiteral("D")},
                            {"bandeira", QStringLiteral("V")}}));
        const qint64 venda = InsereVendaCaixa(
            c, 1, dia(10),
            m({{"dinheiro", V("50")}, {"troco", V("5")}, {"desconto", V("1")}, {"total", V("45")}}));
        // Two settled receivables for one sale. Joining them must not count the sale twice: its
        // change must stay 5 and its discount 1.
        for (int i = 0; i < 2; ++i)
            InsereLinha(
                c, QStringLiteral("receber"),
                {{QStringLiteral("documento"), venda}, {QStringLiteral("recebido"), QStringLiteral("S")}});
        InsereVendaCaixa(c, 1, dia(10), m({{"dinheiro", V("30")}, {"total", V("30")}}));
        // Belongs to station 2, so its 1000 must stay out of the figures of station 1.
        InsereVendaCaixa(c, 2, dia(10), m({{"dinheiro", V("1000")}}));
        sessao(c, 1, dia(10), 1, false, m({{"abertura_dinheiro", V("100")}, {"abertura_total", V("100")}}));
        InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("R"),
                             m({{"dinheiro", V("20")}, {"juro_recebimento", V("2")}, {"total", V("20")}}));
        InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("U"),
                             m({{"dinheiro", V("10")}, {"cartao", V("5")}, {"total", V("15")}}));
        InsereMovimentoCaixa(
            c, 1, dia(11), QStringLiteral("G"),
            m({{"dinheiro", V("8")}, {"cartao", V("3")}, {"cheque_pre", V("1")}, {"total", V("12")}}));
        // Reversed, so its 500 must not enter the withdrawals, which are expected to be 12.
        InsereMovimentoCaixa(
            c, 1, dia(11), QStringLiteral("G"),
            m({{"dinheiro", V("500")}, {"total", V("500")}, {"estornado", QStringLiteral("S")}}));
        // Falling due on "De" counts, once per sale and value; on "Até" it does not.
        InsereVencimento(c, QStringLiteral("vendas4"), venda, dia(10), V("25"));
        InsereVencimento(c, QStringLiteral("vendas4"), venda, dia(10), V("25"));
        InsereVencimento(c, QStringLiteral("vendas4"), venda, dia(11), V("99"));
        InsereVencimento(c, QStringLiteral("vendas5"), venda, dia(10), V("40"));

        const MovimentoSimplificado s = ConsultaMovimentoSimplificado(c, kPeriodo, 1);
        // Supply and withdrawal are the totals of their movements, 15 and 12. The card column
        // shows only the 5 supplied: the sale of the 8th counts in cartaoCai, and the 3 withdrawn
        // are kept apart in cartaoSacado.
        const QList<std::pair<const char*, const char*>> esperado = {
            {"dinheiro", "167"}, {"cheque_bom", "0"}, {"cartao", "5"}, {"cheque_pre", "0"},
            {"troco", "5"},      {"desconto", "1"},   {"juros", "2"},  {"suprimento", "15"},
            {"sangria", "12"},   {"total", "150"}};
        for (const auto& [col, v] : esperado)
            QVERIFY2(
                dec(s.tabela, QString::fromLatin1(col)) == D(v),
                qPrintable(QString::fromLatin1(col) + u' ' + s.tabela.text(0, QString::fromLatin1(col))));
        // The sale of the 8th brings 100 less 2 percent, 98, credited on the 11th. The vendas4
        // amount of 25 is added once although stored twice: 98 + 25 = 123.
        QCOMPARE(s.cartaoCai, D("123"));
        // The 40 comes from vendas5, due on the first day of the period.
        QCOMPARE(s.chequeCai, D("40"));
        QCOMPARE(s.cartaoSacado, D("3"));
        QCOMPARE(s.chequeSacado, D("1"));
        // Card money is what the table shows plus what falls due less what was withdrawn: 5 + 123
        // - 3 = 125. Cheques follow the same rule: 0 + 40 - 1 = 39.
        QCOMPARE(s.cartao, D("125"));
        QCOMPARE(s.cheque, D("39"));
        // Cash, cards and cheques together: 167 + 125 + 39 = 331. This is not the table's own
        // total column, which is 150.
        QCOMPARE(s.total, D("331"));

        // The other station's card window and due money stay out.
        const MovimentoSimplificado outra = ConsultaMovimentoSimplificado(c, kPeriodo, 2);
        // Station 2 has a cash sale of 1000 but no session and no receivable, and its cash is
        // still expected to be 0.
        QCOMPARE(dec(outra.tabela, QStringLiteral("dinheiro")), D("0"));
        QCOMPARE(outra.total, D("0"));

        // An empty period must give zeros and not nulls, in the table as well as in the sums
        // worked out from it.
        const MovimentoSimplificado vazio = ConsultaMovimentoSimplificado(c, {dia(20), dia(21)}, 1);
        for (const char* col : {"dinheiro", "cheque_bom", "ticket", "outros", "troco", "total", "sangria"})
            QVERIFY2(dec(vazio.tabela, QString::fromLatin1(col)) == D("0"), col);
        QCOMPARE(vazio.total, D("0"));
        QCOMPARE(vazio.cartaoCai, D("0"));

        report::Report r = RelatorioMovimentoCaixa();
        parametrosPadrao(r, kPeriodo);
        // These five figures are not columns of the bound table. They reach the page as text
        // already formatted, so Dinheiro must be applied here.
        r.setParam(QStringLiteral("pCARTAO"), Dinheiro(s.cartao));
        r.setParam(QStringLiteral("pCHEQUE"), Dinheiro(s.cheque));
        r.setParam(QStringLiteral("pCARTAO_CAI"), Dinheiro(s.cartaoCai));
        r.setParam(QStringLiteral("pCHEQUE_CAI"), Dinheiro(s.chequeCai));
        r.setParam(QStringLiteral("pTOTAL"), Dinheiro(s.total));
        r.bind(QStringLiteral("Tabela2"), ConsultaMovimentoSimplificado(c, kPeriodo, 1).tabela);
        // Lines are taken from the layout and not from the PDF, so that a label and its value can
        // be read together with the exact dots.
        const QStringList linhas = r.dump().lines();
        // Returns what follows the label on the first line that begins with it. The dots are part
        // of the label and tell "Total Cartão" from "Total Cartão Cai". If no line matches, the
        // marker text makes the failed comparison say so.
        const auto linha = [&](const QString& rotulo) {
            for (const QString& l : linhas)
                if (l.startsWith(rotulo))
                    return l.mid(rotulo.size()).trimmed();
            return QStringLiteral("<ausente>");
        };
        QCOMPARE(linha(S("Total Dinheiro.............")), QStringLiteral("167,00"));
        QCOMPARE(linha(S("Total Cheque Pre........")), QStringLiteral("39,00"));
        QCOMPARE(linha(S("Total Cartão.................")), QStringLiteral("125,00"));
        QCOMPARE(linha(S("Total Cartão Cai............")), QStringLiteral("123,00"));
        QCOMPARE(linha(S("Total Cheque Pre Cai....")), QStringLiteral("40,00"));
        QCOMPARE(linha(S("Sangria.........................")), QStringLiteral("12,00"));
        QCOMPARE(linha(S("TOTAL..............")), QStringLiteral("331,00"));
        const QString t = pdf(r);
        for (const QString& x :
             {S("TOTALIZADORES"), S("ESPECIFICAÇÕES"), S("Total Juros"), S("331,00"), S("167,00")})
            QVERIFY2(t.contains(x.simplified()), qPrintable(x + u'\n' + t));
    }

    // Created when missing, emptied when left behind, dropped at the end, one per station.
    void tabelaTrabalho() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // to_regclass gives null for a name that does not exist instead of raising an error, so
        // the same query answers both cases. PostgreSQL's true arrives as the text "t".
        const auto existe = [&c](const char* nome) {
            return c.exec(QStringLiteral("select to_regclass(:n) is not null"),
                          {{QStringLiteral("n"), QString::fromLatin1(nome)}})
                       .text(0, 0) == QLatin1String("t");
        };
        // Plays the part of a table left by an earlier run, with one row in it, under the very
        // name that station 7 will use.
        c.exec(QStringLiteral("create table tmpcaixa_7 (valor numeric(14,2))"));
        c.exec(QStringLiteral("insert into tmpcaixa_7 values (1)"));
        {
            TabelaTrabalhoCaixa t(c, QStringLiteral("TmpCaixa"), 7, QStringLiteral("valor numeric(14,2)"));
            // Held open beside the first, to show that the station's number in the name keeps two
            // work tables apart.
            TabelaTrabalhoCaixa outra(c, QStringLiteral("TmpCaixa"), 8,
                                      QStringLiteral("valor numeric(14,2)"));
            // The name comes back in lower case, with the station appended and already quoted,
            // ready to be joined into SQL as the next check does.
            QCOMPARE(t.nome(), QStringLiteral("\"tmpcaixa_7\""));
            // A count of 0 shows that the old row was removed when the existing table was taken
            // over.
            QCOMPARE(c.exec(QStringLiteral("select count(*) from ") + t.nome()).text(0, 0),
                     QStringLiteral("0"));
            QVERIFY(existe("tmpcaixa_8"));
        }
        // Both objects went out of scope with the block, and their destructors dropped the tables.
        QVERIFY(!existe("tmpcaixa_7"));
        QVERIFY(!existe("tmpcaixa_8"));
        try {
            TabelaTrabalhoCaixa t(c, QStringLiteral("TmpCaixa"), 7, QStringLiteral("valor numeric(14,2)"));
            // Thrown while the table exists. Unwinding destroys t, so the drop must happen without
            // any call from the code that failed. The empty handler only lets the test go on to
            // check it.
            throw std::runtime_error("falha no meio");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!existe("tmpcaixa_7"));
    }
};

// Supplies main(). The .moc included after it holds the meta-object code of the class above, which
// is declared in a .cpp file and would not link without it.
QTEST_MAIN(TstRelatoriosCaixa)
#include "tst_relatorioscaixa.moc"
