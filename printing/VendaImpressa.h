#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// A booked sale as its receipts print it: the rows the booking wrote (`vendas1` to `vendas6`) by the
// sale's number. For a fiscal coupon they are read inside the booking's still-open transaction,
// on the booking's connection.

namespace tulvar::printing {

struct TItemImpresso {
    QString codigo_produto, nome_produto;
    Decimal valor_un, qtd, desconto, valor_total;
    QString un, ncm, codigo_cfop;
};

struct TServicoImpresso {
    QString codigo_servico, servico;
    Decimal valor, qtd, valor_total;
};

struct TParcelaImpressa {
    QDate vencimento;
    Decimal valor;
};

struct TVendaImpressa {
    qint64 numero = 0;
    QString np, tipo, boleto, descricao_outros, tipo_cartao_credito, xml_transmitido;
    QString documento; // as the integer column reads
    QString codigo_vendedor, nome_vendedor, codigo_cliente, nome_cliente;
    std::optional<QString> cpf_cnpj_cliente; // typed at the sale; none when null
    std::optional<qint64> numero_protocolo;
    QString codigo_mecanico, nome_mecanico; // empty or 0 without a mechanic
    QDate emissao;
    QTime hora;
    Decimal desconto, juros, total, dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros, troco,
        vale_compra, valor_farmaciapopular;
    QString obs[4];
    QList<TItemImpresso> itens;      // the items not returned (all of them at booking)
    QList<TItemImpresso> devolvidos; // the returned items
    QList<TServicoImpresso> servicos;
    QList<TParcelaImpressa> parcelas, parcelasCartao, cheques;
};

// Reads the sale `numero`; throws Failure when there is no such sale.
TVendaImpressa LeVendaImpressa(db::Connection& c, qint64 numero);

// The customer as the receipts print it; a missing row reads empty and 0.
struct TClienteImpresso {
    QString cpf, endereco, numero, bairro, complemento, nome_cidade, nome_estado, cep, telefone, celular;
    QString dados; // "CPF.: " or "CNPJ.: " with the number
    qint64 pontos = 0;
};
TClienteImpresso LeClienteImpresso(db::Connection& c, const QString& codigo);

// A product of the sale with where it lies in the store.
struct TLocalizacaoProduto {
    QString codigo, nome, referencia1, referencia2, referencia3, referencia4, localizacao;
};
// The products of the items, in code order; none for a sale without items.
QList<TLocalizacaoProduto> LeLocalizacaoProdutos(db::Connection& c, const QList<TItemImpresso>& itens);

} // namespace tulvar::printing
