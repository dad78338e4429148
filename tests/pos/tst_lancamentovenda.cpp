/*
 * Books sales from the work tables and checks the stored rows column by column, along with two
 * calculations that the booking relies on: MontaProtocolo for the protocol and
 * RateiaDescontoCabecalho for the discount shares. Most tests go through lanca, which writes the
 * work tables, sets the document type on the screen state and calls LancarVenda. Those that need
 * rows or a snapshot between writing and booking do these steps themselves. Rows are read back in
 * pk order, which is the order of the lines in the sale.
 */
#include "pos/LinhasLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <memory>

// The rows of a booked sale: its number and protocol, the header's commission and document, the
// lines with their share of the header discount, kits, sizes and colours, lots and services.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::LinhaTrabalho;

namespace {

using test::D;
using test::S;
// This is 14 December 2026; the protocols written out in protocoloDoDia depend on it.
const QDate kDia = test::kDiaLancamento;

} // namespace

class TstLancamentoVenda : public test::BaseLancamento {
    Q_OBJECT

    TResultadoLancamento lanca(const CabecalhoTrabalho& cab, const QList<LinhaTrabalho>& linhas,
                               const QList<test::ServicoTrabalho>& servicos = {}) {
        test::EscreveVendaTrabalho(c(), *t, cab, linhas, servicos);
        // The type is held both in the header row and in the screen state, and the two must agree.
        tela.np = cab.np;
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        // QVERIFY expands to a plain return, which a function with a result does not accept, so it
        // sits in a lambda. A failure is recorded, but lanca still goes on and returns.
        [&] { QVERIFY(!b->avisos.comTransacao()); }();
        return r;
    }
    QStringList coluna(const QString& sql, qint64 numero) { return linhas(sql, {{S("n"), numero}}); }

private Q_SLOTS:
    void init() {
        // The seconds matter: cabecalhoCopiado reads 10:30:15 back from the column hora.
        abre(QTime(10, 30, 15));
        for (qint64 p = 1; p <= 4; ++p)
            test::InsereProdutoVenda(c(), p, S("PRODUTO ") + QString::number(p));
    }
    void cleanup() { fecha(); }

    // Every column the work tables give a line or a service has its place in the booked rows.
    void linhasTemAsColunasDoTrabalho() {
        // Lists the columns of the work table that the booked table lacks, less those in fora.
        // Catalog rows with attnum of zero or below are system columns, and dropped columns stay
        // in the catalog, so both are filtered out.
        const auto falta = [&](const QString& trabalho, const QString& base, const QStringList& fora = {}) {
            const auto r = c().exec(
                S("SELECT a.attname FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid WHERE "
                  "t.relname = :w "
                  "AND a.attnum > 0 AND NOT a.attisdropped AND a.attname NOT IN (SELECT b.attname FROM "
                  "pg_attribute b JOIN pg_class u ON u.oid = b.attrelid WHERE u.relname = :b AND b.attnum > "
                  "0 "
                  "AND NOT b.attisdropped) ORDER BY a.attnum"),
                {{S("w"), trabalho}, {S("b"), base}});
            QStringList l;
            for (int i = 0; i < r.rows(); ++i)
                if (!fora.contains(r.text(i, 0)))
                    l << r.text(i, 0);
            return l;
        };
        // No exception is allowed for the header: a column added to tmpvendas1_1 has to be added
        // to vendas1 too.
        QCOMPARE(falta(S("tmpvendas1_1"), S("vendas1")), QStringList());
        // These four columns belong to the work table alone. A new one must either get a place in
        // vendas2 or be listed here.
        QCOMPARE(falta(S("tmpvendas2_1"), S("vendas2"),
                       {S("pk"), S("numero_condicional"), S("rateio_desconto"), S("puxou_orcamento")}),
                 QStringList());
        QCOMPARE(falta(S("tmpvendas6_1"), S("vendas6"), {S("pk")}), QStringList());
    }

