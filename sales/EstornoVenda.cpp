/*
 * Undoes a booked sale in one database transaction, with the cancellation of its fiscal document
 * as the last step before the commit. EstornarClick asks the operator, runs the checks on an
 * unlocked read of the sale, then loops over attempts that lock, read again, let Reverte write and
 * send the cancellation. Exceptions leave an attempt: a refusal ends the reversal, a failed SAT
 * cancellation may start another pass without it, and a retryable database error may repeat it.
 * The pending flag and the cancelled XML live outside the loop, so the next pass and the messages
 * know what has already happened.
 */
#include "sales/EstornoVenda.h"

#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/EventoNFe.h"
#include "pos/EfeitosLancamento.h"
#include "sales/TravasVenda.h"

#include <optional>

namespace tulvar::sales {

const char* const kPerguntaEstornar = "Tem Certeza que deseja estornar o Registro Selecionado?";
const char* const kVendaEstornada = "Venda Estornada Com Sucesso !";
const char* const kContasRecebidas =
    "Existe Contas Ou Parte Da Conta Recebida, Impossivel Executar Operação !";
const char* const kVendaComDevolucao = "Esta venda possui itens devolvidos: estorne as devoluções antes de "
                                       "estornar a venda.";
const char* const kSatDesabilitado =
    "Impossível estornar venda, o SAT não está habilitado neste computador. ";
const char* const kSatUltimoCupom =
    "Impossível estornar cupom SAT. \rÉ permitido estornar apenas o último cupom, "
    "faça uma NFE de devolução vinculando os cupons !";
const char* const kNFCeDesabilitada =
    "Impossível estornar venda, a NFCe não está habilitada neste computador. ";
const char* const kNFCeUltimoCupom =
    "Impossível estornar NFCe. \rÉ permitido estornar apenas o último cupom, faça "
    "uma NFE de devolução vinculando os cupons !";
const char* const kPrazoEstorno =
    "Impossível estornar venda, prazo de estorno ultrapassado. \rÉ permitido estornar "
    "apenas 30 minutos após a venda !";
const char* const kSatProblemaCodigo = "ocorreu algum problema no cancelamento do SAT ERRO: ";
const char* const kSatProblema =
    "ocorreu algum problema no cancelamento do SAT, quer estornar a venda mesmo assim";
const char* const kNFCeNaoEstornada = "Á venda não foi estornada! ";
const char* const kFiscalCanceladoSemEstorno =
    "O documento fiscal foi cancelado, mas a venda não foi estornada: estorne novamente!";
const char* const kMotivoEstorno = "Estorno De Venda";
const char* const kMotivoEstornoKit = "Estorno de baixa produto kit";
const char* const kJustificativaCancelamentoNFCe = "Erro no preenchimento do NFCe";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The cancellation refused by the device or the authority, or its sending failed: everything of
// the reversal is rolled back before the operator is told.
struct TCancelamentoRecusado {
    enum class Tipo { SatCodigo, SatErro, NFCeRecusa } tipo;
    QString texto;
};

// Both lists go to TravaTabelasVenda before the sale is read again. The second is not a list of
// tables merely read: Reverte updates clientes and caimov1 and deletes from caimov2.
const QStringList kExclusivas = {
    S("vendas1"),     S("vendas2"),      S("vendas3"),  S("vendas4"),          S("vendas5"),
    S("vendas6"),     S("vendas2_kit"),  S("receber"),  S("vendas_grade"),     S("produto_grade"),
    S("vendas_lote"), S("produto_lote"), S("produtos"), S("produtos_estoque"), S("boletos")};
const QStringList kCompartilhadas = {S("clientes"), S("os1"),         S("caimov1"),
                                     S("caimov2"),  S("orcamentos1"), S("orcamentos2")};

// Read once without a lock for the checks and again in the transaction with FOR UPDATE appended,
// so the text has to end in its WHERE clause.
const char* const kVenda =
    "SELECT numero, tipo, np, lancado, emissao, hora, numero_cfe, xml_transmitido, "
    "chave_nfce, protocolo_nfce, codigo_cliente, COALESCE(vale_compra, 0) AS vale_compra "
    "FROM vendas1 WHERE numero = :pNum";

// The key the kept cancellation of the sale's document goes by.
QString ChaveDocumento(const db::Result& v) {
    const QString np = v.text(0, S("np")).trimmed();
    if (np == u"N")
        return v.text(0, S("chave_nfce")).trimmed();
    if (np == u"S") {
        const QByteArray xml = v.text(0, S("xml_transmitido")).toUtf8();
        // The match starts at Id, so 4 characters are skipped and 47 taken: CFe and the 44 digits
        // of the key. With the match at 10, the text runs from 14 to 60.
        const qsizetype i = xml.indexOf("Id=\"CFe");
        if (i >= 0)
            return QString::fromLatin1(xml.mid(i + 4, 47));
        return S("SAT-") + v.text(0, S("numero_cfe")).trimmed();
    }
    return QString();
}

// The rows of the booking undone, inside the transaction.
void Reverte(db::Connection& c, const db::Result& v, qint64 numero, const TServicosManutencao& s,
             const QByteArray& xmlCancelado) {
    const db::Params num = {{S("pNum"), numero}};
    const QDate hoje = Clock::today();
    // The store credit the sale used comes back: what its header kept and what the receipts of
    // its installments recorded (a down payment moves it from the header onto its movement).
    db::execLater(
        c,
        S("UPDATE clientes SET credito_compra = COALESCE(credito_compra, 0) + :wCRED + COALESCE((SELECT "
          "SUM(COALESCE(h.credito_compra, 0)) FROM caimov1 h WHERE h.lancamento IN (SELECT lancamento FROM "
          "caimov2 WHERE documento = :pNum) AND COALESCE(h.estornado, 'N') <> 'S'), 0) WHERE codigo = :wCOD"),
        {num[0],
         {S("wCRED"), QVariant::fromValue(v.decimalOr(0, S("vale_compra")))},
         {S("wCOD"),
          v.integer(0, S("codigo_cliente")) ? QVariant(*v.integer(0, S("codigo_cliente"))) : QVariant()}});
    // Every movement that settled one of the sale's receivables, and those tied to the sale.
    // Two statements, so that each finds its rows by its own index.
    db::execLater(
        c,
        S("UPDATE caimov1 SET estornado = 'S' WHERE lancamento IN (SELECT lancamento FROM caimov2 WHERE "
          "documento = :pNum)"),
        num);
    // A return's refund ("D") stays: it is undone only by the reversal of its return, which a sale
    // with returned lines waits for.
    db::execLater(
        c,
        S("UPDATE caimov1 SET estornado = 'S' WHERE numero_venda = :pNum AND operacao IS DISTINCT FROM "
          "'D'"),
        num);
    // Deleted only after the credit sum and the flagging above, which both find their movements
    // through these rows. The sum also skips movements already flagged, so it has to come before
    // the flagging.
    db::execLater(c, S("DELETE FROM caimov2 WHERE documento = :pNum"), num);
    db::execLater(c, S("UPDATE boletos SET excluido = TRUE WHERE numero_venda = :pNum"), num);
    db::execLater(c, S("DELETE FROM receber WHERE documento = :pNum"), num);
    // Stock back with its history: the lines not returned, their kits' components, sizes, colours
    // and lots of the lines' own rows.
    const pos::TMovimentoEstoque volta{hoje, S(kMotivoEstorno), s.usuario, numero, false};
    // The quantity goes in negated: a sold line of 3 is passed as -3, the opposite of an exit. A
    // returned line is left out, since its goods came back with its return.
    pos::MovimentaEstoque(
        c,
        S("SELECT v.codigo_produto AS codigo, p.nome, p.un, -COALESCE(v.qtd, 0) AS qtd, false AS fora, "
          "v.tipo AS "
          "marca, row_number() OVER (ORDER BY v.pk) AS ordem FROM vendas2 v JOIN produtos p ON p.codigo = "
          "v.codigo_produto WHERE v.numero = :pNum AND COALESCE(v.devolvido, 'N') <> 'S'"),
        "tipo", volta, num);
    pos::TMovimentoEstoque voltaKit{hoje, S(kMotivoEstornoKit), s.usuario, numero, true};
    voltaKit.ultimaSaidaEm = v.date(0, S("emissao")).value_or(hoje);
    // One row per component of each kit line, so a component shared by two kits of the sale comes
    // twice. kt.qtd is used as stored, without multiplying by the line's quantity, so it has to
    // hold the amount for the whole line.
    pos::MovimentaEstoque(
        c,
        S("SELECT kt.codigo_produto AS codigo, p.nome, p.un, -COALESCE(kt.qtd, 0) AS qtd, false AS fora, "
          "v.codigo_produto AS marca, row_number() OVER (ORDER BY v.pk, kt.pk) AS ordem FROM vendas2 v "
          "JOIN vendas2_kit kt ON kt.vendas2_pk = v.pk JOIN produtos p ON p.codigo = kt.codigo_produto "
          "WHERE v.numero = :pNum AND v.tipo = 'K' AND COALESCE(v.devolvido, 'N') <> 'S'"),
        "codigo_kit", voltaKit, num);
    MoveGradeLoteVenda(c, numero, +1, true);
    db::execLater(c, S("UPDATE vendas6 SET entregue = 'N' WHERE numero = :pNum"), num);
    // The booked flag set to N is what makes a second reversal refuse. With a document still to
    // cancel the XML is empty here and NULL is stored; EstornarClick writes the column again once
    // the cancellation is accepted.
    db::execLater(
        c, S("UPDATE vendas1 SET lancado = 'N', xml_cancelado = :pXml WHERE numero = :pNum"),
        {num[0],
         {S("pXml"), xmlCancelado.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(xmlCancelado))}});
}

