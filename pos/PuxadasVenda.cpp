/*
 * Writes rows into the station's work tables for the pulls, from lists of column names and values.
 * Names are joined into the SQL through `db::identifier`, while values travel as numbered
 * parameters. A pull typically inserts a line, keeps the key it gets back and updates the line by
 * that key; the header goes through the same update.
 */
#include "pos/PuxadasVenda.h"

#include <QStringList>

namespace tulvar::pos {

const char* const kClienteNaoInformado = "Código Do Cliente Não Informado !";
const char* const kOperacaoCancelada = "Operação cancelada pelo usuário!";

namespace {

// Builds the SET list and adds the matching values to `p` in one pass, so markers and parameters
// stay in step: two columns give `:pV0` and `:pV1`.
QString Atribuicoes(const db::Params& colunas, db::Params& p) {
    QStringList sets;
    for (int i = 0; i < colunas.size(); ++i) {
        const QString marca = QStringLiteral("pV") + QString::number(i);
        sets << db::identifier(colunas[i].first) + QStringLiteral(" = :") + marca;
        p.append({marca, colunas[i].second});
    }
    return sets.join(QStringLiteral(", "));
}

} // namespace

// Needs at least one column, since an empty list would leave the statement without names or
// values.
qint64 InsereLinhaPuxada(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela,
                         const db::Params& colunas) {
    QStringList nomes, marcas;
    db::Params p;
    for (int i = 0; i < colunas.size(); ++i) {
        const QString marca = QStringLiteral("pV") + QString::number(i);
        nomes << db::identifier(colunas[i].first);
        marcas << QStringLiteral(":") + marca;
        p.append({marca, colunas[i].second});
    }
    const auto r = c.exec(QStringLiteral("INSERT INTO ") + t.sql(tabela) + QStringLiteral(" (") +
                              nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                              marcas.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING pk"),
                          p);
    return r.integerOr(0, QStringLiteral("pk"), 0);
}

void AtualizaLinhaPuxada(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                         const db::Params& colunas) {
    // Without columns the SET would be empty and the statement invalid.
    if (colunas.isEmpty())
        return;
    db::Params p;
    const QString sets = Atribuicoes(colunas, p);
    // The header is updated without a WHERE and `pk` is ignored, which relies on `Vendas1` holding
    // a single row for the station.
    if (tabela == TabelaVenda::Vendas1) {
        c.exec(QStringLiteral("UPDATE ") + t.sql(tabela) + QStringLiteral(" SET ") + sets, p);
        return;
    }
    p.append({QStringLiteral("pPk"), pk});
    c.exec(QStringLiteral("UPDATE ") + t.sql(tabela) + QStringLiteral(" SET ") + sets +
               QStringLiteral(" WHERE pk = :pPk"),
           p);
}

void GravaCabecalhoPuxado(db::Connection& c, const TTabelasVenda& t, const db::Params& colunas) {
    AtualizaLinhaPuxada(c, t, TabelaVenda::Vendas1, 0, colunas);
}

QVariant ValorFonte(const db::Result& r, int linha, const QString& coluna) {
    // An empty QVariant is written as null, so a missing value does not turn into empty text.
    // Other values travel as text, whatever the column's type.
    if (r.isNull(linha, coluna))
        return {};
    return r.text(linha, coluna);
}

} // namespace tulvar::pos
