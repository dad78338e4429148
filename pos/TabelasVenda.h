#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <array>

// The station work tables of the sale. The sale being entered lives in them, never in memory
// alone: every edit is written at once, so a crash or a closed window leaves the sale for the next
// opening on the same station to offer again. They are named after the station number.

namespace tulvar::pos {

enum class TabelaVenda { Vendas1, Vendas2, Vendas3, Vendas4, Vendas5, Vendas6, Grade, Lote, Boleto };

// The nine, in their creation order.
constexpr std::array<TabelaVenda, 9> kTabelasVenda = {
    TabelaVenda::Vendas1, TabelaVenda::Vendas2, TabelaVenda::Vendas3,
    TabelaVenda::Vendas4, TabelaVenda::Vendas5, TabelaVenda::Vendas6,
    TabelaVenda::Grade,   TabelaVenda::Lote,    TabelaVenda::Boleto};

// "TmpVendas1" … "TmpBoleto".
QString PrefixoTabela(TabelaVenda t);

// The names of one station's tables: `nome` as the catalogue knows it ("tmpvendas2_3"), `sql` quoted
// for a statement. The station number is accepted only as digits.
class TTabelasVenda {
public:
    explicit TTabelasVenda(const QString& estacao);
    const QString& estacao() const { return estacao_; }
    QString nome(TabelaVenda t) const;
    QString sql(TabelaVenda t) const;

private:
    QString estacao_;
};

// Creates every missing table of the station, then brings every one to the full column set the
// sale needs: the columns and types the schema upgrade gives the work tables (taken from its
// catalogue) and, for the header, every column of `vendas1` it lacks. An older station's tables
// are completed the same way at each opening. A table that cannot be made fails with the
// server's error: the sale must not start without its tables. Returns how many it created.
int CriaTabelasVenda(db::Connection& c, const TTabelasVenda& tabelas);

// One program per station: while a sale screen is open its station's tables are held by a session
// lock of the database, so a second program started with the same station number is refused
// instead of overwriting the first one's sale.
class TTravaEstacao {
public:
    TTravaEstacao(db::Connection& c, const QString& estacao);
    ~TTravaEstacao();
    TTravaEstacao(const TTravaEstacao&) = delete;
    TTravaEstacao& operator=(const TTravaEstacao&) = delete;

    // Takes the lock; fails with "A tela de vendas da estação <n> já está aberta em outro
    // computador." when another session holds it. Taken again when the connection was opened
    // anew since (a new session has lost it).
    void Adquire();
    void Libera() noexcept;
    bool Adquirida() const { return geracao_ != 0; }

private:
    db::Connection& c_;
    int estacao_;
    quint64 geracao_ = 0;
};

} // namespace tulvar::pos
