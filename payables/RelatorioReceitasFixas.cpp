/*
 * Builds a page report with one block for each receivable whose number is given. The report
 * function binds the company's data, then the rows of the receivables, and then puts together the
 * heading, the blocks and the page-number footer. The block reads its fields from the current row,
 * while the heading names its view explicitly because it sits outside the data band.
 */
#include "payables/RelatorioReceitasFixas.h"

#include "receivables/RelatorioRecebimento.h"

#include <QStringList>

namespace tulvar::payables {

using namespace tulvar::report;

namespace {

// The literals hold accented letters, so they are read as UTF-8.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Names both the bound rows and the band that prints them, which must agree. The SQL text spells
// the database view by itself and does not follow a change made here.
const QString kVisao = QStringLiteral("VW_RECEITASFIXAS");
const QString kNfe = QStringLiteral("ParametrosNFE");
constexpr double kLargura = 190;

// The height is fixed at 5, so lines placed 5 apart, such as those at 16, 21, 26 and 31, touch
// without overlapping.
Element Linha(const Expr& e, double x, double y, double w, bool negrito = false) {
    return text(e, x, y, w, 5).font(arial(9, negrito));
}

Expr Emitente(const char* coluna) {
    return field(kNfe, QString::fromLatin1(coluna), {});
}

// Each text spans the full width and is centred in it, so the heading stays centred whatever the
// length of the company's data.
Band Cabecalho() {
    Band b(34, QStringLiteral("Cabecalho"));
    b << text(Emitente("emitente_nomefantasia"), 0, 0, kLargura, 7).font(arial(14, true)).center()
      << Linha(Emitente("emitente_logradouro") + lit(S(",  ")) + Emitente("emitente_numero"), 0, 8, kLargura)
             .center()
      << Linha(Emitente("emitente_cidade") + lit(S(" - ")) + Emitente("emitente_uf") + lit(S(" - ")) +
                   Emitente("emitente_cep"),
               0, 13, kLargura)
             .center()
      << Linha(lit(S("TELEFONE: ")) + Emitente("emitente_telefone"), 0, 18, kLargura).center()
      << Linha(lit(S("CNPJ: ")) + Emitente("emitente_cnpj") + lit(S("    INSCR. EST.: ")) +
                   Emitente("emitente_ie"),
               0, 23, kLargura)
             .center()
      << hline(0, 30, kLargura, 0.4) << hline(0, 31.5, kLargura, 0.4);
    return b;
}

// `valor` is printed three times from the same row, as price, grand total and amount due, since a
// block covers one service with one due date. The first two end at 140 + 50 = 190, the right edge
// of the page's content.
Band Parcela() {
    Band b(92, QStringLiteral("Parcela"));
    const Format dinheiro = ReaisReceitasFixas();
    b << Linha(lit(S("EMISSÃO: ")) + field(S("emissao"), Format::shortDate()) + lit(S("      -  NUMERO: ")) +
                   field(S("lancamento")),
               0, 2, kLargura, true)
      << Linha(lit(S("DADOS DO CLIENTE")), 0, 10, kLargura, true)
      << Linha(lit(S("CLIENTE: ")) + field(S("nome")) + lit(S("    - ")) + field(S("codigo")), 0, 16,
               kLargura)
      << Linha(lit(S("ENDERECO: ")) + field(S("endereco")) + lit(S(", Nº ")) + field(S("numero")), 0, 21,
               kLargura)
      << Linha(lit(S("CIDADE: ")) + field(S("nome_cidade")) + lit(S("                  - ESTADO:  ")) +
                   field(S("nome_estado")) + lit(S("     BAIRRO: ")) + field(S("bairro")),
               0, 26, kLargura)
      << Linha(lit(S("CNPJ: ")) + field(S("cnpj")) + lit(S("          INSCR.: ")) + field(S("ie")), 0, 31,
               kLargura)
      << Linha(lit(S("DESCRIÇÃO DOS SERVIÇOS")), 0, 40, kLargura, true)
      << Linha(lit(S("DESCRIÇÃO")), 0, 47, 130, true)
      << Linha(lit(S("PREÇO TOTAL")), 140, 47, 50, true).right() << Linha(field(S("descricao")), 0, 53, 130)
      << Linha(field(S("valor"), dinheiro), 140, 53, 50).right()
      << hline(0, 61, kLargura, 0.3).pen(0.3, Qt::DashLine)
      << Linha(lit(S("TOTAL GERAL:")), 100, 64, 40, true)
      << Linha(field(S("valor"), dinheiro), 140, 64, 50, true).right()
      << Linha(lit(S("VENCIMENTOS:")), 0, 72, 40, true)
      << Linha(field(S("vencimento"), Format::shortDate()), 40, 72, 40)
      << Linha(field(S("valor"), dinheiro), 80, 72, 40).right() << hline(0, 88, kLargura, 0.4);
    return b;
}

} // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const Format& ReaisReceitasFixas() {
    static const Format f = Format::number(S("R$ ,0.00;(R$ ,0.00)"));
    return f;
}

Report RelatorioReceitasFixas(db::Connection& c, const QList<qint64>& lancamentos, int estacao,
                              const TParametros* parametrosNFE) {
    Report r(QStringLiteral("RelatorioReceitasFixas"));
    receivables::LigaLojaRecebimento(r, c, estacao, parametrosNFE);
    // The numbers cross as one array parameter: the statement's text never holds them.
    QStringList numeros;
    // Numbers 12 and 15 give "{12,15}", and an empty list gives "{}", which matches no row. A
    // repeated number does not repeat its block, and the blocks follow the number order, not the
    // list's.
    for (qint64 n : lancamentos)
        numeros << QString::number(n);
    r.bind(kVisao, c.exec(S("SELECT * FROM VW_RECEITASFIXAS where lancamento = any(cast(:Lanc as integer[])) "
                            "order by lancamento"),
                          {{S("Lanc"), QString(u'{' + numeros.join(u',') + u'}')}}));
    PageLayout& p = r.addPage();
    p.pageHeader = Cabecalho();
    Band rodape(7, QStringLiteral("Rodape"));
    rodape << text(pageOfTotal(), 0, 1, kLargura, 5).font(arial(8)).right();
    p.pageFooter = rodape;
    p.add(DataBand(kVisao).withDetail(Parcela()));
    return r;
}

} // namespace tulvar::payables
