/*
 * Reads the point-of-sale audit rows and lays out their printed report. LeOperacoesAuditoria
 * supplies the rows of the operation filter, LeAuditoria fetches the entries for the period and
 * the codes given, and the layout picks up its columns by name. A column renamed in the query must
 * therefore be renamed in the bands too.
 */
#include "sales/RelatorioPDVAuditoria.h"

#include "parties/QuadroRelatorio.h"

#include <iterator>

namespace tulvar::sales {

using namespace report;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

QString NomeOperacaoAuditoria(int operacao) {
    // The position is the code, counted from 1: code 1 gives "Abertura de Caixa" and 13 "Suspender
    // Caixa", while 0 and 14 give an empty name. Inserting a name in the middle would shift the
    // codes after it.
    static const char* const nomes[] = {"Abertura de Caixa",   "Sangria de Caixa", "Suprimento de Caixa",
                                        "Fechamento de Caixa", "Desconto",         "Cancelamento de Item",
                                        "Alterar Quantidade",  "Cancelar Cupom",   "Abre Gaveta",
                                        "Prazo de Cheque",     "Vasilhames",       "Limite Ultrapassado",
                                        "Suspender Caixa"};
    if (operacao < 1 || operacao > int(std::size(nomes)))
        return QString();
    return S(nomes[operacao - 1]);
}

QList<TOperacaoAuditoria> LeOperacoesAuditoria(db::Connection& c) {
    const db::Result r = c.exec(S("select distinct operacao from auditoria order by operacao"));
    QList<TOperacaoAuditoria> l;
    for (int i = 0; i < r.rows(); ++i) {
        // A null code is listed as 0, which has no name.
        const int op = int(r.integer(i, 0).value_or(0));
        l.append({true, op, NomeOperacaoAuditoria(op)});
    }
    return l;
}

db::Result LeAuditoria(db::Connection& c, const TFiltroAuditoria& f) {
    QStringList codigos;
    for (int op : f.operacoes)
        codigos << QString::number(op);
    // The codes travel as one array literal: 1 and 5 become "{1,5}". With no code chosen it is
    // "{}", which matches no row, so the result is empty rather than unfiltered.
    db::Params p{
        {S("De"), f.de}, {S("Ate"), f.ate}, {S("pOperacoes"), QString(S("{") + codigos.join(u',') + S("}"))}};
    QString sql =
        S("select codigo, data, acao_executada, codigo_vendedor, nome_vendedor, "
          "codigo_vendedor_autorizou, nome_vendedor_autorizou, to_char(hora, 'HH24:MI:SS') as hora, "
          "operacao from auditoria where data between :De and :Ate "
          "and operacao = ANY(:pOperacoes::integer[])");
    if (f.autorizou) {
        sql += S(" and codigo_vendedor_autorizou = :nCod");
        p.append({S("nCod"), *f.autorizou});
    }
    // The authorising salesperson must stay the first sort key, because the report groups on that
    // column and needs each person's rows together; codigo settles equal times.
    sql += S(" order by codigo_vendedor_autorizou, data, hora, codigo");
    return c.exec(sql, p);
}

Report RelatorioPDVAuditoria() {
    Report r(S("RelatorioPDVAuditoria"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4(), S("Pcabecalho"), S("Pempresa"), S("Pobs"));
    const double w = p.bodyWidth();
    Band rodape(8);
    rodape << hline(0, 0.5, w) << text(pageOfTotal(), 0, 2, w, 5).font(arial(8, true)).center();
    p.pageFooter = rodape;

    Band grupo(8);
    grupo << text(field(S("codigo_vendedor_autorizou")), 0, 1, 20, 5).font(arial(9, true))
          << text(field(S("nome_vendedor_autorizou")), 22, 1, w - 22, 5).font(arial(9, true))
          << hline(0, 7, w, 0.2);
    Band linha(5.5);
    linha << text(field(S("data"), Format::shortDate()), 0, 0.5, 22, 5).font(arial(9))
          << text(field(S("hora")), 24, 0.5, 18, 5).font(arial(9))
          << text(field(S("acao_executada")), 44, 0.5, 76, 5).font(arial(9))
          << text(field(S("codigo_vendedor")) + lit(S(" - ")) + field(S("nome_vendedor")), 122, 0.5, w - 122,
                  5)
                 .font(arial(9));
    Group g;
    // Same column as the first sort key of LeAuditoria.
    g.key = field(S("codigo_vendedor_autorizou"));
    g.header = grupo;
    DataBand d(S("Auditoria"));
    d.groupBy(g).withDetail(linha);
    p.add(d);
    return r;
}

} // namespace tulvar::sales
