#pragma once

#include "platform/ui/ResultModel.h"

#include <QColor>
#include <QIdentityProxyModel>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class QTableView;

// Stored rows (a sale's lines, a purchase entry's headers) as their window's grid shows them: the
// rows of the query, with the cells that open for editing, what an edit writes, how a row is
// painted and the cells a window presents in its own way, handed over by the window.
class TModeloLinhas : public QIdentityProxyModel {
public:
    struct Pintura {
        QColor fundo, texto;
        bool negrito = false;
    };
    struct Passos {
        std::function<bool(int linha, const QString& campo)> editavel;
        // Writes an edit; the window reads the lines again afterwards when it needs to.
        std::function<void(int linha, const QString& campo, const QVariant& valor)> grava;
        std::function<std::optional<Pintura>(int linha)> pintura;
        // A cell's own presentation of a role (a name for a code, a hint): nothing keeps the row's.
        std::function<std::optional<QVariant>(int linha, const QString& campo, int papel)> apresenta;
    };

    TModeloLinhas(tulvar::ui::ResultModel* fonte, Passos passos, QObject* pai);

    tulvar::ui::ResultModel* fonte() const { return fonte_; }
    QString campo(int coluna) const { return fonte_->columns().value(coluna).field; }
    int coluna(const QString& campo) const;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    tulvar::ui::ResultModel* fonte_;
    Passos passos_;
};

// A cell's text editor writes what was typed only when it differs from what the cell showed; false
// when the editor is not a text editor.
bool GravaTextoMudado(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i);
class TDelegadoLinhas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override {
        if (!GravaTextoMudado(editor, m, i))
            QStyledItemDelegate::setModelData(editor, m, i);
    }
};

// The cell being edited in `grade` is left without writing what was typed (a lookup's choice
// replaces it); the focus goes back to the grid.
void AbandonaEdicao(QTableView* grade);
