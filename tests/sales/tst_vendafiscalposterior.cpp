// "Gerar Venda Fiscal" over a stored order: the SAT path (issued and recorded, the list reloaded and
// the sale printed; a refusal keeps "P" with its new sale data; a device that does not answer),
// the NFC-e path (authorised and recorded; a refused sending keeps "P"), one document per sale on
// a station with both modes, and the refusals of what is already fiscal.

#include "pos/CFeVenda.h"
#include "sales/VendaFiscalPosterior.h"
#include "tests/pos/VendaFiscalTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using namespace tulvar::sales;
using test::D;
using test::S;
using test::V;

// Each test stores sale 10, turns on the modes it needs in s, runs the command through gera, then
// checks three things: the columns of the sale's row, the notices collected in b->avisos, and the
// callbacks recorded in chamadas.
class TstVendaFiscalPosterior : public test::BaseLancamento {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<fiscal::SatSoftware> sat;
    std::unique_ptr<test::AutoridadeTeste> aut;
    std::unique_ptr<TNFCeVenda> nfce;
    QStringList chamadas; // "recarregar" and "imprimir", in order
    // Holds raw pointers to the device and the NFC-e service, so whatever it points to must
    // outlive the call to gera. Some tests point s.sat at a local fake instead.
    TServicosVendaFiscal s;

