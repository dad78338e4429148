#pragma once

// The stored NF-e of a store turned into the model-55 document: issuer, recipient, delivery,
// items, totals, transport, billing, references, payment and texts. Reads only.

#include "nfe/ItensDocumentoNFe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/NFe.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace nfe {

// What the build takes besides the database.
struct TEntradaMontagemNFe {
    int estacao = 1;
    int loja = 1;
    QDateTime agora;   // the moment of the build, with the station's UTC offset
    QString chaveIbpt; // the key of the IBPT table edition (Fiscal.ini)
    // Eight random digits for a note built the first time; the default draws them.
    std::function<QString()> sorteiaCodigo;
    // The carrier that could not be read is told here and the build goes on.
    std::function<void(const QString&)> aviso;
};

// The header's shown totals beside the items' sums, each pair (header, items), and the total.
struct TConferenciaTotaisNFe {
    QList<std::pair<QString, std::pair<tulvar::Decimal, tulvar::Decimal>>> campos; // column → (header, items)
    tulvar::Decimal valorNota;  // `valor_nota`, the document's vNF
    tulvar::Decimal composicao; // vProd − vDesc + vST + vFrete + vSeg + vOutro + vII + vIPI + vServ
};

struct TNFeMontada {
    tulvar::fiscal::NFe nfe;
    int forma = 0;    // `geral_formaemissao`
    QString pastaNFe; // `geral_pathnfe`
    TConferenciaTotaisNFe totais;
};

// Builds the document of note `numero` of the store. Throws Failure naming what is missing or
// unreadable (a note or recipient not found, a CEP that is not a number).
TNFeMontada MontaNFe(tulvar::db::Connection& c, qint64 numero, const TEntradaMontagemNFe& e);

// The check before signing: vNF equals its composition and every shown total of the header
// equals the items' sum; else Failure "Total da NFe (R$ x) difere da soma dos seus valores (R$ y)".
void ConfereTotaisNFe(const TConferenciaTotaisNFe& t);

// The random code of the key: the one of the stored key (`chave_nfe`, else the `Id` of the
// stored document), or, at the first build, eight drawn digits that are never the number.
QString CodigoNumericoNFe(const QString& chaveGuardada, const QString& xmlGuardado, qint64 nNF,
                          const std::function<QString()>& sorteia);

// The complementary text (`infCpl`): the note's text, the approximate taxes and the IBPT key,
// the coupons' text, on three lines.
QString TextoComplementarNFe(const QString& infAdicionais, const tulvar::Decimal& federal,
                             const tulvar::Decimal& estadual, const QString& chaveIbpt,
                             const QString& cupons);

} // namespace nfe
