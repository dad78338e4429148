// "Cancelar NFE" and "Inutilizar Faixa de Numeração" worked through their boxes against the fake
// authority over real HTTPS, with the notes in a real database: what is asked, what is sent and
// what is recorded on `nota1`, store by store.

#include "nfe/CancelamentoNFe.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kCaixa = S("WebServices Inutilização ");
const QString kUsado = S("Um numero da faixa ja foi utilizado!");
const QString kProblema = S("Ocorreu Algum Problena Na Inutilização, Verifique se a numeração informada "
                            "realmente não foi Utilizada!");
} // namespace

class TstCancelamentoNFe : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    std::unique_ptr<test::FakeSefaz> sefaz_;
    std::unique_ptr<test::TestDatabase> db_;
    int tempoTotalMs_ = 10000;

    fiscal::CertificadoA1 Certificado() {
        return fiscal::RepositorioCertificados(dir_.filePath(S("cert"))).porSerie(a1_.serie, a1_.senha);
    }
    fiscal::ClienteNFe Cliente() {
        fiscal::ConfiguracaoNFe c = test::ConfiguracaoNFeTeste(*sefaz_, ca_, tempoTotalMs_);
        c.pastaTransmitidas = dir_.filePath(S("Transmitidas"));
        return fiscal::ClienteNFe(c, Certificado());
    }
    nfe::TClienteAutoridadeNFe Fabrica() {
        return [this](nfe::TContextoGerenciadorNFe&) { return Cliente(); };
    }
    nfe::TContextoGerenciadorNFe Contexto(int loja = 1) {
        nfe::TContextoGerenciadorNFe ctx;
        ctx.conexao = &db_->conn();
        ctx.loja = loja;
        ctx.atualizaLista = [this] { ++atualizacoes_; };
        return ctx;
    }
    void Parametros(int loja, int serie = 1) {
        test::InsereLinha(db_->conn(), S("parametros_nota"),
                          test::Junta(test::ParametrosNFe55Base(1, loja),
                                      {{S("geral_serie"), serie}, {S("geral_pathnfe"), dir_.path()}}));
    }
    void Nota(qint64 numero, int loja, const QVariantMap& outras = {}) {
        test::InsereLinha(
            db_->conn(), S("nota1"),
            test::Junta({{S("numero"), numero}, {S("loja"), loja}, {S("emissao"), Clock::today()}}, outras));
    }
    // A note authorised by the fake authority and stored as the manager leaves it.
    void NotaAutorizada(qint64 numero, const QDate& emissao) {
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
    QStringList Linhas(const QString& sql) { return test::LinhasConsulta(db_->conn(), sql); }
    int atualizacoes_ = 0;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path(), S("127.0.0.1"));
        QDir(dir_.path()).mkpath(S("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(S("cert/a1.pfx")));
    }
    void init() {
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
        db_ = std::make_unique<test::TestDatabase>();
        atualizacoes_ = 0;
        tempoTotalMs_ = 10000;
    }
    void cleanup() {
        db_.reset();
        sefaz_.reset();
    }

    void cancelamento_data() {
        QTest::addColumn<int>("diasAtras"); // the note's emissao before today
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<int>("resposta");     // 135, 155, another code; 0: the send raises
        QTest::addColumn<bool>("cancelada");   // recorded as cancelled
        QTest::addColumn<QString>("mensagem"); // the last message shown
        QTest::newRow("15 characters, today: no warning")
            << 0 << S("Erro de digitac") << 135 << true << S("Nota Fiscal Cancelada Com Sucesso");
        QTest::newRow("14 characters refused") << 0 << S("Erro de digita") << 0 << false
                                               << S("A Justificativa deve possuir no mínimo 15 caracteres");
        QTest::newRow("yesterday: the warning, then cancelled")
            << 1 << S("Venda desfeita pelo cliente") << 135 << true << S("Nota Fiscal Cancelada Com Sucesso");
        QTest::newRow("155 recorded as 135")
            << 0 << S("Venda desfeita pelo cliente") << 155 << true << S("Nota Fiscal Cancelada Com Sucesso");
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
        const QStringList nota = Linhas(S("select chave_nfe, protocolo_nfe from nota1 where numero = 7"));
        const QString chave = nota.first().section(u'|', 0, 0);
        QString protocoloEsperado;
        if (resposta == 155)
            sefaz_->cancelaForaDePrazo(true);
        if (resposta == 501)
            sefaz_->rejeitaProximoEvento(501, S("Rejeição: Prazo de cancelamento superior ao previsto"));
        if (resposta == -1) {
            // The event reached the authority but its answer never came back.
            fiscal::ClienteNFe c = Cliente();
            fiscal::DocumentoXml ev =
                fiscal::MontaEventoCancelamento({chave, S("11222333000181"), nota.first().section(u'|', 1, 1),
                                                 justificativa, Clock::now(), 2});
            fiscal::AssinaXml(ev, fiscal::ValorAtributo(fiscal::Primeiro(ev.raiz(), "infEvento"), "Id"),
                              Certificado());
            protocoloEsperado = c.enviaEvento(ev.bytes(false), 1).protocolo;
            sefaz_->silenciaProxima();
            tempoTotalMs_ = 1500;
        }
        test::ScriptedPrompts p;
        if (diasAtras > 0)
            p.expectContaining(S("Verifique o prazo de Cancelamento da NFe no seu estado"));
        p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::Yes);
        p.expectInput(S("WebServices Eventos: Cancelamento"), S("Justificativa"), QString(), justificativa);
        p.expect(mensagem);
        const int antes = sefaz_->requisicoes();
        nfe::TContextoGerenciadorNFe ctx = Contexto();
        nfe::CancelaNFe(ctx, {7, 1}, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        const QStringList gravada = Linhas(
            S("select coalesce(cancela, ''), coalesce(status, ''), coalesce(protocolo_cancelamento_nfe, ''), "
              "coalesce(arquivo_cancelado, '') <> '' from nota1 where numero = 7"));
        if (cancelada) {
            QCOMPARE(gravada.first().section(u'|', 0, 1), S("S|NFe - Cancelada"));
            QVERIFY(!gravada.first().section(u'|', 2, 2).isEmpty());
            QCOMPARE(gravada.first().section(u'|', 3, 3), S("t"));
            if (!protocoloEsperado.isEmpty())
                QCOMPARE(gravada.first().section(u'|', 2, 2), protocoloEsperado);
            QCOMPARE(sefaz_->canceladas(), QStringList{chave});
        } else {
            QCOMPARE(gravada.first(), S("|Autorizado o uso da NF-e||f"));
        }
        if (resposta == 0)
            QCOMPARE(sefaz_->requisicoes(), antes);
        else
            QCOMPARE(atualizacoes_, 1);
    }

    // A note without a key, and No to the question: nothing is sent.
    void cancelamentoSemChave() {
        Parametros(1);
        Nota(3, 1);
        {
            test::ScriptedPrompts p;
            p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::No);
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            nfe::CancelaNFe(ctx, {3, 1}, Fabrica());
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        test::ScriptedPrompts p;
        p.expect(S("Tem Certeza que Deseja Cancelar a nota Selecionada?"), ui::PromptAnswer::Yes);
        p.expect(S("Chave da NFe não encontrado"));
        nfe::TContextoGerenciadorNFe ctx = Contexto();
        nfe::CancelaNFe(ctx, {3, 1}, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(sefaz_->requisicoes(), 0);
    }

    void inutilizacao_data() {
        QTest::addColumn<int>("loja");
        QTest::addColumn<int>("serie");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("mensagem"); // the one message shown
        QTest::addColumn<QString>("enviada");  // the range the authority granted; empty: nothing sent
        QTest::addColumn<QString>("marcadas"); // "loja:numero" rows voided afterwards
        QTest::newRow("a used number: refused, nothing sent")
            << 1 << 1 << S("10") << S("12") << kUsado << QString() << QString();
        QTest::newRow("beyond the last note: granted, no row changed")
            << 1 << 1 << S("20") << S("25") << S("Inutilizado com sucesso!") << S("|55|1|20|25") << QString();
        QTest::newRow("store 2 marks only its own rows")
            << 2 << 1 << S("5") << S("6") << S("Inutilizado com sucesso!") << S("|55|1|5|6") << S("2:5,2:6");
        QTest::newRow("series 2 is sent")
            << 2 << 2 << S("5") << S("6") << S("Inutilizado com sucesso!") << S("|55|2|5|6") << S("2:5,2:6");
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
        Nota(11, 1, {{S("protocolo_nfe"), S("135260000000011")}});
        Nota(5, 2);
        Nota(6, 2);
        test::ScriptedPrompts p;
        p.expectInput(kCaixa, S("Número Inicial"), QString(), inicial);
        p.expectInput(kCaixa, S("Número Final"), QString(), final);
        p.expectInput(kCaixa, S("Justificativa"), QString(), S("Numeracao pulada por falha"));
        if (mensagem.startsWith(kUsado))
            p.expectContaining(kUsado);
        else
            p.expect(mensagem);
        nfe::TContextoGerenciadorNFe ctx = Contexto(loja);
        nfe::InutilizaFaixaNFe(ctx, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(sefaz_->inutilizadas(),
                 enviada.isEmpty() ? QStringList() : QStringList{S("11222333000181") + enviada});
        if (enviada.isEmpty())
            QCOMPARE(sefaz_->requisicoes(), 0);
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
        sefaz_->rejeitaProximaInutilizacao(999, S("Rejeição: Erro não catalogado"));
        {
            test::ScriptedPrompts p;
            p.expectInput(kCaixa, S("Número Inicial"), QString(), S("30"));
            p.expectInput(kCaixa, S("Número Final"), QString(), S("31"));
            p.expectInput(kCaixa, S("Justificativa"), QString(), S("Numeracao pulada por falha"));
            p.expect(kProblema);
            nfe::TContextoGerenciadorNFe ctx = Contexto();
            nfe::InutilizaFaixaNFe(ctx, Fabrica());
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        QCOMPARE(Linhas(S("select coalesce(inutilizado, 'N') from nota1 where numero = 30")),
                 QStringList{S("N")});
        test::ScriptedPrompts p;
        p.expectInput(kCaixa, S("Número Inicial"), QString(), S("30"));
        p.expectInput(kCaixa, S("Número Final"), QString(), std::nullopt);
        const int antes = sefaz_->requisicoes();
        nfe::TContextoGerenciadorNFe ctx = Contexto();
        nfe::InutilizaFaixaNFe(ctx, Fabrica());
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(sefaz_->requisicoes(), antes);
    }
};

QTEST_MAIN(TstCancelamentoNFe)
#include "tst_cancelamentonfe.moc"
