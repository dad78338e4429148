/*
 * Holds a table of note lines with the taxes expected of each, kept as text and turned into
 * decimals on use. A case reaches the code under test in two ways: Colunas gives the rule's input
 * structure directly, and GravaLinhaCasoNFe stores the same columns as a nota2 row. Both read the
 * same fields, so a column added to the struct has to be added to both or the two tests drift
 * apart. The expected values, the regime and the purpose go into neither, and a test takes them
 * from the case itself.
 */
#pragma once

// The cases of the NF-e line rule, one per regime and code: the columns of a line and what the
// line carries. The rule's own test and the document's item test both walk this table, so that
// the header totals and the items agree line by line. Header-only: its users link the nfe folder.

#include "nfe/RegistroNFe.h"
#include "nfe/RegraLinhaNFe.h"
#include "platform/core/Decimal.h"

#include <QString>

#include <stdexcept>
#include <vector>

namespace tulvar::test {

// The table fills this aggregate with designated initializers, which must follow the order of
// declaration: moving a field breaks the cases that name it, and a declared constructor would rule
// the syntax out. The defaults describe a product line of 100.00 with no rates, so a case names
// only what differs. The pointers refer to string literals and own nothing.
struct CasoRegraLinhaNFe {
    const char* nome;
    // The same code gives different results by regime: 900 with a rate of 18 and a typed base
    // carries ICMS under SimplesNacional, but nothing under Normal or SimplesExcesso.
    nfe::TRegimeNFe regime = nfe::TRegimeNFe::Normal;
    // Is 1 in the complementary cases and 0 in the others. With 1, code 000 takes the typed base
    // 30.00 less 10 percent of the line's 100.00, which is 20.00, and 18 percent of that is 3.60.
    int finalidade = 0;
    // The line's columns, as text.
    const char* p_s = "P";
    const char* cst_icms = "000";
    // At 100.00 a percentage reads directly as an amount. The rounding cases change it: 1 percent
    // of 12.50 is 0.125 and becomes 0.12, while 1 percent of 13.50 is 0.135 and becomes 0.14.
    const char* valor_total = "100.00";
    // A rate of 0 does not empty the line: codes 010 and 051 still carry the base 100.00, and 010
    // its substitution too. Under SimplesNacional, code 900 without a rate carries no ICMS base at
    // all.
    const char* icms = "0";
    // Percentage taken off the base before the rate applies: 100.00 less 10 percent is 90.00, and
    // 18 percent of that is 16.20.
    const char* reducao = "0";
    // The typed base counts for code 090, for 900 under SimplesNacional and for the complementary
    // 000. With 090, 80.00 less 10 percent is 72.00, and at 18 percent gives 12.96. Codes 202 and
    // 500 are given one as well and carry no ICMS.
    const char* base_icms = "0";
    // Applies to the base after the reduction: for code 070, 200.00 less 10 percent is 180.00, and
    // 140 percent of that is 252.00. For 201, 100.00 less 50 percent is 50.00, which gives 70.00.
    const char* icms_subst = "0";
    // Rate on the substitution base: 18 percent of 252.00 is 45.36, and of 70.00 is 12.60.
    const char* porc_subst = "0";
    // Typed substitution, carried unchanged by 090 and, under SimplesNacional, by 900, 202 and
    // 203. Code 500 and the excess regime are given one too and are expected to carry zero.
    const char* base_subs = "0";
    const char* valor_subs = "0";
    // Has a trailing blank here and in the cases with 50, but not in the one with 99. Neither
    // Colunas nor the stored row trims it, so the code under test meets both forms.
    const char* cst_ipi = "53 ";
    // P takes a percentage of the line's value, V multiplies the quantity by an amount per unit.
    const char* ipi_tipo_calculo = "P";
    const char* ipi = "0";
    const char* base_ipi = "0";
    // Kept as typed under code 53, but not under 99: there a typed 4.00 with a rate of 0 is
    // expected to become 0.00.
    const char* valor_ipi = "0";
    // With V, 10 units at 0.35 give an IPI of 3.50, and the expected IPI base stays 0.
    const char* ipi_qtd_un_padrao = "0";
    const char* ipi_valor_un = "0";
    const char* reducao_issqn = "0";
    // What the line carries: ICMS base and value, ST base and value, IPI base and value (the
    // line's columns), whether the IPI enters the header, and a service line's ISS base.
    const char* e_base_icms = "0.00";
    const char* e_valor_icms = "0.00";
    const char* e_base_subs = "0.00";
    const char* e_valor_subs = "0.00";
    // Repeats the default of the typed column, because with code 53 the line keeps what was typed:
    // 100.00 and 2.00 in the case that sets them.
    const char* e_base_ipi = "0";
    const char* e_valor_ipi = "0";
    // True only in the two product cases with code 50. The typed 2.00 under code 53 stays out of
    // the header, and so does the service line, although its code is 50.
    bool e_ipiNoCabecalho = false;
    // 100.00 less a reducao_issqn of 10 percent is 90.00. The same case sets ICMS and IPI rates,
    // which must leave those taxes at zero.
    const char* e_base_iss = "0";

