/*
 * Fills and updates the list of invoices issued to the company, and talks to the tax service about
 * them. `ConsultaDistribuicao` asks for answers one by one and passes each to
 * `GravaRespostaDistribuicao`, which stores its rows and the NSU together. `Manifesta` builds,
 * signs and sends an event and records it only once accepted, `BaixaXml` saves a full document to
 * disk, and `ImportaXmlManifesto` lists one from a file. The service is called outside the
 * database transactions, so no station holds the list's lock while waiting for the network. The
 * message functions turn the results into text for the screen.
 */
#include "fiscal/ManifestoDestinatario.h"

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/LeituraNFe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

using namespace tulvar;

namespace manifesto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Every writer of the list holds it while it looks for a key and adds the row.
void TravaLista(db::Connection& c) {
    // PostgreSQL frees this lock when the transaction ends, so the call belongs inside one; on its
    // own it would be released as soon as the statement finished. `hashtext` turns the name into
    // the number the lock needs, so every writer must use the same text.
    c.exec(S("select pg_advisory_xact_lock(hashtext('manifesto_destinatario'))"));
}

// A negative answer can be relied on only while the caller holds the list's lock; otherwise
// another station could add the key before the insert.
bool Listada(db::Connection& c, const QString& chave) {
    return !c.exec(S("select 1 from manifesto_destinatario where chave_nfe = :xChave limit 1"),
                   {{S("xChave"), chave}})
                .isEmpty();
}

// The columns every row from the distribution fills the same way.
db::Params ColunasPesquisada(const QString& chave, const QString& nsu, const QDate& hoje) {
    // Series and number are cut from their fixed places in the access key: "001" at position 22
    // and "000001234" at 25 give series "001", kept as text with its zeros, and number 1234. These
    // are nine of the seventeen parameters of `kInsere`; the caller must append the other eight.
    return {{S("xChave"), chave},
            {S("xSerie"), chave.mid(22, 3)},
            {S("xNumero"), chave.mid(25, 9).toLongLong()},
            {S("xNSU"), nsu},
            {S("xFormaIncluida"), S("Pesquisada")},
            {S("xModelo"), S("55")},
            {S("xInclusao"), hoje},
            {S("xProtocolo"), QString()},
            {S("xConfirmacao"), EstadosManifestacao().at(0)}};
}

const QString kInsere =
    S("insert into manifesto_destinatario (chave_nfe, cpf_cnpj, razao_social, ie, emissao, tipo_operacao, "
      "total_nota, status_nfe, status_manifestacao, nsu, data_evento, protocolo, forma_inclusao, numero, "
      "serie, "
      "modelo, data_inclusao) values (:xChave, :xCNPJ, :xNome, :xIE, :xEmissao, :xTipo, :xValor, :xSituacao, "
      ":xConfirmacao, :xNSU, :xDataEve, :xProtocolo, :xFormaIncluida, :xNumero, :xSerie, :xModelo, "
      ":xInclusao)");

// Any code besides 2 and 3 reads as authorised.
QString SituacaoNFe(int cSitNFe) {
    switch (cSitNFe) {
    case 2:
        return S("Denegada");
    case 3:
        return S("Cancelada");
    default:
        return S("Autorizada");
    }
}

