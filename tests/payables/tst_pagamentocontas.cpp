// The booking of a bill payment over the real database: cash, bank postings, partial installments,
// the refusals (nothing stored, no lock held while asking), another station in the way, and the
// cash reversal undoing it.

#include "cash/EstornoLancamento.h"
#include "payables/PagamentoContas.h"
#include "platform/core/Clock.h"
#include "shell/SaldoBancario.h"
#include "tests/payables/PagamentoTeste.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;
using pagamentos::TMovimentoBanco;

namespace {

// The literals in this source are UTF-8 and hold accents, so they go through fromUtf8 before being
// compared with messages or stored names.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
Decimal D(const char* s) {
    return Decimal::fromString(S(s));
}

// The result fields hold what linhas gives for a query: columns parted by "|" and rows by ";", so
// "" expects no row. In pagamentos1 the last figure is the distance between the typed amounts and
// the total, in either direction: 150 in cash for 100 gives 50.00, and 40 in cash with 60 left to
// the bank gives 60.00.
struct Caso {
    const char* nome;
    const char* parcial; // "": the installment of 100.00 paid in full
    const char *dinheiro, *cartao, *cheque_bom;
    QList<const char*> postagens; // cleared debits of the account (balance 500.00); "c" first: a cheque
    const char* pagamentos1;      // total|dinheiro|cheque_bom|cartao|troco
    const char* caimov1;          // dinheiro|cheque_bom|cartao|total, "" none
    const char* pagar;            // valor|pago|valor_pago|vencimento
    const char* caimov2;          // valor|abc, "" none
    const char* pagamentos2;      // valor|tipo
    const char* banco;            // saldo_anterior>saldo_contabil, …
    const char* saldo_atual;
};

} // namespace

// Each test starts from a new database that init prepares, and books payments of supplier 4
// through paga. What was written is checked by comparing query results as text; what a refusal
// must not touch is checked by comparing retrato before and after.
class TstPagamentoContas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only between init and the next cleanup.
    db::Connection* c = nullptr;
    QDate hoje;
    // The account that postagem debits. Its balance starts at 500.00, the figure behind the
    // expected bank balances.
    qint64 conta = 0;
    QStringList perguntas;

    // A query that finds nothing gives an empty string, which is how the tests assert that a table
    // got no row.
    QString linhas(const char* sql) { return test::LinhasConsulta(*c, S(sql)).join(u';'); }
    // What a refusal must leave as it was.
    QString retrato() { return test::RetratoPagamento(*c); }
    // The supplier is fixed at 4 because paga and the tests read back that supplier's
    // installments. marca is "T" for full payment or "P" for a part, and parcial then carries the
    // part's amount.
    qint64 parcela(const char* valor, const char* marca, const char* parcial = "0") {
        return test::ParcelaMarcada(*c, 4, S("DISTRIBUIDORA NORTE"), hoje, S(valor), S(marca), S(parcial));
    }
    // Every question answered Yes, after checking that no table of the booking is locked.
    std::function<bool(const QString&)> responde(bool sim = true) {
        // The booking calls this in the middle of its work, so the check sees the locks as they
        // stand while the clerk would be thinking. With sim false the same check runs and the
        // answer is No.
        return [this, sim](const QString& p) {
            perguntas << p;
            auto outra = tdb->connect();
            db::Transaction t(*outra, db::Isolation::ReadCommitted);
            // Access exclusive conflicts with even a plain read lock, so this also catches a
            // transaction left open after merely reading one of these tables. With nowait the
            // statement fails at once; without it the test would hang, since the booking cannot go
            // on until this function returns.
            outra->exec(
                S("lock table pagar, lancamentos_banco, caimov1, contas in access exclusive mode nowait"));
            // The second connection and its transaction end on return. If they outlived the
            // question, their lock would block the booking that continues on c.
            return sim;
        };
    }
    // The answer sim applies to every question the booking asks. Questions pile up in perguntas,
    // so a test that checks them clears the list first.
    TResultadoPagamento paga(const TValoresPagamento& v, const QList<TMovimentoBanco>& postagens,
                             bool sim = true) {
        // The installments are read again on each call, so the booking is handed what is stored at
        // that moment. A test that needs an outdated list calls LancaPagamentoContas itself.
        return LancaPagamentoContas(*c, {1, S("ANA"), 3}, v, LeParcelasFornecedor(*c, 4), 0, postagens,
                                    responde(sim));
    }
    // Without a cheque number the posting is a plain debit; with one, the booking also expects a
    // cheque amount among the payment's means.
    TMovimentoBanco postagem(const char* valor, std::optional<qint64> cheque = std::nullopt) {
        return test::PostagemConta(conta, hoje, S(valor), cheque);
    }

