// The bank accounts register and the bank entries screen over the real database, driven through
// keys and clicks as a clerk does.

#include "payables/TelasPagar.h"
#include "payables/uFrmCadastroContas.h"
#include "payables/uFrmLacamentoBanco.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "shell/EditorValor.h"
#include "shell/RegistroTelas.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::test::cadastro;

namespace {
// Decodes the literals as UTF-8, so accented text such as "Não" compares equal to what the screens
// show.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Clicks 6 pixels from the left edge at half height instead of at the centre. A radio button
// reacts to clicks on its indicator and label, so on a widget stretched wider than its text the
// centre could miss.
void clica(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
}
} // namespace

// Each test runs between init() and cleanup() with a TestDatabase of its own, so rows stored by
// one test never reach the next. The screens are locals of the test functions and are gone before
// cleanup() drops the connection they were given.
class TstLacamentoBanco : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns it. init() sets it again for each test, and it must not be
    // used once cleanup() has reset tdb.
    db::Connection* c = nullptr;

    // Types into a control as a clerk does: a click on it, everything selected, the text typed.
    bool preenche(QWidget& w, QWidget* campo, const QString& texto) {
        // The click moves the focus, then Home and Shift+End select the old text so that typing
        // replaces it. Without the selection the new text would mix with what the field already
        // shows.
        QTest::mouseClick(campo, Qt::LeftButton);
        tecla(w, Qt::Key_Home);
        tecla(w, Qt::Key_End, Qt::ShiftModifier);
        return digita(w, texto);
    }
    // Runs a query whose :c parameter is the account code and returns the value as database text,
    // with a decimal point: "150.00" here against "150,00" on the screen.
    QString conta(qint64 codigo, const char* sql) {
        return texto(*c, QString::fromUtf8(sql), {{S("c"), codigo}});
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The city that contaNova() picks by typing "RJ" and "ZZRJ". The conflict clause lets the
        // insert pass if the row is already there.
        c->execBatch(
            S("insert into cidades (codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade) "
              "values (33, 'RJ', 'RIO DE JANEIRO', '9999901', 'ZZRJ TESTE') on conflict do nothing"));
    }
    // Qt Test calls this after a failed test too, so a clock fixed by one test does not leak into
    // the next.
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Registration has to run before the lookups. The names are keys and must match letter for
    // letter, "Lanamentos1" included.
    void itensDeMenu() {
        RegistraTelasPagar();
        QVERIFY(ItemRegistrado(S("Contas1")));
        QVERIFY(ItemRegistrado(S("Lanamentos1")));
    }

    // A new account: today's date, the person type switching the document, the state and city
    // stored as shown, the limit in its own column, the current balance never typed.
    void contaNova() {
        // The account's date is never typed, so the 2026-05-04 expected in the stored row comes
        // from this fixed clock.
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));
        TFrmCadastroContas w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Cadastro De Contas"));
        QCOMPARE(w.lblcpf_cnpj->text(), S("CNPJ"));
        QVERIFY(!w.editor(S("saldo_atual"))->isEnabled());
        tecla(w, Qt::Key_F2);
        // F2 leaves the focus on the name, which is why the next text is typed without a click.
        QCOMPARE(QApplication::focusWidget(), w.editor(S("nome_conta")));
        QVERIFY(digita(w, S("conta movimento")));
        QVERIFY(preenche(w, w.editor(S("n_conta")), S("12345-6")));
        QVERIFY(preenche(w, w.editor(S("saldo_incial")), S("100,00")));
        QVERIFY(preenche(w, w.editor(S("limite")), S("500,00")));
        QTest::mouseClick(w.nome_banco->lineEdit(), Qt::LeftButton);
        QVERIFY(digita(w, S("Itau")));
        // Physical, then legal: both masks are seen, and the row ends with the last choice, "J".
        clica(w.pessoaFisica);
        QCOMPARE(w.lblcpf_cnpj->text(), S("CPF"));
        QCOMPARE(w.cpf_cnpj->inputMask(), S("000.000.000-00"));
        clica(w.pessoaJuridica);
        QCOMPARE(w.cpf_cnpj->inputMask(), S("00.000.000/0000-00"));
        QTest::mouseClick(w.cpf_cnpj, Qt::LeftButton);
        // A click can put the cursor in the middle of the mask. Going home without selecting makes
        // the digits fill it from the start: 11222333000181 becomes 11.222.333/0001-81.
        w.cpf_cnpj->home(false);
        QVERIFY(digita(w, S("11222333000181")));
        w.codigo_estado->setFocus();
        QVERIFY(digita(w, S("RJ")));
        // The state comes first and the city box has to be enabled by then, or the focus and the
        // typing below would have nowhere to go.
        QVERIFY(w.codigo_cidade->isEnabled());
        w.codigo_cidade->setFocus();
        QVERIFY(digita(w, S("ZZRJ")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Names typed in lower or mixed case are stored in upper case. The empty field between
        // 500.00 and J is saldo_atual, which saving a new account leaves without a value.
        QCOMPARE(
            test::LinhasConsulta(*c,
                                 S("select nome_conta, n_conta, nome_banco, data, saldo_incial, limite, "
                                   "saldo_atual, pessoa, cpf_cnpj, nome_estado, nome_cidade from contas")),
            QStringList{S("CONTA MOVIMENTO|12345-6|ITAU|2026-05-04|100.00|500.00||J|11.222.333/0001-81|RJ|"
                          "ZZRJ TESTE")});
    }

    // Deleting an account removes its entries; one that boletos name is refused by the database.
    void exclusaoDeConta() {
        const qint64 a = test::InsereContaBanco(*c, S("COM LANCAMENTOS"), S("0"));
        // Stores the entry directly, without the entries screen, so the account has something to
        // lose when it is deleted.
        RecalcularContas(
            *c, test::Lancamento(a, QDate(2026, 1, 2), S("C"), S("5"), QDateTime::currentDateTime()));
        const qint64 b = test::InsereContaBanco(*c, S("COM BOLETO"), S("0"));
        // This reference is what makes the database refuse to delete the second account.
        c->exec(S("insert into boletos (codigo_conta) values (:b)"), {{S("b"), b}});
        TFrmCadastroContas w(nullptr, c);
        QVERIFY(abre(w));
        {
            // Each script lives in its own block, so the prompts of the first deletion are checked
            // and gone before the second one starts.
            test::ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
            // The search places the cursor on the account, and F3 then acts on that row.
            QVERIFY(pesquisa(w, S("Nome Conta"), S("COM LANC")));
            tecla(w, Qt::Key_F3);
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        QCOMPARE(texto(*c, S("select count(*) from lancamentos_banco")), S("0"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
            // Comes after the Yes: the question is asked in both cases, and the refusal appears
            // once the deletion has been tried.
            p.expectContaining(S("Não Foi Possível Excluir O Registro !"));
            QVERIFY(pesquisa(w, S("Nome Conta"), S("COM BOL")));
            tecla(w, Qt::Key_F3);
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        // The account left is the one the boleto names.
        QCOMPARE(texto(*c, S("select count(*) from contas")), S("1"));
    }

    // An account created, entries typed, one back-dated, one deleted, the refusals, the account's
    // balance under the search.
    void lancamentosDigitados() {
        Clock::setFixed(QDateTime(QDate(2026, 6, 10), QTime(10, 0)));
        // The opening balance, 100.00, is where the running balances below start.
        const qint64 a = test::InsereContaBanco(*c, S("CONTA TESTE"), S("100.00"));
        TFrmLacamentoBanco w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), S("Controle de Lançamento"));
        QVERIFY(w.isMaximized());

        // A cleared credit of 50,00: the preview moves from 100,00 to 150,00.
        tecla(w, Qt::Key_F2);
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaCadastro);
        // The focus starts on the cheque date, so the date typed below goes there without a click.
        QCOMPARE(QApplication::focusWidget(), w.editor(S("DATA_CHEQUE")));
        QCOMPARE(w.editor(S("data"))->text(), S("10/06/2026"));
        QCOMPARE(w.debito_credito->valor(), S("C"));
        QCOMPARE(w.baixa->valor(), S("N"));
        QVERIFY(digita(w, S("10062026")));
        {
            test::ScriptedPrompts p;
            // Code 99 belongs to no account. The box is emptied and keeps the focus, so the valid
            // code can be typed straight after without a click.
            p.expect(S("Código Não Encontrado !"));
            QVERIFY(preenche(w, w.editor(S("codigo_conta")), S("99")));
            tecla(w, Qt::Key_Return);
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
            QCOMPARE(w.editor(S("codigo_conta"))->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w.editor(S("codigo_conta")));
        }
        QVERIFY(digita(w, QString::number(a)));
        // Leaving the box with Return brings in the account's name and its balance of 100,00.
        tecla(w, Qt::Key_Return);
        QCOMPARE(w.editor(S("nome_conta"))->text(), S("CONTA TESTE"));
        QCOMPARE(w.editor(S("saldo_anterior"))->text(), S("100,00"));
        QVERIFY(preenche(w, w.editor(S("historico")), S("deposito")));
        // "baixa0" is the cleared choice: the new entry starts at "N" and this one is stored with
        // "S".
        clica(w.baixa->findChild<QRadioButton*>(S("baixa0")));
        QVERIFY(preenche(w, w.valor, S("50,00")));
        QCOMPARE(w.editor(S("saldo_contabil"))->text(), S("150,00"));
        QCOMPARE(w.editor(S("saldo_bancario"))->text(), S("150,00"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // data_baixa takes the fixed clock's date and time, while data_cheque holds the date typed
        // at the start.
        QCOMPARE(test::LinhasConsulta(*c, S("select historico, debito_credito, baixa, valor, saldo_anterior, "
                                            "saldo_contabil, saldo_bancario, data_baixa, data_cheque from "
                                            "lancamentos_banco")),
                 QStringList{S("DEPOSITO|C|S|50.00|100.00|150.00|150.00|2026-06-10 10:00:00|2026-06-10")});
        QCOMPARE(conta(a, "select saldo_atual from contas where codigo = :c"), S("150.00"));

        // A cleared debit of 30,00 dated before it: both recomputed from the opening balance.
        Clock::setFixed(QDateTime(QDate(2026, 6, 10), QTime(10, 5)));
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, S("01062026")));
        // The date field opens with today, so it is replaced here. This date puts the entry ahead
        // of the credit in the running order, although it is typed five minutes later.
        QVERIFY(preenche(w, w.editor(S("data")), S("01062026")));
        QVERIFY(preenche(w, w.editor(S("codigo_conta")), QString::number(a)));
        tecla(w, Qt::Key_Return);
        clica(w.baixa->findChild<QRadioButton*>(S("baixa0")));
        // An amount typed only to be lost: the change of type below sets it back to zero, so the
        // amount has to be entered after the type.
        QVERIFY(preenche(w, w.valor, S("12,00")));
        // Changing the type zeroes the amount.
        clica(w.debito_credito->findChild<QRadioButton*>(S("debito_credito1")));
        QCOMPARE(w.valor->Valor(), Decimal(0, 2));
        QVERIFY(preenche(w, w.valor, S("30,00")));
        // The preview works from the current balance, 150,00 - 30,00 = 120,00. The stored row
        // differs, because it is placed by date: 100.00 - 30.00 = 70.00.
        QCOMPARE(w.editor(S("saldo_contabil"))->text(), S("120,00"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QVERIFY(w.processo->isHidden());
        // The older debit now starts from the opening balance and ends at 70.00. The credit, saved
        // earlier with 100.00 to 150.00, is rewritten as 70.00 to 120.00.
        QCOMPARE(
            test::LinhasConsulta(*c, S("select data, saldo_anterior, saldo_contabil from lancamentos_banco "
                                       "order by data")),
            (QStringList{S("2026-06-01|100.00|70.00"), S("2026-06-10|70.00|120.00")}));
        QCOMPARE(conta(a, "select saldo_atual from contas where codigo = :c"), S("120.00"));

        // The search by account: cleared first in the running order, the cursor on the last row,
        // the account's balance shown.
        tecla(w, Qt::Key_F6);
        QCOMPARE(w.Paginas->currentWidget(), w.PaginaPesquisa);
        QVERIFY(pesquisa(w, S("Codigo Conta"), QString::number(a)));
        QCOMPARE(coluna(w, S("data")), (QStringList{S("2026-06-01"), S("2026-06-10")}));
        QCOMPARE(w.Grid->currentIndex().row(), 1);
        QVERIFY(w.Label_Saldo_Atual->isVisible());
        QCOMPARE(w.Label_Saldo_Atual->text(), S("120,00"));
        // A search by another field may mix accounts, so the balance label is hidden.
        QVERIFY(pesquisa(w, S("Historico"), S("DEP")));
        QVERIFY(!w.Label_Saldo_Atual->isVisible());
        // Searching by account again brings the balance back and puts the cursor on the last row,
        // the credit that F3 deletes below.
        QVERIFY(pesquisa(w, S("Codigo Conta"), QString::number(a)));

        // The credit deleted: marked, the balance lowered; a deleted entry refuses both.
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
            tecla(w, Qt::Key_F3);
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        // The row stays in the table with a mark and a deletion time. The balance drops by its
        // amount: 120.00 - 50.00 = 70.00.
        QCOMPARE(
            test::LinhasConsulta(*c, S("select excluido, data_excluido is not null from lancamentos_banco "
                                       "order by data")),
            (QStringList{S("f|f"), S("t|t")}));
        QCOMPARE(conta(a, "select saldo_atual from contas where codigo = :c"), S("70.00"));
        QCOMPARE(w.Label_Saldo_Atual->text(), S("70,00"));
        // The cursor stays on the deleted row, so the F4 and F3 below act on it.
        QCOMPARE(w.Grid->currentIndex().row(), 1);
        {
            test::ScriptedPrompts p;
            p.expect(S("Impossível alterar, este lançamento foi excluído!"));
            p.expect(S("Impossível excluir, este lançamento foi excluído!"));
            tecla(w, Qt::Key_F4);
            tecla(w, Qt::Key_F6);
            tecla(w, Qt::Key_F3);
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        }
        QVERIFY(navegando(w));
    }

    // Entries written by a payment can be neither altered nor deleted here.
    void lancamentoDePagamento() {
        const qint64 a = test::InsereContaBanco(*c, S("CONTA TESTE"), S("0"));
        // The payment numbered 5, to which the entry below is tied through lancamento_pagamento.
        c->exec(S("insert into pagamentos1 (lancamento) values (5)"));
        auto l = test::Lancamento(a, QDate(2026, 1, 2), S("D"), S("5"), QDateTime::currentDateTime());
        // This link is what sets the entry apart from a typed one and brings up the two refusals.
        l.lancamento_pagamento = 5;
        RecalcularContas(*c, l);
        TFrmLacamentoBanco w(nullptr, c);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, S("Codigo Conta"), QString::number(a)));
        test::ScriptedPrompts p;
        p.expect(S("Impossível alterar, este lançamento está vinculado há uma conta A pagar!"));
        p.expect(S("Impossível excluir, este lançamento está vinculado há uma conta A pagar!"));
        tecla(w, Qt::Key_F4);
        tecla(w, Qt::Key_F6);
        tecla(w, Qt::Key_F3);
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(texto(*c, S("select excluido from lancamentos_banco")), S("f"));
    }

    // A failure inside the save's recomputation: the warning, nothing stored, the entry still on
    // the screen in editing.
    void falhaAoGravar() {
        const qint64 a = test::InsereContaBanco(*c, S("CONTA TESTE"), S("0"));
        // Dated after the entry typed below, so saving that one has to recompute this row. The
        // returned code is needed to aim the trigger at it.
        const qint64 depois = RecalcularContas(
            *c, test::Lancamento(a, QDate(2026, 6, 20), S("C"), S("5"), QDateTime::currentDateTime()));
        // Raises an error when that one later row is updated. An insert does not fire it, so the
        // failure strikes in the recomputation and not on the new entry itself.
        c->execBatch(
            S("create function recusa_teste() returns trigger language plpgsql as $$ begin raise "
              "exception 'falha de teste'; end $$; create trigger recusa_teste before update on "
              "lancamentos_banco for each row when (new.codigo = %1) execute function recusa_teste()")
                .arg(depois));
        TFrmLacamentoBanco w(nullptr, c);
        QVERIFY(abre(w));
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, S("01062026")));
        QVERIFY(preenche(w, w.editor(S("data")), S("01062026")));
        QVERIFY(preenche(w, w.editor(S("codigo_conta")), QString::number(a)));
        tecla(w, Qt::Key_Return);
        clica(w.baixa->findChild<QRadioButton*>(S("baixa0")));
        QVERIFY(preenche(w, w.valor, S("7,00")));
        test::ScriptedPrompts p;
        // Only the opening of the message is matched; the rest of its text is left unchecked.
        p.expectContaining(S("Ocorreu um erro inesperado: "));
        tecla(w, Qt::Key_F7);
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        // The screen stays in editing with the typed 7.00, so the clerk loses nothing.
        QVERIFY(editando(w));
        QCOMPARE(w.valor->Valor(), Decimal::fromString(S("7.00")));
        QVERIFY(w.processo->isHidden());
        // One entry and a balance of 5.00, not 12.00: the new row and the recomputation were
        // undone together.
        QCOMPARE(texto(*c, S("select count(*) from lancamentos_banco")), S("1"));
        QCOMPARE(texto(*c, S("select saldo_atual from contas")), S("5.00"));
    }

    void cores_data() {
        QTest::addColumn<bool>("excluido");
        QTest::addColumn<bool>("baixa");
        QTest::addColumn<QString>("cor");
        // Deleted wins over cleared: both deleted rows expect the same colour whatever the
        // clearing flag.
        QTest::newRow("excluido baixado") << true << true << S("#ffc68c");
        QTest::newRow("excluido aberto") << true << false << S("#ffc68c");
        QTest::newRow("baixado") << false << true << S("#c0dcc0");
        QTest::newRow("aberto") << false << false << QString();
    }
    void cores() {
        QFETCH(bool, excluido);
        QFETCH(bool, baixa);
        QFETCH(QString, cor);
        // This local hides the connection member of the same name. An open entry gives an empty
        // result, which is compared as a null string.
        const auto c = CorLancamentoBanco(excluido, baixa);
        QCOMPARE(c ? c->name() : QString(), cor);
    }
};

QTEST_MAIN(TstLacamentoBanco)
#include "tst_lacamentobanco.moc"
