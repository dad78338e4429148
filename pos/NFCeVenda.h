#pragma once

#include "platform/db/Connection.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/TransmissaoNFCe.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "pos/VendaFiscal.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The NFC-e of a sale, in the two steps the booking needs. The preparation reads the sale and the
// fiscal settings, checks everything the data can get wrong (codes, the CEP, tax codes, the
// totals and payments, the certificate) and validates the unsigned document against the schema,
// all before any transaction; a certificate picker may open there. Then, inside the caller's
// transaction, the document gets its number (drawn under a lock so two stations never share
// one), its key and its signature, and `XML_GERADO` receives it. The sending is the station's
// NFC-e component's (`Enviar`).

namespace tulvar::pos {

// The station's fiscal settings the NFC-e reads (`parametros_nota` of the station and store).
struct TParametrosNFCeVenda {
    int estacao = 1;
    int loja = 1;
    int tpAmb = 2; // 1 when `nfce_ambiente` is 0
    QString uf, cod_cidade, cidade, cnpj, ie, razaosocial, nomefantasia, telefone, cep, logradouro, numero,
        complemento, bairro;
    int regime = 0; // `geral_regimecrt`
    QString certificado_numserie, certificado_senha, certificado_caminho;
};
// Throws Failure when the station has no fiscal settings row.
TParametrosNFCeVenda LeParametrosNFCeVenda(db::Connection& c, int estacao, int loja);

// The document of a sale, unnumbered (`ide.nNF` 0): the identification, emitter, recipient,
// items with their discounts and taxes, totals, payments and the additional text. Throws Failure
// naming the product for a code the document cannot carry.
fiscal::NFe MontaNFCeVenda(const TVendaFiscal& venda, const TParametrosNFCeVenda& p, int tipoNegocio);

// The header's amount `valor` spread over the items in proportion to their totals: two decimals
// each, the last item taking what the rounding left, so that the shares add up to `valor`.
QList<Decimal> RateiaCabecalho(const Decimal& valor, const Decimal& subTotal, const QList<Decimal>& totais);

// The number of the next NFC-e: the largest `numero_cfe` of the stored sales plus one, 2 when none
// has one. Takes a lock held until the caller's transaction ends, so that a second station waits
// until the first one's number is stored.
int NumeroNFCe(db::Connection& c);

// What the station gives the component: where the authority is, the QR code's addresses and
// CSC, the certificates, the business type, and the picker and notice (the shell's by default).
struct TAmbienteNFCe {
    fiscal::ConfiguracaoNFe rede;
    fiscal::SuplementoNFCe suplemento;
    QString pastaCertificados; // empty: the program's folder
    int estacao = 1;
    int loja = 1;
    int tipoNegocio = 1;
    std::function<std::optional<QString>(const QList<fiscal::CertificadoA1>&)> seletor;
    std::function<void(const QString&)> aviso;
};

extern const char* const kCertificadoAlterado;

class TNFCeVenda : public fiscal::TransmissorNFCe {
public:
    explicit TNFCeVenda(TAmbienteNFCe ambiente);

    // Before the transaction. Throws Failure with the reason; nothing of the sale is changed.
    void Prepara(db::Connection& c, const TFonteVendaFiscal& fonte);
    // Inside the caller's transaction: number, key, signature, `XML_GERADO`. The number.
    int NumeraEAssina(db::Connection& c);
    // The signed document to the authority; an error unless it was authorised.
    fiscal::NFCeTransmitida Enviar(qint64 lote, bool imprimir, bool sincrono, bool zipado) override;

    const fiscal::NFe& documento() const { return nfe_; }
    const fiscal::NFeAssinada& assinada() const { return assinada_; }
    int numeroNfce() const { return numero_; }
    // Where the authorised documents are kept.
    const QString& pastaTransmitidas() const { return amb_.rede.pastaTransmitidas; }

private:
    TAmbienteNFCe amb_;
    std::optional<TFonteVendaFiscal> fonte_;
    std::optional<fiscal::CertificadoA1> certificado_;
    fiscal::NFe nfe_;
    fiscal::NFeAssinada assinada_;
    int numero_ = 0;
};

} // namespace tulvar::pos
