/*
 * Brings a customer's quote into the sale, products first and services after, each on its own
 * question. `PuxaOrcamento` passes the manager's check, the customer, the search for a valid quote
 * and the picker before it reads any line. `PuxaProdutos` copies the quote's header data and then
 * its lines; a kit line goes to `PuxaKit`, which has the item entry fill it from the register. The
 * validity condition `kValido` is shared by the search and by both line queries, so they agree on
 * which quotes count.
 */
#include "pos/PuxaOrcamentoVenda.h"

#include "pos/LinhaVenda.h"
#include "pos/TotaisVenda.h"

namespace tulvar::pos {

const char* const kSemOrcamento = "Este Cliente Não Possui Orçamento !";

namespace {

// A quote may be pulled while booked, unsold and within its price validity.
const char* const kValido =
    "lancado = 'S' AND venda = 'N' AND emissao + COALESCE(qtd_dias_validade_precos, 0) >= :pHoje";

// A quote that is unbooked, sold or expired gives no rows, not an error. The last day counts:
// issued on 1 March with 10 days, it can be pulled up to 11 March; with no days given, only until
// the day of issue. `tabela` is joined into the SQL text, so it must be a fixed name from the
// program, as both callers pass.
db::Result LinhasOrcamento(db::Connection& c, const char* tabela, qint64 numero, const QDate& hoje) {
    return c.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(tabela) +
                      QStringLiteral(" WHERE numero = :pNum AND numero IN (SELECT numero FROM orcamentos1 "
                                     "WHERE numero = :pNum AND ") +
                      QLatin1String(kValido) + QStringLiteral(") ORDER BY pk"),
                  {{QStringLiteral("pNum"), numero}, {QStringLiteral("pHoje"), hoje}});
}

bool SenhaImportarOrcamento(db::Connection& c, const TTabelasVenda& t) {
    const auto r = c.exec(
        QStringLiteral("SELECT senha_manutencao_orcamento FROM parametros_orcamento WHERE estacao = :pEst"),
        {{QStringLiteral("pEst"), t.estacao().toInt()}});
    // A station without a row in `parametros_orcamento`, or with the flag null, does not ask for
    // the manager.
    return r.rows() > 0 && r.flag(0, 0).value_or(false);
}

// A kit line is priced and expanded from the register as if typed; then it takes the quote's
// quantity and the line total follows by the station's rule.
void PuxaKit(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v, qint64 pk, const db::Result& r,
             int i, const TDialogosPuxada& d) {
    // Needs the row already inserted under `pk`: the entry fills that line with the register's
    // price, which the total below is worked out from.
    d.entraCodigo(pk, r.text(i, QStringLiteral("codigo_produto")).trimmed());
    // Read back because the entry changed the stored row. If the line is gone, nothing of the
    // quote is written to it.
    auto l = LeLinhaVenda(c, t, pk);
    if (!l)
        return;
    l->qtd = r.decimal(i, QStringLiteral("qtd"));
    // The discount counts only when the sale shows it: 3 at 20.00 with a discount of 5.00 give
    // 55.00, or 60.00 with the discount hidden.
    Decimal total = l->qtd.value_or(Decimal()) * l->valor_un.value_or(Decimal());
    if (v.descontoVisivel)
        total -= l->desconto.value_or(Decimal());
    // When the mode gives no total, the line keeps the one the item entry stored.
    if (const auto m = TotalPeloModo(v.ModoArredondar, total))
        l->valor_total = *m;
    GravaLinhaVenda(c, t, *l);
    // The quote line it came from tells the booking whether the quote took the kit's stock.
    AtualizaLinhaPuxada(c, t, TabelaVenda::Vendas2, pk,
                        {{QStringLiteral("pk_orcamentos2"), ValorFonte(r, i, QStringLiteral("pk"))}});
    // Kit lines total the sale as they come in; the plain lines in `PuxaProdutos` are written
    // without totalling.
    TotalizaVenda(c, t, v.tipoNegocio, v.numeroMesa);
}

void PuxaProdutos(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v, qint64 numero,
                  const db::Result& r, const TDialogosPuxada& d) {
    const auto h =
        c.exec(QStringLiteral("SELECT obs1, obs2, obs3, obs4, nome_cliente, desconto, desconto_porc "
                              "FROM orcamentos1 WHERE numero = :pNum"),
               {{QStringLiteral("pNum"), numero}});
    if (h.rows() > 0) {
        db::Params p;
        for (const char* col : {"obs1", "obs2", "obs3", "obs4"})
            p.append({QLatin1String(col), ValorFonte(h, 0, QLatin1String(col))});
        // `PuxaOrcamento` has already turned away a sale with no customer code, so on this path
        // the quote's name is taken only when the code is 0. Otherwise the name already in the
        // sale stays.
        if (v.codigoCliente.value_or(0) == 0)
            p.append({QStringLiteral("nome_cliente"), ValorFonte(h, 0, QStringLiteral("nome_cliente"))});
        // The quote's discount, as value and as percentage, replaces whatever the sale's header
        // had; a null in the quote clears it.
        p.append({QStringLiteral("desconto"), ValorFonte(h, 0, QStringLiteral("desconto"))});
        p.append({QStringLiteral("desconto_porc"), ValorFonte(h, 0, QStringLiteral("desconto_porc"))});
        GravaCabecalhoPuxado(c, t, p);
    }
    // Only "P" takes the credit price; any other sale type gets the cash price.
    const bool prazo = v.tipo.trimmed() == u"P";
    for (int i = 0; i < r.rows(); ++i) {
        auto f = [&](const char* col) { return ValorFonte(r, i, QLatin1String(col)); };
        // Inserted with just the code and the mark, because both branches need the key: the kit to
        // run the item entry on the line, the plain product to update it.
        const qint64 pk = InsereLinhaPuxada(c, t, TabelaVenda::Vendas2,
                                            {{QStringLiteral("codigo_produto"), f("codigo_produto")},
                                             {QStringLiteral("puxou_orcamento"), true}});
        if (r.text(i, QStringLiteral("tipo")).trimmed() == u"K") {
            PuxaKit(c, t, v, pk, r, i, d);
        } else {
            // Null is kept apart from zero: without a price in the quote, `valor_un` is written as
            // null while the line total becomes zero.
            const auto preco =
                r.decimal(i, prazo ? QStringLiteral("valor_un_prazo") : QStringLiteral("valor_un_vista"));
            const Decimal qtd = r.decimalOr(i, QStringLiteral("qtd"));
            // A plain line takes names, price and cost from the quote, not from the register, so
            // later changes to the product do not alter what was quoted. The total is worked out
            // from the chosen price: 4 at 12.50 give 50.00, without the rounding rule the kits go
            // through.
            AtualizaLinhaPuxada(
                c, t, TabelaVenda::Vendas2, pk,
                {{QStringLiteral("nome_produto"), f("nome_produto")},
                 {QStringLiteral("un"), f("un")},
                 {QStringLiteral("comissao_tabela_preco"), f("comissao_tabela_preco")},
                 {QStringLiteral("nome_tabela_preco"), f("nome_tabela_preco")},
                 {QStringLiteral("pk_orcamentos2"), f("pk")},
                 {QStringLiteral("desconto"), f("desconto")},
                 {QStringLiteral("ml"), f("ml")},
                 {QStringLiteral("valor_un"), preco ? QVariant::fromValue(*preco) : QVariant()},
                 {QStringLiteral("qtd"), f("qtd")},
                 {QStringLiteral("valor_total"), QVariant::fromValue(qtd * preco.value_or(Decimal()))},
                 {QStringLiteral("custo_un"), f("custo_un")},
                 {QStringLiteral("aliquota"), f("aliquota")}});
        }
        // Runs for both kinds of line, and only once product and quantity are stored on the row it
        // is given.
        verificaEstoqueEPontoPedido(c, t, pk, v.estoque, d.estoque);
        if (d.eventos)
            d.eventos();
    }
}

} // namespace

