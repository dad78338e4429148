// "Gerar NFSe" worked as a clerk does: opened by the editor on its note, the folder picked in the
// folder dialog, the taxation type chosen from its list with the Simples Nacional date shown only
// for it, the checks in their order with their focus and page, the empty range, the file and its
// messages, and the settings remembered for the next time.

#include "fiscal/uFrmGerarNFse.h"
#include "shell/uFrmPesquisaComum.h"
#include "tests/support/ArquivosTextoFiscaisTeste.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelaArquivoTextoTeste.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
// Accented literals are decoded as UTF-8, so that they equal the texts on screen.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
void Espera() {
    test::EsperaTela();
}
// tabRect is in the tab bar's coordinates, so the click goes to the bar and not to the tab widget.
// The wait lets the page settle before its fields are used.
void Aba(TFrmGerarNFse& w, int pagina) {
    QTest::mouseClick(w.paginas->tabBar(), Qt::LeftButton, {}, w.paginas->tabBar()->tabRect(pagina).center());
    Espera();
}
using test::ClicaOpcao;
using test::EscolhePastaNoDialogo;
void Clica(QWidget* w) {
    test::ClicaTela(w);
}
} // namespace

// Each test gets a new database with one service note and an empty folder, and the remembered
// settings are forgotten first so that one test cannot feed the next. Settings a test wants must
// be written with Lembra before Abre creates the window. One test enters through AbreGerarNFse,
// which blocks while the window is open and is therefore driven from a callback; the others work
// on a window they own.
class TstFrmGerarNFse : public QObject {
    Q_OBJECT
    QTemporaryDir casa_;
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> pasta_;
    // Valid from init to cleanup, while db_ is set.
    db::Connection& c() { return db_->conn(); }
    qint64 nota_ = 0;

    // The CNPJ is given with its punctuation, while the file must carry its 14 digits alone:
    // 01.234.567/0001-95 becomes 01234567000195.
    TAmbienteGerarNFse Ambiente() {
        TAmbienteGerarNFse a;
        a.estacao = 1;
        a.cnpjEmpresa = [] { return S("01.234.567/0001-95"); };
        return a;
    }
    // The caller owns the window and must let it go before cleanup resets the database it uses. It
    // is made active because the keys go to the focused widget.
    std::unique_ptr<TFrmGerarNFse> Abre() {
        auto w = std::make_unique<TFrmGerarNFse>(c(), Ambiente());
        test::MostraAtiva(*w);
        return w;
    }
    static void Lembra(const QList<TPropertiesStore::TValorLembrado>& v) { test::LembraArquivoTexto(v); }

private Q_SLOTS:
    void initTestCase() {
        // A failure in this function keeps the tests of the class from running.
        QVERIFY(casa_.isValid());
        QVERIFY(test::UsuarioDeTeste(casa_.path()));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
        test::EsqueceArquivoTexto();
        // The rate appears as 2.00 at the end of the header line, even when the range has no
        // notes.
        test::DefineParametrosNFSe(c(), 1, {{S("aliquota_iss"), S("2.00")}});
        const qint64 maria = test::ClienteArquivoTexto(c());
        // Its date, 10/11/2026, is the one expected twice in the header when this note is
        // generated alone.
        nota_ = test::NotaServicoArquivo(c(), maria, QDate(2026, 11, 10),
                                         {{S("INSTALACAO"), S("100.00"), S("1"), S("100.00"), {}}});
    }
    void cleanup() {
        db_.reset();
        pasta_.reset();
    }

