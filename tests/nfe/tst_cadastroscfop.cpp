// The CFOP group's registers over the real database, driven through keys: the template's search
// by every column kind, the CFOP codes' save checks, the natures, the CFOP conversion with its
// guards, and the menu items that open them.

#include "nfe/TelasNFe.h"
#include "nfe/UFrmConfiguracaoCFOP.h"
#include "nfe/uFrmCadastroCfop.h"
#include "nfe/uFrmCadastroNaturezaOperacao.h"
#include "nfe/uFrmConverteCFOP.h"
#include "nfe/uFrmRegrasNfe.h"
#include "nfe/uFrmRelatorioConfiguracaocfop.h"
#include "shell/RegistroTelas.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
const QString kInvalidos = S("Dados Para Pesquisa Não São Válidos !");
const QString kVazia = S("Preencha O Que Vai Ser Pesquisado !");
// The line break inside the message is a carriage return and a line feed, and must match exactly.
const QString kInclusao =
    S("Não Foi Possível Executar A Operação Pois Existe\r\nUma Inclusão Está Em Andamento !");

// Builds the register that a data row names. Whatever is not one of the three names tested gives
// the conversion register, which the rows call "conversao".
std::unique_ptr<TFrmCadastro> registro(const QString& nome, db::Connection& c) {
    if (nome == u"cfop")
        return std::make_unique<TFrmCadastroCfop>(nullptr, &c);
    if (nome == u"natureza")
        return std::make_unique<TFrmCadastroNaturezaOperacao>(nullptr, &c);
    if (nome == u"perfil")
        return std::make_unique<TFrmConfiguracaoCFOP>(nullptr, &c);
    return std::make_unique<TFrmConverteCFOP>(nullptr, &c);
}

// Replaces the focused line edit's text as a clerk does: everything selected, then typed.
void redigita(QWidget& w, const QString& t) {
    // Works on whichever widget has the focus, so the caller must have put it on the right field.
    // The separate Delete matters when t is empty: typing nothing would leave the selected text in
    // place, and the case without a code relies on an empty field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QVERIFY(digita(w, t));
}
} // namespace

