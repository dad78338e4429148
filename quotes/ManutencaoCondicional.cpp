/*
 * Keeps stored consignments and the stock they hold in step. Booking, reversal and deletion each
 * run in a serializable booking that first locks the header, then checks its `lancado` state, then
 * moves stock through MovimentaLinhasNaRua and changes the rows. The remaining functions are
 * single statements for listing, header fields, lines and the total. Booking trusts the total
 * stored on the header, so TotalizaCabecalhoCondicional has to run after line changes and before
 * it.
 */
#include "quotes/ManutencaoCondicional.h"

#include "catalogue/MovimentoEstoque.h"
#include "platform/core/Clock.h"
#include "platform/db/Booking.h"
#include "pos/CondicionalNaRua.h"

namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

struct TCabecalhoLido {
    QString lancado;
    QDate emissao;
    Decimal total;
};

// The header, locked until the end of the booking.
TCabecalhoLido LeCabecalhoTravado(db::Connection& c, qint64 numero) {
    // FOR UPDATE holds the row only as long as the surrounding transaction, so this belongs inside
    // a booking. A null issue date becomes an invalid QDate, and a null total reads as zero.
    const db::Result h =
        c.exec(S("SELECT lancado, emissao, total FROM condicional1 WHERE numero = :pNum FOR UPDATE"),
               {{S("pNum"), numero}});
    if (h.isEmpty())
        throw Failure(S("Condicional ") + QString::number(numero) + S(" não encontrado."));
    return {h.text(0, 0).trimmed(), h.date(0, 1).value_or(QDate()), h.decimalOr(0, S("total"))};
}

// What is still out of each line of the consignment, in line order: the stock of these products
// moves by `sinal` times it.
void MovimentaLinhasNaRua(db::Connection& c, qint64 numero, int sinal, const QString& motivo,
                          const QString& usuario, const QDate& ultimaSaida) {
    const db::Result l = c.exec(
        S("SELECT c2.codigo_produto, ") + QLatin1String(pos::kQtdCondicionalNaRua) +
            S(" AS fora FROM condicional2 c2 WHERE c2.numero = :pNum AND c2.codigo_produto IS NOT NULL "
              "AND ") +
            QLatin1String(pos::kLinhaCondicionalAberta) + S(" ORDER BY c2.pk"),
        {{S("pNum"), numero}});
    for (int i = 0; i < l.rows(); ++i) {
        const Decimal fora = l.decimalOr(i, S("fora"));
        // Lines with nothing left out move no stock and do not touch the product.
        if (fora <= Decimal())
            continue;
        estoque::TAlteracaoEstoque a;
        a.produto = l.integer(i, 0).value_or(0);
        // Only the sign of `sinal` counts. With 5 sent and 2 returned, `fora` is 3: booking moves
        // the stock by -3, reversal by +3.
        a.qtd = sinal < 0 ? -fora : fora;
        a.motivo = motivo;
        a.usuario = usuario;
        // An invalid date leaves the product's `ultima_saida` as it is; reversal relies on this by
        // passing QDate().
        if (ultimaSaida.isValid())
            a.colunas = {{S("ultima_saida"), ultimaSaida}};
        estoque::AlteraEstoqueProduto(c, a);
    }
}

// Shared by reversal and deletion. It opens no transaction of its own: the caller must already
// hold the header lock, or two stations could put the same goods back.
void Estorna(db::Connection& c, qint64 numero, const QString& usuario) {
    MovimentaLinhasNaRua(c, numero, +1, S("Estorno de Condicional"), usuario, QDate());
    c.exec(S("UPDATE condicional1 SET lancado = 'N' WHERE numero = :pNum"), {{S("pNum"), numero}});
}

} // namespace

db::Result ListaCondicional(db::Connection& c, std::optional<qint64> cliente, const QList<qint64>& novos) {
    QStringList n;
    for (qint64 x : novos)
        n << QString::number(x);
    // The numbers travel as one text parameter, "12,15", which the database splits into an integer
    // array. When `novos` is empty the condition matches nothing more, so the statement needs no
    // second form.
    const QString extras = S(" OR numero = ANY (string_to_array(:pNovos, ',')::integer[])");
    if (cliente)
        return c.exec(S("SELECT * FROM condicional1 WHERE codigo_cliente = :wCOD") + extras +
                          S(" ORDER BY numero"),
                      {{S("wCOD"), *cliente}, {S("pNovos"), n.join(u',')}});
    return c.exec(
        S("SELECT * FROM condicional1 WHERE numero IN (SELECT numero FROM condicional2 WHERE devolvido = "
          "'N')") +
            extras + S(" ORDER BY numero"),
        {{S("pNovos"), n.join(u',')}});
}

void LancaCondicionalManutencao(db::Connection& c, qint64 numero, const QString& usuario) {
    // The body may run more than once after a conflict, so the header is read inside it and
    // nothing is carried over from an earlier attempt.
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        const TCabecalhoLido h = LeCabecalhoTravado(c, numero);
        if (h.lancado == u"S")
            throw TRecusaCondicional(S("Condicional Já Lançado !"));
        const db::Params p{{S("pNum"), numero}};
        // Lines without a product go before the count, so a consignment made only of blank lines
        // is refused as empty. The exception then undoes this delete too.
        c.exec(S("DELETE FROM condicional2 WHERE numero = :pNum AND codigo_produto IS NULL"), p);
        if (c.exec(S("SELECT count(*) FROM condicional2 WHERE numero = :pNum"), p)
                .integer(0, 0)
                .value_or(0) == 0)
            throw TRecusaCondicional(S("Condicional Sem Produtos !"));
        // Compared after rounding to cents with ties to even: totals of 0.004 and 0.005 both count
        // as no value, 0.01 passes.
        if (h.total.rounded(2, Rounding::HalfEven).isZero())
            throw TRecusaCondicional(S("Condicional Sem Valor !"));
        MovimentaLinhasNaRua(c, numero, -1, S("Lancamento Condicional"), usuario, h.emissao);
        c.exec(S("UPDATE condicional1 SET lancado = 'S' WHERE numero = :pNum"), p);
    });
}

