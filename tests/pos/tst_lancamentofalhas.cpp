/*
 * Books one sale that reaches many tables and makes it fail on purpose, either through the
 * aposEtapa hook, which throws at a chosen stage, or through a database trigger that refuses the
 * commit. prepara fills the work tables and the screen state and ends by storing a snapshot in
 * antes; the tests then call LancarVenda and compare a new snapshot with it. What must outlive the
 * rollback is read elsewhere: the messages in b->avisos and the documents that DocumentosPendentes
 * finds in the station's folder.
 */
#include "pos/RecuperacaoLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <memory>

// A booking that fails at any of its places leaves every table as it was; a conflict with another
// station is run again while the document has not left; a document accepted whose sale cannot be
// committed is kept in the station's recovery file.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::LinhaTrabalho;

namespace {

using test::D;
using test::S;
const QDate kDia = test::kDiaLancamento;

// A type of its own lets falhaEmCadaEtapa catch just the failure it threw; another exception
// passes the catch and fails the test. The text must come back in the last message and in the
// recovery record.
struct Injetada : Failure {
    Injetada() : Failure(S("falha injetada")) {}
};

} // namespace

// Needed for the TEtapaLancamento column of the data table; the macro has to stand at global
// scope, hence the full name.
Q_DECLARE_METATYPE(tulvar::pos::TEtapaLancamento)

class TstLancamentoFalhas : public test::BaseLancamento {
    Q_OBJECT

    QString antes;
    // Keys of the rows prepara inserts, handed on to the screen state.
    qint64 os = 0, orcamento = 0;

    QString retrato() { return test::RetratoTabelas(c(), test::TabelasDoLancamento()); }

    // A sale that touches every table of the booking: a service order, a quote, a restaurant
    // table, a kit, a size/colour breakdown and a service.
    void prepara(const QString& np) {
        const qint64 cli = test::InsereCliente(c(), S("JOAO"));
        test::InsereProdutoVenda(c(), 1, S("CAMISA"));
        test::InsereProdutoVenda(c(), 2, S("KIT"));
        test::InsereProdutoVenda(c(), 3, S("PARTE"));
        // One KIT holds two PARTE, so booking the kit line also has to write a component row.
        test::InsereLinha(
            c(), S("produtos_kit"),
            {{S("codigo_produto"), 2}, {S("codigo_produto_kit"), 3}, {S("qtd"), 2}, {S("custo"), 1}});
        // Code 1 may already exist in either table; the insert then leaves that row alone.
        c().exec(S("INSERT INTO tamanhos (codigo, nome) VALUES (1, 'M') ON CONFLICT DO NOTHING"));
        c().exec(S("INSERT INTO cores (codigo, nome) VALUES (1, 'AZUL') ON CONFLICT DO NOTHING"));
        // The order and the quote start with venda at N, and vendaCompletaGrava expects the
        // booking to turn both to S.
        os = test::InsereLinha(c(), S("os1"), {{S("venda"), S("N")}}, S("numero"));
        orcamento = test::InsereLinha(c(), S("orcamentos1"),
                                      {{S("emissao"), kDia},
                                       {S("codigo_cliente"), cli},
                                       {S("lancado"), S("S")},
                                       {S("venda"), S("N")},
                                       {S("qtd_dias_validade_precos"), 5}},
                                      S("numero"));
        test::InsereLinha(c(), S("orcamentos2"), {{S("numero"), orcamento}, {S("codigo_produto"), 1}});
        // Table number 3 has to agree in mesa1, mesa2 and the header's numero_mesa, or the sale
        // would not close this table.
        test::InsereLinha(c(), S("mesa1"), {{S("numero"), 3}, {S("sub_total"), 50}, {S("status"), 1}});
        test::InsereLinha(c(), S("mesa2"), {{S("numero_mesa"), 3}, {S("codigo_produto"), 1}});
        CabecalhoTrabalho cab;
        cab.np = np;
        // As the builder leaves it: what the booking writes is all that changes.
        cab.outras.insert(S("xml_gerado"), QString::fromUtf8(test::kXmlGeradoFalso));
        cab.codigo_cliente = cli;
        cab.numero_mesa = S("3");
        cab.desconto = D("1.00");
        LinhaTrabalho grade{1, D("2"), D("20.00")}, kit{2, D("1"), D("9.00")};
        grade.grade = S("S");
        kit.tipo = S("K");
        test::EscreveVendaTrabalho(c(), *t, cab, {grade, kit},
                                   {{test::InsereServico(c(), S("AJUSTE")), D("4.00")}});
        // Product 1, size 1, colour 1, quantity 2: the breakdown adds up to the 2 units of the
        // grade line.
        test::GradeTrabalho(c(), *t, 1, 1, 1, 2);
        tela.np = np;
        tela.OS_ATIVA = true;
        tela.NUMERO_OS = int(os);
        tela.numeroorcamento = int(orcamento);
        tela.origemMesa = TOrigemMesa::Mesa;
        tela.bSAT = tela.bNFCe = true;
        // Taken last: a row inserted after this would show up as a difference the booking did not
        // make.
        antes = retrato();
    }

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row as well, so one injected stage does not
    // inherit the sale of the row before.
    void init() { abre(QTime(12, 0)); }
    void cleanup() { fecha(); }

