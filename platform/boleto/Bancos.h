#pragma once

#include "platform/boleto/Boleto.h"

#include <QString>

// The banks whose collection rules the boleto engine follows: for each, its code with check digit,
// the nosso número as the bank numbers it (width, form and check digit) and the 25 digits of the
// barcode's free field. Each bank's class follows that bank's own collection layout, named in its
// file; a bank of the component's list without one here is refused by name.

namespace tulvar::boleto {

class Banco {
public:
    virtual ~Banco() = default;
    // The three digits of the bank ("001") and its name as the boleto prints it.
    virtual QString Numero() const = 0;
    virtual QString Nome() const = 0;
    // The bank's code with its check digit, as printed ("001-9").
    QString NumeroComDigito() const;
    // The nosso número with its check digit as the boleto prints it.
    virtual QString NossoNumeroImpresso(const Cedente& c, const Titulo& t) const = 0;
    // The beneficiary's agency and code as the boleto prints them.
    virtual QString AgenciaCodigo(const Cedente& c) const = 0;
    // Digits 20 to 44 of the barcode.
    virtual QString CampoLivre(const Cedente& c, const Titulo& t) const = 0;
};

// The bank of a collection type of the component ("cobItau"); none when the engine does not follow
// that bank's rules.
const Banco* BancoDoTipo(const QString& tipoCobranca);
// The same, refused with a message naming the bank (`nomeBanco` as the account holds it, or the
// type's name) when it is not supported.
const Banco& BancoSuportado(const QString& tipoCobranca, const QString& nomeBanco = QString());
// The collection types of the banks supported, for the messages and the README.
QStringList TiposSuportados();

// The barcode of a title of the component's bank and beneficiary, and its digitable line.
QString CodigoBarrasTitulo(const Banco& b, const Cedente& c, const Titulo& t);

// Shared by the banks' rules: `texto` as `largura` digits with zeros on the left, refused with a
// message naming `campo` when it holds other characters or too many digits.
QString Digitos(const QString& texto, int largura, const QString& campo);

} // namespace tulvar::boleto
