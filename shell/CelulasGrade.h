#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The cells of the grids edited in place over a table (the installments to receive and to pay,
// the categories): what kind of value a column holds, how a cell shows it, what its editor starts
// from and how typed text becomes the column's value.

// Marca: a boolean column, shown and edited as a check box (the cell holds no text).
enum class TTipoCelula { Inteiro, Texto, Data, Valor, SimNao, Marca };

struct TColunaGrade {
    const char* campo;
    const char* titulo;
    TTipoCelula tipo;
    bool editavel = false;
    int tamanho = 0;          // texts and whole numbers: at most this many characters
    bool maiusculas = false;  // texts: upper case
    const char* prefixo = ""; // amounts: shown after it ("R$ ")
    bool vazio = true;        // amounts: false reads an emptied cell as 0,00
};

// Dates dd/MM/yyyy, amounts with two decimals and the thousands dots, "Sim"/"Não".
QString MostraCelula(const TColunaGrade& c, const QVariant& v);
// The same, but amounts without the prefix and the thousands dots, so that they read back.
QString EditaCelula(const TColunaGrade& c, const QVariant& v);
// The typed text as the column's value (a null variant for an emptied cell); nothing when it is
// not one (a letter in a number, a date that does not exist, more digits than the column takes).
std::optional<QVariant> LeCelula(const TColunaGrade& c, const QString& texto);
// Two values of a cell alike (amounts by value, not by scale).
bool CelulasIguais(const QVariant& a, const QVariant& b);
