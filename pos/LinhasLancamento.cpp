/*
 * Copies the sale in progress from a station's work tables into the permanent ones and closes the
 * order, quote, table or room it came from. The steps share a TContextoLancamento:
 * ColunasLancamento supplies the columns to copy, GravaCabecalhoVenda draws the sale number and
 * fills the header values, and the later steps bind that number. Discounts are summed once the
 * lines are in, and the protocol comes after the receivables, whose keys it needs. In a pipeline
 * the protocol is split over GravaProtocolo, EnviaProtocolo and ProtocoloLido, called in that
 * order.
 */
#include "pos/LinhasLancamento.h"

#include "platform/db/Pipeline.h"
#include "platform/db/SessionMemo.h"

#include <QHash>
#include <QVariantMap>

namespace tulvar::pos {

namespace {

using db::identifier;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// "{1,2,3}": a list crosses as one array parameter, so that one statement serves every line.
QString ArrayTexto(const std::vector<QString>& valores) {
    // Nothing is quoted or escaped, so the values must be plain numbers or NULL, which PostgreSQL
    // reads as a null element. An empty list gives {}, an array that matches no row.
    QStringList l;
    for (const QString& v : valores)
        l << v;
    return u'{' + l.join(u',') + u'}';
}

// The result follows the order of `trabalho`; a column that one side lacks drops out, so the
// tables may differ without breaking the copy. `fora` holds the names the caller writes itself or
// leaves behind.
QStringList Comuns(const QStringList& trabalho, const QStringList& base, const QStringList& fora) {
    QStringList r;
    for (const QString& n : trabalho)
        if (base.contains(n) && !fora.contains(n))
            r << n;
    return r;
}

// The line mapping of a booking: each work line's key and the key its booked line gets.
struct TMapaLinhas {
    QString trabalho, lancadas, partes;
};

} // namespace

TColunasLancamento ColunasLancamento(db::Connection& c, const TTabelasVenda& t) {
    const QString w1 = t.nome(TabelaVenda::Vendas1), w2 = t.nome(TabelaVenda::Vendas2),
                  w6 = t.nome(TabelaVenda::Vendas6), w4 = t.nome(TabelaVenda::Vendas4),
                  w5 = t.nome(TabelaVenda::Vendas5);
    // Every table the booking copies from, in one look at the catalogue, once per session: the work
    // tables are made when the station starts.
    const QVariantMap por =
        db::sessionMemo(c, S("ColunasLancamento|") + w1 + u'|' + w2 + u'|' + w6 + u'|' + w4 + u'|' + w5, [&] {
            // The order by attnum matters: the lists keep the tables' column order, and dropping
            // the first column below relies on the key standing first. Negative attnum values are
            // system columns, and dropped columns stay in the catalogue until filtered out.
            const auto r = c.exec(
                S("SELECT t.relname, a.attname FROM pg_attribute a JOIN pg_class t ON t.oid = a.attrelid "
                  "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'public' AND a.attnum > 0 "
                  "AND NOT a.attisdropped AND t.relname IN (:w1, 'vendas1', :w2, 'vendas2', :w6, 'vendas6', "
                  ":w4, 'vendas4', :w5, 'vendas5') ORDER BY t.relname, a.attnum"),
                {{S("w1"), w1}, {S("w2"), w2}, {S("w6"), w6}, {S("w4"), w4}, {S("w5"), w5}});
            QHash<QString, QStringList> tabelas;
            for (int i = 0; i < r.rows(); ++i)
                tabelas[r.text(i, 0)] << r.text(i, 1);
            QVariantMap m;
            for (auto it = tabelas.cbegin(); it != tabelas.cend(); ++it)
                m.insert(it.key(), it.value());
            return QVariant(m);
        }).toMap();
    TColunasLancamento k;
    const auto col = [&por](const QString& t) { return por.value(t).toStringList(); };
    k.cabecalho = Comuns(col(w1), col(S("vendas1")), {S("numero")});
    // pk, numero and codigo_produto are written by GravaLinhasVenda with expressions of its own,
    // so keeping them here would name them twice in the INSERT. The other three stay behind in the
    // work table.
    k.linhas = Comuns(col(w2), col(S("vendas2")),
                      {S("pk"), S("numero"), S("codigo_produto"), S("numero_condicional"),
                       S("rateio_desconto"), S("puxou_orcamento")});
    k.servicos = Comuns(col(w6), col(S("vendas6")), {S("pk"), S("numero"), S("codigo_servico")});
    // mid(1) drops the first column by position, not by name.
    k.parcelasCartao = Comuns(col(w4).mid(1), col(S("vendas4")), {});
    k.cheques = Comuns(col(w5).mid(1), col(S("vendas5")), {});
    k.trabalhoParcelasCartao = col(w4);
    if (k.cabecalho.isEmpty())
        throw Failure(S("As tabelas da venda desta estação não foram encontradas."));
    return k;
}

void GravaCabecalhoVenda(TContextoLancamento& k) {
    // Expressions for header columns that are not plain copies; an entry takes effect just when
    // its column is among the shared ones. Commission follows the sale type: for V with a rate of
    // 3 and a total of 200, comissao is 3 and valor_comissao 6, and P does the same with the
    // comissao_prazo pair. numero_protocolo starts null and is filled by the protocol's statement.
    QHash<QString, QString> valores = {
        {S("lancado"), S("'S'")},
        {S("np"), S(":pNp")},
        {S("numero_mesa"), S("COALESCE(t.numero_mesa, '0')")},
        {S("estacao"), S("COALESCE(t.estacao, :pEst)")},
        {S("turno"), S("COALESCE(t.turno, 1)")},
        {S("comissao"), S("CASE WHEN t.tipo = 'V' THEN COALESCE(v.comissao, 0) ELSE t.comissao END")},
        {S("valor_comissao"),
         S("CASE WHEN t.tipo = 'V' THEN COALESCE(v.comissao, 0) * t.total / 100 ELSE t.valor_comissao END")},
        {S("comissao_prazo"),
         S("CASE WHEN t.tipo = 'P' THEN COALESCE(v.comissao_prazo, 0) ELSE t.comissao_prazo END")},
        {S("valor_comissao_prazo"),
         S("CASE WHEN t.tipo = 'P' THEN COALESCE(v.comissao_prazo, 0) * t.total / 100 "
           "ELSE t.valor_comissao_prazo END")},
        {S("numero_protocolo"), S("NULL")},
        {S("hora"), S(":pHora")},
        {S("documento"), S("CASE WHEN COALESCE(t.documento, 0) = 0 THEN n.numero ELSE t.documento END")},
    };
    QStringList nomes{S("numero")}, expressoes{S("n.numero")};
    for (const QString& col : k.colunas.cabecalho) {
        nomes << identifier(col);
        expressoes << valores.value(col, S("t.") + identifier(col));
    }
    // nextval sits in its own CTE so that numero and documento can share one drawn number. LIMIT 1
    // keeps it to one header even if the work table held more, and the LEFT JOIN lets a sale
    // without a known salesperson through. RETURNING hands back what later steps need, with no
    // second read.
    const auto r = k.c.exec(
        S("WITH n AS (SELECT nextval(pg_get_serial_sequence('vendas1', 'numero')) AS numero) "
          "INSERT INTO vendas1 (") +
            nomes.join(S(", ")) + S(") SELECT ") + expressoes.join(S(", ")) + S(" FROM (SELECT * FROM ") +
            k.tabelas.sql(TabelaVenda::Vendas1) +
            S(" LIMIT 1) t CROSS JOIN n LEFT JOIN vendedores v ON v.codigo = t.codigo_vendedor "
              "RETURNING numero, codigo_cliente, numero_mesa, tipo, turno, EXISTS (SELECT 1 FROM ") +
            k.tabelas.sql(TabelaVenda::Vendas3) + S(" p WHERE p.vencimento = :pHoje) AS parcela_hoje"),
        {{S("pNp"), k.venda.np},
         {S("pEst"), k.tabelas.estacao().toInt()},
         {S("pHora"), k.hora},
         {S("pHoje"), k.hoje}});
    if (r.rows() == 0)
        throw Failure(S("A venda em andamento não tem cabeçalho: inicie uma nova venda."));
    k.numero = r.integerOr(0, S("numero"), 0);
    k.codigoCliente = r.integerOr(0, S("codigo_cliente"), 0);
    k.numeroMesa = r.text(0, S("numero_mesa")).trimmed().toInt();
    k.tipo = r.text(0, S("tipo")).trimmed();
    k.turno = int(r.integerOr(0, S("turno"), 1));
    k.parcelaHoje = r.flag(0, S("parcela_hoje")).value_or(false);
}

void MarcaOrdemServico(TContextoLancamento& k) {
    if (!k.venda.OS_ATIVA)
        return;
    const db::Params p = {{S("pNum"), k.numero}, {S("pOs"), k.venda.NUMERO_OS}};
    // Test and mark are one statement: at read committed, a second sale waiting on the same row
    // tests venda again once the first commits, and changes nothing.
    const auto r = k.c.exec(S("UPDATE os1 SET venda = 'S', numero_venda = :pNum WHERE numero = :pOs "
                              "AND COALESCE(venda, 'N') <> 'S'"),
                            p);
    // An order number that matches no row passes without an error.
    if (r.affected() > 0)
        return;
    // Nothing changed: an order that exists was sold by another sale meanwhile.
    if (k.c.exec(S("SELECT 1 FROM os1 WHERE numero = :pOs"), {p[1]}).rows() > 0)
        throw TRecusaLancamento(kOsJaVendida);
}

// 10.00 over three sharing lines of 30.00 gives 3.33, 3.33 and 3.34. No value and a zero share
// differ for GravaLinhasVenda: without a value the line keeps its own discount, while a zero
// replaces it.
std::vector<std::optional<Decimal>> RateiaDescontoCabecalho(const Decimal& desconto,
                                                            const std::vector<TLinhaRateio>& linhas) {
    std::vector<std::optional<Decimal>> partes(linhas.size());
    if (desconto <= Decimal())
        return partes;
    Decimal soma;
    int ultima = -1;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].rateia) {
            soma += linhas[i].valor;
            ultima = int(i);
        }
    if (soma <= Decimal())
        return partes;
    const Decimal d = desconto.rounded(2, Rounding::HalfEven);
    Decimal usado;
    for (int i = 0; i <= ultima; ++i) {
        if (!linhas[i].rateia)
            continue;
        Decimal parte = i == ultima ? d - usado : (linhas[i].valor * d).divided(soma, 2, Rounding::HalfEven);
        // Shares rounded up can use up the discount before the last line. 0.03 over five lines of
        // 1.00 is 0.006 each, rounded to 0.01, so the first three take 0.01, the fourth is cut to
        // 0 and the last gets 0.
        if (parte > d - usado)
            parte = d - usado;
        // A line with a negative value would otherwise take a negative share and leave more for
        // the last one.
        if (parte < Decimal())
            parte = Decimal();
        usado += parte;
        partes[i] = parte;
    }
    return partes;
}

