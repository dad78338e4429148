// The rules of a purchase entry's item lines against a real database: the fill-in from a product
// and its fiscal profile, the cost, quantity, margin and price chains, the tax pairs, the unit and
// stock cells with their manager and history rows, adding and deleting with the breakdown rows,
// the sums after the item dialogs, and the grid's opening and closing.

#include "stock/ItensEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;
using ui::PromptAnswer;

Q_DECLARE_METATYPE(QVariantMap)

class TstItensEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // One database serves the whole class: it is made in initTestCase, and init restores only what
    // the tests change.
    db::Connection& c() { return tdb->conn(); }
    // The manager's answers, in order: a login, or nothing for a refusal.
    QList<std::optional<QString>> gerentes;
    // Counts the questions asked, refused ones included, so a test can tell a refusal from a
    // question never put.
    int perguntasGerente = 0;
    // No box a test does not script: one shown fails the test instead of waiting.
    std::unique_ptr<ScriptedPrompts> semPrompts;

    // Inserts an entry header and returns its number. The defaults describe an entry that was
    // typed by hand and not yet posted.
    qint64 entrada(const char* xml = "N", const char* lancado = "N") {
        return InsereLinha(
            c(), S("entrad1"),
            {{S("emissao"), QDate(2026, 5, 20)}, {S("xml"), S(xml)}, {S("lancado"), S(lancado)}},
            S("numero"));
    }
    // Inserts a line directly, without the rules under test, and returns its pk. Columns not given
    // stay at the table's defaults, so a test must set those its calculation reads.
    qint64 item(qint64 numero, const QVariantMap& colunas = {}) {
        return InsereLinha(c(), S("entrad2"), Junta({{S("numero"), numero}}, colunas), S("pk"));
    }
    // The columns of a line, numbers without their trailing zeros, joined by "|".
    QString linha(qint64 pk, const char* colunas) {
        // The column list is pasted into the SQL and so must come from the test itself; only the
        // pk is bound.
        const db::Result r =
            c().exec(S("select ") + S(colunas) + S(" from entrad2 where pk = :p"), {{S("p"), pk}});
        // Gives a deleted line a text of its own, so that it cannot be confused with a line whose
        // columns are all null.
        if (r.isEmpty())
            return S("(sem linha)");
        QStringList l;
        for (int i = 0; i < r.columns(); ++i) {
            // A number loses its trailing zeros, so 12.50 reads as 12.5 whatever the scale of the
            // column. An empty text stays empty, which keeps null apart from 0, and a date is not
            // a number and passes unchanged.
            const auto d = Decimal::parse(r.text(0, i));
            l << (d && !r.text(0, i).isEmpty() ? d->normalized().toString() : r.text(0, i));
        }
        return l.join(u'|');
    }
    QStringList consulta(const char* sql) { return LinhasConsulta(c(), S(sql)); }
    // Builds the state the cell rules work on. The entry and its lines must already exist, because
    // AbreItens is part of it and may itself change lines: it can restore costs, pro-rate them and
    // refresh the stock.
    TContextoItens contexto(qint64 numero, const char* ratear = "N", int casas = 2) {
        // The parameters are written before AbreItens reads them in the next statement. No station
        // filter is needed, as init leaves a single row.
        c().exec(S("update parametros_produtos set calcular_custo_ratear = :r, casas_decimais = :c"),
                 {{S("r"), S(ratear)}, {S("c"), casas}});
        TContextoItens k{c(), numero, AbreItens(c(), numero, 1), {}, S(" MARIA")};
        // The callback captures this, so the context must not outlive the test object. An empty
        // list of answers counts as a refusal, which makes a test that forgot to script one fail
        // on its result.
        k.gerente = [this]() -> std::optional<QString> {
            ++perguntasGerente;
            return gerentes.isEmpty() ? std::nullopt : gerentes.takeFirst();
        };
        return k;
    }

