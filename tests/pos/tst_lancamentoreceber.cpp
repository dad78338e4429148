/*
 * Books sales of type V and P and reads back the rows they leave in receber, vendas1 and vendas3
 * to vendas5. A test writes the header and lines to the work tables, adds installments, cards or
 * cheques, and calls lanca. The results come back as text, one string per row with the columns
 * joined by a bar, so a single comparison covers value, format and row count. The last test is
 * refused and must leave the tables as they were.
 */
#include "pos/EfeitosLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// The receivables of a booked sale and its installment, card and cheque rows, when no down payment
// reaches the cash book.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::S;

class TstLancamentoReceber : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0;

    // Reads cliente, so init must have inserted the customer first. The descricao of 3X is there
    // for vendaAVista to find it cleared, and nome_cliente is what the receivable has to repeat.
    CabecalhoTrabalho cabecalho(const char* tipo, const char* boleto = "N") {
        CabecalhoTrabalho cab;
        cab.tipo = S(tipo);
        cab.codigo_cliente = cliente;
        cab.outras = {{S("nome_cliente"), S("ANA")},
                      {S("boleto"), S(boleto)},
                      {S("descricao"), S("3X")},
                      {S("possui_nota"), S("S")}};
        return cab;
    }
    // The work tables must be filled before this; it only sets the document type and books.
    TResultadoLancamento lanca() {
        tela.np = S("P");
        return LancarVenda(c(), *t, tela, b->servicos);
    }
    using BaseLancamento::linhas;
    // Overload for queries whose one parameter is :n. The using line above keeps the base version
    // visible, which this name would otherwise hide.
    QStringList linhas(const QString& sql, qint64 numero) { return linhas(sql, {{S("n"), numero}}); }
    void cartao(const QDate& vencimento, const char* valor) {
        // The amount travels as text and is cast on the server, so no cents pass through a binary
        // fraction.
        c().exec(S("INSERT INTO tmpvendas4_1 (vencimento, valor) VALUES (:d, CAST(:v AS numeric))"),
                 {{S("d"), vencimento}, {S("v"), S(valor)}});
    }
    static QString dia(int dias = 0) { return test::kDiaLancamento.addDays(dias).toString(Qt::ISODate); }

