#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/RateioEntrada.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// How a purchase entry is paid, callable without a window: the change of the cash means, the
// discount, the installment plan and the edit of one installment, the due dates, the bank lines
// of a cash payment and the checks before the payment dialog closes. Every write leaves a posted
// entry alone; amounts are exact decimals, "rounded to 2 decimals" is half to the even cent.

namespace tulvar::estoque {

// The station's settings the payment reads.
struct TParametrosPagamento {
    bool pagamentoBancario = false; // parametros_caixa.HABILITAR_PAGAMENTO_BANCARIO "S"
    bool botaoComSemNota = true;    // parametros_venda.botao_com_sem_nota not "N"
    bool ratearDesconto = false;    // parametros_produtos.ratear_desconto
    TParametrosEntrada entrada;     // calcular_custo_ratear, ajustar_margem_valor
    static TParametrosPagamento Le(db::Connection& c, int estacao);
};

// The entry row as the payment sees it.
struct TPagamentoEntrada {
    qint64 numero = 0;
    bool lancado = false;
    bool xml = false; // read from an NF-e XML
    QString tipo;     // "V" paid at once, "P" in installments
    QDate emissao;
    bool possui_nota = false;
    QString descricao; // the installment plan's name
    Decimal sub_total, desconto, total, frete, valor_ipi, outras_despesas;
    Decimal dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros, troco;
    // Nothing when there is no such entry.
    static std::optional<TPagamentoEntrada> Le(db::Connection& c, qint64 numero);
};

// The six means, by column, in the dialog's order.
const QList<QString>& MeiosPagamento();

// The change: the six means minus the total, not rounded; negative is still owed.
Decimal TrocoEntrada(const TPagamentoEntrada& e);
// The change of the stored row written again (a pending entry).
void AtualizaTroco(db::Connection& c, qint64 numero);
// One of the six means written, and the change that follows; false on a posted entry.
bool GravaMeioPagamento(db::Connection& c, qint64 numero, const QString& meio, const Decimal& valor);
bool GravaPossuiNota(db::Connection& c, qint64 numero, bool possui);

// The discount can be typed on a pending entry, unless the station pro-rates costs
// (`calcular_custo_ratear` not "N") and the entry was not typed by hand.
bool DescontoEditavel(const TPagamentoEntrada& e, const TParametrosPagamento& p);
// The discount written: pro-rated over the items of a typed entry when the station spreads the
// discount, else the total is the entry screen's (sub-total + freight + IPI + other expenses −
// discount); then the change. All of it or nothing; false on a posted entry.
bool GravaDesconto(db::Connection& c, qint64 numero, const Decimal& desconto, const TParametrosPagamento& p);

// An installment plan: its name and the days from the entry's issue to each of the first twelve
// installments (0 where the column is empty).
struct TPlanoParcelas {
    QString descricao;
    QList<int> dias;
};
// The plans in name order.
QList<TPlanoParcelas> PlanosParcelas(db::Connection& c);
// 1 + the day columns 2 to 12 that are not zero.
int QuantidadeParcelas(const TPlanoParcelas& plano);
struct TParcela {
    QDate vencimento;
    Decimal valor;
};
// The plan's installments of `total`: installment k due `emissao` + day column k (also when that
// column is zero), each the total ÷ n rounded to 2 decimals, what is left over on the first
// (more) or the last (less).
QList<TParcela> ParcelasDoPlano(const TPlanoParcelas& plano, const QDate& emissao, const Decimal& total);
// The plan's name stored on the entry; when a plan of that name (without regard to case) exists,
// the entry's installments are replaced by the plan's, in one transaction. True when a plan was
// found; false also on a posted entry (nothing written).
bool AplicaPlano(db::Connection& c, qint64 numero, const QString& texto);

// The installments (in key order) after the one at `editada` went from its value to `novo`: the
// difference spread over those after it, or over all the others from the first when it is the
// last. Nothing for a single installment.
std::optional<QList<Decimal>> RedistribuiParcelas(const QList<Decimal>& valores, int editada,
                                                  const Decimal& novo);
inline const QString kParcelaUnica = QStringLiteral("Impossível Atualizar Parcelas Restantes !");
// One installment's new value stored with the others spread, in one transaction; the refusal's
// text when it is the only one (nothing changed). A posted entry is left alone.
std::optional<QString> AlteraValorParcela(db::Connection& c, qint64 numero, qint64 pk, const Decimal& novo);
// A due date taken as typed (empty: none).
void GravaVencimento(db::Connection& c, qint64 numero, qint64 pk, const std::optional<QDate>& vencimento);
// The entry's installments in key order.
db::Result Parcelas(db::Connection& c, qint64 numero);

// A bank payment line of a cash entry.
struct TLinhaBanco {
    std::optional<qint64> pk; // nothing: a new line
    qint64 numero = 0;
    QString codigo_conta; // as typed
    QString nome_conta;
    std::optional<QDate> data_cheque;
    std::optional<qint64> cheque;
    QString historico;
    Decimal valor;
    bool baixa = true;
};
db::Result LinhasBanco(db::Connection& c, qint64 numero);
Decimal SomaLinhasBanco(db::Connection& c, qint64 numero);
// The account's name by its code; nothing when the code is not a whole number or no account
// has it.
std::optional<QString> NomeConta(db::Connection& c, const QString& codigo);
// Why a line cannot be stored, and the field to correct.
struct TRecusaLinhaBanco {
    QString mensagem;
    QString campo;
};
std::optional<TRecusaLinhaBanco> ChecaLinhaBanco(const TLinhaBanco& l);
// Stores a line that passed the check (inserted, or the one of its key altered); its key. A posted
// entry's lines are refused with a Failure.
qint64 GravaLinhaBanco(db::Connection& c, const TLinhaBanco& l);
void ExcluiLinhaBanco(db::Connection& c, qint64 numero, qint64 pk);

// The checks before the payment dialog closes. On "A Prazo" with bank payments enabled the
// entry's bank lines are deleted and it closes; on "A Vista" the lines may not exceed the total,
// and a sum short of it asks. A posted entry always closes, untouched.
struct TFechamentoPagamento {
    enum class Acao { Fecha, Recusa, Pergunta };
    Acao acao = Acao::Fecha;
    QString mensagem;
};
TFechamentoPagamento FechaPagamento(db::Connection& c, qint64 numero, bool paginaVista,
                                    bool pagamentoBancario);

} // namespace tulvar::estoque