    // The editor's way in: the option "Número" on its note; the folder picked in the dialog, the
    // Simples Nacional chosen with its date, the file written and announced; Esc closes, and the
    // next opening shows the settings again.
    void abertoPeloEditor() {
        const QString pasta = pasta_->path();
        test::ScriptedPrompts p;
        p.expect(S("Arquivo gerado !"));
        // Becomes true at the last step of the callback. Each early return leaves it false, so the
        // QVERIFY after the window closes reports the failure.
        bool passou = false;
        // Registered before AbreGerarNFse is called, since that call does not return until the
        // window is closed.
        test::QuandoAbrir(
            [&](QWidget* m) {
                auto* w = qobject_cast<TFrmGerarNFse*>(m);
                if (!w)
                    return;
                if (!w->OpcaoNumero->isChecked() || w->NIni->text() != QString::number(nota_) ||
                    w->nFim->text() != QString::number(nota_) || w->data_adesao_simples->isVisible())
                    return;
                Aba(*w, TFrmGerarNFse::PaginaConfiguracoes);
                // Prepared before the click, because the folder dialog opens while the click is
                // being handled.
                EscolhePastaNoDialogo(pasta);
                Clica(w->Caminho);
                w->tipoTrib->setFocus();
                // Three steps down from type 1 reach "4 - Simples Nacional", the type that shows
                // the date.
                for (int i = 0; i < 3; ++i)
                    test::Tecla(w, Qt::Key_Down);
                Espera();
                if (!w->data_adesao_simples->isVisible())
                    return;
                test::Tecla(w, Qt::Key_Return); // to the date
                // Just the digits are typed; the field's mask supplies the slashes, giving
                // 01/01/2020.
                QTest::keyClicks(test::Alvo(w), S("01012020"));
                Aba(*w, TFrmGerarNFse::PaginaGerar);
                Clica(w->confirmar);
                // One note in the range, so the bar must stand at 1 of 1, with the button enabled
                // again.
                passou =
                    w->Progresso->value() == 1 && w->Progresso->maximum() == 1 && w->confirmar->isEnabled();
                // Closes the window, which lets AbreGerarNFse return and the test go on.
                test::Tecla(w, Qt::Key_Escape);
            },
            200, "TFrmGerarNFse");
        AbreGerarNFse(c(), Ambiente(), nullptr, nota_);
        CONFERE(p);
        QVERIFY(passou);
        // Both places are filled by the one argument, since the first and last numbers are the
        // same: note 7 would give ArquivoNFSe_7_7.txt.
        const QString arquivo = QDir(pasta).filePath(S("ArquivoNFSe_%1_%1.txt").arg(nota_));
        QVERIFY(test::BytesArquivo(arquivo).startsWith(
            "10|01234567000195|10/11/2026|10/11/2026|4|01/01/2020|2,00|2.00\r\n"));
        QCOMPARE(test::ValorColuna(c(), S("notaservico"), S("status"), S("numero"), nota_), S("Gerada"));

        auto w = Abre();
        // The folder is remembered with a separator at its end, and the file name is joined
        // straight to it.
        QCOMPARE(w->NomeArq->text(), QDir::toNativeSeparators(pasta) + QDir::separator());
        QCOMPARE(w->tipoTrib->currentText(), S("4 - Simples Nacional"));
        QCOMPARE(w->data_adesao_simples->text(), S("01/01/2020"));
        QVERIFY(w->OpcaoNumero->isChecked());
    }

