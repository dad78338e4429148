#include "cash/CartaoCaixa.h"

#include "shell/funcoes_mensagens.h"

#include <QStringList>

using tulvar::Decimal;
using tulvar::Rounding;
namespace db = tulvar::db;

PeriodoCartao PeriodoCartao::Intervalo(const QDate& de, const QDate& ate, int estacaoDe, int estacaoAte) {
    return {de, ate, ate, estacaoDe, estacaoAte};
}

PeriodoCartao PeriodoCartao::Dia(const QDate& dia, int estacao) {
    return {dia, dia, dia, estacao, estacao};
}

PeriodoCartao PeriodoCartao::DiaDoFluxo(const QDate& dia, const QDate& fimPeriodo, int estacao) {
    return {dia, dia, fimPeriodo, estacao, estacao};
}

namespace {

// The brands and the prefix of their settings columns. The table spells the other brand
// `outro_` in every column, its installment ranges included.
struct Bandeira {
    const char* codigo;
    const char* prefixo;
};
constexpr Bandeira kBandeiras[] = {{"V", "visa"}, {"M", "master"}, {"O", "outro"}};

// CASE over the row's brand, each brand's column `<prefixo>_<sufixo>` of the settings (`p`, the
// settings row's columns and dot) read as 0 when null.
QString porBandeira(const QString& p, const QString& sufixo) {
    QString s = QStringLiteral("CASE l.bandeira");
    for (const Bandeira& b : kBandeiras)
        s += QStringLiteral(" WHEN '%1' THEN coalesce(%4%2_%3, 0)")
                 .arg(QLatin1String(b.codigo), QLatin1String(b.prefixo), sufixo, p);
    return s + QStringLiteral(" END");
}

// The fee of the first of the brand's three ranges that holds the count; null when none does
// (a range with an empty bound holds nothing).
QString taxaDaFaixa(const QString& p) {
    QString s = QStringLiteral("CASE");
    for (const Bandeira& b : kBandeiras)
        for (int f = 1; f <= 3; ++f)
            s +=
                QStringLiteral(" WHEN l.bandeira = '%1' AND l.parcelas BETWEEN %4%2_credito_parcela%3_de AND "
                               "%4%2_credito_parcela%3_ate THEN coalesce(%4%2_credito_juro_parcela%3, 0)")
                    .arg(QLatin1String(b.codigo), QLatin1String(b.prefixo))
                    .arg(f)
                    .arg(p);
    return s + QStringLiteral(" END");
}

// Halves to the even neighbour, on an exact value `x` (the database's round() goes away from zero).
QString metadeParaPar(const QString& x) {
    return QStringLiteral("CASE WHEN abs(%1 * 100 - trunc(%1 * 100)) = 0.5 THEN (trunc(%1 * 100) + "
                          "mod(trunc(%1 * 100), 2)) / 100 ELSE round(%1, 2) END")
        .arg(x);
}

// A row paid at sight: credit kind "V", empty or null (`%1`: the row's alias and dot).
const QString kAVista = QStringLiteral("coalesce(btrim(%1tipo_cartao_credito), '') IN ('V', '')");

// The evaluated rows with the columns every case reads, under one name for both origins.
QString linhas(OrigemCartao origem, const QString& filtro) {
    if (origem == OrigemCartao::Venda)
        return QStringLiteral(
                   "SELECT v.numero AS chave, v.emissao AS data, v.cartao, v.tipo_cartao, "
                   "v.tipo_cartao_credito, v.bandeira, "
                   "v.descricao_cartao, v.antecipacao FROM vendas1 v WHERE v.tipo = 'V' AND v.lancado = "
                   "'S' AND v.cartao > 0 AND ") +
               filtro;
    return QStringLiteral(
               "SELECT m.lancamento AS chave, m.data, m.cartao, m.tipo_cartao, m.tipo_cartao_credito, "
               "m.bandeira, "
               "m.descricao_cartao, m.antecipacao FROM caimov1 m WHERE m.cartao > 0 AND m.estornado = "
               "'N' AND ") +
           filtro;
}

// What the statement yields: the sum of what each row counts, what each row counts by its key, the
// sum of the rows paid at sight alone with the rows without a fee counted among all, or each of a
// caller's own rows with what it counts.
enum class Forma { Soma, PorLinha, SomaAVista, SobreLinhas };

// One statement for one row or a whole selection: the settings of the period's stations, the
// fee and days of each row's case, its net amount when its credit date passes the test, and what
// the rows count in the form asked for.
QString consultaSobre(const VarianteCartao& variante, OrigemCartao origem, const QString& fonte,
                      Forma forma) {
    const bool faixas = variante.faixasParcelas && origem == OrigemCartao::Venda;
    // Over a caller's own rows, hundreds of thousands of a busy shop's year, the statement may run in
    // parallel workers: the settings row is then read once, ahead of the rows, as one value (a join
    // with it would keep every row's pricing in the statement's leading process), and each stage
    // is worked out once per row instead of again wherever the next stage names its columns.
    const bool sobre = forma == Forma::SobreLinhas;
    const QString p = sobre ? QStringLiteral("(p.cfg).") : QStringLiteral("p.");
    const QString etapa = sobre ? QStringLiteral(" OFFSET 0") : QString();
    QString caso = QStringLiteral("CASE WHEN l.tipo_cartao = 'D' THEN %1 "
                                  "WHEN l.tipo_cartao = 'C' AND l.tipo_cartao_credito = 'V' THEN %2 ")
                       .arg(porBandeira(p, QStringLiteral("debito_juro")),
                            porBandeira(p, QStringLiteral("credito_juro_avista")));
    QString dias = QStringLiteral("CASE WHEN l.tipo_cartao = 'D' THEN %1 "
                                  "WHEN l.tipo_cartao = 'C' AND l.tipo_cartao_credito = 'V' THEN %2 ")
                       .arg(porBandeira(p, QStringLiteral("debito_dias_reembolso")),
                            porBandeira(p, QStringLiteral("credito_reembolso")));
    const QString parcelada = QStringLiteral("l.tipo_cartao = 'C' AND l.tipo_cartao_credito = 'P'");
    if (faixas) {
        caso += QStringLiteral("WHEN %1 THEN %2 ").arg(parcelada, taxaDaFaixa(p));
        dias += QStringLiteral("WHEN %1 THEN 1 ").arg(parcelada);
    }
    caso += QStringLiteral("END");
    dias += QStringLiteral("END");

    // What a row counts: nothing without brand or card type; in the variants with anticipation an
    // anticipated credit row its net less the anticipation fee on the day after; otherwise its net
    // (nothing for installments, which only the ranges price).
    QString conta =
        QStringLiteral("CASE WHEN coalesce(btrim(c.bandeira), '') = '' OR coalesce(btrim(c.tipo_cartao), "
                       "'') = '' THEN 0 ");
    if (variante.antecipacao)
        conta +=
            QStringLiteral("WHEN c.antecipacao = 'S' AND c.tipo_cartao = 'C' THEN CASE WHEN c.data + 1 = "
                           "CAST(:pFim AS date) THEN %1 ELSE 0 END ")
                .arg(metadeParaPar(QStringLiteral("c.antecipado")));
    else
        conta += QStringLiteral("WHEN c.tipo_cartao_credito = 'P' THEN 0 ");
    conta += QStringLiteral("ELSE coalesce(c.liquido, 0) END");
    const QString semFaixa =
        faixas ? QStringLiteral("c.tipo_cartao = 'C' AND c.tipo_cartao_credito = 'P' AND c.juro IS NULL")
               : QStringLiteral("false");
    QString fim;
    if (forma == Forma::PorLinha)
        fim = QStringLiteral("SELECT c.chave, c.data + c.dias AS credito, round(%1, 2) AS valor FROM c")
                  .arg(conta);
    else if (forma == Forma::SobreLinhas)
        fim =
            QStringLiteral("SELECT c.*, CASE WHEN c.cartao > 0 THEN round(%1, 2) END AS valor_cartao FROM c")
                .arg(conta);
    else
        fim = QStringLiteral("SELECT round(coalesce(sum(%1)%3, 0), 2) AS valor, count(*) "
                             "FILTER (WHERE %2) AS sem_faixa FROM c")
                  .arg(conta, semFaixa,
                       forma == Forma::SomaAVista
                           ? QStringLiteral(" FILTER (WHERE %1)").arg(kAVista.arg(QStringLiteral("c.")))
                           : QString());

    const QString configuracao =
        sobre
            ? QStringLiteral("SELECT (SELECT pc FROM parametros_cartao pc WHERE pc.estacao BETWEEN :pConfDe "
                             "AND :pConfAte ORDER BY pc.estacao LIMIT 1) AS cfg")
            : QStringLiteral("SELECT * FROM parametros_cartao WHERE estacao BETWEEN :pConfDe AND :pConfAte "
                             "ORDER BY estacao LIMIT 1");
    return QStringLiteral(
               "WITH p AS (%5), "
               "l AS (SELECT r.*, CASE WHEN btrim(r.descricao_cartao) ~ '^[0-9]{1,9}$' THEN "
               "CAST(btrim(r.descricao_cartao) AS integer) END AS parcelas FROM (%1) r), "
               "t AS (SELECT l.*, %2 AS juro, %3 AS dias, coalesce(%6antecipacao_juro, 0) AS "
               "juro_antecipacao "
               "FROM l %8%7), "
               "n AS (SELECT t.*, CASE WHEN t.juro IS NOT NULL AND t.data + t.dias BETWEEN CAST(:pDe AS "
               "date) AND "
               "CAST(:pAte AS date) THEN round(t.cartao - t.cartao * t.juro / 100, 2) END AS liquido FROM "
               "t), "
               "c AS (SELECT n.*, coalesce(n.liquido, 0) - coalesce(n.liquido, 0) * n.juro_antecipacao / 100 "
               "AS "
               "antecipado FROM n%7) "
               "%4")
        .arg(fonte, caso, dias, fim, configuracao, p, etapa,
             // The single value is there, null without a settings row, as the join's row would be.
             sobre ? QStringLiteral("CROSS JOIN p") : QStringLiteral("LEFT JOIN p ON true"));
}

QString consulta(const VarianteCartao& variante, OrigemCartao origem, const QString& filtro,
                 Forma forma = Forma::Soma) {
    return consultaSobre(variante, origem, linhas(origem, filtro), forma);
}

// The settings' stations and the period a credit must fall in.
db::Params parametrosPeriodo(const VarianteCartao& variante, const PeriodoCartao& periodo) {
    db::Params params{{QStringLiteral("pConfDe"), periodo.estacaoDe},
                      {QStringLiteral("pConfAte"), periodo.estacaoAte},
                      {QStringLiteral("pDe"), periodo.de},
                      {QStringLiteral("pAte"), periodo.ate}};
    if (variante.antecipacao)
        params.append({QStringLiteral("pFim"), periodo.fimPeriodo});
    return params;
}

CreditoCartao executa(db::Connection& conexao, const VarianteCartao& variante, const PeriodoCartao& periodo,
                      OrigemCartao origem, const QString& filtro, db::Params params) {
    params << parametrosPeriodo(variante, periodo);
    const db::Result r = conexao.exec(consulta(variante, origem, filtro), params);
    return {r.decimalOr(0, QStringLiteral("valor")).rounded(2, Rounding::HalfEven),
            int(r.integerOr(0, QStringLiteral("sem_faixa"), 0))};
}

} // namespace

