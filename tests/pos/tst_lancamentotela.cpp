#include "platform/core/Clock.h"
#include "pos/LancamentoTela.h"
#include "pos/PainelCabecalhoVenda.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QTabWidget>
#include <QTest>

// The sale screen hands its state to the booking and takes back its fields; the booking's messages
// reach the operator through the message boxes, after the transaction.

using namespace tulvar;
using namespace tulvar::pos;

class TstLancamentoTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() { a->padrao(); }
    void cleanup() { a->fecha(); }

    void pedidoPelaTela() {
        test::ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        test::InsereProdutoVenda(a->c(), 71, QStringLiteral("CANECA"));
        const qint64 os =
            test::InsereLinha(a->c(), QStringLiteral("os1"), {{QStringLiteral("venda"), QStringLiteral("N")}},
                              QStringLiteral("numero"));
        test::EscreveVendaTrabalho(a->c(), f.Tabelas(), {},
                                   {{71, Decimal::fromInt(2), Decimal::fromString(QStringLiteral("12.00"))}});
        f.Cabecalho->DefineDocumento(QStringLiteral("P"));
        f.OS_ATIVA = 1;
        f.NUMERO_OS = int(os);
        f.pgProdutoseServicos->setCurrentIndex(1);
        // The station tells that a sale went through; nothing prints sales yet, so the operator is
        // told to print it later.
        p.expect(QString::fromUtf8(kVendaLancada));
        p.expect(QStringLiteral(
            "Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima novamente!"));
        const TResultadoLancamento r = LancarVendaTela(f, {});
        CONFERE(p);
        QVERIFY(r.concluida);
        QCOMPARE(test::ColunaVenda(a->c(), r.numero, QStringLiteral("total")), QStringLiteral("12.00"));
        QCOMPARE(a->c()
                     .exec(QStringLiteral("SELECT numero_venda FROM os1"))
                     .integerOr(0, QStringLiteral("numero_venda"), 0),
                 r.numero);
        QCOMPARE(f.OS_ATIVA, 0);
        QCOMPARE(f.NUMERO_OS, 0);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
    }

    // A SAT sale on a station without SAT stops before anything is written.
    void satInativoPelaTela() {
        test::ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        test::InsereProdutoVenda(a->c(), 72, QStringLiteral("PRATO"));
        test::EscreveVendaTrabalho(a->c(), f.Tabelas(), {},
                                   {{72, Decimal::fromInt(1), Decimal::fromString(QStringLiteral("3.00"))}});
        f.Cabecalho->OfereceDocumentos({QStringLiteral("P"), QStringLiteral("S")});
        f.Cabecalho->DefineDocumento(QStringLiteral("S"));
        p.expect(QStringLiteral("O SAT não está ativo neste computador, verifique e tente novamente !"));
        const QString antes =
            test::RetratoTabelas(a->c(), {QStringLiteral("vendas1"), QStringLiteral("vendas2")});
        QVERIFY(!LancarVendaTela(f, {}).concluida);
        CONFERE(p);
        QCOMPARE(test::RetratoTabelas(a->c(), {QStringLiteral("vendas1"), QStringLiteral("vendas2")}), antes);
    }
};

QTEST_MAIN(TstLancamentoTela)
#include "tst_lancamentotela.moc"
