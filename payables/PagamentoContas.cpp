#include "payables/PagamentoContas.h"

#include "cash/ComprovanteCaixa.h"
#include "cash/MovimentoCaixa.h"
#include "cash/SangriaSuprimento.h"
#include "payables/TravasPagar.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"
#include "platform/db/ReusedStatements.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <algorithm>

#include <QHash>

namespace tulvar::payables {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

const QString kSucesso = S("Pagamento efetuado com sucesso!");
const QString kAlteradas =
    S("As contas selecionadas foram alteradas em outra estação. Abra a conta novamente.");
const QString kErroInesperado = S("Ocorreu um erro inesperado: ");

struct Recusa : Failure {
    using Failure::Failure;
};
// The fiscal printer did not take the withdrawal: its status bar says why.
struct RecusaImpressora {};

// The withdrawal on the fiscal printer by the calling rule; true when the printer took it.
bool SangriaImpressoraFiscal(const Decimal& valor) {
    fiscal::iRetorno = RegistraMovimentoImpressoraFiscal(TipoSangria(), valor);
    return fiscal::Analisa_iRetorno_Ok();
}

// A station whose receipt printer is a code "02" one checks its port, as every drawer movement
// does; a failure is only shown.
void ConferePortaEstacao(db::Connection& c, int estacao) {
    const TImpressoraCaixa i = LeImpressoraCaixa(c, estacao);
    if (i.codigo() == u"02")
        ConferePortaComprovante(i.porta);
}

bool Marcada(const TParcelaPagar& p) {
    return p.marca() == u"T" || p.marca() == u"P";
}

// Still what the screen showed: open, the same amount and the same marks.
bool Igual(const TParcelaPagar& mostrada, const std::optional<TParcelaPagar>& lida) {
    if (!lida || lida->pago)
        return false;
    if (lida->valor != mostrada.valor || lida->marca() != mostrada.marca())
        return false;
    return lida->marca() != u"P" ||
           (lida->tmp_parcial == mostrada.tmp_parcial && lida->tmp_venc_parcial == mostrada.tmp_venc_parcial);
}

// The station's current cash session as the payment takes it (its latest, dated from yesterday on)
// when it is still open; 0 otherwise.
db::Read LeituraCaixa(int estacao) {
    return {S("select numero, fechado from caixa where numero = (select max(numero) from caixa where estacao "
              "= :pEstacao) and data >= current_date - 1 and estacao = :pEstacao"),
            {{S("pEstacao"), estacao}}};
}

int CaixaAberto(db::Connection& c, int estacao) {
    const db::Read leitura = LeituraCaixa(estacao);
    const db::Result r = c.exec(leitura.first, leitura.second);
    if (r.isEmpty() || r.text(0, S("fechado")).trimmed() != u"N")
        return 0;
    return int(r.integerOr(0, S("numero"), 0));
}

// The array text of `itens` for a parameter: numbers, ISO dates, NULL and single letters only,
// which need no quoting.
QString Vetor(const QStringList& itens) {
    return S("{") + itens.join(u',') + S("}");
}

// Every installment of the list in one statement: a marked one settled with the values read under
// the locks (`liquidar`), in full paid, in part lowered by its part and moved to its new due date
// when one was given; and every one's mark cleared (the partial amounts stay).
db::Read LiquidacaoPagar(const QList<TParcelaPagar>& parcelas, const QList<TParcelaPagar>& liquidar,
                         const QDate& hoje) {
    QStringList chaves, tipos, parciais, vencimentos;
    for (const TParcelaPagar& p : parcelas) {
        const auto lida = std::find_if(liquidar.begin(), liquidar.end(),
                                       [&](const TParcelaPagar& l) { return l.lancamento == p.lancamento; });
        const QString tipo = lida == liquidar.end() ? S("N") : lida->marca();
        chaves << QString::number(p.lancamento);
        tipos << tipo;
        parciais << (tipo == u"P" ? lida->tmp_parcial.toString() : S("NULL"));
        vencimentos << (tipo == u"P" && lida->tmp_venc_parcial ? lida->tmp_venc_parcial->toString(Qt::ISODate)
                                                               : S("NULL"));
    }
    return {
        S("update pagar p set pago = case when v.tipo = 'T' then 'S' else p.pago end, data_pagto = case when "
          "v.tipo = 'T' then :pHoje else p.data_pagto end, valor_pago = case when v.tipo = 'T' then p.valor "
          "else "
          "p.valor_pago end, valor = case when v.tipo = 'P' then p.valor - v.parcial else p.valor end, "
          "vencimento = case when v.tipo = 'P' then coalesce(v.venc, p.vencimento) else p.vencimento end, "
          "tmp_tiporec = null from unnest(:pChaves::bigint[], :pTipos::text[], :pParciais::numeric[], "
          ":pVencs::date[]) v(lancamento, tipo, parcial, venc) where p.lancamento = v.lancamento"),
        {{S("pHoje"), hoje},
         {S("pChaves"), Vetor(chaves)},
         {S("pTipos"), Vetor(tipos)},
         {S("pParciais"), Vetor(parciais)},
         {S("pVencs"), Vetor(vencimentos)}}};
}

// The drawer rows of the installments settled, in the list's order.
QList<TCaimov2> LinhasGaveta(const QList<TParcelaPagar>& liquidar, int caixa, int estacao,
                             const QDate& hoje) {
    QList<TCaimov2> gaveta;
    for (const TParcelaPagar& p : liquidar) {
        const bool total = p.marca() == u"T";
        TCaimov2 m;
        m.numero = caixa;
        m.data = hoje;
        m.documento = p.documento;
        m.valor = total ? p.valor : p.tmp_parcial;
        m.operacao = OperacaoCaixa::Retirada;
        m.estacao = estacao;
        m.lanc_pagar = p.lancamento;
        m.tmp_valor = p.tmp_valor;
        m.abc = total ? p.abc : S("*");
        gaveta << m;
    }
    return gaveta;
}

// The payment rows of the installments settled, in the list's order.
QList<pagamentos::TPagamento2> LinhasPagamento(const QList<TParcelaPagar>& liquidar) {
    QList<pagamentos::TPagamento2> linhas;
    for (const TParcelaPagar& p : liquidar) {
        const bool total = p.marca() == u"T";
        linhas << pagamentos::TPagamento2{p.documento, p.abc, total ? p.valor : p.tmp_parcial, p.lancamento,
                                          total ? S("T") : S("P")};
    }
    return linhas;
}

// Writes that need no answer, as one statement: each but the last a data-modifying part of its
// WITH. The rows are those of the statements run one after the other (none reads another's
// table), and a failure of any leaves none of them. Parameters of one name must hold one value.
db::Read UmaSo(const std::vector<db::Read>& partes) {
    QStringList antes;
    db::Params params;
    QHash<QString, qsizetype> nomes;
    for (std::size_t i = 0; i + 1 < partes.size(); ++i)
        antes << S("w%1 as (%2)").arg(i).arg(partes[i].first);
    for (const db::Read& parte : partes)
        for (const auto& v : parte.second) {
            // The parts spell a shared name alike (the connection would take two spellings as
            // one, the last value winning).
            const auto igual = nomes.constFind(v.first);
            if (igual == nomes.constEnd()) {
                nomes.insert(v.first, params.size());
                params.append(v);
            } else if (params.at(*igual).second != v.second) {
                throw Failure(S("Parâmetro :%1 com dois valores").arg(v.first));
            }
        }
    return {(antes.isEmpty() ? QString() : S("with ") + antes.join(S(", ")) + u' ') + partes.back().first,
            params};
}

// The keys of the payment and, with a cash part, of its drawer movement, drawn from their tables'
// sequences under the locks, so that they follow the order of the payments as before.
db::Read LeituraChaves(bool movimento) {
    return {movimento ? S("select nextval('pagamentos1_lancamento_seq') as pagamento, "
                          "nextval('caimov1_lancamento_seq') as movimento")
                      : S("select nextval('pagamentos1_lancamento_seq') as pagamento"),
            {}};
}

} // namespace

