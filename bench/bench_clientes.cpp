// The customer register over 100,000 customers: a name-prefix search as the user runs it from
// the search page must show its first rows within a few milliseconds (indexed, only the grid's
// first page read); and the credit-limit calculator must answer within a few milliseconds for a
// customer with 10,000 received installments among 200,000 of other customers.
#include "bench/Medicao.h"
#include "parties/LimiteCliente.h"
#include "parties/uFrmCadastroClientes.h"
#include "platform/core/Clock.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tulvar;

// Fills a test database, opens the customer register window on that same connection without a
// display, and times name searches through the window's own button handler, then the bare
// statement and the credit-limit calculation. The window must be opened before the timings, since
// opening it is what makes the indexes they rely on. Query plans are printed at the end, so that a
// slow time can be set against the path the server chose. Times are only printed, and an exception
// gives exit status 1.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toLocal8Bit());
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // Rows past 10,000 take code 1 + i % 100000, so 200,000 receipts fall two on each customer
        // and 4242 ends with 10,002. Codes are inserted explicitly, which leaves the sequence
        // behind, hence the setval.
        c.execBatch(QStringLiteral(
            "insert into clientes (codigo, nome, pessoa, cpf, endereco, bairro, nome_cidade, nome_estado) "
            "select i, upper(md5(i::text)), 'F', lpad(i::text, 11, '0'), 'RUA ' || i, 'CENTRO', 'SAO PAULO', "
            "'SP' "
            "from generate_series(1, 100000) i;"
            "select setval(pg_get_serial_sequence('clientes', 'codigo'), 100000);"
            "insert into receber (codigo_cliente, vencimento, data_recebimento, valor_recebido, valor, "
            "recebido) "
            "select case when i <= 10000 then 4242 else 1 + i % 100000 end, current_date - (i % 400) - (i % "
            "50), "
            "current_date - (i % 400), 10 + i % 90, 10 + i % 90, 'S' from generate_series(1, 210000) i;"
            "analyze clientes; analyze receber"));
        std::printf("100,000 customers and 210,000 receipts made in %lld ms\n",
                    static_cast<long long>(t.elapsed()));

        t.restart();
        TFrmCadastroClientes w(nullptr, &c);
        w.show();
        QApplication::processEvents();
        c.exec(QStringLiteral("analyze clientes"));
        // VACUUM cannot run inside a transaction block, so it goes as a statement of its own. Both
        // statements count in the opening time printed below.
        c.exec(QStringLiteral("vacuum analyze receber"));
        std::printf("register opened (indexes made) in %lld ms\n", static_cast<long long>(t.elapsed()));

        // Names are upper-case MD5 text, so the keys differ in reach: F matches about one name in
        // 16, some 6,250, A1B2 one in 65,536, and FFFF0 most likely none.
        for (const char* chave : {"A1B2", "F", "FFFF0"}) {
            w.CampoPesquisa->setCurrentIndex(w.CampoPesquisa->findText(QStringLiteral("Nome")));
            w.ChavePesquisa->setText(QString::fromLatin1(chave));
            const QByteArray rotulo = QByteArray("search Nome ") + chave;
            mede(rotulo.constData(), [&] { w.ChavePesquisaPropertiesButtonClick(); });
            std::printf("  rows read %d\n", w.GridTable->loadedRows());
        }
        // The statement alone, for comparison with the window's whole search.
        mede("statement alone, Nome F", [&] {
            c.exec(QStringLiteral("SELECT * FROM clientes WHERE nome like :nValor  LIMIT 200 OFFSET 0"),
                   {{QStringLiteral("nValor"), QStringLiteral("F%")}});
        });
        AnaliseLimiteCliente a;
        mede("credit limit, 10,000 receipts", [&] { a = CalculaLimiteCliente(c, 4242, Clock::today()); });
        std::printf("  %s / %s\n", qPrintable(a.Situacao), qPrintable(a.Informacao));

        // Plain EXPLAIN only plans the statement and does not run it. The values are written in as
        // literals, so the planner sees the actual prefix and customer.
        const char* planos[] = {"explain select * from clientes where nome like 'A1B2%' limit 200",
                                "explain SELECT count(*), sum(valor_recebido), max(data_recebimento - "
                                "vencimento) FROM receber WHERE "
                                "codigo_cliente = 4242 AND data_recebimento BETWEEN current_date - 365 AND "
                                "current_date AND recebido = "
                                "'S'"};
        for (const char* p : planos) {
            const db::Result r = c.exec(QString::fromLatin1(p));
            for (int i = 0; i < r.rows(); ++i)
                std::printf("  %s\n", qPrintable(r.text(i, 0)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_clientes: %s\n", e.what());
        return 1;
    }
    return 0;
}
