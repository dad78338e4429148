// The payment of a purchase entry without its window: the change, the discount, the installment
// plan and the edit of one installment, the bank lines and the checks before closing, against a
// database of the test's own.

#include "stock/PagamentoEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;

namespace {

// Every due date expected below counts days from this one: 30 days after 2 March is 1 April, 60 is
// 1 May, 120 is 30 June. Moving it changes all those literals.
const QDate kEmissao(2026, 3, 2);

// "a=1 b=2" as columns: S and N stay letters, anything else is an exact decimal.
QVariantMap Colunas(const QString& texto, QVariantMap base = {}) {
    // Pairs are split on spaces, so a value can't contain one. Each pair is inserted over base, so
    // "lancado=S" replaces a default of N and the last of two equal names wins.
    for (const QString& par : texto.split(u' ', Qt::SkipEmptyParts)) {
        // The value is whatever follows the first equals sign. V and P pass as letters too, as the
        // tipo column needs; any other letter would go to the decimal parser.
        const QString v = par.section(u'=', 1);
        base.insert(par.section(u'=', 0, 0), v == u"S" || v == u"N" || v == u"V" || v == u"P"
                                                 ? QVariant(v)
                                                 : QVariant::fromValue(Decimal::fromString(v)));
    }
    return base;
}

} // namespace

// Each slot builds its own entries with the helpers, calls the payment functions on the shared
// connection and reads the tables back as text, so a comparison covers what was stored and not
// just what was returned. The plans are written once by initTestCase and stay; init empties the
// other tables before each slot. Inside a slot the cases run in a loop over one database and are
// kept apart by the entry's number. The check macros return at the first failure, so the cases
// after it don't run.
class TstPagamentoEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only after initTestCase has created tdb, which owns the connection.
    db::Connection& c() { return tdb->conn(); }

    // Inserts an entry that is not posted, typed by hand and issued on kEmissao unless colunas
    // says otherwise, and returns its numero, which ties the installments, items and bank lines to
    // it.
    qint64 entrada(const char* colunas = "") {
        return test::InsereLinha(
            c(), S("entrad1"),
            Colunas(
                S(colunas),
                {{S("lancado"), S("N")}, {S("xml"), S("N")}, {S("tipo"), S("V")}, {S("emissao"), kEmissao}}),
            S("numero"));
    }
    // The column list is spliced into the select, so a caller can pass expressions such as
    // coalesce(...); the number is bound. Columns come back joined by "|", and a second row would
    // show up after a ";".
    QString cabecalho(qint64 n, const char* colunas) {
        return test::LinhasConsulta(c(), S("select ") + S(colunas) + S(" from entrad1 where numero = :n"),
                                    {{S("n"), n}})
            .join(u';');
    }
    // The installments as "dd/MM|valor", in key order.
    QStringList parcelas(qint64 n) {
        // A null due date leaves the part before the bar empty, which is how alteraParcela sees
        // that a date was cleared. Ordering by pk gives the order of insertion, not of due date.
        return test::LinhasConsulta(
            c(),
            S("select to_char(vencimento, 'DD/MM'), valor from entrad3 where numero = :n "
              "order by pk"),
            {{S("n"), n}});
    }
    // The values alone, for the cases where the dates don't matter, in the same key order as
    // parcelas.
    QString valores(qint64 n) {
        return test::LinhasConsulta(c(), S("select valor from entrad3 where numero = :n order by pk"),
                                    {{S("n"), n}})
            .join(u' ');
    }
    // Stores a plan with its days in parc1, parc2 and so on, counted from 1 while the list counts
    // from 0. Columns past the end of the list are left out of the insert. It shares its name with
    // the test slot plano(), which takes no arguments.
    void plano(const char* nome, QList<int> dias) {
        QVariantMap m{{S("descricao"), S(nome)}};
        for (int k = 0; k < dias.size(); ++k)
            m.insert(S("parc%1").arg(k + 1), dias.at(k));
        test::InsereLinha(c(), S("parcelas"), m);
    }
    // Writes the row straight to the table, past the checks of GravaLinhaBanco, so a posted entry
    // can be given lines too.
    qint64 linhaBanco(qint64 n, const char* valor) {
        return test::InsereLinha(c(), S("entrad4"),
                                 {{S("numero"), n}, {S("codigo_conta"), 1}, {S("valor"), V(valor)}}, S("pk"));
    }
    // Falls back to -1, which no expected count equals, so a missing result can't pass for an
    // empty table.
    qint64 conta(const char* tabela, qint64 n) {
        return c()
            .exec(S("select count(*) from ") + S(tabela) + S(" where numero = :n"), {{S("n"), n}})
            .integer(0, 0)
            .value_or(-1);
    }

