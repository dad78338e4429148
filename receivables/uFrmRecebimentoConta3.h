#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TEditorValor;
namespace tulvar::pos {
class TListaTrabalho;
} // namespace tulvar::pos

// "Recebimento De Conta": the one post-dated cheque of a settlement, its holder and bank data, kept
// in the settlement's temporary cheque table (an empty copy of `cheques_pre` named by the caller)
// until the booking copies it. The payment dialog presets the amount and the date.
class TFrmRecebimentoConta3 : public QDialog {
    Q_OBJECT
public:
    TFrmRecebimentoConta3(tulvar::db::Connection& conexao, const QString& tabelaTemp,
                          QWidget* parent = nullptr);
    ~TFrmRecebimentoConta3() override;

    bool Confirma = false;
    // The holder's data stay for the next cheque; only its date is cleared.
    bool RepeteCheque = false;
    const QString TabelaTemp;

    QLineEdit* titular = nullptr;
    QLineEdit* cpf_cnpj = nullptr;
    QLineEdit* banco = nullptr;
    QLineEdit* agencia = nullptr;
    QLineEdit* conta = nullptr;
    QLineEdit* cheque = nullptr;
    TEditorValor* valor = nullptr;
    QLineEdit* data_pre = nullptr; // dd/mm/yyyy
    tulvar::pos::TListaTrabalho* Cheques = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    // Presets the date from the payment dialog (an invalid date leaves it empty).
    void DefineDataPre(const QDate& data);
    // The sum of the cheques listed.
    tulvar::Decimal SomaCheques();

    void FormShow();
    void incluirClick();
    void excluirClick();
    void confirmarClick();
    void cancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Recarrega();
    QString Tabela() const;
    void LimpaCampos();

    tulvar::db::Connection& conexao_;
};
