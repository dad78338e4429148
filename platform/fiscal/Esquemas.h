#pragma once

#include "platform/core/Failure.h"
#include "platform/fiscal/Xml.h"

#include <QString>

namespace tulvar::fiscal {

// The official schemas the program validates against, carried as its own resources. Each is
// compiled on its first use and kept for the rest of the run.
enum class Esquema {
    NFe,             // nfe_v4.00.xsd
    EnviNFe,         // enviNFe_v4.00.xsd (the batch)
    RetEnviNFe,      // retEnviNFe_v4.00.xsd
    ProcNFe,         // procNFe_v4.00.xsd
    ConsSitNFe,      // consSitNFe_v4.00.xsd
    RetConsSitNFe,   // retConsSitNFe_v4.00.xsd
    ConsStatServ,    // consStatServ_v4.00.xsd
    RetConsStatServ, // retConsStatServ_v4.00.xsd
    ConsReciNFe,     // consReciNFe_v4.00.xsd
    InutNFe,         // inutNFe_v4.00.xsd
    EnvEvento,       // envEvento_v1.00.xsd (generic event batch)
    EnvEventoCancNFe,
    EnvCCe,
    DistDFeInt,         // distDFeInt_v1.01.xsd
    RetDistDFeInt,      // retDistDFeInt_v1.01.xsd
    ResNFe,             // resNFe_v1.01.xsd (a summary the distribution hands out)
    ResEvento,          // resEvento_v1.01.xsd
    EnvConfRecebto,     // envConfRecebto_v1.00.xsd (the recipient's manifestation batch)
    CTe,                // cte/cte_v4.00.xsd
    CTeModalRodoviario, // cte/cteModalRodoviario_v4.00.xsd (the contents of `infModal`)
    ConsSitCTe,         // cte/consSitCTe_v4.00.xsd
    ConsStatServCTe,    // cte/consStatServCTe_v4.00.xsd
    EventoCTe,          // cte/eventoCTe_v4.00.xsd (the event, its detail unchecked)
    EvCancCTe,          // cte/evCancCTe_v4.00.xsd (the cancellation's detail)
    ProcCTe,            // cte/procCTe_v4.00.xsd
};

// What the schema refused, the first refusal first. `elemento` names the element (or its
// parent, for a missing child) as the layout calls it.
class FalhaEsquema : public Failure {
public:
    FalhaEsquema(const QString& elemento, const QString& mensagem, const QString& detalhes)
        : Failure(mensagem, detalhes), elemento_(elemento) {}
    const QString& elemento() const { return elemento_; }

private:
    QString elemento_;
};

QString ArquivoEsquema(Esquema e);

// Validates the document; throws FalhaEsquema naming the first element refused.
void ValidaEsquema(const DocumentoXml& doc, Esquema e);
// True when valid; the refusal otherwise in `falha` (no throw).
bool EsquemaAceita(const DocumentoXml& doc, Esquema e, QString* elemento = nullptr,
                   QString* mensagem = nullptr);

// How many schemas were compiled in this run (the benchmark shows they are compiled once).
int EsquemasCompilados();

} // namespace tulvar::fiscal
