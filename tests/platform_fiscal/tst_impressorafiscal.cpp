/*
 * Drives the Bematech_FI_ functions against a software printer and checks their return codes, the
 * stored state of the day, the call log and the two-panel status bar. Each test starts with a
 * frozen clock, a registered bar and a newly installed printer whose port is open. The calls go to
 * whichever printer is installed and return a code; the analysis reads that code from the global
 * iRetorno, queries the printer's status and fills the panels. Printer, bar, clock and iRetorno
 * are shared by the whole process, so setup and cleanup have to replace them around each test.
 */
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::fiscal;
using Chamada = ImpressoraFiscalSoftware::Chamada;

namespace {

// The expected texts hold accented letters in UTF-8 literals, which a Latin-1 conversion would
// garble.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class TstImpressoraFiscal : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    // Registered with DefineStatusImpressora as a plain pointer, so it must be unregistered before
    // it is destroyed.
    std::unique_ptr<QStatusBar> barra;
    // Borrowed: ownership passes to InstalaImpressoraFiscal. The pointer must not be used after
    // another printer, or none, has been installed.
    ImpressoraFiscalSoftware* ecf = nullptr;
    // Not reset between tests. The printers share one temporary folder and keep their state on
    // disk, so a reused number would bring back an earlier test's day.
    int proxima = 0;

