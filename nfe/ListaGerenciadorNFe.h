#pragma once

// The manager's list of notes as a model over the list statement's result: a cell is read when the
// grid shows it, so that a period of hundreds of notes opens without one object per cell.

#include "nfe/EstadoGerenciadorNFe.h"
#include "platform/db/Connection.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QFont>
#include <QHeaderView>

#include <array>

namespace nfe {

struct TLinhaListaNFe {
    qint64 numero = 0;
    int loja = 1;
    QDate emissao;
    QString natureza;
    QString codigoCliente;
    QString nomeCliente;
    QString valorNota; // as stored: the grid's currency delegate formats it
    TEstadoNotaNFe estado;
};

// Columns "Número", "Emissão", "Natureza", "Código", "Cliente", "Situação", "Total", "Ações".
class TModeloListaNFe : public QAbstractTableModel {
public:
    static constexpr int kColunaAcoes = 7;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of the list's statement (`numero`, `loja`, `emissao`, `natureza`, `codigo_cliente`,
    // `nome_cliente`, `valor_nota`, `status`, `cstat`, `cancela`, `inutilizado`), every cell
    // in `fonte` (the list's text is bold whatever the state).
    void Preenche(tulvar::db::Result r, const QFont& fonte);
    TLinhaListaNFe Linha(int i) const;
    TEstadoNotaNFe Estado(int i) const;
    // The row of a note number, or -1.
    int Procura(qint64 numero) const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel = Qt::DisplayRole) const override;

private:
    enum Coluna { Numero, Loja, Emissao, Natureza, Codigo, Nome, Valor, Status, Cstat, Cancela, Inutilizado };
    tulvar::db::Result r_;
    std::array<int, 11> col_{};
    QFont fonte_;
};

// The list's column titles: the list is filled again at every change of the period or the search,
// and each fill resets the model, after which a plain header measures every title again for the
// grid's layout. The titles never change, so their measure is kept until the font, the style, the
// titles or their number change.
class TCabecalhoListaNFe : public QHeaderView {
public:
    explicit TCabecalhoListaNFe(QWidget* pai = nullptr);

    void setModel(QAbstractItemModel* m) override;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;

private:
    mutable QSize medida_;
    mutable int secoes_ = -1; // the number of sections `medida_` was taken over
};

} // namespace nfe
