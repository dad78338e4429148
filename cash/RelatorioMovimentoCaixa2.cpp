#include "cash/RelatorioMovimentoCaixa2.h"

#include "cash/CartaoCaixa.h"
#include "cash/JanelaRelatorioCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "cash/TabelaTrabalhoCaixa.h"
#include "parties/QuadroRelatorio.h"

#include <optional>

using namespace tulvar::report;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::QuadroLista;

namespace tulvar::cash {

namespace {

Decimal decimal(const db::Result& r, const QString& col) {
    return r.isEmpty() ? Decimal() : r.decimal(0, col).value_or(Decimal());
}

db::Params parametros(const Periodo& p, int estacaoDe, int estacaoAte) {
    return {{QStringLiteral("pPerDe"), p.de},
            {QStringLiteral("pPerAte"), p.ate},
            {QStringLiteral("pEstDe"), estacaoDe},
            {QStringLiteral("pEstAte"), estacaoAte}};
}

// The means a line names, by the bit each pass sets, in the order the description lists them.
constexpr std::pair<int, const char*> kMeiosDescricao[] = {
    {1, "DINHEIRO"}, {2, "CHEQUE BOM"}, {4, "TICKET"}, {8, "OUTROS"}, {16, "CHEQUE PRE"}, {32, "CARTÃO"}};
constexpr int kBitChequePre = 16;
constexpr int kBitCartao = 32;

// The cash means of a sale (`v`, by `emissao`) or a receipt (`m`, by `data`) dated in the period,
// change taken off, and the bits of the means it names.
QString meiosCaixa(const QString& a, const QString& data) {
    QString bits;
    int bit = 1;
    for (const char* meio : {"dinheiro", "cheque_bom", "ticket", "outros"}) {
        bits += QStringLiteral("%1(CASE WHEN %2.%3 > 0 THEN %4 ELSE 0 END)")
                    .arg(bits.isEmpty() ? QString() : QStringLiteral(" | "), a, QLatin1String(meio))
                    .arg(bit);
        bit *= 2;
    }
    return QStringLiteral(
               "CASE WHEN %1.%2 >= :pPerDe THEN coalesce(%1.dinheiro, 0) + coalesce(%1.cheque_bom, 0) + "
               "coalesce(%1.ticket, 0) + coalesce(%1.outros, 0) - coalesce(%1.troco, 0) ELSE 0 END AS caixa, "
               "CASE WHEN %1.%2 >= :pPerDe THEN %3 ELSE 0 END AS meios")
        .arg(a, data, bits);
}

// Any means of payment above 0.
QString algumMeio(const QString& a) {
    return QStringLiteral(
               "greatest(coalesce(%1.dinheiro, 0), coalesce(%1.cheque_bom, 0), coalesce(%1.ticket, "
               "0), coalesce(%1.outros, 0), coalesce(%1.cartao, 0), coalesce(%1.cheque_pre, 0)) > 0")
        .arg(a);
}

// A sale's received receivables: the first is the entry its line is known by.
const QString kRecebidas = QStringLiteral(
    "JOIN LATERAL (SELECT min(r.lancamento) AS lancamento FROM receber r WHERE r.documento = v.numero AND "
    "r.recebido = 'S') rv ON rv.lancamento IS NOT NULL");
// The same for the pass over the sales themselves, hundreds of thousands over a year of a busy
// shop: joined to the first received entry (none received before it) and to the first of the
// sale's card installments (`t4`, none when it has none), so that the pass is plain joins that
// parallel workers can share, neither grouped nor looked up row by row.
const QString kRecebidasDaVenda = QStringLiteral(
    "JOIN receber r ON r.documento = v.numero AND r.recebido = 'S' AND NOT EXISTS (SELECT 1 FROM receber a "
    "WHERE a.documento = r.documento AND a.recebido = 'S' AND a.lancamento < r.lancamento) LEFT JOIN vendas4 "
    "t4 ON t4.numero = v.numero AND NOT EXISTS (SELECT 1 FROM vendas4 b WHERE b.numero = t4.numero AND b.pk "
    "< "
    "t4.pk)");
// The document a receipt's line is merged under: the first it settled (a receipt of several
// installments counts once); whether one of them was received, and whether one was a booked sale's
// or a fixed revenue's.
const QString kDocumentosRecebimento = QStringLiteral(
    "JOIN LATERAL (SELECT min(r.documento) AS documento, bool_or(r.recebido = 'S') AS recebida, "
    "bool_or(r.id_receitafixa > 0 OR EXISTS (SELECT 1 FROM vendas1 s WHERE s.numero = r.documento AND "
    "s.lancado = 'S')) AS de_venda FROM caimov2 c2 JOIN receber r ON r.lancamento = c2.lanc_receber WHERE "
    "c2.lancamento = m.lancamento) dr ON dr.documento IS NOT NULL");
// The same joined and grouped by the receipt's primary key, for the pass over the receipts
// themselves instead of one lookup per receipt: the first document is min(r.documento), and the
// HAVING keeps the receipts of a booked sale or a fixed revenue.
const QString kReceberDoRecebimento = QStringLiteral(
    "JOIN caimov2 c2 ON c2.lancamento = m.lancamento JOIN receber r ON r.lancamento = c2.lanc_receber LEFT "
    "JOIN vendas1 s ON s.numero = r.documento AND s.lancado = 'S'");
const QString kRecebimentoDeVenda = QStringLiteral(
    "HAVING min(r.documento) IS NOT NULL AND bool_or(r.id_receitafixa > 0 OR s.numero IS NOT NULL)");

// The card payment of the sale or receipt itself, when it has no card installments of its own to
// count instead, else 0: what its expected credit is worked out on. Looked up by its own key: an
// installment row without an owner must not take every other card payment's money away.
// `temParcelas` says whether it has them.
QString cartaoACreditar(const QString& a, const QString& temParcelas) {
    return QStringLiteral("CASE WHEN %1.cartao > 0 AND NOT (%1.antecipacao = 'N' AND %2) THEN %1.cartao ELSE "
                          "0 END AS cartao")
        .arg(a, temParcelas);
}
QString cartaoACreditar(const QString& a, const QString& chave, const QString& parcelas) {
    return cartaoACreditar(
        a, QStringLiteral("EXISTS (SELECT 1 FROM %3 t WHERE t.%2 = %1.%2 OFFSET 0)").arg(a, chave, parcelas));
}

// A pass over the sales or receipts themselves, ready for the merge. OFFSET 0 keeps the merge's
// test of the value out of the pass's own grouping, where the means and card expressions would
// otherwise be worked out a second time for every sale or receipt.
QString passeProprio(const QString& interno) {
    return QStringLiteral(
               "SELECT documento, codigo_cliente, lancamento, nome_cliente, data, caixa + cartao AS "
               "valor, meios | CASE WHEN cartao > 0 THEN %2 ELSE 0 END AS meios FROM (%1 OFFSET 0) o")
        .arg(interno)
        .arg(kBitCartao);
}

// A line's id numbers the lines as they are made: the first pass's from 1, each later pass's after
// every number the passes before it may have given (its first rows, then its order within it).
const QString kColunasLinha = QStringLiteral(
    "INSERT INTO %1 AS t (documento, codigo_cliente, lancamento, nome_cliente, data, total, meios, id) ");

// Makes the table of the first pass's rows (documento, codigo_cliente, lancamento, nome_cliente,
// data, valor, meios), one per document, as they come: nothing to group and nothing to merge with.
// A row that brings no money makes no line. Made from its rows, the table is filled by a statement
// the database may run in parallel workers (an insert into a table made before never is). Gives the
// number of lines.
qint64 primeiroPasse(db::Connection& c, const QString& tabela, const QString& linhas,
                     const db::Params& params) {
    return c
        .exec(
            QStringLiteral(
                "CREATE UNLOGGED TABLE %1 AS SELECT CAST(row_number() OVER () AS integer) AS id, lancamento, "
                "coalesce(codigo_cliente, 0) AS codigo_cliente, coalesce(documento, 0) AS documento, "
                "CAST(nome_cliente AS VARCHAR(100)) AS nome_cliente, data, CAST(valor AS NUMERIC(14,2)) AS "
                "total, meios FROM (%2) x WHERE valor <> 0")
                .arg(tabela, linhas),
            params)
        .affected();
}

// The statement that adds rows with the first pass's columns, each after the number of its source
// (`fonte`), to the lines, as if each source were merged after the one before it: a document's line
// is created by the first source with a row of it that brings money, taking that source's first
// entry and name, and takes the last date of the last source that has it; its total and means
// gather every row's. A new line's id follows `:pId`.
QString juntaFontes(const QString& tabela, const QString& linhas) {
    return kColunasLinha.arg(tabela) +
           QStringLiteral(
               "SELECT documento, codigo_cliente, (array_agg(lancamento ORDER BY fonte))[1], "
               "(array_agg(nome_cliente ORDER BY fonte))[1], (array_agg(data ORDER BY fonte DESC))[1], "
               "sum(valor), bit_or(meios), CAST(:pId + row_number() OVER () AS integer) FROM (SELECT fonte, "
               "coalesce(documento, 0) AS documento, "
               "coalesce(codigo_cliente, 0) AS codigo_cliente, min(lancamento) AS lancamento, "
               "min(nome_cliente) AS nome_cliente, max(data) AS data, sum(valor) AS valor, bit_or(meios) "
               "AS meios FROM (%1) x WHERE valor <> 0 GROUP BY 1, 2, 3) y GROUP BY 1, 2 ON CONFLICT "
               "(documento, codigo_cliente) DO UPDATE SET total = t.total + excluded.total, meios = "
               "t.meios | excluded.meios, data = excluded.data")
               .arg(linhas);
}

// The rows of the sources `fontes`, each with the first pass's columns, numbered in their order.
QString fontes(const QStringList& fontes) {
    QStringList uniao;
    for (qsizetype i = 0; i < fontes.size(); ++i)
        uniao << QStringLiteral("SELECT %1 AS fonte, * FROM (%2) f%1").arg(i).arg(fontes[i]);
    return uniao.join(QStringLiteral(" UNION ALL "));
}

// The card installments (`vendas4`, `e_cartao`) and post-dated cheques (`vendas5`) of the stations'
// booked sales falling due in the period, each with its sale; an anticipated sale's card
// installments are left out, its cheques still fall due.
const QString kVencendoVendas = QStringLiteral(
    "SELECT t.e_cartao, t.numero, t.valor, v.tipo, v.cartao, v.cheque_pre, v.codigo_cliente, v.nome_cliente, "
    "v.emissao FROM (SELECT true AS e_cartao, numero, valor, vencimento FROM vendas4 UNION ALL SELECT false, "
    "numero, valor, vencimento FROM vendas5) t JOIN vendas1 v ON v.numero = t.numero WHERE v.estacao BETWEEN "
    ":pEstDe AND :pEstAte AND v.lancado = 'S' AND (NOT t.e_cartao OR v.antecipacao = 'N') AND t.vencimento "
    "BETWEEN :pPerDe AND :pPerAte");

// What falls due of the rows `vencendo` (kVencendoVendas's columns), each installment or cheque once
// per sale and value: `cartao` and `cheque`.
QString somaVencendoVendas(const QString& vencendo) {
    return QStringLiteral(
               "SELECT coalesce(sum(valor) FILTER (WHERE e_cartao), 0) AS cartao, coalesce(sum(valor) "
               "FILTER (WHERE NOT e_cartao), 0) AS cheque FROM (SELECT DISTINCT e_cartao, numero, "
               "valor FROM %1) x")
        .arg(vencendo);
}

// The lines' card installments (source 0) and post-dated cheques (source 1) of booked sales falling
// due in the period, from the rows `vencendo` (kVencendoVendas's) of the stations' own cash sales
// paid so, and of the sales whose receivable a receipt of the stations paid so: these last few
// are met from the documents those receipts settled, each row in one branch only.
QString vencimentosVendas(const QString& vencendo) {
    const QString propria =
        QStringLiteral("v.tipo = 'V' AND CASE WHEN v.e_cartao THEN v.cartao ELSE v.cheque_pre END > 0");
    QStringList ramos{
        QStringLiteral(
            "SELECT CASE WHEN v.e_cartao THEN 0 ELSE 1 END AS fonte, v.numero AS documento, "
            "v.codigo_cliente, rv.lancamento, v.nome_cliente, v.emissao AS data, v.valor, CASE WHEN "
            "v.e_cartao THEN %1 ELSE %2 END AS meios FROM %3 v %4 WHERE v.valor > 0 AND %5")
            .arg(kBitCartao)
            .arg(kBitChequePre)
            .arg(vencendo, kRecebidas, propria)};
    int fonte = 0;
    for (const auto& [tabela, meio, bit, naoAntecipada] :
         {std::tuple{"vendas4", "cartao", kBitCartao, true},
          std::tuple{"vendas5", "cheque_pre", kBitChequePre, false}}) {
        const QString deste =
            QStringLiteral("v.tipo = 'V' AND v.%1 > 0 AND v.estacao BETWEEN :pEstDe AND :pEstAte")
                .arg(QLatin1String(meio));
        ramos << QStringLiteral(
                     "SELECT %1 AS fonte, v.numero AS documento, v.codigo_cliente, rv.lancamento, "
                     "v.nome_cliente, v.emissao AS data, t.valor, %2 AS meios FROM %3 t JOIN vendas1 v ON "
                     "v.numero = t.numero %4 WHERE t.vencimento BETWEEN :pPerDe AND :pPerAte AND t.valor > 0 "
                     "AND v.lancado = 'S'%5 AND (%6) IS NOT TRUE AND v.numero IN (SELECT r.documento FROM "
                     "receber r JOIN caimov2 c2 ON c2.lanc_receber = r.lancamento JOIN caimov1 m ON "
                     "m.lancamento = c2.lancamento WHERE r.recebido = 'S' AND m.operacao = 'R' AND "
                     "m.estornado = 'N' AND m.%7 > 0 AND m.estacao BETWEEN :pEstDe AND :pEstAte)")
                     .arg(QString::number(fonte++), QString::number(bit), QLatin1String(tabela), kRecebidas,
                          naoAntecipada ? QStringLiteral(" AND v.antecipacao = 'N'") : QString(), deste,
                          QLatin1String(meio));
    }
    return ramos.join(QStringLiteral(" UNION ALL "));
}

// Card installments (`caimov4`) or post-dated cheques (`caimov5`) of live receipts falling due in
// the period.
QString vencimentosRecebimentos(const QString& tabela, const QString& meio, int bit, bool naoAntecipada) {
    return QStringLiteral(
               "SELECT dr.documento, m.codigo_cliente, m.lancamento, m.nome_cliente, m.data, t.valor, %3 AS "
               "meios FROM %1 t JOIN caimov1 m ON m.lancamento = t.lancamento %4 WHERE t.vencimento BETWEEN "
               ":pPerDe AND :pPerAte AND t.valor > 0 AND m.operacao = 'R' AND m.estornado = 'N' AND m.%2 > "
               "0%5 "
               "AND m.estacao BETWEEN :pEstDe AND :pEstAte AND dr.recebida")
        .arg(tabela, meio)
        .arg(bit)
        .arg(kDocumentosRecebimento, naoAntecipada ? QStringLiteral(" AND m.antecipacao = 'N'") : QString());
}

} // namespace

VencendoVendas preeche_tmp(db::Connection& c, const QString& tabela, const Periodo& p, int estacaoDe,
                           int estacaoAte, int dias, const std::function<void(int)>& aCadaPasse) {
    const db::Params params = parametros(p, estacaoDe, estacaoAte);
    // The passes over the sales and receipts themselves reach back to the look-back window.
    db::Params janela = params;
    janela.append({QStringLiteral("pJan"), p.de.addDays(-dias)});
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacaoDe, estacaoAte);
    int passe = 0;
    const auto feito = [&] {
        if (aCadaPasse)
            aCadaPasse(++passe);
    };

