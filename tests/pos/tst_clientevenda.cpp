/*
 * Opens the sale window on a test database, enters codes or picks records in the lookups through
 * simulated keys and clicks, and compares the outcome in the widgets, in the window's flags and in
 * the work row of tmpvendas1_1. One ApoioVenda lives from initTestCase() to cleanupTestCase();
 * init() sets the settings and empties the work table before each test or data row, and cleanup()
 * closes the window after it. Records and station settings are written first and a->abre() is
 * called afterwards. Expected messages are scripted in a ScriptedPrompts before the action that
 * raises them and checked with CONFERE.
 */
#include "pos/ClienteVenda.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
const QString kNaoEncontrado = QString::fromUtf8("Código Não Encontrado !");
// Goes with bloquear_cliente = 'S' in irregular(): the customer is refused outright, with nothing
// to answer.
const QString kBloqueado = QString::fromUtf8("Cliente com Situação Irregular, Conta bloqueada!");
// Goes with bloquear_cliente = 'N': the one text here that is scripted with an answer, Yes keeping
// the customer and No refusing it.
const QString kPergunta = QString::fromUtf8("Cliente Com Situação Irregular, Deseja Continuar?");
} // namespace

// The salesperson and the customer of the sale header, typed and looked up, as the clerk meets
// them on the screen.
class TstClienteVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    // Valid only between initTestCase() and cleanupTestCase(), since it goes through a.
    db::Connection& c() { return a->c(); }

    // Inserts a customer in good standing (credito S, spc N, pessoa F) and returns the code the
    // tests type. Entries in outras have to win over these defaults: irregular() passes credito N
    // and pessoa() passes J under the same keys.
    qint64 cliente(const QString& nome, const QVariantMap& outras = {}) {
        return test::InsereCliente(c(), nome,
                                   test::Junta({{QStringLiteral("credito"), QStringLiteral("S")},
                                                {QStringLiteral("spc"), QStringLiteral("N")},
                                                {QStringLiteral("pessoa"), QStringLiteral("F")}},
                                               outras));
    }
    // Types into a header field and leaves it with Enter, as the clerk does.
    void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        // The deletion is what makes digita(e, QString()) empty a field: keyClicks with an empty
        // text sends no key, so the selected old text would otherwise stay.
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        // Lets events queued by leaving the field run before the caller compares anything.
        QApplication::processEvents();
    }
    // The tests read this result by position: 0 customer code, 1 customer name, 2 document, 3
    // salesperson code, 4 salesperson name. Keep that order when adding a column. There is no
    // where clause, so row 0 is the open sale's row only because init() emptied the table.
    db::Result cabecalho() {
        return c().exec(QStringLiteral("select codigo_cliente, nome_cliente, cpf_cnpj_cliente, "
                                       "codigo_vendedor, nome_vendedor from tmpvendas1_1"));
    }
