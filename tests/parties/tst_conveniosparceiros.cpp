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
#include "shell/RegistroTelas.h"
#include "tests/parties/ApoioCadastrosParceiros.h"
#include "tests/shell/JanelaTeste.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

class TstConveniosParceiros : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // An agreement saved with an empty discount stores a null discount; the discount shows two
    // decimals; a name search finds the names that begin with the key as typed.
    void convenios() {
        TFrmCadastroConvenios w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Convenios"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
                .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(w, Qt::Key_F4);
            tecla(w, Qt::Key_F3);
            CONFERE(p);
        }
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome")));
        QVERIFY(digita(w, S("ab saude")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select concat_ws('|', nome, coalesce(desconto::text, 'nulo')) from convenios")),
                 S("AB SAUDE|nulo"));
        // An agreement with neither name nor discount saves too.
        tecla(w, Qt::Key_F2);
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select count(*) from convenios where nome is null and desconto is null")),
                 S("1"));
        c->exec(S("insert into convenios (nome, desconto) values ('ABC', 2.5), ('XAB', 1), ('abd', 1)"));
        w.Paginas->setCurrentWidget(w.PaginaPesquisa);
        QVERIFY(pesquisa(w, S("Nome"), S("ab")));
        QStringList nomes = coluna(w, S("nome"));
        nomes.sort();
        QCOMPARE(nomes, (QStringList{S("AB SAUDE"), S("ABC")}));
        w.Grid->setCurrentIndex(w.GridTable->index(int(coluna(w, S("nome")).indexOf(S("ABC"))), 0));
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
        QVERIFY(digita(w, QString(50, u'a')));
        QCOMPARE(w.editor(S("nome"))->text(), QString(45, u'A'));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select length(nome) from parceiros")), S("45"));
        tecla(w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome")));
        w.editor(S("nome"))->setText(S("PARCEIRO UM"));
        tecla(w, Qt::Key_F7);
        QCOMPARE(texto(*c, S("select nome from parceiros")), S("PARCEIRO UM"));
        w.Paginas->setCurrentWidget(w.PaginaPesquisa);
        QVERIFY(pesquisa(w, S("Codigo"), S("999")));
        QCOMPARE(w.GridTable->rowCount(), 0);
    }

    // Each register opens from its menu item as a child of the client area, once; the agreement
    // and partner items write nothing to the user log.
    void abremDoMenu() {
        tdb.reset();
        test::JanelaTeste j;
        RegistraTelasCadastrosParceiros();
        const struct {
            const char* item;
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
            a->trigger();
            QCOMPARE(caso.global(), tela);
            QVERIFY(qobject_cast<QMdiSubWindow*>(tela->parentWidget()));
            if (caso.log)
                esperado << QString::fromUtf8(caso.log);
        }
        QCOMPARE(j.log(), esperado);
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& caso : casos)
            QVERIFY2(!caso.global(), caso.item);
    }
};

QTEST_MAIN(TstConveniosParceiros)
#include "tst_conveniosparceiros.moc"
