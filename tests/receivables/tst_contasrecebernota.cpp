// The receivables with and without invoice report: customers chosen by issue date and their
// installments by due date, the invoice flag and the received/open choice, the title of each
// choice, the total of what is printed, its PDF text, and the screen (period check, an erased
// code meaning every customer, the menu item).

#include "parties/CampoCodigoNome.h"
#include "receivables/ContasReceberNota.h"
#include "receivables/uFrmRelatorioContasAReceberNota.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// The literals carry accents, as in São, and must be read as UTF-8; taken as Latin-1, each
// accented letter would turn into two characters.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// The period used by filtro(). The rows in init() fall inside or outside March by issue date and
// by due date separately.
const parties::Periodo kMarco{QDate(2026, 3, 1), QDate(2026, 3, 31)};
} // namespace

// Two queries feed the report and look at different dates: ConsultaClientesNota picks customers by
// issue date, ConsultaParcelasNota picks installments by due date, whether or not their customer
// was picked. The report brings them together and prints installments only under listed customers.
// The tests check the queries alone, the printed result and the screen, with figures that come
// from the rows inserted by init().
class TstContasReceberNota : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between init() and cleanup(), which create and drop the database around each
    // case.
    db::Connection& c() { return tdb->conn(); }

    // Leaving cliente out means every customer, the same as an erased code on the screen.
    FiltroContasNota filtro(bool nota, SituacaoNota s, std::optional<qint64> cliente = {}) {
        FiltroContasNota f;
        f.periodo = kMarco;
        f.comNota = nota;
        f.situacao = s;
        f.cliente = cliente;
        return f;
    }
    static QStringList coluna(const db::Result& r, const char* col) { return test::coluna(r, S(col)); }

    // Runs both queries with one filter, binds them under the names the report uses and returns
    // the pages of its PDF as one text. It also refills sobrepostas, so a test must call it before
    // reading that list.
    QString pdf(const FiltroContasNota& f) {
        const db::Result clientes = ConsultaClientesNota(c(), f);
        const db::Result tabela = ConsultaParcelasNota(c(), f);
        report::Report r = RelatorioContasAReceberNota();
        r.setParam(S("pEmpresa"), S("Mercearia São João"));
        r.setParam(S("pCabecalho"), TituloContasNota(f.situacao, f.comNota));
        // Fixed text, not made from f: a test that changes the period still gets March in this
        // heading.
        r.setParam(S("pObs"), S("Período De 01/03/2026 Até 31/03/2026"));
        r.bind(S("Clientes"), clientes);
        r.bind(S("tabela"), tabela);
        // The folder and the PDF in it are deleted when dir goes out of scope, so the search for
        // overlapping words has to read the file before the return.
        QTemporaryDir dir;
        const QString texto = test::paginasPdf(r, dir).join(u'\n');
        sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        return texto;
    }
    QStringList sobrepostas;

