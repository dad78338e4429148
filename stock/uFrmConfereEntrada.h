#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "stock/ConfereEntradas.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TModeloConfereEntradas;

// "Conferencia de Mercadorias": the inbox of the goods the head office bought for this store.
// Showing it takes the new items from the head office; the staff tick what arrived and confirm
// it into stock, or set a row aside.
class TFrmConfereEntrada : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmConfereEntrada(QWidget* parent, tulvar::db::Connection* conexao,
                       tulvar::estoque::TContextoMatriz contexto);
    ~TFrmConfereEntrada() override;

    QLabel* lblTitulo = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTableView* GridNovas = nullptr;
    QTableView* GridArquivados = nullptr;
    TModeloConfereEntradas* Novas = nullptr;
    TModeloConfereEntradas* Arquivados = nullptr;
    QPushButton* BtnAtualizaNCM = nullptr; // "Atualizar"
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QAction* ArquivarItem1 = nullptr;
    // The head-office connection of this window.
    tulvar::db::Connection ConexaoRemota;

    void FormShow();
    void AtualizarProdutos();
    void ListarNovas();
    void ListarArquivados();
    void PageControl1Change(int pagina);
    void BtnAtualizaNCMClick();
    void ConfirmarClick();
    void ArquivarItem1Click();

    // The size the main window's client area opens it at.
    QSize sizeHint() const override { return {1100, 560}; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    tulvar::estoque::TContextoMatriz contexto_;
    bool mostrada_ = false;
};

extern TFrmConfereEntrada* FrmConfereEntrada;
