/*
 * Works out what the shop receives from a card payment and which header columns the down payment's
 * card choices fill. Fees are read from the station's parameters into one structure per brand. A
 * caller picks the brand by radio position and passes its fees to the calculations, which keep no
 * state. Every net amount goes through Liquido, so each fee is rounded to the centavo before the
 * next one is applied.
 */
#include "pos/CartaoVenda.h"

#include "pos/ParcelasVenda.h"
#include "shell/ParametrosEstacao.h"

namespace tulvar::pos {

namespace {
const Decimal kZero = Decimal(0, 2);
const Decimal kCem = Decimal::fromInt(100);

// The prefix completes each parameter name, as in "visa_credito_parcela1_de". Missing parameters
// read as zero, and a range of 0 to 0 matches no real installment count.
TTaxasBandeira LeBandeira(const TParametros& p, const QString& prefixo) {
    auto taxa = [&](const char* sufixo) {
        return p.decimal(prefixo + QLatin1String(sufixo)).value_or(kZero);
    };
    auto numero = [&](const QString& coluna) { return int(p.integer(prefixo + coluna).value_or(0)); };
    TTaxasBandeira b;
    b.debito = taxa("_debito_juro");
    b.avista = taxa("_credito_juro_avista");
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        b.faixas[size_t(i)].de = numero(QStringLiteral("_credito_parcela") + n + QStringLiteral("_de"));
        b.faixas[size_t(i)].ate = numero(QStringLiteral("_credito_parcela") + n + QStringLiteral("_ate"));
        b.faixas[size_t(i)].juro =
            p.decimal(prefixo + QStringLiteral("_credito_juro_parcela") + n).value_or(kZero);
    }
    return b;
}
} // namespace

const TTaxasBandeira& TTaxasCartao::bandeira(int posicao) const {
    if (posicao == 0)
        return visa;
    if (posicao == 1)
        return master;
    return outro;
}

TTaxasCartao TTaxasCartao::Le(const TParametros& p) {
    TTaxasCartao t;
    t.visa = LeBandeira(p, QStringLiteral("visa"));
    t.master = LeBandeira(p, QStringLiteral("master"));
    t.outro = LeBandeira(p, QStringLiteral("outro"));
    t.antecipacao = p.decimal(QStringLiteral("antecipacao_juro")).value_or(kZero);
    return t;
}

Decimal JurosCartao(const TTaxasBandeira& b, int parcelas) {
    // Both ends are inclusive, and where ranges overlap the earlier one wins.
    for (const TTaxasBandeira::Faixa& f : b.faixas)
        if (parcelas >= f.de && parcelas <= f.ate)
            return f.juro;
    return kZero;
}

Decimal Liquido(const Decimal& valor, const Decimal& taxa) {
    // The fee keeps 8 decimals and only the difference is rounded: 33.33 at 3% loses 0.9999,
    // leaving 32.3301, which becomes 32.33.
    return ArredondaValor(valor - (valor * taxa).divided(kCem, 8, Rounding::HalfEven));
}

Decimal TotalRecebeCartao(const Decimal& cartao, bool debito, const TTaxasBandeira& b, bool antecipa,
                          const Decimal& taxaAntecipacao) {
    if (debito)
        return Liquido(cartao, b.debito);
    const Decimal t = Liquido(cartao, b.avista);
    // The second fee applies to what the first one left: 100.00 at 3% and then 2% gives 97.00 and
    // then 95.06, not 95.00.
    return antecipa ? Liquido(t, taxaAntecipacao) : t;
}

TParcelasCartao ParcelasCartao(const Decimal& cartao, int n, const TTaxasBandeira& b, bool antecipa,
                               const Decimal& taxaAntecipacao, const QDate& emissao, const QDate& hoje) {
    TParcelasCartao r;
    if (n <= 0)
        return r;
    const Decimal j = JurosCartao(b, n);
    r.totalRecebe = Liquido(cartao, j);
    // The share is rounded before its fees, so the rows may not add up to the total: 100.00 in 3
    // at 3% gives a total of 97.00 but three rows of 32.33, which make 96.99.
    Decimal v = cartao.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
    if (antecipa) {
        r.totalRecebe = Liquido(r.totalRecebe, taxaAntecipacao);
        v = Liquido(v, taxaAntecipacao);
    }
    for (int k = 1; k <= n; ++k)
        r.parcelas << TParcelaCartao{VencimentoMensal(emissao, hoje, k), Liquido(v, j)};
    return r;
}

std::optional<TRecusa> ConfereCartaoEntrada(const TCartaoEntrada& e) {
    if (e.tipo.trimmed().isEmpty())
        return TRecusa{QString::fromUtf8(kSemTipoCartao), TCaixa::Alerta, QStringLiteral("tipo_cartao2")};
    if (e.bandeira.trimmed().isEmpty())
        return TRecusa{QString::fromUtf8(kSemBandeira), TCaixa::Alerta, QStringLiteral("bandeira_cartao2")};
    return std::nullopt;
}

QList<TColunaCartao> CopiaCartaoEntrada(const TCartaoEntrada& e) {
    QList<TColunaCartao> r{{QStringLiteral("tipo_cartao"), e.tipo}, {QStringLiteral("bandeira"), e.bandeira}};
    // Columns that do not apply are absent from the list, not blanked: a debit gives two pairs, a
    // credit at sight three and a credit in installments four.
    if (e.tipo == u"C") {
        r << TColunaCartao{QStringLiteral("tipo_cartao_credito"), e.credito};
        if (e.credito == u"P")
            r << TColunaCartao{QStringLiteral("descricao_cartao"), e.parcelas};
    }
    return r;
}

} // namespace tulvar::pos
