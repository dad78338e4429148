// The software SAT: its status, activation, a sale completed and signed as a device does it,
// its numbering across a restart, sale data refused with the device's codes, the failures a test
// configures, and the CF-e kept in the sales folder.

#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/CFe.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/SatSoftware.h"
#include "tests/support/SatTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

using test::DadosVenda;
using test::kAtivacao;
using test::kSignAC;

} // namespace

// Each test works in a temporary folder of its own. The device's state lives in that folder, so
// building a second SatSoftware from Cfg() acts as a restart of the same device, and changing the
// configured code acts as a caller who does not know the activation code.
class TstSat : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

    // Builds a new configuration on each call, so a test can alter its copy without touching the
    // folder's other users.
    ConfiguracaoSat Cfg() { return test::ConfiguracaoSatTeste(dir_->path()); }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // The expected dates, times, month folder and key prefix below all derive from this
        // instant: 20261217, 150405, 202612 and 2612.
        Clock::setRealFixed(QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
        // A business date moved to an earlier day never dates a CF-e.
        Clock::setFixed(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    }
    // The times are fixed through static calls, not in the test object, so they have to be
    // released after each test.
    void cleanup() { Clock::release(); }

    // Walks the device from unactivated to activated. Consulting it works from the start (8000), a
    // sale before activation gives 6002, and a second activation is refused with 4003.
    void statusEAtivacao() {
        SatSoftware sat(Cfg());
        QCOMPARE(sat.ConsultarSAT().codigo, 8000);
        QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).codigo, 6002);
        QCOMPARE(sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166")).codigo, 4000);
        QCOMPARE(sat.numeroSerie().size(), 9);
        QCOMPARE(sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166")).codigo, 4003);
        // The activation code itself is never kept.
        QFile estado(QDir(Cfg().pastaEstado).filePath(QStringLiteral("estado.ini")));
        // Read while sat still exists, so the state must already be on disk when AtivarSAT
        // returns.
        QVERIFY(estado.open(QIODevice::ReadOnly));
        QVERIFY(!estado.readAll().contains(kAtivacao.toUtf8()));
        ConfiguracaoSat outra = Cfg();
        outra.codigoAtivacao = QStringLiteral("outro-codigo");
        // The folder is activated by now, so the refusal is for the wrong code (6001) and not for
        // a missing activation (6002).
        QCOMPARE(SatSoftware(outra).EnviarDadosVenda(DadosVenda()).codigo, 6001);
    }

    // The operational status tells what the device holds: refused before the activation and with
    // another code; afterwards every field but those a software device has not (MAC, battery,
    // pending list).
    void statusOperacional() {
        SatSoftware sat(Cfg());
        // Asked before the activation on purpose; the same question gives 10000 after it.
        QCOMPARE(sat.ConsultarStatusOperacional().codigo, 10002);
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        ConfiguracaoSat outra = Cfg();
        outra.codigoAtivacao = QStringLiteral("outro-codigo");
        // The same folder with another code: the device is active, so the answer is 10001 and not
        // 10002.
        QCOMPARE(SatSoftware(outra).ConsultarStatusOperacional().codigo, 10001);
        // The sale must come before the status is read, since the fields about the last CF-e are
        // compared with its answer.
        const RespostaSat venda = sat.EnviarDadosVenda(DadosVenda());
        const StatusOperacionalSat s = sat.ConsultarStatusOperacional();
        QCOMPARE(s.codigo, 10000);
        QCOMPARE(s.numeroSerie, sat.numeroSerie());
        QCOMPARE(StatusLanToStr(s.statusLan), QStringLiteral("CONECTADO"));
        QCOMPARE(NivelBateriaToStr(s.nivelBateria), QString());
        QVERIFY(s.lanMac.isEmpty());
        // The amount is not fixed by the test, so only its unit is checked.
        QVERIFY2(s.memoriaTotal.endsWith(QStringLiteral(" GB")) ||
                     s.memoriaTotal.endsWith(QStringLiteral(" MB")),
                 qPrintable(s.memoriaTotal));
        // The device's key and the CF-e it kept: a few kilobytes.
        QVERIFY2(s.memoriaUsada.endsWith(QStringLiteral(" KB")), qPrintable(s.memoriaUsada));
        QVERIFY(s.memoriaUsada != QStringLiteral("0 KB"));
        QCOMPARE(s.dataHoraAtual, QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
        QCOMPARE(s.versaoSB, QStringLiteral("01.00.00"));
        QCOMPARE(s.versaoLayout, QStringLiteral("00.08"));
        QCOMPARE(s.ultimoCFe, venda.chave);
        QCOMPARE(s.dataHoraCFe, venda.emissao);
        QCOMPARE(s.ultimaTransmissao, venda.emissao);
        QVERIFY(s.listaInicial.isEmpty() && s.listaFinal.isEmpty());
        QVERIFY(s.certificadoEmissao.isValid());
        // 3650 days is 10 × 365, so leap days are not added to the validity.
        QCOMPARE(s.certificadoEmissao.daysTo(s.certificadoVencimento), 3650);
        QCOMPARE(EstadoOperacaoToStr(s.estadoOperacao), QStringLiteral("DESBLOQUEADO"));
    }

    // The association keeps the CNPJ pair and the signature in the device's state, once it is
    // activated.
    void associacaoDeAssinatura_data() {
        QTest::addColumn<bool>("ativar");
        QTest::addColumn<QString>("cnpjs");
        QTest::addColumn<QString>("assinatura");
        QTest::addColumn<int>("codigo");
        // Two CNPJs of 14 digits each run together, 28 digits in all, the software house's first
        // and the issuer's second.
        const QString par = QStringLiteral("1671611400017214200166000166");
        QTest::newRow("registrada") << true << par << QStringLiteral("SGR-SAT ASSINATURA") << 13000;
        // The pair and the signature are the valid ones of the first row, so only the missing
        // activation can cause the refusal.
        QTest::newRow("nao ativado") << false << par << QStringLiteral("SGR-SAT ASSINATURA") << 13004;
        // 27 digits, one short of the pair.
        QTest::newRow("par curto") << true << par.left(27) << QStringLiteral("SGR-SAT ASSINATURA") << 13002;
        // Still 28 digits, but 32 characters with the punctuation: the pair is not stripped before
        // it is checked.
        QTest::newRow("par pontuado") << true << QStringLiteral("16.716.114/0001-7214200166000166")
                                      << QStringLiteral("SGR-SAT ASSINATURA") << 13002;
        // Blanks count as no signature.
        QTest::newRow("sem assinatura") << true << par << QStringLiteral("  ") << 13002;
    }
    void associacaoDeAssinatura() {
        QFETCH(bool, ativar);
        QFETCH(QString, cnpjs);
        QFETCH(QString, assinatura);
        QFETCH(int, codigo);
        SatSoftware sat(Cfg());
        if (ativar)
            QCOMPARE(sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166")).codigo, 4000);
        QCOMPARE(sat.AssociarAssinatura(cnpjs, assinatura).codigo, codigo);
        const bool registrada = codigo == 13000;
        // Read back through new objects, which shows the association was written to the folder.
        // After a refusal both values must be empty, so nothing is half stored.
        QCOMPARE(SatSoftware(Cfg()).cnpjsAssociados(), registrada ? cnpjs : QString());
        QCOMPARE(SatSoftware(Cfg()).assinaturaAssociada(), registrada ? assinatura : QString());
    }

    // Follows one sale from the data sent to the stored file: the key, the fields the device fills
    // in, the totals, the signature, the file on disk and the operational status all have to agree
    // with each other.
    void vendaCompletadaEAssinada() {
        SatSoftware sat(Cfg());
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        const RespostaSat r = sat.EnviarDadosVenda(DadosVenda());
        QCOMPARE(r.codigo, 6000);
        QCOMPARE(r.numeroCFe, QStringLiteral("000001"));
        // "CFe" and 44 digits.
        QCOMPARE(r.chave.size(), 47);
        // The prefix reads as 35 for the state, 2612 for year and month, the issuer's CNPJ and
        // model 59. The 9-digit serial follows, leaving 13 digits that end in the check digit.
        QVERIFY(r.chave.startsWith(QStringLiteral("CFe3526121420016600016659") + sat.numeroSerie()));
        // The check digit is computed over digits only, so the "CFe" in front is dropped.
        QVERIFY(ChaveValida(r.chave.mid(3)));
        // inf and itens below point into this document's tree, so it is held in a local for as
        // long as they are used.
        const DocumentoXml d = DocumentoXml::le(r.cfe);
        xmlNodePtr inf = Primeiro(d.raiz(), "infCFe");
        QCOMPARE(ValorAtributo(inf, "Id"), r.chave);
        QCOMPARE(TextoDe(inf, "ide/nCFe"), r.numeroCFe);
        QCOMPARE(TextoDe(inf, "ide/nserieSAT"), sat.numeroSerie());
        QCOMPARE(TextoDe(inf, "ide/mod"), QStringLiteral("59"));
        // The real clock, not the business date.
        QCOMPARE(TextoDe(inf, "ide/dEmi"), QStringLiteral("20261217"));
        QCOMPARE(TextoDe(inf, "ide/hEmi"), QStringLiteral("150405"));
        // The last digit of the key is repeated in its own field and both must match.
        QCOMPARE(TextoDe(inf, "ide/cDV"), r.chave.right(1));
        QVERIFY(!TextoDe(inf, "ide/assinaturaQRCODE").isEmpty());
        QCOMPARE(TextoDe(inf, "emit/xNome"), QStringLiteral("EMPRESA TESTE LTDA"));
        QCOMPARE(TextoDe(inf, "emit/cRegTrib"), QStringLiteral("1"));
        // 2 × 10.555 truncated = 21.11; 0.5 × 9.99 rounded = 5.00 (4.995 to even).
        const QList<xmlNodePtr> itens = Filhos(inf, "det");
        QCOMPARE(TextoDe(itens[0], "prod/vProd"), QStringLiteral("21.11"));
        // The item's value is net of its discount: 21.11 - 0.10 = 21.01.
        QCOMPARE(TextoDe(itens[0], "prod/vItem"), QStringLiteral("21.01"));
        QCOMPARE(TextoDe(itens[1], "prod/vProd"), QStringLiteral("5.00"));
        // The gross sum of the items before discounts: 21.11 + 5.00.
        QCOMPARE(TextoDe(inf, "total/ICMSTot/vProd"), QStringLiteral("26.11"));
        QCOMPARE(TextoDe(inf, "total/ICMSTot/vDesc"), QStringLiteral("0.10"));
        // Not simply vProd - vDesc, which would be 26.11 - 0.10 = 26.01: the sale is 1.00 lower
        // still, and vDesc does not show that part.
        QCOMPARE(TextoDe(inf, "total/vCFe"), QStringLiteral("25.01"));
        QCOMPARE(TextoDe(inf, "total/vCFeLei12741"), QStringLiteral("1.50"));
        // 25.01 + 4.99 makes 30.00 paid.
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
        // Byte for byte, so the stored file is the same signed document the caller received.
        QCOMPARE(f.readAll(), r.cfe);
        const auto s = sat.ConsultarStatusOperacional();
        QCOMPARE(s.codigo, 10000);
        QCOMPARE(s.ultimoCFe, r.chave);
        QCOMPARE(s.ultimaTransmissao, QDateTime(QDate(2026, 12, 17), QTime(15, 4, 5)));
    }

    // Numbers are used in the order 1, restart, 2, refusal, 3. Both the counter and the activation
    // must therefore be kept in the folder and not in the object.
    void numeracaoSobreviveAoReinicio() {
        QString primeira;
        {
            // The inner block ends the first object before the second opens the folder.
            SatSoftware sat(Cfg());
            sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
            QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000001"));
            primeira = sat.numeroSerie();
        }
        SatSoftware depois(Cfg());
        // No activation is requested on this object; it finds it in the state.
        QVERIFY(depois.ativado());
        QCOMPARE(depois.numeroSerie(), primeira);
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000002"));
        // A refused sale uses no number.
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda({}, QStringLiteral("51"))).codigo, 6010);
        QCOMPARE(depois.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000003"));
    }

    // Each row spoils one thing in otherwise good data, and `trecho` is the part of the message
    // that tells the operator which field was at fault.
    void dadosMalformadosRecusados_data() {
        QTest::addColumn<QByteArray>("dados");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("xml quebrado") << QByteArray("<CFe><infCFe>") << 6010 << QStringLiteral("bem formado");
        // The CFOP has two digits where the good data has four. The message counts items from 1.
        QTest::newRow("cfop") << DadosVenda({}, QStringLiteral("51")) << 6010
                              << QStringLiteral("det[1]/prod/CFOP");
        // 10.00 does not cover the total of 25.01, so the refusal names vCFe.
        QTest::newRow("pagamento curto") << DadosVenda({}, QStringLiteral("5102"), QStringLiteral("10.00"))
                                         << 6010 << QStringLiteral("vCFe");
        // A zero payment is refused at its own field, before the comparison with the total can
        // name vCFe.
        QTest::newRow("pagamento zero") << DadosVenda({}, QStringLiteral("5102"), QStringLiteral("0.00"))
                                        << 6010 << QStringLiteral("pgto/MP/vMP");
        QByteArray semVinculo = DadosVenda();
        // The signature in the data belongs to the original pair of CNPJs, so changing the
        // software house breaks the link and gives its own code, 6004.
        semVinculo.replace("16716114000172", "11111111000111");
        QTest::newRow("software house") << semVinculo << 6004 << QStringLiteral("Vinculação do AC");
        QByteArray outroEmitente = DadosVenda();
        // The tags are part of the pattern, so the number is changed only where it is the whole
        // content of a CNPJ element.
        outroEmitente.replace("<CNPJ>14200166000166</CNPJ>", "<CNPJ>99999999000191</CNPJ>");
        QTest::newRow("emitente") << outroEmitente << 6010 << QStringLiteral("emit/CNPJ");
        QByteArray semItens = DadosVenda();
        // Cuts from the first item up to the totals, which leaves well-formed XML without any det.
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
        // Not even the folder may exist: the device is new in each row, so a refusal that wrote
        // something would show here.
        QVERIFY(!QDir(Cfg().pastaVendas).exists());
    }

    // With utf8 off the device is given Latin-1 bytes. The accented "é" is then the single byte
    // E9, and it must come out as the same letter in the signed CF-e.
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
        // The failure is set for the next two calls of whatever kind: the sale takes one, the
        // first ConsultarSAT the other, and the second ConsultarSAT answers 8000 again.
        sat.respondaProximas(6098, QStringLiteral("SAT em processamento. Tente novamente."), 2);
        RespostaSat r = sat.EnviarDadosVenda(DadosVenda());
        QCOMPARE(r.codigo, 6098);
        QCOMPARE(r.mensagem, QStringLiteral("SAT em processamento. Tente novamente."));
        QCOMPARE(sat.ConsultarSAT().codigo, 6098);
        QCOMPARE(sat.ConsultarSAT().codigo, 8000);
        // Without a count the failure covers one call; the sale after it goes through.
        sat.respondaProximas(8098, QStringLiteral("SAT sem comunicação"));
        QCOMPARE(sat.ConsultarSAT().mensagem, QStringLiteral("SAT sem comunicação"));
        // No number was used by the failures.
        QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000001"));
    }

    // The last CF-e is cancelled once: the cancellation is signed by the device, names the CF-e in
    // `chCanc` and is kept; asked again the device gives it back (7007); an earlier CF-e, or data
    // naming another key, is refused.
    void cancelamentoDoUltimoCFe() {
        SatSoftware sat(Cfg());
        sat.AtivarSAT(kAtivacao, QStringLiteral("14200166000166"));
        // Two sales, so that there is an earlier CF-e whose cancellation must be refused.
        const RespostaSat primeira = sat.EnviarDadosVenda(DadosVenda());
        const RespostaSat venda = sat.EnviarDadosVenda(DadosVenda());
        QCOMPARE(sat.CancelarUltimaVenda(primeira.chave, MontaCancelamentoCFe(primeira.cfe)).codigo, 7004);
        // The key asked for is the right one, but the data names the first CF-e. Both must name
        // the last sale.
        QCOMPARE(sat.CancelarUltimaVenda(venda.chave, MontaCancelamentoCFe(primeira.cfe)).codigo, 7004);
        const QByteArray dados = MontaCancelamentoCFe(venda.cfe);
        QCOMPARE(ValorAtributo(Primeiro(DocumentoXml::le(dados).raiz(), "infCFe"), "chCanc"), venda.chave);
        const RespostaSat r = sat.CancelarUltimaVenda(venda.chave, dados);
        QCOMPARE(r.codigo, 7000);
        const DocumentoXml canc = DocumentoXml::le(r.cfe);
        xmlNodePtr inf = Primeiro(canc.raiz(), "infCFe");
        QCOMPARE(ValorAtributo(inf, "chCanc"), venda.chave);
        // The cancellation carries the same total as the sale it cancels.
        QCOMPARE(TextoDe(inf, "total/vCFe"),
                 TextoDe(Primeiro(DocumentoXml::le(venda.cfe).raiz(), "infCFe"), "total/vCFe"));
        QCOMPARE(TextoDe(inf, "dest/CPF"), QStringLiteral("12345678909"));
        // Checked against the cancellation's own Id, which is not the key of the sale.
        QVERIFY(VerificaAssinatura(canc, ValorAtributo(inf, "Id")).valida);
        QVERIFY(QFile::exists(r.arquivo));
        // The repeat must return the first cancellation's bytes without issuing another. The sales
        // took numbers 1 and 2 and the cancellation 3, so the 000004 expected below also shows
        // that this repeat and the two refusals used none.
        const RespostaSat again = sat.CancelarUltimaVenda(venda.chave, dados);
        QCOMPARE(again.codigo, 7007);
        QCOMPARE(again.cfe, r.cfe);
        // The cancellation used a number of the device.
        QCOMPARE(sat.EnviarDadosVenda(DadosVenda()).numeroCFe, QStringLiteral("000004"));
    }
};

// There are no widgets here, so the test runs without a graphical application object.
QTEST_GUILESS_MAIN(TstSat)
#include "tst_sat.moc"
