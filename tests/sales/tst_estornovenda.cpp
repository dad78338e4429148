// The reversal of a booked sale from the sales list, with the cancellation of its CF-e on the
// software SAT or of its NFC-e at the fake authority: what it gives back, what it refuses, and
// that a cancellation and the database reversal go together.

#include "cash/TotaisCaixa.h"
#include "platform/fiscal/CFe.h"
#include "platform/fiscal/Emissao.h"
#include "sales/DevolucaoItens.h"
#include "sales/EstornoDevolucaoItens.h"
#include "sales/EstornoVenda.h"
#include "tests/sales/ManutencaoTeste.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/SatTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QtTest>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QDate kHoje = test::kHojeManutencao;

// The device as the reversal sees it, counting the cancellations asked of it.
class SatContado : public fiscal::DispositivoSAT {
public:
    explicit SatContado(fiscal::SatSoftware& s) : s_(s) {}
    int cancelamentos = 0;
    fiscal::RespostaSat ConsultarSAT() override { return s_.ConsultarSAT(); }
    fiscal::RespostaSat EnviarDadosVenda(const QByteArray& d) override { return s_.EnviarDadosVenda(d); }
    // Counted before the call is passed on, so a cancellation the device refuses counts too. One
    // asked directly of the software SAT, as sat_cancelamentos does, does not.
    fiscal::RespostaSat CancelarUltimaVenda(const QString& chave, const QByteArray& dados) override {
        ++cancelamentos;
        return s_.CancelarUltimaVenda(chave, dados);
    }

private:
    // Not owned, so the software SAT must outlive this wrapper. In the fixture sat_ is declared
    // before satContado_ and is therefore destroyed after it.
    fiscal::SatSoftware& s_;
};

// What the booking changes and the reversal must put back, row by row.
const char* const kRetrato[] = {
    "SELECT codigo, estoque FROM produtos ORDER BY codigo",
    "SELECT codigo_produto, codigo_tamanho, codigo_cor, qtd FROM produto_grade ORDER BY 1, 2, 3",
    "SELECT codigo_produto, pk, qtd FROM produto_lote ORDER BY 1, 2",
    "SELECT lancamento, documento, abc, valor, recebido FROM receber ORDER BY lancamento",
    "SELECT lancamento, operacao, total FROM caimov1 WHERE COALESCE(estornado, 'N') <> 'S' ORDER BY "
    "lancamento",
    "SELECT pk, lancamento, documento FROM caimov2 ORDER BY pk",
    "SELECT lancamento, excluido FROM boletos ORDER BY lancamento",
    "SELECT codigo, credito_compra FROM clientes ORDER BY codigo",
    "SELECT pk, entregue FROM vendas6 ORDER BY pk",
    "SELECT numero, lancado FROM vendas1 ORDER BY numero",
};

} // namespace

// The certificates are made once for the class, while the database, the authority, the device and
// the folder of kept cancellations are new for each test and each data row. The tests book a sale,
// attach a CF-e or an NFC-e where needed, run the reversal through estorna and compare retrato()
// before and after. Notices and questions are read from avisos and perguntas, and the two counters
// tell whether a cancellation was really asked for.
class TstEstornoVenda : public test::BaseManutencao {
    Q_OBJECT

    QTemporaryDir dir_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    std::unique_ptr<test::FakeSefaz> sefaz_;
    QString base_; // the authority's address, kept when a test stops it
    std::unique_ptr<fiscal::SatSoftware> sat_;
    std::unique_ptr<SatContado> satContado_;
    // Outlives a single reversal: a second estorna in the same test finds here what the first one
    // kept.
    std::unique_ptr<fiscal::CancelamentosEmPasta> guardados_;
    QList<QByteArray> extratos_;
    // Raised before the event is sent, so an attempt that fails or is rejected counts as well.
    int eventos_ = 0;

