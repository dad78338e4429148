// The bill payment offscreen, as the clerk works it: the menu item behind the cash gate, the
// supplier typed, the marks written at once ("Baixar Valor", "Baixar Total", "Baixar Parcial", the
// double click), the document and the period list, "Fechar Conta" answered No, and the payment
// dialog: the totals, the change and the debit, a bank posting, the refusals and the booking.

#include "parties/CampoCodigoNome.h"
#include "payables/ModelosPagamento.h"
#include "payables/PostagensPagamento.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmPagamentoContas.h"
#include "payables/uFrmPagamentoContas2.h"
#include "platform/ui/ResultModel.h"
#include "shell/Aparencia.h"
#include "shell/EditorValor.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"
#include "tests/payables/PagamentoTeste.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TintaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::payables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TstFrmPagamentoContas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::JanelaTeste> j;
    QDate hoje;
    qint64 a = 0, b = 0, conta = 0;
    int gavetas = 0;

    db::Connection& c() { return j->c(); }
    QString linhas(const QString& sql) { return test::LinhasConsulta(c(), sql).join(u';'); }
    QString marcas() {
        return linhas(S("select coalesce(tmp_tiporec, '-'), tmp_parcial from pagar order by lancamento"));
    }

    TFrmPagamentoContas* abre() {
        j->acao(S("PagamentodeContas1"))->trigger();
        QTest::qWait(10);
        TFrmPagamentoContas* w = FrmPagamentoContas;
        if (w) {
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w->window());
        }
        return w;
    }
    // Into the box, as the clerk clicks it and types, then Enter.
    static void digita(QWidget* caixa, const QString& texto, bool enter = true) {
        QTest::mouseClick(caixa, Qt::LeftButton);
        caixa->setFocus();
        test::SubstituiNoFoco(texto, enter);
    }
    void abreConta(TFrmPagamentoContas* w, const char* codigo) {
        digita(w->fornecedor->codigo, S(codigo));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->abrir_conta));
        test::TeclaNoFoco(Qt::Key_Return);
        // The button is pressed once the key is done with.
        QTRY_VERIFY(w->Painel2->isVisible());
    }
    // The cash session open, supplier 4's account open and its first installment marked in full.
    TFrmPagamentoContas* abreComPrimeiraMarcada() {
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        abreConta(w, "4");
        QTest::mouseClick(w->baixar_total, Qt::LeftButton);
        return w;
    }
    static void clica(QTableView* g, int linha) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(linha, 0)).center());
    }
    static void duploClique(QTableView* g, int linha) {
        const QRect r = g->visualRect(g->model()->index(linha, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void init() {
        RegistraTelasPagar();
        // The bills-due window of the start of the day would take the focus from the screen.
        ServicosTimers().AbreContasPagar = {};
        gavetas = 0;
        RegistraComando(S("MnuAbrirGaveta"), [this](TFrmMenu&, QAction&) { ++gavetas; });
        j = std::make_unique<test::JanelaTeste>();
        hoje = test::dataServidor(c());
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        j->f().resize(1280, 960);
        j->f().show();
        test::InsereFornecedor(c(), 4, S("DISTRIBUIDORA NORTE"));
        test::InsereFornecedor(c(), 5, S("ATACADO SUL"));
        test::InsereDespesa(c(), 903, S("MERCADORIAS"));
        a = test::InserePagar(c(), S("100.00"), hoje,
                              {{S("codigo_fornecedor"), 4},
                               {S("nome_fornecedor"), S("DISTRIBUIDORA NORTE")},
                               {S("documento"), 55},
                               {S("abc"), S("A")},
                               {S("codigo_despesa"), 903},
                               {S("nome_despesa"), S("MERCADORIAS")},
                               {S("historico"), S("NF 55")}});
        b = test::InserePagar(c(), S("50.00"), hoje.addDays(30),
                              {{S("codigo_fornecedor"), 4},
                               {S("nome_fornecedor"), S("DISTRIBUIDORA NORTE")},
                               {S("documento"), 55},
                               {S("abc"), S("B")}});
        test::InserePagar(c(), S("70.00"), hoje.addDays(2),
                          {{S("codigo_fornecedor"), 5},
                           {S("nome_fornecedor"), S("ATACADO SUL")},
                           {S("documento"), 55},
                           {S("abc"), S("A")}});
        conta = test::InsereContaBanco(c(), S("CONTA A"), S("500.00"));
        c().exec(S("delete from parametros_caixa where estacao = 1"));
        c().exec(S("insert into parametros_caixa (estacao, habilitar_pagamento_bancario) values (1, 'S')"));
    }
    void cleanup() {
        if (FrmPagamentoContas)
            delete FrmPagamentoContas;
        RemoveRegistro(S("PagamentodeContas1"));
        RemoveRegistro(S("MnuAbrirGaveta"));
        j.reset();
    }

    // Without an open cash session the item is refused; with one the screen opens on the code.
    void menuEGate() {
        ScriptedPrompts p;
        p.expect(S("Caixa Não Esta Aberto!"));
        j->acao(S("PagamentodeContas1"))->trigger();
        CONFERE(p);
        QVERIFY(!FrmPagamentoContas);
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("Pagamento de Contas"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->fornecedor->codigo));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(w->PanelContasPagar->isHidden());
        // Abrir Gaveta is the main window's drawer.
        QTest::mouseClick(w->abrir_gaveta, Qt::LeftButton);
        QCOMPARE(gavetas, 1);
    }

    // The supplier's open installments, the spreading of an amount, the partial, the double click
    // and "Fechar Conta" answered No; every mark stored at once.
    void marcacoes() {
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        {
            ScriptedPrompts p;
            p.expect(S("Código Do Fornecedor Não Foi Informado !"));
            QTest::mouseClick(w->abrir_conta, Qt::LeftButton);
            CONFERE(p);
        }
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            digita(w->fornecedor->codigo, S("99"));
            CONFERE(p);
        }
        abreConta(w, "4");
        QCOMPARE(w->fornecedor->nome->text(), S("DISTRIBUIDORA NORTE"));
        QVERIFY(w->Painel2->isVisible());
        QVERIFY(!w->fornecedor->codigo->isEnabled());
        QCOMPARE(w->Pagar->rowCount(), 2);
        QCOMPARE(w->total_pagar->text(), S("150,00"));
        QCOMPARE(w->total_pago->text(), S("0,00"));
        // 120 pays A and 20 of B; the refusals change nothing.
        digita(w->valor_baixar, S("120"), false);
        QTest::mouseClick(w->baixar_valor, Qt::LeftButton);
        QCOMPARE(w->total_pago->text(), S("120,00"));
        QCOMPARE(w->total_pagar->text(), S("30,00"));
        QCOMPARE(marcas(), S("T|0.00;P|20.00;-|"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->fechar_conta));
        for (const char* v : {"31", "0"}) {
            ScriptedPrompts p;
            p.expect(S("Valor Baixar Inválido !"));
            digita(w->valor_baixar, S(v), false);
            QTest::mouseClick(w->baixar_valor, Qt::LeftButton);
            CONFERE(p);
        }
        {
            ScriptedPrompts p;
            p.expect(S("Valor Baixar Não Informado !"));
            digita(w->valor_baixar, QString(), false);
            QTest::mouseClick(w->baixar_valor, Qt::LeftButton);
            CONFERE(p);
        }
        digita(w->valor_baixar, S("30"), false);
        QTest::mouseClick(w->baixar_valor, Qt::LeftButton);
        QCOMPARE(marcas(), S("T|0.00;T|20.00;-|"));
        QCOMPARE(w->total_pagar->text(), S("0,00"));
        // A double click unmarks; again, it marks in full.
        duploClique(w->GridPagar, 1);
        QCOMPARE(marcas(), S("T|0.00; |0.00;-|"));
        QCOMPARE(w->Pagar->data(w->Pagar->index(1, 5)).toString(), S(" "));
        duploClique(w->GridPagar, 1);
        QCOMPARE(marcas(), S("T|0.00;T|0.00;-|"));
        duploClique(w->GridPagar, 1);
        // The partial amount must stay below the installment's value.
        {
            ScriptedPrompts p;
            p.expect(S("Valor Parcial Inválido !"));
            digita(w->valor_parcial, S("50"), false);
            QTest::mouseClick(w->baixar_parcial, Qt::LeftButton);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->valor_parcial));
        }
        digita(w->valor_parcial, S("49,99"));
        digita(w->novo_vencimento, hoje.addDays(40).toString(S("ddMMyyyy")), false);
        QTest::mouseClick(w->baixar_parcial, Qt::LeftButton);
        QCOMPARE(
            test::LinhasConsulta(c(),
                                 S("select tmp_tiporec, tmp_parcial, tmp_venc_parcial - :h from pagar where "
                                   "lancamento = :l"),
                                 {{S("h"), hoje}, {S("l"), b}})
                .join(u';'),
            S("P|49.99|40"));
        QCOMPARE(w->valor_parcial->text(), S("0,00"));
        QCOMPARE(w->total_pago->text(), S("149,99"));
        // "Fechar Conta" by Return, answered No, clears the marks and closes the account.
        ScriptedPrompts p;
        p.expect(S("Efetuar o pagamento?"), PromptAnswer::No);
        w->fechar_conta->setFocus();
        test::TeclaNoFoco(Qt::Key_Return);
        QTRY_COMPARE(p.shown().size(), 1);
        CONFERE(p);
        QCOMPARE(
            linhas(S("select coalesce(nullif(trim(tmp_tiporec), ''), '-') from pagar order by lancamento")),
            S("-;-;-"));
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(w->fornecedor->codigo->isEnabled());
        QCOMPARE(w->fornecedor->codigo->text(), QString());
    }

    // By document number: the open installments of every supplier; the first one's supplier shown.
    // The period list: today's open installments; a double click opens that supplier.
    void documentoEPeriodo() {
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        QTest::mouseClick(w->pes_documento, Qt::LeftButton);
        QVERIFY(w->n_documento->isEnabled());
        {
            ScriptedPrompts p;
            p.expect(S("Documento não encontrado ou já foi pago!"));
            digita(w->n_documento, S("77"));
            CONFERE(p);
        }
        digita(w->n_documento, S("55"));
        QCOMPARE(w->Pagar->rowCount(), 3);
        QCOMPARE(w->fornecedor->codigo->text(), S("4"));
        QCOMPARE(w->fornecedor->nome->text(), S("DISTRIBUIDORA NORTE"));
        {
            ScriptedPrompts p;
            p.expect(S("Efetuar o pagamento?"), PromptAnswer::No);
            QTest::mouseClick(w->fechar_conta, Qt::LeftButton);
            CONFERE(p);
        }
        QTest::mouseClick(w->utilizar_periodo, Qt::LeftButton);
        QCOMPARE(linhas(S("select utilizar_grid_pagamento from parametros_caixa where estacao = 1")), S("t"));
        QVERIFY(w->PanelContasPagar->isVisible());
        QCOMPARE(w->QueryContasPagar->rowCount(), 1); // only A falls due today
        duploClique(w->GridContasPagar, 0);
        QVERIFY(w->Painel2->isVisible());
        QVERIFY(w->PanelContasPagar->isHidden());
        QCOMPARE(w->fornecedor->codigo->text(), S("4"));
        QCOMPARE(w->Pagar->rowCount(), 2);
    }

    // The dialog: the totals, a bank posting typed with its keys, the refusals, and the booking
    // that resets the screen.
    void pagamento() {
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        abreConta(w, "4");
        duploClique(w->GridPagar, 0);
        clica(w->GridPagar, 1);
        digita(w->valor_parcial, S("40"), false);
        QTest::mouseClick(w->baixar_parcial, Qt::LeftButton); // A in full, B 40 of 50
        QCOMPARE(w->total_pago->text(), S("140,00"));
        clica(w->GridPagar, 0); // the supplier's expense and history come from the current one

        bool visto = false;
        ScriptedPrompts p;
        p.expect(S("Efetuar o pagamento?"), PromptAnswer::Yes);
        p.expect(S("Salve o lançamento para continuar!"));
        p.expect(S("Deseja efetuar pagamento com Débito Restante?"), PromptAnswer::No);
        p.expect(S("Deseja efetuar pagamento com Débito Restante?"), PromptAnswer::Yes);
        p.expect(S("O valor total dos lancamentos bancários é menor que o valor total do pagamento, deseja "
                   "continuar assim mesmo ?"),
                 PromptAnswer::Yes);
        p.expect(S("Pagamento efetuado com sucesso!"));
        test::QuandoAbrir([&](QWidget* m) {
            auto* d = qobject_cast<TFrmPagamentoContas2*>(m);
            QVERIFY(d);
            visto = true;
            QCOMPARE(d->windowTitle(), S("Pagamentos "));
            QCOMPARE(d->caixa->text(), S("CAIXA: 1"));
            QCOMPARE(d->sub_total->text(), S("140,00"));
            QCOMPARE(d->total->text(), S("140,00"));
            QCOMPARE(d->DebitoTroco->text(), S("Débito"));
            QCOMPARE(d->troco->text(), S("140,00"));
            QCOMPARE(d->despesa->codigo->text(), S("903"));
            QCOMPARE(d->HISTORICO->text(), S("NF 55"));
            QVERIFY(d->PagamentoBancario->isVisible());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->dinheiro));
            // Interest 10, discount 5: 145; 150 in cash leaves 5 change.
            d->juros->setFocus();
            test::SubstituiNoFoco(S("10"));
            test::SubstituiNoFoco(S("5"));
            QCOMPARE(d->total->text(), S("145,00"));
            d->dinheiro->setFocus();
            test::SubstituiNoFoco(S("150"));
            QCOMPARE(d->DebitoTroco->text(), S("Troco"));
            QCOMPARE(d->troco->text(), S("5,00"));
            // A posting of 45 from the account, typed with F2 and F7.
            test::TeclaNoFoco(Qt::Key_F2);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->PagamentoBancario->conta->codigo));
            test::SubstituiNoFoco(QString::number(conta));
            QCOMPARE(d->PagamentoBancario->conta->nome->text(), S("CONTA A"));
            // Confirming while the posting is open is refused.
            QTest::mouseClick(d->Confirmar, Qt::LeftButton);
            d->PagamentoBancario->valor->setFocus();
            test::SubstituiNoFoco(S("45"), false);
            test::TeclaNoFoco(Qt::Key_F7);
            QCOMPARE(d->PagamentoBancario->Grid->model()->rowCount(), 1);
            QCOMPARE(d->PagamentoBancario->rodape->text(), S("45,00"));
            // 100 in cash beside the posting: the drawer's means alone leave a debit of 45. The
            // first question answered No keeps the dialog open; Yes books it.
            d->dinheiro->setFocus();
            test::SubstituiNoFoco(S("100"));
            QCOMPARE(d->DebitoTroco->text(), S("Débito"));
            QCOMPARE(d->troco->text(), S("45,00"));
            QTest::mouseClick(d->Confirmar, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QTest::mouseClick(d->Confirmar, Qt::LeftButton);
        });
        QTest::mouseClick(w->fechar_conta, Qt::LeftButton);
        QVERIFY(visto);
        CONFERE(p);
        QCOMPARE(linhas(S("select total, juros, desconto, dinheiro, troco, codigo_despesa, historico from "
                          "pagamentos1")),
                 S("145.00|10.00|5.00|100.00|45.00|903|NF 55"));
        QCOMPARE(linhas(S("select dinheiro, total from caimov1 where lancamento_pagamento is not null")),
                 S("100.00|100.00"));
        QCOMPARE(linhas(S("select saldo_anterior, saldo_contabil from lancamentos_banco")),
                 S("500.00|455.00"));
        QCOMPARE(linhas(S("select valor, pago from pagar where codigo_fornecedor = 4 order by lancamento")),
                 S("100.00|S;10.00|N"));
        QCOMPARE(linhas(S("select valor, tipo_rec_parc from pagamentos2 order by pk")),
                 S("100.00|T;40.00|P"));
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(w->fornecedor->codigo->isEnabled());
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->fornecedor->codigo));
    }

    // The expense code typed: 0 means no expense and clears both boxes without a word; an
    // unknown code is refused and the focus goes back; a known one shows its name.
    void despesaDigitada() {
        TFrmPagamentoContas* w = abreComPrimeiraMarcada();
        bool visto = false;
        ScriptedPrompts p;
        p.expect(S("Efetuar o pagamento?"), PromptAnswer::Yes);
        p.expect(S("Código Não Encontrado !"));
        test::QuandoAbrir([&](QWidget* m) {
            auto* d = qobject_cast<TFrmPagamentoContas2*>(m);
            QVERIFY(d);
            visto = true;
            QCOMPARE(d->despesa->nome->text(), S("MERCADORIAS"));
            digita(d->despesa->codigo, S("0"));
            QCOMPARE(d->despesa->codigo->text(), QString());
            QCOMPARE(d->despesa->nome->text(), QString());
            QCOMPARE(p.shown().size(), 1);
            digita(d->despesa->codigo, S("904"));
            QCOMPARE(p.shown().size(), 2);
            QCOMPARE(d->despesa->codigo->text(), QString());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->despesa->codigo));
            digita(d->despesa->codigo, S("0903"));
            QCOMPARE(d->despesa->codigo->text(), S("903"));
            QCOMPARE(d->despesa->nome->text(), S("MERCADORIAS"));
            digita(d->despesa->codigo, S("00"));
            QCOMPARE(d->despesa->nome->text(), QString());
            QVERIFY(!d->Valores().codigo_despesa);
            test::TeclaNoFoco(Qt::Key_Escape);
        });
        QTest::mouseClick(w->fechar_conta, Qt::LeftButton);
        QVERIFY(visto);
        CONFERE(p);
    }

    // The two totals are painted large and bold in their colours, with or without a skin.
    void totaisGrandes_data() {
        QTest::addColumn<QString>("skin");
        QTest::newRow("sem skin") << QString();
        QTest::newRow("McSkin") << S("McSkin");
    }
    void totaisGrandes() {
        QFETCH(QString, skin);
        TSkinController& pele = SkinController();
        pele.SkinName = skin;
        pele.UseSkins = !skin.isEmpty();
        pele.Refresh();
        const auto volta = qScopeGuard([&pele] {
            pele.UseSkins = false;
            pele.Refresh();
        });
        test::insereCaixa(c(), 1, hoje, 1, false);
        TFrmPagamentoContas* w = abre();
        abreConta(w, "4");
        QCOMPARE(pele.Pintando(), !skin.isEmpty());
        auto* comum = new QLineEdit(w->total_pago->parentWidget());
        comum->setEnabled(false);
        comum->setText(w->total_pagar->text());
        comum->show();
        const int base = test::AlturaDaTinta(comum);
        QVERIFY(base > 0);
        for (QLineEdit* e : {w->total_pagar, w->total_pago}) {
            QVERIFY(!e->isEnabled());
            const QFontInfo f(e->font());
            QVERIFY2(f.bold(), qPrintable(e->objectName()));
            QVERIFY2(f.pointSizeF() >= 15.5, qPrintable(e->objectName()));
            QVERIFY2(test::AlturaDaTinta(e) * 10 >= base * 14, qPrintable(e->objectName()));
        }
        QCOMPARE(test::CorDaTinta(w->total_pagar), QColor(Qt::blue));
        QCOMPARE(test::CorDaTinta(w->total_pago), QColor(Qt::red));
    }

    // Without bank payments the dialog is narrow and shows no postings; Esc leaves the marks.
    void semPagamentoBancario() {
        c().exec(S("update parametros_caixa set habilitar_pagamento_bancario = 'N'"));
        TFrmPagamentoContas* w = abreComPrimeiraMarcada();
        bool visto = false;
        ScriptedPrompts p;
        p.expect(S("Efetuar o pagamento?"), PromptAnswer::Yes);
        test::QuandoAbrir([&](QWidget* m) {
            auto* d = qobject_cast<TFrmPagamentoContas2*>(m);
            QVERIFY(d);
            visto = true;
            QCOMPARE(d->width(), 520);
            QVERIFY(d->PagamentoBancario->isHidden());
            test::TeclaNoFoco(Qt::Key_Escape);
        });
        QTest::mouseClick(w->fechar_conta, Qt::LeftButton);
        QVERIFY(visto);
        CONFERE(p);
        QVERIFY(w->Painel2->isVisible());
        QCOMPARE(marcas(), S("T|0.00;-|;-|"));
        QCOMPARE(linhas(S("select count(*) from pagamentos1")), S("0"));
    }
};

QTEST_MAIN(TstFrmPagamentoContas)
#include "tst_frmpagamentocontas.moc"
