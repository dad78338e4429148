/*
 * Lays out the parts that settlement reports have in common and binds the store's data to them.
 * LigaLojaRecebimento binds the view "ParametrosNFE", whose `emitente_` fields
 * CabecalhoLojaRecebimento names, so a report using the heading needs that view bound. The logo
 * travels separately: the binding returns its value, and the heading reads the parameter `pLogo`,
 * which nothing here sets. The totals and page-number bands need only the width.
 */
#include "receivables/RelatorioRecebimento.h"

namespace tulvar::receivables {

using namespace tulvar::report;

Element Texto(const Expr& e, double x, double y, double w, double tamanho, bool negrito) {
    return text(e, x, y, w, 5).font(arial(tamanho, negrito));
}

const Format& Reais() {
    static const Format f = Format::number(QStringLiteral("R$ #,##0.00"));
    return f;
}

double CabecalhoLojaRecebimento(Band& b, double w, bool nomeFantasia) {
    const QString nfe = QStringLiteral("ParametrosNFE");
    const auto emitente = [&](const char* coluna) { return field(nfe, QString::fromLatin1(coluna), {}); };
    double y = 0;
    b << image(param(QStringLiteral("pLogo")), 0, 0, 35, 22)
      << Texto(emitente("emitente_razaosocial"), 40, y, w - 40, 11, true);
    // The trade name moves `y` from 0 to 5.5, and every line below is placed relative to `y`. The
    // closing rule is therefore at 27 mm without it and at 32.5 mm with it.
    if (nomeFantasia)
        b << Texto(emitente("emitente_nomefantasia"), 40, y += 5.5, w - 40, 9, true);
    b << Texto(lit(QStringLiteral("Endereço: ")) + emitente("emitente_logradouro") +
                   lit(QStringLiteral(" Bairro: ")) + emitente("emitente_bairro") +
                   lit(QStringLiteral(" Nº ")) + emitente("emitente_numero"),
               40, y + 5.5, w - 40)
      << Texto(lit(QStringLiteral("Cidade : ")) + emitente("emitente_cidade") + lit(QStringLiteral(" UF: ")) +
                   emitente("emitente_uf") + lit(QStringLiteral(" CEP: ")) + emitente("emitente_cep") +
                   lit(QStringLiteral(" Telefone: ")) + emitente("emitente_telefone"),
               40, y + 10.5, w - 40)
      << Texto(emitente("emitente_complemento"), 40, y + 15.5, w - 40)
      << Texto(lit(QStringLiteral("CNPJ: ")) + emitente("emitente_cnpj") + lit(QStringLiteral("   IE: ")) +
                   emitente("emitente_ie") + lit(QStringLiteral("   IM: ")) + emitente("emitente_im"),
               40, y + 20.5, w - 40)
      << hline(0, y + 27, w);
    return y + 27;
}

Band TotaisParcelasRestantes(double w) {
    Band totais(14);
    totais << hline(0, 0.5, w) << Texto(lit(QStringLiteral("Total de Débitos")), 100, 2, 40, 9, true)
           << Texto(sum(QStringLiteral("tmp_valor"), Reais().zeroWhenEmpty(), Scope::Report), 140, 2, w - 140,
                    9, true)
                  .right()
           << Texto(lit(QStringLiteral("Total de Juros")), 100, 7.5, 40, 9, true)
           << Texto(sum(QStringLiteral("tmp_juros"), Reais().zeroWhenEmpty(), Scope::Report), 140, 7.5,
                    w - 140, 9, true)
                  .right();
    return totais;
}

Band RodapePaginasRecebimento(double w) {
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    return rodape;
}

QString LigaLojaRecebimento(Report& r, db::Connection& c, int estacao, const TParametros* parametrosNFE) {
    // Settings that are null or not open fall through to the station's own query.
    if (parametrosNFE && parametrosNFE->isOpen()) {
        r.bind(QStringLiteral("ParametrosNFE"), parametrosNFE->result());
        return parametrosNFE->text(QStringLiteral("geral_logomarca"));
    }
    QString logomarca;
    db::Result nfe =
        c.exec(QStringLiteral("select * from parametros_nota where estacao = :pEst order by loja"),
               {{QStringLiteral("pEst"), estacao}});
    // With no row, or no such column, the logo stays empty, but the view is still bound.
    if (!nfe.isEmpty() && nfe.column(QStringLiteral("geral_logomarca")) >= 0)
        logomarca = nfe.text(0, QStringLiteral("geral_logomarca"));
    // The logo has to be read before this line, because the move gives the rows away.
    r.bind(QStringLiteral("ParametrosNFE"), std::move(nfe));
    return logomarca;
}

} // namespace tulvar::receivables
