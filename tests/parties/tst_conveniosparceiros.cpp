// The agreement and partner registers over the real database, and the seven registers of the
// parties opened from the main window's menu, the last two without a user-log line.

#include "parties/TelasCadastrosParceiros.h"
#include "parties/uFrmCadastroBens.h"
#include "parties/uFrmCadastroConvenios.h"
#include "parties/uFrmCadastroFornecedores.h"
#include "parties/uFrmCadastroParceiros.h"
#include "parties/uFrmCadastroServico.h"
#include "parties/uFrmCadastroTransportadora.h"
#include "parties/uFrmCadastroVendedores.h"
#include "platform/users/UserControl.h"
#include "shell/RegistroTelas.h"
#include "tests/parties/ApoioCadastrosParceiros.h"
#include "tests/shell/JanelaTeste.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

// Every test gets a database of its own: Qt Test calls init and cleanup around each test function
// and around each data row too. Counts and queries without a where clause rely on this, as they
// take for granted that only the current test's rows exist.
class TstConveniosParceiros : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection. It is valid from init until tdb is reset, and
    // dangles after that.
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    // The windows are locals of the tests, so they are already destroyed when the database they
    // use goes away here.
    void cleanup() { tdb.reset(); }

    // An agreement saved with an empty discount stores a null discount; the discount shows two
    // decimals; a name search finds the names that begin with the key as typed.
    void convenios() {
        // Walks one window through refusal, insertion, search and deletion with the function keys:
        // F2 inserts, F4 alters, F3 deletes and F7 saves. The steps build on each other, as the
        // later search expects the row saved first.
        TFrmCadastroConvenios w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Convenios"));
        {
            // The table is still empty, so F4 and F3 have no record to act on and each must answer
            // with its own message. The script is set up before the keys because the prompts come
            // up while a key is being handled. The block ends this script before the one for the
            // deletion is made.
            test::ScriptedPrompts p;
            p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
                .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(w, Qt::Key_F4);
            tecla(w, Qt::Key_F3);
            CONFERE(p);
        }
        tecla(w, Qt::Key_F2);
        // The insertion leaves the focus on the name, which lets the next line type without
        // choosing a field.
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome")));
        QVERIFY(digita(w, S("ab saude")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // concat_ws skips nulls, so without the coalesce a missing discount would vanish from the
        // text instead of showing as "nulo". The lower-case typing is stored in capitals.
        QCOMPARE(texto(*c, S("select concat_ws('|', nome, coalesce(desconto::text, 'nulo')) from convenios")),
                 S("AB SAUDE|nulo"));
        // An agreement with neither name nor discount saves too.
        tecla(w, Qt::Key_F2);
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select count(*) from convenios where nome is null and desconto is null")),
                 S("1"));
        // Inserted by SQL to get past the window's capitals: 'abd' could not be typed there in
        // lower case. 'XAB' holds the key, but not at its beginning.
        c->exec(S("insert into convenios (nome, desconto) values ('ABC', 2.5), ('XAB', 1), ('abd', 1)"));
        w.Paginas->setCurrentWidget(w.PaginaPesquisa);
        QVERIFY(pesquisa(w, S("Nome"), S("ab")));
        QStringList nomes = coluna(w, S("nome"));
        // Sorted because the test is about which rows are found, not about the grid's order. The
        // key "ab" finds AB SAUDE and ABC; XAB and the lower-case abd stay out.
        nomes.sort();
        QCOMPARE(nomes, (QStringList{S("AB SAUDE"), S("ABC")}));
        // Making the row current loads its record into the editors, so the discount read next and
        // the F3 after it both concern ABC. The comparison above has already proved that the name
        // is in the grid, so indexOf cannot give -1.
        w.Grid->setCurrentIndex(w.GridTable->index(int(coluna(w, S("nome")).indexOf(S("ABC"))), 0));
        // The stored 2.5 shows with a decimal comma and a second decimal.
        QCOMPARE(w.editor(S("desconto"))->text(), S("2,50"));
        test::ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(texto(*c, S("select count(*) from convenios where nome = 'ABC'")), S("0"));
    }

    // A partner's name takes 45 characters typed, although the column holds 100.
    void parceiros() {
        TFrmCadastroParceiros w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Parceiros"));
        tecla(w, Qt::Key_F2);
        // Fifty letters are typed and the editor keeps the first 45, in capitals.
        QVERIFY(digita(w, QString(50, u'a')));
        QCOMPARE(w.editor(S("nome"))->text(), QString(45, u'A'));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select length(nome) from parceiros")), S("45"));
        tecla(w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome")));
        // setText replaces the whole name while the record is being altered, so the saved value is
        // exactly this text.
        w.editor(S("nome"))->setText(S("PARCEIRO UM"));
        tecla(w, Qt::Key_F7);
        QCOMPARE(texto(*c, S("select nome from parceiros")), S("PARCEIRO UM"));
        w.Paginas->setCurrentWidget(w.PaginaPesquisa);
        // A key that matches nothing empties the grid, even though a partner exists.
        QVERIFY(pesquisa(w, S("Codigo"), S("999")));
        QCOMPARE(w.GridTable->rowCount(), 0);
    }

    // The search of each register over its own table, by column kind: text by its beginning,
    // whole numbers and numbers as equal, a Boolean column giving nothing and no message, and the
    // two refusals of a key.
    void pesquisas_data() {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<int>("linhas");
        // An empty aviso means that the search is expected to raise no message.
        QTest::addColumn<QString>("aviso");
        QTest::newRow("vendedores texto") << S("vendedores") << S("Nome") << S("AN") << 1 << QString();
        QTest::newRow("vendedores lógico") << S("vendedores") << S("Abertura") << S("S") << 0 << QString();
        QTest::newRow("fornecedores texto") << S("fornecedores") << S("Cidade") << S("SAO") << 1 << QString();
        QTest::newRow("transportadoras texto")
            << S("transportadoras") << S("Placa") << S("ABC") << 1 << QString();
        QTest::newRow("servicos número") << S("servicos") << S("Valor") << S("10.50") << 1 << QString();
        // The decimal comma is refused as a key, although the window shows numbers with one. With
        // a point, "10.50" finds the stored 10.5, because the comparison is by value and not by
        // text.
        QTest::newRow("servicos vírgula")
            << S("servicos") << S("Valor") << S("10,50") << 0 << S("Dados Para Pesquisa Não São Válidos !");
        QTest::newRow("bens inteiro") << S("bens") << S("Ident Merc") << S("2") << 1 << QString();
        QTest::newRow("convenios número") << S("convenios") << S("Desconto") << S("2.5") << 1 << QString();
        // A key of blanks only counts as not filled in.
        QTest::newRow("parceiros em branco")
            << S("parceiros") << S("Nome") << S("   ") << 0 << S("Preencha O Que Vai Ser Pesquisado !");
    }
    void pesquisas() {
        QFETCH(QString, cadastro);
        QFETCH(QString, coluna);
        QFETCH(QString, chave);
        QFETCH(int, linhas);
        QFETCH(QString, aviso);
        // Most tables get a second row that the key must not match, so a count of 1 proves that
        // the search filtered and did not just list the table.
        c->exec(S("insert into vendedores (nome) values ('ANA'), ('BIA')"));
        c->exec(S("insert into fornecedores (nome, cidade) values ('F1', 'SAO PAULO'), ('F2', 'RIO')"));
        c->exec(S("insert into transportadoras (nome, placa) values ('T1', 'ABC1234'), ('T2', 'XYZ9876')"));
        c->exec(S("insert into servicos (nome, valor) values ('S1', 10.5), ('S2', 3)"));
        c->exec(S("insert into bens (nome, ident_merc) values ('B1', 2), ('B2', 1)"));
        c->exec(S("insert into convenios (nome, desconto) values ('C1', 2.5), ('C2', 1)"));
        c->exec(S("insert into parceiros (nome) values ('P1')"));
        // Only the sellers' window takes the user control, whose tables have to be created first.
        // It is declared before w, so that the window is destroyed while uc still exists.
        users::UserControl uc(*c, users::ConfiguracaoUC{});
        uc.CriaTabelas();
        std::unique_ptr<TFrmCadastro> w;
        // The name in the data row picks the window; a name not listed here falls through to the
        // partners, so a new register needs a branch of its own.
        if (cadastro == u"vendedores")
            w = std::make_unique<TFrmCadastroVendedores>(nullptr, c, &uc);
        else if (cadastro == u"fornecedores")
            w = std::make_unique<TFrmCadastroFornecedores>(nullptr, c);
        else if (cadastro == u"transportadoras")
            w = std::make_unique<TFrmCadastroTransportadora>(nullptr, c);
        else if (cadastro == u"servicos")
            w = std::make_unique<TFrmCadastroServico>(nullptr, c);
        else if (cadastro == u"bens")
            w = std::make_unique<TFrmCadastroBens>(nullptr, c);
        else if (cadastro == u"convenios")
            w = std::make_unique<TFrmCadastroConvenios>(nullptr, c);
        else
            w = std::make_unique<TFrmCadastroParceiros>(nullptr, c);
        QVERIFY(abre(*w));
        test::ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expect(aviso);
        // The search helper must succeed for a refused key too; the refusal shows in the scripted
        // message and in the empty grid.
        QVERIFY(pesquisa(*w, coluna, chave));
        CONFERE(p);
        QCOMPARE(w->GridTable->rowCount(), linhas);
    }

    // Each register opens from its menu item as a child of the client area, once; the agreement
    // and partner items write nothing to the user log.
    void abremDoMenu() {
        // The database from init is not used here, so it is let go before the main window's own
        // setup. From this line on, c dangles and must not be used. The reset in cleanup then
        // finds an empty pointer and does nothing.
        tdb.reset();
        test::JanelaTeste j;
        RegistraTelasCadastrosParceiros();
        const struct {
            const char* item;
            // A function and not a pointer value, since the global is null when the table is built
            // and is set and cleared later; each call reads it afresh.
            std::function<QWidget*()> global;
            const char* log;
        } casos[] = {
            {"CadastroDeVendedores1", [] { return FrmCadastroVendedores; }, "Cadastro De Vendedores"},
            {"CadastroDeFornecedores1", [] { return FrmCadastroFornecedores; }, "Cadastro De Fornecedores"},
            {"CadastrodeTransportadoras1", [] { return FrmCadastroTransportadora; },
             "Cadastro de Transportadoras"},
            {"Cadastro1", [] { return FrmCadastroServico; }, "Cadastro de Serviços"},
            {"CadastrodeBens1", [] { return FrmCadastroBens; }, "Cadastro de Bens"},
            {"CadastrodeConvenios1", [] { return FrmCadastroConvenios; }, nullptr},
            {"Cadastro3", [] { return FrmCadastroParceiros; }, nullptr},
        };
        QStringList esperado;
        for (const auto& caso : casos) {
            QAction* a = j.acao(QLatin1String(caso.item));
            QVERIFY2(a && a->isEnabled(), caso.item);
            a->trigger();
            QWidget* tela = caso.global();
            QVERIFY2(tela, caso.item);
            // The second trigger must bring back the same window instead of making another.
            a->trigger();
            QCOMPARE(caso.global(), tela);
            QVERIFY(qobject_cast<QMdiSubWindow*>(tela->parentWidget()));
            // One line is expected for each logged item, although each was triggered twice, so
            // reopening a window must add nothing to the log. That makes five lines for the seven
            // items.
            if (caso.log)
                esperado << QString::fromUtf8(caso.log);
        }
        QCOMPARE(j.log(), esperado);
        // subWindowList returns a list by value, so closing windows does not disturb the loop.
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        // Deletion on close is only posted as an event, and no event loop runs here to handle it.
        // Sending the deferred deletions by hand destroys the windows now, so that the check below
        // can see whether each global went back to null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& caso : casos)
            QVERIFY2(!caso.global(), caso.item);
    }
};

QTEST_MAIN(TstConveniosParceiros)
#include "tst_conveniosparceiros.moc"
