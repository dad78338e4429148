// "Gerenciamento de Notas Fiscais de Serviço" over the real database and a fake municipality on
// 127.0.0.1: the buttons and colours by status, the preparation's warnings, a note typed in the
// editor and its signed RPS in the folder, the transmission (a protocol recorded, a rejection, an
// answer without protocol, silence), the PDF and the printout, the cancellation on both paths and
// the note mailed with its two files.

#include "fiscal/AberturaNFSe.h"
#include "fiscal/RpsNFSe.h"
#include "fiscal/uFrmEmitirNFSE.h"
#include "fiscal/uFrmGerenciarNFSE.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Xml.h"
#include "platform/print/PrinterRegistry.h"
#include "shell/uFrmMenu.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/FakePrefeituraNFSe.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/NFSeTeste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelaNFSeTeste.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

namespace {
// Decodes the literal as UTF-8, so the accented messages and captions keep their characters when
// they are compared with the text of the screen.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// One code in three places: the shop's city, the city of the stored note's service and the row
// initTestCase() writes to nfse-enderecos.csv beside the fake's URL. If they differ, the notes no
// longer belong to the city whose address is the fake's.
const QString kSP = QStringLiteral("3550308");
} // namespace

// State comes in two spans. The folder, the certificates, the A1 file and the fake municipality
// last for the whole run, while the database, the client and the shop's city are made anew by
// init() before each test. The fake therefore keeps the lots and cancellations of earlier tests,
// so a test looks at the last entry or compares with a count it took beforehand, not with a fixed
// total.
class TstFrmGerenciarNFSE : public QObject {
    Q_OBJECT
    QTemporaryDir pasta_;
    test::CertificadosTeste certs_;
    test::A1Teste a1_;
    // Held by pointer because it can be built only after initTestCase() has created the
    // certificates it is given.
    std::unique_ptr<test::FakePrefeituraNFSe> prefeitura_;
    std::unique_ptr<test::TestDatabase> db_;
    qint64 cliente_ = 0;
    QString cidadeLoja_ = kSP;
    QList<QPointer<QWidget>> janelas_; // freed after each test, whatever it left open
    db::Connection& c() { return db_->conn(); }
    QString Pasta(const char* p) { return pasta_.filePath(S(p)); }
    // Reads one column of note n straight from the database, so a test sees what was stored and
    // not what the window shows. A null column comes back as the text "<nulo>", which respostas()
    // relies on.
    QString Campo(qint64 n, const char* col) { return test::CampoNotaServico(c(), n, S(col)); }

