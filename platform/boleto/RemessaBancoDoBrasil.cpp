/*
 * Holds the field tables from which the Banco do Brasil remittance is written. An entry gives a
 * first and a last position and, where the field has content, a fixed text or a function that
 * reads the value from the Contexto. LayoutBancoDoBrasil gathers header, detail, fine record,
 * trailer and beneficiary check into the one Layout its caller receives; nothing here writes bytes
 * itself.
 */
#include "platform/boleto/LayoutsRemessa.h"
#include "platform/core/Failure.h"

// Banco do Brasil (001), after the bank's "Leiaute de Arquivo – Padrão CNAB 400 posições, CBR641"
// for agreements of 7 digits: header 0, detail 7 (nosso número of 17 digits, no check digit), the
// fine's optional record 5 of service "99" after the detail of a title with a fine (code "2", a
// percentage, from its date), trailer 9. The protest is the instruction "06" with its days in
// positions 392-393, unless an instruction was typed. Agreements of 4 or 6 digits use another
// detail and are refused.

namespace tulvar::boleto::cnab {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Header and detail both take the branch from here, so the two records cannot disagree; the width
// of 4 matches positions 27-30 and 18-21.
QString Agencia(const Contexto& x) {
    return Digitos(x.cedente.Agencia, 4, S("A agência"));
}

// Width 8 fills 32-39 in the header and 23-30 in the detail; changing it means changing both
// ranges.
QString Conta(const Contexto& x) {
    return Digitos(x.cedente.Conta, 8, S("A conta"));
}

void ValidaCedente(const Cedente& c) {
    // Only the trimmed length is tested here; the detail passes the agreement through Digitos for
    // the same 7 positions, 32-38.
    if (c.Convenio.trimmed().size() != 7)
        throw Failure(S("O arquivo remessa do Banco do Brasil exige um convênio de 7 dígitos."));
}

const Registro kHeader =
    Junta({InicioHeader(),
           {
               N(27, 30, Agencia),
               X(31, 31, [](const Contexto& x) -> QString { return x.cedente.AgenciaDigito.trimmed(); }),
               N(32, 39, Conta),
               X(40, 40, [](const Contexto& x) -> QString { return x.cedente.ContaDigito.trimmed(); }),
               N(41, 46, "0"),
               X(47, 76, NomeCedente),
               N(77, 79, "001"),
               X(80, 94, "BANCODOBRASIL"),
               N(95, 100, DataArquivo),
               N(101, 107, NumeroRemessa),
               X(108, 129),
               N(130, 136, "0"),
               X(137, 394),
               N(395, 400, Sequencial),
           }});

// The lists written out here leave 161-234 to EncargosSacado and 275-351 to
// EnderecoCompletoSacado. Ranges have to follow on without gap or overlap up to 400, so widening
// one field means moving its neighbours.
const Registro kDetalhe = Junta(
    {{
         N(1, 1, "7"),
         N(2, 3, TipoInscricaoCedente),
         N(4, 17, DocumentoCedente),
         N(18, 21, Agencia),
         X(22, 22, [](const Contexto& x) -> QString { return x.cedente.AgenciaDigito.trimmed(); }),
         N(23, 30, Conta),
         X(31, 31, [](const Contexto& x) -> QString { return x.cedente.ContaDigito.trimmed(); }),
         N(32, 38,
           [](const Contexto& x) -> QString { return Digitos(x.cedente.Convenio, 7, S("O convênio")); }),
         X(39, 63, NossoNumeroCampo),
         N(64, 80,
           [](const Contexto& x) -> QString { return x.banco.NossoNumeroImpresso(x.cedente, x.t()); }),
         N(81, 82, "00"),
         N(83, 84, "00"),
         X(85, 87),
         X(88, 88),
         X(89, 91),
         N(92, 94, "0"),
         N(95, 95, "0"),
         N(96, 101, "0"),
         X(102, 106),
         N(107, 108,
           [](const Contexto& x) -> QString { return Digitos(x.t().Carteira, 2, S("A carteira")); }),
         N(109, 110, "01"),
         X(111, 120, Documento),
         N(121, 126, Vencimento),
         N(127, 139, ValorTitulo),
         N(140, 142, "001"),
         N(143, 146, "0"),
         X(147, 147),
         N(148, 149,
           [](const Contexto& x) -> QString {
               // The codes belong to this bank alone: LC is 08 here, while in the Itaú table 08
               // means DS and LC is 09.
               return CodigoEspecie(x.t(), {{"DM", "01"},
                                            {"NP", "02"},
                                            {"NS", "03"},
                                            {"RC", "05"},
                                            {"LC", "08"},
                                            {"DS", "12"},
                                            {"ND", "13"}});
           }),
         X(150, 150, Aceite),
         N(151, 156, Emissao),
         N(157, 158, [](const Contexto& x) -> QString { return InstrucaoOuProtesto(x.t(), 1, "06"); }),
         N(159, 160, [](const Contexto& x) -> QString { return InstrucaoOuProtesto(x.t(), 2, ""); }),
     },
     EncargosSacado(),
     {
         X(235, 271, NomeSacado),
         X(272, 274),
     },
     EnderecoCompletoSacado(),
     {
         X(352, 391),
         N(392, 393, CampoDiasProtesto),
         X(394, 394),
         N(395, 400, Sequencial),
     }});

// Gives the date six positions and the percentage twelve, against eight and thirteen in Itaú's
// fine record, so the two tables are not interchangeable.
const Registro kMulta = {
    N(1, 1, "5"),
    N(2, 3, "99"),
    N(4, 4, "2"),
    N(5, 10, [](const Contexto& x) -> QString { return Data(DataMulta(x.t())); }),
    N(11, 22, MultaPercentual),
    X(23, 394),
    N(395, 400, Sequencial),
};

} // namespace

const Layout& LayoutBancoDoBrasil() {
    // Built once, on the first call. TemMulta is the condition under which kMulta follows a
    // title's detail.
    static const Layout l{kHeader, kDetalhe, {{&TemMulta, kMulta}}, TrailerSimples(), &ValidaCedente};
    return l;
}

} // namespace tulvar::boleto::cnab
