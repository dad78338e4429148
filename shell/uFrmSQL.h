#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"

#include <QWidget>

class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTableView;

// What a statement of the console gave.
struct TRespostaSQL {
    tulvar::db::Result Resultado;
    // The statement returns rows (a query, also one with no rows).
    bool TemLinhas = false;
    qint64 Afetadas = 0;
    // The statement left a transaction open (a BEGIN of its own), which was rolled back.
    bool TransacaoDesfeita = false;
};

// The statement of the console: the selected part of the text when there is one, else all of it,
// without blanks at the ends.
QString ComandoDoConsole(const QString& texto, const QString& selecao);
// Runs a statement as typed, on its own and committed at once like every statement of the
// connection. A transaction it leaves open is rolled back, so that the program's later statements
// never run inside it. Errors reach the caller (db::Error).
TRespostaSQL ExecutaSQLConsole(tulvar::db::Connection& conexao, const QString& comando);

// The SQL console of the "&Utilitários" menu ("Manipulação de SQL", menu item ManipulaodeSQL1):
// an MDI child the main window creates into FrmSQL when empty and shows. Who may open it is
// decided by the right to that menu item alone; a new user has no right to it unless given it.
class TFrmSQL : public QWidget {
    Q_OBJECT
public:
    // `conexao`: the connection the statements run on; none: the data module's.
    explicit TFrmSQL(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmSQL() override;

    QPlainTextEdit* codigo = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QWidget* Resultado = nullptr;
    QWidget* Resposta = nullptr;
    QTableView* resultado = nullptr;
    QPlainTextEdit* respostas = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The query whose rows the grid shows (the grid's data source).
    tulvar::ui::ResultModel* tabela = nullptr;

    // F5 in the statement box.
    void codigoKeyDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    tulvar::db::Connection* conexao_;
};

extern TFrmSQL* FrmSQL;
