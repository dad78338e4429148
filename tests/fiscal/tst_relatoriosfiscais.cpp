// The fiscal document reports over a March fixture, typed like a clerk and read back from their
// PDF: the sales with NF-e (two CFOPs, two lines, the note's value once; only authorised exit notes;
// another store's note of the same number kept apart), the cancelled NF-e, a customer's NF-e (the
// code checked at once), and the sales of the coupon, the SAT and the NFC-e with and without the
// CFOP breakdown and its totals.

#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmRelatorioNFECancelada.h"
#include "fiscal/uFrmRelatorioNfe.h"
#include "fiscal/uFrmRelatorioVendaNFE.h"
#include "fiscal/uFrmRelatorioVendasSat.h"
#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/NotasFiscaisTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

// Needed for text with accents; the QLatin1String literals in the fixture must stay plain ASCII.
QString U(const char* s) {
    return QString::fromUtf8(s);
}
// CFOP and CST are the pair by which the sales report splits a note into lines: equal pairs share
// one line, different pairs get one each.
QVariantMap Item(const char* cfop, const char* cst) {
    return test::Colunas({{"cfop", QLatin1String(cfop)}, {"cst_icms", QLatin1String(cst)}});
}
const QString kAutorizada = QStringLiteral("Autorizado o uso da NF-e");

// Builds the header of an authorised exit note that is not cancelled. The extra columns are
// inserted last and replace a default of the same name, so {{"tipo_se", "E"}} alone turns it into
// an entry note.
QVariantMap Nota(const char* emissao, qint64 cliente, const char* nome, const char* valor,
                 std::initializer_list<std::pair<const char*, QVariant>> outras = {}) {
    QVariantMap m = test::Colunas({{"emissao", QDate::fromString(QLatin1String(emissao), Qt::ISODate)},
                                   {"codigo_cliente", cliente},
                                   {"nome_cliente", QLatin1String(nome)},
                                   {"valor_nota", QLatin1String(valor)},
                                   {"tipo_se", QStringLiteral("S")},
                                   {"cancela", QStringLiteral("N")},
                                   {"status", kAutorizada}});
    for (const auto& [k, v] : outras)
        m.insert(QLatin1String(k), v);
    return m;
}

// Deletes items before headers and headers before customers, then builds the notes. Those that
// count as March sales are 150.10, 49.95 and 20.00, together 220.05; each of the others fails a
// condition of that report.
void Notas(db::Connection& c) {
    c.exec(U("delete from nota2"));
    c.exec(U("delete from nota1"));
    c.exec(U("delete from clientes where codigo in (7, 8, 9)"));
    test::InsereLinha(
        c, U("clientes"),
        test::Colunas({{"codigo", 7}, {"nome", U("ALFA LTDA")}, {"cnpj", U("11.222.333/0001-81")}}));
    // An empty CNPJ here and a column left out for customer 9: both must print a line with nothing
    // between the name and the CFOP.
    test::InsereLinha(c, U("clientes"), test::Colunas({{"codigo", 8}, {"nome", U("BETA")}, {"cnpj", U("")}}));
    test::InsereLinha(c, U("clientes"), test::Colunas({{"codigo", 9}, {"nome", U("GAMA")}}));
    using test::InsereNotaFiscal;
    // two items of one CFOP and CST, one of another: two lines
    InsereNotaFiscal(c, 101, 1, Nota("2026-03-02", 7, "ALFA LTDA", "150.10"),
                     {Item("5102", "102"), Item("5102", "102"), Item("5405", "500")});
    InsereNotaFiscal(c, 102, 1, Nota("2026-03-03", 8, "BETA", "49.95"), {Item("5102", "102")});
    // the other store's note of the same number
    InsereNotaFiscal(c, 101, 2, Nota("2026-03-04", 9, "GAMA", "20.00"), {Item("6102", "000")});
    // none of these are sales with NF-e of the period
    InsereNotaFiscal(c, 103, 1, Nota("2026-03-03", 8, "BETA", "1.00", {{"tipo_se", U("E")}}),
                     {Item("1102", "000")});
    // Left out of the sales, this is the one line of the cancelled report and still appears among
    // the customer's notes.
    InsereNotaFiscal(
        c, 104, 1,
        Nota("2026-03-03", 7, "ALFA LTDA", "33.33", {{"cancela", U("S")}, {"status", U("NFe - Cancelada")}}),
        {Item("5102", "102")});
    // An exit note of March that is not cancelled, so the status text alone keeps it out of the
    // sales. The customer's report does list it.
    InsereNotaFiscal(c, 105, 1,
                     Nota("2026-03-04", 7, "ALFA LTDA", "2.00", {{"status", U("Rejeição: Duplicidade")}}),
                     {Item("5102", "102")});
    // Right in everything except the month, so it tests the start of the period.
    InsereNotaFiscal(c, 106, 1, Nota("2026-02-27", 7, "ALFA LTDA", "3.00"), {Item("5102", "102")});
    // The same check for the cancelled report: cancelled, but in February.
    InsereNotaFiscal(c, 107, 1, Nota("2026-02-26", 7, "ALFA LTDA", "4.00", {{"cancela", U("S")}}),
                     {Item("5102", "102")});
}

