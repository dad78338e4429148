/*
 * Drives the cash settings form as a user would and checks what ends up in the parametros_caixa
 * table. A test prepares rows with SQL, opens the form for a station number, works its controls
 * through the helpers below, presses a button, then reads the row back with a query of its own, so
 * the form is not trusted to report on itself. The tables kMarcas and kValores pair a control with
 * the text its column must hold, and kColunasImportadas splits the columns for the import tests.
 * The last test goes through the main window's menu instead of building the form itself.
 */
#include "cash/ParametrosCaixa.h"
#include "cash/TelasCaixa.h"
#include "cash/uFrmParametrosCaixa.h"
#include "platform/print/PrinterRegistry.h"
#include "shell/RegistroTelas.h"
#include "shell/funcoes_impressoras.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// A check box: its column, its caption, what it stores checked and cleared.
struct Marca {
    // Does double duty: the column's name in the table and, compared in lower case, the object
    // name of the check box.
    const char* coluna;
    // Null leaves the caption unchecked, as for foco_botao_nao; otherwise the text must match
    // exactly.
    const char* caption;
    // Text as the server returns it, so a boolean column reads "t" or "f", while a letter column
    // reads "S", "N" or, for extrato_cliente, "I".
    const char* marcado;
    const char* desmarcado;
};
// These boxes are ticked before kValores is applied. That order matters: ticking fechamento_email
// enables the email_enviar_fechamento box, which aplica() would otherwise refuse as disabled.
const Marca kMarcas[] = {
    {"arredondar_ultima_casa", "Arredondar Última Casa no recebimento?", "S", "N"},
    {"seta_impressora_padrao", "Setar Como Impressora Padrão durante a impressão", "t", "f"},
    {"extrato_cliente", "Imprime Dados Adicionais Do Cliente?", "I", "N"},
    {"recibo_extrato", "Imprimir Parcelas Restantes No Extrato?", "t", "f"},
    {"recibo", "Imprimir Valor Com Juros Nas Parcelas Restantes Do Recibo?", "S", "N"},
    {"recibo_parcela", "Imprimir Parcelas Restantes No Recibo?", "S", "N"},
    {"parcela_referente", "Imprimir Valor Com Juros Nas Parcelas Pagas Do Recibo?", "S", "N"},
    {"imprimir_total_devedor", "Imprimir Total Devedor no Final do Recibo?", "t", "f"},
    {"pergunta_imprime_recibo", "Exibir Mensagem de Impressão do Recebimento?", "S", "N"},
    {"foco_botao_nao", nullptr, "t", "f"},
    {"gaveta", "Avista Quando Gaveta Estiver Aberta ?", "S", "N"},
    {"possui_gaveta", "Possui gaveta?", "S", "N"},
    {"pergunta_cheque_pre", "Pergunta Dados Do Cheque Pré Datado?", "S", "N"},
    {"repete_cheque_pre", "Repete Dados Do Cheque Pré Datado?", "S", "N"},
    {"obriga_cadastro_cheque", "Obrigar Cadastro de Cheque?", "S", "N"},
    {"controlar_cartoes", "Controlar Cartões e Cheques?", "S", "N"},
    {"selecionar_vendedor", "Selecionar Vendedor no Recebimento?", "S", "N"},
    {"pedir_senha_recebimento_conta", "Pedir Senha de gerente para dar baixa no contas a receber", "t", "f"},
    {"pesquisa_rapida_recebimento", "Utilizar Pesquisa Rápida no Recebimento", "t", "f"},
    {"manter_janela_recebimento_aberta", "Manter Janela de Recebimento Aberta?", "t", "f"},
    {"pedir_senha_estorno", "Pedir Senha quando Estornar a Venda?", "S", "N"},
    {"fechamento_simples", "Tela de Fechamento Simples?", "S", "N"},
    {"fechamento_email", "Enviar Fechamento por Email?", "t", "f"},
    {"nao_imprime_sangria_suprimento", "Efetuar Impressão de Sangria e Suprimento", "t", "f"},
    {"imprimir_abertura", "Imprimir Abertura de Caixa", "t", "f"},
    {"habilitar_pagamento_bancario", "Habilitar pagamentos de contas através do banco?", "S", "N"},
    {"habilitar_pagamento_mcp", "Habilitar pagamento em manutenção contas à pagar?", "S", "N"},
    {"controlar_credito_pdv", "Possui Controle de Credito do PDV?", "t", "f"},
};

