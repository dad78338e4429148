#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QList>
#include <QString>

#include <optional>

// The sale as its fiscal documents read it, from one of two places: the sale being entered (the
// station's work tables, with the CPF/CNPJ the screen shows) or a stored sale (`vendas1` and
// `vendas2` by number). The items come with their product's fiscal columns and the approximate
// tax rates of their NCM, read in one query however many items the sale has.

namespace tulvar::pos {

struct TItemVendaFiscal {
    QString codigo_produto, nome_produto, ncm, cfop, un, cst_icms, cst_pis, cst_cofins, fp;
    Decimal qtd, qtd_comprimidos, valor_un, valor_total, desconto, icms, valor_icms;
    bool produtoCadastrado = false;
    std::optional<QString> codigo_ean; // null in the register: none
    QString cest, produto_especifico, codigo_anp, classifica_origem;
    Decimal aliq_nac, paliq_est, paliq_mun; // zero when the NCM is not in the table
};

struct TVendaFiscal {
    qint64 numero = 0;
    QString np, nome_cliente, cpf_cnpj, tipo, tipo_cartao, placa, km, complemento, codigo_vendedor,
        nome_vendedor;
    QString obs[4];
    Decimal sub_total, desconto, juros, total, dinheiro, troco, cartao, cheque_bom, cheque_pre, ticket,
        outros, valor_farmaciapopular, vale_compra;
    QList<TItemVendaFiscal> itens;
};

class TFonteVendaFiscal {
public:
    // The sale being entered; `cpfCnpjTela` the text of the screen's CPF/CNPJ field.
    static TFonteVendaFiscal Trabalho(const TTabelasVenda& tabelas, const QString& cpfCnpjTela);
    // A stored sale; its CPF/CNPJ is the stored one.
    static TFonteVendaFiscal Gravada(qint64 numero);

    bool gravada() const { return !tabelas_; }
    qint64 numero() const { return numero_; }

    // Throws Failure when the sale is not there.
    TVendaFiscal Le(db::Connection& c) const;
    // `XML_GERADO` of the header: the work row (the booking copies it) or the stored row.
    void GravaXmlGerado(db::Connection& c, const QString& xml) const;

private:
    std::optional<TTabelasVenda> tabelas_;
    QString cpfCnpjTela_;
    qint64 numero_ = 0;
};

// The CPF/CNPJ as the documents take it: the mask's punctuation and blanks removed.
QString LimpaCpfCnpj(const QString& texto);

// A product the document cannot carry: the message names it, the document ("o CF-e", "a NFC-e")
// and the reason.
[[noreturn]] void RecusaItemFiscal(const TItemVendaFiscal& item, const QString& documento,
                                   const QString& motivo);
// A stored tax code read as a number; an empty or non-numeric code stops the document.
int CodigoItemFiscal(const TItemVendaFiscal& item, const QString& documento, const QString& codigo,
                     const char* nome);

// An amount as the documents' texts show it, "#,##0.00" ("1.234,50").
QString ValorTexto(const Decimal& valor);

// The sums of the approximate taxes of the sale's items (federal, state, municipal), each item's
// rounded to centavos, halves to even.
struct TTributosAproximados {
    Decimal federal, estadual, municipal;
};

// The additional text of both documents: the notes (joined by carriage returns) and two carriage
// returns, the plate and mileage of a fuel station, the salesperson and the approximate taxes
// with their source; each line ends with a carriage return.
QString InformacoesVenda(const TVendaFiscal& venda, int tipoNegocio, const TTributosAproximados& t);

} // namespace tulvar::pos
