// A customer's installments due or settled in a period, with how each stands or was paid.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "receivables/ContasRecebidasCliente.h"
#include "receivables/uFrmRelatorioContasAReceberRecebidasPorCliente.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// The literals hold accented Portuguese text, so they are decoded explicitly as UTF-8.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Every day count expected below is measured from this date; moving it changes the "VENCIDO A" and
// "VENCENDO HOJE" cases.
const QDate kHoje(2026, 3, 5);
const parties::Periodo kMarco{QDate(2026, 3, 1), QDate(2026, 3, 31)};
} // namespace

// The tests of situations and selection call the query directly with kMarco and kHoje; the rest
// drive the form, from its validation messages to the printed listing, the page report and the
// menu item. Each test starts from a fresh database holding the same installments, so none depends
// on another's order.
class TstContasRecebidasCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // Opens the form on customer 7 with the whole of March typed in. `contas` is the id of the
    // radio button, in the same order as the query's cases: 0 to receive, 1 received, 2 all.
    std::unique_ptr<TFrmRelatorioContasAReceberRecebidasPorCliente> abre(int contas) {
        auto w = test::abreExtrato<TFrmRelatorioContasAReceberRecebidasPorCliente>(c(), QStringLiteral("7"));
        w->de->setText(S("01/03/2026"));
        w->ate->setText(S("31/03/2026"));
        w->contas->button(contas)->setChecked(true);
        return w;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        // The clock is pinned to the day the direct queries receive as an argument, so the form
        // and the queries agree on what is overdue.
        Clock::setFixed(QDateTime(kHoje, QTime(9, 30, 0)));
        test::limpaTabelasClientes(c());
        test::insereCliente(c(), 7, S("ANA LIMA"));
        // Documents 1 to 3 were settled in March: late, on the day and early. 4 to 6 are open: not
        // yet due, due today and overdue. 7 was due in February but settled in March, so its
        // receipt date alone brings it in. 8 and 9 have no date inside March and must stay out of
        // every selection.
        const struct {
            int documento;
            QDate vencimento;
            QDate recebimento;
        } parcelas[] = {
            {1, QDate(2026, 3, 1), QDate(2026, 3, 4)},
            {2, QDate(2026, 3, 2), QDate(2026, 3, 2)},
            {3, QDate(2026, 3, 20), QDate(2026, 3, 3)},
            {4, QDate(2026, 3, 10), {}},
            {5, QDate(2026, 3, 5), {}},
            {6, QDate(2026, 3, 1), {}},
            {7, QDate(2026, 2, 10), QDate(2026, 3, 1)},
            {8, QDate(2026, 4, 10), {}},
            {9, QDate(2026, 2, 10), QDate(2026, 2, 12)},
        };
        for (const auto& p : parcelas) {
            test::Colunas outras{{S("documento"), p.documento},
                                 {S("abc"), S("1/1")},
                                 {S("nome_cliente"), S("ANA LIMA")},
                                 {S("emissao"), QDate(2026, 1, 15)}};
            // An open installment has a null receipt date here, and its receipt columns are left
            // out of the insert.
            if (p.recebimento.isValid())
                outras << qMakePair(S("recebido"), QVariant(S("S")))
                       << qMakePair(S("data_recebimento"), QVariant(p.recebimento))
                       << qMakePair(S("valor_recebido"), test::dec("50.00"));
            test::insereParcela(c(), 7, test::dec("50.00"), p.vencimento, outras);
        }
        // Another customer's installment, due inside the period: it would show up as an extra row
        // if the customer filter were lost.
        test::insereParcela(c(), 8, test::dec("50.00"), QDate(2026, 3, 10));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    void situacao_data() {
        QTest::addColumn<int>("documento");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pago com atraso") << 1 << S("PAGTO COM ATRASO 3 DIAS");
        QTest::newRow("pago no dia") << 2 << S("PAGTO PONTUAL");
        QTest::newRow("pago antes") << 3 << S("PAGTO ANTECIPADO");
        QTest::newRow("a vencer") << 4 << S("A VENCER");
        QTest::newRow("vence hoje") << 5 << S("VENCENDO HOJE");
        QTest::newRow("vencida") << 6 << S("VENCIDO A 4 DIAS");
        // 10 February to 1 March is 19 days, February 2026 having 28.
        QTest::newRow("paga no período, vencida antes") << 7 << S("PAGTO COM ATRASO 19 DIAS");
    }
    void situacao() {
        QFETCH(int, documento);
        QFETCH(QString, texto);
        const db::Result r = ConsultaContasRecebidasCliente(c(), 7, kMarco, ContasCliente::Todas, kHoje);
        // Stays empty when the document is not among the rows, so a missing installment fails the
        // comparison as well as a wrong text.
        QString achado;
        for (int i = 0; i < r.rows(); ++i)
            if (r.integerOr(i, S("documento"), 0) == documento)
                achado = r.text(i, S("situacao"));
        QCOMPARE(achado, texto);
    }

    // Open ones by their due date, settled ones by their receipt date, "Todas" by either.
    void contas_data() {
        QTest::addColumn<int>("contas");
        QTest::addColumn<QStringList>("documentos");
        QTest::newRow("a receber") << 0 << QStringList{S("6"), S("5"), S("4")};
        // The receipt date selects but the due date sorts: 7 (10/02), 1 (01/03), 2 (02/03), 3
        // (20/03). By receipt date, 1 would come last.
        QTest::newRow("recebidas") << 1 << QStringList{S("7"), S("1"), S("2"), S("3")};
        // Still by due date; 1 and 6 both fall due on 01/03, and the settled one is expected
        // first.
        QTest::newRow("todas") << 2 << QStringList{S("7"), S("1"), S("6"), S("2"), S("5"), S("4"), S("3")};
    }
    void contas() {
        QFETCH(int, contas);
        QFETCH(QStringList, documentos);
        const db::Result r = ConsultaContasRecebidasCliente(c(), 7, kMarco, ContasCliente(contas), kHoje);
        QCOMPARE(test::coluna(r, S("documento")), documentos);
    }

    // Each row spoils one field of an otherwise valid form, and names the message and the field
    // that must take the focus.
    void validacao_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem código") << S("") << S("01/03/2026") << S("Codigo Não Informado !") << S("codigo");
        QTest::newRow("sem data") << S("7") << S("") << S("Período Incorreto !") << S("de");
    }
    void validacao() {
        QFETCH(QString, codigo);
        QFETCH(QString, de);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto w = abre(0);
        w->campoCodigo->codigo->setText(codigo);
        w->de->setText(de);
        ScriptedPrompts p;
        // The answer is scripted before the click, since the message comes up while the click is
        // being handled.
        p.expect(mensagem);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    void listagem() {
        auto w = abre(2);
        const test::SaidaExtrato s = test::confirmaExtrato(*w, true);
        CONFERE_SAIDA(s);
        const QByteArray& b = s.listagem;
        TULVAR_COMPARE_GOLDEN(b, S("contas_recebidas_cliente.prn"));
        const QStringList l = test::paginasListagem(b).value(0);
        // The dot-matrix text loses its accents: "Período" and "Até" come out as "Periodo" and
        // "Ate".
        QCOMPARE(l.value(2),
                 S("*  Periodo De: 01/03/2026   Ate: 31/03/2026   -   Contas Todas                 *"));
        QVERIFY(l.value(6).startsWith(S("Codigo: 7          Cliente: ANA LIMA")));
        const QString t = l.join(u'\n');
        QVERIFY2(t.contains(S("PAGTO COM ATRASO 19 DIAS")), qPrintable(t));
        // Seven installments of 50,00 make 350,00; the four settled ones make 200,00. The runs of
        // blanks also pin the columns the sums stand in.
        QVERIFY(t.contains(S("Total ") + QString(48, u' ') + S("350,00") + QString(22, u' ') + S("200,00")));
        // After printing, the focus is back on the customer's code.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // The text of an open installment not yet due is red; the others black.
    void relatorio() {
        auto w = abre(2);
        const test::SaidaExtrato s = test::confirmaExtrato(*w, false);
        CONFERE_SAIDA(s);
        const QStringList& paginas = s.paginas;
        QCOMPARE(paginas.size(), 1);
        // Collapses runs of blanks and line breaks, so the expected pieces can be written with
        // single spaces whatever the layout puts between them.
        const QString t = paginas[0].simplified();
        for (const char* parte :
             {"Relatório De Contas A Receber/Recebidas Por Cliente",
              "Período De: 01/03/2026 Até: 31/03/2026 - Contas Todas", "Código 7", "ANA LIMA", "Situação",
              "PAGTO COM ATRASO 3 DIAS", "VENCENDO HOJE", "A VENCER", "Total 350,00", "200,00", "1/1"})
            QVERIFY2(t.contains(S(parte)), qPrintable(t));
        const report::Page& pagina = s.dump.pages.value(0);
        // Overdue and due today stay black too, so red cannot be taken as a mark for every open
        // installment.
        const struct {
            const char* texto;
            QColor cor;
        } cores[] = {{"A VENCER", Qt::red},
                     {"PAGTO ANTECIPADO", Qt::black},
                     {"VENCENDO HOJE", Qt::black},
                     {"VENCIDO A 4 DIAS", Qt::black}};
        for (const auto& c : cores) {
            const report::TextItem* item = pagina.find(S(c.texto));
            QVERIFY2(item, c.texto);
            QCOMPARE(item->colour, c.cor);
        }
    }

    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha = test::abrePeloMenu(j, S("RelatrioDeContasAPagarReceberCliente1"),
                                                 FrmRelatorioContasAReceberRecebidasPorCliente);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        // Opened from the menu, the form starts its period on the pinned day and has option 0, the
        // open installments, checked.
        QCOMPARE(FrmRelatorioContasAReceberRecebidasPorCliente->de->text(), S("05/03/2026"));
        QCOMPARE(FrmRelatorioContasAReceberRecebidasPorCliente->contas->checkedId(), 0);
    }
};

QTEST_MAIN(TstContasRecebidasCliente)
#include "tst_contasrecebidascliente.moc"
