// The dot-matrix mailing labels: the birthday range rule as a table of cases (in the query and
// in the plain rule), and each screen's printer bytes against golden files, with the position
// test repeated while the answer is Yes and the printer dialog shown once a run.

#include "parties/CampoCodigoNome.h"
#include "parties/EtiquetasMatriciais.h"
#include "parties/TelasEtiquetasComissoes.h"
#include "parties/uFrmEtiquetasAniversariantes.h"
#include "parties/uFrmEtiquetasClientes.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// Opens the dialogue of each printing run. A Yes prints the position test and leads to kNovamente,
// which comes back after each further Yes; a No goes on to the labels.
const QString kTeste = QStringLiteral("Deseja Fazer Teste De Posicionamento ?");
const QString kNovamente = QStringLiteral("Deseja Fazer Teste De Posicionamento Novamente ?");

// The columns an address label draws on, with only the street left to the caller; fromUtf8 keeps
// accents in the literal intact. Cases look for these values in the printed bytes, for example
// "LAGES - SC - 88500-000" and "CENTRO - 12", so a change here also changes the golden files.
Colunas endereco(const char* rua) {
    return {{QStringLiteral("endereco"), QString::fromUtf8(rua)},
            {QStringLiteral("numero"), QStringLiteral("12")},
            {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
            {QStringLiteral("nome_cidade"), QStringLiteral("LAGES")},
            {QStringLiteral("nome_estado"), QStringLiteral("SC")},
            {QStringLiteral("cep"), QStringLiteral("88500-000")},
            {QStringLiteral("telefone"), QStringLiteral("(49) 3222-1000")}};
}
} // namespace

