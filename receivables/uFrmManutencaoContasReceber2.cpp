/*
 * Runs ProdutosParcela for the given document and lists the result in a disabled grid. The rows
 * sit in a ResultModel, and a proxy laid over it changes only how two amount columns are
 * displayed, so the model keeps the exact decimals. Everything is loaded in the constructor.
 */
#include "receivables/uFrmManutencaoContasReceber2.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "receivables/ManutencaoContasReceber.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTableView>
#include <QVBoxLayout>

using namespace tulvar;

namespace {

// The amounts of the items as "#,##0.00".
class TValoresProdutos : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Rows and columns are the same in proxy and source, so the index numbers are used on the
    // source directly. The cast is unchecked: the source must be a ui::ResultModel.
    QVariant data(const QModelIndex& i, int papel) const override {
        auto* fonte = static_cast<ui::ResultModel*>(sourceModel());
        const int campo = fonte->fieldOfColumn(i.column());
        // Columns 3 and 5 are valor_un and valor_total in the setColumns list below; the two
        // places must change together. Half-even rounding turns 2.345 into 2.34. A value without a
        // decimal falls through to the source's own text.
        if (papel == Qt::DisplayRole && (i.column() == 3 || i.column() == 5) && campo >= 0)
            if (const auto v = fonte->decimal(i.row(), campo))
                return formatDecimal(*v, 2, Rounding::HalfEven);
        return QIdentityProxyModel::data(i, papel);
    }
};

} // namespace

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
    auto* valores = new TValoresProdutos(this);
    valores->setSourceModel(modelo);
    grade->setModel(valores);
    // Disabled, the grid takes no focus, clicks or edits.
    grade->setEnabled(false);
    grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grade);
    resize(760, 360);
}

TFrmManutencaoContasReceber2::~TFrmManutencaoContasReceber2() {
    tulvar::ui::markClosing(this);
}
