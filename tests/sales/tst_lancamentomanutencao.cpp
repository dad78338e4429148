// The later booking of a stored sale from the sales list: what it writes for each kind of sale,
// what its refusals leave, a failure at its last step, and two stations at once.

#include "pos/EfeitosLancamento.h"
#include "tests/sales/ManutencaoTeste.h"

#include <QtTest>

#include <latch>
#include <thread>

using namespace tulvar;
using sales::TServicosManutencao;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The expected rows spell this day out as 2026-12-14, and five days earlier as 2026-12-09, so
// moving the constant means rewriting the table of lancamento_data().
const QDate kHoje = test::kHojeManutencao;
const QString kPainel = test::kPainelUsuario;

} // namespace

// Every slot stores a sale through venda(), books it with LancarClick or LancarVenda, and compares
// table contents as text. The connection, the services and the lists of notices and questions come
// from the base class.
class TstLancamentoManutencao : public test::BaseManutencao {
    Q_OBJECT

    // The sale of each case of the table.
    qint64 venda(const QString& caso) {
        // Three case names share one stored cash sale; what differs between them is what the
        // calling test does around it.
        if (caso == u"vista" || caso == u"sem_caimov" || caso == u"duas_vezes")
            return test::GravaVendaTeste(c(), base("V"));
        // The flag puts the first of the three installments on today, which books it as received.
        // With false the first one falls due 30 days later, on 2027-01-13, and all three stay
        // open.
        if (caso == u"prazo_hoje" || caso == u"prazo_futuro")
            return test::GravaVendaTeste(c(), prazo(caso == u"prazo_hoje"));
        if (caso == u"devolvida") {
            test::VendaGravada v = base("V");
            // Index 1 is the line of product 2. Marked as returned, it must move no stock, so the
            // expected rows show product 1 alone.
            v.linhas[1].outras = {{S("devolvido"), S("S")}};
            return test::GravaVendaTeste(c(), v);
        }
        if (caso == u"kit_grade_lote")
            return test::GravaVendaTeste(c(), kitGradeLote());
        if (caso == u"dia_anterior") {
            // Issued on 2026-12-09 but with its first installment due on the booking day. That
            // separates the dates taken from the sale from those taken from today. The two
            // installments of 15.00 add up to the total of 30.00.
            test::VendaGravada v = base("P", kHoje.addDays(-5));
            v.parcelas = {{kHoje, S("15.00")}, {kHoje.addDays(30), S("15.00")}};
            return test::GravaVendaTeste(c(), v);
        }
        // A case name without a branch above gives sale number 0, so a new row in the table needs
        // its branch here too.
        return 0;
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just each slot. The expected
    // values count on that: stock starts at 10 and the nosso número counter at 1000 for every row.
    void init() { abre(); }
    void cleanup() { fecha(); }

    // Each column holds the rows expected from the query of the same name in lancamento(), in that
    // query's order. A row is its columns joined by "|", and a column without a value leaves an
    // empty field, as in "2.50|0.75|||10:15:30|S" for a cash sale with no credit commission.
    void lancamento_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("venda");
        QTest::addColumn<QStringList>("receber");
        QTest::addColumn<QStringList>("caixa");
        QTest::addColumn<QStringList>("estoque");
        QTest::addColumn<QStringList>("historico");
        QTest::addColumn<QStringList>("gradeLote");
        QTest::addColumn<QStringList>("titulos");
        // Two units of product 1 and one of product 2 leave the starting stock of 10.
        const QStringList estoque12 = {S("1|8.000"), S("2|9.000")};
        const QString m = S(sales::kMotivoLancamentoManutencao);
        const QString u = CarimboUsuario(kPainel);
        // Fields: product, old quantity, new quantity, reason and user, type, kit, last outgoing
        // date. Type and kit stay empty for a line sold directly, hence the three bars in a row.
        const QStringList hist12 = {S("1|10.00|8.00|") + m + u'|' + u + S("|||2026-12-14"),
                                    S("2|10.00|9.00|") + m + u'|' + u + S("|||2026-12-14")};
        // Grade cells are G, product, size, colour, quantity; lots are L, product, two empty
        // fields, quantity. These are the quantities before any booking, expected by each sale
        // that touches neither.
        const QStringList gradeLote0 = {S("G|6|1|1|5"), S("G|6|2|1|5"), S("L|7|||8")};
        // cash sale: commission 2.5% of 30.00 = 0.75; one received receivable "1/1"; no cash movement.
        QTest::newRow("a vista") << S("vista") << QStringList{S("2.50|0.75|||10:15:30|S")}
                                 << QStringList{S(
                                        "1|1/1|30.00|S|2026-12-14|30.00|VENDA - VENDA A VISTA|2026-12-14|")}
                                 << QStringList{} << estoque12 << hist12 << gradeLote0 << QStringList{};
        // credit sale, first installment due today: received at once into the open session; the
        // other two get boletos; commission 3.35% of 30.00 = 1.005 -> 1.00 (halves to even).
        QTest::newRow("prazo com entrada hoje")
            << S("prazo_hoje") << QStringList{S("||3.35|1.00|10:15:30|S")}
            << QStringList{S("1|1/3|10.00|S|2026-12-14|10.00|VENDA - VENDA A PRAZO|2026-12-14|"),
                           S("1|2/3|10.00|N|||VENDA - VENDA A PRAZO|2027-01-13|1001"),
                           S("1|3/3|10.00|N|||VENDA - VENDA A PRAZO|2027-02-12|1002")}
            << QStringList{S("R|10.00|5.00|1|1/3|10.00")} << estoque12 << hist12 << gradeLote0
            << QStringList{S("2|1001|2"), S("3|1002|2")};
        // Nothing is due today, so nothing is received and no cash movement appears. All three
        // installments draw a nosso número, 1001 to 1003, where the row above numbers just two.
        QTest::newRow("prazo sem parcela hoje")
            << S("prazo_futuro") << QStringList{S("||3.35|1.00|10:15:30|S")}
            << QStringList{S("1|1/3|10.00|N|||VENDA - VENDA A PRAZO|2027-01-13|1001"),
                           S("1|2/3|10.00|N|||VENDA - VENDA A PRAZO|2027-02-12|1002"),
                           S("1|3/3|10.00|N|||VENDA - VENDA A PRAZO|2027-03-14|1003")}
            << QStringList{} << estoque12 << hist12 << gradeLote0
            << QStringList{S("1|1001|3"), S("2|1002|3"), S("3|1003|3")};
        // The returned line changes stock and history only: the receivable and the commission are
        // still worked out on the full 30.00.
        QTest::newRow("linha devolvida")
            << S("devolvida") << QStringList{S("2.50|0.75|||10:15:30|S")}
            << QStringList{S("1|1/1|30.00|S|2026-12-14|30.00|VENDA - VENDA A VISTA|2026-12-14|")}
            << QStringList{} << QStringList{S("1|8.000")} << QStringList{hist12[0]} << gradeLote0
            << QStringList{};
        const QString mk = S(sales::kMotivoKitManutencao);
        // Product 3 is a kit: selling one also takes two of product 4 and one of product 5, logged
        // with the kit reason, type P and kit code 3. Product 6 is sold in two grade cells, so its
        // history chains 10 to 9 to 7 while the cells drop from 5 to 4 and from 5 to 3. Product 7
        // takes three units from its lot, 8 to 5.
        QTest::newRow("kit, grade e lote")
            << S("kit_grade_lote") << QStringList{S("2.50|0.75|||10:15:30|S")}
            << QStringList{S("1|1/1|30.00|S|2026-12-14|30.00|VENDA - VENDA A VISTA|2026-12-14|")}
            << QStringList{}
            << QStringList{S("3|9.000"), S("4|8.000"), S("5|9.000"), S("6|7.000"), S("7|7.000")}
            << QStringList{S("3|10.00|9.00|") + m + u'|' + u + S("|||2026-12-14"),
                           S("6|10.00|9.00|") + m + u'|' + u + S("|||2026-12-14"),
                           S("6|9.00|7.00|") + m + u'|' + u + S("|||2026-12-14"),
                           S("7|10.00|7.00|") + m + u'|' + u + S("|||2026-12-14"),
                           S("4|10.00|8.00|") + mk + u'|' + u + S("|P|3|2026-12-14"),
                           S("5|10.00|9.00|") + mk + u'|' + u + S("|P|3|2026-12-14")}
            << QStringList{S("G|6|1|1|4"), S("G|6|2|1|3"), S("L|7|||5")} << QStringList{};
        // an earlier day's sale: the receivables keep its date, the cash movement carries today's.
        QTest::newRow("venda de dia anterior")
            << S("dia_anterior") << QStringList{S("||3.35|1.00|10:15:30|S")}
            << QStringList{S("1|1/2|15.00|S|2026-12-09|15.00|VENDA - VENDA A PRAZO|2026-12-09|"),
                           S("1|2/2|15.00|N|||VENDA - VENDA A PRAZO|2027-01-13|")}
            << QStringList{S("R|15.00|5.00|1|1/2|15.00")} << estoque12
            << QStringList{S("1|10.00|8.00|") + m + u'|' + u + S("|||2026-12-09"),
                           S("2|10.00|9.00|") + m + u'|' + u + S("|||2026-12-09")}
            << gradeLote0 << QStringList{};
    }
    // Books one sale and then checks each table the booking touches, so a row fails both when an
    // effect is missing and when an extra one is written.
    void lancamento() {
        QFETCH(QString, caso);
        const qint64 n = venda(caso);
        // The cash movement that gives the entry amounts, as the settlement or a refund leaves it.
        if (caso == u"prazo_hoje" || caso == u"dia_anterior")
            c().exec(S("INSERT INTO caimov1 (numero, estacao, data, operacao, numero_venda, dinheiro, total, "
                       "estornado) "
                       "VALUES (1, 1, :d, 'D', :n, 5.00, 5.00, 'N')"),
                     {{S("d"), kHoje}, {S("n"), n}});
        // Counted after the entry movement went in, so the later count shows what the booking
        // itself added, whatever the operation letter.
        const int movimentosAntes =
            int(c().exec(S("SELECT count(*) FROM caimov1")).integerOr(0, S("count"), 0));
        QVERIFY2(sales::LancarClick(c(), n, servicos()), qPrintable(avisos.join(u';')));
        // The whole list is compared: the success notice must be the sole message.
        QCOMPARE(avisos, QStringList{S(sales::kVendaLancadaSucesso)});
        // A cash sale fills the first commission pair and leaves the credit pair empty; a sale on
        // credit does the reverse.
        QTEST(linhas(S(
                  "SELECT comissao, valor_comissao, comissao_prazo, valor_comissao_prazo, hora, lancado FROM "
                  "vendas1")),
              "venda");
        // The COALESCE gives one date per row: the day of receipt when received, else the due
        // date. Ordering by abc puts "1/3" before "2/3".
        QTEST(linhas(S("SELECT estacao, abc, valor, recebido, data_recebimento, valor_recebido, historico, "
                       "COALESCE(data_recebimento, vencimento), nosso_numero FROM receber ORDER BY abc")),
              "receber");
        // Fetched into a variable instead of compared with QTEST because its size is needed again
        // for the count of movements.
        QFETCH(QStringList, caixa);
        // In "R|10.00|5.00|1|1/3|10.00" the total is the installment, while the 5.00 in cash is
        // the entry recorded by the D movement inserted above.
        QCOMPARE(
            linhas(
                S("SELECT m.operacao, m.total, m.dinheiro, m.numero, p.abc, p.valor FROM caimov1 m JOIN "
                  "caimov2 p ON p.lancamento = m.lancamento WHERE m.operacao = 'R' ORDER BY m.lancamento")),
            caixa);
        // The query above sees only R movements joined to a receipt; this count also catches a
        // movement of another kind or one without its receipt.
        QCOMPARE(int(c().exec(S("SELECT count(*) FROM caimov1")).integerOr(0, S("count"), 0)),
                 movimentosAntes + int(caixa.size()));
        // Every installment points at its receivable, every receipt at the one it settled.
        QCOMPARE(
            linhas(S("SELECT count(*) FROM vendas3 v LEFT JOIN receber r ON r.lancamento = v.receber WHERE "
                     "r.lancamento IS NULL")),
            QStringList{S("0")});
        QCOMPARE(
            linhas(S("SELECT count(*) FROM caimov2 p LEFT JOIN receber r ON r.lancamento = p.lanc_receber "
                     "WHERE r.lancamento IS NULL")),
            QStringList{S("0")});
        // Filtering on stock other than 10 makes a product touched by mistake show up as an extra
        // row.
        QTEST(linhas(S("SELECT codigo, estoque FROM produtos WHERE estoque <> 10 ORDER BY codigo")),
              "estoque");
        // Ordered by the log's own key, so the order of writing is checked too: the sold lines
        // come first, the kit's components after them.
        QTEST(linhas(S("SELECT h.codigo_produto, h.qtd_antiga, h.qtd_nova, h.motivo, h.nome_usuario, "
                       "COALESCE(h.tipo, ''), "
                       "h.codigo_kit, p.ultima_saida FROM produtos_estoque h JOIN produtos p ON p.codigo = "
                       "h.codigo_produto ORDER BY h.lancamento")),
              "historico");
        // The letter in front keeps grade cells ahead of lots in the sort and tells them apart, as
        // a lot has neither size nor colour.
        QTEST(
            linhas(S("SELECT 'G', codigo_produto, codigo_tamanho, codigo_cor, qtd::int FROM produto_grade "
                     "UNION ALL "
                     "SELECT 'L', codigo_produto, NULL, NULL, qtd::int FROM produto_lote ORDER BY 1, 2, 3")),
            "gradeLote");
        // The customer's last purchase takes the sale's day of issue, not the day of booking:
        // 2026-12-09 for the earlier sale.
        QCOMPARE(linhas(S("SELECT ultima_compra, codigo_vendedor, nome_vendedor FROM clientes")),
                 QStringList{c().exec(S("SELECT emissao FROM vendas1")).text(0, 0) + S("|") +
                             QString::number(vendedor) + S("|JOAO")});
        QFETCH(QStringList, titulos);
        // Each title: its installment number, its nosso número, and the titles to come.
        QStringList t;
        // With the first of three installments received, the titles keep numbers 2 and 3 but their
        // total is 2: "2|1001|2" and "3|1002|2".
        for (const boleto::Titulo& x : componente.ListadeBoletos)
            t << QString::number(x.Parcela) + u'|' + x.NossoNumero + u'|' + QString::number(x.TotalParcelas);
        QCOMPARE(t, titulos);
        if (!titulos.isEmpty()) {
            // The range runs from 1 to the number of titles, so it ends at 2, not 3, when one
            // installment was received at booking.
            QCOMPARE(linhas(S("SELECT excluido, parcela_ini, parcela_fim, sacado_cnpjcpf, sacado_cep, "
                              "cedente_numero_conta, cedente_cep FROM boletos")),
                     QStringList{S("f|1|") + QString::number(titulos.size()) +
                                 S("|12345678909|13010100|67890|13015000")});
            // The counter stores the last number drawn: 1000 plus one for each title, 1002 after
            // two.
            QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")),
                     QStringList{QString::number(1000 + titulos.size())});
        }
    }

    // "Lançar" pressed again on the same row, and a second station that booked it meanwhile.
    void lancar_duas_vezes() {
        const qint64 n = venda(S("duas_vezes"));
        QVERIFY2(sales::LancarClick(c(), n, servicos()), qPrintable(avisos.join(u';')));
        // Taken after the first booking, so the comparison at the end shows that neither further
        // attempt wrote anything.
        const QString antes = test::RetratoTabelas(c(), tabelas());
        // Drops the success notice of the first booking, which would otherwise sit in front of the
        // refusal.
        avisos.clear();
        QVERIFY(!sales::LancarClick(c(), n, servicos()));
        QCOMPARE(avisos, QStringList{S(sales::kVendaJaLancada)});
        // Goes straight to the booking, past the button's handler; it must refuse a booked sale by
        // itself, because another station may have booked it since the list was read.
        QVERIFY(!sales::LancarVenda(c(), n, {}, servicos()));
        QCOMPARE(test::RetratoTabelas(c(), tabelas()), antes);
    }

    // No D movement is inserted for this sale, so there is no entry to read and the three amounts
    // come back equal to a default Decimal.
    void sem_movimento_de_caixa_passa_zeros() {
        const pos::TEntradaLancamento e = sales::EntradaDaVenda(c(), venda(S("sem_caimov")));
        QCOMPARE(e.dinheiro, Decimal());
        QCOMPARE(e.cartao, Decimal());
        QCOMPARE(e.troco, Decimal());
    }

    // Each row starts from the cash sale of 30.00, which books without complaint, and spoils one
    // thing with SQL. The message then names the check that stopped it.
    void recusas_data() {
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem cliente") << S("UPDATE vendas1 SET codigo_cliente = NULL")
                                     << S(sales::kClienteNaoInformado);
        QTest::newRow("sem vendedor")
            << S("UPDATE vendas1 SET codigo_vendedor = NULL") << S(sales::kVendedorNaoInformado);
        QTest::newRow("sem produtos")
            << S("UPDATE vendas2 SET codigo_produto = NULL") << S(sales::kVendaSemProdutos);
        // Less than half a cent: at two decimals the total is 0.00, which counts as no value.
        QTest::newRow("sem valor") << S("UPDATE vendas1 SET total = 0.004") << S(sales::kVendaSemValor);
        QTest::newRow("vista com debito")
            << S("UPDATE vendas1 SET troco = -0.01") << S(sales::kVistaComDebito);
        QTest::newRow("sem parcelas")
            << S("UPDATE vendas1 SET tipo = 'P'") << S(sales::kParcelamentoNaoInformado);
        // One installment of 29.99 against a total of 30.00: a single cent of difference is enough
        // to refuse.
        QTest::newRow("soma das parcelas") << S("UPDATE vendas1 SET tipo = 'P'; INSERT INTO vendas3 (numero, "
                                                "vencimento, valor) SELECT numero, "
                                                "emissao + 30, 29.99 FROM vendas1")
                                           << S(sales::kSomaParcelamento);
        QTest::newRow("boleto sem configuracao")
            << S("UPDATE vendas1 SET boleto = 'S'") << S(sales::kBoletoNaoConfigurado);
        QTest::newRow("caixa fechado") << S("UPDATE caixa SET fechado = 'S'") << S(pos::kCaixaNaoAberto);
        // The installment matches the total, so the sum check passes and the customer's limit, one
        // cent short, is what stops the sale.
        QTest::newRow("limite recusado")
            << S("UPDATE vendas1 SET tipo = 'P'; INSERT INTO vendas3 (numero, vencimento, valor) SELECT "
                 "numero, "
                 "emissao + 30, 30.00 FROM vendas1; UPDATE clientes SET limite = 29.99")
            << S(sales::kLimiteCompra);
    }
    void recusas() {
        QFETCH(QString, ajuste);
        QFETCH(QString, mensagem);
        const qint64 n = venda(S("vista"));
        // One statement per call; an adjustment therefore cannot carry a semicolon inside a
        // literal.
        for (const QString& sql : ajuste.split(u';'))
            c().exec(sql);
        // Answers No to the one case that asks instead of telling, the purchase limit.
        respostas = {false};
        const QString antes = test::RetratoTabelas(c(), tabelas());
        QVERIFY(!sales::LancarClick(c(), n, servicos()));
        // Joining both lists accepts a notice or a question, but requires exactly one message in
        // total.
        QCOMPARE(avisos + perguntas, QStringList{mensagem});
        // This refusal is the exception to "nothing changes": lines without a product are removed
        // and stay removed, so the snapshot cannot be compared.
        if (mensagem == S(sales::kVendaSemProdutos))
            QCOMPARE(linhas(S("SELECT count(*) FROM vendas2")), QStringList{S("0")});
        else
            QCOMPARE(test::RetratoTabelas(c(), tabelas()), antes);
    }

    // A failure at the last step (the sale row refuses to become booked) leaves every table as it was
    // and lists no title.
    void falha_no_ultimo_passo() {
        // This kind of sale writes the most before the last step: stock, history, receivables,
        // boletos and the number counter, all of which must be undone.
        const qint64 n = venda(S("prazo_futuro"));
        // Raises only when the row turns to booked, so other updates of the sale still pass and
        // the failure comes as late as possible.
        c().exec(S(
            "CREATE FUNCTION recusa_lancado() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.lancado = "
            "'S' THEN RAISE EXCEPTION 'falha de teste'; END IF; RETURN NEW; END $$"));
        c().exec(S(
            "CREATE TRIGGER recusa BEFORE UPDATE ON vendas1 FOR EACH ROW EXECUTE FUNCTION recusa_lancado()"));
        const QString antes = test::RetratoTabelas(c(), tabelas());
        QVERIFY(!sales::LancarClick(c(), n, servicos()));
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos[0].startsWith(S(pos::kErroInesperado)));
        QVERIFY(avisos[0].contains(S("falha de teste")));
        QCOMPARE(test::RetratoTabelas(c(), tabelas()), antes);
        // The titles live in memory, where a database rollback does not reach them; one left here
        // would carry a number that no receivable holds.
        QVERIFY(componente.ListadeBoletos.empty());
    }

    // Two stations book the same stored sale at once: one books it, the other is told it is booked.
    void duas_estacoes_mesma_venda() {
        const qint64 n = venda(S("vista"));
        // Two transactions at once need two connections, one per thread.
        auto outra = tdb->connect();
        std::latch partida(2);
        bool r1 = false, r2 = false;
        QStringList a1, a2;
        // Each thread gets its own services and its own list of notices, since appending to the
        // shared list from both would be a data race. The results are read only after the joins.
        auto lanca = [&](db::Connection& cx, bool& r, QStringList& a) {
            TServicosManutencao s = servicos();
            s.avisar = [&a](const QString& t) { a << t; };
            s.componenteBoleto = nullptr;
            partida.arrive_and_wait();
            r = sales::LancarVenda(cx, n, {}, s);
        };
        std::thread t1([&] { lanca(c(), r1, a1); });
        std::thread t2([&] { lanca(*outra, r2, a2); });
        // Both joins come before the first check: a failing QCOMPARE returns from the slot, and
        // destroying a thread still joinable ends the program.
        t1.join();
        t2.join();
        QCOMPARE(int(r1) + int(r2), 1);
        QCOMPARE(r1 ? a2 : a1, QStringList{S(sales::kVendaJaLancada)});
        QCOMPARE(linhas(S("SELECT count(*) FROM receber")), QStringList{S("1")});
        // Two units sold once: 10 to 8. A double booking would show 6.
        QCOMPARE(linhas(S("SELECT estoque FROM produtos WHERE codigo = 1")), QStringList{S("8.000")});
    }

    // Two stations booking boleto sales on one account draw different nosso números.
    void duas_estacoes_nosso_numero() {
        const qint64 a = venda(S("prazo_futuro"));
        const qint64 b = venda(S("prazo_futuro"));
        auto outra = tdb->connect();
        std::latch partida(2);
        bool r1 = false, r2 = false;
        boleto::Componente k1, k2;
        // Each booking fills its own component, so the two lists of titles are not shared between
        // threads.
        auto lanca = [&](db::Connection& cx, qint64 n, bool& r, boleto::Componente& k) {
            TServicosManutencao s = servicos();
            s.avisar = {};
            s.componenteBoleto = &k;
            partida.arrive_and_wait();
            r = sales::LancarVenda(cx, n, {}, s);
        };
        std::thread t1([&] { lanca(c(), a, r1, k1); });
        std::thread t2([&] { lanca(*outra, b, r2, k2); });
        t1.join();
        t2.join();
        // The sales are different, so both must go through: competing for the counter may make one
        // wait, but not fail.
        QVERIFY(r1 && r2);
        // Three installments for each sale, all due later: six numbers, all distinct. A number
        // drawn twice would give "5|6".
        QCOMPARE(
            linhas(S(
                "SELECT count(DISTINCT nosso_numero), count(*) FROM receber WHERE nosso_numero IS NOT NULL")),
            QStringList{S("6|6")});
        QCOMPARE(k1.ListadeBoletos.size() + k2.ListadeBoletos.size(), std::size_t(6));
    }
};

QTEST_MAIN(TstLancamentoManutencao)
#include "tst_lancamentomanutencao.moc"
