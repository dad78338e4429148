#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

// "Relatório": a customer's quotes of a period as a page report (RelatorioOrcamentoCliente), with
// an optional validity date and title, and the values to show.
class TFrmRelatorioOrcamentoClientePeriodo : public QWidget {
    Q_OBJECT
public:
    TFrmRelatorioOrcamentoClientePeriodo(tulvar::db::Connection& conexao, int estacao,
                                         QWidget* parent = nullptr);
    ~TFrmRelatorioOrcamentoClientePeriodo() override;

    QLineEdit* codigo = nullptr;
    QPushButton* pesquisa = nullptr;
    QLineEdit* nome = nullptr;
    // Dates typed dd/mm/aaaa; an empty one holds only the mask.
    QLineEdit* de = nullptr;
    QLineEdit* ate = nullptr;
    QLineEdit* vencimento = nullptr;
    QLineEdit* titulo = nullptr;
    QRadioButton* mostraVista = nullptr;
    QRadioButton* mostraPrazo = nullptr;
    QRadioButton* mostraTodos = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    // The converted logo file, when the fiscal settings have one (the main window's).
    QString Logo;

    void codigoPropertiesEditValueChanged();
    void codigoPropertiesButtonClick();
    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::db::Connection& conexao_;
    int estacao_ = 1;
};

extern TFrmRelatorioOrcamentoClientePeriodo* FrmRelatorioOrcamentoClientePeriodo;
