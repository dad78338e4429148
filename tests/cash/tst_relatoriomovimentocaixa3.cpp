// The simple cash movement report: its lists and summary over a small shop's three days, the
// page as a reader of the PDF sees it, and the screen's stations, scope and failure.

#include "cash/RelatorioMovimentoCaixa3.h"
#include "cash/uFrmRelatorioMovimentoCaixa3.h"
#include "platform/core/Clock.h"
#include "tests/cash/ApoioRelatoriosCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::cash;
using test::InsereLinha;
using test::InsereMovimentoCaixa;
using test::InsereVencimento;
using test::InsereVendaCaixa;
using test::TextoPdf;

namespace {

// Checks the simple cash movement report at two levels: the query and its rendered page, then the
// form that launches it. A seeded shop gives the query test figures that can be worked out by
// hand, and the same result object is then moved into the report and read back as PDF text. The
// form test seeds only stations and sessions, and swaps the form's run callback for one that
// records the report parameters. Both tests get a fresh database and a clock fixed on 12 March
// 2026, the last day of the period the query test uses.
QDate dia(int d) {
    return QDate(2026, 3, d);
}

// Both ends are inclusive: the sales of the 10th and the withdrawal of the 12th all count in the
// expected figures.
const Periodo kTresDias{dia(10), dia(12)};

// Adds a receivable row that marks the sale as received. The sale of station 2 gets no such row
// and is still listed when the scope includes that station.
void recebida(db::Connection& c, qint64 venda) {
    InsereLinha(c, QStringLiteral("receber"),
                {{QStringLiteral("documento"), venda}, {QStringLiteral("recebido"), QStringLiteral("S")}});
}

// Opens a session through the shared helper, then uses the number it returns to set the opening
// amount on that row alone. Cash and total get the same value, so the opening is all cash.
void sessao(db::Connection& c, int estacao, const QDate& data, const char* abertura) {
    const int numero = test::insereCaixa(c, estacao, data, 1, false);
    c.exec(QStringLiteral("update caixa set abertura_dinheiro = :v, abertura_total = :v where numero = :n"),
           {{QStringLiteral("v"), V(abertura)}, {QStringLiteral("n"), numero}});
}

// Station 1 over 10 to 12 March, with a sale of station 2 and a card sale of the 8th credited on
// the 11th.
void loja(db::Connection& c) {
    // These terms drive the card credit: 2 percent off 100 leaves 98, and 3 days after the 8th is
    // the 11th, inside the period.
    test::InsereParametrosCartao(
        c, 1,
        {{QStringLiteral("visa_debito_juro"), V("2")}, {QStringLiteral("visa_debito_dias_reembolso"), 3}});
    // Sold before the period, so it stays out of the sales list and the card total, and shows up
    // only in cartaoCai through its credit date.
    InsereVendaCaixa(c, 1, dia(8),
                     test::Colunas({{"cartao", V("100")},
                                    {"total", V("100")},
                                    {"tipo_cartao", QStringLiteral("D")},
                                    {"bandeira", QStringLiteral("V")}}));
    sessao(c, 1, dia(10), "100");
    // A second opening inside the period. Adding it too would raise the expected cash from 207 to
    // 257.
    sessao(c, 1, dia(11), "50");
    // The customer hands over 50 and gets 5 back, so the sale is worth 45. The cash sum takes the
    // 50 and subtracts the change separately. The voucher of 3 feeds only the credit used.
    const qint64 troco = InsereVendaCaixa(
        c, 1, dia(10),
        test::Colunas(
            {{"dinheiro", V("50")}, {"troco", V("5")}, {"total", V("45")}, {"vale_compra", V("3")}}));
    recebida(c, troco);
    const qint64 devolvida =
        InsereVendaCaixa(c, 1, dia(10), test::Colunas({{"dinheiro", V("100")}, {"total", V("100")}}));
    recebida(c, devolvida);
    // The returned item takes 30 off the 100 sale, so the list shows 70, while the cash sum still
    // takes the full 100 that was paid in.
    InsereLinha(c, QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), devolvida},
                 {QStringLiteral("valor_total"), V("30")},
                 {QStringLiteral("desconto"), V("0")},
                 {QStringLiteral("devolvido"), QStringLiteral("S")}});
    InsereLinha(c, QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), devolvida},
                 {QStringLiteral("valor_total"), V("70")},
                 {QStringLiteral("desconto"), V("0")},
                 {QStringLiteral("devolvido"), QStringLiteral("N")}});
    // Due on "De" counts once per sale and value; due on the second day it does not.
    InsereVencimento(c, QStringLiteral("vendas4"), troco, dia(10), V("25"));
    // An exact repeat of the row above. Counting it would make cartaoCai 148 instead of 123.
    InsereVencimento(c, QStringLiteral("vendas4"), troco, dia(10), V("25"));
    InsereVencimento(c, QStringLiteral("vendas4"), troco, dia(11), V("99"));
    // The vendas5 due date feeds chequeCai, whereas the vendas4 ones feed cartaoCai.
    InsereVencimento(c, QStringLiteral("vendas5"), troco, dia(10), V("40"));
    // A sale on terms: its 80 appears in valorPrazo and leaves both the cash total and vendaVista
    // untouched.
    InsereLinha(c, QStringLiteral("vendas1"),
                {{QStringLiteral("estacao"), 1},
                 {QStringLiteral("emissao"), dia(11)},
                 {QStringLiteral("tipo"), QStringLiteral("P")},
                 {QStringLiteral("lancado"), QStringLiteral("S")},
                 {QStringLiteral("total"), V("80")}});
    // Large enough to be obvious if station 2 leaks into a report limited to station 1.
    InsereVendaCaixa(c, 2, dia(10), test::Colunas({{"dinheiro", V("1000")}, {"total", V("1000")}}));

    // The interest of 2 is reported in its own column and is not added again to the 20 of cash
    // received.
    InsereMovimentoCaixa(c, 1, dia(10), QStringLiteral("R"),
                         test::Colunas({{"dinheiro", V("20")},
                                        {"juro_recebimento", V("2")},
                                        {"total", V("20")},
                                        {"credito_compra_gerado", V("1")},
                                        {"codigo_cliente", 7},
                                        {"nome_cliente", QStringLiteral("MARIA DAS DORES")},
                                        {"estornado", QStringLiteral("N")}}));
    InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("D"),
                         test::Colunas({{"dinheiro", V("20")},
                                        {"total", V("20")},
                                        {"codigo_cliente", 7},
                                        {"nome_cliente", QStringLiteral("MARIA DAS DORES")},
                                        {"estornado", QStringLiteral("N")}}));
    // A withdrawal against an expense: it is listed under sangrias but not under pagamentos, which
    // holds only the supplier one below.
    InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("G"),
                         test::Colunas({{"dinheiro", V("8")},
                                        {"total", V("8")},
                                        {"codigo_despesa", 2},
                                        {"nome_despesa", QStringLiteral("LANCHE")},
                                        {"estornado", QStringLiteral("N")}}));
    // A withdrawal paid to a supplier appears in both lists, yet its 30 is subtracted from cash
    // once: 8 + 30 = 38.
    InsereMovimentoCaixa(c, 1, dia(12), QStringLiteral("G"),
                         test::Colunas({{"dinheiro", V("30")},
                                        {"total", V("30")},
                                        {"codigo_fornecedor", 4},
                                        {"nome_fornecedor", QStringLiteral("ATACADO BOM PRECO")},
                                        {"estornado", QStringLiteral("N")}}));
    // Reversed, so its 500 must reach neither the suprimento total nor that list. It is shown only
    // among the reversed entries, under the name of its revenue.
    InsereMovimentoCaixa(c, 1, dia(11), QStringLiteral("U"),
                         test::Colunas({{"dinheiro", V("500")},
                                        {"total", V("500")},
                                        {"codigo_receita", 3},
                                        {"nome_receita", QStringLiteral("VENDA DE SUCATA")},
                                        {"estornado", QStringLiteral("S")}}));
}

