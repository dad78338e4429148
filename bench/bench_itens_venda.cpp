// Item entry by bar code at a busy counter: a sale scanned to 100 lines, one scan in five a scale
// label, each scan timed from the code's arrival until the line is written and the sale totalled,
// through the same rule the code cell runs. Over a catalogue of 1,000 products and of 1,000,000,
// against PostgreSQL's own pgbench run on the same server in the same run: the product read
// within 2 times a select-only transaction, the whole scan within 3 times a TPC-B-like one at the
// median and 10 times at the 99th percentile, and the large catalogue's median within 1.5 times
// the small one's.
#include "pos/InicioVenda.h"
#include "pos/ItemVenda.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using namespace tulvar;
using namespace tulvar::pos;

namespace {

// Builds a throwaway database, times item entry on a small catalogue, grows the same table to the
// large one and times it again, with the pgbench runs in between. Mede yields the program's
// figures, RodaPgbench the reference ones, and main compares them as ratios. One connection, one
// set of work tables and one random generator serve both measurements, so the small one has to
// finish before the second Catalogo call adds the remaining products. A missed target is only
// printed; the exit code is 1 when an exception ends the run.
constexpr qint64 kBase = 7890000000000; // the catalogue's bar codes follow it
// They count towards the catalogue's size: the 1,000 products are 800 with a bar code from kBase +
// 1 up, plus these 200.
constexpr int kBalanca = 200;           // scale products 100 … 299
// The product read's statement, for its plan.
const char* const kLeituraBench =
    "SELECT p.codigo, p.nome, p.un, p.custo, p.data_vencimento, p.data_inicio_promocao, p.data_fim_promocao, "
    "p.preco_vista, p.preco_prazo, p.preco_promocao, p.codigo_perfil_fiscal, p.codigo_perfil_fiscal_sat, "
    "p.aliquota, p.controlar_grade, p.controlar_lote, p.usa_tabela_preco, p.ncm, p.tipo, p.ml, p.fp, "
    "p.qtd_fracionada, p.preco_farmaciapopular, p.produto_especifico, p.rateio_desconto, p.balanca, 1 AS qtd "
    "FROM produtos p WHERE p.codigo =";

// Samples in microseconds, in order of arrival until the first quantil call sorts them in place.
struct Tempos {
    std::vector<double> us;
    // Takes the sample at the truncated index q × n without interpolating: of 500 samples, 0.5
    // reads index 250 and 0.99 index 495. The index is capped at the last sample, and an empty set
    // gives 0.
    double quantil(double q) {
        std::sort(us.begin(), us.end());
        return us.empty() ? 0 : us[std::min(us.size() - 1, size_t(q * double(us.size())))];
    }
};

// A variable set to an empty text counts as unset and gives the default.
QString env(const char* nome, const char* padrao) {
    const QByteArray v = qgetenv(nome);
    return v.isEmpty() ? QLatin1String(padrao) : QString::fromLocal8Bit(v);
}

// Looks on the PATH first and then in the per-version folders, where some Linux packages leave
// pgbench. An empty result means it was not found; main tests for that before it creates the
// database.
QString pgbench() {
    QString p = QStandardPaths::findExecutable(QStringLiteral("pgbench"));
    if (!p.isEmpty())
        return p;
    QDir d(QStringLiteral("/usr/lib/postgresql"));
    // Highest folder name first, so with 15 and 16 installed the pgbench of 16 is taken.
    for (const QString& v : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString c = d.filePath(v + QStringLiteral("/bin/pgbench"));
        if (QFile::exists(c))
            return c;
    }
    return {};
}

// pgbench on the benchmark's own database, one client as one station, each transaction's latency
// taken from its log.
Tempos RodaPgbench(const QString& base, const QStringList& argumentos) {
    QTemporaryDir pasta;
    QProcess p;
    // pgbench writes its log into the working directory, so each run gets a folder of its own: it
    // reads back no other run's log, and the files go away with the folder on return.
    p.setWorkingDirectory(pasta.path());
    QStringList a{QStringLiteral("-h"), env("TULVAR_TEST_PGHOST", "/tmp"),
                  QStringLiteral("-p"), env("TULVAR_TEST_PGPORT", "5432"),
                  QStringLiteral("-U"), env("TULVAR_TEST_PGUSER", "postgres")};
    // The database name is pgbench's positional argument and follows the options.
    a << argumentos << base;
    p.start(pgbench(), a);
    // Without the -1, QProcess would stop waiting after 30 seconds, however long the run takes.
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        throw Failure(QStringLiteral("pgbench: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    Tempos t;
    // A run without -l leaves no log, so the -i call that creates the tables returns an empty
    // Tempos.
    for (const QString& f : QDir(pasta.path()).entryList({QStringLiteral("pgbench_log*")}, QDir::Files)) {
        QFile log(QDir(pasta.path()).filePath(f));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        while (!log.atEnd()) {
            // A log line starts with the client, the transaction's number and its latency in
            // microseconds, hence the third field.
            const QList<QByteArray> campos = log.readLine().split(' ');
            if (campos.size() > 2)
                t.us.push_back(campos[2].toDouble());
        }
    }
    return t;
}

// The label of a scale product: "2", six digits of the code, five of the price in cents and a
// check digit the entry does not test.
QString Etiqueta(qint64 codigo, int centavos) {
    // Code 150 at 1234 cents gives "2" + "000150" + "01234" + "0", that is 2000150012340. The
    // padding widens short numbers but does not cut long ones; the ranges drawn in Mede, 100 to
    // 299 and 100 to 9999, fit their fields.
    return QStringLiteral("2") + QStringLiteral("%1").arg(codigo, 6, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(centavos, 5, 10, QLatin1Char('0')) + QStringLiteral("0");
}

struct Resultado {
    Tempos leitura, scan;
};

// Scans vendas + 1 sales of 100 lines, then times 2,000 product reads on their own. The catalogue
// must already hold every code drawn here, so produtos has to be the total made so far, scale
// products included, and greater than kBalanca.
Resultado Mede(db::Connection& c, const TTabelasVenda& t, qint64 produtos, int vendas,
               std::mt19937_64& sorte) {
    TParametrosItem p;
    // These positions count from 1 and must agree with Etiqueta: the leading 2, the code in
    // characters 2 to 7 and the price in 8 to 12.
    p.identificadorBalanca = 2;
    p.posicaoCodigo = 2;
    p.tamanhoCodigo = 6;
    p.posicaoValor = 8;
    p.tamanhoValor = 5;
    p.ModoArredondar = QStringLiteral("A");
    p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = QStringLiteral("S");
    p.estoque.AVISAR_PONTO_PEDIDO = QStringLiteral("S");
    const TVendaItem v{QStringLiteral("P"), QStringLiteral("V"), QDate::currentDate()};
    int avisos = 0;
    TDialogosItem d;
    // The dialogs answer at once, so no scan waits for an operator. Messages are counted in
    // avisos, and a single one fails the measurement at the end.
    d.alerta = [&](const QString&) { ++avisos; };
    d.pergunta = [](const QString&) { return true; };
    d.tabelaPreco = [](qint64) { return TTabelaPrecoEscolhida(); };
    d.estoque.informacao = d.estoque.aviso = [&](const QString&) { ++avisos; };
    d.estoque.pergunta = d.pergunta;
    // Both ends are included: for 1,000 products the draw is 1 to 800, the very rows Catalogo
    // inserted.
    std::uniform_int_distribution<qint64> barras(1, produtos - kBalanca);
    std::uniform_int_distribution<qint64> balanca(100, 100 + kBalanca - 1);
    std::uniform_int_distribution<int> centavos(100, 9999);
    Resultado r;
    // The <= adds the warm-up sale: with vendas = 5, six sales run and 500 scans are kept.
    for (int venda = 0; venda <= vendas; ++venda) {
        // Each sale starts from emptied work tables and a fresh header row, so its scans cover a
        // sale growing from its first line to its hundredth.
        LimparTabelasTemporarias(c, t);
        c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas1) +
               QStringLiteral(" (numero) VALUES (0)"));
        for (int i = 0; i < 100; ++i) {
            // The blank line is inserted before the clock starts; only its filling by
            // EntraCodigoItem is timed.
            const qint64 pk = IncluiLinhaProduto(c, t);
            // True for i = 4, 9, … 99, which makes 20 labels in 100 scans.
            const bool etiqueta = i % 5 == 4;
            const qint64 codigo = etiqueta ? balanca(sorte) : kBase + barras(sorte);
            const QString lido = etiqueta ? Etiqueta(codigo, centavos(sorte)) : QString::number(codigo);
            QElapsedTimer um;
            um.start();
            const TResultadoItem e = EntraCodigoItem(c, t, pk, lido, p, v, d);
            const double us = double(um.nsecsElapsed()) / 1000.0;
            // A code that is not found may take a shorter path, so it ends the run instead of
            // entering the figures.
            if (!e.encontrado)
                throw Failure(QStringLiteral("código não encontrado: ") + lido);
            // The first sale warms the caches up and is not counted.
            if (venda > 0)
                r.scan.us.push_back(us);
        }
    }
    // The read alone, outside any sale, over the same range of bar codes. The time is taken before
    // the row count is checked, so the check adds nothing to it.
    for (int i = 0; i < 2000; ++i) {
        const qint64 codigo = kBase + barras(sorte);
        QElapsedTimer um;
        um.start();
        const db::Result l = LeProdutoItem(c, codigo);
        r.leitura.us.push_back(double(um.nsecsElapsed()) / 1000.0);
        if (l.rows() != 1)
            throw Failure(QStringLiteral("produto não lido"));
    }
    // Covers the warm-up sale too, since avisos is counted from the first scan on.
    if (avisos != 0)
        throw Failure(QStringLiteral("a entrada mostrou mensagens"));
    return r;
}

// Adds products kBase + de to kBase + ate, both included, so successive calls must pass ranges
// that do not overlap. Prices follow from i: product 1 costs 1.01 at preco_vista and 1.11 at
// preco_prazo, and preco_vista runs from 1.00 to 9.99.
void Catalogo(db::Connection& c, qint64 de, qint64 ate) {
    c.exec(QStringLiteral("INSERT INTO produtos (codigo, nome, un, custo, preco_vista, preco_prazo, estoque, "
                          "ponto_pedido, codigo_perfil_fiscal) SELECT CAST(:base AS bigint) + i, "
                          "upper(md5(i::text)), 'UN', 1, "
                          "(i % 900 + 100) / 100.0, (i % 900 + 110) / 100.0, 1000000, 5, 1 FROM "
                          "generate_series(CAST(:de AS bigint), CAST(:ate AS bigint)) i"),
           {{QStringLiteral("base"), kBase}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}});
    // Refreshes the planner's statistics after the bulk insert; otherwise queries could be planned
    // for the table's former size.
    c.exec(QStringLiteral("ANALYZE produtos"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        if (pgbench().isEmpty())
            throw Failure(QStringLiteral("pgbench não encontrado"));
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const TTabelasVenda t(QStringLiteral("9"));
        CriaTabelasVenda(c, t);
        c.exec(
            QStringLiteral("INSERT INTO parametros_orcamento (estacao) VALUES (9) ON CONFLICT DO NOTHING"));
        // Catalogo gives its products codigo_perfil_fiscal 1, so this row goes in before them.
        c.exec(QStringLiteral(
            "INSERT INTO configuracao_cfop (codigo, cfop, cst_icms, cst_pis, cst_cofins, cst_ipi, "
            "icms) VALUES (1, '5102', '000', '01', '01', '53', 18) ON CONFLICT (codigo) DO NOTHING"));
        // Inserted once and shared by both catalogues, which is why the Catalogo calls leave room
        // for kBalanca products.
        c.exec(QStringLiteral(
                   "INSERT INTO produtos (codigo, nome, un, custo, preco_vista, estoque, balanca) SELECT i, "
                   "'PESAVEL ' || i, 'KG', 5, 29.90, 1000000, 'S' FROM generate_series(100, CAST(:ate AS "
                   "integer)) i"),
               {{QStringLiteral("ate"), 100 + kBalanca - 1}});
        // The fixed seed makes every run draw the same sequence of codes and prices.
        std::mt19937_64 sorte(36);

        Catalogo(c, 1, 1000 - kBalanca);
        Resultado pequeno = Mede(c, t, 1000, 5, sorte);

        QElapsedTimer carga;
        carga.start();
        // Continues at 801 and ends at 999,800; with the 200 scale products the table then holds
        // 1,000,000.
        Catalogo(c, 1000 - kBalanca + 1, 1000000 - kBalanca);
        std::printf("1,000,000 products made in %lld ms\n", static_cast<long long>(carga.elapsed()));

        // Creates pgbench's own tables, which the two timed runs and the pgbench_accounts query
        // below need. Scale 1 means 100,000 accounts.
        RodaPgbench(tdb.name(),
                    {QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("1")});
        // -S picks the select-only script, -n skips the vacuum beforehand, -T 5 runs for five
        // seconds and -l writes the log RodaPgbench reads. The next run leaves out -S and so gets
        // the default TPC-B-like script.
        Tempos selecao =
            RodaPgbench(tdb.name(), {QStringLiteral("-S"), QStringLiteral("-n"), QStringLiteral("-T"),
                                     QStringLiteral("5"), QStringLiteral("-l")});
        Tempos tpcb = RodaPgbench(tdb.name(), {QStringLiteral("-n"), QStringLiteral("-T"),
                                               QStringLiteral("5"), QStringLiteral("-l")});
        Resultado grande = Mede(c, t, 1000000, 5, sorte);
        // The same select-only transaction through the program's own database layer, and the
        // layer's floor: how much of the product read is the layer rather than the statement.
        Tempos camada, piso, estreita;
        std::uniform_int_distribution<int> conta(1, 100000);
        // The three statements take turns in each pass, so a change in the server's load touches
        // them alike.
        for (int i = 0; i < 2000; ++i) {
            QElapsedTimer um;
            um.start();
            c.exec(QStringLiteral("SELECT abalance FROM pgbench_accounts WHERE aid = :aid"),
                   {{QStringLiteral("aid"), conta(sorte)}});
            camada.us.push_back(double(um.nsecsElapsed()) / 1000.0);
            um.restart();
            c.exec(QStringLiteral("SELECT 1"));
            piso.us.push_back(double(um.nsecsElapsed()) / 1000.0);
            um.restart();
            c.exec(QStringLiteral("SELECT codigo FROM produtos WHERE codigo = :c"),
                   {{QStringLiteral("c"), kBase + conta(sorte)}});
            estreita.us.push_back(double(um.nsecsElapsed()) / 1000.0);
        }

        const double s50 = selecao.quantil(0.5), b50 = tpcb.quantil(0.5), b99 = tpcb.quantil(0.99);
        std::printf(
            "pgbench select-only: median %.0f us (%zu transactions); TPC-B-like: median %.0f us, p99 %.0f "
            "us (%zu)\n",
            s50, selecao.us.size(), b50, b99, tpcb.us.size());
        // Holds a pointer to a non-const Resultado because quantil sorts the samples in place.
        struct Linha {
            const char* nome;
            Resultado* r;
        };
        for (const Linha& l : {Linha{"1,000", &pequeno}, Linha{"1,000,000", &grande}}) {
            const double r50 = l.r->leitura.quantil(0.5), m50 = l.r->scan.quantil(0.5),
                         m99 = l.r->scan.quantil(0.99);
            std::printf("%9s products: read median %.0f us (%.2f x select-only); scan median %.0f us (%.2f x "
                        "TPC-B median), p99 %.0f us (%.2f x TPC-B median, %.2f x TPC-B p99), %zu scans\n",
                        l.nome, r50, r50 / s50, m50, m50 / b50, m99, m99 / b50, m99 / b99,
                        l.r->scan.us.size());
        }
        std::printf(
            "pgbench's select through this layer: median %.0f us (%.2f x pgbench); SELECT 1: %.0f us; "
            "one column of a product by its key: %.0f us\n",
            camada.quantil(0.5), camada.quantil(0.5) / s50, piso.quantil(0.5), estreita.quantil(0.5));
        // Where the product read's time goes on the server.
        const db::Result plano = c.exec(QStringLiteral("EXPLAIN (ANALYZE, SUMMARY) ") +
                                        QLatin1String(kLeituraBench) + QStringLiteral(" 7890000421000"));
        // EXPLAIN ANALYZE has run the read for product 421,000, which is there only since the
        // second Catalogo call; each result row is one line of the plan.
        for (int i = 0; i < plano.rows(); ++i)
            std::printf("    %s\n", qPrintable(plano.text(i, 0)));
        std::printf(
            "indexes on produtos: %s\n",
            qPrintable(c.exec(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'produtos'"))
                           .text(0, 0)));
        const double razao = grande.scan.quantil(0.5) / pequeno.scan.quantil(0.5);
        std::printf("1,000,000 / 1,000 scan median: %.2f\n", razao);
        // The 99th percentile is held against the reference's median: a TPC-B median of 1,000 us
        // allows 10,000 us. The ratio to the reference's own p99 is printed above but decides
        // nothing.
        const bool ok = grande.leitura.quantil(0.5) <= 2 * s50 && grande.scan.quantil(0.5) <= 3 * b50 &&
                        grande.scan.quantil(0.99) <= 10 * b50 && razao <= 1.5;
        std::printf("targets (read 2x, scan 3x median and 10x p99, 1.5x between catalogues): %s\n",
                    ok ? "met" : "NOT met");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_itens_venda: %s\n", e.what());
        return 1;
    }
}