// Looks for product lines only and stops at the first one found; it decides whether the picker
// opens at all.
bool ClienteTemOrcamento(db::Connection& c, qint64 codigoCliente, const QDate& hoje) {
    return c.exec(QStringLiteral("SELECT 1 FROM orcamentos2 WHERE numero IN (SELECT numero FROM orcamentos1 "
                                 "WHERE codigo_cliente = :pCli AND ") +
                      QLatin1String(kValido) + QStringLiteral(") LIMIT 1"),
                  {{QStringLiteral("pCli"), codigoCliente}, {QStringLiteral("pHoje"), hoje}})
               .rows() > 0;
}

db::Result ProdutosOrcamento(db::Connection& c, qint64 numero, const QDate& hoje) {
    return LinhasOrcamento(c, "orcamentos2", numero, hoje);
}

db::Result ServicosOrcamento(db::Connection& c, qint64 numero, const QDate& hoje) {
    return LinhasOrcamento(c, "orcamentos3", numero, hoje);
}

// The order of the checks matters to the operator: the manager is asked for first, and only when
// the station requires it, even if the customer then turns out to be missing.
TResultadoOrcamento PuxaOrcamento(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                                  const std::function<bool()>& gerente, const std::function<int()>& escolhe,
                                  const TDialogosPuxada& d) {
    TResultadoOrcamento r;
    if (SenhaImportarOrcamento(c, t) && !gerente())
        return r;
    if (!v.codigoCliente) {
        d.informacao(QString::fromUtf8(kClienteNaoInformado));
        r.semCliente = true;
        return r;
    }
    if (!ClienteTemOrcamento(c, *v.codigoCliente, v.hoje)) {
        d.informacao(QString::fromUtf8(kSemOrcamento));
        return r;
    }
    r.numeroorcamento = escolhe();
    // Zero is the picker's answer for no quote, so it ends the pull before any line is read.
    if (r.numeroorcamento == 0) {
        r.semEscolha = true;
        return r;
    }
    const qint64 numero = r.numeroorcamento;
    const QString n = QString::number(numero);
    r.puxou = true;
    // The validity is tested again for the chosen number. If the quote no longer passes, both
    // queries come back empty and no question is asked, though `puxou` is already true.
    const db::Result produtos = ProdutosOrcamento(c, numero, v.hoje);
    // A quote of services only asks nothing about products.
    if (produtos.rows() > 0 &&
        d.pergunta(QStringLiteral("Deseja Realmente Puxar Os Produtos Do Orçamento nº:") + n +
                   QStringLiteral(" ?")))
        PuxaProdutos(c, t, v, numero, produtos, d);
    // The services are offered whatever was answered about the products.
    const db::Result servicos = ServicosOrcamento(c, numero, v.hoje);
    if (servicos.rows() > 0 &&
        d.pergunta(QStringLiteral("Deseja Realmente Puxar Os Serviços Do Orçamento nº") + n +
                   QStringLiteral(" ?"))) {
        for (int i = 0; i < servicos.rows(); ++i) {
            auto f = [&](const char* col) { return ValorFonte(servicos, i, QLatin1String(col)); };
            // Services are copied with the quote's own quantity and total; no stock check or item
            // entry runs for them.
            InsereLinhaPuxada(c, t, TabelaVenda::Vendas6,
                              {{QStringLiteral("codigo_servico"), f("codigo_servico")},
                               {QStringLiteral("servico"), f("nome_servico")},
                               {QStringLiteral("valor"), f("valor_un")},
                               {QStringLiteral("qtd"), f("qtd")},
                               {QStringLiteral("valor_total"), f("valor_total")}});
        }
    }
    return r;
}

} // namespace tulvar::pos
