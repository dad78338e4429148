#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The sale's rules about who buys and who sells, without a window: reading a typed code, the
// customer's irregular situation and what the station does with it.

namespace tulvar::pos {

// A typed code as the whole number it must be; anything else (letters, blanks inside, a number too
// large) is no code at all and is not found, never a database error.
std::optional<qint64> CodigoDigitado(const QString& texto);

// The customer as the sale screen reads it by its code.
struct TClienteVenda {
    qint64 codigo = 0;
    QString nome;
    QString credito;
    QString spc;
    Decimal credito_compra;
    QString pessoa;
    QString fantasia;
    QString apelido;
    QString permitir_venda_prazo;
    qint64 vincula_vendedor = 0; // 0: tied to no salesperson
    QString cpf;
    QString cnpj;
};
std::optional<TClienteVenda> LeClienteVenda(db::Connection& c, qint64 codigo);
// The name of the salesperson with that code.
std::optional<QString> LeNomeVendedor(db::Connection& c, qint64 codigo);

// An open installment of the customer fell due more than `diasCarencia` days before `hoje`.
bool ClienteEmAtraso(db::Connection& c, qint64 cliente, int diasCarencia, const QDate& hoje);
// Credit forbidden ("N"), listed with the credit bureau ("S") or an installment overdue.
bool ClienteIrregular(const QString& credito, const QString& spc, bool emAtraso);

// What the station's `bloquear_cliente` does with an irregular customer: "S" blocks, "N" asks,
// any other value lets the customer through.
enum class TTratamentoIrregular { Bloqueia, Pergunta, Aceita };
TTratamentoIrregular TratamentoIrregular(const QString& BloqCli);

enum class TDecisaoCliente { Aceito, Bloqueado, Recusado };
// The rule applied: a regular customer is accepted without a word; an irregular one is warned
// and blocked, or asked about and refused on No, or accepted silently, by `BloqCli`.
TDecisaoCliente DecideCliente(const QString& BloqCli, bool irregular,
                              const std::function<void(const QString&)>& alerta,
                              const std::function<bool(const QString&)>& pergunta);

// How the customer is shown: the trade name of a legal entity (its name when it has none), the
// name otherwise; the document of its kind. A kind other than "F" or "J" changes neither the kind
// nor the document shown.
struct TApresentacaoCliente {
    QString nome;
    std::optional<QString> pessoa; // "F" or "J"
    std::optional<QString> documento;
};
TApresentacaoCliente ApresentacaoCliente(const TClienteVenda& cliente);

} // namespace tulvar::pos
