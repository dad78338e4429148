/*
 * Runs the queries of the plain cash movement report and lays out its printed page. One row of
 * period sums comes from sales, movements and opening balances; seven lists are read beside it,
 * and what falls due at the bank is worked out apart. ConsultaMovimentoCaixaSimples gathers all
 * this in one structure, which the second RelatorioMovimentoCaixaSimples moves into the layout
 * built by the first. SQL aliases, view names and parameter names are plain strings that tie the
 * halves together, so a name changed in a query must change in the layout too.
 */
#include "cash/RelatorioMovimentoCaixa3.h"

#include "cash/CartaoCaixa.h"
#include "cash/JanelaRelatorioCaixa.h"
#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::QuadroLista;

namespace tulvar::cash {

namespace {

// Unqualified on purpose: the same list serves vendas1 and caimov1, so both tables need these six
// column names. A second table joined to either query could make them ambiguous.
const QString kMeios = QStringLiteral("dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros");
// The name of the other means only where the seller typed one.
const QString kDescricaoOutros = QStringLiteral(
    "CASE WHEN descricao_outros = 'Outros' THEN '' ELSE descricao_outros END AS descricao_outros");
// A sale's total less what its returned items were worth.
const QString kTotalSemDevolvidos = QStringLiteral(
    "v.total - coalesce((SELECT sum(coalesce(i.valor_total, 0) - coalesce(i.desconto, 0)) FROM vendas2 i "
    "WHERE i.numero = v.numero AND i.devolvido = 'S'), 0)");

// The coalesce turns the null that SQL gives for a sum over no rows into 0, so later additions
// between sums cannot become null. For example, soma("total", "sangria", "operacao = 'G'") gives
// coalesce(sum(total) FILTER (WHERE operacao = 'G'), 0) AS sangria; the filter narrows this one
// sum and leaves its neighbours alone.
QString soma(const QString& expr, const QString& nome, const QString& filtro = {}) {
    return filtro.isEmpty()
               ? QStringLiteral("coalesce(sum(%1), 0) AS %2").arg(expr, nome)
               : QStringLiteral("coalesce(sum(%1) FILTER (WHERE %3), 0) AS %2").arg(expr, nome, filtro);
}

// Reads the first row only, which suits the single row of totais; no row and a null both give
// zero.
Decimal decimal(const db::Result& r, const QString& col) {
    return r.isEmpty() ? Decimal() : r.decimal(0, col).value_or(Decimal());
}

// Builds the row bound as "Tabela2" from three subqueries: v sums sales, m sums movements not
// reversed and x sums opening balances. Their column lists grow together in the loop over the
// means and are completed after it; sel then combines them under the names that the layout and
// ConsultaMovimentoCaixaSimples read.
db::Result totais(db::Connection& c, const db::Params& params) {
    const QString entra = QStringLiteral("operacao <> 'G'");
    const QString sai = QStringLiteral("operacao = 'G'");
    QStringList v, m, x, sel;
    // The name of each means is at once a column of vendas1 and caimov1, the ending of an
    // abertura_ column of caixa and the alias in the result. An added means therefore needs all of
    // these columns, besides its place in kMeios and kMeiosColunas.
    for (const char* meio : {"dinheiro", "cheque_bom", "cheque_pre", "cartao", "ticket", "outros"}) {
        const QString n = QString::fromLatin1(meio);
        v << soma(n, n);
        x << soma(QStringLiteral("abertura_") + n, n);
        // Refunds pay cash out like withdrawals do.
        const bool dinheiro = n == QLatin1String("dinheiro");
        // Money in and money out of the same means are separate sums in m, the latter with the
        // suffix _saida, so that sel can subtract one from the other.
        m << soma(n, n, dinheiro ? QStringLiteral("operacao NOT IN ('G', 'D')") : entra)
          << soma(n, n + QStringLiteral("_saida"), dinheiro ? QStringLiteral("operacao IN ('G', 'D')") : sai);
        // Change is always handed out in cash, so it lowers this means alone. With sales of 100
        // and change of 10, receipts of 50 without change, 30 paid out and an opening of 20, the
        // result is 100 + 50 + 20 - (10 + 0 + 30) = 130.
        if (dinheiro)
            sel << QStringLiteral(
                "v.dinheiro + m.dinheiro + x.dinheiro - (v.troco + m.troco + m.dinheiro_saida) "
                "AS dinheiro");
        else
            sel << QStringLiteral("v.%1 + m.%1 + x.%1 - m.%1_saida AS %1").arg(n);
    }
    // Here vale_compra takes the alias credito_utilizado, the one that m gives to credito_compra,
    // so the two sources can be read alike.
    v << soma(QStringLiteral("troco"), QStringLiteral("troco"))
      << soma(QStringLiteral("desconto"), QStringLiteral("desconto"))
      << soma(QStringLiteral("vale_compra"), QStringLiteral("credito_utilizado"))
      << soma(QStringLiteral("credito_compra_gerado"), QStringLiteral("credito_gerado"));
    // The entra filter keeps withdrawals out of change, discount, interest and credit. The
    // movement kinds are told apart by operacao: 'U' supplies, 'G' withdrawals, 'D' refunds, each
    // summed whole from its total.
    m << soma(QStringLiteral("troco"), QStringLiteral("troco"), entra)
      << soma(QStringLiteral("desconto"), QStringLiteral("desconto"), entra)
      << soma(QStringLiteral("juro_recebimento"), QStringLiteral("juros"), entra)
      << soma(QStringLiteral("total"), QStringLiteral("suprimento"), QStringLiteral("operacao = 'U'"))
      << soma(QStringLiteral("total"), QStringLiteral("sangria"), sai)
      << soma(QStringLiteral("total"), QStringLiteral("devolucao"), QStringLiteral("operacao = 'D'"))
      << soma(QStringLiteral("credito_compra"), QStringLiteral("credito_utilizado"), entra)
      << soma(QStringLiteral("credito_compra_gerado"), QStringLiteral("credito_gerado"), entra);
    x << soma(QStringLiteral("abertura_total"), QStringLiteral("abertura"));
    // Credit stays split between sales and receipts, because the summary prints the four figures
    // one by one before their totals. The prefixes keep the equal names of v and m apart in the
    // result.
    sel << QStringLiteral("v.troco + m.troco AS troco") << QStringLiteral("m.juros")
        << QStringLiteral("v.desconto + m.desconto AS desconto") << QStringLiteral("m.sangria")
        << QStringLiteral("m.suprimento") << QStringLiteral("m.devolucao") << QStringLiteral("x.abertura")
        << QStringLiteral("v.credito_utilizado AS venda_credito_utilizado")
        << QStringLiteral("m.credito_utilizado AS recb_credito_utilizado")
        << QStringLiteral("v.credito_gerado AS venda_credito_compra_gerado")
        << QStringLiteral("m.credito_gerado AS recb_credito_gerado");
    // Each subquery aggregates without GROUP BY and so gives exactly one row even for an empty
    // period, which makes the cross join of v, m and x one row as well. Grouping any of them would
    // multiply or lose rows. Opening balances are taken for :pDe alone: over three days, only the
    // first day's opening enters, since the later ones would count money already in the sums.
    const QString j = QStringLiteral(", ");
    // A sale counts once however many of its installments were received.
    return c.exec(
        QStringLiteral("WITH v AS (SELECT ") + v.join(j) +
            QStringLiteral(
                " FROM vendas1 v1 WHERE v1.estacao BETWEEN :pDee AND :pAtee AND v1.lancado = 'S' AND "
                "v1.emissao BETWEEN :pDe AND :pAte AND EXISTS (SELECT 1 FROM receber r WHERE "
                "r.documento = v1.numero AND r.recebido = 'S')), m AS (SELECT ") +
            m.join(j) +
            QStringLiteral(
                " FROM caimov1 WHERE estacao BETWEEN :pDee AND :pAtee AND data BETWEEN :pDe AND :pAte "
                "AND estornado = 'N'), x AS (SELECT ") +
            x.join(j) +
            QStringLiteral(" FROM caixa WHERE estacao BETWEEN :pDee AND :pAtee AND data = :pDe) SELECT ") +
            sel.join(j) + QStringLiteral(" FROM v, m, x"),
        params);
}

// Booked sales of a kind in the period and stations, each at its total less its returned items.
QString vendas(const QString& colunas, const QString& tipo) {
    // The alias v is part of the contract, as kTotalSemDevolvidos looks up returned items through
    // v.numero. No order is set here: the list appends its own, and the sum of the credit sales
    // needs none. Both arguments become SQL text, so pass fixed strings, never typed input.
    return QStringLiteral("SELECT %1 FROM vendas1 v WHERE v.tipo = '%2' AND v.lancado = 'S' AND v.emissao "
                          "BETWEEN :pDe AND :pAte AND v.estacao BETWEEN :pDee AND :pAtee")
        .arg(colunas, tipo);
}

// Movements of the period and stations; `condicao` picks the kind.
QString movimentos(const QString& colunas, const QString& condicao) {
    // The condition stands without parentheses before AND, so it may join tests with AND only; a
    // bare OR would let rows escape the period and station limits. The ORDER BY closes the
    // statement, so nothing can be appended to it.
    return QStringLiteral(
               "SELECT %1 FROM caimov1 WHERE %2 AND data BETWEEN :pDe AND :pAte AND estacao BETWEEN "
               ":pDee AND :pAtee ORDER BY data, lancamento")
        .arg(colunas, condicao);
}

} // namespace

// Reads the totals row first, then the money falling due, then the lists, and last derives the
// closing figures from these results. The steps of the last part depend on the earlier ones:
// vendaVista and recebimentoConta are summed from lists already read, and the rest from s.totais.
MovimentoCaixaSimples ConsultaMovimentoCaixaSimples(db::Connection& c, const Periodo& p, int estacaoDe,
                                                    int estacaoAte) {
    const db::Params params{{QStringLiteral("pDe"), p.de},
                            {QStringLiteral("pAte"), p.ate},
                            {QStringLiteral("pDee"), estacaoDe},
                            {QStringLiteral("pAtee"), estacaoAte}};
    MovimentoCaixaSimples s;
    s.totais = totais(c, params);

    // A card sale made before the period may be credited within it, so sales and receipts are
    // selected from `dias` days earlier while periodoCartao keeps the period itself. With 30 days
    // and a period starting on 31 May, the selection starts on 1 May.
    const int dias = DiasJanelaCartao(c, estacaoDe, estacaoAte);
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacaoDe, estacaoAte);
    // Sales and account receipts are calculated apart, each with a fresh selection, and both add
    // to cartaoCai.
    for (const OrigemCartao origem : {OrigemCartao::Venda, OrigemCartao::Recebimento}) {
        SelecaoCartao sel;
        sel.origem = origem;
        sel.de = p.de.addDays(-dias);
        sel.ate = p.ate;
        sel.estacaoDe = estacaoDe;
        sel.estacaoAte = estacaoAte;
        sel.somenteAVista = false;
        sel.somenteRecebimentos = false;
        s.cartaoCai += CalculaCartao(c, VariantesCartao::MovimentoSimples, periodoCartao, sel).valor;
    }
    // Holds no pAte because the query below compares the due date with a single day, the first of
    // the period.
    const db::Params doDia{{QStringLiteral("pDe"), p.de},
                           {QStringLiteral("pDee"), estacaoDe},
                           {QStringLiteral("pAtee"), estacaoAte}};
    // The same sale and value listed twice is one installment.
    const auto vencendo = [&](const QString& tabela) {
        // DISTINCT works on sale number and value: sale 10 listed twice at 50 adds 50, while
        // values of 50 and 60 add 110. The join to vendas1 supplies the station and drops sales
        // not booked. The outer sum always yields a row, so reading row 0 is valid even when
        // nothing falls due.
        return c
            .exec(QStringLiteral(
                      "SELECT coalesce(sum(valor), 0) FROM (SELECT DISTINCT t.numero, t.valor FROM %1 t "
                      "JOIN vendas1 v ON v.numero = t.numero WHERE v.estacao BETWEEN :pDee AND :pAtee "
                      "AND v.lancado = 'S' AND t.vencimento = :pDe) d")
                      .arg(tabela),
                  doDia)
            .decimal(0, 0)
            .value_or(Decimal());
    };
    // Installments in vendas4 are added to the card credits already calculated above, so this must
    // stay an addition; cheques have vendas5 as their one source.
    s.cartaoCai += vencendo(QStringLiteral("vendas4"));
    s.chequeCai = vencendo(QStringLiteral("vendas5"));

