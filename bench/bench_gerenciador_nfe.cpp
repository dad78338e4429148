// Times opening the NF-e manager's period list (the last 15 days) of a store with 20,000 notes
// whose XML columns hold 100 KB each, against a select-only pgbench transaction that reads the
// same shown columns of the same period, in the same cluster.
// Target: the window's list filled (its answer to the period's change: the read, the grid's model
// filled, the current row's "Ações" in edit mode and the button states) within 2 x the pgbench
// median, in both ways of running them: one after the other, and each fill painted before the next
// against pgbench's transactions spaced as far apart (the connection and the server idle between
// them read more slowly). The rounds of pgbench and of the window take turns, so that a change of
// the machine's load falls on both. Printed beside it: the fill's CPU time, the read alone, the
// period typed in "De:" (the date field's own redisplay included) and the list filled and painted.
// Exits 1 above the target.
#include "Pgbench.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "platform/db/ReusedStatements.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tulvar;

namespace {

constexpr int kNotas = 20000;
constexpr int kDias = 730; // the notes spread over two years, the newest today
constexpr int kRodadas = 6;
constexpr int kPorRodada = 40;     // the window's fills of a round
constexpr int kPgbenchRodada = 60; // pgbench's transactions of a round, one after the other
constexpr int kPorSegundo = 100;   // and spaced: about a fill and its painting apart
constexpr double kAlvo = 2.0;

double medianaMs(std::vector<qint64> us) {
    std::sort(us.begin(), us.end());
    return us.empty() ? 0 : double(us[us.size() / 2]) / 1000.0;
}

// The CPU time of the calling thread, in microseconds: the window, the db layer and libpq run on it.
qint64 cpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The machine's load average of the last minute, as /proc/loadavg tells it.
QString cargaMedia() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 0)
                                       : QStringLiteral("?");
}

