/*
 * Merges two lists of table names, ranks them by one fixed sequence and locks them one at a time
 * through the caller's transaction.
 */
#include "sales/TravasVenda.h"

#include <algorithm>
#include <vector>

namespace tulvar::sales {

// The position in this list is the lock rank, so moving an entry changes the order for every
// caller of TravaTabelasVenda.
const QStringList& OrdemTravasVenda() {
    static const QStringList ordem = {
        QStringLiteral("vendas1"),      QStringLiteral("vendas2"),
        QStringLiteral("vendas3"),      QStringLiteral("vendas4"),
        QStringLiteral("vendas5"),      QStringLiteral("vendas6"),
        QStringLiteral("vendas2_kit"),  QStringLiteral("receber"),
        QStringLiteral("vendas_grade"), QStringLiteral("produto_grade"),
        QStringLiteral("vendas_lote"),  QStringLiteral("produto_lote"),
        QStringLiteral("produtos"),     QStringLiteral("produtos_estoque"),
        QStringLiteral("boletos"),      QStringLiteral("clientes"),
        QStringLiteral("os1"),          QStringLiteral("caimov1"),
        QStringLiteral("caimov2"),      QStringLiteral("caimov3"),
        QStringLiteral("caimov4"),      QStringLiteral("caimov5"),
        QStringLiteral("orcamentos1"),  QStringLiteral("orcamentos2"),
        QStringLiteral("credito_pdv"),  QStringLiteral("log"),
    };
    return ordem;
}

void TravaTabelasVenda(db::Transaction& tr, const QStringList& exclusivas,
                       const QStringList& compartilhadas) {
    struct Trava {
        QString tabela;
        bool exclusiva = false;
    };
    std::vector<Trava> travas;
    auto junta = [&](const QStringList& l, bool exclusiva) {
        for (const QString& t : l) {
            // Names are compared in lower case, as OrdemTravasVenda holds them; "Produtos" would
            // otherwise get no rank and a second entry.
            const QString nome = t.toLower();
            auto it =
                std::find_if(travas.begin(), travas.end(), [&](const Trava& x) { return x.tabela == nome; });
            // A table named twice keeps one entry, and the stronger mode wins: "receber" in both
            // lists gives a single ACCESS EXCLUSIVE lock.
            if (it == travas.end())
                travas.push_back({nome, exclusiva});
            else
                it->exclusiva = it->exclusiva || exclusiva;
        }
    };
    junta(exclusivas, true);
    junta(compartilhadas, false);
    const QStringList& ordem = OrdemTravasVenda();
    // A table outside the list gets the list's size, 26, as its rank and so sorts after "log" at
    // 25. Several such tables tie, and the comparison below then goes by name.
    auto posicao = [&](const QString& t) {
        const qsizetype i = ordem.indexOf(t);
        return i < 0 ? ordem.size() : i;
    };
    std::sort(travas.begin(), travas.end(), [&](const Trava& a, const Trava& b) {
        const auto pa = posicao(a.tabela), pb = posicao(b.tabela);
        return pa != pb ? pa < pb : a.tabela < b.tabela;
    });
    // One statement per table: LOCK TABLE takes its list in order, but one mode per statement.
    for (const Trava& t : travas)
        tr.lock({t.tabela},
                t.exclusiva ? QStringLiteral("ACCESS EXCLUSIVE") : QStringLiteral("SHARE ROW EXCLUSIVE"));
}

} // namespace tulvar::sales
