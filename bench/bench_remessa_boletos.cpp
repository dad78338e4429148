// A remittance of 2,000 pending boletos over three accounts (Bradesco, Itaú, Banco do Brasil), run
// as "Gerar Remessa" runs it: under the locks, the titles read and the boletos and receivables
// marked, each account's CNAB 400 file and PDF written and moved into the banks' folders after the
// commit; against PostgreSQL's own TPC-B-like transaction run by pgbench on the same server in the
// same run (target: the remittance's time per boleto at most 3 x the TPC-B-like median).
#include "Pgbench.h"
#include "payables/RemessaBoletos.h"
#include "tests/support/BoletosRemessaTeste.h"
#include "tests/support/ChecagemCnab400.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// This count includes the three model boletos, which is why the set-wise copy below makes kBoletos
// - 3 rows.
constexpr int kBoletos = 2000;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QTemporaryDir pasta;
        const qint64 cliente = test::InsereSacadoBoleto(c);
        // One boleto per account made as the boleto list makes it, then copied set-wise to 2,000,
        // each with one open receivable of its own nosso número.
        const std::vector<std::pair<QString, QString>> contas = {
            {S("Bradesco"), S("09")}, {S("Itau"), S("109")}, {S("Banco do Brasil"), S("17")}};
        // The keys stay in the order of contas, and the copy below picks a model by its position
        // in this list.
        std::vector<qint64> modelos;
        for (const auto& [banco, carteira] : contas)
            modelos.push_back(test::CriaBoletoRemessa(
                c, test::InsereContaRemessa(c, banco), test::InsereReceberBoleto(c, cliente, {S("100.00")}),
                carteira, false, [](payables::TConfiguracaoBoleto& k) {
                    // Late interest, fine and protest days are set on the models, so the copies
                    // made from them carry the same charges.
                    k.valorJurosMora = Decimal::fromString(S("1.00"));
                    k.valorPorcJurosMulta = Decimal::fromString(S("2.00"));
                    k.diasProtesto = 5;
                }));
        // The column list is read from the schema, so a new column in boletos is copied without a
        // change here. lancamento is left out so that each copy gets a key of its own.
        const QString colunas = c.exec(S("SELECT string_agg(column_name, ', ' ORDER BY ordinal_position) "
                                         "FROM information_schema.columns "
                                         "WHERE table_name = 'boletos' AND column_name <> 'lancamento'"))
                                    .text(0, 0);
        // PostgreSQL arrays start at 1, so 1 + i % 3 gives positions 1 to 3. For i from 1 to 1997
        // that makes 665 copies of the first model and 666 of each of the others; with the models
        // themselves, 666, 667 and 667 boletos.
        c.exec(S("INSERT INTO boletos (") + colunas + S(") SELECT ") + colunas +
                   S(" FROM boletos b, generate_series(1, :n) i WHERE b.lancamento = (CAST(:m AS "
                     "bigint[]))[1 + i % 3]"),
               {{S("n"), kBoletos - 3},
                {S("m"), QString(u'{' + QString::number(modelos[0]) + u',' + QString::number(modelos[1]) +
                                 u',' + QString::number(modelos[2]) + u'}')}});
        // NOT EXISTS skips the three models, which already have their receivables. Values run from
        // 100.00 to 199.00 and due dates over 60 days, both following the boleto's key, which also
        // makes each nosso número distinct.
        c.exec(S("INSERT INTO receber (codigo_cliente, emissao, vencimento, valor, documento, recebido, "
                 "gerar_boleto, "
                 "boleto_referencia, nosso_numero) SELECT :c, date '2026-12-01', date '2027-01-10' + "
                 "b.lancamento % "
                 "60, 100.00 + b.lancamento % 100, '77', 'N', 'S', b.lancamento, 5000 + b.lancamento FROM "
                 "boletos b "
                 "WHERE NOT EXISTS (SELECT 1 FROM receber r WHERE r.boleto_referencia = b.lancamento)"),
               {{S("c"), cliente}});
        c.execBatch(S("ANALYZE boletos; ANALYZE receber;"));
        std::vector<qint64> lista;
        const db::Result l = payables::CarregaBoletos(c, payables::TVisaoBoletos::NaoGerados);
        for (int i = 0; i < l.rows(); ++i)
            lista.push_back(l.integerOr(i, S("lancamento"), 0));
        // Checked before anything is timed, since the time per boleto is a division by kBoletos
        // and would be wrong for a list of another size.
        if (int(lista.size()) != kBoletos)
            throw Failure(S("boletos pendentes: %1").arg(lista.size()));
        // The expected sum comes from the table, apart from the code that writes the files, and is
        // later compared with what the files add up to.
        const Decimal total = Decimal::fromString(
            c.exec(S("SELECT sum(valor) FROM receber WHERE gerar_boleto = 'S'")).text(0, 0));

        std::vector<double> tempos;
        bool certo = true;
        // A fixed date makes the runs independent of the clock; each run is stamped one second
        // after the one before.
        const QDateTime agora(QDate(2026, 12, 19), QTime(10, 0));
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            const payables::TRemessaGerada r =
                payables::GeraRemessaBoletos(c, lista, pasta.path(), agora.addSecs(run));
            // The time is taken before the files are opened, so the checks below are not part of
            // it.
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            // Each file whole: three remittances that together carry every boleto once.
            int titulos = 0;
            Decimal soma;
            for (const QString& a : r.arquivos)
                if (a.endsWith(S(".rem"))) {
                    QFile f(a);
                    if (!f.open(QIODevice::ReadOnly))
                        throw Failure(a);
                    const QByteArray bytes = f.readAll();
                    // The bank's code is read from the header record, three characters at offset
                    // 76. It decides which record type counts as a title: 7 for 001, 1 for the
                    // other two banks.
                    const QByteArray banco = bytes.mid(76, 3);
                    const char detalhe = banco == "001" ? '7' : '1';
                    test::RemessaEsperada e{banco,
                                            detalhe,
                                            banco == "237"   ? ""
                                            : banco == "341" ? "2"
                                                             : "5",
                                            0,
                                            {}};
                    // A record is 400 characters plus a two-character line end, so records start
                    // at 0, 402, 804 and so on. Testing k + 400 rather than k + 402 still accepts
                    // a last record that has no line end.
                    for (qsizetype k = 0; k + 400 <= bytes.size(); k += 402)
                        if (bytes.at(k) == detalhe) {
                            ++e.titulos;
                            // The title's value is 13 digits in cents at offset 126: 0000000010000
                            // becomes 100.00.
                            e.total += Decimal(bytes.mid(k + 126, 13).toLongLong(), 2);
                        }
                    // An empty text means the file passed. Anything else aborts the whole
                    // benchmark with the file's name and the problem.
                    const QString p = test::ProblemaRemessaCnab400(bytes, e);
                    if (!p.isEmpty())
                        throw Failure(a + S(": ") + p);
                    titulos += e.titulos;
                    soma += e.total;
                }
            // The six files are a remittance and a PDF for each of the three accounts. Once a run
            // fails this test, certo stays false for the rest.
            certo = certo && r.titulos == kBoletos && titulos == kBoletos && soma == total &&
                    r.arquivos.size() == 6;
            // The marks are taken back so that the next run finds the same boletos pending; this
            // too is outside the timed part.
            c.execBatch(
                S("UPDATE boletos SET remessa_gerada = 'N', numero_remessa = NULL; UPDATE receber SET "
                  "boleto_gerado = 'N';"));
        }

        const bench::Latencias tpcb = bench::PgbenchTpcb(tdb.settings(), 5);
        std::sort(tempos.begin(), tempos.end());
        // With three sorted runs, index 1 is the middle one. A median of 3,000 ms would be 1.5 ms
        // per boleto.
        const double mediana = tempos[tempos.size() / 2], porBoleto = mediana / kBoletos,
                     b50 = tpcb.medianaMs();
        std::printf(
            "remittance of %d boletos over 3 accounts (marks, 3 files, 3 PDFs): median %.0f ms of 3 runs "
            "(%.0f to %.0f), %.3f ms per boleto\n",
            kBoletos, mediana, tempos.front(), tempos.back(), porBoleto);
        std::printf("pgbench TPC-B-like: median %.3f ms, p95 %.3f ms (%zu transactions)\n", b50, tpcb.p95Ms(),
                    tpcb.us.size());
        std::printf(
            "ratio: %.2f x the TPC-B-like median per boleto (target 3 x); files and marks right: %s\n",
            porBoleto / b50, certo ? "yes" : "NO");
        // Exit code 0 needs both the time target and correct files; a miss of either gives 1, as
        // an exception does.
        return porBoleto <= 3 * b50 && certo ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_remessa_boletos: %s\n", e.what());
        return 1;
    }
}
