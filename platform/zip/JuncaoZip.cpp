/*
 * Joins zip archives at byte level, without libzip and without decompressing. JuntaArquivosZip()
 * goes over the parts twice: first it locates each central directory and copies what lies before
 * it, noting where the part landed; then it rereads each directory, shifts its records by that
 * base and writes them after all the data. A new end record closes the file. Only one part's
 * directory is in memory at a time. Malformed input throws Failure, which leaves a partial
 * destination for the caller to remove.
 */
#include "platform/zip/JuncaoZip.h"

#include "platform/core/Failure.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace tulvar::zip {

namespace {

constexpr quint32 kAssinaturaCentral = 0x02014b50;
constexpr quint32 kAssinaturaFim = 0x06054b50;
constexpr quint32 kAssinaturaFim64 = 0x06064b50;
constexpr quint32 kAssinaturaLocalizador64 = 0x07064b50;
constexpr quint16 kCampoZip64 = 0x0001;
constexpr quint64 kMarca16 = 0xFFFF;
constexpr quint64 kMarca32 = 0xFFFFFFFF;
constexpr quint16 kVersaoZip64 = 45;
constexpr int kCentralFixo = 46;
constexpr int kFimFixo = 22;
constexpr int kFim64 = 56;
constexpr int kLocalizador64 = 20;
constexpr qint64 kBloco = 256 * 1024;

// Zip numbers are little-endian, so the bytes are taken from the last to the first: 34 12 gives
// 0x1234. The caller must have checked that p + bytes lies within the array.
quint64 Le(const QByteArray& b, qsizetype p, int bytes) {
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[p + i]);
    return v;
}

void Poe(QByteArray& b, qsizetype p, quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8)
        b[p + i] = char(v & 0xFF);
}

void Anexa(QByteArray& b, quint64 v, int bytes) {
    const qsizetype p = b.size();
    b.resize(p + bytes);
    Poe(b, p, v, bytes);
}

QByteArray Insere(const QByteArray& b, qsizetype p, quint64 v, int bytes) {
    QByteArray novo;
    Anexa(novo, v, bytes);
    return b.left(p) + novo + b.mid(p);
}

Failure Defeito(const QString& arquivo) {
    return Failure(QStringLiteral("O arquivo ") + arquivo + QStringLiteral(" não é um zip válido"));
}

// Where a part's central directory is and how many records it holds.
struct Diretorio {
    quint64 entradas = 0;
    quint64 tamanho = 0;
    quint64 inicio = 0;
};

QByteArray LeEm(QFile& f, quint64 posicao, qint64 bytes) {
    if (!f.seek(qint64(posicao)))
        throw Defeito(f.fileName());
    QByteArray b = f.read(bytes);
    if (b.size() != bytes)
        throw Defeito(f.fileName());
    return b;
}

Diretorio LeDiretorio(QFile& f) {
    const qint64 tamanho = f.size();
    // The end record is 22 bytes plus a comment of at most 65,535, so it must begin within this
    // window.
    const qint64 janela = std::min<qint64>(tamanho, kFimFixo + 0xFFFF);
    if (janela < kFimFixo)
        throw Defeito(f.fileName());
    const QByteArray cauda = LeEm(f, quint64(tamanho - janela), janela);
    qsizetype fim = -1;
    // Searches backwards from the last place the record can start. The signature may also occur
    // inside the comment, so a match counts only if its stated comment length reaches exactly to
    // the end of the file.
    for (qsizetype i = cauda.size() - kFimFixo; i >= 0 && fim < 0; --i)
        if (Le(cauda, i, 4) == kAssinaturaFim &&
            i + kFimFixo + qsizetype(Le(cauda, i + 20, 2)) == cauda.size())
            fim = i;
    if (fim < 0)
        throw Defeito(f.fileName());
    Diretorio d{Le(cauda, fim + 10, 2), Le(cauda, fim + 12, 4), Le(cauda, fim + 16, 4)};
    const quint64 posicaoFim = quint64(tamanho - janela + fim);
    quint64 limite = posicaoFim;
    // A value at its maximum means that the real one is in the zip64 record. The 20-byte locator
    // just before the end record gives that record's position.
    if (d.entradas == kMarca16 || d.tamanho == kMarca32 || d.inicio == kMarca32) {
        if (posicaoFim < kLocalizador64)
            throw Defeito(f.fileName());
        const QByteArray loc = LeEm(f, posicaoFim - kLocalizador64, kLocalizador64);
        if (Le(loc, 0, 4) != kAssinaturaLocalizador64)
            throw Defeito(f.fileName());
        limite = Le(loc, 8, 8);
        const QByteArray fim64 = LeEm(f, limite, kFim64);
        if (Le(fim64, 0, 4) != kAssinaturaFim64)
            throw Defeito(f.fileName());
        d = {Le(fim64, 32, 8), Le(fim64, 40, 8), Le(fim64, 48, 8)};
    }
    // The directory must end before the end records. Subtracting, where a sum could wrap around,
    // keeps the test right for huge values.
    if (d.inicio > limite || d.tamanho > limite - d.inicio)
        throw Defeito(f.fileName());
    return d;
}

