/*
 * Drives the NF-e editor window through real key presses and mouse clicks and checks the outcome
 * in the controls, in the record and in the database. A test usually opens the window with Abre,
 * starts a note with NovaNota, replaces some of the window's callbacks (build, totals, import,
 * file dialog) with its own and then presses the key under test. The settings row has to exist
 * before the window is constructed, and the boxes have to be scripted before the key that raises
 * them. Each test gets a new database with one customer, whose code is kept for typing.
 */
#include "nfe/GerenciadorNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Failure.h"
#include "shell/ConfigSistema.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Sends the key to whatever has the focus, as a keyboard would, so the caller must have put the
// focus where it belongs and the window must be active.
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}
void Clica(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}
// Changes the page by clicking its tab, so the window reacts as it does for a user, including the
// reload of the lines. A title that is not found clicks nothing and reports nothing.
void Aba(QTabWidget* t, const QString& titulo) {
    for (int i = 0; i < t->count(); ++i)
        if (t->tabText(i) == titulo)
            QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
}
// Null is returned as "<nulo>", which keeps a note never given a status apart from one whose
// status is an empty text.
QString Status(db::Connection& c, qint64 numero, int loja = 1) {
    return c
        .exec(S("select coalesce(status, '<nulo>') from nota1 where numero = :n and loja = :l"),
              {{S("n"), numero}, {S("l"), loja}})
        .text(0, 0);
}
} // namespace

