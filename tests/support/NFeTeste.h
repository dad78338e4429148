#pragma once

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/NFe.h"
#include "tests/support/CertificadosTeste.h"

namespace tulvar::test {

// A consumer invoice (model 65, homologation, SP, Simples Nacional) with `itens` items of
// 2 × 10.50 and one cash payment of the total; number `numero`, emitted at `emissao`.
fiscal::NFe NFCeTeste(int itens = 2, qint64 numero = 1, const QDateTime& emissao = {},
                      const QString& cnpj = QStringLiteral("11222333000181"));

// An NF-e (model 55, homologation, SP, Simples Nacional) to a Brazilian consumer of another state
// (RJ) with every document group the program writes: a referenced key and coupon, delivery, the
// accountant's access, the carrier with its vehicle and volumes, billing with two installments,
// the interstate totals and the withheld taxes; `itens` items of 2 × 50.00 paid in store credit.
fiscal::NFe NFe55Teste(int itens = 1, qint64 numero = 1, const QDateTime& emissao = {},
                       const QString& cnpj = QStringLiteral("11222333000181"));

// The test A1 opened as the program opens a store's certificate, to sign these documents.
fiscal::CertificadoA1 AbreA1Teste(const A1Teste& a1);

// `NFCeTeste(2, numero)` signed with SP's homologation QR code addresses and the test CSC.
fiscal::NFeAssinada NFCeAssinadaTeste(qint64 numero, const fiscal::CertificadoA1& certificado);

} // namespace tulvar::test
