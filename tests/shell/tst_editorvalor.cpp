/*
 * Checks amounts at two levels: LeValor, which classifies a text as empty, incomplete, valid or
 * invalid, and TEditorValor, which applies that reading to an entry in a real window. The table in
 * entradas feeds the reading tests, while the editor tests type or paste through the keyboard
 * focus, leave or settle the field, and compare the text shown, the value held and the amounts
 * announced by Digitado. init sets up a focused editor holding 5,00 before each data row, and that
 * amount is what a refused entry must return to.
 */
#include "platform/core/Format.h"
#include "shell/EditorValor.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// The amount editor of every money field: what a text reads as, and an entry typed key by key or
// pasted into the focused editor, settled by leaving it.

using namespace tulvar;
using test::ScriptedPrompts;
using Estado = TLeituraValor::Estado;

namespace {
// Texts as a user sees them go through UTF-8 so that accents and the non-Latin digits survive.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Takes amounts in plain notation with a decimal point, such as "5.00". Screen texts with a
// decimal comma belong in S and are read by LeValor or parseScreenDecimal.
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
// A refusal message starts with this, followed by the refused text in quotation marks.
const QString kInvalido = S("Valor inválido: ");
} // namespace

// Needed for the enum to serve as a test data column. It stands outside the unnamed namespace
// because it specializes a Qt template.
Q_DECLARE_METATYPE(TLeituraValor::Estado)

class TstEditorValor : public QObject {
    Q_OBJECT

    // The inputs that once were booked as nobody meant, and their neighbours. `valor` is the amount
    // a valid text gives; an invalid one names words of its message.
    static void entradas() {
        // The third column is in the notation of D, and it is compared only for valid and empty
        // texts. The last column is looked for only in the message of invalid ones.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<TLeituraValor::Estado>("estado");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("negativo") << S("-20,00") << Estado::Invalido << "" << S("não aceita valor negativo");
        QTest::newRow("um centavo negativo") << S("-0,01") << Estado::Invalido << "" << S("negativo");
        QTest::newRow("notação científica")
            << S("1e309") << Estado::Invalido << "" << S("somente algarismos");
        QTest::newRow("vinte noves") << S("99999999999999999999") << Estado::Invalido << ""
                                     << S("O maior valor deste campo é 999.999.999.999,99");
        QTest::newRow("um centavo além")
            << S("1.000.000.000.000,00") << Estado::Invalido << "" << S("maior valor");
        QTest::newRow("o maior") << S("999.999.999.999,99") << Estado::Valido << "999999999999.99"
                                 << "";
        QTest::newRow("milhares") << S("999.999.999,99") << Estado::Valido << "999999999.99"
                                  << "";
        QTest::newRow("milhares sem ponto") << S("999999999,99") << Estado::Valido << "999999999.99"
                                            << "";
        QTest::newRow("três casas") << S("1.234.567,891") << Estado::Invalido << "" << S("no máximo 2 casas");
        // The point separates thousands, so "20.00" is a group still short of a digit; one more
        // makes it "20.000". While being typed it is therefore incomplete and not wrong, and it
        // never reads as twenty.
        QTest::newRow("ponto decimal") << S("20.00") << Estado::Incompleto << ""
                                       << "";
        QTest::newRow("ponto decimal e vírgula") << S("20.00,5") << Estado::Invalido << "" << S("algarismos");
        // A third decimal place is refused and not rounded, so 20,005 becomes neither 20,00 nor
        // 20,01.
        QTest::newRow("meio centavo") << S("20,005") << Estado::Invalido << "" << S("2 casas");
        QTest::newRow("mais") << S("+20") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("NaN") << S("NaN") << Estado::Invalido << "" << S("algarismos");
        // An empty text counts as zero, but a single space in the next row is invalid: blanks are
        // not trimmed away.
        QTest::newRow("vazio") << S("") << Estado::Vazio << "0"
                               << "";
        QTest::newRow("branco") << S(" ") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("espaço inseparável") << S("20\u00a000") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("algarismos arábicos")
            << S("\u0662\u0660") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("duas vírgulas") << S("1,2,3") << Estado::Invalido << "" << S("algarismos");
        // A short group is tolerated only at the end, where typing can still complete it. Here
        // "23" is already followed by another point, so no further digit can repair it.
        QTest::newRow("grupo curto no meio") << S("1.23.456") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("grupo longo") << S("1.2345") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("primeiro grupo longo") << S("1234.567") << Estado::Invalido << "" << S("algarismos");
        QTest::newRow("milhar a caminho") << S("1.2") << Estado::Incompleto << ""
                                          << "";
        QTest::newRow("vírgula só") << S(",") << Estado::Incompleto << ""
                                    << "";
        QTest::newRow("centavos sem inteiro") << S(",5") << Estado::Valido << "0.50"
                                              << "";
        // A comma with nothing after it already gives a whole amount, whereas a comma alone has no
        // digit to read and stays incomplete.
        QTest::newRow("vírgula no fim") << S("12,") << Estado::Valido << "12.00"
                                        << "";
        QTest::newRow("zeros à esquerda") << S("0012,30") << Estado::Valido << "12.30"
                                          << "";
    }

