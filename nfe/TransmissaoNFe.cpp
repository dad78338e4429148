/*
 * Sends a stored note to the authority and records the answer together with its stock effect.
 * TransmiteNFe first queries the note's key and sends the document only when the query finds it
 * neither authorised nor denied; both routes record through Grava and GravaRespostaNFe. Stock
 * moves only after a flag on the note has been claimed, so repeating a transmission or a
 * cancellation does not move it twice. Rejections and failed exchanges leave as a Failure, not as
 * a result.
 */
#include "nfe/TransmissaoNFe.h"

#include "catalogue/MovimentoEstoque.h"
#include "nfe/XmlGeradoNFe.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"

#include <QDate>
#include <QFileInfo>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

Failure ErroTransmissao(const QString& texto, const QString& detalhes = {}) {
    return Failure(S("Ocorreu o Seguinte Erro na Transmissão da nota: ") + texto, detalhes);
}

} // namespace

void GravaRespostaNFe(db::Connection& c, qint64 numero, int loja, const fiscal::RetornoNFe& r,
                      const QString& nomeArquivo, bool baixaEstoque, const TEntradaTransmissaoNFe& e) {
    // The receipt is the batch's when it had one, else the protocol: a transmitted note never
    // has an empty receipt.
    const QString recibo = r.recibo.isEmpty() ? r.protocolo : r.recibo;
    // The functions called inside run their statements on the same connection, so they join this
    // transaction without being handed it.
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        GravaChaveNFE(c, r.chave.trimmed(), numero, loja, r.protocolo.trimmed(), recibo.trimmed());
        c.exec(S("update nota1 set status = :pStatus, cstat = :nCstat, arquivo_transmitido = :pXml, "
                 "nome_arquivo = :pNome where numero = :nNum and loja = :wL"),
               {{S("pStatus"), r.xMotivo.trimmed()},
                {S("nCstat"), r.cStat},
                {S("pXml"), QString::fromUtf8(r.nfeProc)},
                {S("pNome"), nomeArquivo},
                {S("nNum"), numero},
                {S("wL"), loja}});
        // The callers here pass false for a denied note, which records the answer but leaves the
        // stock alone.
        if (baixaEstoque)
            AtualizaEstoqueProdutoNFe(c, numero, loja, e.usuario);
        if (e.aoGravar)
            e.aoGravar(c);
    });
}

namespace {

void Grava(db::Connection& c, qint64 numero, int loja, const fiscal::RetornoNFe& r,
           const QString& nomeAnterior, bool baixaEstoque, const TEntradaTransmissaoNFe& e) {
    // Only the last part of the path is stored: "/a/b/x.xml" becomes "x.xml". When the answer
    // names no file, the name that came with the stored document is kept.
    const QString nome = r.arquivo.isEmpty() ? nomeAnterior : QFileInfo(r.arquivo).fileName();
    // A failure here comes after the authority has answered, so it must not look like a failed
    // send. The message carries the key and asks for a new transmission, whose opening query finds
    // the answer and records it without sending again.
    try {
        GravaRespostaNFe(c, numero, loja, r, nome, baixaEstoque, e);
    } catch (const Failure& f) {
        throw Failure(S("A NFe foi autorizada com a chave %1, mas não foi possível gravar a resposta: %2. "
                        "Clique em Transmitir novamente para atualizar a nota.")
                          .arg(r.chave, f.message()),
                      f.details());
    } catch (const std::exception& f) {
        throw Failure(S("A NFe foi autorizada com a chave %1, mas não foi possível gravar a resposta: %2. "
                        "Clique em Transmitir novamente para atualizar a nota.")
                          .arg(r.chave, QString::fromUtf8(f.what())));
    }
}
} // namespace

bool AutorizadaNFe(int cstat) {
    return cstat == 100 || cstat == 150;
}

bool DenegadaNFe(int cstat) {
    return cstat == 110 || cstat == 301 || cstat == 302 || cstat == 303;
}

