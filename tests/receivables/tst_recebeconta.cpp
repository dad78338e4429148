// The booking of a settlement, row by row: installments settled in full and in part under both
// rules, the discount shares, the store credit, the card and cheque installments and the
// post-dated cheque; installments changed by another station and failures that leave nothing;
// a second station waiting on the locks.

#include "receivables/RecebeConta.h"

#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;

namespace {

// Books settlements with RecebeConta on a real PostgreSQL test database and reads the written rows
// back as text joined by '|'. One TestDatabase serves the whole run, and init empties the tables
// and puts back client 1 before each case. A case inserts installments with parcela, then calls
// conta, which reads them into the account to be booked, then books a payment; calling conta
// earlier would miss the rows. Cases that must fail compare fotografia before and after the call.
// The booking's day is this fixed date, so the expected rows do not depend on the clock.
const QDate kHoje(2026, 12, 17);

// One installment to insert: valor is the amount without interest, tmpValor the amount with it,
// and marca is T for full, P for part or blank for not chosen. The defaulted fields come last so
// that a short list such as {"100.00", "100.00", "T"} is enough. The pointers are not owned, so
// their text must outlive the call to parcela.
struct Marca {
    const char* valor;
    const char* tmpValor;
    const char* marca;
    const char* parcial = "0";
    int documento = 500;
    const char* abc = "1/1";
};

} // namespace