    // The checks in their order, each with its message, its field and page; the buttons and the
    // settings page are given back.
    void checagens_data() {
        // Decides whether ini and fim are typed as dates or as note numbers.
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QString>("pasta"); // remembered from an earlier run
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        const QString falta = S("/nao/existe/");
        // No folder is set in this row or in the range rows after it, yet the message is about the
        // range: the range is checked before the folder.
        QTest::newRow("sem inicial") << false << S("") << S("") << S("")
                                     << S("Número Inicial de Nota Incorreto !") << S("NIni");
        QTest::newRow("sem final") << false << S("5") << S("") << S("")
                                   << S("Número Final de Nota Incorreto !") << S("nFim");
        QTest::newRow("inicial maior")
            << false << S("6") << S("5") << S("")
            << S("Número Inicial da nota não pode ser maior que o Final!") << S("NIni");
        QTest::newRow("sem data inicial")
            << true << S("") << S("10112026") << S("") << S("Período Incorreto !") << S("DataIni");
        QTest::newRow("sem data final")
            << true << S("01112026") << S("") << S("") << S("Período Incorreto !") << S("DataFim");
        // Day 32 of month 13: a complete but impossible date gets the same message as an empty
        // one.
        QTest::newRow("data invalida")
            << true << S("32132026") << S("10112026") << S("") << S("Período Incorreto !") << S("DataIni");
        QTest::newRow("periodo invertido")
            << true << S("02112026") << S("01112026") << S("") << S("Periodo Invalido !") << S("DataIni");
        QTest::newRow("sem pasta") << false << S("5") << S("5") << S("") << S("Caminho não foi informado !")
                                   << S("Caminho");
        // The range is valid and a folder is remembered, so what stops the run is that the folder
        // does not exist.
        QTest::newRow("pasta removida")
            << true << S("01112026") << S("10112026") << falta
            << S("A Pasta:\r\n\r\n/nao/existe/\r\n\r\nNão Existe !") << S("Caminho");
    }
    void checagens() {
        QFETCH(bool, periodo);
        QFETCH(QString, ini);
        QFETCH(QString, fim);
        QFETCH(QString, pasta);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        Lembra({{S("NomeArq"), S("Text"), pasta}});
        auto w = Abre();
        // The option comes first, as it decides which pair of fields is in use.
        ClicaOpcao(periodo ? w->OpcaoPeriodo : w->OpcaoNumero);
        (periodo ? w->DataIni : w->NIni)->setFocus();
        test::DigitaNoFoco(ini);
        test::TeclaNoFoco(Qt::Key_Return); // on to the last
        test::DigitaNoFoco(fim);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        Clica(w->confirmar);
        CONFERE(p);
        // Checked before the next line reads its name, because there may be no focused widget.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        // The page must be the one that holds the field at fault: "Caminho" is on the settings
        // page, the others on the first.
        QCOMPARE(w->paginas->currentIndex(), foco == QLatin1String("Caminho")
                                                 ? int(TFrmGerarNFse::PaginaConfiguracoes)
                                                 : int(TFrmGerarNFse::PaginaGerar));
        QVERIFY(w->confirmar->isEnabled());
        QVERIFY(w->paginas->isTabEnabled(TFrmGerarNFse::PaginaConfiguracoes));
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files), QStringList());
    }

    // A range without notes: the header alone, the message, the focus on "&Confirmar".
    void intervaloSemNotas() {
        Lembra({{S("NomeArq"), S("Text"), pasta_->path() + QDir::separator()}});
        auto w = Abre();
        ClicaOpcao(w->OpcaoNumero);
        w->NIni->setFocus();
        test::DigitaNoFoco(S("900"));
        test::TeclaNoFoco(Qt::Key_Return);
        test::DigitaNoFoco(S("950"));
        test::ScriptedPrompts p;
        p.expect(S("Nenhuma Nota de Serviço encontrada no intervalo Informado"));
        test::TeclaNoFoco(Qt::Key_Return); // Enter moves on to "&Confirmar"
        test::TeclaNoFoco(Qt::Key_Return); // and presses it
        Espera();
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->confirmar);
        // The whole file is this one line. With no note to give the dates, both are 30/12/1899,
        // and the type is 1 with no Simples Nacional date because nothing was remembered.
        QCOMPARE(test::BytesArquivo(pasta_->filePath(S("ArquivoNFSe_900_950.txt"))),
                 QByteArray("10|01234567000195|30/12/1899|30/12/1899|1|||2.00\r\n"));
    }

    // The Simples Nacional date is shown for that type only, and cleared when another is chosen.
    void dataDoSimples() {
        auto w = Abre();
        Aba(*w, TFrmGerarNFse::PaginaConfiguracoes);
        QVERIFY(!w->data_adesao_simples->isVisible());
        w->tipoTrib->setFocus();
        for (int i = 0; i < 3; ++i)
            test::TeclaNoFoco(Qt::Key_Down);
        QVERIFY(w->data_adesao_simples->isVisible());
        w->data_adesao_simples->setFocus();
        test::DigitaNoFoco(S("01012020"));
        w->tipoTrib->setFocus();
        // One more step, from 4 to 5, is enough to hide the date and clear it.
        test::TeclaNoFoco(Qt::Key_Down);
        QCOMPARE(w->tipoTrib->currentText(), S("5 - ISS Fixo"));
        QVERIFY(!w->data_adesao_simples->isVisible());
        // An empty date still shows the slashes of its mask.
        QCOMPARE(w->data_adesao_simples->text(), S("//"));
    }
};

QTEST_MAIN(TstFrmGerarNFse)
#include "tst_frmgerarnfse.moc"
