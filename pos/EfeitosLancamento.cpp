#include "pos/EfeitosLancamento.h"

#include "platform/db/Pipeline.h"
#include "pos/BoletosLancamento.h"
#include "pos/GanchoCaixaVenda.h"
#include "pos/ReservaOrcamento.h"

#include <QStringList>

#include <optional>

namespace tulvar::pos {

const char* const kPerguntaCreditoTroco = "Gerar credito de Compra utilizando o troco?";
const char* const kCaixaNaoAberto = "Caixa Não Esta Aberto!";
const char* const kCreditoAlterado =
    "O crédito de compra do cliente foi alterado por outra venda. Refaça o pagamento.";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kMotivoVenda = "Venda De Produtos";
const char* const kMotivoKit = "Venda De Produtos, baixa produto kit";

// The first open consignment line of the product lent to this customer, marked returned whole.
void DevolveCondicional(TContextoLancamento& k, qint64 codigo) {
    db::execLater(
        k.c,
        S("UPDATE condicional2 SET devolvido = 'S', data_devolucao = :pData, qtd_devolvida = qtd "
          "WHERE pk = (SELECT c2.pk FROM condicional2 c2 JOIN condicional1 c1 ON c1.numero = c2.numero "
          "WHERE c2.codigo_produto = :pCod AND c1.codigo_cliente = :pCli AND c1.lancado = 'S' "
          "AND (c2.devolvido = 'N' OR COALESCE(c2.qtd, 0) - COALESCE(c2.qtd_devolvida, 0) > 0) "
          "ORDER BY c1.numero, c2.pk LIMIT 1 FOR UPDATE OF c2)"),
        {{S("pData"), k.hoje}, {S("pCod"), codigo}, {S("pCli"), k.codigoCliente}});
}

} // namespace

namespace {

// The movement's stamp and the products' last sale, after the caller's parameters.
db::Params ComCarimbo(db::Params p, const TMovimentoEstoque& e) {
    p.append({S("pData"), e.data});
    p.append({S("pMotivo"), e.motivo});
    p.append({S("pUsuario"), e.usuario});
    p.append({S("pCupom"), e.cupom});
    p.append({S("pSaida"), e.ultimaSaida});
    p.append({S("pSaidaEm"), e.ultimaSaidaEm.isValid() ? e.ultimaSaidaEm : e.data});
    return p;
}

// The stock of each product the movements `m` name moved once (`s`, `u`: the products as they are
// left). A code without its product has no stock to keep and no history to hang from: the join
// with the changed rows leaves it out.
const char* const kEstoqueMovido =
    "s AS (SELECT codigo, SUM(CASE WHEN fora THEN 0 ELSE qtd END) AS qtd, bool_or(NOT fora) AS tira FROM m "
    "GROUP BY codigo), u AS (UPDATE produtos p SET estoque = CASE WHEN s.tira THEN COALESCE(p.estoque, 0) - "
    "s.qtd ELSE p.estoque END, ultima_saida = CASE WHEN :pSaida THEN CAST(:pSaidaEm AS date) ELSE "
    "p.ultima_saida END FROM s WHERE p.codigo = s.codigo RETURNING p.codigo, COALESCE(p.estoque, 0) AS "
    "estoque)";

// Each movement's new quantity: the product's stock as left plus what the movements after it took,
// in the order `ordem`.
QString NovaQuantidade(const char* ordem) {
    return S("u.estoque + COALESCE(SUM(CASE WHEN m.fora THEN 0 ELSE m.qtd END) OVER (PARTITION BY m.codigo "
             "ORDER BY ") +
           QLatin1String(ordem) + S(" ROWS BETWEEN 1 FOLLOWING AND UNBOUNDED FOLLOWING), 0) AS nova");
}

QString HistoricoEstoque(const char* colunaMarca, bool comChave) {
    return S("INSERT INTO produtos_estoque (") + (comChave ? S("lancamento, ") : QString()) +
           S("codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, motivo, nome_usuario, cupom, ") +
           QLatin1String(colunaMarca) + S(") SELECT ") + (comChave ? S("lanc, ") : QString()) +
           S("codigo, nome, un, :pData, nova + qtd, nova, ");
}

} // namespace

