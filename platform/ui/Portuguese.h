#pragma once

#include <QApplication>

#include <memory>

namespace tulvar::ui {

// Qt's own windows in Brazilian Portuguese, as the rest of the program speaks: Qt's translations
// (file dialogs, standard buttons, the edit fields' menus) and pt_BR as the locale of the widgets
// and of the file dialog's dates. pt_BR's forms are the program's own ("." for thousands, ","
// for decimals, dd/MM/yyyy), which platform/core's formatting keeps whatever the locale.
//
// Qt reads the system locale (the one its file dialog shows dates in) from the environment once,
// while the application object is made, so the object is made here: `make` builds it.
template <class App, class... Args>
std::unique_ptr<App> makePortugueseApplication(int& argc, char** argv, Args&&... args);

namespace detail {
// Set around the making of the application object: the environment Qt reads its system locale
// from says pt_BR; afterwards the variables and the C library's locale are as they were.
class PortugueseEnvironment {
public:
    PortugueseEnvironment();
    ~PortugueseEnvironment();
    PortugueseEnvironment(const PortugueseEnvironment&) = delete;
    PortugueseEnvironment& operator=(const PortugueseEnvironment&) = delete;

private:
    bool hadAll_ = false;
    QByteArray all_;
};
} // namespace detail

// Once the application object exists: loads Qt's pt_BR translations and makes pt_BR the default
// locale. Returns false when the translations are not installed (Qt's windows then stay in
// English). Calling it again changes nothing.
bool installPortuguese();

template <class App, class... Args>
std::unique_ptr<App> makePortugueseApplication(int& argc, char** argv, Args&&... args) {
    std::unique_ptr<App> app;
    {
        detail::PortugueseEnvironment environment;
        app = std::make_unique<App>(argc, argv, std::forward<Args>(args)...);
    }
    installPortuguese();
    return app;
}

} // namespace tulvar::ui
