#pragma once

// The manager's outputs of stored NF-e notes, without the window: the DANFE printed, previewed
// and saved as PDF, and the XML exported. Each reads the note's document from its stored source
// and reports a missing one with the action's own message.

#include "nfe/DanfeNFe.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tulvar::nfe {

// A note of the list: its number and store.
struct NotaNFe {
    qint64 numero = 0;
    int loja = 1;
};

// What the outputs read of the settings row.
struct ConfigSaidasNFe {
    QString pathNFe;   // `geral_pathnfe`
    QString logomarca; // `geral_logomarca`
    TConfigDanfe danfe;
};

// "Por Favor Click no Botão "Consulta Sefaz" Para Verificar ...", the print's alert.
QString MensagemConsultaSefaz();
// "É necessário selecionar Uma nota", the PDF's, the export's and the e-mail's.
QString MensagemSelecioneNota();
// "Ocorreu Algum Erro na Assinatura do Arquivo!", after any failure of the PDF or the export.
QString MensagemErroArquivo();

// The authorised document: `arquivo_transmitido` when it holds text, else the transmitted file
// <pathNFe>/Transmitidas/<yyyyMM of emissao>/<nome_arquivo>; nothing when neither is there.
std::optional<QByteArray> XmlTransmitido(db::Connection& c, const NotaNFe& nota, const QString& pathNFe);
// The generated document: `arquivo_gerado` when it holds text, else <pathNFe>/Gerados/<nome_arquivo>
// (empty when that file is missing too).
QByteArray XmlGerado(db::Connection& c, const NotaNFe& nota, const QString& pathNFe);
// The note's `nome_arquivo` as a plain file name; a name with a folder part or ".." is refused.
QString NomeArquivoSeguro(db::Connection& c, const NotaNFe& nota);

// The DANFE of documents, with the settings' decimals, fonts and logo.
report::Report RelatorioDanfeDe(const QList<QByteArray>& xmls, const ConfigSaidasNFe& cfg);

// "Imprimir Danfe": every note's authorised document, all in one run to the settings' printer
// (or the preview when the settings ask for it); a note in FS-DA not transmitted yet prints its
// generated document twice (the copy for the goods and the issuer's). False, with the "Consulta Sefaz" alert
// shown and nothing printed, when a note has no authorised document. A printing error is reported as "Não foi
// possível imprimir a DANFE: <erro>".
bool ImprimeDanfes(db::Connection& c, const QList<NotaNFe>& notas, const ConfigSaidasNFe& cfg);
// "&Pré Visualizar Danfe": the generated document, preview or printer as the settings say.
void PreVisualizaDanfe(db::Connection& c, const NotaNFe& nota, const ConfigSaidasNFe& cfg);
// The DANFE of a document already in hand (the purchase entry's stored XML), in the preview.
void PreVisualizaDanfeXml(const QByteArray& xml, const ConfigSaidasNFe& cfg);
// "Salvar PDF": one "<key>-nfe.pdf" per note in `pasta`; "PDF Gerado Com Sucesso!" at the end.
// Any failure shows its message and then "Ocorreu Algum Erro na Assinatura do Arquivo!". Returns
// the files written.
QStringList SalvaPdfDanfes(db::Connection& c, const QList<NotaNFe>& notas, const ConfigSaidasNFe& cfg,
                           const QString& pasta);
// "Exportar XML": each note's authorised text to `pasta`/<nome_arquivo>, replacing a file of that
// name; "XML Gerado Com Sucesso!" at the end; failures as the PDF's.
QStringList ExportaXmls(db::Connection& c, const QList<NotaNFe>& notas, const QString& pathNFe,
                        const QString& pasta);

} // namespace tulvar::nfe
