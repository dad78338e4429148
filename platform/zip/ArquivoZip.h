#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tulvar::zip {

// A zip archive written in one pass. It is opened once; each file is named to it as soon as it is
// on disk and read when its part of the archive is written (below), so that memory holds no more
// than the file being compressed however many files there are. The archive is written under a temporary name
// beside its own and takes the place of a file of its name only when it was written whole; an
// archive dropped or failed leaves nothing behind.
//
// libzip keeps the bookkeeping of every entry of an archive until it is written (some hundreds of
// bytes each), so a month of documents would grow the writer with the month. The entries are
// therefore written in parts of `entradasPorParte` files, each part an archive of its own beside
// the final one, written as soon as it is full (its files read then) and joined with the others
// when the archive is written (an archive of one part is that part). What stays per entry is a
// hash of its name, so that a name given again still replaces its first entry.
class ArquivoZip {
public:
    static constexpr int kEntradasPorParte = 1000;

    // Throws Failure when the temporary file cannot be created.
    explicit ArquivoZip(const QString& caminho, int entradasPorParte = kEntradasPorParte);
    ~ArquivoZip();
    ArquivoZip(const ArquivoZip&) = delete;
    ArquivoZip& operator=(const ArquivoZip&) = delete;

    // `arquivo` under the entry name `entrada` ("Transmitidas/201811/a.xml", "/" between folders).
    // A second entry of one name replaces the first. The file is read at the latest when the
    // archive is written; it must not change once named. Throws Failure.
    void adiciona(const QString& arquivo, const QString& entrada);
    int entradas() const;

    // Writes the archive. False, with nothing left on disk and the reason in `erro()`, when it
    // has no entries or could not be written (a file gone or unreadable, the disk full).
    bool fecha();
    const QString& erro() const { return erro_; }
    const QString& caminho() const { return caminho_; }

private:
    struct Zip;
    void abreParte();
    void fechaParte();
    bool retiraDasPartes(const QByteArray& nome);
    void falha(const QString& motivo);
    void apagaTemporarios();

    std::unique_ptr<Zip> zip_;
    QString caminho_;
    QString temporario_;
    QString erro_;
    QStringList partes_; // the parts written, in order
    QSet<size_t> nomes_; // hashes of the names given
    int entradasPorParte_;
    int entradas_ = 0;
    int numeroParte_ = 0;
    bool fechado_ = false;
    bool falhou_ = false;
};

} // namespace tulvar::zip
