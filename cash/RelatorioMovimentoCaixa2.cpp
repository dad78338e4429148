#include "cash/RelatorioMovimentoCaixa2.h"

#include "cash/CartaoCaixa.h"
#include "cash/JanelaRelatorioCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "cash/TabelaTrabalhoCaixa.h"
#include "parties/QuadroRelatorio.h"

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

const QString kColunas = QStringLiteral(
    "id SERIAL, lancamento INTEGER, codigo_cliente INTEGER NOT NULL, documento INTEGER NOT NULL, "
    "nome_cliente "
    "VARCHAR(100), data DATE, total NUMERIC(14,2), meios INTEGER NOT NULL");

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
// The same for the passes over the sales and receipts themselves, which are hundreds of thousands
// over a year of a busy shop: joined and grouped by the sale or receipt, so that the database
// picks one lookup per row for a short period and one grouped join for a long one.
const QString kRecebidasDaVenda =
    QStringLiteral("JOIN receber r ON r.documento = v.numero AND r.recebido = 'S'");
// The document a receipt's line is merged under: the first it settled (a receipt of several
// installments counts once); whether one of them was received, and whether one was a booked sale's
// or a fixed revenue's.
const QString kDocumentosRecebimento = QStringLiteral(
    "JOIN LATERAL (SELECT min(r.documento) AS documento, bool_or(r.recebido = 'S') AS recebida, "
    "bool_or(r.id_receitafixa > 0 OR EXISTS (SELECT 1 FROM vendas1 s WHERE s.numero = r.documento AND "
    "s.lancado = 'S')) AS de_venda FROM caimov2 c2 JOIN receber r ON r.lancamento = c2.lanc_receber WHERE "
    "c2.lancamento = m.lancamento) dr ON dr.documento IS NOT NULL");
// The same joined and grouped by the receipt, for the pass over the receipts themselves: the first
// document is min(r.documento), and HAVING keeps the receipts of a booked sale or a fixed revenue.
const QString kReceberDoRecebimento = QStringLiteral(
    "JOIN caimov2 c2 ON c2.lancamento = m.lancamento JOIN receber r ON r.lancamento = c2.lanc_receber LEFT "
    "JOIN vendas1 s ON s.numero = r.documento AND s.lancado = 'S'");
const QString kRecebimentoDeVenda = QStringLiteral(
    "HAVING min(r.documento) IS NOT NULL AND bool_or(r.id_receitafixa > 0 OR s.numero IS NOT NULL)");

