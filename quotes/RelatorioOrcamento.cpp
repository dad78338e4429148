/*
 * Builds the quote's page report and loads everything it shows before returning.
 * RelatorioOrcamento first lays out the page (header, product list, service list, closing band),
 * then reads the quote, the station's settings and the customer, and lastly binds the results
 * under the names the bands refer to. Values that need joining or arithmetic, such as the address
 * line or the credit difference, are passed as parameters; plain columns are read by the bands
 * themselves. Lista serves both lists, which differ only in their column tables and totals.
 */
#include "quotes/RelatorioOrcamento.h"

#include "platform/core/Format.h"

namespace tulvar::quotes {

using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kCab = QStringLiteral("Cabecalho"), kProdutos = QStringLiteral("Produtos"),
              kServicos = QStringLiteral("Servicos"), kParametros = QStringLiteral("ParametrosOrcamento"),
              kNfe = QStringLiteral("ParametrosNFE");

// The height is fixed at 5, the step between text rows in the header, so a larger font does not
// move the rows below.
Element Texto(const Expr& e, double x, double y, double w, double tamanho = 9, bool negrito = false) {
    return text(e, x, y, w, 5).font(arial(tamanho, negrito));
}

// Built once and returned by reference. The part after the semicolon formats negative amounts,
// putting the minus sign before "R$".
const Format& Reais() {
    static const Format f = Format::number(S("R$ ,0.00;- R$ ,0.00")).zeroWhenEmpty();
    return f;
}

// The watermark is 190 by 277, the area left on A4 by margins of 10, and so reaches far below this
// band's own 92. It comes first in the band, ahead of the texts that share its space. Its rule
// hides it when the parameter is empty, which is the case when the station has no watermark
// configured.
Band Cabecalho() {
    const auto emitente = [](const char* c) { return field(kNfe, S(c), {}); };
    const auto cab = [](const char* c, const Format& f = {}) { return field(kCab, S(c), f); };
    Band b(92);
    b << image(param(S("pImagemMarcadagua")), 0, 0, 190, 277).visibleIf([](const Context& c) {
        return !c.param(S("pImagemMarcadagua")).isEmpty();
    }) << Texto(lit(S("Documento:")) + param(S("pObs")), 0, 0, 190, 10, true).center()
      << Texto(lit(S("Impresso em: ")) + var(Variable::DateLong), 100, 6, 90).right()
      << Texto(lit(S("Emissão: ")) + cab("emissao", Format::shortDate()), 100, 11, 90).right()
      << Texto(emitente("emitente_nomefantasia"), 40, 16, 150, 10, true)
      << image(param(S("pLogo")), 0, 16, 35, 22)
      << Texto(lit(S("Endereço: ")) + emitente("emitente_logradouro") + lit(S(" Bairro: ")) +
                   emitente("emitente_bairro") + lit(S(" Nº ")) + emitente("emitente_numero"),
               40, 21, 150, 9, true)
      << Texto(lit(S("Cidade : ")) + emitente("emitente_cidade") + lit(S(" UF: ")) + emitente("emitente_uf") +
                   lit(S(" CEP: ")) + emitente("emitente_cep") + lit(S(" Telefone: ")) +
                   emitente("emitente_telefone"),
               40, 26, 150, 9, true)
      << Texto(emitente("emitente_complemento"), 40, 31, 150, 9, true)
      << Texto(lit(S("CNPJ: ")) + emitente("emitente_cnpj"), 40, 36, 70, 9, true)
      << Texto(lit(S("IE: ")) + emitente("emitente_ie"), 110, 36, 80, 9, true)
      << Texto(emitente("emitente_razaosocial"), 40, 41, 100, 9, true)
      << Texto(lit(S("IM: ")) + emitente("emitente_im"), 140, 41, 50, 9, true) << hline(0, 47, 190)
      << Texto(lit(S("ORÇAMENTO")), 0, 49, 190, 12, true).center()
      << Texto(lit(S("Cliente:")), 0, 57, 20, 9, true)
      << Texto(cab("codigo_cliente") + lit(S(" ")) + cab("nome_cliente"), 20, 57, 170)
      << Texto(lit(S("Vendedor:")), 0, 62, 20, 9, true)
      << Texto(cab("codigo_vendedor") + lit(S(" ")) + cab("nome_vendedor"), 20, 62, 170)
      << Texto(lit(S("Endereço: ")) + param(S("pEndereco")), 0, 67, 190)
      << Texto(lit(S("CPF/CNPJ: ")) + param(S("pCnpjCpf")), 0, 72, 190)
      << Texto(lit(S("I.E.: ")) + param(S("pIE")), 0, 77, 190)
      << Texto(lit(S("Tel./Cel.: ")) + param(S("pFone")), 0, 82, 190) << hline(0, 89, 190);
    return b;
}

// Describes one column of a list: heading, source column, position and width. The dinheiro flag
// means an amount in reais, aligned right.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    bool dinheiro;
};

