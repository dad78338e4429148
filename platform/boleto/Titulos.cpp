/*
 * Turns database rows into the beneficiary and the titles of the boleto component. DadosDaLinha
 * and CedenteDaLinha read a row into plain structures, ConfiguraCedente puts the beneficiary into
 * the component, and PreencheTitulo appends a title that MontaTitulo has worked out from the
 * settings and the caller's own values. Codes are trimmed while reading, since MontaTitulo
 * compares them exactly.
 */
#include "platform/boleto/Titulos.h"

#include "platform/db/Connection.h"

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const Decimal kCem = Decimal::fromInt(100);

// `valor` × `taxa` / 100 as the component holds it.
Decimal Percentual(const Decimal& valor, const Decimal& taxa) {
    // Multiplying first leaves a single rounding in the division, where ties go to the even digit:
    // 0.03 at 0.5 percent is 0.00015 and becomes 0.0002, while 0.01 at 0.5 percent is 0.00005 and
    // becomes 0.0000.
    return ValorComponente((valor * taxa).divided(kCem, 4, Rounding::HalfEven));
}

} // namespace

// Starts from a new Titulo and fills a charge's amount and date together, so a rate of zero or
// below leaves both as Titulo starts them.
Titulo MontaTitulo(const DadosBoleto& b, const ValoresTitulo& v, const QDateTime& agora) {
    Titulo t;
    t.LocalPagamento = b.mensagemLocalPagamento;
    t.Vencimento = v.vencimento;
    t.DataDocumento = v.emissao;
    t.NumeroDocumento = v.numeroDocumento;
    t.EspecieDoc = b.especie;
    // Any text other than U or C, lower case included, leaves the default kind of days.
    if (b.tipoDiasProtesto == u"U")
        t.TipoDiasProtesto = TipoDiasProtesto::Uteis;
    else if (b.tipoDiasProtesto == u"C")
        t.TipoDiasProtesto = TipoDiasProtesto::Corridos;
    t.Aceite = b.aceite == u"SIM";
    t.DataProcessamento = agora;
    // Written without leading zeros; the width differs by bank and is applied where the number is
    // used.
    t.NossoNumero = QString::number(v.nossoNumero);
    t.Carteira = b.carteira;
    t.ValorDocumento = v.valor;
    t.Parcela = v.parcela;
    t.TotalParcelas = v.totalParcelas;
    t.Sacado = b.sacado;
    t.Sacado.CEP = SoDigitos(t.Sacado.CEP);
    if (b.valorPorcAbatimento > Decimal()) {
        t.ValorAbatimento = Percentual(v.valor, b.valorPorcAbatimento);
        // Counted back from the due date: due on the 20th with 5 days gives the 15th.
        t.DataAbatimento = v.vencimento.addDays(-b.diasAbatimento);
    }
    if (b.valorPorcDesconto > Decimal()) {
        // The same column holds an amount or a rate: 10 on a title of 200 is a discount of 10 in
        // reais, or of 20 as a percentage.
        t.ValorDesconto = b.descontoEmReais ? ValorComponente(b.valorPorcDesconto)
                                            : Percentual(v.valor, b.valorPorcDesconto);
        t.DataDesconto = v.vencimento.addDays(-b.diasDesconto);
    }
    if (b.valorPorcJurosMulta > Decimal())
        t.PercentualMulta = ValorComponente(b.valorPorcJurosMulta);
    if (b.valorJurosMora > Decimal()) {
        t.ValorMoraJuros = Percentual(v.valor, b.valorJurosMora);
        // Interest runs from diasMulta days after the due date; the row has no separate count of
        // days for it.
        t.DataMoraJuros = v.vencimento.addDays(b.diasMulta);
    }
    if (b.diasProtesto >= 1)
        t.DataProtesto = v.vencimento.addDays(b.diasProtesto);
    t.Instrucao1 = CodigoInstrucao(b.instrucao1);
    t.Instrucao2 = CodigoInstrucao(b.instrucao2);
    t.Instrucao3 = CodigoInstrucao(b.instrucao3);
    QString m = b.mensagem;
    // The pair CR LF must be replaced before the lone CR, or each pair would become two line feeds
    // and add an empty line.
    m.replace(S("\r\n"), S("\n")).replace(u'\r', u'\n');
    // Splitting an empty string would give a list with one empty line, so an empty message is
    // skipped.
    if (!m.isEmpty())
        t.Mensagem = m.split(u'\n');
    return t;
}

Titulo& PreencheTitulo(Componente& c, const DadosBoleto& b, const ValoresTitulo& v, const QDateTime& agora) {
    Titulo& t = c.CriarTituloNaLista();
    // Replaces the whole new entry, including anything CriarTituloNaLista may have set in it.
    t = MontaTitulo(b, v, agora);
    return t;
}

