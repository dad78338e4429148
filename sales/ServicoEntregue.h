#pragma once

// The settlement of a sale whose services were delivered: the sale is worth what its item lines
// and its delivered services say now, and the difference with what the customer paid or owes is
// settled on its receivables, on the customer's purchase credit or by a cash refund. The plan is
// made from the rows as read; the refund, when there is one, is asked for before the transaction
// takes its locks; the transaction then checks that the rows are still those of the plan.

#include "cash/MovimentoCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tulvar::sales {

// One receivable of the sale, as the settlement reads it.
struct TParcelaReceber {
    qint64 lancamento = 0;
    Decimal valor, valor_t_parc, valor_recebido;
    bool recebido = false;
    std::optional<QDate> vencimento, data_parc;
    bool operator==(const TParcelaReceber&) const = default;
};

// A refund to the sale's customer, in money, as the refund dialog starts it.
TCaimov1 MovimentoDevolucaoVenda(int estacao, const QDate& hoje, qint64 numero, const Decimal& valor,
                                 const QString& historico, const std::optional<qint64>& codigoCliente,
                                 const QString& nomeCliente);

// What lowering a sale's open installments does to its receivables.
struct TBaixaParcelas {
    QList<QPair<qint64, Decimal>> novosValores; // receivable, its new value
    QList<qint64> excluidas;
    QList<qint64> fechadas; // closed at what was partly paid
    Decimal variacaoTotal;  // of the sale's total, when it was issued today
};
// Lowers the open installments `abertas`, latest first, by `x` while it lasts, appending each
// step's account to `texto`; answers what is left of `x`. An installment lowered only in part
// stays first in `abertas` with its new value; those used up leave it.
Decimal BaixaParcelasAbertas(QList<TParcelaReceber>& abertas, Decimal x, bool emitidaHoje, TBaixaParcelas& b,
                             QString& texto);
// Stores them, inside the caller's transaction.
void GravaBaixaParcelas(db::Connection& c, const TBaixaParcelas& b);

// Everything the settlement relies on, read for one sale.
struct TSituacaoServicoEntregue {
    qint64 numero = 0;
    QString lancado, tipo;
    Decimal desconto, total, cartao, dinheiro;
    std::optional<QDate> emissao;
    std::optional<qint64> documento, codigo_cliente;
    QString nome_cliente;
    Decimal prod, serv;              // the item and service lines
    Decimal devolvido;               // the refund movements of the sale
    Decimal cartaoRecebimentos;      // card part of the live receipts that settled its receivables
    QList<TParcelaReceber> parcelas; // by due date, then key
    int linhasParcelas = 0;          // its installment lines (`vendas3`)
    std::optional<QDate> ultimoVencimentoParcelas;
    bool operator==(const TSituacaoServicoEntregue&) const = default;

    Decimal aberto() const;   // open receivables
    Decimal recebido() const; // paid so far, less the refunds
    Decimal novo() const;     // the new total
    Decimal pago() const { return aberto() + recebido(); }
};

TSituacaoServicoEntregue LeSituacaoServicoEntregue(db::Connection& c, qint64 numero);

// Who settles, where and when.
struct TContextoServicoEntregue {
    int estacao = 1;
    QDate hoje;
    bool reabriu = false; // the manager reopened an earlier cash day
    std::optional<qint64> codigoVendedor;
    QString nomeVendedor;
    TUsuarioCaixa usuario; // who pays the refund
};

// The outcome of the settlement: settled and committed, or nothing changed.
enum class TResultadoServicoEntregue {
    Liquidada,
    Recusada,  // the figures settle nothing (a booked sale whose total disagrees, an unknown type)
    Cancelada, // the refund was not confirmed, or no cash session is open for it
    Alterada,  // another station changed the sale meanwhile
};

// How the settlement asks for what it cannot decide alone: the open cash session of a refund
// (false: refused, the check said why) and the refund dialog on the prepared movement (false:
// cancelled). Both are asked before the transaction.
struct TPerguntasServicoEntregue {
    std::function<bool()> caixaAberto;
    std::function<bool(TCaimov1& movimento)> devolucao;
};

// `Calcula_Servico_Entregue`: settles the sale and writes its `log` row; every step in one
// serializable transaction. A database failure is thrown, with nothing changed.
TResultadoServicoEntregue Calcula_Servico_Entregue(db::Connection& c, qint64 numero,
                                                   const TContextoServicoEntregue& k,
                                                   const TPerguntasServicoEntregue& perguntas);

// The list's steps after the services window closed, when the delivery workflow is on.
struct TPassosServicosFechados {
    bool pendentes = false; // a service is neither delivered nor settled: nothing was tried
    bool tentou = false;    // the settlement ran
    TResultadoServicoEntregue resultado = TResultadoServicoEntregue::Recusada;
};
// Services not finished stop it; otherwise, with delivered services not yet settled, the
// settlement runs and the services are marked settled, or put back in the drawer (GAVETA).
TPassosServicosFechados LiquidaServicosEntregues(db::Connection& c, qint64 numero,
                                                 const TContextoServicoEntregue& k,
                                                 const TPerguntasServicoEntregue& perguntas);

} // namespace tulvar::sales
