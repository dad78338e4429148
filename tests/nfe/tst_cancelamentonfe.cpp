// "Cancelar NFE" and "Inutilizar Faixa de Numeração" worked through their boxes against the fake
// authority over real HTTPS, with the notes in a real database: what is asked, what is sent and
// what is recorded on `nota1`, store by store.

#include "nfe/CancelamentoNFe.h"
#include "nfe/DanfeNFe.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "platform/report/Render.h"
#include "tests/support/AutoridadeNFeTeste.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TransmissaoNFeTeste.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;

namespace {
// Decodes a literal as UTF-8, so accented prompts such as "mínimo" and the column names reach Qt
// as the characters written in the source, whatever the platform's local 8-bit encoding.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The trailing space belongs to the box title as the tests expect it; trimming it here changes the
// title scripted for all three boxes of the range.
const QString kCaixa = S("WebServices Inutilização ");
// Looked for as a part of the message shown, through expectContaining, because this refusal may
// carry more text than the sentence held here; the other messages go through expect.
const QString kUsado = S("Um numero da faixa ja foi utilizado!");
const QString kProblema = S("Ocorreu Algum Problena Na Inutilização, Verifique se a numeração informada "
                            "realmente não foi Utilizada!");
} // namespace

// The certificates and dir_ last for the whole run, while the authority and the database are
// started anew by init for each test and data row. That is why the tests can all reuse note 7 of
// store 1 and count requests without regard to one another.
class TstCancelamentoNFe : public QObject {
    Q_OBJECT
    test::AutoridadeNFeTeste aut_;
    QTemporaryDir dir_;
    std::unique_ptr<test::TestDatabase> db_;
    // Time limit that Cliente() reads each time it builds a client, so a change affects clients
    // built afterwards and not those already made. cancelamento lowers it for the unanswered send,
    // and init puts it back to 10000.
    int tempoTotalMs_ = 10000;

