/*
 * Splits an amount into monthly cheques and checks a cheque's registration before it is confirmed.
 * It also holds the dialog's messages and the list of columns that make up the registration data.
 */
#include "pos/ChequesVenda.h"

#include "pos/ParcelasVenda.h"

#include <iterator>

namespace tulvar::pos {

const char* const kColunasRegistroCheque[] = {
    "comp",
    "numero_banco",
    "agencia",
    "nome_banco",
    "c1",
    "numero_conta",
    "c2",
    "numero_cheque",
    "serie",
    "c3",
    "titular",
    "nome_cliente",
    "cpf_cnpj_titular",
    "telefone_titular",
    "cpf_cnpj_cliente",
    "telefone_cliente",
    "celular_cliente",
    "celular_titular",
    "obs",
};
// The header declares the array without a size, so its length can only be taken here, where the
// initializer is known.
const int kNColunasRegistroCheque = int(std::size(kColunasRegistroCheque));

const char* const kCopiarTitular = "Deseja copiar os dados do Cliente selecionado, para o Titular do Cheque?";
const char* const kCopiarEntregou =
    "Deseja copiar os dados do Cliente selecionado, para o Cliente que entregou o Cheque?";
const char* const kSemTitular = "Nome do Titular não foi preenchido!";
const char* const kSemDocumentoTitular = "CPF/CNPJ não foi preenchido!";
const char* const kSemVencimentoCheque = "Vencimento não foi preenchido!";
const char* const kCancelarCheque = "Deseja realmente cancelar?";

namespace {
const Decimal kZero = Decimal(0, 2);
} // namespace

QList<TParcelaCartao> PlanoCheques(const Decimal& chequePre, int n, const QDate& emissao, const QDate& hoje) {
    QList<TParcelaCartao> r;
    // Besides the division by zero, this keeps first() and last() below from running on an empty
    // list.
    if (n <= 0)
        return r;
    const Decimal v = chequePre.divided(Decimal::fromInt(n), 2, Rounding::HalfEven);
    Decimal soma = kZero;
    for (int k = 1; k <= n; ++k) {
        r << TParcelaCartao{VencimentoMensal(emissao, hoje, k), v};
        soma += v;
    }
    // The plan must add up to the rounded amount. 100.00 in 3 gives 33.33 each and lacks 0.01, so
    // the last cheque becomes 33.34; 200.00 in 3 gives 66.67 each and exceeds by 0.01, so the
    // first becomes 66.66.
    const Decimal diff = ArredondaValor(chequePre) - soma;
    if (diff < kZero)
        r.first().valor += diff;
    else if (diff > kZero)
        r.last().valor += diff;
    return r;
}

// The first failure is the one returned, and its focus name is a column that TCamposCheque::Campo
// can look up.
std::optional<TRecusa> ConfereRegistroCheque(const TRegistroCheque& r) {
    if (r.titular.trimmed().isEmpty())
        return TRecusa{QString::fromUtf8(kSemTitular), TCaixa::Alerta, QStringLiteral("TITULAR")};
    if (r.cpfCnpjTitular.trimmed().isEmpty())
        return TRecusa{QString::fromUtf8(kSemDocumentoTitular), TCaixa::Alerta,
                       QStringLiteral("CPF_CNPJ_TITULAR")};
    if (!r.temVencimento)
        return TRecusa{QString::fromUtf8(kSemVencimentoCheque), TCaixa::Alerta, QStringLiteral("VENCIMENTO")};
    return std::nullopt;
}

} // namespace tulvar::pos
