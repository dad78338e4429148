/*
 * Numbers, sends and re-reads correction letters, with one `correcao_nfe` row for each attempt. A
 * send books its row in a transaction of its own, talks to the authority after that, and fills in
 * the protocol, file name and event text only when the event is accepted. Printing, PDF and mail
 * start from the row's `pk` and store and get the event back through LeEventoCartaCorrecao, which
 * prefers the stored text to the file. The row's `emissao` and `nome_arquivo_cce` together decide
 * where that file lives, so changing either one moves the place where it is looked for.
 */
#include "nfe/CartaCorrecaoNFe.h"

#include "nfe/EventoImpressoNFe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/Formato.h"
#include "platform/report/Render.h"
#include "startup/uBancoDados.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tulvar::nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// `nome` and `transmitido` are written only after an accepted send, so both are empty for a short,
// refused or interrupted attempt. A null `emissao` becomes an invalid date, which
// LeEventoCartaCorrecao tests before building a path.
struct LinhaCarta {
    qint64 numeroNota = 0;
    QString chave, nome, transmitido;
    QDate emissao;
};

// The row is looked up by `pk` and store together, so a `pk` from another store ends in the same
// Failure as an unknown one.
LinhaCarta LeLinha(db::Connection& c, int loja, qint64 pk) {
    const db::Result r =
        c.exec(S("select numero_nota, chave_nfe, nome_arquivo_cce, arquivo_transmitido, emissao "
                 "from correcao_nfe where pk = :wPk and loja = :wL"),
               {{S("wPk"), pk}, {S("wL"), loja}});
    if (r.isEmpty())
        throw Failure(S("Nenhuma carta de correção selecionada"));
    return {r.integerOr(0, S("numero_nota"), 0), r.text(0, S("chave_nfe")).trimmed(),
            r.text(0, S("nome_arquivo_cce")).trimmed(), r.text(0, S("arquivo_transmitido")),
            r.date(0, S("emissao")).value_or(QDate())};
}

// The event is read before the note's document, so a letter without an event throws here and
// nothing is printed or saved.
DadosEventoNFe DadosCarta(db::Connection& c, int loja, qint64 pk, const ConfigSaidasNFe& cfg) {
    const LinhaCarta l = LeLinha(c, loja, pk);
    const EventoCartaCorrecaoLido e = LeEventoCartaCorrecao(c, loja, pk, cfg.pathNFe);
    // The note's document adds its issuer and recipient; the letter prints without it too.
    const std::optional<QByteArray> doc = XmlTransmitido(c, {l.numeroNota, loja}, cfg.pathNFe);
    return LeDadosEventoNFe(e.xml, doc.value_or(QByteArray()));
}

// QSaveFile writes to a temporary file and takes the final name only on commit, so a failed write
// leaves no half-written event at `caminho`. A folder that could not be created shows up as a
// failed open.
void Grava(const QString& caminho, const QByteArray& xml) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw Failure(S("Não foi possível gravar o arquivo ") + caminho, f.errorString());
}

} // namespace

// The left join keeps a note whose customer is absent: it is returned with an empty name and
// document instead of failing.
NotaCartaCorrecao LeNotaCartaCorrecao(db::Connection& c, const NotaNFe& nota) {
    const db::Result r = c.exec(
        S("select n.chave_nfe, cl.pessoa, cl.cpf, cl.cnpj, cl.nome from nota1 n "
          "left join clientes cl on cl.codigo = n.codigo_cliente where n.numero = :nNum and n.loja = :wL"),
        {{S("nNum"), nota.numero}, {S("wL"), nota.loja}});
    if (r.isEmpty())
        throw Failure(S("Nenhuma Nota Selecionada"));
    NotaCartaCorrecao n;
    n.numero = nota.numero;
    n.loja = nota.loja;
    n.chave = r.text(0, S("chave_nfe")).trimmed();
    n.razaoSocial = r.text(0, S("nome"));
    // Only "F" picks the CPF; an empty or null `pessoa` falls to the CNPJ.
    n.cpfCnpj =
        r.text(0, S("pessoa")).trimmed() == QLatin1String("F") ? r.text(0, S("cpf")) : r.text(0, S("cnpj"));
    return n;
}

// Without rows, `max` still returns one row holding null, which counts as 0 and gives 1; with 1
// and 2 kept the result is 3. Short and refused attempts count too. Nothing is reserved by this
// call, so a caller that will insert the number must already hold the note's lock.
int SequenciaCartaCorrecao(db::Connection& c, int loja, const QString& chave) {
    const db::Result r =
        c.exec(S("select max(seq_evento) from correcao_nfe where loja = :wL and trim(chave_nfe) = :pChave"),
               {{S("wL"), loja}, {S("pChave"), chave.trimmed()}});
    return int(r.integer(0, 0).value_or(0)) + 1;
}

