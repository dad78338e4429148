/*
 * Runs item returns and their reversals against a real test database and checks the rows they
 * leave behind. Apart from the arithmetic check of the line split, each test stores a sale,
 * scripts the answers to the expected questions, calls the return (and in some tests the reversal)
 * and compares tables read back as text. The database, the two customers and the products are
 * shared by the whole run: credit balances are reset before each test but stock is not, so stock
 * is mostly compared with a reading taken just before the return.
 */
#include "platform/core/Clock.h"
#include "sales/DevolucaoItens.h"
#include "sales/EstoqueDevolucao.h"
#include "sales/EstornoDevolucaoItens.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LinhasTexto.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QTest>

using namespace tulvar;
using sales::TResultadoDevolucao;
using sales::TResultadoEstornoDevolucao;

namespace {

// The log text breaks its lines with CR LF, so the expected entries must be built with it and not
// with a bare line feed.
const QString kCrLf = QStringLiteral("\r\n");
// The texts of the questions the tests expect, kept in one place because several scripts repeat
// them. A changed wording in the product code has to be changed here too.
const char* const kConfirma = "Deseja realmente efetuar a devolução desse produto ?";
const char* const kCreditoTotal = "Deseja Gerar Crédito com o VALOR TOTAL do produto?";
const char* const kGeraCredito = "Deseja gerar Crédito de Compra?";
const char* const kOutroCliente = "Deseja gerar Crédito de compra para outro cliente?";
const char* const kSucesso = "Devolução efetuada com sucesso!";
const char* const kEstornar = "Deseja estornar esta devolução?";

// Builds the log entry that opens each returned line. The same quantity goes in twice because by
// then the line has been split: the returned row's sold and returned quantities are equal. For two
// pens it ends in "/101/CANETA/2,00/2,00" with a decimal comma.
QString Cabecalho(qint64 pk, qint64 codigo, const char* nome, const char* qtd) {
    return S("-DEVOLUÇÃO TOTAL DE PRODUTO-") + kCrLf + S("PK/CÓDIGO/PRODUTO/QTD/QTD DEVOLVIDA") + kCrLf +
           QString::number(pk) + QLatin1Char('/') + QString::number(codigo) + QLatin1Char('/') + S(nome) +
           QLatin1Char('/') + S(qtd) + QLatin1Char('/') + S(qtd) + kCrLf;
}

} // namespace