// One item of an answer; true when it added a row.
bool GravaItem(db::Connection& c, const fiscal::DocumentoDistribuido& d, const QString& nsu,
               const QDate& hoje) {
    using Tipo = fiscal::DocumentoDistribuido::Tipo;
    // The type says which optional part is filled, so it is tested before `resumo` or `evento` is
    // dereferenced.
    if (d.tipo == Tipo::ResumoNFe) {
        const fiscal::ResumoNFe& r = *d.resumo;
        // A listed key keeps its row untouched, so a summary received again does not reset the
        // manifestation already recorded.
        if (Listada(c, r.chave))
            return false;
        db::Params p = ColunasPesquisada(r.chave, nsu, hoje);
        // The texts are cut to 18, 100 and 15 characters before they are stored. `tpNF` 0 becomes
        // "E" and any other value "S".
        p << qMakePair(S("xCNPJ"), QVariant(r.cnpjCpf.left(18)))
          << qMakePair(S("xNome"), QVariant(r.xNome.left(100)))
          << qMakePair(S("xIE"), QVariant(r.ie.left(15))) << qMakePair(S("xEmissao"), QVariant(r.emissao))
          << qMakePair(S("xTipo"), QVariant(r.tpNF == 0 ? S("E") : S("S")))
          << qMakePair(S("xValor"), QVariant::fromValue(r.vNF))
          << qMakePair(S("xSituacao"), QVariant(SituacaoNFe(r.cSitNFe)))
          << qMakePair(S("xDataEve"), QVariant(r.recebimento));
        c.exec(kInsere, p);
        return true;
    }
    // 110111 is the cancellation event. Other events and full documents end here and leave the
    // list as it was.
    if (d.tipo != Tipo::ResumoEvento || d.evento->tpEvento != u"110111")
        return false;
    const fiscal::ResumoEvento& e = *d.evento;
    // A cancellation of a listed document is the one change a later summary makes.
    if (Listada(c, e.chave)) {
        // Only the invoice's status changes, not the manifestation. The result is false because
        // the caller counts added rows, not changed ones.
        c.exec(S("update manifesto_destinatario set status_nfe = 'Cancelada' where chave_nfe = :xChave"),
               {{S("xChave"), e.chave}});
        return false;
    }
    // The cancellation concerns a key not listed yet, so the row is made from the event alone:
    // name, state registration, type and value stay null, and the event's date serves as the issue
    // date too.
    db::Params p = ColunasPesquisada(e.chave, nsu, hoje);
    p << qMakePair(S("xCNPJ"), QVariant(e.cnpjCpf.left(18))) << qMakePair(S("xNome"), QVariant())
      << qMakePair(S("xIE"), QVariant()) << qMakePair(S("xEmissao"), QVariant(e.dataEvento))
      << qMakePair(S("xTipo"), QVariant()) << qMakePair(S("xValor"), QVariant())
      << qMakePair(S("xSituacao"), QVariant(S("Cancelada")))
      << qMakePair(S("xDataEve"), QVariant(e.dataEvento));
    c.exec(kInsere, p);
    return true;
}

// The file within the bound, or nothing (it is then refused as invalid).
std::optional<QByteArray> LeArquivo(const QString& arquivo, qsizetype limite) {
    // The size is tested before reading, so an oversized file is never loaded. One byte more than
    // the bound is then asked for, which shows a file that grew in between: with a bound of 1000,
    // getting 1001 bytes means it is too long.
    QFile f(arquivo);
    if (QFileInfo(arquivo).size() > limite || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray b = f.read(limite + 1);
    if (b.size() > limite)
        return std::nullopt;
    return b;
}

} // namespace

// The positions carry meaning: new rows from the distribution take index 0, `TipoDoEstado` maps 1
// to 4 to events, and `PodeBaixarXml` looks at 1 and 2. The texts themselves are stored in the
// rows and compared later, so changing one would leave rows already stored unmatched.
const QStringList& EstadosManifestacao() {
    static const QStringList e = {S("Não Manifestada"), S("Ciência da operação"),
                                  S("Confirmação da Operação"), S("Desconhecimento da Operação"),
                                  S("Operação não realizada")};
    return e;
}

// Index 0 is a state but no event, so it throws like any index out of range. `Manifesta` turns
// those away beforehand and does not reach the throw.
fiscal::TipoManifestacao TipoDoEstado(int indice) {
    switch (indice) {
    case 1:
        return fiscal::TipoManifestacao::Ciencia;
    case 2:
        return fiscal::TipoManifestacao::Confirmacao;
    case 3:
        return fiscal::TipoManifestacao::Desconhecimento;
    case 4:
        return fiscal::TipoManifestacao::NaoRealizada;
    default:
        throw Failure(S("Selecione uma opção de Manifestação"));
    }
}

// A key beginning with 35 gives 91, one beginning with 43 gives 43. A start that is not a number
// gives 0, so the key should be validated first, as `Manifesta` does.
int OrgaoManifestacao(const QString& chave) {
    const QString uf = chave.trimmed().left(2);
    if (uf == u"35" || uf == u"11" || uf == u"29" || uf == u"31" || uf == u"41")
        return 91;
    return uf.toInt();
}

