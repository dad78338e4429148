#pragma once

#include "quotes/CabecalhoOrcamento.h"
#include "quotes/LinhaOrcamento.h"

// The quote typed on a station as the entry screen leaves it for the finalisation: a header with
// customer and salesperson, priced product lines and a service line in the work tables.
namespace tulvar::test {

inline quotes::TCabecalhoOrcamento CabecalhoOrcamentoPronto(qint64 cliente, const QString& nomeCliente,
                                                            qint64 vendedor, const QString& nomeVendedor) {
    auto h = quotes::TCabecalhoOrcamento::Novo(QStringLiteral("ADMIN"), QDate(2026, 12, 18), 7);
    h.codigo_cliente = cliente;
    h.nome_cliente = nomeCliente;
    h.codigo_vendedor = vendedor;
    h.nome_vendedor = nomeVendedor;
    return h;
}

// A product line priced `vista`/`prazo` each, its totals by the quantity.
inline void LinhaOrcamentoPronta(db::Connection& c, const quotes::TTabelasOrcamento& t,
                                 std::optional<qint64> produto, const QString& nome, const Decimal& qtd,
                                 const Decimal& vista, const Decimal& prazo,
                                 const QString& tipo = QStringLiteral("P"), const Decimal& ml = Decimal()) {
    quotes::TLinhaOrcamento l;
    l.codigo_produto = produto;
    l.nome_produto = nome;
    l.un = QStringLiteral("UN");
    l.qtd = qtd;
    l.valor_un_vista = vista;
    l.valor_un_prazo = prazo;
    l.valor_total_vista = vista * qtd;
    l.valor_total_prazo = prazo * qtd;
    l.ml = ml;
    l.tipo = tipo;
    quotes::GravaLinhaOrcamento(c, t, l);
}

// Service 5 "MONTAGEM", once at 30,00 (the register row made when missing).
inline void ServicoMontagemOrcamento(db::Connection& c, const quotes::TTabelasOrcamento& t) {
    c.exec(QStringLiteral("insert into servicos (codigo, nome, valor) values (5, 'MONTAGEM', 30) "
                          "on conflict do nothing"));
    quotes::TServicoOrcamento s;
    s.codigo_servico = 5;
    s.nome_servico = QStringLiteral("MONTAGEM");
    s.qtd = Decimal::fromInt(1);
    s.valor_un = Decimal::fromInt(30);
    s.valor_total = Decimal::fromInt(30);
    quotes::GravaServicoOrcamento(c, t, s);
}

} // namespace tulvar::test