// Builds a titled list over the bound table `view`, with one footer row per entry in `totais`. The
// initializer lists live only for the duration of the call, which is enough because S copies each
// text into the elements. The footer's height follows the number of totals: two give 6 * 2 + 2 =
// 14, one gives 8.
DataBand Lista(const QString& view, const char* titulo, std::initializer_list<Coluna> colunas,
               std::initializer_list<std::pair<const char*, const char*>> totais) {
    Band cabecalho(12), detalhe(5), rodape(6.0 * double(totais.size()) + 2);
    cabecalho << Texto(lit(S(titulo)), 0, 0, 190, 10, true).center();
    for (const Coluna& c : colunas) {
        // The quantity as the grid shows it ("1,000"), not the database's "1.000".
        const bool qtd = qstrcmp(c.campo, "qtd") == 0;
        // The heading goes in the title band at y = 6, below the list's name, and the value in the
        // row band at y = 0, with the same x and width so that they line up.
        Element t = Texto(lit(S(c.titulo)), c.x, 6, c.w, 7, true);
        // The format depends on the column: reais for amounts, three decimals for the quantity,
        // plain text otherwise. Columns whose name starts with "codigo" are printed in bold.
        Element d = Texto(field(S(c.campo), c.dinheiro ? Reais()
                                            : qtd      ? Format::number(S("#,##0.000"))
                                                       : Format()),
                          c.x, 0, c.w, 8, QByteArray(c.campo).startsWith("codigo"));
        if (c.dinheiro || qtd) {
            t.right();
            d.right();
        }
        cabecalho << t;
        detalhe << d;
    }
    cabecalho << hline(0, 11.5, 190);
    // Total rows start at y = 1 and step by 6, matching the 6 per row reserved in the footer's
    // height.
    double y = 1;
    rodape << hline(0, 0.5, 190);
    // The total is summed from the rows of the list, not read from the quote's header, so `campo`
    // must be a column of `view`.
    for (const auto& [rotulo, campo] : totais) {
        rodape << Texto(lit(S(rotulo)), 100, y, 50, 9, true)
               << Texto(sum(S(campo), Reais(), Scope::Report), 150, y, 40, 9, true).right();
        y += 6;
    }
    DataBand d(view);
    d.withHeader(cabecalho).withDetail(detalhe).withFooter(rodape);
    return d;
}

// Closing band, added to the page after both lists. Its totals come from the quote's header row,
// unlike the footers of the lists, which add up their own rows.
Band Fechamento() {
    const auto par = [](const char* c) { return field(kParametros, S(c), {}); };
    const auto cab = [](const char* c, const Format& f = {}) { return field(kCab, S(c), f); };
    Band b(72);
    b << Texto(par("mensagem1"), 0, 2, 190, 9, true).center()
      << Texto(par("mensagem2"), 0, 7, 190, 9, true).center()
      << Texto(lit(S("Valor Total Vista :")), 100, 13, 50, 9, true)
      << Texto(cab("total_vista", Reais()), 150, 13, 40, 9, true).right()
      << Texto(lit(S("Valor Total Prazo:")), 100, 18, 50, 9, true)
      << Texto(cab("total_prazo", Reais()), 150, 18, 40, 9, true).right()
      << Texto(lit(S("Validade deste Orçamento é de  ")) + par("qtd_dias_validade_precos") +
                   lit(S(" dias após a emissão")),
               0, 24, 190)
      << Texto(lit(S("OBSERVAÇÕES")), 0, 30, 190, 9, true);
    double y = 35;
    // The notes take y = 35, 40, 45 and 50 and leave y at 55. The rows below are placed from
    // there, so the last one ends at 63 + 5 = 68 within the band's 72; a fifth note would need a
    // taller band.
    for (const char* o : {"obs1", "obs2", "obs3", "obs4"}) {
        b << Texto(cab(o), 0, y, 190);
        y += 5;
    }
    b << Texto(lit(S("Diferença:")), 100, y + 1, 50, 9, true)
      << Texto(param(S("pDiferença")), 150, y + 1, 40, 9, true).right()
      << Texto(param(S("pRodape")), 0, y + 8, 190, 8).center();
    return b;
}

} // namespace

