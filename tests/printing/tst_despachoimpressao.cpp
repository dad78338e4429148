/*
 * Tests what the printing of a sale does: which questions it asks, which print calls it makes and
 * in what order. A test sets the station's parameters, books a sale through the fixture, scripts
 * the expected prompts with their answers, runs the print and then compares the calls that the
 * recorder noted as text. The recorder can also be told to fail at a named call, which shows where
 * a failure stops, repeats or skips the rest. The scripted prompts have to exist before the print
 * runs and are checked after it. Coupon sales take two steps, one inside the booking's transaction
 * and one after its commit. The last tests cover text helpers and a product query that need no
 * prompts.
 */
#include "platform/db/Connection.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;
using ui::PromptButton;

namespace {

// The questions are spelled out here, so rewording one in the printing code has to be followed in
// this list. The two messages kFalha and kSemImpressora are taken from the printing code's own
// constants and follow it by themselves.
const QString kImprimir = QStringLiteral("Imprimir A Venda ?");
const QString kOutraVia = QStringLiteral("Deseja imprimir outra via?");
const QString kRomaneio = QStringLiteral("Deseja imprimir o Romaneio?");
const QString kEtiqueta = QStringLiteral("Deseja Imprimir A Etiqueta?");
const QString kBoletos = QStringLiteral("Deseja imprimir o(s) Boleto(s) ?");
const QString kFalha = QString::fromUtf8(printing::kFalhaImpressao);
const QString kSemImpressora = QString::fromUtf8(printing::kSemImpressoraRecibos);

} // namespace

// Holds the fixture, the recorder and the sale screen's state that the tests share. All three are
// renewed in init(), so a test may change settings, failures or screen fields without undoing it.
class TestDespachoImpressao : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioImpressao> f;
    // Plain alias of s_, which owns the recorder. It may be used from init() until cleanup().
    ImpressaoGravada* s = nullptr;
    std::unique_ptr<ImpressaoGravada> s_;
    // Passed by address to the printing, which writes back into it: the CPF field is emptied and
    // limparCpfCnpj raised once the sale is done with. Tests read both fields to see whether that
    // step ran.
    pos::TTelaImpressao tela;

    // Prints as the sale screen does. The np given here should agree with the np the sale was
    // booked with, which is why the SAT and coupon tests set "S" or "C" in both places.
    bool Imprime(qint64 numero, const QString& np = QStringLiteral("P")) {
        return printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, *s, numero, np, &tela);
    }
    // The step that follows the commit of a coupon sale: it asks for the boletos and clears the
    // CPF, which Imprime leaves undone for np "C".
    void Conclui(qint64 numero) { printing::ConcluirImpressaoVenda(f->c, f->ambiente, *s, numero, &tela); }
    // Prints as the sales list does, with neither np nor screen state. The result is dropped
    // because these tests look at the recorded calls or at the exception.
    void Reimprime(qint64 numero) {
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, *s, numero);
    }

