/*
 * Shows a supplier's bills on three tabs whose grids all display one shared model. Selecting a tab
 * runs the change handler, which asks the callback for the supplier code, turns the tab index into
 * the kind of bill, sets the matching columns and opens the query. Because the model is shared, it
 * holds the rows of one tab at a time and is refilled on each switch. The connection is kept by
 * reference and must outlive the page.
 */
#include "parties/FinanceiroFornecedor.h"

#include "parties/CadastroFornecedores.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

FinanceiroFornecedor::FinanceiroFornecedor(db::Connection& conexao,
                                           std::function<std::optional<qint64>()> fornecedor, QWidget* parent)
    : QWidget(parent), conexao_(conexao), fornecedor_(std::move(fornecedor)) {
    setObjectName(QStringLiteral("PaginaFinanceiro"));
    auto* l = new QVBoxLayout(this);
    ControlContasPagas = new QTabWidget;
    ControlContasPagas->setObjectName(QStringLiteral("ControlContasPagas"));
    l->addWidget(ControlContasPagas);
    ContasPagas = new ui::ResultModel(this);
    ContasPagas->setObjectName(QStringLiteral("ContasPagas"));
    // Builds one grid over the shared model and adds it as the next tab; the tab widget then owns
    // it. The double click is passed on without an index, so a listener has to find the chosen row
    // itself.
    const auto grade = [this](const char* nome, const QString& titulo) {
        auto* g = new QTableView;
        g->setObjectName(QLatin1String(nome));
        g->setModel(ContasPagas);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->horizontalHeader()->setStretchLastSection(true);
        ControlContasPagas->addTab(g, titulo);
        ui::connectGuarded(g, &QTableView::doubleClicked, this, [this] { Q_EMIT linhaEscolhida(); });
        return g;
    };
    // The order of these three calls fixes the tab indexes, which are cast straight to
    // ContasFornecedor; moving a tab means keeping the enumeration in step.
    GridPagas = grade("GridPagas", QStringLiteral("Contas Pagas"));
    GridAPagar = grade("GridAPagar", QStringLiteral("Contas a Pagar"));
    GridAtraso = grade("GridAtraso", QStringLiteral("Contas em Atraso"));
    // Connected after the tabs exist, because adding the first tab to an empty QTabWidget already
    // emits currentChanged and would start a load inside the constructor.
    ui::connectGuarded(ControlContasPagas, &QTabWidget::currentChanged, this,
                       [this] { ControlContasPagasChange(); });
}

void FinanceiroFornecedor::ControlContasPagasChange() {
    const auto codigo = fornecedor_();
    if (!codigo)
        return;
    const auto contas = ContasFornecedor(ControlContasPagas->currentIndex());
    // The two kinds of column set differ in number and field names, so the model is cleared before
    // the new set is given and the query opened.
    ContasPagas->clear();
    if (contas == ContasFornecedor::Pagas)
        ContasPagas->setColumns({{QStringLiteral("lancamento"), QStringLiteral("Lançamento")},
                                 {QStringLiteral("numero"), QStringLiteral("Numero")},
                                 {QStringLiteral("data_recebimento"), QStringLiteral("Data Pagamento")},
                                 {QStringLiteral("total"), QStringLiteral("Total Pago")},
                                 {QStringLiteral("historico"), QStringLiteral("Histórico")}});
    else
        ContasPagas->setColumns({{QStringLiteral("emissao"), QStringLiteral("Emissão")},
                                 {QStringLiteral("vencimento"), QStringLiteral("Vencimento")},
                                 {QStringLiteral("documento"), QStringLiteral("Documento")},
                                 {QStringLiteral("valor"), QStringLiteral("Valor R$")}});
    ContasPagas->openPaged(conexao_, SqlContasFornecedor(contas), {{QStringLiteral("nCod"), *codigo}}, 200);
}