    fiscal::CertificadoA1 Certificado() { return aut_.certificado(); }
    // Builds a new client per call from the current time limit. It serves both the set-up steps of
    // the tests and, through Fabrica(), the code under test, so both talk to the same fake
    // authority.
    fiscal::ClienteNFe Cliente() { return aut_.cliente(tempoTotalMs_, dir_.filePath(S("Transmitidas"))); }
    ::nfe::TClienteAutoridadeNFe Fabrica() {
        // The client is built when the code under test calls the factory, not when Fabrica() runs,
        // so it picks up the time limit in force at that moment. The context argument is not used,
        // and the lambda holds this, so it must not outlive the test object.
        return [this](::nfe::TContextoGerenciadorNFe&) { return Cliente(); };
    }
    ::nfe::TContextoGerenciadorNFe Contexto(int loja = 1) {
        ::nfe::TContextoGerenciadorNFe ctx;
        // A bare pointer into db_: the context must be dropped before cleanup resets the database.
        // The tests keep it as a local, which ensures that.
        ctx.conexao = &db_->conn();
        ctx.loja = loja;
        // Counts the refreshes of the list instead of drawing one, so that cancelamento can
        // require exactly one per attempt that goes past the local checks.
        ctx.atualizaLista = [this] { ++atualizacoes_; };
        return ctx;
    }
    // Inserts the settings row of one store. The series given here is the one inutilizacao expects
    // back from the authority: Parametros(2, 2) leads to a granted range that reads "|55|2|5|6".
    void Parametros(int loja, int serie = 1) {
        test::InsereLinha(db_->conn(), S("parametros_nota"),
                          test::Junta(test::ParametrosNFe55Base(1, loja),
                                      {{S("geral_serie"), serie}, {S("geral_pathnfe"), dir_.path()}}));
    }
    // Inserts a bare note of today with no key and no protocol unless outras brings them. Values
    // in outras have to win over the defaults, since NotaAutorizada passes its own emissao to get
    // a note of yesterday.
    void Nota(qint64 numero, int loja, const QVariantMap& outras = {}) {
        test::InsereLinha(
            db_->conn(), S("nota1"),
            test::Junta({{S("numero"), numero}, {S("loja"), loja}, {S("emissao"), Clock::today()}}, outras));
    }
    // A note authorised by the fake authority and stored as the manager leaves it.
    void NotaAutorizada(qint64 numero, const QDate& emissao) {
        // The steps depend on one another: the document is signed, the authority grants it, and
        // only then is the row written with the key and protocol that came back. Made-up values
        // would not match a note the fake authority knows when the cancellation event arrives.
        const fiscal::NFeAssinada a = test::NFCeAssinadaTeste(numero, Certificado());
        const fiscal::RetornoNFe r = Cliente().autoriza(a.xml, numero);
        QVERIFY(r.autorizada());
        Nota(numero, 1,
             {{S("emissao"), emissao},
              {S("chave_nfe"), r.chave},
              {S("protocolo_nfe"), r.protocolo},
              {S("arquivo_gerado"), QString::fromUtf8(a.xml)},
              {S("status"), S("Autorizado o uso da NF-e")}});
    }
    // The note's stock as its transmission left it: products 1 (2 by 5102) and 3 (2.5 by 5405)
    // taken from 10, product 2 (5949) not taken.
    void EstoqueTomado(qint64 numero, int loja = 1) {
        // Needs the note's row to exist already, because the last statement only updates it. The
        // item pk is product + 100 * store, so store 1 gets 101 to 103 and store 2 gets 201 to 203
        // and the two sets cannot collide.
        test::EstoqueTransmissaoNFe(db_->conn());
        for (auto [produto, cfop, qtd] :
             {std::tuple{1, 5102, S("2")}, {2, 5949, S("1")}, {3, 5405, S("2.5")}})
            test::InsereLinha(db_->conn(), S("nota2"),
                              test::Junta(test::ItemNFe55Base(), {{S("pk"), produto + 100 * loja},
                                                                  {S("numero"), numero},
                                                                  {S("loja"), loja},
                                                                  {S("codigo_produto"), produto},
                                                                  {S("cfop"), cfop},
                                                                  {S("qtd"), qtd}}));
        // Takes the stock by hand: 10 - 2 = 8 for product 1, 10 - 2.5 = 7.5 for product 3, and
        // product 2 keeps 10 through the else branch. These are the 8.00, 10.00 and 7.50 that the
        // tests compare with.
        db_->conn().exec(
            S("update produtos set estoque = estoque - case codigo when 1 then 2 when 3 then 2.5 "
              "else 0 end"));
        // Sets the mark on the note of this store alone. devolucaoDeEstoque relies on that: after
        // EstoqueTomado(7, 2), note 7 of store 1 is still unmarked and must give nothing back.
        db_->conn().exec(S("update nota1 set estoque_baixado = true where numero = :n and loja = :l"),
                         {{S("n"), numero}, {S("l"), loja}});
    }
    // Gives one string per row with the columns joined by '|', which is why the tests pick values
    // with section(u'|', n, n) and see booleans computed in SQL as "t" or "f".
    QStringList Linhas(const QString& sql) { return test::LinhasConsulta(db_->conn(), sql); }
    int atualizacoes_ = 0;

private Q_SLOTS:
    // Runs once, before the first init, because the authority that init starts uses the
    // certificates made here.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(aut_.criaCertificados());
    }
    // Qt Test calls this before each data row too, so no row sees the notes, stock, refresh count
    // or shortened time limit left by the one before it.
    void init() {
        aut_.inicia();
        db_ = std::make_unique<test::TestDatabase>();
        atualizacoes_ = 0;
        tempoTotalMs_ = 10000;
    }
    // Qt Test also calls this after a row that failed, so the database and the authority are
    // released whatever the outcome.
    void cleanup() {
        db_.reset();
        aut_.para();
    }

    // The column resposta selects what cancelamento scripts: 155 and 501 set up the authority, -1
    // stages a lost answer, and 135 and 0 need no set-up. A row with 0 must also leave the
    // authority's request count unchanged.
    void cancelamento_data() {
        QTest::addColumn<int>("diasAtras"); // the note's emissao before today
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<int>("resposta");     // 135, 155, another code; 0: the send raises
        QTest::addColumn<bool>("cancelada");   // recorded as cancelled
        QTest::addColumn<QString>("mensagem"); // the last message shown
        // "Erro de digitac" is exactly 15 characters long (4 + 1 + 2 + 1 + 7) and passes; the next
        // row drops the last letter, has 14 and is refused before anything is sent. Editing either
        // text moves the row off the limit.
        QTest::newRow("15 characters, today: no warning")
            << 0 << S("Erro de digitac") << 135 << true << S("Nota Fiscal Cancelada Com Sucesso");
        QTest::newRow("14 characters refused") << 0 << S("Erro de digita") << 0 << false
                                               << S("A Justificativa deve possuir no mínimo 15 caracteres");
        QTest::newRow("yesterday: the warning, then cancelled")
            << 1 << S("Venda desfeita pelo cliente") << 135 << true << S("Nota Fiscal Cancelada Com Sucesso");
        QTest::newRow("155 recorded as 135")
            << 0 << S("Venda desfeita pelo cliente") << 155 << true << S("Nota Fiscal Cancelada Com Sucesso");
        // There is no space between "501" and "Motivo" in the expected message, and the comparison
        // needs it that way.
        QTest::newRow("another code: nothing written")
            << 0 << S("Venda desfeita pelo cliente") << 501 << false
            << S("Código: 501Motivo: Rejeição: Prazo de cancelamento superior ao previsto");
        QTest::newRow("send raises, the query finds 101")
            << 0 << S("Venda desfeita pelo cliente") << -1 << true << S("Nota Fiscal Cancelada Com Sucesso");
    }
    void cancelamento() {
        QFETCH(int, diasAtras);
        QFETCH(QString, justificativa);
        QFETCH(int, resposta);
        QFETCH(bool, cancelada);
        QFETCH(QString, mensagem);
        Parametros(1);
        NotaAutorizada(7, Clock::today().addDays(-diasAtras));
        EstoqueTomado(7);
        // Key and protocol are read back from the row, so the event staged below and the later
        // comparison with canceladas() use what CancelaNFe itself will find.
        const QStringList nota = Linhas(S("select chave_nfe, protocolo_nfe from nota1 where numero = 7"));
        const QString chave = nota.first().section(u'|', 0, 0);
        QString protocoloEsperado;
        if (resposta == 155)
            aut_.sefaz->cancelaForaDePrazo(true);
        if (resposta == 501)
            aut_.sefaz->rejeitaProximoEvento(501, S("Rejeição: Prazo de cancelamento superior ao previsto"));
        // Stages a cancellation that is registered but unanswered. The test sends its own event
        // for the note first, then has the authority keep silent on the next request, which is the
        // one CancelaNFe makes. Calling silenciaProxima before enviaEvento would silence the
        // test's own event instead.
        if (resposta == -1) {
            // The event reached the authority but its answer never came back.
            fiscal::ClienteNFe c = Cliente();
            fiscal::DocumentoXml ev =
                fiscal::MontaEventoCancelamento({chave, S("11222333000181"), nota.first().section(u'|', 1, 1),
                                                 justificativa, Clock::now(), 2});
            // The signature must refer to the infEvento element by its Id, so the Id is read from
            // the built document and the event is signed before its bytes are taken.
            fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                              Certificado());
            // Kept to prove later that the protocol stored on the note is that of the first,
            // registered event, not a value from the unanswered attempt.
            protocoloEsperado = c.enviaEvento(ev.bytes(false), 1).protocolo;
            aut_.sefaz->silenciaProxima();
            // Shortened only after the event above has been sent, so that the silent request gives
            // up after about 1.5 seconds instead of 10.
            tempoTotalMs_ = 1500;
        }
        test::ScriptedPrompts p;
        // The deadline warning is scripted only for a note of an earlier day, ahead of the
        // question. For today's note it is not expected, so showing it would be a deviation from
        // the script.
        if (diasAtras > 0)
            p.expectContaining(S("Verifique o prazo de Cancelamento da NFe no seu estado"));
        p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::Yes);
        p.expectInput(S("WebServices Eventos: Cancelamento"), S("Justificativa"), QString(), justificativa);
        p.expect(mensagem);
        // Taken after the set-up, because authorising the note and sending the staged event are
        // requests too.
        const int antes = aut_.sefaz->requisicoes();
        ::nfe::TContextoGerenciadorNFe ctx = Contexto();
        ::nfe::CancelaNFe(ctx, {7, 1}, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // The coalesce calls turn null into an empty string so that a row can be compared as one
        // text. An untouched note reads "|Autorizado o uso da NF-e||f": no mark, old status, no
        // protocol, no stored event.
        const QStringList gravada = Linhas(
            S("select coalesce(cancela, ''), coalesce(status, ''), coalesce(protocolo_cancelamento_nfe, ''), "
              "coalesce(arquivo_cancelado, '') <> '' from nota1 where numero = 7"));
        if (cancelada) {
            QCOMPARE(gravada.first().section(u'|', 0, 1), S("S|NFe - Cancelada"));
            QVERIFY(!gravada.first().section(u'|', 2, 2).isEmpty());
            QCOMPARE(gravada.first().section(u'|', 3, 3), S("t"));
            // The exact protocol is known only for the staged event; in the other accepted rows it
            // is enough that one was stored.
            if (!protocoloEsperado.isEmpty())
                QCOMPARE(gravada.first().section(u'|', 2, 2), protocoloEsperado);
            QCOMPARE(aut_.sefaz->canceladas(), QStringList{chave});
            // What the transmission took is back, each product with its log row.
            QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()),
                     (QStringList{S("10.00"), S("10.00"), S("10.00")}));
            // The log shows the quantity before and after: product 1 goes from 8.00 to 10.00 and
            // product 3 from 7.50 to 10.00. Product 2 was never taken, so it must have no row at
            // all.
            QCOMPARE(
                Linhas(S("select codigo_produto || ':' || qtd_antiga || '>' || qtd_nova from "
                         "produtos_estoque where motivo = 'Cancelamento NFe 7' order by codigo_produto")),
                (QStringList{S("1:8.00>10.00"), S("3:7.50>10.00")}));
            QCOMPARE(Linhas(S("select cast(estoque_devolvido as text) from nota1 where numero = 7")),
                     QStringList{S("true")});
        } else {
            QCOMPARE(gravada.first(), S("|Autorizado o uso da NF-e||f"));
            QCOMPARE(test::EstoquesTransmissaoNFe(db_->conn()),
                     (QStringList{S("8.00"), S("10.00"), S("7.50")}));
            QCOMPARE(Linhas(S("select count(*) from produtos_estoque")), QStringList{S("0")});
        }
        // A short justification must cause no request. In the remaining rows the list is refreshed
        // once, and that includes the refusal with 501, where nothing was written.
        if (resposta == 0)
            QCOMPARE(aut_.sefaz->requisicoes(), antes);
        else
            QCOMPARE(atualizacoes_, 1);
    }

    // The stock goes back once, only when it was taken, and only to the store's own note.
    void devolucaoDeEstoque() {
        // Two notes share number 7 but only the one of store 2 had its stock taken; note 8 is
        // explicitly marked as not taken. The first two calls must therefore leave the stock at
        // 8.00, 10.00 and 7.50.
        Nota(7, 1);
        Nota(7, 2);
        EstoqueTomado(7, 2);
        Nota(8, 1, {{S("estoque_baixado"), false}});
        db::Connection& c = db_->conn();
        ::nfe::DevolveEstoqueProdutoNFe(c, 8, 1, S("ADMIN"));
        ::nfe::DevolveEstoqueProdutoNFe(c, 7, 1, S("ADMIN"));
        QCOMPARE(test::EstoquesTransmissaoNFe(c), (QStringList{S("8.00"), S("10.00"), S("7.50")}));
        ::nfe::DevolveEstoqueProdutoNFe(c, 7, 2, S("ADMIN"));
        ::nfe::DevolveEstoqueProdutoNFe(c, 7, 2, S("ADMIN"));
        QCOMPARE(test::EstoquesTransmissaoNFe(c), (QStringList{S("10.00"), S("10.00"), S("10.00")}));
        // Two log rows, one for each product given back. Four would mean that the second call for
        // note 7 of store 2 had returned the stock again.
        QCOMPARE(Linhas(S("select count(*) from produtos_estoque")), QStringList{S("2")});
        QCOMPARE(
            Linhas(
                S("select loja || ':' || numero || ':' || cast(coalesce(estoque_devolvido, false) as text) "
                  "from nota1 order by loja, numero")),
            (QStringList{S("1:7:false"), S("1:8:false"), S("2:7:true")}));
    }

    // "Imprimir Cancelamento" of a note whose documents are only in the database: the event with
    // the note's numbers, to the DANFE's printer.
    void impressaoDoCancelamento() {
        Parametros(1);
        NotaAutorizada(7, Clock::today());
        // Points the row at a file that does not exist and fills the stored text, so the printout
        // has to be made from the database columns.
        db_->conn().exec(
            S("update nota1 set arquivo_transmitido = arquivo_gerado, nome_arquivo = 'sumiu-nfe.xml' "
              "where numero = 7"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::Yes);
            p.expectInput(S("WebServices Eventos: Cancelamento"), S("Justificativa"), QString(),
                          S("Venda desfeita pelo cliente"));
            p.expect(S("Nota Fiscal Cancelada Com Sucesso"));
            ::nfe::TContextoGerenciadorNFe ctx = Contexto();
            ::nfe::CancelaNFe(ctx, {7, 1}, Fabrica());
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        const QStringList nota =
            Linhas(S("select chave_nfe, protocolo_cancelamento_nfe from nota1 where numero = 7"));
        QStringList impresso;
        QString impressora;
        // The handler receives the printed lines instead of a printer. It writes to locals of this
        // test by reference, so it must be removed with an empty handler before they go out of
        // scope.
        report::setDirectPrintHandler([&](const report::PageDump& d, const QString& nome) {
            impresso = d.lines();
            impressora = nome;
        });
        tulvar::nfe::ConfigSaidasNFe cfg;
        // This folder is never created, which closes the other way to a document on disk.
        cfg.pathNFe = dir_.filePath(S("vazia"));
        cfg.danfe.Impressora = S("Laser da loja");
        ::nfe::ImprimeCancelamentoNFe(db_->conn(), {7, 1}, cfg);
        report::setDirectPrintHandler({});
        QCOMPARE(impressora, S("Laser da loja"));
        for (const QString& t : {S("CANCELAMENTO DE NF-e"), S("Venda desfeita pelo cliente"),
                                 tulvar::nfe::ChaveFormatada(nota.first().section(u'|', 0, 0)),
                                 nota.first().section(u'|', 1, 1), S("000.000.007")})
            QVERIFY2(impresso.join(u'/').contains(t), qPrintable(t + S(" not in ") + impresso.join(u'/')));
    }

    // A note without a key, and No to the question: nothing is sent.
    void cancelamentoSemChave() {
        // The question comes before the check of the key: No ends the attempt without the message
        // about the key, and Yes reaches it without asking for a justification.
        Parametros(1);
        Nota(3, 1);
        {
            // The inner block ends the first script before the second one is created, so that the
            // two sets of expectations do not overlap.
            test::ScriptedPrompts p;
            p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::No);
            ::nfe::TContextoGerenciadorNFe ctx = Contexto();
            ::nfe::CancelaNFe(ctx, {3, 1}, Fabrica());
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        test::ScriptedPrompts p;
        p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::Yes);
        p.expect(S("Chave da NFe não encontrado"));
        ::nfe::TContextoGerenciadorNFe ctx = Contexto();
        ::nfe::CancelaNFe(ctx, {3, 1}, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // Can be compared with 0 because this test authorises no note and the authority was
        // started afresh in init.
        QCOMPARE(aut_.sefaz->requisicoes(), 0);
    }

    void inutilizacao_data() {
        QTest::addColumn<int>("loja");
        QTest::addColumn<int>("serie");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("mensagem"); // the one message shown
        QTest::addColumn<QString>("enviada");  // the range the authority granted; empty: nothing sent
        QTest::addColumn<QString>("marcadas"); // "loja:numero" rows voided afterwards
        // The range 10 to 12 holds notes 10, 11 and 12 of store 1, so it is refused locally. The
        // next row starts at 20, just past note 19, the highest stored.
        QTest::newRow("a used number: refused, nothing sent")
            << 1 << 1 << S("10") << S("12") << kUsado << QString() << QString();
        QTest::newRow("beyond the last note: granted, no row changed")
            << 1 << 1 << S("20") << S("25") << S("Inutilizado com sucesso!") << S("|55|1|20|25") << QString();
        // Store 1 also has notes 5 and 6. Marking without regard to the store would add "1:5" and
        // "1:6" to the result.
        QTest::newRow("store 2 marks only its own rows")
            << 2 << 1 << S("5") << S("6") << S("Inutilizado com sucesso!") << S("|55|1|5|6") << S("2:5,2:6");
        QTest::newRow("series 2 is sent")
            << 2 << 2 << S("5") << S("6") << S("Inutilizado com sucesso!") << S("|55|2|5|6") << S("2:5,2:6");
        // The second character is the letter O, not a zero.
        QTest::newRow("not a number")
            << 1 << 1 << S("1O") << S("12") << S("Faixa de numeração inválida") << QString() << QString();
        QTest::newRow("initial above final")
            << 1 << 1 << S("12") << S("10") << S("Faixa de numeração inválida") << QString() << QString();
        QTest::newRow("zero") << 1 << 1 << S("0") << S("3") << S("Faixa de numeração inválida") << QString()
                              << QString();
        QTest::newRow("ten digits") << 1 << 1 << S("1") << S("1000000000") << S("Faixa de numeração inválida")
                                    << QString() << QString();
    }
    void inutilizacao() {
        QFETCH(int, loja);
        QFETCH(int, serie);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(QString, mensagem);
        QFETCH(QString, enviada);
        QFETCH(QString, marcadas);
        Parametros(loja, serie);
        // Store 1: notes 5, 6, 10, 11 (authorised), 12 and 19; store 2: notes 5 and 6.
        for (qint64 n : {5, 6, 10, 12, 19})
            Nota(n, 1);
        // The note with a protocol in the middle of the range 10 to 12; the others are plain rows
        // without one.
        Nota(11, 1, {{S("protocolo_nfe"), S("135260000000011")}});
        Nota(5, 2);
        Nota(6, 2);
        test::ScriptedPrompts p;
        // All three boxes are scripted even for the rows with an invalid range, so the range is
        // judged after the justification has been given, not box by box.
        p.expectInput(kCaixa, S("Número Inicial"), QString(), inicial);
        p.expectInput(kCaixa, S("Número Final"), QString(), final);
        p.expectInput(kCaixa, S("Justificativa"), QString(), S("Numeracao pulada por falha"));
        if (mensagem.startsWith(kUsado))
            p.expectContaining(kUsado);
        else
            p.expect(mensagem);
        ::nfe::TContextoGerenciadorNFe ctx = Contexto(loja);
        ::nfe::InutilizaFaixaNFe(ctx, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // The whole list is compared, so a second or different range would fail. The CNPJ is put
        // before the column: "11222333000181" + "|55|1|20|25".
        QCOMPARE(aut_.sefaz->inutilizadas(),
                 enviada.isEmpty() ? QStringList() : QStringList{S("11222333000181") + enviada});
        if (enviada.isEmpty())
            QCOMPARE(aut_.sefaz->requisicoes(), 0);
        // A row counts as voided only with the mark, a protocol and the status together. No
        // matching row joins to an empty string, which equals the empty QString of the table.
        const QStringList rows =
            Linhas(S("select loja || ':' || numero from nota1 where inutilizado = 'S' and "
                     "protocolo_inutilizado <> '' and status = 'Inutilizacao de numero homologado' order by "
                     "loja, numero"));
        QCOMPARE(rows.join(u','), marcadas);
    }

    // A refusal of the authority: the screen's message, nothing recorded; Cancel in a box ends it.
    void inutilizacaoRecusada() {
        Parametros(1);
        Nota(30, 1);
        // Scripted before the boxes are worked, as it applies to the next range sent. The clerk
        // must see the fixed text of kProblema rather than this reason.
        aut_.sefaz->rejeitaProximaInutilizacao(999, S("Rejeição: Erro não catalogado"));
        {
            test::ScriptedPrompts p;
            p.expectInput(kCaixa, S("Número Inicial"), QString(), S("30"));
            p.expectInput(kCaixa, S("Número Final"), QString(), S("31"));
            p.expectInput(kCaixa, S("Justificativa"), QString(), S("Numeracao pulada por falha"));
            p.expect(kProblema);
            ::nfe::TContextoGerenciadorNFe ctx = Contexto();
            ::nfe::InutilizaFaixaNFe(ctx, Fabrica());
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        // Null and 'N' are both accepted as not voided, since Nota() leaves the column unset.
        QCOMPARE(Linhas(S("select coalesce(inutilizado, 'N') from nota1 where numero = 30")),
                 QStringList{S("N")});
        test::ScriptedPrompts p;
        p.expectInput(kCaixa, S("Número Inicial"), QString(), S("30"));
        // An empty optional stands for Cancel in the box. No justification is scripted after it,
        // so asking for one would break the script.
        p.expectInput(kCaixa, S("Número Final"), QString(), std::nullopt);
        // The refused range above already cost a request, so the second attempt is measured from
        // here and not from 0.
        const int antes = aut_.sefaz->requisicoes();
        ::nfe::TContextoGerenciadorNFe ctx = Contexto();
        ::nfe::InutilizaFaixaNFe(ctx, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(aut_.sefaz->requisicoes(), antes);
    }
};

// Creates the application object and runs the private slots. The moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstCancelamentoNFe)
#include "tst_cancelamentonfe.moc"
