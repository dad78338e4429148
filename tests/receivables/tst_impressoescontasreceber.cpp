// The receivables report on paper: its three dot-matrix listings (golden printer files) and its
// five page reports (the text a PDF reader finds on their pages).

#include "parties/ListagemMatricial.h"
#include "receivables/ListagensContasReceber.h"
#include "receivables/RelatoriosContasReceber.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioContasReceber.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {
// Decodes UTF-8, so the accented literals in this source reach the reports and the database
// intact; reading them as Latin-1 would split each accent into two characters.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// 55 characters long. listagens wants its first 46, which end at "DO JARDI", and refuses the whole
// name, so a listing that stops cutting it is noticed.
const QString kNomeLongo = S("SUPERMERCADO E PADARIA IRMAOS FONSECA DO JARDIM AMERICA");
} // namespace

// Checks one set of receivables on two kinds of paper. Listings go from tabela() through imprime()
// to a captured printer file, which is compared with a golden and then cut into pages by folhas().
// Page reports have their query results bound by dataset name and go through pdf(), which returns
// the text of each page and leaves the overlapping words in `sobrepostas`. Each test starts from
// its own database, filled by init(), with the clock fixed because lateness and the print date
// depend on the day.
class TstImpressoesContasReceber : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // A customer whose 26 installments share a due date, so that one group runs over a page;
    // the last is worth more than its column holds.
    void insereClienteGrande() {
        // Installments 1 to 25 are worth 1.50 to 25.50 and number 26 is worth 999999999999.99; the
        // documents run from 7001 to 7026. The long name is written on the customer and on each
        // installment, so the listing meets it whichever of the two it reads.
        test::insereCliente(c(), 5, kNomeLongo,
                            {{S("bairro"), S("JARDIM AMERICA")},
                             {S("telefone"), S("(19)3444-5555")},
                             {S("receber"), S("PAGA SEMPRE NO DIA 15")}});
        for (int i = 1; i <= 26; ++i)
            test::insereParcela(c(), 5, i == 26 ? test::dec("999999999999.99") : QVariant(S("%1.50").arg(i)),
                                QDate(2026, 3, 12),
                                {{S("nome_cliente"), kNomeLongo},
                                 {S("emissao"), QDate(2026, 2, 12)},
                                 {S("documento"), 7000 + i},
                                 {S("abc"), S("A")}});
    }

    // Runs the query behind the listings and most of the page reports, with 3 as the monthly
    // interest and the fixed day as today. The interest and the day feed the updated amounts, so
    // changing either changes the expected texts and golden files. By default the period is the
    // March range of the fixtures.
    db::Result tabela(OrdemContas ordem, const parties::Periodo& periodo = test::marcoContas()) {
        FiltroContasReceber f;
        f.periodo = periodo;
        f.ordem = ordem;
        parties::ParametrosJuros j;
        j.juros_mensal = Decimal::fromInt(3);
        return ConsultaContasReceber(c(), f, j, test::kHojeContas);
    }

    // The paper file must exist before the printer is pointed at it, since it supplies the printer
    // name, and must still be alive when its bytes are read after the job. The three strings are
    // the heading lines of the banner: company, title and period.
    QByteArray imprime(ListagemContas tipo, const db::Result& t) {
        test::PaperFile papel(S("Matricial"));
        print::TextPrinter p;
        parties::ConfigurarImpressoraListagem(p);
        p.setPrinterName(papel.printerName());
        ImprimirListagemContas(p, tipo,
                               {S("Mercearia São João"), S("Relatório De Contas A Receber"),
                                S("Período De: 01/03/2026   Até: 31/03/2026")},
                               t);
        return papel.bytes();
    }

    // The printed pages; the eject after the last page leaves nothing behind it.
    static QList<QStringList> folhas(const QByteArray& bytes) {
        // Pages are dropped from the end only, so a blank page in the middle of a job would still
        // be counted. A job with nothing but blanks gives an empty list.
        QList<QStringList> p = test::paginasListagem(bytes);
        while (!p.isEmpty() && p.last().join(QString()).trimmed().isEmpty())
            p.removeLast();
        return p;
    }

    // The pages' text; `sobrepostas` keeps the words of those pages printed over one another.
    QStringList pdf(report::Report r, const QString& obs = S("Período De: 01/03/2026   Até: 31/03/2026")) {
        // The report is taken by value because the heading parameters are set on it; callers hand
        // it over with std::move after binding their data. The PDF lies in a temporary folder that
        // vanishes on return, so both the text and the word boxes are read before that.
        r.setParam(S("pEmpresa"), S("Mercearia São João"));
        r.setParam(S("pCabecalho"), S("Relatório De Contas A Receber"));
        r.setParam(S("pObs"), obs);
        QTemporaryDir dir;
        const QStringList paginas = test::paginasPdf(r, dir);
        sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        return paginas;
    }
    // Belongs to the latest pdf() call and is overwritten by the next one, so a test that prints
    // two reports has to check it between them.
    QStringList sobrepostas;

