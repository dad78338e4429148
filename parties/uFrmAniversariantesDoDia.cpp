/*
 * Lists the salespeople whose birthday falls on a given day. AbreAniversariantesDoDia obtains the
 * one window through MostraTela, has Abre run the query and then places the window. The rows go
 * into funcionarios, the model the grid reads, so a second call for another day replaces the list
 * in the same window.
 */
#include "parties/uFrmAniversariantesDoDia.h"

#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmAniversariantesDoDia* FrmAniversariantesDoDia = nullptr;

TFrmAniversariantesDoDia::TFrmAniversariantesDoDia(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmAniversariantesDoDia"));
    setWindowTitle(QString::fromUtf8("Colaboradores fazendo Aniversário hoje!"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Funcionários Fazendo Aniversário Hoje!"), this);
    titulo->setObjectName(QStringLiteral("Titulo"));
    layout->addWidget(titulo);
    funcionarios = new ui::ResultModel(this);
    funcionarios->setColumns({{QStringLiteral("nome"), QStringLiteral("Nomes dos Aniversariantes")}});
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(funcionarios);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->horizontalHeader()->setStretchLastSection(true);
    Grade->verticalHeader()->hide();
    layout->addWidget(Grade);
    resize(360, 260);
}

TFrmAniversariantesDoDia::~TFrmAniversariantesDoDia() {
    tulvar::ui::markClosing(this);
    // Cleared only when it names this window, so destroying another instance leaves the pointer as
    // it is.
    if (FrmAniversariantesDoDia == this)
        FrmAniversariantesDoDia = nullptr;
}

void TFrmAniversariantesDoDia::Abre(db::Connection& conexao, const QDate& hoje) {
    // Day and month are compared separately, so someone born on 29 February is listed on that date
    // in leap years only. A row with no birth date matches no day.
    funcionarios->setResult(conexao.exec(
        QStringLiteral("select nome from vendedores  where Extract('Day' from nascimento) = :pDia and "
                       "Extract('Month' from nascimento) = :pMes"),
        {{QStringLiteral("pDia"), hoje.day()}, {QStringLiteral("pMes"), hoje.month()}}));
}

void TFrmAniversariantesDoDia::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    });
}

void AbreAniversariantesDoDia(TFrmMenu& menu, const QDate& hoje) {
    TFrmAniversariantesDoDia* f =
        MostraTela(menu, FrmAniversariantesDoDia, [](TFrmMenu&) { return new TFrmAniversariantesDoDia(); });
    // MostraTela may give no window, and then there is nothing to fill or move.
    if (!f)
        return;
    f->Abre(menu.Conexao(), hoje);
    // Inside the main window the widget sits in a QMdiSubWindow, and moving the widget would shift
    // it within that frame, so the frame is moved.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget()))
        sub->move(0, 0);
    else
        f->move(0, 0);
}
