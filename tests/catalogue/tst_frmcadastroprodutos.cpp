/*
 * Exercises the product register window through its widgets: searching, adding, altering,
 * deleting, price calculation, fiscal checks, lookups and the layout remembered between openings.
 * A test seeds rows, opens the window with the parameters under test, types into editors and moves
 * the focus on, because much of the window's reaction comes when an editor is left. Expected
 * messages are queued before the action that raises them, and the outcome is checked in the
 * widgets and in the tables. Each test gets a new database, an empty settings folder and a fixed
 * clock, all undone afterwards.
 */
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
const QString kPainel = test::kPainelGerente;
} // namespace

class TstFrmCadastroProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    // Resetting it deletes the folder with its contents, so settings written by one test are not
    // there for the next.
    std::unique_ptr<QTemporaryDir> pasta;
    int gerente = 0; // answers of the manager authorization asked so far

    qint64 conta(const QString& sql, const db::Params& p = {}) { return Conta(*c, sql, p); }
    QString linha(const QString& sql, const db::Params& p = {}) { return Linhas(*c, sql, p); }
    // extra is a raw SET list pasted into the update, such as "estoque = -1"; just the code is
    // bound as a parameter. Tests that give no extra rely on the stock of 10 the inserted row
    // starts with.
    void produto(qint64 codigo, const QString& extra = QString()) {
        test::InsereProdutoVenda(*c, codigo, S("PRODUTO ") + QString::number(codigo));
        if (!extra.isEmpty())
            c->exec(S("update produtos set ") + extra + S(" where codigo = :c"), {{S("c"), codigo}});
    }

    // The manager's authorization is replaced by a function that counts its calls in gerente and
    // returns the fixed answer autoriza, so a test can check both how often it was asked and what
    // a refusal does. The function holds this, so the window must not outlive the test object.
    std::unique_ptr<TFrmCadastroProdutos> abre(const TParametrosProdutos& p = {}, bool autoriza = true) {
        return test::AbreCadastroProdutos(*c, [&](TFrmCadastroProdutos& w) {
            w.Parametros = p;
            w.AutorizacaoGerente = [this, autoriza] {
                ++gerente;
                return autoriza;
            };
        });
    }
    // Types into a control the way a user does: focus, keys, then leaves it for the next one.
    void digita(TFrmCadastroProdutos& w, const char* controle, const QString& t) {
        // Selecting everything first makes the keys replace the old text. The focus stays in the
        // editor afterwards, so whatever runs on leaving it waits for sai or another setFocus.
        QLineEdit* e = w.texto(S(controle));
        QVERIFY2(e, controle);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
    // Works while a row is being added or altered: nome is disabled when browsing, and a disabled
    // widget does not take the focus.
    void sai(TFrmCadastroProdutos& w) { w.texto(S("nome"))->setFocus(); }
    // Goes the user's way: chooses the search column, types the key and presses Enter to run the
    // search. An unknown column name fails the check instead of searching by no column.
    void pesquisa(TFrmCadastroProdutos& w, const QString& item, const QString& chave) {
        w.CampoPesquisa->setCurrentIndex(w.CampoPesquisa->findText(item));
        QVERIFY(w.CampoPesquisa->currentIndex() >= 0);
        w.ChavePesquisa->setFocus();
        w.ChavePesquisa->clear();
        QTest::keyClicks(w.ChavePesquisa, chave);
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Return);
    }
    // Looks the column up by field name, so the result does not depend on where the grid shows the
    // code. The codes come in row order, and an empty grid gives an empty list.
    QStringList codigos(TFrmCadastroProdutos& w) {
        QStringList l;
        const int f = w.GridTable->fieldIndex(S("codigo"));
        for (int r = 0; r < w.GridTable->rowCount(); ++r)
            l << w.GridTable->text(r, f);
        return l;
    }

