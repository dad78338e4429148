/*
 * Lays out the tax profiles of `configuracao_cfop` as a landscape report and fills it from the
 * database. The layout is built first with only column and parameter names in it;
 * PreparaRelatorioConfiguracaoCfop then binds the rows and sets the parameters under those same
 * names. A column or parameter renamed on one side has to be renamed on the other.
 */
#include "nfe/RelatorioConfiguracaoCfop.h"

using namespace tulvar;
using namespace tulvar::report;

namespace {
const QString kPerfis = QStringLiteral("configuracao_cfop");
// The 297 mm of a landscape A4 page less the 10 mm margins on the left and right.
constexpr double kLargura = 277; // the landscape body
constexpr double kLinha = 6;

Expr campo(const char* coluna, const Format& f = Format::text()) {
    return field(QString::fromLatin1(coluna), f);
}
} // namespace

Report RelatorioConfiguracaoCfop() {
    Report r(QStringLiteral("RelatorioConfiguracaoCfop"));
    PageLayout& p = r.addPage(PageSize::a4Landscape(), QStringLiteral("Pagina"));
    p.margins = {10, 10, 10, 10};

    // Two text lines of 6 at 0 and 7, then the rule at 14, fit in the height of 16.
    Band cabecalho(16);
    cabecalho << text(param(QStringLiteral("Pempresa")), 0, 0, kLargura, 6).font(arial(12, true)).center()
              << text(param(QStringLiteral("Pcabecalho")), 0, 7, kLargura, 6).font(arial(12, true)).center()
              << hline(0, 14, kLargura);
    p.pageHeader = cabecalho;

    // An empty rate is printed as zero rather than left blank.
    const Format taxa = Format::number(QStringLiteral("#,##0.00")).zeroWhenEmpty();
    // Six rows of 6 (the title, four taxes, the reductions) and 2 more for the closing rule give
    // 38. Another tax in the table below needs a higher band.
    Band perfil(kLinha * 6 + 2);
    perfil << shadedBox(0, 0, kLargura, kLinha)
           << text(lit("PERFIL:") + lit(" ") + campo("codigo"), 2, 0.5, 40, 5).font(arial(10, true))
           << text(lit("CFOP:") + lit(" ") + campo("cfop"), 45, 0.5, 40, 5).font(arial(10, true))
           << text(lit("DESCRICAO CFOP:") + lit(" ") + campo("descricao_cfop"), 90, 0.5, kLargura - 92, 5)
                  .font(arial(10, true));
    const struct {
        const char* imposto;
        const char* aliquota;
        const char* cst;
    } impostos[] = {{"ICMS", "icms", "descricao_icms"},
                    {"PIS", "pis", "descricao_pis"},
                    {"COFINS", "cofins", "descricao_cofins"},
                    {"IPI", "ipi", "descricao_ipi"}};
    // The tax rows start at 6, 12, 18 and 24, which leaves y at 30 for the reductions and puts the
    // closing rule at 37.
    double y = kLinha;
    for (const auto& i : impostos) {
        const QString nome = QString::fromLatin1(i.imposto);
        perfil << text(lit(nome + QStringLiteral(": ")) + campo(i.aliquota, taxa), 2, y + 0.5, 55, 5)
               << text(lit(QStringLiteral("CST ") + nome + QStringLiteral(": ")) + campo(i.cst), 60, y + 0.5,
                       kLargura - 62, 5)
                      .wrap()
               << hline(0, y + kLinha, kLargura, 0.2);
        y += kLinha;
    }
    // These labels have accented letters, so they are UTF-16 literals; the tax names above are
    // plain ASCII and go through fromLatin1.
    const struct {
        const char16_t* rotulo;
        const char* coluna;
        double x;
    } reducoes[] = {{u"REDUÇÃO ICMS:", "reducao", 2},
                    {u"SUBSTITUIÇÃO TRIBUTÁRIA:", "porc_subst", 70},
                    {u"REDUÇÃO ICMS SUBSTITUIÇÃO:", "icms_subst", 140},
                    {u"% CRÉD. SIMPLES NACIONAL:", "p_credsn", 210}};
    // Each text is 67 wide, so the one at 2 ends at 69, before the next at 70, and the last, at
    // 210, ends exactly at the body's 277.
    for (const auto& d : reducoes)
        perfil << text(Expr(d.rotulo) + lit(" ") + campo(d.coluna, taxa), d.x, y + 0.5, 67, 5);
    perfil << hline(0, y + kLinha + 1, kLargura);

    // The band takes its rows from the data set of this name, which is why the bind uses kPerfis
    // too.
    DataBand perfis(kPerfis);
    perfis.withDetail(perfil);
    p.add(perfis);
    return r;
}

std::unique_ptr<Report> PreparaRelatorioConfiguracaoCfop(db::Connection& conexao,
                                                         const std::optional<qint64>& cfop,
                                                         const QString& nomeEmpresa) {
    auto r = std::make_unique<Report>(RelatorioConfiguracaoCfop());
    // The filter is on the CFOP and not on the profile's `codigo`, so profiles sharing a CFOP each
    // get a block. The column list must name every column the layout prints.
    if (cfop)
        r->bind(
            kPerfis,
            conexao.exec(QStringLiteral("SELECT codigo, cfop, descricao_cfop, descricao_icms, descricao_ipi, "
                                        "descricao_pis, descricao_cofins, icms, ipi, pis, cofins, reducao, "
                                        "porc_subst, icms_subst, p_credsn FROM configuracao_cfop "
                                        "WHERE cfop = :nCfop ORDER BY cfop"),
                         {{QStringLiteral("nCfop"), *cfop}}));
    else
        r->bind(kPerfis, conexao.exec(QStringLiteral("SELECT *FROM configuracao_cfop")));
    r->setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Configurações CFOP"));
    r->setParam(QStringLiteral("Pempresa"), nomeEmpresa);
    return r;
}
