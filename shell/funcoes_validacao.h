#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

// Checks of the two Brazilian tax numbers, the sale protocol number, the states' official codes
// and the date pieces and names of screens, receipts and files.

// The check digits of a CPF (11 digits, no "." or "-"): a shorter text or a non-digit in the first
// nine places is false; characters after the eleventh are not looked at.
bool ValidaCPF(const QString& NumeroCPF);
// The check digits of a CNPJ (14 digits, no "." "-" "/"): a shorter text or a non-digit in the
// first twelve places is false; characters after the fourteenth are not looked at.
bool ValidaCGC(const QString& NumeroCGC);

// The next sale protocol number without its check digit: today's yyyyMMdd (from the program's
// clock) and a daily counter of four digits. `nNumero` is the day's last protocol number (with or
// without check digit) or 0. Throws ErroConversao when it does not start with a valid date or the
// counter no longer fits in four digits.
std::int64_t GerarCodigo(std::int64_t nNumero);
// The number with its EAN-13 check digit appended. Throws ErroConversao for fewer than 12 digits;
// of a longer number only the first 12 are weighed.
std::int64_t ian13(std::int64_t nNumero);

// The IBGE code of a state by its two upper-case letters ("SP" 35), 0 for anything else.
int UFToInt(const QString& pUF);

int Dia(const QDate& Data);
int Mes(const QDate& Data);
int Ano(const QDate& Data);
// "Janeiro" … "Dezembro", index 1 to 12.
const QStringList& MonthStr();
// The month's name, empty outside 1 to 12.
QString MesExtenso(int mes);
// The last day number of the date's month (28 to 31).
int UltimoDiaMes(const QDate& Data);
// True when the text converts to a date of the program's format (dd/mm/yyyy).
bool ValidarData(const QString& Data);
// yyyyMMdd, each part zero-padded.
QString DataTexto(const QDate& Data);
