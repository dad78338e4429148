#pragma once
// Shared fixtures of the start-up tests.

#include "shell/funcoes_sql.h"
#include "startup/AtualizacaoBD.h"
#include "startup/BaseSchema.h"
#include "startup/Partida.h"
#include "tests/support/InstanciaPrograma.h"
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
using tulvar::startup::DefinePassoAtualizacao;
using tulvar::startup::FuncaoPasso;
using tulvar::startup::PassoAtualizacao;
using tulvar::startup::PassoInstalado;

// Records the order in which the driver runs the steps, each step being the one installed (an
// empty step stays empty); the steps come back as they were at the end.
class PassosObservados {
public:
    PassosObservados() {
        for (int n = 1; n <= 8; ++n) {
            FuncaoPasso f = PassoInstalado(PassoAtualizacao(n));
            anteriores_[n - 1] = DefinePassoAtualizacao(PassoAtualizacao(n), [this, n, f](AtualizacaoBD& a) {
                {
                    std::lock_guard lock(mutex_);
                    ordem_.push_back(n);
                }
                if (f)
                    f(a);
            });
        }
    }
    ~PassosObservados() {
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

// The keys an older version gave the NF-e tables and the fiscal settings: by number (or line key)
// alone, the child rows cascading, as the tables were first created.
inline QString chavesNotaAntigas() {
    QString sql = QStringLiteral(
        "ALTER TABLE NOTA1 ADD CONSTRAINT NOTA1_PKEY PRIMARY KEY (NUMERO);"
        "ALTER TABLE PARAMETROS_NOTA ADD CONSTRAINT PARAMETROS_NOTA_PKEY PRIMARY KEY (ESTACAO);"
        "ALTER TABLE NOTA2 ADD CONSTRAINT NOTA2_PKEY PRIMARY KEY (PK);"
        "ALTER TABLE NOTA3 ADD CONSTRAINT NOTA3_PKEY PRIMARY KEY (PK);"
        "ALTER TABLE NOTA4 ADD CONSTRAINT NOTA4_PKEY PRIMARY KEY (PK);"
        "ALTER TABLE NOTA_VOLUMES ADD CONSTRAINT NOTA_VOLUMES_PKEY PRIMARY KEY (CODIGO);"
        "ALTER TABLE NOTA_REFERENCIADAS ADD CONSTRAINT NOTA_REFERENCIADAS_PKEY PRIMARY KEY (CODIGO);"
        "ALTER TABLE CORRECAO_NFE ADD CONSTRAINT CORRECAO_NFE_PKEY PRIMARY KEY (PK);"
        "ALTER TABLE CORRECAO_NFE ADD CONSTRAINT CORRECAO_NFE_NUMERO_NOTA_FKEY FOREIGN KEY (NUMERO_NOTA) "
        "REFERENCES NOTA1 (NUMERO) ON DELETE CASCADE ON UPDATE CASCADE;");
    for (const char* t : {"NOTA2", "NOTA3", "NOTA4", "NOTA_REFERENCIADAS", "NOTA_VOLUMES"})
        sql += QStringLiteral(
                   "ALTER TABLE %1 ADD CONSTRAINT %1_NUMERO_FKEY FOREIGN KEY (NUMERO) REFERENCES NOTA1 "
                   "(NUMERO) ON DELETE CASCADE ON UPDATE CASCADE;")
                   .arg(QLatin1String(t));
    return sql;
}

// How many base tables the base schema creates on an empty database.
inline int tabelasBase() {
    return int(TabelasBase().size());
}

// Every DDL command the server runs from now on, kept in a table of the database.
inline void registraDDL(Connection& c) {
    c.execBatch(
        QStringLiteral("CREATE TABLE teste_ddl (id serial primary key, comando text); "
                       "CREATE FUNCTION teste_registra_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
                       "$$ BEGIN INSERT INTO teste_ddl (comando) VALUES (tg_tag); END $$; "
                       "CREATE EVENT TRIGGER teste_registra_ddl ON ddl_command_start EXECUTE FUNCTION "
                       "teste_registra_ddl();"));
}
inline int contaDDL(Connection& c, const QString& comando = QString()) {
    if (comando.isEmpty())
        return int(c.exec(QStringLiteral("select count(*) from teste_ddl"))
                       .integerOr(0, QStringLiteral("count"), -1));
    return int(c.exec(QStringLiteral("select count(*) from teste_ddl where comando = :pC"),
                      {{QStringLiteral("pC"), comando}})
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

// A catalogue snapshot of schema public: every relation, column (type, not-null, default),
// constraint, index and view definition, one line each.
inline QStringList retratoCatalogo(Connection& c) {
    QStringList r;
    const auto res = c.exec(QStringLiteral(
        "select c.relname || ':' || c.relkind::text || ':' || coalesce(a.attname || ' ' || "
        "format_type(a.atttypid, "
        "a.atttypmod) || case when a.attnotnull then ' not null ' else ' ' end || "
        "coalesce(pg_get_expr(d.adbin, d.adrelid), ''), '') "
        "from pg_class c join pg_namespace n on n.oid = c.relnamespace and n.nspname = 'public' "
        "left join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
        "left join pg_attrdef d on d.adrelid = c.oid and d.adnum = a.attnum "
        "union all select conrelid::regclass::text || ':' || conname || ':' || pg_get_constraintdef(oid) "
        "from pg_constraint where connamespace = 'public'::regnamespace "
        "union all select tablename || ':' || indexname || ':' || indexdef from pg_indexes where schemaname "
        "= 'public' "
        "union all select viewname || ':view:' || definition from pg_views where schemaname = 'public' order "
        "by 1"));
    for (int i = 0; i < res.rows(); ++i)
        r << res.text(i, 0);
    return r;
}

// The program's command line for a test database, with an argument the restart must keep.
inline QStringList argumentos(const tulvar::test::TestDatabase& db) {
    return tulvar::test::ArgumentosBanco(db) << QStringLiteral("ECF");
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