void MovimentaEstoque(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                      const TMovimentoEstoque& e, db::Params p) {
    db::execLater(c,
                  S("WITH m AS (") + movimentos + S("), ") + S(kEstoqueMovido) + u' ' +
                      HistoricoEstoque(colunaMarca, false) +
                      S(":pMotivo, :pUsuario, :pCupom, marca FROM (SELECT m.*, ") +
                      NovaQuantidade("m.ordem") +
                      S(" FROM m JOIN u ON u.codigo = m.codigo) h ORDER BY ordem"),
                  ComCarimbo(std::move(p), e));
}

void MovimentaEstoque(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                      const TMovimentoEstoque& e, db::Params p, const TOutrosMovimentos& depois) {
    p.append({S("pMotivo2"), depois.motivo});
    // As the statement above, over both kinds (`parte` 0 and 1, the second after the first in the
    // chain of each product). The history keys are drawn in that order, so that they follow it
    // whichever of the two inserts the server makes first.
    db::execLater(
        c,
        S("WITH m1 AS (") + movimentos + S("), m2 AS (") + depois.movimentos +
            S("), m AS (SELECT codigo, nome, un, qtd, fora, 0 AS parte, ordem, marca AS marca1, NULL AS "
              "marca2 "
              "FROM m1 UNION ALL SELECT codigo, nome, un, qtd, fora, 1, ordem, NULL, marca FROM m2), ") +
            S(kEstoqueMovido) + S(", h AS MATERIALIZED (SELECT x.*, ") +
            ProximaChaveSql("produtos_estoque", "lancamento") + S(" AS lanc FROM (SELECT m.*, ") +
            NovaQuantidade("m.parte, m.ordem") +
            S(" FROM m JOIN u ON u.codigo = m.codigo ORDER BY m.parte, m.ordem) x), k AS (") +
            HistoricoEstoque(depois.colunaMarca, true) +
            S(":pMotivo2, :pUsuario, :pCupom, marca2 FROM h WHERE parte = 1 ORDER BY lanc) ") +
            HistoricoEstoque(colunaMarca, true) +
            S(":pMotivo, :pUsuario, :pCupom, marca1 FROM h WHERE parte = 0 ORDER BY lanc"),
        ComCarimbo(std::move(p), e));
}

TCreditoVenda CreditoDaVenda(const TVendaTela& v) {
    TCreditoVenda r;
    r.troco = v.entrada.troco;
    if (v.Credito_compra <= Decimal() || !v.Usar_vale_compra) {
        r.zeraValeCompra = true;
        return r;
    }
    r.usado = true;
    if (v.entrada.troco > Decimal() && v.gerarCreditoTroco) {
        r.creditoCliente = v.entrada.troco;
        r.valeCompra = v.Credito_compra - v.entrada.troco;
        r.creditoGerado = v.entrada.troco;
        r.troco = Decimal();
    }
    return r;
}

bool PerguntaCreditoTroco(const TVendaTela& v) {
    return v.Usar_vale_compra && v.Credito_compra > Decimal() && v.entrada.troco > Decimal();
}

void CreditoCabecalho(TContextoLancamento& k) {
    const TCreditoVenda cr = CreditoDaVenda(k.venda);
    const db::Params num = {{S("pNum"), k.numero}};
    if (cr.zeraValeCompra)
        db::execLater(k.c,
                      S("UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0 WHERE numero = :pNum"),
                      num);
    else if (cr.creditoGerado > Decimal())
        db::execLater(
            k.c,
            S("UPDATE vendas1 SET vale_compra = :pVale, credito_compra_gerado = :pGerado, troco = 0 "
              "WHERE numero = :pNum"),
            {num[0],
             {S("pVale"), QVariant::fromValue(cr.valeCompra)},
             {S("pGerado"), QVariant::fromValue(cr.creditoGerado)}});
    else
        db::execLater(k.c, S("UPDATE vendas1 SET credito_compra_gerado = 0 WHERE numero = :pNum"), num);
}

