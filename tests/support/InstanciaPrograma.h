#pragma once

// The real program started as a process of its own for a test: this test's executable in the
// program's role, under the program's name in a folder of its own (where BD.ini and the program's
// other files go), offscreen. Inside, the instance tells what it saw as report lines on its
// standard output (a kind, a tab, the text); the test reads them when the instance has ended.

#include "tests/support/TestDatabase.h"

#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tulvar::test {

// Inside the instance: one report line, its line breaks escaped.
void RelataInstancia(const QString& tipo, const QString& texto = QString());

// What an instance did: how it ended and its reports in order.
struct ExecucaoInstancia {
    bool terminou = false;
    int codigo = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QList<QPair<QString, QString>> relatos; // kind, text
    QString erros;

    bool bem() const { return terminou && status == QProcess::NormalExit && codigo == 0; }
    QStringList tipos() const;
    // The text of the first report of that kind (empty when there is none).
    QString texto(const QString& tipo) const;
    QString descricao() const;
};

// The program's folder: this executable under the program's name (its main window ends the
// process only when it bears that name), beside it on the same disk so that a link will do.
bool PreparaPastaPrograma(const QTemporaryDir& pasta);

// Runs the instance with `argumentos` (the first being the program's name), the environment
// variable `papel` set to `valor` so that the executable knows it plays the program, station 1,
// and the program's files in `pasta`. Everything the instance wrote is printed when it did not
// end well (a failed check's message would be cut short).
ExecucaoInstancia ExecutaInstancia(const char* papel, const QString& valor, const QStringList& argumentos,
                                   const QTemporaryDir& pasta);

// The program's command line for the test's database: "tulvar" and the connection switches.
QStringList ArgumentosBanco(const TestDatabase& db);

} // namespace tulvar::test
