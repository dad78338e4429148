// The customer register over the real database, driven as its user does, with scripted prompts.

#include "parties/ControlesCadastro.h"
#include "parties/uFrmCadastroClientes.h"

#include "platform/core/Clock.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::clientes;

namespace {
// The check digits are right, and digitosVerificadores depends on that. For 111444777 the weights
// 10 down to 2 give 162, remainder 8 by 11, so 11 - 8 = 3; adding that 3 with weights 11 down to 2
// gives 204, remainder 6, so 5: the ending 35.
const QString kCpf = S("111.444.777-35");
// Valid too: the first twelve digits weigh 102, remainder 3 by 11, giving 8; with that 8 included
// the sum is 120, remainder 10, giving 1: the ending 81.
const QString kCnpj = S("11.222.333/0001-81");
const QString kCpfRepetido = S("CPF já cadastrado, deseja continuar assim mesmo?");
// Compared as whole text with the prompt. The doubled backslash stands for a backslash followed by
// the letter n, not for a line break.
const QString kEstrangeiro =
    S("Para Cadastrar um cliente extrangeiro, informe um documento \\n pode ser o passaporte "
      "no campo RG, assim será possivel emitir NFe para o Exterior");
} // namespace

// Drives the register window against a database built anew for every test function and data row. A
// test puts its rows in first, opens the window, fills controls by object name or by keystrokes,
// and declares the prompts it expects before the action that raises them. It then checks the
// controls and reads the table back with SQL. The windows are locals of the tests, so they are
// destroyed before cleanup drops the database, even when a failed check returns early.
class TstCadastroClientes : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb and owns nothing: init sets it, and it dangles from cleanup until the next
    // init.
    db::Connection* c = nullptr;

    // The caller owns the window and must let it go before the database. The callback answers
    // false here; colunasDaPaginaDeDados needs true and so calls AbreClientes itself.
    std::unique_ptr<TFrmCadastroClientes> abre() {
        return AbreClientes(*c, [] { return false; });
    }
    static void poe(TFrmCadastroClientes& w, const QString& campo, const QString& valor) {
        Poe(w, campo, valor);
    }
    static QString foco() { return Foco(); }
    // The member hides the shared helper of the same name inside this class, so the call must be
    // qualified or it would resolve to the member again.
    QString texto(const QString& sql, const db::Params& p = {}) { return test::cadastro::texto(*c, sql, p); }
    // Counts the whole table with no filter, which works because every test starts with no
    // customers but its own.
    int clientes() { return texto(S("select count(*) from clientes")).toInt(); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so a customer saved by one
    // row of gravacao cannot change the count seen by the next.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() {
        // Undoes the fixed time set by padroesAoIncluir. It is done here, not at the end of that
        // test, because a failed check returns at once and the frozen clock would leak into the
        // tests that follow.
        Clock::release();
        tdb.reset();
    }

    // At 1366 by 768 the main window leaves a register about 620 pixels of height: every page of
    // the record fits there, and each radio button of the record shows its caption whole.
    void cabeNaTelaDe768() {
        auto w = abre();
        // A layout will not shrink below its minimum hint, so a hint above 620 would push part of
        // the record off the screen. The measured height goes into the failure message.
        QVERIFY2(w->minimumSizeHint().height() <= 620,
                 qPrintable(QString::number(w->minimumSizeHint().height())));
        w->resize(1366, 620);
        test::cadastro::tecla(*w, Qt::Key_F2);
        for (int pagina = 0; pagina < w->Paginas2->count(); ++pagina) {
            w->Paginas2->setCurrentIndex(pagina);
            // Lets the page just made current be laid out before its geometry is read; without it
            // the sizes could be those from before the switch.
            QApplication::processEvents();
            for (QRadioButton* b : w->Paginas2->currentWidget()->findChildren<QRadioButton*>()) {
                // contentsRect and the button's geometry are both in the parent's coordinates, so
                // they compare directly. A button cut by its group box fails the containment, and
                // one squeezed by the layout fails the height.
                const QRect dentro = b->parentWidget()->contentsRect();
                QVERIFY2(b->height() >= b->sizeHint().height() && dentro.contains(b->geometry()),
                         qPrintable(b->objectName()));
            }
        }
        w->abandonarClick();
    }
    // Each row gives the settings turned on, the fields filled, the prompt expected, the control
    // that gets the focus and whether a customer is added. An empty message means that the save
    // must ask nothing.
    void gravacao_data() {
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QStringList>("campos"); // "control=value", in order
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::addColumn<bool>("grava");
        const QStringList cpf{S("obriga_cpf_cnpj")}, end{S("obriga_endereco")}, tel{S("obriga_telefone")};
        // Everything the address rule wants except the city, so the same list serves the row that
        // lacks it and, with one more entry, the row that passes.
        const QStringList completo{S("endereco=RUA A"), S("NUMERO=10"), S("bairro=CENTRO"),
                                   S("cep=01001-000"), S("codigo_estado=SP")};
        QTest::newRow("sem ajustes") << QStringList() << QStringList() << ""
                                     << "" << true;
        QTest::newRow("CPF exigido") << cpf << QStringList() << S("Obrigatório informar CPF!") << "cpf"
                                     << false;
        QTest::newRow("CPF exigido e dado") << cpf << QStringList{S("cpf=") + kCpf} << ""
                                            << "" << true;
        // The CPF goes in before the change to company, because pessoa=J disables the CPF box. The
        // CPF already given does not stand in for the CNPJ.
        QTest::newRow("empresa sem CNPJ com CPF") << cpf << QStringList{S("cpf=") + kCpf, S("pessoa=J")}
                                                  << S("Obrigatório informar CNPJ!") << "cnpj" << false;
        // Here the order is reversed: the CNPJ box is enabled only once the person is a company.
        QTest::newRow("empresa com CNPJ") << cpf << QStringList{S("pessoa=J"), S("cnpj=") + kCnpj} << ""
                                          << "" << true;
        // Both rules are broken at once, which pins their order: one prompt, for the CPF, and the
        // address is not mentioned.
        QTest::newRow("CPF vem antes do endereço")
            << (cpf + end) << QStringList() << S("Obrigatório informar CPF!") << "cpf" << false;
        QTest::newRow("endereço vazio")
            << end << QStringList() << S("Obrigatório informar o Endereço!") << "endereco" << false;
        // From here each row fills one more address field than the row before, so the prompt moves
        // along: number, neighbourhood, CEP, state, city.
        QTest::newRow("endereço sem número") << end << QStringList{S("endereco=RUA A")}
                                             << S("Obrigatório informar o Número!") << "NUMERO" << false;
        QTest::newRow("endereço sem bairro") << end << QStringList{S("endereco=RUA A"), S("NUMERO=10")}
                                             << S("Obrigatório informar o Bairro!") << "bairro" << false;
        QTest::newRow("endereço sem CEP")
            << end << QStringList{S("endereco=RUA A"), S("NUMERO=10"), S("bairro=CENTRO")}
            << S("Obrigatório informar o CEP!") << "cep" << false;
        QTest::newRow("endereço sem estado")
            << end << QStringList{S("endereco=RUA A"), S("NUMERO=10"), S("bairro=CENTRO"), S("cep=01001-000")}
            << S("Obrigatório informar o Estado!") << "codigo_estado" << false;
        QTest::newRow("endereço sem cidade")
            << end << completo << S("Obrigatório informar a Cidade!") << "codigo_cidade" << false;
        // The city is added after the state because the list of cities depends on the state
        // chosen.
        QTest::newRow("endereço completo")
            << end << (completo + QStringList{S("codigo_cidade=SAO PAULO")}) << ""
            << "" << true;
        QTest::newRow("nenhum telefone")
            << tel << QStringList() << S("Obrigatório informar pelo menos um Telefone!") << "telefone"
            << false;
        // One number of either kind satisfies the rule, though the prompt for none at all sends
        // the focus to the fixed telephone.
        QTest::newRow("só o celular") << tel << QStringList{S("CELULAR=(11)98765-4321")} << ""
                                      << "" << true;
        QTest::newRow("só o fixo") << tel << QStringList{S("telefone=(11)3333-4444")} << ""
                                   << "" << true;
        // No setting is turned on: the document of a foreign customer is demanded whatever the
        // settings say.
        QTest::newRow("estrangeiro sem RG")
            << QStringList() << QStringList{S("codigo_pais=ARGENTINA")} << kEstrangeiro << "rg" << false;
        QTest::newRow("estrangeiro com passaporte")
            << QStringList() << QStringList{S("codigo_pais=ARGENTINA"), S("rg=AB123456")} << ""
            << "" << true;
        // The fields are applied after the default name, so these three spaces replace it. Blanks
        // count as no name when adding; cpfRepetidoAoAlterar shows an erased name accepted when
        // altering.
        QTest::newRow("nome de brancos ao incluir")
            << QStringList() << QStringList{S("nome=   ")}
            << S("O Campo Nome é De Preenchimento Obrigatório!") << "nome" << false;
    }
    void gravacao() {
        QFETCH(QStringList, ajustes);
        QFETCH(QStringList, campos);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        QFETCH(bool, grava);
        // Must come before the window is opened; the three comparisons below confirm that the
        // window holds the same settings as the row.
        test::DefineParametrosClientes(*c, 0, ajustes);
        auto w = abre();
        QCOMPARE(w->ParamCliente.obriga_cpf_cnpj, ajustes.contains(S("obriga_cpf_cnpj")));
        QCOMPARE(w->ParamCliente.obriga_telefone, ajustes.contains(S("obriga_telefone")));
        QCOMPARE(w->ParamCliente.obriga_endereco, ajustes.contains(S("obriga_endereco")));
        test::cadastro::tecla(*w, Qt::Key_F2);
        QVERIFY(test::cadastro::editando(*w));
        // A good name in every row keeps the name rule from answering in place of the rule under
        // test.
        poe(*w, S("nome"), S("MARIA DA SILVA"));
        for (const QString& cv : campos) {
            // Cuts at the first equals sign: "endereco=RUA A" has it at index 8, giving the
            // control "endereco" and the value "RUA A". A later equals sign would stay in the
            // value.
            const int i = cv.indexOf(u'=');
            poe(*w, cv.left(i), cv.mid(i + 1));
        }
        const int antes = clientes();
        test::ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        test::cadastro::tecla(*w, Qt::Key_F7);
        CONFERE(p);
        // Checks the table as well as the window: a refused save must add no row, must stay in
        // editing and must put the focus on the field at fault.
        QCOMPARE(clientes(), antes + (grava ? 1 : 0));
        if (grava) {
            QVERIFY(test::cadastro::navegando(*w));
        } else {
            QVERIFY(test::cadastro::editando(*w));
            // The local foco fetched from the row hides the method foco() here, so the focused
            // name is worked out in full, with an empty name when nothing has the focus.
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     foco);
        }
    }

    // A foreign customer takes the state EX and the city EXTERIOR; Brasil clears the state again.
    // The street box and its lookup button stay inside their column, so the next column (the
    // name's) keeps a width like the others'.
    void colunasDaPaginaDeDados() {
        auto w = AbreClientes(*c, [] { return true; });
        // A shop's 1366×768 screen, less the main window's menu, toolbar and status bar.
        w->resize(1366, 640);
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        w->Paginas2->setCurrentIndex(0);
        QApplication::processEvents();
        // Left edge in the window's own coordinates. The boxes may sit in different containers,
        // where their plain x positions would not be comparable.
        const auto esquerda = [&](const char* campo) {
            QWidget* e = w->editor(S(campo));
            return e->mapTo(w.get(), QPoint(0, 0)).x();
        };
        QWidget* rua = w->editor(S("endereco"));
        QVERIFY(rua->mapTo(w.get(), QPoint(rua->width(), 0)).x() <= esquerda("NUMERO"));
        // Whole-number form of "at least three quarters as wide": with a CPF box of 200 pixels the
        // name needs 150, since 150 * 4 = 600 = 200 * 3.
        QVERIFY2(w->editor(S("nome"))->width() * 4 >= w->editor(S("cpf"))->width() * 3,
                 qPrintable(QString::number(w->editor(S("nome"))->width())));
    }

    // Follows one customer through the dependent lists: a state fills the cities, a foreign
    // country fixes and locks both, the save stores them, and an alteration back to Brasil frees
    // them.
    void paisEstadoCidade() {
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QComboBox* estado = w->lookup(S("codigo_estado"));
        QComboBox* cidade = w->lookup(S("codigo_cidade"));
        poe(*w, S("codigo_estado"), S("MG"));
        QCOMPARE(w->editor(S("nome_estado"))->text(), S("MG"));
        QVERIFY(cidade->isEnabled());
        QVERIFY(cidade->findText(S("BELO HORIZONTE")) >= 0);
        // A city of another state is missing, so the list holds the chosen state's cities and not
        // the whole country's.
        QCOMPARE(cidade->findText(S("CAMPINAS")), -1);
        poe(*w, S("codigo_cidade"), S("BELO HORIZONTE"));
        QCOMPARE(w->editor(S("nome_cidade"))->text(), S("BELO HORIZONTE"));
        poe(*w, S("codigo_pais"), S("ARGENTINA"));
        QCOMPARE(estado->currentText(), S("EX"));
        QCOMPARE(cidade->currentText(), S("EXTERIOR"));
        QVERIFY(!estado->isEnabled());
        QVERIFY(!cidade->isEnabled());
        QCOMPARE(w->editor(S("nome_cidade"))->text(), S("EXTERIOR"));
        poe(*w, S("nome"), S("JUAN PEREZ"));
        // Needed for the save below: without it the foreign customer would be refused, as the row
        // "estrangeiro sem RG" shows.
        poe(*w, S("rg"), S("AB123456"));
        test::ScriptedPrompts p;
        w->salvarClick();
        CONFERE(p);
        // The country is picked by name but stored by its code, 639 here. The query has no filter
        // because this is the one customer in the table.
        QCOMPARE(texto(S("select nome_estado || '/' || nome_cidade || '/' || codigo_pais from clientes")),
                 S("EX/EXTERIOR/639"));
        // Back to Brasil while altering: the lists are free again and the state empty.
        w->alterarClick();
        poe(*w, S("codigo_pais"), S("BRASIL"));
        // Index -1 is a combo box with nothing selected, so EX does not linger as the state of a
        // Brazilian customer.
        QCOMPARE(estado->currentIndex(), -1);
        QVERIFY(estado->isEnabled());
        QVERIFY(cidade->isEnabled());
        w->abandonarClick();
    }

    // Checks the defaults twice: on the controls right after Incluir, then in the saved row, which
    // also covers columns not looked at on screen.
    void padroesAoIncluir() {
        // Set before the new record is begun, since the registration date comes from this clock:
        // 05/03/2026 in the box, 2026-03-05 in the table.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QCOMPARE(w->escolha(S("pessoa"))->valor(), S("F"));
        QCOMPARE(w->escolha(S("sexo"))->valor(), S("M"));
        QCOMPARE(w->escolha(S("credito"))->valor(), S("P"));
        QCOMPARE(w->escolha(S("spc"))->valor(), S("N"));
        QCOMPARE(w->escolha(S("contribuinte_icms"))->valor(), S("1"));
        QCOMPARE(w->lookup(S("codigo_pais"))->currentText(), S("BRASIL"));
        QCOMPARE(w->editor(S("data_cadastro"))->text(), S("05/03/2026"));
        QCOMPARE(w->Paginas2->currentIndex(), 0);
        QCOMPARE(foco(), S("cpf"));
        QVERIFY(w->editor(S("cpf"))->isEnabled());
        QVERIFY(!w->editor(S("cnpj"))->isEnabled());
        // The person type decides which documents can be typed: a company loses CPF and RG and
        // gains CNPJ and trade name. It goes back to F below so that the defaults are what gets
        // saved.
        poe(*w, S("pessoa"), S("J"));
        QVERIFY(!w->editor(S("cpf"))->isEnabled());
        QVERIFY(!w->editor(S("rg"))->isEnabled());
        QVERIFY(w->editor(S("cnpj"))->isEnabled());
        QVERIFY(w->editor(S("fantasia"))->isEnabled());
        poe(*w, S("pessoa"), S("F"));
        poe(*w, S("nome"), S("ANA"));
        test::ScriptedPrompts p;
        w->salvarClick();
        CONFERE(p);
        // Joining with || yields null if any part is null, so this one comparison also proves that
        // each of these columns got a value. FMPN1 is person, sex, credit, SPC and ICMS payer in
        // that order.
        QCOMPARE(
            texto(
                S("select pessoa || sexo || credito || spc || contribuinte_icms || '/' || codigo_pais || '/' "
                  "|| data_cadastro || '/' || renova_contrato || '/' || permitir_venda_prazo from clientes")),
            S("FMPN1/1058/2026-03-05/2026-03-05/S"));
    }

    // Leaving the ICMS-payer choice goes to Salvar; Delete clears the default installment plan.
    void teclasDoRegistro() {
        c->exec(S("insert into parcelas (descricao) values ('30/60 DIAS'), ('A VISTA')"));
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QRadioButton* contribuinte = w->escolha(S("contribuinte_icms"))->findChild<QRadioButton*>();
        QVERIFY(contribuinte);
        contribuinte->setFocus();
        QTest::keyClick(contribuinte, Qt::Key_Tab);
        // Retries until the focus arrives, as the move may come through the event loop after the
        // key. The cast gives both sides the same type, which QCOMPARE requires.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->salvar));
        QComboBox* parcelas = w->lookup(S("parcelamento_padrao"));
        // The first plan is at index 1, so index 2 chosen below is A VISTA and the box really
        // holds something for Delete to clear.
        QCOMPARE(parcelas->itemText(1), S("30/60 DIAS"));
        QCOMPARE(parcelas->itemText(2), S("A VISTA"));
        // The page with the plan box must be in front, since a widget on a hidden page cannot take
        // the keyboard focus.
        w->Paginas2->setCurrentIndex(3);
        parcelas->setCurrentIndex(2);
        parcelas->setFocus();
        QTest::keyClick(parcelas, Qt::Key_Delete);
        QCOMPARE(parcelas->currentText(), QString());
        w->abandonarClick();
    }

    // Saving says so beside the buttons with the new code, and the count of customers on the record
    // page follows every save and deletion; starting an alteration clears the notice.
    void gravacaoAvisadaETotal() {
        test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QCOMPARE(w->totalClientes->text(), S("1"));
        // The name is the clerk's next field after the CPF that Incluir focuses.
        QTest::mouseClick(w->editor(S("nome")), Qt::LeftButton);
        // Typed in lower case and found below as MARIA DA SILVA: the name is put in capitals on
        // its way to the table.
        QVERIFY(test::cadastro::digita(*w, S("maria da silva")));
        {
            test::ScriptedPrompts p;
            test::cadastro::tecla(*w, Qt::Key_F7);
            CONFERE(p);
        }
        QVERIFY(test::cadastro::navegando(*w));
        // The new code is read back from the table instead of assumed, then compared with both the
        // code box and the notice.
        const QString codigo = texto(S("select codigo from clientes where nome = 'MARIA DA SILVA'"));
        QVERIFY(!codigo.isEmpty());
        QCOMPARE(w->editor(S("codigo"))->text(), codigo);
        QCOMPARE(w->AvisoGravacao->text(), S("Registro Gravado Com Sucesso ! Código: ") + codigo);
        QVERIFY(w->AvisoGravacao->isVisible());
        QCOMPARE(w->totalClientes->text(), S("2"));

        test::cadastro::tecla(*w, Qt::Key_F4);
        QVERIFY(test::cadastro::editando(*w));
        QCOMPARE(w->AvisoGravacao->text(), QString());
        // Nothing was changed since F4, and the save still goes through and gives its notice with
        // the same code.
        test::cadastro::tecla(*w, Qt::Key_F7);
        QCOMPARE(w->AvisoGravacao->text(), S("Registro Gravado Com Sucesso ! Código: ") + codigo);

        test::ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        test::cadastro::tecla(*w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(w->totalClientes->text(), S("1"));
    }

    // Wrong check digits clear the field at once; right ones stay.
    void digitosVerificadores() {
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QLineEdit* cpf = w->editor(S("cpf"));
        QLineEdit* nome = w->editor(S("nome"));
        {
            test::ScriptedPrompts p;
            p.expect(S("CPF Inválido !"));
            // Ending 00 where the digits call for 35. The check runs on leaving the box, which
            // already has the focus after F2; the CNPJ box further down has to be focused first.
            cpf->setText(S("111.444.777-00"));
            nome->setFocus();
            CONFERE(p);
            QCOMPARE(foco(), S("cpf"));
            // Looks for a digit of the rejected number instead of an empty text, so punctuation
            // left in the box would not matter.
            QVERIFY(!cpf->text().contains(u'1'));
        }
        {
            test::ScriptedPrompts p;
            cpf->setText(kCpf);
            nome->setFocus();
            CONFERE(p);
            QCOMPARE(cpf->text(), kCpf);
        }
        poe(*w, S("pessoa"), S("J"));
        QLineEdit* cnpj = w->editor(S("cnpj"));
        cnpj->setFocus();
        {
            test::ScriptedPrompts p;
            p.expect(S("CNPJ Inválido !"));
            cnpj->setText(S("11.222.333/0001-00"));
            nome->setFocus();
            CONFERE(p);
            QVERIFY(!cnpj->text().contains(u'1'));
        }
        {
            // One script with no expected prompt covers two visits: leaving the box empty, then
            // leaving it with a right number.
            test::ScriptedPrompts p;
            cnpj->setFocus();
            nome->setFocus(); // empty: left alone
            cnpj->setFocus();
            cnpj->setText(kCnpj);
            nome->setFocus();
            CONFERE(p);
            QCOMPARE(cnpj->text(), kCnpj);
        }
        w->abandonarClick();
    }

    void cpfRepetidoAoIncluir_data() {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Sim grava o segundo") << true;
        QTest::newRow("Não para") << false;
    }
    // When adding, the question comes from the save itself: the script is declared after the
    // fields are filled. Yes leaves two customers with this CPF, No leaves one and returns to the
    // CPF box.
    void cpfRepetidoAoIncluir() {
        QFETCH(bool, sim);
        test::InsereCliente(*c, {{S("nome"), S("JOSE")}, {S("cpf"), kCpf}, {S("pessoa"), S("F")}});
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        poe(*w, S("cpf"), kCpf);
        poe(*w, S("nome"), S("JOSE FILHO"));
        test::ScriptedPrompts p;
        p.expect(kCpfRepetido, sim ? PromptAnswer::Yes : PromptAnswer::No);
        w->salvarClick();
        CONFERE(p);
        QCOMPARE(texto(S("select count(*) from clientes where cpf = :c"), {{S("c"), kCpf}}),
                 sim ? S("2") : S("1"));
        if (!sim)
            QCOMPARE(foco(), S("cpf"));
    }

    // A company whose CNPJ exists is added without a question.
    void cnpjRepetidoAoIncluirNaoPergunta() {
        test::InsereCliente(*c, {{S("nome"), S("EMPRESA")}, {S("cnpj"), kCnpj}, {S("pessoa"), S("J")}});
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        poe(*w, S("pessoa"), S("J"));
        poe(*w, S("cnpj"), kCnpj);
        poe(*w, S("nome"), S("EMPRESA FILIAL"));
        // Declared before the focus moves, so a question on leaving a field would be caught as
        // well as one on saving.
        test::ScriptedPrompts p;
        w->editor(S("nome"))->setFocus();
        w->salvarClick();
        CONFERE(p);
        QCOMPARE(texto(S("select count(*) from clientes where cnpj = :c"), {{S("c"), kCnpj}}), S("2"));
    }

    // Altering: the customer's own unchanged CPF asks nothing; another's asks.
    void cpfRepetidoAoAlterar() {
        const qint64 ana =
            test::InsereCliente(*c, {{S("nome"), S("ANA")}, {S("cpf"), kCpf}, {S("pessoa"), S("F")}});
        auto w = abre();
        QVERIFY(test::cadastro::pesquisa(*w, S("Codigo"), QString::number(ana)));
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        {
            test::ScriptedPrompts p;
            w->alterarClick();
            w->editor(S("cpf"))->setFocus();
            w->editor(S("nome"))->setFocus();
            CONFERE(p);
        }
        // The second customer goes in while the window is still editing the first. The same focus
        // move that was silent now asks, so the table is consulted when the box is left, and the
        // customer's own row is not counted.
        test::InsereCliente(*c, {{S("nome"), S("ANA GEMEA")}, {S("cpf"), kCpf}, {S("pessoa"), S("F")}});
        {
            test::ScriptedPrompts p;
            p.expect(kCpfRepetido, PromptAnswer::No);
            w->editor(S("cpf"))->setFocus();
            w->editor(S("nome"))->setFocus();
            CONFERE(p);
            QCOMPARE(foco(), S("cpf"));
        }
        // An altered customer whose name is erased is saved.
        poe(*w, S("nome"), QString());
        // The save itself asks nothing while altering.
        test::ScriptedPrompts p;
        // The duplicate is still there, yet no prompt is expected: when altering, the question
        // belongs to leaving the box, not to the save.
        w->salvarClick();
        CONFERE(p);
        QVERIFY(test::cadastro::navegando(*w));
        // The coalesce tells null from an empty string: the erased name must be stored as null.
        QCOMPARE(texto(S("select coalesce(nome, '<nulo>') from clientes where codigo = :c"), {{S("c"), ana}}),
                 S("<nulo>"));
    }

    // The Cnpj column is searched with the 14 digits, written with the stored literals.
    void pesquisaCnpj() {
        test::InsereCliente(*c, {{S("nome"), S("EMPRESA")}, {S("cnpj"), kCnpj}, {S("pessoa"), S("J")}});
        // Differs from the first CNPJ in its last digit only, so the search must compare the whole
        // number to return a single row.
        test::InsereCliente(*c, {{S("nome"), S("OUTRA")}, {S("cnpj"), S("11.222.333/0001-82")}});
        auto w = abre();
        QCOMPARE(w->CampoPesquisa->count(), 37);
        QCOMPARE(w->CampoPesquisa->currentText(), S("Nome"));
        QCOMPARE(w->CampoPesquisa->itemText(36), S("Telefone Empresa"));
        test::ScriptedPrompts p;
        // The bare digits 11222333000181 have to match the stored 11.222.333/0001-81. The same key
        // typed with its punctuation finds nothing, as the next search shows.
        QVERIFY(test::cadastro::pesquisa(*w, S("Cnpj"), S("11222333000181")));
        QCOMPARE(test::cadastro::coluna(*w, S("nome")), QStringList{S("EMPRESA")});
        QVERIFY(test::cadastro::pesquisa(*w, S("Cnpj"), kCnpj));
        QCOMPARE(w->GridTable->rowCount(), 0);
        // Other text columns take the key as a prefix.
        QVERIFY(test::cadastro::pesquisa(*w, S("Nome"), S("EMP")));
        QCOMPARE(test::cadastro::coluna(*w, S("nome")), QStringList{S("EMPRESA")});
        CONFERE(p);
        // The designed grid: its first columns captioned, the notes not shown.
        QCOMPARE(w->GridTable->headerData(0, Qt::Horizontal).toString(), S("Código"));
        QCOMPARE(w->GridTable->headerData(19, Qt::Horizontal).toString(), S("Aluguel"));
        for (int i = 0; i < w->GridTable->columnCount(); ++i)
            QVERIFY(w->GridTable->headerData(i, Qt::Horizontal).toString() != S("obs"));
    }

    // Both neighbourhoods begin with CENTR, so the suggestion can be watched changing as letters
    // are added. What completion adds stays selected, and the next key replaces it.
    void completaBairro() {
        c->exec(S("insert into enderecos (endereco, bairro) values ('RUA DAS FLORES', 'CENTRO'), "
                  "('RUA DOS ANJOS', 'CENTRAL')"));
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        QLineEdit* bairro = w->editor(S("bairro"));
        bairro->setFocus();
        QTest::keyClicks(bairro, S("cen"));
        // Three letters typed, the rest suggested: CEN + TRAL. CENTRAL is offered rather than
        // CENTRO although it was inserted second.
        QCOMPARE(bairro->text(), S("CENTRAL"));
        QCOMPARE(bairro->selectedText(), S("TRAL"));
        // Backspace removes the selected tail and must not bring the suggestion back, or the typed
        // part could not be corrected.
        QTest::keyClick(bairro, Qt::Key_Backspace);
        QCOMPARE(bairro->text(), S("CEN"));
        QTest::keyClick(bairro, Qt::Key_T);
        QCOMPARE(bairro->text(), S("CENTRAL"));
        QCOMPARE(bairro->selectedText(), S("RAL"));
        QTest::keyClick(bairro, Qt::Key_R);
        // After R both names still match; O replaces the suggested tail and leaves CENTRO as the
        // one match.
        QTest::keyClick(bairro, Qt::Key_O);
        QCOMPARE(bairro->text(), S("CENTRO"));
        QLineEdit* endereco = w->editor(S("endereco"));
        endereco->setFocus();
        // RUA DAS FLORES drops out at the O, leaving RUA DOS ANJOS with "S ANJOS" selected.
        QTest::keyClicks(endereco, S("RUA DO"));
        QCOMPARE(endereco->text(), S("RUA DOS ANJOS"));
        QCOMPARE(endereco->selectedText(), S("S ANJOS"));
        w->abandonarClick();
        // While browsing nothing completes.
        bairro->clear();
        bairro->setFocus();
        QTest::keyClicks(bairro, S("C"));
        QVERIFY(bairro->text().size() <= 1);
    }

    // The street and neighbourhood lookups fill the address from the chosen row.
    void pesquisaEndereco_data() {
        QTest::addColumn<bool>("bairro");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("focado");
        QTest::newRow("rua") << false << S("Pesquisa De Endereços") << "bairro";
        QTest::newRow("bairro") << true << S("Pesquisa De Bairro") << "NUMERO";
    }
    // One body for both lookups: the flag picks the button, the key typed and the street expected.
    // Choosing by neighbourhood leaves the street empty but fills the rest of the address.
    void pesquisaEndereco() {
        QFETCH(bool, bairro);
        QFETCH(QString, titulo);
        QFETCH(QString, focado);
        c->exec(S("insert into enderecos (endereco, bairro, nome_estado, nome_cidade, cep, codigo_cidade, "
                  "codigo_estado) values ('RUA DAS FLORES', 'SAVASSI', 'MG', 'BELO HORIZONTE', '30140-000', "
                  "'3106200', 31)"));
        auto w = abre();
        test::ScriptedPrompts p; // a box no one expects fails instead of waiting
        test::cadastro::tecla(*w, Qt::Key_F2);
        QString visto;
        // Queued before the click because the click does not return until the lookup closes; the
        // timer fires inside the lookup's own event loop. If no lookup is open, visto stays empty
        // and the title comparison fails.
        QTimer::singleShot(0, this, [&] {
            QPointer<TFrmPesquisaComum> j(FrmPesquisaAvancada);
            if (!j)
                return;
            visto = j->windowTitle();
            FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(1);
            QTest::keyClicks(j->ChavePesquisa, bairro ? S("SAV") : S("RUA"));
            // Runs the search for the typed key first, so that there is a row for confirmar to
            // take.
            FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
            j->confirmar->click();
        });
        (bairro ? w->bairroBotao : w->enderecoBotao)->click();
        QCOMPARE(visto, titulo);
        QCOMPARE(w->editor(S("endereco"))->text(), bairro ? QString() : S("RUA DAS FLORES"));
        QCOMPARE(w->editor(S("bairro"))->text(), S("SAVASSI"));
        QCOMPARE(w->editor(S("cep"))->text(), S("30140-000"));
        QCOMPARE(w->lookup(S("codigo_estado"))->currentText(), S("MG"));
        QCOMPARE(w->lookup(S("codigo_cidade"))->currentText(), S("BELO HORIZONTE"));
        QCOMPARE(w->editor(S("nome_estado"))->text(), S("MG"));
        QCOMPARE(w->editor(S("nome_cidade"))->text(), S("BELO HORIZONTE"));
        // The window's focus, which it takes back when the lookup closes.
        QVERIFY(w->focusWidget());
        QCOMPARE(w->focusWidget()->objectName(), focado);
        CONFERE(p);
        w->abandonarClick();
    }

    // Two salespeople are inserted so that the key MARIA has to pick the right one: code 8, not 7.
    void vendedorPelaPesquisa() {
        c->exec(
            S("insert into vendedores (codigo, nome) values (7, 'JOAO VENDEDOR'), (8, 'MARIA VENDEDORA')"));
        auto w = abre();
        test::ScriptedPrompts p;
        test::cadastro::tecla(*w, Qt::Key_F2);
        w->Paginas2->setCurrentIndex(3);
        QString visto;
        QTimer::singleShot(0, this, [&] {
            QPointer<TFrmPesquisaComum> j(FrmPesquisaSimples);
            if (!j)
                return;
            visto = j->windowTitle();
            QTest::keyClicks(j->ChavePesquisa, S("MARIA"));
            j->confirmar->click();
        });
        w->vendedorBotao->click();
        QCOMPARE(visto, S("Pesquisa De Vendedor"));
        QCOMPARE(w->editor(S("codigo_vincula_vendedor"))->text(), S("8"));
        QCOMPARE(w->nome_vincula_vendedor->text(), S("MARIA VENDEDORA"));
        CONFERE(p);
        w->abandonarClick();
    }

    void vendedorVinculado() {
        c->exec(S("insert into vendedores (codigo, nome) values (7, 'JOAO VENDEDOR')"));
        auto w = abre();
        test::cadastro::tecla(*w, Qt::Key_F2);
        poe(*w, S("nome"), S("CLIENTE"));
        w->Paginas2->setCurrentIndex(3);
        QCOMPARE(w->nome_vincula_vendedor->text(), S("SEM NENHUM VINCULO"));
        QLineEdit* codigo = w->editor(S("codigo_vincula_vendedor"));
        // Types over the old code and then leaves the box, since it is the leaving that looks the
        // name up.
        const auto digita = [&](const QString& t) {
            codigo->setFocus();
            codigo->selectAll();
            QTest::keyClicks(codigo, t);
            w->editor(S("receber"))->setFocus();
        };
        test::ScriptedPrompts p;
        digita(S("7"));
        QCOMPARE(w->nome_vincula_vendedor->text(), S("JOAO VENDEDOR"));
        // Zero means no link: it shows the same text as a new record and raises no prompt, unlike
        // an unknown code such as 99.
        digita(S("0"));
        QCOMPARE(w->nome_vincula_vendedor->text(), S("SEM NENHUM VINCULO"));
        CONFERE(p);
        p.expect(S("Código Não Encontrado !"));
        digita(S("99"));
        CONFERE(p);
        QCOMPARE(codigo->text(), QString());
        QCOMPARE(w->nome_vincula_vendedor->text(), QString());
        QCOMPARE(foco(), S("codigo_vincula_vendedor"));
        // Clearing the unknown code must not touch the rest of the record being edited.
        QCOMPARE(w->editor(S("nome"))->text(), S("CLIENTE"));
        digita(S("7"));
        w->salvarClick();
        CONFERE(p);
        QCOMPARE(texto(S("select vincula_vendedor from clientes")), S("7"));
        // Showing the page "Outros" again looks the salesperson up.
        w->Paginas2->setCurrentIndex(0);
        w->Paginas2->setCurrentIndex(3);
        QCOMPARE(w->nome_vincula_vendedor->text(), S("JOAO VENDEDOR"));
    }

    void fichaDoCliente() {
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        auto w = abre();
        QList<qint64> impressas;
        // Puts a recorder in place of the printing, so the test sees which customer codes were
        // asked for and how many times.
        w->ImprimeFicha = [&](qint64 codigo) { impressas << codigo; };
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Cliente Selecionado !"));
        // No search has been run yet, so there is no current customer: the button must warn and
        // must not call ImprimeFicha.
        w->ConsultaCadastroCliente->click();
        CONFERE(p);
        QVERIFY(impressas.isEmpty());
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        QVERIFY(test::cadastro::pesquisa(*w, S("Nome"), S("ANA")));
        w->ConsultaCadastroCliente->click();
        QCOMPARE(impressas, QList<qint64>{ana});
        // While editing the sheet button is off.
        w->alterarClick();
        QVERIFY(!w->ConsultaCadastroCliente->isEnabled());
        w->abandonarClick();
        QVERIFY(w->ConsultaCadastroCliente->isEnabled());
    }

    void exclusaoRecusada() {
        const qint64 ana = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        // A reference the database enforces keeps the customer.
        c->exec(S("create table vinculo_teste (cliente integer references clientes(codigo))"));
        c->exec(S("insert into vinculo_teste values (:c)"), {{S("c"), ana}});
        auto w = abre();
        QVERIFY(test::cadastro::pesquisa(*w, S("Nome"), S("ANA")));
        test::ScriptedPrompts p;
        // The prompts are expected in this order: the confirmation answered Yes, then the refusal
        // once the database has rejected the deletion.
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expect(S("Não É Possível Excluir Este Registro !"));
        w->excluirClick();
        CONFERE(p);
        QCOMPARE(clientes(), 1);
    }
};

// Supplies main with the application object that the widgets need. The moc file is included after
// it because a class with Q_OBJECT declared in a source file needs its generated code in the same
// unit.
QTEST_MAIN(TstCadastroClientes)
#include "tst_cadastroclientes.moc"
