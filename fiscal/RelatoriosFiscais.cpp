/*
 * Queries issued fiscal documents for a period and lays out the page reports for them. The two
 * halves do not call each other: rows reach a report through the views "Tabela" and "Cfop", so the
 * column names in a select and in the report's column list have to agree. The queries bind their
 * dates through Periodo, and the three SAT ones share a single document filter. The reports take
 * their frame from Pagina and their main table from Linhas, then add footers whose positions
 * repeat the column positions by hand.
 */
#include "fiscal/RelatoriosFiscais.h"

#include "parties/QuadroRelatorio.h"

#include <QSet>

#include <initializer_list>

using namespace tulvar;
using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// An invalid date is bound as null. BETWEEN with a null bound is never true for a row inside the
// other bound, so a period with one date missing selects nothing instead of becoming open-ended.
db::Params Periodo(const QDate& de, const QDate& ate) {
    return {{S("De"), de.isValid() ? QVariant(de) : QVariant()},
            {S("Ate"), ate.isValid() ? QVariant(ate) : QVariant()}};
}

// The documents of the fiscal-printer coupon, the SAT and the NFC-e, not cancelled.
const char* const kDocumentosSat =
    " (coalesce(v1.xml_cancelado, '') = '') and (v1.np = 'C' or v1.np = 'S' or v1.np = 'N') "
    "and (v1.emissao between :De and :Ate) ";

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const Format& Reais() {
    static const Format f = Format::number(S("R$ #,##0.00"));
    return f;
}

// Chooses both the format and the alignment of a column: the two money kinds go right, Centro is
// centred and the others keep the default alignment.
enum class Tipo { Texto, Data, Dinheiro, Reais, Centro };
// One column of a table; x and w are millimetres from the left edge of the band. The type comes
// last and defaults to plain text, so a column list may leave it out.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    Tipo tipo = Tipo::Texto;
};

Format FormatoDe(Tipo t) {
    switch (t) {
    case Tipo::Data:
        return Format::shortDate();
    case Tipo::Dinheiro:
        return parties::FormatoDinheiro();
    case Tipo::Reais:
        return Reais();
    default:
        // Texto and Centro carry no format of their own, so the field prints as it comes.
        return {};
    }
}

// Captions over a rule (shaded when asked), one row per record of "Tabela".
DataBand Linhas(double w, std::initializer_list<Coluna> colunas, bool sombreado) {
    Band titulos(8, S("Colunas"));
    Band linha(5.5, S("Linha"));
    // Goes in before the captions so that they are laid over the shading.
    if (sombreado)
        titulos << shadedBox(0, 0.5, w, 6);
    for (const Coluna& c : colunas) {
        // Caption and value share the same inset, half a millimetre on each side. A column at 20
        // with width 25 prints from 20.5 to 44.5, which leaves 1 mm before the text of a neighbour
        // starting at 45.
        Element t = parties::Rotulo(c.titulo, c.x + 0.5, 1, c.w - 1);
        Element v = parties::Campo(QLatin1String(c.campo), c.x + 0.5, 0.3, c.w - 1, FormatoDe(c.tipo));
        if (c.tipo == Tipo::Dinheiro || c.tipo == Tipo::Reais) {
            t.right();
            v.right();
        } else if (c.tipo == Tipo::Centro) {
            t.center();
            v.center();
        }
        titulos << t;
        linha << v;
    }
    titulos << hline(0, 7, w);
    DataBand d(S("Tabela"));
    d.withHeader(titulos).withDetail(linha);
    return d;
}

// A total at the foot: the caption right-aligned before its value.
Element Legenda(const char* texto, double x, double w) {
    return parties::Rotulo(texto, x, 2, w).right();
}
// Adds the field over the rows of the band. The zeroWhenEmpty variant of the format makes a list
// without rows show a zero instead of a blank. Legenda uses the same height of 2 mm, so caption
// and sum stand on one line.
Element Soma(const char* campo, const Format& f, double x, double w) {
    return text(sum(QLatin1String(campo), f.zeroWhenEmpty(), Scope::Band), x, 2, w, 5)
        .font(arial(9, true))
        .right();
}

