// The booking of a busy store: a 20-line credit sale (one kit line, one size/colour line, a header
// discount, three installments, the first paid at the counter and the other two as boletos) over
// 1,000,000 products and 100,000 customers, booked through `LancarVenda` as the screen calls it.
// One station books several hundred sales in a row, then eight stations book at once on
// connections of their own. Beside them, on the same cluster and in the same run, pgbench times the
// same row writes as plain SQL, one statement per step (booking-anchor/booking.sql), and as one
// server call (booking-anchor/booking-fn.sql): the booking is judged by its ratios to those.
// Filling the work tables is not timed. After the run the database must hold every booking exactly
// once and nothing of a failed one; then one station books and reverses sales in pairs.
// Besides the client's latency, the statements and round trips the connection counted and the
// server's own time on a booking (read from its log) show where the time goes.
#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"
#include "pos/LancamentoVenda.h"
#include "pos/TabelasVenda.h"
#include "sales/EstornoVenda.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include "Pgbench.h"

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
constexpr int kSegundosAncora = 10;
constexpr int kPares = 60;

// The server's write-ahead log position, in bytes: the log written between two readings.
const char* const kPosicaoWal = "SELECT CAST(pg_wal_lsn_diff(pg_current_wal_insert_lsn(), '0/0') AS bigint)";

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
    std::vector<qint64> comandos, idas; // per booking, as the connection counted them
    // The write-ahead log each booking wrote (bytes), when measured: what the commit flushes.
    bool medeWal = false;
    std::vector<qint64> wal;
    int falhas = 0, avisos = 0;
    QStringList erros;
    double segundos = 0;
};

