/*
 * Queries the SPC service over HTTPS and keeps the last answer in a file. The caller loads the
 * configuration and the station's login, passes both with the person's data to
 * `ConsultaGatewaySPC`, and may store the returned bytes with `GravaUltimaConsultaSPC` for
 * `LeUltimaConsultaSPC` to read later. The query itself doesn't save anything. Query, save and
 * read report their failures as `FalhaConsultaSPC`, whereas missing settings just come back empty
 * or at their defaults.
 */
#include "receivables/GatewaySPC.h"

#include "parties/RegrasClientes.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "platform/core/UserEnvironment.h"
#include "platform/net/Https.h"
#include "shell/funcoes_texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace tulvar::receivables {

namespace {

constexpr QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// No row and no such column both give an empty text, so callers needn't check either.
QString Coluna(const db::Result& r, const char* nome) {
    const int c = r.column(QLatin1String(nome));
    return r.rows() > 0 && c >= 0 ? r.text(0, c).trimmed() : QString();
}

// The engine's own words about a failure, without the address it was given.
QString SemEndereco(const QString& detalhes, const QString& endereco, const LoginSPC& login) {
    QString t = detalhes;
    // The order matters: the address goes first, while it still matches in full, because masking
    // the password inside it would stop it from being found.
    if (t.startsWith(endereco)) {
        t = t.mid(endereco.size());
        if (t.startsWith(QLatin1String(": ")))
            t.remove(0, 2);
    }
    t.replace(endereco, QStringLiteral("(endereço)"));
    // Replacing an empty text would insert the stars between all the characters. The encoded form
    // goes before the plain one: with the password "%", the reverse order would turn "%25" into
    // "***25".
    if (!login.senha.isEmpty()) {
        t.replace(CodificaValorSPC(login.senha), QStringLiteral("***"));
        t.replace(login.senha, QStringLiteral("***"));
    }
    return t.trimmed();
}

} // namespace

ConfigGatewaySPC LeConfigGatewaySPC(const QString& pastaPrograma) {
    ConfigGatewaySPC c;
    IniFile ini(QDir(pastaPrograma).filePath(QStringLiteral("ConsultaSPC.ini")));
    if (!ini.exists())
        return c;
    ini.load();
    const QString s = QStringLiteral("ConsultaSPC");
    c.endereco = ini.value(s, QStringLiteral("endereco")).trimmed();
    const QString raizes = ini.value(s, QStringLiteral("raizes_confiaveis")).trimmed();
    // A relative path is taken from the program's folder and an absolute one is kept; without an
    // entry the default stays.
    if (!raizes.isEmpty())
        c.arquivoRaizesConfiaveis = QDir(pastaPrograma).absoluteFilePath(raizes);
    return c;
}

LoginSPC LeLoginSPC(db::Connection& conexao, int estacao) {
    const db::Result r = conexao.exec(QStringLiteral("SELECT * FROM parametros_spc WHERE estacao = :pEst"),
                                      {{QStringLiteral("pEst"), estacao}});
    LoginSPC l;
    l.codigo = Coluna(r, "codigo_acesso");
    // A stored value that can't be revealed gives an empty password, not an error.
    l.senha = RevelaSegredo(Coluna(r, "senha_acesso")).value_or(QString()).trimmed();
    l.consulta = Coluna(r, "codigo_consulta");
    return l;
}

QString CodificaValorSPC(const QString& valor) {
    // The fold first (its blank for blank changes nothing else), then every reserved character.
    return QString::fromLatin1(QUrl::toPercentEncoding(BuscaTroca(valor, u' ', QStringLiteral(" "))));
}

// The base address works with or without its final slash. A company query uses the fixed query
// code and sends no birth date; otherwise the login's code is used and the date loses its slashes,
// dd/mm/yyyy going as ddmmyyyy.
QString EnderecoConsultaSPC(const QString& base, const LoginSPC& login, const DadosConsultaSPC& d) {
    QString b = base.trimmed();
    if (!b.endsWith(u'/'))
        b += u'/';
    const QString consulta = d.empresa ? QString::fromLatin1(kConsultaEmpresaSPC) : login.consulta;
    QString nasc = d.empresa ? QString() : d.nascimento;
    nasc = nasc.remove(u'/').trimmed();
    return b + QStringLiteral("spc/consulta.php?COD=") + CodificaValorSPC(login.codigo) +
           QStringLiteral("&PASS=") + CodificaValorSPC(login.senha) + QStringLiteral("&CONSULT=") +
           CodificaValorSPC(consulta) + QStringLiteral("&NOME=") + CodificaValorSPC(d.nome.trimmed()) +
           QStringLiteral("&NASC=") + CodificaValorSPC(nasc) + QStringLiteral("&DOC=") +
           CodificaValorSPC(SemCaracteres(d.documento, QStringLiteral("./-")));
}

