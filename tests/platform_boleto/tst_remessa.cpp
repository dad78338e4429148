/*
 * Builds remittance files for Bradesco, Itaú and Banco do Brasil from a fixture component, once on
 * disk and otherwise in memory, and compares them byte by byte. A file is a run of 400-character
 * records, each closed by CR LF, so the tests find a record by multiplying by 402 and a field by
 * its one-based position inside it. What the structural checker should find is computed from the
 * same component that fed the generator, so the two sides meet only in the bytes. Data rows drive
 * the slots by short keys, and the damage cases then turn the checker on bytes spoiled on purpose.
 */
#include "platform/boleto/Remessa.h"
#include "platform/core/Failure.h"
#include "tests/support/BoletoTeste.h"
#include "tests/support/ChecagemCnab400.h"
#include "tests/support/Golden.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The remittance files of the three banks for one fixture remittance: the bytes against golden
// files, the fields that carry money, dates, the protest and the fine read at their positions, the
// structure every remittance must have, and the refusals of what a bank's file cannot carry.

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A fixed file date keeps the generated bytes the same on any day, which the golden comparison
// depends on.
const QDate kData(2026, 12, 19);

// Derives the checker's expectations from the component's own titles, so a changed fixture needs
// no edit here. A type other than Bradesco or Itaú falls through to 001. The extra types are the
// additional record kinds the bank's file may hold: 2 for Itaú, 5 for Banco do Brasil, none for
// Bradesco.
test::RemessaEsperada Esperada(const QString& tipo, const boleto::Componente& c) {
    test::RemessaEsperada e;
    e.banco = tipo == u"cobBradesco" ? "237" : tipo == u"cobItau" ? "341" : "001";
    e.tipoDetalhe = tipo == u"cobBancoDoBrasil" ? '7' : '1';
    e.tiposExtras = tipo == u"cobItau" ? "2" : tipo == u"cobBancoDoBrasil" ? "5" : "";
    e.titulos = int(c.ListadeBoletos.size());
    for (const boleto::Titulo& t : c.ListadeBoletos)
        e.total += t.ValorDocumento;
    return e;
}

// Record n counted from 1, without its CR LF: record 3 starts at byte 2 × 402 = 804. Past the end
// of the file mid() gives an empty array, so a missing record fails the comparison instead of
// reading out of bounds.
QByteArray Registro(const QByteArray& arquivo, int n) {
    return arquivo.mid((n - 1) * 402, 400);
}

} // namespace