// The checks of the SAT or NFC-e sale: its station's mode, the last document, the 30 minutes.
bool ConfereFiscal(db::Connection& c, const db::Result& v, const TServicosManutencao& s,
                   const TFiscalEstorno& f) {
    const QString np = v.text(0, S("np")).trimmed();
    const bool sat = np == u"S";
    if (sat ? !f.bSAT : !f.bNFCe) {
        s.aviso(S(sat ? kSatDesabilitado : kNFCeDesabilitada));
        return false;
    }
    // The two checks that follow both run, so the operator can get both messages in one go.
    bool ok = true;
    // A higher number of the same kind means a later document: with 120 and 121 stored, 120 is
    // refused and 121 passes. A null number makes the comparison unknown, so no row is found and
    // this check passes.
    if (c.exec(S("SELECT 1 FROM vendas1 WHERE numero_cfe > :wN AND np = :pNp LIMIT 1"),
               {{S("wN"), v.isNull(0, S("numero_cfe")) ? QVariant() : QVariant(v.text(0, S("numero_cfe")))},
                {S("pNp"), np}})
            .rows() > 0) {
        s.aviso(S(sat ? kSatUltimoCupom : kNFCeUltimoCupom));
        ok = false;
    }
    // The sale's day and hour as one moment: a sale of 23:50 reversed at 00:10 is within time.
    const QDateTime venda(v.date(0, S("emissao")).value_or(QDate()),
                          v.time(0, S("hora")).value_or(QTime(0, 0)));
    const QDateTime agora = Clock::now();
    // A sale of 23:50 may be reversed up to and including 00:20:00. A missing date makes the
    // moment invalid and is refused; a missing hour counts as midnight.
    if (!venda.isValid() || venda.addSecs(30 * 60) < agora) {
        s.aviso(S(kPrazoEstorno));
        ok = false;
    }
    return ok;
}

