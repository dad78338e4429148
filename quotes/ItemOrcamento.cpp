/*
 * Applies edits to a quote line held in the station's work table: a typed product code, a
 * quantity, a cash or credit price, or a margin. An edit reads the line afresh by its key, changes
 * the copy in memory, recomputes the line totals and normally ends in Grava, which saves the line
 * and then totals the quote. Nothing is remembered between calls; settings and dialogs come in as
 * parameters. VerificaEstoque changes only the copy, so its caller has to save it. Code entry is
 * the one rule that can write several lines, since a kit may be opened into its components.
 */
#include "quotes/ItemOrcamento.h"

#include "catalogue/PrecosProduto.h"
#include "pos/ItemVenda.h"
#include "pos/LinhaVenda.h"
#include "quotes/TotaisOrcamento.h"

#include <QList>

namespace tulvar::quotes {

// These constants are visible to other files only because the header declares them extern; a const
// at namespace scope is otherwise local to its own file.
const char* const kSemEstoqueOrcamento = "Produto Sem Estoque!";
// Ends in "= " because VerificaEstoque appends the stock figure to it.
const char* const kEstoqueInsuficienteOrcamento =
    "Quantidade Superior a Disponível No Estoque - Quantidade em Estoque = ";
const char* const kQtdNegativaOrcamento = "Quantidade não pode ser menor que 0!";
const char* const kSemTabelaPrecoOrcamento =
    "Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar";

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// A product, or one component of a kit, as a line takes it.
struct TProdutoLinha {
    // The defaults stand for a product without data; the optional fields keep a null column apart
    // from a real zero until Z or value_or decides.
    qint64 codigo = 0;
    QString nome, un, aliquota, tipo;
    std::optional<Decimal> custo, preco_vista, preco_promocao, preco_prazo, ml, qtd;
    std::optional<QDate> inicio, fim;
    bool tabelaPreco = false;
};

// Reads row `i` of either the single-product query or the kit query, so both must return the
// columns named here, `qtd` included.
TProdutoLinha Produto(const db::Result& r, int i) {
    TProdutoLinha p;
    p.codigo = r.integerOr(i, QStringLiteral("codigo"), 0);
    p.nome = r.text(i, QStringLiteral("nome"));
    p.un = r.text(i, QStringLiteral("un")).trimmed();
    p.aliquota = r.text(i, QStringLiteral("aliquota"));
    p.tipo = r.text(i, QStringLiteral("tipo")).trimmed();
    p.custo = r.decimal(i, QStringLiteral("custo"));
    p.preco_vista = r.decimal(i, QStringLiteral("preco_vista"));
    p.preco_promocao = r.decimal(i, QStringLiteral("preco_promocao"));
    p.preco_prazo = r.decimal(i, QStringLiteral("preco_prazo"));
    p.ml = r.decimal(i, QStringLiteral("ml"));
    p.qtd = r.decimal(i, QStringLiteral("qtd"));
    p.inicio = r.date(i, QStringLiteral("data_inicio_promocao"));
    p.fim = r.date(i, QStringLiteral("data_fim_promocao"));
    // Compared after trimming, since a padded "S " would otherwise count as no price list.
    p.tabelaPreco = r.text(i, QStringLiteral("usa_tabela_preco")).trimmed() == u"S";
    return p;
}

Decimal Z(const std::optional<Decimal>& d) {
    return d.value_or(Decimal());
}

// Both line totals from quantity × unit price less the line's discount, by the station's mode.
void Totais(TLinhaOrcamento& l, const QString& modo, bool comDesconto) {
    // The discount is an amount for the whole line, taken once from each total: 3 × 10.00 with a
    // discount of 2.00 gives 28.00 before the mode is applied. The current totals are passed along
    // so that a mode without a rule can keep them.
    const Decimal desconto = comDesconto ? Z(l.desconto) : Decimal();
    l.valor_total_vista = TotalLinha(modo, Z(l.qtd) * Z(l.valor_un_vista) - desconto, l.valor_total_vista);
    l.valor_total_prazo = TotalLinha(modo, Z(l.qtd) * Z(l.valor_un_prazo) - desconto, l.valor_total_prazo);
}

// A line without product runs no query and bears no interest.
Decimal Juros(db::Connection& c, const std::optional<qint64>& codigo) {
    if (!codigo)
        return Decimal();
    return c
        .exec(QStringLiteral("select juros from produtos where codigo = :pCod"),
              {{QStringLiteral("pCod"), *codigo}})
        .decimalOr(0, QStringLiteral("juros"));
}

void Grava(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, TLinhaOrcamento& l,
           ModoTotaliza modo) {
    // The line goes first: the totalling is handed the tables and the header but not the line, so
    // it can only see what has been written.
    GravaLinhaOrcamento(c, t, l);
    TotalizaOrcamentoGeral(c, t, h, modo);
}

// Reads the line an edit starts from. A line deleted in the meantime raises Failure, so no rule
// goes on with an empty copy.
TLinhaOrcamento Linha(db::Connection& c, const TTabelasOrcamento& t, qint64 pk) {
    auto l = LeLinhaOrcamento(c, t, pk);
    if (!l)
        throw Failure(QStringLiteral("A linha do orçamento não existe mais."));
    return *l;
}

} // namespace

