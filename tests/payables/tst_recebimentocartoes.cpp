// The card receipt reports worked as a clerk does: what the operators pay for the card amounts of
// sales and receipts, net of their fee and on their day, by the card's type and brand, and the
// installments of the cards paid in installments, read back from the PDF.

#include "payables/TelasPagar.h"
#include "payables/UFrmRelatorioPeriodoCArtoesParcelado.h"
#include "payables/UFrmRelatorioReembolsoCartoesAvista.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaRelatorioTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Sales, receipts and the fees that must apply are all filed under this station, and abreReembolso
// passes the same number to the form.
constexpr int kEstacao = 1;
} // namespace

class TstRecebimentoCartoes : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir dir;
    QStringList sobrepostas;
    QList<report::Report> rodados;

    std::unique_ptr<TFrmRelatorioReembolsoCartoesAvista> abreReembolso() {
        return test::AbreRelatorio<TFrmRelatorioReembolsoCartoesAvista>(c(), rodados, kEstacao);
    }
    // The period typed over what the boxes hold.
    static void periodo(QLineEdit* de, QLineEdit* ate, const QString& inicio, const QString& fim) {
        // The click moves the focus and SubstituiNoFoco types into whatever holds it, so each
        // click must stand right before its own text. The dates come as bare digits: 09042026
        // stands for 09/04/2026.
        QTest::mouseClick(de, Qt::LeftButton);
        test::SubstituiNoFoco(inicio, false);
        QTest::mouseClick(ate, Qt::LeftButton);
        test::SubstituiNoFoco(fim, false);
    }
    // QVERIFY2 returns from this helper alone, so after a mismatch the calling test is marked
    // failed but still runs its next line. An empty string from ForaDeOrdem means the parts were
    // found in their order.
    static void confere(const QString& t, const QStringList& ordem, const QStringList& fora) {
        const QString problema = test::ForaDeOrdem(t, ordem);
        QVERIFY2(problema.isEmpty(), qPrintable(problema));
        // A plain substring search: a new customer in the setup must not have a name that contains
        // one of these, such as ANA inside JULIANA.
        for (const QString& f : fora)
            QVERIFY2(!t.contains(f), qPrintable(f + S(" não devia sair: ") + t));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // Must be fixed before a form opens, because the period boxes start at this day and the
        // header prints it with its weekday and time.
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(16, 45)));
        c().execBatch(S("DELETE FROM vendas4; DELETE FROM caimov4; DELETE FROM parametros_cartao;"));
        c().exec(S("delete from parametros_nota"));
        c().exec(S("insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_razaosocial, "
                   "emitente_cnpj) values (1, 1, 'MERCADO SOL', 'SOL COMERCIO LTDA', '11222333000181')"));
        // Fees are percentages and delays are days. ANA's 200,00 at 3.5 loses 7,00 and leaves
        // 193,00, paid 30 days after 10/03, on 09/04. FABIO's 100,00 at 2 leaves 98,00, paid the
        // next day. Master debit has no entry here, so BRUNO's 50,00 comes out whole and on the
        // day of the sale.
        test::InsereParametrosCartao(c(), kEstacao,
                                     {{S("visa_credito_juro_avista"), test::dec("3.5")},
                                      {S("visa_credito_reembolso"), 30},
                                      {S("outro_debito_juro"), test::dec("2")},
                                      {S("outro_debito_dias_reembolso"), 1}});
        // Another station's fees never count.
        test::InsereParametrosCartao(c(), 2, {{S("master_debito_juro"), test::dec("50")}});
        // Builds the card columns that sales and receipts have in common. A null credito or
        // bandeira becomes an invalid QVariant, not an empty text: debits have no credit kind and
        // EDU has no brand. The customer code is 5 throughout, so only the name tells the printed
        // lines apart.
        const auto cartao = [](const char* valor, const char* tipo, const char* credito, const char* bandeira,
                               const char* cliente) {
            return QVariantMap{{S("cartao"), test::dec(valor)},
                               {S("tipo_cartao"), S(tipo)},
                               {S("tipo_cartao_credito"), credito ? QVariant(S(credito)) : QVariant()},
                               {S("bandeira"), bandeira ? QVariant(S(bandeira)) : QVariant()},
                               {S("codigo_cliente"), 5},
                               {S("nome_cliente"), S(cliente)}};
        };
        test::InsereVendaCaixa(c(), kEstacao, QDate(2026, 3, 10),
                               cartao("200.00", "C", "V", "V", "ANA VISTA"));
        test::InsereVendaCaixa(c(), kEstacao, QDate(2026, 3, 15),
                               cartao("50.00", "D", nullptr, "M", "BRUNO DEBITO"));
        // The report prints one line per installment and repeats the whole sale on each, so this
        // sale adds 3 x 300,00 = 900,00 to the received total but only 3 x 100,00 = 300,00 to the
        // amount to receive, with no fee taken off.
        const qint64 parcelada = test::InsereVendaCaixa(c(), kEstacao, QDate(2026, 3, 5),
                                                        cartao("300.00", "C", "P", "V", "CARLA PARCELAS"));
        for (int mes : {4, 5, 6})
            test::InsereVencimento(c(), S("vendas4"), parcelada, QDate(2026, mes, 5), test::dec("100.00"));
        test::InsereVendaCaixa(
            c(), kEstacao, QDate(2026, 3, 12),
            test::Junta(cartao("80.00", "C", "V", "V", "DORA ABERTA"), {{S("lancado"), S("N")}}));
        test::InsereVendaCaixa(c(), kEstacao, QDate(2026, 3, 12),
                               cartao("40.00", "C", "V", nullptr, "EDU SEM BANDEIRA"));
        test::InsereMovimentoCaixa(c(), kEstacao, QDate(2026, 3, 20), S("R"),
                                   test::Junta(cartao("100.00", "D", nullptr, "O", "FABIO RECEBIMENTO"),
                                               {{S("estornado"), S("N")}}));
        test::InsereMovimentoCaixa(
            c(), kEstacao, QDate(2026, 3, 20), S("R"),
            test::Junta(cartao("70.00", "D", nullptr, "O", "GIL ESTORNADO"), {{S("estornado"), S("S")}}));
        // The due dates of a receipt hang on caimov4 instead of vendas4. The two lines of 45,00
        // each repeat the 90,00, adding 180,00 received and 90,00 to receive.
        const qint64 recebida = test::InsereMovimentoCaixa(
            c(), kEstacao, QDate(2026, 3, 2), S("R"),
            test::Junta(cartao("90.00", "C", "P", "V", "HELO PARCELAS"), {{S("estornado"), S("N")}}));
        for (int mes : {4, 5})
            test::InsereVencimento(c(), S("caimov4"), recebida, QDate(2026, mes, 2), test::dec("45.00"));
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void itensDoMenu() {
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(S("RelatrioRecebimentodeCartesdeDbitoeCrditoVista1")));
        QVERIFY(ItemRegistrado(S("RelatrioRecebimentodeCartesdeCrditoParcelado1")));
    }

    // The net amount and payment date of each list; the choices of type, brand and credit kind.
    void reembolso_data() {
        // The three int columns are button ids. Id 0 leaves type or brand open; type 1 is debit;
        // brands 1 and 2 are Visa and Master; credit kinds 1 and 2 are cash and installments.
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("bandeira");
        QTest::addColumn<int>("credito");
        QTest::addColumn<QStringList>("ordem");
        QTest::addColumn<QStringList>("fora");
        const QStringList nenhum{S("ANA VISTA"), S("BRUNO"), S("CARLA"), S("FABIO"), S("HELO")};
        // The period is matched against the day the operator pays, not the day of the sale: on
        // 09/04 only ANA's purchase of 10/03 is paid. The headings of the empty lists are printed
        // all the same.
        QTest::newRow("pago no período")
            << S("09042026") << S("09042026") << 0 << 0 << 0
            << QStringList{S("VENDAS"),
                           S("ANA VISTA CRÉDITO 200,00 09/04/2026 193,00 VISA"),
                           S("Total Recebido em Cartão R$ 200,00"),
                           S("Total À Receber da Operado de Cartão R$ 193,00"),
                           S("VENDAS PARCELADAS"),
                           S("RECEBIMENTOS"),
                           S("RECEBIMENTOS PARCELADOS"),
                           S("Total Geral Recebido em Cartão 200,00"),
                           S("Total Geral À Receber da Operadora de Cartão 193,00")}
            << QStringList{S("BRUNO"), S("CARLA"), S("FABIO"), S("HELO")};
        QTest::newRow("vendido no período, pago depois")
            << S("10032026") << S("10032026") << 0 << 0 << 0
            << QStringList{S("Total Geral Recebido em Cartão 0,00")} << nenhum;
        // Received: 50 + 200 + 900 + 100 + 180 = 1.430,00. To receive: 50 + 193 + 300 + 98 + 90 =
        // 731,00. Lines follow the payment day, so BRUNO on 15/03 stands before ANA on 09/04
        // although she bought first.
        QTest::newRow("todos")
            << S("01032026") << S("30062026") << 0 << 0 << 0
            << QStringList{S("VENDAS"),
                           S("BRUNO DEBITO DÉBITO 50,00 15/03/2026 50,00 MASTER"),
                           S("ANA VISTA CRÉDITO 200,00 09/04/2026 193,00 VISA"),
                           S("VENDAS PARCELADAS"),
                           S("05/03/2026 5 CARLA PARCELAS CRÉDITO 300,00 05/04/2026 100,00 VISA"),
                           S("CARLA PARCELAS CRÉDITO 300,00 05/05/2026 100,00 VISA"),
                           S("CARLA PARCELAS CRÉDITO 300,00 05/06/2026 100,00 VISA"),
                           S("Total Recebido em Cartão R$ 900,00"),
                           S("Total À Receber da Operado de Cartão R$ 300,00"),
                           S("RECEBIMENTOS"),
                           S("20/03/2026 5 FABIO RECEBIMENTO DÉBITO 100,00 21/03/2026 98,00 OUTROS"),
                           S("RECEBIMENTOS PARCELADOS"),
                           S("HELO PARCELAS CRÉDITO 90,00 02/04/2026 45,00 VISA"),
                           S("HELO PARCELAS CRÉDITO 90,00 02/05/2026 45,00 VISA"),
                           S("Total Geral Recebido em Cartão 1.430,00"),
                           S("Total Geral À Receber da Operadora de Cartão 731,00")}
            << QStringList{S("DORA"), S("EDU"), S("GIL")};
        // Installments are clicked as the credit kind, yet both debits are listed: once debit is
        // chosen the credit kind has no say. 50 + 100 = 150,00.
        QTest::newRow("débito") << S("01032026") << S("30062026") << 1 << 0 << 2
                                << QStringList{S("BRUNO DEBITO"), S("VENDAS PARCELADAS"),
                                               S("FABIO RECEBIMENTO"), S("RECEBIMENTOS PARCELADOS"),
                                               S("Total Geral Recebido em Cartão 150,00")}
                                << QStringList{S("ANA"), S("CARLA"), S("HELO")};
        QTest::newRow("visa parcelado")
            << S("01032026") << S("30062026") << 0 << 1 << 2
            << QStringList{S("VENDAS"),         S("VENDAS PARCELADAS"),
                           S("CARLA PARCELAS"), S("RECEBIMENTOS PARCELADOS"),
                           S("HELO PARCELAS"),  S("Total Geral Recebido em Cartão 1.080,00")}
            << QStringList{S("ANA"), S("BRUNO"), S("FABIO")};
        // The cash choice restricts credit cards only, so BRUNO's debit passes it. FABIO's debit
        // is dropped by its brand.
        QTest::newRow("à vista, master")
            << S("01032026") << S("30062026") << 0 << 2 << 1
            << QStringList{S("BRUNO DEBITO"), S("Total Geral Recebido em Cartão 50,00")}
            << QStringList{S("ANA"), S("CARLA"), S("FABIO"), S("HELO")};
    }
    void reembolso() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(int, tipo);
        QFETCH(int, bandeira);
        QFETCH(int, credito);
        QFETCH(QStringList, ordem);
        QFETCH(QStringList, fora);
        auto w = abreReembolso();
        QCOMPARE(w->windowTitle(), S("Relatório de Reembolso de Cartões de Crédito e Débito "));
        QCOMPARE(w->de->text(), S("20/03/2026"));
        QCOMPARE(w->ate->text(), S("20/03/2026"));
        periodo(w->de, w->ate, de, ate);
        // The credit kind has to be clicked before the type: type 1 disables that group, and a
        // disabled button takes no click.
        QTest::mouseClick(w->tipoCredito->button(credito), Qt::LeftButton);
        QTest::mouseClick(w->tipoCartao->button(tipo), Qt::LeftButton);
        QCOMPARE(w->caixaTipoCredito->isEnabled(), tipo != 1);
        QTest::mouseClick(w->bandeira->button(bandeira), Qt::LeftButton);
        const QString t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        confere(t,
                QStringList{S("MERCADO SOL"), S("SOL COMERCIO LTDA"), S("CNPJ/CPF 11222333000181"),
                            S("Impresso em: sexta-feira, 20 de março de 2026 Às: 16:45"),
                            S("Relatório de Reembolso de Cartões de Débito e Crédito"),
                            S("Período De ") + w->de->text() + S(" Até ") + w->ate->text()} +
                    ordem,
                fora);
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }

    void reembolsoSemPeriodo() {
        auto w = abreReembolso();
        // Only the end date is emptied; the start keeps the day it opened with. The prompt is
        // scripted before the confirmation that raises it, "<nada>" stands for no report, and the
        // focus must return to the box that is wrong.
        QTest::mouseClick(w->ate, Qt::LeftButton);
        test::SubstituiNoFoco(S(""), false);
        test::ScriptedPrompts p;
        p.expect(S("Período Incorreto !"));
        QCOMPARE(test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas), S("<nada>"));
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->ate);
    }

    // By due date only the installments due in the period; by the date of the sale all of them.
    void parcelado_data() {
        QTest::addColumn<int>("filtro");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QStringList>("ordem");
        QTest::newRow("vencimento") << 0 << S("01042026") << S("30042026")
                                    << QStringList{S("Vendas"),
                                                   S("Código.: 5 Cliente.: CARLA PARCELAS"),
                                                   S("Nº Bandeira Vencimento Valor"),
                                                   S("VISA 05/04/2026 100,00"),
                                                   S("Recebimentos"),
                                                   S("Código.: 5 Cliente.: HELO PARCELAS"),
                                                   S("Lançamento Bandeira Vencimento Valor"),
                                                   S("VISA 02/04/2026 45,00"),
                                                   S("Total Cartão Parcelado Vendas .: 100,00"),
                                                   S("Total Cartão Parcelado Recbtos.: 45,00"),
                                                   S("Total Geral Cartões Parcelados .: 145,00")};
        // CARLA bought on 05/03 and HELO paid on 02/03, so a March period brings in installments
        // due as late as June: 300,00 + 90,00 = 390,00. By due date, April holds one of each,
        // 145,00.
        QTest::newRow("emissão") << 1 << S("01032026") << S("31032026")
                                 << QStringList{S("VISA 05/04/2026 100,00"),
                                                S("VISA 05/05/2026 100,00"),
                                                S("VISA 05/06/2026 100,00"),
                                                S("VISA 02/04/2026 45,00"),
                                                S("VISA 02/05/2026 45,00"),
                                                S("Total Geral Cartões Parcelados .: 390,00")};
    }
    void parcelado() {
        QFETCH(int, filtro);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QStringList, ordem);
        auto w = test::AbreRelatorio<TFrmRelatorioPeriodoCArtoesParcelado>(c(), rodados);
        w->NomeEmpresa = S("MERCADO SOL");
        QCOMPARE(w->windowTitle(), S("Relatório Cartões Parcelados"));
        // An empty date box still holds the slashes of its mask, so they are removed before the
        // comparison. Unlike the other report, this one opens without a period.
        QCOMPARE(QString(w->de->text()).remove(u'/').trimmed(), S(""));
        {
            // The block ends the script before the run that must succeed. The same window is then
            // used again, which shows that a refusal leaves it working. With both dates empty the
            // focus goes to the first.
            test::ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            QCOMPARE(test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas), S("<nada>"));
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w->de);
        }
        periodo(w->de, w->ate, de, ate);
        QTest::mouseClick(w->filtrar->button(filtro), Qt::LeftButton);
        const QString t = test::ConfirmaRelatorio(*w, rodados, dir, sobrepostas);
        confere(t, QStringList{S("Relatório Cartões Parcelados"), S("MERCADO SOL")} + ordem,
                {S("ANA"), S("BRUNO"), S("FABIO")});
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
    }
};

QTEST_MAIN(TstRecebimentoCartoes)
#include "tst_recebimentocartoes.moc"
