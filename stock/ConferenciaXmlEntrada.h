#pragma once

#include "platform/db/Connection.h"
#include "stock/EscritaXmlEntrada.h"
#include "stock/ItemXmlEntrada.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The rules of the supplier item matching screen, callable without a window: the own code typed
// on a work list row, and the import of the matched list into the entry.

namespace tulvar::estoque {

// An own code typed on the row. Blank clears code and name (true); a product's code takes its
// name and keeps the row's unit (true); an unknown code clears code, name and unit (false: the
// screen says "Código Não Encontrado !").
bool CodigoConferenciaDigitado(db::Connection& c, TItemXml& linha, const QString& texto);
// A product chosen in the search: its code, name and unit.
void ProdutoConferenciaEscolhido(db::Connection& c, TItemXml& linha, qint64 codigo);

// The promotion an item carries from its product: the product's dates and price when its
// promotion started at most 30 days before `hoje` (whatever its end), else none.
TPromocaoXml PromocaoConferencia(const TProdutoXml& p, const QDate& hoje);

// The first row without an own code, if any ("Você precisa Selecionar o Codigo interno do
// Produto": nothing is written).
std::optional<int> LinhaSemCodigo(const QList<TItemXml>& itens);

// Writes every row's supplier link and entry item in one transaction, in list order; a failure
// leaves none of them. `aposLinha` runs after each row (tests inject a failure there).
void ImportaItensConferidos(db::Connection& c, qint64 numero, const TFornecedorXml& fornecedor,
                            const QList<TItemXml>& itens, const QDate& hoje,
                            const std::function<void(int)>& aposLinha = {});

} // namespace tulvar::estoque