DadosBoleto DadosDaLinha(const db::Result& r, int linha) {
    auto tx = [&](const char* col) { return r.text(linha, S(col)); };
    auto in = [&](const char* col) { return int(r.integerOr(linha, S(col), 0)); };
    auto dc = [&](const char* col) { return r.decimalOr(linha, S(col)); };
    DadosBoleto b;
    b.mensagemLocalPagamento = tx("mensagem_local_pagamento");
    b.especie = tx("especie");
    b.aceite = tx("aceite").trimmed();
    b.carteira = tx("carteira").trimmed();
    b.tipoDiasProtesto = tx("tipo_dias_protesto").trimmed();
    b.mensagem = tx("mensagem");
    b.instrucao1 = tx("instrucao1");
    b.instrucao2 = tx("instrucao2");
    b.instrucao3 = tx("instrucao3");
    b.valorJurosMora = dc("valor_juros_mora");
    b.valorPorcJurosMulta = dc("valor_porc_juros_multa");
    b.valorPorcDesconto = dc("valor_porc_desconto");
    b.valorPorcAbatimento = dc("valor_porc_abatimento");
    b.diasProtesto = in("dias_protesto");
    b.diasMulta = in("dias_multa");
    b.diasDesconto = in("dias_desconto");
    b.diasAbatimento = in("dias_abatimento");
    // A null flag counts as false, so the discount is then read as a percentage.
    b.descontoEmReais = r.flag(linha, S("desconto_em_reais")).value_or(false);
    Sacado& s = b.sacado;
    s.NomeSacado = tx("sacado_nome");
    s.Logradouro = tx("sacado_endereco");
    s.Numero = tx("sacado_numero");
    s.Bairro = tx("sacado_bairro");
    s.Cidade = tx("sacado_nome_cidade");
    s.UF = tx("sacado_nome_estado");
    s.CEP = tx("sacado_cep");
    s.Complemento = tx("sacado_complemento");
    s.Email = tx("sacado_email");
    s.Fone = tx("sacado_telefone");
    s.CNPJCPF = tx("sacado_cnpjcpf");
    // An unknown or blank kind of person leaves the payer's default, whereas CedenteDaLinha takes
    // anything but F as a company.
    const QString pessoa = tx("sacado_pessoa").trimmed();
    if (pessoa == u"F")
        s.Pessoa = TipoInscricao::Fisica;
    else if (pessoa == u"J")
        s.Pessoa = TipoInscricao::Juridica;
    return b;
}

Cedente CedenteDaLinha(const db::Result& r, int linha) {
    auto tx = [&](const char* col) { return r.text(linha, S(col)); };
    Cedente ce;
    ce.TipoInscricao =
        tx("cedente_pessoa").trimmed() == u"F" ? TipoInscricao::Fisica : TipoInscricao::Juridica;
    ce.Agencia = tx("cedente_numero_agencia").trimmed();
    ce.AgenciaDigito = tx("cedente_digito_agencia").trimmed();
    ce.Conta = tx("cedente_numero_conta").trimmed();
    ce.ContaDigito = tx("cedente_digito_conta").trimmed();
    ce.Convenio = tx("cedente_codigo_convenio").trimmed();
    ce.CodigoCedente = tx("cedente_codigo").trimmed();
    ce.Modalidade = tx("modalidade").trimmed();
    ce.Nome = tx("cedente_nome");
    ce.CNPJCPF = tx("cedente_cpf_cnpj");
    ce.Logradouro = tx("cedente_logradouro");
    ce.Complemento = tx("cedente_complemento");
    ce.Bairro = tx("cedente_bairro");
    ce.Cidade = tx("cedente_nome_cidade");
    ce.UF = tx("cedente_nome_estado");
    ce.CEP = SoDigitos(tx("cedente_cep"));
    ce.Telefone = tx("cedente_telefone");
    return ce;
}

void ConfiguraCedente(Componente& c, MembroCedente membro, const Cedente& origem) {
    // The beneficiary code goes in for every member: the free field of the banks that number by
    // it would otherwise carry the code of the account used before.
    const QString modalidade = c.Cedente.Modalidade;
    // Overwrites every field, which is why the modality is saved beforehand and put back for
    // members other than ListaBoletos.
    c.Cedente = origem;
    if (membro != MembroCedente::ListaBoletos)
        c.Cedente.Modalidade = modalidade;
}

// Reads row 0 alone, so the query has to put the chosen account there. The company is copied first
// and then overlaid: name, street, district, postcode and telephone stay the company's, while
// city, state and tax number come from the account.
Cedente CedenteDaConta(const db::Result& conta, const Cedente& empresa) {
    auto tx = [&](const char* col) { return conta.text(0, S(col)); };
    Cedente ce = empresa;
    ce.TipoInscricao = tx("pessoa").trimmed() == u"F" ? TipoInscricao::Fisica : TipoInscricao::Juridica;
    ce.Agencia = tx("numero_agencia").trimmed();
    ce.AgenciaDigito = tx("digito_agencia").trimmed();
    ce.Conta = tx("n_conta").trimmed();
    ce.ContaDigito = tx("digito_conta").trimmed();
    ce.Convenio = tx("codigo_convenio").trimmed();
    ce.CodigoCedente = tx("codigo_cedente").trimmed();
    ce.Cidade = tx("nome_cidade");
    ce.UF = tx("nome_estado");
    ce.CNPJCPF = tx("cpf_cnpj");
    return ce;
}

} // namespace tulvar::boleto
