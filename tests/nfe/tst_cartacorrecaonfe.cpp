// Correction letters against the fake authority over real HTTPS, with the letters in a real
// database: the numbering per store and key, the short text, the file name, the printout and the
// e-mail of a letter known only by its stored text, the dialog worked by keys and clicks, and the
// event printouts' PDF text.

#include "nfe/CartaCorrecaoNFe.h"
#include "nfe/EventoImpressoNFe.h"
#include "nfe/uFrmCartaCorrecaoNfe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/report/Render.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/DanfeTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/Golden.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::nfe;

namespace {
// Decodes a literal as UTF-8, so accented texts compare equal with what the dialog, the database
// and the printouts give back.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The reason the authority gives for a registered event. It is expected both as the message of the
// transmission's result and as the prompt shown by the dialog.
const QString kRegistrado = S("Evento registrado e vinculado a NF-e");

// A registered event as the authority files it, with fixed clocks, for the printouts' golden text.
QByteArray EventoFixo(const QString& chave, bool carta) {
    // Only the detail block, the event type and the sequence differ between the two documents. The
    // conditions of use come from the library and not from a copy, so a change to that text shows
    // up in the golden comparison of the letter.
    const QByteArray det =
        carta ? "<detEvento versao=\"1.00\"><descEvento>Carta de Correção</descEvento>"
                "<xCorrecao>Endereço de entrega: Rua das Flores, 10 - fundos</xCorrecao><xCondUso>" +
                    fiscal::CondicoesUsoCartaCorrecao().toUtf8() + "</xCondUso></detEvento>"
              : QByteArray(
                    "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
                    "<nProt>135260000000001</nProt><xJust>Venda desfeita pelo cliente</xJust></detEvento>");
    const QByteArray tipo = carta ? "110110" : "110111";
    const QByteArray seq = carta ? "2" : "1";
    // The Id is "ID", the type, the key and a two-digit sequence, so the letter ends in "02" and
    // the cancellation in "01". The "0" is fixed, so seq has to stay a single digit.
    return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento "
           "versao=\"1.00\">"
           "<infEvento Id=\"ID" +
           tipo + chave.toUtf8() + "0" + seq +
           "\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + chave.toUtf8() +
           "</chNFe><dhEvento>2026-12-18T10:20:30-03:00</dhEvento><tpEvento>" + tipo +
           "</tpEvento><nSeqEvento>" + seq + "</nSeqEvento><verEvento>1.00</verEvento>" + det +
           "</infEvento></evento><retEvento "
           "versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP-1</verAplic>"
           "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a "
           "NF-e</xMotivo><chNFe>" +
           chave.toUtf8() + "</chNFe><tpEvento>" + tipo + "</tpEvento><nSeqEvento>" + seq +
           "</nSeqEvento><dhRegEvento>2026-12-18T10:20:31-03:00</dhRegEvento><nProt>135260000000077</nProt>"
           "</infEvento></retEvento></procEventoNFe>";
}
} // namespace

// Works at two levels on one fixture: Transmite calls the transmission directly, and dialogo
// drives the same work through the window. The authority and the database are new for each test
// and data row; the certificates and dir_ are shared by the whole run.
class TstCartaCorrecaoNFe : public QObject {
    Q_OBJECT
    test::AutoridadeNFeTeste aut_;
    QTemporaryDir dir_;
    std::unique_ptr<test::TestDatabase> db_;

