// The paper invoice on the pre-printed form, byte for byte against golden files on a file
// printer: five items of two rate pairs, nine items spilling onto a second sheet, an item at rate
// 0, a range with a note without items, a person and a company customer; the escape sequences and
// the ICMS-ST base as the third amount; two connections printing at once; the screen typed and
// opened from the NF-e editor's button.

#include "fiscal/ImpressaoNotasFiscais.h"
#include "fiscal/NotaPapel.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmImpressaoNotasFiscais.h"
#include "nfe/ImpressaoPapelNFe.h"
#include "platform/core/Clock.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/NotasFiscaisTeste.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

// The source literals are UTF-8, so accented texts such as the prompts of tela() must be decoded
// as such; read as Latin-1, each accented letter would become two characters.
QString U(const char* s) {
    return QString::fromUtf8(s);
}
// Quantities and amounts travel as text, so no binary fraction comes between the literal and the
// stored value. The total is given and not computed: 1.5 at 8.333 makes 12.4995 and is passed as
// 12.50. Names go through QLatin1String and must stay without accents here.
QVariantMap Item(qint64 produto, const char* nome, const char* qtd, const char* un, const char* total,
                 const char* icms, const char* reducao) {
    return test::Colunas({{"codigo_produto", produto},
                          {"nome_produto", QLatin1String(nome)},
                          {"qtd", QLatin1String(qtd)},
                          {"valor_un", QLatin1String(un)},
                          {"valor_total", QLatin1String(total)},
                          {"icms", QLatin1String(icms)},
                          {"reducao", QLatin1String(reducao)},
                          {"cfop", U("5102")}});
}

// The nine amounts all differ, so a value printed in another one's place changes the bytes;
// golden() looks for four of them in a row. The carrier code 1 must match the row that Fixture
// inserts.
QVariantMap Cabecalho(qint64 cliente) {
    return test::Colunas({{"tipo_se", U("S")},
                          {"natureza", U("VENDA DE MERCADORIA")},
                          {"emissao", QDate(2026, 3, 4)},
                          {"codigo_cliente", cliente},
                          {"codigo_transportadora", 1},
                          {"frete", U("1")},
                          {"desconto", U("1.50")},
                          {"base_icms", U("100.00")},
                          {"valor_icms", U("18.00")},
                          {"base_subs", U("40.00")},
                          {"icms_subs", U("7.20")},
                          {"valor_frete", U("5.00")},
                          {"valor_seguro", U("2.00")},
                          {"valor_despesas", U("3.00")},
                          {"valor_ipi", U("4.00")},
                          {"local_entrega", 9},
                          {"cancela", U("N")}});
}

