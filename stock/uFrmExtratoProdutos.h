#pragma once

#include "parties/JanelaRelatorio.h"

class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// "Extrato De Produtos": one product's posted entries and booked sales of a period, as a
// dot-matrix listing or a page report.
class TFrmExtratoProdutos : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmExtratoProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmExtratoProdutos() override;

    TCampoCodigoNome* produto = nullptr; // `codigo`, `nome`
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TFrmExtratoProdutos* FrmExtratoProdutos;