// Every other control: its column, how it is set, and what the column then holds.
enum class Acao { Texto, Lista, Radio };
// One edit for aplica(), with input and result kept apart because the form converts between them.
// Typed numbers use a decimal comma and a thousands dot, and the column holds plain decimals:
// "12,5" becomes "12.50" and "1.412" becomes "1412.00".
struct Valor {
    const char* coluna;
    Acao acao;
    const char* valor;
    // The whole stored text after trimming. The two lists differ here: impressora keeps the full
    // item "04 - Genérico", while porta keeps just the code, "03" out of "03 - Compacta Negrito".
    const char* esperado;
};
// Other tests use entry 0, juros_mensal set to 2,5, as their sample edit, so keep it first.
// "Etiquetas" must stay among the names that abre() puts in the printer list, or the lookup of
// outra_impressora fails.
const Valor kValores[] = {
    {"juros_mensal", Acao::Texto, "2,5", "2.50"},
    {"dias_carencia", Acao::Texto, "5", "5"},
    {"juros_multa", Acao::Texto, "2", "2.00"},
    {"dias_carencia_multa", Acao::Texto, "3", "3"},
    {"total_desconto_permitido", Acao::Texto, "12,5", "12.50"},
    {"salario_minimo", Acao::Texto, "1.412", "1412.00"},
    {"tipo_rec_parc", Acao::Radio, "Não Abatendo Juros Do Valor Nominal", "N"},
    {"impressora", Acao::Lista, "04 - Genérico", "04 - Genérico"},
    {"porta", Acao::Lista, "03 - Compacta Negrito", "03"},
    {"outra_impressora", Acao::Lista, "Etiquetas", "Etiquetas"},
    {"numero_linhas_pular", Acao::Texto, "4", "4"},
    {"mensagem1", Acao::Texto, "OBRIGADO PELA PREFERÊNCIA", "OBRIGADO PELA PREFERÊNCIA"},
    {"mensagem2", Acao::Texto, "VOLTE SEMPRE", "VOLTE SEMPRE"},
    {"extrato", Acao::Lista, "Imprime Valor Nominal", "Imprime Valor Nominal"},
    {"email_enviar_fechamento", Acao::Texto, "gerente@loja.com.br", "gerente@loja.com.br"},
};

// The columns "Importar Configurações" takes from station 1.
const QStringList kColunasImportadas = {QStringLiteral("juros_mensal"),
                                        QStringLiteral("dias_carencia"),
                                        QStringLiteral("tipo_rec_parc"),
                                        QStringLiteral("pergunta_cheque_pre"),
                                        QStringLiteral("impressora"),
                                        QStringLiteral("porta"),
                                        QStringLiteral("outra_impressora"),
                                        QStringLiteral("mensagem1"),
                                        QStringLiteral("mensagem2"),
                                        QStringLiteral("extrato"),
                                        QStringLiteral("gaveta"),
                                        QStringLiteral("recibo"),
                                        QStringLiteral("extrato_cliente"),
                                        QStringLiteral("recibo_parcela"),
                                        QStringLiteral("parcela_referente"),
                                        QStringLiteral("numero_linhas_pular"),
                                        QStringLiteral("dias_carencia_multa"),
                                        QStringLiteral("juros_multa"),
                                        QStringLiteral("salario_minimo")};

} // namespace

