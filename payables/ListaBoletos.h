#pragma once

#include "payables/CicloBoleto.h"
#include "payables/ConfiguracaoBoleto.h"
#include "platform/boleto/Boleto.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The boletos made from open receivables that have none yet: which receivables qualify under the
// screen's filters, and the creation of the picked ones, either one boleto per receivable on its
// own due date or one grouped boleto for their sum on a chosen date. The creation is one booking
// that may run more than once; the settings are asked before it and the print comes after it.

namespace tulvar::payables {

enum class TDatasReceber { Todas, Vencidas, Periodo };
// Which receivables of fixed revenues: every contract, the active ones ("A") or the inactive ("D").
enum class TSelecaoReceitas { Todas, Ativas, Desativas };

struct TFiltroListaBoletos {
    std::optional<qint64> cliente;
    TDatasReceber datas = TDatasReceber::Todas;
    std::optional<QDate> de, ate;
    bool porEmissao = false; // the period applies to the issue date, else to the due date
    bool receitasFixas = false;
    std::optional<qint64> departamento;
    TSelecaoReceitas selecao = TSelecaoReceitas::Todas;
};

// The control a refused filter sends the user back to.
enum class TCampoFiltro { De, Ate, Departamento };
struct TRecusaFiltro {
    QString mensagem;
    TCampoFiltro campo;
};
// The period and the department checked as the screen asks for them; none when the filter holds.
std::optional<TRecusaFiltro> ConfereFiltro(const TFiltroListaBoletos& f);

// The open receivables without a boleto that pass the filter (checked before), by customer, due
// date and issue date.
db::Result ReceberSemBoleto(db::Connection& c, const TFiltroListaBoletos& f);

// A picked receivable as the list keeps it.
struct TLinhaListaBoleto {
    qint64 lancamento = 0;
    qint64 codigoCliente = 0;
    QString nomeCliente;
    QDate emissao;
    QString abc;
    QDate vencimento;
    qint64 documento = 0;
    Decimal valor;
};
// Row `linha` of a result over `receber`.
TLinhaListaBoleto LinhaDoReceber(const db::Result& r, int linha);

// The customers of the list differ: the grouped boleto names the first row's customer.
bool ListaDeVariosClientes(const std::vector<TLinhaListaBoleto>& lista);

struct TPedidoBoletos {
    std::vector<TLinhaListaBoleto> lista;
    bool agrupado = true;
    QDate vencimento, emissao; // the grouped boleto's chosen due date, and today
    TConfiguracaoBoleto configuracao;
    TEnderecoEmpresa empresa;
    QString pastaLogos;
};

// Before the booking: the bank of the settings' account and the layout are ones the engine prints;
// refused with a message otherwise. Returns the account's bank name.
QString ConfereContaBoleto(db::Connection& c, const TConfiguracaoBoleto& k);

// The boletos of the list in one serializable booking that locks `boletos` and `nosso_numero`,
// then `receber`. Each picked receivable is read again under the locks and must still be open and
// without a boleto, otherwise nothing is created and the refusal names it; the titles take the
// values read then, so that a boleto collects what its receivables hold. On success `componente`
// holds the account's bank, the beneficiary and one title per boleto, nothing of an earlier run.
std::vector<TBoletoCriado> CriaBoletosLista(db::Connection& c, const TPedidoBoletos& p,
                                            boleto::Componente& componente, const QDateTime& agora);

} // namespace tulvar::payables
