#pragma once

// Test set-up: the reference tables as the schema upgrade leaves them before the seeding, and
// empty. They come from the template database, which the start-up's own base-schema and table
// steps built; the changes that the column and type steps make to these tables are applied here
// as well, until the template gets them from those steps.

#include "platform/db/Connection.h"

#include <QString>

namespace tulvar::test {

inline void preparaTabelasReferencia(db::Connection& c) {
    c.execBatch(QStringLiteral(
        "TRUNCATE paises, tipo_documento, tipo_perda, tipo_receita, tab_cest, situacao, situacao_servico, "
        "unidade_medida, numeros, cidades, cfop, configuracao_cfop RESTART IDENTITY CASCADE;"
        "ALTER TABLE unidade_medida ALTER COLUMN un TYPE character varying(3);"
        "ALTER TABLE cfop ALTER COLUMN descricao TYPE character varying(400);"
        "ALTER TABLE cfop ADD COLUMN IF NOT EXISTS baixar_estoque_nfe BOOLEAN DEFAULT false;"
        "ALTER TABLE configuracao_cfop ADD COLUMN IF NOT EXISTS cst_issqn VARCHAR(3), "
        "ADD COLUMN IF NOT EXISTS issqn NUMERIC(6,2), ADD COLUMN IF NOT EXISTS descricao_issqn VARCHAR(200), "
        "ADD COLUMN IF NOT EXISTS reducao_issqn NUMERIC(6,2) DEFAULT 0, "
        "ADD COLUMN IF NOT EXISTS p_credsn NUMERIC(14,2) DEFAULT 0, "
        "ADD COLUMN IF NOT EXISTS pdif NUMERIC(14,2) DEFAULT 0, "
        "ADD COLUMN IF NOT EXISTS mva_ajustado NUMERIC(14,2) DEFAULT 0, "
        "ADD COLUMN IF NOT EXISTS cenq_ipi VARCHAR(3);"));
}

} // namespace tulvar::test
