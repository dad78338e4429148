#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QComboBox;
class QMenu;
class QAction;
class QTableWidget;
class QTableWidgetItem;
class TFrmMenu;
namespace tulvar::db {
class Connection;
}

// "Agenda de Compromissos": one salesperson's day in fixed time slots, into which the user writes
// customers and notes, blocks slots and marks rescheduled ones. Every change is posted at once.
class TFrmAgenda : public QWidget {
    Q_OBJECT
public:
    TFrmAgenda(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmAgenda() override;

    // Grid columns.
    enum Coluna { ColHora, ColCodigo, ColCliente, ColTelefone, ColObs };

    QComboBox* cbfuncionario;
    QCalendarWidget* data;
    QTableWidget* grid;
    QMenu* PopupMenu;
    QAction* BloquearHorario1;
    QAction* Remarcado1;

    // The opening: salespeople, the station's settings and the first salesperson's day.
    void FormCreate();
    void cbfuncionarioPropertiesEditValueChanged();
    void dataClick();
    void geraAgendaDia(int codigo_vendedor);
    // The code column's buttons: the customer search (F6) and the new-customer register (F7).
    void PesquisaCliente();
    void NovoCliente();
    void BloquearHorario1Click();
    void Remarcado1Click();

    // The new-customer register, opened by its subsystem; empty: not available yet.
    static std::function<void(QWidget* pai)>& AbreCadastroClientes();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AtualizaCaption();
    void MostraDia();
    void PintaLinha(int linha);
    void itemChanged(QTableWidgetItem* item);
    void Grava(int linha);
    int CodigoSlot(int linha) const;
    int intervalo_ = 0;
    bool parametros_ = false;
    bool criada_ = false;
    bool preenchendo_ = false;
    tulvar::db::Connection& conexao_;
    int estacao_;
};

extern TFrmAgenda* FrmAgenda;

// Creates the agenda window in the main window's client area when it is not open, and shows it.
TFrmAgenda* AbreAgenda(TFrmMenu& menu);

// Fills the main window's "Agenda do Dia" box with the remaining appointments of the day (every
// salesperson), or hides it when there are none.
void ListarCompromissos(TFrmMenu& menu);
