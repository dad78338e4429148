/*
 * Checks the transfer of products between stores: writing and reading the text file, posting an
 * export or import to stock and history, the history query and the two printouts. Lines made by
 * Linha go out through ArquivoTransfere or ExportaTransfere, come back through LeArquivoTransfere,
 * and are paired with an own product by Mapeada before ImportaTransfere posts them. Exports and
 * imports draw their run number from one sequence, and a run is expected to be kept whole or not
 * at all. Each slot, and each data row of a slot, gets its own database, so numbering starts at 1
 * every time.
 */
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/report/Render.h"
#include "stock/RelatorioTransfere.h"
#include "stock/TransfereProdutos.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PdfTools.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tulvar;
using estoque::TLinhaImporta;
using estoque::TLinhaTransfere;

namespace {

// The sending store in most files here. LeArquivoTransfere refuses a file whose CNPJ equals the
// reader's, so tests that read such a file back pass some other text.
const char* const kCnpj = "12.345.678/0001-90";

// The arguments run quantity, cost, price, while historico prints cost, price, quantity: Linha(15,
// "ARROZ", "2", "5", "10") appears there as "5.000|10.000|2.000".
TLinhaTransfere Linha(qint64 codigo, const char* nome, const char* qtd, const char* custo, const char* pv) {
    return {codigo, S(nome), D(qtd), D(custo), D(pv)};
}

// The made-up name "PRODUTO n" differs from the one in the product table, so the history shows
// which of the two was stored. The final 0 turns up in none of the expected values.
TLinhaImporta Mapeada(const TLinhaTransfere& origem, qint64 proprio) {
    return {origem, proprio, S("PRODUTO ") + QString::number(proprio), D("0")};
}

// Gives the message of a Failure, or an empty string when f finishes, so comparing with QString()
// means no error is expected. Other exceptions pass through and fail the test.
QString Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.message();
    }
    return QString();
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// bytes.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The member function estoque and the namespace estoque can share a name here: before "::" the
// compiler looks up only namespaces and types, so estoque::ExportaTransfere still finds the
// namespace.
class TstTransfereProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb and is set again by each init; it must not be used after cleanup.
    db::Connection* c = nullptr;

    // The stock as text with three decimals. InsereProdutoVenda starts a product at 10.000 unless
    // the test gives another stock, and the expected values below build on that.
    QString estoque(qint64 codigo) { return test::ColunaProduto(*c, codigo, S("estoque")); }
    // Ordered by codigo, so the rows can be compared with the list that was posted, line by line.
    QStringList historico() {
        return test::LinhasConsulta(
            *c, S("select numero, tipo, codigo_produto, nome_produto, custo, preco_vista, "
                  "qtd_transferida from transfere_produtos order by codigo"));
    }
    // Compared before and after a run rather than with a fixed number, so rows already in the
    // table do not matter.
    qint64 logs() { return c->exec(S("select count(*) from produtos_estoque")).integer(0, 0).value_or(-1); }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    void arquivo_data() {
        QTest::addColumn<QList<TLinhaTransfere>>("linhas");
        QTest::addColumn<QString>("golden");
        QTest::newRow("exemplo") << QList<TLinhaTransfere>{Linha(15, "ARROZ TIPO 1 5KG", "2", "12.5", "18.9"),
                                                           Linha(7, "FEIJAO CARIOCA", "10", "6", "8.49")}
                                 << S("transferencia_exemplo.txt");
        // Covers a product listed twice, three decimals, accented letters, a zero cost, a negative
        // price, and a name holding the two characters that would break a line into wrong fields.
        QTest::newRow("repetido, acentos e barra")
            << QList<TLinhaTransfere>{Linha(15, "ARROZ TIPO 1 5KG", "2.5", "12.5", "18.9"),
                                      Linha(15, "ARROZ TIPO 1 5KG", "1", "12.5", "18.9"),
                                      Linha(3, "AÇÚCAR CRISTAL Ê", "0.125", "3.333", "4"),
                                      Linha(9, "CABO|USB\tAZUL", "1", "0", "-1.5")}
            << S("transferencia_mista.txt");
    }
    void arquivo() {
        QFETCH(QList<TLinhaTransfere>, linhas);
        QFETCH(QString, golden);
        const QByteArray bytes = estoque::ArquivoTransfere(S(kCnpj), linhas);
        // The golden file pins the exact bytes. Reading back alone would still pass if the writer
        // and the reader changed their format together.
        TULVAR_COMPARE_GOLDEN(bytes, golden);
        // read back as another store: the same lines, the name's breakers as blanks
        const auto lido = estoque::LeArquivoTransfere(bytes, S("99.999.999/0001-99"));
        QCOMPARE(lido.cnpj, S(kCnpj));
        // Must come before the loop, which indexes lido.linhas by the length of linhas.
        QCOMPARE(lido.linhas.size(), linhas.size());
        for (int i = 0; i < linhas.size(); ++i) {
            QCOMPARE(lido.linhas[i].codigo, linhas[i].codigo);
            // "CABO|USB\tAZUL" has to come back as "CABO USB AZUL", one blank for each breaker, so
            // the length of the name is unchanged.
            QCOMPARE(lido.linhas[i].nome, QString(linhas[i].nome).replace(u'|', u' ').replace(u'\t', u' '));
            QCOMPARE(lido.linhas[i].qtd, linhas[i].qtd);
            QCOMPARE(lido.linhas[i].custo, linhas[i].custo);
            QCOMPARE(lido.linhas[i].precoVista, linhas[i].precoVista);
        }
    }

    // Each of the 256 byte values must survive decoding and encoding, including the few for which
    // CP1252 defines no character.
    void codecIdaEVolta() {
        QByteArray todos;
        for (int b = 0; b < 256; ++b)
            todos.append(static_cast<char>(b));
        QCOMPARE(fiscal::ParaCP1252(fiscal::DeCP1252(todos)), todos);
        // The euro sign and the curly quotes have CP1252 bytes of their own, while the omega has
        // none and becomes "?". The escape \x93 ends before the x only because x is not a hex
        // digit; a letter from a to f there would be read as part of the number.
        QCOMPARE(fiscal::ParaCP1252(S("€ “x” Ω")), QByteArray("\x80 \x93x\x94 ?"));
    }

    // The CNPJ is compared as text: only the very same text is the own store.
    void cnpjProprio_data() {
        QTest::addColumn<QString>("proprio");
        QTest::addColumn<QString>("erro");
        QTest::newRow("o mesmo") << S(kCnpj) << S("Impossivel importação para o mesmo CNPJ de exportação!");
        // The same digits without punctuation count as another store, so the file is accepted.
        QTest::newRow("só pontuação difere") << S("12345678000190") << QString();
        QTest::newRow("outra loja") << S("98.765.432/0001-10") << QString();
    }
    void cnpjProprio() {
        QFETCH(QString, proprio);
        QFETCH(QString, erro);
        const QByteArray bytes = estoque::ArquivoTransfere(S(kCnpj), {Linha(1, "A", "1", "1", "1")});
        QCOMPARE(Erro([&] { estoque::LeArquivoTransfere(bytes, proprio); }), erro);
    }

    // Line 7 of a file of four good items is spoiled; the whole file is refused.
    void linhaInvalida_data() {
        QTest::addColumn<QByteArray>("linha");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("quatro campos") << QByteArray("5|X|1|2") << S("a linha não tem os cinco campos");
        QTest::newRow("código com letra") << QByteArray("5A|X|1|2|3|") << S("código inválido");
        QTest::newRow("código vazio") << QByteArray("|X|1|2|3|") << S("código inválido");
        // A quantity with a point is refused, yet arquivo reads back 2.5 correctly, so the writer
        // must not put Decimal's own point into the file.
        QTest::newRow("quantidade com ponto") << QByteArray("5|X|1.5|2|3|") << S("quantidade inválida");
        QTest::newRow("quantidade vazia") << QByteArray("5|X||2|3|") << S("quantidade inválida");
        QTest::newRow("custo com milhar") << QByteArray("5|X|1|1.000,00|3|") << S("custo inválido");
        QTest::newRow("preço texto") << QByteArray("5|X|1|2|abc|") << S("preço à vista inválido");
    }
    void linhaInvalida() {
        QFETCH(QByteArray, linha);
        QFETCH(QString, motivo);
        QByteArray bytes =
            estoque::ArquivoTransfere(S(kCnpj), {Linha(1, "A", "1", "1", "1"), Linha(2, "B", "1", "1", "1"),
                                                 Linha(3, "C", "1", "1", "1")});
        // A good line follows the bad one, so the error must name the line at fault and not simply
        // the last. Both end in \r\r\n, which the added lines need to match the rest of the file.
        bytes += linha + "\r\r\n" + "4|D|1|1|1|\r\r\n";
        // The reader's CNPJ differs from the file's, so the refusal can only come from the line.
        QCOMPARE(Erro([&] { estoque::LeArquivoTransfere(bytes, S("outro")); }),
                 S("Arquivo inválido na linha 7: ") + motivo);
    }

    void nomeDoArquivo_data() {
        QTest::addColumn<QString>("escolhido");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("sem extensão") << S("/t/loja2") << S("/t/loja2.txt");
        QTest::newRow("com .txt") << S("/t/loja2.txt") << S("/t/loja2.txt");
        QTest::newRow("com .TXT") << S("/t/loja2.TXT") << S("/t/loja2.TXT");
        // An extension other than .txt, in either case of letters, is kept and .txt is added after
        // it; nothing is cut from the chosen name.
        QTest::newRow("outra extensão") << S("/t/loja2.csv") << S("/t/loja2.csv.txt");
    }
    void nomeDoArquivo() {
        QFETCH(QString, escolhido);
        QFETCH(QString, arquivo);
        QCOMPARE(estoque::NomeArquivoTransfere(escolhido), arquivo);
    }

    // The same product twice writes two lines and is lowered twice; a quantity over the stock
    // takes it below zero; no log row is written.
    void exporta() {
        // Product 15 starts at 3 and is lowered by 2 and then 2.5, ending at -1.500. Product 7
        // goes from the default 10 to 9.
        test::InsereProdutoVenda(*c, 15, S("ARROZ"), {{S("estoque"), V("3")}});
        test::InsereProdutoVenda(*c, 7, S("FEIJAO"));
        const qint64 logsAntes = logs();
        QTemporaryDir dir;
        const QString caminho = dir.filePath(S("saida.txt"));
        const QList<TLinhaTransfere> linhas{Linha(15, "ARROZ", "2", "5", "10"),
                                            Linha(15, "ARROZ", "2.5", "5", "10"),
                                            Linha(7, "FEIJAO", "1", "5", "10")};
        QCOMPARE(estoque::ExportaTransfere(*c, caminho, S(kCnpj), linhas), 1);
        QCOMPARE(estoque(15), S("-1.500"));
        QCOMPARE(estoque(7), S("9.000"));
        // The file on disk must hold exactly what ArquivoTransfere gives for the same list, so the
        // format tests above also cover the export.
        QCOMPARE(Le(caminho), estoque::ArquivoTransfere(S(kCnpj), linhas));
        QCOMPARE(historico(),
                 (QStringList{S("1|S|15|ARROZ|5.000|10.000|2.000"), S("1|S|15|ARROZ|5.000|10.000|2.500"),
                              S("1|S|7|FEIJAO|5.000|10.000|1.000")}));
        QCOMPARE(logs(), logsAntes);
        // Only the finished file may remain in the folder, with no working file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{S("saida.txt")});
        // the next run takes the next number, also for an import
        QCOMPARE(estoque::ImportaTransfere(*c, {Mapeada(linhas[2], 7)}), 2);
    }

    // A failure after half the rows leaves stock, history and folder as they were.
    void falhaNoMeio_data() {
        QTest::addColumn<bool>("exportando");
        QTest::newRow("exportação") << true;
        QTest::newRow("importação") << false;
    }
    void falhaNoMeio() {
        QFETCH(bool, exportando);
        // The products start with stock 10 and cost 5, while the lines below carry cost 7, so an
        // import that kept even one row would show in both columns.
        for (qint64 p : {1, 2, 3, 4})
            test::InsereProdutoVenda(*c, p, S("P") + QString::number(p));
        QList<TLinhaTransfere> linhas;
        QList<TLinhaImporta> importa;
        for (qint64 p : {1, 2, 3, 4}) {
            linhas << Linha(p, "P", "1", "7", "9");
            importa << Mapeada(linhas.last(), p);
        }
        QTemporaryDir dir;
        // The callback receives the number of rows done so far. Throwing at 2 of 4 stops the run
        // when some rows have been handled and others have not.
        const auto quebra = [](int feitos) {
            if (feitos == 2)
                throw Failure(S("falha de teste"));
        };
        const QString erro = Erro([&] {
            if (exportando)
                estoque::ExportaTransfere(*c, dir.filePath(S("x.txt")), S(kCnpj), linhas, quebra);
            else
                estoque::ImportaTransfere(*c, importa, quebra);
        });
        QCOMPARE(erro, S("falha de teste"));
        for (qint64 p : {1, 2, 3, 4}) {
            QCOMPARE(estoque(p), S("10.000"));
            QCOMPARE(test::ColunaProduto(*c, p, S("custo")), S("5.000"));
        }
        QVERIFY(historico().isEmpty());
        // QDir::Hidden is included so that a leftover with a leading dot is found too.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // A product that does not exist stops the export before anything is kept.
    void exportaProdutoInexistente() {
        test::InsereProdutoVenda(*c, 1, S("P1"));
        QTemporaryDir dir;
        const QString caminho = dir.filePath(S("x.txt"));
        QCOMPARE(Erro([&] {
                     // The valid line comes first, so product 1 may already have been lowered when
                     // 99 fails; its stock must still read 10.000 afterwards.
                     estoque::ExportaTransfere(
                         *c, caminho, S(kCnpj),
                         {Linha(1, "P1", "1", "1", "1"), Linha(99, "X", "1", "1", "1")});
                 }),
                 S("Produto 99 não encontrado no cadastro."));
        QCOMPARE(estoque(1), S("10.000"));
        QVERIFY(!QFile::exists(caminho));
    }

    // The receiving side: stock raised, cost replaced even when higher, last entry stamped, the
    // link remembered on the own product holding the sender's code.
    void importa() {
        // Own product 15 shares its code with the sender's 15 but is a different article. It only
        // holds the link: its stock stays at 10 while product 42 receives the goods.
        test::InsereProdutoVenda(*c, 15, S("ARROZ DA OUTRA"), {{S("custo"), V("20")}});
        test::InsereProdutoVenda(*c, 42, S("ARROZ NOSSO"),
                                 {{S("custo"), V("20")}, {S("preco_vista"), V("25")}});
        const QList<TLinhaTransfere> origem{Linha(15, "ARROZ", "3", "12.5", "18.9"),
                                            Linha(77, "SEM PAR AQUI", "1", "1", "2")};
        QVERIFY(!estoque::VinculoTransfere(*c, 15));
        const qint64 logsAntes = logs();
        // Two sender products go into the same own product, so the stock rises by 3 and 1 to 14.
        // Each line replaces the cost in turn, 20 to 12.5 to 1, and the last one stays. The
        // selling price is left at 25.
        QCOMPARE(estoque::ImportaTransfere(*c, {Mapeada(origem[0], 42), Mapeada(origem[1], 42)}), 1);
        QCOMPARE(estoque(42), S("14.000"));
        QCOMPARE(test::ColunaProduto(*c, 42, S("custo")), S("1.000"));
        QCOMPARE(test::ColunaProduto(*c, 42, S("preco_vista")), S("25.000"));
        QCOMPARE(test::ColunaProduto(*c, 42, S("ultima_entrada")),
                 c->exec(S("select current_date::text")).text(0, 0));
        QCOMPARE(estoque(15), S("10.000"));
        QCOMPARE(logs(), logsAntes);
        const auto v = estoque::VinculoTransfere(*c, 15);
        // Checked before v is dereferenced below.
        QVERIFY(v);
        QCOMPARE(v->codigo, 42);
        // The link gives the name and price from the product table, whereas the history rows below
        // keep the name carried by the line, "PRODUTO 42".
        QCOMPARE(v->nome, S("ARROZ NOSSO"));
        QCOMPARE(v->precoVista, D("25"));
        // no own product 77: nothing could be remembered
        QVERIFY(!estoque::VinculoTransfere(*c, 77));
        QCOMPARE(historico(), (QStringList{S("1|E|42|PRODUTO 42|12.500|18.900|3.000"),
                                           S("1|E|42|PRODUTO 42|1.000|2.000|1.000")}));
        // the same file again adds again, under the next number
        QCOMPARE(estoque::ImportaTransfere(*c, {Mapeada(origem[0], 42)}), 2);
        // Nothing recognises a file that was posted before: 14 + 3 = 17, and the cost goes back to
        // 12.500.
        QCOMPARE(estoque(42), S("17.000"));
        QCOMPARE(test::ColunaProduto(*c, 42, S("custo")), S("12.500"));
    }

    // Two files loaded one after the other form one list, posted under one number.
    void doisArquivosUmNumero() {
        test::InsereProdutoVenda(*c, 1, S("P1"));
        test::InsereProdutoVenda(*c, 2, S("P2"));
        QList<TLinhaImporta> lista;
        // The sender's codes 5 and 6 become own products 1 and 2 through l.codigo - 4. The inner
        // loop takes linhas as a data member, which keeps a returned temporary alive while it
        // runs; a getter returning a reference would not do so before C++23.
        for (const auto& arquivo : {estoque::ArquivoTransfere(S("A"), {Linha(5, "X", "1", "1", "1")}),
                                    estoque::ArquivoTransfere(S("B"), {Linha(6, "Y", "2", "1", "1")})})
            for (const auto& l : estoque::LeArquivoTransfere(arquivo, S(kCnpj)).linhas)
                lista << Mapeada(l, l.codigo - 4);
        QCOMPARE(estoque::ImportaTransfere(*c, lista), 1);
        QCOMPARE(test::LinhasConsulta(*c, S("select distinct numero from transfere_produtos")),
                 QStringList{S("1")});
        QCOMPARE(estoque(1), S("11.000"));
        QCOMPARE(estoque(2), S("12.000"));
    }

    void importaSemProprio() {
        test::InsereProdutoVenda(*c, 1, S("P1"));
        // The empty optional marks a line with no own product chosen. It stands second in the
        // list, after a complete line, to show that the complete one is not posted either.
        TLinhaImporta sem{Linha(5, "X", "1", "1", "1"), std::nullopt, QString(), D("0")};
        QCOMPARE(Erro([&] {
                     estoque::ImportaTransfere(*c, {Mapeada(Linha(5, "X", "1", "1", "1"), 1), sem});
                 }),
                 S("Preencha todos os Seus Produtos!"));
        QCOMPARE(estoque(1), S("10.000"));
        QVERIFY(historico().isEmpty());
    }

    // Station B asks for a number while A holds its run open: B waits and takes the next one.
    void duasEstacoes() {
        test::InsereProdutoVenda(*c, 1, S("P1"));
        auto outra = tdb->connect();
        // A third connection is needed to watch the locks: c is in the middle of A's run and outra
        // belongs to the thread.
        auto espia = tdb->connect();
        QTemporaryDir dir;
        int numeroB = 0;
        std::thread b;
        const int numeroA = estoque::ExportaTransfere(
            *c, dir.filePath(S("a.txt")), S(kCnpj), {Linha(1, "P1", "1", "1", "1")}, [&](int) {
                // Started from inside A's callback, so A's run is still open when B asks for its
                // number. Keep A's list at one line: a second call would assign over a joinable
                // thread, which makes std::thread end the program.
                b = std::thread([&] {
                    numeroB = estoque::ExportaTransfere(*outra, dir.filePath(S("b.txt")), S(kCnpj),
                                                        {Linha(1, "P1", "1", "1", "1")});
                });
                // Waits up to ten seconds until one advisory lock request is pending in this
                // database, which proves B is blocked before A goes on. The filter on the database
                // keeps locks of other databases on the same server out of the count.
                QTRY_VERIFY_WITH_TIMEOUT(
                    espia->exec(
                             S("select count(*) from pg_locks where locktype = 'advisory' and not granted "
                               "and "
                               "database = (select oid from pg_database where datname = current_database())"))
                            .integer(0, 0)
                            .value_or(0) == 1,
                    10000);
            });
        // B can only finish once A has released its lock. Joining first also makes numeroB
        // readable here without a race.
        b.join();
        QCOMPARE(numeroA, 1);
        QCOMPARE(numeroB, 2);
        QCOMPARE(estoque(1), S("8.000"));
    }

    void historicoPorPeriodo() {
        InsereHistorico(S("2026-03-01"), S("E"), 4);
        InsereHistorico(S("2026-03-05"), S("E"), 5);
        InsereHistorico(S("2026-03-05"), S("S"), 6);
        InsereHistorico(S("2026-03-09"), S("E"), 7);
        // Both ends of the period count: entries 4 and 5 are found, 6 is dropped for its type and
        // 7 for its date.
        const auto h = estoque::HistoricoTransfere(*c, QDate(2026, 3, 1), QDate(2026, 3, 5), S("E"));
        QCOMPARE(h.size(), 2);
        QCOMPARE(h[1].numero, 5);
        QCOMPARE(h[1].tipo, S("ENTRADA"));
        // InsereHistorico stores cost 2.5 and quantity 3, and the total is their product.
        QCOMPARE(h[1].total, D("7.5"));
        const auto s = estoque::HistoricoTransfere(*c, QDate(2026, 3, 5), QDate(2026, 3, 5), S("S"));
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].tipo, S("SAÍDA"));
    }

    // The two printouts, as lines of the page and as words of the PDF.
    void relatorios_data() {
        QTest::addColumn<bool>("lista");
        QTest::addColumn<QStringList>("esperado");
        // The last line sums each column: 12,50 + 1.234,10 = 1.246,60 for the cost and 25,00 +
        // 617,05 = 642,05 for the totals. The cost sum is of unit costs, without the quantity.
        QTest::newRow("lista") << true
                               << QStringList{S("TRANSFERÊCIA DE PRODUTOS"),
                                              S("Emitido em : 14/03/2026 as 10:05"),
                                              S("Código Produto Custo Qtd Preço Vista Custo Tot."),
                                              S("15 ARROZ 12,50 2,00 18,90 25,00"),
                                              S("42 AÇÚCAR 1.234,10 0,50 2.000,00 617,05"),
                                              S("Total:....... 1.246,60 2,50 642,05")};
        QTest::newRow("histórico") << false
                                   << QStringList{S("TRANSFERÊCIA DE PRODUTOS POR PERIODO"),
                                                  S("Emitido em : 14/03/2026 as 10:05"),
                                                  S("Nº Data E/S Código Produto Custo QTD Total"),
                                                  S("3 01/03/2026 SAÍDA 15 ARROZ 12,50 2,00 25,00"),
                                                  S("4 02/03/2026 SAÍDA 42 AÇÚCAR 1.234,10 0,50 617,05"),
                                                  S("Total:....... 1.246,60 2,50 642,05")};
    }
    void relatorios() {
        QFETCH(bool, lista);
        QFETCH(QStringList, esperado);
        // Set before the report is built, since the line "Emitido em" prints the current date and
        // time.
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 5)));
        const auto r =
            lista ? estoque::RelatorioListaTransfere({{15, S("ARROZ"), D("12.5"), D("2"), D("18.9")},
                                                      {42, S("AÇÚCAR"), D("1234.1"), D("0.5"), D("2000")}})
                  : estoque::RelatorioHistoricoTransfere(
                        {{3, QDate(2026, 3, 1), S("SAÍDA"), 15, S("ARROZ"), D("12.5"), D("2"), D("25")},
                         {4, QDate(2026, 3, 2), S("SAÍDA"), 42, S("AÇÚCAR"), D("1234.1"), D("0.5"),
                          D("617.05")}});
        QCOMPARE(r->dump().lines(), esperado);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(S("t.pdf"));
        report::writePdf(*r, pdf);
        Clock::release();
        const QStringList paginas = test::pdfPages(pdf);
        QCOMPARE(paginas.size(), 1);
        // Words are compared sorted, so the order in which the PDF yields its text does not
        // matter; the order of the lines is already checked on the dump.
        QCOMPARE(test::sortedWords(paginas[0]), test::sortedWords(esperado.join(u' ')));
    }

private:
    // Writes straight to the table, because the test needs chosen dates and numbers that a real
    // run would not give.
    void InsereHistorico(const QString& data, const QString& tipo, int numero) {
        test::InsereLinha(*c, S("transfere_produtos"),
                          {{S("numero"), numero},
                           {S("data"), QDate::fromString(data, Qt::ISODate)},
                           {S("tipo"), tipo},
                           {S("codigo_produto"), 1},
                           {S("nome_produto"), S("P")},
                           {S("custo"), V("2.5")},
                           {S("qtd_transferida"), V("3")}});
    }
};

// QTEST_MAIN rather than the guiless form: with Qt Gui linked it creates the application object
// that Qt needs for fonts, which a PDF printout draws on.
QTEST_MAIN(TstTransfereProdutos)
#include "tst_transfereprodutos.moc"
