#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/boleto/Titulos.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/LinhasLancamento.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The boletos of a booked sale: its `boletos` row with the payer and the beneficiary, the boleto
// component set up for them, and one title for each installment not paid at the counter, each with
// a nosso número of its account's counter and linked on its receivable. The row is written at its
// step; the numbers are drawn as late as the booking allows, since the counter row is shared by
// every station issuing boletos on the account.

namespace tulvar::pos {

extern const char* const kBancoLayoutDesconhecido;
extern const char* const kBoletoSemConfiguracao;

// The counter of one beneficiary account and wallet.
struct TContaNossoNumero {
    QString numeroConta, digitoConta, numeroAgencia, digitoAgencia, carteira;
};

// Inside the caller's transaction: `quantidade` nosso números of the account's counter, the first
// of them returned. The counter row is locked until the transaction ends; an account without one
// gets it from `inicial` under a lock on the account and wallet, so two stations never create two.
// A rollback leaves the counter as it was.
qint64 ReservaNossoNumero(db::Connection& c, const TContaNossoNumero& conta, qint64 inicial, int quantidade);

// The `boletos` row of a sale, as the titles read it.
struct TBoletoVenda : boleto::DadosBoleto {
    qint64 lancamento = 0;
    qint64 numeroVenda = 0;
    QDate emissao;
    int parcelaFim = 0;
    qint64 nossoNumeroInicial = 0;
    boleto::Cedente cedente;
    TContaNossoNumero conta;
    // The account's bank and the layout, when the row was read with them.
    std::optional<QString> nomeBanco, layout;
};

// An installment that becomes a title: its receivable and its own values.
struct TParcelaBoleto {
    qint64 receber = 0;
    int numeroParcela = 0;
    QDate vencimento;
    Decimal valor;
};

// The title of one installment with its nosso número.
boleto::Titulo TituloParcela(const TBoletoVenda& b, const TParcelaBoleto& p, qint64 nossoNumero,
                             const QDateTime& agora);

// What the booking carries of a boleto sale from step to step.
struct TBoletosLancamento {
    TBoletoVenda linha;
    std::vector<TParcelaBoleto> parcelas;
    boleto::Componente* componente = nullptr;
    QString pastaLogos;
};

// Before the booking's transaction, for a header with `boleto` "S": the settings row, its account,
// the bank and the layout the component knows, and the bank files' folder (made and stored in the
// station's settings when the one named there is missing). The refusal's text, or none.
struct TConferenciaBoleto {
    std::optional<QString> recusa;
    bool comBoleto = false;
    QString pastaLogos;
};
TConferenciaBoleto ConfereBoletoVenda(db::Connection& c, const TTabelasVenda& t, const TVendaTela& v);
// The read ConfereBoletoVenda starts with.
db::Read LeituraBoletoVenda(const TTabelasVenda& t);

// Inside the caller's transaction: when the booked header of sale `numeroVenda` asks for boletos,
// its `boletos` row from the settings row of `tabelaConfiguracao` (a work table's SQL name), the
// customer as payer and the settings' account with the company as beneficiary; a titles to come for
// each installment of `tabelaParcelas` (a work table's SQL name) of an installment sale, the first
// one left out when it is the down payment due on `hoje`. The row as the titles read it; none when
// the header asks for no boleto.
std::optional<TBoletoVenda> GravaBoleto(db::Connection& c, const QString& tabelaConfiguracao,
                                        const QString& tabelaParcelas, qint64 numeroVenda,
                                        qint64 codigoCliente, const QDate& hoje,
                                        const TEmpresaBoleto& empresa);
// The row as the titles read it, from a result holding the `boletos` columns, the sale's
// `emissao` and the account's `nosso_numero_inicial`.
TBoletoVenda BoletoDaLinha(const db::Result& r, qint64 numeroVenda, int parcelaFim);
// The component set up for the row: bank and layout by their names, logo folder, beneficiary, an
// empty title list.
void PreparaComponente(db::Connection& c, boleto::Componente& componente, const TBoletoVenda& b,
                       const QString& pastaLogos);
// Inside the caller's transaction: the nosso números of the installments, their titles in the
// component and the links on their receivables.
void EmiteTitulos(db::Connection& c, const TBoletoVenda& b, const std::vector<TParcelaBoleto>& parcelas,
                  boleto::Componente& componente, const QDateTime& agora);

// The booking's steps over the three above: the row and the component at the boleto step (nothing
// when the booked header has no boleto), each installment not paid at the counter noted as the
// receivables are written, and the numbers drawn with the other shared rows at the end.
void GravaBoletoVenda(TContextoLancamento& k, boleto::Componente& componente, const QString& pastaLogos);
void AnotaParcelaBoleto(TContextoLancamento& k, const TParcelaBoleto& p);
// In an order's pipeline NumeraBoletosVenda waits for nothing: the numbers go with the commit, and
// TitulosLidos puts the titles in the component once it is in.
void NumeraBoletosVenda(TContextoLancamento& k);
void TitulosLidos(TContextoLancamento& k);

} // namespace tulvar::pos
