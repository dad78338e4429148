// The consignment reports' dot-matrix listings, byte for byte against golden files: thirty
// consignments of one customer, seller and product, enough to break every listing's page past
// line 56; the banner with the filter line (none on the goods-out listing), the condensed rows each
// under its dash line, the totals and "Tulvar" at the foot. The print dialog given up prints
// nothing.

#include "platform/core/Clock.h"
#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/ListagensCondicional.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
const QString kEmpresa = S("Mercearia São João");
} // namespace

class TstListagensCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    qint64 cliente = 0, vendedor = 0;
    db::Connection& c() { return tdb->conn(); }

    using Listagem = void (*)(print::TextPrinter&, const TCabecalhoCondicional&, const db::Result&);

    QByteArray imprime(Listagem l, const QString& titulo, const QString& filtro, const db::Result& r) {
        PaperFile papel(S("Matricial"));
        print::TextPrinter p;
        p.setPrinterName(papel.printerName());
        l(p, {kEmpresa, titulo, filtro}, r);
        return papel.bytes();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(14, 5, 9)));
        // A name longer than its column, cut at 46.
        const QString nome = S("SUPERMERCADO E PADARIA IRMAOS FONSECA DO JARDIM AMERICA");
        cliente =
            InsereCliente(c(), nome,
                          {{S("endereco"), S("AVENIDA PRESIDENTE EPITACIO PESSOA, 1234, SALA 5, BLOCO B")},
                           {S("telefone"), S("(83) 3421-1111")},
                           {S("telefone_empresa"), S("(83) 3421-2222")}});
        vendedor = InsereVendedor(c(), S("CARLA DE SOUZA"));
        InsereProduto(c(), 3, S("CANECA AZUL"));
        for (int i = 1; i <= 30; ++i) {
            const qint64 n = InsereCondicional(c(), cliente, S("S"),
                                               {{S("nome_cliente"), nome},
                                                {S("codigo_vendedor"), vendedor},
                                                {S("nome_vendedor"), S("CARLA DE SOUZA")},
                                                {S("emissao"), QDate(2026, 11, 1).addDays(i - 1)}});
            // The last one worth more than a thousand: the thousands dot.
            const QString valor = i == 30 ? S("1250.50") : QString::number(i) + S(".25");
            InsereItemCondicional(c(), n, 3, S("2"),
                                  {{S("valor_un"), valor}, {S("qtd_devolvida"), i % 2 ? S("0") : S("0.5")}});
        }
    }
    void cleanupTestCase() {
        Clock::release();
        tdb.reset();
    }

    void listagens_data() {
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("paginas");
        QTest::newRow("produto") << S("condicional_por_produto.prn") << 2;
        QTest::newRow("cliente") << S("condicional_por_cliente.prn") << 2;
        QTest::newRow("vendedor") << S("condicional_por_vendedor.prn") << 2;
        QTest::newRow("na rua") << S("condicional_na_rua.prn") << 2;
    }
    void listagens() {
        QFETCH(QString, golden);
        QFETCH(int, paginas);
        QByteArray b;
        if (golden.contains(S("produto")))
            b = imprime(&ImprimirCondicionalPorProduto, S("Relatório De Condicional Por Produto"),
                        S("Código: 3   Produto: CANECA AZUL"), CondicionalPorProduto(c(), 3));
        else if (golden.contains(S("cliente")))
            b = imprime(&ImprimirCondicionalPorCliente, S("Relatório De Condicional Por Cliente"),
                        S("Código: %1   Cliente: SUPERMERCADO").arg(cliente),
                        CondicionalPorCliente(c(), cliente));
        else if (golden.contains(S("vendedor")))
            b = imprime(&ImprimirCondicionalPorVendedor, S("Relatório De Condicional Por Vendedor"),
                        S("Código: %1   Vendedor: CARLA DE SOUZA").arg(vendedor),
                        CondicionalPorVendedor(c(), vendedor));
        else
            b = imprime(&ImprimirCondicionalNaRua, S("Relatório De Condicional Na Rua"), QString(),
                        CondicionalNaRua(c(), OrdemNaRua::Emissao));
        const QList<QStringList> p = paginasListagem(b);
        // The pages and the eject at the end (an empty remainder after the last form feed).
        QCOMPARE(p.size(), paginas + 1);
        for (const QStringList& pagina : p.mid(0, paginas)) {
            QVERIFY(pagina.size() <= 66);
            QCOMPARE(pagina.value(0), QString(80, u'='));
        }
        QVERIFY(p.value(paginas - 1).contains(S("Tulvar")));
        TULVAR_COMPARE_GOLDEN(b, golden);
    }

    // Cancel in the print dialog: no job, no bytes, no failure.
    void dialogoCancelado() {
        PaperFile papel(S("Matricial"));
        print::TextPrinter p;
        p.setPrinterName(papel.printerName());
        p.setShowDialog(true);
        TEscolhaImpressoraTexto escolha{std::nullopt};
        ImprimirCondicionalPorProduto(p,
                                      {kEmpresa, S("Relatório De Condicional Por Produto"), S("Código: 3")},
                                      CondicionalPorProduto(c(), 3));
        QVERIFY2(escolha.verify(), qPrintable(escolha.problems().join(u';')));
        QVERIFY(papel.bytes().isEmpty());
        QVERIFY(!p.printing());
    }
};

QTEST_MAIN(TstListagensCondicional)
#include "tst_listagenscondicional.moc"