private Q_SLOTS:
    // The clock is fixed before the receivables are stored. A new database each time means the
    // rows one test adds, such as the big customer or DAVI's installment, do not change another
    // test's totals.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(test::kHojeContas, QTime(10, 0)));
        test::insereContasReceber(c());
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Each listing over two pages: the banner and the group header again at the top of the
    // second page in the middle of the big customer's group; the message under each row by due
    // date and under each customer's subtotal otherwise; names cut to their width, amounts whole.
    void listagens_data() {
        // The kind travels as an int, which Qt Test can store without a registered type, and
        // listagens casts it back. `grupoNoTopo` is how the group header repeated on the second
        // page must begin.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("grupoNoTopo");
        QTest::newRow("por vencimento")
            << int(ListagemContas::Vencimento) << S("contas_vencimento.prn") << S("Vencimento: 12/03/2026");
        QTest::newRow("por cliente") << int(ListagemContas::Cliente) << S("contas_cliente.prn")
                                     << S("Codigo: 5");
        QTest::newRow("por bairro") << int(ListagemContas::Bairro) << S("contas_bairro.prn")
                                    << S("Codigo: 5");
    }
    void listagens() {
        QFETCH(int, tipo);
        QFETCH(QString, arquivo);
        QFETCH(QString, grupoNoTopo);
        insereClienteGrande();
        const auto t = ListagemContas(tipo);
        // The order of the query is paired with the listing: the rows must arrive sorted by what
        // the listing groups on, or a group would be opened more than once.
        const db::Result r = tabela(t == ListagemContas::Vencimento ? OrdemContas::Vencimento
                                    : t == ListagemContas::Cliente  ? OrdemContas::Cliente
                                                                    : OrdemContas::Bairro);
        const QByteArray bytes = imprime(t, r);
        TULVAR_COMPARE_GOLDEN(bytes, arquivo);
        const QList<QStringList> paginas = folhas(bytes);
        QVERIFY(paginas.size() >= 2);
        const QStringList& segunda = paginas[1];
        QCOMPARE(segunda.value(0), QString(80, u'='));
        QCOMPARE(segunda.value(4), QString(80, u'='));
        QVERIFY2(segunda.value(6).startsWith(grupoNoTopo), qPrintable(segunda.value(6)));
        // The pages are put together again so that the checks below do not depend on where the
        // page break falls.
        QStringList linhas;
        for (const QStringList& pagina : paginas)
            linhas += pagina;
        const QString tudo = linhas.join(u'\n');
        // This amount is wider than its column and must still appear with all its digits; a name
        // may be cut, a value may not.
        QVERIFY(tudo.contains(S("999.999.999.999,99")));
        QVERIFY(!tudo.contains(kNomeLongo));
        QVERIFY(tudo.contains(kNomeLongo.left(46)));
        // The signature line closes the job, accents printed plain.
        QVERIFY(tudo.trimmed().endsWith(S("Tulvar - Sistema De Gestao Comercial")));
        // The message is counted over the whole job, since its place depends on the kind of
        // listing.
        const int mensagens = int(tudo.count(S("LIGAR ANTES DAS 10H")));
        // ANA owes two installments in March.
        QCOMPARE(mensagens, t == ListagemContas::Vencimento ? 2 : 1);
    }

    // Nothing to list: no banner, a blank line, the zero total, a blank line and the signature.
    void listagemVazia() {
        // No receivable falls in January 2030. The row count is checked first, so a fixture that
        // reached that month would fail here and not as a puzzling golden difference.
        const db::Result r = tabela(OrdemContas::Vencimento, {QDate(2030, 1, 1), QDate(2030, 1, 31)});
        QCOMPARE(r.rows(), 0);
        const QByteArray bytes = imprime(ListagemContas::Vencimento, r);
        TULVAR_COMPARE_GOLDEN(bytes, S("contas_vazia.prn"));
        const QList<QStringList> paginas = folhas(bytes);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(!paginas[0].join(u'\n').contains(S("====")));
        // "Total", 97 blanks and "0,00" make 5 + 97 + 4 = 106 columns, so this fixes where the
        // total is aligned as well as its value.
        QVERIFY(paginas[0].join(u'\n').contains(S("Total") + QString(97, u' ') + S("0,00")));
    }

    void porVencimento() {
        // An installment without a value shows 0,00.
        test::insereParcela(c(), 4, QVariant(), QDate(2026, 3, 15),
                            {{S("nome_cliente"), S("DAVI")}, {S("documento"), 905}, {S("abc"), S("Z")}});
        // Queried after DAVI's installment is stored, so the row without a value is in the result.
        // The expected general total is the same 560,00 as in porClienteEBairro, which lacks that
        // row: a null value prints as 0,00 and adds nothing.
        const db::Result t = tabela(OrdemContas::Vencimento);
        report::Report r = RelatorioContasVencimento();
        // The dataset name must be the one the report's layout uses; porVendedor binds two and
        // resumo binds another.
        r.bind(S("Tabela"), t);
        const QString texto = pdf(std::move(r)).join(u'\n');
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s : {"Mercearia São João",
                              "Relatório De Contas A Receber",
                              "Período De: 01/03/2026",
                              "Até: 31/03/2026",
                              "Impresso Em: 05/03/2026",
                              "Vencimento",
                              "Lançamento",
                              "Emissão",
                              "Documento",
                              "Código",
                              "Cliente",
                              "Dias At.",
                              "Valor Atual",
                              "Fone Res.",
                              "Tipo",
                              "Vendedor",
                              "01/03/2026",
                              "500/A",
                              "ANA LIMA",
                              "CREDIARIO",
                              "CARLOS",
                              "100,40",
                              "905/Z",
                              "0,00",
                              "Valor Total:",
                              "Valor Atual Total:",
                              "Valor Total Geral:",
                              "560,00",
                              "Valor Atual Total Geral:",
                              "1/2",
                              "2/2"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
    }

    // Prints two reports from differently ordered queries. The overlap check for the first stands
    // before the second pdf() call, which would replace its result.
    void porClienteEBairro() {
        const db::Result t = tabela(OrdemContas::Bairro);
        report::Report r1 = RelatorioContasBairro();
        r1.bind(S("Tabela"), t);
        const QString bairro = pdf(std::move(r1)).join(u'\n');
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s :
             {"Celular", "(19)99999-0003", "Lançamento", "Emissão", "End:", "RUA 3", "Nº:", "13",
              "Bairro:", "ALTO", "Valor Total:", "150,00", "Valor Total Geral:", "560,00", "1/1"})
            QVERIFY2(test::containsAsWords(bairro, S(s)), s);
        // Alto first, then the centre.
        QVERIFY(bairro.indexOf(S("CARLA DIAS")) < bairro.indexOf(S("ANA LIMA")));

        // The same receivables again, now in customer order, with ANA LIMA expected ahead of BRUNO
        // COSTA.
        const db::Result t2 = tabela(OrdemContas::Cliente);
        report::Report r2 = RelatorioContasCliente();
        r2.bind(S("Tabela"), t2);
        const QString cliente = pdf(std::move(r2)).join(u'\n');
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s :
             {"Fone Com.", "(19)3222-0001", "Lançamento", "Emissão", "Vencimento", "Documento", "Dias At.",
              "Valor Total:", "Valor Atual Total:", "Valor Atual Total Geral:"})
            QVERIFY2(test::containsAsWords(cliente, S(s)), s);
        QVERIFY(cliente.indexOf(S("ANA LIMA")) < cliente.indexOf(S("BRUNO COSTA")));
    }

    // Under CARLOS the rows keep the due-date order, so ANA's group opens again after CARLA's.
    void porVendedor() {
        const db::Result t = tabela(OrdemContas::Vendedor);
        // This report needs two datasets: the sellers, and the receivables that are shown under
        // each of them.
        const db::Result v = ConsultaVendedoresContas(c());
        report::Report r = RelatorioContasVendedores();
        r.bind(S("Tabela"), t);
        r.bind(S("Vendedores"), v);
        const QString texto = pdf(std::move(r)).join(u'\n');
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        // The text from the first CARLOS to the first DORA is taken as his section. This works
        // only while CARLOS is printed before DORA, which the next line checks before the cut is
        // made.
        const qsizetype carlos = texto.indexOf(S("CARLOS")), dora = texto.indexOf(S("DORA"));
        QVERIFY(carlos >= 0 && dora > carlos);
        const QString deCarlos = texto.mid(carlos, dora - carlos);
        // Each name stands for a group header, so two of ANA's mean that her group was opened
        // twice. The two position checks that follow place CARLA's first group between them.
        QCOMPARE(deCarlos.count(S("ANA LIMA")), 2);
        QCOMPARE(deCarlos.count(S("CARLA DIAS")), 2);
        QVERIFY(deCarlos.indexOf(S("ANA LIMA")) < deCarlos.indexOf(S("CARLA DIAS")));
        QVERIFY(deCarlos.lastIndexOf(S("ANA LIMA")) > deCarlos.indexOf(S("CARLA DIAS")));
        // The general total here is 500,00, which is 60,00 below the 560,00 of the reports by due
        // date and by district, because rows without a seller fall outside each group.
        for (const char* s :
             {"Vendedor", "Bairro:", "CENTRO", "Valor Total:", "Valor Total Geral:", "500,00", "1/1"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
        // DAVI has no seller: he is in no group of the report.
        QVERIFY(!texto.contains(S("DAVI")));
    }

    // The summary has its own query and dataset and shows one amount per customer. For February
    // that is 150,00 for ANA and 200,00 for BRUNO, and the total must be their sum, 350,00.
    void resumo() {
        const db::Result t = ConsultaResumoContas(c(), {QDate(2026, 2, 1), QDate(2026, 2, 28)}, {});
        report::Report r = RelatorioResumoContas();
        r.bind(S("Resumo"), t);
        const QString texto = pdf(std::move(r)).join(u'\n');
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s : {"Código", "Cliente", "Valor", "ANA LIMA", "150,00", "BRUNO COSTA", "200,00",
                              "Total", "350,00", "1/1"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
    }
};

// Qt Test runs each private slot as a test, pairs it with the slot of the same name ending in
// _data, and calls init() and cleanup() around each row.
QTEST_MAIN(TstImpressoesContasReceber)
#include "tst_impressoescontasreceber.moc"