// The parameter names differ in case between the two families, pEmpresa against Pempresa, and the
// caller has to fill the ones of its own report. The page returned belongs to the report, so the
// report must outlive the reference.
PageLayout& Pagina(Report& r, bool sat, const PageSize& tamanho = PageSize::a4()) {
    return sat ? parties::QuadroLista(r, tamanho, S("pEmpresa"), S("pCabecalho"), S("pObs"))
               : parties::QuadroLista(r, tamanho, S("Pempresa"), S("Pcabecalho"), S("Pobs"), S(" Às "));
}

} // namespace

// DISTINCT folds the items of a note that share CFOP and CST. A note with items 5102/00, 5102/00
// and 5405/60 gives two rows, and both carry the whole valor_nota, so the column must not be
// summed directly. The join drops a note without items, while the subselect for the CNPJ keeps a
// note whose customer is not registered and leaves that column null.
db::Result ConsultaVendasNFe(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        S("SELECT distinct n1.numero, n1.loja, n1.emissao, n1.codigo_cliente, n1.nome_cliente, "
          "n1.valor_nota, n2.cfop, n2.cst_icms, \n"
          "(select cnpj from clientes where codigo = n1.codigo_cliente) as cnpj FROM nota1 n1, nota2 n2\n"
          "WHERE n1.tipo_se = 'S' AND n1.cancela = 'N' AND n1.status = 'Autorizado o uso da NF-e' "
          "AND n1.numero = n2.numero AND n1.loja = n2.loja AND n1.emissao\n"
          "BETWEEN :De AND :Ate ORDER BY n1.emissao, n1.numero, n1.loja, n2.cfop, n2.cst_icms"),
        Periodo(de, ate));
}

// Counts a note at its first row and skips its later ones. Rows (10, store 1) 100.00, (10, store
// 1) 100.00 and (10, store 2) 50.00 add up to 150.00. The store is part of the key because two
// stores may use the same number.
Decimal TotalVendasNFe(const db::Result& linhas) {
    QSet<QPair<qint64, qint64>> notas;
    Decimal total;
    for (int i = 0; i < linhas.rows(); ++i) {
        const QPair<qint64, qint64> nota{linhas.integerOr(i, S("numero"), 0),
                                         linhas.integerOr(i, S("loja"), 0)};
        if (notas.contains(nota))
            continue;
        notas.insert(nota);
        total += linhas.decimalOr(i, S("valor_nota"));
    }
    return total;
}

// The period is matched against the issue date, so a note issued in January and cancelled in
// February is listed under January.
db::Result ConsultaNFeCanceladas(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        S("SELECT numero, emissao, codigo_cliente, nome_cliente, valor_nota FROM nota1 WHERE cancela = "
          "'S' AND emissao BETWEEN :De AND :Ate ORDER BY emissao, numero, loja"),
        Periodo(de, ate));
}

// Filters on customer and period only; cancelled, unauthorised and entry notes also come back and
// count in the sum that RelatorioNFECliente prints.
db::Result ConsultaNFeCliente(db::Connection& c, qint64 cliente, const QDate& de, const QDate& ate) {
    db::Params p = Periodo(de, ate);
    p.append({S("nCod"), cliente});
    return c.exec(S("select * from nota1 where (codigo_cliente = :nCod) and (emissao between :De and :Ate) "
                    "order by emissao, numero, loja"),
                  p);
}