// One database serves the whole class, and init() empties the customer tables before each case, so
// cases can reuse the codes 1, 2 and 3. The first cases try the date rules and the queries
// directly. The later ones go through a screen: abre() builds it, the case fills the boxes, a
// ScriptedPrompts holds the answers, confirmarClick() runs the job, and a PaperFile gives back the
// bytes that were printed.
class TstEtiquetasMatriciais : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Counts the calls to the printer choice that abre() installs. A refused period must leave it
    // at 0, and a run with two position tests and the labels must still end at 1.
    int dialogos = 0;

    db::Connection& c() { return db->conn(); }
    // The screen gets no parent, so the case that opens it has to delete it. Printer choice is
    // replaced before the case can confirm, and it answers with the name the printing cases give
    // to their PaperFile.
    template <class T> T* abre() {
        auto* f = new T(nullptr, &c());
        f->EscolheImpressora = [this]() -> std::optional<QString> {
            ++dialogos;
            return QStringLiteral("Etiquetas");
        };
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { db.reset(); }
    // Qt Test runs this before each data row too. faixa() depends on that: it inserts codes 1 and
    // 2 on every row and counts the rows found, so leftovers from the row before would spoil the
    // count.
    void init() {
        dialogos = 0;
        limpaTabelasClientes(c());
    }

    void diaMes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // The text carries no year, so 29/02 has to be judged against a leap year; in a common
        // year this birthday would be refused.
        QTest::newRow("29/02 do ano 2000") << "29/02" << true;
        QTest::newRow("30/02") << "30/02" << false;
        QTest::newRow("31/04") << "31/04" << false;
        QTest::newRow("mes 13") << "01/13" << false;
        QTest::newRow("31/12") << "31/12" << true;
    }
    void diaMes() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        // Only acceptance is compared here; the day and month taken from the text are tested
        // through the ranges in faixa().
        QCOMPARE(DiaMesAniversario(texto).has_value(), valido);
    }

    // Day and month compared together; an end before the start runs across the turn of the year.
    void faixa_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QDate>("nascimento");
        QTest::addColumn<bool>("dentro");
        // Read each date as month then day: the range is 01-25 to 02-05. 01-30 lies inside
        // although day 30 is above 5, and 02-03 lies inside although day 3 is below 25, so
        // comparing days and months apart would lose both. The ends belong to the range, and 01-24
        // and 02-06 are the first dates outside it.
        QTest::newRow("25/01-05/02 30/01") << "25/01"
                                           << "05/02" << QDate(1985, 1, 30) << true;
        QTest::newRow("25/01-05/02 inicio") << "25/01"
                                            << "05/02" << QDate(1990, 1, 25) << true;
        QTest::newRow("25/01-05/02 fim") << "25/01"
                                         << "05/02" << QDate(1990, 2, 5) << true;
        QTest::newRow("25/01-05/02 03/02") << "25/01"
                                           << "05/02" << QDate(1990, 2, 3) << true;
        QTest::newRow("25/01-05/02 06/02") << "25/01"
                                           << "05/02" << QDate(1990, 2, 6) << false;
        QTest::newRow("25/01-05/02 24/01") << "25/01"
                                           << "05/02" << QDate(1990, 1, 24) << false;
        QTest::newRow("01/01-31/01 janeiro") << "01/01"
                                             << "31/01" << QDate(1970, 1, 17) << true;
        QTest::newRow("01/01-31/01 fevereiro") << "01/01"
                                               << "31/01" << QDate(1970, 2, 1) << false;
        // The start, 12-20, is after the end, 01-10, so a date is inside when it is on or after
        // the start or on or before the end. 12-25 meets the first test and 01-05 the second;
        // 01-15 and 12-19 meet neither.
        QTest::newRow("20/12-10/01 25/12") << "20/12"
                                           << "10/01" << QDate(2001, 12, 25) << true;
        QTest::newRow("20/12-10/01 05/01") << "20/12"
                                           << "10/01" << QDate(2001, 1, 5) << true;
        QTest::newRow("20/12-10/01 15/01") << "20/12"
                                           << "10/01" << QDate(2001, 1, 15) << false;
        QTest::newRow("20/12-10/01 19/12") << "20/12"
                                           << "10/01" << QDate(2001, 12, 19) << false;
        // 02-29 falls between 02-28 and 03-01 and must not be skipped.
        QTest::newRow("28/02-01/03 29/02") << "28/02"
                                           << "01/03" << QDate(2012, 2, 29) << true;
        // A range of one day, with both ends on a date that exists only in leap years.
        QTest::newRow("29/02-29/02 29/02") << "29/02"
                                           << "29/02" << QDate(2016, 2, 29) << true;
        // Guards against 29 February being taken for 1 March, which would put it inside this
        // range.
        QTest::newRow("01/03-31/03 29/02") << "01/03"
                                           << "31/03" << QDate(2016, 2, 29) << false;
    }
    // Each row is put to the plain rule and to both queries, so the SQL and contem() cannot drift
    // apart unnoticed.
    void faixa() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QDate, nascimento);
        QFETCH(bool, dentro);
        const auto f = FaixaDosCampos(de, ate);
        // Stops the case before an empty range is dereferenced below.
        QVERIFY(f);
        QCOMPARE(f->contem(nascimento), dentro);
        insereCliente(c(), 1, QStringLiteral("CLIENTE"), {{QStringLiteral("nascimento"), nascimento}});
        // This customer has no birthday of its own, so the first query must still count 1 and not
        // 2. The dependant sits in the third place with nothing given for the first two, so the
        // second query has to look at that place by itself.
        insereCliente(c(), 2, QStringLiteral("RESPONSAVEL"),
                      {{QStringLiteral("nome_dependente3"), QStringLiteral("FILHO")},
                       {QStringLiteral("nascimento_dependente3"), nascimento}});
        QCOMPARE(ConsultaEtiquetasAniversariantes(c(), *f).rows(), dentro ? 1 : 0);
        QCOMPARE(ConsultaEtiquetasFilhosAniversariantes(c(), *f).rows(), dentro ? 1 : 0);
    }

    void itensDoMenu() {
        RegistraTelasEtiquetasComissoes();
        // The item name doubles as the failure message, since the loop would otherwise not tell
        // which one is absent.
        for (const char* i : {"EtiquetasParaAniversariantes1", "EtiquetasParaDeFilhosAniversariantes1",
                              "EtiquetasParaClientes1"})
            QVERIFY2(ItemRegistrado(QString::fromLatin1(i)), i);
    }

    void mensagens() {
        QPointer f = abre<TFrmEtiquetasAniversariantes>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Etiquetas Para Aniversariantes"));
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Data Inválida !"));
            f->De->setText(QStringLiteral("30/02"));
            // Called directly because setText() moves no focus, so no exit event would follow it.
            f->DeExit(f->De);
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
            // The slash and blanks are taken off first, so a box cleared down to its separator
            // counts as empty.
            QVERIFY(f->De->text().remove(u'/').trimmed().isEmpty());
        }
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Período Incorreto !"));
            // The refused start was cleared and the end was never filled, so the period is
            // incomplete.
            f->confirmarClick();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QCOMPARE(dialogos, 0);
        delete f;
    }

    // Across the turn of the year, in birthday order from the start; the test printed twice.
    void aniversariantes() {
        // José has the lower code and the earlier month, yet his label must come second: counted
        // from 20/12, 28/12 is 8 days on and 05/01 is 16.
        insereCliente(c(), 1, QStringLiteral("JOSÉ DE JANEIRO"),
                      endereco("RUA A") + Colunas{{QStringLiteral("nascimento"), QDate(1980, 1, 5)}});
        insereCliente(c(), 2, QStringLiteral("MARIA DE DEZEMBRO"),
                      endereco("RUA B") + Colunas{{QStringLiteral("nascimento"), QDate(1975, 12, 28)}});
        insereCliente(c(), 3, QStringLiteral("FORA DA FAIXA"),
                      endereco("RUA C") + Colunas{{QStringLiteral("nascimento"), QDate(1975, 6, 1)}});
        PaperFile paper(QStringLiteral("Etiquetas"));
        QPointer f = abre<TFrmEtiquetasAniversariantes>();
        f->De->setText(QStringLiteral("20/12"));
        f->Ate->setText(QStringLiteral("10/01"));
        ScriptedPrompts prompts;
        // Two Yes answers give two position tests, and the No releases the labels.
        prompts.expect(kTeste, PromptAnswer::Yes)
            .expect(kNovamente, PromptAnswer::Yes)
            .expect(kNovamente, PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(dialogos, 1);
        const QByteArray b = paper.bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("etiquetas_aniversariantes.prn"));
        // Two tests of six lines, each 35 wide. QByteArray::count() includes overlapping matches,
        // so a line of 36 would count twice and the width is checked as well.
        QCOMPARE(b.count(QByteArray(35, 'x')), 12);
        // A form feed would move the paper on by a page and lose the position just adjusted.
        QVERIFY(!b.contains('\f'));
        // The name is stored as "JOSÉ" but reaches the printer without its accent.
        QVERIFY(b.indexOf("MARIA DE DEZEMBRO") < b.indexOf("JOSE DE JANEIRO"));
        QVERIFY(b.contains("LAGES - SC - 88500-000"));
        QVERIFY(!b.contains("FORA DA FAIXA"));
        delete f;
    }

    // Two dependants in the range: two labels, each with the dependant's name.
    void filhos() {
        // Places 1 and 4 fall in 25/01-05/02, and place 2, born on 01/03, does not. Place 3 is not
        // filled, so a gap must not end the search before CAIO.
        insereCliente(c(), 1, QStringLiteral("PAI"),
                      endereco("RUA DOS PAIS") +
                          Colunas{{QStringLiteral("nome_dependente1"), QStringLiteral("ANA")},
                                  {QStringLiteral("nascimento_dependente1"), QDate(2010, 1, 30)},
                                  {QStringLiteral("nome_dependente2"), QStringLiteral("BIA")},
                                  {QStringLiteral("nascimento_dependente2"), QDate(2012, 3, 1)},
                                  {QStringLiteral("nome_dependente4"), QStringLiteral("CAIO")},
                                  {QStringLiteral("nascimento_dependente4"), QDate(2014, 2, 2)}});
        PaperFile paper(QStringLiteral("Etiquetas"));
        QPointer f = abre<TFrmEtiquetasFilhosAniversariantes>();
        f->De->setText(QStringLiteral("25/01"));
        f->Ate->setText(QStringLiteral("05/02"));
        ScriptedPrompts prompts;
        // After a No to the first question no test is printed and kNovamente is not asked.
        prompts.expect(kTeste, PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        const QByteArray b = paper.bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("etiquetas_filhos.prn"));
        // The street is printed once a label, so its count is the number of labels.
        QCOMPARE(b.count("RUA DOS PAIS"), 2);
        QVERIFY(b.contains("ANA") && b.contains("CAIO") && !b.contains("BIA"));
        // The carriage return is needed because "RUA DOS PAIS" also contains "PAI"; only the
        // father's name at the end of a line would match.
        QVERIFY(!b.contains("PAI\r"));
        delete f;
    }

    void cliente() {
        insereCliente(c(), 7, QStringLiteral("LOJA DA ESQUINA"), endereco("AV. BRASIL"));
        PaperFile paper(QStringLiteral("Etiquetas"));
        QPointer f = abre<TFrmEtiquetasClientes>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Etiquetas Para Clientes"));
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Codigo Não Informado !"));
            f->confirmarClick();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        f->campoCodigo->codigo->setText(QStringLiteral("7"));
        // Looks the typed code up; the name box shows whether the customer was found.
        f->campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("LOJA DA ESQUINA"));
        ScriptedPrompts prompts;
        prompts.expect(kTeste, PromptAnswer::Yes).expect(kNovamente, PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        const QByteArray b = paper.bytes();
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("etiqueta_cliente.prn"));
        // One test of five lines, each exactly 40 wide, as overlapping matches are counted.
        QCOMPARE(b.count(QByteArray(40, 'x')), 5);
        QVERIFY(
            b.contains("7   LOJA DA ESQUINA\r\nTELEFONE: (49) 3222-1000\r\nAV. BRASIL\r\nCENTRO - 12\r\n"));
        // Without the phone the label and the test have a line less.
        paper.clear();
        // The second choice leaves the phone out. The paper was emptied just before, so the counts
        // below belong to this run alone: 4 lines, not 5 more.
        f->telefone->setCurrentIndex(1);
        ScriptedPrompts sem;
        sem.expect(kTeste, PromptAnswer::Yes).expect(kNovamente, PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(sem.verify(), qPrintable(sem.problems().join(u'\n')));
        QCOMPARE(paper.bytes().count(QByteArray(40, 'x')), 4);
        QVERIFY(!paper.bytes().contains("TELEFONE"));
        delete f;
    }
};

// Supplies a main() with the QApplication that widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TstEtiquetasMatriciais)
#include "tst_etiquetasmatriciais.moc"