    const QString total = kTotalSemDevolvidos + QStringLiteral(" AS total");
    // The total is reduced by returned items, and its alias is what the layout and somaColuna look
    // for. Type 'V' chooses the sales here, whereas totais chooses them by a received installment
    // whatever their type, so the two need not cover the same sales.
    s.vendas = c.exec(vendas(QStringLiteral("v.numero, v.emissao, ") + total +
                                 QStringLiteral(", v.codigo_cliente, v.nome_cliente, v.desconto, ") + kMeios +
                                 QStringLiteral(", v.troco, ") + kDescricaoOutros,
                             QStringLiteral("V")) +
                          QStringLiteral(" ORDER BY v.emissao, v.numero"),
                      params);
    // The date is renamed to emissao so that movements and sales share one column name, which
    // secao looks for to apply the date format.
    const QString recebido =
        QStringLiteral("lancamento, codigo_cliente, nome_cliente, data AS emissao, total, desconto, ") +
        kMeios + QStringLiteral(", troco, juros, historico, ") + kDescricaoOutros;
    s.recebimentos =
        c.exec(movimentos(recebido, QStringLiteral("operacao = 'R' AND estornado = 'N'")), params);
    // Payments and withdrawals both carry operacao 'G'. A supplier code above 0 selects this list,
    // and a null code fails the test like 0 does.
    s.pagamentos =
        c.exec(movimentos(recebido + QStringLiteral(", codigo_fornecedor, nome_fornecedor"),
                          QStringLiteral("operacao = 'G' AND estornado = 'N' AND codigo_fornecedor > 0")),
               params);
    // Shared by the four lists below. It carries neither discount nor change, so their entries in
    // kSecoes must not ask for those columns; the reversed list adds troco for itself.
    const QString suprido =
        QStringLiteral("lancamento, data AS emissao, total, ") + kMeios + QStringLiteral(", historico");
    s.suprimentos = c.exec(movimentos(suprido + QStringLiteral(", codigo_receita, nome_receita"),
                                      QStringLiteral("operacao = 'U' AND estornado = 'N'")),
                           params);
    // The two null tests leave out 'G' movements linked to a payment. The sangria sum in totais
    // has no such test and takes in every 'G' movement that was not reversed.
    s.sangrias = c.exec(movimentos(suprido + QStringLiteral(", codigo_despesa, nome_despesa"),
                                   QStringLiteral("operacao = 'G' AND estornado = 'N' AND lanc_pagar IS NULL "
                                                  "AND lancamento_pagamento IS NULL")),
                        params);
    s.devolucao = c.exec(movimentos(suprido + QStringLiteral(", codigo_cliente, nome_cliente"),
                                    QStringLiteral("operacao = 'D' AND estornado = 'N'")),
                         params);
    // Reversed movements of all kinds share one list, so each row must find its own party: the
    // first code above 0 in the order customer, supplier, expense, revenue. With customer 0 and
    // supplier 7 the row shows 7 and nome_fornecedor. Both CASE expressions must test in the same
    // order, or a code would stand beside another party's name. An operacao outside the four
    // labels is shown as stored.
    s.estornados = c.exec(
        movimentos(
            suprido + QStringLiteral(
                          ", troco, CASE operacao WHEN 'R' THEN 'RECEBIMENTO' WHEN 'U' THEN 'SUPRIMENTO' "
                          "WHEN 'G' THEN 'SANGRIA' WHEN 'D' THEN 'DEVOLUÇÃO' ELSE operacao END AS operacao, "
                          "CASE WHEN codigo_cliente > 0 THEN codigo_cliente WHEN codigo_fornecedor > 0 THEN "
                          "codigo_fornecedor WHEN codigo_despesa > 0 THEN codigo_despesa ELSE codigo_receita "
                          "END AS codigo, CASE WHEN codigo_cliente > 0 THEN nome_cliente WHEN "
                          "codigo_fornecedor > 0 THEN nome_fornecedor WHEN codigo_despesa > 0 THEN "
                          "nome_despesa ELSE nome_receita END AS nome"),
            QStringLiteral("estornado = 'S'")),
        params);
    // Credit sales are wanted only as a sum, so the aggregate takes the place of the column list.
    // The figure is printed for information and enters neither movimentacao nor total.
    s.valorPrazo =
        c.exec(vendas(QStringLiteral("coalesce(sum(") + kTotalSemDevolvidos + QStringLiteral("), 0)"),
                      QStringLiteral("P")),
               params)
            .decimal(0, 0)
            .value_or(Decimal());
    // Adding up the rows already read ties the figure to the printed list, without a second query
    // that could select differently. Nulls count as zero, and an empty list gives zero.
    const auto somaColuna = [](const db::Result& r, const QString& col) {
        Decimal t;
        for (int i = 0; i < r.rows(); ++i)
            t += r.decimal(i, col).value_or(Decimal());
        return t;
    };
    s.vendaVista = somaColuna(s.vendas, QStringLiteral("total"));
    s.recebimentoConta = somaColuna(s.recebimentos, QStringLiteral("total"));
    // Refunds are the only deduction at this step: cash sales of 500, receipts of 200 and refunds
    // of 30 give 670.
    s.movimentacao = s.vendaVista + s.recebimentoConta - decimal(s.totais, QStringLiteral("devolucao"));
    s.creditoGerado = decimal(s.totais, QStringLiteral("venda_credito_compra_gerado")) +
                      decimal(s.totais, QStringLiteral("recb_credito_gerado"));
    s.creditoUtilizado = decimal(s.totais, QStringLiteral("venda_credito_utilizado")) +
                         decimal(s.totais, QStringLiteral("recb_credito_utilizado"));
    // The closing takes the means at hand; cards and post-dated cheques are left out, and so are
    // cartaoCai and chequeCai. Openings, withdrawals and change are already inside these sums
    // through totais, so subtracting them here would count them twice.
    s.total = decimal(s.totais, QStringLiteral("dinheiro")) +
              decimal(s.totais, QStringLiteral("cheque_bom")) + decimal(s.totais, QStringLiteral("ticket")) +
              decimal(s.totais, QStringLiteral("outros"));
    return s;
}