QStringList coluna(const db::Result& r, const char* col) {
    return test::coluna(r, QString::fromLatin1(col));
}

} // namespace

// Each test slot runs between init and cleanup, so no rows or recorded runs carry over from one
// test to the next.
class TstRelatorioMovimentoCaixa3 : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db;
    // One entry per report the form launches, holding that report's parameters. Its size also
    // shows whether a failed confirmation launched anything.
    QList<QHash<QString, QString>> execucoes;
    // Valid only between init and cleanup, because the database pointer is null outside them.
    db::Connection& c() { return db->conn(); }

private Q_SLOTS:
    // The clock is fixed before the database is created, so everything a test does sees the same
    // day. The form's default dates depend on it.
    void init() {
        Clock::setFixed(QDateTime(dia(12), QTime(9, 30)));
        db = std::make_unique<test::TestDatabase>();
        execucoes.clear();
    }
    void cleanup() {
        db.reset();
        Clock::release();
    }

    // Follows the seeded figures from the query to the page. The order matters: the result is
    // moved into the report near the end, so the checks on it have to come first.
    void listasEResumo() {
        loja(c());
        MovimentoCaixaSimples s = ConsultaMovimentoCaixaSimples(c(), kTresDias, 1, 1);
        // Cash: sales 150 + receipt 20 + the opening of the 10th only 100, less change 5,
        // withdrawals 38 and the refund 20.
        const QList<std::pair<const char*, const char*>> esperado = {{"dinheiro", "207"},
                                                                     {"cheque_bom", "0"},
                                                                     {"cartao", "0"},
                                                                     {"troco", "5"},
                                                                     {"juros", "2"},
                                                                     {"sangria", "38"},
                                                                     {"suprimento", "0"},
                                                                     {"devolucao", "20"},
                                                                     {"abertura", "100"},
                                                                     {"venda_credito_utilizado", "3"},
                                                                     {"recb_credito_gerado", "1"},
                                                                     {"recb_credito_utilizado", "0"}};
        // The failure message names the column and the value found, since a loop would otherwise
        // not show which pair differed.
        for (const auto& [col, v] : esperado)
            QVERIFY2(
                s.totais.decimal(0, QString::fromLatin1(col)) == D(v),
                qPrintable(QString::fromLatin1(col) + u' ' + s.totais.text(0, QString::fromLatin1(col))));
        // 98 net from the card sale of the 8th plus the 25 due on the 10th, counted once.
        QCOMPARE(s.cartaoCai, D("123"));
        QCOMPARE(s.chequeCai, D("40"));
        QCOMPARE(s.valorPrazo, D("80"));
        QCOMPARE(s.total, D("207"));
        // The two listed sales, 45 + 70, with the returned item already taken off.
        QCOMPARE(s.vendaVista, D("115"));
        QCOMPARE(s.movimentacao, D("115"));
        QCOMPARE(s.creditoGerado, D("1"));
        QCOMPARE(s.creditoUtilizado, D("3"));

        QCOMPARE(coluna(s.vendas, "total"), (QStringList{QStringLiteral("45.00"), QStringLiteral("70.00")}));
        QCOMPARE(coluna(s.vendas, "descricao_outros"), (QStringList{QString(), QString()}));
        QCOMPARE(coluna(s.recebimentos, "nome_cliente"), QStringList{QStringLiteral("MARIA DAS DORES")});
        QCOMPARE(coluna(s.devolucao, "total"), QStringList{QStringLiteral("20.00")});
        QCOMPARE(coluna(s.pagamentos, "nome_fornecedor"), QStringList{QStringLiteral("ATACADO BOM PRECO")});
        QCOMPARE(coluna(s.sangrias, "total"), (QStringList{QStringLiteral("8.00"), QStringLiteral("30.00")}));
        QCOMPARE(s.suprimentos.rows(), 0);
        QCOMPARE(coluna(s.estornados, "operacao"), QStringList{QStringLiteral("SUPRIMENTO")});
        QCOMPARE(coluna(s.estornados, "nome"), QStringList{QStringLiteral("VENDA DE SUCATA")});

        // The other station's sale joins the lists of the scope that holds it.
        const MovimentoCaixaSimples todas = ConsultaMovimentoCaixaSimples(c(), kTresDias, 1, 2);
        // The two sales of station 1 plus the 1000 of station 2: 45 + 70 + 1000 = 1115. The card
        // sale of the 8th remains outside the period.
        QCOMPARE(todas.vendas.rows(), 3);
        QCOMPARE(todas.vendaVista, D("1115"));

        // The lists and totals move into the report, so s must not be read after this line.
        report::Report r = RelatorioMovimentoCaixaSimples(std::move(s));
        r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("LOJA DO BAIRRO LTDA"));
        r.setParam(QStringLiteral("pCabecalho"), S("Relatório De Movimento De Caixa Simples"));
        r.setParam(QStringLiteral("pObs"), ObsPeriodo(kTresDias));
        r.setParam(QStringLiteral("pEstacao"), S("De 1 Até 1"));
        const QString t = TextoPdf(r);
        // The texts must match the printed page letter for letter, spelling included. The amounts
        // are the cash total, cartaoCai and the sale net of its return, with a decimal comma.
        for (const QString& x :
             {S("CAIXA De 1 Até 1"), S("VENDA Á VISTA"), S("RECEBIMENTOS"), S("PAGAMENTOS"), S("SANGRIAS"),
              S("DEVOLUÇÕES"), S("ESTORNADOS"), S("VENDA DE SUCATA"), S("ATACADO BOM PRECO"),
              S("Totalizador Pagametos"), S("Totalizador Recbimentos"), S("A CAIR BANCO"),
              S("Fechamento Geral"), S("Venda A Prazo"), S("207,00"), S("123,00"), S("70,00"),
              S("conferencia do usuário.")})
            QVERIFY2(t.contains(x), qPrintable(x + u'\n' + t));
    }

    // Drives the form through two successful runs and then two failures. The last step drops a
    // table, so nothing that needs a working query can follow it.
    void tela() {
        // Configured stations (1 and 3) differ on purpose from those with sessions (1, 2 and 5),
        // so the test can tell which source feeds the list and which feeds the full range.
        for (int e : {1, 3})
            InsereLinha(c(), QStringLiteral("parametros_caixa"), {{QStringLiteral("estacao"), e}});
        for (int e : {1, 2, 5})
            test::insereCaixa(c(), e, dia(12), 1, false);
        TFrmRelatorioMovimentoCaixa3 f(nullptr, &c());
        f.NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        // Records the parameters in place of showing the report, so the test runs without a
        // viewer.
        f.Executa = [this](report::Report& r) { execucoes << r.params(); };
        f.show();
        f.activateWindow();
        // The focus check further down needs an active window, as Qt reports no focus widget
        // without one.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), S("Relatório De Movimento De Caixa Simples"));
        QCOMPARE(f.de->text(), QStringLiteral("12/03/2026"));
        QCOMPARE(f.ate->text(), QStringLiteral("12/03/2026"));
        // One entry for the full scope, then stations 1 and 3. Stations 2 and 5 have sessions but
        // are not offered.
        QCOMPARE(f.caixa->count(), 3);
        QCOMPARE(f.caixa->itemText(2), QStringLiteral("3"));
        f.Confirmar->click();
        f.caixa->setCurrentIndex(2);
        f.Confirmar->click();
        QCOMPARE(execucoes.size(), 2);
        // The first run keeps the initial selection, and its range reaches 5, the highest station
        // with a session, although the list stops at 3.
        QCOMPARE(execucoes[0].value(QStringLiteral("pEstacao")), S("De 1 Até 5"));
        QCOMPARE(execucoes[1].value(QStringLiteral("pEstacao")), S("De 3 Até 3"));
        QCOMPARE(execucoes[0].value(QStringLiteral("pObs")), S("Período De: 12/03/2026   Até: 12/03/2026"));
        QCOMPARE(execucoes[0].value(QStringLiteral("pCabecalho")),
                 S("Relatório De Movimento De Caixa Simples"));
        // Sessions were opened but nothing was sold, so the amounts must print as zero rather than
        // blank.
        for (const char* p : {"pCARTAO_CAI", "pCHEQUE_CAI", "pTOTAL", "valorprazo"})
            QVERIFY2(execucoes[0].value(QLatin1String(p)) == QLatin1String("0,00"), p);

        test::ScriptedPrompts prompts;
        // Queued before the click, because the message appears while the click is being handled.
        prompts.expect(S("Período Incorreto !"));
        f.de->clear();
        f.Confirmar->click();
        CONFERE(prompts);
        // After rejecting the period, the form puts the user back on the field that has to be
        // corrected.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.de));
        f.de->setText(QStringLiteral("12/03/2026"));
        // Makes the query fail with a valid period. The database is rebuilt for each test, so the
        // loss stays here.
        c().exec(QStringLiteral("drop table vendas4 cascade"));
        prompts.expect(S("Ocorreu um erro inesperado, Contate o seu programador!"));
        f.Confirmar->click();
        CONFERE(prompts);
        // Still the two earlier runs: neither the empty date nor the failed query launched a
        // report.
        QCOMPARE(execucoes.size(), 2);
    }
};

QTEST_MAIN(TstRelatorioMovimentoCaixa3)
#include "tst_relatoriomovimentocaixa3.moc"
