#pragma once

#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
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
    // Reads it again after a rule changed rows: the view keeps its rows and current cell when
    // no row came or went.
    void Releia();

    // A column whose typed value goes to the screen's own handling (the item code, the quantity)
    // instead of being written as typed. `aposFechar`: the handling runs once the cell's editor
    // has closed (it may add or remove rows); otherwise at once, a failure refusing the value. A
    // message shown meanwhile that commits the editor again is not handled twice.
    using Tratador = std::function<void(int linha, const QString& texto)>;
    void defineTratador(const QString& nome, Tratador tratador, bool aposFechar = false);
    // A mark on the cells of a column (an information sign) with its hint, read when shown.
    using Marca = std::function<bool(int linha)>;
    using Dica = std::function<QString(int linha)>;
    void defineDica(const QString& nome, Marca marca, Dica dica);
    // No cell can be edited while it is set (a line pulled from a quote that left stock).
    void defineSomenteLeitura(bool somenteLeitura);
    bool SomenteLeitura() const { return somenteLeitura_; }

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
    QHash<int, QPair<Tratador, bool>> tratadores_;
    bool tratando_ = false;
    QHash<int, QPair<Marca, Dica>> dicas_;
    bool somenteLeitura_ = false;
};

} // namespace tulvar::pos