// Sequence 3 is written "03" and 12 stays "12". The padding never cuts, so 100 would take three
// digits.
QString NomeArquivoCartaCorrecao(const QString& chave, int sequencia) {
    const QString nome = S("110110") + chave.trimmed() + QString::number(sequencia).rightJustified(2, u'0') +
                         S("-procEventoNFe.xml");
    return nome.trimmed();
}

// A letter of 5 March 2024 goes to CartaCorrecao/202403/. The month is the letter's own date, as
// kept in its row, not the note's.
QString CaminhoCartaCorrecao(const QString& pathNFe, const QDate& emissao, const QString& nome) {
    return QDir(pathNFe).filePath(S("CartaCorrecao/") + emissao.toString(S("yyyyMM")) + u'/' + nome);
}

QString MensagemCorrecaoCurta() {
    return S("O Texto da Correção deve ter no minimo 15 caracteres");
}

ResultadoCartaCorrecao TransmiteCartaCorrecao(db::Connection& c, const NotaCartaCorrecao& nota,
                                              const QString& texto, const QDate& hoje,
                                              const ConfigCartaCorrecao& cfg,
                                              const std::function<fiscal::ClienteNFe()>& cliente) {
    ResultadoCartaCorrecao r;
    // Runs of blanks shrink to one and the ends are trimmed before the length is tested, so
    // padding does not help a text reach the minimum.
    const QString correcao = texto.simplified();
    // The number is taken and the attempt kept under the note's lock, so that two stations
    // correcting one note never send the same number.
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        // The lock must come before the `max` is read, and it lasts until the transaction ends.
        // Read committed matters here: a station that waited then sees the row the previous holder
        // committed, where a snapshot taken before the wait would give the same number again.
        c.exec(S("select pg_advisory_xact_lock(hashtext('correcao_nfe'), hashtext(:wL || '/' || :pChave))"),
               {{S("wL"), QString::number(nota.loja)}, {S("pChave"), nota.chave}});
        r.sequencia = SequenciaCartaCorrecao(c, nota.loja, nota.chave);
        r.pk = GeraSequencia(c, S("correcao_nfe"), S("pk"), nota.loja);
        // The row starts without protocol, status or event text, and stays that way unless a 135
        // arrives. The document is cut to 18 characters, the length of a CNPJ with its
        // punctuation.
        c.exec(S("insert into correcao_nfe (pk, loja, numero_nota, cpf_cnpj, descricao, chave_nfe, emissao, "
                 "seq_evento) values (:wPk, :wL, :nNum, :pDoc, :pTexto, :pChave, :pData, :nSeq)"),
               {{S("wPk"), r.pk},
                {S("wL"), nota.loja},
                {S("nNum"), nota.numero},
                {S("pDoc"), nota.cpfCnpj.left(18)},
                {S("pTexto"), correcao},
                {S("pChave"), nota.chave},
                {S("pData"), hoje},
                {S("nSeq"), r.sequencia}});
    });
    // 14 characters stop here and 15 go on. The return comes before the client is opened, but the
    // row is already kept, so the next attempt gets the following number.
    if (correcao.size() <= 14) {
        r.tipo = ResultadoCartaCorrecao::Tipo::TextoCurto;
        r.mensagem = MensagemCorrecaoCurta();
        return r;
    }
    // Opened after the booking, so the note's lock is not held while the authority is being
    // contacted.
    fiscal::ClienteNFe cl = cliente();
    fiscal::EventoCartaCorrecao e;
    e.chave = nota.chave;
    e.cnpj = fiscal::SoDigitos(cfg.cnpj);
    e.correcao = correcao;
    e.dhEvento = Clock::now();
    // Taken from the client, so that the event names the same environment as the service it is
    // sent to.
    e.tpAmb = cl.ambiente();
    e.nSeqEvento = r.sequencia;
    fiscal::DocumentoXml ev = fiscal::MontaEventoCartaCorrecao(e);
    // The signature refers to `infEvento` by its Id and covers its content, so every field has to
    // be set before this step; a later change would invalidate it.
    fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                      cl.certificado());
    const fiscal::RetornoEvento ret = cl.enviaEvento(ev.bytes(false), nota.numero);
    r.mensagem = ret.xMotivo;
    if (ret.cStat != 135) {
        r.tipo = ResultadoCartaCorrecao::Tipo::Recusada;
        return r;
    }
    r.tipo = ResultadoCartaCorrecao::Tipo::Registrada;
    // The file name uses the sequence the authority returned, or the booked one when that is zero.
    // Only the row is written here; the event file itself is created later, when the letter is
    // mailed.
    c.exec(S("update correcao_nfe set protocolo_cce = :pProt, status = 'Autorizado o uso da CC-e', "
             "nome_arquivo_cce = :pNome, arquivo_transmitido = :pXml where pk = :wPk and loja = :wL"),
           {{S("pProt"), ret.protocolo},
            {S("pNome"), NomeArquivoCartaCorrecao(nota.chave, ret.nSeqEvento ? ret.nSeqEvento : r.sequencia)},
            {S("pXml"), QString::fromUtf8(ret.procEvento)},
            {S("wPk"), r.pk},
            {S("wL"), nota.loja}});
    return r;
}

