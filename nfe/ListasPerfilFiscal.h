#pragma once

#include <QString>
#include <QStringList>

// The tax situation lists a tax profile is chosen from. Each entry is a code, " - " and a
// description; the profile stores the entry in upper case and, at the save, its leading
// characters as the code.
const QStringList& ListaCstIcms();      // 21 entries, code of three characters ("000", "101")
const QStringList& ListaCstIpi();       // 14 entries, code of two digits and a blank ("50 ")
const QStringList& ListaCstPisCofins(); // 33 entries, code of two digits and a blank ("01 ")
const QStringList& ListaCstIssqn();     // 4 entries, code of one digit ("1")

// What a chosen entry is stored as: the entry in upper case, and its first `tamanho`
// characters as the code.
QString DescricaoDaEntrada(const QString& entrada);
QString CodigoDaEntrada(const QString& entrada, int tamanho);
