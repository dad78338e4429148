// The bank register over the real database, driven through keys and clicks.

#include "payables/TelasPagar.h"
#include "payables/UFrmCadastroBanco.h"
#include "shell/RegistroTelas.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

using namespace tulvar;
using namespace tulvar::test::cadastro;

// init gives each test a new database, and cleanup drops it, so a bank saved by one test is not
// seen by another. The expected cities are read from the same database by cidadesDe and compared
// with what itens finds in the form's list.
class TstCadastroBanco : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: valid from init until cleanup, and never deleted here.
    db::Connection* c = nullptr;

    // Keeps the order of the list, which matters for the bank names; callers sort the cities
    // before comparing.
    QStringList itens(QComboBox* cb) {
        QStringList l;
        for (int i = 0; i < cb->count(); ++i)
            l << cb->itemText(i);
        return l;
    }
    // Asks the table instead of listing names, so the tests hold whatever cities the database
    // comes with. Sorting here, as the callers do, keeps the database's own collation out of the
    // comparison.
    QStringList cidadesDe(const QString& uf) {
        QStringList l;
        const db::Result r =
            c->exec(QStringLiteral("select nome_cidade from cidades where sigla_estado = :u"),
                    {{QStringLiteral("u"), uf}});
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        l.sort();
        return l;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Gives each of the two states a city with a known code and a name that is easy to pick by
        // typing. A city that is already there is left alone.
        c->execBatch(QStringLiteral(
            "insert into cidades (codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade) values "
            "(35, 'SP', 'SAO PAULO', '9999902', 'ZZSP TESTE'), "
            "(33, 'RJ', 'RIO DE JANEIRO', '9999901', 'ZZRJ TESTE') on conflict do nothing"));
    }
    void cleanup() { tdb.reset(); }

    // Looks up the registrations by item name alone, without building a main window or a menu.
    void registradoSemItemDeMenu() {
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(QStringLiteral("Bancos1")));
        QVERIFY(ItemRegistrado(QStringLiteral("FormasDePagamentos1")));
        QVERIFY(ItemRegistrado(QStringLiteral("ipoDeReceitasFixas1")));
    }

    void documentoPelaPessoa_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("fisica") << "F"
                                << "CPF"
                                << "000.000.000-00; ";
        // In a Qt input mask the part after the semicolon is the character shown for blanks, here
        // a space. Qt leaves that default out when the mask is read back, so the form tests below
        // expect it without the ending.
        QTest::newRow("juridica") << "J"
                                  << "CNPJ"
                                  << "00.000.000/0000-00; ";
        // A person type that is neither F nor J gets no caption and no mask.
        QTest::newRow("outra") << "X"
                               << ""
                               << "";
    }
    void documentoPelaPessoa() {
        QFETCH(QString, pessoa);
        QFETCH(QString, rotulo);
        QFETCH(QString, mascara);
        QCOMPARE(DocumentoDaPessoa(pessoa).rotulo, rotulo);
        QCOMPARE(DocumentoDaPessoa(pessoa).mascara, mascara);
    }

    // A new bank typed by the clerk: a name outside the list, the person type switching the
    // document's caption and mask, a state chosen freeing the city, their texts stored.
    void incluiComEstadoECidade() {
        TFrmCadastroBanco w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Banco"));
        QCOMPARE(itens(w.nome).first(), QStringLiteral("Banco CECRED"));
        QCOMPARE(itens(w.nome).size(), 19);
        // No bank is stored yet, so this is the form's state without a record: the company
        // document.
        QCOMPARE(w.lblcpf_cnpj->text(), QStringLiteral("CNPJ"));
        QCOMPARE(w.cpf_cnpj->inputMask(), QStringLiteral("00.000.000/0000-00"));
        // Before a state is chosen the cities are those of SP.
        QStringList sp = itens(w.codigo_cidade);
        sp.sort();
        QCOMPARE(sp, cidadesDe(QStringLiteral("SP")));

        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("numero_conta")));
        // The city stays locked until a state is chosen, although the SP cities are already
        // listed.
        QVERIFY(!w.codigo_cidade->isEnabled());
        QVERIFY(digita(w, QStringLiteral("12345")));
        // The name list also accepts free text; it is typed in lower case here and stored in
        // capitals.
        QTest::mouseClick(w.nome->lineEdit(), Qt::LeftButton);
        QVERIFY(digita(w, QStringLiteral("banco da vila")));
        // On the button itself (its indicator), as a clerk clicks it.
        QTest::mouseClick(w.pessoaFisica, Qt::LeftButton, {}, QPoint(6, w.pessoaFisica->height() / 2));
        QCOMPARE(w.lblcpf_cnpj->text(), QStringLiteral("CPF"));
        QCOMPARE(w.cpf_cnpj->inputMask(), QStringLiteral("000.000.000-00"));
        QTest::mouseClick(w.cpf_cnpj, Qt::LeftButton);
        // The click leaves the caret in the middle of the mask, so it is moved to the start for
        // the eleven digits to fill the mask from its first position.
        w.cpf_cnpj->home(false);
        QVERIFY(digita(w, QStringLiteral("12345678901")));
        w.codigo_estado->setFocus();
        QVERIFY(digita(w, QStringLiteral("RJ")));
        QCOMPARE(w.codigo_estado->currentText(), QStringLiteral("RJ"));
        QVERIFY(w.codigo_cidade->isEnabled());
        QStringList rj = itens(w.codigo_cidade);
        rj.sort();
        // The RJ cities must replace those of SP, not be added to them.
        QCOMPARE(rj, cidadesDe(QStringLiteral("RJ")));
        w.codigo_cidade->setFocus();
        // The beginning of the name is enough to select the city inserted by init.
        QVERIFY(digita(w, QStringLiteral("ZZRJ")));
        QCOMPARE(w.codigo_cidade->currentText(), QStringLiteral("ZZRJ TESTE"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));

        const db::Result r = c->exec(QStringLiteral("select nome, numero_conta, pessoa, cpf_cnpj, "
                                                    "codigo_estado, nome_estado, codigo_cidade, nome_cidade, "
                                                    "codigo from banco"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("BANCO DA VILA"));
        QCOMPARE(r.text(0, 1), QStringLiteral("12345"));
        QCOMPARE(r.text(0, 2), QStringLiteral("F"));
        // The document is stored with the mask's punctuation, not as the bare digits typed.
        QCOMPARE(r.text(0, 3), QStringLiteral("123.456.789-01"));
        // The clerk typed only RJ; the state's code 33 is stored along with it, as is the city's
        // code.
        QCOMPARE(r.text(0, 4), QStringLiteral("33"));
        QCOMPARE(r.text(0, 5), QStringLiteral("RJ"));
        QCOMPARE(r.text(0, 6), QStringLiteral("9999901"));
        QCOMPARE(r.text(0, 7), QStringLiteral("ZZRJ TESTE"));
        // The test never types this code, so it has to be filled in by the save.
        QVERIFY(!r.isNull(0, 8));
    }

    // Moving to a row of another state reloads the cities, the city editor staying locked.
    void linhaDeOutroEstado() {
        // The row is in RJ because SP is what the form lists by default; an SP row would pass even
        // if the cities were not reloaded.
        c->execBatch(QStringLiteral(
            "insert into banco (nome, pessoa, codigo_estado, nome_estado, codigo_cidade, nome_cidade) values "
            "('ITAU', 'J', 33, 'RJ', 9999901, 'ZZRJ TESTE')"));
        TFrmCadastroBanco w(nullptr, c);
        QVERIFY(abre(w));
        // The search makes ITAU the current row, and that alone has to bring in its state's
        // cities.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("ITAU")));
        QStringList rj = itens(w.codigo_cidade);
        rj.sort();
        QCOMPARE(rj, cidadesDe(QStringLiteral("RJ")));
        QCOMPARE(w.codigo_cidade->currentText(), QStringLiteral("ZZRJ TESTE"));
        QCOMPARE(w.lblcpf_cnpj->text(), QStringLiteral("CNPJ"));
        // Alteration starts on the name, where an inclusion starts on the account number. The
        // state is already filled here, yet that does not unlock the city as choosing one did in
        // the inclusion.
        tecla(w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w.nome);
        QVERIFY(!w.codigo_cidade->isEnabled());
        tecla(w, Qt::Key_F8);
    }
};

QTEST_MAIN(TstCadastroBanco)
#include "tst_cadastrobanco.moc"
