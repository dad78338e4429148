#pragma once

#include "platform/db/Connection.h"
#include "receivables/CompraCliente.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

// "Venda Número": the sale behind an installment of the settlement screen, read-only: its header,
// items ("Produtos") and installment plan ("Parcelamento"), and what the items would cost today.
// Esc closes it; Enter moves to the next control.
class TFrmRecebimentoConta4 : public QDialog {
    Q_OBJECT
public:
    TFrmRecebimentoConta4(tulvar::db::Connection& conexao, const std::optional<qint64>& documento,
                          const QString& skin = {}, QWidget* parent = nullptr);
    ~TFrmRecebimentoConta4() override;

    QLineEdit* emissao = nullptr;
    QLineEdit* sub_total = nullptr;
    QLineEdit* desconto = nullptr;
    QLineEdit* total = nullptr;
    QLineEdit* codigo_vendedor = nullptr;
    QLineEdit* nome_vendedor = nullptr;
    QTabWidget* Paginas = nullptr;
    QTableView* GridProdutos = nullptr;
    QLineEdit* descricao = nullptr;
    QTableView* GridParcelas = nullptr;
    QGroupBox* InformacoesCadastro = nullptr; // "Informações Cadastro de Produtos"
    QLineEdit* total_vista = nullptr;
    QLineEdit* total_prazo = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Monta();
    void Mostra();

    tulvar::receivables::TCompraCliente compra_;
    tulvar::ui::ResultModel* itens_ = nullptr;
    tulvar::ui::ResultModel* parcelas_ = nullptr;
};
