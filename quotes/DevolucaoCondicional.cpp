/*
 * Reads a customer's open consignment lines and books the goods that come back. DevolveCondicional
 * drops the lines with nothing returned, then in one transaction locks the others, compares each
 * with what the screen showed, closes or splits them, and moves the stock. All lines are checked
 * before the first one is written, and the stock comes last.
 */
#include "quotes/DevolucaoCondicional.h"

#include "catalogue/MovimentoEstoque.h"
#include "platform/core/Clock.h"
#include "platform/db/Booking.h"
#include "quotes/ManutencaoCondicional.h"

#include <QHash>

#include <algorithm>

namespace tulvar::quotes {

const char* const kCondicionalAlterada =
    "Esta condicional foi alterada em outra estação. Carregue o cliente novamente!";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Goes after a WHERE that already has a condition, and needs the parameter :Cod.
const char* const kDoCliente =
    " AND numero IN (SELECT numero FROM condicional1 WHERE (codigo_cliente = :Cod) AND (lancado = 'S'))";

// Keys 5 and 9 give "5,9", the form that string_to_array takes apart again in the locking query.
QString Chaves(const QList<qint64>& pks) {
    QStringList l;
    for (qint64 pk : pks)
        l << QString::number(pk);
    return l.join(u',');
}

QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace

db::Result CarregaLinhasDevolucao(db::Connection& c, qint64 cliente) {
    const db::Params p{{S("Cod"), cliente}};
    // Runs before the read, so the rows returned have both fields null. Closed lines are not
    // touched and keep their quantity and date.
    c.exec(S("UPDATE condicional2 SET qtd_devolvida = NULL, data_devolucao = NULL WHERE devolvido = 'N'") +
               QLatin1String(kDoCliente),
           p);
    return c.exec(S("SELECT * FROM condicional2 WHERE devolvido = 'N'") + QLatin1String(kDoCliente) +
                      S(" ORDER BY codigo_produto, numero, pk"),
                  p);
}

TResultadoDevolucao DevolveCondicional(db::Connection& c, qint64 cliente,
                                       const QList<TLinhaDevolvida>& linhas, const QString& usuario) {
    QList<TLinhaDevolvida> devolvidas;
    for (const TLinhaDevolvida& l : linhas)
        if (l.devolver > Decimal())
            devolvidas << l;
    TResultadoDevolucao r;
    if (devolvidas.isEmpty()) {
        r.nada = true;
        return r;
    }
    QList<qint64> pks;
    for (const TLinhaDevolvida& l : devolvidas)
        pks << l.pk;
    // Taken once, so that all lines closed by one return carry the same date even if midnight
    // passes meanwhile.
    const QDate hoje = Clock::today();
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // The result lives outside the block, so it is emptied here; a block run again would
        // otherwise list its lines twice.
        r.fechadas.clear();
        // The lines as they are now, locked until the end, in key order.
        const db::Result atual = c.exec(
            S("SELECT c2.*, c1.lancado AS lancado_cabecalho, c1.codigo_cliente FROM condicional2 c2 JOIN "
              "condicional1 c1 ON c1.numero = c2.numero WHERE c2.pk = ANY (string_to_array(:pPks, "
              "',')::integer[]) "
              "ORDER BY c2.pk FOR UPDATE OF c2"),
            {{S("pPks"), Chaves(pks)}});
        // Finds the row of a line by its key, because the rows come in key order and the typed
        // lines in the screen's order.
        QHash<qint64, int> linha;
        for (int i = 0; i < atual.rows(); ++i)
            linha.insert(atual.integer(i, S("pk")).value_or(0), i);
        for (const TLinhaDevolvida& l : devolvidas) {
            const int i = linha.value(l.pk, -1);
            // A line that is gone gives -1 and is refused like a changed one. The quantity shows
            // up a split made elsewhere: loaded as 10 and now 6, the line stops the return.
            if (i < 0 || atual.text(i, S("devolvido")).trimmed() != u"N" ||
                atual.text(i, S("lancado_cabecalho")).trimmed() != u"S" ||
                atual.integer(i, S("codigo_cliente")) != cliente || atual.decimalOr(i, S("qtd")) != l.qtd)
                throw TRecusaCondicional(S(kCondicionalAlterada));
            // The loaded quantity was just found equal to the stored one, so this is also the
            // limit of the locked line.
            if (l.devolver > l.qtd)
                throw Failure(S("Quantidade acima da condicional"));
        }
        QList<QPair<qint64, Decimal>> estoque;
        for (const TLinhaDevolvida& l : devolvidas) {
            const int i = linha.value(l.pk);
            const qint64 produto = atual.integer(i, S("codigo_produto")).value_or(0);
            estoque.append({produto, l.devolver});
            if (l.devolver == l.qtd) {
                c.exec(
                    S("UPDATE condicional2 SET devolvido = 'S', qtd_devolvida = qtd, data_devolucao = :pData "
                      "WHERE pk = :pPk"),
                    {{S("pData"), hoje}, {S("pPk"), l.pk}});
                r.fechadas << l.pk;
                continue;
            }
            // Split: the rest stays out on the line, what came back is a new closed line.
            const Decimal valorUn = atual.decimalOr(i, S("valor_un"));
            // With 10 out at 2.50 and 4 returned, the line stays open with 6 and a total of 15.00,
            // and a closed line is added with 4 and 10.00. Both totals are rounded to four
            // decimals, half to even.
            const Decimal resto = l.qtd - l.devolver;
            c.exec(S("UPDATE condicional2 SET qtd = :pQtd, qtd_devolvida = 0, valor_total = :pTotal, "
                     "devolvido = "
                     "'N', data_devolucao = NULL WHERE pk = :pPk"),
                   {{S("pQtd"), V(resto)},
                    {S("pTotal"), V((resto * valorUn).rounded(4, Rounding::HalfEven))},
                    {S("pPk"), l.pk}});
            // Copies product, unit, price and cost from the open line. The update above leaves
            // those columns alone, so reading the line after it is fine. The new key joins the
            // list in the place of the line it was split from.
            r.fechadas
                << c.exec(S("INSERT INTO condicional2 (numero, codigo_produto, nome_produto, un, valor_un, "
                            "custo_un, qtd, qtd_devolvida, valor_total, devolvido, data_devolucao) SELECT "
                            "numero, codigo_produto, nome_produto, un, valor_un, custo_un, :pQtd, :pQtd, "
                            ":pTotal, 'S', :pData FROM condicional2 WHERE pk = :pPk RETURNING pk"),
                          {{S("pQtd"), V(l.devolver)},
                           {S("pTotal"), V((l.devolver * valorUn).rounded(4, Rounding::HalfEven))},
                           {S("pData"), hoje},
                           {S("pPk"), l.pk}})
                       .integer(0, 0)
                       .value_or(0);
        }
        // Stock last and in product order, so that two stations returning the same products queue
        // on them instead of deadlocking.
        std::stable_sort(estoque.begin(), estoque.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // A product returned on two lines gets two stock entries; the stable sort keeps them in
        // the screen's order.
        for (const auto& [produto, qtd] : estoque) {
            estoque::TAlteracaoEstoque a;
            a.produto = produto;
            a.qtd = qtd;
            a.motivo = S("Devolução Condicional");
            a.usuario = usuario;
            estoque::AlteraEstoqueProduto(c, a);
        }
    });
    return r;
}

} // namespace tulvar::quotes