CreditoCartao CalculaCartao(db::Connection& conexao, const VarianteCartao& variante,
                            const PeriodoCartao& periodo, OrigemCartao origem, qint64 chave) {
    const QString filtro = origem == OrigemCartao::Venda ? QStringLiteral("v.numero = :pChave")
                                                         : QStringLiteral("m.lancamento = :pChave");
    return executa(conexao, variante, periodo, origem, filtro, {{QStringLiteral("pChave"), chave}});
}

namespace {

QString filtroSelecao(const SelecaoCartao& selecao) {
    const bool venda = selecao.origem == OrigemCartao::Venda;
    const QString a = venda ? QStringLiteral("v.") : QStringLiteral("m.");
    QString filtro = QStringLiteral("%1%2 BETWEEN CAST(:pLinhaDe AS date) AND CAST(:pLinhaAte AS date) AND "
                                    "%1estacao BETWEEN :pLinhaEstDe AND :pLinhaEstAte")
                         .arg(a, venda ? QStringLiteral("emissao") : QStringLiteral("data"));
    if (selecao.somenteAVista)
        filtro += QStringLiteral(" AND ") + kAVista.arg(a);
    if (!venda && selecao.somenteRecebimentos)
        filtro += QStringLiteral(" AND m.operacao = 'R'");
    return filtro;
}

db::Params parametrosSelecao(const SelecaoCartao& selecao) {
    return {{QStringLiteral("pLinhaDe"), selecao.de},
            {QStringLiteral("pLinhaAte"), selecao.ate},
            {QStringLiteral("pLinhaEstDe"), selecao.estacaoDe},
            {QStringLiteral("pLinhaEstAte"), selecao.estacaoAte}};
}

} // namespace