// QTest runs the private slots in the order they are declared and skips the plain helper methods
// above them, so a new test has to go in the slots section.
class TstParametrosCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection; set once in initTestCase() and usable for as
    // long as tdb lives.
    db::Connection* c = nullptr;

    // The station's row as the server shows it, or "<sem linha>".
    QString valor(int estacao, const QString& coluna) {
        const auto r = c->exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :e"),
                               {{QStringLiteral("e"), estacao}});
        if (r.isEmpty())
            return QStringLiteral("<sem linha>");
        // A null column gets a marker of its own so that it cannot pass for an empty text.
        // Trimming drops padding around the value, which linha() keeps.
        return r.isNull(0, coluna) ? QStringLiteral("<nulo>") : r.text(0, coluna).trimmed();
    }
    // Takes a snapshot of the whole row, keyed by column name, for comparing before and after.
    // Values are left untrimmed, so two snapshots are equal only when the texts match exactly. A
    // station without a row gives an empty map.
    QMap<QString, QString> linha(int estacao) {
        const auto r = c->exec(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :e"),
                               {{QStringLiteral("e"), estacao}});
        QMap<QString, QString> m;
        for (int k = 0; k < r.columns() && !r.isEmpty(); ++k)
            m.insert(r.columnName(k), r.isNull(0, k) ? QStringLiteral("<nulo>") : r.text(0, k));
        return m;
    }
    // Opens the form for a station and hands it to the caller, who destroys it by letting the
    // pointer go out of scope.
    std::unique_ptr<TFrmParametrosCaixa> abre(int estacao) {
        auto f = std::make_unique<TFrmParametrosCaixa>(*c, estacao);
        // Set before show(), so that the printer combo offers these two names whatever printers
        // the machine has.
        f->ListaImpressoras = [] {
            return QStringList{QStringLiteral("Balcao"), QStringLiteral("Etiquetas")};
        };
        f->show();
        return f;
    }
    // Finds a control by object name and type. The result is null when either does not match, and
    // the callers use it directly, so a renamed control has to be renamed in the tests too.
    template <class T> T* controle(TFrmParametrosCaixa& f, const char* nome) {
        return f.findChild<T*>(QLatin1String(nome));
    }
    // Makes one edit through the control named after the column. It returns false when the control
    // is absent, disabled or of another kind, or when the wanted item is not offered.
    bool aplica(TFrmParametrosCaixa& f, const Valor& v) {
        QWidget* w = f.findChild<QWidget*>(QLatin1String(v.coluna), Qt::FindChildrenRecursively);
        // Setting a value from code works even on a disabled widget, so the state is checked
        // first: a user could not have made that edit.
        if (!w || !w->isEnabled())
            return false;
        switch (v.acao) {
        case Acao::Texto: {
            auto* e = qobject_cast<QLineEdit*>(w);
            if (!e)
                return false;
            e->setText(S(v.valor));
            // setText() does not emit editingFinished, which Qt sends when the user leaves the box
            // or presses Enter, so it is emitted by hand for the form to take the text.
            Q_EMIT e->editingFinished();
            return true;
        }
        case Acao::Lista: {
            auto* cb = qobject_cast<QComboBox*>(w);
            // -1 stands both for a widget that is not a combo box and for a text that is not in
            // the list.
            const int i = cb ? cb->findText(S(v.valor)) : -1;
            if (i < 0)
                return false;
            cb->setCurrentIndex(i);
            return true;
        }
        case Acao::Radio:
            // For a radio choice the column names the container, and the button is picked by its
            // caption among the container's children.
            for (QRadioButton* b : w->findChildren<QRadioButton*>())
                if (b->text() == S(v.valor)) {
                    // click() is used instead of setChecked() because it also emits clicked(), as
                    // a real press does.
                    b->click();
                    return b->isChecked();
                }
            return false;
        }
        return false;
    }
    // Looks a box up by its object name in lower case, so a mixed-case object name still matches
    // its lower-case column. Returns null when there is none.
    QCheckBox* marca(TFrmParametrosCaixa& f, const Marca& m) {
        for (QCheckBox* ck : f.findChildren<QCheckBox*>())
            if (ck->objectName().toLower() == QLatin1String(m.coluna))
                return ck;
        return nullptr;
    }
    // Station 1's values of the 19 copied columns, and values of its own in the others.
    void estacao1() {
        c->exec(QStringLiteral("delete from parametros_caixa"));
        // Some values outside the copied columns differ from the table's defaults on purpose:
        // fechamento_simples is 'S' against 'N', seta_impressora_padrao is false against true, and
        // the email is filled against null. The import test can then tell a default from a value
        // wrongly taken from station 1.
        c->exec(QStringLiteral(
            "insert into parametros_caixa (estacao, juros_mensal, dias_carencia, tipo_rec_parc, "
            "pergunta_cheque_pre, "
            "impressora, porta, outra_impressora, mensagem1, mensagem2, extrato, gaveta, recibo, "
            "extrato_cliente, "
            "recibo_parcela, parcela_referente, numero_linhas_pular, dias_carencia_multa, juros_multa, "
            "salario_minimo, "
            "fechamento_simples, selecionar_vendedor, repete_cheque_pre, seta_impressora_padrao, "
            "email_enviar_fechamento, total_desconto_permitido) values "
            "(1, 3.50, 7, 'N', 'S', '04 - Genérico', '02', 'Balcao', 'MSG UM', 'MSG DOIS', 'Imprime Valor "
            "Nominal', "
            "'S', 'S', 'I', 'S', 'S', 6, 9, 2.25, 1412.00, 'S', 'S', 'S', false, 'um@loja.com', 20)"));
    }

