// "Consulta Sefaz" from the manager against the fake authority: a note the authority authorised
// whose answer was never recorded is completed once (a second consultation changes nothing and
// says nothing), a cancelled note shows its 101 before the reason and stays as it was, a note
// without its document and a query without an answer are told and change nothing.

#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/XmlGeradoNFe.h"
#include "nfe/uFrmConsultaNFe.h"
#include "nfe/uFrmGerenciarNotasFiscais.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/EventoNFe.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TransmissaoNFeTeste.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using nfe::BotaoNFe;

namespace {
// The literals here carry accents, so they are decoded as UTF-8; read as Latin-1 they would not
// match the dialog's texts or the database's values.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The prompt expected by the "sem XML" row, compared with what the program itself says, so its
// wording must follow the program's.
const char* const kSemXml = "Arquivo XML não encontrado, Favor Verificar se o mesmo foi gerado corretamente";
} // namespace

// The certificates live for the whole run, while the database, the folder and the authority are
// made anew by init, which QTest also calls before each data row. No row sees notes or
// authorisations left by another.
class TstConsultaNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // The generation scenario and the transmission input both take this path, so a document
    // written by one is looked for in the same place by the other. It is replaced in init rather
    // than reset in cleanup.
    std::unique_ptr<QTemporaryDir> pastaNFe_;
    std::unique_ptr<test::FakeSefaz> sefaz_;
    QTemporaryDir certificados_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;

    // Built at each call from the current sefaz_ and pastaNFe_, so it may be called only after
    // init. Direct authorisation, the manager and the installed consultation all get their client
    // from here and so talk to the same fake authority.
    nfe::TEntradaTransmissaoNFe Entrada() {
        return test::EntradaTransmissaoNFe(*sefaz_, ca_, a1_, pastaNFe_->path());
    }
    // Leaves a note of store 1 in status "Gerada", its document generated but unknown to the
    // authority. The stock rows are written here too, because a later authorisation or
    // consultation may take from them.
    qint64 NotaGerada() {
        const qint64 n = test::GravaNotaNFe55(db_->conn(), test::CenarioTransmissaoNFe(pastaNFe_->path()));
        test::EstoqueTransmissaoNFe(db_->conn());
        nfe::GeraNFe(db_->conn(), n, 1, test::AmbienteNFe55Teste(a1_, S("24681357")));
        return n;
    }
    QDate Emissao(qint64 n) {
        return db_->conn()
            .exec(S("select emissao from nota1 where numero = :n and loja = 1"), {{S("n"), n}})
            .date(0, 0)
            .value_or(QDate());
    }
    // The authority authorises the note's document; nothing of its answer reaches the database.
    QString AutorizaSemGravar(qint64 n) {
        // The generated document goes straight to the client instead of through nfe::TransmiteNFe,
        // so the authority knows the note while its row still says "Gerada". That is the state a
        // lost answer leaves behind.
        const nfe::TXmlGeradoNFe x = nfe::XmlGeradoNFe(db_->conn(), n, 1, pastaNFe_->path());
        const auto [documento, chave] = nfe::DocumentoEChaveNFe(x.xml);
        const fiscal::RetornoNFe r = Entrada().cliente(Emissao(n)).autoriza(documento, n);
        // QVERIFY expands to a plain return, which a function with a result cannot hold, so a
        // refusal is just logged here and shows up as a failed comparison in the test.
        if (!r.autorizada())
            qWarning("not authorised: %d %s", r.cStat, qPrintable(r.xMotivo));
        return chave;
    }
    // The authority registers the cancellation of an authorised note.
    void CancelaNaAutoridade(const QString& chave) {
        fiscal::EventoCancelamento e;
        e.chave = chave;
        e.cnpj = S("11222333000181");
        // The protocol comes from the authority's own record, so the note must have been
        // authorised there before this is called.
        e.protocolo = sefaz_->protocolo(chave);
        e.justificativa = S("Cancelamento da nota de teste por erro de digitacao");
        e.dhEvento = QDateTime::currentDateTime();
        fiscal::DocumentoXml ev = fiscal::MontaEventoCancelamento(e);
        // The signature refers to infEvento by its Id and covers its content, so the event must be
        // complete before this step and the bytes are taken after it.
        fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                          test::AbreA1Teste(a1_));
        const fiscal::RetornoEvento r =
            Entrada().cliente(QDate::currentDate()).enviaEvento(ev.bytes(false), 1);
        if (!r.registrado())
            qWarning("cancellation not registered: %d %s", r.cStat, qPrintable(r.xMotivo));
    }
    // A snapshot of the whole row as "column=value" texts. Two equal snapshots mean that no column
    // changed, including those the tests never name.
    QStringList Linha(qint64 n) {
        const db::Result r =
            db_->conn().exec(S("select * from nota1 where numero = :n and loja = 1"), {{S("n"), n}});
        QStringList l;
        // Null is written as "<nulo>", so a column going from null to empty text, "x=<nulo>" to
        // "x=", counts as a change. Row 0 is read without a check: the note must exist.
        for (int k = 0; k < r.columns(); ++k)
            l << r.columnName(k) + u'=' + (r.isNull(0, k) ? S("<nulo>") : r.text(0, k));
        return l;
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text; callers pass
    // fixed literals.
    QString Coluna(qint64 n, const char* coluna) {
        return db_->conn()
            .exec(S("select %1 from nota1 where numero = :n and loja = 1").arg(QLatin1String(coluna)),
                  {{S("n"), n}})
            .text(0, 0);
    }
    // Notes written before this call are in the list when it returns; one written later needs
    // AtualizaLista, as escFechaEBotaoPedeNota does. The window is shown because the clicks that
    // follow need real positions in the grid.
    std::unique_ptr<TFrmGerenciarNFE> Abre() {
        TAmbienteGerenciadorNFe a;
        a.hoje = [] { return QDate::currentDate(); };
        a.transmissao = Entrada();
        auto w = std::make_unique<TFrmGerenciarNFE>(db_->conn(), std::move(a));
        test::MostraAtiva(*w);
        return w;
    }
    // "Consulta Sefaz" clicked on the note's row; the dialog's fields once the query ran, then
    // "Sair" clicked.
    QMap<QString, QString> Consulta(TFrmGerenciarNFE& w, qint64 n) {
        // visualRect gives viewport coordinates, hence the click on the viewport and not on the
        // grid. If no row has the number, nothing is clicked and the selection stays as it was.
        for (int i = 0; i < w.modelo->rowCount(); ++i)
            if (w.modelo->Linha(i).numero == n)
                QTest::mouseClick(w.grade->viewport(), Qt::LeftButton, {},
                                  w.grade->visualRect(w.modelo->index(i, 4)).center());
        QMap<QString, QString> campos;
        QTimer espera;
        espera.setInterval(10);
        // The click on the button returns only when the modal dialog has closed, so the dialog has
        // to be driven from inside its own event loop. This timer does that, and must be started
        // before the click.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TFrmConsultaNFe*>(QApplication::activeModalWidget());
            // No modal window yet, a modal window of another type, or a query still running: wait
            // for the next tick, 10 ms later.
            if (!d || !d->isVisible() || !d->consultada())
                return;
            // Stopped before the dialog is touched, so that no later tick acts on it a second
            // time.
            espera.stop();
            campos[S("titulo")] = d->windowTitle();
            // Texts are copied now because the dialog is gone once the click returns. They are
            // keyed by objectName, so the tests' lookups such as "lblChave" need the labels'
            // object names to equal their member names.
            for (QLabel* l :
                 {d->lblNumero, d->lblStatus, d->lblDtRecebto, d->lblChave, d->lblProtocolo, d->lblMensagem})
                campos[l->objectName()] = l->text();
            campos[S("eventos")] = d->mEventos->toPlainText();
            QTest::mouseClick(d->btnSair, Qt::LeftButton);
            if (d->isVisible())
                d->reject(); // never left open
        });
        espera.start();
        QPushButton* b = w.botoes[size_t(BotaoNFe::ConsultaSefaz)];
        // With the button off no dialog would open. The map then holds only "erro", the other
        // lookups give empty texts, and the caller's comparison of the number fails.
        if (!b->isEnabled())
            return {{S("erro"), S("Consulta Sefaz desligado")}};
        QTest::mouseClick(b, Qt::LeftButton);
        return campos;
    }

