#pragma once

#include "platform/db/Connection.h"
#include "sales/JanelaLinhasVenda.h"
#include "sales/ServicosManutencaoVendas.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}
class TModeloLinhas;
namespace tulvar::sales {
using TModeloLinhasVenda = ::TModeloLinhas;
}

// "Manutenção Vendas - Serviços": the service lines of a stored sale, their delivery situations
// and delivered quantities, each change written to the operations log with the salesperson.
class TFrmManutencaoVendas4 : public tulvar::sales::TJanelaLinhasVenda {
    Q_OBJECT
public:
    // The sale as the list shows it: its number, whether it is booked, its customer.
    struct Venda {
        qint64 numero = 0;
        QString lancado;
        std::optional<qint64> codigo_cliente;
        QString nome_cliente;
    };
    TFrmManutencaoVendas4(tulvar::db::Connection& conexao, const Venda& venda, int estacao,
                          QWidget* parent = nullptr);
    ~TFrmManutencaoVendas4() override;

    QLineEdit* codigo = nullptr;   // the salesperson's code
    QLineEdit* vendedor = nullptr; // and name
    QTableView* GridVendas6 = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QLabel* StatusBar0 = nullptr;
    tulvar::ui::ResultModel* Vendas6 = nullptr;
    bool CodigoNaoEncontrado = false;

    // Hides "QTD Nova" and "Situação" (the delivery workflow is off).
    void EscondeSituacao();

    void incluirClick();
    void excluirClick();
    void codigoChange();
    void PesquisaVendedor();
    void PesquisaServico();
    // The salesperson chosen, as the settlement needs it.
    std::optional<qint64> CodigoVendedor() const { return codigoVendedor_; }
    QString NomeVendedor() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void MarcaLancada() override;

private:
    void Grava(int linha, const QString& campo, const QVariant& valor);
    void CodigoServicoDigitado(int linha, const QString& texto);
    tulvar::sales::TAutorServico Autor() const;

    Venda venda_;
    int estacao_ = 1;
    std::optional<qint64> codigoVendedor_;
    QStringList situacoes_; // names by code - 1
};
