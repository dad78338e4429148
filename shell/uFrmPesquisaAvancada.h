#pragma once

#include "shell/uFrmPesquisaComum.h"

#include <QHash>

class QComboBox;
class QLabel;
class QToolButton;

// The typed search: the user picks a shown column and types a value of its kind.
class TFrmPesquisaAvancada : public TFrmPesquisaComum {
    Q_OBJECT
public:
    explicit TFrmPesquisaAvancada(QWidget* parent = nullptr);
    ~TFrmPesquisaAvancada() override;

    QLabel* TextoDescricao1 = nullptr;
    QLabel* TextoDescricao2 = nullptr;
    // Item i stands for grid column i.
    QComboBox* CampoPesquisa = nullptr;
    // The search box's ellipsis button (F6 in the box presses it).
    QToolButton* ChavePesquisaBotao = nullptr;

    // The search on the chosen column.
    void ChavePesquisaPropertiesButtonClick();
    // Leaving the box with something in it searches too (so does Enter, which moves the focus).
    void ChavePesquisaExit();

protected:
    void FormShow() override;
    // Esc confirms: the row under the cursor is returned.
    void TeclaEsc() override { confirmarClick(); }
    bool TeclaChavePesquisa(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GuardaTipos();
    // Field kinds of the result the grid was built on, by field name in lower case; kept while a
    // failed search leaves the query closed.
    QHash<QString, unsigned int> tipos_;
};

extern TFrmPesquisaAvancada* FrmPesquisaAvancada;
