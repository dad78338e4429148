#pragma once

#include "platform/db/Connection.h"

#include <QObject>
#include <QString>

#include <optional>

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
class TEditorLinhas;
class TEditorValor;
namespace tulvar::ui {
class ResultModel;
}

// "Pagamento Bancário" of the entry payment: the bank lines that pay a cash entry, added, altered
// and deleted through the child-row editor, the account typed by its code or searched, and the
// list with its footer sum. A posted entry's lines are only shown.
class TPaginaBancoEntrada : public QObject {
    Q_OBJECT
public:
    // The group and the list are placed by the caller into `pagina`'s layout.
    TPaginaBancoEntrada(QWidget* pagina, tulvar::db::Connection& conexao, qint64 numero, bool lancado);

    QGroupBox* GroupBanco = nullptr;
    QLineEdit* codigo_conta = nullptr; // "Código"
    QToolButton* pesquisaConta = nullptr;
    QLineEdit* nome_conta = nullptr; // "Conta"
    QLineEdit* data_cheque = nullptr;
    QLineEdit* cheque = nullptr;
    QLineEdit* historico = nullptr;
    TEditorValor* valor = nullptr;
    QCheckBox* baixa = nullptr; // "Baixar ?"
    QPushButton* Incluir = nullptr;
    QPushButton* Salvar = nullptr;
    QPushButton* Abandonar = nullptr;
    QTableView* GridEntrad4 = nullptr;
    tulvar::ui::ResultModel* Entrad4 = nullptr;
    QLabel* somaValor = nullptr; // the list's footer sum
    TEditorLinhas* editor = nullptr;

    // Reads the lines and shows the first.
    void abre();
    // F2, F7 and F8 act as the enabled buttons do; true when the key was one of them.
    bool tecla(QKeyEvent* e);
    // The account search "Pesquisa De Bancos".
    void pesquisaContaClick();

private:
    void montaEditores();
    void mostra(int linha);
    void trava(bool livre);
    // The account of a code typed; false when it was refused (the focus stays in the code).
    bool codigoDigitado();
    std::optional<qint64> grava(std::optional<qint64> pk);
    void botoesLinhas();

    tulvar::db::Connection& conexao_;
    qint64 numero_;
    bool lancado_;
    QString codigoConsultado_; // the code whose account was last looked up
};
