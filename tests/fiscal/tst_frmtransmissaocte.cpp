// The CT-e manager's authority buttons worked as the clerk does, against the fake authority over
// HTTPS and the real database: a generated CT-e transmitted (the list green, the buttons of an
// authorised CT-e), a justification too short and a cancelled box, the cancellation (the list
// red); the consult window completing a CT-e whose answer was lost, closed with Esc.

#include "fiscal/uFrmConsultaCTe.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "tests/support/AutoridadeCteTeste.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// The fake authority's certificates serve the whole class, while the database is new for each test
// and the authority is started and stopped around it.
class TstFrmTransmissaoCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    test::AutoridadeCteTeste aut_;

    // Opens the manager on the test database with today fixed at 18 December 2026, so results
    // don't follow the clock. The caller owns the window; as a local of the test it is destroyed
    // before cleanup releases the connection it was given.
    std::unique_ptr<TFrmGerenciarCte> Abre() {
        TAmbienteGerenciadorCte a;
        a.hoje = [] { return QDate(2026, 12, 18); };
        // The authority is handed over as a callable on this object's aut_, which outlives each
        // window.
        a.autoridade = [this] { return aut_.autoridade(); };
        auto w = std::make_unique<TFrmGerenciarCte>(db_->conn(), std::move(a));
        test::MostraAtiva(*w);
        return w;
    }
    // Mouse events of an item view go to its viewport, and visualItemRect gives coordinates of
    // that same viewport.
    static void ClicaLinha(TFrmGerenciarCte& w, int linha) {
        QTest::mouseClick(w.grade->viewport(), Qt::LeftButton, {},
                          w.grade->visualItemRect(w.grade->item(linha, 0)).center());
    }
    // Packs the enabled state of five buttons into one string, in the order of the list below.
    // "11100" means print, save PDF and cancel are enabled while preview and transmit are not.
    static QString Botoes(const TFrmGerenciarCte& w) {
        QString b;
        for (QPushButton* p : {w.ImprimirDacte, w.SalvarPdf, w.CancelarCte, w.PreVisualizar, w.Transmitir})
            b += p->isEnabled() ? u'1' : u'0';
        return b;
    }
    // A disabled button ignores the click, so checking first makes the failure show here and not
    // later as a missing effect.
    static void Clica(QPushButton* b) {
        QVERIFY(b->isVisible());
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(aut_.criaCertificados()); }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        aut_.inicia();
    }
    void cleanup() {
        // The authority stops before the database it worked with is released.
        aut_.para();
        db_.reset();
    }

    void transmiteECancela() {
        const qint64 n = aut_.geraCte(db_->conn());
        auto w = Abre();
        QCOMPARE(w->grade->rowCount(), 1);
        ClicaLinha(*w, 0);
        QCOMPARE(w->grade->item(0, 13)->text(), S("Gerado"));
        // A CT-e that is generated but not sent offers only preview and transmit.
        QCOMPARE(Botoes(*w), S("00011"));
        QVERIFY(w->ConsultaSefaz->isEnabled());
        {
            // Each action has its own script inside its own block, so a message from one step
            // can't satisfy the expectation of another.
            test::ScriptedPrompts prompts;
            prompts.expect(S("CTE Transmitido com Sucesso"));
            Clica(w->Transmitir);
            CONFERE(prompts);
            QCOMPARE(prompts.shown().first().caption, S("Sucesso"));
        }
        QCOMPARE(w->Transmitir->text(), S("Transmitir"));
        QCOMPARE(w->grade->item(0, 13)->text(), S("Autorizado o uso do CT-e"));
        QCOMPARE(w->grade->item(0, 0)->background().color(), QColor(0xC0, 0xDC, 0xC0));
        // Authorisation swaps the set: printing, PDF and cancelling open up, preview and
        // transmission close.
        QCOMPARE(Botoes(*w), S("11100"));
        QCOMPARE(aut_.sefaz->autorizadas().size(), 1);

        const QString caixa = S("WebServices Eventos: Cancelamento");
        {
            test::ScriptedPrompts prompts;
            // The text has 17 characters with its spaces but only 12 without them, so the expected
            // refusal shows that the minimum of 15 applies to the trimmed text.
            prompts.expectInput(caixa, S("Justificativa"), QString(), S("   curta demais  "));
            prompts.expect(S("A Justificativa deve possuir no mínimo 15 caracteres"));
            Clica(w->CancelarCte);
            CONFERE(prompts);
        }
        {
            // Given up: nothing is said nor sent.
            test::ScriptedPrompts prompts;
            // std::nullopt stands for the box being cancelled, which is a different case from an
            // empty answer.
            prompts.expectInput(caixa, S("Justificativa"), QString(), std::nullopt);
            Clica(w->CancelarCte);
            CONFERE(prompts);
        }
        // Checked after both attempts: neither the short text nor the cancelled box may have
        // reached the authority.
        QVERIFY(aut_.sefaz->canceladas().isEmpty());
        {
            test::ScriptedPrompts prompts;
            prompts.expectInput(caixa, S("Justificativa"), QString(), S("Frete emitido em duplicidade"));
            prompts.expect(S("Cte Cancelado com Sucesso"));
            Clica(w->CancelarCte);
            CONFERE(prompts);
        }
        QCOMPARE(w->CancelarCte->text(), S("Cancelar CTe"));
        QCOMPARE(aut_.sefaz->canceladas().size(), 1);
        QCOMPARE(w->grade->item(0, 13)->text(), S("CTe - Cancelado"));
        QCOMPARE(w->grade->item(0, 0)->background().color(), QColor(0xFF, 0x80, 0x80));
        // Once cancelled, only printing the DACTE remains.
        QCOMPARE(Botoes(*w), S("10000"));
        // Read from the table itself, so the cancellation is shown to be stored and not merely
        // painted in the list.
        QCOMPARE(test::ValorColuna(db_->conn(), S("cte"), S("cancelado"), S("numero"), n), S("S"));
    }

    // The authority holds the CT-e but the row never heard of it: the window shows the answer,
    // completes the row once, and Esc closes it; the list is read again.
    void consultaCompleta() {
        const qint64 n = aut_.geraCte(db_->conn());
        const QString xml = test::ValorColuna(db_->conn(), S("cte"), S("arquivo_gerado"), S("numero"), n);
        // The stored XML is sent straight through the client, past the window, so the authority
        // authorises it (100) while the row keeps its generated state.
        QCOMPARE(aut_.clienteCte().recepcao(xml.toUtf8()).cStat, 100);
        const QString chave = aut_.sefaz->autorizadas().first();
        auto w = Abre();
        ClicaLinha(*w, 0);
        test::ScriptedPrompts prompts;
        prompts.expect(S("Dados Atualizados no CTE!"));
        // The dialog is gone when the click returns, so its texts are copied out while it is open
        // and compared afterwards.
        QString status, mensagem, protocolo, chaveMostrada, eventos, titulo, grupo;
        bool fechou = false;
        // This has to be set up before the click, because the click doesn't return until the
        // consult window has closed.
        test::QuandoAbrir(
            [&](QWidget* m) {
                auto* d = qobject_cast<TFrmConsultaCTe*>(m);
                QVERIFY(d);
                // The answer arrives after the window opens; the other labels are read only once
                // the status has a text.
                QTRY_VERIFY(!d->lblStatus->text().isEmpty());
                titulo = d->windowTitle();
                status = d->lblStatus->text();
                mensagem = d->lblMensagem->text();
                protocolo = d->lblProtocolo->text();
                chaveMostrada = d->lblChave->text();
                eventos = d->mEventos->toPlainText();
                QCOMPARE(d->lblNumero->text(), QString::number(n));
                QVERIFY(!d->lblDtRecebto->text().isEmpty());
                test::Tecla(m, Qt::Key_Escape);
                fechou = !m->isVisible();
            },
            200, "TFrmConsultaCTe");
        Clica(w->ConsultaSefaz);
        CONFERE(prompts);
        // Stays false if the callback never ran or stopped at one of its checks, so a window that
        // did not open can't pass unnoticed.
        QVERIFY(fechou);
        QCOMPARE(titulo, S("Consulta Situação da CTe na SEFAZ"));
        QCOMPARE(status, S("100 - Autorizado o uso do CT-e"));
        QCOMPARE(mensagem, S("Autorizado o uso do CT-e"));
        QCOMPARE(protocolo, aut_.sefaz->protocolo(chave));
        QCOMPARE(chaveMostrada, chave);
        QVERIFY(eventos.isEmpty());
        QVERIFY(!FrmConsultaCTe);
        QCOMPARE(w->grade->item(0, 13)->text(), S("Autorizado o uso do CT-e"));
        // The same buttons as after a normal transmission: the completed row is treated as any
        // authorised CT-e.
        QCOMPARE(Botoes(*w), S("11100"));
    }
};

QTEST_MAIN(TstFrmTransmissaoCte)
#include "tst_frmtransmissaocte.moc"
