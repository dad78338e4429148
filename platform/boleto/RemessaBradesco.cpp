#include "platform/boleto/LayoutsRemessa.h"

// Bradesco (237), after the bank's "Cobrança Bradesco – Arquivo-Remessa, CNAB 400 posições"
// (service 01, system identification "MX"): header 0, detail 1 with the fine in the detail itself,
// trailer 9. The boletos are printed by the company (emission "2"), so the detail's message fields
// are not read by the bank and the payer's district goes in the first of them. The protest is the
// instruction "06" with its days in the second instruction, unless instructions were typed.

namespace tulvar::boleto::cnab {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The protest's days go in the second instruction when the first is the protest.
QString DiasOuInstrucao2(const Contexto& x) {
    const QString digitada = InstrucaoDigitada(x.t(), 2);
    if (!digitada.isEmpty())
        return digitada;
    return InstrucaoOuProtesto(x.t(), 1, "06") == u"06" ? QString::number(DiasProtesto(x.t())) : S("00");
}

const Registro kHeader =
    Junta({InicioHeader(),
           {
               N(27, 46,
                 [](const Contexto& x) -> QString {
                     return Digitos(x.cedente.CodigoCedente, 20, S("O código do cedente"));
                 }),
               X(47, 76, NomeCedente),
               N(77, 79, "237"),
               X(80, 94, "BRADESCO"),
               N(95, 100, DataArquivo),
               X(101, 108),
               X(109, 110, "MX"),
               N(111, 117, NumeroRemessa),
               X(118, 394),
               N(395, 400, Sequencial),
           }});

const Registro kDetalhe = Junta(
    {{
         N(1, 1, "1"),
         N(2, 6, "0"),
         X(7, 7),
         N(8, 12, "0"),
         N(13, 19, "0"),
         X(20, 20),
         X(21, 37,
           [](const Contexto& x) -> QString {
               return u'0' + Digitos(x.t().Carteira, 3, S("A carteira")) +
                      Digitos(x.cedente.Agencia, 5, S("A agência")) +
                      Digitos(x.cedente.Conta, 7, S("A conta")) +
                      Digitos(x.cedente.ContaDigito, 1, S("O dígito da conta"));
           }),
         X(38, 62, NossoNumeroCampo),
         N(63, 65, "0"),
         N(66, 66, [](const Contexto& x) -> QString { return TemMulta(x.t()) ? S("2") : S("0"); }),
         N(67, 70, MultaPercentual),
         N(71, 81,
           [](const Contexto& x) -> QString { return Digitos(x.t().NossoNumero, 11, S("O nosso número")); }),
         X(82, 82, DigitoNossoNumero),
         N(83, 92, "0"),
         N(93, 93, "2"),
         X(94, 94, "N"),
         X(95, 104),
         X(105, 105),
         N(106, 106, "2"),
         X(107, 108),
         N(109, 110, "01"),
         X(111, 120, Documento),
         N(121, 126, Vencimento),
         N(127, 139, ValorTitulo),
         N(140, 142, "0"),
         N(143, 147, "0"),
         N(148, 149,
           [](const Contexto& x) -> QString {
               return CodigoEspecie(x.t(), {{"DM", "01"},
                                            {"NP", "02"},
                                            {"NS", "03"},
                                            {"RC", "05"},
                                            {"LC", "10"},
                                            {"ND", "11"},
                                            {"DS", "12"}});
           }),
         X(150, 150, "N"),
         N(151, 156, Emissao),
         N(157, 158, [](const Contexto& x) -> QString { return InstrucaoOuProtesto(x.t(), 1, "06"); }),
         N(159, 160, DiasOuInstrucao2),
     },
     EncargosSacado(),
     {
         X(235, 274, NomeSacado),
         X(275, 314, EnderecoSacado),
         X(315, 326, BairroSacado),
         N(327, 331, [](const Contexto& x) -> QString { return CepSacado(x).left(5); }),
         N(332, 334, [](const Contexto& x) -> QString { return CepSacado(x).mid(5); }),
         X(335, 394),
         N(395, 400, Sequencial),
     }});

} // namespace

const Layout& LayoutBradesco() {
    static const Layout l{kHeader, kDetalhe, {}, TrailerSimples(), nullptr};
    return l;
}

} // namespace tulvar::boleto::cnab
