/*
 * Builds an archive as a run of numbered part files through libzip and turns them into the final
 * file at the end. adiciona() feeds the open part and closes it when full; the next call opens
 * another. fecha() closes the last part, renames a single one or joins several into the temporary
 * file, then puts that in place. A failure to write a part is not thrown: falha() records it and
 * drops the temporaries, and later calls go by falhou_. zip_->z is null whenever no part is open.
 */
#include "platform/zip/ArquivoZip.h"

#include "platform/core/Failure.h"
#include "platform/zip/JuncaoZip.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <zip.h>

namespace tulvar::zip {

namespace {

QString TextoErro(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString texto = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return texto;
}

QString NomeParte(const QString& caminho, int numero) {
    return caminho + QStringLiteral(".parte") + QString::number(numero);
}

} // namespace

struct ArquivoZip::Zip {
    zip_t* z = nullptr;
};

ArquivoZip::ArquivoZip(const QString& caminho, int entradasPorParte)
    : zip_(std::make_unique<Zip>()), caminho_(caminho), temporario_(caminho + QStringLiteral(".parcial")),
      entradasPorParte_(std::max(1, entradasPorParte)) {
    // QFile::rename() refuses an existing target, so a leftover temporary would make fecha() fail.
    QFile::remove(temporario_);
    abreParte();
}

ArquivoZip::~ArquivoZip() {
    if (zip_->z)
        zip_discard(zip_->z);
    apagaTemporarios();
}

// The number is raised before use, so parts start at ".parte1", and it never goes back:
// apagaTemporarios() counts on it to reach each part file made.
void ArquivoZip::abreParte() {
    const QString parte = NomeParte(caminho_, ++numeroParte_);
    QFile::remove(parte);
    int codigo = 0;
    zip_->z = zip_open(QFile::encodeName(parte).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip_->z)
        throw Failure(QStringLiteral("Não foi possível criar o arquivo ") + caminho_, TextoErro(codigo));
}

// The full part is written now, its files read; the next entry starts a new one.
void ArquivoZip::fechaParte() {
    // The handle leaves zip_ before zip_close(), which frees it on success. On failure it must
    // still be discarded, which is done here once; falha() then finds no open part to discard
    // again.
    zip_t* z = zip_->z;
    zip_->z = nullptr;
    if (zip_close(z) != 0) {
        const QString motivo = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        falha(motivo);
        return;
    }
    partes_ << NomeParte(caminho_, numeroParte_);
}

// A name given again whose first entry is in a part already written: that entry leaves its part.
// False when no written part holds the name (its hash only matched another's).
bool ArquivoZip::retiraDasPartes(const QByteArray& nome) {
    for (qsizetype i = 0; i < partes_.size(); ++i) {
        int codigo = 0;
        zip_t* p = zip_open(QFile::encodeName(partes_[i]).constData(), 0, &codigo);
        if (!p) {
            falha(TextoErro(codigo));
            return false;
        }
        const zip_int64_t indice = zip_name_locate(p, nome.constData(), 0);
        if (indice < 0) {
            zip_discard(p);
            continue;
        }
        // zip_delete() only marks the entry; it is zip_close() that rewrites the part without it.
        if (zip_delete(p, zip_uint64_t(indice)) != 0 || zip_close(p) != 0) {
            const QString motivo = QString::fromUtf8(zip_strerror(p));
            zip_discard(p);
            falha(motivo);
            return false;
        }
        if (!QFile::exists(partes_[i])) // a part left with no entries is removed by libzip
            partes_.removeAt(i);
        return true;
    }
    return false;
}

void ArquivoZip::falha(const QString& motivo) {
    falhou_ = true;
    erro_ = motivo;
    if (zip_->z) {
        zip_discard(zip_->z);
        zip_->z = nullptr;
    }
    apagaTemporarios();
}

void ArquivoZip::apagaTemporarios() {
    // Goes by number and not by partes_, which lacks the part still open and a part that libzip
    // removed.
    for (int n = 1; n <= numeroParte_; ++n)
        QFile::remove(NomeParte(caminho_, n));
    partes_.clear();
    QFile::remove(temporario_);
}

void ArquivoZip::adiciona(const QString& arquivo, const QString& entrada) {
    if (fechado_)
        throw Failure(QStringLiteral("O arquivo ") + caminho_ + QStringLiteral(" já foi fechado"));
    if (falhou_) // a part could not be written: the archive is lost, and fecha() says why
        return;
    if (!zip_->z)
        abreParte();
    const QByteArray nome = entrada.toUtf8();
    // A known hash is only a hint, so the open part is asked first, then the written ones. With
    // the name in the open part, `nova` stays false and ZIP_FL_OVERWRITE below replaces the entry.
    const size_t hash = qHash(nome, 0);
    bool nova = !nomes_.contains(hash);
    if (!nova && zip_name_locate(zip_->z, nome.constData(), 0) < 0)
        nova = !retiraDasPartes(nome);
    // retiraDasPartes() may have failed, and falha() has then discarded the open part too.
    if (falhou_)
        return;
    zip_source_t* fonte = zip_source_file(zip_->z, QFile::encodeName(arquivo).constData(), 0, -1);
    if (!fonte)
        throw Failure(QStringLiteral("Não foi possível incluir ") + arquivo + QStringLiteral(" no arquivo ") +
                          caminho_,
                      QString::fromUtf8(zip_strerror(zip_->z)));
    if (zip_file_add(zip_->z, nome.constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        const QString motivo = QString::fromUtf8(zip_strerror(zip_->z));
        // libzip takes over the source only when zip_file_add() succeeds.
        zip_source_free(fonte);
        throw Failure(QStringLiteral("Não foi possível incluir ") + arquivo + QStringLiteral(" no arquivo ") +
                          caminho_,
                      motivo);
    }
    nomes_.insert(hash);
    if (nova)
        ++entradas_;
    // With 1000 per part, 2500 distinct names give two parts closed here and a third of 500 left
    // for fecha().
    if (zip_get_num_entries(zip_->z, 0) >= entradasPorParte_)
        fechaParte();
}

int ArquivoZip::entradas() const {
    return entradas_;
}

bool ArquivoZip::fecha() {
    if (fechado_)
        return false;
    fechado_ = true;
    if (!falhou_ && entradas_ == 0)
        falha(QStringLiteral("nenhum arquivo a compactar"));
    // No part is open when the last entry exactly filled one.
    if (!falhou_ && zip_->z)
        fechaParte();
    if (falhou_)
        return false;
    try {
        // One part is the whole archive as libzip wrote it; more are joined.
        if (partes_.size() == 1) {
            if (!QFile::rename(partes_.first(), temporario_))
                throw Failure(QStringLiteral("não foi possível gravar ") + caminho_);
        } else {
            JuntaArquivosZip(partes_, temporario_);
        }
    } catch (const Failure& f) {
        falha(f.message());
        return false;
    }
    // The older file goes only once the new one is complete, and it must go because
    // QFile::rename() does not overwrite.
    QFile::remove(caminho_);
    if (!QFile::rename(temporario_, caminho_)) {
        falha(QStringLiteral("não foi possível gravar ") + caminho_);
        return false;
    }
    apagaTemporarios();
    return true;
}

} // namespace tulvar::zip
