#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class QWidget;

// The slip the customer signs for the goods of a consignment ("Sem Valor Fiscal"), on the
// station's consignment printer: a page report, 48-column text on a dot-matrix printer, the
// receipt printer's library, or raw text. The header and lines come in as values, so the booking,
// the maintenance reprint and the return slip print through the same layouts.
namespace tulvar::quotes {

struct TLinhaSlipCondicional {
    qint64 codigo_produto = 0;
    QString nome_produto, un;
    Decimal valor_un, qtd, valor_total, valor_un_prazo, valor_total_prazo;
};

struct TSlipCondicional {
    qint64 numero = 0;
    QDate emissao;
    QString codigo_cliente, nome_cliente, codigo_vendedor, nome_vendedor;
    Decimal total, total_prazo;
    std::array<QString, 4> obs;
    QList<TLinhaSlipCondicional> linhas;
};
// A stored consignment, its lines in `pk` order.
TSlipCondicional LeSlipCondicional(db::Connection& c, qint64 numero);

// The station's `parametros_condicional` row (none: nothing is printed).
struct TParametrosSlip {
    QString impressora, porta, outra_impressora, mensagem1, mensagem2;
    int numero_linhas_pular = 0;
    QString codigo() const { return impressora.left(2); }
};
TParametrosSlip LeParametrosSlip(db::Connection& c, int estacao);

// The customer's register row; a customer without one prints empty fields.
struct TClienteSlip {
    QString endereco, bairro, numero, nome_cidade, nome_estado, telefone, telefone_empresa;
};
TClienteSlip LeClienteSlip(db::Connection& c, const QString& codigo);

// Everything a copy needs, read once for all copies.
struct TDadosSlip {
    TSlipCondicional slip;
    TParametrosSlip parametros;
    TClienteSlip cliente;
    QString empresa;      // the company name of the text layouts
    QString nomeFantasia; // `emitente_nomefantasia` of the page report
    QString documento;    // the print job's title: the printing screen's caption
    QDateTime agora;      // "Data:"/"Hora:"
    QString titulo;       // "Condicional"; the return slip gives its own
    // The maintenance's reprint: its own labels, the raw printer's cut before the paper fed and
    // the default printer switched only with `setaImpressoraPadrao`, a page report of cash
    // prices only.
    bool reimpressao = false;
    bool setaImpressoraPadrao = false; // `parametros_venda.SETA_IMPRESSORA_PADRAO`
};
TDadosSlip LeDadosSlip(db::Connection& c, int estacao, const TSlipCondicional& slip);

enum class TLayoutSlip { Matricial, Bobina, Bruta };
struct TLinhaSlip {
    QString texto;
    bool titulo = false;
};
// The lines A … S of a layout with its labels; the paper fed at the end is the printer's.
QList<TLinhaSlip> LinhasSlipCondicional(TLayoutSlip layout, const TDadosSlip& d);

// Where one copy goes.
enum class TSaidaSlip { Nenhuma, Relatorio, Matricial, Bobina, Bruta };
// By the printer code; "01" and "03" ask "Deseja Imprimir Na Jato de Tinta/Laser ?".
TSaidaSlip EscolheSaidaSlip(const TParametrosSlip& p);

// The page report with its parameters `pObs`, `pEndereco`, `pTel` and its data views.
report::Report RelatorioCondicional(const TDadosSlip& d);

// Sends one copy to a text printer. True when it was printed; false when the dot-matrix printer
// dialog was given up. A port that fails only warns; a printer that cannot take the job throws.
bool ImprimeViaTexto(TSaidaSlip saida, const TDadosSlip& d);

// A copy as it goes: the text printers print at once, the page report is laid out and shown by
// `mostra` (after a booking's commit).
struct TViaSlip {
    TSaidaSlip saida = TSaidaSlip::Nenhuma;
    bool impressa = false;
    std::optional<report::Report> relatorio;
    void mostra(QWidget* pai);
};
TViaSlip ImprimeVia(TSaidaSlip saida, const TDadosSlip& d);

// After a first copy that printed: "Deseja Imprimir Segunda Via?" and, on Yes, the second copy
// (its own inkjet question), shown at once.
void SegundaViaCondicional(const TDadosSlip& d, QWidget* pai);

// The whole slip outside a booking: first copy, then the second-copy question.
void ImprimirCondicional(const TDadosSlip& d, QWidget* pai);
// The maintenance's reprint: two copies, one after the other, each with its own inkjet question.
void ReimprimirCondicional(const TDadosSlip& d, QWidget* pai);

} // namespace tulvar::quotes
