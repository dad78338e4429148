/*
 * Splits a partly returned sale line in two, and moves the goods of returned lines into stock and,
 * on a reversal, out again. DivideLinha copies the line, stores the amounts that DivisaoLinha
 * worked out and then shares the lot, size/colour and kit rows between the two lines. The stock
 * functions rely on that split, because they move the full quantity of those rows. Product and kit
 * stock goes through pos::MovimentaEstoque, where the selected qtd is what leaves, so a return
 * passes it negative; lot and size/colour stock is updated here directly. The statements run on
 * the caller's connection, and no transaction is opened here.
 */
#include "sales/EstoqueDevolucao.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Format.h"
#include "pos/EfeitosLancamento.h"
#include "sales/DevolucaoItens.h"

#include <QStringList>

using namespace tulvar;

namespace tulvar::sales {

namespace {

// Decodes the literal as UTF-8, so the accented log texts keep their letters whatever the system's
// locale.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kCrLf = QStringLiteral("\r\n");
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

// Copies row `pk` of `tabela` (every column but the key and those `fora` names) and answers the
// new row's key.
qint64 CopiaLinha(db::Connection& c, const QString& tabela, qint64 pk, const QStringList& fora) {
    // The column list comes from the database's catalogue, so a column added to the table later is
    // copied without a change here. current_schema() keeps a table of the same name in another
    // schema out of the list.
    const db::Result cols = c.exec(
        S("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() AND "
          "table_name = :pTab ORDER BY ordinal_position"),
        {{S("pTab"), tabela}});
    QStringList nomes;
    for (int i = 0; i < cols.rows(); ++i) {
        const QString n = cols.text(i, 0);
        // pk is left out so that the insert takes a new key from the column's default. The columns
        // in `fora` start at their defaults in the same way, not at the old row's values.
        if (n != u"pk" && !fora.contains(n))
            nomes << db::identifier(n);
    }
    // The same list serves the INSERT and the SELECT, so source and target columns match by
    // position.
    const QString lista = nomes.join(QStringLiteral(", "));
    return c
        .exec(S("INSERT INTO ") + db::identifier(tabela) + S(" (") + lista + S(") SELECT ") + lista +
                  S(" FROM ") + db::identifier(tabela) + S(" WHERE pk = :pPk RETURNING pk"),
              {{S("pPk"), pk}})
        .integer(0, 0)
        .value_or(0);
}

// The size/colour or lot rows of a split line: a row returned whole goes to the new line, a row
// partly returned leaves its returned part there.
void DivideDecomposicao(db::Connection& c, const QString& tabela, qint64 pk, qint64 nova) {
    const QString t = db::identifier(tabela);
    // Rows with nothing returned are not read and stay with the kept line, so qtd_devolvida must
    // be filled in on these rows before the split.
    const db::Result r = c.exec(S("SELECT pk, qtd, qtd_devolvida FROM ") + t +
                                    S(" WHERE vendas2_pk = :pPk AND qtd_devolvida > 0 ORDER BY pk"),
                                {{S("pPk"), pk}});
    for (int i = 0; i < r.rows(); ++i) {
        const qint64 linha = r.integerOr(i, S("pk"), 0);
        const Decimal qtd = r.decimalOr(i, S("qtd")), dev = r.decimalOr(i, S("qtd_devolvida"));
        // Nothing would be left for the kept line, so the row itself changes line and keeps its pk
        // and quantities.
        if (dev >= qtd) {
            c.exec(S("UPDATE ") + t + S(" SET vendas2_pk = :pNova WHERE pk = :pPk"),
                   {{S("pNova"), nova}, {S("pPk"), linha}});
            continue;
        }
        // With qtd 5 and qtd_devolvida 2, the copy ends on the new line with 2 and 2, and the old
        // row stays with 3 and 0. The copy still carries the old vendas2_pk until the update after
        // it hands it over.
        const qint64 copia = CopiaLinha(c, tabela, linha, {});
        c.exec(S("UPDATE ") + t +
                   S(" SET vendas2_pk = :pNova, qtd = CAST(:pQtd AS numeric), qtd_devolvida = CAST(:pDev AS "
                     "numeric) "
                     "WHERE pk = :pPk"),
               {{S("pNova"), nova}, {S("pQtd"), V(dev)}, {S("pDev"), V(dev)}, {S("pPk"), copia}});
        c.exec(S("UPDATE ") + t + S(" SET qtd = CAST(:pQtd AS numeric), qtd_devolvida = 0 WHERE pk = :pPk"),
               {{S("pQtd"), V(qtd - dev)}, {S("pPk"), linha}});
    }
}

// The kit rows of a split line: each component's quantity is shared as the line's quantity is, the
// returned part taking its share to the column's centavos and the kept part the rest, so that the
// return puts back the components of what it takes back and no more.
void DivideKit(db::Connection& c, qint64 pk, qint64 nova, const Decimal& qtd, const Decimal& devolvida) {
    const db::Result r =
        c.exec(S("SELECT pk, qtd FROM vendas2_kit WHERE vendas2_pk = :pPk ORDER BY pk"), {{S("pPk"), pk}});
    // The database works out custo_total from the row's own custo and its new quantity, so the
    // cost follows the split in both updates below.
    const QString custo = S(", custo_total = round(custo * CAST(:pQtd AS numeric), 2) WHERE pk = :pPk");
    for (int i = 0; i < r.rows(); ++i) {
        const qint64 linha = r.integerOr(i, S("pk"), 0);
        const Decimal total = r.decimalOr(i, S("qtd"));
        // Multiplying before dividing leaves a single rounding. For a component quantity of 10 on
        // a line of 3 with 1 returned, parte is 3.33 and the old row keeps 10 - 3.33 = 6.67, so
        // the two still add up to 10.
        const Decimal parte = (total * devolvida).divided(qtd, 2, Rounding::HalfEven);
        const qint64 copia = CopiaLinha(c, QStringLiteral("vendas2_kit"), linha, {});
        c.exec(S("UPDATE vendas2_kit SET vendas2_pk = :pNova, qtd = CAST(:pQtd AS numeric)") + custo,
               {{S("pNova"), nova}, {S("pQtd"), V(parte)}, {S("pPk"), copia}});
        c.exec(S("UPDATE vendas2_kit SET qtd = CAST(:pQtd AS numeric)") + custo,
               {{S("pQtd"), V(total - parte)}, {S("pPk"), linha}});
    }
}

// k.usuario is appended directly to motivo, which is why the texts passed in end with a colon and
// a space.
pos::TMovimentoEstoque Movimento(const TContextoDevolucao& k, const char* motivo) {
    return pos::TMovimentoEstoque{k.hoje, S(motivo) + k.usuario, k.carimbo, QVariant(), false};
}

// The kit lines' components: by the line's type on a return, by the product's on a reversal.
void MovimentaKits(db::Connection& c, const QList<qint64>& pks, const TContextoDevolucao& k, int sinal,
                   bool porProduto) {
    // sinal is -1 on a return and 1 on a reversal. The whole kt.qtd is moved, so a partly returned
    // kit line must have gone through DivideKit first. marca carries the kit's product code beside
    // the component's. The two forms of the query recognise a kit differently and each brings its
    // own WHERE, so that the key filter at the end fits both.
    pos::MovimentaEstoque(
        c,
        S("SELECT kt.codigo_produto AS codigo, p.nome, p.un, :pSinal * COALESCE(kt.qtd, 0) AS qtd, false AS "
          "fora, "
          "v.codigo_produto AS marca, row_number() OVER (ORDER BY v.pk, kt.pk) AS ordem FROM vendas2_kit kt "
          "JOIN vendas2 v ON v.pk = kt.vendas2_pk JOIN produtos p ON p.codigo = kt.codigo_produto ") +
            (porProduto ? S("JOIN produtos kp ON kp.codigo = v.codigo_produto AND kp.tipo = 'K' ")
                        : S("WHERE v.tipo = 'K' AND ")) +
            (porProduto ? S("WHERE ") : QString()) + S("v.pk = ANY(CAST(:pPks AS integer[]))"),
        "codigo_kit", Movimento(k, "DEVOLUÇÃO DE PRODUTO KIT, POR.: "),
        {{S("pSinal"), sinal}, {S("pPks"), ListaChaves(pks)}});
}

} // namespace

// A tie goes to the even cent, as in DivisaoLinha: 2.345 shows as 2.34 and 2.355 as 2.36.
QString Valor2(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfEven);
}

