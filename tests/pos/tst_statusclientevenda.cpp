/*
 * Drives the sale screen through typed keys and clicks, then checks what a chosen customer changes
 * in it and in the database. One fixture, made before the first test, supplies the connection and
 * the screen, while init puts parameters, debt limits and the sale header back to a known state
 * before each test. A test creates its customers first, opens the screen, scripts the prompts it
 * expects and then acts. Results are read from widgets, from the station's work table or from the
 * customer's row. The face and overdue-debt rules are also called directly, without a screen.
 */
#include "parties/ConsultaSPC.h"
#include "parties/uFrmAnaliseCredito.h"
#include "platform/core/Clock.h"
#include "pos/ClienteVenda.h"
#include "pos/StatusClienteVenda.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// A null pointer gives an empty optional, so D(nullptr) stands for a limit that is not set, as
// opposed to D("0"), a limit of zero.
std::optional<Decimal> D(const char* s) {
    if (!s)
        return std::nullopt;
    return Decimal::fromString(QString::fromLatin1(s));
}
} // namespace

// What the sale screen tells and does about the chosen customer: its debt lamp, the anonymous
// buyer's document, the credit limit and the hand-over to the credit bureau.
class TstStatusClienteVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    db::Connection& c() { return a->c(); }

    // The values in outras must win over the defaults given here: consultaSPC passes pessoa "J" to
    // get a company where the default is "F".
    qint64 cliente(const QString& nome, const QVariantMap& outras = {}) {
        return test::InsereCliente(
            c(), nome,
            test::Junta({{S("credito"), S("S")}, {S("spc"), S("N")}, {S("pessoa"), S("F")}}, outras));
    }
    // Enters text as a user would, so the field's own key and leave handling runs; setText would
    // bypass it. The old content is deleted first, and Return then submits the new one.
    void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // In a field with an input mask the cursor can stand past the first position, and the
        // typed digits would then land in the wrong places.
        e->setCursorPosition(0);
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The due date is today minus diasVencida: 10 fell due ten days ago, 0 falls due today. The
    // value goes in as text and is cast in the query, so it reaches the column without passing
    // through floating point.
    void parcela(qint64 k, int diasVencida, const char* valor, const char* recebido = "N") {
        c().exec(S("insert into receber (codigo_cliente, vencimento, valor, recebido) values (:c, :v, "
                   "cast(:x as numeric), :r)"),
                 {{S("c"), k},
                  {S("v"), Clock::today().addDays(-diasVencida)},
                  {S("x"), S(valor)},
                  {S("r"), S(recebido)}});
    }
    // Reads the stored header, not the widget. The query has no condition, so it depends on init
    // having emptied the table of earlier sales.
    QString cpfCabecalho() { return c().exec(S("select cpf_cnpj_cliente from tmpvendas1_1")).text(0, 0); }
    int linhas(TFrmInclusaoVendas& f) { return f.Produtos->Modelo()->rowCount(); }

