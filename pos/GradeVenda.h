#pragma once

#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>

// A grid of the sale over one station work table: each row a row of the table, each edit of a cell
// written to the table at once, so the grid never holds what the table does not.

namespace tulvar::pos {

struct TColunaGrade {
    QString nome;    // the column's component name ("GridTmpVendas2_codigo_produto")
    QString caption; // "Código"
    QString campo;   // the table's field
    bool editavel = true;
    bool visivel = true;
    // Numeric display: decimals and the format named by the settings ("#,##0.00"); none for text.
    std::optional<int> casas;
    QString formato;
};

class TModeloGradeVenda : public QAbstractTableModel {
    Q_OBJECT
public:
    TModeloGradeVenda(db::Connection& c, QString tabelaSql, QList<TColunaGrade> colunas,
                      QObject* parent = nullptr);

    // Reads the table again, in the order its rows were added.
    void Recarrega();

    const QList<TColunaGrade>& colunas() const { return colunas_; }
    // The column by its component name, or -1.
    int coluna(const QString& nome) const;
    TColunaGrade& definicao(int coluna) { return colunas_[coluna]; }
    void defineEditavel(const QString& nome, bool editavel);
    void defineCasas(const QString& nome, int casas, const QString& formato);

    // The key of a row.
    qint64 pk(int linha) const;
    // A cell's value as the database gives it (empty for null).
    QString valor(int linha, const QString& campo) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the typed value into the table's row at once; a value that does not fit the column
    // is refused with a message and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void gravaCelula(const QModelIndex& index, const TColunaGrade& col, int campo, const QString& texto);
    db::Connection& c_;
    QString tabela_;
    QList<TColunaGrade> colunas_;
    db::Result linhas_;
};

} // namespace tulvar::pos
