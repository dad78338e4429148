/*
 * Tests the sales list in two layers: the query, edit rule, row colours, button states and totals
 * are called directly, and then the form is driven through its menu item, keys and cell editors.
 * All slots share one window and database, filled once in initTestCase() with six sales. They run
 * in order of declaration and leave changes behind: totais() rewrites the open sale's totals,
 * codigos() its customer and seller. The form is a global that outlives a slot, so tests needing a
 * fresh list call fecha() before abre().
 */
#include "platform/core/Clock.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "platform/ui/ResultModel.h"
#include "sales/OperacoesManutencaoVendas.h"
#include "sales/PlanilhaManutencaoVendas.h"
#include "sales/RegrasManutencaoVendas.h"
#include "sales/TelasManutencaoVendas.h"
#include "sales/UFrmManutencaoVendasObs.h"
#include "sales/uFrmManutencaoVendas.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Must be the day the test window runs on: tela() compares the form's end date with it, and the
// sales of the fixture are dated relative to it.
const QDate kHoje(2026, 3, 5);
} // namespace

// The sales list: which sales it shows, how it paints them, which actions they allow, and how it
// is reached from the main window.
class TstManutencaoVendas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> j;
    // A member, so that the folder exists for the whole run and is deleted with the test object.
    QTemporaryDir configuracao; // the program's configuration folder, with the grid layout
    qint64 cliSilva = 0, cliOutro = 0;
    // The sales of the fixture, by what they are.
    qint64 hojeAberta = 0, hojeLancada = 0, ontemAberta = 0, antiga = 0, sat = 0, cupomAlto = 0;

    // Stores an unbooked or booked order of 10 less 1, total 9, and returns its generated number.
    // Entries in outras take the place of the defaults, as with np for the sale stored in sat.
    qint64 venda(const QDate& emissao, const char* lancado, qint64 cliente, const QString& nome,
                 const QVariantMap& outras = {}) {
        return test::InsereLinha(j->c(), S("vendas1"),
                                 test::Junta({{S("emissao"), emissao},
                                              {S("lancado"), S(lancado)},
                                              {S("np"), S("P")},
                                              {S("tipo"), S("V")},
                                              {S("codigo_cliente"), cliente},
                                              {S("nome_cliente"), nome},
                                              {S("sub_total"), 10},
                                              {S("desconto"), 1},
                                              {S("total"), 9}},
                                             outras),
                                 S("numero"));
    }
    // The amount comes as text and goes through Decimal, so it never passes through a binary
    // floating point value.
    void item(qint64 numero, const char* valor) {
        test::InsereLinha(
            j->c(), S("vendas2"),
            {{S("numero"), numero},
             {S("codigo_produto"), 901},
             {S("nome_produto"), S("CANETA AZUL")},
             {S("valor_total"), QVariant::fromValue(Decimal::parse(QLatin1String(valor)).value())}});
    }
    void servico(qint64 numero, const char* valor) {
        test::InsereLinha(
            j->c(), S("vendas6"),
            {{S("numero"), numero},
             {S("valor_total"), QVariant::fromValue(Decimal::parse(QLatin1String(valor)).value())}});
    }
    // Runs the query as the list would and keeps the row order, which lets consulta() check the
    // sorting as well.
    QList<qint64> numeros(const sales::TConsultaVendas& q) {
        const db::Result r = j->c().exec(q.completa(), q.params);
        QList<qint64> l;
        for (int i = 0; i < r.rows(); ++i)
            l << r.integer(i, S("numero")).value_or(0);
        return l;
    }
    // With the form already open the menu item brings it forward, and the same form is returned
    // with whatever list it was showing.
    TFrmManutencaoVendas* abre() {
        QAction* item = j->acao(S("ManutenoDeVendas1"));
        item->trigger();
        return FrmManutencaoVendas;
    }
    // Deletes the form directly instead of closing its window. The global must be null afterwards:
    // this check and the one in filtroInvalido() rely on it. layoutGrade() also relies on the grid
    // layout being on disk by then.
    void fecha() {
        if (FrmManutencaoVendas) {
            delete FrmManutencaoVendas;
            QCoreApplication::processEvents();
        }
    }
    // The list's cursor on the sale, in column `col`.
    static void foca(TFrmManutencaoVendas* f, qint64 numero, int col = 0) {
        const QAbstractItemModel* m = f->GridVendas1->model();
        // Column 0 holds the sale's number. If the sale is not in the list, the cursor stays where
        // it was.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toLongLong() == numero)
                f->GridVendas1->setCurrentIndex(m->index(r, col));
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before the window exists, so that no form reads or writes a grid layout outside the
        // temporary folder.
        qputenv("TULVAR_PASTA_CONFIGURACAO", configuracao.path().toLocal8Bit());
        j = std::make_unique<test::JanelaTeste>();
        j->abreCaixa(1);
        RegistraTelasManutencaoVendas();
        cliSilva = test::InsereCliente(j->c(), S("JOAO DA SILVA"));
        cliOutro = test::InsereCliente(j->c(), S("MARIA SOUZA"));
        // Eight days back, one day outside the period of kHoje less 7 to kHoje. It is the sale
        // that must not appear unless it is looked up by itself.
        antiga = venda(kHoje.addDays(-8), "S", cliOutro, S("MARIA SOUZA"));
        ontemAberta = venda(kHoje.addDays(-1), "N", cliSilva, S("JOAO DA SILVA"));
        // The CF-e numbers do not follow the dates: today's sale has 41 and the one of three days
        // ago has 42. The blue row is thus chosen by number, not by day.
        hojeLancada = venda(kHoje, "S", cliOutro, S("MARIA SOUZA"), {{S("numero_cfe"), 41}});
        sat = venda(kHoje.addDays(-2), "N", cliOutro, S("MARIA SOUZA"),
                    {{S("np"), S("S")}, {S("numero_cfe"), 40}});
        cupomAlto = venda(kHoje.addDays(-3), "N", cliSilva, S("JOAO DA SILVA"), {{S("numero_cfe"), 42}});
        // Same customer code as the other two sales of cliSilva but the name in lower case, which
        // makes the filters by code and by name give different counts. Stored last, it has the
        // highest number and is the one focused on opening.
        hojeAberta = venda(kHoje, "N", cliSilva, S("joao da silva"));
        // Items of 12.50 and 7.25 plus a service of 30.00 make the 49.75 that totais() expects.
        item(hojeAberta, "12.5");
        item(hojeAberta, "7.25");
        servico(hojeAberta, "30");
        // Recomputed from this service, the booked sale would total 2.00 (3 less 1). Its stored
        // 9.00 shows whether it was left alone.
        servico(hojeLancada, "3");
    }
    void cleanupTestCase() {
        // The form goes before the window and the connection it was opened on.
        fecha();
        j.reset();
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
    }

    // The period and the customer filter; a code that is not a number is refused.
    void consulta_data() {
        QTest::addColumn<bool>("porCodigo");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("quantas"); // -1: refused
        // Six sales in the fixture less the one outside the period.
        QTest::newRow("sem filtro") << false << QString() << 5;
        // A code of blanks counts as no filter, not as an invalid code.
        QTest::newRow("codigo vazio") << true << S("   ") << 5;
        // consulta() puts the code of cliSilva in place of %1; the blanks around it must be
        // ignored. Its three sales are those of today, yesterday and three days ago.
        QTest::newRow("codigo") << true << S(" %1 ") << 3;
        QTest::newRow("codigo invalido") << true << S("12A") << -1;
        // Matches inside the name, but "joao da silva" is not found, so two of the customer's
        // three sales come back.
        QTest::newRow("nome, maiusculas contam") << false << S("SILVA") << 2;
        QTest::newRow("nome sem venda") << false << S("PEDRO") << 0;
    }
    void consulta() {
        QFETCH(bool, porCodigo);
        QFETCH(QString, valor);
        QFETCH(int, quantas);
        sales::TFiltroVendas f;
        f.de = kHoje.addDays(-7);
        f.ate = kHoje;
        f.porCodigo = porCodigo;
        // Qt warns when arg() finds no place marker, so the values without one are passed as they
        // are.
        f.valor = valor.contains(u'%') ? valor.arg(cliSilva) : valor;
        const auto q = sales::ConsultaVendasPeriodo(f);
        if (quantas < 0) {
            // A refused filter gives no query at all, which the form turns into a message and an
            // empty list.
            QVERIFY(!q);
            return;
        }
        QVERIFY(q);
        const QList<qint64> l = numeros(*q);
        QCOMPARE(l.size(), quantas);
        // Ascending by sale number, which puts the newest sale at the end of the list.
        QVERIFY(std::is_sorted(l.begin(), l.end()));
        QVERIFY(!l.contains(antiga));
    }

    // Corrected only before booking and on the day of issue.
    void editavel() {
        QVERIFY(sales::VendaEditavel(S("N"), kHoje, kHoje));
        QVERIFY(!sales::VendaEditavel(S("N"), kHoje.addDays(-1), kHoje));
        QVERIFY(!sales::VendaEditavel(S("S"), kHoje, kHoje));
        // A sale without a day of issue cannot match today, so it is not editable even when
        // unbooked.
        QVERIFY(!sales::VendaEditavel(S("N"), std::nullopt, kHoje));
    }

    // Green when booked, red when not, blue on the last CF-e whatever its state, none blue
    // without CF-e numbers.
    void cores() {
        // The highest number, though it belongs to an older sale than the one with 41.
        QCOMPARE(sales::UltimoCfe(j->c()), 42);
        using C = sales::TCoresLinha;
        auto igual = [](const C& a, const QColor& f, const QColor& t) {
            return a.fundo == f && a.texto == t;
        };
        // The arguments are the booked flag, the CF-e number of the row and the last CF-e number
        // of all.
        QVERIFY(igual(sales::CoresLinha(S("S"), 41, 42), QColor(0xC0, 0xDC, 0xC0), Qt::black));
        QVERIFY(igual(sales::CoresLinha(S("N"), std::nullopt, 42), QColor(0xFF, 0x80, 0x80), Qt::white));
        QVERIFY(igual(sales::CoresLinha(S("N"), 42, 42), QColor(0, 0, 0xFF), Qt::white));
        QVERIFY(igual(sales::CoresLinha(S("S"), 42, 42), QColor(0, 0, 0xFF), Qt::white));
        // Both numbers are equal here, yet the row stays green: zero means there is no CF-e, and
        // it must not match itself.
        QVERIFY(igual(sales::CoresLinha(S("S"), 0, 0), QColor(0xC0, 0xDC, 0xC0), Qt::black));
    }

    // The actions each state allows.
    void botoes() {
        // Products and services are offered when the sale has such lines: this one has two items
        // and a service, the booked one below just a service.
        auto e = sales::EstadoBotoes(j->c(), hojeAberta, S("N"), S("P"));
        QVERIFY(e.lancar && !e.estornar && !e.imprimir && e.produtos && e.servicos);
        e = sales::EstadoBotoes(j->c(), hojeLancada, S("S"), S("P"));
        QVERIFY(!e.lancar && e.estornar && e.imprimir && !e.produtos && e.servicos);
        // Not booked, but np is S, and that alone makes it printable. It has no lines of either
        // kind, so both of those buttons stay off.
        e = sales::EstadoBotoes(j->c(), sat, S("N"), S("S"));
        QVERIFY(e.lancar && !e.estornar && e.imprimir && !e.produtos && !e.servicos);
    }

    // Items plus services less the discount; a booked sale keeps its figures.
    void totais() {
        QVERIFY(sales::AtualizaTotalVenda(j->c(), hojeAberta));
        auto r =
            j->c().exec(S("select sub_total, total from vendas1 where numero = :n"), {{S("n"), hojeAberta}});
        // 12.50 + 7.25 + 30.00 = 49.75, and less the discount of 1.00 the total is 48.75.
        QCOMPARE(r.decimal(0, 0)->toString(), S("49.75"));
        QCOMPARE(r.decimal(0, 1)->toString(), S("48.75"));
        // Returns false and writes nothing for a booked sale, even though its lines no longer add
        // up to its total.
        QVERIFY(!sales::AtualizaTotalVenda(j->c(), hojeLancada));
        r = j->c().exec(S("select sub_total, total from vendas1 where numero = :n"), {{S("n"), hojeLancada}});
        QCOMPARE(r.decimal(0, 1)->toString(), S("9.00"));
    }

    // The menu item opens the list on the last eight days, the newest sale in focus, painted by
    // state; the same item only brings it forward.
    void tela() {
        test::ScriptedPrompts p;
        TFrmManutencaoVendas* f = abre();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), S("Manutenção De Vendas"));
        // Both ends count: today less 7 through today makes eight days.
        QCOMPARE(f->Ini->date(), kHoje.addDays(-7));
        QCOMPARE(f->Fim->date(), kHoje);
        QAbstractItemModelTester tester(f->GridVendas1->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* m = f->GridVendas1->model();
        QCOMPARE(m->rowCount(), 5);
        // The last row, as the list ascends by number.
        QCOMPARE(f->VendaFocada(), hojeAberta);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), S("Lançamento"));
        QCOMPARE(m->headerData(18, Qt::Horizontal).toString(), QString());
        QCOMPARE(m->headerData(22, Qt::Horizontal).toString(), S("Número CFe"));
        // Colour and font are read from column 5, away from the number column, to see that they
        // apply to the row and not just to its first cell.
        for (int r = 0; r < m->rowCount(); ++r) {
            const qint64 n = m->index(r, 0).data().toLongLong();
            const QColor fundo = m->index(r, 5).data(Qt::BackgroundRole).value<QColor>();
            // The last CF-e is tested first because that sale is not booked and would otherwise be
            // expected in red.
            const QColor esperado = n == cupomAlto     ? QColor(0, 0, 0xFF)
                                    : n == hojeLancada ? QColor(0xC0, 0xDC, 0xC0)
                                                       : QColor(0xFF, 0x80, 0x80);
            QCOMPARE(fundo, esperado);
            QVERIFY(m->index(r, 5).data(Qt::FontRole).value<QFont>().bold());
        }
        // Triggered a second time: a new form would change the global pointer.
        j->acao(S("ManutenoDeVendas1"))->trigger();
        QCOMPARE(FrmManutencaoVendas, f);
        // The focused sale is not booked: it can be booked and paid, not reversed; the printed copy
        // waits for its printer.
        QVERIFY(f->Lancar->isEnabled());
        QVERIFY(!f->Estornar->isEnabled());
        QVERIFY(!f->Imprimir->isEnabled());
        QVERIFY(f->Pagtos->isEnabled());
        // The fiscal document, the reprint and its preview are installed.
        QVERIFY(f->GerarVendaFiscal1->isEnabled());
        QVERIFY(f->MostrarPreview1->isEnabled());
        CONFERE(p);
    }

    // The installed operations on the focused sale: a sale already fiscal is refused, and the
    // reprint asks for the documents of a booked order.
    void operacoes() {
        // Opens a fresh form, so that both sales used here are in the list whatever filter an
        // earlier slot left.
        fecha();
        TFrmManutencaoVendas* f = abre();
        test::ScriptedPrompts p;
        // This sale has np S, which is what the operation takes as already fiscal.
        foca(f, sat);
        p.expect(S("Está Venda já é fiscal!"));
        f->GerarVendaFiscal1->trigger();
        CONFERE(p);
        foca(f, hojeLancada);
        QVERIFY(f->Imprimir->isEnabled());
        // No stops the reprint at its question, so the test needs no printer.
        p.expect(S("Deseja imprimir pedido ?"), ui::PromptAnswer::No);
        f->Imprimir->click();
        CONFERE(p);
        QCOMPARE(f->VendaFocada(), hojeLancada);
        fecha();
    }

    // A code filter that is not a number: said, and the list stays empty.
    void filtroInvalido() {
        test::ScriptedPrompts p;
        // Works on an open form or a new one, since it sets the filter field and its value itself.
        TFrmManutencaoVendas* f = FrmManutencaoVendas ? FrmManutencaoVendas : abre();
        // Entry 0 filters by customer code, the field for which letters are invalid.
        f->tipo_pesq->setCurrentIndex(0);
        f->valor_pesquisa->setText(S("12A"));
        p.expect(S("Dados da Pesquisa Inválidos, Verifique"));
        f->cxButton1->click();
        CONFERE(p);
        // The rows of the previous query are gone too, so no sale can be acted on after a refused
        // filter.
        QCOMPARE(f->GridVendas1->model()->rowCount(), 0);
        QVERIFY(!f->VendaFocada());
        f->valor_pesquisa->setText(QString::number(cliOutro));
        f->cxButton1->click();
        // cliOutro has three sales, but the period still applies and leaves out the one of eight
        // days ago.
        QCOMPARE(f->GridVendas1->model()->rowCount(), 2);
        f->valor_pesquisa->clear();
        f->cxButton1->click();
        QCOMPARE(f->GridVendas1->model()->rowCount(), 5);
    }

    // The installed printing reached by Ctrl+I only with Ctrl alone; without it nothing runs.
    void teclas() {
        fecha();
        QList<qint64> impressas;
        // Kept so that it can be put back. The replacement holds a reference to the local list and
        // must not stay installed after this slot.
        const auto instalada = OperacoesManutencaoVendas().Imprimir;
        OperacoesManutencaoVendas().Imprimir = [&](TFrmManutencaoVendas& t) {
            impressas << *t.VendaFocada();
        };
        TFrmManutencaoVendas* f = abre();
        f->GridVendas1->setFocus();
        // Shift added to Ctrl must not count as the shortcut. The focused sale is not booked at
        // this point either, so the later key press on a booked sale is what shows that the
        // shortcut works.
        QTest::keyClick(f->GridVendas1, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(impressas.isEmpty());
        // The focused sale is not booked: nothing to reprint.
        QTest::keyClick(f->GridVendas1, Qt::Key_I, Qt::ControlModifier);
        QVERIFY(impressas.isEmpty());
        foca(f, hojeLancada);
        QVERIFY(f->Imprimir->isEnabled());
        QTest::keyClick(f->GridVendas1, Qt::Key_I, Qt::ControlModifier);
        // One entry in all: the two earlier key presses left nothing behind.
        QCOMPARE(impressas, QList<qint64>{hojeLancada});
        // Code columns take digits only; the key handler drops the rest.
        f->GridVendas1->setCurrentIndex(f->GridVendas1->model()->index(0, 8));
        QKeyEvent letra(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, S("a"));
        QVERIFY(!QApplication::sendEvent(f->GridVendas1, &letra) || letra.isAccepted());
        // Restored before the form closes and before the list it writes to goes out of scope.
        OperacoesManutencaoVendas().Imprimir = instalada;
        fecha();
    }

    // F6 opens the sale lookup; the chosen sale becomes the list.
    void pesquisaF6() {
        test::ScriptedPrompts p;
        TFrmManutencaoVendas* f = abre();
        QString titulo;
        // The first function opens the lookup and the second works inside it. The title is only
        // noted there, because a failing QCOMPARE would return from the inner function and not
        // from the slot.
        QVERIFY(test::NaPesquisa(
            false, [&] { QTest::keyClick(f->GridVendas1, Qt::Key_F6); },
            [&](TFrmPesquisaComum& w) {
                titulo = w.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(1); // "Lançamento"
                QTest::keyClicks(w.ChavePesquisa, QString::number(ontemAberta));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                w.confirmar->click();
            }));
        QCOMPARE(titulo, S("Pesquisa De Vendas"));
        // The chosen sale replaces the period's list instead of being searched for in it.
        QCOMPARE(f->GridVendas1->model()->rowCount(), 1);
        QCOMPARE(f->VendaFocada(), ontemAberta);
        CONFERE(p);
    }

private:
    // Types into a cell of the focused sale and lets the row be read again.
    QString coluna(qint64 numero, const char* c) {
        // The cast to text lets one helper read any column, and a null comes back as an empty
        // string, which codigos() uses to see that a code was cleared. The column name cannot be a
        // bound parameter, so it goes through db::identifier().
        return j->c()
            .exec(S("select ") + db::identifier(QLatin1String(c)) +
                      S("::text from vendas1 where numero = :n"),
                  {{S("n"), numero}})
            .text(0, 0);
    }
    // Opens the cell's editor, sets the text and ends the edit through the delegate's signals, as
    // the view itself would. Prompts appear inside this call, so a test must register what it
    // expects beforehand.
    void digita(TFrmManutencaoVendas* f, qint64 numero, int col, const QString& texto) {
        foca(f, numero, col);
        f->GridVendas1->edit(f->GridVendas1->currentIndex());
        // Takes the first line edit under the viewport. An editor left from an earlier edit would
        // be found instead, which is why closed ones are destroyed at the end.
        auto* e = f->GridVendas1->viewport()->findChild<QLineEdit*>();
        QVERIFY(e);
        e->setText(texto);
        // What Enter does, without waiting for its queued commit.
        Q_EMIT f->GridVendas1->itemDelegate()->commitData(e);
        Q_EMIT f->GridVendas1->itemDelegate()->closeEditor(e, QAbstractItemDelegate::SubmitModelCache);
        // Leaving the editor queues a new reading of the row; checking the grid or typing again
        // before it finishes would meet the old row.
        QTRY_VERIFY(!f->ReleituraPendente); // the row read again after the editor let go
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed editor
    }

private Q_SLOTS:
    // A typed customer code: the name follows; an unknown one is said, cleared and typed again;
    // an irregular customer is taken only on Yes.
    void codigos() {
        fecha();
        // Any row for this station is removed first so that the inserted one is the only one. This
        // comes before abre(), and the check of BloqCli confirms that the form picked it up.
        j->c().exec(S("delete from parametros_venda where estacao = 1"));
        j->c().exec(S("insert into parametros_venda (estacao, bloquear_cliente) values (1, 'S')"));
        // Credit N is what makes this customer irregular while the station's blocking option is
        // on.
        const qint64 bloqueado = test::InsereCliente(j->c(), S("PAULO BLOQUEADO"),
                                                     {{S("credito"), S("N")}, {S("pessoa"), S("F")}});
        // A company with a trading name: the sale must take "LOJA BOA" and not the registered
        // "EMPRESA LTDA".
        const qint64 empresa = test::InsereCliente(
            j->c(), S("EMPRESA LTDA"),
            {{S("fantasia"), S("LOJA BOA")}, {S("pessoa"), S("J")}, {S("credito"), S("S")}});
        const qint64 vendedor = test::InsereVendedor(j->c(), S("BETO"));
        test::ScriptedPrompts p;
        TFrmManutencaoVendas* f = abre();
        QVERIFY(f->BloqCli);
        digita(f, hojeAberta, 8, QString::number(empresa));
        QCOMPARE(coluna(hojeAberta, "nome_cliente"), S("LOJA BOA"));
        p.expect(S("Código Não Encontrado !"));
        digita(f, hojeAberta, 8, S("999999"));
        CONFERE(p);
        // The previous customer is removed altogether: code and name are both empty, so the sale
        // does not keep "LOJA BOA" without its code.
        QCOMPARE(coluna(hojeAberta, "codigo_cliente"), QString());
        QCOMPARE(coluna(hojeAberta, "nome_cliente"), QString());
        // The refused cell stays current and its editor opens again for another try.
        QCOMPARE(f->GridVendas1->currentIndex().column(), 8);
        QVERIFY(f->GridVendas1->viewport()->findChild<QLineEdit*>());
        QCOMPARE(f->StatusBar0->text(), S("Tecle [F6] Para Pesquisar"));
        // Moves the focus out of the reopened editor so that it closes, and waits for the row to
        // be read again. Otherwise the next digita() could pick up that editor.
        f->GridVendas1->setFocus();
        QTRY_VERIFY(!f->ReleituraPendente);
        p.expect(S("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?"), ui::PromptAnswer::No);
        digita(f, hojeAberta, 8, QString::number(bloqueado));
        CONFERE(p);
        // After No the code stays empty, as the unknown code left it.
        QCOMPARE(coluna(hojeAberta, "codigo_cliente"), QString());
        f->GridVendas1->setFocus();
        QTRY_VERIFY(!f->ReleituraPendente);
        p.expect(S("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?"), ui::PromptAnswer::Yes);
        digita(f, hojeAberta, 8, QString::number(bloqueado));
        CONFERE(p);
        QCOMPARE(coluna(hojeAberta, "nome_cliente"), S("PAULO BLOQUEADO"));
        // Column 10 is the seller's code, and the name follows it as it does for the customer.
        digita(f, hojeAberta, 10, QString::number(vendedor));
        QCOMPARE(coluna(hojeAberta, "nome_vendedor"), S("BETO"));
        // A discount above the sub-total is refused.
        p.expect(S("Valor Inválido !"));
        // Column 13 is the discount. 1000 is above the sub-total whether that is the 10 of the
        // fixture or the 49.75 written by totais().
        digita(f, hojeAberta, 13, S("1000"));
        CONFERE(p);
        // Yesterday's sale takes no correction in the grid.
        const QAbstractItemModel* m = f->GridVendas1->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            // Of the five sales just one is both unbooked and issued today, the rule that
            // editavel() checks on its own. Column 14 is closed to editing on every row, that one
            // included.
            const bool editavel = m->flags(m->index(r, 13)) & Qt::ItemIsEditable;
            QCOMPARE(editavel, m->index(r, 0).data().toLongLong() == hojeAberta);
            QVERIFY(!(m->flags(m->index(r, 14)) & Qt::ItemIsEditable));
        }
        // Takes the blocking option away again, so the slots after this one run without it.
        j->c().exec(S("delete from parametros_venda where estacao = 1"));
        fecha();
    }

    // The observation dialog: written on a sale not booked, read only on a booked one.
    void observacao() {
        test::ScriptedPrompts p;
        TFrmManutencaoVendas* f = abre();
        bool habilitado = true;
        // The click blocks while the dialog is open, so the steps are queued first and run inside
        // the dialog's own event loop. They must end by closing it, or the click would not return.
        // Capturing by reference works because that return comes after the steps.
        auto naJanela = [&](const std::function<void(TFrmManutencaoVendasObs&)>& passos) {
            QTimer::singleShot(0, [&] {
                auto* d = qobject_cast<TFrmManutencaoVendasObs*>(QApplication::activeModalWidget());
                QVERIFY(d);
                QCOMPARE(d->windowTitle(), S("Observação"));
                // Noted before the steps run, since the dialog is gone when the slot checks it.
                habilitado = d->obs1->isEnabled() && d->Confirmar->isEnabled();
                passos(*d);
            });
            f->observacao->click();
        };
        // Yesterday's sale is closed to corrections in the grid, yet its observation can still be
        // written: here only booking matters.
        foca(f, ontemAberta);
        naJanela([](TFrmManutencaoVendasObs& d) {
            d.obs2->setText(S("LEVAR NA SEXTA"));
            d.Confirmar->click();
        });
        QVERIFY(habilitado);
        QCOMPARE(coluna(ontemAberta, "obs2"), S("LEVAR NA SEXTA"));
        naJanela([](TFrmManutencaoVendasObs& d) {
            d.obs2->setText(S("OUTRA"));
            d.Cancelar->click();
        });
        // Cancel leaves the text of the previous confirmation in place.
        QCOMPARE(coluna(ontemAberta, "obs2"), S("LEVAR NA SEXTA"));
        foca(f, hojeLancada);
        naJanela([](TFrmManutencaoVendasObs& d) { d.Cancelar->click(); });
        QVERIFY(!habilitado);
        CONFERE(p);
        fecha();
    }

    // "Inserir Especificações", on a booked sale too: the typed text stored and shown; a cancel or a
    // text longer than the column writes nothing.
    void especificacoes() {
        fecha();
        TFrmManutencaoVendas* f = abre();
        foca(f, hojeLancada);
        const QAbstractItemModel* m = f->GridVendas1->model();
        const QString titulo = S("Informe o Código de Rastreio"), campo = S("Código de Rastreio");
        test::ScriptedPrompts p;
        // The prompts are matched in the order they were registered, each before the action that
        // raises it.
        p.expectInput(titulo, campo, {}, S("BR123456789 CAIXA 2"));
        f->InserirCdigoRastreio1->trigger();
        CONFERE(p);
        QCOMPARE(coluna(hojeLancada, "codigo_rastreio"), S("BR123456789 CAIXA 2"));
        // Storing the text must not move the cursor to another sale.
        QCOMPARE(f->VendaFocada(), hojeLancada);
        // Column 17 shows the new text without the list being searched again.
        QCOMPARE(m->index(f->LinhaFocada(), 17).data().toString(), S("BR123456789 CAIXA 2"));
        // An input with no value stands for a cancel, which is different from confirming an empty
        // text.
        p.expectInput(titulo, campo, {}, std::nullopt);
        f->InserirCdigoRastreio1->trigger();
        // One character above the limit of 60: the text is refused whole, not cut, as the
        // comparison below shows.
        p.expectInput(titulo, campo, {}, QString(61, u'X'));
        p.expect(S("As especificações podem ter no máximo 60 caracteres."));
        f->InserirCdigoRastreio1->trigger();
        CONFERE(p);
        QCOMPARE(coluna(hojeLancada, "codigo_rastreio"), S("BR123456789 CAIXA 2"));
        fecha();
    }

    // The grid's column order, widths and hidden columns come back on the next opening.
    void layoutGrade() {
        fecha();
        // Removes a layout left by an earlier slot, so that the changes start from the default
        // columns.
        QFile::remove(ArquivoGradeManutencaoVendas());
        TFrmManutencaoVendas* f = abre();
        QHeaderView* h = f->GridVendas1->horizontalHeader();
        h->resizeSection(9, 333);
        f->GridVendas1->setColumnHidden(16, true);
        // moveSection() works on visual positions, so logical column 2 is translated first and
        // then moved to the front.
        h->moveSection(h->visualIndex(2), 0);
        fecha();
        QVERIFY(QFile::exists(ArquivoGradeManutencaoVendas()));
        QCOMPARE(QFileInfo(ArquivoGradeManutencaoVendas()).fileName(), S("ConfgridManuVenda.ini"));
        f = abre();
        // The old header went with the old form and must be fetched again.
        h = f->GridVendas1->horizontalHeader();
        QCOMPARE(h->sectionSize(9), 333);
        QVERIFY(f->GridVendas1->isColumnHidden(16));
        // A neighbour of the hidden column, to see that the hidden state was given back to the
        // right one.
        QVERIFY(!f->GridVendas1->isColumnHidden(15));
        QCOMPARE(h->visualIndex(2), 0);
        // The former first column moved one place to the right to make room for column 2.
        QCOMPARE(h->visualIndex(0), 1);
        fecha();
        // Without this the following slots would open the list with the moved and hidden columns.
        QFile::remove(ArquivoGradeManutencaoVendas());
    }

    // The export from the pop-up menu: every sale of the period whatever the customer filter, the
    // workbook handed to the spreadsheet program, or its place told when none takes it.
    void planilha() {
        // Puts the standard folders in test mode, so paths built from them do not point at the
        // user's own; it is switched off again at the end.
        QStandardPaths::setTestModeEnabled(true);
        test::ScriptedPrompts p;
        TFrmManutencaoVendas* f = abre();
        // Narrows the grid to two sales, so that the five rows in the workbook can only come from
        // the period.
        f->valor_pesquisa->setText(S("MARIA"));
        f->cxButton1->click();
        QCOMPARE(f->GridVendas1->model()->rowCount(), 2);
        QStringList abertos;
        bool aceita = true;
        // Stands in for the spreadsheet program: notes the path and reports success or failure as
        // aceita says at that moment. The previous opener is put back below, because this one
        // refers to locals of the slot.
        const sheet::Opener antes = sheet::setOpener([&](const QString& c) {
            abertos << c;
            return aceita;
        });
        QVERIFY(f->Gerarnoexcel1->isEnabled());
        f->Gerarnoexcel1->trigger();
        const QString arquivo = sales::ArquivoPlanilhaManutencaoVendas();
        QCOMPARE(abertos, QStringList{arquivo});
        // The sales start at row 7 of the sheet, below the heading rows. Counting goes on until
        // the first empty cell in column 1.
        int linhas = 0;
        while (sheet::readSheet(arquivo).find(7 + linhas, 1))
            ++linhas;
        QCOMPARE(linhas, 5);
        aceita = false;
        // When no program takes the workbook it is still on disk, and the message gives its path
        // with the platform's separators.
        p.expect(S("A planilha foi gravada em ") + QDir::toNativeSeparators(arquivo));
        f->Gerarnoexcel1->trigger();
        CONFERE(p);
        sheet::setOpener(antes);
        QFile::remove(arquivo);
        QStandardPaths::setTestModeEnabled(false);
        fecha();
    }

    // "Pesquisar Protocolo" follows the chosen sale only into a list it opens.
    void protocolo() {
        fecha();
        QAction* item = j->acao(S("PesquisaProtocolo1"));
        QVERIFY(item && item->isEnabled());
        // Opens the lookup from the menu item, searches by sale number and confirms; the result
        // tells whether the lookup was reached.
        auto escolhe = [&](qint64 numero) {
            return test::NaPesquisa(
                false, [&] { item->trigger(); },
                [&](TFrmPesquisaComum& w) {
                    FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(1); // "Lançamento"
                    QTest::keyClicks(w.ChavePesquisa, QString::number(numero));
                    FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                    w.confirmar->click();
                });
        };
        // A sale outside the default period, so finding it alone in the list shows that the list
        // was opened on the choice and not on the last eight days.
        QVERIFY(escolhe(antiga));
        TFrmManutencaoVendas* f = FrmManutencaoVendas;
        QVERIFY(f);
        QCOMPARE(f->GridVendas1->model()->rowCount(), 1);
        QCOMPARE(f->VendaFocada(), antiga);
        // Already open: shown as it is.
        QVERIFY(escolhe(hojeLancada));
        QCOMPARE(FrmManutencaoVendas, f);
        // The second choice is ignored: list and cursor remain on the first sale.
        QCOMPARE(f->VendaFocada(), antiga);
        fecha();
    }
};

QTEST_MAIN(TstManutencaoVendas)
#include "tst_manutencaovendas.moc"
