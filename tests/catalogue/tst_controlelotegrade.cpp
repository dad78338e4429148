/*
 * Drives the product register with a product whose grade and lot quantities are set straight in
 * the database, then raises the window's changed flag and leaves by switching page or closing.
 * With matching totals the stock is brought into line and the flag drops; with differing ones a
 * message appears and the window stays. The rows must exist before abre(), and camisa() must run
 * before grade(), which adds its row to product 1.
 */
#include "catalogue/GradeProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

// The totals check of the product register between its grade, its lots and its stock.
class TstControleLoteGrade : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    std::unique_ptr<TFrmCadastroProdutos> abre() { return test::AbreProduto(*c, 1); }
    void camisa(int estoque, const char* grade, const char* lote) {
        test::InsereProdutoVenda(
            *c, 1, S("CAMISA"),
            {{S("estoque"), estoque}, {S("controlar_grade"), S(grade)}, {S("controlar_lote"), S(lote)}});
    }
    void grade(qint64 qtd) {
        // The size row is created on the spot and its generated code is handed to the grade row.
        const qint64 t =
            c->exec(S("insert into tamanhos (nome) values ('M') returning codigo")).integer(0, 0).value_or(0);
        IncluiGrade(*c, 1, t, std::nullopt, qtd);
    }

private Q_SLOTS:
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        // Set before a window is opened, so that settings go to a temporary folder; cleanup()
        // unsets it before the folder is deleted.
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
        pasta.reset();
    }

    void soGradeAcertaOEstoque() {
        camisa(7, "S", "N");
        grade(10);
        auto w = abre();
        QCOMPARE(w->texto(S("codigo"))->text(), S("1"));
        // A script with no expected prompts: CONFERE then proves that the correction happens
        // without asking the user.
        test::ScriptedPrompts p;
        // The flag is raised by hand in place of an edit in the grade; going to PaginaCadastro
        // then runs the check.
        w->Controle_Alterado_Incluido_Delete = true;
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        CONFERE(p);
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        QVERIFY(!w->editando());
        // Lots are off, so the grade total of 10 replaces the stock of 7, and the change is
        // recorded with both numbers.
        QCOMPARE(Linhas(*c, S("select estoque::numeric(14,0) from produtos where codigo = 1")), S("10"));
        QCOMPARE(Linhas(*c, S("select motivo from produtos_estoque")),
                 S("Alterado - Tinha 7 alterou para 10"));
    }

    void totaisDiferentesImpedemOFechamento() {
        camisa(10, "S", "S");
        grade(10);
        // The lot holds 8 against 10 in the grade, so the message names the grade as the larger
        // side.
        c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, 'L1', "
                  "'2027-01-01', 8)"));
        auto w = abre();
        w->Controle_Alterado_Incluido_Delete = true;
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade Grade superior que Lote, Verifique!"));
            w->Paginas->setCurrentWidget(w->PaginaCadastro);
            CONFERE(p);
        }
        // The flag stays raised after a failed check, which is what makes the close attempt below
        // run the check again.
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade Grade superior que Lote, Verifique!"));
            QVERIFY(!w->close());
            CONFERE(p);
        }
        QVERIFY(w->isVisible());
        // While the totals disagree no stock movement may be written, neither by the page change
        // nor by the refused close.
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_estoque")), 0);
        // Once the totals match, the window closes and the stock follows them.
        c->exec(S("update produto_lote set qtd = 10"));
        test::ScriptedPrompts nenhuma;
        QVERIFY(w->close());
        CONFERE(nenhuma);
        QCOMPARE(Linhas(*c, S("select estoque::numeric(14,0) from produtos where codigo = 1")), S("10"));
    }
};

QTEST_MAIN(TstControleLoteGrade)
#include "tst_controlelotegrade.moc"
