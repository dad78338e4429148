// The NF-e issued to the store, against the fake authority as the national environment over real
// HTTPS and a real database: the distribution query's pages and NSU, the items it skips, the
// cancellation summaries, two stations querying at once, the manifestation events and their
// organ, the download by key and the import of a file.

#include "fiscal/ManifestoDestinatario.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/NFe.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/DistribuicaoTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NFeFornecedorTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

using namespace tulvar;
using namespace manifesto;

namespace {
// Literals in this source are UTF-8. Decoding them here keeps the accents intact when they are
// compared with database text and messages.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Passed to the service as today's date, and set in Clock by init. It shows up as data_inclusao
// (2026-12-18) and lies after the dates of the test summaries, the 10th and 11th.
const QDate kHoje(2026, 12, 18);
// The store is in UF 35, while some tests use keys of other UFs. That tells apart what follows the
// key from what follows the store.
const TEmpresaManifesto kEmpresa{S("11222333000181"), 35};

// Keys of NF-e issued to the store by a supplier of SP (35) and of RJ (33).
QString Chave(qint64 numero, int cUF = 35) {
    // The same number and UF must give the same key each time: tests rebuild a key with Chave(1)
    // to cancel, look up or repeat a note published earlier.
    return test::ChaveDistribuicaoTeste(cUF, numero);
}
// The NSU and the note's number are separate, so one note can come again under a later NSU. The
// total is derived from the number: note 1 is worth 101.50. Situations 1, 2 and 3 are expected
// back as Autorizada, Denegada and Cancelada.
test::ItemDistribuicaoTeste Resumo(qint64 nsu, qint64 numero, int cSit = 1) {
    test::ResumoNFeTeste r;
    r.chave = Chave(numero);
    r.cSitNFe = cSit;
    r.vNF = QString::number(100 + numero) + S(".50");
    return test::ItemResNFe(nsu, r);
}
} // namespace

// Runs the manifestation service end to end: the fake authority is given documents or scripted
// answers, the service is called, and then both the database rows and the requests the authority
// recorded are checked. The certificates and the temporary folder serve the whole run, while the
// database and the authority are renewed by init for each test function and each data row.
class TstManifestoDestinatario : public QObject {
    Q_OBJECT
    test::AutoridadeNFeTeste aut_;
    // Files stay here from one test to the next, so tests write under different names, and the
    // download test uses a subfolder it can list without seeing the others' files.
    QTemporaryDir dir_;
    // A pointer so that init can build a new database and cleanup can drop it. It is null outside
    // a running test.
    std::unique_ptr<test::TestDatabase> db_;

