// The payment form and fixed revenue type registers over the real database, driven through keys.

#include "payables/uFrmCadastroTipoFormaPagamento.h"
#include "payables/uFrmCadastroTipoReceitaFixa.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTabWidget>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

namespace {
const QString kExcluir = QStringLiteral("Deseja Realmente Excluir Este Registro ?");
} // namespace

class TstCadastrosTipos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

    qint64 conta(const QString& tabela) {
        return c->exec(QStringLiteral("select count(*) from ") + tabela).integer(0, 0).value_or(-1);
    }
    // Includes a row typing each text into the control that takes the focus, Tab between them.
    void inclui(TFrmCadastro& w, const QStringList& textos) {
        tecla(w, Qt::Key_F2);
        for (const QString& t : textos) {
            QVERIFY(digita(w, t));
            tecla(w, Qt::Key_Tab);
        }
        tecla(w, Qt::Key_F7);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // The database numbers each new form; the clerk types only the name, in upper case.
    void formaRecebeCodigoDoBanco() {
        TFrmCadastroTipoFormaPagamento w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro Tipos De Formas Pagamentos"));
        QCOMPARE(w.CampoPesquisa->count(), 2);
        QCOMPARE(w.CampoPesquisa->itemText(1), QStringLiteral("Descricao"));
        QCOMPARE(w.GridTable->rowCount(), 0);
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("descricao")));
        QVERIFY(!w.editor(QStringLiteral("codigo"))->isEnabled());
        QVERIFY(digita(w, QStringLiteral("boleto bancario")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        inclui(w, {QStringLiteral("BOLETO CAIXA")});
        inclui(w, {QStringLiteral("DINHEIRO")});
        QCOMPARE(conta(QStringLiteral("tipoformapagmento")), 3);
        const db::Result r =
            c->exec(QStringLiteral("select codigo, descricao from tipoformapagmento order by codigo"));
        QCOMPARE(r.text(0, 1), QStringLiteral("BOLETO BANCARIO"));
        QVERIFY(r.integer(0, 0).value_or(0) > 0);
        QCOMPARE(r.integer(1, 0).value_or(0), r.integer(0, 0).value_or(0) + 1);
        QCOMPARE(w.editor(QStringLiteral("codigo"))->text(), r.text(2, 0));

        // By the first letters of the name: every form beginning so, none merely containing them.
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, QStringLiteral("Descricao"), QStringLiteral("BOLETO")));
        QCOMPARE(coluna(w, QStringLiteral("descricao")),
                 (QStringList{QStringLiteral("BOLETO BANCARIO"), QStringLiteral("BOLETO CAIXA")}));
        QVERIFY(pesquisa(w, QStringLiteral("Descricao"), QStringLiteral("CAIXA")));
        QCOMPARE(w.GridTable->rowCount(), 0);
    }

    // A form without its name breaks the column's not-null rule: the error is shown and the
    // inclusion stays open; a revenue type may be saved with empty texts.
    void formaSemNomeFicaEmEdicao() {
        TFrmCadastroTipoFormaPagamento w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        p.expectContaining(QStringLiteral("Não Foi Possível Gravar O Registro !"));
        tecla(w, Qt::Key_F2);
        tecla(w, Qt::Key_F7);
        CONFERE(p);
        QVERIFY(editando(w));
        QCOMPARE(conta(QStringLiteral("tipoformapagmento")), 0);

        TFrmCadastroTipoReceitaFixa t(nullptr, c);
        QVERIFY(abre(t));
        tecla(t, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), t.editor(QStringLiteral("nome")));
        tecla(t, Qt::Key_F7);
        QVERIFY(navegando(t));
        QCOMPARE(conta(QStringLiteral("tiporeceitafixa")), 1);
        tecla(w, Qt::Key_F8);
    }

    // Deleting a form takes its fixed expenses with it; a fixed expense with a transferred payable
    // refuses the whole deletion. The same for a revenue type, its fixed revenues and receivables.
    void exclusaoEmCascata_data() {
        QTest::addColumn<bool>("receita");
        QTest::newRow("forma de pagamento") << false;
        QTest::newRow("tipo de receita fixa") << true;
    }
    void exclusaoEmCascata() {
        QFETCH(bool, receita);
        const QString tipos =
            receita ? QStringLiteral("tiporeceitafixa") : QStringLiteral("tipoformapagmento");
        const QString fixas = receita ? QStringLiteral("receitasfixas") : QStringLiteral("despesasfixas");
        const QString ref =
            receita ? QStringLiteral("tipo_receitafixa") : QStringLiteral("codigo_formapagto");
        const QString parcelas = receita ? QStringLiteral("receber") : QStringLiteral("pagar");
        const QString idFixa = receita ? QStringLiteral("id_receitafixa") : QStringLiteral("id_despesafixa");
        c->execBatch(QStringLiteral("insert into %1 (%2) values ('A'), ('B')")
                         .arg(tipos, receita ? QStringLiteral("nome") : QStringLiteral("descricao")));
        const auto codigo = [&](const QString& nome) {
            return c
                ->exec(QStringLiteral("select codigo from %1 where %2 = :n")
                           .arg(tipos, receita ? QStringLiteral("nome") : QStringLiteral("descricao")),
                       {{QStringLiteral("n"), nome}})
                .integer(0, 0)
                .value_or(0);
        };
        const qint64 a = codigo(QStringLiteral("A")), b = codigo(QStringLiteral("B"));
        c->execBatch(QStringLiteral("insert into %1 (%2) values (%3), (%3), (%4)")
                         .arg(fixas, ref, QString::number(a), QString::number(b)));
        // One fixed revenue/expense of B has transferred an installment.
        c->execBatch(QStringLiteral("insert into %1 (%2) select id from %3 where %4 = %5")
                         .arg(parcelas, idFixa, fixas, ref, QString::number(b)));

        std::unique_ptr<TFrmCadastro> w;
        if (receita)
            w = std::make_unique<TFrmCadastroTipoReceitaFixa>(nullptr, c);
        else
            w = std::make_unique<TFrmCadastroTipoFormaPagamento>(nullptr, c);
        QVERIFY(abre(*w));
        test::ScriptedPrompts p;
        p.expect(kExcluir, PromptAnswer::Yes)
            .expect(kExcluir, PromptAnswer::Yes)
            .expectContaining(QStringLiteral("Não Foi Possível Excluir O Registro !"));
        QVERIFY(pesquisa(*w, QStringLiteral("Codigo"), QString::number(a)));
        tecla(*w, Qt::Key_F3);
        QCOMPARE(conta(tipos), 1);
        QCOMPARE(conta(fixas), 1);
        QVERIFY(pesquisa(*w, QStringLiteral("Codigo"), QString::number(b)));
        tecla(*w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta(tipos), 1);
        QCOMPARE(conta(fixas), 1);
        QCOMPARE(conta(parcelas), 1);
        QVERIFY(!c->inTransaction());
    }
};

QTEST_MAIN(TstCadastrosTipos)
#include "tst_cadastrostipos.moc"
