#pragma once

// A stored service invoice as its provider takes it: the RPS of the note, its lines and its
// taker, and the provider's settings from the station's NFS-e settings.

#include "fiscal/RegistroNFSe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/NFSe.h"

namespace nfse {

// The RPS of note `numero`; throws Failure when the note is not there.
tulvar::fiscal::RpsNFSe MontaRpsNFSe(tulvar::db::Connection& c, qint64 numero, const TParametrosNFSe& p);

// The provider's settings: the NFS-e folder, the municipality and environment (0 production,
// any other value homologation), the certificate of `nfse_numero_serie_certificado` opened with
// its protected password, the installation's address table in `pastaPrograma` and, when there is
// one, its file of trusted roots ("nfse-raizes.pem").
tulvar::fiscal::ConfiguracaoNFSe ConfiguracaoProvedor(const TParametrosNFSe& p, const QString& pastaPrograma,
                                                      const QString& pastaCertificados);

// The note's XML file: the NFS-e folder and the plain file name; throws Failure ("Arquivo XML da
// nota não encontrado") for a note without one.
QString ArquivoNota(const TParametrosNFSe& p, const QString& nomeArquivo);

} // namespace nfse
