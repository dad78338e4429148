#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The header of the quote being typed. It lives in the screen until the finalisation writes it
// into the station's header work table; the header fields and the observation dialog edit it.

namespace tulvar::quotes {

constexpr int kLinhasObservacao = 4;
constexpr int kTamanhoObservacao = 40;

struct TCabecalhoOrcamento {
    qint64 numero = 0;
    QDate emissao;
    std::optional<qint64> codigo_cliente;
    QString nome_cliente;
    std::optional<qint64> codigo_vendedor;
    QString nome_vendedor;
    Decimal total_vista;
    Decimal total_prazo;
    QString nome_usuario;
    std::optional<qint64> qtd_dias_validade_precos;
    QString lancado = QStringLiteral("N");
    QString venda = QStringLiteral("N");
    std::array<QString, kLinhasObservacao> obs;
    Decimal desconto;
    Decimal desconto_porc;

    // A new quote of the user, dated `hoje`, with the station's days of price validity.
    static TCabecalhoOrcamento Novo(const QString& usuario, const QDate& hoje,
                                    std::optional<qint64> diasValidade) {
        TCabecalhoOrcamento h;
        h.emissao = hoje;
        h.nome_usuario = usuario;
        h.qtd_dias_validade_precos = diasValidade;
        return h;
    }
};

} // namespace tulvar::quotes
