/*
 * Generates bank return files in memory from three sample titles and reads them back with
 * LeRetornoCnab400. The accepted cases compare the fields of the resulting Retorno; the refused
 * ones damage one spot of a good file and expect a Failure that names the line. Conta() goes to
 * both the generator and the reader, so a title belongs to the account unless a test overrides its
 * agency, account or agreement. Line numbers follow from the order in Titulos(): header 1, titles
 * 2 to 4, trailer 5.
 */
#include "platform/boleto/ArquivoRetorno.h"
#include "platform/core/Failure.h"
#include "tests/support/RetornoBoletoTeste.h"

#include <QTemporaryDir>
#include <QTest>

// The return reader of each bank over files as the bank writes them: the titles read back as they
// were written, a title naming another account or agreement told apart, and every malformed file
// refused whole with the one message, the line in the details.

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal D(const char* t) {
    return Decimal::fromString(S(t));
}

boleto::Cedente Conta() {
    return test::ContaRetornoTeste();
}

std::vector<test::TituloGerado> Titulos() {
    test::TituloGerado pago;
    pago.nossoNumero = 1001;
    pago.numeroDocumento = S("77-1");
    pago.valorDocumento = D("100.00");
    pago.data = QDate(2027, 1, 12);
    pago.valorRecebido = D("102.50");
    test::TituloGerado entrada;
    entrada.nossoNumero = 1002;
    entrada.numeroDocumento = S("1002");
    entrada.valorDocumento = D("1234567.89");
    entrada.ocorrencia = S("02");
    entrada.data = QDate(2026, 12, 20);
    test::TituloGerado outra = pago;
    outra.nossoNumero = 1003;
    outra.agencia = S("9999");
    outra.conta = S("11111");
    outra.contaDigito = S("2");
    return {pago, entrada, outra};
}

// Line `n` (from 1) of `arquivo` with `trecho` written from column `coluna`.
QByteArray Troca(QByteArray arquivo, int n, int coluna, const QByteArray& trecho) {
    // Finds the line by counting newlines, so `n` must exist: a failed search gives -1 + 1 = 0 and
    // the count would start over at the first line.
    qsizetype inicio = 0;
    for (int i = 1; i < n; ++i)
        inicio = arquivo.indexOf('\n', inicio) + 1;
    // Overwrites as many bytes as `trecho` has, so the line keeps its length and the refusal comes
    // from the content, not the width.
    arquivo.replace(inicio + coluna - 1, trecho.size(), trecho);
    return arquivo;
}

} // namespace