namespace {

Format dinheiro() {
    return FormatoDinheiro().zeroWhenEmpty();
}

Element negrito(const QString& t, double x, double y, double w, double pt = 8) {
    return text(lit(t), x, y, w, 4.5).font(arial(pt, true));
}

// Amounts are aligned right so that their digits line up under captions aligned the same way. The
// height of 4.5 fits the row step of 5 used in the summary.
Element valor(const Expr& e, double x, double y, double w, double pt = 8) {
    return text(e, x, y, w, 4.5).font(arial(pt)).right();
}

// The six means of payment in their column order, and the change.
constexpr std::pair<const char*, const char*> kMeiosColunas[] = {
    {"Dinheiro", "dinheiro"}, {"Cheque Bom", "cheque_bom"}, {"Cheque Pré", "cheque_pre"},
    {"Cartão", "cartao"},     {"Ticket", "ticket"},         {"Outros", "outros"}};
// Receipts have the widest amounts line: discount, six means, change and interest make 9 columns,
// or 198. Another column or a larger width has to fit the landscape page.
constexpr double kLargura = 22;

// What a list shows besides the six means: flags of its columns.
enum : int { kDesconto = 1, kTroco = 2, kJuros = 4, kNumeroVenda = 8, kOperacao = 16 };

// Describes one list so that secao can draw all of them. The caption texts are read as UTF-8 and
// may hold accents; view and column names are read as Latin-1 and should stay plain ASCII. The
// view must be one bound by the overload with data, and the columns must exist in its query.
struct Secao {
    const char* titulo;
    const char* vista;
    const char* parte; // the caption of the party and its code and name columns
    const char* codigo;
    const char* nome;
    int colunas;
    const char* historico; // the column of the history line
};

// The identifying columns of a list's first line: caption and column. A sale is known by its
// number; a movement by its entry first.
QList<std::pair<QString, QString>> identificacao(const Secao& s) {
    // The order of the appends is the printed order from left to right. secao recognises the
    // columns by name: those starting with "nome" get the wide cell, while "emissao" and "total"
    // get their own formats.
    QList<std::pair<QString, QString>> ids;
    if (!(s.colunas & kNumeroVenda))
        ids.append({QStringLiteral("Lançamento"), QStringLiteral("lancamento")});
    ids.append({QStringLiteral("Código"), QString::fromLatin1(s.codigo)});
    ids.append({QString::fromUtf8(s.parte), QString::fromLatin1(s.nome)});
    if (s.colunas & kNumeroVenda)
        ids.append({QStringLiteral("Nº Venda"), QStringLiteral("numero")});
    ids.append({QStringLiteral("Emissão"), QStringLiteral("emissao")});
    ids.append({QStringLiteral("Total"), QStringLiteral("total")});
    if (s.colunas & kOperacao)
        ids.append({QStringLiteral("Operação"), QStringLiteral("operacao")});
    return ids;
}

// A list: its heading, one line of identity and one of amounts per row, and its sums.
DataBand secao(const Secao& s, double w) {
    // The header has three rows, at 0.5 for the title, 6 for the identity captions and 10.5 for
    // the amounts captions, with the rule at 15.5; the detail has two, at 0.3 and 5. Captions and
    // fields are placed in the same pass with the same x, which keeps them in line.
    Band cab(16);
    Band det(10);
    cab << negrito(QString::fromUtf8(s.titulo), 0, 0.5, 80, 10);
    double x = 0;
    for (const auto& [rotulo, col] : identificacao(s)) {
        // For sales the cells are code 24, name 70, number 24, date 24 and total 24, so the
        // history starts at 166; reversed movements add the operation and start it at 190. One
        // unit of each cell is left as a gap.
        const double lw = col.startsWith(QLatin1String("nome")) ? 70 : 24;
        cab << negrito(rotulo, x, 6, lw - 1);
        Format f = col == QLatin1String("emissao") ? Format::shortDate()
                   : col == QLatin1String("total") ? dinheiro()
                                                   : Format();
        det << text(field(col, f), x, 0.3, lw - 1, 4.5).font(arial(8));
        x += lw;
    }
    // The history takes whatever width is left, so each identity column added makes it narrower.
    cab << negrito(QStringLiteral("Histórico"), x, 6, w - x);
    det << text(field(QString::fromLatin1(s.historico)), x, 0.3, w - x, 4.5).font(arial(8));
    QList<std::pair<QString, QString>> valores;
    if (s.colunas & kDesconto)
        valores.append({QStringLiteral("Desconto"), QStringLiteral("desconto")});
    for (const auto& [r, c] : kMeiosColunas)
        valores.append({QString::fromUtf8(r), QString::fromLatin1(c)});
    if (s.colunas & kTroco)
        valores.append({QStringLiteral("Troco"), QStringLiteral("troco")});
    if (s.colunas & kJuros)
        valores.append({QStringLiteral("Juros"), QStringLiteral("juros")});
    // Goes back to the left edge, as the amounts form a second line under the identity.
    x = 0;
    for (const auto& [rotulo, col] : valores) {
        cab << text(lit(rotulo), x, 10.5, kLargura - 1, 4.5).font(arial(8, true)).right();
        det << valor(field(col, dinheiro()), x, 5, kLargura - 1);
        x += kLargura;
    }
    cab << hline(0, 15.5, w);
    return DataBand(QString::fromLatin1(s.vista)).withHeader(cab).withDetail(det);
}

// The order here is the order on paper. Sales have no historico in their query and show
// descricao_outros instead; reversed movements use the generic codigo and nome that their query
// works out. Set a flag only when the query of that view selects the column.
const Secao kSecoes[] = {
    {"VENDAS", "VendasaVista", "Cliente", "codigo_cliente", "nome_cliente", kDesconto | kTroco | kNumeroVenda,
     "descricao_outros"},
    {"RECEBIMENTOS", "Recebimentos", "Cliente", "codigo_cliente", "nome_cliente", kDesconto | kTroco | kJuros,
     "historico"},
    {"PAGAMENTOS", "Pagamentos", "Fornecedor", "codigo_fornecedor", "nome_fornecedor", kDesconto | kTroco,
     "historico"},
    {"SUPRIMENTOS", "Suprimentos", "Receita", "codigo_receita", "nome_receita", 0, "historico"},
    {"SANGRIAS", "Sangrias", "Despesa", "codigo_despesa", "nome_despesa", 0, "historico"},
    {"DEVOLUÇÕES", "Devolucao", "Nome", "codigo_cliente", "nome_cliente", 0, "historico"},
    {"ESTORNADOS", "Estornados", "Nome", "codigo", "nome", kTroco | kOperacao, "historico"},
};

} // namespace

