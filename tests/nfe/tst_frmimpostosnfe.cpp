/*
 * Checks the tax arithmetic of an NF-e line in two ways: directly on a column-to-value map through
 * AlteraImposto, and through the dialog opened over a line stored in nota2. The table cases build
 * a map, apply field changes in order and compare the resulting columns. The dialog cases rely on
 * Editor(), which stores a note with one line and opens it for alteration, and on NoDialogo(),
 * which queues the steps before the modal dialog starts its own event loop. Outcomes are read from
 * the widgets and from the nota2 row, since the two may differ until the clerk confirms.
 */
#include "nfe/GradeItensNFe.h"
#include "nfe/ImpostosLinhaNFe.h"
#include "nfe/PaginasNFe.h"
#include "nfe/RegistroNFe.h"
#include "nfe/uFrmEmitirNFE.h"
#include "nfe/uFrmImpostosNFe.h"
#include "platform/core/Format.h"
#include "shell/EditorValor.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal D(const QString& t) {
    return *parseScreenDecimal(t);
}
// "coluna=valor" pairs: a value that reads as an amount is one, anything else a text.
nfe::TLinhaImpostos Linha(const QStringList& pares) {
    nfe::TLinhaImpostos l;
    for (const QString& p : pares) {
        const QString col = p.section(u'=', 0, 0), v = p.section(u'=', 1);
        const auto d = parseScreenDecimal(v);
        l.insert(col, d ? QVariant::fromValue(*d) : QVariant(v));
    }
    return l;
}
// A field typed as the clerk does: clicked, its text replaced, Tab to leave it.
void Digita(QWidget* campo, const QString& texto) {
    QTest::mouseClick(campo, Qt::LeftButton);
    // Ctrl+A selects the old text, so the typing replaces it rather than adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    test::DigitaNoFoco(texto);
    // Leaving the field is part of the entry: callers read the recomputed fields as soon as this
    // returns.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}
// The whole row as one text, so a change in any column makes two snapshots differ.
QString Foto(db::Connection& c, qint64 pk) {
    return c.exec(S("select t::text from nota2 t where pk = :p"), {{S("p"), pk}}).text(0, 0);
}
} // namespace

