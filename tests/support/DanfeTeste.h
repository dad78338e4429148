#pragma once

// Authorised NF-e documents (model 55) for the DANFE and the manager's outputs: the model-55
// builder's note turned into the case a test needs, written and wrapped with the authority's
// protocol as the transmission files it. Header-only.

#include "platform/fiscal/NFe.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/NFeTeste.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

namespace tulvar::test {

enum class CasoDanfe { Vista, Prazo3, Servicos, Homologacao, Fsda };

inline fiscal::NFe NotaDanfeTeste(CasoDanfe caso, qint64 numero = 1) {
    using namespace tulvar::fiscal;
    NFe n = NFe55Teste(2, numero);
    n.ide.tpAmb = caso == CasoDanfe::Homologacao ? 2 : 1;
    const Decimal total = n.total.vNF;
    switch (caso) {
    case CasoDanfe::Vista:
    case CasoDanfe::Homologacao:
        n.cobr.reset();
        n.pag = {PagamentoNFe{-1, QStringLiteral("01"), {}, total}};
        break;
    case CasoDanfe::Prazo3: {
        CobrancaNFe c;
        c.fat = FaturaNFe{QString::number(numero), total, Decimal(), total};
        const Decimal terco = total.divided(Decimal::fromInt(3), 2, Rounding::HalfEven);
        for (int i = 0; i < 3; ++i)
            c.dup << DuplicataNFe{QStringLiteral("00%1").arg(i + 1), n.ide.dhEmi.date().addDays(30 * (i + 1)),
                                  i < 2 ? terco : total - terco - terco};
        n.cobr = c;
        break;
    }
    case CasoDanfe::Servicos: {
        ItemNFe s;
        s.cProd = QStringLiteral("900");
        s.xProd = QStringLiteral("INSTALACAO DO EQUIPAMENTO");
        s.NCM = QStringLiteral("00");
        s.CFOP = QStringLiteral("6933");
        s.uCom = s.uTrib = QStringLiteral("UN");
        s.qCom = s.qTrib = Decimal::fromInt(1);
        s.vUnCom = s.vUnTrib = s.vProd = Decimal(5000, 2);
        s.issqn = IssqnItem{Decimal(5000, 2), Decimal(500, 2), Decimal(250, 2), QStringLiteral("3304557"),
                            QStringLiteral("14.01")};
        n.det << s;
        n.ISSQNtot =
            IssqnTotNFe{Decimal(5000, 2), Decimal(5000, 2), Decimal(250, 2), {}, {}, n.ide.dhEmi.date()};
        n.emit.IM = QStringLiteral("12345");
        n.total.vNF = total + Decimal(5000, 2);
        n.cobr.reset();
        n.pag = {PagamentoNFe{-1, QStringLiteral("01"), {}, n.total.vNF}};
        break;
    }
    case CasoDanfe::Fsda:
        n.ide.tpEmis = 5;
        n.ide.dhCont = QDateTime(n.ide.dhEmi.date(), QTime(0, 0), n.ide.dhEmi.timeZone());
        n.ide.xJust = QStringLiteral("SEM COMUNICACAO COM O SERVIDOR DA SEFAZ");
        break;
    }
    return n;
}

// The protocol of an authorised document, as the authority returns it.
inline QByteArray ProtocoloTeste(const QString& chave, int tpAmb, const QString& nProt) {
    return QStringLiteral("<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infProt>"
                          "<tpAmb>%1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>%2</chNFe>"
                          "<dhRecbto>2026-12-17T10:35:12-03:00</dhRecbto><nProt>%3</nProt>"
                          "<digVal>AAAA</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe>")
        .arg(tpAmb)
        .arg(chave, nProt)
        .toUtf8();
}

// The document as the transmission stores it: authorised (nfeProc) or, for FS-DA, the signed
// document alone, which travels before it is transmitted.
inline QByteArray XmlDanfeTeste(const fiscal::NFe& n) {
    const QByteArray nfe = fiscal::EscreveNFe(n).bytes(false);
    if (n.ide.tpEmis == 5)
        return nfe;
    return fiscal::MontaNfeProc(
        nfe, ProtocoloTeste(fiscal::ChaveDe(n), n.ide.tpAmb,
                            QStringLiteral("1352600000%1").arg(n.ide.nNF, 5, 10, QLatin1Char('0'))));
}

inline QByteArray XmlDanfeTeste(CasoDanfe caso, qint64 numero = 1) {
    return XmlDanfeTeste(NotaDanfeTeste(caso, numero));
}

} // namespace tulvar::test
