#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QTableView;

// "Contas A Receber - Produtos": the items of the sale behind an installment, read only.
class TFrmManutencaoContasReceber2 : public QDialog {
    Q_OBJECT
public:
    TFrmManutencaoContasReceber2(QWidget* parent, tulvar::db::Connection& conexao, qint64 documento,
                                 const QString& nomeCliente);
    ~TFrmManutencaoContasReceber2() override;

    QTableView* grade = nullptr;
};
