// The consignment reports' queries over the December fixture as tables of cases: what each report
// counts as still out (a closed line with goods still out counted, a reversed consignment not),
// the goods-out rows joined per customer, day and seller, the detailed lines with their whole
// quantity, the three kinds of the loan report; then the page reports' rows, parameters, totals
// and PDF text.

#include "platform/core/Format.h"
#include "platform/report/Page.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/RelatoriosCondicional.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/quotes/ApoioRelatorioCondicional.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {

// Decodes the literal as UTF-8, so accented captions such as "Lançamento" compare equal to the
// text read from the database and the PDF.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The rows as the named columns' texts joined by "|"; amounts with two decimals, dates dd/MM/yyyy.
QStringList Linhas(const db::Result& r, const QStringList& colunas) {
    // The format of a cell is chosen by its column's name, not by its database type: the two date
    // columns, then "qtd", "total" and whatever starts with "valor", then plain text. A new amount
    // column with another name would come out unrounded and break the expected strings. Rows keep
    // the order of the query, so comparing the lists checks the sorting as well.
    QStringList l;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList c;
        for (const QString& n : colunas) {
            // The null check must come before the dereference, since date() gives nothing to read
            // for a null; such a cell becomes an empty field, and the "|" positions stay the same.
            if (n == u"emissao" || n == u"ultima_compra")
                c << (r.isNull(i, n) ? QString() : formatDate(*r.date(i, n)));
            else if (n == u"qtd" || n.startsWith(u"valor") || n == u"total")
                c << formatDecimal(r.decimalOr(i, n), 2, Rounding::HalfEven);
            else
                c << r.text(i, n);
        }
        l << c.join(u'|');
    }
    return l;
}

} // namespace

