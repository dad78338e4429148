#pragma once

// The one rule that gives an NF-e line its ICMS, substitution and IPI amounts. The totals
// recomputation adds what it gives each line into the header, and the document's item step puts
// the same values into each item, so that the header totals are always the sums of the items.

#include "platform/core/Decimal.h"

#include <QString>

namespace nfe {

// The store's tax regime (`geral_regimecrt`).
enum class TRegimeNFe { SimplesNacional = 0, SimplesExcesso = 1, Normal = 2 };

// The columns of one `nota2` line the rule reads.
struct TColunasLinhaNFe {
    QString p_s = QStringLiteral("P"); // "S" a service line
    QString cst_icms;                  // "000".."090" or the CSOSN "101".."900"
    QString cst_ipi;                   // two digits, maybe followed by a blank
    QString ipi_tipo_calculo = QStringLiteral("P");
    tulvar::Decimal valor_total;
    tulvar::Decimal icms, reducao, base_icms;
    // Kept with their stored meaning: `icms_subst` is the share of the ICMS base that forms the
    // substitution base, `porc_subst` the substitution rate.
    tulvar::Decimal icms_subst, porc_subst;
    tulvar::Decimal base_subs, valor_subs; // as the tax dialog left them
    tulvar::Decimal ipi, base_ipi, valor_ipi, ipi_qtd_un_padrao, ipi_valor_un;
    tulvar::Decimal reducao_issqn;
};

// What the rule gives a line, at two decimals. The item carries `base_icms` to `valor_subs` and,
// when `ipiNoCabecalho`, `valor_ipi`; the header adds them all, and `valor_total` to its IPI base
// when `ipiNoCabecalho`. `base_ipi`/`valor_ipi` are the line's IPI columns after the rule.
struct TImpostosLinhaNFe {
    tulvar::Decimal base_icms, valor_icms;
    tulvar::Decimal base_subs, valor_subs;
    tulvar::Decimal base_ipi, valor_ipi;
    bool ipiNoCabecalho = false;
    // Which of the line's own columns the rule computed (and the recomputation stores): the
    // ICMS pair only where its base comes from `valor_total`, the substitution pair only where
    // it is computed rather than typed in the tax dialog.
    bool gravaIcms = false;
    bool gravaSubs = false;
    tulvar::Decimal base_iss; // a service line: its ISS base
};

// `finalidade`: the note's purpose, 1 a complementary note.
TImpostosLinhaNFe RegraLinhaNFe(const TColunasLinhaNFe& linha, TRegimeNFe regime, int finalidade);

// The header sums of the rule's amounts over a note's lines.
struct TTotaisImpostosNFe {
    tulvar::Decimal base_icms, valor_icms, base_subs, icms_subs, base_ipi, valor_ipi;
    tulvar::Decimal base_iss, valor_produtos, valor_servicos;
    void Soma(const TColunasLinhaNFe& linha, const TImpostosLinhaNFe& impostos);
};

} // namespace nfe
