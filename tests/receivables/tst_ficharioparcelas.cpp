// The installment plans register: the description its day fields build, the duplicate refusal,
// walking the plans and the editing states, over the real database and real widgets.

#include "receivables/FicharioParcelas.h"
#include "receivables/uFrmFicharioParcelas.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

// Plans are either stored directly with plano() or typed into the window with digitaDias(), and
// the outcome is read from the description box and from the table. Both ways depend on
// DescricaoParcelas(), so its rules are tested on their own first. Each test has a new database,
// which is why row counts can be compared with fixed numbers.
class TstFicharioParcelas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only from init() to cleanup(); windows are local to the
    // tests and are gone by then.
    db::Connection* c = nullptr;

    // A stored plan with the given offsets and the description they build.
    void plano(const QList<int>& dias) {
        // Names only as many day columns as there are offsets: {30, 60} becomes "insert into
        // parcelas (descricao, parc1, parc2) values (:d, :p1, :p2)". The columns not named keep
        // the table's default.
        QString colunas = QStringLiteral("descricao");
        QString valores = QStringLiteral(":d");
        db::Params p{{QStringLiteral("d"), DescricaoParcelas(dias)}};
        for (int i = 0; i < dias.size(); ++i) {
            // Columns are numbered from 1 while the list counts from 0.
            colunas += QStringLiteral(", parc") + QString::number(i + 1);
            valores += QStringLiteral(", :p") + QString::number(i + 1);
            p.append({QStringLiteral("p") + QString::number(i + 1), dias.at(i)});
        }
        c->exec(QStringLiteral("insert into parcelas (") + colunas + QStringLiteral(") values (") + valores +
                    QStringLiteral(")"),
                p);
    }
    // Reads the table as it opens, so plans must be stored before this call. It only warns when
    // the window is not active, because QVERIFY returns no value and cannot stand in a function
    // that has to return one.
    std::unique_ptr<TFrmFicharioParcelas> janela() {
        auto w = std::make_unique<TFrmFicharioParcelas>(nullptr, c);
        if (!abre(*w))
            qWarning("window not active");
        return w;
    }
    // Types the offsets into the first day fields, leaving each with Enter as the user does.
    static void digitaDias(TFrmFicharioParcelas& w, const QList<int>& dias) {
        for (int i = 0; i < dias.size(); ++i) {
            QLineEdit* e = w.campoParcela(i + 1);
            e->setFocus();
            // The field already holds a number, so it is selected for the typing to replace it;
            // otherwise 30 would be added to the digits there.
            e->selectAll();
            QTest::keyClicks(e, QString::number(dias.at(i)));
            QTest::keyClick(e, Qt::Key_Return);
        }
    }
    int planos() { return texto(*c, QStringLiteral("select count(*) from parcelas")).toInt(); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // A zero in the first place is the down payment and reads "ENT"; a zero in any later place is
    // skipped. So {30, 0, 90} reads as two instalments, and 36 zeros leave just "ENT".
    void descricao_data() {
        QTest::addColumn<QList<int>>("dias");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("entrada e dois") << QList<int>{0, 30, 60} << QStringLiteral("ENT/ 30/ 60 DIAS");
        QTest::newRow("tres a prazo") << QList<int>{30, 60, 90} << QStringLiteral("30/ 60/ 90 DIAS");
        QTest::newRow("zero entre dois") << QList<int>{30, 0, 90} << QStringLiteral("30/ 90 DIAS");
        QTest::newRow("so a entrada") << QList<int>(36, 0) << QStringLiteral("ENT");
        QTest::newRow("um so") << QList<int>{45} << QStringLiteral("45 DIAS");
        QTest::newRow("zeros no fim") << QList<int>{0, 0, 0, 15} << QStringLiteral("ENT/ 15 DIAS");
    }
    void descricao() {
        QFETCH(QList<int>, dias);
        QFETCH(QString, esperada);
        QCOMPARE(DescricaoParcelas(dias), esperada);
    }

    // The longest description possible: 36 x 3 digits, 35 separators of two characters and " DIAS"
    // make 108 + 70 + 5 = 183 characters, within the limit of 250.
    void trintaESeisDeNovecentos() {
        const QString d = DescricaoParcelas(QList<int>(36, 999));
        QCOMPARE(d.count(QStringLiteral("999")), 36);
        QVERIFY(d.size() <= 250);
        plano(QList<int>(36, 999)); // the column holds it
        QCOMPARE(planos(), 1);
    }

    // The plans are walked in the order they were stored, and the window opens on the last one, so
    // moving on from there must be refused.
    void abreNoUltimoENavega() {
        plano({30});
        plano({30, 60});
        plano({0, 30, 60});
        auto w = janela();
        QVERIFY(navegando(*w));
        QVERIFY(w->btnPrimeiro->isEnabled() && w->btnPesquisa->isEnabled());
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT/ 30/ 60 DIAS"));
        QCOMPARE(w->campoParcela(3)->text(), QStringLiteral("60"));
        {
            // The script is confined to this block, so its expectations are settled before the
            // next clicks.
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Fim De Arquivo !"));
            w->btnProximo->click();
            CONFERE(prompts);
        }
        w->btnPrimeiro->click();
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("30 DIAS"));
        {
            // The same refusal at the other end; the plan shown does not change, so the next click
            // on btnProximo lands on the second one.
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Início De Arquivo !"));
            w->btnAnterior->click();
            CONFERE(prompts);
        }
        w->btnProximo->click();
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("30/ 60 DIAS"));
        w->btnUltimo->click();
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT/ 30/ 60 DIAS"));
        // The lookup makes the confirmed plan current.
        QString titulo;
        // The first function opens the lookup and the second one works inside it.
        QVERIFY(test::naPesquisa([&] { tecla(*w, Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& p) {
                                     titulo = p.windowTitle();
                                     // The space and the D matter: "30" alone would also fit "30/
                                     // 60 DIAS".
                                     QTest::keyClicks(p.ChavePesquisa, QStringLiteral("30 D"));
                                     p.confirmar->click();
                                 }));
        QCOMPARE(titulo.trimmed(), QStringLiteral("Pesquisa De Parcelas"));
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("30 DIAS"));
    }

    void incluiComDescricaoMontada() {
        auto w = janela();
        tecla(*w, Qt::Key_F2);
        QVERIFY(editando(*w));
        QVERIFY(!w->btnPrimeiro->isEnabled() && !w->btnProximo->isEnabled() && !w->btnPesquisa->isEnabled());
        // A new plan starts with zeros in its day fields, and these already describe a down
        // payment.
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT"));
        QCOMPARE(w->campoParcela(36)->text(), QStringLiteral("0"));
        QCOMPARE(QApplication::focusWidget(), w->campoParcela(1));
        digitaDias(*w, {0, 30, 60});
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT/ 30/ 60 DIAS"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(texto(*c, QStringLiteral("select parc3 from parcelas where descricao = 'ENT/ 30/ 60 DIAS'")),
                 QStringLiteral("60"));
        // Fields nobody touched are stored as 0.
        QCOMPARE(texto(*c, QStringLiteral("select parc36 from parcelas")), QStringLiteral("0"));
    }

    void diasSoDigitosAteTres() {
        auto w = janela();
        tecla(*w, Qt::Key_F2);
        QLineEdit* e = w->campoParcela(2);
        e->setFocus();
        e->selectAll();
        // Letters and signs are dropped, which leaves 1, 2, 3 and 4; the fourth digit no longer
        // fits in the field.
        QTest::keyClicks(e, QStringLiteral("a1-2,x34"));
        QCOMPARE(e->text(), QStringLiteral("123"));
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), QStringLiteral("12"));
        // The description follows when the field is left. The first field is still 0, hence "ENT/
        // 12 DIAS".
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT/ 12 DIAS"));
        // An emptied field reads back as 0 when it is left.
        e->setFocus();
        e->clear();
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(e->text(), QStringLiteral("0"));
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("ENT"));
    }

    // Plans count as equal by their description: {30, 0, 60} fills other columns than {30, 60},
    // but both read "30/ 60 DIAS".
    void duplicadoRecusado_data() {
        QTest::addColumn<QList<int>>("digitados");
        QTest::newRow("mesmos dias") << QList<int>{30, 60};
        QTest::newRow("zero entre eles") << QList<int>{30, 0, 60};
    }
    void duplicadoRecusado() {
        QFETCH(QList<int>, digitados);
        plano({30, 60});
        auto w = janela();
        tecla(*w, Qt::Key_F2);
        digitaDias(*w, digitados);
        test::ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Este Tipo De Parcelamento Já Foi Cadastrado !"));
        tecla(*w, Qt::Key_F7);
        CONFERE(prompts);
        // The refusal keeps what was typed and returns to the first day field, so the plan can be
        // corrected.
        QVERIFY(editando(*w));
        QCOMPARE(QApplication::focusWidget(), w->campoParcela(1));
        QCOMPARE(planos(), 1);
    }

    // The plan's own description is already in the table, so a check made without any change would
    // refuse the plan because of itself.
    void alteraSemMudarNaoConfereDuplicado() {
        plano({30, 60});
        auto w = janela();
        tecla(*w, Qt::Key_F4);
        QVERIFY(editando(*w));
        // DescParc() holds the description the plan had when the editing began.
        QCOMPARE(w->DescParc(), QStringLiteral("30/ 60 DIAS"));
        test::ScriptedPrompts prompts; // no prompt may show
        tecla(*w, Qt::Key_F7);
        CONFERE(prompts);
        QVERIFY(navegando(*w));
        QCOMPARE(planos(), 1);
    }

    void alteraDiasRenomeiaOPlano() {
        plano({30, 60});
        plano({0, 30});
        auto w = janela();
        // The window opens on the last plan, {0, 30}; the one to change is the first.
        w->btnPrimeiro->click();
        tecla(*w, Qt::Key_F4);
        digitaDias(*w, {30, 60, 90});
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        // Still two rows: the plan was changed in place, and its old description "30/ 60 DIAS" is
        // gone.
        QCOMPARE(
            texto(*c, QStringLiteral("select string_agg(descricao, ',' order by descricao) from parcelas")),
            QStringLiteral("30/ 60/ 90 DIAS,ENT/ 30 DIAS"));
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("30/ 60/ 90 DIAS"));
    }

    void abandonaEFechamento() {
        plano({30});
        auto w = janela();
        tecla(*w, Qt::Key_F2);
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Não Foi Possível Executar A Operação Pois Existe\r\nUma Inclusão "
                                          "Ou Alteração Está Em Andamento !"));
            // close() returns false while a plan is being added, and the window stays open.
            QVERIFY(!w->close());
            CONFERE(prompts);
        }
        tecla(*w, Qt::Key_F8);
        QVERIFY(navegando(*w));
        // Abandoning brings back the plan that was current before the new one was begun.
        QCOMPARE(w->MemoDescricao->toPlainText(), QStringLiteral("30 DIAS"));
        QCOMPARE(planos(), 1);
        QVERIFY(w->close());
    }

    void excluiERecusasSemPlano() {
        auto w = janela();
        {
            test::ScriptedPrompts prompts;
            // The prompts must show in this order, change first and deletion second, as the keys
            // are pressed below.
            prompts.expect(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"))
                .expect(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(*w, Qt::Key_F4);
            tecla(*w, Qt::Key_F3);
            CONFERE(prompts);
        }
        // The empty window is closed first; a new one is needed to load the plans stored next.
        w.reset();
        plano({30});
        plano({60});
        w = janela();
        test::ScriptedPrompts prompts;
        // Answering No must leave both plans. Yes then deletes the current one, which is the last,
        // {60}, so {30} remains.
        prompts.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
            .expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(*w, Qt::Key_F3);
        QCOMPARE(planos(), 2);
        tecla(*w, Qt::Key_F3);
        CONFERE(prompts);
        QCOMPARE(texto(*c, QStringLiteral("select descricao from parcelas")), QStringLiteral("30 DIAS"));
    }
};

// Supplies main() with a QApplication. The include after it brings in the meta-object code that
// Q_OBJECT needs when the class is declared in a .cpp file.
QTEST_MAIN(TstFicharioParcelas)
#include "tst_ficharioparcelas.moc"
