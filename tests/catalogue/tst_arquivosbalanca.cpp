/*
 * Tests the text files that carry products to the scales of two makers, one file for the first and
 * three for the other. Table-driven slots pin single fields and the promotion rules on products
 * built in memory. The golden-file slots start from the rows of catalogo() and compare the output
 * byte for byte. The window slots press the confirm button with the expected prompts scripted and
 * compare the same golden files, so the clock has to be fixed to the day that the direct calls
 * pass in.
 */
#include "catalogue/ArquivosBalanca.h"
#include "catalogue/uFrmExportaProdutosFilizolaSmartEditor.h"
#include "catalogue/uFrmExportaToledo.h"
#include "platform/core/Clock.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
// The promotion dates of the catalogue and the golden files are laid around this day; moving it
// changes which promotional prices come out.
const QDate kHoje(2026, 12, 16);

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    // A file that cannot be opened yields a marker instead of an empty array, because an empty
    // file is a valid result in arquivos().
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("<sem arquivo>");
}

// The fields not set here keep their defaults, and a slot adds just the promotion or recipe it
// tests.
ProdutoBalanca produto(qint64 codigo, const QString& un, const QString& preco) {
    ProdutoBalanca p;
    p.codigo = codigo;
    p.nome = QStringLiteral("PRODUTO");
    p.un = un;
    p.preco_vista = Decimal::fromString(preco);
    return p;
}
} // namespace

class TstArquivosBalanca : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;

    // The scale catalogue of the tests: weighed and unit products, a long code, long and accented
    // names, promotions around today, recipes on some products, one product off the scale.
    void catalogo(db::Connection& c) {
        // Nine rows, eight of them marked for the scale. Product 12 starts its promotion tomorrow,
        // so the file for today and the one for tomorrow differ. Products 15 and 16 lack one
        // promotion date, 13 has a recipe of blanks, and 7654321 is one digit longer than the six
        // that CodigoFilizola can write.
        c.execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, un, preco_vista, preco_promocao, data_inicio_promocao, "
            "data_fim_promocao, validade, receita, balanca) values "
            "(10, 'QUEIJO MINAS', 'kg ', 4567.89, null, null, null, 5, null, 'S'),"
            "(11, 'PAO FRANCES', 'UN', 5.5, null, null, null, 2, 'Farinha, agua e sal', 'S'),"
            "(12, 'BOLO DE CENOURA', 'UN', 20, 15, '2026-12-17', '2026-12-23', 3, '  Cenoura, ovos  ', 'S'),"
            "(13, 'AÇÚCAR MASCAVO', 'KG', 9.996, null, null, null, 180, '   ', 'S'),"
            "(14, 'PRESUNTO', 'KG', 30, 25.5, '2026-12-15', '2026-12-17', 10, null, 'S'),"
            "(15, 'MORTADELA', 'KG', 18, 12, '2026-12-01', null, 10, null, 'S'),"
            "(16, 'SALAME', 'KG', 40, 35, null, '2026-12-20', 30, null, 'S'),"
            "(7654321, 'TORTA DE LIMAO COM MERENGUE ITALIANO E RASPAS DE LIMAO SICIL', 'UN', 100000, null, "
            "null, "
            "null, 1, 'Limao', 'S'),"
            "(20, 'REFRIGERANTE', 'UN', 7, null, null, null, 0, null, 'N')"));
    }

