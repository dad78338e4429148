#include "platform/print/PrinterRegistry.h"
#include "platform/ui/Guard.h"
#include "sales/ComprovanteDevolucao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tulvar;

namespace {

// While it lives, a file may grow to `limite` bytes only; the first write past it fails (the
// paper ran out in the middle of the job) and lifts the limit (the paper is back), so what the
// job sends after the failure goes out.
rlimit limiteOriginal;
void LiberaLimite(int) {
    setrlimit(RLIMIT_FSIZE, &limiteOriginal);
}
class PapelAcabaNoMeio {
public:
    explicit PapelAcabaNoMeio(rlim_t limite) {
        getrlimit(RLIMIT_FSIZE, &limiteOriginal);
        struct sigaction a {};
        a.sa_handler = LiberaLimite;
        sigemptyset(&a.sa_mask);
        sigaction(SIGXFSZ, &a, &anterior_);
        rlimit r = limiteOriginal;
        r.rlim_cur = limite;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~PapelAcabaNoMeio() {
        setrlimit(RLIMIT_FSIZE, &limiteOriginal);
        sigaction(SIGXFSZ, &anterior_, nullptr);
    }
    PapelAcabaNoMeio(const PapelAcabaNoMeio&) = delete;
    PapelAcabaNoMeio& operator=(const PapelAcabaNoMeio&) = delete;

private:
    struct sigaction anterior_ {};
};

TConfigSistema Empresa() {
    TConfigSistema e;
    e.NomeEmpresa = S("LOJA EXEMPLO LTDA");
    e.DadosAdicionais.EndEmpresa = S("RUA DAS FLORES, 100");
    e.DadosAdicionais.TelefoneEmpresa = S("(11) 3333-4444");
    return e;
}

sales::TCreditoPdv Vale() {
    sales::TCreditoPdv v;
    v.codigo = 87;
    v.numero_venda = 512;
    v.valor_credito = D("25.50");
    return v;
}

} // namespace

// The credit voucher of a return: its bytes on a file printer, its font by the port setting, its
// feeds, and the reprint's refusals.
class TstComprovanteDevolucao : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    QString arquivo(const char* nome) const { return pasta.filePath(QLatin1String(nome)); }
    QByteArray le(const char* nome) const {
        QFile f(arquivo(nome));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        print::PrinterRegistry& r = print::PrinterRegistry::instance();
        r.clear();
        r.addPrinter({S("Padrao"), print::SinkKind::File, arquivo("padrao.prn")});
        r.addPrinter({S("Balcao"), print::SinkKind::File, arquivo("balcao.prn")});
    }
    void init() {
        print::PrinterRegistry::instance().setDefaultPrinter(S("Padrao"));
        QFile::remove(arquivo("padrao.prn"));
        QFile::remove(arquivo("balcao.prn"));
    }

