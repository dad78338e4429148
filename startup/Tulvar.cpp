#include "shell/InstalacaoFiscal.h"
#include "startup/Aplicacao.h"
#include "startup/Programa.h"

int main(int argc, char** argv) {
    // The original command line, before the toolkit takes its own options out of it: a restart
    // after an upgrade passes it on whole (connection switches, "ECF").
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    // The line of Fiscal.ini for a partner password, printed without opening the program.
    if (const auto saida = ExecutaSenhaParceiro(argumentos))
        return *saida;

    const auto app = tulvar::startup::CriaAplicacao(argc, argv, QStringLiteral(TULVAR_VERSAO));
    return ExecutaPrograma(argumentos);
}