void EfeitoClienteCredito(TContextoLancamento& k) {
    const TCreditoVenda cr = CreditoDaVenda(k.venda);
    db::Params p = {{S("pData"), k.hoje}, {S("pCod"), k.codigoCliente}, {S("pNum"), k.numero}};
    QString credito;
    if (cr.usado) {
        // The credit the payment counted must still be the customer's: another station may have
        // spent it since the payment was taken.
        const auto atual = k.c.exec(S("SELECT COALESCE(credito_compra, 0) AS credito FROM clientes "
                                      "WHERE codigo = :pCod FOR NO KEY UPDATE"),
                                    {p[1]});
        if (atual.rows() == 0 || atual.decimalOr(0, S("credito")) != k.venda.Credito_compra)
            throw TRecusaLancamento(kCreditoAlterado);
        credito = S(", credito_compra = :wCC");
        p.append({S("wCC"), QVariant::fromValue(cr.creditoCliente)});
    }
    // The booked header's date and salesperson, and the points of an active rule with a positive
    // divisor (whole points, cut down), straight from the rows: nobody waits for them. A rule
    // without a positive divisor gives nothing rather than failing the sale.
    db::execLater(
        k.c,
        S("UPDATE clientes c SET ultima_compra = COALESCE(v.emissao, :pData), codigo_vendedor = "
          "v.codigo_vendedor, nome_vendedor = v.nome_vendedor, pontos = CASE WHEN btrim(pp.ativo) = 'S' AND "
          "pp.pontos > 0 THEN COALESCE(c.pontos, 0) + div(COALESCE(v.total, 0), pp.pontos) ELSE c.pontos "
          "END") +
            credito +
            S(" FROM vendas1 v LEFT JOIN (SELECT ativo, pontos FROM programa_pontos LIMIT 1) pp ON true "
              "WHERE v.numero = :pNum AND c.codigo = :pCod"),
        p);
}

namespace {

// The lines' products and their kit components, locked in code order.
QString TravaProdutos(const TContextoLancamento& k) {
    return S("SELECT codigo FROM produtos WHERE codigo IN (SELECT codigo_produto FROM ") +
           k.tabelas.sql(TabelaVenda::Vendas2) +
           S(" WHERE codigo_produto IS NOT NULL UNION SELECT kt.codigo_produto FROM vendas2_kit kt JOIN "
             "vendas2 v "
             "ON v.pk = kt.vendas2_pk WHERE v.numero = :pNum) ORDER BY codigo FOR NO KEY UPDATE");
}

// The station's quote setting and the products of the lines that came from a consignment.
QString ColunasEstoque(const TTabelasVenda& t) {
    return S("(SELECT retirar_estoque FROM parametros_orcamento WHERE estacao = :pEst LIMIT 1) AS retirar, "
             "(SELECT CAST(array_agg(codigo_produto ORDER BY codigo_produto, pk) AS text) FROM ") +
           t.sql(TabelaVenda::Vendas2) +
           S(" WHERE codigo_produto IS NOT NULL AND COALESCE(numero_condicional, 0) > 0) AS condicionais");
}

} // namespace

db::Read LeituraEstoqueLancamento(const TTabelasVenda& t) {
    return {S("SELECT ") + ColunasEstoque(t), {{S("pEst"), t.estacao().toInt()}}};
}

