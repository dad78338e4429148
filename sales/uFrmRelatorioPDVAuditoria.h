#pragma once

#include "parties/JanelaRelatorio.h"
#include "sales/RelatorioPDVAuditoria.h"

class QPushButton;
class QStandardItemModel;
class QTableView;
class TCampoCodigoNome;

// "Relatório PDV Auditoria": the point of sale's authorised operations of a period, by kind of
// operation and authorising salesperson, as a page report grouped by that salesperson.
class TFrmRelatorioPDVAuditoria : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioPDVAuditoria(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioPDVAuditoria() override;

    TCampoCodigoNome* codigo = nullptr;
    QTableView* grade = nullptr;
    // The operation filter: "Gerar ?" (checkable), "Operação", "Ação Executada".
    QStandardItemModel* operacoes = nullptr;
    QPushButton* MarcarTodos = nullptr;
    QPushButton* LimparTodos = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void MarcaTodos(bool marcar);
    void ConfirmarClick();
    // The ticked operation codes.
    QList<int> Marcadas() const;
};

extern TFrmRelatorioPDVAuditoria* FrmRelatorioPDVAuditoria;
