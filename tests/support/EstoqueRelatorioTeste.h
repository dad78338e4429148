/*
 * Builds a small fixed set of stock data whose rows cover cases a report has to tell apart: a null
 * quantity, a negative one, an inactive product, a supplier code with no register, a product with
 * no group. InsereEstoqueRelatorio empties the tables and then fills them in order: registers,
 * colours and sizes, products, grades, log rows, movements. The smaller inserters can serve a test
 * that wants its own rows; they delete nothing, so LimpaEstoqueRelatorio has to run before them
 * when old rows would get in the way.
 */
#pragma once

#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"

#include <QDate>

// The rows the stock reports read, for their tests: groups, subgroups, brands, suppliers,
// products with grades, stock change log rows and manual movements. Each table is emptied first.
namespace tulvar::test {

// A product of the stock reports: its group, subgroup, supplier and brand by code (0: none), the
// group, subgroup, supplier and brand names as the product holds them.
struct ProdutoEstoqueTeste {
    qint64 codigo;
    const char* nome;
    const char* estoque; // nullptr: empty
    // Only estoque has a null branch; custo, preco and pontoPedido go to V() as they are, so give
    // them a number as text.
    const char* custo;
    const char* preco;
    // grupo also indexes the name list in InsereProdutoEstoque, so it must be 0, 1 or 2.
    int grupo, subgrupo, fornecedor, marca;
    const char* pontoPedido;
    bool ativo = true;
};

// Copies the group and subgroup names into the product beside their codes; supplier and brand go
// in by code alone. The one preco fills both preco_vista and preco_prazo, and the product's code
// makes its codigo_fabricante and localizacao: product 4 gets F4 and PRAT 4.
inline void InsereProdutoEstoque(db::Connection& c, const ProdutoEstoqueTeste& p) {
    static const char* const grupos[] = {"", "BEBIDAS", "LIMPEZA"};
    auto nomeSub = [](int s) -> QVariant {
        switch (s) {
        case 10:
            return QStringLiteral("REFRIGERANTES");
        case 11:
            return QStringLiteral("SUCOS");
        case 20:
            return QStringLiteral("DETERGENTES");
        default:
            return QVariant();
        }
    };
    // Code 0 becomes a null column, not a stored 0, so product 5 has no group, subgroup, supplier
    // or brand code.
    auto talvez = [](int v) { return v ? QVariant(v) : QVariant(); };
    InsereProduto(
        c, p.codigo, QString::fromUtf8(p.nome),
        {{QStringLiteral("estoque"), p.estoque ? V(p.estoque) : QVariant()},
         {QStringLiteral("custo"), V(p.custo)},
         {QStringLiteral("preco_vista"), V(p.preco)},
         {QStringLiteral("preco_prazo"), V(p.preco)},
         {QStringLiteral("codigo_grupo"), talvez(p.grupo)},
         {QStringLiteral("grupo"), p.grupo ? QVariant(QString::fromUtf8(grupos[p.grupo])) : QVariant()},
         {QStringLiteral("codigo_subgrupo"), talvez(p.subgrupo)},
         {QStringLiteral("subgrupo"), nomeSub(p.subgrupo)},
         {QStringLiteral("codigo_fornecedor"), talvez(p.fornecedor)},
         {QStringLiteral("codigo_marca"), talvez(p.marca)},
         {QStringLiteral("ponto_pedido"), V(p.pontoPedido)},
         {QStringLiteral("codigo_fabricante"), QStringLiteral("F%1").arg(p.codigo)},
         {QStringLiteral("localizacao"), QStringLiteral("PRAT %1").arg(p.codigo)},
         {QStringLiteral("ativo"), p.ativo}});
}

inline void LimpaEstoqueRelatorio(db::Connection& c) {
    // Rows that carry another table's code go before the table they refer to: grades before
    // products, colours and sizes, subgroups before groups. Keep that order when adding a table,
    // as it also suits foreign keys. The names are joined into the SQL because a table name cannot
    // be a bound parameter.
    for (const char* t : {"produtos_extra", "produtos_estoque", "produto_grade", "produtos", "subgrupo",
                          "grupo", "marca", "fornecedores", "cores", "tamanhos"})
        c.exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
}

// A stock change log row of the product.
inline void InsereLogEstoque(db::Connection& c, qint64 produto, const QDate& data, const QVariant& antiga,
                             const QVariant& nova, const QString& motivo, const QVariantMap& outras = {}) {
    // outras brings the columns that only some rows have, such as cupom or justificativa.
    InsereLinha(c, QStringLiteral("produtos_estoque"),
                Junta({{QStringLiteral("codigo_produto"), produto},
                       {QStringLiteral("nome_produto"), QStringLiteral("PRODUTO %1").arg(produto)},
                       {QStringLiteral("un"), QStringLiteral("UN")},
                       {QStringLiteral("data"), data},
                       {QStringLiteral("qtd_antiga"), antiga},
                       {QStringLiteral("qtd_nova"), nova},
                       {QStringLiteral("motivo"), motivo},
                       {QStringLiteral("nome_usuario"), QStringLiteral(" maria Caixa: 1")}},
                      outras));
}

// The registers and five products (dates around `hoje`):
// 1 CAMISETA (stock 3.5, grades AZUL/P 2 and VERMELHO/M 1.5, BEBIDAS/REFRIGERANTES, supplier 1,
//   brand 1), 2 REFRIGERANTE (empty stock, BEBIDAS/SUCOS, supplier 2), 3 DETERGENTE (−0.5, not
//   active, LIMPEZA/DETERGENTES), 4 SABAO (2.5, unregistered supplier 99), 5 SEM GRUPO (0).
// The registers of the stock reports: groups 1 BEBIDAS (subgroups 10 REFRIGERANTES, 11 SUCOS)
// and 2 LIMPEZA (20 DETERGENTES), brands 1 COCA and 2 YPE, suppliers 1 DISTRIBUIDORA NORTE and
// 2 ATACADO SUL.
inline void InsereCadastrosEstoque(db::Connection& c) {
    InsereLinha(c, QStringLiteral("grupo"),
                {{QStringLiteral("codigo"), 1}, {QStringLiteral("nome"), QStringLiteral("BEBIDAS")}});
    InsereLinha(c, QStringLiteral("grupo"),
                {{QStringLiteral("codigo"), 2}, {QStringLiteral("nome"), QStringLiteral("LIMPEZA")}});
    // Spelling out std::tuple on the first element fixes the list's type; the bare braces after it
    // convert to that type.
    for (auto [codigo, nome, grupo] :
         {std::tuple{10, "REFRIGERANTES", 1}, {11, "SUCOS", 1}, {20, "DETERGENTES", 2}})
        InsereLinha(c, QStringLiteral("subgrupo"),
                    {{QStringLiteral("codigo"), codigo},
                     {QStringLiteral("nome"), QString::fromLatin1(nome)},
                     {QStringLiteral("codigo_grupo"), grupo}});
    for (auto [codigo, nome] : {std::pair{1, "COCA"}, {2, "YPE"}})
        InsereLinha(
            c, QStringLiteral("marca"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), QString::fromLatin1(nome)}});
    for (auto [codigo, nome] : {std::pair{1, "DISTRIBUIDORA NORTE"}, {2, "ATACADO SUL"}})
        InsereLinha(
            c, QStringLiteral("fornecedores"),
            {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), QString::fromLatin1(nome)}});
}

