#include "stock/EscritaPagamentos.h"

#include "shell/SaldoBancario.h"
#include "stock/ValoresSql.h"

namespace tulvar::estoque {

namespace {

using sql::Opcional;
using sql::S;
using sql::V;

} // namespace

qint64 InserePagar(db::Connection& c, const TPagar& p) {
    return c
        .exec(S("insert into pagar (codigo_fornecedor, nome_fornecedor, emissao, vencimento, documento, abc, "
                "valor, pago, data_pagto, valor_pago, historico, codigo_despesa, nome_despesa, possui_nota) "
                "values (:pForn, :pNomeForn, :pEmissao, :pVenc, :pDoc, :pAbc, :pValor, :pPago, :pDataPagto, "
                ":pValorPago, :pHist, :pDesp, :pNomeDesp, :pNota) returning lancamento"),
              {{S("pForn"), Opcional(p.codigo_fornecedor)},
               {S("pNomeForn"), p.nome_fornecedor.left(60)},
               {S("pEmissao"), Opcional(p.emissao)},
               {S("pVenc"), Opcional(p.vencimento)},
               {S("pDoc"), Opcional(p.documento)},
               {S("pAbc"), p.abc},
               {S("pValor"), V(p.valor)},
               {S("pPago"), p.pago ? S("S") : S("N")},
               {S("pDataPagto"), Opcional(p.data_pagto)},
               {S("pValorPago"), Opcional(p.valor_pago)},
               {S("pHist"), p.historico},
               {S("pDesp"), Opcional(p.codigo_despesa)},
               {S("pNomeDesp"), p.nome_despesa.left(60)},
               {S("pNota"), p.possui_nota.isEmpty() ? S("N") : p.possui_nota}})
        .integerOr(0, S("lancamento"), 0);
}

qint64 InserePagamento1(db::Connection& c, const TPagamento1& p) {
    const bool despesa = p.codigo_despesa.has_value();
    return c
        .exec(
            S("insert into pagamentos1 (numero, numero_entrada, data, hora, total, dinheiro, cheque_bom, "
              "cheque_pre, cartao, ticket, outros, troco, codigo_fornecedor, nome_fornecedor, "
              "codigo_despesa, "
              "nome_despesa, estacao, nome_usuario, codigo_usuario, historico) values (:pCaixa, :pEntrada, "
              ":pData, :pHora, :pTotal, :pDin, :pBom, :pPre, :pCartao, :pTicket, :pOutros, :pTroco, :pForn, "
              ":pNomeForn, :pDesp, :pNomeDesp, :pEstacao, :pUsuario, :pCodUsuario, :pHist) "
              "returning lancamento"),
            {{S("pCaixa"), p.numero},
             {S("pEntrada"), p.numero_entrada},
             {S("pData"), p.data},
             {S("pHora"), p.hora},
             {S("pTotal"), V(p.total)},
             {S("pDin"), V(p.meios.dinheiro)},
             {S("pBom"), V(p.meios.cheque_bom)},
             {S("pPre"), V(p.meios.cheque_pre)},
             {S("pCartao"), V(p.meios.cartao)},
             {S("pTicket"), V(p.meios.ticket)},
             {S("pOutros"), V(p.meios.outros)},
             {S("pTroco"), V(p.troco)},
             {S("pForn"), Opcional(p.codigo_fornecedor)},
             {S("pNomeForn"), p.nome_fornecedor.left(60)},
             {S("pDesp"), Opcional(p.codigo_despesa)},
             {S("pNomeDesp"), despesa ? QVariant(p.nome_despesa.left(60)) : QVariant()},
             {S("pEstacao"), p.estacao},
             {S("pUsuario"), p.nome_usuario.left(30)},
             {S("pCodUsuario"), Opcional(p.codigo_usuario)},
             {S("pHist"), p.historico.left(50)}})
        .integerOr(0, S("lancamento"), 0);
}

void InserePagamento2(db::Connection& c, qint64 lancamento, const TPagamento2& p) {
    c.exec(S("insert into pagamentos2 (lancamento, documento, abc, valor, lanc_pagar, tipo_rec_parc) values "
             "(:pLanc, :pDoc, :pAbc, :pValor, :pPagar, :pTipo)"),
           {{S("pLanc"), lancamento},
            {S("pDoc"), Opcional(p.documento)},
            {S("pAbc"), p.abc},
            {S("pValor"), V(p.valor)},
            {S("pPagar"), p.lanc_pagar},
            {S("pTipo"), p.tipo_rec_parc}});
}

void InserePagamento3(db::Connection& c, qint64 lancamento, const TMovimentoBanco& m) {
    c.exec(
        S("insert into pagamentos3 (lancamento, codigo_conta, nome_conta, data_cheque, cheque, baixa, "
          "historico, valor) values (:pLanc, :pConta, :pNome, :pData, :pCheque, :pBaixa, :pHist, :pValor)"),
        {{S("pLanc"), lancamento},
         {S("pConta"), m.codigo_conta},
         {S("pNome"), m.nome_conta.left(60)},
         {S("pData"), Opcional(m.data_cheque)},
         {S("pCheque"), Opcional(m.cheque)},
         {S("pBaixa"), m.baixa},
         {S("pHist"), m.historico.left(60)},
         {S("pValor"), V(m.valor)}});
}

void DebitaConta(db::Connection& c, const TMovimentoBanco& m, qint64 lancamento_pagamento,
                 const QDateTime& agora) {
    const bool cheque = m.cheque.value_or(0) > 0;
    TLancamentoBanco l;
    l.codigo_conta = m.codigo_conta;
    l.nome_conta = m.nome_conta;
    l.data = agora.date();
    if (cheque && m.data_cheque)
        l.data_cheque = *m.data_cheque;
    if (cheque)
        l.cheque = *m.cheque;
    l.historico = m.historico;
    l.debito_credito = S("D");
    l.baixa = m.baixa == u"S";
    l.valor = m.valor;
    if (l.baixa)
        l.data_baixa = agora;
    l.lancamento_pagamento = lancamento_pagamento;
    GravaLancamentoBanco(c, l);
}

} // namespace tulvar::estoque
