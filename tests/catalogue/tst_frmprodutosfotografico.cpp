/*
 * Tests the picture page, the webcam window and the chart page of the product register by driving
 * the real form over a test database. init() gives each test its own folder, database and fixed
 * clock; abre() then stores product 7, opens the form with its manager authorisation and file
 * choice replaced, and searches for the product. The tests click the page's buttons, answer the
 * questions through ScriptedPrompts and compare what the form holds with the bytes stored in the
 * row. The clock, the camera factory and the environment variable belong to the whole process, so
 * cleanup() has to put them back.
 */
#include "catalogue/PaginaFotoProduto.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "catalogue/uFrmWebCam.h"
#include "platform/core/Clock.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
// Shared by the tests that click a picture button while the form is still browsing.
const QString kAlterar = S("Deseja alterar o registro selecionado?");

// QImageReader::size() asks for the dimensions without decoding the whole picture. Empty or
// unreadable bytes give an invalid QSize, so the comparison fails instead of passing by chance.
QSize tamanhoJpeg(const QByteArray& dados) {
    QBuffer b;
    b.setData(dados);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b, "jpeg");
    return r.size();
}

// A camera that shows a fixed frame, or none at all.
class CameraTeste : public TCameraWebCam {
public:
    // With existe false, Inicia() reports that there is no camera, and the frame may then be a
    // null image.
    explicit CameraTeste(QImage q, bool existe = true) : quadro_(std::move(q)), existe_(existe) {}
    bool Inicia(QWidget*) override { return existe_; }
    QImage Captura() override { return quadro_; }
    void Pausa() override {}
    void Para() override {}

private:
    QImage quadro_;
    bool existe_;
};
} // namespace

class TstFrmProdutosFotoGrafico : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only between init() and cleanup().
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    // The form's hook reads this member at each request, so a test may change the answer after
    // abre() has returned.
    bool autoriza = true;
    int escolhas = 0; // times the open-picture dialog was shown

    // Writes a plain blue JPEG of the given size into the test's folder and returns its full path.
    // Only the size matters to the callers.
    QString foto(const QString& nome, QSize tamanho) {
        QImage img(tamanho, QImage::Format_RGB32);
        img.fill(Qt::blue);
        const QString arquivo = QDir(pasta->path()).filePath(nome);
        // qFatal ends the whole run, since no picture test means anything without its input file.
        if (!img.save(arquivo, "JPG"))
            qFatal("test picture not written");
        return arquivo;
    }
    // Reads the picture straight from the table, past the form. A row without a picture gives an
    // empty array, which the tests check with isEmpty().
    QByteArray gravada(qint64 codigo) {
        return c->exec(S("select imagem from produtos where codigo = :c"), {{S("c"), codigo}})
            .bytes(0, 0)
            .value_or(QByteArray());
    }
    // Stores product 7 as well as opening the form on it, so a test that wants a second form over
    // the same row builds that one by hand. An empty arquivo leaves the file choice with no name
    // to return.
    std::unique_ptr<TFrmCadastroProdutos> abre(const QString& arquivo = QString()) {
        test::InsereProdutoVenda(*c, 7, S("CANETA AZUL"),
                                 {{S("ml"), 60},
                                  {S("preco_vista"), 8},
                                  {S("juros"), V("12.5")},
                                  {S("preco_prazo"), 9},
                                  {S("ponto_pedido"), 3}});
        // The hooks run long after this function has returned, so they hold arquivo by value and
        // reach autoriza and escolhas through this.
        auto w = test::AbreCadastroProdutos(*c, [this, arquivo](TFrmCadastroProdutos& w) {
            w.AutorizacaoGerente = [this] { return autoriza; };
            w.Foto->BuscaImagem = [this, arquivo](QWidget*) {
                ++escolhas;
                return arquivo;
            };
        });
        // These prompts cover only the opening search. QVERIFY cannot be used here, because it
        // returns without a value, so a failed search warns and the test's own checks fail later.
        test::ScriptedPrompts prompts;
        if (!test::cadastro::pesquisa(*w, S("Codigo"), S("7")) || !w->CodigoProdutoAtual() ||
            !prompts.verify())
            qWarning("product 7 not shown");
        return w;
    }

