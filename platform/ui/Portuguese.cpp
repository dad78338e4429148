#include "platform/ui/Portuguese.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <clocale>
#if defined(Q_OS_UNIX)
#include <langinfo.h>
#endif

namespace tulvar::ui {

namespace {
// LC_ALL outranks the other variables, so it alone decides what Qt reads.
constexpr char kAll[] = "LC_ALL";
constexpr char kPortuguese[] = "pt_BR.UTF-8";

// Strings of Qt's own windows that Qt's Portuguese catalogue, as Debian installs it, leaves in
// English: the program carries them itself. Searched before Qt's catalogue, for these only.
struct Traducao {
    const char* contexto;
    const char* origem;
    const char* texto;
};
constexpr Traducao kProprias[] = {
    {"QAbstractFileIconProvider", "Folder", "Pasta"},
    {"QAbstractFileIconProvider", "File", "Arquivo"},
    {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"},
    {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},
    {"QAbstractFileIconProvider", "File Folder", "Pasta de arquivos"},
    {"QAbstractFileIconProvider", "Alias", "Nome de exibição"},
    {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
};

class CatalogoProprio : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* contexto, const char* origem, const char* /*desambiguacao*/,
                      int /*n*/) const override {
        for (const Traducao& t : kProprias)
            if (qstrcmp(t.contexto, contexto) == 0 && qstrcmp(t.origem, origem) == 0)
                return QString::fromUtf8(t.texto);
        return QString();
    }
};

} // namespace

namespace detail {

// Elsewhere Qt asks the system itself, not the environment.
PortugueseEnvironment::PortugueseEnvironment()
    : hadAll_(qEnvironmentVariableIsSet(kAll)), all_(qgetenv(kAll)) {
#if defined(Q_OS_UNIX)
    qputenv(kAll, kPortuguese);
#endif
}

PortugueseEnvironment::~PortugueseEnvironment() {
#if defined(Q_OS_UNIX)
    if (hadAll_)
        qputenv(kAll, all_);
    else
        qunsetenv(kAll);
    // The application object set the C library's locale from the environment it saw, where pt_BR
    // may not be installed: the user's own comes back, so that programs started from here and
    // the C library see what they would have.
    std::setlocale(LC_ALL, "");
    // As the application object does: text is UTF-8 whatever the user's locale says.
    if (QByteArray(nl_langinfo(CODESET)) != "UTF-8")
        std::setlocale(LC_CTYPE, "C.UTF-8");
#endif
}

} // namespace detail

bool installPortuguese() {
    static QPointer<QTranslator> qt;
    const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(portugues);
    if (qt)
        return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(portugues, QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    // Installed after Qt's, so asked first.
    QCoreApplication::installTranslator(new CatalogoProprio(t));
    qt = t;
    return true;
}

} // namespace tulvar::ui