// Three sales belong in the March report, with subtotals 10.00 + 20.10 + 30.33 = 60.43, discounts
// 0.00 + 0.10 + 1.00 = 1.10 and totals 10.00 + 20.00 + 29.33 = 59.33. The other three each miss
// one condition.
void Vendas(db::Connection& c) {
    c.exec(U("delete from vendas2"));
    c.exec(U("delete from vendas1"));
    // Writes one header and its items. The customer, seller and flags are the same for all the
    // sales, so that they differ only in what the report selects or prints.
    auto venda = [&](qint64 numero, const char* np, const QVariant& cfe, const char* emissao, const char* sub,
                     const char* desc, const char* total, const QVariant& cancelado,
                     std::initializer_list<std::pair<const char*, const char*>> itens) {
        test::InsereLinha(c, U("vendas1"),
                          test::Colunas({{"numero", numero},
                                         {"np", QLatin1String(np)},
                                         {"numero_cfe", cfe},
                                         {"tipo", U("V")},
                                         {"emissao", QDate::fromString(QLatin1String(emissao), Qt::ISODate)},
                                         {"codigo_cliente", 7},
                                         {"nome_cliente", U("ALFA LTDA")},
                                         {"sub_total", QLatin1String(sub)},
                                         {"desconto", QLatin1String(desc)},
                                         {"total", QLatin1String(total)},
                                         {"nome_vendedor", U("ANA")},
                                         {"lancado", U("S")},
                                         {"xml_cancelado", cancelado}}));
        for (const auto& [cfop, valor] : itens)
            test::InsereLinha(c, U("vendas2"),
                              test::Colunas({{"numero", numero},
                                             {"cfop", QLatin1String(cfop)},
                                             {"valor_total", QLatin1String(valor)},
                                             {"qtd", U("1")},
                                             {"devolvido", U("N")}}));
    };
    venda(501, "C", 11, "2026-03-02", "10.00", "0.00", "10.00", QVariant(), {{"5102", "10.00"}});
    // The cancellation column is empty text here and null in its neighbours; both must count as
    // not cancelled. The items add up to 20.10, the amount before the discount, while the sale's
    // total is 20.00.
    venda(502, "S", 12, "2026-03-03", "20.10", "0.10", "20.00", U(""), {{"5102", "5.05"}, {"5405", "15.05"}});
    // Here the single item already carries the amount after the discount, 30.33 - 1.00 = 29.33.
    venda(503, "N", 13, "2026-03-04", "30.33", "1.00", "29.33", QVariant(), {{"5405", "29.33"}});
    // not in the report: a plain order, a cancelled CF-e, another month
    venda(504, "P", QVariant(), "2026-03-04", "99.00", "0.00", "99.00", QVariant(), {{"5102", "99.00"}});
    // Like 502 in type, so what keeps it out is the text in the cancellation column.
    venda(505, "S", 15, "2026-03-04", "88.00", "0.00", "88.00", U("<CFeCanc/>"), {{"5102", "88.00"}});
    // The last day before the period.
    venda(506, "S", 16, "2026-02-28", "77.00", "0.00", "77.00", QVariant(), {{"5102", "77.00"}});
}

} // namespace

