// Sales booked at the counter brought into a new NF-e: the station's selection list, the merge by
// product, the payment of a single sale, the sale marks only on commit, two stations apart, a
// failure that leaves nothing, and the order-reference dialog.

#include "nfe/ImportacaoPedidosNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmImportaPedidosNFe.h"
#include "nfe/uFrmInserirNPednaNFe.h"
#include "platform/core/Failure.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaGravada.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <thread>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The single day all fixtures share: sales are issued on it, the selection filter starts and ends
// on it, and the note's clock is set to it. The due dates expected in casos are literals counted
// from it, so moving this day means rewriting them.
const QDate kDia(2026, 12, 18);

// A booked sale of the customer: its lines (product, qtd, unit price), its kind and installments.
qint64 Venda(db::Connection& c, qint64 cliente, const QList<std::tuple<qint64, QString, QString>>& linhas,
             const QString& tipo = S("V"), const QString& np = S("P"),
             const QList<std::pair<QDate, QString>>& parcelas = {}) {
    test::VendaGravada v;
    // The payment is the same whatever the lines are: 30.00 in cash less 6.00 of change is 24.00,
    // which matches a sale of 3 x 8.00. Cases that expect no payment on the note rely on these
    // non-zero values, since a wrongly copied payment would then show up as 30.00 and 6.00.
    v.cabecalho = {{S("emissao"), kDia},
                   {S("codigo_cliente"), cliente},
                   {S("nome_cliente"), S("ANA")},
                   {S("tipo"), tipo},
                   {S("np"), np},
                   {S("total"), S("0")},
                   {S("lancado"), S("S")},
                   {S("dinheiro"), S("30.00")},
                   {S("troco"), S("6.00")},
                   {S("cartao"), S("0")},
                   {S("cheque_bom"), S("0")},
                   {S("cheque_pre"), S("0")},
                   {S("ticket"), S("0")},
                   {S("outros"), S("0")}};
    for (const auto& [p, q, u] : linhas)
        v.linhas << test::Linha(p, S("PRODUTO %1").arg(p), q, u);
    v.parcelas = parcelas;
    // Returns the sale's number, which the tests later look up in vendas1 and in the selection
    // table.
    return test::GravaVendaTeste(c, v);
}

// Each row comes back as one string with its columns joined by a bar, so column order and the
// scale of the numeric columns are part of what the comparisons check.
QStringList Linhas(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return test::LinhasConsulta(c, sql, p);
}

} // namespace

// Each test walks the same path: book sales, fill the station's selection list, import, then read
// the tables back. The order matters, because the list is built from sales already booked and the
// import works from that list. The sale numbers differ between runs of the path, so they are kept
// in variables and not written as literals.
class TstImportacaoPedidosNFe : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;
    // Set by init for each test, then read by both helpers below, so these can't be used before
    // init has run.
    qint64 cliente_ = 0;
    db::Connection& c() { return db_->conn(); }

    // The request for one station. The note's time comes from the fixed day and not from the
    // system clock, which keeps the results independent of when the tests run.
    nfe::TImportacaoPedidosNFe Importacao(int estacao = 1) {
        nfe::TImportacaoPedidosNFe i;
        i.estacao = estacao;
        i.cliente = cliente_;
        i.nomeCliente = S("ANA");
        i.nota.agora = QDateTime(kDia, QTime(10, 0));
        i.nota.natureza = S("VENDA");
        return i;
    }
    // Fills the station's list with the customer's sales of the one day. The sales arrive already
    // ticked: most cases import straight after this call, and the one that wants nothing imported
    // has to untick its sale.
    void Seleciona(int estacao = 1) {
        nfe::TFiltroPedidosNFe f;
        f.cliente = cliente_;
        f.de = f.ate = kDia;
        nfe::PreencheSelecaoPedidos(c(), estacao, f);
    }

