#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// The cash movements of a station's cash session: one `caimov1` row per amount that enters or
// leaves the drawer outside a plain cash sale, with its detail rows in `caimov2` (installments
// settled), `caimov3` (post-dated cheques registered), `caimov4` (card installments) and `caimov5`
// (cheques received), all linked to it by its `lancamento`. Every writer of a subsystem goes
// through these calls; the closing and every cash report read what they wrote.
//
// The calls write on the caller's connection and never commit on their own. A movement alone is
// one statement (the withdrawal and supply store it without a transaction); its detail rows are
// written only inside the writer's open transaction (db::Transaction), together with the
// movement, so that a failure leaves neither: writing a detail row outside one is refused.
// Keys come from the database's sequences and are read back, so two stations never share one.
//
// A field left empty is not written: the column keeps its default (`estornado` "N", `turno` 1,
// `hora` the current time, `descricao_outros` "Outros", `antecipacao` "N") or stays null.

// Kinds of movement (`caimov1.operacao`, `caimov2.operacao`).
namespace OperacaoCaixa {
inline const QString Recebimento = QStringLiteral("R"); // installments settled, a down payment
inline const QString Retirada = QStringLiteral("G");    // withdrawal, a bill or purchase paid from the drawer
inline const QString Suprimento = QStringLiteral("U");  // money put into the drawer
inline const QString Devolucao = QStringLiteral("D");   // refund paid to a customer
inline const QString Adiantamento = QStringLiteral("A"); // advance of a stay or a service order
// One of the five codes.
bool Valida(const QString& codigo);
} // namespace OperacaoCaixa

// States of a movement (`caimov1.estornado`). Readers count only live movements.
namespace EstornoCaixa {
inline const QString Ativo = QStringLiteral("N");
inline const QString Estornado = QStringLiteral("S");
inline const QString Estorno = QStringLiteral("E"); // the row is itself a reversal entry
} // namespace EstornoCaixa

// A movement the module refuses to write: an unknown kind, a detail row outside a transaction.
class ErroMovimentoCaixa : public tulvar::Failure {
public:
    using tulvar::Failure::Failure;
};

// One cash movement (`caimov1`).
struct TCaimov1 {
    qint64 lancamento = 0; // given by the database
    int numero = 0;        // the cash session (`caixa.numero`), 0 when none was found
    int estacao = 1;
    std::optional<int> turno;
    QDate data;
    std::optional<QTime> hora;
    QString operacao; // OperacaoCaixa
    std::optional<QString> historico;
    std::optional<qint64> codigo_cliente;
    std::optional<QString> nome_cliente;
    std::optional<qint64> codigo_vendedor;
    std::optional<QString> nome_vendedor;
    std::optional<qint64> codigo_usuario;
    std::optional<QString> nome_usuario;
    std::optional<qint64> codigo_fornecedor;
    std::optional<QString> nome_fornecedor;
    std::optional<qint64> codigo_despesa;
    std::optional<QString> nome_despesa;
    std::optional<qint64> codigo_receita;
    std::optional<QString> nome_receita;
    std::optional<tulvar::Decimal> dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros;
    std::optional<QString> descricao_outros;
    std::optional<tulvar::Decimal> total, troco, desconto, juros, juro_recebimento, total_sem_juros;
    std::optional<tulvar::Decimal> vale_compra, credito_compra, credito_compra_gerado;
    std::optional<QString> tipo_cartao, tipo_cartao_credito, descricao_cartao, bandeira, antecipacao;
    std::optional<QString> estornado; // EstornoCaixa
    std::optional<qint64> numero_venda, numero_venda_produto, lancamento_pagamento, lanc_pagar;
};

// The logged-in user who makes a movement. Every writer names its user on the row, a withdrawal
// or a refund as a receipt does, so that the drawer's movements say who took money out.
struct TUsuarioCaixa {
    std::optional<qint64> codigo;
    QString nome;
};
// `codigo_usuario` and `nome_usuario` of the movement from `u` (nothing when no one is logged in).
void AssinaMovimento(TCaimov1& m, const TUsuarioCaixa& u);

// One installment settled by a receipt (`caimov2`).
struct TCaimov2 {
    qint64 pk = 0;         // given by the database
    qint64 lancamento = 0; // the movement's, set when written
    std::optional<int> estacao;
    int numero = 0;
    QDate data;
    QString operacao = OperacaoCaixa::Recebimento;
    std::optional<qint64> documento;
    std::optional<QString> abc;
    std::optional<qint64> lanc_receber, lanc_pagar;
    std::optional<tulvar::Decimal> valor, valor_rec_parc, tmp_valor, valor_s_juro, desconto;
    std::optional<QString> tipo_rec_parc;
    std::optional<qint64> flag;
};

