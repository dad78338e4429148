// The booking of a busy store: a 20-line credit sale (one kit line, one size/colour line, a header
// discount, three installments, the first paid at the counter and the other two as boletos) over
// 1,000,000 products and 100,000 customers, booked through `LancarVenda` as the screen calls it.
// One station books several hundred sales in a row, then eight stations book at once on
// connections of their own, and PostgreSQL's own pgbench runs its TPC-B-like transaction at one
// and at eight clients on the same cluster for comparison. Filling the work tables is not timed.
// After the run the database must hold every booking exactly once and nothing of a failed one.
// Besides the client's latency, the server's own time on a booking (read from its log) shows how much
// of it any client, even one server call, would still spend.
#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Clock.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kProdutos = 1000000;
constexpr int kClientes = 100000;
constexpr int kEstacoes = 8;
constexpr int kVendasUmaEstacao = 300;
constexpr int kVendasPorEstacao = 100;
constexpr qint64 kEstoqueInicial = 1000000;

void Passo(const char* oque, const QElapsedTimer& t) {
    std::printf("  %-58s %6.1f s\n", oque, double(t.elapsed()) / 1000.0);
    std::fflush(stdout);
}

// The data set, set-based and in a few statements.
qint64 PreparaDados(db::Connection& c) {
    QElapsedTimer t;
    t.start();
    c.execBatch(
        S("insert into produtos (codigo, nome, un, custo, preco_vista, estoque) select i, 'PRODUTO ' || i, "
          "'UN', 5, 10, 1000000 from generate_series(1, 1000000) i"));
    Passo("1,000,000 products", t);
    // Every thousandth product is a kit of the two after it; the five hundredth of each thousand
    // comes in two sizes and two colours.
    c.execBatch(
        S("insert into tamanhos (codigo, nome) values (1, 'M'), (2, 'G') on conflict do nothing;"
          "insert into cores (codigo, nome) values (1, 'AZUL'), (2, 'VERDE') on conflict do nothing;"
          "insert into produtos_kit (codigo_produto, codigo_produto_kit, qtd, custo) select k, k + c, 2, 5 "
          "from generate_series(1000, 999000, 1000) k, generate_series(1, 2) c;"
          "insert into produto_grade (codigo_produto, codigo_tamanho, codigo_cor, qtd) select g, t, co, "
          "100000 from generate_series(500, 999500, 1000) g, generate_series(1, 2) t, "
          "generate_series(1, 2) co;"
          "update produtos set controlar_grade = 'S' where codigo % 1000 = 500;"
          "insert into clientes (codigo, nome, pessoa, cpf, endereco, numero, bairro, nome_cidade, "
          "nome_estado, cep) select i, 'CLIENTE ' || i, 'F', '123.456.789-09', 'RUA ' || i, '10', "
          "'CENTRO', 'CAMPINAS', 'SP', '13010-100' from generate_series(1, 100000) i;"
          "select setval(pg_get_serial_sequence('clientes', 'codigo'), 100000);"
          "insert into parametros_venda (estacao) select generate_series(1, 8) on conflict do nothing;"
          "insert into parametros_orcamento (estacao) select generate_series(1, 8) on conflict do nothing;"
          "insert into parametros_boleto (estacao) select generate_series(1, 8) on conflict do nothing;"
          "analyze"));
    Passo("kits, sizes and colours, 100,000 customers, station settings", t);
    for (int e = 1; e <= kEstacoes; ++e)
        test::insereCaixa(c, e, Clock::today(), 1, false);
    return test::InsereContaBoleto(c, S("Banco Do Brasil"), 5000);
}

struct Estacao {
    int numero = 0;
    std::unique_ptr<pos::TTabelasVenda> tabelas;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<test::BancadaLancamento> bancada;
    std::mt19937 sorte;
    int rodadas = 0; // runs of the booking's header step: more than one per booking is a re-run
    std::vector<qint64> tempos, numeros;
    int falhas = 0, avisos = 0;
    QStringList erros;
    double segundos = 0;
};

