#pragma once

#include <QString>

// The three small routines of the search windows.
namespace FuncoesPesquisaDados {

// Warning box, caption "Atenção", OK.
void Alerta(const QString& Mensagem);
// `Texto` without any character that occurs in `CaracteresRetirar`, the others kept in order.
QString RetirarCaracteres(const QString& Texto, const QString& CaracteresRetirar);
// True when `Data` reads as a date of the short form dd/MM/yyyy (day and month may be one digit).
bool ValidarData(const QString& Data);

} // namespace FuncoesPesquisaDados
