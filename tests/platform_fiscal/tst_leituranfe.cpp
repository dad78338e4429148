// The NF-e reader: what the writer wrote reads back into the same document (every group the
// program issues, signed or not, bare or wrapped with its protocol), and an outside file that is
// no NF-e 4.00, or is hostile, is refused before anything is read.

#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/LeituraNFe.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/DanfeTeste.h"
#include "tests/support/NFeTeste.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

NFe Nota(int itens = 3) {
    NFe n =
        test::NFe55Teste(itens, 4321, QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone(-3 * 3600)));
    n.ide.cNF = QStringLiteral("07654321");
    n.dest->IM = QStringLiteral("998877");
    // A normal-regime item beside the simple-regime ones, with ST, IPI and PIS/COFINS on rates.
    ItemNFe& it = n.det[1];
    it.icms = IcmsItem{};
    it.icms.CST = QStringLiteral("10");
    it.icms.vBC = Decimal(10000, 2);
    it.icms.pICMS = Decimal(1800, 2);
    it.icms.vICMS = Decimal(1800, 2);
    it.icms.pMVAST = Decimal(4000, 2);
    it.icms.vBCST = Decimal(14000, 2);
    it.icms.pICMSST = Decimal(1800, 2);
    it.icms.vICMSST = Decimal(720, 2);
    it.ipi = IpiItem{
        QStringLiteral("999"), QStringLiteral("50"), false, Decimal(10000, 2), Decimal(500, 2), {}, {},
        Decimal(500, 2)};
    it.pis = PisCofinsItem{QStringLiteral("01"), Decimal(10000, 2), Decimal(165, 2), Decimal(165, 2)};
    it.cofins = PisCofinsItem{QStringLiteral("49"), Decimal(10000, 2), Decimal(760, 2), Decimal(760, 2)};
    it.comb = CombustivelItem{QStringLiteral("210203001"), QStringLiteral("GLP"), QStringLiteral("SP")};
    it.CEST = QStringLiteral("0100100");
    return n;
}

QByteArray Escrito(const NFe& n) {
    return EscreveNFe(n).bytes();
}

} // namespace

