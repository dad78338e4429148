/*
 * Carries a CT-e through transmission, consultation and cancellation, keeping its `cte` row in
 * step with the authority's answers. Each action reads the row with Le, takes key and document
 * from the stored XML, and calls the client made by TAutoridadeCte. Authorised and denied answers
 * reach the row through atualizaSituacaoCte and GravaChaveCte; a cancellation has its own update.
 * A missing row or document is thrown as Failure, while transmission and cancellation return the
 * authority's refusals as a Recusado result. The status text stored by one action is what a later
 * cancellation checks.
 */
#include "fiscal/TransmissaoCte.h"

#include "fiscal/SaidasCte.h"
#include "nfe/ConexaoNFe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/CTe.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"

#include <QDir>
#include <QFile>

using tulvar::Failure;
using tulvar::db::Connection;
namespace fiscal = tulvar::fiscal;

namespace cte {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kErroTransmissao = QStringLiteral("Ocorreu o Seguinte Erro na Transmissão do CTE: ");

TResultadoCte Recusa(const QString& mensagem) {
    return {TDesfechoCte::Recusado, mensagem, {}};
}

// Puts the details on a second line, and leaves the message alone when they are blank.
QString ComDetalhe(const Failure& f) {
    return f.details().trimmed().isEmpty() ? f.message() : f.message() + u'\n' + f.details().trimmed();
}

struct TLinhaCte {
    QString gerado, transmitido, status, chave;
};

// Only the key is trimmed here; the other columns come as stored, so callers trim them before
// testing for blank.
TLinhaCte Le(Connection& c, qint64 numero) {
    const auto r = c.exec(S("select arquivo_gerado, arquivo_transmitido, status, chave_cte from cte "
                            "where numero = :pNum"),
                          {{S("pNum"), numero}});
    if (r.isEmpty())
        throw Failure(S("O CT-e %1 não foi encontrado.").arg(numero));
    return {r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3).trimmed()};
}

// The generated document and its key; Failure(MensagemXmlNaoEncontrado) when there is none.
fiscal::DocumentoXml Gerado(const TLinhaCte& l, QString* chave) {
    if (l.gerado.trimmed().isEmpty())
        throw Failure(MensagemXmlNaoEncontrado());
    fiscal::DocumentoXml d;
    // A document that can't be parsed is reported like an absent one, with the parser's own
    // message kept as the details.
    try {
        d = fiscal::DocumentoXml::le(l.gerado.toUtf8());
    } catch (const Failure& f) {
        throw Failure(MensagemXmlNaoEncontrado(), f.message());
    }
    *chave = fiscal::ValorAtributo(fiscal::Primeiro(d.raiz(), "infCte"), "Id").mid(3);
    return d;
}

} // namespace

fiscal::ConfiguracaoCTe ConfiguracaoCte(const TParametros& p, const QString& pasta) {
    fiscal::ConfiguracaoCTe c;
    c.uf = p.text(S("webservice_uf")).trimmed().toUpper();
    // The setting and the document count differently: 0 becomes tpAmb 1 (production), any other
    // value becomes 2. A missing setting falls back to 1 and so also gives 2, which keeps an
    // unconfigured station out of production.
    c.tpAmb = p.integer(S("cte_ambiente")).value_or(1) == 0 ? 1 : 2;
    c.enderecos = fiscal::EnderecosCTe::daInstalacao(pasta);
    // The roots are set only when the file exists; otherwise the configuration keeps its default.
    if (!pasta.isEmpty() && QFile::exists(QDir(pasta).filePath(QLatin1String(kArquivoRaizesCte))))
        c.arquivoRaizesConfiaveis = QDir(pasta).filePath(QLatin1String(kArquivoRaizesCte));
    return c;
}

TAutoridadeCte AutoridadeCteEstacao(const TParametros& p, const QString& pasta, const QString& certificados) {
    TAutoridadeCte a;
    const fiscal::ConfiguracaoCTe cfg = ConfiguracaoCte(p, pasta);
    // The configuration is copied into the function now, but the row is held by address and read
    // again for the certificate on each call. A later change of certificate settings is therefore
    // seen, a change of state or environment is not.
    const TParametros* linha = &p;
    a.cliente = [cfg, linha, certificados] {
        return fiscal::ClienteCTe(cfg, tulvar::nfe::CertificadoLoja(*linha, certificados));
    };
    return a;
}

// Overwrites all six columns, blank values included, so the caller must supply the complete
// outcome.
void GravaChaveCte(Connection& c, qint64 numero, const TSituacaoCte& s) {
    c.exec(S("update cte set chave_cte = :pChave, protocolo_cte = :pProtocolo, recibo_cte = :pRecibo, "
             "status = :pStatus, cstat = :pcStat, arquivo_transmitido = :pXml where numero = :pNumped"),
           {{S("pChave"), s.chave},
            {S("pProtocolo"), s.protocolo},
            {S("pRecibo"), s.recibo},
            {S("pStatus"), s.status},
            {S("pcStat"), s.cstat},
            {S("pXml"), s.arquivoTransmitido},
            {S("pNumped"), numero}});
}

