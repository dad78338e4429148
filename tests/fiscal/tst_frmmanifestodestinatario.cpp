// "Manifestação do Destinatário" worked as a clerk does, against the fake authority as the national
// environment: "Consultar" listing what the distribution hands out, a ciência and a confirmação
// typed into the choice box and sent with Return, Return again on "Transmitir" (the rows' colours, the events
// tab from the second event), the download by the grid's button into the folder chosen, the refusals of the
// download and of the event, the import of files, and the menu item that opens it.

#include "fiscal/ManifestoDestinatario.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmManifestacaoDestinatario.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/NFe.h"
#include "shell/ModeloApresentado.h"
#include "shell/RegistroTelas.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/DistribuicaoTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NFeFornecedorTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
// The literals hold accents, so they are decoded as UTF-8 before they are compared with captions
// or stored as a status.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The day the clock is fixed on. The dates checked in abertura() follow from it, so moving it
// moves them too.
const QDate kHoje(2026, 12, 18);
} // namespace

// The certificates and the folder serve the whole run; the authority, the database, the clock and
// the window are set up and taken down around each test. That is why the counts of requests and
// events can be compared with fixed numbers.
class TstFrmManifestoDestinatario : public QObject {
    Q_OBJECT
    test::AutoridadeNFeTeste aut_;
    QTemporaryDir dir_;
    std::unique_ptr<test::TestDatabase> db_;
    // Turns null when the window deletes itself, as it does after Esc, so cleanup() can delete it
    // without asking.
    QPointer<TFrmManifestoDestinatario> w_;
    // The one note behind the summary, the full XML, the key and the imported file, so what the
    // screen shows or saves can be compared with it directly.
    fiscal::NFe nota_ = test::NFeFornecedorTeste();

    db::Connection& C() { return db_->conn(); }
    test::FakeSefaz& Sefaz() { return *aut_.sefaz; }
    QString ChaveNota() const { return fiscal::ChaveDe(nota_); }
    // One text for each row of the result, its columns joined by "|": a status and a replaced null
    // read as "Não Manifestada|-".
    QStringList Linhas(const QString& sql) { return test::LinhasConsulta(C(), sql); }

