#pragma once

#include "quotes/CabecalhoOrcamento.h"
#include "quotes/ImpressaoOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "tests/support/Registros.h"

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

// The customer the slips print: "JOAO DA SILVA" with his address and telephone; his code.
inline qint64 ClienteSlipOrcamento(db::Connection& c) {
    return InsereCliente(c, QStringLiteral("JOAO DA SILVA"),
                         {{QStringLiteral("endereco"), QStringLiteral("RUA A")},
                          {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                          {QStringLiteral("numero"), QStringLiteral("10")},
                          {QStringLiteral("nome_cidade"), QStringLiteral("CAMPINAS")},
                          {QStringLiteral("nome_estado"), QStringLiteral("SP")},
                          {QStringLiteral("cep"), QStringLiteral("13000-000")},
                          {QStringLiteral("telefone"), QStringLiteral("1999")}});
}

// The company heading of the slips, with accents the text printers transliterate.
inline quotes::TDadosSlipOrcamento EmpresaSlipOrcamento(const QString& titulo) {
    quotes::TDadosSlipOrcamento d;
    d.nomeEmpresa = QStringLiteral("MERCEARIA SÃO JOÃO");
    d.endEmpresa = QStringLiteral("RUA DAS ACÁCIAS, 12");
    d.telefoneEmpresa = QStringLiteral("(11) 3333-4444");
    d.cidadeEmpresa = QStringLiteral("CAMPINAS");
    d.estadoEmpresa = QStringLiteral("SP");
    d.titulo = titulo;
    return d;
}

// A stored quote as the maintenance lists it: the header with customer and salesperson, booked
// (`lancado` "S") or open, its totals, and its product lines `linhas` (code, name, quantity, cash
// and credit unit prices, totals by the quantity) in order; `servico` adds service 5 "MONTAGEM",
// twice at 15,00. Its number.
struct LinhaGravadaOrcamento {
    qint64 produto = 0;
    QString nome;
    QString qtd, vista, prazo; // decimal texts, "1.5"
};
inline qint64 OrcamentoGravado(db::Connection& c, qint64 cliente, const QString& nomeCliente, qint64 vendedor,
                               const QString& nomeVendedor, const QString& lancado,
                               const QList<LinhaGravadaOrcamento>& linhas, bool servico = false,
                               const QDate& emissao = QDate(2026, 12, 18)) {
    Decimal vista, prazo;
    auto D = [](const QString& t) { return Decimal::fromString(t); };
    for (const auto& l : linhas) {
        vista = vista + D(l.qtd) * D(l.vista);
        prazo = prazo + D(l.qtd) * D(l.prazo);
    }
    const qint64 n = InsereLinha(c, QStringLiteral("orcamentos1"),
                                 {{QStringLiteral("emissao"), emissao},
                                  {QStringLiteral("lancado"), lancado},
                                  {QStringLiteral("venda"), QStringLiteral("N")},
                                  {QStringLiteral("codigo_cliente"), cliente},
                                  {QStringLiteral("nome_cliente"), nomeCliente},
                                  {QStringLiteral("codigo_vendedor"), vendedor},
                                  {QStringLiteral("nome_vendedor"), nomeVendedor},
                                  {QStringLiteral("qtd_dias_validade_precos"), 10},
                                  {QStringLiteral("total_vista"), QVariant::fromValue(vista)},
                                  {QStringLiteral("total_prazo"), QVariant::fromValue(prazo)}},
                                 QStringLiteral("numero"));
    for (const auto& l : linhas)
        InsereLinha(c, QStringLiteral("orcamentos2"),
                    {{QStringLiteral("numero"), n},
                     {QStringLiteral("codigo_produto"), l.produto},
                     {QStringLiteral("nome_produto"), l.nome},
                     {QStringLiteral("un"), QStringLiteral("UN")},
                     {QStringLiteral("qtd"), QVariant::fromValue(D(l.qtd))},
                     {QStringLiteral("valor_un_vista"), QVariant::fromValue(D(l.vista))},
                     {QStringLiteral("valor_total_vista"), QVariant::fromValue(D(l.qtd) * D(l.vista))},
                     {QStringLiteral("valor_un_prazo"), QVariant::fromValue(D(l.prazo))},
                     {QStringLiteral("valor_total_prazo"), QVariant::fromValue(D(l.qtd) * D(l.prazo))}});
    if (servico) {
        c.exec(QStringLiteral("insert into servicos (codigo, nome, valor) values (5, 'MONTAGEM', 15) "
                              "on conflict do nothing"));
        InsereLinha(c, QStringLiteral("orcamentos3"),
                    {{QStringLiteral("numero"), n},
                     {QStringLiteral("codigo_servico"), 5},
                     {QStringLiteral("nome_servico"), QStringLiteral("MONTAGEM")},
                     {QStringLiteral("qtd"), 2},
                     {QStringLiteral("valor_un"), 15},
                     {QStringLiteral("valor_total"), 30}});
    }
    return n;
}

} // namespace tulvar::test