    // The sale above books whole: the failures below would otherwise prove nothing.
    void vendaCompletaGrava() {
        prepara(S("P"));
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        // Shows that the snapshot does notice a booking; without this, the equal snapshots in the
        // other tests could mean that it sees nothing.
        QVERIFY(retrato() != antes);
        for (const char* tabela : {"vendas2", "vendas2_kit", "vendas_grade", "vendas6"})
            QVERIFY2(c().exec(S("SELECT count(*) FROM ") + S(tabela)).integerOr(0, S("count"), 0) > 0,
                     tabela);
        QCOMPARE(c().exec(S("SELECT venda FROM os1")).text(0, 0), S("S"));
        QCOMPARE(c().exec(S("SELECT venda FROM orcamentos1")).text(0, 0), S("S"));
        QCOMPARE(c().exec(S("SELECT count(*) FROM mesa2")).integerOr(0, S("count"), 0), Q_INT64_C(0));
    }

    void falhaEmCadaEtapa_data() {
        QTest::addColumn<QString>("np");
        QTest::addColumn<TEtapaLancamento>("etapa");
        QTest::addColumn<bool>("documentoSaiu");
        using E = TEtapaLancamento;
        // Fifteen stages for four document types, less the one skipped below, give 59 rows.
        const std::pair<const char*, E> etapas[] = {
            {"Cabecalho", E::Cabecalho},
            {"Comissao", E::Comissao},
            {"OrdemServico", E::OrdemServico},
            {"Boletos", E::Boletos},
            {"Linhas", E::Linhas},
            {"DescontoCabecalho", E::DescontoCabecalho},
            {"Servicos", E::Servicos},
            {"ReceberCaixa", E::ReceberCaixa},
            {"Orcamento", E::Orcamento},
            {"Mesa", E::Mesa},
            {"Documento", E::Documento},
            {"Protocolo", E::Protocolo},
            {"ClienteCredito", E::ClienteCredito},
            {"Estoque", E::Estoque},
            {"Confirmacao", E::Confirmacao},
        };
        for (const char* np : {"P", "C", "S", "N"})
            for (const auto& [nome, e] : etapas) {
                // A P sale is not failed at Documento, and its other rows expect nothing in the
                // recovery file.
                if (e == E::Documento && QByteArray(np) == "P")
                    continue;
                // For a coupon the shared changes come before the coupon, which prints them.
                const bool saiu = QByteArray(np) == "C" ? (e == E::Documento || e == E::Confirmacao)
                                                        : (QByteArray(np) != "P" && e >= E::Documento);
                // The tag joins both values, as in "C Estoque", which expects no pending document.
                // For S and N the expectation rests on e >= E::Documento, so the order in which
                // the enum declares its stages matters here.
                QTest::newRow(QByteArray(QByteArray(np) + ' ' + nome).constData()) << S(np) << e << saiu;
            }
    }
    void falhaEmCadaEtapa() {
        QFETCH(QString, np);
        QFETCH(TEtapaLancamento, etapa);
        QFETCH(bool, documentoSaiu);
        prepara(np);
        b->impressao.numeroCupom = 77;
        bool chegou = false;
        // The hook holds etapa and chegou by reference, so it must not be called once this
        // function has returned.
        b->servicos.aposEtapa = [&](TEtapaLancamento e) {
            if (e != etapa)
                return;
            chegou = true;
            throw Injetada();
        };
        try {
            LancarVenda(c(), *t, tela, b->servicos);
            QFAIL("the failure did not reach the caller");
        } catch (const Injetada&) {
        }
        QVERIFY(chegou);
        QCOMPARE(retrato(), antes);
        // A message box waits for the operator, and with the transaction still open it would keep
        // the locks on the rows for as long.
        QVERIFY(!b->avisos.comTransacao());
        const QStringList avisos = b->avisos.textos();
        QCOMPARE(avisos.last(), QString::fromUtf8(kErroInesperado) + S("falha injetada"));
        const auto pendentes = DocumentosPendentes(b->pasta.path(), S("1"));
        QCOMPARE(pendentes.size(), documentoSaiu ? 1 : 0);
        // With a document out there are two messages, the one about the document first and the
        // error after it; otherwise the error stands alone.
        QCOMPARE(avisos.size(), documentoSaiu ? 2 : 1);
        if (documentoSaiu) {
            QCOMPARE(pendentes[0].np, np);
            QCOMPARE(pendentes[0].erro, S("falha injetada"));
            // A coupon is identified to the operator by its number, the 77 set above, the other
            // documents by their key.
            QVERIFY2(avisos[0].contains(np == u"C" ? S("77") : pendentes[0].chave), qPrintable(avisos[0]));
        }
    }