TDivisaoPagamento DivideBanco(const TValoresPagamento& v, const QList<pagamentos::TMovimentoBanco>& postagens,
                              const QDate& hoje) {
    TDivisaoPagamento d;
    const Decimal total = v.total();
    Decimal banco;
    for (const pagamentos::TMovimentoBanco& m : postagens)
        banco = banco + m.valor;
    if (postagens.isEmpty()) {
        d.parteCaixa = total;
    } else if (banco > total) {
        d.recusa =
            S("Impossivel continuar, o total de lancamentos bancários é maior que o valor total da entrada!");
        return d;
    } else if (banco < total) {
        d.pergunta =
            S("O valor total dos lancamentos bancários é menor que o valor total do pagamento, deseja "
              "continuar assim mesmo ?");
        d.parteCaixa = total - banco;
    }
    for (const pagamentos::TMovimentoBanco& m : postagens) {
        if (m.cheque.value_or(0) <= 0)
            continue;
        const auto classe =
            pagamentos::ClasseCheque(m.data_cheque, hoje, v.meios.cheque_bom, v.meios.cheque_pre);
        if (!classe) {
            d.recusa =
                S("Você efetuou um lançamento com numero de cheque e no pagamento não informou o valor do "
                  "mesmo, Verifique!");
            return d;
        }
        (*classe == 'V' ? d.v : d.w) = m.valor;
    }
    return d;
}

