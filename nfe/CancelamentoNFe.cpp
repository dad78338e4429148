/*
 * Voids ranges of note numbers, cancels authorised notes, prints a cancellation and opens the
 * correction letter. Voiding and cancelling follow the same path: the user is asked, the data is
 * checked locally, the request goes out through the client that `cliente` makes, and nota1 is
 * changed only once the authority's acceptance is known. InstalaCancelamentoNFe puts the four
 * actions in the manager's table, and its client is made from the main window's settings at each
 * use.
 */
#include "nfe/CancelamentoNFe.h"

#include "nfe/AcoesSaidasNFe.h"
#include "nfe/ConexaoNFe.h"
#include "nfe/EventoImpressoNFe.h"
#include "nfe/TransmissaoNFe.h"
#include "nfe/XmlGeradoNFe.h"
#include "nfe/uFrmCartaCorrecaoNfe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/db/Booking.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Formato.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_sistema.h"
#include "shell/uFrmMenu.h"

#include <QDate>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A typed note number: a whole number from 1 to 999999999, as the layout numbers notes.
std::optional<qint64> NumeroNota(const QString& texto) {
    bool ok = false;
    // Outer blanks are accepted, so " 12 " gives 12. An empty text, "1.5", letters or a number too
    // large for 64 bits leave `ok` false and give no number.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > 999999999)
        return std::nullopt;
    return n;
}

db::Result Parametros(TContextoGerenciadorNFe& ctx) {
    // The fiscal row is found by station and store together. There may be none, so callers test
    // for an empty result before reading it.
    return ctx.conexao->exec(S("select emitente_cnpj, geral_serie, webservice_uf from parametros_nota "
                               "where estacao = :pEst and loja = :wL"),
                             {{S("pEst"), ctx.estacao}, {S("wL"), ctx.loja}});
}

const QString kCancelada = S("NFe - Cancelada");

// The cancellation recorded on the note in one statement, and the stock its transmission took
// given back in the same transaction: a cancelled invoice is a sale that did not happen.
void GravaCancelamento(TContextoGerenciadorNFe& ctx, const TNotaGerenciada& nota, const QString& protocolo,
                       const QByteArray& xml) {
    db::Connection& c = *ctx.conexao;
    try {
        // Both steps run on the same connection inside one transaction: if the stock cannot be
        // given back, the note's update is undone too, and no note is left marked as cancelled
        // with its stock still taken.
        db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
            c.exec(S("update nota1 set protocolo_cancelamento_nfe = :pProt, cancela = 'S', "
                     "arquivo_cancelado = :pXml, status = :pStatus where numero = :nNum and loja = :wL"),
                   {{S("pProt"), protocolo},
                    {S("pXml"), QString::fromUtf8(xml)},
                    {S("pStatus"), kCancelada},
                    {S("nNum"), nota.numero},
                    {S("wL"), nota.loja}});
            DevolveEstoqueProdutoNFe(c, nota.numero, nota.loja, ctx.usuario);
        });
    } catch (const Failure& f) {
        // The authority holds the note as cancelled: the message keeps its protocol.
        throw Failure(S("A NFe foi cancelada com o protocolo %1, mas não foi possível gravar o cancelamento: "
                        "%2")
                          .arg(protocolo, f.message()),
                      f.details());
    }
    // Reached only when the transaction has succeeded; a failure has already left through the
    // throw above.
    Alerta(S("Nota Fiscal Cancelada Com Sucesso"), S("Sucesso!"));
}
} // namespace

