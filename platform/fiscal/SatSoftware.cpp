/*
 * Plays a SAT device in software, with its state, key and CF-e kept in files. Device calls other
 * than UltimaVenda start in falhaConfigurada(), which opens a new session and may return a queued
 * answer; those that depend on the state then read it with le(), and the ones that change it
 * finish with grava(). AtivarSAT has to succeed first, because it creates the serial and the key
 * that sales, cancellations and the full status need. Sales and cancellations are parsed,
 * completed, signed and stored before they are answered. Refusals come back as codes, while a
 * missing key or a failed write is raised.
 */
#include "platform/fiscal/SatSoftware.h"

#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/CFe.h"
#include "platform/fiscal/Formato.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStorageInfo>

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace tulvar::fiscal {

// Defined out of line, like the base class defaults below, so a program using any DispositivoSAT
// has to link this unit.
DispositivoSAT::~DispositivoSAT() = default;

// Default for a device that does not override it: 7099 differs from the 7000 of a cancellation
// issued, so a caller testing for success sees a refusal. The session number stays 0.
RespostaSat DispositivoSAT::CancelarUltimaVenda(const QString& /*chave*/, const QByteArray& /*dados*/) {
    RespostaSat r;
    r.codigo = 7099;
    r.mensagem = QStringLiteral("Cancelamento não disponível neste equipamento SAT.");
    return r;
}

RespostaSat DispositivoSAT::AssociarAssinatura(const QString& /*cnpjValue*/, const QString& /*assinatura*/) {
    RespostaSat r;
    r.codigo = 13099;
    r.mensagem = QStringLiteral("Associação de assinatura não disponível neste equipamento SAT.");
    return r;
}

// Raises instead of answering with a code, because an empty answer here would mean that the device
// has no last sale.
RespostaSat DispositivoSAT::UltimaVenda() {
    throw Failure(QStringLiteral("A consulta da última venda não está disponível neste equipamento SAT."));
}

// The state fields keep their defaults, so only the code tells that nothing was queried;
// estadoOperacao in particular still reads Desbloqueado.
StatusOperacionalSat DispositivoSAT::ConsultarStatusOperacional() {
    StatusOperacionalSat s;
    s.codigo = 10099;
    s.mensagem = QStringLiteral("Consulta do status operacional não disponível neste equipamento SAT.");
    return s;
}

namespace {

// Gives 64 lower-case hex digits. The text is compared with the one stored at activation, so
// changing the encoding or the algorithm would make activated devices refuse their own code.
QString Hash(const QString& segredo) {
    return QString::fromLatin1(
        QCryptographicHash::hash(segredo.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The device's own key and certificate (a software device's stand-in for the one its maker
// installs), kept as PKCS#12 in the device's folder.
QByteArray ChaveNova(const QString& serie) {
    // The OpenSSL objects are held by unique_ptr, so the throw further down releases them too.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> k(EVP_RSA_gen(2048), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> c(X509_new(), &X509_free);
    // X.509 versions count from zero: 2 means v3.
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), long(serie.toLongLong()));
    X509_gmtime_adj(X509_getm_notBefore(c.get()), 0);
    // 315,360,000 seconds, which still fits a 32-bit long. Leap days are not counted, so the
    // certificate ends two or three days short of ten calendar years.
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 3600L * 24 * 365 * 10);
    X509_set_pubkey(c.get(), k.get());
    const QByteArray nome = "SAT " + serie.toLatin1();
    X509_NAME* n = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(nome.constData()), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed.
    X509_set_issuer_name(c.get(), n);
    // Signing comes last, since the signature covers the fields set above; a field changed
    // afterwards would invalidate it.
    X509_sign(c.get(), k.get(), EVP_sha256());
    // The serial is also the PKCS#12 password, and chaveDoDispositivo() passes the one from the
    // saved state. The key file and estado.ini therefore belong together: with another serial the
    // key does not open.
    const QByteArray senha = serie.toLatin1();
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p(
        PKCS12_create(senha.constData(), nome.constData(), k.get(), c.get(), nullptr, 0, 0, 0, 0, 0),
        &PKCS12_free);
    // With a null pointer i2d_PKCS12 allocates the buffer itself. The bytes are copied into the
    // QByteArray before OPENSSL_free releases it.
    unsigned char* der = nullptr;
    const int tamanho = p ? i2d_PKCS12(p.get(), &der) : -1;
    if (tamanho <= 0)
        throw Failure(QStringLiteral("A chave do equipamento SAT não pôde ser criada."));
    QByteArray r(reinterpret_cast<const char*>(der), tamanho);
    OPENSSL_free(der);
    return r;
}

// assinaturaQRCODE: the device's RSA-SHA256 signature of key, date, time, value and recipient.
QString AssinaQr(const CertificadoA1& chave, const QByteArray& texto) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Borrowed from the certificate, not owned: it is not freed here, and `chave` has to outlive
    // the call.
    auto* k = static_cast<EVP_PKEY*>(chave.chaveOpenSsl());
    // The first EVP_DigestSign has no output buffer and only reports the largest size the
    // signature can take; the second writes it and sets `n` to the real length, to which the array
    // is cut. With the 2048-bit key of ChaveNova that is 256 bytes, or 344 characters in Base64.
    size_t n = 0;
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, k) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(texto.constData()),
                       size_t(texto.size())) != 1)
        throw Failure(QStringLiteral("O equipamento SAT não pôde assinar o QR Code."));
    QByteArray s(qsizetype(n), '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(s.data()), &n,
                   reinterpret_cast<const unsigned char*>(texto.constData()), size_t(texto.size()));
    s.resize(qsizetype(n));
    return QString::fromLatin1(s.toBase64());
}

