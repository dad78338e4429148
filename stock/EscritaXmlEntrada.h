#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/ItemXmlEntrada.h"

#include <QDate>
#include <QString>

#include <optional>

// The rows a supplier's NF-e leaves in the database, shared by the direct import and the matching
// screen: the own product as an entry item reads it, the supplier's link to it and the entry item.
// Every value reaches SQL as a bound parameter; the callers hold the transaction.

namespace tulvar::estoque {

struct TProdutoXml {
    qint64 codigo = 0;
    QString nome;
    std::optional<qint64> codigo_perfil_fiscal; // only when its `configuracao_cfop` row exists
    Decimal ml, juros, custo, preco_vista, preco_prazo;
    std::optional<QDate> data_inicio_promocao, data_fim_promocao;
    std::optional<Decimal> preco_promocao;
};
// The product, when there is one with that code; `trava` locks its row for the update that follows.
std::optional<TProdutoXml> LeProdutoXml(db::Connection& c, qint64 codigo, bool trava = false);

// The entry's supplier as its links and items carry it.
struct TFornecedorXml {
    qint64 codigo = 0; // 0: none (no link can be written)
    QString nome;
};

// The link of the supplier's item to the own product: created when this supplier, product and
// supplier code have none, else its names written again. Texts trimmed and cut to the columns.
void GravaVinculoFornecedor(db::Connection& c, const TFornecedorXml& f, qint64 produto,
                            const QString& nomeProduto, const QString& cProd, const QString& xProd);
// The own product linked to this supplier's item code (the oldest link), if any.
std::optional<qint64> ProdutoVinculado(db::Connection& c, qint64 fornecedor, const QString& cProd);

// The entry item of one document item over the own product: the previous cost and prices from the
// product, `custo_un`/`custo_total` and the rest from the item, the new prices from the product's
// margin and surcharge, the fiscal profile when it exists, the promotion as given, the taxes.
struct TPromocaoXml {
    std::optional<QDate> inicio, fim;
    std::optional<Decimal> preco;
};
void InsereItemXml(db::Connection& c, qint64 numero, const TItemXml& item, const QString& nome,
                   const TProdutoXml& produto, const TPromocaoXml& promocao, bool comFrete);

// The new cash and credit prices over a cost from the margin and surcharge (each rounded to 2
// decimals, halves to even).
std::pair<Decimal, Decimal> PrecosPelaMargem(const Decimal& custo, const Decimal& ml, const Decimal& juros);

} // namespace tulvar::estoque