CreditoCartao CalculaCartao(db::Connection& conexao, const VarianteCartao& variante,
                            const PeriodoCartao& periodo, const SelecaoCartao& selecao) {
    return executa(conexao, variante, periodo, selecao.origem, filtroSelecao(selecao),
                   parametrosSelecao(selecao));
}

CartaoPorLinha ConsultaCartaoPorLinha(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                      const SelecaoCartao& selecao) {
    CartaoPorLinha c{consulta(variante, selecao.origem, filtroSelecao(selecao), Forma::PorLinha),
                     parametrosSelecao(selecao)};
    c.params << parametrosPeriodo(variante, periodo);
    return c;
}

CartaoPorLinha ConsultaCartaoSobre(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                   OrigemCartao origem, const QString& fonte) {
    return {consultaSobre(variante, origem, fonte, Forma::SobreLinhas), parametrosPeriodo(variante, periodo)};
}

CartaoPorLinha ConsultaCartaoAVista(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                    SelecaoCartao selecao) {
    selecao.somenteAVista = false;
    CartaoPorLinha c{consulta(variante, selecao.origem, filtroSelecao(selecao), Forma::SomaAVista),
                     parametrosSelecao(selecao)};
    c.params << parametrosPeriodo(variante, periodo);
    return c;
}

