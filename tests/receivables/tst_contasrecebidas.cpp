// The received installments report's run: its two passes over the movements, the filters and the
// sorts, the run's temporary table (gone after a run and after a failing one, one per connection),
// the two dot-matrix listings (golden printer files) and the two page reports' PDF text.

#include "parties/ListagemMatricial.h"
#include "platform/core/Clock.h"
#include "receivables/ContasRecebidas.h"
#include "receivables/ListagensContasRecebidas.h"
#include "receivables/RelatoriosContasRecebidas.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioContasRecebidas.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
const QString kPeriodo = S("Período De: 01/03/2026   Até: 31/03/2026");
} // namespace

class TstContasRecebidas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    db::Result roda(OrdemRecebidas ordem, std::optional<qint64> cliente = {},
                    std::optional<qint64> vendedor = {},
                    const parties::Periodo& periodo = test::marcoRecebidas()) {
        FiltroContasRecebidas f;
        f.periodo = periodo;
        f.cliente = cliente;
        f.vendedor = vendedor;
        f.ordem = ordem;
        return ConsultaContasRecebidas(c(), f);
    }

    bool tabelaExiste(db::Connection& conexao) {
        // Only the session's own temporary tables resolve under pg_temp.
        return conexao.exec(S("SELECT to_regclass('pg_temp.contas_recebidas') IS NOT NULL")).text(0, 0) ==
               S("t");
    }

    // A customer with 30 receipts on one day, so that a group runs over a page; the last
    // installment is worth more than its column holds (a payment of 1.000,00 on it).
    void insereClienteGrande() {
        const QString nome = S("SUPERMERCADO E PADARIA IRMAOS FONSECA DO JARDIM AMERICA");
        test::insereCliente(c(), 9, nome);
        const qint64 m = test::insereMovimentoRecebido(c(), 1, {2026, 3, 18});
        for (int i = 1; i <= 30; ++i) {
            const QByteArray valor = QByteArray::number(i) + ".25";
            const qint64 p = test::insereParcela(
                c(), 9, test::dec(i == 30 ? "999999999999.99" : valor.constData()), QDate(2026, 3, 1),
                {{S("nome_cliente"), nome},
                 {S("emissao"), QDate(2026, 2, 1)},
                 {S("documento"), 7000 + i},
                 {S("abc"), S("A")},
                 {S("recebido"), S("S")},
                 {S("data_recebimento"), QDate(2026, 3, 18)}});
            const char* pago = i == 30 ? "1000.00" : valor.constData();
            test::insereLinhaRecebida(c(), m, p, S("A"), pago, pago, {2026, 3, 18});
        }
    }

    QByteArray imprime(ListagemRecebidas tipo, const db::Result& t) {
        test::PaperFile papel(S("Matricial"));
        print::TextPrinter p;
        parties::ConfigurarImpressoraListagem(p);
        p.setPrinterName(papel.printerName());
        ImprimirListagemRecebidas(p, tipo,
                                  {S("Mercearia São João"), S("Relatório De Contas Recebidas"), kPeriodo}, t);
        return papel.bytes();
    }

    static QList<QStringList> folhas(const QByteArray& bytes) {
        QList<QStringList> p = test::paginasListagem(bytes);
        while (!p.isEmpty() && p.last().join(QString()).trimmed().isEmpty())
            p.removeLast();
        return p;
    }

    QString pdf(report::Report r, const db::Result& t) {
        r.setParam(S("pEmpresa"), S("Mercearia São João"));
        r.setParam(S("pCabecalho"), S("Relatório De Contas Recebidas"));
        r.setParam(S("pObs"), kPeriodo);
        r.bind(kVisaoRecebidas, t);
        QTemporaryDir dir;
        const QStringList paginas = test::paginasPdf(r, dir);
        sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        return paginas.join(u'\n');
    }
    QStringList sobrepostas;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30)));
        test::insereContasRecebidas(c());
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Full settlements by settlement date, partial payments by payment date marked "*", nothing
    // of the reversed movement nor of the payments outside the month; each filter holds in both
    // passes; the three sorts, ties in the order the passes filled the table.
    void passes_data() {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QVariant>("cliente");
        QTest::addColumn<QVariant>("vendedor");
        QTest::addColumn<QStringList>("esperado");
        const QVariant nada;
        QTest::newRow("por data") << 0 << nada << nada << QStringList{"500/B*", "500/A", "600/A", "503/A*",
                                                                      "501/A",  "901/1", "500/B"};
        QTest::newRow("por código") << 1 << nada << nada << QStringList{"500/A", "500/B", "500/B*", "503/A*",
                                                                        "501/A", "901/1", "600/A"};
        // The two ANA LIMA keep the filling order between them.
        QTest::newRow("por nome") << 2 << nada << nada << QStringList{"901/1",  "500/A",  "600/A", "500/B",
                                                                      "500/B*", "503/A*", "501/A"};
        QTest::newRow("cliente e vendedor")
            << 0 << QVariant(1) << QVariant(1) << QStringList{"500/B*", "500/A"};
        QTest::newRow("vendedor") << 0 << nada << QVariant(2) << QStringList{"503/A*", "501/A", "500/B"};
        QTest::newRow("cliente") << 1 << QVariant(3) << nada << QStringList{"901/1"};
        QTest::newRow("cliente sem nada") << 0 << QVariant(2) << QVariant(1) << QStringList{};
    }
    void passes() {
        QFETCH(int, ordem);
        QFETCH(QVariant, cliente);
        QFETCH(QVariant, vendedor);
        QFETCH(QStringList, esperado);
        const auto opcional = [](const QVariant& v) {
            return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        };
        const db::Result r = roda(OrdemRecebidas(ordem), opcional(cliente), opcional(vendedor));
        QCOMPARE(test::nomesRecebidas(r), esperado);
        QVERIFY(!tabelaExiste(c()));
    }

    // What each pass writes in a row.
    void valores() {
        const db::Result r = roda(OrdemRecebidas::DataRecebimento);
        const QStringList nomes = test::nomesRecebidas(r);
        const auto linha = [&](const char* nome) {
            const int i = int(nomes.indexOf(S(nome)));
            QStringList l;
            for (const char* col : {"data_recebimento", "lancamento", "codigo_cliente", "nome_cliente",
                                    "valor", "valor_recebimento", "parcial", "valor_parcial"})
                l << r.text(i, S(col));
            return l.join(u'|');
        };
        const db::Result m =
            c().exec(S("SELECT c2.lancamento FROM caimov2 c2 JOIN receber r ON "
                       "r.lancamento = c2.lanc_receber WHERE r.documento = 500 AND r.abc = 'B' "
                       "ORDER BY c2.pk"));
        const QString parcial = m.text(0, 0), total = m.text(1, 0);
        QCOMPARE(linha("500/B*"), S("2026-03-05|%1|1|ANA LIMA|52.00|20.00|*|20.00").arg(parcial));
        // Settled in full: the installment's amount and what the line paid; no mark.
        QCOMPARE(linha("500/B"), S("2026-03-20|%1|1|ANA LIMA|50.00|32.00||").arg(total));
        // A payment of negative amount turns the installment's amount negative.
        QVERIFY(linha("901/1").contains(S("|ALINE DIAS|-70.00|-70.00||")));
        QCOMPARE(r.text(int(nomes.indexOf(S("501/A"))), S("valor_recebimento")), S("210.00"));
    }

    // The table is gone after a failing run too, and the next run works.
    void falha() {
        c().exec(S("ALTER TABLE caimov2 RENAME COLUMN tmp_valor TO tmp_valor_antigo"));
        bool falhou = false;
        try {
            roda(OrdemRecebidas::DataRecebimento);
        } catch (const db::Error&) {
            falhou = true;
        }
        QVERIFY(falhou);
        QVERIFY(!tabelaExiste(c()));
        c().exec(S("ALTER TABLE caimov2 RENAME COLUMN tmp_valor_antigo TO tmp_valor"));
        QCOMPARE(roda(OrdemRecebidas::DataRecebimento).rows(), 7);
    }

    // A second station runs the report while the first one's table is still filled: each sees
    // only its own rows, and neither table is left behind.
    void duasConexoes() {
        auto outra = tdb->connect();
        {
            TabelaContasRecebidas primeira(c());
            FiltroContasRecebidas f;
            f.periodo = test::marcoRecebidas();
            f.cliente = 3;
            primeira.preenche(f);
            FiltroContasRecebidas g;
            g.periodo = test::marcoRecebidas();
            g.vendedor = 2;
            const db::Result daOutra = ConsultaContasRecebidas(*outra, g);
            QCOMPARE(test::nomesRecebidas(daOutra), (QStringList{"503/A*", "501/A", "500/B"}));
            QVERIFY(!tabelaExiste(*outra));
            QVERIFY(tabelaExiste(c()));
            QCOMPARE(test::nomesRecebidas(primeira.le(OrdemRecebidas::DataRecebimento)),
                     QStringList{"901/1"});
        }
        QVERIFY(!tabelaExiste(c()));
        const db::Result resto =
            c().exec(S("SELECT count(*) FROM pg_class WHERE relname = 'contas_recebidas'"));
        QCOMPARE(resto.integerOr(0, S("count"), -1), 0);
    }

    // Each listing over two pages: the banner and the group heading again at the top of the second
    // page in the middle of the big customer's group; subtotals, the total and the partial line;
    // names cut to their width, amounts whole.
    void listagens_data() {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("grupoNoTopo");
        QTest::newRow("por data") << 0 << S("recebidas_data.prn") << S("Data Recebimento: 18/03/2026");
        QTest::newRow("por nome") << 2 << S("recebidas_cliente.prn") << S("Codigo: 9");
    }
    void listagens() {
        QFETCH(int, ordem);
        QFETCH(QString, arquivo);
        QFETCH(QString, grupoNoTopo);
        insereClienteGrande();
        const db::Result r = roda(OrdemRecebidas(ordem));
        const QByteArray bytes =
            imprime(ordem == 0 ? ListagemRecebidas::DataRecebimento : ListagemRecebidas::Cliente, r);
        TULVAR_COMPARE_GOLDEN(bytes, arquivo);
        const QList<QStringList> paginas = folhas(bytes);
        QVERIFY(paginas.size() >= 2);
        const QStringList& segunda = paginas[1];
        QCOMPARE(segunda.value(0), QString(80, u'='));
        QVERIFY(segunda.value(1).startsWith(S("*  Mercearia Sao Joao - Relatorio De Contas Recebidas ")));
        QCOMPARE(segunda.value(4), QString(80, u'='));
        QVERIFY2(segunda.value(6).startsWith(grupoNoTopo), qPrintable(segunda.value(6)));
        QStringList linhas;
        for (const QStringList& pagina : paginas)
            linhas += pagina;
        const QString tudo = linhas.join(u'\n');
        // Whole, the room taken from the blanks of its neighbours.
        QVERIFY(tudo.contains(S("999.999.999.999,99")));
        QVERIFY(tudo.contains(S(" 1.000,00")));
        QVERIFY(tudo.contains(S("SUPERMERCADO E PADARIA IRMAOS FONSECA DO JARD")));
        QVERIFY(!tudo.contains(S("SUPERMERCADO E PADARIA IRMAOS FONSECA DO JARDIM")));
        QVERIFY(!tudo.contains(S("Tulvar")));
        // The partial payments: 20,00 and 15,00.
        QVERIFY(tudo.contains(QRegularExpression(S("\\* = Valor Recebido Parcial +35,00"))));
        // The two ANA LIMA are two groups, and the first one's rows come back after the second's.
        if (ordem == 2)
            QCOMPARE(tudo.count(S("Cliente: ANA LIMA")), 3);
    }

    // The sums line up under their columns in both layouts.
    void colunasDasSomas() {
        const db::Result r = roda(OrdemRecebidas::DataRecebimento);
        for (const auto tipo : {ListagemRecebidas::DataRecebimento, ListagemRecebidas::Cliente}) {
            const QStringList linhas = folhas(imprime(tipo, r)).value(0);
            QString subtotal, total, parcial;
            for (const QString& l : linhas) {
                if (subtotal.isEmpty() && l.startsWith(S("Sub-Total")))
                    subtotal = l;
                if (l.startsWith(S("Total")))
                    total = l;
                if (l.startsWith(S("* = ")))
                    parcial = l;
            }
            const int fimValor = tipo == ListagemRecebidas::DataRecebimento ? 117 : 60;
            const int fimRecebido = tipo == ListagemRecebidas::DataRecebimento ? 132 : 92;
            QCOMPARE(total.size(), fimRecebido);
            QCOMPARE(total.mid(fimValor - 6, 6), S("432,00"));
            QCOMPARE(total.right(6), S("347,00"));
            QCOMPARE(subtotal.size(), fimRecebido);
            QCOMPARE(parcial.size(), fimRecebido);
            QVERIFY(parcial.endsWith(S(" 35,00")));
        }
    }

    // No payments: a blank line, the zero total and partial lines, and no banner.
    void listagemVazia() {
        const db::Result r =
            roda(OrdemRecebidas::DataRecebimento, {}, {}, {QDate(2030, 1, 1), QDate(2030, 1, 31)});
        QCOMPARE(r.rows(), 0);
        const QByteArray bytes = imprime(ListagemRecebidas::DataRecebimento, r);
        TULVAR_COMPARE_GOLDEN(bytes, S("recebidas_vazia.prn"));
        const QList<QStringList> paginas = folhas(bytes);
        QCOMPARE(paginas.size(), 1);
        const QString texto = paginas[0].join(u'\n');
        QVERIFY(!texto.contains(S("====")));
        QVERIFY(texto.contains(S("Total") + QString(108, u' ') + S("0,00") + QString(11, u' ') + S("0,00")));
        QVERIFY(texto.contains(S("* = Valor Recebido Parcial") + QString(102, u' ') + S("0,00")));
    }

    void relatorioPorData() {
        const QString texto = pdf(RelatorioRecebidasPorData(), roda(OrdemRecebidas::DataRecebimento));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s : {"Mercearia São João",
                              "Relatório De Contas Recebidas",
                              "Período De: 01/03/2026",
                              "Até: 31/03/2026",
                              "Impresso Em: 02/04/2026",
                              "Data Recebimento",
                              "05/03/2026",
                              "Lançamento",
                              "Emissão",
                              "Vencimento",
                              "Documento",
                              "Código",
                              "Cliente",
                              "Valor",
                              "Valor Recebido",
                              "500/B",
                              "ALINE DIAS",
                              "52,00",
                              "20,00",
                              "*",
                              "-70,00",
                              "Sub-Total",
                              "Total",
                              "432,00",
                              "347,00",
                              "* = Valor Recebido Parcial",
                              "35,00",
                              "1/2",
                              "2/2"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
        // One group per receipt date.
        QCOMPARE(texto.count(S("Sub-Total")), 6);
    }

    void relatorioPorCliente() {
        const QString texto = pdf(RelatorioRecebidasPorCliente(), roda(OrdemRecebidas::NomeCliente));
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (const char* s :
             {"Código", "Cliente", "ANA LIMA", "Lançamento", "Emissão", "Vencimento", "Documento", "Valor",
              "Data Recebto", "Valor Recebido", "600/A", "11/03/2026", "Sub-Total", "Total", "432,00",
              "347,00", "* = Valor Recebido Parcial", "35,00", "1/1"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
        // ALINE, ANA (1), ANA (4), ANA (1) again, BRUNO.
        QCOMPARE(texto.count(S("Sub-Total")), 5);
    }

    // A period without payments still prints the totals.
    void relatorioVazio() {
        const QString texto = pdf(RelatorioRecebidasPorData(), roda(OrdemRecebidas::DataRecebimento, {}, {},
                                                                    {QDate(2030, 1, 1), QDate(2030, 1, 31)}));
        for (const char* s : {"Total", "0,00", "* = Valor Recebido Parcial", "1/1"})
            QVERIFY2(test::containsAsWords(texto, S(s)), s);
    }
};

QTEST_MAIN(TstContasRecebidas)
#include "tst_contasrecebidas.moc"
