/*
 * Brings a stored CT-e out of table cte as an XML file, a preview, a print or a PDF. The three
 * DACTE outputs go through DadosDacteCte, which picks the XML and notes a cancellation, and then
 * through RelatorioDacte. Only the preview accepts an XML that has not been transmitted. An absent
 * record and an absent XML end in the same message.
 */
#include "fiscal/SaidasCte.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/Xml.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QSaveFile>

namespace cte {

QString MensagemXmlNaoEncontrado() {
    return QStringLiteral("Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente");
}

QString ExportaXmlCte(tulvar::db::Connection& c, qint64 numero, const QString& pasta) {
    const auto r = c.exec(QStringLiteral("select arquivo_transmitido from cte where numero = :pNum"),
                          {{QStringLiteral("pNum"), numero}});
    const QString texto = r.isEmpty() ? QString() : r.text(0, 0);
    if (texto.trimmed().isEmpty())
        throw tulvar::Failure(MensagemXmlNaoEncontrado());
    const QByteArray xml = texto.toUtf8();
    // Parsed only to prove that the text is well-formed XML; the result is dropped. A parse
    // failure is raised again under the common message, with the parser's own text as detail.
    try {
        (void)tulvar::fiscal::DocumentoXml::le(xml);
    } catch (const tulvar::Failure& f) {
        throw tulvar::Failure(MensagemXmlNaoEncontrado(), f.message());
    }
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("CTe_%1.xml").arg(numero));
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an earlier export of the same note intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw tulvar::Failure(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo,
                              f.errorString());
    return arquivo;
}

TDadosDacte DadosDacteCte(tulvar::db::Connection& c, qint64 numero, bool geradoNaFalta) {
    const auto r = c.exec(
        QStringLiteral("select arquivo_gerado, arquivo_transmitido, status from cte where numero = :pNum"),
        {{QStringLiteral("pNum"), numero}});
    // The generated XML must exist even when the transmitted one is wanted, so a record without it
    // is refused here.
    if (r.isEmpty() || r.text(0, 0).trimmed().isEmpty())
        throw tulvar::Failure(MensagemXmlNaoEncontrado());
    // The indexes follow the select: 0 generated, 1 transmitted, 2 status. The transmitted text
    // comes first, and the generated one replaces it only if it is blank and the caller allows
    // that.
    QString xml = r.text(0, 1);
    if (xml.trimmed().isEmpty() && geradoNaFalta)
        xml = r.text(0, 0);
    if (xml.trimmed().isEmpty())
        throw tulvar::Failure(MensagemXmlNaoEncontrado());
    // The cancelled flag depends on this exact status text, so a change in its wording where it is
    // stored must be made here as well.
    return LeDadosDacte(xml.toUtf8(), r.text(0, 2) == u"CTe - Cancelado");
}

void PreVisualizaDacteCte(tulvar::db::Connection& c, qint64 numero) {
    tulvar::report::Report r = RelatorioDacte(DadosDacteCte(c, numero, true));
    tulvar::report::preview(r);
}

void ImprimeDacteCte(tulvar::db::Connection& c, qint64 numero) {
    tulvar::report::Report r = RelatorioDacte(DadosDacteCte(c, numero, false));
    tulvar::report::execute(r);
}

QString SalvaPdfDacteCte(tulvar::db::Connection& c, qint64 numero, const QString& pasta) {
    const TDadosDacte d = DadosDacteCte(c, numero, false);
    tulvar::report::Report r = RelatorioDacte(d);
    // Named after the key read from the XML, not after the note number that ExportaXmlCte uses.
    const QString arquivo = QDir(pasta).filePath(d.chave + QStringLiteral("-cte.pdf"));
    tulvar::report::writePdf(r, arquivo);
    return arquivo;
}

} // namespace cte