void Escreve(QFile& f, const QByteArray& b) {
    if (f.write(b) != b.size())
        throw Failure(QStringLiteral("Não foi possível gravar o arquivo ") + f.fileName(), f.errorString());
}

void Copia(QFile& de, quint64 bytes, QFile& para) {
    if (!de.seek(0))
        throw Defeito(de.fileName());
    // Copies the first `bytes` bytes in blocks: 600 KiB goes as 256, 256 and 88. A short read
    // means the part ends too early.
    while (bytes > 0) {
        const qint64 n = qint64(std::min<quint64>(bytes, quint64(kBloco)));
        const QByteArray b = de.read(n);
        if (b.size() != n)
            throw Defeito(de.fileName());
        Escreve(para, b);
        bytes -= quint64(n);
    }
}

QByteArray FimDoArquivo(quint64 entradas, quint64 tamanho, quint64 inicio) {
    QByteArray b;
    // The comparison is >= because the maximum itself is the zip64 mark: 65,534 entries still fit
    // the plain record, 65,535 do not.
    if (entradas >= kMarca16 || tamanho >= kMarca32 || inicio >= kMarca32) {
        // The zip64 record is written straight after the directory, so its position is the
        // directory's start plus its size.
        const quint64 posicaoFim64 = inicio + tamanho;
        Anexa(b, kAssinaturaFim64, 4);
        Anexa(b, kFim64 - 12, 8); // the record's size after this field
        Anexa(b, kVersaoZip64, 2);
        Anexa(b, kVersaoZip64, 2);
        Anexa(b, 0, 4);
        Anexa(b, 0, 4);
        Anexa(b, entradas, 8);
        Anexa(b, entradas, 8);
        Anexa(b, tamanho, 8);
        Anexa(b, inicio, 8);
        Anexa(b, kAssinaturaLocalizador64, 4);
        Anexa(b, 0, 4);
        Anexa(b, posicaoFim64, 8);
        Anexa(b, 1, 4);
    }
    Anexa(b, kAssinaturaFim, 4);
    Anexa(b, 0, 2);
    Anexa(b, 0, 2);
    // A value too large becomes the mark here, which sends the reader to the zip64 record above.
    Anexa(b, std::min(entradas, kMarca16), 2);
    Anexa(b, std::min(entradas, kMarca16), 2);
    Anexa(b, std::min(tamanho, kMarca32), 4);
    Anexa(b, std::min(inicio, kMarca32), 4);
    Anexa(b, 0, 2);
    return b;
}

} // namespace

