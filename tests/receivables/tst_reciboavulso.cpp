// The stand-alone receipt: the dot-matrix layout against its golden file, the page report's text
// with and without a customer, the customer code, and the refusals before printing.

#include "platform/report/Render.h"
#include "receivables/ReciboAvulso.h"
#include "receivables/uFrmReciboAvulso.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// The answer to this question picks the path under test: Yes sends the receipt to the dot-matrix
// printer in matricial(), No leads to the page report in pdf().
const QString kMatricial = QStringLiteral("Deseja Imprimir na Matricial?");

// The company as the receipts show it. pagina() expects street, city and state joined as "RUA UM,
// 10 Cidade: LAGES - SC", while the postal code is filled in so that the test can prove it stays
// off the page.
TConfigSistema Empresa() {
    TConfigSistema e;
    e.NomeEmpresa = S("MERCADO SÃO JOÃO");
    e.DadosAdicionais.TelefoneEmpresa = QStringLiteral("(49) 3222-0000");
    e.DadosAdicionais.EndEmpresa = QStringLiteral("RUA UM, 10");
    e.DadosAdicionais.CidadeEmpresa = QStringLiteral("LAGES");
    e.DadosAdicionais.EstadoEmpresa = QStringLiteral("SC");
    e.DadosAdicionais.CepEmpresa = QStringLiteral("88500-000");
    return e;
}

} // namespace