class TstCadastrosCfop : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid from init to cleanup; screens built over it must not outlive
    // the test.
    db::Connection* c = nullptr;
    // The codes are known once init has created the profiles, so tests use these fields and not
    // fixed numbers.
    qint64 perfilVenda = 0, perfilDevolucao = 0;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The profiles that the new database already holds are not deleted here, and the tests
        // count on them: the profile search expects a description that init does not give, and the
        // deletion test uses profile 1.
        c->execBatch(S("delete from conversao_cfop; delete from regras_nfe; delete from cfop; "
                       "delete from natureza"));
        test::CriaCfop(*c, 5102, S("VENDA DE MERCADORIA ADQUIRIDA"));
        test::CriaCfop(*c, 5405, S("VENDA DE MERCADORIA COM ST"));
        test::CriaCfop(*c, 1202, S("DEVOLUCAO DE VENDA"));
        test::DadosPerfilFiscal venda;
        venda.descricaoCfop = S("VENDA TRIBUTADA");
        venda.icms = S("18.00");
        perfilVenda = test::CriaPerfilFiscal(*c, 5102, venda);
        test::DadosPerfilFiscal devolucao;
        devolucao.descricaoCfop = S("DEVOLUCAO DE VENDA");
        perfilDevolucao = test::CriaPerfilFiscal(*c, 1202, devolucao);
        // Two names start with VENDA and one has it at the end, which separates a search by the
        // start of the text from a search anywhere in it.
        test::CriaNatureza(*c, S("VENDA"));
        test::CriaNatureza(*c, S("VENDA A ORDEM"));
        test::CriaNatureza(*c, S("REMESSA PARA VENDA"));
        // The one conversion row leads from the sale to its return; the conversion test adds a
        // second for the same sale.
        c->exec(S("insert into conversao_cfop (codigo_cfop, codigo_cfop_entrada, cfop, cfop_entrada, "
                  "descricao_cfop, descricao_cfop_entrada) values (:s, :e, 5102, 1202, 'VENDA TRIBUTADA', "
                  "'DEVOLUCAO DE VENDA')"),
                {{S("s"), perfilVenda}, {S("e"), perfilDevolucao}});
    }
    void cleanup() { tdb.reset(); }

    // Each register searches its own table by any column of it: a text as the start of the
    // column, a number with its decimal point, an integer without one; a key that does not fit
    // the kind, or a blank one, is refused with its warning and the search key keeps the focus.
    void pesquisas_data() {
        QTest::addColumn<QString>("cadastro");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("achados");
        const QStringList nada;
        // VENDA finds 5102 and 5405 but not 1202, whose description, DEVOLUCAO DE VENDA, has the
        // word at its end.
        QTest::newRow("cfop texto começa com") << "cfop"
                                               << "Descricao"
                                               << "VENDA"
                                               << ""
                                               << "cfop" << QStringList{"5102", "5405"};
        QTest::newRow("cfop número") << "cfop"
                                     << "Cfop"
                                     << "5405"
                                     << ""
                                     << "cfop" << QStringList{"5405"};
        // The point is taken as a decimal point, so the key is a valid number between 5 and 6: no
        // warning, and no row found.
        QTest::newRow("cfop número com ponto") << "cfop"
                                               << "Cfop"
                                               << "5.405"
                                               << ""
                                               << "cfop" << nada;
        QTest::newRow("cfop número com letra") << "cfop"
                                               << "Cfop"
                                               << "51A" << kInvalidos << "" << nada;
        // A yes-or-no column has no search of its own kind: any key gives neither a warning nor a
        // row.
        QTest::newRow("cfop marcação sem tipo") << "cfop"
                                                << "Baixar Estoque Nfe"
                                                << "X"
                                                << ""
                                                << "cfop" << nada;
        // Three spaces count as an empty key and get a different warning from a key of the wrong
        // kind.
        QTest::newRow("cfop chave em branco") << "cfop"
                                              << "Descricao"
                                              << "   " << kVazia << "" << nada;
        QTest::newRow("natureza texto começa com") << "natureza"
                                                   << "Nome"
                                                   << "VENDA"
                                                   << ""
                                                   << "nome" << QStringList{"VENDA", "VENDA A ORDEM"};
        // The code here is an integer, so the point that the CFOP register's number accepts is
        // refused.
        QTest::newRow("natureza inteiro com ponto") << "natureza"
                                                    << "Codigo"
                                                    << "2.345" << kInvalidos << "" << nada;
        QTest::newRow("perfil codigo com letra") << "perfil"
                                                 << "Codigo"
                                                 << "12A" << kInvalidos << "" << nada;
        // The longer description belongs to a profile that was in the database before init ran;
        // the list also fixes the order of the results.
        QTest::newRow("perfil texto começa com")
            << "perfil"
            << "Descricao Cfop"
            << "VENDA"
            << ""
            << "descricao_cfop"
            << QStringList{"VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS", "VENDA TRIBUTADA"};
        // Compared as a number with its decimals; of the profiles, the one created with 18.00 is
        // expected and no other.
        QTest::newRow("perfil número com ponto") << "perfil"
                                                 << "Icms"
                                                 << "18.00"
                                                 << ""
                                                 << "descricao_cfop" << QStringList{"VENDA TRIBUTADA"};
        QTest::newRow("perfil cfop") << "perfil"
                                     << "Cfop"
                                     << "1202"
                                     << ""
                                     << "descricao_cfop" << QStringList{"DEVOLUCAO DE VENDA"};
        QTest::newRow("conversão texto começa com") << "conversao"
                                                    << "Descricao Cfop Entrada"
                                                    << "DEVOL"
                                                    << ""
                                                    << "cfop_entrada" << QStringList{"1202"};
        // TRIBUTADA stands inside VENDA TRIBUTADA but does not start it, so nothing is found.
        QTest::newRow("conversão texto no meio") << "conversao"
                                                 << "Descricao Cfop"
                                                 << "TRIBUTADA"
                                                 << ""
                                                 << "cfop" << nada;
        // The same caption is an integer column in this table, so 5.102 is refused here, whereas
        // 5.405 in the CFOP register is accepted.
        QTest::newRow("conversão inteiro com ponto") << "conversao"
                                                     << "Cfop"
                                                     << "5.102" << kInvalidos << "" << nada;
        // Searches by the entry side and reads the other side of the row found: 1202 leads to
        // 5102.
        QTest::newRow("conversão inteiro") << "conversao"
                                           << "Cfop Entrada"
                                           << "1202"
                                           << ""
                                           << "cfop" << QStringList{"5102"};
    }
    void pesquisas() {
        QFETCH(QString, cadastro);
        QFETCH(QString, coluna);
        QFETCH(QString, chave);
        QFETCH(QString, aviso);
        QFETCH(QString, campo);
        QFETCH(QStringList, achados);
        auto w = registro(cadastro, *c);
        QVERIFY(abre(*w));
        test::ScriptedPrompts p;
        // The answer must be scripted before the search, since the warning appears while the
        // search runs.
        if (!aviso.isEmpty())
            p.expect(aviso);
        QVERIFY(pesquisa(*w, coluna, chave));
        CONFERE(p);
        if (!aviso.isEmpty()) {
            QCOMPARE(p.shown().at(0).caption, S("Aviso"));
            QCOMPARE(QApplication::focusWidget(), w->ChavePesquisa);
            // The screen has just been opened and nothing was searched before, so a refused key
            // must leave the grid empty.
            QCOMPARE(w->GridTable->rowCount(), 0);
            return;
        }
        // Qualified because the local variable coluna hides the helper of the same name. Lists are
        // compared in order, so the order of the rows found counts too.
        QCOMPARE(test::cadastro::coluna(*w, campo), achados);
    }

    // The CFOP register's save: the code must be given, be a whole number up to 9999 and not be
    // another row's; each refusal keeps the row in edit with the focus on the code. Altering
    // only the description does not look for a duplicate of the row's own code.
    void gravacaoCfop_data() {
        QTest::addColumn<QString>("altera"); // the row altered; empty: a new one
        QTest::addColumn<QString>("codigo"); // typed over the code; "-": left as it is
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tabela"); // cfop:descricao of every row afterwards
        // The three codes from init in ascending order, which is what the table must still hold
        // after a refusal.
        const QString antes = S("1202:DEVOLUCAO DE VENDA|5102:VENDA DE MERCADORIA ADQUIRIDA|"
                                "5405:VENDA DE MERCADORIA COM ST");
        // The highest code accepted; the next row tries 10000, the first one above it.
        QTest::newRow("9999 aceito") << ""
                                     << "9999"
                                     << "OUTRA"
                                     << ""
                                     << "" << antes + S("|9999:OUTRA");
        QTest::newRow("10000 recusado") << ""
                                        << "10000"
                                        << "OUTRA" << S("Cfop Inválido !") << "Atenção" << antes;
        // The third character is the letter O, not a zero.
        QTest::newRow("texto recusado") << ""
                                        << "51O2"
                                        << "OUTRA" << S("Cfop Inválido !") << "Atenção" << antes;
        // An empty code is still typed: redigita clears the field, so this covers a blank value
        // and not an untouched field.
        QTest::newRow("sem código") << ""
                                    << ""
                                    << "OUTRA" << S("Cfop Não Informado !") << "Aviso" << antes;
        QTest::newRow("inclusão repetida") << ""
                                           << "5405"
                                           << "OUTRA" << S("Cfop Já Cadastrado !") << "Aviso" << antes;
        // Changing 5405 into 5102 meets another row's code, so the check for repeats applies to
        // altered rows as well as new ones.
        QTest::newRow("alteração para código existente")
            << "5405"
            << "5102"
            << "-" << S("Cfop Já Cadastrado !") << "Aviso" << antes;
        QTest::newRow("alteração só da descrição")
            << "5102"
            << "-"
            << "VENDA NOVA"
            << ""
            << "" << S("1202:DEVOLUCAO DE VENDA|5102:VENDA NOVA|5405:VENDA DE MERCADORIA COM ST");
        // The description is left alone, so 5406 must keep the text that 5405 had.
        QTest::newRow("alteração para código livre") << "5405"
                                                     << "5406"
                                                     << "-"
                                                     << ""
                                                     << ""
                                                     << S("1202:DEVOLUCAO DE VENDA|5102:VENDA DE MERCADORIA "
                                                          "ADQUIRIDA|5406:VENDA DE MERCADORIA COM ST");
    }
    void gravacaoCfop() {
        QFETCH(QString, altera);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        QFETCH(QString, aviso);
        QFETCH(QString, caption);
        QFETCH(QString, tabela);
        TFrmCadastroCfop w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De CFOP "));
        if (altera.isEmpty()) {
            tecla(w, Qt::Key_F2);
        } else {
            // The search comes first because F4 edits the row it found; F2 above starts a new one
            // and needs no search.
            QVERIFY(pesquisa(w, S("Cfop"), altera));
            tecla(w, Qt::Key_F4);
        }
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.editor(S("cfop")));
        if (codigo != u"-")
            redigita(w, codigo);
        // Return moves from the code to the description and does not yet check the code: even 51O2
        // gets this far, and its refusal comes with the save.
        tecla(w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.descricao);
        if (descricao != u"-") {
            // Typing in lower case shows that the field itself turns the text into capitals, as
            // the expected rows are in capitals.
            redigita(w, descricao.toLower()); // typed in upper case
        }
        test::ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expect(aviso);
        tecla(w, Qt::Key_F7);
        CONFERE(p);
        if (!aviso.isEmpty()) {
            // An invalid code is announced as "Atenção", a missing or repeated one as "Aviso", so
            // the caption is checked for each case.
            QCOMPARE(p.shown().at(0).caption, caption);
            QVERIFY(editando(w));
            QCOMPARE(QApplication::focusWidget(), w.editor(S("cfop")));
        } else {
            QVERIFY(navegando(w));
        }
        // Reads the table and not the screen. The order inside string_agg keeps the text stable,
        // for instance 1202 before 5102.
        QCOMPARE(texto(*c, S("select string_agg(cfop || ':' || descricao, '|' order by cfop) from cfop")),
                 tabela);
    }

    // The stock box is stored as a Boolean and shown again.
    void baixaEstoque() {
        TFrmCadastroCfop w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, S("Cfop"), S("5102")));
        QCOMPARE(w.descricao->toPlainText(), S("VENDA DE MERCADORIA ADQUIRIDA"));
        // A row found by searching is shown but stays locked until F4 starts an edit.
        QVERIFY(w.descricao->isReadOnly());
        auto* baixa = w.marcacao(S("baixar_estoque_nfe"));
        QCOMPARE(baixa->text(), S("Ao Emitir NFe Baixar do estoque?"));
        QVERIFY(!baixa->isChecked());
        tecla(w, Qt::Key_F4);
        // Two Returns lead from the code through the description to the box. The description must
        // pass the focus on and not take the key as a new line.
        tecla(w, Qt::Key_Return);
        tecla(w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), baixa);
        tecla(w, Qt::Key_Space);
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // The database writes a true Boolean as t.
        QCOMPARE(texto(*c, S("select baixar_estoque_nfe from cfop where cfop = 5102")), S("t"));
        QVERIFY(baixa->isChecked());
    }

    // A nature's code is the database's; its name is typed in upper case.
    void natureza() {
        TFrmCadastroNaturezaOperacao w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De  Natureza de Operação"));
        tecla(w, Qt::Key_F2);
        // The code's field is disabled, so a new row starts on the name.
        QVERIFY(!w.editor(S("codigo"))->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome")));
        QVERIFY(digita(w, S("devolucao de compra")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, S("select count(*) from natureza where nome = :n"),
                       {{S("n"), S("DEVOLUCAO DE COMPRA")}}),
                 S("1"));
        // After the save the screen must show the code that the database gave, though nobody typed
        // it.
        QVERIFY(!w.editor(S("codigo"))->text().isEmpty());
    }

    // The conversion register: a profile chosen in the lookup fills its side's three fields,
    // which are read-only but for the code; the edit may not be left by closing or by the
    // search tab; a double click on a row shows it.
    void conversao() {
        TFrmConverteCFOP w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Conversão de CFOP para Entrada de Produtos"));
        QCOMPARE(w.Saida->title(), S("Saída"));
        QCOMPARE(w.Entrada->title(), S("Entrada"));
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(S("CODIGO_CFOP")));
        QVERIFY(w.editor(S("CFOP"))->isReadOnly());
        QVERIFY(w.editor(S("DESCRICAO_CFOP_ENTRADA"))->isReadOnly());
        QVERIFY(!w.editor(S("CODIGO_CFOP"))->isReadOnly());
        QString titulo;
        // The first function opens the lookup and the second acts on it while it is open. The key
        // needs the T: VENDA alone would also match the profile whose description starts with
        // VENDA DE MERCADORIA.
        QVERIFY(test::naPesquisa([&] { w.CODIGO_CFOPBotao->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("VENDA T"));
                                     j.confirmar->click();
                                 }));
        // Checked out here because a failing QCOMPARE returns from the function it stands in,
        // which inside the lambda would be the lambda and not the test.
        QCOMPARE(titulo, S("Pesquisa De CFOP "));
        QCOMPARE(w.editor(S("CODIGO_CFOP"))->text(), QString::number(perfilVenda));
        QCOMPARE(w.editor(S("CFOP"))->text(), S("5102"));
        QCOMPARE(w.editor(S("Descricao_CFOP"))->text(), S("VENDA TRIBUTADA"));
        QVERIFY(test::naPesquisa([&] { w.CODIGO_CFOP_ENTRADABotao->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     QTest::keyClicks(j.ChavePesquisa, S("DEVOL"));
                                     j.confirmar->click();
                                 }));
        // The entry side is filled by its own button and lookup, from the return's profile.
        QCOMPARE(w.editor(S("CFOP_ENTRADA"))->text(), S("1202"));

        // Neither closing nor the search tab leaves the edit.
        QVERIFY(!w.Paginas->isTabEnabled(w.Paginas->indexOf(w.PaginaPesquisa)));
        {
            test::ScriptedPrompts p;
            p.expect(kInclusao);
            QVERIFY(!w.close());
            CONFERE(p);
        }
        QVERIFY(w.isVisible());
        QVERIFY(editando(w));
        // The refused close must leave the edit usable: the same row is now saved.
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // One row from init and the one just saved. They join the same two profiles, so the
        // register accepts a repeated pair.
        QCOMPARE(
            texto(*c, S("select count(*) from conversao_cfop where codigo_cfop = :s and cfop_entrada = 1202"),
                  {{S("s"), perfilVenda}}),
            S("2"));

        // A code typed by hand that names no profile is refused by the database; the row stays.
        QVERIFY(abre(w)); // active again after the lookup windows
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, S("987654")));
        {
            test::ScriptedPrompts p;
            p.expectContaining(S("Não Foi Possível Gravar O Registro !"));
            tecla(w, Qt::Key_F7);
            CONFERE(p);
        }
        // A refused save keeps the edit open, so the typed values are not lost; F8 then drops it,
        // which the next check needs.
        QVERIFY(editando(w));
        tecla(w, Qt::Key_F8);

        // Outside an edit the buttons do nothing; a double click shows the row.
        QVERIFY(!test::naPesquisa([&] { w.CODIGO_CFOPBotao->click(); }, [](TFrmPesquisaComum&) {}));
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, S("Cfop"), S("5102")));
        // Both conversions of 5102, the one from init and the one saved above.
        QCOMPARE(w.GridTable->rowCount(), 2);
        // The second row's cell, in the viewport's coordinates. It is computed after the search
        // because the grid must already hold its rows.
        const QRect celula = w.Grid->visualRect(w.GridTable->index(1, 1));
        // A plain click goes before the double click, as it would with a real mouse.
        QTest::mouseClick(w.Grid->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(w.Grid->viewport(), Qt::LeftButton, {}, celula.center());
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        QCOMPARE(w.editor(S("CFOP_ENTRADA"))->text(), S("1202"));
    }

    // Deleting a profile takes its conversion rows with it, whichever side names it.
    void exclusaoDoPerfilLevaConversoes() {
        // Adds the reversed pair, with the sale on the entry side, and a pair of profile 1 with
        // itself. With the row from init, the sale is then named once on each side.
        c->exec(S("insert into conversao_cfop (codigo_cfop, codigo_cfop_entrada) values (:e, :s), (1, 1)"),
                {{S("s"), perfilVenda}, {S("e"), perfilDevolucao}});
        TFrmConfiguracaoCFOP w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, S("Codigo"), QString::number(perfilVenda)));
        test::ScriptedPrompts p;
        // The deletion asks first; the scripted Yes lets it go on.
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(
            texto(*c, S("select count(*) from configuracao_cfop where codigo = :s"), {{S("s"), perfilVenda}}),
            S("0"));
        // Of the three rows, the two naming the sale's profile are gone, one for each side, and
        // the unrelated 1>1 remains.
        QCOMPARE(
            texto(*c,
                  S("select string_agg(codigo_cfop || '>' || codigo_cfop_entrada, ',') from conversao_cfop")),
            S("1>1"));
    }

    // The six items of the CFOP group open their screens once each, with the user log of all but
    // the report.
    void itensDoMenu() {
        test::JanelaTeste j;
        RegistraTelasNFe();
        // Each item carries a function and not the pointer itself, because the screen's global is
        // to be read after the item has opened it. Titles and closing below use the same list.
        const QList<test::JanelaTeste::ItemTela> itens = {
            {"CadastroCFOP2", [] { return FrmCadastroCfop; }},
            {"ConfiguraoCFOP1", [] { return FrmConfiguracaoCFOP; }},
            {"ConverterCFOPEntrada1", [] { return FrmConverteCFOP; }},
            {"RelatrioConfiguraoCFOP1", [] { return FrmRelatorioConfiguracaocfop; }},
            {"CadastroNaturezaOperao1", [] { return FrmCadastroNaturezaOperacao; }},
            {"CriarRegrasdePerfildaNFe1", [] { return FrmRegrasNFe; }},
        };
        // The result lists what went wrong, so an empty list means success; joined, it becomes the
        // failure's message.
        const QStringList abertas = j.abreItens(itens);
        QVERIFY2(abertas.isEmpty(), qPrintable(abertas.join(S("; "))));
        QStringList titulos;
        for (const auto& i : itens)
            titulos << i.global()->windowTitle();
        // Titles come in the order of itens. The double space in the nature's title and the space
        // at the end of the first belong to the expected text.
        QCOMPARE(titulos, (QStringList{S("Cadastro De CFOP "), S("Configuração de CFOP"),
                                       S("Conversão de CFOP para Entrada de Produtos"),
                                       S("Relatório de Configuração de CFOP"),
                                       S("Cadastro De  Natureza de Operação"), S("Regras NFe")}));
        // Five entries for six items, in the order of opening; the report's place, between the
        // conversion and the nature, is skipped.
        QCOMPARE(j.log(),
                 (QStringList{S("Cadastro CFOP"), S("Configuração CFOP"), S("Converter para CFOP Entrada"),
                              S("Natureza Operação"), S("Criar Regras de Perfil da NFe")}));
        // Returns the screens that are still open after the attempt to close them, so this list
        // must be empty too.
        const QStringList abertasAinda = j.fechaTelas(itens);
        QVERIFY2(abertasAinda.isEmpty(), qPrintable(abertasAinda.join(S("; "))));
    }
};

QTEST_MAIN(TstCadastrosCfop)
#include "tst_cadastroscfop.moc"
