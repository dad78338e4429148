/*
 * Changes stock figures with relative updates and reports or logs the result. AlteraEstoqueProduto
 * handles the product's total: it locks the row, adds the quantity, reads the new figure back and
 * writes the log row if asked. MovimentaGrade and MovimentaLote adjust the colour/size and lot
 * rows line by line. Neither touches the product's total, so a caller who wants the figures to
 * agree must call both kinds within one transaction.
 */
#include "catalogue/MovimentoEstoque.h"

#include "platform/core/Clock.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace

TLogEstoque AlteraEstoqueProduto(db::Connection& c, const TAlteracaoEstoque& a) {
    const db::Params chave{{S("pCod"), a.produto}};
    // The lock lasts until the transaction ends. Outside a transaction it would be released as
    // soon as this select finished, and another station could change the stock before the update.
    // This lock mode still lets foreign-key checks on the product go ahead.
    const db::Result antes = c.exec(
        S("select coalesce(estoque, 0) as estoque from produtos where codigo = :pCod FOR NO KEY UPDATE"),
        chave);
    if (antes.isEmpty())
        throw Failure(S("Produto ") + QString::number(a.produto) + S(" não encontrado no cadastro."));
    TLogEstoque log;
    log.antiga = antes.decimalOr(0, S("estoque"));

    // The change is relative and a null stock counts as 0: a stock of 10 with qtd -3 becomes 7.
    QString sql = S("update produtos set estoque = COALESCE(estoque, 0) + :pQtd");
    db::Params p = chave;
    p.append({S("pQtd"), V(a.qtd)});
    // Column names cannot be bound as parameters, so they pass through db::identifier into the
    // text. The values get numbered parameters (pCol0, pCol1, and so on), which cannot clash with
    // pCod or pQtd.
    for (int i = 0; i < a.colunas.size(); ++i) {
        const QString nome = S("pCol") + QString::number(i);
        sql += S(", ") + db::identifier(a.colunas[i].first) + S(" = :") + nome;
        p.append({nome, a.colunas[i].second});
    }
    // the new stock read back by the update itself
    const db::Result depois =
        c.exec(sql + S(" where codigo = :pCod returning nome, un, coalesce(estoque, 0) as estoque"), p);
    log.nova = depois.decimalOr(0, S("estoque"));
    // Without a log row, lancamento stays 0 while the old and new figures are still returned.
    if (!a.registraLog)
        return log;
    // A null pData makes the coalesce take the database's own day. Both figures are rounded half
    // to even, so 1.125 is logged as 1.12, while the returned log keeps them unrounded. The user
    // stamp is cut to 30 characters.
    const db::Result r = c.exec(
        S("insert into produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, "
          "motivo, "
          "nome_usuario, cupom) values (:pCod, :pNome, :pUn, coalesce(cast(:pData as date), current_date), "
          ":pAntiga, :pNova, :pMotivo, :pUsuario, "
          ":pCupom) returning lancamento"),
        {{S("pCod"), a.produto},
         {S("pNome"), depois.text(0, S("nome"))},
         {S("pUn"), depois.text(0, S("un"))},
         {S("pData"), a.dataServidor ? QVariant() : QVariant(Clock::today())},
         {S("pAntiga"), V(log.antiga.rounded(2, Rounding::HalfEven))},
         {S("pNova"), V(log.nova.rounded(2, Rounding::HalfEven))},
         {S("pMotivo"), a.motivo},
         {S("pUsuario"), a.usuario.left(30)},
         {S("pCupom"), a.cupom}});
    log.lancamento = r.integerOr(0, S("lancamento"), 0);
    return log;
}

// The direction comes from s, so quantities are passed as positive numbers. Lines are applied in
// turn: a pair listed twice finds the row the first line made or changed, and the amounts add up.
void MovimentaGrade(db::Connection& c, qint64 produto, const QList<TQtdGrade>& linhas, Sentido s) {
    for (const TQtdGrade& l : linhas) {
        const db::Params p{
            {S("pProd"), produto}, {S("pCor"), l.cor}, {S("pTam"), l.tamanho}, {S("pQtd"), V(l.qtd)}};
        // Should several rows share the colour and size, the one with the lowest pk takes the
        // whole quantity. p[0] to p[2] are the three keys this select uses, so the order of the
        // list above must not change.
        const db::Result r =
            c.exec(S("select pk from produto_grade where codigo_produto = :pProd and codigo_cor = :pCor and "
                     "codigo_tamanho = :pTam order by pk limit 1"),
                   {p[0], p[1], p[2]});
        if (!r.isEmpty()) {
            c.exec(S(s == Sentido::Adiciona
                         ? "update produto_grade set qtd = coalesce(qtd, 0) + :pQtd where pk = :pPk"
                         : "update produto_grade set qtd = coalesce(qtd, 0) - :pQtd where pk = :pPk"),
                   {{S("pQtd"), V(l.qtd)}, {S("pPk"), r.integerOr(0, S("pk"), 0)}});
        } else if (s == Sentido::Adiciona) {
            c.exec(S("insert into produto_grade (codigo_produto, codigo_cor, codigo_tamanho, qtd) values "
                     "(:pProd, "
                     ":pCor, :pTam, :pQtd)"),
                   p);
        }
    }
}

// A lot is found by product and lot code alone, compared exactly. The expiry plays no part in the
// search, so the same code with another date lands on the same row.
void MovimentaLote(db::Connection& c, qint64 produto, const QList<TQtdLote>& linhas, Sentido s) {
    for (const TQtdLote& l : linhas) {
        const db::Result r = c.exec(S("select pk from produto_lote where codigo_produto = :pProd and lote = "
                                      ":pLote order by pk limit 1"),
                                    {{S("pProd"), produto}, {S("pLote"), l.lote}});
        if (!r.isEmpty()) {
            c.exec(S(s == Sentido::Adiciona
                         ? "update produto_lote set qtd = coalesce(qtd, 0) + :pQtd where pk = :pPk"
                         : "update produto_lote set qtd = coalesce(qtd, 0) - :pQtd where pk = :pPk"),
                   {{S("pQtd"), V(l.qtd)}, {S("pPk"), r.integerOr(0, S("pk"), 0)}});
        } else if (s == Sentido::Adiciona) {
            // An invalid date is bound as null, so a lot can be created without an expiry.
            c.exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (:pProd, :pLote, "
                     ":pVal, "
                     ":pQtd)"),
                   {{S("pProd"), produto},
                    {S("pLote"), l.lote},
                    {S("pVal"), l.validade.isValid() ? QVariant(l.validade) : QVariant()},
                    {S("pQtd"), V(l.qtd)}});
        }
    }
}

} // namespace tulvar::estoque
