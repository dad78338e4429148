// The customer register's credit side: the calculator on the window, the store-credit guard, the
// credit-bureau button and the contract renewal.

#include "parties/ConsultaSPC.h"
#include "parties/ControlesCadastro.h"
#include "parties/RegrasClientes.h"
#include "parties/uFrmAnaliseCredito.h"
#include "parties/uFrmCadastroClientes.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::clientes;

namespace {
// Exercises the credit features of the customer window against a fresh database, with the clock
// fixed so that computed dates and limits are exact. Tests insert a customer, open the window
// through abre, press its buttons or keys, then compare both the editors and the stored rows.
// Manager authorisation, the analysis dialog and the credit-bureau opener are callbacks, which
// lets a test choose the answer and count the questions. Several tests check the table before any
// save, because the calculator and the renewal button write to it directly.
const QDate kHoje(2026, 6, 15);
const QString kCpf = S("111.444.777-35");
const QString kCnpj = S("11.222.333/0001-81");
const QString kRenovarDeNovo =
    S("Já foi gerada uma renovação para este cliente esse mês, deseja renovar novamente?");
} // namespace

class TstClientesCredito : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    // Counts every request for authorisation, refused ones included, so a test can tell a refusal
    // from a question that was not asked.
    int autorizacoes = 0;
    bool autoriza = false;

    // The callback reads autoriza when it is called, so tests may change the answer after the
    // window is open. Tests that pass no id have inserted no customer.
    std::unique_ptr<TFrmCadastroClientes> abre(qint64 cliente = 0) {
        return AbreClientes(
            *c,
            [this] {
                ++autorizacoes;
                return autoriza;
            },
            cliente);
    }
    QString texto(const QString& sql, const db::Params& p = {}) { return test::cadastro::texto(*c, sql, p); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        autorizacoes = 0;
        autoriza = false;
    }
    void cleanup() {
        // The opener is reached through a reference that outlives the test, and spc stores a
        // lambda there that captures a local list. Clearing it prevents a later call into a dead
        // list and gives spcSemAbridorDesabilitado its empty opener.
        AbreConsultaSPC() = nullptr;
        Clock::release();
        tdb.reset();
    }

    void calculadoraNaJanela_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("Confirmar grava") << true;
        QTest::newRow("Cancelar nada grava") << false;
    }
    void calculadoraNaJanela() {
        QFETCH(bool, confirma);
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}, {S("limite"), 5}});
        // This one receipt of 600, with dates 20 and 10 days before the fixed day, is the whole
        // history behind the expected limit of 1.800,00. The limit of 5 set above shows whether
        // the old value was replaced.
        test::InsereRecebimento(*c, ana, kHoje.addDays(-20), kHoje.addDays(-10), S("600"));
        auto w = abre(ana);
        QStringList vistos;
        // Takes the place of the modal dialog: it records the three texts shown, and its return
        // value acts as Confirmar or Cancelar.
        w->MostraAnaliseCredito = [&](const AnaliseLimiteCliente& a) {
            vistos << a.Limite_Compra << a.Situacao << a.Informacao;
            return confirma;
        };
        w->cxButton3->click();
        QCOMPARE(vistos, (QStringList{S("Limite Compra : 1.800,00"), S("Situação : 1800(A)"),
                                      S("Informação : 600,00 (A) 300")}));
        // Joining with || gives null as soon as one part is null, so the columns that may be unset
        // are coalesced. A cancelled analysis therefore reads 5.00||| with the old limit intact.
        const QString gravado = texto(
            S("select limite || '|' || coalesce(situacao, '') || '|' || coalesce(informacao, '') || '|' || "
              "coalesce(cast(data as text), '') from clientes where codigo = :c"),
            {{S("c"), ana}});
        QCOMPARE(gravado, confirma ? S("1800.00|1800(A)|600,00 (A) 300|2026-06-15") : S("5.00|||"));
        // The open window must show the new value as well, without being reopened.
        QCOMPARE(w->editor(S("situacao"))->text(), confirma ? S("1800(A)") : QString());
    }

    // The dialog itself, confirmed with its button.
    void calculadoraComDialogo() {
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre(ana);
        QString situacao;
        // The click below blocks while the modal dialog runs its own event loop. The timer is
        // armed first so that it fires inside that loop and can press the button.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmAnaliseCredito*>(QApplication::activeModalWidget());
            QVERIFY(d);
            situacao = d->Situacao->text();
            d->Confirmar->click();
        });
        w->cxButton3->click();
        // With no receipts the analysis still runs and gives 0(N), and confirming stores it.
        QCOMPARE(situacao, S("Situação : 0(N)"));
        QCOMPARE(texto(S("select situacao || '|' || informacao from clientes")), S("0(N)|0,00 (N) 0"));
    }

    void calculadoraSemLinhaNadaFaz() {
        auto w = abre();
        bool chamado = false;
        // The assignment both records the call and returns true, so a dialog shown by mistake
        // would also count as confirmed.
        w->MostraAnaliseCredito = [&](const AnaliseLimiteCliente&) { return chamado = true; };
        w->cxButton3->click();
        QVERIFY(!chamado);
    }

    void calculadoraPedeGerenteForaDaAlteracao_data() {
        QTest::addColumn<bool>("autorizado");
        QTest::newRow("recusada") << false;
        QTest::newRow("concedida") << true;
    }
    void calculadoraPedeGerenteForaDaAlteracao() {
        QFETCH(bool, autorizado);
        // Turns on the setting that makes alterations ask for the manager; the calculator obeys it
        // too when used while browsing.
        test::DefineParametrosClientes(*c, 0, {S("pedir_senha_para_alterar")});
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre(ana);
        autoriza = autorizado;
        w->MostraAnaliseCredito = [](const AnaliseLimiteCliente&) { return true; };
        w->cxButton3->click();
        QCOMPARE(autorizacoes, 1);
        // The marker <nulo> separates a column that was not written from one holding an empty
        // text.
        QCOMPARE(texto(S("select coalesce(situacao, '<nulo>') from clientes")),
                 autorizado ? S("0(N)") : S("<nulo>"));
        // Inside an alteration (authorised at Alterar) it asks no more.
        autoriza = true;
        w->alterarClick();
        // The second question belongs to alterarClick; the count staying at 2 after the next click
        // proves that the calculator added none.
        QCOMPARE(autorizacoes, 2);
        w->cxButton3->click();
        QCOMPARE(autorizacoes, 2);
        // Nothing has been saved at this point, so in the refused row this value can only come
        // from the calculation just made.
        QCOMPARE(texto(S("select situacao from clientes")), S("0(N)"));
        w->abandonarClick();
    }

    void alterarPedeGerente() {
        test::DefineParametrosClientes(*c, 0, {S("pedir_senha_para_alterar")});
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre(ana);
        w->alterarClick();
        QCOMPARE(autorizacoes, 1);
        // autoriza is false from init, so the refusal leaves the window browsing, with the focus
        // on the add button.
        QVERIFY(test::cadastro::navegando(*w));
        QCOMPARE(QApplication::focusWidget(), w->incluir);
    }

    void creditoAoAlterar_data() {
        QTest::addColumn<bool>("autorizado");
        QTest::newRow("recusado volta") << false;
        QTest::newRow("autorizado fica") << true;
    }
    void creditoAoAlterar() {
        QFETCH(bool, autorizado);
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}, {S("credito_compra"), 10}});
        auto w = abre(ana);
        autoriza = autorizado;
        test::ScriptedPrompts p;
        w->alterarClick();
        QLineEdit* credito = w->editor(S("credito_compra"));
        // A widget on a hidden tab page cannot take the focus, so its page is brought forward
        // first.
        w->Paginas2->setCurrentIndex(3);
        credito->setFocus();
        credito->setText(S("50,00"));
        // Moving the focus to another editor is what triggers the guard. A refusal puts back the
        // 10,00 the customer had.
        w->editor(S("gerente"))->setFocus();
        QCOMPARE(autorizacoes, 1);
        QCOMPARE(credito->text(), autorizado ? S("50,00") : S("10,00"));
        // Leaving again with the same new value asks again.
        credito->setFocus();
        credito->setText(S("50,00"));
        w->editor(S("gerente"))->setFocus();
        QCOMPARE(autorizacoes, 2);
        // The focus is already in another editor, so this change is followed by no focus-out
        // before saving. The refused row still stores 10.00, which shows that saving applies the
        // guard as well.
        credito->setText(S("50,00"));
        w->salvarClick();
        CONFERE(p);
        QCOMPARE(texto(S("select credito_compra from clientes")), autorizado ? S("50.00") : S("10.00"));
    }

    // F7 pressed inside the field does not get around the guard; adding asks too.
    void creditoAoIncluir_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("autorizado");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<QString>("gravado");
        // Authorisation is set to refuse here, yet the record is saved with 0.00, because a zero
        // credit raises no question.
        QTest::newRow("zero nada pergunta") << "0,00" << false << 0 << "0.00";
        // <nada> is what texto gives when the query finds no row: the refusal stopped the whole
        // insertion, not just the credit.
        QTest::newRow("recusado volta a zero") << "25,00" << false << 1 << "<nada>";
        QTest::newRow("autorizado grava") << "25,00" << true << 1 << "25.00";
    }
    void creditoAoIncluir() {
        QFETCH(QString, valor);
        QFETCH(bool, autorizado);
        QFETCH(int, perguntas);
        QFETCH(QString, gravado);
        auto w = abre();
        autoriza = autorizado;
        test::cadastro::tecla(*w, Qt::Key_F2);
        w->editor(S("nome"))->setText(S("NOVO"));
        w->Paginas2->setCurrentIndex(3);
        QLineEdit* credito = w->editor(S("credito_compra"));
        credito->setFocus();
        credito->setText(valor);
        test::ScriptedPrompts p;
        // The key goes to the field while it still has the focus, so no focus change has run the
        // guard beforehand.
        QTest::keyClick(credito, Qt::Key_F7);
        CONFERE(p);
        QCOMPARE(autorizacoes, perguntas);
        QCOMPARE(texto(S("select credito_compra from clientes")), gravado);
        if (gravado == S("<nada>")) {
            QCOMPARE(credito->text(), S("0,00"));
            // After the refusal the window is still editing, with the credit back at zero, so the
            // user can carry on.
            QVERIFY(test::cadastro::editando(*w));
        }
    }

    void spcSemAbridorDesabilitado() {
        auto w = abre();
        // init and cleanup leave no opener installed, and the button is disabled from the start.
        QVERIFY(!w->BtnConsultaSPC->isEnabled());
    }

    void spc_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<int>("item");
        // A name made only of blanks counts as missing. An item of -1 marks the rows where no
        // request may be made; otherwise it is the expected person type, 0 for F and 1 for J.
        QTest::newRow("sem nome") << "F"
                                  << "  " << kCpf << S("o campo Nome Precisa Ser Preenchido") << "nome" << -1;
        QTest::newRow("pessoa sem CPF") << "F"
                                        << "ANA"
                                        << "" << S("CPF não Informado") << "cpf" << -1;
        QTest::newRow("empresa sem CNPJ") << "J"
                                          << "LOJA"
                                          << "" << S("CNPJ não Informado") << "cnpj" << -1;
        QTest::newRow("pessoa") << "F"
                                << "ANA" << kCpf << ""
                                << "" << 0;
        QTest::newRow("empresa") << "J"
                                 << "LOJA" << kCnpj << ""
                                 << "" << 1;
    }
    void spc() {
        QFETCH(QString, pessoa);
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        QFETCH(int, item);
        QList<PedidoConsultaSPC> pedidos;
        // Installed before the window is opened, and only collects the requests instead of showing
        // anything.
        AbreConsultaSPC() = [&](const PedidoConsultaSPC& p, QWidget*) { pedidos << p; };
        QMap<QString, QVariant> colunas{{S("nome"), nome}, {S("pessoa"), pessoa}};
        // A missing document leaves its column out of the insert altogether instead of storing an
        // empty text.
        if (!documento.isEmpty())
            colunas.insert(pessoa == S("J") ? S("cnpj") : S("cpf"), documento);
        // Only a person gets a birth date, so the request for a company is expected to carry a
        // null QDate.
        if (pessoa == S("F"))
            colunas.insert(S("nascimento"), QDate(1980, 2, 29));
        const qint64 cliente = test::InsereCliente(*c, colunas);
        auto w = abre(cliente);
        QVERIFY(w->BtnConsultaSPC->isEnabled());
        test::ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        w->BtnConsultaSPC->click();
        CONFERE(p);
        if (item < 0) {
            QVERIFY(pedidos.isEmpty());
            // After a refusal the focus must be in the editor to be filled in, identified by its
            // object name. The test for null keeps a lost focus a plain mismatch instead of a
            // crash.
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     foco);
            return;
        }
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].pessoa, item);
        // The document is passed on with its punctuation, just as it was stored.
        QCOMPARE(pedidos[0].Docto, documento);
        QCOMPARE(pedidos[0].Nome, nome);
        QCOMPARE(pedidos[0].Nascimento, pessoa == S("F") ? QDate(1980, 2, 29) : QDate());
    }

    void proximaRenovacao_data() {
        QTest::addColumn<QDate>("atual");
        QTest::addColumn<QDate>("nova");
        QTest::newRow("mesmo dia") << QDate(2026, 3, 15) << QDate(2027, 3, 15);
        // A year after 29 February 2024 there is no such day, so the result falls back to 28
        // February 2025. The next row shows that the 28th does not move to the 29th when the new
        // year is a leap year.
        QTest::newRow("29 de fevereiro") << QDate(2024, 2, 29) << QDate(2025, 2, 28);
        QTest::newRow("para ano bissexto") << QDate(2027, 2, 28) << QDate(2028, 2, 28);
        QTest::newRow("31 de dezembro") << QDate(2026, 12, 31) << QDate(2027, 12, 31);
    }
    void proximaRenovacao() {
        QFETCH(QDate, atual);
        QFETCH(QDate, nova);
        QCOMPARE(ProximaRenovacao(atual), nova);
    }

    void renovacaoVazia() {
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre(ana);
        w->Button1->click(); // browsing: nothing
        QVERIFY(!parseScreenDate(w->editor(S("renova_contrato"))->text()));
        w->alterarClick();
        w->Button1->click();
        // With no earlier date the renewal counts from the fixed day, so 15 June 2026 gives
        // 15/06/2027. No row goes into clientes_renovacao in this case, and the date reaches the
        // customer only on saving.
        QCOMPARE(w->editor(S("renova_contrato"))->text(), S("15/06/2027"));
        QCOMPARE(texto(S("select count(*) from clientes_renovacao")), S("0"));
        w->salvarClick();
        QCOMPARE(texto(S("select renova_contrato from clientes")), S("2027-06-15"));
    }

    void renovacaoDuasVezesNoMes_data() {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Sim renova de novo") << true;
        QTest::newRow("Não fica") << false;
    }
    void renovacaoDuasVezesNoMes() {
        QFETCH(bool, sim);
        const qint64 ana =
            test::InsereCliente(*c, {{S("nome"), S("ANA")}, {S("renova_contrato"), QDate(2024, 2, 29)}});
        // A renewal of another month does not count.
        c->exec(S("insert into clientes_renovacao values (:c, '2026-05-31', '2025-02-28')"), {{S("c"), ana}});
        auto w = abre(ana);
        w->alterarClick();
        test::ScriptedPrompts p;
        w->Button1->click();
        CONFERE(p);
        // The new date is counted from the contract's own date, not from today: 29/02/2024 becomes
        // 28/02/2025.
        QCOMPARE(w->editor(S("renova_contrato"))->text(), S("28/02/2025"));
        // By now the first click has left a renewal generated in June, so the second one asks. Yes
        // moves on one more year to 28/02/2026, and No leaves the date alone.
        p.expect(kRenovarDeNovo, sim ? PromptAnswer::Yes : PromptAnswer::No);
        w->Button1->click();
        CONFERE(p);
        QCOMPARE(w->editor(S("renova_contrato"))->text(), sim ? S("28/02/2026") : S("28/02/2025"));
        // Filtering on the fixed day leaves the May row out, so only renewals made by this test's
        // clicks are counted.
        QCOMPARE(texto(S("select count(*) from clientes_renovacao where data_gerada = '2026-06-15'")),
                 sim ? S("2") : S("1"));
        // The renewal rows stay when the alteration is abandoned; the customer keeps its date.
        w->abandonarClick();
        QCOMPARE(texto(S("select renova_contrato from clientes")), S("2024-02-29"));
        // The ordering keeps the joined text stable, and each row holds the new date that its
        // click produced.
        QCOMPARE(texto(S("select string_agg(cast(data_renovacao as text), ',' order by data_renovacao) from "
                         "clientes_renovacao where data_gerada = '2026-06-15'")),
                 sim ? S("2025-02-28,2026-02-28") : S("2025-02-28"));
    }
};

QTEST_MAIN(TstClientesCredito)
#include "tst_clientescredito.moc"