private Q_SLOTS:
    // Runs once, so the tests share one database and whatever they change in its structure.
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    // Runs before each test and each data row, so they start without settings rows. It clears rows
    // only: a constraint added by a test stays until that test drops it.
    void init() { c->exec(QStringLiteral("delete from parametros_caixa")); }

    // A station without a row: the screen shows one for it and saving creates it; every control
    // writes its own column, and cleared boxes write their "off" value.
    void estacaoSemLinhaCadaControleGravaSuaColuna() {
        {
            auto f = abre(9);
            for (const Marca& m : kMarcas) {
                QCheckBox* ck = marca(*f, m);
                QVERIFY2(ck && ck->isEnabled(), m.coluna);
                if (m.caption)
                    QCOMPARE(ck->text(), S(m.caption));
                // Some boxes may start ticked, and a click toggles, so clicking without looking
                // would clear them.
                if (!ck->isChecked())
                    ck->click();
            }
            for (const Valor& v : kValores)
                QVERIFY2(aplica(*f, v), v.coluna);
            QCOMPARE(valor(9, QStringLiteral("estacao")),
                     QStringLiteral("<sem linha>")); // nothing before saving
            // Saves and closes. The block then ends and destroys this form, so the next one has to
            // load its values from the database.
            f->Confirmar->click();
            QVERIFY(!f->isVisible());
        }
        for (const Marca& m : kMarcas)
            QCOMPARE(valor(9, QLatin1String(m.coluna)), S(m.marcado));
        for (const Valor& v : kValores)
            QCOMPARE(valor(9, QLatin1String(v.coluna)), S(v.esperado));
        {
            auto f = abre(9);
            // the row shows as stored
            QCOMPARE(controle<QComboBox>(*f, "porta")->currentText(),
                     QStringLiteral("03 - Compacta Negrito"));
            // The return trip of the conversion: 2,5 was typed, 2.50 was stored and 2,50 is shown.
            QCOMPARE(controle<QLineEdit>(*f, "juros_mensal")->text(), QStringLiteral("2,50"));
            // Enabled from the start this time, because fechamento_email was stored as "t".
            QVERIFY(controle<QLineEdit>(*f, "email_enviar_fechamento")->isEnabled());
            // cleared in the opposite order
            for (auto it = std::rbegin(kMarcas); it != std::rend(kMarcas); ++it)
                if (QCheckBox* ck = marca(*f, *it); ck->isChecked())
                    ck->click();
            f->Confirmar->click();
        }
        // A cleared box must write its own "off" text; a null left in the column would read
        // "<nulo>" and fail here.
        for (const Marca& m : kMarcas)
            QCOMPARE(valor(9, QLatin1String(m.coluna)), S(m.desmarcado));
        // Still one row after two saves: the first inserted it, the second had to update it.
        QCOMPARE(c->exec(QStringLiteral("select count(*) from parametros_caixa"))
                     .integerOr(0, QStringLiteral("count"), 0),
                 qint64(1));
    }

    // Station 2 has no row here, so the sending box starts cleared. The address box must follow it
    // in both directions, not just when it is ticked.
    void emailSoComEnvioMarcado() {
        auto f = abre(2);
        auto* email = controle<QLineEdit>(*f, "email_enviar_fechamento");
        auto* envia = controle<QCheckBox>(*f, "fechamento_email");
        QVERIFY(!envia->isChecked());
        QVERIFY(!email->isEnabled());
        envia->click();
        QVERIFY(email->isEnabled());
        envia->click();
        QVERIFY(!email->isEnabled());
    }

    // Esc presses Confirmar, even from inside a box whose text has not been taken yet.
    void escGrava() {
        auto f = abre(2);
        auto* pular = controle<QLineEdit>(*f, "numero_linhas_pular");
        auto* fonte = controle<QComboBox>(*f, "porta");
        fonte->setCurrentIndex(fonte->findText(QStringLiteral("02 - Compacta")));
        pular->setFocus();
        // Unlike aplica(), nothing emits editingFinished here, so the 3 is still pending in the
        // box when Esc arrives.
        QTest::keyClicks(pular, QStringLiteral("3"));
        QTest::keyClick(pular, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(valor(2, QStringLiteral("numero_linhas_pular")), QStringLiteral("3"));
        // The list choice made before the typing has to be saved along with it, again as the bare
        // code.
        QCOMPARE(valor(2, QStringLiteral("porta")), QStringLiteral("02"));
    }

    // Both edits differ from what estacao1() stored (gaveta is 'S', interest 3.50 against the
    // typed 2,5), so if either were written the comparison of the whole row would show it.
    void cancelarNaoGrava() {
        estacao1();
        const auto antes = linha(1);
        auto f = abre(1);
        controle<QCheckBox>(*f, "gaveta")->click();
        aplica(*f, kValores[0]);
        f->Cancelar->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(linha(1), antes);
    }

    // A save the database refuses: its error box, the window stays open with the edits, the row
    // as it was; once the cause is gone the same edits are saved.
    void gravacaoRecusadaMantemAsEdicoes() {
        // The starting interest of 1.00 satisfies the constraint added next, so adding it succeeds
        // and just the edit to 15 breaks it.
        c->exec(QStringLiteral("insert into parametros_caixa (estacao, juros_mensal) values (2, 1.00)"));
        c->exec(QStringLiteral(
            "alter table parametros_caixa add constraint juros_razoaveis check (juros_mensal < 10)"));
        auto f = abre(2);
        auto* juros = controle<QLineEdit>(*f, "juros_mensal");
        juros->setText(QStringLiteral("15"));
        Q_EMIT juros->editingFinished();
        {
            ScriptedPrompts prompts;
            prompts.expectContaining(QString()); // the database's own words, whatever they are
            f->Confirmar->click();
            QVERIFY(prompts.verify());
            QCOMPARE(prompts.shown().value(0).caption, QStringLiteral("Erro"));
        }
        QVERIFY(f->isVisible());
        QCOMPARE(valor(2, QStringLiteral("juros_mensal")), QStringLiteral("1.00"));
        c->exec(QStringLiteral("alter table parametros_caixa drop constraint juros_razoaveis"));
        // Nothing is typed again before this second press, so 15.00 in the row proves that the
        // form kept the edit through the failed save.
        f->Confirmar->click();
        QVERIFY(!f->isVisible());
        QCOMPARE(valor(2, QStringLiteral("juros_mensal")), QStringLiteral("15.00"));
    }

    // "Outra Impressora" lists the program's printers.
    void outraImpressoraListaAsDoPrograma() {
        ListarImpressorasDoSistema(false);
        auto& r = print::PrinterRegistry::instance();
        // The registry is one instance for the whole process, so it is emptied before the test
        // fills it and again at the end.
        r.clear();
        r.addPrinter({QStringLiteral("Cupom"), print::SinkKind::File, QStringLiteral("/dev/null")});
        r.addPrinter({QStringLiteral("Matricial"), print::SinkKind::File, QStringLiteral("/dev/null")});
        // Built without abre(), which would replace the printer list with its fixed names.
        TFrmParametrosCaixa f(*c, 2);
        f.show();
        auto* outra = controle<QComboBox>(f, "outra_impressora");
        QStringList itens;
        for (int i = 0; i < outra->count(); ++i)
            itens << outra->itemText(i);
        // Compares order as well as content: the items come in the order in which the printers
        // were added.
        QCOMPARE(itens, (QStringList{QStringLiteral("Cupom"), QStringLiteral("Matricial")}));
        r.clear();
    }

    // The copy of station 1 takes exactly the 19 columns; the other columns keep the station's.
    void importaCopiaAs19Colunas_data() {
        QTest::addColumn<bool>("temLinha");
        QTest::newRow("estação com linha") << true;
        QTest::newRow("estação sem linha") << false;
    }
    void importaCopiaAs19Colunas() {
        QFETCH(bool, temLinha);
        estacao1();
        // Station 3 gets values unlike station 1's on both sides of the split. After the copy
        // juros_mensal must go from 1.00 to 3.50, while fechamento_simples must stay 'N' although
        // station 1 has 'S'.
        if (temLinha)
            c->exec(QStringLiteral(
                "insert into parametros_caixa (estacao, juros_mensal, dias_carencia, tipo_rec_parc, "
                "impressora, porta, "
                "mensagem1, numero_linhas_pular, salario_minimo, fechamento_simples, selecionar_vendedor, "
                "repete_cheque_pre, seta_impressora_padrao, email_enviar_fechamento, "
                "total_desconto_permitido) values "
                "(3, 1.00, 1, 'A', '00 - Não Imprimir Recibo', '01', 'DA TRES', 0, 1000.00, 'N', 'N', 'N', "
                "true, "
                "'tres@loja.com', 5)"));
        // Both snapshots are taken before the form opens; antes is an empty map in the case
        // without a row.
        const auto um = linha(1);
        const auto antes = linha(3);
        auto f = abre(3);
        // an edit of a column the copy does not take is dropped, not saved
        controle<QCheckBox>(*f, "pedir_senha_estorno")->click();
        ScriptedPrompts prompts;
        prompts.expect(S("Deseja Importar as Configurações do Caixa 1 para o caixa 3"), PromptAnswer::Yes);
        f->ImportarConfiguracoes->click();
        CONFERE(prompts);
        QVERIFY(!f->isVisible());
        const auto depois = linha(3);
        QVERIFY(!depois.isEmpty());
        // Walks the columns the row really has, so one added to the table later is checked too:
        // unless it is listed in kColunasImportadas, it must keep station 3's value.
        for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
            const QString& col = it.key();
            if (col == QLatin1String("estacao"))
                QCOMPARE(*it, QStringLiteral("3"));
            else if (kColunasImportadas.contains(col))
                QCOMPARE(*it, um.value(col));
            else if (temLinha)
                QVERIFY2(*it == antes.value(col), qPrintable(col));
        }
        if (!temLinha) {
            // a new row: the table's defaults in the other columns, not station 1's
            QCOMPARE(depois.value(QStringLiteral("fechamento_simples")).trimmed(), QStringLiteral("N"));
            QCOMPARE(depois.value(QStringLiteral("seta_impressora_padrao")), QStringLiteral("t"));
            QCOMPARE(depois.value(QStringLiteral("email_enviar_fechamento")), QStringLiteral("<nulo>"));
        }
        // The box clicked above must leave no trace: the column holds its earlier value or, in a
        // new row, the default.
        QCOMPARE(depois.value(QStringLiteral("pedir_senha_estorno")).trimmed(),
                 temLinha ? antes.value(QStringLiteral("pedir_senha_estorno")).trimmed()
                          : QStringLiteral("N"));
        // The source row is read and never altered by the copy.
        QCOMPARE(linha(1), um);
    }

    // Source and target are the same row here. Both edited columns are among the copied ones, so
    // saving the edits before copying would leave them in the row and fail the comparison.
    void importaNaPropriaEstacao1NaoMuda() {
        estacao1();
        const auto antes = linha(1);
        auto f = abre(1);
        aplica(*f, kValores[0]);
        controle<QCheckBox>(*f, "recibo")->click();
        ScriptedPrompts prompts;
        prompts.expect(S("Deseja Importar as Configurações do Caixa 1 para o caixa 1"), PromptAnswer::Yes);
        f->ImportarConfiguracoes->click();
        QVERIFY(prompts.verify());
        QVERIFY(!f->isVisible());
        QCOMPARE(linha(1), antes);
    }

    // Answering No still closes the form, and the pending interest edit is lost with it instead of
    // being saved.
    void importaRespondendoNaoFechaSemGravar() {
        estacao1();
        c->exec(QStringLiteral("insert into parametros_caixa (estacao, mensagem1) values (3, 'DA TRES')"));
        const auto antes = linha(3);
        auto f = abre(3);
        aplica(*f, kValores[0]);
        ScriptedPrompts prompts;
        prompts.expect(S("Deseja Importar as Configurações do Caixa 1 para o caixa 3"), PromptAnswer::No);
        f->ImportarConfiguracoes->click();
        QVERIFY(prompts.verify());
        QVERIFY(!f->isVisible());
        QCOMPARE(linha(3), antes);
    }

    // The copy as one statement: a failure leaves the station's row as it was.
    void importaFalhaDeixaALinha() {
        estacao1();
        c->exec(QStringLiteral("insert into parametros_caixa (estacao, mensagem1) values (3, 'DA TRES')"));
        const auto antes = linha(3);
        // a rule of the table that station 1's interest breaks on station 3's row
        c->exec(QStringLiteral("alter table parametros_caixa add constraint juros_da_tres "
                               "check (estacao <> 3 or juros_mensal is null or juros_mensal < 3)"));
        // Calls the copy directly, without the form, so the database error reaches the test as an
        // exception instead of a message box.
        QVERIFY_THROWS_EXCEPTION(db::Error, ImportaConfiguracoesCaixa(*c, 3));
        QCOMPARE(linha(3), antes);
        // The failure must not leave a transaction open on the shared connection, where the
        // statements that follow would run inside it.
        QVERIFY(!c->inTransaction());
        c->exec(QStringLiteral("alter table parametros_caixa drop constraint juros_da_tres"));
        // station 1 without a row: nothing to take
        c->exec(QStringLiteral("delete from parametros_caixa where estacao = 1"));
        // False means that nothing was copied. It is tried for station 3, whose row must stay as
        // it is, and for station 4, which has no row and must not gain one.
        QVERIFY(!ImportaConfiguracoesCaixa(*c, 3));
        QVERIFY(!ImportaConfiguracoesCaixa(*c, 4));
        QCOMPARE(linha(3), antes);
        QCOMPARE(valor(4, QStringLiteral("estacao")), QStringLiteral("<sem linha>"));
    }

    // From the menu: the item opens the screen once; saving re-opens the main window's settings.
    void menuAbreERecarregaParametrosCaixa() {
        test::JanelaTeste j;
        // The registration is undone by RemoveRegistro() at the end of the test.
        RegistraTelasCaixa();
        TFrmMenu& m = j.f();
        m.AbreParametrosCaixa();
        QAction* item = j.acao(QStringLiteral("ParametrosCaixa1"));
        QVERIFY(item->isEnabled());
        ScriptedPrompts prompts;
        item->trigger();
        QVERIFY(FrmParametrosCaixa);
        // Kept so that the second trigger can be checked for giving the same form, not merely some
        // form.
        TFrmParametrosCaixa* f = FrmParametrosCaixa;
        item->trigger();
        QCOMPARE(FrmParametrosCaixa, f); // brought forward, not a second one
        QCOMPARE(int(j.log().count(S("Parâmetros Caixa"))), 1);
        auto* impressora = f->findChild<QComboBox*>(QStringLiteral("impressora"));
        impressora->setCurrentIndex(impressora->findText(QStringLiteral("02 - Bematech MP20MI")));
        f->Confirmar->click();
        // Reads the main window's own copy of the settings, which holds the new printer only if
        // saving made it load the row again.
        QCOMPARE(m.ParametrosCaixa.text(QStringLiteral("impressora")),
                 QStringLiteral("02 - Bematech MP20MI"));
        QVERIFY(prompts.verify());
        // No event loop runs in this test, so deletions put off with deleteLater() wait until they
        // are sent by hand. The second pass catches those queued during the first.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmParametrosCaixa);
        RemoveRegistro(QStringLiteral("ParametrosCaixa1"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstParametrosCaixa)
#include "tst_parametroscaixa.moc"
