#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariantMap>

// The rows tests need, inserted through named parameters: a product, a product group, a customer
// and a salesperson, each with the columns most tests give it and any other column (or another
// value of those) in `outras`.
namespace tulvar::test {

// The rows of a query, each as its columns' texts joined by "|".
inline QStringList LinhasConsulta(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    const auto r = c.exec(sql, p);
    QStringList l;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList cel;
        for (int j = 0; j < r.columns(); ++j)
            cel << r.text(i, j);
        l << cel.join(u'|');
    }
    return l;
}

// One column of the row whose `chave` is `valor`, as text; "<nulo>" for a null.
inline QString ValorColuna(db::Connection& c, const QString& tabela, const QString& coluna,
                           const QString& chave, const QVariant& valor) {
    return c
        .exec(QStringLiteral("select coalesce(%1::text, '<nulo>') from %2 where %3 = :v")
                  .arg(db::identifier(coluna), db::identifier(tabela), db::identifier(chave)),
              {{QStringLiteral("v"), valor}})
        .text(0, 0);
}

// Inserts one row of the given columns; the value of `retorno` in the row made (0: none asked).
inline qint64 InsereLinha(db::Connection& c, const QString& tabela, const QVariantMap& colunas,
                          const QString& retorno = QString()) {
    QStringList nomes, marcadores;
    db::Params params;
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it) {
        nomes << db::identifier(it.key());
        marcadores << QStringLiteral(":") + it.key();
        params.append({it.key(), it.value()});
    }
    QString sql = QStringLiteral("insert into ") + db::identifier(tabela) + QStringLiteral(" (") +
                  nomes.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                  marcadores.join(QStringLiteral(", ")) + QStringLiteral(")");
    if (retorno.isEmpty()) {
        c.exec(sql, params);
        return 0;
    }
    sql += QStringLiteral(" returning ") + db::identifier(retorno);
    return c.exec(sql, params).integer(0, 0).value_or(0);
}

// The columns given win over the base ones.
inline QVariantMap Junta(QVariantMap base, const QVariantMap& outras) {
    for (auto it = outras.cbegin(); it != outras.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// A product: its code, name and unit "UN".
inline void InsereProduto(db::Connection& c, qint64 codigo, const QString& nome,
                          const QVariantMap& outras = {}) {
    InsereLinha(c, QStringLiteral("produtos"),
                Junta({{QStringLiteral("codigo"), codigo},
                       {QStringLiteral("nome"), nome},
                       {QStringLiteral("un"), QStringLiteral("UN")}},
                      outras));
}

// A unit conversion kept for the product: purchase unit and quantity, sale unit and quantity,
// operation ("*" or "/"); the quantities as decimal texts.
inline void InsereConversaoUn(db::Connection& c, qint64 produto, const QString& unEntrada,
                              const QString& qtdEntrada, const QString& un, const QString& qtd,
                              const QString& operacao) {
    InsereLinha(c, QStringLiteral("produtos_conversao_un"),
                {{QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("un_entrada"), unEntrada},
                 {QStringLiteral("qtd_entrada"), QVariant::fromValue(Decimal::fromString(qtdEntrada))},
                 {QStringLiteral("un"), un},
                 {QStringLiteral("qtd"), QVariant::fromValue(Decimal::fromString(qtd))},
                 {QStringLiteral("operacao"), operacao}});
}

// A product ready to be sold and edited: cost 5, cash price 10, stock 10.
inline void InsereProdutoVenda(db::Connection& c, qint64 codigo, const QString& nome,
                               const QVariantMap& outras = {}) {
    InsereProduto(c, codigo, nome,
                  Junta({{QStringLiteral("custo"), 5},
                         {QStringLiteral("preco_vista"), 10},
                         {QStringLiteral("estoque"), 10}},
                        outras));
}

// A product group; its code (the given one, or the database's).
inline qint64 InsereGrupo(db::Connection& c, const QString& nome,
                          std::optional<qint64> codigo = std::nullopt) {
    QVariantMap col{{QStringLiteral("nome"), nome}};
    if (codigo)
        col.insert(QStringLiteral("codigo"), *codigo);
    return InsereLinha(c, QStringLiteral("grupo"), col, QStringLiteral("codigo"));
}

// A product's column as the database gives it in text (empty: null or no such product).
inline QString ColunaProduto(db::Connection& c, qint64 codigo, const QString& coluna) {
    return c
        .exec(QStringLiteral("select ") + db::identifier(coluna) +
                  QStringLiteral("::text from produtos where codigo = :c"),
              {{QStringLiteral("c"), codigo}})
        .text(0, 0);
}

// A customer and a salesperson by name; the code the database gave.
inline qint64 InsereCliente(db::Connection& c, const QString& nome, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("clientes"), Junta({{QStringLiteral("nome"), nome}}, outras),
                       QStringLiteral("codigo"));
}
inline qint64 InsereVendedor(db::Connection& c, const QString& nome, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("vendedores"), Junta({{QStringLiteral("nome"), nome}}, outras),
                       QStringLiteral("codigo"));
}

} // namespace tulvar::test
