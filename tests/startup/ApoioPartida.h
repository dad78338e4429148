#pragma once
// Shared fixtures of the start-up tests.

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"
#include "startup/Partida.h"
#include "startup/BaseSchema.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace apoio {

using tulvar::db::Connection;
using tulvar::startup::AtualizacaoBD;
using tulvar::startup::FuncaoPasso;
using tulvar::startup::PassoAtualizacao;
using tulvar::startup::DefinePassoAtualizacao;
using tulvar::startup::PassoInstalado;

// The changes the eight probes look for, made the way the later upgrade steps make them. The
// driver tests install these in place of steps 2 to 8 so that they see the whole road (upgrade,
// probes passing, restart) whatever of those steps is built; each is guarded like a real step.
inline void passoColunas(AtualizacaoBD& a) {
    Connection& c = a.conexao();
    if (!CampoExiste(QStringLiteral("inventario_periodico"), QStringLiteral("CUSTO"), c))
        c.exec(QStringLiteral("ALTER TABLE inventario_periodico ADD COLUMN CUSTO NUMERIC(14,2)"));
    const QString tv1 = QStringLiteral("TMPVENDAS1_") + a.estacao();
    if (TabelaExiste(tv1, c) && !CampoExiste(tv1, QStringLiteral("Adiantamento"), c))
        c.exec(QStringLiteral("ALTER TABLE ") + tulvar::db::stationTable(QStringLiteral("TMPVENDAS1"), a.estacao()) +
               QStringLiteral(" ADD COLUMN ADIANTAMENTO NUMERIC(14,2)"));
}
inline void passoTipos(AtualizacaoBD& a) {
    Connection& c = a.conexao();
    if (ConsultaTipoColunas(QStringLiteral("produto_grade"), QStringLiteral("QTD"), QStringLiteral("NUMERIC"), 10, 4, c))
        c.exec(QStringLiteral("ALTER TABLE produto_grade ALTER COLUMN QTD TYPE NUMERIC(10, 4)"));
    const QString tv2 = QStringLiteral("TMPVENDAS2_") + a.estacao();
    if (ConsultaTipoColunas(tv2, QStringLiteral("VALOR_UN"), QStringLiteral("NUMERIC"), 14, 5, c))
        c.exec(QStringLiteral("ALTER TABLE ") + tulvar::db::stationTable(QStringLiteral("TMPVENDAS2"), a.estacao()) +
               QStringLiteral(" ALTER COLUMN VALOR_UN TYPE NUMERIC(14, 5)"));
}
inline void passoObsoletos(AtualizacaoBD& a) {
    Connection& c = a.conexao();
    if (ConstraintExiste(QStringLiteral("produtos_estoque"), QStringLiteral("produtos_estoque_codigo_produto_fkey"), c))
        c.exec(QStringLiteral("ALTER TABLE produtos_estoque DROP CONSTRAINT produtos_estoque_codigo_produto_fkey"));
    a.posicao(100);
}
inline void passoChaves(AtualizacaoBD& a) {
    Connection& c = a.conexao();
    if (!ConstraintExiste(QStringLiteral("NOTA_VOLUMES"), QStringLiteral("NEW_NOTA_VOLUMES_NUMERO_FKEY"), c))
        c.exec(QStringLiteral("ALTER TABLE NOTA_VOLUMES ADD CONSTRAINT NEW_NOTA_VOLUMES_NUMERO_FKEY FOREIGN KEY "
                              "(NUMERO) REFERENCES NOTA1(NUMERO) ON UPDATE CASCADE ON DELETE CASCADE"));
}
inline void passoPadroes(AtualizacaoBD& a) {
    if (a.verificadefault(QStringLiteral("produtos"), QStringLiteral("UN")))
        a.conexao().exec(QStringLiteral("ALTER TABLE PRODUTOS ALTER COLUMN UN SET DEFAULT 'UN'"));
}

// Puts the stand-ins in place (step 1 stays the real one) and records the order in which the
// driver runs the steps; the steps installed before come back at the end.
class PassosSubstitutos {
public:
    PassosSubstitutos() {
        const std::array<FuncaoPasso, 8> funcoes{
            PassoInstalado(PassoAtualizacao::CriandoTabelas), passoColunas, passoTipos, [](AtualizacaoBD&) {},
            passoObsoletos, passoChaves, [](AtualizacaoBD&) {}, passoPadroes};
        for (int n = 1; n <= 8; ++n) {
            FuncaoPasso f = funcoes[n - 1];
            anteriores_[n - 1] = DefinePassoAtualizacao(PassoAtualizacao(n), [this, n, f](AtualizacaoBD& a) {
                {
                    std::lock_guard lock(mutex_);
                    ordem_.push_back(n);
                }
                f(a);
            });
        }
    }
    ~PassosSubstitutos() {
        for (int n = 1; n <= 8; ++n)
            DefinePassoAtualizacao(PassoAtualizacao(n), anteriores_[n - 1]);
    }
    std::vector<int> ordem() {
        std::lock_guard lock(mutex_);
        return ordem_;
    }

private:
    std::array<FuncaoPasso, 8> anteriores_;
    std::mutex mutex_;
    std::vector<int> ordem_;
};

