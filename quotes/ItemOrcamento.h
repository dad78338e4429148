#pragma once

#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/CabecalhoOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "quotes/TabelasOrcamento.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The product lines of the quote as plain rules over one line of the station's work table: the
// code typed or chosen (a product, the components of a kit, a price list), the stock check, the
// quantity, both unit prices and the margin. Each writes the line and totals the quote.

namespace tulvar::quotes {

// What the line rules read of the station's settings and of the screen.
struct TParametrosLinhaOrcamento {
    QString ModoArredondar;         // "A" round, "T" truncate, else the totals stay
    bool controlarKits = false;     // CONTROLAR_KITS of the sale settings: a kit stays one line
    bool permitirSemEstoque = true; // permitir_produto_sem_estoque
    bool permiteQtdNegativa = true; // permite_qtd_negativa
    bool pedirSenhaValorUn = false; // pedir_senha_alterar_valorun "S": lowering needs a manager
    bool margemVisivel = false;     // the "% ML" column is shown
    QDate hoje;
};

struct TDialogosLinhaOrcamento {
    std::function<void(const QString&)> alerta;
    // A manager's consent (true: given).
    std::function<bool()> gerente;
    // The price-list picker over the product's lists.
    std::function<TTabelaPrecoEscolhida(qint64)> tabelaPreco;
};

struct TResultadoLinhaOrcamento {
    bool encontrado = false;          // a product was read and the line filled
    bool CodigoNaoEncontrado = false; // back to the code cell
    bool focoQtd = false;             // the stock check asked for the quantity again
};

// `CONTROLAR_KITS` of the station's sale settings (off without a row).
bool ControlarKits(db::Connection& c, int estacao);

// The product code typed into the line `pk` (`GridTmpOrcamentos2_codigo_produtoPropertiesEditValueChanged`).
TResultadoLinhaOrcamento EntraCodigoOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                              TCabecalhoOrcamento& h, qint64 pk, const QString& texto,
                                              const TParametrosLinhaOrcamento& p,
                                              const TDialogosLinhaOrcamento& d);

// `VerificaEstoque` of the line in memory: no stock empties it (no prices either), a quantity
// above the stock becomes 0. True when the quantity is to be typed again.
enum class TEstoqueLinha { Basta, SemEstoque, Excede };
TEstoqueLinha VerificaEstoque(db::Connection& c, TLinhaOrcamento& l, const TDialogosLinhaOrcamento& d);

// The quantity typed into the line (empty: 0).
TResultadoLinhaOrcamento AlteraQtdOrcamento(db::Connection& c, const TTabelasOrcamento& t,
                                            TCabecalhoOrcamento& h, qint64 pk,
                                            const std::optional<Decimal>& valor,
                                            const TParametrosLinhaOrcamento& p,
                                            const TDialogosLinhaOrcamento& d);
// The cash unit price typed (empty: 0); lowering it may need a manager.
void AlteraValorVistaOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                               qint64 pk, const std::optional<Decimal>& valor,
                               const TParametrosLinhaOrcamento& p, const TDialogosLinhaOrcamento& d);
// The credit unit price typed (empty: 0); nothing is asked.
void AlteraValorPrazoOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h,
                               qint64 pk, const std::optional<Decimal>& valor,
                               const TParametrosLinhaOrcamento& p);
// The margin typed (empty: 0): the prices follow from the cost; lowering it may need a manager.
void AlteraMargemOrcamento(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                           const std::optional<Decimal>& valor, const TParametrosLinhaOrcamento& p,
                           const TDialogosLinhaOrcamento& d);

// A line total by the station's mode; the total as it was for any other mode.
std::optional<Decimal> TotalLinha(const QString& modo, const Decimal& valor,
                                  const std::optional<Decimal>& atual);

extern const char* const kSemEstoqueOrcamento;
extern const char* const kEstoqueInsuficienteOrcamento;
extern const char* const kQtdNegativaOrcamento;
extern const char* const kSemTabelaPrecoOrcamento;

} // namespace tulvar::quotes
