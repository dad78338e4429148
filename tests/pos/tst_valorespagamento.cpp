#include "platform/core/Format.h"
#include "pos/PagamentoVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/pos/PagamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/VendaTrabalho.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

// The amounts of the payment dialog as the operator types and pastes them: what each field shows
// once left is what its header column holds (what the booking copies), or the field refuses the
// text with a message and keeps its value. A discount above the limit asks the manager once, when
// it is complete.

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal D(const QString& t) {
    return t.isEmpty() ? Decimal(0, 2) : Decimal::fromString(t);
}
} // namespace

class TstValoresPagamento : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    int pedidosGerente = 0;
    QStringList pedidos;
    bool gerenteAutoriza = false;

    db::Connection& c() { return a->c(); }
    QString coluna(const QString& nome) { return test::ColunaCabecalhoVenda(c(), nome); }

    // The payment dialog of a cash sale of 1.000,00, shown and active.
    TFrmInclusaoVendas2* pagamento() {
        TFrmInclusaoVendas& f = a->abre();
        test::DefineCabecalhoVenda(
            c(), {{S("sub_total"), 1000}, {S("total"), 1000}, {S("tipo"), S("V")}, {S("np"), S("P")}});
        f.Cabecalho->codigo_cliente->setText(QString::number(test::InsereCliente(c(), S("ANA"))));
        f.Cabecalho->codigo_vendedor->setText(QString::number(test::InsereVendedor(c(), S("BIA"))));
        f.Cabecalho->nome_cliente->setText(S("ANA"));
        return test::AbrePagamento(f, [this] {
            ++pedidosGerente;
            pedidos << FrmInclusaoVendas2->Editores.PedidoGerente();
            return gerenteAutoriza;
        });
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        a->venda(
            S("controlar_cartoes = 'N', botao_com_sem_nota = 'S', total_desconto_permitido = 10, "
              "recalcula_valor_venda = false, parcelamento_padrao = null, iniciar_desconto_porc = false, "
              "foco_pagamento_desconto = false, mostra_desconto_produto = 'N'"));
        c().exec(S("insert into parametros_caixa (estacao) values (1) on conflict do nothing"));
        c().exec(S("update parametros_caixa set obriga_cadastro_cheque = 'N'"));
        pedidosGerente = 0;
        pedidos.clear();
        gerenteAutoriza = false;
    }
    void cleanup() {
        QApplication::processEvents();
        a->fecha();
    }

    // Each input, typed key by key into the focused field and pasted into it, then the field left
    // with Tab. `mostra` is what the field shows then and its column holds; a refusal keeps the
    // 0,00 the field began with. The manager refuses every discount above 10 % of 1.000,00.
    void digitadosEColados_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("colado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mostra");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("gerente");
        struct Caso {
            const char* nome;
            const char* texto;
            const char* mostra;
            const char* mensagem;
            bool valorGrande; // a valid amount above the discount limit
        };
        const Caso casos[] = {
            {"negativo", "-20,00", "0,00", "não aceita valor negativo", false},
            {"um centavo negativo", "-0,01", "0,00", "não aceita valor negativo", false},
            {"notação científica", "1e309", "0,00", "somente algarismos", false},
            {"vinte noves", "99999999999999999999", "0,00", "O maior valor deste campo é 999.999.999.999,99",
             false},
            {"milhares", "999.999.999,99", "999.999.999,99", "", true},
            {"três casas", "1.234.567,891", "0,00", "no máximo 2 casas decimais", false},
            {"ponto decimal", "20.00", "0,00", "somente algarismos", false},
            {"meio centavo", "20,005", "0,00", "no máximo 2 casas decimais", false},
            {"mais", "+20", "0,00", "somente algarismos", false},
            {"NaN", "NaN", "0,00", "somente algarismos", false},
            {"vazio", "", "0,00", "", false},
            {"branco", " ", "0,00", "somente algarismos", false},
            {"espaço inseparável", "\u00a0", "0,00", "somente algarismos", false},
            {"algarismos arábicos", "\u0662\u0660", "0,00", "somente algarismos", false},
            {"vinte", "20", "20,00", "", false},
        };
        for (const char* campo : {"dinheiro", "desconto", "cartao", "cheque_bom"})
            for (bool colado : {false, true})
                for (const Caso& k : casos) {
                    const bool desconto = QLatin1String(campo) == QLatin1String("desconto");
                    // Refused by the manager, the discount goes back to 0.
                    const bool recusado = desconto && k.valorGrande;
                    const QByteArray nome = QByteArray(campo) + (colado ? " colado " : " digitado ") + k.nome;
                    QTest::newRow(nome.constData())
                        << S(campo) << colado << S(k.texto) << (recusado ? S("0,00") : S(k.mostra))
                        << S(k.mensagem) << (recusado ? 1 : 0);
                }
    }
    void digitadosEColados() {
        QFETCH(QString, campo);
        QFETCH(bool, colado);
        QFETCH(QString, texto);
        QFETCH(QString, mostra);
        QFETCH(QString, mensagem);
        QFETCH(int, gerente);
        ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expectContaining(mensagem);
        TFrmInclusaoVendas2* d = pagamento();
        auto* editor = d->findChild<TEditorValor*>(campo);
        QVERIFY(editor);
        editor->setFocus();
        QCOMPARE(QApplication::focusWidget(), editor);
        if (colado)
            test::ColaNoFoco(texto);
        else
            test::DigitaNoFoco(texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QCOMPARE(editor->text(), mostra);
        const Decimal valor = *parseScreenDecimal(mostra);
        QCOMPARE(D(coluna(campo)), valor);
        QCOMPARE(pedidosGerente, gerente);
        // Nothing negative reached the row, and its total is what the dialog shows.
        for (const char* c : {"dinheiro", "desconto", "cartao", "cheque_bom", "total", "troco"})
            QVERIFY2(!D(coluna(QLatin1String(c))).isNegative() || QLatin1String(c) == QLatin1String("troco"),
                     c);
        QCOMPARE(D(coluna(S("total"))), *parseScreenDecimal(d->Cabecalho->total->text()));
        CONFERE(p);
    }

    // A discount above the allowed 10 % typed digit by digit asks the manager once, when the field
    // is left, and shows the amount and the percentage being authorised.
    void descontoDigitoADigito_data() {
        QTest::addColumn<bool>("autoriza");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("total");
        QTest::newRow("recusado") << false << "0.00"
                                  << "1000.00";
        QTest::newRow("autorizado") << true << "150.50"
                                    << "849.50";
    }
    void descontoDigitoADigito() {
        QFETCH(bool, autoriza);
        QFETCH(QString, desconto);
        QFETCH(QString, total);
        ScriptedPrompts p;
        TFrmInclusaoVendas2* d = pagamento();
        const QPointer<TFrmInclusaoVendas2> aberta(d);
        gerenteAutoriza = autoriza;
        d->Cabecalho->desconto->setFocus();
        test::DigitaNoFoco(S("150,50"));
        QCOMPARE(pedidosGerente, 0);
        QCOMPARE(d->Cabecalho->total->text(), S("849,50"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QCOMPARE(pedidosGerente, 1);
        QCOMPARE(pedidos, QStringList{S("Desconto de R$ 150,50 (15,05%) acima do permitido (10,00%).")});
        QCOMPARE(coluna(S("desconto")), desconto);
        QCOMPARE(coluna(S("total")), total);
        // Authorised, the same discount is not asked again when the sale is confirmed.
        if (autoriza) {
            test::DigitaNoFoco(S("849,50"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            QCOMPARE(pedidosGerente, 1);
            QVERIFY(!aberta || !aberta->isVisible());
        } else {
            QCOMPARE(QApplication::focusWidget(), d->Cabecalho->desconto);
        }
        CONFERE(p);
    }

    // The sale confirmed by Esc from inside the discount field: the manager is asked then, once;
    // refused, the dialog stays open on the field.
    void descontoConfirmadoDeDentro() {
        ScriptedPrompts p;
        TFrmInclusaoVendas2* d = pagamento();
        d->Cabecalho->desconto->setFocus();
        test::DigitaNoFoco(S("200"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        QCOMPARE(pedidosGerente, 1);
        QVERIFY(d->isVisible());
        QCOMPARE(coluna(S("desconto")), S("0.00"));
        QCOMPARE(d->Cabecalho->desconto->text(), S("0,00"));
        CONFERE(p);
    }

    // A write of the header that fails leaves the field showing what the row holds, with the
    // message.
    void gravacaoQueFalha() {
        ScriptedPrompts p;
        TFrmInclusaoVendas2* d = pagamento();
        c().exec(S("ALTER TABLE tmpvendas1_1 ADD CONSTRAINT tst_dinheiro_limite CHECK (dinheiro < 500)"));
        p.expectContaining(S("tst_dinheiro_limite"));
        d->Vista->dinheiro->setFocus();
        test::DigitaNoFoco(S("600"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        c().exec(S("ALTER TABLE tmpvendas1_1 DROP CONSTRAINT tst_dinheiro_limite"));
        QCOMPARE(coluna(S("dinheiro")), S("60.00"));
        QCOMPARE(d->Vista->dinheiro->text(), S("60,00"));
        CONFERE(p);
    }
};

QTEST_MAIN(TstValoresPagamento)
#include "tst_valorespagamento.moc"
