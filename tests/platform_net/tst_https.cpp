// The HTTPS client against a fake server on 127.0.0.1: cookies kept by a session from one
// request to the next, redirects followed only when asked and only to https, and servers whose
// certificate the client must refuse.

#include "platform/net/Https.h"
#include "tests/support/MemoriaPico.h"
#include "tests/support/ServidorHttpsTeste.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using test::PedidoHttpTeste;
using test::RespostaHttpTeste;

namespace {

RespostaHttpTeste Roteia(const PedidoHttpTeste& p) {
    RespostaHttpTeste r;
    if (p.caminho == "/entra") {
        r.cabecalhos = {{"Set-Cookie", "conversa=abc123; Path=/; HttpOnly; Secure"},
                        {"Set-Cookie", "outra=x; Path=/restrito"}};
        r.corpo = "bem-vindo";
    } else if (p.caminho == "/antigo") {
        r.status = 302;
        r.cabecalhos = {{"Location", "/novo?de=antigo"}, {"Set-Cookie", "redirecionado=sim; Path=/"}};
    } else if (p.caminho == "/formulario") {
        r.status = 303;
        r.cabecalhos = {{"Location", "/novo"}};
    } else if (p.caminho == "/para-http") {
        r.status = 302;
        r.cabecalhos = {{"Location", "http://127.0.0.1:1/texto-aberto"}};
    } else if (p.caminho == "/laco") {
        r.status = 302;
        r.cabecalhos = {{"Location", "/laco"}};
    } else if (p.caminho == "/mudo") {
        r.silencio = true;
    } else if (p.caminho == "/sem-fim") {
        r.semFim = true;
        r.corpo = QByteArray(64 * 1024, 'x');
    } else if (p.caminho == "/grande") {
        r.corpo = QByteArray(3 * 1024 * 1024, 'x');
    } else {
        r.corpo = p.metodo + ' ' + p.caminho + " cookie=" + p.cabecalho("Cookie");
    }
    return r;
}

} // namespace

