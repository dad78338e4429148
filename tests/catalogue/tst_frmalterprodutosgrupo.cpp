/*
 * Drives two product windows against a database rebuilt for each test: one changes a field of the
 * products loaded through a group filter, the other readjusts prices. The tests set editors and
 * click buttons on the real widgets, queue the expected messages before the click that raises
 * them, and read the stored columns back where data should or should not have changed. The
 * connection pointer is shared by the tests and borrowed from the database object.
 */
#include "catalogue/uFrmAlterProdutosGrupo.h"
#include "catalogue/uFrmAtualizaPrecos.h"
#include "platform/ui/ResultModel.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

class TstFrmAlterProdutosGrupo : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb; cleanup clears it before the database goes away so that it does not
    // dangle.
    db::Connection* c = nullptr;

    QString col(qint64 codigo, const QString& coluna) { return test::ColunaProduto(*c, codigo, coluna); }
    // findText gives -1 for a text the list lacks, and setting -1 clears the choice, so the check
    // catches an option that was not loaded.
    static void escolhe(QComboBox* cb, const QString& texto) {
        cb->setCurrentIndex(cb->findText(texto));
        QVERIFY(cb->currentIndex() >= 0);
    }

private Q_SLOTS:
    // Two products in group 1 and one in group 2, all with the same NCM, so that a later
    // difference shows which rows an update touched.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->execBatch(
            QStringLiteral("insert into grupo (codigo, nome) values (1, 'BEBIDAS'), (2, 'FRIOS');"
                           "insert into produtos (codigo, nome, codigo_grupo, grupo, ncm) values (1, 'SUCO', "
                           "1, 'BEBIDAS', '11111111'),"
                           "(2, 'AGUA', 1, 'BEBIDAS', '11111111'), (3, 'QUEIJO', 2, 'FRIOS', '11111111')"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    // The change reaches the products the preview showed, even when the filter changed since.
    void alteraOQueFoiCarregado() {
        TFrmAlterProdutosGrupo w(nullptr, c);
        w.show();
        QVERIFY(!w.painel->isEnabled());
        escolhe(w.cbgrupo, QStringLiteral("BEBIDAS"));
        w.BtnCarregaProd->click();
        QCOMPARE(w.produtos->rowCount(), 2);
        QVERIFY(w.painel->isEnabled());
        // The filter moves to the other group without a reload: the update below must still hit
        // products 1 and 2 and leave product 3 alone.
        escolhe(w.cbgrupo, QStringLiteral("FRIOS"));
        w.ticks.value(QStringLiteral("AlterarNCM"))->setChecked(true);
        QVERIFY(w.NCM->isEnabled());
        // Seven digits bring the message and store nothing; the eight of 22021000 further down are
        // accepted.
        w.NCM->setText(QStringLiteral("1234567"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Informe o ncm para continuar!"));
            w.Atualizar->click();
            CONFERE(prompts);
        }
        QCOMPARE(col(1, QStringLiteral("ncm")), QStringLiteral("11111111"));
        w.NCM->setText(QStringLiteral("22021000"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Atualização foi concluída com sucesso!"));
            w.Atualizar->click();
            CONFERE(prompts);
        }
        QCOMPARE(col(1, QStringLiteral("ncm")), QStringLiteral("22021000"));
        QCOMPARE(col(2, QStringLiteral("ncm")), QStringLiteral("22021000"));
        QCOMPARE(col(3, QStringLiteral("ncm")), QStringLiteral("11111111"));
        QVERIFY(!w.ticks.value(QStringLiteral("AlterarNCM"))->isChecked());
    }

    void semFiltro() {
        TFrmAlterProdutosGrupo w(nullptr, c);
        w.show();
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Selecione um tipo de filtro para Filtrar!"));
        w.BtnCarregaProd->click();
        CONFERE(prompts);
    }

    void precosLigadosNaTela() {
        TFrmAlterProdutosGrupo w(nullptr, c);
        w.custo->setText(QStringLiteral("10,00"));
        w.ml->setText(QStringLiteral("35"));
        // setText does not emit editingFinished, so it is emitted by hand to set off the
        // calculation: 10,00 plus 35 % is 13,50.
        Q_EMIT w.ml->editingFinished();
        QCOMPARE(w.preco_vista->text(), QStringLiteral("13,50"));
    }

    void reajusteNaTela() {
        c->exec(QStringLiteral("update produtos set preco_vista = 20, juros = 5"));
        TFrmAtualizaPrecos w(nullptr, c);
        w.show();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("informe o Valor a acrescentar nos preços"));
            w.reajuste->click();
            CONFERE(prompts);
        }
        w.Valor->setText(QStringLiteral("10"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Deseja realmente alterar o valor de todos os Produtos?"),
                           PromptAnswer::Yes);
            // Both questions must be answered Yes; a No to the second leaves the price at 20.000.
            prompts.expect(QStringLiteral("Tem certeza desta Operação?"), PromptAnswer::No);
            w.reajuste->click();
            CONFERE(prompts);
        }
        QCOMPARE(col(1, QStringLiteral("preco_vista")), QStringLiteral("20.000"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Deseja realmente alterar o valor de todos os Produtos?"),
                           PromptAnswer::Yes);
            prompts.expect(QStringLiteral("Tem certeza desta Operação?"), PromptAnswer::Yes);
            prompts.expect(QStringLiteral("Preços atualizados com sucesso"));
            w.reajuste->click();
            CONFERE(prompts);
        }
        // 20 plus 10 % is 22, and the 5 % interest on that gives 23.100.
        QCOMPARE(col(1, QStringLiteral("preco_prazo")), QStringLiteral("23.100"));
        QVERIFY(w.Valor->text().isEmpty());
        QVERIFY(w.reajuste->isEnabled());
        w.Tipo_Valor->button(1)->click();
        w.Tipo_Reajuste->button(1)->click();
        QCOMPARE(w.FormatoAtual(), QStringLiteral("-, R$ ,0.00;-, R$ ,0.00"));
    }
};

// The class is declared in a .cpp file, so the .moc file has to be included after it for its
// signals and slots to link.
QTEST_MAIN(TstFrmAlterProdutosGrupo)
#include "tst_frmalterprodutosgrupo.moc"
