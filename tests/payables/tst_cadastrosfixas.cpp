// The fixed expense and fixed revenue registers over the real database, worked through keys and
// clicks as a clerk does: code fields, the save checks, the auto-edit, the hidden expenses, the
// contract number, the index and the wage, the revenue type's description, and each transfer from
// F9 with its messages and report.

#include "payables/uFrmCadastroDespesasFixas.h"
#include "payables/uFrmCadastroReceitasFixas.h"
#include "platform/core/Clock.h"
#include "platform/report/Render.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresPagar.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

namespace {
// Types into the focused control and leaves it with Tab.
[[nodiscard]] bool campo(QWidget& w, const QString& texto) {
    if (!digita(w, texto))
        return false;
    tecla(w, Qt::Key_Tab);
    return true;
}
// The record page of the grid's first row, reached by a double click.
void registro(TFrmCadastro& w) {
    const QRect r = w.Grid->visualRect(w.GridTable->index(0, 0));
    QTest::mouseDClick(w.Grid->viewport(), Qt::LeftButton, {}, r.center());
}
void clica(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}
QRadioButton* opcao(GrupoOpcoes* g, int i) {
    return g->findChild<QRadioButton*>(g->objectName() + QString::number(i));
}
const QString kDespesas = S("Deseja Realmente Tranferir as Despesas Fixas para o Contas À Pagar?");
const QString kReceitas = S("Deseja Realmente Transferir as Receitas Fixas para o Contas À Receber?");
} // namespace

