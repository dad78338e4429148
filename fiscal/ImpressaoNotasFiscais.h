#pragma once

#include "fiscal/NotaPapel.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

#include <optional>

// The data of the paper invoice: the notes of a number or a range, each read with its customer,
// carrier and items, and its ICMS summary gathered in the screen's scratch table (a temporary
// table of the session, so that two stations printing at once never meet in it). Nothing is
// written to the notes: printing can be repeated.
class TImpressaoNotasFiscais {
public:
    // Makes the scratch table on `c`; `loja` is the store whose notes are printed (notes are
    // numbered per store).
    TImpressaoNotasFiscais(tulvar::db::Connection& c, int loja);
    // Drops the scratch table (a failure is ignored: it goes with the session anyway).
    ~TImpressaoNotasFiscais();
    TImpressaoNotasFiscais(const TImpressaoNotasFiscais&) = delete;
    TImpressaoNotasFiscais& operator=(const TImpressaoNotasFiscais&) = delete;

    const QString& TabelaTemp() const { return tabela_; }

    // Whether the store has the note.
    bool Existe(qint64 numero);
    // The notes from `de` to `ate` (only `de` without it), in number order.
    QList<qint64> Selecao(qint64 de, std::optional<qint64> ate);
    // One note with its summary; nothing when it has no items.
    std::optional<TNotaPapel> Le(qint64 numero);

private:
    void resume(const QList<TItemNotaPapel>& itens, const QList<tulvar::Decimal>& reducoes);
    tulvar::db::Connection& c_;
    int loja_;
    QString tabela_;
};