// Lines without a product code are left out here and so are not booked. An unset rateio_desconto
// counts as not sharing, and the header discount repeats on each row.
db::Read LeituraLinhasLancamento(const TTabelasVenda& t) {
    // The header's discount comes with them, as the header row copies it: one round trip.
    return {
        S("SELECT pk, rateio_desconto IS TRUE AS rateia, COALESCE(valor_total, 0) AS valor_total, (SELECT "
          "COALESCE(desconto, 0) FROM (SELECT desconto FROM ") +
            t.sql(TabelaVenda::Vendas1) + S(" LIMIT 1) h) AS desconto FROM ") + t.sql(TabelaVenda::Vendas2) +
            S(" WHERE codigo_produto IS NOT NULL ORDER BY pk"),
        {}};
}

void GravaLinhasVenda(TContextoLancamento& k) {
    const QString w2 = k.tabelas.sql(TabelaVenda::Vendas2);
    const auto [leitura, semParametros] = LeituraLinhasLancamento(k.tabelas);
    const auto linhas = k.c.exec(leitura, semParametros);
    if (linhas.rows() == 0)
        return;
    std::vector<TLinhaRateio> rateio;
    std::vector<QString> chaves, partes;
    for (int i = 0; i < linhas.rows(); ++i) {
        rateio.push_back(
            {linhas.flag(i, S("rateia")).value_or(false), linhas.decimalOr(i, S("valor_total"))});
        chaves.push_back(linhas.text(i, S("pk")));
    }
    // Row 0 is enough, as the rows carry the same header discount. NULL marks a line that keeps
    // its own.
    for (const auto& p : RateiaDescontoCabecalho(linhas.decimalOr(0, S("desconto")), rateio))
        partes.push_back(p ? p->toString() : S("NULL"));
    // The booked keys are drawn in the statement, in the work lines' order, so that the kit,
    // size/colour and lot rows find their line without a statement per line.
    const QString juncao = S(" JOIN m ON m.w = t.pk");

    const QString desconto = S("COALESCE(m.parte, t.desconto)");
    QStringList nomes{S("pk"), S("numero"), S("codigo_produto")},
        expressoes{S("m.novo"), S(":pNum"), S("t.codigo_produto")};
    for (const QString& col : k.colunas.linhas) {
        nomes << identifier(col);
        if (col == u"desconto")
            expressoes << desconto;
        else if (col == u"valor_total" && !k.venda.MOSTRA_DESCONTO_PRODUTO)
            expressoes << S("t.valor_total - COALESCE(") + desconto + u')';
        else if (col == u"codigo_cfop")
            expressoes << S("COALESCE(NULLIF(t.codigo_cfop, 0), 1)");
        else
            expressoes << S("t.") + identifier(col);
    }
    // The lines, their kit rows and their breakdowns in one statement: each part inserts into its
    // own table, in the order of its rows, and finds its booked line through the key drawn above.
    // The breakdowns are kept by product: each goes once, under the product's first line that has it.
    auto primeira = [&](const char* marca) -> QString {
        return S("(SELECT DISTINCT ON (t.codigo_produto) t.codigo_produto, m.novo FROM ") + w2 + S(" t") +
               juncao + S(" WHERE t.") + QLatin1String(marca) +
               S(" = 'S' ORDER BY t.codigo_produto, t.pk) f");
    };
    // m pairs each work key with its discount share and one new vendas2 key; the inner ORDER BY
    // makes the new keys rise with the old. The inserts take their keys from m because the parts
    // of one statement do not see each other's new rows in vendas2. Kit quantities are multiplied
    // by the line's: 2 of a component in a kit sold 3 times gives 6, at 6 times its cost.
    db::execLater(
        k.c,
        S("WITH m AS MATERIALIZED (SELECT s.w, s.parte, ") + ProximaChaveSql("vendas2", "pk") +
            S(" AS novo FROM (SELECT t.pk AS w, u.parte FROM ") + w2 +
            S(" t JOIN unnest(CAST(:pW AS bigint[]), CAST(:pD AS numeric[])) AS u(w, parte) ON u.w = t.pk "
              "ORDER BY t.pk) s), "
              "l AS (INSERT INTO vendas2 (") +
            nomes.join(S(", ")) + S(") SELECT ") + expressoes.join(S(", ")) + S(" FROM ") + w2 + S(" t") +
            juncao +
            S(" ORDER BY t.pk), "
              "k AS (INSERT INTO vendas2_kit (vendas2_pk, codigo_produto, qtd, custo, custo_total) "
              "SELECT m.novo, pkit.codigo_produto_kit, pkit.qtd * t.qtd, pkit.custo, pkit.custo * (pkit.qtd "
              "* t.qtd) FROM ") +
            w2 + S(" t") + juncao +
            S(" JOIN produtos_kit pkit ON pkit.codigo_produto = t.codigo_produto WHERE t.tipo = 'K' "
              "ORDER BY t.pk, pkit.pk), "
              "g AS (INSERT INTO vendas_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd, "
              "vendas2_pk) SELECT :pNum, g.codigo_produto, g.codigo_cor, g.codigo_tamanho, g.qtd, f.novo "
              "FROM ") +
            k.tabelas.sql(TabelaVenda::Grade) + S(" g JOIN ") + primeira("grade") +
            S(" ON f.codigo_produto = g.codigo_produto ORDER BY g.pk) "
              "INSERT INTO vendas_lote (numero, codigo_produto, lote_pk, lote, qtd, vendas2_pk) "
              "SELECT :pNum, l.codigo_produto, l.lote_pk, l.lote, l.qtd, f.novo FROM ") +
            k.tabelas.sql(TabelaVenda::Lote) + S(" l JOIN ") + primeira("lote") +
            S(" ON f.codigo_produto = l.codigo_produto ORDER BY l.pk"),
        {{S("pW"), ArrayTexto(chaves)}, {S("pD"), ArrayTexto(partes)}, {S("pNum"), k.numero}});
}

