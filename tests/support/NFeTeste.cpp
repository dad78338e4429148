/*
 * Builds fiscal documents in memory from fixed values and signs one of them. NFCeTeste fills the
 * whole consumer invoice, and NFe55Teste takes that result and overwrites or extends it, so a
 * change to the first also reaches the second wherever it is not replaced. Neither reads the clock
 * or draws a number, so equal arguments give equal documents. AbreA1Teste loads the kind of
 * certificate that NFCeAssinadaTeste needs to sign the two-item invoice.
 */
#include "tests/support/NFeTeste.h"

#include <QFile>
#include <QTimeZone>

#include <stdexcept>

namespace tulvar::test {

using namespace tulvar::fiscal;

NFe NFCeTeste(int itens, qint64 numero, const QDateTime& emissao, const QString& cnpj) {
    NFe n;
    n.ide.cUF = 35;
    // Derived from the number so that it is repeatable: number 1 gives 12345685. From number
    // 12522046 on, the sum has nine digits and right(8) keeps the last eight, there 00000000.
    n.ide.cNF = QStringLiteral("%1").arg(numero * 7 + 12345678, 8, 10, QLatin1Char('0')).right(8);
    n.ide.nNF = numero;
    // A default-constructed QDateTime is invalid and selects this fixed moment. The zone offset is
    // in seconds, hence the 3600.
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
        // Decimal takes the digits and the scale, so (1050, 2) is 10.50. The line total 21.00 is
        // written, not computed: change it together with the quantity and the price.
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
    // Keeps the total equal to the sum of the lines' 3.15; two items give 6.30.
    n.total.vTotTrib = Decimal(315, 2) * Decimal::fromInt(itens);
    n.pag << PagamentoNFe{-1, QStringLiteral("01"), {}, total};
    n.infCpl = QStringLiteral("Vendedor: 1-Ana");
    return n;
}

NFe NFe55Teste(int itens, qint64 numero, const QDateTime& emissao, const QString& cnpj) {
    NFe n = NFCeTeste(itens, numero, emissao, cnpj);
    n.ide.mod = 55;
    n.ide.tpImp = 1;
    n.ide.idDest = 2;
    n.ide.verProc = QStringLiteral("4.00");
    n.ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    // Follows the emission, whichever way it was chosen, and is one hour later.
    n.ide.dhSaiEnt = n.ide.dhEmi.addSecs(3600);
    n.ide.NFref << ReferenciaNFe{QStringLiteral("35261211222333000181550010000000011234567890"), {}, 0, 0}
                << ReferenciaNFe{{}, QStringLiteral("2D"), 1, 4567};
    DestinatarioNFe d;
    d.CPF = QStringLiteral("12345678909");
    d.xNome = QStringLiteral("MARIA DA SILVA");
    d.enderDest = EnderecoNFe{QStringLiteral("Rua A"),
                              QStringLiteral("10"),
                              {},
                              QStringLiteral("Centro"),
                              QStringLiteral("3304557"),
                              QStringLiteral("Rio de Janeiro"),
                              QStringLiteral("RJ"),
                              QStringLiteral("20010-000"),
                              QStringLiteral("1058"),
                              QStringLiteral("BRASIL"),
                              {}};
    n.dest = d;
    // Dereferences the address assigned to d just above, so this line must stay after it.
    n.entrega = LocalNFe{{}, d.CPF, {}, *d.enderDest};
    n.autXML << QStringLiteral("33.444.555/0001-05");
    // The total from NFCeTeste counts 21.00 per item and no longer holds once the lines cost
    // 100.00, so it is summed again and written over the old one. The lines' vTotTrib and its
    // total stay at 3.15 per item.
    Decimal total;
    for (ItemNFe& it : n.det) {
        it.CFOP = QStringLiteral("6108");
        it.qCom = it.qTrib = Decimal(2, 0);
        it.vUnCom = it.vUnTrib = Decimal(5000, 2);
        it.vProd = Decimal(10000, 2);
        total += it.vProd;
    }
    n.total.vProd = total;
    n.total.vNF = total;
    n.total.vFCPUFDest = Decimal();
    n.total.vICMSUFDest = Decimal(350, 2);
    n.total.vICMSUFRemet = Decimal();
    // The group has to be assigned before the arrow can reach into it.
    n.retTrib = RetTribNFe{};
    n.retTrib->vRetPIS = Decimal(65, 2);
    n.modFrete = 0;
    n.transporta = TransportadorNFe{QStringLiteral("22333444000190"),
                                    {},
                                    QStringLiteral("TRANSPORTES RAPIDOS LTDA"),
                                    QStringLiteral("222333444555"),
                                    QStringLiteral("Av. Brasil, 500"),
                                    QStringLiteral("Campinas"),
                                    QStringLiteral("SP")};
    n.veicTransp = VeiculoNFe{QStringLiteral("ABC-1234"), QStringLiteral("SP"), {}};
    n.vol << VolumeNFe{3,
                       QStringLiteral("CAIXA"),
                       QStringLiteral("TULVAR"),
                       QStringLiteral("1 A 3"),
                       Decimal(12500, 3),
                       Decimal(13250, 3)};
    CobrancaNFe cobr;
    cobr.fat = FaturaNFe{QString::number(numero), total, Decimal(), total};
    // The second installment is the remainder, not another rounded half, so both add up to the
    // total. 100.00 gives 50.00 twice; 100.01 would give 50.00 and 50.01.
    const Decimal metade = total.divided(Decimal::fromInt(2), 2, Rounding::HalfEven);
    cobr.dup << DuplicataNFe{QStringLiteral("001"), n.ide.dhEmi.date().addDays(30), metade}
             << DuplicataNFe{QStringLiteral("002"), n.ide.dhEmi.date().addDays(60), total - metade};
    n.cobr = cobr;
    // Assigns rather than appends: the list still holds the base's payment with the earlier total.
    n.pag = {PagamentoNFe{-1, QStringLiteral("05"), {}, total}};
    n.infCpl = QStringLiteral(
        "PEDIDO 55\nTrib aprox R$: 13,45 Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123\n");
    n.infCplPorLinhas = true;
    return n;
}

// Reads the whole file into memory and hands over its bytes, the password and the path. A file
// that does not open throws before the certificate is parsed.
CertificadoA1 AbreA1Teste(const A1Teste& a1) {
    QFile f(a1.arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test A1 file cannot be read");
    return CertificadoA1::abre(f.readAll(), a1.senha, a1.arquivo);
}

// Only the number and the certificate vary; the date is the fixed default. The supplement is a
// local passed by address, so it is valid only until this function returns.
NFeAssinada NFCeAssinadaTeste(qint64 numero, const CertificadoA1& certificado) {
    const SuplementoNFCe s{QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                           QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
                           {QStringLiteral("1"), QStringLiteral("SEGREDO-CSC")}};
    return AssinaNFe(NFCeTeste(2, numero), certificado, &s);
}

} // namespace tulvar::test
