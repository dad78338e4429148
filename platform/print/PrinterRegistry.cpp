/*
 * Keeps the list of configured printers and opens print jobs on them. load fills the list from an
 * INI file, one section per printer, and openJob looks a printer up by name and picks the job
 * class for its kind. Stream jobs write as the bytes arrive, while queue and folder jobs collect
 * them and deliver in finish, so a caller must call finish for those to print at all. Problems
 * surface as PrintError, from opening a job as well as from writing or finishing it. The shared
 * instance also holds the default printer, which DefaultPrinterSwitch changes for the length of a
 * scope.
 */
#include "platform/print/PrinterRegistry.h"

#include "platform/core/IniFile.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tulvar::print {

PrintJob::~PrintJob() = default;

namespace {

const QString kSection = QStringLiteral("Impressoras");

// The start of an error text; callers append ": " and the reason. Both values go in through one
// arg call, so a "%2" in a printer's name is left as it is.
QString describe(const Printer& p) {
    return QStringLiteral("Não foi possível abrir a impressora \"%1\" (%2)").arg(p.name, p.target);
}

// Device and file printers: the bytes go out as they come.
class StreamJob : public PrintJob {
public:
    StreamJob(const Printer& printer, bool isDevice) : printer_(printer), file_(printer.target) {
        if (printer.target.trimmed().isEmpty())
            throw PrintError(describe(printer) + QStringLiteral(": destino não informado."));
        // Opening for writing would create an ordinary file under a missing device's name, and the
        // job would seem to print.
        if (isDevice && !QFileInfo::exists(printer.target))
            throw PrintError(describe(printer) + QStringLiteral(": dispositivo não encontrado."));
        // A device is opened as it is; a file keeps the jobs printed before, as paper would.
        const QIODevice::OpenMode mode = isDevice ? (QIODevice::WriteOnly | QIODevice::Unbuffered)
                                                  : (QIODevice::WriteOnly | QIODevice::Append);
        if (!file_.open(mode))
            throw PrintError(describe(printer) + QStringLiteral(": ") + file_.errorString());
    }
    void write(const QByteArray& bytes) override {
        if (bytes.isEmpty())
            return;
        // A short write counts as a failure. For a file the bytes may still sit in QFile's buffer,
        // so some errors only show in finish.
        if (file_.write(bytes) != bytes.size())
            throw PrintError(QStringLiteral("Falha ao enviar dados para a impressora \"%1\": %2")
                                 .arg(printer_.name, file_.errorString()));
    }
    void finish() override {
        // The closed file marks the job as finished, so a second call does nothing.
        if (!file_.isOpen())
            return;
        const bool ok = file_.flush();
        // Read before close, which can reset the file's error.
        const QString why = file_.errorString();
        file_.close();
        if (!ok)
            throw PrintError(QStringLiteral("Falha ao encerrar a impressão na impressora \"%1\": %2")
                                 .arg(printer_.name, why));
    }

private:
    Printer printer_;
    QFile file_;
};

// Queue and folder printers take the job whole.
class WholeJob : public PrintJob {
public:
    explicit WholeJob(const Printer& printer, const QString& title) : printer_(printer), title_(title) {}
    // Only collects. A job destroyed before finish sends nothing, unlike a StreamJob, whose
    // earlier writes have already gone out.
    void write(const QByteArray& bytes) override { data_ += bytes; }

protected:
    Printer printer_;
    QString title_;
    QByteArray data_;
    // Set before the delivery is tried, so a finish that threw is not repeated by a second call
    // and the job cannot come out twice.
    bool finished_ = false;
};

class FolderJob : public WholeJob {
public:
    FolderJob(const Printer& printer, const QString& title) : WholeJob(printer, title) {
        if (printer.target.trimmed().isEmpty() || !QFileInfo(printer.target).isDir())
            throw PrintError(describe(printer) + QStringLiteral(": pasta não encontrada."));
    }
    void finish() override {
        if (finished_)
            return;
        finished_ = true;
        const QDir dir(printer_.target);
        // Takes the lowest free number, written with six digits: with job-000001.prn and
        // job-000003.prn in the folder, the next is job-000002.prn. Numbers freed by removed files
        // are therefore used again, and name order need not be print order.
        for (int n = 1; n < 1000000; ++n) {
            QFile f(dir.filePath(QStringLiteral("job-%1.prn").arg(n, 6, 10, QLatin1Char('0'))));
            if (f.exists())
                continue;
            // NewOnly makes creation fail if the file appeared after the exists check, so two jobs
            // cannot write into the same file.
            if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                continue; // taken meanwhile by another job
            if (f.write(data_) != data_.size() || !f.flush())
                throw PrintError(QStringLiteral("Falha ao gravar a impressão na pasta \"%1\": %2")
                                     .arg(printer_.target, f.errorString()));
            return;
        }
        throw PrintError(QStringLiteral("A pasta \"%1\" não aceita mais impressões.").arg(printer_.target));
    }
};

// A CUPS queue: the job is handed to lp as raw data, through an argument list (no shell).
class CupsJob : public WholeJob {
public:
    CupsJob(const Printer& printer, const QString& title) : WholeJob(printer, title) {
        if (printer.target.trimmed().isEmpty())
            throw PrintError(describe(printer) + QStringLiteral(": fila não informada."));
        // Looked up when the job is opened, so a machine without lp fails before the caller has
        // produced any output.
        lp_ = QStandardPaths::findExecutable(QStringLiteral("lp"));
        if (lp_.isEmpty())
            throw PrintError(describe(printer) +
                             QStringLiteral(": o programa \"lp\" do CUPS não está instalado."));
    }
    void finish() override {
        if (finished_)
            return;
        finished_ = true;
        // Each item reaches lp as one argument, so a title with spaces or quotes needs no
        // escaping. "raw" asks CUPS to pass the bytes on without converting them.
        QStringList args{QStringLiteral("-d"), printer_.target.trimmed(), QStringLiteral("-o"),
                         QStringLiteral("raw")};
        if (!title_.trimmed().isEmpty())
            args << QStringLiteral("-t") << title_.trimmed();
        QProcess lp;
        lp.start(lp_, args);
        if (!lp.waitForStarted(30000))
            throw PrintError(describe(printer_) + QStringLiteral(": ") + lp.errorString());
        lp.write(data_);
        // lp reads the job from its standard input until the end of data; without this close it
        // would wait for more and run into the timeout below.
        lp.closeWriteChannel();
        if (!lp.waitForFinished(120000)) {
            lp.kill();
            // Gives the killed process time to end before the QProcess is destroyed.
            lp.waitForFinished(5000);
            throw PrintError(describe(printer_) + QStringLiteral(": o CUPS não respondeu."));
        }
        // lp's own error output is the reason shown, with a general one in its place when lp wrote
        // nothing.
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
            const QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
            throw PrintError(describe(printer_) + QStringLiteral(": ") +
                             (why.isEmpty() ? QStringLiteral("a fila recusou a impressão.") : why));
        }
    }

private:
    QString lp_;
};