private Q_SLOTS:
    void init() {
        abre(QTime(9, 0));
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        cliente = test::InsereCliente(c(), S("ANA"));
    }
    void cleanup() { fecha(); }

    void vendaAVista_data() {
        QTest::addColumn<QString>("boleto");
        QTest::addColumn<QString>("historico");
        // The boleto flag changes the wording of historico and nothing else in the expected
        // receivable.
        QTest::newRow("sem boleto") << S("N") << S("VENDA A VISTA");
        QTest::newRow("boleto") << S("S") << S("VENDA A VISTA \"BOLETO\"");
    }
    // One receivable already settled, the header pointing at it and its plan name cleared; the card
    // installments and cheques kept with the sale.
    void vendaAVista() {
        QFETCH(QString, boleto);
        QFETCH(QString, historico);
        test::EscreveVendaTrabalho(c(), *t, cabecalho("V", boleto.toLatin1().constData()),
                                   {{1, D("1"), D("150.00")}});
        if (boleto == u"S")
            test::ConfiguraBoletoTrabalho(c(), *t, test::InsereContaBoleto(c()));
        // Cards of 60.00 and 40.00 and a cheque of 50.00 make up the 150.00 of the sale, yet the
        // receivable expected below is a single one for the whole amount.
        cartao(test::kDiaLancamento.addDays(30), "60.00");
        cartao(test::kDiaLancamento.addDays(60), "40.00");
        test::InsereChequeVenda(c(), test::kDiaLancamento.addDays(15), S("50.00"), S("S"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        const QString n = QString::number(r.numero);
        // Issue, due and receipt dates are all the day of the sale, abc is 1/1, and both document
        // columns carry the sale number.
        QCOMPARE(
            linhas(S("SELECT estacao, codigo_cliente, nome_cliente, emissao, vencimento, documento, "
                     "documento_vendas, abc, valor, recebido, data_recebimento, valor_recebido, historico, "
                     "numero_protocolo, possui_nota FROM receber WHERE documento = :n"),
                   r.numero),
            QStringList{S("1|") + QString::number(cliente) + S("|ANA|") + dia() + u'|' + dia() + u'|' + n +
                        u'|' + n + S("|1/1|150.00|S|") + dia() + S("|150.00|") + historico + u'|' +
                        QString::number(r.protocolo) + S("|S")});
        // The join finds the receivable by document number, then checks that the header points at
        // that same row.
        QCOMPARE(
            linhas(S("SELECT v.receber = r.lancamento, v.descricao IS NULL FROM vendas1 v JOIN receber r "
                     "ON r.documento = v.numero WHERE v.numero = :n"),
                   r.numero),
            QStringList{S("t|t")});
        // Ordering by pk checks that the installments keep the order in which they were entered.
        QCOMPARE(linhas(S("SELECT vencimento, valor FROM vendas4 WHERE numero = :n ORDER BY pk"), r.numero),
                 (QStringList{dia(30) + S("|60.00"), dia(60) + S("|40.00")}));
        QCOMPARE(linhas(S("SELECT vencimento, valor, dados FROM vendas5 WHERE numero = :n"), r.numero),
                 QStringList{dia(15) + S("|50.00|S")});
        QCOMPARE(linhas(S("SELECT count(*) FROM caimov1")), QStringList{S("0")});
    }

    // Three installments none due today: three open receivables, each with its installment row.
    void vendaAPrazo() {
        test::EscreveVendaTrabalho(c(), *t, cabecalho("P", "S"), {{1, D("1"), D("90.00")}});
        test::ConfiguraBoletoTrabalho(c(), *t, test::InsereContaBoleto(c()));
        // Due after 30, 60 and 90 days. One due on the day of the sale would count as a down
        // payment, as in entradaSemCaixa.
        for (int i = 1; i <= 3; ++i)
            test::InsereParcelaVenda(c(), test::kDiaLancamento.addDays(30 * i), S("30.00"), i);
        const auto r = lanca();
        QVERIFY(r.concluida);
        // abc numbers the installment within its plan, 1/3 to 3/3, and ordering by lancamento
        // shows that the receivables are created in that order.
        QCOMPARE(
            linhas(S("SELECT abc, vencimento, valor, recebido, data_recebimento IS NULL, valor_recebido IS "
                     "NULL, historico FROM receber WHERE documento = :n ORDER BY lancamento"),
                   r.numero),
            (QStringList{S("1/3|") + dia(30) + S("|30.00|N|t|t|VENDA A PRAZO \"BOLETO\""),
                         S("2/3|") + dia(60) + S("|30.00|N|t|t|VENDA A PRAZO \"BOLETO\""),
                         S("3/3|") + dia(90) + S("|30.00|N|t|t|VENDA A PRAZO \"BOLETO\"")}));
        // The join goes through vendas3.receber: an installment without its link would drop out of
        // the result and fail the comparison.
        QCOMPARE(
            linhas(
                S("SELECT p.numero_parcela, p.vencimento = r.vencimento, p.valor FROM vendas3 p JOIN receber "
                  "r ON r.lancamento = p.receber WHERE p.numero = :n ORDER BY p.pk"),
                r.numero),
            (QStringList{S("1|t|30.00"), S("2|t|30.00"), S("3|t|30.00")}));
        QCOMPARE(linhas(S("SELECT count(*) FROM caimov1")), QStringList{S("0")});
        // With three receivables the header has no single one to point at, so the column stays
        // null, unlike in a V sale.
        QCOMPARE(linhas(S("SELECT receber IS NULL FROM vendas1 WHERE numero = :n"), r.numero),
                 QStringList{S("t")});
    }

    // A down payment with no cash session open: the operator is told before anything is written.
    void entradaSemCaixa() {
        test::EscreveVendaTrabalho(c(), *t, cabecalho("P"), {{1, D("1"), D("100.00")}});
        // Due on the day of the sale, so these 50.00 are a down payment and need an open cash
        // session, which this test does not open.
        test::InsereParcelaVenda(c(), test::kDiaLancamento, S("50.00"), 1);
        test::InsereParcelaVenda(c(), test::kDiaLancamento.addDays(30), S("50.00"), 2);
        // Taken after the work rows are written and just before the booking, so any difference
        // would be the booking's.
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        const auto r = lanca();
        // The refusal is a result with concluida false, not an exception.
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList{S(kCaixaNaoAberto)});
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
    }
};

QTEST_GUILESS_MAIN(TstLancamentoReceber)
#include "tst_lancamentoreceber.moc"