// Keys 12 and 15 give {12,15}; an empty list gives {}, which matches no row. The queries cast the
// text to integer[], so a key beyond 32 bits would make the statement fail.
QString ListaChaves(const QList<qint64>& pks) {
    QStringList l;
    for (qint64 pk : pks)
        l << QString::number(pk);
    return QLatin1Char('{') + l.join(QLatin1Char(',')) + QLatin1Char('}');
}

// For 3 pieces at 10.00 with a discount of 1.00 and 1 returned, the unit discount is 0.3333. The
// returned part gets a discount of 0.33 and a total of 9.67; the kept part gets 0.67 and 19.33.
// Together they give the 29.00 of the undivided line.
TDivisaoLinha DivisaoLinha(const Decimal& qtd, const Decimal& devolvida, const Decimal& valorUn,
                           const Decimal& desconto) {
    TDivisaoLinha d;
    // A quantity of zero cannot be divided by; the unit discount is then zero and the whole
    // discount stays with the kept part.
    const Decimal unitario = qtd.isZero() ? Decimal() : desconto.divided(qtd, 4, Rounding::HalfEven);
    d.devolvida.qtd = devolvida;
    d.devolvida.desconto = (devolvida * unitario).rounded(2, Rounding::HalfEven);
    d.devolvida.valor_total = (devolvida * valorUn - d.devolvida.desconto).rounded(2, Rounding::HalfEven);
    d.mantida.qtd = qtd - devolvida;
    d.mantida.desconto = desconto - d.devolvida.desconto;
    d.mantida.valor_total = (d.mantida.qtd * valorUn - d.mantida.desconto).rounded(2, Rounding::HalfEven);
    return d;
}