    fiscal::CertificadoA1 Certificado() { return aut_.certificado(); }
    fiscal::ClienteNFe Cliente() { return aut_.cliente(); }
    test::FakeSefaz& Sefaz() { return *aut_.sefaz; }
    // Valid only between init and cleanup, as db_ is created in the first and destroyed in the
    // second.
    db::Connection& C() { return db_->conn(); }
    // Note `numero` of `loja` authorised by the fake authority, to a company customer.
    QString NotaAutorizada(qint64 numero, int loja = 1) {
        // The document sent is numbered numero + 100 * loja, so note 7 becomes 107 for store 1 and
        // 207 for store 2. That gives the stores different keys while both rows in nota1 still say
        // 7, which duasLojas depends on.
        const fiscal::NFeAssinada a = test::NFCeAssinadaTeste(numero + 100 * loja, Certificado());
        const fiscal::RetornoNFe r = Cliente().autoriza(a.xml, numero);
        // The CNPJ is stored with its punctuation, and both the kept letter and the dialog are
        // expected to show it in exactly this form.
        const qint64 cliente = test::InsereCliente(
            C(), S("MERCADO BOM PRECO LTDA"), {{S("pessoa"), S("J")}, {S("cnpj"), S("12.345.678/0001-95")}});
        // The key is stored with two trailing spaces on purpose, while the bare key is returned to
        // the caller. The tests compare with the bare one, so the code that reads the note has to
        // trim it.
        test::InsereLinha(C(), S("nota1"),
                          {{S("numero"), numero},
                           {S("loja"), loja},
                           {S("emissao"), Clock::today()},
                           {S("codigo_cliente"), cliente},
                           {S("chave_nfe"), QString(r.chave + S("  "))},
                           {S("protocolo_nfe"), r.protocolo},
                           {S("status"), S("Autorizado o uso da NF-e")},
                           {S("cstat"), 100}});
        return r.chave;
    }
    // A letter kept earlier, as the dialog leaves it.
    void CartaAnterior(qint64 numero, int loja, const QString& chave, int seq, qint64 pk) {
        // The row has no status, protocol or event, yet it must still use up its number: a kept
        // attempt counts whether or not it was registered.
        test::InsereLinha(C(), S("correcao_nfe"),
                          {{S("pk"), pk},
                           {S("loja"), loja},
                           {S("numero_nota"), numero},
                           {S("chave_nfe"), chave},
                           {S("seq_evento"), seq},
                           {S("descricao"), S("Correcao anterior do texto")}});
    }
    // Reads the note anew from the database on each call and hands over a factory for the client.
    // It passes no output folder, so what a transmission leaves behind is to be looked for in the
    // database.
    ResultadoCartaCorrecao Transmite(qint64 numero, int loja, const QString& texto) {
        return TransmiteCartaCorrecao(C(), LeNotaCartaCorrecao(C(), {numero, loja}), texto, Clock::today(),
                                      {S("11.222.333/0001-81")}, [this] { return Cliente(); });
    }
    QStringList Linhas(const QString& sql) { return test::LinhasConsulta(C(), sql); }
    // Gives the folder in which a letter's file is looked for or written. init deletes it, so it
    // may not exist when a test starts.
    ConfigSaidasNFe Saidas() {
        ConfigSaidasNFe s;
        s.pathNFe = dir_.filePath(S("NFe"));
        return s;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(aut_.criaCertificados());
    }
    void init() {
        aut_.inicia();
        db_ = std::make_unique<test::TestDatabase>();
        // Without this, a letter file written by one test could satisfy or spoil the existence
        // checks of another, because dir_ lives as long as the test object.
        QDir(dir_.filePath(S("NFe"))).removeRecursively();
    }
    void cleanup() {
        db_.reset();
        aut_.para();
    }

