#pragma once

#include "pos/InicioVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QString>
#include <QStringList>

#include <optional>

// How the sale screen sets itself up for the station and the business type: which document types
// it offers, where the cursor starts, how many decimals quantities and prices take and which
// branch fields it shows. Plain answers that the screen applies.

namespace tulvar::pos {

constexpr int kTipoVarejo = 1;
constexpr int kTipoOtica = 2;
constexpr int kTipoPosto = 5;

// The document-type selector `np`: the items offered, whether it is shown and its first value.
struct TSeletorDocumento {
    QStringList itens;
    bool visivel = false;
    QString inicial;
};
TSeletorDocumento SeletorDocumento(const TModoFiscal& modo, int tipoNegocio);

enum class TFocoInicial { Documento, CodigoCliente, CodigoVendedor, GradeProdutos, CodigoMecanico };
// The first focus from the station's `parametros_venda` row.
TFocoInicial FocoInicial(const TParametros& parametrosVenda);

// A column's decimals and its display and edit format.
struct TCasasDecimais {
    int casas = 2;
    QString formato;
};
// Quantity decimals (`CASAS_DECIMAIS_QTD`): 3 or 4, anything else as designed (none).
std::optional<TCasasDecimais> CasasQuantidade(std::optional<qint64> casas);
// Unit-price decimals (`CASAS_DECIMAIS`): 2, 3 or 4, anything else as designed (none).
std::optional<TCasasDecimais> CasasPreco(std::optional<qint64> casas);
// "#,##0.00", "#,###0.000", "#,####0.0000".
QString FormatoCasas(int casas);

// What the business type shows of the header and the action bar.
struct TLayoutRamo {
    bool puxadas = true;         // "[F4] - P. CO", "[F5] - P. OR", "[F7] - P. OS"
    bool pagtoNoLugarCO = false; // "[Alt + P] - Pagto" takes the place of "[F4] - P. CO"
    bool mecanico = false;
    bool placaKmComplemento = false;
    bool farmacia = false; // doctor panel, status labels, government programme columns, its button
    bool limiteSPC = true; // "Limite" and "Consultar SPC" may be shown
    bool cpfLargo = false; // the CPF/CNPJ field takes the room of the plate fields
};
TLayoutRamo LayoutRamo(int tipoNegocio, const TParametros& parametrosVenda);

} // namespace tulvar::pos
