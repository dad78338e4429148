#pragma once

#include "pos/CartaoChequePagamento.h"
#include "pos/ControlesPagamento.h"
#include "pos/TabelasVenda.h"

#include <QFrame>
#include <QLineEdit>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The parts of the payment dialog: its header of adjustments and buttons, the cash page, the
// credit page and the card and cheque sub-pages of both. Each part owns its widgets, named as
// the rest of the sale refers to them; the dialog wires them to the payment's rules.

namespace tulvar::pos {

// The adjustments above the pages and the two buttons.
class TCabecalhoPagamentoVenda : public QFrame {
    Q_OBJECT
public:
    explicit TCabecalhoPagamentoVenda(QWidget* parent = nullptr);

    QLabel* cxLabel6 = nullptr; // "% Comissão" or "Frete"
    TEditorValor* comissao = nullptr;
    TEditorValor* frete = nullptr;
    QLabel* lbljuros = nullptr;
    QLabel* lblF8 = nullptr;
    TEditorValor* juros = nullptr;
    TEditorValor* juros_porc = nullptr;
    TEditorValor* sub_total = nullptr;
    QLabel* lblDeconto = nullptr;
    QLabel* lblF9 = nullptr;
    TEditorValor* desconto = nullptr;
    TEditorValor* desconto_porc = nullptr;
    TEditorValor* total = nullptr;
    TEditorValor* adiantamento = nullptr;
    QLabel* lblSubTotaldatasus = nullptr;
    TEditorValor* subtotal_datasus = nullptr;
    QCheckBox* possui_nota = nullptr;
    QPushButton* cxButton1 = nullptr; // "&Retornar a Venda"
    QPushButton* Confirmar = nullptr;
};

// The page "A Vista".
class TPaginaVistaPagamento : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaVistaPagamento(QWidget* parent = nullptr);

    TEditorValor* dinheiro = nullptr;
    TEditorValor* cheque_bom = nullptr;
    TEditorValor* cheque_pre = nullptr;
    TEditorValor* cartao = nullptr;
    TEditorValor* ticket = nullptr;
    QLineEdit* DescricaoOutros = nullptr;
    TEditorValor* outros = nullptr;
    TEditorValor* troco = nullptr;
    QLabel* DebitoTroco = nullptr;
    TEditorValor* troco_x = nullptr;
    QCheckBox* usar_vale_compra = nullptr;
    TEditorValor* vale_compra = nullptr;
    QLabel* lblFP = nullptr;
    TEditorValor* farmacia_popular = nullptr;
    QLabel* maquina_cartao = nullptr;
    TEditorValor* Total_Recebe_cartao = nullptr;
    QTabWidget* Paginas2 = nullptr;
    TPaginaChequePagamento* PagChequePre = nullptr;
    TPaginaCartaoPagamento* PagCartao = nullptr;

    // With card control the card and cheque panels follow the amounts: a card amount opens the
    // card panel (debit and another brand until the operator chooses), a cheque amount the
    // cheque panel; an amount back to 0 clears its choices and its work rows.
    void AcompanhaValores(db::Connection& c, const TTabelasVenda& t, const Decimal& cartao,
                          const Decimal& cheque);
    // Where the cursor goes on leaving the cheque amount: the number of cheques when its panel
    // opened while the amount was typed.
    QWidget* DepoisDoCheque();

private:
    void LimpaCartao(db::Connection& c, const TTabelasVenda& t);
    bool focaCheques_ = false;
};

// The page "A Prazo".
class TPaginaPrazoPagamento : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaPrazoPagamento(QWidget* parent = nullptr);

    QComboBox* ListaParcelas = nullptr;
    TListaTrabalho* GridTmpVendas3 = nullptr;
    QLineEdit* vencimento_parcela = nullptr;
    TEditorValor* valor_parcela = nullptr;
    QPushButton* cxButton2 = nullptr; // ">>"
    QCheckBox* boleto = nullptr;
    QPushButton* configura_boleto = nullptr;
    QGroupBox* entrada = nullptr;
    TEditorValor* EDinheiro = nullptr;
    TEditorValor* EChequeBom = nullptr;
    TEditorValor* EChequePre = nullptr;
    TEditorValor* ECartao = nullptr;
    TEditorValor* ETicket = nullptr;
    TEditorValor* EOutros = nullptr;
    QLabel* EDebitoTroco = nullptr;
    TEditorValor* ETroco = nullptr;
    QCheckBox* eUsarValeCompra = nullptr;
    TEditorValor* EVale_Compra = nullptr;
    QTabWidget* Paginas3 = nullptr;
    TPaginaChequePagamento* PagChequePre2 = nullptr;
    TPaginaCartaoPagamento* PagCartao2 = nullptr;
};

} // namespace tulvar::pos
