// The reversal of cash postings without the screen: what opening a posting answers, and what the
// booking puts back for each kind of posting (supplies and withdrawals, receipts of the older
// form, refunds, bill payments); refusals and failures that leave nothing; a second station
// waiting on the locks.

#include "cash/EstornoLancamento.h"

#include "tests/cash/EstornoTeste.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;
using namespace tulvar::test;

namespace {

const QDate kHoje(2026, 12, 17);

} // namespace

class TstEstornoLancamento : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<EstornoTeste> e;
    db::Connection& c() { return tdb->conn(); }

    void estorna(qint64 l, TTipoEstorno tipo = TTipoEstorno::Lancamentos) {
        EstornaLancamento(c(), {tipo, l, kHoje, S("Ana Caixa")});
    }
    // A refusal: its message, and nothing changed.
    void recusa(qint64 l, const QString& mensagem, TTipoEstorno tipo = TTipoEstorno::Lancamentos) {
        const QString antes = e->fotografia();
        try {
            estorna(l, tipo);
            QFAIL("the reversal went through");
        } catch (const ErroEstorno& x) {
            QCOMPARE(x.message(), mensagem);
        }
        QCOMPARE(e->fotografia(), antes);
    }
    QString mov(qint64 l, const char* colunas) {
        return e->um(S("SELECT concat_ws('|', %1) FROM caimov1 WHERE lancamento = %2")
                         .arg(QLatin1String(colunas))
                         .arg(l));
    }
    QString receber(qint64 l, const char* colunas) {
        return e->um(S("SELECT concat_ws('|', %1) FROM receber WHERE lancamento = %2")
                         .arg(QLatin1String(colunas))
                         .arg(l));
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() { e = std::make_unique<EstornoTeste>(c(), kHoje); }

    // The checks of the opening, in their order, on both registers.
    void aberturaRecusada_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("estornado");
        QTest::addColumn<int>("dias"); // the posting's date from today
        QTest::addColumn<QString>("mensagem");
        for (int tipo : {0, 1}) {
            const char* t = tipo ? "pagamento" : "movimento";
            QTest::addRow("%s não encontrado", t) << tipo << QString() << 0 << S(kEstornoNaoEncontrado);
            QTest::addRow("%s estornado", t) << tipo << S("S") << 0 << S(kEstornoJaEstornado);
            QTest::addRow("%s estornado de ontem", t) << tipo << S("S") << -1 << S(kEstornoJaEstornado);
            QTest::addRow("%s de ontem", t) << tipo << S("N") << -1 << S(kEstornoDataDiferente);
            QTest::addRow("%s estorno de ontem", t) << tipo << S("E") << -1 << S(kEstornoDataDiferente);
            QTest::addRow("%s estorno", t) << tipo << S("E") << 0 << S(kEstornoEhEstorno);
        }
    }
    void aberturaRecusada() {
        QFETCH(int, tipo);
        QFETCH(QString, estornado);
        QFETCH(int, dias);
        QFETCH(QString, mensagem);
        const TTipoEstorno t = tipo ? TTipoEstorno::Pagamentos : TTipoEstorno::Lancamentos;
        qint64 l = 999999;
        if (!estornado.isEmpty()) {
            l = tipo ? e->pagamento(std::nullopt, false) : e->movimento(S("U"));
            c().exec(S("UPDATE %1 SET estornado = :s, data = :d WHERE lancamento = :l")
                         .arg(tipo ? S("pagamentos1") : S("caimov1")),
                     {{S("s"), estornado}, {S("d"), kHoje.addDays(dias)}, {S("l"), l}});
        }
        const TAberturaEstorno a = AbreLancamentoEstorno(c(), t, l, kHoje);
        QVERIFY(!a.aberto);
        QCOMPARE(a.mensagem, mensagem);
    }

    // What the screen shows of each kind of movement.
    void aberturaMostra_data() {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("nome");
        QTest::newRow("recebimento") << "R"
                                     << "RECEBIMENTO";
        QTest::newRow("suprimento") << "U"
                                    << "SUPRIMENTO";
        QTest::newRow("sangria") << "G"
                                 << "SANGRIA";
        QTest::newRow("devolução") << "D" << S("DEVOLUÇÃO");
        QTest::newRow("adiantamento") << "A"
                                      << "";
    }
    void aberturaMostra() {
        QFETCH(QString, operacao);
        QFETCH(QString, nome);
        const qint64 l = e->movimento(
            operacao,
            {{S("codigo_cliente"), 1}, {S("nome_cliente"), S("MARIA SOUZA")}, {S("total"), dec("1234.50")}});
        const TAberturaEstorno a = AbreLancamentoEstorno(c(), TTipoEstorno::Lancamentos, l, kHoje);
        QVERIFY2(a.aberto, qPrintable(a.mensagem));
        QCOMPARE(a.aberto->tipo, TTipoEstorno::Lancamentos);
        QCOMPARE(a.aberto->lancamento, l);
        QCOMPARE(a.aberto->numeroData, S("7 - 17/12/2026"));
        QCOMPARE(a.aberto->clienteHistorico, S("1 / MARIA SOUZA"));
        QCOMPARE(a.aberto->operacao, nome);
        QCOMPARE(a.aberto->valor, D("1234.50"));
    }

    // The drawer movement of a bill payment opens as the payment; a payment made by a purchase
    // entry is refused with the entry's number, however it is typed.
    void pagamentoPelaGaveta() {
        const qint64 p = e->pagamento();
        const qint64 g =
            e->um(S("SELECT lancamento FROM caimov1 WHERE lancamento_pagamento = %1").arg(p)).toLongLong();
        const TAberturaEstorno a = AbreLancamentoEstorno(c(), TTipoEstorno::Lancamentos, g, kHoje);
        QVERIFY2(a.aberto, qPrintable(a.mensagem));
        QCOMPARE(a.aberto->tipo, TTipoEstorno::Pagamentos);
        QCOMPARE(a.aberto->lancamento, p);
        QCOMPARE(a.aberto->clienteHistorico, S("4 / DISTRIBUIDORA NORTE"));
        QCOMPARE(a.aberto->operacao, S("PAGAMENTO DE CONTAS"));
        QCOMPARE(a.aberto->valor, D("130.00"));

        const qint64 q = e->pagamento(33);
        const qint64 h =
            e->um(S("SELECT lancamento FROM caimov1 WHERE lancamento_pagamento = %1").arg(q)).toLongLong();
        const QString entrada =
            S("Pagamento referente há uma entrada de produtos, estorne há mesma de Nº 33");
        QCOMPARE(AbreLancamentoEstorno(c(), TTipoEstorno::Lancamentos, h, kHoje).mensagem, entrada);
        QCOMPARE(AbreLancamentoEstorno(c(), TTipoEstorno::Pagamentos, q, kHoje).mensagem, entrada);
        recusa(q, entrada, TTipoEstorno::Pagamentos);
    }

    // Supplies and withdrawals: only the movement is marked.
    void suprimentoESangria() {
        const qint64 u = e->movimento(S("U"), {{S("total"), dec("50.00")}});
        const qint64 g = e->movimento(S("G"), {{S("total"), dec("20.00")}});
        const QString antes = e->linhas("receber", "lancamento, recebido", "lancamento");
        estorna(u);
        estorna(g);
        QCOMPARE(mov(u, "estornado"), S("S"));
        QCOMPARE(mov(g, "estornado"), S("S"));
        QCOMPARE(e->linhas("receber", "lancamento, recebido", "lancamento"), antes);
        // read again under the locks: a second reversal of the same posting is refused
        recusa(u, S(kEstornoJaEstornado));
    }

    // A receipt booked before the values were recorded: the settled amounts are taken back; an
    // installment settled in full is only open again, its partial columns as they were.
    void recebimentoAntigo() {
        const qint64 total = insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-30),
                                           {{S("recebido"), S("S")},
                                            {S("data_recebimento"), kHoje},
                                            {S("valor_recebido"), dec("103.00")},
                                            {S("valor_parc"), dec("10.00")},
                                            {S("valor_t_parc"), dec("10.00")}});
        const qint64 parcial = insereParcela(c(), 1, dec("43.00"), kHoje.addDays(-30),
                                             {{S("tmp_valor"), dec("43.00")},
                                              {S("tmp_valor2"), dec("43.00")},
                                              {S("valor_parc"), dec("57.00")},
                                              {S("valor_t_parc"), dec("60.00")},
                                              {S("data_parc"), kHoje}});
        const qint64 l = e->movimento(
            S("R"),
            {{S("codigo_cliente"), 1}, {S("total"), dec("163.00")}, {S("credito_compra"), dec("5.00")}});
        c().exec(S("INSERT INTO caimov2 (lancamento, numero, data, lanc_receber, abc, valor, valor_rec_parc) "
                   "VALUES "
                   "(:l, 7, :d, :a, '1/2', 103, NULL), (:l, 7, :d, :b, '*', 60, 57)"),
                 {{S("l"), l}, {S("d"), kHoje}, {S("a"), total}, {S("b"), parcial}});
        estorna(l);
        QCOMPARE(mov(l, "estornado"), S("S"));
        QCOMPARE(
            receber(total, "recebido, data_recebimento, valor_recebido, valor_parc, valor_t_parc, valor"),
            S("N|2026-12-17|103.00|10.00|10.00|100.00"));
        QCOMPARE(receber(parcial, "recebido, valor, tmp_valor, tmp_valor2, valor_parc, valor_t_parc, "
                                  "coalesce(data_parc::text, 'vazia')"),
                 S("N|100.00|100.00|100.00|-3.00|0.00|vazia"));
        // the store credit stays: the older form did not record the balance
        QCOMPARE(e->um(S("SELECT credito_compra FROM clientes WHERE codigo = 1")), S("20.00"));
    }

    // A refund of 2 units of a line whose product has 3 units in another line of the sale: that
    // line gets 5 and its total again; the stock goes down with its history row.
    void devolucaoVoltaParaOutraLinha() {
        const qint64 outra = e->linhaVenda({{S("qtd"), dec("3.00")}, {S("valor_total"), dec("30.00")}});
        const qint64 l = e->devolucao("2.00");
        const qint64 devolvida =
            e->um(S("SELECT numero_venda_produto FROM caimov1 WHERE lancamento = %1").arg(l)).toLongLong();
        estorna(l);
        QCOMPARE(mov(l, "estornado"), S("S"));
        QCOMPARE(e->linhas("vendas2", "pk, qtd, valor_total, devolvido, estornado", "pk"),
                 S("%1|5.0000|50.00|N|N;%2|2.0000|20.00|S|S").arg(outra).arg(devolvida));
        QCOMPARE(e->um(S("SELECT estoque FROM produtos WHERE codigo = 10")), S("18.000"));
        QCOMPARE(
            e->linhas("produtos_estoque",
                      "codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, motivo, "
                      "nome_usuario",
                      "lancamento"),
            S("10|CANECA AZUL|UN|2026-12-17|20.00|18.00|ESTORNO DE DEVOLUÇÃO, POR.: Ana Caixa|Ana Caixa"));
    }

    // A whole line returned with no other line of the product: a new line with the returned
    // values and no return marks.
    void devolucaoNovaLinha() {
        const qint64 l = e->devolucao("2.00");
        estorna(l);
        QCOMPARE(
            e->linhas(
                "vendas2",
                "numero, codigo_produto, nome_produto, un, valor_un, qtd, valor_total, desconto, custo_un, "
                "devolvido, estornado, qtd_devolvida, credito_compra_gerado, codigo_cliente_credito_gerado, "
                "coalesce(data_devolucao::text, 'vazia')",
                "pk"),
            S("900|10|CANECA AZUL|UN|10.00000|2.0000|20.00|1.00|5.00000|S|S|2.00|0.00|1|2026-12-17;"
              "900|10|CANECA AZUL|UN|10.00000|2.0000|20.00|1.00|5.00000|N|N|0.00|0.00|0|vazia"));
        QCOMPARE(e->um(S("SELECT estoque FROM produtos WHERE codigo = 10")), S("18.000"));
    }

    // The store credit a refund generated is taken back, from the customer and the sale; refused
    // when the customer has spent part of it.
    void devolucaoComCredito() {
        const qint64 l = e->devolucao("2.00", "15.00");
        estorna(l);
        QCOMPARE(e->um(S("SELECT credito_compra FROM clientes WHERE codigo = 1")), S("5.00"));
        QCOMPARE(e->um(S("SELECT credito_compra_gerado FROM vendas1 WHERE numero = 900")), S("0.00"));

        const qint64 outra = e->devolucao("1.00", "10.00");
        recusa(outra, S(kEstornoCreditoUtilizado));
    }

    // A bill payment: bills open again (the part paid back on the value of one paid in part), the
    // drawer movement marked, the payment's bank movements deleted and no other.
    void pagamentoDeContas() {
        const qint64 p = e->pagamento();
        const qint64 inteira = e->conta(p, {{S("valor"), dec("100.00")},
                                            {S("pago"), S("S")},
                                            {S("data_pagto"), kHoje},
                                            {S("valor_pago"), dec("100.00")}});
        const qint64 parte =
            e->conta(p, {{S("valor"), dec("70.00")}, {S("pago"), S("N")}, {S("tmp_parcial"), dec("30.00")}});
        e->movimentoBanco(p, "PAGAMENTO");
        e->movimentoBanco(std::nullopt, "OUTRO");
        estorna(p, TTipoEstorno::Pagamentos);
        QCOMPARE(e->um(S("SELECT estornado FROM pagamentos1 WHERE lancamento = %1").arg(p)), S("S"));
        QCOMPARE(e->um(S("SELECT estornado FROM caimov1 WHERE lancamento_pagamento = %1").arg(p)), S("S"));
        QCOMPARE(e->linhas("pagar",
                           "lancamento, valor, pago, coalesce(data_pagto::text, 'vazia'), "
                           "coalesce(valor_pago::text, 'vazio'), coalesce(tmp_parcial::text, 'vazio')",
                           "lancamento"),
                 S("%1|100.00|N|vazia|vazio|vazio;%2|100.00|N|vazia|vazio|vazio").arg(inteira).arg(parte));
        QCOMPARE(e->linhas("lancamentos_banco", "historico", "codigo"), S("OUTRO"));
    }

    // The payment's bank debit taken out: the later entries of the account and its current balance
    // are those of the account without it.
    void pagamentoDeContasRecalculaSaldos() {
        const qint64 p = e->pagamento();
        const qint64 conta = test::InsereContaBanco(c(), S("BANCO"), S("500.00"));
        auto debito = test::Lancamento(conta, kHoje, S("D"), S("100.00"), QDateTime(kHoje, QTime(9, 0)));
        debito.lancamento_pagamento = p;
        RecalcularContas(c(), debito);
        InsereLinha(c(), S("pagamentos3"), {{S("lancamento"), p}, {S("codigo_conta"), conta}});
        RecalcularContas(c(), test::Lancamento(conta, kHoje.addDays(1), S("C"), S("10.00"),
                                               QDateTime(kHoje.addDays(1), QTime(9, 0))));
        estorna(p, TTipoEstorno::Pagamentos);
        QCOMPARE(e->linhas("lancamentos_banco", "saldo_anterior, saldo_contabil", "codigo"),
                 S("500.00|510.00"));
        QCOMPARE(e->um(S("SELECT saldo_atual FROM contas WHERE codigo = %1").arg(conta)), S("510.00"));
    }

    // Any failure undoes the whole reversal.
    void falhaNaoDeixaNada_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("momento");
        QTest::newRow("histórico de estoque") << "produtos_estoque"
                                              << "INSERT";
        QTest::newRow("linha da venda") << "vendas2"
                                        << "INSERT";
        QTest::newRow("produto") << "produtos"
                                 << "UPDATE";
    }
    void falhaNaoDeixaNada() {
        QFETCH(QString, tabela);
        QFETCH(QString, momento);
        const qint64 l = e->devolucao("2.00", "15.00");
        const QString antes = e->fotografia();
        c().exec(S("CREATE FUNCTION falha_teste() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                   "RAISE EXCEPTION 'falha de teste'; END $$"));
        c().exec(S("CREATE TRIGGER falha_teste BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION falha_teste()")
                     .arg(momento, tabela));
        QVERIFY_THROWS_EXCEPTION(db::Error, estorna(l));
        c().exec(S("DROP TRIGGER falha_teste ON %1").arg(tabela));
        c().exec(S("DROP FUNCTION falha_teste()"));
        QCOMPARE(e->fotografia(), antes);
        estorna(l);
        QCOMPARE(mov(l, "estornado"), S("S"));
    }

    // Another station holding one of the tables: the reversal waits, then goes through.
    void segundaEstacaoEspera() {
        const qint64 l = e->movimento(S("U"));
        auto outra = tdb->connect();
        outra->exec(S("BEGIN"));
        outra->exec(S("LOCK TABLE caimov2 IN ACCESS EXCLUSIVE MODE"));
        std::atomic<bool> feito{false};
        QString erro;
        std::thread estacao([&] {
            try {
                auto propria = tdb->connect();
                EstornaLancamento(*propria, {TTipoEstorno::Lancamentos, l, kHoje, S("Ana Caixa")});
                feito = true;
            } catch (const std::exception& x) {
                erro = QString::fromUtf8(x.what());
            }
        });
        // (caimov1 is the waiting station's already: only the holder can look)
        QTest::qWait(300);
        QVERIFY(!feito);
        outra->exec(S("COMMIT"));
        estacao.join();
        QVERIFY2(feito, qPrintable(erro));
        QCOMPARE(mov(l, "estornado"), S("S"));
    }
};

QTEST_GUILESS_MAIN(TstEstornoLancamento)
#include "tst_estornolancamento.moc"
