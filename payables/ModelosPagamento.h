#pragma once

#include "cash/PagamentosFornecedor.h"
#include "payables/MarcasPagar.h"

#include <QAbstractTableModel>
#include <QList>

// The two lists of the bill payment as their grids show them: the opened installments with their
// marks, and the bank postings of the coming payment. Both are held in memory by the screen; the
// screen changes a row and tells the model.
namespace tulvar::payables {

// "Vencimento", "Documento", "ABC", "Valor", "Emissão", "Tipo De Baixa", "Nº Lanc.", "Despesa",
// "Historico"; read only.
class TModeloParcelasPagar : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setParcelas(QList<TParcelaPagar> parcelas);
    const QList<TParcelaPagar>& parcelas() const { return parcelas_; }
    TParcelaPagar& parcela(int linha) { return parcelas_[linha]; }
    void linhaAlterada(int linha);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TParcelaPagar> parcelas_;
};

// `TmpPagamentos`: "" (the delete and alter buttons), "Cod. Conta", "Conta", "Data Cheque",
// "Nº Cheque", "Valor", "Baixar?", "Histórico"; read only.
class TModeloPostagens : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<pagamentos::TMovimentoBanco>& postagens() const { return postagens_; }
    void limpa();
    void inclui(const pagamentos::TMovimentoBanco& m);
    void altera(int linha, const pagamentos::TMovimentoBanco& m);
    void exclui(int linha);
    // The footer of "Valor".
    Decimal soma() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<pagamentos::TMovimentoBanco> postagens_;
};

} // namespace tulvar::payables
