/*
 * Checks text helpers that lay out fixed-width fields, format numbers with leading zeros, spell
 * out amounts in Portuguese, strip or swap characters, and choose a value in place of a null. Most
 * of the formatting is driven by data tables, where a _data function supplies rows and the
 * function of the same name runs once for each. The remaining tests compare literals directly. The
 * helpers are plain functions without shared state, so the tests need no setup and can run in any
 * order.
 */
#include "shell/funcoes_texto.h"

#include <QTest>

using tulvar::Decimal;

namespace {
// Builds the value from text, so that cases such as 0.125 and 0.135 are not disturbed by binary
// floating point.
Decimal d(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}
} // namespace

class TstFuncoesTexto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The letter in rotina selects the function under test: E, D, C and R pick an alignment or
    // repetition routine, and any other letter falls through to Space, which ignores texto.
    void campos_data() {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("esperado");
        auto row = [](const char* name, const char* r, const char* t, int w, const char* e) {
            QTest::newRow(name) << QString::fromLatin1(r) << QString::fromUtf8(t) << w
                                << QString::fromUtf8(e);
        };
        // Trimming comes before padding: the four characters become "ab" and then receive three
        // spaces.
        row("esquerda apara e completa", "E", " ab ", 5, "ab   ");
        row("esquerda corta", "E", "abcdef", 4, "abcd");
        row("esquerda largura 0", "E", "abc", 0, "");
        row("direita completa", "D", "ab", 5, "   ab");
        // Right alignment still cuts at the end, so text that is too long keeps its beginning.
        row("direita corta mantendo o início", "D", "abcdef", 4, "abcd");
        row("direita apara", "D", "  ab  ", 4, "  ab");
        // Five spaces are left over: two go to the left and three to the right.
        row("centro par", "C", "ABC", 8, "  ABC   ");
        row("centro sobra ímpar vai à direita", "C", "AB", 5, " AB  ");
        row("centro exato", "C", "ABCD", 4, "ABCD");
        row("centro corta", "C", "ABCDEF", 4, "ABCD");
        // The temporary QByteArray lives until the end of this statement, and row copies the text
        // into a QString before that.
        row("replicate hífens", "R", "-", 48, QByteArray(48, '-').constData());
        // The width counts characters, not repetitions, so the two-character pattern is cut in the
        // middle of its third copy.
        row("replicate corta o padrão", "R", "=-", 5, "=-=-=");
        row("replicate vazio", "R", "", 5, "");
        row("space", "S", "", 3, "   ");
        row("space zero", "S", "", 0, "");
        row("space negativo", "S", "", -2, "");
    }
    void campos() {
        QFETCH(QString, rotina);
        QFETCH(QString, texto);
        QFETCH(int, largura);
        QFETCH(QString, esperado);
        QString r;
        if (rotina == u"E")
            r = TextoAEsquerda(texto, largura);
        else if (rotina == u"D")
            r = TextoADireita(texto, largura);
        else if (rotina == u"C")
            r = TextoAoCentro(texto, largura);
        else if (rotina == u"R")
            r = Replicate(texto, largura);
        else
            r = Space(largura);
        QCOMPARE(r, esperado);
    }

    // Positions start at 1 and the result always has the requested length here: from position 5 of
    // "abcdef" two characters remain and three spaces fill the rest. A start beyond the end gives
    // spaces only.
    void substrallPegaDoMeioSemAparar() {
        QCOMPARE(substrall(QStringLiteral(" abcdef"), 1, 3), QStringLiteral(" ab"));
        QCOMPARE(substrall(QStringLiteral("abcdef"), 3, 2), QStringLiteral("cd"));
        QCOMPARE(substrall(QStringLiteral("abcdef"), 5, 5), QStringLiteral("ef   "));
        QCOMPARE(substrall(QStringLiteral("abc"), 9, 2), QStringLiteral("  "));
    }

    void strZero_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("7 em 3") << qint64(7) << 3 << QStringLiteral("007");
        QTest::newRow("cabe exato") << qint64(123) << 3 << QStringLiteral("123");
        // A number that does not fit is replaced by asterisks across the whole width, never
        // shortened to a wrong value.
        QTest::newRow("1000 em 3") << qint64(1000) << 3 << QStringLiteral("***");
        QTest::newRow("12345 em 3") << qint64(12345) << 3 << QStringLiteral("***");
        // Zeros go in front of the finished text, sign included: "-5" has two characters, so one
        // zero precedes the minus.
        QTest::newRow("negativo") << qint64(-5) << 3 << QStringLiteral("0-5");
        QTest::newRow("largura 0") << qint64(5) << 0 << QString();
        QTest::newRow("zero") << qint64(0) << 4 << QStringLiteral("0000");
    }
    void strZero() {
        QFETCH(qint64, numero);
        QFETCH(int, casas);
        QFETCH(QString, esperado);
        QCOMPARE(StrZero(numero, casas), esperado);
    }

    // The width covers the comma and the two decimals as well, so a width of 18 leaves 15 places
    // for the integer part.
    void strZerof_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("5678.9 em 18") << "5678.9" << 18 << QStringLiteral("000000000005678,90");
        QTest::newRow("zero em 6") << "0" << 6 << QStringLiteral("000,00");
        // Three places remain for 12345, so the integer part turns into asterisks while the cents
        // are still printed.
        QTest::newRow("estoura") << "12345.5" << 6 << QStringLiteral("***,50");
        QTest::newRow("arredonda o centavo") << "1.005" << 7 << QStringLiteral("0001,01");
        QTest::newRow("negativo") << "-5.5" << 7 << QStringLiteral("00-5,50");
        // The value behaves as if rounded to fourteen significant digits: thirteen are used before
        // the comma, so .45 becomes .5 and prints as 50.
        QTest::newRow("treze dígitos perdem um centavo")
            << "1234567890123.45" << 18 << QStringLiteral("001234567890123,50");
        // From this size on the whole field is filled with asterisks, with no comma or cents.
        QTest::newRow("acima do formato fixo") << "100000000000000" << 8 << QStringLiteral("********");
    }
    void strZerof() {
        QFETCH(QString, valor);
        QFETCH(int, casas);
        QFETCH(QString, esperado);
        QCOMPARE(StrZerof(Decimal::fromString(valor), casas), esperado);
    }

    // The decimals are written without a separator: 5678.9 with two decimals becomes 567890, then
    // is padded to ten digits.
    void strZeroff_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("5678.9") << "5678.9" << 10 << 2 << QStringLiteral("0000567890");
        QTest::newRow("inteiro") << "12" << 6 << 2 << QStringLiteral("001200");
        QTest::newRow("três decimais") << "1.5" << 8 << 3 << QStringLiteral("00001500");
        // The result can exceed the width: the first four digits of 123456 are followed by the two
        // decimals, giving six characters.
        QTest::newRow("mais longo fica mais longo") << "123456" << 4 << 2 << QStringLiteral("123400");
        QTest::newRow("sem decimais") << "42" << 5 << 0 << QStringLiteral("00042");
    }
    void strZeroff() {
        QFETCH(QString, valor);
        QFETCH(int, casas);
        QFETCH(int, decimais);
        QFETCH(QString, esperado);
        QCOMPARE(StrZeroff(Decimal::fromString(valor), casas, decimais), esperado);
    }

    // The last argument chooses between cutting and rounding. When true, digits are dropped
    // towards zero, so -2.349 gives -2.34. When false, ties go to the even digit: 0.125 gives 0.12
    // and 0.135 gives 0.14.
    void truncar() {
        QCOMPARE(Truncar(d("2.345"), 2, true), d("2.34"));
        QCOMPARE(Truncar(d("0.125"), 2, false), d("0.12"));
        QCOMPARE(Truncar(d("0.135"), 2, false), d("0.14"));
        QCOMPARE(Truncar(d("-2.349"), 2, true), d("-2.34"));
        QCOMPARE(Truncar(d("7"), 2, true), d("7.00"));
    }

    void extenso_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        auto row = [](const char* v, const char* e) {
            QTest::newRow(v) << QString::fromLatin1(v) << QString::fromUtf8(e);
        };
        // Zero, negative amounts and amounts below half a cent have no wording, so callers must
        // expect an empty string.
        row("0", "");
        row("-10", "");
        row("0.004", "");
        row("0.01", "Um Centavo");
        row("0.5", "Cinquenta Centavos");
        row("1", "Um Real");
        row("1.01", "Um Real E Um Centavo");
        row("21", "Vinte E Um Reais");
        row("100", "Cem Reais");
        row("110", "Cento E Dez Reais");
        row("115", "Cento E Quinze Reais");
        // The comma belongs to the thousands group and stays even when no units follow it.
        row("1000", "Um Mil, Reais");
        row("1001", "Um Mil, Um Reais");
        row("2345.67", "Dois Mil, Trezentos E Quarenta E Cinco Reais E Sessenta E Sete Centavos");
        row("2000000", "Dois Milhões, Reais");
        // The comparison is exact, and accents differ from one scale word to another, so these
        // spellings must match the function's own letter for letter.
        row("1001000", "Um Milhao, Um Mil, Reais");
        row("1000000.01", "Um Milhao, Reais E Um Centavo");
        row("100000", "Cem Mil, Reais");
        row("3000000000", "Tres Bilhões, Reais");
        row("1000000000000", "Um Trilhão, Reais");
        row("2000000000000.10", "Dois Trilhoes, Reais E Dez Centavos");
        row("19.19", "Dezenove Reais E Dezenove Centavos");
    }
    void extenso() {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(Extenso(Decimal::fromString(valor)), esperado);
    }

    void extensoAcimaDoLimiteFalha() {
        QVERIFY_THROWS_EXCEPTION(ErroConversao, Extenso(d("100000000000000")));
        // Rounded to fourteen digits it reaches 10^14 too.
        QVERIFY_THROWS_EXCEPTION(ErroConversao, Extenso(d("99999999999999.99")));
        // Fourteen digits need no rounding, so this is the largest whole amount below the limit.
        QVERIFY(!Extenso(d("99999999999999")).isEmpty());
    }

    void limpezas() {
        QCOMPARE(TrocaVigulaPonto(QStringLiteral("1,5,2")), QStringLiteral("1.5.2"));
        QCOMPARE(TiraPonto(QStringLiteral("1.234.567,89")), QStringLiteral("1234567,89"));
        QCOMPARE(TiraEcomercial(QStringLiteral("&Cadastro De Clientes")),
                 QStringLiteral("Cadastro De Clientes"));
        QCOMPARE(TiraTraco(QStringLiteral("--45-6")), QStringLiteral("456"));
        QCOMPARE(RetirarCaracteres(QStringLiteral("529.982.247-25"), QStringLiteral(".-/")),
                 QStringLiteral("52998224725"));
        // Matching here respects case, so "a" leaves "A" in place. TiraLetra in the next check
        // ignores case.
        QCOMPARE(RetirarCaracteres(QStringLiteral("Abc"), QStringLiteral("a")), QStringLiteral("Abc"));
        QCOMPARE(TiraLetra(QStringLiteral("Abc"), QStringLiteral("a")), QStringLiteral("bc"));
        QCOMPARE(RetornaSomenteNumeros(QStringLiteral("(11) 9.8765-4321")), QStringLiteral("11987654321"));
        // Reading stops at a null character, so the digits after it are lost.
        QCOMPARE(RetornaSomenteNumeros(QStringLiteral("12") + QChar(0) + QStringLiteral("34")),
                 QStringLiteral("12"));
        QVERIFY(VerificaNumero(QStringLiteral("0123")));
        // Empty text passes as a number. A caller that requires a value has to test for emptiness
        // itself.
        QVERIFY(VerificaNumero(QString()));
        QVERIFY(!VerificaNumero(QStringLiteral("12a")));
        QVERIFY(!VerificaNumero(QStringLiteral("1,2")));
        QCOMPARE(TiraUnderline(QStringLiteral("nome_cliente")), QStringLiteral("nome cliente"));
        QCOMPARE(ColocaUnderline(QStringLiteral("nome cliente")), QStringLiteral("nome_cliente"));
    }

    void maiusculasEMinusculas() {
        QCOMPARE(PrimeiraLetraMaiscula(QStringLiteral("nome cliente")), QStringLiteral("Nome Cliente"));
        // The rest of each word is lowered and repeated spaces are kept.
        QCOMPARE(PrimeiraLetraMaiscula(QStringLiteral("NOME  CLIENTE")), QStringLiteral("Nome  Cliente"));
        QCOMPARE(PrimeiraLetraMinuscula(QStringLiteral("Nome Cliente")), QStringLiteral("nome cliente"));
        // Only the first letter of each word changes, unlike in PrimeiraLetraMaiscula.
        QCOMPARE(PrimeiraLetraMinuscula(QStringLiteral("Nome CLIENTE")), QStringLiteral("nome cLIENTE"));
        // Column name to caption and back.
        const QString coluna = QStringLiteral("data_ultima_compra");
        const QString legenda = PrimeiraLetraMaiscula(TiraUnderline(coluna));
        QCOMPARE(legenda, QStringLiteral("Data Ultima Compra"));
        // The round trip holds because the column name is all lower case; a capital inside it
        // would not come back.
        QCOMPARE(ColocaUnderline(PrimeiraLetraMinuscula(legenda)), coluna);
    }

    void buscaTroca() {
        QCOMPARE(BuscaTroca(QStringLiteral("JOSÉ DA SILVA JOÃO PAULO"), u' ', QStringLiteral("%20")),
                 QStringLiteral("JOSE%20DA%20SILVA%20JOAO%20PAULO"));
        // Nothing matches "x", so this shows the folding alone: º becomes o, € becomes C and Í
        // becomes I.
        QCOMPARE(BuscaTroca(QStringLiteral("Nº €Í"), u'x', QStringLiteral("y")), QStringLiteral("No CI"));
        // The folded character is compared, so "É" is found as "E".
        QCOMPARE(BuscaTroca(QStringLiteral("É"), u'E', QStringLiteral("e")), QStringLiteral("e"));
    }

    void coalesce() {
        QCOMPARE(Coalesce(QVariant(), QVariant(5)).toInt(), 5);
        QCOMPARE(Coalesce(QVariant(0), QVariant(5)).toInt(), 0);
        // A QVariant holding a null QString still counts as a value, so the result keeps its
        // string type instead of becoming 5.
        QCOMPARE(Coalesce(QVariant(QString()), QVariant(5)).typeId(), QMetaType::QString);
        QCOMPARE(Coalesce(std::optional<int>(), 5), 5);
        QCOMPARE(Coalesce(std::optional<int>(0), 5), 0);
    }
};

QTEST_GUILESS_MAIN(TstFuncoesTexto)
#include "tst_funcoes_texto.moc"