// The work table reccontacqtemp1 is a temporary one, seen only by the session that created it, so
// bookings that use it must run on the connection c(). Cases that need another station open their
// own connection from tdb.
class TstRecebeConta : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Valid only once initTestCase has run, since tdb is empty until then.
    db::Connection& c() { return tdb->conn(); }

    // Inserts an installment of client 1, due 30 days before kHoje to agree with tmp_dias, and
    // returns its lancamento, the key that receber() looks up. Columns in outras are added after
    // the common ones.
    qint64 parcela(const Marca& m, const Colunas& outras = {}) {
        // The interest is derived so that the three amounts agree: 103,00 - 100,00 = 3,00.
        const Decimal juros = D(m.tmpValor) - D(m.valor);
        return insereParcela(c(), 1, V(m.valor), kHoje.addDays(-30),
                             Colunas{{QStringLiteral("documento"), m.documento},
                                     {QStringLiteral("documento_vendas"), m.documento},
                                     {QStringLiteral("abc"), QString::fromLatin1(m.abc)},
                                     {QStringLiteral("tmp_valor"), V(m.tmpValor)},
                                     {QStringLiteral("tmp_juros"), QVariant::fromValue(juros)},
                                     {QStringLiteral("tmp_dias"), 30},
                                     {QStringLiteral("tmp_tiporec"), QString::fromLatin1(m.marca)},
                                     {QStringLiteral("tmp_parcial"), V(m.parcial)},
                                     {QStringLiteral("valor_t_parc"), V("0")}} +
                                 outras);
    }
    // Builds the account as a station would hold it on screen. The installments are a copy taken
    // at this call, so a row changed afterwards makes the account stale, which the case of the
    // other station relies on. The rule regra, N or A, decides how a part payment is recorded.
    TContaRecebida conta(const QString& regra = QStringLiteral("N")) {
        TContaRecebida k;
        k.estacao = 1;
        k.numeroCaixa = 7;
        k.cliente = 1;
        k.nomeCliente = QStringLiteral("MARIA SOUZA");
        k.usuario = 3;
        k.nomeUsuario = QStringLiteral("caixa");
        k.tipoRecParc = regra;
        k.hoje = kHoje;
        k.hora = QTime(10, 0);
        // Must be the name of the table that init creates.
        k.tabelaTemp = QStringLiteral("reccontacqtemp1");
        k.parcelas = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        return k;
    }
    // Fills in only the total and the cash. The total is what remains to be paid after any
    // discount, so a case with a discount passes the reduced amount and sets the discount itself.
    static TPagamentoConta pagamento(const char* total, const char* dinheiro) {
        TPagamentoConta p;
        p.total = D(total);
        p.dinheiro = D(dinheiro);
        return p;
    }
    // Returns the first column of the first row as text, for queries that give a single value.
    QString um(const QString& sql, const db::Params& p = {}) { return c().exec(sql, p).text(0, 0); }
    // concat_ws leaves out NULL columns together with their separator, so a NULL would shift the
    // later values. A caller that expects one must wrap it in coalesce. The column list is pasted
    // into the SQL and the key is bound.
    QString receber(qint64 l, const char* colunas) {
        return um(QStringLiteral("SELECT concat_ws('|', ") + QLatin1String(colunas) +
                      QStringLiteral(") FROM receber WHERE lancamento = :l"),
                  {{QStringLiteral("l"), l}});
    }
    // Returns one string per detail row, in the order of pk. There is no filter by booking,
    // because init has emptied the table.
    QStringList caimov2(const char* colunas) {
        const db::Result r = c().exec(QStringLiteral("SELECT concat_ws('|', ") + QLatin1String(colunas) +
                                      QStringLiteral(") FROM caimov2 ORDER BY pk"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }
    // Takes the booking with the highest lancamento, the latest one.
    QString caimov1(const char* colunas) {
        return um(QStringLiteral("SELECT concat_ws('|', ") + QLatin1String(colunas) +
                  QStringLiteral(") FROM caimov1 ORDER BY lancamento DESC LIMIT 1"));
    }
    // Everything a booking writes, to show that a failed one wrote nothing.
    QString fotografia() {
        // Counts are enough for the tables a booking only adds to. Rows of receber and clientes
        // exist beforehand and are changed in place, so their values are listed as well. The
        // installments are sorted, or two equal states could give different texts.
        return um(QStringLiteral(
            "SELECT concat_ws('#', (SELECT count(*) FROM caimov1), (SELECT count(*) FROM caimov2), "
            "(SELECT count(*) FROM caimov3), (SELECT count(*) FROM caimov4), (SELECT count(*) FROM caimov5), "
            "(SELECT count(*) FROM cheques_pre), (SELECT string_agg(concat_ws('|', lancamento, recebido, "
            "valor, "
            "tmp_valor, valor_t_parc, valor_recebido, data_parc), ';' ORDER BY lancamento) FROM receber), "
            "(SELECT string_agg(concat_ws('|', codigo, credito_compra, ultimo_pagto), ';') FROM clientes))"));
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    // Qt Test calls this before each slot and again before each data row, so no row sees what the
    // previous one booked.
    void init() {
        limpaTabelasClientes(c());
        c().exec(QStringLiteral("DELETE FROM caimov3"));
        c().exec(QStringLiteral("DELETE FROM caimov4"));
        c().exec(QStringLiteral("DELETE FROM caimov5"));
        c().exec(QStringLiteral("DELETE FROM caimov2"));
        // Deleted after caimov3, caimov4 and caimov5, whose rows carry its lancamento.
        c().exec(QStringLiteral("DELETE FROM caimov1"));
        c().exec(QStringLiteral("DELETE FROM cheques_pre"));
        c().exec(QStringLiteral("DELETE FROM tmpcaimov4_1"));
        c().exec(QStringLiteral("DELETE FROM tmpcaimov5_1"));
        // The connection stays open for the whole run and the temporary table with it, so without
        // the drop the CREATE of the next case would fail.
        c().exec(QStringLiteral("DROP TABLE IF EXISTS reccontacqtemp1"));
        // The condition is false for every row: the table gets the columns of cheques_pre and no
        // data.
        c().exec(QStringLiteral(
            "CREATE LOCAL TEMP TABLE reccontacqtemp1 AS (SELECT * FROM cheques_pre WHERE 1 = -1)"));
        // The 30,00 of credit is the opening balance that the store credit cases count from.
        insereCliente(c(), 1, QStringLiteral("Maria Souza"),
                      {{QStringLiteral("credito_compra"), dec("30.00")}});
    }

    // Three open installments, two of them marked. The total of 153,00 is 103,00 with 3,00 of
    // interest plus 50,00 without any; the 80,00 is not marked and must stay out of the booking.
    void duasParcelasTotais() {
        const qint64 a = parcela({"100.00", "103.00", "T", "0", 500, "1/2"});
        const qint64 b = parcela({"50.00", "50.00", "T", "0", 501, "2/2"});
        const qint64 solta = parcela({"80.00", "80.00", " ", "0", 502, "1/1"});
        const TRecebimentoFeito f = RecebeConta(c(), conta(), pagamento("153.00", "153.00"), false);
        QVERIFY(f.lancamento > 0);
        // The booking splits its total: 150,00 without interest and 3,00 of interest. The change
        // of 0,00 follows from the cash being equal to the total.
        QCOMPARE(
            caimov1("estacao, numero, data, operacao, codigo_cliente, nome_cliente, codigo_usuario, total, "
                    "dinheiro, troco, total_sem_juros, juro_recebimento, descricao_outros, estornado"),
            QStringLiteral("1|7|2026-12-17|R|1|MARIA SOUZA|3|153.00|153.00|0.00|150.00|3.00|Outros|N"));
        // There is one detail row per marked installment, numbered from 1 in flag, with its own
        // amount with and without interest. The column anterior_recebido keeps the state before
        // the booking.
        QCOMPARE(
            caimov2(
                "documento, abc, valor, flag, tmp_valor, valor_s_juro, operacao, numero, anterior_recebido"),
            (QStringList{QStringLiteral("500|1/2|103.00|1|103.00|100.00|R|7|N"),
                         QStringLiteral("501|2/2|50.00|2|50.00|50.00|R|7|N")}));
        // each installment received its own amount, not the whole receipt's
        QCOMPARE(receber(a, "recebido, data_recebimento, valor_recebido, dias_atraso"),
                 QStringLiteral("S|2026-12-17|103.00|30"));
        QCOMPARE(receber(b, "recebido, valor_recebido"), QStringLiteral("S|50.00"));
        QCOMPARE(receber(solta, "recebido"), QStringLiteral("N"));
        // The booking also moves the client's last payment date to its own day.
        QCOMPARE(um(QStringLiteral("SELECT ultimo_pagto FROM clientes WHERE codigo = 1")),
                 QStringLiteral("2026-12-17"));
        // The receipt holds the two booked installments and not the unmarked one.
        QCOMPARE(f.recibo.rows(), 2);
        QCOMPARE(f.recibo.text(1, QStringLiteral("documento_vendas")), QStringLiteral("501"));
    }

    // Each row pays part of 100,00 that has grown to 103,00. The column receber lists the
    // installment afterwards, still open, and detalhe the caimov2 row, where '*' replaces the
    // installment's own abc.
    void parcial_data() {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<QString>("parcial");
        QTest::addColumn<QString>("receber");
        QTest::addColumn<QString>("detalhe");
        QTest::addColumn<QString>("juros");
        // Under N the interest is taken first: 60,00 - 3,00 = 57,00 goes to the principal, and
        // 100,00 - 57,00 = 43,00 stays open.
        QTest::newRow("N: 60,00") << "N"
                                  << "60.00"
                                  << "N|2026-12-17|57.00|57.00|43.00|43.00|43.00"
                                  << "500|*|60.00|N|57.00|43.00"
                                  << "3.00";
        // Under A the part is recorded as the full 60,00 in valor_parc and valor_rec_parc, while
        // valor_t_parc still gets 57,00 and the open amount is the same 43,00.
        QTest::newRow("A: 60,00") << "A"
                                  << "60.00"
                                  << "N|2026-12-17|60.00|57.00|43.00|43.00|43.00"
                                  << "500|*|60.00|A|60.00|43.00"
                                  << "3.00";
        // less than the interest: the principal stays, what was paid of it goes down
        QTest::newRow("N: 2,00") << "N"
                                 << "2.00"
                                 << "N|2026-12-17|-1.00|-1.00|101.00|101.00|100.00"
                                 << "500|*|2.00|N|-1.00|101.00"
                                 << "3.00";
    }
    void parcial() {
        QFETCH(QString, regra);
        QFETCH(QString, parcial);
        QFETCH(QString, receber);
        QFETCH(QString, detalhe);
        QFETCH(QString, juros);
        // Keeps the bytes alive: Marca and pagamento take plain pointers into them.
        const QByteArray p = parcial.toLatin1();
        // The column tmp_venc_parcial holds the new due date chosen for what stays open.
        const qint64 l = parcela({"100.00", "103.00", "P", p.constData(), 500, "1/2"},
                                 {{QStringLiteral("tmp_venc_parcial"), QDate(2027, 1, 30)},
                                  {QStringLiteral("valor_s_juro"), V("100.00")}});
        RecebeConta(c(), conta(regra), pagamento(p.constData(), p.constData()), false);
        // The fetched variable receber hides the method of the same name, hence the this->.
        QCOMPARE(
            this->receber(l, "recebido, data_parc, valor_parc, valor_t_parc, tmp_valor, tmp_valor2, valor"),
            receber);
        // The new due date has moved into vencimento and its work column is NULL again. Without
        // the coalesce, concat_ws would drop the NULL and the check could not see it.
        QCOMPARE(this->receber(l, "vencimento, coalesce(tmp_venc_parcial::text, 'vazio')"),
                 QStringLiteral("2027-01-30|vazio"));
        QCOMPARE(caimov2("documento, abc, valor, tipo_rec_parc, valor_rec_parc, tmp_valor"),
                 QStringList{detalhe});
        // The detail row keeps what the booking overwrote in receber: the two amounts, the due
        // date of 17 November and the due date that had been chosen.
        QCOMPARE(
            caimov2("anterior_tmp_valor, anterior_valor, anterior_vencimento, anterior_tmp_venc_parcial"),
            QStringList{QStringLiteral("103.00|100.00|2026-11-17|2027-01-30")});
        // For a part payment total_sem_juros is the amount paid itself, and the interest is the
        // whole 3,00, even when only 2,00 was paid.
        QCOMPARE(caimov1("total_sem_juros, juro_recebimento"), parcial + u'|' + juros);
    }

    // The column partes has the share written to each caimov2 row. The shares add up to the
    // discount in both rows.
    void rateioDoDesconto_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QStringList>("partes");
        // 10,00 × 60,00 / 90,00 = 6,67, with the total taken after the discount; the second share
        // is the rest, 3,33.
        QTest::newRow("10,00 over 90,00")
            << "90.00"
            << "10.00" << QStringList{QStringLiteral("6.67"), QStringLiteral("3.33")};
        // Here the total after the discount is 0,00 and cannot be a divisor. Each installment is
        // discounted by its own amount.
        QTest::newRow("the whole total")
            << "0.00"
            << "100.00" << QStringList{QStringLiteral("60.00"), QStringLiteral("40.00")};
    }
    void rateioDoDesconto() {
        QFETCH(QString, total);
        QFETCH(QString, desconto);
        QFETCH(QStringList, partes);
        parcela({"60.00", "60.00", "T", "0", 500});
        parcela({"40.00", "40.00", "T", "0", 501});
        const QByteArray t = total.toLatin1();
        TPagamentoConta p = pagamento(t.constData(), t.constData());
        p.desconto = Decimal::fromString(desconto);
        RecebeConta(c(), conta(), p, false);
        QCOMPARE(caimov2("desconto"), partes);
    }

    // The column movimento lists, in order, the credit used, the credit generated, the change, and
    // the client's balance before and after. The balance after is the balance before, less the
    // credit used, plus the credit generated.
    void creditoDeCompra_data() {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<bool>("usar");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("gerar");
        QTest::addColumn<QString>("movimento");
        QTest::addColumn<QString>("saldo");
        // 30,00 of credit over 25,00 still owed: only 25,00 is used, no change, 5,00 stay
        QTest::newRow("used up to what is owed")
            << "75.00" << true << false << false << "25.00|0.00|0.00|30.00|5.00"
            << "5.00";
        // The cash covers the total, so no credit is used although it is ticked. The 10,00 of
        // change becomes credit, 30,00 + 10,00 = 40,00, and the change recorded falls to 0,00.
        QTest::newRow("change turned into credit")
            << "110.00" << true << true << true << "0.00|10.00|0.00|30.00|40.00"
            << "40.00";
        // The same payment with the offer refused: the 10,00 is recorded as change and the balance
        // does not move.
        QTest::newRow("change kept") << "110.00" << true << true << false << "0.00|0.00|10.00|30.00|30.00"
                                     << "30.00";
        // There are 5,00 of change, but with the credit not ticked the question is not asked.
        QTest::newRow("credit not used")
            << "105.00" << false << false << false << "0.00|0.00|5.00|30.00|30.00"
            << "30.00";
    }
    void creditoDeCompra() {
        QFETCH(QString, dinheiro);
        QFETCH(bool, usar);
        QFETCH(bool, pergunta);
        QFETCH(bool, gerar);
        QFETCH(QString, movimento);
        QFETCH(QString, saldo);
        parcela({"100.00", "100.00", "T"});
        const QByteArray d = dinheiro.toLatin1();
        TPagamentoConta p = pagamento("100.00", d.constData());
        p.credito_compra = D("30.00");
        p.usar_credito_compra = usar;
        // The question depends on the payment alone and comes before the booking; its answer is
        // the last argument of RecebeConta.
        QCOMPARE(PerguntaCreditoDoTroco(p), pergunta);
        RecebeConta(c(), conta(), p, gerar);
        QCOMPARE(caimov1("credito_compra, credito_compra_gerado, troco, credito_cliente_anterior, "
                         "credito_cliente_posterior"),
                 movimento);
        // The balance in clientes must match the one the movement recorded as posterior.
        QCOMPARE(um(QStringLiteral("SELECT credito_compra FROM clientes WHERE codigo = 1")), saldo);
    }

    void creditoQueMudou() {
        parcela({"100.00", "100.00", "T"});
        // another station used the credit meanwhile
        c().exec(QStringLiteral("UPDATE clientes SET credito_compra = 10 WHERE codigo = 1"));
        // The payment still carries the 30,00 read earlier and needs 25,00 of it, while the client
        // now has only 10,00.
        TPagamentoConta p = pagamento("100.00", "75.00");
        p.credito_compra = D("30.00");
        p.usar_credito_compra = true;
        const QString antes = fotografia();
        // A refusal by the booking's own rules is an ErroRecebeConta; an error raised by the
        // database is a db::Error, as in falhasNaoDeixamNada.
        QVERIFY_THROWS_EXCEPTION(ErroRecebeConta, RecebeConta(c(), conta(), p, false));
        QCOMPARE(fotografia(), antes);
    }

    // Pays 300,00 as 100,00 each in cash, card and post-dated cheque, to follow each work table to
    // its destination: tmpcaimov4_1 to caimov4, tmpcaimov5_1 to caimov5, and reccontacqtemp1 to
    // cheques_pre.
    void cartoesECheques() {
        parcela({"300.00", "300.00", "T"});
        // The installments add up to 97,00 and not to the card's 100,00. They are copied as they
        // stand, and caimov1 keeps the 100,00.
        c().exec(QStringLiteral("INSERT INTO tmpcaimov4_1 (vencimento, valor) VALUES ('2027-01-17', 48.50), "
                                "('2027-02-17', 48.50)"));
        c().exec(QStringLiteral("INSERT INTO tmpcaimov5_1 (vencimento, valor, titular, dados) VALUES "
                                "('2027-01-17', 100, 'JOSE', 'S')"));
        c().exec(
            QStringLiteral("INSERT INTO reccontacqtemp1 (lancamento, titular, cpf_cnpj, banco, conta, valor, "
                           "data_pre) VALUES (1, 'JOSE', '52998224725', 341, 99, 100, '2027-01-17')"));
        TPagamentoConta p = pagamento("300.00", "100.00");
        p.cartao = D("100.00");
        p.cheque_pre = D("100.00");
        p.tipo_cartao = QStringLiteral("C");
        p.tipo_cartao_credito = QStringLiteral("P");
        p.descricao_cartao = QStringLiteral("2");
        p.bandeira = QStringLiteral("M");
        TContaRecebida k = conta();
        // Without this the card installments are not copied, as semControleDeCartoes shows.
        k.controlarCartoes = true;
        const TRecebimentoFeito f = RecebeConta(c(), k, p, false);
        QCOMPARE(caimov1("cartao, cheque_pre, tipo_cartao, tipo_cartao_credito, descricao_cartao, bandeira"),
                 QStringLiteral("100.00|100.00|C|P|2|M"));
        // Both rows must carry the lancamento of the booking. A single arg() fills both, because
        // it replaces each occurrence of %1.
        QCOMPARE(um(QStringLiteral(
                     "SELECT string_agg(concat_ws('|', lancamento, vencimento, valor), ';' ORDER BY pk) "
                     "FROM caimov4")),
                 QStringLiteral("%1|2027-01-17|48.50;%1|2027-02-17|48.50").arg(f.lancamento));
        QCOMPARE(um(QStringLiteral("SELECT concat_ws('|', lancamento, valor, titular, dados) FROM caimov5")),
                 QStringLiteral("%1|100.00|JOSE|S").arg(f.lancamento));
        const QString cheque =
            um(QStringLiteral("SELECT concat_ws('|', lancamento, emissao, titular, cpf_cnpj, banco, "
                              "conta, valor, data_pre, baixado) FROM cheques_pre"));
        // Compares only the end of the text, since the cheque's own lancamento comes first and is
        // not known beforehand. The emission date is the booking's day, and the cheque starts as
        // not cleared.
        QVERIFY2(cheque.endsWith(QStringLiteral("|2026-12-17|JOSE|52998224725|341|99|100.00|2027-01-17|N")),
                 qPrintable(cheque));
        // A caimov3 row ties the two together: its lancamento is the booking's and its lanc_cheque
        // is the cheque's, taken from the first field of the text read above.
        QCOMPARE(
            um(QStringLiteral("SELECT concat_ws('|', lancamento, numero, data, titular, valor, lanc_cheque) "
                              "FROM caimov3")),
            QStringLiteral("%1|7|2026-12-17|JOSE|100.00|%2")
                .arg(f.lancamento)
                .arg(cheque.section(u'|', 0, 0)));
        // the work tables stay as they were
        QCOMPARE(um(QStringLiteral("SELECT count(*) FROM tmpcaimov4_1")), QStringLiteral("2"));
    }

    // With the card control left off, the booking still records the card's amount, type and brand
    // in caimov1, but the waiting installment must not reach caimov4.
    void semControleDeCartoes() {
        parcela({"100.00", "100.00", "T"});
        c().exec(QStringLiteral("INSERT INTO tmpcaimov4_1 (vencimento, valor) VALUES ('2027-01-17', 50)"));
        TPagamentoConta p = pagamento("100.00", "50.00");
        p.cartao = D("50.00");
        p.tipo_cartao = QStringLiteral("D");
        p.bandeira = QStringLiteral("V");
        RecebeConta(c(), conta(), p, false);
        QCOMPARE(caimov1("cartao, tipo_cartao, bandeira"), QStringLiteral("50.00|D|V"));
        QCOMPARE(um(QStringLiteral("SELECT count(*) FROM caimov4")), QStringLiteral("0"));
    }

    void parcelaAlteradaEmOutraEstacao() {
        const qint64 a = parcela({"100.00", "100.00", "T", "0", 500, "1/2"});
        parcela({"50.00", "50.00", "T", "0", 501, "2/2"});
        // Read before the other station's update, so this copy still has the first installment
        // open.
        const TContaRecebida k = conta();
        auto outra = tdb->connect();
        outra->exec(QStringLiteral("UPDATE receber SET recebido = 'S' WHERE lancamento = :l"),
                    {{QStringLiteral("l"), a}});
        // Taken after the update: the other station's change belongs to the state that must
        // survive, and only the refused booking must leave no trace.
        const QString antes = fotografia();
        // A plain try is used because the message is checked too. QFAIL leaves the slot if the
        // booking goes through.
        try {
            RecebeConta(c(), k, pagamento("150.00", "150.00"), false);
            QFAIL("booked an installment already received");
        } catch (const ErroRecebeConta& e) {
            // The message must name the installment as document and abc, so the cashier knows
            // which one changed. The second installment is still open, yet it is not booked alone.
            QVERIFY2(e.message().contains(QStringLiteral("500/1/2")), qPrintable(e.message()));
        }
        QCOMPARE(fotografia(), antes);
    }

    // The column prepara breaks the schema so that one of the booking's inserts fails, and desfaz
    // restores it. Both may hold several statements.
    void falhasNaoDeixamNada_data() {
        QTest::addColumn<QString>("prepara");
        QTest::addColumn<QString>("desfaz");
        QTest::newRow("a work column caimov5 lacks") << "ALTER TABLE tmpcaimov5_1 ADD COLUMN sobra integer"
                                                     << "ALTER TABLE tmpcaimov5_1 DROP COLUMN sobra";
        // The trigger raises on the first detail row.
        QTest::newRow("a failing trigger on caimov2")
            << "CREATE FUNCTION falha_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
               "'falha de teste'; END $$ ;; CREATE TRIGGER falha_teste BEFORE INSERT ON caimov2 FOR EACH ROW "
               "EXECUTE FUNCTION falha_teste()"
            << "DROP TRIGGER falha_teste ON caimov2 ;; DROP FUNCTION falha_teste()";
        QTest::newRow("a failing trigger on cheques_pre")
            << "CREATE FUNCTION falha_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
               "'falha de teste'; END $$ ;; CREATE TRIGGER falha_teste BEFORE INSERT ON cheques_pre FOR EACH "
               "ROW "
               "EXECUTE FUNCTION falha_teste()"
            << "DROP TRIGGER falha_teste ON cheques_pre ;; DROP FUNCTION falha_teste()";
    }
    // Uses a part payment with a cheque so that the booking has something to write to caimov2,
    // caimov5 and cheques_pre, and each prepared failure is actually reached.
    void falhasNaoDeixamNada() {
        QFETCH(QString, prepara);
        QFETCH(QString, desfaz);
        parcela({"100.00", "103.00", "P", "60.00"});
        c().exec(QStringLiteral("INSERT INTO tmpcaimov5_1 (vencimento, valor) VALUES ('2027-01-17', 40)"));
        c().exec(QStringLiteral("INSERT INTO reccontacqtemp1 (lancamento, titular, valor, data_pre) VALUES "
                                "(1, 'JOSE', 40, '2027-01-17')"));
        TPagamentoConta p = pagamento("60.00", "20.00");
        p.cheque_pre = D("40.00");
        p.credito_compra = D("30.00");
        TContaRecebida k = conta();
        k.controlarCartoes = true;
        const QString antes = fotografia();
        // statements apart by ";;"
        const auto roda = [this](const QString& sql) {
            for (const QString& s : sql.split(QStringLiteral(" ;; ")))
                c().exec(s);
        };
        roda(prepara);
        // The database's error must reach the caller. The statements after it run on the same
        // connection, and PostgreSQL would reject them if the failed transaction were still open.
        QVERIFY_THROWS_EXCEPTION(db::Error, RecebeConta(c(), k, p, false));
        roda(desfaz);
        QCOMPARE(fotografia(), antes);
    }

    void segundaEstacaoEspera() {
        parcela({"100.00", "100.00", "T", "0", 500});
        // Read before the lock is taken, because conta queries receber and would itself wait.
        const TContaRecebida k = conta();
        auto outra = tdb->connect();
        outra->exec(QStringLiteral("BEGIN"));
        // This mode conflicts with all the others, a plain SELECT included, and is held until the
        // COMMIT below. The first touch of receber by another session has to wait.
        outra->exec(QStringLiteral("LOCK TABLE receber IN ACCESS EXCLUSIVE MODE"));
        std::atomic<bool> feito{false};
        // The booking blocks its thread while it waits, so it runs in one of its own, on its own
        // connection, while this one goes on to release the lock.
        std::thread estacao([&] {
            auto propria = tdb->connect();
            TContaRecebida k2 = k;
            RecebeConta(*propria, k2, pagamento("100.00", "100.00"), false);
            feito = true;
        });
        // Gives the booking time to finish if it did not wait. The flag is atomic because one
        // thread writes it while the other reads it.
        QTest::qWait(300);
        QVERIFY(!feito);
        outra->exec(QStringLiteral("COMMIT"));
        // Joined before the counts are read, so the booking has ended by then.
        estacao.join();
        QVERIFY(feito);
        // The wait ends in exactly one booking, neither lost nor repeated.
        QCOMPARE(um(QStringLiteral("SELECT count(*) FROM caimov1")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstRecebeConta)
#include "tst_recebeconta.moc"
