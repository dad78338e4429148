#include "tests/support/NFeTeste.h"

#include <QTimeZone>

namespace tulvar::test {

using namespace tulvar::fiscal;

NFe NFCeTeste(int itens, qint64 numero, const QDateTime& emissao, const QString& cnpj) {
    NFe n;
    n.ide.cUF = 35;
    n.ide.cNF = QStringLiteral("%1").arg(numero * 7 + 12345678, 8, 10, QLatin1Char('0')).right(8);
    n.ide.nNF = numero;
    n.ide.dhEmi =
        emissao.isValid() ? emissao : QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0), QTimeZone(-3 * 3600));
    n.ide.cMunFG = QStringLiteral("3550308");
    n.ide.verProc = QStringLiteral("Tulvar 0.1");
    n.emit.CNPJ = cnpj;
    n.emit.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    n.emit.xFant = QStringLiteral("Loja Teste");
    n.emit.enderEmit = {QStringLiteral("Rua das Flores"),
                        QStringLiteral("100"),
                        {},
                        QStringLiteral("Centro"),
                        QStringLiteral("3550308"),
                        QStringLiteral("São Paulo"),
                        QStringLiteral("SP"),
                        QStringLiteral("01001-000"),
                        QStringLiteral("1058"),
                        QStringLiteral("BRASIL"),
                        QStringLiteral("(11) 3333-4444")};
    n.emit.IE = QStringLiteral("111.111.111.111");
    n.emit.CRT = 1;
    Decimal total;
    for (int i = 0; i < itens; ++i) {
        ItemNFe it;
        it.cProd = QString::number(1000 + i);
        it.xProd = QStringLiteral("Produto de teste %1").arg(i + 1);
        it.NCM = QStringLiteral("21069090");
        it.CFOP = QStringLiteral("5102");
        it.uCom = QStringLiteral("UN");
        it.qCom = Decimal(2, 0);
        it.vUnCom = Decimal(1050, 2);
        it.vProd = Decimal(2100, 2);
        it.qTrib = it.qCom;
        it.vUnTrib = it.vUnCom;
        it.icms.CSOSN = QStringLiteral("102");
        it.pis = PisCofinsItem{QStringLiteral("99"), Decimal(), Decimal(), Decimal()};
        it.cofins = PisCofinsItem{QStringLiteral("99"), Decimal(), Decimal(), Decimal()};
        it.vTotTrib = Decimal(315, 2);
        total += it.vProd;
        n.det << it;
    }
    n.total.vProd = total;
    n.total.vNF = total;
    n.total.vTotTrib = Decimal(315, 2) * Decimal::fromInt(itens);
    n.pag << PagamentoNFe{-1, QStringLiteral("01"), {}, total};
    n.infCpl = QStringLiteral("Vendedor: 1-Ana");
    return n;
}

} // namespace tulvar::test
