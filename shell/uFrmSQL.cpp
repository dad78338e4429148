/*
 * Shows a box for SQL text above two tabs, one with the rows a command returns and one with
 * messages. F5 in the box takes the selected text or all of it, runs it on the window's connection
 * and chooses the tab by the outcome. Running is a free function without widgets, which rolls back
 * a transaction that the command opened and left open. Database errors pass through it and end as
 * text in the message tab.
 */
#include "shell/uFrmSQL.h"

#include "platform/ui/Guard.h"
#include "startup/uBancoDados.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace tulvar;

TFrmSQL* FrmSQL = nullptr;

QString ComandoDoConsole(const QString& texto, const QString& selecao) {
    return (selecao.isEmpty() ? texto : selecao).trimmed();
}

TRespostaSQL ExecutaSQLConsole(db::Connection& conexao, const QString& comando) {
    // A transaction that was already open belongs to the caller; only one that the command opened
    // itself is rolled back below.
    const bool antes = conexao.inTransaction();
    TRespostaSQL r;
    try {
        r.Resultado = conexao.execBatch(comando);
    } catch (const db::Error&) {
        // A batch can fail after its own BEGIN, so that transaction is ended here before the error
        // goes on to the caller.
        if (!antes && conexao.inTransaction())
            conexao.execBatch(QStringLiteral("ROLLBACK"));
        throw;
    }
    // With "BEGIN; UPDATE ..." and no COMMIT, `antes` is false and a transaction is now open, so
    // the update is undone and the caller is told.
    if (!antes && conexao.inTransaction()) {
        conexao.execBatch(QStringLiteral("ROLLBACK"));
        r.TransacaoDesfeita = true;
    }
    // Columns are counted and not rows, so a SELECT that finds nothing still goes to the grid.
    r.TemLinhas = r.Resultado.columns() > 0;
    r.Afetadas = r.Resultado.affected();
    return r;
}

TFrmSQL::TFrmSQL(QWidget* parent, db::Connection* conexao)
    : QWidget(parent), conexao_(conexao ? conexao : &BancoDados->Conexao) {
    setObjectName(QStringLiteral("FrmSQL"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("COnsultaSQL"));
    resize(760, 520);
    auto* l = new QVBoxLayout(this);
    codigo = new QPlainTextEdit(this);
    codigo->setObjectName(QStringLiteral("codigo"));
    codigo->setFixedHeight(140);
    codigo->installEventFilter(this);
    l->addWidget(codigo);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    Resultado = new QWidget;
    Resultado->setObjectName(QStringLiteral("Resultado"));
    auto* l1 = new QVBoxLayout(Resultado);
    resultado = new QTableView(Resultado);
    resultado->setObjectName(QStringLiteral("resultado"));
    resultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela = new ui::ResultModel(this);
    tabela->setObjectName(QStringLiteral("tabela"));
    resultado->setModel(tabela);
    l1->addWidget(resultado);
    Resposta = new QWidget;
    Resposta->setObjectName(QStringLiteral("Resposta"));
    auto* l2 = new QVBoxLayout(Resposta);
    respostas = new QPlainTextEdit(Resposta);
    respostas->setObjectName(QStringLiteral("respostas"));
    respostas->setReadOnly(true);
    l2->addWidget(respostas);
    cxPageControl1->addTab(Resultado, QStringLiteral("Resultado"));
    cxPageControl1->addTab(Resposta, QStringLiteral("Resposta"));
    l->addWidget(cxPageControl1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Pressione F5 para Executar o SQL"));
    l->addWidget(StatusBar1);
    setFocusProxy(codigo);
}

TFrmSQL::~TFrmSQL() {
    tulvar::ui::markClosing(this);
    if (FrmSQL == this)
        FrmSQL = nullptr;
}

void TFrmSQL::codigoKeyDown() {
    // Qt gives the line breaks of a selection as U+2029; without turning them into newlines a "--"
    // comment would swallow the lines after it.
    const QString comando = ComandoDoConsole(
        codigo->toPlainText(), codigo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    cxPageControl1->setCurrentWidget(Resultado);
    tabela->clear();
    try {
        TRespostaSQL r = ExecutaSQLConsole(*conexao_, comando);
        if (r.TemLinhas) {
            tabela->setResult(std::move(r.Resultado));
        } else {
            respostas->setPlainText(QStringLiteral("Comando executado. Linhas afetadas: %1").arg(r.Afetadas));
            cxPageControl1->setCurrentWidget(Resposta);
        }
        // This comes last because it must replace the count of affected lines, whose changes were
        // undone, and bring the message forward even over a grid of rows.
        if (r.TransacaoDesfeita) {
            respostas->setPlainText(
                QStringLiteral("O comando deixou uma transação aberta, que foi desfeita: no "
                               "console cada comando é gravado por si."));
            cxPageControl1->setCurrentWidget(Resposta);
        }
    } catch (const db::Error& e) {
        respostas->clear();
        cxPageControl1->setCurrentWidget(Resposta);
        // The database's own words, as a console shows them; ours when it said nothing (a lost
        // connection).
        const QString texto = e.serverMessage().isEmpty() ? e.message() : e.serverMessage();
        respostas->setPlainText(QString(texto).replace(u'\n', u' '));
    }
}

bool TFrmSQL::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (watched == codigo && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F5) {
                codigoKeyDown();
                return true;
            }
            // Enter moves the focus on and adds no line to the text; a command of several lines
            // can be pasted.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // WA_DeleteOnClose makes this end in the window's deletion, which Qt defers, so
                // the filter can still return.
                close();
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

void TFrmSQL::keyPressEvent(QKeyEvent* event) {
    tulvar::ui::guarded([&] {
        // Reached when the focus is outside the statement box and the focused control lets the key
        // through.
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}