EventoCartaCorrecaoLido LeEventoCartaCorrecao(db::Connection& c, int loja, qint64 pk,
                                              const QString& pathNFe) {
    const LinhaCarta l = LeLinha(c, loja, pk);
    EventoCartaCorrecaoLido e;
    // The name comes from the database and is joined to a folder, so one with a separator or ".."
    // is not used and `arquivo` stays empty. Such a letter can still be read from its stored text.
    if (!l.nome.isEmpty() && l.emissao.isValid() && !l.nome.contains(u'/') && !l.nome.contains(u'\\') &&
        !l.nome.contains(S("..")))
        e.arquivo = CaminhoCartaCorrecao(pathNFe, l.emissao, l.nome);
    // `arquivo` may name a file that does not exist yet; `doTexto` tells the mailing code that it
    // can create it from `xml`.
    if (!l.transmitido.trimmed().isEmpty()) {
        e.xml = l.transmitido.trimmed().toUtf8();
        e.doTexto = true;
        return e;
    }
    QFile f(e.arquivo);
    if (e.arquivo.isEmpty() || !QFileInfo(e.arquivo).isFile() || !f.open(QIODevice::ReadOnly))
        throw Failure(S("Arquivo não encontrado, favor entre em contato com o seu programador"));
    e.xml = f.readAll();
    return e;
}

void ImprimeCartaCorrecao(db::Connection& c, int loja, qint64 pk, const ConfigSaidasNFe& cfg,
                          QWidget* parent) {
    ImprimeEventoNFe(DadosCarta(c, loja, pk, cfg), cfg.danfe.MostrarPreview, cfg.danfe.Impressora, parent);
}

QString SalvaPdfCartaCorrecao(db::Connection& c, int loja, qint64 pk, const ConfigSaidasNFe& cfg,
                              const QString& pasta) {
    const DadosEventoNFe d = DadosCarta(c, loja, pk, cfg);
    report::Report r = RelatorioEventoNFe(d);
    // The name is rebuilt from the key and sequence inside the event, not from the row. Only the
    // last suffix is dropped, so "...-procEventoNFe.xml" becomes "...-procEventoNFe.pdf".
    const QString arquivo = QDir(pasta).filePath(
        QFileInfo(NomeArquivoCartaCorrecao(d.chave, d.nSeqEvento.toInt())).completeBaseName() + S(".pdf"));
    report::writePdf(r, arquivo);
    return arquivo;
}

void EnviaCartaCorrecaoPorEmail(db::Connection& c, int loja, qint64 pk, const QString& destino,
                                const ConfigSaidasNFe& cfg, const ConfigEmailNFe& email) {
    const EventoCartaCorrecaoLido e = LeEventoCartaCorrecao(c, loja, pk, cfg.pathNFe);
    // Stored text alone is not enough to mail a letter: without a valid date and file name there
    // is no path for the attachment.
    if (e.arquivo.isEmpty())
        throw Failure(S("Arquivo não encontrado, favor entre em contato com o seu programador"));
    // The event file is the attachment: a letter known only by its text gets its file first.
    if (e.doTexto && !QFileInfo::exists(e.arquivo))
        Grava(e.arquivo, e.xml);
    QFile f(e.arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("Arquivo não encontrado, favor entre em contato com o seu programador"));
    EnviaEmailLoja(email, destino, email.assunto, email.mensagem,
                   {net::AnexoMime{QFileInfo(e.arquivo).fileName(), "application/xml", f.readAll()}});
}

} // namespace tulvar::nfe
