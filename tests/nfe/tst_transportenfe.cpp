/*
 * Drives the invoice editor with simulated mouse and keyboard input and checks the result both on
 * screen and in the database. Before each test a new database is built with a customer, one known
 * carrier and a fixed set of cities. Most tests then store a note with Nota, open it with Abre,
 * work its fields and read the tables back through the same connection. Alerts are scripted before
 * the action that raises them, and a refusal is proved by comparing a snapshot of the notes taken
 * before the click with one taken after it.
 */
#include "nfe/PaginasNFe.h"
#include "nfe/PaginasReferenciasNFe.h"
#include "nfe/PaginasTransporteNFe.h"
#include "nfe/TransporteNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;

namespace {
// Decodes as UTF-8 because the expected alerts and tab titles hold accented letters, such as
// "Código Não Encontrado !", that must match the screen exactly.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Sends the key to whatever holds the focus, as a real keyboard would, so a wrong focus jump shows
// up in the test. Some widget must have the focus, which is why Abre shows the window through
// MostraAtiva first.
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}
void Clica(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}
// A field typed as the clerk does: clicked, its text replaced, Tab to leave it.
void Digita(QWidget* campo, const QString& texto) {
    // The click moves the focus and Ctrl+A selects the old text, so typing replaces it instead of
    // adding to it. The closing Tab matters as much as the text: leaving the field is what sets
    // off lookups such as the one on the carrier's code.
    Clica(campo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    test::DigitaNoFoco(texto);
    Tecla(Qt::Key_Tab);
}
// Searches the whole widget tree by object name and by type, so a name that exists on another kind
// of widget also gives null. The warning puts the missing name in the test output.
template <typename T> T* Filho(QWidget& w, const char* nome) {
    auto* f = w.findChild<T*>(QString::fromLatin1(nome));
    if (!f)
        qWarning("no widget %s", nome);
    return f;
}
// Exactly 44 digits. The rows of chaves_data cut it, lengthen it or put other characters in it, so
// its length must stay 44 for them to mean what their names say.
const QString kChave = S("35241211222333000181550010000000011000000019");
} // namespace

// The transport and the referenced documents of a note, worked on the editor's header, its upper
// tabs and the lower tabs of coupons and keys.
class TstTransporteNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Codes of the customer and the carrier, filled again by init for each test; they are valid
    // only in the database of the test that is running.
    qint64 cliente_ = 0;
    qint64 transportadora_ = 0;

    // Stores a note with one item and returns its number, which the tests use as the key in their
    // queries. Values in extra are appended to the base header, and the callers pass only columns
    // that the base list lacks. Without numero the choice of number is left to GravaNotaNFe;
    // duasLojas passes 5 to get the same number in both stores.
    qint64 Nota(int loja = 1, db::Params extra = {}, std::optional<qint64> numero = std::nullopt) {
        test::NotaNFeTeste n;
        n.numero = numero;
        n.loja = loja;
        n.cabecalho = {{S("emissao"), QDate(2025, 1, 10)},
                       {S("tipo"), S("2")},
                       {S("valor_nota"), 10},
                       {S("codigo_cliente"), cliente_},
                       {S("nome_cliente"), S("ANA")},
                       {S("finalidade"), 0},
                       {S("tipo_se"), S("S")}};
        n.cabecalho << extra;
        n.itens = {{1}};
        return test::GravaNotaNFe(db_->conn(), n);
    }
    // Opens the note in a visible, active editor and, unless altera is false, clicks the button
    // that starts editing. The caller owns the window. It works on the connection of db_, so it
    // has to be destroyed before cleanup resets the database, which holds as long as the tests
    // keep it in a local variable.
    std::unique_ptr<TFrmEmitirNFE> Abre(qint64 numero, int loja = 1, bool altera = true) {
        auto& c = db_->conn();
        test::GravaParametrosNFeTeste(c, 1, loja, 0);
        TContextoEditorNFe x;
        x.loja = loja;
        auto w = std::make_unique<TFrmEmitirNFE>(c, std::move(x));
        // Both hooks are replaced by empty functions before the note is opened, so nothing that
        // the editor would do through them can affect what the tests measure.
        w->AtualizaValores = [](TFrmEmitirNFE&) {};
        w->GerarNFE = [](TFrmEmitirNFE&) {};
        test::MostraAtiva(*w);
        w->AbreNota(numero);
        if (altera)
            Clica(w->alterar);
        return w;
    }
    // The table name goes in as text because SQL cannot bind an identifier; note and store are
    // bound as usual. A missing value gives -1, which can never pass for a real count.
    int Linhas(const char* tabela, qint64 numero, int loja = 1) {
        return int(db_->conn()
                       .exec(S("select count(*) from %1 where numero = :n and loja = :l")
                                 .arg(QString::fromLatin1(tabela)),
                             {{S("n"), numero}, {S("l"), loja}})
                       .integer(0, 0)
                       .value_or(-1));
    }