private Q_SLOTS:
    // The windows are given no date, so the fixed clock is what ties their output to kHoje.
    void initTestCase() { Clock::setFixed(QDateTime(kHoje, QTime(10, 0))); }
    void cleanupTestCase() { Clock::release(); }
    // Slots that need no database leave tdb empty, and resetting it then does nothing.
    void cleanup() { tdb.reset(); }

    void pesado_data() {
        QTest::addColumn<QString>("un");
        QTest::addColumn<bool>("pesado");
        // Case and a trailing blank do not matter, but the whole unit has to match: KGS is not a
        // weighed unit.
        QTest::newRow("KG") << "KG" << true;
        QTest::newRow("kg com branco") << "kg " << true;
        QTest::newRow("UN") << "UN" << false;
        QTest::newRow("KGS") << "KGS" << false;
        QTest::newRow("vazia") << "" << false;
    }
    void pesado() {
        QFETCH(QString, un);
        QFETCH(bool, pesado);
        QCOMPARE(ProdutoPesado(un), pesado);
    }

    // The price fields of both makers side by side.
    void precos_data() {
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("filizola");
        QTest::addColumn<QString>("toledo");
        // Both fields hold the price in cents padded with zeros, one to seven digits and the other
        // to six. A price of 5.5 is 550 cents, giving 0000550 and 000550.
        QTest::newRow("4567.89") << "4567.89"
                                 << "0456789"
                                 << "456789";
        QTest::newRow("5.5") << "5.5"
                             << "0000550"
                             << "000550";
        // 10000000 cents take eight digits. The seven-digit field is filled with asterisks,
        // whereas the other grows to eight characters.
        QTest::newRow("100000.00 transborda") << "100000.00"
                                              << "*******"
                                              << "10000000";
        // The cents of 9.996 are those of 10.00, never the "00" of a whole part left at 9.
        QTest::newRow("9.996 arredonda") << "9.996"
                                         << "0001000"
                                         << "001000";
        // 1.005 is 100.5 cents and becomes 101, so this tie goes up.
        QTest::newRow("meio centavo sobe") << "1.005"
                                           << "0000101"
                                           << "000101";
        QTest::newRow("zero") << "0"
                              << "0000000"
                              << "000000";
    }
    void precos() {
        QFETCH(QString, preco);
        QFETCH(QString, filizola);
        QFETCH(QString, toledo);
        QCOMPARE(PrecoFilizola(Decimal::fromString(preco)), filizola);
        // The price starts at offset 11 of the record. The slice takes its length from the
        // expected text, which lets the overflowing row compare all eight digits.
        QCOMPARE(RegistroToledo(produto(1, QStringLiteral("UN"), preco), kHoje, false).mid(11, toledo.size()),
                 toledo);
    }

    void codigoFilizola() {
        // With value_or a missing code shows up as a failed comparison against a dash instead of
        // an access to an empty optional.
        QCOMPARE(CodigoFilizola(7).value_or(QStringLiteral("-")), QStringLiteral("000007"));
        QCOMPARE(CodigoFilizola(999999).value_or(QStringLiteral("-")), QStringLiteral("999999"));
        // 1000000 is the first code that no longer fits six digits. The function returns nothing
        // rather than a shortened code, which could belong to another product.
        QVERIFY(!CodigoFilizola(1000000));
        QVERIFY(!CodigoFilizola(7654321));
    }

    void promocoes_data() {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<bool>("toledo");
        QTest::addColumn<bool>("toledoAmanha");
        QTest::addColumn<bool>("filizola");
        const QDate h = kHoje;
        // The tomorrow flag accepts a start date up to tomorrow, so this promotion counts one day
        // early.
        QTest::newRow("começa amanhã") << h.addDays(1) << h.addDays(7) << false << true << false;
        QTest::newRow("começou ontem, acaba amanhã") << h.addDays(-1) << h.addDays(1) << true << true << true;
        // The flag does not move the end limit: a promotion that ends today still counts with it
        // set.
        QTest::newRow("começa hoje e acaba hoje") << h << h << true << true << true;
        QTest::newRow("acabou ontem") << h.addDays(-5) << h.addDays(-1) << false << false << false;
        QTest::newRow("começa depois de amanhã") << h.addDays(2) << h.addDays(7) << false << false << false;
        // Without an end date the promotion is refused in all three columns. With just an end
        // date, as in the next row, the first two treat it as already running while the last one
        // wants both dates.
        QTest::newRow("só início") << h.addDays(-1) << QDate() << false << false << false;
        QTest::newRow("só fim") << QDate() << h.addDays(3) << true << true << false;
        QTest::newRow("sem datas") << QDate() << QDate() << false << false << false;
    }
    void promocoes() {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(bool, toledo);
        QFETCH(bool, toledoAmanha);
        QFETCH(bool, filizola);
        ProdutoBalanca p = produto(1, QStringLiteral("KG"), QStringLiteral("10"));
        p.preco_promocao = Decimal::fromString(QStringLiteral("8"));
        // An invalid QDate in the table stands for a missing date, so the field is left unset
        // instead of receiving an invalid one.
        if (inicio.isValid())
            p.data_inicio_promocao = inicio;
        if (fim.isValid())
            p.data_fim_promocao = fim;
        QCOMPARE(PromocaoToledo(p, kHoje, false), toledo);
        QCOMPARE(PromocaoToledo(p, kHoje, true), toledoAmanha);
        QCOMPARE(PromocaoFilizola(p, kHoje), filizola);
        // The item record carries the price in force at offset 29, seven digits wide: the
        // promotional 8.00 is 0000800 and the normal 10.00 is 0001000.
        QCOMPARE(RegistroFilizolaItem(p, kHoje).mid(29, 7),
                 filizola ? QStringLiteral("0000800") : QStringLiteral("0001000"));
    }

    void textoAnsi() {
        // The expected bytes are Windows-1252, where the euro sign, the dash and the ellipsis are
        // 80, 96 and 85 in hexadecimal. The literal is split before CAR because the hex escape
        // would otherwise take its C and A as further digits.
        QCOMPARE(TextoAnsi(QStringLiteral("AÇÚCAR ã €–…")), QByteArray("A\xC7\xDA"
                                                                       "CAR \xE3 \x80\x96\x85"));
        // A character outside that code page turns into a question mark.
        QCOMPARE(TextoAnsi(QStringLiteral("日")), QByteArray("?"));
    }

    // The four files of the catalogue, byte for byte.
    void arquivos() {
        tdb = std::make_unique<test::TestDatabase>();
        catalogo(tdb->conn());
        const auto produtos = LeProdutosBalanca(tdb->conn());
        QCOMPARE(int(produtos.size()), 8);
        QTemporaryDir dir;
        ExportaToledo(produtos, dir.path(), kHoje, false);
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("TXITENS.TXT"))), QStringLiteral("TXITENS.TXT"));
        // This run writes the same file name again, so the first result has to be compared before
        // it.
        ExportaToledo(produtos, dir.path(), kHoje, true);
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("TXITENS.TXT"))),
                              QStringLiteral("TXITENS_amanha.TXT"));

        // The callback appends position and maximum, so three files with positions 0 to 8 leave 3
        // x 9 x 2 = 54 numbers. The product left out for its long code still counts as a step.
        QList<int> passos;
        const QList<qint64> deFora =
            ExportaFilizola(produtos, dir.path(), kHoje, [&](int pos, int max) { passos << pos << max; });
        QCOMPARE(deFora, QList<qint64>{7654321});
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("CADTXT.TXT"))), QStringLiteral("CADTXT.TXT"));
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("REC_ASS.TXT"))), QStringLiteral("REC_ASS.TXT"));
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("SETORTXT.TXT"))),
                              QStringLiteral("SETORTXT.TXT"));
        // Each file runs the bar from 0 to the product count, the recipe file over every product.
        QCOMPARE(passos.size(), 3 * 9 * 2);
        QCOMPARE(passos.mid(0, 2), (QList<int>{0, 8}));
        QCOMPARE(passos.mid(passos.size() - 2), (QList<int>{8, 8}));
        // A run overwrites the file whole.
        ExportaFilizola({}, dir.path(), kHoje);
        QCOMPARE(le(dir.filePath(QStringLiteral("CADTXT.TXT"))), QByteArray());
    }

    void receitasNumeradas() {
        ProdutoBalanca a = produto(1, QStringLiteral("UN"), QStringLiteral("1"));
        ProdutoBalanca b = produto(2, QStringLiteral("UN"), QStringLiteral("1"));
        ProdutoBalanca c = produto(3, QStringLiteral("UN"), QStringLiteral("1"));
        b.receita = QStringLiteral("Leite");
        c.receita = QStringLiteral("Ovos ");
        QTemporaryDir dir;
        // Recipe numbers run over the products that have a recipe: product 1 has none, so product
        // 2 gets number 1 and product 3 gets number 2. The text is closed by @, and the blank at
        // the end of the second recipe is kept.
        ExportaFilizola({a, b, c}, dir.path(), kHoje);
        QCOMPARE(le(dir.filePath(QStringLiteral("REC_ASS.TXT"))),
                 QByteArray("            000002000001Leite@\r\n            000003000002Ovos @\r\n"));
    }

    void pastaQueFalta() {
        tdb = std::make_unique<test::TestDatabase>();
        catalogo(tdb->conn());
        QTemporaryDir dir;
        const QString pasta = dir.filePath(QStringLiteral("Toledo"));
        // The window lives on the heap and is watched through a QPointer because it is deleted
        // after a successful export. The deletion may wait for the event loop, which is why the
        // slot later polls with QTRY_VERIFY.
        QPointer<TFrmExportaToledo> w = new TFrmExportaToledo(nullptr, &tdb->conn());
        w->Pasta = pasta;
        w->show();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(MensagemPastaBalanca(pasta));
            w->confirmar->click();
            CONFERE(prompts);
        }
        // The missing folder is reported but not created, and the window stays open so that it can
        // be confirmed again once the folder exists.
        QVERIFY(!QDir(pasta).exists());
        QVERIFY(w && w->isVisible());
        // The message shows the drive letter in lower case.
        QVERIFY(MensagemPastaBalanca(QStringLiteral("C:/Toledo/")).contains(QStringLiteral("\"c:")));

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Toledo")));
        // The checkbox asks for tomorrow's promotions, so the expected file is the one that
        // arquivos() gets with the flag set.
        w->cbpromocao->setChecked(true);
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Dados Exportados Com Sucesso !"));
            w->confirmar->click();
            CONFERE(prompts);
        }
        QTRY_VERIFY(!w);
        TULVAR_COMPARE_GOLDEN(le(QDir(pasta).filePath(QStringLiteral("TXITENS.TXT"))),
                              QStringLiteral("TXITENS_amanha.TXT"));
    }

    void filizolaAvisaCodigoLongo() {
        tdb = std::make_unique<test::TestDatabase>();
        catalogo(tdb->conn());
        QTemporaryDir dir;
        QPointer<TFrmExportaProdutosFilizolaSmartEditor> w =
            new TFrmExportaProdutosFilizolaSmartEditor(nullptr, &tdb->conn());
        w->Pasta = dir.path();
        w->show();
        {
            test::ScriptedPrompts prompts;
            // The warning about the long code comes before the success message; it does not call
            // off the export.
            prompts.expectContaining(QStringLiteral("7654321"));
            prompts.expect(QStringLiteral("Dados Exportados Com Sucesso !"));
            w->confirmar->click();
            CONFERE(prompts);
        }
        QTRY_VERIFY(!w);
        TULVAR_COMPARE_GOLDEN(le(dir.filePath(QStringLiteral("SETORTXT.TXT"))),
                              QStringLiteral("SETORTXT.TXT"));
    }

    // A file that cannot be created goes to the error box; the files before it stay written.
    void arquivoQueNaoGrava() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("REC_ASS.TXT"))); // a folder where the file should go
        bool erro = false;
        try {
            // The files are created in the order CADTXT, REC_ASS, SETORTXT, so a failure on the
            // second leaves the first complete and the third absent.
            ExportaFilizola({produto(1, QStringLiteral("UN"), QStringLiteral("1"))}, dir.path(), kHoje);
        } catch (const ErroArquivoBalanca& e) {
            erro = e.mensagem().contains(QStringLiteral("REC_ASS.TXT"));
        }
        QVERIFY(erro);
        // One product makes one record of 39 characters plus CR and LF.
        QCOMPARE(le(dir.filePath(QStringLiteral("CADTXT.TXT"))).size(), 39 + 2);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("SETORTXT.TXT"))));
    }
};

QTEST_MAIN(TstArquivosBalanca)
#include "tst_arquivosbalanca.moc"
