/*
 * Fills a test database with a few customers whose dates and amounts give report filters and
 * totals that can be worked out by hand. fixtureRelatorioClientes empties the customer tables,
 * then inserts groups and salespeople before the customers that name them, then the installments
 * and last the settings rows. bancoRelatorioClientes runs it on a new database and hands that
 * database to the caller. The rows use literal dates, so changing kHojeRelatorio does not move
 * them.
 */
#pragma once

// One small fixture for the customer report tests: two groups, three salespeople (one without
// customers), four customers (one with a trade name and two dependants, one who never bought,
// one whose only installment in December is paid, one without a group) and their installments,
// on 17/12/2026.

#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/TestDatabase.h"

#include <QDate>

#include <memory>

namespace tulvar::test {

// Seen from this day, an installment due on 7/12 is 10 days late and one due on 27/12 is not yet
// due.
inline const QDate kHojeRelatorio(2026, 12, 17);

inline void fixtureRelatorioClientes(db::Connection& c) {
    limpaTabelasClientes(c);
    insereGrupoCliente(c, 1, QStringLiteral("VAREJO"));
    insereGrupoCliente(c, 2, QStringLiteral("ATACADO"));
    insereVendedor(c, 1, QStringLiteral("JOAO VENDAS"));
    insereVendedor(c, 2, QStringLiteral("MARIA VENDAS"));
    insereVendedor(c, 3, QStringLiteral("PEDRO SEM CLIENTES"));
    // Decodes UTF-8, as accented names such as SÃO JOSÉ need, and wraps the text in the QVariant
    // that a column value takes.
    const auto s = [](const char* t) { return QVariant(QString::fromUtf8(t)); };
    // A birthday filter has both hits and misses: May holds ANA, CARLA and the dependants CAIO and
    // DUDA, while BIA falls in March and BRUNO in December.
    insereCliente(c, 1, QStringLiteral("ANA SOUZA"),
                  {{QStringLiteral("fantasia"), s("ANA MODAS")},
                   {QStringLiteral("codigo_grupo"), 1},
                   {QStringLiteral("vincula_vendedor"), 1},
                   {QStringLiteral("codigo_vendedor"), 1},
                   {QStringLiteral("nome_vendedor"), s("JOAO VENDAS")},
                   {QStringLiteral("nascimento"), QDate(1980, 5, 10)},
                   {QStringLiteral("ultima_compra"), QDate(2026, 1, 10)},
                   {QStringLiteral("data_cadastro"), QDate(2025, 3, 1)},
                   {QStringLiteral("nome_dependente1"), s("BIA")},
                   {QStringLiteral("nascimento_dependente1"), QDate(2010, 3, 5)},
                   {QStringLiteral("nome_dependente2"), s("CAIO")},
                   {QStringLiteral("nascimento_dependente2"), QDate(2012, 5, 20)},
                   {QStringLiteral("endereco"), s("RUA DAS FLORES")},
                   {QStringLiteral("numero"), s("10")},
                   {QStringLiteral("bairro"), s("CENTRO")},
                   {QStringLiteral("nome_cidade"), s("FLORIANOPOLIS")},
                   {QStringLiteral("nome_estado"), s("SC")},
                   {QStringLiteral("cep"), s("88000-000")},
                   {QStringLiteral("telefone"), s("(48) 3222-0001")},
                   {QStringLiteral("celular"), s("(48) 99999-0001")},
                   {QStringLiteral("email"), s("ana@example.com")},
                   {QStringLiteral("cpf"), s("123.456.789-09")}});
    insereCliente(c, 2, QStringLiteral("BRUNO LIMA"),
                  {{QStringLiteral("codigo_grupo"), 1},
                   {QStringLiteral("vincula_vendedor"), 2},
                   {QStringLiteral("nascimento"), QDate(1975, 12, 1)},
                   {QStringLiteral("data_cadastro"), QDate(2026, 6, 15)},
                   {QStringLiteral("nome_dependente1"), s("DUDA")},
                   {QStringLiteral("nascimento_dependente1"), QDate(2015, 5, 2)},
                   {QStringLiteral("endereco"), s("AV. BRASIL")},
                   {QStringLiteral("numero"), s("200")},
                   {QStringLiteral("nome_cidade"), s("SÃO JOSÉ")},
                   {QStringLiteral("nome_estado"), s("SC")},
                   {QStringLiteral("telefone"), s("(48) 3222-0002")}});
    // Last purchase 17 days before kHojeRelatorio, against 341 days for ANA and 381 for DANIEL.
    insereCliente(c, 3, QStringLiteral("CARLA DIAS"),
                  {{QStringLiteral("codigo_grupo"), 2},
                   {QStringLiteral("vincula_vendedor"), 1},
                   {QStringLiteral("nascimento"), QDate(1990, 5, 30)},
                   {QStringLiteral("ultima_compra"), QDate(2026, 11, 30)},
                   {QStringLiteral("data_cadastro"), QDate(2026, 11, 1)}});
    // vincula_vendedor 0 matches none of the salespeople inserted above, so this customer has
    // neither group nor salesperson.
    insereCliente(c, 4, QStringLiteral("DANIEL SEM GRUPO"),
                  {{QStringLiteral("vincula_vendedor"), 0},
                   {QStringLiteral("ultima_compra"), QDate(2025, 12, 1)},
                   {QStringLiteral("data_cadastro"), QDate(2024, 1, 1)}});
    // ANA owes 100.00 overdue and 50.00 still to come; with BRUNO's 200.00 and DANIEL's 40.00 the
    // open total is 390.00, of which 340.00 is overdue. The two received installments add up to
    // 110.00.
    insereParcela(c, 1, dec("100.00"), QDate(2026, 12, 7));
    insereParcela(c, 1, dec("50.00"), QDate(2026, 12, 27));
    insereParcela(c, 1, dec("30.00"), QDate(2026, 12, 1),
                  {{QStringLiteral("recebido"), QStringLiteral("S")}});
    insereParcela(c, 2, dec("200.00"), QDate(2026, 12, 16));
    insereParcela(c, 3, dec("80.00"), QDate(2026, 12, 10),
                  {{QStringLiteral("recebido"), QStringLiteral("S")}});
    insereParcela(c, 4, dec("40.00"), QDate(2026, 12, 5));
    // There is no grace, interest is 3% a month and the fine rate is zero, so 100.00 ten days late
    // gains 100.00 x 3% / 30 x 10 = 1.00, with no rounding to ten centavos.
    insereParametrosCaixa(c, 1,
                          {{QStringLiteral("dias_carencia"), 0},
                           {QStringLiteral("juros_mensal"), dec("3")},
                           {QStringLiteral("dias_carencia_multa"), 99},
                           {QStringLiteral("juros_multa"), dec("0")},
                           {QStringLiteral("tipo_rec_parc"), QStringLiteral("A")},
                           {QStringLiteral("arredondar_ultima_casa"), QStringLiteral("N")}});
    insereParametrosNota(c, 1, QStringLiteral("LOJA DO BAIRRO"), QStringLiteral("FLORIANOPOLIS"));
}

// A database of the test's own holding the fixture.
inline std::unique_ptr<TestDatabase> bancoRelatorioClientes() {
    auto db = std::make_unique<TestDatabase>();
    fixtureRelatorioClientes(db->conn());
    return db;
}

} // namespace tulvar::test