std::optional<Decimal> TotalLinha(const QString& modo, const Decimal& valor,
                                  const std::optional<Decimal>& atual) {
    // An empty result means the mode has no rule of its own, and the caller gets back `atual`,
    // which may itself be empty.
    if (const auto t = pos::TotalPeloModo(modo, valor))
        return t;
    return atual;
}

bool ControlarKits(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(QStringLiteral("select CONTROLAR_KITS from parametros_venda where estacao = :pEst"),
               {{QStringLiteral("pEst"), estacao}});
    // Both a station without a row and a null flag count as off.
    return r.rows() > 0 && r.flag(0, 0).value_or(false);
}

// A line without product, or whose product is no longer in `produtos`, passes as Basta. With a
// stock of 5, a quantity of 5 passes, while 7 raises the alert and leaves quantity 0 and empty
// totals. The unit prices survive that second case, so a new quantity can be priced straight away.
TEstoqueLinha VerificaEstoque(db::Connection& c, TLinhaOrcamento& l, const TDialogosLinhaOrcamento& d) {
    if (!l.codigo_produto)
        return TEstoqueLinha::Basta;
    const db::Result r = c.exec(QStringLiteral("select * from produtos where codigo = :nCod"),
                                {{QStringLiteral("nCod"), *l.codigo_produto}});
    if (r.rows() == 0)
        return TEstoqueLinha::Basta;
    const Decimal estoque = r.decimalOr(0, QStringLiteral("estoque"));
    // A negative stock is treated like none at all.
    if (estoque <= Decimal()) {
        d.alerta(u8(kSemEstoqueOrcamento));
        // Nothing is left to price: the line carries neither product nor prices.
        l.Esvazia();
        l.qtd = Decimal();
        return TEstoqueLinha::SemEstoque;
    }
    if (Z(l.qtd) > estoque) {
        // The decimal point becomes a comma for the message, so 2.5 is shown as 2,5.
        d.alerta(u8(kEstoqueInsuficienteOrcamento) + estoque.normalized().toString().replace(u'.', u','));
        l.valor_total_vista.reset();
        l.valor_total_prazo.reset();
        l.qtd = Decimal();
        return TEstoqueLinha::Excede;
    }
    return TEstoqueLinha::Basta;
}

