#pragma once

#include "catalogue/uFrmTabelaPrecos.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/RegrasVenda.h"
#include "pos/TabelasVenda.h"
#include "pos/TotaisVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The code of an item line as the operator types or scans it, as a plain rule over one line of
// the station's product work table: the scale label, the product (or each component of a kit),
// its fiscal profile, its price, the line total by the station's rounding mode, the expiry
// questions, the stock check and the sale's totals. The code cell, its lookup and the loading of
// a table or room account all come through here.

namespace tulvar::pos {

// What the item entry reads of the station's settings and of the sale being entered.
struct TParametrosItem {
    // The scale label (`parametros_balanca`): the label's first digit, and the 1-based position
    // and the length of the product code and of the price in cents.
    std::optional<qint64> identificadorBalanca;
    int posicaoCodigo = 2, tamanhoCodigo = 4, posicaoValor = 8, tamanhoValor = 5;
    bool controlarKits = false;          // CONTROLAR_KITS: a kit is one line
    bool controleVencimento = false;     // CONTROLE_VENCIMENTO_SIMPLES
    bool promocaoAPrazo = false;         // "Preço Promocional a Prazo?"
    bool mesclarTabelaPreco = false;     // MESCLAR_TABELAPRECO_NO_PRODUTO
    bool mostraImagem = false;           // MOSTRA_IMAGEM_PRODUTO
    bool incluirAutomaticamente = false; // INCLUIR_PRODUTO_AUTOMATICAMENTE
    int tipoNegocio = 1;                 // the business type: 4 is a pharmacy
    int numeroMesa = 0;                  // the restaurant table or hotel room being sold
    QString ModoArredondar;              // "A" round, "T" truncate
    bool AtivarAviso = true;             // price lists may be offered
    TParametrosEstoque estoque;
};
// From the station's sale, scale and product settings rows.
TParametrosItem ParametrosItem(const TParametros& venda, const TParametros& balanca,
                               const TParametros& produtos, int tipoNegocio, const QString& ModoArredondar,
                               bool AtivarAviso);

// The sale's header as it stands when the code arrives.
struct TVendaItem {
    QString np;   // the document type: "S" is SAT
    QString tipo; // "V" cash, "P" credit
    QDate hoje;
};

// The questions and messages of the item entry; `tabelaPreco` offers the product's price lists.
struct TDialogosItem {
    std::function<void(const QString&)> alerta;
    std::function<bool(const QString&)> pergunta;
    std::function<TTabelaPrecoEscolhida(qint64)> tabelaPreco;
    TAvisosEstoque estoque;
};

struct TResultadoItem {
    bool encontrado = false;          // a product was read and the line filled
    bool PRODUTO_BALANCA = false;     // the line came from a scale label
    bool CodigoNaoEncontrado = false; // the line was emptied: back to its code
    bool Focus_vi = false;
    bool Focus_Qtd = false;
    bool focoGrade = false;       // the reorder point was shown
    bool focoValorUn = false;     // the stock check moved to the unit price
    bool farmaciapopular = false; // priced by the government pharmacy programme
    std::optional<Decimal> qtd_fracionada;
    bool linhaExcluida = false;   // a refused question or a cancelled price list removed the line
    bool linhasIncluidas = false; // a kit's further components were appended
    bool iniciaTempo = false;     // open the next empty line for the next scan
    std::optional<qint64> imagem; // the product whose picture is shown
    std::optional<TTotaisVenda> totais;
};

// `GridTmpVendas2_codigo_produtoPropertiesEditValueChanged` on the line `pk`, given the text of
// the control that carries the code.
TResultadoItem EntraCodigoItem(db::Connection& c, const TTabelasVenda& tabelas, qint64 pk,
                               const QString& texto, const TParametrosItem& p, const TVendaItem& venda,
                               const TDialogosItem& d);

// The product's code when the text is a whole number that fits the product key.
std::optional<qint64> CodigoProduto(const QString& texto);

// The product row the item entry reads, by its key; empty when there is none.
db::Result LeProdutoItem(db::Connection& c, qint64 codigo);

// The picture of a product, or nothing.
std::optional<QByteArray> ImagemProduto(db::Connection& c, qint64 codigo);

// `InformaProdutosKit`: one line per component of a kit line, "code - name - quantity" with the
// quantity for the line's quantity, separated by a carriage return; nothing for a line that is
// not a kit.
std::optional<QString> InformaProdutosKit(db::Connection& c, const QString& tipo, qint64 codigoProduto,
                                          const Decimal& qtdLinha);

extern const char* const kCodigoNaoEncontrado;
extern const char* const kSemTabelaPreco;
extern const char* const kSemPrecoVenda;
extern const char* const kKitVazio;

} // namespace tulvar::pos
