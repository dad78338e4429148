#pragma once

#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

// "Inclusão Vendas / Cadastro Cheque": the printed data of one pre-dated cheque of the sale and
// of its holder and giver. A cheque after the first takes the first one's data; an empty holder
// or giver may take the sale's customer. Confirming marks the cheque registered.
class TFrmInclusaoVendas3 : public QDialog {
    Q_OBJECT
public:
    TFrmInclusaoVendas3(tulvar::db::Connection& c, const tulvar::pos::TTabelasVenda& t, qint64 cheque,
                        qint64 cliente, QWidget* parent = nullptr);
    ~TFrmInclusaoVendas3() override;

    // The control of a column of the cheque row (`VENCIMENTO`, `TITULAR`, ...).
    QLineEdit* Campo(const QString& coluna) const;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void FormShow();
    void confirmarClick();
    void cancelarClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Carrega(const tulvar::db::Result& r, int linha, bool soRegistro);
    void Grava();

    tulvar::db::Connection& c_;
    tulvar::pos::TTabelasVenda t_;
    qint64 cheque_;
    qint64 cliente_;
    QHash<QString, QLineEdit*> campos_;
    bool mostrado_ = false;
};

extern TFrmInclusaoVendas3* FrmInclusaoVendas3;
