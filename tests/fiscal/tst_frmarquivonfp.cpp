// "Arquivo Nota Fiscal Paulista" worked as a clerk does: the period typed, an option chosen, the
// folder picked in the folder dialog and remembered for the next time, the checks in their order
// with their focus, the file and its messages, and a run that fails showing its error only.

#include "fiscal/uFrmArquivoNotaFiscalPaulista.h"
#include "tests/support/ArquivosTextoFiscaisTeste.h"
#include "tests/support/NotasFiscaisTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaArquivoTextoTeste.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Each test starts with its own database and output folder. The screen gets its CNPJ from a
// callback and its folder from remembered settings, so a test prepares both before it presses the
// confirm button.
class TstFrmArquivoNFP : public QObject {
    Q_OBJECT
    QTemporaryDir casa_;
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> pasta_;
    // Dereferences db_, so it may be called only between init() and cleanup().
    db::Connection& c() { return db_->conn(); }
    QString cnpj_;
    // A QPointer turns null when its window is destroyed, so cleanup() can delete whatever is
    // listed, including a screen that already freed itself on closing.
    QList<QPointer<QWidget>> janelas_;

    QPointer<TFrmArquivoNotaFiscalPaulista> Abre() {
        // The callback captures this and reads cnpj_ when it is called, not when the window is
        // built. The window has no parent, so janelas_ is what gets it freed.
        QPointer<TFrmArquivoNotaFiscalPaulista> w =
            new TFrmArquivoNotaFiscalPaulista(nullptr, &c(), [this] { return cnpj_; });
        janelas_ << QPointer<QWidget>(w.data());
        test::MostraAtiva(*w);
        return w;
    }
    // The period typed from "De": Enter moves on to "Até".
    static void Periodo(TFrmArquivoNotaFiscalPaulista& w, const QString& de, const QString& ate) {
        w.DataIni->setFocus();
        // The digits go to whatever holds the focus. If Enter stopped moving to the end date, the
        // second date would land in the wrong field and the test would fail.
        test::DigitaNoFoco(de);
        test::TeclaNoFoco(Qt::Key_Return);
        test::DigitaNoFoco(ate);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(casa_.isValid());
        QVERIFY(test::UsuarioDeTeste(casa_.path()));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
        // The chosen folder outlives the window, so without this a test could open the screen with
        // the folder of the one before it.
        test::EsqueceArquivoTexto();
        cnpj_ = S("01.234.567/0001-95");
        // The customer has no district on purpose: that is the layout problem geraPelaTela()
        // expects to be reported.
        const qint64 maria = test::ClienteArquivoTexto(c(), {{S("bairro"), QString()}});
        // The only note is number 7, cancelled and dated 3 November 2026, so it falls within the
        // period 01/11 to 30/11 and under the option for cancelled notes.
        test::InsereNotaFiscal(c(), 7, 1,
                               test::Colunas({{"emissao", QDate(2026, 11, 3)},
                                              {"natureza", S("VENDA")},
                                              {"codigo_cliente", maria},
                                              {"status", S("NFe - Cancelada")},
                                              {"valor_nota", S("10")}}));
    }
    void cleanup() {
        // The windows go before the database because they were given a pointer to its connection.
        for (const QPointer<QWidget>& j : janelas_)
            delete j.data();
        janelas_.clear();
        db_.reset();
        pasta_.reset();
    }