// The work tables of station `e` filled with a new sale.
void PreencheVenda(Estacao& e, qint64 conta, const QString& pastaBancos, pos::TVendaTela& tela) {
    db::Connection& c = *e.conexao;
    std::uniform_int_distribution<int> produto(1, kProdutos), cliente(1, kClientes), milhar(1, 999);
    QList<test::LinhaTrabalho> linhas;
    for (int i = 0; i < 18; ++i)
        linhas.append({produto(e.sorte), Decimal::fromInt(1), Decimal::fromString(S("10.00"))});
    test::LinhaTrabalho kit{milhar(e.sorte) * 1000, Decimal::fromInt(1), Decimal::fromString(S("10.00"))};
    kit.tipo = S("K");
    linhas.append(kit);
    const qint64 comGrade = qint64(milhar(e.sorte)) * 1000 - 500;
    test::LinhaTrabalho grade{comGrade, Decimal::fromInt(1), Decimal::fromString(S("10.00"))};
    grade.grade = S("S");
    linhas.append(grade);
    test::CabecalhoTrabalho cab;
    cab.tipo = S("P");
    const int cli = cliente(e.sorte);
    cab.codigo_cliente = cli;
    cab.desconto = Decimal::fromString(S("5.00"));
    cab.outras = {{S("nome_cliente"), QString(S("CLIENTE ") + QString::number(cli))}, {S("boleto"), S("S")}};
    test::EscreveVendaTrabalho(c, *e.tabelas, cab, linhas);
    test::GradeTrabalho(c, *e.tabelas, comGrade, 1 + int(e.sorte() % 2), 1 + int(e.sorte() % 2), 1);
    for (int i = 0; i < 3; ++i)
        c.exec(S("INSERT INTO ") + e.tabelas->sql(pos::TabelaVenda::Vendas3) +
                   S(" (vencimento, valor, numero_parcela) VALUES (:d, 65.00, :n)"),
               {{S("d"), Clock::today().addDays(30 * i)}, {S("n"), i + 1}});
    test::ConfiguraBoletoTrabalho(c, *e.tabelas, conta);
    tela = pos::TVendaTela();
    tela.np = S("P");
    tela.usuario = S("BENCH");
    tela.entrada.dinheiro = Decimal::fromString(S("65.00"));
    tela.empresaBoleto = {S("CENTRO"),     {},          S("RUA DA LOJA, 1"), S("1930000000"),
                          S("13.000-000"), pastaBancos, pastaBancos};
}

// `pronto` runs once the sale is in the work tables, `feito` once it is booked: the eight stations
// wait there for each other, so that they book at the same moment.
void Vende(Estacao& e, int vendas, qint64 conta, const QString& pastaBancos,
           const std::function<void()>& pronto = {}, const std::function<void()>& feito = {}) {
    for (int i = 0; i < vendas; ++i) {
        pos::TVendaTela tela;
        PreencheVenda(e, conta, pastaBancos, tela);
        if (pronto)
            pronto();
        const qsizetype antes = e.bancada->avisos.avisos().size();
        QElapsedTimer t;
        t.start();
        try {
            const pos::TResultadoLancamento r =
                pos::LancarVenda(*e.conexao, *e.tabelas, tela, e.bancada->servicos);
            const qint64 us = t.nsecsElapsed() / 1000;
            e.tempos.push_back(us);
            e.segundos += double(us) / 1e6;
            if (r.concluida)
                e.numeros.push_back(r.numero);
            else
                ++e.falhas;
        } catch (const std::exception& x) {
            ++e.falhas;
            e.erros << QString::fromUtf8(x.what());
        }
        e.avisos += int(e.bancada->avisos.avisos().size() - antes);
        if (feito)
            feito();
    }
}

std::unique_ptr<Estacao> NovaEstacao(test::TestDatabase& tdb, db::Connection& c, int numero) {
    auto e = std::make_unique<Estacao>();
    e->numero = numero;
    e->tabelas = std::make_unique<pos::TTabelasVenda>(QString::number(numero));
    pos::CriaTabelasVenda(c, *e->tabelas);
    e->conexao = tdb.connect();
    e->bancada = std::make_unique<test::BancadaLancamento>(*e->conexao);
    e->sorte.seed(std::uint32_t(1000 + numero));
    Estacao* p = e.get();
    e->bancada->servicos.aposEtapa = [p](pos::TEtapaLancamento x) {
        if (x == pos::TEtapaLancamento::Cabecalho)
            ++p->rodadas;
    };
    return e;
}

qint64 Percentil(std::vector<qint64> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(double(v.size()) * p))];
}

