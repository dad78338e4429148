/*
 * Lays out a sale's page report and fills it with the sale's data. ModeloRelatorioVenda builds the
 * empty layout for the cash, credit or half page from bands whose fields refer to views, columns
 * and parameters by name. RelatorioVenda then hides elements, sets the parameters and binds a
 * table under each view the layout uses. The two halves meet through these texts alone, so a name
 * changed on one side has to change on the other. ImprimeReciboPagina offers this page first and
 * falls back to the text receipt.
 */
#include "printing/RelatorioVenda.h"

#include "platform/report/Render.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/ReciboTexto.h"
#include "shell/funcoes_mensagens.h"

namespace tulvar::printing {

namespace {

using namespace tulvar::report;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The names RelatorioVenda binds its tables under. Of the first two, one is bound per report:
// `Vendas1Caimov1` for the credit page, `Vendas1` for the cash page and the half page, so bands
// showing sale data must be given the matching one.
const QString kCabecalho = QStringLiteral("Vendas1");
const QString kPagamento = QStringLiteral("Vendas1Caimov1");
const QString kItens = QStringLiteral("Vendas2");
const QString kParcelas = QStringLiteral("Vendas3");
const QString kServicos = QStringLiteral("Vendas6");
const QString kCliente = QStringLiteral("Clientes");
const QString kEmitente = QStringLiteral("ParametrosNFE");
const QString kParametros = QStringLiteral("ParametrosVenda");
const QString kLocalizacao = QStringLiteral("Localizacao_Produtos");

const QColor kVermelho(Qt::red);
const QColor kVerde(0, 128, 0);

// One constant format shared by the amounts; zeroWhenEmpty() called on it gives a variant and
// leaves this one as it is.
const Format& Reais() {
    static const Format f = Format::number(QStringLiteral("#,##0.00"));
    return f;
}

// Height of a line of text in the page's millimetres for a size in points: 8 pt gives 3.6, which
// fits the rows 4 apart used in the bands, and 10 pt gives 4.5.
double Altura(double pt) {
    return pt * 0.45;
}

// `linhas` multiplies the height for text that needs a taller box: the promissory note's 10 pt
// over 5 lines gets 22.5.
Element Texto(const Expr& e, double x, double y, double w, double pt = 8, bool negrito = false,
              int linhas = 1) {
    return text(e, x, y, w, Altura(pt) * linhas).font(arial(pt, negrito));
}

Element Rotulo(const char* t, double x, double y, double w, double pt = 8) {
    return Texto(lit(S(t)), x, y, w, pt, true);
}

// Names its view, so that a band can show data of a table other than the one it runs over; the
// lists below use field() without a view for their current row.
Expr De(const QString& view, const char* coluna, const Format& f = {}) {
    return field(view, S(coluna), f);
}

Expr Emitente(const char* coluna) {
    return De(kEmitente, coluna);
}

// The page header of the full page and the half page: the logo, the company block, the title,
// the print and issue dates, the seller, the mechanic and the customer.
Band Topo(const QString& cabecalho, bool meiaFolha, double w) {
    // The half page gets a smaller logo, and the company block takes the rest of the width: of a
    // body 200 wide, 163.2 remain there and 135.5 on the full page.
    const double logoW = meiaFolha ? 33.8 : 61.5;
    const double logoH = meiaFolha ? 25.4 : 30.7;
    const double x = logoW + 3;
    const double cw = w - x;
    Band b(meiaFolha ? 52 : 68, S("Cabecalho"));
    // The named texts, from the company's registered name to the "IM", are those RelatorioVenda
    // hides under `omitir_docs`; the trade name and address have no such name and stay visible.
    b << image(param(S("pLogo")), 0, 0, logoW, logoH)
      << Texto(Emitente("emitente_nomefantasia"), x, 0, cw, meiaFolha ? 10 : 11, true)
      << Texto(Emitente("emitente_razaosocial"), x, 5.2, cw, meiaFolha ? 8 : 9, true)
             .named(S("Pagina.DataText47"))
      << Texto(lit(S("CNPJ: ")) + Emitente("emitente_cnpj"), x, 9.6, 55, 8, true)
             .named(S("Pagina.DataText22"))
      << Texto(lit(S("IE: ")) + Emitente("emitente_ie"), x + 56, 9.6, 40, 8, true)
             .named(S("Pagina.DataText46"))
      << Texto(lit(S("IM: ")) + Emitente("emitente_im"), x + 97, 9.6, cw - 97, 8, true)
             .named(S("Pagina.DataText48"))
      << Texto(lit(S("Endereço: ")) + Emitente("emitente_logradouro") + lit(S(" Bairro: ")) +
                   Emitente("emitente_bairro") + lit(S(" Nº ")) + Emitente("emitente_numero"),
               x, 13.6, cw, 8, true)
      << Texto(lit(S("Cidade : ")) + Emitente("emitente_cidade") + lit(S(" UF: ")) + Emitente("emitente_uf") +
                   lit(S(" CEP: ")) + Emitente("emitente_cep") + lit(S(" Telefone: ")) +
                   Emitente("emitente_telefone"),
               x, 17.6, cw, 8, true)
      << Texto(Emitente("emitente_complemento"), x, 21.6, cw, 8, true);

    const Expr emissao = lit(S("Emissão: ")) + De(cabecalho, "emissao", Format::shortDate()) +
                         lit(S(" Hora: ")) + De(cabecalho, "hora", Format::longTime());
    const Expr impresso = lit(S("Impresso em: ")) + var(Variable::DateLong);
    // `pObs` carries the sale's number, set in RelatorioVenda, not its observations.
    const Expr documento = lit(S("Documento:")) + param(S("pObs"));
    double y = 0;
    // The half page serves both kinds of sale, so its title takes the word from `pCabecalho`. The
    // full page can tell the kind from the view it was given.
    if (meiaFolha) {
        b << Texto(lit(S("Venda A ")) + param(S("pCabecalho")), 0, 27, 60, 10, true)
          << Texto(documento, 62, 27, 50, 10, true) << Texto(emissao, 112, 27.6, w - 112, 8).right()
          << Texto(impresso, 112, 31.6, w - 112, 8).right();
        y = 36;
    } else {
        b << Texto(lit(cabecalho == kPagamento ? S("Venda A Prazo") : S("Venda A Vista")), 0, 32, w, 10, true)
                 .center()
          << Texto(documento, 0, 37, w, 10, true).center() << Texto(impresso, 120, 32, w - 120, 8).right()
          << Texto(emissao, 120, 37, w - 120, 8).right();
        y = 44;
    }
    // `pMecanico` is just the caption, empty when the sale has no mechanic; code and name come
    // from the sale's row.
    const Expr mecanico = param(S("pMecanico")) + De(cabecalho, "codigo_mecanico") + lit(S(" ")) +
                          De(cabecalho, "nome_mecanico");
    b << Rotulo("Vendedor:", 0, y, 18)
      << Texto(De(cabecalho, "codigo_vendedor") + lit(S(" ")) + De(cabecalho, "nome_vendedor"), 19, y, 90);
    if (meiaFolha) {
        b << Texto(mecanico, 110, y, w - 110);
    } else {
        // The rows run 4 apart from the `y` chosen above. On the full page the mechanic takes a
        // row of its own, so the last one sits at 60 and ends at 63.6 of 68; on the half page it
        // sits at 48 and ends at 51.6 of 52. Another row needs a taller band.
        y += 4;
        b << Texto(mecanico, 0, y, 120);
    }
    y += 4;
    b << Rotulo("Cliente:", 0, y, 18)
      << Texto(De(cabecalho, "codigo_cliente") + lit(S(" ")) + De(cabecalho, "nome_cliente"), 19, y, 110)
      << Texto(De(kCliente, "dados"), 130, y, w - 130).right();
    y += 4;
    b << Rotulo("Endereço:", 0, y, 18) << Texto(De(kCliente, "endereco"), 19, y, 50)
      << Rotulo("Bairro:", 70, y, 12) << Texto(De(kCliente, "bairro"), 83, y, 27) << Rotulo("Nº", 111, y, 5)
      << Texto(De(kCliente, "numero"), 116, y, 9) << Rotulo("Cidade:", 126, y, 13)
      << Texto(De(kCliente, "nome_cidade") + lit(S(" - ")) + De(kCliente, "nome_estado"), 139, y, 38)
      << Rotulo("CEP:", 177, y, 8) << Texto(De(kCliente, "cep"), 185, y, w - 185);
    y += 4;
    b << Rotulo("Complemento:", 0, y, 22) << Texto(De(kCliente, "complemento"), 23, y, 60)
      << Rotulo("Telefone:", 84, y, 16) << Texto(De(kCliente, "telefone"), 100, y, 35)
      << Rotulo("Celular:", 136, y, 14) << Texto(De(kCliente, "celular"), 150, y, w - 150);
    return b;
}

// One column of a list: its caption, its field and its width.
struct TColuna {
    // Caption and field name are plain pointers that are not copied here; the lists pass string
    // literals, which stay valid.
    const char* rotulo;
    const char* campo;
    double largura;       // 0: what the other columns leave
    bool direita = false; // amounts and quantities
    // Sets the number format alone; an amount also needs `direita` to line up on the right.
    bool dinheiro = false;
};

DataBand Lista(const QString& view, const char* titulo, const QList<TColuna>& colunas, double w, double pt,
               bool rodape) {
    // What the fixed widths leave goes to the column with width 0. The services use 24 + 25 + 16 +
    // 25 = 90, so the description gets 110 of 200. A second column with 0 would receive the same
    // remainder again and push the list past the page, so a list may have one at most.
    double fixo = 0;
    for (const TColuna& c : colunas)
        fixo += c.largura;
    const double resto = w - fixo;
    // Without a title the caption bar moves up to the top and the header shrinks from 12.5 to 6; a
    // null `titulo` asks for that.
    Band cab(titulo ? 12.5 : 6);
    const double y = titulo ? 6.5 : 0.5;
    if (titulo)
        cab << Texto(lit(S(titulo)), 0, 0, 60, 12, true).color(kVermelho);
    cab << shadedBox(0, y, w, 5);
    Band linha(4.6);
    double x = 0;
    for (const TColuna& c : colunas) {
        const double cw = c.largura > 0 ? c.largura : resto;
        // Caption and value are both inset 0.8 on each side, hence the 1.6 off the width, which
        // keeps them clear of the cell's border.
        Element r = Rotulo(c.rotulo, x + 0.8, y + 0.8, cw - 1.6);
        Element f = Texto(field(S(c.campo), c.dinheiro ? Reais() : Format{}), x + 0.8, 0.6, cw - 1.6, pt);
        if (c.direita) {
            r.right();
            f.right();
        }
        cab << r;
        linha << box(x, 0, cw, 4.6, 0.1) << f;
        x += cw;
    }
    DataBand d(view);
    d.withHeader(cab).withDetail(linha);
    // The footer sums the column called `valor_total`, so a view listed with `rodape` has to have
    // one; the products and the services both do.
    if (rodape) {
        Band total(6);
        total << Rotulo("Valor Total", w - 75, 1, 40, 9)
              << Texto(sum(S("valor_total"), Reais().zeroWhenEmpty()), w - 35, 1, 35, 9, true).right();
        d.withFooter(total);
    }
    return d;
}

// NCM and CFOP appear on the credit page printed from the sale screen. Their 18 + 12 come out of
// the product's name, the column without a fixed width, which drops from 90 to 60 of 200.
DataBand Produtos(TModeloVenda m, TCopiaImpressao copia, double w) {
    const bool fiscais = m == TModeloVenda::Prazo && copia == TCopiaImpressao::TelaVenda;
    QList<TColuna> c{{"Código", "codigo_produto", 24}, {"Produto", "nome_produto", 0}};
    if (fiscais)
        c << TColuna{"NCM", "ncm", 18} << TColuna{"CFOP", "codigo_cfop", 12};
    c << TColuna{"UN", "un", 10} << TColuna{"P. Venda", "valor_un", 20, true, true}
      << TColuna{"QTD", "qtd", 16, true}
      << TColuna{m == TModeloVenda::Prazo ? "Des." : "Desc.", "desconto", 18, true, true}
      << TColuna{"P.Total", "valor_total", 22, true, true};
    // The half page saves height by dropping both the title and the total row.
    const bool meia = m == TModeloVenda::MeiaFolha;
    return Lista(kItens, meia ? nullptr : "Produtos", c, w, 7, !meia);
}

// The field names here are the columns ServicosVenda fills; as with the products, the half page
// goes without title and total.
DataBand Servicos(TModeloVenda m, double w) {
    const bool meia = m == TModeloVenda::MeiaFolha;
    return Lista(kServicos, meia ? nullptr : "Serviços",
                 {{"Código", "codigo_servico", 24},
                  {"Serviços", "servico", 0},
                  {"Valor", "valor", 25, true, true},
                  {"QTD", "qtd", 16, true},
                  {"Total", "valor_total", 25, true, true}},
                 w, 8, !meia);
}

// A caption and its amount of the header view.
void Valor(Band& b, const QString& view, const char* rotulo, const char* coluna, double x, double y,
           const QColor& cor = Qt::black, const Expr& depois = {}, const char* nomeRotulo = nullptr,
           const char* nomeValor = nullptr) {
    // Caption and amount take 22 + 38 = 60, so groups starting at 2, 68 and 134 stand 6 apart.
    Element r = Rotulo(rotulo, x, y, 22);
    // `depois` is joined to the amount as text, so the two form a single element that is coloured,
    // and hidden, as one.
    Element v = Texto(De(view, coluna, Reais().zeroWhenEmpty()) + depois, x + 22, y, 38).color(cor);
    if (nomeRotulo)
        r.named(S(nomeRotulo));
    if (nomeValor)
        v.named(S(nomeValor));
    b << r << v;
}

// Draws the closing block in one of two arrangements; the half page returns early from its own
// branch, and the rest belongs to the full pages.
Band Totais(TModeloVenda m, double w) {
    // Has to agree with the view bound for the model in RelatorioVenda, since the amounts and
    // notes below are read from it.
    const QString h = m == TModeloVenda::Prazo ? kPagamento : kCabecalho;
    const Expr cartao = param(S("wPARCCARTAO"));
    const Expr cheque = param(S("PARCCHEQUE"));
    const Expr outros = De(h, "descricao_outros") + lit(S(":"));
    Band b(m == TModeloVenda::MeiaFolha ? 42 : 50, S("Totais"));
    if (m == TModeloVenda::MeiaFolha) {
        b << box(0, 0, w, 41, 0.2) << Rotulo("Valor Total", w - 62, 1.5, 22, 9)
          << Texto(De(h, "total", Reais().zeroWhenEmpty()), w - 40, 1.5, 38, 9, true).right();
        Valor(b, h, "Sub -Total:", "sub_total", 2, 7, kVermelho);
        Valor(b, h, "Desconto:", "desconto", 68, 7, kVerde);
        Valor(b, h, "Troco:", "troco", 134, 7);
        // The payment forms carry names on the half page so that `omitir_docs` can hide them;
        // total, subtotal, discount and change have none and are printed regardless.
        Valor(b, h, "Dinheiro:", "dinheiro", 2, 12, Qt::black, {}, "Pagina.Text7", "Pagina.DataText24");
        Valor(b, h, "Cartão:", "cartao", 52, 12, Qt::black, cartao, "Pagina.Text14", "Pagina.DataText23");
        Valor(b, h, "Cheque-Bom:", "cheque_bom", 102, 12, Qt::black, {}, "Pagina.Text15",
              "Pagina.DataText25");
        Valor(b, h, "Cheque-Pré:", "cheque_pre", 150, 12, Qt::black, cheque, "Pagina.Text20",
              "Pagina.DataText12");
        Valor(b, h, "Vale Compra:", "vale_compra", 2, 17, Qt::black, {}, "Pagina.Text32",
              "Pagina.DataText53");
        Valor(b, h, "Ticket:", "ticket", 68, 17, Qt::black, {}, "Pagina.Text23", "Pagina.DataText20");
        // Put together by hand, because this caption is data from the sale's row while Valor takes
        // a fixed text.
        b << Texto(outros, 134, 17, 22, 8, true).named(S("Pagina.DataText21"))
          << Texto(De(h, "outros", Reais().zeroWhenEmpty()), 156, 17, 38).named(S("Pagina.DataText19"));
        b << hline(0, 22.5, w, 0.2) << Rotulo("OBS:", 2, 24, 10) << Texto(De(h, "obs1"), 12, 24, 90)
          << Texto(De(h, "obs2"), 12, 28, 90) << Texto(De(h, "obs3"), 104, 24, 94)
          << Texto(De(h, "obs4"), 104, 28, 94)
          << Texto(De(kParametros, "mensagem1"), 0, 35, w, 8, true).center();
        return b;
    }
    b << box(0, 0, w, 49, 0.2);
    Valor(b, h, "Sub -Total:", "sub_total", 2, 2, kVermelho);
    Valor(b, h, "Dinheiro:", "dinheiro", 68, 2);
    Valor(b, h, "Cheque-Bom:", "cheque_bom", 134, 2);
    Valor(b, h, "Desconto:", "desconto", 2, 7, kVerde);
    Valor(b, h, "Cartão:", "cartao", 68, 7, Qt::black, cartao);
    Valor(b, h, "Cheque-Pré:", "cheque_pre", 134, 7, Qt::black, cheque);
    Valor(b, h, "Troco:", "troco", 2, 12);
    Valor(b, h, "Ticket:", "ticket", 68, 12);
    b << Texto(outros, 134, 12, 22, 8, true) << Texto(De(h, "outros", Reais().zeroWhenEmpty()), 156, 12, 38);
    // The same caption reads a different column per model: the queries behind the credit page
    // deliver `credito_compra`, the sale's own row has `vale_compra`.
    Valor(b, h, "Vale Compra:", m == TModeloVenda::Prazo ? "credito_compra" : "vale_compra", 2, 17);
    b << Texto(lit(S("Total:")), 110, 17, 25, 14, true).color(kVermelho).right()
      << Texto(De(h, "total", Reais().zeroWhenEmpty()), 136, 17, 60, 14, true).color(kVermelho).right();
    b << hline(0, 25, w, 0.2) << Rotulo("OBS:", 2, 26.5, 10) << Texto(De(h, "obs1"), 12, 26.5, 90)
      << Texto(De(h, "obs2"), 12, 30.5, 90) << Texto(De(h, "obs3"), 104, 26.5, 94)
      << Texto(De(h, "obs4"), 104, 30.5, 94) << hline(0, 35, w, 0.2)
      << Texto(De(kParametros, "mensagem1"), 0, 37, w, 10, true).center()
      << Texto(De(kParametros, "mensagem2"), 0, 42.5, w, 10, true).center();
    return b;
}

// Lists where the products are stored, two lines of text per product: codes and references at the
// top, the location across the full width at 4.1, and a thin rule closing the row at 8.2.
DataBand Localizacoes(double w) {
    Band cab(19);
    cab << hline(0, 1, w, 0.3).pen(0.3, Qt::DashLine)
        << Texto(lit(S("LOCALIZAÇÃO PRODUTOS")), 0, 3, w, 18, true).center();
    // Left edges of the six columns, matched by index with the captions and fields below, so the
    // three arrays have to keep the same length and order.
    const double cols[] = {0, 22, 82, 112, 142, 172};
    const char* rotulos[] = {"Código",       "Nome",         "Referencia 1",
                             "Referencia 2", "Referencia 3", "Referencia 4"};
    const char* campos[] = {"codigo", "nome", "referencia1", "referencia2", "referencia3", "referencia4"};
    Band linha(8.5);
    for (int i = 0; i < 6; ++i) {
        // A column reaches to 1 before the next one and the last to 1 before the page's edge: the
        // name gets 82 - 22 - 1 = 59, the fourth reference 200 - 172 - 1 = 27.
        const double cw = (i < 5 ? cols[i + 1] : w) - cols[i] - 1;
        cab << Rotulo(rotulos[i], cols[i], 11.5, cw);
        linha << Texto(field(S(campos[i])), cols[i], 0.3, cw);
    }
    cab << Rotulo("Localização", 0, 15, 40);
    linha << Texto(field(S("localizacao")), 0, 4.1, w) << hline(0, 8.2, w, 0.1);
    DataBand d(kLocalizacao);
    d.withHeader(cab, false).withDetail(linha);
    return d;
}

// Prints the installments two side by side: each half is 100 wide on a body of 200, and the last
// field ends at 64 + 34 = 98. A wider field would run into the neighbouring half.
DataBand Parcelas(double w) {
    Band cab(8);
    cab << box(0, 0.5, w, 6.5, 0.3) << Texto(lit(S("PARCELAS")), 0, 1.3, w, 12, true).center();
    Band linha(5);
    linha << Texto(field(S("rank")), 1, 0.5, 8).right()
          << Texto(field(S("vencimento"), Format::shortDate()), 12, 0.5, 22)
          << Texto(field(S("valor"), Reais()), 35, 0.5, 25).right()
          << Texto(field(S("entrada_paga")), 64, 0.5, 34, 8, true);
    DataBand d(kParcelas);
    d.withHeader(cab, false).withDetail(linha).across(2, w / 2);
    return d;
}

// Runs over the same view as the installment list, giving one note per installment. Amount and due
// date come from the current row, while issue date, customer and company are read from their own
// views and repeat on the notes.
DataBand Promissorias(double w) {
    Band nota(66, S("Promissoria"));
    nota << line(0, 2, w, 2, 0.3).pen(0.3, Qt::DashDotLine) << box(0, 5, w, 59, 0.3)
         << Texto(lit(S("Nota Promissória - Emissão ")) + De(kPagamento, "emissao", Format::shortDate()) +
                      lit(S(" Hora ")) + De(kPagamento, "hora", Format::longTime()),
                  0, 7, w, 15, true)
                .center()
         << Texto(lit(S("Pagarei por esta única via de NOTA PROMISSÓRIA a: ")) +
                      Emitente("emitente_nomefantasia") + lit(S(", CNPJ: ")) + Emitente("emitente_cnpj") +
                      lit(S(", ou a sua ordem o valor de ")) + field(S("valor"), Reais()) +
                      lit(S(", no respectivo vencimento (")) + field(S("vencimento"), Format::shortDate()) +
                      lit(S(") em moeda corrente deste país sob as penas cabíveis pela lei vigente.")),
                  4, 17, w - 8, 10, false, 5)
                .wrap(false)
         << hline(w / 2 - 45, 45, 90, 0.3) << Texto(lit(S("ASSINATURA")), 0, 46, w, 11, true).center()
         << Texto(De(kPagamento, "nome_cliente"), 0, 51, w, 11, true).center()
         << Texto(De(kCliente, "cpf"), 0, 56, w, 11, true).center();
    DataBand d(kParcelas);
    // An installment already received, such as a paid down payment, gets no note; it still appears
    // in the list of Parcelas, which has no such condition.
    d.withDetail(nota.visibleIf(
        [](const Context& c) { return c.text(QStringLiteral("recebido")) != QLatin1String("S"); }));
    return d;
}

// The rows built from the sale as it was read.
std::shared_ptr<TableSource> Itens(const TVendaImpressa& v) {
    // The values of a row follow the order of this column list, and its names are those the layout
    // asks for. Amounts go in as decimals, to be formatted and summed by the report; the quantity
    // goes in as finished text, which is enough as it is not totalled.
    auto t = std::make_shared<TableSource>(QStringList{S("codigo_produto"), S("nome_produto"), S("un"),
                                                       S("valor_un"), S("qtd"), S("desconto"),
                                                       S("valor_total"), S("ncm"), S("codigo_cfop")});
    for (const TItemImpresso& i : v.itens)
        t->addRow({i.codigo_produto, i.nome_produto, i.un, QVariant::fromValue(i.valor_un), Quantidade(i.qtd),
                   QVariant::fromValue(i.desconto), QVariant::fromValue(i.valor_total), i.ncm,
                   i.codigo_cfop});
    return t;
}

std::shared_ptr<TableSource> ServicosVenda(const TVendaImpressa& v) {
    // Same rules as for the products: values in column order, decimals for the amounts and text
    // for the quantity.
    auto t = std::make_shared<TableSource>(
        QStringList{S("codigo_servico"), S("servico"), S("valor"), S("qtd"), S("valor_total")});
    for (const TServicoImpresso& s : v.servicos)
        t->addRow({s.codigo_servico, s.servico, QVariant::fromValue(s.valor), Quantidade(s.qtd),
                   QVariant::fromValue(s.valor_total)});
    return t;
}

std::shared_ptr<TableSource> Cliente(const TClienteImpresso& k) {
    // One row is added even when the customer's data is empty, so the page header and the notes
    // have a record to read from.
    auto t = std::make_shared<TableSource>(QStringList{S("cpf"), S("endereco"), S("numero"), S("bairro"),
                                                       S("complemento"), S("nome_cidade"), S("nome_estado"),
                                                       S("cep"), S("telefone"), S("celular"), S("dados")});
    t->addRow({k.cpf, k.endereco, k.numero, k.bairro, k.complemento, k.nome_cidade, k.nome_estado, k.cep,
               k.telefone, k.celular, k.dados});
    return t;
}

// The columns are the keys of the environment's map, whatever they are. The `emitente_...` names
// used in the layout therefore have to exist there as keys. Names and values are gathered in one
// pass, which keeps them aligned.
std::shared_ptr<TableSource> EmitenteVenda(const TAmbienteImpressao& a) {
    QStringList colunas;
    QList<QVariant> valores;
    for (auto it = a.emitente.cbegin(); it != a.emitente.cend(); ++it) {
        colunas << it.key();
        valores << it.value();
    }
    auto t = std::make_shared<TableSource>(colunas);
    t->addRow(valores);
    return t;
}

// One row per product location in the context's list; an empty list leaves a table with columns
// and no rows.
std::shared_ptr<TableSource> LocalizacoesVenda(const QList<TLocalizacaoProduto>& l) {
    auto t =
        std::make_shared<TableSource>(QStringList{S("codigo"), S("nome"), S("referencia1"), S("referencia2"),
                                                  S("referencia3"), S("referencia4"), S("localizacao")});
    for (const TLocalizacaoProduto& p : l)
        t->addRow(
            {p.codigo, p.nome, p.referencia1, p.referencia2, p.referencia3, p.referencia4, p.localizacao});
    return t;
}

// Tells whether the mechanic's caption is printed. The sale screen's copy asks the screen's data
// when present, where a code or a name is enough.
bool ComMecanico(const TContextoImpressao& k) {
    if (k.copia == TCopiaImpressao::TelaVenda && k.tela)
        return !k.tela->codigo_mecanico.isEmpty() || !k.tela->Nome_Mecanico.isEmpty();
    // From the stored sale the code must be a number above zero: an empty, non-numeric or "0" code
    // converts to 0 and counts as no mechanic. A screen copy without screen data accepts a name as
    // well.
    return k.venda->codigo_mecanico.toLongLong() > 0 ||
           (k.copia == TCopiaImpressao::TelaVenda && !k.venda->nome_mecanico.isEmpty());
}

// For the sale screen's copy the type held by the screen wins over the stored one; without screen
// data, or from the sales list, the stored type decides.
QString TipoVenda(const TContextoImpressao& k) {
    return k.copia == TCopiaImpressao::TelaVenda && k.tela ? k.tela->tipo : k.venda->tipo;
}

} // namespace

// Whatever is not "V" counts as a credit sale, including an empty type.
bool VendaAPrazo(const TContextoImpressao& k) {
    return TipoVenda(k) != QLatin1String("V");
}

// The half page setting is looked at first and applies to cash and credit sales alike; a missing
// setting counts as off.
TModeloVenda ModeloVenda(const TContextoImpressao& k) {
    if (k.Param->flag(S("imprimir_meia_folha")).value_or(false))
        return TModeloVenda::MeiaFolha;
    return VendaAPrazo(k) ? TModeloVenda::Prazo : TModeloVenda::Vista;
}

// Builds the layout without touching data or the database; the copy matters here just for the
// products' fiscal columns.
report::Report ModeloRelatorioVenda(TModeloVenda m, TCopiaImpressao copia) {
    // Indexed by the numeric value of TModeloVenda, so this order has to follow the order of that
    // enum; another model needs another name here.
    static const char* const arquivos[] = {"RelatorioProdutosVendas", "RelatorioProdutosVendas2",
                                           "RelatorioProdutosVendas3"};
    Report r(S(arquivos[int(m)]));
    PageLayout& p = r.addPage(PageSize::inches(8.2677, 11.0236));
    // Height left for the content on a page of 210 x 280 mm. The bottom margin is what remains
    // after it and the top margin of 4: 18 for cash, 3.9 for credit and 133.7 for the half page,
    // which keeps that one in the upper half of the sheet.
    const double alturaRegiao = m == TModeloVenda::Vista ? 258 : (m == TModeloVenda::Prazo ? 272.1 : 142.3);
    p.margins = {5, 4, 5, 280 - 4 - alturaRegiao};
    const double w = p.bodyWidth();
    const bool meia = m == TModeloVenda::MeiaFolha;
    // The order of these additions is the order on paper. The credit page gains the installments
    // before the totals and the promissory notes after them; the product locations are left off
    // the half page.
    p.add(Topo(m == TModeloVenda::Prazo ? kPagamento : kCabecalho, meia, w));
    p.add(Produtos(m, copia, w));
    p.add(Servicos(m, w));
    if (m == TModeloVenda::Prazo)
        p.add(Parcelas(w));
    p.add(Totais(m, w));
    if (m == TModeloVenda::Prazo)
        p.add(Promissorias(w));
    if (!meia)
        p.add(Localizacoes(w));
    Band rodape(5);
    rodape << text(pageOfTotal(), 0, 0.5, w, 4).font(arial(7)).center();
    p.pageFooter = rodape;
    return r;
}

report::Report RelatorioVenda(const TContextoImpressao& k) {
    return RelatorioVenda(k, ModeloVenda(k));
}

// The model may be given separately from the sale's type. `m` decides the layout and the views
// bound to it, while `prazo` decides the wording and the hiding, so a credit sale on the half page
// is titled "Prazo" but reads from the `Vendas1` view.
report::Report RelatorioVenda(const TContextoImpressao& k, TModeloVenda m) {
    const bool tela = k.copia == TCopiaImpressao::TelaVenda;
    const bool prazo = VendaAPrazo(k);
    const TVendaImpressa& v = *k.venda;
    db::Connection& c = *k.conexao;
    const db::Params numero{{S("wN"), v.numero}};
    Report r = ModeloRelatorioVenda(m, k.copia);

    // Applies to a cash sale printed from the sale screen; the sales list's copy and credit sales
    // show these texts regardless of the setting.
    if (tela && !prazo && k.Param->flag(S("omitir_docs")).value_or(false)) {
        QStringList ocultos{S("Pagina.DataText47"), S("Pagina.DataText22"), S("Pagina.DataText46"),
                            S("Pagina.DataText48")};
        // These names are given to elements in the half page's totals and nowhere else, so they
        // join the list for that model alone.
        if (m == TModeloVenda::MeiaFolha)
            ocultos << S("Pagina.Text7") << S("Pagina.DataText24") << S("Pagina.Text14")
                    << S("Pagina.DataText23") << S("Pagina.Text15") << S("Pagina.DataText25")
                    << S("Pagina.Text20") << S("Pagina.DataText12") << S("Pagina.Text32")
                    << S("Pagina.DataText53") << S("Pagina.Text23") << S("Pagina.DataText20")
                    << S("Pagina.DataText21") << S("Pagina.DataText19");
        for (const QString& o : ocultos)
            r.hide(o);
    }

    r.setParam(S("pCabecalho"), prazo ? S("Prazo") : S("Vista"));
    r.setParam(S("pObs"), QString::number(v.numero));
    if (!tela || !prazo)
        r.setParam(S("pPagamento"),
                   v.boleto == QLatin1String("S")
                       ? S("PAGAMENTO NO BOLETO")
                       : (m == TModeloVenda::Prazo ? S("PAGAMENTO A PRAZO") : S("PAGAMENTO A VISTA")));
    // An empty text instead of the caption, so the word does not stand alone when there is no
    // mechanic.
    r.setParam(S("pMecanico"), ComMecanico(k) ? S("Mecânico: ") : QString());
    r.setParam(S("pLogo"), k.ambiente->logo);
    if (!tela) {
        const std::pair<const char*, Decimal> valores[] = {
            {"pTotal", v.total},        {"pDinheiro", v.dinheiro}, {"pChequeb", v.cheque_bom},
            {"pChequep", v.cheque_pre}, {"pDCartao", v.cartao},    {"pTicket", v.ticket},
            {"pOutros", v.outros},      {"ptroco", v.troco}};
        for (const auto& [nome, valor] : valores)
            r.setParam(S(nome), ValorGeral(valor));
    }
    if (prazo)
        r.setParam(S("pCPF"), k.Clientes.cpf);

    r.bind(kItens, Itens(v));
    r.bind(kServicos, ServicosVenda(v));
    r.bind(kCliente, Cliente(k.Clientes));
    r.bind(kEmitente, EmitenteVenda(*k.ambiente));
    // The parameters' own result is bound as it is; the closing messages `mensagem1` and
    // `mensagem2` are read from it.
    r.bind(kParametros, k.Param->result());
    r.bind(kLocalizacao, LocalizacoesVenda(k.Localizacao_Produtos));
    // Decided by the model, not by the sale's type, because the layout determines which views have
    // to be there.
    if (m == TModeloVenda::Prazo) {
        // The rank numbers installments by `pk` while the rows are sorted by due date, so the
        // numbers can appear out of sequence when dates do not follow creation. `ENTRADA_PAGA` is
        // null for what is not received, and `recebido` is the column Promissorias tests.
        r.bind(
            kParcelas,
            c.exec(
                S("SELECT rank() OVER (ORDER BY pk) AS rank, v3.vencimento, v3.valor, CAST(case r.recebido "
                  "when 'S' then 'ENTRADA PAGA' END AS VARCHAR(100)) AS ENTRADA_PAGA, r.recebido from "
                  "vendas3 "
                  "v3, receber r where v3.receber = r.lancamento and v3.numero =:wN order by vencimento"),
                numero));
        // The cash receipts, not reversed, that paid a receivable of this sale (its down payment);
        // without one, the sale itself.
        db::Result pagamento = c.exec(
            S("SELECT C1.CODIGO_VENDEDOR, C1.NOME_VENDEDOR, V1.DOCUMENTO, V1.NUMERO, V1.CODIGO_MECANICO, "
              "V1.NOME_MECANICO, C1.CODIGO_CLIENTE, C1.NOME_CLIENTE, V1.TOTAL, C1.TROCO, C1.DINHEIRO, "
              "C1.CHEQUE_BOM, C1.CHEQUE_PRE, C1.CARTAO, C1.TICKET, C1.OUTROS, C1.CREDITO_COMPRA, "
              "V1.SUB_TOTAL, "
              "V1.DESCONTO, V1.OBS1, V1.OBS2, V1.OBS3, V1.OBS4, V1.EMISSAO, V1.HORA, C1.DESCRICAO_OUTROS "
              "FROM "
              "CAIMOV2 C2, RECEBER R, CAIMOV1 C1, VENDAS1 V1 WHERE C2.LANCAMENTO = C1.LANCAMENTO AND "
              "R.LANCAMENTO = C2.LANC_RECEBER AND C1.OPERACAO = 'R' AND V1.NUMERO = R.DOCUMENTO AND "
              "C1.ESTORNADO = 'N' AND V1.NUMERO = :wN"),
            numero);
        // The sale's own row stands in for the receipt. Its generated credit is renamed
        // `credito_compra`, the column Totais reads on the credit page, and the sale screen's copy
        // turns a null there into 0.
        if (pagamento.isEmpty())
            pagamento = c.exec(
                tela ? S("SELECT *, coalesce(credito_compra_gerado,0) as credito_compra FROM VENDAS1 "
                         "WHERE NUMERO = :wN")
                     : S("SELECT *, credito_compra_gerado as credito_compra FROM VENDAS1 WHERE NUMERO = "
                         ":wN"),
                numero);
        r.bind(kPagamento, std::move(pagamento));
    } else {
        // Serves the cash page and the half page, the latter for credit sales too, with the sale's
        // complete row.
        r.bind(kCabecalho, c.exec(S("SELECT * FROM vendas1 WHERE numero = :wN"), numero));
    }
    return r;
}

// Declining the question leads to the text receipt, the one path that uses `codigo`. The report is
// built after a yes, so a refusal costs none of its queries.
void ImprimeReciboPagina(const TContextoImpressao& k, const QString& codigo, QWidget* pai) {
    if (!Pergunta(S("Deseja Imprimir Na Jato de Tinta/Laser ?"))) {
        ImprimeReciboTexto(k, codigo);
        return;
    }
    Report r = RelatorioVenda(k);
    report::execute(r, pai);
}

} // namespace tulvar::printing
