// The NF-e rules screen over the real database: its one row created only by "&Confirmar", the
// profile codes typed or looked up per state, and a code that names no profile refused before
// anything is written.

#include "nfe/uFrmRegrasNfe.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tulvar;

namespace {
// The literals hold accented text such as "Não", which must be decoded as UTF-8 to match what the
// screen shows.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Each test gets a fresh database with two profiles, drives a real window by keys and clicks, and
// then reads the table back through regras(), so what is checked is what was stored and not what
// the window believes. The window works on the test's own connection and must therefore be gone
// before the database is.
class TstRegrasNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: set in init() and no longer valid once cleanup() resets the database.
    db::Connection* c = nullptr;
    qint64 perfilSP = 0, perfilTO = 0;

    // Turns the whole table into one string: fields joined by '|', rows by ';', null as "-". An
    // empty table gives an empty string, so it cannot be confused with a row of nulls, and a
    // second row would show up as a ';'.
    QString regras() {
        const db::Result r =
            c->exec(S("select usar_regras, coalesce(sp::text, '-'), coalesce(tocantins::text, '-'), "
                      "coalesce(possui_ip::text, '-'), coalesce(mg::text, '-') from regras_nfe"));
        QStringList linhas;
        for (int i = 0; i < r.rows(); ++i)
            linhas << QStringList{r.text(i, 0), r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4)}.join(
                u'|');
        return linhas.join(u';');
    }
    // The QPointer turns null when the window is destroyed, which is what the QTRY_VERIFY(!w)
    // checks wait for. The window has to be active because QApplication::focusWidget() reports
    // nothing otherwise; a failed activation only warns here, and the focus checks that follow
    // then fail.
    QPointer<TFrmRegrasNFe> abre() {
        QPointer<TFrmRegrasNFe> w = new TFrmRegrasNFe(nullptr, c);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("rules window not active");
        return w;
    }
    // Return moves the focus field by field until it reaches `alvo`.
    static bool vaiPara(QWidget* alvo) {
        // Each Return goes to whichever widget has the focus at that moment, so the walk uses the
        // screen's own field order. The limit of 40 ends it when the target is never reached, and
        // the result is then false.
        for (int i = 0; i < 40 && QApplication::focusWidget() != alvo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        return QApplication::focusWidget() == alvo;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Every test starts from an empty table, whatever rows a new test database brings.
        c->exec(S("delete from regras_nfe"));
        test::DadosPerfilFiscal sp;
        // The two descriptions part only after "VENDA PARA ", so typing one more letter, S or T,
        // in the lookup singles out one profile.
        sp.descricaoCfop = S("VENDA PARA SAO PAULO");
        perfilSP = test::CriaPerfilFiscal(*c, 6102, sp);
        test::DadosPerfilFiscal to;
        to.descricaoCfop = S("VENDA PARA TOCANTINS");
        perfilTO = test::CriaPerfilFiscal(*c, 6108, to);
    }
    void cleanup() {
        // Runs the pending deleteLater() calls now, so that closed windows are destroyed while
        // their connection still exists; the database is reset only after that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tdb.reset();
    }

    // The 27 states, captioned by their letters, TO bound to its own column name.
    void campos() {
        QPointer<TFrmRegrasNFe> w = abre();
        QCOMPARE(w->windowTitle(), S("Regras NFe"));
        QCOMPARE(w->usar_regras->text(), S("Utilizar Regras na NFe?"));
        QStringList rotulos;
        for (const CampoRegraNFe& e : EstadosRegrasNFe()) {
            // Field, button and label are all found by the column's name, so a state whose widgets
            // are named differently fails here with that column in the message.
            QVERIFY2(w->campo(e.coluna) && w->botao(e.coluna), qPrintable(e.coluna));
            rotulos << w->findChild<QLabel*>(S("lbl") + e.coluna)->text();
        }
        QCOMPARE(rotulos.size(), 27);
        QCOMPARE(rotulos.first(), S("AC"));
        QCOMPARE(rotulos.last(), S("TO"));
        // The caption is TO but the column is tocantins; "to" is a reserved word in PostgreSQL and
        // could not be used unquoted as a column name.
        QCOMPARE(EstadosRegrasNFe().last().coluna, S("tocantins"));
        QVERIFY(w->campo(S("possui_ip")));
        w->close();
    }

    // On an empty table "C&ancelar" and Esc write nothing; "&Confirmar" writes the one row, and
    // the next opening shows it and changes that same row.
    void linhaCriadaSoAoConfirmar() {
        QPointer<TFrmRegrasNFe> w = abre();
        QCOMPARE(QApplication::focusWidget(), w->usar_regras);
        QVERIFY(!w->usar_regras->isChecked());
        QTest::keyClick(w->usar_regras, Qt::Key_Space);
        QVERIFY(vaiPara(w->campo(S("sp"))));
        QTest::keyClicks(w->campo(S("sp")), QString::number(perfilSP));
        QTest::mouseClick(w->Cancelar, Qt::LeftButton);
        // Polls instead of checking once, because the window is destroyed through the event loop
        // some time after the click.
        QTRY_VERIFY(!w);
        QCOMPARE(regras(), QString());

        w = abre();
        // The tick and the code typed before the cancel must not reappear in a new window.
        QVERIFY(!w->usar_regras->isChecked());
        QCOMPARE(w->campo(S("sp"))->text(), QString());
        QTest::keyClick(w->usar_regras, Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QCOMPARE(regras(), QString());

        w = abre();
        QTest::keyClick(w->usar_regras, Qt::Key_Space);
        QVERIFY(vaiPara(w->campo(S("sp"))));
        QTest::keyClicks(w->campo(S("sp")), QString::number(perfilSP));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // One row and no ';': the tick stored as "S", the code in sp, and the untouched fields
        // null rather than zero.
        QCOMPARE(regras(), S("S|%1|-|-|-").arg(perfilSP));

        // Opened again: the row shown; the lookup of TO and F6 in the producer's field write their
        // profile's code; unticked stores "N".
        w = abre();
        QVERIFY(w->usar_regras->isChecked());
        QCOMPARE(w->campo(S("sp"))->text(), QString::number(perfilSP));
        // Copied out of the lookup and compared afterwards, because a failed QCOMPARE returns only
        // from the function it stands in, which would be the lambda.
        QString titulo;
        QVERIFY(test::naPesquisa([&] { w->botao(S("tocantins"))->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("VENDA PARA T"));
                                     j.confirmar->click();
                                 }));
        // The trailing blank belongs to the expected title.
        QCOMPARE(titulo, S("Pesquisa De CFOP "));
        QCOMPARE(w->campo(S("tocantins"))->text(), QString::number(perfilTO));
        // The lookup took the activation away, and vaiPara() needs a focused widget in this window
        // again.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(vaiPara(w->campo(S("possui_ip"))));
        QVERIFY(test::naPesquisa([&] { QTest::keyClick(w->campo(S("possui_ip")), Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     QTest::keyClicks(j.ChavePesquisa, S("VENDA PARA S"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(w->campo(S("possui_ip"))->text(), QString::number(perfilSP));
        w->usar_regras->click();
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // arg() replaces every %1 at once, so sp and possui_ip both expect perfilSP: with codes 1
        // and 2 the text is "N|1|2|1|-". The absence of a ';' shows that the existing row was
        // changed and no second one added.
        QCOMPARE(regras(), S("N|%1|%2|%1|-").arg(perfilSP).arg(perfilTO));
    }

    // A typed code that names no profile is told by its state's letters before anything is
    // written; the window stays with the focus on that field.
    void perfilDesconhecido_data() {
        QTest::addColumn<bool>("existente");
        QTest::newRow("tabela vazia") << false;
        QTest::newRow("linha existente") << true;
    }
    void perfilDesconhecido() {
        QFETCH(bool, existente);
        if (existente)
            c->exec(S("insert into regras_nfe (usar_regras, sp) values ('N', :p)"), {{S("p"), perfilSP}});
        // Either the empty string or the one existing row; the refused confirmation must leave
        // exactly this.
        const QString antes = regras();
        QPointer<TFrmRegrasNFe> w = abre();
        QVERIFY(vaiPara(w->campo(S("mg"))));
        QTest::keyClicks(w->campo(S("mg")), S("987654"));
        QTest::keyClick(w->campo(S("mg")), Qt::Key_Return);
        // Leaving the field with Return raises no message yet. A valid code in the next field
        // takes the focus off mg, so finding it back there later proves that the refusal moved it,
        // and mg remains the only wrong code.
        QTest::keyClicks(QApplication::focusWidget(), QString::number(perfilTO));
        {
            test::ScriptedPrompts p;
            // The message names the state by its caption MG, not by the column name mg.
            p.expect(S("Perfil Não Encontrado !\r\nMG"));
            QTest::mouseClick(w->Confirmar, Qt::LeftButton);
            CONFERE(p);
        }
        // The pointer is tested first, since a window that closed by mistake would have left it
        // null.
        QVERIFY(w && w->isVisible());
        QCOMPARE(QApplication::focusWidget(), w->campo(S("mg")));
        QCOMPARE(regras(), antes);
        // Corrected, it is written.
        QTest::keyClick(w->campo(S("mg")), Qt::Key_A, Qt::ControlModifier);
        // The wrong code was selected by Ctrl+A just before, so typing replaces it instead of
        // adding to it.
        QTest::keyClicks(w->campo(S("mg")), QString::number(perfilTO));
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        QTRY_VERIFY(!w);
        // usar_regras was never ticked and stays "N". An existing row keeps its sp code, while a
        // new one has "-" there; only mg differs from before among the columns read. The valid
        // code typed after mg went to a field that regras() does not read.
        QCOMPARE(regras(),
                 S("N|%1|-|-|%2").arg(existente ? QString::number(perfilSP) : S("-")).arg(perfilTO));
    }
};

QTEST_MAIN(TstRegrasNFe)
#include "tst_regrasnfe.moc"