// The parts stand in the text in that order; the whole text when one does not.
#define CONFERE_ORDEM(t, partes)                                                                             \
    do {                                                                                                     \
        const QString fora = test::ForaDeOrdem(t, partes);                                                   \
        QVERIFY2(fora.isEmpty(), qPrintable(fora));                                                          \
    } while (false)

// One database serves all the tests, since they read the reports and write no notes or sales. Each
// opens a screen with AbreRelatorio, fills in the period, and calls confirma(), which returns the
// text of the printed report for comparison.
class TstRelatoriosFiscais : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> banco;
    QTemporaryDir pdfs;
    // Shared with the helpers that open and confirm a screen; the last entry is the report just
    // run, whose parameters the tests inspect.
    QList<report::Report> rodados;
    // Filled by ConfirmaRelatorio with the texts that overlap on the page; the tests demand that
    // it be empty.
    QStringList sobrepostas;

    db::Connection& c() { return banco->conn(); }
    // Returns the report's text, or "<nada>" when confirming printed nothing, as after a refused
    // period. It is a template because each screen is a class of its own.
    template <class W> QString confirma(W& w) {
        const QString t = test::ConfirmaRelatorio(w, rodados, pdfs, sobrepostas);
        // A failed isEmpty() check would say only "false", so the overlapping texts are written to
        // the log first.
        if (!sobrepostas.isEmpty())
            qWarning() << "sobrepostas" << sobrepostas;
        return t;
    }
    // Replaces what the field holds, which matters where a screen opens with dates already filled
    // in. Dates are given as bare digits: "01032026" comes out as 01/03/2026.
    static void digita(QLineEdit* e, const char* texto) {
        e->setFocus();
        test::SubstituiNoFoco(QLatin1String(texto), false);
    }

