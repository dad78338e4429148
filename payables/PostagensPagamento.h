#pragma once

#include "cash/PagamentosFornecedor.h"
#include "platform/db/Connection.h"

#include <QGroupBox>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TCampoCodigoNome;
class TEditorValor;

namespace tulvar::payables {

class TModeloPostagens;

// A button of the payment dialog: never the dialog's default, so Return presses the one that has
// the focus.
QPushButton* BotaoPagamento(QWidget* pai, const char* texto, const char* nome);

// The group "Pagamento Bancário" of the payment dialog: the bank postings of the coming payment
// (the selection screen's list) with their grid, and one posting edited at a time: " &Incluir -
// [F2] " starts a new one, "&Salvar - [F7]" stores it in the list (an account and a value are
// required), "[F8] - A&bandonar" drops it; each row's buttons delete it (after the question) or
// alter it. The editors are open only while a posting is edited.
class TPainelPostagens : public QGroupBox {
    Q_OBJECT
public:
    TPainelPostagens(db::Connection& conexao, TModeloPostagens& postagens, QStatusBar* barra,
                     QWidget* parent);

    QPushButton* incluir = nullptr;
    QPushButton* salvar = nullptr;
    QPushButton* abandonar = nullptr;
    TCampoCodigoNome* conta = nullptr; // `codigo_conta`, `nome_conta`
    QLineEdit* DATA_CHEQUE = nullptr;
    QLineEdit* cheque = nullptr;
    QLineEdit* historico = nullptr;
    TEditorValor* valor = nullptr;
    QComboBox* baixa = nullptr; // "S", "N"
    QTableView* Grid = nullptr;
    QLabel* rodape = nullptr; // the sum of "Valor"

    // A posting is being edited (Salvar enabled).
    bool editando() const;

    void incluirClick();
    void salvarClick();
    void abandonarClick();
    void excluirClick(int linha);
    void alterarClick(int linha);
    void HabilitaBotoes();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void botoesDasLinhas();
    void editores(bool abertos);
    void mostra(const pagamentos::TMovimentoBanco& m);

    TModeloPostagens& postagens_;
    QStatusBar* barra_;
    std::optional<int> alterando_; // the row being altered; nothing while a new one is
};

} // namespace tulvar::payables
