#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The boleto component of the main window, as data: the bank's collection type and the printing
// layout chosen by name, the beneficiary, the logo folder and the list of titles waiting to be
// printed or sent. Printing and remittance files build on it; here it only holds what the screens
// and the sale booking put in it.

namespace tulvar::boleto {

enum class TipoInscricao { Fisica, Juridica };
enum class TipoDiasProtesto { Corridos, Uteis };

// The beneficiary (cedente): the bank account that receives and the company behind it.
struct Cedente {
    boleto::TipoInscricao TipoInscricao = boleto::TipoInscricao::Juridica;
    QString Agencia, AgenciaDigito, Conta, ContaDigito, Convenio, CodigoCedente, Modalidade;
    QString Nome, CNPJCPF, Logradouro, Complemento, Bairro, Cidade, UF, CEP, Telefone;
};

// The payer (sacado).
struct Sacado {
    std::optional<boleto::TipoInscricao> Pessoa; // none: left as the component's default
    QString NomeSacado, Logradouro, Numero, Bairro, Cidade, UF, CEP, Complemento, Email, Fone, CNPJCPF;
};

// One title of the list. A date left invalid means none.
struct Titulo {
    QString LocalPagamento;
    QDate Vencimento, DataDocumento;
    QString NumeroDocumento, EspecieDoc;
    boleto::TipoDiasProtesto TipoDiasProtesto = boleto::TipoDiasProtesto::Corridos;
    bool Aceite = false;
    QDateTime DataProcessamento;
    QString NossoNumero, Carteira;
    Decimal ValorDocumento;
    int TotalParcelas = 0, Parcela = 0;
    boleto::Sacado Sacado;
    Decimal ValorAbatimento;
    QDate DataAbatimento;
    Decimal ValorDesconto;
    QDate DataDesconto;
    Decimal PercentualMulta;
    Decimal ValorMoraJuros;
    QDate DataMoraJuros;
    QDate DataProtesto;
    QString Instrucao1, Instrucao2, Instrucao3;
    QStringList Mensagem;
};

// The collection types and printing layouts the component knows, by their names.
const QStringList& TiposCobranca();
const QStringList& Layouts();
// The known name that `nome` is, ignoring letter case; none when it matches no name.
std::optional<QString> TipoCobrancaPorNome(const QString& nome);
std::optional<QString> LayoutPorNome(const QString& nome);
// The names the sale and the boleto screens look up: "cob" and the bank's name without its blanks,
// "l" and the boleto's layout.
QString NomeTipoCobranca(const QString& nomeBanco);
QString NomeLayout(const QString& layout);

// An amount the component computes from a percentage: four decimals, halves to even, as its
// currency values hold them.
Decimal ValorComponente(const Decimal& v);

// An instruction code as the bank reads it: without its outer blanks and padded on the left with
// "0" to two characters ("6" gives "06"; longer codes stay as they are).
QString CodigoInstrucao(const QString& instrucao);
// The digits of a text (postal codes, CPF/CNPJ).
QString SoDigitos(const QString& texto);

class Componente {
public:
    QString TipoCobranca; // one of TiposCobranca(); empty until a bank is chosen
    QString Layout = QStringLiteral("lPadrao");
    QString DirLogo;
    boleto::Cedente Cedente;
    std::vector<Titulo> ListadeBoletos;

    // Chooses the bank and the layout by the names above; false, with nothing changed, when either
    // name is unknown.
    bool EscolheBancoLayout(const QString& nomeBanco, const QString& layout);
    Titulo& CriarTituloNaLista();
};

// The main window's component: one for the program, living as long as it.
Componente& ComponentePrincipal();

// The folder of the bank files: `pathBancos` when that folder exists, otherwise the "Bancos"
// folder under `pastaPrograma`, made when missing. The logo folder is its "Logos" subfolder.
QString PastaBancos(const QString& pathBancos, const QString& pastaPrograma);
QString PastaLogos(const QString& pastaBancos);
// The month's folder of the remittance files ("Remessa") or of their PDFs ("Pdf") of a bank: under
// the bank folder, the bank's name as the account stores it, blanks included, then the month without
// a leading zero and the four-digit year together ("32026" for March 2026).
QString NomeMes(const QDate& data);
QString PastaMensal(const QString& pastaBancos, const QString& tipo, const QString& nomeBanco,
                    const QDate& data);

} // namespace tulvar::boleto
