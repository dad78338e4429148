// The consignment's rules without a window: what a customer still holds (the one rule of the
// reports and the sale), the station's work tables, the line totals by the rounding mode, the
// unit price a product takes, the address shown and the checks of the finish.

#include "platform/core/Failure.h"
#include "pos/CondicionalNaRua.h"
#include "pos/PuxaCondicionalVenda.h"
#include "quotes/RegrasCondicional.h"
#include "quotes/TabelasCondicional.h"
#include "shell/funcoes_sql.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {
// Goes through text rather than double, so a literal such as 0.99 enters the tests as the exact
// decimal and not as its nearest binary fraction.
Decimal D(const char* s) {
    return Decimal::fromString(QLatin1String(s));
}
// An empty literal gives nullopt, which lets a call pass "no price". The first character is read
// unchecked, so the pointer must not be null.
std::optional<Decimal> OD(const char* s) {
    if (!*s)
        return std::nullopt;
    return D(s);
}
// Gives two places, with "-" for a missing value, so an unset total can be told from one that came
// out as 0.00. Longer values are rounded half to even here, so the text does not show what scale
// the value had before.
QString T(const std::optional<Decimal>& d) {
    return d ? d->rounded(2, Rounding::HalfEven).toString() : QStringLiteral("-");
}
} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in `_data` fills a table, and
// the slot it is named after then runs once per row. The tests share one database, which is why
// `init` clears the consignments.
class TstRegrasCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Dereferences `tdb`, so it may be called only after `initTestCase` has filled it.
    db::Connection& c() { return tdb->conn(); }

    // Looks the table up by its bare name, while `linhas` splices the quoted form from `sql` into
    // its statement.
    bool existe(const TTabelasCondicional& t, TabelaCondicional x) {
        return TabelaExisteZeosPG(t.nome(x), c());
    }
    // Gives -1 when the count cannot be read, so a failed reading is not taken for an empty
    // table's 0.
    qint64 linhas(const TTabelasCondicional& t, TabelaCondicional x) {
        return c().exec(QStringLiteral("select count(*) from ") + t.sql(x)).integer(0, 0).value_or(-1);
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<test::TestDatabase>(); }
    // Qt runs this before every test function and again before every data row. Lines go before
    // headers because condicional2 refers to condicional1 by `numero`. Customers are left in
    // place, so a test that counts by customer has to insert its own.
    void init() {
        for (const char* t : {"condicional2", "condicional1"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
    }

    // A line, by its consignment's booking and what was returned of it: whether the rule counts
    // it as out (with the quantity and value still out), and whether the sale pulls it.
    void linhaNaRua_data() {
        // `lancado` is written to the consignment's header, while `devolvido` is the flag of the
        // single line. The values of each row must follow the order in which the columns are
        // added.
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("devolvido");
        // The quantities are QVariant and not numbers so that a row can also leave them empty.
        QTest::addColumn<QVariant>("qtd");
        QTest::addColumn<QVariant>("devolvida");
        QTest::addColumn<bool>("naRua");
        QTest::addColumn<QString>("qtdNaRua");
        QTest::addColumn<QString>("valorNaRua"); // at 2,50 a unit
        const QVariant nulo;
        // Nothing returned: 3 - 0 = 3 still out, worth 3 × 2.50 = 7.50.
        QTest::newRow("aberta") << "S"
                                << "N" << QVariant(3) << QVariant(0) << true << "3.00"
                                << "7.50";
        // The line's flag alone does not end it. With "S" but only 1 of 3 returned, 2 are still
        // out, worth 5.00.
        QTest::newRow("fechada com parte na rua") << "S"
                                                  << "S" << QVariant(3) << QVariant(1) << true << "2.00"
                                                  << "5.00";
        // The line stops counting when the returned quantity reaches the full one: 3 - 3 = 0.
        QTest::newRow("fechada por inteiro") << "S"
                                             << "S" << QVariant(3) << QVariant(3) << false << "0.00"
                                             << "0.00";
        QTest::newRow("devolvida vazia, aberta") << "S"
                                                 << "N" << QVariant(2) << nulo << true << "2.00"
                                                 << "5.00";
        // An empty returned quantity counts as 0 even when the line is flagged "S", so 2 - 0 = 2
        // remain out.
        QTest::newRow("devolvida vazia, fechada") << "S"
                                                  << "S" << QVariant(2) << nulo << true << "2.00"
                                                  << "5.00";
        // With no quantity at all the rule must still give a definite false, and both amounts must
        // come out as 0.00 and not as null.
        QTest::newRow("quantidade vazia, fechada") << "S"
                                                   << "S" << nulo << nulo << false << "0.00"
                                                   << "0.00";
        // The quantity and value expressions do not look at the booking: the line is not out, yet
        // they still give 3.00 and 7.50. A query that sums them must therefore also filter by the
        // line rule.
        QTest::newRow("estornado") << "N"
                                   << "N" << QVariant(3) << QVariant(0) << false << "3.00"
                                   << "7.50";
        QTest::newRow("estornado, parte na rua") << "N"
                                                 << "S" << QVariant(3) << QVariant(1) << false << "2.00"
                                                 << "5.00";
    }
    void linhaNaRua() {
        QFETCH(QString, lancado);
        QFETCH(QString, devolvido);
        QFETCH(QVariant, qtd);
        QFETCH(QVariant, devolvida);
        QFETCH(bool, naRua);
        QFETCH(QString, qtdNaRua);
        QFETCH(QString, valorNaRua);
        // Each data row gets a new customer, so the pull at the end can find only the line
        // inserted here.
        const qint64 cliente = test::InsereCliente(c(), QStringLiteral("MARIA"));
        const qint64 numero = test::InsereCondicional(c(), cliente, lancado);
        // The last argument names the column whose value is handed back, and that key picks out
        // this one line in the query below.
        const qint64 pk = test::InsereLinha(c(), QStringLiteral("condicional2"),
                                            {{QStringLiteral("numero"), numero},
                                             {QStringLiteral("codigo_produto"), 7},
                                             {QStringLiteral("valor_un"), QStringLiteral("2.50")},
                                             {QStringLiteral("qtd"), qtd},
                                             {QStringLiteral("devolvido"), devolvido},
                                             {QStringLiteral("qtd_devolvida"), devolvida}},
                                            QStringLiteral("pk"));
        // The rules are SQL fragments spliced into the select list, so the query joins header and
        // line under the aliases c1 and c2. The casts fix two decimals, which lets the results be
        // compared as text such as "3.00".
        const auto r =
            c().exec(QStringLiteral("SELECT ") + QLatin1String(pos::kLinhaCondicionalNaRua) +
                         QStringLiteral(", ") + QLatin1String(pos::kQtdCondicionalNaRua) +
                         QStringLiteral("::numeric(14,2), ") + QLatin1String(pos::kValorCondicionalNaRua) +
                         QStringLiteral("::numeric(14,2) FROM condicional1 c1 JOIN condicional2 c2 "
                                        "ON c2.numero = c1.numero WHERE c2.pk = :pk"),
                     {{QStringLiteral("pk"), pk}});
        // Compares with an optional, so a null from the rule fails the test even where false is
        // expected.
        QCOMPARE(r.flag(0, 0), std::optional<bool>(naRua));
        QCOMPARE(r.text(0, 1), qtdNaRua);
        QCOMPARE(r.text(0, 2), valorNaRua);
        // The sale's pull of the customer's consignments reads the same rule.
        QCOMPARE(pos::LinhasCondicional(c(), cliente, std::nullopt).rows(), naRua ? 1 : 0);
    }

    // Only a whole number names a station's tables, and the names are quoted.
    void nomesDaEstacao_data() {
        QTest::addColumn<QString>("estacao");
        QTest::addColumn<QString>("nome"); // empty: refused
        QTest::newRow("número") << "3"
                                << "tmpcondicional2_3";
        // Blanks around the number are dropped before the name is built, so " 12 " gives the
        // suffix 12.
        QTest::newRow("com brancos") << " 12 "
                                     << "tmpcondicional2_12";
        // Leading digits are not enough: "1a" is refused as a whole and not read as 1.
        QTest::newRow("letras") << "1a"
                                << "";
        QTest::newRow("injeção") << "1; drop table clientes"
                                 << "";
        // A sign is refused too, so the suffix consists of digits only.
        QTest::newRow("negativo") << "-2"
                                  << "";
    }
    void nomesDaEstacao() {
        QFETCH(QString, estacao);
        QFETCH(QString, nome);
        // The constructor itself throws, so for a refused station there is no object left to check
        // and the test ends here.
        if (nome.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Failure, TTabelasCondicional{estacao});
            return;
        }
        const TTabelasCondicional t(estacao);
        QCOMPARE(t.nome(TabelaCondicional::Condicional2), nome);
        // `sql` is the same name wrapped in double quotes, ready to be put into a statement.
        QCOMPARE(t.sql(TabelaCondicional::Condicional2), QStringLiteral("\"") + nome + QStringLiteral("\""));
    }

    // Made with the header's every column and the lines' own list; emptied and dropped for one
    // station only; a table that cannot be made fails with the server's error.
    void tabelasDeDuasEstacoes() {
        // Two stations are kept side by side, so each step done to 42 can be checked against what
        // 41 still holds.
        const TTabelasCondicional um(QStringLiteral("41")), dois(QStringLiteral("42"));
        CriaTabelasCondicional(c(), um);
        CriaTabelasCondicional(c(), dois);
        CriaTabelasCondicional(c(), um); // already there: nothing happens
        // Ordering by position makes the comparison cover the order of the columns as well as
        // their names and types.
        const QStringList colunas = test::LinhasConsulta(
            c(), QStringLiteral("select column_name || ':' || data_type from information_schema.columns "
                                "where table_name = 'tmpcondicional2_41' order by ordinal_position"));
        QCOMPARE(colunas,
                 (QStringList{"pk:integer", "codigo_produto:bigint", "nome_produto:character varying",
                              "un:character varying", "valor_un:numeric", "valor_un_prazo:numeric",
                              "qtd:numeric", "valor_total:numeric", "valor_total_prazo:numeric",
                              "custo_un:numeric", "aliquota:character varying"}));
        // Compares names and their order only. A header column whose type differs from that of
        // condicional1 would not be noticed here.
        const auto cabecalho = [&](const char* tabela) {
            return test::LinhasConsulta(
                c(),
                QStringLiteral("select column_name from information_schema.columns where table_name = :t "
                               "order by ordinal_position"),
                {{QStringLiteral("t"), QLatin1String(tabela)}});
        };
        QCOMPARE(cabecalho("tmpcondicional1_41"), cabecalho("condicional1"));
        // Each station gets a line, so after 42 is emptied the counts must differ: 0 there and 1
        // in 41.
        IncluiLinhaCondicional(c(), um);
        IncluiLinhaCondicional(c(), dois);
        // The emptying covers the header table as well, so it needs a row to remove.
        c().exec(QStringLiteral("insert into ") + dois.sql(TabelaCondicional::Condicional1) +
                 QStringLiteral(" (numero) values (0)"));
        EsvaziaTabelasCondicional(c(), dois);
        QCOMPARE(linhas(dois, TabelaCondicional::Condicional1), 0);
        QCOMPARE(linhas(dois, TabelaCondicional::Condicional2), 0);
        QCOMPARE(linhas(um, TabelaCondicional::Condicional2), 1);
        DescartaTabelasCondicional(c(), dois);
        DescartaTabelasCondicional(c(), dois); // gone already: nothing to drop, no failure
        QVERIFY(!existe(dois, TabelaCondicional::Condicional1));
        QVERIFY(!existe(dois, TabelaCondicional::Condicional2));
        // Dropping 42 twice must leave the tables of 41 standing.
        QVERIFY(existe(um, TabelaCondicional::Condicional2));
        // `init` clears only the stored consignments, so the work tables have to be dropped by the
        // test that made them.
        DescartaTabelasCondicional(c(), um);

        // PostgreSQL keeps views and tables in one namespace, so this view occupies the name the
        // lines' table needs. The creation has to fail and not take the view for a table that is
        // already there.
        c().exec(QStringLiteral("create view tmpcondicional2_43 as select 1 as x"));
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 CriaTabelasCondicional(c(), TTabelasCondicional(QStringLiteral("43"))));
        c().exec(QStringLiteral("drop view tmpcondicional2_43"));
        // The header table may have been made before the failure on the lines' table, hence the
        // "if exists".
        c().exec(QStringLiteral("drop table if exists tmpcondicional1_43"));
    }

    // quantity × price by the station's mode: "A" rounds half to even, "T" cuts, any other mode
    // leaves the totals as they were; the credit total only when asked.
    void totalDaLinha_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<bool>("comPrazo");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("totalPrazo"); // credit price 0,99 more than the cash one
        // 1.5 × 0.25 = 0.375, exactly halfway. The even neighbour is 0.38.
        QTest::newRow("A, 1,5 × 0,25") << "A"
                                       << "1.5"
                                       << "0.25" << false << "0.38"
                                       << "-";
        // 2.5 × 0.25 = 0.625, halfway again, but here the even neighbour is the lower one, 0.62.
        // Rounding half up would give 0.63.
        QTest::newRow("A, 2,5 × 0,25") << "A"
                                       << "2.5"
                                       << "0.25" << false << "0.62"
                                       << "-";
        // The same 0.375 as under "A", but the third decimal is cut, leaving 0.37.
        QTest::newRow("T, 1,5 × 0,25") << "T"
                                       << "1.5"
                                       << "0.25" << false << "0.37"
                                       << "-";
        QTest::newRow("T, 2,5 × 0,25") << "T"
                                       << "2.5"
                                       << "0.25" << false << "0.62"
                                       << "-";
        QTest::newRow("A, 7 × 0,99") << "A"
                                     << "7"
                                     << "0.99" << false << "6.93"
                                     << "-";
        // 7 × 0.99 is exactly 6.93, so cutting must not lose a cent. A product slightly below it
        // would come out as 6.92.
        QTest::newRow("T, 7 × 0,99") << "T"
                                     << "7"
                                     << "0.99" << false << "6.93"
                                     << "-";
        // The credit price is 0.25 + 0.99 = 1.24, and 1.5 × 1.24 = 1.86 exactly, so both modes
        // agree on the credit total.
        QTest::newRow("A, com prazo") << "A"
                                      << "1.5"
                                      << "0.25" << true << "0.38"
                                      << "1.86";
        QTest::newRow("T, com prazo") << "T"
                                      << "1.5"
                                      << "0.25" << true << "0.37"
                                      << "1.86";
        // Credit is asked for here, yet an unknown mode sets neither total.
        QTest::newRow("outro modo") << "X"
                                    << "3"
                                    << "2" << true << "-"
                                    << "-";
        QTest::newRow("modo vazio") << ""
                                    << "3"
                                    << "2" << false << "-"
                                    << "-";
    }
    void totalDaLinha() {
        QFETCH(QString, modo);
        QFETCH(QString, qtd);
        QFETCH(QString, preco);
        QFETCH(bool, comPrazo);
        QFETCH(QString, total);
        QFETCH(QString, totalPrazo);
        // The totals start without a value, so "-" afterwards means that `TotalizaLinha` did not
        // touch them.
        TLinhaCondicional l;
        l.qtd = Decimal::fromString(qtd);
        l.valor_un = Decimal::fromString(preco);
        // The credit price is set in every row, so a missing credit total comes from `comPrazo`
        // and not from a missing price.
        l.valor_un_prazo = Decimal::fromString(preco) + D("0.99");
        TotalizaLinha(l, modo, comPrazo);
        QCOMPARE(T(l.valor_total), total);
        QCOMPARE(T(l.valor_total_prazo), totalPrazo);
    }

    // The price a product gives its line: both prices when credit prices are shown, else the one
    // `PRECO_V_P` names (cash unless "P"), the line's credit price then left alone.
    void precoDoProduto_data() {
        QTest::addColumn<bool>("mostrarPrazo");
        QTest::addColumn<QString>("precoVP");
        QTest::addColumn<QString>("valorUn");
        QTest::addColumn<QString>("valorUnPrazo");
        QTest::newRow("mostra prazo, V") << true << "V"
                                         << "10.00"
                                         << "12.00";
        // When credit prices are shown `precoVP` has no effect: "P" gives the same pair as "V".
        QTest::newRow("mostra prazo, P") << true << "P"
                                         << "10.00"
                                         << "12.00";
        QTest::newRow("à vista") << false << "V"
                                 << "10.00"
                                 << "-";
        // The credit price of 12 goes into `valor_un` itself, the field that holds the cash price
        // in the other rows.
        QTest::newRow("a prazo") << false << "P"
                                 << "12.00"
                                 << "-";
        QTest::newRow("vazio") << false << ""
                               << "10.00"
                               << "-";
    }
    void precoDoProduto() {
        QFETCH(bool, mostrarPrazo);
        QFETCH(QString, precoVP);
        QFETCH(QString, valorUn);
        QFETCH(QString, valorUnPrazo);
        // The cash price comes before the credit price. They differ, 10 and 12, so a swap would
        // show in the results.
        const TPrecoLinha p = PrecoProduto(mostrarPrazo, precoVP, D("10"), D("12"));
        QCOMPARE(T(p.valor_un), valorUn);
        QCOMPARE(T(p.valor_un_prazo), valorUnPrazo);
        // A product without prices gives 0.
        QCOMPARE(T(PrecoProduto(mostrarPrazo, precoVP, OD(""), OD("")).valor_un), QStringLiteral("0.00"));
    }

    // Each optional part brings its own separator, ", Nº " or " - Bairro: ", so leaving out a part
    // leaves no stray punctuation behind.
    void endereco_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("bairro");
        QTest::addColumn<QString>("linha");
        QTest::newRow("completo") << "12"
                                  << "Centro" << QString::fromUtf8("Rua A, Nº 12 - Bairro: Centro");
        QTest::newRow("sem número") << ""
                                    << "Centro"
                                    << "Rua A - Bairro: Centro";
        QTest::newRow("sem bairro") << "12"
                                    << "" << QString::fromUtf8("Rua A, Nº 12");
        QTest::newRow("só a rua") << ""
                                  << ""
                                  << "Rua A";
    }
    void endereco() {
        QFETCH(QString, numero);
        QFETCH(QString, bairro);
        QFETCH(QString, linha);
        TClienteCondicional k;
        k.endereco = QStringLiteral("Rua A");
        k.numero = numero;
        k.bairro = bairro;
        QCOMPARE(EnderecoCliente(k), linha);
    }

    // The checks of the finish stop at the first that fails, in their documented order.
    void finalizacao_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("vendedor");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("mensagem"); // empty: confirmed
        QTest::addColumn<int>("campo");
        // The field goes through the data table as an int, so the enum need not be known to Qt's
        // meta-type system.
        const int C = int(CampoFinalizacao::Cliente), V = int(CampoFinalizacao::Vendedor),
                  N = int(CampoFinalizacao::Nenhum);
        // Every check would fail here, and only the customer's message is expected, because that
        // check comes first.
        QTest::newRow("sem nada") << ""
                                  << "" << 0 << "0" << QString::fromUtf8("Código Do Cliente Não Informado !")
                                  << C;
        // A customer of "0" passes as informed, while a seller made only of blanks counts as
        // missing.
        QTest::newRow("sem vendedor")
            << "0"
            << " " << 0 << "0" << QString::fromUtf8("Código Do Vendedor Não Informado !") << V;
        // The total of 10 is valid, so it is the lack of lines that stops the finish. That check
        // comes before the one on value.
        QTest::newRow("sem linhas") << "5"
                                    << "1" << 0 << "10"
                                    << "Condicional Sem Produtos !" << N;
        // The total is judged at two decimals: 0.004 rounds to 0.00 and counts as no value, even
        // with two lines.
        QTest::newRow("sem valor") << "5"
                                   << "1" << 2 << "0.004"
                                   << "Condicional Sem Valor !" << N;
        // Halfway goes to the even neighbour, so 0.005 becomes 0.00 and is refused. Half up would
        // give 0.01 and let it through.
        QTest::newRow("meio centavo") << "5"
                                      << "1" << 1 << "0.005"
                                      << "Condicional Sem Valor !" << N;
        // 0.006 rounds to 0.01, the smallest total that is accepted.
        QTest::newRow("um centavo") << "5"
                                    << "1" << 1 << "0.006"
                                    << "" << N;
    }
    void finalizacao() {
        QFETCH(QString, cliente);
        QFETCH(QString, vendedor);
        QFETCH(int, linhas);
        QFETCH(QString, total);
        QFETCH(QString, mensagem);
        QFETCH(int, campo);
        const auto r = ConfereFinalizacao(cliente, vendedor, linhas, Decimal::fromString(total));
        // No result means the finish may go on. It is turned into a null QString, which compares
        // equal to the empty message of the row.
        QCOMPARE(r ? r->mensagem : QString(), mensagem);
        // The field to focus exists only on a failure, so the `campo` of a confirmed row is not
        // compared.
        if (r)
            QCOMPARE(int(r->campo), campo);
    }
};

// Runs under QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TstRegrasCondicional)
#include "tst_regrascondicional.moc"