// One database, made in initTestCase(), serves all the cases, with customer 1 as its stored
// customer. A case that needs the form builds its own with tela() and usually fills it with
// preenche(); parametros() skips the form and prepares the report directly.
class TstReciboAvulso : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Valid once initTestCase() has created the database; before that tdb is null.
    db::Connection& c() { return tdb->conn(); }

    // Hands over a visible form owned by the caller. Delete-on-close is switched off because the
    // unique_ptr already deletes the form, and a second deletion on close would leave it with a
    // dangling pointer. The form has to be shown for the focus checks to work.
    std::unique_ptr<TFrmReciboAvulso> tela() {
        auto t = std::make_unique<TFrmReciboAvulso>(nullptr, &c(), Empresa());
        t->setAttribute(Qt::WA_DeleteOnClose, false);
        t->show();
        return t;
    }
    // Fills the form as an operator would, code first. The lookup handler is called by hand right
    // after the code is set, so with "1" the stored name is in place before the other fields are
    // written. With an empty code a name is typed after the handler has run, so the handler cannot
    // overwrite it.
    void preenche(TFrmReciboAvulso& t, const QString& codigo, const QString& data, const QString& valor) {
        t.codigo_cliente->setText(codigo);
        t.codigo_clientePropertiesEditValueChanged();
        if (codigo.isEmpty())
            t.nome_cliente->setText(QStringLiteral("CLIENTE DO BALCAO"));
        t.data_recibo->setText(data);
        t.valor_recibo->setText(valor);
        t.cidade->setText(QStringLiteral("LAGES"));
        t.referente->setPlainText(QStringLiteral("CONSERTO DE BICICLETA"));
    }
    // Prints through the page report and returns the text of its single page. A QVERIFY macro
    // returns without a value and so cannot be used here; a prompt mismatch or a wrong page count
    // comes back as the text instead, which the caller's comparison then rejects and shows. The
    // PDF stays in pasta for further checks.
    QString pdf(TFrmReciboAvulso& t, QTemporaryDir& pasta) {
        const QString arquivo = pasta.filePath(QStringLiteral("recibo.pdf"));
        // Replaces the form's way of running the report with a plain write to the file. The lambda
        // holds the local path by reference, so it is good for this call alone; another print
        // needs another pdf() call.
        t.Executa = [&](report::Report& r) { report::writePdf(r, arquivo); };
        ScriptedPrompts p;
        p.expect(kMatricial, PromptAnswer::No);
        t.imprimirClick();
        if (!p.verify())
            return p.problems().join(u';');
        const QStringList paginas = pdfPages(arquivo);
        return paginas.size() == 1 ? paginas[0] : QStringLiteral("páginas: %1").arg(paginas.size());
    }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        tdb = std::make_unique<TestDatabase>();
        limpaTabelasClientes(c());
        // The address is given because pagina() looks for it when the customer is chosen and
        // expects it missing when not.
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES, 120")}});
    }

    void matricial() {
        // The same printer name is used here and in the scripted choice below, which is how the
        // bytes of the receipt end up where papel can read them.
        PaperFile papel(QStringLiteral("Matricial"));
        const auto t = tela();
        preenche(*t, QStringLiteral("1"), QStringLiteral("05/03/2026"), QStringLiteral("150"));
        QCOMPARE(t->nome_cliente->text(), QStringLiteral("MARIA SOUZA"));
        // Changed after the lookup so that the typed and the stored name differ: "MARIA S. SOUZA"
        // on paper proves the receipt takes the field and does not read the customer again.
        t->nome_cliente->setText(QStringLiteral("MARIA S. SOUZA"));
        TEscolhaImpressoraTexto escolha({QStringLiteral("Matricial")});
        ScriptedPrompts p;
        // The answers must be in place before the click, since the handler runs the whole print
        // before mouseClick returns.
        p.expect(kMatricial, PromptAnswer::Yes);
        QTest::mouseClick(t->imprimir, Qt::LeftButton);
        CONFERE(p);
        CONFERE(escolha);
        const QByteArray b = papel.bytes();
        // the name as typed, the amount as displayed right after "R$", its words, the day unpadded
        QVERIFY(b.contains("Recebi do Sr(a) MARIA S. SOUZA"));
        // The words come from Extenso itself, so this checks where they stand and that 150 is
        // displayed as 150,00; the spelling is held by the golden file. The text is compared in
        // Latin-1, one byte per character.
        QVERIFY(b.contains(
            QByteArray("a quantia de R$150,00 (" + Extenso(Decimal::fromInt(150)).toLatin1() + ")")));
        // Either spelling of the month passes here, with or without the cedilla; the golden file
        // settles which one is printed.
        QVERIFY(b.contains("LAGES,5 De Marco De 2026") ||
                b.contains(S("LAGES,5 De Março De 2026").toLatin1()));
        // The form feed must be the last byte, so that the page is ejected and nothing lands on
        // the next one.
        QVERIFY(b.endsWith("\x0C"));
        TULVAR_COMPARE_GOLDEN(b, QStringLiteral("recibo_avulso.prn"));
    }

    // The rows differ in the customer code alone. Without a customer the label is expected by
    // itself, and pagina() checks separately that the typed name does not follow it.
    void pagina_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("recebemos");
        QTest::newRow("com cliente") << QStringLiteral("1") << QStringLiteral("Recebemos de: MARIA SOUZA");
        QTest::newRow("sem cliente") << QString() << QStringLiteral("Recebemos de:");
    }
    void pagina() {
        QFETCH(QString, codigo);
        QFETCH(QString, recebemos);
        const auto t = tela();
        // One decimal is typed on purpose: "1234,5" has to come out as "1234,50", and its words
        // are those of 1234.50.
        preenche(*t, codigo, QStringLiteral("17/12/2026"), QStringLiteral("1234,5"));
        QTemporaryDir pasta;
        const QString texto = pdf(*t, pasta);
        // Every entry must be found, so the page has to carry the reference twice, once with "a"
        // and once with "à".
        for (const QString& esperado : QStringList{
                 QStringLiteral("RECIBO DE PAGAMENTO"), QStringLiteral("Valor:"), QStringLiteral("1234,50"),
                 recebemos, QStringLiteral("Referente a: CONSERTO DE BICICLETA"),
                 S("Referente à: CONSERTO DE BICICLETA"),
                 S("A importância de: ") + Extenso(Decimal::fromString(QStringLiteral("1234.50"))),
                 QStringLiteral("Para maior clareza firmamos o presente."),
                 QStringLiteral("LAGES, 17 De Dezembro De 2026"), S("Emitente MERCADO SÃO JOÃO"),
                 S("Endereço: RUA UM, 10 Cidade: LAGES - SC"), QStringLiteral("Assinatura:")})
            QVERIFY2(containsAsWords(texto, esperado),
                     qPrintable(esperado + QStringLiteral(" em: ") + texto));
        // One comparison covers both rows: the customer's address must be there with code "1" and
        // absent with an empty code.
        QCOMPARE(containsAsWords(texto, QStringLiteral("RUA DAS FLORES, 120")), !codigo.isEmpty());
        // This matters in the row without a customer, where preenche() typed that name into the
        // form.
        QVERIFY(!texto.contains(QStringLiteral("CLIENTE DO BALCAO")));
        QVERIFY(!texto.contains(QStringLiteral("88500-000")));
        // Reads positions from the file pdf() wrote, so pasta must still be alive. The text checks
        // above would pass even with words printed over each other.
        QCOMPARE(overlappingWords(pdfWords(pasta.filePath(QStringLiteral("recibo.pdf")))), QStringList());
    }

    void parametros() {
        TReciboAvulso r;
        r.codigo_cliente = QStringLiteral("1");
        r.data = QDate(2026, 3, 5);
        r.valor = Decimal::fromString(QStringLiteral("150.00"));
        r.cidade = QStringLiteral("LAGES");
        r.referente = QStringLiteral("X");
        const report::Report rel = PreparaReciboAvulso(c(), Empresa(), r);
        // A parameter added to or dropped from the report changes this count, and the number here
        // has to follow.
        QCOMPARE(rel.params().size(), 14);
        QCOMPARE(rel.params().value(QStringLiteral("pDiasCli")), QStringLiteral("5"));
        QCOMPARE(rel.params().value(QStringLiteral("pValor")), QStringLiteral("150,00"));
        QCOMPARE(rel.params().value(QStringLiteral("Pcabecalho")), S("Impressão de Recibo Avulso"));
        // A negative amount loses its sign, is padded to two decimals and goes in parentheses:
        // -3.5 becomes (3,50).
        QCOMPARE(ValorReciboAvulso(Decimal::fromString(QStringLiteral("-3.5"))), QStringLiteral("(3,50)"));
    }

    // Each row spoils one field and keeps the other valid, so the message and the focus can be
    // tied to that field. An impossible date such as 31/02/2026 is refused like an empty one, and
    // 0,00 like a missing amount.
    void recusas_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem data") << QString() << QStringLiteral("10") << S("Data Não Informada !")
                                  << QStringLiteral("data_recibo");
        QTest::newRow("data inválida") << QStringLiteral("31/02/2026") << QStringLiteral("10")
                                       << S("Data Não Informada !") << QStringLiteral("data_recibo");
        QTest::newRow("sem valor") << QStringLiteral("17/12/2026") << QString() << S("Valor Não Informado !")
                                   << QStringLiteral("valor_recibo");
        QTest::newRow("valor zero") << QStringLiteral("17/12/2026") << QStringLiteral("0,00")
                                    << S("Valor Não Informado !") << QStringLiteral("valor_recibo");
    }
    // The matrix question is not scripted, because the refusal has to come before it.
    void recusas() {
        QFETCH(QString, data);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        const auto t = tela();
        // Qt reports a focus widget only for the active window, so the form is activated before
        // focus is checked.
        QApplication::setActiveWindow(t.get());
        preenche(*t, QStringLiteral("1"), data, valor);
        ScriptedPrompts p;
        p.expect(mensagem);
        t->imprimirClick();
        CONFERE(p);
        // With no focus at all the name is empty, and the comparison fails instead of
        // dereferencing a null pointer.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    }

    void codigoDesconhecido() {
        const auto t = tela();
        // A name is put in first so that the failed lookup has something to clear; code 99 is not
        // in the table.
        t->nome_cliente->setText(QStringLiteral("ALGUEM"));
        ScriptedPrompts p;
        p.expect(S("Código não Encontrado!"));
        t->codigo_cliente->setText(QStringLiteral("99"));
        t->codigo_clientePropertiesEditValueChanged();
        CONFERE(p);
        QVERIFY(t->codigo_cliente->text().isEmpty());
        QVERIFY(t->nome_cliente->text().isEmpty());
        // typing goes to capitals
        QTest::keyClicks(t->cidade, QStringLiteral("lages"));
        QCOMPARE(t->cidade->text(), QStringLiteral("LAGES"));
    }

    // Enter walks the fields in the order they are read, the search button left out.
    void ordemDoEnter() {
        const auto t = tela();
        QApplication::setActiveWindow(t.get());
        t->codigo_cliente->setFocus();
        QWidget* const ordem[] = {t->nome_cliente, t->data_recibo, t->valor_recibo, t->cidade, t->referente};
        for (QWidget* proximo : ordem) {
            // The key goes to whichever field has focus, so each step starts where the last one
            // ended. A failed comparison leaves the method, and the walk does not go on from a
            // wrong field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), proximo);
        }
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TstReciboAvulso)
#include "tst_reciboavulso.moc"
