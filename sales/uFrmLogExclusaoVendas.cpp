/*
 * Shows the products deleted from sales within a period in a grid that cannot be edited. The
 * constructor builds two masked dates holding today and reads the list once; after that each
 * change in the text of the end date runs the query again, provided both dates can be read.
 * Changing the start date reads nothing by itself. Enter moves on from a date, and Escape closes
 * the window.
 */
#include "sales/uFrmLogExclusaoVendas.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmLogExclusaoVendas* FrmLogExclusaoVendas = nullptr;

namespace tulvar::sales {

db::Result LeExclusoesVenda(db::Connection& c, const QDate& de, const QDate& ate) {
    // Both ends belong to the period, and a start after the end gives an empty list.
    return c.exec(
        QStringLiteral("select * from logExclusoesVenda where data between :pDe and :pAte order by data, "
                       "codigo_produto"),
        {{QStringLiteral("pDe"), de}, {QStringLiteral("pAte"), ate}});
}

} // namespace tulvar::sales

namespace {
QLineEdit* Data(QWidget* pai, const char* nome) {
    auto* d = new QLineEdit(pai);
    d->setObjectName(QLatin1String(nome));
    // In this mask a digit may be left out and a blank marks its place, so a half-typed date is
    // possible and DataDe has to refuse it.
    d->setInputMask(QStringLiteral("00/00/0000; "));
    d->setText(formatDate(Clock::today()));
    return d;
}
// Text that cannot be read and a date that does not exist both come back empty, so the caller has
// one case to test.
std::optional<QDate> DataDe(const QLineEdit* e) {
    const auto d = parseScreenDate(e->text());
    return d && d->isValid() ? d : std::nullopt;
}
} // namespace

TFrmLogExclusaoVendas::TFrmLogExclusaoVendas(db::Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("FrmLogExclusaoVendas"));
    setWindowTitle(QString::fromUtf8("Logs de Exclusões de Vendas"));
    auto* v = new QVBoxLayout(this);
    auto* periodo = new QGroupBox(QStringLiteral("Periodo das Vendas"), this);
    auto* topo = new QHBoxLayout(periodo);
    topo->addWidget(new QLabel(QStringLiteral("De  :"), periodo));
    Ini = Data(periodo, "Ini");
    topo->addWidget(Ini);
    topo->addWidget(new QLabel(QStringLiteral("Ate :"), periodo));
    Fim = Data(periodo, "Fim");
    topo->addWidget(Fim);
    auto* linha = new QHBoxLayout;
    linha->addWidget(periodo);
    linha->addStretch();
    v->addLayout(linha);
    logExclusoesVenda = new ui::ResultModel(this);
    logExclusoesVenda->setColumns(
        {{QStringLiteral("estacao"), QString::fromUtf8("ESTAÇÃO")},
         {QStringLiteral("data"), QStringLiteral("DATA")},
         {QStringLiteral("codigo_produto"), QString::fromUtf8("CÓDIGO")},
         {QStringLiteral("nome_produto"), QString::fromUtf8("DESCRIÇÃO DO PRODUTO")},
         {QStringLiteral("codigo_vendedor"), QString::fromUtf8("CÓDIGO")},
         {QStringLiteral("nome_vendedor"), QStringLiteral("VENDEDOR")},
         {QStringLiteral("usuario"), QString::fromUtf8("USUÁRIO")}});
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(logExclusoesVenda);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(Grade, 1);
    // Connected after Data has filled the field, so building the window does not run the query;
    // the call at the end of the constructor does.
    ui::connectGuarded(Fim, &QLineEdit::textChanged, this,
                       &TFrmLogExclusaoVendas::FimPropertiesEditValueChanged);
    // Keys reach the focused field before the window, so Enter has to be caught on the fields
    // themselves.
    for (QLineEdit* e : {Ini, Fim})
        e->installEventFilter(this);
    // Every column in sight inside the main window.
    setMinimumSize(760, 420);
    FimPropertiesEditValueChanged();
}

TFrmLogExclusaoVendas::~TFrmLogExclusaoVendas() {
    tulvar::ui::markClosing(this);
    // Cleared just when it still points here, so closing one window does not lose another.
    if (FrmLogExclusaoVendas == this)
        FrmLogExclusaoVendas = nullptr;
}

void TFrmLogExclusaoVendas::FimPropertiesEditValueChanged() {
    const auto de = DataDe(Ini), ate = DataDe(Fim);
    // The rows already shown stay while a date is incomplete.
    if (!de || !ate)
        return;
    logExclusoesVenda->setResult(sales::LeExclusoesVenda(conexao_, *de, *ate));
}

bool TFrmLogExclusaoVendas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return is the main key and Enter the one on the keypad; both count.
        if ((o == Ini || o == Fim) && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            focusNextChild();
            // Reporting the key as handled keeps it from the field, which would otherwise process
            // Enter as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFrmLogExclusaoVendas::keyPressEvent(QKeyEvent* e) {
    // Qt does not support exceptions passing through its event handlers, so the body runs inside
    // guarded. Keys the focused child has ignored arrive here.
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    });
}