inline void InsereEstoqueRelatorio(db::Connection& c, const QDate& hoje) {
    // Emptying first lets a test call this again and get the same rows, not a second set on top.
    LimpaEstoqueRelatorio(c);
    InsereCadastrosEstoque(c);
    InsereCor(c, 1, QStringLiteral("AZUL"));
    InsereCor(c, 2, QStringLiteral("VERMELHO"));
    InsereTamanho(c, 1, QStringLiteral("P"));
    InsereTamanho(c, 2, QStringLiteral("M"));
    for (const ProdutoEstoqueTeste& p :
         {ProdutoEstoqueTeste{1, "CAMISETA", "3.5", "10", "20", 1, 10, 1, 1, "5"},
          {2, "REFRIGERANTE COLA 2L", nullptr, "4", "7.5", 1, 11, 2, 1, "10"},
          {3, "DETERGENTE NEUTRO", "-0.5", "1.25", "2", 2, 20, 1, 2, "0", false},
          {4, "SABAO EM PO", "2.5", "8", "12", 2, 20, 99, 2, "1"},
          {5, "PRODUTO SEM GRUPO", "0", "3", "5", 0, 0, 0, 0, "0"}})
        InsereProdutoEstoque(c, p);
    // The two grades of product 1 add up to its stock: 2 + 1.5 = 3.5. Change them together with
    // the product's row.
    InsereLinha(c, QStringLiteral("produto_grade"),
                {{QStringLiteral("codigo_produto"), 1},
                 {QStringLiteral("codigo_tamanho"), 1},
                 {QStringLiteral("codigo_cor"), 1},
                 {QStringLiteral("qtd"), V("2")}});
    InsereLinha(c, QStringLiteral("produto_grade"),
                {{QStringLiteral("codigo_produto"), 1},
                 {QStringLiteral("codigo_tamanho"), 2},
                 {QStringLiteral("codigo_cor"), 2},
                 {QStringLiteral("qtd"), V("1.5")}});
    // The log of product 1 is a chain in which each row starts where the one before ended: 0 to 5,
    // 5 to 3.5, then 3.5 to 3.5. It ends at the product's stock, and the last row is a change of
    // zero that carries a justification.
    InsereLogEstoque(c, 1, hoje.addDays(-2), V("0"), V("5"), QStringLiteral("Inclusao Entradas"),
                     {{QStringLiteral("cupom"), 7}});
    InsereLogEstoque(c, 1, hoje.addDays(-1), V("5"), V("3.5"), QStringLiteral("Saida"));
    InsereLogEstoque(c, 1, hoje, V("3.5"), V("3.5"), QStringLiteral("Igual"),
                     {{QStringLiteral("justificativa"), QStringLiteral("CONTAGEM")}});
    // The old quantity is null here, so this row has no difference to compute unless the reader
    // treats null as 0.
    InsereLogEstoque(c, 2, hoje, QVariant(), V("2"), QStringLiteral("Outro"));
    // Unit price and total are the same in each movement, whatever the quantity. They agree only
    // for quantity 3 (3 × 2.50 = 7.50); for 1234.5 the product would be 3086.25, so a test can
    // tell a report that reads the stored total from one that multiplies.
    auto movimento = [&](const QDate& d, qint64 produto, const char* qtd, const char* tipo,
                         const char* lancado) {
        InsereLinha(c, QStringLiteral("produtos_extra"),
                    {{QStringLiteral("codigo_produto"), produto},
                     {QStringLiteral("nome_produto"), QStringLiteral("PRODUTO %1").arg(produto)},
                     {QStringLiteral("un"), QStringLiteral("UN")},
                     {QStringLiteral("data"), d},
                     {QStringLiteral("valor_un"), V("2.50")},
                     {QStringLiteral("qtd"), qtd ? V(qtd) : QVariant()},
                     {QStringLiteral("valor_total"), V("7.50")},
                     {QStringLiteral("saida_entrada"), QString::fromLatin1(tipo)},
                     {QStringLiteral("motivo"), QStringLiteral("QUEBRA")},
                     {QStringLiteral("lancado"), QString::fromLatin1(lancado)},
                     {QStringLiteral("nome_usuario"), QStringLiteral("maria")}});
    };
    movimento(hoje, 1, "3", "S", "S");
    movimento(hoje.addDays(-1), 2, "1234.5", "E", "S");
    // A movement with no quantity still has its total of 7.50.
    movimento(hoje, 3, nullptr, "S", "S");
    // The only movement with lancado "N", which lets a test see whether a report filters on that
    // column.
    movimento(hoje, 4, "1", "S", "N");
}

} // namespace tulvar::test
