/*
 * Runs estoque::Calcula_Impostos over entries stored in a test database and compares the rows it
 * leaves with expected figures. Each case is a Caso: confere inserts its header and items, keeps a
 * text copy of both, runs the calculation, then checks either the new rows or, where an error is
 * expected, that the copy still matches. The cases share the one slot casos and one database, told
 * apart by the entry number. Figures are compared as text, so the number of decimals is checked
 * along with the value.
 */
#include "stock/RateioEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {

// An item of a case: quantity, cost, and the columns that differ from 0 ("ipi=1.5 pv=15").
struct Item {
    // The stored custo_total is qtd times custo unless outras names that column: quantity 3 at 10
    // with "custo_total=31" is saved as 31, not 30.
    const char* qtd;
    const char* custo;
    const char* outras = "";
};

struct Caso {
    const char* nome;
    const char* cabecalho; // "desconto=5 frete=10 xml=S lancado=S total=99"
    QList<Item> itens;
    // With "1" the price stays and ml follows: price 15 on cost 10 gives 50.00. With "2" ml stays
    // and the price follows: unit cost 12 with ml 50 gives 18, and juros_prazo 10 then makes
    // preco_prazo 19.80.
    const char* margem; // ajustar_margem_valor
    // Per item "custo_total|custo_un|desconto|valor_frete|ml|preco_vista|preco_prazo", then the
    // header "sub_total|total|valor_ipi|valor_icms_st".
    QStringList esperadoItens;
    // Items of zero quantity still count in sub_total (4 + 30 = 34), while valor_transportadora
    // reaches the items only: they end at 24 and 36, yet the header reads 55.
    const char* esperadoCabecalho;
    // Null means the calculation must finish. When set, the two expected results above are not
    // read.
    const char* erro = nullptr; // the message when the run stops
};

} // namespace

class TstRateioEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only from init to cleanup.
    db::Connection* c = nullptr;

    // A lone S or N stays text for the flag columns; anything else is taken as a decimal, so
    // colunas cannot carry dates or free text.
    static QVariant valor(const QString& v) {
        return v == S("S") || v == S("N") ? QVariant(v) : QVariant::fromValue(Decimal::fromString(v));
    }
    // The pairs in texto replace equal keys of base, which is how a case overrides a default such
    // as lancado=N. Blanks separate the pairs, so a value cannot contain one.
    static QVariantMap colunas(const QString& texto, QVariantMap base) {
        for (const QString& par : texto.split(u' ', Qt::SkipEmptyParts)) {
            const QString nome = par.section(u'=', 0, 0), v = par.section(u'=', 1);
            base.insert(nome, valor(v));
        }
        return base;
    }
    // One text per item in pk order, the order of insertion. A column that is still null shows as
    // nothing between its bars, as in "20.00|10.00000||||20.000|" for an item the calculation left
    // alone.
    QStringList itens(qint64 numero) {
        return test::LinhasConsulta(*c,
                                    S("select custo_total, custo_un, desconto, valor_frete, ml, preco_vista, "
                                      "preco_prazo from entrad2 where numero = :n order by pk"),
                                    {{S("n"), numero}});
    }
    QString cabecalho(qint64 numero) {
        return test::LinhasConsulta(
                   *c, S("select sub_total, total, valor_ipi, valor_icms_st from entrad1 where numero = :n"),
                   {{S("n"), numero}})
            .join(u';');
    }
    QString tudo(qint64 numero) { return itens(numero).join(u';') + S("/") + cabecalho(numero); }

    // The QtTest macros return from this method only, so after a failed comparison casos goes on
    // with the next case.
    void confere(const Caso& k) {
        qInfo("%s", k.nome);
        const qint64 n = test::InsereLinha(*c, S("entrad1"),
                                           colunas(S(k.cabecalho), {{S("lancado"), S("N")},
                                                                    {S("xml"), S("N")},
                                                                    {S("emissao"), QDate(2026, 5, 4)},
                                                                    {S("sub_total"), V("1")},
                                                                    {S("total"), V("1")}}),
                                           S("numero"));
        // The product code counts from 1 and also names the item, which is where "2/ITEM 2" in the
        // expected error comes from.
        int codigo = 1;
        for (const Item& i : k.itens) {
            test::InsereLinha(
                *c, S("entrad2"),
                colunas(S(i.outras), {{S("numero"), n},
                                      {S("codigo_produto"), codigo},
                                      {S("nome_produto"), S("ITEM %1").arg(codigo)},
                                      {S("qtd"), V(i.qtd)},
                                      {S("custo_un"), V(i.custo)},
                                      {S("custo_total"), QVariant::fromValue(D(i.qtd) * D(i.custo))},
                                      {S("preco_vista"), V("20")}}));
            ++codigo;
        }
        // Taken after the inserts and before the run, as the state a stopped run must leave
        // behind.
        const QString antes = tudo(n);
        try {
            estoque::Calcula_Impostos(*c, n, S(k.margem));
            QVERIFY2(!k.erro, k.nome);
        } catch (const Failure& f) {
            // An unexpected Failure ends here with its own message, before the null erro is used
            // below.
            QVERIFY2(k.erro, qPrintable(f.message()));
            QCOMPARE(f.message(), S(k.erro));
            QCOMPARE(tudo(n), antes);
            return;
        }
        QCOMPARE(itens(n), k.esperadoItens);
        QCOMPARE(cabecalho(n), S(k.esperadoCabecalho));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // The cases of the pro-rating over a real entry: items and header as saved.
    void casos() {
        // In the first case the items cost 20 and 30, so the discount of 5 splits into 2 and 3 and
        // the freight of 10 into 4 and 6. The first item becomes 20 - 2 + 4 = 22, or 11 a unit,
        // and price 20 over 11 gives ml 81.82.
        const QList<Caso> casos{
            {"digitada com desconto e frete",
             "desconto=5 frete=10",
             {{"2", "10"}, {"1", "30"}},
             "1",
             {S("22.00|11.00000|2.00|4.00|81.82|20.000|20.000"),
              S("33.00|33.00000|3.00|6.00|-39.39|20.000|20.000")},
             "55.00|55.00|0.00|0.00"},
            {"valor da transportadora",
             "desconto=5 frete=10 valor_transportadora=5",
             {{"2", "10"}, {"1", "30"}},
             "1",
             {S("24.00|12.00000|2.00|4.00|66.67|20.000|20.000"),
              S("36.00|36.00000|3.00|6.00|-44.44|20.000|20.000")},
             "55.00|55.00|0.00|0.00"},
            {"item com IPI sem valores no cabeçalho",
             "",
             {{"2", "10", "valor_ipi=1.5 valor_subs=0.5"}},
             "1",
             {S("22.00|11.00000|0.00|0.00|81.82|20.000|20.000")},
             "22.00|22.00|1.50|0.50"},
            {"item sem valores guarda o custo total",
             "",
             {{"3", "10", "custo_total=31 juros_prazo=10"}},
             "1",
             {S("31.00|10.33330|0.00|0.00|93.55|20.000|22.000")},
             "31.00|31.00|0.00|0.00"},
            {"margem modo 1: preço 15, custo 10",
             "",
             {{"1", "10", "preco_vista=15"}},
             "1",
             {S("10.00|10.00000|0.00|0.00|50.00|15.000|15.000")},
             "10.00|10.00|0.00|0.00"},
            {"margem modo 2 move o preço",
             "frete=2",
             {{"1", "10", "ml=50 juros_prazo=10"}},
             "2",
             {S("12.00|12.00000|0.00|2.00|50.00|18.000|19.800")},
             "12.00|12.00|0.00|0.00"},
            {"importada guarda o total e não reparte outras despesas",
             "xml=S total=99 outras_despesas=7",
             {{"2", "10"}},
             "1",
             {S("20.00|10.00000|0.00|0.00|100.00|20.000|20.000")},
             "20.00|99.00|0.00|0.00"},
            {"lançada não muda",
             "lancado=S desconto=5",
             {{"2", "10"}},
             "1",
             {S("20.00|10.00000||||20.000|")},
             "1.00|1.00|0.00|0.00"},
            {"quantidade zero não toma parte",
             "frete=10",
             {{"0", "10", "custo_total=4"}, {"2", "10"}},
             "1",
             {S("4.00|10.00000||||20.000|"), S("30.00|15.00000|0.00|10.00|33.33|20.000|20.000")},
             "34.00|34.00|0.00|0.00"},
            {"custo zero para e nada grava",
             "frete=10",
             {{"2", "10"}, {"1", "0"}},
             "1",
             {},
             "",
             "Produto: 2/ITEM 2, está com o custo ZERO !"},
            {"base zero não reparte",
             "frete=10",
             {{"0", "10", "custo_total=0"}},
             "1",
             {S("0.00|10.00000||||20.000|")},
             "0.00|0.00|0.00|0.00"},
            {"custo unitário zero guarda a margem",
             "",
             {{"2", "5", "custo_total=0 ml=30"}},
             "1",
             {S("0.00|0.00000|0.00|0.00|30.00|20.000|20.000")},
             "0.00|0.00|0.00|0.00"},
        };
        for (const Caso& k : casos)
            try {
                confere(k);
            } catch (const Failure& f) {
                // Reached by a Failure from the inserts or queries around the calculation. Unlike
                // a failed comparison, it leaves casos, so the remaining cases do not run.
                QFAIL(qPrintable(S(k.nome) + S(": ") + f.message() + S(" ") + f.details()));
            }
    }
};

QTEST_GUILESS_MAIN(TstRateioEntrada)
#include "tst_rateioentrada.moc"
