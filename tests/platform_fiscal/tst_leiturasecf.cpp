#include "platform/core/Clock.h"
#include "platform/fiscal/BobinaECF.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The software fiscal printer's own menu: the readings on its tape, the Z reduction in its fiscal
// memory, the coupon cancellation's three answers, daylight saving, the type-60 record in its
// report file and the commands it refuses in the middle of a coupon.

using namespace tulvar;
using namespace tulvar::fiscal;
using Fase = ImpressoraFiscalSoftware::FaseCupom;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A coupon of 2 x 10,00 paid in cash, left open after `passos` commands (4: closed).
void Cupom(int passos = 4) {
    const std::function<int()> comandos[] = {
        [] { return Bematech_FI_AbreCupom(QString()); },
        [] {
            return Bematech_FI_VendeItem(U("1"), U("PRODUTO"), U("FF"), U("I"), U("2"), 2, U("10,00"), U("$"),
                                         U("0"));
        },
        [] { return Bematech_FI_IniciaFechamentoCupom(U("D"), U("$"), U("0")); },
        [] { return Bematech_FI_EfetuaFormaPagamento(U("Dinheiro"), U("20,00")); },
        [] { return Bematech_FI_TerminaFechamentoCupom(U("Obrigado")); },
    };
    for (int i = 0; i <= passos && i < 5; ++i)
        if (comandos[i]() != 1)
            qFatal("coupon command %d refused", i);
}

} // namespace

class TstLeiturasEcf : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    ImpressoraFiscalSoftware* ecf = nullptr;
    int proxima = 0;

    void instala() {
        auto p = std::make_unique<ImpressoraFiscalSoftware>(pasta.filePath(QString::number(++proxima)));
        ecf = p.get();
        InstalaImpressoraFiscal(std::move(p));
        if (Bematech_FI_AbrePortaSerial() != 1)
            qFatal("the software printer's port did not open");
    }
    bool naoPermitido() const {
        int ack = 0, st1 = 0, st2 = 0;
        Bematech_FI_RetornoImpressora(ack, st1, st2);
        return ack == 6 && (st2 & 4);
    }

