#pragma once

#include "parties/ControlesCadastro.h"
#include "payables/TransferenciasFixas.h"

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

class QToolButton;
class TDelegadoListaFixas;

// What the fixed expense and fixed revenue registers share: a window that fills the screen, a
// record page that starts editing as the clerk types (with the hints of that edit), code fields
// beside their disabled names, radio groups whose click starts the edit, and a lookup list shown
// by name in the grid.
class TCadastroFixas : public TFrmCadastroExtras {
    Q_OBJECT
public:
    TCadastroFixas(DeclaracaoCadastro declaracao, QWidget* parent, tulvar::db::Connection* conexao);

    // The declaration both share: the skin step, the row written by its `id` (not offered in the
    // search), the record page that edits as the clerk types.
    static DeclaracaoCadastro Declaracao(const QString& caption, const QString& tabela, const QString& foco);

    // The ellipsis of a code field.
    QToolButton* botaoCodigo(const QString& coluna) const;

    // A code typed into a code field, checked against its table (only while the row is edited):
    // found, the name is shown; not found, both are cleared with "Código Não Encontrado !" and the
    // focus stays; emptied, both are cleared.
    void CodigoPropertiesEditValueChanged(const QString& coluna);
    // The lookup of a code field: starts the edit when none is open, fills the code and the name.
    void CodigoPropertiesButtonClick(const QString& coluna);

public Q_SLOTS:
    void incluirClick() override;

protected:
    // The transfer button of the search page ("[F9] - …"), also on F9 wherever the focus is.
    QPushButton* CriaTransferir(const QString& texto, const QString& dica, const std::function<void()>& acao);
    // The month's transfer of the stored rows, whatever the record page holds: asks `pergunta`,
    // then runs `transferencia` over the clock's month; a failure shows "Ocorreru um erro
    // inesperado!!" (nothing of it was stored). Nothing on No or after a failure.
    using Transferencia = tulvar::payables::TransferenciaFixas (*)(tulvar::db::Connection&, const QDate&);
    std::optional<tulvar::payables::TransferenciaFixas> TransfereMes(const QString& pergunta,
                                                                     Transferencia transferencia);
    // The grid's money column and its column shown through a list; the list's delegate.
    TDelegadoListaFixas* ColunasGrade(int colunaValor, int colunaLista);
    // The declared editor `codigo` becomes a code field over `tabela` (key `codigo`, name `nome`),
    // with the lookup `titulo`; `nome` is its disabled name. `teclaF6`: F6 in the code presses
    // the ellipsis.
    void LigaCodigo(const QString& codigo, const QString& nome, const QString& tabela, const QString& titulo,
                    bool teclaF6);
    // A radio group over a column's values, placed by the caller.
    GrupoOpcoes* Opcoes(const QString& coluna, const QString& titulo);
    // The columns of a new row before the clerk types (the defaults the table would give).
    virtual void PreencheNovo() {}
    // A code field's value has changed to `codigo` (found, chosen or emptied).
    virtual void CodigoMudou(const QString& /*coluna*/) {}

    void AfterInsert() override;
    void AfterEdit() override;
    bool FormKeyDown(QKeyEvent* event) override;
    QString ChecaGravacao(Valores& valores) override;

    // Names of the code fields (and any other disabled editors) saved with the row.
    QStringList desabilitadosGravados;

private:
    struct CampoCodigo {
        QString codigo, nome, tabela, titulo;
        QToolButton* botao = nullptr;
        bool teclaF6 = false;
    };
    const CampoCodigo* campoCodigo(const QString& coluna) const;
    QList<CampoCodigo> codigos_;
};

// A code column of a grid shown by the name a list gives it (a payment form's description).
class TDelegadoListaFixas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setNomes(QHash<QString, QString> nomes) { nomes_ = std::move(nomes); }
    QString displayText(const QVariant& valor, const QLocale& local) const override;

private:
    QHash<QString, QString> nomes_;
};

// The items of a lookup list from a query's rows (name in column 0, code in column 1), the list's
// names by code for the grid.
QHash<QString, QString> PreencheListaFixas(QComboBox* lista, const tulvar::db::Result& linhas);