    // The surroundings a manager window runs in here: program folder, certificates, printer and
    // date all belong to the test. email() copies four of these fields over the main window's
    // environment.
    TAmbienteGerenciadorNFSe Ambiente() {
        TAmbienteGerenciadorNFSe a;
        // Read through the member at the time of the call, so a test changes the city by assigning
        // cidadeLoja_ before it opens the window.
        a.codCidadeLoja = [this] { return cidadeLoja_; };
        a.pastaPrograma = pasta_.path();
        a.pastaCertificados = Pasta("certificados");
        // The fake's certificate comes from the test authority, so that authority has to be the
        // trusted root for the connection.
        a.arquivoRaizesConfiaveis = certs_.ca;
        // Must be the name given to the printer registered in initTestCase(), otherwise the
        // printouts do not land in "impressos".
        a.impressora = S("RPS");
        // In milliseconds. It keeps the "silence" row of respostas() short, where the fake gives
        // no answer at all.
        a.tempoTotalMs = 3000;
        a.hoje = [] { return QDate(2026, 12, 19); };
        return a;
    }
    // Opens the window and enters it in janelas_ at once, so cleanup() frees it even when a failed
    // check leaves the test early. The QPointer turns null if the window is deleted on closing,
    // which makes the later delete harmless.
    QPointer<TFrmGerenciarNFSE> Abre(TAmbienteGerenciadorNFSe a) {
        QPointer<TFrmGerenciarNFSE> w = new TFrmGerenciarNFSE(c(), std::move(a));
        janelas_.append(QPointer<QWidget>(w.data()));
        test::MostraAtiva(*w);
        test::EsperaEventos();
        return w;
    }
    QPointer<TFrmGerenciarNFSE> Abre() { return Abre(Ambiente()); }
    // The row of the note clicked.
    void Clica(TFrmGerenciarNFSE& w, qint64 numero) {
        // Column 0 holds the note's number, so the row is found by number and not by its position,
        // which depends on the order of the list.
        for (int i = 0; i < w.grade->model()->rowCount(); ++i)
            if (w.grade->model()->index(i, 0).data().toLongLong() == numero) {
                // visualRect() answers in viewport coordinates, so the click has to go to the
                // viewport; sent to the view itself it would be off by the headers.
                const QRect r = w.grade->visualRect(w.grade->model()->index(i, 2));
                QTest::mouseClick(w.grade->viewport(), Qt::LeftButton, {}, r.center());
                return;
            }
        // QFAIL records the failure and leaves this helper only; the calling test goes on with its
        // next statement, whatever row is selected.
        QFAIL("row not listed");
    }
    // The row's background as the model gives it. An invalid colour means that the model sets
    // none, and it is also the answer for a note that is not listed.
    QColor Fundo(TFrmGerenciarNFSE& w, qint64 numero) {
        for (int i = 0; i < w.grade->model()->rowCount(); ++i)
            if (w.grade->model()->index(i, 0).data().toLongLong() == numero)
                return w.grade->model()->index(i, 0).data(Qt::BackgroundRole).value<QColor>();
        return {};
    }
    // A stored note with a value and a taker, its RPS built in the folder as the editor's save does.
    qint64 NotaGerada(TFrmGerenciarNFSE& w) {
        // The fields are those the RPS is built from: one service line of 1 x 100.00, which agrees
        // with both totals of the note. The status is "Gerado", so the row can be transmitted once
        // it is clicked.
        const qint64 n =
            test::InsereNotaServicoTeste(c(),
                                         {{S("regime_especial_tributacao"), S("0 - Nenhum")},
                                          {S("codigo_estado_servico"), S("35")},
                                          {S("codigo_cidade_servico"), kSP},
                                          {S("codigo_cliente"), cliente_},
                                          {S("nome_cliente"), S("MARIA SOUZA")},
                                          {S("valor_total_servicos"), S("100.00")},
                                          {S("valor_total_nfse"), S("100.00")},
                                          {S("status"), S("Gerado")}},
                                         {{S("INSTALACAO"), S("100.00"), S("1"), S("100.00"), 1}});
        // Emptying the component first makes the document built next the first in Documentos(),
        // which is the one whose file is recorded below. It needs a window that has the component;
        // for the city of the text file ACBrNFSe1() is null.
        w.ACBrNFSe1()->Limpa();
        w.ACBrNFSe1()->GeraRps(nfse::MontaRpsNFSe(c(), n, w.parametros()));
        // Stores the bare file name without its folder, the same form the editor's save leaves in
        // nome_arquivo.
        c().exec(S("update notaservico set nome_arquivo = :a where numero = :n"),
                 {{S("a"), QFileInfo(w.ACBrNFSe1()->Documentos().first().arquivo).fileName()}, {S("n"), n}});
        // The row was inserted behind the window's back, so the list must be read again before
        // Clica() can find it.
        w.AtualizaLista();
        return n;
    }
    // The files the folder printer has written, sorted by name. Their number tells how many
    // printouts a test caused, since init() empties the folder.
    QStringList Impressos() { return QDir(Pasta("impressos")).entryList(QDir::Files, QDir::Name); }

private Q_SLOTS:
    // Runs once, before any init(). The environment variables come first because init() already
    // protects a password, and the key and data files must then be those of the temporary folder
    // and not the user's own.
    void initTestCase() {
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta_.filePath(S("chave"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(pasta_.filePath(S("dados"))));
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta_.filePath(S("environment"))));
        qputenv("ESTACAO", "1");
        QDir().mkpath(Pasta("certs"));
        certs_ = test::CertificadosTeste::cria(Pasta("certs"));
        QDir().mkpath(Pasta("certificados"));
        // Written to the folder that Ambiente() gives as pastaCertificados; init() stores the
        // serial number and the password that belong to this file.
        a1_ = test::CriaA1Teste(certs_, Pasta("certificados/a1.pfx"));
        prefeitura_ = std::make_unique<test::FakePrefeituraNFSe>(certs_);
        QFile f(Pasta("nfse-enderecos.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A heading and one row: city, environment, URL. The 2 has to agree with the stored
        // parameter: init() sets nfse_webservice_ambiente to 1, which ConfiguracaoProvedor() turns
        // into environment 2.
        f.write("codigo_municipio,ambiente,url\n" + kSP.toUtf8() + ",2," + prefeitura_->url().toUtf8() +
                "\n");
        // Closing flushes the text, so the row is on disk before a window reads the file.
        f.close();
        QDir().mkpath(Pasta("impressos"));
        // A printer that writes to a folder instead of to paper, which lets the tests count the
        // printouts and read their text.
        print::PrinterRegistry::instance().addPrinter(
            {S("RPS"), print::SinkKind::Folder, Pasta("impressos"), print::PrinterModel::Page, 48});
    }
    // Runs before each test and also before each data row, so every row starts from a new database
    // with the same parameters, service and client.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        test::ParametrosNFSePadrao(c(), 1);
        // Comes after the defaults and replaces four of them: the certificate's serial number, its
        // password in protected form, the folder of the RPS files and the environment.
        test::DefineParametrosNFSe(c(), 1,
                                   {{S("nfse_numero_serie_certificado"), a1_.serie},
                                    {S("nfse_senha_certificado"), ProtegeSegredo(a1_.senha)},
                                    {S("nfse_pathnfse"), Pasta("nfse")},
                                    {S("nfse_webservice_ambiente"), 1}});
        // The description and the price return in the printout: one unit gives "INSTALACAO - 1 x
        // 100,00 = 100,00".
        test::InsereServicoNFSe(c(), 1, S("INSTALACAO"), S("100.00"), S("0107"), S("0.65"), S("3.00"),
                                S("1.50"));
        // The CPF is stored with its punctuation. The RPS must carry the eleven digits alone,
        // while the printout shows the punctuation again.
        cliente_ = test::InsereCliente(c(), {{S("nome"), S("MARIA SOUZA")},
                                             {S("pessoa"), S("F")},
                                             {S("cpf"), S("111.444.777-35")},
                                             {S("endereco"), S("RUA A")},
                                             {S("numero"), S("10")},
                                             {S("nome_cidade"), S("SAO PAULO")},
                                             {S("nome_estado"), S("SP")},
                                             {S("cep"), S("01001-000")},
                                             {S("email"), S("maria@example.com")}});
        // cancelaArquivoTexto() moves the shop to another city, and the member outlives that test.
        cidadeLoja_ = kSP;
        // The folder lasts for the whole run, so printouts of an earlier test would spoil the
        // counts of this one.
        for (const QString& f : Impressos())
            QFile::remove(Pasta("impressos/") + f);
    }
    // The order matters: the windows were given the connection of db_, so they are deleted first,
    // then the objects waiting in deleteLater(), and the database goes last.
    void cleanup() {
        for (const QPointer<QWidget>& j : janelas_)
            delete j.data();
        janelas_.clear();
        // Qt holds back deferred deletions until an event loop handles them; this carries them out
        // now, while the database still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db_.reset();
    }

