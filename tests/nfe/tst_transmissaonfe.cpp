/*
 * Sends stored NF-e notes to a fake authority and compares what each outcome leaves in the note's
 * row, the stock and the output folder. A table of cases drives one test through authorisation,
 * receipt, denial, rejection, a lost answer and the refusals that come before sending; separate
 * tests cover answers lost earlier, a failed recording and two stores sharing a number. The tests
 * keep one order: store the note, prepare the stock, generate the XML, then transmit. Database and
 * output folder are new for each test, while the certificates are made once.
 */
#include "nfe/GeracaoNFe.h"
#include "nfe/TransmissaoNFe.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TransmissaoNFeTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kSemXml = "Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente";
// Expected for emission forms 3 and 4, which are refused before anything is sent.
const char* const kContingencia =
    "Para Transmitir a NFe Você tem que voltar o Sistema Para o Modo de Envio Normal";
const char* const kErro = "Ocorreu o Seguinte Erro na Transmissão da nota: ";

// What a transmission is prepared with and what it must leave.
struct Caso {
    // Becomes the data row's name in casos_data().
    const char* nome;
    // Runs once the note is stored and its XML generated, so it can steer the authority's answers
    // but changes to the scenario come too late to alter the note. Empty when the authority should
    // behave normally.
    std::function<void(test::FakeSefaz&, test::CenarioNFe55&)> prepara;
    // Zero leaves the settings as the scenario wrote them.
    int forma = 0;              // geral_formaemissao at the transmission
    bool semXml = false;        // the stored text and the generated file gone
    const char* erro = nullptr; // the message's start; nullptr: it succeeds
    const char* status = "Autorizado o uso da NF-e";
    // 0 stands for a note without a recorded code, since text that is no number converts to 0.
    int cstat = 100;
    // Separate from the stock flag because a denial sets this one and not the other: the answer is
    // recorded, the goods stay.
    bool transmitido = true; // the nfeProc recorded and kept on disk
    bool estoque = true;     // the flagged lines lost their quantity
    // Empty when the transmission must be refused before its first exchange.
    QStringList servicos;    // the exchanges, in order
};

const QString kConsulta = S("NFeConsultaProtocolo4");
const QString kAutoriza = S("NFeAutorizacao4");
const QString kRecibo = S("NFeRetAutorizacao4");

// Built once on first use; casos_data() and casos() read the same list, so an index means the same
// case in both.
const QList<Caso>& Casos() {
    // The values follow the order of the fields in Caso. A normal send is a query by key and then
    // the authorisation. With respondePorRecibo(2, 0) three receipt queries follow, and where the
    // batch is not found or the answer is lost, a second query by key settles the outcome.
    static const QList<Caso> casos = {
        {"autorizada numa resposta",
         {},
         0,
         false,
         nullptr,
         "Autorizado o uso da NF-e",
         100,
         true,
         true,
         {kConsulta, kAutoriza}},
        {"autorizada após recibo e duas consultas",
         [](auto& f, auto&) { f.respondePorRecibo(2, 0); },
         0,
         false,
         nullptr,
         "Autorizado o uso da NF-e",
         100,
         true,
         true,
         {kConsulta, kAutoriza, kRecibo, kRecibo, kRecibo}},
        {"recibo de lote não localizado: consulta por chave",
         [](auto& f, auto&) { f.respondePorRecibo(0, 0, true); },
         0,
         false,
         nullptr,
         "Autorizado o uso da NF-e",
         100,
         true,
         true,
         {kConsulta, kAutoriza, kRecibo, kConsulta}},
        {"denegada 302",
         [](auto& f, auto&) {
             // A denial is a final answer with a protocol: its text and code 302 go into the row
             // and the nfeProc is kept, yet no stock is taken.
             f.denegaProxima(302, S("Uso Denegado: Irregularidade fiscal do destinatario"));
         },
         0,
         false,
         nullptr,
         "Uso Denegado: Irregularidade fiscal do destinatario",
         302,
         true,
         false,
         {kConsulta, kAutoriza}},
        {"rejeitada: status mantido",
         [](auto& f, auto&) { f.rejeitaProxima(778, S("Rejeição: NCM inexistente")); },
         0,
         false,
         "Ocorreu o Seguinte Erro na Transmissão da nota: 778 - Rejeição: NCM inexistente",
         "Gerada",
         0,
         false,
         false,
         {kConsulta, kAutoriza}},
        {"resposta perdida: a consulta por chave a encontra",
         [](auto& f, auto&) { f.perdeRespostaDaProxima(); },
         0,
         false,
         nullptr,
         "Autorizado o uso da NF-e",
         100,
         true,
         true,
         {kConsulta, kAutoriza, kConsulta}},
        {"DPEC recusada", {}, 3, false, kContingencia, "Gerada", 0, false, false, {}},
        {"FS-DA recusada", {}, 4, false, kContingencia, "Gerada", 0, false, false, {}},
        {"sem XML", {}, 0, true, kSemXml, "Gerada", 0, false, false, {}},
    };
    return casos;
}
} // namespace