    // A sale or receipt of the look-back window before the period brings card money alone.
    const QString janelaCartao = QStringLiteral(" AND (%1.%2 >= :pPerDe OR %1.cartao > 0)");
    // The card money of the sales and of the receipts is worked out on each pass's own rows, each
    // read once for its line and its card: every card payment of a pass is one that the card
    // selection of the look-back window (booked cash sales, live receipts) would price.
    const CartaoPorLinha vendas = ConsultaCartaoSobre(
        VariantesCartao::MovimentoCompleto, periodoCartao, OrigemCartao::Venda,
        QStringLiteral(
            "SELECT v.numero AS chave, v.codigo_cliente, r.lancamento, v.nome_cliente, "
            "v.emissao AS data, %2, %3, v.tipo_cartao, v.tipo_cartao_credito, v.bandeira, "
            "v.descricao_cartao, "
            "v.antecipacao FROM vendas1 v %1 WHERE v.tipo = 'V' AND v.lancado = 'S' AND v.emissao BETWEEN "
            ":pJan AND :pPerAte AND v.estacao BETWEEN :pEstDe AND :pEstAte AND %4%5")
            .arg(kRecebidasDaVenda, meiosCaixa(QStringLiteral("v"), QStringLiteral("emissao")),
                 cartaoACreditar(QStringLiteral("v"), QStringLiteral("t4.numero IS NOT NULL")),
                 algumMeio(QStringLiteral("v")),
                 janelaCartao.arg(QStringLiteral("v"), QStringLiteral("emissao"))));
    const qint64 primeiras = primeiroPasse(
        c, tabela,
        passeProprio(QStringLiteral("SELECT chave AS documento, codigo_cliente, lancamento, "
                                    "nome_cliente, data, caixa, meios, coalesce(valor_cartao, 0) AS "
                                    "cartao FROM (%1) k")
                         .arg(vendas.sql)),
        janela + vendas.params);
    // The key the later passes merge on, built once over the first pass's rows (one per sale)
    // rather than kept up while each of them goes in.
    c.exec(QStringLiteral("CREATE UNIQUE INDEX ON %1 (documento, codigo_cliente)").arg(tabela));
    feito();
    // The sales' card installments, then their post-dated cheques; what falls due of the stations'
    // sales is read once, for these lines and for the totals.
    db::Params vencimentos = params;
    vencimentos.append({QStringLiteral("pId"), primeiras});
    const db::Result vence =
        c.exec(QStringLiteral(
                   "WITH d AS MATERIALIZED (%1), l AS (%2 RETURNING 1) SELECT s.*, (SELECT count(*) FROM l) "
                   "AS escritas FROM (%3) s")
                   .arg(kVencendoVendas, juntaFontes(tabela, vencimentosVendas(QStringLiteral("d"))),
                        somaVencendoVendas(QStringLiteral("d"))),
               vencimentos);
    feito();
    // Receipts of a booked sale's installments or of a fixed revenue's, then their card installments
    // and their post-dated cheques.
    const CartaoPorLinha recebimentos = ConsultaCartaoSobre(
        VariantesCartao::MovimentoCompleto, periodoCartao, OrigemCartao::Recebimento,
        QStringLiteral(
            "SELECT m.lancamento AS chave, min(r.documento) AS documento, m.codigo_cliente, "
            "m.nome_cliente, m.data, %2, %3, m.tipo_cartao, m.tipo_cartao_credito, m.bandeira, "
            "m.descricao_cartao, m.antecipacao FROM caimov1 m %1 WHERE m.operacao = 'R' AND "
            "m.estornado = 'N' AND m.data BETWEEN :pJan AND :pPerAte AND m.estacao BETWEEN :pEstDe AND "
            ":pEstAte AND %4%6 GROUP BY m.lancamento %5")
            .arg(
                kReceberDoRecebimento, meiosCaixa(QStringLiteral("m"), QStringLiteral("data")),
                cartaoACreditar(QStringLiteral("m"), QStringLiteral("lancamento"), QStringLiteral("caimov4")),
                algumMeio(QStringLiteral("m")), kRecebimentoDeVenda,
                janelaCartao.arg(QStringLiteral("m"), QStringLiteral("data"))));
    c.exec(juntaFontes(
               tabela,
               fontes({passeProprio(QStringLiteral("SELECT documento, codigo_cliente, chave AS lancamento, "
                                                   "nome_cliente, data, caixa, meios, coalesce(valor_cartao, "
                                                   "0) AS cartao FROM (%1) k")
                                        .arg(recebimentos.sql)),
                       vencimentosRecebimentos(QStringLiteral("caimov4"), QStringLiteral("cartao"),
                                               kBitCartao, true),
                       vencimentosRecebimentos(QStringLiteral("caimov5"), QStringLiteral("cheque_pre"),
                                               kBitChequePre, false)})),
           janela + recebimentos.params +
               db::Params{
                   {QStringLiteral("pId"), primeiras + vence.integerOr(0, QStringLiteral("escritas"), 0)}});
    feito();
    return {decimal(vence, QStringLiteral("cartao")), decimal(vence, QStringLiteral("cheque"))};
}

