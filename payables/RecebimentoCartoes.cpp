/*
 * Queries card sales and card receipts and lays out two printed reports from them: what the card
 * operator is to pay in a period, and the credit installments grouped by customer. One description
 * of the tables and columns per source lets the same SQL serve sales and receipts. For each report
 * a query function returns the lists, a layout function builds a report without data, and a
 * binding function sets the totals and hands the lists over under the view names that the layout
 * uses. Those names and the column aliases in the SQL have to stay equal on both sides. The
 * heading parameters Pcabecalho, Pobs and Pempresa are not set by the binding functions.
 */
#include "payables/RecebimentoCartoes.h"

using namespace tulvar::report;

namespace tulvar::payables {

namespace {

// A card source: the movement table, its installments and the columns that differ.
struct Fonte {
    // These names are pasted into the SQL text and not bound as parameters, so they have to remain
    // constants of the program.
    const char* tabela;
    const char* parcelas;
    const char* chave;   // number of the sale or movement, also the installments' link
    const char* data;    // the sale's or movement's date
    const char* vigente; // the column that says it counts, and the value that does
    const char* valorVigente;
};
// A sale counts when lancado is 'S', a receipt when estornado is 'N'. A null in either column
// fails the comparison and leaves the movement out.
const Fonte kVendas{"vendas1", "vendas4", "numero", "emissao", "lancado", "S"};
const Fonte kRecebimentos{"caimov1", "caimov4", "lancamento", "data", "estornado", "N"};

// Reads Latin-1, so it suits plain ASCII only; accented texts here use QStringLiteral or fromUtf8
// instead.
QString S(const char* s) {
    return QString::fromLatin1(s);
}

// The operator's fee and days for the row's brand and kind; any other pair has neither.
QString PorBandeira(const char* credito, const char* debito) {
    // The key joins brand and kind, as in 'VC' for a Visa credit card. An unknown or null part
    // matches no branch and the expression is null. In AVista that makes the payment date null
    // too, and such a row fails the period test and is not listed.
    QString e = QStringLiteral("case m.bandeira || m.tipo_cartao");
    for (const auto& [b, nome] :
         {std::pair{"V", "visa"}, std::pair{"M", "master"}, std::pair{"O", "outro"}}) {
        // The column name is put together from brand and suffix: "visa" with "credito_juro_avista"
        // reads p.visa_credito_juro_avista. The coalesce turns an unset column, or a station
        // without a parameter row, into 0: no fee and no days of waiting.
        e += QStringLiteral(" when '%1C' then coalesce(p.%2_%3, 0)").arg(S(b), S(nome), S(credito));
        e += QStringLiteral(" when '%1D' then coalesce(p.%2_%3, 0)").arg(S(b), S(nome), S(debito));
    }
    return e + QStringLiteral(" end");
}

// The columns every list shows, the card type and brand as words.
QString Colunas(const Fonte& f) {
    // The words for kind and brand are bound parameters, so a query that uses these columns also
    // needs the list filled by Condicoes. An unknown letter gives null, not a default word.
    return QStringLiteral(
               "m.%1 as lanc, m.%2 as emissao, m.codigo_cliente, m.nome_cliente, "
               "case m.tipo_cartao when 'C' then :pCredito when 'D' then :pDebito end as tipo_cartao, "
               "case m.bandeira when 'V' then :pVisa when 'M' then :pMaster when 'O' then :pOutros "
               "end as bandeira, m.cartao")
        .arg(S(f.chave), S(f.data));
}

// What every list asks of its movements, with the screen's choices of type and brand.
QString Condicoes(const Fonte& f, const FiltroReembolso& filtro, db::Params& p) {
    // Only movements with a card amount above zero count; a null amount fails the test as well.
    QString sql = QStringLiteral(" m.cartao > 0 and m.%1 = :pVigente").arg(S(f.vigente));
    // This assignment replaces the whole list. Callers have to call Condicoes first and append
    // their own parameters afterwards, or they would lose them.
    p = {{QStringLiteral("pVigente"), S(f.valorVigente)},
         {QStringLiteral("De"), filtro.de},
         {QStringLiteral("Ate"), filtro.ate},
         {QStringLiteral("pCredito"), QStringLiteral("CRÉDITO")},
         {QStringLiteral("pDebito"), QStringLiteral("DÉBITO")},
         {QStringLiteral("pVisa"), QStringLiteral("VISA")},
         {QStringLiteral("pMaster"), QStringLiteral("MASTER")},
         {QStringLiteral("pOutros"), QStringLiteral("OUTROS")}};
    // The condition and its parameter are added together and only when a kind is chosen, so the
    // SQL and the bound names stay in step. The brand below works the same way.
    if (filtro.tipo != TipoCartao::Todos) {
        sql += QStringLiteral(" and m.tipo_cartao = :pTipo");
        p.append({QStringLiteral("pTipo"), filtro.tipo == TipoCartao::Debito ? S("D") : S("C")});
    }
    if (filtro.bandeira != BandeiraCartao::Todas) {
        sql += QStringLiteral(" and m.bandeira = :pBandeira");
        p.append({QStringLiteral("pBandeira"), filtro.bandeira == BandeiraCartao::Visa     ? S("V")
                                               : filtro.bandeira == BandeiraCartao::Master ? S("M")
                                                                                           : S("O")});
    }
    return sql;
}

// Lists movements paid in one sum. The amount due is the card amount less the fee, and the payment
// date is the movement's date plus the operator's days: 200.00 at a fee of 2.5 gives 195.00, and
// 30 days after 1 March is 31 March. The period applies to that computed date, so the inner select
// names it first and the outer one filters. A null credit kind counts as not in installments,
// thanks to the coalesce.
db::Result AVista(db::Connection& c, const Fonte& f, const FiltroReembolso& filtro) {
    db::Params p;
    const QString cond = Condicoes(f, filtro, p);
    // Appended after Condicoes, which overwrites the list. The station selects the row of operator
    // parameters; it does not restrict the movements.
    p.append({QStringLiteral("pEstacao"), filtro.estacao});
    // A credit card paid in installments is paid by its installments, listed apart: counted here
    // too it would be owed twice.
    const QString sql =
        QStringLiteral(
            "select * from (select %1, round(m.cartao - m.cartao * (%2) / 100, 2) as cartao2, "
            "m.%3 + (%4) as data_reembolso from %5 m left join parametros_cartao p on p.estacao = "
            ":pEstacao where %6 and not (m.tipo_cartao = 'C' and coalesce(m.tipo_cartao_credito, '') = "
            "'P')) x where data_reembolso between :De and :Ate order by data_reembolso, lanc")
            .arg(Colunas(f), PorBandeira("credito_juro_avista", "debito_juro"), S(f.data),
                 PorBandeira("credito_reembolso", "debito_dias_reembolso"), S(f.tabela), cond);
    return c.exec(sql, p);
}

// Here the amount due and the payment date come straight from each installment, and no fee or
// waiting days are worked in. The inner join yields one row per installment and leaves out
// movements that have none. The aliases match those of AVista, so the report can use the same
// bands for both kinds of list.
db::Result Parcelado(db::Connection& c, const Fonte& f, const FiltroReembolso& filtro) {
    db::Params p;
    const QString cond = Condicoes(f, filtro, p);
    // The installment's pk comes last in the order, to keep a fixed sequence when one movement has
    // two installments due on the same day.
    const QString sql =
        QStringLiteral("select %1, i.valor as cartao2, i.vencimento as data_reembolso from %2 m "
                       "join %3 i on i.%4 = m.%4 where %5 and i.vencimento between :De and :Ate "
                       "order by i.vencimento, lanc, i.pk")
            .arg(Colunas(f), S(f.tabela), S(f.parcelas), S(f.chave), cond);
    return c.exec(sql, p);
}

Element Legenda(const QString& texto, double x, double y, double w) {
    return text(lit(texto), x, y, w, 5).font(arial(8, true));
}

Element Valor(const QString& col, double x, double y, double w, const Format& f = {}) {
    return text(field(col, f), x, y, w, 5).font(arial(8));
}

// Built once on the first call and kept for the life of the program, so handing out a reference is
// sound. Dinheiro works the same way.
const Format& Reais() {
    static const Format f = Format::number(QStringLiteral("R$ #,##0.00"));
    return f;
}

const Format& Dinheiro() {
    static const Format f = Format::number(QStringLiteral("#,##0.00"));
    return f;
}

// The sum of a column over the rows of the lists, "#,##0.00".
QString Soma(std::initializer_list<const db::Result*> listas, const QString& coluna) {
    // A null cell adds nothing, and lists without rows give a formatted zero. The result is text,
    // ready to be a report parameter.
    Decimal t;
    for (const db::Result* l : listas)
        for (int i = 0; i < l->rows(); ++i)
            t = t + l->decimal(i, coluna).value_or(Decimal());
    return Dinheiro().apply(t);
}

// The title, the period and the print time, and "page/total" at the foot.
PageLayout& Pagina(Report& r, Band cab, double& w) {
    // The width passes both ways: the caller needs a value to build its heading before the page
    // exists, and gets the real body width back for the bands that follow. The returned reference
    // points to the page held by the report.
    PageLayout& p = r.addPage(PageSize::a4());
    w = p.bodyWidth();
    p.pageHeader = std::move(cab);
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    p.pageFooter = rodape;
    return p;
}

} // namespace

ListasReembolso ConsultaReembolsoCartoes(db::Connection& c, const FiltroReembolso& f) {
    ListasReembolso l;
    // Debit cards are listed only as paid in one sum, so choosing debit ignores the credit choice.
    // With every kind of card and credit in one sum chosen, aVista is true and parcelado false:
    // the first two lists are filled and the installment lists stay empty.
    const bool debito = f.tipo == TipoCartao::Debito;
    const bool aVista = debito || f.credito != TipoCredito::Parcelado;
    const bool parcelado = !debito && f.credito != TipoCredito::AVista;
    // A list not filled is the same query over no period: its columns, no rows.
    FiltroReembolso vazio = f;
    // The start lies after the end, so "between" matches no date. Running the query anyway gives
    // each list its columns, which the report's bands refer to by name.
    vazio.de = QDate(2, 1, 1);
    vazio.ate = QDate(1, 1, 1);
    l.vendas = AVista(c, kVendas, aVista ? f : vazio);
    l.recebimentos = AVista(c, kRecebimentos, aVista ? f : vazio);
    l.vendasParceladas = Parcelado(c, kVendas, parcelado ? f : vazio);
    l.recebimentosParcelados = Parcelado(c, kRecebimentos, parcelado ? f : vazio);
    return l;
}

void ParametrosEmitente(db::Connection& c, int estacao, Report& r) {
    // A station may have several rows, one per loja; the first in that order supplies the issuer's
    // data.
    const db::Result n =
        c.exec(QStringLiteral("select * from parametros_nota where estacao = :pEst order by loja"),
               {{QStringLiteral("pEst"), estacao}});
    // Every issuer parameter that the report heading reads is set here, with empty text when the
    // station has no row. A field added to the heading needs its column in this list too.
    for (const char* col :
         {"emitente_nomefantasia", "emitente_razaosocial", "emitente_cnpj", "emitente_ie", "emitente_im",
          "emitente_logradouro", "emitente_bairro", "emitente_numero", "emitente_cidade", "emitente_uf",
          "emitente_cep", "emitente_telefone", "emitente_complemento"})
        r.setParam(S(col), n.rows() > 0 ? n.text(0, S(col)) : QString());
}

Report RelatorioReembolsoCartoes() {
    // Only the layout is built here; the figures arrive through ParametrosEmitente and
    // LigaReembolso. The bands refer to columns and parameters by name, so a renamed SQL alias has
    // to be changed here as well.
    Report r(QStringLiteral("RelatorioReembolsoCartoes"));
    const auto emitente = [](const char* col) { return param(S(col)); };
    Band cab(52);
    // A provisional width for the heading, which is built before there is a page to measure;
    // Pagina then replaces it with the real one.
    double w = 190;
    cab << text(emitente("emitente_nomefantasia"), 0, 0, w, 6).font(arial(12, true))
        << text(emitente("emitente_razaosocial"), 0, 6, w, 5).font(arial(9, true))
        << text(lit(QStringLiteral("CNPJ/CPF ")) + emitente("emitente_cnpj") + lit(QStringLiteral("   IE ")) +
                    emitente("emitente_ie") + lit(QStringLiteral("   IM ")) + emitente("emitente_im"),
                0, 11.5, w, 5)
               .font(arial(8))
        << text(emitente("emitente_complemento"), 0, 16.5, w, 5).font(arial(8))
        << text(lit(QStringLiteral("Endereço: ")) + emitente("emitente_logradouro") +
                    lit(QStringLiteral(" Nº ")) + emitente("emitente_numero") +
                    lit(QStringLiteral(" Bairro: ")) + emitente("emitente_bairro"),
                0, 21.5, w, 5)
               .font(arial(8))
        << text(lit(QStringLiteral("Cidade: ")) + emitente("emitente_cidade") + lit(QStringLiteral(" - ")) +
                    emitente("emitente_uf") + lit(QStringLiteral(" Cep: ")) + emitente("emitente_cep") +
                    lit(QStringLiteral(" Telefone: ")) + emitente("emitente_telefone"),
                0, 26.5, w, 5)
               .font(arial(8))
        << text(lit(QStringLiteral("Impresso em: ")) + var(Variable::DateLong) +
                    lit(QStringLiteral(" Às: ")) + var(Variable::TimeShort),
                0, 31.5, w, 5)
               .font(arial(8))
               .right()
        << text(param(QStringLiteral("Pcabecalho")), 0, 38, w, 7).font(arial(12, true)).center()
        << text(param(QStringLiteral("Pobs")), 0, 45, w, 5).font(arial(9)).center() << hline(0, 51, w, 0.4);
    PageLayout& p = Pagina(r, cab, w);

    // These are the names LigaReembolso binds to, and each title belongs to the view at the same
    // position. Keep the two lists equal in length and order.
    const QStringList views{S("Vendas"), S("VendasParceladas"), S("Recebimentos"),
                            S("RecebimentosParcelados")};
    const QStringList titulos{S("VENDAS"), S("VENDAS PARCELADAS"), S("RECEBIMENTOS"),
                              S("RECEBIMENTOS PARCELADOS")};
    for (int i = 0; i < views.size(); ++i) {
        // The column positions repeat in the detail band below, so a caption and its values have
        // to be moved together. The last column takes what is left of the width: 22 of 190.
        Band cabecalho(14);
        cabecalho << text(lit(titulos[i]), 0, 1, w, 6).font(arial(10, true)) << Legenda(S("Lanc."), 0, 8, 12)
                  << Legenda(QStringLiteral("Emissão"), 12, 8, 18)
                  << Legenda(QStringLiteral("Código"), 30, 8, 12) << Legenda(S("Cliente"), 42, 8, 38)
                  << Legenda(QStringLiteral("Tipo Cartão"), 80, 8, 18)
                  << Legenda(S("Valor"), 98, 8, 18).right() << Legenda(S("Data Receita"), 118, 8, 20)
                  << Legenda(QStringLiteral("Valor à Receber"), 138, 8, 28).right()
                  << Legenda(S("Bandeira"), 168, 8, w - 168) << hline(0, 13.5, w, 0.2);
        Band linha(5.5);
        linha << Valor(S("lanc"), 0, 0.3, 12) << Valor(S("emissao"), 12, 0.3, 18, Format::shortDate())
              << Valor(S("codigo_cliente"), 30, 0.3, 12) << Valor(S("nome_cliente"), 42, 0.3, 38)
              << Valor(S("tipo_cartao"), 80, 0.3, 18) << Valor(S("cartao"), 98, 0.3, 18, Dinheiro()).right()
              << Valor(S("data_reembolso"), 118, 0.3, 20, Format::shortDate())
              << Valor(S("cartao2"), 138, 0.3, 28, Dinheiro()).right()
              << Valor(S("bandeira"), 168, 0.3, w - 168);
        Band totais(13);
        // Subtotals of this section alone, the first over the card amounts and the second over the
        // amounts due. The totals over all sections come from parameters at the end.
        totais << hline(0, 0.5, w, 0.2) << Legenda(QStringLiteral("Total Recebido em Cartão"), 60, 1.5, 66)
               << text(sum(S("cartao"), Reais(), Scope::Band), 126, 1.5, 44, 5).font(arial(8, true)).right()
               << Legenda(QStringLiteral("Total À Receber da Operado de Cartão"), 60, 7, 66)
               << text(sum(S("cartao2"), Reais(), Scope::Band), 126, 7, 44, 5).font(arial(8, true)).right();
        DataBand d(views[i]);
        d.withHeader(cabecalho).withDetail(linha).withFooter(totais);
        // A section without rows is still printed with its title and totals, so the four sections
        // always appear.
        d.printWhenEmpty = true;
        p.add(d);
    }
    Band geral(14);
    // A band sum cannot reach across four separate data bands, so these two totals are worked out
    // beforehand by LigaReembolso and passed as text.
    geral << hline(0, 1, w, 0.5) << Legenda(QStringLiteral("Total Geral Recebido em Cartão"), 40, 2.5, 86)
          << text(param(S("pTotalCartao")), 126, 2.5, 44, 5).font(arial(9, true)).right()
          << Legenda(QStringLiteral("Total Geral À Receber da Operadora de Cartão"), 40, 8, 86)
          << text(param(S("pTotalReceber")), 126, 8, 44, 5).font(arial(9, true)).right();
    p.add(geral);
    return r;
}

// Lists only credit card movements paid in installments, one row per installment. The filter
// decides which date the period applies to. Take a sale of 10 March with installments due in April
// and May, and March as the period: by due date it gives no rows, by movement date it gives both
// installments.
ListasParcelado ConsultaCartoesParcelados(db::Connection& c, const QDate& de, const QDate& ate,
                                          FiltroParcelado filtro) {
    const auto lista = [&](const Fonte& f) {
        // The chosen column is put into the SQL text, since a column name cannot be a bound
        // parameter; the two dates are bound.
        const QString periodo = filtro == FiltroParcelado::Vencimento ? QStringLiteral("i.vencimento")
                                                                      : QStringLiteral("m.") + S(f.data);
        // Any brand other than 'M' and 'V', null included, falls to the last word, unlike in the
        // reimbursement lists, where an unknown brand stays null. Rows come by movement and then
        // by due date, which keeps the installments of one sale together.
        return c.exec(
            QStringLiteral(
                "select m.%1 as lanc, m.codigo_cliente, m.nome_cliente, case m.bandeira when 'M' then "
                ":pMaster when 'V' then :pVisa else :pOutros end as cartao, i.vencimento, i.valor "
                "from %2 m join %3 i on i.%1 = m.%1 where m.cartao > 0 and m.tipo_cartao = 'C' and "
                "m.tipo_cartao_credito = 'P' and m.%4 = :pVigente and %5 between :De and :Ate "
                "order by m.%1, i.vencimento, i.pk")
                .arg(S(f.chave), S(f.tabela), S(f.parcelas), S(f.vigente), periodo),
            {{QStringLiteral("pMaster"), QStringLiteral("MASTER")},
             {QStringLiteral("pVisa"), QStringLiteral("VISA")},
             {QStringLiteral("pOutros"), QStringLiteral("OUTROS")},
             {QStringLiteral("pVigente"), S(f.valorVigente)},
             {QStringLiteral("De"), de},
             {QStringLiteral("Ate"), ate}});
    };
    // The result is filled by position: sales first, then receipts.
    return {lista(kVendas), lista(kRecebimentos)};
}

Report RelatorioCartoesParcelados() {
    Report r(QStringLiteral("RelatorioCartoesParcelados"));
    // Provisional as well: the heading uses this width, and Pagina overwrites it before the
    // sections are built.
    double w = 190;
    Band cab(26);
    cab << text(lit(QStringLiteral("Relatório Cartões Parcelados")), 0, 0, w, 9)
               .font(arial(16, true))
               .center()
        << text(param(QStringLiteral("Pempresa")), 0, 10, w, 5).font(arial(9, true))
        << text(param(QStringLiteral("Pobs")), 0, 15, w / 2, 5).font(arial(9))
        << text(lit(QStringLiteral("Impresso em: ")) + var(Variable::DateLong) + lit(QStringLiteral(" Às ")) +
                    var(Variable::TimeLong),
                w / 2, 15, w / 2, 5)
               .font(arial(9))
               .right()
        << hline(0, 24, w, 0.4);
    PageLayout& p = Pagina(r, cab, w);

    // The view names have to match those in LigaParcelado. The titles are decoded as UTF-8 further
    // down because "Nº" and "Lançamento" are not ASCII, which S could not read correctly.
    const struct {
        const char *view, *titulo, *numero;
    } secoes[] = {{"Vendas", "Vendas", "Nº"}, {"Recebimentos", "Recebimentos", "Lançamento"}};
    for (const auto& s : secoes) {
        Band titulo(8);
        titulo << text(lit(QString::fromUtf8(s.titulo)), 0, 1, w, 6).font(arial(11, true));
        // The lists are not sorted by customer: a header each time the customer changes.
        Group cliente;
        // A new group starts when the code differs from the row before. Since rows come in
        // movement order, a customer with sales 10 and 12 and another's sale 11 between them gets
        // two headers.
        cliente.key = field(S("codigo_cliente"));
        cliente.header = Band(13);
        cliente.header << text(lit(QStringLiteral("Código.: ")) + field(S("codigo_cliente")), 0, 1, 40, 5)
                              .font(arial(9, true))
                       << text(lit(QStringLiteral("Cliente.: ")) + field(S("nome_cliente")), 40, 1, w - 40, 5)
                              .font(arial(9, true))
                       << Legenda(QString::fromUtf8(s.numero), 0, 7, 30) << Legenda(S("Bandeira"), 35, 7, 30)
                       << Legenda(S("Vencimento"), 70, 7, 30) << Legenda(S("Valor"), 105, 7, 30).right();
        // The positions follow the captions in the group header above, so change both together.
        Band linha(5.5);
        linha << Valor(S("lanc"), 0, 0.3, 30) << Valor(S("cartao"), 35, 0.3, 30)
              << Valor(S("vencimento"), 70, 0.3, 30, Format::shortDate())
              << Valor(S("valor"), 105, 0.3, 30, Dinheiro()).right();
        DataBand d(S(s.view));
        d.withHeader(titulo).groupBy(cliente).withDetail(linha);
        // Without installments the section still prints its title, which shows that the list was
        // empty and not left out.
        d.printWhenEmpty = true;
        p.add(d);
    }
    Band totais(20);
    // All three totals are parameters set by LigaParcelado, the last one spanning both sections.
    totais << hline(0, 1, w, 0.5) << Legenda(QStringLiteral("Total Cartão Parcelado Vendas .:"), 40, 2.5, 65)
           << text(param(S("pTotalVendas")), 105, 2.5, 30, 5).font(arial(9, true)).right()
           << Legenda(QStringLiteral("Total Cartão Parcelado Recbtos.:"), 40, 8, 65)
           << text(param(S("pTotalRecebimentos")), 105, 8, 30, 5).font(arial(9, true)).right()
           << Legenda(QStringLiteral("Total Geral Cartões Parcelados .:"), 40, 13.5, 65)
           << text(param(S("pTotalGeral")), 105, 13.5, 30, 5).font(arial(9, true)).right();
    p.add(totais);
    return r;
}

// Takes the lists by value and moves them into the report, so a caller that passes a temporary or
// uses std::move avoids a copy.
void LigaReembolso(Report& r, ListasReembolso l) {
    // The sums have to be taken before the binds below, which move the lists away; a total
    // computed afterwards would read moved-from results.
    r.setParam(
        S("pTotalCartao"),
        Soma({&l.vendas, &l.vendasParceladas, &l.recebimentos, &l.recebimentosParcelados}, S("cartao")));
    r.setParam(
        S("pTotalReceber"),
        Soma({&l.vendas, &l.vendasParceladas, &l.recebimentos, &l.recebimentosParcelados}, S("cartao2")));
    // Each name has to equal the view of a data band in RelatorioReembolsoCartoes, or that band
    // would not find its rows.
    r.bind(S("Vendas"), std::move(l.vendas));
    r.bind(S("VendasParceladas"), std::move(l.vendasParceladas));
    r.bind(S("Recebimentos"), std::move(l.recebimentos));
    r.bind(S("RecebimentosParcelados"), std::move(l.recebimentosParcelados));
}

// Same order as in LigaReembolso: totals first, then the lists are moved out. The general total is
// summed again from both lists and not from the two formatted texts. With sales of 100.00 and
// receipts of 50.00, the three parameters show 100.00, 50.00 and 150.00.
void LigaParcelado(Report& r, ListasParcelado l) {
    r.setParam(S("pTotalVendas"), Soma({&l.vendas}, S("valor")));
    r.setParam(S("pTotalRecebimentos"), Soma({&l.recebimentos}, S("valor")));
    r.setParam(S("pTotalGeral"), Soma({&l.vendas, &l.recebimentos}, S("valor")));
    r.bind(S("Vendas"), std::move(l.vendas));
    r.bind(S("Recebimentos"), std::move(l.recebimentos));
}

} // namespace tulvar::payables
