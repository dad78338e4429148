// The customer's photograph: from a file and from the webcam window, reduced to the photo box.

#include "catalogue/uFrmWebCam.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::clientes;

namespace {
// Puts a picture on a customer, from disk or from a fake camera, and checks that it is reduced to
// fit the photo box, first in the window and then, after saving, in the database. Pictures are
// made on the fly in a temporary folder, and the file picker and the camera are replaced through
// hooks, so no dialog or device is needed. tamanhoJpeg() reads the dimensions with the format
// fixed to JPEG, so bytes in another format give an invalid size and fail the comparison.
QSize tamanhoJpeg(const QByteArray& dados) {
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    return QImageReader(&b, "jpeg").size();
}

// Stands in for the device: it reports a successful start and hands out the same frame at each
// capture, so the size of the result can be predicted.
class CameraFalsa : public TCameraWebCam {
public:
    explicit CameraFalsa(QImage q) : quadro_(std::move(q)) {}
    bool Inicia(QWidget*) override { return true; }
    QImage Captura() override { return quadro_; }
    void Pausa() override {}
    void Para() override {}

private:
    QImage quadro_;
};
} // namespace

class TstClientesFoto : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    // The size is part of the file name, so pictures of different sizes can live side by side in
    // the folder. A failed write ends the run with qFatal, since QVERIFY cannot return from a
    // function that yields a value.
    QString arquivo(int largura, int altura, const char* formato = "JPG") {
        QImage i(largura, altura, QImage::Format_RGB32);
        i.fill(Qt::darkBlue);
        const QString f = pasta->filePath(QStringLiteral("%1x%2.jpg").arg(largura).arg(altura));
        if (!i.save(f, formato))
            qFatal("picture not written");
        return f;
    }
    // Has no filter by customer, so it counts on the test having inserted a single one. No row and
    // a null picture both come back as an empty array.
    QByteArray gravada() {
        const db::Result r = c->exec(S("select imagem from clientes"));
        return r.rows() ? r.bytes(0, 0).value_or(QByteArray()) : QByteArray();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        // The factory is shared by the whole process; clearing it keeps one test's fake camera out
        // of the next.
        FabricaCameraWebCam() = nullptr;
        tdb.reset();
        pasta.reset();
    }

    void doArquivo_data() {
        QTest::addColumn<QSize>("foto");
        QTest::addColumn<QSize>("gravada");
        // The sizes fit a box 206 wide and 157 high with the proportions kept. 2000x1000 is held
        // by its width: 1000 * 206 / 2000 = 103. 300x400 is held by its height: 300 * 157 / 400 =
        // 117.75, stored as 118.
        QTest::newRow("2000x1000") << QSize(2000, 1000) << QSize(206, 103);
        QTest::newRow("300x400") << QSize(300, 400) << QSize(118, 157);
        QTest::newRow("4000x3000") << QSize(4000, 3000) << QSize(206, 154);
    }
    void doArquivo() {
        QFETCH(QSize, foto);
        QFETCH(QSize, gravada);
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = AbreClientes(
            *c, [] { return false; }, ana);
        const QString f = arquivo(foto.width(), foto.height());
        w->BuscaImagem = [f](QWidget*) { return f; };
        test::ScriptedPrompts p;
        // While browsing the button offers the alteration first.
        p.expect(S("Deseja alterar o registro selecionado?"), PromptAnswer::Yes);
        w->FotoP->click();
        QVERIFY(test::cadastro::editando(*w));
        // The first click only entered edit mode; the picture is fetched by the second one.
        QVERIFY(w->Imagem().isEmpty());
        w->FotoP->click();
        QCOMPARE(tamanhoJpeg(w->Imagem()), gravada);
        QVERIFY(!w->imagem->pixmap().isNull());
        w->salvarClick();
        CONFERE(p);
        // The fetched size hides the method of the same name, hence the this->.
        QCOMPARE(tamanhoJpeg(this->gravada()), gravada);
    }

    // A file that is not a readable JPEG keeps the previous picture.
    void arquivoInvalidoMantemAnterior() {
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = AbreClientes(
            *c, [] { return false; }, ana);
        w->alterarClick();
        QString f = arquivo(300, 400);
        // Captured by reference, so that pointing f at another file below changes what the picker
        // returns next.
        w->BuscaImagem = [&f](QWidget*) { return f; };
        w->FotoP->click();
        const QByteArray antes = w->Imagem();
        QVERIFY(!antes.isEmpty());
        // The name ends in .jpg but the content is plain text, so it is the content that must be
        // refused.
        f = pasta->filePath(S("nada.jpg"));
        QFile lixo(f);
        QVERIFY(lixo.open(QIODevice::WriteOnly));
        lixo.write("isto nao e uma foto");
        lixo.close();
        test::ScriptedPrompts p;
        p.expectContaining(S("Não É Uma Imagem JPEG Válida !"));
        w->FotoP->click();
        CONFERE(p);
        QCOMPARE(w->Imagem(), antes);
        w->salvarClick();
        QCOMPARE(tamanhoJpeg(gravada()), QSize(118, 157));
    }

    void daWebCam() {
        QImage quadro(640, 480, QImage::Format_RGB32);
        quadro.fill(Qt::red);
        // Captures the frame by value and builds a new fake for each request, as the caller takes
        // ownership of the camera.
        FabricaCameraWebCam() = [quadro] { return std::make_unique<CameraFalsa>(quadro); };
        QDir(pasta->path()).mkpath(S("trabalho"));
        const QString antes = QDir::currentPath();
        // The window's image files are expected one level above the current folder. Working from a
        // subfolder keeps them inside the temporary folder, where the checks below look for them.
        QDir::setCurrent(QDir(pasta->path()).filePath(S("trabalho")));
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = AbreClientes(
            *c, [] { return false; }, ana);
        test::ScriptedPrompts p;
        p.expect(S("Deseja alterar o registro selecionado?"), PromptAnswer::Yes);
        QString modo;
        // Queued before the click because the click does not return until the webcam window is
        // done; the timer fires inside that wait and takes the photograph.
        QTimer::singleShot(0, [&modo] {
            QVERIFY(FrmWebCam);
            modo = FrmWebCam->AUX;
            FrmWebCam->BtnFotografar->click();
        });
        // Browsing: Yes starts the alteration and presses the button again.
        w->WebCam->click();
        // The current folder belongs to the whole process, so it is put back before the checks,
        // any of which may return early.
        QDir::setCurrent(antes);
        CONFERE(p);
        QCOMPARE(modo, S("C"));
        // Keeps processing events until the pointer is null, since the window may go away some
        // time after the click returns.
        QTRY_VERIFY(!FrmWebCam);
        QVERIFY(QFile::exists(QDir(pasta->path()).filePath(S("imagem_cadastrocliente.bmp"))));
        QVERIFY(QFile::exists(QDir(pasta->path()).filePath(S("imagem_cadastrocliente.jpeg"))));
        // 640x480 has the same 4:3 shape as the 4000x3000 file above, so it ends at the same
        // 206x154.
        QCOMPARE(tamanhoJpeg(w->Imagem()), QSize(206, 154));
        w->salvarClick();
        QCOMPARE(tamanhoJpeg(gravada()), QSize(206, 154));
    }
};

QTEST_MAIN(TstClientesFoto)
#include "tst_clientesfoto.moc"