// Builds the layout alone, with no data: amounts appear as parameters or as fields and sums of
// named views, to be filled by the overload below. The station line uses pEstacao, which is not
// among the parameters that overload sets.
Report RelatorioMovimentoCaixaSimples() {
    Report r(QStringLiteral("RelatorioMovimentoCaixaSimples"));
    PageLayout& p = QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    // The header grows by the height of the station line added at 25.
    p.pageHeader.heightMm += 5;
    p.pageHeader << text(lit(QStringLiteral("CAIXA ")) + param(QStringLiteral("pEstacao")), 0, 25, w, 5)
                        .font(arial(9, true));
    Band vista(5);
    vista << negrito(QStringLiteral("VENDA Á VISTA"), 0, 0.5, 60, 9);
    p.add(vista);
    for (const Secao& s : kSecoes)
        p.add(secao(s, w));

    // The summary: each list's sums by means, then the period's figures.
    const double rotulo = 45;
    // Height is 8 for the captions, seven rows of 5, and 75 for the blocks beneath, 118 in all.
    // The blocks start at 46 and the middle one is the tallest: its last line sits at 113 and ends
    // at 117.5, so one more row there needs a taller band.
    Band resumo(8 + 5 * 7 + 75);
    resumo << hline(0, 1, w, 0.5);
    double x = rotulo;
    for (const auto& [r, c] : kMeiosColunas) {
        resumo << text(lit(QString::fromUtf8(r)), x, 3, kLargura - 1, 4.5).font(arial(8, true)).right();
        x += kLargura;
    }
    resumo << text(lit(QStringLiteral("Troco")), x, 3, kLargura - 1, 4.5).font(arial(8, true)).right();
    // The second name of each pair is the view whose rows are summed, so it must match a vista in
    // kSecoes. A list added here also changes the 7 in the band's height.
    const std::pair<const char*, const char*> totalizadores[] = {
        {"Totalizador Vendas", "VendasaVista"},     {"Totalizador Recbimentos", "Recebimentos"},
        {"Totalizador Suprimentos", "Suprimentos"}, {"Totalizador Sangrias", "Sangrias"},
        {"Totalizador Devoluções", "Devolucao"},    {"Totalizador Pagametos", "Pagamentos"},
        {"Totalizador Estornados", "Estornados"}};
    double y = 8;
    for (const auto& [t, v] : totalizadores) {
        const QString vista = QString::fromLatin1(v);
        resumo << negrito(QString::fromUtf8(t), 0, y, rotulo - 1);
        x = rotulo;
        for (const auto& [r, c] : kMeiosColunas) {
            resumo << valor(sumOf(vista, QString::fromLatin1(c), dinheiro()), x, y, kLargura - 1);
            x += kLargura;
        }
        // These three views select no troco column, so a sum over it would have nothing to read.
        if (vista != QLatin1String("Suprimentos") && vista != QLatin1String("Sangrias") &&
            vista != QLatin1String("Devolucao"))
            resumo << valor(sumOf(vista, QStringLiteral("troco"), dinheiro()), x, y, kLargura - 1);
        y += 5;
    }
    y += 3;
    const QString t2 = QStringLiteral("Tabela2");
    // Names the view explicitly because the summary belongs to no list; Tabela2 has the single row
    // made by totais, and the names passed must be aliases found there.
    const auto campo = [&](const char* col) { return field(t2, QString::fromLatin1(col), dinheiro()); };
    const std::pair<const char*, Expr> demonstrativo[] = {
        {"Abertura", campo("abertura")},
        {"Venda A Vista", param(QStringLiteral("pVENDA_VISTA"))},
        {"Recebimento Conta", param(QStringLiteral("pRECEBIMENTO_CONTA"))},
        {"Devolução", campo("devolucao")},
        {"Total Movimentação", param(QStringLiteral("pMOVIMENTACAO"))},
        {"Venda A Prazo", param(QStringLiteral("valorprazo"))}};
    const std::pair<const char*, const char*> geral[] = {
        {"Dinheiro", "dinheiro"}, {"Cheque Bom", "cheque_bom"}, {"Cheque Pré", "cheque_pre"},
        {"Cartão", "cartao"},     {"Ticket", "ticket"},         {"Outros", "outros"},
        {"Troco", "troco"},       {"Juros", "juros"},           {"Desconto", "desconto"},
        {"Sangria", "sangria"},   {"Suprimento", "suprimento"}};
    const std::pair<const char*, const char*> credito[] = {
        {"Venda Crédito Gerado", "venda_credito_compra_gerado"},
        {"Venda Crédito Utilizado", "venda_credito_utilizado"},
        {"Rec. Crédito Gerado", "recb_credito_gerado"},
        {"Rec. Crédito Utilizado", "recb_credito_utilizado"}};
    // Three blocks side by side: a caption of 45 and a value of 35 take 80 of the 90 between the
    // first two starts, leaving a gap of 10.
    const double c1 = 0, c2 = 90, c3 = 180;
    resumo << negrito(QStringLiteral("Demonstrativo"), c1, y, 60, 9)
           << negrito(QStringLiteral("Totalizador Geral"), c2, y, 60, 9)
           << negrito(QStringLiteral("A CAIR BANCO"), c3, y, 60, 9);
    // Each block restarts yy at y + 6, just below its heading, so y must keep its value until the
    // last block is drawn.
    double yy = y + 6;
    for (const auto& [t, e] : demonstrativo) {
        resumo << negrito(QString::fromUtf8(t), c1, yy, 45) << valor(e, c1 + 45, yy, 35);
        yy += 5;
    }
    yy += 3;
    for (const auto& [t, col] : credito) {
        resumo << negrito(QString::fromUtf8(t), c1, yy, 45) << valor(campo(col), c1 + 45, yy, 35);
        yy += 5;
    }
    resumo << negrito(QStringLiteral("Total Crédito Gerado"), c1, yy, 45)
           << valor(param(QStringLiteral("pCREDITO_GERADO")), c1 + 45, yy, 35)
           << negrito(QStringLiteral("Total Crédito Utilizado"), c1, yy + 5, 45)
           << valor(param(QStringLiteral("pCREDITO_UTILIZADO")), c1 + 45, yy + 5, 35);
    yy = y + 6;
    for (const auto& [t, col] : geral) {
        resumo << negrito(QString::fromUtf8(t), c2, yy, 45) << valor(campo(col), c2 + 45, yy, 35);
        yy += 5;
    }
    resumo << negrito(QStringLiteral("Fechamento"), c2, yy + 1, 45)
           << negrito(QStringLiteral("Fechamento Geral"), c2, yy + 6, 45)
           << valor(param(QStringLiteral("pTOTAL")), c2 + 45, yy + 6, 35).bold();
    yy = y + 6;
    resumo << negrito(QStringLiteral("Cartão"), c3, yy, 30)
           << valor(param(QStringLiteral("pCARTAO_CAI")), c3 + 30, yy, 35)
           << negrito(QStringLiteral("Cheque Pré"), c3, yy + 5, 30)
           << valor(param(QStringLiteral("pCHEQUE_CAI")), c3 + 30, yy + 5, 35)
           << text(lit(QStringLiteral(
                       "Os Valores mostrados acima, são referentes a lançamentos anteriores, que "
                       "devem entrar na conta bancaria hoje. Estes valores não são somados no "
                       "fechamento, são mostrados apenas para controle e conferencia do usuário.")),
                   c3, yy + 11, w - c3, 5)
                  .font(arial(7))
                  .wrap();
    p.add(resumo);
    return r;
}

