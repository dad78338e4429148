#pragma once

// What the booking tests share: a database of their own with station 1's work tables, the fakes of
// the booking's outside calls, the sale screen's state and the booking day.

#include "platform/core/Clock.h"
#include "pos/LancamentoVenda.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QObject>
#include <QStringList>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace tulvar::test {

inline QString S(const char* t) {
    return QString::fromUtf8(t);
}
inline Decimal D(const char* t) {
    return Decimal::fromString(QString::fromLatin1(t));
}
inline const QDate kDiaLancamento(2026, 12, 14);

// A station booking at the same moment as others, on a connection of its own.
struct EstacaoSimultanea {
    std::unique_ptr<pos::TTabelasVenda> tabelas;
    std::unique_ptr<db::Connection> conexao;
    std::unique_ptr<BancadaLancamento> bancada;
    pos::TVendaTela tela;
    pos::TResultadoLancamento resultado;
    QString erro; // what the booking raised
};

// Every station's booking on a thread of its own, all released together.
inline void LancaAoMesmoTempo(std::vector<EstacaoSimultanea>& estacoes) {
    std::latch partida(std::ptrdiff_t(estacoes.size()));
    std::vector<std::thread> fios;
    for (EstacaoSimultanea& x : estacoes)
        fios.emplace_back([&x, &partida] {
            partida.arrive_and_wait();
            try {
                x.resultado = pos::LancarVenda(*x.conexao, *x.tabelas, x.tela, x.bancada->servicos);
            } catch (const std::exception& ex) {
                x.erro = QString::fromUtf8(ex.what());
            }
        });
    for (auto& f : fios)
        f.join();
}

class BaseLancamento : public QObject {
protected:
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<pos::TTabelasVenda> t;
    std::unique_ptr<BancadaLancamento> b;
    pos::TVendaTela tela;

    db::Connection& c() { return tdb->conn(); }
    QStringList linhas(const QString& sql, const db::Params& p = {}) { return LinhasConsulta(c(), sql, p); }
    // Each test: a new database, the day fixed at `hora`, the station's tables, fresh fakes.
    void abre(const QTime& hora) {
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(kDiaLancamento, hora));
        t = std::make_unique<pos::TTabelasVenda>(S("1"));
        pos::CriaTabelasVenda(c(), *t);
        b = std::make_unique<BancadaLancamento>(c());
        tela = pos::TVendaTela();
    }
    void fecha() {
        b.reset();
        t.reset();
        tdb.reset();
        Clock::release();
    }
};

} // namespace tulvar::test
