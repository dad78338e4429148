#include "sales/uFrmLogExclusaoVendas.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "shell/funcoes_mensagens.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmLogExclusaoVendas* FrmLogExclusaoVendas = nullptr;

namespace tulvar::sales {

db::Result LeExclusoesVenda(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        QStringLiteral("select * from logExclusoesVenda where data between :pDe and :pAte order by data, "
                       "codigo_produto"),
        {{QStringLiteral("pDe"), de}, {QStringLiteral("pAte"), ate}});
}

} // namespace tulvar::sales

namespace {
QDateEdit* Data(QWidget* pai, const char* nome) {
    auto* d = new QDateEdit(Clock::today(), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

TFrmLogExclusaoVendas::TFrmLogExclusaoVendas(db::Connection& conexao, QWidget* parent)
    : QWidget(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("FrmLogExclusaoVendas"));
    setWindowTitle(QString::fromUtf8("Logs de Exclusões de Vendas"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("De"), this));
    De = Data(this, "De");
    topo->addWidget(De);
    topo->addWidget(new QLabel(QString::fromUtf8("Até"), this));
    Ate = Data(this, "Ate");
    topo->addWidget(Ate);
    Pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    Pesquisar->setObjectName(QStringLiteral("Pesquisar"));
    topo->addWidget(Pesquisar);
    topo->addStretch();
    v->addLayout(topo);
    logExclusoesVenda = new ui::ResultModel(this);
    logExclusoesVenda->setColumns({{QStringLiteral("data"), QStringLiteral("Data")},
                                   {QStringLiteral("codigo_produto"), QString::fromUtf8("Código")},
                                   {QStringLiteral("nome_produto"), QStringLiteral("Produto")},
                                   {QStringLiteral("codigo_vendedor"), QStringLiteral("Cod. Vendedor")},
                                   {QStringLiteral("nome_vendedor"), QStringLiteral("Vendedor")},
                                   {QStringLiteral("usuario"), QString::fromUtf8("Usuário")},
                                   {QStringLiteral("estacao"), QString::fromUtf8("Estação")}});
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(logExclusoesVenda);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->verticalHeader()->hide();
    Grade->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(Grade, 1);
    ui::connectGuarded(Pesquisar, &QPushButton::clicked, this, &TFrmLogExclusaoVendas::PesquisarClick);
    // Every column in sight inside the main window.
    setMinimumSize(760, 420);
    PesquisarClick();
}

TFrmLogExclusaoVendas::~TFrmLogExclusaoVendas() {
    if (FrmLogExclusaoVendas == this)
        FrmLogExclusaoVendas = nullptr;
}

void TFrmLogExclusaoVendas::PesquisarClick() {
    if (De->date() > Ate->date()) {
        Alerta(QString::fromUtf8("A data inicial é posterior à final."));
        De->setFocus();
        return;
    }
    logExclusoesVenda->setResult(sales::LeExclusoesVenda(conexao_, De->date(), Ate->date()));
}

void TFrmLogExclusaoVendas::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else
            QWidget::keyPressEvent(e);
    });
}
