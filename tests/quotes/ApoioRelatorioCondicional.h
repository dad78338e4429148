/*
 * Fills a test database with the consignments described above and hands back their keys.
 * Customers, sellers and products go in first, because each consignment header needs a customer
 * and a seller key; the number returned for a header then keys the insertion of its lines. Line
 * totals are computed from quantity and price, while header totals are written by hand, so the two
 * must be kept in step. The returned struct lets a test filter by key without assuming any
 * numbering.
 */
#pragma once

// The consignment reports' fixture, December 2026: two customers and two sellers, five
// consignments of two products.
//   A  MARIA, CARLA, 01/12, booked, on approval: 2 CANECA open; 5 PRATO closed with 2 returned
//      (3 still out).
//   B  MARIA, CARLA, 01/12, booked, a loan: 3 CANECA open, 1 of them returned (2 still out).
//   C  MARIA, PEDRO, 03/12, booked, on approval: its one line closed in full.
//   D  JOSE, PEDRO, 02/12, reversed (not booked): 4 CANECA open.
//   E  JOSE, CARLA, 02/12, booked, a loan: 1 PRATO open.
//   F  ANA, LUIZ, 04/12, booked, on approval: its one line closed with 1 of 2 PRATO still out.

#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Registros.h"

#include <QDate>

