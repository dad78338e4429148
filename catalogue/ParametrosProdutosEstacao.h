#pragma once

// This station's row of `parametros_produtos`: read (a new row when the station has none) and
// saved. The product register and the purchase entry read these settings.

#include "platform/db/Connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

struct OpcaoParametroProduto {
    enum class Tipo { SN, Logico }; // "S"/"N" text, or a boolean column
    QString coluna;
    QString rotulo;
    Tipo tipo;
};
// The tick boxes of the screen, in its order.
const QList<OpcaoParametroProduto>& OpcoesParametrosProdutos();

struct ParametrosProdutosEstacao {
    bool novo = true;
    QString ajustar_margem_valor = QStringLiteral("2");
    QMap<QString, bool> marcados; // column -> ticked (an unset value shows unticked)
    int casas_decimais = 2;
    int casas_decimais_entrada = 2;
};

ParametrosProdutosEstacao LeParametrosProdutos(tulvar::db::Connection& conexao, int estacao);
// Inserts the new row or updates the station's row, every value a parameter.
void GravaParametrosProdutos(tulvar::db::Connection& conexao, int estacao,
                             const ParametrosProdutosEstacao& p);
