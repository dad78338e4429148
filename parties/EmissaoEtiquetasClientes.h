#pragma once

// Customers' address labels on A4 adhesive sheets of two or three columns: the list the user
// loads and edits, the blank labels of a used first sheet, and the two sheet templates.

#include "platform/db/Connection.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tulvar::parties {

// A row of the label list; `Imprimir` "S" prints it, "N" skips it without leaving a gap.
struct EtiquetaCliente {
    qint64 Codigo = 0;
    QString Cliente, endereco, numero, bairro, cidade, estado, cep;
    QString Imprimir = QStringLiteral("S");
};

// "Filtrar Clientes": 0 Todos, 1 Aniversariantes, 2 Com Contas Em Atraso, 3 Receitas Fixas.
enum class FiltroEtiquetas { Todos = 0, Aniversariantes = 1, ContasEmAtraso = 2, ReceitasFixas = 3 };

// The customers of a chosen customer (when given), else of the filter: all of them; those born in
// `mes` (1 to 12; 0 finds nobody); those with an installment still open and overdue today, by
// code; those with an installment and an active fixed-revenue contract of `departamento`, by name.
QList<EtiquetaCliente> CarregaEtiquetasClientes(db::Connection& c, FiltroEtiquetas filtro,
                                                std::optional<qint64> cliente, int mes,
                                                std::optional<qint64> departamento);

// "Pimaco 2 Colunas " (0) and "Pimaco 3 Colunas" (1).
int ColunasModeloEtiqueta(int modelo);

// The template over the view "tabela" (`nome`, `endereco`, `numero`, `bairro`, `nome_cidade`,
// `nome_estado`, `cep`), its label region moved to the margins; a label with a blank name prints
// nothing. `titulo` names the print job (the screen's caption); without it, the template's name.
report::Report RelatorioEmissaoEtiquetaClientes(int modelo, double margemEsquerdaMm, double margemSuperiorMm,
                                                const QString& titulo = {});

// The print: a scratch table "tempN" filled in one statement with the blank labels of the first
// sheet and then the list rows, the rows marked "S" read in order, the template run through
// `executa`; the scratch table is dropped on every way out.
void ImprimeEmissaoEtiquetaClientes(db::Connection& c, const QList<EtiquetaCliente>& lista, int modelo,
                                    int linha, int coluna, double margemEsquerdaMm, double margemSuperiorMm,
                                    const std::function<void(report::Report&)>& executa,
                                    const QString& titulo = {});

} // namespace tulvar::parties