    // The period and option typed, the folder picked; the problems, their file in the working
    // folder and the end of the run announced; the folder is there again the next time.
    void geraPelaTela() {
        auto w = Abre();
        Periodo(*w, S("01112026"), S("30112026"));
        test::ClicaOpcao(w->Excluidas);
        // The dialog's answer is arranged before the click that opens it. The screen then shows
        // the path with a separator added at the end.
        test::EscolhePastaNoDialogo(pasta_->path());
        test::ClicaTela(w->Caminho);
        QCOMPARE(w->NomeArq->text(), QDir::toNativeSeparators(pasta_->path()) + QDir::separator());
        test::ScriptedPrompts p;
        p.expect(S("NOTAS QUE NÃO FORAM (OU ESTAO COM PROBLEMAS) PARA O LAYOUT, FAVOR VERIFICA-LAS\r"
                   "Nota sem bairro do destinatario, nota nº: 7\r"));
        // Only the start of the path is checked: the file sits in the user's folder set up by
        // initTestCase(), not in the folder picked for the export.
        p.expectContaining(S("arquivo criado com o seguinte nome :") +
                           QDir::toNativeSeparators(casa_.filePath(S("ProblemasLayout"))));
        p.expect(S("Arquivo gerado !"));
        test::ClicaTela(w->confirmar);
        CONFERE(p);
        QCOMPARE(w->Progresso->value(), 1);
        QVERIFY(w->confirmar->isEnabled());
        // The name is built from the period and the option: 01/11/2026 and 30/11/2026 become
        // 20261101_20261130, with CANC for the cancelled notes.
        const QByteArray bytes =
            test::BytesArquivo(pasta_->filePath(S("ArquivoNFP_20261101_20261130CANC.txt")));
        // The file opens with the UTF-8 mark, and the CNPJ loses its punctuation:
        // 01.234.567/0001-95 is written 01234567000195. The literal is split after \xBF because
        // the digits of "10" would otherwise be read as part of the hexadecimal escape.
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"
                                  "10|1,00|01234567000195|03/11/2026|03/11/2026\r\n20|C|"),
                 bytes.constData());
        QVERIFY(bytes.endsWith("90|00001|00000|00000|00000|00000\r\n"));
        test::Tecla(w, Qt::Key_Escape);
        test::EsperaTela();
        // A deferred deletion happens only when its event is delivered. Forcing it here lets the
        // null QPointer prove that Escape destroyed the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        auto outra = Abre();
        QCOMPARE(outra->NomeArq->text(), QDir::toNativeSeparators(pasta_->path()) + QDir::separator());
        // Only the folder comes back: the option is again the default one, although the first run
        // chose Excluidas.
        QVERIFY(outra->Incluidas->isChecked());
    }

    void checagens_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Each row gets past the checks before the one it aims at: the folder rows have a valid
        // period, and the inverted one has both dates, 02/11 before 01/11.
        QTest::newRow("sem inicio") << S("") << S("30112026") << S("") << S("Período Incorreto !")
                                    << S("DataIni");
        QTest::newRow("sem fim") << S("01112026") << S("") << S("") << S("Período Incorreto !")
                                 << S("DataFim");
        QTest::newRow("invertido") << S("02112026") << S("01112026") << S("") << S("Periodo Invalido !")
                                   << S("DataIni");
        QTest::newRow("sem pasta") << S("01112026") << S("30112026") << S("")
                                   << S("Caminho não foi informado !") << S("Caminho");
        QTest::newRow("pasta removida")
            << S("01112026") << S("30112026") << S("/nao/existe/")
            << S("A Pasta:\r\n\r\n/nao/existe/\r\n\r\nNão Existe !") << S("Caminho");
    }
    void checagens() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, pasta);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The folder is stored before the screen opens because the screen reads it while opening.
        // An empty text stands for a folder never chosen.
        test::LembraArquivoTexto({{S("NomeArq"), S("Text"), pasta}});
        auto w = Abre();
        Periodo(*w, de, ate);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        test::ClicaTela(w->confirmar);
        CONFERE(p);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    // A run that fails shows its error alone and leaves no file.
    void falhaMostraSoOErro() {
        // The empty CNPJ passes the screen's own checks on period and folder and fails only once
        // the run has begun.
        cnpj_ = QString();
        test::LembraArquivoTexto({{S("NomeArq"), S("Text"), pasta_->path() + QDir::separator()}});
        auto w = Abre();
        Periodo(*w, S("01112026"), S("30112026"));
        test::ScriptedPrompts p;
        p.expectContaining(S("CNPJ da empresa inválido nos Parâmetros"));
        test::ClicaTela(w->confirmar);
        CONFERE(p);
        QCOMPARE(p.shown().first().icon, ui::PromptIcon::Error);
        QVERIFY(w->confirmar->isEnabled());
        // Hidden files are listed too, so a temporary file left behind by the failed run would
        // also be caught.
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TstFrmArquivoNFP)
#include "tst_frmarquivonfp.moc"