// The work tables of station `e` filled with a new sale.
// `entrada` false: no installment is paid at the counter.
void PreencheVenda(Estacao& e, qint64 conta, const QString& pastaBancos, pos::TVendaTela& tela,
                   bool entrada = true) {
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
    if (entrada)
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
        const qint64 walAntes = e.medeWal ? e.conexao->exec(S(kPosicaoWal)).integer(0, 0).value_or(0) : 0;
        const db::Traffic trafego = db::traffic(*e.conexao);
        QElapsedTimer t;
        t.start();
        try {
            const pos::TResultadoLancamento r =
                pos::LancarVenda(*e.conexao, *e.tabelas, tela, e.bancada->servicos);
            const qint64 us = t.nsecsElapsed() / 1000;
            e.tempos.push_back(us);
            e.comandos.push_back(qint64(db::traffic(*e.conexao).statements - trafego.statements));
            e.idas.push_back(qint64(db::traffic(*e.conexao).roundTrips - trafego.roundTrips));
            e.segundos += double(us) / 1e6;
            if (e.medeWal)
                e.wal.push_back(e.conexao->exec(S(kPosicaoWal)).integer(0, 0).value_or(0) - walAntes);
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

// Booking and reversal in pairs on station `e`, each timed on its own. The sale has no installment
// paid at the counter: a sale with a received installment is not reversed.
struct Pares {
    std::vector<qint64> lancamentos, estornos;
    QStringList erros;
};

Pares LancaEEstorna(Estacao& e, qint64 conta, const QString& pastaBancos, int pares) {
    sales::TServicosManutencao s;
    s.estacao = e.numero;
    s.usuario = S("BENCH");
    s.empresaBoleto.pathBancos = pastaBancos;
    s.empresaBoleto.pastaPrograma = pastaBancos;
    boleto::Componente componente;
    s.componenteBoleto = &componente;
    s.perguntar = [](const QString&) { return true; };
    QString aviso;
    s.avisar = [&aviso](const QString& t) { aviso = t; };
    const sales::TFiscalEstorno fiscal;
    Pares r;
    for (int i = 0; i < pares; ++i) {
        pos::TVendaTela tela;
        PreencheVenda(e, conta, pastaBancos, tela, false);
        try {
            QElapsedTimer t;
            t.start();
            const pos::TResultadoLancamento v =
                pos::LancarVenda(*e.conexao, *e.tabelas, tela, e.bancada->servicos);
            const qint64 us = t.nsecsElapsed() / 1000;
            if (!v.concluida) {
                r.erros << S("booking not done");
                continue;
            }
            aviso.clear();
            t.restart();
            const bool estornada = sales::EstornarClick(*e.conexao, v.numero, s, fiscal);
            const qint64 estorno = t.nsecsElapsed() / 1000;
            if (!estornada) {
                r.erros << S("reversal refused: ") + aviso;
                continue;
            }
            r.lancamentos.push_back(us);
            r.estornos.push_back(estorno);
        } catch (const std::exception& x) {
            r.erros << QString::fromUtf8(x.what());
        }
    }
    return r;
}

// The targets in the order they are printed; the run fails naming those not met.
struct Metas {
    QStringList falhas;
    void confere(const QString& meta, double valor, double limite, bool noMaximo = true) {
        const bool ok = noMaximo ? valor <= limite : valor >= limite;
        std::printf("target: %s: %.2f (%s)\n", qPrintable(meta), valor, ok ? "met" : "MISSED");
        if (!ok)
            falhas << meta;
    }
};

double Ms(qint64 us) {
    return double(us) / 1000.0;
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
        const int nucleos = int(std::thread::hardware_concurrency());
        std::printf("machine: %d cores; %s", nucleos, uptime.readAllStandardOutput().constData());
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const qint64 conta = PreparaDados(c);
        InstalaEntradaCaixaVenda();
        QTemporaryDir pasta;
        const QString pastaBancos = pasta.path();

        // The anchors' database on the same cluster: the same schema, filled as the bench's own.
        QElapsedTimer preparo;
        preparo.start();
        test::TestDatabase ancora;
        const QDir scripts(QString::fromUtf8(TULVAR_BENCH_SOURCE_DIR "/booking-anchor"));
        bench::ScriptPsql(ancora.settings(), scripts.filePath(S("setup.sql")));
        bench::ScriptPsql(ancora.settings(), scripts.filePath(S("setup-fn.sql")));
        c.exec(S("CHECKPOINT"));
        Passo("the anchors' data (the same products, customers and cash)", preparo);

        // One station in a row.
        auto um = NovaEstacao(tdb, c, 1);
        Vende(*um, 10, conta, pastaBancos); // warms the caches; not counted
        // The server's own share, over a few bookings of their own (the logging slows the client).
        std::vector<double> noServidor;
        int noLog = -1;
        for (int i = 0; i < 21; ++i) {
            const VendaNoServidor v = UmaVendaNoServidor(
                *um, c, conta, pastaBancos, i == 0 && QCoreApplication::arguments().contains(S("comandos")));
            noLog = std::max(noLog, v.comandos);
            if (v.milissegundos >= 0)
                noServidor.push_back(v.milissegundos);
        }
        std::sort(noServidor.begin(), noServidor.end());
        const double servidor = noServidor.empty() ? -1 : noServidor[noServidor.size() / 2];
        um->tempos.clear();
        um->comandos.clear();
        um->idas.clear();
        um->segundos = 0;
        um->medeWal = true;
        Vende(*um, kVendasUmaEstacao, conta, pastaBancos);
        um->medeWal = false;
        const double porSegundoUm = double(um->tempos.size()) / um->segundos;
        const qint64 mediana = Percentil(um->tempos, 0.5), p95 = Percentil(um->tempos, 0.95);
        const qint64 idas = Percentil(um->idas, 1.0);
        std::printf(
            "one station, %d credit sales of 20 lines: median %.2f ms, p95 %.2f ms, %.1f bookings/s\n"
            "  per booking: %lld statements sent, %lld round trips waited for (the most of any booking); "
            "%d statements in the server's log; the server's own time (its statements and commit, median "
            "of %d) %.2f ms\n",
            int(um->tempos.size()), Ms(mediana), Ms(p95), porSegundoUm,
            static_cast<long long>(Percentil(um->comandos, 1.0)), static_cast<long long>(idas), noLog,
            int(noServidor.size()), servidor);

        // The anchors, right after, on the same cluster; nothing else writes meanwhile.
        const qint64 walAntesMesmo = Um(c, S(kPosicaoWal));
        const bench::Latencias mesmo =
            bench::PgbenchScript(ancora.settings(), scripts.filePath(S("booking.sql")), kSegundosAncora);
        const qint64 walAntesChamada = Um(c, S(kPosicaoWal));
        const bench::Latencias chamada =
            bench::PgbenchScript(ancora.settings(), scripts.filePath(S("booking-fn.sql")), kSegundosAncora);
        const qint64 walDepois = Um(c, S(kPosicaoWal));
        const auto kb = [](double bytes) { return bytes / 1024.0; };
        std::printf(
            "write-ahead log per booking: median %.1f kB; per same-work transaction %.1f kB, per one-call "
            "transaction %.1f kB (the averages)\n",
            kb(double(Percentil(um->wal, 0.5))),
            kb(double(walAntesChamada - walAntesMesmo) / double(std::max<std::size_t>(mesmo.us.size(), 1))),
            kb(double(walDepois - walAntesChamada) / double(std::max<std::size_t>(chamada.us.size(), 1))));
        std::printf(
            "same work as plain SQL, one statement a step (pgbench, 1 client, %d s, %d transactions): median "
            "%.2f ms, p95 %.2f ms\n"
            "same work in one server call (%d transactions): median %.2f ms, p95 %.2f ms\n",
            kSegundosAncora, int(mesmo.us.size()), mesmo.medianaMs(), mesmo.p95Ms(), int(chamada.us.size()),
            chamada.medianaMs(), chamada.p95Ms());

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
            feitas, kVendasPorEstacao, porSegundoOito, Ms(Percentil(todos, 0.5)), Ms(Percentil(todos, 0.95)),
            reRodadas);

        Metas metas;
        metas.confere(S("booking median <= 1.5 x same-work median"), Ms(mediana) / mesmo.medianaMs(), 1.5);
        metas.confere(S("booking p95 <= 2 x same-work p95"), Ms(p95) / mesmo.p95Ms(), 2);
        metas.confere(S("booking median <= 3 x one-call median"), Ms(mediana) / chamada.medianaMs(), 3);
        std::printf("  stretch: booking median <= 2 x one-call median: %s; the server's own time alone is "
                    "%.2f x the one-call median\n",
                    Ms(mediana) <= 2 * chamada.medianaMs() ? "met" : "missed",
                    servidor / chamada.medianaMs());
        metas.confere(S("round trips waited for per booking <= 8"), double(idas), 8);
        if (nucleos >= 8)
            metas.confere(S("eight stations >= 4 x one station"), porSegundoOito / porSegundoUm, 4, false);
        else
            std::printf("eight stations / one station: %.2f x (no target below 8 cores)\n",
                        porSegundoOito / porSegundoUm);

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
        if (!integro)
            metas.falhas << S("database consistent");

        // Booking and reversal in pairs, on station 1 alone.
        const Pares pares = LancaEEstorna(*oito.front(), conta, pastaBancos, kPares);
        for (const QString& x : pares.erros)
            std::printf("  pair error: %s\n", qPrintable(x));
        const double lancamentoPar = Ms(Percentil(pares.lancamentos, 0.5));
        const double estornoPar = Ms(Percentil(pares.estornos, 0.5));
        std::printf("%d pairs of booking and reversal: booking median %.2f ms, reversal median %.2f ms, p95 "
                    "%.2f ms\n",
                    int(pares.estornos.size()), lancamentoPar, estornoPar,
                    Ms(Percentil(pares.estornos, 0.95)));
        if (pares.estornos.empty() || !pares.erros.isEmpty())
            metas.falhas << S("every pair booked and reversed");
        else
            metas.confere(S("reversal median <= 1.5 x booking median"), estornoPar / lancamentoPar, 1.5);

        for (auto& e : oito)
            e->conexao.reset();
        pos::InstalaCaixaVenda(nullptr);
        if (!metas.falhas.isEmpty()) {
            std::printf("targets not met: %s\n", qPrintable(metas.falhas.join(S("; "))));
            return integro ? 3 : 2;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