void EfeitoEstoque(TContextoLancamento& k) {
    const QString w2 = k.tabelas.sql(TabelaVenda::Vendas2);
    const db::Params num = {{S("pNum"), k.numero}};

    // Every product row this sale changes is locked first, in code order, so that two stations
    // selling the same products wait on each other instead of deadlocking. The lock is the one the
    // stock update takes (no key changes): the sale lines written earlier hold a key-share lock on
    // their products, which a full row lock would have to wait for, in a circle with another
    // station that sells the same products. The same round trip reads the station's quote setting
    // and the products of the lines that came from a consignment; in an order's pipeline they were
    // read with the header and nobody waits for the lock, which still goes to the server now: from
    // this step on the products are this booking's, as when it was waited for.
    std::optional<db::Result> lido;
    if (db::pipelined(k.c)) {
        db::execLater(k.c, S("WITH l AS MATERIALIZED (") + TravaProdutos(k) + S(") SELECT count(*) FROM l"),
                      num);
        db::sendQueued(k.c);
        const auto [sql, params] = LeituraEstoqueLancamento(k.tabelas);
        lido = k.c.exec(sql, params);
    } else {
        lido = k.c.exec(S("WITH l AS MATERIALIZED (") + TravaProdutos(k) +
                            S(") SELECT (SELECT count(*) FROM l) AS travados, ") + ColunasEstoque(k.tabelas),
                        {num[0], {S("pEst"), k.tabelas.estacao().toInt()}});
    }
    const db::Result& lock = *lido;
    const bool retirar = lock.flag(0, S("retirar")).value_or(false);

    const db::Params retirada = {{S("pRetirar"), retirar}, {S("pNum"), k.numero}};
    // The lines, and after them the components of each kit line as its kit rows hold them (the
    // booked lines follow the work lines in key order; only a quote that took stock counts there: a
    // consignment lends the kit), in one statement: each product's stock moves once. The kits'
    // history rows name the kit and leave the row's type to its default.
    MovimentaEstoque(
        k.c,
        S("SELECT codigo_produto AS codigo, nome_produto AS nome, un, COALESCE(qtd, 0) AS qtd, "
          "(puxou_orcamento IS TRUE AND ") +
            ReservaOrcamentoSql(S("pk_orcamentos2")) +
            S(") OR COALESCE(numero_condicional, 0) > 0 AS fora, "
              "tipo AS marca, row_number() OVER (ORDER BY codigo_produto, pk) AS ordem FROM ") +
            w2 + S(" WHERE codigo_produto IS NOT NULL"),
        "tipo", TMovimentoEstoque{k.hoje, S(kMotivoVenda), k.venda.usuario, k.numero, true}, retirada,
        TOutrosMovimentos{
            S("WITH w AS (SELECT puxou_orcamento IS TRUE AND ") + ReservaOrcamentoSql(S("pk_orcamentos2")) +
                S(" AS orcamento, row_number() OVER (ORDER BY pk) AS n FROM ") + w2 +
                S(" WHERE codigo_produto IS NOT NULL), v AS (SELECT pk, codigo_produto, row_number() OVER "
                  "(ORDER BY pk) AS n FROM vendas2 WHERE numero = :pNum) SELECT kt.codigo_produto AS codigo, "
                  "p.nome, p.un, COALESCE(kt.qtd, 0) AS qtd, w.orcamento AS fora, v.codigo_produto AS marca, "
                  "row_number() OVER (ORDER BY kt.codigo_produto, kt.pk) AS ordem FROM vendas2_kit kt "
                  "JOIN v ON v.pk = kt.vendas2_pk JOIN w ON w.n = v.n JOIN produtos p ON p.codigo = "
                  "kt.codigo_produto"),
            "codigo_kit", S(kMotivoKit)});
    // Each line that came from a consignment returns one open consignment line of its product.
    QString condicionais = lock.text(0, S("condicionais"));
    condicionais.remove(u'{').remove(u'}');
    for (const QString& codigo : condicionais.split(u',', Qt::SkipEmptyParts))
        DevolveCondicional(k, codigo.toLongLong());

    // Size/colour and lot stock, once per product as the booking wrote their rows, whether or not
    // the item was already out.
    // Two tables, one round trip.
    db::execLater(
        k.c,
        S("WITH g AS (UPDATE produto_grade g SET qtd = COALESCE(g.qtd, 0) - s.qtd FROM (SELECT "
          "codigo_produto, codigo_tamanho, codigo_cor, SUM(COALESCE(qtd, 0)) AS qtd FROM vendas_grade WHERE "
          "numero = :pNum GROUP BY 1, 2, 3) s WHERE g.codigo_produto = s.codigo_produto AND g.codigo_tamanho "
          "= s.codigo_tamanho AND g.codigo_cor = s.codigo_cor) "
          "UPDATE produto_lote l SET qtd = COALESCE(l.qtd, 0) - s.qtd FROM (SELECT codigo_produto, lote_pk, "
          "SUM(COALESCE(qtd, 0)) AS qtd FROM vendas_lote WHERE numero = :pNum GROUP BY 1, 2) s "
          "WHERE l.codigo_produto = s.codigo_produto AND l.pk = s.lote_pk"),
        num);
}

