#pragma once

// The printout of an NF-e event the authority registered: the cancellation and the correction
// letter. It is drawn from the event's XML (`procEventoNFe`, or the bare `evento`), with the note's
// numbers, issuer and recipient from its document when that is at hand.

#include "platform/report/Report.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace tulvar::nfe {

struct DadosEventoNFe {
    QString chave, orgao, tpAmb, cnpj;
    QString tpEvento, descEvento, nSeqEvento, versao;
    QString dhEvento;                              // "dd/MM/yyyy HH:mm:ss", as the event gives its own clock
    QString cStat, xMotivo, dhRegistro, protocolo; // of the registration, empty before it
    QString protocoloNFe;                          // the authorisation a cancellation cancels
    QString texto;                                 // the justification or the correction
    QString condicoesUso;                          // a correction letter's
    // From the note's document.
    QString numero, serie, emissao, emitNome, emitDocumento, destNome, destDocumento;
};

// Reads the event, and the note's document when `documento` is not empty (root `NFe` or
// `nfeProc`). Throws Failure when the bytes hold no event.
DadosEventoNFe LeDadosEventoNFe(const QByteArray& evento, const QByteArray& documento = {});

// The printout, one A4 portrait page.
report::Report RelatorioEventoNFe(const DadosEventoNFe& d);

// The printout to the DANFE's printer, or the preview when `preview`; a printing error is
// reported as "Não foi possível imprimir o evento: <erro>".
void ImprimeEventoNFe(const DadosEventoNFe& d, bool preview, const QString& impressora,
                      QWidget* parent = nullptr);

} // namespace tulvar::nfe
