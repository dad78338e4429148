#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <QDate>

#include <optional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// "Salva Estoque Atual Produtos": today's stock of every product saved as a snapshot, and the
// snapshot of a saved date written into the accountant's spreadsheet.
class TFrmEstoqueProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmEstoqueProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmEstoqueProdutos() override;

    QLabel* Explicacao = nullptr;
    QListWidget* data_atual = nullptr; // "Datas Salvas", newest first
    QPushButton* cxButton1 = nullptr;  // "Salvar Todos Produtos"
    QPushButton* cxButton2 = nullptr;  // "GERAR"
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Texto = nullptr;
    QLabel* Contador = nullptr;

    void cxButton1Click();
    void cxButton2Click();
    void Carregadatas();
    // The date chosen in the list, if any.
    std::optional<QDate> DataEscolhida() const;

private:
    void avanca(int feitos, int total);
};

extern TFrmEstoqueProdutos* FrmEstoqueProdutos;
