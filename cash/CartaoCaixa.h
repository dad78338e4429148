#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// Card money reaches the shop net of the acquirer's fee and some days after the payment (the
// next day, at a further fee, when the shop anticipated it). The closing and the cash reports
// count a card payment as that expected credit, on its settlement day: a sale of `vendas1` or an
// account receipt of `caimov1` paid by card, priced with the station's `parametros_cartao`.
//
// One computation serves every caller; what differs between them is a VarianteCartao (installment
// ranges, anticipation), a PeriodoCartao (when the credit must fall and whose settings apply) and
// which rows are evaluated: one row by its key (the dialogs, a report walking its own rows) or a
// whole selection summed by the database in one statement (the closing and the reports).
//
// Per row: a debit card takes the brand's debit fee and days, a single-payment credit card the
// brand's single-payment fee and credit days; a sale in installments, in the variants with ranges,
// takes the fee of the first of the brand's three ranges holding its installment count and is
// credited the next day. The net amount is `cartao` − `cartao` × fee / 100 rounded to centavos with
// halves away from zero, and counts only when the credit date (the row's date plus the days)
// passes the period's test. In the variants with anticipation an anticipated credit-card row
// counts, instead, its net amount less the anticipation fee (ArredondaValor), and only when the
// period ends on the day after the row. A row without brand or card type, or matching no case,
// counts nothing. A missing settings row reads as fee and days 0.

// Whose card payments: booked cash sales (`vendas1`, by `numero`, date `emissao`) or account
// receipts booked as cash movements (`caimov1`, by `lancamento`, date `data`).
enum class OrigemCartao { Venda, Recebimento };

// What a caller's computation takes into account.
struct VarianteCartao {
    // A credit sale in installments takes the fee of its installment range and the next day;
    // without ranges such a row counts nothing. Receipts never have the installment case.
    bool faixasParcelas = false;
    // An anticipated credit-card row counts its net amount less `antecipacao_juro`, the day after.
    bool antecipacao = false;
};

// The callers' variants.
namespace VariantesCartao {
inline constexpr VarianteCartao Fechamento{false, true};             // closing and session totals
inline constexpr VarianteCartao MovimentoSimplificado{false, false}; // simplified movement report
inline constexpr VarianteCartao MovimentoCompleto{true, true};       // full movement report
inline constexpr VarianteCartao MovimentoRecebidos{true, true};      // receipts movement report
inline constexpr VarianteCartao MovimentoSimples{false, false};      // simple movement report
inline constexpr VarianteCartao FluxoDetalhado{false, true};         // detailed cash-flow report
} // namespace VariantesCartao

// When a credit counts, and whose settings price it.
struct PeriodoCartao {
    QDate de, ate;     // the credit date must lie in [de, ate] (one day: de == ate)
    QDate fimPeriodo;  // an anticipated row counts only when this is its date plus one day
    int estacaoDe = 1; // the settings are the first row of these stations, lowest station first
    int estacaoAte = 1;

    // A report's period [de, ate] with the settings of the stations in scope.
    static PeriodoCartao Intervalo(const QDate& de, const QDate& ate, int estacaoDe, int estacaoAte);
    // One day (the closing's today) with one station's settings.
    static PeriodoCartao Dia(const QDate& dia, int estacao);
    // The day a cash-flow report is building, whose anticipation still looks at the report's end.
    static PeriodoCartao DiaDoFluxo(const QDate& dia, const QDate& fimPeriodo, int estacao);
};

// The rows of a selection: a caller's own rows by date and station.
struct SelecaoCartao {
    OrigemCartao origem = OrigemCartao::Venda;
    QDate de, ate;     // the rows' own date
    int estacaoDe = 1; // the rows' stations
    int estacaoAte = 1;
    bool somenteAVista = true;       // credit kind "V", empty or null only; false: every card row
    bool somenteRecebimentos = true; // movements of kind "R" only; false: every kind of movement
};

