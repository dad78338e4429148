/*
 * Moves a boleto through its states by writing two tables in step: boletos holds the title, and
 * receber points to it through boleto_referencia. CriaBoleto inserts the title, reserves its
 * numbers and links the receivables; MarcaBoletoEnviado or MarcaBoletosEnviados later flags both
 * sides, and ExcluiBoleto flags the title and cuts the link. kCondicaoBoletoPendente reads those
 * same flags, so a change to what one step writes must be matched there. No function here opens a
 * transaction, so a failure between two statements is undone only by the caller's own.
 */
#include "payables/CicloBoleto.h"

#include "platform/core/Failure.h"
#include "pos/BoletosLancamento.h"

#include <QStringList>

namespace tulvar::payables {

// Goes after a WHERE or an AND in a query that names boletos as b. A null excluido counts as not
// excluded, and a null remessa_gerada or boleto_gerado counts as 'N'; gerar_boleto and recebido
// have no such default, so a null there fails the test. One matching receivable is enough: of
// three with two already received, the third keeps the title pending.
const char* const kCondicaoBoletoPendente =
    "NOT COALESCE(b.excluido, false) AND COALESCE(b.remessa_gerada, 'N') = 'N' AND EXISTS (SELECT 1 FROM "
    "receber "
    "r WHERE r.boleto_referencia = b.lancamento AND r.gerar_boleto = 'S' AND r.recebido = 'N' AND "
    "COALESCE(r.boleto_gerado, 'N') = 'N')";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

// An empty list gives {}, a valid empty array for the cast to bigint[], so a match with ANY finds
// no rows.
QString ListaLancamentos(const std::vector<qint64>& lancamentos) {
    QStringList l;
    for (qint64 x : lancamentos)
        l << QString::number(x);
    return u'{' + l.join(u',') + u'}';
}

TBoletoCriado CriaBoleto(db::Connection& c, const TNovoBoleto& b, const TEnderecoEmpresa& empresa) {
    // Both checks come before the first statement, so a refused boleto writes nothing; they also
    // guard front() and the dereference of codigoConta below.
    if (b.receber.empty())
        throw Failure(S("Nenhuma conta a receber foi escolhida para o boleto."));
    if (!b.configuracao.codigoConta)
        throw Failure(S(kSelecioneContaBoleto));
    const TConfiguracaoBoleto& k = b.configuracao;
    // One statement copies the account and the first receivable's customer into the new row. The
    // LEFT JOINs keep that row when the receivable or customer is not found, with the payer
    // columns null; a missing account gives no row at all. translate strips punctuation, so a CEP
    // of 12.345-678 is stored as 12345678, and the payer's document is the cpf for pessoa 'F', the
    // cnpj for 'J' and null otherwise.
    const auto r = c.exec(
        S("INSERT INTO boletos (codigo_conta, mensagem_local_pagamento, especie, moeda, aceite, carteira, "
          "modalidade, mensagem, instrucao1, instrucao2, instrucao3, tipo_dias_protesto, layout, "
          "valor_juros_mora, "
          "valor_porc_juros_multa, valor_porc_desconto, valor_porc_abatimento, dias_protesto, dias_multa, "
          "dias_desconto, dias_abatimento, desconto_em_reais, gerar_um_boleto, vencimento, emissao, "
          "parcela_ini, "
          "parcela_fim, sacado_nome, sacado_endereco, sacado_numero, sacado_bairro, sacado_nome_cidade, "
          "sacado_nome_estado, sacado_complemento, sacado_email, sacado_telefone, sacado_pessoa, sacado_cep, "
          "sacado_cnpjcpf, cedente_numero_agencia, cedente_numero_conta, cedente_digito_conta, "
          "cedente_codigo, "
          "cedente_codigo_convenio, cedente_digito_agencia, cedente_pessoa, cedente_nome_cidade, "
          "cedente_nome_estado, cedente_nome, cedente_cpf_cnpj, cedente_bairro, cedente_complemento, "
          "cedente_logradouro, cedente_telefone, cedente_cep) "
          "SELECT ct.codigo, :pLocal, :pEsp, :pMoeda, :pAceite, :pCart, NULLIF(:pMod, ''), :pMsg, :pI1, "
          ":pI2, :pI3, "
          ":pTipo, :pLayout, CAST(:pMora AS numeric), CAST(:pMulta AS numeric), CAST(:pDesc AS numeric), "
          "CAST(:pAbat AS numeric), :pDP, :pDM, :pDD, :pDA, :pReais, :pAgr, CAST(:pVenc AS date), "
          "CAST(:pEmis AS date), 1, 1, cl.nome, cl.endereco, cl.numero, cl.bairro, cl.nome_cidade, "
          "cl.nome_estado, "
          "cl.complemento, cl.email, cl.telefone, cl.pessoa, translate(cl.cep, '-.', ''), CASE cl.pessoa "
          "WHEN 'F' "
          "THEN translate(cl.cpf, '.-', '') WHEN 'J' THEN translate(cl.cnpj, '.-/', '') END, "
          "ct.numero_agencia, "
          "ct.n_conta, ct.digito_conta, ct.codigo_cedente, ct.codigo_convenio, ct.digito_agencia, ct.pessoa, "
          "ct.nome_cidade, ct.nome_estado, ct.nome_conta, translate(ct.cpf_cnpj, '.-/', ''), :pBairro, "
          ":pCompl, "
          ":pLogr, :pFone, translate(:pCep, '-.', '') FROM contas ct LEFT JOIN receber re ON re.lancamento = "
          ":pRec "
          "LEFT JOIN clientes cl ON cl.codigo = re.codigo_cliente WHERE ct.codigo = :pConta "
          "RETURNING lancamento, cedente_numero_conta, cedente_digito_conta, cedente_numero_agencia, "
          "cedente_digito_agencia, carteira, (SELECT nosso_numero_inicial FROM contas WHERE codigo = "
          ":pConta) AS "
          "inicial"),
        {{S("pConta"), *k.codigoConta},
         {S("pRec"), b.receber.front()},
         {S("pLocal"), k.mensagemLocalPagamento},
         {S("pEsp"), k.especie},
         {S("pMoeda"), k.moeda},
         {S("pAceite"), k.aceite},
         {S("pCart"), k.carteira},
         {S("pMod"), k.modalidade},
         {S("pMsg"), k.mensagem},
         {S("pI1"), k.instrucao1},
         {S("pI2"), k.instrucao2},
         {S("pI3"), k.instrucao3},
         {S("pTipo"), k.tipoDiasProtesto},
         {S("pLayout"), k.layout},
         {S("pMora"), k.valorJurosMora.toString()},
         {S("pMulta"), k.valorPorcJurosMulta.toString()},
         {S("pDesc"), k.valorPorcDesconto.toString()},
         {S("pAbat"), k.valorPorcAbatimento.toString()},
         {S("pDP"), k.diasProtesto},
         {S("pDM"), k.diasMulta},
         {S("pDD"), k.diasDesconto},
         {S("pDA"), k.diasAbatimento},
         {S("pReais"), k.descontoEmReais},
         {S("pAgr"), b.agrupado},
         {S("pVenc"), b.agrupado ? QVariant(b.vencimento) : QVariant()},
         {S("pEmis"), b.agrupado ? QVariant(b.emissao) : QVariant()},
         {S("pBairro"), empresa.bairro},
         {S("pCompl"), empresa.complemento},
         {S("pLogr"), empresa.logradouro},
         {S("pFone"), empresa.telefone},
         {S("pCep"), empresa.cep}});
    if (r.rows() == 0)
        throw Failure(S("A conta bancária do boleto não foi encontrada."));
    TBoletoCriado criado;
    criado.lancamento = r.integer(0, S("lancamento")).value_or(0);
    const pos::TContaNossoNumero conta{r.text(0, S("cedente_numero_conta")),
                                       r.text(0, S("cedente_digito_conta")),
                                       r.text(0, S("cedente_numero_agencia")),
                                       r.text(0, S("cedente_digito_agencia")), r.text(0, S("carteira"))};
    // The numbers are counted up from primeiro, so the reservation must cover quantos in a row.
    // With three receivables and a first number of 120, separate titles get 120, 121 and 122,
    // while a grouped one reserves a single number and repeats 120 three times.
    const int quantos = b.agrupado ? 1 : int(b.receber.size());
    const qint64 primeiro = pos::ReservaNossoNumero(c, conta, r.integerOr(0, S("inicial"), 0), quantos);
    for (std::size_t i = 0; i < b.receber.size(); ++i)
        criado.nossosNumeros.push_back(b.agrupado ? primeiro : primeiro + qint64(i));
    // unnest pairs the two arrays by position, so both must have the same length and order; the
    // loop above gives one number per receivable.
    c.exec(
        S("UPDATE receber r SET gerar_boleto = 'S', boleto_referencia = :pBol, nosso_numero = u.nosso FROM "
          "unnest(CAST(:pRec AS bigint[]), CAST(:pNosso AS bigint[])) AS u(lancamento, nosso) WHERE "
          "r.lancamento = "
          "u.lancamento"),
        {{S("pBol"), criado.lancamento},
         {S("pRec"), ListaLancamentos(b.receber)},
         {S("pNosso"), ListaLancamentos(criado.nossosNumeros)}});
    return criado;
}

bool BoletoPendente(db::Connection& c, qint64 lancamento) {
    return c.exec(S("SELECT 1 FROM boletos b WHERE b.lancamento = :pL AND ") + S(kCondicaoBoletoPendente),
                  {{S("pL"), lancamento}})
               .rows() > 0;
}

// Either flag is enough to take the title out of the pending condition; boleto_gerado is set on
// every linked receivable, received or not.
void MarcaBoletoEnviado(db::Connection& c, qint64 lancamento, qint64 numeroRemessa) {
    c.exec(S("UPDATE boletos SET remessa_gerada = 'S', numero_remessa = :pRem WHERE lancamento = :pL"),
           {{S("pRem"), numeroRemessa}, {S("pL"), lancamento}});
    c.exec(S("UPDATE receber SET boleto_gerado = 'S' WHERE boleto_referencia = :pL"),
           {{S("pL"), lancamento}});
}

void MarcaBoletosEnviados(db::Connection& c, const std::vector<qint64>& lancamentos, qint64 numeroRemessa) {
    if (lancamentos.empty())
        return;
    c.exec(S("UPDATE boletos SET remessa_gerada = 'S', numero_remessa = :pRem WHERE lancamento = "
             "ANY(CAST(:pL AS "
             "bigint[]))"),
           {{S("pRem"), numeroRemessa}, {S("pL"), ListaLancamentos(lancamentos)}});
    c.exec(S("UPDATE receber SET boleto_gerado = 'S' WHERE boleto_referencia = ANY(CAST(:pL AS bigint[]))"),
           {{S("pL"), ListaLancamentos(lancamentos)}});
}

void ExcluiBoleto(db::Connection& c, qint64 lancamento, const QString& historico) {
    c.exec(S("UPDATE boletos SET excluido = true, historico = :pH WHERE lancamento = :pL"),
           {{S("pH"), historico}, {S("pL"), lancamento}});
    // boleto_referencia is both the filter and a column being cleared, so anything else to change
    // on these receivables belongs in this same statement: afterwards the title no longer leads to
    // them.
    c.exec(S("UPDATE receber SET gerar_boleto = 'N', boleto_referencia = NULL WHERE boleto_referencia = :pL"),
           {{S("pL"), lancamento}});
}

} // namespace tulvar::payables
