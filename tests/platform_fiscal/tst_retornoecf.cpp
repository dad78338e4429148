/*
 * Checks how a printer's return code and status bytes become a yes/no answer and two panel texts.
 * Before each row, init builds a real status bar with two labels, installs a scripted printer and
 * clears the shared iRetorno. A test then scripts the acknowledge and status bytes, sets iRetorno,
 * calls Analisa_iRetorno_Ok or ChecaStatus, and reads the panels back. The flag table feeds the
 * data of both tests, so a flag added there is checked in both. The printer and the bar are
 * registered outside the test object, so cleanup has to unregister them.
 */
#include "platform/fiscal/ImpressoraFiscal.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include <memory>

// The return code and the status bytes of the printer turned into the caller's answer and the
// two panels of the printer status bar, row by row: every flag of ST1 and ST2, every listed return
// code, an unlisted one, a printer that does not acknowledge; then the status questions.

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

// The literals carry accents in UTF-8 and must be decoded as such to compare equal with the panel
// texts.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

struct Flag {
    int st1, st2;
    const char* mensagem;
};
// One bit per row, from 128 down to 1, ST1 before ST2. Texts joined in a panel are expected in
// this same order.
const Flag kFlags[] = {
    {128, 0, "Fim de papel"},
    {64, 0, "Pouco papel"},
    {32, 0, "Erro no relógio"},
    {16, 0, "Impressora em erro"},
    {8, 0, "Comando não iniciado com ESC"},
    {4, 0, "Comando inexistente"},
    {2, 0, "Cupom fiscal aberto"},
    {1, 0, "Número de parâmetro(s) inválido(s)"},
    {0, 128, "Tipo de parâmetro de comando inválido"},
    {0, 64, "Memória fiscal lotada"},
    {0, 32, "Erro na memória RAM"},
    {0, 16, "Alíquota não programada"},
    {0, 8, "Capacidade de alíquotas lotada"},
    {0, 4, "Cancelamento não permitido"},
    {0, 2, "CNPJ/IE do proprietário não programado"},
    {0, 1, "Comando não executado"},
};

struct Codigo {
    int codigo;
    const char* mensagem;
};
// Code 1 is the success and has no text. The numbering has gaps, and analise_data takes -9, -17
// and -27 from them as unlisted codes.
const Codigo kCodigos[] = {
    {1, ""},
    {0, "Erro de comunicação !"},
    {-1, "Erro de execução na função. Verifique !"},
    {-2, "Parâmetro inválido !"},
    {-3, "Alíquota não programada !"},
    {-4, "Arquivo BemaFI32.INI não encontrado. Verifique !"},
    {-5, "Erro ao abrir a porta de comunicação !"},
    {-6, "Impressora desligada ou desconectada !"},
    {-7, "Banco não cadastrado no arquivo BemaFI32.ini !"},
    {-8, "Erro ao criar ou gravar no arquivo Retorno.txt ou Status.txt !"},
    {-18, "Não foi possível abrir arquivo INTPOS.001 !"},
    {-19, "Parâmetro diferentes !"},
    {-20, "Transação cancelada pelo Operador !"},
    {-21, "A transação não foi aprovada !"},
    {-22, "Não foi possível terminar a Impressão !"},
    {-23, "Não foi possível terminar a Operação !"},
    {-24, "Forma de pagamento não programada !"},
    {-25, "Totalizador não fiscal não programado !"},
    {-26, "Transação já efetuada !"},
    {-28, "Não há informações para serem impressas !"},
};

} // namespace

class TstRetornoEcf : public QObject {
    Q_OBJECT

    std::unique_ptr<QStatusBar> barra;
    // Not owned: init hands the printer over to InstalaImpressoraFiscal, so this pointer is good
    // only until cleanup uninstalls it.
    test::ImpressoraFiscalRoteiro* ecf = nullptr;

private Q_SLOTS:
    void init() {
        barra = std::make_unique<QStatusBar>();
        for (int largura : {500, 250}) {
            auto* l = new QLabel(barra.get());
            l->setMinimumWidth(largura);
            barra->addWidget(l);
        }
        DefineStatusImpressora(barra.get());
        auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
        // Taken before the move, which leaves d empty.
        ecf = d.get();
        InstalaImpressoraFiscal(std::move(d));
        iRetorno = 0;
    }
    void cleanup() {
        InstalaImpressoraFiscal(nullptr);
        // The bar is unregistered before it is destroyed, so no registered pointer outlives it.
        DefineStatusImpressora(nullptr);
        barra.reset();
    }

