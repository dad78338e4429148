// The enveloped signature of an NF-e with an A1 certificate made at test time: its exact shape,
// its verification here and by the xmlsec1 command, a changed byte that breaks it, a refused
// document that is never signed; the certificate store, its password and the picker.

#include "platform/core/Clock.h"
#include "platform/core/Segredo.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/SeletorCertificado.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/NFeTeste.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

// Signs test NF-e documents with an A1 certificate created in a temporary folder and judges the
// result by its structure, by the program's own verifier and by the external xmlsec1 command.
// initTestCase fills the certificate members that the other tests read, so it has to succeed
// first. The signing tests pass a test document through AssinaNFe and parse the returned bytes
// again, so they check what would be sent rather than a tree in memory. The repository and picker
// tests write further pfx files into folders of their own and find them by serial number.
SuplementoNFCe Suplemento() {
    return {QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
            QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
            {QStringLiteral("000001"), QStringLiteral("CSC-DE-TESTE-0001")}};
}

// An unreadable file gives an empty array, the same as an empty file, so the failure shows up in
// whatever uses the bytes.
QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: a file that does not open marks the test as failed, but
// the caller goes on. The QFile destructor closes and flushes, so the bytes are on disk before
// xmlsec1 starts.
void Grava(const QString& arquivo, const QByteArray& bytes) {
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// The members are fixtures shared by all tests and are not changed after initTestCase. dir_ is
// declared first and so destroyed last, which keeps the folder there for as long as the members
// that refer to files in it.
class TstAssinatura : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    // Empty until initTestCase opens the pfx. The tests dereference it without asking, relying on
    // Qt Test running no test function when initTestCase fails.
    std::optional<CertificadoA1> cert_;

    // The xmlsec1 command's verdict over a signed NF-e, with the signer's certificate as the key.
    int Xmlsec1(const QByteArray& xml) {
        const QString doc = dir_.filePath(QStringLiteral("nfe.xml"));
        const QString pem = dir_.filePath(QStringLiteral("a1.pem"));
        // The file names are fixed and opening for writing truncates, so a second call in the same
        // test replaces the document of the first.
        Grava(doc, xml);
        Grava(pem, cert_->certificadoPem());
        QProcess p;
        // The id-attr option declares Id of infNFe as an XML identifier. There is no DTD to say
        // so, and without it xmlsec1 could not resolve the "#NFe..." reference of the signature.
        p.start(QStringLiteral("xmlsec1"),
                {QStringLiteral("--verify"), QStringLiteral("--pubkey-cert-pem"), pem,
                 QStringLiteral("--id-attr:Id"), QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                 doc});
        // False after 20 seconds or when the process never started; -1 cannot be mistaken for 0,
        // the exit code of a good signature.
        if (!p.waitForFinished(20000))
            return -1;
        return p.exitCode();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path());
        // The folder must exist before the pfx is written into it. It is separate from the folders
        // of the repository and picker tests, whose counts would otherwise include this file.
        QDir(dir_.path()).mkpath(QStringLiteral("certificados"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(QStringLiteral("certificados/empresa.pfx")));
        cert_ = CertificadoA1::abre(Le(a1_.arquivo), a1_.senha, a1_.arquivo);
        // A machine without xmlsec1 stops here with a clear failure instead of a -1 from a later
        // verification.
        QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty());
    }

    void certificadoLido() {
        QCOMPARE(cert_->titular(), QStringLiteral("EMPRESA TESTE LTDA:11222333000181"));
        QCOMPARE(cert_->cnpj(), QStringLiteral("11222333000181"));
        QCOMPARE(cert_->serie(), a1_.serie);
        // The test certificates last 365 days, so 300 leaves a wide margin.
        QVERIFY(cert_->validoAte() > QDateTime::currentDateTime().addDays(300));
        QVERIFY(!cert_->vencido(QDateTime::currentDateTime()));
        // A wrong password and bytes that are no pfx at all raise the same exception type, so a
        // caller needs one handler for both.
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado,
                                 CertificadoA1::abre(Le(a1_.arquivo), QStringLiteral("errada")));
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, CertificadoA1::abre("não é um pfx", a1_.senha));
    }

    void assinaturaNoFormatoDoLeiaute() {
        const SuplementoNFCe s = Suplemento();
        const NFeAssinada a = AssinaNFe(test::NFCeTeste(2, 10), *cert_, &s);
        const DocumentoXml d = DocumentoXml::le(a.xml);
        // NFe = infNFe, infNFeSupl, Signature: the signature last, in the default dsig namespace.
        QStringList filhos;
        // Every child node adds an entry, text nodes too, so stray whitespace between the groups
        // would make the list longer and fail the comparison.
        for (xmlNodePtr c = d.raiz()->children; c; c = c->next)
            filhos << NomeLocal(c);
        QCOMPARE(filhos, (QStringList{QStringLiteral("infNFe"), QStringLiteral("infNFeSupl"),
                                      QStringLiteral("Signature")}));
        // Checked on the raw bytes, because a prefixed and a default namespace declaration mean
        // the same once parsed.
        QVERIFY(a.xml.contains("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"));
        QVERIFY(!a.xml.contains("ds:"));
        QVERIFY(!a.xml.contains('\n') && !a.xml.contains("> <"));
        xmlNodePtr sig = Primeiro(d.raiz(), kNsDSig, "Signature");
        // The reference points at the Id of infNFe, "NFe" plus the access key, so the digest
        // covers that element and not infNFeSupl, which stands beside it.
        QCOMPARE(ValorAtributo(Descendente(sig, "Reference"), "URI"), QStringLiteral("#NFe") + a.chave);
        QCOMPARE(ValorAtributo(Descendente(sig, "CanonicalizationMethod"), "Algorithm"),
                 QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315"));
        QCOMPARE(ValorAtributo(Descendente(sig, "SignatureMethod"), "Algorithm"),
                 QStringLiteral("http://www.w3.org/2000/09/xmldsig#rsa-sha1"));
        // Compared as a list because the order counts: the enveloped signature is taken out first,
        // then the rest is canonicalized.
        QStringList transformacoes;
        for (xmlNodePtr t : Filhos(Descendente(sig, "Transforms"), "Transform"))
            transformacoes << ValorAtributo(t, "Algorithm");
        QCOMPARE(transformacoes,
                 (QStringList{QStringLiteral("http://www.w3.org/2000/09/xmldsig#enveloped-signature"),
                              QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315")}));
        QCOMPARE(ValorAtributo(Descendente(sig, "DigestMethod"), "Algorithm"),
                 QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha1"));
        QCOMPARE(Filhos(Descendente(sig, "X509Data"), "X509Certificate").size(), 1);
        // toBase64 gives one unbroken line, so a certificate wrapped at 64 or 76 columns would not
        // match.
        QCOMPARE(Texto(Descendente(sig, "X509Certificate")).toLatin1(), cert_->certificadoDer().toBase64());
        // A SHA-1 digest has 20 bytes, and base64 writes 4 characters for each started group of 3:
        // 7 groups, 28 characters.
        QCOMPARE(a.digestValue.size(), 28);
        // The QR code carries the hash, never the security code itself.
        QVERIFY(!a.xml.contains("CSC-DE-TESTE-0001"));
        // The security code's identifier 000001 appears as 1, without its leading zeros, and the
        // hash follows the last bar.
        QVERIFY(TextoDe(d.raiz(), "infNFeSupl/qrCode").contains(a.chave + QStringLiteral("|2|2|1|")));
    }

    void verificaAquiEComOXmlsec1() {
        const SuplementoNFCe s = Suplemento();
        const NFeAssinada a = AssinaNFe(test::NFCeTeste(3, 11), *cert_, &s);
        // The second argument is the Id the signature must refer to, so the verifier checks which
        // element was signed as well as the signature value.
        const auto v = VerificaAssinatura(DocumentoXml::le(a.xml), QStringLiteral("NFe") + a.chave);
        QVERIFY2(v.valida, qPrintable(v.motivo));
        QCOMPARE(v.certificado, cert_->certificadoDer());
        // A second implementation catches a mistake that the signer and the verifier here might
        // share.
        QCOMPARE(Xmlsec1(a.xml), 0);

        // One changed byte of the signed data breaks both verifications.
        QByteArray alterado = a.xml;
        const qsizetype i = alterado.indexOf("Produto de teste 2");
        // indexOf gives -1 when the text is not found, and that must not be used as an index
        // below.
        QVERIFY(i > 0);
        // Changing P to p keeps the length and leaves the XML well formed, so the refusal comes
        // from the digest and not from the parser.
        alterado[i] = 'p';
        QVERIFY(!VerificaAssinatura(DocumentoXml::le(alterado)).valida);
        QVERIFY(Xmlsec1(alterado) != 0);
        // So does a signature made for another element.
        QVERIFY(!VerificaAssinatura(DocumentoXml::le(a.xml), QStringLiteral("NFe0")).valida);
    }

    void emissaoPeloRelogioReal() {
        // A business date moved back (a reopened day) does not date the document.
        Clock::setFixed(QDateTime(QDate(2026, 11, 3), QTime(8, 0)));
        Clock::setRealFixed(QDateTime(QDate(2026, 12, 17), QTime(11, 12, 13), QTimeZone(-3 * 3600)));
        NFe n = test::NFCeTeste(1, 13);
        // With no emission time in the document, AssinaNFe takes it from the real clock, here 17
        // December, and not from the business date of 3 November.
        n.ide.dhEmi = QDateTime();
        const SuplementoNFCe s = Suplemento();
        const NFeAssinada a = AssinaNFe(n, *cert_, &s);
        // Released before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the clock fixed for the tests that follow.
        Clock::release();
        QCOMPARE(TextoDe(Primeiro(DocumentoXml::le(a.xml).raiz(), "infNFe"), "ide/dhEmi"),
                 QStringLiteral("2026-12-17T11:12:13-03:00"));
        // Positions 2 to 5 of the key hold year and month, right after the state code. The
        // business date would have given 2611.
        QCOMPARE(a.chave.mid(2, 4), QStringLiteral("2612"));
    }

    void documentoRecusadoNuncaAssinado() {
        NFe n = test::NFCeTeste(1, 12);
        n.det.first().NCM = QStringLiteral("123"); // NCM needs 2 or 8 digits
        const SuplementoNFCe s = Suplemento();
        // Caught by hand because the test needs the exception's element; reaching QFAIL means that
        // AssinaNFe returned a signed document.
        try {
            AssinaNFe(n, *cert_, &s);
            QFAIL("a document the schema refuses was signed");
        } catch (const FalhaEsquema& f) {
            QCOMPARE(f.elemento(), QStringLiteral("NCM"));
        }
    }

    void repositorioPorSerie() {
        const QString pasta = dir_.filePath(QStringLiteral("repositorio"));
        QDir().mkpath(pasta);
        const auto a = test::CriaA1Teste(ca_, pasta + QStringLiteral("/a.pfx"), QStringLiteral("senha1"),
                                         QStringLiteral("11222333000181"), 0x1111);
        const auto b =
            test::CriaA1Teste(ca_, pasta + QStringLiteral("/b.p12"), QStringLiteral("senha1"),
                              QStringLiteral("44555666000199"), 0x2222, QStringLiteral("OUTRA LOJA"));
        test::CriaA1Teste(ca_, pasta + QStringLiteral("/c.pfx"), QStringLiteral("outra"),
                          QStringLiteral("77888999000100"), 0x3333);
        // The file the settings name counts as well, even outside the folder.
        RepositorioCertificados r(pasta, a1_.arquivo);
        // Three files in the folder, with both the pfx and the p12 extension, plus the one named
        // in the constructor.
        QCOMPARE(r.arquivos().size(), 4);
        // Files the password does not open are left out without an exception: only a.pfx and b.p12
        // use senha1.
        QCOMPARE(r.lista(QStringLiteral("senha1")).size(), 2);
        QCOMPARE(r.porSerie(b.serie.toLower(), QStringLiteral("senha1")).cnpj(),
                 QStringLiteral("44555666000199"));
        QCOMPARE(r.porSerie(a1_.serie, a1_.senha).origem(), a1_.arquivo);
        // A lookup throws in each of these cases: a wrong password for a known serial, an unknown
        // serial with a good password, and a folder that was never created.
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, r.porSerie(a.serie, QStringLiteral("errada")));
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado,
                                 r.porSerie(QStringLiteral("ABCDEF"), QStringLiteral("senha1")));
        QVERIFY_THROWS_EXCEPTION(
            FalhaCertificado,
            RepositorioCertificados(dir_.filePath(QStringLiteral("vazia"))).porSerie(a.serie, QString()));
    }

    void senhaDasConfiguracoes() {
        // Set before the first protected value is made, so that the key file lies in the temporary
        // folder and goes away with it.
        qputenv("TULVAR_KEY_FILE", dir_.filePath(QStringLiteral("chave-segredos")).toLocal8Bit());
        const QString guardada = ProtegeSegredo(a1_.senha);
        QVERIFY(guardada != a1_.senha);
        QCOMPARE(SenhaCertificado(guardada), a1_.senha);
        // A stored value that cannot be recovered must raise the certificate failure and not be
        // passed on as if it were the password.
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, SenhaCertificado(QStringLiteral("tvs1:AAAA")));
    }

    void seletorListaEResponde() {
        const QString pasta = dir_.filePath(QStringLiteral("seletor"));
        QDir().mkpath(pasta);
        test::CriaA1Teste(ca_, pasta + QStringLiteral("/um.pfx"), QStringLiteral("s"),
                          QStringLiteral("11222333000181"), 0x4444, QStringLiteral("PRIMEIRA"));
        const auto dois =
            test::CriaA1Teste(ca_, pasta + QStringLiteral("/dois.pfx"), QStringLiteral("s"),
                              QStringLiteral("44555666000199"), 0x5555, QStringLiteral("SEGUNDA"));
        const auto lista = RepositorioCertificados(pasta).lista(QStringLiteral("s"));
        QWidget janela;
        QStringList vistos;
        // SelecionarCertificado blocks in the dialog's own event loop, so the answer has to be
        // scheduled before the call. The zero timer fires once that loop runs, when the dialog is
        // the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TSeletorCertificado*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QTableWidget* g = d->grade();
            for (int i = 0; i < g->rowCount(); ++i)
                vistos << g->item(i, 0)->text() + u'|' + g->item(i, 1)->text() + u'|' + g->item(i, 3)->text();
            // The row is found by its serial, so the test does not depend on the order in which
            // the table lists the certificates.
            for (int i = 0; i < g->rowCount(); ++i)
                if (g->item(i, 1)->text() == dois.serie)
                    g->selectRow(i);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(SelecionarCertificado(&janela, lista), std::optional<QString>(dois.serie));
        const QString validade =
            QDateTime::currentDateTime().addDays(365).toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(vistos.size(), 2);
        // The serial column shows hexadecimal: 0x5555 reads 5555, not 21845.
        QVERIFY2(vistos.contains(QStringLiteral("SEGUNDA:44555666000199|5555|") + validade),
                 qPrintable(vistos.join(u' ')));

        // Closing the dialog without a choice gives no value, which a caller can tell from any
        // serial.
        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(SelecionarCertificado(&janela, lista), std::nullopt);
        // No timer is set for this call: an empty list has to throw, with no dialog left waiting
        // for an answer.
        QVERIFY_THROWS_EXCEPTION(FalhaCertificado, SelecionarCertificado(&janela, {}));
    }
};

// The picker test needs widgets, so this main creates a full QApplication.
QTEST_MAIN(TstAssinatura)
#include "tst_assinatura.moc"
