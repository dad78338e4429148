// The receipt of a settlement by printer code, against golden files: the common layout on the
// text and receipt-printer paths, the raw layout with its amounts, the second copies, the
// questions, the installments still open, and a printer that fails.

#include "platform/core/Clock.h"
#include "receivables/RecebeConta.h"
#include "receivables/ReciboRecebimento.h"
#include "shell/funcoes_impressoras.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include "platform/print/PrinterRegistry.h"
#include "platform/report/Render.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// The day all cases run on. The due dates, the fixed clock and the printed date derive from it, so
// the golden files hold it too and must be regenerated if it changes.
const QDate kHoje(2026, 12, 17);

} // namespace

// A case goes through the same steps: impressora() stores the station's printer settings, recebe()
// books a settlement, ImprimeRecibo prints it with the header from dados(), and impresso() gives
// back the bytes that reached the printer of a code. init() puts rows, numbering, clock and
// printers back to the same start, so the cases do not depend on one another.
class TstReciboPagamento : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Rebuilt for each case, so the bytes one case printed are not counted in the next.
    std::unique_ptr<ImpressorasComprovante> impressoras;
    db::Connection& c() { return tdb->conn(); }

    // Stores the settings of station 1. The first two characters of item are the printer code, as
    // in "02 - Bematech MP20MI". The base asks no question before printing; a case passes in
    // outras what it wants different, and may add columns the base lacks, such as
    // imprimir_total_devedor.
    void impressora(const QString& item, const Colunas& outras = {}) {
        Colunas base{{QStringLiteral("impressora"), item},
                     {QStringLiteral("porta"), QStringLiteral("02")},
                     {QStringLiteral("outra_impressora"), QStringLiteral("Caixa")},
                     {QStringLiteral("numero_linhas_pular"), 2},
                     {QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("N")},
                     {QStringLiteral("parcela_referente"), QStringLiteral("N")},
                     {QStringLiteral("recibo_parcela"), QStringLiteral("S")},
                     {QStringLiteral("recibo"), QStringLiteral("S")},
                     {QStringLiteral("tipo_rec_parc"), QStringLiteral("A")},
                     {QStringLiteral("mensagem1"), QStringLiteral("Obrigado pela preferencia")},
                     {QStringLiteral("juros_mensal"), dec("3")},
                     {QStringLiteral("juros_multa"), dec("0")}};
        insereParametrosCaixa(c(), 1, Sobrepoe(base, outras));
    }
    // One installment settled in full and one in part; the receipt's data as the booking read it.
    TRecebimentoFeito recebe() {
        // Ten days overdue and settled in full ("T"): 1200.00 plus 34.56 of interest makes the
        // 1234.56 in tmp_valor.
        insereParcela(c(), 1, dec("1200.00"), kHoje.addDays(-10),
                      {{QStringLiteral("documento"), 500},
                       {QStringLiteral("documento_vendas"), 1500},
                       {QStringLiteral("abc"), QStringLiteral("1/2")},
                       {QStringLiteral("tmp_valor"), dec("1234.56")},
                       {QStringLiteral("tmp_juros"), dec("34.56")},
                       {QStringLiteral("tmp_dias"), 10},
                       {QStringLiteral("tmp_tiporec"), QStringLiteral("T")}});
        // Not yet due and settled in part ("P"): 100.00 of 300.00 is paid, so 200.00 stays open
        // and the receipt has a remaining installment to list.
        insereParcela(c(), 1, dec("300.00"), kHoje.addDays(5),
                      {{QStringLiteral("documento"), 501},
                       {QStringLiteral("documento_vendas"), 1501},
                       {QStringLiteral("abc"), QStringLiteral("2/2")},
                       {QStringLiteral("tmp_valor"), dec("300.00")},
                       {QStringLiteral("tmp_juros"), dec("0")},
                       {QStringLiteral("tmp_tiporec"), QStringLiteral("P")},
                       {QStringLiteral("tmp_parcial"), dec("100.00")},
                       {QStringLiteral("valor_t_parc"), dec("0")}});
        TContaRecebida k;
        k.estacao = 1;
        k.numeroCaixa = 1;
        k.cliente = 1;
        k.nomeCliente = QStringLiteral("MARIA SOUZA");
        k.tipoRecParc = QStringLiteral("A");
        k.hoje = kHoje;
        k.hora = QTime(10, 5, 30);
        // Read after both inserts, so the list handed to the booking holds the two installments
        // just stored.
        k.parcelas = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        TPagamentoConta p;
        // The total is what both installments bring in, 1234.56 + 100.00 = 1334.56. Paid with
        // 1340.00 in cash, it leaves the 5.44 of change that the page report must show.
        p.total = D("1334.56");
        p.dinheiro = D("1340.00");
        p.desconto = D("0");
        return RecebeConta(c(), k, p, false);
    }
    // Header data for the receipt. The amount still owed is written by hand and not read from the
    // tables: it is the 300.00 - 100.00 left by recebe(), and has to change with the amounts
    // there.
    TDadosRecibo dados() {
        TDadosRecibo d;
        d.empresa.NomeEmpresa = S("Mercado São João");
        d.empresa.DadosAdicionais.EndEmpresa = QStringLiteral("Rua Um, 10");
        d.empresa.DadosAdicionais.TelefoneEmpresa = QStringLiteral("(48) 3333-0000");
        d.empresa.DadosAdicionais.CidadeEmpresa = QStringLiteral("Lages");
        d.agora = QDateTime(kHoje, QTime(10, 5, 30));
        d.totalReceber = D("200.00");
        return d;
    }
    QByteArray impresso(const QString& codigo) { return impressoras->deCodigo(codigo); }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        tdb = std::make_unique<TestDatabase>();
    }
    void init() {
        // The clock is fixed for the whole process, so cleanup() must release it again.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 5, 30)));
        limpaTabelasClientes(c());
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"));
        // the same receipt number whatever the order the cases run in
        c().exec(QStringLiteral("DELETE FROM caimov2"));
        c().exec(QStringLiteral("DELETE FROM caimov1"));
        // Deleting rows does not turn a PostgreSQL sequence back. After setval to 41 the next
        // value is 42, which is the receipt number in the golden files and in the page report.
        c().exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('caimov1', 'lancamento'), 41)"));
        impressoras = std::make_unique<ImpressorasComprovante>();
    }
    // Qt Test runs this after a failed case as well, so a failure leaves neither the fixed clock
    // nor the case's printers behind.
    void cleanup() {
        impressoras.reset();
        Clock::release();
    }

    // One golden file per printer code. Codes 01 and 03 stand first because recibos() expects the
    // page report question for them, while 02 and 04 print without it.
    void recibos_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("golden");
        QTest::newRow("01") << S("01 - Padrão Windows") << QStringLiteral("recibo_01.prn");
        QTest::newRow("03") << QStringLiteral("03 - Outra Impressora") << QStringLiteral("recibo_03.prn");
        QTest::newRow("02") << QStringLiteral("02 - Bematech MP20MI") << QStringLiteral("recibo_02.prn");
        QTest::newRow("04") << S("04 - Genérico") << QStringLiteral("recibo_04.prn");
    }
    void recibos() {
        QFETCH(QString, item);
        QFETCH(QString, golden);
        // The total owed is switched on so that the golden files cover that line too.
        impressora(item, {{QStringLiteral("imprimir_total_devedor"), true}});
        const TRecebimentoFeito f = recebe();
        // the page printers offer the page report first
        ScriptedPrompts p;
        if (item.startsWith(u"01") || item.startsWith(u"03"))
            p.expect(S(kPerguntaJatoTinta), PromptAnswer::No);
        // The open installments are read again after the settlement: document 500 is paid and gone
        // from the list, 501 is still there with its remainder.
        ImprimeRecibo(c(), 1, dados(), f.recibo, LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento));
        CONFERE(p);
        // The code is cut from the item, "01 - Padrão Windows" giving "01", and picks the printer
        // to read.
        const QByteArray b = impresso(item.left(2));
        // An empty result is caught here, as a printer that received nothing, before the layout is
        // compared.
        QVERIFY(!b.isEmpty());
        QVERIFY(b.contains("A Quantia De: 1.334,56"));
        // the partial payment is received, its letter "*"; the installment still open is listed
        QVERIFY(b.contains("Parcela(s) Restante(s):"));
        TULVAR_COMPARE_GOLDEN(b, golden);
    }

    // Prints one settlement in two runs, first refused and then accepted with a second copy. The
    // booking is done once and its receipt data reused, so both copies carry the same number.
    void perguntasESegundaVia() {
        impressora(QStringLiteral("02 - Bematech MP20MI"),
                   {{QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")}});
        const TRecebimentoFeito f = recebe();
        const auto abertas = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        {
            // Each script lives in its own block, so the first is gone before the second is set
            // up.
            ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::No);
            ImprimeRecibo(c(), 1, dados(), f.recibo, abertas);
            CONFERE(p);
        }
        // Has to be checked before the second run, since the printer then holds both copies.
        QVERIFY(impresso(QStringLiteral("02")).isEmpty());
        {
            ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
            p.expect(QStringLiteral("Deseja Imprimir novamente???"), PromptAnswer::Yes);
            ImprimeRecibo(c(), 1, dados(), f.recibo, abertas);
            CONFERE(p);
        }
        // Both copies go to the same printer, one after the other, and the golden file holds the
        // two together.
        QCOMPARE(impresso(QStringLiteral("02")).count("RECIBO PAGAMENTO"), 2);
        TULVAR_COMPARE_GOLDEN(impresso(QStringLiteral("02")), QStringLiteral("recibo_02_duas_vias.prn"));
    }

    // Code "01" answered Yes: the page report; the second copy asked for is the text receipt,
    // without the question again.
    void relatorioNaJatoDeTinta() {
        impressora(S("01 - Padrão Windows"),
                   {{QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")}});
        // The page report takes issuer data from parametros_nota, so the row is inserted first and
        // the update then gives it the company name and CNPJ looked for below.
        insereParametrosNota(c(), 1, S("MERCADO SÃO JOÃO"), QStringLiteral("LAGES"));
        c().exec(QStringLiteral("UPDATE parametros_nota SET emitente_razaosocial = 'SAO JOAO COMERCIO LTDA', "
                                "emitente_cnpj = '11222333000181'"));
        const TRecebimentoFeito f = recebe();
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("recibo.pdf"));
        // Stands in for the operator's choice of destination and sends the page report to a file.
        // It is set for the whole process and refers to a local path, so it must be taken out
        // before this method ends.
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = arquivo;
            return std::optional(o);
        });
        ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
        p.expect(S(kPerguntaJatoTinta), PromptAnswer::Yes);
        p.expect(QStringLiteral("Deseja Imprimir novamente???"), PromptAnswer::Yes);
        ImprimeRecibo(c(), 1, dados(), f.recibo, LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento));
        // Removed before the checks, because a failed one leaves the method at once and would
        // leave behind a chooser pointing to a dead local.
        report::setOutputChooser({});
        CONFERE(p);
        const QStringList paginas = pdfPages(arquivo);
        QCOMPARE(paginas.size(), 1);
        const QString t = paginas[0];
        // The values trace back to the setup: 42 is the number after 41, 500/1/2 is the document
        // followed by its installment mark, 100,00 is the part paid of 501, 5,44 is the change and
        // 200,00 the amount still owed.
        for (const QString& esperado : {QStringLiteral("SAO JOAO COMERCIO LTDA"),
                                        S("MERCADO SÃO JOÃO"),
                                        QStringLiteral("Cidade : LAGES"),
                                        QStringLiteral("CNPJ: 11222333000181"),
                                        S("Nº Lancamento:"),
                                        QStringLiteral("42"),
                                        QStringLiteral("Data: 17/12/2026"),
                                        QStringLiteral("Hora: 10:05:30"),
                                        QStringLiteral("1 - MARIA SOUZA"),
                                        QStringLiteral("Parcelas Recebidas"),
                                        QStringLiteral("500/1/2"),
                                        QStringLiteral("1.234,56"),
                                        QStringLiteral("501/2/2"),
                                        QStringLiteral("100,00"),
                                        QStringLiteral("Dinheiro"),
                                        QStringLiteral("1.340,00"),
                                        QStringLiteral("Troco"),
                                        QStringLiteral("5,44"),
                                        QStringLiteral("Vale compra"),
                                        QStringLiteral("Parcelas Restantes"),
                                        S("Valor do Débito"),
                                        QStringLiteral("200,00"),
                                        S("Total de Débitos"),
                                        QStringLiteral("R$ 200,00"),
                                        QStringLiteral("Total de Juros")})
            QVERIFY2(t.contains(esperado), qPrintable(esperado + QStringLiteral(" em: ") + t));
        // the second copy: the text receipt
        const QByteArray b = impresso(QStringLiteral("01"));
        // The first copy went to the PDF, so the text printer holds a single receipt, the second
        // copy.
        QCOMPARE(b.count("RECIBO PAGAMENTO"), 1);
        QVERIFY(b.contains("A Quantia De: 1.334,56"));
    }

    // The second-copy question has No as its default under FOCO_BOTAO_NAO, else Yes.
    void segundaViaFocoNao_data() {
        QTest::addColumn<bool>("focoNao");
        QTest::newRow("FOCO_BOTAO_NAO") << true;
        QTest::newRow("sem FOCO_BOTAO_NAO") << false;
    }
    void segundaViaFocoNao() {
        QFETCH(bool, focoNao);
        impressora(QStringLiteral("02 - Bematech MP20MI"),
                   {{QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")},
                    {QStringLiteral("foco_botao_nao"), focoNao}});
        const TRecebimentoFeito f = recebe();
        ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
        p.expect(QStringLiteral("Deseja Imprimir novamente???"), PromptAnswer::No);
        // No open installments are passed, as this case looks at the questions and the number of
        // copies, not at the list.
        ImprimeRecibo(c(), 1, dados(), f.recibo, {});
        CONFERE(p);
        // Index 1 is the second-copy question; index 0 is the one asking whether to print at all.
        // The script check above has to pass first, so that both are known to have been shown.
        QCOMPARE(p.shown().at(1).defaultButton, focoNao ? ui::PromptButton::No : ui::PromptButton::Yes);
        // The scripted answer is No in both rows, so the default button changes nothing in what is
        // printed: one copy each time.
        QCOMPARE(impresso(QStringLiteral("02")).count("RECIBO PAGAMENTO"), 1);
    }

    // The raw receipt's second copy: no font selection, no rule after the amounts, no total owed,
    // and the default printer left as it is.
    void brutoDuasVias() {
        // The total owed is switched on for the whole run, so its absence from the second copy
        // comes from that copy's layout and not from the setting.
        impressora(S("04 - Genérico"), {{QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")},
                                        {QStringLiteral("imprimir_total_devedor"), true}});
        const TRecebimentoFeito f = recebe();
        ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
        p.expect(QStringLiteral("Deseja Imprimir novamente???"), PromptAnswer::Yes);
        ImprimeRecibo(c(), 1, dados(), f.recibo, LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento));
        CONFERE(p);
        // the first on the station's other printer, made the default for it; the second where the
        // default printer is
        const QByteArray primeira = impresso(QStringLiteral("04"));
        // Read under code "01" although the station is set to "04", because this copy goes to the
        // default printer.
        const QByteArray segunda = impresso(QStringLiteral("01"));
        QCOMPARE(primeira.count("RECIBO DE PAGAMENTO"), 1);
        QCOMPARE(segunda.count("RECIBO DE PAGAMENTO"), 1);
        QVERIFY(primeira.contains("Total Devedor: "));
        QVERIFY(!segunda.contains("Total Devedor: "));
        // The golden file here is for the second copy alone; the first has the layout that
        // recibos() already compares with recibo_04.prn.
        TULVAR_COMPARE_GOLDEN(segunda, QStringLiteral("recibo_04_segunda_via.prn"));
    }

    // A printer that fails while the receipt goes out: the warning, no second-copy question, and
    // the settlement stays booked.
    void impressoraFalhaNoMeio() {
        // On Linux /dev/full opens normally and refuses every write for lack of space, so the
        // failure comes while the receipt is being sent and not when the printer is opened.
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Cheia"), print::SinkKind::Device, QStringLiteral("/dev/full")});
        // Code 03 prints on the printer named in outra_impressora, so that column is changed from
        // the usual "Caixa" to the failing one.
        impressora(QStringLiteral("03 - Outra Impressora"),
                   {{QStringLiteral("outra_impressora"), QStringLiteral("Cheia")},
                    {QStringLiteral("pergunta_imprime_recibo"), QStringLiteral("S")}});
        const TRecebimentoFeito f = recebe();
        ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
        p.expect(S(kPerguntaJatoTinta), PromptAnswer::No);
        p.expect(S(kFalhaRecibo));
        ImprimeRecibo(c(), 1, dados(), f.recibo, {});
        CONFERE(p);
        // init() emptied caimov1, so the single row not reversed is this settlement, still
        // standing after the failed print.
        QCOMPARE(c().exec(QStringLiteral("SELECT count(*) FROM caimov1 WHERE estornado = 'N'")).text(0, 0),
                 QStringLiteral("1"));
        // Document 500 was paid in full and must stay marked as received.
        QCOMPARE(c().exec(QStringLiteral("SELECT recebido FROM receber WHERE documento = 500")).text(0, 0),
                 QStringLiteral("S"));
    }

    // Nothing to print the receipt on: without the question nothing is said; asked for and answered
    // Yes, the operator is told which setting names the printer; "00" (no receipts) is not asked.
    void codigoSemImpressora_data() {
        // The two flags are equal in each of these rows, since the warning follows from a question
        // answered Yes.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<bool>("perguntado");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("05 sem pergunta") << S("05 - Nenhuma") << S("N") << false << false;
        QTest::newRow("05 com pergunta") << S("05 - Nenhuma") << S("S") << true << true;
        // An empty setting behaves like 05, with question and warning, and not like 00, which
        // stays silent even with the question switched on.
        QTest::newRow("vazio com pergunta") << QString() << S("S") << true << true;
        QTest::newRow("00 com pergunta") << S("00 - Não Imprimir Recibo") << S("S") << false << false;
    }
    void codigoSemImpressora() {
        QFETCH(QString, item);
        QFETCH(QString, pergunta);
        QFETCH(bool, perguntado);
        QFETCH(bool, aviso);
        impressora(item, {{QStringLiteral("pergunta_imprime_recibo"), pergunta}});
        // The settlement is booked whatever the printer setting; the code decides what happens
        // afterwards.
        const TRecebimentoFeito f = recebe();
        // With both flags false the script stays empty: the run is expected to show no prompt at
        // all.
        ScriptedPrompts p;
        if (perguntado)
            p.expect(QStringLiteral("Deseja Imprimir o Recibo?"), PromptAnswer::Yes);
        if (aviso)
            p.expect(S("Nenhuma impressora de recibos configurada: Configurações › Parâmetros Caixa"));
        ImprimeRecibo(c(), 1, dados(), f.recibo, {});
        CONFERE(p);
        // With no printer for the code, the receipt must not fall back to the printers of codes 01
        // and 02.
        QVERIFY(impresso(QStringLiteral("01")).isEmpty());
        QVERIFY(impresso(QStringLiteral("02")).isEmpty());
    }
};

QTEST_MAIN(TstReciboPagamento)
#include "tst_recibopagamento.moc"