// A stored note sent to the authority, and what its answer leaves in the note and the stock.
class TstTransmissaoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Replaced for each test, so a file left by one case cannot satisfy the next one's check.
    std::unique_ptr<QTemporaryDir> pastaNFe_;
    QTemporaryDir certificados_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;

    test::CenarioNFe55 Cenario(int loja = 1) { return test::CenarioTransmissaoNFe(pastaNFe_->path(), loja); }
    void PreparaEstoque() { test::EstoqueTransmissaoNFe(db_->conn()); }
    QStringList Estoques() { return test::EstoquesTransmissaoNFe(db_->conn()); }
    // Generates the note's XML, which a transmission needs. Each store passes a different fixed
    // number to the environment.
    nfe::TNFeGerada Gera(qint64 n, int loja = 1) {
        nfe::TAmbienteGeracaoNFe a = test::AmbienteNFe55Teste(a1_, loja == 1 ? S("24681357") : S("13572468"));
        // An unexpected notice marks the test as failed, but QFAIL leaves just this closure, so
        // the generation itself goes on.
        a.aviso = [](const QString& m) { QFAIL(qPrintable(S("aviso inesperado: ") + m)); };
        return nfe::GeraNFe(db_->conn(), n, loja, a);
    }
    // The tests transmit through this input, which ties together the fake, the certificates and
    // the test's own output folder.
    nfe::TEntradaTransmissaoNFe Entrada(test::FakeSefaz& sefaz) {
        return test::EntradaTransmissaoNFe(sefaz, ca_, a1_, pastaNFe_->path());
    }
    QVariantMap Nota(qint64 n, int loja = 1) {
        // Number and store together pick the row, because two stores may use the same number. The
        // boolean is cast to text so that it can be compared with "true" and "false".
        const db::Result r = db_->conn().exec(
            S("select status, cstat, chave_nfe, protocolo_nfe, recibo_nfe, "
              "nome_arquivo, arquivo_transmitido, "
              "cast(estoque_baixado as text) as estoque_baixado from nota1 where numero = :n and loja = :l"),
            {{S("n"), n}, {S("l"), loja}});
        // Keyed by column name, from the first row of the result; the note must already be stored.
        QVariantMap m;
        for (int i = 0; i < r.columns(); ++i)
            m.insert(r.columnName(i), r.text(0, i));
        return m;
    }
    QString Arquivo(const QString& chave) {
        // The month folder is fixed at 202612, so a scenario dated in another month would need
        // another path here.
        return QDir(pastaNFe_->path()).filePath(S("Transmitidas/202612/") + chave + S("-nfe.xml"));
    }

