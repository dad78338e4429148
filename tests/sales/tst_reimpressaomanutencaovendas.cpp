// The reprint from the sales list: which documents are offered for each kind of sale, what each
// answer prints, and what is said when a piece of the printing is not there.

#include "sales/ReimpressaoManutencaoVendas.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <stdexcept>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Lets a list of answers travel through the test table as a QVariant, which addColumn and QFETCH
// rely on. The macro has to stay at global scope, outside any namespace.
Q_DECLARE_METATYPE(QList<PromptAnswer>)

class TstReimpressaoManutencaoVendas : public QObject {
    Q_OBJECT

    test::TestDatabase tdb;
    QStringList impresso; // what the pieces were asked to print, in order

    // Sets just the three columns that the choice of documents is tested on and returns the
    // generated "numero".
    qint64 venda(const QString& np, const QString& lancado, const QString& boleto) {
        return test::InsereLinha(tdb.conn(), S("vendas1"),
                                 {{S("np"), np}, {S("lancado"), lancado}, {S("boleto"), boleto}},
                                 S("numero"));
    }
    sales::TServicosReimpressao servicos() {
        sales::TServicosReimpressao s;
        s.ImprimirVenda = [this](qint64) { impresso << S("venda"); };
        s.ImprimirNFCe = [this](qint64) { impresso << S("danfe"); };
        // The flag tells the two SAT papers apart: a sale with lancado "S" records "extrato", one
        // with "N" records "cancelamento".
        s.ImprimirExtratoSat = [this](qint64, bool lancado) {
            impresso << (lancado ? S("extrato") : S("cancelamento"));
        };
        s.ImprimirBoletos = [this](qint64) { impresso << S("boletos"); };
        s.ImprimirVendaOtica = [this](qint64, int via) { impresso << S("otica%1").arg(via); };
        return s;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a table, so no row sees
    // what an earlier one printed.
    void init() { impresso.clear(); }

    // Each kind of sale, the questions in order with their answers, and what got printed.
    void documentos_data() {
        // The column names and types here must match the QFETCH lines in documentos(), and each
        // row must supply its values in this same order.
        QTest::addColumn<QString>("np");
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("boleto");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<QList<PromptAnswer>>("respostas");
        QTest::addColumn<QStringList>("esperado");
        const QString nfce = S("Deseja imprimir NFCe ?"), sat = S("Deseja imprimir cupom SAT ?"),
                      pedido = S("Deseja imprimir pedido ?"), boletos = S("Deseja imprimir o(s) Boleto(s) ?");
        const auto Y = PromptAnswer::Yes, N = PromptAnswer::No;
        // The boleto column is "S" here, yet the NFCe question is the only one expected: for np
        // "N" neither the order nor the boletos are offered.
        QTest::newRow("nfce sim") << S("N") << S("S") << S("S") << QStringList{nfce} << QList{Y}
                                  << QStringList{S("danfe")};
        QTest::newRow("nfce nao, nada mais")
            << S("N") << S("S") << S("N") << QStringList{nfce} << QList{N} << QStringList{};
        QTest::newRow("sat lancada, os dois") << S("S") << S("S") << S("N") << QStringList{sat, pedido}
                                              << QList{Y, Y} << QStringList{S("extrato"), S("venda")};
        // Refusing the SAT paper does not end the sequence; the order is still asked for and
        // printed.
        QTest::newRow("sat lancada, pedido mesmo sem extrato")
            << S("S") << S("S") << S("N") << QStringList{sat, pedido} << QList{N, Y}
            << QStringList{S("venda")};
        // With lancado "N" the same SAT question leads to the cancellation paper, and the order
        // question is dropped.
        QTest::newRow("sat estornada, cancelamento e sem pedido")
            << S("S") << S("N") << S("N") << QStringList{sat} << QList{Y} << QStringList{S("cancelamento")};
        QTest::newRow("pedido com boletos") << S("P") << S("S") << S("S") << QStringList{pedido, boletos}
                                            << QList{Y, Y} << QStringList{S("venda"), S("boletos")};
        // The boleto question does not depend on the answer before it: No to the order and Yes to
        // the boletos prints the boletos alone.
        QTest::newRow("boletos mesmo sem pedido")
            << S("P") << S("S") << S("S") << QStringList{pedido, boletos} << QList{N, Y}
            << QStringList{S("boletos")};
        // np "C" gets the same order question as "P", and boleto "N" leaves out the second
        // question.
        QTest::newRow("cupom sem boleto")
            << S("C") << S("S") << S("N") << QStringList{pedido} << QList{Y} << QStringList{S("venda")};
    }
    void documentos() {
        QFETCH(QString, np);
        QFETCH(QString, lancado);
        QFETCH(QString, boleto);
        QFETCH(QStringList, perguntas);
        QFETCH(QList<PromptAnswer>, respostas);
        QFETCH(QStringList, esperado);
        const qint64 n = venda(np, lancado, boleto);
        test::ScriptedPrompts p;
        // Questions and answers are paired by index, so both lists of a row need the same length;
        // a shorter answer list would be read past its end.
        for (int i = 0; i < perguntas.size(); ++i)
            p.expect(perguntas[i], respostas[i]);
        sales::ImprimirVendaLista(tdb.conn(), n, servicos());
        CONFERE(p);
        QCOMPARE(impresso, esperado);
    }

    // No sale in focus: nothing asked, nothing printed.
    void semVenda() {
        // The script is left empty because a sale number of nullopt should lead to no question at
        // all.
        test::ScriptedPrompts p;
        sales::ImprimirVendaLista(tdb.conn(), std::nullopt, servicos());
        CONFERE(p);
        QVERIFY(impresso.isEmpty());
    }

    // The optical shop prints both copies of its receipt and nothing else; a failure is said once.
    void otica() {
        // The same values as the "nfce sim" row, so the different outcome comes from tipoNegocio
        // alone: no NFCe question is asked and two receipt copies are printed.
        const qint64 n = venda(S("N"), S("S"), S("S"));
        sales::TServicosReimpressao s = servicos();
        s.tipoNegocio = 2;
        test::ScriptedPrompts p;
        sales::ImprimirVendaLista(tdb.conn(), n, s);
        CONFERE(p);
        QCOMPARE(impresso, (QStringList{S("otica1"), S("otica2")}));
        // init() does not run between two steps of one test, so the list is emptied by hand before
        // the failing run.
        impresso.clear();
        s.ImprimirVendaOtica = [this](qint64, int via) {
            impresso << S("otica%1").arg(via);
            // The copy is recorded before the throw, so "otica1" appears even though it failed.
            // The absence of "otica2" then shows that the second copy is not tried after the first
            // one fails.
            throw std::runtime_error("papel");
        };
        // Expected once and without an answer, as this is a message and not a question. The
        // exception must not escape ImprimirVendaLista, or the test would end here.
        p.expect(S(sales::kFalhaImpressaoOtica));
        sales::ImprimirVendaLista(tdb.conn(), n, s);
        CONFERE(p);
        QCOMPARE(impresso, QStringList{S("otica1")});
    }

    // A piece not installed is said to be unavailable when asked for; the others still run.
    void pecaAusente() {
        const qint64 n = venda(S("S"), S("S"), S("N"));
        sales::TServicosReimpressao s = servicos();
        // Empties just this one service; the rest of the set still records as usual.
        s.ImprimirExtratoSat = nullptr;
        test::ScriptedPrompts p;
        // The order of the script matters: the notice comes only after the Yes to the SAT
        // question, and the order question still follows it.
        p.expect(S("Deseja imprimir cupom SAT ?"), PromptAnswer::Yes)
            .expect(S("A impressão do extrato do SAT ainda não está disponível nesta versão."))
            .expect(S("Deseja imprimir pedido ?"), PromptAnswer::Yes);
        sales::ImprimirVendaLista(tdb.conn(), n, s);
        CONFERE(p);
        QCOMPARE(impresso, QStringList{S("venda")});
    }
};

// Generates the main function that runs the private slots above. The moc output is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstReimpressaoManutencaoVendas)
#include "tst_reimpressaomanutencaovendas.moc"