class TstHttps : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    std::unique_ptr<test::ServidorHttpsTeste> servidor_;

    net::RequisicaoHttps Pedido(const char* caminho) const {
        net::RequisicaoHttps q;
        q.url = servidor_->base() + QString::fromLatin1(caminho);
        q.arquivoRaizesConfiaveis = ca_.ca;
        return q;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path());
        servidor_ = std::make_unique<test::ServidorHttpsTeste>(ca_, &Roteia);
    }

    void cookiesGuardadosEntreDuasRequisicoes() {
        net::SessaoHttps sessao;
        net::RequisicaoHttps q = Pedido("/entra");
        q.sessao = &sessao;
        QCOMPARE(net::ExecutaHttps(q).corpo, QByteArray("bem-vindo"));
        QCOMPARE(sessao.cookies.size(), qsizetype(2));
        // The second request of the conversation carries the cookie of its path, not the other.
        q = Pedido("/eco");
        q.metodo = "POST";
        q.corpo = "a=1";
        q.sessao = &sessao;
        QCOMPARE(net::ExecutaHttps(q).corpo, QByteArray("POST /eco cookie=conversa=abc123"));
        // Without the session nothing is sent; a second session starts empty.
        QCOMPARE(net::ExecutaHttps(Pedido("/eco")).corpo, QByteArray("GET /eco cookie="));
        net::SessaoHttps outra;
        q = Pedido("/eco");
        q.sessao = &outra;
        QCOMPARE(net::ExecutaHttps(q).corpo, QByteArray("GET /eco cookie="));
        QVERIFY(outra.cookies.isEmpty());
    }

    void redirecionamento() {
        // Not asked for: the redirect is the answer.
        net::RespostaHttps r = net::ExecutaHttps(Pedido("/antigo"));
        QCOMPARE(r.status, 302);
        // Followed: the new place answers, and a cookie set on the way is kept and sent there.
        net::SessaoHttps sessao;
        net::RequisicaoHttps q = Pedido("/antigo");
        q.redirecionamentos = 3;
        q.sessao = &sessao;
        r = net::ExecutaHttps(q);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.corpo, QByteArray("GET /novo?de=antigo cookie=redirecionado=sim"));
        QCOMPARE(r.urlFinal, servidor_->base() + QStringLiteral("/novo?de=antigo"));
        // A form posted and answered "see other" continues as a GET.
        q = Pedido("/formulario");
        q.metodo = "POST";
        q.corpo = "x=1";
        q.redirecionamentos = 3;
        QCOMPARE(net::ExecutaHttps(q).corpo, QByteArray("GET /novo cookie="));
    }

    void redirecionamentoRecusado() {
        // Never down to plain http, and never round in circles for ever.
        for (const char* caminho : {"/para-http", "/laco"}) {
            net::RequisicaoHttps q = Pedido(caminho);
            q.redirecionamentos = 3;
            const qsizetype antes = servidor_->pedidos().size();
            QVERIFY_THROWS_EXCEPTION(net::FalhaHttps, net::ExecutaHttps(q));
            QVERIFY(servidor_->pedidos().size() - antes <= 4);
        }
    }

    void certificadoRecusado_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("outra autoridade") << "outra autoridade";
        QTest::newRow("outro nome") << "outro nome";
        QTest::newRow("raizes do sistema") << "raizes do sistema";
    }
    void certificadoRecusado() {
        QFETCH(QString, caso);
        QTemporaryDir outro;
        net::RequisicaoHttps q = Pedido("/eco");
        if (caso == u"outra autoridade") {
            q.arquivoRaizesConfiaveis = test::CertificadosTeste::cria(outro.path()).ca;
        } else if (caso == u"outro nome") {
            // Our authority, but a certificate for another server than the one asked for.
            auto alheio = test::CertificadosTeste::cria(outro.path(), QStringLiteral("outro.example"));
            test::ServidorHttpsTeste s(alheio, &Roteia);
            q.url = QStringLiteral("https://localhost:%1/eco").arg(s.porta());
            q.arquivoRaizesConfiaveis = alheio.ca;
            try {
                net::ExecutaHttps(q);
                QFAIL("a certificate for another name was accepted");
            } catch (const net::FalhaHttps& f) {
                QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Tls);
            }
            QVERIFY(s.pedidos().isEmpty());
            return;
        } else {
            q.arquivoRaizesConfiaveis.clear(); // the test authority is in no system store
        }
        const qsizetype antes = servidor_->pedidos().size();
        try {
            net::ExecutaHttps(q);
            QFAIL("a server outside the trusted roots was accepted");
        } catch (const net::FalhaHttps& f) {
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Tls);
            QVERIFY(!f.message().isEmpty());
        }
        QCOMPARE(servidor_->pedidos().size(), antes);
    }

    void servidorMudoAcabaNoTempo() {
        net::RequisicaoHttps q = Pedido("/mudo");
        q.tempoTotalMs = 400;
        try {
            net::ExecutaHttps(q);
            QFAIL("a silent server answered");
        } catch (const net::FalhaHttps& f) {
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Tempo);
        }
    }

    // A body past the request's bound stops the transfer: one that never ends, and one whose
    // length is announced past it; the memory taken stays near the bound.
    void corpoAlemDoLimite_data() {
        QTest::addColumn<QByteArray>("caminho");
        QTest::newRow("sem fim") << QByteArray("/sem-fim");
        QTest::newRow("tamanho anunciado") << QByteArray("/grande");
    }
    void corpoAlemDoLimite() {
        QFETCH(QByteArray, caminho);
        net::RequisicaoHttps q = Pedido(caminho.constData());
        q.limiteCorpo = 1024 * 1024;
        test::ZeraPicoMemoria();
        try {
            net::ExecutaHttps(q);
            QFAIL("the body past the bound was taken");
        } catch (const net::FalhaHttps& f) {
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Limite);
            QCOMPARE(
                f.message(),
                QStringLiteral("A resposta do servidor passou de 1 MB; a transferência foi interrompida."));
        }
        QVERIFY2(test::PicoMemoriaMB() < test::kPicoMaximoMB,
                 qPrintable(QString::number(test::PicoMemoriaMB())));
        // Within the bound the same body is the answer.
        q.limiteCorpo = 4 * 1024 * 1024;
        if (caminho == "/grande")
            QCOMPARE(net::ExecutaHttps(q).corpo.size(), qsizetype(3 * 1024 * 1024));
    }
};

QTEST_GUILESS_MAIN(TstHttps)
#include "tst_https.moc"
