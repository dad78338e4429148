#pragma once

#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>

namespace tulvar::receivables {

// The installments of the maintenance grid, edited in place. A row being edited keeps its typed
// values apart until it is posted; posting writes only the columns that changed, by the row's key,
// so that a settlement made meanwhile at another station stays as it is, and reads the row back.
// A post the database refuses keeps the row in editing. A row added empty and abandoned so is
// deleted again.
class TModeloManutencaoReceber : public QAbstractTableModel {
    Q_OBJECT
public:
    // The grid's columns, in order.
    enum Coluna {
        Lancamento,
        Codigo,
        Cliente,
        Documento,
        Abc,
        Nota,
        Emissao,
        Vencimento,
        Valor,
        Recebido,
        DataRecebimento,
        ValorRecebido,
        DataParcial,
        ValorParcial,
        Historico,
        NumeroColunas
    };
    static QString campo(int coluna);

    TModeloManutencaoReceber(db::Connection& conexao, QObject* pai = nullptr);

    // Reads the rows of the query; an edit in course is dropped.
    void carrega(const QString& sql, const db::Params& params);
    int linhaDoLancamento(qint64 lancamento) const;
    std::optional<qint64> lancamento(int linha) const;
    std::optional<qint64> documento(int linha) const; // the sale's number
    QString nomeCliente(int linha) const;
    QVariant valor(int linha, int coluna) const;

    // The customer of a typed code: its name, or nothing (the screen warns). Unset: any code.
    std::function<std::optional<QString>(qint64 codigo)> procuraCliente;

    bool editando() const { return edicao_.has_value(); }
    int linhaEditada() const { return edicao_ ? edicao_->linha : -1; }
    bool linhaNova() const { return edicao_ && edicao_->nova; }
    // Puts a value into the row being edited (the row is taken into editing first).
    void poe(int linha, int coluna, const QVariant& valor);
    // Writes the row being edited; throws db::Error and keeps the row in editing when refused.
    void posta();
    // Drops the typed values; a new row still without customer and value is deleted.
    void cancela();
    // Adds a row received "N", stored at once; it stays in editing. Answers its line.
    int inclui();
    // Deletes the row from the table and the grid.
    void exclui(int linha);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A typed customer code that is not registered: the code and the name were cleared.
    void codigoNaoEncontrado(int linha);

private:
    using Linha = QList<QVariant>; // the grid's columns, then `documento`
    struct Edicao {
        int linha = -1;
        Linha valores;
        QSet<int> mudadas;
        bool nova = false;
    };
    Linha le(const db::Result& r, int i) const;
    void releLinha(int linha);
    const Linha& mostrada(int linha) const;
    bool valido(const QModelIndex& index) const;
    void avisaLinha(int linha);

    db::Connection& conexao_;
    QList<Linha> linhas_;
    std::optional<Edicao> edicao_;
};

} // namespace tulvar::receivables
