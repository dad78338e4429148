#pragma once

#include "platform/core/Failure.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace tulvar {

class IniError : public Failure {
public:
    using Failure::Failure;
};

// A small ini reader/writer that behaves like the Windows profile functions the stored files
// come from: sections and keys match without regard to case, keys keep the exact form they were
// written with ("IP Servidor", with its blank), values are the text after the first "=",
// trimmed. Lines it does not understand (comments) are kept when the file is written back.
class IniFile {
public:
    enum class Encoding { Latin1, Utf8 };

    explicit IniFile(QString path, Encoding writeEncoding = Encoding::Latin1);

    const QString& path() const { return path_; }
    bool exists() const;

    // Loads the file; a missing file reads as empty. Throws IniError when it cannot be read.
    void load();
    // Writes the file whole. Throws IniError when it cannot be written.
    void save() const;

    bool hasKey(const QString& section, const QString& key) const;
    // The value, or `def` when the section or key is missing.
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    void removeKey(const QString& section, const QString& key);

private:
    struct Line {
        QString key; // empty for a comment or blank line
        QString value;
        QString raw; // the line as read, for comment lines
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;

    QString path_;
    Encoding encoding_;
    std::vector<Section> sections_; // sections_[0] holds lines before any header, name empty
};

} // namespace tulvar
