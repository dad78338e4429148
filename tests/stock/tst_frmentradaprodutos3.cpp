// The entry payment dialog as a clerk works it: the cash means and the change, the discount, the
// bank lines through their editor, the installment plan and the edit of one installment, the
// pages of a pending and a posted entry, the station's settings and the checks before closing.

#include "platform/ui/ResultModel.h"
#include "shell/EditorLinhas.h"
#include "shell/EditorValor.h"
#include "stock/PaginaBancoEntrada.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos3.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The due dates in the plan tests count from this day: 30 days later is 1 April and 60 days later
// is 1 May.
const QDate kEmissao(2026, 3, 2);
}

// Works the payment dialog with simulated clicks and keys and compares the boxes on screen with
// the rows in entrad1 (header, cash means, totals), entrad3 (installments) and entrad4 (bank
// lines). init() empties these tables and restores the base settings, and abre() replaces the
// dialog held in d. The values are stored while the user types, with no final confirmation, so the
// tests read the database while the dialog is still open. Closing runs its own checks, which is
// why several tests end with Escape and the scripted answers.
class TstFrmEntradaProdutos3 : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // Null once the dialog is deleted, which lets abre(), a test and cleanup() each delete it
    // without harm.
    QPointer<TFrmEntradaProdutos3> d;

    // A pending cash entry worth 100, typed by hand. Columns given by the caller replace the base
    // ones, as with tipo "P" for a credit entry.
    qint64 entrada(QVariantMap outras) {
        const QVariantMap base{{S("emissao"), kEmissao}, {S("lancado"), S("N")},     {S("xml"), S("N")},
                               {S("tipo"), S("V")},      {S("sub_total"), V("100")}, {S("total"), V("100")}};
        return InsereLinha(c(), S("entrad1"), Junta(base, outras), S("numero"));
    }
    // Reads the stored header, bypassing the dialog's boxes. The columns are joined by "|" and may
    // be SQL expressions, such as a coalesce for a value that can be null.
    QString cabecalho(qint64 n, const char* colunas) {
        return LinhasConsulta(c(), S("select ") + S(colunas) + S(" from entrad1 where numero = :n"),
                              {{S("n"), n}})
            .join(u';');
    }
    // The lines come in order of insertion, separated by ";". A null shows as nothing between two
    // separators.
    QString banco(qint64 n) {
        return LinhasConsulta(
                   c(),
                   S("select codigo_conta, nome_conta, valor, baixa from entrad4 where numero = :n order "
                     "by pk"),
                   {{S("n"), n}})
            .join(u';');
    }
    // The date is formatted by the query, so the expected text does not depend on the date
    // settings of client or server.
    QString parcelas(qint64 n) {
        return LinhasConsulta(
                   c(),
                   S("select to_char(vencimento, 'DD/MM/YYYY'), valor from entrad3 where numero = :n "
                     "order by pk"),
                   {{S("n"), n}})
            .join(u';');
    }
    // Replaces the station's three settings rows. The tests call it before opening the dialog that
    // should follow them.
    void configura(const char* bancario, const char* nota, const char* ratear = "N") {
        c().exec(S("delete from parametros_caixa"));
        c().exec(S("delete from parametros_venda"));
        c().exec(S("delete from parametros_produtos"));
        c().exec(S("insert into parametros_caixa (estacao, HABILITAR_PAGAMENTO_BANCARIO) values (1, :b)"),
                 {{S("b"), S(bancario)}});
        c().exec(S("insert into parametros_venda (estacao, botao_com_sem_nota) values (1, :n)"),
                 {{S("n"), S(nota)}});
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, ratear_desconto) values "
                   "(1, :r, "
                   "false)"),
                 {{S("r"), S(ratear)}});
    }
    // Deletes the previous dialog first, so references taken from it, such as a bank page, must
    // not be used after this call.
    TFrmEntradaProdutos3& abre(qint64 n) {
        delete d;
        d = new TFrmEntradaProdutos3(nullptr, c(), 1, n);
        d->show();
        QApplication::setActiveWindow(d);
        if (!QTest::qWaitForWindowActive(d))
            qWarning("janela não ativa");
        return *d;
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        TeclaNoFoco(k, m);
        QCoreApplication::processEvents();
    }
    void clica(QWidget* w) {
        // A failed check leaves this helper and not the test that called it. It marks the test as
        // failed and skips the click.
        QVERIFY(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Typed over what the box shows, then Return.
    void digita(QWidget* w, const char* texto) {
        clica(w);
        // The click leaves a caret inside the old text. Selecting all makes the typed digits
        // replace the value instead of extending it.
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            e->selectAll();
        DigitaNoFoco(S(texto));
        tecla(Qt::Key_Return);
    }
    void pagina(int indice) {
        // The page is changed by a click on its tab, as a clerk would do it, so a disabled tab
        // stays closed here too.
        QTabBar* barra = d->PageControl1->findChild<QTabBar*>();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(indice).center());
        QCoreApplication::processEvents();
    }
    // The buttons sit in a widget placed over column 0 of the row. The result is null where the
    // row has no such widget.
    QToolButton* botaoLinha(int linha, const char* nome) {
        QWidget* celula = d->Banco->GridEntrad4->indexWidget(d->Banco->Entrad4->index(linha, 0));
        return celula ? celula->findChild<QToolButton*>(S(nome)) : nullptr;
    }
    // A cell of the installment list typed into and confirmed.
    void digitaParcela(int linha, int coluna, const char* texto) {
        // Column 0 holds the due date and column 1 the value.
        const QModelIndex i = d->GridEntrad3->model()->index(linha, coluna);
        QTest::mouseClick(d->GridEntrad3->viewport(), Qt::LeftButton, {},
                          d->GridEntrad3->visualRect(i).center());
        DigitaNoFoco(S(texto));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QString celula(int linha, int coluna) {
        return d->GridEntrad3->model()->index(linha, coluna).data().toString();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // The one bank account there is: code 7 is found and any other code is not.
        c().exec(S("insert into contas (codigo, nome_conta) values (7, 'BANCO DO BRASIL')"));
        // The first installment has 0 days in all three plans. A zero after it means no further
        // installment: "A VISTA" has one, "30/60" has two, at 0 and 60 days, and "3X" has three.
        for (const auto& [nome, d2, d3] :
             {std::tuple{"3X", 30, 60}, std::tuple{"A VISTA", 0, 0}, std::tuple{"30/60", 60, 0}})
            c().exec(S("insert into parcelas (descricao, parc1, parc2, parc3) values (:d, 0, :p2, :p3)"),
                     {{S("d"), S(nome)}, {S("p2"), d2}, {S("p3"), d3}});
    }
    void init() {
        // The tables that carry the entry's number are emptied before the headers.
        for (const char* t : {"entrad3", "entrad4", "entrad2", "entrad1"})
            c().exec(S("delete from ") + S(t));
        // Bank group and invoice box shown, costs not pro-rated.
        configura("S", "S");
    }
    void cleanup() {
        delete d;
        // portaDaEntrada() installs a global hook, which must not outlast its test.
        OperacoesEntrada() = {};
    }

    // A pending cash entry: the discount takes the focus; cash and card short of the total leave
    // the change owed; the discount gives the entry screen's total; the invoice flag is stored.
    void meiosETroco() {
        // Freight and IPI are not yet in the stored total of 100. They show up when the discount
        // has it recalculated.
        const qint64 n = entrada({{S("frete"), V("5")}, {S("valor_ipi"), V("2")}});
        abre(n);
        QCOMPARE(d->windowTitle(), S("Entrada De Produtos - Pagto"));
        QCOMPARE(d->PageControl1->currentWidget(), d->TabVista);
        QCOMPARE(QApplication::focusWidget(), d->desconto);
        // Nothing is paid yet, so the change is 0 − 100. It is stored on opening, before anything
        // is typed.
        QCOMPARE(d->troco->text(), S("-100,00"));
        QCOMPARE(cabecalho(n, "troco"), S("-100.00"));
        // Box 0 is cash and box 3 is the card, as the stored columns show: 50 + 30 − 100 = −20.
        digita(d->meios.at(0), "50");
        digita(d->meios.at(3), "30");
        QCOMPARE(cabecalho(n, "dinheiro, cartao, troco"), S("50.00|30.00|-20.00"));
        QCOMPARE(d->troco->text(), S("-20,00"));
        digita(d->desconto, "10");
        // The total is now 100 − 10 + 5 + 2 = 97, and the change follows it: 80 − 97 = −17.
        QCOMPARE(cabecalho(n, "desconto, total, troco"), S("10.00|97.00|-17.00"));
        QCOMPARE(d->total->text(), S("97,00"));
        QCOMPARE(d->troco->text(), S("-17,00"));
        clica(d->possui_nota);
        QCOMPARE(cabecalho(n, "possui_nota"), S("S"));
        // the page moves freely and keeps the type
        pagina(1);
        QCOMPARE(d->PageControl1->currentWidget(), d->TabPrazo);
        pagina(0);
        // Looking at the credit page does not make this a credit entry; the stored type is still
        // "V".
        QCOMPARE(cabecalho(n, "tipo"), S("V"));
        tecla(Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    // The bank lines: the editor's states, hints and refusals, the account by its code, the row's
    // alter and delete buttons, the footer sum, and the closing checks with both answers.
    void linhasBanco() {
        const qint64 n = entrada({});
        abre(n);
        // Belongs to the dialog open now. After the second abre() below, the page is reached
        // through d again.
        TPaginaBancoEntrada& b = *d->Banco;
        QVERIFY(b.GroupBanco->isVisible());
        QCOMPARE(b.GroupBanco->title(), S("Pagamento Bancário"));
        QCOMPARE(b.somaValor->text(), S("0,00"));
        QCOMPARE(b.Incluir->text(), S(" &Incluir - [F2] "));
        tecla(Qt::Key_F2);
        QVERIFY(!b.Incluir->isEnabled() && b.Salvar->isEnabled() && b.Abandonar->isEnabled());
        QCOMPARE(b.Salvar->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QCOMPARE(b.Abandonar->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
        QCOMPARE(QApplication::focusWidget(), b.codigo_conta);
        {
            ScriptedPrompts s;
            // The account is checked before the amount: both are missing here and just this
            // message appears.
            s.expect(S("Informe a conta bancária!"));
            tecla(Qt::Key_F7);
            CONFERE(s);
        }
        QCOMPARE(QApplication::focusWidget(), b.codigo_conta);
        // 99 is a number without an account, and "7A" is no number at all. Both get the same
        // message, and the cursor stays on the code for another try.
        for (const char* codigo : {"99", "7A"}) {
            ScriptedPrompts s;
            s.expect(S("Código Não Encontrado !"));
            DigitaNoFoco(S(codigo));
            tecla(Qt::Key_Return);
            CONFERE(s);
            QCOMPARE(QApplication::focusWidget(), b.codigo_conta);
            QVERIFY(b.nome_conta->text().isEmpty());
        }
        // a code that is no number stays as typed
        QCOMPARE(b.codigo_conta->text(), S("7A"));
        b.codigo_conta->selectAll();
        DigitaNoFoco(S("7"));
        tecla(Qt::Key_Return);
        QCOMPARE(b.nome_conta->text(), S("BANCO DO BRASIL"));
        {
            ScriptedPrompts s;
            // The account is accepted now, so the same key gets as far as the amount and puts the
            // cursor there.
            s.expect(S("Informe o valor!"));
            tecla(Qt::Key_F7);
            CONFERE(s);
        }
        QCOMPARE(QApplication::focusWidget(), b.valor);
        DigitaNoFoco(S("60"));
        tecla(Qt::Key_F7);
        // The clearing flag is "S" although nobody touched it, so a new line starts with it on.
        QCOMPARE(banco(n), S("7|BANCO DO BRASIL|60.00|S"));
        QVERIFY(b.Incluir->isEnabled() && !b.Salvar->isEnabled());
        QCOMPARE(b.somaValor->text(), S("60,00"));
        // a second line abandoned leaves nothing
        tecla(Qt::Key_F2);
        // A valid account is typed before F8, so there is something to lose when the line is
        // abandoned.
        DigitaNoFoco(S("7"));
        tecla(Qt::Key_F8);
        QCOMPARE(banco(n), S("7|BANCO DO BRASIL|60.00|S"));
        QVERIFY(b.Incluir->isEnabled());

        // altered from its row's button, the clearing flag off
        clica(botaoLinha(0, "alterarLinha"));
        QCOMPARE(b.Salvar->toolTip(), S("Salvar Alteração Do Registro Atual"));
        QCOMPARE(b.Abandonar->toolTip(), S("Abandonar Alteração Do Registro Atual"));
        // One click turns the flag from "S" to "N".
        clica(b.baixa);
        // 110 is above the entry's total of 100. The line itself is accepted, and the excess is
        // refused on closing.
        digita(b.valor, "110");
        tecla(Qt::Key_F7);
        QCOMPARE(banco(n), S("7|BANCO DO BRASIL|110.00|N"));
        // Column 5 shows the amount and column 6 the clearing flag, written out as a word.
        QCOMPARE(b.GridEntrad4->model()->index(0, 5).data().toString(), S("110,00"));
        QCOMPARE(b.GridEntrad4->model()->index(0, 6).data().toString(), S("Não"));

        // more than the total keeps the dialog open
        {
            ScriptedPrompts s;
            // This is a plain message with no choice: the dialog cannot be closed until the lines
            // are corrected.
            s.expect(S("Impossivel continuar, o total de lancamentos bancários é maior que o valor total da "
                       "entrada!"));
            tecla(Qt::Key_Escape);
            CONFERE(s);
        }
        QVERIFY(d->isVisible());
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            clica(botaoLinha(0, "excluirLinha"));
            CONFERE(s);
        }
        QCOMPARE(banco(n), S("7|BANCO DO BRASIL|110.00|N"));
        clica(botaoLinha(0, "alterarLinha"));
        // 40 is below the total of 100, which can be accepted, so closing asks instead of
        // refusing.
        digita(b.valor, "40");
        tecla(Qt::Key_F7);
        // less than the total asks: No stays, Yes closes
        const QString pergunta =
            S("O valor total dos lancamentos bancários é menor que o valor total da entrada, "
              "deseja continuar assim mesmo ?");
        {
            ScriptedPrompts s;
            s.expect(pergunta, PromptAnswer::No);
            tecla(Qt::Key_Escape);
            CONFERE(s);
        }
        QVERIFY(d->isVisible());
        {
            ScriptedPrompts s;
            s.expect(pergunta, PromptAnswer::Yes);
            tecla(Qt::Key_Escape);
            CONFERE(s);
        }
        QVERIFY(!d->isVisible());
        // Closing with a shortfall keeps the line as it was stored.
        QCOMPARE(banco(n), S("7|BANCO DO BRASIL|40.00|N"));

        // deleted from its row's button
        abre(n);
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            clica(botaoLinha(0, "excluirLinha"));
            CONFERE(s);
        }
        QCOMPARE(banco(n), QString());
        QCOMPARE(d->Banco->somaValor->text(), S("0,00"));
    }

    // A credit entry opens on "A Prazo": a plan typed without regard to case lays out the
    // installments, an edited one spreads the difference, the only one is refused, a due date is
    // taken as typed; closing there deletes the bank lines.
    void aPrazo() {
        const qint64 n = entrada({{S("tipo"), S("P")}});
        // Left over from a cash payment; it is there to be deleted when the dialog closes as a
        // credit entry.
        InsereLinha(c(), S("entrad4"), {{S("numero"), n}, {S("codigo_conta"), 7}, {S("valor"), V("60")}});
        abre(n);
        QCOMPARE(d->PageControl1->currentWidget(), d->TabPrazo);
        // An editable combo box may report the focus on itself or on its inner line edit, so
        // either will do.
        QVERIFY(QApplication::focusWidget() == d->descricao ||
                QApplication::focusWidget() == d->descricao->lineEdit());
        QStringList planos;
        for (int i = 0; i < d->descricao->count(); ++i)
            planos << d->descricao->itemText(i);
        // The plans are listed in alphabetical order, not in the order in which they were
        // inserted.
        QCOMPARE(planos, (QStringList{S("30/60"), S("3X"), S("A VISTA")}));
        DigitaNoFoco(S("3x"));
        // 100 split by three leaves a cent, and the first installment takes it: 33.34 + 33.33 +
        // 33.33. No Return was needed to lay them out.
        QCOMPARE(parcelas(n), S("02/03/2026|33.34;01/04/2026|33.33;01/05/2026|33.33"));
        // The header keeps the text as typed, not the plan's own spelling "3X".
        QCOMPARE(cabecalho(n, "descricao"), S("3x"));
        QCOMPARE(celula(0, 1), S("33,34"));
        QCOMPARE(d->GridEntrad3->currentIndex().row(), 0);
        // The remaining 100 − 40 = 60 is shared by the other two, 30 each, so the sum stays at the
        // total.
        digitaParcela(0, 1, "40");
        QCOMPARE(parcelas(n), S("02/03/2026|40.00;01/04/2026|30.00;01/05/2026|30.00"));
        QCOMPARE(celula(2, 1), S("30,00"));
        // the date cell opened with F2 and typed over
        const QModelIndex venc = d->GridEntrad3->model()->index(1, 0);
        QTest::mouseClick(d->GridEntrad3->viewport(), Qt::LeftButton, {},
                          d->GridEntrad3->visualRect(venc).center());
        tecla(Qt::Key_F2);
        // The editor opens with the old date in it; selecting everything lets the eight digits
        // replace it. They are typed without separators.
        tecla(Qt::Key_A, Qt::ControlModifier);
        DigitaNoFoco(S("15042026"));
        tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        // A changed due date touches neither the values nor the other dates.
        QCOMPARE(parcelas(n), S("02/03/2026|40.00;15/04/2026|30.00;01/05/2026|30.00"));
        QCOMPARE(celula(1, 0), S("15/04/2026"));

        clica(d->descricao->lineEdit());
        d->descricao->lineEdit()->selectAll();
        DigitaNoFoco(S("A VISTA"));
        // Another plan rebuilds the list from the total, and the edited value and date are gone.
        QCOMPARE(parcelas(n), S("02/03/2026|100.00"));
        {
            ScriptedPrompts s;
            s.expect(S("Impossível Atualizar Parcelas Restantes !"));
            // The missing 10 would need another installment to carry it. There is none, so the
            // edit is refused and the 100 comes back in the cell and in the table.
            digitaParcela(0, 1, "90");
            CONFERE(s);
        }
        QCOMPARE(parcelas(n), S("02/03/2026|100.00"));
        QCOMPARE(celula(0, 1), S("100,00"));
        d->GridEntrad3->setFocus();
        tecla(Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        // The entry closed as a credit one, so the bank line inserted at the start is gone.
        QCOMPARE(banco(n), QString());
        QCOMPARE(cabecalho(n, "tipo"), S("P"));
    }

    // A posted entry shows only the page of its type and changes nothing; its closing asks nothing.
    void lancada() {
        const qint64 v = entrada({{S("lancado"), S("S")}, {S("dinheiro"), V("10")}});
        // 150 is above the total of 100, which would keep a pending entry open. Here closing must
        // not even ask.
        InsereLinha(c(), S("entrad4"), {{S("numero"), v}, {S("codigo_conta"), 7}, {S("valor"), V("150")}});
        abre(v);
        QVERIFY(d->PageControl1->isTabEnabled(0));
        QVERIFY(!d->PageControl1->isTabEnabled(1));
        QVERIFY(!d->Banco->Incluir->isEnabled());
        QVERIFY(!d->Banco->GridEntrad4->isEnabled());
        QVERIFY(!d->desconto->isEnabled() || d->desconto->isReadOnly());
        tecla(Qt::Key_F2);
        QVERIFY(!d->Banco->editor->editando());
        clica(d->meios.at(0));
        DigitaNoFoco(S("99"));
        // The change is still unset, so opening a posted entry does not store it, unlike a pending
        // one.
        QCOMPARE(cabecalho(v, "dinheiro, coalesce(troco, 0)"), S("10.00|0"));
        tecla(Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        // The account name is empty because the line was inserted without one, and the dialog did
        // not fill it in.
        QCOMPARE(banco(v), S("7||150.00|S"));

        const qint64 p = entrada({{S("lancado"), S("S")}, {S("tipo"), S("P")}});
        InsereLinha(c(), S("entrad3"), {{S("numero"), p}, {S("valor"), V("100")}});
        abre(p);
        QCOMPARE(d->PageControl1->currentWidget(), d->TabPrazo);
        QVERIFY(!d->PageControl1->isTabEnabled(0));
        // The list can be looked at, but its value cell does not open for editing.
        QVERIFY(!(d->GridEntrad3->model()->flags(d->GridEntrad3->model()->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!d->descricao->isEnabled());
        tecla(Qt::Key_Escape);
        QVERIFY(!d->isVisible());
    }

    // The station's settings: bank payments off hide the group and its list and make the window
    // smaller; "N" for the invoice button hides "Possui Nota?"; an imported entry whose costs the
    // station pro-rates cannot take a discount.
    void configuracoes() {
        struct Caso {
            const char* bancario;
            const char* nota;
            bool grupo, possuiNota;
        };
        // The order matters: the first case shows the bank group and sets the height with which
        // the second, without it, is compared.
        const Caso casos[] = {{"S", "S", true, true}, {"N", "S", false, true}, {"S", "N", true, false}};
        int alturaComBanco = 0;
        for (const Caso& k : casos) {
            configura(k.bancario, k.nota);
            abre(entrada({}));
            QCOMPARE(d->Banco->GroupBanco->isVisible(), k.grupo);
            QCOMPARE(d->Banco->GridEntrad4->isVisible(), k.grupo);
            QCOMPARE(d->possui_nota->isVisible(), k.possuiNota);
            if (k.grupo)
                alturaComBanco = d->height();
            else
                QVERIFY(d->height() < alturaComBanco);
            // F2 adds no line where there is no bank group
            tecla(Qt::Key_F2);
            // The key starts a new bank line exactly where the group is shown.
            QCOMPARE(d->Banco->editor->editando(), k.grupo);
            delete d;
        }
        // Pro-rating on at the station; together with the XML entry below, this locks the
        // discount.
        configura("S", "S", "S");
        const qint64 n = entrada({{S("xml"), S("S")}});
        abre(n);
        QVERIFY(d->desconto->isReadOnly());
        // With the discount read-only, the focus starts on the cash box, so the 5 typed next is
        // stored as cash and the discount stays empty.
        QCOMPARE(QApplication::focusWidget(), d->meios.at(0));
        DigitaNoFoco(S("5"));
        QCOMPARE(cabecalho(n, "coalesce(desconto, 0), dinheiro"), S("0|5.00"));
    }

    // The entry screen's Alt+P shows the dialog over the current entry; closed, the list is read
    // again.
    void portaDaEntrada() {
        // Dated today, because the entry screen runs on the real clock here and this entry must be
        // its current one.
        const qint64 n = entrada({{S("emissao"), QDate::currentDate()}});
        InstalaPagamentoEntrada();
        QPointer<TFrmEntradaProdutos> tela = new TFrmEntradaProdutos(nullptr, &c(), 1, S("MARIA"));
        tela->show();
        QApplication::setActiveWindow(tela);
        QVERIFY(QTest::qWaitForWindowActive(tela));
        tela->GridEntrad1->setFocus();
        QString titulo;
        // Queued before Alt+P, which does not return while the dialog is open. The function runs
        // in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialogo = qobject_cast<TFrmEntradaProdutos3*>(QApplication::activeModalWidget());
            if (!dialogo)
                return;
            titulo = dialogo->windowTitle();
            QApplication::setActiveWindow(dialogo);
            // When the focus is not where it should be, the dialog has to be closed all the same,
            // or the key press would never return. The comparison of the stored total then fails.
            if (!QTest::qWaitForWindowActive(dialogo) || QApplication::focusWidget() != dialogo->desconto) {
                dialogo->close();
                return;
            }
            // Typed over the discount that has the focus and stored without Return: 100 − 3 = 97.
            DigitaNoFoco(S("3"));
            TeclaNoFoco(Qt::Key_Escape);
        });
        tecla(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(titulo, S("Entrada De Produtos - Pagto"));
        QCOMPARE(cabecalho(n, "desconto, total"), S("3.00|97.00"));
        const int col = 12; // "Total"
        // Guards the fixed column number: if the columns change, this fails before the wrong cell
        // is compared.
        QCOMPARE(tela->GridEntrad1->model()->headerData(col, Qt::Horizontal).toString(), S("Total"));
        // The list showed 100 before the dialog opened, so 97,00 means it was read again after
        // closing.
        QCOMPARE(
            tela->GridEntrad1->model()->index(tela->GridEntrad1->currentIndex().row(), col).data().toString(),
            S("97,00"));
        // The entry screen belongs to this test; cleanup() deletes just the payment dialog.
        delete tela;
    }
};

QTEST_MAIN(TstFrmEntradaProdutos3)
#include "tst_frmentradaprodutos3.moc"
