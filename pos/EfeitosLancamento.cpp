#include "pos/EfeitosLancamento.h"

#include "pos/BoletosLancamento.h"
#include "pos/GanchoCaixaVenda.h"

#include <QStringList>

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

// The booking's movements of stock, stamped with the sale's day, user and coupon.
void BaixaProdutos(TContextoLancamento& k, const QString& movimentos, const char* colunaMarca,
                   const char* motivo, const db::Params& p) {
    MovimentaEstoque(k.c, movimentos, colunaMarca,
                     TMovimentoEstoque{k.hoje, S(motivo), k.venda.usuario, k.numero, true}, p);
}

// The first open consignment line of the product lent to this customer, marked returned whole.
void DevolveCondicional(TContextoLancamento& k, qint64 codigo) {
    k.c.exec(S("UPDATE condicional2 SET devolvido = 'S', data_devolucao = :pData, qtd_devolvida = qtd "
               "WHERE pk = (SELECT c2.pk FROM condicional2 c2 JOIN condicional1 c1 ON c1.numero = c2.numero "
               "WHERE c2.codigo_produto = :pCod AND c1.codigo_cliente = :pCli AND c1.lancado = 'S' "
               "AND (c2.devolvido = 'N' OR COALESCE(c2.qtd, 0) - COALESCE(c2.qtd_devolvida, 0) > 0) "
               "ORDER BY c1.numero, c2.pk LIMIT 1 FOR UPDATE OF c2)"),
             {{S("pData"), k.hoje}, {S("pCod"), codigo}, {S("pCli"), k.codigoCliente}});
}

} // namespace

void MovimentaEstoque(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                      const TMovimentoEstoque& e, db::Params p) {
    p.append({S("pData"), e.data});
    p.append({S("pMotivo"), e.motivo});
    p.append({S("pUsuario"), e.usuario});
    p.append({S("pCupom"), e.cupom});
    p.append({S("pSaida"), e.ultimaSaida});
    p.append({S("pSaidaEm"), e.ultimaSaidaEm.isValid() ? e.ultimaSaidaEm : e.data});
    // A code without its product has no stock to keep and no history to hang from: the join
    // with the changed rows leaves it out.
    c.exec(
        S("WITH m AS (") + movimentos +
            S("), s AS (SELECT codigo, SUM(CASE WHEN fora THEN 0 ELSE qtd END) AS qtd, "
              "bool_or(NOT fora) AS tira FROM m GROUP BY codigo), "
              "u AS (UPDATE produtos p SET estoque = CASE WHEN s.tira THEN COALESCE(p.estoque, 0) - s.qtd "
              "ELSE p.estoque END, ultima_saida = CASE WHEN :pSaida THEN CAST(:pSaidaEm AS date) ELSE "
              "p.ultima_saida END "
              "FROM s WHERE p.codigo = s.codigo "
              "RETURNING p.codigo, COALESCE(p.estoque, 0) AS estoque) "
              "INSERT INTO produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, "
              "motivo, nome_usuario, cupom, ") +
            QLatin1String(colunaMarca) +
            S(") SELECT codigo, nome, un, :pData, nova + qtd, nova, :pMotivo, :pUsuario, :pCupom, marca "
              "FROM (SELECT m.*, u.estoque + COALESCE(SUM(CASE WHEN m.fora THEN 0 ELSE m.qtd END) OVER "
              "(PARTITION BY m.codigo ORDER BY m.ordem ROWS BETWEEN 1 FOLLOWING AND UNBOUNDED FOLLOWING), "
              "0) AS nova FROM m JOIN u ON u.codigo = m.codigo) h ORDER BY ordem"),
        p);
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
        k.c.exec(S("UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0 WHERE numero = :pNum"),
                 num);
    else if (cr.creditoGerado > Decimal())
        k.c.exec(S("UPDATE vendas1 SET vale_compra = :pVale, credito_compra_gerado = :pGerado, troco = 0 "
                   "WHERE numero = :pNum"),
                 {num[0],
                  {S("pVale"), QVariant::fromValue(cr.valeCompra)},
                  {S("pGerado"), QVariant::fromValue(cr.creditoGerado)}});
    else
        k.c.exec(S("UPDATE vendas1 SET credito_compra_gerado = 0 WHERE numero = :pNum"), num);
}

