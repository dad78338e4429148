#pragma once

#include "cash/SangriaSuprimento.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QStatusBar;
class QToolButton;

// The expense of a withdrawal or the revenue of a supply: "Código" (digits only, at most 9) with
// its search button (also F6), and the read-only name. A typed code is looked up when its box is
// left: found, its name shows; not found, both boxes empty with "Código Não Encontrado !" and the
// focus back on the code; an empty code empties the name. While the code has the focus the
// status bar reads "Tecle [F6] Para Pesquisar".
class TCampoClassificacaoCaixa : public QWidget {
    Q_OBJECT
public:
    // `nomeCodigo`, `nomeNome`: the boxes' component names ("codigo_despesa", "nome_despesa").
    TCampoClassificacaoCaixa(tulvar::db::Connection& conexao, const TTipoMovimentoManual& tipo,
                             const QString& nomeCodigo, const QString& nomeNome, QStatusBar* barra,
                             QWidget* parent = nullptr);

    QLineEdit* codigo = nullptr;
    QToolButton* botao = nullptr;
    QLineEdit* nome = nullptr;

    // The chosen code (nothing while the box is empty) and its name.
    std::optional<qint64> Codigo() const;
    QString Nome() const;
    void limpa();

    // The lookup "Pesquisa De Despesas" / "… Receitas" on the name; a confirmed row fills both
    // boxes and emits `escolhido`.
    void BotaoClick();
    void CodigoExit();

Q_SIGNALS:
    void escolhido();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostraNome(const QString& n);

    tulvar::db::Connection& conexao_;
    const TTipoMovimentoManual& tipo_;
    QStatusBar* barra_;
};