    db::Connection& C() { return db_->conn(); }
    // Fetched anew at each use because consulta stops and starts the authority between its cases.
    // Don't keep the reference across aut_.para().
    test::FakeSefaz& Sefaz() { return *aut_.sefaz; }
    // The service receives a function that makes a client, not a client. In duasEstacoes two
    // threads each hand one over, so clienteNacional() can be entered by both at once.
    TClienteManifesto Cliente() {
        return [this] { return aut_.clienteNacional(); };
    }
    // Each row comes back as one string with its columns joined by '|' and booleans as t or f.
    // Nullable columns are wrapped in coalesce where a null has to be told from an empty text.
    QStringList Linhas(const QString& sql, const db::Params& p = {}) {
        return test::LinhasConsulta(C(), sql, p);
    }
    // Reads the whole table with no limit, so comparing with a list of one also proves that
    // ultimoNSU holds a single row. A null would show as <nulo>, distinct from the empty text
    // expected when nothing has been received.
    QStringList Nsus() { return Linhas(S("select coalesce(nsu, '<nulo>') from ultimoNSU")); }
    // The ultNSU each distribution request asked from.
    QStringList Pedidos() {
        QStringList l;
        // Keeps the order in which the requests arrived, so the list shows how the query moved
        // from page to page and how many times it asked.
        for (const QByteArray& m : Sefaz().pedidosDistribuicao()) {
            const fiscal::DocumentoXml d = fiscal::DocumentoXml::le(m);
            l << fiscal::TextoDe(d.raiz(), "distNSU/ultNSU");
        }
        return l;
    }
    // A listed row as the distribution leaves it.
    qint64 Listada(qint64 numero, const QString& status = S("Não Manifestada"), int cUF = 35) {
        // Leaves status_nfe, nsu, protocolo, sequencia and data_evento unset, so a test can tell
        // whether the service wrote to them. The pk returned is what Manifesta takes, and it is
        // later expected as the lot number of the event sent.
        return test::InsereLinha(C(), S("manifesto_destinatario"),
                                 {{S("chave_nfe"), Chave(numero, cUF)},
                                  {S("numero"), numero},
                                  {S("status_manifestacao"), status},
                                  {S("forma_inclusao"), S("Pesquisada")},
                                  {S("data_inclusao"), kHoje}},
                                 S("pk"));
    }

private Q_SLOTS:
    // The certificates must exist before init starts the authority over HTTPS. If a check fails
    // here, Qt Test runs none of the test functions.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(aut_.criaCertificados());
    }
    void init() {
        aut_.inicia();
        db_ = std::make_unique<test::TestDatabase>();
        // Fixes the application's clock only. The fake authority stamps events with the real time,
        // which evento has to allow for.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    }
    // Qt Test calls this after a failed test too, so a fixed clock or a running authority is not
    // carried into the next one.
    void cleanup() {
        Clock::release();
        db_.reset();
        aut_.para();
    }

    // An NSU has to be compared as a number: as text, "99" sorts after "100", and a query crossing
    // that point would take the newer value for the older. TextoNsu pads to the 15 digits used in
    // requests.
    void nsuComoNumero() {
        // An empty NSU counts as zero, so a store that has received nothing asks from the
        // beginning.
        QCOMPARE(fiscal::NumeroNsu(S("")), 0);
        QCOMPARE(fiscal::NumeroNsu(S(" 000000000000099 ")), 99);
        QVERIFY(fiscal::NumeroNsu(S("99")) < fiscal::NumeroNsu(S("100")));
        QCOMPARE(fiscal::TextoNsu(100), S("000000000000100"));
        // A letter, a sign, 16 digits (one more than the 15 allowed) and a blank between digits.
        // Blanks at the ends are accepted, as the value above shows.
        for (const char* ruim : {"12a", "-1", "1234567890123456", "1 2"})
            QVERIFY_THROWS_EXCEPTION(Failure, fiscal::NumeroNsu(S(ruim)));
    }

    // Each case: what the fake holds and the stored NSU before "Consultar"; the rows listed, the
    // NSU stored, the NSUs asked from and the message afterwards.
    void consulta() {
        // The limit is the number of answers one query may take. Most cases set 20, far more than
        // they need, so that the loop ends for another reason.
        struct Caso {
            const char* nome;
            std::function<void(test::FakeSefaz&, db::Connection&)> prepara;
            int limite;
            QStringList linhas; // numero|status_nfe|status_manifestacao|nsu|emissao|data_evento|razao_social
            QStringList nsu;
            QStringList pedidos;
            QString mensagem;
        };
        // Fifteen zeros: what the request carries when no NSU is stored.
        const QString vazio = fiscal::TextoNsu(0);
        // The cancellation case must stay last, because the checks after the loop read the rows it
        // leaves behind.
        const QList<Caso> casos = {
            {"an empty ultimoNSU: one row afterwards, the answer's NSU",
             [](test::FakeSefaz& f, db::Connection&) {
                 // Both notes come in one answer, and both rows are expected with nsu 2: a row
                 // stores the last NSU of its answer, not the NSU of its own item.
                 f.publicaDistribuicao(Resumo(1, 11));
                 f.publicaDistribuicao(Resumo(2, 12, 2));
             },
             20,
             {S("11|Autorizada|Não Manifestada|000000000000002|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("12|Denegada|Não Manifestada|000000000000002|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA")},
             {S("000000000000002")},
             {vazio},
             {}},
            {"no documents: the NSU unchanged, still one row",
             [](test::FakeSefaz&, db::Connection&) {},
             20,
             {},
             {S("")},
             {vazio},
             {}},
            {"pages of two across 99 to 100, until the maximum",
             [](test::FakeSefaz& f, db::Connection& c) {
                 // Starting from 97, pages of two bring 98-99, 100-101 and then 102 alone, hence
                 // three requests, from 97, 99 and 101. Comparing as text would go wrong at the
                 // step from 99 to 100.
                 f.paginaDistribuicao(2);
                 for (qint64 n = 98; n <= 102; ++n)
                     f.publicaDistribuicao(Resumo(n, n, n == 101 ? 3 : 1));
                 // Stored without leading zeros on purpose: the first request must still carry it
                 // padded to 15 digits.
                 c.exec(S("insert into ultimoNSU (nsu) values ('97')"));
             },
             20,
             {S("98|Autorizada|Não Manifestada|000000000000099|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("99|Autorizada|Não Manifestada|000000000000099|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("100|Autorizada|Não Manifestada|000000000000101|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("101|Cancelada|Não Manifestada|000000000000101|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("102|Autorizada|Não Manifestada|000000000000102|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA")},
             {S("000000000000102")},
             {S("000000000000097"), S("000000000000099"), S("000000000000101")},
             {}},
            {"the bound of answers: more waiting",
             [](test::FakeSefaz& f, db::Connection&) {
                 // One document per answer and a limit of two answers: notes 1 and 2 are listed,
                 // note 3 is left waiting, and the message asks the user to query again. The
                 // stored NSU stays at 2, so the next query would start with note 3.
                 f.paginaDistribuicao(1);
                 for (qint64 n = 1; n <= 3; ++n)
                     f.publicaDistribuicao(Resumo(n, n));
             },
             2,
             {S("1|Autorizada|Não Manifestada|000000000000001|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("2|Autorizada|Não Manifestada|000000000000002|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA")},
             {S("000000000000002")},
             {vazio, S("000000000000001")},
             S("Ainda há documentos a receber. Consulte novamente para recebê-los.")},
            {"an answer whose NSU does not advance ends the loop",
             [](test::FakeSefaz& f, db::Connection& c) {
                 // The same NSU that the scripted answer gives back, so the query makes no
                 // progress.
                 c.exec(S("insert into ultimoNSU (nsu) values ('000000000000005')"));
                 // The answer says the last NSU is 5 and the maximum is 9. Going by the maximum
                 // alone, the query would ask from 5 again without end. The item in the answer is
                 // still stored.
                 f.roteiroDistribuicao({138, S("Documento(s) localizado(s)"), 5, 9, {Resumo(5, 5)}});
                 // Bait: a second request would list note 6, which the expected rows leave out.
                 f.publicaDistribuicao(Resumo(6, 6));
             },
             20,
             {S("5|Autorizada|Não Manifestada|000000000000005|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA")},
             {S("000000000000005")},
             {S("000000000000005")},
             {}},
            {"656: stopped, nothing listed, the NSU kept",
             [](test::FakeSefaz& f, db::Connection& c) {
                 c.exec(S("insert into ultimoNSU (nsu) values ('000000000000040')"));
                 // A refusal for excessive use must end the query at once, since asking again
                 // would only add to the use. Note 41 is there to be found by a second request,
                 // and the single entry expected in the requests shows there was none.
                 f.roteiroDistribuicao({656, S("Rejeicao: Consumo Indevido"), 40, 40, {}});
                 f.publicaDistribuicao(Resumo(41, 41));
             },
             20,
             {},
             {S("000000000000040")},
             {S("000000000000040")},
             S("A SEFAZ respondeu: 656 - Rejeicao: Consumo Indevido")},
            {"a bad docZip item skipped, the rest of the page stored",
             [](test::FakeSefaz& f, db::Connection&) {
                 // Three unreadable items between two good ones, each failing at a later stage of
                 // reading. The stored NSU still moves to 5, so the bad items are not asked for
                 // again, and the message names each by its own NSU.
                 f.publicaDistribuicao(Resumo(1, 1));
                 // Given as raw content in the last field instead of XML for the fake to pack; it
                 // fails at the base64 step.
                 f.publicaDistribuicao({2, S("resNFe_v1.01.xsd"), {}, "H4sIAAAA-nao-e-base64"});
                 // Valid base64 whose bytes are not gzip, so it gets one step further than the
                 // item before.
                 f.publicaDistribuicao({3, S("resNFe_v1.01.xsd"), {}, QByteArray("nao e gzip").toBase64()});
                 // Unpacks and parses, and is rejected only because 1 is not an access key.
                 f.publicaDistribuicao(
                     {4,
                      S("resNFe_v1.01.xsd"),
                      "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>1</chNFe></resNFe>",
                      {}});
                 f.publicaDistribuicao(Resumo(5, 5));
             },
             20,
             {S("1|Autorizada|Não Manifestada|000000000000005|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA"),
              S("5|Autorizada|Não Manifestada|000000000000005|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE "
                "LTDA")},
             {S("000000000000005")},
             {vazio},
             S("Documentos que não puderam ser lidos:\rNSU 000000000000002: O conteúdo do item não é base64 "
               "válido.\rNSU 000000000000003: O conteúdo do item não é um gzip válido.\rNSU 000000000000004: "
               "A "
               "chave de acesso 1 não é válida.")},
            {"cancellation summaries: the listed row cancelled, an unlisted one added from the summary",
             [](test::FakeSefaz& f, db::Connection&) {
                 f.publicaDistribuicao(Resumo(1, 1));
                 // Note 1 and its cancellation arrive in the same answer, so the cancellation has
                 // to reach a row that this very answer added.
                 f.publicaDistribuicao(test::ItemResEvento(2, Chave(1)));
                 // Note 7 was never listed. Its row is built from the event alone, so it has the
                 // event's date, 2026-12-11, and no supplier name.
                 f.publicaDistribuicao(test::ItemResEvento(3, Chave(7)));
                 // An event that is not a cancellation: it adds no row for note 8 and is not
                 // reported as unreadable.
                 f.publicaDistribuicao(test::ItemResEvento(4, Chave(8), S("210210")));
                 // A full NF-e in the distribution is passed over as well, without a row or a
                 // message, though the NSU advances past it to 5.
                 f.publicaDistribuicao(
                     {5, S("procNFe_v4.00.xsd"), test::XmlNFeFornecedor(test::NFeFornecedorTeste()), {}});
             },
             20,
             {S("1|Cancelada|Não Manifestada|000000000000005|2026-12-10|2026-12-10|DISTRIBUIDORA NORTE LTDA"),
              S("7|Cancelada|Não Manifestada|000000000000005|2026-12-11|2026-12-11|")},
             {S("000000000000005")},
             {vazio},
             {}},
        };
        // The cases share one test function, so init runs once for all of them. Authority and
        // tables are reset by hand here, otherwise documents and recorded requests from one case
        // would count in the next.
        for (const Caso& k : casos) {
            const QByteArray nome(k.nome);
            aut_.para();
            aut_.inicia();
            C().exec(S("delete from manifesto_destinatario"));
            C().exec(S("delete from ultimoNSU"));
            // Runs after the deletes because some cases insert their own starting NSU.
            k.prepara(Sefaz(), C());
            const TResultadoConsulta r = ConsultaDistribuicao(C(), kEmpresa, Cliente(), kHoje, k.limite);
            // Ordered by number so that the comparison does not depend on the order of insertion.
            // The supplier's name is coalesced because a row made from a cancellation has none.
            QVERIFY2(Linhas(S("select numero, status_nfe, status_manifestacao, nsu, emissao, data_evento, "
                              "coalesce(razao_social, '') from manifesto_destinatario order by numero")) ==
                         k.linhas,
                     nome);
            QVERIFY2(Nsus() == k.nsu, qPrintable(QString::fromUtf8(nome) + u' ' + Nsus().join(u',')));
            QVERIFY2(Pedidos() == k.pedidos,
                     qPrintable(QString::fromUtf8(nome) + u' ' + Pedidos().join(u',')));
            QVERIFY2(MensagemConsulta(r) == k.mensagem,
                     qPrintable(QString::fromUtf8(nome) + u' ' + MensagemConsulta(r)));
            // Every request the service took fits its schema.
            for (const QByteArray& m : Sefaz().pedidosDistribuicao())
                QVERIFY2(fiscal::EsquemaAceita(fiscal::DocumentoXml::le(m), fiscal::Esquema::DistDFeInt),
                         nome);
        }
        // The rows of the last case carry what a summary's columns say.
        QCOMPARE(Linhas(S("select chave_nfe = :k, serie, modelo, forma_inclusao, data_inclusao, "
                          "coalesce(tipo_operacao, '-'), coalesce(total_nota::text, '-'), coalesce(ie, '-'), "
                          "cpf_cnpj, coalesce(protocolo, '-') from manifesto_destinatario order by numero"),
                        {{S("k"), Chave(1)}}),
                 (QStringList{S("t|001|55|Pesquisada|2026-12-18|S|101.50|123456789012|22333444000190|"),
                              S("f|001|55|Pesquisada|2026-12-18|-|-|-|22333444000190|")}));
    }

    // A key already listed is never added again, by a later query or by an import, and a later
    // NF-e summary changes nothing of it.
    void duplicatas() {
        // The row starts with a manifested status and a null status_nfe. A summary that wrongly
        // updated it would show in either column.
        const qint64 pk = Listada(3, S("Ciência da operação"));
        // Situation 2 would turn status_nfe into Denegada if the summary touched the listed row.
        // Only note 4 is new, hence one inclusion.
        Sefaz().publicaDistribuicao(Resumo(1, 3, 2));
        Sefaz().publicaDistribuicao(Resumo(2, 4));
        QCOMPARE(ConsultaDistribuicao(C(), kEmpresa, Cliente(), kHoje).incluidas, 1);
        // Both keys come back under new NSUs and in reverse order: recognising a duplicate must
        // rest on the key, not on the NSU or the position.
        Sefaz().roteiroDistribuicao(
            {138, S("Documento(s) localizado(s)"), 4, 4, {Resumo(3, 4), Resumo(4, 3)}});
        QCOMPARE(ConsultaDistribuicao(C(), kEmpresa, Cliente(), kHoje).incluidas, 0);
        QCOMPARE(
            Linhas(S("select pk = ") + QString::number(pk) +
                   S(", numero, coalesce(status_nfe, '-'), status_manifestacao from manifesto_destinatario "
                     "order by pk")),
            (QStringList{S("t|3|-|Ciência da operação"), S("f|4|Autorizada|Não Manifestada")}));

        const fiscal::NFe n = test::NFeFornecedorTeste();
        const QString arquivo = test::ArquivoNFeFornecedor(dir_.path(), test::XmlNFeFornecedor(n));
        const TResultadoImportacaoManifesto a =
            ImportaXmlManifesto(C(), arquivo, test::kCnpjLojaTeste, kHoje);
        QCOMPARE(int(a.desfecho), int(TDesfechoImportacaoManifesto::Incluida));
        // The same file again: the second import finds the key already listed and reports it
        // without adding a row.
        QCOMPARE(int(ImportaXmlManifesto(C(), arquivo, test::kCnpjLojaTeste, kHoje).desfecho),
                 int(TDesfechoImportacaoManifesto::Duplicada));
        QCOMPARE(MensagemImportacao(TDesfechoImportacaoManifesto::Duplicada),
                 S("Está nota já consta na Lista, Selecione-a e Manifeste-se sobre ela"));
        // A summary of the imported key later on does not list it twice either.
        test::ResumoNFeTeste r;
        r.chave = fiscal::ChaveDe(n);
        // NSU 9 lies beyond the 4 reached by the scripted answer, so this query does receive the
        // summary; the count of zero comes from the key being known.
        Sefaz().publicaDistribuicao(test::ItemResNFe(9, r));
        QCOMPARE(ConsultaDistribuicao(C(), kEmpresa, Cliente(), kHoje).incluidas, 0);
        // Notes 3 and 4 and the imported one, each listed once.
        QCOMPARE(Linhas(S("select count(*) from manifesto_destinatario")), QStringList{S("3")});
    }

    // Two stations query at once against the same published documents: every key once, and the
    // stored NSU is the larger.
    void duasEstacoes() {
        // Thirty documents in pages of three make ten answers for a full run, which leaves the two
        // stations room to overlap.
        Sefaz().paginaDistribuicao(3);
        for (qint64 n = 1; n <= 30; ++n)
            Sefaz().publicaDistribuicao(Resumo(n, n));
        // Each thread needs its own connection, as two stations would have. Both are opened before
        // either thread starts, so the queries begin close together.
        std::unique_ptr<db::Connection> a = db_->connect(), b = db_->connect();
        int incluidas[2] = {0, 0};
        QString falha[2];
        // An exception leaving a std::thread would end the process, so it is caught and kept as
        // text for the main thread to check. Each thread writes only to its own index, and the
        // results are read after join, so no lock is needed.
        auto roda = [&](db::Connection& c, int i) {
            try {
                incluidas[i] = ConsultaDistribuicao(c, kEmpresa, Cliente(), kHoje).incluidas;
            } catch (const std::exception& e) {
                falha[i] = QString::fromUtf8(e.what());
            }
        };
        // std::thread copies its arguments; std::ref passes the connection itself.
        std::thread t1(roda, std::ref(*a), 0), t2(roda, std::ref(*b), 1);
        t1.join();
        t2.join();
        QVERIFY2(falha[0].isEmpty() && falha[1].isEmpty(), qPrintable(falha[0] + falha[1]));
        // How the thirty are split between the stations depends on timing. Only the sum is fixed:
        // a key counted by both would take it above 30.
        QCOMPARE(incluidas[0] + incluidas[1], 30);
        QCOMPARE(Linhas(S("select count(*), count(distinct chave_nfe) from manifesto_destinatario")),
                 QStringList{S("30|30")});
        QCOMPARE(Nsus(), QStringList{S("000000000000030")});
        // A station whose answer is older never moves the NSU back.
        fiscal::RetornoDistribuicao velha;
        velha.cStat = 138;
        // Stores an answer with no documents and NSU 12 while the table holds 30, as a slow
        // station would.
        GravaRespostaDistribuicao(C(), velha, S("000000000000012"), kHoje);
        QCOMPARE(Nsus(), QStringList{S("000000000000030")});
    }

    // The organ follows the UF in the key: RJ and RS take their own code and their own address,
    // while the other UFs tried here go to 91, the national environment.
    void orgao_data() {
        QTest::addColumn<int>("cUF");
        QTest::addColumn<int>("orgao");
        QTest::addColumn<QString>("caminho"); // where the fake took the event
        for (int uf : {35, 11, 29, 31, 41})
            QTest::addRow("%d goes to the national environment", uf)
                << uf << 91 << S("/ws/AN/NFeRecepcaoEvento4");
        QTest::newRow("RJ to its own authorizer") << 33 << 33 << S("/ws/NFeRecepcaoEvento4");
        QTest::newRow("RS to its own authorizer") << 43 << 43 << S("/ws/NFeRecepcaoEvento4");
    }
    void orgao() {
        QFETCH(int, cUF);
        QFETCH(int, orgao);
        QFETCH(QString, caminho);
        QCOMPARE(OrgaoManifestacao(Chave(5, cUF)), orgao);
        // For these UFs only the choice of organ is checked, not the sending.
        if (cUF == 11 || cUF == 29 || cUF == 31 || cUF == 41)
            return; // the clients of the test reach only SP's, RJ's and RS's keys
        const qint64 pk = Listada(5, S("Não Manifestada"), cUF);
        // The blanks before the key must be gone from what the authority records below. The store
        // is of SP in each row, so an organ of 33 or 43 can only come from the key.
        const TResultadoManifestacao r =
            Manifesta(C(), pk, S("  ") + Chave(5, cUF), 1, {}, kEmpresa, Cliente());
        QVERIFY(r.gravada);
        // Recorded as key, event type, organ and path. Option 1 is sent as type 210210.
        QCOMPARE(Sefaz().manifestacoes(),
                 QStringList{Chave(5, cUF) + S("|210210|") + QString::number(orgao) + u'|' + caminho});
    }

    // The answers of the event reception: registered (135, 136), refused, or without an event
    // result; the row and its history change only for the first two, in one transaction.
    void evento_data() {
        // The option chosen: 1 ciência, 2 confirmação, 3 desconhecimento. Option 4, which needs a
        // justification, is covered by its own test below.
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("cStat"); // scripted; 0: the fake's own 135
        QTest::addColumn<bool>("semResultado");
        QTest::addColumn<QString>("linha"); // status_manifestacao|protocolo set|sequencia|data_evento
        QTest::addColumn<int>("historico");
        // <registro> stands for the registration date, known only when the test runs; evento
        // replaces it before comparing.
        QTest::newRow("ciência, 135") << 1 << 0 << false << S("Ciência da operação|t|1|<registro>") << 1;
        QTest::newRow("confirmação, 136")
            << 2 << 136 << false << S("Confirmação da Operação|t|1|<registro>") << 1;
        QTest::newRow("desconhecimento")
            << 3 << 0 << false << S("Desconhecimento da Operação|t|1|<registro>") << 1;
        // A refusal leaves the protocol, sequence and date null, which the query shows as f and
        // two empty columns.
        QTest::newRow("refused: nothing changes") << 1 << 596 << false << S("Não Manifestada|f||") << 0;
        QTest::newRow("no event result: nothing changes")
            << 1 << 215 << true << S("Não Manifestada|f||") << 0;
    }
    void evento() {
        QFETCH(int, indice);
        QFETCH(int, cStat);
        QFETCH(bool, semResultado);
        QFETCH(QString, linha);
        QFETCH(int, historico);
        const qint64 pk = Listada(5);
        // Must be scripted before Manifesta is called, as it applies to the next event received.
        if (cStat)
            Sefaz().respondeProximaManifestacao(cStat, S("Rejeicao: roteiro"), semResultado);
        const TResultadoManifestacao r = Manifesta(C(), pk, Chave(5), indice, {}, kEmpresa, Cliente());
        // A refused event still counts as answered. SemResultado is kept for a reply that carries
        // no result for the event at all.
        QCOMPARE(int(r.tipo), int(semResultado ? TResultadoManifestacao::Tipo::SemResultado
                                               : TResultadoManifestacao::Tipo::Respondida));
        // The date the authority registered the event on (its own clock, in its zone).
        linha.replace(S("<registro>"),
                      QDateTime::currentDateTime().toOffsetFromUtc(-3 * 3600).date().toString(Qt::ISODate));
        // A single row is expected, so this also shows that manifesting updates the listed row and
        // does not add another.
        QCOMPARE(Linhas(S("select status_manifestacao, protocolo is not null, coalesce(sequencia::text, ''), "
                          "coalesce(data_evento::text, '') from manifesto_destinatario")),
                 QStringList{linha});
        QCOMPARE(Linhas(S("select count(*) from eventos_manifesto_destinatario")),
                 QStringList{QString::number(historico)});
        if (semResultado) {
            QCOMPARE(MensagemSemResultado(r.retorno),
                     S("A SEFAZ não retornou o resultado do evento\rcStat: 215\rxMotivo: Rejeicao: roteiro"));
            return;
        }
        // The lines are separated by a lone carriage return. Refused events are checked here too:
        // they give the same fourteen lines, with the refusal's code in cStat.
        const QStringList l = MensagemResultadoEvento(r.retorno).split(u'\r');
        QCOMPARE(l.size(), 14);
        // The order is part of the check, since the lines below are picked by position: 4 is
        // cStat, 6 the key, 7 the event type, 10 the recipient, 12 the date.
        const QStringList rotulos{S("Id: "),          S("tpAmb: "),      S("verAplic: "), S("cOrgao: "),
                                  S("cStat: "),       S("xMotivo: "),    S("chNFe: "),    S("tpEvento: "),
                                  S("xEvento: "),     S("nSeqEvento: "), S("CNPJDest: "), S("emailDest: "),
                                  S("dhRegEvento: "), S("nProt: ")};
        for (int i = 0; i < 14; ++i)
            QVERIFY2(l[i].startsWith(rotulos[i]), qPrintable(l[i]));
        QCOMPARE(l[4], S("cStat: ") + QString::number(cStat ? cStat : 135));
        QCOMPARE(l[6], S("chNFe: ") + Chave(5));
        QCOMPARE(l[7], S("tpEvento: ") + QString::number(int(TipoDoEstado(indice))));
        QCOMPARE(l[10], S("CNPJDest: 11222333000181"));
        // The date must read as day/month/year with seconds, not in the ISO form with an offset.
        QVERIFY(QRegularExpression(S("^dhRegEvento: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(l[12])
                    .hasMatch());
        // The event as sent: the batch fits its schema, its lot is the row, its signature holds.
        const QByteArray corpo = Sefaz().corpos().last();
        const fiscal::DocumentoXml env = fiscal::DocumentoXml::le(corpo);
        // The batch sits inside the SOAP envelope, so it is searched for at any depth. The node
        // belongs to env, which must outlive it.
        xmlNodePtr lote = fiscal::Descendente(env.raiz(), fiscal::kNsNFe, "envEvento");
        QVERIFY(lote);
        // Written out and parsed again as a document of its own, because the schema describes the
        // batch as a root element.
        const fiscal::DocumentoXml msg = fiscal::DocumentoXml::le(fiscal::BytesDoNo(lote));
        QVERIFY(fiscal::EsquemaAceita(msg, fiscal::Esquema::EnvConfRecebto));
        QCOMPARE(fiscal::TextoDe(msg.raiz(), "idLote"), QString::number(pk));
        // The event is likewise taken out of the batch, so that its signature is checked on the
        // signed event alone.
        const fiscal::DocumentoXml ev =
            fiscal::DocumentoXml::le(fiscal::BytesDoNo(fiscal::Primeiro(msg.raiz(), "evento")));
        QVERIFY(fiscal::VerificaAssinatura(ev).valida);
    }

    // The justification counts after trimming, and is sent trimmed.
    void justificativa_data() {
        // The rows stand on both sides of the limits: 14 characters are too few, 15 are accepted
        // and 256 are too many. An empty third column means that nothing may be sent.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("enviada");
        QTest::newRow("14 characters")
            << S("Nao recebemos.") << int(TResultadoManifestacao::Tipo::JustificativaCurta) << QString();
        // Twenty characters as typed but 14 after trimming, so counting the blanks would wrongly
        // let it through.
        QTest::newRow("14 with blanks around")
            << S("   Nao recebemos.   ") << int(TResultadoManifestacao::Tipo::JustificativaCurta)
            << QString();
        QTest::newRow("15 with blanks around: sent trimmed")
            << S("  Nao recebemos!!  ") << int(TResultadoManifestacao::Tipo::Respondida)
            << S("Nao recebemos!!");
        QTest::newRow("256 characters")
            << QString(256, u'x') << int(TResultadoManifestacao::Tipo::JustificativaLonga) << QString();
    }
    void justificativa() {
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        QFETCH(QString, enviada);
        const qint64 pk = Listada(5);
        // Option 4 is the one that requires the text; the tests of options 1 to 3 pass an empty
        // one and are still answered.
        const TResultadoManifestacao r = Manifesta(C(), pk, Chave(5), 4, texto, kEmpresa, Cliente());
        QCOMPARE(int(r.tipo), tipo);
        if (enviada.isEmpty()) {
            // A text of the wrong length is turned down before any request leaves the station.
            QCOMPARE(Sefaz().requisicoes(), 0);
            return;
        }
        QVERIFY(r.gravada);
        // Searching with the tags included makes the match exact: a blank left at either end would
        // break it.
        QVERIFY(Sefaz().corpos().last().contains(QByteArray("<xJust>" + enviada.toUtf8() + "</xJust>")));
        QCOMPARE(Linhas(S("select status_manifestacao from eventos_manifesto_destinatario")),
                 QStringList{S("Operação não realizada")});
        // Option 0 means nothing was chosen, and a valid text does not make up for it.
        QCOMPARE(int(Manifesta(C(), pk, Chave(5), 0, texto, kEmpresa, Cliente()).tipo),
                 int(TResultadoManifestacao::Tipo::SemOpcao));
    }

    void download_data() {
        // The XML can be downloaded only after ciência or confirmação. Statuses that disown the
        // operation, or no status at all, do not allow it.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("pode");
        QTest::newRow("não manifestada") << S("Não Manifestada") << false;
        QTest::newRow("desconhecimento") << S("Desconhecimento da Operação") << false;
        QTest::newRow("não realizada") << S("Operação não realizada") << false;
        QTest::newRow("empty (imported)") << QString() << false;
        QTest::newRow("ciência") << S("Ciência da operação") << true;
        // Trailing blanks must not change the answer, so the status is compared without them.
        QTest::newRow("confirmação, blanks kept by an older row") << S("Confirmação da Operação  ") << true;
    }
    void download() {
        QFETCH(QString, status);
        QFETCH(bool, pode);
        QCOMPARE(PodeBaixarXml(status), pode);
    }

    // The full document by key into the folder chosen, named by its key; a key without it gives
    // the service's reason and writes nothing.
    void downloadPorChave() {
        const fiscal::NFe n = test::NFeFornecedorTeste();
        const QString chave = fiscal::ChaveDe(n);
        const QByteArray proc = test::XmlNFeFornecedor(n);
        Sefaz().publicaNFeCompleta(chave, proc);
        // The folder does not exist yet, so BaixaXml has to create it.
        const QString pasta = dir_.filePath(S("baixados"));
        QString motivo;
        // The blank after the key must appear neither in the request nor in the file name.
        const QString arquivo = BaixaXml(chave + S(" "), pasta, kEmpresa, Cliente(), &motivo);
        QCOMPARE(arquivo, QDir(pasta).filePath(chave + S("-nfe.xml")));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Compared byte for byte: the NF-e is signed, and rewriting its XML could invalidate the
        // signature.
        QCOMPARE(f.readAll(), proc);
        // The download goes through the same distribution service, asking by key instead of by
        // NSU.
        const fiscal::DocumentoXml pedido = fiscal::DocumentoXml::le(Sefaz().pedidosDistribuicao().last());
        QCOMPARE(fiscal::TextoDe(pedido.raiz(), "consChNFe/chNFe"), chave);
        QVERIFY(fiscal::EsquemaAceita(pedido, fiscal::Esquema::DistDFeInt));

        // An unpublished key is not an exception: the path comes back empty and the reason is put
        // in motivo.
        QVERIFY(BaixaXml(Chave(77), pasta, kEmpresa, Cliente(), &motivo).isEmpty());
        QCOMPARE(motivo, S("A SEFAZ não devolveu o XML da NF-e: 137 - Nenhum documento localizado"));
        // Only the first file is there, so the failed download left no empty or partial one
        // behind.
        QCOMPARE(QDir(pasta).entryList(QDir::Files), QStringList{chave + S("-nfe.xml")});
        // A key that is no key never reaches the path.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 BaixaXml(S("../../etc/passwd"), pasta, kEmpresa, Cliente(), &motivo));
    }

    void importacao() {
        fiscal::NFe n = test::NFeFornecedorTeste(2, 4321);
        const QString arquivo =
            test::ArquivoNFeFornecedor(dir_.path(), test::XmlNFeFornecedor(n), S("a.xml"));
        const TResultadoImportacaoManifesto r =
            ImportaXmlManifesto(C(), arquivo, test::kCnpjLojaTeste, kHoje);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacaoManifesto::Incluida));
        QCOMPARE(r.numero, 4321);
        QCOMPARE(r.emitente, S("DISTRIBUIDORA NORTE LTDA"));
        QCOMPARE(r.emissao, QDate(2026, 12, 15));
        // An imported row has neither an NSU nor a manifestation status, since it did not come
        // from the distribution and nobody has manifested on it. The series is stored as the file
        // has it, 1, where a summary's row shows 001.
        QCOMPARE(
            Linhas(
                S("select emissao, cpf_cnpj, razao_social, tipo_operacao, modelo, serie, chave_nfe, numero, "
                  "total_nota, status_nfe, forma_inclusao, data_inclusao, coalesce(status_manifestacao, "
                  "'<nulo>'), coalesce(nsu, '<nulo>') from manifesto_destinatario")),
            QStringList{S("2026-12-15|22333444000190|DISTRIBUIDORA NORTE LTDA|S|55|1|") + fiscal::ChaveDe(n) +
                        S("|4321|") + n.total.vNF.toString() +
                        S("|Autorizado o uso da NF-e|XML Importado|2026-12-18|<nulo>|<nulo>")});

        // Addressed to another CNPJ: refused, nothing added.
        n.ide.nNF = 4322;
        // The number was changed as well, which gives a new key, so the refusal can only come from
        // the recipient and not from a duplicate.
        n.dest->CNPJ = S("99888777000166");
        const QString outro = test::ArquivoNFeFornecedor(dir_.path(), test::XmlNFeFornecedor(n), S("b.xml"));
        QCOMPARE(int(ImportaXmlManifesto(C(), outro, test::kCnpjLojaTeste, kHoje).desfecho),
                 int(TDesfechoImportacaoManifesto::OutroDestinatario));
        QCOMPARE(MensagemImportacao(TDesfechoImportacaoManifesto::OutroDestinatario),
                 S("Essa nota não foi Emitida para a sua Empresa! Favor Verifique"));
        // The root element is never closed, so the file is not well-formed XML.
        const QString lixo = test::ArquivoNFeFornecedor(dir_.path(), "<nfeProc>", S("c.xml"));
        QCOMPARE(int(ImportaXmlManifesto(C(), lixo, test::kCnpjLojaTeste, kHoje).desfecho),
                 int(TDesfechoImportacaoManifesto::Invalido));
        // A file that does not exist is reported as invalid, like an unreadable one, and does not
        // throw.
        QCOMPARE(int(ImportaXmlManifesto(C(), dir_.filePath(S("nenhum.xml")), test::kCnpjLojaTeste, kHoje)
                         .desfecho),
                 int(TDesfechoImportacaoManifesto::Invalido));
        QCOMPARE(Linhas(S("select count(*) from manifesto_destinatario")), QStringList{S("1")});
    }
};

// Runs under QCoreApplication, so no display is needed. The .moc is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstManifestoDestinatario)
#include "tst_manifestodestinatario.moc"