Decimal CalculaCartaoFechamento(db::Connection& conexao, int estacao, bool recebe, int dia,
                                const QDate& hoje) {
    SelecaoCartao s;
    s.origem = recebe ? OrigemCartao::Recebimento : OrigemCartao::Venda;
    s.de = hoje.addDays(-dia);
    s.ate = hoje;
    s.estacaoDe = s.estacaoAte = estacao;
    return CalculaCartao(conexao, VariantesCartao::Fechamento, PeriodoCartao::Dia(hoje, estacao), s).valor;
}

int DiasJanelaCartao(db::Connection& conexao, int estacao) {
    return DiasJanelaCartao(conexao, estacao, estacao);
}

int DiasJanelaCartao(db::Connection& conexao, int estacaoDe, int estacaoAte) {
    const db::Result r = conexao.exec(
        QStringLiteral(
            "SELECT greatest(coalesce(master_credito_reembolso, 0), coalesce(visa_credito_reembolso, 0), "
            "coalesce(outro_credito_reembolso, 0), coalesce(visa_debito_dias_reembolso, 0), "
            "coalesce(master_debito_dias_reembolso, 0), coalesce(outro_debito_dias_reembolso, 0)) AS dias "
            "FROM parametros_cartao WHERE estacao BETWEEN :pDe AND :pAte ORDER BY estacao LIMIT 1"),
        {{QStringLiteral("pDe"), estacaoDe}, {QStringLiteral("pAte"), estacaoAte}});
    return r.isEmpty() ? 0 : int(r.integerOr(0, QStringLiteral("dias"), 0));
}

Decimal ArredondaValor(const Decimal& valor) {
    return valor.rounded(2, Rounding::HalfEven);
}

void AlertaFalhaCartao(const CreditoCartao& credito) {
    if (credito.semFaixa > 0)
        Alerta(kFalhaCalculaCartao);
}