// A credit sale whose receivables were received on another day, or whose receipt of today also
// settled another sale's accounts, cannot be reversed.
bool ContasRecebidas(db::Connection& c, qint64 numero) {
    const db::Params p = {{S("pNum"), numero}, {S("pHoje"), Clock::today()}};
    // A receipt of another day blocks, unless a movement of today that is not reversed settled the
    // same receivable. IS DISTINCT FROM makes a received installment without a receipt date count
    // as another day, where a plain inequality would give unknown and miss it.
    if (c.exec(S("SELECT 1 FROM receber r WHERE r.documento = :pNum AND (r.recebido = 'S' OR "
                 "COALESCE(r.valor_recebido, "
                 "0) > 0) AND r.data_recebimento IS DISTINCT FROM :pHoje AND NOT EXISTS (SELECT 1 FROM "
                 "caimov2 m JOIN "
                 "caimov1 h ON h.lancamento = m.lancamento WHERE m.lanc_receber = r.lancamento AND m.data = "
                 ":pHoje "
                 "AND COALESCE(h.estornado, 'N') <> 'S') LIMIT 1"),
               p)
            .rows() > 0)
        return true;
    // One movement can settle several sales. If receipt 70 covers documents 500 and 501, reversing
    // 500 would flag the whole movement and undo the money of 501 too, so the self-join looks for
    // another document under the same lancamento.
    return c.exec(S("SELECT 1 FROM caimov2 m JOIN caimov2 o ON o.lancamento = m.lancamento WHERE m.documento "
                    "= :pNum "
                    "AND o.documento IS DISTINCT FROM m.documento LIMIT 1"),
                  {p[0]})
               .rows() > 0;
}

