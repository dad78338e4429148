/*
 * Builds barcodes from a beneficiary and a title, turns them into digitable lines and reads those
 * back, comparing each step with fixed digits. In titulos() a table row fills a Cedente and a
 * Titulo, CodigoBarrasTitulo makes the code, LinhaDigitavel the line, and CodigoDaLinha must
 * return the same code. The two local digit functions call nothing of the engine, so an error
 * there cannot hide in both results. The remaining tests fix the bank codes, the due-date factor's
 * limits, the refusals and the rounding of the amount.
 */
#include "platform/boleto/BancosSuportados.h"
#include "platform/boleto/CodigoBarras.h"
#include "platform/core/Failure.h"

#include <QTest>

// The barcode, the digitable line and each bank's free field and nosso número: titles at the
// due-date factor's ends and over its restart, amounts of one centavo and of millions, and the
// check digits' remainders where the banks differ. The expected digits were worked out apart from
// the engine; each is checked again here by a computation written another way.

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The general digit again, with the weights written out.
int DigitoGeralAParte(const QString& codigo) {
    const QString sem = codigo.left(4) + codigo.mid(5);
    static const int pesos[] = {2, 3, 4, 5, 6, 7, 8, 9};
    int soma = 0;
    for (int i = 0; i < 43; ++i)
        soma += sem.at(42 - i).digitValue() * pesos[i % 8];
    const int d = 11 - soma % 11;
    return d >= 10 || d == 0 ? 1 : d;
}

// A line field's digit again: the doubled digits are those at even distance from the right end.
int Modulo10AParte(const QString& campo) {
    int soma = 0;
    for (int i = 0; i < campo.size(); ++i) {
        int v = campo.at(campo.size() - 1 - i).digitValue();
        if (i % 2 == 0)
            v = v * 2 > 9 ? v * 2 - 9 : v * 2;
        soma += v;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - soma % 10) % 10;
}

} // namespace