namespace {

// The description of a line's means ("DINHEIRO, CARTÃO"), from the bits of the column `meios`:
// worked out as the lines are read, instead of a second write of every line of the table.
QString DescricaoMeios(const QString& meios) {
    QStringList nomes;
    for (const auto& [bit, nome] : kMeiosDescricao)
        nomes << QStringLiteral("CASE WHEN %1 & %2 <> 0 THEN '%3' END")
                     .arg(meios)
                     .arg(bit)
                     .arg(QString::fromUtf8(nome));
    return QStringLiteral("concat_ws(', ', %1)").arg(nomes.join(u','));
}

} // namespace

namespace {

// What falls due in the period, `dias` the look-back window of its card credits: the card credits
// of the sales and of the receipts, the count of sales in installments without a fee, and the
// installments and cheques due of each, read in one statement.
ACairMovimento aCair(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte, int dias,
                     const std::optional<VencendoVendas>& vendasLidas = std::nullopt) {
    db::Params params = parametros(p, estacaoDe, estacaoAte);
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacaoDe, estacaoAte);
    const auto cartao = [&](OrigemCartao origem) {
        SelecaoCartao s;
        s.origem = origem;
        s.de = p.de.addDays(-dias);
        s.ate = p.ate;
        s.estacaoDe = estacaoDe;
        s.estacaoAte = estacaoAte;
        // The report's lines price the sales in installments by the ranges of the settings: those
        // whose count lies in none are counted for the alert.
        return ConsultaCartaoAVista(VariantesCartao::MovimentoCompleto, periodoCartao, s);
    };
    const CartaoPorLinha vendas = cartao(OrigemCartao::Venda);
    const CartaoPorLinha recebimentos = cartao(OrigemCartao::Recebimento);
    // Both selections take the same parameters.
    params << vendas.params;
    // Each installment or cheque once per document and value. A document's card installments and
    // its post-dated cheques are looked up together: over a long period the database reads all the
    // receipts to find their owners, once for both kinds instead of once for each. Anticipated card
    // installments count nothing; cheques count whatever the anticipation. The sales' were read
    // with the lines when they are given.
    const QString vencendoRecebimentos = QStringLiteral(
        "SELECT coalesce(sum(valor) FILTER (WHERE cartao), 0) AS cartao, coalesce(sum(valor) FILTER (WHERE "
        "NOT "
        "cartao), 0) AS cheque FROM (SELECT DISTINCT t.cartao, t.lancamento, t.valor FROM (SELECT true AS "
        "cartao, lancamento, valor, vencimento FROM caimov4 UNION ALL SELECT false, lancamento, valor, "
        "vencimento FROM caimov5) t JOIN caimov1 d ON d.lancamento = t.lancamento WHERE d.estacao BETWEEN "
        ":pEstDe AND :pEstAte AND d.operacao = 'R' AND d.estornado = 'N' AND (NOT t.cartao OR d.antecipacao "
        "= "
        "'N') AND t.vencimento BETWEEN :pPerDe AND :pPerAte) x");
    const QString vencendoVendas =
        vendasLidas ? QStringLiteral("SELECT NULL::numeric AS cartao, NULL::numeric AS cheque")
                    : somaVencendoVendas(QStringLiteral("(%1) d").arg(kVencendoVendas));
    const db::Result r = c.exec(
        QStringLiteral(
            "SELECT cv.valor AS cartao_vendas, cv.sem_faixa, cr.valor AS cartao_recebimentos, vv.cartao "
            "AS vence_cartao_vendas, vv.cheque AS vence_cheque_vendas, vr.cartao AS "
            "vence_cartao_recebimentos, vr.cheque AS vence_cheque_recebimentos FROM (%1) cv, (%2) cr, "
            "(%3) vv, (%4) vr")
            .arg(vendas.sql, recebimentos.sql, vencendoVendas, vencendoRecebimentos),
        params);
    const auto valor = [&](const char* coluna) { return decimal(r, QString::fromLatin1(coluna)); };
    ACairMovimento a;
    const VencendoVendas deVendas =
        vendasLidas ? *vendasLidas
                    : VencendoVendas{valor("vence_cartao_vendas"), valor("vence_cheque_vendas")};
    a.cartao = ArredondaValor(valor("cartao_vendas")) + ArredondaValor(valor("cartao_recebimentos")) +
               deVendas.cartao + valor("vence_cartao_recebimentos");
    a.cheque = deVendas.cheque + valor("vence_cheque_recebimentos");
    a.cartaoSemFaixa = int(r.integerOr(0, QStringLiteral("sem_faixa"), 0));
    return a;
}

} // namespace

