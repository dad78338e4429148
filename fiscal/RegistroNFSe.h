#pragma once

// The service invoice as stored: the note `notaservico` and its lines `notaservico2`, the
// station's NFS-e settings, the services register as the lines read it, the note's defaults and
// the checks of its save.

#include "fiscal/ValoresNFSe.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace nfse {

// The station's NFS-e settings: the first `parametros_nota` row of the station.
struct TParametrosNFSe {
    bool existe = false;
    QString codCidade;     // emitente_cod_cidade, trimmed
    QString serie;         // NFSE_SERIE_PADRAO, trimmed
    bool serieNula = true; // NFSE_SERIE_PADRAO is null
    QString uf, cidade;    // EMITENTE_UF, EMITENTE_CIDADE
    tulvar::Decimal aliquotaIss;
    int ambiente = 0; // nfse_webservice_ambiente: 0 production, any other homologation
    QString numeroSerieCertificado;
    QString senhaCertificado; // as stored (protected)
    QString pasta;            // nfse_pathnfse
    QString pastaEsquemas;    // nfse_pathschema
    QString cnpj, im, razaoSocial, nomeFantasia;
    QString optanteSimples, incentivadorCultural; // "S"/"N" or their radio values
};
TParametrosNFSe LeParametrosNFSe(tulvar::db::Connection& c, int estacao);

// The municipality whose notes go to its text file instead of a web service.
inline constexpr const char* kMunicipioArquivoTexto = "3506102";

struct TNotaServico {
    std::optional<qint64> numero;
    QString serie, tipo, status;
    std::optional<QDate> emissao;
    std::optional<qint64> codigoCliente;
    QString nomeCliente;
    QString regime;
    tulvar::Decimal totalServicos, outrasRetencoes, deducoes, descontoCondicionado, descontoIncondicionado;
    tulvar::Decimal inss, csll;
    tulvar::Decimal aliquotaIss;
    QString issRetido;
    TValoresNFSe valores;
    QString codigoServicoMunicipio;
    QString estadoServico, cidadeServico; // state and city codes of `cidades`
    QString statusRps;
    QString natureza;
    QString nomeArquivo;
    QString protocolo;
    QStringList obs = QStringList(8, QString());
    QString discriminacaoDeducao;
    tulvar::Decimal pis, cofins, ir;
};

// The texts of the editor's lists, as the note stores them.
QStringList TiposNFSe();
QStringList RegimesNFSe();
QStringList NaturezasNFSe();

// "Nova Nota": today, the settings' series, the emitter's state and city (by their names), the
// station's ISS rate, and the fixed choices.
TNotaServico NovaNotaServico(tulvar::db::Connection& c, const TParametrosNFSe& p, const QDate& hoje);

// Inserts a new note (its number given by the database) or stores the one shown. An empty series
// or type is stored as nothing, so that the database refuses it (Failure with its message); an
// empty nature is left to the save's own check.
qint64 InsereNotaServico(tulvar::db::Connection& c, const TNotaServico& n);
void GravaNotaServico(tulvar::db::Connection& c, const TNotaServico& n);
std::optional<TNotaServico> LeNotaServico(tulvar::db::Connection& c, qint64 numero);

// The note's values computed from what it holds (`CalculaValores` on its fields).
void CalculaValoresNota(TNotaServico& n);

// `TotalizaServicos`: the sum of the note's line totals.
tulvar::Decimal TotalizaServicos(tulvar::db::Connection& c, qint64 numero);

// The first failed check of a save, with the page (0 to 4) and the field to bring forward.
struct TFalhaNotaServico {
    QString mensagem;
    int pagina = 0;
    QString foco; // object name; empty: none
};
std::optional<TFalhaNotaServico> ChecaNotaServico(const TNotaServico& n);

// ---- lines ----------------------------------------------------------------------------------

struct TServicoNFSe {
    qint64 codigo = 0;
    QString nome;
    tulvar::Decimal valor;
    QString codigoServicoMunicipio;
    tulvar::Decimal pis, cofins, ir;
};
// The service of a typed code; nothing for a code that is not a number or not registered.
std::optional<TServicoNFSe> LeServicoNFSe(tulvar::db::Connection& c, const QString& codigo);

// "select * from NOTASERVICO2 where NUMERO_SERVICO = :Pnum", in `pk` order.
tulvar::db::Result LinhasNotaServico(tulvar::db::Connection& c, qint64 numero);
qint64 InsereLinhaServico(tulvar::db::Connection& c, qint64 numero);
void ExcluiLinhaServico(tulvar::db::Connection& c, qint64 pk);
// The service on the line (quantity 1, its total) and its municipal code and federal rates on the
// note: the service chosen last decides them.
void AplicaServico(tulvar::db::Connection& c, qint64 pk, const TServicoNFSe& s, TNotaServico& n);
// A code not found: the line's code, name and quantity cleared, its value 0.
void LimpaLinhaServico(tulvar::db::Connection& c, qint64 pk);
// A typed quantity (blank: 1) or unit value, and the line's total again.
void DefineQtdServico(tulvar::db::Connection& c, qint64 pk, const std::optional<tulvar::Decimal>& qtd);
void DefineValorServico(tulvar::db::Connection& c, qint64 pk, const tulvar::Decimal& valor);

// ---- the manager's records ------------------------------------------------------------------

// `atualizaSituacaoNota`: the transmission's protocol and the status "Autorizado".
void AtualizaSituacaoNota(tulvar::db::Connection& c, qint64 numero, const QString& protocolo);
// `AtualizaSituacaoNotaCancelada`: `status_rps` 1 and the status "Cancelada".
void AtualizaSituacaoNotaCancelada(tulvar::db::Connection& c, qint64 numero);

// The note's file name reduced to a plain name (no folder, no ".."), empty when none is left.
QString NomeArquivoSeguro(const QString& nomeArquivo);

} // namespace nfse
