#pragma once

// The software SAT as the tests set it up: its activation code and the software house's
// signature, its folders under one directory, and sale data as the point of sale builds it.

#include "platform/fiscal/SatSoftware.h"

#include <QByteArray>
#include <QDir>
#include <QString>

namespace tulvar::test {

inline const QString kAtivacao = QStringLiteral("codigo-ativacao-1");
inline const QString kSignAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");

// Sale data as the point of sale builds it: the application's tags only.
inline QByteArray DadosVenda(const QString& itemExtra = QString(),
                             const QString& cfop = QStringLiteral("5102"),
                             const QString& vMP = QStringLiteral("30.00")) {
    return QStringLiteral(
               "<CFe><infCFe versaoDadosEnt=\"0.08\"><ide><CNPJ>16716114000172</CNPJ><signAC>%1</signAC>"
               "<numeroCaixa>003</numeroCaixa></ide><emit><CNPJ>14200166000166</CNPJ><IE>111111111111</IE>"
               "<indRatISSQN>N</indRatISSQN></emit><dest><CPF>12345678909</CPF><xNome>Ana</xNome></dest>"
               "<det nItem=\"1\"><prod><cProd>1001</cProd><cEAN>7891234567895</cEAN><xProd>Café "
               "torrado</xProd>"
               "<NCM>09012100</NCM><CFOP>%2</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.555</vUnCom>"
               "<indRegra>T</indRegra><vDesc>0.10</vDesc>%3</prod><imposto><vItem12741>1.50</"
               "vItem12741><ICMS><ICMSSN102>"
               "<Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS>"
               "<COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS></imposto><infAdProd>Informacoes "
               "adicionais"
               "</infAdProd></det><det "
               "nItem=\"2\"><prod><cProd>1002</cProd><xProd>Pão</xProd><CFOP>5102</CFOP>"
               "<uCom>KG</uCom><qCom>0.5</qCom><vUnCom>9.99</vUnCom><indRegra>A</indRegra></"
               "prod><imposto><ICMS>"
               "<ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS></imposto></det><total>"
               "<DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr><vCFeLei12741>1.50</vCFeLei12741></"
               "total>"
               "<pgto><MP><cMP>01</cMP><vMP>%4</vMP></MP></pgto><infAdic><infCpl>Vendedor:1-Ana</infCpl></"
               "infAdic>"
               "</infCFe></CFe>")
        .arg(kSignAC, cfop, itemExtra, vMP)
        .toUtf8();
}

// The device's settings with its folders under `pasta` (state, sales, cancellations).
inline fiscal::ConfiguracaoSat ConfiguracaoSatTeste(const QString& pasta) {
    fiscal::ConfiguracaoSat c;
    const QDir d(pasta);
    c.pastaEstado = d.filePath(QStringLiteral("SAT/dispositivo"));
    c.pastaVendas = d.filePath(QStringLiteral("SAT/TRANSMITIDAS"));
    c.pastaCancelamentos = d.filePath(QStringLiteral("SAT/CANCELADAS"));
    c.codigoAtivacao = kAtivacao;
    c.cnpjSoftwareHouse = QStringLiteral("16.716.114/0001-72");
    c.assinaturaAC = kSignAC;
    c.cnpjEmitente = QStringLiteral("14200166000166");
    c.ieEmitente = QStringLiteral("111111111111");
    c.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    c.numeroCaixa = 3;
    return c;
}

} // namespace tulvar::test
