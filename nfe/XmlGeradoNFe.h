#pragma once

// The signed document of a stored note, wherever it is kept: the stored text first, then the
// generated file, then the transmitted file.

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

#include <utility>

namespace nfe {

struct TXmlGeradoNFe {
    QByteArray xml;      // the document as stored or as the file holds it
    QString arquivo;     // the file it was read from; empty when read from `arquivo_gerado`
    QString nomeArquivo; // `nome_arquivo`
};

// The folder a note's transmitted file is kept in: <pastaNFe>/Transmitidas/<yyyyMM of emissao>.
QString PastaTransmitidaNFe(const QString& pastaNFe, const QDate& emissao);

// The signed NFe element of a document kept as it was signed or inside its nfeProc, and its
// access key. Throws Failure when the document holds no NF-e.
std::pair<QByteArray, QString> DocumentoEChaveNFe(const QByteArray& xml);

// Note `numero` of store `loja`: `arquivo_gerado` when it holds text after trimming, else
// <pastaNFe>/Gerados/<nome_arquivo>, else the transmitted file. Throws Failure with "Arquivo XML
// não encontrado, Favor Verificar se o mesmo foi gerado corretamente" when none is there.
TXmlGeradoNFe XmlGeradoNFe(tulvar::db::Connection& c, qint64 numero, int loja, const QString& pastaNFe);
// The same with `geral_pathnfe` of the station's settings row for that store.
TXmlGeradoNFe XmlGeradoNFe(tulvar::db::Connection& c, qint64 numero, int loja, int estacao);

} // namespace nfe