void EfeitoClienteCredito(TContextoLancamento& k) {
    const TCreditoVenda cr = CreditoDaVenda(k.venda);
    db::Params p = {{S("pData"), k.hoje},
                    {S("pCodVen"), QVariant()},
                    {S("pNomeVen"), QVariant()},
                    {S("pCod"), k.codigoCliente}};
    const auto cab = k.c.exec(S("SELECT codigo_vendedor, nome_vendedor, emissao, COALESCE(total, 0) AS total "
                                "FROM vendas1 WHERE numero = :pNum"),
                              {{S("pNum"), k.numero}});
    if (cab.rows() == 0)
        return;
    p[0].second = cab.date(0, S("emissao")).value_or(k.hoje);
    if (const auto v = cab.integer(0, S("codigo_vendedor")))
        p[1].second = *v;
    if (!cab.isNull(0, S("nome_vendedor")))
        p[2].second = cab.text(0, S("nome_vendedor"));
    QString sql = S("UPDATE clientes SET ultima_compra = :pData, codigo_vendedor = :pCodVen, "
                    "nome_vendedor = :pNomeVen");
    const auto regra = k.c.exec(S("select * from programa_pontos limit 1"));
    if (regra.rows() > 0 && regra.text(0, S("ativo")).trimmed() == u"S") {
        const Decimal divisor = regra.decimalOr(0, S("pontos"));
        // A rule without a positive divisor gives nothing rather than failing the sale.
        if (divisor > Decimal()) {
            const qint64 pontos =
                cab.decimalOr(0, S("total")).divided(divisor, 0, Rounding::Truncate).toInt64();
            sql += S(" ,pontos = COALESCE(pontos, 0) + :nponto");
            p.append({S("nponto"), pontos});
        }
    }
    if (cr.usado) {
        // The credit the payment counted must still be the customer's: another station may have
        // spent it since the payment was taken.
        const auto atual = k.c.exec(S("SELECT COALESCE(credito_compra, 0) AS credito FROM clientes "
                                      "WHERE codigo = :pCod FOR NO KEY UPDATE"),
                                    {p[3]});
        if (atual.rows() == 0 || atual.decimalOr(0, S("credito")) != k.venda.Credito_compra)
            throw TRecusaLancamento(kCreditoAlterado);
        sql += S(", credito_compra = :wCC");
        p.append({S("wCC"), QVariant::fromValue(cr.creditoCliente)});
    }
    sql += S(" WHERE codigo = :pCod ");
    k.c.exec(sql, p);
}

void EfeitoEstoque(TContextoLancamento& k) {
    const QString w2 = k.tabelas.sql(TabelaVenda::Vendas2);
    const auto orc = k.c.exec(S("select retirar_estoque from parametros_orcamento where estacao = :pEst"),
                              {{S("pEst"), k.tabelas.estacao().toInt()}});
    const bool retirar = orc.rows() > 0 && orc.flag(0, 0).value_or(false);
    const db::Params num = {{S("pNum"), k.numero}};

    // Every product row this sale changes is locked first, in code order, so that two stations
    // selling the same products wait on each other instead of deadlocking. The lock is the one the
    // stock update takes (no key changes): the sale lines written earlier hold a key-share lock on
    // their products, which a full row lock would have to wait for, in a circle with another
    // station that sells the same products.
    k.c.exec(S("SELECT codigo FROM produtos WHERE codigo IN (SELECT codigo_produto FROM ") + w2 +
                 S(" WHERE codigo_produto IS NOT NULL UNION SELECT kt.codigo_produto FROM vendas2_kit kt "
                   "JOIN vendas2 v ON v.pk = kt.vendas2_pk WHERE v.numero = :pNum) ORDER BY codigo FOR NO "
                   "KEY UPDATE"),
             num);

    const db::Params retirada = {{S("pRetirar"), retirar}, {S("pNum"), k.numero}};
    BaixaProdutos(k,
                  S("SELECT codigo_produto AS codigo, nome_produto AS nome, un, COALESCE(qtd, 0) AS qtd, "
                    "(:pRetirar AND puxou_orcamento IS TRUE) OR COALESCE(numero_condicional, 0) > 0 AS fora, "
                    "tipo AS marca, row_number() OVER (ORDER BY codigo_produto, pk) AS ordem FROM ") +
                      w2 + S(" WHERE codigo_produto IS NOT NULL"),
                  "tipo", kMotivoVenda, {retirada[0]});
    // Each line that came from a consignment returns one open consignment line of its product.
    const auto condicionais =
        k.c.exec(S("SELECT codigo_produto FROM ") + w2 +
                 S(" WHERE codigo_produto IS NOT NULL AND COALESCE(numero_condicional, 0) > 0 "
                   "ORDER BY codigo_produto, pk"));
    for (int i = 0; i < condicionais.rows(); ++i)
        DevolveCondicional(k, condicionais.integerOr(i, S("codigo_produto"), 0));

    // The components of each kit line as its kit rows hold them; the booked lines follow the work
    // lines in key order. Only a quote that took stock counts here: a consignment lends the kit.
    // Their history rows name the kit and leave the row's type to its default.
    BaixaProdutos(
        k,
        S("WITH w AS (SELECT puxou_orcamento IS TRUE AS orcamento, row_number() OVER (ORDER BY pk) AS n "
          "FROM ") +
            w2 +
            S(" WHERE codigo_produto IS NOT NULL), v AS (SELECT pk, codigo_produto, row_number() OVER (ORDER "
              "BY pk) AS n FROM vendas2 WHERE numero = :pNum) SELECT kt.codigo_produto AS codigo, p.nome, "
              "p.un, "
              "COALESCE(kt.qtd, 0) AS qtd, :pRetirar AND w.orcamento AS fora, v.codigo_produto AS marca, "
              "row_number() OVER (ORDER BY kt.codigo_produto, kt.pk) AS ordem FROM vendas2_kit kt "
              "JOIN v ON v.pk = kt.vendas2_pk JOIN w ON w.n = v.n JOIN produtos p ON p.codigo = "
              "kt.codigo_produto"),
        "codigo_kit", kMotivoKit, retirada);

    // Size/colour and lot stock, once per product as the booking wrote their rows, whether or not
    // the item was already out.
    k.c.exec(S("UPDATE produto_grade g SET qtd = COALESCE(g.qtd, 0) - s.qtd FROM (SELECT codigo_produto, "
               "codigo_tamanho, codigo_cor, SUM(COALESCE(qtd, 0)) AS qtd FROM vendas_grade WHERE numero = "
               ":pNum GROUP BY 1, 2, 3) s WHERE g.codigo_produto = s.codigo_produto AND g.codigo_tamanho = "
               "s.codigo_tamanho AND g.codigo_cor = s.codigo_cor"),
             num);
    k.c.exec(
        S("UPDATE produto_lote l SET qtd = COALESCE(l.qtd, 0) - s.qtd FROM (SELECT codigo_produto, lote_pk, "
          "SUM(COALESCE(qtd, 0)) AS qtd FROM vendas_lote WHERE numero = :pNum GROUP BY 1, 2) s "
          "WHERE l.codigo_produto = s.codigo_produto AND l.pk = s.lote_pk"),
        num);
}

