#pragma once

// A head-office database of the test's own, on the test cluster, as the head office's system
// keeps it: the stores (`loja`), the purchase entries (`entrad1`, `entrad2`) with the quantity,
// value and taken flag of each store, and the stock snapshots of the central export
// (`EstoqueConsolidado`). Header-only: the stock tests include it, and they link the shell.

#include "platform/core/Decimal.h"
#include "shell/AcessoMatriz.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tulvar::test {

// One store's share of a head-office item.
struct TParteLoja {
    int loja;
    QString qtd;
    QString valor;
};

class MatrizTeste {
public:
    // Items split among the stores 1 to `lojas`.
    explicit MatrizTeste(int lojas = 2) : tdb_(false) {
        QString porLoja;
        for (int n = 1; n <= lojas; ++n)
            porLoja += QStringLiteral(", loja%1 integer default 0, valor_loja%1 numeric(14,2) default 0, "
                                      "atualizou%1 boolean default false")
                           .arg(n);
        c().exec(QStringLiteral("create table loja (codigo integer primary key, cnpj varchar(20))"));
        c().exec(QStringLiteral("create table entrad1 (numero integer primary key, emissao date, "
                                "codigo_fornecedor integer, nome_fornecedor varchar(100), online boolean)"));
        c().exec(QStringLiteral(
                     "create table entrad2 (pk serial primary key, numero integer references entrad1, "
                     "codigo_produto bigint, nome_produto varchar(100), custo_un numeric(14,3), "
                     "ml numeric(14,2), preco_venda_vista numeric(14,2), preco_venda_prazo numeric(14,2)") +
                 porLoja + QStringLiteral(")"));
        c().exec(
            QStringLiteral("create table EstoqueConsolidado (cnpj varchar(20), data date, codigo bigint, "
                           "nome varchar(100), estoque numeric(14,3), custo numeric(14,3), "
                           "preco_vista numeric(14,3), preco_prazo numeric(14,3))"));
    }

    db::Connection& c() { return tdb_.conn(); }
    // Where the stations reach it.
    QString host() const { return tdb_.settings().host; }
    // The installation's head-office login for it (the test cluster takes any password).
    TAcessoMatriz acesso() const {
        const db::ConnectionSettings s = tdb_.settings();
        TAcessoMatriz a;
        a.banco = s.database;
        a.usuario = s.user;
        a.senha = QStringLiteral("senha-da-matriz");
        a.porta = s.port;
        return a;
    }

    void loja(int codigo, const QString& cnpj) {
        InsereLinha(c(), QStringLiteral("loja"),
                    {{QStringLiteral("codigo"), codigo}, {QStringLiteral("cnpj"), cnpj}});
    }
    void entrada(int numero, const QDate& emissao, bool online = true) {
        InsereLinha(c(), QStringLiteral("entrad1"),
                    {{QStringLiteral("numero"), numero},
                     {QStringLiteral("emissao"), emissao},
                     {QStringLiteral("codigo_fornecedor"), 7},
                     {QStringLiteral("nome_fornecedor"), QStringLiteral("DISTRIBUIDORA CENTRAL")},
                     {QStringLiteral("online"), online}});
    }
    // An item of entry `numero`: cost, margin and cash price, and each store's share. Its key.
    qint64 item(int numero, qint64 produto, const QString& nome, const QString& custo, const QString& ml,
                const QString& vista, const QList<TParteLoja>& partes) {
        QVariantMap m{{QStringLiteral("numero"), numero},
                      {QStringLiteral("codigo_produto"), produto},
                      {QStringLiteral("nome_produto"), nome},
                      {QStringLiteral("custo_un"), QVariant::fromValue(Decimal::fromString(custo))},
                      {QStringLiteral("ml"), QVariant::fromValue(Decimal::fromString(ml))},
                      {QStringLiteral("preco_venda_vista"), QVariant::fromValue(Decimal::fromString(vista))},
                      {QStringLiteral("preco_venda_prazo"), QVariant::fromValue(Decimal::fromString(vista))}};
        for (const TParteLoja& p : partes) {
            m.insert(QStringLiteral("loja%1").arg(p.loja), p.qtd.toInt());
            m.insert(QStringLiteral("valor_loja%1").arg(p.loja),
                     QVariant::fromValue(Decimal::fromString(p.valor)));
        }
        return InsereLinha(c(), QStringLiteral("entrad2"), m, QStringLiteral("pk"));
    }
    // Whether store `loja` has taken the item.
    bool tomado(qint64 pk, int loja) {
        return c()
            .exec(QStringLiteral("select atualizou%1 from entrad2 where pk = :p").arg(loja),
                  {{QStringLiteral("p"), pk}})
            .flag(0, 0)
            .value_or(false);
    }
    // One product's row of a store's stock snapshot.
    void retrato(const QString& cnpj, const QDate& data, qint64 codigo) {
        InsereLinha(c(), QStringLiteral("estoqueconsolidado"),
                    {{QStringLiteral("cnpj"), cnpj},
                     {QStringLiteral("data"), data},
                     {QStringLiteral("codigo"), codigo}});
    }

private:
    TestDatabase tdb_;
};

} // namespace tulvar::test
