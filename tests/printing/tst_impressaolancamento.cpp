#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "pos/GanchoReimpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "printing/TelasImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/DocumentosFiscaisTeste.h"
#include "tests/support/CodigosImpressos.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// A booked order printed by the printing the program registers: the receipt on paper from the
// booked rows, and a printer that cannot be opened told once while the sale stays booked. A SAT
// sale prints its extract and an NFC-e sale its DANFE once committed, from the document the device
// or the authority gave back; the sales list prints both again, and the reversed SAT sale the
// extract of its cancellation.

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
    // A fiscal sale of one item booked through the fakes of the device and the authority.
    pos::TResultadoLancamento lancaFiscal(const QString& np) {
        test::CabecalhoTrabalho cab;
        cab.np = np;
        cab.tipo = S("V");
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("10.00")}});
        tela.np = np;
        tela.bSAT = np == u"S";
        tela.bNFCe = np == u"N";
        tela.impressao.tipo = S("V");
        return pos::LancarVenda(c(), *t, tela, b->servicos);
    }
    // The text lines and the codes read from the pictures of what the paper received.
    QStringList linhasPapel() {
        QStringList l;
        for (const QString& x : test::LinhasEscPos(papel->bytes()))
            l << x.trimmed();
        return l;
    }
    QStringList codigosPapel() {
        QStringList l;
        for (const QImage& f : test::RasterEscPos(papel->bytes()))
            l << test::LeCodigos(f);
        return l;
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

    void satImprimeOExtratoDoCFeAutorizado() {
        b->sat.cfe = test::DocumentoFiscalTeste(S("cfe.xml"));
        b->sat.chave = S("CFe") + test::kChaveCFeTeste;
        test::ScriptedPrompts prompts;
        const pos::TResultadoLancamento r = lancaFiscal(S("S"));
        CONFERE(prompts);
        QVERIFY(r.concluida);
        // What the device gave back, not the sale's rows (whose item is another).
        QVERIFY(linhasPapel().contains(S("Extrato No. 000123")));
        QVERIFY(linhasPapel().contains(S("001 7891234567895 Café torrado 500g")));
        QCOMPARE(codigosPapel(), (QStringList{test::kChaveCFeTeste, test::QrCFeTeste()}));

        // The sales list prints it again; once reversed, the extract of its cancellation.
        papel->clear();
        pos::ReimpressaoVenda().ImprimirExtratoSat(c(), r.numero, true);
        QCOMPARE(codigosPapel(), (QStringList{test::kChaveCFeTeste, test::QrCFeTeste()}));
        c().exec(S("UPDATE vendas1 SET lancado = 'N', xml_cancelado = :x WHERE numero = :n"),
                 {{S("x"), QString::fromUtf8(test::DocumentoFiscalTeste(S("cfe_cancelamento.xml")))},
                  {S("n"), r.numero}});
        papel->clear();
        pos::ReimpressaoVenda().ImprimirExtratoSat(c(), r.numero, false);
        QVERIFY(linhasPapel().contains(S("CANCELAMENTO")));
        QCOMPARE(codigosPapel(), (QStringList{test::kChaveCFeTeste, test::QrCFeTeste(), test::kChaveCancTeste,
                                              test::QrCancTeste()}));
    }

    // A CF-e that cannot be read prints nothing and says why; the sale stays booked.
    void satIlegivelDizPorQue() {
        b->sat.cfe = QByteArray("<CFe><infCFe");
        test::ScriptedPrompts prompts;
        prompts.expectContaining(S("Não foi possível ler o XML autorizado da venda "));
        const pos::TResultadoLancamento r = lancaFiscal(S("S"));
        CONFERE(prompts);
        QVERIFY(r.concluida);
        QCOMPARE(lancado(r.numero), S("S"));
        QVERIFY(papel->bytes().isEmpty());
    }

    void nfceImprimeODanfeDepoisDoCommit() {
        b->nfce.resposta.xmlOriginal = test::DocumentoFiscalTeste(S("nfce.xml"));
        test::ScriptedPrompts prompts;
        const pos::TResultadoLancamento r = lancaFiscal(S("N"));
        CONFERE(prompts);
        QVERIFY(r.concluida);
        const QString texto = linhasPapel().join(u' ');
        QVERIFY2(texto.contains(S("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")),
                 qPrintable(texto));
        QVERIFY(texto.contains(S("Protocolo de Autorização: 135260000012345")));
        QCOMPARE(codigosPapel(), QStringList{test::QrNFCeTeste()});
        papel->clear();
        pos::ReimpressaoVenda().ImprimirNFCe(c(), r.numero);
        QCOMPARE(codigosPapel(), QStringList{test::QrNFCeTeste()});
    }
};

QTEST_MAIN(TstImpressaoLancamento)
#include "tst_impressaolancamento.moc"