TEmpresaManifesto EmpresaManifesto(const QString& emitenteCnpj, const QString& emitenteUf) {
    return {fiscal::SoDigitos(emitenteCnpj), fiscal::CodigoUF(emitenteUf.trimmed().toUpper())};
}

// There is no order in the query because the table is meant to hold a single row, which
// `GravaRespostaDistribuicao` maintains.
QString UltimoNsu(db::Connection& c) {
    const db::Result r = c.exec(S("select nsu from ultimoNSU limit 1"));
    return r.isEmpty() ? QString() : r.text(0, 0).trimmed();
}

// Rows and NSU are committed together. If the NSU were stored without the rows, the next query
// would start after documents that were never listed.
int GravaRespostaDistribuicao(db::Connection& c, const fiscal::RetornoDistribuicao& r, const QString& nsu,
                              const QDate& hoje) {
    int incluidas = 0;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        incluidas = 0;
        // Taken before the first key is looked for and before the stored NSU is read, so both are
        // still current when the writes are made.
        TravaLista(c);
        for (const fiscal::DocumentoDistribuido& d : r.documentos)
            incluidas += GravaItem(c, d, nsu, hoje) ? 1 : 0;
        // Another station may have stored a later answer meanwhile: the larger NSU stays.
        const QString atual = UltimoNsu(c);
        // Compared as numbers, not as text. With 120 stored and 100 answered, 120 is written back.
        const QString novo = fiscal::NumeroNsu(atual) > fiscal::NumeroNsu(nsu) ? atual : nsu;
        // Updates the row, and inserts one only when the update touched none, so the first query
        // on an empty table creates it and later ones never add a second.
        c.exec(S("with u as (update ultimoNSU set nsu = :pNsu returning 1) "
                 "insert into ultimoNSU (nsu) select :pNsu where not exists (select 1 from u)"),
               {{S("pNsu"), novo}});
    });
    return incluidas;
}

// Each answer is committed before the next is asked for, so a failure at the third leaves the
// first two stored and the next query resumes after them. The bound is tested after an answer, so
// at least one request is made whatever `limite` is.
TResultadoConsulta ConsultaDistribuicao(db::Connection& c, const TEmpresaManifesto& empresa,
                                        const TClienteManifesto& cliente, const QDate& hoje, int limite) {
    TResultadoConsulta res;
    QString ultimo = UltimoNsu(c);
    fiscal::NumeroNsu(ultimo);
    fiscal::ClienteNFe cl = cliente();
    for (;;) {
        const fiscal::RetornoDistribuicao r = cl.distribuicao(empresa.cUF, empresa.cnpj, ultimo);
        ++res.respostas;
        // When nothing was found the position stays where it was, whatever NSU the answer carries.
        const QString novo = r.documentosEncontrados() ? r.ultNSU : ultimo;
        res.incluidas += GravaRespostaDistribuicao(c, r, novo, hoje);
        res.falhas << r.falhas;
        res.cStat = r.cStat;
        res.xMotivo = r.xMotivo;
        // An NSU that does not advance would repeat the same request until the bound.
        if (!r.documentosEncontrados() || fiscal::NumeroNsu(novo) <= fiscal::NumeroNsu(ultimo))
            break;
        ultimo = novo;
        // Starting at 100, an answer with last 150 and maximum 180 asks again from 150; one that
        // reaches 180 stops here.
        if (fiscal::NumeroNsu(r.maxNSU) <= fiscal::NumeroNsu(ultimo))
            break;
        // Comes after the other two stops, so `haMais` is set only when the maximum is still
        // ahead, not when the last allowed answer also completed the query.
        if (res.respostas >= limite) {
            res.haMais = true;
            break;
        }
    }
    return res;
}

