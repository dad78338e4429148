// The item dialogs as the item grid calls them through its seams: each shown modally, worked by
// keys, and what it hands back (the converted quantity and cost, nothing after Cancelar, the
// promotion kept or taken off) or leaves stored (the lot rows).

#include "stock/DialogosItemEntrada.h"
#include "stock/ServicosEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::test;

namespace {

// Once the modal dialog is up and active, the keys of `passos` go to it as the clerk types them.
void QuandoAbrir(std::function<void()> passos) {
    QTimer::singleShot(0, [passos = std::move(passos)] {
        QWidget* m = QApplication::activeModalWidget();
        if (m) { // the desktop gives the focus to a window it opens
            m->activateWindow();
            QApplication::setActiveWindow(m);
        }
        if (!m || !QTest::qWaitForWindowActive(m)) {
            qWarning("diálogo não ativo");
            if (m)
                m->close();
            return;
        }
        passos();
    });
}

void Digita(const char* texto, Qt::Key depois = Qt::Key_Return) {
    DigitaNoFoco(S(texto));
    TeclaNoFoco(depois);
}

} // namespace

class TstDialogosItemEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    TItemDialogoEntrada item;

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        InsereProduto(c(), 1, S("PARAFUSO"));
        InsereConversaoUn(c(), 1, S("CX"), S("12"), S("UN"), S("1"), S("*"));
        item.numero = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}}, S("numero"));
        item.codigo_produto = 1;
        item.qtd = D("2");
        item.custo_un = D("60");
        item.custo_total = D("120.00");
        item.data_inicio_promocao = QDate(2026, 5, 1);
        item.data_fim_promocao = QDate(2026, 5, 31);
        item.preco_promocao = D("9.90");
        InstalaDialogosItemEntrada();
    }
    void cleanupTestCase() { DialogosItemEntrada() = {}; }

    void conversao() {
        QuandoAbrir([] {
            Digita("120");
            TeclaNoFoco(Qt::Key_C, Qt::AltModifier);
        });
        const auto r = DialogosItemEntrada().Conversao(nullptr, c(), item);
        QVERIFY(r);
        QCOMPARE(r->qtd, D("24"));
        QCOMPARE(r->custo_un, D("5"));
        QuandoAbrir([] {
            Digita("120");
            TeclaNoFoco(Qt::Key_A, Qt::AltModifier);
        });
        QVERIFY(!DialogosItemEntrada().Conversao(nullptr, c(), item));
        // Escape keeps what was converted.
        QuandoAbrir([] { Digita("48", Qt::Key_Escape); });
        const auto e = DialogosItemEntrada().Conversao(nullptr, c(), item);
        QVERIFY(e);
        QCOMPARE(e->custo_un, D("2"));
    }

    void promocao() {
        QuandoAbrir([] { TeclaNoFoco(Qt::Key_A, Qt::AltModifier); });
        const TPromocaoEntrada cancelada = DialogosItemEntrada().Promocao(nullptr, c(), item);
        QVERIFY(!cancelada.data_inicio_promocao && !cancelada.data_fim_promocao && !cancelada.preco_promocao);
        QuandoAbrir([] {
            TeclaNoFoco(Qt::Key_Return);
            TeclaNoFoco(Qt::Key_Return);
            Digita("7,5", Qt::Key_Escape);
        });
        const TPromocaoEntrada p = DialogosItemEntrada().Promocao(nullptr, c(), item);
        QCOMPARE(p.data_inicio_promocao, item.data_inicio_promocao);
        QCOMPARE(p.data_fim_promocao, item.data_fim_promocao);
        QCOMPARE(*p.preco_promocao, D("7.5"));
    }

    // The lot dialog stores its rows itself; the grid sums them once it closes.
    void lote() {
        QuandoAbrir([] {
            TeclaNoFoco(Qt::Key_F2);
            Digita("l1");
            TeclaNoFoco(Qt::Key_Home);
            Digita("30092027");
            Digita("2,5", Qt::Key_F7);
            TeclaNoFoco(Qt::Key_Escape);
        });
        DialogosItemEntrada().Lote(nullptr, c(), item);
        QCOMPARE(LinhasConsulta(
                     c(), S("select lote, validade, trim_scale(qtd) from entrad_lote where numero = :n"),
                     {{S("n"), item.numero}}),
                 QStringList{S("L1|2027-09-30|2.5")});
    }
};

QTEST_MAIN(TstDialogosItemEntrada)
#include "tst_dialogositementrada.moc"
