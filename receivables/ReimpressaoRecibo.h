#pragma once

#include "cash/ComprovanteCaixa.h"
#include "platform/db/Connection.h"
#include "receivables/ReciboRecebimento.h"
#include "shell/ConfigSistema.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The payment receipt of a stored posting printed again, on the station's receipt printer by its
// printer code. It only reads: nothing in the database changes.
namespace tulvar::receivables {

// The posting's rows, one per installment it settled, in the order they were settled; none when
// the posting is unknown or settled no installment.
db::Result ConsultaLancamentoRecibo(db::Connection& c, qint64 lancamento);

// The station's settings the reprint reads (`parametros_caixa`), afresh at every print.
struct TParametrosReimpressao {
    QString impressora; // its first two characters are the printer code
    QString porta;
    QString outra_impressora;
    int linhasPular = 0;
    bool valorRecebido = false; // `parcela_referente` "N": the amount received, else what was due
    QString mensagem1, mensagem2;
    QString codigo() const { return impressora.left(2); }
};
TParametrosReimpressao LeParametrosReimpressao(db::Connection& c, int estacao);

// The amount in words in lines of 48: the first two always (the second maybe empty), then as many
// as a longer text needs.
QStringList LinhasExtenso(const QString& extenso);

// What the text layouts print besides the posting.
struct TDadosReimpressao {
    QString titulo; // the screen's caption: the print job's title
    TConfigSistema empresa;
    QDateTime agora;
};

// The lines of the code "02" (receipt printer library), "04" (raw text) or "05" (dot-matrix)
// layout; empty for another code.
TComprovante ComprovanteReimpressao(const QString& codigo, const TDadosReimpressao& dados,
                                    const db::Result& lancamento, const TParametrosReimpressao& p);

// How a reprint went.
enum class TResultadoReimpressao {
    Enviada, // a layout ran and its printer took the job
    Nenhuma, // the code prints nothing here, or the page report's dialog was given up
    Falhou,  // the printer could not be opened or refused the job (its message was shown)
};

// Prints the posting's receipt by the station's printer code: "01" and "03" the page report,
// "02", "04" and "05" their text layouts. A printer layer's failure is shown here.
TResultadoReimpressao ReimprimeRecibo(db::Connection& c, int estacao, const TDadosReimpressao& dados,
                                      const TDadosRecibo& pagina, const db::Result& lancamento);

} // namespace tulvar::receivables