private Q_SLOTS:
    // Profiles and products are read by nearly all the tests and are inserted once. Product 10 is
    // consistent in itself: cost 5 with margin 100 gives price 10, and 10 percent interest gives
    // 11.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        InserePerfilFiscal(c(), 5, S("1102"), V("18"),
                           {{S("ipi"), V("5")},
                            {S("pis"), V("1.65")},
                            {S("cofins"), V("7.6")},
                            {S("reducao"), V("10")},
                            {S("icms_subst"), V("40")},
                            {S("porc_subst"), V("12")}});
        // A second profile with another CFOP, so that a line can start from one profile and move
        // to the other.
        InserePerfilFiscal(c(), 6, S("1403"), V("0"));
        InsereProduto(c(), 10, S("ARROZ 5KG"),
                      {{S("un"), S("PC")},
                       {S("custo"), V("5")},
                       {S("ml"), V("100")},
                       {S("preco_vista"), V("10")},
                       {S("juros"), V("10")},
                       {S("preco_prazo"), V("11")},
                       {S("codigo_perfil_fiscal"), 5},
                       {S("ncm"), S("10063021")},
                       {S("estoque"), V("7")},
                       {S("preco_promocao"), V("9.5")},
                       {S("data_inicio_promocao"), QDate(2026, 5, 1)},
                       {S("data_fim_promocao"), QDate(2026, 5, 31)}});
        // Has no fiscal profile, which is the case that makes a typed code stop halfway.
        InsereProduto(c(), 11, S("SEM PERFIL"), {{S("custo"), V("3")}});
    }
    // Clears entries, history, logs and parameters before each data row; products and profiles
    // stay. The rows that depend on an entry go before entrad1.
    void init() {
        for (const char* t : {"log_entrad2", "entrad_lote", "entrad_grade", "entrad2", "entrad1",
                              "produtos_estoque", "parametros_produtos"})
            c().exec(S("delete from ") + S(t));
        // Exactly one row, for station 1, the station passed to AbreItens and ItemDialogo
        // throughout.
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, casas_decimais, "
                   "casas_decimais_entrada, altera_estoque_entrada) values (1, 'N', 2, 2, false)"));
        // The stock test overwrites product 10, so its stock and cost return to the values the
        // expected results assume.
        c().exec(S("update produtos set estoque = 7, custo = 5 where codigo = 10"));
        gerentes.clear();
        perguntasGerente = 0;
        semPrompts = std::make_unique<ScriptedPrompts>();
    }
    void cleanup() {
        // Checked after each test, so that a prompt shown outside a test's own script is reported
        // there.
        CONFERE(*semPrompts);
        semPrompts.reset();
    }

    // Algorithm 1: the code typed, and what each answer leaves in the line.
    void codigoProduto_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("esperado");
        // The product's cost goes to custo_un_anterior (5) while custo_un, the last column, stays
        // empty. Promotion price, NCM and the rates of profile 5 come along, and the quantity
        // drops from 5 to 1.
        QTest::newRow("encontrado: qtd volta a 1, custo não vem do produto")
            << "10" << int(TResultadoCodigo::Preenchido) << ""
            << "10|ARROZ 5KG|PC|1|100|5|10|11|10|0|5|1102|0|18|5|12|10063021|9.5|";
        // Blank text counts as clearing: the product's columns become null, the quantity of 5
        // stays and no box appears.
        QTest::newRow("apagado") << " " << int(TResultadoCodigo::Limpo) << ""
                                 << "|||5%1";
        QTest::newRow("não encontrado")
            << "999" << int(TResultadoCodigo::NaoEncontrado) << "Código Não Encontrado !"
            << "|||5%1";
        // The code is stored before the missing profile stops the fill-in, so 11 stands beside the
        // old name, unit and quantity.
        QTest::newRow("sem perfil fiscal: só o código")
            << "11" << int(TResultadoCodigo::SemPerfil)
            << "CFOP não Configurado para este Produto, Favor Selecionar um Perfil Fiscal no Cadastro deste "
               "Item!"
            << "11|ANTIGO|CX|5%1";
    }
    void codigoProduto() {
        QFETCH(QString, texto);
        QFETCH(int, resultado);
        QFETCH(QString, mensagem);
        QFETCH(QString, esperado);
        // The %1 stands for 15 bars. The query returns 19 columns, the first four are written out,
        // and each bar opens one of the 15 empty columns that follow.
        esperado.replace(S("%1"), QString(15, u'|'));
        const qint64 n = entrada();
        const qint64 pk = item(n, {{S("codigo_produto"), 77},
                                   {S("nome_produto"), S("ANTIGO")},
                                   {S("un"), S("CX")},
                                   {S("qtd"), V("5")}});
        // The line starts without a product but with a name, unit and quantity of its own, so what
        // each answer keeps or clears can be seen.
        c().exec(S("update entrad2 set codigo_produto = null where pk = :p"), {{S("p"), pk}});
        TContextoItens k = contexto(n);
        ScriptedPrompts s;
        // A box is scripted only where a message is expected; in the other rows any box at all is
        // a failure.
        if (!mensagem.isEmpty())
            s.expect(mensagem);
        QCOMPARE(int(CodigoProdutoDigitado(k, pk, texto)), resultado);
        CONFERE(s);
        QCOMPARE(
            linha(pk,
                  "codigo_produto, nome_produto, un, qtd, ml, custo_un_anterior, preco_vista, preco_prazo, "
                  "juros_prazo, preco_gelado, codigo_cfop, cfop, cst_icms, icms, ipi, porc_subst, ncm, "
                  "preco_promocao, custo_un"),
            esperado);
    }

    // With the station's `altera_estoque_entrada` the product's stock comes with it.
    void codigoTrazEstoque() {
        // Has to be set before AbreItens, because the context works with the parameters read at
        // that moment.
        c().exec(S("update parametros_produtos set altera_estoque_entrada = true"));
        const qint64 n = entrada(), pk = item(n);
        // Built by hand without a manager callback or a user, since filling in a code asks for
        // neither.
        TContextoItens k{c(), n, AbreItens(c(), n, 1), {}, {}};
        CodigoProdutoDigitado(k, pk, S("10"));
        QCOMPARE(linha(pk, "estoque"), S("7"));
    }

    // Algorithm 2: a profile code typed copies the rates and the CFOP, never the CSTs.
    void perfilDigitado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("encontrado");
        QTest::addColumn<QString>("esperado");
        // Each rate moves from 1 to the profile's own value, while cst_icms stays 999.
        QTest::newRow("encontrado") << "5" << true << "5|1102|18|5|1.65|7.6|10|40|12|999";
        QTest::newRow("não encontrado") << "42" << false << "||1|1|1|1|1|1|1|999";
        // Clearing gives the same line and the same false result as a code not found, but without
        // a message.
        QTest::newRow("apagado") << "" << false << "||1|1|1|1|1|1|1|999";
    }
    void perfilDigitado() {
        QFETCH(QString, texto);
        QFETCH(bool, encontrado);
        QFETCH(QString, esperado);
        const qint64 n = entrada();
        // The line starts with another profile, all rates at 1 and a CST no profile supplies, so
        // each column shows whether it was written.
        QVariantMap cols{{S("codigo_cfop"), 6}, {S("cst_icms"), S("999")}};
        for (const char* col : {"icms", "ipi", "pis", "cofins", "reducao", "icms_subst", "porc_subst"})
            cols.insert(S(col), V("1"));
        const qint64 pk = item(n, cols);
        TContextoItens k = contexto(n);
        ScriptedPrompts s;
        // Blank text is not looked up, so only a code that was really typed can be reported as
        // missing.
        if (!encontrado && !texto.isEmpty())
            s.expect(S("Perfil Não Encontrado !"));
        QCOMPARE(PerfilDigitado(k, pk, texto), encontrado);
        CONFERE(s);
        const QString depois =
            linha(pk, "codigo_cfop, cfop, icms, ipi, pis, cofins, reducao, icms_subst, porc_subst, cst_icms");
        // a profile not found or cleared leaves the rates as they were
        QCOMPARE(depois, esperado);
    }

    void perfilEscolhido() {
        const qint64 n = entrada(), pk = item(n, {{S("icms"), V("3")}});
        TContextoItens k = contexto(n);
        // Unlike a typed code, a chosen profile sets only its code and CFOP: the ICMS stays 3
        // although profile 5 has 18.
        PerfilEscolhido(k, pk, 5, S("1102"));
        QCOMPARE(linha(pk, "codigo_cfop, cfop, icms"), S("5|1102|3"));
    }

    // Algorithm 3: the cost, its question once when it differs from the product's, each answer.
    void custo_data() {
        QTest::addColumn<QVariant>("custo");
        QTest::addColumn<int>("resposta"); // -1: no question
        QTest::addColumn<QString>(
            "esperado"); // custo_un|custo_sem_imposto|custo_total|ml|preco_vista|preco_prazo
        QTest::newRow("igual ao do produto: nada perguntado") << V("5") << -1 << "5|5|10|100|10|11";
        // Yes keeps the margin of 100, so the price becomes 12 and, with 10 percent interest,
        // 13.2.
        QTest::newRow("diferente, Sim: margem mantida, preços movem")
            << V("6") << int(PromptAnswer::Yes) << "6|6|12|100|12|13.2";
        // No keeps the price of 10, so the margin falls to (10 - 8) / 8 = 25 percent.
        QTest::newRow("diferente, Não: preço mantido, margem move")
            << V("8") << int(PromptAnswer::No) << "8|8|16|25|10|11";
        // The cost keeps its four decimals while the total is rounded: 2 × 6.1234 = 12.2468 gives
        // 12.25. The margin is 10 / 6.1234 - 1, or 63.31 percent.
        QTest::newRow("4 casas guardadas como digitadas")
            << V("6.1234") << int(PromptAnswer::No) << "6.1234|6.1234|12.25|63.31|10|11";
        // A cost of 0 would make the margin a division by zero, so total, margin and prices are
        // left as they were. The question is still asked, because 0 differs from the product's 5.
        QTest::newRow("zero, Não: total, margem e preços ficam")
            << V("0") << int(PromptAnswer::No) << "0|0|10|100|10|11";
        // Differs from a typed 0 in one column: custo_sem_imposto keeps its 5.
        QTest::newRow("em branco: custo 0, custo digitado fica")
            << QVariant() << int(PromptAnswer::No) << "0|5|10|100|10|11";
    }
    void custo() {
        QFETCH(QVariant, custo);
        QFETCH(int, resposta);
        QFETCH(QString, esperado);
        const qint64 n = entrada();
        // Starts from figures that agree with each other and with product 10, so a column that
        // moves does so because of the new cost. Both unit costs are 5, which lets the opening
        // restore one from the other without effect.
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("2")},
                                   {S("custo_un"), V("5")},
                                   {S("custo_sem_imposto"), V("5")},
                                   {S("custo_total"), V("10")},
                                   {S("ml"), V("100")},
                                   {S("preco_vista"), V("10")},
                                   {S("juros_prazo"), V("10")},
                                   {S("preco_prazo"), V("11")}});
        TContextoItens k = contexto(n);
        ScriptedPrompts s;
        // A question that is expected must appear exactly as scripted; with -1 nothing is
        // scripted.
        if (resposta >= 0)
            s.expect(S("Deseja atualizar o preço de venda?"), PromptAnswer(resposta));
        GravaCelulaItem(k, pk, S("custo_un"), custo);
        CONFERE(s);
        QCOMPARE(linha(pk, "custo_un, custo_sem_imposto, custo_total, ml, preco_vista, preco_prazo"),
                 esperado);
    }

    // A line without a product asks nothing; with the pro-rating the entry is pro-rated after the cost.
    void custoSemProdutoERateio() {
        const qint64 n = entrada();
        // The freight is set before the context is built, because opening with pro-rating on
        // already spreads it.
        c().exec(S("update entrad1 set frete = 10 where numero = :n"), {{S("n"), n}});
        const qint64 a = item(n, {{S("qtd"), V("2")},
                                  {S("custo_un"), V("10")},
                                  {S("custo_sem_imposto"), V("10")},
                                  {S("custo_total"), V("20")}});
        const qint64 b = item(n, {{S("qtd"), V("1")},
                                  {S("custo_un"), V("30")},
                                  {S("custo_sem_imposto"), V("30")},
                                  {S("custo_total"), V("30")}});
        TContextoItens k = contexto(n, "S");
        ScriptedPrompts s;
        // The new cost triggers a second pro-rating after the one at the opening. It starts again
        // from custo_sem_imposto, so the new freight shares replace the earlier ones instead of
        // adding to them.
        GravaCelulaItem(k, b, S("custo_un"), V("20"));
        CONFERE(s);
        // T = 20 + 20 = 40: freight shares 5 and 5
        QCOMPARE(linha(a, "custo_total, custo_un, valor_frete"), S("25|12.5|5"));
        // The typed 20 stays in custo_sem_imposto as the base for the next pro-rating, while
        // custo_un carries the freight: (20 + 5) / 1 = 25. Line a gets (20 + 5) / 2 = 12.5.
        QCOMPARE(linha(b, "custo_total, custo_un, valor_frete, custo_sem_imposto"), S("25|25|5|20"));
    }

    // Algorithm 4: the quantity, the total kept at 0, the manager on an imported pro-rated entry.
    void quantidade_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("ratear");
        QTest::addColumn<QVariant>("qtd");
        QTest::addColumn<QVariant>("gerente"); // invalid: refused; not asked when the entry does not ask
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<QString>("esperado"); // qtd|custo_total
        QTest::addColumn<QStringList>("log");
        QTest::newRow("digitada") << "N"
                                  << "N" << V("3") << QVariant() << 0 << "3|15" << QStringList();
        // A quantity of 0 is stored, but the total of 10 is not multiplied down to 0.
        QTest::newRow("zero: total fica") << "N"
                                          << "N" << V("0") << QVariant() << 0 << "0|10" << QStringList();
        QTest::newRow("em branco: zero") << "N"
                                         << "N" << QVariant() << QVariant() << 0 << "0|10" << QStringList();
        // An imported entry alone is not enough for the question; the pro-rating has to be on as
        // well.
        QTest::newRow("importada sem rateio: nada perguntado")
            << "S"
            << "N" << V("3") << QVariant() << 0 << "3|15" << QStringList();
        // A refusal leaves quantity and total untouched and writes no log row.
        QTest::newRow("importada com rateio, recusada")
            << "S"
            << "S" << V("3") << QVariant() << 1 << "2|10" << QStringList();
        // The new total is 2.5 × 5 = 12.5. The log holds the quantity with a decimal comma, the
        // manager's name and an empty justification; the last empty field is the date check.
        QTest::newRow("importada com rateio, autorizada")
            << "S"
            << "S" << V("2.5") << QVariant(S("GERENTE")) << 1 << "2.5|12.5"
            << QStringList{S("QTD|2,5|GERENTE||")};
    }
    void quantidade() {
        QFETCH(QString, xml);
        QFETCH(QString, ratear);
        QFETCH(QVariant, qtd);
        QFETCH(QVariant, gerente);
        QFETCH(int, perguntas);
        QFETCH(QString, esperado);
        QFETCH(QStringList, log);
        // The temporary byte array lives until the end of the full statement, so the pointer is
        // valid for the whole call.
        const qint64 n = entrada(xml.toLatin1().constData());
        // an imported entry's total is the document's: the pro-rating keeps the costs when nothing is spread
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("2")},
                                   {S("custo_un"), V("5")},
                                   {S("custo_sem_imposto"), V("5")},
                                   {S("custo_total"), V("10")}});
        TContextoItens k = contexto(n, ratear.toLatin1().constData());
        // One answer is queued in each row, even where no question is due, so it is the count
        // below that proves whether the manager was asked.
        if (gerente.isValid())
            gerentes << gerente.toString();
        else
            gerentes << std::nullopt;
        GravaCelulaItem(k, pk, S("qtd"), qtd);
        QCOMPARE(perguntasGerente, perguntas);
        QCOMPARE(linha(pk, "qtd, custo_total"), esperado);
        // The date is reduced to an empty text when it is today's, so the expected rows need not
        // contain the current day.
        QCOMPARE(consulta("select coluna, valor, gerente, justificativa, "
                          "case when data = current_date then '' else 'data?' end from log_entrad2"),
                 log);
    }

    // Algorithms 5 to 8 as pure computations.
    void precos_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("antes"); // custo|ml|vista|juros|prazo
        QTest::addColumn<QString>("depois");
        // The price uses the interest rounded to a whole percent, 5.5 to the even 6, while the
        // line keeps the 5.5 as typed: 100 × 1.06 = 106.
        QTest::newRow("juros 5,5 digitado: percentual inteiro 6") << "juros"
                                                                  << "5.5" << 2 << "50|100|100|0|100"
                                                                  << "50|100|100|5.5|106";
        // The other side of the tie: 4.5 goes to the even 4, so the price is 104.
        QTest::newRow("juros 4,5 digitado: percentual inteiro 4") << "juros"
                                                                  << "4.5" << 2 << "50|100|100|0|100"
                                                                  << "50|100|100|4.5|104";
        // 0.004 rounds to 0 percent, so the term price is the cash price brought to two decimals,
        // 100.004 to 100, and the old value of 1 is replaced.
        QTest::newRow("juros que arredonda a zero: o preço à vista") << "juros"
                                                                     << "0.004" << 2 << "50|100|100.004|0|1"
                                                                     << "50|100|100.004|0.004|100";
        // Here the interest is not rounded to a whole percent: the same 5.5 gives 105.5, where
        // typing the interest would give 106.
        QTest::newRow("vista depois do juros 5,5: o juros guardado com casas")
            << "vista"
            << "100" << 2 << "50|0|90|5.5|95"
            << "50|100|100|5.5|105.5";
        // 10 / 7.5 - 1 is 33.333... percent, kept to three decimals here and to two in the next
        // row.
        QTest::newRow("casas 3: margem cortada 33,333") << "vista"
                                                        << "10" << 3 << "7.5|0|9|0|9"
                                                        << "7.5|33.333|10|0|10";
        QTest::newRow("casas 2: margem arredondada 33,33") << "vista"
                                                           << "10" << 2 << "7.5|0|9|0|9"
                                                           << "7.5|33.33|10|0|10";
        // The margin is 10.005 / 5 - 1 = 100.1 percent, and 10.005 × 1.0333 = 10.3381665 is stored
        // as 10.338.
        QTest::newRow("casas 3: prazo cortado") << "vista"
                                                << "10.005" << 3 << "5|0|9|3.33|9"
                                                << "5|100.1|10.005|3.33|10.338";
        // Without a cost there is no margin to work out, and the term price is not recalculated
        // either: it stays 11, where 10 percent over 12 would be 13.2.
        QTest::newRow("vista com custo zero: margem e prazo ficam") << "vista"
                                                                    << "12" << 2 << "0|40|10|10|11"
                                                                    << "0|40|12|10|11";
        // The chain runs backwards from the term price: 112 over 100 is 12 percent interest, and
        // margin and cash price do not move.
        QTest::newRow("prazo digitado: juros") << "prazo"
                                               << "112" << 2 << "5|100|100|10|110"
                                               << "5|100|100|12|112";
        QTest::newRow("prazo, casas 3: juros cortado") << "prazo"
                                                       << "10" << 3 << "5|0|7.5|0|7.5"
                                                       << "5|0|7.5|33.333|10";
        // Interest over a cash price of 0 is undefined, so the old 10 stays and only the term
        // price is taken.
        QTest::newRow("prazo com vista zero: juros fica") << "prazo"
                                                          << "12" << 2 << "5|0|0|10|0"
                                                          << "5|0|0|10|12";
        // 7.33 × 1.30 = 9.529 gives 9.53, and 10 percent more gives 10.48.
        QTest::newRow("margem: os dois preços") << "ml"
                                                << "30" << 2 << "7.33|0|0|10|0"
                                                << "7.33|30|9.53|10|10.48";
    }
    void precos() {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(int, casas);
        QFETCH(QString, antes);
        QFETCH(QString, depois);
        const QStringList a = antes.split(u'|');
        // The fields are filled by position, so the order of the text (cost, margin, cash price,
        // interest, term price) must follow the order in which TPrecosItem declares them.
        TPrecosItem i{Decimal::fromString(a[0]), Decimal::fromString(a[1]), Decimal::fromString(a[2]),
                      Decimal::fromString(a[3]), Decimal::fromString(a[4])};
        const Decimal v = Decimal::fromString(valor);
        // Interest and margin take no number of decimals; only the two price functions depend on
        // the casas column.
        if (coluna == u"juros")
            JurosDigitados(i, v);
        else if (coluna == u"vista")
            PrecoVistaDigitado(i, v, casas);
        else if (coluna == u"prazo")
            PrecoPrazoDigitado(i, v, casas);
        else
            MargemDigitada(i, v);
        QStringList r;
        // Reads the fields back in the same order as they were filled in, so both texts can be
        // compared directly.
        for (const Decimal& d : {i.custo_un, i.ml, i.preco_vista, i.juros_prazo, i.preco_prazo})
            r << d.normalized().toString();
        QCOMPARE(r.join(u'|'), depois);
    }

    // The price cells stored: the margin keeps the column's two decimals, the prices their three.
    void precoGuardado() {
        const qint64 n = entrada();
        const qint64 pk =
            item(n, {{S("custo_un"), V("7.5")}, {S("preco_vista"), V("9")}, {S("juros_prazo"), V("5.5")}});
        TContextoItens k = contexto(n, "N", 3);
        // contexto sets only casas_decimais, so the decimals of the cost are changed here.
        c().exec(S("update parametros_produtos set casas_decimais_entrada = 3"));
        // The context holds the parameters as read at the opening, so it has to open again to see
        // the change.
        k.p = AbreItens(c(), n, 1);
        GravaCelulaItem(k, pk, S("preco_vista"), V("10"));
        // The margin is worked out as 33.333 and stored as 33.33. The term price is 10 × 1.055 =
        // 10.55, with the interest of 5.5 not rounded to a whole percent.
        QCOMPARE(linha(pk, "ml, preco_vista, preco_prazo"), S("33.33|10|10.55"));
        QCOMPARE(k.p.CasasPreco(), 3);
        QCOMPARE(k.p.CasasCusto(), 3);
    }

    // Algorithm 9: each pair over B = cost as typed × quantity.
    void impostos_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("custo");
        QTest::addColumn<QString>("esperado"); // percentage|value of the pair
        // The base is 3.333 × 10 = 33.33, and 18 percent of it, 5.9994, is stored as 6.
        QTest::newRow("% ICMS 18 sobre 33,33") << "icms" << V("18") << "3.333"
                                               << "18|6";
        // The way back: 6 / 33.33 is 18.0018 percent, stored as 18, so the pair agrees whichever
        // side is typed.
        QTest::newRow("ICMS 6 sobre 33,33") << "valor_icms" << V("6") << "3.333"
                                            << "18|6";
        QTest::newRow("% ICMS ST") << "porc_subst" << V("12") << "10"
                                   << "12|12";
        QTest::newRow("IPI") << "valor_ipi" << V("7.5") << "10"
                             << "7.5|7.5";
        QTest::newRow("% PIS") << "pis" << V("1.65") << "10"
                               << "1.65|1.65";
        // The base is 3 × 10 = 30, and 1 / 30 gives 3.33 percent.
        QTest::newRow("COFINS") << "valor_cofins" << V("1") << "3"
                                << "3.33|1";
        QTest::newRow("% Despesa") << "base_despesa" << V("2") << "10"
                                   << "2|2";
        // With a cost of 0 no percentage can be derived, so the starting 4 stays beside the typed
        // value of 3.
        QTest::newRow("valor sobre base zero: percentual fica") << "valor_ipi" << V("3") << "0"
                                                                << "4|3";
        // A blank percentage is stored as 0, and its value becomes 0 as well.
        QTest::newRow("percentual em branco: zero") << "icms" << QVariant() << "10"
                                                    << "0|0";
    }
    void impostos() {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, custo);
        QFETCH(QString, esperado);
        const qint64 n = entrada();
        // Both unit costs are equal, so the opening, which may restore custo_un from
        // custo_sem_imposto, changes nothing.
        QVariantMap cols{{S("qtd"), V("10")},
                         {S("custo_sem_imposto"), QVariant::fromValue(Decimal::fromString(custo))},
                         {S("custo_un"), QVariant::fromValue(Decimal::fromString(custo))}};
        // Each percentage starts at 4, a value no calculation here produces, so one left untouched
        // is recognizable.
        for (const char* col : {"icms", "porc_subst", "ipi", "pis", "cofins", "base_despesa"})
            cols.insert(S(col), V("4"));
        const qint64 pk = item(n, cols);
        TContextoItens k = contexto(n);
        GravaCelulaItem(k, pk, coluna, valor);
        // The typed column may be either side of a pair. ParDoImposto maps in both directions, so
        // the percentage is found first and its value column second.
        const QString pct = PercentualDeImposto(coluna) ? coluna : ParDoImposto(coluna);
        QCOMPARE(linha(pk, (pct + S(", ") + ParDoImposto(pct)).toLatin1().constData()), esperado);
    }

    // Algorithm 10: the unit of an imported entry asks the manager every time.
    void unidade_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QVariant>("gerente");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("digitada: texto livre") << "N" << QVariant() << "KG" << QStringList();
        // Refused, the old unit stays and the log remains empty. The pro-rating is off here,
        // unlike for the quantity, and the manager is asked all the same.
        QTest::newRow("importada, recusada") << "S" << QVariant() << "CX" << QStringList();
        QTest::newRow("importada, autorizada")
            << "S" << QVariant(S("ANA")) << "KG" << QStringList{S("UN|KG|ANA")};
    }
    void unidade() {
        QFETCH(QString, xml);
        QFETCH(QVariant, gerente);
        QFETCH(QString, esperado);
        QFETCH(QStringList, log);
        const qint64 n = entrada(xml.toLatin1().constData()), pk = item(n, {{S("un"), S("CX")}});
        TContextoItens k = contexto(n);
        // An answer is queued for a typed entry too; it must remain unused.
        gerentes << (gerente.isValid() ? std::optional<QString>(gerente.toString()) : std::nullopt);
        GravaCelulaItem(k, pk, S("un"), S("KG"));
        QCOMPARE(perguntasGerente, xml == u"S" ? 1 : 0);
        QCOMPARE(linha(pk, "un"), esperado);
        QCOMPARE(consulta("select coluna, valor, gerente from log_entrad2"), log);
    }

    // Algorithm 11: the stock overwrite and its history row, or nothing.
    void estoque_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QStringList>("historico");
        // The history row holds the old and the new stock, a reason that repeats both with a
        // decimal comma, and the user from the context with its leading space kept.
        QTest::newRow("Sim") << int(PromptAnswer::Yes) << "12.5"
                             << QStringList{
                                    S("10|ARROZ 5KG|7.00|12.50|Alterado - Tinha 7 alterou para 12,5| MARIA")};
        QTest::newRow("Não") << int(PromptAnswer::No) << "7" << QStringList();
    }
    void estoque() {
        QFETCH(int, resposta);
        QFETCH(QString, estoque);
        QFETCH(QStringList, historico);
        // Lets the line carry the product's stock; it must be on before AbreItens reads the
        // parameters below.
        c().exec(S("update parametros_produtos set altera_estoque_entrada = true"));
        const qint64 n = entrada(), pk = item(n, {{S("codigo_produto"), 10}});
        TContextoItens k{c(), n, AbreItens(c(), n, 1), {}, S(" MARIA")};
        // The opening has already copied the product's 7 into the line, so a refusal has a value
        // to leave in place.
        QCOMPARE(linha(pk, "estoque"), S("7"));
        ScriptedPrompts s;
        s.expect(S("Deseja Realmente Alterar o estoque desse Produto ??"), PromptAnswer(resposta));
        GravaCelulaItem(k, pk, S("estoque"), V("12.5"));
        CONFERE(s);
        // Both sides are brought to one decimal, 7 becoming 7.0 and 12.5 staying as it is, so the
        // texts match whatever the scale of the column.
        QCOMPARE(consulta("select estoque::numeric(14,1)::text from produtos where codigo = 10").value(0),
                 Decimal::fromString(estoque).rounded(1, Rounding::HalfEven).toString());
        // Line and product must agree after either answer.
        QCOMPARE(linha(pk, "estoque"), estoque);
        QCOMPARE(
            consulta("select codigo_produto, nome_produto, qtd_antiga, qtd_nova, motivo, nome_usuario from "
                     "produtos_estoque"),
            historico);
        // no product, or a blank stock: nothing asked
        const qint64 vazio = item(n);
        // Nothing is scripted, so a question for the line without a product or for the blank stock
        // would fail the test.
        ScriptedPrompts nada;
        GravaCelulaItem(k, vazio, S("estoque"), V("3"));
        GravaCelulaItem(k, pk, S("estoque"), QVariant());
        CONFERE(nada);
    }

    // Algorithms 12 and 13: a new line, and the deletion with the breakdown of its product.
    void incluiExclui_data() {
        QTest::addColumn<bool>("outraLinhaDoProduto");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("restante"); // lines|grade rows|lot rows
        // The line is deleted, the other line, of product 11, remains, and no breakdown row of
        // product 10 is left in this entry.
        QTest::newRow("só linha do produto: quebras apagadas") << false << int(PromptAnswer::Yes) << "1|0|0";
        // The breakdown belongs to the product within the entry and not to one line, so a second
        // line of the same product keeps it alive.
        QTest::newRow("outra linha do produto: quebras ficam") << true << int(PromptAnswer::Yes) << "1|1|1";
        QTest::newRow("Não: nada apagado") << false << int(PromptAnswer::No) << "2|1|1";
    }
    void incluiExclui() {
        QFETCH(bool, outraLinhaDoProduto);
        QFETCH(int, resposta);
        QFETCH(QString, restante);
        const qint64 n = entrada(), outra = entrada();
        // A new line starts with quantity 1 and no product.
        const qint64 pk = IncluiItem(c(), n);
        QCOMPARE(linha(pk, "numero, qtd, codigo_produto"), QString::number(n) + S("|1|"));
        c().exec(S("update entrad2 set codigo_produto = 10 where pk = :p"), {{S("p"), pk}});
        item(n, {{S("codigo_produto"), outraLinhaDoProduto ? 10 : 11}});
        // Both entries get the same breakdown rows, so a deletion by product alone, without the
        // entry number, would be noticed.
        for (qint64 e : {n, outra}) {
            InsereLinha(c(), S("entrad_grade"),
                        {{S("numero"), e}, {S("codigo_produto"), 10}, {S("qtd"), V("1")}});
            InsereLinha(
                c(), S("entrad_lote"),
                {{S("numero"), e}, {S("codigo_produto"), 10}, {S("lote"), S("A1")}, {S("qtd"), V("1")}});
        }
        ScriptedPrompts s;
        s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer(resposta));
        // The return value tells whether the line was deleted, so a No must give false.
        QCOMPARE(ExcluiItem(c(), n, pk), resposta == int(PromptAnswer::Yes));
        CONFERE(s);
        const db::Params p{{S("n"), n}};
        // The three counts come back as one row, in the order of the expected text: lines, grade
        // rows, lot rows.
        QCOMPARE(LinhasConsulta(
                     c(),
                     S("select (select count(*) from entrad2 where numero = :n), (select count(*) from "
                       "entrad_grade where numero = :n), (select count(*) from entrad_lote where numero = "
                       ":n)"),
                     p)
                     .value(0),
                 restante);
        // the other entry's breakdown is never touched
        QCOMPARE(
            LinhasConsulta(c(), S("select count(*) from entrad_grade where numero = :n"), {{S("n"), outra}}),
            QStringList{S("1")});
    }

    // Algorithm 14: the breakdown's sum after the lot or grade dialog.
    void somaQuebra_data() {
        QTest::addColumn<bool>("lote");
        QTest::addColumn<QStringList>("qtds");
        QTest::addColumn<QString>("esperado"); // qtd|custo_total|the dialog's mark|the other mark
        // A sum of 0 does not overwrite the quantity of 3; it only turns that dialog's mark to N
        // and leaves the other mark at S.
        QTest::newRow("grade soma zero: quantidade fica, marcada N") << false << QStringList() << "3|9|N|S";
        // The sum becomes the quantity, 2 + 1.5 = 3.5, and the total follows it with 3.5 × 3 =
        // 10.5.
        QTest::newRow("grade positiva") << false << QStringList{S("2"), S("1.5")} << "3.5|10.5|S|S";
        QTest::newRow("lote positivo") << true << QStringList{S("4.25")} << "4.25|12.75|S|S";
        QTest::newRow("lote soma zero") << true << QStringList() << "3|9|N|S";
    }
    void somaQuebra() {
        QFETCH(bool, lote);
        QFETCH(QStringList, qtds);
        QFETCH(QString, esperado);
        const qint64 n = entrada();
        // Both marks start at S, so a dialog that changed the other one's mark would show.
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("3")},
                                   {S("custo_un"), V("3")},
                                   {S("custo_total"), V("9")},
                                   {S("controlar_lote"), S("S")},
                                   {S("controlar_grade"), S("S")}});
        for (const QString& q : qtds)
            InsereLinha(c(), S(lote ? "entrad_lote" : "entrad_grade"),
                        {{S("numero"), n},
                         {S("codigo_produto"), 10},
                         {S("qtd"), QVariant::fromValue(Decimal::fromString(q))}});
        // another product's rows never count
        InsereLinha(c(), S(lote ? "entrad_lote" : "entrad_grade"),
                    {{S("numero"), n}, {S("codigo_produto"), 11}, {S("qtd"), V("9")}});
        SomaQuebra(c(), n, pk, lote ? TQuebra::Lote : TQuebra::Grade);
        // The two marks are selected in swapped order for lots, so that the third column is the
        // mark of the dialog under test in either case.
        QCOMPARE(linha(pk, lote ? "qtd, custo_total, controlar_lote, controlar_grade"
                                : "qtd, custo_total, controlar_grade, controlar_lote"),
                 esperado);
    }

    // Algorithm 15 and the promotion: the dialogs' answers in the line.
    void conversaoPromocao() {
        const qint64 n = entrada();
        const qint64 pk = item(n, {{S("qtd"), V("2")},
                                   {S("custo_un"), V("60")},
                                   {S("custo_total"), V("120")},
                                   {S("preco_promocao"), V("9")},
                                   {S("data_inicio_promocao"), QDate(2026, 5, 1)}});
        // The cost is rounded to four decimals, 5.00004 to 5, and 24 × 5 = 120.
        AplicaConversao(c(), pk, {D("24"), D("5.00004")});
        QCOMPARE(linha(pk, "qtd, custo_un, custo_total"), S("24|5|120"));
        // The tie 3.33335 goes to the even 3.3334, and 7 × 3.3334 = 23.3338 is stored as 23.33.
        AplicaConversao(c(), pk, {D("7"), D("3.33335")});
        QCOMPARE(linha(pk, "qtd, custo_un, custo_total"), S("7|3.3334|23.33"));
        // The start is later than the end on purpose: AplicaPromocao stores the dates as given and
        // does not check their order.
        AplicaPromocao(c(), pk, {QDate(2026, 6, 10), QDate(2026, 6, 1), D("8.5")});
        QCOMPARE(linha(pk, "data_inicio_promocao, data_fim_promocao, preco_promocao"),
                 S("2026-06-10|2026-06-01|8.5"));
        // An empty answer clears both dates and the price to null.
        AplicaPromocao(c(), pk, {});
        QCOMPARE(linha(pk, "data_inicio_promocao, data_fim_promocao, preco_promocao"), S("||"));
        // The dialog's data is read from the stored line, so it shows the quantity of the last
        // conversion and the promotion as cleared.
        const TItemDialogoEntrada i = ItemDialogo(c(), AbreItens(c(), n, 1), pk);
        QCOMPARE(i.numero, n);
        QCOMPARE(i.qtd, D("7"));
        QVERIFY(!i.somenteLeitura && !i.preco_promocao);
    }

    // The opening steps by entry kind, and the closing.
    void abertura_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<QString>("ratear");
        QTest::addColumn<QString>("custo"); // custo_un of the line after the opening
        QTest::addColumn<QStringList>(
            "editaveis"); // of codigo_produto, nome_produto, custo_un, custo_total, un
        // The opening puts custo_un back from 6 to the typed 5 held in custo_sem_imposto.
        QTest::newRow("digitada N: custo volta ao digitado")
            << "N"
            << "N"
            << "N"
            << "5" << QStringList{S("codigo_produto"), S("nome_produto"), S("custo_un"), S("un")};
        // For an imported entry the cost is left at 6, and the product's code and name cannot be
        // edited.
        QTest::newRow("importada N: custo fica") << "S"
                                                 << "N"
                                                 << "N"
                                                 << "6" << QStringList{S("custo_un"), S("un")};
        // The freight of 1 goes to the only line: (2 × 5 + 1) / 2 = 5.5.
        QTest::newRow("digitada S: rateada")
            << "N"
            << "N"
            << "S"
            << "5.5" << QStringList{S("codigo_produto"), S("nome_produto"), S("custo_un"), S("un")};
        // Once posted, an entry keeps its costs and no column accepts editing.
        QTest::newRow("lançada: nada muda, nada editável") << "N"
                                                           << "S"
                                                           << "N"
                                                           << "6" << QStringList();
        QTest::newRow("outro valor: nada muda")
            << "N"
            << "N"
            << ""
            << "6" << QStringList{S("codigo_produto"), S("nome_produto"), S("custo_un"), S("un")};
    }
    void abertura() {
        QFETCH(QString, xml);
        QFETCH(QString, lancado);
        QFETCH(QString, ratear);
        QFETCH(QString, custo);
        QFETCH(QStringList, editaveis);
        c().exec(
            S("update parametros_produtos set altera_estoque_entrada = true, calcular_custo_ratear = :r"),
            {{S("r"), ratear}});
        const qint64 n = entrada(xml.toLatin1().constData(), lancado.toLatin1().constData());
        c().exec(S("update entrad1 set frete = 1 where numero = :n"), {{S("n"), n}});
        // Typed cost 5, current cost 6 and stock 1 all differ from each other and from the
        // product's stock of 7, so each opening step leaves its own trace.
        const qint64 pk = item(n, {{S("codigo_produto"), 10},
                                   {S("qtd"), V("2")},
                                   {S("custo_un"), V("6")},
                                   {S("custo_sem_imposto"), V("5")},
                                   {S("custo_total"), V("10")},
                                   {S("estoque"), V("1")}});
        const TParametrosItens p = AbreItens(c(), n, 1);
        // Added after the opening, so that its removal can only be the work of FechaItens.
        const qint64 vazio = item(n);
        QCOMPARE(p.xml, xml == u"S");
        QCOMPARE(p.lancado, lancado == u"S");
        // The stock is refreshed to the product's 7 in all the rows, the posted entry included.
        QCOMPARE(linha(pk, "custo_un, estoque"), custo + S("|7"));
        QStringList e;
        for (const char* col : {"codigo_produto", "nome_produto", "custo_un", "custo_total", "un"})
            if (ColunaEditavel(p, S(col)))
                e << S(col);
        QCOMPARE(e, editaveis);
        FechaItens(c(), n);
        // Closing removes the line that never received a product and keeps the one that has it,
        // whatever the kind of entry.
        QCOMPARE(linha(vazio, "pk"), S("(sem linha)"));
        QCOMPARE(linha(pk, "codigo_produto"), S("10"));
    }

    // A posted entry's line takes no cell.
    void lancadaNaoMuda() {
        const qint64 n = entrada("N", "S"), pk = item(n, {{S("qtd"), V("2")}, {S("un"), S("UN")}});
        TContextoItens k = contexto(n);
        ScriptedPrompts s;
        // The columns cover the different rules (quantity, cost, tax, margin, product and
        // profile), and 9 differs from each starting value. There is no product 9 either, so a
        // lookup that still ran would show a box.
        for (const char* col : {"qtd", "custo_un", "icms", "ml", "codigo_produto", "codigo_cfop"})
            GravaCelulaItem(k, pk, S(col), V("9"));
        GravaCelulaItem(k, pk, S("un"), S("KG"));
        CONFERE(s);
        // The three empty fields are cost, ICMS and margin: still null, not 0.
        QCOMPARE(linha(pk, "qtd, un, custo_un, icms, ml"), S("2|UN|||"));
    }
};

// The moc source is included after the class because the class is declared in this .cpp and not in
// a header.
QTEST_MAIN(TstItensEntrada)
#include "tst_itensentrada.moc"
