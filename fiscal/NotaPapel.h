#pragma once

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// An NF-e printed on the store's pre-printed paper invoice: the fields at the fixed columns and
// line feeds of the form, the items and the ICMS summary per rate and reduction in the body, nine
// body lines a sheet, and the ESC/P control texts the form's spacing needs.

struct TClienteNotaPapel {
    bool pessoaFisica = false; // "F"; anything else is a company
    QString nome, cpfCnpj, endereco, bairro, cep, cidade, telefone, estado;
    QString inscricao; // a person's producer registration, a company's state registration
    qint64 codigo = 0;
};

struct TTransportadoraNotaPapel {
    bool pessoaFisica = false;
    QString nome, placa, estado, cpfCnpj, endereco, cidade, inscricao;
};

struct TItemNotaPapel {
    QString codigo, nome, marca, un;
    tulvar::Decimal qtd, valorUn, valorTotal, icms;
};

// One row of the ICMS summary: the items of one rate and base reduction.
struct TResumoNotaPapel {
    tulvar::Decimal aliq, sit, baseCalc, icms, valCont;
};

struct TNotaPapel {
    qint64 numero = 0;
    bool saida = true; // `tipo_se` "S"
    QString natureza, frete, localEntrega, nomeVendedor;
    tulvar::Decimal cfop;
    qint64 codigoVendedor = 0;
    QDate emissao;
    tulvar::Decimal desconto, baseIcms, valorIcms, baseSubs, icmsSubs, valorFrete, valorSeguro, valorDespesas,
        valorIpi;
    QString obs[8]; // obs1 to obs8
    TClienteNotaPapel cliente;
    TTransportadoraNotaPapel transportadora;
    QList<TItemNotaPapel> itens;
    QList<TResumoNotaPapel> resumo;
};

// Body lines a sheet holds.
constexpr int kLinhasCorpoNotaPapel = 9;

// The sheets of the note: items and summary rows over nine body lines each.
int FolhasNotaPapel(const TNotaPapel& nota);

// The job's bytes: the printer reset and set to 8 lines per inch and 12 characters per inch, the
// sheets, and the reset that ends it (no page eject). `hoje` and `agora` are printed on the form.
QByteArray BytesNotaPapel(const TNotaPapel& nota, const QDate& hoje, const QTime& agora);