// The content's refusal as the device words it: a document type or a size past the bound is
// named as such; anything else is a document that is not well formed.
QString RecusaConteudo(const FalhaXml& f) {
    if (f.motivo() == MotivoFalhaXml::MalFormado)
        return QStringLiteral("Erro de validação do conteúdo: o XML não está bem formado.");
    return QStringLiteral("Erro de validação do conteúdo: ") + f.message();
}

// A size as a device words its memory: whole kilobytes, megabytes or gigabytes.
QString TamanhoMemoria(qint64 bytes) {
    // QStorageInfo reports -1 for a volume it cannot read; that becomes "0 KB".
    if (bytes < 0)
        bytes = 0;
    // Gigabytes and megabytes are rounded down by the shift, so 1536 MB reads "1 GB". Kilobytes
    // are rounded up, so a single byte reads "1 KB" and only zero reads "0 KB".
    if (bytes >= qint64(1) << 30)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    if (bytes >= qint64(1) << 20)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
}

// Adds up file sizes through all subfolders, hidden files included. A folder that does not exist
// yet counts as 0.
qint64 BytesDaPasta(const QString& pasta) {
    qint64 total = 0;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

SatSoftware::SatSoftware(ConfiguracaoSat configuracao) : cfg_(std::move(configuracao)) {}

// Nothing is cached: each call reads estado.ini again. Without the file the defaults describe a
// device not activated whose first CF-e will be number 1.
SatSoftware::Estado SatSoftware::le() const {
    QSettings s(QDir(cfg_.pastaEstado).filePath(QStringLiteral("estado.ini")), QSettings::IniFormat);
    Estado e;
    e.ativado = s.value(QStringLiteral("ativado"), false).toBool();
    e.serie = s.value(QStringLiteral("serie")).toString();
    e.codigoAtivacaoHash = s.value(QStringLiteral("codigo_ativacao_sha256")).toString();
    e.cnpj = s.value(QStringLiteral("cnpj")).toString();
    e.proximoCFe = s.value(QStringLiteral("proximo_cfe"), 1).toInt();
    e.ultimaTransmissao = s.value(QStringLiteral("ultima_transmissao")).toDateTime();
    e.ultimoCFe = s.value(QStringLiteral("ultimo_cfe")).toString();
    e.cnpjsAssociados = s.value(QStringLiteral("cnpjs_associados")).toString();
    e.assinaturaAssociada = s.value(QStringLiteral("assinatura_associada")).toString();
    return e;
}

// Writes every field, so callers start from le() and change only what they need; a freshly built
// Estado would wipe the serial and the numbering.
void SatSoftware::grava(const Estado& e) const {
    QDir().mkpath(cfg_.pastaEstado);
    QSettings s(QDir(cfg_.pastaEstado).filePath(QStringLiteral("estado.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("ativado"), e.ativado);
    s.setValue(QStringLiteral("serie"), e.serie);
    s.setValue(QStringLiteral("codigo_ativacao_sha256"), e.codigoAtivacaoHash);
    s.setValue(QStringLiteral("cnpj"), e.cnpj);
    s.setValue(QStringLiteral("proximo_cfe"), e.proximoCFe);
    s.setValue(QStringLiteral("ultima_transmissao"), e.ultimaTransmissao);
    s.setValue(QStringLiteral("ultimo_cfe"), e.ultimoCFe);
    s.setValue(QStringLiteral("cnpjs_associados"), e.cnpjsAssociados);
    s.setValue(QStringLiteral("assinatura_associada"), e.assinaturaAssociada);
    // Forces the write now. Left to the destructor, it would happen after status() was checked and
    // a full or read-only disk would go unnoticed.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Failure(
            QStringLiteral("O estado do equipamento SAT não pôde ser gravado em %1.").arg(cfg_.pastaEstado));
}

CertificadoA1 SatSoftware::chaveDoDispositivo() const {
    const Estado e = le();
    QFile f(QDir(cfg_.pastaEstado).filePath(QStringLiteral("dispositivo.p12")));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("A chave do equipamento SAT não foi encontrada."));
    return CertificadoA1::abre(f.readAll(), e.serie);
}

bool SatSoftware::ativado() const {
    return le().ativado;
}

QString SatSoftware::numeroSerie() const {
    return le().serie;
}

// Answers are queued in order and used up one per call. Repeated use appends to the queue, and a
// `vezes` of zero or less adds nothing.
void SatSoftware::respondaProximas(int codigo, const QString& mensagem, int vezes) {
    for (int i = 0; i < vezes; ++i)
        falhas_.append({codigo, mensagem});
}

// Takes the session that falhaConfigurada() opened, so every answer built within one call carries
// the same number.
RespostaSat SatSoftware::resposta(int codigo, const QString& mensagem) const {
    RespostaSat r;
    r.numeroSessao = sessao_;
    r.codigo = codigo;
    r.mensagem = mensagem;
    return r;
}

// Must run once at the start of a call, before the state is read: a queued answer then leaves the
// files untouched. The session number grows even when a queued answer is given; it lives in
// memory, so a new object starts again at 1.
std::optional<RespostaSat> SatSoftware::falhaConfigurada() {
    ++sessao_;
    if (falhas_.isEmpty())
        return std::nullopt;
    const auto f = falhas_.takeFirst();
    return resposta(f.first, f.second);
}

RespostaSat SatSoftware::AtivarSAT(const QString& codigoAtivacao, const QString& cnpjContribuinte) {
    if (auto f = falhaConfigurada())
        return *f;
    // An active device is refused before the code is looked at, so a second activation cannot
    // replace the serial, the key or the stored code.
    Estado e = le();
    if (e.ativado)
        return resposta(4003, QStringLiteral("SAT já ativado"));
    if (codigoAtivacao.size() < 8 || codigoAtivacao.size() > 32)
        return resposta(4001, QStringLiteral("Código de ativação inválido"));
    e.ativado = true;
    // The upper bound is exclusive: serials run from 100000000 to 999999998, always nine digits,
    // the width the serial has in the access key.
    e.serie = QString::number(QRandomGenerator::system()->bounded(100000000, 999999999));
    e.codigoAtivacaoHash = Hash(codigoAtivacao);
    e.cnpj = SoDigitos(cnpjContribuinte);
    // The key is saved before the state. If either write fails the device still reads as not
    // activated, and another attempt makes a new serial and replaces the key file.
    QDir().mkpath(cfg_.pastaEstado);
    QSaveFile k(QDir(cfg_.pastaEstado).filePath(QStringLiteral("dispositivo.p12")));
    if (!k.open(QIODevice::WriteOnly) || k.write(ChaveNova(e.serie)) < 0 || !k.commit())
        throw Failure(QStringLiteral("A chave do equipamento SAT não pôde ser gravada."));
    grava(e);
    return resposta(4000, QStringLiteral("Ativado corretamente"));
}

RespostaSat SatSoftware::AssociarAssinatura(const QString& cnpjValue, const QString& assinaturaCNPJs) {
    if (auto f = falhaConfigurada())
        return *f;
    Estado e = le();
    if (!e.ativado)
        return resposta(13004, QStringLiteral("SAT ainda não ativado"));
    // Comparing the value with its own digits refuses punctuation and spaces even when the length
    // happens to be 28. The signature is only required not to be blank; it is not checked against
    // the pair.
    if (cnpjValue.size() != 28 || SoDigitos(cnpjValue) != cnpjValue || assinaturaCNPJs.trimmed().isEmpty())
        return resposta(13002, QStringLiteral("Assinatura fora do padrão informado"));
    // Replaces an earlier association, if there was one.
    e.cnpjsAssociados = cnpjValue;
    e.assinaturaAssociada = assinaturaCNPJs;
    grava(e);
    return resposta(13000, QStringLiteral("Assinatura do AC Registrada"));
}

QString SatSoftware::cnpjsAssociados() const {
    return le().cnpjsAssociados;
}

QString SatSoftware::assinaturaAssociada() const {
    return le().assinaturaAssociada;
}

RespostaSat SatSoftware::ConsultarSAT() {
    if (auto f = falhaConfigurada())
        return *f;
    return resposta(8000, QStringLiteral("SAT em operação"));
}

StatusOperacionalSat SatSoftware::ConsultarStatusOperacional() {
    StatusOperacionalSat s;
    // The status has a type of its own, so only the code and the message of the queued answer are
    // carried over.
    if (auto f = falhaConfigurada()) {
        s.codigo = f->codigo;
        s.mensagem = f->mensagem;
        return s;
    }
    const Estado e = le();
    if (!e.ativado) {
        s.codigo = 10002;
        s.mensagem = QStringLiteral("SAT ainda não ativado");
        return s;
    }
    // The set-up's code is compared by hash with the one given at activation, as sales and
    // cancellations also do; the state holds no plain code.
    if (Hash(cfg_.codigoAtivacao) != e.codigoAtivacaoHash) {
        s.codigo = 10001;
        s.mensagem = QStringLiteral("Código de ativação inválido");
        return s;
    }
    s.codigo = 10000;
    s.mensagem = QStringLiteral("Resposta com Sucesso.");
    s.numeroSerie = e.serie;
    // A software device reaches the program through no network of its own and runs on no battery.
    s.statusLan = StatusLanSat::Conectado;
    // Its memory is the disk it keeps its CF-e on, and what its folders hold there.
    const QStorageInfo disco(cfg_.pastaEstado);
    s.memoriaTotal = TamanhoMemoria(disco.bytesTotal());
    s.memoriaUsada = TamanhoMemoria(BytesDaPasta(cfg_.pastaEstado) + BytesDaPasta(cfg_.pastaVendas) +
                                    BytesDaPasta(cfg_.pastaCancelamentos));
    s.dataHoraAtual = Clock::realNow();
    s.versaoSB = QStringLiteral("01.00.00");
    s.versaoLayout = QStringLiteral("00.08");
    // Every CF-e is handed over as it is issued: nothing waits in the list.
    s.ultimoCFe = e.ultimoCFe;
    // One stamp serves both fields, as issuing and handing over are the same moment here. A
    // cancellation moves it too.
    s.dataHoraCFe = e.ultimaTransmissao;
    s.ultimaTransmissao = e.ultimaTransmissao;
    // Raises when the key file is missing, so in that case the caller gets an exception and not a
    // status code.
    const CertificadoA1 chave = chaveDoDispositivo();
    s.certificadoEmissao = chave.validoDe().date();
    s.certificadoVencimento = chave.validoAte().date();
    s.estadoOperacao = EstadoOperacaoSat::Desbloqueado;
    return s;
}

RespostaSat SatSoftware::EnviarDadosVenda(const QByteArray& dadosVenda) {
    if (auto f = falhaConfigurada())
        return *f;
    Estado e = le();
    if (!e.ativado)
        return resposta(6002, QStringLiteral("SAT ainda não ativado"));
    if (Hash(cfg_.codigoAtivacao) != e.codigoAtivacaoHash)
        return resposta(6001, QStringLiteral("Código de ativação inválido"));
    // The limit is 1,536,000 bytes; a document of exactly that size still passes. It is checked
    // before parsing, so an oversized one is never read into a tree.
    if (dadosVenda.size() > 1500 * 1024)
        return resposta(6005, QStringLiteral("Tamanho do CF-e-SAT superior a 1.500KB"));
    std::optional<DocumentoXml> doc;
    try {
        doc = DocumentoXml::le(dadosVenda, TipoXml::CFe, cfg_.utf8 ? "UTF-8" : "ISO-8859-1");
    } catch (const FalhaXml& f) {
        return resposta(6010, RecusaConteudo(f));
    }
    // The refusal brings its own code and message, which are passed on unchanged.
    if (const auto recusa = ValidaDadosVenda(*doc, cfg_))
        return resposta(recusa->codigo, recusa->mensagem);
    // The clock is read once, so the document, the answer, the month folder and the state agree
    // even when the sale crosses midnight.
    const QDateTime agora = Clock::realNow();
    // The random part is padded to six digits, 42 becoming "000042", because the access key has
    // fixed widths.
    CompletaCFe c{
        e.serie, e.proximoCFe,
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0')),
        agora};
    QString chave;
    try {
        chave = CompletaDadosVenda(*doc, cfg_, c);
    } catch (const Failure& f) {
        // Nothing has been saved up to here, so a refused sale does not use up a CF-e number.
        return resposta(6010, f.message());
    }
    xmlNodePtr inf = Primeiro(doc->raiz(), "infCFe");
    const CertificadoA1 chaveDispositivo = chaveDoDispositivo();
    xmlNodePtr dest = Primeiro(inf, "dest");
    // The CNPJ wins over the CPF. With neither, nothing is appended to the signed text.
    const QString documentoDest =
        TextoDe(dest, "CNPJ").isEmpty() ? TextoDe(dest, "CPF") : TextoDe(dest, "CNPJ");
    // The fields are joined without separators, and the key goes in as bare digits, without the
    // "CFe" prefix. Whoever verifies the QR Code must rebuild exactly this text.
    const QByteArray qr = (chave + TextoDe(inf, "ide/dEmi") + TextoDe(inf, "ide/hEmi") +
                           TextoDe(inf, "total/vCFe") + documentoDest)
                              .toUtf8();
    // The QR signature sits inside infCFe, the element whose Id the XML signature refers to. It
    // has to be filled in before AssinaXml, or the signed content would change afterwards.
    xmlNodePtr campoQr = Primeiro(Primeiro(inf, "ide"), "assinaturaQRCODE");
    xmlNodeAddContent(
        campoQr, reinterpret_cast<const xmlChar*>(AssinaQr(chaveDispositivo, qr).toLatin1().constData()));
    AssinaXml(*doc, QStringLiteral("CFe") + chave, chaveDispositivo, AlgoritmoAssinatura::RsaSha256);

    RespostaSat r = resposta(6000, QStringLiteral("Emitido com sucesso + conteúdo notas."));
    // Serialized once, after signing; these same bytes go to the caller and to disk.
    r.cfe = doc->bytes(false);
    r.chave = QStringLiteral("CFe") + chave;
    r.numeroCFe = TextoDe(inf, "ide/nCFe");
    r.emissao = agora;
    // The number is used up before the CF-e leaves the device; the CF-e is on disk before the
    // caller hears of it, so that its rollback never loses it.
    e.proximoCFe = e.proximoCFe >= 999999 ? 1 : e.proximoCFe + 1;
    e.ultimaTransmissao = agora;
    e.ultimoCFe = r.chave;
    // If saving the file below fails, the number stays used and the state names a CF-e that is not
    // in the sales folder; UltimaVenda() then raises instead of reporting no sale.
    grava(e);
    QDir d(cfg_.pastaVendas);
    const QString mes = agora.toString(QStringLiteral("yyyyMM"));
    // QSaveFile writes to a temporary file and renames it at commit, so cfeGuardado() never finds
    // a half-written CF-e under this name.
    QSaveFile f(d.filePath(mes + QStringLiteral("/AD") + chave + QStringLiteral(".xml")));
    // The month folder has to exist before open(), which does not create it; the order of the ||
    // operands ensures that.
    if (!d.mkpath(mes) || !f.open(QIODevice::WriteOnly) || f.write(r.cfe) < 0 || !f.commit())
        throw Failure(QStringLiteral("O CF-e %1 foi emitido mas não pôde ser gravado em %2.")
                          .arg(r.chave, d.filePath(mes)));
    r.arquivo = f.fileName();
    return r;
}

// Tries the file name in each month folder, in name order, so the caller need not know the month.
// A file that cannot be opened is passed over like one that is absent.
QByteArray SatSoftware::cfeGuardado(const QString& digitos) const {
    const QDir vendas(cfg_.pastaVendas);
    const QStringList meses = vendas.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& mes : meses) {
        QFile f(vendas.filePath(mes + QStringLiteral("/AD") + digitos + QStringLiteral(".xml")));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    return {};
}

// Makes no use of falhaConfigurada(): it opens no session and leaves queued answers for the next
// call. Code and session stay 0, so callers go by the key.
RespostaSat SatSoftware::UltimaVenda() {
    const Estado e = le();
    RespostaSat r;
    // The last key is also empty after a cancellation, so a cancelled sale is not offered again.
    if (!e.ativado || e.ultimoCFe.isEmpty())
        return r;
    const QString digitos = e.ultimoCFe.mid(3);
    r.cfe = cfeGuardado(digitos);
    if (r.cfe.isEmpty())
        throw Failure(QStringLiteral("O CF-e %1, o último do equipamento SAT, não foi encontrado em %2.")
                          .arg(e.ultimoCFe, QDir::toNativeSeparators(cfg_.pastaVendas)));
    r.chave = e.ultimoCFe;
    // In the 44-digit key the number follows the state (2), year and month (4), CNPJ (14), model
    // (2) and serial (9): 2 + 4 + 14 + 2 + 9 = 31. Its leading zeros are kept.
    r.numeroCFe = digitos.mid(31, 6);
    return r;
}

RespostaSat SatSoftware::CancelarUltimaVenda(const QString& chave, const QByteArray& dadosCancelamento) {
    if (auto f = falhaConfigurada())
        return *f;
    Estado e = le();
    if (!e.ativado)
        return resposta(7002, QStringLiteral("SAT ainda não ativado"));
    if (Hash(cfg_.codigoAtivacao) != e.codigoAtivacaoHash)
        return resposta(7001, QStringLiteral("Código de ativação inválido"));
    // Accepts the key with or without the prefix, 47 or 44 characters, and works with the digits
    // from here on.
    const QString digitos = chave.startsWith(QStringLiteral("CFe")) ? chave.mid(3) : chave;
    if (digitos.size() != 44 || SoDigitos(digitos) != digitos)
        return resposta(7004, QStringLiteral("Chave de acesso inválida"));
    // The file is named after the sale cancelled, not after the cancellation's own key, so its
    // presence tells that this sale was cancelled before. This is tested ahead of the last CF-e: a
    // cancellation clears that field, and a repeated request would otherwise get 7004 instead of
    // 7007 with the stored document.
    QDir pasta(cfg_.pastaCancelamentos);
    const QString arquivo = QStringLiteral("ADC") + digitos + QStringLiteral(".xml");
    {
        QFile ja(pasta.filePath(arquivo));
        if (ja.open(QIODevice::ReadOnly)) {
            RespostaSat r = resposta(7007, QStringLiteral("Cupom já cancelado"));
            r.cfe = ja.readAll();
            // The sale's key as the caller gave it; a new cancellation answers with its own key
            // instead.
            r.chave = chave;
            r.arquivo = ja.fileName();
            return r;
        }
    }
    if (e.ultimoCFe != QStringLiteral("CFe") + digitos)
        return resposta(7004,
                        QStringLiteral("Dados do cupom enviado são inválidos: não é o último CF-e emitido"));
    // The CF-e cancelled is the one the device keeps in its sales folder.
    const QByteArray original = cfeGuardado(digitos);
    if (original.isEmpty())
        return resposta(7004, QStringLiteral("CF-e não encontrado no equipamento"));
    std::optional<DocumentoXml> doc;
    try {
        doc = DocumentoXml::le(dadosCancelamento, TipoXml::CFe, cfg_.utf8 ? "UTF-8" : "ISO-8859-1");
    } catch (const FalhaXml& f) {
        return resposta(7010, RecusaConteudo(f));
    }
    xmlNodePtr inf = Primeiro(doc->raiz(), "infCFe");
    // A missing infCFe is ruled out before its attribute is read. chCanc must name the same sale
    // as the parameter, so the document cannot cancel another one.
    if (NomeLocal(doc->raiz()) != u"CFeCanc" || !inf ||
        ValorAtributo(inf, "chCanc") != QStringLiteral("CFe") + digitos)
        return resposta(7004, QStringLiteral("Dados do cupom enviado são inválidos: chCanc não confere"));
    const QDateTime agora = Clock::realNow();
    // A cancellation is a CF-e of its own and takes its number from the same sequence as the
    // sales.
    const CompletaCFe c{
        e.serie, e.proximoCFe,
        QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0')),
        agora};
    // The stored sale is parsed again to complete the cancellation. An exception here leaves the
    // files and the numbering as they were.
    const QString chaveCanc = CompletaCancelamento(*doc, DocumentoXml::le(original, TipoXml::CFe), cfg_, c);
    AssinaXml(*doc, QStringLiteral("CFe") + chaveCanc, chaveDoDispositivo(), AlgoritmoAssinatura::RsaSha256);
    RespostaSat r =
        resposta(7000, QStringLiteral("Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado."));
    r.cfe = doc->bytes(false);
    r.chave = QStringLiteral("CFe") + chaveCanc;
    r.numeroCFe = QStringLiteral("%1").arg(c.nCFe, 6, 10, QLatin1Char('0'));
    r.emissao = agora;
    // Kept before the caller hears of it: the cancellation cannot be lost by the caller's rollback.
    QSaveFile f(pasta.filePath(arquivo));
    // Unlike a sale, the document is saved before the state. If this write fails the sale is still
    // the last CF-e and can be cancelled again; if grava() fails afterwards, a repeated request
    // finds the file and answers 7007.
    if (!pasta.mkpath(QStringLiteral(".")) || !f.open(QIODevice::WriteOnly) || f.write(r.cfe) < 0 ||
        !f.commit())
        throw Failure(QStringLiteral("O cancelamento do CF-e %1 foi emitido mas não pôde ser gravado em %2.")
                          .arg(chave, pasta.path()));
    // The number has six digits, so 999999 is followed by 1.
    e.proximoCFe = e.proximoCFe >= 999999 ? 1 : e.proximoCFe + 1;
    e.ultimaTransmissao = agora;
    // The sale before this one does not become the last: nothing can be cancelled until another
    // sale is issued.
    e.ultimoCFe.clear();
    grava(e);
    r.arquivo = f.fileName();
    return r;
}

} // namespace tulvar::fiscal
