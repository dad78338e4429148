#pragma once

#include "parties/JanelaRelatorio.h"

#include <optional>

class QGroupBox;
class QPushButton;
class QTableView;
class TCampoCodigoNome;
class TModeloLinhas;
class TPropertiesStore;
namespace tulvar::ui {
class ResultModel;
}

// "Histórico do Estoque": the stock change log in a grid, chosen by product and period, the
// newest change selected; the coupon of a row is the one thing a clerk may type, saved when the
// cursor leaves the row. The period's dates are remembered per user between openings.
class TFrmHistoricoEstoque : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmHistoricoEstoque(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmHistoricoEstoque() override;

    QGroupBox* Periodo = nullptr;        // "Periodo de trabalho"
    TCampoCodigoNome* produto = nullptr; // `codigo`, `nome`
    QLineEdit* Ini = nullptr;
    QLineEdit* Fim = nullptr;
    QPushButton* cxButton1 = nullptr; // "Carregar"
    QTableView* cxGrid1 = nullptr;
    tulvar::ui::ResultModel* Produtos = nullptr;
    TPropertiesStore* PS_historico_estoque = nullptr;

    void cxButton1Click();
    // Loads the grid by the filter, the last row selected.
    void AbreQuery();
    // The coupon typed in a row and not yet saved is saved now (leaving the row does it).
    void GravaCupomPendente();

protected:
    void closeEvent(QCloseEvent* e) override;
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;

private:
    void montaGrade();
    void cupomDigitado(int linha, const QVariant& valor);

    TModeloLinhas* modelo_ = nullptr;
    struct Pendente {
        int linha = -1;
        qint64 lancamento = 0;
        std::optional<qint32> cupom;
    };
    std::optional<Pendente> pendente_;
};

extern TFrmHistoricoEstoque* FrmHistoricoEstoque;