// The per-line tax dialog: its recomputations as a table, and the dialog worked by keys and
// clicks over a stored line.
class TstFrmImpostosNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

    // A note with one product line of `total`; the editor altering it.
    std::unique_ptr<TFrmEmitirNFE> Editor(qint64& pk, const char* total, db::Params cabecalho = {},
                                          db::Params linha = {}, bool semTipoIpi = false) {
        auto& c = db_->conn();
        test::GravaParametrosNFeTeste(c, 1, 1, 0);
        c.exec(S("update parametros_nota set geral_regimecrt = 2"));
        test::NotaNFeTeste n;
        n.cabecalho = cabecalho;
        const qint64 numero = test::GravaNotaNFe(c, n);
        linha.append({S("numero"), numero});
        linha.append({S("p_s"), S("P")});
        linha.append({S("codigo_produto"), 1});
        linha.append({S("valor_total"), QVariant::fromValue(D(S(total)))});
        pk = nfe::InsereNumerado(c, S("nota2"), S("pk"), 1, linha);
        // A line from before the IPI type existed: none chosen.
        if (semTipoIpi)
            c.exec(S("update nota2 set ipi_tipo_calculo = null where pk = :p"), {{S("p"), pk}});
        TContextoEditorNFe x;
        auto w = std::make_unique<TFrmEmitirNFE>(c, std::move(x));
        // The hook is emptied, so a refresh asked for through it does nothing; the cases look at
        // the dialog and the nota2 row.
        w->AtualizaValores = [](TFrmEmitirNFE&) {};
        test::MostraAtiva(*w);
        w->AbreNota(numero);
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        return w;
    }
    // The dialog opened on the line as the "Impostos" button opens it (or by `abre`), `passos` run
    // in it.
    bool NoDialogo(TFrmEmitirNFE& w, qint64 pk, const std::function<void(TFrmImpostosNFe&)>& passos,
                   const std::function<void()>& abre = {}) {
        // AbreImpostosNFe returns once the modal dialog is closed, so the steps are queued first
        // and run inside the dialog's event loop. The result is true only if the dialog was seen
        // and AbreImpostosNFe reported true; with abre it is false even after a confirmation.
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmImpostosNFe*>(QApplication::activeModalWidget());
            if (!d)
                return;
            visto = true;
            // The offscreen platform does not move the activation to a dialog by itself.
            QApplication::setActiveWindow(d);
            if (!QTest::qWaitForWindowActive(d))
                qWarning("dialog not active");
            passos(*d);
            // A failed check inside passos returns from that lambda only and leaves the dialog
            // open; rejecting it ends the modal loop, so the test does not hang.
            if (d->isVisible())
                d->reject();
        });
        bool gravou = false;
        if (abre)
            abre();
        else
            gravou = AbreImpostosNFe(w, pk, true);
        if (!visto)
            qWarning("the dialog did not open");
        return gravou && visto;
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // Product 1 is the one that the lines stored by Editor() refer to.
        db_->conn().exec(S("insert into produtos (codigo, nome) values (1, 'CAMISA')"));
    }
    void cleanup() { db_.reset(); }

    // Each field that recomputes, with worked examples.
    void recalculos_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("regime");
        QTest::addColumn<QStringList>("antes");
        QTest::addColumn<QStringList>("passos"); // "campo=valor"; "campo=" leaves it blank
        QTest::addColumn<QStringList>("depois");
        // 25% off 200,00 leaves a base of 150,00, and 12% of that is 18,00. With pdif at 0,00
        // nothing is deferred.
        QTest::newRow("redução e alíquota")
            << S("200,00") << 2 << QStringList{S("pdif=0,00")} << QStringList{S("reducao=25"), S("icms=12")}
            << QStringList{S("base_icms=150,00"), S("valor_icms=18,00"), S("vdif=0,00")};
        QTest::newRow("diferimento") << S("200,00") << 2 << QStringList{S("pdif=40,00")}
                                     << QStringList{S("reducao=25"), S("icms=12")}
                                     << QStringList{S("base_icms=150,00"), S("valor_icms=18,00"),
                                                    S("vdif=18,00")};
        // 10% of 10,25 is 1,025, exactly halfway; rounding to the even digit gives 1,02, where
        // rounding half up would give 1,03.
        QTest::newRow("alíquota a meio centavo, ao par")
            << S("10,25") << 2 << QStringList{S("base_icms=10,25")} << QStringList{S("icms=10")}
            << QStringList{S("valor_icms=1,02")};
        // The choice is cut to its first three characters, and under code 202 the ST base follows
        // the MVA: 100,00 plus 40% is 140,00. The ST value is 18% of 140,00, or 25,20, less the
        // line's own ICMS, here 0,00.
        QTest::newRow("csosn 202 com mva e alíquota st")
            << S("100,00") << 0 << QStringList{S("valor_icms=0,00")}
            << QStringList{S("cst_icms=202 - TRIBUTADA PELO SIMPLES"), S("mva_ajustado=40"),
                           S("icms_subst=18")}
            << QStringList{S("cst_icms=202"), S("base_icms=100,00"), S("base_subs=140,00"),
                           S("valor_subs=25,20")};
        // With code 000 the same MVA of 40 leaves the stored ST base alone; the 7,00 is a marker
        // that a recomputation would overwrite.
        QTest::newRow("mva fora do 202")
            << S("100,00") << 2 << QStringList{S("cst_icms=000"), S("base_subs=7,00")}
            << QStringList{S("mva_ajustado=40")} << QStringList{S("base_subs=7,00")};
        // A reduction of 0 counts as none given: the base stays at 77,00 instead of becoming the
        // full 100,00.
        QTest::newRow("redução st 0") << S("100,00") << 2 << QStringList{S("base_subs=77,00")}
                                      << QStringList{S("porc_subst=0")} << QStringList{S("base_subs=77,00")};
        // The base is taken afresh from the line total, 100,00 less 10%, not from the earlier
        // 77,00.
        QTest::newRow("redução st 10")
            << S("100,00") << 2 << QStringList{S("base_subs=77,00")} << QStringList{S("porc_subst=10")}
            << QStringList{S("base_subs=90,00")};
        // Three characters of the choice are kept, so the two-digit code carries a trailing space.
        // The values are 1,65% and 7,6% of the 100,00 bases.
        QTest::newRow("pis e cofins")
            << S("100,00") << 2 << QStringList{S("base_pis=100,00"), S("base_cofins=100,00")}
            << QStringList{S("cst_pis=01 - OPERAÇÃO TRIBUTÁVEL"), S("pis=1,65"), S("cofins=7,6")}
            << QStringList{S("cst_pis=01 "), S("valor_pis=1,65"), S("valor_cofins=7,60")};
        QTest::newRow("ipi 52") << S("100,00") << 2
                                << QStringList{S("base_ipi=100,00"), S("reducao_ipi=5,00"), S("ipi=10,00"),
                                               S("valor_ipi=10,00")}
                                << QStringList{S("cst_ipi=52 - SAÍDA ISENTA")}
                                << QStringList{S("cst_ipi=52 "), S("base_ipi=0,00"), S("reducao_ipi=0,00"),
                                               S("ipi=0,00"), S("valor_ipi=0,00")};
        // Type P clears the per-unit pair; the value is then 5% of 80,00, or 4,00.
        QTest::newRow("ipi por percentual")
            << S("100,00") << 2 << QStringList{S("ipi_qtd_un_padrao=3,00"), S("ipi_valor_un=2,00")}
            << QStringList{S("ipi_tipo_calculo=P"), S("base_ipi=80"), S("ipi=5")}
            << QStringList{S("ipi_qtd_un_padrao=0,00"), S("ipi_valor_un=0,00"), S("valor_ipi=4,00")};
        // Type V is the mirror case: base and rate are cleared, and the value is quantity times
        // unit amount, 3 x 1,5 = 4,50.
        QTest::newRow("ipi por valor")
            << S("100,00") << 2 << QStringList{S("base_ipi=80,00"), S("ipi=5,00")}
            << QStringList{S("ipi_tipo_calculo=V"), S("ipi_qtd_un_padrao=3"), S("ipi_valor_un=1,5")}
            << QStringList{S("base_ipi=0,00"), S("ipi=0,00"), S("valor_ipi=4,50")};
        const QStringList difal{S("perc_aliq_int_uf_dest=18"), S("perc_aliq_uf_envolvidas=12"),
                                S("perc_partilha_uf_dest=80")};
        // Worked on 1000,00: 18% is 180,00 and 12% is 120,00, so the difference is 6%, or 60,00.
        // The destination's 80% share is 48,00 and the sender keeps the remaining 20%, 12,00.
        QTest::newRow("difal regime 2")
            << S("1000,00") << 2 << QStringList() << difal
            << QStringList{S("valor_aliq_int_uf_dest=180,00"),    S("valor_aliq_uf_envolvidas=120,00"),
                           S("perc_difal_partilhado=6,00"),       S("valor_difal_partilhado=60,00"),
                           S("valor_partilha_uf_dest=48,00"),     S("total_icms_recolhido_dest=48,00"),
                           S("perc_partilha_uf_remetente=20,00"), S("valor_partilha_uf_remetente=12,00")};
        // Under regime 0 the destination's share is the same, but the sender's percentage and
        // value are zero.
        QTest::newRow("difal regime 0")
            << S("1000,00") << 0 << QStringList() << difal
            << QStringList{S("valor_partilha_uf_dest=48,00"), S("perc_partilha_uf_remetente=0,00"),
                           S("valor_partilha_uf_remetente=0,00")};
        // A blank percentage leaves the stored base of 5,00; the fund's 2% is taken from the line
        // total of 1000,00, not from that base.
        QTest::newRow("base na uf de destino e fcp")
            << S("1000,00") << 2 << QStringList{S("valor_base_uf_dest=5,00")}
            << QStringList{S("perc_base_uf_dest="), S("perc_fundo_pobreza=2")}
            << QStringList{S("valor_base_uf_dest=5,00"), S("valor_fundo_pobreza=20,00")};
        // A typed 0 is not a blank: it recomputes the base to 0,00. AlteraImposto therefore has to
        // tell a zero from a null.
        QTest::newRow("0 digitado conta")
            << S("1000,00") << 2 << QStringList{S("valor_base_uf_dest=5,00")}
            << QStringList{S("perc_base_uf_dest=0")} << QStringList{S("valor_base_uf_dest=0,00")};
    }
    void recalculos() {
        QFETCH(QString, total);
        QFETCH(int, regime);
        QFETCH(QStringList, antes);
        QFETCH(QStringList, passos);
        QFETCH(QStringList, depois);
        nfe::TLinhaImpostos l = Linha(antes);
        // The steps act on one map in their listed order, so a later one sees the results of the
        // earlier: in the first row the rate is applied to the already reduced base.
        for (const QString& p : passos) {
            const QString col = p.section(u'=', 0, 0), v = p.section(u'=', 1);
            const auto d = parseScreenDecimal(v);
            // These columns stay text even where they would read as amounts, such as a code of
            // digits. For the others a blank becomes a null variant, and anything else must parse
            // because d is dereferenced.
            const bool texto = col.startsWith(u"cst_") || col == u"ipi_tipo_calculo";
            nfe::AlteraImposto(l, col,
                               texto         ? QVariant(v)
                               : v.isEmpty() ? QVariant()
                                             : QVariant::fromValue(*d),
                               D(total), regime);
        }
        for (const QString& p : depois) {
            const QString col = p.section(u'=', 0, 0), v = p.section(u'=', 1);
            const bool texto = col.startsWith(u"cst_") || col == u"ipi_tipo_calculo";
            // Amounts are compared at two places, rounded half to even on both sides, so 18 and
            // 18,00 match. The column name is appended so that a failure says which field differs.
            if (const auto d = parseScreenDecimal(v); d && !texto)
                QCOMPARE(formatDecimal(l.value(col).value<Decimal>(), 2, Rounding::HalfEven) + u' ' + col,
                         formatDecimal(*d, 2, Rounding::HalfEven) + u' ' + col);
            else
                QCOMPARE(l.value(col).toString(), v);
        }
    }

    // Reduction and rate typed on the "ICMS" tab, an ST set on it, "&Confirmar": the line is
    // posted with them.
    void confirmaGravaALinha() {
        qint64 pk = 0;
        // The pdif of 40 is not typed in the dialog; it comes from the stored line and still
        // counts when the tax is worked out.
        auto w = Editor(pk, "200,00", {}, {{S("pdif"), 40}});
        const bool gravou = NoDialogo(*w, pk, [](TFrmImpostosNFe& d) {
            QCOMPARE(d.windowTitle(), S("Impostos da NFe"));
            QCOMPARE(d.Paginas->tabText(d.Paginas->currentIndex()), S("ICMS"));
            Digita(d.Valor(S("reducao")), S("25"));
            Digita(d.Valor(S("icms")), S("12"));
            QCOMPARE(d.Valor(S("base_icms"))->text(), S("150,00"));
            Digita(d.Valor(S("base_subs")), S("200"));
            Digita(d.Valor(S("icms_subst")), S("18"));
            // 18% of 200,00 is 36,00; the line's own ICMS of 18,00 is taken off, leaving 18,00.
            QCOMPARE(d.Valor(S("valor_subs"))->text(), S("18,00"));
            test::ClicaAba(d.Paginas, S("Interestadual"));
            Digita(d.Valor(S("perc_aliq_int_uf_dest")), S("18"));
            // 18% of the line total of 200,00. The field is calculated, so it is also disabled and
            // the clerk cannot type over it.
            QCOMPARE(d.Valor(S("valor_aliq_int_uf_dest"))->text(), S("36,00"));
            QVERIFY(!d.Valor(S("valor_aliq_int_uf_dest"))->isEnabled());
            QTest::mouseClick(d.btnConfirmar, Qt::LeftButton);
        });
        QVERIFY(gravou);
        const auto r =
            db_->conn().exec(S("select base_icms, valor_icms, vdif, valor_subs, valor_aliq_int_uf_dest "
                               "from nota2 where pk = :p"),
                             {{S("p"), pk}});
        QCOMPARE(*r.decimal(0, 0), D(S("150,00")));
        QCOMPARE(*r.decimal(0, 1), D(S("18,00")));
        QCOMPARE(*r.decimal(0, 2), D(S("18,00")));
        QCOMPARE(*r.decimal(0, 3), D(S("18,00")));
        QCOMPARE(*r.decimal(0, 4), D(S("36,00")));
    }

    // The "Impostos" cell of the product grid opens the dialog on its line; the ST set in it is on
    // the line once confirmed, and the note's totals follow.
    void pelaGradeDeProdutos() {
        qint64 pk = 0;
        auto w =
            Editor(pk, "100,00", {},
                   {{S("codigo_cfop"), 1}, {S("cst_icms"), S("010")}, {S("qtd"), 1}, {S("valor_un"), 100}});
        auto* g = w->PaginaProdutos->GridProdutos;
        const QModelIndex i = g->model()->index(0, w->PaginaProdutos->Itens->Coluna(S("impostos")));
        // The result is ignored: opened through abre, NoDialogo() gives false, so the stored row
        // is checked below instead.
        NoDialogo(
            *w, pk,
            [](TFrmImpostosNFe& d) {
                Digita(d.Valor(S("base_subs")), S("140"));
                Digita(d.Valor(S("icms_subst")), S("18"));
                // 18% of 140,00 is 25,20, with nothing taken off, since no ICMS of the line's own
                // was stored or typed.
                QCOMPARE(d.Valor(S("valor_subs"))->text(), S("25,20"));
                QTest::mouseClick(d.btnConfirmar, Qt::LeftButton);
            },
            [&] {
                // The cell is scrolled into view first; the click is a viewport position and would
                // miss a cell lying outside it.
                g->scrollTo(i);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
            });
        const auto r =
            db_->conn().exec(S("select base_subs, valor_subs from nota2 where pk = :p"), {{S("p"), pk}});
        QCOMPARE(*r.decimal(0, 0), D(S("140,00")));
        QCOMPARE(*r.decimal(0, 1), D(S("25,20")));
    }

    // The IPI type on show: no type zeroes the percentage fields and leaves the per-unit ones
    // open; choosing "Percentual" turns that round.
    void tipoIpiNaAberturaENaTroca() {
        qint64 pk = 0;
        // The line is stored with values for both ways of calculating, so the checks can show
        // which pair gets cleared.
        auto w = Editor(
            pk, "100,00", {},
            {{S("base_ipi"), 50}, {S("ipi"), 10}, {S("ipi_qtd_un_padrao"), 2}, {S("ipi_valor_un"), 3}}, true);
        NoDialogo(*w, pk, [](TFrmImpostosNFe& d) {
            test::ClicaAba(d.Paginas, S("IPI"));
            QCOMPARE(d.Valor(S("base_ipi"))->text(), S("0,00"));
            QVERIFY(!d.Valor(S("base_ipi"))->isEnabled());
            QVERIFY(d.Valor(S("ipi_valor_un"))->isEnabled());
            QCOMPARE(d.Lista(S("ipi_tipo_calculo"))->currentIndex(), -1);
            // Focus and Down are used instead of a click, which would open the list's popup. From
            // no choice, -1, Down reaches the first entry.
            d.Lista(S("ipi_tipo_calculo"))->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(d.Lista(S("ipi_tipo_calculo"))->currentText(), S("Percentual"));
            QVERIFY(d.Valor(S("base_ipi"))->isEnabled());
            QVERIFY(!d.Valor(S("ipi_valor_un"))->isEnabled());
            QCOMPARE(d.Valor(S("ipi_qtd_un_padrao"))->text(), S("0,00"));
        });
    }

    // "C&ancelar" and Esc leave the line byte for byte as it was, the IPI zeroing of the showing
    // included.
    void cancelarDescarta_data() {
        QTest::addColumn<bool>("esc");
        QTest::newRow("C&ancelar") << false;
        QTest::newRow("Esc") << true;
    }
    void cancelarDescarta() {
        QFETCH(bool, esc);
        qint64 pk = 0;
        // The null IPI type makes the dialog show zeros over the stored base_ipi and ipi, so the
        // row would differ if showing alone wrote anything.
        auto w = Editor(pk, "200,00", {}, {{S("base_ipi"), 50}, {S("ipi"), 10}}, true);
        const QString antes = Foto(db_->conn(), pk);
        const bool gravou = NoDialogo(*w, pk, [esc](TFrmImpostosNFe& d) {
            Digita(d.Valor(S("reducao")), S("25"));
            // Makes sure there is a recomputed value to discard before cancelling.
            QCOMPARE(d.Valor(S("base_icms"))->text(), S("150,00"));
            if (esc)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        QVERIFY(!gravou);
        QCOMPARE(Foto(db_->conn(), pk), antes);
    }

    // An authorised note opens the dialog with every field read-only; typing changes nothing and
    // nothing can be confirmed.
    void autorizadaSomenteLeitura_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("status") << S("status") << QVariant(S("Autorizado o uso da NF-e"));
        QTest::newRow("cstat 100") << S("cstat") << QVariant(100);
        QTest::newRow("cstat 150") << S("cstat") << QVariant(150);
        QTest::newRow("cancelada") << S("cancela") << QVariant(S("S"));
        QTest::newRow("inutilizada") << S("inutilizado") << QVariant(S("S"));
    }
    void autorizadaSomenteLeitura() {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        qint64 pk = 0;
        // One header column is set at a time, so each data row shows that its own condition is
        // enough to lock the line, even though alterar was clicked.
        auto w = Editor(pk, "200,00", {{coluna, valor}}, {{S("reducao"), 10}});
        const QString antes = Foto(db_->conn(), pk);
        const bool gravou = NoDialogo(*w, pk, [](TFrmImpostosNFe& d) {
            QVERIFY(d.Valor(S("reducao"))->isReadOnly());
            QVERIFY(!d.Lista(S("cst_icms"))->isEnabled());
            QVERIFY(d.cenq_ipi->isReadOnly());
            QVERIFY(!d.btnConfirmar->isEnabled());
            // Typing into the locked field must neither change it nor set off the recomputation:
            // 10,00 stays, and the base does not become 150,00.
            Digita(d.Valor(S("reducao")), S("25"));
            QCOMPARE(d.Valor(S("reducao"))->text(), S("10,00"));
            QCOMPARE(d.Valor(S("base_icms"))->text(), S("0,00"));
            QTest::mouseClick(d.btnCancelar, Qt::LeftButton);
        });
        QVERIFY(!gravou);
        QCOMPARE(Foto(db_->conn(), pk), antes);
    }
};

QTEST_MAIN(TstFrmImpostosNFe)
#include "tst_frmimpostosnfe.moc"