// pgbench's TPC-B-like transaction for 15 s: average latency (ms) and transactions per second.
std::pair<double, double> Pgbench(const QString& programa, const db::ConnectionSettings& s, int clientes) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        env.insert(S("PGPASSWORD"), s.password);
    p.setProcessEnvironment(env);
    p.start(programa, {S("-h"), s.host, S("-p"), QString::number(s.port), S("-U"), s.user, S("-c"),
                       QString::number(clientes), S("-j"), QString::number(clientes), S("-T"), S("15"),
                       S("-n"), s.database});
    p.waitForFinished(120000);
    const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto lat = QRegularExpression(S("latency average = ([0-9.]+) ms")).match(saida);
    const auto tps = QRegularExpression(S("tps = ([0-9.]+)")).match(saida);
    if (!lat.hasMatch() || !tps.hasMatch())
        throw Failure(S("pgbench: ") + saida + QString::fromLocal8Bit(p.readAllStandardError()));
    return {lat.captured(1).toDouble(), tps.captured(1).toDouble()};
}

qint64 Um(db::Connection& c, const QString& sql) {
    return c.exec(sql).integer(0, 0).value_or(-1);
}

// One booking as the server saw it, read from its log (the throwaway cluster writes it as
// server.log in its data folder; a superuser may read it): the booking runs with the duration of
// each of its session's statements logged; the statements it added are counted (each one's parse,
// bind and execute are logged apart) and the durations of every step, the commit's included, added
// up: the time the server itself spent on the booking, whoever sent it. -1 where the log cannot be
// read. `bench_lancamento_venda comandos` shows the statements with their server times.
struct VendaNoServidor {
    int comandos = -1;
    double milissegundos = -1;
};