ACairMovimento ConsultaACairMovimento(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte) {
    return aCair(c, p, estacaoDe, estacaoAte, DiasJanelaCartao(c, estacaoDe, estacaoAte));
}

TotalizadoresMovimento CalculaTotalizadores(const db::Result& totais, const ACairMovimento& aCair) {
    TotalizadoresMovimento t{aCair.cartao, aCair.cheque, {}, {}, {}};
    t.cartao =
        decimal(totais, QStringLiteral("cartao")) + t.cartaoCai - decimal(totais, QStringLiteral("cartao_g"));
    t.cheque = decimal(totais, QStringLiteral("cheque_pre")) + t.chequeCai -
               decimal(totais, QStringLiteral("cheque_pre_g"));
    t.total = decimal(totais, QStringLiteral("dinheiro")) + decimal(totais, QStringLiteral("cheque_bom")) +
              decimal(totais, QStringLiteral("ticket")) + decimal(totais, QStringLiteral("outros")) +
              t.cartao + t.cheque;
    return t;
}

void ParametrosTotalizadores(Report& r, const TotalizadoresMovimento& t) {
    r.setParam(QStringLiteral("pCARTAO"), Dinheiro(t.cartao));
    r.setParam(QStringLiteral("pCHEQUE"), Dinheiro(t.cheque));
    r.setParam(QStringLiteral("pCARTAO_CAI"), Dinheiro(t.cartaoCai));
    r.setParam(QStringLiteral("pCHEQUE_CAI"), Dinheiro(t.chequeCai));
    r.setParam(QStringLiteral("pTOTAL"), Dinheiro(t.total));
}

