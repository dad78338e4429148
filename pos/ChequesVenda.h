#pragma once

#include "platform/core/Decimal.h"
#include "pos/CartaoVenda.h"

#include <QDate>
#include <QList>
#include <QString>

// Pre-dated cheques: their monthly plan and the registration data a cheque takes from the first
// cheque of the sale and from the customer.
namespace tulvar::pos {

// `n` cheques of the amount, one a month; the centavos left over go to the first cheque when the
// shares overshoot, to the last when they fall short.
QList<TParcelaCartao> PlanoCheques(const Decimal& chequePre, int n, const QDate& emissao, const QDate& hoje);

// The registration data of a cheque, by the work table's column names. Its due date, value and
// registration flag are its own and are not part of it.
extern const char* const kColunasRegistroCheque[];
extern const int kNColunasRegistroCheque;

// The customer as the registration dialog offers it to the holder or the giver.
struct TClienteCheque {
    QString nome;
    QString cpf;
    QString cnpj;
    QString celular;
    QString telefone;
    QString pessoa; // "F" natural person
    // A legal person's document is its CNPJ.
    QString documento() const { return pessoa.trimmed() == u"F" ? cpf : cnpj; }
};

extern const char* const kCopiarTitular;
extern const char* const kCopiarEntregou;
extern const char* const kSemTitular;
extern const char* const kSemDocumentoTitular;
extern const char* const kSemVencimentoCheque;
extern const char* const kCancelarCheque;

// The checks of the registration's confirmation, in order; the focus names the control.
struct TRegistroCheque {
    QString titular;
    QString cpfCnpjTitular;
    bool temVencimento = false;
};
std::optional<TRecusa> ConfereRegistroCheque(const TRegistroCheque& r);

} // namespace tulvar::pos