// A line of the sale is returned: its refund, credit or lowered installments stand until the
// return itself is reversed.
bool TemItensDevolvidos(db::Connection& c, qint64 numero) {
    return c.exec(S("SELECT 1 FROM vendas2 WHERE numero = :pNum AND devolvido = 'S' LIMIT 1"),
                  {{S("pNum"), numero}})
               .rows() > 0;
}

} // namespace

TRetornoEventoNFCe EnviaCancelamentoNFCe(const fiscal::ConfiguracaoNFe& rede,
                                         const fiscal::CertificadoA1& certificado,
                                         const TEventoCancelamentoNFCe& e) {
    fiscal::EventoCancelamento ev;
    ev.chave = e.chave;
    ev.cnpj = e.cnpj;
    ev.protocolo = e.protocolo;
    ev.justificativa = e.justificativa;
    ev.dhEvento = e.dataHora;
    ev.tpAmb = rede.tpAmb;
    fiscal::DocumentoXml doc = fiscal::MontaEventoCancelamento(ev);
    // The signature refers to infEvento by its Id, so the event has to be complete before this
    // call and unchanged after it; the bytes sent are taken from the signed document.
    fiscal::AssinaXml(doc, fiscal::ValorAtributo(fiscal::Primeiro(doc.raiz(), "infEvento"), "Id"),
                      certificado);
    const fiscal::RetornoEvento r =
        fiscal::ClienteNFe(rede, certificado).enviaEvento(doc.bytes(false), e.lote);
    return {r.cStat, r.xMotivo, r.procEvento};
}

