#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The quote's rules about its customer, without a window: the name the quote takes, the
// irregular situation (credit and overdue installments) and what the station's
// `bloquear_cliente` does with it, and the debt face of the header.

namespace tulvar::quotes {

// The customer as the quote reads it by its code.
struct TClienteOrcamento {
    qint64 codigo = 0;
    QString nome;
    QString fantasia;
    QString credito;
    QString spc;
    QString pessoa;
};
std::optional<TClienteOrcamento> LeClienteOrcamento(db::Connection& c, qint64 codigo);

// The quote's customer name: a person's name; a company's trade name, or its name when it has
// none; for any other kind the name already in the header (`atual`) stays.
QString NomeClienteOrcamento(const TClienteOrcamento& k, const QString& atual);

// Credit refused ("N") or listed with the credit bureau ("S").
bool CreditoIrregular(const QString& credito, const QString& spc);

// The station's grace days of the overdue check (0 without a settings row).
int DiasCarencia(db::Connection& c, int estacao);
// An installment not received was due more than `carencia` days before `hoje`.
bool ClienteEmAtraso(db::Connection& c, qint64 cliente, int carencia, const QDate& hoje);

// What a typed customer code comes to once its checks ran.
enum class TDecisaoCliente {
    Aceito,   // the customer stays in the header
    Recusado, // code and name are cleared and the code takes the focus again
};

// The checks of a typed customer, in order: with `bloquear_cliente` "S" an irregular credit asks
// whether to go on (`aoContinuar` runs on Yes); unless it is "B", an overdue customer is then
// refused outright under "S", asked about under "N", and let through otherwise. `emAtraso` runs
// only when the overdue check is made.
TDecisaoCliente DecideClienteDigitado(const QString& bloquearCliente, const TClienteOrcamento& k,
                                      const std::function<bool()>& emAtraso,
                                      const std::function<void(const QString&)>& alerta,
                                      const std::function<bool(const QString&)>& pergunta,
                                      const std::function<void()>& aoContinuar);

// The customer chosen in the lookup: only with `bloquear_cliente` "S", an irregular credit asks
// whether to go on. No overdue check. True when the customer is taken.
bool AceitaClientePesquisado(const QString& bloquearCliente, const QString& credito, const QString& spc,
                             const std::function<bool(const QString&)>& pergunta);

// The debt face of the header: the open amount due before `hoje`, none when the debt icon is off
// or there is no customer; otherwise the picture 0 (best) to 3 (worst), or none above all four
// thresholds.
struct TLimitesDebito {
    std::array<std::optional<Decimal>, 4> ate;
};
std::optional<int> FaceDebitoCliente(db::Connection& c, std::optional<qint64> cliente, const QDate& hoje,
                                     const TLimitesDebito& limites);

} // namespace tulvar::quotes
