#include "platform/zip/ArquivoZip.h"

#include "platform/core/Failure.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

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

} // namespace

struct ArquivoZip::Zip {
    zip_t* z = nullptr;
};

ArquivoZip::ArquivoZip(const QString& caminho)
    : zip_(std::make_unique<Zip>()), caminho_(caminho), temporario_(caminho + QStringLiteral(".parcial")) {
    QFile::remove(temporario_);
    int codigo = 0;
    zip_->z = zip_open(QFile::encodeName(temporario_).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!zip_->z)
        throw Failure(QStringLiteral("Não foi possível criar o arquivo ") + caminho, TextoErro(codigo));
}

ArquivoZip::~ArquivoZip() {
    if (zip_->z)
        zip_discard(zip_->z);
    QFile::remove(temporario_);
}

void ArquivoZip::adiciona(const QString& arquivo, const QString& entrada) {
    if (!zip_->z)
        throw Failure(QStringLiteral("O arquivo ") + caminho_ + QStringLiteral(" já foi fechado"));
    zip_source_t* fonte = zip_source_file(zip_->z, QFile::encodeName(arquivo).constData(), 0, -1);
    if (!fonte)
        throw Failure(QStringLiteral("Não foi possível incluir ") + arquivo + QStringLiteral(" no arquivo ") +
                          caminho_,
                      QString::fromUtf8(zip_strerror(zip_->z)));
    if (zip_file_add(zip_->z, entrada.toUtf8().constData(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        const QString motivo = QString::fromUtf8(zip_strerror(zip_->z));
        zip_source_free(fonte);
        throw Failure(QStringLiteral("Não foi possível incluir ") + arquivo + QStringLiteral(" no arquivo ") +
                          caminho_,
                      motivo);
    }
    entradas_ = int(zip_get_num_entries(zip_->z, 0));
}

int ArquivoZip::entradas() const {
    return entradas_;
}

bool ArquivoZip::fecha() {
    if (!zip_->z)
        return false;
    if (entradas_ == 0) {
        erro_ = QStringLiteral("nenhum arquivo a compactar");
        zip_discard(zip_->z);
        zip_->z = nullptr;
        return false;
    }
    if (zip_close(zip_->z) != 0) {
        erro_ = QString::fromUtf8(zip_strerror(zip_->z));
        zip_discard(zip_->z);
        zip_->z = nullptr;
        QFile::remove(temporario_);
        return false;
    }
    zip_->z = nullptr;
    QFile::remove(caminho_);
    if (!QFile::rename(temporario_, caminho_)) {
        erro_ = QStringLiteral("não foi possível gravar ") + caminho_;
        QFile::remove(temporario_);
        return false;
    }
    return true;
}

} // namespace tulvar::zip