// What the computation found.
struct CreditoCartao {
    tulvar::Decimal valor; // the expected credit, to centavos
    int semFaixa = 0;      // rows in installments whose count is no number or lies in no range: counted 0
};

// The expected credit of one row within the period. Sales count only when booked cash sales
// (`tipo` "V", `lancado` "S") paid partly by card, receipts only when live (`estornado` "N").
CreditoCartao CalculaCartao(tulvar::db::Connection& conexao, const VarianteCartao& variante,
                            const PeriodoCartao& periodo, OrigemCartao origem, qint64 chave);
// The expected credit of every row of the selection, summed in one statement.
CreditoCartao CalculaCartao(tulvar::db::Connection& conexao, const VarianteCartao& variante,
                            const PeriodoCartao& periodo, const SelecaoCartao& selecao);

// The per-row form of a selection, to be joined into a caller's own statement: its text yields one
// row per card row of the selection, `chave` (the sale's `numero` or the movement's `lancamento`),
// `credito`, the day its credit falls on, and `valor`, what that row counts (0 included), with its
// parameters (pConf…, pDe, pAte, pFim,
// pLinha…: the caller's own statement names its parameters otherwise).
struct CartaoPorLinha {
    QString sql;
    tulvar::db::Params params;
};
CartaoPorLinha ConsultaCartaoPorLinha(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                      const SelecaoCartao& selecao);
// The per-row form over a caller's own rows: `fonte` yields, for each of them, the columns the
// evaluated rows have (`chave`, `data`, `cartao`, `tipo_cartao`, `tipo_cartao_credito`, `bandeira`,
// `descricao_cartao`, `antecipacao`) beside its own (none named `cfg`, `parcelas`, `juro`, `dias`,
// `juro_antecipacao`, `liquido` or `antecipado`). The text yields every column of those rows and
// `valor_cartao`, what the row counts (0 included) when its `cartao` is above 0, else null: the card
// money of a caller that reads the rows for more than their card, in one pass over them. The caller's
// rows must be those a selection would evaluate.
CartaoPorLinha ConsultaCartaoSobre(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                   OrigemCartao origem, const QString& fonte);
// The summing form of a selection's rows paid at sight (as `somenteAVista` selects them) with
// `sem_faixa` counted over all of its rows, whatever `somenteAVista` says: one row, `valor` and
// `sem_faixa`, what CalculaCartao gives of the two selections, read in one pass over the rows.
CartaoPorLinha ConsultaCartaoAVista(const VarianteCartao& variante, const PeriodoCartao& periodo,
                                    SelecaoCartao selecao);

// The closing's form: this station's single-payment and debit card rows of the last `dia` days
// (receipts when `recebe`, else sales) and the sum of what is credited `hoje`.
tulvar::Decimal CalculaCartaoFechamento(tulvar::db::Connection& conexao, int estacao, bool recebe, int dia,
                                        const QDate& hoje);

// How many days back a card row may still be credited today: the largest of the station's six
// settlement day counts (debit and credit of each brand); 0 without a settings row.
int DiasJanelaCartao(tulvar::db::Connection& conexao, int estacao);
// The same of a report's stations in scope, read from the first settings row among them (lowest
// station first), as PeriodoCartao reads the fees.
int DiasJanelaCartao(tulvar::db::Connection& conexao, int estacaoDe, int estacaoAte);

// Rounds to centavos with halves to the even neighbour (0.375 → 0.38, 10.125 → 10.12).
tulvar::Decimal ArredondaValor(const tulvar::Decimal& valor);

// What the user is told when rows in installments found no fee: they were counted 0.
inline const QString kFalhaCalculaCartao =
    QStringLiteral("Ocorreu um erro inesperado, Contate o seu programador!");
// Shows kFalhaCalculaCartao when the computation counted rows without a fee.
void AlertaFalhaCartao(const CreditoCartao& credito);