VendaNoServidor UmaVendaNoServidor(Estacao& e, db::Connection& c, qint64 conta, const QString& pastaBancos,
                                   bool mostrar) {
    const QString tamanho = S("SELECT (pg_stat_file('server.log')).size");
    pos::TVendaTela tela;
    PreencheVenda(e, conta, pastaBancos, tela);
    try {
        const qint64 antes = Um(c, tamanho);
        e.conexao->exec(S("SET log_min_duration_statement = 0"));
        const pos::TResultadoLancamento r =
            pos::LancarVenda(*e.conexao, *e.tabelas, tela, e.bancada->servicos);
        e.conexao->exec(S("RESET log_min_duration_statement"));
        if (r.concluida)
            e.numeros.push_back(r.numero);
        else
            ++e.falhas;
        const QString log =
            c.exec(S("SELECT pg_read_file('server.log', :pDe, (pg_stat_file('server.log')).size - :pDe)"),
                   {{S("pDe"), antes}})
                .text(0, 0);
        VendaNoServidor v;
        v.milissegundos = 0;
        const QRegularExpression duracao(S("duration: ([0-9.]+) ms  (\\S+)"));
        for (const QString& l : log.split(u'\n')) {
            const auto m = duracao.match(l);
            if (!m.hasMatch() || l.contains(S("log_min_duration_statement")))
                continue;
            v.milissegundos += m.captured(1).toDouble();
            if (mostrar)
                std::printf("%s\n", qPrintable(l.section(S("LOG:  "), 1).left(160)));
        }
        // The RESET is logged too, after the booking.
        v.comandos =
            int(log.count(QRegularExpression(S("duration: [0-9.]+ ms  (statement|execute [^:]*):")))) - 1;
        return v;
    } catch (const std::exception&) {
        e.conexao->exec(S("RESET log_min_duration_statement"));
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    // Each figure as soon as it is measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    try {
        QProcess uptime;
        uptime.start(S("uptime"), {});
        uptime.waitForFinished();
        std::printf("machine: %d cores; %s", int(std::thread::hardware_concurrency()),
                    uptime.readAllStandardOutput().constData());
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const qint64 conta = PreparaDados(c);
        InstalaEntradaCaixaVenda();
        QTemporaryDir pasta;
        const QString pastaBancos = pasta.path();

        // One station in a row.
        auto um = NovaEstacao(tdb, c, 1);
        Vende(*um, 10, conta, pastaBancos); // warms the caches; not counted
        // The server's own share, over a few bookings of their own (the logging slows the client).
        std::vector<double> noServidor;
        int comandos = -1;
        for (int i = 0; i < 21; ++i) {
            const VendaNoServidor v = UmaVendaNoServidor(
                *um, c, conta, pastaBancos, i == 0 && QCoreApplication::arguments().contains(S("comandos")));
            comandos = std::max(comandos, v.comandos);
            if (v.milissegundos >= 0)
                noServidor.push_back(v.milissegundos);
        }
        std::sort(noServidor.begin(), noServidor.end());
        const double servidor = noServidor.empty() ? -1 : noServidor[noServidor.size() / 2];
        std::printf(
            "statements sent by one booking: %d; the server's own time for one booking (its statements "
            "and commit, median of %d): %.1f ms\n",
            comandos, int(noServidor.size()), servidor);
        um->tempos.clear();
        um->segundos = 0;
        Vende(*um, kVendasUmaEstacao, conta, pastaBancos);
        const double porSegundoUm = double(um->tempos.size()) / um->segundos;
        const qint64 mediana = Percentil(um->tempos, 0.5);
        std::printf(
            "one station, %d credit sales of 20 lines: median %.1f ms, p95 %.1f ms, %.1f bookings/s\n",
            int(um->tempos.size()), double(mediana) / 1000.0, double(Percentil(um->tempos, 0.95)) / 1000.0,
            porSegundoUm);

        // Eight stations at once.
        std::vector<std::unique_ptr<Estacao>> oito;
        for (int n = 1; n <= kEstacoes; ++n)
            oito.push_back(n == 1 ? std::move(um) : NovaEstacao(tdb, c, n));
        for (auto& e : oito) {
            e->tempos.clear();
            e->segundos = 0;
            e->rodadas = 0;
        }
        // Each round: every station fills its sale, then all book together; the rounds' booking
        // times add up to the time the eight took.
        QElapsedTimer rodada;
        double segundosOito = 0;
        auto inicio = [&rodada]() noexcept { rodada.start(); };
        auto fim = [&rodada, &segundosOito]() noexcept {
            segundosOito += double(rodada.nsecsElapsed()) / 1e9;
        };
        std::barrier prontas(kEstacoes, inicio);
        std::barrier feitasTodas(kEstacoes, fim);
        std::vector<std::thread> fios;
        for (auto& e : oito)
            fios.emplace_back([&e, &prontas, &feitasTodas, conta, pastaBancos] {
                Vende(
                    *e, kVendasPorEstacao, conta, pastaBancos, [&prontas] { prontas.arrive_and_wait(); },
                    [&feitasTodas] { feitasTodas.arrive_and_wait(); });
            });
        for (auto& f : fios)
            f.join();
        int feitas = 0, reRodadas = 0;
        std::vector<qint64> todos;
        for (auto& e : oito) {
            feitas += int(e->tempos.size());
            reRodadas += e->rodadas - int(e->tempos.size());
            todos.insert(todos.end(), e->tempos.begin(), e->tempos.end());
        }
        const double porSegundoOito = double(feitas) / segundosOito;
        std::printf(
            "eight stations at once, %d sales in %d rounds: %.1f bookings/s in total, median %.1f ms, p95 "
            "%.1f ms, %d re-run after a deadlock or lock time-out\n",
            feitas, kVendasPorEstacao, porSegundoOito, double(Percentil(todos, 0.5)) / 1000.0,
            double(Percentil(todos, 0.95)) / 1000.0, reRodadas);

        // pgbench on the same cluster.
        const db::ConnectionSettings s = tdb.settings();
        QString pgbench = qEnvironmentVariable("TULVAR_PG_BINDIR");
        pgbench = pgbench.isEmpty() ? QStandardPaths::findExecutable(S("pgbench"))
                                    : QDir(pgbench).filePath(S("pgbench"));
        if (pgbench.isEmpty())
            throw Failure(S("pgbench not found"));
        {
            QProcess init;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!s.password.isEmpty())
                env.insert(S("PGPASSWORD"), s.password);
            init.setProcessEnvironment(env);
            init.start(pgbench, {S("-i"), S("-q"), S("-s"), S("8"), S("-h"), s.host, S("-p"),
                                 QString::number(s.port), S("-U"), s.user, s.database});
            init.waitForFinished(300000);
            if (init.exitCode() != 0)
                throw Failure(S("pgbench -i: ") + QString::fromLocal8Bit(init.readAllStandardError()));
        }
        const auto [lat1, tps1] = Pgbench(pgbench, s, 1);
        const auto [lat8, tps8] = Pgbench(pgbench, s, 8);
        std::printf(
            "pgbench TPC-B-like, scale 8, 15 s: 1 client %.2f ms average, %.0f tps; 8 clients %.2f ms, %.0f "
            "tps\n",
            lat1, tps1, lat8, tps8);

        // Targets.
        const double razao = double(mediana) / 1000.0 / lat1;
        std::printf("target: booking median <= 3 x pgbench latency at 1 client: %.1f x (%s)\n", razao,
                    razao <= 3 ? "met" : "missed");
        // How much of the gap no client could close: the server's own work on one booking.
        if (servidor >= 0)
            std::printf(
                "  the server's own time alone is %.1f x pgbench's latency; the client's share (booking "
                "median less the server's time) %.1f ms\n",
                servidor / lat1, double(mediana) / 1000.0 - servidor);
        std::printf("target: eight stations >= 2 x one station: %.2f x (%s); never below one station: %s\n",
                    porSegundoOito / porSegundoUm, porSegundoOito >= 2 * porSegundoUm ? "met" : "missed",
                    porSegundoOito >= porSegundoUm ? "met" : "missed");

        // What the database holds.
        QStringList numeros;
        int falhas = 0, avisos = 0;
        for (auto& e : oito) {
            for (qint64 n : e->numeros)
                numeros << QString::number(n);
            falhas += e->falhas;
            avisos += e->avisos;
            for (const QString& x : e->erros)
                std::printf("  error: %s\n", qPrintable(x));
        }
        c.exec(S("CREATE TEMP TABLE feitas AS SELECT unnest(CAST(:p AS bigint[])) AS numero"),
               {{S("p"), QString(u'{' + numeros.join(u',') + u'}')}});
        const qint64 reportadas = numeros.size();
        const qint64 vendas = Um(c, S("SELECT count(*) FROM vendas1"));
        const qint64 unicas = Um(c, S("SELECT count(DISTINCT numero) FROM feitas"));
        const qint64 incompletas = Um(
            c,
            S("SELECT count(*) FROM feitas f WHERE (SELECT count(*) FROM vendas1 v WHERE v.numero = "
              "f.numero) "
              "<> 1 OR (SELECT count(*) FROM vendas2 v WHERE v.numero = f.numero) <> 20 OR (SELECT count(*) "
              "FROM receber r WHERE r.documento = f.numero) <> 3 OR (SELECT count(*) FROM receber r WHERE "
              "r.documento = f.numero AND r.gerar_boleto = 'S') <> 2 OR (SELECT count(*) FROM boletos b "
              "WHERE "
              "b.numero_venda = f.numero) <> 1"));
        const qint64 movimentos = Um(c, S("SELECT count(*) FROM caimov1"));
        const qint64 protocolos = Um(c, S("SELECT count(DISTINCT numero_protocolo) FROM vendas1"));
        const qint64 nossos =
            Um(c, S("SELECT count(DISTINCT nosso_numero) FROM receber WHERE gerar_boleto = 'S'"));
        const qint64 boletosRec = Um(c, S("SELECT count(*) FROM receber WHERE gerar_boleto = 'S'"));
        const qint64 estoqueErrado = Um(
            c,
            S("WITH s AS (SELECT codigo_produto AS p, qtd AS q FROM vendas2 UNION ALL SELECT codigo_produto, "
              "qtd FROM vendas2_kit), t AS (SELECT p, sum(q) AS q FROM s GROUP BY p) SELECT count(*) FROM "
              "produtos pr LEFT JOIN t ON t.p = pr.codigo WHERE pr.estoque <> ") +
                QString::number(kEstoqueInicial) + S(" - COALESCE(t.q, 0)"));
        std::printf(
            "after the run: %lld bookings reported done, %lld sales in the database (%lld distinct), %lld "
            "incomplete, %lld cash movements, %lld distinct protocols, %lld distinct nosso numeros of %lld "
            "boleto receivables, %lld products whose stock is off, %d failed bookings, %d messages to an "
            "operator\n",
            static_cast<long long>(reportadas), static_cast<long long>(vendas),
            static_cast<long long>(unicas), static_cast<long long>(incompletas),
            static_cast<long long>(movimentos), static_cast<long long>(protocolos),
            static_cast<long long>(nossos), static_cast<long long>(boletosRec),
            static_cast<long long>(estoqueErrado), falhas, avisos);
        const bool integro = vendas == reportadas && unicas == reportadas && incompletas == 0 &&
                             movimentos == vendas && protocolos == vendas && nossos == boletosRec &&
                             boletosRec == 2 * vendas && estoqueErrado == 0 && falhas == 0 && avisos == 0;
        std::printf("target: database consistent, nothing twice, no operator error: %s\n",
                    integro ? "met" : "MISSED");
        for (auto& e : oito)
            e->conexao.reset();
        pos::InstalaCaixaVenda(nullptr);
        return integro ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
