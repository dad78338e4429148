#pragma once

#include "platform/core/Decimal.h"
#include "printing/ContextoImpressao.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tulvar::print {
class RawPrinter;
}

// What the raw-text receipts of 48 and 40 columns share: the job with its closing part, and the
// lines both lay out the same way.

namespace tulvar::printing {

// The lines of a receipt as they go to the raw printer, each ended by CR LF.
class TPapelBruto {
public:
    explicit TPapelBruto(print::RawPrinter& p) : p_(p) {}
    void linha(const QString& texto);
    void branco() { linha(QString()); }
    void bytes(const QByteArray& b);
    void brancos(int n) {
        for (int i = 0; i < n; ++i)
            branco();
    }

private:
    print::RawPrinter& p_;
};

QByteArray EscReset();      // ESC @
QByteArray EscCorte();      // ESC m
QByteArray EscCorteTotal(); // ESC w

// Runs a raw receipt: `trocaPara` (when not empty) is the program's default printer while it
// prints, and the one before comes back on every path. The job is titled for the copy. The cut
// and the close follow the lines, also after an error when `cortaAposErro`; otherwise an error only
// ends the job. Errors reach the caller; a printer that cannot be opened is one.
void ImprimeBruto(const QString& trocaPara, const QString& titulo, bool cortaAposErro,
                  const std::function<void(TPapelBruto&)>& linhas);
// The same with `fim` in place of the cut (empty: nothing after the lines); on an error the job is
// still ended, with `fim` when `fimAposErro`.
void ImprimeDocumentoBruto(const QString& trocaPara, const QString& titulo, const QByteArray& fim,
                           bool fimAposErro, const std::function<void(TPapelBruto&)>& linhas);

// "Desconto.....: " and its amount: the caption and R14 of the amount.
QString LinhaPagamento(const QString& rotulo, const Decimal& valor);
// Printed under `imprimir_formas_pagto`: "S" only amounts above 0, "N" all, anything else none.
bool ImprimeFormaPagto(const QString& imprimir_formas_pagto, const Decimal& valor);
// The k-th installment (k from 1), with "(ENTRADA PAGA)" when it is due today.
QString LinhaParcela(int k, const TParcelaImpressa& p, const QDate& hoje);
// The six lines of the promissory note's text; with `acentos` in their accented Portuguese, for
// the printers that print it.
QStringList TextoPromissoria(const TConfigSistema& empresa, bool acentos = false);

// The station's cash settings' switch of the customer's address block (`extrato_cliente` "I").
bool EnderecoNoRecibo(db::Connection& c, int estacao);
// The company block: `regraInicial` dashes, the name, address and telephone centred in `largura`,
// with a blank before and after when `brancos`.
void CabecalhoEmpresa(TPapelBruto& p, const TConfigSistema& e, int largura, int regraInicial, bool brancos);
// The signature block of the promissory note, from its total on: the total, `brancos` blanks, the
// line to sign on, the customer's name as stored and `cpf`.
void AssinaturaPromissoria(TPapelBruto& p, const TVendaImpressa& v, const QString& cpf, int largura,
                           int brancos);

} // namespace tulvar::printing
