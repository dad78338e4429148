// The quote's slips as the booking produces them, byte for byte on file printers: the 48-column
// receipt slip (code "02") with its port alerts, the raw slip (code "04"), the 80-column dot-matrix
// slip and the page report (codes "01"/"03", by the ink-jet question per copy). With services and
// observations and without, the copies, the print question answered No, the customer's address
// block, the feed lines, the product codes padded, a customer code too wide for the dot-matrix
// slip, the services each layout prints, the place and date line, and the program's default
// printer put back when the slip's printer fails.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/report/Render.h"
#include "quotes/ImpressaoOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "tests/support/ConstrutoresOrcamento.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
// Takes the number as text so that values such as 37.5 enter as exact decimals and never pass
// through a binary float. Latin-1 is enough for digits, point and sign.
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
// ESC @, the printer's initialise command. The raw and dot-matrix slips send it once per copy, so
// counting it counts the copies.
const QByteArray kReset("\x1B@");
} // namespace

// Each test adjusts the station's parameters and the heading `h`, then calls `lanca`, which books
// the quote and prints it through the real code. Output lands in files standing for printers,
// while questions and alerts are collected in lists. `init` rebuilds this state before every test
// and every data row, so a test only states how it differs from one raw slip of two products with
// two feed lines.
class TstSlipGenericoOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // The working tables of the quote being typed; created once, emptied before each test, and the
    // source the booking and the slips read from.
    std::unique_ptr<TTabelasOrcamento> t;
    std::unique_ptr<PaperFile> paper;
    TCabecalhoOrcamento h;
    // What the booking asked and what it told, in order. Both of the alert callbacks passed by
    // `lanca` write to `alertas`, so a test sees messages from the printing and from the booking
    // together.
    QStringList perguntas, alertas;
    bool imprimir = true;
    QList<bool> jatos; // the answers to the ink-jet question, in order; No once used up
    qint64 cliente = 0, vendedor = 0;
    db::Connection& c() { return tdb->conn(); }

    // Replaces the station's whole row, so it can be called again after `init` has already done
    // so. It also puts the printer code back to "04", which means a test that wants another
    // printer must change it afterwards. `Cupom` is the name `paper` is registered under.
    void parametros(int vias, int pular) {
        c().exec(QStringLiteral("delete from parametros_orcamento where estacao = 1"));
        c().exec(QStringLiteral(
                     "insert into parametros_orcamento (estacao, impressora, outra_impressora, numero_vias, "
                     "numero_linhas_pular, mensagem1, mensagem2, qtd_dias_validade_precos) values (1, "
                     "'04 - Generico', 'Cupom', :v, :p, 'VOLTE SEMPRE', '  ', 7)"),
                 {{QStringLiteral("v"), vias}, {QStringLiteral("p"), pular}});
    }
    // Prices go cash first, then credit; the line's totals are left to the builder.
    void linha(qint64 produto, const char* nome, const char* qtd, const char* vista, const char* prazo) {
        LinhaOrcamentoPronta(c(), *t, produto, QLatin1String(nome), D(qtd), D(vista), D(prazo));
    }
    void servico() { ServicoMontagemOrcamento(c(), *t); }
    // The station's printer code; the receipt printer's port COM1 is then the only printer.
    std::unique_ptr<PaperFile> porta;
    // Changes the row that `parametros` inserted, so it must come after any call to it. Only code
    // "02" prints through the port, so only then is a COM1 file opened; `saida` uses its presence
    // to decide which file to read.
    void impressora(const QString& codigo, const QString& trabalhoServico = QStringLiteral("N")) {
        if (codigo.startsWith(u"02"))
            porta = std::make_unique<PaperFile>(QStringLiteral("COM1"));
        c().exec(QStringLiteral("update parametros_orcamento set impressora = :i, porta = 'COM1', "
                                "trabalho_servico = :s where estacao = 1"),
                 {{QStringLiteral("i"), codigo}, {QStringLiteral("s"), trabalhoServico}});
    }
    // The port's bytes when `impressora` opened one, otherwise those of `Cupom`.
    QByteArray saida() const { return porta ? porta->bytes() : paper->bytes(); }
    // Books the quote as the screen would and returns whether it was booked; `n`, when given,
    // receives its number. Changes to `h`, the parameters or the canned answers count only if made
    // before this call.
    bool lanca(qint64* n = nullptr) {
        TDadosSlipOrcamento dados = EmpresaSlipOrcamento(QStringLiteral("Inclusão de Orçamento"));
        // A margin of 37.5 is printed as the code 3750, the suffix seen after the quote number on
        // the slips.
        dados.margem = CodigoMargem(D("37.5"));
        TImpressaoOrcamento imp = ImpressaoOrcamento(
            *t, dados,
            [this](const QString& s) {
                perguntas << s;
                // Told apart by its text; any other question is taken to be the ink-jet one and
                // uses up the next answer in `jatos`.
                if (s == QStringLiteral("Imprimir O Orçamento ?"))
                    return imprimir;
                return !jatos.isEmpty() && jatos.takeFirst();
            },
            [this](const QString& s) { alertas << s; });
        // The heading goes into the working tables at the last moment, so a test can edit `h`
        // freely until it calls `lanca`.
        GravaCabecalhoTrabalho(c(), *t, h);
        return LancarOrcamento(c(), *t, {}, imp,
                               {[](const QString&) {}, [this](const QString& s) { alertas << s; }}, n);
    }