private Q_SLOTS:
    // The folder is made first because its path goes into the environment variable, and both are
    // ready before any form exists.
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        autoriza = true;
        escolhas = 0;
    }
    // The fixed clock and the camera factory would otherwise carry over into the next test. The
    // folder goes last, after the database and the variable that names it.
    void cleanup() {
        Clock::release();
        FabricaCameraWebCam() = nullptr;
        tdb.reset();
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
        pasta.reset();
    }

    // Browsing, the button only starts the alteration; the next click opens the dialog and the
    // reduced picture is saved with the row, and shown again when the row comes back.
    void fotoDoArquivo() {
        auto w = abre(foto(S("grande.jpg"), QSize(4000, 3000)));
        QCOMPARE(w->Foto->imagem->text(), S("(FOTO)"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(kAlterar, PromptAnswer::No);
            w->Foto->FotoP->click();
            QVERIFY(!w->editando());
            prompts.expect(kAlterar, PromptAnswer::Yes);
            w->Foto->FotoP->click();
            CONFERE(prompts);
        }
        QVERIFY(w->editando());
        // Neither click opened the dialog: not the one answered No, nor the one answered Yes that
        // started the alteration.
        QCOMPARE(escolhas, 0);
        w->Foto->FotoP->click();
        QCOMPARE(escolhas, 1);
        QVERIFY(w->Foto->FotoNova());
        // The width becomes 206, and 206 * 3000 / 4000 = 154.5 gives the expected height of 154.
        QCOMPARE(tamanhoJpeg(*w->Foto->FotoNova()), QSize(206, 154));
        QVERIFY(!w->Foto->imagem->pixmap().isNull());
        QVERIFY(gravada(7).isEmpty()); // nothing before the save
        {
            // No question is queued, because a save with a new picture is meant to go through
            // without one.
            test::ScriptedPrompts prompts;
            w->salvarClick();
            CONFERE(prompts);
        }
        QVERIFY(!w->editando());
        QCOMPARE(tamanhoJpeg(gravada(7)), QSize(206, 154));

        // A save that did not touch the picture keeps it.
        const QByteArray antes = gravada(7);
        {
            test::ScriptedPrompts prompts;
            w->alterarClick();
            w->salvarClick();
            CONFERE(prompts);
        }
        // The bytes are compared, not just the size, so a picture encoded again on the way would
        // fail here too.
        QCOMPARE(gravada(7), antes);

        // The row shown again from the database brings its picture.
        w.reset();
        // The picture is checked as absent before the search and present after it, so it can only
        // have come with the row.
        auto outra = std::make_unique<TFrmCadastroProdutos>(nullptr, c);
        QVERIFY(test::cadastro::abre(*outra));
        QVERIFY(outra->Foto->imagem->pixmap().isNull());
        test::ScriptedPrompts prompts;
        QVERIFY(test::cadastro::pesquisa(*outra, S("Codigo"), S("7")));
        QVERIFY(!outra->Foto->imagem->pixmap().isNull());
        CONFERE(prompts);
    }

    // Tall and small pictures keep their proportions in the box.
    void fotoProporcoes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("reduzida");
        // Both results fit a box 206 wide and 166 high. 300 x 600 is bound by the height: 166 *
        // 300 / 600 = 83. 100 x 80 is enlarged and bound by the width: 206 * 80 / 100 = 164.8,
        // expected as 165.
        QTest::newRow("alta") << QSize(300, 600) << QSize(83, 166);
        QTest::newRow("pequena") << QSize(100, 80) << QSize(206, 165);
    }
    void fotoProporcoes() {
        QFETCH(QSize, original);
        QFETCH(QSize, reduzida);
        auto w = abre(foto(S("f.jpg"), original));
        test::ScriptedPrompts prompts;
        // Starting the alteration first means that the next click opens the dialog at once, with
        // no question to answer.
        w->alterarClick();
        w->Foto->FotoP->click();
        QVERIFY(w->Foto->FotoNova());
        QCOMPARE(tamanhoJpeg(*w->Foto->FotoNova()), reduzida);
        CONFERE(prompts);
    }

    // A file that is not a picture is refused with a message; the row keeps its picture.
    void fotoInvalida() {
        // The name ends in .jpg on purpose, so that the refusal has to come from the contents and
        // not from the extension.
        const QString arquivo = QDir(pasta->path()).filePath(S("texto.jpg"));
        {
            // The block closes the file, which writes out its text before the form reads it.
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("isto nao e uma foto");
        }
        auto w = abre(arquivo);
        test::ScriptedPrompts prompts;
        w->alterarClick();
        prompts.expectContaining(S("Não É Uma Imagem JPEG Válida !"));
        w->Foto->FotoP->click();
        CONFERE(prompts);
        QVERIFY(!w->Foto->FotoNova());
        QCOMPARE(w->Foto->imagem->text(), S("(FOTO)"));
        // The alteration is still open after the refusal, and saving it must not store the
        // rejected file.
        w->salvarClick();
        QVERIFY(gravada(7).isEmpty());
    }

    // The webcam's photograph becomes the row's picture through its scratch files.
    void fotoDaWebCam() {
        QImage quadro(640, 480, QImage::Format_RGB32);
        quadro.fill(Qt::red);
        // The frame is captured by value, so each camera made has its own copy whatever happens to
        // quadro.
        FabricaCameraWebCam() = [quadro] { return std::make_unique<CameraTeste>(quadro); };
        // The scratch files go beside the working folder.
        QDir(pasta->path()).mkpath(S("trabalho"));
        // The current directory is shared by the whole process. It is restored right after the
        // click, before the checks that could leave the test early.
        const QString antes = QDir::currentPath();
        QDir::setCurrent(QDir(pasta->path()).filePath(S("trabalho")));
        auto w = abre();
        test::ScriptedPrompts prompts;
        w->alterarClick();
        QString titulo;
        // The timer is set before the click because the window handles its events inside that
        // click: titulo is compared straight afterwards and must already be filled. A QVERIFY that
        // fails in here leaves only the lambda.
        QTimer::singleShot(0, [&titulo] {
            QVERIFY(FrmWebCam);
            titulo = FrmWebCam->windowTitle();
            QCOMPARE(FrmWebCam->AUX, S("P"));
            FrmWebCam->BtnFotografar->click();
        });
        w->Foto->WebCam->click();
        QDir::setCurrent(antes);
        QCOMPARE(titulo, S("CAPTURAR IMAGEM DA WEBCAM"));
        // The window may go away only after further events, so the check keeps trying for a while.
        QTRY_VERIFY(!FrmWebCam);
        QVERIFY(QFile::exists(QDir(pasta->path()).filePath(S("imagem_cadastroproduto.bmp"))));
        QVERIFY(QFile::exists(QDir(pasta->path()).filePath(S("imagem_cadastroproduto.jpeg"))));
        QVERIFY(w->Foto->FotoNova());
        // The 640 x 480 frame has the same 4:3 shape as the large file in fotoDoArquivo and so the
        // same reduced size.
        QCOMPARE(tamanhoJpeg(*w->Foto->FotoNova()), QSize(206, 154));
        w->salvarClick();
        QCOMPARE(tamanhoJpeg(gravada(7)), QSize(206, 154));
        CONFERE(prompts);
    }

    // A camera that does not start brings a message, and the window's photograph button stays off.
    // The timer closes the window so that the click can return, and no picture is left waiting to
    // be saved.
    void webCamSemCamera() {
        FabricaCameraWebCam() = [] { return std::make_unique<CameraTeste>(QImage(), false); };
        auto w = abre();
        w->alterarClick();
        test::ScriptedPrompts prompts;
        prompts.expect(S("Não foi possivel Localizar a WebCam"));
        QTimer::singleShot(0, [] {
            if (FrmWebCam) {
                QVERIFY(!FrmWebCam->BtnFotografar->isEnabled());
                FrmWebCam->close();
            }
        });
        w->Foto->WebCam->click();
        CONFERE(prompts);
        QVERIFY(!w->Foto->FotoNova());
    }

    // While browsing the question comes again as long as the alteration does not start.
    void webCamNavegando() {
        FabricaCameraWebCam() = [] { return std::make_unique<CameraTeste>(QImage(), false); };
        auto w = abre();
        TParametrosProdutos p;
        p.pedir_senha_para_alterar = true;
        w->Parametros = p;
        autoriza = false;
        test::ScriptedPrompts prompts;
        // The alteration needs authorisation and autoriza refuses it, so each Yes brings the
        // question back and only the No ends the loop. With one answer fewer the third question
        // would have none.
        prompts.expect(kAlterar, PromptAnswer::Yes)
            .expect(kAlterar, PromptAnswer::Yes)
            .expect(kAlterar, PromptAnswer::No);
        w->Foto->WebCam->click();
        CONFERE(prompts);
        QVERIFY(!w->editando());
        QVERIFY(!FrmWebCam);
    }

    // Each chart shows the current product's bars with the series' titles, colours and values.
    void graficos() {
        auto w = abre();
        test::ScriptedPrompts prompts;
        QVERIFY(w->Paginas->isTabEnabled(w->Paginas->indexOf(w->cxTabSheet1)));
        w->Paginas->setCurrentWidget(w->cxTabSheet1);
        QCOMPARE(w->Grafico->PaginasGrafico->currentWidget(), w->Grafico->DBChart2);
        QCOMPARE(w->Grafico->PaginasGrafico->tabText(0), S("Custo x A Vista x A Prazo"));
        QCOMPARE(w->Grafico->PaginasGrafico->tabText(1), S("Estoque X Ponto de Pedido"));
        // Turns a chart into comparable text: one "title colour value" entry for each bar set,
        // then the axis categories, as in "Custo #ff0000 5" followed by "CANETA AZUL". A chart
        // without exactly one series returns its count, which then shows in the failure message.
        const auto barras = [](QWidget* v) {
            QStringList l;
            QChart* chart = static_cast<QChartView*>(v)->chart();
            const auto series = chart->series();
            if (series.size() != 1)
                return QStringList{S("series: %1").arg(series.size())};
            auto* s = static_cast<QBarSeries*>(series.first());
            for (QBarSet* b : s->barSets())
                l << S("%1 %2 %3").arg(b->label(), b->color().name()).arg(b->at(0));
            const auto eixos = chart->axes(Qt::Horizontal);
            l << static_cast<QBarCategoryAxis*>(eixos.value(0))->categories();
            return l;
        };
        // 8 and 9 are the prices abre() gives; the cost of 5 is the one InsereProdutoVenda fills
        // in when it is not told otherwise, like the stock of 10 below.
        QCOMPARE(barras(w->Grafico->DBChart1), (QStringList{S("Custo #ff0000 5"), S("A Vista #00ff00 8"),
                                                            S("A Prazo #ff8040 9"), S("CANETA AZUL")}));
        QCOMPARE(barras(w->Grafico->DBChart2),
                 (QStringList{S("Ponto de Pedido #ff0000 3"), S("Estoque #00ff00 10"), S("CANETA AZUL")}));
        QVERIFY(static_cast<QBarSeries*>(
                    static_cast<QChartView*>(w->Grafico->DBChart1)->chart()->series().first())
                    ->isLabelsVisible());

        // The page reads the product again each time it is shown.
        c->exec(S("update produtos set custo = 6.5 where codigo = 7"));
        // The cost was changed behind the form, so only a new read on returning to the page can
        // show 6.5.
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        w->Paginas->setCurrentWidget(w->cxTabSheet1);
        QCOMPARE(barras(w->Grafico->DBChart1).value(0), S("Custo #ff0000 6.5"));
        CONFERE(prompts);
    }
};

// The class is declared in this .cpp, so its moc code has to be included after it for Q_OBJECT to
// link.
QTEST_MAIN(TstFrmProdutosFotoGrafico)
#include "tst_frmprodutosfotografico.moc"
