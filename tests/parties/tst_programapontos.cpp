// The loyalty points window: the rule saved (again after a second change), an active rule without
// points refused, closing without saving drops the changes, the reset of every customer's points.

#include "parties/ProgramaPontos.h"
#include "parties/TelasClientes.h"
#include "parties/uFrmProgramaPontos.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

class TstProgramaPontos : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

    // Every row of the table as "valor|pontos|ativo", in storage order.
    QStringList linhas() {
        const auto r = c->exec(QStringLiteral(
            "select coalesce(valor::text, '-') || '|' || coalesce(pontos::text, '-') || '|' || "
            "coalesce(ativo, '-') from programa_pontos order by ctid"));
        QStringList l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.text(i, 0);
        return l;
    }
    // What a click must show: the text (or a part of it) and the answer.
    struct Esperado {
        QString texto;
        PromptAnswer resposta = PromptAnswer::Ok;
        bool parte = false;
    };
    // Clicks the button; true when it showed exactly these prompts.
    static bool clica(QPushButton* botao, const QList<Esperado>& roteiro) {
        ScriptedPrompts prompts;
        for (const Esperado& e : roteiro)
            e.parte ? prompts.expectContaining(e.texto, e.resposta) : prompts.expect(e.texto, e.resposta);
        botao->click();
        return prompts.verify();
    }
    static QString gravada() { return S("Promoção Gravada com Sucesso"); }
    static void define(TFrmProgramaPontos& f, const QString& valor, int pontos, bool ativo) {
        f.valor->setText(valor);
        f.pontos->setValue(pontos);
        f.ativo->setChecked(ativo);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void init() { c->exec(QStringLiteral("delete from programa_pontos")); }

    // No row: the window shows the defaults; saving inserts the row, a second save updates it.
    void salvaEDepoisSalvaDeNovo() {
        TFrmProgramaPontos f(*c);
        f.show();
        QCOMPARE(f.windowTitle(), S("Programa de Pontuação"));
        QCOMPARE(f.valor->text(), QStringLiteral("0,00"));
        QCOMPARE(f.pontos->value(), 0);
        QVERIFY(!f.ativo->isChecked());
        QCOMPARE(f.cxButton1->text(), S("Salvar Configurações"));
        define(f, QStringLiteral("1.250,5"), 3, true);
        QVERIFY(clica(f.cxButton1, {{gravada()}}));
        QCOMPARE(linhas(), QStringList{QStringLiteral("1250.50|3|S")});
        QCOMPARE(f.valor->text(), QStringLiteral("1.250,50"));
        define(f, QStringLiteral("10"), 2, false);
        QVERIFY(clica(f.cxButton1, {{gravada()}}));
        QCOMPARE(linhas(), QStringList{QStringLiteral("10.00|2|N")});
        const auto r = LeRegraPontos(*c);
        QVERIFY(r);
        QCOMPARE(r->pontos, 2);
        QVERIFY(!r->ativo);
    }

    // The first row is the one shown and saved; an empty `ativo` shows not ticked.
    void primeiraLinhaMostradaEGravada() {
        c->exec(QStringLiteral("insert into programa_pontos (valor, pontos, ativo) values (5, 7, null)"));
        TFrmProgramaPontos f(*c);
        QCOMPARE(f.valor->text(), QStringLiteral("5,00"));
        QCOMPARE(f.pontos->value(), 7);
        QVERIFY(!f.ativo->isChecked());
        f.ativo->setChecked(true);
        QVERIFY(clica(f.cxButton1, {{gravada()}}));
        QCOMPARE(linhas(), QStringList{QStringLiteral("5.00|7|S")});
    }

    // An active rule of 0 points is refused (the booking divides by it), a bad amount too:
    // nothing written, no success message. An inactive rule of 0 points is fine.
    void regraAtivaSemPontosRecusada() {
        c->exec(QStringLiteral("insert into programa_pontos (valor, pontos, ativo) values (5, 7, 'N')"));
        TFrmProgramaPontos f(*c);
        f.show();
        define(f, QStringLiteral("10"), 0, true);
        QVERIFY(clica(f.cxButton1, {{QStringLiteral("maior que zero"), PromptAnswer::Ok, true}}));
        QVERIFY_THROWS_EXCEPTION(Failure, GravaRegraPontos(*c, RegraPontos{Decimal(10, 0), -1, true}));
        define(f, QStringLiteral("dez"), 3, true);
        QVERIFY(clica(f.cxButton1, {{S("'dez' não é um valor numérico válido")}}));
        QCOMPARE(linhas(), QStringList{QStringLiteral("5.00|7|N")});
        define(f, QStringLiteral("10"), 0, false);
        QVERIFY(clica(f.cxButton1, {{gravada()}}));
        QCOMPARE(linhas(), QStringList{QStringLiteral("10.00|0|N")});
    }

    // Esc closes; what was not saved is gone when the window opens again.
    void fecharSemSalvarDescarta() {
        c->exec(QStringLiteral("insert into programa_pontos (valor, pontos, ativo) values (5, 7, 'N')"));
        {
            TFrmProgramaPontos f(*c);
            f.show();
            define(f, QStringLiteral("99"), 1, true);
            QTest::keyClick(f.pontos, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
        }
        QCOMPARE(linhas(), QStringList{QStringLiteral("5.00|7|N")});
        TFrmProgramaPontos f(*c);
        QCOMPARE(f.valor->text(), QStringLiteral("5,00"));
        QCOMPARE(f.pontos->value(), 7);
    }

    // The reset asks first: No keeps the points, Yes zeroes every customer's, also one never in
    // a sale (null points).
    void reiniciaPontosDeTodosOsClientes() {
        c->exec(QStringLiteral("update clientes set pontos = 0"));
        const qint64 a = test::InsereCliente(
            *c, {{QStringLiteral("nome"), QStringLiteral("ANA")}, {QStringLiteral("pontos"), 40}});
        const qint64 b = test::InsereCliente(*c, {{QStringLiteral("nome"), QStringLiteral("BIA")}});
        c->exec(QStringLiteral("update clientes set pontos = null where codigo = :b"),
                {{QStringLiteral("b"), b}});
        const auto soma = [&] {
            return c->exec(QStringLiteral("select count(*) from clientes where pontos is distinct from 0"))
                .integer(0, 0)
                .value_or(-1);
        };
        QCOMPARE(soma(), 2);
        TFrmProgramaPontos f(*c);
        const QString pergunta = QStringLiteral("Deseja realmente Resetar os pontos de todos os Clientes?");
        QVERIFY(clica(f.cxButton2, {{pergunta, PromptAnswer::No}}));
        QCOMPARE(soma(), 2);
        QVERIFY(clica(f.cxButton2, {{pergunta, PromptAnswer::Yes},
                                    {QStringLiteral("Pontos Reinicializados com Sucesso!")}}));
        QCOMPARE(soma(), 0);
        Q_UNUSED(a);
    }

    // On its menu item: one instance, an MDI child.
    void abreDoMenu() {
        test::JanelaTeste j;
        RegistraTelasClientes();
        QAction* item = j.acao(QStringLiteral("ProgramadePontos1"));
        QVERIFY(item && item->isEnabled());
        ScriptedPrompts prompts;
        item->trigger();
        TFrmProgramaPontos* f = FrmProgramaPontos;
        QVERIFY(f);
        QVERIFY(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        item->trigger();
        QCOMPARE(FrmProgramaPontos, f);
        QCOMPARE(int(j.log().count(S("Parametros de Pontos Promocionais"))), 1);
        QTest::keyClick(f->valor, Qt::Key_Escape);
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmProgramaPontos);
        QVERIFY(prompts.verify());
        RemoveRegistro(QStringLiteral("ProgramadePontos1"));
    }
};

QTEST_MAIN(TstProgramaPontos)
#include "tst_programapontos.moc"
