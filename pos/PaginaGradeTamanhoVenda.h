#pragma once

#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::pos {

// "[F11] - Grade": the current product line split over sizes and colours. The size and colour
// lists hold the product's own with stock (a blank first entry for none), the whole-number
// quantity and `incluir_grade` add to the split, and the grid `cxGridDBTableView2` shows the
// product's rows, each with its delete cell (the first column).
class TPaginaGradeTamanhoVenda : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaGradeTamanhoVenda(QWidget* parent = nullptr);

    QComboBox* codigo_tamanho = nullptr;
    QComboBox* codigo_cor = nullptr;
    QSpinBox* qtd = nullptr;
    QPushButton* incluir_grade = nullptr;
    QTableView* cxGridDBTableView2 = nullptr;
    ui::ResultModel* TmpTabelaGrade = nullptr;

    // The size and colour chosen, or none.
    std::optional<qint64> TamanhoEscolhido() const;
    std::optional<qint64> CorEscolhida() const;
    // Empties the two lists' choice and sets the quantity to 1.
    void LimpaEscolha();
};

} // namespace tulvar::pos