namespace {

// Every row of the work table into the sale's rows of `base`, with the sale's number.
void CopiaParaVenda(TContextoLancamento& k, TabelaVenda trabalho, const QString& base) {
    QStringList l;
    for (const QString& n : trabalho == TabelaVenda::Vendas4 ? k.colunas.parcelasCartao : k.colunas.cheques)
        l << db::identifier(n);
    const QString colunas = l.join(S(", "));
    if (colunas.isEmpty())
        return;
    db::execLater(k.c,
                  S("INSERT INTO ") + db::identifier(base) + S(" (numero, ") + colunas +
                      S(") SELECT :pNum, ") + colunas + S(" FROM ") + k.tabelas.sql(trabalho) +
                      S(" ORDER BY pk"),
                  {{S("pNum"), k.numero}});
}

TSessaoCaixaVenda Sessao(const TTabelasVenda& t, const TVendaTela& v, int turno, const QDate& hoje) {
    return {t.estacao().toInt(), turno, v.reabriu, hoje};
}

std::optional<QString> Texto(const db::Result& r, const char* col) {
    if (r.isNull(0, S(col)))
        return std::nullopt;
    return r.text(0, S(col));
}

// The receivable of one installment (or of the whole cash sale); its `lancamento`.
qint64 InsereReceber(TContextoLancamento& k, const QString& abc, const QVariant& vencimento,
                     const QVariant& valor, bool recebido, bool aVista) {
    const auto r = k.c.exec(
        S("INSERT INTO receber (estacao, codigo_cliente, nome_cliente, emissao, vencimento, documento, "
          "documento_vendas, abc, valor, recebido, data_recebimento, valor_recebido, historico, "
          "numero_protocolo, possui_nota) SELECT :pEst, codigo_cliente, nome_cliente, emissao, "
          "COALESCE(CAST(:pVenc AS date), emissao), numero, documento, :pAbc, COALESCE(CAST(:pValor AS "
          "numeric), "
          "total), CASE WHEN :pRec THEN 'S' ELSE 'N' END, CASE WHEN :pRec THEN emissao END, CASE WHEN :pRec "
          "THEN COALESCE(CAST(:pValor AS numeric), total) END, CASE WHEN :pVista THEN 'VENDA A VISTA' ELSE "
          "'VENDA A PRAZO' END || CASE WHEN boleto = 'S' THEN ' \"BOLETO\"' ELSE '' END, numero_protocolo, "
          "possui_nota FROM vendas1 WHERE numero = :pNum RETURNING lancamento"),
        {{S("pEst"), k.tabelas.estacao().toInt()},
         {S("pVenc"), vencimento},
         {S("pAbc"), abc},
         {S("pValor"), valor},
         {S("pRec"), recebido},
         {S("pVista"), aVista},
         {S("pNum"), k.numero}});
    const qint64 lancamento = r.integerOr(0, S("lancamento"), 0);
    k.receber.push_back(lancamento);
    return lancamento;
}

// The booked header's shift and columns and the work header's card columns in one round trip.
db::Read LeituraCabecalhoEntrada(const TContextoLancamento& k) {
    return {S("SELECT COALESCE(v.turno, 1) AS turno, v.codigo_cliente, v.nome_cliente, v.codigo_vendedor, "
              "v.nome_vendedor, v.vale_compra, v.credito_compra_gerado, v.descricao_outros, w.existe, "
              "w.tipo_cartao, w.bandeira, w.tipo_cartao_credito, w.descricao_cartao FROM (SELECT 1) u LEFT "
              "JOIN vendas1 v ON v.numero = :pNum LEFT JOIN (SELECT true AS existe, tipo_cartao, bandeira, "
              "tipo_cartao_credito, descricao_cartao FROM ") +
                k.tabelas.sql(TabelaVenda::Vendas1) + S(" LIMIT 1) w ON true"),
            {{S("pNum"), k.numero}}};
}

// In an order's pipeline, the down payment's reads go with the installments' statement: the header
// as the credit columns left it and the cash session under its lock, as EntradaCaixa reads them.
void AntecipaEntradaCaixa(TContextoLancamento& k) {
    db::sendAhead(k.c, LeituraCabecalhoEntrada(k));
    TCaixaVenda* caixa = CaixaVenda();
    if (!caixa)
        return;
    if (const db::Read sessao = caixa->LeituraSessao(Sessao(k.tabelas, k.venda, k.turno, k.hoje), true);
        !sessao.first.isEmpty())
        db::sendAhead(k.c, sessao);
    // The movement's key too: its rows then go without waiting for the movement's answer.
    if (const db::Read chave = caixa->LeituraChaveMovimento(); !chave.first.isEmpty()) {
        db::sendAhead(k.c, chave);
        k.chaveMovimento = chave;
    }
}

// The down payment into the station's open cash session, and the store credit and card columns
// it took cleared from the header.
void EntradaCaixa(TContextoLancamento& k, qint64 receber, const QString& abc, const Decimal& valor) {
    TCaixaVenda* caixa = CaixaVenda();
    const auto [leitura, params] = LeituraCabecalhoEntrada(k);
    const auto cab = k.c.exec(leitura, params);
    const TSessaoCaixaVenda sessao = Sessao(k.tabelas, k.venda, int(cab.integerOr(0, S("turno"), 1)), k.hoje);
    const std::optional<int> numero = caixa ? caixa->SessaoAberta(k.c, sessao, true) : std::nullopt;
    if (!numero)
        throw TRecusaLancamento(kCaixaNaoAberto);
    const TEntradaLancamento& en = k.venda.entrada;
    TEntradaCaixaVenda e;
    e.sessao = sessao;
    e.codigo_cliente = cab.integer(0, S("codigo_cliente"));
    e.nome_cliente = Texto(cab, "nome_cliente");
    e.codigo_vendedor = cab.integer(0, S("codigo_vendedor"));
    e.nome_vendedor = Texto(cab, "nome_vendedor");
    e.total = valor;
    e.dinheiro = en.dinheiro;
    e.cartao = en.cartao;
    e.cheque_bom = en.cheque_bom;
    e.cheque_pre = en.cheque_pre;
    e.ticket = en.ticket;
    e.outros = en.outros;
    e.troco = CreditoDaVenda(k.venda).troco;
    e.credito_compra = cab.decimal(0, S("vale_compra"));
    e.credito_compra_gerado = cab.decimal(0, S("credito_compra_gerado"));
    e.descricao_outros = Texto(cab, "descricao_outros");
    if (!cab.isNull(0, S("existe"))) {
        e.tipo_cartao = Texto(cab, "tipo_cartao");
        e.bandeira = Texto(cab, "bandeira");
        e.tipo_cartao_credito = Texto(cab, "tipo_cartao_credito");
        e.descricao_cartao = Texto(cab, "descricao_cartao");
    }
    if (const auto chave = std::exchange(k.chaveMovimento, {}); !chave.first.isEmpty())
        e.lancamento = k.c.exec(chave.first, chave.second).integer(0, S("lancamento"));
    e.documento = k.numero;
    e.abc = abc;
    e.lanc_receber = receber;
    e.tabelaParcelasCartao = k.tabelas.nome(TabelaVenda::Vendas4).section(u'_', 0, -2);
    e.colunasParcelasCartao = k.colunas.trabalhoParcelasCartao;
    caixa->LancaEntrada(k.c, *numero, e);
    db::execLater(
        k.c,
        S("WITH v AS (UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0, troco = 0, "
          "descricao_outros = '' WHERE numero = :pNum) UPDATE ") +
            k.tabelas.sql(TabelaVenda::Vendas1) +
            S(" SET tipo_cartao = NULL, bandeira = NULL, tipo_cartao_credito = NULL, descricao_cartao = "
              "NULL"),
        {{S("pNum"), k.numero}});
}

} // namespace

