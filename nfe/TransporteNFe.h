#pragma once

// How the goods of an NF-e travel and which documents it refers to: the carrier and the delivery
// city looked up, the volumes, the referenced keys and the fiscal-printer coupons added to the
// note, and the free product code for the file import. Plain rules over the note's record.

#include "nfe/RegistroNFe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace nfe {

struct TTransportadoraNFe {
    qint64 codigo = 0;
    QString nome;
    QString placa;
};
// The carrier of a typed code; none when the code is no carrier's (or no whole number).
std::optional<TTransportadoraNFe> BuscaTransportadora(tulvar::db::Connection& c, const QString& codigo);

struct TCidadeNFe {
    qint64 codigo = 0;
    QString nome;
    QString sigla;
};
std::optional<TCidadeNFe> BuscaCidade(tulvar::db::Connection& c, const QString& codigo);

// A whole number typed in a field; none when the text is not one. An empty text is none too.
std::optional<qint64> InteiroDigitado(const QString& texto);

struct TVolumeNFe {
    qint64 quantidade = 0;
    QString especie;
    QString marca;
    QString numeracao;
    tulvar::Decimal peso_liq;
    tulvar::Decimal peso_bruto;
};
// A group of volumes added to the note: an empty brand is stored as "0".
void IncluiVolume(TRegistroNFe& r, const TVolumeNFe& v);

// The 44 digits of an access key as typed or pasted (blanks and a leading "NFe" removed); none
// when there are not exactly 44 digits.
std::optional<QString> ChaveDeAcesso(const QString& texto);
void IncluiReferenciada(TRegistroNFe& r, const QString& chave);

// A coupon's check, first failure wins; none when it may be added. The texts are the alerts
// captioned "Verificar"; `campo` is the field to correct (0 ECF, 1 COO, 2 model).
struct TFalhaCupomNFe {
    QString mensagem;
    int campo;
};
std::optional<TFalhaCupomNFe> ConfereCupom(const QString& ecf, const QString& coo, const QString& modelo);
void IncluiCupom(TRegistroNFe& r, qint64 ecf, qint64 coo, const QString& modelo);

// A child row of the note removed: `tabela` is nota4, nota_volumes or nota_referenciadas.
void ExcluiFilho(TRegistroNFe& r, const QString& tabela, qint64 chave);

// The smallest number of `numeros` below 99999 that is no product's code, as text; empty when
// there is none.
QString GeraCodigoProduto(tulvar::db::Connection& c);

} // namespace nfe