private Q_SLOTS:
    // Runs once, before the first slot. The plans may be shared because init leaves the parcelas
    // table alone.
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        plano("3X", {0, 30, 60});
        plano("6 VEZES", {30, 60, 90, 120, 150, 180});
        plano("ENT/ 30/ 60 DIAS", {0, 30, 0, 60});
        plano("A VISTA", {0});
        plano("DEZ", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    }
    // Runs before each slot. The rows that carry an entry's number are deleted before entrad1
    // itself, the order a foreign key would ask for. Products are not cleared here, so a slot that
    // inserts them must cope with finding them already there.
    void init() {
        for (const char* t : {"entrad2", "entrad3", "entrad4", "entrad1", "contas", "parametros_produtos",
                              "parametros_caixa", "parametros_venda"})
            c().exec(S("delete from ") + S(t));
    }

    // A plan typed without regard to case: the installments from the issue date, the cent left over
    // on the first installment or taken from the last; a name that matches no plan is kept on
    // the entry and leaves the installments as they were.
    void plano() {
        // An empty esperadas marks the twelve-installment plan, which is checked by its values and
        // last date instead of a full list.
        struct Caso {
            const char* texto;
            const char* total;
            QStringList esperadas;
        };
        // The share is rounded to the cent and the rest settled on one installment. 100.00 in
        // three gives 33.33 each, 99.99 in all, so the first gets 33.34. In six it gives 16.67
        // each, 100.02 in all, so the last drops to 16.65.
        const Caso casos[] = {
            {"3x", "100.00", {S("02/03|33.34"), S("01/04|33.33"), S("01/05|33.33")}},
            {"6 vezes",
             "100.00",
             {S("01/04|16.67"), S("01/05|16.67"), S("31/05|16.67"), S("30/06|16.67"), S("30/07|16.67"),
              S("29/08|16.65")}},
            // a zero between other days: due at emission
            {"Ent/ 30/ 60 Dias", "90.00", {S("02/03|30.00"), S("01/04|30.00"), S("02/03|30.00")}},
            {"A VISTA", "55.55", {S("02/03|55.55")}},
            {"DEZ", "10.00", QStringList()},
        };
        // The name is logged first because a failed comparison reports its source line, which is
        // the same for all cases of the loop.
        for (const Caso& k : casos) {
            qInfo("%s", k.texto);
            const qint64 n = entrada((S("total=") + S(k.total)).toLatin1().constData());
            // The name typed differs in case from the stored plan, and the next check shows that
            // the entry keeps it as typed: "3x" stays "3x".
            QVERIFY(AplicaPlano(c(), n, S(k.texto)));
            QCOMPARE(cabecalho(n, "descricao"), S(k.texto));
            if (k.esperadas.isEmpty()) {
                // twelve installments of 0.83 are 9.96: the first takes the 0.04 left
                QCOMPARE(valores(n), S("0.87 ") + QStringList(11, S("0.83")).join(u' '));
                // The twelfth day count is 120, and 2 March plus 120 days is 30 June.
                QCOMPARE(parcelas(n).last(), S("30/06|0.83"));
            } else {
                QCOMPARE(parcelas(n), k.esperadas);
            }
            // another plan replaces them; a name of no plan keeps them
            QVERIFY(AplicaPlano(c(), n, S("a vista")));
            // A single installment of the whole total on the issue date: the earlier ones were
            // removed, not added to.
            QCOMPARE(parcelas(n), QStringList{S("02/03|") + S(k.total)});
            // The trailing space is enough to match no plan. The result is false, yet the name has
            // been written, so false does not mean that nothing changed.
            QVERIFY(!AplicaPlano(c(), n, S("3X ")));
            QCOMPARE(cabecalho(n, "descricao"), S("3X "));
            QCOMPARE(parcelas(n), QStringList{S("02/03|") + S(k.total)});
        }
        // a posted entry keeps its name and installments
        const qint64 p = entrada("total=10 lancado=S");
        // The same false as for an unknown name, but here nothing is written: the coalesce shows
        // the description still null.
        QVERIFY(!AplicaPlano(c(), p, S("3X")));
        QCOMPARE(cabecalho(p, "coalesce(descricao, '-')"), S("-"));
        QCOMPARE(conta("entrad3", p), 0);
    }

    // One installment's value: the difference over those after it, the rounding cent on the first
    // or the last of them; the last edited wraps to the first; a single one is refused.
    void alteraParcela() {
        // antes holds the installments as inserted, editada the position of the edited one counted
        // from 0, and depois all the values in key order after the edit.
        struct Caso {
            const char* nome;
            QList<const char*> antes;
            int editada;
            const char* novo;
            const char* depois;
        };
        // In the first case the other three must absorb 1.00: 10 less 0.33 is 9.67 each, 29.01 in
        // all, so the last gives up a cent to reach 29. In the second they gain 1.00: 10.33 each
        // makes 30.99, so the first takes the cent. When the last is edited, the ones before it
        // absorb the difference. With no difference, unequal values are not levelled.
        const Caso casos[] = {
            {"primeira para cima", {"10", "10", "10", "10"}, 0, "11", "11.00 9.67 9.67 9.66"},
            {"primeira para baixo", {"10", "10", "10", "10"}, 0, "9", "9.00 10.34 10.33 10.33"},
            {"do meio", {"25", "25", "25", "25"}, 1, "30", "25.00 30.00 22.50 22.50"},
            {"penúltima", {"25", "25", "25", "25"}, 2, "20", "25.00 25.00 20.00 30.00"},
            {"última, volta à primeira", {"10", "10", "10", "10"}, 3, "11", "9.67 9.67 9.66 11.00"},
            {"última de duas", {"50", "50"}, 1, "40", "60.00 40.00"},
            {"sem diferença", {"10", "20", "30"}, 1, "20", "10.00 20.00 30.00"},
        };
        // The keys are collected in insertion order so that editada can pick the row to change. No
        // value means the edit was accepted; a refusal brings its message.
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            const qint64 n = entrada();
            QList<qint64> pks;
            for (const char* v : k.antes)
                pks << test::InsereLinha(c(), S("entrad3"), {{S("numero"), n}, {S("valor"), V(v)}}, S("pk"));
            QCOMPARE(AlteraValorParcela(c(), n, pks.at(k.editada), D(k.novo)), std::nullopt);
            QCOMPARE(valores(n), S(k.depois));
        }
        const qint64 n = entrada();
        const qint64 unica =
            test::InsereLinha(c(), S("entrad3"), {{S("numero"), n}, {S("valor"), V("100")}}, S("pk"));
        // With no other installment to absorb the 10.00 of difference the total could not be kept,
        // so the edit is refused and the 100.00 stays.
        QCOMPARE(AlteraValorParcela(c(), n, unica, D("90")),
                 std::optional<QString>(S("Impossível Atualizar Parcelas Restantes !")));
        QCOMPARE(valores(n), S("100.00"));
        // a posted entry's installments stay
        const qint64 p = entrada("lancado=S");
        const qint64 pk =
            test::InsereLinha(c(), S("entrad3"), {{S("numero"), p}, {S("valor"), V("5")}}, S("pk"));
        test::InsereLinha(c(), S("entrad3"), {{S("numero"), p}, {S("valor"), V("5")}});
        // A posted entry also gives no message, so the absence of one does not prove that the
        // value was stored. It has two installments here, which rules out the refusal of a single
        // one.
        QCOMPARE(AlteraValorParcela(c(), p, pk, D("1")), std::nullopt);
        QCOMPARE(valores(p), S("5.00 5.00"));
        // the due date as typed, cleared when empty
        GravaVencimento(c(), n, unica, QDate(2026, 12, 25));
        QCOMPARE(parcelas(n), QStringList{S("25/12|100.00")});
        // No date writes null, read back as an empty text before the bar; the value is untouched.
        GravaVencimento(c(), n, unica, std::nullopt);
        QCOMPARE(parcelas(n), QStringList{S("|100.00")});
    }

    // A failure half-way through a plan or an edit leaves the installments as they were.
    void falhaNaoDeixaMeioPlano() {
        // The good plan gives the entry five installments of 16.67 and one of 16.65, the state
        // that both failures below must leave in place.
        const qint64 n = entrada("total=100");
        QVERIFY(AplicaPlano(c(), n, S("6 VEZES")));
        // the second installment of a plan, and the last update of an edit, fail
        c().exec(
            S("create function falha_entrad3() returns trigger language plpgsql as $$ begin if (tg_op = "
              "'INSERT' and (select count(*) from entrad3 where numero = new.numero) >= 1) or (tg_op = "
              "'UPDATE' and new.valor = 15.98) then raise exception 'falha injetada'; end if; return new; "
              "end $$"));
        // The function fails an insert once the entry already has an installment, and an update
        // that writes 15.98. Raising the first installment from 16.67 to 20 takes 0.67 off each of
        // the others, and only the last, 16.65, becomes 15.98. By then other rows have been
        // changed, so the failure really falls half-way.
        c().exec(S("create trigger falha before insert or update on entrad3 for each row execute function "
                   "falha_entrad3()"));
        const QString antes = valores(n);
        // The error must reach the caller, and the old plan's name must survive along with its
        // rows: the description and the installments are stored together or not at all.
        QVERIFY_THROWS_EXCEPTION(db::Error, AplicaPlano(c(), n, S("3X")));
        QCOMPARE(valores(n), antes);
        QCOMPARE(cabecalho(n, "descricao"), S("6 VEZES"));
        const qint64 primeira = c().exec(S("select min(pk) from entrad3 where numero = :n"), {{S("n"), n}})
                                    .integer(0, 0)
                                    .value_or(0);
        QVERIFY_THROWS_EXCEPTION(db::Error, AlteraValorParcela(c(), n, primeira, D("20")));
        QCOMPARE(valores(n), antes);
        // The trigger goes first, since PostgreSQL won't drop a function that a trigger still
        // uses. Both have to go because init deletes rows only, and the trigger would act on later
        // slots.
        c().exec(S("drop trigger falha on entrad3"));
        c().exec(S("drop function falha_entrad3()"));
    }

    // The change follows every means written; cash and card short of the total is still owed.
    void troco() {
        // meios is a list of pairs and not a map, so that one means of payment can be written
        // twice in a given order.
        struct Caso {
            const char* total;
            QList<std::pair<const char*, const char*>> meios;
            const char* troco;
        };
        // The change is the sum of the means less the total: 50 and 30 against 100 leave -20.00.
        // The third case adds all six means to exactly 80.10. The last writes cash as 50 and then
        // as 0: the second value replaces the first, so the whole 100 is owed again.
        const Caso casos[] = {
            {"100", {{"dinheiro", "50"}, {"cartao", "30"}}, "-20.00"},
            {"100", {{"dinheiro", "120"}}, "20.00"},
            {"80.10",
             {{"dinheiro", "10"},
              {"cheque_bom", "20"},
              {"cheque_pre", "30"},
              {"cartao", "0.05"},
              {"ticket", "0.05"},
              {"outros", "20"}},
             "0.00"},
            {"100", {{"dinheiro", "50"}, {"dinheiro", "0"}}, "-100.00"},
        };
        for (const Caso& k : casos) {
            const qint64 n = entrada((S("total=") + S(k.total)).toLatin1().constData());
            for (const auto& [meio, valor] : k.meios)
                QVERIFY(GravaMeioPagamento(c(), n, S(meio), D(valor)));
            // The stored change is compared after the last write, then TrocoEntrada works it out
            // again from the entry as read back. The two must agree to the cent.
            QCOMPARE(cabecalho(n, "troco"), S(k.troco));
            QCOMPARE(TrocoEntrada(*TPagamentoEntrada::Le(c(), n)).rounded(2, Rounding::HalfEven), D(k.troco));
        }
        const qint64 p = entrada("total=10 lancado=S");
        // Both writes are refused on a posted entry. The change stays unset instead of becoming
        // -10, so a refused write doesn't recompute it either.
        QVERIFY(!GravaMeioPagamento(c(), p, S("dinheiro"), D("10")));
        QVERIFY(!GravaPossuiNota(c(), p, true));
        QCOMPARE(cabecalho(p, "coalesce(dinheiro, 0), coalesce(troco, 0), possui_nota"), S("0|0|N"));
        const qint64 n = entrada();
        QVERIFY(GravaPossuiNota(c(), n, true));
        QCOMPARE(cabecalho(n, "possui_nota"), S("S"));
    }

    // The discount: pro-rated over a typed entry's items when the station spreads it, else the entry
    // screen's total; the change follows; the discount is closed to an imported entry whose costs
    // the station pro-rates.
    void desconto() {
        // cabecalho sets up the entry before the discount; esperado is read back from the same row
        // after it.
        struct Caso {
            const char* nome;
            const char* cabecalho;
            bool ratear;
            const char* desconto;
            const char* esperado; // sub_total|desconto|total|troco
        };
        // First case: 100 + 10 + 5 + 3 - 8 is 110, and 100 in cash leaves -10. Second: spreading
        // is on, but an imported entry still gets the plain total, with nothing paid. Third: items
        // of 50, plus 10 of freight, less 5 of discount, give a subtotal of 55 that is also the
        // total, so freight and discount are not counted again.
        const Caso casos[] = {
            {"digitada sem rateio", "sub_total=100 frete=10 valor_ipi=5 outras_despesas=3 dinheiro=100",
             false, "8", "100.00|8.00|110.00|-10.00"},
            {"importada com rateio", "xml=S sub_total=100 frete=10 valor_ipi=5 outras_despesas=3 total=118",
             true, "8", "100.00|8.00|110.00|-110.00"},
            {"digitada com rateio", "frete=10 sub_total=50 total=60 dinheiro=55", true, "5",
             "55.00|5.00|55.00|0.00"},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            const qint64 n = entrada(k.cabecalho);
            // The items belong to this case alone and are chosen by its name, so renaming the case
            // means changing this text too. QByteArray compares the characters, where two plain
            // char pointers would compare addresses.
            if (QByteArray(k.nome) == "digitada com rateio") {
                c().exec(S("insert into produtos (codigo, nome, un) values (1, 'A', 'UN'), (2, 'B', 'UN') on "
                           "conflict do nothing"));
                // 2 at 10 and 1 at 30 make 50, the subtotal given in the header of this case.
                for (const auto& [cod, qtd, custo] : {std::tuple{1, "2", "10"}, std::tuple{2, "1", "30"}})
                    test::InsereLinha(c(), S("entrad2"),
                                      {{S("numero"), n},
                                       {S("codigo_produto"), cod},
                                       {S("nome_produto"), S("ITEM")},
                                       {S("qtd"), V(qtd)},
                                       {S("custo_un"), V(custo)},
                                       {S("preco_vista"), V("50")}});
            }
            // N is the setting under which the table further down leaves an imported entry's
            // discount open, so the second case isn't closed off by it.
            TParametrosPagamento p;
            p.ratearDesconto = k.ratear;
            p.entrada.calcular_custo_ratear = S("N");
            QVERIFY(GravaDesconto(c(), n, D(k.desconto), p));
            QCOMPARE(cabecalho(n, "sub_total, desconto, total, troco"), S(k.esperado));
        }
        const qint64 p = entrada("lancado=S total=10");
        QVERIFY(!GravaDesconto(c(), p, D("1"), {}));
        QCOMPARE(cabecalho(p, "coalesce(desconto, 0), total"), S("0|10.00"));

        struct Editavel {
            const char* calcular;
            bool xml, lancado, editavel;
        };
        // The setting matters for imported entries only: S closes the discount on one and leaves
        // it open on a typed entry. Being posted closes it even under N.
        const Editavel editaveis[] = {{"N", true, false, true},
                                      {"S", true, false, false},
                                      {"", true, false, false},
                                      {"S", false, false, true},
                                      {"N", false, true, false}};
        // These entries are built in memory, as DescontoEditavel needs no connection.
        for (const Editavel& k : editaveis) {
            TPagamentoEntrada e;
            e.xml = k.xml;
            e.lancado = k.lancado;
            TParametrosPagamento p2;
            p2.entrada.calcular_custo_ratear = S(k.calcular);
            QCOMPARE(DescontoEditavel(e, p2), k.editavel);
        }
    }

    // The account by its code; the checks of a line; a line stored and altered; a posted entry's
    // lines refused.
    void linhasBanco() {
        c().exec(S("insert into contas (codigo, nome_conta) values (7, 'BANCO DO BRASIL')"));
        QCOMPARE(NomeConta(c(), S("7")), std::optional<QString>(S("BANCO DO BRASIL")));
        // An unknown code, one with a letter and one too large for a 32-bit integer all give no
        // name instead of an error from the database.
        for (const char* codigo : {"8", "7A", "", "99999999999"})
            QCOMPARE(NomeConta(c(), S(codigo)), std::nullopt);

        struct Caso {
            const char* codigo;
            const char* valor;
            const char* mensagem;
            const char* campo;
        };
        // The account is judged before the value: the blank code with a value of 0 gets the
        // account message. ChecaLinhaBanco takes no connection, so it looks at the form of the
        // code; whether the account exists is for NomeConta to tell.
        const Caso casos[] = {{"", "10", "Informe a conta bancária!", "codigo_conta"},
                              {"  ", "0", "Informe a conta bancária!", "codigo_conta"},
                              {"7X", "10", "Código Não Encontrado !", "codigo_conta"},
                              {"7", "0", "Informe o valor!", "valor"},
                              {"7", "10", "", ""}};
        for (const Caso& k : casos) {
            TLinhaBanco l;
            l.codigo_conta = S(k.codigo);
            l.valor = D(k.valor);
            const auto r = ChecaLinhaBanco(l);
            // The message and the field are compared as one text. A line that passes has no result
            // and reads as a lone slash.
            QCOMPARE(r ? r->mensagem + S("/") + r->campo : S("/"), S(k.mensagem) + S("/") + S(k.campo));
        }

        const qint64 n = entrada();
        // The fields are filled by position, so their order in TLinhaBanco matters here. With no
        // pk the line is inserted, and the key returned is kept for the edit.
        TLinhaBanco l{std::nullopt, n,       S("7"), S("BANCO DO BRASIL"), QDate(2026, 3, 10), 123,
                      S("CHEQUE"),  D("40"), false};
        const qint64 pk = GravaLinhaBanco(c(), l);
        l.pk = pk;
        l.valor = D("45.5");
        l.baixa = true;
        // With the pk set the same row is updated and its key returned; the single row read back
        // next shows that no second line was added.
        QCOMPARE(GravaLinhaBanco(c(), l), pk);
        QCOMPARE(test::LinhasConsulta(c(),
                                      S("select codigo_conta, nome_conta, data_cheque, cheque, historico, "
                                        "valor, baixa from entrad4 where numero = :n"),
                                      {{S("n"), n}}),
                 QStringList{S("7|BANCO DO BRASIL|2026-03-10|123|CHEQUE|45.50|S")});
        QCOMPARE(SomaLinhasBanco(c(), n), D("45.50"));
        l.pk.reset();
        l.valor = Decimal();
        // Storing runs a check of its own: a new line without a value throws even though the
        // caller never used ChecaLinhaBanco.
        QVERIFY_THROWS_EXCEPTION(Failure, GravaLinhaBanco(c(), l));
        ExcluiLinhaBanco(c(), n, pk);
        QCOMPARE(conta("entrad4", n), 0);

        const qint64 p = entrada("lancado=S");
        const qint64 fixa = linhaBanco(p, "10");
        l.numero = p;
        l.valor = D("1");
        // The value is valid again, so the refusal comes from the posted entry. Storing throws,
        // while the deletion that follows is ignored silently; the count of one covers both.
        QVERIFY_THROWS_EXCEPTION(Failure, GravaLinhaBanco(c(), l));
        ExcluiLinhaBanco(c(), p, fixa);
        QCOMPARE(conta("entrad4", p), 1);
    }

    // Closing: bank lines above the total keep the dialog open on "A Vista" and are deleted on
    // "A Prazo"; short of it asks; bank payments off, no lines or a posted entry close untouched.
    void fechamento() {
        using A = TFechamentoPagamento::Acao;
        // linhasDepois counts the bank lines left after the call, which tells a plain close from
        // one that deletes them.
        struct Caso {
            const char* nome;
            const char* cabecalho;
            QList<const char*> linhas;
            bool vista, bancario;
            A acao;
            int linhasDepois;
        };
        // 60 and 50 make 110 against a total of 100: refused with vista true, closed and emptied
        // with it false. 60 alone is short and asks; 60 and 40 match and close. With bancario
        // false, or on a posted entry, the lines survive even where vista is false.
        const Caso casos[] = {
            {"acima na vista", "total=100", {"60", "50"}, true, true, A::Recusa, 2},
            {"acima na prazo", "total=100", {"60", "50"}, false, true, A::Fecha, 0},
            {"abaixo", "total=100", {"60"}, true, true, A::Pergunta, 1},
            {"igual", "total=100", {"60", "40"}, true, true, A::Fecha, 2},
            {"sem banco", "total=100", {"60", "50"}, true, false, A::Fecha, 2},
            {"sem banco na prazo", "total=100", {"60"}, false, false, A::Fecha, 1},
            {"sem linhas", "total=100", {}, true, true, A::Fecha, 0},
            {"lançada", "total=100 lancado=S", {"60", "50"}, false, true, A::Fecha, 2},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            const qint64 n = entrada(k.cabecalho);
            for (const char* v : k.linhas)
                linhaBanco(n, v);
            const TFechamentoPagamento f = FechaPagamento(c(), n, k.vista, k.bancario);
            // Compared as integers so that a mismatch prints both numbers.
            QCOMPARE(int(f.acao), int(k.acao));
            QCOMPARE(conta("entrad4", n), k.linhasDepois);
            if (k.acao == A::Recusa)
                QCOMPARE(f.mensagem,
                         S("Impossivel continuar, o total de lancamentos bancários é maior que o valor "
                           "total da entrada!"));
            if (k.acao == A::Pergunta)
                QCOMPARE(f.mensagem,
                         S("O valor total dos lancamentos bancários é menor que o valor total da entrada, "
                           "deseja continuar assim mesmo ?"));
        }
    }

    // The settings of the station, and their defaults when it has no rows.
    void parametros() {
        // init has emptied the three settings tables, so this reads the defaults: bank payments
        // and spreading off, the note button on. Each row inserted below sets the opposite.
        TParametrosPagamento vazio = TParametrosPagamento::Le(c(), 1);
        QVERIFY(!vazio.pagamentoBancario);
        QVERIFY(vazio.botaoComSemNota);
        QVERIFY(!vazio.ratearDesconto);
        // PostgreSQL folds an unquoted name to lower case, so the capitals make no difference.
        c().exec(S("insert into parametros_caixa (estacao, HABILITAR_PAGAMENTO_BANCARIO) values (1, 'S')"));
        c().exec(S("insert into parametros_venda (estacao, botao_com_sem_nota) values (1, 'N')"));
        c().exec(
            S("insert into parametros_produtos (estacao, ratear_desconto, calcular_custo_ratear) values (1, "
              "true, 'S')"));
        const TParametrosPagamento p = TParametrosPagamento::Le(c(), 1);
        QVERIFY(p.pagamentoBancario);
        QVERIFY(!p.botaoComSemNota);
        QVERIFY(p.ratearDesconto);
        QCOMPARE(p.entrada.calcular_custo_ratear, S("S"));
        // Station 2 has no rows and must still get the default, although station 1 has just been
        // given an S.
        QVERIFY(!TParametrosPagamento::Le(c(), 2).pagamentoBancario);
    }
};

// Starts a core application without a GUI, enough for tests that open no window. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstPagamentoEntrada)
#include "tst_pagamentoentrada.moc"
