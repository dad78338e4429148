/*
 * Runs the read-only queries behind the product register's drop-downs and child grids. The lookups
 * take only the connection and return whole tables or a few columns. The child-row queries all go
 * through linhasDoProduto, which binds the product's code as wCOD, so each of their statements
 * must use exactly that parameter name.
 */
#include "catalogue/ListasProduto.h"

using tulvar::db::Connection;
using tulvar::db::Result;

namespace {
// Without a product, wCOD is bound as null. In SQL a comparison with null is never true, so the
// query runs normally and returns no rows, and callers need no special case.
Result linhasDoProduto(Connection& conexao, const QString& sql, std::optional<qint64> produto) {
    return conexao.exec(sql, {{QStringLiteral("wCOD"), produto ? QVariant(*produto) : QVariant()}});
}
} // namespace

Result ListaGrupos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from grupo"));
}

Result ListaSubgrupos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from subgrupo"));
}

Result ListaMarcas(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from marca order by nome"));
}

Result ListaDepartamentos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from departamentos order by nome"));
}

Result ListaGeneros(Connection& conexao) {
    return conexao.exec(QStringLiteral("select codigo, nome from genero"));
}

Result ListaVasilhames(Connection& conexao) {
    // Joining text to null with || gives null in SQL, so the coalesce keeps a container without a
    // name in the list: code 3 then shows as "3 - ".
    return conexao.exec(QStringLiteral(
        "select codigo, codigo || ' - ' || coalesce(nome, '') as nome from produto_vasilhame"));
}

Result ListaUnidades(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from unidade_medida"));
}

Result ListaTamanhos(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from  tamanhos"));
}

Result ListaCores(Connection& conexao) {
    return conexao.exec(QStringLiteral("select * from  cores"));
}

Result LinhasFornecedores(Connection& conexao, std::optional<qint64> produto) {
    return linhasDoProduto(
        conexao, QStringLiteral("select *from produto_fornecedor where codigo_produto = :wCOD order by pk"),
        produto);
}

Result LinhasConversoes(Connection& conexao, std::optional<qint64> produto) {
    // This table's key is chave, not pk. The conversion page passes that column to its line editor
    // as the key, so it must stay in the selected columns.
    return linhasDoProduto(
        conexao,
        QStringLiteral("SELECT * FROM PRODUTOS_CONVERSAO_UN where codigo_produto = :wCOD order by chave"),
        produto);
}

Result LinhasTabelaPreco(Connection& conexao, std::optional<qint64> produto) {
    return linhasDoProduto(
        conexao,
        QStringLiteral("SELECT * FROM TABELA_PRECO_PRODUTOS where codigo_produto = :wCOD order by pk"),
        produto);
}

Result LinhasLotes(Connection& conexao, std::optional<qint64> produto) {
    return linhasDoProduto(conexao, QStringLiteral("SELECT * FROM PRODUTO_LOTE WHERE CODIGO_PRODUTO = :wCOD"),
                           produto);
}

Result LinhasGrade(Connection& conexao, std::optional<qint64> produto) {
    // The colour's name and picture come from subselects, so a grade row whose colour is not in
    // CORES still appears, with both null; an inner join would drop it. Each subselect may yield
    // one row at most, so CODIGO has to be unique in CORES.
    return linhasDoProduto(
        conexao,
        QStringLiteral(
            "SELECT PG.PK, PG.CODIGO_TAMANHO, PG.QTD, PG.CODIGO_COR, (SELECT NOME FROM CORES WHERE "
            "CODIGO = PG.CODIGO_COR) AS NOME, (SELECT IMAGEM FROM CORES WHERE CODIGO = PG.CODIGO_COR) "
            "AS IMAGEM FROM PRODUTO_GRADE PG WHERE PG.CODIGO_PRODUTO =:wCOD ORDER BY PG.PK"),
        produto);
}

Result LinhasKit(Connection& conexao, std::optional<qint64> produto) {
    return linhasDoProduto(
        conexao, QStringLiteral("SELECT * FROM produtos_kit where codigo_produto = :wCOD order by pk"),
        produto);
}
