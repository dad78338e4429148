#pragma once

#include "stock/ConfereEntradas.h"

#include <QAbstractTableModel>
#include <QSet>

#include <functional>

// The inbox rows of the receipt check. The new rows' list carries the tick column "Conferido",
// whose ticks live here, in memory, until they are confirmed (closing the window drops them), and
// the editable "Histórico", saved at once through `gravaHistorico`; the archived rows' list is
// read-only.
class TModeloConfereEntradas : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class TLista { Novas, Arquivados };
    TModeloConfereEntradas(TLista lista, QObject* parent);

    // Saves a row's note and gives back what was stored.
    std::function<QString(qint64 pk, const QString& texto)> gravaHistorico;

    // The rows read again; the ticks of rows still listed are kept.
    void carrega(QList<tulvar::estoque::TLinhaConfere> linhas);
    const QList<tulvar::estoque::TLinhaConfere>& linhas() const { return linhas_; }
    bool marcado(qint64 pk) const { return marcados_.contains(pk); }
    void desmarca(qint64 pk);
    void desmarcaTodos();
    // The ticked rows' keys, in list order.
    QList<qint64> marcadosEmOrdem() const;

    int colunaConferido() const { return lista_ == TLista::Novas ? 0 : -1; }
    int colunaHistorico() const { return columnCount() - 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    enum class TCampo {
        Conferido,
        Emissao,
        Numero,
        Codigo,
        Produto,
        Custo,
        Qtd,
        Total,
        Ml,
        Vista,
        Historico
    };
    TCampo campo(int coluna) const;
    void avisaMudanca(int linha, int coluna);

    TLista lista_;
    QList<TCampo> campos_;
    QList<tulvar::estoque::TLinhaConfere> linhas_;
    QSet<qint64> marcados_;
};
