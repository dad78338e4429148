// The NF-e 4.00 writer: the layout's number, date and text forms, the access key and its check
// digit, and the schema that accepts a document and refuses a broken one naming its element.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/NFCe.h"
#include "platform/fiscal/NFe.h"
#include "tests/support/NFeTeste.h"

#include <QCryptographicHash>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;
using namespace tulvar::fiscal;

// Follows an NFe structure on its way to schema-valid XML, from the smallest pieces up: decimal,
// date and text forms, then the access key, then whole documents, and last the QR code address.
// The document tests share one sequence: EscreveNFe builds the tree, InserePlaceholderAssinatura
// adds the signature element the schema demands, and only then is the tree validated.
// ValidaEsquema reports a refusal by throwing FalhaEsquema, while EsquemaAceita returns false and
// hands back the element's name. Each test builds its own document, so they can run in any order.
class TstDocumento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formasDecimais_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("inteiro") << "12" << 2 << "12.00";
        // Halves go to the even neighbour: 0.125 becomes 0.12 because 2 is even, while 0.135 in
        // the next row becomes 0.14. Rounding halves up would give 0.13 here.
        QTest::newRow("meio par") << "0.125" << 2 << "0.12";
        QTest::newRow("meio impar") << "0.135" << 2 << "0.14";
        QTest::newRow("zero") << "0" << 2 << "0.00";
        // No thousands separator, and the missing decimal place is filled with a zero.
        QTest::newRow("grande") << "1234567.5" << 2 << "1234567.50";
    }
    void formasDecimais() {
        QFETCH(QString, valor);
        QFETCH(int, casas);
        QFETCH(QString, esperado);
        QCOMPARE(DecimalFiscal(Decimal::fromString(valor), casas), esperado);
    }
    // The two numbers are the least and the most decimal places. 2.0000 loses zeros down to one
    // place, 1.23456 is rounded at the fourth, and 10.5 is filled up to two.
    void formasVariaveis() {
        QCOMPARE(DecimalFiscalVariavel(Decimal::fromString(QStringLiteral("2.0000")), 1, 4),
                 QStringLiteral("2.0"));
        QCOMPARE(DecimalFiscalVariavel(Decimal::fromString(QStringLiteral("1.23456")), 1, 4),
                 QStringLiteral("1.2346"));
        QCOMPARE(DecimalFiscalVariavel(Decimal::fromString(QStringLiteral("10.5")), 2, 10),
                 QStringLiteral("10.50"));
    }
    // The local time is written as it stands with its offset, not converted to UTC.
    void dataHora() {
        const QDateTime m(QDate(2026, 1, 5), QTime(8, 7, 6), QTimeZone(-3 * 3600));
        QCOMPARE(DataHoraFiscal(m), QStringLiteral("2026-01-05T08:07:06-03:00"));
        // 5 * 3600 + 1800 seconds is five and a half hours, so the minutes of the offset are shown
        // to be written too.
        QCOMPARE(DataHoraFiscal(QDateTime(QDate(2026, 1, 5), QTime(8, 7, 6), QTimeZone(5 * 3600 + 1800))),
                 QStringLiteral("2026-01-05T08:07:06+05:30"));
        QCOMPARE(DataFiscal(m.date()), QStringLiteral("2026-01-05"));
    }
    void textos() {
        // The ends are trimmed and each inner run of blanks, including line breaks and tabs,
        // becomes a single space.
        QCOMPARE(TextoFiscal(QStringLiteral("  Linha 1\r\n\tLinha  2 ")), QStringLiteral("Linha 1 Linha 2"));
        // Characters that Latin-1 lacks, such as the dash, the curly quotes and the euro sign, get
        // a plain replacement, while ç and ó stay. The ASCII form below strips the accents as
        // well.
        QCOMPARE(TextoLatin1(QStringLiteral("Preço – “ótimo” €5")), QStringLiteral("Preço - \"ótimo\" E5"));
        QCOMPARE(TextoAscii(QStringLiteral("São Paulo – Açaí")), QStringLiteral("Sao Paulo - Acai"));
    }
    // Modulo 11 with weights 2 to 9 repeated from the right: this key sums to 468, which leaves 6
    // when divided by 11, and 11 - 6 gives the digit 5.
    void digitoDaChave() {
        // The fact sheet's example.
        QCOMPARE(DigitoChave(QStringLiteral("4117041042272400018765001000000510100001023")), 5);
        QVERIFY(ChaveValida(QStringLiteral("41170410422724000187650010000005101000010235")));
        QVERIFY(!ChaveValida(QStringLiteral("41170410422724000187650010000005101000010234")));
        // The same key without its check digit has 43 digits and is refused.
        QVERIFY(!ChaveValida(QStringLiteral("4117041042272400018765001000000510100001023")));
    }
    void chaveMontada() {
        // In the key these become 35, 2612, the CNPJ, 65, 001, 000000123, 1 and 00000042: numbers
        // are padded with zeros to fixed widths, and the date gives only year and month.
        PartesChave p{35, QDate(2026, 12, 17),       QStringLiteral("11222333000181"), 65, 1, 123,
                      1,  QStringLiteral("00000042")};
        const QString c = MontaChave(p);
        QCOMPARE(c.size(), 44);
        // Only the first 43 digits are compared literally; the last is the check digit, which
        // ChaveValida confirms below.
        QCOMPARE(c.left(43),
                 QStringLiteral("352612112223330001816500100000012310000004") + QStringLiteral("2"));
        QVERIFY(ChaveValida(c));
        // A CPF emitter is left-padded to 14 digits.
        p.documento = QStringLiteral("12345678909");
        // The document number starts at position 6, after two digits of state and four of date.
        QCOMPARE(MontaChave(p).mid(6, 14), QStringLiteral("00012345678909"));
        // Ten digits do not fit the nine of the number field. MontaChave throws, since a longer
        // field would shift everything after it.
        p.numero = 1000000000;
        QVERIFY_THROWS_EXCEPTION(Failure, MontaChave(p));
    }
    void documentoValidoNoEsquema() {
        const NFe n = test::NFCeTeste(3, 77);
        DocumentoXml d = EscreveNFe(n);
        xmlNodePtr inf = Primeiro(d.raiz(), "infNFe");
        const QString chave = ChaveDe(n);
        QCOMPARE(ValorAtributo(inf, "Id"), IdNFe(chave));
        QCOMPARE(ValorAtributo(inf, "versao"), QStringLiteral("4.00"));
        // The check digit stands twice in a document, as the end of the key and in cDV, and the
        // two must agree.
        QCOMPARE(TextoDe(inf, "ide/cDV"), chave.right(1));
        QCOMPARE(TextoDe(inf, "ide/dhEmi"), QStringLiteral("2026-12-17T10:30:00-03:00"));
        QCOMPARE(TextoDe(inf, "total/ICMSTot/vNF"), QStringLiteral("63.00"));
        QCOMPARE(TextoDe(inf, "emit/enderEmit/CEP"), QStringLiteral("01001000"));
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(d.raiz()->ns->href)),
                 QString::fromLatin1(kNsNFe));
        // No whitespace between tags anywhere.
        QVERIFY(!d.bytes(false).contains(">\n") && !d.bytes(false).contains("> <"));
        // Must come before validation, because the schema does not accept an NFe without a
        // Signature element.
        InserePlaceholderAssinatura(d, IdNFe(chave));
        ValidaEsquema(d, Esquema::NFe);
    }
    // The groups around the items, in the layout's order and forms, valid against the schema.
    void documento55ValidoNoEsquema() {
        const NFe n = test::NFe55Teste(2, 88);
        DocumentoXml d = EscreveNFe(n);
        xmlNodePtr inf = Primeiro(d.raiz(), "infNFe");
        QStringList ordem;
        // Neighbours of the same name count once, so two det elements give one entry, but a group
        // that came back later in the document would still appear twice and fail.
        for (xmlNodePtr c = inf->children; c; c = c->next)
            if (ordem.isEmpty() || ordem.last() != QString::fromUtf8(reinterpret_cast<const char*>(c->name)))
                ordem << QString::fromUtf8(reinterpret_cast<const char*>(c->name));
        QCOMPARE(ordem,
                 QStringList({QStringLiteral("ide"), QStringLiteral("emit"), QStringLiteral("dest"),
                              QStringLiteral("entrega"), QStringLiteral("autXML"), QStringLiteral("det"),
                              QStringLiteral("total"), QStringLiteral("transp"), QStringLiteral("cobr"),
                              QStringLiteral("pag"), QStringLiteral("infAdic")}));
        // Each pair is a path below infNFe and the exact text expected there, so decimal places,
        // leading zeros and the spacing inside infCpl all count.
        const QList<std::pair<const char*, const char*>> campos = {
            {"ide/NFref/refNFe", "35261211222333000181550010000000011234567890"},
            {"autXML/CNPJ", "33444555000105"},
            {"entrega/CPF", "12345678909"},
            {"total/ICMSTot/vICMSUFDest", "3.50"},
            {"total/retTrib/vRetPIS", "0.65"},
            {"transp/transporta/xEnder", "Av. Brasil, 500"},
            {"transp/veicTransp/placa", "ABC1234"},
            {"transp/vol/pesoB", "13.250"},
            {"cobr/fat/vLiq", "200.00"},
            {"cobr/dup/dVenc", "2027-01-16"},
            {"infAdic/infCpl",
             "PEDIDO 55;Trib aprox R$: 13,45 Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123;"}};
        for (const auto& [caminho, valor] : campos)
            QCOMPARE(TextoDe(inf, caminho), QString::fromUtf8(valor));
        // The document carries two references of different kinds. The second is a fiscal printer
        // coupon, whose number keeps its leading zeros.
        const QList<xmlNodePtr> refs = Filhos(Primeiro(inf, "ide"), "NFref");
        QCOMPARE(refs.size(), 2);
        QCOMPARE(TextoDe(refs[1], "refECF/nCOO"), QStringLiteral("004567"));
        // The interstate totals stand after vICMSDeson; an all-zero retTrib is left out.
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(
                     Primeiro(Primeiro(Primeiro(inf, "total"), "ICMSTot"), "vICMSDeson")->next->name)),
                 QStringLiteral("vFCPUFDest"));
        InserePlaceholderAssinatura(d, IdNFe(ChaveDe(n)));
        ValidaEsquema(d, Esquema::NFe);

        NFe semRetencao = n;
        semRetencao.retTrib = RetTribNFe{};
        // The nodes belong to the temporary document, which lives until the end of this
        // expression, so the pointer is tested here and not stored.
        QVERIFY(!Primeiro(Primeiro(Primeiro(EscreveNFe(semRetencao).raiz(), "infNFe"), "total"), "retTrib"));
    }
    // A foreign recipient: its identification even when empty, the country in the address.
    void destinatarioEstrangeiro() {
        NFe n = test::NFe55Teste();
        // The value 3 marks an operation with a foreign recipient.
        n.ide.idDest = 3;
        n.entrega.reset();
        DestinatarioNFe d;
        d.exterior = true;
        d.xNome = QStringLiteral("JOHN SMITH");
        // Filled by position: the empty braces hold the places of fields left blank, and removing
        // one would shift all the values after it.
        d.enderDest = EnderecoNFe{QStringLiteral("Main Street 1"),
                                  QStringLiteral("0"),
                                  {},
                                  QStringLiteral("Downtown"),
                                  QStringLiteral("9999999"),
                                  QStringLiteral("EXTERIOR"),
                                  QStringLiteral("EX"),
                                  {},
                                  QStringLiteral("249"),
                                  QStringLiteral("ESTADOS UNIDOS"),
                                  {}};
        n.dest = d;
        DocumentoXml doc = EscreveNFe(n);
        xmlNodePtr dest = Primeiro(Primeiro(doc.raiz(), "infNFe"), "dest");
        // Presence is checked on its own, so that the empty text compared next means an empty
        // element and not a missing one.
        QVERIFY(Primeiro(dest, "idEstrangeiro"));
        QCOMPARE(TextoDe(dest, "idEstrangeiro"), QString());
        // A blank CEP is left out altogether, unlike idEstrangeiro, which is written even when
        // empty.
        QVERIFY(!Primeiro(Primeiro(dest, "enderDest"), "CEP"));
        InserePlaceholderAssinatura(doc, IdNFe(ChaveDe(n)));
        ValidaEsquema(doc, Esquema::NFe);
    }
    void documentoQuebradoRecusadoComOElemento() {
        NFe n = test::NFCeTeste(1, 5);
        n.emit.xNome.clear(); // xNome needs 2 to 60 characters
        DocumentoXml d = EscreveNFe(n);
        InserePlaceholderAssinatura(d, IdNFe(ChaveDe(n)));
        // Both the exception's element and its message are examined, so that code and user alike
        // learn which field was refused.
        try {
            ValidaEsquema(d, Esquema::NFe);
            QFAIL("the schema took an emitter without a name");
        } catch (const FalhaEsquema& f) {
            QCOMPARE(f.elemento(), QStringLiteral("xNome"));
            QVERIFY2(f.message().contains(QLatin1String("xNome")), qPrintable(f.message()));
        }
        // A missing group is named by its parent.
        NFe semItens = test::NFCeTeste(1, 6);
        semItens.det.clear();
        DocumentoXml d2 = EscreveNFe(semItens);
        InserePlaceholderAssinatura(d2, IdNFe(ChaveDe(semItens)));
        QString elemento;
        QVERIFY(!EsquemaAceita(d2, Esquema::NFe, &elemento));
        // With every det removed, validation stops at total, the element found where an item was
        // expected, and that is the name reported.
        QCOMPARE(elemento, QStringLiteral("total"));
    }
    void esquemasCompiladosUmaVez() {
        const NFe n = test::NFCeTeste(1, 9);
        DocumentoXml d = EscreveNFe(n);
        InserePlaceholderAssinatura(d, IdNFe(ChaveDe(n)));
        // The first validation makes sure the schema is compiled before the counter is read.
        ValidaEsquema(d, Esquema::NFe);
        // Compared with this reading and not with a fixed number, since earlier tests may already
        // have compiled schemas.
        const int antes = EsquemasCompilados();
        for (int i = 0; i < 3; ++i)
            ValidaEsquema(d, Esquema::NFe);
        QCOMPARE(EsquemasCompilados(), antes);
    }
    void qrCodeVersao2() {
        const QString chave = QStringLiteral("35261211222333000181650010000000771123456780");
        const CscNFCe csc{QStringLiteral("000001"), QStringLiteral("0123456789")};
        const QString qr = QrCodeNFCe(QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                                      chave, 2, csc);
        const QString p = chave + QStringLiteral("|2|2|1");
        // The hash covers the parameters followed directly by the security code, with no bar
        // between them, and is written as 40 uppercase hexadecimal digits.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash((p + QStringLiteral("0123456789")).toUtf8(), QCryptographicHash::Sha1)
                .toHex()
                .toUpper());
        // The address was given without "?p=" and receives it here; the offline address below
        // already ends in it and must not get a second one.
        QCOMPARE(qr, QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + p + u'|' +
                         hash);
        QVERIFY(!qr.contains(QLatin1String("0123456789|")));
        const QString off = QrCodeNFCeOffline(QStringLiteral("http://x/qr?p="), chave, 2,
                                              QDateTime(QDate(2026, 12, 7), QTime(1, 0)), Decimal(4200, 2),
                                              QStringLiteral("AB=="), csc);
        // The offline form adds the day in two digits, the total and the digest value as the
        // hexadecimal of its characters: "AB==" becomes 41423d3d. Its own hash follows the last
        // bar.
        QVERIFY2(off.startsWith(QStringLiteral("http://x/qr?p=") + chave +
                                QStringLiteral("|2|2|07|42.00|41423d3d|1|")),
                 qPrintable(off));
        // Without a security code no hash can be made, so the call throws instead of returning an
        // address.
        QVERIFY_THROWS_EXCEPTION(Failure, QrCodeNFCe(QStringLiteral("http://x"), chave, 2, CscNFCe{}));
    }
};

// Nothing here uses widgets, so a main without a GUI is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TstDocumento)
#include "tst_documento.moc"