// The shared filter expects the alias v1 and the parameters :De and :Ate. It begins and ends with
// a blank, which keeps it apart from the "where" before it and the "order by" after it.
db::Result ConsultaVendasSAT(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        S("select v1.numero, v1.numero_cfe, v1.tipo, v1.documento, v1.emissao, v1.hora, "
          "v1.codigo_cliente, \n v1.nome_cliente, v1.sub_total, v1.desconto, v1.total, v1.nome_vendedor "
          "from vendas1 v1 \n where") +
            QLatin1String(kDocumentosSat) + S("order by v1.emissao, v1.numero"),
        Periodo(de, ate));
}

// A sale gives one row for each CFOP among its items, and total is the sum of those items, not the
// total stored on the sale. Items of 30.00 and 20.00 under one CFOP and 10.00 under another give
// rows of 50.00 and 10.00.
db::Result ConsultaVendasSATCfop(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(S("select v1.numero, v1.numero_cfe, v1.emissao, sum(v2.valor_total) as total, v2.cfop "
                    "from vendas1 v1, vendas2 v2 \n where") +
                      QLatin1String(kDocumentosSat) +
                      S("\n and v1.numero = v2.numero group by v1.numero, v1.numero_cfe, v1.emissao, v2.cfop "
                        "order by v2.cfop, v1.emissao, v1.numero"),
                  Periodo(de, ate));
}

// Uses the filter and join of ConsultaVendasSATCfop without the split by sale, so for the same
// dates each total equals the sum of that query's rows for the CFOP.
db::Result ConsultaTotaisCfopSAT(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(S("select v2.cfop, sum(v2.valor_total) as total from vendas1 v1, vendas2 v2\nwhere") +
                      QLatin1String(kDocumentosSat) +
                      S("and v1.numero = v2.numero\ngroup by v2.cfop order by v2.cfop"),
                  Periodo(de, ate));
}