void SomaDescontoCabecalho(TContextoLancamento& k) {
    // Reads the booked vendas2 rows, so it has to come after GravaLinhasVenda. When no line has a
    // discount the sum is null or 0, fails s.d > 0 and leaves the header as it is.
    db::execLater(k.c,
                  S("UPDATE vendas1 SET desconto = s.d FROM (SELECT SUM(desconto) AS d FROM vendas2 "
                    "WHERE numero = :pNum) s WHERE vendas1.numero = :pNum AND s.d > 0 "
                    "AND (CAST(:pMostra AS boolean) OR COALESCE(vendas1.desconto, 0) <= 0)"),
                  {{S("pNum"), k.numero}, {S("pMostra"), k.venda.MOSTRA_DESCONTO_PRODUTO}});
}

void GravaServicosVenda(TContextoLancamento& k) {
    QStringList nomes{S("numero"), S("codigo_servico")}, expressoes{S(":pNum"), S("t.codigo_servico")};
    for (const QString& col : k.colunas.servicos) {
        nomes << identifier(col);
        expressoes << S("t.") + identifier(col);
    }
    db::execLater(k.c,
                  S("INSERT INTO vendas6 (") + nomes.join(S(", ")) + S(") SELECT ") +
                      expressoes.join(S(", ")) + S(" FROM ") + k.tabelas.sql(TabelaVenda::Vendas6) +
                      S(" t ORDER BY t.pk"),
                  {{S("pNum"), k.numero}});
}