MovimentoCaixaCompleto ConsultaMovimentoCaixaCompleto(db::Connection& c, const Periodo& p, int estacaoDe,
                                                      int estacaoAte, int estacaoTrabalho,
                                                      const std::function<void(int)>& aCadaPasse) {
    MovimentoCaixaCompleto m;
    // The lines and the totals read one state of the tables, however the stations keep booking;
    // the scratch table is made and dropped in it, with one commit.
    db::Transaction leitura(c, db::Isolation::RepeatableRead);
    // A run reads the same few tables over and over, from memory: a page read out of order costs
    // about what one read in order does, as on the solid-state disks of a store's server. Told so
    // for this run alone, the database looks the sales of the installments falling due up one by
    // one instead of reading every sale in key order.
    c.exec(QStringLiteral("SET LOCAL random_page_cost = 1.1"));
    const int dias = DiasJanelaCartao(c, estacaoDe, estacaoAte);
    VencendoVendas vendasVencendo;
    {
        TabelaTrabalhoCaixa tmp(c, QStringLiteral("TMP_RELATORIOMOVIMENTACAOCAIXA"), estacaoTrabalho);
        try {
            vendasVencendo = preeche_tmp(c, tmp.nome(), p, estacaoDe, estacaoAte, dias, aCadaPasse);
            // One read serves both lists: each line is its own entry, in the same order. A line whose
            // sources add up to nothing or less is left out here rather than deleted first.
            m.linhas = c.exec(
                QStringLiteral("SELECT id, lancamento, documento, codigo_cliente, nome_cliente, %2 AS "
                               "descricao, data, total FROM %1 WHERE total > 0 ORDER BY lancamento, id")
                    .arg(tmp.nome(), DescricaoMeios(QStringLiteral("meios"))));
        } catch (...) {
            // Undone before the table is dropped: a failed statement leaves the transaction
            // refusing the drop, and the rollback takes the table away with the rest.
            try {
                leitura.rollback();
            } catch (const std::exception&) {
                // A lost connection takes the table's use with it; the next run empties what is left.
            }
            throw;
        }
    }
    const db::Params params = parametros(p, estacaoDe, estacaoAte);
    const auto movimentos = [&](const QString& operacao, const QString& colunas) {
        return c.exec(
            QStringLiteral(
                "SELECT lancamento, data, historico, nome_cliente, %2, coalesce(dinheiro, 0) + "
                "coalesce(cheque_bom, 0) + coalesce(cheque_pre, 0) + coalesce(cartao, 0) + "
                "coalesce(outros, 0) + coalesce(ticket, 0) AS total FROM caimov1 WHERE operacao = "
                "'%1' AND estornado = 'N' AND data BETWEEN :pPerDe AND :pPerAte AND estacao BETWEEN "
                ":pEstDe AND :pEstAte ORDER BY data, lancamento")
                .arg(operacao, colunas),
            params);
    };
    m.sangrias = movimentos(QStringLiteral("G"), QStringLiteral("codigo_fornecedor, nome_fornecedor, "
                                                                "codigo_despesa, nome_despesa"));
    m.suprimentos = movimentos(QStringLiteral("U"), QStringLiteral("codigo_receita, nome_receita"));
    m.totais = ConsultaTotaisMovimento(c, p, estacaoDe, estacaoAte);
    const ACairMovimento vence = aCair(c, p, estacaoDe, estacaoAte, dias, vendasVencendo);
    leitura.commit();
    const TotalizadoresMovimento t = CalculaTotalizadores(m.totais, vence);
    m.cartaoSemFaixa = vence.cartaoSemFaixa;
    m.cartaoTotal = t.cartaoCai;
    m.chequePre = t.chequeCai;
    m.cartao = t.cartao;
    m.cheque = t.cheque;
    m.total = t.total;
    return m;
}

