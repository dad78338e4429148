// The drawer side of a bill payment: on a fiscal-printer station the withdrawal registered last,
// just before the commit, for the part that leaves the drawer (none when the bank pays it all); a
// printer that refuses it, or a commit that fails after the printer took it, stores nothing. A
// station with a code "02" receipt printer checks its port before the transaction.

#include "payables/PagamentoContas.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/print/ReceiptPrinter.h"
#include "tests/payables/PagamentoTeste.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;
using pagamentos::TMovimentoBanco;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TstSangriaPagamento : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    QDate hoje;
    qint64 conta = 0;
    test::ImpressoraFiscalRoteiro* ecf = nullptr;
    std::unique_ptr<QStatusBar> barra;

    QString linhas(const char* sql) { return test::LinhasConsulta(*c, S(sql)).join(u';'); }
    TResultadoPagamento paga(const char* dinheiro, const QList<TMovimentoBanco>& postagens,
                             bool fiscal = true) {
        TValoresPagamento v;
        v.sub_total = Decimal::fromString(S("100.00"));
        v.meios.dinheiro = Decimal::fromString(S(dinheiro));
        TEstacaoPagamento quem{1, S("ANA"), 3};
        quem.ecf = fiscal;
        return LancaPagamentoContas(*c, quem, v, LeParcelasFornecedor(*c, 4), 0, postagens,
                                    [](const QString&) { return true; });
    }
    QStringList sangrias() const { return ecf->chamadas.filter(S("Sangria")); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        hoje = test::dataServidor(*c);
        conta = test::PreparaPagamento(*c, hoje);
        test::ParcelaMarcada(*c, 4, S("DISTRIBUIDORA NORTE"), hoje, S("100.00"), S("T"));
        auto roteiro = std::make_unique<test::ImpressoraFiscalRoteiro>();
        ecf = roteiro.get();
        fiscal::InstalaImpressoraFiscal(std::move(roteiro));
        barra = std::make_unique<QStatusBar>();
        for (int i = 0; i < 2; ++i)
            barra->addWidget(new QLabel(barra.get()));
        fiscal::DefineStatusImpressora(barra.get());
        print::clearReceiptPrinterScript();
    }
    void cleanup() {
        fiscal::DefineStatusImpressora(nullptr);
        fiscal::InstalaImpressoraFiscal(nullptr);
        fiscal::iRetorno = 0;
        barra.reset();
        print::clearReceiptPrinterScript();
        Clock::release();
        tdb.reset();
    }

    // The printer registers what leaves the drawer: the cash movement's total.
    void valorDaSangria_data() {
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QStringList>("postagens");
        QTest::addColumn<QStringList>("chamadas");
        QTest::addColumn<QString>("caimov1");
        QTest::newRow("todo em dinheiro")
            << S("100") << QStringList{} << QStringList{S("Sangria(100,00)")} << S("100.00");
        QTest::newRow("troco: só o total sai")
            << S("150") << QStringList{} << QStringList{S("Sangria(100,00)")} << S("100.00");
        QTest::newRow("parte no banco")
            << S("40") << QStringList{S("60")} << QStringList{S("Sangria(40,00)")} << S("40.00");
        QTest::newRow("todo no banco") << S("0") << QStringList{S("30"), S("70")} << QStringList{} << S("");
    }
    void valorDaSangria() {
        QFETCH(QString, dinheiro);
        QFETCH(QStringList, postagens);
        QFETCH(QStringList, chamadas);
        QFETCH(QString, caimov1);
        QList<TMovimentoBanco> l;
        for (const QString& p : postagens)
            l << test::PostagemConta(conta, hoje, p);
        const TResultadoPagamento r = paga(qPrintable(dinheiro), l);
        QVERIFY2(r.pago, qPrintable(r.mensagem));
        QCOMPARE(sangrias(), chamadas);
        QCOMPARE(linhas("select total from caimov1 where lancamento_pagamento is not null"), caimov1);
        QCOMPARE(linhas("select pago from pagar"), S("S"));
    }
    // A station without the fiscal printer registers nothing on it.
    void semImpressoraFiscal() {
        QVERIFY(paga("100", {}, false).pago);
        QVERIFY(ecf->chamadas.isEmpty());
    }

    // The printer refuses: the booking is rolled back, the printer's status bar says why and no
    // message box is shown.
    void impressoraRecusa() {
        const QString antes = test::RetratoPagamento(*c);
        ecf->responda(S("Sangria"), 0);
        test::ScriptedPrompts p;
        const TResultadoPagamento r = paga("100", {});
        CONFERE(p);
        QVERIFY(!r.pago);
        QVERIFY(r.recusadoImpressora);
        QCOMPARE(sangrias(), QStringList{S("Sangria(100,00)")});
        QCOMPARE(fiscal::TextoPainelStatusImpressora(1), S("Erro de comunicação !"));
        QCOMPARE(test::RetratoPagamento(*c), antes);
        // The tables are free again: the next payment books.
        QVERIFY(paga("100", {}).pago);
    }

    // The printer took the withdrawal but the commit fails: nothing is stored, the booking is not
    // run again (the printer would register a second withdrawal) and the message names the amount.
    void falhaAoGravarDepoisDaImpressora() {
        c->exec(S("create function recusa_no_commit() returns trigger language plpgsql as "
                  "$$ begin raise exception 'gravação recusada no commit'; end $$"));
        c->exec(S("create constraint trigger recusa_no_commit after insert on pagamentos1 "
                  "deferrable initially deferred for each row execute function recusa_no_commit()"));
        const QString antes = test::RetratoPagamento(*c);
        QString mensagem;
        try {
            paga("50", {test::PostagemConta(conta, hoje, S("50"))});
        } catch (const Failure& f) {
            mensagem = f.message();
        }
        QVERIFY2(mensagem.startsWith(S("Ocorreu um erro inesperado: ")), qPrintable(mensagem));
        QVERIFY2(mensagem.contains(S("gravação recusada no commit")), qPrintable(mensagem));
        QVERIFY2(mensagem.contains(S("A impressora fiscal registrou a sangria de R$ 50,00")),
                 qPrintable(mensagem));
        QCOMPARE(sangrias(), QStringList{S("Sangria(50,00)")});
        QCOMPARE(test::RetratoPagamento(*c), antes);
    }

    // A code "02" receipt printer: its port closed, opened and closed before the transaction; a
    // port that will not open is shown and the payment goes on.
    void porta02() {
        c->exec(S("insert into parametros_caixa (estacao, impressora, porta) values (1, '02 - Bematech', "
                  "'02')"));
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        test::ScriptedPrompts p;
        p.expect(S("Problemas Ao Abrir A Porta De Comunicação !"));
        const TResultadoPagamento r = paga("100", {}, false);
        CONFERE(p);
        QVERIFY2(r.pago, qPrintable(r.mensagem));
        QCOMPARE(linhas("select count(*) from pagamentos1"), S("1"));
    }
};

QTEST_MAIN(TstSangriaPagamento)
#include "tst_sangriapagamento.moc"