    // A fresh printer in a folder of its own, installed and with its port open.
    ImpressoraFiscalSoftware& instala(bool abrePorta = true) {
        auto p = std::make_unique<ImpressoraFiscalSoftware>(pasta.filePath(QString::number(++proxima)));
        // Taken before the move below, which leaves p empty.
        ecf = p.get();
        InstalaImpressoraFiscal(std::move(p));
        // Needs the installation above, since the call goes to the installed printer. It is also
        // logged, which is why diaFiscal finds it as the first entry.
        if (abrePorta && Bematech_FI_AbrePortaSerial() != 1)
            qFatal("the software printer's port did not open");
        return *ecf;
    }
    QString painel(int i) const { return TextoPainelStatusImpressora(i); }

private Q_SLOTS:
    void init() {
        // Frozen before the printer is installed, because opening the port writes a log line with
        // this time. Day, month, year, hour, minute and second all differ, so swapped fields would
        // show.
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 8, 7)));
        // The main window's printer status bar: two labels, panel 0 then panel 1.
        barra = std::make_unique<QStatusBar>();
        // The labels must be added in this order: the first is panel 0 and the second panel 1. The
        // bar is their parent and deletes them.
        for (int largura : {500, 250}) {
            auto* l = new QLabel(barra.get());
            l->setMinimumWidth(largura);
            barra->addWidget(l);
        }
        DefineStatusImpressora(barra.get());
        instala();
        iRetorno = 0;
    }
    void cleanup() {
        // Printer and bar are unregistered before the bar is deleted, so that no global is left
        // pointing at it, and the clock is released for whatever runs next.
        InstalaImpressoraFiscal(nullptr);
        DefineStatusImpressora(nullptr);
        barra.reset();
        Clock::release();
    }

    // Every return code of the table, its message in panel 1 and the answer; codes outside it
    // leave panel 1 empty and still answer false.
    void analisaRetorno_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("ok");
        const struct {
            int codigo;
            const char* mensagem;
        } casos[] = {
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
            {-9, ""},
            {-17, ""},
            {-27, ""},
            {2, ""},
        };
        // Only code 1 counts as success; 0 and 2 must answer false just like the negative codes.
        for (const auto& c : casos)
            QTest::addRow("%d", c.codigo) << c.codigo << U(c.mensagem) << (c.codigo == 1);
    }
    void analisaRetorno() {
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        QFETCH(bool, ok);
        // a message left by an earlier call is cleared first
        iRetorno = -2;
        QVERIFY(!Analisa_iRetorno_Ok());
        iRetorno = codigo;
        QCOMPARE(Analisa_iRetorno_Ok(), ok);
        QCOMPARE(painel(1), mensagem);
        QCOMPARE(MensagemRetorno(codigo), mensagem);
        // The new printer has no flags set, so panel 0 reads Ok whatever the return code: the two
        // panels have separate sources.
        QCOMPARE(painel(0), U("Status Impressora:  Ok"));
    }

    // Each flag of ST1 and ST2 in its place in the list, highest bit first, ST1 before ST2.
    void flagsDeStatus() {
        const char* const esperadas[16] = {"Fim de papel",
                                           "Pouco papel",
                                           "Erro no relógio",
                                           "Impressora em erro",
                                           "Comando não iniciado com ESC",
                                           "Comando inexistente",
                                           "Cupom fiscal aberto",
                                           "Número de parâmetro(s) inválido(s)",
                                           "Tipo de parâmetro de comando inválido",
                                           "Memória fiscal lotada",
                                           "Erro na memória RAM",
                                           "Alíquota não programada",
                                           "Capacidade de alíquotas lotada",
                                           "Cancelamento não permitido",
                                           "CNPJ/IE do proprietário não programado",
                                           "Comando não executado"};
        for (int i = 0; i < 16; ++i) {
            // Entries 0 to 7 belong to ST1 and 8 to 15 to ST2. For i = 9 the shift gives 64, which
            // is passed as ST2 and means "Memória fiscal lotada".
            const int bit = 128 >> (i % 8);
            QCOMPARE(MensagensStatus(i < 8 ? bit : 0, i < 8 ? 0 : bit), QStringList{U(esperadas[i])});
        }
        QStringList todas;
        for (const char* m : esperadas)
            todas << U(m);
        QCOMPARE(MensagensStatus(255, 255), todas);
        // An empty list means Ok. The text starts with two spaces, which is why panel 0 shows a
        // double space after its colon.
        QCOMPARE(Tratar_Retorno_Impressora({}), U("  Ok"));
        QCOMPARE(Tratar_Retorno_Impressora({U("Fim de papel")}), U("  Fim de papel"));
    }

    // The status text of panel 0, read from the printer at every analysis.
    void textoDeStatus() {
        // The arguments are the acknowledgement, ST1 and ST2. 6 is the ASCII ACK character, and 2
        // in ST1 is the open receipt flag.
        ecf->definaStatus(6, 2, 0);
        iRetorno = 1;
        QVERIFY(Analisa_iRetorno_Ok());
        QCOMPARE(painel(1), QString());
        QCOMPARE(painel(0), U("Status Impressora:  Cupom fiscal aberto"));
        // 192 is 128 + 64, so two messages appear, highest bit first, joined by a dash.
        ecf->definaStatus(6, 192, 0);
        iRetorno = -1;
        QVERIFY(!Analisa_iRetorno_Ok());
        QCOMPARE(painel(0), U("Status Impressora:  Fim de papel  -  Pouco papel"));
        QCOMPARE(painel(1), U("Erro de execução na função. Verifique !"));
        // a printer that does not acknowledge shows "Ok"
        ecf->definaStatus(0, 192, 1);
        QVERIFY(!Analisa_iRetorno_Ok());
        QCOMPARE(painel(0), U("Status Impressora:  Ok"));
        QCOMPARE(iRetorno, -1); // the analysis does not touch it
    }

    void checaStatus() {
        ecf->definaStatus(6, 2, 4);
        // The match ignores letter case, accented letters included, and spaces at either end. 2 in
        // ST1 and 4 in ST2 are the two flags asked for.
        QVERIFY(ChecaStatus(U("cupom fiscal aberto ")));
        QVERIFY(ChecaStatus(U("  CANCELAMENTO NÃO PERMITIDO")));
        QVERIFY(!ChecaStatus(U("Comando não executado")));
        // The flag itself is set, yet the answer is false until the acknowledgement is 6, as in
        // the next step.
        ecf->definaStatus(0, 0, 1);
        QVERIFY(!ChecaStatus(U("Comando não executado")));
        ecf->definaStatus(6, 0, 1);
        QVERIFY(ChecaStatus(U("Comando não executado")));
        // Marker values: ChecaStatus only asks, so neither the last return code nor panel 1 may
        // change.
        iRetorno = 7;
        barra->findChildren<QLabel*>().at(1)->setText(U("antes"));
        ChecaStatus(U("Fim de papel"));
        QCOMPARE(iRetorno, 7);
        QCOMPARE(painel(1), U("antes"));
    }

    // No printer installed: every call answers "off or not connected", the status never
    // acknowledges.
    void semImpressora() {
        // Removes the printer that init installed, so ecf must not be used in this test.
        InstalaImpressoraFiscal(nullptr);
        QCOMPARE(Bematech_FI_AbrePortaSerial(), -6);
        QCOMPARE(Bematech_FI_Sangria(U("1,00")), -6);
        QVERIFY(!ChecaStatus(U("Cupom fiscal aberto")));
        iRetorno = Bematech_FI_FechamentoDoDia();
        QVERIFY(!Analisa_iRetorno_Ok());
        QCOMPARE(painel(1), U("Impressora desligada ou desconectada !"));
        QCOMPARE(painel(0), U("Status Impressora:  Ok"));
    }

    void valorDaImpressora() {
        // Decimal takes the unscaled number and its scale, so 123450 with 2 is 1234.50. The result
        // has a comma, no thousands separator and two places.
        QCOMPARE(ValorImpressoraFiscal(Decimal(123450, 2)), U("1234,50"));
        QCOMPARE(ValorImpressoraFiscal(Decimal()), U("0,00"));
        QCOMPARE(ValorImpressoraFiscal(Decimal(5, 1)), U("0,50"));
        // A tie goes to the even digit: 10.025 becomes 10,02 and 10.035 becomes 10,04. Rounding
        // halves up would give 10,03 for the first.
        QCOMPARE(ValorImpressoraFiscal(Decimal(10025, 3)), U("10,02")); // halves to even
        QCOMPARE(ValorImpressoraFiscal(Decimal(10035, 3)), U("10,04"));
    }

    // The software printer: the day opened with its float, withdrawals and supplies registered,
    // the Z reduction, all kept in its folder and logged.
    void diaFiscal() {
        QCOMPARE(Bematech_FI_AberturaDoDia(U("100,00"), U("Dinheiro")), 1);
        QCOMPARE(Bematech_FI_Sangria(U("30,50")), 1);
        QCOMPARE(Bematech_FI_Suprimento(U("12,25"), U("Dinheiro")), 1);
        QCOMPARE(Bematech_FI_Sangria(U("0,50")), 1);
        // a printer of the same folder reads the same state
        ImpressoraFiscalSoftware outra(ecf->pasta());
        auto e = outra.estado();
        QVERIFY(e.diaAberto);
        QCOMPARE(e.dataMovimento, QDate(2026, 3, 5));
        QCOMPARE(e.abertura, Decimal(10000, 2));
        // 30.50 + 0.50 = 31.00. The four operations are the opening, two withdrawals and one
        // supply; opening the port is not counted.
        QCOMPARE(e.sangrias, Decimal(3100, 2));
        QCOMPARE(e.suprimentos, Decimal(1225, 2));
        QCOMPARE(e.operacoes, 4);
        QCOMPARE(Bematech_FI_FechamentoDoDia(), 1);
        e = outra.estado();
        QVERIFY(!e.diaAberto);
        QCOMPARE(e.ultimaReducao, QDate(2026, 3, 5));
        QCOMPARE(e.reducoes, 1);
        // the day is over on this date: movements and a second Z are refused, and say so
        QCOMPARE(Bematech_FI_Sangria(U("1,00")), -1);
        QVERIFY(ChecaStatus(U("Comando não executado")));
        QCOMPARE(Bematech_FI_FechamentoDoDia(), -1);
        QCOMPARE(ecf->estado().sangrias, Decimal(3100, 2));
        // the next day opens again
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
        QCOMPARE(Bematech_FI_AberturaDoDia(U("0,00"), U("Dinheiro")), 1);
        QVERIFY(!ChecaStatus(U("Comando não executado")));
        e = ecf->estado();
        // The new day starts from zero instead of carrying over the 31.00 withdrawn the day
        // before.
        QVERIFY(e.diaAberto);
        QCOMPARE(e.abertura, Decimal());
        QCOMPARE(e.sangrias, Decimal());
        // Refused calls are logged with their code like the others. The status queries made by
        // ChecaStatus leave no line.
        QCOMPARE(
            ecf->chamadas(),
            (QStringList{U("2026-03-05 09:08:07 Bematech_FI_AbrePortaSerial() = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_AberturaDoDia(\"100,00\", \"Dinheiro\") = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_Sangria(\"30,50\") = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_Suprimento(\"12,25\", \"Dinheiro\") = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_Sangria(\"0,50\") = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_FechamentoDoDia() = 1"),
                         U("2026-03-05 09:08:07 Bematech_FI_Sangria(\"1,00\") = -1"),
                         U("2026-03-05 09:08:07 Bematech_FI_FechamentoDoDia() = -1"),
                         U("2026-03-06 08:00:00 Bematech_FI_AberturaDoDia(\"0,00\", \"Dinheiro\") = 1")}));
    }

    // What the printer itself refuses, changing nothing.
    void recusas_data() {
        QTest::addColumn<QString>("funcao");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("forma");
        QTest::addColumn<int>("codigo");
        // Amounts need a decimal comma, exactly two places, and no thousands separator or sign. A
        // bad amount gives -2 and an unknown payment form -24.
        QTest::newRow("ponto decimal") << U("sangria") << U("10.00") << QString() << -2;
        QTest::newRow("milhar") << U("sangria") << U("1.000,00") << QString() << -2;
        QTest::newRow("uma casa") << U("suprimento") << U("10,0") << U("Dinheiro") << -2;
        QTest::newRow("negativo") << U("suprimento") << U("-1,00") << U("Dinheiro") << -2;
        // Zero is refused for withdrawals and supplies, but diaFiscal opens a day with a float of
        // "0,00".
        QTest::newRow("sangria zero") << U("sangria") << U("0,00") << QString() << -2;
        QTest::newRow("suprimento zero") << U("suprimento") << U("0,00") << U("Dinheiro") << -2;
        QTest::newRow("forma não programada") << U("suprimento") << U("1,00") << U("Cheque") << -24;
        QTest::newRow("abertura com forma não programada")
            << U("abertura") << U("1,00") << U("Cartao") << -24;
        QTest::newRow("abertura vazia") << U("abertura") << QString() << U("Dinheiro") << -2;
    }
    void recusas() {
        QFETCH(QString, funcao);
        QFETCH(QString, valor);
        QFETCH(QString, forma);
        QFETCH(int, codigo);
        // Any other function name falls through to the opening, and the payment form is ignored
        // for withdrawals.
        const int r = funcao == u"sangria"      ? Bematech_FI_Sangria(valor)
                      : funcao == u"suprimento" ? Bematech_FI_Suprimento(valor, forma)
                                                : Bematech_FI_AberturaDoDia(valor, forma);
        QCOMPARE(r, codigo);
        // A refused call must not open the day either, nor count as an operation.
        const auto e = ecf->estado();
        QVERIFY(!e.diaAberto);
        QCOMPARE(e.operacoes, 0);
        QCOMPARE(e.suprimentos, Decimal());
    }

    void formasProgramadas() {
        // "Cheque" is refused by a new printer, as recusas shows, and accepted once programmed.
        // The list is kept in the folder, so a second printer there reads it.
        ecf->programaFormasPagamento({U("Dinheiro"), U("Cheque")});
        QCOMPARE(Bematech_FI_Suprimento(U("5,00"), U("Cheque")), 1);
        QCOMPARE(ImpressoraFiscalSoftware(ecf->pasta()).estado().formasPagamento,
                 (QStringList{U("Dinheiro"), U("Cheque")}));
    }

    // Before its port opens the printer answers nothing.
    void portaFechada() {
        // Replaces the printer from init with one whose port is still closed. A closed port
        // answers 0, unlike the -6 given when no printer is installed.
        instala(false);
        QString d, h;
        QCOMPARE(Bematech_FI_DataHoraImpressora(d, h), 0);
        QCOMPARE(Bematech_FI_Sangria(U("1,00")), 0);
        QCOMPARE(Bematech_FI_FechamentoDoDia(), 0);
        // Starting from 9 shows that the failed query really resets the acknowledgement to 0.
        int ack = 9, st1 = 9, st2 = 9;
        QCOMPARE(Bematech_FI_RetornoImpressora(ack, st1, st2), 0);
        QCOMPARE(ack, 0);
        QCOMPARE(Bematech_FI_AbrePortaSerial(), 1);
        QCOMPARE(Bematech_FI_DataHoraImpressora(d, h), 1);
        // The date is day, month and two-digit year, and the time hour, minute and second, both
        // without separators.
        QCOMPARE(d, U("050326"));
        QCOMPARE(h, U("090807"));
        QCOMPARE(Bematech_FI_RetornoImpressora(ack, st1, st2), 1);
        QCOMPARE(ack, 6);
        QCOMPARE(st1, 0);
        QCOMPARE(st2, 0);
    }

    // Each call's answer scripted: the call then changes nothing.
    void roteiro_data() {
        // The call is stored as an int and cast back in the test, so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("chamada");
        QTest::addColumn<int>("codigo");
        QTest::newRow("abertura -5") << int(Chamada::AberturaDoDia) << -5;
        QTest::newRow("sangria 0") << int(Chamada::Sangria) << 0;
        QTest::newRow("suprimento -24") << int(Chamada::Suprimento) << -24;
        QTest::newRow("fechamento -1") << int(Chamada::FechamentoDoDia) << -1;
        QTest::newRow("data e hora -6") << int(Chamada::DataHoraImpressora) << -6;
        QTest::newRow("porta -5") << int(Chamada::AbrePortaSerial) << -5;
    }
    void roteiro() {
        QFETCH(int, chamada);
        QFETCH(int, codigo);
        const auto c = Chamada(chamada);
        // Scripts the next two calls of this kind; the third goes through to the real behaviour.
        ecf->respondaProximas(c, codigo, 2);
        auto chama = [&] {
            QString d, h;
            switch (c) {
            case Chamada::AberturaDoDia:
                return Bematech_FI_AberturaDoDia(U("10,00"), U("Dinheiro"));
            case Chamada::Sangria:
                return Bematech_FI_Sangria(U("10,00"));
            case Chamada::Suprimento:
                return Bematech_FI_Suprimento(U("10,00"), U("Dinheiro"));
            case Chamada::FechamentoDoDia:
                return Bematech_FI_FechamentoDoDia();
            case Chamada::DataHoraImpressora:
                return Bematech_FI_DataHoraImpressora(d, h);
            // Covers AbrePortaSerial. The port is already open here, and opening it again still
            // answers 1.
            default:
                return Bematech_FI_AbrePortaSerial();
            }
        };
        QCOMPARE(chama(), codigo);
        QCOMPARE(ecf->estado().operacoes, 0);
        QCOMPARE(chama(), codigo);
        // The amounts were valid all along, so the earlier answers came from the script. A
        // withdrawal, a supply and a closing succeed here although AberturaDoDia was not called.
        QCOMPARE(chama(), 1); // the script is spent
        QVERIFY(ecf->chamadas().last().endsWith(U(" = 1")));
        // Scripted answers are logged like real ones, so the entry before last ends with the
        // scripted code.
        QVERIFY(ecf->chamadas().at(ecf->chamadas().size() - 2).endsWith(U(" = ") + QString::number(codigo)));
    }

    void roteiroDoStatus() {
        // Without a count the script covers a single query, which is why the second ChecaStatus
        // already sees the flag.
        ecf->respondaProximas(Chamada::RetornoImpressora, 0);
        ecf->definaStatus(6, 2, 0);
        QVERIFY(!ChecaStatus(U("Cupom fiscal aberto"))); // the scripted query fills nothing
        QVERIFY(ChecaStatus(U("Cupom fiscal aberto")));
        ecf->limpaStatus();
        QVERIFY(!ChecaStatus(U("Cupom fiscal aberto")));
    }
};

// The status bar and its labels are widgets and need a QApplication, so the variant without a GUI
// would not do here.
QTEST_MAIN(TstImpressoraFiscal)
#include "tst_impressorafiscal.moc"
