// The consignment entry screen as the clerk works it: the station's work tables from the opening
// to the closing, the customer typed and looked up, the consumer's free name, the debt picture,
// the seller, the product lines with their stock questions, prices and rounding, the finish and
// its confirmation, the keys, the abandon and the menu item.

#include "platform/core/Clock.h"
#include "quotes/TelasOrcamentos.h"
#include "quotes/uFrmInclusaoCondicional.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_sql.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
const QDate kHoje(2026, 5, 20);
// The prompt texts are kept exactly as the screen shows them, spelling and punctuation included,
// since the scripted prompts are matched against them.
const QString kIrregular =
    QString::fromUtf8("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?");
const QString kNaoEncontrado = QString::fromUtf8("Código Não Encontrado !");
const QString kSemEstoque = QStringLiteral("Produto sem estoque Deseja continuar?");
const QString kAcimaEstoque =
    QStringLiteral("Quantidade maior que a de estoque do Produto, deseja continuar ?");
const QString kConfirma = QStringLiteral("Confima O Condicional ?");
const QString kSemValor = QStringLiteral("Condicional Sem Valor !");
const QString kAbandonar = QStringLiteral("Deseja realmente cancelar a condicional??");

// Sends the key to the focused widget, then runs the event loop and waits 5 ms more, because the
// screen may open editors or move the focus only after the key's own handler has returned.
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TeclaNoFoco(k, m);
    QApplication::processEvents();
    QTest::qWait(5);
}
void Clica(QWidget* w) {
    // A hidden button is reported as a failure instead of being clicked. The check returns from
    // this helper only, so the calling test continues.
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}
} // namespace

