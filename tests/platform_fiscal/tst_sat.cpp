// The software SAT: its status, activation, a sale completed and signed as a device does it,
// its numbering across a restart, sale data refused with the device's codes, the failures a test
// configures, and the CF-e kept in the sales folder.

#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/SatSoftware.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

const QString kAtivacao = QStringLiteral("codigo-ativacao-1");
const QString kSignAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");

// Sale data as the point of sale builds it: the application's tags only.
QByteArray DadosVenda(const QString& itemExtra = QString(), const QString& cfop = QStringLiteral("5102"),
                      const QString& vMP = QStringLiteral("30.00")) {
    return QStringLiteral(
               "<CFe><infCFe versaoDadosEnt=\"0.08\"><ide><CNPJ>16716114000172</CNPJ><signAC>%1</signAC>"
               "<numeroCaixa>003</numeroCaixa></ide><emit><CNPJ>14200166000166</CNPJ><IE>111111111111</IE>"
               "<indRatISSQN>N</indRatISSQN></emit><dest><CPF>12345678909</CPF><xNome>Ana</xNome></dest>"
               "<det nItem=\"1\"><prod><cProd>1001</cProd><cEAN>7891234567895</cEAN><xProd>Café "
               "torrado</xProd>"
               "<NCM>09012100</NCM><CFOP>%2</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.555</vUnCom>"
               "<indRegra>T</indRegra><vDesc>0.10</vDesc>%3</prod><imposto><vItem12741>1.50</"
               "vItem12741><ICMS><ICMSSN102>"
               "<Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS>"
               "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto><infAdProd>Informacoes "
               "adicionais"
               "</infAdProd></det><det "
               "nItem=\"2\"><prod><cProd>1002</cProd><xProd>Pão</xProd><CFOP>5102</CFOP>"
               "<uCom>KG</uCom><qCom>0.5</qCom><vUnCom>9.99</vUnCom><indRegra>A</indRegra></"
               "prod><imposto><ICMS>"
               "<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det><total>"
               "<DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr><vCFeLei12741>1.50</vCFeLei12741></"
               "total>"
               "<pgto><MP><cMP>01</cMP><vMP>%4</vMP></MP></pgto><infAdic><infCpl>Vendedor:1-Ana</infCpl></"
               "infAdic>"
               "</infCFe></CFe>")
        .arg(kSignAC, cfop, itemExtra, vMP)
        .toUtf8();
}

} // namespace

