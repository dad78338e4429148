// The negative-listing letter: the dot-matrix form in two copies (golden printer bytes and the
// text at its columns), its print dialog before the first copy only, the two-page report's PDF
// text, and the messages that print nothing.

#include "parties/CampoCodigoNome.h"
#include "receivables/NegativacaoSPC.h"
#include "receivables/uFrmNegativacaoSPC.h"
#include "tests/parties/ApoioRelatorios.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Decodes as UTF-8, so the accented captions compare equal to those on the screen.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Installments due on this very day don't count as overdue, which several amounts below rely on.
const QDate kHoje(2026, 3, 20);
// The answer chooses the output: Yes sends the dot-matrix form to the printer, No hands the report
// to Executa.
const QString kMatricial = S("Deseja Imprimir Na Impressora Matricial ?");
// At 39 characters it is longer than its place on the form, as is the district below with 24, so
// both show what happens to text that doesn't fit.
const QString kEndereco = S("AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK");
const QString kBairro = S("JARDIM DAS PALMEIRAS SUL");
} // namespace

// Each case gets a fresh database from init(), while the folder with BD.ini lasts as long as the
// test object, so init() writes the file again in case a case removed it. The usual path is abre()
// with a customer code, then Confirmar, which either shows a message or asks about the dot-matrix
// printer. Cases replace Executa to catch the report, or to fail if it is reached when it
// shouldn't be.
class TstNegativacaoSPC : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QTemporaryDir pasta;

    // MARIA owes 100,00, 50,00 (the oldest, document 880) and 25,50 overdue, 999,00 due today and a
    // received 400,00; PEDRO owes only an installment due today.
    void fixture() {
        test::limpaTabelasClientes(c());
        test::insereCliente(c(), 7, S("MARIA SOUZA"),
                            {{S("endereco"), kEndereco},
                             {S("numero"), S("1200")},
                             {S("bairro"), kBairro},
                             {S("complemento"), S("APTO 31 BLOCO B")},
                             {S("cep"), S("13010-000")},
                             {S("nome_cidade"), S("CAMPINAS")},
                             {S("nome_estado"), S("SP")},
                             {S("cpf"), S("123.456.789-09")},
                             {S("rg"), S("22.333.444-5")},
                             {S("sexo"), S("F")},
                             {S("estado_civil"), S("Casado(a). ")},
                             {S("filiacao1"), S("JOSE SOUZA")},
                             {S("filiacao2"), S("ROSA SOUZA")},
                             {S("nome_conjuge"), S("CARLOS LIMA")},
                             {S("nascimento_conjuge"), QDate(1980, 7, 2)}});
        test::insereCliente(c(), 8, S("PEDRO"));
        const auto parcela = [&](int cliente, const char* valor, const QDate& venc, int doc,
                                 const QDate& emissao, const char* recebido = "N") {
            test::insereParcela(
                c(), cliente, test::dec(valor), venc,
                {{S("documento"), doc}, {S("emissao"), emissao}, {S("recebido"), S(recebido)}});
        };
        // The overdue sum for customer 7 comes from the first three calls: 100.00 + 50.00 + 25.50
        // = 175.50. The 999.00 is due today and stays out.
        parcela(7, "100.00", QDate(2026, 2, 10), 901, QDate(2026, 1, 10));
        parcela(7, "50.00", QDate(2026, 1, 15), 880, QDate(2025, 12, 15));
        parcela(7, "25.50", QDate(2026, 3, 1), 905, QDate(2026, 2, 1));
        parcela(7, "999.00", kHoje, 906, QDate(2026, 2, 20));
        // This one has the earliest due date of all but is received, so the oldest debt on the
        // letter must still be document 880.
        parcela(7, "400.00", QDate(2025, 11, 1), 870, QDate(2025, 10, 1), "S");
        // With nothing but an installment due today, customer 8 leads to the message that there is
        // no debt.
        parcela(8, "60.00", kHoje, 950, QDate(2026, 2, 20));
        c().exec(S("DELETE FROM parametros_nota WHERE estacao = 1"));
        test::insereLinha(c(), S("parametros_nota"),
                          {{S("estacao"), 1},
                           {S("loja"), 1},
                           {S("codigo_empresa"), 321},
                           {S("emitente_razaosocial"), S("MERCEARIA SAO JOAO LTDA")}});
    }

    QString ini() const { return pasta.filePath(S("BD.ini")); }

    std::unique_ptr<TFrmNegativacaoSPC> abre(const QString& codigo) {
        auto w = std::make_unique<TFrmNegativacaoSPC>(nullptr, &c(), 1);
        // Points the window at the test's own file before Confirmar is pressed, so the headings
        // come from what init() wrote.
        w->ArquivoConfiguracao = ini();
        w->show();
        w->activateWindow();
        // The check of the focused field in mensagens() needs an active window. The function
        // returns a value, so QVERIFY, which returns nothing, can't be used, and the run is
        // stopped instead.
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
        w->campoCodigo->codigo->setText(codigo);
        return w;
    }

    // The form as the screen prints it, answered Yes.
    QByteArray imprime(TFrmNegativacaoSPC& w, test::TEscolhaImpressoraTexto& escolha) {
        test::PaperFile papel(S("Matricial"));
        w.Impressora.setPrinterName(papel.printerName());
        // The answer to the print dialog must name the same printer as the paper file, or the
        // bytes would not end up where they are read.
        escolha.responde(papel.printerName());
        ScriptedPrompts p;
        p.expect(kMatricial, PromptAnswer::Yes);
        // After a Yes the report must not run, so reaching it is a failure.
        w.Executa = [](report::Report&) { QFAIL("the form goes to the printer"); };
        w.Confirmar->click();
        // A prompt that doesn't match the script is logged as a warning here, because this
        // function returns bytes. Callers have to judge the result by those bytes.
        if (!p.verify())
            qWarning() << p.problems();
        return papel.bytes();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // Turns a database error during the setup into a failure that shows its text.
        try {
            fixture();
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        IniFile f(ini());
        f.setValue(S("SPC"), S("Cabecalho1"), S("ACIC"));
        f.setValue(S("SPC"), S("Cabecalho2"), S("ASSOC. COMERCIAL"));
        f.setValue(S("SPC"), S("Cabecalho3"), S("CAMPINAS"));
        f.setValue(S("SPC"), S("Associacao"), S("ASSOCIACAO COMERCIAL E INDUSTRIAL DE CAMPINAS"));
        f.save();
    }
    void cleanup() {
        Clock::release();
        // The window holds a pointer to this connection. It is a local of the case, so it is gone
        // before the database is.
        tdb.reset();
    }

    void formularioMatricial() {
        auto w = abre(S("7"));
        test::TEscolhaImpressoraTexto escolha;
        const QByteArray bytes = imprime(*w, escolha);
        TULVAR_COMPARE_GOLDEN(bytes, S("negativacao_spc.prn"));
        // The print dialog before the first copy only, titled with the caption.
        QCOMPARE(escolha.chamadas().size(), 1);
        QCOMPARE(escolha.chamadas()[0].titulo, S("Negativação No SPC"));
        QVERIFY(escolha.verify());
        QCOMPARE(w->nValor, Decimal::fromString(S("175.50")));

        // Splits the bytes into printed pages. Blank pages at the end are dropped, so that the
        // count below is of the copies themselves.
        QList<QStringList> copias = test::paginasListagem(bytes);
        while (!copias.isEmpty() && copias.last().join(QString()).trimmed().isEmpty())
            copias.removeLast();
        QCOMPARE(copias.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const QStringList& l = copias[k];
            QVERIFY(l.size() >= 44);
            QCOMPARE(l[0], QString(80, u'='));
            QCOMPARE(l[1],
                     S("   ACIC                         | Apontamento ___/___/____ | Visto Recepcao SPC"));
            // The one difference expected between the copies: the five columns from 24 are blank
            // on the first and read COPIA on the second.
            QCOMPARE(l[3].mid(24, 5), k == 0 ? S("     ") : S("COPIA"));
            QCOMPARE(l[3].mid(32), S("|                          |"));
            QCOMPARE(l[5], S("ASSOCIACAO COMERCIAL E INDUSTRIAL DE CAMPINAS              |"));
            QCOMPARE(l[9], S("TRAT:                NOME:MARIA SOUZA"));
            // The address runs into "Nº", which overstrikes it; the district is cut to 19.
            QCOMPARE(l[11].mid(13, 27), kEndereco.left(27));
            // The address starts at column 13 and the house number at 42, so 27 characters of the
            // address can be compared before the two meet. The district becomes JARDIM DAS
            // PALMEIRA.
            QCOMPARE(l[11].mid(42, 4), S("1200"));
            QCOMPARE(l[11].mid(54), S("BAIRRO:") + kBairro.left(19));
            QCOMPARE(l[13], S("CEP:13010-000 MUNICIPIO:CAMPINAS                  UF:SP"));
            // The customer has no birth date, birthplace or nationality: the date prints blank and
            // the other two as N.D., while sex F prints as FEM.
            QCOMPARE(l[17],
                     S("SEXO:FEM  EST.CIVIL:Casado(a). DATA NASC.:           NATURAL:N.D.  NACIONAL:N.D."));
            QCOMPARE(l[23].mid(53), S("DATA NASC.:02/07/1980"));
            QCOMPARE(l[27], S("COD/NOME EMPRESA:    321 / MERCEARIA SAO JOAO LTDA"));
            // The oldest installment's document, due date and issue date, and the sum.
            QCOMPARE(l[29].left(24), S("DOCUMENTO N.:       880 "));
            QCOMPARE(l[31],
                     S("PRESTACAO N.:DIVERSAS DATA VENC.:15/01/2026 MOEDA: R$ (real) VALOR:   175,50"));
            QCOMPARE(l[33].mid(61), S("15/12/2025"));
            QCOMPARE(l[35].mid(55), S("20/03/2026"));
            QCOMPARE(l[41], S("DATA:20/03/2026                  | CARIMBO E ASSINATURA"));
            QCOMPARE(l[43], QString(80, u'='));
        }
    }

    // A sum too wide for its field is printed whole.
    void valorInteiro() {
        // Builds the form's items directly, with no window or printer. The form keeps a pointer to
        // this result, so it has to outlive f.
        const db::Result t = ConsultaNegativacao(c(), 7, kHoje);
        FormularioSPC f;
        f.tabela = &t;
        f.nValor = Decimal::fromString(S("1234567.89"));
        f.hoje = kHoje;
        for (const ItemSPC& i : ItensFormularioSPC(f, false))
            if (i.linha == 32 && i.coluna == 67) {
                QCOMPARE(i.texto, S("1.234.567,89"));
                QVERIFY(i.negrito);
                return;
            }
        QFAIL("no value item");
    }

    // Without the heading in the configuration file its cells print blank.
    void semCabecalho() {
        // init() has just written the file, so it is removed before the window opens.
        QFile::remove(ini());
        auto w = abre(S("7"));
        test::TEscolhaImpressoraTexto escolha;
        const QList<QStringList> copias = test::paginasListagem(imprime(*w, escolha));
        // Trailing blank pages aren't dropped here, so there may be more than the two copies.
        QVERIFY(copias.size() >= 2);
        // The blanks fill the cells to their full width, 32 and 59 columns, so the bars stay where
        // they are with a heading.
        QCOMPARE(copias[0][1], QString(32, u' ') + S("| Apontamento ___/___/____ | Visto Recepcao SPC"));
        QCOMPARE(copias[0][5], QString(59, u' ') + S("|"));
    }

    void relatorio() {
        auto w = abre(S("7"));
        QStringList paginas, sobrepostas;
        QTemporaryDir dir;
        // Takes the place of the normal output. A failed comparison in the lambda returns from the
        // lambda alone; the page list then stays empty and the count after it fails as well.
        w->Executa = [&](report::Report& r) {
            QCOMPARE(r.pages().size(), 2);
            QCOMPARE(r.pages()[1].name, S("Pagina2"));
            QCOMPARE(r.param(S("pObs")), S("175,50"));
            QCOMPARE(r.param(S("pCod")), S("321/MERCEARIA SAO JOAO LTDA"));
            paginas = test::paginasPdf(r, dir);
            // Reads the PDF that paginasPdf() has just written to the folder, so it has to come
            // second.
            sobrepostas = test::overlappingWords(test::pdfWords(dir.filePath(r.name() + S(".pdf"))));
        };
        ScriptedPrompts p;
        p.expect(kMatricial, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(paginas.size(), 2);
        // The long address stops where "Nº" starts.
        QVERIFY2(sobrepostas.isEmpty(), qPrintable(sobrepostas.join(S("; "))));
        for (int k = 0; k < 2; ++k) {
            const QString& t = paginas[k];
            for (const char* s :
                 {"S.P.C. SERVICO DE PROTECAO AO CREDITO", "MARIA SOUZA", "JOSE SOUZA", "ROSA SOUZA",
                  "CARLOS LIMA", "02/07/1980", "880", "15/01/2026", "15/12/2025", "VALOR:", "175,50",
                  "321/MERCEARIA SAO JOAO LTDA", "20/03/2026", "CAMPINAS", "ACIC"})
                QVERIFY2(t.contains(S(s)), s);
            // The second page carries the COPIA mark and leaves out the address complement, which
            // the first one prints.
            QCOMPARE(t.contains(S("COPIA")), k == 1);
            QCOMPARE(t.contains(S("Complemento:")), k == 0);
            QCOMPARE(t.contains(S("APTO 31 BLOCO B")), k == 0);
        }
    }

    void mensagens_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem código") << QString() << S("Codigo Não Informado !");
        QTest::newRow("só vence hoje") << S("8") << S("Cliente Não Possui Débito !");
    }
    void mensagens() {
        QFETCH(QString, codigo);
        QFETCH(QString, mensagem);
        auto w = abre(codigo);
        test::PaperFile papel(S("Matricial"));
        w->Impressora.setPrinterName(papel.printerName());
        // Neither output may be reached: the report would fail here, and the paper is checked to
        // be empty below.
        w->Executa = [](report::Report&) { QFAIL("nothing is printed"); };
        ScriptedPrompts p;
        // The message is the one prompt scripted, so it has to come before the question about the
        // printer.
        p.expect(mensagem);
        w->Confirmar->click();
        CONFERE(p);
        QVERIFY(papel.bytes().isEmpty());
        // After the message the cursor is back in the code field, ready for another customer.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    void itemDoMenu() {
        test::JanelaTeste j;
        // The helper returns a text that says what went wrong, empty on success. The title is then
        // read through the window's global pointer.
        const QString falha = test::abrePeloMenu(j, S("NegativaoNoSPC1"), FrmNegativacaoSPC);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmNegativacaoSPC->windowTitle(), S("Negativação No SPC"));
    }
};

QTEST_MAIN(TstNegativacaoSPC)
#include "tst_negativacaospc.moc"