// The screen keeps the consignment being typed in two work tables named after the station,
// tmpcondicional1_1 for the header and tmpcondicional2_1 for the lines at station 1. The tests
// therefore check both the widgets and those tables, besides condicional1 and condicional2 where a
// booking ends up. init resets parameters and debts; the seller and the two products are made once
// and shared.
class TstFrmInclusaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // The window that cleanup closes and deletes. It turns null by itself if closing already
    // destroyed it.
    QPointer<TFrmInclusaoCondicional> w;

    // Without a connection the window uses c() and is kept in w for cleanup to remove. With a
    // connection of its own it is not kept, and the caller takes ownership of the object behind
    // the reference. Opening twice on c() in one test would overwrite w and lose the first window.
    TFrmInclusaoCondicional& abre(db::Connection* conexao = nullptr,
                                  const QString& estacao = QStringLiteral("1")) {
        auto* t = new TFrmInclusaoCondicional(conexao ? *conexao : c(), estacao, QStringLiteral("ANA"));
        if (!conexao)
            w = t;
        t->resize(1100, 700);
        t->show();
        t->activateWindow();
        if (!QTest::qWaitForWindowActive(t))
            qWarning("janela não ativa");
        QApplication::processEvents();
        return *t;
    }
    // Takes a piece of SQL as it is, for station 1 only. The tests call it before abre, so the
    // screen opens with the changed parameters.
    void condicional(const QString& atribuicoes) {
        c().exec(QStringLiteral("update parametros_condicional set ") + atribuicoes +
                 QStringLiteral(" where estacao = 1"));
    }
    void arredonda(const QString& m) {
        c().exec(QStringLiteral(
                     "update parametros_gerais_movimento set modo_arredondamento = :m where estacao = 1"),
                 {{QStringLiteral("m"), m}});
    }
    // Unless told otherwise the customer has credit and no SPC mark, the regular situation that
    // raises no question.
    qint64 cliente(const QString& nome, QMap<QString, QVariant> outras = {}) {
        outras.insert(QStringLiteral("nome"), nome);
        if (!outras.contains(QStringLiteral("credito")))
            outras.insert(QStringLiteral("credito"), QStringLiteral("S"));
        if (!outras.contains(QStringLiteral("spc")))
            outras.insert(QStringLiteral("spc"), QStringLiteral("N"));
        return InsereCliente(c(), outras);
    }
    // What the focused field holds replaced by the keys, then Enter.
    void digitaNoFoco(const QString& texto, bool enter = true) {
        // Differs by its first letter from the support function DigitaNoFoco: this one replaces
        // what the field holds and, by default, presses Enter. It needs a focused widget for the
        // keys to go to.
        QVERIFY(QApplication::focusWidget());
        SubstituiNoFoco(texto, enter);
        QTest::qWait(5);
    }
    // A customer and a seller typed, the focus then in the first line's code cell.
    void cabecalho(TFrmInclusaoCondicional& f, qint64 k) {
        // Enter on the customer's code moves to the seller's code, and Enter there adds a line and
        // opens the editor of its code cell. That last step is waited for, not checked at once.
        // After this call the next text typed is a product code.
        f.codigo_cliente->setFocus();
        digitaNoFoco(QString::number(k));
        QCOMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        digitaNoFoco(QString::number(vendedor_));
        QTRY_VERIFY(editandoCodigo(f));
    }
    // isAncestorOf is false for the grid itself, so this holds only while a child of the grid,
    // such as the cell's editor, has the focus. A cursor resting on the code cell without an
    // editor does not count.
    bool editandoCodigo(TFrmInclusaoCondicional& f) {
        QWidget* foco = QApplication::focusWidget();
        return foco && f.GridTmpCondicional2->isAncestorOf(foco) &&
               f.GridTmpCondicional2->currentIndex().column() == 0;
    }
    // The cells of the lines, as the grid shows them: code|name|un|price|qtd|total.
    QStringList linhas(TFrmInclusaoCondicional& f) {
        QStringList l;
        auto* m = f.GridTmpCondicional2->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cel;
            // Column 4, the credit unit price, is left out here, as is column 7, the credit total;
            // precosAPrazo covers them.
            for (int col : {0, 1, 2, 3, 5, 6})
                cel << m->index(i, col).data().toString();
            l << cel.join(u'|');
        }
        return l;
    }
    // Right arrows from the current cell to the column.
    void vaiPara(TFrmInclusaoCondicional& f, int coluna) {
        // The grid itself must have the focus, since an open editor would take the arrows. A
        // hidden column is stepped over: from 3, one Right lands on 5 when 4 is hidden. Aimed at a
        // hidden column, the loops still end, on the visible column before it.
        QTRY_VERIFY(f.GridTmpCondicional2->hasFocus());
        while (f.GridTmpCondicional2->currentIndex().column() < coluna)
            Tecla(Qt::Key_Right);
        while (f.GridTmpCondicional2->currentIndex().column() > coluna)
            Tecla(Qt::Key_Left);
    }
    bool existe(const char* tabela) { return TabelaExisteZeosPG(QLatin1String(tabela), c()); }
    // Gives -1 when no number comes back, which cannot be mistaken for the 0 of an empty table.
    // The table name is joined into the SQL, so it must be a literal from the test.
    qint64 conta(const char* tabela) {
        return c()
            .exec(QStringLiteral("select count(*) from ") + QLatin1String(tabela))
            .integer(0, 0)
            .value_or(-1);
    }
    qint64 vendedor_ = 0;

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Registers the quote screens, which itemDeMenu needs for its menu item to be found.
        RegistraTelasOrcamentos();
        vendedor_ = InsereVendedor(c(), QStringLiteral("CARLA VENDAS"));
        // The price of 0,25 is chosen by the arithmetic of the tests: 1,5 units give 0,375,
        // exactly halfway between two cents. The stock of 3 is the limit that
        // quantidadeAcimaDoEstoque works against.
        InsereProduto(c(), 101, QStringLiteral("BLUSA"),
                      {{QStringLiteral("custo"), 20},
                       {QStringLiteral("preco_vista"), QStringLiteral("0.25")},
                       {QStringLiteral("preco_prazo"), QStringLiteral("0.30")},
                       {QStringLiteral("estoque"), 3},
                       {QStringLiteral("aliquota"), QStringLiteral("FF")}});
        // With no stock, typing this product's code raises the question that product 101 does not.
        InsereProduto(c(), 102, QStringLiteral("COLAR"),
                      {{QStringLiteral("custo"), 5},
                       {QStringLiteral("preco_vista"), 40},
                       {QStringLiteral("preco_prazo"), 45},
                       {QStringLiteral("estoque"), 0}});
    }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // Parameters and debts start anew for each test, while customers and products remain. Any
        // test that changes a product has to put it back, as lancaPelaTela does.
        for (const char* t : {"parametros_condicional", "parametros_gerais_movimento", "receber"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Both stations get a row because duasEstacoes opens the screen at station 2 as well. The
        // defaults ask nothing, allow the price to be changed, and hide the credit prices.
        c().exec(QStringLiteral(
            "insert into parametros_condicional (estacao, bloquear_cliente, exibir_status_debito, "
            "permite_alterar_preco_un, MOSTRAR_PRECO_PRAZO, PRECO_V_P, "
            "INCLUIR_PRODUTO_AUTOMATICAMENTE) values (1, 'N', 'N', 'S', false, 'V', 'N'), "
            "(2, 'N', 'N', 'S', false, 'V', 'N')"));
        // The four thresholds, 0, 100, 500 and 1000, are the bounds that debito walks through.
        c().exec(QStringLiteral(
            "insert into parametros_gerais_movimento (estacao, modo_arredondamento, "
            "valor_debito_ate1, valor_debito_ate2, valor_debito_ate3, valor_debito_ate4) values "
            "(1, 'A', 0, 100, 500, 1000)"));
    }
    void cleanup() {
        // Closed before it is deleted, since closing is what drops the work tables; they would
        // otherwise be there when the next test opens the same station.
        if (w)
            w->close();
        delete w;
        // The booking hook is shared by all windows of the class. It is removed after each test,
        // because one test installs a lambda that refers to its own local variable, which is gone
        // by now.
        TFrmInclusaoCondicional::LancarCondicional() = nullptr;
        Clock::release();
    }

    // Opened, two lines typed, closed: the tables are gone and no consignment was stored.
    void abreEFechaSemRastro() {
        // The count is compared with its starting value, so consignments left by other tests do
        // not disturb the check.
        const qint64 antes = conta("condicional1");
        TFrmInclusaoCondicional& f = abre();
        for (const char* t : {"tmpcondicional1_1", "tmpcondicional2_1"})
            QVERIFY2(existe(t), t);
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Inclusão De Condicional"));
        QCOMPARE(f.emissao->text(), QStringLiteral("20/05/2026"));
        QCOMPARE(f.tipo->currentText(), QStringLiteral("Condicional"));
        QCOMPARE(f.tipo->count(), 2);
        QCOMPARE(f.tipo->itemText(1), QStringLiteral("Comodato"));
        QCOMPARE(QApplication::focusWidget(), f.codigo_cliente);
        QCOMPARE(f.cxButton1->toolTip(), QString::fromUtf8("Abandonar a Inclusão"));
        // F2 adds a line and opens its code cell. Escape in between is taken by the editor and
        // neither closes the screen nor removes the line, so the second F2 makes two rows, both
        // stored while still empty.
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_Escape); // only leaves the cell's editor
        Tecla(Qt::Key_F2);
        QCOMPARE(conta("tmpcondicional2_1"), 2);
        QVERIFY(editandoCodigo(f));
        f.close();
        for (const char* t : {"tmpcondicional1_1", "tmpcondicional2_1"})
            QVERIFY2(!existe(t), t);
        QCOMPARE(conta("condicional1"), antes);
    }

    // A bad station opens nothing; a table that cannot be made keeps the screen from opening.
    void estacaoETabelasRecusadas() {
        // The station becomes part of the table names, and one that is not a number is refused
        // with a Failure from the constructor.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 TFrmInclusaoCondicional(c(), QStringLiteral("1x"), QStringLiteral("ANA")));
        // The view takes the name that the second work table needs, so its creation fails and the
        // constructor passes on the database error.
        c().exec(QStringLiteral("create view tmpcondicional2_6 as select 1 as x"));
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 TFrmInclusaoCondicional(c(), QStringLiteral("6"), QStringLiteral("ANA")));
        c().exec(QStringLiteral("drop view tmpcondicional2_6"));
        // The first table may or may not have been left behind by the failed opening; "if exists"
        // covers both.
        c().exec(QStringLiteral("drop table if exists tmpcondicional1_6"));
    }

    // Two stations type at once, each in its own tables.
    void duasEstacoes() {
        // Declared before the second window, so it is destroyed after it: the window needs its
        // connection while it closes.
        auto outra = tdb->connect();
        TFrmInclusaoCondicional& um = abre();
        Tecla(Qt::Key_F2);
        // The unique_ptr takes over the window, since abre does not keep in w one opened on
        // another connection.
        std::unique_ptr<TFrmInclusaoCondicional> dois(&abre(outra.get(), QStringLiteral("2")));
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_F2);
        QCOMPARE(conta("tmpcondicional2_1"), 1);
        // Counted through the first connection, which means the second station's lines are visible
        // outside its own session. Only the station number in the name keeps the two apart.
        QCOMPARE(conta("tmpcondicional2_2"), 2);
        // Starting a new consignment empties station 2's lines and leaves the one line of station
        // 1. Closing likewise drops only the station's own tables.
        dois->IniciarCondicional();
        QCOMPARE(conta("tmpcondicional2_2"), 0);
        QCOMPARE(conta("tmpcondicional2_1"), 1);
        dois->close();
        QVERIFY(!existe("tmpcondicional2_2"));
        QVERIFY(existe("tmpcondicional2_1"));
        um.close();
        QVERIFY(!existe("tmpcondicional2_1"));
    }

    // The customer typed, by `bloquear_cliente` and its situation: the question, whether the
    // customer stays (with its address) and where the focus goes.
    void clienteDigitado_data() {
        QTest::addColumn<QString>("bloquear");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<int>("resposta"); // -1: nothing asked
        QTest::addColumn<bool>("aceito");
        // The answers travel as int, so that -1 can stand beside them for "nothing asked"; the
        // test turns them back into a PromptAnswer.
        const int S = int(PromptAnswer::Yes), N = int(PromptAnswer::No);
        // With the blocking on, an SPC mark alone is enough for the question, and Yes keeps the
        // customer. The next row has missing credit as the only reason and answers No.
        QTest::newRow("S, SPC, sim") << "S"
                                     << "S"
                                     << "S" << S << true;
        QTest::newRow("S, sem crédito, não") << "S"
                                             << "N"
                                             << "N" << N << false;
        QTest::newRow("S, regular") << "S"
                                    << "S"
                                    << "N" << -1 << true;
        // The same SPC mark as in the first row, but with the blocking off the customer is taken
        // without a question.
        QTest::newRow("N, SPC") << "N"
                                << "S"
                                << "S" << -1 << true;
    }
    void clienteDigitado() {
        QFETCH(QString, bloquear);
        QFETCH(QString, credito);
        QFETCH(QString, spc);
        QFETCH(int, resposta);
        QFETCH(bool, aceito);
        condicional(QStringLiteral("bloquear_cliente = '") + bloquear + u'\'');
        const qint64 k =
            cliente(QStringLiteral("MARIA SOUZA"), {{QStringLiteral("credito"), credito},
                                                    {QStringLiteral("spc"), spc},
                                                    {QStringLiteral("endereco"), QStringLiteral("Rua A")},
                                                    {QStringLiteral("numero"), QStringLiteral("12")},
                                                    {QStringLiteral("bairro"), QStringLiteral("Centro")},
                                                    {QStringLiteral("nome_cidade"), QStringLiteral("Natal")},
                                                    {QStringLiteral("nome_estado"), QStringLiteral("RN")}});
        TFrmInclusaoCondicional& f = abre();
        ScriptedPrompts p;
        if (resposta >= 0)
            p.expect(kIrregular, PromptAnswer(resposta));
        digitaNoFoco(QString::number(k));
        // With no expectation set, this checks that nothing was asked.
        CONFERE(p);
        if (aceito) {
            QCOMPARE(f.nome_cliente->text(), QStringLiteral("MARIA SOUZA"));
            // The street, number and district are put together in one field, while the city and
            // state have their own.
            QCOMPARE(f.endereco->text(), QString::fromUtf8("Rua A, Nº 12 - Bairro: Centro"));
            QCOMPARE(f.uf->text(), QStringLiteral("RN"));
            QCOMPARE(f.cidade->text(), QStringLiteral("Natal"));
            QVERIFY(f.nome_cliente->isReadOnly());
            QCOMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        } else {
            for (QLineEdit* e : {f.codigo_cliente, f.nome_cliente, f.endereco, f.uf, f.cidade})
                QVERIFY(e->text().isEmpty());
            // Waited for, as the focus may return to the code only after the refusal has been
            // handled.
            QTRY_COMPARE(QApplication::focusWidget(), f.codigo_cliente);
        }
    }

    // An unknown code is cleared with the warning; the consumer's name is free; "?" asks for a
    // code, then prints the sheet of the one typed.
    void desconhecidoConsumidorEFicha() {
        // Code 0 is the consumer. The row is replaced so the test does not depend on whether the
        // database already has one.
        c().exec(QStringLiteral("delete from clientes where codigo = 0"));
        c().exec(QStringLiteral(
            "insert into clientes (codigo, nome, credito, spc) values (0, 'CONSUMIDOR', 'S', 'N')"));
        TFrmInclusaoCondicional& f = abre();
        QList<qint64> fichas;
        // A recorder takes the place of the customer sheet, so the test learns which code would be
        // opened.
        f.ConsultaCadastroCliente = [&](qint64 k) { fichas << k; };
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8("Código Não Informado !"));
            // Pressed with the code empty: it warns and does not reach the recorder, as the final
            // list with one entry confirms.
            Clica(f.codigo_clienteConsulta);
            CONFERE(p);
        }
        {
            ScriptedPrompts p;
            p.expect(kNaoEncontrado);
            digitaNoFoco(QStringLiteral("987654"));
            CONFERE(p);
            QVERIFY(f.codigo_cliente->text().isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), f.codigo_cliente);
        }
        digitaNoFoco(QStringLiteral("0"));
        QCOMPARE(f.nome_cliente->text(), QStringLiteral("CONSUMIDOR"));
        // For code 0 the name stays open to typing and gets the focus, where a registered
        // customer's name is read-only and the focus goes to the seller.
        QVERIFY(!f.nome_cliente->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), f.nome_cliente);
        // Typed without Enter: the name must already be in the record after the keystrokes alone.
        digitaNoFoco(QStringLiteral("JOANA LIMA"), false);
        QCOMPARE(f.TmpCondicional1.nome_cliente, QStringLiteral("JOANA LIMA"));
        Clica(f.codigo_clienteConsulta);
        // Code 0 counts as a code that was given, unlike an empty field.
        QCOMPARE(fichas, QList<qint64>{0});
    }

    // The debt picture follows the overdue amount against the four thresholds.
    void debito_data() {
        QTest::addColumn<QString>("vencido");
        QTest::addColumn<int>("cara"); // -1: none
        // Each amount falls in a band closed at its upper bound: nothing gives picture 0, 50 lies
        // within 100, 500 and 1000 still belong to the bands they end, and 1500 is above the last
        // threshold and shows no picture.
        QTest::newRow("nada") << "" << 0;
        QTest::newRow("50") << "50" << 1;
        QTest::newRow("500") << "500" << 2;
        QTest::newRow("1000") << "1000" << 3;
        QTest::newRow("1500") << "1500" << -1;
    }
    void debito() {
        QFETCH(QString, vencido);
        QFETCH(int, cara);
        condicional(QStringLiteral("exibir_status_debito = 'S'"));
        const qint64 k = cliente(QStringLiteral("DEVEDORA"));
        if (!vencido.isEmpty()) {
            // The same amount is entered twice, once three days late and once due today. If
            // today's were counted, the 500 row would add up to 1000 and show picture 3 instead of
            // 2.
            InsereParcelaAberta(c(), k, kHoje.addDays(-3), vencido);
            InsereParcelaAberta(c(), k, kHoje, vencido); // due today: not yet overdue
        }
        TFrmInclusaoCondicional& f = abre();
        digitaNoFoco(QString::number(k));
        // QPixmap has no equality operator, so the pictures are compared as images. For -1 the
        // label must hold no pixmap at all.
        const QPixmap mostrada = f.ImagemStatus->pixmap();
        if (cara < 0)
            QVERIFY(mostrada.isNull());
        else
            QCOMPARE(mostrada.toImage(), f.cara[size_t(cara)].toImage());
    }

    // Booked from the screen on the raw printer: one copy and the second declined, the success
    // message, the address displays cleared and a new consignment started; the stock taken out.
    // A printer that cannot be opened shows its error and leaves nothing booked: the consignment
    // stays typed for another try.
    void lancaPelaTela_data() {
        QTest::addColumn<bool>("quebrada");
        QTest::newRow("impressa") << false;
        QTest::newRow("impressora quebrada") << true;
    }
    void lancaPelaTela() {
        QFETCH(bool, quebrada);
        // Replaces the printers for this test, so that what goes to code 04 can be read back.
        ImpressorasComprovante impressoras;
        QTemporaryDir pasta;
        // A device whose path does not exist in the temporary folder, so that opening it fails.
        print::PrinterRegistry::instance().addPrinter({QStringLiteral("Quebrada"), print::SinkKind::Device,
                                                       pasta.filePath(QStringLiteral("nao-existe"))});
        // The printer code stays 04 in both rows; only the destination changes, to the working
        // 'Caixa' or to the device that cannot be opened.
        condicional(
            QStringLiteral("impressora = '04 - Generico', numero_linhas_pular = 0, outra_impressora = '") +
            (quebrada ? QStringLiteral("Quebrada") : QStringLiteral("Caixa")) + QStringLiteral("'"));
        // The lines go before their headers. With both tables empty, the counts below can be
        // exactly 0 or 1, and the single header gives the number to look for on the slip.
        c().exec(QStringLiteral("delete from condicional2"));
        c().exec(QStringLiteral("delete from condicional1"));
        // Kept as text, both for the comparison after the booking and for restoring the product at
        // the end.
        const QString estoque = ColunaProduto(c(), 101, QStringLiteral("estoque"));
        const qint64 k =
            cliente(QStringLiteral("BEATRIZ"), {{QStringLiteral("endereco"), QStringLiteral("Rua A")}});
        TFrmInclusaoCondicional& f = abre();
        // Installs the screen's real booking. Without a hook the finish stops after the
        // confirmation, as vendedorLinhasVaziasEFinalizacao shows.
        TFrmInclusaoCondicional::LancarCondicional() = &TFrmInclusaoCondicional::LancaCondicionalTela;
        cabecalho(f, k);
        digitaNoFoco(QStringLiteral("101"));
        // A product just typed gets a quantity of 1, so one piece of 0,25 is what will be booked.
        QTRY_COMPARE(linhas(f).value(0), QStringLiteral("101|BLUSA|UN|0,25|1,00|0,25"));
        QVERIFY(!f.endereco->text().isEmpty());
        {
            ScriptedPrompts p;
            p.expect(kConfirma, PromptAnswer::Yes);
            // The failing printer gives one error naming it, and neither the second-copy question
            // nor the success message follows.
            if (quebrada) {
                p.expectContaining(QStringLiteral("Quebrada"));
            } else {
                p.expect(QStringLiteral("Deseja Imprimir Segunda Via?"), PromptAnswer::No);
                p.expect(QString::fromUtf8("Condicional Lançado Com Sucesso !"));
            }
            Tecla(Qt::Key_F, Qt::AltModifier);
            CONFERE(p);
        }
        QCOMPARE(conta("condicional1"), quebrada ? 0 : 1);
        QCOMPARE(conta("condicional2"), quebrada ? 0 : 1);
        // One piece leaves the stock only when the booking went through. The result is rescaled to
        // the original number of decimals because the values are compared as text.
        QCOMPARE(ColunaProduto(c(), 101, QStringLiteral("estoque")),
                 quebrada ? estoque
                          : (Decimal::fromString(estoque) - Decimal(1, 0))
                                .rescaled(Decimal::fromString(estoque).scale())
                                .toString());
        // After the error the typed line and the address are still there, ready for another try;
        // after a success both are gone.
        QCOMPARE(conta("tmpcondicional2_1"), quebrada ? 1 : 0);
        QCOMPARE(f.endereco->text().isEmpty(), !quebrada);
        const QByteArray b = impressoras.deCodigo(QStringLiteral("04"));
        QCOMPARE(b.contains("BEATRIZ"), !quebrada);
        if (!quebrada) {
            const qint64 n =
                c().exec(QStringLiteral("select numero from condicional1")).integer(0, 0).value_or(0);
            // The slip must carry the number the consignment was stored under, which is read back
            // from the table.
            QVERIFY(b.contains(QByteArray(QByteArray("N\xA7 Lanc.: ") + QByteArray::number(n))));
            QVERIFY(b.endsWith("\r\n\x1Bm"));
        }
        // the other tests count on the product's stock as it was
        c().exec(QStringLiteral("update produtos set estoque = :e where codigo = 101"),
                 {{QStringLiteral("e"), estoque}});
    }

    // Each seller code typed adds a line; the empty ones go at the finish, which then asks for
    // the confirmation; the booking (not installed) books nothing and the consignment stays.
    void vendedorLinhasVaziasEFinalizacao() {
        const qint64 k = cliente(QStringLiteral("BEATRIZ"));
        TFrmInclusaoCondicional& f = abre();
        cabecalho(f, k);
        QCOMPARE(f.nome_vendedor->text(), QStringLiteral("CARLA VENDAS"));
        // Leaves the editor of the first, still empty line, so the seller's field can be clicked
        // and the code typed a second time.
        Tecla(Qt::Key_Escape);
        Clica(f.codigo_vendedor);
        digitaNoFoco(QString::number(vendedor_));
        QTRY_COMPARE(conta("tmpcondicional2_1"), 2);
        QTRY_VERIFY(editandoCodigo(f));
        // Goes into the second line, the one just added; the first stays empty until the finish.
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(linhas(f).value(1), QStringLiteral("101|BLUSA|UN|0,25|1,00|0,25"));
        QCOMPARE(f.total->text(), QStringLiteral("0,25"));
        {
            ScriptedPrompts p;
            // No hook is installed here, so Yes leads to no booking and no further prompt.
            p.expect(kConfirma, PromptAnswer::Yes);
            Tecla(Qt::Key_F, Qt::AltModifier);
            CONFERE(p);
        }
        // The empty first line is removed by the finish itself, even though nothing is booked
        // afterwards.
        QCOMPARE(conta("tmpcondicional2_1"), 1);
        // The header is written in full before the booking is called: tipo 0 is the first entry of
        // the list, "Condicional", lancado is S, and the total of 0.25 comes from the one line
        // left.
        QCOMPARE(
            LinhasConsulta(
                c(), QStringLiteral("select codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, "
                                    "total, tipo, lancado, nome_usuario, emissao from tmpcondicional1_1")),
            QStringList{
                QStringLiteral("%1|BEATRIZ|%2|CARLA VENDAS|0.25|0|S|ANA|2026-05-20").arg(k).arg(vendedor_)});
        QCOMPARE(f.codigo_cliente->text(), QString::number(k));
        QCOMPARE(conta("condicional1"), 0);
        // With the booking installed, a success starts a new consignment.
        bool lancou = false;
        // The hook's return value tells the screen whether the booking succeeded. The assignment
        // both records the call and returns true, which makes the screen clear itself.
        TFrmInclusaoCondicional::LancarCondicional() = [&](TFrmInclusaoCondicional&) {
            return lancou = true;
        };
        {
            ScriptedPrompts p;
            p.expect(kConfirma, PromptAnswer::Yes);
            // The button takes the same path as Alt+F used above.
            Clica(f.Finalizar);
            CONFERE(p);
        }
        QVERIFY(lancou);
        QVERIFY(f.codigo_cliente->text().isEmpty());
        QCOMPARE(conta("tmpcondicional2_1"), 0);
    }

    // The checks of the finish in order; a declined confirmation empties the screen.
    void finalizacaoRecusadaEDeclinada() {
        const qint64 k = cliente(QStringLiteral("CLARA"));
        TFrmInclusaoCondicional& f = abre();
        f.codigo_cliente->setFocus();
        digitaNoFoco(QString::number(k));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8("Código Do Vendedor Não Informado !"));
            Tecla(Qt::Key_Escape); // a customer typed: Esc finishes
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        }
        // The accepted seller adds an empty line and opens its editor, so the first Escape below
        // only closes that editor, and the next one reaches the screen and tries to finish.
        digitaNoFoco(QString::number(vendedor_));
        Tecla(Qt::Key_Escape);
        {
            ScriptedPrompts p;
            p.expect(kSemValor);
            Tecla(Qt::Key_Escape);
            CONFERE(p);
        }
        QTRY_VERIFY(f.GridTmpCondicional2->hasFocus() || QApplication::focusWidget());
        f.GridTmpCondicional2->setFocus();
        // Puts the cursor on the code of the first line explicitly, so the typing does not depend
        // on where the warning left it.
        f.GridTmpCondicional2->setCurrentIndex(f.GridTmpCondicional2->model()->index(0, 0));
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(f.total->text(), QStringLiteral("0,25"));
        {
            ScriptedPrompts p;
            p.expect(kConfirma, PromptAnswer::No);
            Tecla(Qt::Key_F, Qt::AltModifier);
            CONFERE(p);
        }
        // Answering No discards the consignment, header and lines alike, which is different from a
        // booking that did not succeed, where it stays.
        QCOMPARE(conta("tmpcondicional2_1"), 0);
        QCOMPARE(conta("tmpcondicional1_1"), 0);
        for (QLineEdit* e : {f.codigo_cliente, f.nome_cliente, f.codigo_vendedor, f.nome_vendedor})
            QVERIFY(e->text().isEmpty());
        QCOMPARE(f.total->text(), QStringLiteral("0,00"));
        QCOMPARE(QApplication::focusWidget(), f.codigo_cliente);
        // Nothing typed now: Esc closes the screen.
        Tecla(Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // A product without stock: typed, the question (No clears the code, Yes takes it); searched,
    // nothing asked.
    void produtoSemEstoque() {
        TFrmInclusaoCondicional& f = abre();
        // Lines can be added and priced before any customer or seller is given.
        Tecla(Qt::Key_F2);
        {
            ScriptedPrompts p;
            p.expect(kSemEstoque, PromptAnswer::No);
            digitaNoFoco(QStringLiteral("102"));
            CONFERE(p);
            // After No the line remains, but without code, name, unit, price or total, and with a
            // quantity of 0,00.
            QTRY_COMPARE(linhas(f).value(0), QStringLiteral("||||0,00|"));
        }
        f.GridTmpCondicional2->setFocus();
        // The refused line is used again: the cursor goes back to its code cell and the same
        // product is typed once more.
        f.GridTmpCondicional2->setCurrentIndex(f.GridTmpCondicional2->model()->index(0, 0));
        {
            ScriptedPrompts p;
            p.expect(kSemEstoque, PromptAnswer::Yes);
            digitaNoFoco(QStringLiteral("102"));
            CONFERE(p);
            QTRY_COMPARE(linhas(f).value(0), QStringLiteral("102|COLAR|UN|40,00|1,00|40,00"));
        }
        // The cursor went two cells to the right of the code; Enter moves on to the price, whose
        // editor opens, and past the hidden credit price to the quantity.
        QCOMPARE(f.GridTmpCondicional2->currentIndex().column(), 2);
        Tecla(Qt::Key_Return);
        QCOMPARE(f.GridTmpCondicional2->currentIndex().column(), 3);
        // The grid does not have the focus because the price's editor, a child of it, does.
        QVERIFY(!f.GridTmpCondicional2->hasFocus());
        // Closes the price's editor without a change, so the next Enter belongs to the grid. It
        // goes from column 3 to 5, as column 4 is hidden.
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Return);
        QCOMPARE(f.GridTmpCondicional2->currentIndex().column(), 5);
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editandoCodigo(f));
        ScriptedPrompts p; // nothing may be asked
        QString titulo;
        QStringList colunas;
        // F6 opens the search and the second function works it while it is open. The title and the
        // visible column headings are copied out there, because the search window is not available
        // afterwards.
        QVERIFY(NaPesquisa(
            true, [] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                for (int i = 0; i < j.Grid->model()->columnCount(); ++i)
                    if (!j.Grid->isColumnHidden(i))
                        colunas << j.Grid->model()->headerData(i, Qt::Horizontal).toString();
                QTest::keyClicks(j.ChavePesquisa, QStringLiteral("COLAR"));
                j.confirmar->click();
            }));
        CONFERE(p);
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Produtos"));
        QCOMPARE(colunas.mid(0, 2), (QStringList{QString::fromUtf8("Código"), QStringLiteral("Produto")}));
        // Product 102 has no stock here either, yet choosing it in the search asks nothing. The
        // cursor lands on the price, column 3, and not on column 2 as after a typed code.
        QTRY_COMPARE(linhas(f).value(1), QStringLiteral("102|COLAR|UN|40,00|1,00|40,00"));
        QCOMPARE(f.GridTmpCondicional2->currentIndex().column(), 3);
        // Two lines of 40,00.
        QCOMPARE(f.total->text(), QStringLiteral("80,00"));
    }

    // Two lines of one product are each held against the whole stock (3), not against what the
    // other line takes; No keeps the quantity as it was.
    void quantidadeAcimaDoEstoque() {
        TFrmInclusaoCondicional& f = abre();
        for (int linha = 0; linha < 2; ++linha) {
            Tecla(Qt::Key_F2);
            QTRY_VERIFY(editandoCodigo(f));
            digitaNoFoco(QStringLiteral("101"));
            QTRY_COMPARE(linhas(f).size(), linha + 1);
            QTRY_COMPARE(f.GridTmpCondicional2->currentIndex().column(), 2);
            vaiPara(f, 5);
            // The second time round the two lines together take 6 of a stock of 3, and still
            // nothing is asked.
            ScriptedPrompts p; // 3 of a stock of 3: nothing asked
            digitaNoFoco(QStringLiteral("3"));
            CONFERE(p);
            QTRY_COMPARE(linhas(f).value(linha), QStringLiteral("101|BLUSA|UN|0,25|3,00|0,75"));
        }
        vaiPara(f, 5);
        {
            ScriptedPrompts p;
            // Four is above the stock of 3. After No the line keeps 3,00 and its total of 0,75;
            // the same 4 is then accepted with Yes.
            p.expect(kAcimaEstoque, PromptAnswer::No);
            digitaNoFoco(QStringLiteral("4"));
            CONFERE(p);
            QTRY_COMPARE(linhas(f).value(1), QStringLiteral("101|BLUSA|UN|0,25|3,00|0,75"));
        }
        vaiPara(f, 5);
        ScriptedPrompts p;
        p.expect(kAcimaEstoque, PromptAnswer::Yes);
        digitaNoFoco(QStringLiteral("4"));
        CONFERE(p);
        QTRY_COMPARE(linhas(f).value(1), QStringLiteral("101|BLUSA|UN|0,25|4,00|1,00"));
        // The first line's 0,75 and the second's 4 at 0,25, which is 1,00.
        QCOMPARE(f.total->text(), QStringLiteral("1,75"));
        // A digit typed on a total, which takes no typing, leaves the cursor on its line (the grid
        // would otherwise jump to the first line whose total starts with it).
        vaiPara(f, 6);
        QCOMPARE(f.GridTmpCondicional2->currentIndex().row(), 1);
        // The first line's total is 0,75 and the current line's is 1,00, so a keyboard search for
        // "0" would move the cursor to the first line.
        DigitaNoFoco(QStringLiteral("0"));
        QCOMPARE(f.GridTmpCondicional2->currentIndex().row(), 1);
        QCOMPARE(QApplication::focusWidget(), f.GridTmpCondicional2);
    }

    // The line total by the station's mode, typed as the clerk does; another mode leaves the
    // total empty and the finish stops with "Condicional Sem Valor !".
    void arredondamento_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("preco"); // typed into "Valor UN"; empty: the product's
        QTest::addColumn<QString>("total");
        // 1,5 at 0,25 is 0,375 and 2,5 at 0,25 is 0,625, both exact halves. Mode A gives 0,38 and
        // 0,62, the even cent in each case, while mode T cuts both down, to 0,37 and 0,62. Only
        // the first quantity tells the two modes apart.
        QTest::newRow("A 1,5") << "A"
                               << "1,5"
                               << ""
                               << "0,38";
        QTest::newRow("A 2,5") << "A"
                               << "2,5"
                               << ""
                               << "0,62";
        QTest::newRow("T 1,5") << "T"
                               << "1,5"
                               << ""
                               << "0,37";
        QTest::newRow("T 2,5") << "T"
                               << "2,5"
                               << ""
                               << "0,62";
        // 7 at 0,99 is exactly 6,93, so neither mode may alter it.
        QTest::newRow("A 7 × 0,99") << "A"
                                    << "7"
                                    << "0,99"
                                    << "6,93";
        QTest::newRow("T 7 × 0,99") << "T"
                                    << "7"
                                    << "0,99"
                                    << "6,93";
        // A mode other than A and T yields no total at all, not an unrounded one.
        QTest::newRow("outro modo") << "X"
                                    << "2"
                                    << "0,99"
                                    << "";
    }
    void arredondamento() {
        QFETCH(QString, modo);
        QFETCH(QString, qtd);
        QFETCH(QString, preco);
        QFETCH(QString, total);
        arredonda(modo);
        // Not checked with CONFERE, because only the rows with a quantity of 7 exceed the stock of
        // 3; in the others the expected question does not come up.
        ScriptedPrompts p;
        p.expectContaining(QStringLiteral("estoque"), PromptAnswer::Yes); // 7 of a stock of 3
        const qint64 k = cliente(QStringLiteral("DIANA"));
        TFrmInclusaoCondicional& f = abre();
        cabecalho(f, k);
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(f.GridTmpCondicional2->currentIndex().column(), 2);
        // A price typed and confirmed with Enter moves on to the quantity and opens its editor, so
        // no arrows are needed. Without a new price the cursor has to be taken from column 2 to
        // the quantity.
        if (!preco.isEmpty()) {
            vaiPara(f, 3);
            digitaNoFoco(preco);
            QTRY_COMPARE(f.GridTmpCondicional2->currentIndex().column(), 5);
            QTRY_VERIFY(!f.GridTmpCondicional2->hasFocus()); // the quantity's editor is open
        } else {
            vaiPara(f, 5);
        }
        digitaNoFoco(qtd);
        QTRY_COMPARE(f.GridTmpCondicional2->model()->index(0, 6).data().toString(), total);
        // The rest concerns only the mode that leaves the total empty.
        if (!total.isEmpty())
            return;
        ScriptedPrompts semValor;
        semValor.expect(kSemValor);
        Clica(f.Finalizar);
        CONFERE(semValor);
    }

    // With INCLUIR_PRODUTO_AUTOMATICAMENTE the next line is added once a product is found, not
    // after an unknown code, which returns the cursor to its cell.
    void proximaLinhaAutomatica() {
        condicional(QStringLiteral("INCLUIR_PRODUTO_AUTOMATICAMENTE = 'S'"));
        TFrmInclusaoCondicional& f = abre();
        Tecla(Qt::Key_F2);
        digitaNoFoco(QStringLiteral("101"));
        // One product typed gives two rows: its own and the empty one added after it, whose code
        // editor is already open.
        QTRY_COMPARE(linhas(f).size(), 2);
        QTRY_VERIFY(editandoCodigo(f));
        QCOMPARE(f.GridTmpCondicional2->currentIndex().row(), 1);
        {
            ScriptedPrompts p;
            p.expect(kNaoEncontrado);
            digitaNoFoco(QStringLiteral("999"));
            CONFERE(p);
        }
        // Gives a line that would be added late the time to appear before the rows are counted.
        QTest::qWait(30);
        QCOMPARE(linhas(f).size(), 2);
        QTRY_VERIFY(editandoCodigo(f));
        // The cursor is still on the line with the unknown code, ready for another one.
        QCOMPARE(f.GridTmpCondicional2->currentIndex().row(), 1);
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
    }

    // The credit prices: shown by MOSTRAR_PRECO_PRAZO, with their total; hidden otherwise, the
    // unit price then by PRECO_V_P.
    void precosAPrazo_data() {
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<QString>("precoVP");
        QTest::addColumn<QString>("valorUn");
        QTest::addColumn<QString>("totalPrazo");
        // The first row has the two prices side by side, the cash price as the unit price and 0,30
        // in the credit total. In the other two the credit total stays at 0,00, and PRECO_V_P
        // alone decides between 0,30 and 0,25.
        QTest::newRow("mostra") << true << "V"
                                << "0,25"
                                << "0,30";
        QTest::newRow("a prazo") << false << "P"
                                 << "0,30"
                                 << "0,00";
        QTest::newRow("à vista") << false << "V"
                                 << "0,25"
                                 << "0,00";
    }
    void precosAPrazo() {
        QFETCH(bool, mostrar);
        QFETCH(QString, precoVP);
        QFETCH(QString, valorUn);
        QFETCH(QString, totalPrazo);
        condicional(QStringLiteral("MOSTRAR_PRECO_PRAZO = %1, PRECO_V_P = '%2'")
                        .arg(mostrar ? QStringLiteral("true") : QStringLiteral("false"), precoVP));
        TFrmInclusaoCondicional& f = abre();
        // The credit columns stay in the model and are only hidden in the view, so their headings
        // can be read in all three cases.
        QCOMPARE(!f.GridTmpCondicional2->isColumnHidden(4), mostrar);
        QCOMPARE(!f.GridTmpCondicional2->isColumnHidden(7), mostrar);
        QCOMPARE(f.caixaTotalPrazo->isVisible(), mostrar);
        auto* m = f.GridTmpCondicional2->model();
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Valor UN. Prazo"));
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Valor Total Prazo"));
        Tecla(Qt::Key_F2);
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(m->index(0, 3).data().toString(), valorUn);
        QCOMPARE(f.total_prazo->text(), totalPrazo);
    }

    // Without `permite_alterar_preco_un` the unit price takes no typing: Enter passes over it, and
    // a digit typed there changes nothing.
    void precoSemPermissao() {
        condicional(QStringLiteral("permite_alterar_preco_un = 'N'"));
        TFrmInclusaoCondicional& f = abre();
        Tecla(Qt::Key_F2);
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(f.GridTmpCondicional2->currentIndex().column(), 2);
        QTRY_VERIFY(f.GridTmpCondicional2->hasFocus());
        Tecla(Qt::Key_Return);
        QCOMPARE(f.GridTmpCondicional2->currentIndex().column(), 3);
        // The grid keeps the focus, meaning that no editor opened on the price; with the
        // permission, the same Enter opens one, as produtoSemEstoque shows.
        QVERIFY(f.GridTmpCondicional2->hasFocus());
        // The digit goes to the grid itself. The next Enter moves on to the quantity, and the line
        // must still show 0,25.
        DigitaNoFoco(QStringLiteral("9"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(f.GridTmpCondicional2->currentIndex().column(), 5);
        Tecla(Qt::Key_Escape);
        QCOMPARE(linhas(f).value(0), QStringLiteral("101|BLUSA|UN|0,25|1,00|0,25"));
    }

    // F3 deletes the current line once asked; the abandon asks, empties and closes.
    void excluirEAbandonar() {
        TFrmInclusaoCondicional& f = abre();
        Tecla(Qt::Key_F2);
        digitaNoFoco(QStringLiteral("101"));
        QTRY_COMPARE(f.total->text(), QStringLiteral("0,25"));
        {
            ScriptedPrompts p;
            // No leaves the stored line in place; Yes removes it and brings the total back to
            // 0,00.
            p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            Tecla(Qt::Key_F3);
            CONFERE(p);
            QCOMPARE(conta("tmpcondicional2_1"), 1);
        }
        {
            ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            Tecla(Qt::Key_F3);
            CONFERE(p);
            QCOMPARE(conta("tmpcondicional2_1"), 0);
            QCOMPARE(f.total->text(), QStringLiteral("0,00"));
        }
        // An empty line is enough here: the abandon asks its question even when no product or
        // customer has been typed.
        Tecla(Qt::Key_F2);
        {
            ScriptedPrompts p;
            p.expect(kAbandonar, PromptAnswer::No);
            Clica(f.cxButton1);
            CONFERE(p);
            QVERIFY(f.isVisible());
        }
        ScriptedPrompts p;
        p.expect(kAbandonar, PromptAnswer::Yes);
        Clica(f.cxButton1);
        CONFERE(p);
        QVERIFY(!f.isVisible());
        // Abandoning closes the window, and with it goes the station's table, as on any closing.
        QVERIFY(!existe("tmpcondicional2_1"));
    }

    // The seller and the customer looked up: the titles and columns, what the choice fills.
    void pesquisas() {
        const qint64 k = cliente(QStringLiteral("ELISA PESQUISA"),
                                 {{QStringLiteral("nome_cidade"), QStringLiteral("Natal")}});
        TFrmInclusaoCondicional& f = abre();
        QString titulo;
        QStringList colunas;
        // Used for both searches. The title and columns are captured by reference and the columns
        // cleared first, so the second search does not add to the first one's.
        const auto olha = [&](TFrmPesquisaComum& j, const QString& busca) {
            titulo = j.windowTitle();
            colunas.clear();
            for (int i = 0; i < j.Grid->model()->columnCount(); ++i)
                if (!j.Grid->isColumnHidden(i))
                    colunas << j.Grid->model()->headerData(i, Qt::Horizontal).toString();
            QTest::keyClicks(j.ChavePesquisa, busca);
            j.confirmar->click();
        };
        // The focused field decides what F6 looks up: the customer's code here, and the seller's
        // code further down.
        QVERIFY(NaPesquisa(
            true, [] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) { olha(j, QStringLiteral("ELISA")); }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Clientes"));
        QCOMPARE(colunas.mid(0, 2), (QStringList{QStringLiteral("Nome"), QString::fromUtf8("Código")}));
        QCOMPARE(f.codigo_cliente->text(), QString::number(k));
        QCOMPARE(f.nome_cliente->text(), QStringLiteral("ELISA PESQUISA"));
        QCOMPARE(f.cidade->text(), QStringLiteral("Natal"));
        // QWidget::focusWidget tells which field the window itself remembers, even while it is not
        // active after the search closes. Only once the window is active again can the
        // application's own focus be checked.
        QTRY_COMPARE(f.focusWidget(), f.codigo_vendedor);
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        QVERIFY(NaPesquisa(
            true, [] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) { olha(j, QStringLiteral("CARLA")); }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Vendedores"));
        QCOMPARE(colunas.mid(0, 2), (QStringList{QString::fromUtf8("Código"), QStringLiteral("Vendedor")}));
        QCOMPARE(f.codigo_vendedor->text(), QString::number(vendedor_));
        QCOMPARE(f.nome_vendedor->text(), QStringLiteral("CARLA VENDAS"));
    }

    // The menu item opens one maximised child, writes one log line; closing drops the tables.
    void itemDeMenu() {
        JanelaTeste j;
        QAction* item = j.acao(QStringLiteral("InclusoDeCondicional1"));
        QVERIFY(item);
        QVERIFY(ItemRegistrado(QStringLiteral("InclusoDeCondicional1")));
        item->trigger();
        QApplication::processEvents();
        // The screen's global pointer is also held in a QPointer, so the test can see that the
        // object was really destroyed and the global cleared.
        QPointer<TFrmInclusaoCondicional> tela = FrmInclusaoCondicional;
        QVERIFY(tela);
        auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->isMaximized());
        QVERIFY(TabelaExisteZeosPG(QStringLiteral("tmpcondicional1_1"), j.c()));
        // The second trigger must find the open screen: the pointer stays the same and the log
        // still has one line.
        item->trigger();
        QCOMPARE(FrmInclusaoCondicional, tela.data());
        QCOMPARE(j.log(), QStringList{QString::fromUtf8("Inclusão De Condicional")});
        sub->close();
        // A deletion requested through deleteLater waits for the event loop. Sending the
        // DeferredDelete events here carries it out at once, so the checks that follow see the
        // screen gone and its table dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tela);
        QVERIFY(!FrmInclusaoCondicional);
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("tmpcondicional1_1"), j.c()));
    }
};

QTEST_MAIN(TstFrmInclusaoCondicional)
#include "tst_frminclusaocondicional.moc"