class TstCodigoBarras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titulos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("convenio"); // the agreement, or the beneficiary code
        QTest::addColumn<QString>("agencia");
        QTest::addColumn<QString>("digitoAgencia");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("digitoConta");
        QTest::addColumn<QString>("carteira");
        QTest::addColumn<QString>("nossoNumero");
        QTest::addColumn<QDate>("vencimento");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("linha");
        QTest::addColumn<QString>("nossoImpresso");
        // A seven-digit agreement fills the 25 free positions with six zeros, the agreement, the
        // sequence in ten digits and the wallet: 000000 1234567 0000000001 17. Agency and account
        // do not enter. This row and the next are due on consecutive days, where the factor goes
        // from 9999 to 1000.
        QTest::newRow("bb7 antes do reinício")
            << S("cobBancoDoBrasil") << S("1234567") << S("1234") << S("5") << S("12345678") << S("9")
            << S("17") << S("1") << QDate(2025, 2, 21) << S("0.01")
            << S("00191999900000000010000001234567000000000117")
            << S("00190.00009 01234.567004 00000.001172 1 99990000000001") << S("12345670000000001");
        QTest::newRow("bb7 reinício")
            << S("cobBancoDoBrasil") << S("1234567") << S("1234") << S("5") << S("12345678") << S("9")
            << S("17") << S("9876543210") << QDate(2025, 2, 22) << S("12345678.90")
            << S("00199100012345678900000001234567987654321017")
            << S("00190.00009 01234.567988 76543.210173 9 10001234567890") << S("12345679876543210");
        // With six digits the agreement is followed by a five-digit sequence, the agency, the
        // account and the wallet: 123456 00005 1234 12345678 18. The printed number gains a check
        // digit, which may be X.
        QTest::newRow("bb6 dígito X")
            << S("cobBancoDoBrasil") << S("123456") << S("1234") << S("5") << S("12345678") << S("9")
            << S("18") << S("5") << QDate(2026, 12, 19) << S("150.00")
            << S("00196166500000150001234560000512341234567818")
            << S("00191.23454 60000.512347 12345.678184 6 16650000015000") << S("12345600005-X");
        // A four-digit agreement leaves seven digits for the sequence: 1234 0000013, then agency,
        // account and wallet as with six. The amount is the largest that ten digits hold.
        QTest::newRow("bb4 primeiro fator")
            << S("cobBancoDoBrasil") << S("1234") << S("1234") << S("5") << S("12345678") << S("9") << S("18")
            << S("13") << QDate(2000, 7, 3) << S("99999999.99")
            << S("00197100099999999991234000001312341234567818")
            << S("00191.23405 00001.312347 12345.678184 7 10009999999999") << S("12340000013-5");
        // The digit weighs the number from the right by 2, 3 and so on, and takes the remainder by
        // 11. Number 5 gives 10, remainder 10, digit 1; number 6 gives 12, remainder 1, digit 0;
        // number 14 gives 4 x 2 + 1 x 3 = 11, remainder 0, digit 0. The free field carries the
        // number together with that digit.
        QTest::newRow("santander resto 10")
            << S("cobSantander") << S("1234567") << S("1234") << S("") << S("") << S("") << S("101") << S("5")
            << QDate(2025, 2, 21) << S("250.00") << S("03394999900000250009123456700000000000510101")
            << S("03399.12347 56700.000005 00005.101019 4 99990000025000") << S("000000000005-1");
        QTest::newRow("santander resto 1")
            << S("cobSantander") << S("1234567") << S("1234") << S("") << S("") << S("") << S("101") << S("6")
            << QDate(2025, 2, 22) << S("0.01") << S("03396100000000000019123456700000000000600101")
            << S("03399.12347 56700.000005 00006.001010 6 10000000000001") << S("000000000006-0");
        QTest::newRow("santander resto 0")
            << S("cobSantander") << S("1234567") << S("1234") << S("") << S("") << S("") << S("102")
            << S("14") << QDate(2027, 3, 1) << S("12345678.90")
            << S("03391173712345678909123456700000000001400102")
            << S("03399.12347 56700.000005 00014.001028 1 17371234567890") << S("000000000014-0");
        // RG prints the number with 14 in front and SR with 24. The free field splits the 15-digit
        // sequence around those two digits: after 005507 and its digit 7 come three digits of the
        // sequence, the 1 or 2, three more, the 4, the last nine and a closing digit. The row with
        // the full sequence shows the split: 123 1 456 4 789012345.
        QTest::newRow("caixa resto 0")
            << S("cobCaixaEconomica") << S("005507") << S("1234") << S("") << S("") << S("") << S("RG")
            << S("3") << QDate(2025, 2, 21) << S("0.01") << S("10498999900000000010055077000100040000000034")
            << S("10490.05505 77000.100048 00000.000349 8 99990000000001") << S("14000000000000003-0");
        QTest::newRow("caixa resto 1 sem registro")
            << S("cobCaixaEconomica") << S("005507") << S("1234") << S("") << S("") << S("") << S("SR")
            << S("9") << QDate(2025, 2, 22) << S("9999999.99")
            << S("10492100009999999990055077000200040000000097")
            << S("10490.05505 77000.200046 00000.000976 2 10000999999999") << S("24000000000000009-8");
        QTest::newRow("caixa sequência cheia")
            << S("cobCaixaEconomica") << S("005507") << S("1234") << S("") << S("") << S("") << S("RG")
            << S("123456789012345") << QDate(2026, 6, 30) << S("45.67")
            << S("10493149300000045670055077123145647890123454")
            << S("10490.05505 77123.145649 78901.234548 3 14930000004567") << S("14123456789012345-8");
        // The wallet and the 11-digit number are weighed together from the right by 2 to 7,
        // repeating. For number 2 this is 2 x 2 + 9 x 7 = 67, remainder 1 by 11, printed as P.
        // Number 1 gives 65, remainder 10, digit 1; number 7 gives 77, remainder 0, digit 0.
        QTest::newRow("bradesco P") << S("cobBradesco") << S("") << S("1234") << S("") << S("0012345")
                                    << S("6") << S("09") << S("2") << QDate(2025, 2, 21) << S("0.01")
                                    << S("23794999900000000011234090000000000200123450")
                                    << S("23791.23405 90000.000001 02001.234505 4 99990000000001")
                                    << S("09/00000000002-P");
        QTest::newRow("bradesco resto 10")
            << S("cobBradesco") << S("") << S("1234") << S("") << S("0012345") << S("6") << S("09") << S("1")
            << QDate(2025, 2, 22) << S("12345678.90") << S("23795100012345678901234090000000000100123450")
            << S("23791.23405 90000.000001 01001.234507 5 10001234567890") << S("09/00000000001-1");
        QTest::newRow("bradesco resto 0")
            << S("cobBradesco") << S("") << S("1234") << S("") << S("0012345") << S("6") << S("09") << S("7")
            << QDate(2026, 1, 5) << S("100.50") << S("23792131700000100501234090000000000700123450")
            << S("23791.23405 90000.000001 07001.234504 2 13170000010050") << S("09/00000000007-0");
        // The digit is the modulo 10 of agency, account, wallet and number in a row: 0057 12345
        // 110 12345678 sums to 72, which gives 8.
        QTest::newRow("itau exemplo do manual")
            << S("cobItau") << S("") << S("0057") << S("") << S("12345") << S("7") << S("110")
            << S("12345678") << QDate(2025, 2, 21) << S("0.01")
            << S("34191999900000000011101234567880057123457000")
            << S("34191.10121 34567.880058 71234.570001 1 99990000000001") << S("110/12345678-8");
        QTest::newRow("itau dac 0") << S("cobItau") << S("") << S("0057") << S("") << S("12345") << S("7")
                                    << S("109") << S("4") << QDate(2025, 2, 22) << S("99999999.99")
                                    << S("34191100099999999991090000000400057123457000")
                                    << S("34191.09008 00000.400051 71234.570001 1 10009999999999")
                                    << S("109/00000004-0");
        // For wallet 126 the digit covers only wallet and number: the sum is 45 and the digit 5,
        // where agency and account would have changed it.
        QTest::newRow("itau só carteira")
            << S("cobItau") << S("") << S("0057") << S("") << S("12345") << S("7") << S("126")
            << S("12345678") << QDate(2026, 5, 10) << S("314.15")
            << S("34199144200000314151261234567850057123457000")
            << S("34191.26127 34567.850051 71234.570001 9 14420000031415") << S("126/12345678-5");
    }
    void titulos() {
        QFETCH(QString, tipo);
        QFETCH(QString, convenio);
        QFETCH(QString, agencia);
        QFETCH(QString, digitoAgencia);
        QFETCH(QString, conta);
        QFETCH(QString, digitoConta);
        QFETCH(QString, carteira);
        QFETCH(QString, nossoNumero);
        QFETCH(QDate, vencimento);
        QFETCH(QString, valor);
        QFETCH(QString, codigo);
        QFETCH(QString, linha);
        QFETCH(QString, nossoImpresso);
        boleto::Cedente c;
        c.Agencia = agencia;
        c.AgenciaDigito = digitoAgencia;
        c.Conta = conta;
        c.ContaDigito = digitoConta;
        c.Convenio = convenio;
        // The same column fills both fields because the banks read different ones: Banco do Brasil
        // takes Convenio, Santander and Caixa take CodigoCedente.
        c.CodigoCedente = convenio;
        boleto::Titulo t;
        t.Carteira = carteira;
        t.NossoNumero = nossoNumero;
        t.Vencimento = vencimento;
        t.ValorDocumento = Decimal::fromString(valor);
        const boleto::Banco& b = boleto::BancoSuportado(tipo);
        const QString feito = boleto::CodigoBarrasTitulo(b, c, t);
        QCOMPARE(feito, codigo);
        // The line reorders the code: its first four digits with the free field's first five, then
        // the free field's other two tens, each group with its own digit. The general digit
        // follows, then factor and amount together.
        QCOMPARE(boleto::LinhaDigitavel(feito), linha);
        QCOMPARE(b.NossoNumeroImpresso(c, t), nossoImpresso);
        // Computed again apart: the general digit, the fields' digits, the amount and the factor.
        QCOMPARE(feito.at(4).digitValue(), DigitoGeralAParte(feito));
        const QStringList campos = linha.split(u' ');
        // Only the first three groups end in a digit of their own; the fourth is the general digit
        // and the fifth the factor and amount.
        for (int i = 0; i < 3; ++i) {
            const QString f = QString(campos.at(i)).remove(u'.');
            QCOMPARE(f.right(1).toInt(), Modulo10AParte(f.left(f.size() - 1)));
        }
        // The half added before truncation absorbs the binary error of the double, so that
        // 12345678.90 gives exactly 1234567890 centavos.
        QCOMPARE(feito.mid(9, 10).toLongLong(), qint64(valor.toDouble() * 100 + 0.5));
        const qint64 dias = QDate(1997, 10, 7).daysTo(vencimento);
        // Day 10000, 22 February 2025, becomes 1000. Subtracting 9000 once is enough for these
        // rows, but a due date past the second restart would need it again.
        QCOMPARE(feito.mid(5, 4).toInt(), int(dias >= 10000 ? dias - 9000 : dias));
        QVERIFY(feito.startsWith(b.Numero() + u'9'));
        // And back again.
        QCOMPARE(boleto::CodigoDaLinha(linha), feito);
    }

    // The check digits the banks' own manuals work out.
    void exemplosDosManuais() {
        boleto::Cedente c;
        boleto::Titulo t;
        c.Agencia = S("0057");
        c.Conta = S("12345");
        t.Carteira = S("110");
        t.NossoNumero = S("12345678");
        QCOMPARE(boleto::Itau().NossoNumeroImpresso(c, t), S("110/12345678-8"));
        // ContaDigito is not set here, so the 7 has to be worked out from agency and account:
        // 005712345 sums to 23 by modulo 10.
        QCOMPARE(boleto::Itau().AgenciaCodigo(c), S("0057/12345-7"));
        t.Carteira = S("19");
        t.NossoNumero = S("00000000002");
        QCOMPARE(boleto::Bradesco().NossoNumeroImpresso(c, t), S("19/00000000002-8"));
        t.Carteira = S("101");
        t.NossoNumero = S("566612457800");
        QCOMPARE(boleto::Santander().NossoNumeroImpresso(c, t), S("566612457800-2"));
        // The collection layouts' own worked cases: Bradesco's wallet 09, Itaú's wallet 109.
        t.Carteira = S("09");
        t.NossoNumero = S("1");
        QCOMPARE(boleto::Bradesco().NossoNumeroImpresso(c, t), S("09/00000000001-1"));
        t.NossoNumero = S("2");
        QCOMPARE(boleto::Bradesco().NossoNumeroImpresso(c, t), S("09/00000000002-P"));
        t.Carteira = S("109");
        t.NossoNumero = S("1");
        // Still depends on the agency 0057 and account 12345 set at the top: with wallet and
        // number they sum to 44, digit 6. The agency may change only after this line.
        QCOMPARE(boleto::Itau().NossoNumeroImpresso(c, t), S("109/00000001-6"));
        c.Agencia = S("1234");
        c.CodigoCedente = S("005507");
        QCOMPARE(boleto::CaixaEconomica().AgenciaCodigo(c), S("1234 / 005507-7"));
    }

    void codigosDosBancos() {
        // Each digit weighs the bank's number from the right by 2, 3 and 4 and subtracts the
        // remainder by 11 from 11: 237 gives 14 + 9 + 8 = 31, remainder 9, digit 2. For 104 the
        // sum is 12 and the result 10, which is printed as 0.
        QCOMPARE(boleto::BancoDoBrasil().NumeroComDigito(), S("001-9"));
        QCOMPARE(boleto::Santander().NumeroComDigito(), S("033-7"));
        QCOMPARE(boleto::CaixaEconomica().NumeroComDigito(), S("104-0"));
        QCOMPARE(boleto::Bradesco().NumeroComDigito(), S("237-2"));
        QCOMPARE(boleto::Itau().NumeroComDigito(), S("341-7"));
        QCOMPARE(boleto::TiposSuportados().size(), 5);
    }

    void fatorVencimento_data() {
        QTest::addColumn<QDate>("vencimento");
        QTest::addColumn<int>("fator"); // 0: refused
        QTest::newRow("primeiro") << QDate(2000, 7, 3) << 1000;
        // The factor has four digits and starts at 1000, so a due date one day before that is
        // refused rather than given 999. This also leaves 0 free to mark refusals in the table.
        QTest::newRow("antes do primeiro") << QDate(2000, 7, 2) << 0;
        QTest::newRow("último do primeiro ciclo") << QDate(2025, 2, 21) << 9999;
        QTest::newRow("reinício") << QDate(2025, 2, 22) << 1000;
        QTest::newRow("dia seguinte ao reinício") << QDate(2025, 2, 23) << 1001;
        // A cycle runs from 1000 to 9999, which is 9000 days, so the factor restarts again after
        // that many.
        QTest::newRow("segundo reinício") << QDate(2025, 2, 22).addDays(9000) << 1000;
        QTest::newRow("sem data") << QDate() << 0;
    }
    void fatorVencimento() {
        QFETCH(QDate, vencimento);
        QFETCH(int, fator);
        if (fator == 0)
            QVERIFY_THROWS_EXCEPTION(Failure, boleto::FatorVencimento(vencimento));
        else
            QCOMPARE(boleto::FatorVencimento(vencimento), fator);
    }

    // What the engine refuses, each with its own message: a bank it does not follow, data that does
    // not fit the bank's positions, an amount beyond ten digits, a line with a wrong digit.
    void recusas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("banco não suportado") << S("hsbc") << S("O banco HSBC não é suportado");
        QTest::newRow("banco do componente sem regra") << S("nordeste") << S("O banco BancoDoNordeste não é");
        QTest::newRow("convênio de 5") << S("convenio") << S("4, 6 ou 7 dígitos");
        QTest::newRow("nosso número largo")
            << S("largo") << S("O nosso número \"12345678901\" do boleto deve ter até 10");
        QTest::newRow("carteira do itaú de outro leiaute") << S("carteira") << S("A carteira 106 do Itaú");
        QTest::newRow("carteira da caixa") << S("caixa") << S("A carteira \"17\" da Caixa");
        QTest::newRow("valor de onze dígitos") << S("valor") << S("passa do que o código de barras");
        QTest::newRow("valor negativo") << S("negativo") << S("não pode ser negativo");
        QTest::newRow("código sem informar") << S("vazio") << S("O código do beneficiário do boleto não foi");
        QTest::newRow("dígito da linha trocado") << S("linha") << S("dígito verificador da linha");
        QTest::newRow("dígito geral trocado") << S("geral") << S("dígito verificador geral");
        QTest::newRow("linha curta") << S("curta") << S("47 dígitos");
    }
    void recusas() {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // These values make a title that Banco do Brasil accepts, so each case spoils one thing
        // and the message shows which check refused it. CodigoCedente stays unset on purpose: the
        // Santander case needs it missing, and the Caixa case sets it so that wallet 17 is what
        // gets refused.
        boleto::Cedente c;
        c.Convenio = S("1234567");
        c.Agencia = S("1234");
        c.Conta = S("12345");
        boleto::Titulo t;
        t.Carteira = S("17");
        t.NossoNumero = S("1");
        t.Vencimento = QDate(2026, 3, 10);
        t.ValorDocumento = Decimal::fromString(S("10.00"));
        const QString linha = S("00190.00009 01234.567004 00000.001172 1 99990000000001");
        try {
            if (caso == u"hsbc")
                boleto::BancoSuportado(S("cobHSBC"));
            else if (caso == u"nordeste")
                boleto::BancoSuportado(S("cobBancoDoNordeste"));
            else if (caso == u"convenio") {
                c.Convenio = S("12345");
                boleto::CodigoBarrasTitulo(boleto::BancoDoBrasil(), c, t);
            } else if (caso == u"largo") {
                // Eleven digits, one more than the sequence may have under the seven-digit
                // agreement set above.
                t.NossoNumero = S("12345678901");
                boleto::CodigoBarrasTitulo(boleto::BancoDoBrasil(), c, t);
            } else if (caso == u"carteira") {
                t.Carteira = S("106");
                boleto::CodigoBarrasTitulo(boleto::Itau(), c, t);
            } else if (caso == u"caixa") {
                c.CodigoCedente = S("005507");
                boleto::CodigoBarrasTitulo(boleto::CaixaEconomica(), c, t);
            } else if (caso == u"valor") {
                // In centavos this is 10000000000, eleven digits for ten positions.
                t.ValorDocumento = Decimal::fromString(S("100000000.00"));
                boleto::CodigoBarrasTitulo(boleto::BancoDoBrasil(), c, t);
            } else if (caso == u"negativo") {
                t.ValorDocumento = Decimal::fromString(S("-0.01"));
                boleto::CodigoBarrasTitulo(boleto::BancoDoBrasil(), c, t);
            } else if (caso == u"vazio") {
                t.Carteira = S("101");
                boleto::CodigoBarrasTitulo(boleto::Santander(), c, t);
            } else if (caso == u"linha")
                boleto::CodigoDaLinha(QString(linha).replace(0, 1, u'1'));
            else if (caso == u"geral")
                boleto::CodigoDaLinha(QString(linha).replace(38, 1, u'2'));
            else
                boleto::CodigoDaLinha(linha.left(40));
            QFAIL("aceito");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(mensagem), qPrintable(f.message()));
        }
    }

    // Two decimals go into the barcode, halves to even.
    void valorComDuasCasas() {
        const QString livre(25, u'0');
        const QString c =
            boleto::CodigoBarras(S("001"), QDate(2026, 3, 10), Decimal::fromString(S("10.005")), livre);
        // 10.005 lies midway between 10.00 and 10.01 and goes to the even 10.00, so the ten amount
        // digits, from index 9, read 1000 centavos.
        QCOMPARE(c.mid(9, 10), S("0000001000"));
        QVERIFY(boleto::CodigoBarrasValido(c));
        // Picks 2 when the digit is 1 and 1 otherwise, so the replacement always differs from the
        // right digit.
        QVERIFY(!boleto::CodigoBarrasValido(QString(c).replace(4, 1, c.at(4) == u'1' ? u'2' : u'1')));
    }
};

QTEST_GUILESS_MAIN(TstCodigoBarras)
#include "tst_codigobarras.moc"
