/*
 * Checks the validation of CPF and CNPJ numbers, the generation of daily protocol numbers with
 * their EAN-13 check digit, the state codes and the date helpers. The protocol tests chain
 * GerarCodigo and ian13 in the way a stored number is read back to produce the next one. Results
 * that depend on today's date are made repeatable by fixing the program's Clock before the call,
 * and cleanup releases it after each test.
 */
#include "platform/core/Clock.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

#include <QTest>

using tulvar::Clock;

class TstFuncoesValidacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fixed time is shared by the whole program, so it is released here rather than in the
    // tests, where a failing check would return before reaching the release.
    void cleanup() { Clock::release(); }

    void cpf_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        // Worked through: weights 10 down to 2 over the first nine digits give 295, remainder 9
        // modulo 11, so the first check digit is 11 - 9 = 2. Weights 11 down to 2 over ten digits
        // give 347, remainder 6, so the second is 5.
        QTest::newRow("válido") << "52998224725" << true;
        QTest::newRow("primeiro dígito errado") << "52998224735" << false;
        QTest::newRow("segundo dígito errado") << "52998224724" << false;
        QTest::newRow("outro válido") << "11144477735" << true;
        // The first sum is 10 + 2 = 12, remainder 1. A remainder below 2 gives the digit 0 instead
        // of 11 minus the remainder.
        QTest::newRow("resto abaixo de 2") << "10000000108" << true;
        // Repeated digits satisfy the check arithmetic and are accepted: for the ones the sums are
        // 54 and 65, both with remainder 10, giving 1 and 1.
        QTest::newRow("zeros") << "00000000000" << true;
        QTest::newRow("uns") << "11111111111" << true;
        // Punctuation is not removed by the validator, so callers must pass bare digits.
        QTest::newRow("com pontuação") << "529.982.247-25" << false;
        QTest::newRow("uns com pontuação") << "111.111.111-11" << false;
        QTest::newRow("dez dígitos") << "5299822472" << false;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("letra no começo") << "a2998224725" << false;
        QTest::newRow("letra no dígito") << "5299822472x" << false;
        // Only the first eleven characters are examined; whatever follows is ignored.
        QTest::newRow("mais caracteres depois") << "52998224725xyz" << true;
    }
    void cpf() {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QCOMPARE(ValidaCPF(numero), valido);
    }

    void cnpj_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        // The weights run 5 to 2 and then 9 to 2: the sum 102 leaves remainder 3 and gives 8. With
        // 6 in front, the second sum of 120 leaves 10 and gives 1.
        QTest::newRow("válido") << "11222333000181" << true;
        QTest::newRow("outro válido") << "45997418000153" << true;
        QTest::newRow("segundo dígito errado") << "11222333000182" << false;
        QTest::newRow("primeiro dígito errado") << "11222333000171" << false;
        QTest::newRow("zeros") << "00000000000000" << true;
        QTest::newRow("com pontuação") << "11.222.333/0001-81" << false;
        QTest::newRow("treze caracteres") << "1122233300018" << false;
        QTest::newRow("letra") << "1122233300a181" << false;
        QTest::newRow("mais caracteres depois") << "11222333000181/" << true;
    }
    void cnpj() {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        QCOMPARE(ValidaCGC(numero), valido);
    }

    // A protocol number is the date as yyyymmdd plus a four-digit sequence, optionally followed by
    // a check digit. Thus 2019030500413 reads as 20190305, 0041 and check digit 3, and the next is
    // 0042. A last number of zero or from another day restarts at 0001.
    void protocolo_data() {
        QTest::addColumn<qint64>("ultimo");
        QTest::addColumn<qint64>("proximo");
        QTest::newRow("primeiro do dia") << qint64(0) << qint64(201903050001);
        QTest::newRow("com dígito") << qint64(2019030500413) << qint64(201903050042);
        QTest::newRow("sem dígito") << qint64(201903050041) << qint64(201903050042);
        QTest::newRow("de ontem") << qint64(2019030400413) << qint64(201903050001);
        QTest::newRow("último possível") << qint64(201903059998) << qint64(201903059999);
    }
    void protocolo() {
        QFETCH(qint64, ultimo);
        QFETCH(qint64, proximo);
        // Must come before GerarCodigo, which takes the date part from the Clock.
        Clock::setFixed(QDateTime(QDate(2019, 3, 5), QTime(10, 30)));
        QCOMPARE(GerarCodigo(ultimo), proximo);
    }

    void protocoloComDigitoVerificador() {
        Clock::setFixed(QDateTime(QDate(2019, 3, 5), QTime(23, 59)));
        const qint64 numero = ian13(GerarCodigo(0));
        // The digits of 201903050001 with alternating weights 1 and 3 add up to 57, and 3
        // completes the next multiple of ten. For 0002 the sum is 60, so the digit is 0.
        QCOMPARE(numero, qint64(2019030500013));
        // The next sale of the day reads the stored number with its check digit.
        QCOMPARE(ian13(GerarCodigo(numero)), qint64(2019030500020));
    }

    void protocoloInvalido() {
        Clock::setFixed(QDateTime(QDate(2019, 3, 5), QTime(10, 0)));
        QVERIFY_THROWS_EXCEPTION(ErroConversao, GerarCodigo(2019133100013)); // month 13
        // Sequence 9999 is the last that fits in four digits, so the call fails instead of running
        // into the date.
        QVERIFY_THROWS_EXCEPTION(ErroConversao, GerarCodigo(201903059999));  // day full
        QVERIFY_THROWS_EXCEPTION(ErroConversao, GerarCodigo(-5));
    }

    void ean13_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<qint64>("comDigito");
        QTest::newRow("soma 90") << qint64(123456789021) << qint64(1234567890210);
        QTest::newRow("soma 87") << qint64(123456789020) << qint64(1234567890203);
        QTest::newRow("soma 216") << qint64(999999999999) << qint64(9999999999994);
        // The first twelve digits give 90 and so the digit 0, which is appended to all thirteen.
        // Applying the function twice therefore lengthens the number.
        QTest::newRow("só os 12 primeiros pesam") << qint64(1234567890219) << qint64(12345678902190);
    }
    void ean13() {
        QFETCH(qint64, numero);
        QFETCH(qint64, comDigito);
        QCOMPARE(ian13(numero), comDigito);
    }

    // Eleven digits raise an error; the number is not padded to twelve.
    void ean13Curto() { QVERIFY_THROWS_EXCEPTION(ErroConversao, ian13(12345678901)); }

    void uf() {
        QCOMPARE(UFToInt(QStringLiteral("SP")), 35);
        // The lookup respects case, and 0 stands for an unknown state.
        QCOMPARE(UFToInt(QStringLiteral("sp")), 0);
        QCOMPARE(UFToInt(QStringLiteral("RO")), 11);
        QCOMPARE(UFToInt(QStringLiteral("DF")), 53);
        QCOMPARE(UFToInt(QStringLiteral("MG")), 31);
        QCOMPARE(UFToInt(QStringLiteral("XX")), 0);
        QCOMPARE(UFToInt(QString()), 0);
        const char* todas[] = {"RO", "AC", "AM", "RR", "PA", "AP", "TO", "MA", "PI",
                               "CE", "RN", "PB", "PE", "AL", "SE", "BA", "MG", "ES",
                               "RJ", "SP", "PR", "SC", "RS", "MS", "MT", "GO", "DF"};
        QSet<int> codigos;
        for (const char* u : todas)
            codigos.insert(UFToInt(QString::fromLatin1(u)));
        // A set drops duplicates, so a size of 27 proves that no two states share a code.
        QCOMPARE(codigos.size(), 27);
        QVERIFY(!codigos.contains(0));
    }

    void datas() {
        const QDate d(2019, 3, 5);
        QCOMPARE(Dia(d), 5);
        QCOMPARE(Mes(d), 3);
        QCOMPARE(Ano(d), 2019);
        QCOMPARE(DataTexto(d), QStringLiteral("20190305"));
        // Months outside 1 to 12 give empty text rather than an error.
        QCOMPARE(MesExtenso(0), QString());
        QCOMPARE(MesExtenso(13), QString());
        QCOMPARE(MesExtenso(3), QStringLiteral("Março"));
        QCOMPARE(MesExtenso(12), QStringLiteral("Dezembro"));
        QCOMPARE(MonthStr().size(), 12);
        QCOMPARE(UltimoDiaMes(QDate(2020, 2, 10)), 29);
        QCOMPARE(UltimoDiaMes(QDate(2019, 2, 1)), 28);
        QCOMPARE(UltimoDiaMes(QDate(2019, 12, 31)), 31);
        QCOMPARE(UltimoDiaMes(QDate(2019, 4, 30)), 30);
    }

    void validarData_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valida");
        QTest::newRow("comum") << "05/03/2019" << true;
        QTest::newRow("sem zeros") << "5/3/2019" << true;
        QTest::newRow("29 de fevereiro bissexto") << "29/02/2020" << true;
        QTest::newRow("29 de fevereiro") << "29/02/2019" << false;
        QTest::newRow("mês 13") << "01/13/2019" << false;
        QTest::newRow("separador errado") << "05-03-2019" << false;
        QTest::newRow("texto") << "abc" << false;
        QTest::newRow("vazio") << "" << false;
        // A date with no year is accepted, so a true result does not mean that the text holds a
        // full date.
        QTest::newRow("sem ano") << "05/03" << true;
        QTest::newRow("ano com dois dígitos") << "05/03/19" << true;
        // A sign is refused even though ordinary integer parsing would accept it.
        QTest::newRow("sinal no dia") << "+5/03/2019" << false;
        QTest::newRow("ano com cinco dígitos") << "05/03/20190" << false;
    }
    void validarData() {
        QFETCH(QString, texto);
        QFETCH(bool, valida);
        QCOMPARE(ValidarData(texto), valida);
    }

    void anoComDoisDigitos() {
        // Within fifty years of the program's today (2026): 1976 to 2075.
        Clock::setFixed(QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
        QVERIFY(ValidarData(QStringLiteral("29/02/76")));  // 1976, a leap year
        QVERIFY(!ValidarData(QStringLiteral("29/02/75"))); // 2075 is not
        // A four-digit year is taken as written, even outside the window.
        QVERIFY(ValidarData(QStringLiteral("29/02/2076")));
    }
};

QTEST_GUILESS_MAIN(TstFuncoesValidacao)
#include "tst_funcoes_validacao.moc"
