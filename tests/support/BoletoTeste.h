/*
 * Builds boleto components in memory, without a database. One function fills the beneficiary and
 * two titles for printing; the other starts from that result, adapts the account to the chosen
 * bank and puts three titles of its own in the list. Dates, amounts and numbers are constants, so
 * each call with the same argument gives the same data. A change to the beneficiary or to the
 * first title of the first function also reaches the remittance.
 */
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
        // The due dates are 13 January and 13 February 2027; the terms further down are counted
        // from the title's own date.
        t.Vencimento = QDate(2027, 1, 13).addMonths(i);
        t.DataDocumento = QDate(2026, 12, 14);
        t.DataProcessamento = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
        // The titles are installments 2 and 3 of 3, so the documents read 77-2 and 77-3 and no
        // title is the first of its series.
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
        // Due on 13 February 2027, this title has its discount until the 11th, its rebate until
        // the 8th, interest from the 16th and protest on the 18th. The first title leaves these
        // fields at their defaults.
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

// A remittance of three titles of the bank `tipoCobranca` ("cobBradesco", "cobItau",
// "cobBancoDoBrasil"), with the beneficiary's account in that bank's form: a plain title; one with
// interest, fine, discount, rebate, protest and a message; one of a company payer with typed
// instructions, a discount in reais and accents in the names.
inline boleto::Componente ComponenteRemessaTeste(const QString& tipoCobranca) {
    auto S = [](const char* t) { return QString::fromUtf8(t); };
    boleto::Componente c = ComponenteBoletoTeste();
    c.TipoCobranca = tipoCobranca;
    c.ListadeBoletos.pop_back();
    boleto::Cedente& ce = c.Cedente;
    QString carteira = S("17");
    // A bank other than the two tested here keeps the Banco do Brasil account and wallet 17.
    // Fields a branch does not assign also keep those values: Bradesco stays with agency 1234-5,
    // and the agreement 1234567 remains in both branches.
    if (tipoCobranca == u"cobBradesco") {
        ce.Conta = S("1234567");
        ce.ContaDigito = S("8");
        ce.CodigoCedente = S("4567890");
        carteira = S("09");
    } else if (tipoCobranca == u"cobItau") {
        ce.Agencia = S("0057");
        ce.Conta = S("12345");
        ce.ContaDigito = S("6");
        carteira = S("109");
    }
    // Copied by value before the list is cleared, since the element it comes from is destroyed
    // there. It is the plain first title, so no discount, fine or message is inherited by the
    // three new ones.
    boleto::Titulo base = c.ListadeBoletos.front();
    base.Carteira = carteira;
    c.ListadeBoletos.clear();
    for (int i = 0; i < 3; ++i) {
        // A fresh copy each turn keeps the terms set for the second title from leaking into the
        // third.
        boleto::Titulo t = base;
        t.NumeroDocumento = S("512-") + QString::number(i + 1);
        t.NossoNumero = QString::number(1001 + i);
        t.Vencimento = QDate(2027, 1, 13).addMonths(i);
        t.Parcela = i + 1;
        t.TotalParcelas = 3;
        t.ValorDocumento = Decimal::fromString(i == 0 ? S("100.00") : i == 1 ? S("250.00") : S("1234.56"));
        // Due on 13 February 2027, with the discount until the 11th, the rebate until the 8th,
        // interest from the 16th and protest on the 18th.
        if (i == 1) {
            t.Aceite = true;
            t.ValorMoraJuros = Decimal::fromString(S("2.5000"));
            t.DataMoraJuros = t.Vencimento.addDays(3);
            t.PercentualMulta = Decimal::fromString(S("2.0000"));
            t.ValorDesconto = Decimal::fromString(S("25.0000"));
            t.DataDesconto = t.Vencimento.addDays(-2);
            t.ValorAbatimento = Decimal::fromString(S("5.0000"));
            t.DataAbatimento = t.Vencimento.addDays(-5);
            t.DataProtesto = t.Vencimento.addDays(5);
            t.Mensagem = QStringList{S("NAO RECEBER APOS 30 DIAS")};
        } else if (i == 2) {
            // The name is 28 characters long but 32 bytes in UTF-8, so a field cut or padded by
            // bytes comes out different from one measured in characters.
            t.Sacado.NomeSacado = S("Comércio São João Ávila Ltda");
            t.Sacado.Pessoa = boleto::TipoInscricao::Juridica;
            t.Sacado.CNPJCPF = S("11222333000181");
            t.Sacado.Logradouro = S("Rua Ipê");
            t.Sacado.Numero = S("12");
            t.Sacado.Complemento = S("Sala 3");
            // Hyphenated here, while the other two titles carry the plain digits 13010100.
            t.Sacado.CEP = S("13010-100");
            t.EspecieDoc = S("DS");
            t.ValorDesconto = Decimal::fromString(S("10.0000"));
            t.DataDesconto = t.Vencimento.addDays(-1);
            t.PercentualMulta = Decimal::fromString(S("1.5000"));
            t.Instrucao1 = S("10");
            t.Instrucao2 = S("05");
        }
        c.ListadeBoletos.push_back(t);
    }
    return c;
}

} // namespace tulvar::test
