/*
 * Builds a stored note's NF-e, checks and signs it, and keeps the result in the database and, when
 * a folder is configured, on disk. The order matters: totals are checked before signing, and
 * storing starts only once the signed XML exists. The editor's generator wraps this with the
 * closing question and tells the window whether to transmit.
 */
#include "nfe/GeracaoNFe.h"

#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Emissao.h"
#include "shell/funcoes_mensagens.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The default clock keeps the instant but swaps the named zone for its plain offset, so that the
// time carries something like -03:00 wherever it is written out.
QDateTime Agora(const TAmbienteGeracaoNFe& a) {
    if (a.agora)
        return a.agora();
    const QDateTime t = Clock::realNow();
    return t.toOffsetFromUtc(t.offsetFromUtc());
}

QString GravaArquivo(const QString& pastaNFe, const QString& nome, const QByteArray& xml) {
    // With no folder configured nothing is written and the returned path is empty; the XML is then
    // only in the database.
    if (pastaNFe.isEmpty())
        return {};
    const QString pasta = QDir(pastaNFe).filePath(S("Gerados"));
    if (!QDir().mkpath(pasta))
        throw Failure(S("A pasta %1 não pôde ser criada.").arg(pasta));
    const QString caminho = QDir(pasta).filePath(nome);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier file of that name intact.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw Failure(S("O arquivo %1 não pôde ser gravado.").arg(caminho));
    return caminho;
}
} // namespace

QString PerguntaGeracao(int forma) {
    if (forma == 3)
        return {};
    if (forma == 4)
        return S("Nota Fiscal Gerada Em Contingencia FS-DA") + u'\r' + S("Deseja IMPRIMIR esta NFe Agora?");
    return S("Nota Fiscal Gerada Com Sucesso") + u'\r' + S("Deseja Transmitir esta NFe Agora?");
}

TNFeGerada GeraNFe(db::Connection& c, qint64 numero, int loja, const TAmbienteGeracaoNFe& a) {
    TEntradaMontagemNFe e;
    e.estacao = a.estacao;
    e.loja = loja;
    e.agora = Agora(a);
    e.chaveIbpt = a.chaveIbpt;
    e.sorteiaCodigo = a.sorteiaCodigo;
    e.aviso = a.aviso ? a.aviso : [](const QString& m) { Alerta(m); };
    const TNFeMontada m = MontaNFe(c, numero, e);
    ConfereTotaisNFe(m.totais);
    TNFeGerada g;
    g.forma = m.forma;
    g.chave = fiscal::ChaveDe(m.nfe);
    // Returns before the certificate is asked for: this form gets the key worked out from the
    // built document, with no XML or file name.
    if (m.forma == 3)
        return g;
    if (!a.certificado)
        throw Failure(S("Nenhum certificado digital foi escolhido para a NF-e desta loja."));
    const fiscal::NFeAssinada s = fiscal::AssinaNFe(m.nfe, a.certificado());
    g.assinada = true;
    g.chave = s.chave;
    g.xml = s.xml;
    // The two name patterns differ in prefix and in case: form 4 gives "NFe<key>-NFe.xml", the
    // others "<key>-nfe.xml".
    g.nomeArquivo =
        m.forma == 4 ? QString(S("NFe") + s.chave + S("-NFe.xml")) : QString(s.chave + S("-nfe.xml"));
    c.exec(S("update nota1 set arquivo_gerado = :pXml, nome_arquivo = :pNome, chave_nfe = :pChave "
             "where numero = :nNum and loja = :wL"),
           {{S("pXml"), QString::fromUtf8(s.xml)},
            {S("pNome"), g.nomeArquivo},
            {S("pChave"), s.chave},
            {S("nNum"), numero},
            {S("wL"), loja}});
    g.arquivo = GravaArquivo(m.pastaNFe, g.nomeArquivo, s.xml);
    return g;
}

// The returned function holds its own copy of the environment, so it can be kept and called after
// the caller's object is gone.
std::function<void(TFrmEmitirNFE&)> GeradorNFeEditor(TAmbienteGeracaoNFe a) {
    return [a = std::move(a)](TFrmEmitirNFE& f) {
        const auto numero = f.Registro().Numero();
        if (!numero)
            throw Failure(S("Nenhuma NFe aberta para gerar."));
        const TNFeGerada g = GeraNFe(f.Registro().Conexao(), *numero, f.Registro().Loja(), a);
        const QString q = PerguntaGeracao(g.forma);
        if (q.isEmpty())
            return;
        if (a.pergunta ? a.pergunta(q) : Pergunta(q)) {
            // Set before close(), so that whatever runs while the window closes already sees the
            // answer.
            f.transmitirNFe = true;
            f.close();
        }
    };
}

} // namespace nfe
