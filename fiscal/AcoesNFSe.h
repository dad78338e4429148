#pragma once

// What the NFS-e manager does with a listed note, without its window: which buttons the note's
// status allows and how its row is painted, the preparation's messages, and the transmission,
// cancellation, PDF and mail of a note through the provider.

#include "fiscal/RegistroNFSe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/NFSe.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace nfse {

// The buttons a row's status decides.
enum class BotaoNFSe { Emitir, Transmitir, GerarPdf, ImprimirRps, EnviarEmail, CancelarNFSE };
inline constexpr int kBotoesNFSe = 6;
using EstadoBotoesNFSe = std::array<bool, kBotoesNFSe>;
// "Gerado" and "Autorizado" set every button; any other status leaves them as they were.
std::optional<EstadoBotoesNFSe> BotoesNFSe(const QString& status);

struct TCoresNFSe {
    QColor fundo, texto;
    bool negrito = true;
};
// "Gerada" money green, "Cancelada" red, both bold and black; others the grid's own.
std::optional<TCoresNFSe> CoresNFSe(const QString& status);

// The preparation's warnings, in order, each with its caption.
struct TAvisoNFSe {
    QString mensagem, titulo;
};
QList<TAvisoNFSe> PreparacaoNFSe(const TParametrosNFSe& p);

// "Transmitir": the note's file sent as the batch of its number; a protocol is recorded
// (`atualizaSituacaoNota`) and given back, an answer without one changes nothing. A refusal or a
// lost answer throws Failure with the text to show after "Ocorreu o Seguinte Erro na Transmissão
// da nota: ".
QString TransmiteNFSe(tulvar::db::Connection& c, tulvar::fiscal::ProvedorNFSe& provedor,
                      const TParametrosNFSe& p, qint64 numero);

// "Cancelar NFSE" by the store's municipality: for the text-file municipality the note is marked
// cancelled in the database; for the others the provider cancels it with code "1" and the note is
// marked cancelled once accepted. Throws Failure with the provider's own text.
void CancelaNFSe(tulvar::db::Connection& c, tulvar::fiscal::ProvedorNFSe* provedor, const TParametrosNFSe& p,
                 qint64 numero, const QString& codCidadeLoja);

// The note's document loaded into the provider (its list emptied first), its stored protocol for
// the printout.
void CarregaNotaNFSe(tulvar::db::Connection& c, tulvar::fiscal::ProvedorNFSe& provedor,
                     const TParametrosNFSe& p, qint64 numero);

// The PDF of the note beside its XML ("RPS12-A.pdf" for "RPS12-A.xml"); its path.
QString GeraPdfNFSe(tulvar::db::Connection& c, tulvar::fiscal::ProvedorNFSe& provedor,
                    const TParametrosNFSe& p, qint64 numero);

// The mail of a note: its XML and its PDF, the taker's address proposed.
struct TEmailNFSe {
    QString destinatarioProposto;
    QString assunto;
    QStringList anexos;
};
TEmailNFSe PreparaEmailNFSe(tulvar::db::Connection& c, tulvar::fiscal::ProvedorNFSe& provedor,
                            const TParametrosNFSe& p, qint64 numero);

} // namespace nfse
