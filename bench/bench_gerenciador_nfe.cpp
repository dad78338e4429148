// Times opening the NF-e manager's period list (the last 15 days) of a store with 20,000 notes
// whose XML columns hold 100 KB each, against a select-only pgbench transaction that reads the
// same shown columns of the same period, in the same cluster.
// Target: the window's list (the read and the grid's model filled, the current row's "Ações" in
// edit mode) within 2 x the pgbench median. The read alone and the list painted on the screen are
// printed beside it as ratios to the same baseline.
// Exits 1 above the target.
#include "Pgbench.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

constexpr int kNotas = 20000;
constexpr int kDias = 730; // the notes spread over two years, the newest today
constexpr int kVezes = 30;
constexpr double kAlvo = 2.0;

double medianaMs(std::vector<qint64> us) {
    std::sort(us.begin(), us.end());
    return us.empty() ? 0 : double(us[us.size() / 2]) / 1000.0;
}

// The manager's statement for the period with its parameters written in, as pgbench runs it.
double selectOnlyMs(const db::ConnectionSettings& s, const QDate& de, const QDate& ate) {
    QTemporaryDir pasta;
    const QString script = pasta.filePath(QStringLiteral("lista.sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("lista.sql"));
    QString sql = SqlListaNFe(QStringLiteral("emissao between '%1' and '%2'")
                                  .arg(de.toString(Qt::ISODate), ate.toString(Qt::ISODate)),
                              true);
    sql.replace(QStringLiteral(":wLoja"), QStringLiteral("1"));
    f.write(sql.toUtf8() + ";\n");
    f.close();
    return bench::PgbenchScript(s, script, 0, 300).medianaMs();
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
        const double base = selectOnlyMs(tdb.settings(), hoje.addDays(-15), hoje);

        // The read as the manager runs it: its statement, its parameters, the rows decoded.
        std::vector<qint64> leitura;
        const QString sql = SqlListaNFe(QStringLiteral("emissao between :dDe and :dAte"), true);
        int linhas = 0;
        for (int i = 0; i < kVezes; ++i) {
            QElapsedTimer um;
            um.start();
            const db::Result r = c.exec(sql, {{QStringLiteral("dDe"), hoje.addDays(-15)},
                                              {QStringLiteral("dAte"), hoje},
                                              {QStringLiteral("wLoja"), 1}});
            for (int l = 0; l < r.rows(); ++l)
                for (int col = 0; col < r.columns(); ++col)
                    (void)r.text(l, col);
            linhas = r.rows();
            leitura.push_back(um.nsecsElapsed() / 1000);
        }

        // The window's list opened again by the period's first day, as the clerk changes it.
        TAmbienteGerenciadorNFe a;
        a.filtroLoja = true;
        TFrmGerenciarNFE w(c, std::move(a));
        w.show();
        QApplication::processEvents();
        std::vector<qint64> grade, janela;
        for (int i = 0; i < kVezes; ++i) {
            QElapsedTimer um;
            um.start();
            w.de->setDate(hoje.addDays(i % 2 ? -15 : -16));
            grade.push_back(um.nsecsElapsed() / 1000);
            QApplication::processEvents();
            janela.push_back(um.nsecsElapsed() / 1000);
        }

        const double mLeitura = medianaMs(leitura), mGrade = medianaMs(grade), mJanela = medianaMs(janela);
        const bool dentro = mGrade <= kAlvo * base;
        std::printf("select-only pgbench of the shown columns: median %.3f ms (%d rows)\n", base, linhas);
        std::printf("the list's read alone: median %.3f ms = %.2f x\n", mLeitura, mLeitura / base);
        std::printf(
            "the window's list filled (%d rows): median %.3f ms = %.2f x (target %.0f x)%s; painted on "
            "the screen: median %.3f ms = %.2f x\n",
            w.modelo->rowCount(), mGrade, mGrade / base, kAlvo, dentro ? "" : "  ABOVE TARGET", mJanela,
            mJanela / base);
        return dentro ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_gerenciador_nfe: %s\n", e.what());
        return 1;
    }
}
