/*
 * Queries the fixed revenues and the fixed expenses and lays out the printed list of each. The
 * layouts hold no data: they name the columns their query returns, so a column renamed in one must
 * be renamed in the other. Both share the page, caption, value and total helpers; the revenue
 * report adds a group per type, which depends on the order its query sorts by.
 */
#include "payables/ListasFixas.h"

using namespace tulvar::report;

namespace tulvar::payables {

namespace {

const QString kTabela = QStringLiteral("tabela");

Element Legenda(const char* texto, double x, double y, double w) {
    return text(lit(QString::fromUtf8(texto)), x, y, w, 5).font(arial(9, true));
}

Element Valor(const QString& col, double x, double y, double w, const Format& f = {}) {
    return text(field(col, f), x, y, w, 5).font(arial(9));
}

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const Format& FormatoValor() {
    static const Format f = Format::number(QStringLiteral("#,##0.00"));
    return f;
}

const Format& FormatoSoma() {
    static const Format f = Format::number(QStringLiteral("0.00#,##"));
    return f;
}

// The page with its heading (title, long date and `obs` on the right) and "page/total" below.
PageLayout& Pagina(Report& r, const QString& titulo, double& w) {
    // The page belongs to the report, and the reference lets the caller add its data band. The
    // body width goes back through `w`, which must be set before the caller sizes its own bands.
    PageLayout& p = r.addPage(PageSize::inches(8.5, 11));
    w = p.bodyWidth();
    Band cab(18);
    cab << text(lit(titulo), 0, 0, w, 9).font(arial(16, true))
        << text(var(Variable::DateLong), 0, 1, w, 5).font(arial(9)).right()
        << text(param(QStringLiteral("obs")), 0, 7, w, 5).font(arial(9)).right() << hline(0, 16, w, 0.4);
    p.pageHeader = cab;
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    p.pageFooter = rodape;
    return p;
}

// The captions over the rows: the group's or the line's title, a rule, the columns, a rule.
Band Colunas(const char* titulo, const char* nome, double w) {
    Band b(14);
    // The left edges 0, 22, 125 and 155 are repeated in Valores, and 155 also in the totals; move
    // them together or the captions no longer stand over their values. The last column takes
    // whatever width is left.
    b << Legenda(titulo, 0, 0, 80) << hline(0, 6, w, 0.2) << Legenda("Código", 0, 7, 20)
      << Legenda(nome, 22, 7, 100) << Legenda("Vencimento", 125, 7, 25)
      << Legenda("Valor", 155, 7, w - 155).right() << hline(0, 13, w, 0.2);
    return b;
}

// A row's code, name, due day and value under the captions of `Colunas`, at `y`.
void Valores(Band& b, const QString& codigo, const QString& nome, double y, double w) {
    b << Valor(codigo, 0, y, 20) << Valor(nome, 22, y, 100)
      << Valor(QStringLiteral("dia_vencimento"), 125, y, 25)
      << Valor(QStringLiteral("valor"), 155, y, w - 155, FormatoValor()).right();
}

// "Total Geral .:" with the sum of every value listed.
Band TotalGeral(double w) {
    Band b(9);
    b << hline(0, 1, w, 0.4) << Legenda("Total Geral .:", 110, 2, 40)
      << text(sum(QStringLiteral("valor"), FormatoSoma()), 155, 2, w - 155, 5).font(arial(9, true)).right();
    return b;
}

// The condition on `ativo` of a choice other than "Todas".
QString Ativo(SituacaoFixa s) {
    // "Todas" would give "N" here as well, so callers must leave the condition out for it, as both
    // queries do.
    return s == SituacaoFixa::Ativas ? QStringLiteral("S") : QStringLiteral("N");
}

} // namespace

QString ObsSituacaoFixa(SituacaoFixa s) {
    switch (s) {
    case SituacaoFixa::Ativas:
        return QStringLiteral("Selecionar Ativas");
    case SituacaoFixa::Desativas:
        return QStringLiteral("Selecionar Desativas");
    case SituacaoFixa::Todas:
        break;
    }
    return QStringLiteral("Selecionar Todas");
}

db::Result ConsultaReceitasFixas(db::Connection& c, const FiltroFixas& f) {
    // These are inner joins: a fixed revenue whose type or customer has no matching row is missing
    // from the list and from its totals.
    QString sql = QStringLiteral(
        "select r.codigo_cliente, r.nome_cliente, r.valor, r.dia_vencimento, r.tipo_receitafixa, t.nome, "
        "c.fantasia from receitasfixas r, tiporeceitafixa t, clientes c where t.codigo = r.tipo_receitafixa "
        "and c.codigo = r.codigo_cliente ");
    db::Params p;
    if (f.situacao != SituacaoFixa::Todas) {
        sql += QStringLiteral(" and r.ativo = :pAtivo ");
        p.append({QStringLiteral("pAtivo"), Ativo(f.situacao)});
    }
    if (f.codigo) {
        sql += QStringLiteral(" and r.codigo_cliente = :nCod ");
        p.append({QStringLiteral("nCod"), *f.codigo});
    }
    if (f.departamento) {
        sql += QStringLiteral(" and r.codigo_departamento = :nDepto ");
        p.append({QStringLiteral("nDepto"), *f.departamento});
    }
    // The type code must come first in the order. Sorted by customer alone, one type would open
    // several groups, each with a partial total.
    return c.exec(sql + QStringLiteral(" order by r.tipo_receitafixa, r.nome_cliente"), p);
}

Report RelatorioReceitasFixas() {
    Report r(QStringLiteral("RelatorioReceitasFixas2"));
    double w = 0;
    PageLayout& p = Pagina(r, QStringLiteral("Relatorio Receitas Fixas"), w);

    // The rows come by type code, so a change of type opens its group.
    Group tipo;
    // Grouped by code while the heading prints the name, so two types with the same name keep
    // separate totals.
    tipo.key = field(QStringLiteral("tipo_receitafixa"));
    tipo.header = Band(8);
    tipo.header << text(field(QStringLiteral("nome")), 0, 1, 120, 6).font([] {
        FontSpec f = arial(10, true);
        f.underline = true;
        return f;
    }());
    tipo.footer = Band(8);
    // This sum starts again with each group, unlike the one in TotalGeral: 100 and 50 in one type
    // and 30 in another print 150, 30 and a final 180.
    tipo.footer << Legenda("Total.:", 125, 1, 25)
                << text(sum(QStringLiteral("valor"), FormatoSoma(), Scope::Group), 155, 1, w - 155, 5)
                       .font(arial(9, true))
                       .right();

    // Two text lines in a height of 12: the values from 0.5 to 5.5, the `fantasia` name from 5.5
    // to 10.5, and the rule at 11.
    Band linha(12);
    Valores(linha, QStringLiteral("codigo_cliente"), QStringLiteral("nome_cliente"), 0.5, w);
    linha << Valor(QStringLiteral("fantasia"), 22, 5.5, 100) << hline(0, 11, w, 0.1);

    DataBand receitas(kTabela);
    receitas.withHeader(Colunas("Tipo Receita Fixa", "Cliente", w))
        .groupBy(tipo)
        .withDetail(linha)
        .withFooter(TotalGeral(w));
    p.add(receitas);
    return r;
}

db::Result ConsultaDespesasFixasLista(db::Connection& c, const FiltroFixas& f) {
    QString sql = QStringLiteral("select * from despesasfixas where ocultar = 'N' ");
    db::Params p;
    if (f.situacao != SituacaoFixa::Todas) {
        sql += QStringLiteral(" and ativo = :pAtivo ");
        p.append({QStringLiteral("pAtivo"), Ativo(f.situacao)});
        // The supplier counts only when the choice is not "Todas"; with "Todas" a code in the
        // filter is ignored, while the revenue query applies its code under every choice. The
        // filter's department is not used here.
        if (f.codigo) {
            sql += QStringLiteral(" and codigo_fornecedor = :nCod ");
            p.append({QStringLiteral("nCod"), *f.codigo});
        }
    }
    return c.exec(sql + QStringLiteral(" order by nome_fornecedor"), p);
}

Report RelatorioDespesasFixasLista() {
    Report r(QStringLiteral("RelatorioDespesasFixasLista"));
    double w = 0;
    PageLayout& p = Pagina(r, QStringLiteral("Relatorio Despesas Fixas"), w);

    // The expense's name fills the first line and the shared values start at 6, ending at 11, just
    // above the rule at 12.
    Band linha(13);
    linha << text(field(QStringLiteral("nome_despesa")), 0, 0.5, 120, 5).font(arial(9, true))
          << hline(0, 12, w, 0.1);
    Valores(linha, QStringLiteral("codigo_fornecedor"), QStringLiteral("nome_fornecedor"), 6, w);

    DataBand despesas(kTabela);
    // No grouping here, so the rows need no particular order and the general total is the only
    // sum.
    despesas.withHeader(Colunas("Despesa", "Fornecedor", w)).withDetail(linha).withFooter(TotalGeral(w));
    p.add(despesas);
    return r;
}

} // namespace tulvar::payables
