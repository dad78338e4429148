/*
 * Shows the salespeople's averages for a period and prints them. Each change to a date field tries
 * to run the query; its result is kept in the window, copied into the grid as text and later bound
 * to the report. Printing therefore does not query again and uses the rows last loaded.
 */
#include "parties/uFrmRelatorioMediaVendedores.h"

#include "parties/ConsultasListasParceiros.h"
#include "parties/RelatoriosListas.h"
#include "platform/core/Format.h"
#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::parties;

TFrmRelatorioMediaVendedores* FrmRelatorioMediaVendedores = nullptr;

TFrmRelatorioMediaVendedores::TFrmRelatorioMediaVendedores(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorio(QStringLiteral("Relatório de Média de Vendedores"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioMediaVendedores"));
    auto* l = new QGridLayout(this);
    l->addWidget(
        new QLabel(QStringLiteral("Selecione o Periodo de Vendas para ver a performance dos vendedores"),
                   this),
        0, 0, 1, 4);
    de = campoData(QStringLiteral("de"));
    ate = campoData(QStringLiteral("ate"));
    l->addWidget(new QLabel(QStringLiteral("De"), this), 1, 0);
    l->addWidget(de, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Até"), this), 1, 2);
    l->addWidget(ate, 1, 3);
    modelo = new QStandardItemModel(0, 4, this);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Vendedor"),
                                       QStringLiteral("Média de Itens der Vendas"),
                                       QStringLiteral("Média de Custo de vendas")});
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(modelo);
    // The report is bound to the query result and not to the grid, so an edit here would be seen
    // on screen and missing on paper.
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(grade, 2, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    botoes->addWidget(Imprimir);
    botoes->addWidget(Cancelar);
    l->addLayout(botoes, 3, 0, 1, 4);
    // textChanged fires on each keystroke, so the handler itself must cope with half-typed dates.
    // The connection comes after the model is made, since the handler fills it.
    for (QLineEdit* e : {de, ate})
        ui::connectGuarded(e, &QLineEdit::textChanged, this,
                           [this] { cxDateEdit1PropertiesEditValueChanged(); });
    ui::connectGuarded(Imprimir, &QPushButton::clicked, this, [this] { imprimirClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { close(); });
}

// A second instance being destroyed must not clear a global pointer that refers to another window.
TFrmRelatorioMediaVendedores::~TFrmRelatorioMediaVendedores() {
    tulvar::ui::markClosing(this);
    if (FrmRelatorioMediaVendedores == this)
        FrmRelatorioMediaVendedores = nullptr;
}

void TFrmRelatorioMediaVendedores::cxDateEdit1PropertiesEditValueChanged() {
    // Until both fields hold a date nothing is queried, and the rows of the last complete period
    // stay in the grid and in the kept result.
    if (!data(de) || !data(ate))
        return;
    linhas_ = ConsultaMediaVendedores(conexao(), Periodo{*data(de), *data(ate)});
    // Removes the rows but keeps the column headings, which clear() would remove as well.
    modelo->setRowCount(0);
    // A null average gives an empty cell, not a zero. Halves go to the even digit: 2.345 becomes
    // 2.34 and 2.355 becomes 2.36.
    const auto media = [this](int i, const QString& col) {
        const auto v = linhas_.decimal(i, col);
        return new QStandardItem(v ? formatDecimal(*v, 2, Rounding::HalfEven) : QString());
    };
    for (int i = 0; i < linhas_.rows(); ++i)
        modelo->appendRow({new QStandardItem(linhas_.text(i, QStringLiteral("id"))),
                           new QStandardItem(linhas_.text(i, QStringLiteral("vendedor"))),
                           media(i, QStringLiteral("mpv")), media(i, QStringLiteral("custo_medio"))});
}

// Binds the unrounded query result rather than the grid's two-decimal text. The period line is
// left empty if either field no longer holds a date.
void TFrmRelatorioMediaVendedores::imprimirClick() {
    report::Report r = RelatorioMediaVendedores();
    QString obs;
    if (data(de) && data(ate))
        obs = QStringLiteral("Período De ") + formatDate(*data(de)) + QStringLiteral(" Até ") +
              formatDate(*data(ate));
    parametros(r, obs);
    r.bind(QStringLiteral("Tabela"), linhas_);
    Executa(r);
}
