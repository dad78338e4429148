#pragma once

#include "payables/ListaBoletos.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSortFilterProxyModel>

#include <vector>

// The two grids of the boleto list: the open receivables with the picked ones hidden, and the
// picked receivables in memory, each with the sum of its "Valor" for the footer.

namespace tulvar::ui {
class ResultModel;
}

namespace tulvar::payables {

// The receivables of a query over `receber` without those whose `lancamento` was picked.
class TFiltroEscolhidas : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TFiltroEscolhidas(ui::ResultModel* receber, QObject* parent = nullptr);

    void defineEscolhidas(QSet<qint64> lancamentos);
    // The row of the query under the grid's row.
    int linhaReceber(int linhaGrade) const;
    // "Valor" of the rows shown.
    Decimal soma() const;

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override;

private:
    ui::ResultModel* receber_;
    QSet<qint64> escolhidas_;
};

// "Nº Lançamento", "Cod. Cliente", "Cliente", "Emissão", "Nº Parc.", "Vencimento", "Documento",
// "Valor"; read only.
class TModeloListaBoletos : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const std::vector<TLinhaListaBoleto>& linhas() const { return linhas_; }
    void inclui(const TLinhaListaBoleto& l);
    void exclui(int linha);
    void limpa();
    QSet<qint64> lancamentos() const;
    Decimal soma() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TLinhaListaBoleto> linhas_;
};

} // namespace tulvar::payables
