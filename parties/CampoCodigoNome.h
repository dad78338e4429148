#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

// A code and its name, as the parties' report and label screens ask for a customer, a
// salesperson or a group: the code box takes digits only (up to 9); F6 or its button opens the
// lookup over the table; a typed code is checked when the box is left ("Código Não Encontrado !"
// clears it); the read-only name box shows the row's name, or "TODOS" while no code is chosen.
class TCampoCodigoNome : public QWidget {
    Q_OBJECT
public:
    // `nomeCodigo` and `nomeNome` are the two boxes' component names.
    TCampoCodigoNome(const QString& nomeCodigo, const QString& nomeNome, QWidget* parent = nullptr);

    QLineEdit* codigo = nullptr;
    QToolButton* botao = nullptr;
    QLineEdit* nome = nullptr;

    void setConexao(tulvar::db::Connection* c) { conexao_ = c; }
    // The table searched and checked (key `codigo`, name `nome`) and the lookup's title.
    void setTabela(const QString& tabela, const QString& tituloPesquisa);
    // What the name box reads while no code is chosen ("TODOS" unless set).
    void setNomeVazio(const QString& texto);
    // The name column when it is not `nome` (an account's `nome_conta`), and the lookup's captions.
    void setColunaNome(const QString& coluna, const QStringList& titulos = {});
    // The advanced lookup (typed conditions) over `colunas` ("codigo, nome, fantasia") with their
    // captions, in place of the simple one over the code and the name.
    void setPesquisaAvancada(const QString& colunas, const QStringList& titulos);
    // The key column when it is not `codigo` (a note's `codigo_cliente`).
    void setColunaCodigo(const QString& coluna) { colunaCodigo_ = coluna; }
    // The warning of a typed code that matches nothing, when not "Código Não Encontrado !".
    void setMensagemNaoEncontrado(const QString& texto) { naoEncontrado_ = texto; }
    const QString& tabela() const { return tabela_; }

    // The chosen code; nothing while the box is empty or the name reads "TODOS".
    std::optional<qint64> Codigo() const;
    bool vazio() const;

    // The lookup (F6 or the button): a confirmed row fills both boxes and emits `pesquisado`.
    void PropertiesButtonClick();
    // The typed code checked against the table.
    void PropertiesEditValueChanged();

    void setEnabled(bool on);
    // On a register: the typed code is looked up only while `guarda` holds (the row has unsaved
    // changes, or Salvar is enabled); unset, always. `focoAoFalhar` false leaves the focus where
    // it went after "Código Não Encontrado !".
    void setGuarda(std::function<bool()> guarda) { guarda_ = std::move(guarda); }
    void setFocoAoFalhar(bool foco) { focoAoFalhar_ = foco; }
    // A code of 0 read as no code: both boxes cleared, nothing looked up or said.
    void setZeroVazio(bool zero) { zeroVazio_ = zero; }

Q_SIGNALS:
    void pesquisado();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::db::Connection* conexao_ = nullptr;
    QString tabela_;
    QString titulo_;
    QString nomeVazio_ = QStringLiteral("TODOS");
    QString colunaNome_ = QStringLiteral("nome");
    QString colunaCodigo_ = QStringLiteral("codigo");
    QString colunasAvancada_; // empty: the simple lookup
    QString naoEncontrado_ = QStringLiteral("Código Não Encontrado !");
    QStringList titulos_;
    std::function<bool()> guarda_;
    bool focoAoFalhar_ = true;
    bool zeroVazio_ = false;
};