private Q_SLOTS:
    // The order matters: the date comes from the new database, and the account is prepared with
    // that date. Besides running before each test, this is called by hand where a test needs a
    // fresh database for each case.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The server's date is used because the queries compare stored dates with it; the local
        // clock could stand on another day.
        hoje = test::dataServidor(*c);
        conta = test::PreparaPagamento(*c, hoje);
        perguntas.clear();
    }
    // Leaves c dangling until the next init, so a test that calls this in a loop must call init
    // before touching the database again.
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Runs the table's rows one by one, each on its own database, so that unfiltered queries such
    // as "from pagamentos1" see only that row's payment.
    void exemplos() {
        const Caso casos[] = {
            {"dinheiro",
             "",
             "100",
             "0",
             "0",
             {},
             "100.00|100.00|0.00|0.00|0.00",
             "100.00|0.00|0.00|100.00",
             "100.00|S|100.00|-3",
             "100.00|A",
             "100.00|T",
             "",
             "<nulo>"},
            {"banco",
             "",
             "0",
             "0",
             "0",
             {"100"},
             "100.00|0.00|0.00|0.00|100.00",
             "",
             "100.00|S|100.00|-3",
             "",
             "100.00|T",
             "500.00>400.00",
             "400.00"},
            {"banco 60 e dinheiro",
             "",
             "40",
             "0",
             "0",
             {"60"},
             "100.00|40.00|0.00|0.00|60.00",
             "40.00|0.00|0.00|40.00",
             "100.00|S|100.00|-3",
             "100.00|A",
             "100.00|T",
             "500.00>440.00",
             "440.00"},
            {"troco",
             "",
             "150",
             "0",
             "0",
             {},
             "100.00|150.00|0.00|0.00|50.00",
             "100.00|0.00|0.00|100.00",
             "100.00|S|100.00|-3",
             "100.00|A",
             "100.00|T",
             "",
             "<nulo>"},
            {"cartão e dinheiro",
             "",
             "70",
             "30",
             "0",
             {},
             "100.00|70.00|0.00|30.00|0.00",
             "70.00|0.00|30.00|100.00",
             "100.00|S|100.00|-3",
             "100.00|A",
             "100.00|T",
             "",
             "<nulo>"},
            {"parcial",
             "40",
             "40",
             "0",
             "0",
             {},
             "40.00|40.00|0.00|0.00|0.00",
             "40.00|0.00|0.00|40.00",
             "60.00|N||20",
             "40.00|*",
             "40.00|P",
             "",
             "<nulo>"},
            {"duas postagens",
             "",
             "0",
             "0",
             "0",
             {"30", "70"},
             "100.00|0.00|0.00|0.00|100.00",
             "",
             "100.00|S|100.00|-3",
             "",
             "100.00|T",
             "500.00>470.00;470.00>400.00",
             "400.00"},
            {"cheque do banco",
             "",
             "0",
             "0",
             "100",
             {"c100"},
             "100.00|0.00|100.00|0.00|0.00",
             "",
             "100.00|S|100.00|-3",
             "",
             "100.00|T",
             "500.00>400.00",
             "400.00"},
        };
        // The name of the case appears only in the message of the r.pago check; a later comparison
        // that fails shows its values without it.
        for (const Caso& k : casos) {
            init();
            // Looks at the first character: an empty string starts with the terminator and means
            // the installment is paid in full.
            const bool parcial = *k.parcial != 0;
            const qint64 p = parcela("100.00", parcial ? "P" : "T", parcial ? k.parcial : "0");
            if (parcial)
                c->exec(S("update pagar set tmp_venc_parcial = :v where lancamento = :l"),
                        {{S("v"), hoje.addDays(20)}, {S("l"), p}});
            TValoresPagamento v;
            // The total comes from the marked installments: 100 for a full one, 40 for the case
            // that pays 40 of 100.
            v.sub_total = TotalizaContas(LeParcelasFornecedor(*c, 4)).total_pago;
            v.meios.dinheiro = D(k.dinheiro);
            v.meios.cartao = D(k.cartao);
            v.meios.cheque_bom = D(k.cheque_bom);
            QList<TMovimentoBanco> postagens;
            // "c100" becomes a posting of 100 with cheque number 123, the leading letter being
            // skipped; "60" becomes a posting of 60 with no cheque.
            for (const char* m : k.postagens)
                postagens << (m[0] == 'c' ? postagem(m + 1, 123) : postagem(m));
            const TResultadoPagamento r = paga(v, postagens);
            QVERIFY2(r.pago, qPrintable(S(k.nome) + S(": ") + r.mensagem));
            QCOMPARE(r.mensagem, S("Pagamento efetuado com sucesso!"));
            QCOMPARE(linhas("select total, dinheiro, cheque_bom, cartao, troco from pagamentos1"),
                     S(k.pagamentos1));
            QCOMPARE(linhas("select historico, nome_fornecedor, estacao, nome_usuario from pagamentos1"),
                     S("PAGAMENTO DE CONTAS|DISTRIBUIDORA NORTE|1|ANA"));
            // The drawer gets what stays in it, not what was handed over: 150 in cash for 100 is
            // stored as 100.00. Cases paid by the bank alone, by cheque or not, expect no row
            // here.
            QCOMPARE(
                linhas("select dinheiro, cheque_bom, cartao, total from caimov1 where operacao = 'G' and "
                       "lancamento_pagamento is not null"),
                S(k.caimov1));
            // The due date is read as days from today. A payment of 40 on 100 leaves the same
            // installment open with 60.00, due in 20 days, the date put in tmp_venc_parcial. The
            // mark must be null afterwards, or the installment would still count as chosen.
            QCOMPARE(
                test::LinhasConsulta(*c,
                                     S("select valor, pago, coalesce(valor_pago::text, ''), vencimento - "
                                       ":h, coalesce(tmp_tiporec, '<limpa>') from pagar"),
                                     {{S("h"), hoje}})
                    .join(u';'),
                S(k.pagar) + S("|<limpa>"));
            QCOMPARE(linhas("select valor, abc from caimov2"), S(k.caimov2));
            QCOMPARE(linhas("select valor, tipo_rec_parc from pagamentos2"), S(k.pagamentos2));
            // In order of codigo each debit starts where the one before ended: postings of 30 and
            // 70 give 500.00>470.00 and then 470.00>400.00.
            QCOMPARE(
                linhas(
                    "select saldo_anterior || '>' || saldo_contabil from lancamentos_banco order by codigo"),
                S(k.banco));
            // Without a bank posting the account's current balance is still null, which shows that
            // a cash payment does not write to the account.
            QCOMPARE(linhas("select coalesce(saldo_atual::text, '<nulo>') from contas"), S(k.saldo_atual));
            QCOMPARE(linhas("select count(*) from pagamentos3"), QString::number(k.postagens.size()));
            QCOMPARE(linhas("select count(*) from lancamentos_banco where lancamento_pagamento is null"),
                     S("0"));
            cleanup();
        }
        // The last pass ended with cleanup, so a database is made again for the cleanup that Qt
        // Test runs after the function.
        init();
    }

    // Every refusal stores nothing; the questions are asked with no lock held.
    void recusas() {
        parcela("100.00", "T");
        TValoresPagamento v;
        v.sub_total = D("100.00");
        v.meios.dinheiro = D("40");
        // Taken once, after the installment is stored; every refusal below is compared with this
        // same picture.
        const QString antes = retrato();
        struct R {
            const char* nome;
            QList<TMovimentoBanco> postagens;
            const char* mensagem;
        } const casos[] = {
            {"acima do total",
             {postagem("60"), postagem("50")},
             "Impossivel continuar, o total de lancamentos bancários é maior que o valor total da entrada!"},
            {"cheque sem valor",
             {postagem("60", 77)},
             "Você efetuou um lançamento com numero de cheque e no pagamento não informou o valor do mesmo, "
             "Verifique!"},
        };
        // Postings of 60 and 50 make 110 against a total of 100. The other case carries cheque
        // number 77 while no cheque amount was typed.
        for (const R& k : casos) {
            perguntas.clear();
            const TResultadoPagamento r = paga(v, k.postagens);
            QVERIFY(!r.pago);
            QCOMPARE(r.mensagem, S(k.mensagem));
            // Refused before the debit left is asked about.
            QVERIFY(perguntas.isEmpty());
            QCOMPARE(retrato(), antes);
        }
        // Questions answered No.
        perguntas.clear();
        // Cash of 40 does not reach 100, so the debit left is asked about first; No ends the
        // payment there, which is why only one question is recorded.
        TResultadoPagamento r = paga(v, {postagem("20")}, false);
        QVERIFY(!r.pago);
        QCOMPARE(perguntas, QStringList{S("Deseja efetuar pagamento com Débito Restante?")});
        // The typed amounts cover the total: only the postings' question.
        v.meios.dinheiro = D("100");
        // Cash now covers the 100, so the first question falls away, and the posting of 60 against
        // 100 brings up the other one.
        perguntas.clear();
        r = paga(v, {postagem("60")}, false);
        QCOMPARE(perguntas,
                 QStringList{S("O valor total dos lancamentos bancários é menor que o valor total do "
                               "pagamento, deseja continuar assim mesmo ?")});
        QCOMPARE(retrato(), antes);
        v.sub_total = D("0");
        QCOMPARE(paga(v, {}).mensagem, S("Valor Inválido !"));
        // No open cash session.
        v.sub_total = D("100.00");
        v.meios.dinheiro = D("100");
        c->exec(S("update caixa set fechado = 'S'"));
        QCOMPARE(paga(v, {}).mensagem, S("Caixa Não Esta Aberto!"));
        // This holds only while retrato leaves out the caixa column changed just above.
        QCOMPARE(retrato(), antes);
    }

    // The payment, its bank postings, its installments' rows and their settlement go to the server
    // as one statement: any part of it refused leaves every table as it was and no lock held, and
    // the same payment goes through once nothing refuses it.
    void falhaNumaParteDaEscrita() {
        // The trigger names its table in the error, so the test can tell that the failure came
        // from the intended write and not from an earlier one.
        c->exec(S("create function recusa_escrita() returns trigger language plpgsql as "
                  "$$ begin raise exception 'escrita recusada em %', tg_table_name; end $$"));
        // The installment already exists when the payment is booked, so pagar is written by an
        // update and the other three by inserts.
        const char* const tabelas[][2] = {{"pagamentos1", "insert"},
                                          {"pagamentos3", "insert"},
                                          {"pagamentos2", "insert"},
                                          {"pagar", "update"}};
        parcela("100.00", "T");
        TValoresPagamento v;
        v.sub_total = D("100.00");
        v.meios.dinheiro = D("40");
        const QString antes = retrato();
        for (const auto& t : tabelas) {
            const QString tabela = S(t[0]);
            c->exec(S("create trigger recusa_escrita before %1 on %2 for each row execute function "
                      "recusa_escrita()")
                        .arg(S(t[1]), tabela));
            QString mensagem;
            try {
                // The failure arrives as an exception, not as a refusal in the result. If nothing
                // is thrown, mensagem stays empty and the check after it fails.
                paga(v, {postagem("60")});
            } catch (const Failure& f) {
                mensagem = f.message();
            }
            QVERIFY2(mensagem.startsWith(S("Ocorreu um erro inesperado: ")), qPrintable(tabela));
            QVERIFY2(mensagem.contains(S("escrita recusada em ") + tabela), qPrintable(mensagem));
            QCOMPARE(retrato(), antes);
            auto outra = tdb->connect();
            db::Transaction livre(*outra, db::Isolation::ReadCommitted);
            // Taking every table of the booking with nowait fails if the broken payment left its
            // transaction open on c.
            outra->exec(S("lock table pagar, lancamentos_banco, caimov1, caimov2, pagamentos1, pagamentos2, "
                          "pagamentos3, contas in access exclusive mode nowait"));
            // Must come before the trigger is dropped: dropping it needs a lock on the table, and
            // c would wait for this transaction without end.
            livre.rollback();
            c->exec(S("drop trigger recusa_escrita on %1").arg(tabela));
        }
        // The same 40 in cash and 60 from the bank, on the same connection, so the earlier
        // failures must have left c usable.
        const TResultadoPagamento r = paga(v, {postagem("60")});
        QVERIFY2(r.pago, qPrintable(r.mensagem));
        QCOMPARE(linhas("select valor, tipo_rec_parc from pagamentos2"), S("100.00|T"));
        QCOMPARE(linhas("select valor from pagamentos3"), S("60.00"));
        QCOMPARE(linhas("select pago from pagar"), S("S"));
    }

    // A cleared entry of the account dated after the payment follows its debits: its running
    // balances move with them, whether the account has one posting of the payment or two.
    void entradaPosteriorNaConta() {
        // The second pass splits the same 60 into 25 and 35, so both passes must end with the same
        // final balance.
        for (const QList<const char*>& valores : {QList<const char*>{"60"}, QList<const char*>{"25", "35"}}) {
            parcela("100.00", "T");
            // Stored before the payment but dated two days later, so the payment's debits have to
            // slip in ahead of it and its own balances must be rewritten.
            GravaLancamentoBanco(*c, test::Lancamento(conta, hoje.addDays(2), S("C"), S("50"),
                                                      QDateTime(hoje.addDays(2), QTime(9, 0))));
            TValoresPagamento v;
            v.sub_total = D("100.00");
            v.meios.dinheiro = D("40");
            QList<TMovimentoBanco> postagens;
            for (const char* valor : valores)
                postagens << postagem(valor);
            const TResultadoPagamento r = paga(v, postagens);
            QVERIFY2(r.pago, qPrintable(r.mensagem));
            // Ordered by date, since by codigo the later entry would come first. With 25 and 35
            // the chain is 500 to 475, 475 to 440, and then the credit of 50 takes it to 490.
            QCOMPARE(linhas("select saldo_anterior || '>' || saldo_contabil from lancamentos_banco order by "
                            "data, data_baixa, codigo"),
                     valores.size() == 1 ? S("500.00>440.00;440.00>490.00")
                                         : S("500.00>475.00;475.00>440.00;440.00>490.00"));
            // 500 less 60 plus 50: the current balance includes the entry dated after the payment.
            QCOMPARE(linhas("select saldo_atual from contas"), S("490.00"));
            cleanup();
            init();
        }
    }

    // Another station changed a marked installment after it was shown: nothing is written.
    void alteradaEmOutraEstacao() {
        const qint64 p = parcela("100.00", "T");
        // Kept from before the change and passed to the booking as it is; paga would read the new
        // value of 90 and miss the conflict.
        const QList<TParcelaPagar> mostradas = LeParcelasFornecedor(*c, 4);
        auto outra = tdb->connect();
        outra->exec(S("update pagar set valor = 90 where lancamento = :l"), {{S("l"), p}});
        // Taken after the other station's update, so that a difference could only come from the
        // payment itself.
        const QString antes = retrato();
        TValoresPagamento v;
        v.sub_total = D("100.00");
        v.meios.dinheiro = D("100");
        const TResultadoPagamento r =
            LancaPagamentoContas(*c, {1, S("ANA"), 3}, v, mostradas, 0, {}, responde());
        QVERIFY(!r.pago);
        QCOMPARE(r.mensagem,
                 S("As contas selecionadas foram alteradas em outra estação. Abra a conta novamente."));
        QCOMPARE(retrato(), antes);
    }

    // The cash reversal gives the installments, the drawer and the account back.
    void estorno() {
        // Pays 40 of the 100 in two ways, 10 from the drawer and 30 from the bank, so that one
        // reversal has to undo both sides.
        const qint64 p = parcela("100.00", "P", "40");
        TValoresPagamento v;
        v.sub_total = D("40");
        v.meios.dinheiro = D("10");
        const TResultadoPagamento r = paga(v, {postagem("30")});
        QVERIFY(r.pago);
        QCOMPARE(linhas("select saldo_atual from contas"), S("470.00"));
        // The payment is found by the number its booking returned.
        EstornaLancamento(*c, {TTipoEstorno::Pagamentos, r.lancamento, hoje, S("ANA")});
        // The installment is whole again, 100.00 and not the 60.00 that the part payment leaves,
        // and the part's amount is gone too.
        QCOMPARE(test::LinhasConsulta(
                     *c, S("select valor, pago, tmp_parcial from pagar where lancamento = :l"), {{S("l"), p}})
                     .join(u';'),
                 S("100.00|N|"));
        QCOMPARE(linhas("select estornado from pagamentos1"), S("S"));
        QCOMPARE(linhas("select estornado from caimov1 where lancamento_pagamento is not null"), S("S"));
        // Unlike the payment and drawer rows, which stay and are marked as reversed, the bank
        // entries are deleted.
        QCOMPARE(linhas("select count(*) from lancamentos_banco"), S("0"));
        QCOMPARE(linhas("select saldo_atual from contas"), S("500.00"));
    }
};

// Runs without a GUI application, so nothing here may create a widget; the questions reach the
// test through the callback instead of a dialog.
QTEST_GUILESS_MAIN(TstPagamentoContas)
#include "tst_pagamentocontas.moc"