    // The device accepted the CF-e and then the commit itself failed: nothing of the sale stays,
    // the document waits in the recovery file, and the operator reads its key.
    void satAceitaECommitFalha() {
        // A constraint trigger that is initially deferred fires at COMMIT and not at the INSERT.
        // All the stages therefore run and the device answers before the database refuses the
        // sale.
        c().execBatch(
            S("CREATE FUNCTION recusa_commit() RETURNS trigger LANGUAGE plpgsql AS "
              "$$ BEGIN RAISE EXCEPTION 'commit recusado'; END $$; "
              "CREATE CONSTRAINT TRIGGER recusa_commit AFTER INSERT ON vendas1 DEFERRABLE INITIALLY "
              "DEFERRED FOR EACH ROW EXECUTE FUNCTION recusa_commit();"));
        prepara(S("S"));
        try {
            LancarVenda(c(), *t, tela, b->servicos);
            QFAIL("a failed commit must reach the caller");
        } catch (const db::Error& e) {
            // The server's text may arrive in the message or in the details, and either is
            // accepted.
            QVERIFY2(e.details().contains(S("commit recusado")) || e.message().contains(S("commit recusado")),
                     qPrintable(e.message()));
        }
        QCOMPARE(retrato(), antes);
        const auto pendentes = DocumentosPendentes(b->pasta.path(), S("1"));
        QCOMPARE(pendentes.size(), 1);
        QCOMPARE(pendentes[0].chave, b->sat.chave);
        // Kept as text, so the leading zeros survive.
        QCOMPARE(pendentes[0].numero, S("000123"));
        QCOMPARE(pendentes[0].xml, QString::fromUtf8(b->sat.cfe));
        QCOMPARE(pendentes[0].estacao, S("1"));
        const QStringList avisos = b->avisos.textos();
        QCOMPARE(avisos.size(), 2);
        QVERIFY2(avisos[0].contains(b->sat.chave), qPrintable(avisos[0]));
        // The message also gives the path of the recovery file, so the document can be found from
        // what the operator reads.
        QVERIFY(avisos[0].contains(ArquivoRecuperacao(b->pasta.path(), S("1"))));
        QVERIFY(avisos[1].startsWith(QString::fromUtf8(kErroInesperado)));
    }

    void conflitoRodaDeNovo_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("conflitos");
        QTest::addColumn<bool>("concluida");
        // 40P01 is PostgreSQL's deadlock and 55P03 a lock that could not be had; both are worth
        // another run. 23505 is a duplicate key, which would fail the same way again.
        QTest::newRow("deadlock uma vez") << S("40P01") << 1 << true;
        QTest::newRow("espera de trava duas vezes") << S("55P03") << 2 << true;
        QTest::newRow("tres vezes") << S("40P01") << 3 << false;
        QTest::newRow("outro erro") << S("23505") << 1 << false;
    }
    void conflitoRodaDeNovo() {
        QFETCH(QString, estado);
        QFETCH(int, conflitos);
        QFETCH(bool, concluida);
        prepara(S("P"));
        int vezes = 0;
        b->servicos.aposEtapa = [&](TEtapaLancamento e) {
            // The && counts a run only when it reaches Linhas. With two conflicts, vezes is 0 and
            // 1 on the runs that throw; the third run finds 2 < 2 false and goes through. With
            // three, the last allowed run throws too.
            if (e == TEtapaLancamento::Linhas && vezes++ < conflitos)
                throw db::Error(S("Outra estação"), estado);
        };
        bool lancada = false;
        try {
            lancada = LancarVenda(c(), *t, tela, b->servicos).concluida;
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), estado);
        }
        QCOMPARE(lancada, concluida);
        // One sale after the repeats, not one per run: the header written by a failed run has to
        // be rolled back.
        QCOMPARE(c().exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), 0), concluida ? 1 : 0);
        if (!concluida) {
            QCOMPARE(retrato(), antes);
            // A single message even after three runs, so the operator is not told of the conflicts
            // in between.
            QCOMPARE(b->avisos.textos(),
                     QStringList{QString::fromUtf8(kErroInesperado) + S("Outra estação")});
            QCOMPARE(vezes, estado == u"23505" ? 1 : 3);
        }
    }

    // Once the device accepted, a second run would issue a second CF-e: the conflict is reported
    // and the document kept.
    void conflitoDepoisDoDocumentoNaoRoda() {
        prepara(S("S"));
        b->servicos.aposEtapa = [&](TEtapaLancamento e) {
            // The same state that conflitoRodaDeNovo sees repeated; here what differs is that the
            // CF-e has already been sent.
            if (e == TEtapaLancamento::Protocolo)
                throw db::Error(S("Outra estação"), S("40P01"));
        };
        QVERIFY_THROWS_EXCEPTION(db::Error, LancarVenda(c(), *t, tela, b->servicos));
        QCOMPARE(b->sat.envios, 1);
        QCOMPARE(DocumentosPendentes(b->pasta.path(), S("1")).size(), 1);
        QCOMPARE(retrato(), antes);
    }
};

QTEST_GUILESS_MAIN(TstLancamentoFalhas)
#include "tst_lancamentofalhas.moc"
