#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "printing/TelasImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/pos/LancamentoTeste.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// A booked order printed by the printing the program registers: the receipt on paper from the
// booked rows, and a printer that cannot be opened told once while the sale stays booked.

using namespace tulvar;
using test::D;
using test::S;
using ui::PromptAnswer;

class TstImpressaoLancamento : public test::BaseLancamento {
    Q_OBJECT

    std::unique_ptr<test::PaperFile> papel;

    pos::TResultadoLancamento lanca() {
        test::CabecalhoTrabalho cab;
        cab.np = S("P");
        cab.tipo = S("V");
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("10.00")}, {2, D("1"), D("7.50")}});
        tela.np = cab.np;
        tela.impressao.tipo = S("V");
        tela.impressao.vr_cpf_cnpj = S("123.456.789-09");
        return pos::LancarVenda(c(), *t, tela, b->servicos);
    }
    QString lancado(qint64 numero) {
        return c().exec(S("select lancado from vendas1 where numero = :n"), {{S("n"), numero}}).text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        RegistraImpressaoVenda();
    }
    void cleanupTestCase() {
        pos::InstalaImpressaoVenda(nullptr);
        printing::InstalaServicosImpressao(nullptr);
    }
    void init() {
        abre(QTime(10, 30, 15));
        test::InsereProdutoVenda(c(), 1, S("PRODUTO UM"));
        test::InsereProdutoVenda(c(), 2, S("PRODUTO DOIS"));
        test::DefineParametrosEstacao(c(), S("parametros_venda"), 1, test::ParametrosImpressaoNeutros());
        papel = std::make_unique<test::PaperFile>();
        b->servicos.impressao = nullptr; // the one the program registered
    }
    void cleanup() {
        papel.reset();
        fecha();
    }

    void pedidoImpressoDasLinhasLancadas() {
        test::ScriptedPrompts prompts;
        prompts.expect(S("Imprimir A Venda ?"), PromptAnswer::Yes);
        const pos::TResultadoLancamento r = lanca();
        CONFERE(prompts);
        QVERIFY(r.concluida);
        QCOMPARE(lancado(r.numero), S("S"));
        const QByteArray bytes = papel->bytes();
        QVERIFY(bytes.startsWith(QByteArray("\x1B\x40", 2)));
        QVERIFY(bytes.contains("1             - PRODUTO 1"));
        QVERIFY(bytes.contains("          7,50 x      1 -     0,00 =       7,50\r\n"));
        QVERIFY(bytes.contains("Total........:          17,50\r\n"));
        QVERIFY(bytes.endsWith(QByteArray("\x1B\x6D", 2)));
        QVERIFY(tela.impressao.limparCpfCnpj);
        QVERIFY(tela.impressao.vr_cpf_cnpj.isEmpty());
        QVERIFY(!b->avisos.textos().contains(QString::fromUtf8(printing::kFalhaImpressao)));
    }

    void impressoraQueNaoAbreAvisaUmaVez() {
        papel.reset();
        print::PrinterRegistry::instance().clear();
        QTemporaryDir pasta;
        print::PrinterRegistry::instance().addPrinter(
            {S("Quebrada"), print::SinkKind::File, pasta.filePath(S("nao/existe/papel.prn"))});
        test::ScriptedPrompts prompts;
        prompts.expect(S("Imprimir A Venda ?"), PromptAnswer::Yes)
            .expect(QString::fromUtf8(printing::kFalhaImpressao));
        const pos::TResultadoLancamento r = lanca();
        CONFERE(prompts);
        QVERIFY(r.concluida);
        QCOMPARE(lancado(r.numero), S("S"));
        QVERIFY(!b->avisos.textos().contains(QString::fromUtf8(printing::kFalhaImpressao)));
        print::PrinterRegistry::instance().clear();
    }
};

QTEST_MAIN(TstImpressaoLancamento)
#include "tst_impressaolancamento.moc"