void GravaChaveNFE(db::Connection& c, const QString& chave, qint64 numero, int loja, const QString& protocolo,
                   const QString& recibo) {
    // Number and store together identify the note; the same number may exist in another store.
    c.exec(S("update nota1 set chave_nfe = :pChave, protocolo_nfe = :pProt, recibo_nfe = :pRec "
             "where numero = :nNum and loja = :wL"),
           {{S("pChave"), chave},
            {S("pProt"), protocolo},
            {S("pRec"), recibo},
            {S("nNum"), numero},
            {S("wL"), loja}});
}

namespace {
// The lines the decrement takes: the note's lines whose CFOP takes stock, by product.
void MovimentaLinhasNFe(db::Connection& c, qint64 numero, int loja, int sinal, const QString& motivo,
                        const QString& usuario) {
    // Summing by product gives one movement for each product: two lines of product 7 with 2 and 3
    // become a single change of 5. The fixed order makes two notes that share products touch them
    // in the same sequence, so they do not end up waiting for each other.
    const db::Result linhas = c.exec(
        S("select n.codigo_produto, sum(n.qtd) as qtd from nota2 n where n.numero = :nNum and n.loja = :wL "
          "and n.cfop in (select f.cfop from cfop f where f.baixar_estoque_nfe) "
          "group by n.codigo_produto order by n.codigo_produto"),
        {{S("nNum"), numero}, {S("wL"), loja}});
    for (int i = 0; i < linhas.rows(); ++i) {
        estoque::TAlteracaoEstoque a;
        a.produto = linhas.integer(i, 0).value_or(0);
        a.qtd = linhas.decimal(i, 1).value_or(Decimal());
        // Only the sign of `sinal` counts: with -1 a sum of 5 is applied as -5, with +1 as 5.
        if (sinal < 0)
            a.qtd = -a.qtd;
        a.motivo = motivo;
        a.usuario = usuario;
        estoque::AlteraEstoqueProduto(c, a);
    }
}
} // namespace

void AtualizaEstoqueProdutoNFe(db::Connection& c, qint64 numero, int loja, const QString& usuario) {
    // Claiming the note first makes a second path (another station, a repeated answer) find it
    // taken.
    const db::Result dona =
        c.exec(S("update nota1 set estoque_baixado = true where numero = :nNum and loja = :wL "
                 "and not coalesce(estoque_baixado, false) returning numero"),
               {{S("nNum"), numero}, {S("wL"), loja}});
    // No returned row means that the note was already claimed or does not exist, and no stock
    // moves. The claim and the movements must share the caller's transaction, or a failure between
    // them would leave the note marked with its stock untouched.
    if (!dona.isEmpty())
        MovimentaLinhasNFe(c, numero, loja, -1, S("NFe %1").arg(numero), usuario);
}

void DevolveEstoqueProdutoNFe(db::Connection& c, qint64 numero, int loja, const QString& usuario) {
    // The lines of an authorised note no longer change, so the lines the decrement read are the
    // ones given back; the claim keeps a repeated cancellation from giving them back twice.
    const db::Result dona = c.exec(
        S("update nota1 set estoque_devolvido = true where numero = :nNum and loja = :wL "
          "and coalesce(estoque_baixado, false) and not coalesce(estoque_devolvido, false) returning numero"),
        {{S("nNum"), numero}, {S("wL"), loja}});
    // A row comes back only when the stock was taken and not yet returned; once both flags are
    // true, a second call matches nothing.
    if (!dona.isEmpty())
        MovimentaLinhasNFe(c, numero, loja, +1, S("Cancelamento NFe %1").arg(numero), usuario);
}