// The bands hold names and not data, so the layout can be built before any query runs. The
// connection is used only inside this call; the returned report owns the bound results.
std::unique_ptr<Report> RelatorioOrcamento(db::Connection& c, const TTabelasOrcamento& t, qint64 numero,
                                           const TDadosSlipOrcamento& dados) {
    const db::Params est = {{S("pEst"), t.estacao()}};
    auto r = std::make_unique<Report>(S("Relatorio"));
    PageLayout& p = r->addPage(PageSize::a4(), S("Pagina"));
    p.margins = {10, 10, 10, 10};
    p.pageHeader = Cabecalho();
    p.add(Lista(kProdutos, "PRODUTOS",
                {{"Código", "codigo_produto", 0, 26, false},
                 {"Produto", "nome_produto", 27, 41, false},
                 {"UN", "un", 69, 7, false},
                 {"QTD", "qtd", 76, 13, false},
                 {"P. Venda Vista", "valor_un_vista", 89, 20, true},
                 {"Desconto", "desconto", 109, 15, true},
                 {"P. Total Vista", "valor_total_vista", 124, 22, true},
                 {"P. Venda Prazo", "valor_un_prazo", 146, 22, true},
                 {"P. Total Prazo", "valor_total_prazo", 168, 22, true}},
                {{"Valor Total  Vista:", "valor_total_vista"}, {"Valor Total Prazo:", "valor_total_prazo"}}));
    p.add(Lista(kServicos, "SERVIÇOS",
                {{"Código", "codigo_servico", 0, 22, false},
                 {"Produto", "nome_servico", 23, 100, false},
                 {"QTD", "qtd", 124, 16, false},
                 {"Valor", "valor_un", 141, 24, true},
                 {"Valor Total", "valor_total", 166, 24, true}},
                {{"Valor Total :", "valor_total"}}));
    p.add(Fechamento());

    db::Result cab = LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos1, S("*"));
    db::Result nfe = c.exec(S("select * from parametros_nota where estacao = :pEst order by loja"), est);
    // Reads a setting from the first row in `loja` order. No row, an absent column and a blank
    // value all yield an empty string, so the callers need a single test.
    auto nota = [&](const char* col) {
        return nfe.isEmpty() || nfe.column(S(col)) < 0 ? QString() : nfe.text(0, S(col)).trimmed();
    };
    r->setParam(S("pObs"), QString::number(numero));
    r->setParam(S("pMargem"), dados.margem);
    // The setting only decides whether a logo is wanted; the image itself is the one supplied in
    // `dados`. The watermark works the same way, while the footer text is taken from the setting
    // itself.
    if (!nota("geral_logomarca").isEmpty())
        r->setParam(S("pLogo"), dados.imagem);
    if (!nota("imagem_marcadagua").isEmpty())
        r->setParam(S("pImagemMarcadagua"), dados.imagemMarcaDagua);
    if (!nota("rodape_relatorio").isEmpty())
        r->setParam(S("pRodape"), nota("rodape_relatorio"));
    // When the quote has no header row the code is bound as null, which equals no customer, so the
    // result is empty instead of an error. The cast gives the parameter a type even then. A header
    // without a customer code searches for 0.
    const auto k =
        c.exec(S("select cpf, cnpj, ie, endereco, nome_cidade, nome_estado, numero, bairro, telefone, "
                 "celular from clientes where codigo = cast(:Cod as integer)"),
               {{S("Cod"), cab.isEmpty() ? QVariant() : QVariant(cab.integerOr(0, S("codigo_cliente"), 0))}});
    // With no customer found each part is empty, but the fixed words joined below ("Nº",
    // "Bairro:") are still printed.
    auto cl = [&](const char* col) { return k.isEmpty() ? QString() : k.text(0, S(col)); };
    // Both documents are joined with a space, so whichever one is filled in appears without
    // testing the kind of customer.
    r->setParam(S("pCnpjCpf"), cl("cpf") + u' ' + cl("cnpj"));
    r->setParam(S("pEndereco"), cl("endereco") + S(" Nº ") + cl("numero") + S(" Bairro: ") + cl("bairro") +
                                    S(" Cidade: ") + cl("nome_cidade") + u'-' + cl("nome_estado"));
    r->setParam(S("pIE"), cl("ie"));
    r->setParam(S("pFone"), cl("telefone") + S(" - ") + cl("celular"));
    // Credit total minus cash total: 110.00 on credit and 100.00 in cash give 10.00. A missing
    // header or a null total counts as zero.
    const Decimal diferenca = cab.isEmpty() ? Decimal()
                                            : cab.decimal(0, S("total_prazo")).value_or(Decimal()) -
                                                  cab.decimal(0, S("total_vista")).value_or(Decimal());
    r->setParam(S("pDiferença"), Format::number(S("R$ #,##0.00")).apply(diferenca));
    // The header and the settings are moved out here, so every read of them, including those made
    // through `nota`, has to come before these lines.
    r->bind(kCab, std::move(cab));
    r->bind(kNfe, std::move(nfe));
    r->bind(kParametros, c.exec(S("SELECT * FROM parametros_orcamento WHERE estacao = :pEst"), est));
    // Products and services are read with the same quote number and work tables as the header, so
    // the three parts describe one quote.
    r->bind(kProdutos, LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos2, S("*")));
    r->bind(kServicos, LeTabelaSlip(c, t, numero, dados, TabelaOrcamento::Orcamentos3, S("*")));
    return r;
}

} // namespace tulvar::quotes
