/*
 * Runs the sales list's print command over sales stored in the bench database and compares what
 * was printed with what each sale's document calls for. Servicos wires the command to the real
 * printing functions; Imprime scripts the questions, runs the command and returns the entries
 * recorded in f->s. Two groups of tests go past the command: the refused file names call
 * ImprimirNFCeVenda directly, and the previews call MostrarPreviewVenda, whose report a handler
 * writes to a PDF that is read back as text. The temporary folder lasts for the whole class, while
 * the bench is new for each test.
 */
#include "platform/report/Render.h"
#include "printing/DespachoImpressao.h"
#include "printing/ReimpressaoVenda.h"
#include "sales/ReimpressaoManutencaoVendas.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kNFCe = S("Deseja imprimir NFCe ?"), kSat = S("Deseja imprimir cupom SAT ?"),
              kPedido = S("Deseja imprimir pedido ?"), kBoletos = S("Deseja imprimir o(s) Boleto(s) ?");

} // namespace

// The sales list's print command over the stored sale, by its document, with the real pieces
// and the outside components (DANFE, SAT extracts, boletos) recorded; and its preview, read back
// from the PDF of the report it shows.
class TestReimpressaoVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;
    QTemporaryDir pasta;

    sales::TServicosReimpressao Servicos() {
        sales::TServicosReimpressao s;
        // Read when the services are built, and Imprime builds them anew for each print, so otica
        // only has to set the value before it prints.
        s.tipoNegocio = f->ambiente.tipoNegocio;
        // The lambdas are called after this function has returned. c names f->c itself, so they
        // stay valid until cleanup resets f.
        db::Connection& c = f->c;
        s.ImprimirVendaOtica = [this, &c](qint64 n, int via) {
            printing::ImprimirVendaOtica(printing::TCopiaImpressao::ManutencaoVendas, c, f->ambiente, f->s, n,
                                         nullptr, via);
        };
        s.ImprimirVenda = [this, &c](qint64 n) {
            printing::ImprimirVenda(printing::TCopiaImpressao::ManutencaoVendas, c, f->ambiente, f->s, n);
        };
        s.ImprimirNFCe = [this, &c](qint64 n) { printing::ImprimirNFCeVenda(c, f->ambiente, f->s, n); };
        s.ImprimirExtratoSat = [this, &c](qint64 n, bool lancado) {
            printing::ImprimirExtratoSatVenda(c, f->ambiente, f->s, n, lancado);
        };
        s.ImprimirBoletos = [this, &c](qint64 n) { printing::ImprimirBoletosVenda(c, f->s, n); };
        return s;
    }

    // The print command on sale `n`, the questions answered as scripted; what was printed.
    QStringList Imprime(qint64 n, const RespostasImpressao& respostas) {
        // Emptied first so that a second print of the same sale, as in sat and pedido, returns
        // only its own entries.
        f->s.chamadas.clear();
        ScriptedPrompts prompts;
        for (const auto& [texto, resposta] : respostas)
            prompts.expect(texto, resposta);
        sales::ImprimirVendaLista(f->c, n, Servicos());
        // Test macros that leave with a plain return need a void function, and Imprime returns a
        // list, so the check sits in a lambda.
        [&] { CONFERE(prompts); }();
        return f->s.chamadas;
    }

    qint64 Venda(const QVariantMap& cabecalho) { return LancaVendaTeste(f->c, f->Venda(cabecalho)); }

    // An installment of sale `n` with its receivable, received or not.
    void Parcela(qint64 n, int numero_parcela, bool recebido) {
        // The receivable goes in first, because the key it returns is what links the installment
        // to it through vendas3.receber. The due day is the installment number, so installment 2
        // falls due on 2 April 2026; a number above 30 would give an invalid date.
        const qint64 lanc = InsereLinha(f->c, S("receber"),
                                        {{S("documento"), n},
                                         {S("codigo_cliente"), f->cliente},
                                         {S("vencimento"), QDate(2026, 4, numero_parcela)},
                                         {S("valor"), S("10.00")},
                                         {S("recebido"), recebido ? S("S") : S("N")}},
                                        S("lancamento"));
        InsereLinha(f->c, S("vendas3"),
                    {{S("numero"), n},
                     {S("vencimento"), QDate(2026, 4, numero_parcela)},
                     {S("valor"), S("10.00")},
                     {S("receber"), lanc},
                     {S("numero_parcela"), numero_parcela}});
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(S("Balcao"));
        // With this off, the text receipt is expected as the entry "recibo 04" in chamadas, so the
        // tests can compare it like the outside components instead of reading paper.
        f->s.imprimeBruto = false;
        f->ambiente.nfce_gerados = pasta.path();
        for (const char* coluna :
             {"emitente_nomefantasia", "emitente_razaosocial", "emitente_cnpj", "emitente_ie", "emitente_im",
              "emitente_logradouro", "emitente_numero", "emitente_bairro", "emitente_complemento",
              "emitente_cidade", "emitente_uf", "emitente_cep", "emitente_telefone"})
            f->ambiente.emitente.insert(S(coluna), QString());
        f->ambiente.emitente[S("emitente_nomefantasia")] = S("PAPELARIA MODELO");
        f->Parametros({});
    }
    void cleanup() {
        // The preview tests install handlers that hold references to their own local variables, so
        // the handler must be gone before another test can show a report.
        report::setPreviewHandler({});
        f.reset();
    }

    // An optical shop prints its receipt for every sale and offers nothing else.
    void otica() {
        f->ambiente.tipoNegocio = 2;
        for (const char* np : {"N", "S", "P"}) {
            // Each sale also has boleto S, which brings up the boleto question for an order in
            // pedido. With no question scripted here, the shop's type has to win over both np and
            // boleto.
            const qint64 n = Venda({{S("np"), S(np)}, {S("boleto"), S("S")}});
            QCOMPARE(Imprime(n, {}), QStringList({S("otica 1"), S("otica 2")}));
        }
    }

    // NFC-e: only its question; the stored XML, or the file under the month's folder when none is
    // stored; one DANFE, the focused sale's.
    void nfce() {
        const qint64 a =
            Venda({{S("np"), S("N")}, {S("boleto"), S("S")}, {S("xml_transmitido"), S("<nfe>A</nfe>")}});
        QCOMPARE(Imprime(a, {{kNFCe, PromptAnswer::Yes}}), QStringList({S("danfe <nfe>A</nfe>")}));
        QVERIFY(QDir(pasta.path()).mkpath(S("Transmitidas/202603")));
        // The file lies below nfce_gerados, which init points at pasta, and its name is the one
        // that sale b stores in nome_arquivo.
        QFile arq(
            pasta.filePath(S("Transmitidas/202603/35260312345678000190650010000000011000000019-nfe.xml")));
        QVERIFY(arq.open(QIODevice::WriteOnly));
        arq.write("<nfe>B</nfe>");
        // Closed before printing so that the buffered text is on disk when the file is read.
        arq.close();
        // Three blanks count as no stored XML: the print is expected to take B from the file,
        // whereas sale a brings its XML along and needs no file.
        const qint64 b =
            Venda({{S("np"), S("N")},
                   {S("xml_transmitido"), S("   ")},
                   {S("nome_arquivo"), S("35260312345678000190650010000000011000000019-nfe.xml")}});
        QCOMPARE(Imprime(b, {{kNFCe, PromptAnswer::Yes}}), QStringList({S("danfe <nfe>B</nfe>")}));
        QCOMPARE(Imprime(b, {{kNFCe, PromptAnswer::No}}), QStringList());
    }

    // A file name that is not a bare name is refused and nothing is read; a missing file is an error.
    void nfceArquivoRecusado_data() {
        // The first three names carry a folder step or a separator and must fail on the name
        // itself; falta.xml is a plain name, gets past that check and fails because no such file
        // was created.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("erro");
        QTest::newRow("sobe pastas") << "../../segredo.xml"
                                     << "não é válido";
        QTest::newRow("caminho") << "/etc/passwd"
                                 << "não é válido";
        QTest::newRow("barra invertida") << "..\\x.xml"
                                         << "não é válido";
        QTest::newRow("nao existe") << "falta.xml"
                                    << "não encontrado";
    }
    void nfceArquivoRecusado() {
        QFETCH(QString, nome);
        QFETCH(QString, erro);
        const qint64 n = Venda({{S("np"), S("N")}, {S("nome_arquivo"), nome}});
        try {
            // Returning without an exception leads to QFAIL. A Failure must also carry the row's
            // message, so an error raised for a different reason does not pass for the expected
            // one.
            printing::ImprimirNFCeVenda(f->c, f->ambiente, f->s, n);
            QFAIL("a NFC-e foi impressa");
        } catch (const Failure& e) {
            QVERIFY2(e.message().contains(erro), qPrintable(e.message()));
        }
        QVERIFY(f->s.chamadas.isEmpty());
    }

    // SAT: the extract by the station's settings, the order question for a booked sale whatever
    // the answer; a reversed sale prints the cancellation and offers no order.
    void sat() {
        f->ambiente.sat_impressora_padrao = S("Sat");
        f->ambiente.sat_mostrar_preview = S("N");
        // Both XMLs are stored from the start, so the choice between extract and cancellation
        // rests on lancado: while booked, the sale gives only the CFe, and after the update to N
        // the same sale gives both.
        const qint64 n = Venda(
            {{S("np"), S("S")}, {S("xml_transmitido"), S("<CFe/>")}, {S("xml_cancelado"), S("<Canc/>")}});
        QCOMPARE(Imprime(n, {{kSat, PromptAnswer::Yes}, {kPedido, PromptAnswer::Yes}}),
                 QStringList({S("extrato [Sat] direto <CFe/>"), S("recibo 04")}));
        // The two settings change separate words of the entry: the summary turns "extrato" into
        // "resumido", and the preview setting turns "direto" into "preview".
        f->ambiente.SAT_IMPRIMIR_RESUMO = true;
        f->ambiente.sat_mostrar_preview = S("S");
        QCOMPARE(Imprime(n, {{kSat, PromptAnswer::Yes}, {kPedido, PromptAnswer::No}}),
                 QStringList({S("resumido [Sat] preview <CFe/>")}));
        QCOMPARE(Imprime(n, {{kSat, PromptAnswer::No}, {kPedido, PromptAnswer::Yes}}),
                 QStringList({S("recibo 04")}));
        f->c.exec(S("update vendas1 set lancado = 'N' where numero = :n"), {{S("n"), n}});
        QCOMPARE(Imprime(n, {{kSat, PromptAnswer::Yes}}),
                 QStringList({S("cancelamento [Sat] preview <CFe/> <Canc/>")}));
    }

    // An order: the boleto question also after No to the order; only the open installments go.
    void pedido() {
        const qint64 semBoleto = Venda({});
        QCOMPARE(Imprime(semBoleto, {{kPedido, PromptAnswer::Yes}}), QStringList({S("recibo 04")}));
        const qint64 n = Venda({{S("boleto"), S("S")}, {S("tipo"), S("P")}});
        Parcela(n, 1, true);
        Parcela(n, 2, false);
        Parcela(n, 3, false);
        const QStringList r = Imprime(n, {{kPedido, PromptAnswer::No}, {kBoletos, PromptAnswer::Yes}});
        QCOMPARE(r.size(), 1);
        // Splits an entry such as "boletos receber 57/2 58/3" into four words, two fixed and one
        // for each open installment. section then keeps what follows the first slash, here 2 and
        // 3; the part before it is not compared.
        const QStringList boletos = r.value(0).split(QLatin1Char(' '));
        QCOMPARE(boletos.size(), 4);
        QCOMPARE(boletos.mid(0, 2), QStringList({S("boletos"), S("receber")}));
        QStringList parcelas;
        for (const QString& b : boletos.mid(2))
            parcelas << b.section(QLatin1Char('/'), 1);
        // Sorted because the test is about which installments go, not about their order.
        parcelas.sort();
        QCOMPARE(parcelas, QStringList({S("2"), S("3")}));
        QCOMPARE(Imprime(n, {{kPedido, PromptAnswer::Yes}, {kBoletos, PromptAnswer::No}}),
                 QStringList({S("recibo 04")}));
    }

    // A fiscal coupon is offered the order only.
    void cupomFiscal() {
        const qint64 n = Venda({{S("np"), S("C")}});
        QCOMPARE(Imprime(n, {{kPedido, PromptAnswer::Yes}}), QStringList({S("recibo 04")}));
    }

    // The preview: the cash or the credit sale's full page (never the half page), with its
    // parameters and data, read from the PDF.
    void preview_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("pagamento");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("vista") << "V"
                               << "RelatorioProdutosVendas"
                               << "PAGAMENTO A VISTA"
                               << QStringList{S("Venda A Vista"), S("CANETA AZUL"), S("A1"),
                                              S("CPF.: 123.456.789-09")};
        QTest::newRow("prazo") << "P"
                               << "RelatorioProdutosVendas2"
                               << "PAGAMENTO A PRAZO"
                               << QStringList{S("Venda A Prazo"), S("ENTRADA PAGA"), S("123.456.789-09"),
                                              S("CADERNO 96 FOLHAS")};
    }
    void preview() {
        QFETCH(QString, tipo);
        QFETCH(QString, relatorio);
        QFETCH(QString, pagamento);
        QFETCH(QStringList, textos);
        f->Parametros({{S("imprimir_meia_folha"), true}, {S("imprimir_localizacao_produtos"), S("S")}});
        const qint64 n = Venda({{S("tipo"), tipo}});
        if (tipo == QLatin1String("P")) {
            Parcela(n, 1, true);
            Parcela(n, 2, false);
        }
        QString nome, cabecalho, forma, pdf = pasta.filePath(S("preview.pdf"));
        // The handler takes the place of the preview window: it keeps the name and two parameters
        // and writes the PDF that is read after MostrarPreviewVenda returns.
        report::setPreviewHandler([&](report::Report& r, QWidget*) {
            nome = r.name();
            cabecalho = r.param(S("pCabecalho"));
            forma = r.param(S("pPagamento"));
            report::writePdf(r, pdf);
        });
        printing::MostrarPreviewVenda(f->c, f->ambiente, n);
        QCOMPARE(nome, relatorio);
        QCOMPARE(cabecalho, tipo == QLatin1String("V") ? S("Vista") : S("Prazo"));
        QCOMPARE(forma, pagamento);
        const QString texto = pdfPages(pdf).join(S("\n"));
        for (const QString& t : textos)
            QVERIFY2(texto.contains(t), qPrintable(t + S(" não está em:\n") + texto));
        QVERIFY(texto.contains(QString::number(n)));
    }

    // A sale of services only lists no product location.
    void previewSemProdutos() {
        // Locations are switched on, so their absence below comes from the sale having no products
        // and not from the setting.
        f->Parametros({{S("imprimir_localizacao_produtos"), S("S")}});
        VendaLancada v = f->Venda();
        v.itens.clear();
        v.servicos = {{{S("codigo_servico"), 7},
                       {S("servico"), S("MONTAGEM")},
                       {S("valor"), S("35.00")},
                       {S("qtd"), S("1")},
                       {S("valor_total"), S("35.00")}}};
        const qint64 n = LancaVendaTeste(f->c, v);
        const QString pdf = pasta.filePath(S("servicos.pdf"));
        report::setPreviewHandler([&](report::Report& r, QWidget*) { report::writePdf(r, pdf); });
        printing::MostrarPreviewVenda(f->c, f->ambiente, n);
        const QString texto = pdfPages(pdf).join(S("\n"));
        QVERIFY(texto.contains(S("MONTAGEM")));
        QVERIFY(!texto.contains(S("A1")));
        QVERIFY(!texto.contains(S("B2")));
    }
};

QTEST_MAIN(TestReimpressaoVenda)
#include "tst_reimpressaovenda.moc"
