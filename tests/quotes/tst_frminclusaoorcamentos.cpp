// The quote entry screen as the salesperson works it: the work tables of the station from the
// opening to the closing, the customer typed and looked up with the station's checks, the free
// name of customer 0, the debt face, the salesperson, the keys, the observations, the abandon,
// and the menu item with its toolbar button.

#include "platform/core/Clock.h"
#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/TelasOrcamentos.h"
#include "quotes/uFrmInclusaoOrcamentoObs.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/BarraFerramentas.h"
#include "shell/EditorValor.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_sql.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The day the test clock is fixed to in init(). Due dates are counted back from it, so an
// installment 3 days late falls due on 2026-05-17, and the screen shows it as the issue date
// 20/05/2026.
const QDate kHoje(2026, 5, 20);
// This text and the next differ only in the blanks before the punctuation. The first is expected
// when a code is typed, the second when the customer comes from the lookup, so the two must not be
// merged.
const QString kPergunta = QString::fromUtf8("Cliente Com Situação Irregular! Deseja Continuar Mesmo Assim?");
const QString kPerguntaPesquisa =
    QString::fromUtf8("Cliente Com Situação Irregular ! Deseja Continuar Mesmo Assim ?");
const QString kBloqueado = QString::fromUtf8("Cliente com Situação Irregular!");
const QString kNaoEncontrado = QString::fromUtf8("Código Não Encontrado !");
const QString kExcluir = QStringLiteral("Deseja Realmente Excluir Este Registro ?");
const QString kAbandonar = QString::fromUtf8("Deseja realmente cancelar o orçamento??");

