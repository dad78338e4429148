#pragma once

// Service invoice fixtures: the station's NFS-e settings, a service of the register, a taker,
// a stored note with its lines. Header-only; values bound as parameters.

#include "platform/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tulvar::test {

// The station's settings row (store 1), made when missing, with these columns set.
inline void DefineParametrosNFSe(db::Connection& c, int estacao, const QMap<QString, QVariant>& colunas) {
    c.exec(QStringLiteral("insert into parametros_nota (estacao, loja) select :e, 1 where not exists "
                          "(select 1 from parametros_nota where estacao = :e and loja = 1)"),
           {{QStringLiteral("e"), estacao}});
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c.exec(QStringLiteral("update parametros_nota set ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v where estacao = :e and loja = 1"),
               {{QStringLiteral("v"), it.value()}, {QStringLiteral("e"), estacao}});
}

// The settings of a store in São Paulo (SP) with ISS 2,5 % and series "A".
inline void ParametrosNFSePadrao(db::Connection& c, int estacao,
                                 const QString& codCidade = QStringLiteral("3550308")) {
    DefineParametrosNFSe(c, estacao,
                         {{QStringLiteral("emitente_cod_cidade"), codCidade},
                          {QStringLiteral("emitente_uf"), QStringLiteral("SP")},
                          {QStringLiteral("emitente_cidade"), QStringLiteral("SAO PAULO")},
                          {QStringLiteral("emitente_cnpj"), QStringLiteral("11.222.333/0001-81")},
                          {QStringLiteral("emitente_razaosocial"), QStringLiteral("OFICINA TESTE LTDA")},
                          {QStringLiteral("emitente_im"), QStringLiteral("12345")},
                          {QStringLiteral("nfse_serie_padrao"), QStringLiteral(" A ")},
                          {QStringLiteral("aliquota_iss"), QStringLiteral("2.50")}});
}

// A service of the register (rates in percent as text).
inline qint64 InsereServicoNFSe(db::Connection& c, qint64 codigo, const QString& nome, const QString& valor,
                                const QString& municipio = QString(),
                                const QString& pis = QStringLiteral("0"),
                                const QString& cofins = QStringLiteral("0"),
                                const QString& ir = QStringLiteral("0")) {
    c.exec(
        QStringLiteral("insert into servicos (codigo, nome, valor, codigo_servico_municipio, aliquota_pis, "
                       "aliquota_cofins, aliquota_ir) values (:c, :n, :v::numeric, :m, :p::numeric, "
                       ":co::numeric, :i::numeric)"),
        {{QStringLiteral("c"), codigo},
         {QStringLiteral("n"), nome},
         {QStringLiteral("v"), valor},
         {QStringLiteral("m"), municipio},
         {QStringLiteral("p"), pis},
         {QStringLiteral("co"), cofins},
         {QStringLiteral("i"), ir}});
    return codigo;
}

// A note's columns as text, by name.
inline QString CampoNotaServico(db::Connection& c, qint64 numero, const QString& coluna) {
    const auto r = c.exec(QStringLiteral("select ") + db::identifier(coluna) +
                              QStringLiteral("::text from notaservico where numero = :n"),
                          {{QStringLiteral("n"), numero}});
    return r.isEmpty()      ? QStringLiteral("<sem nota>")
           : r.isNull(0, 0) ? QStringLiteral("<nulo>")
                            : r.text(0, 0);
}

// A stored note with its columns (text values cast by the database) and lines (name, value,
// quantity, total as text); answers its number.
struct LinhaNFSeTeste {
    QString nome, valor, qtd, total;
    QVariant codigo; // a code of the register, or nothing
};
inline qint64 InsereNotaServicoTeste(db::Connection& c, const QMap<QString, QVariant>& colunas,
                                     const QList<LinhaNFSeTeste>& linhas = {}) {
    const qint64 n =
        c.exec(QStringLiteral("insert into notaservico (serie, tipo, emissao, natureza_operacao, "
                              "status_rps) values ('A', '0 - RPS', current_date, "
                              "'Tributação No Múnicipio', '0') returning numero"))
            .integer(0, 0)
            .value_or(0);
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c.exec(QStringLiteral("update notaservico set ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v where numero = :n"),
               {{QStringLiteral("v"), it.value()}, {QStringLiteral("n"), n}});
    for (const auto& l : linhas)
        c.exec(QStringLiteral(
                   "insert into notaservico2 (numero_servico, codigo_servico, nome_servico, valor, qtd, "
                   "valor_total) values (:n, :c, :nome, :v::numeric, :q::numeric, :t::numeric)"),
               {{QStringLiteral("n"), n},
                {QStringLiteral("c"), l.codigo},
                {QStringLiteral("nome"), l.nome},
                {QStringLiteral("v"), l.valor},
                {QStringLiteral("q"), l.qtd},
                {QStringLiteral("t"), l.total}});
    return n;
}

} // namespace tulvar::test