private Q_SLOTS:
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        // The variable has to name the new folder before a test opens its window, since the
        // settings file is looked for through the configuration folder.
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The series 1 to 200 is added when the table holds fewer than ten rows; a database that
        // already comes with it is left as it is.
        if (conta(S("select count(*) as n from numeros")) < 10)
            c->exec(S("insert into numeros (numero) select g from generate_series(1, 200) g"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        gerente = 0;
    }
    // Undoes init in a fixed order: the database closes first, and the variable is unset before
    // the folder it names is deleted.
    void cleanup() {
        Clock::release();
        tdb.reset();
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
        pasta.reset();
    }

    // Pins the window as first opened. The checks by index further down rest on the tab order
    // compared here: outer pages 2 to 6 run from Lote to Conversão de UN, and inner pages 3 and 4
    // are Tabela de Preços and Produtos Kit.
    void janela() {
        auto w = abre();
        QCOMPARE(w->windowTitle(), S("Cadastro De Produtos"));
        QStringList abas, internas;
        for (int i = 0; i < w->Paginas->count(); ++i)
            abas << w->Paginas->tabText(i);
        for (int i = 0; i < w->cxPageControl2->count(); ++i)
            internas << w->cxPageControl2->tabText(i);
        QCOMPARE(abas, (QStringList{S("Pesquisa"), S("Cadastro"), S("Lote"), S("Grade"), S("Fornecedor"),
                                    S("Grafico"), S("Conversão de UN")}));
        QCOMPARE(internas, (QStringList{S("Geral"), S("Complementos"), S("Fiscal"), S("Tabela de Preços"),
                                        S("Produtos Kit")}));
        // No row yet: the pages that need one are off, as are the kit and price-table pages.
        for (int i = 2; i < 7; ++i)
            QVERIFY(!w->Paginas->isTabEnabled(i));
        QVERIFY(!w->cxPageControl2->isTabEnabled(3) && !w->cxPageControl2->isTabEnabled(4));
        QCOMPARE(w->CampoPesquisa->itemText(0), S("Codigo"));
        QCOMPARE(w->CampoPesquisa->currentIndex(), 1); // the table's second column
        QVERIFY(!w->texto(S("nome"))->isEnabled());
        QVERIFY(!w->ProdutoFarmaceutico->isVisible());
        QVERIFY(w->cod_automatico->isChecked());
    }

    void precosPelosEditores() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        w->incluirClick();
        // The order of events of a user: cost, margin, leaving the margin, then the interest.
        digita(*w, "custo", S("10,00"));
        // Leaving the margin calculates 10,00 plus 30 %, and the 13,00 goes to the suggested price
        // and to the cash price alike.
        digita(*w, "ml", S("30"));
        sai(*w);
        QCOMPARE(w->texto(S("preco_sugerido"))->text(), S("13,00"));
        QCOMPARE(w->texto(S("preco_vista"))->text(), S("13,00"));
        // The term price is the cash price plus interest: 13,00 × 1,05 = 13,65.
        digita(*w, "juros", S("5"));
        sai(*w);
        QCOMPARE(w->texto(S("preco_prazo"))->text(), S("13,65"));
        // Interest with decimals while it is typed, the whole percent when it is left.
        digita(*w, "preco_vista", S("12,00"));
        sai(*w);
        // While typed, 5,4 % counts in full: 12,00 × 1,054 = 12,648, shown as 12,65. Leaving the
        // editor makes the interest 5,00, and 12,00 × 1,05 gives 12,60.
        digita(*w, "juros", S("5,4"));
        QCOMPARE(w->texto(S("preco_prazo"))->text(), S("12,65"));
        sai(*w);
        QCOMPARE(w->texto(S("preco_prazo"))->text(), S("12,60"));
        QCOMPARE(w->texto(S("juros"))->text(), S("5,00"));
        // The margin was recalculated from the typed cash price: 12,00 over a cost of 10,00 is 20
        // %, no longer the 30 % typed before.
        QCOMPARE(w->texto(S("ml"))->text(), S("20,00"));
        CONFERE(prompts);
        w->abandonarClick();
    }

    void calcularMlDesligado() {
        TParametrosProdutos p;
        // With this off the suggestion is still calculated, 10 plus 30 % being 13,00, but the cash
        // price stays blank for the user to fill.
        p.calcular_ml = false;
        auto w = abre(p);
        w->incluirClick();
        digita(*w, "custo", S("10"));
        digita(*w, "ml", S("30"));
        sai(*w);
        QCOMPARE(w->texto(S("preco_sugerido"))->text(), S("13,00"));
        QCOMPARE(w->texto(S("preco_vista"))->text(), QString());
        w->abandonarClick();
    }

    // Walks one new row through three refused saves and a good one. A blank name is reported once
    // cost and code are in order, each refused save gives a single message, and the row stays open
    // so that the next step can correct it.
    void inclusaoComChecagensEGravacao() {
        produto(1);
        produto(2);
        produto(4);
        auto w = abre();
        test::ScriptedPrompts prompts;
        w->incluirClick();
        // Codes 1, 2 and 4 are taken, so the new row is offered 3, the first gap, and not 5.
        QCOMPARE(w->texto(S("codigo"))->text(), S("3"));
        QCOMPARE(w->lista(S("UN"))->currentText(), S("UN"));
        QCOMPARE(w->lista(S("classifica_origem"))->currentText(), S("0 - Nacional"));
        QCOMPARE(w->texto(S("codigo_perfil_fiscal"))->text(), S("1"));
        // Blank name and no cost: only the cost is told.
        prompts.expect(S("Custo do produto NÃO pode ser 0 (Zero) !"));
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), w->texto(S("custo")));
        QVERIFY(w->salvar->isEnabled());
        // Blank name and a code in use: only the code.
        digita(*w, "custo", S("2"));
        digita(*w, "codigo", S("4"));
        prompts.expect(S("Código Já Cadastrado !"));
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), w->texto(S("codigo")));
        digita(*w, "codigo", S("3"));
        prompts.expect(S("O Campo Nome é De Preenchimento Obrigatório!"));
        w->salvarClick();
        CONFERE(prompts);
        // Typed in small letters and stored as CANETA AZUL, as the query after the save shows.
        digita(*w, "nome", S("caneta azul"));
        digita(*w, "estoque", S("5"));
        digita(*w, "preco_vista", S("3,50"));
        sai(*w);
        // Refused saves say nothing beside the buttons; F7 stores it and says so there.
        QCOMPARE(w->AvisoGravacao->text(), QString());
        // The key goes to whichever widget has the focus, not to the save button, so this covers
        // the window's shortcut as well as the save.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        CONFERE(prompts);
        QVERIFY(!w->salvar->isEnabled());
        QCOMPARE(w->AvisoGravacao->text(), S("Registro Gravado Com Sucesso ! Código: 3"));
        QCOMPARE(linha(S("select codigo, nome, un, custo, preco_vista, estoque, classifica_origem from "
                         "produtos where codigo = 3")),
                 S("3|CANETA AZUL|UN|2.000|3.500|5.000|0 - Nacional"));
        // A new product with stock counts as a change from 0, so the typed 5 leaves a row in the
        // stock history; the price history below likewise starts from 0.00.
        QCOMPARE(linha(S("select qtd_antiga, qtd_nova, motivo, nome_usuario from produtos_estoque")),
                 S("0.00|5.00|Alterado - Tinha 0 alterou para 5| gerente Caixa: 1 Turno: 1"));
        QCOMPARE(linha(S("select preco_anterior, preco_atual from alteracao_preco")), S("0.00|3.50"));
        QVERIFY(!w->texto(S("nome"))->isEnabled());
        // The saved row is current: the pages that need a code answer.
        QVERIFY(w->Paginas->isTabEnabled(4));
    }

    void validacaoFiscal() {
        produto(8);
        TParametrosProdutos p;
        p.valida_fiscal = true;
        auto w = abre(p);
        test::ScriptedPrompts prompts;
        w->incluirClick();
        digita(*w, "nome", S("X"));
        digita(*w, "custo", S("1"));
        prompts.expect(S("Código NCM não Informado!, Favor verifique"));
        w->salvarClick();
        CONFERE(prompts);
        // The refusal has to bring up the page that holds the NCM before it can focus the editor,
        // because a widget on a hidden page does not get the focus.
        QCOMPARE(w->cxPageControl2->currentWidget(), w->cxTabSheet6);
        QCOMPARE(QApplication::focusWidget(), w->texto(S("NCM")));
        w->abandonarClick();
        // Altering a product without NCM saves without a message.
        pesquisa(*w, S("Codigo"), S("8"));
        QCOMPARE(codigos(*w), QStringList{S("8")});
        w->alterarClick();
        digita(*w, "nome", S("OUTRO NOME"));
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(linha(S("select nome from produtos where codigo = 8")), S("OUTRO NOME"));
        // Just the name changed, so neither the stock history nor the price history may gain a
        // row.
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque")), 0);
        QCOMPARE(conta(S("select count(*) as n from alteracao_preco")), 0);
    }

    // What the window shows comes back unchanged: a third decimal of the stock or the reorder point
    // is not lost to the two shown, and a new row keeps the defaults of the columns it has no value for.
    void valoresSemPerda() {
        produto(8, S("estoque = 2.125, ponto_pedido = 1.235, preco_prazo = 12.345"));
        auto w = abre();
        test::ScriptedPrompts prompts;
        pesquisa(*w, S("Codigo"), S("8"));
        QCOMPARE(w->texto(S("estoque"))->text(), S("2,125"));
        QCOMPARE(w->texto(S("ponto_pedido"))->text(), S("1,235"));
        w->alterarClick();
        digita(*w, "nome", S("NOVO NOME"));
        w->salvarClick();
        CONFERE(prompts);
        // A save that changes the name alone must leave 12.345 and the other three-decimal values
        // exactly as stored, and the unchanged stock must not be logged as a change.
        QCOMPARE(linha(S("select nome, estoque, ponto_pedido, preco_prazo from produtos")),
                 S("NOVO NOME|2.125|1.235|12.345"));
        QCOMPARE(conta(S("select count(*) as n from produtos_estoque")), 0);
        w->incluirClick();
        digita(*w, "nome", S("OUTRO"));
        digita(*w, "custo", S("1"));
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(linha(S("select fp, controlado, tipo, ativo from produtos where nome = 'OUTRO'")),
                 S("N|N|P|t"));
    }

    void alteracaoDeEstoqueComJustificativa() {
        produto(8);
        TParametrosProdutos p;
        p.informar_justificativa_produto = true;
        auto w = abre(p);
        // One answer is used for each save: "curta" has five characters and is refused, "dez
        // letras" has ten with its space and passes. There is no third answer, so a further
        // request would take from an empty list.
        QStringList respostas{S("curta"), S("dez letras")};
        w->PedeJustificativa = [&](const QString&) -> std::optional<QString> {
            return respostas.takeFirst();
        };
        test::ScriptedPrompts prompts;
        pesquisa(*w, S("Codigo"), S("8"));
        w->alterarClick();
        QVERIFY(w->salvar->isEnabled());
        digita(*w, "estoque", S("12"));
        sai(*w);
        prompts.expect(S("Justificativa muito curta, impossível continuar!"));
        w->salvarClick();
        CONFERE(prompts);
        QVERIFY(w->salvar->isEnabled());
        w->salvarClick();
        CONFERE(prompts);
        QCOMPARE(linha(S("select qtd_antiga, qtd_nova, motivo, justificativa from produtos_estoque")),
                 S("10.00|12.00|Alterado - Tinha 10 alterou para 12|dez letras"));
    }

    void autorizacaoDoGerente() {
        produto(8);
        TParametrosProdutos p;
        p.pedir_senha_para_alterar = true;
        // The manager refuses in this window, so alterar asks once and the row does not open for
        // editing.
        auto w = abre(p, false);
        test::ScriptedPrompts prompts;
        pesquisa(*w, S("Codigo"), S("8"));
        w->alterarClick();
        QCOMPARE(gerente, 1);
        QVERIFY(!w->salvar->isEnabled());
        // A stock typed by hand while altering asks the manager; a refusal puts the old one back.
        TParametrosProdutos q;
        q.pedir_gerente_alterar_estoque = true;
        // Swapping the parameters on the open window drops the password question, so alterar now
        // goes straight into editing and the next question comes from the stock editor.
        w->Parametros = q;
        w->alterarClick();
        QVERIFY(w->salvar->isEnabled());
        digita(*w, "estoque", S("99"));
        // The focus moves to ml and not to nome, because the refusal itself sends it to nome;
        // leaving through sai would make the focus check below pass without proving anything.
        w->texto(S("ml"))->setFocus();
        QCOMPARE(gerente, 2);
        QCOMPARE(w->texto(S("estoque"))->text(), S("10"));
        QCOMPARE(QApplication::focusWidget(), w->texto(S("nome")));
        w->abandonarClick();
        CONFERE(prompts);
    }

    // The buttons are set again at each change between browsing and editing, so the test passes
    // through add, abandon and save to see that none of them turns the delete button back on.
    void excluirDesabilitado() {
        TParametrosProdutos p;
        p.desabilita_excluir = true;
        auto w = abre(p);
        QVERIFY(!w->excluir->isEnabled());
        w->incluirClick();
        QVERIFY(!w->excluir->isEnabled());
        w->abandonarClick();
        QVERIFY(!w->excluir->isEnabled());
        w->incluirClick();
        digita(*w, "nome", S("A"));
        digita(*w, "custo", S("1"));
        w->salvarClick();
        QVERIFY(!w->salvar->isEnabled());
        QVERIFY(!w->excluir->isEnabled());
        QVERIFY(w->incluir->isEnabled());
    }

    void exclusao() {
        produto(30);
        produto(31);
        c->exec(S("insert into vendas1 (numero) values (15), (20)"));
        // Product 30 is on two lines of sale 15 and one of sale 20. The message lists one number
        // per line, hence 15, 15, 20, and the product is kept although the question was answered
        // Yes.
        c->exec(S("insert into vendas2 (numero, codigo_produto) values (15, 30), (15, 30), (20, 30)"));
        auto w = abre();
        test::ScriptedPrompts prompts;
        pesquisa(*w, S("Codigo"), S("30"));
        prompts.expect(S("Essa operação pode Danificar o Sistema!!!"))
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expectContaining(S("Nº Venda(s) .: 15, 15, 20"));
        w->excluirClick();
        CONFERE(prompts);
        QCOMPARE(conta(S("select count(*) as n from produtos where codigo = 30")), 1);
        pesquisa(*w, S("Codigo"), S("31"));
        prompts.expect(S("Essa operação pode Danificar o Sistema!!!"))
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        w->excluirClick();
        CONFERE(prompts);
        QCOMPARE(conta(S("select count(*) as n from produtos where codigo = 31")), 0);
        QVERIFY(codigos(*w).isEmpty());
    }

    void pesquisas() {
        produto(4210);
        produto(4211, S("referencia4 = 'ABCD', estoque = -1"));
        produto(4212, S("referencia2 = 'XABC', estoque = 0"));
        auto w = abre();
        test::ScriptedPrompts prompts;
        // Product 4211 is found through referencia4 = 'ABCD', so this choice does not look at
        // referencia2 alone. 4212 holds 'XABC' and is not found: the key must match from the
        // start.
        pesquisa(*w, S("Referencia2"), S("ABC"));
        QCOMPARE(codigos(*w), QStringList{S("4211")});
        pesquisa(*w, S("Codigo"), S("4210"));
        QCOMPARE(codigos(*w), QStringList{S("4210")});
        QCOMPARE(w->ChavePesquisa->selectedText(), S("4210"));
        // The key was left selected by the search, so typing the next code replaces it without
        // clearing the box first.
        QTest::keyClicks(w->ChavePesquisa, S("4211"));
        QTest::keyClick(w->ChavePesquisa, Qt::Key_Return);
        QCOMPARE(codigos(*w), QStringList{S("4211")});
        pesquisa(*w, S("Nome"), S("PRODUTO 421"));
        QCOMPARE(codigos(*w).size(), 3);
        // Down on the last row stays there.
        w->ChavePesquisa->setFocus();
        // Ctrl+Down jumps to the last of the three rows, index 2, from where a plain Down has
        // nowhere to go.
        QTest::keyClick(w->ChavePesquisa, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w->linhaAtual(), 2);
        QTest::keyClick(w->ChavePesquisa, Qt::Key_Down);
        QCOMPARE(w->linhaAtual(), 2);
        prompts.expect(S("Dados Para Pesquisa Não São Válidos !"));
        pesquisa(*w, S("Codigo"), S("1,5"));
        CONFERE(prompts);
    }

    void coresDaGrade() {
        QCOMPARE(CorLinhaEstoque(Decimal::fromString(S("-1"))), std::optional<QColor>(QColor(Qt::red)));
        // Zero is recognised by value, whatever its decimals; a missing stock gets no colour
        // rather than the colour of zero.
        QCOMPARE(CorLinhaEstoque(Decimal::fromString(S("0.000"))), std::optional<QColor>(QColor(Qt::yellow)));
        QVERIFY(!CorLinhaEstoque(Decimal::fromString(S("0.5"))));
        QVERIFY(!CorLinhaEstoque(std::nullopt));
    }

    void colunaLembrada() {
        {
            auto w = abre();
            w->CampoPesquisa->setCurrentIndex(w->CampoPesquisa->findText(S("Nome")));
            // Setting the index from code does not emit activated, which a user's choice does, so
            // it is emitted by hand to have the column remembered.
            Q_EMIT w->CampoPesquisa->activated(w->CampoPesquisa->currentIndex());
            w->Grid->setColumnWidth(0, 123);
            // The first window is closed and destroyed at the end of this block before the file is
            // read, so the second one can only get the column and the width from what was saved.
            w->close();
        }
        IniFile ini(TFrmCadastroProdutos::ArquivoCampoPesquisa());
        ini.load();
        QVERIFY(!ini.value(S("CamposSelecionado"), S("campoPesquisa")).isEmpty());
        auto w = abre();
        QCOMPARE(w->CampoPesquisa->currentText(), S("Nome"));
        QCOMPARE(w->Grid->columnWidth(0), 123);
    }

    void lookupsDigitados() {
        produto(8);
        auto w = abre();
        test::ScriptedPrompts prompts;
        pesquisa(*w, S("Codigo"), S("8"));
        w->alterarClick();
        digita(*w, "codigo_fornecedor", S("99"));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        prompts.expect(S("Código Não Encontrado !"));
        sai(*w);
        CONFERE(prompts);
        QCOMPARE(w->texto(S("codigo_fornecedor"))->text(), QString());
        QCOMPARE(w->texto(S("nome_fornecedor"))->text(), QString());
        // Inserted while the window is open: the typed code is looked up in the database when the
        // editor is left, not in a list read at opening.
        c->exec(S("insert into fornecedores (codigo, nome) values (5, 'FORNECEDOR CINCO')"));
        digita(*w, "codigo_fornecedor", S("5"));
        sai(*w);
        QCOMPARE(w->texto(S("nome_fornecedor"))->text(), S("FORNECEDOR CINCO"));
        // The page has to be the current one before aliquota can take the focus; NCM, used below
        // to leave it, is on the same page.
        w->cxPageControl2->setCurrentWidget(w->cxTabSheet6);
        digita(*w, "aliquota", S("ZZ"));
        prompts.expect(S("Aliquota Não Encontrada !"));
        w->texto(S("NCM"))->setFocus();
        CONFERE(prompts);
        QCOMPARE(w->texto(S("aliquota"))->text(), QString());
        w->abandonarClick();
    }

    void grupoEVasilhame() {
        test::InsereGrupo(*c, S("BEBIDAS"), 1);
        test::InsereGrupo(*c, S("LIMPEZA"), 2);
        c->exec(
            S("insert into subgrupo (codigo, nome, codigo_grupo) values (1, 'CERVEJA', 1), (2, 'SABAO', 2), "
              "(3, 'SUCO', 1)"));
        c->exec(S("insert into produto_vasilhame (codigo, nome) values (1, 'GARRAFA')"));
        produto(8, S("vasilhame = true, codigo_vasilhame = 1"));
        auto w = abre();
        pesquisa(*w, S("Codigo"), S("8"));
        w->alterarClick();
        QComboBox* grupo = w->lista(S("grupo"));
        grupo->setCurrentIndex(grupo->findText(S("BEBIDAS")));
        // The list of subgroups is refilled by the activated signal, which setCurrentIndex alone
        // does not emit. Subgroups 1 and 3 belong to BEBIDAS, so SABAO must be missing.
        Q_EMIT grupo->activated(grupo->currentIndex());
        QStringList subs;
        for (int i = 0; i < w->lista(S("subgrupo"))->count(); ++i)
            subs << w->lista(S("subgrupo"))->itemText(i);
        QCOMPARE(subs, (QStringList{S("CERVEJA"), S("SUCO")}));
        w->cxPageControl2->setCurrentWidget(w->PaginaComplemento);
        QVERIFY(w->lista(S("codigo_vasilhame"))->isEnabled());
        QCOMPARE(w->lista(S("codigo_vasilhame"))->currentData().toString(), S("1"));
        // Unticking the box both disables the list and clears its choice, so the save stores no
        // codigo_vasilhame, seen below as the empty text between two bars.
        w->marca(S("vasilhame"))->setChecked(false);
        QVERIFY(!w->lista(S("codigo_vasilhame"))->isEnabled());
        QCOMPARE(w->lista(S("codigo_vasilhame"))->currentIndex(), -1);
        // Index 1 of the filtered list is SUCO, whose code is 3: the save must take the code that
        // goes with the entry and not its position.
        w->lista(S("subgrupo"))->setCurrentIndex(1);
        digita(*w, "custo", S("5"));
        w->salvarClick();
        QCOMPARE(linha(S("select vasilhame, codigo_vasilhame, grupo, codigo_grupo, subgrupo, codigo_subgrupo "
                         "from produtos")),
                 S("f||BEBIDAS|1|SUCO|3"));
    }
};

QTEST_MAIN(TstFrmCadastroProdutos)
#include "tst_frmcadastroprodutos.moc"
