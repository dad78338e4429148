/*
 * Records manual stock movements, edits them while they are unposted, and posts, undoes or deletes
 * them. The edits are single guarded updates that match no row once `lancado` is 'S'. Posting,
 * undoing and deleting go through Reserva, which locks the stock tables, reads the movement again
 * and hands that fresh copy to the work; Move then changes the stock and flips `lancado` in the
 * same transaction. Decisions that touch stock must therefore rest on the copy read under the
 * locks, not on an earlier one.
 */
#include "stock/MovimentoExtraEstoque.h"

#include "catalogue/MovimentoEstoque.h"
#include "platform/db/Booking.h"
#include "stock/ValoresSql.h"

namespace tulvar::estoque {

namespace {

using sql::Opcional;
using sql::S;
using sql::V;

struct TMovimento {
    bool lancado = false;
    std::optional<qint64> produto;
    QString tipo;
    Decimal qtd;
};

// With `bloqueia` the row itself is locked too, until the transaction ends, so no edit can slip in
// between reading and posting. A number without a row throws.
TMovimento LeMovimento(db::Connection& c, qint64 lancamento, bool bloqueia) {
    const db::Result r =
        c.exec(S("select codigo_produto, saida_entrada, qtd, lancado from produtos_extra where "
                 "lancamento = :pLanc") +
                   (bloqueia ? S(" for update") : QString()),
               {{S("pLanc"), lancamento}});
    if (r.isEmpty())
        throw Failure(S("Movimentação ") + QString::number(lancamento) + S(" não encontrada."));
    TMovimento m;
    m.lancado = r.text(0, S("lancado")).trimmed() == u"S";
    m.produto = r.integer(0, S("codigo_produto"));
    // A product code of 0 counts as no product, just like null.
    if (m.produto && *m.produto == 0)
        m.produto.reset();
    m.tipo = r.text(0, S("saida_entrada")).trimmed();
    m.qtd = r.decimalOr(0, S("qtd"));
    return m;
}

bool TipoValido(const QString& t) {
    return t == u"E" || t == u"S";
}

// The movement's stock effect applied (`aplica`) or taken back, with its log row.
void Move(db::Connection& c, qint64 lancamento, const TMovimento& m, bool aplica, const QString& carimbo) {
    // Posting has tested both conditions beforehand, but undoing and deleting have not: a posted
    // row without product or type stops here, before any stock is changed.
    if (!m.produto || !TipoValido(m.tipo))
        throw Failure(kSemTipoExtra);
    // Entry and posting agree in direction, and so do exit and undoing. An exit of 3 gives -3 when
    // posted and +3 when undone; an entry of 3 gives +3, then -3.
    const bool soma = (m.tipo == u"E") == aplica;
    TAlteracaoEstoque a;
    a.produto = *m.produto;
    a.qtd = soma ? m.qtd : -m.qtd;
    a.motivo = (aplica ? S("Movimentação Extra de Estoque Nº ") : S("ESTORNO de Mov. Extra de Estoque Nº ")) +
               QString::number(lancamento);
    a.usuario = carimbo;
    a.dataServidor = true;
    AlteraEstoqueProduto(c, a);
    // The mark changes in the same transaction as the stock, so the two succeed or fail together
    // and a later call sees which state holds.
    c.exec(S("update produtos_extra set lancado = :pLancado where lancamento = :pLanc"),
           {{S("pLancado"), aplica ? S("S") : S("N")}, {S("pLanc"), lancamento}});
}

// The booking of a post, an undo or a delete: serializable, the two tables locked, the movement
// read again under the locks. `trabalho` answers whether it did anything.
void Reserva(db::Connection& c, const std::function<void(const TMovimento&)>& trabalho, qint64 lancamento) {
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction& t) {
        // The locks come before the read: a movement read earlier could have been posted by
        // another station while this one waited.
        t.lock({S("produtos"), S("produtos_estoque")});
        trabalho(LeMovimento(c, lancamento, true));
    });
}

} // namespace

// The two letters are unrelated: 'N' marks the movement as not posted, while the 'S' in
// `saida_entrada` makes it an exit. The user name is cut to 30 characters.
qint64 IncluiMovimentoExtra(db::Connection& c, const QDate& data, const QString& usuario) {
    return c
        .exec(
            S("insert into produtos_extra (data, lancado, nome_usuario, saida_entrada) values (:pData, 'N', "
              ":pUsuario, 'S') returning lancamento"),
            {{S("pData"), data}, {S("pUsuario"), usuario.left(30)}})
        .integerOr(0, S("lancamento"), 0);
}