private Q_SLOTS:
    // Qt Test calls this before every test and before every data row, so no row sees the settings,
    // calls or failures of the one before.
    void init() {
        f = std::make_unique<ApoioImpressao>();
        s_ = std::make_unique<ImpressaoGravada>();
        s = s_.get();
        // The reset also lowers limparCpfCnpj. The CPF is then filled in, because a test can only
        // prove the clearing if there was something to clear.
        tela = {};
        tela.tipo = QStringLiteral("V");
        tela.vr_cpf_cnpj = QStringLiteral("123.456.789-09");
    }
    // Qt Test runs this even after a failed check. The recorder goes before the fixture, the
    // reverse of the order in which init() builds them.
    void cleanup() {
        s_.reset();
        f.reset();
    }

    // Each code goes to its layout; "00" asks nothing and prints nothing; an unknown code (a new
    // installation's empty one) asks, and its Yes says which setting names the printer.
    void codigosDeImpressora_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<QStringList>("esperado");
        QTest::addColumn<bool>("semImpressora");
        QTest::newRow("00") << QStringLiteral("00 - Não Imprimir Recibo") << false << QStringList() << false;
        // The row "03" sets "03 - x" and expects "recibo 03": the leading code picks the layout
        // and the text behind it has no say.
        for (const char* c : {"01", "02", "03", "04", "05", "06"})
            QTest::newRow(c) << QString::fromLatin1(c) + QStringLiteral(" - x") << true
                             << QStringList{QStringLiteral("recibo ") + QString::fromLatin1(c)} << false;
        QTest::newRow("desconhecido") << QStringLiteral("07 - Outra") << true << QStringList() << true;
        QTest::newRow("vazio") << QString() << true << QStringList() << true;
    }
    void codigosDeImpressora() {
        QFETCH(QString, impressora);
        QFETCH(bool, pergunta);
        QFETCH(QStringList, esperado);
        QFETCH(bool, semImpressora);
        // Settings are in place before the print runs. Tests that leave out "impressora" get
        // "recibo 04", so the fixture's own setting leads to layout 04.
        f->Parametros({{QStringLiteral("impressora"), impressora}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        ScriptedPrompts prompts;
        // The prompts are scripted in the order they must appear: first the print question, then
        // the message that no receipt printer is set.
        if (pergunta)
            prompts.expect(kImprimir, PromptAnswer::Yes);
        if (semImpressora)
            prompts.expect(kSemImpressora);
        // The result is true in every row, even where nothing was printed, because a missing
        // printer does not count against the sale.
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        QCOMPARE(s->chamadas, esperado);
        // For these sales the CPF is cleared within the same call, also for "00" and for an
        // unknown code. Coupon sales differ, see cupomFiscal.
        QVERIFY(tela.limparCpfCnpj);
        QVERIFY(tela.vr_cpf_cnpj.isEmpty());
    }

    // The print question's default button follows the sale kind's setting; another kind is not asked.
    void perguntaImprimirAVenda_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("prazo");
        // Holds the expected default button as a number so that 0 can stand for "no question".
        // This works as long as neither button has the value 0.
        QTest::addColumn<int>("padrao"); // 0: not asked
        // The four rows for "V" and "P" give the two settings opposite values. Reading the setting
        // of the wrong sale kind would therefore produce the wrong default button and fail the
        // row.
        QTest::newRow("vista S") << "V"
                                 << "S"
                                 << "N" << int(PromptButton::Yes);
        QTest::newRow("vista N") << "V"
                                 << "N"
                                 << "S" << int(PromptButton::No);
        QTest::newRow("prazo S") << "P"
                                 << "N"
                                 << "S" << int(PromptButton::Yes);
        QTest::newRow("prazo N") << "P"
                                 << "S"
                                 << "N" << int(PromptButton::No);
        // Both settings say "S", yet no question may come. The receipt is still expected, so an
        // unasked sale prints as if the answer were Yes.
        QTest::newRow("outro") << "X"
                               << "S"
                               << "S" << 0;
    }
    void perguntaImprimirAVenda() {
        QFETCH(QString, tipo);
        QFETCH(QString, vista);
        QFETCH(QString, prazo);
        QFETCH(int, padrao);
        f->Parametros({{QStringLiteral("pergunta_botao_imprimir_vista"), vista},
                       {QStringLiteral("pergunta_botao_imprimir_prazo"), prazo}});
        tela.tipo = tipo;
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        ScriptedPrompts prompts;
        if (padrao)
            prompts.expect(kImprimir, PromptAnswer::Yes);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        // Without a question nothing was shown, and at(0) would reach into an empty list.
        if (padrao) {
            QCOMPARE(prompts.shown().at(0).caption, QStringLiteral("Pergunta"));
            QCOMPARE(int(prompts.shown().at(0).defaultButton), padrao);
        }
        QCOMPARE(s->chamadas, QStringList{QStringLiteral("recibo 04")});
    }

    // A No skips the receipt and the extras; the label and boleto questions still come.
    void naoImprimirAVenda() {
        // The extras are switched on so that their absence after the No proves something:
        // "chamada" must be missing from the calls although its setting asks for it.
        f->Parametros({{QStringLiteral("imprimir_chamada"), true},
                       {QStringLiteral("imprimir_etiqueta"), QStringLiteral("S")}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("boleto"), QStringLiteral("S")}}));
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::No)
            .expect(kEtiqueta, PromptAnswer::Yes)
            .expect(kBoletos, PromptAnswer::Yes);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        QCOMPARE(s->chamadas, (QStringList{QStringLiteral("etiqueta"), QStringLiteral("boletos")}));
    }

    // Code "00": no receipt and none of the extras, but the label and boleto questions.
    void codigoZeroSemExtras() {
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("00 - Não Imprimir Recibo")},
                       {QStringLiteral("imprimir_chamada"), true},
                       {QStringLiteral("imprimir_etiqueta"), QStringLiteral("S")}});
        // Has no where clause, so every product is marked for taking from stock. Together with the
        // pharmacy settings below, the romaneio and the voucher would both be due if code "00" did
        // not suppress them.
        f->c.exec(QStringLiteral("update produtos set retirar_estoque = 'S'"));
        f->ambiente.tipoNegocio = 4;
        tela.algum_Produto_FP = true;
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("boleto"), QStringLiteral("S")},
                                                         {QStringLiteral("valor_farmaciapopular"), 5}}));
        ScriptedPrompts prompts;
        // Both answers are No, so the list of calls must end up empty. A receipt, romaneio,
        // voucher or "chamada" that slipped through would show at once.
        prompts.expect(kEtiqueta, PromptAnswer::No).expect(kBoletos, PromptAnswer::No);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        QVERIFY(s->chamadas.isEmpty());
    }

    // The number of copies is the upper limit, and the question comes between copies, not after
    // the last. With 3 copies and the question on, copy 1 prints, a Yes brings copy 2 and another
    // Yes copy 3, so two answers are scripted for three receipts.
    void copias_data() {
        QTest::addColumn<int>("vias");
        QTest::addColumn<bool>("perguntaVia");
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QList<int>>("respostas"); // to "Deseja imprimir outra via?"
        QTest::addColumn<int>("copias");
        QTest::newRow("3 com pergunta") << 3 << true << "04" << QList<int>{1, 1} << 3;
        // The No ends the run at once: one receipt, and no second question although three copies
        // were allowed.
        QTest::newRow("Nao apos a primeira") << 3 << true << "04" << QList<int>{0} << 1;
        // With the question switched off, the three copies follow one another and no answer is
        // scripted.
        QTest::newRow("3 sem pergunta") << 3 << false << "04" << QList<int>{} << 3;
        // The print question is still asked and answered Yes, but no receipt comes out and no
        // further copy is offered.
        QTest::newRow("0 vias") << 0 << true << "04" << QList<int>{} << 0;
        // Nothing can print: after the message no further copy is offered.
        QTest::newRow("codigo desconhecido") << 2 << true << "99" << QList<int>{} << 0;
    }
    void copias() {
        QFETCH(int, vias);
        QFETCH(bool, perguntaVia);
        QFETCH(QString, impressora);
        QFETCH(QList<int>, respostas);
        QFETCH(int, copias);
        f->Parametros({{QStringLiteral("numero_vias"), vias},
                       {QStringLiteral("pergunta_imprimir_segunda_via"), perguntaVia},
                       {QStringLiteral("impressora"), impressora},
                       {QStringLiteral("imprimir_chamada"), true}});
        // The default sale holds two products; the romaneio and location tests depend on that too.
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::Yes);
        if (impressora == u"99")
            prompts.expect(kSemImpressora);
        for (int r : respostas)
            prompts.expect(kOutraVia, r ? PromptAnswer::Yes : PromptAnswer::No);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        // Counts the entries equal to the whole text, so "chamada" and other extras do not disturb
        // the number. For "99" it looks for "recibo 99" and must find none.
        QCOMPARE(s->chamadas.count(QStringLiteral("recibo ") + impressora), copias);
        // The extras follow whatever the copies were.
        QCOMPARE(s->chamadas.last(), QStringLiteral("chamada"));
    }

    // The romaneio is offered once, at the first item to be taken from stock; none without one.
    void romaneio_data() {
        // The list holds the flag of the first product and then of the second. In "ambos" both are
        // marked and still just one question is scripted, so a question for each item would fail
        // the row.
        QTest::addColumn<QStringList>("retirar");
        QTest::addColumn<bool>("pergunta");
        QTest::newRow("nenhum") << QStringList{"N", "N"} << false;
        QTest::newRow("segundo") << QStringList{"N", "S"} << true;
        QTest::newRow("ambos") << QStringList{"S", "S"} << true;
    }
    void romaneio() {
        QFETCH(QStringList, retirar);
        QFETCH(bool, pergunta);
        f->c.exec(QStringLiteral("update produtos set retirar_estoque = :r where codigo = :p"),
                  {{QStringLiteral("r"), retirar[0]}, {QStringLiteral("p"), f->produto}});
        f->c.exec(QStringLiteral("update produtos set retirar_estoque = :r where codigo = :p"),
                  {{QStringLiteral("r"), retirar[1]}, {QStringLiteral("p"), f->produto2}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        // Prints the same sale twice, first with Yes and then with No. In the row "nenhum" the
        // question never comes and both passes must behave alike.
        for (const PromptAnswer resposta : {PromptAnswer::Yes, PromptAnswer::No}) {
            // The recorder lives through both passes. Without this, the "romaneio" noted after the
            // Yes would still be there when the No is checked.
            s->chamadas.clear();
            ScriptedPrompts prompts;
            prompts.expect(kImprimir, PromptAnswer::Yes);
            if (pergunta)
                prompts.expect(kRomaneio, resposta);
            QVERIFY(Imprime(n));
            CONFERE(prompts);
            QCOMPARE(s->chamadas.contains(QStringLiteral("romaneio")),
                     pergunta && resposta == PromptAnswer::Yes);
        }
    }

    // The pharmacy programme's voucher needs the pharmacy, a programme product and its amount.
    void comprovanteFarmacia_data() {
        QTest::addColumn<int>("tipoNegocio");
        QTest::addColumn<bool>("produtoFP");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("imprime");
        // Each of the other three rows changes one condition of this one, so a failure points to
        // the condition that was not checked.
        QTest::newRow("farmacia") << 4 << true << "3.20" << true;
        // The amount is above zero but below half a cent, and it must count as no amount. A plain
        // test for "greater than zero" would print the voucher and fail here.
        QTest::newRow("sem valor") << 4 << true << "0.004" << false;
        QTest::newRow("sem produto") << 4 << false << "3.20" << false;
        QTest::newRow("varejo") << 1 << true << "3.20" << false;
    }
    void comprovanteFarmacia() {
        QFETCH(int, tipoNegocio);
        QFETCH(bool, produtoFP);
        QFETCH(QString, valor);
        QFETCH(bool, imprime);
        f->ambiente.tipoNegocio = tipoNegocio;
        tela.algum_Produto_FP = produtoFP;
        // The column has to keep three decimals for the "sem valor" row. With two, 0.004 would be
        // stored as 0.00 and the row would only test a zero.
        f->c.exec(
            QStringLiteral("alter table vendas1 alter column valor_farmaciapopular type numeric(14,3)"));
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("valor_farmaciapopular"), valor}}));
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::Yes);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        // The voucher of this path is recorded as "farmacia"; the one of a SAT sale is a different
        // call, "fp", see satFarmacia.
        QCOMPARE(s->chamadas.contains(QStringLiteral("farmacia")), imprime);
    }

    // An expected entry reads: layout, printer in brackets, "direto" or "preview", then the XML.
    // So "extrato [SAT1] direto <CFe/>" is the full extract sent straight to SAT1, and empty
    // brackets mean that no printer was named.
    void sat_data() {
        QTest::addColumn<QString>("impressoraSat");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("resumo");
        QTest::addColumn<bool>("chamada");
        QTest::addColumn<bool>("perguntaVia");
        QTest::addColumn<QStringList>("falham");
        QTest::addColumn<QList<int>>("respostas"); // to "Deseja imprimir outra via?"
        QTest::addColumn<QStringList>("esperado");
        const QString xml = QStringLiteral("<CFe/>");
        QTest::newRow("completo na impressora")
            << "SAT1"
            << "N" << false << true << false << QStringList() << QList<int>{}
            << QStringList{"extrato [SAT1] direto " + xml, "chamada"};
        // The setting for "chamada" is on, but the short extract goes without it.
        QTest::newRow("resumido sem senhas") << "SAT1"
                                             << "N" << true << true << false << QStringList() << QList<int>{}
                                             << QStringList{"resumido [SAT1] direto " + xml};
        // A preview is called with no printer name although SAT1 is set, and it is not followed by
        // the question for another copy although that is switched on.
        QTest::newRow("preview sem pergunta") << "SAT1"
                                              << "S" << false << false << true << QStringList()
                                              << QList<int>{} << QStringList{"extrato [] preview " + xml};
        // The question comes after the first extract, and the Yes prints the same extract a second
        // time.
        QTest::newRow("segunda via Sim")
            << ""
            << "N" << false << false << true << QStringList() << QList<int>{1}
            << QStringList{"extrato [] direto " + xml, "extrato [] direto " + xml};
        QTest::newRow("segunda via resumida Nao")
            << ""
            << "N" << true << false << true << QStringList() << QList<int>{0}
            << QStringList{"resumido [] direto " + xml};
        // The failed attempt is recorded as well. The extract is then repeated as a preview
        // without a printer, the "chamada" follows, and no failure message is scripted.
        QTest::newRow("falha repete na tela")
            << "SAT1"
            << "N" << false << true << false << QStringList{"extrato"} << QList<int>{}
            << QStringList{"extrato [SAT1] direto " + xml, "extrato [] preview " + xml, "chamada"};
        // Here the extract itself succeeded and the "chamada" failed. The repeat starts from the
        // beginning, so the extract appears again as a preview before the second "chamada".
        QTest::newRow("falha das senhas repete tudo")
            << "SAT1"
            << "N" << false << true << false << QStringList{"chamada"} << QList<int>{}
            << QStringList{"extrato [SAT1] direto " + xml, "chamada", "extrato [] preview " + xml, "chamada"};
        QTest::newRow("falha do resumido repete")
            << "SAT1"
            << "N" << true << false << false << QStringList{"resumido"} << QList<int>{}
            << QStringList{"resumido [SAT1] direto " + xml, "resumido [] preview " + xml};
    }
    void sat() {
        QFETCH(QString, impressoraSat);
        QFETCH(QString, preview);
        QFETCH(bool, resumo);
        QFETCH(bool, chamada);
        QFETCH(bool, perguntaVia);
        QFETCH(QStringList, falham);
        QFETCH(QList<int>, respostas);
        QFETCH(QStringList, esperado);
        f->ambiente.sat_impressora_padrao = impressoraSat;
        f->ambiente.sat_mostrar_preview = preview;
        f->ambiente.SAT_IMPRIMIR_RESUMO = resumo;
        f->Parametros({{QStringLiteral("imprimir_chamada"), chamada},
                       {QStringLiteral("pergunta_imprimir_segunda_via"), perguntaVia}});
        // The set holds the bare names of the calls that must raise, such as "extrato", not the
        // full text that is recorded for them.
        for (const QString& x : falham)
            s->falham.insert(x);
        const qint64 n =
            LancaVendaTeste(f->c, f->Venda({{QStringLiteral("np"), QStringLiteral("S")},
                                            {QStringLiteral("xml_transmitido"), QStringLiteral("<CFe/>")}}));
        // Only answers for another copy are scripted: on this path the extract prints without the
        // question whether to print the sale.
        ScriptedPrompts prompts;
        for (int r : respostas)
            prompts.expect(kOutraVia, r ? PromptAnswer::Yes : PromptAnswer::No);
        QVERIFY(Imprime(n, QStringLiteral("S")));
        CONFERE(prompts);
        QCOMPARE(s->chamadas, esperado);
        // The extract printer keeps what was set for the next extract.
        QCOMPARE(s->extrato.MostraPreview, preview == u"S" || !falham.isEmpty());
    }

    // With the second copy as an order the SAT sale reaches the receipt, its tickets again after it;
    // an optical shop prints its own receipt's copy 2 instead.
    void satSegundaViaPedido() {
        // The question for another copy is switched on but must not appear. With the second copy
        // as an order, the sale goes on to the receipt, which asks its own print question.
        f->Parametros({{QStringLiteral("imprimir_chamada"), true},
                       {QStringLiteral("pergunta_imprimir_segunda_via"), true},
                       {QStringLiteral("segunda_via_pedido"), true}});
        const qint64 n =
            LancaVendaTeste(f->c, f->Venda({{QStringLiteral("np"), QStringLiteral("S")},
                                            {QStringLiteral("xml_transmitido"), QStringLiteral("<CFe/>")}}));
        {
            ScriptedPrompts prompts;
            prompts.expect(kImprimir, PromptAnswer::Yes);
            QVERIFY(Imprime(n, QStringLiteral("S")));
            CONFERE(prompts);
            QCOMPARE(s->chamadas,
                     (QStringList{QStringLiteral("extrato [] direto <CFe/>"), QStringLiteral("chamada"),
                                  QStringLiteral("recibo 04"), QStringLiteral("chamada")}));
        }
        s->chamadas.clear();
        // From here on the station is an optical shop. It gets no print question at all, so the
        // empty script is part of the test.
        f->ambiente.tipoNegocio = 2;
        {
            ScriptedPrompts prompts;
            QVERIFY(Imprime(n, QStringLiteral("S")));
            CONFERE(prompts);
            QCOMPARE(s->chamadas, (QStringList{QStringLiteral("extrato [] direto <CFe/>"),
                                               QStringLiteral("chamada"), QStringLiteral("otica 2")}));
        }
        // The optical receipt's failure is told, and the printing goes on.
        s->chamadas.clear();
        s->falham.insert(QStringLiteral("otica"));
        {
            ScriptedPrompts prompts;
            // One message is expected and the result stays true, so a failed optical receipt does
            // not undo the sale.
            prompts.expect(kFalha);
            QVERIFY(Imprime(n, QStringLiteral("S")));
            CONFERE(prompts);
        }
    }

    // A pharmacy's SAT sale with a programme product prints the programme's voucher.
    void satFarmacia() {
        // The sale is booked without an XML, so the recorded extract ends right after "direto ".
        // The voucher follows it without a question.
        f->ambiente.tipoNegocio = 4;
        tela.algum_Produto_FP = true;
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("np"), QStringLiteral("S")}}));
        ScriptedPrompts prompts;
        QVERIFY(Imprime(n, QStringLiteral("S")));
        CONFERE(prompts);
        QCOMPARE(s->chamadas, (QStringList{QStringLiteral("extrato [] direto "), QStringLiteral("fp")}));
    }

    // A coupon sale outside fiscal-printer mode prints nothing and is booked; in that mode the
    // coupon's number becomes the document, and its failure is the only false. Inside the booking
    // nothing is asked: the boleto question and the CPF clearing come with the step after the
    // commit.
    void cupomFiscal() {
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("np"), QStringLiteral("C")},
                                                         {QStringLiteral("boleto"), QStringLiteral("S")}}));
        {
            ScriptedPrompts prompts;
            QVERIFY(Imprime(n, QStringLiteral("C")));
            CONFERE(prompts);
            QVERIFY(s->chamadas.isEmpty());
            // The screen must be untouched at this point. Conclui does the clearing below, once
            // the boleto question has been answered.
            QVERIFY(!tela.limparCpfCnpj);
            QCOMPARE(tela.vr_cpf_cnpj, QStringLiteral("123.456.789-09"));
            ScriptedPrompts depois;
            depois.expect(kBoletos, PromptAnswer::No);
            Conclui(n);
            CONFERE(depois);
            QVERIFY(s->chamadas.isEmpty());
            QVERIFY(tela.limparCpfCnpj);
            QVERIFY(tela.vr_cpf_cnpj.isEmpty());
        }
        // Switches to fiscal-printer mode for the rest of the test. The screen fields are filled
        // again because Conclui has just cleared them, and the next checks have to see them
        // untouched.
        f->ambiente.bECF = true;
        tela.vr_cpf_cnpj = QStringLiteral("123.456.789-09");
        tela.limparCpfCnpj = false;
        {
            // Plays the part of the booking's open transaction. The recorder notes whether the
            // coupon was printed inside one.
            db::Transaction tr(f->c);
            ScriptedPrompts prompts;
            QVERIFY(Imprime(n, QStringLiteral("C")));
            CONFERE(prompts);
            QCOMPARE(s->chamadas, QStringList{QStringLiteral("cupom")});
            QVERIFY(s->dentroDeTransacao);
            // Read on the same connection before the commit, so the number must have been written
            // by the booking's own transaction. A missing value becomes 0 and fails the
            // comparison.
            QCOMPARE(f->c.exec(QStringLiteral("select documento from vendas1 where numero = :n"),
                               {{QStringLiteral("n"), n}})
                         .integer(0, 0)
                         .value_or(0),
                     777);
            QVERIFY(!tela.limparCpfCnpj);
            // Must come before Conclui, as the boletos are checked further down to have been
            // printed outside a transaction.
            tr.commit();
        }
        {
            ScriptedPrompts prompts;
            prompts.expect(kBoletos, PromptAnswer::Yes);
            Conclui(n);
            CONFERE(prompts);
            // The calls were not cleared in between, so the coupon of the block above still stands
            // first.
            QCOMPARE(s->chamadas, (QStringList{QStringLiteral("cupom"), QStringLiteral("boletos")}));
            QVERIFY(!s->boletosEmTransacao);
            QVERIFY(tela.limparCpfCnpj);
        }
        // The step after the commit tells a boleto that could not print once; the CPF is cleared.
        {
            s->falham.insert(QStringLiteral("boletos"));
            // The flag is still raised from the step before, so the refilled CPF is what shows
            // that the clearing ran again despite the failed boletos.
            tela.vr_cpf_cnpj = QStringLiteral("1");
            ScriptedPrompts prompts;
            prompts.expect(kBoletos, PromptAnswer::Yes).expect(kFalha);
            Conclui(n);
            CONFERE(prompts);
            QVERIFY(tela.vr_cpf_cnpj.isEmpty());
            // Leaves the failures empty, so that the loop below alone decides whether the coupon
            // raises.
            s->falham.clear();
        }
        // A refused coupon, or one that raises, ends at once: no question, the CPF stays.
        for (const bool lanca : {false, true}) {
            // The first pass answers with a refusal. The second answers with an accepted coupon
            // but raises, so that its false can come from nothing but the exception.
            s->chamadas.clear();
            s->cupom = {false, 0, {}};
            if (lanca) {
                s->cupom = {true, 1, {}};
                s->falham.insert(QStringLiteral("cupom"));
            }
            // The earlier Conclui left the flag raised. Without the reset, the check that it stays
            // down would fail for the wrong reason.
            tela = {};
            tela.vr_cpf_cnpj = QStringLiteral("1");
            ScriptedPrompts prompts;
            QVERIFY(!Imprime(n, QStringLiteral("C")));
            CONFERE(prompts);
            QCOMPARE(tela.vr_cpf_cnpj, QStringLiteral("1"));
            QVERIFY(!tela.limparCpfCnpj);
        }
    }

    // A booked order whose printing fails: the message once, the rest skipped, still true.
    void falhaNoMeio() {
        // Receipt, "chamada", label and boletos are all due. With the receipt failing, the single
        // "recibo 04" in the calls shows that the other three were neither asked for nor printed.
        f->Parametros({{QStringLiteral("imprimir_chamada"), true},
                       {QStringLiteral("imprimir_etiqueta"), QStringLiteral("S")}});
        s->falham.insert(QStringLiteral("recibo"));
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("boleto"), QStringLiteral("S")}}));
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::Yes).expect(kFalha);
        QVERIFY(Imprime(n));
        CONFERE(prompts);
        QCOMPARE(s->chamadas, QStringList{QStringLiteral("recibo 04")});
        QVERIFY(tela.limparCpfCnpj);
        // The entries nobody filled in yet fail the same way, told once.
        printing::TServicosImpressao vazio;
        // This part prints through the service object with no entries instead of the recorder. An
        // entry without a function must end in the same message and not in a crash, and the result
        // stays true.
        f->Parametros({{QStringLiteral("impressora"), QStringLiteral("05 - Lx-300")},
                       {QStringLiteral("imprimir_chamada"), true}});
        ScriptedPrompts outra;
        outra.expect(kImprimir, PromptAnswer::Yes).expect(kFalha);
        QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, vazio, n,
                                        QStringLiteral("P"), &tela));
        CONFERE(outra);
    }

    // The sales list prints one copy without asking, "06" and "00" print nothing but the label is
    // offered, no extras and no boleto question; errors reach the caller.
    void copiaDaManutencao_data() {
        // Row "06" differs from the sale screen, where that code prints "recibo 06"; here it
        // leaves just the label.
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("04") << "04" << QStringList{"recibo 04", "etiqueta"};
        QTest::newRow("01") << "01" << QStringList{"recibo 01", "etiqueta"};
        QTest::newRow("05") << "05" << QStringList{"recibo 05", "etiqueta"};
        QTest::newRow("06") << "06" << QStringList{"etiqueta"};
        QTest::newRow("00") << "00" << QStringList{"etiqueta"};
        QTest::newRow("vazio") << "" << QStringList{"etiqueta"};
    }
    void copiaDaManutencao() {
        QFETCH(QString, impressora);
        QFETCH(QStringList, esperado);
        // Copies, their question and the "chamada" are switched on to show that this path ignores
        // them: with 3 copies set, a single receipt is expected. The products marked for stock and
        // the sale's boleto serve the same purpose.
        f->Parametros({{QStringLiteral("impressora"), impressora},
                       {QStringLiteral("numero_vias"), 3},
                       {QStringLiteral("pergunta_imprimir_segunda_via"), true},
                       {QStringLiteral("imprimir_chamada"), true},
                       {QStringLiteral("imprimir_etiqueta"), QStringLiteral("S")}});
        f->c.exec(QStringLiteral("update produtos set retirar_estoque = 'S'"));
        const qint64 n = LancaVendaTeste(f->c, f->Venda({{QStringLiteral("boleto"), QStringLiteral("S")}}));
        ScriptedPrompts prompts;
        // The order question was answered Yes: a station without a receipt printer says so.
        if (impressora.isEmpty())
            prompts.expect(kSemImpressora);
        prompts.expect(kEtiqueta, PromptAnswer::Yes);
        Reimprime(n);
        CONFERE(prompts);
        QCOMPARE(s->chamadas, esperado);
    }
    // The counterpart of falhaNoMeio: the same failing receipt shows no message here, which the
    // empty script checks, and the exception passes through to the code that started the copy.
    void erroDaManutencaoChegaAoChamador() {
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        s->falham.insert(QStringLiteral("recibo"));
        ScriptedPrompts prompts;
        QVERIFY_THROWS_EXCEPTION(Failure, Reimprime(n));
        CONFERE(prompts);
    }

    // The result is 15 characters wide, as if the text were laid over thirteen dots, a colon and a
    // space. "Vale" leaves nine dots before the colon, 14 letters cover the colon and keep the
    // space, and 15 letters cover everything.
    void descricaoOutros_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("Outros") << "Outros"
                                << "Outros.......: ";
        QTest::newRow("Cheque") << "Cheque"
                                << "Cheque.......: ";
        QTest::newRow("Vale") << "Vale"
                              << "Vale.........: ";
        QTest::newRow("13") << "ABCDEFGHIJKLM"
                            << "ABCDEFGHIJKLM: ";
        QTest::newRow("14") << "ABCDEFGHIJKLMN"
                            << "ABCDEFGHIJKLMN ";
        QTest::newRow("15") << "ABCDEFGHIJKLMNO"
                            << "ABCDEFGHIJKLMNO";
        QTest::newRow("vazio") << ""
                               << ".............: ";
    }
    void descricaoOutros() {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(printing::DescricaoOutros(texto), esperado);
    }

    // The result starts with one space, followed by a CR LF pair for each line: 2 gives a space
    // and two pairs. Zero and negative counts give the space alone.
    void salto_data() {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("-1") << -1 << " ";
        QTest::newRow("0") << 0 << " ";
        QTest::newRow("2") << 2 << " \r\n\r\n";
    }
    void salto() {
        QFETCH(int, linhas);
        QFETCH(QString, esperado);
        QCOMPARE(printing::Salto(linhas), esperado);
    }

    // One query with the sale's codes; a sale without items gets no rows, not the catalogue.
    void localizacaoProdutos() {
        // The items are read back from the booked sale and handed to the query, as the receipt's
        // data would be. The places A1 and B2 belong to the fixture's two products and are
        // expected in that order.
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        const printing::TVendaImpressa v = printing::LeVendaImpressa(f->c, n);
        const auto l = printing::LeLocalizacaoProdutos(f->c, v.itens);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].localizacao, QStringLiteral("A1"));
        QCOMPARE(l[1].localizacao, QStringLiteral("B2"));
        QVERIFY(printing::LeLocalizacaoProdutos(f->c, {}).isEmpty());
    }
};

// Starts the tests with a QCoreApplication, so they run without a display; the prompts are
// answered by the script. The moc file has to be included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDespachoImpressao)
#include "tst_despachoimpressao.moc"
