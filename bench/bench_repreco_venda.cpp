// The sale type switch on a long sale: 200 product lines over a catalogue of 1,000,000 products
// switched from cash to credit and back, through the same rule the "Venda A" choice runs. The
// lines' prices are read in one query and the lines written in one statement, so the switch takes
// tens of milliseconds at most whatever the catalogue's size.
#include "bench/Medicao.h"
#include "pos/RepreciaVenda.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <random>

using namespace tulvar;
using namespace tulvar::pos;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const TTabelasVenda t(QStringLiteral("9"));
        CriaTabelasVenda(c, t);
        c.exec(QStringLiteral(
            "INSERT INTO produtos (codigo, nome, un, custo, preco_vista, preco_prazo, estoque) "
            "SELECT i, upper(md5(i::text)), 'UN', 1, (i % 900 + 100) / 100.0, "
            "(i % 900 + 110) / 100.0, 1000 FROM generate_series(1, 1000000) i"));
        c.exec(QStringLiteral("ANALYZE produtos"));
        // 200 lines of products spread over the catalogue, at their cash price.
        std::mt19937_64 sorte(37);
        std::uniform_int_distribution<qint64> produto(1, 1000000);
        for (int i = 0; i < 200; ++i)
            c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas2) +
                       QStringLiteral(" (codigo_produto, qtd, valor_un, valor_total) SELECT codigo, 2, "
                                      "preco_vista, 2 * preco_vista FROM produtos WHERE codigo = :p"),
                   {{QStringLiteral("p"), produto(sorte)}});
        c.exec(QStringLiteral("ANALYZE ") + t.sql(TabelaVenda::Vendas2));
        TParametrosRepreco p;
        p.ModoArredondar = QStringLiteral("A");
        const QDate hoje = QDate::currentDate();
        int linhas = 0;
        bool prazo = false;
        mede(
            "200 lines, cash <-> credit, 1,000,000 products",
            [&] {
                prazo = !prazo;
                linhas = RepreciaVenda(c, t, prazo ? QStringLiteral("P") : QStringLiteral("V"), p, hoje);
            },
            40);
        const auto soma =
            c.exec(QStringLiteral("SELECT sum(valor_total)::text FROM ") + t.sql(TabelaVenda::Vendas2));
        std::printf("lines repriced per switch: %d, sale total now %s\n", linhas,
                    qPrintable(soma.text(0, 0)));
        if (linhas != 200)
            throw Failure(QStringLiteral("nem todas as linhas foram reprecificadas"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_repreco_venda: %s\n", e.what());
        return 1;
    }
    return 0;
}
