#pragma once

#include <QVariant>
#include <QWidget>

#include <optional>

class QComboBox;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::pos {

// "[F10] - Lote": the current product line split over batches. The batch list `lote` shows the
// product's batches with stock ("Lote", "Validade", "Estoque"), the quantity `qtd_lote` takes
// three decimals, `incluir_lote` adds a row, and the grid shows the product's rows, each with its
// delete cell (the first column).
class TPaginaLoteVenda : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaLoteVenda(QWidget* parent = nullptr);

    QComboBox* lote = nullptr;
    ui::ResultModel* ListaLotes = nullptr;
    QLineEdit* qtd_lote = nullptr;
    QPushButton* incluir_lote = nullptr;
    QTableView* cxGridDBTableView1 = nullptr;
    ui::ResultModel* TmpTabelaLote = nullptr;

    // The batch chosen (its `produto_lote` key and its name as shown), or none.
    std::optional<qint64> LoteEscolhido() const;
    QString NomeLoteEscolhido() const;
    void LimpaEscolha();
};

// The first cell of a row of the two split grids: the row's delete button.
std::optional<QVariant> CelulaExclusao(const QModelIndex& index, int role);

} // namespace tulvar::pos