    void protocoloDoDia() {
        // The date 20261214, the counter 0001 in four digits and a check digit, here 5.
        QCOMPARE(MontaProtocolo(kDia, 1), Q_INT64_C(2026121400015));
        const auto r1 = lanca({}, {{1, D("1"), D("10.00")}});
        QVERIFY(r1.concluida);
        QCOMPARE(r1.protocolo, Q_INT64_C(2026121400015));
        QCOMPARE(test::ColunaVenda(c(), r1.numero, S("numero_protocolo")), S("2026121400015"));
        // Same day, so the counter goes to 2 while the date part stays.
        const auto r2 = lanca({}, {{1, D("1"), D("10.00")}});
        QCOMPARE(r2.protocolo, MontaProtocolo(kDia, 2));
        QVERIFY(r2.numero > r1.numero);
        // A sale of the day stored without a protocol does not reset the counter.
        c().exec(S("INSERT INTO vendas1 (emissao, lancado, np) VALUES (:d, 'N', 'P')"), {{S("d"), kDia}});
        QCOMPARE(lanca({}, {{1, D("1"), D("10.00")}}).protocolo, MontaProtocolo(kDia, 3));
        // On the next day the counter starts again at 1.
        Clock::setFixed(QDateTime(kDia.addDays(1), QTime(8, 0)));
        QCOMPARE(lanca({}, {{1, D("1"), D("10.00")}}).protocolo, MontaProtocolo(kDia.addDays(1), 1));
        // The counter is 1 as on the first day, but the last digit is 2 and not 5: the digits of
        // the date weigh in the check digit.
        QCOMPARE(MontaProtocolo(kDia.addDays(1), 1) % 10, Q_INT64_C(2)); // 2026121500012
    }

    // The protocol the booking's statement builds on the server is MontaProtocolo's, for every
    // counter of a day, on days whose digits weigh differently.
    void protocoloDoServidor() {
        for (const QDate& dia : {kDia, QDate(2027, 1, 9), QDate(2030, 7, 31)}) {
            // ProtocoloSql gives the text of an SQL expression and its parameters. Its second
            // argument is the SQL that yields the counter, here the column x of the series, so one
            // query computes a whole day.
            const auto [expressao, params] = ProtocoloSql(dia, S("x"));
            const auto r = c().exec(
                S("SELECT x, ") + expressao + S(" FROM generate_series(1, 9999) x ORDER BY x"), params);
            QCOMPARE(r.rows(), 9999);
            // Compared with a plain if and reported only on a mismatch. The series is ordered, so
            // row i holds counter i + 1, the number the message shows.
            for (int i = 0; i < r.rows(); ++i)
                if (r.integer(i, 1) != MontaProtocolo(dia, int(*r.integer(i, 0))))
                    QFAIL(qPrintable(
                        S("counter %1 of %2: %3").arg(i + 1).arg(dia.toString()).arg(r.text(i, 1))));
        }
    }

