#pragma once

// The customer's credit limit, graded by how punctually the installments of the last year and
// half-year were received. The customer register and the sale screen both call it.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

struct AnaliseLimiteCliente {
    tulvar::Decimal limite;      // the proposed limit (unrounded)
    QString nota;                // "A", "B", "C", "D", "O", "N" or empty
    tulvar::Decimal totalAnual;  // received over the last 365 days
    QString notaAnual;           // the yearly grade
    tulvar::Decimal limiteAnual; // half the yearly total, whole
    // The three lines of the dialog "Limite Cliente".
    QString Limite_Compra;
    QString Situacao;
    QString Informacao;
    // What the customer row keeps: the lines without their prefixes.
    QString situacaoGravada() const;
    QString informacaoGravada() const;
};

// The grade of a largest delay in days, for the yearly pass (above 360: no grade).
QString NotaAtrasoAnual(int maiorAtraso);

// Grades customer `codigoCliente` as of `hoje` from its received installments in `receber`.
AnaliseLimiteCliente CalculaLimiteCliente(tulvar::db::Connection& conexao, qint64 codigoCliente,
                                          const QDate& hoje);

// Stores a confirmed analysis in the customer row: `limite`, `situacao`, `informacao`, and `data`
// = `hoje`, committed at once.
void GravaLimiteCliente(tulvar::db::Connection& conexao, qint64 codigoCliente, const AnaliseLimiteCliente& a,
                        const QDate& hoje);
