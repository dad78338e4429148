#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The customers' mailing labels on continuous stock in a dot-matrix printer: one print job per
// label, the birthday range rule, the queries and the label lines.

namespace tulvar::parties {

// A day and month range of birthdays, both ends included. Day and month are compared together:
// from 25/01 to 05/02 takes every day between; an end before the start runs across the turn of
// the year (20/12 to 10/01 takes the last days of December and the first of January).
struct FaixaAniversario {
    int diaDe = 1, mesDe = 1, diaAte = 31, mesAte = 12;
    bool contem(const QDate& nascimento) const;
};

// "dd/mm" as typed in a range box: valid when it is a day of the year 2000 (so 29/02 is).
std::optional<QDate> DiaMesAniversario(const QString& texto);
// The range of two boxes; nothing when either is not a valid day and month.
std::optional<FaixaAniversario> FaixaDosCampos(const QString& de, const QString& ate);

// Customers whose birthday lies in the range, in the order of the birthday from the range's start.
db::Result ConsultaEtiquetasAniversariantes(db::Connection& c, const FaixaAniversario& faixa);
// One row per dependant slot whose birthday lies in the range (`nome` is the dependant's name over
// the customer's address), by customer and slot.
db::Result ConsultaEtiquetasFilhosAniversariantes(db::Connection& c, const FaixaAniversario& faixa);
// The customer of the single label, or no row.
db::Result ConsultaEtiquetaCliente(db::Connection& c, qint64 codigo);

// The label lines of a birthday row (customer or dependant): name; street; district;
// city - state - postcode.
QStringList LinhasEtiquetaAniversario(const db::Result& r, int row);
// The single customer's lines: code and name; the phone when asked; street; district - number;
// city - state - postcode.
QStringList LinhasEtiquetaCliente(const db::Result& r, int row, bool comTelefone);
// Position test lines: six of 35 "x" for the birthday labels; of 40 for the single customer
// (five, or six with the phone).
QStringList LinhasTesteAniversario();
QStringList LinhasTesteCliente(bool comTelefone);

// 80 columns, 66 lines, no page break, 6 lines per inch, accents plain; the birthday labels in
// the fast draft at 10 cpi, normal size; the single customer in near letter quality at 12 cpi,
// condensed.
void ConfiguraImpressoraEtiquetasClientes(print::TextPrinter& printer, bool condensada);

// One label, one job: an empty line, the lines, an empty line, the job's end without an eject.
void ImprimeEtiquetaMatricial(print::TextPrinter& printer, const QStringList& linhas);

// A run of labels: the printer dialog before the run's first job (nothing printed when it is
// cancelled), the position test repeated while the answer is Yes, then each label, pending
// window messages processed after each one.
struct ExecucaoEtiquetas {
    std::function<std::optional<QString>()> escolheImpressora;
    bool condensada = false;
    QStringList linhasTeste;
    QList<QStringList> etiquetas;
};
void ImprimeEtiquetasMatriciais(const ExecucaoEtiquetas& execucao);

} // namespace tulvar::parties
