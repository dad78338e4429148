// The collection notices: the current value of an overdue installment, who is offered and listed,
// the station's tick list driven through the window (rebuilt, kept across searches and runs,
// marked and unmarked as a whole, its messages) and the notice report's text in its PDF.

#include "receivables/ConsultasCobranca.h"
#include "receivables/ModeloCobranca.h"
#include "receivables/RelatorioCobranca.h"
#include "receivables/uFrmRelatorioContasAReceberCobranca.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"

#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// Reads the literals as UTF-8, so the accented messages and labels compare correctly with the
// window's and the report's text.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Due dates are given as offsets from this day: -30 is 18/02/2026 and +15 is 04/04/2026, the dates
// looked for in the PDF.
const QDate kHoje(2026, 3, 20);
const QString kNenhum = S("Selecione pelo menos um cliente para gerar o Relatório de Cobrança!");
const QString kSemAtraso = S("Nenhuma Conta em Atraso foi encontrada!");

// Builds the interest rules for one case of valorAtual. The rates come as text and become Decimal,
// so that a value such as 0.03 is exact and the half-cent cases are not disturbed by binary
// rounding.
parties::ParametrosJuros Juros(const char* mensal, qint64 g, const char* multa, qint64 gm, const char* tipo) {
    parties::ParametrosJuros j;
    j.juros_mensal = Decimal::fromString(S(mensal));
    j.dias_carencia = g;
    j.juros_multa = Decimal::fromString(S(multa));
    j.dias_carencia_multa = gm;
    j.tipo_rec_parc = S(tipo);
    return j;
}
} // namespace

