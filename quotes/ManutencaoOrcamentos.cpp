/*
 * Applies the quote maintenance's state changes, list query and header edits directly to the
 * database. A quote's state lies in `lancado` (booked) and `venda` (sold). Re-opening, booking and
 * deleting each lock the row through EstadoTravado, return a refusal before writing if the state
 * does not fit, and commit only at the end. Booking records in `estoque_reservado` whether it took
 * stock, and re-opening reads that record to decide whether to give it back. Both move stock
 * through AjustaEstoqueOrcamento inside their own transaction.
 */
#include "quotes/ManutencaoOrcamentos.h"

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QSet>

#include <map>

namespace tulvar::quotes {

// The extern declarations in the header give these constants external linkage; a namespace-level
// const would otherwise be private to this source.
const char* const kVendaRealizadaAlterar = "Impossivel alterar, Venda já realizada!";
const char* const kJaFinalizado = "Orçamento Já Foi Finalizado!";
const char* const kOrcamentoLancadoExcluir = "Impossivel Excluir, Orçamento lançado!";
const char* const kVendaRealizadaExcluir = "Impossivel excluir, Venda já realizada!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

struct TEstado {
    QString lancado, venda;
    // No value means the quote has no record of its booking's stock, which differs from a recorded
    // false.
    std::optional<bool> reservado;
};

// The quote's row held until the transaction ends: a second station's change waits for it.
std::optional<TEstado> EstadoTravado(db::Connection& c, qint64 numero) {
    // The lock lasts only for the caller's transaction, so a Transaction must be open before this
    // is called.
    const auto r = c.exec(S("select lancado, venda, estoque_reservado from orcamentos1 where numero = :n "
                            "for update"),
                          {{S("n"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    return TEstado{r.text(0, 0).trimmed(), r.text(0, 1).trimmed(), r.flag(0, 2)};
}

} // namespace

TConsultaOrcamentos ConsultaOrcamentos(FiltroOrcamentos filtro, const QDate& de, const QDate& ate) {
    TConsultaOrcamentos q;
    // Profit as a percentage of cost: items costing 100 in all and sold for 130 after discount
    // give 30. It is 0 unless both sums are positive, which also keeps the division away from a
    // zero cost.
    q.sql =
        S("select *, (select (case when (sum((custo_un*qtd)) > 0) and (sum(valor_total_vista-desconto)>0) "
          "THEN (sum(valor_total_vista-desconto) - sum((custo_un*qtd)))/ sum((custo_un*qtd)) *100 ELSE 0 "
          "END) from orcamentos2 where numero = orcamentos1.numero) as porcentagem_lucro from orcamentos1");
    QStringList onde;
    // A period with only one valid date is ignored altogether rather than taken as open-ended.
    if (de.isValid() && ate.isValid()) {
        onde << S("emissao between :De and :Ate");
        q.params = {{S("De"), de}, {S("Ate"), ate}};
    }
    // Both filters look at `venda`, not `lancado`: a quote that is booked but not yet sold is
    // listed under EmAberto.
    if (filtro == FiltroOrcamentos::Finalizados)
        onde << S("venda = 'S'");
    else if (filtro == FiltroOrcamentos::EmAberto)
        onde << S("venda = 'N'");
    if (!onde.isEmpty())
        q.sql += S(" where ") + onde.join(S(" and "));
    return q;
}

TParametrosManutencao LeParametrosManutencao(db::Connection& c, int estacao) {
    TParametrosManutencao p;
    const db::Params e = {{S("pEst"), estacao}};
    const auto o = c.exec(S("SELECT * FROM parametros_Orcamento WHERE estacao = :pEst"), e);
    if (!o.isEmpty()) {
        // The settings come in two forms, "S" texts and true booleans, so each column needs the
        // matching reader. A null in either reads as false, and a station without a row keeps the
        // struct's defaults.
        auto sim = [&](const char* col) { return o.text(0, S(col)).trimmed().toUpper() == u"S"; };
        auto flag = [&](const char* col) { return o.flag(0, S(col)).value_or(false); };
        p.retirarEstoque = flag("retirar_estoque");
        p.senhaManutencao = flag("senha_manutencao_orcamento");
        p.bloquearCliente = sim("bloquear_cliente");
        p.diasValidade = o.integer(0, S("qtd_dias_validade_precos"));
        p.permiteAlterarPrecoUn = sim("permite_alterar_preco_un");
        p.exibirMl = flag("exibir_ml");
        p.campoCusto = flag("campo_custo");
        p.pedirSenhaValorUn = sim("pedir_senha_alterar_valorun");
    }
    const auto v = c.exec(S("select CONTROLAR_KITS from parametros_venda where estacao = :pEst"), e);
    p.controlarKits = !v.isEmpty() && v.flag(0, 0).value_or(false);
    const auto g =
        c.exec(S("select modo_arredondamento from parametros_gerais_movimento where estacao = :pEst"), e);
    p.ModoArredondar = g.isEmpty() ? QString() : g.text(0, 0).trimmed();
    return p;
}

qint64 IncluiOrcamento(db::Connection& c, const QString& usuario, const QDate& hoje,
                       std::optional<qint64> diasValidade) {
    // The number is assigned by the database and read back through RETURNING. Without
    // `diasValidade` the validity is stored as null, not as 0 days.
    return *c.exec(S("insert into orcamentos1 (emissao, lancado, venda, nome_usuario, "
                     "qtd_dias_validade_precos) "
                     "values (:e, 'N', 'N', :u, :d) returning numero"),
                   {{S("e"), hoje},
                    {S("u"), usuario},
                    {S("d"), diasValidade ? QVariant(*diasValidade) : QVariant()}})
                .integer(0, 0);
}

// `exclusao` matters only for Vendido, which has one wording for changing and one for deleting.
// Inexistente also falls into the default and gives an empty text, so success must be judged by
// the enum, not by an empty message.
QString MensagemMudanca(TMudancaOrcamento m, bool exclusao) {
    switch (m) {
    case TMudancaOrcamento::Vendido:
        return S(exclusao ? kVendaRealizadaExcluir : kVendaRealizadaAlterar);
    case TMudancaOrcamento::JaFinalizado:
        return S(kJaFinalizado);
    case TMudancaOrcamento::Lancado:
        return S(kOrcamentoLancadoExcluir);
    default:
        return QString();
    }
}

TMudancaOrcamento AlteraOrcamento(db::Connection& c, qint64 numero, const QString& lancadoVisto,
                                  const TParametrosManutencao& p) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const auto e = EstadoTravado(c, numero);
    if (!e)
        return TMudancaOrcamento::Inexistente;
    if (e->venda == u"S")
        return TMudancaOrcamento::Vendido;
    // The state under the lock is compared with the one on the screen. If another station has
    // re-opened the quote meanwhile, "S" was seen but "N" is found, and the stock is not given
    // back a second time.
    if (e->lancado != lancadoVisto.trimmed())
        return TMudancaOrcamento::Mudou;
    // The record is cleared together with the state; the decision below uses the value read into
    // `e` before this update.
    const auto r =
        c.exec(S("update orcamentos1 set lancado = 'N', estoque_reservado = null where numero = :n "
                 "and lancado = :antes and venda = 'N' returning numero"),
               {{S("n"), numero}, {S("antes"), e->lancado}});
    if (r.rows() != 1)
        return TMudancaOrcamento::Mudou;
    // The quote's own record wins over the station's setting: a quote booked with stock taken
    // gives it back even if `retirar_estoque` has since been switched off. A quote that was
    // already open skips this and still returns Feita.
    if (e->lancado == u"S" && e->reservado.value_or(p.retirarEstoque))
        AjustaEstoqueOrcamento(c, numero, +1, p.controlarKits);
    tr.commit();
    return TMudancaOrcamento::Feita;
}

TMudancaOrcamento FinalizaOrcamentoManutencao(db::Connection& c, qint64 numero,
                                              const TParametrosManutencao& p) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const auto e = EstadoTravado(c, numero);
    if (!e)
        return TMudancaOrcamento::Inexistente;
    if (e->venda == u"S")
        return TMudancaOrcamento::Vendido;
    if (e->lancado != u"N")
        return TMudancaOrcamento::JaFinalizado;
    // The setting in force now is stored with the quote, so that a later AlteraOrcamento undoes
    // what this booking did and not what the settings say by then.
    c.exec(
        S("update orcamentos1 set lancado = 'S', estoque_reservado = :r where numero = :n and lancado = 'N' "
          "and venda = 'N'"),
        {{S("n"), numero}, {S("r"), p.retirarEstoque}});
    if (p.retirarEstoque)
        AjustaEstoqueOrcamento(c, numero, -1, p.controlarKits);
    tr.commit();
    return TMudancaOrcamento::Feita;
}

// Reads without a lock and changes nothing, so its answer can be out of date by the time the user
// confirms; FinalizaOrcamentoManutencao checks the state again under the lock. The order of the
// tests decides the message: a booked quote without a customer is reported for the missing
// customer.
std::optional<TFalhaManutencao> VerificaFinalizacaoManutencao(db::Connection& c, qint64 numero) {
    const auto h = c.exec(S("select codigo_cliente, codigo_vendedor, total_vista, lancado from orcamentos1 "
                            "where numero = :n"),
                          {{S("n"), numero}});
    if (h.isEmpty())
        return TFalhaManutencao{S("Selecione um registro!"), 0, true};
    if (h.isNull(0, 0))
        return TFalhaManutencao{S("Código Do Cliente Não Informado !"), 1};
    if (h.isNull(0, 1))
        return TFalhaManutencao{S("Código Do Vendedor Não Informado !"), 2};
    // Only rows of `orcamentos2` count here; a quote holding nothing but services is refused as
    // having no products.
    const auto itens = c.exec(S("select count(*) from orcamentos2 where numero = :n"), {{S("n"), numero}});
    if (itens.integerOr(0, S("count"), 0) == 0)
        return TFalhaManutencao{S("Orçamento Sem Produtos !")};
    // Rounded half up to cents: 0.004 counts as no value, while 0.005 becomes 0.01 and passes.
    if (h.decimalOr(0, S("total_vista")).rounded(2, Rounding::HalfUp).isZero())
        return TFalhaManutencao{S("Orçamento Sem Valor !")};
    if (h.text(0, 3).trimmed() != u"N")
        return TFalhaManutencao{S(kJaFinalizado), 0, true};
    return std::nullopt;
}

TMudancaOrcamento ExcluiOrcamento(db::Connection& c, qint64 numero) {
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    const auto e = EstadoTravado(c, numero);
    if (!e)
        return TMudancaOrcamento::Inexistente;
    // Booked is tested before sold, so a quote that is both reports Lancado. It has to be
    // re-opened first, which is where its stock is given back.
    if (e->lancado == u"S")
        return TMudancaOrcamento::Lancado;
    if (e->venda == u"S")
        return TMudancaOrcamento::Vendido;
    // The kit rows are keyed by the quote's number, with no foreign key to follow.
    c.exec(S("delete from orcamentos2_kit where orcamentos2_pk = :n"), {{S("n"), numero}});
    c.exec(S("delete from orcamentos1 where numero = :n"), {{S("n"), numero}});
    tr.commit();
    return TMudancaOrcamento::Feita;
}

// Opens no transaction itself: the caller's must cover both this and the state change, or a
// failure between them would leave stock and quote disagreeing.
void AjustaEstoqueOrcamento(db::Connection& c, qint64 numero, int sinal, bool kits) {
    // Items and kit rows are added up per product before anything is written: product 7 with 2
    // among the items and 3 in kits gets one update of 5. The map also supplies the code order
    // used below.
    std::map<qint64, Decimal> qtds;
    auto soma = [&](const db::Result& q) {
        for (int i = 0; i < q.rows(); ++i)
            qtds[*q.integer(i, 0)] = qtds[*q.integer(i, 0)] + q.decimalOr(i, S("qtd"));
    };
    const db::Params n = {{S("n"), numero}};
    soma(c.exec(S("select codigo_produto, sum(qtd) as qtd from orcamentos2 where numero = :n and "
                  "codigo_produto is not null group by codigo_produto"),
                n));
    if (kits)
        soma(c.exec(
            S("SELECT codigo_produto, sum(qtd) as qtd FROM ORCAMENTOS2_KIT WHERE ORCAMENTOS2_PK = :n and "
              "codigo_produto is not null group by codigo_produto"),
            n));
    // In product-code order, so that two stations never wait on each other's rows.
    const QString sql =
        sinal > 0 ? S("update produtos set estoque = COALESCE(estoque, 0) + :pQtd where codigo = :Cod")
                  : S("update produtos set estoque = COALESCE(estoque, 0) - :pQtd where codigo = :Cod");
    for (const auto& [codigo, qtd] : qtds)
        c.exec(sql, {{S("pQtd"), QVariant::fromValue(qtd)}, {S("Cod"), codigo}});
}

// Services have a single total, which goes into both sums: items of 100 cash and 110 on term with
// services of 20 give 120 and 130. The outer COALESCE is needed because a SUM over no rows is null
// and would make the whole addition null. A booked quote keeps its totals.
void TotalizaOrcamento(db::Connection& c, qint64 numero) {
    c.exec(S("update orcamentos1 set "
             "total_vista = (SELECT COALESCE(SUM(COALESCE(valor_total_vista, 0)), 0) FROM orcamentos2 where "
             "numero = "
             ":nNum) + (SELECT COALESCE(SUM(COALESCE(valor_total, 0)), 0) FROM orcamentos3 where numero = "
             ":nNum), "
             "total_prazo = (SELECT COALESCE(SUM(COALESCE(valor_total_prazo, 0)), 0) FROM orcamentos2 where "
             "numero = "
             ":nNum) + (SELECT COALESCE(SUM(COALESCE(valor_total, 0)), 0) FROM orcamentos3 where numero = "
             ":nNum) "
             "where numero = :nNum and lancado = 'N'"),
           {{S("nNum"), numero}});
}

void GravaCampoOrcamento(db::Connection& c, qint64 numero, const QString& coluna, const QVariant& valor) {
    // The column name is joined into the SQL text below, so only names from this fixed set may
    // reach it; another name throws before any statement runs.
    static const QSet<QString> editaveis = {
        S("codigo_cliente"), S("nome_cliente"), S("codigo_vendedor"),
        S("nome_vendedor"),  S("obs1"),         S("obs2"),
        S("obs3"),           S("obs4"),         S("qtd_dias_validade_precos")};
    if (!editaveis.contains(coluna))
        throw Failure(S("O campo ") + coluna + S(" não pode ser alterado."));
    // If the quote has been booked or sold meanwhile, the condition matches no row and the value
    // is not written; no result tells the caller so.
    c.exec(S("update orcamentos1 set ") + coluna +
               S(" = :v where numero = :n and lancado = 'N' and venda = 'N'"),
           {{S("v"), valor}, {S("n"), numero}});
}

} // namespace tulvar::quotes