    // The window owns the editor and the button as their Qt parent, so deleting it frees all
    // three. The pointers are set anew by init.
    QWidget* janela = nullptr;
    TEditorValor* editor = nullptr;
    QPushButton* outro = nullptr;
    // Collects each amount announced by Digitado, in order, so that tests can check the last one
    // and everything given on the way.
    QList<Decimal> dados;

private Q_SLOTS:
    void leitura_data() { entradas(); }
    void leitura() {
        QFETCH(QString, texto);
        QFETCH(TLeituraValor::Estado, estado);
        QFETCH(QString, valor);
        QFETCH(QString, motivo);
        const TLeituraValor l = LeValor(texto);
        QCOMPARE(l.estado, estado);
        if (estado == Estado::Valido || estado == Estado::Vazio)
            QCOMPARE(l.valor, D(valor.toLatin1().constData()));
        if (estado == Estado::Invalido) {
            // The message must quote the text exactly as entered, for example "-20,00" with its
            // sign, and then contain the reason.
            QVERIFY2(l.motivo.startsWith(kInvalido + u'"' + texto + u'"'), qPrintable(l.motivo));
            QVERIFY2(l.motivo.contains(motivo), qPrintable(l.motivo));
        }
    }

    // A field that takes a sign, and one whose column is smaller.
    void limitesDoCampo() {
        TLimitesValor sinal;
        sinal.comSinal = true;
        QCOMPARE(LeValor(S("-20,00"), sinal).valor, D("-20.00"));
        // With a sign allowed, a lone minus is the start of an entry and so incomplete, but a
        // second minus can never lead to an amount.
        QCOMPARE(LeValor(S("-"), sinal).estado, Estado::Incompleto);
        QCOMPARE(LeValor(S("--1"), sinal).estado, Estado::Invalido);
        TLimitesValor pequeno;
        pequeno.maximo = D("9999.99");
        QCOMPARE(LeValor(S("9.999,99"), pequeno).estado, Estado::Valido);
        // "10.000" is well formed and means ten thousand, so it fails on size alone. The message
        // has to name this field's limit and not the default one.
        QVERIFY(LeValor(S("10.000"), pequeno).motivo.contains(S("O maior valor deste campo é 9.999,99")));
    }

    void init() {
        janela = new QWidget;
        auto* v = new QVBoxLayout(janela);
        editor = new TEditorValor("dinheiro", janela);
        outro = new QPushButton(S("Outro"), janela);
        v->addWidget(editor);
        v->addWidget(outro);
        janela->show();
        janela->activateWindow();
        // Keyboard focus works only in the active window, so the focus calls below would be
        // unreliable without this wait.
        QVERIFY(QTest::qWaitForWindowActive(janela));
        dados.clear();
        connect(editor, &TEditorValor::Digitado, this, [this](const Decimal& d) { dados << d; });
        // The focus starts on the button so that 5,00 is shown while the editor is idle. Entering
        // the editor afterwards selects that text, which the typing tests rely on to replace it.
        outro->setFocus();
        editor->Mostra(D("5.00"));
        editor->setFocus();
        QCOMPARE(QApplication::focusWidget(), editor);
        QVERIFY(editor->property("tulvarNumerico").toBool());
    }
    void cleanup() {
        delete janela;
        janela = nullptr;
    }