QString PagamentoBancarioEstacao(db::Connection& c, int estacao) {
    const db::Result r =
        c.exec(S("select habilitar_pagamento_bancario from parametros_caixa where estacao = :nEst"),
               {{S("nEst"), estacao}});
    return r.isEmpty() ? QString() : r.text(0, 0).trimmed();
}

TResultadoPagamento LancaPagamentoContas(db::Connection& c, const TEstacaoPagamento& quem,
                                         const TValoresPagamento& valores,
                                         const QList<TParcelaPagar>& parcelas, int atual,
                                         const QList<pagamentos::TMovimentoBanco>& postagens,
                                         const std::function<bool(const QString&)>& pergunta) {
    // The same few dozen statements at every payment of the station: parsed and planned once.
    const db::ReusedStatements reuso(c);
    const Decimal total = valores.total().rounded(2, Rounding::HalfEven);
    if (total.sign() <= 0)
        return {false, S("Valor Inválido !")};
    if (std::none_of(parcelas.begin(), parcelas.end(), Marcada))
        return {false, S("Nenhuma Conta Baixada !")};
    // Every refusal before any question: nobody is asked and then refused.
    const TDivisaoPagamento d = DivideBanco(valores, postagens, Clock::today());
    if (!d.recusa.isEmpty())
        return {false, d.recusa};
    const Decimal troco = valores.troco();
    if (troco.rounded(2, Rounding::HalfEven).sign() < 0 &&
        !pergunta(S("Deseja efetuar pagamento com Débito Restante?")))
        return {};
    if (!d.pergunta.isEmpty() && !pergunta(d.pergunta))
        return {};
    int caixa = 0;
    {
        // The session's check and the port setting the station reads after it, asked together.
        std::vector<db::Read> leituras{LeituraCaixa(quem.estacao)};
        if (!quem.ecf)
            leituras.push_back(LeituraImpressoraCaixa(quem.estacao));
        const db::ReadAhead adiante(c, leituras);
        caixa = CaixaAberto(c, quem.estacao);
        if (caixa == 0)
            return {false, S("Caixa Não Esta Aberto!")};
        if (!quem.ecf)
            ConferePortaEstacao(c, quem.estacao);
    }
    const TParcelaPagar& corrente = parcelas.at(qBound(0, atual, int(parcelas.size()) - 1));

    qint64 pagamento = 0;
    // What the fiscal printer took: once it did, nothing may run the booking again.
    std::optional<Decimal> sangria;
    // Without a printer to wait for, the statements whose answers the booking does not read go with
    // the next answer it waits for: the BEGIN and the locks with the installments' read, the rest
    // with the commit at the latest.
    std::optional<db::Pipeline> emSequencia;
    if (!quem.ecf)
        emSequencia.emplace(c);
    try {
        db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction& tr) {
            TravaTabelasPagar(c);
            const QDateTime agora = Clock::now();
            const QDate hoje = agora.date();
            QList<qint64> marcadas;
            for (const TParcelaPagar& p : parcelas)
                if (Marcada(p))
                    marcadas << p.lancamento;
            const bool comCaixa = d.parteCaixa.sign() > 0;
            // With the installments and the keys, what tells whether the bank debits need answers:
            // when they do not, every write goes with the commit.
            std::vector<db::Read> leituras{LeituraParcelas(marcadas), LeituraChaves(comCaixa)};
            const std::vector<db::Read> seguem = pagamentos::LeiturasDebitos(postagens, agora);
            leituras.insert(leituras.end(), seguem.begin(), seguem.end());
            const std::vector<db::Result> lido = db::execTogether(c, leituras);
            const bool debitosSemEspera = pagamentos::DebitosSemEspera(postagens, agora, lido, 2);
            const QList<TParcelaPagar> lidas = ParcelasLidas(lido.at(0));
            QList<TParcelaPagar> liquidar;
            for (const TParcelaPagar& p : parcelas) {
                if (!Marcada(p))
                    continue;
                const auto lida = std::find_if(lidas.begin(), lidas.end(), [&](const TParcelaPagar& l) {
                    return l.lancamento == p.lancamento;
                });
                if (lida == lidas.end() || !Igual(p, *lida))
                    throw Recusa(kAlteradas);
                liquidar << *lida;
            }
            pagamentos::TPagamento1 p1;
            p1.numero = caixa;
            p1.data = hoje;
            p1.hora = agora.time();
            p1.total = total;
            p1.troco = troco.abs();
            p1.meios = valores.meios;
            p1.codigo_fornecedor = corrente.codigo_fornecedor;
            p1.nome_fornecedor = corrente.nome_fornecedor;
            if (valores.codigo_despesa) {
                p1.codigo_despesa = valores.codigo_despesa;
                p1.nome_despesa = valores.nome_despesa;
            }
            p1.estacao = quem.estacao;
            p1.nome_usuario = quem.nome_usuario;
            p1.codigo_usuario = quem.codigo_usuario;
            p1.historico =
                valores.historico.trimmed().isEmpty() ? S("PAGAMENTO DE CONTAS") : valores.historico;
            p1.juros = valores.juros;
            p1.desconto = valores.desconto;
            pagamento = lido.at(1).integerOr(0, S("pagamento"), 0);
            // The payment, its bank postings, its installments' rows and their settlement: one
            // statement, which goes with the bank debits' answers.
            std::vector<db::Read> partes{pagamentos::InsercaoPagamento1(p1, pagamento)};
            if (!postagens.isEmpty())
                partes.push_back(pagamentos::InsercaoPagamentos3(pagamento, postagens));
            partes.push_back(pagamentos::InsercaoPagamentos2(pagamento, LinhasPagamento(liquidar)));
            partes.push_back(LiquidacaoPagar(parcelas, liquidar, hoje));
            const db::Read escrita = UmaSo(partes);
            db::execLater(c, escrita.first, escrita.second);
            // Each posting's balance read here, so the second one of an account follows the first.
            if (debitosSemEspera)
                pagamentos::DebitaContasSemEspera(c, postagens, pagamento, agora);
            else
                pagamentos::DebitaContas(c, postagens, pagamento, agora);
            std::optional<qint64> movimento;
            if (comCaixa) {
                const pagamentos::TMeiosPagamento meios =
                    pagamentos::DistribuiSangria(valores.meios, d.v, d.w, d.parteCaixa);
                TCaimov1 m = pagamentos::RetiradaPagamento(quem.estacao, caixa, agora, meios);
                m.juros = valores.juros;
                m.desconto = valores.desconto;
                if (valores.codigo_despesa) {
                    m.codigo_despesa = valores.codigo_despesa;
                    m.nome_despesa = valores.nome_despesa;
                }
                m.codigo_fornecedor = corrente.codigo_fornecedor;
                m.nome_fornecedor = corrente.nome_fornecedor;
                m.historico = valores.historico;
                m.lancamento_pagamento = pagamento;
                m.lancamento = lido.at(1).integerOr(0, S("movimento"), 0);
                InsereCaimov1ComChave(c, m);
                movimento = m.lancamento;
            }
            if (movimento)
                InsereCaimov2(c, *movimento, LinhasGaveta(liquidar, caixa, quem.estacao, hoje));
            if (!quem.ecf || !movimento) {
                tr.commit();
                return;
            }
            const Decimal retirada =
                c.exec(S("select total from caimov1 where lancamento = :pLanc"), {{S("pLanc"), *movimento}})
                    .decimalOr(0, S("total"));
            if (!SangriaImpressoraFiscal(retirada))
                throw RecusaImpressora{};
            sangria = retirada;
            try {
                tr.commit();
            } catch (const db::Error& e) {
                throw Failure(kErroInesperado + e.message() +
                                  S("\nA impressora fiscal registrou a sangria de R$ %1, que não pode ser "
                                    "desfeita: o pagamento não foi gravado.")
                                      .arg(formatDecimal(retirada, 2, Rounding::HalfEven)),
                              e.details());
            }
        });
    } catch (const Recusa& r) {
        return {false, r.message()};
    } catch (const RecusaImpressora&) {
        TResultadoPagamento r;
        r.recusadoImpressora = true;
        return r;
    } catch (const db::Error& e) {
        // the layer's own words for another station in the way
        if (e.isLockNotAvailable() || e.isRetryable() || e.isConnectionFailure())
            throw;
        throw Failure(kErroInesperado + e.message(), e.details());
    } catch (const Failure& f) {
        if (sangria)
            throw;
        throw Failure(kErroInesperado + f.message(), f.details());
    }
    return {true, kSucesso, pagamento};
}

} // namespace tulvar::payables
