// The assets register over the real database: the type's toggles, the principal asset looked up
// or typed, and a principal code too long for its column refused before the save.

#include "parties/uFrmCadastroBens.h"
#include "tests/parties/ApoioCadastrosParceiros.h"

#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

class TstCadastroBens : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmCadastroBens> w;

    QLineEdit* codigoPrincipal() { return w->editor(S("CODIGO_PRNC")); }
    QLineEdit* nomePrincipal() { return w->editor(S("NOME_PRNC")); }
    bool principaisHabilitados() {
        return codigoPrincipal()->isEnabled() && nomePrincipal()->isEnabled() &&
               w->CODIGO_PRNCBotao->isEnabled();
    }
    bool principaisDesabilitados() {
        return !codigoPrincipal()->isEnabled() && !nomePrincipal()->isEnabled() &&
               !w->CODIGO_PRNCBotao->isEnabled();
    }
    void tipo(int i) { w->findChild<QRadioButton*>(S("ident_merc%1").arg(i))->click(); }
    void digitaCodigo(const QString& t) {
        codigoPrincipal()->setFocus();
        codigoPrincipal()->selectAll();
        QTest::keyClicks(codigoPrincipal(), t);
        w->editor(S("COD_CTA"))->setFocus();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->exec(S("insert into bens (codigo, nome, ident_merc) values (7, 'TRATOR', 1), (12, 'MOTOR', 2)"));
        c->exec(S("select setval('bens_codigo_seq', 20)"));
        w = std::make_unique<TFrmCadastroBens>(nullptr, c);
        QVERIFY(abre(*w));
    }
    void cleanup() {
        w.reset();
        tdb.reset();
    }

    // A new row is an asset with both principal boxes disabled; "Componente" enables them and
    // "Bem" disables them again, keeping what they hold.
    void tipo() {
        QCOMPARE(w->windowTitle(), S("Cadastro De Bens "));
        tecla(*w, Qt::Key_F2);
        QCOMPARE(w->ident_merc->valor(), S("1"));
        QCOMPARE(QApplication::focusWidget(), w->editor(S("nome")));
        QVERIFY(principaisDesabilitados());
        tipo(1);
        QVERIFY(principaisHabilitados());
        digitaCodigo(S("7"));
        QCOMPARE(nomePrincipal()->text(), S("TRATOR"));
        tipo(0);
        QVERIFY(principaisDesabilitados());
        QCOMPARE(codigoPrincipal()->text(), S("7"));
        QCOMPARE(nomePrincipal()->text(), S("TRATOR"));
        w->editor(S("nome"))->setFocus();
        QVERIFY(digita(*w, S("roda")));
        w->NR_PARC->setValue(48);
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(
            texto(*c, S("select concat_ws('|', nome, ident_merc, cod_prnc, nome_prnc, nr_parcelas) from bens "
                        "where nome = 'RODA'")),
            S("RODA|1|7|TRATOR|48"));
    }

    // The typed principal code: a code of an asset copies its name; one that is not there
    // clears both boxes with its warning; an empty box clears both. A component may name itself
    // or another component.
    void codigoDigitado_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<QString>("nome");
        QTest::newRow("bem") << S("7") << false << S("TRATOR");
        QTest::newRow("componente") << S("12") << false << S("MOTOR");
        QTest::newRow("não existe") << S("99") << true << QString();
        QTest::newRow("vazio") << QString() << false << QString();
    }
    void codigoDigitado() {
        QFETCH(QString, codigo);
        QFETCH(bool, aviso);
        QFETCH(QString, nome);
        QVERIFY(pesquisa(*w, S("Nome"), S("MOTOR")));
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        QVERIFY(principaisHabilitados()); // a component shows its boxes enabled
        tecla(*w, Qt::Key_F4);
        nomePrincipal()->setText(S("ANTIGO"));
        test::ScriptedPrompts p;
        if (aviso)
            p.expect(S("Código Não Encontrado !"));
        if (codigo.isEmpty()) {
            codigoPrincipal()->setFocus();
            QTest::keyClicks(codigoPrincipal(), S("5"));
            QTest::keyClick(codigoPrincipal(), Qt::Key_Backspace);
            w->editor(S("COD_CTA"))->setFocus();
        } else {
            digitaCodigo(codigo);
        }
        CONFERE(p);
        QCOMPARE(nomePrincipal()->text(), nome);
        QCOMPARE(codigoPrincipal()->text(), aviso ? QString() : codigo);
        if (aviso)
            QCOMPARE(QApplication::focusWidget(), codigoPrincipal());
        tecla(*w, Qt::Key_F8);
    }

    // The lookup of assets fills code and name; a principal whose code does not fit the four
    // characters of `cod_prnc` is refused before the save and the row stays in editing.
    void pesquisaECodigoLongo() {
        c->exec(S("insert into bens (codigo, nome, ident_merc) values (12345, 'GALPAO', 1)"));
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("porta")));
        tipo(1);
        QString titulo;
        QVERIFY(naPesquisa([&] { w->CODIGO_PRNCBotao->click(); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("GAL"));
                               j.confirmar->click();
                           }));
        QCOMPARE(titulo, S("Pesquisa De Bens "));
        QCOMPARE(codigoPrincipal()->text(), S("12345"));
        QCOMPARE(nomePrincipal()->text(), S("GALPAO"));
        {
            test::ScriptedPrompts p;
            p.expect(S("O Código Do Bem Principal Deve Ter No Máximo 4 Dígitos !"));
            tecla(*w, Qt::Key_F7);
            CONFERE(p);
        }
        QVERIFY(editando(*w));
        QCOMPARE(texto(*c, S("select count(*) from bens where nome = 'PORTA'")), S("0"));
        QVERIFY(naPesquisa([&] { w->CODIGO_PRNCBotao->click(); },
                           [&](TFrmPesquisaComum& j) {
                               QTest::keyClicks(j.ChavePesquisa, S("TRA"));
                               j.confirmar->click();
                           }));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(
            texto(*c,
                  S("select concat_ws('|', ident_merc, cod_prnc, nome_prnc) from bens where nome = 'PORTA'")),
            S("2|7|TRATOR"));
    }
};

QTEST_MAIN(TstCadastroBens)
#include "tst_cadastrobens.moc"
