#pragma once

#include "platform/db/Connection.h"
#include "shell/CelulasGrade.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace tulvar::payables {

// Column values as a statement writes them: (column, value), a null variant for NULL.
using TValoresColunas = QList<QPair<QString, QVariant>>;

// The rows of one table in a grid where every cell edit is stored at once: an edit writes the
// cell's column (and those that go with it, a code's name) in one statement by the row's key, so
// that two stations editing different cells of a row do not overwrite each other, and the row is
// read back with what the database holds. An edit the database refuses leaves the row as stored
// and reaches the caller as the error. Rows are added stored at once with the database's key.
class TModeloGradeImediata : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Passos {
        // A further refusal of a cell otherwise editable (a rule of the row).
        std::function<bool(int linha, int coluna)> editavel;
        // The columns an edit of the cell writes: nothing given, the cell's column alone. An empty
        // list writes nothing.
        std::function<TValoresColunas(int linha, int coluna, const QVariant& valor)> gravacao;
        // The row's background; nothing: the view's.
        std::function<std::optional<QColor>(int linha)> fundo;
    };

    // `tabela` and `chave` are the program's own names, never typed ones.
    TModeloGradeImediata(db::Connection& conexao, QString tabela, QString chave, QList<TColunaGrade> colunas,
                         QObject* pai = nullptr);

    void setPassos(Passos p) { passos_ = std::move(p); }
    const QList<TColunaGrade>& colunas() const { return colunas_; }
    int coluna(const QString& campo) const;

    // Reads the rows of the query (it selects the grid's columns and the key).
    void carrega(const QString& sql, const db::Params& params = {});
    int linhaDaChave(qint64 chave) const;
    std::optional<qint64> chave(int linha) const;
    QVariant valor(int linha, int coluna) const;
    QVariant valor(int linha, const QString& campo) const { return valor(linha, coluna(campo)); }

    // Writes the columns of the row by its key and reads the row back; a refusal reads the row back
    // too and is thrown (db::Error).
    void grava(int linha, const TValoresColunas& valores);
    // Inserts a row with these values (the rest the table's defaults), appends it as stored and
    // answers its line.
    int inclui(const TValoresColunas& valores);
    // Takes the row off the grid (the caller deleted it from the table).
    void retira(int linha);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    using Linha = QList<QVariant>; // the grid's columns, then the key
    Linha le(const db::Result& r, int i) const;
    void releLinha(int linha);
    bool valido(const QModelIndex& index) const;

    db::Connection& conexao_;
    QString tabela_, chave_;
    QList<TColunaGrade> colunas_;
    Passos passos_;
    QList<Linha> linhas_;
};

} // namespace tulvar::payables