private Q_SLOTS:
    // A new database for every test and data row, so the installment added by clienteRenomeado
    // cannot change the totals of another test.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        test::limpaTabelasClientes(c());
        for (const auto& [codigo, nome] : {std::pair{1, "ANA LIMA"}, std::pair{2, "BRUNO COSTA"},
                                           std::pair{3, "CARLA DIAS"}, std::pair{4, "DAVI"}})
            test::insereCliente(c(), codigo, S(nome));
        // With an invoice, documents 1, 2, 4 and 6 are issued in March, while 1, 3, 4 and 7 are
        // due in March. Only 4 is received and only 5 has no invoice.
        const struct {
            int documento, cliente;
            const char* nome;
            QDate emissao, vencimento;
            const char *valor, *nota, *recebido;
        } parcelas[] = {
            {1, 1, "ANA LIMA", {2026, 3, 10}, {2026, 3, 20}, "100.00", "S", "N"},
            // Issued in the period, due after it: ANA listed, this one not printed.
            {2, 1, "ANA LIMA", {2026, 3, 15}, {2026, 4, 10}, "200.00", "S", "N"},
            // Due in the period but issued before it: BRUNO is not listed.
            {3, 2, "BRUNO COSTA", {2026, 2, 10}, {2026, 3, 15}, "300.00", "S", "N"},
            {4, 3, "CARLA DIAS", {2026, 3, 5}, {2026, 3, 25}, "40.00", "S", "S"},
            {5, 3, "CARLA DIAS", {2026, 3, 6}, {2026, 3, 26}, "55.00", "N", "N"},
            // Listed with nothing under him.
            {6, 4, "DAVI", {2026, 3, 7}, {2026, 4, 7}, "66.00", "S", "N"},
            // Issued long before, due in the period: printed under ANA, listed for her first one.
            {7, 1, "ANA LIMA", {2026, 1, 1}, {2026, 3, 28}, "7.00", "S", "N"},
        };
        // The customer's name is stored in the installment beside the code, which is what lets one
        // code appear under two names. The history text carries the document number, so a printed
        // line can be recognised by it.
        for (const auto& k : parcelas)
            test::insereParcela(c(), k.cliente, test::dec(k.valor), k.vencimento,
                                {{S("nome_cliente"), S(k.nome)},
                                 {S("emissao"), k.emissao},
                                 {S("documento"), k.documento},
                                 {S("historico"), S("VENDA %1").arg(k.documento)},
                                 {S("possui_nota"), S(k.nota)},
                                 {S("recebido"), S(k.recebido)}});
    }
    void cleanup() { tdb.reset(); }

    void escolhas_data() {
        QTest::addColumn<bool>("nota");
        // The number of a SituacaoNota: 0 for all, 1 for received, 2 for still open.
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QVariant>("cliente");
        QTest::addColumn<QStringList>("clientes");
        QTest::addColumn<QStringList>("documentos");
        // Document 3 is expected although BRUNO is not: the installment query goes by due date and
        // leaves the match with the listed customers to the report.
        QTest::newRow("com nota, todas")
            << true << 0 << QVariant() << QStringList{"ANA LIMA", "CARLA DIAS", "DAVI"}
            << QStringList{"1", "3", "4", "7"};
        QTest::newRow("com nota, recebidas")
            << true << 1 << QVariant() << QStringList{"CARLA DIAS"} << QStringList{"4"};
        QTest::newRow("com nota, a receber")
            << true << 2 << QVariant() << QStringList{"ANA LIMA", "DAVI"} << QStringList{"1", "3", "7"};
        QTest::newRow("sem nota, todas")
            << false << 0 << QVariant() << QStringList{"CARLA DIAS"} << QStringList{"5"};
        // Choosing a customer narrows both queries, so BRUNO's document 3 and CARLA's document 4
        // drop out of the installments as well.
        QTest::newRow("um cliente") << true << 0 << QVariant(1) << QStringList{"ANA LIMA"}
                                    << QStringList{"1", "7"};
    }
    void escolhas() {
        QFETCH(bool, nota);
        QFETCH(int, situacao);
        QFETCH(QVariant, cliente);
        QFETCH(QStringList, clientes);
        QFETCH(QStringList, documentos);
        const FiltroContasNota f =
            filtro(nota, SituacaoNota(situacao),
                   cliente.isValid() ? std::optional<qint64>(cliente.toLongLong()) : std::nullopt);
        QCOMPARE(coluna(ConsultaClientesNota(c(), f), "nome_cliente"), clientes);
        QCOMPARE(coluna(ConsultaParcelasNota(c(), f), "documento"), documentos);
    }

    // A customer renamed between installments is listed, and its installments printed, once.
    void clienteRenomeado() {
        // The same code 1 under a new name, issued and due in March. Grouping by code and name
        // together would list customer 1 twice and print the installments under both names.
        test::insereParcela(c(), 1, test::dec("1.00"), QDate(2026, 3, 21),
                            {{S("nome_cliente"), S("ANA LIMA SOUZA")},
                             {S("emissao"), QDate(2026, 3, 11)},
                             {S("documento"), 8},
                             {S("possui_nota"), S("S")}});
        const db::Result r = ConsultaClientesNota(c(), filtro(true, SituacaoNota::Todas));
        QCOMPARE(coluna(r, "codigo_cliente"), (QStringList{"1", "3", "4"}));
        const QString texto = pdf(filtro(true, SituacaoNota::Todas));
        // Document 7 stands for the installments with the old name; a second copy would mean that
        // the customer was listed twice. The total is 100,00 + 7,00 + 40,00 and the new 1,00,
        // which makes 148,00.
        QCOMPARE(texto.count(S("VENDA 7")), 1);
        QVERIFY(test::containsAsWords(texto, S("148,00")));
    }

    void titulos_data() {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<bool>("nota");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("recebidas com") << 1 << true << S("Relatório De Contas Recebidas Com Nota");
        QTest::newRow("a receber com") << 2 << true << S("Relatório De Contas A Receber Com Nota");
        QTest::newRow("recebidas sem") << 1 << false << S("Relatório De Contas Recebidas Sem Nota");
        QTest::newRow("a receber sem") << 2 << false << S("Relatório De Contas A Receber Sem Nota");
        // When all are chosen the title is the same with either invoice flag, though the flag
        // still filters the rows, as escolhas shows.
        QTest::newRow("todas com") << 0 << true << S("Relatório De Contas A Receber com ou sem Nota");
        QTest::newRow("todas sem") << 0 << false << S("Relatório De Contas A Receber com ou sem Nota");
    }
    void titulos() {
        QFETCH(int, situacao);
        QFETCH(bool, nota);
        QFETCH(QString, titulo);
        QCOMPARE(TituloContasNota(SituacaoNota(situacao), nota), titulo);
    }

    // The total counts only what is printed under a listed customer: not BRUNO's 300,00.
    void relatorio() {
        // Printed are 100,00 and 7,00 under ANA and 40,00 under CARLA, which makes 147,00. DAVI is
        // listed with no lines, because his installment is due in April.
        const QString texto = pdf(filtro(true, SituacaoNota::Todas));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s : {"Mercearia São João",
                              "Relatório De Contas A Receber com ou sem Nota",
                              "Período De 01/03/2026 Até 31/03/2026",
                              "Impresso Em:",
                              "Cód. Cli.",
                              "Nome Cliente",
                              "Lançamento",
                              "Emissão",
                              "Vencimento",
                              "Documento",
                              "Valor (R$)",
                              "Histórico",
                              "ANA LIMA",
                              "CARLA DIAS",
                              "DAVI",
                              "10/03/2026",
                              "20/03/2026",
                              "100,00",
                              "VENDA 7",
                              "7,00",
                              "40,00",
                              "Total:............",
                              "147,00",
                              "1/1"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
        // Each of these stays out for a reason: BRUNO is not a listed customer, documents 2 and 6
        // are due in April, and the 55,00 has no invoice.
        for (const char* s : {"BRUNO", "300,00", "200,00", "VENDA 2", "VENDA 6", "55,00"})
            QVERIFY2(!texto.contains(S(s)), s);
        // Document 7 must come under ANA, before the next customer begins. indexOf gives -1 for a
        // missing text, which would count as smaller, so this check leans on the loop above having
        // required both texts.
        QVERIFY(texto.indexOf(S("VENDA 7")) < texto.indexOf(S("CARLA DIAS")));
    }

    void relatorioVazio() {
        FiltroContasNota f = filtro(true, SituacaoNota::Todas);
        // No installment is issued or due in this month, so both queries come back empty; the
        // total line still has to be printed, with 0,00.
        f.periodo = {QDate(2030, 1, 1), QDate(2030, 1, 31)};
        const QString texto = pdf(f);
        QVERIFY(test::containsAsWords(texto, S("Total:............")));
        QVERIFY(test::containsAsWords(texto, S("0,00")));
    }

    void tela() {
        TFrmRelatorioContasAReceberNota w(nullptr, &c());
        w.show();
        w.activateWindow();
        // The focus check further down means something only in an active window, so the test waits
        // for that here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), S("Relatório Contas A Receber Com/Sem Nota"));
        QCOMPARE(w.campoCodigo->nome->text(), S("TODOS"));
        // The slashes of a date can be there with nothing typed, so they are removed before
        // checking that the field is blank.
        QVERIFY(w.de->text().remove(u'/').trimmed().isEmpty());
        QCOMPARE(w.GroupReceber->checkedId(), 0);
        // The button ids match the SituacaoNota numbers used in the data tables above.
        QCOMPARE(w.GroupReceber->button(2)->text(), S("A Receber"));
        QCOMPARE(w.CheckNota->text(), S("Com Nota?"));
        QString cabecalho, obs;
        // Replaces the screen's callback and keeps two of the report's parameters. Both strings
        // stay empty until a report gets this far, which the check of the missing period relies
        // on.
        w.Executa = [&](report::Report& r) {
            cabecalho = r.param(S("pCabecalho"));
            obs = r.param(S("pObs"));
        };
        {
            // The inner braces end this set of prompts before the second click gets its own.
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            w.Confirmar->click();
            CONFERE(p);
            // After the refusal the focus is back on the first date, ready for typing, and Executa
            // has not been called.
            QCOMPARE(QApplication::focusWidget(), w.de);
            QVERIFY(cabecalho.isEmpty());
        }
        w.de->setText(S("01/03/2026"));
        w.ate->setText(S("31/03/2026"));
        w.CheckNota->setChecked(true);
        w.GroupReceber->button(2)->setChecked(true);
        // A code typed and then erased: every customer.
        w.campoCodigo->codigo->setText(S("3"));
        // The handler is called directly so that the lookup runs on the text just set.
        w.campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(w.campoCodigo->nome->text(), S("CARLA DIAS"));
        w.campoCodigo->codigo->clear();
        w.campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(w.campoCodigo->nome->text(), S("TODOS"));
        // Nothing is scripted this time: with both dates filled in, the click should bring up no
        // message.
        ScriptedPrompts p;
        w.Confirmar->click();
        CONFERE(p);
        QCOMPARE(cabecalho, S("Relatório De Contas A Receber Com Nota"));
        QCOMPARE(obs, S("Período De 01/03/2026 Até 31/03/2026"));
        // Had the erased 3 stayed in the filter, this list would be empty: CARLA's installment
        // with an invoice is received, and her open one has no invoice.
        QCOMPARE(coluna(w.Clientes, "nome_cliente"), (QStringList{"ANA LIMA", "DAVI"}));
        // Documents 1, 3 and 7. BRUNO's document 3 is in the query result though he is not listed,
        // so this count is higher than the number of lines the report would print.
        QCOMPARE(w.tabela.rows(), 3);
    }

    // Opened inside the main window, in the middle of its client area.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha =
            test::abrePeloMenuCentrada(j, S("RelatrioContasaReceberNota1"), FrmRelatorioContasAReceberNota);
        // Has to pass before the next line goes through the form's global pointer, which is of use
        // only once the menu item has opened the form.
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmRelatorioContasAReceberNota->windowTitle(), S("Relatório Contas A Receber Com/Sem Nota"));
    }
};

// The screen tests need a QApplication, which QTEST_MAIN creates when Qt Widgets is in use.
QTEST_MAIN(TstContasReceberNota)
#include "tst_contasrecebernota.moc"
