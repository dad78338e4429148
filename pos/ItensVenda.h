#pragma once

#include "platform/core/Decimal.h"
#include "pos/EdicaoItemVenda.h"
#include "pos/ItemVenda.h"

#include <QModelIndex>
#include <QObject>

#include <functional>
#include <optional>

class TFrmInclusaoVendas;

namespace tulvar::pos {

class TPaginaProdutosVenda;

// The product grid of the sale screen at work: the code cell and its lookup (`PesquisaDados3`),
// the quantity, unit price and line total cells, the focus rules after each of them, the lock of
// a line pulled from a quote and the kit hint of the name cell. The rules are ItemVenda's and
// EdicaoItemVenda's; here they meet the grid.
class TItensVenda : public QObject {
    Q_OBJECT
public:
    explicit TItensVenda(TFrmInclusaoVendas& tela);

    // The last code matched no product: the focus goes back to the code cell.
    bool CodigoNaoEncontrado = false;
    bool farmaciapopular = false;
    std::optional<Decimal> qtd_fracionada;
    // A manager's consent for a lower unit price (the main window's authorisation).
    std::function<bool()> AutorizacaoGerente;
    // The price-list picker (the catalogue's).
    std::function<TTabelaPrecoEscolhida(qint64)> EscolheTabela;

    // The code cell's value changed on the grid's line `linha`.
    void GridTmpVendas2_codigo_produtoPropertiesEditValueChanged(int linha, const QString& texto);
    // The code cell's button (F6): the product lookup.
    void GridTmpVendas2_codigo_produtoPropertiesButtonClick();
    void GridTmpVendas2_qtdPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpVendas2_valor_unPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpVendas2_valor_totalPropertiesEditValueChanged(int linha, const QString& texto);
    // The focused cell moved from column `anterior` to column `atual` (-1: none).
    void GridTmpVendas2DBTableView1FocusedItemChanged(int anterior, int atual);
    void GridTmpVendas2DBTableView1FocusedRecordChanged();
    // The kit's components for the name cell of a kit line.
    std::optional<QString> InformaProdutosKit(int linha) const;

    // The item entry of the current line with a code from elsewhere (a table or room account).
    TResultadoItem EntraCodigo(qint64 pk, const QString& codigo);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TPaginaProdutosVenda& Pagina() const;
    TParametrosItem Parametros() const;
    TParametrosEdicao ParametrosLinha() const;
    TVendaItem Venda() const;
    TDialogosItem Dialogos();
    TDialogosEdicao DialogosLinha();
    TAvisosEstoque AvisosEstoque();
    void MostraTotais(const std::optional<TTotaisVenda>& t);
    void Releia(int linha, int coluna);
    void AposEdicao(const TResultadoEdicao& r, int linha, int coluna);
    void EditaCelula(int linha, const QString& coluna);
    int Coluna(const char* nome) const;
    bool LinhaBalanca(qint64 pk) const;
    std::optional<Decimal>& Informado();

    TFrmInclusaoVendas& tela_;
    qint64 linhaBalanca_ = 0;
    std::optional<Decimal> informouTotal_;
};

} // namespace tulvar::pos