void EstornaCondicionalManutencao(db::Connection& c, qint64 numero, const QString& usuario) {
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        if (LeCabecalhoTravado(c, numero).lancado == u"N")
            throw TRecusaCondicional(S("Condicional Não Lançado !"));
        Estorna(c, numero, usuario);
    });
}

void ExcluiCondicional(db::Connection& c, qint64 numero, const QString& usuario) {
    db::runBooking(c, db::Isolation::Serializable, [&](db::Transaction&) {
        // The reversal must come before the deletes, since it reads what is still out from the
        // very lines removed below.
        if (LeCabecalhoTravado(c, numero).lancado != u"N")
            Estorna(c, numero, usuario);
        const db::Params p{{S("pNum"), numero}};
        c.exec(S("DELETE FROM condicional2 WHERE numero = :pNum"), p);
        c.exec(S("DELETE FROM condicional1 WHERE numero = :pNum"), p);
    });
}

qint64 IncluiCabecalhoCondicional(db::Connection& c, const QString& usuario) {
    // The number comes from the database through RETURNING. Today's date and 'N' are the two
    // values CabecalhoEditavel asks for, so a new header can be edited for the rest of the day.
    return c
        .exec(
            S("INSERT INTO condicional1 (emissao, lancado, nome_usuario, venda) VALUES (:pData, 'N', :pUsu, "
              "'N') RETURNING numero"),
            {{S("pData"), Clock::today()}, {S("pUsu"), usuario}})
        .integer(0, 0)
        .value_or(0);
}

// A header without an issue date is not editable, as an invalid date never equals today's.
bool CabecalhoEditavel(const QString& lancado, const QDate& emissao, const QDate& hoje) {
    return lancado.trimmed() == u"N" && emissao == hoje;
}

namespace {

// Column names cannot be bound as parameters, so they are joined into the statement; they come
// only from the literals of the two callers below. Without a code both columns become null,
// whatever `texto` holds. The statement selects by number alone, so whether the header may change
// has to be settled beforehand with CabecalhoEditavel.
void GravaPessoa(db::Connection& c, qint64 numero, const char* codigo, const char* nome,
                 std::optional<qint64> valor, const QString& texto) {
    c.exec(S("UPDATE condicional1 SET ") + QLatin1String(codigo) + S(" = :pCod, ") + QLatin1String(nome) +
               S(" = :pNome WHERE numero = :pNum"),
           {{S("pCod"), valor ? QVariant(*valor) : QVariant()},
            {S("pNome"), valor ? QVariant(texto) : QVariant()},
            {S("pNum"), numero}});
}

} // namespace

void GravaClienteCondicional(db::Connection& c, qint64 numero, std::optional<qint64> codigo,
                             const QString& nome) {
    GravaPessoa(c, numero, "codigo_cliente", "nome_cliente", codigo, nome);
}

void GravaVendedorCondicional(db::Connection& c, qint64 numero, std::optional<qint64> codigo,
                              const QString& nome) {
    GravaPessoa(c, numero, "codigo_vendedor", "nome_vendedor", codigo, nome);
}

bool GravaObservacoesCondicional(db::Connection& c, qint64 numero, const QStringList& obs) {
    db::Params p{{S("pNum"), numero}};
    // `value(i)` gives an empty text past the end of the list, so a shorter list clears the
    // remaining lines and entries after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        p.append({S("pObs") + QString::number(i + 1), obs.value(i)});
    // The booked test sits in the UPDATE itself, leaving no gap between checking and writing.
    // RETURNING yields a row only if one was changed, so an unknown number also gives false.
    return c.exec(S("UPDATE condicional1 SET obs1 = :pObs1, obs2 = :pObs2, obs3 = :pObs3, obs4 = :pObs4 "
                    "WHERE numero = :pNum AND COALESCE(lancado, 'N') <> 'S' RETURNING numero"),
                  p)
               .rows() == 1;
}

// The line starts without a product; until one is set, booking and ExcluiLinhasVaziasCondicional
// treat it as blank and delete it.
qint64 IncluiLinhaCondicional2(db::Connection& c, qint64 numero) {
    return c
        .exec(S("INSERT INTO condicional2 (numero, qtd, devolvido) VALUES (:pNum, 1, 'N') RETURNING pk"),
              {{S("pNum"), numero}})
        .integer(0, 0)
        .value_or(0);
}

void ExcluiLinhaCondicional2(db::Connection& c, qint64 pk) {
    c.exec(S("DELETE FROM condicional2 WHERE pk = :pPk"), {{S("pPk"), pk}});
}

void ExcluiLinhasVaziasCondicional(db::Connection& c, qint64 numero) {
    c.exec(S("DELETE FROM condicional2 WHERE numero = :pNum AND codigo_produto IS NULL"),
           {{S("pNum"), numero}});
}

// With no lines the SUM is null and so is the stored total, which booking reads as zero.
void TotalizaCabecalhoCondicional(db::Connection& c, qint64 numero) {
    c.exec(S("UPDATE condicional1 SET total = (SELECT SUM(COALESCE(valor_total, 0)) FROM condicional2 WHERE "
             "numero = :pNum) WHERE numero = :pNum"),
           {{S("pNum"), numero}});
}

} // namespace tulvar::quotes