// Unlike a class with one shared database, each slot and data row here gets a new one from init(),
// so a test may clear or change the fixture freely.
class TstCobranca : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // ANA owes 50,00 due 30 days ago, 100,00 due 10 days ago and 80,00 due in 15 days; BRUNO 20,00
    // due 9 days ago and 10,00 due today; CARLA only 70,00 due later; DAVI a received 200,00 due 40
    // days ago and an open 30,00 due 12 days ago; JOANA D'ARC 15,00 due 20 days ago.
    void fixture() {
        test::limpaTabelasClientes(c());
        const struct {
            int codigo;
            const char *nome, *bairro, *uf;
        } clientes[] = {{1, "ANA LIMA", "CENTRO", "SP"},
                        {2, "BRUNO COSTA", "CENTRO", "SP"},
                        {3, "CARLA DIAS", "ALTO", "SP"},
                        {4, "DAVI", "VILA NOVA", "SP"},
                        {5, "JOANA D'ARC", "ALTO", "SP"}};
        // The contact data is derived from the code: customer 3 lives at RUA 3, number 13, with
        // telephone (19)3333-0003. The three telephones have different prefixes, so the PDF tests
        // can tell which of them was printed.
        for (const auto& k : clientes)
            test::insereCliente(c(), k.codigo, S(k.nome),
                                {{S("bairro"), S(k.bairro)},
                                 {S("nome_estado"), S(k.uf)},
                                 {S("nome_cidade"), S("CAMPINAS")},
                                 {S("endereco"), S("RUA %1").arg(k.codigo)},
                                 {S("numero"), S("1%1").arg(k.codigo)},
                                 {S("cep"), S("13000-00%1").arg(k.codigo)},
                                 {S("telefone"), S("(19)3333-000%1").arg(k.codigo)},
                                 {S("celular"), S("(19)99999-000%1").arg(k.codigo)},
                                 {S("telefone_empresa"), S("(19)3222-000%1").arg(k.codigo)}});
        // dias is counted from kHoje, negative for overdue and positive for not yet due. An
        // installment is open unless recebido says "S".
        const auto parcela = [&](int cliente, const char* valor, int dias, const char* abc,
                                 const char* recebido = "N") {
            test::insereParcela(
                c(), cliente, test::dec(valor), kHoje.addDays(dias),
                {{S("emissao"), QDate(2026, 1, 5)}, {S("abc"), S(abc)}, {S("recebido"), S(recebido)}});
        };
        parcela(1, "50.00", -30, "A");
        parcela(1, "100.00", -10, "B");
        parcela(1, "80.00", 15, "C");
        parcela(2, "20.00", -9, "A");
        parcela(2, "10.00", 0, "B");
        parcela(3, "70.00", 10, "A");
        // At 40 days this would be the oldest debt of all, so a query that forgot the received
        // mark would show it at once.
        parcela(4, "200.00", -40, "A", "S");
        parcela(4, "30.00", -12, "B");
        parcela(5, "15.00", -20, "A");
        // Interest of 3% a month past 5 days and a fine of 2% past 10. ANA's 50,00 at 30 days
        // gives 1,50 of interest and 1,00 of fine, 52,50 in all. The limits also appear in the
        // notice lines, so changing them here changes the expected PDF text.
        test::insereParametrosCaixa(c(), 1,
                                    {{S("juros_mensal"), test::dec("3.00")},
                                     {S("dias_carencia"), 5},
                                     {S("juros_multa"), test::dec("2.00")},
                                     {S("dias_carencia_multa"), 10},
                                     {S("tipo_rec_parc"), S("S")}});
        test::insereLinha(c(), S("cidades"),
                          {{S("codigo_cidade"), S("9999901")},
                           {S("sigla_estado"), S("SP")},
                           {S("nome_cidade"), S("CAMPINAS")}});
        // A second state with a city but no customer: nenhumaContaEmAtraso needs it to choose a
        // valid state that finds nobody.
        test::insereLinha(c(), S("cidades"),
                          {{S("codigo_cidade"), S("9999902")},
                           {S("sigla_estado"), S("MG")},
                           {S("nome_cidade"), S("UBERABA")}});
    }

    // Reads any column of a result as text, not just codes; quemEntra also uses it for the days.
    // The default name suits the customer query, while the installment queries call theirs
    // codigo_cliente.
    static QStringList codigos(const db::Result& r, const char* coluna = "codigo") {
        return test::coluna(r, S(coluna));
    }

    // Returns a shown window with the customer list built. It works on the test's connection, so
    // it has to be destroyed before cleanup() drops the database; the unique_ptr sees to that at
    // the end of each slot.
    std::unique_ptr<TFrmRelatorioContasAReceberCobranca> abre() {
        auto w = std::make_unique<TFrmRelatorioContasAReceberCobranca>(nullptr, &c(), 1);
        w->NomeEmpresa = S("Mercearia São João");
        // Filled by position: name, telephone, street, district, number, city and state. The
        // notice's last lines are checked against these values.
        w->Emitente = {S("MERCEARIA SAO JOAO"),
                       S("(19)3000-1000"),
                       S("RUA DAS FLORES"),
                       S("CENTRO"),
                       S("45"),
                       S("CAMPINAS"),
                       S("SP")};
        w->show();
        return w;
    }

    // The grid's rows: "code:tick".
    static QStringList grade(TFrmRelatorioContasAReceberCobranca& w) {
        QStringList l;
        TModeloCobranca* m = w.modelo();
        // Loads the remaining rows before counting, so that rowCount() covers the whole list.
        m->fetchAll();
        for (int i = 0; i < m->rowCount(); ++i)
            l << m->index(i, 1).data().toString() + S(":") +
                     (m->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? S("x") : S("-"));
        return l;
    }
    // Looks among the rows now in the grid. A customer hidden by a search is not found and fails
    // the test, so clear the search first. The tick goes through setData, the same path as a click
    // on the box.
    static void marca(TFrmRelatorioContasAReceberCobranca& w, int codigo, bool gerar) {
        TModeloCobranca* m = w.modelo();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 1).data().toInt() == codigo) {
                QVERIFY(m->setData(m->index(i, 0), gerar ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
                return;
            }
        QFAIL("customer not in the grid");
    }
    // The text alone does not search; Return does. An empty text brings the whole list back.
    static void pesquisa(TFrmRelatorioContasAReceberCobranca& w, const QString& texto) {
        w.ChavePesquisa->setText(texto);
        QTest::keyClick(w.ChavePesquisa, Qt::Key_Return);
    }

    // A run whose report is read back as PDF text, one entry per page.
    QStringList executa(TFrmRelatorioContasAReceberCobranca& w, QStringList* sobrepostas = nullptr) {
        // Confirmar runs the report within the click, so paginas is filled by the time it is
        // returned; it stays empty if the window refuses to run.
        QStringList paginas;
        QTemporaryDir dir;
        // This function refers to locals of executa(), the list and the temporary folder, and
        // remains in the window afterwards. Set Executa again before another click on Confirmar.
        w.Executa = [&](report::Report& r) {
            paginas = test::paginasPdf(r, dir);
            // The PDF has to be read in here, while its folder still exists; it is deleted on
            // leaving executa().
            if (sobrepostas)
                *sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        };
        w.Confirmar->click();
        return paginas;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // An exception escaping a slot would end the program. Caught here, a failed insert is
        // reported with its text as a failure of the test.
        try {
            fixture();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
    }
    void cleanup() {
        Clock::release();
        // By now the slot's window has been destroyed, so nothing still holds the connection that
        // goes with the database.
        tdb.reset();
    }

    // The current value: the first case that applies, interest from the partial payment when
    // there was one, the fine only past its days (never on the day itself), rounded by the database.
    void valorAtual_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("atraso");
        QTest::addColumn<int>("diasParcial"); // -1: no partial payment
        QTest::addColumn<QString>("mensal");
        QTest::addColumn<int>("carencia");
        QTest::addColumn<QString>("multa");
        QTest::addColumn<int>("carenciaMulta");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("esperado");
        // 100,00 x 2% x 17/30 = 1,1333. With type "N" it is rounded to one place, 1,1.
        QTest::newRow("2% 17 dias, uma casa")
            << S("100.00") << 17 << -1 << S("2") << 0 << S("0") << 0 << S("N") << S("101,10");
        // The same 1,1333 with type "S" keeps two places, 1,13.
        QTest::newRow("2% 17 dias, duas casas")
            << S("100.00") << 17 << -1 << S("2") << 0 << S("0") << 0 << S("S") << S("101,13");
        // The fine's limit is 10 days and the delay is exactly 10, so there is none. The 30 days
        // for interest keep it out of the way.
        QTest::newRow("no dia da multa, sem multa")
            << S("100.00") << 10 << -1 << S("2") << 30 << S("2") << 10 << S("S") << S("100,00");
        QTest::newRow("um dia depois, a multa")
            << S("100.00") << 11 << -1 << S("2") << 30 << S("2") << 10 << S("S") << S("102,00");
        QTest::newRow("no dia da carência, sem juros")
            << S("100.00") << 10 << -1 << S("2") << 10 << S("2") << 99 << S("S") << S("100,00");
        // Past the limit, interest counts from the due date: 11 days give 2,00 x 11/30 = 0,73.
        // Counting just the day beyond the limit would give 0,07.
        QTest::newRow("um dia depois, os juros")
            << S("100.00") << 11 << -1 << S("2") << 10 << S("2") << 99 << S("S") << S("100,73");
        // Interest is 2,00 x 15/30 = 1,00 and the fine 2,00. Both are taken on the original
        // 100,00; a fine on top of the interest would give 103,02.
        QTest::newRow("juros e multa")
            << S("100.00") << 15 << -1 << S("2") << 5 << S("2") << 10 << S("S") << S("103,00");
        // The partial payment was 6 days ago: 2,00 x 6/30 = 0,40. The fine is left out although 15
        // days is past its limit of 10.
        QTest::newRow("parcial: juros desde o pagamento, sem multa")
            << S("100.00") << 15 << 6 << S("2") << 5 << S("2") << 10 << S("S") << S("100,40");
        // The interest limit of 30 days is not reached, so the fine applies alone, and a partial
        // payment does not remove it.
        QTest::newRow("parcial: só a multa")
            << S("100.00") << 15 << 3 << S("2") << 30 << S("2") << 10 << S("S") << S("102,00");
        QTest::newRow("antes de tudo")
            << S("100.00") << 3 << -1 << S("2") << 5 << S("2") << 10 << S("S") << S("100,00");
        // 0,30 x 5/30 is exactly 0,05, which must go up to 0,1. Rounding half to even would give
        // 0,0 and 100,00.
        QTest::newRow("meio para cima, uma casa")
            << S("100.00") << 5 << -1 << S("0.3") << 0 << S("0") << 99 << S("N") << S("100,10");
        // The same tie one place further: 0,03 x 5/30 = 0,005 goes up to 0,01.
        QTest::newRow("meio para cima, duas casas")
            << S("100.00") << 5 << -1 << S("0.03") << 0 << S("0") << 99 << S("S") << S("100,01");
    }
    void valorAtual() {
        QFETCH(QString, valor);
        QFETCH(int, atraso);
        QFETCH(int, diasParcial);
        QFETCH(QString, mensal);
        QFETCH(int, carencia);
        QFETCH(QString, multa);
        QFETCH(int, carenciaMulta);
        QFETCH(QString, tipo);
        QFETCH(QString, esperado);
        // Removes the fixture's customers, so that the one installment below is the only row the
        // query can return.
        test::limpaTabelasClientes(c());
        test::insereCliente(c(), 50, S("ELIAS"));
        // No partial payment is passed as a null that still has the date type, not as an untyped
        // value.
        test::insereParcela(c(), 50, test::dec(valor.toLatin1().constData()), kHoje.addDays(-atraso),
                            {{S("data_parc"), diasParcial < 0 ? QVariant(QMetaType(QMetaType::QDate))
                                                              : QVariant(kHoje.addDays(-diasParcial))}});
        // The order matters: the station's table is created, then loaded with the customers, and
        // only then can the installments be queried.
        CriaTabelaCobranca(c(), 1);
        CarregaClientesCobranca(c(), 1, 0, kHoje);
        FiltroCobranca f;
        // Must agree with the 0 days given to the load above. The default leaves out a 9-day
        // delay, as quemEntra shows, and would lose the rows with 3 and 5 days.
        f.diasVencido = 0;
        const db::Result r = ConsultaVencidasCobranca(c(), f,
                                                      Juros(mensal.toLatin1().constData(), carencia,
                                                            multa.toLatin1().constData(), carenciaMulta,
                                                            tipo.toLatin1().constData()),
                                                      kHoje);
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.integerOr(0, S("dias_atraso"), -1), qint64(atraso));
        // The query has already rounded, so formatting to two places just completes the text:
        // 101,1 becomes 101,10.
        QCOMPARE(formatDecimal(r.decimalOr(0, S("valor_atual")), 2, Rounding::HalfUp), esperado);
    }

    // With 10 days: one due 10 days ago is listed, one due 9 days ago or today is in neither box;
    // a customer whose installments all fall due later, or whose old one is received, is not
    // offered for it.
    void quemEntra() {
        CriaTabelaCobranca(c(), 1);
        CarregaClientesCobranca(c(), 1, 10, kHoje);
        // ANA enters by her 30 and 10 days, DAVI by 12 and JOANA by 20. BRUNO stops at 9 days and
        // CARLA has nothing overdue.
        QCOMPARE(test::coluna(c().exec(S("SELECT codigo_cliente FROM tmpcobranca_1 ORDER BY 1")),
                              S("codigo_cliente")),
                 (QStringList{S("1"), S("4"), S("5")}));
        FiltroCobranca f;
        const parties::ParametrosJuros j = parties::LeParametrosJuros(c(), 1);
        QCOMPARE(codigos(ConsultaClientesCobranca(c(), f, kHoje)), (QStringList{S("1"), S("4"), S("5")}));
        const db::Result v = ConsultaVencidasCobranca(c(), f, j, kHoje);
        // The longest delay comes first, whoever owes it, so ANA appears at both ends and the rows
        // are not grouped by customer.
        QCOMPARE(codigos(v, "codigo_cliente"), (QStringList{S("1"), S("5"), S("4"), S("1")}));
        QCOMPARE(codigos(v, "dias_atraso"), (QStringList{S("30"), S("20"), S("12"), S("10")}));
        const db::Result a = ConsultaAVencerCobranca(c(), f, kHoje);
        // CARLA's later installment is not read: she is not listed.
        QCOMPARE(codigos(a, "codigo_cliente"), QStringList{S("1")});
        QCOMPARE(codigos(a, "dias_faltantes"), QStringList{S("15")});
        // CARLA also lives in ALTO, but she was not loaded, so the filter leaves JOANA alone.
        f.estado = S("SP");
        f.bairro = S("ALTO");
        QCOMPARE(codigos(ConsultaClientesCobranca(c(), f, kHoje)), QStringList{S("5")});
        f.estado = S("MG");
        QVERIFY(ConsultaClientesCobranca(c(), f, kHoje).isEmpty());
    }

    // The tick list: built when shown, rebuilt with every tick on a change of days; ticks kept
    // across searches (also with a quote mark) and runs; mark and unmark all reach hidden rows.
    void listaDeClientes() {
        auto w = abre();
        // Checks the model's own consistency during each change that follows, including the
        // rebuilds, and reports a violation as a test failure.
        QAbstractItemModelTester tester(w->modelo(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("4:x"), S("5:x")}));
        QCOMPARE(w->modelo()->headerData(0, Qt::Horizontal).toString(), S("Gerar?"));
        QVERIFY(w->modelo()->flags(w->modelo()->index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(w->modelo()->flags(w->modelo()->index(0, 2)) & Qt::ItemIsEditable));
        marca(*w, 4, false);
        pesquisa(*w, S("D'ARC"));
        QCOMPARE(grade(*w), QStringList{S("5:x")});
        // A number finds the customer by code, and the row returns still unticked after having
        // been hidden by the search before.
        pesquisa(*w, S("4"));
        QCOMPARE(grade(*w), QStringList{S("4:-")});
        pesquisa(*w, QString());
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("4:-"), S("5:x")}));

        // A run reads the ticked customers only, and the ticks stay.
        pesquisa(*w, S("ANA"));
        const QStringList paginas = executa(*w);
        // ANA and JOANA: the search for ANA narrowed the grid but not the run, which goes by the
        // ticks.
        QCOMPARE(paginas.size(), 2);
        QVERIFY(!paginas.join(u'\n').contains(S("DAVI")));
        // The run also cleared the search, since the grid shows the whole list again.
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("4:-"), S("5:x")}));

        // Marking all while a search hides DAVI still ticks him, and the whole list shows.
        pesquisa(*w, S("ANA"));
        w->Button1->click();
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("4:x"), S("5:x")}));
        pesquisa(*w, S("ANA"));
        w->Button2->click();
        QCOMPARE(grade(*w), (QStringList{S("1:-"), S("4:-"), S("5:-")}));
        {
            ScriptedPrompts p;
            p.expect(kNenhum);
            // Replaces the function left by executa() and fails the test if a report is started
            // after the message.
            w->Executa = [](report::Report&) { QFAIL("no report without a ticked customer"); };
            w->Confirmar->click();
            CONFERE(p);
        }
        // A change of days rebuilds the list with every customer ticked.
        w->dias_vencido->setValue(9);
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("2:x"), S("4:x"), S("5:x")}));
        // Shown again: built afresh.
        marca(*w, 2, false);
        // BRUNO is still listed afterwards: the 9 days survive hiding and showing, while the tick
        // removed above does not.
        w->hide();
        w->show();
        QCOMPARE(grade(*w), (QStringList{S("1:x"), S("2:x"), S("4:x"), S("5:x")}));
    }

    void nenhumaContaEmAtraso() {
        auto w = abre();
        w->estado->setCurrentText(S("MG"));
        // Choosing the state from code does not move the focus, so the handler for leaving the
        // field is called directly. It is what enables the city.
        w->estadoExit();
        QVERIFY(w->cidade->isEnabled());
        ScriptedPrompts p;
        // The customers are still ticked, so this is not the message about choosing one: the state
        // filter is what finds nothing.
        p.expect(kSemAtraso);
        w->Executa = [](report::Report&) { QFAIL("no report without a customer"); };
        w->Confirmar->click();
        CONFERE(p);
        // Clearing the state clears and disables the city.
        w->estado->setCurrentIndex(0);
        w->estadoExit();
        QVERIFY(!w->cidade->isEnabled());
        QCOMPARE(w->cidade->count(), 0);
    }

    // One customer a page, both boxes with their subtotals, "Total Geral:", the notice lines and
    // the store's address.
    void avisoEmPdf() {
        auto w = abre();
        QStringList sobrepostas;
        const QStringList paginas = executa(*w, &sobrepostas);
        // Text found in a PDF may still be printed over other text, so the words' positions are
        // checked as well.
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        QCOMPARE(paginas.size(), 3);
        const QString ana = paginas[0];
        // The amounts follow from the fixture: 50,00 at 30 days gives 52,50; 100,00 at 10 days
        // gets interest but no fine yet, 101,00; together 153,50. The 80,00 not yet due makes the
        // total 233,50. The labels are compared as printed, including the capital accented letter
        // in "TÍtulos".
        for (const char* s : {"Código",
                              "Cliente",
                              "ANA LIMA",
                              "Telefone Res.",
                              "(19)3333-0001",
                              "Celular",
                              "(19)99999-0001",
                              "Telefone Com.",
                              "(19)3222-0001",
                              "Endereço",
                              "RUA 1",
                              "Bairro",
                              "CENTRO",
                              "Cep",
                              "13000-001",
                              "Cidade",
                              "CAMPINAS",
                              "UF",
                              "TÍtulos Vencidos",
                              "TÍtulos a Vencer",
                              "Emissão",
                              "Vencimento",
                              "Atraso",
                              "Faltantes",
                              "Parcelas",
                              "Valor",
                              "18/02/2026",
                              "52,50",
                              "101,00",
                              "04/04/2026",
                              "80,00",
                              "Subtotal",
                              "153,50",
                              "Total Geral:",
                              "233,50",
                              "* VENCIMENTOS SUPERIORES A 5 DIAS, ESTARÃO ACRESCIDOS DE JUROS",
                              "* VENCIMENTOS SUPERIORES A 10 DIAS, ESTARÃO SUJEITAS A MULTAS",
                              "* EXTRATO PARA SIMPLES CONFERÊNCIA",
                              "* CASO JÁ TENHA PAGO, FAVOR DESCONSIDERAR ESTE AVISO",
                              "* QUALQUER DÚVIDA ENTRE EM CONTATO:",
                              "MERCEARIA SAO JOAO - TEL: (19)3000-1000",
                              "RUA DAS FLORES",
                              "CENTRO Nº: 45 CAMPINAS - SP"})
            QVERIFY2(test::containsAsWords(ana, S(s)), qPrintable(S(s) + S("\n") + ana));
        QVERIFY(!ana.contains(S("DAVI")) && !ana.contains(S("JOANA")));
        // DAVI: nothing to fall due, his received installment left out.
        QVERIFY(paginas[1].contains(S("DAVI")));
        // 30,00 at 12 days gets 0,36 of interest and 0,60 of fine. The 0,00 belongs to the box of
        // installments still to fall due, which is empty for him.
        for (const char* s : {"30,96", "0,00"})
            QVERIFY2(test::containsAsWords(paginas[1], S(s)), s);
        QVERIFY(!paginas[1].contains(S("200,00")));
        QVERIFY(paginas[2].contains(S("JOANA D'ARC")));
    }

    // Without the interest information only the last two notice lines; without telephones the
    // home and work ones go, the mobile stays.
    void avisoSemJurosNemTelefones() {
        auto w = abre();
        // In both groups button 1 is the choice that hides the information; the runs above used
        // the window's initial choices.
        w->ExibeJuros->button(1)->setChecked(true);
        w->rgFormas_exibicao->button(1)->setChecked(true);
        // The pages are joined so that the absences below hold for every customer's notice and not
        // just the first.
        const QString texto = executa(*w).join(u'\n');
        QVERIFY(!texto.contains(S("ACRESCIDOS DE JUROS")));
        QVERIFY(!texto.contains(S("MULTAS")));
        QVERIFY(!texto.contains(S("SIMPLES CONFERÊNCIA")));
        QVERIFY(test::containsAsWords(texto, S("* CASO JÁ TENHA PAGO, FAVOR DESCONSIDERAR ESTE AVISO")));
        QVERIFY(!texto.contains(S("Telefone Res.")) && !texto.contains(S("(19)3333-0001")));
        QVERIFY(!texto.contains(S("Telefone Com.")) && !texto.contains(S("(19)3222-0001")));
        QVERIFY(test::containsAsWords(texto, S("Celular")) && texto.contains(S("(19)99999-0001")));
    }

    void itemDoMenu() {
        test::JanelaTeste j;
        // The helper returns the reason for a failure, empty when the window opened. It is checked
        // before the window pointer is used, so a missing menu item gives a readable message
        // instead of a crash.
        const QString falha =
            test::abrePeloMenu(j, S("RelatrioDeContasAReceberCobrana1"), FrmRelatorioContasAReceberCobranca);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmRelatorioContasAReceberCobranca->windowTitle(), S("Relatório Cobrança Contas a Receber"));
    }
};

QTEST_MAIN(TstCobranca)
#include "tst_cobranca.moc"