// The manager's statement for the period with its parameters written in, as pgbench runs it.
QString scriptSelectOnly(const QTemporaryDir& pasta, const QDate& de, const QDate& ate) {
    const QString script = pasta.filePath(QStringLiteral("lista.sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("lista.sql"));
    QString sql = SqlListaNFe(QStringLiteral("emissao between '%1' and '%2'")
                                  .arg(de.toString(Qt::ISODate), ate.toString(Qt::ISODate)),
                              true);
    sql.replace(QStringLiteral(":wLoja"), QStringLiteral("1"));
    f.write(sql.toUtf8() + ";\n");
    return script;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        const qint64 cliente = test::InsereCliente(c, QStringLiteral("CLIENTE DA LOJA"));
        // A document of 100 KB per XML column, its text varied per note.
        c.execBatch(
            QStringLiteral(
                "insert into nota1 (numero, loja, emissao, natureza, codigo_cliente, nome_cliente, "
                "valor_nota, status, cstat, recibo_nfe, cancela, inutilizado, chave_nfe, protocolo_nfe, "
                "nome_arquivo, arquivo_gerado, arquivo_transmitido) "
                "select i, 1, current_date - (i % %2), 'VENDA', %3, 'CLIENTE ' || (i % 500), "
                "(i % 1000) + 0.99, 'Autorizado o uso da NF-e', 100, '3526' || lpad(i::text, 11, '0'), "
                "'N', 'N', lpad(i::text, 44, '3'), '1352600' || lpad(i::text, 8, '0'), "
                "lpad(i::text, 44, '3') || '-nfe.xml', x.doc, x.doc "
                "from generate_series(1, %1) i, lateral (select left(repeat('<det nItem=\"' || i || "
                "'\"><prod><cProd>' || md5(i::text) || '</cProd></prod></det>', 2000), 102400) as doc) x")
                .arg(kNotas)
                .arg(kDias)
                .arg(cliente));
        c.exec(QStringLiteral("vacuum analyze nota1"));
        const db::Result tamanho = c.exec(
            QStringLiteral("select pg_size_pretty(pg_total_relation_size('nota1')), "
                           "(select avg(length(arquivo_transmitido))::int from nota1 where numero <= 100), "
                           "(select count(*) from nota1 where emissao >= current_date - 15)"));
        std::printf("%d notes made in %lld ms: nota1 %s on disk, %s characters per XML column, %s in the "
                    "period\n",
                    kNotas, static_cast<long long>(t.elapsed()), qPrintable(tamanho.text(0, 0)),
                    qPrintable(tamanho.text(0, 1)), qPrintable(tamanho.text(0, 2)));

        const QDate hoje = QDate::currentDate();
        const QDate de = hoje.addDays(-15);
        QTemporaryDir pasta;
        const QString script = scriptSelectOnly(pasta, de, hoje);

        TAmbienteGerenciadorNFe a;
        a.filtroLoja = true;
        a.hoje = [hoje] { return hoje; };
        TFrmGerenciarNFE w(c, std::move(a));
        w.show();
        QApplication::processEvents();
        if (w.de->date() != de || w.ate->date() != hoje)
            throw Failure(QStringLiteral("the window did not open on the last 15 days"));

        const QString sql = SqlListaNFe(QStringLiteral("emissao between :dDe and :dAte"), true);
        const db::Params params{
            {QStringLiteral("dDe"), de}, {QStringLiteral("dAte"), hoje}, {QStringLiteral("wLoja"), 1}};
        // The window's answer to the period's change, the date field already showing it: every fill
        // reads the same 15 days as pgbench.
        const auto enche = [&](std::vector<qint64>& tempo, std::vector<qint64>& cpu) {
            QElapsedTimer um;
            const qint64 cpu0 = cpuUs();
            um.start();
            Q_EMIT w.de->dateChanged(de);
            tempo.push_back(um.nsecsElapsed() / 1000);
            cpu.push_back(cpuUs() - cpu0);
        };
        std::vector<qint64> pgSeguido, pgEspacado, leitura, seguida, cpuSeguida, espacada, cpuEspacada,
            janela, digitado;
        int linhas = 0;
        const QString cargaAntes = cargaMedia();
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            const bench::Latencias l = bench::PgbenchScript(tdb.settings(), script, 0, kPgbenchRodada);
            pgSeguido.insert(pgSeguido.end(), l.us.begin(), l.us.end());
            const bench::Latencias e =
                bench::PgbenchScriptEspacado(tdb.settings(), script, kPorRodada, kPorSegundo);
            pgEspacado.insert(pgEspacado.end(), e.us.begin(), e.us.end());

            // The read as the window runs it: its statement and parameters, prepared once it repeats.
            for (int i = 0; i < kPorRodada; ++i) {
                QElapsedTimer um;
                um.start();
                const db::ReusedStatements reuso(c, db::ReusedStatements::Quando::NaRepeticao);
                linhas = c.exec(sql, params).rows();
                leitura.push_back(um.nsecsElapsed() / 1000);
            }

            // Fills one after the other, as pgbench runs its transactions; painted once at the end.
            for (int i = 0; i < kPorRodada; ++i)
                enche(seguida, cpuSeguida);
            QApplication::processEvents();

            // Each fill painted before the next one, as the clerk sees it: the connection and the
            // server sit idle meanwhile, as between the spaced pgbench transactions.
            for (int i = 0; i < kPorRodada; ++i) {
                QElapsedTimer um;
                um.start();
                enche(espacada, cpuEspacada);
                QApplication::processEvents();
                janela.push_back(um.nsecsElapsed() / 1000);
            }

            // The clerk's way: the period's first day typed, the date field's redisplay included.
            for (int i = 0; i < kPorRodada / 4; ++i) {
                {
                    const QSignalBlocker quieto(w.de);
                    w.de->setDate(de.addDays(-1));
                }
                QElapsedTimer um;
                um.start();
                w.de->setDate(de);
                digitado.push_back(um.nsecsElapsed() / 1000);
                QApplication::processEvents();
            }
        }
        if (w.modelo->rowCount() != linhas)
            throw Failure(QStringLiteral("the window's list has %1 rows, the read %2")
                              .arg(w.modelo->rowCount())
                              .arg(linhas));

        const double mPg = medianaMs(pgSeguido), mPgEsp = medianaMs(pgEspacado),
                     mLeitura = medianaMs(leitura), mSeguida = medianaMs(seguida),
                     mEspacada = medianaMs(espacada);
        const bool dentro = mSeguida <= kAlvo * mPg && mEspacada <= kAlvo * mPgEsp;
        std::printf("load average before the rounds %s, after them %s; %d rows in the list, %d rounds\n",
                    qPrintable(cargaAntes), qPrintable(cargaMedia()), w.modelo->rowCount(), kRodadas);
        std::printf("select-only pgbench of the shown columns: one after the other median %.3f ms (%zu "
                    "transactions), %d a second median %.3f ms (%zu)\n",
                    mPg, pgSeguido.size(), kPorSegundo, mPgEsp, pgEspacado.size());
        std::printf("the list's read alone, one after the other: median %.3f ms = %.2f x\n", mLeitura,
                    mLeitura / mPg);
        std::printf(
            "the window's list filled, one after the other: median %.3f ms = %.2f x (target %.0f x), CPU "
            "%.3f ms\n",
            mSeguida, mSeguida / mPg, kAlvo, medianaMs(cpuSeguida));
        std::printf(
            "the window's list filled, each painted before the next: median %.3f ms = %.2f x the spaced "
            "pgbench (target %.0f x), CPU %.3f ms%s\n",
            mEspacada, mEspacada / mPgEsp, kAlvo, medianaMs(cpuEspacada), dentro ? "" : "  ABOVE TARGET");
        std::printf(
            "the period typed in \"De:\" and the list filled: median %.3f ms; filled and painted: median "
            "%.3f ms\n",
            medianaMs(digitado), medianaMs(janela));
        return dentro ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_gerenciador_nfe: %s\n", e.what());
        return 1;
    }
}