// Runs once for the whole class, so the tests share these rows and must leave them as they are.
// The notes already in the database go first, to keep them from mixing with the numbers used
// below.
void Fixture(db::Connection& c) {
    c.exec(U("delete from nota2"));
    c.exec(U("delete from nota1"));
    // The person has a CNPJ filled in and the company a CPF, so the row alone does not settle
    // which document belongs on the paper; pessoa tells the two customers apart. Both golden kinds
    // depend on these exact texts.
    test::InsereLinha(c, U("clientes"),
                      test::Colunas({{"codigo", 21},
                                     {"pessoa", U("F")},
                                     {"nome", U("JOÃO DA SILVA")},
                                     {"cpf", U("123.456.789-09")},
                                     {"cnpj", U("99.999.999/9999-99")},
                                     {"endereco", U("RUA DAS FLORES, 10")},
                                     {"bairro", U("CENTRO")},
                                     {"cep", U("13000-000")},
                                     {"nome_cidade", U("CAMPINAS")},
                                     {"telefone", U("(19) 3333-4444")},
                                     {"nome_estado", U("SP")},
                                     {"ip", U("PRODUTOR 55")},
                                     {"ie", U("ISENTO")}}));
    // The company customer, used by notes 11 and 22 and by the other store's note 10. tela() finds
    // this name in the bytes as the sign that the range reached its last note.
    test::InsereLinha(c, U("clientes"),
                      test::Colunas({{"codigo", 22},
                                     {"pessoa", U("J")},
                                     {"nome", U("ACME COMERCIO LTDA")},
                                     {"cpf", U("000.000.000-00")},
                                     {"cnpj", U("11.222.333/0001-81")},
                                     {"endereco", U("AV BRASIL, 2000")},
                                     {"bairro", U("JARDIM")},
                                     {"cep", U("01000-000")},
                                     {"nome_cidade", U("SAO PAULO")},
                                     {"telefone", U("(11) 5555-6666")},
                                     {"nome_estado", U("SP")},
                                     {"ip", U("NAO")},
                                     {"ie", U("110042490114")}}));
    // The one carrier, under the code that Cabecalho puts on each note.
    test::InsereLinha(c, U("transportadoras"),
                      test::Colunas({{"codigo", 1},
                                     {"pessoa", U("J")},
                                     {"nome", U("TRANSPORTES RAPIDO")},
                                     {"placa", U("ABC1234")},
                                     {"estado", U("MG")},
                                     {"cnpj", U("22.333.444/0001-55")},
                                     {"endereco", U("ROD. FERNAO DIAS KM 10")},
                                     {"cidade", U("BETIM")},
                                     {"inscricao", U("0620001")}}));
    // Odd codes get MARCA A and even ones MARCA B; multiples of 3 are sold in KG and the others in
    // UN, so product 3 is MARCA A in KG. The names differ from those the note items carry for the
    // same codes.
    for (int p = 1; p <= 9; ++p)
        test::InsereLinha(c, U("produtos"),
                          test::Colunas({{"codigo", p},
                                         {"nome", U("PRODUTO %1").arg(p)},
                                         {"nome_marca", p % 2 ? U("MARCA A") : U("MARCA B")},
                                         {"un", p % 3 ? U("UN") : U("KG")}}));
    using test::InsereNotaFiscal;
    // five items, two pairs of rate and reduction
    InsereNotaFiscal(c, 10, 1, Cabecalho(21),
                     {Item(1, "ARROZ", "2", "10.5", "21.00", "18", "0"),
                      Item(2, "FEIJAO", "1.5", "8.333", "12.50", "12", "10"),
                      Item(3, "ACUCAR", "3", "4.25", "12.75", "18", "0"),
                      Item(4, "CAFE", "1", "1234.567", "1234.57", "12", "10"),
                      Item(5, "SAL", "10", "1.005", "10.05", "18", "0")});
    // nine items of one pair: the summary line goes to a second sheet
    QList<QVariantMap> nove;
    // All nine share rate 18 and reduction 0, so they add a single summary line; it is the number
    // of items that fills the sheet, not the number of pairs.
    for (int i = 1; i <= 9; ++i)
        nove << Item(i, "ITEM", "1", "1", "1.00", "18", "0");
    InsereNotaFiscal(c, 11, 1, Cabecalho(22), nove);
    // an item at rate 0 beside one at 18
    InsereNotaFiscal(
        c, 12, 1, Cabecalho(21),
        {Item(6, "LIVRO", "1", "50", "50.00", "0", "0"), Item(7, "CANETA", "2", "3", "6.00", "18", "0")});
    // a range where the middle note has no items; the last one of a company
    InsereNotaFiscal(c, 20, 1, Cabecalho(21), {Item(8, "LAPIS", "4", "0.5", "2.00", "18", "0")});
    // No item list at all: Le() gives nothing for this note, and the screen answers it with a
    // prompt and goes on to note 22.
    InsereNotaFiscal(c, 21, 1, Cabecalho(21));
    InsereNotaFiscal(c, 22, 1, Cabecalho(22), {Item(9, "BORRACHA", "1", "1.25", "1.25", "7", "33.33")});
    // the other store's note 10 is another note
    InsereNotaFiscal(c, 10, 2, Cabecalho(22), {Item(9, "OUTRA LOJA", "1", "1", "1.00", "18", "0")});
}

} // namespace