    // A stored order of two items, paid in cash, from an earlier day.
    void pedido(qint64 numero, const QString& np = S("P")) {
        // Items 1 and 2 are the products init registers. The fixed emission date lets a test prove
        // that issuing the document leaves it alone.
        test::VendaGravadaTeste(c(), numero, {{S("np"), np}, {S("emissao"), QDate(2026, 12, 1)}},
                                {{1, "1", "15.00", {}}, {2, "1", "15.00", {}}});
    }
    QString coluna(qint64 numero, const char* col) { return test::ColunaVenda(c(), numero, S(col)); }
    void gera(std::optional<qint64> numero) { GerarVendaFiscal(c(), numero, s); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so no sale state,
    // mode or recorded call is carried from one case to the next. The authority is created before
    // the fiscal parameters because they take its certificate.
    void init() {
        abre(QTime(11, 0));
        pasta = std::make_unique<QTemporaryDir>();
        sat = test::SatTeste(pasta->path());
        aut = std::make_unique<test::AutoridadeTeste>();
        test::ParametrosFiscaisTeste(c(), aut->Certificado());
        nfce = std::make_unique<TNFCeVenda>(aut->Ambiente());
        test::ProdutoFiscalTeste(c(), 1, S("CAMISA"));
        test::ProdutoFiscalTeste(c(), 2, S("MEIA"));
        chamadas.clear();
        // Clears the modes and callbacks set by the previous case; each test then switches on just
        // bSAT, bNFCe or both.
        s = {};
        s.sat = sat.get();
        s.nfce = nfce.get();
        // The configuration is passed as a function that reads it from this test's temporary
        // folder, the same one the SAT device was built on.
        s.GerarVendaSAT = [this](db::Connection& cc, const TFonteVendaFiscal& f) {
            GerarVendaSAT(cc, f, {}, [this] { return test::ConfiguracaoSatTeste(pasta->path()); });
        };
        s.recarregar = [this] { chamadas << S("recarregar"); };
        s.imprimir = [this] {
            // Records np as stored at the moment of printing, so "imprimir:S" proves the sale was
            // already written as fiscal when the print was requested. The query is fixed on sale
            // 10, which is why the tests use that number.
            chamadas << S("imprimir:") + c().exec(S("SELECT np FROM vendas1 WHERE numero = 10")).text(0, 0);
        };
        s.avisar = b->avisos.funcao();
    }
    // Releases in reverse order of dependency: nfce was built on the environment of aut, and sat
    // on the folder pasta. The pointers in s are stale from here until the next init replaces
    // them.
    void cleanup() {
        nfce.reset();
        aut.reset();
        sat.reset();
        pasta.reset();
        fecha();
    }

    void satEmitidoGravadoEImpresso() {
        s.bSAT = true;
        pedido(10);
        gera(10);
        QCOMPARE(coluna(10, "np"), S("S"));
        QCOMPARE(coluna(10, "numero_cfe"), S("1"));
        QVERIFY(coluna(10, "chave_cfe").startsWith(S("CFe35")));
        QVERIFY(coluna(10, "xml_transmitido").contains(coluna(10, "chave_cfe")));
        QVERIFY(coluna(10, "xml_gerado").contains(S("versaoDadosEnt")));
        QCOMPARE(coluna(10, "emissao"), S("2026-12-01")); // the sale's own date stays
        // The list is reloaded before the sale is printed, and each happens once.
        QCOMPARE(chamadas, (QStringList{S("recarregar"), S("imprimir:S")}));
        QCOMPARE(b->avisos.textos(), QStringList{S("SAT GERADO COM SUCESSO!")});
        // Once fiscal, the command refuses it.
        gera(10);
        QCOMPARE(b->avisos.textos().last(), S(kVendaJaFiscal));
        QCOMPARE(coluna(10, "numero_cfe"), S("1"));
    }

    void satRecusaMantemPedido() {
        s.bSAT = true;
        pedido(10);
        test::SatFalso falso;
        falso.codigoVenda = 6010;
        falso.mensagem = S("Erro de validação do conteúdo");
        s.sat = &falso;
        gera(10);
        QCOMPARE(coluna(10, "np"), S("P"));
        // The generated XML is kept even though the sale was refused; xml_transmitido stays empty
        // because no document was issued.
        QVERIFY(!coluna(10, "xml_gerado").isEmpty());
        QVERIFY(coluna(10, "xml_transmitido").isEmpty());
        QCOMPARE(b->avisos.avisos().size(), 1);
        QCOMPARE(b->avisos.avisos().first().tipo, TAvisoLancamento::Tipo::JanelaErro);
        QCOMPARE(b->avisos.avisos().first().texto,
                 S("Erro Ao Enviar dados da Venda: Código:6010\rMensagem:Erro de validação do conteúdo"));
        QCOMPARE(b->avisos.avisos().first().local, S("Inclusão Vendas - Gerando SAT"));
        QVERIFY(chamadas.isEmpty());
    }

    void satQueNaoResponde() {
        s.bSAT = true;
        pedido(10);
        test::SatFalso falso;
        // The failed query stops the command before anything is generated or sent, hence the empty
        // xml_gerado and zero envios below.
        falso.codigoConsulta = 0;
        s.sat = &falso;
        gera(10);
        QCOMPARE(b->avisos.textos().size(), 1);
        QVERIFY(b->avisos.textos().first().startsWith(S("Não foi possivel localizar o Equipamento SAT")));
        QCOMPARE(coluna(10, "np"), S("P"));
        QVERIFY(coluna(10, "xml_gerado").isEmpty());
        QCOMPARE(falso.envios, 0);
    }

    void satSemXmlDevolvido() {
        s.bSAT = true;
        pedido(10);
        test::SatFalso falso;
        // The device accepts the sale but hands back no document. The sale still becomes "S" and
        // the list is reloaded, but nothing is printed and the notice says so.
        falso.cfe.clear();
        s.sat = &falso;
        gera(10);
        QCOMPARE(coluna(10, "np"), S("S"));
        QCOMPARE(b->avisos.textos(), QStringList{S("SAT Não Foi Gerado")});
        QCOMPARE(chamadas, QStringList{S("recarregar")});
    }

    // Another station made the sale fiscal while this one's CF-e was being issued: the sale keeps
    // the other's document and the operator gets the key of the one just issued.
    void outraEstacaoChegouAntes() {
        s.bSAT = true;
        pedido(10);
        test::SatFalso falso;
        auto outra = tdb->connect();
        // Runs in the middle of the sending, over a second connection, so the row changes after
        // the command started and before it records its result.
        falso.duranteEnvio = [&] {
            outra->exec(S("UPDATE vendas1 SET np = 'S', numero_cfe = 99 WHERE numero = 10"));
        };
        s.sat = &falso;
        gera(10);
        QCOMPARE(coluna(10, "numero_cfe"), S("99"));
        QCOMPARE(b->avisos.textos().size(), 1);
        QVERIFY(b->avisos.textos().first().contains(falso.chave));
        QVERIFY(chamadas.isEmpty());
    }

    void nfceAutorizadaEGravada() {
        s.bNFCe = true;
        pedido(10);
        gera(10);
        QCOMPARE(coluna(10, "np"), S("N"));
        // An NFC-e stores its number in numero_cfe too, the column the CF-e uses; np tells the two
        // apart, "N" against "S".
        QCOMPARE(coluna(10, "numero_cfe"), S("2"));
        QCOMPARE(coluna(10, "chave_nfce"), nfce->assinada().chave);
        QCOMPARE(coluna(10, "protocolo_nfce"), aut->sefaz().protocolo(nfce->assinada().chave));
        QVERIFY(coluna(10, "xml_transmitido").contains(S("protNFe")));
        QCOMPARE(coluna(10, "xml_gerado").toUtf8(), nfce->assinada().xml);
        QCOMPARE(chamadas, QStringList{S("recarregar")});
    }

    void nfceRecusadaMantemPedido() {
        s.bNFCe = true;
        pedido(10);
        aut->sefaz().rejeitaProxima(778, S("Rejeição: Informado NCM inexistente"));
        // Unlike a SAT refusal, which ends in a notice, this one leaves the command as a Failure
        // exception that the caller must handle.
        QVERIFY_THROWS_EXCEPTION(Failure, gera(10));
        QCOMPARE(coluna(10, "np"), S("P"));
        QVERIFY(coluna(10, "chave_nfce").isEmpty());
        QVERIFY(chamadas.isEmpty());
    }

    // Both modes on: the CF-e only, never an NFC-e after it.
    void umDocumentoPorVenda() {
        s.bSAT = true;
        s.bNFCe = true;
        pedido(10);
        gera(10);
        QCOMPARE(coluna(10, "np"), S("S"));
        // No request reached the authority at all, so the NFC-e was not merely refused or left
        // unrecorded.
        QCOMPARE(aut->sefaz().requisicoes(), 0);
    }

    void jaFiscalOuListaVazia_data() {
        QTest::addColumn<QString>("np");
        QTest::newRow("C") << S("C");
        QTest::newRow("S") << S("S");
        QTest::newRow("N") << S("N");
        // The empty np marks the case without a sale: numero then stays unset, as when the list
        // has no current row.
        QTest::newRow("lista vazia") << QString();
    }
    void jaFiscalOuListaVazia() {
        QFETCH(QString, np);
        s.bSAT = true;
        std::optional<qint64> numero;
        if (!np.isEmpty()) {
            pedido(10, np);
            numero = 10;
        }
        gera(numero);
        QCOMPARE(b->avisos.textos(), QStringList{S(kVendaJaFiscal)});
        QVERIFY(chamadas.isEmpty());
        // With an empty list no order was stored, so there is no row to compare.
        if (numero)
            QCOMPARE(coluna(10, "np"), np);
    }
};

QTEST_MAIN(TstVendaFiscalPosterior)
#include "tst_vendafiscalposterior.moc"