    // Each input typed key by key into the focused editor and pasted into it, then the editor
    // left: it shows the amount it gives (and gave last), or refuses with the message and goes back
    // to the 5,00 it held. Typed and pasted end alike; nothing negative or past the limit is given.
    void digitadoEColado_data() {
        QTest::addColumn<bool>("colado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("mensagem");
        struct Caso {
            const char* nome;
            const char* texto;
            const char* mostra;
            const char* mensagem;
        };
        // An empty message means the entry is accepted without any prompt. "o maior" is entered
        // without points to show that leaving the field adds them, and "20.00", merely incomplete
        // to LeValor, is refused here because the entry is over.
        const Caso casos[] = {
            {"negativo", "-20,00", "5,00", "não aceita valor negativo"},
            {"um centavo negativo", "-0,01", "5,00", "não aceita valor negativo"},
            {"notação científica", "1e309", "5,00", "somente algarismos"},
            {"vinte noves", "99999999999999999999", "5,00", "O maior valor deste campo é 999.999.999.999,99"},
            {"milhares", "999.999.999,99", "999.999.999,99", ""},
            {"o maior", "999999999999,99", "999.999.999.999,99", ""},
            {"três casas", "1.234.567,891", "5,00", "no máximo 2 casas decimais"},
            {"ponto decimal", "20.00", "5,00", "somente algarismos"},
            {"meio centavo", "20,005", "5,00", "no máximo 2 casas decimais"},
            {"mais", "+20", "5,00", "somente algarismos"},
            {"NaN", "NaN", "5,00", "somente algarismos"},
            {"branco", " ", "5,00", "somente algarismos"},
            {"espaço inseparável", "\u00a0", "5,00", "somente algarismos"},
            {"algarismos arábicos", "\u0662\u0660", "5,00", "somente algarismos"},
            {"vinte", "20", "20,00", ""},
        };
        // Each case becomes two rows, one typed and one pasted, with identical expectations.
        for (bool colado : {false, true})
            for (const Caso& c : casos)
                QTest::newRow(QByteArray(QByteArray(colado ? "colado " : "digitado ") + c.nome).constData())
                    << colado << S(c.texto) << S(c.mostra) << S(c.mensagem);
    }
    void digitadoEColado() {
        QFETCH(bool, colado);
        QFETCH(QString, texto);
        QFETCH(QString, mostra);
        QFETCH(QString, mensagem);
        ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expectContaining(mensagem);
        QWidget* foco = QApplication::focusWidget();
        QCOMPARE(foco, editor);
        QVERIFY(editor->selectedText() == editor->text()); // the amount shown is replaced
        if (colado)
            test::ColaNoFoco(texto);
        else
            test::DigitaNoFoco(texto);
        // Every character is in the box until the entry is settled.
        QCOMPARE(editor->text(), texto);
        // Tab takes the focus away, which settles the entry. The focus must reach the button even
        // when the entry is refused, so a wrong amount does not hold the user in the field.
        QTest::keyClick(foco, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), outro);
        QCOMPARE(editor->text(), mostra);
        const Decimal valor = *parseScreenDecimal(mostra);
        QCOMPARE(editor->Valor(), valor);
        // Announcing nothing is acceptable only if the amount is still 5,00. If partial amounts
        // were announced, as can happen with 2 and 20 on the way to the refused "20,005", the last
        // announcement must bring listeners back to 5,00.
        QVERIFY(!dados.isEmpty() || valor == D("5.00"));
        if (!dados.isEmpty())
            QCOMPARE(dados.last(), valor);
        // The final amount is not enough: partial amounts reach listeners too. Typing twenty nines
        // passes the limit at the thirteenth digit, and from there on nothing may be announced.
        for (const Decimal& d : dados) {
            QVERIFY2(!d.isNegative(), qPrintable(d.toString()));
            QVERIFY2(d <= D("999999999999.99"), qPrintable(d.toString()));
        }
        CONFERE(p);
    }

    // An amount shown by the program is not cut: the largest one keeps all its figures.
    void valorMostradoInteiro() {
        // The amount is set with the editor out of focus, as the program does when it displays a
        // value and nobody is typing.
        editor->clearFocus();
        editor->Mostra(D("999999999999.99"));
        QCOMPARE(editor->text(), S("999.999.999.999,99"));
        QCOMPARE(editor->Valor(), D("999999999999.99"));
    }

    // Settling the entry without leaving (the sale confirmed by a key from inside the field).
    void concluiSemSair() {
        ScriptedPrompts p;
        p.expectContaining(S("Valor inválido: \"12.3\""));
        test::DigitaNoFoco(S("12.3"));
        // "12" was the last complete reading. "12.3" is an unfinished thousands group, so it
        // leaves the value at 12 and is not read as 12,30.
        QCOMPARE(editor->Valor(), D("12")); // the complete amount typed on the way, as given
        // Conclui returns false on a refusal, so the caller can stop what it was confirming. The
        // editor is already back at 5,00 by then, and Digitado has announced that amount.
        QVERIFY(!editor->Conclui());
        QCOMPARE(editor->text(), S("5,00"));
        QCOMPARE(editor->Valor(), D("5.00"));
        QCOMPARE(dados.last(), D("5.00"));
        // A second call finds the restored 5,00 and succeeds. Only one message was scripted, so
        // the refusal must not be raised again.
        QVERIFY(editor->Conclui());
        CONFERE(p);
    }
};

// Widgets and focus need a full QApplication, which this main creates.
QTEST_MAIN(TstEditorValor)
#include "tst_editorvalor.moc"
