#pragma once

#include "catalogue/BuscaProdutos.h"

#include <QDialog>

class QPushButton;

// "Pesquisa De Produtos": the modal product picker. After it closes, `Confirma` says whether a
// product was chosen and the current row of `Produtos` is the choice.
class TFrmPesquisaProdutos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmPesquisaProdutos() override;

    TBuscaProdutos* Busca = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    bool Confirma = false;

    // The chosen product's code, when `Confirma`.
    std::optional<qint64> CodigoEscolhido() const;

    void confirmarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;
};