    // The button table: "Autorizado" disables only "Transmitir", "Gerada" leaves the buttons as
    // they were, "Gerado" enables "Emitir" and "Transmitir" alone; the search has no action.
    void botoesECores() {
        const auto nota = [&](const char* status) {
            return test::InsereNotaServicoTeste(c(), {{S("status"), S(status)}});
        };
        const qint64 autorizado = nota("Autorizado"), gerada = nota("Gerada"), gerado = nota("Gerado"),
                     cancelada = nota("Cancelada");
        auto w = Abre();
        // One digit for each button, in the order of the list: 1 is enabled. "101111" thus means
        // that only the second, abandonar, is off, and "110000" that incluir and abandonar alone
        // are on.
        const auto ligados = [&] {
            QString s;
            for (QPushButton* b :
                 {w->incluir, w->abandonar, w->alterar, w->Imprimir, w->EnviarEmail, w->cancelar})
                s += b->isEnabled() ? u'1' : u'0';
            return s;
        };
        Clica(*w, autorizado);
        QCOMPARE(ligados(), S("101111"));
        // The order of the clicks is part of the test. "Gerada" keeps the buttons of the row
        // before it, so it repeats "101111" because "Autorizado" was clicked just before.
        Clica(*w, gerada);
        QCOMPARE(ligados(), S("101111"));
        Clica(*w, gerado);
        QCOMPARE(ligados(), S("110000"));
        Clica(*w, cancelada);
        QCOMPARE(ligados(), S("110000"));
        QVERIFY(!w->ConsultaSefaz->isEnabled() && !w->BtnBuscarNFSE->isEnabled());
        QCOMPARE(Fundo(*w, gerada), QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(Fundo(*w, cancelada), QColor(0xFF, 0x00, 0x00));
        // Invalid here means that the model gives no background. The row is known to be listed,
        // since it was clicked above.
        QVERIFY(!Fundo(*w, gerado).isValid());
        w->close();
    }

    // The warnings come up while the window opens, so all three answers are scripted before
    // Abre(). Each one belongs to a parameter set to null here: the certificate, the emitter's
    // city and the series.
    void preparacao() {
        test::DefineParametrosNFSe(c(), 1,
                                   {{S("nfse_numero_serie_certificado"), QVariant()},
                                    {S("nfse_serie_padrao"), QVariant()},
                                    {S("emitente_cod_cidade"), QVariant()}});
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Certificado Configurado Nos Parametros Gerais!"));
        p.expect(S("Código do Municipio do Emitente não Informado Nos Parametros Gerais!"));
        p.expect(S("Você precisa Configurar A Série Das Notas do Seu Múnicipio nos Parametros Gerais"));
        auto w = Abre();
        CONFERE(p);
        QCOMPARE(p.shown().value(0).caption, S("Verificar!"));
        w->close();
    }

    // Any environment other than 0 is homologation.
    void ambiente_data() {
        // The stored value on the left, the provider's environment on the right: 0 gives 1, while
        // 1 and 7 both give 2.
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("ambiente");
        QTest::newRow("production") << 0 << 1;
        QTest::newRow("homologation") << 1 << 2;
        QTest::newRow("any other") << 7 << 2;
    }
    void ambiente() {
        QFETCH(int, valor);
        nfse::TParametrosNFSe p;
        p.ambiente = valor;
        // QTEST compares the result with the column "ambiente" of the current row. No window or
        // certificate is needed, so the two texts stay empty.
        QTEST(nfse::ConfiguracaoProvedor(p, QString(), QString()).ambiente, "ambiente");
    }

    // A note typed in the editor the manager opened; its save builds the signed RPS into the
    // folder; transmitted, printed, made a PDF of and cancelled.
    void emiteTransmiteImprimeCancela() {
        auto w = Abre();
        QTest::mouseClick(w->incluir, Qt::LeftButton);
        QPointer<TFrmEmitirNFSE> e = w->Editor();
        QVERIFY(e && e->isVisible());
        test::MostraAtiva(*e);
        // Starts a new note in the editor; its number can be read only after this click, and every
        // later check is tied to it.
        QTest::mouseClick(e->incluir, Qt::LeftButton);
        const qint64 n = e->numero->text().toLongLong();
        test::TomadorNFSe(*e, cliente_);
        test::LinhaNFSe(*e, S("1"));
        test::ScriptedPrompts p;
        p.expect(S("Arquivo Gerado Com Sucesso!"));
        QTest::mouseClick(e->salvar, Qt::LeftButton);
        CONFERE(p);
        // The path is built from the stored name, so opening the file below also proves that the
        // database and the folder agree.
        const QString arquivo = Pasta("nfse/") + Campo(n, "nome_arquivo");
        QCOMPARE(Campo(n, "nome_arquivo"), S("RPS%1-A.xml").arg(n));
        QCOMPARE(Campo(n, "status"), S("Gerado"));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto doc = fiscal::DocumentoXml::le(f.readAll());
        // The signature is looked up by the Id of the signed element, which is "rps" and the
        // note's number: note 7 is signed as "rps7".
        QVERIFY(fiscal::VerificaAssinatura(doc, S("rps%1").arg(n)).valida);
        // Read back from the signed file: 111.444.777-35 in the client's record has become digits
        // alone.
        QCOMPARE(fiscal::LeRpsNFSe(doc.bytes()).documentoTomador, S("11144477735"));
        e->close();
        test::EsperaEventos();
        // The QPointer is null once the editor has really been deleted, not merely hidden.
        QVERIFY(!e);

        Clica(*w, n);
        QVERIFY(w->abandonar->isEnabled());
        // The same script goes on: CONFERE above has found the earlier prompt answered, so each
        // step adds what it expects just before its click.
        p.expect(S("Nota Fiscal Transmitida com Sucesso"));
        QTest::mouseClick(w->abandonar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(Campo(n, "status"), S("Autorizado"));
        QCOMPARE(Campo(n, "protocolo_nfse"), test::FakePrefeituraNFSe::Protocolo(n));
        QCOMPARE(prefeitura_->lotes().last().numero, n);
        // The signature is judged by the receiving side, so this covers the bytes that were sent,
        // not only the file in the folder.
        QVERIFY(prefeitura_->lotes().last().assinaturaValida);
        QVERIFY(!w->abandonar->isEnabled() && w->alterar->isEnabled());
        QVERIFY(!w->painelAguarde->isVisible());
        // The printout after the sending, on the station's printer.
        QCOMPARE(Impressos().size(), 1);

        p.expect(S("PDF GErado Com Sucesso"));
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        CONFERE(p);
        // The PDF lies beside the XML under the same base name: RPS7-A.xml gives RPS7-A.pdf.
        const QString pdf = Pasta("nfse/") + S("RPS%1-A.pdf").arg(n);
        const QString texto = test::pdfPages(pdf).join(u'\n');
        QVERIFY2(texto.contains(S("RECIBO PROVISÓRIO DE SERVIÇOS - RPS")), qPrintable(texto));
        QVERIFY(texto.contains(S("MARIA SOUZA")));
        QVERIFY(texto.contains(S("OFICINA TESTE LTDA")));
        QVERIFY(texto.contains(S("Protocolo: PROT%1").arg(n)));
        QVERIFY(texto.contains(S("INSTALACAO - 1 x 100,00 = 100,00")));

        QTest::mouseClick(w->Imprimir, Qt::LeftButton);
        test::EsperaEventos();
        const QStringList impressos = Impressos();
        // One file from the transmission and one from this click.
        QCOMPARE(impressos.size(), 2);
        QFile impresso(Pasta("impressos/") + impressos.last());
        QVERIFY(impresso.open(QIODevice::ReadOnly));
        QVERIFY(impresso.readAll().startsWith("%PDF"));
        QVERIFY(test::pdfPages(impresso.fileName()).join(u'\n').contains(S("111.444.777-35")));

        p.expect(S("Tem Certeza que deseja Cancelar Está Nota?"), PromptAnswer::Yes);
        p.expect(S("Nota Cancelada com Sucesso!"));
        QTest::mouseClick(w->cancelar, Qt::LeftButton);
        CONFERE(p);
        // The fake notes a cancellation as the number, a colon and 1, so note 7 is expected as
        // "7:1".
        QCOMPARE(prefeitura_->cancelamentos().last(), S("%1:1").arg(n));
        QCOMPARE(Campo(n, "status"), S("Cancelada"));
        QCOMPARE(Campo(n, "status_rps"), S("1"));
        QCOMPARE(Fundo(*w, n), QColor(0xFF, 0x00, 0x00));
        w->close();
    }

    // An empty message means that no prompt may appear, as in the answer without protocol. The
    // message for silence is only the start of the text, because what follows it is the
    // connection's own error.
    void respostas_data() {
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("rejection")
            << int(test::FakePrefeituraNFSe::Resposta::Rejeicao)
            << S("Ocorreu o Seguinte Erro na Transmissão da nota: E10 - RPS ja informado "
                 "(Verifique o RPS)");
        QTest::newRow("no protocol") << int(test::FakePrefeituraNFSe::Resposta::SemProtocolo) << QString();
        QTest::newRow("silence") << int(test::FakePrefeituraNFSe::Resposta::Silencio)
                                 << S("Ocorreu o Seguinte Erro na Transmissão da nota: ");
    }
    // Nothing changes on the note but a recorded protocol.
    void respostas() {
        QFETCH(int, resposta);
        QFETCH(QString, mensagem);
        auto w = Abre();
        const qint64 n = NotaGerada(*w);
        Clica(*w, n);
        // Sets the fake's answer to the next request, so it stands before the click that
        // transmits.
        prefeitura_->proxima(test::FakePrefeituraNFSe::Resposta(resposta));
        test::ScriptedPrompts p;
        // Silence is matched by its fixed beginning, the rejection by its whole text.
        if (resposta == int(test::FakePrefeituraNFSe::Resposta::Silencio))
            p.expectContaining(mensagem);
        else if (!mensagem.isEmpty())
            p.expect(mensagem);
        QTest::mouseClick(w->abandonar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(Campo(n, "status"), S("Gerado"));
        // The column is still null, not an empty text.
        QCOMPARE(Campo(n, "protocolo_nfse"), S("<nulo>"));
        // The automatic printout belongs to a recorded protocol, so a failed sending prints
        // nothing.
        QVERIFY(Impressos().isEmpty());
        QVERIFY(!w->painelAguarde->isVisible());
        w->close();
    }

    // The municipality of the text file: the note is marked cancelled in the database alone.
    void cancelaArquivoTexto() {
        // Both places that name the city are changed before the window opens: the environment's
        // answer and the emitter's parameter.
        cidadeLoja_ = S("3506102");
        test::DefineParametrosNFSe(c(), 1, {{S("emitente_cod_cidade"), S("3506102")}});
        const qint64 n = test::InsereNotaServicoTeste(c(), {{S("status"), S("Autorizado")}});
        // Counted beforehand because the fake still holds the cancellations of earlier tests; the
        // same count at the end shows that no request went out.
        const auto cancelamentos = prefeitura_->cancelamentos().size();
        auto w = Abre();
        // No component is created for this city, so the window has to manage the cancellation
        // without one.
        QVERIFY(!w->ACBrNFSe1());
        Clica(*w, n);
        test::ScriptedPrompts p;
        p.expect(S("Tem Certeza que deseja Cancelar Está Nota?"), PromptAnswer::No);
        QTest::mouseClick(w->cancelar, Qt::LeftButton);
        // Answering No leaves the status alone, and the same note can then be cancelled with Yes.
        QCOMPARE(Campo(n, "status"), S("Autorizado"));
        p.expect(S("Tem Certeza que deseja Cancelar Está Nota?"), PromptAnswer::Yes);
        QTest::mouseClick(w->cancelar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(Campo(n, "status"), S("Cancelada"));
        QCOMPARE(Campo(n, "status_rps"), S("1"));
        QCOMPARE(Fundo(*w, n), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(prefeitura_->cancelamentos().size(), cancelamentos);
        w->close();
    }

    // A note without a file name, or one naming a folder: the file actions refuse it.
    void semArquivo_data() {
        // A QVariant column, so that one row can store a real null. The other, "../", is not empty
        // but names a folder, so a check for an empty name would not be enough to stop it.
        QTest::addColumn<QVariant>("nome");
        QTest::newRow("none") << QVariant();
        QTest::newRow("a folder") << QVariant(S("../"));
    }
    void semArquivo() {
        QFETCH(QVariant, nome);
        const qint64 n =
            test::InsereNotaServicoTeste(c(), {{S("status"), S("Autorizado")}, {S("nome_arquivo"), nome}});
        auto w = Abre();
        Clica(*w, n);
        test::ScriptedPrompts p;
        // The two buttons refuse in different words, the PDF with a fixed message and the printout
        // with one that names the missing XML. One CONFERE at the end covers both.
        p.expect(S("Não Foi Possivel Gerar o PDF, verifique e tente novamente!"));
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        p.expectContaining(S("Arquivo XML da nota não encontrado"));
        QTest::mouseClick(w->Imprimir, Qt::LeftButton);
        CONFERE(p);
        w->close();
    }

    // "Enviar Por E-Mail " through the main window's mail: the recipient asked, the XML and the PDF
    // received by the mail server.
    void email() {
        test::FakeSmtpServer srv;
        // The host and the port lead to the fake server, whose port is asked of it at run time.
        // The password is stored protected, like that of the certificate.
        test::DefineParametrosNFSe(c(), 1,
                                   {{S("emitente_nomefantasia"), S("OFICINA TESTE")},
                                    {S("email_host"), S("127.0.0.1")},
                                    {S("email_port"), srv.porta()},
                                    {S("email_user"), S("loja@example.com")},
                                    {S("email_pass"), ProtegeSegredo(S("s3gr3do"))},
                                    {S("email_ssl"), 1}});
        // Written to the folder that the main window receives below, and saved before that window
        // exists.
        IniFile ini(pasta_.filePath(S("Email.ini")));
        ini.setValue(S("Email"), S("permite_login_sem_criptografia"), S("S"));
        ini.save();
        auto menu = std::make_unique<TFrmMenu>(c(), TFrmMenu::Opcoes{pasta_.path(), {S("tulvar")}});
        // The unique_ptr owns the window; if closing deleted it as well, it would be freed twice.
        // It has to stay alive while the manager may still send, because the environment below is
        // made from it.
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        // Starts from the main window's own environment, which brings its mail, and replaces only
        // the city, the two folders and the trusted root. The other fields stay as the main window
        // gives them.
        TAmbienteGerenciadorNFSe a = AmbienteGerenciadorNFSe(*menu);
        const TAmbienteGerenciadorNFSe t = Ambiente();
        a.codCidadeLoja = t.codCidadeLoja;
        a.pastaPrograma = t.pastaPrograma;
        a.pastaCertificados = t.pastaCertificados;
        a.arquivoRaizesConfiaveis = t.arquivoRaizesConfiaveis;
        auto w = Abre(std::move(a));
        const qint64 n = NotaGerada(*w);
        // Records a protocol without a transmission, which moves the note out of "Gerado", the
        // status where EnviarEmail is disabled. The list is read again so that the click sees the
        // new status.
        nfse::AtualizaSituacaoNota(c(), n, S("PROT9"));
        w->AtualizaLista();
        Clica(*w, n);
        QVERIFY(w->EnviarEmail->isEnabled());
        test::ScriptedPrompts p;
        // The prompt must offer the address of the client's record; a different one is typed, and
        // the server must receive the typed one.
        p.expectInput(S("Enviar e-mail"), S("Destinatário"), S("maria@example.com"),
                      S("cliente@example.com"));
        p.expect(S("Email enviado com sucesso!"));
        QTest::mouseClick(w->EnviarEmail, Qt::LeftButton);
        // The wait keeps the event loop running, so work begun by the click can go on after it
        // returns. It ends as soon as a prompt has been recorded, after 20 seconds at the latest.
        QVERIFY(QTest::qWaitFor([&] { return p.shown().size() >= 1; }, 20000));
        CONFERE(p);
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{S("cliente@example.com")});
        const auto partes = test::PartesRecebidas(s[0].dados);
        // Three parts: the attachments are looked for in the second, the XML, and in the third,
        // the PDF.
        QCOMPARE(partes.size(), 3);
        QVERIFY(partes[1].contains(S("RPS%1-A.xml").arg(n).toUtf8()));
        QVERIFY(partes[2].contains(S("RPS%1-A.pdf").arg(n).toUtf8()));
        QFile xml(Pasta("nfse/") + S("RPS%1-A.xml").arg(n));
        QVERIFY(xml.open(QIODevice::ReadOnly));
        // The decoded attachment must equal the file byte for byte, since the signature would not
        // survive a change to the signed content.
        QCOMPARE(test::CorpoParteRecebida(partes[1]), xml.readAll());
        w->close();
    }
};

// Makes the QApplication that the widgets need and runs the private slots. The .moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TstFrmGerenciarNFSE)
#include "tst_frmgerenciarnfse.moc"
