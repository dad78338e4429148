#pragma once

#include "catalogue/uFrmTabelaPrecos.h"
#include "quotes/ItemOrcamento.h"

#include <QObject>
#include <QString>

#include <functional>

class TFrmInclusaoOrcamentos;

namespace tulvar::quotes {

class TPaginaLinhasOrcamento;

// The two line grids of the quote screen at work: the product code cell and its lookup
// (`PesquisaDados3`), the quantity, price and margin cells, the kit hint of the name cell, the
// service code cell and its lookup (`PesquisaDados4`) and quantity, the cursor after each of them
// and the status bar. The rules are ItemOrcamento's and ServicoOrcamentoRegras'; here they meet
// the grids.
class TLinhasOrcamentoTela : public QObject {
    Q_OBJECT
public:
    explicit TLinhasOrcamentoTela(TFrmInclusaoOrcamentos& tela);

    // A manager's consent for a lower price or margin (the main window's authorisation).
    std::function<bool()> AutorizacaoGerente;
    // The price-list picker (the catalogue's).
    std::function<TTabelaPrecoEscolhida(qint64)> EscolheTabela;

    // The station's editing settings of both grids, at the start of every quote.
    void AplicaColunas();

    void GridTmpOrcamentos2_codigo_produtoPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpOrcamentos2_codigo_produtoPropertiesButtonClick();
    void GridTmpOrcamentos2_qtdPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpOrcamentos2_valor_unPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpOrcamentos2_valor_un_prazoPropertiesEditValueChanged(int linha, const QString& texto);
    void GridTmpOrcamentos2_MLPropertiesEditValueChanged(int linha, const QString& texto);
    void GridServicoTabcodigo_servicoPropertiesEditValueChanged(int linha, const QString& texto);
    void GridServicoTabcodigo_servicoPropertiesButtonClick();
    void GridServicoTabqtdPropertiesEditValueChanged(int linha, const QString& texto);
    // The focused cell of the product grid moved from column `anterior` to `atual`.
    void GridTmpOrcamentos2FocusedItemChanged(int anterior, int atual);

    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TParametrosLinhaOrcamento Parametros() const;
    TDialogosLinhaOrcamento Dialogos();
    // After a rule: the grid read again on the line and column it stood, and the totals shown.
    void Apos(TPaginaLinhasOrcamento& pagina, int linha, const QString& campo);
    // Opens a cell for editing once the current event is over.
    void EditaCelula(TPaginaLinhasOrcamento& pagina, int linha, const QString& campo);
    void EntraCodigo(int linha, const QString& texto, bool daPesquisa);
    void EntraServico(int linha, const QString& texto, bool daPesquisa);

    TFrmInclusaoOrcamentos& tela_;
};

} // namespace tulvar::quotes
