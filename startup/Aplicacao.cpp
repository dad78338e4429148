/*
 * Creates the Qt application object first, because the entry rules are installed on that object,
 * then sets name and version and hands ownership to the caller.
 */
#include "startup/Aplicacao.h"

#include "platform/ui/Portuguese.h"
#include "platform/ui/RegrasEntrada.h"

namespace tulvar::startup {

std::unique_ptr<ui::GuardedApplication> CriaAplicacao(int& argc, char** argv, const QString& versao) {
    auto app = ui::makePortugueseApplication<ui::GuardedApplication>(argc, argv);
    ui::instalaRegrasEntrada(*app);
    QCoreApplication::setApplicationName(QStringLiteral("Tulvar"));
    QCoreApplication::setApplicationVersion(versao);
    return app;
}

} // namespace tulvar::startup
