/*
 * Settles sales whose services were delivered at a new worth, and compares every amount and log
 * text with what the database then holds. Before each case init builds a new database with a
 * customer, a cash session and a fixed clock. The helpers then lay down a sale with its
 * installments and receipts, and Calcula_Servico_Entregue runs with a context and scripted answers
 * in place of the refund dialog. Results are read back as text, either by single queries or as a
 * picture taken before and after. The last test goes through LiquidaServicosEntregues, which also
 * moves the state of the services.
 */
#include "platform/core/Clock.h"
#include "sales/ServicoEntregue.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LinhasTexto.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"
#include "tests/support/VendaLancada.h"

#include <QTest>

using namespace tulvar;

namespace {

// The settlement's today, and an earlier day used as the default issue date. Whether a sale was
// issued today decides where a cash refund is written: on the sale itself, or as a movement in the
// open session.
const QDate kHoje(2026, 3, 5);
const QDate kOutroDia(2026, 3, 2);

// The rows a settlement may write, as text, for the sale: header, receivables, installment lines,
// the customer's credit, cash movements and their settled installments, and the log.
QString Retrato(db::Connection& c, qint64 numero, qint64 cliente, bool comLog = true) {
    const db::Params p{{S("n"), numero}, {S("c"), cliente}};
    const char* consultas[] = {
        "select sub_total, total, dinheiro, credito_compra_gerado from vendas1 where numero = :n",
        "select valor, valor_recebido, valor_t_parc, recebido, data_recebimento, vencimento, abc, historico, "
        "emissao, documento_vendas from receber where documento = :n order by vencimento, lancamento",
        "select valor, vencimento, receber is not null from vendas3 where numero = :n order by vencimento, "
        "pk",
        "select credito_compra from clientes where codigo = :c",
        "select numero, estacao, data, operacao, dinheiro, cheque_bom, cheque_pre, total, historico, "
        "codigo_cliente, nome_cliente, numero_venda from caimov1 where numero_venda = :n or lancamento in "
        "(select "
        "lancamento from caimov2 where documento = :n) order by lancamento",
        "select valor from caimov2 where documento = :n order by pk",
        "select codigo_vendedor, nome_vendedor, codigo_cliente, nome_cliente, estacao, operacao from log "
        "where "
        "numero_venda = :n order by pk"};
    QStringList l;
    for (const char* q : consultas) {
        // The log is left out for cases where the settlement writes a log row and must change
        // nothing else.
        if (!comLog && QByteArray(q).contains(" from log "))
            continue;
        const QString sql = QString::fromUtf8(q);
        db::Params usados;
        // A query is given just the parameters it names: the customer's credit takes :c, the
        // others take :n.
        for (const auto& par : p)
            if (sql.contains(S(":") + par.first))
                usados << par;
        const QString linhas = test::LinhasComoTexto(c, sql, usados, S("\n"));
        if (!linhas.isEmpty())
            l << linhas;
        // The mark is written even when a query returns nothing, so a row cannot leave one table
        // and appear in another with the same overall text.
        l << S("--");
    }
    return l.join(QLatin1Char('\n'));
}

} // namespace

