// The reversal of receipts booked by the settlement: every installment back exactly as it was
// before the receipt (settled in full or in part, under both partial rules), the store credit the
// receipt used given back and the credit it generated taken away (refused once spent), and a
// receipt whose installment was settled again by a later one refused until that one is reversed.

#include "cash/EstornoLancamento.h"
#include "receivables/RecebeConta.h"

#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;

namespace {

const QDate kHoje(2026, 12, 17);
// What a settlement changes on an installment.
const char* const kColunas =
    "recebido, estacao, data_recebimento, valor_recebido, dias_atraso, valor, valor_parc, "
    "valor_t_parc, tmp_valor, tmp_valor2, data_parc, vencimento, tmp_venc_parcial";

} // namespace

class TstEstornoRecebimento : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    QString um(const QString& sql) { return c().exec(sql).text(0, 0); }
    QString parcelas() {
        return um(S("SELECT string_agg(concat_ws('|', lancamento, %1), ';' ORDER BY lancamento) FROM receber")
                      .arg(QLatin1String(kColunas)));
    }
    QString credito() { return um(S("SELECT credito_compra FROM clientes WHERE codigo = 1")); }
    // Marks the installment for the next receipt: in full ("T") or `parcial` of it ("P").
    void marca(qint64 l, const char* tipo, const char* parcial = "0") {
        c().exec(S("UPDATE receber SET tmp_tiporec = :t, tmp_parcial = :p WHERE lancamento = :l"),
                 {{S("t"), QString::fromLatin1(tipo)}, {S("p"), dec(parcial)}, {S("l"), l}});
    }
    void desmarca() { c().exec(S("UPDATE receber SET tmp_tiporec = ' '")); }
    qint64 recebe(const char* total, const char* dinheiro, const QString& regra = S("N"),
                  bool credito = false, bool gerar = false) {
        TContaRecebida k;
        k.estacao = 1;
        k.numeroCaixa = 7;
        k.cliente = 1;
        k.nomeCliente = S("MARIA SOUZA");
        k.tipoRecParc = regra;
        k.hoje = kHoje;
        k.hora = QTime(10, 0);
        k.parcelas = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        TPagamentoConta p;
        p.total = D(total);
        p.dinheiro = D(dinheiro);
        p.usar_credito_compra = credito;
        p.credito_compra = credito ? D(this->credito().toLatin1().constData()) : Decimal();
        const qint64 l = RecebeConta(c(), k, p, gerar).lancamento;
        desmarca();
        return l;
    }
    void estorna(qint64 l) { EstornaLancamento(c(), {TTipoEstorno::Lancamentos, l, kHoje, S("Ana Caixa")}); }
    QString recusa(qint64 l) {
        try {
            estorna(l);
        } catch (const ErroEstorno& e) {
            return e.message();
        }
        return S("<estornado>");
    }
    qint64 parcela(const char* valor, int documento, const Colunas& outras = {}) {
        return insereParcela(c(), 1, dec(valor), kHoje.addDays(-30),
                             Colunas{{S("documento"), documento},
                                     {S("documento_vendas"), documento},
                                     {S("abc"), S("1/1")},
                                     {S("tmp_valor"), dec(valor)},
                                     {S("tmp_juros"), dec("0")},
                                     {S("tmp_dias"), 30},
                                     {S("valor_t_parc"), dec("0")},
                                     {S("estacao"), 3}} +
                                 outras);
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        limpaTabelasClientes(c());
        for (const char* t : {"caimov3", "caimov4", "caimov5", "caimov2", "caimov1", "cheques_pre"})
            c().exec(S("DELETE FROM ") + QLatin1String(t));
        insereCliente(c(), 1, S("Maria Souza"), {{S("credito_compra"), dec("30.00")}});
    }

    // One installment settled in full and one in part, under both partial rules: the reversal
    // puts both back as they were, however many columns the settlement changed.
    void parcelasComoEram_data() {
        QTest::addColumn<QString>("regra");
        QTest::newRow("N") << "N";
        QTest::newRow("A") << "A";
        QTest::newRow("outra") << "";
    }
    void parcelasComoEram() {
        QFETCH(QString, regra);
        const qint64 inteira = parcela("50.00", 500);
        const qint64 parte = parcela("100.00", 501,
                                     {{S("tmp_valor"), dec("103.00")},
                                      {S("tmp_juros"), dec("3.00")},
                                      {S("valor_parc"), dec("10.00")},
                                      {S("valor_t_parc"), dec("10.00")},
                                      {S("data_parc"), kHoje.addDays(-10)},
                                      {S("tmp_venc_parcial"), QDate(2027, 1, 30)}});
        const QString antes = parcelas();
        marca(inteira, "T");
        marca(parte, "P", "60.00");
        const qint64 l = recebe("110.00", "110.00", regra);
        QVERIFY(parcelas() != antes);
        estorna(l);
        QCOMPARE(parcelas(), antes);
        QCOMPARE(um(S("SELECT estornado FROM caimov1 WHERE lancamento = %1").arg(l)), S("S"));
        QCOMPARE(um(S("SELECT count(*) FROM caimov2 WHERE lancamento = %1").arg(l)), S("2"));
        QCOMPARE(credito(), S("30.00"));
    }

    // The store credit a receipt used comes back; the credit it made of the change goes, unless the
    // customer spent it meanwhile.
    void creditoDoCliente() {
        const qint64 a = parcela("100.00", 500);
        marca(a, "T");
        const qint64 usou = recebe("100.00", "80.00", S("N"), true);
        QCOMPARE(credito(), S("10.00"));
        estorna(usou);
        QCOMPARE(credito(), S("30.00"));

        marca(a, "T");
        const qint64 gerou = recebe("100.00", "120.00", S("N"), true, true);
        QCOMPARE(credito(), S("50.00"));
        c().exec(S("UPDATE clientes SET credito_compra = 15 WHERE codigo = 1"));
        const QString antes = parcelas();
        QCOMPARE(recusa(gerou), S(kEstornoCreditoUtilizado));
        QCOMPARE(parcelas(), antes);
        QCOMPARE(credito(), S("15.00"));
        QCOMPARE(um(S("SELECT estornado FROM caimov1 WHERE lancamento = %1").arg(gerou)), S("N"));
        c().exec(S("UPDATE clientes SET credito_compra = 50 WHERE codigo = 1"));
        estorna(gerou);
        QCOMPARE(credito(), S("30.00"));
    }

    // Two partial receipts of one installment: the earlier cannot be put back while the later
    // stands; reversed in the other order both go back to the start.
    void recebidaDeNovoDepois() {
        const qint64 p = parcela("100.00", 500);
        const QString antes = parcelas();
        marca(p, "P", "30.00");
        const qint64 primeiro = recebe("30.00", "30.00");
        marca(p, "P", "20.00");
        const qint64 segundo = recebe("20.00", "20.00");
        const QString depois = parcelas();
        QCOMPARE(recusa(primeiro),
                 S("Impossível estornar o recebimento: uma parcela dele foi recebida de novo no "
                   "lançamento Nº %1. Estorne primeiro esse lançamento!")
                     .arg(segundo));
        QCOMPARE(parcelas(), depois);
        estorna(segundo);
        estorna(primeiro);
        QCOMPARE(parcelas(), antes);
    }
};

QTEST_GUILESS_MAIN(TstEstornoRecebimento)
#include "tst_estornorecebimento.moc"
