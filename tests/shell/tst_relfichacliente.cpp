// The customer record sheet: its summary of open installments on a real database, and the
// sheet itself through the page dump and its PDF.

#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "shell/uRelFichaCliente.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

// The day all due dates are counted from. The clock is fixed to the same day, so days overdue do
// not depend on when the tests run.
const QDate kHoje(2026, 12, 16);

// The columns the sheet reads, on top of whatever the database already has.
void garanteTabelas(db::Connection& c) {
    // Each table is first created with its key alone and then given the columns it lacks, so this
    // works on an empty database and on one that already has them. Columns that exist keep their
    // own type.
    c.execBatch(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS clientes (codigo SERIAL PRIMARY KEY);"
        "ALTER TABLE clientes ADD COLUMN IF NOT EXISTS nome VARCHAR(100), ADD COLUMN IF NOT EXISTS endereco "
        "VARCHAR(100),"
        " ADD COLUMN IF NOT EXISTS numero VARCHAR(10), ADD COLUMN IF NOT EXISTS bairro VARCHAR(25),"
        " ADD COLUMN IF NOT EXISTS cep VARCHAR(9), ADD COLUMN IF NOT EXISTS complemento VARCHAR(100),"
        " ADD COLUMN IF NOT EXISTS nome_cidade VARCHAR(100), ADD COLUMN IF NOT EXISTS nome_estado VARCHAR(2),"
        " ADD COLUMN IF NOT EXISTS telefone VARCHAR(15), ADD COLUMN IF NOT EXISTS cpf VARCHAR(14),"
        " ADD COLUMN IF NOT EXISTS rg VARCHAR(12), ADD COLUMN IF NOT EXISTS nascimento DATE,"
        " ADD COLUMN IF NOT EXISTS nome_empresa VARCHAR(45), ADD COLUMN IF NOT EXISTS telefone_empresa "
        "VARCHAR(15),"
        " ADD COLUMN IF NOT EXISTS nome_conjuge VARCHAR(45), ADD COLUMN IF NOT EXISTS limite NUMERIC(14,2),"
        " ADD COLUMN IF NOT EXISTS situacao VARCHAR(15), ADD COLUMN IF NOT EXISTS obs VARCHAR(255),"
        " ADD COLUMN IF NOT EXISTS autoriza1 VARCHAR(45), ADD COLUMN IF NOT EXISTS autoriza2 VARCHAR(45),"
        " ADD COLUMN IF NOT EXISTS obs2_clientes VARCHAR(10485760);"
        "CREATE TABLE IF NOT EXISTS receber (lancamento SERIAL PRIMARY KEY);"
        "ALTER TABLE receber ADD COLUMN IF NOT EXISTS codigo_cliente INTEGER,"
        " ADD COLUMN IF NOT EXISTS vencimento DATE, ADD COLUMN IF NOT EXISTS valor NUMERIC(14,2),"
        " ADD COLUMN IF NOT EXISTS recebido VARCHAR(1);"));
}

// A positive diasAtraso puts the due date in the past, 0 is today and a negative one lies ahead:
// -30 gives 15 January 2027. A null valor is stored as a missing amount, and recebido is "N" for
// an open installment or "S" for a received one.
void parcela(db::Connection& c, int cliente, int diasAtraso, const char* valor, const char* recebido = "N") {
    c.exec(QStringLiteral("INSERT INTO receber (codigo_cliente, vencimento, valor, recebido) "
                          "VALUES (:pCli, :pVenc, :pValor, :pRec)"),
           {{QStringLiteral("pCli"), cliente},
            {QStringLiteral("pVenc"), kHoje.addDays(-diasAtraso)},
            {QStringLiteral("pValor"),
             valor ? QVariant::fromValue(Decimal::fromString(QString::fromLatin1(valor))) : QVariant()},
            {QStringLiteral("pRec"), QString::fromLatin1(recebido)}});
}

