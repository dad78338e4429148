#pragma once

#include "platform/db/Connection.h"

#include <QString>

// A cash report's per-station scratch table "<prefixo>_<estacao>": created from its column list
// when missing (unlogged), emptied when a run left it behind, and dropped when the run ends,
// however it ends.
// Two stations running the same report each work in a table of their own.
class TabelaTrabalhoCaixa {
public:
    TabelaTrabalhoCaixa(tulvar::db::Connection& conexao, const QString& prefixo, int estacao,
                        const QString& colunas);
    // A table its run makes itself (CREATE UNLOGGED TABLE … AS, from its first rows): a table of the
    // same name a run left behind is dropped.
    TabelaTrabalhoCaixa(tulvar::db::Connection& conexao, const QString& prefixo, int estacao);
    ~TabelaTrabalhoCaixa();
    TabelaTrabalhoCaixa(const TabelaTrabalhoCaixa&) = delete;
    TabelaTrabalhoCaixa& operator=(const TabelaTrabalhoCaixa&) = delete;

    // The quoted name, to be written into the run's statements.
    const QString& nome() const { return nome_; }

private:
    tulvar::db::Connection& conexao_;
    QString nome_;
};
