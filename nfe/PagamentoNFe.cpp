/*
 * Works out how an NF-e is paid and checks the result, using the note's header in memory and its
 * rows in `nota3`. For installments, a plan's offsets become computed installments, which are
 * stored and then read back into the record. For a note at sight, the six means in the header give
 * `troco`. ConferePagamento belongs last: it judges the stored rows and the header as the earlier
 * steps left them and recomputes nothing.
 */
#include "nfe/PagamentoNFe.h"

#include "platform/db/Booking.h"

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A column absent from the header counts as zero, so callers can sum or compare without testing
// first.
Decimal Valor(const TCabecalhoNFe& cab, const QString& coluna) {
    const QVariant v = cab.value(coluna);
    return v.isValid() ? v.value<Decimal>() : Decimal();
}
Decimal Centavos(const Decimal& d) {
    return d.rounded(2, Rounding::HalfEven);
}
// A note without a number binds null, and in SQL `numero = null` matches no row, so a statement
// using this key then finds nothing.
db::Params Chave(const TRegistroNFe& r) {
    return {{S("nNum"), r.Numero() ? QVariant(*r.Numero()) : QVariant()}, {S("wL"), r.Loja()}};
}
} // namespace

QStringList PlanosParcelamento(db::Connection& c) {
    QStringList l;
    const auto r = c.exec(S("select descricao from parcelas order by descricao"));
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0);
    return l;
}

std::optional<QList<int>> DiasDoPlano(db::Connection& c, const QString& descricao) {
    QStringList colunas;
    // The columns are asked for in the order `parc1` to `parc12`, so result column k holds
    // `parc(k+1)`.
    for (int k = 1; k <= 12; ++k)
        colunas << S("coalesce(parc%1, 0)").arg(k);
    const auto r =
        c.exec(S("select ") + colunas.join(u',') +
                   S(" from parcelas where upper(descricao) = upper(:pDesc) order by descricao limit 1"),
               {{S("pDesc"), descricao}});
    if (r.isEmpty())
        return std::nullopt;
    QList<int> dias;
    for (int k = 0; k < 12; ++k)
        dias << int(r.decimal(0, k).value_or(Decimal()).toInt64());
    return dias;
}

// 100.00 over offsets 30, 60, 90 gives three shares of 33.33; they sum to 99.99, so the first
// becomes 33.34. 200.00 gives three of 66.67, summing to 200.01, so the last becomes 66.66.
QList<TParcelaNFe> CalculaParcelas(const Decimal& valorNota, const QDate& emissao, const QList<int>& dias) {
    int n = 1;
    // The loop starts at the second offset, so the count is at least 1 even for an empty list.
    // That keeps the division and the `first()` and `last()` below valid.
    for (int k = 1; k < qMin(12, int(dias.size())); ++k)
        if (dias[k] != 0)
            ++n;
    const Decimal parte = valorNota.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
    QList<TParcelaNFe> l;
    Decimal soma;
    for (int k = 0; k < n; ++k) {
        // With no offsets at all, the single installment falls due on the emission date.
        l.append({emissao.addDays(k < dias.size() ? dias[k] : 0), parte});
        soma += parte;
    }
    const Decimal diferenca = Centavos(valorNota) - Centavos(soma);
    if (diferenca.sign() > 0)
        l.first().valor += diferenca;
    else if (diferenca.sign() < 0)
        l.last().valor += diferenca;
    return l;
}

// Only the table changes here; the record's `nota3` shows the new rows after AtualizaParcelas.
void GravaParcelas(TRegistroNFe& r, const QList<TParcelaNFe>& parcelas) {
    auto& c = r.Conexao();
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // The old rows go first, so saving again replaces them instead of adding to them. An empty
        // list leaves the note with no installments.
        c.exec(S("delete from nota3 where numero = :nNum and loja = :wL"), Chave(r));
        for (const TParcelaNFe& p : parcelas)
            InsereNumerado(c, S("nota3"), S("pk"), r.Loja(),
                           {{S("numero"), r.Numero() ? QVariant(*r.Numero()) : QVariant()},
                            {S("vencimento"), p.vencimento},
                            {S("valor"), QVariant::fromValue(p.valor)}});
    });
}

void ApagaParcelas(TRegistroNFe& r) {
    if (r.Numero())
        r.Conexao().exec(S("delete from nota3 where numero = :nNum and loja = :wL"), Chave(r));
}

