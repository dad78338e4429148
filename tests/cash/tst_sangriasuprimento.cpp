/*
 * Drives the two manual cash movement screens, withdrawal (sangria) and supply (suprimento),
 * through their widgets and checks the rows stored in caimov1 and the bytes sent to the printers.
 * The member sangria picks the screen, its texts and its classification table, so a data row sets
 * it before a screen is opened. init() builds a new fixture with two sessions and the
 * classification rows and cleanup() drops it, so no row sees another's movements. A typical test
 * types amounts with digita(), confirms under scripted prompts and then reads the last stored
 * movement back.
 */
#include "cash/CampoClassificacaoCaixa.h"
#include "cash/QuadroValoresCaixa.h"
#include "cash/SangriaSuprimento.h"
#include "cash/uFrmSangriaCaixa.h"
#include "cash/uFrmSuprimentoCaixa.h"
#include "platform/users/UserControl.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using namespace tulvar;
using Chamada = fiscal::ImpressoraFiscalSoftware::Chamada;
using test::ApoioTelasCaixa;
using test::ScriptedPrompts;

class TstSangriaSuprimento : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioTelasCaixa> a;
    // Picks the screen, texts and table that the helpers below use, so a test sets it before
    // calling abre(). init() does not reset it: a test without an ehSangria column runs with the
    // value it already holds.
    bool sangria = true;
    // Number of the open session that init() adds for today; the stored movement must carry it,
    // not that of yesterday's closed one.
    int sessao = 0;
    QDate hoje; // the server's date, the program's too: a session counts from the server's yesterday

    // The screen of the row's kind, from its menu item.
    TFrmMovimentoManualCaixa* abre() {
        if (sangria)
            return a->abre("SangriaDeCaixa1", FrmSangriaCaixa);
        return a->abre("SuprimentoDeCaixa1", FrmSuprimentoCaixa);
    }
    TFrmMovimentoManualCaixa* aberta() const {
        // The two pointers have different types with no common one for the conditional operator,
        // so one is cast to the base class and the other then converts by itself.
        return sangria ? static_cast<TFrmMovimentoManualCaixa*>(FrmSangriaCaixa) : FrmSuprimentoCaixa;
    }
    const TTipoMovimentoManual& tipo() const { return sangria ? TipoSangria() : TipoSuprimento(); }
    QString classe() const { return sangria ? S("despesa") : S("receita"); }
    QLineEdit* meio(TFrmMovimentoManualCaixa* w, TMeioCaixa m) { return w->Valores->campo(m); }
    int movimentos() { return a->coluna(S("select count(*) as n from caimov1"), S("n")).toInt(); }
    // The last movement's columns, joined by "|".
    QString ultimo(const QString& colunas) {
        // concat_ws leaves out null columns together with their separator. An expected text
        // therefore also tells null from empty: "2|5.00|5.00" for six columns means that the last
        // three are null, while empty strings would have left trailing "|" signs. The highest
        // lancamento is taken as the latest movement.
        return a->coluna(
            S("select concat_ws('|', %1) as v from caimov1 order by lancamento desc limit 1").arg(colunas),
            S("v"));
    }
    // Confirms expecting only the success message.
    void confirma(TFrmMovimentoManualCaixa* w) {
        ScriptedPrompts p;
        p.expect(tipo().mensagemSucesso);
        w->Confirmar->click();
        CONFERE(p);
    }
    // QCOMPARE returns from this helper alone when it fails, so the calling test goes on after a
    // mismatch, though already marked as failed.
    void confereEmBranco(TFrmMovimentoManualCaixa* w) {
        for (TMeioCaixa m : kMeiosCaixa)
            QCOMPARE(meio(w, m)->text(), S("0,00"));
        QCOMPARE(w->Valores->total()->text(), S("0,00"));
        QCOMPARE(w->historico->text(), QString());
        QCOMPARE(w->Classificacao->codigo->text(), QString());
        QCOMPARE(w->Classificacao->nome->text(), QString());
    }