    // Every line 48 columns, the three figures centred, the font by the port's first two
    // characters and the feeds at the end.
    void texto_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QByteArray>("fonte");
        QTest::newRow("02") << S("02 - LPT1") << 0 << QByteArray("\x1b\x21\x01");
        QTest::newRow("03") << S("03") << 5 << QByteArray("\x1b\x21\x09");
        QTest::newRow("outra") << S("01") << 0 << QByteArray();
        QTest::newRow("vazia") << QString() << 1 << QByteArray();
    }
    void texto() {
        QFETCH(QString, porta);
        QFETCH(int, linhas);
        QFETCH(QByteArray, fonte);
        sales::TImpressaoCreditoPdv p;
        p.porta = porta;
        p.linhasPular = linhas;
        const QString t = sales::TextoCreditoPdv(Vale(), p, Empresa());
        const QByteArray inicio = fonte + QByteArray(48, '-') + QByteArray("\r\n\r\n");
        QVERIFY(t.toLatin1().startsWith(inicio));
        const QString corpo = t.mid(fonte.size());
        QVERIFY(corpo.contains(S("         NUMERO DA VENDA DEVOLVIDA: 512         ") +
                               QString(48, QLatin1Char('-'))));
        QVERIFY(corpo.contains(S("          CODIGO DO CREDITO GERADO: 87          ") +
                               S("                  VALOR: 25,50                  ")));
        QVERIFY(corpo.endsWith(QString(48, QLatin1Char('-')) + S("\r\n").repeated(linhas + 1)));
    }

    // The printed bytes: on the station's other printer when it is set as default, with the cut
    // at the end.
    void golden_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("nome");
        QTest::newRow("02") << S("02") << 0 << S("credito_pdv_02.prn");
        QTest::newRow("03 com avanço") << S("03") << 5 << S("credito_pdv_03.prn");
    }
    void golden() {
        QFETCH(QString, porta);
        QFETCH(int, linhas);
        QFETCH(QString, nome);
        sales::TImpressaoCreditoPdv p{true, S("Balcao"), porta, linhas};
        sales::ImprimeCreditoPdv(Vale(), p, Empresa(), S("Manutenção De Vendas - Produtos"));
        const QByteArray b = le("balcao.prn");
        QVERIFY(b.endsWith("\x1b\x6d"));
        QVERIFY(le("padrao.prn").isEmpty());
        TULVAR_COMPARE_GOLDEN(b, nome);
    }

    // A port that fails in the middle of the voucher: the cut still goes out after what was
    // printed, the job is ended and the operator reads the failure.
    void corteAposFalha() {
        const QString porta = arquivo("porta");
        print::PrinterRegistry::instance().addPrinter({S("Porta"), print::SinkKind::Device, porta});
        QFile f(porta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        sales::TImpressaoCreditoPdv p{true, S("Porta"), S("02"), 0};
        test::ScriptedPrompts prompts;
        prompts.expectContaining(S("Falha ao enviar dados para a impressora \"Porta\""));
        bool impresso = true;
        {
            PapelAcabaNoMeio papel(16);
            impresso = ui::guarded([&] { sales::ImprimeCreditoPdv(Vale(), p, Empresa(), S("T")); });
        }
        CONFERE(prompts);
        QVERIFY(!impresso);
        QFile lido(porta);
        QVERIFY(lido.open(QIODevice::ReadOnly));
        QCOMPARE(lido.readAll(),
                 sales::TextoCreditoPdv(Vale(), p, Empresa()).toLatin1().left(16) + QByteArray("\x1b\x6d"));
    }

    // The reprint: a reversed or spent voucher is refused with its message, a line without one
    // prints and shows nothing.
    void reimpressao() {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        test::DefineParametrosEstacao(
            c, S("parametros_caixa"), 1,
            {{S("porta"), S("02")}, {S("numero_linhas_pular"), 2}, {S("seta_impressora_padrao"), false}});
        const qint64 n =
            test::LancaVendaTeste(c, test::VendaLancada{{{S("tipo"), S("V")}}, {}, {}, {}, {}, {}});
        for (const auto& [codigo, estornado, utilizado] :
             QList<std::tuple<int, bool, bool>>{{87, false, false}, {88, true, false}, {89, false, true}})
            test::InsereLinha(c, S("credito_pdv"),
                              {{S("codigo"), codigo},
                               {S("numero_venda"), n},
                               {S("valor_credito"), V("25.50")},
                               {S("estornado"), estornado},
                               {S("utilizado"), utilizado}});
        const auto linha = [&](const QVariant& vale) {
            return test::InsereLinha(c, S("vendas2"), {{S("numero"), n}, {S("codigo_credito_pdv"), vale}},
                                     S("pk"));
        };
        test::ScriptedPrompts p;
        sales::ReimprimeCreditoPdv(c, linha(QVariant()), 1, Empresa(), S("T"));
        QVERIFY(le("padrao.prn").isEmpty());
        p.expect(S("A Devolução está Estornada!"));
        sales::ReimprimeCreditoPdv(c, linha(88), 1, Empresa(), S("T"));
        p.expect(S("Crédito da Devolução já Utilizado!"));
        sales::ReimprimeCreditoPdv(c, linha(89), 1, Empresa(), S("T"));
        CONFERE(p);
        QVERIFY(le("padrao.prn").isEmpty());
        sales::ReimprimeCreditoPdv(c, linha(87), 1, Empresa(), S("T"));
        sales::TImpressaoCreditoPdv esperado{false, QString(), S("02"), 2};
        sales::TCreditoPdv v = Vale();
        v.numero_venda = n;
        QCOMPARE(le("padrao.prn"),
                 sales::TextoCreditoPdv(v, esperado, Empresa()).toLatin1() + QByteArray("\x1b\x6d"));
    }
};

QTEST_GUILESS_MAIN(TstComprovanteDevolucao)
#include "tst_comprovantedevolucao.moc"