    // The column sequencia is expected in four places: the result, the stored row, the file name
    // and the authority's list. The short text has a number too, even though nothing is sent for
    // it.
    void transmissao_data() {
        QTest::addColumn<int>("anteriores"); // letters 1..n kept before
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("recusa");    // a refusal scripted at the authority; 0: none
        QTest::addColumn<int>("tipo");      // ResultadoCartaCorrecao::Tipo
        QTest::addColumn<int>("sequencia"); // the number kept, sent and named
        QTest::addColumn<bool>("enviada");
        // "Volume: 3 caixa" has exactly 15 characters (7 + 1 + 1 + 1 + 5) and is sent; "Volume: 3
        // caix" has 14 and is only kept. Changing either text moves the row off the limit.
        QTest::newRow("the first letter, 15 characters")
            << 0 << S("Volume: 3 caixa") << 0 << int(ResultadoCartaCorrecao::Tipo::Registrada) << 1 << true;
        QTest::newRow("the second is named 02") << 1 << S("Volume: 3 caixas de papelao") << 0
                                                << int(ResultadoCartaCorrecao::Tipo::Registrada) << 2 << true;
        QTest::newRow("after two, the third") << 2 << S("Volume: 3 caixas de papelao") << 0
                                              << int(ResultadoCartaCorrecao::Tipo::Registrada) << 3 << true;
        QTest::newRow("14 characters: kept, not sent")
            << 0 << S("Volume: 3 caix") << 0 << int(ResultadoCartaCorrecao::Tipo::TextoCurto) << 1 << false;
        // With one letter before it the refused attempt is number 2, and it goes on to occupy that
        // number, so the following one would be 3.
        QTest::newRow("refused: kept without status")
            << 1 << S("Volume: 3 caixas de papelao") << 594 << int(ResultadoCartaCorrecao::Tipo::Recusada)
            << 2 << true;
    }
    void transmissao() {
        QFETCH(int, anteriores);
        QFETCH(QString, texto);
        QFETCH(int, recusa);
        QFETCH(int, tipo);
        QFETCH(int, sequencia);
        QFETCH(bool, enviada);
        const QString chave = NotaAutorizada(7);
        // Numbers and pk both run from 1, so with two earlier letters the new one is expected to
        // be the third. These letters exist only in the database and must not appear in the
        // authority's list.
        for (int i = 1; i <= anteriores; ++i)
            CartaAnterior(7, 1, chave, i, i);
        if (recusa)
            Sefaz().rejeitaProximoEvento(recusa, S("Rejeição: Sequencial do evento maior que o permitido"));
        // Read after the note was authorised, because that request would otherwise pass for the
        // sending of the letter.
        const int antes = Sefaz().requisicoes();
        const ResultadoCartaCorrecao r = Transmite(7, 1, texto);
        QCOMPARE(int(r.tipo), tipo);
        QCOMPARE(r.sequencia, sequencia);
        QCOMPARE(Sefaz().requisicoes() > antes, enviada);
        // The sequence is padded to two digits: letter 2 gives "110110", the key, "02" and
        // "-procEventoNFe.xml".
        const QString nome = S("110110") + chave + QString::number(sequencia).rightJustified(2, u'0') +
                             S("-procEventoNFe.xml");
        const bool registrada = tipo == int(ResultadoCartaCorrecao::Tipo::Registrada);
        // Follows the column order of the query below. A letter that was not registered keeps its
        // number, the customer's document, the text and the key, and reads "2||f||f|" and so on
        // for the parts that only an accepted event fills.
        const QStringList esperada{QString::number(sequencia),
                                   registrada ? S("Autorizado o uso da CC-e") : QString(),
                                   registrada ? S("t") : S("f"),
                                   registrada ? nome : QString(),
                                   registrada ? S("t") : S("f"),
                                   S("12.345.678/0001-95"),
                                   texto,
                                   chave};
        // Selecting by pk alone is enough here, as the test uses one store; pk is unique within a
        // store and not across stores.
        const QStringList gravada =
            Linhas(S("select seq_evento, coalesce(status, ''), coalesce(protocolo_cce, '') <> '', "
                     "coalesce(nome_arquivo_cce, ''), coalesce(arquivo_transmitido, '') <> '', cpf_cnpj, "
                     "descricao, chave_nfe from correcao_nfe where pk = %1")
                       .arg(r.pk));
        QCOMPARE(gravada, QStringList{esperada.join(u'|')});
        // The authority lists a letter as key and sequence, for example the key followed by "|1".
        // Refused and short letters must be absent.
        QCOMPARE(Sefaz().cartasCorrecao(),
                 registrada ? QStringList{chave + u'|' + QString::number(sequencia)} : QStringList());
        // Three sources of text: the authority's reason for a registered letter, its reason for a
        // refusal, and the program's own message when the text was too short to send.
        QCOMPARE(r.mensagem, registrada ? kRegistrado
                             : enviada  ? S("Rejeição: Sequencial do evento maior que o permitido")
                                        : MensagemCorrecaoCurta());
        // Whatever happened, the attempt counts for the next number.
        QCOMPARE(SequenciaCartaCorrecao(C(), 1, chave), sequencia + 1);
    }

