#pragma once

// The rules of a stored sale's service lines: the edits of a sale not booked, the delivery
// workflow of the services made outside (their situations, the quantity delivered) with the
// operations log, and what the window's closing asks for.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QString>

#include <optional>

namespace tulvar::sales {

// The delivery situations of a service line (`situacao_servico.codigo`).
namespace SituacaoServico {
inline constexpr int Laboratorio = 1;
inline constexpr int Gaveta = 2;
inline constexpr int Entregue = 3;
} // namespace SituacaoServico

// A service line as the workflow sees it.
struct TLinhaServico {
    qint64 pk = 0;
    QString codigo_servico, servico;
    Decimal valor, qtd, valor_total;
    std::optional<Decimal> qtd_entregue;
    int situacao = SituacaoServico::Laboratorio;
    bool entregue = false;
};
std::optional<TLinhaServico> LeLinhaServico(db::Connection& c, qint64 pk);

// The name of a situation (`situacao_servico.situacao`), empty when unknown.
QString NomeSituacaoServico(db::Connection& c, int codigo);

// Who is recorded in the log rows, and for which sale.
struct TAutorServico {
    std::optional<qint64> codigoVendedor;
    QString nomeVendedor;
    int estacao = 1;
    qint64 numeroVenda = 0;
    std::optional<qint64> codigoCliente;
    QString nomeCliente;
};

// The account of a line written to `log` (CR LF between lines).
QString TextoOperacaoServico(const TLinhaServico& l, const QString& nomeSituacao);

// The editing rules of the grid: the delivery columns need a salesperson; "QTD Nova" only while
// the line waits in the drawer; a settled delivered line keeps its situation.
bool PodeEditarQtdNova(bool temVendedor, int situacao);
bool PodeEditarSituacao(bool temVendedor, int situacao, bool entregue);

// A change of situation: refused (with its message, nothing written), or written with its log
// row in one transaction (`focaQtdNova`: the line went to the drawer and its new quantity is
// asked next).
struct TMudancaSituacao {
    std::optional<QString> recusa;
    bool focaQtdNova = false;
};
TMudancaSituacao MudaSituacaoServico(db::Connection& c, qint64 pk, int nova, const TAutorServico& autor);

// A new delivered quantity: the line's total follows it, written with its log row together.
void MudaQtdNovaServico(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtdNova,
                        const TAutorServico& autor);

// The edits of a sale not booked: false (nothing written) once the sale, as stored, is booked.
std::optional<qint64> IncluiLinhaServico(db::Connection& c, qint64 numero);
bool ExcluiLinhaServico(db::Connection& c, qint64 pk);
// The service of a typed code, or nothing.
struct TServicoCadastro {
    QString nome, aliquota;
    Decimal valor;
};
std::optional<TServicoCadastro> LeServico(db::Connection& c, const QString& codigo);
// Writes a line's code (empty: cleared), name, total and tax code, and its sold quantity.
bool GravaServicoLinha(db::Connection& c, qint64 pk, const QString& codigo,
                       const std::optional<TServicoCadastro>& servico);
bool GravaCampoServico(db::Connection& c, qint64 pk, const QString& campo, const QVariant& valor);

// The closing: lines left without a service are deleted; the refusal, or nothing.
std::optional<QString> ConfereFechamentoServicos(db::Connection& c, qint64 numero, bool temVendedor);

} // namespace tulvar::sales
