#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/RegrasVenda.h"
#include "pos/TabelasVenda.h"
#include "pos/TotaisVenda.h"

#include <QString>

#include <functional>
#include <optional>

// A product stocked by size and colour or by batch is sold split over them: the sale keeps the
// split in the station's size/colour and batch work tables, one set per product (two lines of the
// same product share it), and the line's quantity follows the split. Plain rules over the work
// tables; the register's stock is read at the moment, never reserved.

namespace tulvar::pos {

extern const char* const kSelecioneQuantidade;
extern const char* const kGradeNaoCadastrada;
extern const char* const kEstoqueInsuficiente;
extern const char* const kLoteNaoSelecionado;
extern const char* const kQuantidadeNaoSelecionada;
extern const char* const kExcluirRegistroSelecionado;
extern const char* const kGradeSuperiorLote;
extern const char* const kLoteSuperiorGrade;

// The product's colours and sizes that have stock (`codigo`, `nome`; the colours with `imagem`).
db::Result CoresComEstoque(db::Connection& c, qint64 produto);
db::Result TamanhosComEstoque(db::Connection& c, qint64 produto);
// The product's batches that have stock (`pk`, `lote`, `validade`, `qtd`), the largest first.
db::Result LotesComEstoque(db::Connection& c, qint64 produto);
// The product's rows of the sale, in their order of entry: sizes/colours (`pk`, `codigo_tamanho`,
// `tamanho`, `codigo_cor`, `cor`, `imagem`, `qtd`) and batches (`pk`, `lote`, `lote_pk`, `qtd`).
db::Result GradesDaVenda(db::Connection& c, const TTabelasVenda& t, qint64 produto);
db::Result LotesDaVenda(db::Connection& c, const TTabelasVenda& t, qint64 produto);

// What an inclusion did: `incluida` when the split changed (or nothing was chosen, which also
// asks for the check), otherwise it was refused with a warning and nothing changed.
struct TInclusaoGradeLote {
    bool incluida = false;
    bool focoQuantidade = false; // the refusal was about the quantity
};

// `incluir_gradeClick`: `qtd` units of the size and/or colour chosen. With both, the row of that
// size and colour grows or is added; with one of them, the first row of the product with it grows,
// or a row without the other is added. Refused beyond the stock of the first register row matched.
TInclusaoGradeLote IncluiGrade(db::Connection& c, const TTabelasVenda& t, qint64 produto,
                               std::optional<qint64> tamanho, std::optional<qint64> cor, int qtd,
                               const std::function<void(const QString&)>& alerta);

// `incluir_loteClick`: a new batch row of `qtd` from the batch `lotePk` (named `lote` as shown),
// refused when the batch holds less than `qtd` alone.
TInclusaoGradeLote IncluiLote(db::Connection& c, const TTabelasVenda& t, qint64 produto,
                              std::optional<qint64> lotePk, const QString& lote, const Decimal& qtd,
                              const std::function<void(const QString&)>& alerta);

void ExcluiGradeVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk);
void ExcluiLoteVenda(db::Connection& c, const TTabelasVenda& t, qint64 pk);

struct TParametrosLoteGrade {
    QString ModoArredondar;
    TParametrosEstoque estoque;
    int tipoNegocio = 1;
    int numeroMesa = 0;
};

struct TVerificacaoLoteGrade {
    bool divergente = false;  // validation found a product whose sizes and batches disagree
    bool Focus_vi = false;    // an item was cleared for lack of stock
    bool focoValorUn = false; // a warning about the quantity was shown
    std::optional<TTotaisVenda> totais;
};

// `VERIFICA_LOTE_GRADE`: every line of a product sold by size/colour or batch takes the quantity
// of its split (the sizes' sum when it has both, an empty split counting as 0), with its total by
// the rounding mode and the stock warnings. With `usar_validacao`, a product whose sizes' and
// batches' sums differ stops the walk with the message naming it (`divergente`).
TVerificacaoLoteGrade VERIFICA_LOTE_GRADE(db::Connection& c, const TTabelasVenda& t, bool usar_validacao,
                                          const TParametrosLoteGrade& p, const TAvisosEstoque& avisos);

} // namespace tulvar::pos
