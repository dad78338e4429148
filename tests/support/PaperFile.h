#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tulvar::test {

// A printer of the program's printer registry whose paper is a file: what a test prints on it
// is read back byte for byte. The registry is emptied first, so the paper is also the default
// printer unless the test adds others.
class PaperFile {
public:
    explicit PaperFile(const QString& printerName = QStringLiteral("Impressora"));
    PaperFile(const PaperFile&) = delete;
    PaperFile& operator=(const PaperFile&) = delete;

    const QString& printerName() const { return name_; }
    QString path() const;
    // Everything printed so far.
    QByteArray bytes() const;
    // A fresh sheet: what was printed is thrown away.
    void clear();

private:
    QTemporaryDir dir_;
    QString name_;
};

} // namespace tulvar::test