    void analise_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("ack");
        QTest::addColumn<int>("st1");
        QTest::addColumn<int>("st2");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("painel0");
        QTest::addColumn<QString>("painel1");
        // A flag alone does not make the call fail: with code 1 the answer stays true while panel
        // 0 names the flag.
        for (const Flag& f : kFlags)
            QTest::addRow("flag %s", f.mensagem)
                << 1 << 6 << f.st1 << f.st2 << true << U("Status Impressora:  ") + U(f.mensagem) << QString();
        for (const Codigo& c : kCodigos)
            QTest::addRow("codigo %d", c.codigo)
                << c.codigo << 6 << 0 << 0 << (c.codigo == 1) << U("Status Impressora:  Ok") << U(c.mensagem);
        // Unlisted codes fail without a text, and so do positive ones other than 1.
        for (int codigo : {-9, -17, -27, 2, 99})
            QTest::addRow("codigo fora da tabela %d", codigo)
                << codigo << 6 << 0 << 0 << false << U("Status Impressora:  Ok") << QString();
        // a printer that does not acknowledge shows no flag at all
        QTest::newRow("sem reconhecimento") << -1 << 21 << 255 << 255 << false << U("Status Impressora:  Ok")
                                            << U("Erro de execução na função. Verifique !");
        // ST1 is 2, which would show "Cupom fiscal aberto" with acknowledge 6; with 0 the panel
        // says Ok.
        QTest::newRow("reconhecimento zero")
            << 1 << 0 << 2 << 0 << true << U("Status Impressora:  Ok") << QString();
        // the examples
        QTest::newRow("cupom aberto com 1")
            << 1 << 6 << 2 << 0 << true << U("Status Impressora:  Cupom fiscal aberto") << QString();
        // 192 is 128 + 64, so two texts are joined, the higher bit first.
        QTest::newRow("fim e pouco papel")
            << 1 << 6 << 192 << 0 << true << U("Status Impressora:  Fim de papel  -  Pouco papel")
            << QString();
        QTest::newRow("-27") << -27 << 6 << 0 << 0 << false << U("Status Impressora:  Ok") << QString();
        // ST1 = 1 gives one text and ST2 = 5 = 4 + 1 gives two; the error of code -6 goes to panel
        // 1 independently.
        QTest::newRow("três flags com erro")
            << -6 << 6 << 1 << 5 << false
            << U("Status Impressora:  Número de parâmetro(s) inválido(s)  -  Cancelamento não permitido  -  "
                 "Comando não executado")
            << U("Impressora desligada ou desconectada !");
    }
    void analise() {
        QFETCH(int, codigo);
        QFETCH(int, ack);
        QFETCH(int, st1);
        QFETCH(int, st2);
        QFETCH(bool, ok);
        QFETCH(QString, painel0);
        QFETCH(QString, painel1);
        // what an earlier call left on the bar goes first
        ecf->status(6, 255, 255);
        // With all sixteen flags set and a listed error, both panels hold text that the second
        // call must replace or clear.
        iRetorno = -5;
        QVERIFY(!Analisa_iRetorno_Ok());
        ecf->status(ack, st1, st2);
        // The call above has already raised the counter; from zero, the 1 expected below belongs
        // to the second call.
        ecf->consultasStatus = 0;
        iRetorno = codigo;
        QCOMPARE(Analisa_iRetorno_Ok(), ok);
        QCOMPARE(TextoPainelStatusImpressora(0), painel0);
        QCOMPARE(TextoPainelStatusImpressora(1), painel1);
        QCOMPARE(ecf->consultasStatus, 1); // the status is read from the printer again
        QCOMPARE(iRetorno, codigo);
        QVERIFY(ecf->chamadas.isEmpty());
    }

    // Each condition by its flag's own text, case and outer blanks not minded; nothing without the
    // acknowledge; the bar and `iRetorno` untouched.
    void checaStatus_data() {
        QTest::addColumn<int>("ack");
        QTest::addColumn<int>("st1");
        QTest::addColumn<int>("st2");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<bool>("resposta");
        for (const Flag& f : kFlags) {
            QTest::addRow("%s", f.mensagem) << 6 << f.st1 << f.st2 << U(f.mensagem) << true;
            // The complement sets every bit but the one asked for: for {128, 0} the bytes are 127
            // and 255.
            QTest::addRow("%s, outra flag", f.mensagem)
                << 6 << (255 ^ f.st1) << (255 ^ f.st2) << U(f.mensagem) << false;
        }
        QTest::newRow("caixa e branco") << 6 << 2 << 0 << U("cupom fiscal aberto ") << true;
        QTest::newRow("sem reconhecimento") << 0 << 0 << 1 << U("Comando não executado") << false;
        // "Ok" is a panel text, not a flag, so it is no condition even with every bit set.
        QTest::newRow("texto que não é flag") << 6 << 255 << 255 << U("Ok") << false;
    }
    void checaStatus() {
        QFETCH(int, ack);
        QFETCH(int, st1);
        QFETCH(int, st2);
        QFETCH(QString, condicao);
        QFETCH(bool, resposta);
        // Marker texts and values: "antes" in panel 0 and 7 in iRetorno would be lost if the
        // question wrote to either.
        barra->findChildren<QLabel*>().at(0)->setText(U("antes"));
        iRetorno = 7;
        ecf->status(ack, st1, st2);
        QCOMPARE(ChecaStatus(condicao), resposta);
        QCOMPARE(iRetorno, 7);
        QCOMPARE(TextoPainelStatusImpressora(0), U("antes"));
    }
};

// Labels and a status bar are widgets, which need the full application object this macro creates.
QTEST_MAIN(TstRetornoEcf)
#include "tst_retornoecf.moc"