    // Joins the rows of all kRetrato queries into one text, so two states compare with a single
    // QCOMPARE. The cash movements flagged as reversed are left out by their query: the reversal
    // flags such a movement instead of deleting it, and the text must still match the one from
    // before the booking.
    QString retrato() {
        QString r;
        for (const char* q : kRetrato)
            r += linhas(S(q)).join(u'\n') + u'\n';
        return r;
    }
    fiscal::CertificadoA1 certificado() {
        return fiscal::RepositorioCertificados(dir_.filePath(S("cert"))).porSerie(a1_.serie, a1_.senha);
    }
    // Uses the stored base_ and not the server object, so a configuration can still be built after
    // a test has stopped the authority. Sending then fails on the connection, within the time
    // limits set here.
    fiscal::ConfiguracaoNFe rede() {
        fiscal::ConfiguracaoNFe c;
        c.uf = S("SP");
        c.modelo = 65;
        c.tpAmb = 2;
        c.enderecos.defineBase(S("SP"), 2, base_);
        c.arquivoRaizesConfiaveis = ca_.ca;
        c.tempoConexaoMs = 3000;
        c.tempoTotalMs = 10000;
        return c;
    }
    // Bundles what the reversal needs to reach the device, the authority, the printer and the kept
    // cancellations. The callbacks hold this fixture, and the certificate and the network settings
    // are built at the moment an event is sent, not here. Both kinds of document are enabled
    // unless a test turns one off.
    sales::TFiscalEstorno fiscal(bool bSAT = true, bool bNFCe = true) {
        sales::TFiscalEstorno f;
        f.bSAT = bSAT;
        f.bNFCe = bNFCe;
        f.sat = satContado_.get();
        f.montaCancelamentoSAT = [](const QByteArray& cfe) { return fiscal::MontaCancelamentoCFe(cfe); };
        f.enviarEventoNFCe = [this](const sales::TEventoCancelamentoNFCe& e) {
            ++eventos_;
            return sales::EnviaCancelamentoNFCe(rede(), certificado(), e);
        };
        f.cnpjEmpresa = S("11.222.333/0001-81");
        // The cancellation slip is collected instead of printed, so a test can count how many were
        // asked for.
        f.imprimirExtratoCancelamento = [this](const QByteArray& x) { extratos_ << x; };
        f.guardados = guardados_.get();
        return f;
    }
    bool estorna(qint64 n, const sales::TFiscalEstorno& f) {
        return sales::EstornarClick(c(), n, servicos(), f);
    }
    bool estorna(qint64 n) { return estorna(n, fiscal()); }

