#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QString>

#include <functional>
#include <optional>

// Small rules of the sale screen over the station's work tables, callable without the window:
// the truncation of every truncating total, the stock and reorder check of an item line, the
// fiscal profile lookup and the mechanic's name.

namespace tulvar::pos {

// Truncation toward zero to `QtdCasas` decimals, on the exact value: Trunca(2, 0.29) is 0.29.
Decimal Trunca(int QtdCasas, const Decimal& Valor);

// The messages the stock check shows; `pergunta` answers a Yes/No question (true: Yes).
struct TAvisosEstoque {
    std::function<void(const QString&)> informacao;
    std::function<void(const QString&)> aviso;
    std::function<bool(const QString&)> pergunta;
};

// Where the screen moves the focus after the check.
struct TResultadoEstoque {
    bool verificado = false;  // false: an item taken from a quote that already left stock
    bool focoGrade = false;   // the reorder point was shown: back to the item grid
    bool Focus_vi = false;    // the item was cleared: back to its code
    bool Focus_Qtd = false;   // the quantity was cleared: back to its quantity
    bool focoValorUn = false; // the unit price becomes the focused cell
};

struct TParametrosEstoque {
    QString PERMITIR_PRODUTO_SEM_ESTOQUE; // of `parametros_venda`
    QString AVISAR_PONTO_PEDIDO;          // of `parametros_produtos`
    QString AVISAR_PRODUTO_SEM_ESTOQUE;   // of `parametros_produtos`
    bool AtivarAviso = true;              // questions and warnings about stock may be shown
};
// Taken from the station's sale and product settings rows.
TParametrosEstoque ParametrosEstoque(const TParametros& venda, const TParametros& produtos, bool AtivarAviso);

extern const char* const kPontoPedido;
extern const char* const kSemEstoque;
extern const char* const kPerguntaSemEstoque;
extern const char* const kQtdSuperior;
extern const char* const kPerguntaQtdSuperior;

// `verificaEstoqueEPontoPedido` of the item line `pk`: the product's stock is read, never
// reserved; an item cleared or its quantity cleared is written to the work table at once.
TResultadoEstoque verificaEstoqueEPontoPedido(db::Connection& c, const TTabelasVenda& tabelas, qint64 pk,
                                              const TParametrosEstoque& p, const TAvisosEstoque& avisos);

// The stock check's two clearings of an item line: the whole item (code, name and unit emptied,
// price and quantity 0, no total), or only its quantity and total.
void LimpaItemVenda(db::Connection& c, const TTabelasVenda& tabelas, qint64 pk);
void LimpaQuantidadeVenda(db::Connection& c, const TTabelasVenda& tabelas, qint64 pk);

// `BuscaDadosPerfilFiscal`: opens `perfil` over the fiscal profile `codigoPerfil`.
void BuscaDadosPerfilFiscal(db::Connection& c, TParametros& perfil, qint64 codigoPerfil);

// The mechanic's name, or nothing when no mechanic has the code.
std::optional<QString> NomeMecanico(db::Connection& c, qint64 codigo);

} // namespace tulvar::pos
