#pragma once

#include "platform/boleto/Bancos.h"
#include "platform/boleto/Boleto.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <vector>

// The tables the remittance writer reads: each bank's records as fields (first position, width,
// picture, where the value comes from), and the pieces of values every bank's table shares.

namespace tulvar::boleto::cnab {

// What a field's value is taken from: the file's bank, beneficiary and date, the title of a detail
// (none in the header and trailer) and the record's own sequence number.
struct Contexto {
    const Banco& banco;
    const Cedente& cedente;
    const Titulo* titulo = nullptr;
    qint64 remessa = 0;
    QDate data;
    int sequencial = 0;
    const Titulo& t() const { return *titulo; }
};

using Fonte = QString (*)(const Contexto&);

// "9": digits, zeros on the left; "X": text, blanks on the right, cut at the width.
enum class Picture { Numerico, Alfa };

struct Campo {
    int inicio = 0, largura = 0;
    cnab::Picture picture = Picture::Alfa;
    const char* fixo = ""; // the value when there is no source
    Fonte fonte = nullptr;
};

inline Campo N(int inicio, int fim, const char* fixo) {
    return {inicio, fim - inicio + 1, Picture::Numerico, fixo, nullptr};
}
inline Campo N(int inicio, int fim, Fonte f) {
    return {inicio, fim - inicio + 1, Picture::Numerico, "", f};
}
inline Campo X(int inicio, int fim, const char* fixo = "") {
    return {inicio, fim - inicio + 1, Picture::Alfa, fixo, nullptr};
}
inline Campo X(int inicio, int fim, Fonte f) {
    return {inicio, fim - inicio + 1, Picture::Alfa, "", f};
}

using Registro = std::vector<Campo>;

// A record from its parts, in order.
Registro Junta(std::initializer_list<Registro> partes);
// Positions 1-26, alike in every bank's header: a remittance of the collection service.
Registro InicioHeader();
// Positions 161-234 of every bank's detail: interest per day, the discount's date and amount, IOF,
// rebate and the payer's document.
Registro EncargosSacado();
// Positions 275-351 of the details that carry the payer's city: street, district, postal code,
// city and state.
Registro EnderecoCompletoSacado();
// A trailer of nothing but its type and its sequence number.
Registro TrailerSimples();

// A record written after a title's detail when the title needs it (the fine, for some banks).
struct RegistroExtra {
    bool (*quando)(const Titulo&);
    Registro campos;
};

struct Layout {
    Registro header, detalhe;
    std::vector<RegistroExtra> extras;
    Registro trailer;
    // Refuses a beneficiary the bank's files cannot carry; may be empty.
    void (*validaCedente)(const Cedente&) = nullptr;
};

const Layout& LayoutBradesco();
const Layout& LayoutItau();
const Layout& LayoutBancoDoBrasil();

// Shared values.
QString Sequencial(const Contexto& x);
QString DataArquivo(const Contexto& x);
QString NumeroRemessa(const Contexto& x);
QString NomeCedente(const Contexto& x);
QString TipoInscricaoCedente(const Contexto& x);
QString DocumentoCedente(const Contexto& x);
QString Data(const QDate& d);    // DDMMAA, zeros when none
QString Valor(const Decimal& v); // centavos
QString NossoNumeroCampo(const Contexto& x);
// The check digit the bank prints after the nosso número.
QString DigitoNossoNumero(const Contexto& x);
QString Documento(const Contexto& x);
QString Vencimento(const Contexto& x);
QString ValorTitulo(const Contexto& x);
QString Emissao(const Contexto& x);
QString Aceite(const Contexto& x);
QString MoraDia(const Contexto& x);
QString DataDesconto(const Contexto& x);
QString ValorDesconto(const Contexto& x);
QString ValorAbatimento(const Contexto& x);
QString TipoInscricaoSacado(const Contexto& x);
QString DocumentoSacado(const Contexto& x);
QString NomeSacado(const Contexto& x);
QString EnderecoSacado(const Contexto& x);
QString BairroSacado(const Contexto& x);
QString CepSacado(const Contexto& x);
QString CidadeSacado(const Contexto& x);
QString UFSacado(const Contexto& x);
QString MultaPercentual(const Contexto& x);
bool TemMulta(const Titulo& t);
// The fine counts from the interest's first day, or from the day after the due date.
QDate DataMulta(const Titulo& t);
// The calendar days from the due date to the protest; 0 when there is none.
int DiasProtesto(const Titulo& t);
QString CampoDiasProtesto(const Contexto& x);
// The typed instruction `n` (1 or 2); empty when none was typed.
QString InstrucaoDigitada(const Titulo& t, int n);
// The typed instruction `n`; when none was typed, the first is the bank's protest code for a
// title with a protest, and "00" otherwise.
QString InstrucaoOuProtesto(const Titulo& t, int n, const char* codigoProtesto);
// The bank's species code of the title's species, from pairs of the bank's table; a species typed
// as two digits goes as it is, an unknown one as "99".
QString CodigoEspecie(const Titulo& t, const std::vector<std::pair<const char*, const char*>>& tabela);

} // namespace tulvar::boleto::cnab
