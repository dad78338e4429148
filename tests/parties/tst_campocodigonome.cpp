// The code field with lookup as a register uses it, over the real database: a typed code filling
// the name or refused, the register's guard, and F6 running the lookup.

#include "parties/CampoCodigoNome.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tulvar;

// Drives a code-and-name lookup field by keyboard against a supplier table holding codes 41 and
// 42. A fresh database and window are built for every test and every data row, with a plain line
// edit below the field so that Tab has somewhere to go. A typed code is resolved when the focus
// leaves the field, while F6 goes through the search window instead. The raw pointers refer to
// widgets that janela owns, so they are valid only between init and cleanup.
class TstCampoCodigoNome : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<QWidget> janela;
    TCampoCodigoNome* campo = nullptr;
    QLineEdit* codigo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* outro = nullptr;
    bool liberado = true;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        tdb->conn().execBatch(QStringLiteral("insert into fornecedores (codigo, nome) values "
                                             "(41, 'MOINHO SUL LTDA'), (42, 'LATICINIOS SERRA')"));
        janela = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(janela.get());
        campo = new TCampoCodigoNome(QStringLiteral("codigo_fornecedor"), QStringLiteral("nome_fornecedor"));
        campo->setConexao(&tdb->conn());
        campo->setTabela(QStringLiteral("fornecedores"), QStringLiteral("Pesquisa De Fornecedores"));
        // As a register's record page has it: the name empty while no code is chosen, the typed
        // code looked up only while the row is edited.
        campo->setNomeVazio(QString());
        // The lambda captures this rather than a value, so a test that sets liberado after init
        // still changes the guard's answer.
        campo->setGuarda([this] { return liberado; });
        codigo = campo->codigo;
        nome = campo->nome;
        outro = new QLineEdit;
        l->addWidget(campo);
        l->addWidget(outro);
        liberado = true;
        janela->show();
        janela->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and the keys the tests
        // send to it would have no target.
        QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    }
    void cleanup() {
        // The field holds a pointer to the connection, so the window has to go before the
        // database.
        janela.reset();
        tdb.reset();
    }

    void codigoDigitado_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("guarda");
        QTest::addColumn<QString>("codigoFinal");
        QTest::addColumn<QString>("nomeFinal");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("encontrado") << "42" << true << "42"
                                    << "LATICINIOS SERRA" << false;
        // The code is rewritten without its zeros: 0041 finds supplier 41 and the field then shows
        // 41.
        QTest::newRow("zeros a esquerda") << "0041" << true << "41"
                                          << "MOINHO SUL LTDA" << false;
        QTest::newRow("nao encontrado") << "99" << true << ""
                                        << "" << true;
        QTest::newRow("nao numerico") << "4A" << true << ""
                                      << "" << true;
        // Supplier 42 exists, yet with the guard closed the code stays as typed, the name stays
        // empty, no warning comes and Tab moves on.
        QTest::newRow("fora da edicao") << "42" << false << "42"
                                        << "" << false;
    }
    void codigoDigitado() {
        QFETCH(QString, digitado);
        QFETCH(bool, guarda);
        QFETCH(QString, codigoFinal);
        QFETCH(QString, nomeFinal);
        QFETCH(bool, aviso);
        liberado = guarda;
        codigo->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), digitado);
        test::ScriptedPrompts p;
        // The warning is scripted before Tab is sent, because the lookup runs while that key is
        // being handled.
        if (aviso)
            p.expect(QStringLiteral("Código Não Encontrado !"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        CONFERE(p);
        QCOMPARE(codigo->text(), codigoFinal);
        QCOMPARE(nome->text(), nomeFinal);
        // After the warning the focus is back in the code.
        QCOMPARE(QApplication::focusWidget(),
                 aviso ? static_cast<QWidget*>(codigo) : static_cast<QWidget*>(outro));
    }

    void f6ExecutaAPesquisa() {
        codigo->setFocus();
        QString titulo;
        // The first lambda opens the search and the second works inside it. The title is copied
        // out there so that it can be compared after the window has closed.
        QVERIFY(test::naPesquisa([&] { QTest::keyClick(codigo, Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     // Only supplier 41 has MOINHO in its name, so the confirmed
                                     // row can be no other.
                                     QTest::keyClicks(j.ChavePesquisa, QStringLiteral("MOINHO"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Fornecedores"));
        QCOMPARE(codigo->text(), QStringLiteral("41"));
        QCOMPARE(nome->text(), QStringLiteral("MOINHO SUL LTDA"));
        // Leaving the control does not look the chosen code up again.
        test::ScriptedPrompts p;
        QTest::keyClick(codigo, Qt::Key_Tab);
        CONFERE(p);
    }
};

QTEST_MAIN(TstCampoCodigoNome)
#include "tst_campocodigonome.moc"
