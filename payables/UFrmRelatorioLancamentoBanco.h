#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório Lançamentos Bancarios": the statement of one bank account over a period, of all its
// entries, the cleared ones or the uncleared ones, as a page report.
class TFrmRelatorioLancamentoBanco : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioLancamentoBanco(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioLancamentoBanco() override;

    // 0 "Lanc. Baixados", 1 "Lanc. Não Baixados", 2 "Todos".
    QButtonGroup* opcao = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioLancamentoBanco* FrmRelatorioLancamentoBanco;
