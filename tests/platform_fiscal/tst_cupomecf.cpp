#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// The software fiscal printer's coupon and linked receipt: the order of the commands, what they
// take, the fiscal memory, the state kept across a restart and the code page of the texts.

using namespace tulvar;
using namespace tulvar::fiscal;
using Fase = ImpressoraFiscalSoftware::FaseCupom;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class TstCupomEcf : public QObject {
    Q_OBJECT

    QTemporaryDir pasta;
    ImpressoraFiscalSoftware* ecf = nullptr;

    ImpressoraFiscalSoftware& instala(const QString& nome) {
        auto p = std::make_unique<ImpressoraFiscalSoftware>(pasta.filePath(nome));
        ecf = p.get();
        InstalaImpressoraFiscal(std::move(p));
        if (Bematech_FI_AbrePortaSerial() != 1)
            qFatal("the software printer's port did not open");
        return *ecf;
    }
    static int vende(const char* quantidade = "2", const char* valor = "10,00", const char* aliquota = "FF") {
        return Bematech_FI_VendeItem(U("1"), U("PRODUTO"), U(aliquota), U("I"), U(quantidade), 2, U(valor),
                                     U("$"), U("0"));
    }

private Q_SLOTS:
    void init() { Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 8, 7))); }
    void cleanup() {
        InstalaImpressoraFiscal(nullptr);
        Clock::release();
    }

    void cupomCompletoEntraNaMemoriaFiscal() {
        instala(U("completo")).programaFormasPagamento({U("Dinheiro"), U("Cartao")});
        QCOMPARE(Bematech_FI_AbreCupom(U("")), 1);
        QCOMPARE(vende(), 1);
        QCOMPARE(Bematech_FI_IniciaFechamentoCupom(U("D"), U("$"), U("1,00")), 1);
        QCOMPARE(Bematech_FI_EfetuaFormaPagamento(U("Dinheiro"), U("10,00")), 1);
        QCOMPARE(Bematech_FI_EfetuaFormaPagamento(U("Cartao"), U("9,00")), 1);
        QCOMPARE(ecf->estado().fase, Fase::Pagamento);
        QCOMPARE(Bematech_FI_TerminaFechamentoCupom(U("Obrigado\r\nVolte sempre")), 1);
        QString numero(6, u' ');
        QCOMPARE(Bematech_FI_NumeroCupom(numero), 1);
        QCOMPARE(numero, U("000001"));
        QCOMPARE(Bematech_FI_AbreComprovanteNaoFiscalVinculado(U("Cartao"), U("9,00"), numero), 1);
        QCOMPARE(Bematech_FI_UsaComprovanteNaoFiscalVinculado(U("via do cliente")), 1);
        QCOMPARE(Bematech_FI_FechaComprovanteNaoFiscalVinculado(), 1);
        const auto e = ecf->estado();
        QCOMPARE(e.cuponsFechados, QList<int>{1});
        QCOMPARE(e.fase, Fase::Fechado);
        QVERIFY(!e.vinculadoAberto);
        // one call, one line: the message's line breaks are written as \r and \n
        QCOMPARE(
            ecf->chamadas().at(6),
            U("2026-03-05 09:08:07 Bematech_FI_TerminaFechamentoCupom(\"Obrigado\\r\\nVolte sempre\") = 1"));
    }

    // Out of the coupon's order the printer does nothing and says "Comando não executado".
    void comandoForaDeOrdem_data() {
        QTest::addColumn<int>("passos"); // commands of a good coupon carried out first
        QTest::addColumn<int>("chamada");
        QTest::newRow("item sem cupom") << 0 << 1;
        QTest::newRow("subtotal sem item") << 1 << 2;
        QTest::newRow("pagamento antes do subtotal") << 2 << 3;
        QTest::newRow("fechamento sem pagamento") << 3 << 4;
        QTest::newRow("vinculado com cupom aberto") << 4 << 5;
        QTest::newRow("texto sem vinculado") << 5 << 6;
        QTest::newRow("fecha sem vinculado") << 5 << 7;
    }
    void comandoForaDeOrdem() {
        QFETCH(int, passos);
        QFETCH(int, chamada);
        instala(QString::fromLatin1(QTest::currentDataTag()));
        const QList<std::function<int()>> comandos = {
            [] { return Bematech_FI_AbreCupom(U("")); },
            [] { return vende(); },
            [] { return Bematech_FI_IniciaFechamentoCupom(U("A"), U("$"), U("0")); },
            [] { return Bematech_FI_EfetuaFormaPagamento(U("Dinheiro"), U("20,00")); },
            [] { return Bematech_FI_TerminaFechamentoCupom(U("x")); },
            [] {
                return Bematech_FI_AbreComprovanteNaoFiscalVinculado(U("Dinheiro"), U("1,00"), U("000001"));
            },
            [] { return Bematech_FI_UsaComprovanteNaoFiscalVinculado(U("x")); },
            [] { return Bematech_FI_FechaComprovanteNaoFiscalVinculado(); },
        };
        // a good coupon, skipping the commands that would put it where the case needs it
        const QList<int> ordem = chamada == 2 ? QList<int>{0} : QList<int>{0, 1, 2, 3, 4};
        for (int i = 0; i < passos && i < ordem.size(); ++i)
            QCOMPARE(comandos[ordem[i]](), 1);
        const auto antes = ecf->estado();
        QCOMPARE(comandos[chamada](), -1);
        QVERIFY(ChecaStatus(U("Comando não executado")));
        const auto depois = ecf->estado();
        QCOMPARE(depois.fase, antes.fase);
        QCOMPARE(depois.cuponsFechados, antes.cuponsFechados);
        QCOMPARE(depois.vinculadoAberto, antes.vinculadoAberto);
    }

    // What a command does not take: a bad argument, a tax code or payment form not programmed.
    void argumentosRecusados() {
        instala(U("argumentos"));
        QCOMPARE(Bematech_FI_AbreCupom(U("")), 1);
        QCOMPARE(vende("2", "10,00", "T9"), -3);
        QCOMPARE(vende("2,5"), -2);
        QCOMPARE(vende("2", "10,000"), -2);
        QCOMPARE(Bematech_FI_VendeItem(U("1"), U("X").repeated(30), U("FF"), U("I"), U("1"), 2, U("1,00"),
                                       U("$"), U("0")),
                 -2);
        QCOMPARE(Bematech_FI_VendeItem(U("1"), U("PESO"), U("FF"), U("F"), U("1,501"), 3, U("2,000"), U("$"),
                                       U("0")),
                 1);
        QCOMPARE(Bematech_FI_IniciaFechamentoCupom(U("A"), U("%"), U("0")), -2);
        QCOMPARE(Bematech_FI_IniciaFechamentoCupom(U("A"), U("$"), U("0")), 1);
        QCOMPARE(Bematech_FI_EfetuaFormaPagamento(U("Ticket"), U("3,00")), -24);
        QCOMPARE(Bematech_FI_EfetuaFormaPagamento(U("Dinheiro"), U("3")), -2);
        QCOMPARE(ecf->estado().fase, Fase::Subtotal);
        QCOMPARE(ecf->estado().totalCupom, Decimal(300, 2));
    }

    // The printer's memory is its folder: a coupon left open is still open after a restart, and
    // the next opening is taken with "Cupom fiscal aberto" reported, changing nothing.
    void cupomAbertoSobreviveAoReinicio() {
        instala(U("reinicio"));
        QCOMPARE(Bematech_FI_AbreCupom(U("123.456.789-09")), 1);
        QCOMPARE(vende(), 1);
        QVERIFY(!ChecaStatus(U("Cupom fiscal aberto")));
        instala(U("reinicio"));
        QCOMPARE(ecf->estado().fase, Fase::Itens);
        QCOMPARE(ecf->estado().contadorCupom, 1);
        QCOMPARE(Bematech_FI_AbreCupom(U("")), 1);
        QVERIFY(ChecaStatus(U("  cupom FISCAL aberto ")));
        QVERIFY(!ChecaStatus(U("Comando não executado")));
        QCOMPARE(ecf->estado().contadorCupom, 1);
        // and the status itself is the printer's, not the program's
        instala(U("reinicio"));
        QVERIFY(ChecaStatus(U("Cupom fiscal aberto")));
        QCOMPARE(vende(), 1);
        QVERIFY(!ChecaStatus(U("Cupom fiscal aberto")));
    }

    void roteiroDoCupom() {
        instala(U("roteiro")).respondaProximas(ImpressoraFiscalSoftware::Chamada::TerminaFechamentoCupom, 0);
        QCOMPARE(Bematech_FI_AbreCupom(U("")), 1);
        QCOMPARE(vende(), 1);
        QCOMPARE(Bematech_FI_IniciaFechamentoCupom(U("A"), U("$"), U("0")), 1);
        QCOMPARE(Bematech_FI_EfetuaFormaPagamento(U("Dinheiro"), U("20,00")), 1);
        QCOMPARE(Bematech_FI_TerminaFechamentoCupom(U("x")), 0);
        QVERIFY(ecf->estado().cuponsFechados.isEmpty());
        QCOMPARE(Bematech_FI_TerminaFechamentoCupom(U("x")), 1);
        QCOMPARE(ecf->estado().cuponsFechados, QList<int>{1});
    }

    // Texts reach the printer in Windows 1252; what it lacks travels as "?". A byte the code page
    // leaves unassigned reads as the control character of its number, as Windows reads it.
    void paginaDeCodigo() {
        QCOMPARE(ParaCP1252(U("Ação § € “x” ✓")), QByteArray("A\xE7\xE3o \xA7 \x80 \x93x\x94 ?"));
        QCOMPARE(DeCP1252(QByteArray("A\xE7\xE3o \xA7 \x80 \x93x\x94 \x81")),
                 U("Ação § € “x” ") + QChar(0x81));
        instala(U("acentos"));
        QCOMPARE(Bematech_FI_AbreCupom(U("")), 1);
        QCOMPARE(Bematech_FI_VendeItem(U("1"), U("PÃO FRANCÊS"), U("FF"), U("I"), U("1"), 2, U("1,00"),
                                       U("$"), U("0")),
                 1);
        QVERIFY(ecf->chamadas().last().contains(U("\"PÃO FRANCÊS\"")));
    }
};

QTEST_MAIN(TstCupomEcf)
#include "tst_cupomecf.moc"