// The line is copied before it is changed, so the new one inherits whatever the update does not
// set, and its key exists before the child rows are moved to it. devolvido is 'N' on both lines
// afterwards: the split alone marks neither as returned.
qint64 DivideLinha(db::Connection& c, qint64 pk, const TDivisaoLinha& d, int estacao, const QDate& hoje) {
    // The new line is the returned part of the same product: its own return state starts empty.
    const qint64 nova = CopiaLinha(c, QStringLiteral("vendas2"), pk,
                                   {S("estornado"), S("data_estornado"), S("credito_compra_gerado"),
                                    S("codigo_cliente_credito_gerado")});
    // The same :pQtd fills qtd and qtd_devolvida, since the new line consists of returned goods.
    c.exec(S("UPDATE vendas2 SET estacao = :pEst, qtd = :pQtd, qtd_devolvida = :pQtd, valor_total = :pTot, "
             "desconto = :pDesc, devolvido = 'N', data_devolucao = :pHoje WHERE pk = :pPk"),
           {{S("pEst"), QString::number(estacao)},
            {S("pQtd"), V(d.devolvida.qtd)},
            {S("pTot"), V(d.devolvida.valor_total)},
            {S("pDesc"), V(d.devolvida.desconto)},
            {S("pHoje"), hoje},
            {S("pPk"), nova}});
    // The return date now belongs to the new line, so the kept one loses it along with its
    // returned quantity.
    c.exec(S("UPDATE vendas2 SET qtd = :pQtd, qtd_devolvida = 0, valor_total = :pTot, desconto = :pDesc, "
             "devolvido = 'N', data_devolucao = NULL WHERE pk = :pPk"),
           {{S("pQtd"), V(d.mantida.qtd)},
            {S("pTot"), V(d.mantida.valor_total)},
            {S("pDesc"), V(d.mantida.desconto)},
            {S("pPk"), pk}});
    DivideDecomposicao(c, QStringLiteral("vendas_grade"), pk, nova);
    DivideDecomposicao(c, QStringLiteral("vendas_lote"), pk, nova);
    // Adding the two parts gives back the quantity before the split, which DivideKit needs as its
    // divisor.
    DivideKit(c, pk, nova, d.mantida.qtd + d.devolvida.qtd, d.devolvida.qtd);
    return nova;
}

void TravaProdutosLinhas(db::Connection& c, const QList<qint64>& pks) {
    // Taking the rows in one fixed order keeps two bookings that share products from each holding
    // what the other waits for. NO KEY UPDATE still lets other transactions insert rows that refer
    // to these products by foreign key.
    c.exec(S("SELECT codigo FROM produtos WHERE codigo IN (SELECT codigo_produto FROM vendas2 WHERE pk = "
             "ANY(CAST(:pPks AS integer[])) UNION SELECT codigo_produto FROM vendas2_kit WHERE vendas2_pk = "
             "ANY(CAST(:pPks AS integer[]))) ORDER BY codigo FOR NO KEY UPDATE"),
           {{S("pPks"), ListaChaves(pks)}});
}