private Q_SLOTS:
    // Runs before each test, and before each row of the tests that have a _data function, so no
    // test sees rows left by another.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        auto& c = db_->conn();
        cliente_ = test::CadastrosNotaNFeTeste(c);
        // The code is one above the highest in use, or 1 if the table is empty, so the insert
        // cannot clash with a carrier that is already there.
        transportadora_ =
            c.exec(S("insert into transportadoras (codigo, nome, placa) select coalesce(max(codigo), 0) + 1, "
                     "'LEVA BEM', 'ABC1D23' from transportadoras returning codigo"))
                .integer(0, 0)
                .value_or(0);
        // All four codes are removed and only two put back. That leaves 1234567 and 9999999
        // certain to be unknown, as cidadeDeEntrega needs, and lets the insert below run without
        // duplicates even if the table already had these cities.
        c.exec(S("delete from cidades where codigo_cidade in ('3550308', '3304557', '1234567', '9999999')"));
        c.exec(
            S("insert into cidades (codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade) values "
              "(35, 'SP', 'SAO PAULO', '3550308', 'SAO PAULO'), (33, 'RJ', 'RIO DE JANEIRO', '3304557', "
              "'RIO DE JANEIRO')"));
    }
    // The editors are locals of the tests and are already gone here, even after a failed check,
    // since the check macros return from the test function.
    void cleanup() { db_.reset(); }

    // "Sem Frete" disables the carrier fields and the three upper tabs but keeps the stored
    // carrier, plate and volumes through the save.
    void semFreteMantemATransportadora() {
        // Starts with a freight option that keeps the carrier enabled and with local_entrega 0,
        // which checks "Endereço do Cliente". The states checked before the key press show that
        // the change of option is what disables the fields.
        const qint64 n = Nota(1, {{S("frete"), S("2")},
                                  {S("codigo_transportadora"), transportadora_},
                                  {S("nome_transportadora"), S("LEVA BEM")},
                                  {S("placa_transportadora"), S("ABC1D23")},
                                  {S("local_entrega"), 0}});
        test::GravaNotaNFe(db_->conn(), {});
        db_->conn().exec(
            S("insert into nota_volumes (codigo, numero, loja, quantidade) values (1, :n, 1, 2)"),
            {{S("n"), n}});
        auto w = Abre(n);
        auto& t = *w->PaginaTransporte;
        QVERIFY(t.codigo_transportadora->isEnabled());
        QVERIFY(w->cxPageControl1->isEnabled());
        QVERIFY(t.entregaCliente->isChecked());
        // Moved by key and not by setCurrentIndex, so the combo also emits the signals that Qt
        // reserves for a choice made by the user. One step down takes the stored "2" to the "3"
        // checked after the save.
        w->frete->setFocus();
        Tecla(Qt::Key_Down); // "Sem Frete"
        QCOMPARE(w->frete->currentText(), S("Sem Frete"));
        QVERIFY(!t.codigo_transportadora->isEnabled());
        QVERIFY(!t.nome_transportadora->isEnabled());
        QVERIFY(!t.placa_transportadora->isEnabled());
        QVERIFY(!t.local_entrega->isEnabled());
        QVERIFY(!w->cxPageControl1->isEnabled());
        QVERIFY(!t.entregaCliente->isChecked() && !t.entregaOutro->isChecked());
        QCOMPARE(t.nome_transportadora->text(), S("LEVA BEM"));
        // Nothing is scripted, as saving with F7 is expected to ask nothing.
        test::ScriptedPrompts prompts;
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        const auto r = db_->conn().exec(S("select status, frete, codigo_transportadora, nome_transportadora, "
                                          "placa_transportadora from nota1 where numero = :n and loja = 1"),
                                        {{S("n"), n}});
        // GerarNFE is an empty function here, so the status cannot come from that hook.
        QCOMPARE(r.text(0, 0), S("Gerada"));
        QCOMPARE(r.text(0, 1), S("3"));
        QCOMPARE(*r.integer(0, 2), transportadora_);
        QCOMPARE(r.text(0, 3), S("LEVA BEM"));
        QCOMPARE(r.text(0, 4), S("ABC1D23"));
        QCOMPARE(Linhas("nota_volumes", n), 1);
    }

    // The carrier's code typed: found, its name and plate come and the plate takes the focus (Tab
    // from it goes to the item button); unknown, the fields are cleared with an alert.
    void transportadoraDigitada() {
        // The note has no carrier yet, so the code can be typed without selecting an old text
        // first, and the name and plate that appear can only come from the lookup.
        const qint64 n = Nota(1, {{S("frete"), S("0")}});
        auto w = Abre(n);
        auto& t = *w->PaginaTransporte;
        Clica(t.codigo_transportadora);
        test::DigitaNoFoco(QString::number(transportadora_));
        Tecla(Qt::Key_Tab);
        QCOMPARE(t.nome_transportadora->text(), S("LEVA BEM"));
        QCOMPARE(t.placa_transportadora->text(), S("ABC1D23"));
        QCOMPARE(QApplication::focusWidget(), t.placa_transportadora);
        Tecla(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->PaginaProdutos->Incluir);
        test::ScriptedPrompts prompts;
        // The alert is scripted before the typing because it comes up inside Digita, when its Tab
        // leaves the field.
        prompts.expect(S("Código Não Encontrado !"));
        Digita(t.codigo_transportadora, S("999"));
        CONFERE(prompts);
        QCOMPARE(t.codigo_transportadora->text(), QString());
        QCOMPARE(t.nome_transportadora->text(), QString());
        QCOMPARE(QApplication::focusWidget(), t.codigo_transportadora);
    }

    // The lookups: F6 in the carrier's code, the city button, and the key's button over the
    // notes ("NFe") or the coupons ("CFe").
    void pesquisas() {
        // The coupon's two numbers differ on purpose: searching for 55 must find it by numero_cfe,
        // while 777 is only its numero.
        db_->conn().exec(
            S("insert into vendas1 (numero, numero_cfe, nome_cliente, chave_cfe) values (777, 55, 'BIA', "
              "'CFe11111111111111111111111111111111111111111111')"));
        // local_entrega 1 opens the address group, which the city button needs, and chave_nfe
        // gives the note a key so that it can be found by its own number in the lookup of notes.
        const qint64 n = Nota(1, {{S("frete"), S("0")}, {S("local_entrega"), 1}, {S("chave_nfe"), kChave}});
        auto w = Abre(n);
        auto& t = *w->PaginaTransporte;
        Clica(t.codigo_transportadora);
        QString titulo;
        // The first function opens the lookup and the second works inside it. The title is copied
        // to a local because the lookup window is not there to be asked once the call returns.
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("LEVA"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De TRANSPORTADORA"));
        QCOMPARE(t.codigo_transportadora->text(), QString::number(transportadora_));
        QCOMPARE(t.nome_transportadora->text(), S("LEVA BEM"));

        QVERIFY(test::naPesquisa([&] { Clica(Filho<QPushButton>(*w, "btnPesquisaCidades")); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("RIO DE JANEIRO"));
                                     j.confirmar->click();
                                 }));
        // The space at the end of this title, like the double space in the two titles further
        // down, is part of the text compared.
        QCOMPARE(titulo, S("Pesquisa De Cidades "));
        QCOMPARE(Filho<QLineEdit>(*w, "codigo_cidade_entrega")->text(), S("3304557"));
        QCOMPARE(Filho<QLineEdit>(*w, "estado_entrega")->text(), S("RJ"));

        test::ClicaAba(w->paginas, S("NFes Referenciadas"));
        auto* botao = Filho<QPushButton>(*w, "btnPesquisaReferenciada");
        // One button serves both lookups, and the radio button checked at the time of the click
        // decides between notes and coupons. Each call overwrites titulo, so it has to be compared
        // before the next call.
        const auto escolhe = [&](const QString& digitado) {
            return test::NaPesquisa(
                false, [&] { Clica(botao); },
                [&](TFrmPesquisaComum& j) {
                    titulo = j.windowTitle();
                    QTest::keyClicks(j.ChavePesquisa, digitado);
                    QTest::keyClick(j.ChavePesquisa, Qt::Key_F6);
                    j.confirmar->click();
                });
        };
        QVERIFY(escolhe(QString::number(n)));
        QCOMPARE(titulo, S("Pesquisa De  Chaves das NFes"));
        QCOMPARE(Filho<QLineEdit>(*w, "NFE_REFERENCIADA")->text(), kChave);
        // Asks the editor window for its own focus child instead of asking the application, so the
        // answer does not depend on the editor being the active window again after the lookup
        // closes.
        QCOMPARE(w->focusWidget(), Filho<QPushButton>(*w, "btnIncluirReferenciada"));
        Clica(Filho<QRadioButton>(*w, "pesquisaCFe"));
        QVERIFY(escolhe(S("55"))); // the coupon's number, the first column shown
        QCOMPARE(titulo, S("Pesquisa De  Cupoms Emitidos"));
        // The lookup fills in the key as the coupon stores it, with its "CFe" prefix.
        QCOMPARE(Filho<QLineEdit>(*w, "NFE_REFERENCIADA")->text(),
                 S("CFe11111111111111111111111111111111111111111111"));
    }

    // A volume added with every field empty is stored with quantity 0, brand "0" and weights 0;
    // a quantity that is no whole number is refused and nothing is stored.
    void volumes() {
        const qint64 n = Nota(1, {{S("frete"), S("1")}});
        auto w = Abre(n);
        test::ClicaAba(w->cxPageControl1, S("Volumes"));
        auto* qtd = Filho<QLineEdit>(*w, "vol_qtd");
        QCOMPARE(QApplication::focusWidget(), qtd);
        Clica(Filho<QPushButton>(*w, "btnIncluirVolume"));
        const auto r = db_->conn().exec(
            S("select quantidade, marca, peso_liq, peso_bruto, coalesce(especie, '') from nota_volumes "
              "where numero = :n"),
            {{S("n"), n}});
        QCOMPARE(r.rows(), 1);
        QCOMPARE(*r.integer(0, 0), 0);
        QCOMPARE(r.text(0, 1), S("0"));
        QCOMPARE(r.decimal(0, 2)->isZero(), true);
        QCOMPARE(r.decimal(0, 3)->isZero(), true);
        QCOMPARE(Filho<QTableView>(*w, "GridVolumes")->model()->rowCount(), 1);
        QCOMPARE(QApplication::focusWidget(), qtd);

        // Taken after the first volume was stored, so the comparison below covers only the refused
        // second one.
        const QString antes = test::FotoNotasNFe(db_->conn());
        test::ScriptedPrompts prompts;
        prompts.expect(S("A Quantidade de volumes deve ser um número inteiro"));
        Digita(qtd, S("1,5"));
        Digita(Filho<QLineEdit>(*w, "vol_especie"), S("caixa"));
        Clica(Filho<QPushButton>(*w, "btnIncluirVolume"));
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), qtd);
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);

        // Only the quantity and the gross weight are typed now. The "caixa" typed before the
        // refusal must still be in its field, since the stored row is expected to have it, in
        // capitals. The comma is a decimal mark: "12,345" is stored as 12.345, not as twelve
        // thousand.
        Digita(qtd, S("3"));
        Digita(Filho<QLineEdit>(*w, "vol_peso_bruto"), S("12,345"));
        Clica(Filho<QPushButton>(*w, "btnIncluirVolume"));
        // The highest codigo is the volume just added; the empty one from the start of the test is
        // still in the table.
        const auto v =
            db_->conn().exec(S("select quantidade, especie, peso_bruto from nota_volumes where numero = "
                               ":n order by codigo desc limit 1"),
                             {{S("n"), n}});
        QCOMPARE(*v.integer(0, 0), 3);
        QCOMPARE(v.text(0, 1), S("CAIXA"));
        QCOMPARE(v.text(0, 2), S("12.345"));
        QCOMPARE(Filho<QLineEdit>(*w, "vol_especie")->text(), QString());

        // Removing asks first.
        auto* grade = Filho<QTableView>(*w, "GridVolumes");
        Clica(grade->viewport());
        // Clicks the centre of the first cell so that the grid has a chosen row for the button to
        // remove. Two volumes are stored at this point, so a count of 1 afterwards means that a
        // single row went.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                          grade->visualRect(grade->model()->index(0, 0)).center());
        test::ScriptedPrompts pergunta;
        pergunta.expect(S("Deseja Excluir Este Volume?"), ui::PromptAnswer::Yes);
        Clica(Filho<QPushButton>(*w, "btnExcluirVolume"));
        CONFERE(pergunta);
        QCOMPARE(Linhas("nota_volumes", n), 1);
    }

    // The coupon's checks, each alert captioned "Verificar", leave the database unchanged; a
    // complete coupon is stored and the ECF and COO emptied, the model kept.
    void cupons_data() {
        QTest::addColumn<QString>("ecf");
        QTest::addColumn<QString>("coo");
        QTest::addColumn<int>("modelo"); // -1: none chosen
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Each row breaks one rule and keeps the other two fields valid, so the alert and the
        // focused field can be tied to that rule alone.
        QTest::newRow("sem ecf") << QString() << S("123") << 2 << S("Você Precisa Informar o Número do ECF")
                                 << S("ecf");
        QTest::newRow("sem coo") << S("1") << QString() << 2 << S("Você Precisa Informar o Número do COO")
                                 << S("coo");
        QTest::newRow("sem modelo") << S("1") << S("123") << -1 << S("Você Precisa Escolher um Modelo")
                                    << S("modelo");
        QTest::newRow("ecf não inteiro")
            << S("1A") << S("123") << 2 << S("O Número do ECF deve ser um número inteiro") << S("ecf");
        QTest::newRow("coo não inteiro")
            << S("1") << S("12,3") << 2 << S("O Número do COO deve ser um número inteiro") << S("coo");
    }
    void cupons() {
        QFETCH(QString, ecf);
        QFETCH(QString, coo);
        QFETCH(int, modelo);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        const qint64 n = Nota();
        auto w = Abre(n);
        test::ClicaAba(w->paginas, S("Cupons Fiscais Vinculados a NFe"));
        QVERIFY(Filho<QWidget>(*w, "lembreteCupons")->isVisible());
        auto* e = Filho<QLineEdit>(*w, "ecf");
        auto* c = Filho<QLineEdit>(*w, "coo");
        auto* m = Filho<QComboBox>(*w, "modelo");
        if (!ecf.isEmpty())
            Digita(e, ecf);
        if (!coo.isEmpty())
            Digita(c, coo);
        // The combo starts with nothing chosen, at index -1, so reaching an index takes one press
        // more than its value: for modelo 2 the loop presses Down three times, through 0 and 1 to
        // 2.
        if (modelo >= 0) {
            m->setFocus();
            for (int i = 0; i <= modelo; ++i)
                Tecla(Qt::Key_Down);
        }
        const QString antes = test::FotoNotasNFe(db_->conn());
        test::ScriptedPrompts prompts;
        prompts.expect(mensagem);
        Clica(Filho<QPushButton>(*w, "btnIncluirCupom"));
        CONFERE(prompts);
        QCOMPARE(prompts.shown().first().caption, S("Verificar"));
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);

        // The same window goes on after the refusal, which shows that the clerk can correct the
        // fields and add the coupon without reopening the note.
        Digita(e, S("7"));
        Digita(c, S("654321"));
        // True only for the row "sem modelo"; one Down goes from -1 to the first model.
        if (m->currentIndex() < 0) {
            m->setFocus();
            Tecla(Qt::Key_Down);
        }
        // Read from the combo because the model differs by row: index 0 after "sem modelo", index
        // 2 for the others.
        const QString modeloEscolhido = m->currentText();
        Clica(Filho<QPushButton>(*w, "btnIncluirCupom"));
        const auto r =
            db_->conn().exec(S("select ecf, coo, modelo from nota4 where numero = :n"), {{S("n"), n}});
        // A single row also confirms that the refused attempt left no coupon behind.
        QCOMPARE(r.rows(), 1);
        QCOMPARE(*r.integer(0, 0), 7);
        QCOMPARE(r.text(0, 1), S("654321"));
        QCOMPARE(r.text(0, 2), modeloEscolhido);
        QCOMPARE(e->text(), QString());
        QCOMPARE(c->text(), QString());
        QCOMPARE(m->currentText(), modeloEscolhido);
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(Filho<QTableView>(*w, "GridCupons")->model()->rowCount(), 1);
    }

    // A referenced key is stored only as its 44 digits; anything else is refused and nothing is
    // stored.
    void chaves_data() {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("guardada"); // empty: refused
        QTest::newRow("44 dígitos") << kChave << kChave;
        // 48 characters are pasted: "NFe", 20 digits, a space and the other 24 digits. The prefix
        // and the space must be dropped before the length is judged, leaving the 44 digits.
        QTest::newRow("com NFe e brancos") << S("NFe") + kChave.left(20) + S(" ") + kChave.mid(20) << kChave;
        QTest::newRow("43 dígitos") << kChave.left(43) << QString();
        QTest::newRow("45 dígitos") << kChave + S("1") << QString();
        QTest::newRow("vazia") << QString() << QString();
        // Has the right length, 43 digits and a letter, so counting characters alone would let it
        // through.
        QTest::newRow("letras") << kChave.left(43) + S("X") << QString();
    }
    void chaves() {
        QFETCH(QString, digitada);
        QFETCH(QString, guardada);
        const qint64 n = Nota();
        auto w = Abre(n);
        test::ClicaAba(w->paginas, S("NFes Referenciadas"));
        auto* campo = Filho<QLineEdit>(*w, "NFE_REFERENCIADA");
        Clica(campo);
        // Pasted into the focused field, hence the click before it. The text arrives in one piece,
        // prefix, spaces and letters included.
        test::ColaNoFoco(digitada);
        const QString antes = test::FotoNotasNFe(db_->conn());
        test::ScriptedPrompts prompts;
        // For an accepted key the script stays empty, so that case also expects no alert.
        if (guardada.isEmpty())
            prompts.expect(S("Chave de acesso inválida, informe os 44 dígitos"));
        Clica(Filho<QPushButton>(*w, "btnIncluirReferenciada"));
        CONFERE(prompts);
        const auto r = db_->conn().exec(
            S("select nfe_referenciada from nota_referenciadas where numero = :n"), {{S("n"), n}});
        if (guardada.isEmpty()) {
            QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);
            // After a refusal the focus returns to the key for correction; an accepted key empties
            // the field instead.
            QCOMPARE(QApplication::focusWidget(), campo);
        } else {
            QCOMPARE(r.rows(), 1);
            QCOMPARE(r.text(0, 0), guardada);
            QCOMPARE(campo->text(), QString());
        }
    }

    // The delivery city is looked up only for a code that changes the note's city.
    void cidadeDeEntrega() {
        // The stored city code is one that init made sure does not exist, so any lookup of it
        // would raise the alert.
        const qint64 n = Nota(
            1, {{S("frete"), S("0")}, {S("local_entrega"), 1}, {S("codigo_cidade_entrega"), S("9999999")}});
        auto w = Abre(n);
        auto* codigo = Filho<QLineEdit>(*w, "codigo_cidade_entrega");
        QVERIFY(Filho<QGroupBox>(*w, "grupoEntrega")->isEnabled());
        {
            // The field is entered and left with its text untouched. The unknown code must stay
            // and no alert may appear, so an old note can be tabbed through without losing its
            // city. The block ends this empty script before the next one starts.
            test::ScriptedPrompts nada;
            Clica(codigo);
            Tecla(Qt::Key_Tab);
            CONFERE(nada);
            QCOMPARE(codigo->text(), S("9999999"));
        }
        test::ScriptedPrompts prompts;
        prompts.expect(S("Código Não Encontrado !"));
        // Now the code does change, so it is looked up, not found and cleared.
        Digita(codigo, S("1234567"));
        CONFERE(prompts);
        QCOMPARE(codigo->text(), QString());
        Digita(codigo, S("3304557"));
        QCOMPARE(Filho<QLineEdit>(*w, "cidade_entrega")->text(), S("RIO DE JANEIRO"));
        QCOMPARE(Filho<QLineEdit>(*w, "estado_entrega")->text(), S("RJ"));
        QCOMPARE(QApplication::focusWidget(), w->PaginaProdutos->Incluir);
        // "Endereço do Cliente" closes the address group.
        Clica(w->PaginaTransporte->entregaCliente);
        QVERIFY(!Filho<QGroupBox>(*w, "grupoEntrega")->isEnabled());
    }

    // With two stores, note 5 of store 2 shows store 2's volumes, keys and coupons only.
    void duasLojas() {
        // Store 1 gets one row of each kind and store 2 gets two, all for note 5. The grids of
        // store 2 must then show 2: the rows of store 1 alone would give 1, and a query that
        // ignored the store would give 3.
        for (int loja : {1, 2}) {
            Nota(loja, {{S("frete"), S("0")}}, 5);
            for (int i = 0; i < loja; ++i) {
                // The key column is passed by name because the tables differ: codigo in the first
                // two, pk in nota4.
                nfe::InsereNumerado(db_->conn(), S("nota_volumes"), S("codigo"), loja,
                                    {{S("numero"), 5}, {S("quantidade"), 1}});
                nfe::InsereNumerado(db_->conn(), S("nota_referenciadas"), S("codigo"), loja,
                                    {{S("numero"), 5}, {S("nfe_referenciada"), kChave}});
                nfe::InsereNumerado(db_->conn(), S("nota4"), S("pk"), loja,
                                    {{S("numero"), 5}, {S("ecf"), 1}, {S("coo"), 1}, {S("modelo"), S("2D")}});
            }
        }
        auto w = Abre(5, 2);
        test::ClicaAba(w->cxPageControl1, S("Volumes"));
        QCOMPARE(Filho<QTableView>(*w, "GridVolumes")->model()->rowCount(), 2);
        test::ClicaAba(w->paginas, S("NFes Referenciadas"));
        QCOMPARE(Filho<QTableView>(*w, "GridReferenciadas")->model()->rowCount(), 2);
        test::ClicaAba(w->paginas, S("Cupons Fiscais Vinculados a NFe"));
        QCOMPARE(Filho<QTableView>(*w, "GridCupons")->model()->rowCount(), 2);
    }

    // A note only browsed cannot have its volumes, keys or coupons changed.
    void soNoModoDeEdicao() {
        const qint64 n = Nota(1, {{S("frete"), S("0")}});
        // With altera false the edit button is not clicked, so the editor stays as AbreNota left
        // it.
        auto w = Abre(n, 1, false);
        // The button's name is passed on as the failure message, since the loop would otherwise
        // not tell which one was enabled.
        for (const char* b : {"btnIncluirVolume", "btnExcluirVolume", "btnIncluirCupom", "btnExcluirCupom",
                              "btnIncluirReferenciada", "btnExcluirReferenciada"})
            QVERIFY2(!Filho<QPushButton>(*w, b)->isEnabled(), b);
    }

    // The free product code: the smallest number of `numeros` that no product has.
    void geraCodigoProduto() {
        auto& c = db_->conn();
        c.exec(S("delete from numeros"));
        // With numeros empty there is nothing to offer, and the result is an empty string, not an
        // error.
        QCOMPARE(nfe::GeraCodigoProduto(c), QString());
        c.exec(S("insert into numeros (numero) values (1), (2), (3), (4), (99999)"));
        // Takes 2 and 4, which leaves 3 as the expected code. Once 3 is taken as well the result
        // is empty, although 99999 is still listed in numeros and none of these inserts uses it.
        c.exec(S("insert into produtos (codigo, nome) values (2, 'B'), (4, 'D')"));
        QCOMPARE(nfe::GeraCodigoProduto(c), S("3"));
        c.exec(S("insert into produtos (codigo, nome) values (3, 'C')"));
        QCOMPARE(nfe::GeraCodigoProduto(c), QString());
    }
};

// Creates the application object and runs the private slots as tests. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TstTransporteNFe)
#include "tst_transportenfe.moc"
