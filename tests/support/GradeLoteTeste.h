#pragma once

#include "tests/support/Registros.h"

#include <QBuffer>
#include <QDate>
#include <QImage>

// The register's sizes, colours and a product's stock by size/colour and by batch, as the sale's
// size/colour and batch pages read them; each inserted through named parameters.
namespace tulvar::test {

inline void InsereTamanho(db::Connection& c, qint64 codigo, const QString& nome) {
    InsereLinha(c, QStringLiteral("tamanhos"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

inline void InsereCor(db::Connection& c, qint64 codigo, const QString& nome) {
    InsereLinha(c, QStringLiteral("cores"),
                {{QStringLiteral("codigo"), codigo}, {QStringLiteral("nome"), nome}});
}

// A colour with its picture: a JPEG filled with `cor`.
inline void InsereCorComFigura(db::Connection& c, qint64 codigo, const QString& nome, Qt::GlobalColor cor) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    InsereLinha(c, QStringLiteral("cores"),
                {{QStringLiteral("codigo"), codigo},
                 {QStringLiteral("nome"), nome},
                 {QStringLiteral("imagem"), jpeg}});
}

// The product's stock of a size and colour (either may be null).
inline qint64 InsereGradeProduto(db::Connection& c, qint64 produto, const QVariant& tamanho,
                                 const QVariant& cor, int qtd) {
    return InsereLinha(c, QStringLiteral("produto_grade"),
                       {{QStringLiteral("codigo_produto"), produto},
                        {QStringLiteral("codigo_tamanho"), tamanho},
                        {QStringLiteral("codigo_cor"), cor},
                        {QStringLiteral("qtd"), qtd}},
                       QStringLiteral("pk"));
}

// A batch of the product with its stock; its key.
inline qint64 InsereLoteProduto(db::Connection& c, qint64 produto, const QString& lote, const QVariant& qtd,
                                const QDate& validade = QDate()) {
    return InsereLinha(c, QStringLiteral("produto_lote"),
                       {{QStringLiteral("codigo_produto"), produto},
                        {QStringLiteral("lote"), lote},
                        {QStringLiteral("qtd"), qtd},
                        {QStringLiteral("validade"), validade.isValid() ? QVariant(validade) : QVariant()}},
                       QStringLiteral("pk"));
}

} // namespace tulvar::test
