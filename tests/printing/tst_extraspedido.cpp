#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "printing/ExtrasPedido.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <set>
#include <thread>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

// The order's extras, byte for byte: the call numbers and their tickets, the romaneio on each
// device and the pharmacy voucher.
class TestExtrasPedido : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;
    qint64 chamada1 = 601, chamada2 = 602, removido = 699;

    // Items: a plain product, two that open a ticket (one taken from stock) and a product that is
    // no longer registered.
    qint64 Pedido(const QVariantMap& cabecalho = {}) {
        VendaLancada v = f->Venda(cabecalho);
        v.itens = {ApoioImpressao::Item(f->produto, QStringLiteral("CANETA AZUL"), QStringLiteral("2.50"),
                                        QStringLiteral("2"), QStringLiteral("5.00")),
                   ApoioImpressao::Item(chamada1, QStringLiteral("X-SALADA"), QStringLiteral("15.00"),
                                        QStringLiteral("1"), QStringLiteral("15.00")),
                   ApoioImpressao::Item(removido, QStringLiteral("SUCO"), QStringLiteral("5.00"),
                                        QStringLiteral("1"), QStringLiteral("5.00")),
                   ApoioImpressao::Item(chamada2, QStringLiteral("BATATA FRITA GRANDE COM CHEDDAR E BACON"),
                                        QStringLiteral("5.00"), QStringLiteral("1.5"),
                                        QStringLiteral("7.50"))};
        const qint64 n = LancaVendaTeste(f->c, v);
        f->c.exec(QStringLiteral("delete from produtos where codigo = :c"),
                  {{QStringLiteral("c"), removido}});
        return n;
    }

    int Dias() {
        return int(f->c.exec(QStringLiteral("select count(*) from chamada")).integer(0, 0).value_or(0));
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("Cozinha"));
        f->base = {{QStringLiteral("outra_impressora"), QStringLiteral("Cozinha")},
                   {QStringLiteral("numero_linhas_pular"), 2}};
        f->Parametros({});
        f->c.exec(QStringLiteral("delete from chamada"));
        InsereProduto(f->c, chamada1, QStringLiteral("X-SALADA"),
                      {{QStringLiteral("nova_chamada"), true}, {QStringLiteral("un"), QStringLiteral("UN")}});
        InsereProduto(f->c, chamada2, QStringLiteral("BATATA FRITA GRANDE COM CHEDDAR E BACON"),
                      {{QStringLiteral("nova_chamada"), true},
                       {QStringLiteral("retirar_estoque"), QStringLiteral("S")},
                       {QStringLiteral("un"), QStringLiteral("PC")}});
        InsereProduto(f->c, removido, QStringLiteral("SUCO"), {});
        f->c.exec(QStringLiteral("update produtos set retirar_estoque = 'S', un = 'UN' where codigo = :c"),
                  {{QStringLiteral("c"), f->produto}});
    }
    void cleanup() {
        print::clearReceiptPrinterScript();
        f.reset();
    }

    // The day's first draw is 1 and the next 2; a row of another day is left alone, and of several
    // rows of one day the highest goes on.
    void geraChamada() {
        f->c.exec(QStringLiteral("insert into chamada (numero, data) values (41, current_date - 1)"));
        QCOMPARE(printing::GeraChamada(f->c), 1);
        QCOMPARE(printing::GeraChamada(f->c), 2);
        QCOMPARE(Dias(), 2);
        QCOMPARE(f->c.exec(QStringLiteral("select numero from chamada where data = current_date - 1"))
                     .integer(0, 0)
                     .value_or(0),
                 41);
        f->c.exec(QStringLiteral("insert into chamada (numero, data) values (7, current_date)"));
        QCOMPARE(printing::GeraChamada(f->c), 8);
        QVERIFY(!f->c.inTransaction());
    }

    // Two stations drawing at once, many times over, never get the same number.
    void chamadasConcorrentes() {
        constexpr int kVezes = 150;
        std::vector<int> a, b;
        std::atomic<bool> erro{false};
        auto sorteia = [&](std::vector<int>& saida) {
            try {
                std::unique_ptr<db::Connection> c = f->db.connect();
                for (int i = 0; i < kVezes; ++i)
                    saida.push_back(printing::GeraChamada(*c));
            } catch (...) {
                erro = true;
            }
        };
        std::thread t1(sorteia, std::ref(a));
        std::thread t2(sorteia, std::ref(b));
        t1.join();
        t2.join();
        QVERIFY(!erro);
        std::set<int> todos(a.begin(), a.end());
        todos.insert(b.begin(), b.end());
        QCOMPARE(int(todos.size()), 2 * kVezes);
        QCOMPARE(*todos.begin(), 1);
        QCOMPARE(*todos.rbegin(), 2 * kVezes);
    }

    // Two copies, each its own job on the kitchen printer: the heads with the same numbers in the
    // same order, the first item under no head, the removed product left out.
    void tickets() {
        ContextoTeste k(*f, Pedido({{QStringLiteral("numero"), 4711}}));
        printing::ImprimeChamada(k.k);
        TULVAR_COMPARE_GOLDEN(f->Outra(), QStringLiteral("chamada_duas_vias.prn"));
        QVERIFY(f->padrao.bytes().isEmpty());
        QCOMPARE(printing::GeraChamada(f->c), 3);
    }

    // A sale without a product that opens a ticket: item lines only, no number drawn.
    void ticketsSemCabeca() {
        VendaLancada v = f->Venda();
        ContextoTeste k(*f, LancaVendaTeste(f->c, v));
        printing::ImprimeChamada(k.k);
        QVERIFY(!f->Outra().contains("Senha"));
        QVERIFY(f->Outra().contains("CANETA AZUL"));
        QCOMPARE(Dias(), 0);
    }

    // The romaneio of the products taken from stock, on each device.
    void romaneio_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("golden");
        QTest::newRow("04 bruto") << "04 - Generico"
                                  << "romaneio_04.prn";
        QTest::newRow("05 matricial") << "05 - Matricial"
                                      << "romaneio_05.prn";
        QTest::newRow("02 biblioteca") << "02 - Bematech"
                                       << "romaneio_02.prn";
    }
    void romaneio() {
        QFETCH(QString, impressora);
        QFETCH(QString, golden);
        f->Parametros({{QStringLiteral("impressora"), impressora},
                       {QStringLiteral("porta"), QStringLiteral("Cozinha")}});
        ContextoTeste k(*f, Pedido());
        TEscolhaImpressoraTexto escolha;
        if (impressora.startsWith(QLatin1String("05")))
            escolha.responde(QStringLiteral("Cozinha"));
        printing::ImprimeRomaneio(k.k);
        CONFERE(escolha);
        if (!escolha.chamadas().isEmpty())
            QCOMPARE(escolha.chamadas()[0].preSelecionada, QStringLiteral("Cozinha"));
        QVERIFY(f->padrao.bytes().isEmpty());
        TULVAR_COMPARE_GOLDEN(f->Outra(), golden);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    // "06" and the library's port that will not open: nothing, respectively the warning and the
    // romaneio all the same.
    void romaneioOutrosCasos() {
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("06 - 40 colunas")}});
        {
            ContextoTeste k(*f, Pedido());
            printing::ImprimeRomaneio(k.k);
        }
        QVERIFY(f->Outra().isEmpty());
        QVERIFY(f->padrao.bytes().isEmpty());
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("02 - Bematech")},
                       {QStringLiteral("porta"), QStringLiteral("Cozinha")}});
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !"), PromptAnswer::Ok);
        ContextoTeste k(*f, Pedido());
        printing::ImprimeRomaneio(k.k);
        CONFERE(prompts);
    }

    // The voucher: centred lines on the kitchen printer, the file gone once the job was taken; on
    // the default printer when the setting names no known printer; kept after a refused job.
    void comprovante() {
        QTemporaryDir pasta;
        f->ambiente.arquivoComprovanteFP = pasta.filePath(QStringLiteral("COMPFP.CUP"));
        auto escreve = [&] {
            QFile arq(f->ambiente.arquivoComprovanteFP);
            QVERIFY(arq.open(QIODevice::WriteOnly));
            arq.write("FARMACIA POPULAR\r\nAUTORIZACAO 123456\r\nMEDICAMENTO: LOSARTANA 50MG COM VALOR "
                      "SUBSIDIADO PELO "
                      "PROGRAMA\r\n");
        };
        escreve();
        {
            ContextoTeste k(*f, Pedido());
            printing::ImprimeComprovanteFarmacia(k.k);
        }
        TULVAR_COMPARE_GOLDEN(f->Outra(), QStringLiteral("comprovante.prn"));
        QVERIFY(!QFile::exists(f->ambiente.arquivoComprovanteFP));

        escreve();
        f->Parametros({{QStringLiteral("outra_impressora"), QStringLiteral("Nao Instalada")}});
        {
            ContextoTeste k(*f, Pedido());
            printing::ImprimeComprovanteFarmacia(k.k);
        }
        QCOMPARE(f->padrao.bytes(), f->Outra());
        QVERIFY(!QFile::exists(f->ambiente.arquivoComprovanteFP));

        escreve();
        print::PrinterRegistry::instance().addPrinter({QStringLiteral("Recusa"), print::SinkKind::Folder,
                                                       pasta.filePath(QStringLiteral("nao/existe"))});
        f->Parametros({{QStringLiteral("outra_impressora"), QStringLiteral("Recusa")}});
        ContextoTeste k(*f, Pedido());
        QVERIFY_THROWS_EXCEPTION(Failure, printing::ImprimeComprovanteFarmacia(k.k));
        QVERIFY(QFile::exists(f->ambiente.arquivoComprovanteFP));
        print::PrinterRegistry::instance().removePrinter(QStringLiteral("Recusa"));

        // After a SAT extract: on the default printer, and the file stays.
        f->padrao.clear();
        printing::ImprimeFPNaoFiscal(k.k);
        TULVAR_COMPARE_GOLDEN(f->padrao.bytes(), QStringLiteral("comprovante.prn"));
        QVERIFY(QFile::exists(f->ambiente.arquivoComprovanteFP));

        // No file: a warning, nothing printed, nothing raised.
        QFile::remove(f->ambiente.arquivoComprovanteFP);
        f->padrao.clear();
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Não foi possível ler o comprovante da Farmácia Popular (") +
                           f->ambiente.arquivoComprovanteFP +
                           QStringLiteral("): o comprovante não será impresso."),
                       PromptAnswer::Ok);
        printing::ImprimeComprovanteFarmacia(k.k);
        CONFERE(prompts);
        QVERIFY(f->padrao.bytes().isEmpty());
    }
};

QTEST_MAIN(TestExtrasPedido)
#include "tst_extraspedido.moc"
