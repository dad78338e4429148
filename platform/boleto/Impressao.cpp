/*
 * Draws the boletos as one report band and sends it to the print dialog or a PDF file.
 * RelatorioBoletos checks the bank, the layout name and the title list, has Pagina build the band
 * and binds it to the rows of DadosTitulos, so the drawing code runs once per report and the
 * values come from each row. The part functions take a top-left corner and a width in millimetres,
 * draw into the shared band and return the height they used, trailing gap included. Pagina stacks
 * the parts by adding up these heights.
 */
#include "platform/boleto/Impressao.h"

#include "platform/boleto/Bancos.h"
#include "platform/boleto/DadosImpressao.h"
#include "platform/report/Render.h"

// The boleto's parts in millimetres, after the FEBRABAN layout of the compensation slip: the bank's
// header with its code and the digitable line, the rows of fields with the amounts on the right, the
// instructions, the payer and the barcode (103 mm across, 13 mm high, in Interleaved 2 of 5).

namespace tulvar::boleto {

namespace {

using namespace tulvar::report;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kView = QStringLiteral("titulos");

// `coluna` must be a column of the table DadosTitulos returns; it is plain text here, so the
// compiler does not catch a misspelt one.
Expr F(const char* coluna) {
    return field(S(coluna));
}

// The heights of a slip's rows: full on a page of its own, compact three to a page.
struct Medidas {
    double cabecalho, linha, instrucoes, pagador;
};
const Medidas kCheia{10, 8.5, 42.5, 16};
// With the 15 mm barcode strip a compact slip takes 8 + 4 x 6.5 + 26 + 11 + 15 = 86 mm. Carne adds
// 3, so three slips fill 267 of the page's 277 mm; more than 3.3 mm added to a slip leaves no room
// for the third.
const Medidas kCompacta{8, 6.5, 26, 11};

// A field: its frame, its caption and its value, drawn smaller where it would be cut (a company
// payer's name and CNPJ).
void Campo(Band& b, double x, double y, double w, double h, const QString& titulo, const Expr& valor,
           Align a = Align::Left, bool negrito = false) {
    b << box(x, y, w, h, 0.2);
    b << text(titulo, x + 0.8, y + 0.3, w - 1.6, 2.6).size(5.5);
    // An empty expression leaves just the frame and the caption. The value starts 2.8 mm down and
    // is h - 3 high, so it ends 0.2 mm above the frame: it gets 5.5 mm in a row of 8.5 and 3.5 mm
    // in one of 6.5.
    if (!valor.isEmpty())
        b << text(valor, x + 0.8, y + 2.8, w - 1.6, h - 3)
                 .size(8)
                 .bold(negrito)
                 .align(a)
                 .wrap(false)
                 .shrinkToFit();
}

// The bank's logo when the folder holds one, its name otherwise; its code; and `direita` beside.
// `logo` is the width the logo takes.
void Cabecalho(Band& b, double x, double y, double w, double h, const Expr& direita, double tamanho,
               double logo = 38) {
    // The logo and the name share one place and test the same column with opposite conditions, so
    // a row shows one or the other. Changing one test means changing both.
    b << image(F("logo"), x, y, logo, h - 1).visibleIf([](const Context& k) {
        return !k.text(S("logo")).isEmpty();
    });
    b << text(F("banco_nome"), x, y + h - 6, logo + 2, 5)
             .size(logo > 35 ? 10 : 8)
             .bold()
             .visibleIf([](const Context& k) { return k.text(S("logo")).isEmpty(); });
    // The code sits between two rules 18 mm apart and `direita` gets what is left: 190 - 41 - 19 =
    // 130 mm on a full page, 145 - 31 - 19 = 95 mm in the carnet, where the narrower logo makes
    // room for the digitable line.
    const double codigo = logo + 3;
    b << vline(x + codigo, y + h - 7, 7, 0.6) << vline(x + codigo + 18, y + h - 7, 7, 0.6);
    b << text(F("banco"), x + codigo, y + h - 6, 18, 5).size(12).bold().center();
    b << text(direita, x + codigo + 19, y + h - 5.5, w - codigo - 19, 5).size(tamanho).bold().right();
    b << hline(x, y + h, w, 0.6);
}

// The compensation slip at (x, y), `w` wide; returns its height.
double Ficha(Band& b, double x, double y, double w, const Medidas& m) {
    const double direita = 45; // the column of due date, beneficiary code, nosso número and amounts
    const double esq = w - direita;
    // The header height tells the two measures apart (10 against 8). Other measures would have to
    // fall on the intended side of 9 here, and of 7 for the row height that sets the type of the
    // instructions.
    const bool cheia = m.cabecalho > 9;
    Cabecalho(b, x, y, w, m.cabecalho, F("linha"), cheia ? 10 : 7.5, cheia ? 38 : 28);
    double yy = y + m.cabecalho;
    Campo(b, x, yy, esq, m.linha, S("Local de Pagamento"), F("local"));
    Campo(b, x + esq, yy, direita, m.linha, S("Vencimento"), F("vencimento"), Align::Right, true);
    yy += m.linha;
    Campo(b, x, yy, esq, m.linha, S("Beneficiário"), F("cedente"));
    Campo(b, x + esq, yy, direita, m.linha, S("Agência/Código do Beneficiário"), F("agencia_codigo"),
          Align::Right);
    yy += m.linha;
    // The left part is cut into six units. The widths of this row (1.2 + 1.6 + 1 + 0.8 + 1.4) and
    // of the next (1.2 + 1 + 0.8 + 1.5 + 1.5) must each add up to 6 to meet the right column.
    const double c = esq / 6;
    Campo(b, x, yy, c * 1.2, m.linha, S("Data do Documento"), F("data_documento"));
    Campo(b, x + c * 1.2, yy, c * 1.6, m.linha, S("Nº do Documento"), F("numero_documento"));
    Campo(b, x + c * 2.8, yy, c, m.linha, S("Espécie Doc."), F("especie_doc"));
    Campo(b, x + c * 3.8, yy, c * 0.8, m.linha, S("Aceite"), F("aceite"));
    Campo(b, x + c * 4.6, yy, c * 1.4, m.linha, S("Data Processamento"), F("data_processamento"));
    Campo(b, x + esq, yy, direita, m.linha, S("Nosso Número"), F("nosso_numero"), Align::Right);
    yy += m.linha;
    Campo(b, x, yy, c * 1.2, m.linha, S("Uso do Banco"), Expr());
    Campo(b, x + c * 1.2, yy, c * 1.0, m.linha, S("Carteira"), F("carteira"));
    Campo(b, x + c * 2.2, yy, c * 0.8, m.linha, S("Espécie"), lit(S("R$")));
    Campo(b, x + c * 3.0, yy, c * 1.5, m.linha, S("Quantidade"), Expr());
    Campo(b, x + c * 4.5, yy, c * 1.5, m.linha, S("Valor"), Expr());
    Campo(b, x + esq, yy, direita, m.linha, S("(=) Valor do Documento"), F("valor"), Align::Right, true);
    yy += m.linha;
    b << box(x, yy, esq, m.instrucoes, 0.2);
    b << text(S("Instruções (Texto de responsabilidade do beneficiário)"), x + 0.8, yy + 0.3, esq - 1.6, 2.6)
             .size(5.5);
    b << text(F("instrucoes"), x + 0.8, yy + 3.5, esq - 1.6, m.instrucoes - 4)
             .size(m.linha > 7 ? 8 : 7)
             .wrap(false);
    const double parte = m.instrucoes / 5;
    const char* valores[] = {"(-) Desconto/Abatimento", "(-) Outras Deduções", "(+) Mora/Multa",
                             "(+) Outros Acréscimos", "(=) Valor Cobrado"};
    for (int i = 0; i < 5; ++i)
        Campo(b, x + esq, yy + parte * i, direita, parte, S(valores[i]), Expr());
    yy += m.instrucoes;
    b << box(x, yy, w, m.pagador, 0.2);
    b << text(S("Pagador"), x + 0.8, yy + 0.3, 20, 2.6).size(5.5);
    // Three lines share the box less 3.5 mm, kept for the caption at its foot: 12.5 / 3, about 4.2
    // mm each, when full and 7.5 / 3 = 2.5 mm when compact.
    const double l = (m.pagador - 3.5) / 3;
    b << text(F("sacado"), x + 12, yy + 0.8, w - 14, l).size(8).bold().shrinkToFit();
    b << text(F("sacado_endereco"), x + 12, yy + 0.8 + l, w - 14, l).size(8).shrinkToFit();
    b << text(F("sacado_cidade"), x + 12, yy + 0.8 + 2 * l, w - 14, l).size(8).shrinkToFit();
    b << text(S("Sacador/Avalista"), x + 0.8, yy + m.pagador - 2.8, 30, 2.6).size(5.5);
    yy += m.pagador;
    b << text(S("Autenticação Mecânica - Ficha de Compensação"), x + 105, yy + 0.5, w - 105, 6)
             .size(w > 160 ? 6 : 5.5)
             .right()
             .wrap(false);
    b << barcode(Symbology::Interleaved2of5, F("codigo"), x, yy + 1.5, 103, 13);
    // The barcode strip is 1.5 + 13 mm with 0.5 to spare; a full slip comes to 10 + 4 x 8.5 + 42.5
    // + 16 + 15 = 117.5 mm.
    return yy + 15 - y;
}

// The payer's receipt: the fields that tell the payer what was paid. Returns its height.
double Recibo(Band& b, double x, double y, double w) {
    Cabecalho(b, x, y, w, 10, lit(S("Recibo do Pagador")), 10);
    double yy = y + 10;
    const double direita = 45, esq = w - direita;
    Campo(b, x, yy, esq, 8.5, S("Beneficiário"), F("cedente"));
    Campo(b, x + esq, yy, direita, 8.5, S("Vencimento"), F("vencimento"), Align::Right, true);
    yy += 8.5;
    Campo(b, x, yy, esq, 8.5, S("Endereço do Beneficiário"), F("cedente_endereco"));
    Campo(b, x + esq, yy, direita, 8.5, S("Agência/Código do Beneficiário"), F("agencia_codigo"),
          Align::Right);
    yy += 8.5;
    Campo(b, x, yy, esq / 2, 8.5, S("Pagador"), F("sacado"));
    Campo(b, x + esq / 2, yy, esq / 4, 8.5, S("Nº do Documento"), F("numero_documento"));
    Campo(b, x + esq * 3 / 4, yy, esq / 4, 8.5, S("Parcela"), F("parcela"));
    Campo(b, x + esq, yy, direita, 8.5, S("Nosso Número"), F("nosso_numero"), Align::Right);
    yy += 8.5;
    Campo(b, x, yy, esq, 8.5, S("Data do Documento"), F("data_documento"));
    Campo(b, x + esq, yy, direita, 8.5, S("(=) Valor do Documento"), F("valor"), Align::Right, true);
    yy += 8.5;
    b << text(S("Autenticação Mecânica"), x + w - 60, yy + 0.5, 60, 3).size(6).right();
    return yy + 14 - y;
}

void Corte(Band& b, double x, double y, double w) {
    b << hline(x, y, w, 0.2).pen(0.2, Qt::DashLine);
    b << text(S("Corte na linha pontilhada"), x + w - 40, y + 0.3, 40, 2.8).size(5.5).right();
}

// The delivery receipt the payer signs and the beneficiary keeps.
double Entrega(Band& b, double x, double y, double w) {
    Cabecalho(b, x, y, w, 10, lit(S("Comprovante de Entrega")), 10);
    double yy = y + 10;
    const double q = w / 4;
    Campo(b, x, yy, q * 2, 8.5, S("Beneficiário"), F("cedente"));
    Campo(b, x + q * 2, yy, q, 8.5, S("Nosso Número"), F("nosso_numero"));
    Campo(b, x + q * 3, yy, q, 8.5, S("Vencimento"), F("vencimento"), Align::Right);
    yy += 8.5;
    Campo(b, x, yy, q * 2, 8.5, S("Pagador"), F("sacado"));
    Campo(b, x + q * 2, yy, q, 8.5, S("Nº do Documento"), F("numero_documento"));
    Campo(b, x + q * 3, yy, q, 8.5, S("(=) Valor do Documento"), F("valor"), Align::Right);
    yy += 8.5;
    Campo(b, x, yy, q * 2, 10, S("Recebi(emos) o bloqueto/título com as características acima."), Expr());
    Campo(b, x + q * 2, yy, q, 10, S("Data"), Expr());
    Campo(b, x + q * 3, yy, q, 10, S("Assinatura"), Expr());
    return yy + 10 + 4 - y;
}

// The invoice above the slip: who bills whom, for what and when.
double Fatura(Band& b, double x, double y, double w) {
    b << text(S("FATURA"), x, y, w, 8).size(16).bold().center();
    double yy = y + 10;
    Campo(b, x, yy, w, 10, S("Beneficiário"), F("cedente"));
    yy += 10;
    Campo(b, x, yy, w, 10, S("Endereço do Beneficiário"), F("cedente_endereco"));
    yy += 10;
    Campo(b, x, yy, w, 10, S("Pagador"), F("sacado"));
    yy += 10;
    Campo(b, x, yy, w, 10, S("Endereço do Pagador"),
          F("sacado_endereco") + lit(S(" - ")) + F("sacado_cidade"));
    yy += 10;
    const double q = w / 5;
    Campo(b, x, yy, q, 10, S("Nº do Documento"), F("numero_documento"));
    Campo(b, x + q, yy, q, 10, S("Parcela"), F("parcela"));
    Campo(b, x + q * 2, yy, q, 10, S("Data do Documento"), F("data_documento"));
    Campo(b, x + q * 3, yy, q, 10, S("Vencimento"), F("vencimento"), Align::Left, true);
    Campo(b, x + q * 4, yy, q, 10, S("(=) Valor do Documento"), F("valor"), Align::Right, true);
    yy += 10;
    b << box(x, yy, w, 40, 0.2);
    b << text(S("Instruções"), x + 0.8, yy + 0.3, 40, 2.6).size(5.5);
    b << text(F("instrucoes"), x + 0.8, yy + 3.5, w - 1.6, 36).size(9).wrap(false);
    return yy + 40 + 8 - y;
}

// A slip of the carnet: the stub kept by the payer on the left, the slip on the right.
double Carne(Band& b, double x, double y, double w) {
    const double canhoto = 45;
    // The slip's height as Ficha draws it: 4 counts its rows of fields and 15 is its barcode
    // strip. Ficha's own result is not used below, so a row added there must be added here too.
    const double alto =
        kCompacta.cabecalho + 4 * kCompacta.linha + kCompacta.instrucoes + kCompacta.pagador + 15;
    b << text(F("banco"), x, y + 2, canhoto - 2, 5).size(11).bold();
    double yy = y + kCompacta.cabecalho;
    const struct {
        const char* titulo;
        const char* coluna;
    } canhotoCampos[] = {{"Vencimento", "vencimento"},
                         {"Agência/Código do Beneficiário", "agencia_codigo"},
                         {"Nosso Número", "nosso_numero"},
                         {"Nº do Documento", "numero_documento"},
                         {"Parcela", "parcela"},
                         {"(=) Valor do Documento", "valor"},
                         {"(-) Desconto/Abatimento", nullptr},
                         {"(+) Mora/Multa", nullptr},
                         {"(=) Valor Cobrado", nullptr}};
    // Nine rows of 6.5 mm under the 8 mm header end at 66.5 mm, which leaves room for the 12 mm
    // payer text within the slip's 86. Entries without a column print as blank boxes.
    for (const auto& cc : canhotoCampos) {
        Campo(b, x, yy, canhoto - 3, kCompacta.linha, S(cc.titulo), cc.coluna ? F(cc.coluna) : Expr());
        yy += kCompacta.linha;
    }
    b << text(F("sacado"), x, yy + 0.5, canhoto - 3, 12).size(6).wrap(false).shrinkToFit();
    b << vline(x + canhoto - 1.5, y, alto, 0.2).pen(0.2, Qt::DashLine);
    Ficha(b, x + canhoto, y, w - canhoto, kCompacta);
    b << hline(x, y + alto + 1.5, w, 0.2).pen(0.2, Qt::DashLine);
    return alto + 3;
}

// The band starts with no height and gets it once the parts are stacked. A layout other than the
// three names tested here comes out as receipt and slip.
Band Pagina(const QString& layout, double w) {
    Band b(0, S("titulo"));
    double y = 0;
    if (layout == u"lCarne") {
        y = Carne(b, 0, 0, w);
    } else {
        if (layout == u"lPadraoEntrega") {
            y += Entrega(b, 0, y, w);
            // y - 2 falls in the 4 mm Entrega counts after its last row, so the line crosses no
            // box.
            Corte(b, 0, y - 2, w);
        }
        if (layout == u"lFatura")
            y += Fatura(b, 0, y, w);
        else
            y += Recibo(b, 0, y, w);
        Corte(b, 0, y - 2, w);
        // The cut line's caption reaches 1.1 mm below y, so the slip starts 2 mm lower.
        y += 2;
        y += Ficha(b, 0, y, w, kCheia);
    }
    // A carnet slip keeps its own 89 mm so that several share a page. The other layouts take the
    // whole body, 297 - 2 x 10 = 277 mm, which gives each title its own page; the figure must
    // follow the margins set in RelatorioBoletos.
    b.heightMm = layout == u"lCarne" ? y : 277;
    return b;
}

} // namespace

report::Report RelatorioBoletos(const Componente& c) {
    const Banco& banco = BancoSuportado(c.TipoCobranca);
    // A name LayoutPorNome does not know becomes an empty text, which the next test turns into a
    // Failure before any page is built.
    const QString layout = LayoutPorNome(c.Layout).value_or(QString());
    if (layout.isEmpty())
        throw Failure(S("O layout de boleto \"%1\" não é reconhecido.").arg(c.Layout));
    if (c.ListadeBoletos.empty())
        throw Failure(S("Não há boletos para imprimir."));
    Report r(S("Boletos"));
    PageLayout& p = r.addPage(PageSize::a4(), S("Boletos"));
    p.margins = {10, 10, 10, 10};
    p.add(DataBand(kView).withDetail(Pagina(layout, p.bodyWidth())));
    r.bind(kView, DadosTitulos(c, banco));
    return r;
}

bool ImprimeBoletos(const Componente& c, QWidget* parent) {
    Report r = RelatorioBoletos(c);
    return report::execute(r, parent);
}

void GeraPDFBoletos(const Componente& c, const QString& arquivo) {
    Report r = RelatorioBoletos(c);
    report::writePdf(r, arquivo);
}

} // namespace tulvar::boleto
