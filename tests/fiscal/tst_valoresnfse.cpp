// The values of a service invoice: the ISS, its retention and the net value, the federal
// withholdings, RoundTo5 and the line total, each to the cent.

#include "fiscal/RegistroNFSe.h"
#include "fiscal/ValoresNFSe.h"

#include <QTest>

using namespace tulvar;

namespace {
// Builds the amount from its text and not from a double, so that 0.65 or 333.33 enters the
// calculation exactly.
Decimal D(const char* t) {
    return Decimal::fromString(QString::fromUtf8(t));
}
// Brings an amount to two decimals before it is compared as text, so that values equal in amount
// but different in scale, such as 0 and 0.00, print alike.
QString T(const Decimal& d) {
    return d.rescaled(2).toString();
}
} // namespace

// Most tests here pair a table of texts with a function that parses them, calls one nfse function
// and compares the result. They need neither a database nor a shared member, so the rows do not
// depend on one another and can be added or moved freely.
class TstValoresNFSe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rate is a percentage. The base is the services less deductions and unconditional
    // discount, the ISS is the rate on that base, and the net value is the services less the ISS
    // when it is retained.
    void calculaValores_data() {
        QTest::addColumn<QString>("servicos");
        QTest::addColumn<QString>("deducoes");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<QString>("retido");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("iss");
        QTest::addColumn<QString>("issRetido");
        QTest::addColumn<QString>("liquido");
        // 100.00 less 10.00 gives a base of 90.00, and 2.5% of it is 2.25. With "N" nothing is
        // withheld, and the deduction lowers the base but not the net value, which stays at
        // 100.00.
        QTest::newRow("not retained") << "100.00"
                                      << "10.00"
                                      << "0"
                                      << "2.5"
                                      << "N"
                                      << "90.00"
                                      << "2.25"
                                      << "0.00"
                                      << "100.00";
        // The same figures with retention: the ISS of 2.25 is repeated as retained and leaves
        // 97.75 net.
        QTest::newRow("retained") << "100.00"
                                  << "10.00"
                                  << "0"
                                  << "2.5"
                                  << "S"
                                  << "90.00"
                                  << "2.25"
                                  << "2.25"
                                  << "97.75";
        // A blank answer must give the same result as "S". Code that tested for "S" instead of
        // ruling out "N" would fail this row.
        QTest::newRow("empty retention counts as retained") << "100.00"
                                                            << "10.00"
                                                            << "0"
                                                            << "2.5"
                                                            << ""
                                                            << "90.00"
                                                            << "2.25"
                                                            << "2.25"
                                                            << "97.75";
        // 100.00 less 20.00 is 80.00, and 5% of it is 4.00. The net value is 100.00 less 4.00, so
        // the discount acts on the base alone and is not taken off again.
        QTest::newRow("unconditional discount lowers the base") << "100.00"
                                                                << "0"
                                                                << "20.00"
                                                                << "5"
                                                                << "S"
                                                                << "80.00"
                                                                << "4.00"
                                                                << "4.00"
                                                                << "96.00";
        // 2.5% of 10.10 is 0.2525, which goes down to 0.25.
        QTest::newRow("third decimal 2: to the nearest") << "10.10"
                                                         << "0"
                                                         << "0"
                                                         << "2.5"
                                                         << "N"
                                                         << "10.10"
                                                         << "0.25"
                                                         << "0.00"
                                                         << "10.10";
        // 5% of 10.10 is 0.505, an exact half. It goes up to 0.51, where rounding to the even
        // digit would give 0.50, and the net value follows with 9.59.
        QTest::newRow("third decimal 5: upwards") << "10.10"
                                                  << "0"
                                                  << "0"
                                                  << "5"
                                                  << "S"
                                                  << "10.10"
                                                  << "0.51"
                                                  << "0.51"
                                                  << "9.59";
        // 2.5% of 10.30 is 0.2575, rounded to 0.26. The net value is taken from the rounded tax:
        // 10.30 less 0.26 is 10.04.
        QTest::newRow("0,2575 upwards") << "10.30"
                                        << "0"
                                        << "0"
                                        << "2.5"
                                        << "S"
                                        << "10.30"
                                        << "0.26"
                                        << "0.26"
                                        << "10.04";
    }
    void calculaValores() {
        QFETCH(QString, servicos);
        QFETCH(QString, deducoes);
        QFETCH(QString, desconto);
        QFETCH(QString, aliquota);
        QFETCH(QString, retido);
        nfse::TEntradaValoresNFSe e;
        e.totalServicos = Decimal::fromString(servicos);
        e.deducoes = Decimal::fromString(deducoes);
        e.descontoIncondicionado = Decimal::fromString(desconto);
        e.aliquotaIss = Decimal::fromString(aliquota);
        e.issRetido = retido;
        const auto v = nfse::CalculaValores(e);
        // QTEST fetches the expected value from the named column itself, which is why the four
        // result columns have no QFETCH above.
        QTEST(T(v.base), "base");
        QTEST(T(v.iss), "iss");
        QTEST(T(v.issRetido), "issRetido");
        QTEST(T(v.liquido), "liquido");
    }

    // The federal rates of the base, kept to four decimals and stored to two, halves away from zero.
    void federais() {
        // The rates apply to the base of 333.00, that is 333.33 less 0.33, and not to the total of
        // the services.
        nfse::TEntradaValoresNFSe e;
        e.totalServicos = D("333.33");
        e.deducoes = D("0.33");
        e.pis = D("0.65");    // 2,1645 -> 2,16
        e.cofins = D("3.00"); // 9,99
        e.ir = D("1.50");     // 4,995 -> 5,00 (the half away from zero)
        // Keeps the ISS out of the net value, so that a difference there could come from the
        // federal amounts alone.
        e.issRetido = QStringLiteral("N");
        const auto v = nfse::CalculaValores(e);
        QCOMPARE(T(v.base), QStringLiteral("333.00"));
        QCOMPARE(T(v.valorPis), QStringLiteral("2.16"));
        QCOMPARE(T(v.valorCofins), QStringLiteral("9.99"));
        QCOMPARE(T(v.valorIr), QStringLiteral("5.00"));
        // No withholding but the ISS enters the net value.
        QCOMPARE(T(v.liquido), QStringLiteral("333.33"));
    }

    // Expected values are compared with the scale they come in, so "7" must not turn into "7.00".
    void roundTo5_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("0,2525") << "0.2525"
                                << "0.25";
        // An exact half goes up although the digit before it, 0, is even. This sets the function
        // apart from the rounding of a line total.
        QTest::newRow("0,505") << "0.505"
                               << "0.51";
        QTest::newRow("0,2575") << "0.2575"
                                << "0.26";
        // The third decimal is 4, so the value goes down to 0.12. Rounding digit by digit from the
        // right would first make it 0.125 and then 0.13.
        QTest::newRow("0,12499 to the nearest") << "0.12499"
                                                << "0.12";
        QTest::newRow("0,1251 upwards") << "0.1251"
                                        << "0.13";
        QTest::newRow("two decimals unchanged") << "2.25"
                                                << "2.25";
        QTest::newRow("whole unchanged") << "7"
                                         << "7";
        // The value has four decimals in writing but one that counts, and the result drops the
        // zeros.
        QTest::newRow("trailing zeros are no decimals") << "1.2000"
                                                        << "1.2";
    }
    void roundTo5() {
        QFETCH(QString, valor);
        // Uses toString directly and not T, since rescaling to two decimals would hide the scale
        // that these rows check.
        QTEST(nfse::RoundTo5(Decimal::fromString(valor)).toString(), "esperado");
    }

    void totalLinha_data() {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("total");
        // 0.5 times 0.25 is 0.125, a half between 0.12 and 0.13, and it goes to the even 0.12.
        QTest::newRow("exact half to even") << "0.5"
                                            << "0.25"
                                            << "0.12";
        // 0.5 times 0.35 is 0.175, and here the even neighbour is the upper one, 0.18. Together
        // with the row above, this rules out both plain upward and plain downward rounding.
        QTest::newRow("half to the even above") << "0.5"
                                                << "0.35"
                                                << "0.18";
        QTest::newRow("blank quantity is 1") << ""
                                             << "45.90"
                                             << "45.90";
        QTest::newRow("plain") << "3"
                               << "12.34"
                               << "37.02";
    }
    void totalLinha() {
        QFETCH(QString, qtd);
        QFETCH(QString, valor);
        // An empty text becomes an absent quantity and is not parsed as a number. It is the
        // function under test that turns the absence into 1.
        const std::optional<Decimal> q =
            qtd.isEmpty() ? std::nullopt : std::optional(Decimal::fromString(qtd));
        QTEST(T(nfse::TotalLinhaServico(q, Decimal::fromString(valor))), "total");
    }

    // The save's checks, one failing at a time, in their order, with their page and field.
    void checagens_data() {
        // The first column names the field from which the note is emptied. The others are what the
        // failure must report: its message, the page to show and the field to focus.
        QTest::addColumn<QString>("vazio");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("foco");
        QTest::newRow("status") << "status" << QString::fromUtf8("STATUS não Informada!") << 0
                                << "status_rps";
        QTest::newRow("nature") << "natureza" << QString::fromUtf8("Natureza da Operação não Informada!") << 0
                                << "natureza_operacao";
        QTest::newRow("regime") << "regime"
                                << QString::fromUtf8("Regime Especial de Tributação não Informado!") << 0
                                << "regime_especial_tributacao";
        QTest::newRow("state") << "estado"
                               << QString::fromUtf8("Estado Onde o Serviço foi Prestado, não Informado!") << 0
                               << "codigo_estado_servico";
        // The city's failure leads to the state field, the same focus as in the row above, so just
        // the message tells them apart.
        QTest::newRow("city") << "cidade"
                              << QString::fromUtf8("Cidade Onde o Serviço foi Prestado, não Informado!") << 0
                              << "codigo_estado_servico";
        QTest::newRow("taker") << "cliente" << QStringLiteral("Nenhum Cliente Selecionado") << 1
                               << "codigo_cliente";
        // The value has no field to focus, so the name is empty and only the page is given.
        QTest::newRow("no value") << "valor" << QStringLiteral("Nota Sem Valor") << 3 << "";
    }
    void checagens() {
        QFETCH(QString, vazio);
        // Starts from a note that passes the checks, with the smallest positive net value of 0.01.
        // Without this starting point a failure could come from a field the row did not empty.
        nfse::TNotaServico n;
        n.statusRps = QStringLiteral("0");
        n.natureza = QStringLiteral("Isento");
        n.regime = QStringLiteral("0 - Nenhum");
        n.estadoServico = QStringLiteral("35");
        n.cidadeServico = QStringLiteral("3550308");
        n.codigoCliente = 1;
        n.valores.liquido = D("0.01");
        QVERIFY(!nfse::ChecaNotaServico(n));
        // Everything after the emptied field is empty too: the first failure is reported.
        const QStringList ordem = {"status", "natureza", "regime", "estado", "cidade", "cliente", "valor"};
        // Starting at "estado", for example, the state, city, taker and value are spoilt, and the
        // state's message is expected. The list must follow the order of the checks and contain
        // each name used in the table, because indexOf gives -1 for an unknown one. The value
        // cannot be cleared, so it becomes -1.00.
        for (qsizetype i = ordem.indexOf(vazio); i < ordem.size(); ++i) {
            const QString& f = ordem[i];
            if (f == u"status")
                n.statusRps.clear();
            else if (f == u"natureza")
                n.natureza.clear();
            else if (f == u"regime")
                n.regime.clear();
            else if (f == u"estado")
                n.estadoServico.clear();
            else if (f == u"cidade")
                n.cidadeServico.clear();
            else if (f == u"cliente")
                n.codigoCliente.reset();
            else
                n.valores.liquido = D("-1.00");
        }
        const auto falha = nfse::ChecaNotaServico(n);
        // Must come before the lines below, which read the failure through the pointer-like
        // result.
        QVERIFY(falha);
        QTEST(falha->mensagem, "mensagem");
        QTEST(falha->pagina, "pagina");
        QTEST(falha->foco, "foco");
    }

    // The expected name is what follows the last separator, or an empty text when no usable name
    // is left.
    void nomeArquivo_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("seguro");
        QTest::newRow("plain") << "RPS12.xml"
                               << "RPS12.xml";
        QTest::newRow("folder") << "/etc/RPS12.xml"
                                << "RPS12.xml";
        // The backslash counts as a separator too, even on systems where it is an ordinary
        // character in a file name.
        QTest::newRow("windows folder") << "C:\\nfse\\RPS12.xml"
                                        << "RPS12.xml";
        // The steps upwards disappear with the rest of the path, leaving the last part alone.
        QTest::newRow("climbing") << "../../segredo.xml"
                                  << "segredo.xml";
        // There is no separator to cut at, yet ".." is a folder reference and not a file name, so
        // the result is empty.
        QTest::newRow("only dots") << ".."
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        // Nothing follows the final slash, and the folder's own name must not be taken in its
        // place.
        QTest::newRow("a folder alone") << "nfse/"
                                        << "";
    }
    void nomeArquivo() {
        QFETCH(QString, nome);
        QTEST(nfse::NomeArquivoSeguro(nome), "seguro");
    }
};

// Runs the tests without creating an application object, as they call plain functions and need no
// event loop.
QTEST_APPLESS_MAIN(TstValoresNFSe)
#include "tst_valoresnfse.moc"