    // The window has no parent, so cleanup() has to delete it. The reference returned is good only
    // while w_ is not null.
    TFrmManifestoDestinatario& Abre() {
        TContextoManifesto ctx;
        // The company the notes must be addressed to; importacao() has a file refused because its
        // recipient has another CNPJ.
        ctx.empresa = [] { return manifesto::EmpresaManifesto(test::kCnpjLojaTeste, S("SP")); };
        ctx.cliente = [this] { return aut_.clienteNacional(); };
        w_ = new TFrmManifestoDestinatario(nullptr, &C(), ctx);
        test::MostraAtiva(*w_);
        return *w_;
    }
    // The supplier's NF-e as the distribution hands out its summary, its full XML kept for the key.
    void PublicaNota() {
        // Only the key and the value are set. The issue date is the summary's own, so the query
        // shows 10/12/2026 while the XML of the same note, when imported, shows 15/12/2026.
        test::ResumoNFeTeste r;
        r.chave = ChaveNota();
        r.vNF = S("300.00");
        Sefaz().publicaDistribuicao(test::ItemResNFe(1, r));
        Sefaz().publicaNFeCompleta(ChaveNota(), test::XmlNFeFornecedor(nota_));
    }
    // Where the model gives no brush this yields black, the colour of a default QBrush. A check
    // for white therefore proves that the row was really painted white.
    QColor Fundo(QTableView* g, int linha) {
        return g->model()->index(linha, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    }
    QColor Texto(QTableView* g, int linha) {
        return g->model()->index(linha, 3).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    // The choice box at `indice` by the arrow keys, then Return to "Transmitir" and Return on it.
    void Transmite(int indice) {
        // The arrow keys go to whichever widget has the focus, so the box must have it first;
        // otherwise the index would never move and the loops below would not end.
        w_->manifestacao->setFocus();
        QCOMPARE(QApplication::focusWidget(), w_->manifestacao);
        // Walks from wherever the box stands, up or down, one key for each step. One of the two
        // loops is skipped, or both when the index already fits.
        while (w_->manifestacao->currentIndex() > indice)
            test::TeclaNoFoco(Qt::Key_Up);
        while (w_->manifestacao->currentIndex() < indice)
            test::TeclaNoFoco(Qt::Key_Down);
        // Return leads straight to the button for the choices 0 to 3. With choice 4 it stops at
        // the justification, so transmissaoRecusada() goes through that case by hand.
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w_->cxButton1);
        Pressiona();
    }
    // Return on the focused button: the input rules press it once the key is handled.
    static void Pressiona() {
        test::TeclaNoFoco(Qt::Key_Return);
        QApplication::processEvents();
    }
    void ClicaDownload(int linha) {
        // Column 9 is "Download do XML" in the list of titles checked by abertura(). If the
        // columns are moved, this number has to follow.
        const QRect r = w_->cxGrid1->visualRect(w_->Notas->index(linha, 9));
        // An invalid rectangle means that the row is not listed; without this check the click
        // would land somewhere else in the grid.
        QVERIFY(r.isValid());
        QTest::mouseClick(w_->cxGrid1->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(aut_.criaCertificados());
    }
    // The clock is fixed before a test opens its window, because the two dates of the period are
    // filled in on opening.
    void init() {
        aut_.inicia();
        db_ = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    }
    // The window goes first, as it holds a pointer to the connection and asks the authority for
    // its client. Deleting a null pointer does nothing, so a test that opened no window needs no
    // special case.
    void cleanup() {
        delete w_.data();
        Clock::release();
        db_.reset();
        aut_.para();
    }

    void abertura() {
        TFrmManifestoDestinatario& w = Abre();
        QCOMPARE(w.windowTitle(), S("Manifestação do Destinatário"));
        // The period offered is the fixed day and the fifteen days before it: 18 less 15 gives the
        // 3rd.
        QCOMPARE(w.De->text(), S("03/12/2026"));
        QCOMPARE(w.Ate->text(), S("18/12/2026"));
        QCOMPARE(w.cxPageControl1->tabText(0), S("Manifestação"));
        // The second tab exists from the start but stays hidden until a note has two events.
        QVERIFY(!w.cxPageControl2->isTabVisible(1));
        QCOMPARE(w.cxPageControl2->tabText(1), S("Todas as Manifestações Desta Nota"));
        QStringList titulos;
        // The order is checked along with the titles, because the helpers address columns by
        // number: 9 for the download and 3 for the text colour.
        for (int i = 0; i < w.Notas->columnCount(); ++i)
            titulos << w.Notas->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(titulos,
                 (QStringList{S("Emissão"), S("Número"), S("VALOR DA NOTA"), S("CPF/CNPJ"), S("Razão Social"),
                              S("TIPO"), S("Situação da NFe"), S("Situação da Manifestação"), S("PROTOCOLO"),
                              S("Download do XML"), S("INCLUÍDA"), S("DATA INCLUSÃO")}));
        QStringList itens;
        for (int i = 0; i < w.manifestacao->count(); ++i)
            itens << w.manifestacao->itemText(i);
        QCOMPARE(itens, manifesto::EstadosManifestacao());
        // The legend: the states' colours as the labels' text.
        QStringList legenda;
        // Each label is joined to its colour, so a right text in a wrong colour fails too. name()
        // writes the colour as # and six small hexadecimal digits.
        for (QLabel* l : w.legenda)
            legenda << l->text() + u'=' + l->palette().color(QPalette::WindowText).name();
        QCOMPARE(legenda,
                 (QStringList{S("Ainda não Manifestada=#ffffff"), S("Ciencia da Operação=#c0dcc0"),
                              S("Confirmação da Operação=#008000"), S("Desconhecimento da Operação=#ff0000"),
                              S("Operação não realizada=#800080")}));
        // The justification only for "Operação não realizada".
        QVERIFY(!w.justificativa->isVisible());
        w.manifestacao->setFocus();
        // Four steps down from the first entry reach "Operação não realizada", at index 4; one
        // step up leaves it and hides the field again.
        for (int i = 0; i < 4; ++i)
            test::TeclaNoFoco(Qt::Key_Down);
        QVERIFY(w.justificativa->isVisible());
        QCOMPARE(w.grpManifestacao->height(), 137);
        test::TeclaNoFoco(Qt::Key_Up);
        QVERIFY(!w.justificativa->isVisible());
        // Esc closes it.
        test::TeclaNoFoco(Qt::Key_Escape);
        // The window is deleted by a later event, not inside the key press, so the check is
        // repeated until the pointer is null. The reference w must not be used after this.
        QTRY_VERIFY(w_.isNull());
    }

    // The query, a ciência, a confirmação, the events tab and the download, by keys and clicks.
    void consultaManifestaBaixa() {
        PublicaNota();
        TFrmManifestoDestinatario& w = Abre();
        // The note is already published, yet the list is empty: opening the window does not query
        // by itself.
        QCOMPARE(w.Notas->rowCount(), 0);
        QTest::mouseClick(w.BtnConsultar, Qt::LeftButton);
        // The query is over when the click returns, so the row is there without a wait, and the
        // button must be back to its caption and enabled.
        QCOMPARE(w.BtnConsultar->text(), S("Consultar"));
        QVERIFY(w.BtnConsultar->isEnabled());
        QCOMPARE(w.Notas->rowCount(), 1);
        QCOMPARE(w.chave->text(), ChaveNota());
        QCOMPARE(w.edtNumero->text(), S("1234"));
        QCOMPARE(w.edtEmitente->text(), S("DISTRIBUIDORA NORTE LTDA"));
        QCOMPARE(w.edtEmissao->text(), S("10/12/2026"));
        // After the query the focus waits in the choice box, so the clerk can go on by keyboard.
        QCOMPARE(QApplication::focusWidget(), w.manifestacao);
        QCOMPARE(Fundo(w.cxGrid1, 0), QColor(Qt::white));
        QVERIFY(w.Notas->index(0, 0).data(Qt::FontRole).value<QFont>().bold());

        {
            test::ScriptedPrompts p;
            // Two prompts in this order: the success message, then the details with the
            // authority's status.
            p.expect(S("Manifestação Efetuada Com Sucesso!")).expectContaining(S("cStat: 135"));
            Transmite(1);
            CONFERE(p);
        }
        QCOMPARE(w.cxButton1->text(), S("Transmitir"));
        QCOMPARE(w.Notas->text(0, w.Notas->fieldIndex(S("status_manifestacao"))), S("Ciência da operação"));
        QCOMPARE(Fundo(w.cxGrid1, 0), QColor(0xC0, 0xDC, 0xC0));
        // One event is stored but the tab is still hidden; the second event below brings it out.
        QVERIFY(!w.cxPageControl2->isTabVisible(1));
        QCOMPARE(w.Eventos->rowCount(), 1);

        {
            test::ScriptedPrompts p;
            // Choice 2 must go out as event type 210200, read here from the details shown after
            // the sending.
            p.expect(S("Manifestação Efetuada Com Sucesso!")).expectContaining(S("tpEvento: 210200"));
            Transmite(2);
            CONFERE(p);
        }
        QCOMPARE(Fundo(w.cxGrid1, 0), QColor(0x00, 0x80, 0x00));
        // On the dark green the text turns white so that it stays readable.
        QCOMPARE(Texto(w.cxGrid1, 0), QColor(Qt::white));
        QVERIFY(w.cxPageControl2->isTabVisible(1));
        QCOMPARE(w.Eventos->rowCount(), 2);
        // The events are listed in the order they were sent, each in the colour of its own state,
        // while the note's row has the colour of the latest one.
        QCOMPARE(Fundo(w.cxGrid2, 0), QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(Fundo(w.cxGrid2, 1), QColor(0x00, 0x80, 0x00));
        QCOMPARE(Sefaz().manifestacoes().size(), 2);

        // Nothing here creates this folder, so the download has to make it before it saves.
        const QString pasta = dir_.filePath(S("xml"));
        QStringList pedidas;
        // Stands in for the folder dialog and counts how often it is asked for; one download must
        // ask once.
        w.EscolhePasta = [&](QWidget*) {
            pedidas << S("pasta");
            return pasta;
        };
        {
            test::ScriptedPrompts p;
            p.expect(S("XML da NF-e salvo em ") +
                     QDir::toNativeSeparators(pasta + u'/' + ChaveNota() + S("-nfe.xml")));
            ClicaDownload(0);
            CONFERE(p);
        }
        QCOMPARE(pedidas.size(), 1);
        QFile f(QDir(pasta).filePath(ChaveNota() + S("-nfe.xml")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The saved file must be the published XML byte for byte, without being formatted again.
        QCOMPARE(f.readAll(), test::XmlNFeFornecedor(nota_));
    }

    // The download of a row not yet manifested, or refused, only shows its message.
    void downloadRecusado_data() {
        // The three states that block the download: no answer yet, and the two that refuse the
        // note.
        QTest::addColumn<QString>("status");
        QTest::newRow("não manifestada") << S("Não Manifestada");
        QTest::newRow("desconhecimento") << S("Desconhecimento da Operação");
        QTest::newRow("não realizada") << S("Operação não realizada");
    }
    void downloadRecusado() {
        QFETCH(QString, status);
        // Stored before the window opens, so the row is listed without a query. That keeps the
        // count of requests at zero for the check at the end.
        test::InsereLinha(
            C(), S("manifesto_destinatario"),
            {{S("chave_nfe"), ChaveNota()}, {S("status_manifestacao"), status}, {S("data_inclusao"), kHoje}});
        TFrmManifestoDestinatario& w = Abre();
        bool pediu = false;
        w.EscolhePasta = [&](QWidget*) {
            pediu = true;
            return dir_.path();
        };
        test::ScriptedPrompts p;
        p.expect(manifesto::MensagemDownloadRecusado());
        ClicaDownload(0);
        CONFERE(p);
        QVERIFY(!pediu);
        // The refusal is decided from the stored status, before the folder is asked for and before
        // anything is sent.
        QCOMPARE(Sefaz().requisicoes(), 0);
    }

    // "Transmitir" without a choice, with a short justification, refused by the service or without
    // an event result: nothing changes in the list.
    void transmissaoRecusada() {
        const qint64 pk = test::InsereLinha(C(), S("manifesto_destinatario"),
                                            {{S("chave_nfe"), ChaveNota()},
                                             {S("status_manifestacao"), S("Não Manifestada")},
                                             {S("data_inclusao"), kHoje}},
                                            S("pk"));
        TFrmManifestoDestinatario& w = Abre();
        {
            test::ScriptedPrompts p;
            p.expect(S("Selecione uma opção de Manifestação"));
            // Index 0 is the entry that stands for no choice, so the button answers with a message
            // and puts the focus back in the box.
            Transmite(0);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.manifestacao);
        }
        {
            w.manifestacao->setFocus();
            for (int i = 0; i < 4; ++i)
                test::TeclaNoFoco(Qt::Key_Down);
            // With this choice the justification is visible, so Return stops there before the
            // button.
            test::TeclaNoFoco(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w.justificativa);
            // The typed text has 17 characters, but 13 without the spaces at its ends. It is
            // refused as shorter than 15, which shows that the outer spaces do not count.
            test::DigitaNoFoco(S("  Nao chegou...  "));
            test::TeclaNoFoco(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), w.cxButton1);
            test::ScriptedPrompts p;
            p.expect(S("A Justificativa deve ter no Minimo 15 Caracteres"));
            Pressiona();
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.justificativa);
            QCOMPARE(w.cxButton1->text(), S("Transmitir"));
        }
        // Both refusals so far are made on the screen; the authority has not been called.
        QCOMPARE(Sefaz().requisicoes(), 0);
        {
            // The answer refuses the whole request and carries no event result, so the message
            // says so and gives the general status. The one below does carry an event result,
            // itself refused with 596.
            Sefaz().respondeProximaManifestacao(215, S("Rejeicao: Falha no schema XML"), true);
            test::ScriptedPrompts p;
            p.expect(S("A SEFAZ não retornou o resultado do evento\rcStat: 215\rxMotivo: Rejeicao: Falha no "
                       "schema XML"));
            Transmite(1);
            CONFERE(p);
        }
        {
            Sefaz().respondeProximaManifestacao(596, S("Rejeicao: Evento apresentado apos o prazo"));
            test::ScriptedPrompts p;
            p.expectContaining(S("cStat: 596"));
            Transmite(3);
            CONFERE(p);
        }
        // The protocol is null, which coalesce turns into "-" so that it can be compared as text.
        QCOMPARE(Linhas(S("select status_manifestacao, coalesce(protocolo, '-') from manifesto_destinatario "
                          "where pk = ") +
                        QString::number(pk)),
                 QStringList{S("Não Manifestada|-")});
        QCOMPARE(Linhas(S("select count(*) from eventos_manifesto_destinatario")), QStringList{S("0")});
    }

    void importacao() {
        TFrmManifestoDestinatario& w = Abre();
        const QString arquivo =
            test::ArquivoNFeFornecedor(dir_.path(), test::XmlNFeFornecedor(nota_), S("a.xml"));
        // A second note whose recipient is changed to another CNPJ, so it is a readable NF-e that
        // does not belong to this company.
        fiscal::NFe outra = test::NFeFornecedorTeste(1, 99);
        outra.dest->CNPJ = S("99888777000166");
        const QString alheio =
            test::ArquivoNFeFornecedor(dir_.path(), test::XmlNFeFornecedor(outra), S("b.xml"));
        QString escolhido = arquivo;
        // Captures the variable by reference, so each later assignment to escolhido decides which
        // file the next click picks.
        w.EscolheArquivo = [&](QWidget*) { return escolhido; };
        // No prompt is scripted here: a good import lists the note and says nothing.
        QTest::mouseClick(w.btnImportarXML, Qt::LeftButton);
        QCOMPARE(w.Notas->rowCount(), 1);
        QCOMPARE(w.edtNumero->text(), S("1234"));
        QCOMPARE(w.edtEmitente->text(), S("DISTRIBUIDORA NORTE LTDA"));
        QCOMPARE(w.edtEmissao->text(), S("15/12/2026"));
        QCOMPARE(w.Notas->text(0, w.Notas->fieldIndex(S("forma_inclusao"))), S("XML Importado"));
        QCOMPARE(Fundo(w.cxGrid1, 0), QColor(Qt::white));
        // Picks a file, clicks and checks the message. Each call has its own script, so a message
        // left over from one case cannot satisfy the next.
        const auto mensagem = [&](const QString& a, const QString& m) {
            escolhido = a;
            test::ScriptedPrompts p;
            p.expect(m);
            QTest::mouseClick(w.btnImportarXML, Qt::LeftButton);
            CONFERE(p);
        };
        // The same file again: its note is already in the list, so it is refused and not stored
        // twice.
        mensagem(arquivo, S("Está nota já consta na Lista, Selecione-a e Manifeste-se sobre ela"));
        mensagem(alheio, S("Essa nota não foi Emitida para a sua Empresa! Favor Verifique"));
        // This file does not exist, and it gets the message for an invalid file.
        mensagem(dir_.filePath(S("nenhum.xml")), S("O arquivo selecionado é inválido. Verifique!!!"));
        // An empty name is a dialog closed without a choice; it brings no message and no row. Of
        // the five clicks only the first has stored a note.
        escolhido.clear();
        QTest::mouseClick(w.btnImportarXML, Qt::LeftButton);
        QCOMPARE(Linhas(S("select count(*) from manifesto_destinatario")), QStringList{S("1")});
    }

    // The menu item opens the screen.
    void itemDoMenu() {
        // The registration has to run first, since the item is looked up among the registered ones
        // by its menu name, which must match letter for letter.
        RegistraTelasFiscal();
        QVERIFY(ItemRegistrado(S("ManifestaodoDestinatrio1")));
    }
};

QTEST_MAIN(TstFrmManifestoDestinatario)
#include "tst_frmmanifestodestinatario.moc"