QString MensagemConsulta(const TResultadoConsulta& r) {
    QStringList l;
    // 137 (no document found) and 138 (documents found) are the ordinary answers of the
    // distribution; any other status is shown to the user.
    if (r.cStat != 137 && r.cStat != 138)
        l << S("A SEFAZ respondeu: %1 - %2").arg(r.cStat).arg(r.xMotivo);
    if (r.haMais)
        l << S("Ainda há documentos a receber. Consulte novamente para recebê-los.");
    if (!r.falhas.isEmpty())
        l << S("Documentos que não puderam ser lidos:") << r.falhas;
    return l.join(u'\r');
}

// The checks that need no network come first, and nothing is written until the service has
// accepted the event. The event is sent for `chaveCampo` while the row is found by `pk`, so the
// caller must take both from the same document.
TResultadoManifestacao Manifesta(db::Connection& c, qint64 pk, const QString& chaveCampo, int indice,
                                 const QString& justificativa, const TEmpresaManifesto& empresa,
                                 const TClienteManifesto& cliente) {
    TResultadoManifestacao res;
    // Leaves `tipo` at `SemOpcao`, which covers both "Não Manifestada" (index 0) and no choice at
    // all.
    if (indice < 1 || indice >= EstadosManifestacao().size())
        return res;
    // The trimmed text is what is sent, so it is what is counted.
    const QString just = fiscal::TextoFiscal(justificativa);
    // Only "Operação não realizada" carries a justification, of 15 to 255 characters: 14 are
    // refused, 15 pass. For the other states the text is neither checked nor sent.
    if (indice == 4 && just.size() < 15) {
        res.tipo = TResultadoManifestacao::Tipo::JustificativaCurta;
        return res;
    }
    if (indice == 4 && just.size() > 255) {
        res.tipo = TResultadoManifestacao::Tipo::JustificativaLonga;
        return res;
    }
    const QString chave = chaveCampo.trimmed();
    if (!fiscal::ChaveValida(chave))
        throw Failure(S("A chave de acesso %1 não é válida.").arg(chave));
    fiscal::ClienteNFe cl = cliente();
    fiscal::EventoManifestacao e;
    e.chave = chave;
    e.cnpj = empresa.cnpj;
    e.tipo = TipoDoEstado(indice);
    e.cOrgao = OrgaoManifestacao(chave);
    if (indice == 4)
        e.justificativa = just;
    e.dhEvento = Clock::realNow();
    e.tpAmb = cl.ambiente();
    fiscal::DocumentoXml ev = fiscal::MontaEventoManifestacao(e);
    // The signature refers to `infEvento` by its Id and covers its content, so the event must be
    // complete by now; a change made after this would invalidate the signature.
    fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                      cl.certificado());
    res.retorno = cl.enviaEvento(ev.bytes(false), pk);
    // The service answered for the batch only, with no result for the event, so the row stays as
    // it was.
    if (!res.retorno.temResultado) {
        res.tipo = TResultadoManifestacao::Tipo::SemResultado;
        return res;
    }
    res.tipo = TResultadoManifestacao::Tipo::Respondida;
    // 135 and 136 are the statuses of a registered event. With any other the caller still gets the
    // answer to show, but `gravada` stays false.
    if (res.retorno.cStat != 135 && res.retorno.cStat != 136)
        return res;
    const fiscal::RetornoEvento& r = res.retorno;
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // Must precede the insert below, which copies the history entry from this row. A
        // registration date that could not be read is stored as null.
        c.exec(S("update manifesto_destinatario set protocolo = :pProt, data_evento = :pData, sequencia = "
                 ":pSeq, "
                 "status_manifestacao = :pStatus where pk = :pPk"),
               {{S("pProt"), r.protocolo.left(15)},
                {S("pData"), r.dhRegEvento.isValid() ? QVariant(r.dhRegEvento.date()) : QVariant()},
                {S("pSeq"), r.nSeqEvento},
                {S("pStatus"), EstadosManifestacao().at(indice).trimmed()},
                {S("pPk"), pk}});
        c.exec(
            S("insert into eventos_manifesto_destinatario (chave_nfe, data_evento, protocolo, sequencia, "
              "status_manifestacao) select chave_nfe, data_evento, protocolo, sequencia, status_manifestacao "
              "from manifesto_destinatario where pk = :pPk"),
            {{S("pPk"), pk}});
    });
    // Reached only when the booking did not throw.
    res.gravada = true;
    return res;
}