private Q_SLOTS:
    void initTestCase() {
        a = std::make_unique<test::ApoioVenda>();
        // The row for station 1 must exist before init runs: its update would otherwise match
        // nothing, raise no error and leave the debt limits unset.
        c().exec(S("insert into parametros_gerais_movimento (estacao) select 1 where not exists "
                   "(select 1 from parametros_gerais_movimento where estacao = 1)"));
    }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        a->venda(S("bloquear_cliente = null, dias_carencia = 0, exibir_status_debito = 'S'"));
        // The four limits rise and each closes a band: up to 100 is face 0, up to 300 face 1, up
        // to 600 face 2, up to 1000 face 3. lampada relies on these values.
        c().exec(S("update parametros_gerais_movimento set valor_debito_ate1 = 100, valor_debito_ate2 = 300, "
                   "valor_debito_ate3 = 600, valor_debito_ate4 = 1000 where estacao = 1"));
        c().exec(S("delete from tmpvendas1_1"));
        // The hook is shared by the whole program, so a value left by one test would enable the
        // bureau button in the next.
        AbreConsultaSPC() = nullptr;
    }
    void cleanup() {
        a->fecha();
        // Repeated here because a failed check leaves a test early, and the function set by
        // consultaSPC refers to a list local to that test.
        AbreConsultaSPC() = nullptr;
    }

    void face_data() {
        QTest::addColumn<QString>("debito");
        QTest::addColumn<int>("face"); // -1: none
        // The text "0" also selects the other set of limits in face(): the first is zero and the
        // rest are unset. A debt of 0 still fits the first band, as 0 does not exceed 0.
        QTest::newRow("nada, tudo 0") << "0" << 0;
        QTest::newRow("no limite do primeiro") << "100.00" << 0;
        QTest::newRow("um centavo acima") << "100.01" << 1;
        // 500 is above 300 and within 600, which gives index 2, the third face.
        QTest::newRow("500") << "500.00" << 2;
        QTest::newRow("no último") << "1000.00" << 3;
        QTest::newRow("acima de todos") << "1200.00" << -1;
    }
    void face() {
        QFETCH(QString, debito);
        QFETCH(int, face);
        const Decimal d = Decimal::fromString(debito);
        const std::array<std::optional<Decimal>, 4> ate{D("100"), D("300"), D("600"), D("1000")};
        const std::array<std::optional<Decimal>, 4> zeros{D("0"), D(nullptr), D(nullptr), D(nullptr)};
        // The comparison is on the text, so "0" picks the zero limits while "0.00" would pick the
        // normal ones.
        const auto f = FaceDebito(d, debito == u"0" ? zeros : ate);
        QCOMPARE(f.value_or(-1), face);
    }

    // Only what is open and fell due before today counts.
    void debitoVencido() {
        const qint64 k = cliente(S("DEVEDOR"));
        parcela(k, 10, "300.00");
        parcela(k, 1, "200.00");
        // An instalment is not overdue on its due date. Counting it would make the total 1500.00
        // instead of 300.00 + 200.00 = 500.00.
        parcela(k, 0, "1000.00");        // due today
        parcela(k, 40, "5000.00", "S");  // paid
        parcela(k + 1000, 40, "700.00"); // someone else's
        QCOMPARE(DebitoVencido(c(), k, Clock::today()).toString(), S("500.00"));
        // With no instalments there is nothing to add up, and the result must still be a zero
        // amount.
        QVERIFY(DebitoVencido(c(), cliente(S("EM DIA")), Clock::today()).isZero());
    }

    // The lamp on the screen: 500.00 overdue shows the third face, 1,200.00 none; with the setting
    // off the lamp keeps what it showed.
    void lampada() {
        const qint64 medio = cliente(S("MEDIO"));
        parcela(medio, 5, "500.00");
        const qint64 alto = cliente(S("ALTO"));
        parcela(alto, 5, "1200.00");
        const qint64 limpo = cliente(S("LIMPO"));
        TFrmInclusaoVendas& f = a->abre();
        QLabel* l = f.Cabecalho->ImagemStatus;
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(medio));
        // The pictures are compared by content, because the lamp and the face are separate labels.
        // Index 2 is the third face.
        QCOMPARE(l->pixmap().toImage(), f.StatusCliente->cara[2]->pixmap().toImage());
        QVERIFY(f.StatusCliente->cara[2]->isHidden());
        digita(f.Cabecalho->codigo_cliente, QString::number(limpo));
        QCOMPARE(l->pixmap().toImage(), f.StatusCliente->cara[0]->pixmap().toImage());
        // Makes sure the faces really differ; if they shared one picture, the comparisons around
        // this would prove nothing.
        QVERIFY(l->pixmap().toImage() != f.StatusCliente->cara[2]->pixmap().toImage());
        digita(f.Cabecalho->codigo_cliente, QString::number(alto));
        QVERIFY(l->pixmap().isNull());
        // Brings the third face back before the setting is switched off. From an empty lamp, one
        // left untouched could not be told from one cleared for the 1,200.00 debt.
        digita(f.Cabecalho->codigo_cliente, QString::number(medio));
        a->venda(S("exibir_status_debito = 'N'"));
        // The parameter was changed directly in the database, so the open screen has to read its
        // row again before the next customer is typed.
        f.ParametrosVenda.reopen();
        digita(f.Cabecalho->codigo_cliente, QString::number(alto));
        QCOMPARE(l->pixmap().toImage(), f.StatusCliente->cara[2]->pixmap().toImage());
        CONFERE(p);
    }

    // A customer of the register: the name locked, the items opened once however often the code
    // is left; the code fields ask for F6 while they have the focus.
    void clienteNomeado() {
        const qint64 k = cliente(S("JOAQUIM"));
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        f.Cabecalho->codigo_vendedor->setFocus();
        QCOMPARE(f.StatusBar->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        f.Cabecalho->codigo_cliente->setFocus();
        QCOMPARE(f.StatusBar->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QVERIFY(!f.Cabecalho->nome_cliente->isEnabled());
        QCOMPARE(linhas(f), 1);
        QVERIFY(f.Cabecalho->codigo_cliente != QApplication::focusWidget());
        QCOMPARE(f.StatusBar->currentMessage(), QString());
        // Submitting the same code a second time must not add another item line.
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QCOMPARE(linhas(f), 1);
        CONFERE(p);
    }

    // "CONSUMIDOR": the document is asked for as a person's CPF whatever was chosen before; a
    // valid CPF opens the items, a valid CNPJ stays; invalid ones are refused and emptied.
    void compradorAnonimo() {
        const qint64 k = cliente(S("CONSUMIDOR"), {{S("cpf"), S("987.654.321-00")}});
        TFrmInclusaoVendas& f = a->abre();
        TPainelCabecalhoVenda* h = f.Cabecalho;
        QLineEdit* doc = h->vr_cpf_cnpj;
        // Starts from the company choice, so that the return to index 0 and the CPF mask below can
        // be put down to the customer typed.
        h->pessoa->setCurrentIndex(1);
        QCOMPARE(doc->inputMask(), S("00.000.000/0000-00"));
        ScriptedPrompts p;
        digita(h->codigo_cliente, QString::number(k));
        QCOMPARE(h->pessoa->currentIndex(), 0);
        QCOMPARE(doc->inputMask(), S("000.000.000-00"));
        // The customer's own record holds a CPF, yet the field must come up empty: the document
        // belongs to the buyer at the counter, not to the shared record.
        QCOMPARE(SemLiterais(doc->text()), QString());
        QVERIFY(h->nome_cliente->isEnabled());
        // The focus may move only once pending events have run, so this check is retried for a
        // while instead of being made once.
        QTRY_COMPARE(QApplication::focusWidget(), doc);
        QCOMPARE(linhas(f), 0);

        // The answer has to be scripted before the keys are sent, since the prompt comes up while
        // digita is still running. The check digits for 111444777 are 35, so an ending of 00 is
        // refused.
        p.expect(S("CPF inválido !"));
        digita(doc, S("11144477700"));
        CONFERE(p);
        QCOMPARE(SemLiterais(doc->text()), QString());
        QTRY_COMPARE(QApplication::focusWidget(), doc);
        QVERIFY(cpfCabecalho().isEmpty());
        QCOMPARE(linhas(f), 0);

        digita(doc, S("11144477735"));
        QCOMPARE(cpfCabecalho(), S("111.444.777-35"));
        QCOMPARE(linhas(f), 1);

        // The items are already open from the CPF step, so the count of 1 at the end shows that
        // the CNPJ added no second line.
        h->pessoa->setCurrentIndex(1);
        QCOMPARE(doc->inputMask(), S("00.000.000/0000-00"));
        ScriptedPrompts q;
        q.expect(S("CNPJ inválido !"));
        digita(doc, S("11222333000100"));
        CONFERE(q);
        QCOMPARE(SemLiterais(doc->text()), QString());
        QTRY_COMPARE(QApplication::focusWidget(), doc);
        ScriptedPrompts r;
        digita(doc, S("11222333000181"));
        QCOMPARE(cpfCabecalho(), S("11.222.333/0001-81"));
        QVERIFY(!f.Produtos->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(linhas(f), 1);
        CONFERE(r);
    }

    // The credit limit on the worked example: 1,500.00 in the half-year (12 days late at most),
    // 2,400.00 in the year; stored on confirmation, untouched on cancel.
    void limite_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("confirmado") << true;
        QTest::newRow("cancelado") << false;
    }
    void limite() {
        QFETCH(bool, confirma);
        // The starting limit of 5.00 is unlike the computed one, so the cancelled case can show
        // that the old value survived.
        const qint64 k = cliente(S("PAGADOR"), {{S("limite"), S("5.00")}});
        const QDate hoje = Clock::today();
        // Each receipt gives its due date, then the day it was paid: 52 to 40 days ago is 12 days
        // late, as is 22 to 10, and 310 to 300 is 10. The first two make 1,500.00 within the
        // half-year; the third brings the year to 2,400.00.
        test::InsereRecebimento(c(), k, hoje.addDays(-52), hoje.addDays(-40), S("1000.00"));
        test::InsereRecebimento(c(), k, hoje.addDays(-22), hoje.addDays(-10), S("500.00"));
        test::InsereRecebimento(c(), k, hoje.addDays(-310), hoje.addDays(-300), S("900.00"));
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        digita(f.Cabecalho->codigo_cliente, QString::number(k));
        QVERIFY(f.Cabecalho->limite->isEnabled());
        QStringList vistos;
        // Must be queued before the click below: the dialog is modal and holds that click until it
        // closes, so this function runs inside the dialog's event loop and has to close it. The
        // labels are copied out first, as the dialog may be gone afterwards.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmAnaliseCredito*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), S("Limite Cliente"));
            vistos << d->Limite_Compra->text() << d->Situacao->text() << d->Informacao->text();
            (confirma ? d->Confirmar : d->Cancelar)->click();
        });
        f.Cabecalho->limite->click();
        // If the dialog had not appeared, the list would still be empty and this would fail. The
        // expected 4,500.00 is three times the half-year's 1,500.00.
        QCOMPARE(vistos, (QStringList{S("Limite Compra : 4.500,00"), S("Situação : 4500(A)"),
                                      S("Informação : 2.400,00 (A) 1200")}));
        const db::Result r = c().exec(
            S("select limite, situacao, informacao, data from clientes where codigo = :c"), {{S("c"), k}});
        QCOMPARE(r.text(0, 0), confirma ? S("4500.00") : S("5.00"));
        QCOMPARE(r.text(0, 1), confirma ? S("4500(A)") : QString());
        QCOMPARE(r.text(0, 2), confirma ? S("2.400,00 (A) 1200") : QString());
        // A null date is turned into an invalid QDate, so the cancelled case can be compared in
        // the same way as the confirmed one.
        QCOMPARE(r.date(0, 3).value_or(QDate()), confirma ? hoje : QDate());
        // The sale keeps no trace of it.
        QCOMPARE(c().exec(S("select count(*) from tmpvendas1_1 where codigo_cliente = :c"), {{S("c"), k}})
                     .integer(0, 0),
                 1);
        CONFERE(p);
    }

    // The limit button on its own has to deal with an empty code and with a code that no customer
    // has.
    void limiteSemCliente() {
        TFrmInclusaoVendas& f = a->abre();
        ScriptedPrompts p;
        p.expect(S("Cliente não informado !"));
        f.Cabecalho->limite->click();
        CONFERE(p);
        ScriptedPrompts q;
        q.expect(S("Cliente não encontrado !"));
        // Set without keys or Return, so the code has not been submitted and the button's own
        // lookup must find that it is unknown.
        f.Cabecalho->codigo_cliente->setText(S("987654"));
        f.Cabecalho->limite->click();
        CONFERE(q);
    }

    // The bureau button hands the customer's data over; it stays disabled without a query window.
    void consultaSPC() {
        QList<PedidoConsultaSPC> pedidos;
        // Stands in for the query window and records each request. It is set before the screen
        // opens, because the button's state is checked right after opening.
        AbreConsultaSPC() = [&](const PedidoConsultaSPC& p, QWidget*) { pedidos << p; };
        const qint64 pf =
            cliente(S("PESSOA"), {{S("cpf"), S("111.444.777-35")}, {S("nascimento"), QDate(1980, 5, 4)}});
        // Blanks and punctuation left by an input mask must count as no document at all.
        const qint64 semCpf = cliente(S("SEM CPF"), {{S("cpf"), S("   .   .   -  ")}});
        const qint64 pj =
            cliente(S("EMPRESA"), {{S("pessoa"), S("J")}, {S("cnpj"), S("11.222.333/0001-81")}});
        const qint64 semCnpj = cliente(S("EMPRESA SEM"), {{S("pessoa"), S("J")}});
        TFrmInclusaoVendas& f = a->abre();
        QPushButton* b = f.Cabecalho->BtnConsultaSPC;
        QVERIFY(b->isEnabled());
        ScriptedPrompts p;
        p.expect(S("Nenhum Cliente Selecionado Para Consulta!"));
        b->click();
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), f.Cabecalho->codigo_cliente);
        const struct {
            qint64 codigo;
            const char* aviso;
        } casos[] = {
            {semCpf, "CPF não Encontrado"}, {semCnpj, "CNPJ não Encontrado"}, {pf, nullptr}, {pj, nullptr}};
        for (const auto& k : casos) {
            ScriptedPrompts q;
            digita(f.Cabecalho->codigo_cliente, QString::number(k.codigo));
            if (k.aviso)
                q.expect(S(k.aviso));
            b->click();
            CONFERE(q);
        }
        // Two of the four customers lack a document. Their warnings must end the action, otherwise
        // four requests would have been recorded.
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[0].pessoa, 0);
        QCOMPARE(pedidos[0].Docto, S("111.444.777-35"));
        QCOMPARE(pedidos[0].Nome, S("PESSOA"));
        QCOMPARE(pedidos[0].Nascimento, QDate(1980, 5, 4));
        QCOMPARE(pedidos[1].pessoa, 1);
        QCOMPARE(pedidos[1].Docto, S("11.222.333/0001-81"));
        QCOMPARE(pedidos[1].Nome, S("EMPRESA"));
        // A company is handed over without a birth date.
        QVERIFY(pedidos[1].Nascimento.isNull());

        AbreConsultaSPC() = nullptr;
        TFrmInclusaoVendas& g = a->abre();
        QVERIFY(!g.Cabecalho->BtnConsultaSPC->isEnabled());
    }

private:
    // Text read from a masked field keeps the mask's punctuation even when nothing was typed, so
    // an empty document is not an empty string until this strips it; "111.444.777-35" becomes
    // "11144477735". Being outside the slots section, it is not run as a test.
    static QString SemLiterais(const QString& t) {
        QString s = t;
        s.remove(QRegularExpression(S("[./\\- ]")));
        return s;
    }
};

// These tests need real widgets, focus and key events, hence the main function with a full
// application. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TstStatusClienteVenda)
#include "tst_statusclientevenda.moc"
