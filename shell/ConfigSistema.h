#pragma once

#include "shell/ParametrosEstacao.h"

#include <QString>

// The company identity printed in every report and receipt header, from the store's fiscal
// settings row.
struct TDadosAdicionais {
    QString CgcEmpresa;
    QString IeEmpresa;
    QString EndEmpresa;
    QString BairroEmpresa;
    QString CidadeEmpresa;
    QString EstadoEmpresa;
    QString CepEmpresa; // nothing fills it
    QString TelefoneEmpresa;
};

struct TConfigSistema {
    QString NomeEmpresa;
    TDadosAdicionais DadosAdicionais;
};

// Settings of the fiscal components that the main window holds for the program's run. They are
// plain settings here; the fiscal document, receipt and mail layers read them when they run.
enum class TAmbienteFiscal { Producao, Homologacao };

struct TConfigNFe {
    QString UF; // empty: the component's own default
    TAmbienteFiscal Ambiente = TAmbienteFiscal::Producao;
    // Documents are built on layout 4.00 only: the older layouts are retired by the authorities,
    // and a row that still names one is read as 4.00.
    QString VersaoLayout = QStringLiteral("4.00");
    bool Tls12 = true;
    // The request and answer of every web-service exchange kept in `PathLogs` (`geral_salvar`
    // "0", the box "Salvar Arquivos de Envio e Resposta" ticked).
    bool SalvarArquivos = false;
    QString PathLogs;   // `geral_pathsalvar`
    QString PathSalvar; // the generated documents: `geral_pathnfe` + "/Gerados"
    QString PathSchemas;
    // The files of the documents: filed by emission date, one folder per month, no literal.
    bool ArquivosSalvar = true;
    bool EmissaoPathNFe = true;
    bool SepararPorMes = true;
    bool AdicionarLiteral = false;
    QString PathNFe;    // the transmitted documents
    QString PathEvento; // the cancellations
    QString PathInu;    // the voided numbers
    QString PathPDF;    // the DANFE in PDF
    // Fixed: attempts, their interval and the wait before asking for the result.
    int Tentativas = 10;
    int IntervaloTentativasMs = 15000;
    int TimeOutMs = 15000;
    int AguardarConsultaRetMs = 30000;
    int VersaoQRCode = 0;
};

struct TConfigCTe {
    TAmbienteFiscal Ambiente = TAmbienteFiscal::Producao;
    QString PathSchemas;
    QString VersaoLayout = QStringLiteral("3.00");
    int Tentativas = 10;
    int TimeOutMs = 15000;
};

struct TConfigDanfe {
    // Decimals the DANFE prints: unit prices (`CasasDecimais.vUnCom`), set by the sale screen and
    // the NF-e editor, and quantities (`qCom`), set by the NF-e editor.
    struct {
        int vUnCom = 2;
        int qCom = 2;
    } CasasDecimais;
    QString TamanhoFonteRazaoSocial;
    QString TamanhoFonteDemaisCampos;
    bool MostrarPreview = false;
    QString Impressora;
};

struct TConfigMail {
    QString Host;
    QString Port;
    QString Username;
    QString Password;
    QString From;
    QString FromName;
    bool SetSSL = false;
    bool SetTLS = false;
    bool ReadingConfirmation = false;
    bool UseThread = false;
    int Tentativas = 3;
    QString Codificacao = QStringLiteral("UTF-8");
};

struct TComponentesFiscais {
    TConfigNFe ACBrNFe1; // NF-e, model 55
    TConfigNFe ACBrNFe2; // NFC-e, model 65: set up after login
    TConfigCTe ACBrCTe1;
    TConfigDanfe ACBrNFeDANFeRL1;
    TConfigMail ACBrMail1;
    TComponentesFiscais() {
        ACBrNFe2.AguardarConsultaRetMs = 15000;
        ACBrNFe2.VersaoQRCode = 2;
    }
};

// The text "Parametros Gerais não setados ..." shown when the station has no fiscal settings row.
QString MensagemSemParametrosNota();

// Writes one column of the settings' current row, found again by its station and store.
void GravaColuna(tulvar::db::Connection& conexao, const TParametros& row, const QString& coluna,
                 const QString& valor);

// Loads the store's fiscal settings from the current row of `ParametrosNFE`: a station without
// a row gets one (and the warning), the company identity is filled, the default folders are
// written into the row's empty folder columns and created, and the component settings follow
// the row; the mail password is the plain one behind the protected column (empty when it does
// not open with this installation's key). Database and folder errors reach the caller.
void CarregaParametrosNota(tulvar::db::Connection& conexao, TParametros& ParametrosNFE,
                           const QString& estacao, const QString& pastaExecutavel, TConfigSistema& identidade,
                           TComponentesFiscais& componentes);