void atualizaSituacaoCte(Connection& c, qint64 numero, const fiscal::RetornoCTe& r) {
    GravaChaveCte(c, numero,
                  {r.chave.trimmed(), r.protocolo.trimmed(), r.protocolo.trimmed(), r.xMotivo.trimmed(),
                   r.cStat, QString::fromUtf8(r.cteProc)});
}

// Reading the row and its document happens outside the try, so those failures reach the caller as
// Failure. From the making of the client to the sending, a Failure becomes a Recusado result.
TResultadoCte TransmiteCte(Connection& c, qint64 numero, const TAutoridadeCte& a) {
    const TLinhaCte linha = Le(c, numero);
    QString chave;
    fiscal::DocumentoXml doc = Gerado(linha, &chave);
    fiscal::RetornoCTe r;
    try {
        fiscal::ClienteCTe cliente = a.cliente();
        // A CT-e the authority already holds (an answer lost before, another station) is never
        // sent again.
        const fiscal::RetornoCTe consulta = cliente.consulta(chave, doc.bytes(false));
        if (consulta.autorizado()) {
            atualizaSituacaoCte(c, numero, consulta);
            return {TDesfechoCte::JaTransmitido,
                    S("Este CTE já Havia Sido Transmitido, Dados Atualizados Com sucesso!"),
                    {}};
        }
        // A signature already in the stored document is removed first, so that the new one is the
        // only one. Both schema checks come after signing and before sending, so an invalid
        // document never leaves the station.
        fiscal::RemoveAssinatura(doc);
        fiscal::AssinaXml(doc, fiscal::IdCTe(chave), cliente.certificado());
        fiscal::ValidaEsquema(doc, fiscal::Esquema::CTe);
        // The modal is left unchecked by the document's schema.
        xmlNodePtr rodo = fiscal::Descendente(doc.raiz(), fiscal::kNsCTe, "rodo");
        if (!rodo)
            throw Failure(S("O CT-e não traz os dados do modal rodoviário."));
        // The modal's element is written out and parsed again as a document of its own, because it
        // is checked against a separate schema.
        fiscal::ValidaEsquema(fiscal::DocumentoXml::le(fiscal::BytesDoNo(rodo)),
                              fiscal::Esquema::CTeModalRodoviario);
        r = cliente.recepcao(doc.bytes(false));
    } catch (const Failure& f) {
        return Recusa(kErroTransmissao + ComDetalhe(f));
    }
    if (r.autorizado()) {
        atualizaSituacaoCte(c, numero, r);
        return {TDesfechoCte::Autorizado, S("CTE Transmitido com Sucesso"), S("Sucesso")};
    }
    // A denial is final and is recorded like an authorisation, with its own status text.
    if (r.denegado()) {
        atualizaSituacaoCte(c, numero, r);
        return {TDesfechoCte::Denegado, S("CTE Denegado, Este CTE não poderá ser impresso nem Cancelado"),
                S("Denegado")};
    }
    // Any other answer leaves the row untouched, so the CT-e can be transmitted again.
    return Recusa(kErroTransmissao + S("%1 - %2").arg(r.cStat).arg(r.xMotivo.trimmed()));
}

void ConfereCancelavelCte(Connection& c, qint64 numero) {
    const TLinhaCte l = Le(c, numero);
    if (l.transmitido.trimmed().isEmpty())
        throw Failure(MensagemXmlNaoEncontrado());
    // The status is the authority's reason text as stored, so the comparison depends on its exact
    // wording. A cancellation changes the status but keeps `arquivo_transmitido`, so this test is
    // what stops a second one.
    if (l.status.trimmed() != QLatin1String(kStatusAutorizadoCte))
        throw Failure(
            S("Somente um CT-e autorizado pode ser cancelado (situação: %1).").arg(l.status.trimmed()));
}

// Both limits are inclusive: 15 and 255 characters pass. Fourteen letters followed by three spaces
// count as 14 and are refused.
QString RecusaJustificativaCte(const QString& justificativa) {
    const qsizetype n = justificativa.trimmed().size();
    if (n < 15)
        return S("A Justificativa deve possuir no mínimo 15 caracteres");
    if (n > 255)
        return S("A Justificativa deve ter no Máximo 255 Caracteres");
    return {};
}

