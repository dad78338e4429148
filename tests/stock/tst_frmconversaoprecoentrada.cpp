// The unit conversion and promotion dialogs of an entry item as a clerk works them: a kept
// conversion chosen and applied, a new one added and kept, the exactness refusal, Cancelar and
// Escape; the promotion confirmed, cancelled and typed with an end before its start.

#include "shell/EditorValor.h"
#include "stock/uFrmConversaoUnEntrada.h"
#include "stock/uFrmPrecoPromocional.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

const QString kExata =
    S("A Conversão deve ser Exata> por EX: Não é possivel converter 5 unidades em um fardo "
      "que contenham 6 unidades\r\nFavor Verificar");

TValoresConversao item(const char* qtd, const char* custo) {
    return {D(qtd), D(custo), (D(qtd) * D(custo)).rounded(2, Rounding::HalfEven)};
}

QString valores(const TValoresConversao& v) {
    return v.qtd.toString() + u'|' + v.custo_un.toString() + u'|' + v.custo_total.toString();
}

} // namespace

class TstFrmConversaoPrecoEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        TeclaNoFoco(k, m);
        QCoreApplication::processEvents();
    }
    QStringList guardadas() {
        return LinhasConsulta(
            c(), S("select un_entrada, trim_scale(qtd_entrada), un, trim_scale(qtd), operacao from "
                   "produtos_conversao_un where codigo_produto = 1 order by chave"));
    }
    void guarda(const char* unE, const char* e, const char* un, const char* s, const char* op) {
        InsereConversaoUn(c(), 1, S(unE), S(e), S(un), S(s), S(op));
    }
    // "Custo Atual" typed and left with Return.
    static void custo(TFrmConversaoUnEntrada& w, const char* texto) {
        w.CustoAtual->setFocus();
        DigitaNoFoco(S(texto));
        tecla(Qt::Key_Return);
    }
    // The group's inputs filled by keys (a 0 letter or an empty text leaves one empty), then the
    // add button clicked.
    static void novaConversao(TFrmConversaoUnEntrada& w, char unE, const char* e, char un, const char* s,
                              char op) {
        w.UnCompra->setFocus();
        if (unE)
            LetraNoFoco(unE);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.QtdEntrada);
        DigitaNoFoco(S(e));
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.UnVenda);
        if (un)
            LetraNoFoco(un);
        tecla(Qt::Key_Return);
        DigitaNoFoco(S(s));
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.Operacao);
        if (op)
            LetraNoFoco(op);
        QTest::mouseClick(w.btnIncluirConversao, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        QApplication::setKeyboardInputInterval(1);
        InsereProduto(c(), 1, S("PARAFUSO"));
        c().exec(S("delete from unidade_medida"));
        for (const char* u : {"CX", "FD", "KG", "UN"})
            InsereLinha(c(), S("unidade_medida"), {{S("un"), S(u)}});
    }
    void init() { c().exec(S("delete from produtos_conversao_un")); }

    // A box of 12 into units by "*": the kept conversion is current, its units in the labels;
    // Confirmar asks nothing, it is kept already.
    void caixaEmUnidades() {
        guarda("CX", "12", "UN", "1", "*");
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("2", "60"));
        MostraAtiva(w);
        QCOMPARE(w.windowTitle(), S("Selecione a Unidade para qual deseja Converter!"));
        QCOMPARE(QApplication::focusWidget(), w.CustoAtual);
        QVERIFY(w.CustoAtual->text().isEmpty());
        QCOMPARE(w.QtdAtual->text(), S("2,0000"));
        QCOMPARE(w.lblUnCompra->text() + u'/' + w.lblUnVenda->text(), S("CX/UN"));
        QCOMPARE(w.GridConversao->model()->index(0, 4).data().toString(), S("*"));
        custo(w, "120");
        QCOMPARE(w.NovaQtd->text(), S("24,0000"));
        QCOMPARE(w.NovoCusto->text(), S("5,0000"));
        ScriptedPrompts p;
        QTest::mouseClick(w.btnConfirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w.Confirma);
        QCOMPARE(valores(w.Item()), S("24.0000|5.0000|120.0000"));
        QCOMPARE(guardadas().size(), 1);
    }

    // Units into a bundle of 6 by "/", typed in the group: 12 pieces make 2 bundles and the new
    // conversion is kept on Yes; 5 pieces do not, and nothing changes.
    void unidadesEmFardo() {
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("12", "2.5"));
        MostraAtiva(w);
        novaConversao(w, 'U', "1", 'F', "6", '/');
        QCOMPARE(QApplication::focusWidget(), w.CustoAtual);
        QCOMPARE(w.lblUnCompra->text() + u'/' + w.lblUnVenda->text(), S("UN/FD"));
        custo(w, "30");
        QCOMPARE(w.NovaQtd->text(), S("2,0000"));
        QCOMPARE(w.NovoCusto->text(), S("15,0000"));
        ScriptedPrompts p;
        p.expect(S("Deseja salvar a conversão para esse produto?"), PromptAnswer::Yes);
        TeclaNoFoco(Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!w.isVisible()); // a mnemonic presses its button after a moment
        CONFERE(p);
        QCOMPARE(guardadas(), QStringList{S("UN|1|FD|6|/")});
        QCOMPARE(valores(w.Item()), S("2.0000|15.0000|30.0000"));

        TFrmConversaoUnEntrada n(nullptr, c(), 1, item("5", "2"));
        MostraAtiva(n);
        QCOMPARE(n.lblUnVenda->text(), S("FD"));
        ScriptedPrompts q;
        q.expect(kExata);
        custo(n, "10");
        CONFERE(q);
        QCOMPARE(n.NovaQtd->text(), S("5,0000"));
        QCOMPARE(valores(n.Item()), S("5|2|10.00"));
    }

    // A kept conversion changed in the list for this use: its unit from the register, its sale
    // quantity typed; the changed one converts and is offered to be kept.
    void listaAlterada() {
        guarda("CX", "12", "UN", "1", "*");
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("2", "60"));
        MostraAtiva(w);
        QAbstractItemModel* m = w.GridConversao->model();
        const auto edita = [&](int coluna) {
            const QModelIndex i = m->index(0, coluna);
            QTest::mouseClick(w.GridConversao->viewport(), Qt::LeftButton, {},
                              w.GridConversao->visualRect(i).center());
            TeclaNoFoco(Qt::Key_F2); // the cell opens for editing
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w.GridConversao);
        };
        edita(0);
        LetraNoFoco('F');
        TeclaNoFoco(Qt::Key_Return);
        QTRY_COMPARE(m->index(0, 0).data().toString(), S("FD"));
        edita(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        DigitaNoFoco(S("6"));
        TeclaNoFoco(Qt::Key_Return);
        QTRY_COMPARE(m->index(0, 1).data().toString(), S("6,00"));
        QCOMPARE(w.lblUnCompra->text(), S("FD"));
        custo(w, "120");
        QCOMPARE(w.NovaQtd->text(), S("12,0000"));
        ScriptedPrompts p;
        p.expect(S("Deseja salvar a conversão para esse produto?"), PromptAnswer::Yes);
        QTest::mouseClick(w.btnConfirmar, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(guardadas(), (QStringList{S("CX|12|UN|1|*"), S("FD|6|UN|1|*")}));
    }

    // Confirmar with "Custo Atual" empty keeps the item; a new conversion answered No is not kept.
    void custoVazio() {
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("3", "4"));
        MostraAtiva(w);
        novaConversao(w, 'C', "12", 'U', "1", '*');
        ScriptedPrompts p;
        p.expect(S("Deseja salvar a conversão para esse produto?"), PromptAnswer::No);
        QTest::mouseClick(w.btnConfirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(w.Confirma);
        QCOMPARE(valores(w.Item()), S("3|4|12.00"));
        QVERIFY(guardadas().isEmpty());
    }

    // Cancelar after a conversion puts the item back; Escape after one keeps it and keeps no
    // conversion.
    void cancelarEEscape() {
        guarda("CX", "12", "UN", "1", "*");
        {
            TFrmConversaoUnEntrada w(nullptr, c(), 1, item("2", "60"));
            MostraAtiva(w);
            custo(w, "120");
            QCOMPARE(w.NovaQtd->text(), S("24,0000"));
            TeclaNoFoco(Qt::Key_A, Qt::AltModifier);
            QTRY_VERIFY(!w.isVisible());
            QVERIFY(!w.Confirma);
            QCOMPARE(valores(w.Item()), S("2|60|120.00"));
            QCOMPARE(w.NovaQtd->text(), S("2,0000"));
        }
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("1", "10"));
        MostraAtiva(w);
        novaConversao(w, 'F', "10", 'U', "1", '*');
        custo(w, "50");
        ScriptedPrompts p; // Escape asks nothing
        tecla(Qt::Key_Escape);
        CONFERE(p);
        QVERIFY(w.Confirma);
        QCOMPARE(valores(w.Item()), S("10.0000|5.0000|50.0000"));
        QCOMPARE(guardadas().size(), 1);
    }

    // The add with nothing typed is refused; with only "UN Compra" it adds an incomplete row that
    // Confirmar does not offer to keep; with S = 0 the conversion is refused.
    void conversoesIncompletas() {
        TFrmConversaoUnEntrada w(nullptr, c(), 1, item("4", "1"));
        MostraAtiva(w);
        {
            ScriptedPrompts p;
            p.expect(S("Informe uma Conversão Valida!"));
            QTest::mouseClick(w.btnIncluirConversao, Qt::LeftButton);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.UnCompra);
            QCOMPARE(w.GridConversao->model()->rowCount(), 0);
        }
        novaConversao(w, 'K', "", 0, "", 0);
        QCOMPARE(w.GridConversao->model()->rowCount(), 1);
        QCOMPARE(w.lblUnCompra->text(), S("KG"));
        {
            ScriptedPrompts p;
            p.expect(S("Informe uma Conversão Valida!"));
            custo(w, "8");
            CONFERE(p);
            QCOMPARE(valores(w.Item()), S("4|1|4.00"));
        }
        novaConversao(w, 'C', "12", 'U', "0", '*');
        QCOMPARE(w.GridConversao->model()->rowCount(), 2);
        {
            ScriptedPrompts p;
            p.expect(S("Informe uma Conversão Valida!"));
            w.GridConversao->setFocus();
            w.CustoAtual->setFocus(Qt::TabFocusReason); // the focus leaves the list
            CONFERE(p);
        }
        ScriptedPrompts p;
        QTest::mouseClick(w.btnConfirmar, Qt::LeftButton);
        CONFERE(p);
        QVERIFY(guardadas().isEmpty());
    }

    // The promotion: confirmed as typed, an end before the start kept; Cancelar takes it off;
    // Escape confirms; a date that is no date is refused.
    void promocao() {
        const TPromocaoEntrada doProduto{QDate(2026, 5, 1), QDate(2026, 5, 31), D("9.90")};
        {
            TFrmPrecoPromocional w(nullptr, doProduto);
            MostraAtiva(w);
            QCOMPARE(FrmPrecoPromocional, &w);
            QCOMPARE(w.windowTitle(), S("Alteração de Preço e datas de Promoção"));
            QCOMPARE(w.data_inicio_promocao->text(), S("01/05/2026"));
            QCOMPARE(w.preco_promocao->text(), S("9,90"));
            QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
            QVERIFY(!w.Promocao().data_inicio_promocao && !w.Promocao().data_fim_promocao &&
                    !w.Promocao().preco_promocao);
        }
        QVERIFY(!FrmPrecoPromocional);
        {
            TFrmPrecoPromocional w(nullptr, doProduto);
            MostraAtiva(w);
            QCOMPARE(QApplication::focusWidget(), w.data_inicio_promocao);
            QTest::keyClick(w.data_inicio_promocao, Qt::Key_A, Qt::ControlModifier);
            DigitaNoFoco(S("20062026"));
            tecla(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), w.data_fim_promocao);
            QTest::keyClick(w.data_fim_promocao, Qt::Key_A, Qt::ControlModifier);
            DigitaNoFoco(S("10062026"));
            tecla(Qt::Key_Return);
            DigitaNoFoco(S("7,49"));
            TeclaNoFoco(Qt::Key_C, Qt::AltModifier);
            QTRY_VERIFY(!w.isVisible()); // a mnemonic presses its button after a moment
            QCOMPARE(*w.Promocao().data_inicio_promocao, QDate(2026, 6, 20));
            QCOMPARE(*w.Promocao().data_fim_promocao, QDate(2026, 6, 10));
            QCOMPARE(*w.Promocao().preco_promocao, D("7.49"));
        }
        {
            TFrmPrecoPromocional w(nullptr, TPromocaoEntrada{});
            MostraAtiva(w);
            QTest::keyClick(w.data_inicio_promocao, Qt::Key_A, Qt::ControlModifier);
            DigitaNoFoco(S("31022026"));
            ScriptedPrompts p;
            p.expect(S("Data Inválida !"));
            tecla(Qt::Key_Escape);
            CONFERE(p);
            QVERIFY(w.isVisible());
            QCOMPARE(QApplication::focusWidget(), w.data_inicio_promocao);
            QTest::keyClick(w.data_inicio_promocao, Qt::Key_A, Qt::ControlModifier);
            DigitaNoFoco(S("28022026"));
            w.preco_promocao->setFocus();
            DigitaNoFoco(S("5"));
            tecla(Qt::Key_Escape);
            QVERIFY(!w.isVisible());
            QCOMPARE(*w.Promocao().data_inicio_promocao, QDate(2026, 2, 28));
            QVERIFY(!w.Promocao().data_fim_promocao);
            QCOMPARE(*w.Promocao().preco_promocao, D("5"));
        }
    }
};

QTEST_MAIN(TstFrmConversaoPrecoEntrada)
#include "tst_frmconversaoprecoentrada.moc"
