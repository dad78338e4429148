#pragma once

#include "shell/PesquisaDadosConsulta.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

class QHeaderView;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

// Remembers the widths of a grid's columns by position in a width file ("PS"/"PA" + table) of the
// user's configuration folder, ini format in UTF-8, rewritten whole when the window closes.
class TPropertiesStore : public QObject {
    Q_OBJECT
public:
    explicit TPropertiesStore(QObject* parent = nullptr);
    // The store's name ("PSclientes"), made of letters, digits and "_" only.
    QString StorageName;
    bool Active = false;
    // The folder of the width files: "tulvar" in the user's configuration folder.
    static QString Pasta();
    // "PS"/"PA" and the table list made a plain file name ("vendas2 v2" -> "vendas2_v2").
    static QString NomeArmazenamento(const QString& prefixo, const QString& tabela);
    QString Arquivo() const;
    // Stored widths override the header's; missing or unreadable entries leave it alone.
    void RestoreFrom(QHeaderView* header) const;
    // Writes the current widths; a file that cannot be written loses only the remembered widths.
    void StoreTo(const QHeaderView* header) const;
    // The remembered texts of edits (a screen's dates), by their component names: restored into
    // the edits that have one, and written from them; a file that cannot be read or written loses
    // only the remembered texts.
    void RestoreTexts(const QList<QLineEdit*>& edits) const;
    void StoreTexts(const QList<QLineEdit*>& edits) const;
    // Any other remembered value (a list's index, a choice), by component and property name;
    // `padrao` when the store has none or cannot be read.
    QString Value(const QString& componente, const QString& propriedade, const QString& padrao = {}) const;
    struct TValorLembrado {
        QString componente, propriedade, valor;
    };
    void StoreValues(const QList<TValorLembrado>& valores) const;
};

// What both search windows share: the fields the lookup fills, the grid over its query, the
// buttons, the keys the window sees before its controls, and the width memory.
class TFrmPesquisaComum : public QDialog {
    Q_OBJECT
public:
    ~TFrmPesquisaComum() override;

    // Set when the window is shown; cleared only by cancelling.
    bool PesquisaConfirmada = false;
    TPesquisaQuery* Tabela = nullptr;
    QString ColunasSelect;
    QString NomeTabelaPesquisa;
    QString NomeColunaPesquisa;
    QString FiltrarPesquisa;
    // Values of the named parameters of the filter lines.
    tulvar::db::Params ParametrosFiltro;

    QLineEdit* ChavePesquisa = nullptr;
    QTableView* Grid = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;
    TPropertiesStore* cxPropertiesStore1 = nullptr;

    // Binds the grid to the query (the window's data source).
    void LigaTabela(TPesquisaQuery* tabela);

    void confirmarClick();
    void cancelarClick();
    void GridDblClick();

protected:
    TFrmPesquisaComum(QWidget* parent, int largura, int altura);
    // The window's top panel goes above the grid.
    void ColocaPainelSuperior(QWidget* painel);
    // Key preview on every control (call once the controls exist).
    void LigaTeclas();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    virtual void FormShow() = 0;
    virtual void TeclaEsc() = 0;
    // A key in the search box; true when consumed.
    virtual bool TeclaChavePesquisa(QKeyEvent* event);

private:
    void SincronizaGrid(int row);
    QVBoxLayout* layout_ = nullptr;
};

// A line edit that turns what is typed into capitals.
void ComoMaiusculas(QLineEdit* edit);
