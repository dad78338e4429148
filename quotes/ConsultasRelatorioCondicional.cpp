/*
 * Builds and runs the queries of the consignment reports over condicional1, the headers, and
 * condicional2, the lines. The still-out condition, quantity and value are SQL fragments from pos
 * that are pasted into the statements, so the aliases c1 and c2 must stay as they are. Column
 * names come from literals, while codes, dates and states travel as named parameters. ValorNaRua
 * serves both customer and seller, with the two roles swapped by its callers.
 */
#include "quotes/ConsultasRelatorioCondicional.h"

#include "pos/CondicionalNaRua.h"

namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Pasted bare after WHERE or AND, so the fragment has to hold together as a single condition.
const QString kNaRua = QLatin1String(pos::kLinhaCondicionalNaRua);
const QString kQtd = QLatin1String(pos::kQtdCondicionalNaRua);
const QString kValor = QLatin1String(pos::kValorCondicionalNaRua);
// The blanks at both ends separate the fragment from the words joined to it. Being an inner join,
// it drops a consignment that has no lines.
const QString kLinhas = S(" FROM condicional1 c1 JOIN condicional2 c2 ON c2.numero = c1.numero ");

// A consignment's value still out, one row per consignment of the customer or of the seller, with
// the other party's code and name.
db::Result ValorNaRua(db::Connection& c, const char* filtro, const char* codigo, const char* nome,
                      qint64 valor) {
    // The same text goes into the select list and into GROUP BY, which keeps the two in step as
    // SQL requires.
    const QString outro = S("c1.") + QLatin1String(codigo) + S(", c1.") + QLatin1String(nome);
    // Adds up the lines of each consignment: two lines with 10.00 and 5.00 still out give one row
    // with 15.00.
    return c.exec(S("SELECT c1.numero, c1.emissao, ") + outro + S(", SUM(") + kValor + S(") AS valor_total") +
                      kLinhas + S("WHERE c1.") + QLatin1String(filtro) + S(" = :pCod AND ") + kNaRua +
                      S(" GROUP BY c1.numero, c1.emissao, ") + outro + S(" ORDER BY c1.numero"),
                  {{S("pCod"), valor}});
}

} // namespace

db::Result CondicionalPorProduto(db::Connection& c, qint64 produto) {
    // Nothing is grouped here, so a product standing on two lines of one consignment gives two
    // rows.
    return c.exec(S("SELECT c1.emissao, ") + kQtd +
                      S(" AS qtd, c1.codigo_cliente, c1.nome_cliente, c1.numero") + kLinhas +
                      S("WHERE c2.codigo_produto = :pCod AND ") + kNaRua + S(" ORDER BY c1.numero, c2.pk"),
                  {{S("pCod"), produto}});
}

db::Result CondicionalPorCliente(db::Connection& c, qint64 cliente) {
    return ValorNaRua(c, "codigo_cliente", "codigo_vendedor", "nome_vendedor", cliente);
}

db::Result CondicionalPorVendedor(db::Connection& c, qint64 vendedor) {
    return ValorNaRua(c, "codigo_vendedor", "codigo_cliente", "nome_cliente", vendedor);
}

// BETWEEN takes in both end dates. The quantity and value are those stored on the line, not the
// still-out expressions used above.
db::Result CondicionalClienteDetalhado(db::Connection& c, qint64 cliente, const QDate& de, const QDate& ate) {
    // One row per line: two equal lines of one consignment are two lines handed out.
    return c.exec(
        S("SELECT c1.numero, c1.emissao, c2.codigo_produto, c2.nome_produto, c2.valor_un, c2.qtd, "
          "c2.un, c2.valor_total") +
            kLinhas +
            S("WHERE c1.codigo_cliente = :pCod AND c1.lancado = :pS AND c1.emissao BETWEEN :de AND "
              ":ate AND c2.devolvido = :pN ORDER BY c1.numero, c2.pk"),
        {{S("pCod"), cliente}, {S("pS"), S("S")}, {S("de"), de}, {S("ate"), ate}, {S("pN"), S("N")}});
}

