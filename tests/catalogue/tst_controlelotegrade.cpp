#include "catalogue/GradeProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

#define CONFERE(p) QVERIFY2((p).verify(), qPrintable((p).problems().join(QStringLiteral("; "))))

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The totals check of the product register between its grade, its lots and its stock.
class TstControleLoteGrade : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    std::unique_ptr<TFrmCadastroProdutos> abre() {
        auto w = std::make_unique<TFrmCadastroProdutos>(nullptr, c);
        w->TextoPainelUsuario = [] { return S("Usuário: gerente Caixa: 1 Turno: 1"); };
        w->AutorizacaoGerente = [] { return true; };
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        w->CampoPesquisa->setCurrentIndex(w->CampoPesquisa->findText(S("Codigo")));
        w->ChavePesquisa->setFocus();
        QTest::keyClicks(w->ChavePesquisa, S("1"));
        QTest::keyClick(w->ChavePesquisa, Qt::Key_Return);
        return w;
    }
    void grade(qint64 qtd) {
        const qint64 t =
            c->exec(S("insert into tamanhos (nome) values ('M') returning codigo")).integer(0, 0).value_or(0);
        IncluiGrade(*c, 1, t, std::nullopt, qtd);
    }

private Q_SLOTS:
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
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
        c->exec(S("insert into produtos (codigo, nome, un, custo, preco_vista, estoque, controlar_grade, "
                  "controlar_lote) "
                  "values (1, 'CAMISA', 'UN', 5, 10, 7, 'S', 'N')"));
        grade(10);
        auto w = abre();
        QCOMPARE(w->texto(S("codigo"))->text(), S("1"));
        test::ScriptedPrompts p;
        w->Controle_Alterado_Incluido_Delete = true;
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        CONFERE(p);
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        QVERIFY(!w->editando());
        QCOMPARE(Linhas(*c, S("select estoque::numeric(14,0) from produtos where codigo = 1")), S("10"));
        QCOMPARE(Linhas(*c, S("select motivo from produtos_estoque")),
                 S("Alterado - Tinha 7 alterou para 10"));
    }

    void totaisDiferentesImpedemOFechamento() {
        c->exec(S("insert into produtos (codigo, nome, un, custo, preco_vista, estoque, controlar_grade, "
                  "controlar_lote) "
                  "values (1, 'CAMISA', 'UN', 5, 10, 10, 'S', 'S')"));
        grade(10);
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
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        {
            test::ScriptedPrompts p;
            p.expect(S("Quantidade Grade superior que Lote, Verifique!"));
            QVERIFY(!w->close());
            CONFERE(p);
        }
        QVERIFY(w->isVisible());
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
