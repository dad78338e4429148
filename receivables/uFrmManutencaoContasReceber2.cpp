#include "receivables/uFrmManutencaoContasReceber2.h"

#include "platform/ui/ResultModel.h"
#include "receivables/ManutencaoContasReceber.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

TFrmManutencaoContasReceber2::TFrmManutencaoContasReceber2(QWidget* parent, db::Connection& conexao,
                                                           qint64 documento, const QString& nomeCliente)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmManutencaoContasReceber2"));
    setWindowTitle(QStringLiteral("Contas A Receber - Produtos") + QStringLiteral(" - Cliente: ") +
                   nomeCliente);
    auto* modelo = new ui::ResultModel(this);
    modelo->setObjectName(QStringLiteral("Vendas2"));
    modelo->setColumns({{QStringLiteral("codigo_produto"), QStringLiteral("Código")},
                        {QStringLiteral("nome_produto"), QStringLiteral("Produto")},
                        {QStringLiteral("un"), QStringLiteral("UN")},
                        {QStringLiteral("valor_un"), QStringLiteral("Valor UN")},
                        {QStringLiteral("qtd"), QStringLiteral("QTD")},
                        {QStringLiteral("valor_total"), QStringLiteral("Valor Total")}});
    modelo->setResult(receivables::ProdutosParcela(conexao, documento));
    grade = new QTableView(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setModel(modelo);
    grade->setEnabled(false);
    grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grade);
    resize(760, 360);
}
