#pragma once

#include "platform/db/Connection.h"
#include "shell/ConfigSistema.h"

#include <QDate>
#include <QString>

#include <optional>

// The rules of the receivables maintenance grid: which installments it lists, what a deletion
// may touch, the customer of a typed code, and the raw-text printout of one installment with its
// promissory note.
namespace tulvar::receivables {

enum class TFiltroContas { Todas, Receber, Recebidas };

struct TConsultaManutencao {
    QString sql;
    db::Params params;
};
// The listing of the period and the filter; without both dates, the open installments for
// "Receber" and the received ones otherwise.
TConsultaManutencao ConsultaManutencaoReceber(const std::optional<QDate>& de, const std::optional<QDate>& ate,
                                              TFiltroContas filtro);
// Every installment of the customer, whatever the period and the filter.
TConsultaManutencao ConsultaManutencaoCliente(qint64 codigo);

// The customer's name, or nothing when the code is not registered.
std::optional<QString> NomeClienteManutencao(db::Connection& c, qint64 codigo);

// Whether a receipt posting points at the installment: such an installment is not deleted.
bool ParcelaComRecebimento(db::Connection& c, qint64 lancamento);
inline const char* const kParcelaComRecebimento = "Parcela Com Recebimento Lançado Não Pode Ser Excluída !";

// The sale's items behind an installment (`receber.documento` is the sale's number).
db::Result ProdutosParcela(db::Connection& c, qint64 documento);

// The printout of the installment `lancamento`: a 48-column raw job on the station's other printer
// (made the default for the job when the station says so), titled `titulo`. Throws PrintError when
// the printer cannot be opened or refuses the job.
void ImprimeParcelaReceber(db::Connection& c, int estacao, const TConfigSistema& empresa,
                           const QString& titulo, qint64 lancamento);

} // namespace tulvar::receivables