QString DevolveDecomposicao(db::Connection& c, qint64 numero, qint64 pk, qint64 produto, bool lote,
                            bool grade) {
    QString texto;
    // Both reads use these parameters: sale, product and line must agree for a row to be found.
    const db::Params p{{S("pNum"), numero}, {S("pProd"), produto}, {S("pPk"), pk}};
    if (lote) {
        texto += S("-LOTES-") + kCrLf + S("PK/LOTE/QTD/QTD DEVOLVIDA/VALIDADE") + kCrLf;
        const db::Result r =
            c.exec(S("SELECT pk, lote_pk, lote, qtd, validade FROM vendas_lote WHERE numero = "
                     ":pNum AND codigo_produto = :pProd AND vendas2_pk = :pPk ORDER BY pk"),
                   p);
        for (int i = 0; i < r.rows(); ++i) {
            // The full qtd goes back, so a partly returned line has to be split first, or goods
            // the customer keeps would enter stock too. The log line shows qtd twice because the
            // row counts as returned whole.
            const Decimal qtd = r.decimalOr(i, S("qtd"));
            c.exec(S("UPDATE produto_lote SET qtd = COALESCE(qtd, 0) + :pQtd WHERE pk = :pLote AND "
                     "codigo_produto = :pProd"),
                   {{S("pQtd"), V(qtd)},
                    {S("pLote"), r.integer(i, S("lote_pk")).value_or(0)},
                    {S("pProd"), produto}});
            c.exec(S("UPDATE vendas_lote SET qtd_devolvida = qtd WHERE pk = :pPk"),
                   {{S("pPk"), r.integerOr(i, S("pk"), 0)}});
            // A lot without a date leaves the last field of its log line empty.
            const auto validade = r.date(i, S("validade"));
            texto += r.text(i, S("lote_pk")) + QLatin1Char('/') + r.text(i, S("lote")) + QLatin1Char('/') +
                     FormatoGeral(qtd) + QLatin1Char('/') + FormatoGeral(qtd) + QLatin1Char('/') +
                     (validade ? validade->toString(QStringLiteral("dd/MM/yyyy")) : QString()) + kCrLf;
        }
    }
    if (grade) {
        texto += S("-GRADES-") + kCrLf + S("COR/TAMANHO/QTD/QTD DEVOLVIDA") + kCrLf;
        // The left joins keep a row whose colour or size has no entry in its table; with inner
        // joins its goods would not go back.
        const db::Result r = c.exec(
            S("SELECT g.pk, g.codigo_cor, co.nome AS cor, g.codigo_tamanho, t.nome AS tamanho, g.qtd FROM "
              "vendas_grade g LEFT JOIN cores co ON co.codigo = g.codigo_cor LEFT JOIN tamanhos t ON "
              "t.codigo = "
              "g.codigo_tamanho WHERE g.numero = :pNum AND g.codigo_produto = :pProd AND g.vendas2_pk = :pPk "
              "ORDER BY g.pk"),
            p);
        for (int i = 0; i < r.rows(); ++i) {
            const Decimal qtd = r.decimalOr(i, S("qtd"));
            // COALESCE lets a stock row with a null quantity start at zero, as null plus 2 would
            // stay null. This is an update, so a combination with no row in produto_grade does not
            // get one here.
            c.exec(
                S("UPDATE produto_grade SET qtd = COALESCE(qtd, 0) + :pQtd WHERE codigo_produto = :pProd AND "
                  "codigo_cor = :pCor AND codigo_tamanho = :pTam"),
                {{S("pQtd"), V(qtd)},
                 {S("pProd"), produto},
                 {S("pCor"), r.integer(i, S("codigo_cor")).value_or(0)},
                 {S("pTam"), r.integer(i, S("codigo_tamanho")).value_or(0)}});
            c.exec(S("UPDATE vendas_grade SET qtd_devolvida = qtd WHERE pk = :pPk"),
                   {{S("pPk"), r.integerOr(i, S("pk"), 0)}});
            texto += r.text(i, S("codigo_cor")) + QLatin1Char('-') + r.text(i, S("cor")) + QLatin1Char('/') +
                     r.text(i, S("codigo_tamanho")) + QLatin1Char('-') + r.text(i, S("tamanho")) +
                     QLatin1Char('/') + FormatoGeral(qtd) + QLatin1Char('/') + FormatoGeral(qtd) + kCrLf;
        }
    }
    return texto;
}