// The temporary directory is shared by the slots and their rows, so each file written takes its
// name from the row's key.
class TstRemessa : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void golden_data() {
        QTest::addColumn<QString>("tipo");
        // Total records in the file, header and trailer included. Three titles make five records
        // for Bradesco; the other two banks reach seven through the separate fine records.
        QTest::addColumn<int>("registros");
        QTest::newRow("Bradesco") << S("cobBradesco") << 5;
        QTest::newRow("Itau") << S("cobItau") << 7;
        QTest::newRow("Banco do Brasil") << S("cobBancoDoBrasil") << 7;
    }
    void golden() {
        QFETCH(QString, tipo);
        QFETCH(int, registros);
        const boleto::Componente c = test::ComponenteRemessaTeste(tipo);
        const QString caminho = dir.filePath(tipo + S(".rem"));
        boleto::GeraRemessa(c, 42, kData, caminho);
        QFile f(caminho);
        // Opened without text mode, so that the CR LF pairs arrive as the bytes on disk and count
        // towards the size.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file on disk must hold exactly what the in-memory function returns, which lets the
        // other slots check the bytes without writing a file.
        QCOMPARE(bytes, boleto::ArquivoRemessa(c, 42, kData));
        TULVAR_CHECA_REMESSA(bytes, Esperada(tipo, c));
        QCOMPARE(int(bytes.size()), registros * 402);
        // mid(3) drops the "cob" prefix: cobItau is compared with remessa-Itau.rem.
        TULVAR_COMPARE_GOLDEN(bytes, S("remessa-") + tipo.mid(3) + S(".rem"));
    }

    // Positions read from each bank's layout, on the title with every term (the fine's own record
    // follows its detail where the bank has one) and on the header's sequence number.
    void campos_data() {
        // Records count from 1 and positions are inclusive, as in the banks' layouts. Record 1 is
        // the header and record 3 the second title's detail. Record 4 is the third title for
        // Bradesco but the second title's fine for the other two, which moves their third title to
        // record 5.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("registro");
        QTest::addColumn<int>("de");
        QTest::addColumn<int>("ate");
        QTest::addColumn<QByteArray>("esperado");
        const QString bra = S("cobBradesco"), ita = S("cobItau"), bb = S("cobBancoDoBrasil");
        QTest::newRow("Bradesco remessa") << bra << 1 << 111 << 117 << QByteArray("0000042");
        QTest::newRow("Bradesco empresa") << bra << 1 << 27 << 46 << QByteArray("00000000000004567890");
        QTest::newRow("Bradesco identificação") << bra << 3 << 21 << 37 << QByteArray("00090123412345678");
        QTest::newRow("Bradesco multa") << bra << 3 << 66 << 70 << QByteArray("20200");
        QTest::newRow("Bradesco nosso número e dígito") << bra << 3 << 71 << 82 << QByteArray("000000010025");
        // Six digits of date, then thirteen of amount in cents: 130227 is 13 February 2027 and
        // 0000000025000 is 250.00.
        QTest::newRow("Bradesco vencimento e valor")
            << bra << 3 << 121 << 139 << QByteArray("1302270000000025000");
        QTest::newRow("Bradesco protesto em 5 dias") << bra << 3 << 157 << 160 << QByteArray("0605");
        // Three fields in a row: interest of 2.50, the discount's last day 110227, and the
        // discount of 25.00.
        QTest::newRow("Bradesco mora, desconto")
            << bra << 3 << 161 << 192 << QByteArray("00000000002501102270000000002500");
        QTest::newRow("Bradesco abatimento") << bra << 3 << 206 << 218 << QByteArray("0000000000500");
        QTest::newRow("Bradesco instruções digitadas") << bra << 4 << 157 << 160 << QByteArray("1005");
        // The accents are gone from the name because the file has to stay within ASCII, where one
        // character is one byte and positions hold.
        QTest::newRow("Bradesco sacado empresa sem acentos")
            << bra << 4 << 219 << 262 << QByteArray("0211222333000181COMERCIO SAO JOAO AVILA LTDA");
        QTest::newRow("Bradesco CEP") << bra << 4 << 327 << 334 << QByteArray("13010100");
        QTest::newRow("Itau conta e DAC") << ita << 1 << 27 << 38 << QByteArray("005700123457");
        QTest::newRow("Itau nosso número e carteira")
            << ita << 3 << 63 << 86 << QByteArray("000010020000000000000109");
        QTest::newRow("Itau aceite") << ita << 3 << 148 << 150 << QByteArray("01A");
        QTest::newRow("Itau protesto") << ita << 3 << 157 << 160 << QByteArray("0900");
        QTest::newRow("Itau mora e dias de protesto") << ita << 3 << 386 << 393 << QByteArray("16022705");
        // Itaú's fine record writes the date with a four-digit year, 16022027, while the Banco do
        // Brasil one below writes 160227.
        QTest::newRow("Itau multa") << ita << 4 << 1 << 23 << QByteArray("22160220270000000000200");
        QTest::newRow("Itau espécie de serviço") << ita << 5 << 148 << 149 << QByteArray("08");
        QTest::newRow("Banco do Brasil remessa") << bb << 1 << 101 << 107 << QByteArray("0000042");
        QTest::newRow("Banco do Brasil conta") << bb << 1 << 27 << 40 << QByteArray("12345000678901");
        // The seven-digit convênio 1234567 followed by the title's number padded to ten digits,
        // seventeen in all.
        QTest::newRow("Banco do Brasil nosso número")
            << bb << 3 << 64 << 80 << QByteArray("12345670000001002");
        QTest::newRow("Banco do Brasil carteira") << bb << 3 << 107 << 110 << QByteArray("1701");
        QTest::newRow("Banco do Brasil protesto") << bb << 3 << 392 << 393 << QByteArray("05");
        QTest::newRow("Banco do Brasil multa") << bb << 4 << 1 << 22 << QByteArray("5992160227000000000200");
    }
    void campos() {
        QFETCH(QString, tipo);
        QFETCH(int, registro);
        QFETCH(int, de);
        QFETCH(int, ate);
        QFETCH(QByteArray, esperado);
        const QByteArray bytes = boleto::ArquivoRemessa(test::ComponenteRemessaTeste(tipo), 42, kData);
        // Turns inclusive one-based positions into an offset and a length: 157 to 160 becomes
        // mid(156, 4).
        QCOMPARE(Registro(bytes, registro).mid(de - 1, ate - de + 1), esperado);
    }

    void recusas_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("banco sem remessa") << S("santander") << S("O arquivo remessa do banco Santander");
        QTest::newRow("convênio de 6 dígitos") << S("convenio") << S("convênio de 7 dígitos");
        QTest::newRow("nosso número longo") << S("nosso") << S("O nosso número \"123456789\"");
        QTest::newRow("CEP incompleto") << S("cep") << S("O CEP do sacado ANA SOUZA");
        QTest::newRow("sem títulos") << S("vazia") << S("Não há títulos");
        QTest::newRow("dias de protesto acima de 99")
            << S("protesto") << S("não cabe nas 2 posições (392 a 393)");
    }
    void recusas() {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        // The long number needs Itaú, whose field takes eight digits, so the nine of 123456789 do
        // not fit; after Banco do Brasil's convênio there is room for ten.
        boleto::Componente c =
            test::ComponenteRemessaTeste(caso == u"nosso" ? S("cobItau") : S("cobBancoDoBrasil"));
        if (caso == u"santander")
            c.TipoCobranca = S("cobSantander");
        else if (caso == u"convenio")
            c.Cedente.Convenio = S("123456");
        else if (caso == u"nosso")
            c.ListadeBoletos.back().NossoNumero = S("123456789");
        else if (caso == u"cep")
            c.ListadeBoletos.front().Sacado.CEP = S("1301");
        else if (caso == u"vazia")
            c.ListadeBoletos.clear();
        else
            c.ListadeBoletos[1].DataProtesto = c.ListadeBoletos[1].Vencimento.addDays(100);
        // The last branch above puts the protest 100 days after the due date, one more than two
        // digits can hold.
        const QString caminho = dir.filePath(caso + S(".rem"));
        try {
            boleto::GeraRemessa(c, 1, kData, caminho);
            QFAIL("a remessa foi gerada");
        } catch (const Failure& f) {
            // Only a fragment of the message is compared, enough to show that the refusal came
            // from the intended rule and not from another one.
            QVERIFY2(QString::fromUtf8(f.what()).contains(mensagem), f.what());
        }
        // A refused remittance must leave no file behind that could be taken for a good one.
        QVERIFY(!QFile::exists(caminho));
    }

    // The checker that every test writing a file runs must itself see each kind of damage.
    void checagem_data() {
        QTest::addColumn<QString>("dano");
        QTest::addColumn<QString>("problema");
        QTest::newRow("sem CR LF final") << S("final") << S("não termina em CR LF");
        QTest::newRow("só LF") << S("lf") << S("registro 1: termina sem CR");
        QTest::newRow("registro curto") << S("curto") << S("registro 2: tem 399 caracteres");
        QTest::newRow("sequência pulada")
            << S("sequencia") << S("registro 3: tem o número sequencial 000004");
        QTest::newRow("tipo estranho") << S("tipo") << S("registro 2: é do tipo 3");
        QTest::newRow("soma diferente") << S("soma") << S("os detalhes somam 1584.56; os títulos, 1584.57");
        QTest::newRow("título a menos") << S("contagem") << S("o arquivo tem 3 detalhes; os títulos eram 4");
        QTest::newRow("acento") << S("acento") << S("fora do ASCII");
    }
    void checagem() {
        QFETCH(QString, dano);
        QFETCH(QString, problema);
        const boleto::Componente c = test::ComponenteRemessaTeste(S("cobBradesco"));
        QByteArray b = boleto::ArquivoRemessa(c, 1, kData);
        test::RemessaEsperada e = Esperada(S("cobBradesco"), c);
        // The undamaged file has to pass first; otherwise a problem reported below could not be
        // put down to the damage.
        QVERIFY(test::ProblemaRemessaCnab400(b, e).isEmpty());
        // Offsets count from 0: byte 400 is the CR of record 1, 402 the type of record 2, and 2 ×
        // 402 + 394 the sequence number in the last six positions of record 3. The sum and count
        // cases leave the bytes alone and change the expectation instead. The last case puts a
        // lone non-ASCII byte inside the payer's name in record 2.
        if (dano == u"final")
            b.chop(2);
        else if (dano == u"lf")
            b.remove(400, 1);
        else if (dano == u"curto")
            b.remove(402 + 10, 1);
        else if (dano == u"sequencia")
            b.replace(2 * 402 + 394, 6, "000004");
        else if (dano == u"tipo")
            b[402] = '3';
        else if (dano == u"soma")
            e.total += Decimal::fromString(S("0.01"));
        else if (dano == u"contagem")
            e.titulos = 4;
        else
            b[402 + 240] = char(0xC3);
        QVERIFY2(test::ProblemaRemessaCnab400(b, e).contains(problema),
                 qPrintable(test::ProblemaRemessaCnab400(b, e)));
    }

    // The name takes the sequence number without padding, unlike the header, where 42 is written
    // as 0000042.
    void nome() { QCOMPARE(boleto::NomeArquivoRemessa(42), S("42.rem")); }
};

// Nothing here draws, so a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TstRemessa)
#include "tst_remessa.moc"