namespace tulvar::test {

struct CondicionaisRelatorio {
    // Keys returned by the customer and seller insertions; 0 until InsereCondicionaisRelatorio has
    // filled them.
    qint64 maria = 0, jose = 0, ana = 0, carla = 0, pedro = 0, luiz = 0;
    // Consignment numbers, one per letter of the table above.
    qint64 a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

// The total covers the whole quantity, whatever has come back: 5 at 6.00 is stored as 30.00 even
// with 2 returned. The closed flag and the returned quantity are independent arguments, so a line
// can be closed with pieces still out, or open with some already returned.
inline qint64 InsereLinhaRelatorio(db::Connection& c, qint64 numero, qint64 produto, const char* nome,
                                   const char* qtd, const char* valorUn, const char* devolvido,
                                   const char* devolvida) {
    const Decimal q = Decimal::fromString(QLatin1String(qtd)),
                  v = Decimal::fromString(QLatin1String(valorUn));
    return InsereItemCondicional(c, numero, produto, QLatin1String(qtd),
                                 {{QStringLiteral("nome_produto"), QLatin1String(nome)},
                                  {QStringLiteral("un"), QStringLiteral("UN")},
                                  {QStringLiteral("valor_un"), QVariant::fromValue(v)},
                                  {QStringLiteral("valor_total"), QVariant::fromValue(q * v)},
                                  {QStringLiteral("devolvido"), QLatin1String(devolvido)},
                                  {QStringLiteral("qtd_devolvida"), QLatin1String(devolvida)}});
}

inline CondicionaisRelatorio InsereCondicionaisRelatorio(db::Connection& c) {
    CondicionaisRelatorio f;
    // The only customer with every contact field filled; the other two leave gaps, so a report
    // also meets absent values.
    f.maria = InsereCliente(c, QStringLiteral("MARIA DAS DORES"),
                            {{QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES")},
                             {QStringLiteral("numero"), QStringLiteral("10")},
                             {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                             {QStringLiteral("nome_cidade"), QStringLiteral("PATOS")},
                             {QStringLiteral("nome_estado"), QStringLiteral("PB")},
                             {QStringLiteral("cep"), QStringLiteral("58700-000")},
                             {QStringLiteral("telefone"), QStringLiteral("3421-1111")},
                             {QStringLiteral("telefone_empresa"), QStringLiteral("3421-2222")},
                             {QStringLiteral("email"), QStringLiteral("maria@exemplo.com.br")},
                             {QStringLiteral("ultima_compra"), QDate(2026, 11, 20)}});
    f.jose = InsereCliente(c, QStringLiteral("JOSE FERREIRA"),
                           {{QStringLiteral("endereco"), QStringLiteral("AV BRASIL")},
                            {QStringLiteral("telefone"), QStringLiteral("3421-3333")}});
    f.ana = InsereCliente(c, QStringLiteral("ANA LIMA"),
                          {{QStringLiteral("endereco"), QStringLiteral("TRAVESSA SOL")}});
    f.carla = InsereVendedor(c, QStringLiteral("CARLA"));
    f.pedro = InsereVendedor(c, QStringLiteral("PEDRO"));
    f.luiz = InsereVendedor(c, QStringLiteral("LUIZ"));
    // Codes 1 and 2 are fixed here and repeated, with the same names, in the line insertions
    // below.
    InsereProduto(c, 1, QStringLiteral("CANECA AZUL"));
    InsereProduto(c, 2, QStringLiteral("PRATO FUNDO"));
    // Writes one header and returns its number. Customer and seller names are stored in the header
    // beside their codes, so they must match the registered ones. A tipo of 0 is an approval and 1
    // a loan.
    auto cabecalho = [&](qint64 cliente, const QString& nome, qint64 vendedor, const QString& nomeVendedor,
                         const QDate& emissao, const char* lancado, int tipo, const char* total) {
        return InsereCondicional(c, cliente, QLatin1String(lancado),
                                 {{QStringLiteral("nome_cliente"), nome},
                                  {QStringLiteral("codigo_vendedor"), vendedor},
                                  {QStringLiteral("nome_vendedor"), nomeVendedor},
                                  {QStringLiteral("emissao"), emissao},
                                  {QStringLiteral("tipo"), tipo},
                                  {QStringLiteral("total"), QLatin1String(total)}});
    };
    const QString maria = QStringLiteral("MARIA DAS DORES"), jose = QStringLiteral("JOSE FERREIRA");
    // 2 x 10.00 + 5 x 6.00 = 50.00; returned pieces are not deducted from a header total.
    f.a = cabecalho(f.maria, maria, f.carla, QStringLiteral("CARLA"), {2026, 12, 1}, "S", 0, "50.00");
    InsereLinhaRelatorio(c, f.a, 1, "CANECA AZUL", "2", "10.00", "N", "0");
    InsereLinhaRelatorio(c, f.a, 2, "PRATO FUNDO", "5", "6.00", "S", "2");
    f.b = cabecalho(f.maria, maria, f.carla, QStringLiteral("CARLA"), {2026, 12, 1}, "S", 1, "30.00");
    InsereLinhaRelatorio(c, f.b, 1, "CANECA AZUL", "3", "10.00", "N", "1");
    f.c = cabecalho(f.maria, maria, f.pedro, QStringLiteral("PEDRO"), {2026, 12, 3}, "S", 0, "10.00");
    InsereLinhaRelatorio(c, f.c, 1, "CANECA AZUL", "1", "10.00", "S", "1");
    // Dated 02/12 but inserted after the one of 03/12, so insertion order and date order differ.
    // The "N" is what marks it as not booked.
    f.d = cabecalho(f.jose, jose, f.pedro, QStringLiteral("PEDRO"), {2026, 12, 2}, "N", 0, "40.00");
    InsereLinhaRelatorio(c, f.d, 1, "CANECA AZUL", "4", "10.00", "N", "0");
    f.e = cabecalho(f.jose, jose, f.carla, QStringLiteral("CARLA"), {2026, 12, 2}, "S", 1, "6.00");
    InsereLinhaRelatorio(c, f.e, 2, "PRATO FUNDO", "1", "6.00", "N", "0");
    f.f = cabecalho(f.ana, QStringLiteral("ANA LIMA"), f.luiz, QStringLiteral("LUIZ"), {2026, 12, 4}, "S", 0,
                    "12.00");
    InsereLinhaRelatorio(c, f.f, 2, "PRATO FUNDO", "2", "6.00", "S", "1");
    return f;
}

} // namespace tulvar::test
