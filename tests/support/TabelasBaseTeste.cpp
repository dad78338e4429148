/*
 * Creates a small set of base tables on the given connection, skipping those the caller omits and
 * those whose name PostgreSQL already resolves. An existing table is left as it is, whatever its
 * columns, so a second call creates nothing more.
 */
#include "tests/support/TabelasBaseTeste.h"

namespace tulvar::test {

void CriaTabelasBaseMinimas(db::Connection& conexao, const QStringList& omitir) {
    // Name and definition are joined into the DDL as text, since identifiers cannot be bound as
    // parameters; keep both as literals. No definition refers to another table, so the order is
    // free. Unquoted names fold to lower case (CLIENTES becomes clientes), which is why the probe
    // below lowers the name it looks up.
    const QList<QPair<QString, QString>> tabelas{
        {QStringLiteral("ALIQUOTAS"),
         QStringLiteral("ALIQUOTA VARCHAR(2) NOT NULL CONSTRAINT aliquotas_aliquota_key UNIQUE, "
                        "DESCRICAO VARCHAR(45)")},
        {QStringLiteral("CAIMOV1"), QStringLiteral("LANCAMENTO SERIAL PRIMARY KEY")},
        {QStringLiteral("CAIXA"), QStringLiteral("NUMERO SERIAL PRIMARY KEY")},
        {QStringLiteral("CLIENTES"), QStringLiteral("CODIGO SERIAL PRIMARY KEY, NOME VARCHAR(100)")},
        {QStringLiteral("DESPESAS"), QStringLiteral("CODIGO SERIAL PRIMARY KEY")},
        {QStringLiteral("ENTRAD1"), QStringLiteral("NUMERO SERIAL PRIMARY KEY")},
        {QStringLiteral("FORNECEDORES"), QStringLiteral("CODIGO SERIAL PRIMARY KEY")},
        {QStringLiteral("PRODUTOS"), QStringLiteral("CODIGO BIGINT NOT NULL PRIMARY KEY, UN VARCHAR(3)")},
        {QStringLiteral("VENDAS1"), QStringLiteral("NUMERO SERIAL PRIMARY KEY")},
        {QStringLiteral("VENDAS2"), QStringLiteral("PK SERIAL PRIMARY KEY")},
        {QStringLiteral("VENDEDORES"), QStringLiteral("CODIGO SERIAL PRIMARY KEY")},
    };
    for (const auto& [nome, definicao] : tabelas) {
        // Case is ignored, so "clientes" in `omitir` leaves out CLIENTES.
        if (omitir.contains(nome, Qt::CaseInsensitive))
            continue;
        // Probed first, so that a start on a complete database sends no DDL at all.
        if (!conexao.exec(QStringLiteral("select to_regclass(lower(:pNome)) is not null as existe"),
                          {{QStringLiteral("pNome"), nome}})
                 .flag(0, 0)
                 .value_or(false))
            conexao.exec(QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" (") + definicao + u')');
    }
}

} // namespace tulvar::test