    void limiteDoDia() {
        // Storing a sale with the last counter, 9999, brings the day to its end without booking
        // that many; the next would need a fifth digit.
        c().exec(S("INSERT INTO vendas1 (emissao, lancado, np, numero_protocolo) VALUES (:d, 'S', 'P', :p)"),
                 {{S("d"), kDia}, {S("p"), MontaProtocolo(kDia, 9999)}});
        test::EscreveVendaTrabalho(c(), *t, {}, {{1, D("1"), D("10.00")}});
        tela.np = S("P");
        // The snapshot has to fall between the work rows and the booking, which is why lanca is
        // not used here.
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        QVERIFY(!LancarVenda(c(), *t, tela, b->servicos).concluida);
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kLimiteProtocolo)});
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
    }

    void cabecalhoCopiado() {
        CabecalhoTrabalho cab;
        // The 999 is a trap: the other header columns are copied as they are, but the sale must
        // get its own number and not the one in the work row.
        cab.outras = {{S("obs1"), S("ENTREGAR A TARDE")}, {S("placa"), S("ABC1D23")}, {S("numero"), 999}};
        const auto r = lanca(cab, {{1, D("2"), D("20.00")}});
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("obs1")), S("ENTREGAR A TARDE"));
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("placa")), S("ABC1D23"));
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("lancado")), S("S"));
        // No table was set in this header, and the column holds 0.
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("numero_mesa")), S("0"));
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("hora")), S("10:30:15"));
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("total")), S("20.00"));
        QVERIFY(r.numero != 999);
    }

    void documento_data() {
        // Zero and null both mean that no document was given, and the sale number takes the place;
        // 75 is kept.
        QTest::addColumn<QVariant>("dado");
        QTest::addColumn<bool>("numeroDaVenda");
        QTest::newRow("0") << QVariant(0) << true;
        QTest::newRow("nulo") << QVariant() << true;
        QTest::newRow("75") << QVariant(75) << false;
    }
    void documento() {
        QFETCH(QVariant, dado);
        QFETCH(bool, numeroDaVenda);
        CabecalhoTrabalho cab;
        cab.documento = dado;
        const auto r = lanca(cab, {{1, D("1"), D("10.00")}});
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("documento")),
                 numeroDaVenda ? QString::number(r.numero) : S("75"));
    }

    void comissao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("vendedorExiste");
        QTest::addColumn<QStringList>(
            "esperado"); // comissao, valor_comissao, comissao_prazo, valor_comissao_prazo
        // 2.50 percent of 200.00 is 5.00 in the cash columns. On credit 3 percent gives 6.00 in
        // the prazo columns, and comissao keeps the 7 typed in. An unknown seller yields zeros,
        // not nulls.
        QTest::newRow("vista") << S("V") << true << QStringList{S("2.50"), S("5.00"), S(""), S("")};
        QTest::newRow("prazo") << S("P") << true << QStringList{S("7.00"), S(""), S("3.00"), S("6.00")};
        QTest::newRow("vendedor desconhecido")
            << S("V") << false << QStringList{S("0.00"), S("0.00"), S(""), S("")};
    }
    void comissao() {
        QFETCH(QString, tipo);
        QFETCH(bool, vendedorExiste);
        QFETCH(QStringList, esperado);
        const qint64 v =
            test::InsereVendedor(c(), S("ANA"), {{S("comissao"), S("2.50")}, {S("comissao_prazo"), 3}});
        CabecalhoTrabalho cab;
        cab.tipo = tipo;
        // Adding 1000 gives a code that no seller has.
        cab.codigo_vendedor = vendedorExiste ? v : v + 1000;
        // A credit sale keeps the payment dialog's percentage field as it is.
        cab.outras = {{S("comissao"), 7}};
        const auto r = lanca(cab, {{1, D("2"), D("200.00")}});
        QStringList obtido;
        for (const char* col : {"comissao", "valor_comissao", "comissao_prazo", "valor_comissao_prazo"})
            obtido << test::ColunaVenda(c(), r.numero, S(col));
        QCOMPARE(obtido, esperado);
    }

    void rateioCentavos_data() {
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QStringList>("valores"); // "-" before a value: the line does not share
        QTest::addColumn<QStringList>("partes");  // "-": keeps its own discount
        QTest::newRow("50 30 20") << S("10.00") << QStringList{S("50.00"), S("30.00"), S("20.00")}
                                  << QStringList{S("5.00"), S("3.00"), S("2.00")};
        // A third of 10.00 is 3.333, rounded to 3.33 for the first two; the last line takes what
        // is left, 10.00 - 6.66 = 3.34, so the parts add up to the discount.
        QTest::newRow("tres de 33,33") << S("10.00") << QStringList{S("33.33"), S("33.33"), S("33.33")}
                                       << QStringList{S("3.33"), S("3.33"), S("3.34")};
        // The 50.00 line is outside the base as well as the split: 6.00 over 30.00 gives 2.00 and
        // 4.00.
        QTest::newRow("uma nao rateia") << S("6.00") << QStringList{S("10.00"), S("-50.00"), S("20.00")}
                                        << QStringList{S("2.00"), S("-"), S("4.00")};
        // The remainder goes to the last line that shares, not to the last line: 1.00 - 0.33 =
        // 0.67 on the second.
        QTest::newRow("ultima nao rateia") << S("1.00") << QStringList{S("1.00"), S("2.00"), S("-5.00")}
                                           << QStringList{S("0.33"), S("0.67"), S("-")};
        // The sharing lines add up to zero, so there is nothing to divide by and no line gets a
        // part.
        QTest::newRow("soma zero") << S("5.00") << QStringList{S("0.00"), S("-8.00")}
                                   << QStringList{S("-"), S("-")};
        QTest::newRow("sem desconto") << S("0.00") << QStringList{S("10.00")} << QStringList{S("-")};
        // 0.05 / 3 rounds up to 0.02 twice, which leaves 0.01 for the last: the remainder can be
        // smaller than the other parts.
        QTest::newRow("centavos que sobram") << S("0.05") << QStringList{S("1.00"), S("1.00"), S("1.00")}
                                             << QStringList{S("0.02"), S("0.02"), S("0.01")};
    }
    void rateioCentavos() {
        QFETCH(QString, desconto);
        QFETCH(QStringList, valores);
        QFETCH(QStringList, partes);
        std::vector<TLinhaRateio> linhas;
        for (const QString& v : valores)
            linhas.push_back({!v.startsWith(u'-'), Decimal::fromString(v.startsWith(u'-') ? v.mid(1) : v)});
        QStringList obtido;
        // An empty part tells the caller to leave that line's own discount alone, which is not the
        // same as a part of zero.
        for (const auto& p : RateiaDescontoCabecalho(Decimal::fromString(desconto), linhas))
            obtido << (p ? p->toString() : S("-"));
        QCOMPARE(obtido, partes);
    }

    void rateioNasLinhas_data() {
        QTest::addColumn<bool>("mostra");
        QTest::newRow("MOSTRA_DESCONTO_PRODUTO N") << false;
        QTest::newRow("MOSTRA_DESCONTO_PRODUTO S") << true;
    }
    void rateioNasLinhas() {
        QFETCH(bool, mostra);
        tela.MOSTRA_DESCONTO_PRODUTO = mostra;
        CabecalhoTrabalho cab;
        cab.desconto = D("10.00");
        LinhaTrabalho naoRateia{3, D("1"), D("40.00"), D("1.50")};
        naoRateia.rateio = false;
        // The three sharing lines add up to 99.99, so they get 3.33, 3.33 and 3.34. The first
        // line's own 0.40 is replaced by its share, while product 3 keeps its 1.50.
        const auto r = lanca(cab, {{1, D("1"), D("33.33"), D("0.40")},
                                   {2, D("1"), D("33.33")},
                                   naoRateia,
                                   {4, D("1"), D("33.33")}});
        const QStringList linhas = coluna(
            S("SELECT codigo_produto, desconto, valor_total FROM vendas2 WHERE numero = :n ORDER BY pk"),
            r.numero);
        // With the setting on, valor_total stays gross and the discount stands beside it. With it
        // off the discount is already taken off, as in 33.33 - 3.34 = 29.99 for product 4.
        if (mostra)
            QCOMPARE(linhas, (QStringList{S("1|3.33|33.33"), S("2|3.33|33.33"), S("3|1.50|40.00"),
                                          S("4|3.34|33.33")}));
        else
            QCOMPARE(linhas, (QStringList{S("1|3.33|30.00"), S("2|3.33|30.00"), S("3|1.50|38.50"),
                                          S("4|3.34|29.99")}));
        // With the discounts shown the header carries their sum; otherwise it keeps its own.
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("desconto")), mostra ? S("11.50") : S("10.00"));
    }

    void semDescontoNoCabecalhoSomaAsLinhas() {
        const auto r = lanca({}, {{1, D("1"), D("10.00"), D("1.25")}, {2, D("1"), D("5.00"), D("0.75")}});
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("desconto")), S("2.00"));
    }

    void kit() {
        test::InsereProdutoVenda(c(), 20, S("COMPONENTE A"));
        test::InsereProdutoVenda(c(), 21, S("COMPONENTE B"));
        // One unit of product 4 is made of three of product 20 and one of product 21.
        test::InsereLinha(c(), S("produtos_kit"),
                          {{S("codigo_produto"), 4},
                           {S("codigo_produto_kit"), 20},
                           {S("qtd"), 3},
                           {S("custo"), S("1.50")}});
        test::InsereLinha(
            c(), S("produtos_kit"),
            {{S("codigo_produto"), 4}, {S("codigo_produto_kit"), 21}, {S("qtd"), 1}, {S("custo"), 2}});
        LinhaTrabalho k{4, D("2"), D("30.00")};
        k.tipo = S("K");
        // A line of the same product that is not a kit gets no kit rows.
        const auto r = lanca({}, {{4, D("1"), D("15.00")}, k});
        // The kit line sells 2, so A needs 3 x 2 = 6.00 at 1.50, or 9.00, and B needs 2.00 at
        // 2.00, or 4.00. Reading tipo through vendas2_pk shows that the rows hang on the K line
        // and not on the plain line of the same product.
        QCOMPARE(coluna(S("SELECT k.codigo_produto, k.qtd, k.custo, k.custo_total, v.tipo FROM vendas2_kit k "
                          "JOIN vendas2 v ON v.pk = k.vendas2_pk WHERE v.numero = :n ORDER BY k.pk"),
                        r.numero),
                 (QStringList{S("20|6.00|1.50|9.00|K"), S("21|2.00|2.00|4.00|K")}));
    }

    void cfop() {
        LinhaTrabalho nula{1, D("1"), D("1.00")}, zero{2, D("1"), D("1.00")}, dado{3, D("1"), D("1.00")};
        nula.codigo_cfop = QVariant();
        zero.codigo_cfop = 0;
        // Code 7 is a copy of row 1, which fills the tax columns with values the table already
        // accepts.
        c().exec(S(
            "INSERT INTO configuracao_cfop (codigo, descricao_cfop, cst_icms, cst_ipi, cst_pis, cst_cofins) "
            "SELECT 7, descricao_cfop, cst_icms, cst_ipi, cst_pis, cst_cofins FROM configuracao_cfop "
            "WHERE codigo = 1"));
        dado.codigo_cfop = 7;
        const auto r = lanca({}, {nula, zero, dado});
        // Null and zero both fall back to code 1, while a code that was given is kept.
        QCOMPARE(coluna(S("SELECT codigo_cfop FROM vendas2 WHERE numero = :n ORDER BY pk"), r.numero),
                 (QStringList{S("1"), S("1"), S("7")}));
    }

    void gradeELoteUmaVezPorProduto() {
        c().exec(S("INSERT INTO tamanhos (codigo, nome) VALUES (1, 'M'), (2, 'G') ON CONFLICT DO NOTHING"));
        c().exec(
            S("INSERT INTO cores (codigo, nome) VALUES (1, 'AZUL'), (2, 'VERMELHO') ON CONFLICT DO NOTHING"));
        const qint64 lote = test::InsereLinha(
            c(), S("produto_lote"), {{S("codigo_produto"), 2}, {S("lote"), S("L1")}, {S("qtd"), 9}}, S("pk"));
        // Product 1 appears on three lines, two of them marked for a breakdown, to see which line
        // receives the rows.
        LinhaTrabalho semGrade{1, D("1"), D("10.00")}, comGrade{1, D("3"), D("30.00")},
            outraGrade{1, D("1"), D("10.00")}, comLote{2, D("2"), D("20.00")};
        comGrade.grade = S("S");
        outraGrade.grade = S("S");
        comLote.lote = S("S");
        test::EscreveVendaTrabalho(c(), *t, {}, {semGrade, comGrade, outraGrade, comLote});
        // These rows name the product and not the line. Their quantities, 2 and 1, add up to the 3
        // units of comGrade.
        test::GradeTrabalho(c(), *t, 1, 1, 1, 2);
        test::GradeTrabalho(c(), *t, 1, 2, 2, 1);
        test::LoteTrabalho(c(), *t, 2, S("L1"), int(lote), D("2"));
        tela.np = S("P");
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        const QStringList pks = coluna(S("SELECT pk FROM vendas2 WHERE numero = :n ORDER BY pk"), r.numero);
        // Checked before pks is indexed below, where positions 1 and 3 are comGrade and comLote.
        QCOMPARE(pks.size(), 4);
        // Both rows hang on comGrade, the first marked line. The unmarked line before it is passed
        // over, and outraGrade does not get the same rows a second time.
        QCOMPARE(
            coluna(S("SELECT codigo_produto, codigo_tamanho, codigo_cor, qtd, vendas2_pk FROM vendas_grade "
                     "WHERE numero = :n ORDER BY pk"),
                   r.numero),
            (QStringList{S("1|1|1|2|") + pks[1], S("1|2|2|1|") + pks[1]}));
        // lote_pk refers to the row in produto_lote, and the quantity comes back with four
        // decimals.
        QCOMPARE(
            coluna(
                S("SELECT codigo_produto, lote, lote_pk, qtd, vendas2_pk FROM vendas_lote WHERE numero = :n"),
                r.numero),
            (QStringList{S("2|L1|") + QString::number(lote) + S("|2.0000|") + pks[3]}));
    }

    void servicos() {
        const qint64 s1 = test::InsereServico(c(), S("INSTALACAO"));
        const qint64 s2 = test::InsereServico(c(), S("FRETE"));
        const auto r = lanca({}, {{1, D("1"), D("10.00")}}, {{s1, D("25.00")}, {s2, D("5.50")}});
        // The stored name is SERVICO and the code, not the INSTALACAO or FRETE given to
        // InsereServico: the booking does not look the name up again.
        QCOMPARE(
            coluna(
                S("SELECT codigo_servico, servico, valor_total FROM vendas6 WHERE numero = :n ORDER BY pk"),
                r.numero),
            (QStringList{QString::number(s1) + S("|SERVICO ") + QString::number(s1) + S("|25.00"),
                         QString::number(s2) + S("|SERVICO ") + QString::number(s2) + S("|5.50")}));
        // Services count in the sale total: 10.00 + 25.00 + 5.50.
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("total")), S("40.50"));
    }

    // The work tables are read, not emptied: the payment step empties them after a booking.
    void trabalhoFicaParaOPagamento() {
        lanca({}, {{1, D("1"), D("10.00")}});
        QCOMPARE(c().exec(S("SELECT count(*) FROM tmpvendas2_1")).integerOr(0, S("count"), 0), Q_INT64_C(1));
    }
};

QTEST_GUILESS_MAIN(TstLancamentoVenda)
#include "tst_lancamentovenda.moc"