private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        // Written after padrao() so that these three values hold whatever the defaults are. A null
        // bloquear_cliente is the setting under which irregular() expects a customer to be
        // accepted without a question.
        a->venda(
            QStringLiteral("bloquear_cliente = null, dias_carencia = 0, pesquisa_simples_cliente = false"));
        // Removes the row of the previous test, or of the previous data row, before the next
        // window is opened.
        c().exec(QStringLiteral("delete from tmpvendas1_1"));
    }
    // Qt Test calls this even when a failed comparison has made the test return early, so the
    // window does not stay open for the next one.
    void cleanup() { a->fecha(); }

    // A customer tied to salesperson 5 brings that salesperson and locks the field; the next
    // customer, tied to nobody, unlocks it.
    void vendedorVinculado() {
        // The code is fixed at 5 so the customer below can name it in vincula_vendedor. The insert
        // tolerates an existing row, as init() does not delete from vendedores.
        c().exec(QStringLiteral(
            "insert into vendedores (codigo, nome) values (5, 'CARLOS') on conflict do nothing"));
        const qint64 preso = cliente(QStringLiteral("JOSE"), {{QStringLiteral("vincula_vendedor"), 5}});
        // Tied to nobody is written as 0 here, not as null.
        const qint64 livre = cliente(QStringLiteral("MARIA"), {{QStringLiteral("vincula_vendedor"), 0}});
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(preso));
        QCOMPARE(f.Cabecalho->codigo_vendedor->text(), QStringLiteral("5"));
        QCOMPARE(f.Cabecalho->nome_vendedor->text(), QStringLiteral("CARLOS"));
        QVERIFY(!f.Cabecalho->codigo_vendedor->isEnabled());
        // The lookup button has to be locked together with the field, or it would remain a second
        // way to change the salesperson.
        QVERIFY(!f.Cabecalho->codigo_vendedorBotao->isEnabled());
        // The work row is checked apart from the widgets: the screen could show the new customer
        // while the row still holds the old values.
        db::Result h = cabecalho();
        QCOMPARE(h.integer(0, 0), preso);
        QCOMPARE(h.text(0, 1), QStringLiteral("JOSE"));
        QCOMPARE(h.integer(0, 3), 5);
        QCOMPARE(h.text(0, 4), QStringLiteral("CARLOS"));
        digita(f.Cabecalho->codigo_cliente, QString::number(livre));
        QVERIFY(f.Cabecalho->codigo_vendedor->isEnabled());
        QVERIFY(f.Cabecalho->codigo_vendedorBotao->isEnabled());
        QCOMPARE(f.Cabecalho->nome_cliente->text(), QStringLiteral("MARIA"));
        // Emptying the customer unlocks too, and empties the header's customer.
        digita(f.Cabecalho->codigo_cliente, QString::number(preso));
        // The tied customer was typed again just before, so the field is locked at this point and
        // the unlocking checked next can come only from the emptied code.
        digita(f.Cabecalho->codigo_cliente, QString());
        QVERIFY(f.Cabecalho->codigo_vendedor->isEnabled());
        h = cabecalho();
        // Null is required, not 0 or an empty text.
        QVERIFY(h.isNull(0, 0));
        QVERIFY(h.isNull(0, 1));
        CONFERE(p);
    }

    // The kind decides the name and document: a legal entity without a trade name shows its name
    // and its CNPJ; with one, the trade name; a person its CPF.
    void pessoa_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        // The expected index of the pessoa combo box: 1 for a legal entity, 0 for a person.
        QTest::addColumn<int>("item");
        QTest::newRow("jurídica sem fantasia") << "J"
                                               << ""
                                               << "MERCEARIA SILVA LTDA"
                                               << "11.222.333/0001-81" << 1;
        // The trade name goes in with mixed case and is expected in capitals, the accented letter
        // included.
        QTest::newRow("jurídica com fantasia")
            << "J"
            << "Mercadinho do Zé" << QString::fromUtf8("MERCADINHO DO ZÉ") << "11.222.333/0001-81" << 1;
        // A trade name is filled in here as well, to show that it is ignored for a person.
        QTest::newRow("física") << "F"
                                << "NADA"
                                << "MERCEARIA SILVA LTDA"
                                << "123.456.789-09" << 0;
    }
    void pessoa() {
        QFETCH(QString, pessoa);
        QFETCH(QString, fantasia);
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(int, item);
        // Every data row gets both a CPF and a CNPJ, so the document that appears proves the
        // choice was made by the kind and not by which one happened to be filled.
        const qint64 k = cliente(QStringLiteral("Mercearia Silva Ltda"),
                                 {{QStringLiteral("pessoa"), pessoa},
                                  {QStringLiteral("fantasia"), fantasia},
                                  {QStringLiteral("cpf"), QStringLiteral("123.456.789-09")},
                                  {QStringLiteral("cnpj"), QStringLiteral("11.222.333/0001-81")}});
        TFrmInclusaoVendas& f = a->abre();
        // Starts the combo box on the opposite kind, 0 when 1 is expected and 1 when 0 is, so the
        // index compared below must have been set by the lookup.
        f.Cabecalho->pessoa->setCurrentIndex(1 - item);
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QCOMPARE(f.Cabecalho->nome_cliente->text(), nome);
        QCOMPARE(f.Cabecalho->vr_cpf_cnpj->text(), documento);
        QCOMPARE(f.Cabecalho->pessoa->currentIndex(), item);
        const db::Result h = cabecalho();
        QCOMPARE(h.text(0, 1), nome);
        QCOMPARE(h.text(0, 2), documento);
        CONFERE(p);
    }

    // Store credit of 50.00 sets the use-credit flag, typed or chosen in the lookup; a customer
    // without it clears the flag. Credit sales forbidden: the name in red.
    void creditoCompra() {
        // One customer carries both conditions: the store credit that sets the flag and the ban on
        // credit sales that turns the name red.
        const qint64 com = cliente(QStringLiteral("COM CREDITO"),
                                   {{QStringLiteral("credito_compra"), QStringLiteral("50.00")},
                                    {QStringLiteral("permitir_venda_prazo"), QStringLiteral("N")}});
        const qint64 sem = cliente(QStringLiteral("SEM CREDITO"),
                                   {{QStringLiteral("permitir_venda_prazo"), QStringLiteral("S")}});
        TFrmInclusaoVendas& f = a->abre();
        // Taken before any customer is entered, so the later comparison works with whatever colour
        // the running style uses. The Disabled group is read here and in both later checks; the
        // other groups may differ.
        const QColor cinza = f.Cabecalho->nome_cliente->palette().color(QPalette::Disabled, QPalette::Text);
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(com));
        QVERIFY(f.Usar_vale_compra);
        // Compared as text, so the two decimals count: a plain 50 would fail.
        QCOMPARE(f.Credito_compra.toString(), QStringLiteral("50.00"));
        QCOMPARE(f.Cabecalho->nome_cliente->palette().color(QPalette::Disabled, QPalette::Text),
                 QColor(Qt::red));
        // Entered after the customer with credit, so the flag, the amount and the red name all
        // have something to be reset from.
        digita(f.Cabecalho->codigo_cliente, QString::number(sem));
        QVERIFY(!f.Usar_vale_compra);
        QVERIFY(f.Credito_compra.isZero());
        QCOMPARE(f.Cabecalho->nome_cliente->palette().color(QPalette::Disabled, QPalette::Text), cinza);
        // From the lookup: the advanced search, by trade name, with the register's columns.
        QString titulo;
        QStringList colunas;
        // The first function opens the lookup and the second works inside it. Title and headers
        // are copied out and compared afterwards, because a failing QCOMPARE inside a lambda would
        // return from the lambda only and let the test go on.
        QVERIFY(test::NaPesquisa(
            false, [&] { f.Cabecalho->codigo_clienteBotao->click(); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                auto* m = j.Grid->model();
                for (int i = 0; i < m->columnCount(); ++i)
                    colunas << m->headerData(i, Qt::Horizontal).toString();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0);
                QTest::keyClicks(j.ChavePesquisa, QStringLiteral("COM CRED"));
                // The advanced search is run explicitly before confirming; the tests of the simple
                // search type the key and confirm directly.
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Clientes"));
        // Comparing whole lists fixes the order and the number of the columns as well as their
        // titles.
        QCOMPARE(colunas, (QStringList{"Nome", "Fantasia", QString::fromUtf8("Código"), "Credito", "SPC",
                                       "Apelido", "Credito Compra", "OBS"}));
        // The sale held the customer without credit until now, so the code, the name and the flag
        // checked here come from the lookup.
        QCOMPARE(f.Cabecalho->codigo_cliente->text(), QString::number(com));
        QCOMPARE(f.Cabecalho->nome_cliente->text(), QStringLiteral("COM CREDITO"));
        QVERIFY(f.Usar_vale_compra);
        // The lookup starts the product entry.
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 1);
        CONFERE(p);
    }

    // The station set to the simple search looks customers up by name.
    void pesquisaSimples() {
        const qint64 k = cliente(QStringLiteral("ZULMIRA SIMPLES"));
        // Has to be set before abre(), like the other station settings in these tests.
        a->venda(QStringLiteral("pesquisa_simples_cliente = true"));
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        f.Cabecalho->codigo_cliente->setFocus();
        // Opens the lookup with F6 from the field, where creditoCompra() clicks the button; true
        // goes with the simple search, false with the advanced one.
        QVERIFY(test::NaPesquisa(
            true, [&] { QTest::keyClick(f.Cabecalho->codigo_cliente, Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                QTest::keyClicks(j.ChavePesquisa, QStringLiteral("ZULMIRA"));
                j.confirmar->click();
            }));
        QCOMPARE(f.Cabecalho->codigo_cliente->text(), QString::number(k));
        CONFERE(p);
    }

    // An irregular customer by the station's setting, typed and from the lookup.
    void irregular_data() {
        QTest::addColumn<QString>("bloq");
        QTest::addColumn<int>("resposta"); // to the question; -1 none asked
        QTest::addColumn<bool>("aceito");
        QTest::newRow("S bloqueia") << "S" << -1 << false;
        // The answer is kept as an int so that -1 can stand for no question in the same column;
        // irregular() casts it back to PromptAnswer.
        QTest::newRow("N, Sim") << "N" << int(PromptAnswer::Yes) << true;
        QTest::newRow("N, Não") << "N" << int(PromptAnswer::No) << false;
        QTest::newRow("vazio aceita") << "" << -1 << true;
    }
    void irregular() {
        QFETCH(QString, bloq);
        QFETCH(int, resposta);
        QFETCH(bool, aceito);
        // Credito N replaces the helper's S and makes the customer irregular. The CPF is there so
        // that a document left behind by a refusal would be noticed in the header row.
        const qint64 k =
            cliente(QStringLiteral("DEVEDOR"), {{QStringLiteral("credito"), QStringLiteral("N")},
                                                {QStringLiteral("cpf"), QStringLiteral("987.654.321-00")}});
        // Null must go into the SQL without quotes, the letters with them: an empty bloq gives
        // bloquear_cliente = null, S gives bloquear_cliente = 'S'.
        a->venda(QStringLiteral("bloquear_cliente = ") +
                 (bloq.isEmpty() ? QStringLiteral("null") : "'" + bloq + "'"));
        TFrmInclusaoVendas& f = a->abre();
        // Both ways of entering the customer run in the same window, typed first and then by
        // lookup, each with its own script because the message is expected once per pass.
        for (bool pesquisa : {false, true}) {
            ScriptedPrompts p;
            if (bloq == u"S")
                p.expect(kBloqueado);
            else if (resposta >= 0)
                p.expect(kPergunta, PromptAnswer(resposta));
            if (pesquisa)
                QVERIFY(test::NaPesquisa(
                    false, [&] { f.Cabecalho->codigo_clienteBotao->click(); },
                    [&](TFrmPesquisaComum& j) {
                        QTest::keyClicks(j.ChavePesquisa, QString::number(k));
                        // Field 2 goes with a customer code as the key; creditoCompra() uses field
                        // 0 for a text.
                        FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(2);
                        FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                        j.confirmar->click();
                    }));
            else
                digita(f.Cabecalho->codigo_cliente, QString::number(k));
            // Needed for the lookup pass; digita() has already done it for the typed one.
            QApplication::processEvents();
            CONFERE(p);
            QCOMPARE(f.Cabecalho->codigo_cliente->text(), aceito ? QString::number(k) : QString());
            QCOMPARE(f.Cabecalho->nome_cliente->text(), aceito ? QStringLiteral("DEVEDOR") : QString());
            // A refused customer leaves the column null, which value_or turns into the 0 compared
            // here.
            QCOMPARE(cabecalho().integer(0, 0).value_or(0), aceito ? k : 0);
            // Nothing of a refused customer stays in the sale.
            QCOMPARE(cabecalho().text(0, 2), aceito ? QStringLiteral("987.654.321-00") : QString());
            // The focus is checked for typed codes only, and polled because it may return after
            // the event that refused the code.
            if (!aceito && !pesquisa)
                QTRY_COMPARE(QApplication::focusWidget(), f.Cabecalho->codigo_cliente);
            // Empties the widget without pressing Enter, so in the second pass the text compared
            // must come from the lookup.
            f.Cabecalho->codigo_cliente->clear();
        }
    }

    // A code that matches no customer, or no salesperson: the message, then the field emptied
    // with the focus kept in it.
    void naoEncontrado_data() {
        QTest::addColumn<bool>("vendedor");
        QTest::newRow("cliente") << false;
        QTest::newRow("vendedor") << true;
    }
    void naoEncontrado() {
        QFETCH(bool, vendedor);
        // Typed first in the customer case, so the sale holds a credit of 10.00 that the failed
        // search must drop; see the flag check at the end.
        const qint64 k = cliente(QStringLiteral("CREDITO ANTIGO"),
                                 {{QStringLiteral("credito_compra"), QStringLiteral("10.00")}});
        TFrmInclusaoVendas& f = a->abre();
        QLineEdit* e = vendedor ? f.Cabecalho->codigo_vendedor : f.Cabecalho->codigo_cliente;
        ScriptedPrompts p;
        if (!vendedor)
            digita(e, QString::number(k));
        // Scripted after the valid code was entered, as only the unknown one should raise the
        // message.
        p.expect(kNaoEncontrado);
        digita(e, QStringLiteral("987654321"));
        CONFERE(p);
        QVERIFY(f.erroPesquisa);
        QCOMPARE(e->text(), QString());
        QTRY_COMPARE(QApplication::focusWidget(), e);
        QVERIFY(!f.Usar_vale_compra);
        // Column 3 is the salesperson's code and 0 the customer's, in the order of cabecalho().
        QVERIFY(cabecalho().isNull(0, vendedor ? 3 : 0));
    }

    // The salesperson by code and through the lookup, which then goes to the customer.
    void vendedor() {
        const qint64 v = test::InsereVendedor(c(), QStringLiteral("ROBERTA VENDAS"));
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_vendedor, QString::number(v));
        QCOMPARE(f.Cabecalho->nome_vendedor->text(), QStringLiteral("ROBERTA VENDAS"));
        QVERIFY(!f.erroPesquisa);
        db::Result h = cabecalho();
        QCOMPARE(h.integer(0, 3), v);
        QCOMPARE(h.text(0, 4), QStringLiteral("ROBERTA VENDAS"));
        // Empties the field and the row's code first, so the values checked after the lookup
        // cannot be left over from the typed code.
        digita(f.Cabecalho->codigo_vendedor, QString());
        QVERIFY(cabecalho().isNull(0, 3));
        f.Cabecalho->codigo_vendedor->setFocus();
        QString titulo;
        QVERIFY(test::NaPesquisa(
            true, [&] { QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                QTest::keyClicks(j.ChavePesquisa, QStringLiteral("ROBERTA"));
                j.confirmar->click();
            }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Vendedores"));
        QCOMPARE(f.Cabecalho->codigo_vendedor->text(), QString::number(v));
        QCOMPARE(f.Cabecalho->nome_vendedor->text(), QStringLiteral("ROBERTA VENDAS"));
        // Asks the window for its own focus child, not the application, so the check does not
        // depend on the window being the active one.
        QTRY_COMPARE(f.focusWidget(), f.Cabecalho->codigo_cliente);
        QCOMPARE(cabecalho().integer(0, 3), v);
        CONFERE(p);
    }

    // "?": without a code it says so; with one it prints the customer's sheet.
    void ficha() {
        const qint64 k = cliente(QStringLiteral("FICHA"));
        TFrmInclusaoVendas& f = a->abre();
        QList<qint64> impressas;
        // Stands in for the printing and records the code it is called with. It captures impressas
        // by reference, so the list has to outlive the clicks below.
        f.Cliente->ConsultaCadastroCliente = [&](qint64 codigo) { impressas << codigo; };
        ScriptedPrompts p;
        p.expect(QString::fromUtf8("Código Não Informado !"));
        f.Cabecalho->codigo_clienteConsulta->click();
        CONFERE(p);
        QVERIFY(impressas.isEmpty());
        QCOMPARE(QApplication::focusWidget(), f.Cabecalho->codigo_cliente);
        // A second script for the half with a code, where no message is expected; p has already
        // been checked.
        ScriptedPrompts q;
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        f.Cabecalho->codigo_clienteConsulta->click();
        // Comparing the whole list also proves the sheet was asked for exactly once.
        QCOMPARE(impressas, QList<qint64>{k});
        CONFERE(q);
    }

    // The station's salesperson and customer of a new sale come with their names, as typed.
    void codigosIniciais() {
        const qint64 v = test::InsereVendedor(c(), QStringLiteral("VENDEDOR PADRAO"));
        const qint64 k = cliente(QStringLiteral("CONSUMIDOR"),
                                 {{QStringLiteral("cpf"), QStringLiteral("111.444.777-35")}});
        a->venda(QStringLiteral(
                     "iniciar_codigo_vendedor = 'S', iniciar_codigo_cliente = 'S', codigo_vendedor = ") +
                 QString::number(v) + QStringLiteral(", codigo_cliente = ") + QString::number(k));
        // Created before abre(), unlike in the other tests, because the codes are looked up while
        // the window opens and a message could appear then.
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        CONFERE(p);
        QCOMPARE(f.Cabecalho->nome_vendedor->text(), QStringLiteral("VENDEDOR PADRAO"));
        QCOMPARE(f.Cabecalho->nome_cliente->text(), QStringLiteral("CONSUMIDOR"));
        const db::Result h = cabecalho();
        QCOMPARE(h.text(0, 1), QStringLiteral("CONSUMIDOR"));
        QCOMPARE(h.text(0, 2), QStringLiteral("111.444.777-35"));
        QCOMPARE(h.text(0, 4), QStringLiteral("VENDEDOR PADRAO"));
        // Puts the four columns back so that later sales open without preset codes; the venda()
        // call in init() does not name them.
        a->venda(QStringLiteral(
            "iniciar_codigo_vendedor = 'N', iniciar_codigo_cliente = 'N', codigo_vendedor = null, "
            "codigo_cliente = null"));
    }

    // The bureau button by the station's setting, once a customer is chosen.
    void botaoSPC() {
        // Deleting first leaves exactly one row for station 1, whatever was there before.
        c().exec(QStringLiteral("delete from parametros_spc where estacao = 1"));
        c().exec(QStringLiteral("insert into parametros_spc (estacao, exibebotaovenda) values (1, 'S')"));
        const qint64 k = cliente(QStringLiteral("SPC"));
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        // isHidden() reports the widget's own state, so the result does not depend on its parents
        // being on screen.
        QVERIFY(f.Cabecalho->BtnConsultaSPC->isHidden());
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QVERIFY(!f.Cabecalho->BtnConsultaSPC->isHidden());
        QVERIFY(!f.Cabecalho->limite->isHidden());
        CONFERE(p);
        // Takes the setting away again, as init() does not touch this table.
        c().exec(QStringLiteral("delete from parametros_spc where estacao = 1"));
    }

    // Leaving the complement of a fuel station goes to Incluir; the station keeps the credit limit
    // out.
    void complemento() {
        const qint64 k = cliente(QStringLiteral("POSTO"));
        // The business type must be in place before the window opens. With it the limit stays
        // hidden after a customer is entered, while botaoSPC() finds it shown for the default
        // type.
        a->tipoNegocio(5);
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QVERIFY(f.Cabecalho->limite->isHidden());
        f.Cabecalho->complemento->setFocus();
        QTest::keyClicks(f.Cabecalho->complemento, QStringLiteral("bomba 2"));
        // Typed in lower case and expected in capitals.
        QCOMPARE(f.Cabecalho->complemento->text(), QStringLiteral("BOMBA 2"));
        QTest::keyClick(f.Cabecalho->complemento, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), f.Barra->Incluir);
        CONFERE(p);
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstClienteVenda)
#include "tst_clientevenda.moc"