QByteArray ConsultaGatewaySPC(const ConfigGatewaySPC& config, const LoginSPC& login,
                              const DadosConsultaSPC& dados) {
    // Checked before anything is sent, since a missing settings file ends up here as an empty
    // address.
    if (config.endereco.isEmpty())
        throw FalhaConsultaSPC(
            QStringLiteral("O endereço do serviço de consulta ao SPC não está configurado."));
    net::RequisicaoHttps q;
    q.url = EnderecoConsultaSPC(config.endereco, login, dados);
    q.cabecalhos = {
        {"User-Agent", "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0"}};
    q.arquivoRaizesConfiaveis = config.arquivoRaizesConfiaveis;
    q.tempoConexaoMs = config.tempoConexaoMs;
    q.tempoTotalMs = config.tempoTotalMs;
    q.limiteCorpo = kTamanhoMaximoRespostaSPC;
    net::RespostaHttps r;
    try {
        r = net::ExecutaHttps(q);
    } catch (const net::FalhaHttps& f) {
        // The address carries the login, so the details are stripped of it before they reach a
        // message.
        const QString motivo = SemEndereco(f.details(), q.url, login);
        throw FalhaConsultaSPC(motivo.isEmpty() ? f.message() : f.message() + u' ' + motivo);
    }
    // Only 200 counts as an answer; other codes fail even when they bring a body.
    if (r.status != 200)
        throw FalhaConsultaSPC(
            QStringLiteral("O serviço de consulta respondeu com o código %1.").arg(r.status));
    if (r.corpo.trimmed().isEmpty())
        throw FalhaConsultaSPC(QStringLiteral("O serviço de consulta não enviou resposta."));
    if (r.corpo.size() > kTamanhoMaximoRespostaSPC)
        throw FalhaConsultaSPC(QStringLiteral("A resposta do serviço de consulta é grande demais."));
    return r.corpo;
}

QString ArquivoUltimaConsultaSPC() {
    return QDir(UserEnvironment::dataFolder()).filePath(QStringLiteral("spc/consultaspc.xml"));
}

void GravaUltimaConsultaSPC(const QByteArray& xml) {
    const QString arquivo = ArquivoUltimaConsultaSPC();
    const QString pasta = QFileInfo(arquivo).absolutePath();
    // The folder closed to others first, so the file is never readable by them, even for a moment.
    if (!QDir().mkpath(pasta) || !QFile::setPermissions(pasta, kSoDono | QFileDevice::ExeOwner))
        throw FalhaConsultaSPC(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    // The data goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the previous query intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit())
        throw FalhaConsultaSPC(
            QStringLiteral("Não foi possível gravar a consulta em %1: %2").arg(arquivo, f.errorString()));
    // Set after the commit, once the file stands under its final name.
    QFile::setPermissions(arquivo, kSoDono);
}

QByteArray LeUltimaConsultaSPC() {
    QFile f(ArquivoUltimaConsultaSPC());
    if (!f.exists())
        throw FalhaConsultaSPC(QStringLiteral("Nenhuma consulta foi feita nesta estação ainda."));
    // The size is tested before reading, so an oversized file isn't loaded into memory; the limit
    // is the one used for the service's answer.
    if (f.size() > kTamanhoMaximoRespostaSPC)
        throw FalhaConsultaSPC(QStringLiteral("A consulta salva é grande demais."));
    if (!f.open(QIODevice::ReadOnly))
        throw FalhaConsultaSPC(QStringLiteral("Não foi possível ler a consulta salva %1: %2")
                                   .arg(f.fileName(), f.errorString()));
    return f.readAll();
}

} // namespace tulvar::receivables
