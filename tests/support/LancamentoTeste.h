#pragma once

// What the booking tests share: a database of their own with station 1's work tables, the fakes of
// the booking's outside calls, the sale screen's state and the booking day.

#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"
#include "pos/CarimboVenda.h"
#include "pos/LancamentoVenda.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QObject>
#include <QStringList>
#include <QTest>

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

    // A foreign key of `tabela`.`coluna` to an empty table of its own, broken on purpose: the
    // booking of station 1's work tables fails with the server's error and the booking's own
    // message, nothing stored (`retrato()` as before), no title left in the component; mended, the
    // same work tables book whole (`confere`).
    template <class Retrato, class Confere>
    void FalhaNaChave(const QString& tabela, const QString& coluna, Retrato retrato, Confere confere) {
        c().execBatch(S("CREATE TABLE ninguem AS SELECT ") + coluna + S(" AS k FROM ") + tabela +
                      S(" WHERE false; ALTER TABLE ninguem ADD PRIMARY KEY (k); ALTER TABLE ") + tabela +
                      S(" ADD CONSTRAINT quebrada_de_proposito FOREIGN KEY (") + coluna +
                      S(") REFERENCES ninguem (k)"));
        const QString antes = retrato();
        QString mensagem;
        try {
            pos::LancarVenda(c(), *t, tela, b->servicos);
            QFAIL("the broken foreign key must fail the booking");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), S("23503"));
            QVERIFY2(e.details().contains(S("quebrada_de_proposito")), qPrintable(e.details()));
            mensagem = e.message();
        }
        QVERIFY(!c().inTransaction());
        QVERIFY(!db::pipelined(c()));
        QCOMPARE(retrato(), antes);
        QVERIFY(b->titulos.ListadeBoletos.empty());
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(pos::kErroInesperado) + mensagem});
        QVERIFY(!b->avisos.comTransacao());
        // Mended, the same work tables book whole.
        c().exec(S("ALTER TABLE ") + tabela + S(" DROP CONSTRAINT quebrada_de_proposito"));
        QVERIFY(pos::LancarVenda(c(), *t, tela, b->servicos).concluida);
        confere();
    }

    // A row held by another station (`trava`, a locking read) past the lock wait: the booking's
    // statement that meets it gives up, the booking runs again once the row is free, and books
    // once without a word to the operator (`confere`).
    template <class Confere>
    void RodaUmaVezComTrava(const QString& trava, const db::Params& p, Confere confere) {
        c().exec(S("SET lock_timeout = '300ms'"));
        auto outra = tdb->connect();
        outra->exec(S("BEGIN"));
        outra->exec(trava, p);
        int cabecalhos = 0;
        b->servicos.aposEtapa = [&](pos::TEtapaLancamento e) {
            if (e == pos::TEtapaLancamento::Cabecalho && ++cabecalhos == 2)
                outra->exec(S("ROLLBACK"));
        };
        QVERIFY(pos::LancarVenda(c(), *t, tela, b->servicos).concluida);
        QCOMPARE(cabecalhos, 2);
        QVERIFY(b->avisos.textos().isEmpty());
        confere();
    }

    // The booking of station 1's work tables on a connection of its own whose session ends at
    // `etapa`, while statements are on their way: either the whole sale is booked (`confere` of
    // the connection's bench), or nothing of it stays (`retrato()` still `antes`), the operator
    // read that nothing was saved, and paid again it books whole once.
    template <class Retrato, class Confere>
    void CortaNaEtapa(pos::TEtapaLancamento etapa, const QString& antes, Retrato retrato, Confere confere) {
        const QString perdidaNaTransacao = S("A conexão com o banco de dados foi perdida durante a gravação. "
                                             "Nada foi gravado; tente novamente.");
        const QString perdidaIncerta =
            S("A conexão com o banco de dados foi perdida durante a operação, que "
              "pode ter sido concluída ou não. Confira os dados antes de repeti-la.");
        std::unique_ptr<db::Connection> conexao = tdb->connect();
        BancadaLancamento bancada(*conexao);
        const qint64 pid = backendPid(*conexao);
        bancada.servicos.aposEtapa = [pid, etapa](pos::TEtapaLancamento e) {
            if (e == etapa)
                terminateBackend(pid);
        };
        try {
            const bool concluida = pos::LancarVenda(*conexao, *t, tela, bancada.servicos).concluida;
            QVERIFY(concluida);
            confere(bancada);
            return;
        } catch (const db::Error& e) {
            QVERIFY2(e.isConnectionFailure(), qPrintable(e.message()));
            // Cut once the commit went out with the last statements, the program cannot tell
            // whether it arrived: it says so, and the stamp of the work tables tells later.
            QVERIFY2(e.message() == perdidaNaTransacao || e.message() == perdidaIncerta,
                     qPrintable(e.message()));
            QCOMPARE(bancada.avisos.textos(),
                     QStringList{QString::fromUtf8(pos::kErroInesperado) + e.message()});
        }
        QCOMPARE(retrato(), antes);
        QCOMPARE(pos::VendaLancadaNoTrabalho(*conexao, *t), std::nullopt);
        QVERIFY(bancada.titulos.ListadeBoletos.empty());
        bancada.servicos.aposEtapa = nullptr;
        QVERIFY(pos::LancarVenda(*conexao, *t, tela, bancada.servicos).concluida);
        confere(bancada);
    }
};

} // namespace tulvar::test