void MarcaOrcamento(TContextoLancamento& k) {
    if (k.venda.numeroorcamento == 0)
        return;
    // Unlike a service order, a quote that fails a condition is left unmarked without stopping the
    // sale. Validity includes its last day: one issued on the 1st with 10 days is still taken on
    // the 11th.
    db::execLater(k.c,
                  S("UPDATE orcamentos1 o SET venda = 'S', numero_venda = :pNum WHERE o.numero = :wN "
                    "AND o.codigo_cliente = :pCod AND o.lancado = 'S' AND o.venda = 'N' "
                    "AND o.emissao + o.qtd_dias_validade_precos >= :pData "
                    "AND EXISTS (SELECT 1 FROM orcamentos2 i WHERE i.numero = o.numero)"),
                  {{S("pNum"), k.numero},
                   {S("wN"), k.venda.numeroorcamento},
                   {S("pCod"), k.codigoCliente},
                   {S("pData"), k.hoje}});
}

void LiberaMesa(TContextoLancamento& k) {
    if (k.numeroMesa < 1)
        return;
    const db::Params p = {{S("pMesa"), k.numeroMesa}, {S("pData"), k.hoje}, {S("pHora"), k.hora}};
    switch (k.venda.origemMesa) {
    case TOrigemMesa::Desconhecida:
        return;
    case TOrigemMesa::Mesa:
        db::execLater(k.c, S("DELETE FROM mesa2 WHERE numero_mesa = :pMesa"), {p[0]});
        db::execLater(
            k.c,
            S("UPDATE mesa1 SET data = :pData, hora = :pHora, codigo_vendedor = NULL, nome_vendedor = NULL, "
              "sub_total = 0, total_pessoas = 0, total_dividido = 0, status = 0, total = 0 "
              "WHERE numero = :pMesa"),
            p);
        return;
    case TOrigemMesa::Apartamento:
        db::execLater(k.c, S("DELETE FROM apartamentos2 WHERE numero_apartamento = :pMesa"), {p[0]});
        db::execLater(
            k.c,
            S("UPDATE apartamentos1 SET data_entrada = :pData, hora_entrada = :pHora, codigo_vendedor = "
              "NULL, "
              "nome_vendedor = NULL, codigo_cliente = NULL, nome_cliente = NULL, credito_cliente = 0, "
              "subtotal = 0, status = 0, total = 0 WHERE numero = :pMesa"),
            p);
        // The reservation is found by room, customer and an arrival from ten days ago up to today;
        // later ones for the same customer remain. The customer comes from the booked header, as
        // the room's row has just lost it.
        db::execLater(k.c,
                      S("DELETE FROM reservas WHERE numero_apartamento = :pMesa AND codigo_cliente = :pCli "
                        "AND data_entrada BETWEEN CAST(:pData AS date) - 10 AND :pData"),
                      {p[0], p[1], {S("pCli"), k.codigoCliente}});
        return;
    }
}

