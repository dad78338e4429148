#pragma once

#include <QDate>
#include <QString>

namespace tulvar::fiscal {

// The parts of the 44-digit access key of an NF-e, NFC-e or CT-e, in their order.
struct PartesChave {
    int cUF = 0;
    QDate emissao;     // gives AAMM
    QString documento; // emitter CNPJ, or CPF (left-padded with zeros to 14)
    int modelo = 55;
    int serie = 0;
    qint64 numero = 0;
    int tpEmis = 1;
    QString cNF; // 8 digits chosen by the emitter
};

// The modulus-11 check digit of the first 43 digits (weights 2..9 from the right; 0 when the
// remainder is 0 or 1).
int DigitoChave(const QString& digitos43);
// The 44 digits; throws Failure when a part does not fit its positions.
QString MontaChave(const PartesChave& partes);
// True for 44 digits whose last one is their check digit.
bool ChaveValida(const QString& chave);
// "NFe" + key, the `infNFe/@Id`.
inline QString IdNFe(const QString& chave) {
    return QStringLiteral("NFe") + chave;
}

// "CTe" + key, the `infCte/@Id`.
inline QString IdCTe(const QString& chave) {
    return QStringLiteral("CTe") + chave;
}

} // namespace tulvar::fiscal
