// The trade bills of a note on credit: the amounts in words written to the installments, three
// forms numbered "<note> - 1..3" in `pk` order, the PDF's text against a golden file; the drawee's
// lines for a person and a company; a cash note refused with its box.

#include "nfe/DuplicatasNFe.h"
#include "platform/report/Render.h"
#include "shell/ParametrosEstacao.h"
#include "tests/support/Golden.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::nfe;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Covers the bills in three cases, each on a fresh database: a printed run to a PDF, the report's
// text without printing, and a refusal. Nota() has to run before a report is asked for, since it
// both stores the note and opens the settings in `par`.
class TstDuplicatasNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    QTemporaryDir pasta;
    TParametros par;

    // Stores note 40 and leaves `par` open on the settings row until cleanup() closes it.
    // `cliente` overrides fields of the stored customer; empty keeps the fixture's own.
    void Nota(const QString& tipo, const QVariantMap& cliente = {}) {
        test::CenarioNFe55 s;
        s.numero = 40;
        s.cliente = cliente;
        // The note's value is the sum of the installments below: 100.00 + 1234.56 + 50.50 =
        // 1385.06.
        s.nota = {{S("tipo"), tipo}, {S("desconto"), S("5.00")}, {S("valor_nota"), S("1385.06")}};
        // Keys out of the order of their due dates: the order number follows the key.
        s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), S("100.00")}},
                      {{S("vencimento"), QDate(2027, 3, 18)}, {S("valor"), S("1234.56")}},
                      {{S("vencimento"), QDate(2027, 2, 18)}, {S("valor"), S("50.50")}}};
        s.parametros = {{S("emitente_im"), S("998877")}, {S("emitente_complemento"), S("Sala 2")}};
        test::GravaNotaNFe55(*c, s);
        par.setSQL(S("select * from parametros_nota where estacao = 1 and loja = 1"));
        par.open(*c);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() {
        // The chooser is global and the tests' lambdas capture their locals by reference, so it is
        // reset before another test could call into a dead stack frame.
        report::setOutputChooser({});
        // The query was opened on the test's connection, so it is closed before the database goes.
        par.close();
        tdb.reset();
    }

    void tresFormularios() {
        Nota(S("1"));
        const QString pdf = pasta.filePath(S("duplicatas.pdf"));
        QString preview, setup;
        // Takes the place of the output dialog: it notes which report is being printed and sends
        // it to a file in the temporary folder.
        report::setOutputChooser([&](const report::Report& r, QWidget*) {
            setup = r.name();
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pdf;
            return std::optional<report::OutputChoice>(o);
        });
        test::ScriptedPrompts p;
        QVERIFY(ImprimeDuplicatas(*c, {40, 1}, par, QString()));
        CONFERE(p);
        QCOMPARE(setup, S("DuplicateNfe"));
        // By `pk` the values come as 100.00, 1234.56, 50.50. By due date the 50.50 of February
        // would be second, so these rows also fix the order.
        const db::Result e = c->exec(S("select valor_escrito from nota3 where numero = 40 order by pk"));
        QCOMPARE(e.rows(), 3);
        QCOMPARE(e.text(0, 0), S("Cem Reais"));
        QCOMPARE(e.text(1, 0), S("Um Mil, Duzentos E Trinta E Quatro Reais E Cinquenta E Seis Centavos"));
        QCOMPARE(e.text(2, 0), S("Cinquenta Reais E Cinquenta Centavos"));
        const QString texto = test::pdfLayoutPages(pdf).join(u'\f');
        // Starting at -1 lets a match at position 0 pass, while a missing number, for which
        // indexOf returns -1, still fails the comparison.
        int depois = -1;
        for (const char* ordem : {"40 - 1", "40 - 2", "40 - 3"}) {
            const int i = texto.indexOf(S(ordem));
            QVERIFY2(i > depois, ordem);
            depois = i;
        }
        TULVAR_COMPARE_GOLDEN(texto.toUtf8(), S("duplicatas-nfe.txt"));
    }

    // The drawee's two computed lines by the customer's kind.
    void sacado_data() {
        QTest::addColumn<QVariantMap>("cliente");
        QTest::addColumn<QString>("dados");
        QTest::addColumn<QString>("dados2");
        // This row sets only `rg`; the CPF it expects comes from the fixture's data, so a change
        // there breaks this case.
        QTest::newRow("fisica") << QVariantMap{{S("rg"), S("12.345.678-9")}}
                                << S("INSCRIÇÃO CPF.: 123.456.789-09") << S("INSCRIÇÃO RG.: 12.345.678-9");
        QTest::newRow("juridica") << QVariantMap{{S("pessoa"), S("J")},
                                                 {S("cnpj"), S("44.555.666/0001-07")},
                                                 {S("ie"), S("222.333.444.555")}}
                                  << S("INSCRIÇÃO CNPJ.: 44.555.666/0001-07")
                                  << S("INSCRIÇÃO ESTADUAL.: 222.333.444.555");
    }
    void sacado() {
        QFETCH(QVariantMap, cliente);
        QFETCH(QString, dados);
        QFETCH(QString, dados2);
        Nota(S("1"), cliente);
        // Builds the report without an output step, so no chooser is needed; the dump gives its
        // text directly.
        report::Report r = RelatorioDuplicatas(*c, {40, 1}, par, QString());
        const QStringList linhas = r.dump().lines();
        QVERIFY(linhas.join(u'\n').contains(dados));
        QVERIFY(linhas.join(u'\n').contains(dados2));
    }

    void notaAVista() {
        Nota(S("0"));
        // Throws if a report reaches the output step, so a refusal that came too late would not
        // pass unnoticed.
        report::setOutputChooser([](const report::Report&, QWidget*) -> std::optional<report::OutputChoice> {
            throw std::runtime_error("no report for a cash note");
        });
        test::ScriptedPrompts p;
        p.expect(MensagemNotaNaoAPrazo());
        QVERIFY(!ImprimeDuplicatas(*c, {40, 1}, par, QString()));
        CONFERE(p);
        // The refusal has to come before the amounts in words are written: no installment may have
        // been touched.
        QVERIFY(c->exec(S("select 1 from nota3 where valor_escrito is not null")).isEmpty());
    }
};

QTEST_MAIN(TstDuplicatasNFe)
#include "tst_duplicatasnfe.moc"