    // A sale booked through the list; its number.
    qint64 lancada(const test::VendaGravada& v) {
        const qint64 n = test::GravaVendaTeste(c(), v);
        // qFatal ends the run, because QVERIFY cannot be used in a function that returns a value.
        if (!sales::LancarVenda(c(), n, {}, servicos()))
            qFatal("booking failed: %s", qPrintable(avisos.join(u';')));
        // Drops what the booking said and asked, so the tests compare whole lists that hold the
        // reversal's messages alone.
        avisos.clear();
        perguntas.clear();
        return n;
    }
    // The sale booked as a CF-e the software SAT issued now: its key.
    QString comoSAT(qint64 n, int numeroCfe = 10) {
        // The device really issues the CF-e, which makes it the device's last one, the one
        // CancelarUltimaVenda acts on. Its XML goes into the sale, since a cancellation is built
        // from that text. The number in numero_cfe is the caller's, not the device's, so a test
        // can decide which sale counts as the last.
        const fiscal::RespostaSat r = sat_->EnviarDadosVenda(test::DadosVenda());
        c().exec(S("UPDATE vendas1 SET np = 'S', numero_cfe = :c, xml_transmitido = :x WHERE numero = :n"),
                 {{S("c"), numeroCfe}, {S("x"), QString::fromUtf8(r.cfe)}, {S("n"), n}});
        return r.chave;
    }
    // The sale booked as an NFC-e the fake authority authorised: its key.
    QString comoNFCe(qint64 n, int numeroCfe = 10) {
        const fiscal::SuplementoNFCe sup{S("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                                         S("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
                                         {S("1"), S("SEGREDO-CSC")}};
        const fiscal::NFeAssinada a = fiscal::AssinaNFe(test::NFCeTeste(2, numeroCfe), certificado(), &sup);
        // Goes through the real client to the fake authority, so the authority knows the key when
        // the cancellation arrives later. The sale gets the key and the protocol of this answer.
        const fiscal::RetornoNFe r = fiscal::ClienteNFe(rede(), certificado()).autoriza(a.xml, numeroCfe);
        if (!r.autorizada())
            qFatal("NFC-e not authorised: %s", qPrintable(r.xMotivo));
        c().exec(S("UPDATE vendas1 SET np = 'N', numero_cfe = :c, chave_nfce = :k, protocolo_nfce = :p WHERE "
                   "numero = :n"),
                 {{S("c"), numeroCfe}, {S("k"), a.chave}, {S("p"), r.protocolo}, {S("n"), n}});
        return a.chave;
    }
    QString lancado(qint64 n) {
        return c().exec(S("SELECT lancado FROM vendas1 WHERE numero = :n"), {{S("n"), n}}).text(0, 0);
    }
    // Null is read as empty, so isEmpty() means that no cancellation XML was stored with the sale.
    QString cancelado(qint64 n) {
        return c()
            .exec(S("SELECT COALESCE(xml_cancelado, '') FROM vendas1 WHERE numero = :n"), {{S("n"), n}})
            .text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(dir_.path(), S("127.0.0.1"));
        // The folder has to exist before the certificate file is written into it; certificado()
        // later looks there by serial number.
        QDir(dir_.path()).mkpath(S("cert"));
        a1_ = test::CriaA1Teste(ca_, dir_.filePath(S("cert/a1.pfx")));
    }
    void init() {
        abre();
        sefaz_ = std::make_unique<test::FakeSefaz>(ca_);
        base_ = sefaz_->base();
        // Static, so it keeps counting over all tests and data rows: caso1, caso2 and so on. A new
        // folder each time means that neither the device nor the kept cancellations see anything
        // from an earlier test.
        static int n = 0;
        const QString pasta = dir_.filePath(S("caso") + QString::number(++n));
        sat_ = std::make_unique<fiscal::SatSoftware>(test::ConfiguracaoSatTeste(pasta));
        sat_->AtivarSAT(test::kAtivacao, S("14200166000166"));
        satContado_ = std::make_unique<SatContado>(*sat_);
        guardados_ = std::make_unique<fiscal::CancelamentosEmPasta>(pasta + S("/guardados"));
        extratos_.clear();
        eventos_ = 0;
    }
    void cleanup() {
        // May already be empty when a test stopped the authority itself; resetting it again does
        // nothing.
        sefaz_.reset();
        fecha();
    }

    // Booking and reversal of a credit sale with a down payment received today, boletos, a kit,
    // sizes, colours and a lot, store credit used and a service: everything as before the booking.
    void lancamento_e_estorno_voltam_ao_que_era() {
        test::VendaGravada v = test::BaseManutencao::kitGradeLote("P");
        v.cabecalho.insert(S("boleto"), S("S"));
        v.cabecalho.insert(S("vale_compra"), S("4.00"));
        c().exec(S("UPDATE clientes SET credito_compra = 4.00"));
        // The first installment falls due today and is the down payment; the other two follow
        // after 30 and 60 days.
        v.parcelas = {{kHoje, S("10.00")}, {kHoje.addDays(30), S("10.00")}, {kHoje.addDays(60), S("10.00")}};
        v.contaBoleto = conta;
        const qint64 n = test::GravaVendaTeste(c(), v);
        c().exec(S("INSERT INTO vendas6 (numero, entregue) VALUES (:n, 'N')"), {{S("n"), n}});
        // Taken after the delivery row is inserted and before the booking, so it is exactly the
        // state the reversal has to reach.
        const QString antes = retrato();
        sales::TServicosManutencao s = servicos();
        // The booking takes the 4.00 of store credit the customer has, leaving 0.00; the reversal
        // must give it back.
        s.Usar_vale_compra = true;
        s.Credito_compra = Decimal::fromString(S("4.00"));
        QVERIFY(sales::LancarVenda(c(), n, {}, s));
        QCOMPARE(linhas(S("SELECT credito_compra FROM clientes")), QStringList{S("0.00")});
        // Marks the goods as delivered after the booking. The flag is part of the snapshot, so the
        // reversal has to set it back to N as well.
        c().exec(S("UPDATE vendas6 SET entregue = 'S'"));
        // Without this check, a booking that changed nothing would make the later comparison pass
        // for no reason.
        QVERIFY(retrato() != antes);
        avisos.clear();
        QVERIFY(estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaEstornada)});
        QCOMPARE(perguntas, QStringList{S(sales::kPerguntaEstornar)});
        // The store credit the down payment used comes back to the customer.
        QCOMPARE(retrato(), antes);
        // The history names the reversal, the user and the sale.
        QCOMPARE(
            linhas(S(
                "SELECT codigo_produto, qtd_antiga, qtd_nova, COALESCE(tipo, ''), COALESCE(codigo_kit::text, "
                "''), nome_usuario FROM produtos_estoque WHERE motivo LIKE 'Estorno%' ORDER BY lancamento")),
            (QStringList{S("3|9.00|10.00|K||") + CarimboUsuario(test::kPainelUsuario),
                         S("6|7.00|8.00|P||") + CarimboUsuario(test::kPainelUsuario),
                         S("6|8.00|10.00|P||") + CarimboUsuario(test::kPainelUsuario),
                         S("7|7.00|10.00|P||") + CarimboUsuario(test::kPainelUsuario),
                         S("4|8.00|10.00|P|3|") + CarimboUsuario(test::kPainelUsuario),
                         S("5|9.00|10.00|P|3|") + CarimboUsuario(test::kPainelUsuario)}));
        // The movement of the down payment is flagged, the installments still point at their rows.
        QCOMPARE(linhas(S("SELECT operacao, estornado FROM caimov1")), QStringList{S("R|S")});
        // Booked again, the boleto header is active again.
        QVERIFY(sales::LancarVenda(c(), n, {}, servicos()));
        // One row in the result: the second booking took up the existing header instead of adding
        // another.
        QCOMPARE(linhas(S("SELECT excluido FROM boletos")), QStringList{S("f")});
    }

    void pedido_sem_caixa_e_segundo_estorno() {
        const qint64 n = lancada(base("V"));
        QVERIFY(estorna(n));
        // Counts flagged movements too, so this sale has no cash movement at all, not even a
        // reversed one.
        QCOMPARE(linhas(S("SELECT count(*) FROM caimov1")), QStringList{S("0")});
        QCOMPARE(lancado(n), S("N"));
        avisos.clear();
        const QString antes = retrato();
        QVERIFY(!estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaNaoLancada)});
        QCOMPARE(retrato(), antes);
    }

    // A sale with a returned line is not reversed: its return is reversed first. Nothing changes,
    // the fiscal document is not cancelled.
    void linha_devolvida_recusa_o_estorno() {
        test::VendaGravada v = base("V");
        // The flag is set directly on the stored line, without running a return;
        // dia_de_caixa_com_devolucao covers the same refusal after a real one.
        v.linhas[1].outras = {{S("devolvido"), S("S")}};
        const qint64 n = lancada(v);
        comoSAT(n);
        const QString antes = retrato();
        QVERIFY(!estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaComDevolucao)});
        QCOMPARE(retrato(), antes);
        QCOMPARE(lancado(n), S("S"));
        // The sale had a CF-e that could be cancelled, so the zero shows that the refusal comes
        // before the device is asked.
        QCOMPARE(satContado_->cancelamentos, 0);
    }

    void recusas_data() {
        QTest::addColumn<QString>("np");
        QTest::addColumn<bool>("bSAT");
        QTest::addColumn<bool>("bNFCe");
        QTest::addColumn<int>("outroNumero"); // another document of the kind with this number (0: none)
        QTest::addColumn<QTime>("agora");
        QTest::addColumn<QStringList>("mensagens");
        // The sale's time is set to 10:15:30 in recusas(), so this is four and a half minutes
        // later and well within the limit. Rows using it fail for their other reason alone.
        const QTime cedo(10, 20);
        QTest::newRow("SAT desabilitado")
            << S("S") << false << true << 0 << cedo << QStringList{S(sales::kSatDesabilitado)};
        QTest::newRow("NFC-e desabilitada")
            << S("N") << true << false << 0 << cedo << QStringList{S(sales::kNFCeDesabilitada)};
        QTest::newRow("SAT nao e o ultimo")
            << S("S") << true << true << 11 << cedo << QStringList{S(sales::kSatUltimoCupom)};
        // 10:46:00 is 30 minutes and 30 seconds after 10:15:30, just past the limit.
        QTest::newRow("SAT fora do prazo")
            << S("S") << true << true << 0 << QTime(10, 46) << QStringList{S(sales::kPrazoEstorno)};
        // Both rules are checked and both notices given, in this order; the first refusal does not
        // hide the second.
        QTest::newRow("SAT os dois avisos")
            << S("S") << true << true << 11 << QTime(10, 46)
            << QStringList{S(sales::kSatUltimoCupom), S(sales::kPrazoEstorno)};
        QTest::newRow("NFC-e os dois avisos")
            << S("N") << true << true << 11 << QTime(11, 0)
            << QStringList{S(sales::kNFCeUltimoCupom), S(sales::kPrazoEstorno)};
    }
    void recusas() {
        QFETCH(QString, np);
        QFETCH(bool, bSAT);
        QFETCH(bool, bNFCe);
        QFETCH(int, outroNumero);
        QFETCH(QTime, agora);
        QFETCH(QStringList, mensagens);
        const qint64 n = lancada(base("V"));
        // Has no WHERE because this is still the only sale; the second one is stored further down.
        c().exec(S("UPDATE vendas1 SET hora = '10:15:30'"));
        if (np == u"S")
            comoSAT(n);
        else
            comoNFCe(n);
        // The other sale is stored but never booked. A row of the same kind with number 11,
        // against this sale's 10, is enough for this one to stop being the last.
        if (outroNumero) {
            const qint64 outra = test::GravaVendaTeste(c(), base("V"));
            c().exec(S("UPDATE vendas1 SET np = :np, numero_cfe = :c WHERE numero = :n"),
                     {{S("np"), np}, {S("c"), outroNumero}, {S("n"), outra}});
        }
        // Moved only now, so the booking and the issue of the document still ran at the fixture's
        // own time.
        Clock::setFixed(QDateTime(kHoje, agora));
        const QString antes = retrato();
        QVERIFY(!estorna(n, fiscal(bSAT, bNFCe)));
        QCOMPARE(avisos, mensagens);
        QCOMPARE(retrato(), antes);
        // The sum covers both paths: neither the device nor the authority was asked to cancel.
        QCOMPARE(satContado_->cancelamentos + eventos_, 0);
    }

    // 23:50 and reversed at 00:10 of the next day: within the 30 minutes.
    void prazo_atravessa_a_meia_noite() {
        const qint64 n = lancada(base("V"));
        comoSAT(n);
        c().exec(S("UPDATE vendas1 SET hora = '23:50:00'"));
        // Comparing times of day alone would give minus 1420 minutes here; with the dates it is 20
        // minutes.
        Clock::setFixed(QDateTime(kHoje.addDays(1), QTime(0, 10)));
        // The till is dated to the new day like the clock, so the time limit is what this test is
        // left to decide.
        c().exec(S("UPDATE caixa SET data = :d"), {{S("d"), kHoje.addDays(1)}});
        QVERIFY(estorna(n));
        QVERIFY(!cancelado(n).isEmpty());
    }

    void sat_cancelamentos_data() {
        QTest::addColumn<int>("codigo"); // the device's answer (0: its own)
        QTest::addColumn<bool>("jaCancelado");
        QTest::addColumn<bool>("sim"); // the answer to "…quer estornar a venda mesmo assim"
        QTest::addColumn<bool>("estornada");
        QTest::addColumn<bool>("comXml");
        QTest::newRow("7000") << 0 << false << true << true << true;
        QTest::newRow("7007") << 0 << true << true << true << true;
        // With any other code the clerk decides. A yes reverses the sale but stores no
        // cancellation XML, as the device gave none; a no leaves the sale booked.
        QTest::newRow("outro codigo, sim") << 7099 << false << true << true << false;
        QTest::newRow("outro codigo, nao") << 7099 << false << false << false << false;
    }
    void sat_cancelamentos() {
        QFETCH(int, codigo);
        QFETCH(bool, jaCancelado);
        QFETCH(bool, sim);
        QFETCH(bool, estornada);
        QFETCH(bool, comXml);
        const qint64 n = lancada(base("V"));
        c().exec(S("UPDATE vendas1 SET hora = '10:10:00'"));
        const QString chave = comoSAT(n);
        QByteArray antes7007;
        // Cancels on the device itself, past the counter and the sale's row, so the reversal meets
        // a CF-e that is already cancelled. The XML of this first cancellation is kept for the
        // comparison below.
        if (jaCancelado) {
            const QByteArray cfe = c().exec(S("SELECT xml_transmitido FROM vendas1")).text(0, 0).toUtf8();
            antes7007 = sat_->CancelarUltimaVenda(chave, fiscal::MontaCancelamentoCFe(cfe)).cfe;
        }
        // Set after comoSAT, so that the forced answer meets the cancellation and not the issue of
        // the CF-e.
        if (codigo)
            sat_->respondaProximas(codigo, S("Erro desconhecido"));
        // The first answer confirms the reversal; the second is needed only when the device
        // returns another code.
        respostas = {true, sim};
        const QString antes = retrato();
        QCOMPARE(estorna(n), estornada);
        QCOMPARE(lancado(n), estornada ? S("N") : S("S"));
        QCOMPARE(!cancelado(n).isEmpty(), comXml);
        // For an already cancelled CF-e the sale receives the XML of the earlier cancellation,
        // byte for byte.
        if (jaCancelado)
            QCOMPARE(cancelado(n).toUtf8(), antes7007);
        if (codigo) {
            QCOMPARE(perguntas.last(), S(sales::kSatProblemaCodigo) + QString::number(codigo) +
                                           S("\r, quer estornar a venda mesmo assim"));
            // A slip is asked for only when there is a cancellation to show, even if the clerk has
            // the sale reversed anyway.
            QVERIFY(extratos_.isEmpty());
        } else
            QCOMPARE(extratos_.size(), 1);
        if (!estornada) {
            QCOMPARE(retrato(), antes);
            // The CF-e is still the device's last one and can be cancelled.
            QCOMPARE(sat_->ConsultarStatusOperacional().ultimoCFe, chave);
        }
    }

    void nfce_cancelamentos_data() {
        QTest::addColumn<int>("resposta"); // 135, 155 or a rejection
        QTest::newRow("135") << 135;
        QTest::newRow("155") << 155;
        QTest::newRow("recusa") << 501;
    }
    void nfce_cancelamentos() {
        QFETCH(int, resposta);
        const qint64 n = lancada(base("V"));
        c().exec(S("UPDATE vendas1 SET hora = '10:10:00'"));
        const QString chave = comoNFCe(n);
        // Makes the authority accept the event as a late one, answering 155 instead of 135; both
        // count as cancelled.
        if (resposta == 155)
            sefaz_->cancelaForaDePrazo(true);
        if (resposta == 501)
            sefaz_->rejeitaProximoEvento(501, S("Rejeição: Prazo de cancelamento superior ao previsto"));
        const QString antes = retrato();
        const bool ok = estorna(n);
        QCOMPARE(ok, resposta != 501);
        if (ok) {
            QCOMPARE(sefaz_->canceladas(), QStringList{chave});
            QVERIFY(cancelado(n).contains(S("<procEventoNFe")));
            QCOMPARE(avisos, QStringList{S(sales::kVendaEstornada)});
        } else {
            // The notice carries the authority's own reason unchanged behind the fixed text.
            QCOMPARE(avisos, QStringList{S(sales::kNFCeNaoEstornada) +
                                         S("Rejeição: Prazo de cancelamento superior ao previsto")});
            QCOMPARE(retrato(), antes);
            QVERIFY(sefaz_->canceladas().isEmpty());
        }
    }

    // Failing to send the event rolls everything back; the NFC-e is still valid.
    void nfce_falha_no_envio() {
        const qint64 n = lancada(base("V"));
        c().exec(S("UPDATE vendas1 SET hora = '10:10:00'"));
        comoNFCe(n);
        // Stopped only after the NFC-e was authorised. The address stays in base_, so the event is
        // attempted and fails on the way.
        sefaz_.reset();
        const QString antes = retrato();
        QVERIFY(!estorna(n));
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos[0].startsWith(S(pos::kErroInesperado)));
        QCOMPARE(retrato(), antes);
        QCOMPARE(lancado(n), S("S"));
    }

    // A failure before the cancellation leaves the sale booked and the CF-e not cancelled.
    void falha_antes_do_cancelamento() {
        const qint64 n = lancada(base("V"));
        c().exec(S("UPDATE vendas1 SET hora = '10:10:00'"));
        const QString chave = comoSAT(n);
        // Raises an error as soon as an update leaves vendas1 with lancado at N, so the failure
        // comes from the database in the middle of the reversal.
        c().exec(S(
            "CREATE FUNCTION recusa_estorno() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.lancado = "
            "'N' THEN RAISE EXCEPTION 'falha de teste'; END IF; RETURN NEW; END $$"));
        // Created after the booking, because an update to a sale still standing at N would be
        // refused as well.
        c().exec(S(
            "CREATE TRIGGER recusa BEFORE UPDATE ON vendas1 FOR EACH ROW EXECUTE FUNCTION recusa_estorno()"));
        const QString antes = retrato();
        QVERIFY(!estorna(n));
        QVERIFY(avisos.value(0).contains(S("falha de teste")));
        QCOMPARE(retrato(), antes);
        // Zero here fixes the order of steps: the sale's row is updated first, and the device is
        // asked only once that has worked.
        QCOMPARE(satContado_->cancelamentos, 0);
        QCOMPARE(sat_->ConsultarStatusOperacional().ultimoCFe, chave);
    }

    // The commit fails after the device cancelled: the sale stays booked, the cancellation is kept,
    // and the next reversal completes without cancelling again.
    void falha_no_commit_guarda_o_cancelamento_data() {
        QTest::addColumn<QString>("np");
        QTest::newRow("SAT") << S("S");
        QTest::newRow("NFC-e") << S("N");
    }
    void falha_no_commit_guarda_o_cancelamento() {
        QFETCH(QString, np);
        const qint64 n = lancada(base("V"));
        c().exec(S("UPDATE vendas1 SET hora = '10:10:00'"));
        if (np == u"S")
            comoSAT(n);
        else
            comoNFCe(n);
        sales::TFiscalEstorno f = fiscal();
        // The hook runs when the document is already cancelled and the transaction still open, the
        // one moment at which the two sides can come apart.
        f.antesDoCommit = [] { throw Failure(S("queda no commit")); };
        const QString antes = retrato();
        QVERIFY(!estorna(n, f));
        QCOMPARE(avisos, QStringList{S(sales::kFiscalCanceladoSemEstorno)});
        QCOMPARE(retrato(), antes);
        // Exactly one cancellation, at the device or at the authority depending on the row.
        QCOMPARE(satContado_->cancelamentos + eventos_, 1);
        avisos.clear();
        // Later, past the 30 minutes: the kept cancellation needs no check and no second sending.
        Clock::setFixed(QDateTime(kHoje, QTime(12, 0)));
        // Uses a fresh fiscal() without the failing hook but with the same guardados_, where the
        // first attempt left its cancellation. At 12:00 the sale is 1 hour and 50 minutes old, so
        // a new cancellation would be refused.
        QVERIFY(estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaEstornada)});
        QCOMPARE(satContado_->cancelamentos + eventos_, 1);
        QCOMPARE(lancado(n), S("N"));
        // The XML stored now comes from the kept cancellation, since the count above shows that no
        // second one was made.
        QVERIFY(!cancelado(n).isEmpty());
    }

    void prazo_recebido_data() {
        QTest::addColumn<int>("diasAtras"); // the receipt's day before today
        QTest::addColumn<bool>("estornada");
        QTest::newRow("recebida hoje") << 0 << true;
        QTest::newRow("recebida noutro dia") << 3 << false;
    }
    void prazo_recebido() {
        QFETCH(int, diasAtras);
        QFETCH(bool, estornada);
        const qint64 n = lancada(prazo(false));
        // The first installment ("1/3") received on that day.
        c().exec(
            S("UPDATE receber SET recebido = 'S', valor_recebido = valor, data_recebimento = :d WHERE abc = "
              "'1/3'"),
            {{S("d"), kHoje.addDays(-diasAtras)}});
        // Taken after the receipt is written, as that update itself changes rows the snapshot
        // covers.
        const QString antes = retrato();
        QCOMPARE(estorna(n), estornada);
        if (!estornada) {
            QCOMPARE(avisos, QStringList{S(sales::kContasRecebidas)});
            QCOMPARE(retrato(), antes);
        }
    }

    // A receipt of today that also settled another sale's account refuses the reversal.
    void recebimento_com_outra_venda() {
        const qint64 n = lancada(prazo(true));
        // The extra row hangs on the same movement as this sale's down payment but belongs to
        // document 999. Reversing that movement would also undo the payment of the other sale.
        const auto mov = c().exec(S("SELECT lancamento FROM caimov2 LIMIT 1"));
        c().exec(S("INSERT INTO caimov2 (lancamento, estacao, numero, data, operacao, documento, abc, valor) "
                   "VALUES (:l, 1, 1, :d, 'R', 999, '1/1', 5.00)"),
                 {{S("l"), mov.integerOr(0, S("lancamento"), 0)}, {S("d"), kHoje}});
        QVERIFY(!estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kContasRecebidas)});
    }

    // A day at the till: a cash sale, one of its items returned with its value refunded in money,
    // the sale's reversal refused, the return reversed, the sale reversed. After each step the
    // closing, totalled from the stored movements and sales, expects in the drawer the money that
    // is there.
    void dia_de_caixa_com_devolucao() {
        // 20.00 and 10.00 paid in cash: 30.00 goes into the drawer, and the second line is the one
        // returned.
        test::VendaGravada v = base("V");
        v.cabecalho.insert(S("dinheiro"), S("30.00"));
        v.linhas[0].outras = {{S("valor_total"), S("20.00")}};
        v.linhas[1].outras = {{S("valor_total"), S("10.00")}};
        const qint64 n = lancada(v);
        const qint64 linha =
            linhas(S("SELECT pk FROM vendas2 WHERE codigo_produto = 2")).value(0).toLongLong();
        // The totals are written to the open till's row, so they must be computed again before
        // each reading.
        const auto fechamento = [&] {
            TotalizarCaixa(c(), 1, 1, kHoje, kHoje);
            return linhas(S("SELECT dinheiro FROM caixa WHERE estacao = 1 AND fechado = 'N'")).value(0);
        };
        // The expected money is kept by hand next to the program's own figure: the opening amount
        // plus the 30.00 of the sale.
        Decimal gaveta =
            Decimal::fromString(linhas(S("SELECT COALESCE(abertura_dinheiro, 0) FROM caixa")).value(0)) +
            Decimal::fromString(S("30.00"));
        // Compares as decimals, so the way the amounts are written does not matter. QVERIFY2
        // leaves only this lambda when it fails: the test is marked as failed, but the following
        // steps still run.
        const auto confere = [&](const char* passo) {
            const QString f = fechamento();
            QVERIFY2(Decimal::fromString(f) == gaveta,
                     qPrintable(QString::fromUtf8(passo) + S(": ") + f + S(" / ") + gaveta.toString()));
        };
        confere("venda");

        sales::TContextoDevolucao k;
        k.estacao = 1;
        k.hoje = kHoje;
        k.usuario = S("MARIA");
        k.carimbo = CarimboUsuario(test::kPainelUsuario);
        sales::TPerguntasDevolucao reembolso;
        // Stand for the clerk's side of the refund: the till is open and the proposed cash
        // movement is accepted as it is.
        reembolso.caixaAberto = [] { return true; };
        reembolso.devolucao = [](TCaimov1&) { return true; };
        // All units of the line are marked, so it is returned whole and the same pk serves for the
        // reversal of the return below.
        c().exec(S("UPDATE vendas2 SET qtd_devolvida = qtd WHERE pk = :p"), {{S("p"), linha}});
        // One script serves the return and its reversal, so it is checked only after both.
        test::ScriptedPrompts p;
        p.expect(S("Deseja realmente efetuar a devolução desse produto ?"), ui::PromptAnswer::Yes);
        // Refusing the purchase credit is what leads to the refund in money, so 10.00 leaves the
        // drawer.
        p.expect(S("Deseja gerar Crédito de Compra?"), ui::PromptAnswer::No);
        p.expect(S("Devolução efetuada com sucesso!"));
        QCOMPARE(sales::DevolveItens(c(), n, k, reembolso).resultado, sales::TResultadoDevolucao::Efetuada);
        gaveta -= Decimal::fromString(S("10.00"));
        confere("devolucao");

        avisos.clear();
        QVERIFY(!estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaComDevolucao)});
        // The refused reversal must not move money either: the drawer still holds the opening
        // amount plus 20.00.
        confere("estorno recusado");

        p.expect(S("Deseja estornar esta devolução?"), ui::PromptAnswer::Yes);
        QCOMPARE(sales::EstornaDevolucao(c(), n, linha, k), sales::TResultadoEstornoDevolucao::Estornada);
        CONFERE(p);
        gaveta += Decimal::fromString(S("10.00"));
        confere("estorno da devolucao");

        avisos.clear();
        QVERIFY(estorna(n));
        QCOMPARE(avisos, QStringList{S(sales::kVendaEstornada)});
        // Back at the opening amount: plus 30.00, minus 10.00, plus 10.00, minus 30.00.
        gaveta -= Decimal::fromString(S("30.00"));
        confere("estorno da venda");
        // The refund and its reversal stay as the return's reversal left them.
        QCOMPARE(linhas(S("SELECT operacao, total, estornado FROM caimov1")), QStringList{S("D|10.00|S")});
    }
};

QTEST_MAIN(TstEstornoVenda)
#include "tst_estornovenda.moc"