namespace {

Element rotulo(const char* t, double x, double y, double w) {
    return text(lit(QString::fromUtf8(t)), x, y, w, 4.5).font(arial(8, true));
}

Element campo(const Expr& e, double x, double y, double w) {
    return text(e, x, y, w, 4.5).font(arial(8));
}

// A list under its title: the column heads, one line per row.
DataBand lista(const QString& vista, const char* titulo,
               const QList<std::tuple<const char*, Expr, double, bool>>& colunas, double w) {
    Band cab(12);
    cab << text(lit(QString::fromUtf8(titulo)), 0, 0.5, w, 5).font(arial(10, true)).center();
    Band det(5);
    double x = 0;
    for (const auto& [t, e, lw, direita] : colunas) {
        Element h = rotulo(t, x, 6, lw - 1);
        Element d = campo(e, x, 0.3, lw - 1);
        if (direita) {
            h.right();
            d.right();
        } else {
            // A long name or history goes on in its own column, the line growing for it.
            d.wrap();
        }
        cab << h;
        det << d;
        x += lw;
    }
    cab << hline(0, 11, w);
    return DataBand(vista).withHeader(cab).withDetail(det);
}

} // namespace

Report RelatorioMovimentoCaixaCompleto() {
    Report r(QStringLiteral("Relatorio"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    const Format dinheiro = FormatoDinheiro().zeroWhenEmpty();
    const auto f = [](const char* col, const Format& fmt = Format()) {
        return field(QString::fromLatin1(col), fmt);
    };
    const auto codigoNome = [](const char* codigo, const char* nome) {
        return field(QString::fromLatin1(codigo)) + lit(QStringLiteral(" - ")) +
               field(QString::fromLatin1(nome));
    };
    // Lançamento, Codigo/Cliente, Total, then the line's Descrição, Data and Documento/Os; each
    // column as wide as its bold heading needs, the description taking the rest.
    const double lanc = 21, codigo = 52, total = 24, data = 18.5, documento = 24.5;
    const double resto = w - lanc - codigo - total;
    const double descricao = resto - data - documento;
    DataBand lancamentos =
        lista(QStringLiteral("Lancamentos"), "VENDAS / RECEBIMENTOS",
              {{"Lançamento", f("lancamento"), lanc, false},
               {"Codigo/Cliente", codigoNome("codigo_cliente", "nome_cliente"), codigo, false},
               {"Total", f("total", dinheiro), total, true},
               {"Descrição", lit(QString()), descricao, false},
               {"Data", lit(QString()), data, false},
               {"Documento/Os", lit(QString()), documento, false}},
              w);
    Band linha(5);
    const double x = lanc + codigo + total;
    // "DINHEIRO, CHEQUE BOM, CARTÃO" and longer lists of means go on over a second line.
    linha << campo(f("descricao"), x, 0.3, descricao - 1).wrap()
          << campo(f("data", Format::shortDate()), x + descricao, 0.3, data - 1)
          << campo(f("documento"), x + descricao + data, 0.3, documento - 1);
    // Entries of sales and of receipts come from two numberings: a line is its own master.
    DataBand linhas(QStringLiteral("Tabela"));
    linhas.withDetail(linha).linkedTo(QStringLiteral("Lancamentos"), QStringLiteral("id"),
                                      QStringLiteral("id"));
    lancamentos.child(linhas);
    p.add(lancamentos);
    const auto historico = [](const char* cliente, const char* hist) {
        return field(QString::fromLatin1(cliente)) + lit(QStringLiteral(" ")) +
               field(QString::fromLatin1(hist));
    };
    p.add(lista(QStringLiteral("SANGRIAS"), "SANGRIAS",
                {{"Lançamento", f("lancamento"), lanc, false},
                 {"Codigo/Despesa", codigoNome("codigo_despesa", "nome_despesa"), codigo, false},
                 {"Total", f("total", dinheiro), total, true},
                 {"Histórico", historico("nome_cliente", "historico"), resto - data, false},
                 {"Data", f("data", Format::shortDate()), data, false}},
                w));
    p.add(lista(QStringLiteral("SUPRIMENTO"), "SUPRIMENTOS",
                {{"Lançamento", f("lancamento"), lanc, false},
                 {"Codigo/Receita", codigoNome("codigo_receita", "nome_receita"), codigo, false},
                 {"Total", f("total", dinheiro), total, true},
                 {"Histórico", f("nome_cliente"), resto - data, false},
                 {"Data", f("data", Format::shortDate()), data, false}},
                w));
    p.add(BandaTotalizadoresMovimento(QStringLiteral("Tabela2"), w, "Total Juros..................."));
    return r;
}

Report RelatorioMovimentoCaixaCompleto(MovimentoCaixaCompleto&& dados) {
    Report r = RelatorioMovimentoCaixaCompleto();
    ParametrosTotalizadores(r, {dados.cartaoTotal, dados.chequePre, dados.cartao, dados.cheque, dados.total});
    r.bind(QStringLiteral("Tabela"), std::move(dados.linhas));
    r.bind(QStringLiteral("Lancamentos"), r.view(QStringLiteral("Tabela")));
    r.bind(QStringLiteral("SANGRIAS"), std::move(dados.sangrias));
    r.bind(QStringLiteral("SUPRIMENTO"), std::move(dados.suprimentos));
    r.bind(QStringLiteral("Tabela2"), std::move(dados.totais));
    return r;
}

} // namespace tulvar::cash