// Item returns and their reversal on the test database: stock, breakdowns, history, receivables,
// customer credit, vouchers, refund movements, line states and the log, as rules.
class TstDevolucaoItens : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between initTestCase and cleanupTestCase, since the database behind it is
    // created in the first and destroyed in the second.
    db::Connection& c() { return tdb->conn(); }
    // The server's date, set in initTestCase. Sale dates, due dates and the fixed clock derive
    // from it.
    QDate hoje;
    // Customer keys given by the database at insertion, so the expected texts insert them with
    // arg() and do not spell them out.
    qint64 ana = 0, beto = 0;
    // Number of the cash session opened in initTestCase; the refund movement is expected to carry
    // it.
    int caixa = 0;

    // The context of station 1 and user MARIA, whose code 3 and name reappear in the expected
    // movements and history. Passing true turns vouchers on; with the default, a return gives no
    // voucher.
    sales::TContextoDevolucao k(bool vales = false) const {
        sales::TContextoDevolucao x;
        x.estacao = 1;
        x.hoje = hoje;
        x.usuario = S("MARIA");
        x.codigoUsuario = 3;
        x.carimbo = S("MARIA");
        x.controlarCreditoPdv = vales;
        return x;
    }
    // The refund dialog confirmed (or cancelled), keeping the movements it saw.
    QList<TCaimov1> vistos;
    // Stands in for the interactive dialogs. The movement is recorded before the answer is given,
    // so a cancelled refund shows up in vistos as well. An empty outro means that the lookup ended
    // without a customer. The callback captures this, so the answers must not outlive the test
    // object.
    sales::TPerguntasDevolucao perguntas(bool confirma = true,
                                         std::optional<sales::TClienteCredito> outro = {}) {
        sales::TPerguntasDevolucao p;
        p.outroCliente = [outro] { return outro; };
        p.caixaAberto = [] { return true; };
        p.devolucao = [this, confirma](TCaimov1& m) {
            vistos << m;
            return confirma;
        };
        return p;
    }
    // Stores a sale for ANA and returns its number, the key the other helpers take. Fields in
    // extra take the place of the defaults. The issue date is three days back unless given, which
    // matters because the sale's total is lowered only for a sale issued today.
    qint64 venda(const char* tipo, const QList<QVariantMap>& itens, const QVariantMap& extra = {},
                 const QList<QVariantMap>& parcelas = {}) {
        test::VendaLancada v;
        v.cabecalho = test::Junta({{S("tipo"), S(tipo)},
                                   {S("codigo_cliente"), ana},
                                   {S("nome_cliente"), S("ANA")},
                                   {S("emissao"), hoje.addDays(-3)}},
                                  extra);
        v.itens = itens;
        v.parcelas = parcelas;
        return test::LancaVendaTeste(c(), v);
    }
    // One sale line as it stands before the return: devolvida is the quantity asked back, while
    // the devolvido mark stays N until the return is carried out. Fields in extra replace the
    // defaults.
    static QVariantMap item(qint64 produto, const char* nome, const char* qtd, const char* valorUn,
                            const char* devolvida, const QVariantMap& extra = {}) {
        // The total leaves the discount out, so a caller that sets a discount must also pass
        // valor_total: 5 x 10.00 with a discount of 1.00 needs 49.
        const Decimal total = D(qtd) * D(valorUn);
        return test::Junta({{S("codigo_produto"), produto},
                            {S("nome_produto"), S(nome)},
                            {S("un"), S("UN")},
                            {S("qtd"), V(qtd)},
                            {S("valor_un"), V(valorUn)},
                            {S("valor_total"), QVariant::fromValue(total)},
                            {S("desconto"), 0},
                            {S("qtd_devolvida"), V(devolvida)},
                            {S("devolvido"), S("N")},
                            {S("lote"), S("N")},
                            {S("grade"), S("N")},
                            {S("tipo"), S("P")}},
                           extra);
    }
    // Adds an open installment due in 30 days and returns its lancamento key. It belongs to the
    // sale through documento, which holds the sale's number; abc is the installment's letter.
    qint64 receber(qint64 numero, const char* abc, const char* valor, const QVariantMap& extra = {}) {
        return test::InsereLinha(c(), S("receber"),
                                 test::Junta({{S("documento"), numero},
                                              {S("codigo_cliente"), ana},
                                              {S("abc"), S(abc)},
                                              {S("valor"), V(valor)},
                                              {S("vencimento"), hoje.addDays(30)},
                                              {S("recebido"), S("N")}},
                                             extra),
                                 S("lancamento"));
    }
    // Line keys in order of creation. A split adds the returned part as a new row with a higher
    // key, so keys read before a return no longer list every line after a partial one, and the
    // returned parts come last.
    QList<qint64> pks(qint64 numero) {
        const db::Result r =
            c().exec(S("select pk from vendas2 where numero = :n order by pk"), {{S("n"), numero}});
        QList<qint64> l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.integerOr(i, S("pk"), 0);
        return l;
    }
    // Runs a query and gives its result as one text, columns parted by "|" and rows by ";". The
    // parameter is bound only if the query mentions :n. It need not be a sale number: callers also
    // pass a line key, a voucher code, a customer or a lancamento.
    QString q(const char* sql, qint64 numero = 0) {
        const QString t = S(sql);
        return test::LinhasComoTexto(c(), t,
                                     t.contains(S(":n")) ? db::Params{{S("n"), numero}} : db::Params{});
    }
    // Stock carries over from test to test, so callers usually read it before the return and
    // compare the difference.
    double estoque(qint64 codigo) { return test::ColunaProduto(c(), codigo, S("estoque")).toDouble(); }
    // A null balance reads as zero, so a customer who never had credit compares like one whose
    // credit was taken back.
    QString credito(qint64 cliente) {
        return q("select coalesce(credito_compra, 0) from clientes where codigo = :n", cliente);
    }
    // Joins the sale's log rows in writing order with "#", and gives an empty text when there are
    // none. Since a return writes one row, section('#', 1) yields what the reversal added.
    QString log(qint64 numero) {
        return c()
            .exec(S("select string_agg(operacao, '#' order by pk) from log where numero_venda = :n"),
                  {{S("n"), numero}})
            .text(0, 0);
    }
    // What a return and its reversal must leave as they found it.
    QString estado(qint64 numero) {
        // The snapshot leaves out what may rightly differ afterwards: the sale lines, whose split
        // and reversal marks stay, and the lancamento keys, since an installment made again gets a
        // new one. Movements are summed only while not reversed, so a refund and its reversal
        // cancel out. Tests check the left-out parts on their own.
        return q("select codigo, coalesce(estoque, 0) from produtos order by codigo", numero) + S(" # ") +
               q("select pk, qtd from produto_lote order by pk") + S(" # ") +
               q("select codigo_produto, codigo_cor, codigo_tamanho, qtd from produto_grade order by 1, 2, "
                 "3") +
               S(" # ") +
               q("select abc, valor, recebido, valor_recebido, data_recebimento, valor_t_parc from receber "
                 "where "
                 "documento = :n order by abc",
                 numero) +
               S(" # ") + q("select codigo, coalesce(credito_compra, 0) from clientes order by codigo") +
               S(" # ") + q("select coalesce(sum(total), 0) from caimov1 where estornado = 'N'");
    }

    // A size/colour row (colour 1, size 2) and a lot row (lot 7) of product 300 on lines of sale n.
    void grade(qint64 n, qint64 linha, int qtd, int devolvida) {
        // The quantities should agree with those of the line: a line of 3 with 1 to return takes a
        // row of 3 with 1 returned, which the split then divides in the same way.
        test::InsereLinha(c(), S("vendas_grade"),
                          {{S("numero"), n},
                           {S("vendas2_pk"), linha},
                           {S("codigo_produto"), 300},
                           {S("codigo_cor"), 1},
                           {S("codigo_tamanho"), 2},
                           {S("qtd"), qtd},
                           {S("qtd_devolvida"), devolvida}});
    }
    // Lot 7 is the row created in initTestCase; the return adds to its quantity and the reversal
    // takes from it. No validity date is set, so the log shows that field empty.
    void lote(qint64 n, qint64 linha, int qtd, int devolvida) {
        test::InsereLinha(c(), S("vendas_lote"),
                          {{S("numero"), n},
                           {S("vendas2_pk"), linha},
                           {S("codigo_produto"), 300},
                           {S("lote_pk"), 7},
                           {S("lote"), S("L7")},
                           {S("qtd"), qtd},
                           {S("qtd_devolvida"), devolvida}});
    }
    // Every row written to the log fails while it is on.
    void falhaNoLog(bool liga) {
        // Makes the failure happen in the database, in the middle of the work, so that the
        // rollback is really put to use. The trigger acts on every connection, so a test that
        // turns it on has to turn it off before the next one writes a log row.
        if (liga) {
            c().exec(
                S("create function falha_log() returns trigger language plpgsql as $$ begin raise exception "
                  "'falha'; end $$"));
            // The function has to exist before a trigger can name it.
            c().exec(
                S("create trigger falha_log before insert on log for each row execute function falha_log()"));
        } else {
            // The trigger goes first: PostgreSQL refuses to drop a function that a trigger still
            // depends on.
            c().exec(S("drop trigger falha_log on log"));
            c().exec(S("drop function falha_log()"));
        }
    }
    // The questions of a cash sale's return whose value becomes credit for the sale's customer.
    static void esperaCredito(test::ScriptedPrompts& p) {
        // The order is the one in which the questions come. Answering No to another customer keeps
        // the credit with the customer of the sale, and the final text is a plain message that
        // needs no answer. It is asked once per return, even with two lines.
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::Yes);
        p.expect(S(kOutroCliente), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
    }