private Q_SLOTS:
    // Runs once, before any init. The A1 certificate is made from ca_, so ca_ comes first, and the
    // fake authority built in init needs it as well.
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pastaNFe_ = std::make_unique<QTemporaryDir>();
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
        // The actions are reached through a reference and outlive a test, so they are emptied
        // before the consultation is installed. The lambda calls Entrada when a query runs, and
        // thus uses the authority of the current test.
        nfe::AcoesGerenciadorNFe() = {};
        nfe::InstalaConsultaNFe([this](nfe::TContextoGerenciadorNFe&) { return Entrada(); });
    }
    void cleanup() {
        // The installed action captures this and reads sefaz_, so it is removed before the
        // authority is destroyed.
        nfe::AcoesGerenciadorNFe() = {};
        sefaz_.reset();
        db_.reset();
    }

    // Authorised by a send whose answer was lost: the first consultation fills status, code, XML,
    // file name, key, protocol and receipt (the protocol) and takes the stock, with the alert; the
    // second changes nothing and says nothing.
    void autorizadaSemRespostaCompletadaUmaVez() {
        const qint64 n = NotaGerada();
        const QString chave = AutorizaSemGravar(n);
        // Confirms the starting point: authorised at the authority, still merely generated in the
        // database.
        QCOMPARE(Coluna(n, "status"), S("Gerada"));
        auto w = Abre();
        QMap<QString, QString> c;
        {
            // The block ends this script before the second consultation sets up its own, which
            // expects no prompt at all.
            test::ScriptedPrompts prompts;
            prompts.expect(S("Dados Atualizados na NFe!"));
            c = Consulta(*w, n);
            CONFERE(prompts);
        }
        const QString protocolo = sefaz_->protocolo(chave);
        QVERIFY(!protocolo.isEmpty());
        QCOMPARE(c.value(S("titulo")), S("Consulta Situação da NFe na SEFAZ"));
        QCOMPARE(c.value(S("lblNumero")), QString::number(n));
        QCOMPARE(c.value(S("lblChave")), chave);
        QCOMPARE(c.value(S("lblStatus")), S("0 - Autorizado o uso da NF-e"));
        QCOMPARE(c.value(S("lblProtocolo")), protocolo);
        QCOMPARE(c.value(S("lblMensagem")), S("Autorizado o uso da NF-e"));
        // The moment depends on the clock, so just the length is checked: a date and time written
        // like 17/12/2026 10:35:12 has 19 characters.
        QCOMPARE(c.value(S("lblDtRecebto")).size(), 19);
        QCOMPARE(c.value(S("eventos")), QString());
        QCOMPARE(Coluna(n, "status"), S("Autorizado o uso da NF-e"));
        QCOMPARE(Coluna(n, "cstat"), S("100"));
        QCOMPARE(Coluna(n, "chave_nfe"), chave);
        QCOMPARE(Coluna(n, "protocolo_nfe"), protocolo);
        QCOMPARE(Coluna(n, "recibo_nfe"), protocolo);
        QVERIFY(Coluna(n, "arquivo_transmitido").contains(S("<nfeProc")));
        QVERIFY(Coluna(n, "arquivo_transmitido").contains(protocolo));
        QCOMPARE(Coluna(n, "nome_arquivo"), chave + S("-nfe.xml"));
        // Products 1 and 3 carry CFOPs that take stock; 2 does not.
        QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
        // The list shows the completed note.
        QCOMPARE(w->modelo->Linha(w->grade->currentIndex().row()).estado.status,
                 S("Autorizado o uso da NF-e"));

        // Taken after the first consultation, so it is the completed row that the second one must
        // leave alone.
        const QStringList depois = Linha(n);
        {
            test::ScriptedPrompts prompts;
            c = Consulta(*w, n);
            CONFERE(prompts);
        }
        QCOMPARE(c.value(S("lblStatus")), S("0 - Autorizado o uso da NF-e"));
        QCOMPARE(Linha(n), depois);
        // The same figures as before: taking the stock twice would lower products 1 and 3 again.
        QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
    }

    // The other answers and failures leave the note as it was. A cancelled note shows the
    // cancellation's code before the reason; without its document the number and stored key are
    // all there is; a query without an answer is told with its reason.
    void semGravacao_data() {
        // An empty mensagem means that no prompt may appear, and an empty status that the dialog's
        // label stays blank.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("cancelada") << "cancelada" << S("101 - Cancelamento de NF-e homologado") << QString();
        QTest::newRow("sem XML") << "semxml" << QString() << S(kSemXml);
        QTest::newRow("sem resposta")
            << "silencio" << QString()
            << S("Não Foi Possível Consultar a NFe na SEFAZ: O servidor não respondeu no tempo esperado.");
        // The authority was never sent this note. A rejection prints 0 before its reason, as an
        // authorisation does, unlike the 101 of the cancelled row.
        QTest::newRow("não consta") << "naoconsta"
                                    << S("0 - Rejeição: NF-e não consta na base de dados da SEFAZ")
                                    << QString();
    }
    void semGravacao() {
        QFETCH(QString, caso);
        QFETCH(QString, status);
        QFETCH(QString, mensagem);
        const qint64 n = NotaGerada();
        // Read before the case is set up. None of the cases alters the stored key, so the dialog
        // must show this one even when the document is missing.
        QString chave = Coluna(n, "chave_nfe");
        if (caso == u"cancelada") {
            // Here the authorisation is recorded normally, and the cancellation then happens at
            // the authority alone, so the two sides disagree when the query runs.
            QCOMPARE(nfe::TransmiteNFe(db_->conn(), n, 1, Entrada()).resultado,
                     nfe::ResultadoTransmissaoNFe::Autorizada);
            CancelaNaAutoridade(chave);
        }
        // The stored XML is emptied and the file name points to another file, so the document is
        // found neither in the row nor in the folder.
        if (caso == u"semxml")
            db_->conn().exec(S("update nota1 set arquivo_gerado = '', nome_arquivo = 'outra-nfe.xml' "
                               "where numero = :n"),
                             {{S("n"), n}});
        if (caso == u"silencio")
            sefaz_->silenciaProxima();
        // Both snapshots come after the case's own setup, so what is compared at the end is the
        // effect of the consultation alone.
        const QStringList antes = Linha(n);
        const QStringList estoque = test::EstoquesTransmissaoNFe(db_->conn());
        auto w = Abre();
        test::ScriptedPrompts prompts;
        if (!mensagem.isEmpty())
            prompts.expect(mensagem);
        const QMap<QString, QString> c = Consulta(*w, n);
        CONFERE(prompts);
        QCOMPARE(c.value(S("lblNumero")), QString::number(n));
        QCOMPARE(c.value(S("lblChave")), chave);
        QCOMPARE(c.value(S("lblStatus")), status);
        if (caso == u"cancelada")
            QCOMPARE(c.value(S("lblProtocolo")), Coluna(n, "protocolo_nfe"));
        // The three texts are joined because the result is empty exactly when each of them is.
        if (caso == u"semxml" || caso == u"silencio")
            QCOMPARE(c.value(S("lblProtocolo")) + c.value(S("lblMensagem")) + c.value(S("lblDtRecebto")),
                     QString());
        QCOMPARE(Linha(n), antes);
        QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()), estoque);
    }

    // Esc closes the dialog; the manager's button needs a note.
    void escFechaEBotaoPedeNota() {
        // With an empty list the button is off. After the refresh it is clicked without choosing a
        // row first, so the refresh itself has to leave a note selected.
        auto w = Abre();
        QVERIFY(!w->botoes[size_t(BotaoNFe::ConsultaSefaz)]->isEnabled());
        const qint64 n = NotaGerada();
        w->AtualizaLista();
        QTimer espera;
        espera.setInterval(10);
        bool fechou = false;
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* d = qobject_cast<TFrmConsultaNFe*>(QApplication::activeModalWidget());
            if (!d || !d->consultada())
                return;
            espera.stop();
            d->activateWindow();
            // The key goes to the widget that has the focus, as real typing would, and to the
            // dialog itself when none has it.
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
            // Noted before the fallback below, so a dialog closed by reject does not count as
            // closed by Esc.
            fechou = !d->isVisible();
            if (d->isVisible())
                d->reject();
        });
        espera.start();
        test::ScriptedPrompts prompts;
        QTest::mouseClick(w->botoes[size_t(BotaoNFe::ConsultaSefaz)], Qt::LeftButton);
        CONFERE(prompts);
        QVERIFY(fechou);
        // The authority does not know this note, so the consultation had nothing to complete.
        QCOMPARE(Coluna(n, "status"), S("Gerada"));
    }
};

QTEST_MAIN(TstConsultaNFe)
#include "tst_consultanfe.moc"
