/*
 * Tests the registration windows for groups, customer groups, subgroups, price tables and sizes,
 * with the helpers that classify columns, check search keys and choose input masks. The windows
 * are driven by keys and typed text, and the prompts they should raise are scripted beforehand in
 * order. F2 adds, F4 alters, F3 deletes, F7 saves, F8 abandons, F6 goes to the search page and Esc
 * closes. The slots then compare the window's mode, its editors or grid, and the rows read back
 * through the connection that the window also uses.
 */
#include "catalogue/UFrmCadastroTamanhos.h"
#include "catalogue/uFrmCadastroGrupo.h"
#include "catalogue/uFrmCadastroGrupoCliente.h"
#include "catalogue/uFrmCadastroSubgrupo.h"
#include "catalogue/uFrmCadastroTabelaPreco.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

namespace {
// Expected when Esc is pressed while a record is being added; the text below belongs to a record
// being altered. The line break is part of the message.
const QString kInclusao =
    QStringLiteral("Não Foi Possível Executar A Operação Pois Existe\r\nUma Inclusão Está Em Andamento !");
const QString kAlteracao =
    QStringLiteral("Não Foi Possível Executar A Operação Pois Existe\r\nUma Alteração Está Em Andamento !");
} // namespace

class TstCadastro : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Owned by tdb and shared with the windows, so inTransaction() on it also tells whether a
    // window left a transaction open.
    db::Connection* c = nullptr;

    // Fills in the connection for the helper of the same name. The qualified call is needed,
    // because a bare texto would find this member and not the helper.
    QString texto(const QString& sql, const db::Params& p = {}) { return test::cadastro::texto(*c, sql, p); }
    // The query has to name its count n. The -1 tells a missing value from a real count of zero.
    qint64 conta(const QString& sql) { return c->exec(sql).integerOr(0, QStringLiteral("n"), -1); }