// Sends the key to whatever has the focus, so a test must have the right window active first. The
// event loop is then run once, so that posted events are handled before the next check.
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TeclaNoFoco(k, m);
    QApplication::processEvents();
}
// A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
// goes on without the click.
void Clica(QWidget* w) {
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}
// Runs `passos` in the modal window that `abre` shows, once it is active; the window is closed
// afterwards in any case, so that a failed check cannot leave its loop waiting.
void NoModal(const std::function<void()>& abre, const std::function<void(QDialog&)>& passos) {
    // `abre` blocks in the modal window's own event loop, so the steps have to be started from a
    // timer that fires inside that loop. The timer holds `passos` by reference, so `abre` must not
    // return before the window has closed.
    auto* espera = new QTimer;
    espera->setInterval(10);
    // Fires every 10 ms and does nothing until a modal QDialog is up; a modal window of another
    // class is not taken.
    QObject::connect(espera, &QTimer::timeout, [espera, &passos] {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!m)
            return;
        // Stopped before the waits below, because they process events: a timer still running would
        // fire again and start the steps a second time. It is deleted later since this code runs
        // inside its own signal.
        espera->stop();
        espera->deleteLater();
        // The steps may close the window, and closing may destroy it. The guarded pointer turns
        // null in that case, so the check after the steps does not touch a deleted dialog.
        QPointer<QDialog> d(m);
        if (!QTest::qWaitForWindowActive(m))
            qWarning("janela modal não ativa");
        // The window may be active a moment before its first field has the focus; a clerk
        // starts typing once the cursor is there.
        if (!QTest::qWaitFor([m] {
                QWidget* foco = QApplication::focusWidget();
                return foco && (foco == m || m->isAncestorOf(foco));
            }))
            qWarning("foco fora da janela modal");
        passos(*m);
        // Ends the dialog's loop so that `abre` can return. It is skipped when a step already
        // closed the window, for example by Esc or the confirm button.
        if (d && d->isVisible())
            d->reject();
    });
    espera->start();
    abre();
}
} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test and each data row.
// One database serves the whole run, so rows such as the customers a test inserts may still be
// there for later tests, and checks must not count on empty tables.
class TstFrmInclusaoOrcamentos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Valid only once initTestCase() has created the database, since it dereferences `tdb`.
    db::Connection& c() { return tdb->conn(); }
    // The screen opened last on the shared connection, deleted by cleanup(). It turns null by
    // itself when a test deletes the screen earlier.
    QPointer<TFrmInclusaoOrcamentos> w;

    // Opens the screen, shows it active and lets its first events run, so that the focus is
    // settled on return. Without `conexao` the screen is kept in `w` and cleanup() destroys it;
    // with one, the caller owns it. A second call without `conexao` replaces `w`, so the earlier
    // screen must be deleted first.
    TFrmInclusaoOrcamentos& abre(db::Connection* conexao = nullptr,
                                 const QString& estacao = QStringLiteral("1")) {
        auto* t = new TFrmInclusaoOrcamentos(conexao ? *conexao : c(), estacao, QStringLiteral("ANA"));
        if (!conexao)
            w = t;
        MostraAtiva(*t);
        QApplication::processEvents();
        return *t;
    }
    // Brings a window back to the front after another one had the activation; key presses go to
    // the focus of the active window. A timeout only warns, and the checks that follow then show
    // the failure.
    void ativa(QWidget& t) {
        t.activateWindow();
        if (!QTest::qWaitForWindowActive(&t))
            qWarning("janela não ativa");
    }
    // Pastes the assignments as SQL into the row of station 1, which init() has created. A screen
    // already open takes the new values when IniciarOrcamento() is called, as teclas() does.
    void orcamento(const QString& atribuicoes) {
        c().exec(QStringLiteral("update parametros_orcamento set ") + atribuicoes +
                 QStringLiteral(" where estacao = 1"));
    }
    // Inserts a customer and returns its code. Unless `outras` says otherwise it is a person with
    // credit 'S' and SPC 'N', which raises no question by itself. `nome` replaces any name in
    // `outras`; the map is a copy, so the caller's stays as it was.
    qint64 cliente(const QString& nome, QMap<QString, QVariant> outras = {}) {
        outras.insert(QStringLiteral("nome"), nome);
        if (!outras.contains(QStringLiteral("pessoa")))
            outras.insert(QStringLiteral("pessoa"), QStringLiteral("F"));
        if (!outras.contains(QStringLiteral("credito")))
            outras.insert(QStringLiteral("credito"), QStringLiteral("S"));
        if (!outras.contains(QStringLiteral("spc")))
            outras.insert(QStringLiteral("spc"), QStringLiteral("N"));
        return InsereCliente(c(), outras);
    }
    // Typed into the field that has the focus, then Enter.
    void digitaNoFoco(const QString& texto, bool enter = true) {
        // Fails here when nothing has the focus, instead of typing into nowhere. As in any helper,
        // this leaves only the helper and not the test.
        QVERIFY(QApplication::focusWidget());
        SubstituiNoFoco(texto, enter);
    }
    // Looks through the test's own connection, also for tables made on another one as in
    // duasEstacoes(). The work tables therefore have to be ordinary tables visible to other
    // sessions, not temporary ones.
    bool existe(const char* tabela) { return TabelaExisteZeosPG(QLatin1String(tabela), c()); }
    // Gives -1 when the result holds no value, which no real count can equal, so such a case
    // cannot pass for an empty table.
    qint64 conta(const char* tabela) {
        return c()
            .exec(QStringLiteral("select count(*) from ") + QLatin1String(tabela))
            .integer(0, 0)
            .value_or(-1);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // As the program does, before its main window is built.
        RegistraTelasOrcamentos();
    }
    void init() {
        // Fixed before any screen is built, since both the issue date and the days overdue depend
        // on the current day.
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // The settings are rebuilt and the installments removed for each test and data row, so
        // that neither a changed setting nor an open debt carries over.
        for (const char* t : {"parametros_orcamento", "parametros_gerais_movimento", "receber"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Both stations start with blocking 'N', no days of grace, the debt face off and services
        // on. Tests change only what they need through orcamento(), which reaches station 1 alone.
        c().exec(QStringLiteral("insert into parametros_orcamento (estacao, bloquear_cliente, dias_carencia, "
                                "exibir_status_debito, trabalho_servico, qtd_dias_validade_precos) values "
                                "(1, 'N', 0, 'N', 'S', 10), (2, 'N', 0, 'N', 'S', 10)"));
        // The four debt limits used by faceDebito(); only station 1 has them.
        c().exec(QStringLiteral("insert into parametros_gerais_movimento (estacao, valor_debito_ate1, "
                                "valor_debito_ate2, valor_debito_ate3, valor_debito_ate4) values "
                                "(1, 0, 100, 500, 1000)"));
    }
    void cleanup() {
        // Closed before it is deleted, because closing is what drops the work tables. Both steps
        // are harmless when a test has already closed or deleted the screen.
        if (w)
            w->close();
        delete w;
        // The hook is shared by all screens, and the one set in escEFinalizacao() refers to local
        // variables of that test. It must be cleared before another test opens a screen.
        TFrmInclusaoOrcamentos::Finalizacao() = nullptr;
        Clock::release();
    }

    // Opened, two lines typed into the work tables, closed: the tables are gone and no quote
    // was stored.
    void abreEFechaSemRastro() {
        // Compared with the count at the end rather than with zero, since the quote table is
        // shared by the whole run.
        const qint64 antes = conta("orcamentos1");
        TFrmInclusaoOrcamentos& f = abre();
        for (const char* t : {"tmporcamentos1_1", "tmporcamentos2_1", "tmporcamentos3_1"})
            QVERIFY2(existe(t), t);
        QCOMPARE(f.windowTitle(), QString::fromUtf8("Inclusão de Orçamento"));
        QCOMPARE(f.emissao->text(), QStringLiteral("20/05/2026"));
        QCOMPARE(QApplication::focusWidget(), f.codigo_cliente);
        // The customer field still has the focus: F2 works from there and adds to the current tab,
        // which is the products tab on opening.
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_F2);
        QCOMPARE(conta("tmporcamentos2_1"), 2);
        QCOMPARE(f.Produtos->Linhas(), 2);
        // A new line of quantity 1, shown in the screen's form; the grid stands on the last one.
        auto* m = f.Produtos->Grade()->model();
        QCOMPARE(m->index(1, 5).data().toString(), QStringLiteral("1,000"));
        QCOMPARE(m->index(1, 8).data().toString(), QStringLiteral("0,00"));
        QCOMPARE(f.Produtos->Grade()->currentIndex().row(), 1);
        f.close();
        // The screen object still exists at this point, so it is the closing and not the
        // destructor that has to drop the tables.
        for (const char* t : {"tmporcamentos1_1", "tmporcamentos2_1", "tmporcamentos3_1"})
            QVERIFY2(!existe(t), t);
        QCOMPARE(conta("orcamentos1"), antes);
    }

    // A station number that is not a whole number opens nothing; a table that cannot be made
    // keeps the screen from opening with the server's error.
    void estacaoETabelasRecusadas() {
        // The constructor itself refuses the number, so no screen exists afterwards and nothing
        // has to be closed. "1x" shows that a leading digit is not enough.
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 TFrmInclusaoOrcamentos(c(), QStringLiteral("1x"), QStringLiteral("ANA")));
        // A view under the name of the third work table makes its creation fail. Station 6 is used
        // by no other test, so the leftovers cannot disturb one.
        c().exec(QStringLiteral("create view tmporcamentos3_6 as select 1 as x"));
        QVERIFY_THROWS_EXCEPTION(db::Error,
                                 TFrmInclusaoOrcamentos(c(), QStringLiteral("6"), QStringLiteral("ANA")));
        c().exec(QStringLiteral("drop view tmporcamentos3_6"));
        // The failed opening may leave the other two tables behind. "if exists" makes the clean-up
        // independent of how far the constructor got.
        for (const char* t : {"tmporcamentos1_6", "tmporcamentos2_6"})
            c().exec(QStringLiteral("drop table if exists ") + QLatin1String(t));
    }

    // Two stations type at once, each in its own tables: a new quote of one empties only its own.
    void duasEstacoes() {
        // Declared before the second screen so that it is destroyed after it: the screen uses this
        // connection until its end.
        auto outra = tdb->connect();
        TFrmInclusaoOrcamentos& um = abre();
        Tecla(Qt::Key_F2);
        // abre() does not keep a screen opened on a given connection, so ownership is taken here.
        std::unique_ptr<TFrmInclusaoOrcamentos> dois(&abre(outra.get(), QStringLiteral("2")));
        // The second window is the active one now, so both keys go to it: station 2 ends with two
        // lines while station 1 stays at one.
        Tecla(Qt::Key_F2);
        Tecla(Qt::Key_F2);
        QCOMPARE(um.Produtos->Linhas(), 1);
        QCOMPARE(dois->Produtos->Linhas(), 2);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        QCOMPARE(conta("tmporcamentos2_2"), 2);
        // Empties the product lines of station 2, from two to none; the single line of station 1
        // must survive.
        dois->IniciarOrcamento();
        QCOMPARE(conta("tmporcamentos2_2"), 0);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        dois->close();
        QVERIFY(!existe("tmporcamentos2_2"));
        QVERIFY(existe("tmporcamentos2_1"));
    }

    // The customer typed, by the station's setting and situation: the prompts (answered Yes or
    // No), whether the customer stays, and where the focus goes.
    void clienteDigitado_data() {
        QTest::addColumn<QString>("bloquear");
        QTest::addColumn<QString>("spc");
        QTest::addColumn<int>("diasAtraso"); // 0: no open installment
        QTest::addColumn<int>("carencia");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QList<int>>("respostas"); // PromptAnswer
        QTest::addColumn<bool>("aceito");
        // The answers are stored as int and cast back in clienteDigitado(). Each belongs to the
        // prompt at the same index, so both lists of a row need the same length.
        const int S = int(PromptAnswer::Yes), N = int(PromptAnswer::No), O = int(PromptAnswer::Ok);
        QTest::newRow("S, SPC, sim") << "S"
                                     << "S" << 0 << 0 << QStringList{kPergunta} << QList<int>{S} << true;
        QTest::newRow("S, SPC, não") << "S"
                                     << "S" << 0 << 0 << QStringList{kPergunta} << QList<int>{N} << false;
        // Under "S" the two checks follow each other: the SPC question comes first, and even after
        // a Yes the overdue installment refuses the customer with a second message.
        QTest::newRow("S, SPC e atraso, sim, recusado")
            << "S"
            << "S" << 3 << 0 << QStringList{kPergunta, kBloqueado} << QList<int>{S, O} << false;
        QTest::newRow("S, atraso") << "S"
                                   << "N" << 3 << 0 << QStringList{kBloqueado} << QList<int>{O} << false;
        QTest::newRow("S, regular") << "S"
                                    << "N" << 0 << 0 << QStringList{} << QList<int>{} << true;
        // Under "N" the SPC mark alone asks nothing; only the overdue installment matters, as the
        // next rows show.
        QTest::newRow("N, SPC") << "N"
                                << "S" << 0 << 0 << QStringList{} << QList<int>{} << true;
        // The grace is exceeded only by more days than allowed: 6 days against 5 asks, while 5
        // against 5 in the last "N" row passes without a question.
        QTest::newRow("N, 6 dias com 5 de carência, não")
            << "N"
            << "N" << 6 << 5 << QStringList{kPergunta} << QList<int>{N} << false;
        QTest::newRow("N, 6 dias com 5 de carência, sim")
            << "N"
            << "N" << 6 << 5 << QStringList{kPergunta} << QList<int>{S} << true;
        QTest::newRow("N, 5 dias com 5 de carência")
            << "N"
            << "N" << 5 << 5 << QStringList{} << QList<int>{} << true;
        // Under "B" this screen raises no prompt, even with the SPC mark and an installment 30
        // days late.
        QTest::newRow("B, SPC e atraso") << "B"
                                         << "S" << 30 << 0 << QStringList{} << QList<int>{} << true;
    }
    void clienteDigitado() {
        QFETCH(QString, bloquear);
        QFETCH(QString, spc);
        QFETCH(int, diasAtraso);
        QFETCH(int, carencia);
        QFETCH(QStringList, prompts);
        QFETCH(QList<int>, respostas);
        QFETCH(bool, aceito);
        // Settings, customer and installment are all in place before the screen opens, so it
        // cannot start from older values.
        orcamento(QStringLiteral("bloquear_cliente = '%1', dias_carencia = %2").arg(bloquear).arg(carencia));
        const qint64 k = cliente(QStringLiteral("JOSE DEVEDOR"), {{QStringLiteral("spc"), spc}});
        if (diasAtraso > 0)
            InsereParcelaAberta(c(), k, kHoje.addDays(-diasAtraso), QStringLiteral("80"));
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        // The prompts are scripted before the code is typed, because the Enter sent with it sets
        // off the checks. A row with an empty list scripts none.
        for (int i = 0; i < prompts.size(); ++i)
            p.expect(prompts[i], PromptAnswer(respostas[i]));
        digitaNoFoco(QString::number(k));
        QApplication::processEvents();
        CONFERE(p);
        // A refused customer must vanish from the code, the name and the quote header alike. The
        // header's code is optional, and -1 stands here for "none".
        QCOMPARE(f.codigo_cliente->text(), aceito ? QString::number(k) : QString());
        QCOMPARE(f.nome_cliente->text(), aceito ? QStringLiteral("JOSE DEVEDOR") : QString());
        QCOMPARE(f.TmpOrcamentos1.codigo_cliente.value_or(-1), aceito ? k : -1);
        // Retried for a while, since the focus may move only after further events have been
        // handled.
        QTRY_COMPARE(QApplication::focusWidget(), aceito ? f.codigo_vendedor : f.codigo_cliente);
    }

    // The quote's name of a company (its trade name, else its name) and of a person, read-only;
    // an unknown code is refused.
    void nomeDoCliente_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("nome");
        QTest::newRow("jurídica sem fantasia") << "J"
                                               << ""
                                               << "MERCEARIA SILVA LTDA";
        QTest::newRow("jurídica com fantasia") << "J"
                                               << "MERCADINHO DO ZE"
                                               << "MERCADINHO DO ZE";
        QTest::newRow("física") << "F"
                                << "MERCADINHO DO ZE"
                                << "MERCEARIA SILVA LTDA";
    }
    void nomeDoCliente() {
        QFETCH(QString, pessoa);
        QFETCH(QString, fantasia);
        QFETCH(QString, nome);
        // All rows use the same registered name; only the kind of customer and the trade name
        // vary. The last row gives a person a trade name to show that it is ignored.
        const qint64 k =
            cliente(QStringLiteral("MERCEARIA SILVA LTDA"),
                    {{QStringLiteral("pessoa"), pessoa}, {QStringLiteral("fantasia"), fantasia}});
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        digitaNoFoco(QString::number(k));
        QCOMPARE(f.nome_cliente->text(), nome);
        QCOMPARE(f.TmpOrcamentos1.nome_cliente, nome);
        QVERIFY(f.nome_cliente->isReadOnly());
        QTRY_COMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        CONFERE(p);
        // A fresh script for the second half: the valid code above must have asked nothing, while
        // the unknown code below must bring exactly this message.
        ScriptedPrompts q;
        q.expect(kNaoEncontrado);
        f.codigo_cliente->setFocus();
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        digitaNoFoco(QStringLiteral("987654"));
        CONFERE(q);
        // The refused code also removes the customer accepted before it, from the field and from
        // the header, and the focus stays for another try.
        QVERIFY(f.codigo_cliente->text().isEmpty());
        QVERIFY(!f.TmpOrcamentos1.codigo_cliente);
        QTRY_COMPARE(QApplication::focusWidget(), f.codigo_cliente);
    }

    // Customer 0 takes a free name typed in capitals; Enter goes on to the salesperson. Another
    // customer makes the name read-only again.
    void consumidorComNomeLivre() {
        // The row for customer 0 may already exist, in which case it is left as it is.
        c().exec(QStringLiteral("insert into clientes (codigo, nome, pessoa) values (0, 'CONSUMIDOR', 'F') "
                                "on conflict do nothing"));
        const qint64 k = cliente(QStringLiteral("MARIA"));
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        digitaNoFoco(QStringLiteral("0"));
        QTRY_COMPARE(QApplication::focusWidget(), f.nome_cliente);
        QVERIFY(!f.nome_cliente->isReadOnly());
        // Typed in small letters on purpose: the field itself turns them into capitals, accented
        // ones included.
        digitaNoFoco(QStringLiteral("joão da silva"));
        QCOMPARE(f.nome_cliente->text(), QString::fromUtf8("JOÃO DA SILVA"));
        QCOMPARE(f.TmpOrcamentos1.nome_cliente, QString::fromUtf8("JOÃO DA SILVA"));
        // Zero is a real customer code here, distinct from an empty optional, so code that tests
        // for "no customer" must not compare with 0.
        QCOMPARE(f.TmpOrcamentos1.codigo_cliente, 0);
        QCOMPARE(QApplication::focusWidget(), f.codigo_vendedor);
        f.codigo_cliente->setFocus();
        digitaNoFoco(QString::number(k));
        QVERIFY(f.nome_cliente->isReadOnly());
        QCOMPARE(f.nome_cliente->text(), QStringLiteral("MARIA"));
        CONFERE(p);
    }

    // Thresholds 0, 100, 500 and 1000: a debt between two of them shows that face, above the last
    // none; the station that does not show the face shows none.
    void faceDebito_data() {
        QTest::addColumn<QString>("exibir");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<int>("face"); // -1 none
        // The face index equals the number of limits the debt exceeds. A debt of 250 is above 0
        // and 100, giving 2; 80 is above 0 only, giving 1; 1500 is above all four and shows none.
        QTest::newRow("250") << "S"
                             << "250" << 2;
        QTest::newRow("1500") << "S"
                              << "1500" << -1;
        QTest::newRow("80") << "S"
                            << "80" << 1;
        QTest::newRow("desligada") << "N"
                                   << "250" << -1;
    }
    void faceDebito() {
        QFETCH(QString, exibir);
        QFETCH(QString, debito);
        QFETCH(int, face);
        orcamento(QStringLiteral("exibir_status_debito = '%1'").arg(exibir));
        const qint64 k = cliente(QStringLiteral("DEVEDOR"));
        // Ten days late with no grace, so the question comes even under "N". It has to be answered
        // Yes for the customer to stay and the face to be considered.
        InsereParcelaAberta(c(), k, kHoje.addDays(-10), debito);
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        p.expect(kPergunta, PromptAnswer::Yes);
        digitaNoFoco(QString::number(k));
        CONFERE(p);
        // Copies of one QPixmap share their cache key, so this proves that the very picture of
        // that face is shown. A scaled or reloaded picture would have another key and fail.
        if (face < 0)
            QVERIFY(f.ImagemStatus->pixmap().isNull());
        else
            QCOMPARE(f.ImagemStatus->pixmap().cacheKey(), f.cara[size_t(face)]->pixmap().cacheKey());
        // A new quote clears the face with the customer.
        f.IniciarOrcamento();
        QVERIFY(f.ImagemStatus->pixmap().isNull());
    }

    // The salesperson typed: its name, then "[F2] - Incluir" opens a product line; an unknown code
    // is refused.
    void vendedorDigitado() {
        const qint64 v = InsereVendedor(c(), QStringLiteral("ROBERTA"));
        TFrmInclusaoOrcamentos& f = abre();
        f.codigo_vendedor->setFocus();
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        ScriptedPrompts p;
        digitaNoFoco(QString::number(v));
        QCOMPARE(f.nome_vendedor->text(), QStringLiteral("ROBERTA"));
        QCOMPARE(f.TmpOrcamentos1.codigo_vendedor, v);
        // The Enter that accepts the salesperson also adds the first product line, without F2
        // being pressed.
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        // The new line's code cell is open for the product.
        QVERIFY(f.Produtos->Editando());
        QVERIFY(f.Produtos->Grade()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(f.Produtos->Grade()->currentIndex().column(), 0);
        CONFERE(p);
        ScriptedPrompts q;
        q.expect(kNaoEncontrado);
        // Goes back while the product cell is open. The unknown code then clears the salesperson
        // accepted earlier, and the count of one below shows that a refused code adds no further
        // line.
        f.codigo_vendedor->setFocus();
        digitaNoFoco(QStringLiteral("99999"));
        CONFERE(q);
        QVERIFY(f.nome_vendedor->text().isEmpty());
        QVERIFY(!f.TmpOrcamentos1.codigo_vendedor);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
    }

    // The customer lookup (F6): its title and columns; an irregular customer asks under "S" and
    // comes with its name, without the overdue check. The salesperson lookup likewise.
    void pesquisas() {
        orcamento(QStringLiteral("bloquear_cliente = 'S'"));
        // Irregular through credit 'N', with the SPC mark left at 'N', and 40 days overdue as
        // well. Under "S" a typed code with an overdue installment is refused, so being accepted
        // here shows that the lookup path leaves that check out.
        const qint64 k =
            cliente(QStringLiteral("ZULMIRA COSTA"), {{QStringLiteral("pessoa"), QStringLiteral("J")},
                                                      {QStringLiteral("fantasia"), QStringLiteral("ZUZU")},
                                                      {QStringLiteral("credito"), QStringLiteral("N")}});
        InsereParcelaAberta(c(), k, kHoje.addDays(-40), QStringLiteral("10"));
        const qint64 v = InsereVendedor(c(), QStringLiteral("TEREZA PESQUISA"));
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        p.expect(kPerguntaPesquisa, PromptAnswer::Yes);
        QString titulo;
        QStringList colunas;
        QVERIFY(NaPesquisa(
            false, [] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                // Title and columns are only collected here and compared after the lookup has
                // closed: a failed check inside a step would leave the step alone, before the
                // lookup is confirmed.
                titulo = j.windowTitle();
                for (int i = 0; i < j.Grid->model()->columnCount(); ++i)
                    colunas << j.Grid->model()->headerData(i, Qt::Horizontal).toString();
                QTest::keyClicks(j.ChavePesquisa, QString::number(k));
                // The search runs on the customer's code, so the search field is switched and the
                // search started before confirming; the order matters because the result is what
                // the confirmation takes.
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(2);
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        CONFERE(p);
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Clientes"));
        QCOMPARE(colunas,
                 (QStringList{QStringLiteral("Nome"), QStringLiteral("Fantasia"), QString::fromUtf8("Código"),
                              QStringLiteral("Credito"), QStringLiteral("SPC")}));
        QCOMPARE(f.codigo_cliente->text(), QString::number(k));
        // The lookup brings the registered name although this is a company with the trade name
        // ZUZU; a typed code would have shown the trade name.
        QCOMPARE(f.nome_cliente->text(), QStringLiteral("ZULMIRA COSTA"));
        // Asks the window for its own focus field instead of the application, which gives an
        // answer even while the window is not yet active again.
        QTRY_COMPARE(f.focusWidget(), f.codigo_vendedor);
        ativa(f); // the window comes back active once the lookup closed
        // Both lookups append to the same list, so it must be emptied in between.
        colunas.clear();
        QVERIFY(NaPesquisa(
            true, [] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                for (int i = 0; i < j.Grid->model()->columnCount(); ++i)
                    colunas << j.Grid->model()->headerData(i, Qt::Horizontal).toString();
                QTest::keyClicks(j.ChavePesquisa, QStringLiteral("TEREZA"));
                j.confirmar->click();
            }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Vendedores"));
        QCOMPARE(colunas, (QStringList{QString::fromUtf8("Código"), QStringLiteral("Nome")}));
        QCOMPARE(f.codigo_vendedor->text(), QString::number(v));
        QCOMPARE(f.TmpOrcamentos1.nome_vendedor, QStringLiteral("TEREZA PESQUISA"));
        QTRY_COMPARE(f.focusWidget(), f.Produtos->Grade());
        // No means the customer is not taken.
        ativa(f);
        // Starts from an empty quote, so that an empty code at the end proves the No and is not
        // confused with the customer taken above. The lookup is opened by its button this time,
        // not by F6.
        f.IniciarOrcamento();
        ScriptedPrompts q;
        q.expect(kPerguntaPesquisa, PromptAnswer::No);
        QVERIFY(NaPesquisa(
            false, [&] { Clica(f.codigo_clienteBotao); },
            [&](TFrmPesquisaComum& j) {
                QTest::keyClicks(j.ChavePesquisa, QString::number(k));
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(2);
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        CONFERE(q);
        QVERIFY(f.codigo_cliente->text().isEmpty());
        QVERIFY(!f.TmpOrcamentos1.codigo_cliente);
    }

    // "?" without a code asks for it; with one, the record sheet of that customer.
    void fichaDoCliente() {
        const qint64 k = cliente(QStringLiteral("MARIA"));
        TFrmInclusaoOrcamentos& f = abre();
        QList<qint64> fichas;
        // Stands in for the record sheet and only notes the codes asked for, so the test opens no
        // other window.
        f.ConsultaCadastroCliente = [&](qint64 codigo) { fichas << codigo; };
        ScriptedPrompts p;
        p.expect(QString::fromUtf8("Código Não Informado !"));
        Clica(f.codigo_clienteConsulta);
        CONFERE(p);
        QVERIFY(fichas.isEmpty());
        digitaNoFoco(QString::number(k));
        Clica(f.codigo_clienteConsulta);
        QCOMPARE(fichas, QList<qint64>{k});
    }

    // Esc with only the customer typed finalises (the typed code settled first); Alt+F and the
    // button too. Without a finalisation the button is disabled. Esc on an empty quote closes.
    void escEFinalizacao() {
        const qint64 k = cliente(QStringLiteral("MARIA"));
        int finalizacoes = 0;
        std::optional<qint64> clienteNaFinalizacao;
        {
            // The inner block ends the use of `f` before the second opening: the first screen is
            // closed but still alive, and `w` is about to point to another, so it is deleted here.
            TFrmInclusaoOrcamentos& f = abre();
            QVERIFY(!f.Pagtos->isEnabled());
            Tecla(Qt::Key_Escape); // nothing typed and nothing to finalise with: closes
            QVERIFY(!f.isVisible());
            QVERIFY(!existe("tmporcamentos1_1"));
            delete w;
        }
        // Set before the screen is opened, since the button's state is checked right after the
        // opening. The hook only counts and notes the customer, so the screen stays open and can
        // be finalised repeatedly.
        TFrmInclusaoOrcamentos::Finalizacao() = [&](TFrmInclusaoOrcamentos& t) {
            ++finalizacoes;
            clienteNaFinalizacao = t.TmpOrcamentos1.codigo_cliente;
        };
        TFrmInclusaoOrcamentos& f = abre();
        QVERIFY(f.Pagtos->isEnabled());
        QCOMPARE(f.Pagtos->text(), QStringLiteral("[Alt + F] - Finalizar"));
        ScriptedPrompts p;
        // Typed without Enter, so the code is still pending when Esc comes. The customer seen by
        // the hook proves that it was accepted before the finalisation ran.
        digitaNoFoco(QString::number(k), false);
        Tecla(Qt::Key_Escape);
        QCOMPARE(finalizacoes, 1);
        QCOMPARE(clienteNaFinalizacao, k);
        QVERIFY(f.isVisible());
        Tecla(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(finalizacoes, 2);
        Clica(f.Pagtos);
        QCOMPARE(finalizacoes, 3);
        CONFERE(p);
    }

    // F2 and F3 on the current tab, F9 between the two discount fields, Enter onwards; the
    // station's settings show or hide the services tab and the cost and margin columns.
    void teclas() {
        orcamento(QStringLiteral("trabalho_servico = 'N', campo_custo = true, exibir_ml = false"));
        TFrmInclusaoOrcamentos& f = abre();
        QVERIFY(!f.pgOrcamento->isTabVisible(1));
        QVERIFY(f.Produtos->ColunaVisivel(QStringLiteral("custo_un")));
        QVERIFY(!f.Produtos->ColunaVisivel(QStringLiteral("ml")));
        QVERIFY(!f.Produtos->ColunaVisivel(QStringLiteral("tipo")));
        // Changed while the screen is open: IniciarOrcamento() reads the settings again, and each
        // of the three flips its tab or column.
        orcamento(QStringLiteral("trabalho_servico = 'S', campo_custo = false, exibir_ml = true"));
        f.IniciarOrcamento();
        QVERIFY(f.pgOrcamento->isTabVisible(1));
        QVERIFY(!f.Produtos->ColunaVisivel(QStringLiteral("custo_un")));
        QVERIFY(f.Produtos->ColunaVisivel(QStringLiteral("ml")));
        QStringList legendas;
        // The model keeps the hidden columns too, so positions in it are not the positions on
        // screen. The field name at the same index tells whether a column is visible, and only
        // those captions are collected.
        for (int i = 0; i < f.Produtos->Grade()->model()->columnCount(); ++i)
            if (f.Produtos->ColunaVisivel(f.Produtos->Modelo()->colunas()[i].campo))
                legendas << f.Produtos->Grade()->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(legendas,
                 (QStringList{QString::fromUtf8("Código"), "Produto", "UN", "QTD", "% ML", "Valor UN V.",
                              "Desconto", "Valor Total V.", "Valor UN P.", "Valor Total P."}));

        // One line is added on each tab, so the deletions below can show that F3 touches the
        // services alone.
        Tecla(Qt::Key_F2);
        f.pgOrcamento->setCurrentIndex(1);
        Tecla(Qt::Key_F2);
        QCOMPARE(conta("tmporcamentos3_1"), 1);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        ScriptedPrompts p;
        // The No leaves the service line in place; only the second F3, answered Yes, removes it.
        p.expect(kExcluir, PromptAnswer::No).expect(kExcluir, PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        QCOMPARE(conta("tmporcamentos3_1"), 1);
        Tecla(Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(conta("tmporcamentos3_1"), 0);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        Tecla(Qt::Key_F3); // nothing left to delete: no question
        CONFERE(p);

        // The label names the field that F9 has just opened: percentage first, then amount. Enter
        // in the amount field returns to the percentage.
        Tecla(Qt::Key_F9);
        QCOMPARE(f.lblDesconto->text(), QStringLiteral("[F9] Alterar - Desconto Geral (%) :"));
        QCOMPARE(QApplication::focusWidget(), f.Desconto_Porc);
        Tecla(Qt::Key_F9);
        QCOMPARE(f.lblDesconto->text(), QStringLiteral("[F9] Alterar - Desconto Geral (R$) :"));
        QCOMPARE(QApplication::focusWidget(), f.desconto);
        Tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.Desconto_Porc);
        // The product line left over has no price, so both totals remain zero.
        QCOMPARE(f.total_vista->text(), QStringLiteral("0,00"));
        QCOMPARE(f.total_prazo->text(), QStringLiteral("0,00"));
    }

    // "Observação": four lines bound to the header; Enter moves on, Esc closes, and what was typed
    // stays whichever way the dialog closed.
    void observacoes() {
        TFrmInclusaoOrcamentos& f = abre();
        // Starts as true so that the check after the dialog proves the steps ran as far as reading
        // the flag. The second dialog works the other way round, from false to true.
        bool confirma = true;
        NoModal([&] { Clica(f.Observacao); },
                [&](QDialog& m) {
                    auto* d = qobject_cast<TFrmInclusaoOrcamentoObs*>(&m);
                    QVERIFY(d);
                    QCOMPARE(d->windowTitle(), QString::fromUtf8("Observação"));
                    QCOMPARE(QApplication::focusWidget(), d->obs[0]);
                    DigitaNoFoco(QStringLiteral("ENTREGA EM 5 DIAS"));
                    TeclaNoFoco(Qt::Key_Return);
                    QCOMPARE(QApplication::focusWidget(), d->obs[1]);
                    // Fifty characters are typed and forty arrive in the header, so the line's
                    // limit cuts the rest without a message.
                    DigitaNoFoco(QString(50, u'X'));
                    confirma = d->Confirma;
                    TeclaNoFoco(Qt::Key_Escape);
                });
        QVERIFY(!confirma);
        QCOMPARE(f.TmpOrcamentos1.obs[0], QStringLiteral("ENTREGA EM 5 DIAS"));
        QCOMPARE(f.TmpOrcamentos1.obs[1], QString(40, u'X'));
        NoModal([&] { Clica(f.Observacao); },
                [&](QDialog& m) {
                    auto* d = qobject_cast<TFrmInclusaoOrcamentoObs*>(&m);
                    // The dialog is filled from the header when it opens again, although the first
                    // one was left by Esc.
                    QCOMPARE(d->obs[0]->text(), QStringLiteral("ENTREGA EM 5 DIAS"));
                    QCOMPARE(d->Confirmar->text(), QStringLiteral("&Confirmar"));
                    QCOMPARE(d->Cancelar->text(), QStringLiteral("C&ancelar"));
                    d->obs[3]->setFocus();
                    DigitaNoFoco(QStringLiteral("PAGAMENTO NA ENTREGA"));
                    QTest::mouseClick(d->Confirmar, Qt::LeftButton);
                    // Can still be read after the click, because these steps run inside the
                    // dialog's own loop, which has not returned yet.
                    confirma = d->Confirma;
                });
        QVERIFY(confirma);
        QCOMPARE(f.TmpOrcamentos1.obs[3], QStringLiteral("PAGAMENTO NA ENTREGA"));
        // A new quote starts without them.
        f.IniciarOrcamento();
        QVERIFY(f.TmpOrcamentos1.obs[0].isEmpty());
    }

    // Abandoning asks; No keeps the quote, Yes discards it and closes the screen.
    void abandonar() {
        const qint64 k = cliente(QStringLiteral("MARIA"));
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts p;
        p.expect(kAbandonar, PromptAnswer::No).expect(kAbandonar, PromptAnswer::Yes);
        // The quote gets a customer and a line first, so that the No has something to keep in both
        // the header and the work table.
        digitaNoFoco(QString::number(k));
        Tecla(Qt::Key_F2);
        QCOMPARE(f.cxButton1->toolTip(), QStringLiteral("Abandonar a Inclusão"));
        Clica(f.cxButton1);
        QVERIFY(f.isVisible());
        QCOMPARE(f.TmpOrcamentos1.codigo_cliente, k);
        QCOMPARE(conta("tmporcamentos2_1"), 1);
        Clica(f.cxButton1);
        CONFERE(p);
        QVERIFY(!f.isVisible());
        QVERIFY(!existe("tmporcamentos2_1"));
    }

    // The menu item is enabled by the registration and the toolbar button, enabled with it, clicks it: one
    // borderless child of the client area, one log line; closing it drops the tables and clears the global.
    void menuEBarraDeFerramentas() {
        // Builds the main window after initTestCase() has registered the screens, which is what
        // enables the item. The screen is opened by the window and not by abre(), so cleanup() has
        // nothing to close here.
        JanelaTeste j;
        QAction* item = j.acao(QStringLiteral("InclusodeOramento1"));
        QVERIFY(item);
        QVERIFY(ItemRegistrado(QStringLiteral("InclusodeOramento1")));
        QVERIFY(item->isEnabled());
        auto* botao = BarraFerramentas(j.f())->findChild<QToolButton*>(QStringLiteral("btnOrcamento"));
        QVERIFY(botao);
        QVERIFY(botao->isEnabled());
        QCOMPARE(botao->toolTip(), QString::fromUtf8("Iniciar Orçamento"));
        botao->click();
        QApplication::processEvents();
        // A guarded pointer beside the global one, so that the test can tell the destruction of
        // the screen from the mere clearing of the global.
        QPointer<TFrmInclusaoOrcamentos> tela = FrmInclusaoOrcamentos;
        QVERIFY(tela);
        auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(sub->isMaximized());
        QVERIFY(TabelaExisteZeosPG(QStringLiteral("tmporcamentos1_1"), j.c()));
        // With the screen already open, the second click must find the same one again: the pointer
        // is unchanged and the log still has a single line.
        botao->click();
        QCOMPARE(FrmInclusaoOrcamentos, tela.data());
        QCOMPARE(j.log(), QStringList{QString::fromUtf8("Inclusão de Orçamento")});
        sub->close();
        // The closed window is destroyed by a deferred deletion, which has to be delivered
        // explicitly here because the test does not return to an event loop before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tela);
        QVERIFY(!FrmInclusaoOrcamentos);
        QVERIFY(!TabelaExisteZeosPG(QStringLiteral("tmporcamentos1_1"), j.c()));
    }
};

// Supplies main() with the application object and runs the private slots. The class is declared in
// a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TstFrmInclusaoOrcamentos)
#include "tst_frminclusaoorcamentos.moc"