class TstCadastrosFixas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

    QStringList linhas(const QString& sql) { return test::LinhasConsulta(*c, sql); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(QDate(2026, 2, 3), QTime(9, 0)));
        test::InsereFornecedor(*c, 7, S("IMOBILIARIA"));
        test::InsereDespesa(*c, 3, S("ALUGUEL"));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // The search list leaves the internal number out and the designed grid shows its captions;
    // the save checks keep the inclusion open; the codes fill their names, an unknown one is
    // cleared with its warning; the new expense is active and shown.
    void despesaIncluida() {
        c->exec(S("insert into tipoformapagmento (descricao) values ('BOLETO')"));
        TFrmCadastroDespesasFixas w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Despesas Fixas"));
        QCOMPARE(w.CampoPesquisa->findText(S("Id")), -1);
        QCOMPARE(w.CampoPesquisa->itemText(0), S("Codigo Despesa"));
        QCOMPARE(w.GridTable->headerData(7, Qt::Horizontal).toString(), S("Forma Pagmento"));
        QCOMPARE(w.transferir->text(), S("[F9] - &Transferir/ContasPagar"));

        test::ScriptedPrompts p;
        p.expect(S("Despesa não selecionada!"))
            .expect(S("Código Não Encontrado !"))
            .expect(S("Dia não Informado!"));
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_despesa")));
        QCOMPARE(w.salvar->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        tecla(w, Qt::Key_F7);
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_despesa")));
        QVERIFY(campo(w, S("3")));
        QCOMPARE(w.editor(S("nome_despesa"))->text(), S("ALUGUEL"));
        QVERIFY(!w.editor(S("nome_despesa"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_fornecedor")));
        QVERIFY(campo(w, S("99")));
        QCOMPARE(w.editor(S("codigo_fornecedor"))->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_fornecedor")));
        QVERIFY(campo(w, S("7")));
        QCOMPARE(w.editor(S("nome_fornecedor"))->text(), S("IMOBILIARIA"));
        QCOMPARE(QApplication::focusWidget(), w.editor(S("valor")));
        QVERIFY(campo(w, S("1500,00")));
        tecla(w, Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("dia_vencimento")));
        QVERIFY(editando(w));
        QVERIFY(campo(w, S("31")));
        QVERIFY(campo(w, S("022026")));
        tecla(w, Qt::Key_Down); // the payment form list
        tecla(w, Qt::Key_F7);
        CONFERE(p);
        QVERIFY(navegando(w));
        QCOMPARE(linhas(S("select codigo_despesa, nome_despesa, codigo_fornecedor, nome_fornecedor, valor, "
                          "dia_vencimento, mes_ano, f.descricao, ativo, ocultar from despesasfixas d "
                          "left join tipoformapagmento f on f.codigo = d.codigo_formapagto")),
                 QStringList{S("3|ALUGUEL|7|IMOBILIARIA|1500.00|31|02/2026|BOLETO|S|N")});
    }

    // Hidden expenses are found by no search; typing on a shown row alters it with the hints of
    // that edit; F9 in the middle of it transfers the stored rows and leaves the edit pending; a
    // second F9 inserts nothing and says the same.
    void despesasTransferidas() {
        const QVariantMap aluguel = {{S("codigo_despesa"), 3}, {S("nome_despesa"), S("ALUGUEL")}};
        const qint64 a = test::InsereDespesaFixa(*c, "1500.00", 31, aluguel);
        QVariantMap oculta = aluguel;
        oculta.insert(S("ocultar"), S("S"));
        test::InsereDespesaFixa(*c, "9.00", 5, oculta);
        QVariantMap inativa = aluguel;
        inativa.insert(S("ativo"), S("N"));
        test::InsereDespesaFixa(*c, "8.00", 5, inativa);
        TFrmCadastroDespesasFixas w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, S("Codigo Despesa"), S("3")));
        QCOMPARE(coluna(w, S("valor")), (QStringList{S("1500.00"), S("8.00")}));
        QVERIFY(pesquisa(w, S("Ocultar"), S("S")));
        QCOMPARE(w.GridTable->rowCount(), 0);
        QVERIFY(pesquisa(w, S("Valor"), S("1500.00")));
        registro(w);
        clica(w.editor(S("valor")));
        w.editor(S("valor"))->selectAll();
        QVERIFY(digita(w, S("1600,00")));
        QVERIFY(editando(w));
        QCOMPARE(w.salvar->toolTip(), S("Salvar Alteração do Registo"));
        QCOMPARE(w.abandonar->toolTip(), S("Abandonar Alteração do Registo"));

        test::ScriptedPrompts p;
        p.expect(kDespesas, PromptAnswer::Yes)
            .expect(S("Lançado com Sucesso!!"))
            .expect(kDespesas, PromptAnswer::Yes)
            .expect(S("Lançado com Sucesso!!"))
            .expect(kDespesas, PromptAnswer::No);
        tecla(w, Qt::Key_F9);
        QVERIFY(editando(w));
        tecla(w, Qt::Key_F9);
        tecla(w, Qt::Key_F9);
        CONFERE(p);
        QCOMPARE(linhas(S("select id_despesafixa, vencimento, valor from pagar")),
                 QStringList{QString::number(a) + S("|2026-02-28|1500.00")});
        tecla(w, Qt::Key_F7);
        QCOMPARE(linhas(S("select valor from despesasfixas where id = ") + QString::number(a)),
                 QStringList{S("1600.00")});
    }

    // A failure in the middle of the transfer: the unexpected-error box, nothing inserted.
    void despesaFalha() {
        test::InsereDespesaFixa(*c, "1.00", 5, {{S("codigo_despesa"), 3}});
        test::InsereDespesaFixa(*c, "2.00", 0, {{S("codigo_despesa"), 3}});
        TFrmCadastroDespesasFixas w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        p.expect(kDespesas, PromptAnswer::Yes).expect(S("Ocorreru um erro inesperado!!"));
        clica(w.transferir);
        CONFERE(p);
        QCOMPARE(p.shown().value(1).caption, S("Erro"));
        QCOMPARE(linhas(S("select count(*) from pagar")), QStringList{S("0")});
    }

    // Opening on a station whose wage differs revalues the indexed contract; a new contract: the
    // customer and salesperson codes fill their names, F6 is the customer's lookup key, the
    // type fills the description with its name, the index gives the value from this station's
    // wage, the first save makes the contract number and a later one keeps it; F4 does nothing.
    void receitaIncluida() {
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("salario_minimo"), V("1100.00")}});
        const qint64 cli = test::InsereCliente(*c, S("ESCOLA ABC"));
        const qint64 vend = test::InsereVendedor(*c, S("MARIA"));
        c->exec(S("insert into tiporeceitafixa (nome, descricao) values ('MENSALIDADE', null)"));
        const qint64 antigo = test::InsereReceitaFixa(
            *c, cli, S("ESCOLA ABC"), "1500.00", 10,
            {{S("uti_indice"), S("S")}, {S("indice"), V("1.5")}, {S("salario_minimo"), V("1000.00")}});
        const qint64 fixo =
            test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "700.00", 10,
                                    {{S("indice"), V("2")}, {S("salario_minimo"), V("1000.00")}});

        TFrmCadastroReceitasFixas w(nullptr, c, 1);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Receitas Fixas"));
        QCOMPARE(linhas(S("select id, valor, salario_minimo from receitasfixas order by id")),
                 (QStringList{QString::number(antigo) + S("|1650.00|1100.00"),
                              QString::number(fixo) + S("|700.00|1000.00")}));
        QCOMPARE(w.CampoPesquisa->findText(S("Id")), -1);
        QVERIFY(!w.alterar->isVisible());

        test::ScriptedPrompts p;
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_cliente")));
        QCOMPARE(w.editor(S("data_contrato"))->text(), S("03/02/2026"));
        QCOMPARE(w.ativo->valor(), S("N"));
        QVERIFY(campo(w, QString::number(cli)));
        QCOMPARE(w.editor(S("nome_cliente"))->text(), S("ESCOLA ABC"));
        QVERIFY(campo(w, QString::number(vend)));
        QCOMPARE(w.editor(S("nome_vendedor"))->text(), S("MARIA"));
        tecla(w, Qt::Key_Tab); // the department stays empty
        tecla(w, Qt::Key_Down);
        QCOMPARE(w.editor(S("descricao"))->text(), S("MENSALIDADE"));
        QVERIFY(!w.editor(S("indice"))->isEnabled());
        clica(opcao(w.uti_indice, 0));
        QVERIFY(w.editor(S("indice"))->isEnabled());
        QVERIFY(!w.editor(S("valor"))->isEnabled());
        clica(w.editor(S("indice")));
        QVERIFY(campo(w, S("1,5")));
        QCOMPARE(w.editor(S("valor"))->text(), S("1.650,00"));
        clica(opcao(w.ativo, 0));
        clica(w.editor(S("dia_vencimento")));
        QVERIFY(campo(w, S("31")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        const db::Result r = c->exec(S("select id from receitasfixas order by id desc limit 1"));
        const QString id = r.text(0, 0);
        const QString numero = QString::number(cli) + S("32/2026/") + id;
        QCOMPARE(w.editor(S("n_contrato"))->text(), numero);
        QCOMPARE(
            linhas(
                S("select codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, tipo_receitafixa is "
                  "not null, descricao, uti_indice, indice, valor, salario_minimo, dia_vencimento, ativo, "
                  "data_contrato, n_contrato from receitasfixas where id = ") +
                id),
            QStringList{QString::number(cli) + S("|ESCOLA ABC|") + QString::number(vend) +
                        S("|MARIA|t|MENSALIDADE|S|1.5|1650.00|1100.00|31|S|2026-02-03|") + numero});

        // Typing the notes alters the contract; its number stays; F4 does nothing; F6 in the
        // customer's code opens its lookup.
        clica(w.editor(S("obs")));
        QVERIFY(digita(w, S("pago em dinheiro")));
        QVERIFY(editando(w));
        QCOMPARE(w.salvar->toolTip(), S("Salvar Alteração do Registo"));
        tecla(w, Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != w.editor(S("obs")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(linhas(S("select n_contrato, obs from receitasfixas where id = ") + id),
                 QStringList{numero + S("|pago em dinheiro")});
        tecla(w, Qt::Key_F4);
        QVERIFY(navegando(w));
        CONFERE(p);
    }

    // The transfer from F9: the count, then the report of the new receivables; a second run says
    // nothing was made and prints the empty report; a failure shows the error and prints nothing.
    void receitasTransferidas() {
        test::DefineParametrosEstacao(*c, S("parametros_nota"), 1,
                                      {{S("emitente_nomefantasia"), S("MERCADINHO SOL")}});
        const qint64 cli = test::InsereCliente(*c, S("ESCOLA ABC"));
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "350.00", 31, {{S("descricao"), S("MENSALIDADE")}});
        test::InsereReceitaFixa(*c, cli, S("ESCOLA ABC"), "10.00", 5,
                                {{S("data_inicio_pagamento"), QDate(2026, 3, 1)}});
        TFrmCadastroReceitasFixas w(nullptr, c, 1);
        QVERIFY(abre(w));
        QTemporaryDir dir;
        QStringList relatorios;
        const auto escolha = report::setOutputChooser([](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::Preview;
            return std::optional<report::OutputChoice>(o);
        });
        const auto previa = report::setPreviewHandler([&](report::Report& r, QWidget*) {
            const QString pdf = dir.filePath(QString::number(relatorios.size()) + S(".pdf"));
            report::writePdf(r, pdf);
            relatorios << test::pdfPages(pdf).join(S("\f"));
        });
        test::ScriptedPrompts p;
        p.expect(kReceitas, PromptAnswer::Yes)
            .expect(S("Receitas Fixas Lançadas com Sucesso!!!\r\nQTD Lançados.: 1"))
            .expect(kReceitas, PromptAnswer::Yes)
            .expect(S("Indices já Lançados ou não à Nenhum Cadastrado!!!"))
            .expect(kReceitas, PromptAnswer::Yes)
            .expect(S("Ocorreru um erro inesperado!!"));
        tecla(w, Qt::Key_F9);
        clica(w.transferir);
        c->exec(S("update receitasfixas set dia_vencimento = 0 where valor = 10"));
        c->exec(S("update receitasfixas set data_inicio_pagamento = null"));
        tecla(w, Qt::Key_F9);
        report::setOutputChooser(escolha);
        report::setPreviewHandler(previa);
        CONFERE(p);
        QCOMPARE(relatorios.size(), 2);
        QVERIFY(relatorios[0].contains(S("MERCADINHO SOL")));
        QVERIFY(relatorios[0].contains(S("VENCIMENTOS:")));
        QVERIFY(relatorios[0].contains(S("28/02/2026")));
        QVERIFY(relatorios[0].contains(S("R$ 350,00")));
        QVERIFY(relatorios[1].contains(S("MERCADINHO SOL")));
        QVERIFY(!relatorios[1].contains(S("VENCIMENTOS:")));
        QCOMPARE(linhas(S("select count(*) from receber")), QStringList{S("1")});
    }
};

QTEST_MAIN(TstCadastrosFixas)
#include "tst_cadastrosfixas.moc"
