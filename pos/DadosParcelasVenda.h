#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/CartaoVenda.h"
#include "pos/ParcelasVenda.h"
#include "pos/TabelasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The rows of paying over time in the station's work tables: the installments, the card
// installments and the pre-dated cheques, and the installment plans they come from.
namespace tulvar::pos {

// The offsets `parc1` to `parc36` of the plan of that name (letter case aside).
std::optional<QList<int>> PrazosPlano(db::Connection& c, const QString& descricao);

// The interest and rounding rules of the installments from the sales settings row.
TRegrasParcelas RegrasParcelas(const TParametros& parametrosVenda);

// Replaces every installment row.
void GravaParcelas(db::Connection& c, const TTabelasVenda& t, const QList<TParcela>& parcelas);
// Replaces every row of the card installment or the cheque work table; new cheques are not
// registered.
void GravaLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela,
                 const QList<TParcelaCartao>& linhas);

struct TLinhaTrabalho {
    qint64 pk = 0;
    QDate vencimento;
    Decimal valor;
};
// The rows of a work table in creation order.
QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela);
void GravaValor(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                const Decimal& valor);
void GravaVencimento(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                     const QDate& vencimento);
// Changes the value of row `pk` and spreads the difference over the others in one step; false
// (nothing written) when no other row can take it.
bool RedistribuiLinhas(db::Connection& c, const TTabelasVenda& t, TabelaVenda tabela, qint64 pk,
                       const Decimal& novo);

// The same over a work table named by the caller (its SQL name), for the settlement's tables.
void GravaLinhas(db::Connection& c, const QString& tabela, const QList<TParcelaCartao>& linhas);
QList<TLinhaTrabalho> LeLinhas(db::Connection& c, const QString& tabela);
void GravaValor(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& valor);
void GravaVencimento(db::Connection& c, const QString& tabela, qint64 pk, const QDate& vencimento);
bool RedistribuiLinhas(db::Connection& c, const QString& tabela, qint64 pk, const Decimal& novo);

// The same over a stored sale's own rows (`vendas3`, `vendas4`, `vendas5` of sale `numero`); each
// replacement of a set is one transaction, so a failure never leaves half of it.
enum class LinhasVendaGravada { Parcelas, Cartoes, Cheques };
QString TabelaVendaGravada(LinhasVendaGravada linhas);
void GravaParcelasVenda(db::Connection& c, int numero, const QList<TParcela>& parcelas);
void GravaLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero,
                      const QList<TParcelaCartao>& novas);
QList<TLinhaTrabalho> LeLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero);
bool RedistribuiLinhasVenda(db::Connection& c, LinhasVendaGravada linhas, int numero, qint64 pk,
                            const Decimal& novo);

// The installments due on that day.
int ParcelasVencendoEm(db::Connection& c, const TTabelasVenda& t, const QDate& dia);

} // namespace tulvar::pos