qint64 MontaProtocolo(const QDate& dia, int contador) {
    const QString doze = dia.toString(S("yyyyMMdd")) + QString::number(contador).rightJustified(4, u'0');
    int soma = 0;
    // The digits weigh 1 and 3 in turn from the left. If the day's eight weighted digits add up to
    // 35 and the counter is 7, written 0007, the sum is 35 + 21 = 56 and the check digit 4. The
    // outer % 10 turns 10 into 0. The counter must stay within 0 to 9999, as a longer one is not
    // cut and would push the digits out of place.
    for (int i = 0; i < 12; ++i)
        soma += doze[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return QString(doze + QString::number((10 - soma % 10) % 10)).toLongLong();
}

QString ProximaChaveSql(const char* tabela, const char* coluna) {
    return S("nextval((SELECT CAST(pg_get_serial_sequence('") + QLatin1String(tabela) + S("', '") +
           QLatin1String(coluna) + S("') AS regclass)))");
}

db::Read LeituraContadorProtocolo(const QDate& dia) {
    // A protocol is the day times 100000 plus five digits, so one day's range is base * 100000 to
    // that plus 99999. For one ending in 00074, / 10 drops the check digit and % 10000 leaves the
    // counter 7; a day with no protocol gives 0.
    const qint64 base = dia.toString(S("yyyyMMdd")).toLongLong();
    // Inside the day's range the largest protocol holds the largest counter (the check digit comes
    // after it): the index gives it at once, however many sales the day has.
    return {S("SELECT COALESCE(MAX(numero_protocolo) / 10 % 10000, 0) AS contador FROM vendas1 "
              "WHERE numero_protocolo BETWEEN :pDe AND :pAte"),
            {{S("pDe"), base * 100000}, {S("pAte"), base * 100000 + 99999}}};
}

const char* const kLinhaSemComissaoTabela =
    "SELECT 1 FROM vendas2 WHERE numero = :pNum AND codigo_produto IN (SELECT codigo FROM produtos WHERE "
    "usa_tabela_preco = 'S') AND comissao_tabela_preco <= 0 LIMIT 1";

// Must not read as a number: ProtocoloVenda casts it to bigint to make the statement fail, and
// ProtocolosEsgotados finds it in the error.
const char* const kProtocolosEsgotados = "protocolos do dia esgotados: ";

namespace {

db::Params DiaDoProtocolo(const QDate& dia) {
    return {{S("pDia"), int(dia.toString(S("yyyyMMdd")).toLongLong())}};
}

// The day's lock, which lasts until the transaction ends: two stations never build the same
// protocol. The counter is read by the statement after it, whose snapshot sees the protocol of
// whoever held the lock before.
void TravaProtocoloDia(db::Connection& c, const QDate& dia) {
    db::execLater(c, S("SELECT pg_advisory_xact_lock(hashtext('ProtocoloVenda'), :pDia)"),
                  DiaDoProtocolo(dia));
}

} // namespace

// Gives the last counter used, not the next one. With `travando` it needs an open transaction, or
// the lock is gone before the caller can use the number.
int ContadorProtocoloDia(db::Connection& c, const QDate& dia, bool travando) {
    if (travando)
        TravaProtocoloDia(c, dia);
    const auto [sql, params] = LeituraContadorProtocolo(dia);
    return int(c.exec(sql, params).integerOr(0, S("contador"), 0));
}

db::Read ProtocoloSql(const QDate& dia, const QString& contador) {
    // MontaProtocolo's check digit: the day's eight digits weigh the same all day, and the
    // counter's four weigh 1, 3, 1, 3.
    const QString doze = dia.toString(S("yyyyMMdd"));
    int somaDia = 0;
    for (int i = 0; i < 8; ++i)
        somaDia += doze[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    const QString x = u'(' + contador + u')';
    // The counter must be an integer, since its digits are taken by whole division. With a day sum
    // of 35 and counter 1234, 35 + 1 + 6 + 3 + 12 = 57, so the check digit is 3 and the protocol
    // ends in 12343.
    return {
        S("CAST(:pBase AS bigint) * 100000 + %1 * 10 + (10 - (:pSomaDia + %1 / 1000 + 3 * (%1 / 100 % 10) + "
          "%1 / 10 % 10 + 3 * (%1 % 10)) % 10) % 10")
            .arg(x),
        {{S("pBase"), doze.toLongLong()}, {S("pSomaDia"), somaDia}}};
}

bool ProtocolosEsgotados(const std::exception& e) {
    // 22P02 is PostgreSQL's invalid text representation and other bad casts raise it too, hence
    // the search for the marker. The marker is part of the quoted input, so the server's message
    // language does not matter.
    const auto* d = dynamic_cast<const db::Error*>(&e);
    return d && d->sqlState() == u"22P02" && d->serverMessage().contains(S(kProtocolosEsgotados));
}

namespace {

// The day's next protocol, written on the header and its receivables by the statement that reads
// the counter: nothing waits for the counter between the lock and the commit. A day whose
// protocols are used up fails the statement (ProtocolosEsgotados), so that nothing after it runs
// and the commit never comes; the lines are all in by now, so whether one lacks its commission
// comes with it.
db::Read ProtocoloVenda(const TContextoLancamento& k, const TJuntoAoProtocolo& junto = {},
                        bool comComissao = true) {
    const auto [contador, dia] = LeituraContadorProtocolo(k.hoje);
    const auto [protocolo, base] = ProtocoloSql(k.hoje, S("c.contador"));
    std::vector<QString> receber;
    for (qint64 r : k.receber)
        receber.push_back(QString::number(r));
    // c adds 1 to the last counter, so 9999 leads to 10000 and into the failing cast. The cast
    // takes in c.contador, which keeps the planner from evaluating it early as a constant. v and r
    // run though the final SELECT does not read them, as PostgreSQL carries out data-changing CTEs
    // regardless. With no receivables the array is empty and r updates nothing.
    return {
        S("WITH c AS (SELECT contador + 1 AS contador FROM (") + contador +
            S(") u), n AS (SELECT c.contador, CASE WHEN c.contador <= 9999 THEN ") + protocolo +
            S(" ELSE CAST(CAST(:pEsgotado AS text) || c.contador AS bigint) END AS protocolo FROM c), "
              "v AS (UPDATE vendas1 SET numero_protocolo = n.protocolo FROM n WHERE numero = :pNum)") +
            junto.ctes + S(", r AS (UPDATE receber SET numero_protocolo = n.protocolo") + junto.colunas +
            S(" FROM n") + junto.de +
            S(" WHERE receber.lancamento = ANY(CAST(:pRec AS integer[]))) SELECT n.contador, n.protocolo") +
            (comComissao ? S(", EXISTS (") + S(kLinhaSemComissaoTabela) + S(") AS sem_comissao")
                         : QString()) +
            junto.respostas + S(" FROM n"),
        dia + base +
            db::Params{{S("pEsgotado"), S(kProtocolosEsgotados)},
                       {S("pNum"), k.numero},
                       {S("pRec"), ArrayTexto(receber)}} +
            junto.params};
}

void LeProtocolo(TContextoLancamento& k, const db::Result& r) {
    k.protocolo = r.integerOr(0, S("protocolo"), 0);
    if (r.column(S("sem_comissao")) >= 0)
        k.semComissaoTabela = r.flag(0, S("sem_comissao")).value_or(false);
    if (r.column(S("seq")) >= 0) {
        k.nossoNumeroLido = r.integer(0, S("seq"));
        if (!k.nossoNumeroLido)
            throw Failure(S("Os nossos números dos boletos da venda não foram lidos."));
    }
}

} // namespace

void GravaProtocolo(TContextoLancamento& k) {
    if (db::pipelined(k.c)) {
        // In an order's pipeline it goes with the commit: the lock is held for the server's work
        // alone, not for a round trip, and not for the read of the lines' commissions, which comes
        // before it. The boletos' numbers join it (EnviaProtocolo).
        k.comissaoPorLer = {S("SELECT EXISTS (") + S(kLinhaSemComissaoTabela) + S(") AS sem_comissao"),
                            {{S("pNum"), k.numero}}};
        db::sendAhead(k.c, k.comissaoPorLer);
        TravaProtocoloDia(k.c, k.hoje);
        k.protocoloPorEnviar = true;
        return;
    }
    // Outside a pipeline the protocol is known on return, so the receivables must be in k.receber
    // by now. The lock goes first: a counter read before it could be taken by another station.
    TravaProtocoloDia(k.c, k.hoje);
    const db::Read protocolo = ProtocoloVenda(k);
    LeProtocolo(k, k.c.exec(protocolo.first, protocolo.second));
}

void EnviaProtocolo(TContextoLancamento& k, const TJuntoAoProtocolo& junto) {
    // Clearing the flag makes a second call do nothing, so the statement is not sent twice.
    if (!std::exchange(k.protocoloPorEnviar, false))
        return;
    // k.receber is read here, so in a pipeline receivables may still be added after
    // GravaProtocolo. The read is kept, as ProtocoloLido needs it to claim the answer; false
    // leaves out the commission test, which went ahead on its own.
    k.protocoloPorLer = ProtocoloVenda(k, junto, false);
    db::sendAhead(k.c, k.protocoloPorLer);
}

void ProtocoloLido(TContextoLancamento& k) {
    if (const db::Read p = std::exchange(k.protocoloPorLer, {}); !p.first.isEmpty()) {
        const std::optional<db::Result> r = db::takeSentAhead(k.c, p);
        if (!r)
            throw Failure(S("O protocolo da venda não foi lido."));
        LeProtocolo(k, *r);
    }
    // A missing answer is tolerated here, unlike the protocol's, and semComissaoTabela then stays
    // as it was.
    if (const db::Read p = std::exchange(k.comissaoPorLer, {}); !p.first.isEmpty())
        if (const std::optional<db::Result> r = db::takeSentAhead(k.c, p))
            k.semComissaoTabela = r->flag(0, S("sem_comissao")).value_or(false);
}

} // namespace tulvar::pos
