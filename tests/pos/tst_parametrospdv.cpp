// The point-of-sale station settings over its three tables, offscreen with real widgets and the
// real database: including, altering, deleting and saving, and what each control stores.

#include "platform/core/Segredo.h"
#include "pos/uFrmParametrosPDV.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using test::cadastro::tecla;
using ui::PromptAnswer;

namespace {
// A station has its row in each of these tables, keyed by estacao. The helpers build their SQL
// from this list, so a table added here is also emptied before the tests and counted by linhas.
const QString kTabelas[] = {S("parametros_pdv"), S("parametros_sat_pdv"), S("parametros_balanca_pdv")};
} // namespace

// Each test opens the window on a database of its own, works it through keys, clicks and typed
// text, and then reads the tables back with SQL. The window shares the test's connection, so rows
// inserted directly stand in for what another register would have stored.
class TstParametrosPDV : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: set again by init and not to be used once cleanup has destroyed the
    // database.
    db::Connection* c = nullptr;
    QTemporaryDir pasta;

    // Gives the first column of the first row. NULL and a missing row get texts of their own, so
    // neither passes for an empty string when a comparison fails.
    QString valor(const QString& sql, const db::Params& p = {}) {
        const db::Result r = c->exec(sql, p);
        return r.rows() ? (r.isNull(0, 0) ? S("<nulo>") : r.text(0, 0)) : S("<nada>");
    }
    // Sums the station's rows over the three tables: 3 when it was stored whole, 0 when nothing of
    // it is there.
    int linhas(int estacao) {
        int n = 0;
        for (const QString& t : kTabelas)
            n +=
                valor(S("select count(*) from ") + t + S(" where estacao = :e"), {{S("e"), estacao}}).toInt();
        return n;
    }
    std::unique_ptr<TFrmParametrosPDV> janela() {
        auto w = std::make_unique<TFrmParametrosPDV>(*c);
        // Replaced before the window is shown, so the printer list has two known names whatever
        // the machine has installed.
        w->ListaImpressoras = [] { return QStringList{S("Balcao"), S("Cozinha")}; };
        w->show();
        w->activateWindow();
        // Focus and key presses depend on an active window. Failing to get one just warns, and the
        // test goes on to its own checks.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        return w;
    }
    // A control of another type ends here as well, since the cast gives null. Stopping the run is
    // clearer than a crash later on a null pointer.
    template <class T> T* controle(TFrmParametrosPDV& w, const char* nome) {
        auto* x = qobject_cast<T*>(w.Controle(S(nome)));
        if (!x)
            qFatal("control %s missing", nome);
        return x;
    }
    // A text that is not in the list gives index -1 and leaves the combo with nothing selected.
    static void escolhe(QComboBox* cb, const QString& texto) { cb->setCurrentIndex(cb->findText(texto)); }
    // Types into a field as the user does: its page shown, the field focused, Return at the end.
    static void digita(TFrmParametrosPDV& w, QLineEdit* e, const QString& t) {
        // Climbs from the field through its parents and brings forward the tab page that holds it;
        // a field on a hidden page could not take the focus.
        for (QWidget* p = e; p; p = p->parentWidget())
            if (const int i = w.Paginas->indexOf(p); i >= 0)
                w.Paginas->setCurrentIndex(i);
        e->setFocus();
        // Selects what is there so that the typed text replaces it instead of being added to it.
        e->selectAll();
        QTest::keyClicks(e, t);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // Chooses the station in the list as the user does.
    static void escolheCaixa(TFrmParametrosPDV& w, const QString& estacao) {
        const int i = w.cbCaixa->findText(estacao);
        w.cbCaixa->setCurrentIndex(i);
        // Changing the index from code does not emit textActivated, which Qt keeps for a choice
        // made by the user, so it is emitted here by hand.
        Q_EMIT w.cbCaixa->textActivated(estacao);
    }
    // True when nothing is being edited: include, alter and delete are available, save and abandon
    // are not, and the first panel is locked.
    static bool navegando(TFrmParametrosPDV& w) {
        return w.incluir->isEnabled() && w.alterar->isEnabled() && w.excluir->isEnabled() &&
               !w.salvar->isEnabled() && !w.abandonar->isEnabled() && !w.Painel.first()->isEnabled();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The tests rely on starting without stations: the first one included must get number 1
        // and the list must open empty.
        for (const QString& t : kTabelas)
            c->exec(S("delete from ") + t);
    }
    void cleanup() { tdb.reset(); }

    void incluiPrimeiraEstacaoEGravaAsTres() {
        // Has to exist before the window opens, as the standard instalment plan is chosen from a
        // list by this exact text, space included.
        c->exec(S("insert into parcelas (descricao, parc1, parc2) values ('30/ 60 DIAS', 30, 60)"));
        auto w = janela();
        QVERIFY(navegando(*w));
        QCOMPARE(w->cbCaixa->count(), 0);
        QCOMPARE(controle<QComboBox>(*w, "outra_impressora")->count(), 2);
        tecla(*w, Qt::Key_F2);
        // With no station stored, numbering starts at 1.
        QCOMPARE(w->cbCaixa->currentText(), S("1"));
        QCOMPARE(w->estacaoCarregada(), 1);
        QVERIFY(w->salvar->isEnabled() && !w->incluir->isEnabled() && w->Painel.last()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->Controle(S("cortar_papel")));
        QCOMPARE(w->salvar->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QCOMPARE(w->abandonar->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
        auto* modelos = controle<QComboBox>(*w, "sat_modelo");
        QCOMPARE(modelos->count(), 4);
        QCOMPARE(modelos->itemText(3), S("mfe_Integrador_XML"));

        // Check boxes do not share one stored form: this one is saved as S, the card instalments
        // as a boolean and the customer's extract as I.
        controle<QCheckBox>(*w, "cortar_papel")->click();
        controle<QCheckBox>(*w, "imprimir_parcelas_cartao")->click();
        controle<QCheckBox>(*w, "extrato_cliente")->click();
        // The radio's name ends in the value it stores, here G; sat_ambiente_1 below stores 1 in
        // the same way.
        controle<QRadioButton>(*w, "prioridade_valor_venda_G")->click();
        // Just the code before the dash is stored, 03.
        escolhe(controle<QComboBox>(*w, "porta"), S("03 - Compacta Negrito"));
        escolhe(controle<QComboBox>(*w, "outra_impressora"), S("Cozinha"));
        escolhe(controle<QComboBox>(*w, "parcelamento_padrao"), S("30/ 60 DIAS"));
        digita(*w, controle<QLineEdit>(*w, "mensagem3"), S("TROCAS EM 7 DIAS"));
        digita(*w, controle<QLineEdit>(*w, "numero_vias"), S("2"));
        escolhe(modelos, S("satDinamico_cdecl"));
        controle<QRadioButton>(*w, "sat_ambiente_1")->click();
        digita(*w, controle<QLineEdit>(*w, "sat_codigo_ativacao"), S("123456789"));
        // A field of the scale table, so that the save has typed values to write in all three
        // tables.
        digita(*w, controle<QLineEdit>(*w, "posicao_inicial_valor"), S("7"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(w->cbCaixa->currentText(), S("1"));
        QCOMPARE(linhas(1), 3);

        const struct {
            const char* sql;
            const char* esperado;
        } casos[] = {
            {"select cortar_papel from parametros_pdv", "S"},
            {"select imprimir_parcelas_cartao from parametros_pdv", "t"},
            {"select extrato_cliente from parametros_pdv", "I"},
            {"select prioridade_valor_venda from parametros_pdv", "G"},
            {"select porta from parametros_pdv", "03"},
            {"select outra_impressora from parametros_pdv", "Cozinha"},
            {"select parcelamento_padrao from parametros_pdv", "30/ 60 DIAS"},
            {"select mensagem3 from parametros_pdv", "TROCAS EM 7 DIAS"},
            {"select numero_vias from parametros_pdv", "2"},
            // untouched columns take the table's defaults
            {"select mensagem1 from parametros_pdv", "OBRIGADO PELA PREFERÊNCIA"},
            {"select impressora from parametros_pdv", "04 - Generico"},
            {"select sat_modelo from parametros_sat_pdv", "satDinamico_cdecl"},
            {"select sat_ambiente from parametros_sat_pdv", "1"},
            {"select sat_margen_direita from parametros_sat_pdv", "3"},
            {"select posicao_inicial_valor from parametros_balanca_pdv", "7"},
            {"select identificador_codigo_balanca from parametros_balanca_pdv", "2"},
        };
        // No station filter is needed, as station 1 is the only one stored. The query is the
        // failure message, which tells the rows of the table apart.
        for (const auto& k : casos)
            QVERIFY2(valor(S(k.sql)) == S(k.esperado), k.sql);
        // The activation code is kept protected and opens back to what was typed.
        const QString codigo = valor(S("select sat_codigo_ativacao from parametros_sat_pdv"));
        QVERIFY(!codigo.contains(S("123456789")));
        // A code that cannot be opened becomes an empty text and fails the comparison.
        QCOMPARE(RevelaSegredo(codigo).value_or(QString()), S("123456789"));
    }

    void proximaEstacaoEAbandono() {
        c->exec(S("insert into parametros_pdv (estacao) values (1), (4)"));
        auto w = janela();
        QCOMPARE(w->cbCaixa->count(), 2);
        w->incluir->click();
        // The new number is the highest plus one: after 1 and 4 comes 5, and the gap at 2 is not
        // filled.
        QCOMPARE(w->cbCaixa->currentText(), S("5"));
        controle<QCheckBox>(*w, "cortar_papel")->click();
        // Abandoning with a box already changed must leave no row behind, take 5 off the list
        // again and select no station.
        tecla(*w, Qt::Key_F8);
        QVERIFY(navegando(*w));
        QCOMPARE(w->cbCaixa->currentIndex(), -1);
        QCOMPARE(w->cbCaixa->count(), 2);
        QCOMPARE(w->estacaoCarregada(), 0);
        QCOMPARE(linhas(5), 0);
    }

    void alteraSemIncluirNaoOfereceModelos() {
        c->exec(S("insert into parametros_pdv (estacao, porta) values (2, '02')"));
        // Station 2 gets rows in two of the tables and none in the scale's, which the save further
        // down has to create.
        c->exec(S("insert into parametros_sat_pdv (estacao, sat_modelo) values (2, 'satNenhum')"));
        auto w = janela();
        {
            // Both keys are pressed before a station is chosen, and the messages are expected in
            // the same order as the keys.
            test::ScriptedPrompts prompts;
            prompts.expect(S("Nenhum Registro Selecionado Para Alteração !"))
                .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(*w, Qt::Key_F4);
            tecla(*w, Qt::Key_F3);
            CONFERE(prompts);
        }
        escolheCaixa(*w, S("2"));
        // The stored code 02 is shown with its full description; the save must write back the bare
        // code, as checked below.
        QCOMPARE(controle<QComboBox>(*w, "porta")->currentText(), S("02 - Compacta"));
        tecla(*w, Qt::Key_F4);
        QVERIFY(w->salvar->isEnabled());
        QCOMPARE(w->salvar->toolTip(), S("Salvar Alteração Do Registro Atual"));
        // Only the stored model shows: the four names come with an Include.
        QCOMPARE(controle<QComboBox>(*w, "sat_modelo")->count(), 1);
        controle<QCheckBox>(*w, "busca_parcela")->click();
        // Belongs to the scale table, where the station had no row until now. After the save
        // linhas gives 3.
        digita(*w, controle<QLineEdit>(*w, "posicao_final_codigo"), S("5"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(valor(S("select busca_parcela from parametros_pdv where estacao = 2")), S("t"));
        QCOMPARE(valor(S("select porta from parametros_pdv where estacao = 2")), S("02"));
        QCOMPARE(valor(S("select posicao_final_codigo from parametros_balanca_pdv where estacao = 2")),
                 S("5"));
        QCOMPARE(linhas(2), 3);
        // After an Include in the same window the list holds the four names.
        w->incluir->click();
        // Abandoning undoes the new station but not the filling of the model list.
        w->abandonar->click();
        escolheCaixa(*w, S("2"));
        QCOMPARE(controle<QComboBox>(*w, "sat_modelo")->count(), 4);
    }

    void excluiDasTresTabelas() {
        // Station 7 is there to show that deleting 3 leaves the others alone.
        for (const QString& t : kTabelas)
            c->exec(S("insert into ") + t + S(" (estacao) values (3), (7)"));
        auto w = janela();
        escolheCaixa(*w, S("3"));
        test::ScriptedPrompts prompts;
        // The first answer refuses, so the three rows must still be there after the first key
        // press; the second one deletes them.
        prompts.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(*w, Qt::Key_F3);
        QCOMPARE(linhas(3), 3);
        tecla(*w, Qt::Key_F3);
        CONFERE(prompts);
        QCOMPARE(linhas(3), 0);
        QCOMPARE(linhas(7), 3);
        QCOMPARE(w->cbCaixa->count(), 1);
        QCOMPARE(w->estacaoCarregada(), 0);
    }

    // A station taken by another register meanwhile: the key refuses the save, nothing of the
    // three rows is stored and they stay in editing for another try.
    void gravacaoRecusadaNaoDeixaMetade() {
        auto w = janela();
        w->incluir->click();
        controle<QCheckBox>(*w, "cortar_papel")->click();
        // The clash is placed in one table while the checks below look at the other two, where
        // rows would remain if the tables were saved separately.
        c->exec(S("insert into parametros_balanca_pdv (estacao) values (1)"));
        test::ScriptedPrompts prompts;
        prompts.expectContaining(S("Já existe um registro com esta mesma chave"));
        w->salvar->click();
        CONFERE(prompts);
        QVERIFY(w->salvar->isEnabled());
        QCOMPARE(valor(S("select count(*) from parametros_pdv")), S("0"));
        QCOMPARE(valor(S("select count(*) from parametros_sat_pdv")), S("0"));
        // Once the clash is gone, the same click succeeds without typing anything again, and the
        // ticked box proves that the edits were kept.
        c->exec(S("delete from parametros_balanca_pdv"));
        w->salvar->click();
        QVERIFY(navegando(*w));
        QCOMPARE(valor(S("select cortar_papel from parametros_pdv where estacao = 1")), S("S"));
        QCOMPARE(linhas(1), 3);
    }

    void planoDeFundo() {
        const QString arquivo = pasta.filePath(S("fundo.png"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is given explicitly: 8 bytes of PNG signature and 7 of text. No image data
        // follows, so what is tested is that the bytes are stored unchanged, not that they can be
        // drawn.
        f.write(QByteArray("\x89PNG\r\n\x1a\n-fundo-", 15));
        f.close();
        auto w = janela();
        // Takes the place of the file dialog, which would wait for a user. The path is captured by
        // reference and outlives the click.
        w->EscolheImagem = [&](QWidget*) { return arquivo; };
        w->incluir->click();
        controle<QPushButton>(*w, "btnPlanoFundo")->click();
        w->salvar->click();
        // Compared as hexadecimal text, so that bytes that are not printable survive the trip
        // through the query.
        QCOMPARE(valor(S("select encode(plano_fundo, 'hex') from parametros_pdv")),
                 QString::fromLatin1(QByteArray("\x89PNG\r\n\x1a\n-fundo-", 15).toHex()));
    }

    void escFecha() {
        auto w = janela();
        // Pressed with nothing in editing, where Escape closes the window without any prompt being
        // scripted.
        tecla(*w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }
};

// Unlike the payment tests, these need a full QApplication, since they create real widgets.
QTEST_MAIN(TstParametrosPDV)
#include "tst_parametrospdv.moc"
