#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Informações sobre o Pedido": the buyer's order number and item number of one product line,
// which the NF-e carries for that line. Written only on "&Confirmar"; "C&ancelar" and Esc discard
// what was typed.
class TFrmInserirNPednaNFe : public QDialog {
    Q_OBJECT
public:
    TFrmInserirNPednaNFe(tulvar::db::Connection& c, int loja, qint64 pk, QWidget* parent = nullptr);
    ~TFrmInserirNPednaNFe() override;

    // The line was written (the editor's `alterououtros`).
    bool alterououtros = false;

    QLineEdit* numero_pedido = nullptr;
    QLineEdit* numero_item_pedido = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnConfirmar = nullptr;

    void btnConfirmarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::db::Connection& c_;
    int loja_;
    qint64 pk_;
};

extern TFrmInserirNPednaNFe* FrmInserirNPednaNFe;

class TFrmEmitirNFE;
// The product grid's "Outros" on line `pk`: true when the dialog wrote the line.
bool AbreOutrosNFe(TFrmEmitirNFE& janela, qint64 pk);