// Inserts customer 7, the code the installments in these tests refer to. The first note is long on
// purpose, so that it has to wrap on the sheet.
void clienteMaria(db::Connection& c) {
    c.exec(
        QStringLiteral(
            "INSERT INTO clientes (codigo, nome, endereco, numero, bairro, cep, complemento, nome_cidade, "
            "nome_estado, telefone, cpf, rg, nascimento, nome_empresa, telefone_empresa, nome_conjuge, "
            "limite, "
            "situacao, obs, autoriza1, autoriza2, obs2_clientes) VALUES (7, 'MARIA DAS DORES', 'RUA DAS "
            "FLORES', "
            "'120', 'CENTRO', '88000-000', 'FUNDOS', 'FLORIANOPOLIS', 'SC', '(48) 3222-1111', "
            "'123.456.789-09', "
            "'1234567', '1980-05-04', 'PADARIA PAO BOM', '(48) 3222-2222', 'JOSE', 1500, 'LIBERADO', :pObs, "
            "'JOAO', 'ANA', 'Segunda observação.')"),
        {{QStringLiteral("pObs"),
          QStringLiteral("Cliente antiga, compra todo mês e paga em dia; consultar o gerente antes de vender "
                         "acima do limite de compra combinado com a loja no último cadastro.")}});
}

} // namespace