void AtualizaParcelas(TRegistroNFe& r) {
    r.nota3.setResult(
        r.Conexao().exec(S("select * from nota3 where numero = :nNum and loja = :wL order by pk"), Chave(r)));
}

Decimal SomaParcelas(TRegistroNFe& r) {
    const auto s = r.Conexao().exec(
        S("select sum(valor) as total from nota3 where numero = :nNum and loja = :wL"), Chave(r));
    // A sum over no rows still returns one row, holding null, so row 0 can be read and the null
    // becomes zero.
    return s.decimal(0, 0).value_or(Decimal());
}

// These names are also the header's column names, and CalculaTroco reads and clears the header
// through them.
const QStringList& MeiosAVista() {
    static const QStringList k{S("dinheiro"), S("cheque_bom"), S("cheque_pre"),
                               S("cartao"),   S("ticket"),     S("outros")};
    return k;
}

void CalculaTroco(TCabecalhoNFe& cab) {
    if (cab.value(S("tipo")).toString() != u"0") {
        // Clearing the means as well as the change keeps amounts typed while the note was at sight
        // from staying in the header.
        for (const QString& m : MeiosAVista())
            cab.insert(m, QVariant::fromValue(Decimal(0, 2)));
        cab.insert(S("troco"), QVariant::fromValue(Decimal(0, 2)));
        return;
    }
    // With `valor_nota` 95.50, 50.00 in `dinheiro` and 60.00 in `cartao` give a `troco` of 14.50.
    // With 40.00 in `cartao` it is -5.50, which ConferePagamento refuses.
    Decimal soma;
    for (const QString& m : MeiosAVista())
        soma += Centavos(Valor(cab, m));
    cab.insert(S("troco"), QVariant::fromValue((soma - Centavos(Valor(cab, S("valor_nota")))).rescaled(2)));
}

// The header is tested first, so a complementary note needs no query. A note without a number has
// no stored lines to look at.
bool NotaGratuita(TRegistroNFe& r) {
    if (r.Cabecalho().value(S("finalidade")).toInt() == 1)
        return true;
    if (!r.Numero())
        return false;
    return !r.Conexao()
                .exec(S("select 1 from nota2 where numero = :nNum and loja = :wL and cfop in (5910, 6910) "
                        "limit 1"),
                      Chave(r))
                .isEmpty();
}

// The first failing test decides the message and the destination, so the order of the tests is
// part of the behaviour. Types other than 0 and 1 get no test of their own.
std::optional<TFalhaPagamento> ConferePagamento(TRegistroNFe& r) {
    const auto& cab = r.Cabecalho();
    const bool gratuita = NotaGratuita(r);
    if (!cab.value(S("codigo_cliente")).isValid())
        return TFalhaPagamento{S("Código Do Cliente Não Foi Informado !"), TDestinoPagamento::Cliente};
    const bool semItens =
        !r.Numero() ||
        r.Conexao()
            .exec(S("select 1 from nota2 where numero = :nNum and loja = :wL limit 1"), Chave(r))
            .isEmpty();
    if (semItens)
        return TFalhaPagamento{S("Nota Sem Produtos !"), TDestinoPagamento::Produtos};
    const Decimal valor = Valor(cab, S("valor_nota"));
    if (valor.isZero() && !gratuita)
        return TFalhaPagamento{S("Nota Sem Valor !"), TDestinoPagamento::Nenhum};
    const QString tipo = cab.value(S("tipo")).toString();
    if (tipo == u"0" && Valor(cab, S("troco")).isNegative())
        return TFalhaPagamento{S("Nota A Vista Não Pode Deixar Débito !"), TDestinoPagamento::AVista};
    if (tipo == u"1") {
        // Missing rows are tested before the sum; otherwise they would be reported as a sum that
        // does not match.
        const bool semParcelas =
            r.Conexao()
                .exec(S("select 1 from nota3 where numero = :nNum and loja = :wL limit 1"), Chave(r))
                .isEmpty();
        if (semParcelas)
            return TFalhaPagamento{S("Parcelas Não Informadas !"), TDestinoPagamento::Parcelas};
        // The comparison is exact, without tolerance, which is why CalculaParcelas puts the
        // leftover cents into an installment.
        if (SomaParcelas(r) != valor)
            return TFalhaPagamento{S("Soma Das Parcelas Não Confere Com O Total Da Nota !"),
                                   TDestinoPagamento::Nenhum};
    }
    return std::nullopt;
}

} // namespace nfe
