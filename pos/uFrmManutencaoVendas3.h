#pragma once

#include "platform/core/Decimal.h"
#include "pos/CartaoVenda.h"
#include "pos/DadosParcelasVenda.h"
#include "pos/PagamentoVenda.h"
#include "shell/LinhaParametros.h"
#include "shell/ParametrosEstacao.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QTabWidget;

class TEditorValor;
namespace tulvar::pos {
class TCabecalhoPagamentoVenda;
class TListaTrabalho;
class TPaginaCartaoPagamento;
class TPaginaPrazoPagamento;
class TPaginaVistaPagamento;
} // namespace tulvar::pos

// What the sales maintenance screen shares with the payment edit of one of its sales.
struct TPagamentoManutencao {
    bool Usar_vale_compra = false;
    tulvar::Decimal Credito_compra;
    tulvar::Decimal Total_receber_cartao_desconto_maquina;
    bool continuarVenda = false;
};

// "Inclusão De Vendas - Pagto": the payment of a stored sale reviewed, or changed, before it is
// booked. The same pages and rules as the sale's payment dialog, over the sale's own installment,
// card and cheque rows, each set replaced at once when it is generated; the header's changes stay
// in the caller's edit buffer, for the caller to post. A booked sale is only shown.
class TFrmManutencaoVendas3 : public QDialog {
    Q_OBJECT
public:
    // `cabecalho`: the caller's edit buffer over the sale's `vendas1` row (key `numero`), open.
    TFrmManutencaoVendas3(tulvar::db::Connection& conexao, TLinhaParametros& cabecalho,
                          const TParametros& parametrosVenda, const TParametros& parametrosCaixa, int estacao,
                          TPagamentoManutencao& manutencao, QWidget* parent = nullptr);
    ~TFrmManutencaoVendas3() override;

    tulvar::pos::TCabecalhoPagamentoVenda* Cabecalho = nullptr;
    QTabWidget* Paginas = nullptr;
    tulvar::pos::TPaginaVistaPagamento* Vista = nullptr;
    tulvar::pos::TPaginaPrazoPagamento* Prazo = nullptr;
    tulvar::pos::TEditoresPagamento Editores;
    // A manager's authorization of a discount above the limit.
    std::function<bool()> AutorizacaoGerente;
    // Opens the cheque details of the sale's cheque `pk` (the details window unless a test says
    // otherwise).
    std::function<void(qint64 pk)> CadastroCheque;
    bool DeixaFechar = false;

    int numero() const { return numero_; }
    bool lancada() const { return lancada_; }

    void PaginasChange();
    void ConfirmarClick();
    void cxButton1Click();
    bool PermitiFechar();
    void ListaParcelasChange();
    void recalcular_parcelasClick();
    void GridVendas3CellClick();
    void CalculaEntrada();
    void boletoChange(bool marcado);
    void configura_boletoClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    using Campo = tulvar::pos::TEditoresPagamento::Campo;
    void LigaEditores();
    void LigaCartao();
    void LigaCheques();
    void FormCreate();
    void FormShow();
    void Mostra(Campo c);
    void Grava(const QString& coluna, const std::optional<QString>& valor);
    QString Texto(const char* coluna) const;
    QDate Emissao() const;
    void Recarrega(tulvar::pos::LinhasVendaGravada linhas);
    void PaineisCartaoCheque();
    void LimpaCartao();
    void CalculaCartao();
    void GeraCartoes();
    void GeraCheques();
    void CadastraCheque(tulvar::pos::TListaTrabalho* lista);
    void MostraRecusa(const tulvar::pos::TRecusa& r);
    // The card and cheque sub-pages as the amounts stand, the page of an amount just given opened
    // and selected.
    static void AbreSubPaginas(QTabWidget* sub, const tulvar::Decimal& cheque, const tulvar::Decimal& cartao);
    void ValeCompraVista(bool marcado);
    void ValeCompraPrazo(bool marcado);

    tulvar::db::Connection& conexao_;
    TLinhaParametros& cabecalho_;
    const TParametros& parametrosVenda_;
    const TParametros& parametrosCaixa_;
    TPagamentoManutencao& manutencao_;
    TParametros parametrosCartao_{QStringLiteral("parametros_cartao")};
    tulvar::pos::TTaxasCartao taxas_;
    QHash<int, TEditorValor*> editores_;
    int numero_ = 0;
    bool lancada_ = false;
    bool mostrado_ = false;
    bool carregando_ = false;
};