namespace {

// The columns a work table and its base table share after the work table's key, in its order.
QString ColunasComuns(db::Connection& c, const QString& trabalho, const QString& base) {
    const auto r = c.exec(S("SELECT a.attname FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid "
                            "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'public' "
                            "AND t.relname = :w AND a.attnum > 1 AND NOT a.attisdropped AND a.attname IN "
                            "(SELECT b.attname FROM pg_attribute b JOIN pg_class u ON u.oid = b.attrelid "
                            "JOIN pg_namespace m ON m.oid = u.relnamespace WHERE m.nspname = 'public' "
                            "AND u.relname = :b AND b.attnum > 0 AND NOT b.attisdropped) ORDER BY a.attnum"),
                          {{S("w"), trabalho}, {S("b"), base}});
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << db::identifier(r.text(i, 0));
    return l.join(S(", "));
}

// Every row of the work table into the sale's rows of `base`, with the sale's number.
void CopiaParaVenda(TContextoLancamento& k, TabelaVenda trabalho, const QString& base) {
    const QString colunas = ColunasComuns(k.c, k.tabelas.nome(trabalho), base);
    if (colunas.isEmpty())
        return;
    k.c.exec(S("INSERT INTO ") + db::identifier(base) + S(" (numero, ") + colunas + S(") SELECT :pNum, ") +
                 colunas + S(" FROM ") + k.tabelas.sql(trabalho) + S(" ORDER BY pk"),
             {{S("pNum"), k.numero}});
}

int TurnoDaVenda(TContextoLancamento& k) {
    return int(k.c.exec(S("SELECT COALESCE(turno, 1) AS turno FROM vendas1 WHERE numero = :pNum"),
                        {{S("pNum"), k.numero}})
                   .integerOr(0, S("turno"), 1));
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

// The down payment into the station's open cash session, and the store credit and card columns
// it took cleared from the header.
void EntradaCaixa(TContextoLancamento& k, qint64 receber, const QString& abc, const Decimal& valor) {
    TCaixaVenda* caixa = CaixaVenda();
    const TSessaoCaixaVenda sessao = Sessao(k.tabelas, k.venda, TurnoDaVenda(k), k.hoje);
    const std::optional<int> numero = caixa ? caixa->SessaoAberta(k.c, sessao, true) : std::nullopt;
    if (!numero)
        throw TRecusaLancamento(kCaixaNaoAberto);
    const auto cab = k.c.exec(S("SELECT codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor, "
                                "vale_compra, credito_compra_gerado, descricao_outros FROM vendas1 "
                                "WHERE numero = :pNum"),
                              {{S("pNum"), k.numero}});
    const auto trab =
        k.c.exec(S("SELECT tipo_cartao, bandeira, tipo_cartao_credito, descricao_cartao FROM ") +
                 k.tabelas.sql(TabelaVenda::Vendas1) + S(" LIMIT 1"));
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
    if (trab.rows() > 0) {
        e.tipo_cartao = Texto(trab, "tipo_cartao");
        e.bandeira = Texto(trab, "bandeira");
        e.tipo_cartao_credito = Texto(trab, "tipo_cartao_credito");
        e.descricao_cartao = Texto(trab, "descricao_cartao");
    }
    e.documento = k.numero;
    e.abc = abc;
    e.lanc_receber = receber;
    e.tabelaParcelasCartao = k.tabelas.nome(TabelaVenda::Vendas4).section(u'_', 0, -2);
    caixa->LancaEntrada(k.c, *numero, e);
    k.c.exec(
        S("UPDATE vendas1 SET vale_compra = 0, credito_compra_gerado = 0, troco = 0, descricao_outros = '' "
          "WHERE numero = :pNum"),
        {{S("pNum"), k.numero}});
    k.c.exec(
        S("UPDATE ") + k.tabelas.sql(TabelaVenda::Vendas1) +
        S(" SET tipo_cartao = NULL, bandeira = NULL, tipo_cartao_credito = NULL, descricao_cartao = NULL"));
}

} // namespace

bool EntradaExigeCaixa(db::Connection& c, const TTabelasVenda& t, const QDate& hoje) {
    return c.exec(S("SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas1) +
                      S(" h WHERE h.tipo = 'P' AND EXISTS (SELECT 1 FROM ") + t.sql(TabelaVenda::Vendas3) +
                      S(" p WHERE p.vencimento = :pHoje) LIMIT 1"),
                  {{S("pHoje"), hoje}})
               .rows() > 0;
}

bool CaixaDaEntradaAberto(db::Connection& c, const TTabelasVenda& t, const TVendaTela& v, const QDate& hoje) {
    if (!EntradaExigeCaixa(c, t, hoje))
        return true;
    TCaixaVenda* caixa = CaixaVenda();
    const auto turno =
        c.exec(S("SELECT COALESCE(turno, 1) AS turno FROM ") + t.sql(TabelaVenda::Vendas1) + S(" LIMIT 1"));
    return caixa && caixa->SessaoAberta(c, Sessao(t, v, int(turno.integerOr(0, S("turno"), 1)), hoje), false);
}

void EfeitoReceberCaixa(TContextoLancamento& k) {
    // The header's store credit columns come first: the cash movement records them.
    CreditoCabecalho(k);
    const db::Params num = {{S("pNum"), k.numero}};
    if (k.tipo == u"V") {
        const qint64 receber = InsereReceber(k, S("1/1"), QVariant(), QVariant(), true, true);
        k.c.exec(S("UPDATE vendas1 SET descricao = NULL, receber = :pRec WHERE numero = :pNum"),
                 {num[0], {S("pRec"), receber}});
        CopiaParaVenda(k, TabelaVenda::Vendas4, S("vendas4"));
        CopiaParaVenda(k, TabelaVenda::Vendas5, S("vendas5"));
        return;
    }
    if (k.tipo != u"P")
        return;
    const auto parcelas =
        k.c.exec(S("SELECT pk, vencimento, COALESCE(valor, 0) AS valor, numero_parcela FROM ") +
                 k.tabelas.sql(TabelaVenda::Vendas3) + S(" ORDER BY pk"));
    const int n = parcelas.rows();
    for (int i = 0; i < n; ++i) {
        const QString abc = QString::number(i + 1) + u'/' + QString::number(n);
        const auto vencimento = parcelas.date(i, S("vencimento"));
        const Decimal valor = parcelas.decimalOr(i, S("valor"));
        const bool hoje = vencimento && *vencimento == k.hoje;
        const qint64 receber = InsereReceber(k, abc, vencimento ? QVariant(*vencimento) : QVariant(),
                                             QVariant::fromValue(valor), hoje, false);
        if (hoje)
            EntradaCaixa(k, receber, abc, valor);
        else if (vencimento)
            AnotaParcelaBoleto(
                k, {receber, int(parcelas.integerOr(i, S("numero_parcela"), i + 1)), *vencimento, valor});
        k.c.exec(S("INSERT INTO vendas3 (numero, vencimento, valor, numero_parcela, receber) SELECT :pNum, "
                   "vencimento, valor, numero_parcela, :pRec FROM ") +
                     k.tabelas.sql(TabelaVenda::Vendas3) + S(" WHERE pk = :pPk"),
                 {num[0], {S("pRec"), receber}, {S("pPk"), parcelas.integerOr(i, S("pk"), 0)}});
    }
    // The down payment's cheques are kept with the sale, where the cheque lists find them.
    CopiaParaVenda(k, TabelaVenda::Vendas5, S("vendas5"));
}

} // namespace tulvar::pos
