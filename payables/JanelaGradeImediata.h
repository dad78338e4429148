#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "payables/ModeloGradeImediata.h"

#include <QAbstractItemDelegate>
#include <QSet>

class QGroupBox;
class QPushButton;
class QTableView;
class TDelegadoGradeImediata;

// The frame of the grids where every cell edit is stored at once (payables, expense and revenue
// categories): the group "Ações" with " &Incluir - [F2] ", "&Excluir - [F3] " and
// "[F6] - Pesquisar", the grid over its model, and the keys: Esc closes unless a cell is being
// edited, F2, F3 and F6 press the buttons (F6 in a code cell's editor opens that column's lookup
// instead), Enter moves to the next cell, and rows are added and deleted only by the buttons.
class TJanelaGradeImediata : public TJanelaCatalogo {
    Q_OBJECT
public:
    TJanelaGradeImediata(const QString& caption, QWidget* parent, tulvar::db::Connection* conexao);
    ~TJanelaGradeImediata() override;

    QGroupBox* acoes = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Pesquisar = nullptr;
    QTableView* grade = nullptr;

    tulvar::payables::TModeloGradeImediata* modelo() const { return modelo_; }
    int linhaAtual() const;
    // A cell's editor is open.
    bool editandoCelula() const { return editor_ != nullptr; }

    virtual void incluirClick() = 0;
    virtual void excluirClick() = 0;
    virtual void PesquisarClick() = 0;

protected:
    // Makes the grid over the model; the columns in `digitos` take digits only, those in `codigos`
    // are code cells whose editor opens a lookup with F6.
    void montaGrade(tulvar::payables::TModeloGradeImediata* modelo, const QSet<int>& digitos,
                    const QSet<int>& codigos = {});
    // The cell focused, the grid focused and the cell's editor opened.
    void editaCelula(const QModelIndex& i);
    void focaUltima();
    // The lookup of a code cell (its editor's F6); the chosen row is stored by the screen.
    virtual void pesquisaCodigo(int /*coluna*/) {}
    // The cell being edited left without writing what was typed (a lookup's choice replaces it).
    void abandonaEdicao();
    // An editor was opened on the column, and one was closed.
    virtual void editorAberto(int /*coluna*/) {}
    virtual void editorFechado() {}
    // Enter: the next cell (past hidden ones, on to the next row).
    virtual void proximaCelula();

    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::payables::TModeloGradeImediata* modelo_ = nullptr;
    TDelegadoGradeImediata* delegado_ = nullptr;
    QSet<int> codigos_;
    QWidget* editor_ = nullptr;
    int colunaEditor_ = -1;
};
