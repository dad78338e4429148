#pragma once

#include "shell/PesquisaDadosConsulta.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// The one lookup of the system: a screen says which table to search, which column is the key,
// which column the user's text is matched against, which columns to show and the extra
// conditions; Execute opens a modal search window and tells whether the user confirmed a row,
// which the screen then reads from ResultadoPesquisa.
//
//     TPesquisaDados p(this);
//     p.setConnection(&BancoDados->Conexao);
//     p.TabelaPesquisa.Nome = "clientes"; p.TabelaPesquisa.ChavePrimaria = "codigo";
//     p.TabelaPesquisa.ColunaPesquisa = "nome";
//     p.TabelaPesquisa.SelectColunas = {"codigo, nome, endereco, credito, spc"};
//     if (p.Execute()) cliente = *p.ResultadoPesquisa().FieldInteger("codigo");
//
// Table, column and select names are written by the screen's code and must be plain names
// (optionally qualified, with aliases); filter lines are conditions written by the code, with
// any run-time value passed as a named parameter in ParametrosFiltro, never spliced into the text.

enum TPesquisaDadosTipoPesquisa { pdAvancada, pdSimples };

// What is searched.
struct TTabelaPesquisa {
    QString ChavePrimaria;
    QString ColunaPesquisa;
    // A table, or a FROM list of tables with aliases joined by the filter lines.
    QString Nome;
    // Joined with one blank each, so lines spread over several carry their own commas.
    QStringList SelectColunas{QStringLiteral("*")};
    // Each line one complete condition, joined with " AND " (a condition with OR brings its own
    // parentheses).
    QStringList FiltrarPesquisa{QStringLiteral("1 = 1")};
    // When not empty the window opens already showing the rows that match it.
    QString ValorPadrao;
};

// Columns of the result grid.
struct TGridPesquisa {
    // Captions by position; a missing or blank line leaves the field name.
    QStringList DescricaoColunas;
    // How many leading result fields are shown; below 1 or more than the result has: all.
    int NumeroColunas = 2;
    // Widths in pixels by position; a missing, blank or non-positive line leaves the default.
    QStringList TamanhoColunas;
};

// Size of the search window; 0 keeps the designed size.
struct TFormPesquisa {
    int Comprimento = 0; // width
    int Largura = 0;     // height
};

class TFrmPesquisaComum;

class TPesquisaDados : public QObject {
    Q_OBJECT
public:
    explicit TPesquisaDados(QObject* owner = nullptr);
    ~TPesquisaDados() override;

    tulvar::db::Connection* Connection() const { return connection_; }
    void setConnection(tulvar::db::Connection* connection);

    TFormPesquisa FormPesquisa;
    TGridPesquisa GridPesquisa;
    // Optional style sheets for the window's labels and its edit boxes.
    QString StyleControllerLabels;
    QString StyleControllerOutros;
    TTabelaPesquisa TabelaPesquisa;
    TPesquisaDadosTipoPesquisa TipoPesquisa = pdSimples;
    QString TituloPesquisa = QStringLiteral("Pesquisa De ");
    // Values of the named parameters the filter lines use (":pLoja").
    tulvar::db::Params ParametrosFiltro;
    // The parent of the search window (the screen that asks); none: a top-level window.
    QPointer<QWidget> JanelaPai;

    // Shows the search window modally; true when the user closed it without cancelling and the
    // key column of the current row is not null. Errors of the settings or of the opening query
    // reach the caller (EPesquisaDados, db::Error); nothing is shown then.
    bool Execute();

    // Stays open after Execute on the row the user last stood on, until the next Execute.
    TPesquisaQuery& ResultadoPesquisa() { return resultado_; }
    const TPesquisaQuery& ResultadoPesquisa() const { return resultado_; }

private:
    void Prepara(TFrmPesquisaComum& janela);
    tulvar::db::Connection* connection_ = nullptr;
    TPesquisaQuery resultado_;
};
