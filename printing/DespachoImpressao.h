#pragma once

#include "platform/db/Connection.h"
#include "printing/ContextoImpressao.h"
#include "printing/ServicosImpressao.h"

namespace tulvar::pos {
struct TTelaImpressao;
}

// The printing of a booked sale: in a fixed order the SAT extract, the fiscal coupon, the receipt
// in its copies, the extras after it, the delivery label and the boletos, each by the station's
// sale settings as they stand at the call. One routine for its two callers.
//
// Sale screen (`TelaVenda`): called by the booking with the sale's number and `np` as the screen's
// document choice, and the screen's values in `tela` (without them the booked header's); false
// only when a fiscal coupon failed. An error once the sale is booked skips the remaining steps and
// is shown once ("Não Foi Possível Efetuar A Impressão !" and the way to print it again); the
// sale stays booked. At the end `tela->limparCpfCnpj` tells the screen to empty its CPF/CNPJ.
//
// A coupon sale (`np` "C") is printed inside the booking's transaction and asks nothing there: the
// boleto question, its printing and the CPF/CNPJ clearing wait for `ConcluirImpressaoVenda`, which
// the booking calls once it has committed.
//
// Sales list (`ManutencaoVendas`): one copy of the stored sale's receipt and the label question;
// errors reach the caller. The result is always true.

namespace tulvar::printing {

extern const char* const kFalhaImpressao;
// The receipt was asked for on a station whose settings name no receipt printer.
extern const char* const kSemImpressoraRecibos;

bool ImprimirVenda(TCopiaImpressao copia, db::Connection& c, const TAmbienteImpressao& ambiente,
                   TServicosImpressao& servicos, qint64 numero, const QString& np = QString(),
                   pos::TTelaImpressao* tela = nullptr);

// After the commit of a coupon sale: the boleto question and printing, then the CPF/CNPJ cleared.
// An error is shown once, as in the dispatch.
void ConcluirImpressaoVenda(db::Connection& c, const TAmbienteImpressao& ambiente,
                            TServicosImpressao& servicos, qint64 numero, pos::TTelaImpressao* tela);

// The optical shop's receipt of a booked order, copy `via`, with the same settings and working
// values as the dispatch's, for the screen that prints it. Errors reach the caller.
void ImprimirVendaOtica(TCopiaImpressao copia, db::Connection& c, const TAmbienteImpressao& ambiente,
                        TServicosImpressao& servicos, qint64 numero, pos::TTelaImpressao* tela, int via);

} // namespace tulvar::printing
