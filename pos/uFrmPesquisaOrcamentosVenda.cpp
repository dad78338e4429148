/*
 * Lets the operator pick one of a customer's open quotes and hands its number back through an int
 * owned by the caller. PesquisaOrcamentosVenda queries the quotes, fills the grid and runs the
 * dialog. GridDblClick writes the chosen number, and done sets it to 0 when the dialog ends in
 * another way. The dialog keeps a reference to that int, so it must outlive the dialog.
 */
#include "pos/uFrmPesquisaOrcamentosVenda.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "shell/DelegadoMoeda.h"
#include "shell/FiltroGrade.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

// A QPointer turns null by itself when the dialog is destroyed, so it cannot be left dangling.
QPointer<TfrmPesquisaOrcamentosVEnda> frmPesquisaOrcamentosVEnda;

namespace tulvar::pos {

// The last day of validity is included: a quote issued on 10 March with 5 days is listed up to 15
// March. A quote whose date or number of days is null fails the comparison and is left out.
db::Result LeOrcamentosAbertos(db::Connection& c, qint64 codigoCliente, const QDate& hoje) {
    return c.exec(
        QStringLiteral("select numero, emissao, nome_cliente, total_vista, total_prazo from orcamentos1 "
                       "where (codigo_cliente = :nCod) AND (lancado = :pS) AND(VENDA = :pN) and "
                       "(emissao + qtd_dias_validade_precos >= :Data) ORDER BY numero"),
        {{QStringLiteral("nCod"), codigoCliente},
         {QStringLiteral("pS"), QStringLiteral("S")},
         {QStringLiteral("pN"), QStringLiteral("N")},
         {QStringLiteral("Data"), hoje}});
}

} // namespace tulvar::pos

// The window hints are listed one by one, which leaves the title bar with minimize and close but
// without maximize.
TfrmPesquisaOrcamentosVEnda::TfrmPesquisaOrcamentosVEnda(int& numeroorcamento, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      numeroorcamento_(numeroorcamento) {
    setObjectName(QStringLiteral("frmPesquisaOrcamentosVEnda"));
    setWindowTitle(QStringLiteral("Pesquisa de Orçamentos"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Orçamentos Emitidos para o Cliente: "), this));
    lblNomeCliente = new QLabel(this);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    lblNomeCliente->setStyleSheet(QStringLiteral("color: #800000;"));
    v->addWidget(lblNomeCliente);
    filtro = new QLineEdit(this);
    filtro->setObjectName(QStringLiteral("filtro"));
    v->addWidget(filtro);
    GridTmpOrcamentos2 = new QTableView(this);
    GridTmpOrcamentos2->setObjectName(QStringLiteral("GridTmpOrcamentos2"));
    GridTmpOrcamentos2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTmpOrcamentos2->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridTmpOrcamentos2->setSelectionMode(QAbstractItemView::SingleSelection);
    GridTmpOrcamentos2->verticalHeader()->hide();
    v->addWidget(GridTmpOrcamentos2, 1);
    orcamentos = new ui::ResultModel(this);
    orcamentos->setColumns({{QStringLiteral("numero"), QStringLiteral("Número")},
                            {QStringLiteral("nome_cliente"), QStringLiteral("Cliente")},
                            {QStringLiteral("emissao"), QStringLiteral("EMISSÃO")},
                            {QStringLiteral("total_vista"), QStringLiteral("TOTAL A VISTA")},
                            {QStringLiteral("total_prazo"), QStringLiteral("TOTAL A PRAZO")}});
    GridTmpOrcamentos2->setModel(orcamentos);
    // Positions of the two totals in the column list above; they must be changed if that order
    // changes.
    for (int coluna : {3, 4})
        GridTmpOrcamentos2->setItemDelegateForColumn(coluna, new TDelegadoMoeda(GridTmpOrcamentos2));
    Filtro = new TFiltroGrade(GridTmpOrcamentos2, filtro);
    ui::connectGuarded(GridTmpOrcamentos2, &QTableView::doubleClicked, this,
                       [this](const QModelIndex& i) { GridDblClick(i); });
    frmPesquisaOrcamentosVEnda = this;
}

TfrmPesquisaOrcamentosVEnda::~TfrmPesquisaOrcamentosVEnda() {
    tulvar::ui::markClosing(this);
    if (frmPesquisaOrcamentosVEnda == this)
        frmPesquisaOrcamentosVEnda = nullptr;
}

void TfrmPesquisaOrcamentosVEnda::GridDblClick(const QModelIndex& i) {
    if (!i.isValid())
        return;
    // The number is looked up by field name, so it does not depend on the column order or on the
    // cell that was clicked. A null number becomes 0, the same as no choice.
    numeroorcamento_ =
        int(orcamentos->integer(i.row(), orcamentos->fieldIndex(QStringLiteral("numero"))).value_or(0));
    // Must be set before accept, which calls done: with the flag still false, done would wipe the
    // number just written.
    fechou = true;
    accept();
}

// Accepting, Esc and the close button all pass through here, which makes it the one place to clear
// the number.
void TfrmPesquisaOrcamentosVEnda::done(int r) {
    // Any way out but the double click leaves the sale without a quote.
    if (!fechou)
        numeroorcamento_ = 0;
    QDialog::done(r);
}

void TfrmPesquisaOrcamentosVEnda::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::centerOnScreen(this);
    // The filter line comes first in the layout, but the focus goes to the grid so that the arrow
    // keys move between quotes at once.
    GridTmpOrcamentos2->setFocus();
}

void TfrmPesquisaOrcamentosVEnda::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        // A key that enterMovesOn takes does not reach QDialog.
        if (ui::enterMovesOn(this, e))
            return;
        QDialog::keyPressEvent(e); // Esc closes
    });
}

int PesquisaOrcamentosVenda(QWidget* pai, db::Connection& c, qint64 codigoCliente, const QString& nomeCliente,
                            int& numeroorcamento) {
    ui::Modal<TfrmPesquisaOrcamentosVEnda> janela(numeroorcamento, pai);
    janela->lblNomeCliente->setText(nomeCliente);
    janela->orcamentos->setResult(pos::LeOrcamentosAbertos(c, codigoCliente, Clock::today()));
    // An empty result has no first row to select; the dialog is still shown, with an empty grid.
    if (janela->orcamentos->rowCount() > 0)
        janela->GridTmpOrcamentos2->setCurrentIndex(janela->orcamentos->index(0, 0));
    janela.exec();
    // If the dialog was destroyed while it was running, done may not have been called, and the
    // number the caller passed in would come back as if it had been chosen.
    if (!janela)
        numeroorcamento = 0;
    return numeroorcamento;
}