    // Each store numbers the letters of its own note: the same number in another store is
    // another note.
    void duasLojas() {
        // Both notes are number 7 and differ in store and key. The two letters kept for store 2
        // must not push the numbering of store 1, whose first letter gets 1, while store 2 goes on
        // with 3.
        const QString chave1 = NotaAutorizada(7, 1);
        const QString chave2 = NotaAutorizada(7, 2);
        CartaAnterior(7, 2, chave2, 1, 1);
        CartaAnterior(7, 2, chave2, 2, 2);
        QCOMPARE(Transmite(7, 1, S("Volume: 3 caixas de papelao")).sequencia, 1);
        const ResultadoCartaCorrecao r2 = Transmite(7, 2, S("Volume: 4 caixas de papelao"));
        QCOMPARE(r2.sequencia, 3);
        // The pk also counts per store: the third row of store 2 gets 3 even though the table
        // holds four rows, and pk 1 occurs once in each store.
        QCOMPARE(r2.pk, 3);
        QCOMPARE(
            Linhas(S("select loja || ':' || pk || ':' || seq_evento from correcao_nfe order by loja, pk")),
            (QStringList{S("1:1:1"), S("2:1:1"), S("2:2:2"), S("2:3:3")}));
    }

    // A letter whose event is only in the database prints, and mails with its file written first;
    // one with neither says so.
    void impressaoEEmailDoTexto() {
        const QString chave = NotaAutorizada(7);
        const ResultadoCartaCorrecao r = Transmite(7, 1, S("Endereço de entrega: Rua das Flores, 10"));
        QCOMPARE(int(r.tipo), int(ResultadoCartaCorrecao::Tipo::Registrada));
        // Only works out where the file would be. The check below it confirms that transmitting
        // left no file there, so what follows has to start from the stored text.
        const QString arquivo =
            CaminhoCartaCorrecao(Saidas().pathNFe, Clock::today(), NomeArquivoCartaCorrecao(chave, 1));
        QVERIFY(!QFile::exists(arquivo));

        QStringList impresso;
        QString impressora;
        // Captures the printed lines and the printer's name into locals by reference, so it must
        // be taken off again before the test ends, as is done right after printing.
        report::setDirectPrintHandler([&](const report::PageDump& d, const QString& nome) {
            impresso = d.lines();
            impressora = nome;
        });
        ConfigSaidasNFe s = Saidas();
        s.danfe.Impressora = S("Laser da loja");
        ImprimeCartaCorrecao(C(), 1, r.pk, s);
        report::setDirectPrintHandler({});
        QCOMPARE(impressora, S("Laser da loja"));
        QVERIFY(impresso.contains(S("CARTA DE CORREÇÃO ELETRÔNICA")));
        QVERIFY(impresso.contains(S("Endereço de entrega: Rua das Flores, 10")));
        QVERIFY(impresso.contains(ChaveFormatada(chave)));
        // Printing must not write the file as a side effect; the mail step below has to be the one
        // that creates it.
        QVERIFY(!QFile::exists(arquivo));

        test::FakeSmtpServer smtp;
        ConfigEmailNFe e;
        e.conta = TContaEmail{S("127.0.0.1"),  S("s3gr3do"), S("loja@teste.com.br"),
                              S("Loja Teste"), smtp.porta(), 1};
        e.assunto = S("Carta de correcao");
        e.mensagem = S("Segue a carta de correção.");
        e.permiteLoginSemCriptografia = true;
        // Has to write the file before it can attach it, which the checks below confirm: the file
        // exists and the attachment equals it byte for byte.
        EnviaCartaCorrecaoPorEmail(C(), 1, r.pk, S("maria@cliente.com.br"), Saidas(), e);
        QVERIFY(QFile::exists(arquivo));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray gravado = f.readAll();
        QVERIFY(gravado.startsWith("<procEventoNFe"));
        const auto sessoes = smtp.sessoes(1);
        QCOMPARE(sessoes.size(), 1);
        QCOMPARE(sessoes[0].destinatarios, QStringList{S("maria@cliente.com.br")});
        QVERIFY(test::CabecalhoRecebido(sessoes[0].dados).contains("Subject: Carta de correcao\r\n"));
        const auto partes = test::PartesRecebidas(sessoes[0].dados);
        // Two parts are expected, the message text and then the letter, so index 1 is the
        // attachment and must carry the letter's file name.
        QCOMPARE(partes.size(), 2);
        QVERIFY(partes[1].contains(NomeArquivoCartaCorrecao(chave, 1).toUtf8()));
        QCOMPARE(test::CorpoParteRecebida(partes[1]), gravado);

        // A refused attempt has neither text nor file.
        Sefaz().rejeitaProximoEvento(594, S("Rejeição: Sequencial do evento maior que o permitido"));
        // The refused attempt is stored with its own pk but without an event, and so gives print
        // and mail nothing to work from.
        const ResultadoCartaCorrecao recusada = Transmite(7, 1, S("Volume: 3 caixas de papelao"));
        QVERIFY_THROWS_EXCEPTION(Failure, ImprimeCartaCorrecao(C(), 1, recusada.pk, s));
        // The macro used for printing checks only the type of the exception. The explicit try and
        // catch allows the message to be compared as well.
        try {
            EnviaCartaCorrecaoPorEmail(C(), 1, recusada.pk, S("maria@cliente.com.br"), Saidas(), e);
            QFAIL("sent a letter without its event");
        } catch (const Failure& falha) {
            QCOMPARE(falha.message(),
                     S("Arquivo não encontrado, favor entre em contato com o seu programador"));
        }
    }

