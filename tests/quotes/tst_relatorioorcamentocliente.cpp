// The report of a customer's quotes in a period: every quote whatever its state, the period's last
// day included, a quote without product lines absent; the validity typed or each quote's own; the
// values "Mostrar Valor:" hides; the screen's checks, typed as the clerk does.

#include "platform/report/Render.h"
#include "quotes/RelatorioOrcamentoCliente.h"
#include "quotes/UFrmRelatorioOrcamentoClientePeriodo.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
// Decodes UTF-8, which the accented texts compared here need; reading them as Latin-1 would split
// each accented letter into two wrong ones.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Both ends belong to the period: a quote issued on the 30th is in, one issued on the day after is
// out.
const QDate kDe(2026, 11, 1), kAte(2026, 11, 30);
} // namespace

// The quotes are stored once and the tests only read them, so their order does not matter. The
// tests climb from the query rows to the PDF text and then to the screen, all on the same five
// quotes. A quote added to the fixture changes the row counts and the grand totals that several
// tests expect.
class TstRelatorioOrcamentoCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    qint64 cliente = 0, outro = 0, vendedor = 0;
    // Quote numbers in the order of insertion: 0 and 1 are the two the report must show.
    QList<qint64> numeros;
    db::Connection& c() { return tdb->conn(); }

    // Stores a quote's heading and, unless told otherwise, one product line, and returns the
    // number the database gave it. The line's figures agree with each other: 2 x 10.50 = 21 cash
    // and 2 x 12.25 = 24.50 on credit. The validity is 10 days, from which the expected due dates
    // are worked out.
    qint64 orcamento(qint64 cli, const QDate& emissao, const char* lancado, const char* venda,
                     bool linhas = true) {
        const qint64 n = InsereLinha(c(), S("orcamentos1"),
                                     {{S("emissao"), emissao},
                                      {S("lancado"), S(lancado)},
                                      {S("venda"), S(venda)},
                                      {S("codigo_cliente"), cli},
                                      {S("nome_cliente"), S("MARIA")},
                                      {S("codigo_vendedor"), vendedor},
                                      {S("nome_vendedor"), S("CARLA")},
                                      {S("qtd_dias_validade_precos"), 10}},
                                     S("numero"));
        // Without this row the quote is a heading alone, the case the report leaves out.
        if (linhas)
            InsereLinha(c(), S("orcamentos2"),
                        {{S("numero"), n},
                         {S("codigo_produto"), 1},
                         {S("nome_produto"), S("CANECA AZUL")},
                         {S("un"), S("UN")},
                         {S("qtd"), 2},
                         {S("valor_un_vista"), S("10.50")},
                         {S("valor_total_vista"), 21},
                         {S("valor_un_prazo"), S("12.25")},
                         {S("valor_total_prazo"), S("24.50")}});
        return n;
    }
    // The report's PDF text.
    QString pdf(TFiltroRelatorioOrcamentos f) {
        // The directory and its file go when this returns, so the text is taken out of the PDF
        // before that.
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(S("r.pdf"));
        auto r = RelatorioOrcamentosCliente(c(), f);
        report::writePdf(*r, arquivo);
        return pdfPages(arquivo).join(u'\n');
    }
    // Sets only the customer and the period; the validity, the values shown and the title keep
    // their defaults until a test changes them.
    TFiltroRelatorioOrcamentos filtro() {
        TFiltroRelatorioOrcamentos f;
        f.cliente = cliente;
        f.de = kDe;
        f.ate = kAte;
        return f;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = InsereCliente(c(), S("MARIA"), {{S("pessoa"), S("F")}});
        outro = InsereCliente(c(), S("JOSE"));
        vendedor = InsereVendedor(c(), S("CARLA"));
        c().exec(S("insert into produtos (codigo, nome) values (1, 'CANECA AZUL')"));
        // Five quotes of which two qualify: the others fail by date, by having no product line and
        // by belonging to another customer. The two that qualify differ in `venda`, so a filter on
        // that state would show up as a missing row.
        numeros = {orcamento(cliente, kDe, "S", "N"),             // booked
                   orcamento(cliente, kAte, "S", "S"),            // sold, on the period's last day
                   orcamento(cliente, kAte.addDays(1), "N", "N"), // after the period
                   orcamento(cliente, kDe, "N", "N", false),      // no product line
                   orcamento(outro, kDe, "N", "N")};
    }

    // Checks the query without the layout. The second quote is issued on 30/11/2026 and valid for
    // 10 days, so it falls due on 10/12/2026, across the month's end.
    void linhas() {
        const auto r = LinhasRelatorioOrcamentos(c(), cliente, kDe, kAte);
        QCOMPARE(r.rows(), 2);
        QCOMPARE(*r.integer(0, S("numero")), numeros[0]);
        QCOMPARE(*r.integer(1, S("numero")), numeros[1]);
        QCOMPARE(*r.date(1, S("vencimento")), kAte.addDays(10));
    }

    // Each quote under its own heading, with its validity; the grand totals of both.
    void vencimento_data() {
        QTest::addColumn<QString>("vencimento");
        QTest::addColumn<QStringList>("esperados");
        // An empty validity means each quote's own: 01/11 plus 10 days is 11/11, and 30/11 plus 10
        // days is 10/12. A typed date takes the place of both.
        QTest::newRow("de cada orçamento")
            << QString() << QStringList{S("Vencimento: 11/11/2026"), S("Vencimento: 10/12/2026")};
        QTest::newRow("digitado") << S("31/12/2026") << QStringList{S("Vencimento: 31/12/2026")};
    }
    void vencimento() {
        QFETCH(QString, vencimento);
        QFETCH(QStringList, esperados);
        auto f = filtro();
        f.vencimento = vencimento;
        const QString t = pdf(f);
        for (const QString& e : esperados)
            QVERIFY2(containsAsWords(t, e), qPrintable(t));
        // One heading for each quote that qualifies, so a third would mean that one of the
        // excluded quotes got in.
        QCOMPARE(t.count(S("Nº Orçamento:")), 2);
        // The grand totals add the two quotes: 21 + 21 = 42,00 cash and 24,50 + 24,50 = 49,00 on
        // credit. With `mostra` left at its default, both kinds of value are printed.
        for (const char* e : {"Relatório Orçamentos Clientes/Período", "Período De 01/11/2026 Até 30/11/2026",
                              "CANECA AZUL", "Valor Total Geral á Vista :", "42,00",
                              "Valor Total Geral á Prazo :", "49,00", "P. Venda Vista", "P. Total Prazo"})
            QVERIFY2(containsAsWords(t, S(e)), e);
    }

    // "Prazo" prints no cash heading, value or total; "Vista" no credit ones.
    void mostrarValor_data() {
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // Each row looks for its own heading, unit price and grand total and for the absence of
        // the other kind's. The figures differ between cash and credit, so finding one can't be
        // mistaken for the other.
        QTest::newRow("prazo") << S("P") << QStringList{S("P. Venda Prazo"), S("12,25"), S("49,00")}
                               << QStringList{S("P. Venda Vista"), S("P. Total Vista"), S("10,50"),
                                              S("42,00")};
        QTest::newRow("vista") << S("V") << QStringList{S("P. Venda Vista"), S("10,50"), S("42,00")}
                               << QStringList{S("P. Venda Prazo"), S("P. Total Prazo"), S("12,25"),
                                              S("49,00")};
    }
    void mostrarValor() {
        QFETCH(QString, mostra);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        auto f = filtro();
        f.mostra = mostra;
        // A title set in the filter must reach the page; the period test leaves it unset and finds
        // the report's usual title instead.
        f.titulo = S("ORÇAMENTOS DE NOVEMBRO");
        const QString t = pdf(f);
        QVERIFY(t.contains(S("ORÇAMENTOS DE NOVEMBRO")));
        for (const QString& e : presentes)
            QVERIFY2(t.contains(e), qPrintable(e));
        for (const QString& e : ausentes)
            QVERIFY2(!t.contains(e), qPrintable(e));
    }

    // The screen: the checks in order, then the report of the typed customer and period.
    void tela() {
        TFrmRelatorioOrcamentoClientePeriodo w(c(), 1);
        MostraAtiva(w);
        // The typing helpers send keys to whatever holds the focus, so the test has to start from
        // the code field.
        w.codigo->setFocus();
        {
            // The block ends this script before the next one starts, so each click is checked
            // against its own message only.
            ScriptedPrompts s;
            s.expect(S("Codigo Não Informado !"));
            QTest::mouseClick(w.confirmar, Qt::LeftButton);
            CONFERE(s);
        }
        DigitaNoFoco(QString::number(cliente));
        // Enter on the code looks the customer up, fills in the name and moves on to the first
        // date.
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(w.nome->text(), S("MARIA"));
        QCOMPARE(QApplication::focusWidget(), w.de);
        {
            // The customer is now accepted and the dates are still untyped, so the same button
            // gets as far as the period check.
            ScriptedPrompts s;
            s.expect(S("Período Incorreto !"));
            QTest::mouseClick(w.confirmar, Qt::LeftButton);
            CONFERE(s);
        }
        // The dates typed, Enter from one field to the next.
        DigitaNoFoco(S("01112026"));
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.ate);
        DigitaNoFoco(S("30112026"));
        TeclaNoFoco(Qt::Key_Return);
        // Only digits were typed; the field supplies the slashes.
        QCOMPARE(w.de->text(), S("01/11/2026"));
        // On its mark: the button is wider than its mark and caption.
        QTest::mouseClick(w.mostraPrazo, Qt::LeftButton, {}, QPoint(6, w.mostraPrazo->height() / 2));
        // Stays without a value until the chooser below runs, so the last comparison also fails if
        // the report is never reached.
        std::optional<QString> mostra;
        // Given no expected message: with every field filled in, confirming must not prompt at
        // all.
        ScriptedPrompts nenhuma;
        // Takes the place of the output choice, notes the parameter the report was built with and
        // returns no choice, so nothing is sent to a printer or file. The earlier chooser is kept
        // to be put back.
        const auto antes = report::setOutputChooser([&](const report::Report& r, QWidget*) {
            mostra = r.param(S("pMostra"));
            return std::optional<report::OutputChoice>();
        });
        QTest::mouseClick(w.confirmar, Qt::LeftButton);
        // The lambda holds references to this function's locals, so it must not stay installed
        // after they are gone; it is removed before the checks, which may return early.
        report::setOutputChooser(antes);
        CONFERE(nenhuma);
        QCOMPARE(mostra, std::optional<QString>(S("P")));
    }
};

// The screen test needs the application object this macro creates. The include after it brings in
// the moc code, needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstRelatorioOrcamentoCliente)
#include "tst_relatorioorcamentocliente.moc"
