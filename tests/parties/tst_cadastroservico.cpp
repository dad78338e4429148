// The service register over the real database: its money boxes, the delete refused while sales
// hold the service, and the fiscal printer's tax code, looked up or typed.

#include "parties/CadastroServicos.h"
#include "parties/uFrmCadastroServico.h"
#include "tests/parties/ApoioCadastrosParceiros.h"

#include <QTabWidget>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

class TstCadastroServico : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmCadastroServico> w;

    qint64 servico(const QString& nome) {
        return c
            ->exec(S("insert into servicos (nome, valor) values (:n, 10) returning codigo"), {{S("n"), nome}})
            .integer(0, 0)
            .value_or(0);
    }
    QString valor(const QString& sql) { return texto(*c, sql); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->exec(S("delete from aliquotas where aliquota in ('T9', 'ZZ')"));
        c->exec(S("insert into aliquotas (aliquota, descricao) values ('T9', 'TESTE NOVE')"));
        w = std::make_unique<TFrmCadastroServico>(nullptr, c);
        QVERIFY(abre(*w));
    }
    void cleanup() {
        w.reset();
        tdb.reset();
    }

    void mensagemDasVendas() {
        QCOMPARE(
            MensagemVendasServico({9, 15}),
            S("Existe Venda(s) deste serviço, impossivel excluir!\rPara continuar estorne e exclua a venda! "
              "Nº Venda(s) .: 9, 15"));
    }

    // A new service starts with its money boxes at zero; without a description the database
    // refuses it and it stays in editing.
    void inclusao() {
        QCOMPARE(w->windowTitle(), S("Cadastro De Serviços"));
        QCOMPARE(w->cxPageControl1->tabText(1), S("Fiscal"));
        tecla(*w, Qt::Key_F2);
        QCOMPARE(w->cxPageControl1->currentWidget(), w->PaginaGeral);
        QCOMPARE(QApplication::focusWidget(), w->editor(S("nome")));
        QCOMPARE(w->editor(S("valor"))->text(), S("0,00"));
        QCOMPARE(w->editor(S("aliquota_cofins"))->text(), S("0,00"));
        {
            test::ScriptedPrompts p;
            p.expectContaining(S("Não Foi Possível Gravar O Registro !"));
            tecla(*w, Qt::Key_F7);
            CONFERE(p);
        }
        QVERIFY(editando(*w));
        QVERIFY(digita(*w, S("lavagem")));
        w->editor(S("valor"))->clear();
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(valor(S("select concat_ws('|', nome, valor, custo, aliquota_ir) from servicos")),
                 S("LAVAGEM|0.00|0.00|0.00"));
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        QVERIFY(pesquisa(*w, S("Nome"), S("LAV")));
        QCOMPARE(coluna(*w, S("nome")), QStringList{S("LAVAGEM")});
    }

    // The tax code typed: one of the table stays, one that is not clears the box with its warning
    // and the focus returns; a blank one clears the column.
    void aliquotaDigitada_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("existe") << S("T9") << false << S("T9");
        QTest::newRow("não existe") << S("ZZ") << true << S("<nada>");
        QTest::newRow("em branco") << S("  ") << false << S("<nada>");
    }
    void aliquotaDigitada() {
        QFETCH(QString, codigo);
        QFETCH(bool, aviso);
        QFETCH(QString, gravado);
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("corte")));
        w->cxPageControl1->setCurrentWidget(w->PaginaFiscal);
        QLineEdit* a = w->editor(S("aliquota"));
        a->setFocus();
        QTest::keyClicks(a, codigo);
        test::ScriptedPrompts p;
        if (aviso)
            p.expect(S("Aliquota Não Encontrada !"));
        w->editor(S("aliquota_ir"))->setFocus();
        CONFERE(p);
        QCOMPARE(a->text(), codigo.trimmed().isEmpty() || aviso ? QString() : codigo);
        if (aviso)
            QCOMPARE(QApplication::focusWidget(), a);
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(valor(S("select aliquota from servicos where aliquota is not null")), gravado);
    }

    // The lookup of tax codes writes the confirmed code and sends the focus to Salvar.
    void aliquotaPesquisada() {
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("pintura")));
        w->cxPageControl1->setCurrentWidget(w->PaginaFiscal);
        QString titulo;
        QVERIFY(naPesquisa([&] { w->aliquotaBotao->click(); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("T9"));
                               j.confirmar->click();
                           }));
        QCOMPARE(titulo, S("Pesquisa De Aliquotas"));
        QCOMPARE(w->editor(S("aliquota"))->text(), S("T9"));
        QCOMPARE(w->focusWidget(), w->salvar);
        tecla(*w, Qt::Key_F7);
        QCOMPARE(valor(S("select aliquota from servicos")), S("T9"));
        // Browsing, the button does nothing.
        QVERIFY(!naPesquisa([&] { w->aliquotaBotao->click(); }, [](TFrmPesquisaComum&) {}));
    }

    // Deleting warns first and asks; a service the sales 15 and 9 hold is kept and the numbers
    // shown in ascending order; one no sale holds is deleted.
    void exclusao() {
        const qint64 usado = servico(S("USADO"));
        servico(S("LIVRE"));
        c->exec(S("insert into vendas1 (numero, emissao) values (15, current_date), (9, current_date)"));
        c->exec(
            S("insert into vendas6 (numero, codigo_servico, servico, valor) values (15, :s, 'USADO', 10), "
              "(9, :s, 'USADO', 10), (15, :s, 'USADO', 10)"),
            {{S("s"), usado}});
        QVERIFY(pesquisa(*w, S("Nome"), S("USADO")));
        {
            test::ScriptedPrompts p;
            p.expect(S("Essa operação pode Danificar o Sistema!!!"))
                .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
                .expect(S("Essa operação pode Danificar o Sistema!!!"))
                .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
                .expect(MensagemVendasServico({9, 15}));
            tecla(*w, Qt::Key_F3);
            tecla(*w, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(valor(S("select count(*) from servicos")), S("2"));
        QVERIFY(pesquisa(*w, S("Nome"), S("LIVRE")));
        {
            test::ScriptedPrompts p;
            p.expect(S("Essa operação pode Danificar o Sistema!!!"))
                .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(*w, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(valor(S("select string_agg(nome, ',') from servicos")), S("USADO"));
        // With no row: the template's warning.
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Registro Selecionado Para Exclusão !"));
        tecla(*w, Qt::Key_F3);
        CONFERE(p);
    }
};

QTEST_MAIN(TstCadastroServico)
#include "tst_cadastroservico.moc"
