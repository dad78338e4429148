#include "nfe/RedimensionaFoto.h"
#include "platform/core/Failure.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

// The point-of-sale logo reduced into its box, decoded at the reduced size and stored as JPEG.
class TstRedimensionaFoto : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void tamanhoNaCaixa_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("resultado");
        // aspect 1.5, under the box's 2.118: as high as the box, 367.5 wide rounded to even
        QTest::newRow("6000x4000") << QSize(6000, 4000) << QSize(368, 245);
        // aspect 4, above the box's: as wide as the box, 129.75 high
        QTest::newRow("2000x500") << QSize(2000, 500) << QSize(519, 130);
        QTest::newRow("a propria caixa") << QSize(519, 245) << QSize(519, 245);
        QTest::newRow("menor que a caixa") << QSize(100, 100) << QSize(245, 245);
        // 122.5 rounded to even gives 122
        QTest::newRow("meio para o par") << QSize(100, 200) << QSize(122, 245);
    }
    void tamanhoNaCaixa() {
        QFETCH(QSize, original);
        QFETCH(QSize, resultado);
        QCOMPARE(nfe::TamanhoLogoPdv(original), resultado);
    }

    // The stored bytes are a JPEG of the result size, the picture stretched over all of it.
    void gravaJpegReduzido_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("resultado");
        QTest::newRow("6000x4000") << QSize(6000, 4000) << QSize(368, 245);
        QTest::newRow("2000x500") << QSize(2000, 500) << QSize(519, 130);
    }
    void gravaJpegReduzido() {
        QFETCH(QSize, original);
        QFETCH(QSize, resultado);
        QImage foto(original, QImage::Format_RGB32);
        foto.fill(QColor(200, 30, 30));
        // the right half blue: after the stretch the result's right edge is blue too
        for (int y = 0; y < foto.height(); ++y)
            for (int x = foto.width() / 2; x < foto.width(); ++x)
                foto.setPixel(x, y, qRgb(30, 30, 200));
        const QString arquivo = dir_.filePath(QStringLiteral("foto.jpg"));
        QVERIFY(foto.save(arquivo, "jpeg"));
        const QByteArray bytes = nfe::RedimensionaFoto(arquivo);
        QVERIFY(bytes.startsWith("\xFF\xD8"));
        QBuffer b;
        b.setData(bytes);
        QImageReader r(&b, "jpeg");
        const QImage lida = r.read();
        QCOMPARE(lida.size(), resultado);
        QVERIFY(qRed(lida.pixel(2, resultado.height() / 2)) > 150);
        QVERIFY(qBlue(lida.pixel(resultado.width() - 3, resultado.height() / 2)) > 150);
    }

    void arquivoQueNaoEhImagem() {
        const QString arquivo = dir_.filePath(QStringLiteral("texto.jpg"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("não é uma imagem");
        f.close();
        QVERIFY_THROWS_EXCEPTION(Failure, nfe::RedimensionaFoto(arquivo));
    }
};

QTEST_MAIN(TstRedimensionaFoto)
#include "tst_redimensionafoto.moc"