private Q_SLOTS:
    void initTestCase() {
        // Comes first because the helpers below all work through its connection.
        tdb = std::make_unique<test::TestDatabase>();
        // Taken from the server and not from the local machine, because the checks compare stored
        // dates with the server's current_date.
        hoje = test::dataServidor(c());
        // Fixes the program's clock on the server's day, so that a run close to midnight or in
        // another time zone can't make the two disagree about what today is.
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        caixa = test::insereCaixa(c(), 1, hoje, 1, false);
        ana = test::InsereCliente(c(), S("ANA"));
        // BETO starts with 5 so that a test can tell credit that is added from credit that
        // overwrites the balance.
        beto = test::InsereCliente(c(), S("BETO"), {{S("credito_compra"), 5}});
        test::InsereProdutoVenda(c(), 101, S("CANETA"));
        test::InsereProdutoVenda(c(), 102, S("CADERNO"));
        test::InsereProdutoVenda(c(), 104, S("BORRACHA"));
        // The product itself is of type K. A sale line has a type of its own, P by default in
        // item(), and estornoLoteEKit relies on the two being different.
        test::InsereProdutoVenda(c(), 200, S("KIT ESCOLAR"), {{S("tipo"), S("K")}});
        test::InsereProdutoVenda(c(), 300, S("CAMISA"));
        test::InsereLinha(c(), S("cores"), {{S("codigo"), 1}, {S("nome"), S("AZUL")}});
        test::InsereLinha(c(), S("tamanhos"), {{S("codigo"), 2}, {S("nome"), S("M")}});
        // The colour and size codes are the ones grade() writes, so its rows refer to this stock
        // row.
        test::InsereLinha(
            c(), S("produto_grade"),
            {{S("codigo_produto"), 300}, {S("codigo_cor"), 1}, {S("codigo_tamanho"), 2}, {S("qtd"), 4}});
        // The key is set by hand because lote() and the expected log text both name lot 7.
        test::InsereLinha(c(), S("produto_lote"),
                          {{S("pk"), 7}, {S("codigo_produto"), 300}, {S("lote"), S("L7")}, {S("qtd"), 3}});
    }
    void cleanupTestCase() {
        // The clock is released so that the fixed time does not outlast this test class.
        Clock::release();
        tdb.reset();
    }
    // Qt Test calls this before each test function and again before each data row, so both rows of
    // parcelas start from the same balances.
    void init() {
        vistos.clear();
        // Puts BETO back to 5 and the others to zero, whatever the previous test left. Stock, lots
        // and sizes are not touched here.
        c().exec(S("update clientes set credito_compra = case when codigo = :b then 5 else 0 end"),
                 {{S("b"), beto}});
    }

    void divisao_data() {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("devolvida");
        QTest::addColumn<QString>("valorUn");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("partes"); // kept qtd/discount/total | returned qtd/discount/total
        // A discount of 1.00 over 5 units is 0.20 each: two returned take 0.40 and three kept
        // 0.60, so the totals are 20.00 - 0.40 = 19.60 and 30.00 - 0.60 = 29.40.
        QTest::newRow("exemplo") << S("5") << S("2") << S("10.00") << S("1.00")
                                 << S("3|0.60|29.40|2|0.40|19.60");
        QTest::newRow("sem desconto")
            << S("4") << S("1") << S("2.50") << S("0") << S("3|0.00|7.50|1|0.00|2.50");
        // 1.00 / 3 = 0.3333 a unit; one returned takes 0.33, the kept part the other 0.67.
        QTest::newRow("terco") << S("3") << S("1") << S("10.00") << S("1.00")
                               << S("2|0.67|19.33|1|0.33|9.67");
        // 0.05 over 2 units is 0.025 each, which cents cannot hold. The returned part takes 0.02
        // and the kept part 0.03, giving 4.98 and 4.97, which still add up to 9.95.
        QTest::newRow("meio centavo")
            << S("2") << S("1") << S("5.00") << S("0.05") << S("1|0.03|4.97|1|0.02|4.98");
    }
    void divisao() {
        QFETCH(QString, qtd);
        QFETCH(QString, devolvida);
        QFETCH(QString, valorUn);
        QFETCH(QString, desconto);
        QFETCH(QString, partes);
        const sales::TDivisaoLinha d =
            sales::DivisaoLinha(Decimal::fromString(qtd), Decimal::fromString(devolvida),
                                Decimal::fromString(valorUn), Decimal::fromString(desconto));
        // Brings each number to a fixed count of decimals, so that the comparison does not depend
        // on the scale the division happened to leave: none for quantities, two for money.
        const auto t = [](const Decimal& x, int casas) { return x.rescaled(casas).toString(); };
        QCOMPARE(
            QStringList({t(d.mantida.qtd, 0), t(d.mantida.desconto, 2), t(d.mantida.valor_total, 2),
                         t(d.devolvida.qtd, 0), t(d.devolvida.desconto, 2), t(d.devolvida.valor_total, 2)})
                .join(QLatin1Char('|')),
            partes);
        // Compared without rescaling: the two discounts must add up to the original exactly, or a
        // split would create or lose money.
        QCOMPARE(d.mantida.desconto + d.devolvida.desconto, Decimal::fromString(desconto));
    }

    // The split is stored before the question and stays when the answer is No; a quantity above
    // the line's refuses before any line is split.
    void divideENao() {
        // The line total is given by hand because item() ignores the discount: 5 x 10.00 - 1.00 =
        // 49.
        const qint64 n = venda(
            "V", {item(101, "CANETA", "5", "10.00", "2", {{S("desconto"), 1}, {S("valor_total"), 49}})});
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::No);
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas()).resultado, TResultadoDevolucao::Nada);
        CONFERE(p);
        // The original row comes first, lowered to 3 with nothing returned and no return date. The
        // new row holds the 2 returned and already has a date, yet its devolvido mark is still N,
        // since the answer was No.
        QCOMPARE(q("select qtd, qtd_devolvida, desconto, valor_total, devolvido, data_devolucao is null from "
                   "vendas2 "
                   "where numero = :n order by pk",
                   n),
                 S("3.00|0.00|0.60|29.40|N|t;2.00|2.00|0.40|19.60|N|f"));
        // An absolute figure works here because no earlier test has put product 101 back into
        // stock.
        QCOMPARE(estoque(101), 10.0);

        // The first line asks back 3 of 2. The second, 1 of 4, would be split if it stood alone,
        // so finding 2 and 4 unchanged shows that the whole sale is checked before the first
        // split.
        const qint64 m =
            venda("V", {item(102, "CADERNO", "2", "10.00", "3"), item(101, "CANETA", "4", "1.00", "1")});
        test::ScriptedPrompts p2;
        // The text speaks of sizes and lots, but the same message answers a plain line whose
        // returned quantity is above the one sold.
        p2.expect(S("Quantidade devolvida na Grade é superior que á do Lote, Verifique!"));
        QCOMPARE(sales::DevolveItens(c(), m, k(), perguntas()).resultado, TResultadoDevolucao::Nada);
        CONFERE(p2);
        QCOMPARE(q("select qtd from vendas2 where numero = :n order by pk", m), S("2.00;4.00"));

        // With no returned quantity on its single line, the sale has nothing to give back, and the
        // call ends with a message before any question.
        const qint64 z = venda("V", {item(102, "CADERNO", "2", "10.00", "0")});
        test::ScriptedPrompts p3;
        p3.expect(S("Informe a Quantidade para devolução, Impossivel continuar!"));
        QCOMPARE(sales::DevolveItens(c(), z, k(), perguntas()).resultado, TResultadoDevolucao::Nada);
        CONFERE(p3);
    }

    // Two lines of a cash sale without card: the first asks for credit, is refunded in money
    // through the dialog into the open session; the second becomes credit for the same customer.
    void vistaDuasLinhas() {
        // The lines are worth 20.00 and 15.00, different amounts, so that the refund and the
        // credit can't be mistaken for one another below.
        const qint64 n =
            venda("V", {item(101, "CANETA", "2", "10.00", "2"), item(102, "CADERNO", "1", "15.00", "1")});
        const QList<qint64> l = pks(n);
        const double e101 = estoque(101), e102 = estoque(102);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        // Asked a single time for both lines. The No applies to the first, and the second turns
        // into credit without another question.
        p.expect(S(kGeraCredito), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        const sales::TDevolucaoFeita f = sales::DevolveItens(c(), n, k(), perguntas());
        CONFERE(p);
        QCOMPARE(f.resultado, TResultadoDevolucao::Efetuada);
        QVERIFY(!f.vale);
        // The refund dialog opened once, for the first line alone.
        QCOMPARE(vistos.size(), 1);
        QCOMPARE(estoque(101), e101 + 2);
        QCOMPARE(estoque(102), e102 + 1);
        // Both rows name the customer of the credit, even the one refunded in money, whose credit
        // value is zero. The amount tells the two apart, not the customer.
        QCOMPARE(q("select qtd_devolvida, devolvido, data_devolucao = current_date, estacao, estornado, "
                   "coalesce(credito_compra_gerado, 0), codigo_cliente_credito_gerado from vendas2 where "
                   "numero = :n "
                   "order by pk",
                   n),
                 S("2.00|S|t|1|N|0|%1;1.00|S|t|1|N|15.00|%1").arg(ana));
        // The movement points to the line through numero_venda_produto, here the first line's key,
        // besides naming the sale in numero_venda and the open session in numero.
        QCOMPARE(q("select numero, operacao, dinheiro, total, historico, codigo_cliente, numero_venda, "
                   "numero_venda_produto, estornado, codigo_usuario, nome_usuario from caimov1 where "
                   "numero_venda = :n",
                   n),
                 S("%1|D|20.00|20.00|REFERENTE A DEVOLUÇÃO DA VENDA: %2|%3|%2|%4|N|3|MARIA")
                     .arg(caixa)
                     .arg(n)
                     .arg(ana)
                     .arg(l[0]));
        QCOMPARE(credito(ana), S("15.00"));
        // Newest first, so the second line's row comes before the first's. Each row must hold the
        // stock just before and just after its own change.
        QCOMPARE(
            q("select codigo_produto, qtd_antiga, qtd_nova, motivo, nome_usuario from produtos_estoque where "
              "motivo like 'DEVOLU%' and codigo_produto in (101, 102) order by lancamento desc limit 2"),
            S("102|%1|%2|DEVOLUÇÃO DE PRODUTO, POR.: MARIA|MARIA;101|%3|%4|DEVOLUÇÃO DE PRODUTO, POR.: "
              "MARIA|MARIA")
                .arg(e102, 0, 'f', 2)
                .arg(e102 + 1, 0, 'f', 2)
                .arg(e101, 0, 'f', 2)
                .arg(e101 + 2, 0, 'f', 2));
        // One return writes a single log row, whatever its number of lines, so there is no "#"
        // between the two parts. The refund sentence has no line break after it, and the next
        // heading follows it directly.
        QCOMPARE(log(n),
                 Cabecalho(l[0], 101, "CANETA", "2,00") + S("FEZ A DEVOLUÇÃO EM DINHEIRO DE 20,00 !") +
                     Cabecalho(l[1], 102, "CADERNO", "1,00") +
                     S("OPERAÇÃO.: GEROU CRÉDITO PARA O CLIENTE \"%1/ANA\" DE 15,00").arg(ana) + kCrLf);
        c().exec(S("update clientes set credito_compra = 0"));
    }

    // A credit sale's installments: 100.00 (first) and 50.00 (second) open, a line of 70.00 and
    // the first answer No: the latest is deleted, the other lowered to 80.00; the total falls by
    // 50.00 only when the sale was issued today.
    void parcelas_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("total");
        // The total falls from 150 to 100, by the 50.00 of the deleted installment and not by the
        // 70.00 of the line: lowering the other installment does not touch it.
        QTest::newRow("hoje") << 0 << S("100.00");
        QTest::newRow("antes") << -2 << S("150.00");
    }
    void parcelas() {
        QFETCH(int, dias);
        QFETCH(QString, total);
        const qint64 n = venda("P", {item(101, "CANETA", "7", "10.00", "7")},
                               {{S("emissao"), hoje.addDays(dias)}, {S("total"), 150}});
        // The later installment is used up first: 70.00 - 50.00 leaves 20.00, and taking that from
        // the other gives 100.00 - 20.00 = 80.00.
        const qint64 l10 = receber(n, "A", "100.00"), l11 = receber(n, "B", "50.00");
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        // Refusing credit for the full value is what sends the line's value against the open
        // installments.
        p.expect(S(kCreditoTotal), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas()).resultado, TResultadoDevolucao::Efetuada);
        CONFERE(p);
        QCOMPARE(q("select lancamento, valor from receber where documento = :n order by lancamento", n),
                 S("%1|80.00").arg(l10));
        QCOMPARE(q("select total from vendas1 where numero = :n", n), total);
        // The entries follow the order of settlement, deletion first and the lowered installment
        // after it, each with the installment's key and its old amount.
        QCOMPARE(log(n),
                 Cabecalho(pks(n)[0], 101, "CANETA", "7,00") +
                     S("DELETA A PARCELA POIS ELA NÃO FOI RECEBIDA E O VALOR TOTAL É MENOR QUE A PARCELA. Nº "
                       "LANCAMENTO = %1 VALOR = 50,00")
                         .arg(l11) +
                     kCrLf +
                     S("ARRUMA O VALOR DA PARCELA A RECEBER. Nº LANCAMENTO = %1 VALOR ANTIGO = 100,00 VALOR "
                       "NOVO = 80,00")
                         .arg(l10) +
                     kCrLf);
        // The installments took the whole 70.00, so nothing was left to refund and the dialog
        // never opened.
        QVERIFY(vistos.isEmpty());
    }

    // An installment of 50.00 partly paid with 30.00 and 60.00 to settle: it is settled at 30.00
    // on the partial payment's date, and the 10.00 left becomes credit when asked.
    void parcelaParcial() {
        const qint64 n = venda("P", {item(102, "CADERNO", "6", "10.00", "6")});
        // Yesterday, so that the check below can tell the date of the partial payment from
        // today's.
        const QDate parc = hoje.addDays(-1);
        const qint64 l = receber(n, "A", "50.00", {{S("valor_t_parc"), 30}, {S("data_parc"), parc}});
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kCreditoTotal), ui::PromptAnswer::No);
        // The installment takes 50.00 of the line's 60.00, and this question is about the 10.00
        // that is left. In parcelas nothing is left, so it isn't asked there.
        p.expect(S(kGeraCredito), ui::PromptAnswer::Yes);
        p.expect(S(kOutroCliente), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas()).resultado, TResultadoDevolucao::Efetuada);
        CONFERE(p);
        QCOMPARE(q("select valor, valor_recebido, recebido, data_recebimento = data_parc from receber where "
                   "documento = :n",
                   n),
                 S("30.00|30.00|S|t"));
        QCOMPARE(credito(ana), S("10.00"));
        QVERIFY(
            log(n).contains(S("RECEBENDO ESSA PARCELA. Nº LANCAMENTO = %1 VALOR ANTIGO = 50,00 VALOR NOVO = "
                              "30,00")
                                .arg(l)));
        c().exec(S("update clientes set credito_compra = 0"));
    }

    // 30.00 paid by card, 10.00 of it already given back: of a line of 50.00 with credit declined,
    // 20.00 becomes credit with the card message and 30.00 is refunded.
    void cartao() {
        // Card money still to give back is 30 - 10 = 20.00, which becomes credit even though
        // credit is declined. The other 50.00 - 20.00 = 30.00 goes through the refund dialog.
        const qint64 n = venda("V", {item(101, "CANETA", "5", "10.00", "5")},
                               {{S("cartao"), 30}, {S("credito_compra_gerado"), 10}});
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::No);
        // With Yes, the customer comes from the outroCliente callback, which is set to BETO in the
        // call below.
        p.expect(S(kOutroCliente), ui::PromptAnswer::Yes);
        p.expect(S("Crédito foi gerado automatimamento referente ao valor pago em cartão!\r") +
                 S("                   Valor de Crédito gerado : 20,00                   "));
        p.expect(S(kSucesso));
        const auto f =
            sales::DevolveItens(c(), n, k(), perguntas(true, sales::TClienteCredito{beto, S("BETO")}));
        CONFERE(p);
        QCOMPARE(f.resultado, TResultadoDevolucao::Efetuada);
        QCOMPARE(vistos.size(), 1);
        QCOMPARE(vistos[0].total, D("30"));
        // The chosen customer applies to the money refund as well as to the credit: the movement
        // carries BETO although the sale is ANA's.
        QCOMPARE(vistos[0].codigo_cliente, std::optional<qint64>(beto));
        // The 5 he had plus the 20.00 generated, so credit is added to the balance.
        QCOMPARE(credito(beto), S("25.00"));
        QCOMPARE(credito(ana), S("0.00"));
        // The sale keeps a running sum of card money given back, 10 + 20 = 30.00, which now equals
        // the amount paid by card.
        QCOMPARE(q("select credito_compra_gerado from vendas1 where numero = :n", n), S("30.00"));
        QCOMPARE(
            q("select credito_compra_gerado, codigo_cliente_credito_gerado from vendas2 where numero = :n",
              n),
            S("20.00|%1").arg(beto));
        // The credit sentence writes "R$" before the amount here, unlike the one in
        // vistaDuasLinhas, and it comes before the refund sentence.
        QCOMPARE(log(n), Cabecalho(pks(n)[0], 101, "CANETA", "5,00") +
                             S("OPERAÇÃO.: GEROU CRÉDITO PARA O CLIENTE \"%1/BETO\" DE R$ 20,00").arg(beto) +
                             kCrLf + S("FEZ A DEVOLUÇÃO EM DINHEIRO DE 30,00 !"));
        c().exec(S("update clientes set credito_compra = 5 where codigo = :b"), {{S("b"), beto}});
    }

    // A line worth 0.00 goes back to stock and settles nothing; a kit line returns its product
    // and each component with their history rows.
    void zeroEKit() {
        // The kit line carries type K itself, which is what makes the return look for its
        // components; compare estornoLoteEKit, where the line says P.
        const qint64 n = venda("V", {item(104, "BORRACHA", "1", "0.00", "1"),
                                     item(200, "KIT ESCOLAR", "1", "0.00", "1", {{S("tipo"), S("K")}})});
        // Keyed by the second line's pk, as the components belong to the sold line and not to the
        // kit product.
        test::InsereLinha(c(), S("vendas2_kit"),
                          {{S("vendas2_pk"), pks(n)[1]}, {S("codigo_produto"), 104}, {S("qtd"), 2}});
        const double e104 = estoque(104), e200 = estoque(200);
        test::ScriptedPrompts p;
        // With both lines worth 0.00 there is nothing to settle, so the credit questions do not
        // come.
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kSucesso));
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas()).resultado, TResultadoDevolucao::Efetuada);
        CONFERE(p);
        // One unit from the product's own line plus two as a component of the kit.
        QCOMPARE(estoque(104), e104 + 3);
        QCOMPARE(estoque(200), e200 + 1);
        // A component's history row names the kit in codigo_kit and has its own wording, which
        // sets it apart from a direct return of the same product.
        QCOMPARE(
            q("select codigo_produto, codigo_kit, qtd_nova - qtd_antiga, motivo from produtos_estoque where "
              "codigo_kit = 200 order by lancamento desc limit 1"),
            S("104|200|2.00|DEVOLUÇÃO DE PRODUTO KIT, POR.: MARIA"));
        QVERIFY(vistos.isEmpty());
        QCOMPARE(q("select count(*) from caimov1 where numero_venda = :n", n), S("0"));
    }

    // A cancelled refund undoes the whole return, the first line's stock and marking included;
    // only the split stays.
    void reembolsoCancelado() {
        // A partial quantity is used so that the split, stored before the refund, can be told from
        // the work that is undone.
        const qint64 n = venda("V", {item(101, "CANETA", "3", "10.00", "1")});
        const QString antes = estado(n);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::No);
        p.expect(S("Operação cancelada pelo usuário, Devolução não efetuada!"));
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas(false)).resultado,
                 TResultadoDevolucao::Cancelada);
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        // The returned part keeps its quantity of 1 and its mark N, so it still stands as a line
        // waiting to be returned.
        QCOMPARE(q("select qtd, qtd_devolvida, devolvido from vendas2 where numero = :n order by pk", n),
                 S("2.00|0.00|N;1.00|1.00|N"));
        QCOMPARE(log(n), QString());
    }

    // A partial return of a size/colour line and of a lot line puts back exactly the returned
    // breakdown quantities, which the split moved to the returned line.
    void parcialGradeLote() {
        // Two lines of the same product, one sold by size and colour and the other by lot, so each
        // breakdown can be followed in its own table.
        const qint64 n = venda("V", {item(300, "CAMISA", "3", "10.00", "1", {{S("grade"), S("S")}}),
                                     item(300, "CAMISA", "2", "10.00", "1", {{S("lote"), S("S")}})});
        const QList<qint64> l = pks(n);
        grade(n, l[0], 3, 1);
        lote(n, l[1], 2, 1);
        // These local names hide the grade() and lote() helpers for the rest of the function, so
        // the helpers have to be called before this line.
        const QString grade = q("select qtd from produto_grade"), lote = q("select qtd from produto_lote");
        test::ScriptedPrompts p;
        esperaCredito(p);
        QCOMPARE(sales::DevolveItens(c(), n, k(), perguntas()).resultado, TResultadoDevolucao::Efetuada);
        CONFERE(p);
        QCOMPARE(q("select qtd from produto_grade").toDouble(), grade.toDouble() + 1);
        QCOMPARE(q("select qtd from produto_lote").toDouble(), lote.toDouble() + 1);
        // The split divides the size row with its line, 3 into 2 kept and 1 returned, and the new
        // row hangs on the new line. This table's qtd prints without decimals, unlike the lot
        // table's.
        QCOMPARE(q("select v.devolvido, g.qtd, g.qtd_devolvida from vendas_grade g join vendas2 v on v.pk = "
                   "g.vendas2_pk where g.numero = :n order by g.pk",
                   n),
                 S("N|2|0.00;S|1|1.00"));
        QCOMPARE(q("select v.devolvido, g.qtd, g.qtd_devolvida from vendas_lote g join vendas2 v on v.pk = "
                   "g.vendas2_pk where g.numero = :n order by g.pk",
                   n),
                 S("N|1.00|0.00;S|1.00|1.00"));
        // Read again because two splits added two rows. Positions 0 and 1 are the kept parts, and
        // position 2 is the returned part of the size and colour line.
        const QList<qint64> d = pks(n);
        QVERIFY(log(n).contains(Cabecalho(d[2], 300, "CAMISA", "1,00") + S("-GRADES-") + kCrLf +
                                S("COR/TAMANHO/QTD/QTD DEVOLVIDA") + kCrLf + S("1-AZUL/2-M/1/1") + kCrLf));
        // The trailing slash closes an empty validity date, as lote() stores none.
        QVERIFY(log(n).contains(S("-LOTES-") + kCrLf + S("PK/LOTE/QTD/QTD DEVOLVIDA/VALIDADE") + kCrLf +
                                S("7/L7/1/1/") + kCrLf));
        c().exec(S("update clientes set credito_compra = 0 where codigo = :a"), {{S("a"), ana}});
    }

    // Vouchers on: the return gets a new voucher at its credit total; reversed, a later return
    // of the line takes the same voucher again at the new total.
    void valeRetomado() {
        const qint64 n = venda("V", {item(101, "CANETA", "2", "10.00", "2")});
        const qint64 pk = pks(n)[0];
        test::ScriptedPrompts p;
        esperaCredito(p);
        const auto f = sales::DevolveItens(c(), n, k(true), perguntas());
        QVERIFY(f.vale);
        // Here :n is the voucher's code, not the sale's number. The estornado column of this table
        // reads t or f, while sale lines and movements use S and N.
        QCOMPARE(
            q("select numero_venda, valor_credito, estornado from credito_pdv where codigo = :n", *f.vale),
            S("%1|20.00|f").arg(n));
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), n, pk, k(true)), TResultadoEstornoDevolucao::Estornada);
        QCOMPARE(q("select estornado from credito_pdv where codigo = :n", *f.vale), S("t"));
        // The reversal cleared the line's returned quantity, so it has to be set again before
        // another return. Asking back 1 of 2 splits the line and gives 10.00, a value different
        // from the first voucher's.
        c().exec(S("update vendas2 set qtd_devolvida = 1 where pk = :n"), {{S("n"), pk}});
        esperaCredito(p);
        const auto g = sales::DevolveItens(c(), n, k(true), perguntas());
        CONFERE(p);
        QCOMPARE(g.vale, f.vale);
        QCOMPARE(q("select valor_credito, estornado from credito_pdv where codigo = :n", *f.vale),
                 S("10.00|f"));
        // Counts the whole table, which works because no earlier test turns vouchers on.
        QCOMPARE(q("select count(*) from credito_pdv"), S("1"));
        c().exec(S("update clientes set credito_compra = 0 where codigo = :a"), {{S("a"), ana}});
    }

    // A failure in the transaction leaves every table as it was, the split apart.
    void falhaInjetada() {
        // Vouchers and credit are both in play, so the failure must undo stock, the customer's
        // balance and the voucher together.
        const qint64 n = venda("V", {item(101, "CANETA", "3", "10.00", "1")});
        const QString antes = estado(n);
        falhaNoLog(true);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::Yes);
        p.expect(S(kOutroCliente), ui::PromptAnswer::No);
        // No success message is scripted: the exception has to leave the call before it would be
        // shown.
        QVERIFY_THROWS_EXCEPTION(std::exception, sales::DevolveItens(c(), n, k(true), perguntas()));
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        // The split was stored on its own before the failing transaction, so the rollback does not
        // join the lines again. The returned part stays marked N and can be returned later.
        QCOMPARE(q("select qtd, devolvido from vendas2 where numero = :n order by pk", n),
                 S("2.00|N;1.00|N"));
        QCOMPARE(q("select count(*) from credito_pdv where numero_venda = :n", n), S("0"));
        falhaNoLog(false);
    }

    // Two stations returning the same line: the second to commit finds it changed and applies
    // nothing.
    void duasEstacoes() {
        const qint64 n = venda("V", {item(101, "CANETA", "1", "10.00", "1")});
        // A connection of its own, and so a transaction of its own, is needed to act as a second
        // station.
        auto outra = tdb->connect();
        const double e = estoque(101);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::Yes);
        p.expect(S(kOutroCliente), ui::PromptAnswer::Yes);
        p.expect(S(sales::kDadosAlterados));
        // Only the customer lookup is replaced. It runs after the questions have begun and before
        // this station writes its return, which is the gap the test needs.
        sales::TPerguntasDevolucao primeira = perguntas();
        // The other station returns the line while this one stands at the customer lookup.
        primeira.outroCliente = [&] {
            // The other station answers a script of its own, so its questions do not count against
            // the order expected in p.
            test::ScriptedPrompts dentro;
            esperaCredito(dentro);
            sales::DevolveItens(*outra, n, k(), perguntas());
            return std::optional<sales::TClienteCredito>();
        };
        QCOMPARE(sales::DevolveItens(c(), n, k(), primeira).resultado, TResultadoDevolucao::Alterada);
        CONFERE(p);
        // One unit, one log row and one credit of 10.00: only the other station's return counts,
        // and this one adds nothing on top of it.
        QCOMPARE(estoque(101), e + 1);
        QCOMPARE(q("select count(*) from log where numero_venda = :n", n), S("1"));
        QCOMPARE(credito(ana), S("10.00"));
        c().exec(S("update clientes set credito_compra = 0 where codigo = :a"), {{S("a"), ana}});
    }

    // Returned and refunded in money today, then reversed: the movement is reversed, the goods
    // leave stock again and everything is as before the return; the next day it is refused.
    void estornoMesmoDiaEOutro() {
        const qint64 n = venda("V", {item(102, "CADERNO", "2", "10.00", "2")});
        const qint64 pk = pks(n)[0];
        const QString antes = estado(n);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        sales::DevolveItens(c(), n, k(), perguntas());
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), n, pk, k()), TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        QCOMPARE(q("select estornado from caimov1 where numero_venda = :n", n), S("S"));
        // The reversal empties the returned quantity and the date, puts the mark back to N and
        // leaves S in estornado with today's date. The line can then be returned again, as the
        // second half does.
        QCOMPARE(q("select devolvido, qtd_devolvida, data_devolucao, estornado, data_estornado = "
                   "current_date from "
                   "vendas2 where pk = :n",
                   pk),
                 S("N|||S|t"));
        // Skips the first row, which the return wrote, and compares only what the reversal added.
        // The heading still shows the returned quantity and date that the line itself no longer
        // has.
        QCOMPARE(log(n).section(QLatin1Char('#'), 1),
                 S("-ESTORNO DEVOLUÇÃO DE PRODUTO-") + kCrLf +
                     S("PK/CÓDIGO/PRODUTO/QTD/QTD DEVOLVIDA/DATA DEVOLUÇÃO") + kCrLf +
                     S("%1/102/CADERNO/2,00/2,00/%2").arg(pk).arg(hoje.toString(S("dd/MM/yyyy"))) + kCrLf +
                     S("ESTORNA A DEVOLUÇÃO NO VALOR DE R$ 20,00") + kCrLf);
        // Old minus new is positive because the goods leave stock, the opposite direction of a
        // return.
        QCOMPARE(q("select motivo, qtd_antiga - qtd_nova from produtos_estoque where codigo_produto = 102 "
                   "order by lancamento "
                   "desc limit 1"),
                 S("ESTORNO DE DEVOLUÇÃO, POR.: MARIA|2.00"));

        // Returned again, and the refund dated yesterday: refused, nothing changes.
        c().exec(S("update vendas2 set qtd_devolvida = 2 where pk = :n"), {{S("n"), pk}});
        // From here the script p serves a second round on the same line; its earlier expectations
        // were already checked above.
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kGeraCredito), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        sales::DevolveItens(c(), n, k(), perguntas());
        // Dates the movement back and leaves the clock alone, which gives the same difference of
        // one day. The filter spares the movement of the first round, already reversed.
        c().exec(S("update caimov1 set data = data - 1 where numero_venda = :n and estornado = 'N'"),
                 {{S("n"), n}});
        // Taken after the return, because a refusal must keep the returned state and not bring
        // back the one before it.
        const QString devolvida = estado(n);
        // The confirmation comes before the date check, so the refusal appears only after a Yes.
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        p.expect(S("Data da devolução diferente da data atual, impossível efetuar o estorno!"));
        QCOMPARE(sales::EstornaDevolucao(c(), n, pk, k()), TResultadoEstornoDevolucao::Recusada);
        CONFERE(p);
        QCOMPARE(estado(n), devolvida);
        QCOMPARE(q("select devolvido from vendas2 where pk = :n", pk), S("S"));
    }

    // Credit of 20.00 of which the customer spent part: the reversal is refused and nothing
    // changes.
    void creditoGasto() {
        const qint64 n = venda("V", {item(101, "CANETA", "2", "10.00", "2")});
        const qint64 pk = pks(n)[0];
        test::ScriptedPrompts p;
        esperaCredito(p);
        sales::DevolveItens(c(), n, k(), perguntas());
        // Plays the part of a purchase paid with credit: 12 is less than the 20.00 generated, so
        // the balance can no longer cover taking it back.
        c().exec(S("update clientes set credito_compra = 12 where codigo = :a"), {{S("a"), ana}});
        const QString antes = estado(n);
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        p.expect(S("O crédito gerado dessa Devolução ja foi utilizado, Impossivel estornar Devolução"));
        QCOMPARE(sales::EstornaDevolucao(c(), n, pk, k()), TResultadoEstornoDevolucao::Recusada);
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        // The snapshot does not cover sale lines, so the mark is checked here: the line still
        // counts as returned.
        QCOMPARE(q("select devolvido from vendas2 where pk = :n", pk), S("S"));
        c().exec(S("update clientes set credito_compra = 0 where codigo = :a"), {{S("a"), ana}});
    }

    // A credit sale whose return deleted installment C (40.00) and lowered B from 60.00 to 20.00:
    // the reversal raises B back and makes C again, with both in the log, and the receivables
    // are as before.
    void estornoParcelas() {
        // The line is worth 80.00. C takes 40.00 and is deleted, B gives up the other 40.00 and
        // falls to 20.00, and A is never reached.
        const qint64 n = venda("P", {item(101, "CANETA", "8", "10.00", "8")});
        const qint64 a = receber(n, "A", "50.00"), b = receber(n, "B", "60.00"),
                     cc = receber(n, "C", "40.00");
        // Each installment also has a row in vendas3 that points to it through receber; the last
        // check follows these links.
        for (const auto& [lanc, valor] : QList<QPair<qint64, int>>{{a, 50}, {b, 60}, {cc, 40}})
            test::InsereLinha(c(), S("vendas3"),
                              {{S("numero"), n},
                               {S("valor"), valor},
                               {S("receber"), lanc},
                               {S("vencimento"), hoje.addDays(30)}});
        const QString antes = estado(n);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kCreditoTotal), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        sales::DevolveItens(c(), n, k(), perguntas());
        QCOMPARE(q("select abc, valor from receber where documento = :n order by abc", n),
                 S("A|50.00;B|20.00"));
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), n, pks(n)[0], k()), TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        // C comes back as a new row with a new key, so it has to be looked up. The snapshot still
        // matches because it compares letters and amounts, not keys.
        const QString nova = q("select lancamento from receber where documento = :n and abc = 'C'", n);
        QVERIFY(log(n)
                    .section(QLatin1Char('#'), 1)
                    .endsWith(S("ARRUMA PARCELA B, LANCAMENTO %1 NO VALOR DE R$ 20,00 PARA R$ 60,00").arg(b) +
                              kCrLf + S("INSERE PARCELA C, LANCAMENTO %1 NO VALOR DE R$ 40,00").arg(nova) +
                              kCrLf));
        // The parameter here is the installment's key. The text marks the installment as made by a
        // reversal, which tells it from an original one.
        QCOMPARE(q("select historico from receber where lancamento = :n", nova.toLongLong()),
                 S("VENDA - VENDA A PRAZO *ESTORNO DEVOLUÇÃO*"));
        // The third link now leads to the new C; the links of A and B keep their keys, since those
        // rows were changed in place at most.
        QCOMPARE(q("select receber from vendas3 where numero = :n order by pk", n),
                 S("%1;%2;%3").arg(a).arg(b).arg(nova));
    }

    // A partly paid installment that the return settled opens again when it is raised back.
    void estornoParcelaParcial() {
        // The line's 50.00 equals the installment, so it is settled with nothing left over and no
        // credit question follows.
        const qint64 n = venda("P", {item(102, "CADERNO", "5", "10.00", "5")});
        const qint64 l =
            receber(n, "A", "50.00", {{S("valor_t_parc"), 30}, {S("data_parc"), hoje.addDays(-1)}});
        test::InsereLinha(c(), S("vendas3"), {{S("numero"), n}, {S("valor"), 50}, {S("receber"), l}});
        const QString antes = estado(n);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kCreditoTotal), ui::PromptAnswer::No);
        p.expect(S(kSucesso));
        sales::DevolveItens(c(), n, k(), perguntas());
        // Makes sure the installment was closed first; without this, the comparison after the
        // reversal could pass with nothing having happened.
        QCOMPARE(q("select recebido from receber where documento = :n", n), S("S"));
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), n, pks(n)[0], k()), TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        // Covers the reopening too, because the snapshot includes the received mark, the received
        // amount and date, and the partial payment of 30.
        QCOMPARE(estado(n), antes);
    }

    // A line sold by lot and by size and colour gives back only its lot rows; a kit is known by
    // its product's type.
    void estornoLoteEKit() {
        // The kit line keeps the default type P while product 200 is of type K, which shows
        // whether the line or the product decides. Both lines are worth 0.00, so no settlement
        // questions get in the way.
        const qint64 n =
            venda("V", {item(300, "CAMISA", "1", "0.00", "1", {{S("lote"), S("S")}, {S("grade"), S("S")}}),
                        item(200, "KIT ESCOLAR", "1", "0.00", "1")});
        const QList<qint64> l = pks(n);
        // The returned quantity on the breakdown rows is 0 here, and yet the return below adds the
        // size row's 1 back to stock.
        grade(n, l[0], 1, 0);
        lote(n, l[0], 1, 0);
        test::InsereLinha(c(), S("vendas2_kit"),
                          {{S("vendas2_pk"), l[1]}, {S("codigo_produto"), 104}, {S("qtd"), 2}});
        // As in parcialGradeLote, these names hide the helpers from here on.
        const QString grade = q("select qtd from produto_grade"), lote = q("select qtd from produto_lote");
        const double e104 = estoque(104);
        test::ScriptedPrompts p;
        p.expect(S(kConfirma), ui::PromptAnswer::Yes);
        p.expect(S(kSucesso));
        sales::DevolveItens(c(), n, k(), perguntas());
        // The kit line's own type says nothing: the return put back no component.
        QCOMPARE(estoque(104), e104);
        QCOMPARE(q("select qtd from produto_grade").toDouble(), grade.toDouble() + 1);
        // Without a shared voucher each line is reversed by its own call, with its own question.
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        sales::EstornaDevolucao(c(), n, l[0], k());
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        sales::EstornaDevolucao(c(), n, l[1], k());
        CONFERE(p);
        QCOMPARE(q("select qtd from produto_lote"), lote);
        QCOMPARE(q("select qtd from produto_grade").toDouble(), grade.toDouble() + 1);
        // The reversal goes by the product's type and takes out the kit's two components.
        QCOMPARE(estoque(104), e104 - 2);
        QCOMPARE(q("select codigo_kit, motivo from produtos_estoque where codigo_produto = 104 order by "
                   "lancamento "
                   "desc limit 1"),
                 S("200|DEVOLUÇÃO DE PRODUTO KIT, POR.: MARIA"));
        // The size stock ends one higher than it began, so it is put back for later tests. The
        // saved value is a text, hence the cast to numeric.
        c().exec(S("update produto_grade set qtd = cast(:g as numeric)"), {{S("g"), grade}});
    }

    // Vouchers on: reversing one line of a return that shared a voucher reverses all of them,
    // each with its own log row repeating the earlier entries.
    void valeCompartilhado() {
        // Values of 10.00 and 5.00 make a voucher of 15.00, and the different amounts show in the
        // log which line was reversed last.
        const qint64 n =
            venda("V", {item(101, "CANETA", "1", "10.00", "1"), item(102, "CADERNO", "1", "5.00", "1")});
        const QList<qint64> l = pks(n);
        const QString antes = estado(n);
        test::ScriptedPrompts p;
        esperaCredito(p);
        const auto f = sales::DevolveItens(c(), n, k(true), perguntas());
        QCOMPARE(q("select valor_credito from credito_pdv where codigo = :n", *f.vale), S("15.00"));
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        // The second line is the one named, and a single question covers both.
        QCOMPARE(sales::EstornaDevolucao(c(), n, l[1], k(true)), TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        QCOMPARE(q("select estornado from vendas2 where numero = :n order by pk", n), S("S;S"));
        const QStringList logs = log(n).split(QLatin1Char('#'));
        // One row from the return and one for each reversed line.
        QCOMPARE(logs.size(), 3);
        // The entries pile up during the reversal, so the second line's row holds the first's text
        // and then its own.
        QVERIFY(logs[2].startsWith(logs[1]));
        QVERIFY(logs[2].endsWith(S("RETIRA O CRÉDITO GERADO NO VALOR DE R$ 5,00") + kCrLf));
        QCOMPARE(q("select estornado from credito_pdv where codigo = :n", *f.vale), S("t"));
    }

    // A failure inside the reversal leaves every table as it was.
    void estornoFalhaInjetada() {
        const qint64 n = venda("V", {item(101, "CANETA", "1", "10.00", "1")});
        test::ScriptedPrompts p;
        esperaCredito(p);
        sales::DevolveItens(c(), n, k(), perguntas());
        const QString antes = estado(n);
        // Turned on only now, because the return above has to write its own log row.
        falhaNoLog(true);
        p.expect(S(kEstornar), ui::PromptAnswer::Yes);
        QVERIFY_THROWS_EXCEPTION(std::exception, sales::EstornaDevolucao(c(), n, pks(n)[0], k()));
        CONFERE(p);
        QCOMPARE(estado(n), antes);
        // The line is still marked as returned, so the reversal can be tried again.
        QCOMPARE(q("select devolvido from vendas2 where numero = :n", n), S("S"));
        falhaNoLog(false);
        c().exec(S("update clientes set credito_compra = 0 where codigo = :a"), {{S("a"), ana}});
    }
};

// Runs without a graphical application, which is enough because scripted prompts and callbacks
// take the place of the dialogs.
QTEST_GUILESS_MAIN(TstDevolucaoItens)
#include "tst_devolucaoitens.moc"
