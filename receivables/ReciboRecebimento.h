#pragma once

#include "cash/ComprovanteCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "receivables/ContasReceber.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QWidget;

// The receipt of a settlement: a 48-column voucher on the station's receipt printer by its
// printer code, printed after the booking's commit (never undoing it), with a second copy on
// request.
namespace tulvar::receivables {

// The station's receipt settings (`parametros_caixa`).
struct TOpcoesRecibo {
    bool pergunta = false;        // `pergunta_imprime_recibo` "S": ask first, and offer a second copy
    bool focoNao = false;         // `FOCO_BOTAO_NAO`: the second-copy question defaults to No
    bool valorRecebido = false;   // `parcela_referente` "N": the amount received, else what is still owed
    bool parcelasAbertas = false; // `recibo_parcela` "S": list the installments still open
    bool principal = false;       // `recibo` "N": the open installments by their principal
    bool totalDevedor = false;    // `IMPRIMIR_TOTAL_DEVEDOR`: the raw receipt prints the total owed
    bool tornaPadrao = true;      // `SETA_IMPRESSORA_PADRAO`
    QString mensagem1, mensagem2;
    QString tipoRecParc;
    Decimal jurosMensal, jurosMulta;
};
TOpcoesRecibo LeOpcoesRecibo(db::Connection& c, int estacao);

struct TDadosRecibo {
    TConfigSistema empresa;
    QDateTime agora;
    Decimal totalReceber; // what the customer still owes, as the screen totals it
    // The page report's store heading: the main window's fiscal settings (none: the station's
    // row) and the logo picture; its print dialog's parent.
    const TParametros* parametrosNFE = nullptr;
    QString logo;
    QWidget* pai = nullptr;
};

// The voucher's lines for the printer's path: the first copy, or the second.
TComprovante ComprovanteRecibo(TSaidaComprovante saida, const TDadosRecibo& dados, const db::Result& recibo,
                               const QList<TParcelaReceber>& abertas, const TOpcoesRecibo& opcoes,
                               int linhasPular, bool segundaVia);

// The page report "Recibo": the store's heading, the receipt's header (view "Caimov1"), the
// installments it settled (view "Caimov2") and its amounts, the customer's installments still
// open (view "Receber") with their sums.
report::Report RelatorioRecibo();
// The report with the data of the receipt `lancamento`.
report::Report PreparaRelatorioRecibo(db::Connection& c, int estacao, qint64 lancamento,
                                      const TDadosRecibo& dados);

extern const char* const kFalhaRecibo;
extern const char* const kPerguntaJatoTinta;
// The receipt was asked for on a station whose cash settings name no receipt printer.
extern const char* const kSemImpressoraRecibo;

// Prints the receipt by the station's printer code, asking as its settings say; on the two page
// printer codes the first copy may be the page report. A failure only warns: the settlement stays
// booked.
void ImprimeRecibo(db::Connection& c, int estacao, const TDadosRecibo& dados, const db::Result& recibo,
                   const QList<TParcelaReceber>& abertas);

} // namespace tulvar::receivables