class TstRelFichaCliente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The time shows up on the sheet as "Às: 14:05", so it is fixed along with the date.
    void init() { Clock::setFixed(QDateTime(kHoje, QTime(14, 5))); }
    void cleanup() {
        Clock::release();
        // The choosers set by the tests capture local variables by reference, so none may stay
        // behind.
        report::setOutputChooser({});
    }

    // Rows for the rules of the summary: an installment due today counts as overdue with 0 days,
    // received ones are left out, and the average is the total of days over the number overdue,
    // cut to a whole number.
    void resumo_data() {
        QTest::addColumn<QStringList>("parcelas"); // "dias atraso:valor[:recebido]"
        QTest::addColumn<qint64>("qtdVencidas");
        QTest::addColumn<QString>("valorVencido");
        QTest::addColumn<qint64>("dias");
        QTest::addColumn<qint64>("qtdVencer");
        QTest::addColumn<QString>("valorVencer");
        QTest::addColumn<qint64>("media");
        // With nothing overdue the average is 0 and there is no division by the count.
        QTest::newRow("sem parcelas") << QStringList{} << 0ll << "0" << 0ll << 0ll << "0" << 0ll;
        // Both count as overdue, 100.00 + 50.00 = 150.00. The days add up to 1 + 0 = 1, and 1 / 2
        // is cut to an average of 0.
        QTest::newRow("ontem e hoje")
            << QStringList{"1:100.00", "0:50.00"} << 2ll << "150.00" << 1ll << 0ll << "0" << 0ll;
        // 10 + 11 = 21 days over two installments: 10.5 is cut to 10, not rounded up.
        QTest::newRow("10 e 11 dias")
            << QStringList{"10:20.00", "11:30.00"} << 2ll << "50.00" << 21ll << 0ll << "0" << 10ll;
        // An installment without an amount still counts in the quantity and in the days; it only
        // adds nothing to the sum.
        QTest::newRow("valor vazio conta zero")
            << QStringList{"3:", "-5:"} << 1ll << "0" << 3ll << 1ll << "0" << 3ll;
        // The received 99.00 is ignored with its 9 days, so one overdue installment of 4 days is
        // left. The two to come add up to 80.00 + 20.50 = 100.50.
        QTest::newRow("recebidas e a vencer") << QStringList{"4:10.00", "9:99.00:S", "-30:80.00", "-1:20.50"}
                                              << 1ll << "10.00" << 4ll << 2ll << "100.50" << 4ll;
    }
    void resumo() {
        QFETCH(QStringList, parcelas);
        test::TestDatabase db;
        garanteTabelas(db.conn());
        for (const QString& p : parcelas) {
            const QStringList f = p.split(u':');
            // "3:" splits into "3" and an empty text, which becomes a null pointer below and so a
            // missing amount. The bytes are kept in a named variable because parcela gets a
            // pointer into them.
            const QByteArray valor = f.value(1).toLatin1();
            // An entry with only two parts has no third value and counts as an open installment.
            const QByteArray rec = f.value(2, QStringLiteral("N")).toLatin1();
            parcela(db.conn(), 7, f[0].toInt(), valor.isEmpty() ? nullptr : valor.constData(),
                    rec.constData());
        }
        // Forty days late and 1000.00: if the queries did not filter by customer, every row would
        // come out wrong.
        parcela(db.conn(), 8, 40, "1000.00"); // another customer's
        TRelFichaCliente ficha(db.conn());
        // The queries must be opened for a customer and a day before the summary is read.
        ficha.AbreConsultas(7, kHoje);
        const TResumoPrestacoes r = ficha.Resumo();
        QTEST(r.qtd_vencidas, "qtdVencidas");
        QFETCH(QString, valorVencido);
        // The rows hold amounts as text; they are compared as Decimal, so the number counts and
        // not how it was written.
        QCOMPARE(r.valor_vencido, Decimal::fromString(valorVencido));
        QTEST(r.dias, "dias");
        QTEST(r.qtd_vencer, "qtdVencer");
        QFETCH(QString, valorVencer);
        QCOMPARE(r.valor_vencer, Decimal::fromString(valorVencer));
        QTEST(r.media_dias_atraso, "media");
    }

    // Customer 7 has 100.00 due yesterday and 50.00 due today, so the sheet shows 2 overdue with
    // 150.00 and an average of 0 days (1 / 2 cut). The 80.00 due in 30 days is the one still to
    // come.
    void fichaCompleta() {
        test::TestDatabase db;
        garanteTabelas(db.conn());
        clienteMaria(db.conn());
        parcela(db.conn(), 7, 1, "100.00");
        parcela(db.conn(), 7, 0, "50.00");
        parcela(db.conn(), 7, -30, "80.00");
        // Already received: its amount must not turn up anywhere on the sheet, which is checked
        // further down.
        parcela(db.conn(), 7, 60, "999.00", "S");

        TRelFichaCliente ficha(db.conn());
        ficha.AbreConsultas(7, kHoje);
        report::Report& r = ficha.RvProject(QStringLiteral("Loja Exemplo"));
        const report::PageDump d = r.dump();
        QCOMPARE(d.pageCount(), 1);
        const QStringList lines = d.lines();
        const QStringList expected{
            QStringLiteral("Consulta Cadastro Cliente"),
            QStringLiteral("Loja Exemplo"),
            QStringLiteral("Impresso Em: 16/12/2026 Às: 14:05"),
            QStringLiteral("Código 7"),
            QStringLiteral("Cliente MARIA DAS DORES"),
            QStringLiteral("Endereço RUA DAS FLORES Nº 120 Complemento FUNDOS"),
            QStringLiteral("Bairro CENTRO CEP 88000-000"),
            QStringLiteral("Cidade FLORIANOPOLIS Estado SC Telefone (48) 3222-1111"),
            QStringLiteral("CPF 123.456.789-09 RG 1234567 Nascimento 04/05/1980"),
            QStringLiteral("Trabalho PADARIA PAO BOM Telefone (48) 3222-2222"),
            QStringLiteral("Conjuge JOSE"),
            QStringLiteral("Limite De Compra 1.500,00"),
            QStringLiteral("Prestações Vencidas QTD 2 Valor 150,00"),
            QStringLiteral("Prestações A Vencer QTD 1 Valor 80,00"),
            QStringLiteral("Média Dias De Atraso 0"),
            QStringLiteral("Situação LIBERADO"),
        };
        // Only the lines before the first note are compared one by one, because where that note
        // wraps depends on the layout.
        QCOMPARE(lines.mid(0, expected.size()), expected);
        // The long note wraps under its caption; the sheet ends with the authorisations, the
        // second note and "page/total".
        const int obs =
            int(lines.indexOf(QRegularExpression(QStringLiteral("^Observações Cliente antiga.*"))));
        QVERIFY(obs > 0);
        const int autoriza = int(lines.indexOf(QStringLiteral("Autorização de Compra JOAO ANA")));
        // More than one line further on means that at least one wrapped line lies between the
        // note's first line and the authorisations.
        QVERIFY2(autoriza > obs + 1, qPrintable(lines.join(u'\n')));
        QCOMPARE(lines.mid(autoriza + 1),
                 (QStringList{QStringLiteral("Observações Segunda observação."), QStringLiteral("1/1")}));
        QVERIFY(!lines.join(u' ').contains(QStringLiteral("999")));

        // The same through the output dialog's choice of a PDF file.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("ficha.pdf"));
        // Answers the output dialog in the user's place: the sheet goes to a PDF file in the
        // temporary folder, without a window being shown.
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            report::OutputChoice c;
            c.destination = report::Destination::File;
            c.fileName = pdf;
            return std::optional<report::OutputChoice>(c);
        });
        // No message is expected, so verify fails if one appears while the sheet is being printed.
        test::ScriptedPrompts none;
        // Opens its own queries and takes the day from the clock. As the clock is fixed to kHoje,
        // the date, the time and the days overdue match the dump made above.
        ConsultaCadastroCliente(db.conn(), 7, QStringLiteral("Loja Exemplo"));
        QVERIFY(none.verify());
        const QStringList pages = test::pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        // Text taken from a PDF need not come in the order of the dump's lines, so both sides are
        // compared as sorted words.
        const QStringList pdfWords = test::sortedWords(pages[0]);
        const QStringList dumpWords = test::sortedWords(lines.join(u' '));
        // These lists serve only the failure message. A word that differs just in how often it
        // occurs fails the comparison but appears in neither list.
        QStringList onlyPdf, onlyDump;
        for (const QString& w : pdfWords)
            if (!dumpWords.contains(w))
                onlyPdf.append(w);
        for (const QString& w : dumpWords)
            if (!pdfWords.contains(w))
                onlyDump.append(w);
        QVERIFY2(pdfWords == dumpWords, qPrintable(onlyPdf.join(u' ') + u" | " + onlyDump.join(u' ')));
    }

    // A code with no customer still gives a sheet: the captions stand alone where the text is
    // missing, and the amounts and counts are printed as zero instead of being left blank.
    void clienteInexistente() {
        test::TestDatabase db;
        garanteTabelas(db.conn());
        TRelFichaCliente ficha(db.conn());
        ficha.AbreConsultas(424242, kHoje);
        const QStringList lines = ficha.RvProject(QStringLiteral("Loja Exemplo")).dump().lines();
        QVERIFY(lines.contains(QStringLiteral("Consulta Cadastro Cliente")));
        QVERIFY(lines.contains(QStringLiteral("Código")));
        QVERIFY(lines.contains(QStringLiteral("Cliente")));
        QVERIFY(lines.contains(QStringLiteral("Limite De Compra 0,00")));
        QVERIFY(lines.contains(QStringLiteral("Prestações Vencidas QTD 0 Valor 0,00")));
        QVERIFY(lines.contains(QStringLiteral("Prestações A Vencer QTD 0 Valor 0,00")));
        QVERIFY(lines.contains(QStringLiteral("Média Dias De Atraso 0")));
    }

    void erroDeBancoNaoImprime() {
        test::TestDatabase db;
        garanteTabelas(db.conn());
        // Takes away a table the summary reads, so that opening the queries fails; CASCADE also
        // drops whatever depends on it.
        db.conn().exec(QStringLiteral("DROP TABLE receber CASCADE"));
        int asked = 0;
        // Counts how often the output dialog would be asked; the empty optional stands for no
        // choice made.
        report::setOutputChooser([&](const report::Report&, QWidget*) {
            ++asked;
            return std::optional<report::OutputChoice>();
        });
        test::ScriptedPrompts sp;
        // Only the table's name is looked for, because the rest of the server's message varies
        // with its language.
        sp.expectContaining(QStringLiteral("receber"));
        ConsultaCadastroCliente(db.conn(), 7, QStringLiteral("Loja Exemplo"));
        CONFERE(sp);
        QCOMPARE(sp.shown().value(0).caption, QStringLiteral("Erro"));
        // The error comes before the output dialog, so the user is not asked where to print a
        // sheet that cannot be made.
        QCOMPARE(asked, 0);
    }
};

QTEST_MAIN(TstRelFichaCliente)
#include "tst_relfichacliente.moc"
