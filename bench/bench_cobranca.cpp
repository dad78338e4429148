// The collection notices at scale: 20,000 customers, every one with overdue installments and some
// still to fall due (100,000 open installments). Times filling the station's list, the three
// queries with the current value computed in the database, pairing the two boxes and the layout
// of the 20,000 notice pages (target: a few seconds each).
#include "platform/report/Page.h"
#include "receivables/ConsultasCobranca.h"
#include "receivables/RelatorioCobranca.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {

// Builds a collection run for one station and splits its time into phases: making and filling the
// station's list, the three queries, preparing the report with its paired boxes, and the page
// layout. The helper here returns the milliseconds since the last call and restarts the timer, so
// each phase begins where the one before it ended and none is counted twice. The list has to be
// loaded before the queries, and the report bound before it is dumped.
qint64 passo(QElapsedTimer& t) {
    const qint64 ms = t.elapsed();
    t.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Installment i belongs to customer i % 20000 + 1, and i / 20000 gives 0 to 4, so each
        // customer has five, lettered A to E. They fall due 90, 60 and 30 days before 2026-09-01,
        // on that day and 30 days after it.
        c.execBatch(QStringLiteral(
            "DELETE FROM receber; DELETE FROM clientes;"
            "INSERT INTO clientes (codigo, nome, endereco, numero, bairro, cep, telefone, celular, "
            "telefone_empresa, nome_estado, nome_cidade) SELECT i, 'CLIENTE ' || i, 'RUA ' || i, '' || i, "
            "'BAIRRO ' || (i % 300), '13000-000', '(19)3333-0000', '(19)99999-0000', '(19)3222-0000', 'SP', "
            "'CAMPINAS' FROM generate_series(1, 20000) i;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, vencimento, abc, valor, recebido, "
            "data_parc) SELECT i % 20000 + 1, 'CLIENTE ' || (i % 20000 + 1), date '2026-01-01', date "
            "'2026-09-01' + (i / 20000) * 30 - 90, chr(65 + i / 20000), (i % 9000)::numeric / 10 + 10, 'N', "
            "CASE WHEN i % 7 = 0 THEN date '2026-08-20' END FROM generate_series(0, 99999) i;"
            "ANALYZE receber; ANALYZE clientes;"));
        // The three past due dates are 30 days old or more, beyond both the 3 and the 10 days set
        // here.
        parties::ParametrosJuros j;
        j.dias_carencia = 3;
        j.juros_mensal = Decimal::fromInt(3);
        j.dias_carencia_multa = 10;
        j.juros_multa = Decimal::fromInt(2);
        // Fixed rather than read from the clock, because the due dates above are fixed too. A
        // moving date would change how many installments are overdue from one run to the next.
        const QDate hoje(2026, 9, 1);
        FiltroCobranca f;

        QElapsedTimer t;
        t.start();
        CriaTabelaCobranca(c, f.estacao);
        // Takes the same station as the table made just above, so the two calls must keep using
        // one filter.
        CarregaClientesCobranca(c, f.estacao, f.diasVencido, hoje);
        const qint64 lista = passo(t);
        const db::Result clientes = ConsultaClientesCobranca(c, f, hoje);
        const db::Result vencidas = ConsultaVencidasCobranca(c, f, j, hoje);
        const db::Result aVencer = ConsultaAVencerCobranca(c, f, hoje);
        const qint64 consultas = passo(t);
        report::Report r = RelatorioCobranca();
        ParametrosCobranca(r, j, true, true, {QStringLiteral("LOJA EXEMPLO"), {}, {}, {}, {}, {}, {}});
        r.bind(QStringLiteral("Tabela"), clientes);
        r.bind(QStringLiteral("Titulos"), TitulosCobranca(vencidas, aVencer));
        // Covers creating the report, its parameters and both binds, as well as the pairing.
        const qint64 pares = passo(t);
        const report::PageDump paginas = r.dump();
        const qint64 layout = passo(t);
        std::printf("list %lld ms; %d customers, %d overdue and %d later installments: queries %lld ms, "
                    "boxes %lld ms, layout of %lld pages %lld ms\n",
                    static_cast<long long>(lista), clientes.rows(), vencidas.rows(), aVencer.rows(),
                    static_cast<long long>(consultas), static_cast<long long>(pares),
                    static_cast<long long>(paginas.pages.size()), static_cast<long long>(layout));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
