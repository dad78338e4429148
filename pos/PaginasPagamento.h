#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QFrame>
#include <QLineEdit>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

// The parts of the payment dialog: its header of adjustments and buttons, the cash page, the
// credit page and the card and cheque sub-pages of both. Each part owns its widgets, named as
// the rest of the sale refers to them; the dialog wires them to the payment's rules.

namespace tulvar::pos {

// An amount editor: typed with the decimal comma, shown as "#,##0.00"; an empty entry reads as 0.
class TEditorValor : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditorValor(const char* nome, QWidget* parent = nullptr);
    // The value as typed; 0 for an empty or unreadable entry.
    Decimal Valor() const;
    // Shows a value, unless the operator is typing exactly that value.
    void Mostra(const Decimal& valor);

Q_SIGNALS:
    void Digitado(const tulvar::Decimal& valor);
    // The operator left the editor (not for a box or another window).
    void Saiu();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// A read-only list of a work table's rows.
class TListaTrabalho : public QWidget {
    Q_OBJECT
public:
    TListaTrabalho(const char* nome, const QList<QPair<QString, QString>>& colunas,
                   QWidget* parent = nullptr);
    // Shows the rows of the query again.
    void Recarrega(db::Connection& c, const QString& sql);
    int Linhas() const;
    // The row whose `pk` is the key becomes the current one.
    void VaiPara(qint64 pk);
    QTableView* Grade = nullptr;
    ui::ResultModel* Modelo = nullptr;
};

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

// The card choices: on the cash page `PagCartao`, on the credit page `PagCartao2` (the down
// payment's, with their names ending in "2").
class TPaginaCartaoPagamento : public QWidget {
    Q_OBJECT
public:
    TPaginaCartaoPagamento(bool entrada, QWidget* parent = nullptr);

    QGroupBox* grupoTipo = nullptr;
    QButtonGroup* tipo_cartao = nullptr; // ids 0 "D", 1 "C"
    QGroupBox* grupoCredito = nullptr;
    QButtonGroup* tipo_cartao_credito = nullptr; // ids 0 "V", 1 "P"
    QGroupBox* grupoBandeira = nullptr;
    QButtonGroup* bandeira_cartao = nullptr; // ids 0 "V", 1 "M", 2 "O"
    QCheckBox* antecipacao = nullptr;        // the cash page only
    QGroupBox* grupoParcelas = nullptr;      // "Opções de Parcelamento de Cartão" / `cxGroupBox4`
    QLabel* lblParcelamento = nullptr;
    QComboBox* ListaParcelasCartao = nullptr;
    TListaTrabalho* Parcelas = nullptr; // the card installment work table

    // The letters of the choices, by the radios' ids; empty for no choice.
    static QString Letra(const QButtonGroup* g, const char* letras);
    static void Escolhe(QButtonGroup* g, const char* letras, const QString& letra);
};

// The pre-dated cheques: `PagChequePre` on the cash page, `PagChequePre2` on the credit page.
class TPaginaChequePagamento : public QWidget {
    Q_OBJECT
public:
    TPaginaChequePagamento(bool entrada, QWidget* parent = nullptr);

    QComboBox* ListaParcelasCheque = nullptr; // "1" to "12"; the cash page only
    TListaTrabalho* Cheques = nullptr;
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
