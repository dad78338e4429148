#pragma once

// What typing in the NF-e item grids does to a line, without a window: the product's or the
// service's register values, the profile chosen by the NF-e rules, a typed profile, quantity,
// unit price and CEST. Each call writes the line `pk` of the store at once.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace nfe {

// `qtd` × `valor_un` at two decimals, halves to even.
tulvar::Decimal ValorTotalLinha(const tulvar::Decimal& qtd, const tulvar::Decimal& valor_un);

// The profile of a product for the note's recipient: the product's own, unless the NF-e rules are
// on; then the rules' column of the recipient's state when the recipient has an IE (a state
// outside the 27 keeps the product's), or the rules' `possui_ip` when it has none. Empty when
// the chosen column is.
std::optional<qint64> PerfilPorRegra(tulvar::db::Connection& c, std::optional<qint64> perfilProduto,
                                     const QVariant& codigoCliente);

struct TProdutoNFe {
    qint64 codigo = 0;
    QString nome, un, ncm, cest;
    std::optional<qint64> perfil;
    tulvar::Decimal preco_vista, preco_prazo;
};
// The product of a typed code; none when the text names no product.
std::optional<TProdutoNFe> LeProdutoNFe(tulvar::db::Connection& c, const QString& codigo);

struct TServicoNFe {
    qint64 codigo = 0;
    QString nome, ncm, codigo_servico_municipio;
    std::optional<qint64> perfil;
    tulvar::Decimal valor;
};
std::optional<TServicoNFe> LeServicoNFe(tulvar::db::Connection& c, const QString& codigo);

// The product on the line: code, name, the profile given, unit, NCM, CEST, the term price when
// `tipoPagto` is "Prazo" (else the cash price), quantity 1 and the total.
void PoeProdutoNaLinha(tulvar::db::Connection& c, int loja, qint64 pk, const TProdutoNFe& p,
                       std::optional<qint64> perfil, const QString& tipoPagto);
// The service on the line; its municipal service code too when `comCodigoServico`.
void PoeServicoNaLinha(tulvar::db::Connection& c, int loja, qint64 pk, const TServicoNFe& s,
                       bool comCodigoServico);
// A code that named nothing: code, name and profile cleared.
void LimpaProdutoDaLinha(tulvar::db::Connection& c, int loja, qint64 pk);

// A profile typed or chosen: its codes and rates copied into the line (`pdif` only on a product
// line) and the line's tax values zeroed. False, with the line's profile cleared, when the number
// names no profile.
bool CarregaPerfilNaLinha(tulvar::db::Connection& c, int loja, qint64 pk, qint64 perfil, bool comPDif);
// Only the line's profile number (an emptied cell takes profile 1, its rates not copied).
void DefinePerfilDaLinha(tulvar::db::Connection& c, int loja, qint64 pk, std::optional<qint64> perfil);

void DefineQtdLinha(tulvar::db::Connection& c, int loja, qint64 pk, const tulvar::Decimal& qtd);
void DefineValorUnLinha(tulvar::db::Connection& c, int loja, qint64 pk, const tulvar::Decimal& valor_un);
void DefineCestLinha(tulvar::db::Connection& c, int loja, qint64 pk, const QString& cest);

} // namespace nfe