void InutilizaFaixaNFe(TContextoGerenciadorNFe& ctx, const TClienteAutoridadeNFe& cliente) {
    const QString titulo = S("WebServices Inutilização ");
    // Giving up any of the three prompts ends the action with nothing sent. What was typed is
    // checked only after the last one.
    const std::optional<QString> inicial = ui::askText({titulo, S("Número Inicial"), QString()}, ctx.janela);
    if (!inicial)
        return;
    const std::optional<QString> final_ = ui::askText({titulo, S("Número Final"), QString()}, ctx.janela);
    if (!final_)
        return;
    const std::optional<QString> justificativa =
        ui::askText({titulo, S("Justificativa"), QString()}, ctx.janela);
    if (!justificativa)
        return;
    const std::optional<qint64> ini = NumeroNota(*inicial);
    const std::optional<qint64> fin = NumeroNota(*final_);
    // Equal ends are accepted and void a single number; 10 to 5 is refused.
    if (!ini || !fin || *ini > *fin) {
        Alerta(S("Faixa de numeração inválida"));
        return;
    }
    // The same range and store serve the check and the later update, so what is marked is what was
    // checked.
    const db::Params faixa{{S("nIni"), *ini}, {S("nFin"), *fin}, {S("wL"), ctx.loja}};
    // One note with a protocol, or already voided, is enough to refuse the range. Null and blank
    // protocols count as none. A cancelled note also blocks it, because its cancellation leaves
    // protocolo_nfe in place. Numbers without a row in nota1 do not.
    const db::Result usados = ctx.conexao->exec(
        S("select numero from nota1 where numero between :nIni and :nFin and loja = :wL and "
          "(coalesce(trim(protocolo_nfe), '') <> '' or inutilizado = 'S') limit 1"),
        faixa);
    if (!usados.isEmpty()) {
        Alerta(S("Um numero da faixa ja foi utilizado!\rVerfique se não existe nenhuma nota transmitida, "
                 "inutilizada ou cancelada nesta faixa!"));
        return;
    }
    const db::Result p = Parametros(ctx);
    fiscal::InutilizacaoNFe pedido;
    pedido.cUF =
        fiscal::CodigoUF(p.isEmpty() ? QString() : p.text(0, S("webservice_uf")).trimmed().toUpper());
    // The request takes the year in two digits: 2031 gives 31.
    pedido.ano = Clock::today().year() % 100;
    pedido.cnpj = p.isEmpty() ? QString() : p.text(0, S("emitente_cnpj"));
    pedido.modelo = 55;
    // Without a fiscal row, or with no series in it, series 1 is used.
    pedido.serie = p.isEmpty() ? 1 : int(p.integerOr(0, S("geral_serie"), 1));
    pedido.nNFIni = *ini;
    pedido.nNFFin = *fin;
    pedido.justificativa = *justificativa;
    const QString problema = S("Ocorreu Algum Problena Na Inutilização, Verifique se a numeração informada "
                               "realmente não foi Utilizada!");
    fiscal::RetornoInutilizacao r;
    try {
        fiscal::ClienteNFe c = cliente(ctx);
        // The environment belongs to the client, so it is filled in after the client is made and
        // before the request is sent. Making the client can throw as well, which is why it is
        // inside the try.
        pedido.tpAmb = c.ambiente();
        r = c.inutiliza(pedido);
    } catch (const std::exception& e) {
        // Nothing has been written to nota1 at this point. The error's own text goes along as the
        // prompt's last field.
        ui::ask(ui::PromptRequest{ui::PromptIcon::Warning, S("Atenção"), problema, int(ui::PromptButton::Ok),
                                  ui::PromptButton::Ok, ui::PromptButton::Ok, QString::fromUtf8(e.what())},
                ctx.janela);
        return;
    }
    // An answer arrived but did not accept the range: its code and reason are shown and the notes
    // stay unmarked.
    if (!r.homologada()) {
        ui::ask(ui::PromptRequest{ui::PromptIcon::Warning, S("Atenção"), problema, int(ui::PromptButton::Ok),
                                  ui::PromptButton::Ok, ui::PromptButton::Ok,
                                  S("Código: %1 Motivo: %2").arg(r.cStat).arg(r.xMotivo)},
                ctx.janela);
        return;
    }
    db::Params marca = faixa;
    marca.append({S("pProt"), r.protocolo});
    marca.append({S("pStatus"), r.xMotivo.left(60)});
    // Only rows that exist are marked; a number of the range that was never recorded as a note
    // gets no row from this.
    ctx.conexao->exec(
        S("update nota1 set inutilizado = 'S', protocolo_inutilizado = :pProt, status = :pStatus "
          "where numero between :nIni and :nFin and loja = :wL"),
        marca);
    if (ctx.atualizaLista)
        ctx.atualizaLista();
    Alerta(S("Inutilizado com sucesso!"));
}

