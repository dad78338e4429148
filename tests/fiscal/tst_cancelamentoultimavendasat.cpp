// The main window's cancellation of the last SAT sale, with the seams the program joins, over the
// station's software SAT and a real database: the booked sale that carries the CF-e is reversed
// (stock and cash back, the cancellation stored and its extract printed), a CF-e no sale carries
// is cancelled alone, a device that refuses changes nothing, and a device with nothing to cancel
// says so.

#include "cash/EntradaCaixaVenda.h"
#include "cash/TotaisCaixa.h"
#include "fiscal/CancelamentoUltimaVendaSat.h"
#include "fiscal/ComandosSAT.h"
#include "platform/core/Segredo.h"
#include "pos/LancamentoVenda.h"
#include "printing/TelasImpressao.h"
#include "sales/EstornoVenda.h"
#include "sales/LancamentoManutencao.h"
#include "shell/DispositivosEstacao.h"
#include "startup/Programa.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/PaperFile.h"
#include "tests/support/Registros.h"
#include "tests/support/SatTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaGravada.h"
#include "tests/support/VendaTrabalho.h"

#include <QDir>

using namespace tulvar;
using ui::PromptAnswer;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// What the booking changes and the reversal puts back.
const char* const kRetrato[] = {
    "SELECT codigo, estoque FROM produtos ORDER BY codigo",
    "SELECT numero, lancado, np, COALESCE(xml_cancelado, '') <> '' FROM vendas1 ORDER BY numero",
};

// The second line of the cancelled CF-e's key as its extract prints it, the one with its number:
// the last five groups of four digits.
QByteArray ChaveImpressa(const QString& chave) {
    QStringList grupos;
    for (int i = 24; i < 44; i += 4)
        grupos << chave.mid(3 + i, 4);
    return grupos.join(u' ').toLatin1();
}

} // namespace

