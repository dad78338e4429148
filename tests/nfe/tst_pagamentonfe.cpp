/*
 * Works the payment side of the NF-e editor with simulated clicks and keys, then checks both the
 * widgets and the stored rows. The usual path is a note written by Nota, the editor opened on it
 * by Altera, an action on a payment tab, and a look at nota1 or nota3. Keys go to the widget that
 * holds the focus, so each step relies on where the one before left it. Expected alerts are
 * scripted before the action that raises them and checked afterwards. The payment check and the
 * change calculation are also tested directly, without the editor.
 */
#include "nfe/PagamentoNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/PaginasPagamentoNFe.h"
#include "nfe/RecalcularNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Format.h"
#include "shell/EditorValor.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The text must be a valid number in screen format, with a decimal comma, because the parse result
// is dereferenced unchecked.
Decimal D(const char* t) {
    return *parseScreenDecimal(QString::fromUtf8(t));
}
// Wraps the Decimal in a QVariant, the form in which header values and SQL parameters are passed.
QVariant V(const char* t) {
    return QVariant::fromValue(D(t));
}
// Looks up the focused widget at each call, so some widget of the active window must have the
// focus.
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}
// The note's installments as "due=value" lines, by key.
QStringList Parcelas(db::Connection& c, qint64 numero, int loja = 1) {
    // Filtered by store as well as number, since two stores may each have a note with the same
    // number.
    const auto r =
        c.exec(S("select vencimento, valor from nota3 where numero = :n and loja = :l order by pk"),
               {{S("n"), numero}, {S("l"), loja}});
    QStringList l;
    // Due date and value must both be set, as each is dereferenced. A row due on 9 February 2025
    // with 33.34 reads "09/02/2025=33,34".
    for (int i = 0; i < r.rows(); ++i)
        l << formatDate(*r.date(i, 0)) + u'=' + formatDecimal(*r.decimal(i, 1), 2, Rounding::HalfEven);
    return l;
}
// Builds the insert with one column per day count: two entries give the columns descricao, parc1,
// parc2 and the placeholders :d, :p1, :p2. Columns beyond the list are not mentioned in the
// statement.
void Plano(db::Connection& c, const QString& nome, const QList<int>& dias) {
    db::Params p{{S("d"), nome}};
    QStringList cols{S("descricao")}, marcas{S(":d")};
    for (int k = 0; k < dias.size(); ++k) {
        cols << S("parc%1").arg(k + 1);
        marcas << S(":p%1").arg(k + 1);
        p.append({S("p%1").arg(k + 1), dias[k]});
    }
    c.exec(S("insert into parcelas (") + cols.join(u',') + S(") values (") + marcas.join(u',') + u')', p);
}
} // namespace

