// Times the price readjustment over 100,000 products: two set-based statements in one
// serializable transaction with the product table locked. Target: a few seconds at most.
#include "catalogue/ReajustePrecos.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;

// Loads the products, then readjusts them twice, first by 10 percent and then by 0.50, each call
// timed whole. The second run starts from the prices the first one left.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // The cast to numeric keeps the tenths: product 1234 costs 1234 / 10 + 1 = 124.40, where
        // integer division would give 124. Prices run from 1.00 to 500.90.
        c.exec(QStringLiteral("insert into produtos (codigo, nome, preco_vista, juros, preco_prazo) "
                              "select i, 'PRODUTO ' || i, (i % 5000)::numeric / 10 + 1, i % 20, 0 "
                              "from generate_series(1, 100000) i"));
        c.exec(QStringLiteral("analyze produtos"));
        // std::pair deduces const char* for both labels, so the two pairs have the single type the
        // list needs.
        for (const auto& [tipo, nome] : {std::pair{TipoValorReajuste::Percentual, "10 %"},
                                         std::pair{TipoValorReajuste::Reais, "R$ 0,50"}}) {
            QElapsedTimer t;
            t.start();
            const ResultadoReajuste r = ReajustaPrecos(
                c, tipo, SentidoReajuste::Acrescentar,
                Decimal::fromString(tipo == TipoValorReajuste::Percentual ? QStringLiteral("10")
                                                                          : QStringLiteral("0.5")));
            std::printf("readjustment %s over %lld products: %lld ms\n", nome,
                        static_cast<long long>(r.alterados), static_cast<long long>(t.elapsed()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
