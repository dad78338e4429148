#pragma once

#include "parties/JanelaRelatorio.h"
#include "platform/db/Connection.h"

class QButtonGroup;
class QPushButton;

// "Etiquetas Para Cobrança": address labels on the dot-matrix printer for every customer with an
// installment due in the period, one print job each. Writes nothing.
class TFrmEtiquetasCobranca : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmEtiquetasCobranca(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmEtiquetasCobranca() override;

    // 0 "Código", 1 "Nome".
    QButtonGroup* Ordem = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void confirmarClick();

    tulvar::db::Result Tabela;
};

extern TFrmEtiquetasCobranca* FrmEtiquetasCobranca;
