/*
 * Carries out the actions on a listed service note through the database and the NFS-e provider.
 * Transmission, provider cancellation and PDF all start by loading the note's file into the
 * provider, and mail builds on the PDF step. The provider's first document is thus the shared
 * state between the steps. The database is updated after the provider has answered, so an
 * exception leaves the recorded status alone.
 */
#include "fiscal/AcoesNFSe.h"

#include "fiscal/RpsNFSe.h"
#include "platform/core/Failure.h"

#include <QDir>
#include <QFileInfo>

using namespace tulvar;

namespace nfse {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

TNotaServico Nota(db::Connection& c, qint64 numero) {
    const auto n = LeNotaServico(c, numero);
    if (!n)
        throw Failure(S("Nenhuma Nota Fiscal Selecionada"));
    return *n;
}

} // namespace

std::optional<EstadoBotoesNFSe> BotoesNFSe(const QString& status) {
    // The values follow the order of BotaoNFSe. "Gerado" allows Emitir and Transmitir;
    // "Autorizado" allows all but Transmitir. The match is exact, including case.
    if (status == u"Gerado")
        return EstadoBotoesNFSe{true, true, false, false, false, false};
    if (status == u"Autorizado")
        return EstadoBotoesNFSe{true, false, true, true, true, true};
    return std::nullopt;
}

std::optional<TCoresNFSe> CoresNFSe(const QString& status) {
    if (status == u"Gerada")
        return TCoresNFSe{QColor(0xC0, 0xDC, 0xC0), Qt::black, true};
    if (status == u"Cancelada")
        return TCoresNFSe{QColor(0xFF, 0x00, 0x00), Qt::black, true};
    return std::nullopt;
}

// The checks are independent, so one call can return several warnings. The text-file municipality
// needs no certificate and skips the first.
QList<TAvisoNFSe> PreparacaoNFSe(const TParametrosNFSe& p) {
    QList<TAvisoNFSe> a;
    if (p.codCidade != QLatin1String(kMunicipioArquivoTexto) && p.numeroSerieCertificado.isEmpty())
        a.append({S("Nenhum Certificado Configurado Nos Parametros Gerais!"), S("Verificar!")});
    if (p.codCidade.isEmpty())
        a.append(
            {S("Código do Municipio do Emitente não Informado Nos Parametros Gerais!"), S("Verificar!")});
    if (p.serieNula)
        a.append({S("Você precisa Configurar A Série Das Notas do Seu Múnicipio nos Parametros Gerais"),
                  QString()});
    return a;
}

void CarregaNotaNFSe(db::Connection& c, fiscal::ProvedorNFSe& provedor, const TParametrosNFSe& p,
                     qint64 numero) {
    // Read before the provider is emptied, so an unknown number throws and leaves the previously
    // loaded document in place.
    const TNotaServico n = Nota(c, numero);
    // Later steps take the first document as the current note, so one left from an earlier load
    // would be sent or printed instead.
    provedor.Limpa();
    provedor.CarregaArquivo(ArquivoNota(p, n.nomeArquivo));
    // The printout shows the protocol the note recorded and the provider's name, which the
    // document itself does not carry.
    provedor.Documentos().first().rps.protocolo = n.protocolo;
    provedor.Documentos().first().rps.razaoPrestador = p.razaoSocial;
}

QString TransmiteNFSe(db::Connection& c, fiscal::ProvedorNFSe& provedor, const TParametrosNFSe& p,
                      qint64 numero) {
    CarregaNotaNFSe(c, provedor, p, numero);
    const QString protocolo = provedor.EnviaLote(numero);
    if (!protocolo.isEmpty())
        AtualizaSituacaoNota(c, numero, protocolo);
    return protocolo;
}

void CancelaNFSe(db::Connection& c, fiscal::ProvedorNFSe* provedor, const TParametrosNFSe& p, qint64 numero,
                 const QString& codCidadeLoja) {
    // This branch comes before the null test because it needs no provider; callers may pass null
    // for this municipality.
    if (codCidadeLoja.trimmed() == QLatin1String(kMunicipioArquivoTexto)) {
        AtualizaSituacaoNotaCancelada(c, numero);
        return;
    }
    if (!provedor)
        throw Failure(S("O provedor de NFS-e não está configurado."));
    CarregaNotaNFSe(c, *provedor, p, numero);
    provedor->Cancela(S("1"));
    // Reached only if the provider did not throw, so a refused cancellation does not mark the note
    // as cancelled.
    AtualizaSituacaoNotaCancelada(c, numero);
}

QString GeraPdfNFSe(db::Connection& c, fiscal::ProvedorNFSe& provedor, const TParametrosNFSe& p,
                    qint64 numero) {
    CarregaNotaNFSe(c, provedor, p, numero);
    const QFileInfo xml(provedor.Documentos().first().arquivo);
    // completeBaseName drops just the last suffix, so "nota.1.xml" becomes "nota.1.pdf" in the
    // same folder.
    const QString pdf = xml.dir().filePath(xml.completeBaseName() + S(".pdf"));
    provedor.GeraPdf(pdf);
    return pdf;
}

TEmailNFSe PreparaEmailNFSe(db::Connection& c, fiscal::ProvedorNFSe& provedor, const TParametrosNFSe& p,
                            qint64 numero) {
    TEmailNFSe e;
    // Must come first: it also loads the note, and the attachment and the taker's address below
    // are read from that loaded document.
    const QString pdf = GeraPdfNFSe(c, provedor, p, numero);
    e.anexos = {provedor.Documentos().first().arquivo, pdf};
    e.destinatarioProposto = provedor.Documentos().first().rps.emailTomador;
    e.assunto = S("Nota Fiscal de Serviço - RPS %1").arg(numero);
    return e;
}

} // namespace nfse