void CancelaNFe(TContextoGerenciadorNFe& ctx, const TNotaGerenciada& nota,
                const TClienteAutoridadeNFe& cliente) {
    // The key, protocol and date are read from the database now, not taken from the manager's
    // list, which may be older.
    const db::Result n = ctx.conexao->exec(
        S("select chave_nfe, protocolo_nfe, emissao from nota1 where numero = :nNum and loja = :wL"),
        {{S("nNum"), nota.numero}, {S("wL"), nota.loja}});
    if (n.isEmpty())
        throw Failure(S("A NFe %1 não foi encontrada.").arg(nota.numero));
    const std::optional<QDate> emissao = n.date(0, S("emissao"));
    // Only a reminder: an older note can still be cancelled, and the authority has the last word
    // on the term. A note issued today, or one without a date, brings no message.
    if (emissao && *emissao < Clock::today())
        Alerta(S("Verifique o prazo de Cancelamento da NFe no seu estado\r Notas fiscais canceladas fora do "
                 "prazo podem gerar multas!"));
    if (!Pergunta(S("Tem Certeza que Deseja Cancelar a nota Selecionada?")))
        return;
    const QString chave = n.text(0, S("chave_nfe")).trimmed();
    // The event names the note by its access key, so without one there is nothing to send.
    if (chave.isEmpty()) {
        Alerta(S("Chave da NFe não encontrado"));
        return;
    }
    const std::optional<QString> just =
        ui::askText({S("WebServices Eventos: Cancelamento"), S("Justificativa"), QString()}, ctx.janela);
    if (!just)
        return;
    // Checked before anything is sent: 14 characters are refused, 15 pass.
    if (just->size() < 15) {
        Alerta(S("A Justificativa deve possuir no mínimo 15 caracteres"));
        return;
    }
    const db::Result p = Parametros(ctx);
    fiscal::EventoCancelamento e;
    e.chave = chave;
    // Punctuation in the stored tax number is dropped, as the event carries digits only.
    e.cnpj = fiscal::SoDigitos(p.isEmpty() ? QString() : p.text(0, S("emitente_cnpj")));
    e.protocolo = n.text(0, S("protocolo_nfe")).trimmed();
    e.justificativa = *just;
    e.dhEvento = Clock::now();
    fiscal::RetornoEvento r;
    try {
        fiscal::ClienteNFe c = cliente(ctx);
        // Must be set before the event is built from `e`; a later change would not reach the
        // document.
        e.tpAmb = c.ambiente();
        fiscal::DocumentoXml ev = fiscal::MontaEventoCancelamento(e);
        // The signature covers the infEvento element, referred to by its Id, so the document must
        // be complete before this and unchanged afterwards.
        fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                          c.certificado());
        r = c.enviaEvento(ev.bytes(false), nota.numero);
    } catch (const std::exception& falha) {
        // The event may have reached the authority: its query settles it before anything is said.
        const QString erro = QString::fromUtf8(falha.what());
        // Without the note's document there is nothing to consult (its message is the reader's).
        XmlGeradoNFe(*ctx.conexao, nota.numero, nota.loja, ctx.estacao);
        fiscal::RetornoNFe q;
        try {
            // A new client is made for the query. If this fails too, `q` keeps its initial values
            // and the user is told the first error.
            q = cliente(ctx).consultaProtocolo(chave);
        } catch (const std::exception&) {
        }
        // With this answer the event did arrive and only its reply was lost. The cancellation is
        // recorded with the protocol and document that the query brought, just as after a normal
        // reply.
        if (q.cStat == 101) {
            GravaCancelamento(ctx, nota, q.protocoloCancelamento, q.procEventoCancelamento);
        } else {
            Alerta(S("Ocorreu Algum Erro Durante o Cancelamento da Nota: ") + erro);
        }
        if (ctx.atualizaLista)
            ctx.atualizaLista();
        // `r` was never filled on this path, so it must not reach the test below.
        return;
    }
    // Only a registered event changes the note and its stock; otherwise the authority's code and
    // reason are shown and the note stays as it was.
    if (r.registrado())
        GravaCancelamento(ctx, nota, r.protocolo, r.procEvento);
    else
        Alerta(S("Código: ") + QString::number(r.cStat) + S("Motivo: ") + r.xMotivo);
    if (ctx.atualizaLista)
        ctx.atualizaLista();
}