class TstLeituraNFe : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::optional<CertificadoA1> cert_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const auto ca = test::CertificadosTeste::cria(dir_.path());
        cert_ = test::AbreA1Teste(test::CriaA1Teste(ca, dir_.filePath(QStringLiteral("a1.pfx"))));
    }

    // Written, read and written again: the same bytes, so that nothing the writer knows is lost.
    void idaEVolta() {
        const NFe n = Nota();
        const QByteArray xml = Escrito(n);
        const NFeLida l = LeNFe(xml);
        QCOMPARE(Escrito(l.nfe), xml);
        QCOMPARE(l.versao, QStringLiteral("4.00"));
        QCOMPARE(l.chave, ChaveDe(n));
        QCOMPARE(l.id, IdNFe(ChaveDe(n)));
        QCOMPARE(l.nfe.ide.cNF, QStringLiteral("07654321"));
        QVERIFY(!l.assinada);
        QVERIFY(!l.protocolo);
        QCOMPARE(l.nfe.det.size(), 3);
        QCOMPARE(l.nfe.det[1].icms.CST, QStringLiteral("10"));
        QCOMPARE(l.nfe.det[0].icms.CSOSN, n.det[0].icms.CSOSN);
        QCOMPARE(l.nfe.det[1].ipi->CST, QStringLiteral("50"));
        QCOMPARE(l.nfe.det[1].cofins->CST, QStringLiteral("49"));
        QCOMPARE(l.nfe.dest->IM, QStringLiteral("998877"));
        QCOMPARE(l.nfe.ide.dhEmi, n.ide.dhEmi);
    }

    // Signed, and wrapped with the authority's protocol: read alike, the protocol beside it.
    void assinadaEAutorizada() {
        const NFe n = Nota(2);
        const NFeAssinada a = AssinaNFe(n, *cert_);
        const NFeLida assinada = LeNFe(a.xml);
        QVERIFY(assinada.assinada);
        QCOMPARE(assinada.chave, a.chave);
        QCOMPARE(assinada.xml, a.xml);
        QCOMPARE(Escrito(assinada.nfe), Escrito(n));

        const QByteArray proc =
            MontaNfeProc(a.xml, test::ProtocoloTeste(a.chave, 2, QStringLiteral("135260000012345")));
        const NFeLida autorizada = LeNFe(proc);
        QVERIFY(autorizada.protocolo);
        QCOMPARE(autorizada.protocolo->cStat, QStringLiteral("100"));
        QCOMPARE(autorizada.protocolo->nProt, QStringLiteral("135260000012345"));
        QCOMPARE(autorizada.xml, a.xml);
        QCOMPARE(Escrito(autorizada.nfe), Escrito(n));
    }

    // What is refused, and why: each is a Failure before any field is read.
    void recusas_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("mensagem");
        const QByteArray bom = Escrito(Nota(2));
        const QByteArray corpo = bom.mid(bom.indexOf("<NFe"));
        const QString dtd =
            QStringLiteral("O XML recebido contém uma declaração de tipo de documento, que não é aceita.");
        const QString nao = QStringLiteral("O arquivo não contém uma NF-e de leiaute 4.00.");
        QTest::newRow("dtd") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE NFe SYSTEM \"nfe.dtd\">" + corpo)
                             << dtd;
        QByteArray interna = corpo;
        interna.replace("<natOp>VENDA</natOp>", "<natOp>&a;</natOp>");
        QTest::newRow("entidade interna")
            << QByteArray("<!DOCTYPE NFe [<!ENTITY a \"" + QByteArray(1000, 'x') + "\">]>" + interna) << dtd;
        QByteArray externa = corpo;
        externa.replace("<natOp>VENDA</natOp>", "<natOp>&e;</natOp>");
        QTest::newRow("entidade externa")
            << QByteArray("<!DOCTYPE NFe [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" + externa) << dtd;
        QByteArray grande = bom;
        grande.insert(grande.indexOf("</infAdic>") - 9, QByteArray(10 * 1024 * 1024, 'x'));
        QTest::newRow("grande") << grande
                                << QStringLiteral(
                                       "O XML recebido é grande demais: %1 KB, o limite é 10240 KB.")
                                       .arg((grande.size() + 1023) / 1024);
        QTest::newRow("outra raiz") << QByteArray("<CFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>")
                                    << nao;
        QTest::newRow("sem namespace") << QByteArray("<NFe><infNFe versao=\"4.00\"/></NFe>") << nao;
        QByteArray v310 = bom;
        v310.replace("versao=\"4.00\"", "versao=\"3.10\"");
        QTest::newRow("leiaute 3.10") << v310 << nao;
        QTest::newRow("mal formado") << QByteArray(corpo.left(corpo.size() / 2))
                                     << QStringLiteral("O XML recebido não está bem formado.");
        QByteArray semNumero = bom;
        semNumero.replace("<nNF>4321</nNF>", "<nNF>quatro</nNF>");
        QTest::newRow("fora do esquema")
            << semNumero
            << QStringLiteral("O documento não atende ao leiaute (nfe_v4.00.xsd): elemento nNF.");
    }
    void recusas() {
        QFETCH(QByteArray, xml);
        QFETCH(QString, mensagem);
        try {
            LeNFe(xml);
            QFAIL("read");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), mensagem);
        }
    }

    // Without the schemas (a supplier's newer document) a number that does not read is still
    // refused with its element, never taken as 0.
    void semEsquemaNumerosConferidos() {
        QByteArray xml = Escrito(Nota(2));
        xml.replace("<vNF>", "<vNF>x");
        try {
            LeNFe(xml, OpcoesLeituraNFe{false});
            QFAIL("read");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(QStringLiteral("vNF")), qPrintable(f.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstLeituraNFe)
#include "tst_leituranfe.moc"
