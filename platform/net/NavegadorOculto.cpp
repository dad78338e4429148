/*
 * Walks through a web portal as a browser would, without showing anything: it opens pages, fills
 * in and submits forms, and downloads images. The requests start in requisicao, which attaches the
 * object's one cookie session, so a page, its frames, its pictures and the form sent later belong
 * to the same conversation. Pages from abre and envia pass through carrega, which returns the
 * parsed documents.
 */
#include "platform/net/NavegadorOculto.h"

#include <QUrl>

namespace tulvar::net {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

bool MesmoHost(const QString& a, const QString& b) {
    const QUrl x(a), y(b);
    // A missing port counts as 443, so an address with ":443" written out equals the one without
    // it.
    return x.scheme() == y.scheme() && x.host() == y.host() && x.port(443) == y.port(443);
}

} // namespace

NavegadorOculto::NavegadorOculto(ConfiguracaoNavegador configuracao) : cfg_(std::move(configuracao)) {}

RequisicaoHttps NavegadorOculto::requisicao(const QString& url) {
    RequisicaoHttps r;
    r.url = url;
    r.arquivoRaizesConfiaveis = cfg_.arquivoRaizesConfiaveis;
    r.tempoConexaoMs = cfg_.tempoConexaoMs;
    r.tempoTotalMs = cfg_.tempoTotalMs;
    r.redirecionamentos = cfg_.redirecionamentos;
    r.limiteCorpo = cfg_.limitePagina;
    // The request points into this object and must not outlive it.
    r.sessao = &sessao_;
    r.cabecalhos << qMakePair(QByteArray("Accept"), QByteArray("text/html,application/xhtml+xml"));
    return r;
}

// Returns the frames' documents first and the page itself last. Frames inside frames are not
// loaded.
QList<PaginaHtml> NavegadorOculto::carrega(RequisicaoHttps r) {
    const RespostaHttps resposta = ExecutaHttps(r);
    const QString url = resposta.urlFinal.isEmpty() ? r.url : resposta.urlFinal;
    // With redirects turned off or not followed, a 302 also ends here as an error.
    if (resposta.status < 200 || resposta.status >= 300)
        throw FalhaPagina(S("O portal respondeu com um erro (HTTP %1).").arg(resposta.status), url);
    PaginaHtml pagina = PaginaHtml::Le(resposta.corpo, url, resposta.tipoConteudo);
    QList<PaginaHtml> documentos;
    int quadros = 0;
    for (const QString& q : pagina.quadros()) {
        // Frames from another host are skipped without using up the limit. With a limit of 2 and
        // one foreign frame followed by three local ones, the first two local ones are fetched.
        if (quadros >= cfg_.quadros || !MesmoHost(q, url))
            continue;
        // Counted before the request, so a frame that fails still uses one of the places.
        ++quadros;
        // A frame that fails is a frame the page shows empty; the page itself still completes.
        try {
            const RespostaHttps f = ExecutaHttps(requisicao(q));
            if (f.status >= 200 && f.status < 300)
                documentos << PaginaHtml::Le(f.corpo, f.urlFinal.isEmpty() ? q : f.urlFinal, f.tipoConteudo);
        } catch (const Failure&) {
        }
    }
    documentos << pagina;
    return documentos;
}

QList<PaginaHtml> NavegadorOculto::abre(const QString& url) {
    return carrega(requisicao(url));
}

// Callers name fields by id, but a form is submitted by name, so each id is translated first. A
// field that is absent, unnamed or in another form than the button's throws before anything is
// sent.
QList<PaginaHtml> NavegadorOculto::envia(const PaginaHtml& pagina,
                                         const QList<QPair<QString, QString>>& valoresPorId,
                                         const QString& idBotao) {
    const ElementoHtml* botao = pagina.porId(idBotao);
    if (!botao || botao->formulario < 0)
        throw FalhaPagina(S("A página do portal não traz o formulário da consulta."), idBotao);
    QList<QPair<QString, QString>> valores;
    for (const auto& [id, valor] : valoresPorId) {
        const ElementoHtml* e = pagina.porId(id);
        if (!e || e->formulario != botao->formulario || e->nome.isEmpty())
            throw FalhaPagina(S("A página do portal não traz o formulário da consulta."), id);
        valores << qMakePair(e->nome, valor);
    }
    const FormularioHtml& f = pagina.formularios().at(botao->formulario);
    // The button's own name and value go along, as when a browser user clicks it.
    const QByteArray corpo = CorpoFormulario(f, valores, qMakePair(botao->nome, botao->valor));
    RequisicaoHttps r;
    if (f.metodo == "POST") {
        r = requisicao(f.acao);
        r.metodo = "POST";
        r.corpo = corpo;
        r.cabecalhos << qMakePair(QByteArray("Content-Type"),
                                  QByteArray("application/x-www-form-urlencoded"));
    } else {
        QUrl u(f.acao);
        // For a GET the encoded fields replace any query the form's address already had.
        u.setQuery(QString::fromLatin1(corpo), QUrl::StrictMode);
        r = requisicao(u.toString());
    }
    // Added after the branches because each of them starts from a fresh request.
    r.cabecalhos << qMakePair(QByteArray("Referer"), pagina.url().toUtf8());
    return carrega(r);
}

QByteArray NavegadorOculto::baixa(const QString& url, qsizetype limite) {
    RequisicaoHttps r = requisicao(url);
    // The caller's bound replaces the page limit.
    r.limiteCorpo = limite;
    // Drops the Accept header that asks for HTML, since an image is expected.
    r.cabecalhos.clear();
    const RespostaHttps resposta = ExecutaHttps(r);
    if (resposta.status < 200 || resposta.status >= 300)
        throw FalhaPagina(S("O portal não entregou a imagem (HTTP %1).").arg(resposta.status), url);
    return resposta.corpo;
}

} // namespace tulvar::net