// True only after a commit. False covers a No as well as a refusal or a failure, so the caller
// cannot tell them apart.
bool EstornarClick(db::Connection& c, qint64 numero, const TServicosManutencao& s, const TFiscalEstorno& f) {
    if (!s.pergunta(S(kPerguntaEstornar)))
        return false;
    const db::Params num = {{S("pNum"), numero}};
    const auto v = c.exec(S(kVenda), num);
    if (v.rows() == 0 || v.text(0, S("lancado")).trimmed() != u"S") {
        s.aviso(S(kVendaNaoLancada));
        return false;
    }
    if (TemItensDevolvidos(c, numero)) {
        s.aviso(S(kVendaComDevolucao));
        return false;
    }
    if (!CaixaAbertoManutencao(c, s))
        return false;
    if (PedeSenhaManutencao(c, s.estacao) && !(s.gerente && s.gerente()))
        return false;
    const QString np = v.text(0, S("np")).trimmed();
    const bool fiscal = np == u"S" || np == u"N";
    const QString chave = fiscal ? ChaveDocumento(v) : QString();
    // A cancellation accepted earlier whose reversal did not commit: no check and no second one.
    std::optional<QByteArray> guardado;
    if (fiscal && f.guardados && !chave.isEmpty())
        guardado = f.guardados->Le(chave);
    // With a cancellation already kept these checks would refuse wrongly: the document is
    // cancelled, and its 30 minutes may have passed since.
    if (fiscal && !guardado && !ConfereFiscal(c, v, s, f))
        return false;
    if (v.text(0, S("tipo")).trimmed() == u"P" && ContasRecebidas(c, numero)) {
        s.aviso(S(kContasRecebidas));
        return false;
    }

    bool cancelar = fiscal && !guardado;
    QByteArray xmlCancelado = guardado.value_or(QByteArray());
    for (int tentativa = 1;; ++tentativa) {
        // Starts false in each pass and is set before the sending, not after it: a call that fails
        // midway may still have reached the device or the authority, so from then on the attempt
        // must not be repeated.
        bool enviado = false;
        try {
            // With no document to cancel mid-way, the statements whose answers the reversal does not
            // read go without waiting for them, with the next answer it waits for.
            std::optional<db::Pipeline> emSequencia;
            // Declared before the transaction, so it is destroyed after it and a rollback still
            // runs inside the pipeline. With a document pending it stays empty, so that a failing
            // statement shows up before the cancellation goes out.
            if (!cancelar)
                emSequencia.emplace(c);
            db::Transaction tr(c, db::Isolation::ReadCommitted);
            TravaTabelasVenda(tr, kExclusivas, kCompartilhadas);
            // Read committed gives each statement a fresh view, so this read, made once the locks
            // are held, sees what other stations committed while this one waited.
            const auto atual = c.exec(S(kVenda) + S(" FOR UPDATE"), num);
            if (atual.rows() == 0 || atual.text(0, S("lancado")).trimmed() != u"S")
                throw TRecusaManutencao(S(kVendaNaoLancada));
            // A line returned by another station since the check.
            if (TemItensDevolvidos(c, numero))
                throw TRecusaManutencao(S(kVendaComDevolucao));
            // The rows are written before the document is cancelled because a rollback undoes
            // them, while an accepted cancellation cannot be taken back.
            Reverte(c, atual, numero, s, xmlCancelado);
            if (cancelar) {
                enviado = true;
                if (np == u"S") {
                    fiscal::RespostaSat r;
                    try {
                        if (!f.sat || !f.montaCancelamentoSAT)
                            throw Failure(S("SAT não disponível."));
                        const QByteArray dados =
                            f.montaCancelamentoSAT(atual.text(0, S("xml_transmitido")).toUtf8());
                        r = f.sat->CancelarUltimaVenda(chave, dados);
                    } catch (const std::exception& e) {
                        throw TCancelamentoRecusado{TCancelamentoRecusado::Tipo::SatErro,
                                                    QString::fromUtf8(e.what())};
                    }
                    if (r.codigo != 7000 && r.codigo != 7007)
                        throw TCancelamentoRecusado{TCancelamentoRecusado::Tipo::SatCodigo,
                                                    QString::number(r.codigo)};
                    xmlCancelado = r.cfe;
                } else {
                    // Outside the inner try, unlike the SAT's case: it reaches the general handler
                    // below, so an NFC-e sale is not offered a reversal without its cancellation.
                    if (!f.enviarEventoNFCe)
                        throw Failure(S("O envio de eventos da NFC-e não está disponível."));
                    TEventoCancelamentoNFCe e;
                    e.chave = atual.text(0, S("chave_nfce")).trimmed();
                    e.cnpj = f.cnpjEmpresa;
                    e.cnpj.remove(u'.').remove(u'-').remove(u'/');
                    e.protocolo = atual.text(0, S("protocolo_nfce")).trimmed();
                    e.dataHora = Clock::now();
                    e.justificativa = S(kJustificativaCancelamentoNFCe);
                    e.lote = numero;
                    const TRetornoEventoNFCe r = f.enviarEventoNFCe(e);
                    if (r.cStat != 135 && r.cStat != 155)
                        throw TCancelamentoRecusado{TCancelamentoRecusado::Tipo::NFCeRecusa, r.xMotivo};
                    xmlCancelado = r.xml;
                }
                // Accepted: kept until the commit says the sale is reversed.
                if (f.guardados && !chave.isEmpty())
                    f.guardados->Guarda(chave, xmlCancelado);
                // Reverte ran before the XML existed and stored NULL, so the column is filled now,
                // in the same transaction.
                c.exec(S("UPDATE vendas1 SET xml_cancelado = :pXml WHERE numero = :pNum"),
                       {num[0], {S("pXml"), QString::fromUtf8(xmlCancelado)}});
                // Together with enviado and the XML, this tells the handlers that a later failure
                // leaves a cancelled document with a sale still booked.
                cancelar = false;
            }
            if (f.antesDoCommit)
                f.antesDoCommit();
            tr.commit();
            break;
        } catch (const TRecusaManutencao& e) {
            s.aviso(e.message());
            return false;
        } catch (const TCancelamentoRecusado& r) {
            // Rolled back: the document is still valid.
            if (r.tipo == TCancelamentoRecusado::Tipo::NFCeRecusa) {
                s.aviso(S(kNFCeNaoEstornada) + r.texto);
                return false;
            }
            const QString pergunta =
                r.tipo == TCancelamentoRecusado::Tipo::SatCodigo
                    ? S(kSatProblemaCodigo) + r.texto + S("\r, quer estornar a venda mesmo assim")
                    : S(kSatProblema);
            if (!s.pergunta(pergunta))
                return false;
            // Yes: reversed without the cancellation.
            cancelar = false;
            // With no XML, Reverte stores NULL and no extract is printed.
            xmlCancelado.clear();
            // The loop's increment makes it 1 again, so the reversal without the cancellation has
            // its own three attempts. It cannot come back to this handler, as cancelar is now
            // false.
            tentativa = 0;
            continue;
        } catch (const db::Error& e) {
            // Attempts 1 and 2 are repeated and a third failure is reported. Once something was
            // sent there is no repeat, even for a retryable error.
            if (e.isRetryable() && !enviado && tentativa < 3)
                continue;
            // Accepted in this very pass but not committed: the operator is told to reverse again.
            // With a cancellation kept from before, enviado is false and the database's message is
            // shown.
            if (!cancelar && fiscal && !xmlCancelado.isEmpty() && !guardado && enviado)
                s.aviso(S(kFiscalCanceladoSemEstorno));
            else
                s.aviso(S(pos::kErroInesperado) + e.message());
            return false;
        } catch (const std::exception& e) {
            if (!cancelar && fiscal && !xmlCancelado.isEmpty() && enviado)
                s.aviso(S(kFiscalCanceladoSemEstorno));
            else
                s.aviso(S(pos::kErroInesperado) + QString::fromUtf8(e.what()));
            return false;
        }
    }
    // Removed after the commit and not earlier: until then the kept XML is what spares the next
    // try a second cancellation.
    if (fiscal && f.guardados && !chave.isEmpty())
        f.guardados->Remove(chave);
    // After the commit: a printer that fails leaves the sale reversed and says why.
    if (np == u"S" && !xmlCancelado.isEmpty() && f.imprimirExtratoCancelamento) {
        try {
            f.imprimirExtratoCancelamento(xmlCancelado);
        } catch (const std::exception& e) {
            s.aviso(QString::fromUtf8(e.what()));
        }
    }
    s.aviso(S(kVendaEstornada));
    return true;
}

} // namespace tulvar::sales
