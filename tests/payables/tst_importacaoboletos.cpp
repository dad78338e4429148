// The bank's payment listing over the real database: its layout and trailer, short lines, the
// customer code taken from the name's digits, lines already imported counted, and every unreadable
// file refused whole with the line that could not be read and nothing stored.

#include "payables/ImportacaoBoletos.h"
#include "platform/core/Failure.h"
#include "tests/support/ListagemBoletosTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Literals are read as UTF-8, so accented expected messages such as "não pôde" compare correctly.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The three lines cover a name with a zero-padded code, a name without digits, and a name with a
// code but no amounts. Tests index this list, so its order matters.
QStringList Pagamentos() {
    return {
        test::LinhaListagem(S("237"), S("05/01/2027"), S("ANA SOUZA 000123"), S("12/01/2027"), S("100,00"),
                            S("102,50")),
        test::LinhaListagem(S("237"), S("06/01/2027"), S("BIA LIMA"), S("13/01/2027"), S("80,5"), S("80,5")),
        // A short line: its amounts are missing.
        test::LinhaListagem(S("341"), S("07/01/2027"), S("CAIO 45"), S("14/01/2027"), S(""), S(""), 120)};
}

} // namespace

// init and cleanup run around every test and every data row, so each starts on a fresh database
// and no imported line carries over.
class TstImportacaoBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into the database that tdb owns: init sets it, and it is valid only until cleanup
    // resets tdb.
    db::Connection* c = nullptr;

    // Ordering by codigo returns the rows in the order they were stored, one text per row with
    // fields joined by a bar and a missing value left empty.
    QStringList linhas() {
        return test::LinhasConsulta(*c,
                                    S("SELECT codigo_banco, codigo_cliente, nome_cliente, data_emissao, "
                                      "data_pagamento, valor, valor_pago, conferido FROM importacao_boletos "
                                      "ORDER BY codigo"));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // The twelfth line is the first payment; the trailer (and the blank lines after it) end them.
    void leiauteETrailer() {
        const TListagemBoletos l = LeListagemBoletos(test::ListagemBoletos(Pagamentos()) + "\r\n\r\n");
        QCOMPARE(l.pagamentos.size(), std::size_t(3));
        QCOMPARE(l.pagamentos[0].linha, 12);
        // BIA LIMA has no digits in her name, and one such payment is enough to set the flag.
        QVERIFY(l.clienteSemCodigo);
        GravaListagemBoletos(*c, l);
        // The name is kept whole while its digits give the code, so 000123 becomes 123. Dates turn
        // from day first to ISO, "80,5" becomes 80.50, and CAIO's missing amounts stay empty
        // rather than zero.
        QCOMPARE(linhas(), (QStringList{S("237|123|ANA SOUZA 000123|2027-01-05|2027-01-12|100.00|102.50|f"),
                                        S("237||BIA LIMA|2027-01-06|2027-01-13|80.50|80.50|f"),
                                        S("341|45|CAIO 45|2027-01-07|2027-01-14|||f")}));
        // All three count as already imported, including BIA without a code and CAIO without
        // amounts. Missing values must therefore match each other, which a plain SQL equality
        // would not do.
        QCOMPARE(PagamentosJaImportados(*c, l), 3);
        // Differs from the stored first payment by one cent in the amount paid, 102,51 against
        // 102,50, so the paid amount must be part of what identifies a line.
        const TListagemBoletos outra = LeListagemBoletos(test::ListagemBoletos({test::LinhaListagem(
            S("237"), S("05/01/2027"), S("ANA SOUZA 000123"), S("12/01/2027"), S("100,00"), S("102,51"))}));
        QCOMPARE(PagamentosJaImportados(*c, outra), 0);
        QVERIFY(!outra.clienteSemCodigo);
    }

    void recusados_data() {
        QTest::addColumn<QByteArray>("arquivo");
        QTest::addColumn<QString>("mensagem");
        QStringList p = Pagamentos();
        const QString semData =
            test::LinhaListagem(S("237"), S(""), S("SUBTOTAL"), S(""), S("180,50"), S(""));
        // The date has the right shape but is not in the calendar, so checking the pattern alone
        // would let it through.
        QTest::newRow("data ilegível no meio")
            << test::ListagemBoletos({p[0],
                                      test::LinhaListagem(S("237"), S("31/02/2027"), S("BIA"),
                                                          S("13/01/2027"), S("1,00"), S("1,00")),
                                      p[1]})
            << S("a linha 13 não pôde ser lida (a emissão \"31/02/2027\" não é uma data)");
        // The dateless line is refused because the payment p[1] follows it; stopping there instead
        // would silently drop that payment.
        QTest::newRow("linha sem data antes do fim")
            << test::ListagemBoletos({p[0], semData, p[1]})
            << S("a linha 13 não pôde ser lida (uma linha sem data antes do fim dos pagamentos)");
        // The thousands dot alone is at fault: the paid amount "1234,56" is the same sum without
        // it, and the message names the first field.
        QTest::newRow("valor com milhar")
            << test::ListagemBoletos({p[0], p[1],
                                      test::LinhaListagem(S("237"), S("05/01/2027"), S("DIO"),
                                                          S("12/01/2027"), S("1.234,56"), S("1234,56"))})
            << S("a linha 14 não pôde ser lida (o valor \"1.234,56\" não é um valor)");
        QTest::newRow("banco não numérico")
            << test::ListagemBoletos({test::LinhaListagem(S("BB"), S("05/01/2027"), S("DIO"), S("12/01/2027"),
                                                          S("1,00"), S("1,00"))})
            << S("a linha 12 não pôde ser lida (o banco \"BB\" não é um número)");
        // With no payment there is no line to name, and an empty result is refused rather than
        // returned as an empty list.
        QTest::newRow("só o cabeçalho")
            << test::ListagemBoletos({}) << S("O arquivo não tem pagamentos a importar.");
    }
    void recusados() {
        QFETCH(QByteArray, arquivo);
        QFETCH(QString, mensagem);
        try {
            // Reading takes no connection, so a refusal comes before anything can be stored. The
            // QFAIL after it is reached only if the file was accepted.
            LeListagemBoletos(arquivo);
            QFAIL("read");
        } catch (const Failure& e) {
            QVERIFY2(e.message().contains(mensagem), qPrintable(e.message()));
        }
    }

    void arquivoGrandeDemais() {
        // Declared before the file, so it is destroyed after it and the folder is removed once the
        // file is closed.
        QTemporaryDir pasta;
        QFile f(pasta.filePath(S("grande.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused. resize extends the
        // file without the test having to build its content.
        QVERIFY(f.resize(kTamanhoMaximoListagem + 1));
        f.close();
        try {
            LeArquivoListagemBoletos(f.fileName());
            QFAIL("read");
        } catch (const Failure& e) {
            // The whole text is compared, which tells the size refusal from a parsing one. It
            // spells out 32 MB, so it must be kept in step with the limit.
            QCOMPARE(e.message(), S("O arquivo tem mais de 32 MB e não foi importado."));
        }
    }
};

QTEST_GUILESS_MAIN(TstImportacaoBoletos)
#include "tst_importacaoboletos.moc"
