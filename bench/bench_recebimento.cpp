// Opening a customer's account on the settlement screen at scale: 5,000 open installments of one
// customer inside a `receber` table of 2,000,000 rows. The installments are brought up to date in
// one statement and listed (target: well under a second), then the same through the screen's
// "Abrir Conta" with its grid and totals; and the account found by a document and by a protocol.
#include "receivables/ContasReceber.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::receivables;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // Customer 1 owes 5,000 installments (a tenth after a partial payment); 1,999 other
        // customers hold the rest, most of it received.
        c.execBatch(QStringLiteral(
            "DELETE FROM receber; DELETE FROM clientes; DELETE FROM parametros_caixa;"
            "INSERT INTO parametros_caixa (estacao, dias_carencia, juros_mensal, dias_carencia_multa, "
            "juros_multa, "
            "tipo_rec_parc, arredondar_ultima_casa) VALUES (1, 3, 2.5, 10, 2, 'A', 'S');"
            "INSERT INTO clientes (codigo, nome, pessoa) SELECT i, 'CLIENTE ' || i, 'F' "
            "FROM generate_series(1, 2000) i;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, valor, vencimento, recebido, "
            "documento, "
            "documento_vendas, abc, numero_protocolo, data_parc, tmp_valor2) "
            "SELECT CASE WHEN i <= 5000 THEN 1 ELSE i % 1999 + 2 END, 'CLIENTE', current_date - 400, "
            "(i % 9000)::numeric / 10 + 10, current_date - (i % 400) + 100, "
            "CASE WHEN i <= 5000 OR i % 10 = 0 THEN 'N' ELSE 'S' END, i, i, (i % 12 + 1) || '/12', "
            "1000000000 + i, CASE WHEN i % 10 = 3 THEN current_date - (i % 60) END, "
            "CASE WHEN i % 10 = 3 THEN 25 END FROM generate_series(1, 2000000) i;"
            "ANALYZE receber; ANALYZE clientes;"));
        std::printf("fixture: 2000000 installments in %lld ms\n", static_cast<long long>(t.elapsed()));

        const ParametrosJuros juros = parties::LeParametrosJuros(c, 1);
        for (int vez = 1; vez <= 3; ++vez) {
            t.restart();
            const int n = IniciaContas(c, 1, juros, QDate::currentDate(), TOrdemParcelas::Vencimento);
            const qint64 atualiza = t.elapsed();
            const QList<TParcelaReceber> l = LeParcelasAbertas(c, 1, TOrdemParcelas::Vencimento);
            std::printf(
                "run %d: %d installments brought up to date in %lld ms, listed (%lld rows) in %lld ms "
                "in all\n",
                vez, n, static_cast<long long>(atualiza), static_cast<long long>(l.size()),
                static_cast<long long>(t.elapsed()));
        }

        TFrmRecebimentoConta w(c, 1);
        w.show();
        QApplication::processEvents();
        w.Panel1->codigo_cliente->setText(QStringLiteral("1"));
        t.restart();
        w.abrir_contaClick();
        QApplication::processEvents();
        std::printf("screen: \"Abrir Conta\" with %d rows in the grid: %lld ms\n", w.Receber->rowCount(),
                    static_cast<long long>(t.elapsed()));

        t.restart();
        const auto porDocumento = ClienteDoDocumento(c, 1234570);
        const qint64 documento = t.elapsed();
        t.restart();
        const auto porProtocolo = ClienteDoProtocolo(c, 1001234570);
        std::printf("customer by document: %lld (%lld ms); by protocol: %lld (%lld ms)\n",
                    static_cast<long long>(porDocumento.value_or(0)), static_cast<long long>(documento),
                    static_cast<long long>(porProtocolo.value_or(0)), static_cast<long long>(t.elapsed()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