// Works in three steps: resolve the typed code, build the list of items (one product, or a kit's
// components), then fill, price and save a line for each item. The first item takes the line `pk`;
// the rest start from a blank line. An empty text clears the line without an alert.
TResultadoLinhaOrcamento EntraCodigoOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                              TCabecalhoOrcamento& h, qint64 pk, const QString& texto,
                                              const TParametrosLinhaOrcamento& p,
                                              const TDialogosLinhaOrcamento& d) {
    TResultadoLinhaOrcamento r;
    TLinhaOrcamento l = Linha(c, t, pk);
    const QString digitado = texto.trimmed();
    if (digitado.isEmpty()) {
        l.Esvazia();
        Grava(c, t, h, l, ModoTotaliza::SoTotais);
        return r;
    }
    const std::optional<qint64> codigo = pos::CodigoProduto(digitado);
    // Stays empty when the text is no product code; the query below supplies `1 as qtd` so that a
    // single product can go through the same reader as a kit component.
    db::Result lido;
    if (codigo)
        lido = c.exec(QStringLiteral(
                          "select codigo, nome, un, custo, preco_vista, preco_promocao,data_inicio_promocao, "
                          "data_fim_promocao, preco_prazo, aliquota, usa_tabela_preco, ml, tipo, 1 as qtd "
                          "from produtos where ativo = true and codigo = :nCod"),
                      {{QStringLiteral("nCod"), *codigo}});
    // Text that cannot be read as a code and a code without an active product end the same way.
    // The emptied line is saved before the alert, so the table is already up to date while the
    // message is shown.
    if (!codigo || lido.rows() == 0) {
        l.Esvazia();
        GravaLinhaOrcamento(c, t, l);
        d.alerta(u8(pos::kCodigoNaoEncontrado));
        r.CodigoNaoEncontrado = true;
        TotalizaOrcamentoGeral(c, t, h, ModoTotaliza::SoTotais);
        return r;
    }
    QList<TProdutoLinha> itens{Produto(lido, 0)};
    // With controlarKits on, a kit is sold as one line at its own prices; otherwise its components
    // replace it in the list.
    if (itens[0].tipo == u"K" && !p.controlarKits) {
        // Cost, cash price, credit price and quantity come from the kit's own table, while the
        // promotion price and its dates come from the component's product record.
        const db::Result kit = c.exec(
            QStringLiteral(
                "select p.codigo, p.nome, p.ml, p.un, p.controlar_grade, p.controlar_lote, p.ncm, "
                "p.codigo_perfil_fiscal, p.tipo, p.preco_promocao,  p2.preco_vista, p2.preco_prazo, "
                "p.data_fim_promocao, p.data_inicio_promocao, p2.custo, p.aliquota, p.usa_tabela_preco, "
                "p2.qtd, p.produto_especifico from produtos p, produtos_kit p2 where p.codigo = "
                "p2.codigo_produto_kit and p2.codigo_produto = :wCOD"),
            {{QStringLiteral("wCOD"), *codigo}});
        itens.clear();
        for (int i = 0; i < kit.rows(); ++i)
            itens << Produto(kit, i);
    }
    for (int i = 0; i < itens.size(); ++i) {
        const TProdutoLinha& item = itens[i];
        if (i > 0) {
            // Each further component is a line of its own.
            l = TLinhaOrcamento();
        }
        // A component without a quantity counts as 1.
        l.qtd = item.qtd.value_or(Decimal::fromInt(1));
        l.codigo_produto = item.codigo;
        l.nome_produto = item.nome;
        l.un = item.un;
        l.tipo = item.tipo;
        // Set when the stock check has emptied the line; pricing is then skipped, as it would put
        // prices back on a line without product.
        bool semEstoque = false;
        if (!p.permitirSemEstoque) {
            const TEstoqueLinha e = VerificaEstoque(c, l, d);
            semEstoque = e == TEstoqueLinha::SemEstoque;
            // Once set it stays set, so one component above its stock is enough to ask for the
            // quantity again.
            r.focoQtd = r.focoQtd || e == TEstoqueLinha::Excede;
        }
        if (!semEstoque) {
            if (!item.tabelaPreco) {
                // A promotion replaces only the cash price. With prices of 10 cash, 8 promotional
                // and 12 credit, the line gets 8 and 12 while the promotion runs, and 10 and 12
                // outside it.
                const bool promocao = precos::PromocaoEmVigor(item.inicio, item.fim, p.hoje);
                l.valor_un_vista = Z(promocao ? item.preco_promocao : item.preco_vista);
                l.valor_un_prazo = Z(item.preco_prazo);
            } else {
                // The lists are those of the code typed: a kit's, for its components.
                const TTabelaPrecoEscolhida e = d.tabelaPreco(*codigo);
                if (e.resultado == TResultadoTabelaPreco::SemTabelas) {
                    d.alerta(u8(kSemTabelaPrecoOrcamento));
                    l.Esvazia();
                    GravaLinhaOrcamento(c, t, l);
                    return r;
                }
                if (e.resultado == TResultadoTabelaPreco::Escolhida) {
                    // A price list has a single price, which serves for both cash and credit.
                    l.valor_un_vista = Z(e.preco);
                    l.valor_un_prazo = Z(e.preco);
                    // A list quantity that is missing, zero or negative becomes 1.
                    l.qtd = Z(e.qtd) > Decimal() ? *e.qtd : Decimal::fromInt(1);
                    l.comissao_tabela_preco = Z(e.comissao);
                    l.nome_tabela_preco = e.tabela;
                }
            }
            l.custo_un = item.custo;
            // A blank rate leaves the line's present one in place.
            if (!item.aliquota.trimmed().isEmpty())
                l.aliquota = item.aliquota.trimmed();
            l.ml = item.ml;
            // The discount is not taken off here.
            Totais(l, p.ModoArredondar, false);
        }
        // Saved inside the loop, because `l` is replaced by a blank line when the next component
        // starts.
        Grava(c, t, h, l, ModoTotaliza::SoTotais);
        r.encontrado = true;
    }
    return r;
}