TResultadoCte CancelaCte(Connection& c, qint64 numero, const QString& justificativa,
                         const TAutoridadeCte& a) {
    ConfereCancelavelCte(c, numero);
    if (const QString recusa = RecusaJustificativaCte(justificativa); !recusa.isEmpty())
        return Recusa(recusa);
    const TLinhaCte l = Le(c, numero);
    fiscal::DocumentoXml proc;
    try {
        proc = fiscal::DocumentoXml::le(l.transmitido.toUtf8());
    } catch (const Failure& f) {
        throw Failure(MensagemXmlNaoEncontrado(), f.message());
    }
    // The key comes from infCte and the protocol from infProt; the event needs both, so a document
    // lacking either counts as not found.
    xmlNodePtr inf = fiscal::Descendente(proc.raiz(), fiscal::kNsCTe, "infCte");
    xmlNodePtr prot = fiscal::Descendente(proc.raiz(), fiscal::kNsCTe, "infProt");
    if (!inf || !prot)
        throw Failure(MensagemXmlNaoEncontrado());
    fiscal::EventoCancelamento e;
    // The Id is "CTe" followed by the 44-digit key; mid(3) drops the prefix.
    e.chave = fiscal::ValorAtributo(inf, "Id").mid(3);
    // The authority takes the event of the document's own emitter only.
    e.cnpj = fiscal::TextoDe(fiscal::Primeiro(inf, "emit"), "CNPJ");
    e.protocolo = fiscal::TextoDe(prot, "nProt");
    e.justificativa = justificativa.trimmed();
    e.dhEvento = a.agora ? a.agora() : tulvar::Clock::now();
    e.nSeqEvento = 1;
    fiscal::RetornoEvento r;
    QString falha;
    try {
        fiscal::ClienteCTe cliente = a.cliente();
        // Taken from the client, so the event names the same environment it is sent to.
        e.tpAmb = cliente.ambiente();
        r = cliente.enviaEvento(fiscal::AssinaCancelamentoCTe(e, cliente.certificado()));
    } catch (const Failure& f) {
        // Kept instead of returned, because the event may have been registered before the failure;
        // the query below finds out.
        falha = S("Ocorreu o Seguinte Erro no Cancelamento do CTE: ") + ComDetalhe(f);
    }
    QString protocolo = r.protocolo;
    QByteArray registro = r.procEvento;
    if (!r.registrado()) {
        // A cancellation whose answer was lost, or one registered before (218), is what the
        // authority holds: its query settles it, so that the row never stays authorised.
        fiscal::RetornoCTe q;
        try {
            // Other refusals are a definite answer and skip the query.
            if (!falha.isEmpty() || r.cStat == 218)
                q = a.cliente().consulta(e.chave);
        } catch (const Failure&) {
        }
        // 101 is the consultation's code for a cancelled CT-e. Without it, or without a protocol,
        // the first error is reported; a failure of the query itself also ends here and doesn't
        // replace that error.
        if (q.cStat != 101 || q.protocoloCancelamento.isEmpty())
            return Recusa(
                !falha.isEmpty() ? falha : S("Código: %1\nMotivo: %2").arg(r.cStat).arg(r.xMotivo.trimmed()));
        protocolo = q.protocoloCancelamento;
        registro = q.procEventoCancelamento;
    }
    // The cancellation goes into its own columns, so the authorised document and its protocol stay
    // in the row.
    c.exec(S("update cte set protocolo_cancelamento_cte = :pCancela, cancelado = :pSim, "
             "arquivo_cancelado = :pxmlCanc, status = :pStatus where numero = :pNumped"),
           {{S("pCancela"), protocolo},
            {S("pSim"), S("S")},
            {S("pxmlCanc"), QString::fromUtf8(registro)},
            {S("pStatus"), QLatin1String(kStatusCanceladoCte)},
            {S("pNumped"), numero}});
    return {TDesfechoCte::Cancelado, S("Cte Cancelado com Sucesso"), {}};
}

TConsultaCte LeConsultaCte(Connection& c, qint64 numero) {
    TConsultaCte x;
    x.numero = numero;
    x.chave = Le(c, numero).chave;
    return x;
}

// Unlike TransmiteCte, a failure to reach the authority is not turned into a result but passes to
// the caller.
TConsultaCte ConsultaCte(Connection& c, qint64 numero, const TAutoridadeCte& a) {
    const TLinhaCte linha = Le(c, numero);
    QString chave;
    const fiscal::DocumentoXml doc = Gerado(linha, &chave);
    // The answer is about the key asked (the client refuses any other).
    const fiscal::RetornoCTe r = a.cliente().consulta(chave, doc.bytes(false));
    TConsultaCte x;
    x.numero = numero;
    x.chave = r.chave;
    x.status = S("%1 - %2").arg(r.cStat).arg(r.xMotivo.trimmed());
    x.mensagem = r.xMotivoMensagem.trimmed();
    x.protocolo = r.protocolo;
    x.dhRecbto = r.dhRecbto;
    // Records only an authorisation the row lacks: a stored document is never overwritten, and a
    // row holding a different key is left alone. Other answers are shown without being saved.
    if (r.autorizado() && linha.transmitido.trimmed().isEmpty() &&
        (linha.chave.isEmpty() || linha.chave == r.chave)) {
        atualizaSituacaoCte(c, numero, r);
        x.atualizado = true;
    }
    return x;
}

} // namespace cte
