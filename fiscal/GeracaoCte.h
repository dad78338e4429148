#pragma once

// Turning a stored CT-e into its signed document (the editor's "Salvar e Gerar" runs it), with
// no window: the CT-e row and its details, the parties from the customer register and the
// emitter from the station's settings row.

#include "platform/db/Connection.h"
#include "platform/fiscal/CTe.h"
#include "platform/fiscal/Certificado.h"
#include "shell/ParametrosEstacao.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <functional>

namespace cte {

// What the generation takes from the station besides the database.
struct TAmbienteGeracaoCte {
    // The store's A1; default: the certificate of the settings row (`certificado_numserie`),
    // opened with its password.
    std::function<tulvar::fiscal::CertificadoA1()> certificado;
    // Where the installation keeps its table of CT-e QR code addresses (kArquivoQrCodeCte).
    QString pastaInstalacao;
    QTimeZone fuso = QTimeZone::systemTimeZone(); // the station's offset for `dhEmi`
};

// The installation's table of the CT-e QR code addresses: "uf,environment,qrcode_url" with a
// header line, environment 1 production and 2 homologation.
inline constexpr const char* kArquivoQrCodeCte = "cte-qrcode-urls.csv";
// The state's address in the table of `pasta`; empty when there is none.
QString UrlQrCodeCte(const QString& pasta, const QString& uf, int tpAmb);

// The ICMS situation of each position of the editor's list (0 → "00" … 12 → "90").
QString SituacaoIcmsCte(int posicao);
// The layout's unit code of a cargo unit ("KG" → "01", "LT" → "04", anything unknown → "03").
QString UnidadeCargaCte(const QString& un);

// The document of CT-e `numero` as the settings row `parametros` and the customer register fill
// it. Throws Failure with the reason in Portuguese for what cannot be generated.
tulvar::fiscal::CTe MontaCte(tulvar::db::Connection& c, qint64 numero, const TParametros& parametros,
                             const TAmbienteGeracaoCte& a);

struct TCteGerado {
    QString chave;
    QByteArray xml; // as stored in `arquivo_gerado`
};

// Builds, validates and signs CT-e `numero` and stores the signed XML and the status "Gerado" in
// one statement. Throws Failure; on failure nothing is stored.
TCteGerado GerarCte(tulvar::db::Connection& c, qint64 numero, const TParametros& parametros,
                    const TAmbienteGeracaoCte& a);

// The editor's generation: on success the CT-e is "Gerado" and the message empty; on failure the
// status becomes "Em Digitação" (the previous XML stays) and the message is "Erro Ao Gerar Cte"
// with the reason on the next line.
struct TResultadoGeracaoCte {
    bool gerado = false;
    QString mensagem;
    TCteGerado cte;
};
TResultadoGeracaoCte GerarCteRegistrando(tulvar::db::Connection& c, qint64 numero,
                                         const TParametros& parametros, const TAmbienteGeracaoCte& a);

} // namespace cte
