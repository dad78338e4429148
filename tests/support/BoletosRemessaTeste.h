#pragma once

#include "payables/CicloBoleto.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QDate>
#include <QStringList>

#include <vector>

// The boletos a remittance carries, made as the boleto list makes them: a payer with the address
// the banks' files need, open receivables, a boleto over them on an account (one per receivable,
// grouped, or a sale's), each in its own committed transaction.

namespace tulvar::test {

// An account of `banco` in that bank's form (Bradesco and Itaú accounts of their widths, Banco do
// Brasil with a 7-digit agreement); its code.
inline qint64 InsereContaRemessa(db::Connection& c, const QString& banco, const QVariantMap& outras = {}) {
    QVariantMap k;
    if (banco.compare(QStringLiteral("Bradesco"), Qt::CaseInsensitive) == 0)
        k = {{QStringLiteral("n_conta"), QStringLiteral("1234567")},
             {QStringLiteral("digito_conta"), QStringLiteral("8")},
             {QStringLiteral("codigo_cedente"), QStringLiteral("4567890")}};
    else if (banco.compare(QStringLiteral("Itau"), Qt::CaseInsensitive) == 0)
        k = {{QStringLiteral("numero_agencia"), QStringLiteral("0057")},
             {QStringLiteral("n_conta"), QStringLiteral("12345")},
             {QStringLiteral("digito_conta"), QStringLiteral("6")}};
    for (auto i = outras.begin(); i != outras.end(); ++i)
        k.insert(i.key(), i.value());
    return InsereContaBoleto(c, banco, 1000, k);
}

// Open receivables of the customer for the amounts (decimal texts), due a month apart from
// `primeiro`; their `lancamento`s.
inline std::vector<qint64> InsereReceberBoleto(db::Connection& c, qint64 cliente, const QStringList& valores,
                                               const QDate& primeiro = QDate(2027, 1, 10)) {
    std::vector<qint64> r;
    for (int i = 0; i < valores.size(); ++i)
        r.push_back(InsereLinha(c, QStringLiteral("receber"),
                                {{QStringLiteral("codigo_cliente"), cliente},
                                 {QStringLiteral("emissao"), QDate(2026, 12, 1)},
                                 {QStringLiteral("vencimento"), primeiro.addMonths(i)},
                                 {QStringLiteral("valor"), valores.at(i)},
                                 {QStringLiteral("documento"), QStringLiteral("77")},
                                 {QStringLiteral("recebido"), QStringLiteral("N")}},
                                QStringLiteral("lancamento")));
    return r;
}

// A boleto over the receivables on the account and wallet, with the settings `ajuste` sets; its
// `lancamento`.
inline qint64 CriaBoletoRemessa(db::Connection& c, qint64 conta, const std::vector<qint64>& receber,
                                const QString& carteira, bool agrupado = false,
                                const std::function<void(payables::TConfiguracaoBoleto&)>& ajuste = {}) {
    payables::TNovoBoleto b;
    b.configuracao.codigoConta = conta;
    b.configuracao.carteira = carteira;
    b.configuracao.mensagemLocalPagamento = QStringLiteral("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO");
    b.configuracao.diasProtesto = 0;
    if (ajuste)
        ajuste(b.configuracao);
    b.receber = receber;
    b.agrupado = agrupado;
    b.vencimento = QDate(2027, 2, 1);
    b.emissao = QDate(2026, 12, 14);
    db::Transaction t(c);
    const qint64 l = payables::CriaBoleto(c, b,
                                          {QStringLiteral("CENTRO"), QString(), QStringLiteral("RUA A, 1"),
                                           QStringLiteral("1933334444"), QStringLiteral("13.015-000")})
                         .lancamento;
    t.commit();
    return l;
}

// The boleto made a sale's: sale `venda`, its receivables the sale's installments 1, 2, … in
// `vendas3`, `parcela_fim` their number.
inline void FazBoletoVenda(db::Connection& c, qint64 boleto, qint64 venda,
                           const std::vector<qint64>& receber) {
    c.exec(QStringLiteral("UPDATE boletos SET numero_venda = :v, parcela_fim = :n WHERE lancamento = :b"),
           {{QStringLiteral("v"), venda},
            {QStringLiteral("n"), int(receber.size())},
            {QStringLiteral("b"), boleto}});
    for (std::size_t i = 0; i < receber.size(); ++i)
        InsereLinha(c, QStringLiteral("vendas3"),
                    {{QStringLiteral("numero"), venda},
                     {QStringLiteral("numero_parcela"), int(i + 1)},
                     {QStringLiteral("receber"), receber[i]},
                     {QStringLiteral("valor"), QStringLiteral("0")}});
}

} // namespace tulvar::test
