#pragma once

#include "parties/ControlesCadastro.h"
#include "platform/core/Decimal.h"
#include "shell/SaldoBancario.h"

#include <QColor>
#include <QDateTime>

#include <optional>

class QProgressBar;
class QToolButton;
class TEditorValor;

// Register "Controle de Lançamento" over lancamentos_banco: the credits and debits of the bank
// accounts typed by hand, each cleared entry with the balance before and after it. Saving and
// deleting go through the bank balance rule (shell/SaldoBancario.h), which recomputes the running
// balances of the account in the same booking. Entries are never deleted here, only marked.
class TFrmLacamentoBanco : public TFrmCadastroExtras {
    Q_OBJECT
public:
    explicit TFrmLacamentoBanco(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    GrupoOpcoes* baixa = nullptr;          // "Sim" S, "Não" N
    GrupoOpcoes* debito_credito = nullptr; // "Crédito" C, "Débito" D
    TEditorValor* valor = nullptr;
    QToolButton* codigo_contaBotao = nullptr;
    QToolButton* codigo_despesaBotao = nullptr;
    QProgressBar* processo = nullptr;
    QLabel* cxLabel14 = nullptr;
    QLabel* Label_Saldo_Atual = nullptr;

    // The current balance of the account as the screen sees it: the entry being edited left out.
    // Shows the "Saldo Atual" labels when the search is by account and found rows.
    tulvar::Decimal Encontra_Saldo_Anterior(qint64 conta);

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void salvarClick() override;
    void abandonarClick() override;
    void ChavePesquisaPropertiesButtonClick() override;
    void valorPropertiesEditValueChanged();
    void debito_creditoPropertiesEditValueChanged();
    void codigo_contaPropertiesButtonClick();
    void codigo_contaPropertiesEditValueChanged();
    void codigo_despesaPropertiesButtonClick();
    void codigo_despesaPropertiesEditValueChanged();

protected:
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void montaControles();
    void mostraSaldos(const tulvar::TSaldosLancamento& s);
    void recalculaSaldosTela();
    std::optional<qint64> codigoEditado() const;
    std::optional<qint64> contaDoRegistro() const;
    void atualizaRotulos();
    bool pesquisaPorConta() const;

    // When the entry being edited was cleared: stamped when it is cleared or its amount changes.
    std::optional<QDateTime> dataBaixa_;
    tulvar::Decimal saldoAnterior_;
};

// Why an entry cannot be altered or deleted here (written by a payment, deleted already), or
// empty. `acao`: "alterar" or "excluir".
QString RecusaLancamentoBanco(const QString& acao, std::optional<qint64> lancamentoPagamento, bool excluido);
// The grid colour of an entry: light orange when deleted, pale green when cleared, else none.
std::optional<QColor> CorLancamentoBanco(bool excluido, bool baixa);

extern TFrmLacamentoBanco* FrmLacamentoBanco;
