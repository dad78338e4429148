/*
 * Builds and reads the dated stock snapshots, with the arithmetic done in SQL rather than on the
 * client. ValoresProdutos produces one select that both ProdutoForaInventario and the insert of
 * SalvaInventario wrap, so the check judges the very figures that get stored. A save runs in a
 * fixed order inside one transaction: lock, check, count, delete, batched inserts, commit.
 * LeInventario reads a day back, and its result is what GravaPlanilhaInventario expects as
 * `tabela`, since the sheet's columns are looked up by the names of that select.
 */
#include "stock/InventarioPeriodico.h"

#include "platform/core/Failure.h"
#include "platform/sheet/Show.h"
#include "stock/PlanilhaColunas.h"

#include <limits>

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// `x` rounded to `casas` decimals with an exact half going to the even neighbour. numeric's own
// round() and the casts to a column with fewer decimals take a half away from zero, so the
// correction is made here: a half whose away-from-zero result is odd steps back toward zero.
QString ArredondaPar(const QString& x, int casas) {
    // Two decimals give "100": scaling first moves the digit to be rounded into the units place,
    // where the half and odd tests work.
    const QString escala = QStringLiteral("1") + QString(casas, u'0');
    const QString y = QStringLiteral("((%1) * %2)").arg(x, escala);
    // With 2 decimals, 2.345 scales to 234.5, rounds to 235, which is odd, and steps back to 2.34;
    // 2.355 scales to 235.5 and stays at 236, giving 2.36. sign() makes the step go toward zero
    // for negative values too.
    return QStringLiteral("((round(%1) - case when abs(%1 - trunc(%1)) = 0.5 and mod(round(%1), 2) <> 0 "
                          "then sign(%1) else 0 end) / %2)")
        .arg(y, escala);
}

// The snapshot's values of the products chosen by `onde` (SQL of this file only): `codigo`,
// `nome`, `un`, `qtd`, `custo`, `preco_vista`, `total`.
QString ValoresProdutos(const QString& onde) {
    // The total comes from the unrounded stock and cost, in two nested steps: 1.01496 becomes
    // 1.0150 and then 1.02, where a single rounding would give 1.01. `onde` sits in the innermost
    // select, so its limit picks the products before any rounding.
    return QStringLiteral(
               "select codigo, nome, un, %1 as qtd, %2 as custo, %3 as preco_vista, %4 as total "
               "from (select *, %5 as total4 from (select codigo, nome, un, coalesce(estoque, 0) "
               "as q, coalesce(custo, 0) as c, coalesce(preco_vista, 0) as pv from produtos %6) p) "
               "v")
        .arg(ArredondaPar(S("q"), 2), ArredondaPar(S("c"), 2), ArredondaPar(S("pv"), 2),
             ArredondaPar(S("total4"), 2), ArredondaPar(S("q * c"), 4), onde);
}

// Largest magnitudes the columns hold: numeric(10,2) for `QTD`, numeric(14,2) for the others.
const char* const kForaDasColunas =
    "abs(qtd) >= 100000000 or abs(custo) >= 1000000000000 or abs(preco_vista) >= 1000000000000 or "
    "abs(total) >= 1000000000000";

} // namespace

QList<QDate> DatasInventario(db::Connection& c) {
    // The null filter is what allows each date to be dereferenced below without a test.
    const db::Result r = c.exec(S("select distinct data from inventario_periodico where data is not null "
                                  "order by data desc"));
    QList<QDate> datas;
    for (int i = 0; i < r.rows(); ++i)
        datas << *r.date(i, 0);
    return datas;
}

bool InventarioExiste(db::Connection& c, const QDate& data) {
    return !c.exec(S("select 1 from inventario_periodico where data = :pData limit 1"), {{S("pData"), data}})
                .isEmpty();
}

std::optional<QString> ProdutoForaInventario(db::Connection& c) {
    // The limits are tested on the rounded values, so a stock of 99999999.996 counts as
    // 100000000.00 and is reported. The empty filter takes in every product.
    const db::Result r = c.exec(S("select codigo, nome from (") + ValoresProdutos(QString()) +
                                S(") x where ") + S(kForaDasColunas) + S(" order by codigo limit 1"));
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, 0) + S(" - ") + r.text(0, 1).trimmed();
}