// An invalid registration date leaves its label with nothing after it, so the number of lines does
// not change.
QString MensagemResultadoEvento(const fiscal::RetornoEvento& r) {
    const QString dh = r.dhRegEvento.isValid() ? r.dhRegEvento.toString(S("dd/MM/yyyy HH:mm:ss")) : QString();
    return QStringList{S("Id: ") + r.id,
                       S("tpAmb: ") + r.tpAmb,
                       S("verAplic: ") + r.verAplic,
                       S("cOrgao: ") + r.cOrgao,
                       S("cStat: ") + QString::number(r.cStat),
                       S("xMotivo: ") + r.xMotivo,
                       S("chNFe: ") + r.chNFe,
                       S("tpEvento: ") + r.tpEvento,
                       S("xEvento: ") + r.xEvento,
                       S("nSeqEvento: ") + QString::number(r.nSeqEvento),
                       S("CNPJDest: ") + r.cnpjDest,
                       S("emailDest: ") + r.emailDest,
                       S("dhRegEvento: ") + dh,
                       S("nProt: ") + r.protocolo}
        .join(u'\r');
}

QString MensagemSemResultado(const fiscal::RetornoEvento& r) {
    // The number is filled in first and the service's text last, so a percent sign with a digit in
    // that text is not taken for a placeholder.
    return S("A SEFAZ não retornou o resultado do evento\rcStat: %1\rxMotivo: %2")
        .arg(r.cStatLote)
        .arg(r.xMotivoLote);
}

// Compares with the same texts `Manifesta` stores, after trimming; the other states, and a row
// without one, are refused.
bool PodeBaixarXml(const QString& status) {
    const QString s = status.trimmed();
    return s == EstadosManifestacao().at(1) || s == EstadosManifestacao().at(2);
}

QString MensagemDownloadRecusado() {
    return S("Para Realizar o Download do XML, você precisa Manifestar Ciencia, ou Confirmar a Nota!");
}

QString BaixaXml(const QString& chaveLinha, const QString& pasta, const TEmpresaManifesto& empresa,
                 const TClienteManifesto& cliente, QString* motivo) {
    // The key names the file: only a valid one ever reaches the path.
    const QString chave = chaveLinha.trimmed();
    if (!fiscal::ChaveValida(chave))
        throw Failure(S("A chave de acesso %1 não é válida.").arg(chave));
    const fiscal::RetornoDistribuicao r = cliente().distribuicaoPorChave(empresa.cUF, empresa.cnpj, chave);
    // The answer may bring summaries or other documents, so only the full authorised invoice with
    // exactly this key is accepted.
    for (const fiscal::DocumentoDistribuido& d : r.documentos) {
        if (d.tipo != fiscal::DocumentoDistribuido::Tipo::ProcNFe || d.chave != chave)
            continue;
        if (!QDir().mkpath(pasta))
            throw Failure(S("A pasta %1 não pôde ser criada.").arg(pasta));
        // `QSaveFile` writes to a temporary file and puts it in place at `commit`, so a failed
        // write leaves no half document and an earlier download survives.
        QSaveFile f(QDir(pasta).filePath(chave + S("-nfe.xml")));
        if (!f.open(QIODevice::WriteOnly) || f.write(d.xml) != d.xml.size() || !f.commit())
            throw Failure(S("O arquivo %1 não pôde ser gravado.").arg(f.fileName()));
        return f.fileName();
    }
    // `motivo` may be null when the caller does not want the reason. It is set only on this path
    // and left alone when the file was saved.
    if (motivo) {
        QStringList l{S("A SEFAZ não devolveu o XML da NF-e: %1 - %2").arg(r.cStat).arg(r.xMotivo)};
        *motivo = (l << r.falhas).join(u'\r');
    }
    return {};
}

