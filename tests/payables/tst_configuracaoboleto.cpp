// The boleto settings dialog worked as a clerk does, over each of its sources: the sale's boleto
// work table, a stored sale's boleto row and memory.

#include "payables/TelasPagar.h"
#include "payables/uFrmConfiguracaoBoleto.h"
#include "pos/PagamentoVendaGravada.h"
#include "pos/ParcelamentoPagamento.h"
#include "shell/EditorValor.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Works the boleto settings dialog with keys and clicks, then checks what its source received. The
// dialog takes its starting values from the source, or from the station's parameters when the
// source is empty, and hands them back only on confirmation. The same dialog is run over a work
// table, a sale's row in boletos and a plain object in memory, so a change to it must hold for the
// three. The last test reaches it through the hooks that the payables registration installs for
// the payment screens.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Keys go to whatever holds the focus, so a caller must focus the intended box first.
void Digita(const QString& texto) {
    QTest::keyClicks(QApplication::focusWidget(), texto);
}
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}

} // namespace

class TstConfiguracaoBoleto : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    // One account carries its own place-of-payment text and the other has none, which lets the
    // tests tell replacing the typed text from keeping it.
    qint64 contaComTexto = 0, contaSemTexto = 0;

    QStringList linhas(const QString& sql) {
        const auto r = c->exec(sql);
        QStringList l;
        for (int i = 0; i < r.rows(); ++i) {
            QStringList cs;
            for (int j = 0; j < r.columns(); ++j)
                cs << r.text(i, j);
            l << cs.join(u'|');
        }
        return l;
    }

    // The dialog up, with the keyboard.
    std::unique_ptr<TFrmConfiguracaoBoleto> abre(TOrigemConfiguracaoBoleto& origem) {
        // Station 1 matches the parametros_boleto row inserted by init, from which an empty source
        // is filled.
        auto d = std::make_unique<TFrmConfiguracaoBoleto>(*c, 1, origem);
        d->show();
        d->activateWindow();
        // QVERIFY expands to a bare return, which does not compile in a function that returns a
        // pointer. The lambda gives it a void body; a failure is recorded but the dialog is still
        // returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(d.get())); }();
        return d;
    }
    // Chooses the first or the last account of the list from the keyboard, in one step.
    void escolheConta(TFrmConfiguracaoBoleto& d, bool ultima) {
        d.codigo_conta->setFocus();
        // Home and End move the closed list straight to its first or last entry, so no account in
        // between is ever selected and no text of its own is copied on the way.
        Tecla(ultima ? Qt::Key_End : Qt::Key_Home);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The day counts 5, 2, 3 and 4 and the four amounts all differ, so two boxes bound to each
        // other's column would show up.
        c->exec(
            S("INSERT INTO parametros_boleto (estacao, especie, moeda, aceite, carteira, dias_protesto, "
              "dias_multa, dias_desconto, dias_abatimento, valor_juros_mora, valor_porc_juros_multa, "
              "valor_porc_desconto, valor_porc_abatimento, instrucao1, mensagem, tipo_dias_protesto, layout) "
              "VALUES (1, 'DS', 'R$', 'NÃO', '17', 5, 2, 3, 4, 1.00, 2.00, 3.00, 0.50, '6', 'NAO RECEBER', "
              "'C', "
              "'Carne')"));
        contaComTexto =
            test::InsereContaBoleto(*c, S("BANCO DO BRASIL"), 1000,
                                    {{S("mensagem_local_pagamento"), S("PAGAVEL EM QUALQUER AGENCIA")}});
        contaSemTexto = test::InsereContaBoleto(*c, S("Itau"), 0, {{S("n_conta"), S("11111")}});
        c->exec(S("CREATE TABLE tmpboleto_1 (LIKE boletos INCLUDING DEFAULTS)"));
        // The sequence must exist before the default that names it. It also replaces any default
        // that LIKE copied for lancamento, so the work table numbers its rows by itself.
        c->exec(S("CREATE SEQUENCE tmpboleto_1_seq"));
        c->exec(S("ALTER TABLE tmpboleto_1 ALTER COLUMN lancamento SET DEFAULT nextval('tmpboleto_1_seq')"));
    }
    void cleanup() { tdb.reset(); }

    // An empty source: the station's settings, no account; confirming without one refused and
    // nothing written; with the account, its place of payment, and everything written.
    void vazioComOsParametrosDaEstacao() {
        const auto origem = OrigemTabelaBoleto(S("tmpboleto_1"));
        auto d = abre(*origem);
        QCOMPARE(d->windowTitle(), S("Gerar Boletos"));
        QCOMPARE(d->codigo_conta->currentIndex(), -1);
        // The bar at the end stands before an empty modality: the station's parameters give none.
        QCOMPARE(d->especie->text() + u'|' + d->moeda->text() + u'|' + d->dbaceite->currentText() + u'|' +
                     d->DBcarteira->text() + u'|' + d->dbModalidade->currentText(),
                 S("DS|R$|NÃO|17|"));
        // Stored with a point, shown with a comma: 0.50 reads 0,50.
        QCOMPARE(d->valor_juros_mora->text() + u'|' + d->valor_porc_juros_multa->text() + u'|' +
                     d->valor_porc_desconto->text() + u'|' + d->valor_porc_abatimento->text(),
                 S("1,00|2,00|3,00|0,50"));
        // Four counts put side by side as text, not added: protest 5, fine 2, discount 3 and
        // abatement 4 give 5234.
        QCOMPARE(QString::number(d->dias_protesto->value()) + QString::number(d->dias_multa->value()) +
                     QString::number(d->dias_desconto->value()) +
                     QString::number(d->dias_abatimento->value()),
                 S("5234"));
        // The row holds the letter C; the list shows the word and must write the letter back on
        // confirmation.
        QCOMPARE(d->TIPO_DIAS_PROTESTO->currentText(), S("Corridos"));
        QCOMPARE(d->mensagem->toPlainText(), S("NAO RECEBER"));
        QCOMPARE(d->dbinstrucao1->text(), S("6"));
        QCOMPARE(d->layout->currentText(), S("Carne"));
        QCOMPARE(d->mensagem_local_pagamento->text(), QString());
        {
            test::ScriptedPrompts p;
            p.expect(S("Selecione a conta bancária do boleto!"));
            QTest::mouseClick(d->Confirmar, Qt::LeftButton);
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        // Besides staying open, the refused dialog must not have created a row, or the later
        // confirmation would find one to edit.
        QCOMPARE(linhas(S("SELECT count(*) FROM tmpboleto_1")), QStringList{S("0")});

        // Typed first, then an account without a text of its own: the typed text stays; one with a
        // text replaces it.
        d->mensagem_local_pagamento->setFocus();
        Digita(S("PAGUE ONDE QUISER"));
        escolheConta(*d, true);
        // Index 1 is the account without a text, which is why the typed text is expected to
        // survive.
        QCOMPARE(d->codigo_conta->currentIndex(), 1);
        QCOMPARE(d->mensagem_local_pagamento->text(), S("PAGUE ONDE QUISER"));
        escolheConta(*d, false);
        QCOMPARE(d->mensagem_local_pagamento->text(), S("PAGAVEL EM QUALQUER AGENCIA"));
        // Letters typed into an instruction code do nothing.
        d->dbinstrucao2->setFocus();
        Digita(S("1a2b"));
        QCOMPARE(d->dbinstrucao2->text(), S("12"));
        QTest::mouseClick(d->Confirmar, Qt::LeftButton);
        QVERIFY(!d->isVisible());
        // The dash marks a null modality: none was chosen, so none is written, not even an empty
        // text. The place of payment is the account's text, which replaced the typed one.
        QCOMPARE(
            linhas(S("SELECT codigo_conta, mensagem_local_pagamento, especie, aceite, carteira, "
                     "COALESCE(modalidade, '-'), valor_porc_desconto, dias_abatimento, tipo_dias_protesto, "
                     "instrucao1, instrucao2, layout, desconto_em_reais FROM tmpboleto_1")),
            QStringList{QString::number(contaComTexto) +
                        S("|PAGAVEL EM QUALQUER AGENCIA|DS|NÃO|17|-|3.00|4|C|6|12|Carne|f")});

        // Opened again on the row: its values, the account and the place of payment included.
        auto d2 = abre(*origem);
        // The list shows the holder's name, not the bank's name the account was inserted with.
        QCOMPARE(d2->codigo_conta->currentText(), S("LOJA EXEMPLO LTDA"));
        QCOMPARE(d2->mensagem_local_pagamento->text(), S("PAGAVEL EM QUALQUER AGENCIA"));
        QCOMPARE(d2->dbinstrucao2->text(), S("12"));
        // Esc writes nothing.
        d2->especie->setFocus();
        Digita(S("X"));
        Tecla(Qt::Key_Escape);
        QVERIFY(!d2->isVisible());
        QCOMPARE(linhas(S("SELECT especie FROM tmpboleto_1")), QStringList{S("DS")});
    }

    // A stored modality survives a confirmation with none chosen; the discount in reais changes only
    // its sign and the flag.
    void modalidadeEDescontoEmReais() {
        c->exec(S("INSERT INTO tmpboleto_1 (codigo_conta, modalidade, valor_porc_desconto) VALUES (:c, '02', "
                  "10)"),
                {{S("c"), contaComTexto}});
        const auto origem = OrigemTabelaBoleto(S("tmpboleto_1"));
        auto d = abre(*origem);
        // The box starts blank although 02 is stored, so confirming must not take blank as an
        // order to clear the column.
        QCOMPARE(d->dbModalidade->currentText(), QString());
        QCOMPARE(d->lblDesconto->text(), S("%"));
        // A click lands on the widget's centre by default, which may lie beyond the box and its
        // label; a point near the left edge hits the box itself.
        QTest::mouseClick(d->desconto_em_reais, Qt::LeftButton, {},
                          QPoint(6, d->desconto_em_reais->height() / 2));
        QCOMPARE(d->lblDesconto->text(), S("R$"));
        // Switching to reais converts nothing: 10 per cent becomes R$ 10,00.
        QCOMPARE(d->valor_porc_desconto->text(), S("10,00"));
        QTest::mouseClick(d->Confirmar, Qt::LeftButton);
        QCOMPARE(linhas(S("SELECT modalidade, valor_porc_desconto, desconto_em_reais FROM tmpboleto_1")),
                 QStringList{S("02|10.00|t")});
        // A modality chosen is written.
        auto d2 = abre(*origem);
        d2->dbModalidade->setFocus();
        // From a blank list, Down chooses the first entry, 01, which must then replace the stored
        // 02.
        Tecla(Qt::Key_Down);
        QCOMPARE(d2->dbModalidade->currentText(), S("01"));
        QTest::mouseClick(d2->Confirmar, Qt::LeftButton);
        QCOMPARE(linhas(S("SELECT modalidade FROM tmpboleto_1")), QStringList{S("01")});
    }

    // A stored sale's boleto row: made with the sale's number when missing, edited after.
    void vendaGravada() {
        const auto origem = OrigemBoletoVenda(77);
        auto d = abre(*origem);
        escolheConta(*d, false);
        QTest::mouseClick(d->Confirmar, Qt::LeftButton);
        auto d2 = abre(*origem);
        d2->DBcarteira->setFocus();
        // Without the selection the new digits would join the 17 already there.
        d2->DBcarteira->selectAll();
        Digita(S("18"));
        QTest::mouseClick(d2->Confirmar, Qt::LeftButton);
        // A single line shows that the second confirmation updated the sale's row instead of
        // adding another.
        QCOMPARE(linhas(S("SELECT numero_venda, codigo_conta, carteira FROM boletos")),
                 QStringList{S("77|") + QString::number(contaComTexto) + S("|18")});
    }

    void memoria() {
        TOrigemMemoria origem;
        auto d = abre(origem);
        escolheConta(*d, true);
        d->dbModalidade->setFocus();
        Tecla(Qt::Key_End);
        QTest::mouseClick(d->Confirmar, Qt::LeftButton);
        // The value is absent until a confirmation fills it, so this check guards the reads below.
        QVERIFY(origem.valor);
        QCOMPARE(origem.valor->codigoConta.value_or(0), contaSemTexto);
        QCOMPARE(origem.valor->modalidade, S("02"));
        auto d2 = abre(origem);
        QTest::mouseClick(d2->Confirmar, Qt::LeftButton);
        // Confirming again without touching the modality keeps the one held in memory, as it does
        // for a table.
        QCOMPARE(origem.valor->modalidade, S("02"));
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("0")});
    }

    // The payment dialogs' boxes are enabled once the payables screens are registered, and their
    // button opens this dialog modally over the sale's rows.
    void instaladoNosPagamentos() {
        // Both hooks are emptied first, so the checks after the registration prove that it
        // installed them.
        pos::InstalaConfiguracaoBoleto(nullptr);
        pos::InstalaConfiguracaoBoletoVenda(nullptr);
        QVERIFY(!pos::ConfiguracaoBoletoInstalada());
        RegistraTelasPagar();
        QVERIFY(pos::ConfiguracaoBoletoInstalada());
        QVERIFY(bool(pos::ConfiguracaoBoletoVenda()));
        bool visto = false;
        // Scheduled before the hook is called, because that call does not return until the modal
        // dialog closes.
        test::QuandoAbrir(
            [&](QWidget* m) {
                auto* d = qobject_cast<TFrmConfiguracaoBoleto*>(m);
                QVERIFY(d);
                visto = true;
                QCOMPARE(QApplication::focusWidget(), d->codigo_conta);
                Tecla(Qt::Key_Home);
                QTest::mouseClick(d->Confirmar, Qt::LeftButton);
            },
            200, "TFrmConfiguracaoBoleto");
        pos::ConfiguracaoBoletoVenda()(*c, 91);
        // Without this flag the test could pass its checks inside the callback simply by never
        // running them.
        QVERIFY(visto);
        QCOMPARE(linhas(S("SELECT numero_venda, codigo_conta FROM boletos")),
                 QStringList{S("91|") + QString::number(contaComTexto)});
        test::QuandoAbrir([](QWidget*) { Tecla(Qt::Key_Escape); }, 200, "TFrmConfiguracaoBoleto");
        // Sale 92 has no row yet, and Esc must not leave one: the count stays at the single row of
        // sale 91.
        pos::ConfiguracaoBoletoVenda()(*c, 92);
        QCOMPARE(linhas(S("SELECT count(*) FROM boletos")), QStringList{S("1")});
    }
};

QTEST_MAIN(TstConfiguracaoBoleto)
#include "tst_configuracaoboleto.moc"
