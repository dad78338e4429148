#pragma once

// The files of the fiscal XML mailing, without the window: where each listed document's XML is
// written, the archive that carries them, the SAT sales report attached beside it and the SAT
// export to a folder. The documents' XML texts are read from the database a small batch at a time
// and written to disk as they come, so a month of any size holds a few documents in memory.

#include "fiscal/MembrosEnvioXml.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A stored file name as a plain name that cannot leave its folder: the part after the last
// folder separator, trimmed; empty for "", "." and "..".
QString NomeArquivoSimples(const QString& nome);

// One file of a document: its path below the member's root folder ("Transmitidas/201811/a.xml"),
// and the text written there, or nothing when the file already there is taken as it is (an NF-e
// without its stored text; missing, it is reported).
struct TArquivoDocumentoXml {
    QString relativo;
    std::optional<QByteArray> conteudo;
    bool cancelada = false;
};

// A document's stored columns as the collection reads them (the member's own subset).
struct TDocumentoXml {
    qint64 numero = 0;
    QDate emissao;
    QString cancela;     // NF-e
    QString nomeArquivo; // NF-e
    QString status;      // CT-e
    std::optional<qint64> numeroCfe;
    QString estacao;
    QString lancado;
    QString transmitido;              // `arquivo_transmitido` or `xml_transmitido`
    std::optional<QString> cancelado; // `arquivo_cancelado` or `xml_cancelado`; nothing for a null
};

// The files of one document. `caixaSemBranco`: the SAT sale's own file always "Caixa<estação>"
// (the unattended run), else "Caixa <estação>" when the sale has a CF-e number.
QList<TArquivoDocumentoXml> ArquivosDocumentoXml(const TMembroEnvioXml& m, const TDocumentoXml& d,
                                                 const QString& periodo, bool caixaSemBranco);

// A listed document's key (a note is numbered per store).
struct TChaveXml {
    qint64 numero = 0;
    int loja = 0;
};
// The keys of the rows of ListaEnvioXml, in their order.
QList<TChaveXml> ChavesListaXml(const TMembroEnvioXml& m, const tulvar::db::Result& lista);

// The root folder of the member's files: the settings folder, or "CTe" in the program's folder.
QString PastaRaizEnvioXml(const TMembroEnvioXml& m, const QString& pastaSettings,
                          const QString& pastaPrograma);

// What a run of the collection did.
struct TColetaXml {
    QString arquivoZip;       // the archive's path
    bool compactado = false;  // the archive was written whole
    QString erroZip;          // why not
    QStringList faltando;     // NF-e files neither stored nor found
    QString mensagemFaltando; // the message listing them ("" when none)
    int arquivos = 0;         // files in the archive
};

// Writes the files of every listed document below `raiz`, adds each to
// the archive `zip` (any old archive of that name deleted first) and writes the archive once at
// the end. `falhaEscrita` is told of an NF-e file that could not be written (the loop goes on);
// the other members stop with the failure.
TColetaXml ColetaXmls(tulvar::db::Connection& c, const TMembroEnvioXml& m, const QList<TChaveXml>& lista,
                      const QString& periodo, const QString& raiz, const QString& zip, bool caixaSemBranco,
                      const std::function<void()>& falhaEscrita);

// The SAT sales of the period whose CF-e was not cancelled, for the report attached to the mail.
tulvar::db::Result ConsultaVendasXmlSat(tulvar::db::Connection& c, const QDate& de, const QDate& ate);
// "RelatorioVendas_De_<period>.pdf".
QString NomeRelatorioVendasXml(const QString& periodo);
// The report rendered to `pdf` (an old file deleted first) with its heading's parameters.
void GeraRelatorioVendasXml(tulvar::db::Connection& c, const QDate& de, const QDate& ate, const QString& pdf,
                            const QString& cabecalho, const QString& empresa);

// "Exportar Xmls": each listed sale's CF-e to `pasta`, and a cancelled one's cancellation.
// Returns the files written.
QStringList ExportaXmlsSat(tulvar::db::Connection& c, const QList<TChaveXml>& lista, const QString& pasta);