class TstSat : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

    ConfiguracaoSat Cfg() {
        ConfiguracaoSat c;
        c.pastaEstado = dir_->filePath(QStringLiteral("SAT/dispositivo"));
        c.pastaVendas = dir_->filePath(QStringLiteral("SAT/TRANSMITIDAS"));
        c.pastaCancelamentos = dir_->filePath(QStringLiteral("SAT/CANCELADAS"));
        c.codigoAtivacao = kAtivacao;
        c.cnpjSoftwareHouse = QStringLiteral("16.716.114/0001-72");
        c.assinaturaAC = kSignAC;
        c.cnpjEmitente = QStringLiteral("14200166000166");
        c.ieEmitente = QStringLiteral("111111111111");
        c.xNome = QStringLiteral("EMPRESA TESTE LTDA");
        c.numeroCaixa = 3;
        return c;
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        Clock::setRealFixed(QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
        // A business date moved to an earlier day never dates a CF-e.
        Clock::setFixed(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    }
    void cleanup() { Clock::release(); }

    void statusEAtivacao() {
        SatSoftware sat(Cfg());
        QCOMPARE(sat.ConsultarSAT().codigo, 8000);
        QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).codigo, 6002);
        QCOMPARE(sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166")).codigo, 4000);
        QCOMPARE(sat.numeroSerie().size(), 9);
        QCOMPARE(sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166")).codigo, 4003);
        // The activation code itself is never kept.
        QFile estado(QDir(Cfg().pastaEstado).filePath(QStringLiteral("estado.ini")));
        QVERIFY(estado.open(QIODevice::ReadOnly));
        QVERIFY(!estado.readAll().contains(kAtivacao.toUtf8()));
        ConfiguracaoSat outra = Cfg();
        outra.codigoAtivacao = QStringLiteral("outro-codigo");
        QCOMPARE(SatSoftware(outra).EnviarDadosVenda(DadosVenda()).codigo, 6001);
    }

    void vendaCompletadaEAssinada() {
        SatSoftware sat(Cfg());
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        const RespostaSat r = sat.EnviarDadosVenda(DadosVenda());
        QCOMPARE(r.codigo, 6000);
        QCOMPARE(r.numeroCFe, QStringLiteral("000001"));
        QCOMPARE(r.chave.size(), 47);
        QVERIFY(r.chave.startsWith(QStringLiteral("CFe3526121420016600016659") + sat.numeroSerie()));
        QVERIFY(ChaveValida(r.chave.mid(3)));
        const DocumentoXml d = DocumentoXml::le(r.cfe);
        xmlNodePtr inf = Primeiro(d.raiz(), "infCFe");
        QCOMPARE(ValorAtributo(inf, "Id"), r.chave);
        QCOMPARE(TextoDe(inf, "ide/nCFe"), r.numeroCFe);
        QCOMPARE(TextoDe(inf, "ide/nserieSAT"), sat.numeroSerie());
        QCOMPARE(TextoDe(inf, "ide/mod"), QStringLiteral("59"));
        // The real clock, not the business date.
        QCOMPARE(TextoDe(inf, "ide/dEmi"), QStringLiteral("20261217"));
        QCOMPARE(TextoDe(inf, "ide/hEmi"), QStringLiteral("150405"));
        QCOMPARE(TextoDe(inf, "ide/cDV"), r.chave.right(1));
        QVERIFY(!TextoDe(inf, "ide/assinaturaQRCODE").isEmpty());
        QCOMPARE(TextoDe(inf, "emit/xNome"), QStringLiteral("EMPRESA TESTE LTDA"));
        QCOMPARE(TextoDe(inf, "emit/cRegTrib"), QStringLiteral("1"));
        // 2 × 10.555 truncated = 21.11; 0.5 × 9.99 rounded = 5.00 (4.995 to even).
        const QList<xmlNodePtr> itens = Filhos(inf, "det");
        QCOMPARE(TextoDe(itens[0], "prod/vProd"), QStringLiteral("21.11"));
        QCOMPARE(TextoDe(itens[0], "prod/vItem"), QStringLiteral("21.01"));
        QCOMPARE(TextoDe(itens[1], "prod/vProd"), QStringLiteral("5.00"));
        QCOMPARE(TextoDe(inf, "total/ICMSTot/vProd"), QStringLiteral("26.11"));
        QCOMPARE(TextoDe(inf, "total/ICMSTot/vDesc"), QStringLiteral("0.10"));
        QCOMPARE(TextoDe(inf, "total/vCFe"), QStringLiteral("25.01"));
        QCOMPARE(TextoDe(inf, "total/vCFeLei12741"), QStringLiteral("1.50"));
        QCOMPARE(TextoDe(inf, "pgto/vTroco"), QStringLiteral("4.99"));
        QCOMPARE(TextoDe(inf, "dest/xNome"), QStringLiteral("Ana"));
        // The device's signature covers infCFe and verifies.
        const auto v = VerificaAssinatura(d, r.chave);
        QVERIFY2(v.valida, qPrintable(v.motivo));
        QVERIFY(r.cfe.contains("xmldsig-more#rsa-sha256"));
        // Kept in the month's folder under the prefix "AD" before the call returned.
        QCOMPARE(r.arquivo,
                 Cfg().pastaVendas + QStringLiteral("/202612/AD") + r.chave.mid(3) + QStringLiteral(".xml"));
        QFile f(r.arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), r.cfe);
        const auto s = sat.ConsultarStatusOperacional();
        QCOMPARE(s.codigo, 10000);
        QCOMPARE(s.ultimoCFe, r.chave);
        QCOMPARE(s.ultimaTransmissao, QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
    }

    void numeracaoSobreviveAoReinicio() {
        QString primeira;
        {
            SatSoftware sat(Cfg());
            sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
            QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000001"));
            primeira = sat.numeroSerie();
        }
        SatSoftware depois(Cfg());
        QVERIFY(depois.ativado());
        QCOMPARE(depois.numeroSerie(), primeira);
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000002"));
        // A refused sale uses no number.
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda({}, QStringLiteral("51"))).codigo, 6010);
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000003"));
    }

    void dadosMalformadosRecusados_data() {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("xml quebrado") << QByteArray("<CFe><infCFe>") << 6010 << QStringLiteral("bem formado");
        QTest::newRow("cfop") << DadosVenda({}, QStringLiteral("51")) << 6010
                              << QStringLiteral("det[1]/prod/CFOP");
        QTest::newRow("pagamento curto") << DadosVenda({}, QStringLiteral("5102"), QStringLiteral("10.00"))
                                         << 6010 << QStringLiteral("vCFe");
        QTest::newRow("pagamento zero") << DadosVenda({}, QStringLiteral("5102"), QStringLiteral("0.00"))
                                        << 6010 << QStringLiteral("pgto/MP/vMP");
        QByteArray semVinculo = DadosVenda();
        semVinculo.replace("16716114000172", "11111111000111");
        QTest::newRow("software house") << semVinculo << 6004 << QStringLiteral("Vinculação do AC");
        QByteArray outroEmitente = DadosVenda();
        outroEmitente.replace("<CNPJ>14200166000166</CNPJ>", "<CNPJ>99999999000191</CNPJ>");
        QTest::newRow("emitente") << outroEmitente << 6010 << QStringLiteral("emit/CNPJ");
        QByteArray semItens = DadosVenda();
        semItens = semItens.left(semItens.indexOf("<det ")) + semItens.mid(semItens.indexOf("<total>"));
        QTest::newRow("sem itens") << semItens << 6010 << QStringLiteral("det");
    }
    void dadosMalformadosRecusados() {
        QFETCH(QByteArray, dados);
        QFETCH(int, codigo);
        QFETCH(QString, trecho);
        SatSoftware sat(Cfg());
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        const RespostaSat r = sat.EnviarDadosVenda(dados);
        QCOMPARE(r.codigo, codigo);
        QVERIFY2(r.mensagem.contains(trecho), qPrintable(r.mensagem));
        QVERIFY(r.cfe.isEmpty());
        QVERIFY(!QDir(Cfg().pastaVendas).exists());
    }

    void paginaDeCodigoLatin1() {
        ConfiguracaoSat c = Cfg();
        c.utf8 = false;
        SatSoftware sat(c);
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        const RespostaSat r = sat.EnviarDadosVenda(QString::fromUtf8(DadosVenda()).toLatin1());
        QCOMPARE(r.codigo, 6000);
        QCOMPARE(TextoDe(Primeiro(Primeiro(DocumentoXml::le(r.cfe).raiz(), "infCFe"), "det"), "prod/xProd"),
                 QStringLiteral("Café torrado"));
    }

    void falhasConfiguradas() {
        SatSoftware sat(Cfg());
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        sat.respondaProximas(6098, QStringLiteral("SAT em processamento. Tente novamente."), 2);
        RespostaSat r = sat.EnviarDadosVenda(DadosVenda());
        QCOMPARE(r.codigo, 6098);
        QCOMPARE(r.mensagem, QStringLiteral("SAT em processamento. Tente novamente."));
        QCOMPARE(sat.ConsultarSAT().codigo, 6098);
        QCOMPARE(sat.ConsultarSAT().codigo, 8000);
        sat.respondaProximas(8098, QStringLiteral("SAT sem comunicação"));
        QCOMPARE(sat.ConsultarSAT().mensagem, QStringLiteral("SAT sem comunicação"));
        // No number was used by the failures.
        QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000001"));
    }
};

QTEST_GUILESS_MAIN(TstSat)
#include "tst_sat.moc"
