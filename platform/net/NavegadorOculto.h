#pragma once

// The hidden browser of the public portal screens: pages fetched over HTTPS on one session (the
// cookies of a captcha and its query), read as PaginaHtml, their forms posted back, redirects
// followed. Nothing runs: no script, no style, no image but the ones the caller downloads itself.
// Each call blocks until its documents are complete and gives them in the order a browser would
// report them: the page's frames (same host only, a few), then the page.

#include "platform/net/Https.h"
#include "platform/net/PaginaHtml.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tulvar::net {

struct ConfiguracaoNavegador {
    QString arquivoRaizesConfiaveis; // PEM of the installation; empty: the system's store
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    qsizetype limitePagina = 2 * 1024 * 1024;
    int redirecionamentos = 5;
    int quadros = 4;
};

class NavegadorOculto {
public:
    explicit NavegadorOculto(ConfiguracaoNavegador configuracao = {});

    // GET of the address.
    QList<PaginaHtml> abre(const QString& url);
    // The form of the element `idCampo` posted with every field it holds, the fields of
    // `valoresPorId` (element id → value) set, and the submit button `idBotao` named. Throws
    // FalhaPagina when the page holds no such element or form.
    QList<PaginaHtml> envia(const PaginaHtml& pagina, const QList<QPair<QString, QString>>& valoresPorId,
                            const QString& idBotao);
    // The bytes of an address on the same session (a captcha picture), within `limite`.
    QByteArray baixa(const QString& url, qsizetype limite);

    // Throws FalhaHttps (no answer, TLS, bound) or FalhaPagina (an answer that is no page, or an
    // HTTP error status).

private:
    QList<PaginaHtml> carrega(RequisicaoHttps r);
    RequisicaoHttps requisicao(const QString& url);

    ConfiguracaoNavegador cfg_;
    SessaoHttps sessao_;
};

} // namespace tulvar::net