bool EntradaExigeCaixa(db::Connection& c, const TTabelasVenda& t, const QDate& hoje) {
    return c.exec(S("SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas1) +
                      S(" h WHERE h.tipo = 'P' AND EXISTS (SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas3) +
                      S(" p WHERE p.vencimento = :pHoje) LIMIT 1"),
                  {{S("pHoje"), hoje}})
               .rows() > 0;
}

db::Read LeituraCaixaDaEntrada(const TTabelasVenda& t, const QDate& hoje) {
    // Whether a down payment is due today, and the shift it would go to, in one round trip.
    return {S("SELECT COALESCE(h.turno, 1) AS turno FROM ") + t.sql(TabelaVenda::Vendas1) +
                S(" h WHERE EXISTS (SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas1) +
                S(" x WHERE x.tipo = 'P' AND EXISTS (SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas3) +
                S(" p WHERE p.vencimento = :pHoje)) LIMIT 1"),
            {{S("pHoje"), hoje}}};
}

db::Read LeituraSessoesDaEntrada(const TTabelasVenda& t, const TVendaTela& v, const QDate& hoje) {
    TCaixaVenda* caixa = CaixaVenda();
    return caixa ? caixa->LeituraSessoesAbertas(Sessao(t, v, 1, hoje)) : db::Read();
}

bool CaixaDaEntradaAberto(db::Connection& c, const TTabelasVenda& t, const TVendaTela& v, const QDate& hoje) {
    const auto [sql, params] = LeituraCaixaDaEntrada(t, hoje);
    const auto r = c.exec(sql, params);
    if (r.rows() == 0)
        return true;
    TCaixaVenda* caixa = CaixaVenda();
    if (!caixa)
        return false;
    const int turno = int(r.integerOr(0, S("turno"), 1));
    // The sessions of every shift, when the cash book reads them so: their read needs no shift and
    // goes with the booking's other checks.
    if (const auto [sessoes, dia] = LeituraSessoesDaEntrada(t, v, hoje); !sessoes.isEmpty()) {
        const auto abertas = c.exec(sessoes, dia);
        for (int i = 0; i < abertas.rows(); ++i)
            if (abertas.integer(i, S("turno")) == turno)
                return true;
        return false;
    }
    return caixa->SessaoAberta(c, Sessao(t, v, turno, hoje), false).has_value();
}

void EfeitoReceberCaixa(TContextoLancamento& k) {
    // The header's store credit columns come first: the cash movement records them.
    CreditoCabecalho(k);
    const db::Params num = {{S("pNum"), k.numero}};
    if (k.tipo == u"V") {
        const qint64 receber = InsereReceber(k, S("1/1"), QVariant(), QVariant(), true, true);
        db::execLater(k.c, S("UPDATE vendas1 SET descricao = NULL, receber = :pRec WHERE numero = :pNum"),
                      {num[0], {S("pRec"), receber}});
        CopiaParaVenda(k, TabelaVenda::Vendas4, S("vendas4"));
        CopiaParaVenda(k, TabelaVenda::Vendas5, S("vendas5"));
        return;
    }
    if (k.tipo != u"P")
        return;
    // Every installment's receivable and its row in vendas3 in one statement: the receivables'
    // keys are drawn in the installments' order, then the down payment goes to the cash session
    // and the later installments to their boletos.
    const QString w3 = k.tabelas.sql(TabelaVenda::Vendas3);
    const db::Read parcelasSql = {
        S("WITH p AS MATERIALIZED (SELECT s.*, row_number() OVER (ORDER BY s.pk) AS i, count(*) OVER () AS "
          "n, ") +
            ProximaChaveSql("receber", "lancamento") +
            S(" AS receber, (s.vencimento = CAST(:pHoje AS date)) IS TRUE AS hoje FROM (SELECT pk, "
              "vencimento, COALESCE(valor, 0) AS valor, numero_parcela FROM ") +
            w3 +
            S(" ORDER BY pk) s), r AS (INSERT INTO receber (lancamento, estacao, codigo_cliente, "
              "nome_cliente, "
              "emissao, vencimento, documento, documento_vendas, abc, valor, recebido, data_recebimento, "
              "valor_recebido, historico, numero_protocolo, possui_nota) SELECT p.receber, :pEst, "
              "v.codigo_cliente, v.nome_cliente, v.emissao, COALESCE(p.vencimento, v.emissao), v.numero, "
              "v.documento, p.i || '/' || p.n, p.valor, CASE WHEN p.hoje THEN 'S' ELSE 'N' END, CASE WHEN "
              "p.hoje THEN v.emissao END, CASE WHEN p.hoje THEN p.valor END, 'VENDA A PRAZO' || CASE WHEN "
              "v.boleto = 'S' THEN ' \"BOLETO\"' ELSE '' END, v.numero_protocolo, v.possui_nota FROM p JOIN "
              "vendas1 v ON v.numero = :pNum ORDER BY p.i), t AS (INSERT INTO vendas3 (numero, vencimento, "
              "valor, numero_parcela, receber) SELECT :pNum, w.vencimento, w.valor, w.numero_parcela, "
              "p.receber FROM ") +
            w3 +
            S(" w JOIN p ON p.pk = w.pk ORDER BY p.i) SELECT i, n, receber, hoje, vencimento, valor, "
              "numero_parcela FROM p ORDER BY i"),
        {num[0], {S("pHoje"), k.hoje}, {S("pEst"), k.tabelas.estacao().toInt()}}};
    // In an order's pipeline the rows written since the header, the boleto row's included, go
    // with this answer, and with it the down payment's reads.
    db::sendAhead(k.c, parcelasSql);
    if (k.parcelaHoje && db::pipelined(k.c))
        AntecipaEntradaCaixa(k);
    const auto parcelas = k.c.exec(parcelasSql.first, parcelasSql.second);
    for (int i = 0; i < parcelas.rows(); ++i) {
        const QString abc = parcelas.text(i, S("i")) + u'/' + parcelas.text(i, S("n"));
        const auto vencimento = parcelas.date(i, S("vencimento"));
        const Decimal valor = parcelas.decimalOr(i, S("valor"));
        const qint64 receber = parcelas.integerOr(i, S("receber"), 0);
        k.receber.push_back(receber);
        if (parcelas.flag(i, S("hoje")).value_or(false))
            EntradaCaixa(k, receber, abc, valor);
        else if (vencimento)
            AnotaParcelaBoleto(
                k, {receber, int(parcelas.integerOr(i, S("numero_parcela"), i + 1)), *vencimento, valor});
    }
    // The down payment's cheques are kept with the sale, where the cheque lists find them.
    CopiaParaVenda(k, TabelaVenda::Vendas5, S("vendas5"));
}

} // namespace tulvar::pos
