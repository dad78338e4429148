// A station whose database server goes away (a nightly restart, a cable pulled) while screens
// are open: each screen tells the user in Portuguese, stays open, and works again once the server
// is back, without the program being started again.

#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/ui/ResultModel.h"
#include "shell/TimersMenu.h"
#include "shell/uFrmMenu.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

const QString kSemServidor = QStringLiteral("Não foi possível conectar ao banco de dados");

// Takes a connection off its server as a restart does: the server ends its session, and until
// volta() every attempt to connect again finds no server.
class ServidorFora {
public:
    explicit ServidorFora(db::Connection& c) : c_(c), original_(c.settings()) {
        test::terminateBackend(c.exec(QStringLiteral("select pg_backend_pid()")).integer(0, 0).value_or(0));
        // A socket folder where no server listens: every attempt is refused at once.
        db::ConnectionSettings morto = original_;
        morto.host = vazia_.path();
        c_.setBeforeConnect([morto] { return morto; });
    }
    ~ServidorFora() { volta(); }
    void volta() {
        c_.setBeforeConnect([s = original_] { return s; });
    }

private:
    db::Connection& c_;
    db::ConnectionSettings original_;
    QTemporaryDir vazia_;
};

} // namespace

class TstConexaoPerdida : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    // Typing a tax rate in the product register while the server is away.
    void taxRateOfTheProductRegister() {
        test::InsereProdutoVenda(*c, 1, QStringLiteral("PRODUTO 1"));
        auto w = test::AbreCadastroProdutos(*c, [](TFrmCadastroProdutos& w) {
            w.TextoPainelUsuario = [] { return QStringLiteral("TESTE"); };
        });
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->findChild<QPushButton*>(QStringLiteral("incluir"))->click();
        QLineEdit* aliquota = w->texto(QStringLiteral("aliquota"));
        auto digitaESai = [&](const QString& t) {
            aliquota->setFocus();
            aliquota->selectAll();
            QTest::keyClicks(aliquota, t);
            w->texto(QStringLiteral("nome"))->setFocus();
        };
        {
            ServidorFora fora(*c);
            ScriptedPrompts prompts;
            prompts.expectContaining(kSemServidor);
            digitaESai(QStringLiteral("18"));
            CONFERE(prompts);
            QVERIFY(w->isVisible());
        }
        // Back: the same field is checked against the database again.
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Aliquota Não Encontrada !"));
        digitaESai(QStringLiteral("19"));
        CONFERE(prompts);
        QVERIFY(w->isVisible());
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("salvar"))->isEnabled());
    }

    // Scrolling a grid whose next page cannot be read.
    void scrollingAPagedGrid() {
        ui::ResultModel m;
        QTableView grade;
        grade.setModel(&m);
        grade.resize(300, 200);
        grade.show();
        m.openPaged(*c, QStringLiteral("select g from generate_series(1, 500) g order by g"), {}, 50);
        {
            ServidorFora fora(*c);
            ScriptedPrompts prompts;
            prompts.expectContaining(kSemServidor);
            grade.scrollToBottom();
            CONFERE(prompts);
            QCOMPARE(m.loadedRows(), 50);
            QVERIFY(grade.isVisible());
        }
        ScriptedPrompts nenhum;
        grade.scrollToTop();
        grade.scrollToBottom();
        QVERIFY(m.loadedRows() > 50);
        CONFERE(nenhum);
    }

    // A main-window timer tick that reads the database while the server is away.
    void mainWindowTimerTick() {
        QTemporaryDir pasta;
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta.filePath(QStringLiteral("environment"))));
        qputenv("ESTACAO", "1");
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta.path(), {QStringLiteral("tulvar")}});
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        QTimer* tique = TimersMenu(*f).IniciaNovidades;
        auto dispara = [&] {
            tique->setInterval(0);
            tique->start();
            QTRY_VERIFY(!tique->isActive());
        };
        {
            ServidorFora fora(*c);
            ScriptedPrompts prompts;
            prompts.expectContaining(kSemServidor);
            dispara();
            CONFERE(prompts);
            QVERIFY(f->isVisible());
        }
        ScriptedPrompts nenhum;
        dispara();
        CONFERE(nenhum);
        QVERIFY(f->isVisible());
        f->PermiteFecharSemPerguntar = true;
    }
};

QTEST_MAIN(TstConexaoPerdida)
#include "tst_conexaoperdida.moc"
