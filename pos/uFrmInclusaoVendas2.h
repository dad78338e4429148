#pragma once

#include "platform/core/Decimal.h"
#include "pos/PagamentoVenda.h"
#include "shell/ParametrosEstacao.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QTabWidget;
class TFrmInclusaoVendas;

class TEditorValor;
namespace tulvar::pos {
class TCabecalhoPagamentoVenda;
class TParcelamentoPagamento;
class TPaginaPrazoPagamento;
class TPaginaVistaPagamento;
} // namespace tulvar::pos

// "Inclusão Vendas - Pagamentos": between the items and the booking the customer pays, in cash
// or on credit, and the sale's adjustments are settled. The dialog books nothing: what it decides
// stays in the sale's header work row, the station's installment, card and cheque work tables,
// and a few fields of the sale screen, for the booking to read once it has closed. The only ways
// out are its two buttons (Esc confirms).
class TFrmInclusaoVendas2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInclusaoVendas2(TFrmInclusaoVendas& venda);
    ~TFrmInclusaoVendas2() override;

    // What the opener sets up by business type: the service charge in restaurants, freight
    // elsewhere.
    void AplicaRamo(int tipoNegocio);

    tulvar::pos::TCabecalhoPagamentoVenda* Cabecalho = nullptr;
    QTabWidget* Paginas = nullptr;
    tulvar::pos::TPaginaVistaPagamento* Vista = nullptr;
    tulvar::pos::TPaginaPrazoPagamento* Prazo = nullptr;
    // Installments, down payment, cards and cheques.
    tulvar::pos::TParcelamentoPagamento* Parcelamento = nullptr;

    bool DeixaFechar = false;
    bool nArredonda = false;
    tulvar::Decimal valor_desconto;
    tulvar::Decimal total_Juros_parcelas;
    TParametros parametros_cartao{QStringLiteral("parametros_cartao")};

    // The amounts and their rules.
    tulvar::pos::TEditoresPagamento Editores;
    // A manager's authorization of a discount above the limit.
    std::function<bool()> AutorizacaoGerente;

    void PaginasChange();
    void CalculaDesconto();
    void ConfirmarClick();
    bool PermitiFechar();
    void cxButton1Click();
    // The down payment's change.
    void CalculaEntrada();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    using Campo = tulvar::pos::TEditoresPagamento::Campo;
    void FormCreate();
    void FormShow();
    void LeSubTotal();
    void LigaEditores();
    void Mostra(Campo c);
    void Foca(tulvar::pos::TEditoresPagamento::Foco f);
    void FocaNome(const QString& nome);
    // The card and cheque panels of the cash page follow the amounts.
    void PaineisCartaoCheque();
    void usar_vale_compraPropertiesEditValueChanged(bool marcado);
    void eUsarValeCompraPropertiesEditValueChanged(bool marcado);
    void AlternaDesconto();
    void AlternaJuros();
    bool FormKeyDown(QKeyEvent* k);
    void DepoisDeSair(QWidget* w);
    bool Sim(const char* coluna) const;
    void Grava(const QString& coluna, const QVariant& valor);
    tulvar::Decimal Credito() const;

    TFrmInclusaoVendas& venda_;
    QHash<int, TEditorValor*> editores_;
    bool mostrado_ = false;
    bool carregando_ = false;
    // A close asked by one of the two buttons; any other close is refused.
    bool saindo_ = false;
};

extern TFrmInclusaoVendas2* FrmInclusaoVendas2;
