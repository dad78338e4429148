/*
 * Checks that a product picture is scaled to fit a box of 206 by 166 pixels with its proportions
 * kept, and that a file which cannot be read as a picture is refused. The size calculation is
 * tested alone and then against the JPEG really produced from a generated file.
 */
#include "catalogue/FotoProduto.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

// Pictures made here: left half red, right half blue, so that the reduced one shows it whole.
class TstFotoProduto : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString figura(int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::red);
        // The painter is a temporary that ends with this statement, so drawing is finished before
        // save(). The width w - w / 2 covers the odd pixel.
        QPainter(&img).fillRect(w / 2, 0, w - w / 2, h, Qt::blue);
        const QString caminho = dir.filePath(QStringLiteral("%1x%2.jpg").arg(w).arg(h));
        if (!img.save(caminho, "JPG"))
            qFatal("picture not written");
        return caminho;
    }

private Q_SLOTS:
    void tamanhos_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("esperado");
        // The tighter side decides: 206 * 3000 / 4000 = 154.5 gives 154, while the portrait is
        // held by the height, 166 * 300 / 600 = 83. Small pictures are enlarged: 100x80 becomes
        // 206x165.
        QTest::newRow("paisagem grande") << QSize(4000, 3000) << QSize(206, 154);
        QTest::newRow("retrato") << QSize(300, 600) << QSize(83, 166);
        QTest::newRow("menor que a caixa") << QSize(100, 80) << QSize(206, 165);
        QTest::newRow("aspecto da caixa") << QSize(412, 332) << QSize(206, 166);
        QTest::newRow("enorme") << QSize(3000, 200) << QSize(206, 14);
    }
    void tamanhos() {
        QFETCH(QSize, original);
        QFETCH(QSize, esperado);
        QCOMPARE(TamanhoFoto(original), esperado);
        QByteArray stream;
        QVERIFY(RedimensionaFoto(figura(original.width(), original.height()), stream));
        const QImage r = QImage::fromData(stream, "JPG");
        QCOMPARE(r.size(), esperado);
        // The whole picture: red at the left edge, blue at the right one.
        const QColor esquerda = r.pixelColor(1, r.height() / 2),
                     direita = r.pixelColor(r.width() - 2, r.height() / 2);
        // JPEG does not keep colours exactly, hence limits instead of equality.
        QVERIFY2(esquerda.red() > 200 && esquerda.blue() < 60, qPrintable(esquerda.name()));
        QVERIFY2(direita.blue() > 200 && direita.red() < 60, qPrintable(direita.name()));
    }

    void arquivoQueNaoEFigura() {
        const QString caminho = dir.filePath(QStringLiteral("texto.jpg"));
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("isto nao e um jpeg");
        f.close();
        // The old content shows that a failure leaves the caller's buffer untouched, for a bad
        // file and for a missing one.
        QByteArray stream("antes");
        QVERIFY(!RedimensionaFoto(caminho, stream));
        QVERIFY(!RedimensionaFoto(dir.filePath(QStringLiteral("nao-existe.jpg")), stream));
        QCOMPARE(stream, QByteArray("antes"));
    }
};

QTEST_MAIN(TstFotoProduto)
#include "tst_fotoproduto.moc"
