#pragma once

#include "parties/JanelaRelatorio.h"

#include <optional>

class QButtonGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;

// The frame of the receivables report screens (and of the consignment reports, which ask for a
// customer, a product or a seller the same way): the customer's code and name (F6 or the button
// searches the customers, a chosen one moves the focus to "&Confirmar"), "Tecle [F6] Para
// Pesquisar" in the status bar while a code box has the focus, the two buttons, the top-left
// placement, and from TJanelaRelatorio the period check, the matrix question and the page
// reports' parameters. The screen adds its own boxes to `grade` between the customer and the
// buttons.
class TJanelaRelatorioReceber : public TJanelaRelatorio {
    Q_OBJECT
public:
    TJanelaRelatorioReceber(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);

    TCampoCodigoNome* campoCodigo = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    // The row the screen's own boxes start on.
    static constexpr int kPrimeiraLinha = 2;
    QGridLayout* grade = nullptr;
    // The buttons and the status bar under the screen's own boxes; then the keys.
    void terminaTela(int linha);
    // A further code box that shows the search hint while it has the focus.
    void mostraDica(QLineEdit* codigo);
    // Radio buttons of `itens` in `colunas` columns inside `caixa`, numbered from 0, the first chosen.
    QButtonGroup* opcoes(QGroupBox* caixa, const QStringList& itens, int colunas);
    // "Período De: " + `de` + three blanks + "Até: " + `ate`, the dates as typed.
    QString textoPeriodo() const;
    // The code box over another table than the customers' (an account: "contas", its name column,
    // the lookup's title and captions), with the caption over the name and the empty name.
    void usaTabelaCodigo(const QString& tabela, const QString& titulo, const QString& colunaNome,
                         const QStringList& titulos, const QString& rotulo, const QString& nomeVazio);
    // A screen that asks for no code: the code row is hidden.
    void semCodigo();
    // The customer's code, or "Codigo Não Informado !" and the focus back on it.
    std::optional<qint64> cliente();

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QLineEdit*> dicas_;
    QLabel* rotuloCodigo_ = nullptr;
    QLabel* rotuloNome_ = nullptr;
};