private Q_SLOTS:
    // QTest runs this before each test function and before each data row of casos, so no sale,
    // selection or note carries over and a count of zero really means that the test wrote nothing.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // Row 1 is what a line gets when its product names no fiscal profile. It is inserted when
        // the new database doesn't already have it, as a second row with the same code would upset
        // that lookup.
        if (c().exec(S("select 1 from configuracao_cfop where codigo = 1")).isEmpty())
            c().exec(S("insert into configuracao_cfop (codigo, cfop) values (1, 5102)"));
        // Profile 7 differs from row 1 in code, CST and ICMS rate, so a line that took the wrong
        // profile is visible: 7, 060 and 18.00 against 1, null and 0.00.
        c().exec(S(
            "insert into configuracao_cfop (codigo, cfop, cst_icms, cst_pis, cst_cofins, cst_ipi, icms, ipi) "
            "values (7, 5405, '060', '01', '01', '99', 18, 5)"));
        cliente_ = test::InsereCliente(c(), S("ANA"));
        // Product 10 points to profile 7 and product 11 to none; choosing between them in a sale
        // decides which tax data its note line should carry.
        test::InsereProduto(c(), 10, S("PRODUTO 10"),
                            {{S("codigo_perfil_fiscal"), 7}, {S("ncm"), S("61091000")}});
        test::InsereProduto(c(), 11, S("PRODUTO 11"));
    }
    void cleanup() { db_.reset(); }

    // The import's cases, each on its own sales.
    void casos_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("duas vendas, uma linha, preço médio") << 0;
        QTest::newRow("uma venda a prazo com parcelas") << 1;
        QTest::newRow("a mesma venda com outra: sem parcelas") << 2;
        QTest::newRow("nada marcado: nota vazia") << 3;
        QTest::newRow("produto sem perfil") << 4;
        QTest::newRow("venda à vista única: o pagamento") << 5;
    }
    void casos() {
        QFETCH(int, caso);
        // The installments add up to 24.00, the value of the 2 x 12.00 sale they are attached to.
        const QList<std::pair<QDate, QString>> tres{
            {kDia.addDays(30), S("10.00")}, {kDia.addDays(60), S("10.00")}, {kDia.addDays(90), S("4.00")}};
        // Cases with one sale leave b at 0 and don't read it afterwards.
        qint64 a = 0, b = 0;
        switch (caso) {
        case 0:
            a = Venda(c(), cliente_, {{10, S("2"), S("5.00")}});
            b = Venda(c(), cliente_, {{10, S("2"), S("7.00")}});
            break;
        case 1:
            // The first S("P") is the sale's tipo, replacing the default V, and it is what turns
            // the note's tipo from 0 to 1.
            a = Venda(c(), cliente_, {{10, S("2"), S("12.00")}}, S("P"), S("P"), tres);
            break;
        case 2:
            a = Venda(c(), cliente_, {{10, S("2"), S("12.00")}}, S("P"), S("P"), tres);
            // Another product on purpose: with product 10 again the two sales would merge into one
            // line and the count of two below would fail.
            b = Venda(c(), cliente_, {{11, S("1"), S("3.00")}});
            break;
        case 3:
            a = Venda(c(), cliente_, {{10, S("1"), S("5.00")}});
            break;
        case 4:
            a = Venda(c(), cliente_, {{11, S("3"), S("2.50")}});
            break;
        case 5:
            a = Venda(c(), cliente_, {{11, S("3"), S("8.00")}});
            break;
        }
        Seleciona();
        // The untick has to come after the list is filled, as there is no row to change before
        // that.
        if (caso == 3)
            nfe::MarcaPedido(c(), 1, a, false);
        const qint64 n = nfe::ImportaPedidosNFe(c(), Importacao());
        const db::Params p{{S("n"), n}};
        const QStringList linhas = Linhas(
            c(),
            S("select codigo_produto, qtd, valor_un, valor_total, codigo_cfop, coalesce(cst_icms, '-'), "
              "icms from nota2 where numero = :n order by pk"),
            p);
        const QStringList cab = Linhas(c(),
                                       S("select tipo, codigo_cliente, nome_cliente, dinheiro, troco, "
                                         "local_entrega from nota1 where numero = :n"),
                                       p);
        const QStringList parcelas =
            Linhas(c(), S("select vencimento, valor from nota3 where numero = :n order by pk"), p);
        // A sale that was not imported has a null documento, shown here as a dash; an imported one
        // shows the number of its note.
        const QStringList marcas =
            Linhas(c(), S("select numero, coalesce(documento::text, '-') from vendas1 order by numero"));
        const QString cli = QString::number(cliente_);
        const QString N = QString::number(n);
        switch (caso) {
        case 0:
            // The two sales merge into 2 + 2 = 4 units worth 2 x 5.00 + 2 x 7.00 = 24.00, so the
            // unit price is 24.00 / 4 = 6.00.
            QCOMPARE(linhas, QStringList{S("10|4.0000|6.000000|24.0000|7|060|18.00")});
            QCOMPARE(marcas, (QStringList{QString::number(a) + u'|' + N, QString::number(b) + u'|' + N}));
            // Both sales carry cash and change, yet the note shows 0.00 for each: with more than
            // one sale the payment is not brought over.
            QCOMPARE(cab, QStringList{S("0|") + cli + S("|ANA|0.00|0.00|0")});
            break;
        case 1:
            QCOMPARE(cab.value(0).left(2), S("1|"));
            // Counted from 18 December 2026: 30 days give 17 January, 60 give 16 February and 90
            // give 18 March 2027.
            QCOMPARE(parcelas,
                     (QStringList{S("2027-01-17|10.00"), S("2027-02-16|10.00"), S("2027-03-18|4.00")}));
            break;
        case 2:
            // One of the two sales is on credit with installments, but joined with another the
            // note falls back to tipo 0 and gets none.
            QCOMPARE(cab.value(0).left(2), S("0|"));
            QVERIFY(parcelas.isEmpty());
            QCOMPARE(linhas.size(), 2);
            break;
        case 3:
            // With nothing ticked the import still creates the note's header and returns its
            // number; it has no lines and the sale stays unmarked.
            QVERIFY(linhas.isEmpty());
            QCOMPARE(cab.size(), 1);
            QCOMPARE(marcas, QStringList{QString::number(a) + S("|-")});
            break;
        case 4:
            QCOMPARE(linhas, QStringList{S("11|3.0000|2.500000|7.5000|1|-|0.00")});
            break;
        case 5:
            QCOMPARE(cab, QStringList{S("0|") + cli + S("|ANA|30.00|6.00|0")});
            break;
        }
    }

    // A failure after the first sale leaves no note, no line and no sale marked.
    void falhaNoMeio() {
        Venda(c(), cliente_, {{10, S("2"), S("5.00")}});
        Venda(c(), cliente_, {{11, S("2"), S("7.00")}});
        Seleciona();
        nfe::TImportacaoPedidosNFe i = Importacao();
        int vendas = 0;
        // The import calls this hook with each sale it has handled. Throwing on the first call
        // stops it while the second sale is still pending, when part of the work may already be
        // written.
        i.depoisDaVenda = [&](qint64) {
            if (++vendas == 1)
                throw Failure(S("falha injetada"));
        };
        QVERIFY_THROWS_EXCEPTION(Failure, nfe::ImportaPedidosNFe(c(), i));
        // These counts run on the connection that did the import, which would see its own
        // uncommitted rows. Zero therefore shows that the work was rolled back, not merely left
        // uncommitted.
        QCOMPARE(Linhas(c(), S("select count(*) from nota1")), QStringList{S("0")});
        QCOMPARE(Linhas(c(), S("select count(*) from nota2")), QStringList{S("0")});
        QCOMPARE(Linhas(c(), S("select count(*) from vendas1 where documento is not null")),
                 QStringList{S("0")});
    }

    // Two stations fill their lists at once: each keeps its own rows and imports only its own.
    void duasEstacoes() {
        const qint64 a = Venda(c(), cliente_, {{10, S("1"), S("5.00")}});
        const qint64 outro = test::InsereCliente(c(), S("BETO"));
        const qint64 b = test::GravaVendaTeste(
            c(), test::VendaGravada{{{S("emissao"), kDia},
                                     {S("codigo_cliente"), outro},
                                     {S("tipo"), S("V")},
                                     {S("np"), S("P")},
                                     {S("lancado"), S("S")}},
                                    {test::Linha(11, S("PRODUTO 11"), S("1"), S("3.00"))},
                                    {},
                                    0});
        // The second station needs its own connection, because both fill their lists at the same
        // moment from different threads.
        auto outra = db_->connect();
        // Repeating the race gives the two fills more chances to overlap. It also refills the same
        // lists twenty times, so the single row per station expected afterwards shows that a fill
        // replaces the earlier rows.
        for (int volta = 0; volta < 20; ++volta) {
            std::thread t([&] {
                nfe::TFiltroPedidosNFe f;
                f.cliente = outro;
                f.de = f.ate = kDia;
                nfe::PreencheSelecaoPedidos(*outra, 2, f);
            });
            Seleciona(1);
            t.join();
        }
        QCOMPARE(Linhas(c(), S("select estacao, numero_pedido from importapedidos_nfe order by estacao")),
                 (QStringList{S("1|") + QString::number(a), S("2|") + QString::number(b)}));
        // Emptying one station's list must leave the other's rows in place, since the import that
        // follows depends on them.
        nfe::EsvaziaSelecaoPedidos(c(), 1);
        QCOMPARE(Linhas(c(), S("select estacao from importapedidos_nfe")), QStringList{S("2")});
        nfe::TImportacaoPedidosNFe i = Importacao(2);
        i.cliente = outro;
        const qint64 n = nfe::ImportaPedidosNFe(*outra, i);
        QCOMPARE(Linhas(c(), S("select codigo_produto from nota2 where numero = :n"), {{S("n"), n}}),
                 QStringList{S("11")});
    }

    // The editor: the dialog typed as the clerk does, the note shown in the editing mode; with an
    // empty customer code nothing is made; a failure leaves the editor as the database is.
    void pelaTela() {
        const qint64 a = Venda(c(), cliente_, {{10, S("2"), S("5.00")}});
        Venda(c(), cliente_, {{10, S("2"), S("7.00")}});
        auto w = test::AbreEditorNFe(c());
        QVERIFY(w->importar_pedido->isEnabled());
        // The dialog's keys typed once it is up and active; closed when they left it open.
        const auto noDialogo = [](std::function<void(TFrmImportaPedidosNFe&)> passos) {
            // The timer is queued before the click that opens the dialog. That click blocks in the
            // modal dialog's own event loop, and it is this loop that fires the timer. The steps
            // are captured by copy because noDialogo has returned by then.
            QTimer::singleShot(0, [passos] {
                auto* d = qobject_cast<TFrmImportaPedidosNFe*>(QApplication::activeModalWidget());
                if (!d)
                    return;
                QApplication::setActiveWindow(d);
                if (!QTest::qWaitForWindowActive(d))
                    qWarning("dialog not active");
                passos(*d);
                // Without this the modal loop would go on and the click that opened the dialog
                // would not return. It is also reached when a check inside the steps fails, as
                // that leaves the steps but not this lambda.
                if (d->isVisible())
                    d->reject();
            });
        };
        const auto digita = [&](const QString& codigo, bool desmarcaPrimeira) {
            // Captured by value, since the code and the flag are parameters of digita, which has
            // ended when the steps run.
            noDialogo([=](TFrmImportaPedidosNFe& d) {
                QCOMPARE(d.windowTitle(), S("Importação de Pedidos na NFe"));
                d.codigo_cliente->setFocus();
                test::DigitaNoFoco(codigo);
                // Return in the customer field is what loads the grid, so the row count is checked
                // after it and before any row is touched.
                test::TeclaNoFoco(Qt::Key_Return);
                QCOMPARE(d.Grade->rowCount(), 2);
                if (desmarcaPrimeira) {
                    d.Grade->setFocus();
                    // Space acts on the current cell, so the tick column of the first row has to
                    // be current. That row holds sale a, as the final check on unmarked sales
                    // confirms.
                    d.Grade->setCurrentCell(0, 4);
                    test::TeclaNoFoco(Qt::Key_Space);
                }
                QTest::mouseClick(d.btnImportar, Qt::LeftButton);
            });
        };
        // Empty code: nothing.
        noDialogo([](TFrmImportaPedidosNFe& d) { QTest::mouseClick(d.btnImportar, Qt::LeftButton); });
        QTest::mouseClick(w->importar_pedido, Qt::LeftButton);
        QCOMPARE(Linhas(c(), S("select count(*) from nota1")), QStringList{S("0")});

        // A failure in the middle: nothing stored, the editor as it was.
        w->ImportacaoPedidosTeste = [](qint64) { throw Failure(S("falha injetada")); };
        test::ScriptedPrompts prompts;
        // Registered before the click, because the message appears while the click is still being
        // handled.
        prompts.expect(S("falha injetada"));
        digita(QString::number(cliente_), false);
        QTest::mouseClick(w->importar_pedido, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(Linhas(c(), S("select count(*) from nota1")), QStringList{S("0")});
        QVERIFY(!w->Edicao());
        QCOMPARE(w->numero->text(), QString());

        // The first sale unticked: one sale imported, its payment copied.
        w->ImportacaoPedidosTeste = nullptr;
        digita(QString::number(cliente_), true);
        QTest::mouseClick(w->importar_pedido, Qt::LeftButton);
        QVERIFY(w->Edicao());
        QVERIFY(!w->incluir->isEnabled());
        QCOMPARE(w->nome_cliente->text(), S("ANA"));
        const QString n = w->numero->text();
        // The price 7.00 with 2 units identifies the second sale. Had the first one come in too,
        // the line would read 4 units at 6.00.
        QCOMPARE(
            Linhas(c(), S("select qtd, valor_un from nota2 where numero = :n"), {{S("n"), n.toLongLong()}}),
            QStringList{S("2.0000|7.000000")});
        QCOMPARE(Linhas(c(), S("select numero from vendas1 where documento is null")),
                 QStringList{QString::number(a)});
    }

    // The order reference of a line: an order without its item number is refused; an item number
    // alone is taken; Cancel writes nothing.
    void referenciaDoPedido() {
        test::GravaParametrosNFeTeste(c(), 1, 1, 0);
        // A bare note with one line whose order fields are null, the state the dialog is opened
        // on.
        c().exec(S("insert into nota1 (numero, loja) values (5, 1)"));
        c().exec(S("insert into nota2 (pk, loja, numero, codigo_produto, p_s) values (1, 1, 5, 10, 'P')"));
        const auto linha = [&] {
            return Linhas(
                c(), S("select coalesce(numero_pedido, '-'), coalesce(numero_item_pedido::text, '-') from "
                       "nota2 where pk = 1"));
        };
        {
            TFrmInserirNPednaNFe d(c(), 1, 1);
            test::MostraAtiva(d);
            QCOMPARE(d.windowTitle(), S("Informações sobre o Pedido"));
            d.numero_pedido->setFocus();
            test::DigitaNoFoco(S("PED-9"));
            test::ScriptedPrompts prompts;
            prompts.expect(S("Favor informar o Número do Item no Pedido"));
            QTest::mouseClick(d.btnConfirmar, Qt::LeftButton);
            CONFERE(prompts);
            // The refusal keeps the dialog open and moves the focus to the field still to be
            // filled in.
            QCOMPARE(QApplication::focusWidget(), d.numero_item_pedido);
            QVERIFY(!d.alterououtros);
            QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
            QVERIFY(!d.alterououtros);
        }
        QCOMPARE(linha(), QStringList{S("-|-")});
        {
            TFrmInserirNPednaNFe d(c(), 1, 1);
            test::MostraAtiva(d);
            d.numero_item_pedido->setFocus();
            test::DigitaNoFoco(S("3"));
            QTest::mouseClick(d.btnConfirmar, Qt::LeftButton);
            QVERIFY(d.alterououtros);
        }
        QCOMPARE(linha(), QStringList{S("-|3")});
        {
            // A new dialog on the same line, now with item 3 stored. The order is accepted without
            // typing an item number, and the final 3 shows that the stored one is kept.
            TFrmInserirNPednaNFe d(c(), 1, 1);
            test::MostraAtiva(d);
            d.numero_pedido->setFocus();
            test::DigitaNoFoco(S("PED-9"));
            QTest::mouseClick(d.btnConfirmar, Qt::LeftButton);
            QVERIFY(d.alterououtros);
        }
        QCOMPARE(linha(), QStringList{S("PED-9|3")});
    }
};

// Supplies a main with the QApplication that the editor and the dialogs need. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TstImportacaoPedidosNFe)
#include "tst_importacaopedidosnfe.moc"