// An empty quantity is stored as 0. The result only reports whether the quantity has to be typed
// again.
TResultadoLinhaOrcamento AlteraQtdOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                            TCabecalhoOrcamento& h, qint64 pk,
                                            const std::optional<Decimal>& valor,
                                            const TParametrosLinhaOrcamento& p,
                                            const TDialogosLinhaOrcamento& d) {
    // The repeated call ends at once, since 1 is not negative; it also puts the 1 through the
    // stock check.
    if (!p.permiteQtdNegativa && valor && valor->isNegative()) {
        d.alerta(u8(kQtdNegativaOrcamento));
        // The cell set to 1 is a new quantity of its own.
        return AlteraQtdOrcamento(c, t, h, pk, Decimal::fromInt(1), p, d);
    }
    TResultadoLinhaOrcamento r;
    TLinhaOrcamento l = Linha(c, t, pk);
    l.qtd = valor.value_or(Decimal());
    // Has to run before the stock check, which clears the totals when the stock is exceeded. The
    // other way round, quantity 0 with a discount of 2.00 would be totalled as -2.00.
    Totais(l, p.ModoArredondar, true);
    if (!p.permitirSemEstoque)
        r.focoQtd = VerificaEstoque(c, l, d) == TEstoqueLinha::Excede;
    Grava(c, t, h, l, ModoTotaliza::SoTotais);
    return r;
}

// A new cash price pulls the rest along: the margin is worked back from it and the credit price is
// derived again, replacing one typed by hand.
void AlteraValorVistaOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                               qint64 pk, const std::optional<Decimal>& valor,
                               const TParametrosLinhaOrcamento& p, const TDialogosLinhaOrcamento& d) {
    TLinhaOrcamento l = Linha(c, t, pk);
    const Decimal antigo = Z(l.valor_un_vista);
    const Decimal novo = valor.value_or(Decimal());
    l.valor_un_vista = novo;
    // The manager is asked only when the price falls and the setting is on: 10 to 9 asks, 10 to 11
    // does not. An empty old price counts as 0.
    if (novo < antigo && p.pedirSenhaValorUn && !d.gerente()) {
        // On refusal the old price is put back and the margin and credit price are left alone.
        l.valor_un_vista = antigo;
        Totais(l, p.ModoArredondar, true);
        Grava(c, t, h, l, ModoTotaliza::DescontoDasLinhas);
        return;
    }
    Totais(l, p.ModoArredondar, true);
    // Without a positive cost there is nothing to measure a margin against, so the old one stays;
    // the test also ensures that custo_un holds a value before it is read.
    if (Z(l.custo_un) > Decimal() && p.margemVisivel)
        l.ml = precos::MargemPorPreco(novo, *l.custo_un);
    l.valor_un_prazo = precos::PrazoPorJuros(novo, Juros(c, l.codigo_produto));
    // Needed again because the credit price has just changed.
    Totais(l, p.ModoArredondar, true);
    Grava(c, t, h, l, ModoTotaliza::SoTotais);
}

// Leaves the cash price and the margin as they are, so the credit price may depart from what the
// product's interest would give.
void AlteraValorPrazoOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                               qint64 pk, const std::optional<Decimal>& valor,
                               const TParametrosLinhaOrcamento& p) {
    TLinhaOrcamento l = Linha(c, t, pk);
    l.valor_un_prazo = valor.value_or(Decimal());
    Totais(l, p.ModoArredondar, true);
    Grava(c, t, h, l, ModoTotaliza::SoTotais);
}

// Runs the opposite way to the cash price rule: the margin and cost give the cash price, which
// with the interest gives the credit price.
void AlteraMargemOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                           const std::optional<Decimal>& valor, const TParametrosLinhaOrcamento& p,
                           const TDialogosLinhaOrcamento& d) {
    TLinhaOrcamento l = Linha(c, t, pk);
    const Decimal antigo = Z(l.ml);
    const Decimal novo = valor.value_or(Decimal());
    if (novo < antigo && p.pedirSenhaValorUn && !d.gerente()) {
        l.ml = antigo;
        // Prices and totals have not moved, so the line is saved without totalling the quote.
        GravaLinhaOrcamento(c, t, l);
        return;
    }
    l.ml = novo;
    // Half-even rounding sends a tie to the even digit: 1.23445 becomes 1.2344 and 1.23455 becomes
    // 1.2346.
    const Decimal custo = Z(l.custo_un).rounded(4, Rounding::HalfEven);
    l.valor_un_vista = precos::PrecoPorMargem(custo, novo);
    l.valor_un_prazo = precos::PrazoPorJuros(*l.valor_un_vista, Juros(c, l.codigo_produto));
    Totais(l, p.ModoArredondar, true);
    Grava(c, t, h, l, ModoTotaliza::SoTotais);
}

} // namespace tulvar::quotes
