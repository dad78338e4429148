#pragma once

#include "cash/FechamentoCaixa.h"

#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QString>

class QLineEdit;

// One group of read-only figures of a closing screen: a box per caption, each showing a column
// of the session row ("numero" as its number, "data" as a date, any other as "#,##0.00").
class TQuadroFechamentoCaixa : public QGroupBox {
    Q_OBJECT
public:
    struct TItem {
        QString rotulo;
        QString coluna; // empty: a box the screen fills itself, named after the caption
    };
    TQuadroFechamentoCaixa(const QString& titulo, const QList<TItem>& itens, QWidget* parent = nullptr);

    // The box of a column (or of a caption without one).
    QLineEdit* campo(const QString& nome) const { return campos_.value(nome); }
    const QMap<QString, QLineEdit*>& campos() const { return campos_; }
    // Shows the row's figures; without a row every box is emptied.
    void mostra(const std::optional<TCaixaFechamento>& caixa);

private:
    QList<TItem> itens_;
    QMap<QString, QLineEdit*> campos_;
};

// The six means of payment, as both closings head their "Totalizadores".
const QList<TQuadroFechamentoCaixa::TItem>& ItensMeiosFechamento();

// A read-only figure box, right-aligned, out of the focus chain.
QLineEdit* CampoFechamento(const QString& nome, QWidget* pai);
