// The company-register query layer against the fake service: the captcha and its query in one
// conversation, the answer's fields, refusals and answers that cannot be read.

#include "platform/net/ConsultaCnpj.h"
#include "tests/support/FakeConsultaCnpj.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

// Runs the query client against a fake service whose certificates are made once, in
// initTestCase(). The tests call Captcha() before Consulta() on the same object, and
// captchaAtual() gives them the text that a person would read from the picture.
class TstConsultaCnpj : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    std::unique_ptr<test::FakeConsultaCnpj> servico_;

    net::ConfigConsultaCnpj Config() const {
        net::ConfigConsultaCnpj c;
        c.endereco = servico_->endereco();
        c.arquivoRaizesConfiaveis = ca_.ca;
        return c;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ca_ = test::CertificadosTeste::cria(dir_.path());
    }
    // Qt Test calls this before each test function and each data row, so recorded queries and a
    // body set with respondeCom() do not pass from one to the next.
    void init() { servico_ = std::make_unique<test::FakeConsultaCnpj>(ca_); }

    void captchaEConsultaNaMesmaConversa() {
        net::ConsultaCnpj c(Config());
        const QByteArray png = c.Captcha();
        // The hex escape ends at P, which is no hex digit, so this compares the byte 0x89 and the
        // letters PNG.
        QVERIFY(png.startsWith("\x89PNG"));
        // The last argument asks for runs of blanks to be reduced to one;
        // espacosDuplosSoQuandoPedido() passes false and gets them as they came.
        const net::EmpresaCnpj& e =
            c.Consulta(QStringLiteral("11.222.333/0001-81"), servico_->captchaAtual(), true);
        QCOMPARE(e.razaoSocial, QStringLiteral("EMPRESA TESTE LTDA"));
        QCOMPARE(e.tipo, QStringLiteral("MATRIZ"));
        QCOMPARE(e.abertura, QDate(2005, 3, 15));
        QCOMPARE(e.fantasia, QStringLiteral("LOJA TESTE"));
        QCOMPARE(e.endereco, QStringLiteral("RUA DAS FLORES"));
        QCOMPARE(e.numero, QStringLiteral("12"));
        QCOMPARE(e.complemento, QStringLiteral("SALA 3"));
        QCOMPARE(e.bairro, QStringLiteral("CENTRO"));
        QCOMPARE(e.cidade, QStringLiteral("SANTA LUZIA"));
        QCOMPARE(e.uf, QStringLiteral("MG"));
        QCOMPARE(e.cep, QStringLiteral("33010-000"));
        QCOMPARE(e.situacao, QStringLiteral("ATIVA"));
        QCOMPARE(e.cnae2.size(), qsizetype(2));
        // The digits went out, with the captcha, in the captcha's own conversation.
        const QStringList q = servico_->consultas();
        QCOMPARE(q.size(), qsizetype(1));
        // A recorded query is the digits, the captcha and the conversation, joined by bars;
        // 11.222.333/0001-81 arrives as 11222333000181.
        QCOMPARE(q[0], QStringLiteral("11222333000181|") + servico_->captchaAtual() + QStringLiteral("|c1"));
    }

    void espacosDuplosSoQuandoPedido() {
        net::ConsultaCnpj c(Config());
        c.Captcha();
        QCOMPARE(c.Consulta(QStringLiteral("11222333000181"), servico_->captchaAtual(), false).razaoSocial,
                 QStringLiteral("EMPRESA  TESTE   LTDA"));
    }

    void recusas() {
        net::ConsultaCnpj c(Config());
        c.Captcha();
        // A wrong captcha, then the right one of a spent conversation: both refused.
        const QString certo = servico_->captchaAtual();
        // certo was copied before this wrong try, so the second call sends the text that was right
        // for this conversation and its refusal cannot come from a wrong captcha.
        QVERIFY_THROWS_EXCEPTION(net::FalhaConsultaCnpj, c.Consulta(QStringLiteral("11222333000181"),
                                                                    QStringLiteral("ERRADO"), true));
        QVERIFY_THROWS_EXCEPTION(net::FalhaConsultaCnpj,
                                 c.Consulta(QStringLiteral("11222333000181"), certo, true));
        // An unknown company; a CNPJ without its 14 digits is not even sent.
        c.Captcha();
        QVERIFY_THROWS_EXCEPTION(net::FalhaConsultaCnpj, c.Consulta(QStringLiteral("99.999.999/9999-99"),
                                                                    servico_->captchaAtual(), true));
        // The next number has only 12 digits. The exception alone would not tell a local refusal
        // from one by the service; the unchanged count does.
        const qsizetype enviadas = servico_->consultas().size();
        QVERIFY_THROWS_EXCEPTION(net::FalhaConsultaCnpj, c.Consulta(QStringLiteral("11.222.333/0001-"),
                                                                    servico_->captchaAtual(), true));
        QCOMPARE(servico_->consultas().size(), enviadas);
    }

    void respostasIlegiveis_data() {
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("html") << QByteArray("<html><body>Manutenção</body></html>");
        QTest::newRow("json cortado") << QByteArray("{\"empresa\": {\"razao_social\": \"A");
        // Valid JSON from here on, but with unusable content: a list at the top, no empresa, a
        // name that is only blanks, and empresa as a list.
        QTest::newRow("lista") << QByteArray("[1,2]");
        QTest::newRow("sem empresa") << QByteArray("{\"ok\": true}");
        QTest::newRow("empresa sem nome") << QByteArray("{\"empresa\": {\"razao_social\": \"  \"}}");
        QTest::newRow("tipos trocados") << QByteArray("{\"empresa\": [\"A\"]}");
    }
    void respostasIlegiveis() {
        QFETCH(QByteArray, corpo);
        servico_->respondeCom(corpo);
        net::ConsultaCnpj c(Config());
        c.Captcha();
        QVERIFY_THROWS_EXCEPTION(net::FalhaConsultaCnpj, c.Consulta(QStringLiteral("11222333000181"),
                                                                    servico_->captchaAtual(), true));
    }

    void textosDeFora() {
        // Control characters become blanks and the texts are trimmed; numbers read as text.
        const net::EmpresaCnpj e = net::LeEmpresaCnpj(
            R"({"empresa": {"razao_social": " A\nB\tC ", "numero": 120, "abertura": "2001-02-03",
                "cnaes_secundarios": ["", " x ", 7]}})",
            true);
        // In the raw string \n and \t are JSON escapes, which become control characters only when
        // parsed.
        QCOMPARE(e.razaoSocial, QStringLiteral("A B C"));
        QCOMPARE(e.numero, QStringLiteral("120"));
        QCOMPARE(e.abertura, QDate(2001, 2, 3));
        // The empty entry is dropped, " x " is trimmed and the number 7 becomes text, so three
        // entries give two.
        QCOMPARE(e.cnae2, (QStringList{QStringLiteral("x"), QStringLiteral("7")}));
    }

    void semEnderecoOuSemServico() {
        net::ConfigConsultaCnpj vazio;
        net::ConsultaCnpj c(vazio);
        try {
            // A network failure has a handler of its own, placed first, so that it is not taken
            // for the configuration error expected here.
            c.Captcha();
            QFAIL("a lookup without an address ran");
        } catch (const net::FalhaHttps&) {
            QFAIL("a lookup without an address tried the network");
        } catch (const Failure& f) {
            QVERIFY(f.message().contains(QStringLiteral("não está configurado")));
        }
        net::ConfigConsultaCnpj fechado = Config();
        // Config() and the port both read the live service, so they come before reset(). Once it
        // is destroyed nothing listens on that port, and the refused connection is reported as
        // Conexao.
        const int porta = QUrl(servico_->endereco()).port();
        servico_.reset();
        fechado.endereco = QStringLiteral("https://127.0.0.1:%1/cnpj").arg(porta);
        net::ConsultaCnpj d(fechado);
        try {
            d.Captcha();
            QFAIL("a closed port answered");
        } catch (const net::FalhaHttps& f) {
            QCOMPARE(f.tipo(), net::FalhaHttpsTipo::Conexao);
        }
    }
};

QTEST_GUILESS_MAIN(TstConsultaCnpj)
#include "tst_consultacnpj.moc"
