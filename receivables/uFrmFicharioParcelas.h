#pragma once

#include "catalogue/uFrmCadastro.h"

class QPlainTextEdit;
class QToolButton;

// "Fichário De Parcelas": the installment plans, each up to 36 day offsets from the sale and the
// description the window builds from them. The plans are walked one at a time (first, previous,
// next, last, or picked in the lookup); no two plans may share a description.
class TFrmFicharioParcelas : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmFicharioParcelas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QPlainTextEdit* MemoDescricao = nullptr;
    QToolButton* btnPrimeiro = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProximo = nullptr;
    QToolButton* btnUltimo = nullptr;
    QToolButton* btnPesquisa = nullptr;

    // The day field of installment `n` (1 … 36).
    QLineEdit* campoParcela(int n) const;
    // The trimmed description of the plan shown when editing began (empty for a new plan).
    const QString& DescParc() const { return descParc_; }

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void salvarClick() override;
    void btnPrimeiroClick();
    void btnAnteriorClick();
    void btnProximoClick();
    void btnUltimoClick();
    void btnPesquisaClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormCloseQuery() override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaPainel();
    void MontaDescricao();
    void vaiPara(int linha);
    QString descParc_;
};

// The open window, empty while none is.
extern TFrmFicharioParcelas* FrmFicharioParcelas;
