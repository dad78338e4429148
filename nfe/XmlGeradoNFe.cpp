/*
 * Finds the XML of a stored note and takes the NFe element and its access key out of such a
 * document. The lookup tries the text in the nota1 row, then the file under Gerados, then the one
 * under Transmitidas, and stops at the first that is there. The overload taking a station reads
 * the folder from parametros_nota and hands over to the other.
 */
#include "nfe/XmlGeradoNFe.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Xml.h"

#include <QDate>
#include <QDir>
#include <QFile>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Leaves `xml` untouched when the file is missing or cannot be opened. An existing empty file
// counts as read.
bool LeArquivo(const QString& caminho, QByteArray& xml) {
    QFile f(caminho);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    xml = f.readAll();
    return true;
}
} // namespace

std::pair<QByteArray, QString> DocumentoEChaveNFe(const QByteArray& xml) {
    const fiscal::DocumentoXml d = fiscal::DocumentoXml::le(xml);
    xmlNodePtr nfe = fiscal::NomeLocal(d.raiz()) == u"NFe" ? d.raiz() : fiscal::Descendente(d.raiz(), "NFe");
    xmlNodePtr inf = nfe ? fiscal::Primeiro(nfe, "infNFe") : nullptr;
    if (!inf)
        throw Failure(S("O arquivo XML da nota não contém uma NF-e."));
    // When NFe is the root, the bytes are returned just as they came; inside a wrapper the element
    // has to be extracted.
    const QByteArray bytes = nfe == d.raiz() ? xml : fiscal::BytesDoNo(nfe);
    // The Id is "NFe" followed by the 44 digits of the key, so dropping three characters leaves
    // the key.
    return {bytes, fiscal::ValorAtributo(inf, "Id").mid(3)};
}

QString PastaTransmitidaNFe(const QString& pastaNFe, const QDate& emissao) {
    // A note issued on 15 March 2024 goes to Transmitidas/202403.
    return QDir(QDir(pastaNFe).filePath(S("Transmitidas"))).filePath(emissao.toString(S("yyyyMM")));
}

TXmlGeradoNFe XmlGeradoNFe(db::Connection& c, qint64 numero, int loja, const QString& pastaNFe) {
    const db::Result r = c.exec(S("select arquivo_gerado, nome_arquivo, emissao from nota1 "
                                  "where numero = :nNum and loja = :wL"),
                                {{S("nNum"), numero}, {S("wL"), loja}});
    if (r.isEmpty())
        throw Failure(S("A NFe %1 não foi encontrada.").arg(numero));
    TXmlGeradoNFe x;
    x.nomeArquivo = r.text(0, S("nome_arquivo")).trimmed();
    const QString texto = r.text(0, S("arquivo_gerado"));
    if (!texto.trimmed().isEmpty()) {
        x.xml = texto.toUtf8();
        return x;
    }
    if (!x.nomeArquivo.isEmpty() && !pastaNFe.isEmpty()) {
        const QString gerado = QDir(QDir(pastaNFe).filePath(S("Gerados"))).filePath(x.nomeArquivo);
        // Without an issue date the month folder is unknown; the path stays empty and the loop
        // skips it.
        const std::optional<QDate> emissao = r.date(0, S("emissao"));
        const QString transmitido =
            emissao ? QDir(PastaTransmitidaNFe(pastaNFe, *emissao)).filePath(x.nomeArquivo) : QString();
        for (const QString& caminho : {gerado, transmitido}) {
            if (!caminho.isEmpty() && LeArquivo(caminho, x.xml)) {
                x.arquivo = caminho;
                return x;
            }
        }
    }
    throw Failure(S("Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente"));
}

TXmlGeradoNFe XmlGeradoNFe(db::Connection& c, qint64 numero, int loja, int estacao) {
    const db::Result p =
        c.exec(S("select geral_pathnfe from parametros_nota where estacao = :pEst and loja = :wL"),
               {{S("pEst"), estacao}, {S("wL"), loja}});
    // No settings row gives an empty folder, and then just the stored text can answer.
    return XmlGeradoNFe(c, numero, loja, p.isEmpty() ? QString() : p.text(0, 0).trimmed());
}

} // namespace nfe
