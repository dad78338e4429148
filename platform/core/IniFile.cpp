/*
 * Holds an ini file in memory as sections of ordered lines, so that comments, blank lines and
 * order survive a change. load() replaces that state from the disk, the lookups and edits touch
 * memory alone, and changes reach the disk through save(). The lines before the first header sit
 * in a nameless section at index 0; lookups by name skip it, so they are written back but cannot
 * be queried.
 */
#include "platform/core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace tulvar {

// Index 0 must exist even without load(), because the first named section has to land at index 1,
// where the searches begin.
IniFile::IniFile(QString path, Encoding writeEncoding) : path_(std::move(path)), encoding_(writeEncoding) {
    sections_.push_back(Section{});
}

bool IniFile::exists() const {
    return QFileInfo::exists(path_);
}

void IniFile::load() {
    // Cleared before the file is looked at, so a missing or unreadable file leaves no values from
    // an earlier load.
    sections_.clear();
    sections_.push_back(Section{});
    QFile f(path_);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                           .arg(path_, f.errorString())
                           .toStdString());
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Files written by older stations are ANSI; width files are UTF-8. Valid UTF-8 is taken as such.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A Latin-1 "ação" has the byte E7 followed by E3, which is not valid UTF-8, so the whole file
    // is read again as Latin-1, where every byte is a character.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // save() ends lines with CR LF itself; a CR kept in a raw line would be doubled.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The newline that ends the file leaves one empty piece after the split. Storing it would
        // add a blank line at each load and save.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString t = line.trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            sections_.push_back(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line starting with "=" stays raw, since an empty key is the mark of a raw line. The
        // first "=" splits, so "a=b=c" has the value "b=c".
        if (eq > 0 && !t.startsWith(u';') && !t.startsWith(u'#')) {
            sections_.back().lines.push_back(
                Line{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), QString()});
        } else {
            sections_.back().lines.push_back(Line{QString(), QString(), line});
        }
    }
}

void IniFile::save() const {
    QString out;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        if (s > 0)
            out += u'[' + sec.name + QStringLiteral("]\r\n");
        for (const Line& l : sec.lines)
            out += (l.key.isEmpty() ? l.raw : l.key + u'=' + l.value) + QStringLiteral("\r\n");
    }
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        throw IniError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(path_, f.errorString())
                           .toStdString());
    // The encoding matters for writing alone, as load() detects its own. A byte order mark dropped
    // on loading is not written back.
    f.write(encoding_ == Encoding::Utf8 ? out.toUtf8() : out.toLatin1());
    // QSaveFile writes to a temporary file and replaces the target here, so the old file stays
    // whole on failure. An earlier write error also makes commit() fail.
    if (!f.commit())
        throw IniError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(path_, f.errorString())
                           .toStdString());
}

// The pointer goes into sections_ and holds only until that vector changes. When a name occurs
// twice, the first section is found.
IniFile::Section* IniFile::findSection(const QString& name) {
    for (std::size_t s = 1; s < sections_.size(); ++s)
        if (sections_[s].name.compare(name, Qt::CaseInsensitive) == 0)
            return &sections_[s];
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    if (const Section* sec = findSection(section))
        for (const Line& l : sec->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const {
    if (const Section* sec = findSection(section))
        for (const Line& l : sec->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
                return l.value;
    return def;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* sec = findSection(section);
    if (!sec) {
        sections_.push_back(Section{section, {}});
        // Taken after the push, which may move the vector's elements.
        sec = &sections_.back();
    }
    for (Line& l : sec->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            // The line keeps its place and the key its stored spelling. With duplicate keys the
            // first one changes, the same one value() reads.
            l.value = value;
            return;
        }
    // New keys go after the last key of the section, before trailing blank lines.
    auto pos = sec->lines.end();
    while (pos != sec->lines.begin() && (pos - 1)->key.isEmpty() && (pos - 1)->raw.trimmed().isEmpty())
        --pos;
    sec->lines.insert(pos, Line{key, value, QString()});
}

QStringList IniFile::sections() const {
    QStringList r;
    for (std::size_t s = 1; s < sections_.size(); ++s)
        r << sections_[s].name;
    return r;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList r;
    if (const Section* sec = findSection(section))
        for (const Line& l : sec->lines)
            if (!l.key.isEmpty())
                r << l.key;
    return r;
}

// Removes every duplicate of the key within the section; if one were left, value() would start
// returning it.
void IniFile::removeKey(const QString& section, const QString& key) {
    if (Section* sec = findSection(section))
        std::erase_if(sec->lines, [&](const Line& l) {
            return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
        });
}

} // namespace tulvar