private Q_SLOTS:
    void init() {
        a = std::make_unique<ApoioTelasCaixa>();
        hoje = test::dataServidor(a->c());
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        // yesterday's closed session, then today's open one: movements belong to the latest
        test::insereCaixa(a->c(), 1, hoje.addDays(-1), 1, true);
        sessao = test::insereCaixa(a->c(), 1, hoje, 1, false);
        // Code 7 exists in both tables under different names, so a lookup in the wrong table shows
        // up. Code 8 is found among the expenses alone and 9 among the income alone. The
        // mixed-case names of code 7 show a difference between the screens: the expense keeps
        // "Combustível", the income name turns into "TROCO DO BANCO".
        a->c().exec(S("insert into despesas (codigo, nome) values (7, 'Combustível'), (8, 'LANCHE')"));
        a->c().exec(S("insert into receitas (codigo, nome) values (7, 'Troco do banco'), (9, 'APORTE')"));
    }
    void cleanup() { a.reset(); }

    void tipos_data() {
        QTest::addColumn<bool>("ehSangria");
        QTest::newRow("sangria") << true;
        QTest::newRow("suprimento") << false;
    }

    // The stored movement: its session, shift, date, time, kind, amounts, history and
    // classification; the screen stays open with a blank entry.
    void grava_data() { tipos_data(); }
    void grava() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        a->f().turno = 1;
        Clock::setFixed(QDateTime(hoje, QTime(14, 25, 36)));
        users::UsuarioUC joana;
        joana.id = 4;
        joana.nome = S("JOANA");
        a->f().UserControl().RegistraLogin(joana);
        TFrmMovimentoManualCaixa* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), tipo().caption);
        QCOMPARE(w->estacao->text(), S("CAIXA: 1"));
        confereEmBranco(w);
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("100"));
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::ChequePre), S("20,5"));
        QCOMPARE(w->Valores->total()->text(), S("120,50"));
        ApoioTelasCaixa::digita(w->historico, S("troco do dia"));
        QCOMPARE(w->historico->text(), S("TROCO DO DIA"));
        ApoioTelasCaixa::digita(w->Classificacao->codigo, S("7"));
        QCOMPARE(w->Classificacao->nome->text(), sangria ? S("Combustível") : S("TROCO DO BANCO"));
        confirma(w);
        QCOMPARE(ultimo(S("numero, estacao, turno, data, hora, operacao, dinheiro, cheque_bom, cheque_pre, "
                          "cartao, ticket, outros, total, historico, estornado")),
                 QString::number(sessao) + S("|1|1|") + hoje.toString(Qt::ISODate) + S("|14:25:36|") +
                     tipo().operacao + S("|100.00|0.00|20.50|0.00|0.00|0.00|120.50|TROCO DO DIA|N"));
        // Four columns are asked for and two come back: the pair of the other kind must be null,
        // or its separators would show.
        QCOMPARE(ultimo(S("codigo_despesa, nome_despesa, codigo_receita, nome_receita")),
                 sangria ? S("7|Combustível") : S("7|TROCO DO BANCO"));
        // The user who took the money out (or put it in) is named, as on a receipt.
        QCOMPARE(ultimo(S("codigo_usuario, nome_usuario")), S("4|JOANA"));
        // In esc() the same call is followed by a null pointer, so the pointer still being w here
        // shows that confirming leaves the screen open.
        test::ApoioTelasCaixa::libera();
        QCOMPARE(aberta(), w);
        confereEmBranco(w);
        // the next one in a row, in the second shift now
        a->f().turno = 2;
        // NovoRegistro() starts the second entry on the same screen, and the shift changed just
        // before must be the one stored. The history left blank is stored as null, so it drops out
        // of the text compared below.
        w->NovoRegistro();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Ticket), S("5"));
        confirma(w);
        QCOMPARE(ultimo(S("turno, ticket, total, historico, codigo_despesa, codigo_receita")),
                 S("2|5.00|5.00"));
        QCOMPARE(movimentos(), 2);
    }

    // A total that rounds to no centavo, or below zero, is refused and nothing is stored.
    void valorInvalido_data() {
        QTest::addColumn<bool>("ehSangria");
        QTest::addColumn<QString>("valor");
        // Each value is tried on both screens. 0,005 is on the refused side and 0,006, confirmed
        // at the end of the test, gives 0.01, so an exact half centavo is not rounded up.
        for (bool s : {true, false}) {
            const char* n = s ? "sangria" : "suprimento";
            QTest::addRow("%s 0,001", n) << s << S("0,001");
            QTest::addRow("%s 0,005", n) << s << S("0,005");
            QTest::addRow("%s zero", n) << s << S("0");
            QTest::addRow("%s negativo", n) << s << S("-5");
        }
    }
    void valorInvalido() {
        QFETCH(bool, ehSangria);
        QFETCH(QString, valor);
        sangria = ehSangria;
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Cartao), valor);
        // The focus is put on the button first, so finding it on the Dinheiro box afterwards shows
        // that the refusal moved it there, even though the bad amount was typed into Cartao.
        w->Confirmar->setFocus();
        ScriptedPrompts p;
        p.expect(S("Valor Inválido !"));
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(movimentos(), 0);
        QCOMPARE(w->focusWidget(), meio(w, TMeioCaixa::Dinheiro));
        // 0,006 is a centavo
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Cartao), S("0,006"));
        confirma(w);
        QCOMPARE(ultimo(S("cartao, total")), S("0.01|0.01"));
    }

    // The code "04" vouchers: lines only for the means above 0; the classification when found.
    void voucher_data() {
        QTest::addColumn<bool>("ehSangria");
        QTest::addColumn<bool>("soDinheiro");
        QTest::addColumn<QString>("golden");
        QTest::newRow("sangria em dinheiro") << true << true << S("sangria_dinheiro.prn");
        QTest::newRow("sangria com todos os meios") << true << false << S("sangria_meios.prn");
        QTest::newRow("suprimento em dinheiro") << false << true << S("suprimento_dinheiro.prn");
        QTest::newRow("suprimento com todos os meios") << false << false << S("suprimento_meios.prn");
    }
    void voucher() {
        QFETCH(bool, ehSangria);
        QFETCH(bool, soDinheiro);
        QFETCH(QString, golden);
        sangria = ehSangria;
        a->impressora(S("04 - Genérico"), S("02"));
        // a fixed date and time for the golden files, with a session open on it
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        test::insereCaixa(a->c(), 1, QDate(2026, 3, 5), 1, false);
        a->f().ConfigSistema.DadosAdicionais.EndEmpresa = S("Rua das Flores,12");
        a->f().ConfigSistema.DadosAdicionais.TelefoneEmpresa = S("(31) 3333-4444");
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1500"));
        if (!soDinheiro) {
            // With these five the total is 1500 + 10 + 20 + 30 + 40 + 50,25 = 1650,25, the figure
            // looked for in the voucher.
            ApoioTelasCaixa::digita(meio(w, TMeioCaixa::ChequeBom), S("10"));
            ApoioTelasCaixa::digita(meio(w, TMeioCaixa::ChequePre), S("20"));
            ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Cartao), S("30"));
            ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Ticket), S("40"));
            ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Outros), S("50,25"));
            ApoioTelasCaixa::digita(w->historico, S("deposito no banco"));
            ApoioTelasCaixa::digita(w->Classificacao->codigo, sangria ? S("8") : S("9"));
        }
        confirma(w);
        const QByteArray b = a->caixa->bytes();
        // ESC @ resets the printer and ESC ! sets the print mode, so both must come before any
        // text.
        QVERIFY(b.startsWith(QByteArray("\x1B@\x1B!\x01", 5)));
        QVERIFY(b.contains("Dinheiro...: 1.500,00"));
        // Comparing with !soDinheiro checks both ways: the lines must be there when all means are
        // filled, and must be missing, not printed as 0,00, when there is cash alone.
        QCOMPARE(b.contains("Cheque Bom.: "), !soDinheiro);
        QCOMPARE(b.contains("Outros.....: 50,25"), !soDinheiro);
        QVERIFY(b.contains(soDinheiro ? "Total......: 1.500,00" : "Total......: 1.650,25"));
        QCOMPARE(b.contains(sangria ? "Despesa:" : "Receita:"), !soDinheiro);
        QVERIFY(b.endsWith(QByteArray(QByteArray(48, '-') + QByteArray("\r\n").repeated(9) + "\x1Bm")));
        TULVAR_COMPARE_GOLDEN(b, golden);
        QVERIFY(a->padrao().isEmpty());
    }

    // Without the sales flag the voucher goes to the current default printer.
    void voucherNaImpressoraPadrao() {
        a->impressora(S("04 - Genérico"), S("01"), 0, true, false);
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("10"));
        confirma(w);
        QVERIFY(a->caixa->bytes().isEmpty());
        // Here the reset is followed directly by the dashes, without the print mode command that
        // voucher() expects on a->caixa.
        QVERIFY(a->padrao().startsWith(QByteArray("\x1B@-----")));
    }

    // Vouchers off: no voucher and no port check, whatever the printer; on, code "02" checks its
    // port (with its message) and prints nothing; other codes print nothing.
    void impressaoPorCodigo_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<bool>("imprime");
        QTest::addColumn<bool>("conferePorta");
        QTest::addColumn<bool>("voucher");
        for (bool s : {false, true}) {
            const char* n = s ? "ligada" : "desligada";
            QTest::addRow("04 %s", n) << S("04 - Genérico") << s << false << s;
            QTest::addRow("02 %s", n) << S("02 - Bematech MP20MI") << s << s << false;
            QTest::addRow("01 %s", n) << S("01 - Padrão Windows") << s << false << false;
            QTest::addRow("00 %s", n) << S("00 - Não Imprimir Recibo") << s << false << false;
        }
    }
    void impressaoPorCodigo() {
        QFETCH(QString, impressora);
        QFETCH(bool, imprime);
        QFETCH(bool, conferePorta);
        QFETCH(bool, voucher);
        a->impressora(impressora, S("02"), 0, imprime);
        // The port is made to fail for all rows, not just those of code 02: were it opened for
        // another code, its message would appear unscripted.
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("10"));
        ScriptedPrompts p;
        // The port message comes before the success message, and the movement is stored all the
        // same: a printer that cannot be opened does not stop it.
        if (conferePorta)
            p.expect(S("Problemas Ao Abrir A Porta De Comunicação !"));
        p.expect(tipo().mensagemSucesso);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(movimentos(), 1);
        QCOMPARE(!a->caixa->bytes().isEmpty(), voucher);
        QVERIFY(a->padrao().isEmpty());
        QVERIFY(a->porta().isEmpty());
    }

    // A code that does not exist empties both boxes and returns to the code; the movement is
    // confirmed without a classification.
    void codigoInexistente_data() { tipos_data(); }
    void codigoInexistente() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(w->Classificacao->codigo, S("7"));
        QVERIFY(!w->Classificacao->nome->text().isEmpty());
        {
            ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            ApoioTelasCaixa::digita(w->Classificacao->codigo, S("999"));
            CONFERE(p);
        }
        QCOMPARE(w->Classificacao->codigo->text(), QString());
        QCOMPARE(w->Classificacao->nome->text(), QString());
        QCOMPARE(w->focusWidget(), w->Classificacao->codigo);
        // an empty code empties the name
        ApoioTelasCaixa::digita(w->Classificacao->codigo, S("7"));
        // clear() does not emit editingFinished, which Qt sends on Enter or loss of focus, so the
        // signal is emitted by hand.
        w->Classificacao->codigo->clear();
        Q_EMIT w->Classificacao->codigo->editingFinished();
        QCOMPARE(w->Classificacao->nome->text(), QString());
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("3"));
        confirma(w);
        // Of five columns the total alone comes back, so both pairs of code and name are null.
        QCOMPARE(ultimo(S("total, codigo_despesa, nome_despesa, codigo_receita, nome_receita")), S("3.00"));
    }

    // The lookup (button or F6): its title and columns; a choice fills code and name and puts
    // the focus on "Confirmar". The status bar tells of F6 while the code has the focus.
    void pesquisa_data() { tipos_data(); }
    void pesquisa() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        TFrmMovimentoManualCaixa* w = abre();
        QFocusEvent entra(QEvent::FocusIn);
        QCoreApplication::sendEvent(w->Classificacao->codigo, &entra);
        QCOMPARE(w->StatusBar->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        QFocusEvent sai(QEvent::FocusOut);
        QCoreApplication::sendEvent(w->Classificacao->codigo, &sai);
        QCOMPARE(w->StatusBar->currentMessage(), QString());
        QString titulo, colunas;
        // The first function opens the lookup and the second works on it while it is open. "LAN"
        // must find LANCHE, code 8, and "APO" must find APORTE, code 9; neither is the code 7 that
        // stands beside it in its table.
        QVERIFY(test::naPesquisa([&] { QTest::keyClick(w->Classificacao->codigo, Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, sangria ? S("LAN") : S("APO"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo.trimmed(), tipo().tituloPesquisa);
        QCOMPARE(w->Classificacao->codigo->text(), sangria ? S("8") : S("9"));
        QCOMPARE(w->Classificacao->nome->text(), sangria ? S("LANCHE") : S("APORTE"));
        QCOMPARE(w->focusWidget(), w->Confirmar);
        // the button opens the same lookup; cancelling it changes nothing
        QVERIFY(test::naPesquisa([&] { w->Classificacao->botao->click(); }, [](TFrmPesquisaComum&) {}));
        QCOMPARE(w->Classificacao->codigo->text(), sangria ? S("8") : S("9"));
    }

    // After the manager reopened an earlier date the movement belongs to that date's first
    // session and is dated the program's date; with no session at all its number is 0.
    void numeracao_data() { tipos_data(); }
    void numeracao() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        const QDate servidor = hoje;
        // Three sessions are added to the two of init(): two of ten days ago, of which the first
        // must be chosen after a reopening, and one more for the server's date, which is the
        // latest of all.
        const int primeira = test::insereCaixa(a->c(), 1, servidor.addDays(-10), 1, false);
        test::insereCaixa(a->c(), 1, servidor.addDays(-10), 2, false);
        const int ultima = test::insereCaixa(a->c(), 1, servidor, 1, false);
        Clock::setFixed(QDateTime(servidor.addDays(-10), QTime(9, 0)));
        a->f().Reabriu = true;
        // The screen is created here instead of from the menu, so the test owns it and deletes it
        // at the end, before cleanup() resets the fixture it was built on.
        TFrmMovimentoManualCaixa* w =
            sangria ? static_cast<TFrmMovimentoManualCaixa*>(new TFrmSangriaCaixa(a->f()))
                    : new TFrmSuprimentoCaixa(a->f());
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1"));
        confirma(w);
        QCOMPARE(ultimo(S("numero, data")),
                 QString::number(primeira) + u'|' + servidor.addDays(-10).toString(Qt::ISODate));
        // The clock still stands ten days back, yet with Reabriu off the movement goes to the
        // latest session, so the flag makes the difference, not the program's date.
        a->f().Reabriu = false;
        w->NovoRegistro();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1"));
        confirma(w);
        QCOMPARE(ultimo(S("numero")), QString::number(ultima));
        a->c().exec(S("delete from caixa"));
        w->NovoRegistro();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1"));
        confirma(w);
        QCOMPARE(ultimo(S("numero")), S("0"));
        delete w;
    }

    // On a fiscal-printer station the printer registers the movement first: its refusal stores
    // nothing and keeps the entry; accepted, no voucher is printed.
    void impressoraFiscal_data() { tipos_data(); }
    void impressoraFiscal() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        // Same printer as in voucher(), which does print there, so the empty output at the end is
        // due to the fiscal printer mode.
        a->impressora(S("04 - Genérico"), S("02"));
        auto& ecf = a->modoECF();
        // The scripted -6 answers one call: the first confirmation fails on it and the second,
        // with the same entry, goes through.
        ecf.respondaProximas(sangria ? Chamada::Sangria : Chamada::Suprimento, -6);
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1234,56"));
        ApoioTelasCaixa::digita(w->historico, S("cofre"));
        {
            // The script is empty because the refusal is shown on the fiscal printer's panel, not
            // in a message box.
            ScriptedPrompts p;
            w->Confirmar->click();
            CONFERE(p);
        }
        QCOMPARE(movimentos(), 0);
        QCOMPARE(meio(w, TMeioCaixa::Dinheiro)->text(), S("1.234,56"));
        QCOMPARE(w->historico->text(), S("COFRE"));
        QCOMPARE(a->painelECF(1), S("Impressora desligada ou desconectada !"));
        confirma(w);
        QCOMPARE(movimentos(), 1);
        // The first 20 characters are copied from the call itself and so are not compared. The
        // amount goes out as 1234,56, without the thousands separator that the box shows in
        // 1.234,56.
        QCOMPARE(ecf.chamadas().last(),
                 ecf.chamadas().last().left(20) +
                     (sangria ? S("Bematech_FI_Sangria(\"1234,56\") = 1")
                              : S("Bematech_FI_Suprimento(\"1234,56\", \"Dinheiro\") = 1")));
        QVERIFY(a->caixa->bytes().isEmpty());
        confereEmBranco(w);
    }

    // Esc closes the screen; the unconfirmed entry is lost.
    void esc_data() { tipos_data(); }
    void esc() {
        QFETCH(bool, ehSangria);
        sangria = ehSangria;
        TFrmMovimentoManualCaixa* w = abre();
        ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1"));
        // Esc is sent to the history box, so the test also shows that the box lets the key reach
        // the screen.
        QTest::keyClick(w->historico, Qt::Key_Escape);
        test::ApoioTelasCaixa::libera();
        QVERIFY(!aberta());
        QCOMPARE(movimentos(), 0);
    }
};

QTEST_MAIN(TstSangriaSuprimento)
#include "tst_sangriasuprimento.moc"
