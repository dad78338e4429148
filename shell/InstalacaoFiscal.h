#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The fiscal settings of the installation that belong to no station and no store: the file
// "Fiscal.ini" beside the program, read with the project's IniFile.
//
//   [SoftwareHouse]  CNPJ=      the software house's CNPJ, fourteen digits (the SAT's sign-off)
//                    Nome=, Telefone=  its name and telephone, the closing line of some listings
//   [Parceiro]       Codigo=    the partner's access code, compared exactly
//                    Senha=     the salted hash of the partner's password (see LinhaSenhaParceiro)
//   [NCM]            Endereco=  the base address the NCM table is downloaded from
//                    RaizesConfiaveis=  a PEM file of the roots that server is verified against,
//                               beside the program unless given with its folder (none: the
//                               system's store)
//   [IBPT]           Chave=     the six-character key of the IBPT table edition printed on the NF-e
//   [PortalNFe]      Endereco=  the national NF-e portal ("https://" and its host), whose
//                               full-document page rebuilds a supplier's NF-e
//                    TipoConteudo=  the portal's content selector of that page
//                    RaizesConfiaveis=  as for the NCM table
//   [ConsultaSAT]    Host=      the host of the state's public CF-e query page
//                    EnderecoCancelado=  the address the answer's "CF-e CANCELADO!" opens
//                    RaizesConfiaveis=  as for the NCM table
//
// A missing file or key reads as empty: the SAT runs without a software house, the partner tab
// never unlocks, the NCM download and the IBPT key are not offered.
struct TInstalacaoFiscal {
    QString CnpjSoftwareHouse;
    QString NomeSoftwareHouse;
    QString TelefoneSoftwareHouse;
    QString CodigoParceiro;
    QString HashSenhaParceiro;
    QString EnderecoTabelaNcm;
    QString RaizesTabelaNcm; // the file's full path, empty for the system's store
    QString ChaveIbpt;
    QString EnderecoPortalNFe, TipoConteudoPortalNFe, RaizesPortalNFe;
    QString HostConsultaSat, EnderecoCfeCancelado, RaizesConsultaSat;
};

// The software house's name and telephone as one line ("Nome - Telefone"; either alone when the
// other is not set; empty when neither is).
QString CreditoSoftwareHouse(const TInstalacaoFiscal& instalacao);

// The path of the file in the program's folder.
QString ArquivoInstalacaoFiscal(const QString& pastaPrograma);

// Reads the file. Throws Failure, naming the file and the key, for a CNPJ that is not fourteen
// digits, an IBPT key that is not six characters or a partner password that is not a hash.
TInstalacaoFiscal LeInstalacaoFiscal(const QString& pastaPrograma);

// True only when the file holds a partner entry, `codigo` equals its code exactly (a trailing
// blank does not match) and `senha` matches its hash.
bool ParceiroConfere(const TInstalacaoFiscal& instalacao, const QString& codigo, const QString& senha);

// The line to store under [Parceiro] for the partner password `senha`: "Senha=" and its salted
// hash. The program prints it when started with --senha-parceiro (the password read from the
// standard input, so that it shows in no process list).
QString LinhaSenhaParceiro(const QString& senha);

// The program's switch: when `argumentos` holds "--senha-parceiro", reads one line from the
// standard input, prints its line and gives the program's exit code (1 when nothing was typed);
// nothing when the switch is absent.
std::optional<int> ExecutaSenhaParceiro(const QStringList& argumentos);
