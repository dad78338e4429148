#include "payables/AlertaContas.h"

#include "platform/core/Format.h"

namespace tulvar::payables {

namespace {

const QString kHoje = QStringLiteral("pHoje");

TSomaContas Soma(db::Connection& c, const QString& sql, const QDate& hoje) {
    const db::Result r = c.exec(sql, {{kHoje, hoje}});
    return {r.integerOr(0, QStringLiteral("lancamento"), 0), r.decimalOr(0, QStringLiteral("valor"))};
}

QString Reais(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

} // namespace

Decimal TCaixaDia::total() const {
    return dinheiro + cheque_bom + cheque_pre + cartao;
}

TResumoContas LeResumoContas(db::Connection& c, const QDate& hoje) {
    TResumoContas r;
    const auto pagar = [&](const char* condicao) {
        return Soma(c,
                    QStringLiteral("select count(lancamento) as lancamento, coalesce(sum(valor),0) as valor "
                                   "from pagar where pago = 'N' and vencimento %1 cast(:pHoje as date)")
                        .arg(QLatin1String(condicao)),
                    hoje);
    };
    const auto receber = [&](const char* condicao) {
        return Soma(c,
                    QStringLiteral("select count(lancamento) as lancamento, coalesce(sum(valor),0) as valor "
                                   "from receber where recebido = 'N' and vencimento %1 cast(:pHoje as date)")
                        .arg(QLatin1String(condicao)),
                    hoje);
    };
    r.pagarHoje = pagar("=");
    r.pagarVencidas = pagar("<");
    r.receberHoje = receber("=");
    r.receberVencidas = receber("<");
    const db::Result cx =
        c.exec(QStringLiteral(
                   "select sum(coalesce(dinheiro,0)) as dinheiro, sum(coalesce(cheque_bom,0)) as cheque_bom, "
                   "sum(coalesce(cheque_pre,0)) as cheque_pre, sum(coalesce(cartao,0)) as cartao "
                   "from caixa where data = cast(:pHoje as date)"),
               {{kHoje, hoje}});
    r.caixa = {cx.decimalOr(0, QStringLiteral("dinheiro")), cx.decimalOr(0, QStringLiteral("cheque_bom")),
               cx.decimalOr(0, QStringLiteral("cheque_pre")), cx.decimalOr(0, QStringLiteral("cartao"))};
    return r;
}

TRotulosAlerta RotulosAlerta(const TResumoContas& r) {
    const auto n = [](const TSomaContas& s) { return QString::number(s.quantidade); };
    TRotulosAlerta l;
    l.contasHoje = QStringLiteral("Você possui ") + n(r.pagarHoje) + QStringLiteral(" Contas Vencendo hoje");
    l.totalContasHoje = QStringLiteral("Total de Contas a pagar hoje é de R$ ") + Reais(r.pagarHoje.valor);
    l.contasVencidas =
        QStringLiteral("Você possui ") + n(r.pagarVencidas) + QStringLiteral(" Contas vencidas");
    l.totalContasVencidas =
        QStringLiteral("Total de Contas vencidas é de R$ ") + Reais(r.pagarVencidas.valor);
    l.receberHoje =
        QStringLiteral("Você possui ") + n(r.receberHoje) + QStringLiteral(" Contas a receber hoje");
    l.totalReceberHoje =
        QStringLiteral("Total de Contas a receber hoje é de R$ ") + Reais(r.receberHoje.valor);
    l.receberVencidas =
        QStringLiteral("Você possui ") + n(r.receberVencidas) + QStringLiteral(" Contas a receber");
    l.totalReceberVencidas =
        QStringLiteral("Total de Contas a receber é de R$ ") + Reais(r.receberVencidas.valor);
    return l;
}

TConsultaAlerta ConsultaReceberVencidas(const QDate& hoje) {
    return {QStringLiteral("select codigo_cliente, nome_cliente, abc, vencimento, (cast(:pHoje as date) - "
                           "vencimento) as atraso, (select telefone from clientes where codigo = "
                           "codigo_cliente) as telefone from receber where recebido = 'N' and vencimento <= "
                           "cast(:pHoje as date) order by vencimento, lancamento"),
            {{kHoje, hoje}}};
}

TConsultaAlerta ConsultaPagarVencidas(const QDate& hoje) {
    return {QStringLiteral("select nome_fornecedor, vencimento, valor from pagar where pago = 'N' and "
                           "vencimento <= cast(:pHoje as date) order by vencimento, lancamento"),
            {{kHoje, hoje}}};
}

TConsultaAlerta ConsultaReceberFuturas(const QDate& hoje, int dias) {
    return {
        QStringLiteral("select codigo_cliente, nome_cliente, abc, vencimento, (select telefone from clientes "
                       "where codigo = codigo_cliente) as telefone from receber where recebido = 'N' and "
                       "vencimento > cast(:pHoje as date) and vencimento <= cast(:pHoje as date) + "
                       "cast(:pDias as integer) order by vencimento, lancamento"),
        {{kHoje, hoje}, {QStringLiteral("pDias"), dias}}};
}

TConsultaAlerta ConsultaPagarFuturas(const QDate& hoje, int dias) {
    return {
        QStringLiteral("select nome_fornecedor, vencimento, valor from pagar where pago = 'N' and vencimento "
                       "> cast(:pHoje as date) and vencimento <= cast(:pHoje as date) + cast(:pDias as "
                       "integer) order by vencimento, lancamento"),
        {{kHoje, hoje}, {QStringLiteral("pDias"), dias}}};
}

TConsultaAlerta ConsultaSaldosBancarios() {
    return {QStringLiteral(
                "select n_conta, nome_conta, nome_banco, saldo_atual, limite, (coalesce(saldo_atual, 0) + "
                "coalesce(limite, 0)) as saldo_limite from contas where ativo = 'S' order by codigo"),
            {}};
}

void DesativaAlertaContas(db::Connection& c, int estacao, int loja) {
    c.exec(
        QStringLiteral("update parametros_nota set exibir_contaspagar = 'N' where estacao = :pEst and loja = "
                       ":pLoja"),
        {{QStringLiteral("pEst"), estacao}, {QStringLiteral("pLoja"), loja}});
}

} // namespace tulvar::payables