private Q_SLOTS:
    // One short and one 13-digit product code, so that the padding of the first can be seen
    // against the full width of the second.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        t = std::make_unique<TTabelasOrcamento>(QStringLiteral("1"));
        CriaTabelasOrcamento(c(), *t);
        cliente = ClienteSlipOrcamento(c());
        vendedor = InsereVendedor(c(), QStringLiteral("CARLA"));
        InsereProdutoVenda(c(), 12, QStringLiteral("ARROZ"));
        InsereProdutoVenda(c(), 7891234567890, QStringLiteral("FEIJAO"));
    }
    // Qt Test runs this before each data row as well, so rows can't see each other's quotes,
    // parameters or output.
    void init() {
        EsvaziaTabelasOrcamento(c(), *t);
        c().exec(QStringLiteral("delete from orcamentos1"));
        // Deleting rows does not take a sequence back; without the restart the number printed on
        // the slips would grow from test to test and the golden files would not match.
        c().exec(QStringLiteral("alter sequence orcamentos1_numero_seq restart with 1"));
        // Removes the row that the address test inserts, which would otherwise add the address
        // block to later slips.
        c().exec(QStringLiteral("delete from parametros_caixa where estacao = 1"));
        paper = std::make_unique<PaperFile>(QStringLiteral("Cupom"));
        // The default printer writes to a file of its own beside the slip's, so a test can tell
        // which of the two printers a copy went to.
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Padrao"), print::SinkKind::File, paper->path() + QStringLiteral(".padrao")});
        print::PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
        h = CabecalhoOrcamentoPronto(cliente, QStringLiteral("JOAO DA SILVA"), vendedor,
                                     QStringLiteral("CARLA"));
        // The cash total matches the lines set below: 1.5 x 21 + 2 x 615 = 1261.5. The credit
        // total is set by hand and is not their sum, 1.5 x 26 + 2 x 624.5 = 1288, so the two
        // figures can be told apart in print.
        h.total_vista = D("1261.5");
        h.total_prazo = D("1300");
        perguntas.clear();
        alertas.clear();
        jatos.clear();
        // Without this, `saida` would go on reading the port of an earlier receipt test.
        porta.reset();
        imprimir = true;
        linha(12, "ARROZ", "1.5", "21", "26");
        // A name too long for a narrow column and a code that fills all 13 places.
        linha(7891234567890, "FEIJAO PRETO TIPO 1 PACOTE DE UM QUILO", "2", "615", "624.5");
        parametros(1, 2);
    }

    void golden_data() {
        QTest::addColumn<bool>("servicos");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("com serviços e observações") << true << "orcamento_generico_servicos.prn";
        QTest::newRow("sem serviços") << false << "orcamento_generico.prn";
    }
    void golden() {
        QFETCH(bool, servicos);
        QFETCH(QString, arquivo);
        if (servicos) {
            servico();
            // The second observation stays empty, so the golden file also fixes how a gap between
            // two filled ones is printed.
            h.obs[0] = QStringLiteral("ENTREGA NO SÁBADO");
            h.obs[2] = QStringLiteral("PAGAMENTO NA ENTREGA");
        }
        qint64 n = 0;
        QVERIFY(lanca(&n));
        // Code "04" asks only whether to print; the ink-jet question belongs to "01" and "03".
        QCOMPARE(perguntas, QStringList{QStringLiteral("Imprimir O Orçamento ?")});
        const QByteArray b = paper->bytes();
        QVERIFY(b.startsWith(kReset));
        // The first value after the restart in `init`, and the number that appears in the golden
        // file.
        QCOMPARE(n, qint64(1));
        TULVAR_COMPARE_GOLDEN(b, arquivo);
        // Printing on `Cupom` must leave the program's default printer as it was.
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    // "03" answered No: the dot-matrix slip on `outra_impressora`, one per copy, each question
    // asked before the booking; with services (trabalho_servico "S") and observations, and without.
    void matricial_data() {
        QTest::addColumn<bool>("servicos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("linhas"); // line ends of each copy: fed to line 34, or past it unfed
        // Counts are per copy and both rows print two, so the whole output has 74 line ends here
        // and 66 in the row without services.
        QTest::newRow("com serviços e observações") << true << "orcamento_matricial_servicos.prn" << 37;
        QTest::newRow("sem serviços") << false << "orcamento_matricial.prn" << 33;
    }
    void matricial() {
        QFETCH(bool, servicos);
        QFETCH(QString, arquivo);
        QFETCH(int, linhas);
        // Holds the time still, so that nothing printed from the clock can change the golden bytes
        // from one run to the next.
        Clock::setFixed(QDateTime(QDate(2026, 3, 12), QTime(10, 5, 7)));
        // `trabalho_servico` is "S" for both rows; what differs is whether the quote has any
        // services to print.
        c().exec(QStringLiteral("update parametros_orcamento set impressora = '03 - Outra Impressora', "
                                "numero_vias = 2, trabalho_servico = 'S' where estacao = 1"));
        if (servicos) {
            servico();
            h.obs[0] = QStringLiteral("ENTREGA NO SÁBADO");
            h.obs[2] = QStringLiteral("PAGAMENTO NA ENTREGA");
        }
        h.emissao = QDate(2026, 3, 12);
        QVERIFY(lanca());
        Clock::release();
        // One print question for the quote, then one ink-jet question for each of the two copies.
        // `jatos` is empty, so both are answered No and both copies go to the dot-matrix slip.
        QCOMPARE(perguntas, (QStringList{QStringLiteral("Imprimir O Orçamento ?"),
                                         QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?"),
                                         QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?")}));
        const QByteArray b = paper->bytes();
        TULVAR_COMPARE_GOLDEN(b, arquivo);
        QCOMPARE(int(b.count("\x1B@")), 2);
        QCOMPARE(int(b.count("\r\n")), 2 * linhas);
        const QList<QStringList> paginas = paginasListagem(b);
        QVERIFY(!paginas.isEmpty());
        const QString texto = paginas.first().join(u'\n');
        // The quote number padded to ten digits, then the margin code.
        QVERIFY2(texto.contains(QStringLiteral("ORCAMENTO: 0000000001-3750")), qPrintable(texto));
        // Code 12 padded with zeros to 13 places, the width of the other product's code.
        QVERIFY(texto.contains(QStringLiteral("0000000000012 ARROZ")));
        QVERIFY(texto.contains(QStringLiteral("CAMPINAS - SP, 12 de Março de 2026")) ||
                texto.contains(QStringLiteral("CAMPINAS - SP, 12 de Marco de 2026")));
        // The searched text stops before the cedilla, so it matches however that letter is
        // decoded.
        QCOMPARE(texto.contains(QStringLiteral("Servi")), servicos);
    }

    // Two "01" copies, Yes then No: the page report, shown only after the commit (its output
    // chosen as a PDF), and the dot-matrix slip on the default printer.
    void relatorioPagina() {
        c().exec(QStringLiteral("update parametros_orcamento set impressora = '01 - Padrão Windows', "
                                "numero_vias = 2 where estacao = 1"));
        // Gives the customer the fields whose joining is checked below: the mobile number follows
        // the telephone, as in "1999 - 9888", and the CPF is what `pCnpjCpf` must carry.
        c().exec(QStringLiteral("update clientes set cpf = '123.456.789-09', ie = 'ISENTO', celular = '9888' "
                                "where codigo = :c"),
                 {{QStringLiteral("c"), cliente}});
        c().exec(QStringLiteral("delete from parametros_nota where estacao = 1"));
        // The page takes its trade name and footer from this row. No logo is given, and the report
        // must then have no `pLogo` parameter at all.
        c().exec(QStringLiteral("insert into parametros_nota (estacao, loja, emitente_nomefantasia, "
                                "emitente_cidade, rodape_relatorio) values (1, 1, 'MERCEARIA FANTASIA', "
                                "'CAMPINAS', 'OBRIGADO PELA PREFERÊNCIA')"));
        servico();
        h.obs[1] = QStringLiteral("ENTREGA NO SÁBADO");
        // The first copy becomes the page report, the second the dot-matrix slip.
        jatos = {true, false};
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("orcamento.pdf"));
        QHash<QString, QString> params;
        // Starts at -1, which no count can give, so a chooser that never ran can't pass for an
        // empty table.
        qint64 gravados = -1;
        QStringList modelo;
        // Runs at the moment the report would be shown. It copies out what the checks need,
        // because the report is only lent to it, and then answers with a PDF file, so that the
        // text can be read as well.
        const auto antes = report::setOutputChooser([&](const report::Report& r, QWidget*) {
            params = r.params();
            // The page's bands: heading, the products and the services lists, the closing band.
            const report::PageLayout& pg = r.pages().first();
            modelo << r.name() + u'/' + pg.name << QString::number(pg.body.size())
                   << QString::number(pg.pageHeader.isEmpty() ? 0 : 1);
            // Row count of each data view the page draws on, with -1 for a view that is missing,
            // so missing and empty are told apart.
            for (const char* v : {"Produtos", "Servicos", "Cabecalho"})
                modelo << QString::number(r.view(QLatin1String(v)) ? r.view(QLatin1String(v))->rows() : -1);
            gravados = c().exec(QStringLiteral("select count(*) as n from orcamentos1"))
                           .integerOr(0, QStringLiteral("n"), -1);
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pdf;
            return std::optional<report::OutputChoice>(o);
        });
        // The result is kept and the chooser put back before any check, since a failed check
        // returns at once and would leave a lambda pointing at dead locals.
        const bool lancado = lanca();
        report::setOutputChooser(antes);
        QVERIFY(lancado);
        QCOMPARE(perguntas.size(), 3);
        QCOMPARE(gravados, qint64(1)); // committed before the report was shown
        QCOMPARE(params.value(QStringLiteral("pObs")), QStringLiteral("1"));
        QCOMPARE(params.value(QStringLiteral("pMargem")), QStringLiteral("3750"));
        QCOMPARE(params.value(QStringLiteral("pCnpjCpf")), QStringLiteral("123.456.789-09 "));
        QCOMPARE(params.value(QStringLiteral("pEndereco")),
                 QStringLiteral("RUA A Nº 10 Bairro: CENTRO Cidade: CAMPINAS-SP"));
        QCOMPARE(params.value(QStringLiteral("pFone")), QStringLiteral("1999 - 9888"));
        // Credit total less cash total: 1300 - 1261.50 = 38,50.
        QCOMPARE(params.value(QStringLiteral("pDiferença")), QStringLiteral("R$ 38,50"));
        QCOMPARE(params.value(QStringLiteral("pRodape")), QStringLiteral("OBRIGADO PELA PREFERÊNCIA"));
        QVERIFY(!params.contains(QStringLiteral("pLogo")));
        // In the order they were noted: the report and page names, three body bands, a page
        // heading present, two products, one service and one heading row.
        QCOMPARE(modelo,
                 (QStringList{QStringLiteral("Relatorio/Pagina"), QStringLiteral("3"), QStringLiteral("1"),
                              QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")}));
        const QString texto = pdfPages(pdf).join(u'\n');
        // R$ 1.288,00 is the credit sum of the product lines, 39 + 1249, and is printed apart from
        // the heading's own total of R$ 1.300,00.
        for (const char* t : {"Documento:1", "ORÇAMENTO", "MERCEARIA FANTASIA", "PRODUTOS", "SERVIÇOS",
                              "ARROZ", "R$ 1.288,00", "Valor Total :", "R$ 30,00",
                              "Validade deste Orçamento é de 7 dias após a emissão", "FEIJAO PRETO",
                              "MONTAGEM", "R$ 1.261,50", "R$ 1.300,00", "ENTREGA NO SÁBADO", "Diferença:",
                              "R$ 38,50", "OBRIGADO PELA PREFERÊNCIA", "Tel./Cel.: 1999 - 9888"})
            QVERIFY2(containsAsWords(texto, QString::fromUtf8(t)), t);
        // Code "01" sends its slip to the default printer, so the second copy is looked for here
        // and not in `paper`.
        QFile padrao(paper->path() + QStringLiteral(".padrao"));
        QVERIFY(padrao.open(QIODevice::ReadOnly));
        QVERIFY(padrao.readAll().contains("ORCAMENTO: 0000000001-3750"));
    }

    // A fault while the page report is laid out: rolled back with the booking's message, nothing
    // stored, the sequence value used, and the report never shown.
    void relatorioComFalha() {
        c().exec(QStringLiteral("update parametros_orcamento set impressora = '03 - Outra Impressora' "
                                "where estacao = 1"));
        // A Yes, so that the copy takes the page report's path, where the fault is placed.
        jatos = {true};
        bool mostrado = false;
        const auto antes = report::setOutputChooser([&](const report::Report&, QWidget*) {
            mostrado = true;
            return std::optional<report::OutputChoice>();
        });
        // The page report reads this table, so taking it away makes the layout fail halfway
        // through the booking. It gets its name back straight after, before any check can return
        // early and leave the later tests without it.
        c().exec(QStringLiteral("alter table parametros_nota rename to parametros_nota_fora"));
        const bool lancado = lanca();
        c().exec(QStringLiteral("alter table parametros_nota_fora rename to parametros_nota"));
        report::setOutputChooser(antes);
        QVERIFY(!lancado);
        QVERIFY(!mostrado);
        QCOMPARE(alertas, QStringList{QStringLiteral("Este Orçamento Não Foi Lançado, Pois, Não Foi Possível "
                                                     "Efetuar A Impressão !\r\nTente Efetuar A Operação "
                                                     "Novamente !")});
        QCOMPARE(c().exec(QStringLiteral("select count(*) as n from orcamentos1"))
                     .integerOr(0, QStringLiteral("n"), -1),
                 qint64(0));
        // PostgreSQL does not undo a sequence on rollback: the failed booking used 1, so the next
        // value is 2. A gap in the quote numbers is therefore normal after a failure.
        QCOMPARE(c().exec(QStringLiteral("select nextval('orcamentos1_numero_seq') as n"))
                     .integerOr(0, QStringLiteral("n"), -1),
                 qint64(2));
        QVERIFY(paper->bytes().isEmpty());
    }

    // The value 'I' in `extrato_cliente` turns the address block on. The label fills a line of its
    // own, padded with blanks, and the address starts on the next. The bytes are read as Latin-1,
    // the encoding in which the cedilla of the label matches.
    void enderecoDoCliente() {
        c().exec(QStringLiteral("insert into parametros_caixa (estacao, extrato_cliente) values (1, 'I')"));
        QVERIFY(lanca());
        const QString texto = QString::fromLatin1(paper->bytes());
        QVERIFY(
            texto.contains(QStringLiteral("\r\nEndereço:                                       \r\nRUA A")));
        QVERIFY(texto.contains(QStringLiteral("Cep: 13000-000 Telefone: 1999")));
    }

    void vias_data() {
        QTest::addColumn<int>("vias");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<int>("copias");
        // Zero copies and a No both print nothing, yet neither is a failure: the quote is booked
        // in all three rows.
        QTest::newRow("nenhuma via") << 0 << true << 0;
        QTest::newRow("duas vias") << 2 << true << 2;
        QTest::newRow("não imprimir") << 2 << false << 0;
    }
    void vias() {
        QFETCH(int, vias);
        QFETCH(bool, resposta);
        QFETCH(int, copias);
        parametros(vias, 0);
        imprimir = resposta;
        QVERIFY(lanca());
        // Each copy begins with one reset, so their number is the number of copies.
        QCOMPARE(int(paper->bytes().count(kReset)), copias);
        // Booked either way.
        QCOMPARE(
            c().exec(QStringLiteral("select count(*) from orcamentos1 where lancado = 'S'")).integer(0, 0),
            std::optional<qint64>(1));
    }

    // numero_linhas_pular 0: the raw slip ends on its last message, the receipt slip with a
    // single blank text; 2 adds two line ends to each.
    void pular_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<int>("pular");
        QTest::addColumn<QByteArray>("fim");
        // Raw slip: the message's own line end, then one more for each line to skip. The second
        // message in the parameters is blank and leaves nothing after the first.
        QTest::newRow("bruto, nenhuma") << "04 - Generico" << 0 << QByteArray("VOLTE SEMPRE\r\n");
        QTest::newRow("bruto, duas") << "04 - Generico" << 2 << QByteArray("VOLTE SEMPRE\r\n\r\n\r\n");
        // Each receipt text goes after the printer's ESC "!" 0 (the letter type).
        const QByteArray texto = QByteArray("VOLTE SEMPRE\r\n\x1B!") + QByteArray(1, '\0') + ' ';
        // The expected text is joined from pieces because the byte after ESC "!" is zero, and a
        // plain C string would end there.
        QTest::newRow("recibo, nenhuma") << "02 - Bematech MP20MI" << 0 << texto;
        QTest::newRow("recibo, duas") << "02 - Bematech MP20MI" << 2 << texto + "\r\n\r\n";
    }
    void pular() {
        QFETCH(QString, impressora);
        QFETCH(int, pular);
        QFETCH(QByteArray, fim);
        // The order matters: `parametros` rewrites the station's row with code "04", which would
        // undo the printer chosen on the next line.
        parametros(1, pular);
        // `this->` is needed because QFETCH declares a local with the method's name, which hides
        // it.
        this->impressora(impressora);
        QVERIFY(lanca());
        const QByteArray b = saida();
        // Only the end is compared; on failure the last 40 bytes are shown, enough to see the feed
        // lines.
        QVERIFY2(b.endsWith(fim), b.right(40).constData());
    }

    // A customer code wider than the dot-matrix slip's five places prints as asterisks there; the
    // raw and receipt slips print it whole.
    void clienteLargo_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("esperada");
        // 123456 has six digits for five places, so five asterisks are printed instead of a
        // shortened code that could be read as another customer's.
        QTest::newRow("matricial") << "03 - Outra Impressora"
                                   << "Cliente: ***** - JOAO LARGO";
        QTest::newRow("bruto") << "04 - Generico"
                               << "Cliente: 123456 - JOAO LARGO";
        QTest::newRow("recibo") << "02 - Bematech MP20MI"
                                << "Cliente: 123456 - JOAO LARGO";
    }
    void clienteLargo() {
        QFETCH(QString, impressora);
        QFETCH(QString, esperada);
        // `init` does not empty the customers, so from the second data row on this one is already
        // there and the insert has to let it pass.
        c().exec(QStringLiteral("insert into clientes (codigo, nome) values (123456, 'JOAO LARGO') "
                                "on conflict do nothing"));
        this->impressora(impressora);
        // The code and name are set on the heading together, since the slip prints them side by
        // side.
        h.codigo_cliente = 123456;
        h.nome_cliente = QStringLiteral("JOAO LARGO");
        QVERIFY(lanca());
        const QByteArray b = saida();
        QVERIFY2(b.contains(esperada.toLatin1()), b.constData());
    }
    // Services by layout: the dot-matrix slip only with trabalho_servico "S", the raw slip
    // whatever it says, the receipt slip never.
    void servicosPorLayout_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("trabalhoServico");
        QTest::addColumn<bool>("impressos");
        // The first two rows differ only in the parameter, which shows that it decides for the
        // dot-matrix slip; the other two set it against what the layout does anyway.
        QTest::newRow("matricial com serviço") << "03 - Outra Impressora"
                                               << "S" << true;
        QTest::newRow("matricial sem serviço") << "03 - Outra Impressora"
                                               << "N" << false;
        QTest::newRow("bruto sem serviço") << "04 - Generico"
                                           << "N" << true;
        QTest::newRow("recibo com serviço") << "02 - Bematech MP20MI"
                                            << "S" << false;
    }
    void servicosPorLayout() {
        QFETCH(QString, impressora);
        QFETCH(QString, trabalhoServico);
        QFETCH(bool, impressos);
        this->impressora(impressora, trabalhoServico);
        servico();
        QVERIFY(lanca());
        const QByteArray b = saida();
        // Shows that a slip was printed at all; otherwise an empty output would pass the rows that
        // expect no services.
        QVERIFY(b.contains("ARROZ"));
        QCOMPARE(b.contains("MONTAGEM"), impressos);
    }

    // The place and date line of the dot-matrix slip: the day, the month's name and the year of
    // the quote's date.
    void lugarEData() {
        c().exec(QStringLiteral("update parametros_orcamento set impressora = '03 - Outra Impressora' "
                                "where estacao = 1"));
        // The clock is left running here, so a line built from today's date instead of the quote's
        // would not match.
        h.emissao = QDate(2019, 5, 20);
        QVERIFY(lanca());
        QVERIFY2(paper->bytes().contains("CAMPINAS - SP, 20 de Maio de 2019"), paper->bytes().constData());
    }

    // The receipt slip: the cash unit price and the cash total first, no services, no
    // observations; the same bytes with them.
    void recibo_data() {
        QTest::addColumn<bool>("servicos");
        QTest::newRow("sem serviços") << false;
        QTest::newRow("serviços e observações não saem") << true;
    }
    void recibo() {
        QFETCH(bool, servicos);
        // This local hides the member of the same name, so the test reads the port directly and
        // not through `saida`.
        PaperFile porta(QStringLiteral("COM1"));
        // The port is stored with blanks around it, and the output must still reach COM1.
        c().exec(
            QStringLiteral("update parametros_orcamento set impressora = '02 - Bematech MP20MI', porta = "
                           "' COM1 ' where estacao = 1"));
        if (servicos) {
            servico();
            h.obs[0] = QStringLiteral("ENTREGA NO SÁBADO");
        }
        QVERIFY(lanca());
        QVERIFY(alertas.isEmpty());
        // Both rows are held to the same golden file, which is what proves that services and
        // observations change nothing on this slip.
        TULVAR_COMPARE_GOLDEN(porta.bytes(), QStringLiteral("orcamento_recibo.prn"));
    }

    // A port that will not open or close is told, and the quote is still booked.
    void reciboAlertasDaPorta() {
        PaperFile porta(QStringLiteral("COM1"));
        c().exec(
            QStringLiteral("update parametros_orcamento set impressora = '02 - Bematech MP20MI', porta = "
                           "'COM1' where estacao = 1"));
        // Makes both port calls report failure by returning 0. The order of the alerts below shows
        // that the port is closed first and then opened.
        print::scriptReceiptPrinterResult(print::ReceiptCall::FechaPorta, 0);
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        QVERIFY(lanca());
        // The script belongs to the whole program, so it is cleared before the checks; left in
        // place, it could reach later tests.
        print::clearReceiptPrinterScript();
        QCOMPARE(alertas, (QStringList{QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !"),
                                       QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !")}));
        QCOMPARE(c().exec(QStringLiteral("select count(*) from orcamentos1")).integer(0, 0),
                 std::optional<qint64>(1));
    }

    // The slip's printer fails: the booking rolls back and the default printer is back.
    void falhaDaImpressora() {
        // Registers `Cupom` again with a file in a directory that does not exist, so that the
        // printer is found by name but can't be written to.
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Cupom"), print::SinkKind::File, QStringLiteral("/nonexistent/dir/cupom.prn")});
        QVERIFY(!lanca());
        QCOMPARE(alertas.size(), 1);
        // The default printer must be put back on the failing path too, or the program would go on
        // printing elsewhere after the error.
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        QCOMPARE(c().exec(QStringLiteral("select count(*) from orcamentos1")).integer(0, 0),
                 std::optional<qint64>(0));
    }
};

// Supplies the main function and the application object. The moc include has to follow in this
// same file, as the class with Q_OBJECT is declared nowhere else.
QTEST_MAIN(TstSlipGenericoOrcamento)
#include "tst_slipgenericoorcamento.moc"