    // The dialog by the clerk's keys: a letter registered, a short text, a refusal, then the
    // second tab listing all three attempts.
    void dialogo() {
        const QString chave = NotaAutorizada(7);
        // Collects what the dialog needs from outside as functions: the output settings, the
        // client and the choice of folder. The lambdas refer to locals of this test, which are
        // declared before the dialog and so outlive it.
        TAmbienteCartaCorrecao a;
        a.carta.cnpj = S("11.222.333/0001-81");
        a.saidas = [this] { return Saidas(); };
        a.cliente = [this] { return Cliente(); };
        const QString pasta = dir_.filePath(S("pdf"));
        QDir().mkpath(pasta);
        QString titulo;
        // Takes the place of the folder chooser: it records the title asked for and answers with a
        // folder that already exists.
        a.pasta = [&](const QString& t) {
            titulo = t;
            return pasta;
        };
        TFrmCartaCorrecaoNfe d(C(), {7, 1}, a);
        d.show();
        // Keyboard focus is reliable only once the window is active, and both the focus check and
        // the typing below depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.windowTitle(), S("Carta de Correção da NFe"));
        QCOMPARE(d.paginas->tabText(d.paginas->currentIndex()), S("Nova CCe"));
        QCOMPARE(d.lbChave->text(), chave);
        QCOMPARE(d.lbRazao->text(), S("MERCADO BOM PRECO LTDA"));
        QCOMPARE(d.lbCnpj->text(), S("12.345.678/0001-95"));
        QCOMPARE(d.lbSequencia->text(), S("1"));
        QCOMPARE(QApplication::focusWidget(), d.descricao);

        // One attempt as the clerk makes it: the text is typed into the focused box, the button is
        // clicked and a single message is expected. It also checks that the button is enabled
        // again afterwards, since the next attempt needs it.
        const auto envia = [&](const QString& texto, const QString& mensagem) {
            test::ScriptedPrompts p;
            p.expect(mensagem);
            d.descricao->setFocus();
            test::DigitaNoFoco(texto);
            QTest::mouseClick(d.cxButton1, Qt::LeftButton);
            CONFERE(p);
            QVERIFY(d.cxButton1->isEnabled());
        };
        envia(S("Volume: 3 caixas de papelao"), kRegistrado);
        // A registered letter empties the box and moves the number shown from 1 to 2, so the next
        // text can be typed straight in.
        QCOMPARE(d.descricao->toPlainText(), QString());
        QCOMPARE(d.lbSequencia->text(), S("2"));
        envia(S("curto demais"), MensagemCorrecaoCurta());
        Sefaz().rejeitaProximoEvento(594, S("Rejeição: Sequencial do evento maior que o permitido"));
        // After the short text the test empties the box itself, so that the new text is not joined
        // to the old one.
        d.descricao->clear();
        envia(S("Peso liquido: 12,5 kg"), S("Rejeição: Sequencial do evento maior que o permitido"));
        // Three attempts used the numbers 1, 2 and 3, although only the first was registered, so
        // the next one shown is 4.
        QCOMPARE(d.lbSequencia->text(), S("4"));

        {
            // An empty script: opening the second tab must list the letters without showing any
            // prompt.
            test::ScriptedPrompts nenhuma;
            QTest::mouseClick(d.paginas->tabBar(), Qt::LeftButton, {},
                              d.paginas->tabBar()->tabRect(1).center());
            CONFERE(nenhuma);
        }
        QCOMPARE(d.paginas->currentIndex(), 1);
        QCOMPARE(d.lbCorrecoes->text(), S("Correções Efetuadas para a Nota: 7"));
        QCOMPARE(d.grade->rowCount(), 3);
        QStringList linhas;
        // Column 1 holds the sequence and column 5 the status, so a letter without a registered
        // event reads "2|" with nothing after the bar.
        for (int i = 0; i < 3; ++i)
            linhas << d.grade->item(i, 1)->text() + u'|' + d.grade->item(i, 5)->text();
        QCOMPARE(linhas, (QStringList{S("1|Autorizado o uso da CC-e"), S("2|"), S("3|")}));

        // "Gerar PDF" on the registered letter, into the chosen folder; "Imprimir" on a refused one.
        QTest::mouseClick(d.grade->viewport(), Qt::LeftButton, {},
                          d.grade->visualItemRect(d.grade->item(0, 0)).center());
        {
            test::ScriptedPrompts p;
            p.expect(S("PDF Gerado com sucesso!"));
            QTest::mouseClick(d.cxButton2, Qt::LeftButton);
            CONFERE(p);
        }
        QCOMPARE(titulo, S("Selecione A Pasta onde Deseja Salvar o PDF"));
        // The PDF takes the name of the event's file with another extension, and its "01" shows
        // that the selected first row was used.
        const QString pdf = QDir(pasta).filePath(S("110110") + chave + S("01-procEventoNFe.pdf"));
        QVERIFY(test::pdfPages(pdf).join(u' ').contains(S("Volume: 3 caixas de papelao")));
        // Row 1 of the grid is letter 2, the short text that was kept and never sent. It has no
        // event to print, so the click must end in the message and not in a printout.
        QTest::mouseClick(d.grade->viewport(), Qt::LeftButton, {},
                          d.grade->visualItemRect(d.grade->item(1, 0)).center());
        {
            test::ScriptedPrompts p;
            p.expectContaining(S("Arquivo não encontrado, favor entre em contato com o seu programador"));
            QTest::mouseClick(d.cxButton3, Qt::LeftButton);
            CONFERE(p);
        }
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    // Both rows go through the same code on fixed input, one for each branch of EventoFixo, and
    // each has its own golden file.
    void impressosGolden_data() {
        QTest::addColumn<bool>("carta");
        QTest::addColumn<QString>("golden");
        QTest::newRow("cancellation") << false << S("evento-cancelamento.txt");
        QTest::newRow("correction letter") << true << S("evento-carta-correcao.txt");
    }
    void impressosGolden() {
        QFETCH(bool, carta);
        QFETCH(QString, golden);
        const QByteArray doc = test::XmlDanfeTeste(test::CasoDanfe::Vista);
        // The key is computed from the same test note that doc is made from, so the event and the
        // document handed to the report belong together.
        const QString chave = fiscal::ChaveDe(test::NotaDanfeTeste(test::CasoDanfe::Vista));
        // The report is built from the two documents alone. No database row or authority answer
        // enters it, which keeps today's date and new protocols out of the compared text.
        report::Report r = RelatorioEventoNFe(LeDadosEventoNFe(EventoFixo(chave, carta), doc));
        const QString pdf = dir_.filePath(golden + S(".pdf"));
        report::writePdf(r, pdf);
        // Pages are joined with a form feed, so text that moves to another page changes the result
        // as much as altered wording does.
        TULVAR_COMPARE_GOLDEN(test::pdfLayoutPages(pdf).join(u'\f').toUtf8(), golden);
    }
};

// Creates the application object that the dialog's widgets need and runs the private slots. The
// moc include that follows is required because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstCartaCorrecaoNFe)
#include "tst_cartacorrecaonfe.moc"
