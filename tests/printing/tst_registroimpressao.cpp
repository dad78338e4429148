/*
 * Checks the two print hooks of the pos side before and after RegistraImpressaoVenda, on one
 * stored sale. Before registration the booking hook returns false and the reprint hook throws;
 * afterwards both write text to the PaperFile. The paper is cleared between prints so that each
 * check sees only its own print, and the order of the steps matters because the registration stays
 * in force until the end of the test.
 */
#include "pos/GanchoImpressaoVenda.h"
#include "pos/GanchoReimpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "printing/TelasImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

// Once registered, the booking's and the sales list's printing go through the dispatch.
class TestRegistroImpressao : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }

    void bookingESalesListPrintOnPaper() {
        ApoioImpressao f;
        PaperFile papel;
        const qint64 n = LancaVendaTeste(f.c, f.Venda());
        pos::TTelaImpressao tela;
        tela.tipo = QStringLiteral("V");
        tela.vr_cpf_cnpj = QStringLiteral("123.456.789-09");
        // Before registration nothing prints and the booking is told so.
        QVERIFY(!pos::ImpressaoVenda().ImprimirVenda(f.c, {nullptr, n, QStringLiteral("P"), true, &tela}));
        QVERIFY_THROWS_EXCEPTION(Failure, pos::ReimpressaoVenda().ImprimirVenda(f.c, n));
        QVERIFY(papel.bytes().isEmpty());

        RegistraImpressaoVenda();
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Imprimir A Venda ?"), PromptAnswer::Yes);
            QVERIFY(pos::ImpressaoVenda().ImprimirVenda(f.c, {nullptr, n, QStringLiteral("P"), true, &tela}));
            CONFERE(prompts);
        }
        QVERIFY(papel.bytes().startsWith(QByteArray("\x1B\x40", 2)));
        QVERIFY(papel.bytes().contains("VENDA A VISTA"));
        // The print also writes back to the screen state passed in: the customer's document is
        // emptied and the flag is set.
        QVERIFY(tela.limparCpfCnpj);
        QVERIFY(tela.vr_cpf_cnpj.isEmpty());
        papel.clear();
        {
            ScriptedPrompts prompts;
            pos::ReimpressaoVenda().ImprimirVenda(f.c, n);
            CONFERE(prompts);
        }
        QVERIFY(papel.bytes().contains("CANETA AZUL"));
        // The optical receipt of both screens, each with its own job title.
        papel.clear();
        QVERIFY(pos::ImpressaoVenda().ImprimirVendaOtica(f.c, {nullptr, n, QStringLiteral("P"), true}, 1));
        // \xBA is a single byte here, so the paper is matched in a one-byte character set and not
        // in UTF-8.
        QVERIFY(papel.bytes().contains("OS N\xBA: "));
        papel.clear();
        pos::ReimpressaoVenda().ImprimirVendaOtica(f.c, n, 1);
        QVERIFY(papel.bytes().contains("OS N\xBA: "));
        // Takes both hooks out again, since they are held outside this test object.
        pos::InstalaImpressaoVenda(nullptr);
        pos::InstalaReimpressaoVenda(nullptr);
    }
};

QTEST_MAIN(TestRegistroImpressao)
#include "tst_registroimpressao.moc"
