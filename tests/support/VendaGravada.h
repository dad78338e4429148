#pragma once

// A sale as the point-of-sale screen stores it without booking it (`lancado` "N"): its header,
// lines with their kit, size/colour and lot rows (each under its own line), installments and the
// boleto header, for the tests of the later booking and of the reversal.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QList>
#include <QVariantMap>

namespace tulvar::test {

struct LinhaGravada {
    qint64 produto = 0;
    QString nome;
    QString qtd = QStringLiteral("1");
    QString valor = QStringLiteral("10.00");
    QVariantMap outras;                    // `tipo` "K", `grade` "S", `lote` "S", `devolvido` "S", …
    QList<std::pair<qint64, QString>> kit; // component, qtd
    QList<std::tuple<qint64, qint64, QString>> grade; // size, colour, qtd
    QList<std::pair<qint64, QString>> lote;           // `produto_lote.pk`, qtd
    bool semVinculo = false;                          // size/colour and lot rows without `vendas2_pk`
};

inline LinhaGravada Linha(qint64 produto, const QString& nome, const QString& qtd, const QString& valor,
                          const QVariantMap& outras = {}) {
    LinhaGravada l;
    l.produto = produto;
    l.nome = nome;
    l.qtd = qtd;
    l.valor = valor;
    l.outras = outras;
    return l;
}

struct VendaGravada {
    QVariantMap cabecalho;
    QList<LinhaGravada> linhas;
    QList<std::pair<QDate, QString>> parcelas; // due date, value
    qint64 contaBoleto = 0;                    // a `boletos` row on this account when not 0
};

// Writes the sale; its number.
inline qint64 GravaVendaTeste(db::Connection& c, const VendaGravada& v) {
    const qint64 numero = InsereLinha(c, QStringLiteral("vendas1"),
                                      Junta({{QStringLiteral("lancado"), QStringLiteral("N")}}, v.cabecalho),
                                      QStringLiteral("numero"));
    for (const LinhaGravada& l : v.linhas) {
        const qint64 pk = InsereLinha(
            c, QStringLiteral("vendas2"),
            Junta({{QStringLiteral("numero"), numero},
                   {QStringLiteral("codigo_produto"), l.produto ? QVariant(l.produto) : QVariant()},
                   {QStringLiteral("nome_produto"), l.nome},
                   {QStringLiteral("un"), QStringLiteral("UN")},
                   {QStringLiteral("qtd"), l.qtd},
                   {QStringLiteral("valor_un"), l.valor},
                   {QStringLiteral("devolvido"), QStringLiteral("N")}},
                  l.outras),
            QStringLiteral("pk"));
        const QVariant vinculo = l.semVinculo ? QVariant() : QVariant(pk);
        for (const auto& [comp, qtd] : l.kit)
            InsereLinha(c, QStringLiteral("vendas2_kit"),
                        {{QStringLiteral("vendas2_pk"), pk},
                         {QStringLiteral("codigo_produto"), comp},
                         {QStringLiteral("qtd"), qtd}});
        for (const auto& [tam, cor, qtd] : l.grade)
            InsereLinha(c, QStringLiteral("vendas_grade"),
                        {{QStringLiteral("numero"), numero},
                         {QStringLiteral("vendas2_pk"), vinculo},
                         {QStringLiteral("codigo_produto"), l.produto},
                         {QStringLiteral("codigo_tamanho"), tam},
                         {QStringLiteral("codigo_cor"), cor},
                         {QStringLiteral("qtd"), qtd}});
        for (const auto& [lotePk, qtd] : l.lote)
            InsereLinha(c, QStringLiteral("vendas_lote"),
                        {{QStringLiteral("numero"), numero},
                         {QStringLiteral("vendas2_pk"), vinculo},
                         {QStringLiteral("codigo_produto"), l.produto},
                         {QStringLiteral("lote_pk"), lotePk},
                         {QStringLiteral("qtd"), qtd}});
    }
    int n = 0;
    for (const auto& [venc, valor] : v.parcelas)
        InsereLinha(c, QStringLiteral("vendas3"),
                    {{QStringLiteral("numero"), numero},
                     {QStringLiteral("vencimento"), venc},
                     {QStringLiteral("valor"), valor},
                     {QStringLiteral("numero_parcela"), ++n}});
    if (v.contaBoleto)
        c.exec(QStringLiteral(
                   "INSERT INTO boletos (codigo_conta, numero_venda, especie, aceite, carteira, layout, "
                   "mensagem_local_pagamento, excluido) VALUES (:c, :n, 'DM', 'NAO', '17', 'Padrao', "
                   "'PAGAVEL EM QUALQUER BANCO', true)"),
               {{QStringLiteral("c"), v.contaBoleto}, {QStringLiteral("n"), numero}});
    return numero;
}

} // namespace tulvar::test
