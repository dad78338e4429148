#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "pos/uFrmPesquisaOrcamentosVenda.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;

class TstPesquisaOrcamentosVenda : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    const QDate hoje{2026, 3, 20};

    // A quote of customer 7 issued `dias` days ago with `validade` days of price validity.
    void orcamento(int numero, int dias, int validade, const char* lancado = "S", const char* venda = "N",
                   int cliente = 7) {
        c->exec(QStringLiteral(
                    "insert into orcamentos1 (numero, emissao, codigo_cliente, nome_cliente, total_vista, "
                    "total_prazo, qtd_dias_validade_precos, lancado, venda) values "
                    "(:n, :e, :c, 'MARIA', 100.50, 110, :v, :l, :vd)"),
                {{QStringLiteral("n"), numero},
                 {QStringLiteral("e"), hoje.addDays(-dias)},
                 {QStringLiteral("c"), cliente},
                 {QStringLiteral("v"), validade},
                 {QStringLiteral("l"), QLatin1String(lancado)},
                 {QStringLiteral("vd"), QLatin1String(venda)}});
    }
    static void NoDialogo(std::function<void(TfrmPesquisaOrcamentosVEnda&)> passo) {
        QTimer::singleShot(0, [passo] {
            auto* d = qobject_cast<TfrmPesquisaOrcamentosVEnda*>(QApplication::activeModalWidget());
            QVERIFY(d);
            passo(*d);
            if (d->isVisible())
                d->reject();
        });
    }

private Q_SLOTS:
    void init() {
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->exec(QStringLiteral("insert into clientes (codigo, nome) values (7, 'MARIA'), (8, 'JOSE')"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
        Clock::release();
    }

    // Listed: booked, not sold, of the customer, still valid (the last valid day included).
    void filtro() {
        orcamento(1, 10, 7);
        orcamento(2, 10, 15);
        orcamento(3, 10, 10);
        orcamento(4, 0, 0, "N");
        orcamento(5, 0, 0, "S", "S");
        orcamento(6, 0, 5, "S", "N", 8);
        const db::Result r = pos::LeOrcamentosAbertos(*c, 7, hoje);
        QList<qint64> numeros;
        for (int i = 0; i < r.rows(); ++i)
            numeros << r.text(i, 0).toLongLong();
        QCOMPARE(numeros, (QList<qint64>{2, 3}));
    }

    // A double click hands the quote over; Esc hands none.
    void escolha() {
        orcamento(2, 10, 15);
        orcamento(3, 1, 15);
        test::ScriptedPrompts p;
        int numero = -1;
        NoDialogo([](TfrmPesquisaOrcamentosVEnda& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Pesquisa de Orçamentos"));
            QCOMPARE(d.lblNomeCliente->text(), QStringLiteral("MARIA"));
            QAbstractItemModelTester t(d.orcamentos, QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(d.orcamentos->rowCount(), 2);
            QCOMPARE(d.orcamentos->headerData(2, Qt::Horizontal).toString(), QStringLiteral("EMISSÃO"));
            QVERIFY(!d.fechou);
            const QPoint centro = d.GridTmpOrcamentos2->visualRect(d.orcamentos->index(1, 0)).center();
            QTest::mouseClick(d.GridTmpOrcamentos2->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(d.GridTmpOrcamentos2->viewport(), Qt::LeftButton, {}, centro);
        });
        QCOMPARE(PesquisaOrcamentosVenda(nullptr, *c, 7, QStringLiteral("MARIA"), numero), 3);
        QCOMPARE(numero, 3);
        NoDialogo(
            [](TfrmPesquisaOrcamentosVEnda& d) { QTest::keyClick(d.GridTmpOrcamentos2, Qt::Key_Escape); });
        QCOMPARE(PesquisaOrcamentosVenda(nullptr, *c, 7, QStringLiteral("MARIA"), numero), 0);
        QCOMPARE(numero, 0);
        QVERIFY(!frmPesquisaOrcamentosVEnda);
        CONFERE(p);
    }
};

QTEST_MAIN(TstPesquisaOrcamentosVenda)
#include "tst_pesquisaorcamentosvenda.moc"