// The period's card money of the sale or receipt itself, when it has no card installments of its own
// to count instead: its expected credit.
QString cartaoProprio(const QString& a, const QString& chave, const QString& parcelas) {
    return QStringLiteral(
               "CASE WHEN %1.cartao > 0 AND NOT (%1.antecipacao = 'N' AND %1.%2 IN (SELECT t.%2 FROM %3 t)) "
               "THEN coalesce(k.valor, 0) ELSE 0 END AS cartao")
        .arg(a, chave, parcelas);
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

// Adds one pass's rows (documento, codigo_cliente, lancamento, nome_cliente, data, valor, meios) to
// the lines: a document's line is created by its first row that brings money and takes the date
// of the last. The first pass (`primeiro`), into the empty table with one row per document, is
// written as it comes: nothing to group and nothing to merge with.
void junta(db::Connection& c, const QString& tabela, const QString& linhas, const db::Params& params,
           bool primeiro = false) {
    const QString colunas = QStringLiteral(
        "INSERT INTO %1 AS t (documento, codigo_cliente, lancamento, nome_cliente, data, total, meios) ");
    if (primeiro) {
        c.exec(colunas.arg(tabela) +
                   QStringLiteral("SELECT coalesce(documento, 0), coalesce(codigo_cliente, 0), lancamento, "
                                  "nome_cliente, data, valor, meios FROM (%1) x WHERE valor <> 0")
                       .arg(linhas),
               params);
        return;
    }
    c.exec(
        colunas.arg(tabela) +
            QStringLiteral("SELECT coalesce(documento, 0), coalesce(codigo_cliente, 0), min(lancamento), "
                           "min(nome_cliente), max(data), sum(valor), bit_or(meios) FROM (%1) x WHERE "
                           "valor <> 0 GROUP BY 1, 2 ON CONFLICT (documento, codigo_cliente) DO UPDATE SET "
                           "total = t.total + excluded.total, meios = t.meios | excluded.meios, data = "
                           "excluded.data")
                .arg(linhas),
        params);
}

// Card installments (`vendas4`) or post-dated cheques (`vendas5`) of booked sales falling due in
// the period: of cash sales paid so, or of sales whose receivable a receipt paid so.
QString vencimentosVendas(const QString& tabela, const QString& meio, int bit, bool naoAntecipada) {
    return QStringLiteral(
               "SELECT v.numero AS documento, v.codigo_cliente, rv.lancamento, v.nome_cliente, v.emissao AS "
               "data, t.valor, %3 AS meios FROM %1 t JOIN vendas1 v ON v.numero = t.numero %4 WHERE "
               "t.vencimento BETWEEN :pPerDe AND :pPerAte AND t.valor > 0 AND v.lancado = 'S'%5 AND ((v.tipo "
               "= "
               "'V' AND v.%2 > 0 AND v.estacao BETWEEN :pEstDe AND :pEstAte) OR v.numero IN (SELECT "
               "r.documento "
               "FROM receber r JOIN caimov2 c2 ON c2.lanc_receber = r.lancamento JOIN caimov1 m ON "
               "m.lancamento "
               "= c2.lancamento WHERE r.recebido = 'S' AND m.operacao = 'R' AND m.estornado = 'N' AND m.%2 > "
               "0 "
               "AND m.estacao BETWEEN :pEstDe AND :pEstAte))")
        .arg(tabela, meio)
        .arg(bit)
        .arg(kRecebidas, naoAntecipada ? QStringLiteral(" AND v.antecipacao = 'N'") : QString());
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

void preeche_tmp(db::Connection& c, const QString& tabela, const Periodo& p, int estacaoDe, int estacaoAte,
                 int dias, const std::function<void(int)>& aCadaPasse) {
    const db::Params params = parametros(p, estacaoDe, estacaoAte);
    // The passes over the sales and receipts themselves reach back to the look-back window.
    db::Params janela = params;
    janela.append({QStringLiteral("pJan"), p.de.addDays(-dias)});
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacaoDe, estacaoAte);
    const auto cartao = [&](OrigemCartao origem) {
        SelecaoCartao s;
        s.origem = origem;
        s.de = p.de.addDays(-dias);
        s.ate = p.ate;
        s.estacaoDe = estacaoDe;
        s.estacaoAte = estacaoAte;
        s.somenteAVista = false;
        return ConsultaCartaoPorLinha(VariantesCartao::MovimentoCompleto, periodoCartao, s);
    };
    int passe = 0;
    const auto feito = [&] {
        if (aCadaPasse)
            aCadaPasse(++passe);
    };

    const CartaoPorLinha vendas = cartao(OrigemCartao::Venda);
    junta(
        c, tabela,
        passeProprio(
            QStringLiteral(
                "SELECT v.numero AS documento, v.codigo_cliente, min(r.lancamento) AS lancamento, "
                "v.nome_cliente, v.emissao AS data, %2, %3 FROM vendas1 v %1 LEFT JOIN (%4) k ON k.chave = "
                "v.numero WHERE v.tipo = 'V' AND v.lancado = 'S' AND v.emissao BETWEEN :pJan AND :pPerAte "
                "AND v.estacao BETWEEN :pEstDe AND :pEstAte AND %5 GROUP BY v.numero, k.valor")
                .arg(kRecebidasDaVenda, meiosCaixa(QStringLiteral("v"), QStringLiteral("emissao")),
                     cartaoProprio(QStringLiteral("v"), QStringLiteral("numero"), QStringLiteral("vendas4")),
                     vendas.sql, algumMeio(QStringLiteral("v")))),
        janela + vendas.params, true);
    // The key the later passes merge on, built once over the first pass's rows (one per sale)
    // rather than kept up while each of them goes in.
    c.exec(QStringLiteral("CREATE UNIQUE INDEX ON %1 (documento, codigo_cliente)").arg(tabela));
    feito();
    junta(c, tabela, vencimentosVendas(QStringLiteral("vendas4"), QStringLiteral("cartao"), kBitCartao, true),
          params);
    feito();
    junta(c, tabela,
          vencimentosVendas(QStringLiteral("vendas5"), QStringLiteral("cheque_pre"), kBitChequePre, false),
          params);
    feito();
    // Receipts of a booked sale's installments or of a fixed revenue's.
    const CartaoPorLinha recebimentos = cartao(OrigemCartao::Recebimento);
    junta(
        c, tabela,
        passeProprio(
            QStringLiteral(
                "SELECT min(r.documento) AS documento, m.codigo_cliente, m.lancamento, m.nome_cliente, "
                "m.data, %2, %3 FROM caimov1 m %1 LEFT JOIN (%4) k ON k.chave = m.lancamento WHERE "
                "m.operacao = 'R' AND m.estornado = 'N' AND m.data BETWEEN :pJan AND :pPerAte AND m.estacao "
                "BETWEEN :pEstDe AND :pEstAte AND %5 GROUP BY m.lancamento, k.valor %6")
                .arg(kReceberDoRecebimento, meiosCaixa(QStringLiteral("m"), QStringLiteral("data")),
                     cartaoProprio(QStringLiteral("m"), QStringLiteral("lancamento"),
                                   QStringLiteral("caimov4")),
                     recebimentos.sql, algumMeio(QStringLiteral("m")), kRecebimentoDeVenda)),
        janela + recebimentos.params);
    feito();
    junta(c, tabela,
          vencimentosRecebimentos(QStringLiteral("caimov4"), QStringLiteral("cartao"), kBitCartao, true),
          params);
    feito();
    junta(c, tabela,
          vencimentosRecebimentos(QStringLiteral("caimov5"), QStringLiteral("cheque_pre"), kBitChequePre,
                                  false),
          params);
    feito();

    c.exec(QStringLiteral("DELETE FROM %1 WHERE total <= 0").arg(tabela));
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

ACairMovimento ConsultaACairMovimento(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte) {
    const db::Params params = parametros(p, estacaoDe, estacaoAte);
    ACairMovimento a;
    const int dias = DiasJanelaCartao(c, estacaoDe, estacaoAte);
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacaoDe, estacaoAte);
    for (const OrigemCartao origem : {OrigemCartao::Venda, OrigemCartao::Recebimento}) {
        SelecaoCartao s;
        s.origem = origem;
        s.de = p.de.addDays(-dias);
        s.ate = p.ate;
        s.estacaoDe = estacaoDe;
        s.estacaoAte = estacaoAte;
        a.cartao += CalculaCartao(c, VariantesCartao::MovimentoCompleto, periodoCartao, s).valor;
    }
    // Each installment or cheque once per document and value.
    const auto vencendo = [&](const QString& tabela, const QString& dono, const QString& condicao) {
        return c
            .exec(
                QStringLiteral("SELECT coalesce(sum(valor), 0) FROM (SELECT DISTINCT t.%2, t.valor FROM %1 t "
                               "JOIN %3 d ON d.%2 = t.%2 WHERE d.estacao BETWEEN :pEstDe AND :pEstAte AND %4 "
                               "AND t.vencimento BETWEEN :pPerDe AND :pPerAte) x")
                    .arg(tabela, dono,
                         dono == QLatin1String("numero") ? QStringLiteral("vendas1")
                                                         : QStringLiteral("caimov1"),
                         condicao),
                params)
            .decimal(0, 0)
            .value_or(Decimal());
    };
    const QString venda = QStringLiteral("d.lancado = 'S'");
    const QString recebimento = QStringLiteral("d.operacao = 'R' AND d.estornado = 'N'");
    const QString naoAntecipado = QStringLiteral(" AND d.antecipacao = 'N'");
    a.cartao +=
        vencendo(QStringLiteral("vendas4"), QStringLiteral("numero"), venda + naoAntecipado) +
        vencendo(QStringLiteral("caimov4"), QStringLiteral("lancamento"), recebimento + naoAntecipado);
    a.cheque = vencendo(QStringLiteral("vendas5"), QStringLiteral("numero"), venda) +
               vencendo(QStringLiteral("caimov5"), QStringLiteral("lancamento"), recebimento);
    return a;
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
    {
        TabelaTrabalhoCaixa tmp(c, QStringLiteral("TMP_RELATORIOMOVIMENTACAOCAIXA"), estacaoTrabalho,
                                kColunas);
        preeche_tmp(c, tmp.nome(), p, estacaoDe, estacaoAte, DiasJanelaCartao(c, estacaoDe, estacaoAte),
                    aCadaPasse);
        // One read serves both lists: each line is its own entry, in the same order.
        m.linhas =
            c.exec(QStringLiteral("SELECT id, lancamento, documento, codigo_cliente, nome_cliente, %2 AS "
                                  "descricao, data, total FROM %1 ORDER BY lancamento, id")
                       .arg(tmp.nome(), DescricaoMeios(QStringLiteral("meios"))));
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
    const TotalizadoresMovimento t =
        CalculaTotalizadores(m.totais, ConsultaACairMovimento(c, p, estacaoDe, estacaoAte));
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
    // Lançamento, Codigo/Cliente, Total, then the line's Descrição, Data and Documento/Os.
    const double resto = w - 18 - 62 - 24;
    const double descricao = resto - 22 - 22;
    DataBand lancamentos = lista(QStringLiteral("Lancamentos"), "VENDAS / RECEBIMENTOS",
                                 {{"Lançamento", f("lancamento"), 18, false},
                                  {"Codigo/Cliente", codigoNome("codigo_cliente", "nome_cliente"), 62, false},
                                  {"Total", f("total", dinheiro), 24, true},
                                  {"Descrição", lit(QString()), descricao, false},
                                  {"Data", lit(QString()), 22, false},
                                  {"Documento/Os", lit(QString()), 22, false}},
                                 w);
    Band linha(5);
    const double x = 18 + 62 + 24;
    linha << campo(f("descricao"), x, 0.3, descricao - 1)
          << campo(f("data", Format::shortDate()), x + descricao, 0.3, 21)
          << campo(f("documento"), x + descricao + 22, 0.3, 21);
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
                {{"Lançamento", f("lancamento"), 18, false},
                 {"Codigo/Despesa", codigoNome("codigo_despesa", "nome_despesa"), 62, false},
                 {"Total", f("total", dinheiro), 24, true},
                 {"Histórico", historico("nome_cliente", "historico"), resto - 22, false},
                 {"Data", f("data", Format::shortDate()), 22, false}},
                w));
    p.add(lista(QStringLiteral("SUPRIMENTO"), "SUPRIMENTOS",
                {{"Lançamento", f("lancamento"), 18, false},
                 {"Codigo/Receita", codigoNome("codigo_receita", "nome_receita"), 62, false},
                 {"Total", f("total", dinheiro), 24, true},
                 {"Histórico", f("nome_cliente"), resto - 22, false},
                 {"Data", f("data", Format::shortDate()), 22, false}},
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