// `res` starts as `Invalido`, so the plain returns below report an unusable file. All checks on
// the document come before the transaction, which keeps the lock short.
TResultadoImportacaoManifesto ImportaXmlManifesto(db::Connection& c, const QString& arquivo,
                                                  const QString& cnpjEmpresa, const QDate& hoje) {
    TResultadoImportacaoManifesto res;
    const std::optional<QByteArray> xml = LeArquivo(arquivo, fiscal::LimiteXml(fiscal::TipoXml::ArquivoNFe));
    if (!xml)
        return res;
    fiscal::NFeLida d;
    try {
        // As the purchase entry reads a supplier's file: not against the schemas the program
        // holds (an authorised document may carry newer groups), layout 3.10 beside 4.00.
        d = fiscal::LeNFe(*xml, {false, true});
    } catch (const Failure&) {
        return res;
    }
    const fiscal::NFe& n = d.nfe;
    if (!fiscal::ChaveValida(d.chave))
        return res;
    const QString destino =
        n.dest ? fiscal::SoDigitos(n.dest->CNPJ.isEmpty() ? n.dest->CPF : n.dest->CNPJ) : QString();
    // Both sides are reduced to digits, so punctuation makes no difference. The recipient's CNPJ
    // is used when present, otherwise the CPF.
    if (destino != fiscal::SoDigitos(cnpjEmpresa)) {
        res.desfecho = TDesfechoImportacaoManifesto::OutroDestinatario;
        return res;
    }
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        TravaLista(c);
        // This return leaves only the lambda; the code after the booking still fills in number,
        // issuer and date, so a duplicate can be shown to the user too.
        if (Listada(c, d.chave)) {
            res.desfecho = TDesfechoImportacaoManifesto::Duplicada;
            return;
        }
        // The new key is returned so that the caller can find the row. NSU, protocol, event date
        // and manifestation status are not named here and take the table's defaults.
        res.pk =
            c.exec(
                 S("insert into manifesto_destinatario (emissao, cpf_cnpj, ie, razao_social, tipo_operacao, "
                   "modelo, serie, chave_nfe, numero, total_nota, status_nfe, forma_inclusao, data_inclusao) "
                   "values (:xEmissao, :xCNPJ, :xIE, :xNome, :xTipo, :xModelo, :xSerie, :xChave, :xNumero, "
                   ":xValor, :xSituacao, 'XML Importado', :xInclusao) returning pk"),
                 {{S("xEmissao"), n.ide.dhEmi.date()},
                  {S("xCNPJ"), (n.emit.CNPJ.isEmpty() ? n.emit.CPF : n.emit.CNPJ).left(18)},
                  {S("xIE"), n.emit.IE.left(15)},
                  {S("xNome"), n.emit.xNome.left(100)},
                  {S("xTipo"), n.ide.tpNF == 1 ? S("S") : S("E")},
                  {S("xModelo"), QString::number(n.ide.mod)},
                  {S("xSerie"), QString::number(n.ide.serie)},
                  {S("xChave"), d.chave},
                  {S("xNumero"), n.ide.nNF},
                  {S("xValor"), QVariant::fromValue(n.total.vNF)},
                  {S("xSituacao"), d.protocolo ? d.protocolo->xMotivo.left(45) : QString()},
                  {S("xInclusao"), hoje}})
                .integerOr(0, S("pk"), 0);
        res.desfecho = TDesfechoImportacaoManifesto::Incluida;
    });
    res.numero = n.ide.nNF;
    res.emitente = n.emit.xNome;
    res.emissao = n.ide.dhEmi.date();
    return res;
}

// An included document needs no message, so its text is empty. The switch has no default, which
// lets the compiler warn when an outcome is added without a case.
QString MensagemImportacao(TDesfechoImportacaoManifesto d) {
    switch (d) {
    case TDesfechoImportacaoManifesto::Invalido:
        return S("O arquivo selecionado é inválido. Verifique!!!");
    case TDesfechoImportacaoManifesto::OutroDestinatario:
        return S("Essa nota não foi Emitida para a sua Empresa! Favor Verifique");
    case TDesfechoImportacaoManifesto::Duplicada:
        return S("Está nota já consta na Lista, Selecione-a e Manifeste-se sobre ela");
    case TDesfechoImportacaoManifesto::Incluida:
        return {};
    }
    return {};
}

} // namespace manifesto
