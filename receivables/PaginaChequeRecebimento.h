#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/DadosParcelasVenda.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QTableView;

// The post-dated cheque page of the settlement's payment dialog: the number of cheques and the
// list of their installments, whose due date and value the operator may change in place; the
// last column opens the holder entry of its row. Rows are laid out by the dialog, never deleted
// here.
namespace tulvar::receivables {

class TModeloChequesRecebimento : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Vencimento, Valor, Titular, NColunas };
    explicit TModeloChequesRecebimento(QObject* parent = nullptr);

    void setLinhas(const QList<pos::TLinhaTrabalho>& linhas);
    const QList<pos::TLinhaTrabalho>& linhas() const { return linhas_; }
    std::optional<int> linhaDe(qint64 pk) const;

    // An edit of a cell, handed to the dialog (which writes it and lists the rows again).
    std::function<void(qint64 pk, const QDate& vencimento)> aoMudarVencimento;
    std::function<void(qint64 pk, const Decimal& valor)> aoMudarValor;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<pos::TLinhaTrabalho> linhas_;
};

class TPaginaChequeRecebimento : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaChequeRecebimento(QWidget* parent = nullptr);

    QComboBox* ListaParcelasCheque = nullptr; // "1" to "12"
    QTableView* GridCheques = nullptr;
    TModeloChequesRecebimento* Modelo = nullptr;

    void Recarrega(db::Connection& c, const QString& tabela);
    // The row of that key becomes the current one.
    void VaiPara(qint64 pk);
    std::optional<qint64> ChaveAtual() const;

Q_SIGNALS:
    // The holder entry of a row was asked for.
    void Titular(qint64 pk);
};

} // namespace tulvar::receivables
