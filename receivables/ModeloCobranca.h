#pragma once

#include "platform/ui/ResultModel.h"

namespace tulvar::receivables {

// The station's collection list in its grid: "Gerar?" a tick box that writes the customer's
// tick at once, "Código" and "Nome" read-only.
class TModeloCobranca : public ui::ResultModel {
    Q_OBJECT
public:
    TModeloCobranca(db::Connection& conexao, int estacao, QObject* parent = nullptr);

    // The rows a search of the text shows (all for an empty text), by code.
    void pesquisa(const QString& texto);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    db::Connection& conexao_;
    int estacao_;
};

} // namespace tulvar::receivables
