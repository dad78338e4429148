/*
 * Names and builds the three work tables of one station. A prefix per table joined to the station
 * number gives the name, and Criacao supplies the text that follows that name when the table is
 * created. Creating, emptying and dropping are handed to the shared station-table helpers, which
 * all walk the same table list. TTabelasOrcamento holds nothing but the number, so a name is
 * rebuilt at each call.
 */
#include "quotes/TabelasOrcamento.h"

#include "quotes/TabelasEstacao.h"
#include "shell/ParametrosEstacao.h"

namespace tulvar::quotes {

namespace {

// The header table is made from an empty select, which takes the columns of orcamentos1 as they
// stand at that moment but no rows, defaults or keys. The two line tables spell out their columns,
// since they carry a serial pk of their own.
QString Criacao(TabelaOrcamento t) {
    switch (t) {
    case TabelaOrcamento::Orcamentos1:
        return QStringLiteral(" AS (SELECT * FROM orcamentos1 WHERE 1 = -1)");
    case TabelaOrcamento::Orcamentos2:
        return QStringLiteral(
            " (pk serial primary key, codigo_produto bigint, nome_produto varchar(100), un varchar(3), "
            "custo_un numeric(14,2), qtd numeric(10,3), valor_un_vista numeric(14,2), "
            "valor_total_vista numeric(14,2), valor_un_prazo numeric(14,2), valor_total_prazo numeric(14,2), "
            "aliquota varchar(2), icms numeric(6,2), comissao_tabela_preco NUMERIC(14,2) DEFAULT 0, "
            "nome_tabela_preco VARCHAR(60), ml NUMERIC(14,2) DEFAULT 0, desconto NUMERIC(14,2) DEFAULT 0, "
            "tipo char(1) DEFAULT 'P' )");
    case TabelaOrcamento::Orcamentos3:
        return QStringLiteral(
            " (pk serial primary key, codigo_servico bigint, nome_servico varchar(100), custo_un "
            "numeric(14,2), "
            "qtd numeric(10,3), valor_un numeric(14,2), valor_total numeric(14,2), aliquota varchar(2))");
    }
    return {};
}

} // namespace

QString PrefixoTabela(TabelaOrcamento t) {
    switch (t) {
    case TabelaOrcamento::Orcamentos1:
        return QStringLiteral("TmpOrcamentos1");
    case TabelaOrcamento::Orcamentos2:
        return QStringLiteral("TmpOrcamentos2");
    case TabelaOrcamento::Orcamentos3:
        return QStringLiteral("TmpOrcamentos3");
    }
    return {};
}

// The quoted name built here is thrown away: the call is made so that a number stationTable
// refuses stops the construction, not a later statement.
TTabelasOrcamento::TTabelasOrcamento(const QString& estacao) : estacao_(NumeroEstacao(estacao)) {
    // A negative number is a whole number but names no station's table.
    sql(TabelaOrcamento::Orcamentos1);
}

// Lower case, as PostgreSQL folds unquoted names: Orcamentos1 at station 12 gives
// tmporcamentos1_12.
QString TTabelasOrcamento::nome(TabelaOrcamento t) const {
    return PrefixoTabela(t).toLower() + u'_' + QString::number(estacao_);
}

QString TTabelasOrcamento::sql(TabelaOrcamento t) const {
    return db::stationTable(PrefixoTabela(t), QString::number(estacao_));
}

void CriaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t) {
    CriaTabelasEstacao(c, kTabelasOrcamento, t, Criacao);
}

void EsvaziaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t) {
    EsvaziaTabelasEstacao(c, kTabelasOrcamento, t);
}

void DescartaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t) noexcept {
    DescartaTabelasEstacao(c, kTabelasOrcamento, t);
}

} // namespace tulvar::quotes
