#pragma once

#include "receivables/ContasReceber.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>
#include <optional>

namespace tulvar::receivables {

// The installment list of the settlement screen: the customer's open rows with their work
// columns, in the grid's columns. The screen changes a row through `parcela()` and tells the model
// with `linhaAlterada()` once the row is written.
class TModeloReceber : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModeloReceber(QObject* parent = nullptr);

    void setParcelas(QList<TParcelaReceber> parcelas);
    const QList<TParcelaReceber>& parcelas() const { return parcelas_; }
    QList<TParcelaReceber>& parcelas() { return parcelas_; }
    TParcelaReceber& parcela(int linha) { return parcelas_[linha]; }
    void linhaAlterada(int linha);
    void linhasAlteradas(const QList<int>& linhas);

    // The first row with that key, document or protocol, or nothing.
    std::optional<int> linhaDoLancamento(qint64 lancamento) const;
    std::optional<int> linhaDoDocumento(qint64 documento) const;
    std::optional<int> linhaDoProtocolo(qint64 protocolo) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::optional<int> primeira(const std::function<bool(const TParcelaReceber&)>& e) const;
    QList<TParcelaReceber> parcelas_;
};

} // namespace tulvar::receivables
