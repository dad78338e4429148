/*
 * Backs a grid in which a station ticks the customers to be collected. A search opens the
 * station's rows; the first column shows only a tick box, and changing it writes the mark to the
 * database, rereads the row and tells the view.
 */
#include "receivables/ModeloCobranca.h"

#include "receivables/ConsultasCobranca.h"

namespace tulvar::receivables {

TModeloCobranca::TModeloCobranca(db::Connection& conexao, int estacao, QObject* parent)
    : ui::ResultModel(parent), conexao_(conexao), estacao_(estacao) {
    // The positions matter: flags, data and setData take column 0 as the tick, and setData finds
    // the customer's code in column 1.
    setColumns({{QStringLiteral("gerar"), QStringLiteral("Gerar?")},
                {QStringLiteral("codigo_cliente"), QStringLiteral("Código")},
                {QStringLiteral("nome"), QStringLiteral("Nome")}});
}

void TModeloCobranca::pesquisa(const QString& texto) {
    const PesquisaCobranca p = PesquisaClientesCobranca(estacao_, texto);
    openCounted(conexao_, p.sql, QStringLiteral("codigo_cliente, nome"), p.params, 200);
}

Qt::ItemFlags TModeloCobranca::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = ui::ResultModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TModeloCobranca::data(const QModelIndex& index, int role) const {
    if (index.isValid() && index.column() == 0) {
        if (role == Qt::CheckStateRole)
            return flag(index.row(), fieldOfColumn(0)).value_or(false) ? Qt::Checked : Qt::Unchecked;
        // Answers nothing, so that the stored value is not written as text beside the box.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return {};
    }
    return ui::ResultModel::data(index, role);
}

bool TModeloCobranca::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    const std::optional<qint64> codigo = integer(index.row(), fieldOfColumn(1));
    if (!codigo)
        return false;
    MarcaClienteCobranca(conexao_, estacao_, *codigo, value.toInt() == Qt::Checked);
    // Reread after the write and before the signal, so that the view repaints with the tick as
    // stored.
    refreshRow(index.row());
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

} // namespace tulvar::receivables