private Q_SLOTS:
    // The clock is fixed before a screen is opened, because the print time in the heading and the
    // first dates of the SAT screen come from it.
    void initTestCase() {
        banco = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        Notas(c());
        Vendas(c());
    }
    // The fixed time belongs to the whole process, not to this object, so it has to be given back.
    void cleanupTestCase() { Clock::release(); }
    // Without this, rodados.last() could be a report of the previous test.
    void init() { rodados.clear(); }

    void vendasComNFe() {
        auto w = test::AbreRelatorio<TFrmRelatorioVendaNFE>(c(), rodados);
        w->NomeEmpresa = U("Mercado Sol");
        ScriptedPrompts p;
        // The message is announced before confirma(), the call that raises it. The two refusals
        // walk through the period: with both dates empty the focus goes to the first, and with the
        // first filled it goes to the second.
        p.expect(U("Período Incorreto !"));
        QCOMPARE(confirma(*w), U("<nada>"));
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->de);
        digita(w->de, "01032026");
        p.expect(U("Período Incorreto !"));
        QCOMPARE(confirma(*w), U("<nada>"));
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->ate);
        digita(w->ate, "31032026");
        // No further message is announced, so a prompt at this point would be unexpected.
        const QString t = confirma(*w);
        CONFERE(p);
        QVERIFY(sobrepostas.isEmpty());
        QCOMPARE(rodados.last().param(U("Pcabecalho")), U("Relatório De Vendas por Notas Fiscais"));
        // The list has parentheses of its own because the preprocessor would otherwise split it at
        // its commas into several macro arguments. Note 101 prints 150,10 on both of its lines but
        // enters the total once; counted twice, the total would be 370,15 instead of 220,05.
        CONFERE_ORDEM(
            t,
            (QStringList{U("Mercado Sol"), U("Relatório De Vendas por Notas Fiscais"),
                         U("Período De 01/03/2026 Até 31/03/2026"), U("Impresso Em: 05/03/2026 Às 10:00"),
                         U("N° Nota Emissão Código Cliente CNPJ CFOP CST-ICMS Valor da Nota"),
                         U("101 02/03/2026 7 ALFA LTDA 11.222.333/0001-81 5102 102 R$ 150,10"),
                         U("101 02/03/2026 7 ALFA LTDA 11.222.333/0001-81 5405 500 R$ 150,10"),
                         U("102 03/03/2026 8 BETA 5102 102 R$ 49,95"),
                         U("101 04/03/2026 9 GAMA 6102 000 R$ 20,00"), U("Valor Total Período R$ 220,05")}));
        // each line once: the store's items do not mix with the other store's note 101
        QCOMPARE(t.count(U("ALFA LTDA")), 2);
        QCOMPARE(t.count(U("GAMA")), 1);
        // 1102 is the CFOP of the entry note 103; the amounts are those of notes 104, 105 and 106.
        for (const char* fora : {"1102", "33,33", "2,00", "3,00"})
            QVERIFY2(!t.contains(QLatin1String(fora)), fora);
    }

    void canceladas() {
        auto w = test::AbreRelatorio<TFrmRelatorioNFECancelada>(c(), rodados);
        digita(w->de, "01032026");
        digita(w->ate, "31032026");
        const QString t = confirma(*w);
        QVERIFY(sobrepostas.isEmpty());
        CONFERE_ORDEM(t, (QStringList{U("Relatório De Notas Fiscais Canceladas"),
                                      U("N° Nota Emissão Código Cliente Valor da Nota"),
                                      U("104 03/03/2026 7 ALFA LTDA R$ 33,33")}));
        // Note 107 is cancelled too, but dated 26 February.
        QVERIFY(!t.contains(U("107")));
    }

    // The code is checked as it is left; then every note of the customer, cancelled ones too.
    void nfeCliente() {
        auto w = test::AbreRelatorio<TFrmRelatorioNFe>(c(), rodados);
        // The code field has the focus on opening, which lets the test type without choosing a
        // field.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        ScriptedPrompts p;
        p.expect(U("Codigo Não Informado !"));
        QCOMPARE(confirma(*w), U("<nada>"));
        CONFERE(p);
        // No customer 999 exists. Leaving the field with Return runs the check, which clears both
        // code and name and brings the focus back for another try.
        p.expect(U("Código Não Encontrado !"));
        test::DigitaNoFoco(U("999"));
        test::TeclaNoFoco(Qt::Key_Return);
        CONFERE(p);
        QCOMPARE(w->campoCodigo->codigo->text(), QString());
        QCOMPARE(w->campoCodigo->nome->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        test::DigitaNoFoco(U("7"));
        test::TeclaNoFoco(Qt::Key_Return);
        // A code that is found fills in the name and lets the focus move on to the first date.
        QCOMPARE(w->campoCodigo->nome->text(), U("ALFA LTDA"));
        QCOMPARE(QApplication::focusWidget(), w->de);
        // Typed into whatever has the focus, unlike digita(): the Return has to carry it from the
        // first date to the second, or the period would be wrong.
        test::DigitaNoFoco(U("01032026"));
        test::TeclaNoFoco(Qt::Key_Return);
        test::DigitaNoFoco(U("31032026"));
        const QString t = confirma(*w);
        CONFERE(p);
        QVERIFY(sobrepostas.isEmpty());
        // 150,10 + 33,33 + 2,00 = 185,43: the cancelled note 104 and the rejected note 105 both
        // count here, although the sales report leaves them out.
        CONFERE_ORDEM(t, (QStringList{U("Relatório De NFe"), U("Período De 01/03/2026 Até 31/03/2026"),
                                      U("Cliente: ALFA LTDA"), U("N° Nota Emissão Valor da Nota (R$)"),
                                      U("101 02/03/2026 150,10"), U("104 03/03/2026 33,33"),
                                      U("105 04/03/2026 2,00"), U("Valor Total: 185,43")}));
        // A note of the same customer, kept out by its February date.
        QVERIFY(!t.contains(U("106")));
    }

    void vendasSat() {
        auto w = test::AbreRelatorio<TFrmRelatorioVendasSAT>(c(), rodados);
        w->NomeEmpresa = U("Mercado Sol");
        // Both dates open on the day of the fixed clock. No sale of the fixture falls on 5 March,
        // so confirming at once gives the message that nothing was found.
        QCOMPARE(w->de->text(), U("05/03/2026"));
        QCOMPARE(w->ate->text(), U("05/03/2026"));
        QVERIFY(w->cfopNao->isChecked());
        ScriptedPrompts p;
        p.expect(U("Nenhum Registro encontrado no periodo Selecionado!"));
        QCOMPARE(confirma(*w), U("<nada>"));
        CONFERE(p);
        digita(w->de, "01032026");
        digita(w->ate, "31032026");
        const QString t = confirma(*w);
        CONFERE(p);
        QVERIFY(sobrepostas.isEmpty());
        QCOMPARE(rodados.last().param(U("pCabecalho")), U("Relatório Vendas SAT"));
        // The CF-e number comes from numero_cfe for all three kinds of sale, and the total row
        // adds up the three money columns separately.
        CONFERE_ORDEM(
            t,
            (QStringList{U("Mercado Sol"), U("Relatório Vendas SAT"),
                         U("Período De: 01/03/2026 Até: 31/03/2026"), U("Impresso Em: 05/03/2026 Às: 10:00"),
                         U("Lançamento Tipo Nº - CFE Emissão Código Cliente Sub-Total Desc. Total Vendedor"),
                         U("501 V 11 02/03/2026 7 ALFA LTDA 10,00 0,00 10,00 ANA"),
                         U("502 V 12 03/03/2026 7 ALFA LTDA 20,10 0,10 20,00 ANA"),
                         U("503 V 13 04/03/2026 7 ALFA LTDA 30,33 1,00 29,33 ANA"),
                         U("Total 60,43 1,10 59,33"), U("1/1")}));
        // These are sale numbers, which would stand in the first column if the rows had been
        // selected.
        for (const char* fora : {"504", "505", "506"})
            QVERIFY2(!t.contains(QLatin1String(fora)), fora);
    }

    void vendasSatPorCfop() {
        auto w = test::AbreRelatorio<TFrmRelatorioVendasSAT>(c(), rodados);
        // The click falls near the left edge, on the round mark. A radio button does not react
        // over its whole width, so the centre of a wide one could miss.
        QTest::mouseClick(w->cfopSim, Qt::LeftButton, {}, QPoint(6, w->cfopSim->height() / 2));
        QVERIFY(w->cfopSim->isChecked());
        ScriptedPrompts p;
        // The period is still the single day 5 March, so the breakdown reports an empty result in
        // the same way as the plain list.
        p.expect(U("Nenhum Registro encontrado no periodo Selecionado!"));
        QCOMPARE(confirma(*w), U("<nada>"));
        CONFERE(p);
        digita(w->de, "01032026");
        digita(w->ate, "31032026");
        const QString t = confirma(*w);
        CONFERE(p);
        QVERIFY(sobrepostas.isEmpty());
        // Sale 502 gives one line for each CFOP. By CFOP, 10,00 + 5,05 = 15,05 and 15,05 + 29,33 =
        // 44,38, together 59,43. That is 0,10 more than the 59,33 of the plain report, because the
        // items of 502 hold the amount before its discount.
        CONFERE_ORDEM(
            t, (QStringList{U("Lançamento Nº - CFE Emissão Total CFOP"), U("501 11 02/03/2026 10,00 5102"),
                            U("502 12 03/03/2026 5,05 5102"), U("502 12 03/03/2026 15,05 5405"),
                            U("503 13 04/03/2026 29,33 5405"), U("Total 59,43"), U("TOTAIS POR CFOP"),
                            U("5102 15,05"), U("5405 44,38")}));
    }

    // The four menu items open their one screen each.
    void menu() {
        test::JanelaTeste j;
        // The screens have to be registered before their menu items are opened.
        RegistraTelasFiscal();
        // Each pointer is wrapped in a function so that it is read after the item has opened its
        // screen, not while this list is being built. The empty list returned means no item
        // failed.
        QCOMPARE(j.abreItens({{"RelatriodeVendascomNFe1", [] { return FrmRelatorioVendaNFE; }},
                              {"RelatriodeNFECanceladas1", [] { return FrmRelatorioNFECancelada; }},
                              {"RelatrioNFeCliente1", [] { return FrmRelatorioNFe; }},
                              {"RelatriodeVendasSAT", [] { return FrmRelatorioVendasSAT; }}}),
                 QStringList());
        QCOMPARE(j.log().count(U("Relatório de NFE Canceladas")), 1);
        QCOMPARE(j.log().count(U("Relatório de Vendas SAT")), 1);
    }
};

QTEST_MAIN(TstRelatoriosFiscais)
#include "tst_relatoriosfiscais.moc"
