/*
 * Turns single SQL statements into plain values for the payment rules, and writes back header
 * columns or empties work tables. Work table names come from the station's `TTabelasVenda`, while
 * shared tables such as `clientes` and `receber` are named in the SQL. No function here opens a
 * transaction, so a write belongs to whatever the caller has open. Missing rows and null sums
 * mostly read as 0.00; where absence must be told apart, the result is an empty optional.
 */
#include "pos/DadosPagamento.h"

namespace tulvar::pos {

namespace {
const QString kSelect = QStringLiteral("SELECT ");
const QString kFrom = QStringLiteral(" FROM ");
db::Params Codigo(const char* nome, qint64 valor) {
    return {{QLatin1String(nome), valor}};
}
} // namespace

// Takes every column at once so that `valor` and `texto` can look them up by name later. The row
// is a snapshot: after `GravaCabecalho`, call this again to see the new value.
TCabecalhoPagamento TCabecalhoPagamento::Le(db::Connection& c, const TTabelasVenda& t) {
    TCabecalhoPagamento h;
    h.r_ =
        c.exec(QStringLiteral("SELECT * FROM ") + t.sql(TabelaVenda::Vendas1) + QStringLiteral(" LIMIT 1"));
    return h;
}

// A missing row, a missing column and a null all give 0.00, so the caller can't tell them from a
// stored zero.
Decimal TCabecalhoPagamento::valor(const char* coluna) const {
    const QString nome = QLatin1String(coluna);
    if (!existe() || r_.column(nome) < 0)
        return Decimal(0, 2);
    return r_.decimalOr(0, nome, Decimal(0, 2));
}

QString TCabecalhoPagamento::texto(const char* coluna) const {
    const QString nome = QLatin1String(coluna);
    if (!existe() || r_.column(nome) < 0)
        return {};
    return r_.text(0, nome);
}

// There is no WHERE because the work table holds one sale's header. A column name can't be bound
// as a parameter, hence `db::identifier`.
void GravaCabecalho(db::Connection& c, const TTabelasVenda& t, const QString& coluna, const QVariant& valor) {
    c.exec(QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas1) + QStringLiteral(" SET ") +
               db::identifier(coluna) + QStringLiteral(" = :pVal"),
           {{QStringLiteral("pVal"), valor}});
}

// Discounts of 1.50, null and 2.00 give 3.50. SUM over no rows is null despite the COALESCE, so
// the fallback at the end covers an empty table.
Decimal DescontosItens(db::Connection& c, const TTabelasVenda& t, bool somenteProdutos) {
    QString sql =
        QStringLiteral("SELECT SUM(COALESCE(desconto, 0)) AS desconto FROM ") + t.sql(TabelaVenda::Vendas2);
    if (somenteProdutos)
        sql += QStringLiteral(" WHERE codigo_produto > 0");
    return c.exec(sql).decimalOr(0, QStringLiteral("desconto"), Decimal(0, 2));
}

Decimal ItensComRateio(db::Connection& c, const TTabelasVenda& t) {
    return c
        .exec(QStringLiteral("SELECT SUM(COALESCE(i.valor_total, 0)) AS valor FROM ") +
              t.sql(TabelaVenda::Vendas2) +
              QStringLiteral(" i JOIN produtos p ON p.codigo = i.codigo_produto WHERE p.rateio_desconto"))
        .decimalOr(0, QStringLiteral("valor"), Decimal(0, 2));
}

// The join yields no row for a customer without a group, which keeps "no group" apart from a group
// at 0 percent.
std::optional<Decimal> DescontoGrupoCliente(db::Connection& c, qint64 cliente) {
    const auto r = c.exec(QStringLiteral("select g.desconto from grupos_clientes g, clientes c "
                                         "where c.codigo = :wCOD and c.codigo_grupo = g.codigo"),
                          Codigo("wCOD", cliente));
    if (r.rows() == 0)
        return std::nullopt;
    return r.decimal(0, 0);
}

// An unknown customer may buy on credit. Trimming makes a padded "N " forbid it too, but a
// lowercase "n" does not.
bool PermiteVendaPrazo(db::Connection& c, qint64 cliente) {
    const auto r = c.exec(QStringLiteral("select permitir_venda_prazo from clientes where codigo = :pCod"),
                          Codigo("pCod", cliente));
    return r.rows() == 0 || r.text(0, 0).trimmed() != u"N";
}

Decimal LimiteCliente(db::Connection& c, qint64 cliente) {
    const auto r =
        c.exec(QStringLiteral("SELECT limite FROM clientes WHERE codigo = :pCod"), Codigo("pCod", cliente));
    return r.rows() == 0 ? Decimal(0, 2) : r.decimalOr(0, QStringLiteral("limite"), Decimal(0, 2));
}

Decimal AbertoCliente(db::Connection& c, qint64 cliente) {
    return c
        .exec(QStringLiteral("SELECT SUM(valor) AS valor FROM receber WHERE (codigo_cliente = :nCod) AND "
                             "(recebido = :nRec)"),
              {{QStringLiteral("nCod"), cliente}, {QStringLiteral("nRec"), QStringLiteral("N")}})
        .decimalOr(0, QStringLiteral("valor"), Decimal(0, 2));
}

QStringList PlanosParcelamento(db::Connection& c) {
    const auto r = c.exec(QStringLiteral("SELECT descricao FROM parcelas ORDER BY descricao"));
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0);
    return l;
}

// One statement gives both figures, so they describe the same rows; an empty table gives 0 and
// 0.00.
TResumoParcelas ResumoParcelas(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(QStringLiteral("SELECT COUNT(*) AS linhas, SUM(valor) AS total FROM ") +
                          t.sql(TabelaVenda::Vendas3));
    return {int(r.integerOr(0, QStringLiteral("linhas"), 0)),
            r.decimalOr(0, QStringLiteral("total"), Decimal(0, 2))};
}

int LinhasParcelasCartao(db::Connection& c, const TTabelasVenda& t) {
    return int(c.exec(kSelect + QStringLiteral("COUNT(*)") + kFrom + t.sql(TabelaVenda::Vendas4))
                   .integer(0, 0)
                   .value_or(0));
}

void EsvaziaTabela(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(tabela));
}

std::optional<qint64> ChequeSemCadastro(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(QStringLiteral("SELECT PK FROM ") + t.sql(TabelaVenda::Vendas5) +
                          QStringLiteral(" WHERE DADOS = 'N' ORDER BY PK LIMIT 1"));
    if (r.rows() == 0)
        return std::nullopt;
    return r.integer(0, 0);
}

} // namespace tulvar::pos
