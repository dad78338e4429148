/*
 * Works out the arithmetic and the document check of a settlement's payment as free functions that
 * keep no state. `TrocoRecebimento` takes the total from `TotalRecebimento`, adds the credit that
 * `CreditoUtilizado` allows and returns a signed difference; `DeixaDebito` and `RotuloTroco` then
 * read its sign. Intermediate values stay exact decimals, and rounding happens at a few chosen
 * steps.
 */
#include "receivables/PagamentoRecebimento.h"

#include "shell/funcoes_validacao.h"

#include <algorithm>

namespace tulvar::receivables {

const char* const kDebitoRecebimento = "Impossível Deixar Débito No Recebimento !";
const char* const kValorInvalido = "Valor Inválido !";
const char* const kDiferencaChequePre = "Existe Uma Diferença Entre O Valor Recebido Em Cheque Pré\r\n"
                                        "E O Total Dos Cheques Declarados Para Operação !\r\n"
                                        "Deseja Redeclarar Os Cheques ?";
const char* const kChequeNaoCadastrado = "Cheque não cadastrado, Verifique!";
const char* const kSemParcelasRestantes = "Impossível Atualizar Parcelas Restantes !";

namespace {
const Decimal kZero = Decimal(0, 2);
} // namespace

// The division by 100 and the factor of 10000 reduce to one factor of 100, so nothing is divided:
// 150.25 at 5 percent is 150.25 × 5 × 100 = 75125, that is 7.5125.
qint64 LimiteDesconto(const Decimal& subTotal, const Decimal& percentualPermitido) {
    // sub_total × p / 100 × 10000, exactly, then to the whole ten-thousandth
    return (subTotal * percentualPermitido * Decimal::fromInt(100)).rounded(0, Rounding::HalfEven).toInt64();
}

bool DescontoPedeGerente(const Decimal& desconto, const Decimal& subTotal,
                         const Decimal& percentualPermitido) {
    if (desconto.sign() <= 0)
        return false;
    const Decimal emDezMilesimos = desconto * Decimal::fromInt(10000);
    // Reaching the limit is allowed. With a limit of 75125, a discount of 7.51 gives 75100 and
    // passes, while 7.52 gives 75200 and needs a manager.
    return emDezMilesimos > Decimal::fromInt(LimiteDesconto(subTotal, percentualPermitido));
}

Decimal TotalRecebimento(const TValoresRecebimento& v) {
    return v.sub_total + v.juros + v.valor_adicional - v.desconto;
}

// With a credit of 50 and 80 paid of 100, it uses 20. With 120 paid, the remainder is −20 and the
// lower bound makes it 0, so overpaying never adds to the credit.
Decimal CreditoUtilizado(const Decimal& credito, const Decimal& pago, const Decimal& total) {
    return std::max(kZero, std::min(credito, total - pago));
}

Decimal TrocoRecebimento(const TValoresRecebimento& v) {
    Decimal pago = v.dinheiro + v.cheque_bom + v.cheque_pre + v.cartao + v.ticket + v.outros;
    const Decimal total = TotalRecebimento(v);
    // Must come after the other means are summed, because the credit covers just what they leave
    // open. Credit alone therefore can't produce change.
    if (v.usar_credito_compra)
        pago += CreditoUtilizado(v.credito_compra, pago, total);
    return pago - total;
}

bool DeixaDebito(const Decimal& troco) {
    // Rounding before the sign test keeps fractions of a centavo from blocking a settlement:
    // −0.004 becomes 0 and passes, −0.006 becomes −0.01 and is a debit.
    return troco.rounded(2, Rounding::HalfEven).sign() < 0;
}

QString RotuloTroco(const Decimal& troco) {
    return DeixaDebito(troco) ? QStringLiteral("Débito") : QStringLiteral(" Troco");
}

// One installment of 100.00 settled in full, 45 days ahead at 3 percent, gives 100 × 45 × 3 / 3000
// = 4.5, returned as 4.50. Rounding each row instead of the sum would change the result.
Decimal JurosChequePre(const QList<TParcelaReceber>& parcelas, const QDate& dataPre, const QDate& hoje,
                       const Decimal& jurosMensal) {
    const qint64 dias = hoje.daysTo(dataPre);
    if (!dataPre.isValid() || dias <= 0)
        return kZero;
    Decimal soma = kZero;
    for (const TParcelaReceber& p : parcelas) {
        // Rows marked with neither kind of settlement leave the pointer null and add nothing.
        const Decimal* base = p.tmp_tiporec == TipoBaixa::Total     ? &p.valor
                              : p.tmp_tiporec == TipoBaixa::Parcial ? &p.tmp_parcial
                                                                    : nullptr;
        if (base)
            soma += *base * Decimal::fromInt(dias) * jurosMensal;
    }
    // × (juros_mensal / 30) / 100 for each row, taken once over the exact sum
    return soma.divided(Decimal::fromInt(3000), 1, Rounding::HalfEven).rescaled(2);
}

std::optional<QString> ConfereDocumentoTitular(const QString& documento) {
    const QString t = documento.trimmed();
    QString digitos = t;
    digitos.remove(u'.').remove(u'/').remove(u'-');
    // Chooses the wording of the message, not the check. A CPF typed with its punctuation has 14
    // characters, so a longer text with a wrong digit count is reported as a CNPJ. An empty
    // document fails as a CPF.
    const bool cnpj = digitos.size() == 14 || (digitos.size() != 11 && t.size() > 14);
    const bool valido =
        digitos.size() == 14 ? ValidaCGC(digitos) : digitos.size() == 11 && ValidaCPF(digitos);
    if (valido)
        return std::nullopt;
    return cnpj ? QStringLiteral("CNPJ do Titular inválido, Verifique!")
                : QStringLiteral("CPF do Titular inválido, Verifique!");
}

} // namespace tulvar::receivables
