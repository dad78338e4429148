#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "catalogue/ManutencaoProdutos.h"

#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTableView;
class QPushButton;

// "Manutenção de Produtos": every product in one editable grid for quick corrections; each
// changed cell is saved at once through the product register's rules.
class TFrmManutencaoProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmManutencaoProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmManutencaoProdutos() override;

    QTableView* Grid = nullptr;
    QStandardItemModel* Produtos = nullptr;
    QPushButton* excluir = nullptr;
    // Manager consent, justification and user stamp (from the main window unless a test sets them).
    ApoioManutencao Apoio;

    void FormShow();
    void excluirClick();
    // Moves to the product (the picker's choice).
    bool Localiza(qint64 codigo);
    void PesquisaProduto();
    // The typed value of a cell, saved at once.
    void celulaAlterada(QStandardItem* item);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;

private:
    void carregaLinha(int linha, const tulvar::db::Result& r, int rr);
    void recarregaLinha(int linha);
    void atualizaCaption();
    bool editando() const;
    bool carregando_ = false;
    bool mostrado_ = false;
};

extern TFrmManutencaoProdutos* FrmManutencaoProdutos;
