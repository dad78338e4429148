#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The quote maintenance's rules, without a window: the list of a period with each quote's profit,
// a new header, re-opening a booked quote ("Alterar") with the stock its booking took given back,
// booking it again ("Finalizar") with the stock taken, deleting an open quote, and the header's
// totals after its items changed. A state change and its stock go in one transaction and only from
// the state the screen showed, so that two stations never give the same stock back twice.

namespace tulvar::quotes {

enum class FiltroOrcamentos { Todos = 0, Finalizados = 1, EmAberto = 2 };

// The list's statement (every column of `orcamentos1` and `porcentagem_lucro`): the period only
// when both dates are given; "Todos" lists sold quotes too.
struct TConsultaOrcamentos {
    QString sql; // without its order, which is `ordem`
    QString ordem = QStringLiteral("numero");
    db::Params params;
};
TConsultaOrcamentos ConsultaOrcamentos(FiltroOrcamentos filtro, const QDate& de, const QDate& ate);

// What the maintenance reads of the station's settings.
struct TParametrosManutencao {
    bool retirarEstoque = false;
    bool controlarKits = false;
    bool senhaManutencao = false; // `senha_manutencao_orcamento`: a manager authorises the changes
    bool bloquearCliente = false; // `bloquear_cliente` "S"
    std::optional<qint64> diasValidade;
    QString ModoArredondar; // `parametros_gerais_movimento.modo_arredondamento`
    bool permiteAlterarPrecoUn = false;
    bool exibirMl = false;
    bool campoCusto = false;
    bool pedirSenhaValorUn = false;
};
TParametrosManutencao LeParametrosManutencao(db::Connection& c, int estacao);

// A new open quote of the user dated `hoje`, saved at once; its number.
qint64 IncluiOrcamento(db::Connection& c, const QString& usuario, const QDate& hoje,
                       std::optional<qint64> diasValidade);

// What a state change found.
enum class TMudancaOrcamento {
    Feita,
    Vendido,      // sold: "Impossivel alterar, Venda já realizada!"
    JaFinalizado, // booked: "Orçamento Já Foi Finalizado!"
    Lancado,      // booked, when deleting: "Impossivel Excluir, Orçamento lançado!"
    Mudou,        // another station changed it since the list was read: nothing was done
    Inexistente,  // gone from the database
};
extern const char* const kVendaRealizadaAlterar;
extern const char* const kJaFinalizado;
extern const char* const kOrcamentoLancadoExcluir;
extern const char* const kVendaRealizadaExcluir;
// The message of a refusal, empty for Feita and Mudou.
QString MensagemMudanca(TMudancaOrcamento m, bool exclusao = false);

// "Alterar": from the state `lancadoVisto` the screen showed to open. A booked quote gives back
// what its booking took (its record, or the station's setting for a quote without one) and loses
// the record; an open one gives nothing.
TMudancaOrcamento AlteraOrcamento(db::Connection& c, qint64 numero, const QString& lancadoVisto,
                                  const TParametrosManutencao& p);

// "Finalizar": an open quote booked again; the station's `retirar_estoque` takes the stock and
// is recorded on the quote.
TMudancaOrcamento FinalizaOrcamentoManutencao(db::Connection& c, qint64 numero,
                                              const TParametrosManutencao& p);

// The check of "Finalizar" before its question: the first message, or nothing. `foco` tells the
// code cell to open (1 customer, 2 salesperson, 0 none).
struct TFalhaManutencao {
    QString mensagem;
    int foco = 0;
    bool alerta = false; // an `Alerta`, not an `Aviso`
};
std::optional<TFalhaManutencao> VerificaFinalizacaoManutencao(db::Connection& c, qint64 numero);

// "Excluir": an open unsold quote with its kit rows (its lines and services by the cascade).
TMudancaOrcamento ExcluiOrcamento(db::Connection& c, qint64 numero);

// The stock of the quote's items and, with `kits`, of its kit rows, added (`sinal` +1) or taken
// (-1), one relative statement per product in code order.
void AjustaEstoqueOrcamento(db::Connection& c, qint64 numero, int sinal, bool kits);

// The header totals of an open quote from its items and its stored services.
void TotalizaOrcamento(db::Connection& c, qint64 numero);

// A header cell of an open quote written as typed (`coluna` is one of the list's editable fields).
void GravaCampoOrcamento(db::Connection& c, qint64 numero, const QString& coluna, const QVariant& valor);

} // namespace tulvar::quotes