// An unknown or missing kind gives nullopt and load skips that section, whereas modelFromText
// falls back to Receipt. Without a kind there is no telling where the bytes should go.
std::optional<SinkKind> kindFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"cups")
        return SinkKind::CupsQueue;
    if (t == u"dispositivo")
        return SinkKind::Device;
    if (t == u"arquivo")
        return SinkKind::File;
    if (t == u"pasta")
        return SinkKind::Folder;
    return std::nullopt;
}

PrinterModel modelFromText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"texto")
        return PrinterModel::Text;
    if (t == u"pagina" || t == u"página")
        return PrinterModel::Page;
    return PrinterModel::Receipt;
}

} // namespace

PrinterRegistry& PrinterRegistry::instance() {
    static PrinterRegistry registry;
    return registry;
}

QString PrinterRegistry::filePath() {
    // The variable names the whole file path, not a folder; an empty one counts as unset.
    const QByteArray over = qgetenv("TULVAR_PRINTERS_FILE");
    if (!over.isEmpty())
        return QString::fromLocal8Bit(over);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("tulvar/impressoras.ini"));
}

void PrinterRegistry::load() {
    load(filePath());
}

void PrinterRegistry::load(const QString& path) {
    IniFile ini(path, IniFile::Encoding::Utf8);
    ini.load();
    std::vector<Printer> found;
    for (const QString& section : ini.sections()) {
        // This section holds the settings of the list itself, such as the default, and is not a
        // printer.
        if (section.isEmpty() || section.compare(kSection, Qt::CaseInsensitive) == 0)
            continue;
        const auto kind = kindFromText(ini.value(section, QStringLiteral("Tipo")));
        if (!kind)
            continue;
        Printer p{section.trimmed(), *kind, ini.value(section, QStringLiteral("Destino"))};
        p.model = modelFromText(ini.value(section, QStringLiteral("Modelo")));
        // toInt gives 0 for text that is no number, so "abc" and "100" both leave the printer's
        // preset width, while "48" is taken.
        const int colunas = ini.value(section, QStringLiteral("Colunas")).trimmed().toInt();
        if (colunas >= 20 && colunas <= 80)
            p.columns = colunas;
        found.push_back(p);
    }
    printers_ = std::move(found);
    // Cleared first because setDefaultPrinter leaves the default alone when the name is unknown;
    // the old default would otherwise survive into the new list.
    default_.clear();
    setDefaultPrinter(ini.value(kSection, QStringLiteral("Padrao")));
}