class TstCancelamentoUltimaVendaSat : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> j;
    std::unique_ptr<test::PaperFile> papel;
    std::unique_ptr<QTemporaryDir> programa;
    TDispositivosEstacao* dispositivos = nullptr;

    db::Connection& c() { return j->c(); }
    fiscal::SatSoftware& sat() { return *dispositivos->sat(); }
    // The money the day's closing expects in the drawer, totalled from the stored sales and movements.
    QString gaveta() {
        TotalizarCaixa(c(), 1, 1, QDate(2026, 3, 5), QDate(2026, 3, 5));
        return test::LinhasConsulta(c(), S("SELECT dinheiro FROM caixa WHERE estacao = 1 AND fechado = 'N'"))
            .value(0);
    }
    QString retrato() {
        QString r = gaveta() + u'\n';
        for (const char* q : kRetrato)
            r += test::LinhasConsulta(c(), S(q)).join(u'\n') + u'\n';
        return r;
    }
    QStringList cancelamentos() {
        return QDir(programa->filePath(S("SAT/CANCELADAS"))).entryList(QDir::Files);
    }

    // A cash sale of 20.00 booked through the list: two units of product 1, stock 10 → 8.
    qint64 vendaLancada() {
        test::VendaGravada v;
        v.cabecalho = {{S("emissao"), QDate(2026, 3, 5)},
                       {S("hora"), QTime(9, 50)},
                       {S("tipo"), S("V")},
                       {S("np"), S("P")},
                       {S("codigo_cliente"), test::InsereCliente(c(), S("ANA"))},
                       {S("nome_cliente"), S("ANA")},
                       {S("codigo_vendedor"), test::InsereVendedor(c(), S("JOAO"))},
                       {S("nome_vendedor"), S("JOAO")},
                       {S("sub_total"), S("20.00")},
                       {S("total"), S("20.00")},
                       {S("dinheiro"), S("20.00")},
                       {S("troco"), S("0.00")},
                       {S("documento"), 7},
                       {S("boleto"), S("N")}};
        v.linhas = {test::Linha(1, S("PRODUTO 1"), S("2"), S("10.00"))};
        const qint64 n = test::GravaVendaTeste(c(), v);
        sales::TServicosManutencao s;
        QStringList avisos;
        s.avisar = [&avisos](const QString& t) { avisos << t; };
        s.gerente = [] { return true; };
        if (!sales::LancarVenda(c(), n, {}, s))
            qFatal("booking failed: %s", qPrintable(avisos.join(u';')));
        return n;
    }
    // A CF-e the station's SAT issues now; stored with sale `n` as the booking stores it.
    fiscal::RespostaSat emite(std::optional<qint64> n = std::nullopt) {
        const fiscal::RespostaSat r = sat().EnviarDadosVenda(test::DadosVenda());
        if (r.codigo != 6000)
            qFatal("the SAT did not issue: %d", r.codigo);
        if (n)
            c().exec(S("UPDATE vendas1 SET np = 'S', xml_transmitido = :x, numero_cfe = :c, chave_cfe = :k "
                       "WHERE numero = :n"),
                     {{S("x"), QString::fromUtf8(r.cfe)},
                      {S("c"), r.numeroCFe.toInt()},
                      {S("k"), r.chave},
                      {S("n"), *n}});
        return r;
    }
    void cancela(test::ScriptedPrompts& prompts) {
        CancalarltimaVenda1Click(j->f());
        CONFERE(prompts);
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(QDir::temp().filePath(S("tulvar-i121-chave"))));
        // What the program installs at start for the booking and the reprint of sales.
        RegistraImpressaoVenda();
        InstalaEntradaCaixaVenda();
        InstalaCosturasPrograma();
    }
    void init() {
        j = std::make_unique<test::JanelaTeste>();
        papel = std::make_unique<test::PaperFile>(S("Extratos"));
        programa = std::make_unique<QTemporaryDir>();
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        test::insereCaixa(c(), 1, QDate(2026, 3, 5), 1, false);
        c().exec(
            S("UPDATE parametros_nota SET sat_codigo_ativacao = :c, sat_assinaturasw = :a, sat_ambiente = "
              "1, sat_impressora_padrao = 'Extratos', sat_mostrar_preview = 'N'"),
            {{S("c"), ProtegeSegredo(test::kAtivacao)}, {S("a"), ProtegeSegredo(test::kSignAC)}});
        j->f().ParametrosNFERefresh();
        auto d = std::make_unique<TDispositivosEstacao>(programa->path());
        dispositivos = d.get();
        InstalaDispositivosFiscais(std::move(d));
        dispositivos->AjustarSAT(j->f());
        bSAT = true;
    }
    void cleanup() {
        bSAT = false;
        InstalaDispositivosFiscais(nullptr);
        papel.reset();
        j.reset();
    }

    // The booked sale that carries the last CF-e (its key stored beside it, or only inside its XML):
    // the reversal's question, its message, stock and cash back, the sale not booked with its
    // cancellation stored, the device's cancellation kept and the cancellation's extract on the SAT
    // printer. Asked again, the device has nothing left.
    void vendaEstornada_data() {
        QTest::addColumn<bool>("chaveSoNoXml");
        QTest::newRow("chave gravada") << false;
        QTest::newRow("chave só no XML (venda antiga)") << true;
    }
    void vendaEstornada() {
        QFETCH(bool, chaveSoNoXml);
        const QStringList estoque = test::LinhasConsulta(c(), S(kRetrato[0]));
        const QString caixa = gaveta();
        const qint64 n = vendaLancada();
        const fiscal::RespostaSat cfe = emite(n);
        if (chaveSoNoXml)
            c().exec(S("UPDATE vendas1 SET chave_cfe = NULL"));
        QVERIFY(test::LinhasConsulta(c(), S(kRetrato[0])) != estoque);
        QCOMPARE(Decimal::fromString(gaveta()), Decimal::fromString(caixa) + Decimal::fromString(S("20.00")));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S(sales::kPerguntaEstornar), PromptAnswer::Yes);
            prompts.expect(S(sales::kVendaEstornada));
            cancela(prompts);
        }
        QCOMPARE(test::ColunaVenda(c(), n, S("lancado")), S("N"));
        const QString xmlCancelado = test::ColunaVenda(c(), n, S("xml_cancelado"));
        QVERIFY(xmlCancelado.contains(S("chCanc=\"") + cfe.chave + u'"'));
        QCOMPARE(test::LinhasConsulta(c(), S(kRetrato[0])), estoque);
        QCOMPARE(gaveta(), caixa);
        QCOMPARE(cancelamentos().size(), 1);
        QVERIFY(papel->bytes().contains("CANCELAMENTO"));
        QVERIFY(papel->bytes().contains(ChaveImpressa(cfe.chave)));

        test::ScriptedPrompts prompts;
        prompts.expect(S(kSemVendaSat));
        cancela(prompts);
        QCOMPARE(cancelamentos().size(), 1);
    }

    // A last CF-e that no sale carries (its booking never committed), while an older booked sale
    // carries another: the CF-e alone is cancelled, "Venda Cancelada", its extract printed; the
    // database is as it was.
    void cfeSozinho() {
        const qint64 n = vendaLancada();
        emite(n);
        const fiscal::RespostaSat sozinho = emite();
        const QString antes = retrato();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S(kVendaCancelada));
            cancela(prompts);
        }
        QCOMPARE(retrato(), antes);
        QCOMPARE(cancelamentos(), QStringList{S("ADC") + sozinho.chave.mid(3) + S(".xml")});
        QVERIFY(papel->bytes().contains("CANCELAMENTO"));
        QVERIFY(papel->bytes().contains(ChaveImpressa(sozinho.chave)));
    }

    // The device refuses the cancellation: alone, its code and message and nothing else; of a
    // booked sale, the reversal's question answered No leaves the sale booked. Nothing cancelled,
    // nothing printed, the CF-e still the device's last.
    void satRecusa_data() {
        QTest::addColumn<bool>("comVenda");
        QTest::newRow("CF-e sozinho") << false;
        QTest::newRow("venda lançada") << true;
    }
    void satRecusa() {
        QFETCH(bool, comVenda);
        const std::optional<qint64> n = comVenda ? std::optional(vendaLancada()) : std::nullopt;
        const fiscal::RespostaSat cfe = emite(n);
        const QString antes = retrato();
        sat().respondaProximas(7005, S("Cupom não pode ser cancelado"));
        {
            test::ScriptedPrompts prompts;
            if (comVenda) {
                prompts.expect(S(sales::kPerguntaEstornar), PromptAnswer::Yes);
                prompts.expect(S(sales::kSatProblemaCodigo) + S("7005\r, quer estornar a venda mesmo assim"),
                               PromptAnswer::No);
            } else {
                prompts.expect(S(kSatNaoCancelou) + S("7005 - Cupom não pode ser cancelado"));
            }
            cancela(prompts);
        }
        QCOMPARE(retrato(), antes);
        QCOMPARE(cancelamentos(), QStringList());
        QCOMPARE(papel->bytes(), QByteArray());
        QCOMPARE(sat().UltimaVenda().chave, cfe.chave);
    }

    // Nothing to cancel: a device that never issued a CF-e, and a station not in SAT mode.
    void semCFe() {
        const QString antes = retrato();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S(kSemVendaSat));
            cancela(prompts);
        }
        bSAT = false;
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S(kSatNaoHabilitado));
            cancela(prompts);
        }
        QCOMPARE(retrato(), antes);
        QCOMPARE(cancelamentos(), QStringList());
        QCOMPARE(papel->bytes(), QByteArray());
    }
};

QTEST_MAIN(TstCancelamentoUltimaVendaSat)
#include "tst_cancelamentoultimavendasat.moc"
