// The service invoice record over the real database: the new note's defaults, the refusal of an
// empty required column, the lines and the service chosen last, the totalling, and the records of
// a transmission and a cancellation.

#include "fiscal/RegistroNFSe.h"
#include "platform/core/Failure.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/NFSeTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Notes are built by NovaNotaServico from the store's settings and receive their number from
// InsereNotaServico; the tests then read single columns or the whole record back. Each test has
// its own database.
class TstRegistroNFSe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    db::Connection& c() { return db_->conn(); }

private Q_SLOTS:
    // The settings of store 1 go in right after the database is created, because the tests build
    // their notes from that row.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        test::ParametrosNFSePadrao(c(), 1);
    }
    void cleanup() { db_.reset(); }

    void novaNota() {
        const auto p = nfse::LeParametrosNFSe(c(), 1);
        QVERIFY(p.existe);
        QCOMPARE(p.serie, S("A"));
        // The issue date is passed in, so the stored 2026-12-19 does not depend on the day of the
        // run.
        auto n = nfse::NovaNotaServico(c(), p, QDate(2026, 12, 19));
        QCOMPARE(n.estadoServico, S("35"));
        QCOMPARE(n.cidadeServico, S("3550308"));
        QCOMPARE(n.aliquotaIss.toString(), S("2.50"));
        const qint64 numero = nfse::InsereNotaServico(c(), n);
        QVERIFY(numero > 0);
        // Columns are read one at a time as text, which checks what was stored independently of
        // LeNotaServico, tested further down.
        QCOMPARE(test::CampoNotaServico(c(), numero, S("serie")), S("A"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("emissao")), S("2026-12-19"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("status_rps")), S("0"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("regime_especial_tributacao")),
                 S("1 - Micro empresa Municipal"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("tipo")), S("0 - RPS"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("natureza_operacao")), S("Tributação No Múnicipio"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("iss_retido")), S("N"));
        QCOMPARE(test::CampoNotaServico(c(), numero, S("codigo_cidade_servico")), S("3550308"));
        // Read back as stored.
        const auto lida = nfse::LeNotaServico(c(), numero);
        // Ends the test when nothing was found, before the result is dereferenced.
        QVERIFY(lida);
        QCOMPARE(lida->natureza, n.natureza);
        QCOMPARE(lida->aliquotaIss.toString(), S("2.50"));
    }

    // A city whose name is not among the state's leaves the city unchosen and the state chosen.
    void cidadeDesconhecida() {
        // Overrides one setting written by init(); it must come before LeParametrosNFSe, whose
        // result NovaNotaServico works from.
        test::DefineParametrosNFSe(c(), 1, {{S("emitente_cidade"), S("ATLANTIDA")}});
        const auto n = nfse::NovaNotaServico(c(), nfse::LeParametrosNFSe(c(), 1), QDate(2026, 12, 19));
        QCOMPARE(n.estadoServico, S("35"));
        QVERIFY(n.cidadeServico.isEmpty());
    }

    void colunaObrigatoriaVazia_data() {
        QTest::addColumn<QString>("campo");
        QTest::newRow("series") << "serie";
        QTest::newRow("type") << "tipo";
    }
    void colunaObrigatoriaVazia() {
        QFETCH(QString, campo);
        auto n = nfse::NovaNotaServico(c(), nfse::LeParametrosNFSe(c(), 1), QDate(2026, 12, 19));
        // The note is first inserted complete, so the failure below can come only from saving the
        // emptied column.
        n.numero = nfse::InsereNotaServico(c(), n);
        // A marker: had the refused save written part of the note, this name would be found in the
        // row afterwards.
        n.nomeCliente = S("ALTERADO");
        if (campo == u"serie")
            n.serie.clear();
        else
            n.tipo.clear();
        QVERIFY_THROWS_EXCEPTION(Failure, nfse::GravaNotaServico(c(), n));
        QCOMPARE(test::CampoNotaServico(c(), *n.numero, S("nome_cliente")), S(""));
    }

    // The service chosen last decides the note's municipal code and federal rates; the line gets
    // quantity 1 and its total; the note's services total is the sum of the lines.
    void servicoEscolhidoPorUltimo() {
        // After the price and the municipal code come the PIS, COFINS and IR rates. The two
        // services differ in all of them, so the values left in the note show which one was
        // applied last.
        test::InsereServicoNFSe(c(), 1, S("INSTALACAO"), S("100.00"), S("0107"), S("0.65"), S("3.00"),
                                S("1.50"));
        test::InsereServicoNFSe(c(), 2, S("REPARO"), S("45.90"), S("1401"), S("1.00"), S("2.00"), S("0"));
        auto n = nfse::NovaNotaServico(c(), nfse::LeParametrosNFSe(c(), 1), QDate(2026, 12, 19));
        n.numero = nfse::InsereNotaServico(c(), n);
        const qint64 l1 = nfse::InsereLinhaServico(c(), *n.numero);
        const qint64 l2 = nfse::InsereLinhaServico(c(), *n.numero);
        // AplicaServico fills the line and also changes the note passed to it, so the order of
        // these two calls decides the result. The spaces in " 2 " do not keep the service from
        // being found.
        nfse::AplicaServico(c(), l1, *nfse::LeServicoNFSe(c(), S("1")), n);
        nfse::AplicaServico(c(), l2, *nfse::LeServicoNFSe(c(), S(" 2 ")), n);
        QCOMPARE(n.codigoServicoMunicipio, S("1401"));
        QCOMPARE(n.pis.toString(), S("1.00"));
        QCOMPARE(n.cofins.toString(), S("2.00"));
        // The zero rate of the second service replaces the 1.50 of the first; a zero is a value
        // here, not a missing one.
        QCOMPARE(n.ir.toString(), S("0.00"));
        nfse::DefineQtdServico(c(), l2, Decimal::fromString(S("2")));
        // 1 x 100.00 plus 2 x 45.90 gives 191.80.
        QCOMPARE(nfse::TotalizaServicos(c(), *n.numero).toString(), S("191.80"));
        // Without a quantity the line goes back to 1.00, as the second row shows below, and so to
        // a total of 45.90.
        nfse::DefineQtdServico(c(), l2, std::nullopt);
        nfse::DefineValorServico(c(), l1, Decimal::fromString(S("0.25")));
        nfse::DefineQtdServico(c(), l1, Decimal::fromString(S("0.5")));
        const auto linhas = nfse::LinhasNotaServico(c(), *n.numero);
        QCOMPARE(linhas.rows(), 2);
        // 0.25 x 0.5 is 0.125, stored as 0.12: the half cent is not rounded up to 0.13. The note's
        // total of 46.02 is then 0.12 plus 45.90, a sum of the rounded lines.
        QCOMPARE(linhas.text(0, S("valor_total")), S("0.12"));
        QCOMPARE(linhas.text(1, S("qtd")), S("1.00"));
        QCOMPARE(nfse::TotalizaServicos(c(), *n.numero).toString(), S("46.02"));
        // A code that does not exist and a text that is not a number both give an empty result.
        // Service 1 does exist, so the second case also shows that the leading digit is not taken
        // alone.
        QVERIFY(!nfse::LeServicoNFSe(c(), S("99")));
        QVERIFY(!nfse::LeServicoNFSe(c(), S("1; drop table servicos")));
        // Clearing keeps the line in the note with value zero and a null service;
        // ExcluiLinhaServico is what removes the row.
        nfse::LimpaLinhaServico(c(), l2);
        QCOMPARE(nfse::LinhasNotaServico(c(), *n.numero).text(1, S("valor")), S("0.00"));
        QVERIFY(nfse::LinhasNotaServico(c(), *n.numero).isNull(1, S("codigo_servico")));
        nfse::ExcluiLinhaServico(c(), l2);
        QCOMPARE(nfse::LinhasNotaServico(c(), *n.numero).rows(), 1);
    }

    void semLinhasTotalZero() {
        const qint64 n = test::InsereNotaServicoTeste(c(), {});
        // A sum over no rows is null in SQL, yet the caller receives 0.00.
        QCOMPARE(nfse::TotalizaServicos(c(), n).toString(), S("0.00"));
    }

    void situacoes() {
        // Starts from "Gerado" so that each step has a status to replace: the authorisation also
        // stores the protocol, and the cancellation also turns status_rps to 1, which is 0 in a
        // new note.
        const qint64 n = test::InsereNotaServicoTeste(c(), {{S("status"), S("Gerado")}});
        nfse::AtualizaSituacaoNota(c(), n, S("PROT123"));
        QCOMPARE(test::CampoNotaServico(c(), n, S("status")), S("Autorizado"));
        QCOMPARE(test::CampoNotaServico(c(), n, S("protocolo_nfse")), S("PROT123"));
        nfse::AtualizaSituacaoNotaCancelada(c(), n);
        QCOMPARE(test::CampoNotaServico(c(), n, S("status")), S("Cancelada"));
        QCOMPARE(test::CampoNotaServico(c(), n, S("status_rps")), S("1"));
    }
};

QTEST_MAIN(TstRegistroNFSe)
#include "tst_registronfse.moc"