QByteArray DeslocaRegistroCentral(QByteArray r, quint64 deslocamento) {
    const auto defeito = [] { return Failure(QStringLiteral("Registro de zip inválido")); };
    if (r.size() < kCentralFixo || Le(r, 0, 4) != kAssinaturaCentral)
        throw defeito();
    const qsizetype nome = qsizetype(Le(r, 28, 2)), extra = qsizetype(Le(r, 30, 2));
    // The three variable lengths must account for the whole record, so that the offsets computed
    // below stay inside it.
    if (kCentralFixo + nome + extra + qsizetype(Le(r, 32, 2)) != r.size())
        throw defeito();
    // The zip64 field holds, in this order, only the values marked as not fitting in the fixed
    // header: uncompressed size, compressed size, local header offset, disk.
    const qsizetype inicioExtra = kCentralFixo + nome, fimExtra = inicioExtra + extra;
    qsizetype campo = -1;
    for (qsizetype p = inicioExtra; p < fimExtra && campo < 0;) {
        // Both the 4-byte field header and the data it announces must fit in the extra area, or
        // the walk would run into the comment.
        if (p + 4 > fimExtra || p + 4 + qsizetype(Le(r, p + 2, 2)) > fimExtra)
            throw defeito();
        if (Le(r, p, 2) == kCampoZip64)
            campo = p;
        else
            p += 4 + qsizetype(Le(r, p + 2, 2));
    }
    // Bytes the marked sizes take at the start of the zip64 field: 0, 8 or 16. With both marked,
    // the offset is 20 bytes after the field's start, 4 of header and 16 of sizes.
    const qsizetype tamanhos = 8 * ((Le(r, 24, 4) == kMarca32) + (Le(r, 20, 4) == kMarca32));
    if (Le(r, 42, 4) == kMarca32) {
        if (campo < 0 || qsizetype(Le(r, campo + 2, 2)) < tamanhos + 8)
            throw defeito();
        const qsizetype p = campo + 4 + tamanhos;
        // The offset is already 64 bits wide, so it is changed in place and the record keeps its
        // length.
        Poe(r, p, Le(r, p, 8) + deslocamento, 8);
        return r;
    }
    const quint64 novo = Le(r, 42, 4) + deslocamento;
    if (novo < kMarca32) {
        Poe(r, 42, novo, 4);
        return r;
    }
    // The offset moves into the zip64 field, after the sizes it may already hold.
    if (Le(r, 34, 2) == kMarca16 || (campo >= 0 && qsizetype(Le(r, campo + 2, 2)) != tamanhos))
        throw defeito();
    // An existing field grows by the 8-byte offset; a new one also needs its 4-byte header. The
    // extra area's length is itself a 16-bit value, hence the limit below.
    const qsizetype acrescimo = campo >= 0 ? 8 : 12;
    if (extra + acrescimo > qsizetype(kMarca16))
        throw defeito();
    if (campo >= 0) {
        r = Insere(r, campo + 4 + tamanhos, novo, 8);
        Poe(r, campo + 2, quint64(tamanhos + 8), 2);
    } else {
        // Inserted back to front at one position, each piece pushing the earlier ones on: the
        // result reads identifier, length 8, offset.
        r = Insere(r, fimExtra, novo, 8);
        r = Insere(r, fimExtra, 8, 2);
        r = Insere(r, fimExtra, kCampoZip64, 2);
    }
    Poe(r, 30, quint64(extra + acrescimo), 2);
    Poe(r, 42, kMarca32, 4);
    // A reader needs at least version 4.5 for zip64. Only the low byte holds the version, so the
    // high byte is kept.
    if ((Le(r, 6, 2) & 0xFF) < kVersaoZip64)
        Poe(r, 6, (Le(r, 6, 2) & 0xFF00) | kVersaoZip64, 2);
    return r;
}

void JuntaArquivosZip(const QStringList& partes, const QString& destino) {
    QFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("Não foi possível criar o arquivo ") + destino, saida.errorString());
    struct Parte {
        QString arquivo;
        Diretorio diretorio;
        quint64 base = 0;
    };
    QList<Parte> lidas;
    quint64 posicao = 0;
    for (const QString& p : partes) {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Não foi possível ler o arquivo ") + p, f.errorString());
        const Diretorio d = LeDiretorio(f);
        // What lies before the central directory: the part's entries, local headers and data.
        Copia(f, d.inicio, saida);
        // The base is where this part's data begins in the output. Parts with 5,000 and 3,000
        // bytes of entries get bases 0 and 5,000, and the directory starts at 8,000.
        lidas.append({p, d, posicao});
        posicao += d.inicio;
    }
    const quint64 inicio = posicao;
    quint64 entradas = 0;
    for (const Parte& p : lidas) {
        QFile f(p.arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Não foi possível ler o arquivo ") + p.arquivo, f.errorString());
        const QByteArray diretorio = LeEm(f, p.diretorio.inicio, qint64(p.diretorio.tamanho));
        qsizetype i = 0;
        for (quint64 k = 0; k < p.diretorio.entradas; ++k) {
            if (i + kCentralFixo > diretorio.size())
                throw Defeito(p.arquivo);
            const qsizetype n = kCentralFixo + qsizetype(Le(diretorio, i + 28, 2) + Le(diretorio, i + 30, 2) +
                                                         Le(diretorio, i + 32, 2));
            if (i + n > diretorio.size())
                throw Defeito(p.arquivo);
            const QByteArray r = DeslocaRegistroCentral(diretorio.mid(i, n), p.base);
            Escreve(saida, r);
            // Counts the record as written, not as read, since it may have grown by a zip64 field;
            // the directory size in the end record depends on it.
            posicao += quint64(r.size());
            i += n;
        }
        // Bytes left over after the stated number of records mean that the count and the directory
        // disagree.
        if (i != diretorio.size())
            throw Defeito(p.arquivo);
        entradas += p.diretorio.entradas;
    }
    Escreve(saida, FimDoArquivo(entradas, posicao - inicio, inicio));
    // QFile buffers its writes, so a full disk may show only here; left to the destructor, the
    // error would be lost.
    if (!saida.flush())
        throw Failure(QStringLiteral("Não foi possível gravar o arquivo ") + destino, saida.errorString());
}

} // namespace tulvar::zip
