#pragma once

#include "stock/ItemXmlEntrada.h"

#include <QAbstractTableModel>
#include <QList>

#include <functional>

// The matching screen's work list as its grid shows it: the own product beside the supplier's
// item, the unit, cost, quantity and line cost. Only the own code and the cost open for editing,
// and only while `editavel`; an edit is handed to the screen (`editado`), which applies its rule
// once the editor has closed.
class TModeloConferenciaXml : public QAbstractTableModel {
public:
    TModeloConferenciaXml(QList<tulvar::estoque::TItemXml> itens, QObject* pai);

    static QString Campo(int coluna); // "codigo", "nome", … "CUSTO_TOTAL"
    static int Coluna(const QString& campo);

    QList<tulvar::estoque::TItemXml>& itens() { return itens_; }
    void linhaMudou(int linha);
    tulvar::Decimal SomaCustoTotal() const;

    bool editavel = true;
    std::function<void(int linha, const QString& campo, const QVariant& valor)> editado;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override;

private:
    QList<tulvar::estoque::TItemXml> itens_;
};
