#pragma once

#include "platform/boleto/Boleto.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The remittance of boletos to the bank and the other outputs of the remittance screen: its three
// lists, the titles of each listed boleto as its kind reads them (a sale's installments, a grouped
// boleto's one sum, one title per receivable otherwise), the accounts of a run each with the
// component set up for it, the remittance run itself and the exclusion of a boleto.

namespace tulvar::payables {

enum class TVisaoBoletos { NaoGerados, Gerados, Todos };

db::Result CarregaBoletos(db::Connection& c, TVisaoBoletos visao);

// One account of a run: the boletos listed on it, its bank's name as stored, the component set up
// from its first boleto and filled with the titles.
struct TContaBoletos {
    qint64 codigo = 0;
    QString nomeBanco;
    std::vector<qint64> boletos;
    boleto::Componente componente;
};

// The accounts of the boletos `lancamentos` (those with an account), in ascending code, their
// boletos in the order given. With `numeroRemessa` only the open titles not yet sent are taken and
// each boleto that gives one is marked sent in that remittance; without it every title is taken
// and nothing is written. `avanca` runs after each title.
std::vector<TContaBoletos> MontaContasBoletos(db::Connection& c, const std::vector<qint64>& lancamentos,
                                              std::optional<qint64> numeroRemessa, const QDateTime& agora,
                                              const std::function<void()>& avanca = {});

struct TRemessaGerada {
    qint64 numero = 0;
    int titulos = 0;
    QStringList arquivos; // the remittance and PDF files, in their final folders
};

// The run: in one serializable booking that locks `boletos` then `remessas`, the remittance's row
// (numbered by the database, dated `agora`), the marks, the titles counted; each account's
// remittance file and PDF written into a folder of the run under `pastaBancos`. Only after the
// commit are the files moved into their month folders (a sub-folder by account code when the run
// has two accounts of one bank name). A failure before the commit leaves no row, no mark and no
// file; a move that fails after it is told with the folder where the files are.
TRemessaGerada GeraRemessaBoletos(db::Connection& c, const std::vector<qint64>& lancamentos,
                                  const QString& pastaBancos, const QDateTime& agora,
                                  const std::function<void()>& avanca = {});

// The month folder of an account's remittance files ("Remessa") or PDFs ("Pdf").
QString PastaContaBoletos(const QString& pastaBancos, const QString& tipo, const TContaBoletos& conta,
                          bool bancoRepetido, const QDate& data);

// The note of an excluded boleto.
QString HistoricoExclusao(const QString& usuario, const QDateTime& agora);
// Excluded after the user's answers: `boletos` then `receber` locked, the boleto marked with the
// note and its receivables released.
void ExcluiBoletoRemessa(db::Connection& c, qint64 lancamento, const QString& historico);

// The e-mail address of the boleto's customer; empty when none.
QString EmailClienteBoleto(db::Connection& c, qint64 lancamento);
// The store's trade name in the station's fiscal settings.
QString NomeFantasiaEmpresa(db::Connection& c, int estacao);

} // namespace tulvar::payables
