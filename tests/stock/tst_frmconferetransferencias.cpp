/*
 * Drives the transferred-dates screen by keys and clicks against two test databases, the store's
 * own and the head office's. Before each test the head office gets a fixed set of snapshots; the
 * test then opens the window on a chosen server and login, types a period, clicks the search
 * button and compares the grid, the status label and the prompts. The window, both databases and a
 * count of login requests are shared through the fixture, and the window must go before the
 * databases it uses.
 */
#include "stock/uFrmConfereTransferencias.h"
#include "tests/support/Literais.h"
#include "tests/support/MatrizTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
const char* const kCnpj = "11222333000181";

// A failed QVERIFY here leaves only this helper, without the click; the calling test runs on and
// fails at its later checks.
void Clica(QWidget* w) {
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton);
}
} // namespace

class TstFrmConfereTransferencias : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<test::MatrizTeste> matriz;
    // QPointer turns null when the window is deleted, so cleanup can run after a test that deleted
    // it itself.
    QPointer<TFrmConfereTransferencias> w;
    // Counts how often the window asks for the login, so a test can prove that it was not asked
    // for.
    int acessos = 0;

    void abre(const QString& servidor) { abre(servidor, matriz->acesso()); }
    void abre(const QString& servidor, const std::optional<TAcessoMatriz>& acesso) {
        estoque::TContextoMatriz x;
        x.servidor = servidor;
        x.cgcEmpresa = S(kCnpj);
        // The login is captured by copy because the window may call this after abre has returned
        // and its argument is gone.
        x.acesso = [this, acesso] {
            ++acessos;
            return acesso;
        };
        w = new TFrmConfereTransferencias(nullptr, &tdb->conn(), x);
        test::MostraAtiva(*w);
    }
    // The period typed as the clerk types it, from the start date.
    void digitaPeriodo(const QString& de, const QString& ate) {
        w->de->setFocus();
        test::SubstituiNoFoco(de);
        // Only the start date is focused by code. The focus must have moved on by itself, or the
        // end date would be typed into the wrong field.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->ate));
        test::SubstituiNoFoco(ate);
    }
    QStringList grade() {
        QStringList l;
        for (int r = 0; r < w->Datas->rowCount(); ++r)
            l << w->Datas->item(r, 0)->text() + u'|' + w->Datas->item(r, 1)->text();
        return l;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        matriz = std::make_unique<test::MatrizTeste>();
        // Three snapshots on one day: umaSemana expects a single row for 02/03/2026, so repeated
        // days must collapse.
        for (qint64 p : {1, 2, 3})
            matriz->retrato(S(kCnpj), QDate(2026, 3, 2), p);
        matriz->retrato(S(kCnpj), QDate(2026, 3, 5), 1);
        matriz->retrato(S(kCnpj), QDate(2026, 3, 12), 1);
        // Another CNPJ on a day inside the searched week; 03/03/2026 must not appear in the grid.
        matriz->retrato(S("99888777000166"), QDate(2026, 3, 3), 1);
        acessos = 0;
    }
    void cleanup() {
        if (w)
            delete w;
        matriz.reset();
        tdb.reset();
    }

    // The configured server, a week: each day with a snapshot once, "SIM".
    void umaSemana() {
        abre(matriz->host());
        QCOMPARE(w->lblTitulo->text(), S("Verificar Datas Transferidas"));
        QCOMPARE(w->Servidor->text(), matriz->host());
        QCOMPARE(w->Datas->headerData(1, Qt::Horizontal).toString(), S("Transferido"));
        digitaPeriodo(S("01032026"), S("07032026"));
        ScriptedPrompts p;
        Clica(w->Button1);
        CONFERE(p);
        QCOMPARE(grade(), (QStringList{S("02/03/2026|SIM"), S("05/03/2026|SIM")}));
        QCOMPARE(w->lblStatus->text(), S("Conectado ao servidor ") + matriz->host());
        QCOMPARE(w->Button1->text(), S("Confere Transferencia"));
        QVERIFY(w->Button1->isEnabled());
        QVERIFY(!w->ConexaoRemota.isOpen());
    }

    void semPeriodoOuSemDados() {
        abre(matriz->host());
        ScriptedPrompts p;
        p.expect(S("Favor Preencher o Periodo da Pesquisa"));
        w->ate->setFocus();
        test::SubstituiNoFoco(S("07032026"), false);
        Clica(w->Button1);
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->de));
        // The empty start date is refused before the login is even requested.
        QCOMPARE(acessos, 0);
        // 6 to 10 March falls between the snapshots of 5 and 12 March, so the search finds
        // nothing.
        digitaPeriodo(S("06032026"), S("10032026"));
        p.expect(S("Nenhum Dado Exportado no periodo Selecionado! "));
        Clica(w->Button1);
        CONFERE(p);
        QVERIFY(grade().isEmpty());
    }

    // Another address typed: the head-office login goes there only when the clerk agrees.
    void enderecoDigitado_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QStringList>("datas");
        QTest::newRow("no") << int(PromptAnswer::No) << QStringList();
        QTest::newRow("yes") << int(PromptAnswer::Yes)
                             << QStringList{S("02/03/2026|SIM"), S("05/03/2026|SIM")};
    }
    void enderecoDigitado() {
        QFETCH(int, resposta);
        QFETCH(QStringList, datas);
        // The configured server differs from the address typed below, which is what brings up the
        // question.
        abre(S("central.exemplo"));
        QCOMPARE(w->Servidor->text(), S("central.exemplo"));
        w->Servidor->setFocus();
        test::SubstituiNoFoco(matriz->host());
        digitaPeriodo(S("01032026"), S("07032026"));
        ScriptedPrompts p;
        p.expect(S("Conectar ao servidor ") + matriz->host() + S(" com o acesso da matriz?"),
                 PromptAnswer(resposta));
        Clica(w->Button1);
        CONFERE(p);
        QCOMPARE(grade(), datas);
        // Status and grid must agree: No leaves both empty, Yes fills both.
        QCOMPARE(w->lblStatus->text().isEmpty(), datas.isEmpty());
    }

    // Nothing listens where the head office should be; no login configured.
    void semConexaoOuSemAcesso() {
        TAcessoMatriz recusado = matriz->acesso();
        recusado.porta = 1;
        abre(matriz->host(), recusado);
        digitaPeriodo(S("01032026"), S("07032026"));
        ScriptedPrompts p;
        Clica(w->Button1);
        CONFERE(p);
        QCOMPARE(w->lblStatus->text(), S("Não foi possivel conectar ao Servidor remoto!"));
        QVERIFY(grade().isEmpty());
        QCOMPARE(w->Button1->text(), S("Confere Transferencia"));
        QVERIFY(w->Button1->isEnabled());
        // The window has no parent and abre overwrites the pointer, so the first one would leak if
        // not deleted here.
        delete w;
        abre(matriz->host(), std::nullopt);
        digitaPeriodo(S("01032026"), S("07032026"));
        p.expect(S("Acesso ao banco de dados da matriz não configurado!"));
        Clica(w->Button1);
        CONFERE(p);
        // An empty status tells a missing login apart from the failed connection above.
        QVERIFY(w->lblStatus->text().isEmpty());
    }
};

QTEST_MAIN(TstFrmConfereTransferencias)
#include "tst_frmconferetransferencias.moc"