void PrinterRegistry::addPrinter(const Printer& printer) {
    Printer p = printer;
    p.name = p.name.trimmed();
    for (Printer& existing : printers_)
        if (existing.name.compare(p.name, Qt::CaseInsensitive) == 0) {
            // Replaced in place, so the printer keeps its position; the first one serves as
            // default when none is set.
            existing = p;
            return;
        }
    printers_.push_back(p);
}

void PrinterRegistry::removePrinter(const QString& name) {
    const QString n = name.trimmed();
    std::erase_if(printers_, [&](const Printer& p) { return p.name.compare(n, Qt::CaseInsensitive) == 0; });
    // With the default cleared, defaultPrinter falls back to the first printer left.
    if (default_.compare(n, Qt::CaseInsensitive) == 0)
        default_.clear();
}

void PrinterRegistry::clear() {
    printers_.clear();
    default_.clear();
}

QStringList PrinterRegistry::printers() const {
    QStringList names;
    for (const Printer& p : printers_)
        names << p.name;
    return names;
}

// Names match without regard to case or surrounding blanks. The result is a copy, so a job keeps
// its settings when the list changes later.
std::optional<Printer> PrinterRegistry::printer(const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return std::nullopt;
    for (const Printer& p : printers_)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return p;
    return std::nullopt;
}

// Gives the name as registered. It is empty only when there are no printers, or when the first one
// has an empty name.
QString PrinterRegistry::defaultPrinter() const {
    if (const auto p = printer(default_))
        return p->name;
    return printers_.empty() ? QString() : printers_.front().name;
}

bool PrinterRegistry::setDefaultPrinter(const QString& name) {
    const auto p = printer(name);
    if (!p)
        return false;
    // Stores the registered spelling, not the caller's. DefaultPrinterSwitch relies on this when
    // it compares names exactly.
    default_ = p->name;
    return true;
}

std::unique_ptr<PrintJob> PrinterRegistry::openJob(const QString& printerName, const QString& title) const {
    // A blank name means the default printer. If the name is still empty after that, there is
    // nothing to print on, which gets its own message below.
    const QString name = printerName.trimmed().isEmpty() ? defaultPrinter() : printerName.trimmed();
    const auto p = printer(name);
    if (!p) {
        if (name.isEmpty())
            throw PrintError(QStringLiteral("Nenhuma impressora foi configurada."));
        throw PrintError(QStringLiteral("A impressora \"%1\" não está configurada.").arg(name));
    }
    switch (p->kind) {
    case SinkKind::CupsQueue:
        return std::make_unique<CupsJob>(*p, title);
    case SinkKind::Device:
        return std::make_unique<StreamJob>(*p, true);
    case SinkKind::File:
        return std::make_unique<StreamJob>(*p, false);
    case SinkKind::Folder:
        return std::make_unique<FolderJob>(*p, title);
    }
    // Reached only by a kind outside the four cases.
    throw PrintError(describe(*p));
}

DefaultPrinterSwitch::DefaultPrinterSwitch(const QString& printerName) {
    PrinterRegistry& r = PrinterRegistry::instance();
    previous_ = r.defaultPrinter();
    // Does nothing for an unknown printer or for the current default, and the destructor then has
    // nothing to undo. The change is made on the shared instance, so until then it also applies to
    // other code that opens a job without a name.
    if (r.hasPrinter(printerName) && r.printer(printerName)->name != previous_)
        switched_ = r.setDefaultPrinter(printerName);
}

DefaultPrinterSwitch::~DefaultPrinterSwitch() {
    // The previous name may have been the fallback to the first printer; restoring it makes that
    // printer the explicit default.
    if (switched_)
        PrinterRegistry::instance().setDefaultPrinter(previous_);
}

QString foldAccents(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Folds one step of canonical decomposition whose first character is ASCII: "ç" becomes
        // "c". "ø" has no decomposition and stays, as does a letter whose first part is itself
        // accented.
        if (ch.unicode() >= 0xC0 && ch.isLetter()) {
            const QString d = ch.decomposition();
            if (ch.decompositionTag() == QChar::Canonical && !d.isEmpty() && d[0].unicode() < 0x80) {
                out += d[0];
                continue;
            }
        }
        out += ch;
    }
    return out;
}

// The text is composed first, so an "a" followed by a combining tilde becomes the single letter
// "ã" and folds to "a"; left apart, the tilde would remain as a character of its own.
QByteArray printerBytes(const QString& text, bool fold) {
    if (!fold)
        return db::toLatin1(text);
    // Letters outside Latin-1 ("ă") are folded by the Latin-1 mapping to their base letter.
    return db::toLatin1(foldAccents(text.normalized(QString::NormalizationForm_C)));
}

} // namespace tulvar::print
