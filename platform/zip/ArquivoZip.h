#pragma once

#include <QString>

#include <memory>

namespace tulvar::zip {

// A zip archive written in one pass. It is opened once; each file is named to it as soon as it is
// on disk and read only when the archive is written, so that memory holds no more than the file
// being compressed however many files there are. The archive is written under a temporary name
// beside its own and takes the place of a file of its name only when it was written whole; an
// archive dropped or failed leaves nothing behind.
class ArquivoZip {
public:
    // Throws Failure when the temporary file cannot be created.
    explicit ArquivoZip(const QString& caminho);
    ~ArquivoZip();
    ArquivoZip(const ArquivoZip&) = delete;
    ArquivoZip& operator=(const ArquivoZip&) = delete;

    // `arquivo` under the entry name `entrada` ("Transmitidas/201811/a.xml", "/" between folders).
    // A second entry of one name replaces the first. Throws Failure.
    void adiciona(const QString& arquivo, const QString& entrada);
    int entradas() const;

    // Writes the archive. False, with nothing left on disk and the reason in `erro()`, when it
    // has no entries or could not be written (a file gone or unreadable, the disk full).
    bool fecha();
    const QString& erro() const { return erro_; }
    const QString& caminho() const { return caminho_; }

private:
    struct Zip;
    std::unique_ptr<Zip> zip_;
    QString caminho_;
    QString temporario_;
    QString erro_;
    int entradas_ = 0;
};

} // namespace tulvar::zip
