#pragma once

#include "tests/support/Registros.h"

#include <QDate>

// The documents a sale pulls or loads, as their own screens leave them: quotes with product and
// service lines, workshop orders with parts and services, optical orders with their slots, and
// restaurant tables and hotel rooms with their accounts. Every value goes as a parameter.
namespace tulvar::test {

// A booked, unsold quote of the customer issued on `emissao`, prices valid for `dias` days.
inline qint64 InsereOrcamento(db::Connection& c, qint64 cliente, const QDate& emissao, int dias,
                              const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("orcamentos1"),
                       Junta({{QStringLiteral("codigo_cliente"), cliente},
                              {QStringLiteral("emissao"), emissao},
                              {QStringLiteral("qtd_dias_validade_precos"), dias},
                              {QStringLiteral("lancado"), QStringLiteral("S")},
                              {QStringLiteral("venda"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("numero"));
}
inline qint64 InsereItemOrcamento(db::Connection& c, qint64 numero, qint64 produto,
                                  const QVariantMap& colunas) {
    return InsereLinha(
        c, QStringLiteral("orcamentos2"),
        Junta({{QStringLiteral("numero"), numero}, {QStringLiteral("codigo_produto"), produto}}, colunas),
        QStringLiteral("pk"));
}
inline void InsereServicoOrcamento(db::Connection& c, qint64 numero, qint64 servico,
                                   const QVariantMap& colunas) {
    InsereLinha(
        c, QStringLiteral("orcamentos3"),
        Junta({{QStringLiteral("numero"), numero}, {QStringLiteral("codigo_servico"), servico}}, colunas));
}

// A workshop order of the customer, finished ("S") or not, not yet sold.
inline qint64 InsereOrdemServico(db::Connection& c, qint64 cliente, const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("os1"),
                       Junta({{QStringLiteral("codigo_cliente"), cliente},
                              {QStringLiteral("lancado"), QStringLiteral("S")},
                              {QStringLiteral("venda"), QStringLiteral("N")}},
                             outras),
                       QStringLiteral("numero"));
}
inline void InserePecaOS(db::Connection& c, qint64 numero, qint64 produto, const QVariantMap& colunas) {
    InsereLinha(
        c, QStringLiteral("os2"),
        Junta({{QStringLiteral("numero"), numero}, {QStringLiteral("codigo_produto"), produto}}, colunas));
}
inline void InsereServicoOS(db::Connection& c, qint64 numero, qint64 servico, const QString& nome,
                            const QVariant& valor) {
    InsereLinha(c, QStringLiteral("os3"),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("codigo_servico"), servico},
                 {QStringLiteral("nome_servico"), nome},
                 {QStringLiteral("valor_servico"), valor}});
}

// An optical order; its slots are columns of the row ("produtos2", "codigo_produtos2", …).
inline qint64 InsereOSOtica(db::Connection& c, const QVariantMap& colunas) {
    return InsereLinha(c, QStringLiteral("os"), colunas, QStringLiteral("codigo"));
}

// A restaurant table and one line of its account.
inline void InsereMesa(db::Connection& c, int numero, const QVariantMap& colunas) {
    InsereLinha(c, QStringLiteral("mesa1"), Junta({{QStringLiteral("numero"), numero}}, colunas));
}
inline void InsereItemMesa(db::Connection& c, int mesa, qint64 produto, const QVariantMap& colunas) {
    InsereLinha(
        c, QStringLiteral("mesa2"),
        Junta({{QStringLiteral("numero_mesa"), mesa}, {QStringLiteral("codigo_produto"), produto}}, colunas));
}

// A hotel room's stay and one line of its consumption.
inline qint64 InsereApartamento(db::Connection& c, const QVariantMap& colunas) {
    return InsereLinha(c, QStringLiteral("apartamentos1"), colunas, QStringLiteral("numero"));
}
inline void InsereItemApartamento(db::Connection& c, qint64 apto, qint64 produto,
                                  const QVariantMap& colunas) {
    InsereLinha(
        c, QStringLiteral("apartamentos2"),
        Junta({{QStringLiteral("numero_apartamento"), apto}, {QStringLiteral("codigo_produto"), produto}},
              colunas));
}

} // namespace tulvar::test
