#pragma once

#include "platform/db/Connection.h"

#include <QDialog>
#include <QMap>
#include <QString>

class QLineEdit;
class QPushButton;

// "Inclusão Vendas / Cadastro Cheque" of a stored sale: the details of one of its post-dated
// cheques, typed in and stored in the cheque register; the sale's cheque is then registered.
class TFrmManutencaoVendas6 : public QDialog {
    Q_OBJECT
public:
    // `pkVendas5`: the sale's cheque, whose due date and value come filled in.
    TFrmManutencaoVendas6(tulvar::db::Connection& conexao, qint64 pkVendas5, QWidget* parent = nullptr);
    ~TFrmManutencaoVendas6() override;

    // The field of a column of `cheque`.
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void ConfirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
    qint64 pk_;
    QMap<QString, QLineEdit*> campos_;
};
