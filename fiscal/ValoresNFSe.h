#pragma once

// The values of a service invoice: the line total, the ISS and the federal withholdings, each
// rounding with its mode named.

#include "platform/core/Decimal.h"

#include <QString>

#include <optional>

namespace nfse {

// A line's total: quantity times unit value, to two decimals, halves to even. A blank quantity
// counts as 1.
tulvar::Decimal TotalLinhaServico(const std::optional<tulvar::Decimal>& qtd, const tulvar::Decimal& valor);

// Two decimals by the third: upwards when the third decimal is 5 or more, to the nearest otherwise.
// A value with at most two decimals comes back unchanged.
tulvar::Decimal RoundTo5(const tulvar::Decimal& valor);

// What the computation reads of the note (rates in percent).
struct TEntradaValoresNFSe {
    tulvar::Decimal totalServicos;
    tulvar::Decimal deducoes;
    tulvar::Decimal descontoIncondicionado;
    tulvar::Decimal aliquotaIss;
    tulvar::Decimal pis, cofins, ir;
    QString issRetido; // "S", "N" or empty (empty counts as retained)
};

// What it gives, to two decimals as the note keeps them.
struct TValoresNFSe {
    tulvar::Decimal base;
    tulvar::Decimal iss;
    tulvar::Decimal issRetido;
    tulvar::Decimal valorPis, valorCofins, valorIr;
    tulvar::Decimal liquido; // "Valor Liquido da NFSe"
};

// `CalculaValores`: the base (services less deductions and unconditional discount), the ISS of the
// rate on it through RoundTo5, the retained ISS, PIS, COFINS and IR of the base, and the net value
// (services less the retained ISS). Amounts are kept to four decimals inside (halves away from
// zero), and stored to two, halves away from zero.
TValoresNFSe CalculaValores(const TEntradaValoresNFSe& e);

} // namespace nfse
