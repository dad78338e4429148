/*
 * Cuts a sale total into dated installments and evens out an edited value over the other rows. The
 * functions keep nothing between calls; ArredondaDezenas changes its list in place, the others
 * return new values. CalculaParcelas goes from offsets to dates and values with interest, then
 * settles the leftover centavos and last applies the optional truncation, so each stage works on
 * the sum left by the one before.
 */
#include "pos/ParcelasVenda.h"

namespace tulvar::pos {

// The header's extern declarations give these constants external linkage; a const at namespace
// scope is otherwise private to its file.
const char* const kSemOutrasParcelas = "Impossível Atualizar Parcelas Restantes !";
const char* const kSemVencimento = "Vencimento Não Informado !";
const char* const kValorParcelaInvalido = "Valor Inválido !";
const char* const kVencimentoHoje = "Vencimento igual a data de emissão, verifique o parcelamento!";
const char* const kParcelasHoje =
    "Somente uma parcela pode vencer na data da venda (a entrada). Verifique o parcelamento!";

namespace {
constexpr int kDiasMes = 30;
constexpr int kUltimoDiaComum = 28;
const Decimal kZero = Decimal(0, 2);
const Decimal kCem = Decimal::fromInt(100);

Decimal R(const Decimal& v) {
    return ArredondaValor(v);
}
// v + v × j / 100, to the centavo.
Decimal ComJuros(const Decimal& v, const Decimal& j) {
    return R(v + (v * j).divided(kCem, 8, Rounding::HalfEven));
}
} // namespace

Decimal ArredondaValor(const Decimal& v) {
    return v.rounded(2, Rounding::HalfEven);
}

QDate VencimentoMensal(const QDate& emissao, const QDate& hoje, int k) {
    return VencimentoParcela(emissao, hoje, kDiasMes * k);
}

QDate VencimentoParcela(const QDate& emissao, const QDate& hoje, int dias) {
    if (dias % kDiasMes != 0 || hoje.day() > kUltimoDiaComum)
        return emissao.addDays(dias);
    // Months count from zero so that the year carries over by division: on 15 November, 90 days
    // give 10 + 3 = 13, thus 15 February of the next year. The sale date plays no part here.
    const int meses = hoje.month() - 1 + dias / kDiasMes;
    return QDate(hoje.year() + meses / 12, meses % 12 + 1, hoje.day());
}

QList<int> PrazosDescricao(const QList<int>& colunas) {
    QList<int> prazos;
    for (int i = 0; i < colunas.size(); ++i)
        if (i == 0 || colunas.at(i) > 0)
            prazos << colunas.at(i);
    return prazos;
}

void ArredondaDezenas(QList<Decimal>& valores) {
    if (valores.isEmpty())
        return;
    Decimal resto = kZero;
    for (Decimal& v : valores) {
        // 33.34, 33.33 and 33.33 become 33.30 three times; the 0.10 taken makes the first 33.40.
        const Decimal dezenas = R(v).rounded(1, Rounding::Truncate).rescaled(2);
        resto += R(v) - dezenas;
        v = dezenas;
    }
    valores.first() += resto;
}

TParcelamento CalculaParcelas(const Decimal& total, const QList<int>& prazos, const TRegrasParcelas& regras,
                              const QDate& emissao, const QDate& hoje) {
    TParcelamento p;
    p.totalJuros = kZero;
    if (prazos.isEmpty())
        return p;
    int n = 1;
    bool acima = prazos.first() > regras.acimaPrazo;
    for (int i = 1; i < prazos.size(); ++i)
        if (prazos[i] > 0) {
            ++n;
            acima = acima || prazos[i] > regras.acimaPrazo;
        }
    p.jurosAplicados = regras.aplicarJuros && acima;
    const Decimal v = total.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
    const QString tipo = regras.tipoJuros.trimmed();
    QList<Decimal> valores;
    int contador = 0;
    Decimal soma = kZero;
    for (int r = 0; r < n; ++r) {
        TParcela parcela;
        parcela.vencimento = VencimentoParcela(emissao, hoje, r < prazos.size() ? prazos[r] : 0);
        if (parcela.vencimento != hoje)
            ++contador;
        parcela.numero = contador;
        Decimal valor = R(v);
        // With v = 100.00 and a rate of 2, "S" gives 102.00 each time, while "C" builds on the
        // previous installment: 102.00, 104.04, 106.12.
        if (p.jurosAplicados) {
            if (tipo == u"S" || (tipo == u"C" && r == 0))
                valor = ComJuros(v, regras.valorJuros);
            else if (tipo == u"C")
                valor = ComJuros(valores.last(), regras.valorJuros);
            // Adds up rates, not money: three installments at 2 give 6.
            p.totalJuros += regras.valorJuros;
        }
        valores << valor;
        soma += valor;
        p.parcelas << parcela;
    }
    p.entrada = prazos.first() == 0;
    const Decimal diff = total - soma;
    // Under interest a negative difference is the interest itself and must stay in the values.
    // Otherwise the division's rounding is undone: 100.00 in three ends with 33.34 after two of
    // 33.33; 200.00 starts with 66.66 before two of 66.67.
    if (!(p.jurosAplicados && diff <= kZero)) {
        if (diff < kZero)
            valores.first() += diff;
        else if (diff > kZero)
            valores.last() += diff;
    }
    if (regras.arredondar)
        ArredondaDezenas(valores);
    p.total = kZero;
    for (int r = 0; r < n; ++r) {
        p.parcelas[r].valor = R(valores[r]);
        p.total += p.parcelas[r].valor;
    }
    return p;
}

std::optional<QList<Decimal>> Redistribui(const QList<Decimal>& valores, int atual, const Decimal& novo) {
    const int n = int(valores.size());
    if (atual < 0 || atual >= n)
        return std::nullopt;
    const int k = atual == n - 1 ? n - 1 : n - 1 - atual;
    if (k == 0)
        return std::nullopt;
    QList<Decimal> r = valores;
    const Decimal d = R(valores[atual]) - R(novo);
    const Decimal parte = d.divided(Decimal::fromInt(k), 2, Rounding::HalfEven);
    // Wraps past the end: when the last row is edited, the others are reached from row 0 on.
    auto linha = [&](int i) { return (atual + 1 + i) % n; };
    for (int i = 0; i < k; ++i)
        r[linha(i)] += parte;
    // Changing the first of four rows of 100.00 to 90.00 leaves 10.00 for three: 3.33 each and
    // 0.01 over, so 103.34, 103.33 and 103.33.
    const Decimal residuo = R(d - parte * Decimal::fromInt(k));
    if (residuo > kZero)
        r[linha(0)] += residuo;
    else if (residuo < kZero)
        r[linha(k - 1)] += residuo;
    r[atual] = R(novo);
    return r;
}

std::optional<TRecusa> ConfereEdicaoParcela(const std::optional<QDate>& vencimento, const Decimal& valor,
                                            bool entradaVisivel, const QDate& hoje) {
    if (!vencimento || !vencimento->isValid())
        return TRecusa{QString::fromUtf8(kSemVencimento), TCaixa::Aviso,
                       QStringLiteral("vencimento_parcela")};
    if (R(valor) <= kZero)
        return TRecusa{QString::fromUtf8(kValorParcelaInvalido), TCaixa::Aviso,
                       QStringLiteral("valor_parcela")};
    // With the down payment on show, an installment due today is accepted.
    if (!entradaVisivel && *vencimento == hoje)
        return TRecusa{QString::fromUtf8(kVencimentoHoje), TCaixa::Alerta, QString()};
    return std::nullopt;
}

} // namespace tulvar::pos