class TstImpressaoNotasFiscais : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> banco;
    // Valid from initTestCase() on, which creates the database; before that there is nothing
    // behind the pointer.
    db::Connection& c() { return banco->conn(); }
    // The notes' rows, as one digest.
    QString notas() {
        // The two tables are cross joined, so each row is repeated once per row of the other
        // table; a row added, removed or changed on either side still alters the result. The order
        // by inside each aggregate keeps the digest free of the order in which the server returns
        // rows.
        return c()
            .exec(U("select md5(string_agg(x::text, '|' order by x::text)) || md5(string_agg(y::text, '|' "
                    "order by y::text)) from nota1 x, nota2 y"))
            .text(0, 0);
    }

    // The note printed alone, through the scratch table of a screen's rules.
    QByteArray imprime(qint64 numero) {
        // A new reader for store 1 on each call, so nothing carries over from an earlier note. The
        // other tests use the result as the expected bytes of one print job.
        TImpressaoNotasFiscais i(c(), 1);
        const auto nota = i.Le(numero);
        // A note that cannot be read, such as one without items, gives empty bytes and no failure
        // here; the caller's comparison has to notice it.
        if (!nota)
            return {};
        return BytesNotaPapel(*nota, Clock::today(), Clock::time());
    }

private Q_SLOTS:
    void initTestCase() {
        // The database must exist before Fixture uses c(), and the clock must stand still before
        // anything is printed, because the date and time go into the bytes. The fixed day is the
        // one after the notes' issue date, so the two dates cannot be mistaken for each other.
        banco = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12)));
        Fixture(c());
        RegistraTelasFiscal();
    }
    void cleanupTestCase() { Clock::release(); }

    void golden_data() {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<int>("folhas");
        // The last column is the number of sheets expected, from which golden() derives its
        // counts.
        QTest::newRow("cinco itens, dois pares, pessoa") << qint64(10) << U("nota_cinco_itens.prn") << 1;
        QTest::newRow("nove itens, segunda folha, empresa") << qint64(11) << U("nota_duas_folhas.prn") << 2;
        QTest::newRow("aliquota zero") << qint64(12) << U("nota_aliquota_zero.prn") << 1;
    }
    // The golden file pins every byte; the checks after it state what has to hold even when a
    // golden file is written anew.
    void golden() {
        QFETCH(qint64, numero);
        QFETCH(QString, arquivo);
        QFETCH(int, folhas);
        const QByteArray b = imprime(numero);
        TULVAR_COMPARE_GOLDEN(b, arquivo);
        // In ESC/P, ESC @ resets the printer, ESC 0 sets the line spacing to an eighth of an inch
        // and ESC M selects 12 characters per inch. The digit is written as \x30 because a plain 0
        // after \x1b would be read as part of the same hex escape.
        QVERIFY(b.startsWith(QByteArray("\x1b@\x1b\x30\x1bM")));
        // The closing reset leaves the printer in its default state for whatever job comes next.
        QVERIFY(b.endsWith(QByteArray("\r\n\x1b@")));
        // A form feed would move the paper by the printer's own page length; the job advances by
        // line ends instead.
        QVERIFY(!b.contains('\x0c'));
        for (int folha = 1; folha <= folhas; ++folha)
            QVERIFY(b.contains(QStringLiteral("FOLHA %1/%2").arg(folha).arg(folhas).toLatin1()));
        // Each sheet except the last announces the next one: none for a single sheet, one for note
        // 11.
        QCOMPARE(b.count(QByteArray("CONTINUA NA FOLHA ")), folhas - 1);
        // the form's spacing text, the eighth and sixth of an inch, condensed and normal width
        QCOMPARE(b.count(QByteArray("\x1bU\x01\x1b\x33\x18")), 3 + 2 * (folhas - 1));
        QVERIFY(b.contains(QByteArray("\x1b\x32\r\n")));
        // 0x0f turns condensed print on and 0x12, in the next check, turns it off again. The 9 is
        // the local_entrega of Cabecalho.
        QVERIFY(b.contains(QByteArray("\x0f      LOCAL ENTREGA:9\r\n")));
        // The four zeros complete a six-digit number, 000010 for note 10; this holds because the
        // numbers in the table have two digits.
        QVERIFY(b.contains(
            QByteArray(QByteArray("\x12") + QByteArray(76, ' ') + "    0000" + QByteArray::number(numero))));
        // the totals: ICMS base, ICMS, the ICMS-ST base, the ST amount
        QVERIFY(b.contains(QByteArray(
            "                100,00                  18,00                   40,00                  7,20")));
    }

    // The summary as the scratch table gathers it, exact to the cent.
    void resumo() {
        // Checks the reader's sums without the paper, so a wrong total can be told from a wrong
        // layout.
        TImpressaoNotasFiscais i(c(), 1);
        const auto dez = i.Le(10);
        QVERIFY(dez);
        QCOMPARE(dez->resumo.size(), 2);
        // in the order each pair first appears
        QCOMPARE(dez->resumo[0].aliq, Decimal(18, 0));
        // Items 1, 3 and 5 of note 10: 21.00 + 12.75 + 10.05 = 43.80, and 18% of that is 7.884,
        // not rounded to cents.
        QCOMPARE(dez->resumo[0].valCont, Decimal::fromString(U("43.80")));
        QCOMPARE(dez->resumo[0].baseCalc, Decimal::fromString(U("43.80")));
        QCOMPARE(dez->resumo[0].icms, Decimal::fromString(U("7.884")));
        // sit holds the reduction, the second half of the pair.
        QCOMPARE(dez->resumo[1].sit, Decimal(10, 0));
        // Items 2 and 4: 12.50 + 1234.57 = 1247.07. The expected ICMS is 12% of this full value,
        // 149.6484, held to three decimals; the reduction of 10 does not lower it.
        QCOMPARE(dez->resumo[1].valCont, Decimal::fromString(U("1247.07")));
        QCOMPARE(dez->resumo[1].icms, Decimal::fromString(U("149.648")));
        const auto doze = i.Le(12);
        QCOMPARE(doze->resumo.size(), 2);
        // The item at rate 0 keeps its own line with its value of 50, but adds neither base nor
        // tax.
        QCOMPARE(doze->resumo[0].aliq, Decimal());
        QCOMPARE(doze->resumo[0].valCont, Decimal(50, 0));
        QCOMPARE(doze->resumo[0].baseCalc, Decimal());
        QCOMPARE(doze->resumo[0].icms, Decimal());
        // A note that exists but has no items reads the same as no note, which is why imprime()
        // tests the result first.
        QVERIFY(!i.Le(21));
        // the other store's note 10 has its own item
        TImpressaoNotasFiscais outra(c(), 2);
        QCOMPARE(outra.Le(10)->itens.size(), 1);
    }

    // Two stations at once: each scratch table lives in its own session, unseen by the other.
    void duasConexoes() {
        // A second session on the same database; PostgreSQL temporary tables are visible just in
        // the session that made them.
        auto outra = banco->connect();
        TImpressaoNotasFiscais a(c(), 1);
        TImpressaoNotasFiscais b(*outra, 1);
        QVERIFY(a.Le(10));
        QVERIFY(b.Le(12));
        // The names are crossed: each session looks up the other's table. to_regclass gives null
        // for a name it cannot resolve where a select would raise an error, and a missing answer
        // counts as a failure.
        for (const auto& [conexao, nome] :
             {std::pair<db::Connection*, QString>{outra.get(), a.TabelaTemp()}, {&c(), b.TabelaTemp()}})
            QVERIFY(conexao->exec(U("select to_regclass(:t) is null"), {{U("t"), nome}})
                        .flag(0, 0)
                        .value_or(false));
        // Each reader reads its note a second time, after the other has worked. Rows left in the
        // scratch table by the first read would double these totals.
        const auto dez = a.Le(10);
        const auto doze = b.Le(12);
        QCOMPARE(dez->resumo[1].valCont, Decimal::fromString(U("1247.07")));
        QCOMPARE(doze->resumo[0].valCont, Decimal(50, 0));
        // Temporary tables live in schemas named pg_temp and a number; a scratch table in any
        // other schema would be an ordinary one, shared and left behind.
        QCOMPARE(c().exec(U("select count(*) from pg_tables where tablename like 'temp_nota_papel%' and "
                            "schemaname not like 'pg_temp%'"))
                     .text(0, 0),
                 U("0"));
    }

    // Typed: the number checks, a range with a note without items, one print dialog for the
    // notes of the screen, each note one job.
    void tela() {
        // Taken before the screen opens and compared at the very end, to show that printing writes
        // nothing to the notes.
        const QString antes = notas();
        test::PaperFile papel;
        TFrmImpressaoNotasFiscais f(c(), 1);
        f.show();
        // The helpers type into the widget that has the focus, and there is none until the window
        // is active.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(QApplication::focusWidget(), f.numero_nota1);
        ScriptedPrompts p;
        // Prompts are announced before the action that causes them, because the click runs the
        // handler to its end before it returns.
        p.expect(U("Número Da Nota Não Informado !"));
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        CONFERE(p);
        // The letter is dropped while typing, so the field never holds anything but digits here.
        test::DigitaNoFoco(U("9a9"));
        QCOMPARE(f.numero_nota1->text(), U("99"));
        p.expect(U("Nota Nº 99 Não Encontrada !"));
        // Return looks the number up at once: an unknown note empties the field and keeps the
        // focus, while a known one, as 20 below, moves on to the second field.
        test::TeclaNoFoco(Qt::Key_Return);
        CONFERE(p);
        QCOMPARE(f.numero_nota1->text(), QString());
        QCOMPARE(QApplication::focusWidget(), f.numero_nota1);
        test::DigitaNoFoco(U("20"));
        test::TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.numero_nota2);
        test::DigitaNoFoco(U("22"));
        // Stands in for the print dialog and answers it with the file printer's name, so it has to
        // exist before the click.
        test::TEscolhaImpressoraTexto escolha{papel.printerName()};
        p.expect(U("Nota Sem Produtos !"));
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        CONFERE(p);
        CONFERE(escolha);
        // Three notes in the range, a single dialog: the first choice serves the rest.
        QCOMPARE(escolha.chamadas().size(), 1);
        TULVAR_COMPARE_GOLDEN(papel.bytes(), U("notas_20_a_22.prn"));
        // The opening sequence occurs once per job, so two of them mean that notes 20 and 22 were
        // printed and 21 left nothing on the paper.
        QCOMPARE(papel.bytes().count(QByteArray("\x1b@\x1b\x30\x1bM")), 2);
        QVERIFY(papel.bytes().contains("ACME COMERCIO LTDA"));
        QCOMPARE(QApplication::focusWidget(), f.numero_nota1);
        // again: the printer chosen is kept, no dialog
        papel.clear();
        // With the second field empty, the range is the single note of the first.
        f.numero_nota2->clear();
        f.numero_nota1->setFocus();
        test::SubstituiNoFoco(U("12"), false);
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(escolha.chamadas().size(), 1);
        QCOMPARE(papel.bytes(), imprime(12));
        // nothing of the notes changed
        QCOMPARE(notas(), antes);
    }

    // Given up in the print dialog: nothing printed for that note; the next one asks again.
    void dialogoCancelado() {
        test::PaperFile papel;
        TFrmImpressaoNotasFiscais f(c(), 1);
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        test::DigitaNoFoco(U("10"));
        test::TeclaNoFoco(Qt::Key_Return);
        test::DigitaNoFoco(U("12"));
        // The answers are used in order: cancelled for note 10, then the file printer for note 11.
        // Note 12 finds the printer already chosen and asks nothing.
        test::TEscolhaImpressoraTexto escolha{std::nullopt, papel.printerName()};
        QTest::mouseClick(f.confirmar, Qt::LeftButton);
        CONFERE(escolha);
        // The jobs follow each other with no bytes in between, so the paper equals the two notes
        // printed alone.
        QCOMPARE(papel.bytes(), imprime(11) + imprime(12));
    }

    // The NF-e editor's button opens the dialog with its note's number, modal.
    void botaoDoEditor() {
        test::PaperFile papel;
        auto w = test::AbreEditorNFe(c());
        w->AbreNota(10, false);
        QVERIFY(w->imprimir->isEnabled());
        test::TEscolhaImpressoraTexto escolha{papel.printerName()};
        QString numero;
        // Armed before the click on the editor's button, since the modal dialog holds that click
        // until it closes.
        test::QuandoAbrir(
            [&](QWidget* d) {
                auto* f = qobject_cast<TFrmImpressaoNotasFiscais*>(d);
                // On failure this leaves just the lambda; numero then stays empty and the
                // comparison after the click fails as well.
                QVERIFY(f);
                numero = f->numero_nota1->text();
                QTest::mouseClick(f->confirmar, Qt::LeftButton);
                // Printing does not close the dialog, so it is cancelled here; otherwise the click
                // on the editor's button would not return.
                QTest::mouseClick(f->cancelar, Qt::LeftButton);
            },
            200, "TFrmImpressaoNotasFiscais");
        QTest::mouseClick(w->imprimir, Qt::LeftButton);
        QCOMPARE(numero, U("10"));
        CONFERE(escolha);
        QCOMPARE(papel.bytes(), imprime(10));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TstImpressaoNotasFiscais)
#include "tst_impressaonotasfiscais.moc"
