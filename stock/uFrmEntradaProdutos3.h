#pragma once

#include "platform/db/Connection.h"
#include "stock/PagamentoEntrada.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTableView;
class TEditorValor;
class TModeloLinhas;
class TPaginaBancoEntrada;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada De Produtos - Pagto": how a purchase entry is paid, modal over the entry screen. Page
// "A Vista" holds the six means, the change, the invoice flag, the totals and the discount, and
// the bank lines; page "A Prazo" the installment plan and its installments. Every change is
// stored at once; a posted entry is only shown, on the page of its type.
class TFrmEntradaProdutos3 : public QDialog {
    Q_OBJECT
public:
    TFrmEntradaProdutos3(QWidget* parent, tulvar::db::Connection& conexao, int estacao, qint64 numero);
    ~TFrmEntradaProdutos3() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabVista = nullptr; // "A Vista"
    QWidget* TabPrazo = nullptr; // "A Prazo"
    QList<TEditorValor*> meios;  // dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros
    QLineEdit* troco = nullptr;
    QCheckBox* possui_nota = nullptr;
    QLineEdit* sub_total = nullptr;
    TEditorValor* desconto = nullptr;
    QLineEdit* total = nullptr;
    TPaginaBancoEntrada* Banco = nullptr;
    QComboBox* descricao = nullptr; // "Parcelamento"
    QTableView* GridEntrad3 = nullptr;
    tulvar::ui::ResultModel* Entrad3 = nullptr;

    // The page the dialog stands on is "A Vista".
    bool PaginaVista() const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool PaginaVistaDoTipo() const; // the entry's type opens "A Vista"
    void montaVista();
    void montaPrazo();
    void mostraEntrada();
    void meioDigitado(const QString& meio, const tulvar::Decimal& valor);
    void descontoSaiu();
    void planoEscolhido(const QString& texto);
    void gravaParcela(int linha, const QString& campo, const QVariant& valor);
    void releiaParcelas(std::optional<qint64> pk = std::nullopt);
    // The closing checks; true when the dialog may close.
    bool podeFechar();

    tulvar::db::Connection& conexao_;
    qint64 numero_;
    tulvar::estoque::TParametrosPagamento parametros_;
    tulvar::estoque::TPagamentoEntrada entrada_;
    TModeloLinhas* modeloParcelas_ = nullptr;
};

// The entry screen's "[Alt + P] - Pagtos" shows this dialog over the current entry.
void InstalaPagamentoEntrada();
