#include "platform/ui/Prompt.h"
#include "startup/uBancoDados.h"

#include <QApplication>
#include <QMainWindow>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tulvar"));

    auto dm = std::make_unique<TBancoDados>(QApplication::arguments(), QApplication::applicationDirPath());
    BancoDados = dm.get();
    try {
        BancoDados->Conectar();
    } catch (const std::exception& e) {
        tulvar::ui::ask(
            {tulvar::ui::PromptIcon::Error, QStringLiteral("Erro"), QString::fromStdString(e.what())});
        return 1;
    }

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Tulvar"));
    w.resize(1024, 700);
    w.show();
    return QApplication::exec();
}
