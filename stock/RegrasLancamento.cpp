#include "stock/LancamentoEntrada.h"

#include <array>

namespace tulvar::estoque {

std::optional<char> ClasseCheque(const std::optional<QDate>& data_cheque, const QDate& hoje,
                                 const Decimal& cheque_bom, const Decimal& cheque_pre) {
    const bool bom = cheque_bom.sign() > 0, pre = cheque_pre.sign() > 0;
    if (!data_cheque || *data_cheque <= hoje) {
        if (bom)
            return 'W';
        if (pre)
            return 'V';
    } else {
        if (pre)
            return 'V';
        if (bom)
            return 'W';
    }
    return std::nullopt;
}

TMeiosPagamento DistribuiSangria(const TMeiosPagamento& entrada, const Decimal& v, const Decimal& w,
                                 Decimal r) {
    TMeiosPagamento saida;
    const auto positivo = [](const Decimal& d) { return d.sign() > 0; };
    if (entrada.cheque_pre > v && positivo(entrada.cheque_pre) && positivo(v)) {
        saida.cheque_pre = entrada.cheque_pre - v;
        r = r - saida.cheque_pre;
    }
    if (entrada.cheque_bom > w && positivo(entrada.cheque_bom) && positivo(r) && positivo(w)) {
        saida.cheque_bom = entrada.cheque_bom - w;
        r = r - saida.cheque_bom;
    }
    // the order in which the rest is looked for among the means
    const std::array<std::pair<const Decimal*, Decimal*>, 6> ordem{{{&entrada.cartao, &saida.cartao},
                                                                    {&entrada.ticket, &saida.ticket},
                                                                    {&entrada.outros, &saida.outros},
                                                                    {&entrada.cheque_bom, &saida.cheque_bom},
                                                                    {&entrada.cheque_pre, &saida.cheque_pre},
                                                                    {&entrada.dinheiro, &saida.dinheiro}}};
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (*de == r) {
                *para = r;
                r = Decimal();
                break;
            }
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (*de > r) {
                *para = r;
                r = Decimal();
                break;
            }
    if (positivo(r))
        for (const auto& [de, para] : ordem)
            if (positivo(*de) && *de <= r && positivo(r)) {
                *para = *de;
                r = r - *de;
            }
    return saida;
}

TCustoMedio CustoMedio(const Decimal& estoque, const Decimal& custo, const Decimal& qtd,
                       const Decimal& custo_un, const Decimal& ml, const Decimal& preco_vista,
                       const Decimal& juros_prazo, const QString& ajustarMargemValor) {
    TCustoMedio m;
    const Decimal depois = estoque + qtd;
    m.custo = depois.sign() > 0 ? (estoque * custo + qtd * custo_un).divided(depois, 4, Rounding::HalfEven)
                                : custo_un.rounded(4, Rounding::HalfEven);
    const Decimal cem = Decimal::fromInt(100);
    if (ajustarMargemValor == u"1") {
        if (!m.custo.isZero())
            m.ml = ((preco_vista * cem).divided(m.custo, 8, Rounding::HalfEven) - cem)
                       .rounded(2, Rounding::HalfEven);
    } else if (ajustarMargemValor == u"2") {
        const Decimal vista =
            (m.custo + (m.custo * ml).divided(cem, 8, Rounding::HalfEven)).rounded(2, Rounding::HalfEven);
        m.preco_vista = vista;
        m.preco_prazo = (vista + (vista * juros_prazo).divided(cem, 8, Rounding::HalfEven))
                            .rounded(2, Rounding::HalfEven);
    }
    return m;
}

} // namespace tulvar::estoque
