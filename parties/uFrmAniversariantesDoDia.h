#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QWidget>

class QTableView;
class TFrmMenu;
namespace tulvar::ui {
class ResultModel;
}

// "Colaboradores fazendo Aniversário hoje!": the names of the salespeople whose birthday is the
// given day, shown by the main window's start-of-day timer. It only shows them; Esc closes it.
class TFrmAniversariantesDoDia : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAniversariantesDoDia(QWidget* parent = nullptr);
    ~TFrmAniversariantesDoDia() override;

    QTableView* Grade = nullptr;
    tulvar::ui::ResultModel* funcionarios = nullptr;

    // Lists the salespeople born on that day and month (any year).
    void Abre(tulvar::db::Connection& conexao, const QDate& hoje);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// The one instance of the window.
extern TFrmAniversariantesDoDia* FrmAniversariantesDoDia;

// The start-of-day step: the window made if needed, filled for `hoje` and shown at the top left
// of the main window's client area.
void AbreAniversariantesDoDia(TFrmMenu& menu, const QDate& hoje);
