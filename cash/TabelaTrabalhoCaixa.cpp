#include "cash/TabelaTrabalhoCaixa.h"

#include <QDebug>

using namespace tulvar;

TabelaTrabalhoCaixa::TabelaTrabalhoCaixa(db::Connection& conexao, const QString& prefixo, int estacao,
                                         const QString& colunas)
    : conexao_(conexao), nome_(db::stationTable(prefixo, QString::number(estacao))) {
    // The column list is the report's own text, never a user's. What the table holds lives for one
    // run: unlogged, its rows cost no write-ahead log (a year of a busy shop is hundreds of
    // thousands of them).
    conexao_.exec(QStringLiteral("CREATE UNLOGGED TABLE IF NOT EXISTS %1 (%2)").arg(nome_, colunas));
    conexao_.exec(QStringLiteral("DELETE FROM %1").arg(nome_));
}

TabelaTrabalhoCaixa::TabelaTrabalhoCaixa(db::Connection& conexao, const QString& prefixo, int estacao)
    : conexao_(conexao), nome_(db::stationTable(prefixo, QString::number(estacao))) {
    conexao_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(nome_));
}

TabelaTrabalhoCaixa::~TabelaTrabalhoCaixa() {
    try {
        conexao_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(nome_));
    } catch (const std::exception& e) {
        // A lost connection takes the table's use with it; the next run empties what is left.
        qWarning() << "scratch table" << nome_ << "not dropped:" << e.what();
    }
}