// Takes the data over: the amounts are copied into parameters and the lists are moved into the
// report, so the caller must not read the lists of `dados` afterwards.
Report RelatorioMovimentoCaixaSimples(MovimentoCaixaSimples&& dados) {
    Report r = RelatorioMovimentoCaixaSimples();
    // The names must equal those given to param() in the layout, including valorprazo, which lacks
    // the p prefix of the others.
    const std::pair<const char*, Decimal> valores[] = {{"pCARTAO_CAI", dados.cartaoCai},
                                                       {"pCHEQUE_CAI", dados.chequeCai},
                                                       {"pTOTAL", dados.total},
                                                       {"valorprazo", dados.valorPrazo},
                                                       {"pVENDA_VISTA", dados.vendaVista},
                                                       {"pRECEBIMENTO_CONTA", dados.recebimentoConta},
                                                       {"pMOVIMENTACAO", dados.movimentacao},
                                                       {"pCREDITO_GERADO", dados.creditoGerado},
                                                       {"pCREDITO_UTILIZADO", dados.creditoUtilizado}};
    for (const auto& [nome, v] : valores)
        r.setParam(QString::fromLatin1(nome), Dinheiro(v));
    // Pointers rather than values, since an initializer list gives only const access to its
    // elements and results held in it could not be moved out. Each one appears once, as a second
    // move would bind a result already emptied.
    const std::pair<const char*, db::Result*> vistas[] = {{"Tabela2", &dados.totais},
                                                          {"VendasaVista", &dados.vendas},
                                                          {"Recebimentos", &dados.recebimentos},
                                                          {"Pagamentos", &dados.pagamentos},
                                                          {"Suprimentos", &dados.suprimentos},
                                                          {"Sangrias", &dados.sangrias},
                                                          {"Devolucao", &dados.devolucao},
                                                          {"Estornados", &dados.estornados}};
    for (const auto& [nome, v] : vistas)
        r.bind(QString::fromLatin1(nome), std::move(*v));
    return r;
}

} // namespace tulvar::cash
