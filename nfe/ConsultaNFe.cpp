/*
 * Asks the authority about a stored note and shapes the answer for the screen. The note's row and
 * its generated XML are read first, the query goes out with the key found in that XML, and the
 * database is written last and only for an authorised note with no transmitted file, so a failed
 * query leaves the note as it was.
 */
#include "nfe/ConsultaNFe.h"

#include "nfe/XmlGeradoNFe.h"
#include "platform/core/Failure.h"

#include <QFileInfo>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TConsultaNFe NotaConsultaNFe(db::Connection& c, qint64 numero, int loja) {
    const db::Result r = c.exec(S("select chave_nfe from nota1 where numero = :nNum and loja = :wL"),
                                {{S("nNum"), numero}, {S("wL"), loja}});
    TConsultaNFe x;
    x.numero = numero;
    if (!r.isEmpty())
        x.chave = r.text(0, 0).trimmed();
    return x;
}

TConsultaNFe ConsultaNFe(db::Connection& c, qint64 numero, int loja, const TEntradaTransmissaoNFe& e) {
    TConsultaNFe x = NotaConsultaNFe(c, numero, loja);
    const TXmlGeradoNFe xml = XmlGeradoNFe(c, numero, loja, e.estacao);
    const db::Result n =
        c.exec(S("select emissao, arquivo_transmitido from nota1 where numero = :nNum and loja = :wL"),
               {{S("nNum"), numero}, {S("wL"), loja}});
    // The emission date picks the client's month folder; without one, today's date serves.
    const QDate emissao = n.date(0, 0).value_or(QDate::currentDate());
    const bool semTransmitido = n.text(0, 1).trimmed().isEmpty();
    fiscal::RetornoNFe r;
    try {
        const auto [documento, chave] = DocumentoEChaveNFe(xml.xml);
        r = e.cliente(emissao).consultaProtocolo(chave, documento);
    } catch (const Failure& f) {
        throw Failure(S("Não Foi Possível Consultar a NFe na SEFAZ: ") + f.message(), f.details());
    }
    x.chave = r.chave;
    // A note that is not cancelled shows 0 here, whatever its cStat.
    x.status = S("%1 - %2").arg(r.cancelada() ? r.cStat : 0).arg(r.xMotivo.trimmed());
    x.mensagem = r.xMotivoLote.trimmed();
    x.protocolo = r.protocolo.trimmed();
    x.dhRecbto = r.dhRecbto;
    if (r.autorizada() && semTransmitido) {
        // When the answer brought no file, the name of the generated XML is recorded.
        const QString nome = r.arquivo.isEmpty() ? xml.nomeArquivo : QFileInfo(r.arquivo).fileName();
        GravaRespostaNFe(c, numero, loja, r, nome, true, e);
        x.atualizada = true;
    }
    return x;
}

} // namespace nfe