// Brings a clone of the template to the state every probe finds current (station `estacao`).
inline void completaEsquema(Connection& c, const QString& estacao) {
    AtualizacaoBD a(c, estacao);
    passoColunas(a);
    passoTipos(a);
    passoObsoletos(a);
    passoChaves(a);
    passoPadroes(a);
}

// How many base tables the base schema creates on an empty database.
inline int tabelasBase() { return int(TabelasBase().size()); }

// Every DDL command the server runs from now on, kept in a table of the database.
inline void registraDDL(Connection& c) {
    c.execBatch(QStringLiteral(
        "CREATE TABLE teste_ddl (id serial primary key, comando text); "
        "CREATE FUNCTION teste_registra_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
        "$$ BEGIN INSERT INTO teste_ddl (comando) VALUES (tg_tag); END $$; "
        "CREATE EVENT TRIGGER teste_registra_ddl ON ddl_command_start EXECUTE FUNCTION teste_registra_ddl();"));
}
inline int contaDDL(Connection& c, const QString& comando = QString()) {
    if (comando.isEmpty())
        return int(c.exec(QStringLiteral("select count(*) from teste_ddl")).integerOr(0, QStringLiteral("count"), -1));
    return int(c.exec(QStringLiteral("select count(*) from teste_ddl where comando = :pC"), {{QStringLiteral("pC"), comando}})
                   .integerOr(0, QStringLiteral("count"), -1));
}

// The ordinary tables of schema public, lower case.
inline QSet<QString> tabelas(Connection& c) {
    QSet<QString> r;
    const auto res = c.exec(QStringLiteral("select tablename from pg_tables where schemaname = 'public'"));
    for (int i = 0; i < res.rows(); ++i)
        r.insert(res.text(i, 0));
    return r;
}

// A catalogue snapshot: every relation, column (with type and default) and constraint of public.
inline QStringList retratoCatalogo(Connection& c) {
    QStringList r;
    const auto res = c.exec(QStringLiteral(
        "select c.relname || ':' || c.relkind::text || ':' || coalesce(a.attname || ' ' || format_type(a.atttypid, "
        "a.atttypmod) || ' ' || coalesce(pg_get_expr(d.adbin, d.adrelid), ''), '') "
        "from pg_class c join pg_namespace n on n.oid = c.relnamespace and n.nspname = 'public' "
        "left join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "left join pg_attrdef d on d.adrelid = c.oid and d.adnum = a.attnum "
        "union all select conrelid::regclass::text || ':' || conname || ':' || pg_get_constraintdef(oid) "
        "from pg_constraint where connamespace = 'public'::regnamespace order by 1"));
    for (int i = 0; i < res.rows(); ++i)
        r << res.text(i, 0);
    return r;
}

// The program's command line for a test database, with an argument the restart must keep.
inline QStringList argumentos(const tulvar::test::TestDatabase& db) {
    const auto s = db.settings();
    return {QStringLiteral("tulvar"), QStringLiteral("-ip"), s.host, QStringLiteral("-bd"), s.database,
            QStringLiteral("-pt"), QString::number(s.port), QStringLiteral("-ub"), s.user, QStringLiteral("ECF")};
}

// Options of a start on a test database that record the restarts and main windows instead.
struct Partida {
    QTemporaryDir pasta;
    std::vector<QStringList> reinicios;
    int janelas = 0;
    QStringList estacoesGravadas;

    tulvar::startup::OpcoesPartida opcoes(const QStringList& args, const QString& estacao) {
        tulvar::startup::OpcoesPartida o;
        o.argumentos = args;
        o.pastaPrograma = pasta.path();
        o.leEstacao = [estacao] { return estacao; };
        o.gravaEstacao = [this](const QString& v) {
            estacoesGravadas << v;
            return true;
        };
        o.reinicia = [this](const QStringList& a) { reinicios.push_back(a); };
        o.janelaPrincipal = [this] {
            ++janelas;
            return 0;
        };
        o.criaTabelasBase = &CriaTabelasBase;
        return o;
    }
};

} // namespace apoio