void SalvaInventario(db::Connection& c, const QDate& data, const AvancoInventario& avanca) {
    // Read committed: after waiting for another station's save, the delete sees its rows.
    db::Transaction t(c, db::Isolation::ReadCommitted);
    // The key is the same for all dates, so saves of different days queue as well. The lock is
    // held until the transaction ends.
    c.exec(S("select pg_advisory_xact_lock(hashtext('inventario_periodico'))"));
    if (const auto p = ProdutoForaInventario(c))
        throw Failure(S("O estoque ou o valor do produto ") + *p +
                      S(" não cabe no inventário. Nada foi gravado; corrija o cadastro do produto."));
    // Serves only the progress figures; products added by others meanwhile can push the saved
    // number past it, hence the max() in the loop.
    const int total = int(c.exec(S("select count(*) from produtos")).integer(0, 0).value_or(0));
    c.exec(S("delete from inventario_periodico where data = :pData"), {{S("pData"), data}});
    // One statement inserts a batch and returns both its size and its highest code, from which the
    // next batch continues.
    const QString insere =
        S("with ins as (insert into inventario_periodico (data, codigo_produto, nome, un, qtd, custo, "
          "preco_vista, total) select :pData, codigo, nome, un, qtd, custo, preco_vista, total from (") +
        ValoresProdutos(S("where codigo > :pDe order by codigo limit :pLote")) +
        S(") x order by codigo returning codigo_produto) select count(*) as n, max(codigo_produto) as ultimo "
          "from ins");
    // Starting at the lowest value lets zero and negative codes into the first batch.
    qint64 de = std::numeric_limits<qint64>::min();
    int feitos = 0;
    if (avanca)
        avanca(0, total);
    for (;;) {
        const db::Result r =
            c.exec(insere, {{S("pData"), data}, {S("pDe"), de}, {S("pLote"), kLoteInventario}});
        const int n = int(r.integerOr(0, S("n"), 0));
        // Over an empty batch max() is null, so this exit has to come before `ultimo` is
        // dereferenced.
        if (n == 0)
            break;
        feitos += n;
        de = *r.integer(0, S("ultimo"));
        if (avanca)
            avanca(feitos, std::max(total, feitos));
        // A short batch is the last: 4500 products take 2000, 2000 and 500. With exactly 4000, a
        // third, empty batch ends the loop.
        if (n < kLoteInventario)
            break;
    }
    t.commit();
}

db::Result LeInventario(db::Connection& c, const QDate& data) {
    // The left join keeps rows whose product has since been deleted; their `ncm` is null.
    return c.exec(
        S("select i.codigo_produto, p.ncm, i.nome, i.un, i.custo, i.qtd, i.total from "
          "inventario_periodico i left join produtos p on p.codigo = i.codigo_produto where i.data = "
          ":pData order by i.codigo_produto"),
        {{S("pData"), data}});
}

QString ArquivoInventario() {
    return sheet::documentsFile(S("Inventario.xlsx"));
}

void GravaPlanilhaInventario(const db::Result& tabela, const QString& arquivo,
                             const std::function<void(int feitas)>& avanca) {
    using enum ValorPlanilha;
    static const ColunaPlanilha colunas[] = {
        {"CÓDIGO", 22, "codigo_produto", Numero, "0"},
        {"NCM", 16, "ncm", Texto, ""},
        {"DESCRICAO", 45, "nome", Texto, ""},
        {"UN", 5, "un", Texto, ""},
        {"CUSTO", 10, "custo", Numero, "#,##0.00"},
        {"QUANTIDADE EM ESTOQUE", 16, "qtd", Numero, "#,##0.00"},
        {"VALOR TOTAL EM ESTOQUE", 16, "total", Numero, "#,##0.00"},
    };
    GravaPlanilhaColunas(tabela, colunas, S("Inventário de Produtos"), arquivo, avanca);
}

} // namespace tulvar::estoque