class TstArquivoRetorno : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bancos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("Bradesco") << S("cobBradesco");
        QTest::newRow("Itaú") << S("cobItau");
        QTest::newRow("Banco do Brasil") << S("cobBancoDoBrasil");
    }
    void bancos() {
        QFETCH(QString, tipo);
        const QByteArray arquivo = test::GeraRetorno(tipo, Conta(), Titulos(), QDate(2027, 1, 13));
        const boleto::Retorno r = boleto::LeRetornoCnab400(tipo, Conta(), arquivo);
        QCOMPARE(r.dataArquivo, QDate(2027, 1, 13));
        // QCOMPARE leaves the test when it fails, so the indexing below never runs on a shorter
        // list.
        QCOMPARE(r.titulos.size(), std::size_t(3));
        const boleto::TituloRetorno& pago = r.titulos[0];
        QCOMPARE(pago.linha, 2);
        QCOMPARE(pago.nossoNumero, std::optional<qint64>(1001));
        QCOMPARE(pago.ocorrencia, S("06"));
        QCOMPARE(pago.dataOcorrencia, QDate(2027, 1, 12));
        QCOMPARE(pago.numeroDocumento, S("77-1"));
        QCOMPARE(pago.valorDocumento, D("100.00"));
        QCOMPARE(pago.valorRecebido, D("102.50"));
        QVERIFY(pago.daConta);
        const boleto::TituloRetorno& entrada = r.titulos[1];
        QCOMPARE(entrada.ocorrencia, S("02"));
        QCOMPARE(entrada.valorDocumento, D("1234567.89"));
        // The entry was generated with no received amount, which has to read back as zero.
        QVERIFY(entrada.valorRecebido.isZero());
        QVERIFY(!r.titulos[2].daConta);
    }

    // Banco do Brasil numbers a title by the agreement and its sequence: another agreement's
    // sequence is not the account's title, whatever its digits.
    void convenioDeOutraConta() {
        std::vector<test::TituloGerado> t = Titulos();
        t[0].convenio = S("7654321");
        const boleto::Retorno r = boleto::LeRetornoCnab400(
            S("cobBancoDoBrasil"), Conta(),
            test::GeraRetorno(S("cobBancoDoBrasil"), Conta(), t, QDate(2027, 1, 13)));
        // The bank's number is the seven-digit agreement followed by the sequence in ten digits:
        // 7654321 and 0000001001. Under another agreement nossoNumero stays empty while
        // nossoNumeroBanco still holds all 17 digits. The second title keeps the account's
        // agreement and still gives 1002.
        QVERIFY(!r.titulos[0].nossoNumero);
        QCOMPARE(r.titulos[0].nossoNumeroBanco, S("76543210000001001"));
        QCOMPARE(r.titulos[1].nossoNumero, std::optional<qint64>(1002));
    }

    void invalidos_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<int>("linha");
        const QByteArray itau = test::GeraRetorno(S("cobItau"), Conta(), Titulos(), QDate(2027, 1, 13));
        const QByteArray bb =
            test::GeraRetorno(S("cobBancoDoBrasil"), Conta(), Titulos(), QDate(2027, 1, 13));
        const QByteArray bradesco =
            test::GeraRetorno(S("cobBradesco"), Conta(), Titulos(), QDate(2027, 1, 13));
        QByteArray curta = itau;
        curta.remove(itau.indexOf("\r\n") + 2 + 399, 1);
        QTest::newRow("linha curta") << S("cobItau") << curta << 2;
        QTest::newRow("outro banco") << S("cobItau") << bb << 1;
        QTest::newRow("remessa, não retorno") << S("cobItau") << Troca(itau, 1, 2, "1REMESSA") << 1;
        QTest::newRow("conta de outro cabeçalho") << S("cobItau") << Troca(itau, 1, 33, "12345") << 1;
        QTest::newRow("convênio de outro cabeçalho")
            << S("cobBancoDoBrasil") << Troca(bb, 1, 150, "7654321") << 1;
        QTest::newRow("código de outra empresa")
            << S("cobBradesco") << Troca(bradesco, 1, 27, "00000000000000999999") << 1;
        QTest::newRow("tipo de registro errado") << S("cobBancoDoBrasil") << Troca(bb, 3, 1, "1") << 3;
        QTest::newRow("valor ilegível") << S("cobBradesco") << Troca(bradesco, 2, 254, "00000001025X0") << 2;
        QTest::newRow("data no meio ilegível") << S("cobItau") << Troca(itau, 3, 111, "311326") << 3;
        QTest::newRow("pago sem data") << S("cobItau") << Troca(itau, 2, 111, "000000") << 2;
        QTest::newRow("sem trailer") << S("cobBradesco") << bradesco.left(bradesco.size() - 402) << 4;
        QTest::newRow("vazio") << S("cobBradesco") << QByteArray() << 0;
    }
    void invalidos() {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, arquivo);
        QFETCH(int, linha);
        try {
            boleto::LeRetornoCnab400(tipo, Conta(), arquivo);
            // Reached only when the reader accepts the file, which fails the test.
            QFAIL("read");
        } catch (const Failure& e) {
            QCOMPARE(e.message(), S("Arquivo retorno inválido"));
            QVERIFY2(e.details().startsWith(S("Linha %1:").arg(linha)), qPrintable(e.details()));
        }
    }

    void bancoSemLeitura() {
        QVERIFY(!boleto::LeRetornoDoTipo(S("cobSantander")));
        try {
            // The "vazio" row shows that empty content is an invalid file for a bank that is read.
            // Here the message names Santander instead, so the bank is refused before the content
            // is looked at.
            boleto::LeRetornoCnab400(S("cobSantander"), Conta(), QByteArray());
            QFAIL("read");
        } catch (const Failure& e) {
            QVERIFY2(e.message().contains(S("Santander")), qPrintable(e.message()));
        }
    }

    void arquivoGrandeDemais() {
        QTemporaryDir pasta;
        QFile f(pasta.filePath(S("grande.ret")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. Resizing gives the file
        // its length without writing that much data.
        QVERIFY(f.resize(boleto::kTamanhoMaximoRetorno + 1));
        f.close();
        try {
            boleto::LeArquivoRetorno(S("cobItau"), Conta(), f.fileName());
            QFAIL("read");
        } catch (const Failure& e) {
            QCOMPARE(e.message(), S("Arquivo retorno inválido"));
            QVERIFY2(e.details().contains(S("MB")), qPrintable(e.details()));
        }
    }
};

QTEST_GUILESS_MAIN(TstArquivoRetorno)
#include "tst_arquivoretorno.moc"