TTransmissaoNFe TransmiteNFe(db::Connection& c, qint64 numero, int loja, const TEntradaTransmissaoNFe& e) {
    const db::Result p = c.exec(S("select geral_formaemissao, geral_pathnfe from parametros_nota "
                                  "where estacao = :pEst and loja = :wL"),
                                {{S("pEst"), e.estacao}, {S("wL"), loja}});
    // A station without a settings row counts as form 0 and goes on to a normal send.
    const int forma = p.isEmpty() ? 0 : int(p.integer(0, 0).value_or(0));
    // Forms 3 and 4 stop here, before the document is loaded or the authority is contacted.
    if (forma == 3 || forma == 4)
        throw Failure(S("Para Transmitir a NFe Você tem que voltar o Sistema Para o Modo de Envio Normal"));
    // Stays outside the try below, so a failure to get the document keeps its own text without the
    // transmission prefix.
    const TXmlGeradoNFe x = XmlGeradoNFe(c, numero, loja, p.isEmpty() ? QString() : p.text(0, 1).trimmed());
    const db::Result n = c.exec(S("select emissao from nota1 where numero = :nNum and loja = :wL"),
                                {{S("nNum"), numero}, {S("wL"), loja}});
    // A note without an emission date uses today's when the client is chosen.
    const QDate emissao = n.date(0, 0).value_or(QDate::currentDate());

    TTransmissaoNFe t;
    QByteArray documento;
    QString chave;
    std::optional<fiscal::ClienteNFe> cliente;
    // Nothing has been sent yet, so a failure in this block leaves `nota1` untouched, unlike a
    // failure of the send further down.
    try {
        std::tie(documento, chave) = DocumentoEChaveNFe(x.xml);
        cliente.emplace(e.cliente(emissao));
        // Asking before sending covers an earlier send that was authorised but whose answer did
        // not arrive; without the query, that note would be sent a second time.
        t.retorno = cliente->consultaProtocolo(chave, documento);
    } catch (const Failure& f) {
        throw ErroTransmissao(f.message(), f.details());
    }
    if (t.retorno.autorizada()) {
        t.resultado = ResultadoTransmissaoNFe::JaTransmitida;
        // Passing true is right even if an earlier run recorded this note, because
        // AtualizaEstoqueProdutoNFe moves nothing for a note already claimed.
        Grava(c, numero, loja, t.retorno, x.nomeArquivo, true, e);
        return t;
    }
    // Denied by an earlier send whose answer was lost: the number is used up, so the denial is
    // recorded as the send would have recorded it, and nothing is sent again.
    if (t.retorno.denegada()) {
        t.resultado = ResultadoTransmissaoNFe::Denegada;
        Grava(c, numero, loja, t.retorno, x.nomeArquivo, false, e);
        return t;
    }
    try {
        t.retorno = cliente->autoriza(documento, numero);
    } catch (const Failure& f) {
        // Only the transmitted document is cleared; key, protocol and status keep their values.
        // Whether the send reached the authority is unknown at this point, and the query of the
        // next attempt settles it.
        c.exec(S("update nota1 set arquivo_transmitido = '' where numero = :nNum and loja = :wL"),
               {{S("nNum"), numero}, {S("wL"), loja}});
        throw ErroTransmissao(f.message(), f.details());
    }
    if (t.retorno.autorizada()) {
        // `resultado` needs no assignment, since the struct starts as Autorizada.
        Grava(c, numero, loja, t.retorno, x.nomeArquivo, true, e);
        return t;
    }
    if (t.retorno.denegada()) {
        t.resultado = ResultadoTransmissaoNFe::Denegada;
        Grava(c, numero, loja, t.retorno, x.nomeArquivo, false, e);
        return t;
    }
    c.exec(S("update nota1 set arquivo_transmitido = '' where numero = :nNum and loja = :wL"),
           {{S("nNum"), numero}, {S("wL"), loja}});
    // A rejection ends in this exception, with a text such as "code - reason" after the prefix, so
    // a returned TTransmissaoNFe always means an authorised or denied note.
    throw ErroTransmissao(S("%1 - %2").arg(t.retorno.cStat).arg(t.retorno.xMotivo));
}

} // namespace nfe