private Q_SLOTS:
    void init() {
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 8, 7)));
        instala();
    }
    void cleanup() {
        InstalaImpressoraFiscal(nullptr);
        Clock::release();
    }

    void leituraXNaBobina() {
        QCOMPARE(Bematech_FI_AberturaDoDia(U("50,00"), U("Dinheiro")), 1);
        Cupom();
        QCOMPARE(Bematech_FI_LeituraX(), 1);
        const QStringList b = ecf->bobina();
        QVERIFY(b.contains(U("                   LEITURA X")));
        QVERIFY(b.contains(U("05/03/2026 09:08:07")));
        QVERIFY(b.contains(U("Abertura") + QString(35, u' ') + U("50,00")));
        QVERIFY(b.contains(U("Venda bruta") + QString(32, u' ') + U("20,00")));
        QCOMPARE(ecf->estado().diaAberto, true); // a reading closes nothing
    }

    // The Z reduction closes the day and enters the fiscal memory; the readings by dates and by
    // reductions print the reductions of their range.
    void reducaoZEMemoriaFiscal() {
        Cupom();
        QCOMPARE(Bematech_FI_FechamentoDoDia(), 1);
        auto e = ecf->estado();
        QCOMPARE(e.reducoesFeitas.size(), 1);
        QCOMPARE(e.reducoesFeitas[0].numero, 1);
        QCOMPARE(e.reducoesFeitas[0].data, QDate(2026, 3, 5));
        QCOMPARE(e.reducoesFeitas[0].cooInicial, 1);
        QCOMPARE(e.reducoesFeitas[0].cooFinal, 1);
        QCOMPARE(e.reducoesFeitas[0].vendaBruta, Decimal(2000, 2));
        QCOMPARE(e.vendaBruta, Decimal());
        QCOMPARE(e.cooInicialDia, 2);
        QVERIFY(ecf->bobina().contains(U("                   REDUÇÃO Z")));

        Clock::setRealFixed(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
        Cupom();
        Cupom();
        QCOMPARE(Bematech_FI_FechamentoDoDia(), 1);
        QCOMPARE(ecf->estado().reducoesFeitas.last().cooInicial, 2);
        QCOMPARE(ecf->estado().reducoesFeitas.last().cooFinal, 3);
        QCOMPARE(ecf->estado().reducoesFeitas.last().vendaBruta, Decimal(4000, 2));

        const int antes = int(ecf->bobina().size());
        QCOMPARE(Bematech_FI_LeituraMemoriaFiscalData(U("06/03/2026"), U("06/03/2026")), 1);
        QStringList leitura = ecf->bobina().mid(antes);
        QVERIFY(leitura.contains(U("Período: 06/03/2026 a 06/03/2026")));
        QVERIFY(leitura.contains(U("CRZ 0002 06/03/2026 COO 000002-000003")));
        QVERIFY(!leitura.join(u'\n').contains(U("CRZ 0001")));

        const int depois = int(ecf->bobina().size());
        QCOMPARE(Bematech_FI_LeituraMemoriaFiscalReducao(U("1"), U("2")), 1);
        leitura = ecf->bobina().mid(depois);
        QVERIFY(leitura.contains(U("Reduções: 1 a 2")));
        QVERIFY(leitura.contains(U("CRZ 0001 05/03/2026 COO 000001-000001")));
        QVERIFY(leitura.contains(U("Venda líquida do período") + QString(19, u' ') + U("60,00")));
    }

    void memoriaRecusaParametros_data() {
        QTest::addColumn<bool>("porData");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::newRow("datas invertidas") << true << U("06/03/2026") << U("05/03/2026");
        QTest::newRow("data sem ano") << true << U("06/03") << U("07/03/2026");
        QTest::newRow("data impossível") << true << U("31/02/2026") << U("07/03/2026");
        QTest::newRow("reduções invertidas") << false << U("12") << U("3");
        QTest::newRow("cinco dígitos") << false << U("1") << U("10000");
        QTest::newRow("letra") << false << U("1a") << U("2");
    }
    void memoriaRecusaParametros() {
        QFETCH(bool, porData);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        const int r = porData ? Bematech_FI_LeituraMemoriaFiscalData(de, ate)
                              : Bematech_FI_LeituraMemoriaFiscalReducao(de, ate);
        QCOMPARE(r, -2);
        QVERIFY(ecf->bobina().isEmpty());
    }

    // The open coupon is cancelled; else the last one closed, once; else the printer answers
    // with "Cancelamento não permitido".
    void cancelamentoDeCupom() {
        QCOMPARE(Bematech_FI_CancelaCupom(), 1);
        QVERIFY(naoPermitido()); // nothing to cancel yet
        QVERIFY(ChecaStatus(U("Cancelamento não permitido")));

        Cupom(1); // open, one item
        QCOMPARE(Bematech_FI_CancelaCupom(), 1);
        QVERIFY(!naoPermitido());
        auto e = ecf->estado();
        QCOMPARE(e.fase, Fase::Fechado);
        QCOMPARE(e.cuponsCancelados, QList<int>{1});
        QVERIFY(e.cuponsFechados.isEmpty());

        Cupom();
        QCOMPARE(Bematech_FI_CancelaCupom(), 1);
        QVERIFY(!ChecaStatus(U("Cancelamento não permitido")));
        e = ecf->estado();
        QCOMPARE(e.cuponsCancelados, (QList<int>{1, 2}));
        QCOMPARE(e.cancelamentos, Decimal(2000, 2));
        QVERIFY(ecf->bobina().contains(U("CUPOM 000002 CANCELADO")));

        // the same coupon twice is not allowed, nor one of a day closed by its Z reduction
        QCOMPARE(Bematech_FI_CancelaCupom(), 1);
        QVERIFY(ChecaStatus(U("Cancelamento não permitido")));
        Cupom();
        QCOMPARE(Bematech_FI_FechamentoDoDia(), 1);
        QCOMPARE(Bematech_FI_CancelaCupom(), 1);
        QVERIFY(ChecaStatus(U("Cancelamento não permitido")));
        QCOMPARE(ecf->estado().cuponsCancelados, (QList<int>{1, 2}));
    }

    void horarioDeVeraoAlterna() {
        QCOMPARE(Bematech_FI_ProgramaHorarioVerao(), 1);
        QVERIFY(ecf->estado().horarioVerao);
        QCOMPARE(Bematech_FI_ProgramaHorarioVerao(), 1);
        QVERIFY(!ecf->estado().horarioVerao);
    }

    // The type-60 master record of the open day, in the report file of the printer's folder.
    void relatorioTipo60() {
        QCOMPARE(ArquivoRetornoImpressora(), ecf->pasta() + U("/RETORNO.TXT"));
        QVERIFY(!QFile::exists(ArquivoRetornoImpressora()));
        QCOMPARE(Bematech_FI_AberturaDoDia(U("0,00"), U("Dinheiro")), 1);
        Cupom();
        Cupom();
        QCOMPARE(Bematech_FI_RelatorioTipo60Mestre(), 1);
        QFile f(ArquivoRetornoImpressora());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray linha = f.readAll();
        QCOMPARE(linha.size(), 128);
        QCOMPARE(linha, QByteArray("60M20260305TULVARECF000000000010012D000001000002000000001"
                                   "0000000000004000"
                                   "0000000000004000") +
                            QByteArray(37, ' ') + "\r\n");
        QCOMPARE(RegistroTipo60Mestre(ecf->estado(), QDate(2026, 3, 5)).size(), 126);
    }

    // The menu's readings and reports wait for the coupon or the linked receipt to end; the drawer
    // opens anyway.
    void recusadosComCupomAberto_data() {
        QTest::addColumn<int>("comando");
        for (int i = 0; i < 6; ++i)
            QTest::addRow("%d", i) << i;
    }
    void recusadosComCupomAberto() {
        QFETCH(int, comando);
        Cupom(1);
        const int r = comando == 0   ? Bematech_FI_LeituraX()
                      : comando == 1 ? Bematech_FI_FechamentoDoDia()
                      : comando == 2 ? Bematech_FI_ProgramaHorarioVerao()
                      : comando == 3 ? Bematech_FI_LeituraMemoriaFiscalReducao(U("1"), U("2"))
                      : comando == 4 ? Bematech_FI_RelatorioTipo60Mestre()
                                     : Bematech_FI_RelatorioGerencial(U("linha\n"));
        QCOMPARE(r, -1);
        QVERIFY(ChecaStatus(U("Comando não executado")));
        QCOMPARE(ecf->estado().fase, Fase::Itens);
        QVERIFY(ecf->bobina().isEmpty());
        QCOMPARE(Bematech_FI_AcionaGaveta(), 1);
    }

    void relatorioGerencialNaBobina() {
        QCOMPARE(Bematech_FI_RelatorioGerencial(U("2ª via do comprovante\n")), 1);
        QCOMPARE(ecf->bobina(), QStringList{U("2ª via do comprovante")});
        QVERIFY(ecf->chamadas().last().endsWith(
            U("Bematech_FI_RelatorioGerencial(\"2ª via do comprovante\\n\") = 1")));
    }

    // Before the port opens, and with no printer at all.
    void semComunicacao() {
        InstalaImpressoraFiscal(std::make_unique<ImpressoraFiscalSoftware>(pasta.filePath(U("fechada"))));
        QCOMPARE(Bematech_FI_LeituraX(), 0);
        QCOMPARE(Bematech_FI_CancelaCupom(), 0);
        QCOMPARE(Bematech_FI_AcionaGaveta(), 0);
        InstalaImpressoraFiscal(nullptr);
        QCOMPARE(Bematech_FI_LeituraX(), -6);
        QCOMPARE(Bematech_FI_RelatorioTipo60Mestre(), -6);
        QCOMPARE(ArquivoRetornoImpressora(), QString());
    }
};

QTEST_MAIN(TstLeiturasEcf)
#include "tst_leiturasecf.moc"