std::optional<TProdutoExtra> LeProdutoExtra(db::Connection& c, qint64 codigo) {
    const db::Result r =
        c.exec(S("select nome, un, custo from produtos where codigo = :pCod"), {{S("pCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return TProdutoExtra{codigo, r.text(0, S("nome")), r.text(0, S("un")), r.decimal(0, S("custo"))};
}

void EscolheProdutoExtra(db::Connection& c, qint64 lancamento, const std::optional<TProdutoExtra>& p) {
    // Only the copied product data is cleared; quantity and values keep what they had. As the code
    // becomes null, posting then answers SemProduto.
    if (!p) {
        c.exec(S("update produtos_extra set codigo_produto = null, nome_produto = null, un = null where "
                 "lancamento = :pLanc and coalesce(lancado, 'N') <> 'S'"),
               {{S("pLanc"), lancamento}});
        return;
    }
    // `valor_total` is not recalculated here; GravaQtdExtra does that. A product without cost sets
    // `valor_un` to null.
    c.exec(S("update produtos_extra set codigo_produto = :pCod, nome_produto = :pNome, un = :pUn, valor_un = "
             ":pValor, qtd = 1 where lancamento = :pLanc and coalesce(lancado, 'N') <> 'S'"),
           {{S("pLanc"), lancamento},
            {S("pCod"), p->codigo},
            {S("pNome"), p->nome.left(100)},
            {S("pUn"), p->un.left(3)},
            {S("pValor"), p->custo ? V(p->custo->rounded(2, Rounding::HalfEven)) : QVariant()}});
}

void GravaQtdExtra(db::Connection& c, qint64 lancamento, const Decimal& qtd) {
    const db::Params chave{{S("pLanc"), lancamento}};
    c.exec(S("update produtos_extra set qtd = :pQtd where lancamento = :pLanc and coalesce(lancado, 'N') <> "
             "'S'"),
           {chave[0], {S("pQtd"), V(qtd)}});
    // Read back after the update, so the total is built on the stored quantity. On a posted
    // movement neither update matches a row and nothing changes.
    const db::Result r =
        c.exec(S("select valor_un, qtd from produtos_extra where lancamento = :pLanc"), chave);
    // Without a unit value there is nothing to multiply, and the total keeps its former value.
    if (r.isEmpty() || r.isNull(0, S("valor_un")))
        return;
    // For example 2.50 × 3 gives 7.50, and 0.25 × 0.5 = 0.125 becomes 0.12 by half-even rounding.
    const Decimal total =
        (r.decimalOr(0, S("valor_un")) * r.decimalOr(0, S("qtd"))).rounded(2, Rounding::HalfEven);
    c.exec(
        S("update produtos_extra set valor_total = :pTotal where lancamento = :pLanc and coalesce(lancado, "
          "'N') <> 'S'"),
        {chave[0], {S("pTotal"), V(total)}});
}

void GravaCampoExtra(db::Connection& c, qint64 lancamento, const QString& campo, const QVariant& valor) {
    static const QStringList campos{S("valor_un"), S("valor_total"), S("saida_entrada"), S("motivo")};
    // A column name cannot be bound as a parameter and goes into the SQL text, so only names from
    // this list get that far. Product and quantity are absent because they have their own
    // functions, which set other columns as well.
    if (!campos.contains(campo))
        throw Failure(S("Campo ") + campo + S(" não pode ser alterado."));
    QVariant v = valor;
    if (campo == u"motivo")
        v = valor.toString().toUpper().left(100);
    c.exec(S("update produtos_extra set ") + db::identifier(campo) +
               S(" = :pValor where lancamento = :pLanc and coalesce(lancado, 'N') <> 'S'"),
           {{S("pValor"), v}, {S("pLanc"), lancamento}});
}

ResultadoExtra LancaMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo) {
    // A first look without locks: a movement already posted or incomplete is answered without
    // locking the stock tables.
    const TMovimento antes = LeMovimento(c, lancamento, false);
    if (antes.lancado)
        return ResultadoExtra::Feito;
    if (!antes.produto)
        return ResultadoExtra::SemProduto;
    if (!TipoValido(antes.tipo))
        return ResultadoExtra::SemTipo;
    ResultadoExtra r = ResultadoExtra::Feito;
    Reserva(
        c,
        [&](const TMovimento& m) {
            // what another station did meanwhile, seen under the locks
            r = m.lancado             ? ResultadoExtra::Feito
                : !m.produto          ? ResultadoExtra::SemProduto
                : !TipoValido(m.tipo) ? ResultadoExtra::SemTipo
                                      : ResultadoExtra::Feito;
            // Feito also stands for "already posted", so the result alone does not tell whether
            // there is work; without the test of `lancado` the stock would move twice.
            if (!m.lancado && r == ResultadoExtra::Feito)
                Move(c, lancamento, m, true, carimbo);
        },
        lancamento);
    return r;
}

ResultadoExtra EstornaMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo) {
    if (!LeMovimento(c, lancamento, false).lancado)
        return ResultadoExtra::Feito;
    Reserva(
        c,
        [&](const TMovimento& m) {
            // If another station has undone it since the first look, nothing is done and the
            // answer is still Feito.
            if (m.lancado)
                Move(c, lancamento, m, false, carimbo);
        },
        lancamento);
    return ResultadoExtra::Feito;
}

// There is no early look here, since the row has to go in either case. The undo precedes the
// delete, and if it throws, the row stays.
ResultadoExtra ExcluiMovimentoExtra(db::Connection& c, qint64 lancamento, const QString& carimbo) {
    Reserva(
        c,
        [&](const TMovimento& m) {
            if (m.lancado)
                Move(c, lancamento, m, false, carimbo);
            c.exec(S("delete from produtos_extra where lancamento = :pLanc"), {{S("pLanc"), lancamento}});
        },
        lancamento);
    return ResultadoExtra::Feito;
}

} // namespace tulvar::estoque