private Q_SLOTS:
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pastaNFe_ = std::make_unique<QTemporaryDir>();
    }
    // The folder is not reset here; the next init() replaces it.
    void cleanup() { db_.reset(); }

    void casos_data() {
        QTest::addColumn<int>("indice");
        // The index alone travels through the data table, and casos() looks the case up again.
        for (int i = 0; i < Casos().size(); ++i)
            QTest::newRow(Casos()[i].nome) << i;
    }
    // Each outcome records what its path records and nothing else.
    void casos() {
        QFETCH(int, indice);
        const Caso& k = Casos()[indice];
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        test::CenarioNFe55 s = Cenario();
        const qint64 n = test::GravaNotaNFe55(c, s);
        PreparaEstoque();
        const nfe::TNFeGerada g = Gera(n);
        if (k.prepara)
            k.prepara(sefaz, s);
        // Changed after the generation, so the XML was made in the normal way and the transmission
        // alone meets the contingency form.
        if (k.forma)
            c.exec(S("update parametros_nota set geral_formaemissao = :f"), {{S("f"), k.forma}});
        // Both copies must go, the column's text and the file, so that the XML cannot be had from
        // either.
        if (k.semXml) {
            c.exec(S("update nota1 set arquivo_gerado = null"));
            QVERIFY(QFile::remove(g.arquivo));
        }
        // Stays empty when the transmission succeeds, so an expected failure that does not happen
        // shows up in the comparison below.
        QString erro;
        try {
            const nfe::TTransmissaoNFe t = nfe::TransmiteNFe(c, n, 1, Entrada(sefaz));
            QCOMPARE(t.retorno.chave, g.chave);
        } catch (const Failure& f) {
            erro = f.message();
        }
        // The whole message is compared, not just its beginning.
        QCOMPARE(erro, k.erro ? S(k.erro) : QString());
        // Compares names and order, so an extra query or a second send fails the case.
        QCOMPARE(sefaz.servicos(), k.servicos);
        const QVariantMap nota = Nota(n);
        QCOMPARE(nota[S("status")].toString(), S(k.status));
        QCOMPARE(nota[S("cstat")].toInt(), k.cstat);
        // The key dates from the generation and must survive each outcome, even a refusal before
        // sending.
        QCOMPARE(nota[S("chave_nfe")].toString(), g.chave);
        const QString prot = sefaz.protocolo(g.chave);
        if (k.transmitido) {
            QVERIFY(!prot.isEmpty());
            QCOMPARE(nota[S("protocolo_nfe")].toString(), prot);
            // With a receipt query in the exchanges, recibo_nfe holds a number beginning with 35;
            // without one it holds the protocol number instead. The first check also demands that
            // a protocol number does not begin with 35.
            const bool porRecibo = k.servicos.contains(kRecibo);
            QCOMPARE(nota[S("recibo_nfe")].toString().startsWith(S("35")), porRecibo);
            if (!porRecibo)
                QCOMPARE(nota[S("recibo_nfe")].toString(), prot);
            QCOMPARE(nota[S("nome_arquivo")].toString(), g.chave + S("-nfe.xml"));
            const QString xml = nota[S("arquivo_transmitido")].toString();
            QVERIFY(xml.startsWith(S("<nfeProc")));
            QVERIFY(xml.contains(S("<nProt>") + prot));
            QFile f(Arquivo(g.chave));
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
            // The file may hold more than the column's text, such as an XML declaration in front,
            // so containing it is enough.
            QVERIFY(f.readAll().contains(xml.toUtf8()));
        } else {
            QCOMPARE(nota[S("protocolo_nfe")].toString(), QString());
            QCOMPARE(nota[S("arquivo_transmitido")].toString(), QString());
        }
        // The three products start at 10.00. The first loses 2 and the third 2.5, giving 8.00 and
        // 7.50; the second keeps its quantity because its line is not flagged.
        const QStringList baixado{S("8.00"), S("10.00"), S("7.50")},
            intacto{S("10.00"), S("10.00"), S("10.00")};
        QCOMPARE(Estoques(), k.estoque ? baixado : intacto);
        QCOMPARE(nota[S("estoque_baixado")].toString(), k.estoque ? S("true") : S("false"));
        const int logs = int(c.exec(S("select count(*) from produtos_estoque")).integer(0, 0).value_or(0));
        // One stock record for each product that was lowered, so two, and none when the stock
        // stays.
        QCOMPARE(logs, k.estoque ? 2 : 0);
    }

    // Authorised by an earlier send whose recording was lost: the query finds it, it is recorded
    // without a second send and its stock is taken once, however often it is transmitted again.
    void autorizadaAntesConsultaPrimeiro() {
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        const qint64 n = test::GravaNotaNFe55(c, Cenario());
        PreparaEstoque();
        const nfe::TNFeGerada g = Gera(n);
        const nfe::TEntradaTransmissaoNFe e = Entrada(sefaz);
        // Sent straight through the client, going round TransmiteNFe, so the authority knows the
        // note while its row still says nothing about it.
        QVERIFY(e.cliente(QDate(2026, 12, 18)).autoriza(g.xml, n).autorizada());
        // The second round meets a row that is already recorded and must change nothing further.
        for (int vez = 0; vez < 2; ++vez) {
            const nfe::TTransmissaoNFe t = nfe::TransmiteNFe(c, n, 1, e);
            QCOMPARE(int(t.resultado), int(nfe::ResultadoTransmissaoNFe::JaTransmitida));
        }
        // The one authorisation is the direct send above; each of the two transmissions adds a
        // query and no send.
        QCOMPARE(sefaz.servicos(), (QStringList{kAutoriza, kConsulta, kConsulta}));
        const QVariantMap nota = Nota(n);
        QCOMPARE(nota[S("status")].toString(), S("Autorizado o uso da NF-e"));
        QCOMPARE(nota[S("protocolo_nfe")].toString(), sefaz.protocolo(g.chave));
        QCOMPARE(nota[S("recibo_nfe")].toString(), sefaz.protocolo(g.chave));
        // Lowering the stock twice would show 6.00 and 5.00 here instead of 8.00 and 7.50.
        QCOMPARE(Estoques(), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
    }

    // Denied by an earlier send whose answer was lost: the query finds the denial, which is
    // recorded with its nfeProc; nothing is sent again and the stock stays.
    void denegadaAntesConsultaPrimeiro() {
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        const qint64 n = test::GravaNotaNFe55(c, Cenario());
        PreparaEstoque();
        const nfe::TNFeGerada g = Gera(n);
        const nfe::TEntradaTransmissaoNFe e = Entrada(sefaz);
        // Arranged before the direct send, because it applies to the next authorisation the fake
        // receives.
        sefaz.denegaProxima(301, S("Uso Denegado: Irregularidade fiscal do emitente"));
        QVERIFY(e.cliente(QDate(2026, 12, 18)).autoriza(g.xml, n).denegada());
        const nfe::TTransmissaoNFe t = nfe::TransmiteNFe(c, n, 1, e);
        QCOMPARE(int(t.resultado), int(nfe::ResultadoTransmissaoNFe::Denegada));
        // The denial is learnt from the query alone, so no second authorisation appears.
        QCOMPARE(sefaz.servicos(), (QStringList{kAutoriza, kConsulta}));
        const QVariantMap nota = Nota(n);
        QCOMPARE(nota[S("status")].toString(), S("Uso Denegado: Irregularidade fiscal do emitente"));
        QCOMPARE(nota[S("cstat")].toInt(), 301);
        QCOMPARE(nota[S("protocolo_nfe")].toString(), sefaz.protocolo(g.chave));
        QVERIFY(nota[S("arquivo_transmitido")].toString().startsWith(S("<nfeProc")));
        QCOMPARE(Estoques(), (QStringList{S("10.00"), S("10.00"), S("10.00")}));
        QCOMPARE(nota[S("estoque_baixado")].toString(), S("false"));
    }

    // A recording that fails after the authorisation leaves nothing half-written, names the key,
    // keeps the nfeProc on disk; the next transmission completes the row without sending again.
    void falhaAoGravar() {
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        const qint64 n = test::GravaNotaNFe55(c, Cenario());
        PreparaEstoque();
        const nfe::TNFeGerada g = Gera(n);
        // Not const, as the hook is set for the first transmission and removed for the second.
        nfe::TEntradaTransmissaoNFe e = Entrada(sefaz);
        // Stands in for a database failure during the recording, when the authority has already
        // authorised the note.
        e.aoGravar = [](db::Connection&) { throw Failure(S("disco cheio")); };
        QString erro;
        try {
            nfe::TransmiteNFe(c, n, 1, e);
        } catch (const Failure& f) {
            erro = f.message();
        }
        // The message carries the key and the hook's own reason, so the clerk knows the note is
        // valid and what to do next.
        QCOMPARE(
            erro,
            S("A NFe foi autorizada com a chave %1, mas não foi possível gravar a resposta: disco cheio. "
              "Clique em Transmitir novamente para atualizar a nota.")
                .arg(g.chave));
        QVariantMap nota = Nota(n);
        // Row and stock both stand as they did before the transmission; neither may be changed
        // without the other.
        QCOMPARE(nota[S("status")].toString(), S("Gerada"));
        QCOMPARE(nota[S("protocolo_nfe")].toString(), QString());
        QCOMPARE(nota[S("estoque_baixado")].toString(), S("false"));
        QCOMPARE(Estoques(), (QStringList{S("10.00"), S("10.00"), S("10.00")}));
        // The file lies outside the database, so undoing the recording does not remove it.
        QVERIFY(QFile::exists(Arquivo(g.chave)));
        e.aoGravar = {};
        // With the hook gone, the query finds the authorisation, and this time the row and the
        // stock are both written.
        QCOMPARE(int(nfe::TransmiteNFe(c, n, 1, e).resultado),
                 int(nfe::ResultadoTransmissaoNFe::JaTransmitida));
        nota = Nota(n);
        QCOMPARE(nota[S("status")].toString(), S("Autorizado o uso da NF-e"));
        QCOMPARE(nota[S("protocolo_nfe")].toString(), sefaz.protocolo(g.chave));
        QCOMPARE(Estoques(), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
        // Query and send belong to the first transmission, the last query to the second.
        QCOMPARE(sefaz.servicos(), (QStringList{kConsulta, kAutoriza, kConsulta}));
    }

    // Two stores with note 15: store 2's transmission writes on store 2's row only.
    void duasLojasMesmoNumero() {
        auto& c = db_->conn();
        test::FakeSefaz sefaz(ca_);
        test::CenarioNFe55 s1 = Cenario(1);
        s1.numero = 15;
        test::CenarioNFe55 s2 = Cenario(2);
        s2.numero = 15;
        test::GravaNotaNFe55(c, s1);
        test::GravaNotaNFe55(c, s2);
        PreparaEstoque();
        // Store 1's note is generated as well, so it has a key and the status "Gerada" that a
        // write by number alone would overwrite.
        Gera(15, 1);
        const nfe::TNFeGerada g2 = Gera(15, 2);
        nfe::TransmiteNFe(c, 15, 2, Entrada(sefaz));
        QCOMPARE(Nota(15, 2)[S("status")].toString(), S("Autorizado o uso da NF-e"));
        QCOMPARE(Nota(15, 2)[S("protocolo_nfe")].toString(), sefaz.protocolo(g2.chave));
        const QVariantMap outra = Nota(15, 1);
        QCOMPARE(outra[S("status")].toString(), S("Gerada"));
        QCOMPARE(outra[S("protocolo_nfe")].toString(), QString());
        QCOMPARE(outra[S("recibo_nfe")].toString(), QString());
        // The keys must differ although the number is the same, or the checks on store 2's
        // protocol would prove little.
        QVERIFY(outra[S("chave_nfe")].toString() != g2.chave);
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstTransmissaoNFe)
#include "tst_transmissaonfe.moc"
