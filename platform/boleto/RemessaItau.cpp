/*
 * Describes Itaú's remittance as tables of positions, each filled by a fixed text, by a shared
 * field function or by a small reader of the Contexto. The branch, account and check digit helpers
 * feed both header and detail, which keeps the two records in agreement. LayoutItau hands the
 * tables out as one Layout, with the fine record tied to its condition.
 */
#include "platform/boleto/LayoutsRemessa.h"
#include "platform/boleto/Modulos.h"

// Itaú (341), after the bank's "Cobrança Itaú – Intercâmbio de Arquivos, CNAB 400" (service 01):
// header 0 (which has no field for the remittance's number: the file's name carries it), detail 1,
// the fine's record 2 after the detail of a title with a fine (code "2", a percentage, from its
// date), trailer 9. The protest is the instruction "09" with its days in positions 392-393, unless
// an instruction was typed.

namespace tulvar::boleto::cnab {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString Agencia(const Contexto& x) {
    return Digitos(x.cedente.Agencia, 4, S("A agência"));
}

// Five positions, where Banco do Brasil takes eight; header 33-37 and detail 24-28 both rely on
// this width.
QString Conta(const Contexto& x) {
    return Digitos(x.cedente.Conta, 5, S("A conta"));
}

// Computes the check digit from the branch followed by the account, in that order and in the
// widths the record carries: branch 1234 and account 56789 are checked as 123456789. The
// beneficiary's ContaDigito is not read, so a different digit typed there has no effect on this
// file.
QString Dac(const Contexto& x) {
    return QString::number(Modulo10(Agencia(x) + Conta(x)));
}

const Registro kHeader = Junta({InicioHeader(),
                                {
                                    N(27, 30, Agencia),
                                    N(31, 32, "00"),
                                    N(33, 37, Conta),
                                    N(38, 38, Dac),
                                    X(39, 46),
                                    X(47, 76, NomeCedente),
                                    N(77, 79, "341"),
                                    X(80, 94, "BANCO ITAU SA"),
                                    N(95, 100, DataArquivo),
                                    X(101, 394),
                                    N(395, 400, Sequencial),
                                }});

// The shared lists have to fill what is left open between the written ones: 161-234 for
// EncargosSacado and 275-351 for EnderecoCompletoSacado.
const Registro kDetalhe = Junta(
    {{
         N(1, 1, "1"),
         N(2, 3, TipoInscricaoCedente),
         N(4, 17, DocumentoCedente),
         N(18, 21, Agencia),
         N(22, 23, "00"),
         N(24, 28, Conta),
         N(29, 29, Dac),
         X(30, 33),
         N(34, 37, "0"),
         X(38, 62, NossoNumeroCampo),
         N(63, 70,
           [](const Contexto& x) -> QString { return Digitos(x.t().NossoNumero, 8, S("O nosso número")); }),
         N(71, 83, "0"),
         N(84, 86, [](const Contexto& x) -> QString { return Digitos(x.t().Carteira, 3, S("A carteira")); }),
         X(87, 107),
         X(108, 108, "I"),
         N(109, 110, "01"),
         X(111, 120, Documento),
         N(121, 126, Vencimento),
         N(127, 139, ValorTitulo),
         N(140, 142, "341"),
         N(143, 147, "0"),
         X(148, 149,
           [](const Contexto& x) -> QString {
               // ME and CT have codes here but no entry in the Banco do Brasil table, so a title's
               // kind has to be looked up in its own bank's list.
               return CodigoEspecie(x.t(), {{"DM", "01"},
                                            {"NP", "02"},
                                            {"NS", "03"},
                                            {"ME", "04"},
                                            {"RC", "05"},
                                            {"CT", "06"},
                                            {"DS", "08"},
                                            {"LC", "09"},
                                            {"ND", "13"}});
           }),
         X(150, 150, Aceite),
         N(151, 156, Emissao),
         X(157, 158, [](const Contexto& x) -> QString { return InstrucaoOuProtesto(x.t(), 1, "09"); }),
         X(159, 160, [](const Contexto& x) -> QString { return InstrucaoOuProtesto(x.t(), 2, ""); }),
     },
     EncargosSacado(),
     {
         X(235, 264, NomeSacado),
         X(265, 274),
     },
     EnderecoCompletoSacado(),
     {
         X(352, 381),
         X(382, 385),
         N(386, 391, [](const Contexto& x) -> QString { return Data(x.t().DataMoraJuros); }),
         N(392, 393, CampoDiasProtesto),
         X(394, 394),
         N(395, 400, Sequencial),
     }});

// The date takes eight positions with a four-digit year, so 5 March 2024 is written 05032024,
// unlike the six-position dates of the detail.
const Registro kMulta = {
    N(1, 1, "2"),
    N(2, 2, "2"),
    N(3, 10, [](const Contexto& x) -> QString { return DataMulta(x.t()).toString(S("ddMMyyyy")); }),
    N(11, 23, MultaPercentual),
    X(24, 394),
    N(395, 400, Sequencial),
};

} // namespace

const Layout& LayoutItau() {
    // Built once, on the first call. The last member is null because this bank adds no beneficiary
    // check of its own.
    static const Layout l{kHeader, kDetalhe, {{&TemMulta, kMulta}}, TrailerSimples(), nullptr};
    return l;
}

} // namespace tulvar::boleto::cnab
