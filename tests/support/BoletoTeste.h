#pragma once

#include "platform/boleto/Boleto.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// A boleto component ready to print: Banco do Brasil with a 7-digit agreement, the store as
// beneficiary and two titles of one payer, the second with every term of the settings.

namespace tulvar::test {

inline boleto::Componente ComponenteBoletoTeste(const QString& layout = QStringLiteral("lPadrao")) {
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    boleto::Componente c;
    c.TipoCobranca = S("cobBancoDoBrasil");
    c.Layout = layout;
    boleto::Cedente& ce = c.Cedente;
    ce.Nome = S("LOJA EXEMPLO LTDA");
    ce.CNPJCPF = S("12345678000195");
    ce.Agencia = S("1234");
    ce.AgenciaDigito = S("5");
    ce.Conta = S("67890");
    ce.ContaDigito = S("1");
    ce.Convenio = S("1234567");
    ce.Logradouro = S("RUA DAS FLORES, 10");
    ce.Bairro = S("CENTRO");
    ce.CEP = S("13015000");
    ce.Cidade = S("CAMPINAS");
    ce.UF = S("SP");
    for (int i = 0; i < 2; ++i) {
        boleto::Titulo& t = c.CriarTituloNaLista();
        t.LocalPagamento = S("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO");
        t.Vencimento = QDate(2027, 1, 13).addMonths(i);
        t.DataDocumento = QDate(2026, 12, 14);
        t.DataProcessamento = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
        t.NumeroDocumento = S("77-") + QString::number(i + 2);
        t.EspecieDoc = S("DM");
        t.Carteira = S("17");
        t.NossoNumero = QString::number(1001 + i);
        t.ValorDocumento = Decimal::fromString(i == 0 ? S("100.00") : S("1234567.89"));
        t.Parcela = i + 2;
        t.TotalParcelas = 3;
        t.Sacado.NomeSacado = S("ANA SOUZA");
        t.Sacado.CNPJCPF = S("12345678909");
        t.Sacado.Logradouro = S("AV BRASIL");
        t.Sacado.Numero = S("500");
        t.Sacado.Bairro = S("JARDIM");
        t.Sacado.CEP = S("13010100");
        t.Sacado.Cidade = S("CAMPINAS");
        t.Sacado.UF = S("SP");
        if (i == 1) {
            t.ValorDesconto = Decimal::fromString(S("10.0000"));
            t.DataDesconto = t.Vencimento.addDays(-2);
            t.ValorAbatimento = Decimal::fromString(S("3.0000"));
            t.DataAbatimento = t.Vencimento.addDays(-5);
            t.PercentualMulta = Decimal::fromString(S("2.0000"));
            t.ValorMoraJuros = Decimal::fromString(S("2.5000"));
            t.DataMoraJuros = t.Vencimento.addDays(3);
            t.DataProtesto = t.Vencimento.addDays(5);
            t.Mensagem = QStringList{S("NAO RECEBER APOS 30 DIAS")};
        }
    }
    return c;
}

} // namespace tulvar::test