// Each slot with a _data twin runs once per row of that table. The expectations rest on six
// consignments: A and B are MARIA's with seller CARLA on 1 December, E is JOSE's with CARLA on the
// 2nd, F is ANA's with LUIZ on the 4th; C (MARIA) is closed in full and D (JOSE) is reversed. B
// and E are of the Comodato kind, the others Condicional. A change to one of them shifts the
// figures of several tests at once.
class TstRelatorioCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Holds the ids given by the database. Qt Test runs initTestCase before the _data functions,
    // which is why the tables can already use f.a or f.maria.
    CondicionaisRelatorio f;
    // Valid only once initTestCase has created the database, as it dereferences tdb unchecked.
    db::Connection& c() { return tdb->conn(); }
    QString n(qint64 v) { return QString::number(v); }

    // The report's PDF text, all pages.
    QString pdf(report::Report& r) {
        // The folder is deleted when this returns, so the text is extracted and joined while it
        // still exists.
        QTemporaryDir dir;
        return paginasPdf(r, dir).join(u'\n');
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Loaded once for the whole run, with no init() to restore the rows between tests. A test
        // that wrote to these tables would change what the later ones read.
        f = InsereCondicionaisRelatorio(c());
    }

    // A line closed with goods still out counts (A's PRATO: 3 of 5); a reversed consignment (D)
    // and a line closed in full (C) do not.
    void porProduto_data() {
        // The ids are filled in through arg() with both values in one call, which replaces %1 and
        // %2 in a single pass, so an id is never rescanned for placeholders.
        QTest::addColumn<qint64>("produto");
        QTest::addColumn<QStringList>("esperadas");
        // A and B share customer and day but stay two rows, told apart by their number. B's 2,00
        // is what is still out of a line of 3, whose whole quantity appears in the detailed report
        // instead.
        QTest::newRow("caneca") << qint64(1)
                                << QStringList{
                                       S("01/12/2026|2,00|%1|MARIA DAS DORES|%2").arg(n(f.maria), n(f.a)),
                                       S("01/12/2026|2,00|%1|MARIA DAS DORES|%2").arg(n(f.maria), n(f.b))};
        QTest::newRow("prato, fechado com saldo")
            << qint64(2)
            << QStringList{S("01/12/2026|3,00|%1|MARIA DAS DORES|%2").arg(n(f.maria), n(f.a)),
                           S("02/12/2026|1,00|%1|JOSE FERREIRA|%2").arg(n(f.jose), n(f.e)),
                           S("04/12/2026|1,00|%1|ANA LIMA|%2").arg(n(f.ana), n(f.f))};
        // With nothing to report the query returns zero rows, not a row of blanks or zeros.
        QTest::newRow("sem condicional") << qint64(99) << QStringList{};
    }
    void porProduto() {
        QFETCH(qint64, produto);
        QFETCH(QStringList, esperadas);
        // Comparing whole lists makes an extra row, a missing one or another order fail, not just
        // a wrong value.
        QCOMPARE(Linhas(CondicionalPorProduto(c(), produto),
                        {S("emissao"), S("qtd"), S("codigo_cliente"), S("nome_cliente"), S("numero")}),
                 esperadas);
    }

    // The value still out per consignment: A's 2 × 10 and 3 × 6, B's 2 × 10; C and D absent.
    void porClienteEVendedor_data() {
        QTest::addColumn<bool>("vendedor");
        // Holds a customer's or a seller's id, depending on the flag in the first column.
        QTest::addColumn<qint64>("codigo");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("cliente maria")
            << false << f.maria
            << QStringList{S("%1|01/12/2026|%2|CARLA|38,00").arg(n(f.a), n(f.carla)),
                           S("%1|01/12/2026|%2|CARLA|20,00").arg(n(f.b), n(f.carla))};
        QTest::newRow("cliente jose, reversed one absent")
            << false << f.jose << QStringList{S("%1|02/12/2026|%2|CARLA|6,00").arg(n(f.e), n(f.carla))};
        QTest::newRow("vendedor carla")
            << true << f.carla
            << QStringList{S("%1|01/12/2026|%2|MARIA DAS DORES|38,00").arg(n(f.a), n(f.maria)),
                           S("%1|01/12/2026|%2|MARIA DAS DORES|20,00").arg(n(f.b), n(f.maria)),
                           S("%1|02/12/2026|%2|JOSE FERREIRA|6,00").arg(n(f.e), n(f.jose))};
        // A seller whose goods are all settled gets an empty list, not a row with 0,00.
        QTest::newRow("vendedor pedro: closed and reversed") << true << f.pedro << QStringList{};
        // F has one PRATO of 6,00 still out, hence 6,00, although its line is closed.
        QTest::newRow("vendedor luiz: closed with goods out")
            << true << f.luiz << QStringList{S("%1|04/12/2026|%2|ANA LIMA|6,00").arg(n(f.f), n(f.ana))};
    }
    void porClienteEVendedor() {
        QFETCH(bool, vendedor);
        QFETCH(qint64, codigo);
        QFETCH(QStringList, esperadas);
        const db::Result r =
            vendedor ? CondicionalPorVendedor(c(), codigo) : CondicionalPorCliente(c(), codigo);
        // Each report names the other party: the one by seller lists customers, the one by
        // customer lists sellers. The column names are built from that word, as in
        // "codigo_vendedor" and "nome_vendedor".
        const QString pessoa = vendedor ? S("cliente") : S("vendedor");
        QCOMPARE(Linhas(r, {S("numero"), S("emissao"), S("codigo_") + pessoa, S("nome_") + pessoa,
                            S("valor_total")}),
                 esperadas);
    }

    // The open lines whatever was returned of them: B's line with its whole 3 and 30,00; A's
    // closed PRATO absent although 3 are still out; the period's days included.
    void detalhado_data() {
        QTest::addColumn<qint64>("cliente");
        QTest::addColumn<QDate>("de");
        QTest::addColumn<QDate>("ate");
        QTest::addColumn<QStringList>("esperadas");
        // B shows 3 × 10,00 = 30,00 here but 20,00 in the report by customer, because this query
        // ignores what was returned.
        QTest::newRow("maria, 1 a 3")
            << f.maria << QDate(2026, 12, 1) << QDate(2026, 12, 3)
            << QStringList{S("%1|01/12/2026|1|CANECA AZUL|10,00|2,00|UN|20,00").arg(n(f.a)),
                           S("%1|01/12/2026|1|CANECA AZUL|10,00|3,00|UN|30,00").arg(n(f.b))};
        // Starting one day later drops both of MARIA's consignments, which shows that the first
        // date is a real lower bound.
        QTest::newRow("maria, depois do dia 1")
            << f.maria << QDate(2026, 12, 2) << QDate(2026, 12, 31) << QStringList{};
        // Start and end are the same day and E is still found, so both ends of the period are
        // inclusive.
        QTest::newRow("jose: the reversed one absent")
            << f.jose << QDate(2026, 12, 2) << QDate(2026, 12, 2)
            << QStringList{S("%1|02/12/2026|2|PRATO FUNDO|6,00|1,00|UN|6,00").arg(n(f.e))};
    }
    void detalhado() {
        QFETCH(qint64, cliente);
        QFETCH(QDate, de);
        QFETCH(QDate, ate);
        QFETCH(QStringList, esperadas);
        QCOMPARE(Linhas(CondicionalClienteDetalhado(c(), cliente, de, ate),
                        {S("numero"), S("emissao"), S("codigo_produto"), S("nome_produto"), S("valor_un"),
                         S("qtd"), S("un"), S("valor_total")}),
                 esperadas);
    }

    // A and B (one customer, day and seller) make one row; E and F their own; C and D are not out.
    void naRua_data() {
        // The enum travels as an int and is cast back in the test, so it needs no registration as
        // a test data type.
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("esperadas");
        const QString maria = S("01/12/2026|%1|MARIA DAS DORES|RUA DAS FLORES|3421-1111|3421-2222|%2")
                                  .arg(n(f.maria), n(f.carla));
        // JOSE has no company telephone and ANA has neither number; the empty fields between the
        // bars show that a customer without telephones keeps the row.
        const QString jose =
            S("02/12/2026|%1|JOSE FERREIRA|AV BRASIL|3421-3333||%2").arg(n(f.jose), n(f.carla));
        // ANA's only line is closed with goods still out.
        const QString ana = S("04/12/2026|%1|ANA LIMA|TRAVESSA SOL|||%2").arg(n(f.ana), n(f.luiz));
        // By address the order is AV BRASIL, RUA DAS FLORES, TRAVESSA SOL, while by date it is the
        // 1st, 2nd and 4th. JOSE and MARIA swap places, so the two orders can't be mistaken for
        // each other.
        QTest::newRow("endereço") << int(OrdemNaRua::Endereco) << QStringList{jose, maria, ana};
        QTest::newRow("emissão") << int(OrdemNaRua::Emissao) << QStringList{maria, jose, ana};
    }
    void naRua() {
        QFETCH(int, ordem);
        QFETCH(QStringList, esperadas);
        QCOMPARE(Linhas(CondicionalNaRua(c(), OrdemNaRua(ordem)),
                        {S("emissao"), S("codigo_cliente"), S("nome_cliente"), S("endereco"), S("telefone"),
                         S("telefone_empresa"), S("codigo_vendedor")}),
                 esperadas);
    }

    // Every consignment of the kind has its customer and seller rows, booked or not, with lines or
    // not (C closed, D reversed, F closed with goods out); only the open lines of the booked ones are listed.
    void comodato_data() {
        QTest::addColumn<int>("tipo");
        // Zero asks for all customers, as the first three cases show by expecting consignments of
        // MARIA, JOSE and ANA together.
        QTest::addColumn<qint64>("cliente");
        QTest::addColumn<QList<qint64>>("consignacoes");
        QTest::addColumn<QList<qint64>>("comLinhas");
        QTest::newRow("todos") << int(TipoComodato::Todos) << qint64(0)
                               << QList<qint64>{f.a, f.b, f.c, f.d, f.e, f.f} << QList<qint64>{f.a, f.b, f.e};
        // Four consignments of this kind are listed but only A has an open line: C and F are
        // closed and D is reversed.
        QTest::newRow("condicional") << int(TipoComodato::Condicional) << qint64(0)
                                     << QList<qint64>{f.a, f.c, f.d, f.f} << QList<qint64>{f.a};
        QTest::newRow("comodato") << int(TipoComodato::Comodato) << qint64(0) << QList<qint64>{f.b, f.e}
                                  << QList<qint64>{f.b, f.e};
        QTest::newRow("todos de jose")
            << int(TipoComodato::Todos) << f.jose << QList<qint64>{f.d, f.e} << QList<qint64>{f.e};
        QTest::newRow("condicional de maria")
            << int(TipoComodato::Condicional) << f.maria << QList<qint64>{f.a, f.c} << QList<qint64>{f.a};
    }
    void comodato() {
        QFETCH(int, tipo);
        QFETCH(qint64, cliente);
        QFETCH(QList<qint64>, consignacoes);
        QFETCH(QList<qint64>, comLinhas);
        const TDadosComodato d = DadosComodato(c(), TipoComodato(tipo), cliente);
        QList<qint64> lidos, comLinha, vendedores;
        // Repeats are kept on purpose here, so a customer row doubled by a join with the lines
        // would fail the comparison. The number is read from "numero_condicional", because
        // "numero" in this result is the house number.
        for (int i = 0; i < d.clientes.rows(); ++i)
            lidos << *d.clientes.integer(i, S("numero_condicional"));
        // A consignment may have several lines, so its number is collected once, in order of first
        // appearance.
        for (int i = 0; i < d.linhas.rows(); ++i)
            if (!comLinha.contains(*d.linhas.integer(i, S("numero"))))
                comLinha << *d.linhas.integer(i, S("numero"));
        // The seller rows are only checked for containing each expected consignment; their order
        // and any additional rows are not compared.
        for (int i = 0; i < d.vendedores.rows(); ++i)
            vendedores << *d.vendedores.integer(i, S("numero"));
        QCOMPARE(lidos, consignacoes);
        QCOMPARE(comLinha, comLinhas);
        for (qint64 x : consignacoes)
            QVERIFY2(vendedores.contains(x), "a consignment without its seller row");
        // The open lines alone: A's closed PRATO is not among them.
        for (int i = 0; i < d.linhas.rows(); ++i)
            QVERIFY(!(d.linhas.integerOr(i, S("numero"), 0) == f.a &&
                      d.linhas.integerOr(i, S("codigo_produto"), 0) == 2));
    }

    // The customer's record as the loan report shows it.
    void comodatoCliente() {
        // MARIA has two consignments of this kind, A and C, and so two customer rows; only the
        // first is compared. Taking it with value(0) turns an empty result into a failed
        // comparison instead of an out-of-range access.
        const TDadosComodato d = DadosComodato(c(), TipoComodato::Condicional, f.maria);
        QCOMPARE(
            Linhas(d.clientes,
                   {S("codigo_cliente"), S("nome"), S("telefone"), S("endereco"), S("numero"), S("bairro"),
                    S("nome_cidade"), S("nome_estado"), S("cep"), S("email"), S("ultima_compra")})
                .value(0),
            S("%1|MARIA DAS DORES|3421-1111|RUA DAS FLORES|10|CENTRO|PATOS|PB|58700-000|maria@exemplo.com.br|"
              "20/11/2026")
                .arg(n(f.maria)));
    }

    // The four reports offered both ways: their captions, one row per record and the total.
    void relatorios_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("presentes");
        // The total of 4,00 is the 2 pieces of A plus the 2 of B still out.
        QTest::newRow("produto") << S("RelatorioCondicionalPorProdutos")
                                 << QStringList{
                                        S("Data"),       S("QTD"),       S("Código"), S("Cliente"),
                                        S("Lançamento"), S("QTD Total"), S("4,00"),   S("MARIA DAS DORES")};
        // The total of 58,00 is A's 38,00 plus B's 20,00.
        QTest::newRow("cliente") << S("RelatorioCondicionalPorCliente")
                                 << QStringList{S("Lançamento"), S("Vendedor"), S("Total"),
                                                S("38,00"),      S("20,00"),    S("58,00")};
        // The total of 64,00 is CARLA's 38,00 + 20,00 + 6,00, the last being JOSE's.
        QTest::newRow("vendedor") << S("RelatorioCondicionalPorVendedor")
                                  << QStringList{S("Cliente"), S("JOSE FERREIRA"), S("6,00"), S("64,00")};
        QTest::newRow("na rua") << S("RelatorioCondicionalNaRua")
                                << QStringList{S("Emissão"),       S("Endereço"), S("Telefone Res."),
                                               S("Telefone Com."), S("Vendedor"), S("RUA DAS FLORES"),
                                               S("3421-2222")};
    }
    void relatorios() {
        QFETCH(QString, nome);
        QFETCH(QStringList, presentes);
        report::Report r;
        db::Result linhas;
        // The end of the name picks both the form and the query that feeds it. Any other name
        // falls through to the last branch, and the comparison of r.name() below catches a
        // mistyped one.
        if (nome.endsWith(S("Produtos"))) {
            r = RelatorioCondicionalPorProdutos();
            linhas = CondicionalPorProduto(c(), 1);
        } else if (nome.endsWith(S("Cliente"))) {
            r = RelatorioCondicionalPorCliente();
            linhas = CondicionalPorCliente(c(), f.maria);
        } else if (nome.endsWith(S("Vendedor"))) {
            r = RelatorioCondicionalPorVendedor();
            linhas = CondicionalPorVendedor(c(), f.carla);
        } else {
            r = RelatorioCondicionalNaRua();
            linhas = CondicionalNaRua(c(), OrdemNaRua::Endereco);
        }
        QCOMPARE(r.name(), nome);
        r.setParam(S("pEmpresa"), S("Loja Sol"));
        r.setParam(S("pCabecalho"), S("Relatório De Condicional"));
        r.setParam(S("pObs"), S("Código: 7   Cliente: MARIA"));
        // The rows have to be bound before the dump and the PDF, since both are produced from the
        // report as it stands at that moment.
        r.bind(kVisaoCondicional, linhas);
        // The "1/1" looked for in the PDF depends on everything fitting on one page.
        QCOMPARE(r.dump().pageCount(), 1);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(r.name() + S(".pdf"));
        report::writePdf(r, arquivo);
        const QString t = pdfPages(arquivo).join(u'\n');
        for (const char* e :
             {"Loja Sol", "Relatório De Condicional", "Código: 7", "Cliente: MARIA", "Impresso Em:", "1/1"})
            QVERIFY2(containsAsWords(t, S(e)), e);
        for (const QString& e : presentes)
            QVERIFY2(containsAsWords(t, e), qPrintable(e + u'\n' + t));
        // Finding a word in the text does not show that it can be read; this catches columns
        // printed over one another.
        const QStringList sobrepostas = overlappingWords(pdfWords(arquivo));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(u'\n')));
    }

    // The detailed form: its own title whatever the caption, the lines' whole quantities and the sum.
    void detalhadoPdf() {
        // No pCabecalho is set, so the title expected below has to come from the form itself.
        report::Report r = RelatorioCondicionalClienteDetalhado();
        r.setParam(S("pEmpresa"), S("Loja Sol"));
        r.setParam(S("pObs"), S("Código: 1   Cliente: MARIA DAS DORES"));
        // The whole of December takes in both A and B: 2 × 10,00 + 3 × 10,00 gives the 50,00 of
        // the sum.
        r.bind(kVisaoCondicional, CondicionalClienteDetalhado(c(), f.maria, {2026, 12, 1}, {2026, 12, 31}));
        const QString t = pdf(r);
        for (const char* e :
             {"Relatório de Condicional Detalhado", "Loja Sol", "Emissão", "Produto", "Valor Uni", "QTD",
              "UN", "Total", "CANECA AZUL", "3,00", "30,00", "Valor Total:", "50,00"})
            QVERIFY2(containsAsWords(t, S(e)), e);
    }

    // The loan report: landscape, its title by the kind (parameters matched whatever their case),
    // the customer, seller and line rows of each consignment; C and D with no lines.
    void comodatoPdf_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // The 50,00 equals the whole of A, 2 × 10,00 + 5 × 6,00, although its closed PRATO line is
        // not listed; this is why that line's name and its 30,00 must be absent.
        QTest::newRow("condicional") << int(TipoComodato::Condicional) << S("Relatório De Condicional")
                                     << QStringList{S("1 - CANECA AZUL"), S("50,00"), S("10,00")}
                                     << QStringList{S("2 - PRATO FUNDO"), S("30,00")};
        // Here 30,00 is B's 3 × 10,00. A's 50,00 and the seller PEDRO belong to the other kind and
        // must not leak in.
        QTest::newRow("comodato") << int(TipoComodato::Comodato) << S("Relatório De Comodato")
                                  << QStringList{S("1 - CANECA AZUL"), S("2 - PRATO FUNDO"), S("30,00")}
                                  << QStringList{S("50,00"), S("PEDRO")};
        QTest::newRow("todos") << int(TipoComodato::Todos) << S("Relatório De Condicional/Comodato")
                               << QStringList{S("PEDRO"), S("40,00"), S("50,00")} << QStringList{};
    }
    void comodatoPdf() {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        // An empty optional asks for all customers, as zero does in the query test above.
        report::Report r = RelatorioCondicionalComodato(DadosComodato(c(), TipoComodato(tipo), std::nullopt),
                                                        TipoComodato(tipo), S("Loja Sol"));
        QCOMPARE(r.param(S("pCabecalho")), titulo);
        QCOMPARE(r.param(S("pEmpresa")), S("Loja Sol"));
        // Without a chosen customer the line for the filter stays blank.
        QVERIFY(r.param(S("pObs")).isEmpty());
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(S("c.pdf"));
        report::writePdf(r, arquivo);
        const QList<QSizeF> tamanhos = pdfPageSizesMm(arquivo);
        // A failed QVERIFY leaves the function, so tamanhos[0] is not reached when the PDF has no
        // pages.
        QVERIFY(!tamanhos.isEmpty());
        QVERIFY2(tamanhos[0].width() > tamanhos[0].height(), "not landscape");
        const QStringList sobrepostas = overlappingWords(pdfWords(arquivo));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(u'\n')));
        const QString t = pdfPages(arquivo).join(u'\n');
        for (const char* e :
             {"Cód. / Nome Cliente", "Ultima Compra", "Endereço", "E-Mail", "Telefone", "Nº Condicional",
              "Cód. / Nome Vendedor", "Total Condicional", "Loja Sol", "Impresso Em:"})
            QVERIFY2(containsAsWords(t, S(e)), e);
        QVERIFY2(containsAsWords(t, titulo), qPrintable(t));
        for (const QString& e : presentes)
            QVERIFY2(containsAsWords(t, e), qPrintable(e + u'\n' + t));
        for (const QString& e : ausentes)
            QVERIFY2(!containsAsWords(t, e), qPrintable(e));
        // These lines are put together from fields that comodatoCliente compares one by one:
        // street, district and house number, then postcode, city and state.
        if (tipo != int(TipoComodato::Comodato)) {
            QVERIFY2(containsAsWords(t, S("RUA DAS FLORES / CENTRO / 10")), qPrintable(t));
            QVERIFY2(containsAsWords(t, S("58700-000 - PATOS-PB")), qPrintable(t));
        }
    }

    // The lines shaded white and silver by turns.
    void comodatoSombreado() {
        report::Report r = RelatorioCondicionalComodato(DadosComodato(c(), TipoComodato::Todos, std::nullopt),
                                                        TipoComodato::Todos, S("Loja Sol"));
        const report::PageDump d = r.dump();
        int cinzas = 0;
        // The drawn items are inspected instead of the PDF, since a fill colour leaves no trace in
        // extracted text. get_if returns null for items that are not boxes, so b is tested before
        // its fill is read.
        for (const report::Page& p : d.pages)
            for (const report::PageItem& i : p.items)
                if (const auto* b = std::get_if<report::BoxItem>(&i); b && b->fill == QColor(192, 192, 192))
                    ++cinzas;
        // Three open lines: the second is silver.
        QCOMPARE(cinzas, 1);
    }
};

// Supplies main() and creates the application object before the slots run. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstRelatorioCondicional)
#include "tst_relatoriocondicional.moc"