// The settlement of delivered services: each case is a sale as the booking left it, the new
// worth of its lines, and everything the settlement writes.
class TstServicoEntregue : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    qint64 cliente = 0;
    // Number of the cash session opened by init; receipts are written under it, and a refund made
    // on another day must carry it too.
    int caixa = 0;

    db::Connection& c() { return tdb->conn(); }

    // A sale of items worth `prod` and services worth `serv` (as delivered), with the header given.
    qint64 venda(const QVariantMap& cabecalho, const char* prod, const char* serv,
                 const QList<QVariantMap>& parcelas = {}) {
        // Builds a sale with one product line and one service line, so its new total is prod plus
        // serv, less the discount. The total in the header is the one from before the delivery and
        // often differs on purpose.
        test::VendaLancada v;
        // Values given by the caller replace these defaults, as when a test passes today as the
        // issue date or another sale type.
        v.cabecalho = test::Junta({{S("emissao"), kOutroDia},
                                   {S("tipo"), S("V")},
                                   {S("codigo_cliente"), cliente},
                                   {S("nome_cliente"), S("JOAO DA SILVA")},
                                   {S("documento"), 77},
                                   {S("desconto"), 0}},
                                  cabecalho);
        v.itens = {
            {{S("codigo_produto"), 1}, {S("nome_produto"), S("ARMACAO")}, {S("valor_total"), V(prod)}}};
        // Situation 3 is the one the settlement accepts as finished; depoisDaJanela shows a
        // service in situation 2 holding it back.
        v.servicos = {{{S("servico"), S("LENTE")}, {S("valor_total"), V(serv)}, {S("situacao"), 3}}};
        v.parcelas = parcelas;
        return test::LancaVendaTeste(c(), v);
    }
    // Adds an installment and returns its key. A received one counts as paid in full, an open one
    // has no received value, and a partial payment is passed through outras.
    qint64 receber(qint64 numero, const char* valor, const QDate& venc, bool recebido,
                   const QVariantMap& outras = {}) {
        return test::InsereLinha(c(), S("receber"),
                                 test::Junta({{S("documento"), numero},
                                              {S("codigo_cliente"), cliente},
                                              {S("valor"), V(valor)},
                                              {S("vencimento"), venc},
                                              {S("recebido"), recebido ? S("S") : S("N")},
                                              {S("valor_recebido"), recebido ? V(valor) : QVariant()}},
                                             outras),
                                 S("lancamento"));
    }
    // A receipt of the installment, paid as given.
    qint64 recebimento(qint64 numero, qint64 lanc, const char* valor, const char* dinheiro,
                       const char* cartao) {
        // The movement holds how the money came in (cash or card), which for a credit sale decides
        // whether an excess goes back as credit or as cash.
        const qint64 m = test::InsereLinha(c(), S("caimov1"),
                                           {{S("numero"), caixa},
                                            {S("data"), kOutroDia},
                                            {S("operacao"), S("R")},
                                            {S("total"), V(valor)},
                                            {S("dinheiro"), V(dinheiro)},
                                            {S("cartao"), V(cartao)}},
                                           S("lancamento"));
        // This row ties the movement to the installment through lanc_receber; aPrazoMesmoDia
        // follows that link to see the receipt lowered.
        test::InsereLinha(c(), S("caimov2"),
                          {{S("lancamento"), m},
                           {S("numero"), caixa},
                           {S("data"), kOutroDia},
                           {S("documento"), numero},
                           {S("lanc_receber"), lanc},
                           {S("valor"), V(valor)}});
        return m;
    }

    // Inserts a seller at every call, so tests check the seller's name and just the presence of a
    // code. Retrato does not read that table, so calling this after a picture is taken does not
    // disturb the comparison.
    sales::TContextoServicoEntregue contexto() {
        sales::TContextoServicoEntregue k;
        k.estacao = 1;
        k.hoje = kHoje;
        k.codigoVendedor = test::InsereVendedor(c(), S("PEDRO"));
        k.nomeVendedor = S("PEDRO");
        k.usuario = {5, S("CARLA")};
        return k;
    }
    // The refund dialog's answers: confirmed as prepared, and what it was shown.
    QList<TCaimov1> mostrados;
    // Builds the answers for one run: sim is the reply to the refund dialog and caixaAberto tells
    // whether a cash session is open. The list of movements shown is emptied here, so its size
    // counts the refunds asked since the latest call.
    sales::TPerguntasServicoEntregue confirma(bool sim = true, bool caixaAberto = true) {
        mostrados.clear();
        sales::TPerguntasServicoEntregue p;
        // Captured by value, because the function is called after this parameter is gone.
        p.caixaAberto = [caixaAberto] { return caixaAberto; };
        p.devolucao = [this, sim](TCaimov1& m) {
            mostrados << m;
            return sim;
        };
        return p;
    }
    // Reads the first log row of the sale, which is enough because the tests using it settle each
    // sale once.
    QString log(qint64 numero) {
        return c()
            .exec(S("select operacao from log where numero_venda = :n order by pk"), {{S("n"), numero}})
            .text(0, 0);
    }
    QString linha(const char* sql, qint64 numero) {
        return test::LinhasComoTexto(c(), QString::fromUtf8(sql), {{S("n"), numero}});
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        // The clock is held on the same day as the context's hoje, so dates taken from either
        // agree.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        // The customer starts with a credit of 5, which is part of the balances expected later: 15
        // after a credit of 10, 25 after one of 20.
        cliente = test::InsereCliente(c(), S("JOAO DA SILVA"), {{S("credito_compra"), V("5")}});
        caixa = test::insereCaixa(c(), 1, kHoje, 1, false);
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Not booked: the totals follow the lines, and nothing else is written.
    void naoLancada() {
        // 30 + 20 gives a subtotal of 50, and the discount of 5 leaves 45, which replaces the old
        // 40 in the header.
        const qint64 n = venda({{S("lancado"), S("N")}, {S("desconto"), 5}, {S("total"), 40}}, "30", "20");
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(linha("select sub_total, total from vendas1 where numero = :n", n), S("50.00|45.00"));
        // The sale was not booked, so the log has just the three amounts, with no line for the
        // sale type or an operation.
        QCOMPARE(log(n),
                 S("VALOR RECEBER       .: 0,00\r\nVALOR RECEBIDO      .: 0,00\r\nVALOR TOTAL NOVO .: "
                   "45,00\r\n"));
        QVERIFY(mostrados.isEmpty());
    }

    // A booked sale whose new total is what was paid but not its header's total, and a sale of an
    // unknown type, are refused: nothing written, no log.
    void recusadas_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("total");
        QTest::newRow("total diferente") << S("V") << 60;
        QTest::newRow("tipo desconhecido") << S("X") << 50;
    }
    void recusadas() {
        QFETCH(QString, tipo);
        QFETCH(int, total);
        // The lines add up to 50 and 50 was paid, so there is no difference to settle. In the
        // first case the header says 60 and that alone causes the refusal; in the second the
        // header agrees and the cause is the type.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("tipo"), tipo}, {S("total"), total}}, "30", "20");
        receber(n, "50", kOutroDia, true);
        // Taken with the log included, so a refusal that left a log row behind would be caught.
        const QString antes = Retrato(c(), n, cliente);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Recusada);
        QCOMPARE(Retrato(c(), n, cliente), antes);
    }

    // Cash sale worth more now: with an installment still open nothing changes but the log; with
    // none a receivable for the difference.
    void aVistaMaior() {
        // New total 70 against 50 received and 10 open: 10 remain uncovered, yet the open
        // installment is enough to stop a new receivable from being made.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("total"), 60}}, "40", "30");
        receber(n, "50", kOutroDia, true);
        receber(n, "10", kHoje.addDays(30), false);
        const QString antes = Retrato(c(), n, cliente, false);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(log(n),
                 S("VALOR RECEBER       .: 10,00\r\nVALOR RECEBIDO      .: 50,00\r\nVALOR TOTAL NOVO .: "
                   "70,00\r\nTIPO VENDA                .: Á VISTA\r\n"));
        QCOMPARE(Retrato(c(), n, cliente, false), antes);

        // The same worth of 70 with 50 paid and nothing open: the missing 20 becomes a receivable
        // issued and due today. The header keeps its old total of 50, unlike a credit sale, where
        // the total is corrected.
        const qint64 m = venda({{S("lancado"), S("S")}, {S("total"), 50}}, "40", "30");
        receber(m, "50", kOutroDia, true);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), m, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(linha("select valor, recebido, emissao, vencimento, abc, historico, documento_vendas, "
                       "codigo_cliente from receber where documento = :n and recebido = 'N'",
                       m),
                 S("20.00|N|2026-03-05|2026-03-05|A|VENDA A VISTA - VALOR ATUALIZADO|77|%1").arg(cliente));
        QCOMPARE(linha("select total from vendas1 where numero = :n", m), S("50.00"));
        QCOMPARE(log(m),
                 S("VALOR RECEBER       .: 0,00\r\nVALOR RECEBIDO      .: 50,00\r\nVALOR TOTAL NOVO .: "
                   "70,00\r\nTIPO VENDA                .: Á VISTA\r\nOPERAÇÃO                  .: GEROU "
                   "PARCELA CONTAS A RECEBER NO VALOR DE 20,00\r\n"));
        QCOMPARE(
            linha("select codigo_vendedor is not null, nome_vendedor, estacao, nome_cliente from log where "
                  "numero_venda = :n",
                  m),
            S("t|PEDRO|1|JOAO DA SILVA"));
    }

    // Credit sale worth more: the latest open installment is raised; with none, a receivable with
    // the letter after the installment lines ("D" after three) and a new installment line.
    void aPrazoMaior() {
        // New total 100 against 90 open: the missing 10 goes to the installment due last, so b
        // rises from 45 to 55 and a stays as it was.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("tipo"), S("P")}, {S("total"), 90}}, "60", "40");
        const qint64 a = receber(n, "45", kHoje.addDays(30), false);
        const qint64 b = receber(n, "45", kHoje.addDays(60), false);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(linha("select lancamento, valor from receber where documento = :n order by lancamento", n),
                 S("%1|45.00;%2|55.00").arg(a).arg(b));
        QCOMPARE(linha("select total from vendas1 where numero = :n", n), S("100.00"));
        // The first three lines of the log hold the amounts, so the comparison starts at the sale
        // type.
        QCOMPARE(
            log(n).section(S("\r\n"), 3),
            S("TIPO VENDA                .: Á PRAZO\r\nOPERAÇÃO                  .:  ALTEROU O VALOR DA "
              "PARCELA NÃO RECEBIDA, SOMANDO O VALOR ANTIGO COM O RESTANTE A RECEBER DE 10,00 + VALOR ANTIGO "
              "DE 45,00 = 55,00 . E ARRUMOU O VALOR TOTAL DA VENDA! "));

        // The latest due date sits in the middle of the list. The new installment must take that
        // date, 31 May, which neither the first nor the last line inserted would give.
        const QList<QVariantMap> linhas{{{S("valor"), 30}, {S("vencimento"), kOutroDia.addDays(30)}},
                                        {{S("valor"), 30}, {S("vencimento"), kOutroDia.addDays(90)}},
                                        {{S("valor"), 30}, {S("vencimento"), kOutroDia.addDays(60)}}};
        const qint64 m =
            venda({{S("lancado"), S("S")}, {S("tipo"), S("P")}, {S("total"), 90}}, "60", "40", linhas);
        // The one receivable is fully received, which leaves no open installment to raise and
        // forces a new one for 100 - 90 = 10.
        receber(m, "90", kOutroDia.addDays(30), true);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), m, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(
            linha("select valor, vencimento, abc, historico from receber where documento = :n and recebido = "
                  "'N'",
                  m),
            S("10.00|2026-05-31|D|VENDA A PRAZO - VALOR ATUALIZADO"));
        // The join finds a row only if the new installment line points to the new receivable, so
        // it proves the link as well as the values.
        QCOMPARE(
            linha("select v.valor, v.vencimento from vendas3 v join receber r on r.lancamento = v.receber "
                  "where v.numero = :n",
                  m),
            S("10.00|2026-05-31"));
        QCOMPARE(linha("select total from vendas1 where numero = :n", m), S("100.00"));
        QVERIFY(log(m).endsWith(
            S("OPERAÇÃO                  .:  GEROU UMA NOVA PARCELA NO CONTAS À RECEBER COM O "
              "VALOR DE 10,00 E TAMBEM INCLUIU NA VENDA . E ARRUMOU O VALOR TOTAL DA VENDA! ")));
    }

    // Credit sale worth less: the open installments are lowered from the latest; an excess smaller
    // than the latest only lowers it; larger ones delete it, or close a partly paid one at what was
    // paid; the card part of the receipts becomes credit, the rest a cash refund.
    void aPrazoMenor() {
        // New total 80 against 100 open: the excess of 20 is smaller than the latest installment,
        // so b drops to 30 and nothing is deleted or refunded.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("tipo"), S("P")}, {S("total"), 100}}, "60", "20");
        const qint64 a = receber(n, "50", kHoje.addDays(30), false);
        const qint64 b = receber(n, "50", kHoje.addDays(60), false);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(linha("select lancamento, valor from receber where documento = :n order by lancamento", n),
                 S("%1|50.00;%2|30.00").arg(a).arg(b));
        QCOMPARE(
            log(n).section(S("\r\n"), 4),
            S("OPERAÇÃO                  .: ARRUMA O VALOR DA PARCELA A RECEBER. Nº LANCAMENTO = %1 VALOR "
              "ANTIGO = 50,00 VALOR NOVO = 30,00\r\n")
                .arg(b));
        QVERIFY(mostrados.isEmpty());

        const qint64 m = venda({{S("lancado"), S("S")}, {S("tipo"), S("P")}, {S("total"), 130}}, "30", "10");
        const qint64 r = receber(m, "30", kOutroDia, true);
        // Paid wholly by card, which is why the final excess becomes credit and the refund dialog
        // is not shown.
        recebimento(m, r, "30", "0", "30");
        const qint64 e = receber(m, "50", kHoje.addDays(30), false);
        // Still open but with 20 already paid on it, so it cannot simply be deleted: that would
        // lose the record of the payment.
        const qint64 f = receber(m, "50", kHoje.addDays(60), false,
                                 {{S("valor_t_parc"), V("20")}, {S("data_parc"), kHoje.addDays(-1)}});
        // ABERTO 100, RECEBIDO 20 + 30 = 50, PAGO 150, NOVO 40: X = 110; f (50) closes, X 60; e (50)
        // deleted, X 10; card 30 >= 10: credit 10.
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), m, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        // The partly paid installment is closed with value and received value both at 20, and its
        // receipt date is that of the partial payment, 4 March. The untouched one is gone from the
        // list.
        QCOMPARE(
            linha("select lancamento, valor, valor_recebido, recebido, data_recebimento from receber where "
                  "documento = :n order by lancamento",
                  m),
            S("%1|30.00|30.00|S|;%2|20.00|20.00|S|2026-03-04").arg(r).arg(f));
        Q_UNUSED(e);
        QCOMPARE(linha("select credito_compra from clientes where codigo = :n", cliente), S("15.00"));
        QCOMPARE(linha("select credito_compra_gerado, total from vendas1 where numero = :n", m),
                 S("10.00|130.00"));
        QCOMPARE(
            log(m).section(S("\r\n"), 3),
            S("TIPO VENDA                .: Á PRAZO\r\nOPERAÇÃO                  .: ARRUMA O VALOR DA "
              "PARCELA "
              "COM UM RECEBIMENTO PARCIAL, JOGANDO O VALOR PARCIAL NO VALOR REAL E RECEBENDO ESSA PARCELA. "
              "Nº "
              "LANCAMENTO = %1 VALOR ANTIGO = 50,00 VALOR NOVO = 20,00\r\nDELETA A PARCELA POIS ELA NÃO FOI "
              "RECEBIDA E O VALOR TOTAL É MENOR QUE A PARCELA. Nº LANCAMENTO = %2 VALOR = 50,00\r\nGERA "
              "CRÉDITO PARA O CLIENTE NO VALOR DE 10,00\r\n")
                .arg(f)
                .arg(e));
        QVERIFY(mostrados.isEmpty());
    }

    // Cash sale worth less: the card part becomes credit in full; without one the excess is refunded
    // in cash, into the open session on another day, on the sale itself on its day.
    void aVistaMenor() {
        // New total 80 against 100 paid leaves 20 to give back. The header's card part of 30
        // covers it, so the customer gets 20 of credit and is not asked about cash.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("total"), 100}, {S("cartao"), 30}}, "60", "20");
        receber(n, "100", kOutroDia, true);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QVERIFY(mostrados.isEmpty());
        QCOMPARE(linha("select credito_compra from clientes where codigo = :n", cliente), S("25.00"));
        QCOMPARE(linha("select credito_compra_gerado from vendas1 where numero = :n", n), S("20.00"));
        QVERIFY(log(n).endsWith(
            S("Á VISTA\r\nOPERAÇÃO                  .: GEROU CRÉDITO PARA O CLIENTE DE 20,00\r\n")));

        // The same excess of 20 with no card part: it goes through the refund dialog once.
        const qint64 m = venda({{S("lancado"), S("S")}, {S("total"), 100}, {S("dinheiro"), 100}}, "60", "20");
        receber(m, "100", kOutroDia, true);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), m, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(mostrados.size(), 1);
        // The sale was issued on another day, so the refund becomes a movement of type D in
        // today's open session.
        QCOMPARE(linha("select numero, estacao, data, operacao, dinheiro, total, historico, codigo_cliente, "
                       "nome_cliente, codigo_usuario, nome_usuario from caimov1 where numero_venda = :n",
                       m),
                 S("%1|1|2026-03-05|D|20.00|20.00|REFERENTE AO TROCO DA VENDA: %2|%3|JOAO DA SILVA|5|CARLA")
                     .arg(caixa)
                     .arg(m)
                     .arg(cliente));
        // The sale keeps its old figures, since the movement already accounts for the money
        // returned; changing both would count the 20 twice.
        QCOMPARE(linha("select total, dinheiro from vendas1 where numero = :n", m), S("100.00|100.00"));
        QVERIFY(log(m).endsWith(
            S("Á VISTA\r\nOPERAÇÃO                  .: FEZ A DEVOLUÇÃO DO TROCO EM DINHEIRO DE "
              "20,00 LANÇANDO NO CAIXA POIS A EMISSÃO É DIFERENTE DA DATA ATUAL!")));

        // On the day of the sale the sale itself is corrected.
        const qint64 h =
            venda({{S("lancado"), S("S")}, {S("total"), 100}, {S("dinheiro"), 100}, {S("emissao"), kHoje}},
                  "60", "20");
        receber(h, "100", kHoje, true);
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), h, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        // Issued today, so no movement is added and the sale's total and cash both fall from 100
        // to 80.
        QCOMPARE(linha("select count(*) from caimov1 where numero_venda = :n", h), S("0"));
        QCOMPARE(linha("select total, dinheiro from vendas1 where numero = :n", h), S("80.00|80.00"));
        QVERIFY(log(h).endsWith(
            S("FEZ A DEVOLUÇÃO DO TROCO EM DINHEIRO DE 20,00 E TAMBEM ARRUMOU O VALOR DA VENDA "
              "POIS A EMISSO DA VENDA É IGUAL A DATA ATUAL!")));
    }

    // A credit sale refunded on its day: the installment received first, its receipt and the first
    // installment line give the money back.
    void aPrazoMesmoDia() {
        // 70 + 20 makes 90 against 100 received in cash, so 10 must go back on the day of the
        // sale.
        const QList<QVariantMap> linhas{{{S("valor"), 50}, {S("vencimento"), kHoje}},
                                        {{S("valor"), 50}, {S("vencimento"), kHoje.addDays(30)}}};
        const qint64 n =
            venda({{S("lancado"), S("S")}, {S("tipo"), S("P")}, {S("total"), 100}, {S("emissao"), kHoje}},
                  "70", "20", linhas);
        const qint64 r1 = receber(n, "50", kHoje, true);
        const qint64 m1 = recebimento(n, r1, "50", "50", "0");
        const qint64 r2 = receber(n, "50", kHoje.addDays(30), true);
        recebimento(n, r2, "50", "50", "0");
        QCOMPARE(sales::Calcula_Servico_Entregue(c(), n, contexto(), confirma()),
                 sales::TResultadoServicoEntregue::Liquidada);
        QCOMPARE(mostrados.size(), 1);
        QCOMPARE(linha("select total from vendas1 where numero = :n", n), S("90.00"));
        // The whole 10 comes off the first installment, 50 to 40, in both its value and its
        // received value; the second stays at 50.
        QCOMPARE(linha("select lancamento, valor, valor_recebido from receber where documento = :n order by "
                       "lancamento",
                       n),
                 S("%1|40.00|40.00;%2|50.00|50.00").arg(r1).arg(r2));
        // The receipt, its settled line and the first installment line of the sale have to fall by
        // the same 10, or the cash session and the sale would no longer agree.
        QCOMPARE(linha("select dinheiro, total from caimov1 where lancamento = :n", m1), S("40.00|40.00"));
        QCOMPARE(linha("select valor from caimov2 where lanc_receber = :n", r1), S("40.00"));
        QCOMPARE(linha("select valor from vendas3 where numero = :n order by vencimento", n),
                 S("40.00;50.00"));
        // No refund movement as well: the receipt was already lowered, and a movement would take
        // the 10 out of the cash twice.
        QCOMPARE(linha("select count(*) from caimov1 where numero_venda = :n and operacao = 'D'", n), S("0"));
        QVERIFY(
            log(n).endsWith(S("OPERAÇÃO                  .: FAZ DEVOLUÇÃO NO VALOR DE 10,00 E ARRUMA O TOTAL "
                              "DA VENDA\r\n")));
    }

    // A cancelled refund, a refund with no open cash session, a sale changed by another station
    // while the refund was asked, and a failure inside the transaction leave every table as it was.
    void nadaMuda_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("devolucao cancelada") << 0;
        QTest::newRow("sem caixa aberto") << 1;
        QTest::newRow("alterada em outra estacao") << 2;
        QTest::newRow("falha na transacao") << 3;
    }
    void nadaMuda() {
        QFETCH(int, caso);
        // New total 80 against 100 paid in cash, issued on another day: without interference this
        // sale would be refunded 20, so each case stops a settlement that had something to write.
        const qint64 n = venda({{S("lancado"), S("S")}, {S("total"), 100}, {S("dinheiro"), 100}}, "60", "20");
        receber(n, "100", kOutroDia, true);
        const QString antes = Retrato(c(), n, cliente);
        // A separate connection plays the other station, so its update is not part of the
        // settlement's own work.
        auto outra = tdb->connect();
        sales::TPerguntasServicoEntregue p = confirma(caso != 0, caso != 1);
        if (caso == 2)
            p.devolucao = [&](TCaimov1&) {
                // Runs while the settlement waits for its answer, in the same thread. It can
                // finish only if the settlement holds no lock on these rows while asking;
                // otherwise the test would hang here.
                outra->exec(S("update vendas6 set valor_total = valor_total + 1 where numero = :n"),
                            {{S("n"), n}});
                return true;
            };
        if (caso == 3) {
            // The trigger makes the insert into the log fail, so the error comes from inside the
            // transaction and whatever was written there must be rolled back.
            c().exec(
                S("create function falha_log() returns trigger language plpgsql as $$ begin raise exception "
                  "'falha injetada'; end $$"));
            c().exec(
                S("create trigger falha_log before insert on log for each row execute function falha_log()"));
        }
        if (caso == 3) {
            QVERIFY_THROWS_EXCEPTION(db::Error, sales::Calcula_Servico_Entregue(c(), n, contexto(), p));
        } else {
            // With no open session the result is Cancelada, the same as when the user refuses the
            // refund.
            const auto r = sales::Calcula_Servico_Entregue(c(), n, contexto(), p);
            QCOMPARE(r, caso == 2 ? sales::TResultadoServicoEntregue::Alterada
                                  : sales::TResultadoServicoEntregue::Cancelada);
        }
        // Without an open session the refund is not even asked. In the case of the other station
        // the list stays empty because the answer that fills it was replaced above.
        QCOMPARE(mostrados.size(), caso == 1 || caso == 2 ? 0 : 1);
        // The picture does not read vendas6, so the other station's change to a service line does
        // not show up in it.
        QCOMPARE(Retrato(c(), n, cliente), antes);
        // Only the other station's change stands.
        if (caso == 2)
            QCOMPARE(linha("select sum(valor_total) from vendas6 where numero = :n", n), S("21.00"));
    }

    // After the services window: services not finished stop it; a settled sale marks its services
    // settled, a failed one puts them back in the drawer.
    void depoisDaJanela() {
        const qint64 n = venda({{S("lancado"), S("S")}, {S("total"), 100}, {S("dinheiro"), 100}}, "60", "20");
        receber(n, "100", kOutroDia, true);
        // A second service, not finished and worth 0, so it blocks the settlement without altering
        // the new total of 80.
        test::InsereLinha(c(), S("vendas6"), {{S("numero"), n}, {S("situacao"), 2}, {S("valor_total"), 0}});
        // One unfinished service holds back the whole sale, including the service that is
        // finished: pending is reported and no settlement is attempted.
        sales::TPassosServicosFechados r = sales::LiquidaServicosEntregues(c(), n, contexto(), confirma());
        QVERIFY(r.pendentes);
        QVERIFY(!r.tentou);
        c().exec(S("update vendas6 set situacao = 3 where numero = :n"), {{S("n"), n}});
        // The refund is refused, so the settlement fails after being tried, and both services go
        // back to situation 2, still not delivered.
        r = sales::LiquidaServicosEntregues(c(), n, contexto(), confirma(false));
        QVERIFY(r.tentou);
        QCOMPARE(r.resultado, sales::TResultadoServicoEntregue::Cancelada);
        QCOMPARE(linha("select situacao, entregue from vendas6 where numero = :n order by pk", n),
                 S("2|N;2|N"));
        // The failed attempt moved the services back, so they must be marked finished again before
        // another try; otherwise they would count as pending.
        c().exec(S("update vendas6 set situacao = 3 where numero = :n"), {{S("n"), n}});
        r = sales::LiquidaServicosEntregues(c(), n, contexto(), confirma());
        QCOMPARE(r.resultado, sales::TResultadoServicoEntregue::Liquidada);
        // Success keeps situation 3 and sets entregue to S. That mark separates settled services
        // from those still to settle, so a repeated call finds no work and cannot refund twice.
        QCOMPARE(linha("select situacao, entregue from vendas6 where numero = :n order by pk", n),
                 S("3|S;3|S"));
        // Nothing left to settle: nothing is tried.
        r = sales::LiquidaServicosEntregues(c(), n, contexto(), confirma());
        QVERIFY(!r.tentou && !r.pendentes);
    }
};

// No widgets are needed, because the refund dialog is replaced by the function given in confirma.
QTEST_GUILESS_MAIN(TstServicoEntregue)
#include "tst_servicoentregue.moc"