    // Builds the rule's input from the text columns. The structure gets neither regime nor
    // finalidade from here, so a caller has to take them from the case, or the cases outside
    // Normal and 0 are judged by the wrong branch.
    nfe::TColunasLinhaNFe Colunas() const {
        // Parsing from text keeps amounts such as 12.50 in decimal form, with no binary floating
        // point on the way to the rounding cases.
        const auto d = [](const char* t) { return Decimal::fromString(QString::fromLatin1(t)); };
        nfe::TColunasLinhaNFe l;
        l.p_s = QString::fromLatin1(p_s);
        l.cst_icms = QString::fromLatin1(cst_icms);
        l.cst_ipi = QString::fromLatin1(cst_ipi);
        l.ipi_tipo_calculo = QString::fromLatin1(ipi_tipo_calculo);
        l.valor_total = d(valor_total);
        l.icms = d(icms);
        l.reducao = d(reducao);
        l.base_icms = d(base_icms);
        l.icms_subst = d(icms_subst);
        l.porc_subst = d(porc_subst);
        l.base_subs = d(base_subs);
        l.valor_subs = d(valor_subs);
        l.ipi = d(ipi);
        l.base_ipi = d(base_ipi);
        l.valor_ipi = d(valor_ipi);
        l.ipi_qtd_un_padrao = d(ipi_qtd_un_padrao);
        l.ipi_valor_un = d(ipi_valor_un);
        l.reducao_issqn = d(reducao_issqn);
        return l;
    }
};

inline const std::vector<CasoRegraLinhaNFe>& CasosRegraLinhaNFe() {
    using R = nfe::TRegimeNFe;
    // Built on the first call and kept until the program ends, so references into it stay valid
    // and each user walks the same cases. The cases expected to carry nothing still set a rate,
    // and some a typed base: code 040 has 18 percent and a substitution of 140, so zeros show that
    // the code decided, not missing input.
    static const std::vector<CasoRegraLinhaNFe> casos{
        // Regime Normal: own ICMS from the line's value less the reduction.
        {.nome = "normal 000",
         .cst_icms = "000",
         .icms = "18",
         .e_base_icms = "100.00",
         .e_valor_icms = "18.00"},
        {.nome = "normal 020 reduced",
         .cst_icms = "020",
         .icms = "18",
         .reducao = "10",
         .e_base_icms = "90.00",
         .e_valor_icms = "16.20"},
        {.nome = "normal 051 rate 0 carries base, no value",
         .cst_icms = "051",
         .e_base_icms = "100.00",
         .e_valor_icms = "0.00"},
        {.nome = "normal 000 half to even",
         .cst_icms = "000",
         .valor_total = "12.50",
         .icms = "1",
         .e_base_icms = "12.50",
         .e_valor_icms = "0.12"},
        {.nome = "normal 000 half to even up",
         .cst_icms = "000",
         .valor_total = "13.50",
         .icms = "1",
         .e_base_icms = "13.50",
         .e_valor_icms = "0.14"},
        // Code 90: the base typed on the line, reduced; the substitution as typed.
        {.nome = "normal 090 from the line's base",
         .cst_icms = "090",
         .icms = "18",
         .reducao = "10",
         .base_icms = "80.00",
         .base_subs = "50.00",
         .valor_subs = "9.00",
         .e_base_icms = "72.00",
         .e_valor_icms = "12.96",
         .e_base_subs = "50.00",
         .e_valor_subs = "9.00"},
        // Substitution computed: icms_subst percent of B, at the rate porc_subst.
        {.nome = "normal 010 substitution",
         .cst_icms = "010",
         .icms = "18",
         .icms_subst = "140",
         .porc_subst = "18",
         .e_base_icms = "100.00",
         .e_valor_icms = "18.00",
         .e_base_subs = "140.00",
         .e_valor_subs = "25.20"},
        {.nome = "normal 010 rate 0 keeps its substitution",
         .cst_icms = "010",
         .icms_subst = "140",
         .porc_subst = "18",
         .e_base_icms = "100.00",
         .e_base_subs = "140.00",
         .e_valor_subs = "25.20"},
        {.nome = "normal 070 reduced with substitution",
         .cst_icms = "070",
         .valor_total = "200.00",
         .icms = "12",
         .reducao = "10",
         .icms_subst = "140",
         .porc_subst = "18",
         .e_base_icms = "180.00",
         .e_valor_icms = "21.60",
         .e_base_subs = "252.00",
         .e_valor_subs = "45.36"},
        {.nome = "normal 030 substitution only",
         .cst_icms = "030",
         .icms = "18",
         .icms_subst = "140",
         .porc_subst = "18",
         .e_base_subs = "140.00",
         .e_valor_subs = "25.20"},
        {.nome = "normal 040 none", .cst_icms = "040", .icms = "18", .icms_subst = "140", .porc_subst = "18"},
        {.nome = "normal 041 none", .cst_icms = "041", .icms = "18"},
        {.nome = "normal 050 none", .cst_icms = "050", .icms = "18"},
        {.nome = "normal 060 none", .cst_icms = "060", .icms = "18", .icms_subst = "140", .porc_subst = "18"},
        {.nome = "normal code outside the list", .cst_icms = "045", .icms = "18"},
        {.nome = "normal a CSOSN adds nothing", .cst_icms = "900", .icms = "18", .base_icms = "100"},
        // A complementary note: the typed base less the reduction of the line's value.
        {.nome = "complementary 000",
         .finalidade = 1,
         .cst_icms = "000",
         .icms = "18",
         .reducao = "10",
         .base_icms = "30.00",
         .e_base_icms = "20.00",
         .e_valor_icms = "3.60"},
        {.nome = "complementary 040 none",
         .finalidade = 1,
         .cst_icms = "040",
         .icms = "18",
         .base_icms = "30"},
        // Simples Nacional.
        {.nome = "simples 900 with rate",
         .regime = R::SimplesNacional,
         .cst_icms = "900",
         .icms = "18",
         .reducao = "10",
         .base_icms = "100.00",
         .base_subs = "50.00",
         .valor_subs = "9.00",
         .e_base_icms = "90.00",
         .e_valor_icms = "16.20",
         .e_base_subs = "50.00",
         .e_valor_subs = "9.00"},
        {.nome = "simples 900 without rate",
         .regime = R::SimplesNacional,
         .cst_icms = "900",
         .base_icms = "100.00",
         .base_subs = "50.00",
         .valor_subs = "9.00",
         .e_base_subs = "50.00",
         .e_valor_subs = "9.00"},
        {.nome = "simples 202 substitution as typed",
         .regime = R::SimplesNacional,
         .cst_icms = "202",
         .icms = "18",
         .base_icms = "100.00",
         .base_subs = "140.00",
         .valor_subs = "25.20",
         .e_base_subs = "140.00",
         .e_valor_subs = "25.20"},
        {.nome = "simples 203 substitution as typed",
         .regime = R::SimplesNacional,
         .cst_icms = "203",
         .base_subs = "140.00",
         .valor_subs = "25.20",
         .e_base_subs = "140.00",
         .e_valor_subs = "25.20"},
        {.nome = "simples 201 substitution computed",
         .regime = R::SimplesNacional,
         .cst_icms = "201",
         .icms = "4",
         .reducao = "50",
         .icms_subst = "140",
         .porc_subst = "18",
         .e_base_subs = "70.00",
         .e_valor_subs = "12.60"},
        {.nome = "simples 101 none", .regime = R::SimplesNacional, .cst_icms = "101", .icms = "18"},
        {.nome = "simples 102 none", .regime = R::SimplesNacional, .cst_icms = "102", .icms = "18"},
        {.nome = "simples 500 none",
         .regime = R::SimplesNacional,
         .cst_icms = "500",
         .icms = "18",
         .base_icms = "100",
         .icms_subst = "140",
         .base_subs = "50",
         .valor_subs = "9"},
        // Above the sub-limit: nothing of ICMS.
        {.nome = "excess 000 none",
         .regime = R::SimplesExcesso,
         .cst_icms = "000",
         .icms = "18",
         .icms_subst = "140",
         .porc_subst = "18"},
        {.nome = "excess 900 none",
         .regime = R::SimplesExcesso,
         .cst_icms = "900",
         .icms = "18",
         .base_icms = "100",
         .base_subs = "50",
         .valor_subs = "9"},
        // IPI.
        {.nome = "ipi 50 percent",
         .cst_icms = "041",
         .cst_ipi = "50 ",
         .ipi = "10",
         .e_base_ipi = "100.00",
         .e_valor_ipi = "10.00",
         .e_ipiNoCabecalho = true},
        {.nome = "ipi 50 by unit",
         .cst_icms = "041",
         .cst_ipi = "50 ",
         .ipi_tipo_calculo = "V",
         .ipi_qtd_un_padrao = "10",
         .ipi_valor_un = "0.35",
         .e_valor_ipi = "3.50",
         .e_ipiNoCabecalho = true},
        {.nome = "ipi 99 rate 0 adds nothing",
         .cst_icms = "041",
         .cst_ipi = "99",
         .valor_ipi = "4.00",
         .e_base_ipi = "100.00",
         .e_valor_ipi = "0.00"},
        {.nome = "ipi 53 typed value stays on the line only",
         .cst_icms = "041",
         .cst_ipi = "53 ",
         .base_ipi = "100.00",
         .valor_ipi = "2.00",
         .e_base_ipi = "100.00",
         .e_valor_ipi = "2.00"},
        // A service line: its ISS base, nothing else.
        {.nome = "service",
         .p_s = "S",
         .icms = "18",
         .cst_ipi = "50 ",
         .ipi = "10",
         .reducao_issqn = "10",
         .e_base_iss = "90.00"},
    };
    return casos;
}

// The case's line stored on note `numero` of the store (product 1, or none for a service line's
// product); returns its `pk`.
inline qint64 GravaLinhaCasoNFe(db::Connection& c, int loja, qint64 numero, const CasoRegraLinhaNFe& k,
                                qint64 produto = 1) {
    const auto d = [](const char* t) {
        return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t)));
    };
    const auto t = [](const char* x) { return QVariant(QString::fromLatin1(x)); };
    // The quantity is fixed at 1, so valor_un and valor_total take the same amount. The case's
    // name goes into nome_produto, which lets a stored line be traced back to its case. The typed
    // columns are stored as they are and the expected ones are not, so whatever a test reads as a
    // result was worked out by the code under test.
    return nfe::InsereNumerado(c, QStringLiteral("nota2"), QStringLiteral("pk"), loja,
                               {{QStringLiteral("numero"), numero},
                                {QStringLiteral("codigo_produto"), produto},
                                {QStringLiteral("nome_produto"), t(k.nome)},
                                {QStringLiteral("p_s"), t(k.p_s)},
                                {QStringLiteral("cst_icms"), t(k.cst_icms)},
                                {QStringLiteral("qtd"), QVariant::fromValue(Decimal::fromInt(1))},
                                {QStringLiteral("valor_un"), d(k.valor_total)},
                                {QStringLiteral("valor_total"), d(k.valor_total)},
                                {QStringLiteral("icms"), d(k.icms)},
                                {QStringLiteral("reducao"), d(k.reducao)},
                                {QStringLiteral("base_icms"), d(k.base_icms)},
                                {QStringLiteral("icms_subst"), d(k.icms_subst)},
                                {QStringLiteral("porc_subst"), d(k.porc_subst)},
                                {QStringLiteral("base_subs"), d(k.base_subs)},
                                {QStringLiteral("valor_subs"), d(k.valor_subs)},
                                {QStringLiteral("cst_ipi"), t(k.cst_ipi)},
                                {QStringLiteral("ipi_tipo_calculo"), t(k.ipi_tipo_calculo)},
                                {QStringLiteral("ipi"), d(k.ipi)},
                                {QStringLiteral("base_ipi"), d(k.base_ipi)},
                                {QStringLiteral("valor_ipi"), d(k.valor_ipi)},
                                {QStringLiteral("ipi_qtd_un_padrao"), d(k.ipi_qtd_un_padrao)},
                                {QStringLiteral("ipi_valor_un"), d(k.ipi_valor_un)},
                                {QStringLiteral("reducao_issqn"), d(k.reducao_issqn)}});
}

// A case of the table by its name.
inline const CasoRegraLinhaNFe& CasoRegraLinhaNFePorNome(const char* nome) {
    // Compares the text, since equal literals in two places need not share an address. The first
    // match wins, so a repeated name would hide the later case.
    for (const auto& c : CasosRegraLinhaNFe())
        if (QString::fromLatin1(c.nome) == QString::fromLatin1(nome))
            return c;
    // An unknown name throws with that name as its message, as there is no case a reference could
    // point to.
    throw std::out_of_range(nome);
}

} // namespace tulvar::test
