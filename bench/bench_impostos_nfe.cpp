// The totals recomputation of a stored NF-e of 500 lines, as the editor runs it after a change
// that moves every line's IPI: the lines read once, the rule applied in memory, every line and
// the header written in one transaction. Beside it, on the same cluster and in the same run,
// pgbench times one transaction that reads the same lines and makes the same row updates as
// plain SQL, one statement each: the recomputation must take at most 3 times as long.
#include "nfe/ImpostosNFe.h"
#include "nfe/RegistroNFe.h"
#include "tests/support/CasosRegraLinhaNFe.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/TestDatabase.h"

#include "Pgbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kLinhas = 500;
constexpr int kVezes = 40;
constexpr int kSegundosAncora = 10;

// The lines' IPI set back so that the next recomputation changes every line.
void Desfaz(db::Connection& c, qint64 nota) {
    c.exec(S("update nota2 set base_ipi = 0, valor_ipi = 0 where numero = :n"), {{S("n"), nota}});
    c.exec(S("update nota1 set valor_ipi = 0, base_ipi = 0, valor_nota = 0 where numero = :n"),
           {{S("n"), nota}});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        c.exec(S("insert into produtos (codigo, nome, un) values (1, 'PRODUTO', 'UN')"));
        test::NotaNFeTeste n;
        for (const QString& k : nfe::ColunasValorNFe())
            n.cabecalho.append({k, QVariant::fromValue(Decimal())});
        const qint64 nota = test::GravaNotaNFe(c, n);
        // Lines of every product case of the rule's table, with an IPI rate that the recomputation
        // turns into each line's IPI.
        std::vector<const test::CasoRegraLinhaNFe*> casos;
        for (const auto& k : test::CasosRegraLinhaNFe())
            if (k.regime == nfe::TRegimeNFe::Normal && QString::fromLatin1(k.p_s) == u"P")
                casos.push_back(&k);
        for (int i = 0; i < kLinhas; ++i)
            test::GravaLinhaCasoNFe(c, 1, nota, *casos[std::size_t(i) % casos.size()]);
        c.exec(S("update nota2 set cst_ipi = '50 ', ipi_tipo_calculo = 'P', ipi = 5 where numero = :n"),
               {{S("n"), nota}});
        c.exec(S("analyze nota2"));

        nfe::TRegistroNFe r(c, 1);
        r.CarregaCabecalho(nota);
        std::vector<qint64> tempos;
        for (int i = 0; i < kVezes; ++i) {
            Desfaz(c, nota);
            QElapsedTimer t;
            t.start();
            nfe::AtualizaValores(c, r, nfe::TRegimeNFe::Normal, 0);
            tempos.push_back(t.nsecsElapsed() / 1000);
        }
        std::sort(tempos.begin(), tempos.end());
        const double nosso = double(tempos[tempos.size() / 2]) / 1000.0;
        const auto escritas =
            c.exec(S("select count(*) from nota2 where numero = :n and valor_ipi > 0"), {{S("n"), nota}});
        std::printf("recomputation of %d lines: median %.2f ms, worst %.2f ms (%lld lines with IPI)\n",
                    kLinhas, nosso, double(tempos.back()) / 1000.0,
                    static_cast<long long>(*escritas.integer(0, 0)));

        // The same work as plain SQL: the lines read, each line's IPI and the header written.
        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("recalculo.sql"));
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            QTextStream o(&f);
            o << "BEGIN;\n";
            o << "SELECT pk, p_s, codigo_produto, cst_icms, cst_ipi, ipi_tipo_calculo, valor_total, icms, "
                 "reducao, "
                 "base_icms, valor_icms, icms_subst, porc_subst, base_subs, valor_subs, ipi, base_ipi, "
                 "valor_ipi, "
                 "ipi_qtd_un_padrao, ipi_valor_un, reducao_issqn FROM nota2 WHERE numero = "
              << nota << " AND loja = 1 ORDER BY pk;\n";
            o << "SELECT base_icms, valor_icms, valor_nota FROM nota1 WHERE numero = " << nota
              << " AND loja = 1;\n";
            const auto pks =
                c.exec(S("select pk from nota2 where numero = :n order by pk"), {{S("n"), nota}});
            for (int i = 0; i < pks.rows(); ++i)
                o << "UPDATE nota2 SET base_ipi = valor_total, valor_ipi = round(valor_total * 5 / 100, 2) "
                     "WHERE pk = "
                  << *pks.integer(i, 0) << " AND loja = 1;\n";
            o << "UPDATE nota1 SET base_ipi = 1, valor_ipi = 1, valor_nota = 1 WHERE numero = " << nota
              << " AND loja = 1;\n";
            o << "END;\n";
        }
        const auto ancora = bench::PgbenchScript(banco.settings(), script, kSegundosAncora);
        const double deles = ancora.medianaMs();
        std::printf(
            "pgbench, the same reads and row updates: median %.2f ms, p95 %.2f ms (%zu transactions)\n",
            deles, ancora.p95Ms(), ancora.us.size());
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 3): %s\n", razao, razao <= 3.0 ? "ok" : "TOO SLOW");
        return razao <= 3.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_impostos_nfe: %s\n", e.what());
        return 2;
    }
}
