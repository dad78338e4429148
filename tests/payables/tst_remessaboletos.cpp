// The remittance run over the real database: two accounts in one remittance, a sale boleto's
// installments and a grouped boleto's one title, two accounts of one bank, a bank's refusal after
// the first account's file (nothing kept, no file anywhere), a move that fails after the commit,
// and the exclusion.

#include "payables/RemessaBoletos.h"
#include "platform/boleto/Impressao.h"
#include "platform/core/Failure.h"
#include "tests/support/BoletosRemessaTeste.h"
#include "tests/support/ChecagemCnab400.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Runs `GeraRemessaBoletos` and its neighbours against a fresh database and a temporary folder,
// then checks the rows left behind and the files on disk. A test inserts accounts and receivables,
// binds them into boletos through the support builders, generates the remittance and reads the
// outcome back with `linhas` and `arquivos`. The fixed clock and the seeded sequence make numbers,
// folders and file names predictable, so expectations are written as literals. `c` is shared by
// the helpers and is valid between `init` and `cleanup`.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The month and year give the folder `122026` and the PDF suffix, while the seconds show up in
// `hora_gerado` and in the exclusion note.
const QDateTime kAgora(QDate(2026, 12, 19), QTime(10, 5, 7));

// Describes what a remittance file must hold: bank code, title count and sum.
// `ProblemaArquivoRemessa` compares a file with it and returns an empty string when they agree, so
// a failing test prints the problem itself.
test::RemessaEsperada Esperada(const char* banco, int titulos, const char* total) {
    test::RemessaEsperada e;
    e.banco = banco;
    e.tiposExtras = "2";
    e.titulos = titulos;
    e.total = Decimal::fromString(S(total));
    return e;
}

} // namespace

class TstRemessaBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<QTemporaryDir> pasta;
    // Borrowed from `tdb`, which owns the connection; it dangles once `cleanup` has reset the
    // database.
    db::Connection* c = nullptr;
    qint64 cliente = 0;

    // One string per row, with the columns joined by `|`, as in `42|2026-12-19|10:05:07|3`.
    QStringList linhas(const QString& sql) { return test::LinhasConsulta(*c, sql); }
    // The month folder is written out and must agree with `kAgora`. `nome` may carry a sub-folder
    // of its own, such as an account code before `42.rem`.
    QString arquivo(const QString& tipo, const QString& banco, const QString& nome) const {
        return QDir(pasta->path()).filePath(tipo + u'/' + banco + S("/122026/") + nome);
    }
    // Every file under the bank folder, as relative paths.
    QStringList arquivos() const {
        QStringList r;
        QDirIterator i(pasta->path(), QDir::Files, QDirIterator::Subdirectories);
        while (i.hasNext())
            r << QDir(pasta->path()).relativeFilePath(i.next());
        // The directory iterator promises no order, so the list is sorted before it is compared
        // with literals.
        r.sort();
        return r;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, so no test sees another's rows or files.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        cliente = test::InsereSacadoBoleto(*c);
        // The sequence stands at 41 as already used, so the next remittance takes 42, the number
        // in the expected file names.
        c->exec(S("SELECT setval('remessas_lancamento_seq', 41)"));
    }
    void cleanup() {
        tdb.reset();
        pasta.reset();
    }

    void duasContasNumaRemessa() {
        const qint64 bradesco = test::InsereContaRemessa(*c, S("Bradesco"));
        const qint64 itau = test::InsereContaRemessa(*c, S("Itau"));
        // Two installments, 100.00 and 150.00, in one boleto of the first bank. Interest, fine and
        // protest days are set so that their fields in the file have something to carry.
        const qint64 a = test::CriaBoletoRemessa(
            *c, bradesco, test::InsereReceberBoleto(*c, cliente, {S("100.00"), S("150.00")}), S("09"), false,
            [](TConfiguracaoBoleto& k) {
                k.valorJurosMora = Decimal::fromString(S("1.00"));
                k.valorPorcJurosMulta = Decimal::fromString(S("2.00"));
                k.diasProtesto = 5;
            });
        const qint64 b =
            test::CriaBoletoRemessa(*c, itau, test::InsereReceberBoleto(*c, cliente, {S("80.00")}), S("109"));
        // The callback runs once per title, not per boleto or account: two Bradesco installments
        // and one Itau title make 3.
        int passos = 0;
        const TRemessaGerada r = GeraRemessaBoletos(*c, {a, b}, pasta->path(), kAgora, [&] { ++passos; });
        QCOMPARE(r.numero, qint64(42));
        QCOMPARE(r.titulos, 3);
        QCOMPARE(passos, 3);
        QCOMPARE(arquivos(),
                 (QStringList{S("Pdf/Bradesco/122026/42_122026.pdf"), S("Pdf/Itau/122026/42_122026.pdf"),
                              S("Remessa/Bradesco/122026/42.rem"), S("Remessa/Itau/122026/42.rem")}));
        // The Bradesco file carries its own two titles alone, 100.00 + 150.00 = 250.00; the 80.00
        // belongs to the other bank's file.
        QCOMPARE(test::ProblemaArquivoRemessa(arquivo(S("Remessa"), S("Bradesco"), S("42.rem")),
                                              Esperada("237", 2, "250.00")),
                 QString());
        QCOMPARE(test::ProblemaArquivoRemessa(arquivo(S("Remessa"), S("Itau"), S("42.rem")),
                                              Esperada("341", 1, "80.00")),
                 QString());
        QFile f(arquivo(S("Remessa"), S("Bradesco"), S("42.rem")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A record is 400 characters plus a two-byte line end, so record n starts at n * 402. The
        // header, record 0, holds the remittance number padded to seven digits.
        QCOMPARE(bytes.mid(110, 7), QByteArray("0000042"));
        // Records 1 and 2 are the two installments, with consecutive nosso números 1001 and 1002
        // padded to eleven digits.
        QCOMPARE(bytes.mid(402 + 70, 11), QByteArray("00000001001"));
        QCOMPARE(bytes.mid(2 * 402 + 70, 11), QByteArray("00000001002"));
        QCOMPARE(bytes.mid(402 + 156, 4), QByteArray("0605")); // protest in five days
        // Each account's PDF, written beside the others, holds what one written alone holds.
        const auto contas = MontaContasBoletos(*c, {a, b}, std::nullopt, kAgora);
        // The reference PDF is rebuilt from the stored boletos with no remittance number. Page
        // layouts are compared rather than raw bytes.
        for (const TContaBoletos& k : contas) {
            const QString so = pasta->filePath(k.nomeBanco + S("-so.pdf"));
            boleto::GeraPDFBoletos(k.componente, so);
            QCOMPARE(test::pdfLayoutPages(arquivo(S("Pdf"), k.nomeBanco, S("42_122026.pdf"))),
                     test::pdfLayoutPages(so));
            QFile::remove(so);
        }
        // The stored total counts titles, so it is 3 although the remittance has two boletos.
        QCOMPARE(
            linhas(S("SELECT lancamento, data_gerado, hora_gerado, total_boletos_gerados FROM remessas")),
            QStringList{S("42|2026-12-19|10:05:07|3")});
        QCOMPARE(linhas(S("SELECT lancamento, remessa_gerada, numero_remessa FROM boletos ORDER BY 1")),
                 (QStringList{QString::number(a) + S("|S|42"), QString::number(b) + S("|S|42")}));
        // `DISTINCT` yielding the single row `S` shows that none of the three receivables was left
        // unmarked.
        QCOMPARE(linhas(S("SELECT DISTINCT boleto_gerado FROM receber")), QStringList{S("S")});
        QVERIFY(CarregaBoletos(*c, TVisaoBoletos::NaoGerados).rows() == 0);
        QCOMPARE(CarregaBoletos(*c, TVisaoBoletos::Gerados).rows(), 2);
    }

    // A sale's installments as titles "512-1" to "512-3" with their own nosso números, the one
    // received left out of the remittance but printed; a grouped boleto as one title for its sum.
    void vendaEAgrupado() {
        const qint64 conta = test::InsereContaRemessa(*c, S("Bradesco"));
        const auto parcelas = test::InsereReceberBoleto(*c, cliente, {S("100.00"), S("100.00"), S("100.00")});
        const qint64 venda = test::CriaBoletoRemessa(*c, conta, parcelas, S("09"));
        test::FazBoletoVenda(*c, venda, 512, parcelas);
        // The last argument groups the three receivables into one title instead of one title each.
        const qint64 grupo = test::CriaBoletoRemessa(
            *c, conta, test::InsereReceberBoleto(*c, cliente, {S("10.00"), S("20.00"), S("30.50")}), S("09"),
            true);
        // Builds the titles as one line each, either for a remittance (number 1) or for printing
        // (no number). Both boletos share one account, so element 0 holds the titles of both.
        const auto titulos = [&](bool remessa) {
            QStringList r;
            const auto contas = MontaContasBoletos(*c, {venda, grupo},
                                                   remessa ? std::optional<qint64>(1) : std::nullopt, kAgora);
            for (const boleto::Titulo& t : contas.at(0).componente.ListadeBoletos)
                r << t.NumeroDocumento + u' ' + QString::number(t.Parcela) + u'/' +
                         QString::number(t.TotalParcelas) + u' ' + t.NossoNumero + u' ' +
                         t.ValorDocumento.toString() + u' ' + t.Vencimento.toString(Qt::ISODate);
            return r;
        };
        // The installment is received after its boleto exists, so it already has nosso número 1001
        // when the two forms are built.
        c->exec(S("UPDATE receber SET recebido = 'S' WHERE lancamento = :l"), {{S("l"), parcelas[0]}});
        // The group's document number is its own boleto code, its value 10.00 + 20.00 + 30.50 =
        // 60.50, and its nosso número the one after the sale's 1001 to 1003.
        const QString g = QString::number(grupo) + S(" 1/1 1004 60.50 2027-02-01");
        QCOMPARE(titulos(false),
                 (QStringList{S("512-1 1/3 1001 100.00 2027-01-10"), S("512-2 2/3 1002 100.00 2027-02-10"),
                              S("512-3 3/3 1003 100.00 2027-03-10"), g}));
        // Building the titles for printing must not mark a boleto as sent.
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos WHERE remessa_gerada = 'S'")), QStringList{S("0")});
        db::Transaction t(*c);
        // Leaving out the first installment does not renumber the others: they stay 2/3 and 3/3
        // with their own nosso números.
        QCOMPARE(titulos(true), (QStringList{S("512-2 2/3 1002 100.00 2027-02-10"),
                                             S("512-3 3/3 1003 100.00 2027-03-10"), g}));
    }

    // Two accounts of one bank name each write into the sub-folder of its code.
    void mesmoBancoDuasContas() {
        const qint64 x = test::InsereContaRemessa(*c, S("Bradesco"));
        // Same bank name, different account number: without a sub-folder both accounts would write
        // to the same `42.rem`.
        const qint64 y = test::InsereContaRemessa(*c, S("Bradesco"), {{S("n_conta"), S("7654321")}});
        const qint64 a =
            test::CriaBoletoRemessa(*c, x, test::InsereReceberBoleto(*c, cliente, {S("10.00")}), S("09"));
        const qint64 b =
            test::CriaBoletoRemessa(*c, y, test::InsereReceberBoleto(*c, cliente, {S("20.00")}), S("09"));
        // The boletos are passed in reverse order of creation; the expected paths and contents are
        // the same either way.
        GeraRemessaBoletos(*c, {b, a}, pasta->path(), kAgora);
        const QString sx = QString::number(x), sy = QString::number(y);
        QCOMPARE(arquivos(), (QStringList{S("Pdf/Bradesco/122026/") + sx + S("/42_122026.pdf"),
                                          S("Pdf/Bradesco/122026/") + sy + S("/42_122026.pdf"),
                                          S("Remessa/Bradesco/122026/") + sx + S("/42.rem"),
                                          S("Remessa/Bradesco/122026/") + sy + S("/42.rem")}));
        // The differing totals, 10.00 and 20.00, would expose files swapped between the two
        // account folders.
        for (const auto& [conta, total] : {std::pair{sx, "10.00"}, {sy, "20.00"}})
            QCOMPARE(test::ProblemaArquivoRemessa(arquivo(S("Remessa"), S("Bradesco"), conta + S("/42.rem")),
                                                  Esperada("237", 1, total)),
                     QString());
    }

    // The second account's bank refuses its nosso número after the first account's file was
    // written: nothing of the run stays, in the database or on disk.
    void falhaDepoisDaPrimeiraConta() {
        const qint64 bradesco = test::InsereContaRemessa(*c, S("Bradesco"));
        // The last number used is 99999999, so the next is 100000000, one digit longer, which this
        // bank refuses. Creating the boleto still succeeds; the refusal comes while the remittance
        // is generated.
        const qint64 itau = test::InsereContaRemessa(*c, S("Itau"), {{S("nosso_numero_inicial"), 99999999}});
        const qint64 a = test::CriaBoletoRemessa(
            *c, bradesco, test::InsereReceberBoleto(*c, cliente, {S("10.00")}), S("09"));
        const qint64 b =
            test::CriaBoletoRemessa(*c, itau, test::InsereReceberBoleto(*c, cliente, {S("20.00")}), S("109"));
        try {
            GeraRemessaBoletos(*c, {a, b}, pasta->path(), kAgora);
            QFAIL("a remessa foi gerada");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(S("O nosso número \"100000000\"")), qPrintable(f.message()));
        }
        QCOMPARE(arquivos(), QStringList());
        // `arquivos` lists files alone, so leftover empty folders need this separate check.
        QCOMPARE(QDir(pasta->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(linhas(S("SELECT count(*) FROM remessas")), QStringList{S("0")});
        QCOMPARE(linhas(S("SELECT DISTINCT remessa_gerada FROM boletos")), QStringList{S("N")});
        QCOMPARE(linhas(S("SELECT DISTINCT boleto_gerado FROM receber")), QStringList{S("N")});
    }

    // A file that cannot reach its folder after the commit: the run is kept, and the user learns
    // where its files are.
    void movimentoFalhaDepoisDoCommit() {
        const qint64 conta = test::InsereContaRemessa(*c, S("Bradesco"));
        const qint64 a =
            test::CriaBoletoRemessa(*c, conta, test::InsereReceberBoleto(*c, cliente, {S("10.00")}), S("09"));
        // A folder takes the exact path the remittance file should get, which makes the final move
        // fail.
        const QString ocupado = arquivo(S("Remessa"), S("Bradesco"), S("42.rem"));
        QVERIFY(QDir().mkpath(ocupado));
        // A file inside keeps that folder from being empty, so it cannot simply be removed to make
        // room.
        QFile dentro(QDir(ocupado).filePath(S("x")));
        QVERIFY(dentro.open(QIODevice::WriteOnly));
        dentro.close();
        try {
            GeraRemessaBoletos(*c, {a}, pasta->path(), kAgora);
            QFAIL("a falha não foi dita");
        } catch (const Failure& f) {
            const QString m = f.message();
            QVERIFY2(
                m.startsWith(S("A remessa 42 foi gravada, mas os arquivos 42.rem não puderam ser movidos")),
                qPrintable(m));
            // 15 is the length of the phrase searched for, so the rest of the message is the
            // folder path. There the file still has its holding name, with the account code in
            // front.
            const QString onde = m.mid(m.indexOf(S("Eles estão em: ")) + 15);
            QCOMPARE(test::ProblemaArquivoRemessa(QDir(onde).filePath(QString::number(conta) + S("-42.rem")),
                                                  Esperada("237", 1, "10.00")),
                     QString());
        }
        // The failed move of one file does not hold back the PDF, which reaches its folder.
        QVERIFY(QFile::exists(arquivo(S("Pdf"), S("Bradesco"), S("42_122026.pdf"))));
        QCOMPARE(linhas(S("SELECT remessa_gerada, numero_remessa FROM boletos")), QStringList{S("S|42")});
    }

    // Excluding a boleto keeps its row, marked and with the note, and releases its receivables,
    // which retain their nosso números 1001 and 1002 but lose the reference. `COALESCE` turns that
    // null into a visible `-`.
    void exclusao() {
        const qint64 conta = test::InsereContaRemessa(*c, S("Bradesco"));
        const qint64 a = test::CriaBoletoRemessa(
            *c, conta, test::InsereReceberBoleto(*c, cliente, {S("10.00"), S("20.00")}), S("09"));
        const QString nota = HistoricoExclusao(S("ADMIN"), kAgora);
        QCOMPARE(nota, S("Excluido por :ADMIN Data: 19/12/202610:05:07"));
        ExcluiBoletoRemessa(*c, a, nota);
        QCOMPARE(linhas(S("SELECT excluido, historico FROM boletos")), QStringList{S("t|") + nota});
        QCOMPARE(linhas(S("SELECT gerar_boleto, COALESCE(boleto_referencia::text, '-'), nosso_numero FROM "
                          "receber ORDER BY 3")),
                 (QStringList{S("N|-|1001"), S("N|-|1002")}));
        // Even the view of all boletos leaves out an excluded one.
        QCOMPARE(CarregaBoletos(*c, TVisaoBoletos::Todos).rows(), 0);
    }
};

// The class is declared in a source file, so the generated moc code has to be included below it.
QTEST_MAIN(TstRemessaBoletos)
#include "tst_remessaboletos.moc"