// The editor worked as a clerk does: F2 for a new note, the recipient typed, F7 to save, Esc to
// close, the answers of the boxes scripted.
class TstEmitirNFE : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    qint64 cliente_ = 0;

    // Writes the settings with the given form of emission, then builds and shows the window.
    // `danfe` is optional and must outlive the window when given.
    std::unique_ptr<TFrmEmitirNFE> Abre(std::optional<int> forma, TConfigDanfe* danfe = nullptr) {
        auto& c = db_->conn();
        test::GravaParametrosNFeTeste(c, 1, 1, forma);
        TContextoEditorNFe x;
        x.estacao = 1;
        x.loja = 1;
        x.danfe = danfe;
        // A fixed clock, so that the dates of a new note do not depend on the day of the run.
        x.agora = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 0)); };
        auto w = std::make_unique<TFrmEmitirNFE>(c, std::move(x));
        // These notes carry no payment: the payment check has its own tests (tst_pagamentonfe).
        w->Lancar = [](TFrmEmitirNFE&) { return true; };
        // Key presses go to the focus widget, which needs the window shown and active first.
        test::MostraAtiva(*w);
        return w;
    }
    // F2: a new note with its first, empty, line; then a product line as the item entry leaves
    // it, and the recipient typed.
    qint64 NovaNota(TFrmEmitirNFE& w, QList<test::ItemNotaTeste> itens = {{1}}) {
        // F2 is sent from the product grid. The number of the new note is then read from the
        // window, since it is the editor that assigns it.
        w.PaginaProdutos->GridProdutos->setFocus();
        Tecla(Qt::Key_F2);
        const qint64 n = w.numero->text().toLongLong();
        // The lines go straight into the table, without the item window. The grid does not show
        // them until the next reload, which is why excluiLinhaERecalcula changes the page before
        // counting.
        for (const auto& i : itens)
            nfe::InsereNumerado(db_->conn(), S("nota2"), S("pk"), 1,
                                {{S("numero"), n},
                                 {S("codigo_produto"), i.produto ? QVariant(*i.produto) : QVariant()},
                                 {S("cfop"), i.cfop.toInt()},
                                 {S("ncm"), i.ncm},
                                 {S("cst_icms"), i.cst_icms}});
        // Leaving the field with Tab is what looks the code up and fills in the name.
        w.codigo_cliente->setFocus();
        test::DigitaNoFoco(QString::number(cliente_));
        Tecla(Qt::Key_Tab);
        return n;
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        auto& c = db_->conn();
        cliente_ = test::CadastrosNotaNFeTeste(c);
    }
    void cleanup() {
        // The manager is a global pointer and entregaAoGerenciador sets it to a local object,
        // which is gone by the time cleanup runs.
        nfe::DefineGerenciadorNFe(nullptr);
        db_.reset();
    }

    void salvaPelaFormaDeEmissao_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("status");
        QTest::newRow("normal") << 0 << S("Gerada");
        QTest::newRow("dpec") << 3 << S("DPEC");
        QTest::newRow("fs-da") << 4 << S("FS-DA");
    }
    void salvaPelaFormaDeEmissao() {
        QFETCH(int, forma);
        QFETCH(QString, status);
        TConfigDanfe danfe;
        auto w = Abre(forma, &danfe);
        // The page at index 8 shows for forms 3 and 4 and stays hidden for 0, the form that needs
        // no reason.
        QCOMPARE(w->paginas->isTabVisible(8), forma >= 3);
        int geradas = 0;
        // The check runs inside the build callback: the status must already be stored when the
        // build starts, not just after the save has ended.
        w->GerarNFE = [&](TFrmEmitirNFE& f) {
            ++geradas;
            QCOMPARE(Status(db_->conn(), *f.Registro().Numero()), status);
        };
        const qint64 n = NovaNota(*w);
        QCOMPARE(w->nome_cliente->text(), S("ANA"));
        // The contingency forms need a reason. "sem internet aq" has exactly 15 characters, the
        // minimum accepted; recusas tries 14.
        if (forma >= 3) {
            Aba(w->paginas, S("Motivo Contingencia"));
            Clica(w->PaginaContingencia->justificacontingencia);
            test::DigitaNoFoco(S("sem internet aq"));
        }
        // An empty script: this save is expected to go through without a box.
        test::ScriptedPrompts prompts;
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        QCOMPARE(geradas, 1);
        QCOMPARE(Status(db_->conn(), n), status);
        // After the save the window is back in the browsing mode, where Salvar is off and Alterar
        // on.
        QVERIFY(!w->salvar->isEnabled());
        QVERIFY(w->alterar->isEnabled());
        QVERIFY(w->Panel4->isHidden());
        // Saved and built: Esc closes without a question.
        Tecla(Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // The stand-in of the build fails as the build's own error would: the note stays "Em
    // Digitação", and "Alterar" opens it again.
    void construcaoIndisponivel() {
        // GerarNFE is left as the window sets it, so the save reaches the default build, which
        // fails.
        auto w = Abre(0);
        const qint64 n = NovaNota(*w);
        test::ScriptedPrompts prompts;
        prompts.expect(S("Erro ao Gerar Arquivo: Geração da NFe ainda não disponível"));
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        QCOMPARE(Status(db_->conn(), n), S("Em Digitação"));
        QVERIFY(w->alterar->isEnabled());
        // In the browsing mode F3 means Alterar; in the editing mode the same key deletes a line,
        // as excluiLinhaERecalcula shows.
        Tecla(Qt::Key_F3);
        QVERIFY(w->salvar->isEnabled());
        // The reopened note still has its customer, so the failed build lost nothing of what was
        // typed.
        QCOMPARE(w->codigo_cliente->text(), QString::number(cliente_));
    }

    // Each refused save shows its alert, keeps the editing mode and leaves the rows as they were.
    void recusas_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("valorFrete");
        QTest::addColumn<int>("finalidade");
        QTest::addColumn<bool>("semNcm");
        QTest::addColumn<QString>("mensagem");
        // One character below the limit: "SEM INTERNET A" has 14.
        QTest::newRow("justificativa com 14")
            << 4 << S("SEM INTERNET A") << QString() << 0 << false
            << S("Justificativa de Emissao em Contingencia deve conter no minimo "
                 "15 Caracteres!");
        // The smallest amount there is, one cent, is already enough to demand a freight option.
        QTest::newRow("sem frete com valor")
            << 0 << QString() << S("0,01") << 0 << false
            << S("Se a Nota Possuir frete, você deve selecionar uma opção de frete!");
        // The number is how many times Down is pressed in the purpose list, so 3 picks its fourth
        // entry.
        QTest::newRow("devolucao")
            << 0 << QString() << QString() << 3 << false
            << S("Para Emitir a nota de devolução precisa referenciar pelo menos uma NFe");
        QTest::newRow("complementar")
            << 0 << QString() << QString() << 1 << false
            << S("Para Emitir a nota Complementar precisa referenciar pelo menos uma NFe");
        // Both lines carry product 1 and both are reported: the message has one entry per line,
        // not per product, each with its leading blank and its own line break.
        QTest::newRow("dois itens sem ncm") << 0 << QString() << QString() << 0 << true
                                            << S(" Produto:1 Código NCM não Informado\r\n"
                                                 " Produto:1 Código NCM não Informado\r\n");
    }
    void recusas() {
        QFETCH(int, forma);
        QFETCH(QString, justificativa);
        QFETCH(QString, valorFrete);
        QFETCH(int, finalidade);
        QFETCH(bool, semNcm);
        QFETCH(QString, mensagem);
        auto w = Abre(forma);
        test::ItemNotaTeste i{1};
        // The fixture's line comes with an NCM; clearing it is all that separates the failing
        // lines from good ones.
        if (semNcm)
            i.ncm.clear();
        const qint64 n =
            NovaNota(*w, semNcm ? QList<test::ItemNotaTeste>{i, i} : QList<test::ItemNotaTeste>{i});
        if (!justificativa.isEmpty()) {
            Aba(w->paginas, S("Motivo Contingencia"));
            Clica(w->PaginaContingencia->justificacontingencia);
            test::DigitaNoFoco(justificativa);
        }
        if (!valorFrete.isEmpty()) {
            Aba(w->paginas, S("Valores"));
            Clica(w->PaginaValores->Campo(S("valor_frete")));
            test::DigitaNoFoco(valorFrete);
            // Tab leaves the field, so the amount is taken over before the save.
            Tecla(Qt::Key_Tab);
        }
        if (finalidade) {
            w->finalidade->setFocus();
            // Counts from the first entry of the list, which a new note is expected to have
            // selected. With 0 the list is not touched.
            for (int k = 0; k < finalidade; ++k)
                Tecla(Qt::Key_Down);
        }
        // What the typed values would store, and the empty line of F2 gone as every reload and
        // the save's first step drop it, to compare with after the refusal.
        w->LeCampos();
        w->Registro().GravaCabecalho();
        w->AtualizaSQL();
        // A picture of the stored notes after the typed values are in, so that a difference later
        // can only come from the refused save.
        const QString antes = test::FotoNotasNFe(db_->conn());
        int geradas = 0;
        // Counts the builds; a refused save must not reach this point.
        w->GerarNFE = [&](TFrmEmitirNFE&) { ++geradas; };
        test::ScriptedPrompts prompts;
        prompts.expect(mensagem);
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        QCOMPARE(geradas, 0);
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);
        // The header was already stored above, yet the status is still null: the refusal must not
        // mark the note as "Gerada" or as being typed.
        QCOMPARE(Status(db_->conn(), n), S("<nulo>"));
        // Salvar still enabled means the editing mode goes on and the clerk can correct the note
        // and try again.
        QVERIFY(w->salvar->isEnabled());
        QVERIFY(w->Panel4->isHidden());
    }

    // No to the close question keeps the editor open and the note as it was; Yes stores it as
    // "Em Digitação".
    void perguntaAoFechar() {
        auto w = Abre(0);
        const qint64 n = NovaNota(*w);
        // The typed values are stored first, so that the comparison after No shows just what
        // closing itself did.
        w->LeCampos();
        w->Registro().GravaCabecalho();
        const QString antes = test::FotoNotasNFe(db_->conn());
        test::ScriptedPrompts nao;
        nao.expect(S("Está Nota Ainda Não Foi Gerada, Deseja Salva-la e termina-la Mais Tarde?"),
                   ui::PromptAnswer::No);
        // No brings up a second box with the advice to finish the note; both are expected in this
        // order.
        nao.expect(S("Termine de Preencher a Nota e Clique em Salvar Para Gerar a NFe"));
        Tecla(Qt::Key_Escape);
        CONFERE(nao);
        QVERIFY(w->isVisible());
        QVERIFY(w->salvar->isEnabled());
        QCOMPARE(test::FotoNotasNFe(db_->conn()), antes);
        test::ScriptedPrompts sim;
        sim.expect(S("Está Nota Ainda Não Foi Gerada, Deseja Salva-la e termina-la Mais Tarde?"),
                   ui::PromptAnswer::Yes);
        // The focus is put back on a known field, because Esc is sent to the focus widget.
        w->codigo_cliente->setFocus();
        Tecla(Qt::Key_Escape);
        CONFERE(sim);
        QVERIFY(!w->isVisible());
        // Yes stores the note for later, without building it: its status differs from the "Gerada"
        // of a completed save.
        QCOMPARE(Status(db_->conn(), n), S("Em Digitação"));
    }

    // Closing after a build whose question was answered Yes hands the note to the manager.
    void entregaAoGerenciador() {
        // Declared before the window, so it is destroyed after it: the window calls the manager
        // while closing.
        test::GerenciadorNFeGravador g;
        nfe::DefineGerenciadorNFe(&g);
        auto w = Abre(4);
        // Sets the flag that a Yes to the transmission question would leave, without showing that
        // question.
        w->GerarNFE = [](TFrmEmitirNFE& f) { f.transmitirNFe = true; };
        const qint64 n = NovaNota(*w);
        Aba(w->paginas, S("Motivo Contingencia"));
        Clica(w->PaginaContingencia->justificacontingencia);
        test::DigitaNoFoco(S("SEM INTERNET AQUI"));
        Tecla(Qt::Key_F7);
        // Drops whatever the save itself may have called, so the list below holds the calls made
        // on closing and no others.
        g.chamadas.clear();
        Tecla(Qt::Key_Escape);
        // The order matters: the list is prepared and the note found in it before the
        // transmission, and the manager is shown last. Form 4 makes it the contingency
        // transmission.
        QCOMPARE(g.chamadas, QStringList({S("lista"), S("localiza %1").arg(n), S("transmitirContingencia"),
                                          S("mostra")}));
    }

    // F2 in the browsing mode: a numbered note and one empty line, gone at the next reload.
    void f2NoModoDeNavegacao() {
        auto w = Abre(0);
        // The window opens in the browsing mode, so F2 has to start the note from there.
        QVERIFY(!w->salvar->isEnabled());
        w->PaginaProdutos->GridProdutos->setFocus();
        Tecla(Qt::Key_F2);
        // The database holds no note yet, so the numbering begins at 1.
        QCOMPARE(w->numero->text(), S("1"));
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 1);
        QCOMPARE(w->Registro().Texto(S("natureza")), S("VENDA"));
        // Changing the page is the reload that drops the empty line.
        Aba(w->paginas, S("Valores"));
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 0);
        // The line is gone from the table too, not merely from the view. The count covers the
        // whole table, which this test alone has filled.
        QCOMPARE(db_->conn().exec(S("select count(*) from nota2")).integer(0, 0), 0);
    }

    // F3 in the editing mode asks before deleting the focused line, and recomputes the totals;
    // leaving a typed amount of "Valores" recomputes them too; a failing recomputation shows
    // its error and the window goes on.
    void excluiLinhaERecalcula() {
        auto w = Abre(0);
        int recalculos = 0;
        bool falha = false;
        // Replaces the computation of the totals by a counter, which starts to throw once `falha`
        // is set further down.
        w->AtualizaValores = [&](TFrmEmitirNFE&) {
            ++recalculos;
            if (falha)
                throw Failure(S("sem totais"));
        };
        const qint64 n = NovaNota(*w, {{1}, {1}});
        Aba(w->paginas, S("Valores")); // the tab change reloads the lines
        Aba(w->paginas, S("Produtos"));
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 2);
        auto* grade = w->PaginaProdutos->GridProdutos;
        // Clicks the second line to make it the current one and to give the grid the focus, since
        // F3 acts on the focused line.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                          grade->visualRect(grade->model()->index(1, 0)).center());
        // Opening the note and changing pages may have recomputed already, so the test compares
        // with this count and not with zero.
        const int antes = recalculos;
        {
            // No has to leave both lines in place.
            test::ScriptedPrompts nao;
            nao.expect(S("Deseja Excluir Este Produto ?"), ui::PromptAnswer::No);
            Tecla(Qt::Key_F3);
            CONFERE(nao);
        }
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 2);
        test::ScriptedPrompts sim;
        sim.expect(S("Deseja Excluir Este Produto ?"), ui::PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        CONFERE(sim);
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 1);
        // Checked in the table as well, so the line was really deleted and not just taken out of
        // the grid.
        QCOMPARE(
            db_->conn().exec(S("select count(*) from nota2 where numero = :n"), {{S("n"), n}}).integer(0, 0),
            1);
        // `antes` was read before the refused question, so one more means that Yes recomputed once
        // and No did not recompute at all.
        QCOMPARE(recalculos, antes + 1);
        Aba(w->paginas, S("Valores"));
        Clica(w->PaginaValores->Campo(S("embalagem")));
        test::DigitaNoFoco(S("2,50"));
        // Read after the typing and before Tab, so the recomputation counted is the one caused by
        // leaving the field.
        const int antesValor = recalculos;
        Tecla(Qt::Key_Tab);
        QCOMPARE(recalculos, antesValor + 1);
        // The text "2,50" with its decimal comma is stored as 250 with two decimals, that is 2.50.
        QCOMPARE(w->Registro().Cabecalho().value(S("embalagem")).value<Decimal>(), Decimal(250, 2));
        // From here on the computation throws. The error must end in a box and not escape through
        // the key event.
        falha = true;
        test::ScriptedPrompts erro;
        erro.expect(S("sem totais"));
        Clica(w->PaginaValores->Campo(S("embalagem")));
        test::DigitaNoFoco(S("3,50"));
        Tecla(Qt::Key_Tab);
        CONFERE(erro);
        // After the error the window still changes pages and reloads its lines.
        Aba(w->paginas, S("Produtos"));
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 1);
    }

    // Return moves to the next control, except inside the memos.
    void enterAvanca() {
        auto w = Abre(0);
        w->PaginaProdutos->GridProdutos->setFocus();
        Tecla(Qt::Key_F2);
        Clica(w->emissao);
        Tecla(Qt::Key_Return);
        // Return acts like Tab here: from the issue date the focus goes on to the exit date.
        QCOMPARE(w->focusWidget(), w->data_saida);
        Aba(w->paginas, S("Informações Adicionais"));
        Clica(w->PaginaInformacoes->inf_adicionais);
        test::DigitaNoFoco(S("linha um"));
        Tecla(Qt::Key_Return);
        test::DigitaNoFoco(S("dois"));
        QCOMPARE(w->focusWidget(), w->PaginaInformacoes->inf_adicionais);
        // In the memo Return adds a line break and the focus stays. The text comes out in
        // capitals, although it was typed in small letters.
        QCOMPARE(w->PaginaInformacoes->inf_adicionais->toPlainText(), S("LINHA UM\nDOIS"));
    }

    // A recipient code that is no whole number is an unknown code.
    void codigoClienteInvalido_data() {
        QTest::addColumn<QString>("codigo");
        // Letters cannot be a code and 999 is well formed but not registered; both must end in the
        // same alert.
        QTest::newRow("letras") << S("ab");
        QTest::newRow("inexistente") << S("999");
    }
    void codigoClienteInvalido() {
        QFETCH(QString, codigo);
        auto w = Abre(0);
        w->PaginaProdutos->GridProdutos->setFocus();
        Tecla(Qt::Key_F2);
        // Confirms that F2 left the focus in the grid, so that entering and leaving the code field
        // below are real focus changes.
        QCOMPARE(QApplication::focusWidget(), w->PaginaProdutos->GridProdutos);
        w->codigo_cliente->setFocus();
        test::ScriptedPrompts prompts;
        prompts.expect(S("Código Não Encontrado !"));
        test::DigitaNoFoco(codigo);
        Tecla(Qt::Key_Tab);
        CONFERE(prompts);
        // The wrong code is cleared together with the name, so that no note can keep a code
        // without a customer.
        QCOMPARE(w->codigo_cliente->text(), QString());
        QCOMPARE(w->nome_cliente->text(), QString());
        // Tab does not get away: the focus returns to the code to be typed again.
        QCOMPARE(QApplication::focusWidget(), w->codigo_cliente);
    }

    // Cancelling the file dialog imports nothing, also after an earlier import.
    void cancelaDialogoDeArquivo() {
        auto w = Abre(0);
        QVERIFY(!w->cxButton7->isEnabled()); // no import yet
        QStringList importados;
        w->ImportarXmlTxt = [&](TFrmEmitirNFE&, const QString& a) { importados << a; };
        QString escolhido = S("/tmp/nota.xml");
        // Stands for the file dialog and returns the current value of `escolhido`; an empty text
        // means the dialog was cancelled.
        w->OpenDialog1 = [&](QWidget*) { return escolhido; };
        // The button starts disabled, so it is enabled by hand to reach its click handler.
        w->cxButton7->setEnabled(true);
        Clica(w->cxButton7);
        escolhido.clear();
        Clica(w->cxButton7);
        // The second click, with the dialog cancelled, must neither import an empty path nor
        // repeat the earlier file: the list still has one entry.
        QCOMPARE(importados, QStringList{S("/tmp/nota.xml")});
        // The caption and the enabled state are checked too, so the button is ready for another
        // import after both the finished and the cancelled one.
        QCOMPARE(w->cxButton7->text(), S("Importar XML ou TXT"));
        QVERIFY(w->cxButton7->isEnabled());
    }

    // The decimals of the settings reach the DANFE.
    void casasDoDanfe() {
        db_->conn().exec(S("update parametros_nota set casas_decimais_qtd = 4, casas_decimais = 5"));
        TConfigDanfe danfe;
        auto& c = db_->conn();
        test::GravaParametrosNFeTeste(c, 1, 1, 0);
        // The decimals have to be stored before the constructor, which reads them. Abre writes the
        // settings and builds the window in one go, leaving no room for this, so the steps are
        // spelled out here.
        c.exec(S("update parametros_nota set casas_decimais_qtd = 4, casas_decimais = 5"));
        TContextoEditorNFe x;
        x.danfe = &danfe;
        TFrmEmitirNFE w(c, std::move(x));
        // The quantity and the unit price have separate settings, with different values here so
        // that a swap would show.
        QCOMPARE(danfe.CasasDecimais.qCom, 4);
        QCOMPARE(danfe.CasasDecimais.vUnCom, 5);
        // Five decimals become five zeros after the point of the display format.
        QCOMPARE(w.Casas().formatoValorUn, S("#,#####0.00000"));
        // The grid shows the line's stored digits with the settings' decimals.
        test::NotaNFeTeste n;
        n.numero = 3;
        n.itens = {{1}};
        test::GravaNotaNFe(c, n);
        // The values use all the decimals allowed, four and five, so that any rounding on the way
        // would change the text.
        c.exec(S("update nota2 set qtd = 1234.5678, valor_un = 10.12345"));
        w.AbreNota(3);
        auto* g = w.PaginaProdutos->GridProdutos;
        // Passes the stored value through the column's delegate, which gives the text the grid
        // paints. A column without such a delegate gives an empty text and fails the comparison.
        const auto celula = [&](int coluna) {
            const auto* d = dynamic_cast<const QStyledItemDelegate*>(g->itemDelegateForColumn(coluna));
            return d ? d->displayText(g->model()->index(0, coluna).data(), QLocale()) : QString();
        };
        QCOMPARE(celula(3), S("10,12345"));
        // The quantity 1234.5678 is shown with a point for the thousands and a comma for its four
        // decimals.
        QCOMPARE(celula(4), S("1.234,5678"));
    }

    // Opened from the manager: shown read-only; "Alterar" only for a note not sent, voided or
    // cancelled.
    void abreNotaDoGerenciador_data() {
        // Each row sets a single column of the note's header, so the state of the Alterar button
        // can be traced to that column alone.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("alteravel");
        QTest::newRow("digitando") << S("status") << S("Em Digitação") << true;
        // A receipt number is enough to count as sent, whatever the status says.
        QTest::newRow("com recibo") << S("recibo_nfe") << S("351000000000001") << false;
        QTest::newRow("inutilizada") << S("inutilizado") << S("S") << false;
        QTest::newRow("cancelada") << S("cancela") << S("S") << false;
    }
    void abreNotaDoGerenciador() {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(bool, alteravel);
        test::NotaNFeTeste n;
        n.numero = 12;
        n.cabecalho = {{coluna, valor}, {S("codigo_cliente"), cliente_}, {S("nome_cliente"), S("ANA")}};
        n.itens = {{1}};
        n.volumes = {S("CAIXA")};
        // The note is stored before the window opens, as one picked in the manager would be.
        test::GravaNotaNFe(db_->conn(), n);
        auto w = Abre(0);
        w->AbreNota(12);
        QCOMPARE(w->numero->text(), S("12"));
        QCOMPARE(w->nome_cliente->text(), S("ANA"));
        QCOMPARE(w->Registro().produtos_nota.rowCount(), 1);
        // The transport volumes are loaded with the note, not only its header and products.
        QCOMPARE(w->Registro().Trans_volumes.rowCount(), 1);
        QVERIFY(!w->salvar->isEnabled());
        // In the browsing mode the fields are locked as well, not just the save button.
        QVERIFY(!w->codigo_cliente->isEnabled());
        QCOMPARE(w->alterar->isEnabled(), alteravel);
    }

    // F6 in the recipient code runs the customer lookup; the chosen row fills code and name and
    // the focus goes to the item button.
    void pesquisaCliente() {
        auto w = Abre(0);
        w->PaginaProdutos->GridProdutos->setFocus();
        Tecla(Qt::Key_F2);
        Clica(w->codigo_cliente);
        QString titulo;
        // The first function opens the lookup with F6; the second works inside it while it is
        // open: it types the start of the name and confirms the row found.
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("AN"));
                                     j.confirmar->click();
                                 }));
        // The title ends in a blank, which is part of the text compared.
        QCOMPARE(titulo, S("Pesquisa De Clientes "));
        QCOMPARE(w->codigo_cliente->text(), QString::number(cliente_));
        QCOMPARE(w->nome_cliente->text(), S("ANA"));
        // With the customer chosen the clerk's next step is the first product, so the focus skips
        // the fields between.
        QCOMPARE(w->focusWidget(), w->PaginaProdutos->Incluir);
    }
};

QTEST_MAIN(TstEmitirNFE)
#include "tst_emitirnfe.moc"