// The payment of an NF-e in the editor, worked as the clerk does: the payment type, the plan
// chosen on "Parcelas", the cash typed on "A Vista", F7 to save. The totals are the stored ones:
// their recomputation has its own tests.
class TstPagamentoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Key of the customer registered by init, renewed with each new database and put in the header
    // of the notes.
    qint64 cliente_ = 0;

    // Stores a note with one item and returns its number; without numero the helper picks one. In
    // tipo, "0" is Vista, "1" Prazo and "2" Outro. Each date in parcelas becomes an installment of
    // 10,00 whatever the note's value, which is why notes of 0,00 and 100,00 show the same seeded
    // line in the tests below.
    qint64 Nota(const char* valor, const char* tipo, int loja = 1, QList<QDate> parcelas = {},
                std::optional<qint64> numero = std::nullopt, db::Params extra = {}) {
        test::NotaNFeTeste n;
        n.numero = numero;
        n.loja = loja;
        // The issue date is fixed because the plans count their days from it: 30 days from 10
        // January 2025 is 09/02/2025.
        n.cabecalho = {{S("emissao"), QDate(2025, 1, 10)},
                       {S("tipo"), S(tipo)},
                       {S("valor_nota"), V(valor)},
                       {S("codigo_cliente"), cliente_},
                       {S("nome_cliente"), S("ANA")},
                       {S("frete"), S("3")},
                       {S("finalidade"), 0},
                       {S("tipo_se"), S("S")}};
        n.cabecalho << extra;
        n.itens = {{1}};
        n.parcelas = parcelas;
        return test::GravaNotaNFe(db_->conn(), n);
    }
    // The editor on a stored note, altered ("Alterar" clicked) or only browsed.
    std::unique_ptr<TFrmEmitirNFE> Altera(qint64 numero, int loja = 1, bool altera = true) {
        auto& c = db_->conn();
        test::GravaParametrosNFeTeste(c, 1, loja, 0);
        TContextoEditorNFe x;
        x.loja = loja;
        // The editor's clock stands on the issue date, so no result depends on the day the tests
        // run.
        x.agora = [] { return QDateTime(QDate(2025, 1, 10), QTime(10, 0)); };
        auto w = std::make_unique<TFrmEmitirNFE>(c, std::move(x));
        // Both hooks do nothing here: the stored totals stay as seeded, and saving does not go on
        // to generate the document. A test that wants the real recomputation sets AtualizaValores
        // again after this call.
        w->AtualizaValores = [](TFrmEmitirNFE&) {};
        w->GerarNFE = [](TFrmEmitirNFE&) {};
        // The window has to be active before any key is sent, since without an active window there
        // is no focus widget.
        test::MostraAtiva(*w);
        w->AbreNota(numero);
        if (altera)
            QTest::mouseClick(w->alterar, Qt::LeftButton);
        return w;
    }
    // Relies on the tab click moving the focus into the plan list; the description is then typed
    // there and Return confirms it. The note must be open for alteration.
    void EscolhePlano(TFrmEmitirNFE& w, const QString& plano) {
        test::ClicaAba(w.paginas, S("Parcelas"));
        QCOMPARE(QApplication::focusWidget(), w.PaginaParcelas->lista_parcelas);
        test::DigitaNoFoco(plano);
        Tecla(Qt::Key_Return);
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        auto& c = db_->conn();
        cliente_ = test::CadastrosNotaNFeTeste(c);
        Plano(c, S("30/60/90"), {30, 60, 90});
        Plano(c, S("30 DIAS"), {30});
        // Begins with 0 days, so its first installment falls due on the issue date itself.
        Plano(c, S("3X"), {0, 30, 60});
        Plano(c, S("6X"), {30, 60, 90, 120, 150, 180});
        // Thirteen entries on purpose: the last one, 390 days, must not become an installment.
        Plano(c, S("12X"), {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360, 390});
    }
    void cleanup() { db_.reset(); }

    // The plan chosen in the list makes the installments, the share to the cent with the
    // difference to the first (positive) or the last (negative).
    void parcelasDoPlano_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<QStringList>("parcelas");
        // 100,00 / 3 rounds to 33,33, and three of them make 99,99. The missing 0,01 goes to the
        // first, giving 33,34.
        QTest::newRow("tres, diferença à primeira")
            << S("100,00") << S("30/60/90")
            << QStringList{S("09/02/2025=33,34"), S("11/03/2025=33,33"), S("10/04/2025=33,33")};
        QTest::newRow("uma só") << S("57,31") << S("30 DIAS") << QStringList{S("09/02/2025=57,31")};
        QTest::newRow("10 em 3") << S("10,00") << S("3X")
                                 << QStringList{S("10/01/2025=3,34"), S("09/02/2025=3,33"),
                                                S("11/03/2025=3,33")};
        // 100,00 / 6 rounds up to 16,67, and six of them make 100,02. The 0,02 too much comes off
        // the last, leaving 16,65.
        QTest::newRow("100 em 6, diferença à última")
            << S("100,00") << S("6X")
            << QStringList{S("09/02/2025=16,67"), S("11/03/2025=16,67"), S("10/04/2025=16,67"),
                           S("10/05/2025=16,67"), S("09/06/2025=16,67"), S("09/07/2025=16,65")};
        // The value is divided by twelve, not by the thirteen entries of the plan: 12,00 / 12 =
        // 1,00 with no difference to place. The plan is typed as "12x", so the case of the letters
        // does not matter.
        QTest::newRow("no máximo doze")
            << S("12,00") << S("12x")
            << QStringList{S("09/02/2025=1,00"), S("11/03/2025=1,00"), S("10/04/2025=1,00"),
                           S("10/05/2025=1,00"), S("09/06/2025=1,00"), S("09/07/2025=1,00"),
                           S("08/08/2025=1,00"), S("07/09/2025=1,00"), S("07/10/2025=1,00"),
                           S("06/11/2025=1,00"), S("06/12/2025=1,00"), S("05/01/2026=1,00")};
    }
    void parcelasDoPlano() {
        QFETCH(QString, valor);
        QFETCH(QString, plano);
        QFETCH(QStringList, parcelas);
        // Starts with an installment from 2020, so the comparison also shows that choosing a plan
        // replaces the old rows instead of adding to them.
        const qint64 n = Nota(valor.toUtf8().constData(), "1", 1, {QDate(2020, 1, 1)});
        auto w = Altera(n);
        // Nothing is scripted, as a valid plan is taken without an alert.
        test::ScriptedPrompts prompts;
        EscolhePlano(*w, plano);
        CONFERE(prompts);
        QCOMPARE(Parcelas(db_->conn(), n), parcelas);
        // The grid has to follow the table at once, without the note being opened again.
        QCOMPARE(w->PaginaParcelas->GridParcelas->model()->rowCount(), parcelas.size());
        QCOMPARE(w->PaginaParcelas->GridParcelas->model()->headerData(0, Qt::Horizontal).toString(),
                 S("Vencimento"));
    }

    // The plan list is read again each time the focus enters it: a plan registered meanwhile is
    // there, in the order of the descriptions.
    void listaRelida() {
        const qint64 n = Nota("10,00", "1");
        auto w = Altera(n);
        test::ClicaAba(w->paginas, S("Parcelas"));
        auto* l = w->PaginaParcelas->lista_parcelas;
        // The five plans registered by init.
        QCOMPARE(l->count(), 5);
        QCOMPARE(l->itemText(0), S("12X"));
        Plano(db_->conn(), S("15 dias"), {15});
        // The click on the grid takes the focus away and Backtab brings it back into the list;
        // that return is what makes the list read the table again.
        QTest::mouseClick(w->PaginaParcelas->GridParcelas->viewport(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), l);
        QCOMPARE(l->count(), 6);
        QCOMPARE(l->itemText(0), S("12X"));
        // Registered as "15 dias" but shown in capitals, between "12X" and the plans starting with
        // 3.
        QCOMPARE(l->itemText(1), S("15 DIAS"));
        // Chosen with the mouse in the open list: the list is not read again under the choice.
        QTest::mouseClick(w->PaginaParcelas->GridParcelas->viewport(), Qt::LeftButton);
        // Aims at the arrow near the right edge, to open the list and not just put the cursor in
        // its text.
        QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(l->width() - 6, l->height() / 2));
        // The list opens through the event loop, so its visibility is polled rather than tested at
        // once.
        QTRY_VERIFY(l->view()->isVisible());
        auto* v = l->view();
        QTest::qWait(QApplication::doubleClickInterval() +
                     50); // a release at once belongs to the opening click
        // Row 1 is "15 DIAS". Filling the list again at this point could lose the choice being
        // made.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
        QTRY_VERIFY(!v->isVisible());
        QCOMPARE(l->currentText(), S("15 DIAS"));
        // One installment with the whole value, 15 days after 10 January.
        QCOMPARE(Parcelas(db_->conn(), n), QStringList{S("25/01/2025=10,00")});
    }

    // With the note's own recomputation: a line of 100,00 makes a note of 100,00, whose plan is
    // chosen and saved; a row of the installments clicked fills "Recalcular".
    void notaAPrazoRecalculada() {
        test::NotaNFeTeste nota;
        // The stored value is 0,00, so the plan can be accepted only if the recomputation first
        // brings the note to 100,00; otherwise the alert for a note without value would appear.
        nota.cabecalho = {
            {S("emissao"), QDate(2025, 1, 10)}, {S("tipo"), S("1")},  {S("codigo_cliente"), cliente_},
            {S("nome_cliente"), S("ANA")},      {S("frete"), S("3")}, {S("finalidade"), 0},
            {S("valor_nota"), V("0,00")}};
        nota.itens = {{1}};
        const qint64 n = test::GravaNotaNFe(db_->conn(), nota);
        // Gives the item 1 x 100,00 directly in the table, before the editor loads the note.
        db_->conn().exec(S("update nota2 set qtd = 1, valor_un = 100, valor_total = 100 where numero = :n"),
                         {{S("n"), n}});
        auto w = Altera(n);
        // Puts the real recomputation in place of the empty hook set by Altera, before the plan is
        // chosen.
        w->AtualizaValores = [](TFrmEmitirNFE& j) { j.AtualizaValoresNota(); };
        test::ScriptedPrompts prompts;
        EscolhePlano(*w, S("30/60/90"));
        CONFERE(prompts);
        QCOMPARE(Parcelas(db_->conn(), n),
                 (QStringList{S("09/02/2025=33,34"), S("11/03/2025=33,33"), S("10/04/2025=33,33")}));
        auto* g = w->PaginaParcelas->GridParcelas;
        // Clicks the second row, so the values expected in the group are those of the second
        // installment and not of the first.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 0)).center());
        QCOMPARE(w->GrupoRecalcular->data_parcela->text(), S("11/03/2025"));
        QCOMPARE(w->GrupoRecalcular->valor_parcela->text(), S("33,33"));
        // The group is one widget held by the editor, and at this point it must sit on the
        // "Parcelas" page.
        QCOMPARE(w->GrupoRecalcular->parentWidget(), w->PaginaParcelas->Pagina());
        // A fresh script for the save, which is expected to go through without an alert.
        test::ScriptedPrompts salva;
        Tecla(Qt::Key_F7);
        CONFERE(salva);
        const auto r =
            db_->conn().exec(S("select status, valor_nota from nota1 where numero = :n"), {{S("n"), n}});
        QCOMPARE(r.text(0, 0), S("Gerada"));
        QCOMPARE(*r.decimal(0, 1), D("100,00"));
    }

    // A note without value, a plan removed since the list was filled and a text that is no plan
    // leave the installments as they were.
    void planoRecusado_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<bool>("removido");
        QTest::addColumn<QString>("alerta");
        QTest::newRow("sem valor") << S("0,00") << S("30 DIAS") << false << S("Nota Sem Valor !");
        QTest::newRow("plano removido")
            << S("10,00") << S("30 DIAS") << true << S("Tipo Parcelamento Não Selecionado !");
        // No alert is expected: a text that matches no plan is passed over in silence.
        QTest::newRow("texto que não é plano") << S("10,00") << S("45 DIAS") << false << QString();
    }
    void planoRecusado() {
        QFETCH(QString, valor);
        QFETCH(QString, plano);
        QFETCH(bool, removido);
        QFETCH(QString, alerta);
        const qint64 n = Nota(valor.toUtf8().constData(), "1", 1, {QDate(2020, 1, 1)});
        auto w = Altera(n);
        test::ClicaAba(w->paginas, S("Parcelas"));
        // Deleted only after the tab click has filled the list, so the plan can still be picked
        // there although its row is gone.
        if (removido)
            db_->conn().exec(S("delete from parcelas where descricao = :d"), {{S("d"), plano}});
        test::ScriptedPrompts prompts;
        // Scripted before Return is pressed, because the alert comes up while that key is being
        // handled.
        if (!alerta.isEmpty())
            prompts.expect(alerta);
        test::DigitaNoFoco(plano);
        Tecla(Qt::Key_Return);
        CONFERE(prompts);
        // The seeded installment must survive unchanged in all three cases.
        QCOMPARE(Parcelas(db_->conn(), n), QStringList{S("01/01/2020=10,00")});
    }

    // With two stores the plan of note 5 of store 2 leaves note 5 of store 1 alone; so does the
    // change of store 2's payment type, which deletes its installments at once.
    void duasLojas() {
        // Both notes have number 5 and differ only in the store, so a statement that filters by
        // number alone would touch both.
        Nota("100,00", "1", 1, {QDate(2020, 1, 1)}, 5);
        Nota("100,00", "1", 2, {QDate(2020, 1, 1)}, 5);
        auto w = Altera(5, 2);
        EscolhePlano(*w, S("30/60/90"));
        QCOMPARE(Parcelas(db_->conn(), 5, 2).size(), 3);
        QCOMPARE(Parcelas(db_->conn(), 5, 1), QStringList{S("01/01/2020=10,00")});
        // "Prazo" to "Vista" with the keyboard: the installments go before any save, the
        // "A Vista" tab replaces "Parcelas".
        w->tipo->setFocus();
        // One step up in the type list, from Prazo to Vista.
        Tecla(Qt::Key_Up);
        QCOMPARE(w->tipo->currentText(), S("Vista"));
        // Already gone from the table although F7 was not pressed.
        QCOMPARE(Parcelas(db_->conn(), 5, 2), QStringList());
        QCOMPARE(Parcelas(db_->conn(), 5, 1), QStringList{S("01/01/2020=10,00")});
        QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), S("A Vista"));
        // The old plan is cleared from the list as well, so it no longer shows a choice whose
        // installments were deleted.
        QCOMPARE(w->PaginaParcelas->lista_parcelas->currentText(), QString());
    }

    // "Outro" deletes the installments too and leaves a payment tab for "Valores"; "Prazo" keeps
    // them.
    void tipoOutro() {
        // A cash note that has an installment all the same, so it can be seen which change of type
        // keeps the row and which deletes it.
        const qint64 n = Nota("10,00", "0", 1, {QDate(2020, 1, 1)});
        auto w = Altera(n);
        // Starts on a payment tab, since the test is about where the editor goes when the type no
        // longer fits the tab shown.
        test::ClicaAba(w->paginas, S("A Vista"));
        w->tipo->setFocus();
        Tecla(Qt::Key_Down); // Prazo: the tab goes to "Parcelas"
        QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), S("Parcelas"));
        QCOMPARE(Parcelas(db_->conn(), n).size(), 1);
        // The focus is put back on the type so that the next Down reaches it and not a widget of
        // the tab just opened.
        w->tipo->setFocus();
        Tecla(Qt::Key_Down); // Outro
        QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), S("Valores"));
        QCOMPARE(Parcelas(db_->conn(), n), QStringList());
    }

    // The guard of the payment tabs, case by case, in both modes.
    void guardaDasAbas_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("mostrada");
        QTest::addColumn<QString>("alerta");
        QTest::addColumn<bool>("alterada");
        // Each of the six pairs of type and tab runs twice, browsing and altering, with the same
        // tab and alert expected; the suffix keeps the row names distinct.
        for (bool alterada : {false, true}) {
            const char* m = alterada ? " alterando" : " navegando";
            QTest::newRow(qPrintable(S("parcelas/vista") + S(m)))
                << S("0") << S("Parcelas") << S("A Vista") << S("Nota A Vista !") << alterada;
            // With "Outro" neither payment tab fits, so the editor falls back to "Produtos"
            // instead of the other payment tab.
            QTest::newRow(qPrintable(S("parcelas/outro") + S(m)))
                << S("2") << S("Parcelas") << S("Produtos") << S("Nota Sem Tipo De Pagto !") << alterada;
            QTest::newRow(qPrintable(S("parcelas/prazo") + S(m)))
                << S("1") << S("Parcelas") << S("Parcelas") << QString() << alterada;
            QTest::newRow(qPrintable(S("vista/prazo") + S(m)))
                << S("1") << S("A Vista") << S("Parcelas") << S("Nota A Prazo !") << alterada;
            QTest::newRow(qPrintable(S("vista/outro") + S(m)))
                << S("2") << S("A Vista") << S("Produtos") << S("Nota Sem Tipo De Pagto !") << alterada;
            QTest::newRow(qPrintable(S("vista/vista") + S(m)))
                << S("0") << S("A Vista") << S("A Vista") << QString() << alterada;
        }
    }
    void guardaDasAbas() {
        QFETCH(QString, tipo);
        QFETCH(QString, aba);
        QFETCH(QString, mostrada);
        QFETCH(QString, alerta);
        QFETCH(bool, alterada);
        const qint64 n = Nota("10,00", tipo.toLatin1().constData());
        auto w = Altera(n, 1, alterada);
        test::ScriptedPrompts prompts;
        if (!alerta.isEmpty())
            prompts.expect(alerta);
        test::ClicaAba(w->paginas, aba);
        CONFERE(prompts);
        QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), mostrada);
        // Holds in both modes, and also when the editor was sent here after a click on "Parcelas".
        if (mostrada == u"A Vista")
            QCOMPARE(QApplication::focusWidget(), w->PaginaAVista->Meio(S("dinheiro")));
        // The focus in the plan list is required only while altering, the mode in which a plan can
        // be chosen.
        if (mostrada == u"Parcelas" && alterada)
            QCOMPARE(QApplication::focusWidget(), w->PaginaParcelas->lista_parcelas);
    }

    // The cash split: 50,00 against 100,00 is a debit and cannot be saved; 120,00 leaves 20,00 of
    // change and can.
    void trocoEDebito() {
        const qint64 n = Nota("100,00", "0");
        auto w = Altera(n);
        test::ClicaAba(w->paginas, S("A Vista"));
        // The tab click has already put the focus in the cash field, so the amount can be typed
        // straight away.
        test::DigitaNoFoco(S("50,00"));
        // Leaving the field brings the change up to date: 50,00 - 100,00 = -50,00, and the label
        // turns to "Débito".
        Tecla(Qt::Key_Tab);
        QCOMPARE(w->PaginaAVista->lblTroco->text(), S("Débito"));
        QCOMPARE(w->PaginaAVista->troco->text(), S("-50,00"));
        test::ScriptedPrompts prompts;
        // Two alerts in this order: first the reason, then the general notice that the operation
        // failed.
        prompts.expect(S("Nota A Vista Não Pode Deixar Débito !"))
            .expect(S("Não Foi Possivel Executar A Operação !"));
        Tecla(Qt::Key_F7);
        CONFERE(prompts);
        // The refused save leaves the note in alteration, with the focus on the cash field to be
        // corrected.
        QVERIFY(w->salvar->isEnabled());
        QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), S("A Vista"));
        QCOMPARE(QApplication::focusWidget(), w->PaginaAVista->Meio(S("dinheiro")));
        // The status is still null, so nothing of the refused save reached the header.
        QVERIFY(
            db_->conn().exec(S("select status from nota1 where numero = :n"), {{S("n"), n}}).isNull(0, 0));

        // Selects the old amount so that the new one replaces it instead of being added to its
        // digits.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        test::DigitaNoFoco(S("120,00"));
        Tecla(Qt::Key_Tab);
        QCOMPARE(w->PaginaAVista->lblTroco->text(), S("Troco"));
        QCOMPARE(w->PaginaAVista->troco->text(), S("20,00"));
        test::ScriptedPrompts ok;
        Tecla(Qt::Key_F7);
        CONFERE(ok);
        const auto r =
            db_->conn().exec(S("select status, dinheiro, troco from nota1 where numero = :n"), {{S("n"), n}});
        // After the save the table holds the amount received, 120,00, and the change, 120,00 -
        // 100,00 = 20,00.
        QCOMPARE(r.text(0, 0), S("Gerada"));
        QCOMPARE(*r.decimal(0, 1), D("120,00"));
        QCOMPARE(*r.decimal(0, 2), D("20,00"));
    }

    // Installments that do not add up to the note are refused at the save; a credit note whose
    // plan was chosen passes.
    void parcelasNaSalva() {
        // A credit note stored without installments, for the first refusal.
        const qint64 n = Nota("100,00", "1");
        auto w = Altera(n);
        test::ScriptedPrompts semParcelas;
        semParcelas.expect(S("Parcelas Não Informadas !"))
            .expect(S("Não Foi Possivel Executar A Operação !"));
        Tecla(Qt::Key_F7);
        CONFERE(semParcelas);
        // The refusal itself opens the way to the fix: the focus is in the plan list without a
        // click on the tab.
        QCOMPARE(QApplication::focusWidget(), w->PaginaParcelas->lista_parcelas);
        EscolhePlano(*w, S("30/60/90"));
        // Changed behind the editor's back to 3 x 33,33 = 99,99, so the save must compare the
        // stored rows and not what it saw when the plan was chosen.
        db_->conn().exec(S("update nota3 set valor = 33.33 where numero = :n"), {{S("n"), n}});
        test::ScriptedPrompts soma;
        soma.expect(S("Soma Das Parcelas Não Confere Com O Total Da Nota !"))
            .expect(S("Não Foi Possivel Executar A Operação !"));
        Tecla(Qt::Key_F7);
        CONFERE(soma);
        // Raising the row with the lowest key by 0,01 gives 33,34 + 33,33 + 33,33 = 100,00, and
        // the same F7 now passes.
        db_->conn().exec(S("update nota3 set valor = 33.34 where numero = :n and pk = (select min(pk) from "
                           "nota3 where numero = :n)"),
                         {{S("n"), n}});
        test::ScriptedPrompts ok;
        Tecla(Qt::Key_F7);
        CONFERE(ok);
        QCOMPARE(db_->conn().exec(S("select status from nota1 where numero = :n"), {{S("n"), n}}).text(0, 0),
                 S("Gerada"));
    }

    // The payment check, its messages in their order and the free-of-charge rule.
    void confere_data() {
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<bool>("itens");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<int>("finalidade");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QStringList>("parcelas");
        QTest::addColumn<QString>("mensagem");
        const QString semCli = S("Código Do Cliente Não Foi Informado !");
        // Customer, items and value are all missing, and the customer is reported: only the first
        // failure comes back.
        QTest::newRow("sem cliente nem itens") << false << false << S("0,00") << S("0") << S("5102") << 0
                                               << S("0,00") << QStringList() << semCli;
        QTest::newRow("sem itens") << true << false << S("10,00") << S("0") << S("5102") << 0 << S("10,00")
                                   << QStringList() << S("Nota Sem Produtos !");
        QTest::newRow("sem valor") << true << true << S("0,00") << S("0") << S("5102") << 0 << S("0,00")
                                   << QStringList() << S("Nota Sem Valor !");
        // CFOP 5910 lifts the demand for a value; as a cash note with 0,00 paid against 0,00 it
        // leaves no debit either, so it passes.
        QTest::newRow("5910 gratuita") << true << true << S("0,00") << S("0") << S("5910") << 0 << S("0,00")
                                       << QStringList() << QString();
        // 6910 lifts the demand for a value too, but the rules of the payment type still hold: a
        // "Prazo" note needs installments even at 0,00.
        QTest::newRow("6910 gratuita") << true << true << S("0,00") << S("1") << S("6910") << 0 << S("0,00")
                                       << QStringList() << S("Parcelas Não Informadas !");
        // Here finalidade 1 allows the zero value while the CFOP is an ordinary one; type "2" then
        // asks for no payment details.
        QTest::newRow("complementar") << true << true << S("0,00") << S("2") << S("5102") << 1 << S("0,00")
                                      << QStringList() << QString();
        // One cent short, 99,99 - 100,00 = -0,01, is already a debit; the next row pays the exact
        // amount and passes.
        QTest::newRow("débito") << true << true << S("100,00") << S("0") << S("5102") << 0 << S("99,99")
                                << QStringList() << S("Nota A Vista Não Pode Deixar Débito !");
        QTest::newRow("à vista exato") << true << true << S("100,00") << S("0") << S("5102") << 0
                                       << S("100,00") << QStringList() << QString();
        QTest::newRow("prazo sem parcelas") << true << true << S("100,00") << S("1") << S("5102") << 0
                                            << S("0,00") << QStringList() << S("Parcelas Não Informadas !");
        // 50,00 + 49,99 = 99,99: a difference of one cent is refused, there is no tolerance.
        QTest::newRow("parcelas não conferem") << true << true << S("100,00") << S("1") << S("5102") << 0
                                               << S("0,00") << QStringList{S("50,00"), S("49,99")}
                                               << S("Soma Das Parcelas Não Confere Com O Total Da Nota !");
        QTest::newRow("parcelas conferem") << true << true << S("100,00") << S("1") << S("5102") << 0
                                           << S("0,00") << QStringList{S("50,00"), S("50,00")} << QString();
        QTest::newRow("outro") << true << true << S("100,00") << S("2") << S("5102") << 0 << S("0,00")
                               << QStringList() << QString();
    }
    void confere() {
        QFETCH(bool, cliente);
        QFETCH(bool, itens);
        QFETCH(QString, valor);
        QFETCH(QString, tipo);
        QFETCH(QString, cfop);
        QFETCH(int, finalidade);
        QFETCH(QString, dinheiro);
        QFETCH(QStringList, parcelas);
        QFETCH(QString, mensagem);
        auto& c = db_->conn();
        test::NotaNFeTeste nota;
        nota.cabecalho = {{S("tipo"), tipo},
                          {S("valor_nota"), QVariant::fromValue(*parseScreenDecimal(valor))},
                          {S("dinheiro"), QVariant::fromValue(*parseScreenDecimal(dinheiro))},
                          {S("finalidade"), finalidade}};
        // Without a customer the column is left out of the header altogether rather than set to
        // zero.
        if (cliente)
            nota.cabecalho.append({S("codigo_cliente"), cliente_});
        // The row's CFOP goes on the second item only, while the first keeps the default of
        // ItemNotaTeste, so a check that looked at the first item alone would miss it.
        if (itens) {
            test::ItemNotaTeste i{1};
            i.cfop = cfop;
            nota.itens = {test::ItemNotaTeste{1}, i};
        }
        const qint64 n = test::GravaNotaNFe(c, nota);
        // Only number and value are given, no due date, since these cases turn on the presence and
        // the sum of the installments.
        for (const QString& p : parcelas)
            nfe::InsereNumerado(
                c, S("nota3"), S("pk"), 1,
                {{S("numero"), n}, {S("valor"), QVariant::fromValue(*parseScreenDecimal(p))}});
        nfe::TRegistroNFe r(c, 1);
        QVERIFY(r.CarregaCabecalho(n));
        // The header was stored without troco, so the change is worked out on the loaded header
        // before the check is run.
        nfe::CalculaTroco(r.Cabecalho());
        const auto f = nfe::ConferePagamento(r);
        // An empty result means no objection and is compared as an empty message.
        QCOMPARE(f ? f->mensagem : QString(), mensagem);
    }

    // The cash step for a type other than "Vista" zeroes the seven cash fields.
    void caixaZeradaForaDaVista() {
        // A credit note with leftovers of a cash payment, which the calculation must clear.
        nfe::TCabecalhoNFe cab{{S("tipo"), S("1")},
                               {S("dinheiro"), V("5,00")},
                               {S("troco"), V("1,00")},
                               {S("valor_nota"), V("4,00")}};
        nfe::CalculaTroco(cab);
        // Covers the means that were not in the header too; these must also read as zero.
        for (const QString& m : nfe::MeiosAVista() + QStringList{S("troco")})
            QCOMPARE(cab.value(m).value<Decimal>(), Decimal());
        // Reuses the same header: dinheiro is zero since the first calculation, so only the two
        // means inserted next count.
        cab.insert(S("tipo"), S("0"));
        cab.insert(S("cartao"), V("2,005"));
        cab.insert(S("outros"), V("2,005"));
        // A half goes to the even cent: 2,005 becomes 2,00 and 4,015 becomes 4,02, so the change
        // is 4,00 - 4,02 = -0,02. Without rounding first it would be 4,010 - 4,015 = -0,005.
        cab.insert(S("valor_nota"), V("4,015"));
        nfe::CalculaTroco(cab);
        // Each means to the cent first (2,00 + 2,00), the value too (4,02).
        QCOMPARE(cab.value(S("troco")).value<Decimal>(), D("-0,02"));
    }
};

// Needs the full QApplication, as the tests show windows and send them mouse and key events.
QTEST_MAIN(TstPagamentoNFe)
#include "tst_pagamentonfe.moc"
