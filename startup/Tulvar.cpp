#include "startup/Programa.h"

#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
    // The original command line, before the toolkit takes its own options out of it: a restart
    // after an upgrade passes it on whole (connection switches, "ECF").
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);

    tulvar::ui::GuardedApplication app(argc, argv);
    return ExecutaPrograma(argumentos);
}
