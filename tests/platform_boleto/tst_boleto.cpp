/*
 * Exercises the small conversions around the boleto component: bank and layout names to its
 * identifiers, instruction codes, amounts, digits and folder paths. The banco and instrucoes tests
 * are table driven, each row giving the input and the exact result. The folder test works on
 * temporary directories and depends on the order of its calls, since one of them creates the
 * folder that later ones find.
 */
#include "platform/boleto/Boleto.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The boleto component's names, looked up as the screens write them, and its bank folder.

using namespace tulvar;

class TstBoleto : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void banco_data() {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("tipo"); // empty: refused
        QTest::addColumn<QString>("layoutEscolhido");
        // The bank's name is matched without regard to case or blanks and gives the identifier
        // that starts with "cob"; the layout gives the one that starts with "l".
        QTest::newRow("maiúsculas") << "BANCO DO BRASIL"
                                    << "Padrao"
                                    << "cobBancoDoBrasil"
                                    << "lPadrao";
        QTest::newRow("como o cadastro oferece") << "Caixa Economica"
                                                 << "Carne"
                                                 << "cobCaixaEconomica"
                                                 << "lCarne";
        // Blanks around the layout and its lower case do not matter: " padraoentrega " still gives
        // lPadraoEntrega.
        QTest::newRow("outro banco do componente") << "Banco da Amazonia"
                                                   << " padraoentrega "
                                                   << "cobBancoDaAmazonia"
                                                   << "lPadraoEntrega";
        QTest::newRow("banco desconhecido") << "BANCO DA ESQUINA"
                                            << "Fatura"
                                            << ""
                                            << "";
        QTest::newRow("layout desconhecido") << "Itau"
                                             << "Rolo"
                                             << ""
                                             << "";
    }
    void banco() {
        QFETCH(QString, banco);
        QFETCH(QString, layout);
        QFETCH(QString, tipo);
        QFETCH(QString, layoutEscolhido);
        boleto::Componente c;
        // Starts from a known pair, so that a refusal can be told from a partial change: an
        // unknown layout must not leave the new bank set, nor an unknown bank the new layout.
        c.TipoCobranca = QStringLiteral("cobItau");
        c.Layout = QStringLiteral("lFatura");
        const bool ok = c.EscolheBancoLayout(banco, layout);
        QCOMPARE(ok, !tipo.isEmpty());
        // A refused pair changes nothing.
        QCOMPARE(c.TipoCobranca, ok ? tipo : QStringLiteral("cobItau"));
        QCOMPARE(c.Layout, ok ? layoutEscolhido : QStringLiteral("lFatura"));
    }

    void instrucoes_data() {
        QTest::addColumn<QString>("instrucao");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("um dígito") << "6"
                                   << "06";
        // Blanks are dropped before the code is padded to two digits, so " 1 " gives "01". Padding
        // never cuts: "123" keeps its three digits.
        QTest::newRow("com brancos") << " 1 "
                                     << "01";
        QTest::newRow("dois") << "10"
                              << "10";
        QTest::newRow("mais longo fica") << "123"
                                         << "123";
    }
    void instrucoes() {
        QFETCH(QString, instrucao);
        QFETCH(QString, codigo);
        QCOMPARE(boleto::CodigoInstrucao(instrucao), codigo);
    }

    void valoresComQuatroCasas() {
        // Rounds to four decimals and keeps the trailing zeros: 0.109989 becomes 0.1100, not 0.11.
        QCOMPARE(boleto::ValorComponente(Decimal::fromString(QStringLiteral("0.109989"))).toString(),
                 QStringLiteral("0.1100"));
        // An exact half goes to the even digit: 0.00025 lies midway between 0.0002 and 0.0003 and
        // gives 0.0002.
        QCOMPARE(boleto::ValorComponente(Decimal::fromString(QStringLiteral("0.00025"))).toString(),
                 QStringLiteral("0.0002"));
        QCOMPARE(boleto::SoDigitos(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    }

    // The settings' folder when it exists; otherwise "Bancos" under the program's folder, made.
    void pastaDosBancos() {
        QTemporaryDir programa, outra;
        QCOMPARE(boleto::PastaBancos(outra.path(), programa.path()), outra.path());
        const QString bancos = QDir(programa.path()).filePath(QStringLiteral("Bancos"));
        // Must come before the next call, which creates the folder. It also shows that a settings
        // folder that exists leaves "Bancos" unmade.
        QVERIFY(!QDir(bancos).exists());
        // "sumiu" was never created under the temporary folder, so the settings' path is passed
        // over for the program's own.
        QCOMPARE(boleto::PastaBancos(outra.path() + QStringLiteral("/sumiu"), programa.path()), bancos);
        QVERIFY(QDir(bancos).exists());
        QCOMPARE(boleto::PastaBancos(QString(), programa.path()), bancos);
        QCOMPARE(boleto::PastaLogos(bancos), bancos + QStringLiteral("/Logos"));
    }

    // The month folders: the month without a leading zero, then the year; the bank's name as stored.
    void pastasDoMes() {
        // The last four digits are the year, so what precedes them is the month whether it has one
        // digit or two: 3 and 2026, 12 and 2026.
        QCOMPARE(boleto::NomeMes(QDate(2026, 3, 5)), QStringLiteral("32026"));
        QCOMPARE(boleto::NomeMes(QDate(2026, 12, 31)), QStringLiteral("122026"));
        // The path is the root, the kind of file, the bank and the month, in that order. The
        // bank's name keeps its blanks and capitals.
        QCOMPARE(boleto::PastaMensal(QStringLiteral("/b"), QStringLiteral("Remessa"),
                                     QStringLiteral("BANCO DO BRASIL"), QDate(2026, 3, 1)),
                 QStringLiteral("/b/Remessa/BANCO DO BRASIL/32026"));
        QCOMPARE(boleto::PastaMensal(QStringLiteral("/b"), QStringLiteral("Pdf"), QStringLiteral("Itau"),
                                     QDate(2026, 12, 1)),
                 QStringLiteral("/b/Pdf/Itau/122026"));
    }
};

QTEST_GUILESS_MAIN(TstBoleto)
#include "tst_boleto.moc"