void ImprimeCancelamentoNFe(db::Connection& c, const TNotaGerenciada& nota,
                            const tulvar::nfe::ConfigSaidasNFe& cfg, QWidget* parent) {
    const db::Result n = c.exec(S("select arquivo_cancelado from nota1 where numero = :nNum and loja = :wL"),
                                {{S("nNum"), nota.numero}, {S("wL"), nota.loja}});
    // This is the event document that GravaCancelamento stored. A missing note and an empty column
    // end in the same message.
    const QByteArray evento = n.isEmpty() ? QByteArray() : n.text(0, 0).trimmed().toUtf8();
    if (evento.isEmpty()) {
        Alerta(S("O XML do cancelamento desta nota não foi encontrado."));
        return;
    }
    const std::optional<QByteArray> doc =
        tulvar::nfe::XmlTransmitido(c, {nota.numero, nota.loja}, cfg.pathNFe);
    // The note's own document is optional: when it is not found an empty one is passed and the
    // event is printed all the same.
    tulvar::nfe::ImprimeEventoNFe(tulvar::nfe::LeDadosEventoNFe(evento, doc.value_or(QByteArray())),
                                  cfg.danfe.MostrarPreview, cfg.danfe.Impressora, parent);
}

void InstalaCancelamentoNFe() {
    // The main window is looked up at each call, so the actions can be installed before it is open
    // and pick up changed connection settings.
    const TClienteAutoridadeNFe cliente = [](TContextoGerenciadorNFe&) {
        if (!FrmMenu)
            throw Failure(S("A janela principal não está aberta."));
        return tulvar::nfe::ConexaoNFe55(*FrmMenu).cliente();
    };
    TAcoesGerenciadorNFe& a = AcoesGerenciadorNFe();
    a.inutilizarFaixa = [cliente](TContextoGerenciadorNFe& ctx) { InutilizaFaixaNFe(ctx, cliente); };
    a.cancelarNFe = [cliente](TContextoGerenciadorNFe& ctx, const TNotaGerenciada& n) {
        CancelaNFe(ctx, n, cliente);
    };
    a.imprimirCancelamento = [](TContextoGerenciadorNFe& ctx, const TNotaGerenciada& n) {
        if (!FrmMenu)
            throw Failure(S("A janela principal não está aberta."));
        ImprimeCancelamentoNFe(*ctx.conexao, n, tulvar::nfe::ConfigSaidasDoMenu(*FrmMenu), ctx.janela);
    };
    a.cartaCorrecao = [cliente](TContextoGerenciadorNFe& ctx, const TNotaGerenciada& n) {
        if (!FrmMenu)
            throw Failure(S("A janela principal não está aberta."));
        const db::Result p = Parametros(ctx);
        TAmbienteCartaCorrecao amb;
        amb.carta.cnpj = p.isEmpty() ? QString() : p.text(0, S("emitente_cnpj"));
        // The output and mail settings are fetched when the letter's window asks for them, not
        // when it opens.
        amb.saidas = [] { return tulvar::nfe::ConfigSaidasDoMenu(*FrmMenu); };
        amb.email = [] { return tulvar::nfe::ConfigEmailDoMenu(*FrmMenu); };
        // The context is copied into the callback. `mutable` is needed because the client's maker
        // takes it by non-const reference.
        amb.cliente = [cliente, ctx]() mutable { return cliente(ctx); };
        amb.pasta = [](const QString& titulo) { return BrowseDialog(titulo, 1); };
        amb.hoje = [] { return Clock::today(); };
        ui::Modal<TFrmCartaCorrecaoNfe> d(*ctx.conexao, tulvar::nfe::NotaNFe{n.numero, n.loja}, amb,
                                          ctx.janela);
        d.exec();
    };
}

} // namespace nfe
