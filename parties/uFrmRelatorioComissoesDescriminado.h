#pragma once

#include "parties/JanelaRelatorio.h"

class QCheckBox;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// "Relatório De Comissões Descriminado": the sales of one salesperson in a period with their
// stored commissions, optionally checked against cancelled fiscal documents and returns.
class TFrmRelatorioComissoesDescriminado : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioComissoesDescriminado(QWidget* parent = nullptr,
                                                tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioComissoesDescriminado() override;

    TCampoCodigoNome* campoCodigo = nullptr; // `codigo`, `nome`
    QCheckBox* validaestornos = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

extern TFrmRelatorioComissoesDescriminado* FrmRelatorioComissoesDescriminado;