// One post-dated cheque registered by a receipt (`caimov3`; the table has no key of its own).
struct TCaimov3 {
    qint64 lancamento = 0;
    int numero = 0;
    QDate data;
    std::optional<QString> titular, cpf_cnpj;
    std::optional<qint64> banco, agencia, conta, cheque;
    std::optional<tulvar::Decimal> valor;
    std::optional<QDate> data_pre;
    std::optional<qint64> lanc_cheque; // cheques_pre.lancamento
};

// One card installment (`caimov4`).
struct TCaimov4 {
    qint64 pk = 0;
    qint64 lancamento = 0;
    std::optional<QDate> vencimento;
    std::optional<tulvar::Decimal> valor;
};

// One cheque received (`caimov5`).
struct TCaimov5 {
    qint64 pk = 0;
    qint64 lancamento = 0;
    std::optional<QDate> vencimento;
    std::optional<tulvar::Decimal> valor;
    std::optional<qint64> comp, numero_banco, agencia, c1, numero_conta, c2, c3, numero_cheque;
    std::optional<QString> nome_banco, serie, titular, nome_cliente, cpf_cnpj_titular, cpf_cnpj_cliente;
    std::optional<QString> telefone_titular, celular_titular, telefone_cliente, celular_cliente, obs, dados;
    std::optional<QString> baixa; // "S" once cleared
    std::optional<QDate> data_baixa;
};

// Writes the movement and answers its `lancamento`. Inside the caller's transaction when one is
// open, else a statement of its own. An unknown `operacao` is refused.
qint64 InsereCaimov1(tulvar::db::Connection& conexao, const TCaimov1& movimento);
// The same under the key the caller drew from the table's sequence (`movimento.lancamento`):
// nothing is read back, so in a db::Pipeline it goes with the next answer waited for.
void InsereCaimov1ComChave(tulvar::db::Connection& conexao, const TCaimov1& movimento);
// The detail rows of the movement `lancamento` (the row's own `lancamento` is not looked at),
// inside the caller's transaction. caimov2, caimov4 and caimov5 answer their `pk`; caimov2 asked
// for none (`comChave` false) answers 0, and its row goes without waiting inside a pipeline.
qint64 InsereCaimov2(tulvar::db::Connection& conexao, qint64 lancamento, const TCaimov2& parcela,
                     bool comChave = true);
// Several caimov2 rows of the movement in one statement, without their keys.
void InsereCaimov2(tulvar::db::Connection& conexao, qint64 lancamento, const QList<TCaimov2>& parcelas);
void InsereCaimov3(tulvar::db::Connection& conexao, qint64 lancamento, const TCaimov3& cheque);
qint64 InsereCaimov4(tulvar::db::Connection& conexao, qint64 lancamento, const TCaimov4& parcela);
qint64 InsereCaimov5(tulvar::db::Connection& conexao, qint64 lancamento, const TCaimov5& cheque);

// A settlement's totals, written on its movement once its installments are booked.
void GravaJurosRecebimento(tulvar::db::Connection& conexao, qint64 lancamento,
                           const tulvar::Decimal& total_sem_juros, const tulvar::Decimal& juro_recebimento);

// Copies every row of the station's work table `<prefixo>_<estacao>` into `destino` (caimov4,
// caimov5), in the work table's order, each with `lancamento` and the work row's other columns by
// name; the work table's first column, its own key, is not copied. One statement inside the
// caller's transaction: a work column the destination lacks fails the copy as a whole. Answers
// the rows copied. The work table is left as it was.
int CopiaTabelaTrabalho(tulvar::db::Connection& conexao, const QString& prefixo, int estacao,
                        const QString& destino, qint64 lancamento);
// The same copy with the work table's columns given (its key first), as the caller read them:
// nothing is looked up and nobody waits for the answer (db::execLater).
void CopiaTabelaTrabalhoDepois(tulvar::db::Connection& conexao, const QString& prefixo, int estacao,
                               const QStringList& colunasTrabalho, const QString& destino, qint64 lancamento);
// The settlement's card installments (TmpCaimov4_<station>) and cheques (TmpCaimov5_<station>).
int CopiaTmpCaimov4(tulvar::db::Connection& conexao, int estacao, qint64 lancamento);
int CopiaTmpCaimov5(tulvar::db::Connection& conexao, int estacao, qint64 lancamento);

// Marks the movement reversed ("S"); its row stays. False when there is no such movement.
bool MarcaEstornado(tulvar::db::Connection& conexao, qint64 lancamento);

// The movement as stored, or nothing.
std::optional<TCaimov1> LeCaimov1(tulvar::db::Connection& conexao, qint64 lancamento);

// The station's cash session number for a new movement: its latest session (the largest
// `numero`) when dated from the server's yesterday on, open or closed; 0 when there is none.
int NumeroCaixaAtual(tulvar::db::Connection& conexao, int estacao);
// The same, except after the manager reopened an earlier date (`reabriu`): the first session of
// the station dated `hoje`, the program's date; 0 when there is none.
int NumeroCaixaAtual(tulvar::db::Connection& conexao, int estacao, bool reabriu, const QDate& hoje);