private Q_SLOTS:
    void init() {
        // A new database for the slot keeps the counts exact. The width of four given to
        // tamanhos.nome below is what gravacaoRecusadaFicaEmEdicao() relies on to have a name
        // refused.
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Columns the upgrade's column step adds, for a template made before that step exists.
        c->execBatch(QStringLiteral(
            "alter table grupos_clientes add column if not exists desconto numeric(14,2) default 0;"
            "alter table nome_tabela_preco add column if not exists comissao numeric(14,2) default 0;"
            "alter table subgrupo add column if not exists grupo varchar(50);"
            "alter table subgrupo add column if not exists codigo_grupo integer;"
            "alter table tamanhos alter column nome type varchar(4)"));
    }
    void cleanup() { tdb.reset(); }

    void tiposDeColuna_data() {
        QTest::addColumn<uint>("oid");
        QTest::addColumn<QString>("tipo");
        // The numbers are the oids of PostgreSQL's built-in types.
        QTest::newRow("varchar") << 1043u << "TEXTO";
        QTest::newRow("char") << 1042u << "TEXTO";
        QTest::newRow("integer") << 23u << "INTEIRO";
        QTest::newRow("smallint") << 21u << "INTEIRO";
        // bigint counts as NUMERO and not as INTEIRO, whose search keys must fit 32 bits.
        QTest::newRow("bigint") << 20u << "NUMERO";
        QTest::newRow("numeric") << 1700u << "NUMERO";
        QTest::newRow("date") << 1082u << "DATA";
        QTest::newRow("timestamp") << 1114u << "DATA";
        // Types outside the four known classes end up as DESCONHECIDO instead of raising an error.
        QTest::newRow("boolean") << 16u << "DESCONHECIDO";
        QTest::newRow("bytea") << 17u << "DESCONHECIDO";
    }
    void tiposDeColuna() {
        QFETCH(uint, oid);
        QFETCH(QString, tipo);
        QCOMPARE(TipoCampoPorOid(oid), tipo);
    }

    void chaveDePesquisa_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<bool>("valida");
        // Blanks around the number are ignored.
        QTest::newRow("inteiro") << "INTEIRO"
                                 << " 12 " << true;
        QTest::newRow("inteiro letra") << "INTEIRO"
                                       << "1a" << false;
        QTest::newRow("inteiro ponto") << "INTEIRO"
                                       << "1.5" << false;
        QTest::newRow("inteiro fora de 32 bits") << "INTEIRO"
                                                 << "99999999999" << false;
        // NUMERO takes a decimal point and refuses a comma, the reverse of the discount editor,
        // which shows 1,50.
        QTest::newRow("numero ponto") << "NUMERO"
                                      << "1.5" << true;
        QTest::newRow("numero virgula") << "NUMERO"
                                        << "1,5" << false;
        QTest::newRow("data") << "DATA"
                              << "28/02/2024" << true;
        // The date is day first and has to exist in the calendar, not just have the right shape.
        QTest::newRow("data 31 fev") << "DATA"
                                     << "31/02/2024" << false;
        QTest::newRow("texto") << "TEXTO"
                               << "1,5 ' \"" << true;
        QTest::newRow("desconhecido") << "DESCONHECIDO"
                                      << "x" << true;
        // A blank key is valid at this level, even for an integer. The window reports it with a
        // message of its own, as pesquisas() shows.
        QTest::newRow("vazia") << "INTEIRO"
                               << "   " << true;
    }
    void chaveDePesquisa() {
        QFETCH(QString, tipo);
        QFETCH(QString, chave);
        QFETCH(bool, valida);
        QCOMPARE(ValidaChavePesquisa(tipo, chave), valida);
    }

    void mascaras_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("nome") << "nome" << false << "";
        // The flag brings the date mask here: nascimento contains none of the name pieces tested
        // in the other rows.
        QTest::newRow("data") << "nascimento" << true << "00/00/0000; ";
        QTest::newRow("cep") << "cep" << false << "00000-000; ";
        QTest::newRow("cnpj") << "cnpj" << false << "00.000.000.0000-00; ";
        QTest::newRow("cgc") << "cgc" << false << "00.000.000.0000-00; ";
        // The rule looks for a piece of the name, so the digit at the end of telefone2 does not
        // matter.
        QTest::newRow("telefone") << "telefone2" << false << "(00) 0000-0000; ";
        QTest::newRow("celular") << "celular" << false << "(00) 0000-0000; ";
        QTest::newRow("rg") << "rg" << false << "00.000.000-0; ";
        QTest::newRow("cpf") << "cpf" << false << "000.000.0000-0; ";
        // When two pieces match, the phone mask wins over the postal code mask, so the order of
        // the rules matters.
        QTest::newRow("cep e telefone") << "cep_telefone" << false << "(00) 0000-0000; ";
        // The comparison respects case: CEP in capitals gets no mask.
        QTest::newRow("maiusculas nao") << "CEP" << false << "";
    }
    void mascaras() {
        QFETCH(QString, coluna);
        QFETCH(bool, data);
        QFETCH(QString, mascara);
        QCOMPARE(MascaraCampo(coluna, data), mascara);
    }

    void abreVazioSemRegistroSelecionado() {
        TFrmCadastroGrupo w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Grupos "));
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaPesquisa);
        QCOMPARE(QApplication::focusWidget(), w.CampoPesquisa);
        QCOMPARE(w.CampoPesquisa->currentText(), QStringLiteral("Codigo"));
        QCOMPARE(w.CampoPesquisa->count(), 2);
        QCOMPARE(w.GridTable->rowCount(), 0);
        QCOMPARE(w.incluir->text(), QStringLiteral(" &Incluir - [F2] "));
        QCOMPARE(w.abandonar->text(), QStringLiteral("[F8] - A&bandonar"));
        QVERIFY(navegando(w));
        test::ScriptedPrompts p;
        // Nothing has been searched and the grid is empty, so F4 and F3 have no record to act on:
        // they warn and leave the window browsing. The prompts are scripted in the order in which
        // the keys are pressed below.
        p.expect(QStringLiteral("Nenhum Registro Selecionado Para Alteração !"))
            .expect(QStringLiteral("Nenhum Registro Selecionado Para Exclusão !"));
        tecla(w, Qt::Key_F4);
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(p.shown().at(0).caption, QStringLiteral("Atenção"));
        QVERIFY(navegando(w));
    }

    void incluiSalvaAlteraAbandonaExclui() {
        TFrmCadastroGrupo w(nullptr, c);
        QVERIFY(abre(w));
        tecla(w, Qt::Key_F2);
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("nome")));
        // The code cannot be typed because the database assigns it; after saving, this editor must
        // show the assigned value.
        QVERIFY(!w.editor(QStringLiteral("codigo"))->isEnabled());
        QCOMPARE(w.salvar->toolTip(), QStringLiteral("Salvar Inclusão Do Novo Registro"));
        // The tabs and F6 are locked while adding.
        QVERIFY(!w.Paginas->isTabEnabled(0));
        tecla(w, Qt::Key_F6);
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        // Quotes, a semicolon and an SQL comment mark have to reach the table as plain text. The
        // typed letters are lower case, so the comparison also covers the conversion to capitals.
        const QString nome = QStringLiteral("D'AGUA \"X\"; --");
        QVERIFY(digita(w, QStringLiteral("d'agua \"x\"; --")));
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), nome); // forced upper case
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QVERIFY(w.Paginas->isTabEnabled(0));
        // Saving stays on the record page with the new row current, which lets F4 follow without a
        // search.
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 1);
        QCOMPARE(texto(QStringLiteral("select nome from grupo")), nome);
        const QString codigo = texto(QStringLiteral("select codigo from grupo"));
        QCOMPARE(w.editor(QStringLiteral("codigo"))->text(), codigo);

        // Alter and abandon: the stored values come back, the database is untouched.
        tecla(w, Qt::Key_F4);
        QVERIFY(editando(w));
        QCOMPARE(w.salvar->toolTip(), QStringLiteral("Salvar Alteração Do Registro Atual"));
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("nome")));
        // Selecting the old name makes the typed text replace it instead of being added to it.
        w.editor(QStringLiteral("nome"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("OUTRO")));
        tecla(w, Qt::Key_F8);
        QVERIFY(navegando(w));
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), nome);
        QCOMPARE(texto(QStringLiteral("select nome from grupo")), nome);

        // Alter and save.
        tecla(w, Qt::Key_F4);
        w.editor(QStringLiteral("nome"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("BEBIDAS")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // The row is still found under its original code, and the count below stays at one: the
        // save updated the row and did not insert a second.
        QCOMPARE(texto(QStringLiteral("select nome from grupo where codigo = ") + codigo),
                 QStringLiteral("BEBIDAS"));
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 1);

        // Delete: No keeps the row, Yes removes it.
        test::ScriptedPrompts p;
        // The answers are used in turn: the first F3 is declined and the second is confirmed.
        p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
            .expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(w, Qt::Key_F3);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 1);
        tecla(w, Qt::Key_F3);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 0);
        CONFERE(p);
    }

    void avisoAoFecharEmAndamento() {
        test::InsereGrupo(*c, QStringLiteral("A"));
        TFrmCadastroGrupo w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        // Closing during an edit is refused with a text that depends on the kind of edit, so
        // adding comes first and altering second, as in the steps below.
        p.expect(kInclusao).expect(kAlteracao);
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, QStringLiteral("NOVO")));
        tecla(w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QVERIFY(editando(w));
        // Abandoning discards NOVO, which leaves just the row inserted at the start.
        tecla(w, Qt::Key_F8);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 1);
        tecla(w, Qt::Key_F6); // back to the search page
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaPesquisa);
        QCOMPARE(QApplication::focusWidget(), w.CampoPesquisa);
        // Altering needs a current row, and the search provides it. F4 then moves from the search
        // page to the record page by itself.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("A")));
        QCOMPARE(w.GridTable->rowCount(), 1);
        tecla(w, Qt::Key_F4);
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        tecla(w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        CONFERE(p);
        // Once the edit is abandoned, the same Esc that was refused closes the window.
        tecla(w, Qt::Key_F8);
        tecla(w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    void pesquisas() {
        // The names tell the search rule apart: it matches the start of the text and respects
        // case, so AB finds AB and ABC but neither XAB nor abc.
        c->execBatch(QStringLiteral("insert into grupo (nome) values ('AB'), ('ABC'), ('XAB'), ('abc')"));
        TFrmCadastroGrupo w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("AB")));
        QCOMPARE(coluna(w, QStringLiteral("nome")),
                 (QStringList{QStringLiteral("AB"), QStringLiteral("ABC")}));
        QCOMPARE(w.linhaAtual(), 0);
        // Up and Down move in the result and never reach the box; Ctrl+Shift+Up moves one row.
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
        QCOMPARE(w.linhaAtual(), 1);
        // The second of two rows is already current, so Down stays at 1 and does not wrap around
        // to 0.
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
        QCOMPARE(w.linhaAtual(), 1);
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.linhaAtual(), 0);
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w.linhaAtual(), 1);
        // The keys were sent to the search box, whose text must come through unchanged.
        QCOMPARE(w.ChavePesquisa->text(), QStringLiteral("AB"));

        // The database assigned the code, so it is read back instead of being assumed.
        const QString codigo = texto(QStringLiteral("select codigo from grupo where nome = 'XAB'"));
        QVERIFY(pesquisa(w, QStringLiteral("Codigo"), codigo));
        QCOMPARE(coluna(w, QStringLiteral("nome")), QStringList{QStringLiteral("XAB")});
        // The record page shows the found row.
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), QStringLiteral("XAB"));

        test::ScriptedPrompts p;
        // A key of blanks and a key that is no integer get different messages. After them the
        // focus is on the key, ready to be corrected.
        p.expect(QStringLiteral("Preencha O Que Vai Ser Pesquisado !"))
            .expect(QStringLiteral("Dados Para Pesquisa Não São Válidos !"));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("   ")));
        QVERIFY(pesquisa(w, QStringLiteral("Codigo"), QStringLiteral("1A")));
        CONFERE(p);
        QCOMPARE(p.shown().at(0).caption, QStringLiteral("Aviso"));
        QCOMPARE(QApplication::focusWidget(), w.ChavePesquisa);
        // The last result stays.
        QCOMPARE(coluna(w, QStringLiteral("nome")), QStringList{QStringLiteral("XAB")});

        // A key full of quotes is only a parameter.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("' OR 1=1 --")));
        QCOMPARE(w.GridTable->rowCount(), 0);

        // Double click on a row shows the record page.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("ABC")));
        QCOMPARE(w.GridTable->rowCount(), 1);
        // Emitting the signal stands in for a real double click, which would need the position of
        // the row on the screen.
        Q_EMIT w.Grid->doubleClicked(w.GridTable->index(0, 1));
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), QStringLiteral("ABC"));
    }

    void excluiNaPaginaDePesquisa() {
        c->execBatch(QStringLiteral("insert into grupo (nome) values ('AA'), ('AB')"));
        TFrmCadastroGrupo w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("A")));
        QCOMPARE(w.GridTable->rowCount(), 2);
        // The second name is taken from the grid, so the check does not depend on the order in
        // which the search returns the rows.
        const QString segundo = coluna(w, QStringLiteral("nome")).at(1);
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
        test::ScriptedPrompts p;
        p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        // Deleting here does not switch to the record page, and the grid drops the row without a
        // new search.
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaPesquisa);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from grupo")), 1);
        QCOMPARE(texto(QStringLiteral("select count(*) from grupo where nome = :n"),
                       {{QStringLiteral("n"), segundo}}),
                 QStringLiteral("0"));
        QCOMPARE(w.GridTable->rowCount(), 1);
    }

    void pesquisaNumeroEDesconto() {
        c->execBatch(
            QStringLiteral("insert into grupos_clientes (nome, desconto) values ('VIP', 1.5), ('OUTRO', 2)"));
        TFrmCadastroGrupoClientes w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        // One prompt is scripted for two searches: 1,5 is refused and leaves the grid empty, while
        // 1.5 passes and finds VIP. The editor then shows that value with a comma, as % 1,50.
        p.expect(QStringLiteral("Dados Para Pesquisa Não São Válidos !"));
        QVERIFY(pesquisa(w, QStringLiteral("Desconto"), QStringLiteral("1,5")));
        QCOMPARE(w.GridTable->rowCount(), 0);
        QVERIFY(pesquisa(w, QStringLiteral("Desconto"), QStringLiteral("1.5")));
        CONFERE(p);
        QCOMPARE(coluna(w, QStringLiteral("nome")), QStringList{QStringLiteral("VIP")});
        QCOMPARE(w.editor(QStringLiteral("desconto"))->text(), QStringLiteral("% 1,50"));
        // The discount typed with a decimal comma is stored exactly.
        tecla(w, Qt::Key_F4);
        // The text is set in the form in which the editor displays it, percent sign included, and
        // saving has to take that apart again: % 12,25 becomes 12.25.
        w.editor(QStringLiteral("desconto"))->setText(QStringLiteral("% 12,25"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(QStringLiteral("select desconto from grupos_clientes where nome = 'VIP'")),
                 QStringLiteral("12.25"));
    }

    void subgrupoExigeGrupoENome() {
        c->execBatch(QStringLiteral("insert into grupo (nome) values ('BEBIDAS'), ('LIMPEZA')"));
        TFrmCadastroSubGrupo w(nullptr, c);
        QVERIFY(abre(w));
        // The grid title has an accent, unlike the name Codigo Grupo in the search list.
        QCOMPARE(w.GridTable->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Código Grupo"));
        QCOMPARE(w.grupo->count(), 2);
        test::ScriptedPrompts p;
        // The group is checked before the name. The first F7 has a name but no group, the second
        // has a group but an emptied name, and neither writes a row.
        p.expect(QStringLiteral("Grupo deve ser informado"))
            .expect(QStringLiteral("SubGrupo deve ser informado"));
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, QStringLiteral("SUCOS")));
        tecla(w, Qt::Key_F7);
        QVERIFY(editando(w));
        w.grupo->setCurrentIndex(w.grupo->findText(QStringLiteral("BEBIDAS")));
        w.editor(QStringLiteral("nome"))->clear();
        tecla(w, Qt::Key_F7);
        QVERIFY(editando(w));
        QCOMPARE(conta(QStringLiteral("select count(*) as n from subgrupo")), 0);
        CONFERE(p);
        w.editor(QStringLiteral("nome"))->setFocus();
        QVERIFY(digita(w, QStringLiteral("SUCOS")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // The subgroup stores its group twice, as name and as code. The join finds the group by
        // name, and ok tells whether the stored code is the code of that same group.
        const db::Result r =
            c->exec(QStringLiteral("select s.nome, s.grupo, s.codigo_grupo = g.codigo as ok from subgrupo s "
                                   "join grupo g on g.nome = 'BEBIDAS'"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, QStringLiteral("nome")), QStringLiteral("SUCOS"));
        QCOMPARE(r.text(0, QStringLiteral("grupo")), QStringLiteral("BEBIDAS"));
        QCOMPARE(r.flag(0, QStringLiteral("ok")), std::optional<bool>(true));
    }

    void nomesDeExibicaoDasColunas() {
        c->execBatch(QStringLiteral("insert into grupos_clientes (nome, desconto) values ('DEVEDOR', -1.5)"));
        TFrmCadastroGrupoClientes w(nullptr, c);
        QVERIFY(abre(w));
        QStringList itens;
        for (int i = 0; i < w.CampoPesquisa->count(); ++i)
            itens << w.CampoPesquisa->itemText(i);
        QCOMPARE(itens,
                 (QStringList{QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("Desconto")}));
        QCOMPARE(w.GridTable->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Desconto"));
        // Underscores become spaces and the words are capitalised; the second call goes back from
        // the displayed text to the column name.
        QCOMPARE(NomeExibicaoCampo(QStringLiteral("codigo_grupo")), QStringLiteral("Codigo Grupo"));
        QCOMPARE(NomeCampoExibido(QStringLiteral("Codigo Grupo")), QStringLiteral("codigo_grupo"));
        // A negative discount shows its sign before the percent sign and is stored back as it was.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("DEV")));
        QCOMPARE(w.editor(QStringLiteral("desconto"))->text(), QStringLiteral("-% 1,50"));
        // Saving without an edit still sends the displayed text through the conversion back, so a
        // lost sign would turn -1.50 into 1.50.
        tecla(w, Qt::Key_F4);
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(QStringLiteral("select desconto from grupos_clientes")), QStringLiteral("-1.50"));
    }

    void subgrupoDeGrupoExcluidoGuardaOGrupo() {
        // The group is deleted after the subgroup has been filed under it, which leaves the
        // subgroup with a name and a code that match no group.
        c->execBatch(
            QStringLiteral("insert into grupo (codigo, nome) values (7, 'VELHO');"
                           "insert into subgrupo (nome, grupo, codigo_grupo) values ('SUCOS', 'VELHO', 7);"
                           "delete from grupo"));
        TFrmCadastroSubGrupo w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.CampoPesquisa->itemText(3), QStringLiteral("Codigo Grupo"));
        QVERIFY(pesquisa(w, QStringLiteral("Codigo Grupo"), QStringLiteral("7")));
        QCOMPARE(w.GridTable->rowCount(), 1);
        // VELHO is no longer among the groups in the box, so nothing is selected. Saving must then
        // keep the stored group and neither clear it nor demand a choice, although a new subgroup
        // without a group is refused.
        QCOMPARE(w.grupo->currentIndex(), -1);
        tecla(w, Qt::Key_F4);
        w.editor(QStringLiteral("nome"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("NECTARES")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Joining the columns checks all three at once. In SQL the result would be null if one of
        // them had become null.
        QCOMPARE(texto(QStringLiteral("select nome || grupo || codigo_grupo from subgrupo")),
                 QStringLiteral("NECTARESVELHO7"));
    }

    void tabelaPrecoRenomeiaEmCascata() {
        c->execBatch(
            QStringLiteral("insert into nome_tabela_preco (nome) values ('VAREJO');"
                           "insert into tabela_preco_produtos (tabela, preco) values ('VAREJO', 10)"));
        TFrmCadastroTabelaPreco w(nullptr, c);
        QVERIFY(abre(w));
        // This window starts with the name as search field, whereas the group window starts with
        // the code.
        QCOMPARE(w.CampoPesquisa->currentText(), QStringLiteral("Nome"));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("VAR")));
        QCOMPARE(w.GridTable->rowCount(), 1);
        tecla(w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("nome")));
        w.editor(QStringLiteral("nome"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("ATACADO")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Product prices refer to their table by name, so a rename has to carry them along;
        // otherwise the price of 10 would stay under VAREJO.
        QCOMPARE(texto(QStringLiteral("select tabela from tabela_preco_produtos")),
                 QStringLiteral("ATACADO"));
        QCOMPARE(texto(QStringLiteral("select nome from nome_tabela_preco")), QStringLiteral("ATACADO"));
        // A table still used by a product price is not deleted.
        test::ScriptedPrompts p;
        // The refusal comes after the user has confirmed, so one F3 raises two prompts. The row
        // must still be there afterwards.
        p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expectContaining(QStringLiteral("Não Foi Possível Excluir O Registro !"));
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(texto(QStringLiteral("select nome from nome_tabela_preco")), QStringLiteral("ATACADO"));
    }

    void gravacaoRecusadaFicaEmEdicao() {
        TFrmCadastroTamanhos w(nullptr, c);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        p.expectContaining(QStringLiteral("Não Foi Possível Gravar O Registro !"));
        // The table may hold sizes from the start, so later counts are compared with this one and
        // not with zero.
        const qint64 antes = conta(QStringLiteral("select count(*) as n from tamanhos"));
        tecla(w, Qt::Key_F2);
        // Thirteen characters do not fit the four that init() allows, so the database refuses the
        // row.
        QVERIFY(digita(w, QStringLiteral("GRANDE DEMAIS")));
        tecla(w, Qt::Key_F7);
        CONFERE(p);
        QVERIFY(editando(w));
        // The failed save must end its transaction as well as keep the typed record open.
        // PostgreSQL rejects further commands in a failed transaction, and the corrected save
        // below would fail with it.
        QVERIFY(!c->inTransaction());
        QCOMPARE(conta(QStringLiteral("select count(*) as n from tamanhos")), antes);
        // The same edit goes on with a name that fits: no second F2 is needed, and exactly one row
        // is added.
        w.editor(QStringLiteral("nome"))->setText(QStringLiteral("G"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(conta(QStringLiteral("select count(*) as n from tamanhos")), antes + 1);
    }
};

// Supplies main() with the application object that the windows need. The moc file included after
// it holds the code generated for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TstCadastro)
#include "tst_cadastro.moc"
