#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// "Etiquetas Para Clientes": the label of one customer, with the phone when asked.
class TFrmEtiquetasClientes : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmEtiquetasClientes(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmEtiquetasClientes() override;

    TCampoCodigoNome* campoCodigo = nullptr; // `codigo`, `nome`
    QComboBox* telefone = nullptr;           // "Imprimir com Telefone?": "Sim" / "Não"
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    std::function<std::optional<QString>()> EscolheImpressora;

    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TFrmEtiquetasClientes* FrmEtiquetasClientes;