void DevolveEstoqueLinhas(db::Connection& c, const QList<qint64>& pks, const TContextoDevolucao& k) {
    // A returned quantity of 3 is passed as -3. It is read from vendas2, so qtd_devolvida must be
    // stored on the lines before this call. marca is null because these goods do not move as part
    // of a kit.
    pos::MovimentaEstoque(
        c,
        S("SELECT v.codigo_produto AS codigo, p.nome, p.un, -COALESCE(v.qtd_devolvida, 0) AS qtd, "
          "false AS fora, CAST(NULL AS bigint) AS marca, row_number() OVER (ORDER BY v.pk) AS "
          "ordem FROM vendas2 v JOIN produtos p ON p.codigo = v.codigo_produto WHERE v.pk = "
          "ANY(CAST(:pPks AS integer[]))"),
        "codigo_kit", Movimento(k, "DEVOLUÇÃO DE PRODUTO, POR.: "), {{S("pPks"), ListaChaves(pks)}});
    MovimentaKits(c, pks, k, -1, false);
}

void RetiraEstoqueLinhas(db::Connection& c, const QList<qint64>& pks, const TContextoDevolucao& k) {
    // UPDATE ... FROM changes a stock row once even if several source rows match it, hence the
    // sums below per lot and per product, colour and size. Two lines with 2 and 3 of one lot take
    // out 5; without the SUM one of them would be lost.
    const db::Params p{{S("pPks"), ListaChaves(pks)}};
    // A line sold by lot gives back its lot rows only; a line sold by size and colour alone, those.
    c.exec(S("UPDATE produto_lote pl SET qtd = COALESCE(pl.qtd, 0) - s.qtd FROM (SELECT vl.lote_pk, "
             "v.codigo_produto, "
             "SUM(COALESCE(vl.qtd, 0)) AS qtd FROM vendas_lote vl JOIN vendas2 v ON v.pk = vl.vendas2_pk "
             "WHERE v.pk = "
             "ANY(CAST(:pPks AS integer[])) AND v.lote = 'S' GROUP BY 1, 2) s WHERE pl.pk = s.lote_pk AND "
             "pl.codigo_produto = s.codigo_produto"),
           p);
    // The lot rows keep their qtd, because the goods count as sold again; what goes is the
    // returned mark.
    c.exec(
        S("UPDATE vendas_lote SET qtd_devolvida = 0 WHERE vendas2_pk IN (SELECT pk FROM vendas2 WHERE pk = "
          "ANY(CAST(:pPks AS integer[])) AND lote = 'S')"),
        p);
    // COALESCE makes a null lote count as not sold by lot. A plain comparison with null would
    // leave such a line out of this update as well as the lot one, and its stock would not change.
    c.exec(
        S("UPDATE produto_grade pg SET qtd = COALESCE(pg.qtd, 0) - s.qtd FROM (SELECT v.codigo_produto, "
          "vg.codigo_cor, vg.codigo_tamanho, SUM(COALESCE(vg.qtd, 0)) AS qtd FROM vendas_grade vg JOIN "
          "vendas2 v "
          "ON v.pk = vg.vendas2_pk WHERE v.pk = ANY(CAST(:pPks AS integer[])) AND v.grade = 'S' AND "
          "COALESCE(v.lote, 'N') <> 'S' GROUP BY 1, 2, 3) s WHERE pg.codigo_produto = s.codigo_produto AND "
          "pg.codigo_cor = s.codigo_cor AND pg.codigo_tamanho = s.codigo_tamanho"),
        p);
    c.exec(
        S("UPDATE vendas_grade SET qtd_devolvida = 0 WHERE vendas2_pk IN (SELECT pk FROM vendas2 WHERE pk = "
          "ANY(CAST(:pPks AS integer[])) AND grade = 'S' AND COALESCE(lote, 'N') <> 'S')"),
        p);
    // The quantity is positive here, so the goods leave. If vendas2.qtd_devolvida were cleared
    // before this call, the movement would be of zero.
    pos::MovimentaEstoque(
        c,
        S("SELECT v.codigo_produto AS codigo, p.nome, p.un, COALESCE(v.qtd_devolvida, 0) AS qtd, "
          "false AS fora, CAST(NULL AS bigint) AS marca, row_number() OVER (ORDER BY v.pk) AS "
          "ordem FROM vendas2 v JOIN produtos p ON p.codigo = v.codigo_produto WHERE v.pk = "
          "ANY(CAST(:pPks AS integer[]))"),
        "codigo_kit", Movimento(k, "ESTORNO DE DEVOLUÇÃO, POR.: "), p);
    MovimentaKits(c, pks, k, 1, true);
}

} // namespace tulvar::sales
