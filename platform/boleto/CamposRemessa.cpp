/*
 * Supplies the field values and the record pieces that the remittance layouts have in common.
 * Functions taking a Contexto read the beneficiary, the current title or the file's counters and
 * return plain text, not padded to the field's width. The Registro functions pair such functions,
 * or fixed texts, with position ranges, and Junta strings the pieces into one record. Missing data
 * either becomes a neutral value such as zeros or stops the file with a Failure, depending on the
 * field.
 */
#include "platform/boleto/LayoutsRemessa.h"
#include "platform/core/Failure.h"

namespace tulvar::boleto::cnab {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

QString Sequencial(const Contexto& x) {
    return QString::number(x.sequencial);
}

QString DataArquivo(const Contexto& x) {
    return Data(x.data);
}

QString NumeroRemessa(const Contexto& x) {
    return QString::number(x.remessa);
}

QString NomeCedente(const Contexto& x) {
    return x.cedente.Nome.trimmed();
}

QString TipoInscricaoCedente(const Contexto& x) {
    return x.cedente.TipoInscricao == TipoInscricao::Fisica ? S("01") : S("02");
}

QString DocumentoCedente(const Contexto& x) {
    return SoDigitos(x.cedente.CNPJCPF);
}

// Day, month and two-digit year without separators: 5 March 2026 gives "050326". An invalid date
// gives zeros, so a field where a date is required has to check it first, as Vencimento does.
QString Data(const QDate& d) {
    return d.isValid() ? d.toString(S("ddMMyy")) : S("000000");
}

// The result is in hundredths with no decimal mark: 1234.5 gives "123450", and 0.125 rounds to the
// even 0.12 and gives "12". The sign is tested before rounding, so even -0.001 is refused.
QString Valor(const Decimal& v) {
    if (v.isNegative())
        throw Failure(S("Valor negativo no arquivo remessa: %1").arg(v.toString()));
    const Decimal centavos = v.rounded(2, Rounding::HalfEven) * Decimal::fromInt(100);
    return QString::number(centavos.toInt64());
}

QString NossoNumeroCampo(const Contexto& x) {
    return x.t().NossoNumero.trimmed();
}

// Cut from the printed form, so the check digit rule stays in the bank's class alone. The last
// dash counts, the digit may be a letter such as Bradesco's "P", and a form without a dash gives
// an empty text.
QString DigitoNossoNumero(const Contexto& x) {
    const QString impresso = x.banco.NossoNumeroImpresso(x.cedente, x.t());
    const qsizetype traco = impresso.lastIndexOf(u'-');
    return traco < 0 ? QString() : impresso.mid(traco + 1);
}

QString Documento(const Contexto& x) {
    return x.t().NumeroDocumento.trimmed();
}

// Checked here because Data would quietly write "000000" for a missing due date.
QString Vencimento(const Contexto& x) {
    if (!x.t().Vencimento.isValid())
        throw Failure(S("O título %1 não tem vencimento.").arg(x.t().NumeroDocumento));
    return Data(x.t().Vencimento);
}

QString ValorTitulo(const Contexto& x) {
    return Valor(x.t().ValorDocumento);
}

QString Emissao(const Contexto& x) {
    return Data(x.t().DataDocumento);
}

QString Aceite(const Contexto& x) {
    return x.t().Aceite ? S("A") : S("N");
}

QString MoraDia(const Contexto& x) {
    return Valor(x.t().ValorMoraJuros);
}

// A date left on a title without a discount is ignored, so the date and the amount are zero
// together.
QString DataDesconto(const Contexto& x) {
    return x.t().ValorDesconto.sign() > 0 ? Data(x.t().DataDesconto) : S("000000");
}

QString ValorDesconto(const Contexto& x) {
    return Valor(x.t().ValorDesconto);
}

QString ValorAbatimento(const Contexto& x) {
    return Valor(x.t().ValorAbatimento);
}

// The type set on the payer wins. Otherwise the document's length decides: 14 digits give "02",
// while 11 digits, or none, give "01".
QString TipoInscricaoSacado(const Contexto& x) {
    const Sacado& s = x.t().Sacado;
    if (s.Pessoa)
        return *s.Pessoa == TipoInscricao::Fisica ? S("01") : S("02");
    return SoDigitos(s.CNPJCPF).size() > 11 ? S("02") : S("01");
}

QString DocumentoSacado(const Contexto& x) {
    return SoDigitos(x.t().Sacado.CNPJCPF);
}

QString NomeSacado(const Contexto& x) {
    return x.t().Sacado.NomeSacado.trimmed();
}

// Gives "Rua A, 10 Sala 2"; an absent number or complement takes its separator with it. The
// district is left out because it has its own field.
QString EnderecoSacado(const Contexto& x) {
    const Sacado& s = x.t().Sacado;
    QString r = s.Logradouro.trimmed();
    if (!s.Numero.trimmed().isEmpty())
        r += S(", ") + s.Numero.trimmed();
    if (!s.Complemento.trimmed().isEmpty())
        r += u' ' + s.Complemento.trimmed();
    return r;
}

QString BairroSacado(const Contexto& x) {
    return x.t().Sacado.Bairro.trimmed();
}

// Punctuation is dropped before the count, so "01310-100" passes as "01310100"; an empty code is
// refused as well.
QString CepSacado(const Contexto& x) {
    const QString cep = SoDigitos(x.t().Sacado.CEP);
    if (cep.size() != 8)
        throw Failure(S("O CEP do sacado %1 deve ter 8 dígitos.").arg(x.t().Sacado.NomeSacado.trimmed()));
    return cep;
}

QString CidadeSacado(const Contexto& x) {
    return x.t().Sacado.Cidade.trimmed();
}

QString UFSacado(const Contexto& x) {
    return x.t().Sacado.UF.trimmed();
}

// Uses the same two implied decimals as money: 2 percent gives "200".
QString MultaPercentual(const Contexto& x) {
    return Valor(x.t().PercentualMulta);
}

bool TemMulta(const Titulo& t) {
    return t.PercentualMulta.sign() > 0;
}

// The fine starts with the late interest when that has a date, otherwise on the day after the due
// date: due on 10/03, it starts on 11/03.
QDate DataMulta(const Titulo& t) {
    return t.DataMoraJuros.isValid() ? t.DataMoraJuros : t.Vencimento.addDays(1);
}

// Calendar days from the due date: due on 10/03 with protest on 15/03 gives 5. Zero stands for no
// protest, also when either date is missing.
int DiasProtesto(const Titulo& t) {
    return t.DataProtesto.isValid() && t.Vencimento.isValid() ? int(t.Vencimento.daysTo(t.DataProtesto)) : 0;
}

QString CampoDiasProtesto(const Contexto& x) {
    return QString::number(DiasProtesto(x.t()));
}

// Any `n` other than 1 reads the second instruction. "00" counts as empty because CodigoInstrucao
// turns a blank into it.
QString InstrucaoDigitada(const Titulo& t, int n) {
    const QString i = (n == 1 ? t.Instrucao1 : t.Instrucao2).trimmed();
    return i.isEmpty() || i == u"00" ? QString() : i;
}

// A typed instruction goes before the protest code. Only the first slot falls back to that code,
// so a protest is not written in both.
QString InstrucaoOuProtesto(const Titulo& t, int n, const char* codigoProtesto) {
    const QString digitada = InstrucaoDigitada(t, n);
    if (!digitada.isEmpty())
        return digitada;
    return n == 1 && DiasProtesto(t) > 0 ? S(codigoProtesto) : S("00");
}

// Pieces are joined in the order given, with no check for gaps or overlapping positions.
Registro Junta(std::initializer_list<Registro> partes) {
    Registro r;
    for (const Registro& p : partes)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

Registro InicioHeader() {
    return {N(1, 1, "0"), N(2, 2, "1"), X(3, 9, "REMESSA"), N(10, 11, "01"), X(12, 26, "COBRANCA")};
}

// Covers positions 161 to 234; those from 235 to 274, before EnderecoCompletoSacado begins, are
// left to the layout.
Registro EncargosSacado() {
    return {
        N(161, 173, MoraDia),         N(174, 179, DataDesconto),
        N(180, 192, ValorDesconto),   N(193, 205, "0"),
        N(206, 218, ValorAbatimento), N(219, 220, TipoInscricaoSacado),
        N(221, 234, DocumentoSacado),
    };
}

Registro EnderecoCompletoSacado() {
    return {
        X(275, 314, EnderecoSacado), X(315, 326, BairroSacado), N(327, 334, CepSacado),
        X(335, 349, CidadeSacado),   X(350, 351, UFSacado),
    };
}

Registro TrailerSimples() {
    return {N(1, 1, "9"), X(2, 394), N(395, 400, Sequencial)};
}

// Two digits are taken as a code already. The text is put in upper case before the search, so the
// table's abbreviations must be in upper case; one not found, or an empty one, gives "99".
QString CodigoEspecie(const Titulo& t, const std::vector<std::pair<const char*, const char*>>& tabela) {
    const QString e = t.EspecieDoc.trimmed().toUpper();
    if (e.size() == 2 && e.at(0).isDigit() && e.at(1).isDigit())
        return e;
    for (const auto& [sigla, codigo] : tabela)
        if (e == QLatin1String(sigla))
            return QLatin1String(codigo);
    return S("99");
}

} // namespace tulvar::boleto::cnab