db::Result CondicionalNaRua(db::Connection& c, OrdemNaRua ordem) {
    // A consignment of a customer without a record (the consumer, 0) is out all the same.
    const QString colunas =
        S("c1.emissao, c1.codigo_cliente, c1.nome_cliente, k.endereco, k.telefone, k.telefone_empresa, "
          "c1.codigo_vendedor");
    // The join yields a row per line and DISTINCT folds them: a customer with two consignments of
    // the same day and seller appears once, since the number is not selected. PostgreSQL wants the
    // ORDER BY columns of a SELECT DISTINCT in its select list, so a new sort column must be added
    // to colunas too.
    return c.exec(S("SELECT DISTINCT ") + colunas + kLinhas +
                  S("LEFT JOIN clientes k ON k.codigo = c1.codigo_cliente WHERE ") + kNaRua +
                  (ordem == OrdemNaRua::Endereco
                       ? S(" ORDER BY k.endereco, c1.emissao, c1.codigo_cliente, c1.codigo_vendedor")
                       : S(" ORDER BY c1.emissao, k.endereco, c1.codigo_cliente, c1.codigo_vendedor")));
}

TDadosComodato DadosComodato(db::Connection& c, TipoComodato tipo, std::optional<qint64> cliente) {
    // Each condition is kept apart from its parameter, and every query adds both halves of the
    // ones it uses, so that no parameter goes without its placeholder.
    QString doTipo, doCliente;
    db::Params pTipo, pCliente;
    if (tipo != TipoComodato::Todos) {
        // A consignment whose kind is null counts as 0, that is, as Condicional.
        doTipo = S(" AND COALESCE(c1.tipo, 0) = :pTipo");
        pTipo = {{S("pTipo"), int(tipo)}};
    }
    if (cliente && *cliente > 0) {
        doCliente = S(" AND c1.codigo_cliente = :cCod");
        pCliente = {{S("cCod"), *cliente}};
    }
    TDadosComodato d;
    // The name of the customer's record wins, and the one stored on the consignment fills in when
    // there is no record. WHERE TRUE lets the optional conditions all begin with AND.
    d.clientes =
        c.exec(S("SELECT c1.numero AS numero_condicional, c1.codigo_cliente, COALESCE(k.nome, "
                 "c1.nome_cliente) AS nome, "
                 "k.telefone, k.endereco, k.numero, k.bairro, k.nome_cidade, k.nome_estado, k.cep, k.email, "
                 "k.ultima_compra FROM condicional1 c1 LEFT JOIN clientes k ON k.codigo = c1.codigo_cliente "
                 "WHERE TRUE") +
                   doTipo + doCliente + S(" ORDER BY c1.numero"),
               pTipo + pCliente);
    d.linhas = c.exec(S("SELECT c1.numero, c1.codigo_cliente, c1.nome_cliente, c1.total, c1.codigo_vendedor, "
                        "c1.nome_vendedor, c2.codigo_produto, c2.nome_produto, c2.un, c2.valor_un, c2.qtd, "
                        "c2.valor_total") +
                          kLinhas + S("WHERE c1.lancado = :pS AND c2.devolvido = :pN") + doTipo + doCliente +
                          S(" ORDER BY c1.numero, c2.pk"),
                      db::Params{{S("pS"), S("S")}, {S("pN"), S("N")}} + pTipo + pCliente);
    d.vendedores = c.exec(S("SELECT DISTINCT c1.numero, c1.codigo_vendedor, c1.nome_vendedor, c1.total FROM "
                            "condicional1 c1 WHERE TRUE") +
                              doCliente + S(" ORDER BY c1.numero"),
                          pCliente);
    return d;
}

} // namespace tulvar::quotes
