#pragma once

// The "Ações" column of the NF-e manager: four buttons per row. Only the current row carries real
// buttons (the window lays them over its cell: the cell in edit mode, so that they answer the
// keyboard and a click at once); the other rows' are painted here, and a click on a painted button
// moves to its row and runs it, as the real one would.

#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

namespace nfe {

class TDelegadoAcoesNFe : public QStyledItemDelegate {
public:
    // `aciona` runs button `botao` (0 to 3) of a row; `ativo` tells whether a button has an action
    // installed (a painted one is greyed otherwise).
    TDelegadoAcoesNFe(std::function<void(int linha, int botao)> aciona, std::function<bool(int botao)> ativo,
                      QObject* pai = nullptr);

    // "Editar Nota", "Duplicar Nota", "Enviar Por Email", "Duplicata".
    static const QStringList& Textos();
    // Where button `botao` lies in a cell of `celula`'s size, with the font of `fm`.
    static QRect AreaBotao(const QRect& celula, const QFontMetrics& fm, int botao);
    // A button's width: its text and the room around it.
    static int LarguraBotao(const QFontMetrics& fm, int botao);

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o,
                     const QModelIndex& i) override;

private:
    std::function<void(int, int)> aciona_;
    std::function<bool(int)> ativo_;
};

} // namespace nfe
