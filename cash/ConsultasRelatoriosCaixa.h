#pragma once

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>

#include <optional>

// What the cash reports read, each list one statement with the sums made by the database. Reversed
// movements (`estornado` other than "N") and unbooked sales (`lancado` other than "S") never show.

namespace tulvar::cash {

using parties::Periodo;

// A report's choice of one station and one shift; nothing: every one.
struct FiltroCaixa {
    std::optional<int> estacao;
    std::optional<int> turno;
};

// The distinct stations of the cash sessions, ascending.
QStringList EstacoesCaixa(db::Connection& c);
// The distinct shifts above 0 of the cash sessions, ascending.
QStringList TurnosCaixa(db::Connection& c);
// The lowest and the highest station of the cash sessions ("TODOS"); 1 and 1 without sessions.
std::pair<int, int> FaixaEstacoesCaixa(db::Connection& c);

// Money out of the drawer (`operacao` "G": withdrawals, bills and purchases paid from it) by date
// and entry: lancamento, data, total, historico, codigo_despesa, nome_despesa.
db::Result ConsultaSangrias(db::Connection& c, const Periodo& p, const FiltroCaixa& f);
// Supplies ("U"): lancamento, data, total, nome_cliente, historico, codigo_receita, nome_receita.
db::Result ConsultaSuprimentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f);

// The amounts by means of payment the sales and receipts lists carry and the grand total sums.
const QStringList& ColunasValoresRecebimentos();

// Booked cash sales (`vendas`), live account receipts (`recebimentos`) and one row of the sums of
// both (`totais`; a side without rows counts 0).
struct VendasRecebimentos {
    db::Result vendas, recebimentos, totais;
};
VendasRecebimentos ConsultaVendasRecebimentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f = {});

// The cash sessions of shifts above 0 (`caixas`, nulls as 0, by date, station and shift) and their
// stations (`estacoes`).
struct Fechamentos {
    db::Result estacoes, caixas;
};
Fechamentos ConsultaFechamentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f);

// The last cash session before `de` (the highest `numero`), any station: data, fechamento (null
// as 0); no row without one.
db::Result ConsultaFechamentoAnterior(db::Connection& c, const QDate& de);
// One row of the period's cash sessions of every station summed by means of payment.
db::Result ConsultaAcumuladoCaixas(db::Connection& c, const Periodo& p);

// The summed figures of the cash total report, in its order.
const QStringList& ColunasTotalCaixa();
// One row of the figures over the period's cash sessions.
db::Result ConsultaTotalCaixaPeriodo(db::Connection& c, const Periodo& p);
// The figures per cash session of the period by date and station; `fechado` as "SIM"/"NÃO".
db::Result ConsultaCaixasDetalhados(db::Connection& c, const Periodo& p);
// The figures per cash session dated `dia` by station; `fechado` as stored.
db::Result ConsultaCaixasDoDia(db::Connection& c, const QDate& dia);

// The movement sums of a period over the stations estacaoDe…estacaoAte, as `tabela` below.
db::Result ConsultaTotaisMovimento(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte);

// The station's summary of a period: the amounts of its sales, movements and sessions
// (`tabela`: dinheiro, cheque_bom, ticket, outros, cartao, cheque_pre, troco, desconto, juros,
// suprimento, sangria, total) and what falls due.
struct MovimentoSimplificado {
    db::Result tabela;
    Decimal cartaoCai;    // card money credited in the period, plus the card installments due on "De"
    Decimal chequeCai;    // the post-dated cheques of sales due on "De"
    Decimal cartaoSacado; // card and post-dated cheque money withdrawn in the period
    Decimal chequeSacado;
    Decimal cartao, cheque, total; // what the page prints as "Total Cartão", "Total Cheque Pre", "TOTAL"
};
MovimentoSimplificado ConsultaMovimentoSimplificado(db::Connection& c, const Periodo& p, int estacao);

} // namespace tulvar::cash