Report RelatorioVendaNFE() {
    Report r(S("RelatorioVendaNFE"));
    PageLayout& p = Pagina(r, false, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    DataBand d = Linhas(w,
                        {{"N° Nota", "numero", 0, 20},
                         {"Emissão", "emissao", 20, 25, Tipo::Data},
                         {"Código", "codigo_cliente", 45, 20},
                         {"Cliente", "nome_cliente", 65, 85},
                         {"CNPJ", "cnpj", 150, 42},
                         {"CFOP", "cfop", 192, 18},
                         {"CST-ICMS", "cst_icms", 210, 25},
                         {"Valor da Nota", "valor_nota", 235, 42, Tipo::Reais}},
                        false);
    // The total is the parameter PTotal and not a Soma, since valor_nota repeats on each CFOP and
    // CST row of a note and a sum over the band would count it more than once.
    Band rodape(8, S("Total"));
    rodape << hline(0, 0.5, w) << Legenda("Valor Total Período", w - 100, 60)
           << text(param(S("PTotal")), w - 40, 2, 40, 5).font(arial(9, true)).right();
    d.withFooter(rodape);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

Report RelatorioNFECanceladas() {
    Report r(S("RelatorioNFECanceladas"));
    PageLayout& p = Pagina(r, false);
    DataBand d = Linhas(p.bodyWidth(),
                        {{"N° Nota", "numero", 0, 20},
                         {"Emissão", "emissao", 20, 25, Tipo::Data},
                         {"Código", "codigo_cliente", 45, 20},
                         {"Cliente", "nome_cliente", 65, 90},
                         {"Valor da Nota", "valor_nota", 155, 35, Tipo::Reais}},
                        false);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

Report RelatorioNFECliente() {
    Report r(S("RelatorioNFECliente"));
    PageLayout& p = Pagina(r, false);
    const double w = p.bodyWidth();
    // The customer under the period, inside the header's rules.
    p.pageHeader.heightMm += 6;
    // Takes off the last element of the shared header, which is its closing rule, and draws it
    // again at 30 mm below the customer's name. This depends on the frame adding that rule last.
    p.pageHeader.elements.removeLast();
    p.pageHeader << text(lit(S("Cliente: ")) + param(S("PCli")), 0, 24, w, 5).font(arial(9, true))
                 << hline(0, 30, w);
    DataBand d = Linhas(w,
                        {{"N° Nota", "numero", 0, 30},
                         {"Emissão", "emissao", 30, 40, Tipo::Data},
                         {"Valor da Nota (R$)", "valor_nota", 70, 45, Tipo::Dinheiro}},
                        false);
    // The rule is 115 mm long because the last column ends there, 70 plus 45. The sum can run over
    // the rows here, as each note is a single record.
    Band rodape(8, S("Total"));
    rodape << hline(0, 0.5, 115) << Legenda("Valor Total:", 0, 68)
           << Soma("valor_nota", parties::FormatoDinheiro(), 70, 45);
    d.withFooter(rodape);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

Report RelatorioVendasSAT() {
    Report r(S("RelatorioVendasSAT"));
    PageLayout& p = Pagina(r, true, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    DataBand d = Linhas(w,
                        {{"Lançamento", "numero", 0, 22},
                         {"Tipo", "tipo", 22, 12, Tipo::Centro},
                         {"Nº - CFE", "numero_cfe", 34, 20},
                         {"Emissão", "emissao", 54, 22, Tipo::Data},
                         {"Código", "codigo_cliente", 76, 16},
                         {"Cliente", "nome_cliente", 92, 70},
                         {"Sub-Total", "sub_total", 162, 24, Tipo::Dinheiro},
                         {"Desc.", "desconto", 186, 20, Tipo::Dinheiro},
                         {"Total", "total", 206, 24, Tipo::Dinheiro},
                         {"Vendedor", "nome_vendedor", 236, 41}},
                        true);
    // Each sum repeats the inset of its column: sub_total sits at 162 with width 24, so its sum
    // starts at 162.5 with width 23. Moving a column in the list above means moving its sum here
    // too.
    Band rodape(8, S("Total"));
    rodape << hline(0, 0.5, w) << Legenda("Total", 120, 41.5)
           << Soma("sub_total", parties::FormatoDinheiro(), 162.5, 23)
           << Soma("desconto", parties::FormatoDinheiro(), 186.5, 19)
           << Soma("total", parties::FormatoDinheiro(), 206.5, 23);
    d.withFooter(rodape);
    p.add(d);
    return r;
}

Report RelatorioVendasSATCfop() {
    Report r(S("RelatorioVendasSATcFOP"));
    PageLayout& p = Pagina(r, true, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    DataBand d = Linhas(w,
                        {{"Lançamento", "numero", 0, 30},
                         {"Nº - CFE", "numero_cfe", 30, 30},
                         {"Emissão", "emissao", 60, 30, Tipo::Data},
                         {"Total", "total", 90, 35, Tipo::Dinheiro},
                         {"CFOP", "cfop", 130, 25}},
                        true);
    Band rodape(8, S("Total"));
    // The rule ends at 155, the right edge of the CFOP column, 130 plus 25.
    rodape << hline(0, 0.5, 155) << Legenda("Total", 40, 49.5)
           << Soma("total", parties::FormatoDinheiro(), 90.5, 34);
    d.withFooter(rodape);
    p.add(d);

    // A second table, fed by the view "Cfop" and added after the sales so that it follows them. It
    // reads the columns cfop and total, the ones ConsultaTotaisCfopSAT returns.
    Band titulo(12, S("TotaisCfop"));
    titulo << text(lit(S("TOTAIS POR CFOP")), 0, 4, 100, 6).font(arial(10, true)) << hline(0, 11, 80);
    Band cfop(5.5, S("LinhaCfop"));
    cfop << parties::Campo(S("cfop"), 0.5, 0.3, 25)
         << parties::Campo(S("total"), 30, 0.3, 45, parties::FormatoDinheiro()).right();
    DataBand totais(S("Cfop"));
    totais.withHeader(titulo, false).withDetail(cfop);
    p.add(totais);
    return r;
}
