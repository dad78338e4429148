#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include "platform/core/Clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

namespace tulvar::fiscal {

namespace {

constexpr int kOk = 1;
constexpr int kComunicacao = 0;
constexpr int kNaoExecutado = -1;
constexpr int kParametroInvalido = -2;
constexpr int kAbrePorta = -5;
constexpr int kFormaNaoProgramada = -24;
constexpr int kAck = 6;
constexpr int kST2NaoExecutado = 1;

QString Rotulo(const char* funcao, const QStringList& argumentos) {
    QStringList a;
    for (const QString& s : argumentos)
        a << u'"' + s + u'"';
    return QLatin1String(funcao) + u'(' + a.join(QStringLiteral(", ")) + u')';
}

// "0,00": digits, a comma and two decimals, nothing else.
std::optional<Decimal> LeValor(const QString& valor) {
    static const QRegularExpression forma(QStringLiteral("^([0-9]+),([0-9]{2})$"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    return Decimal::parse(m.captured(1) + u'.' + m.captured(2));
}

Decimal LeDecimal(const QSettings& s, const char* chave) {
    return Decimal::parse(s.value(QLatin1String(chave)).toString()).value_or(Decimal());
}

} // namespace

ImpressoraFiscalSoftware::ImpressoraFiscalSoftware(QString pasta) : pasta_(std::move(pasta)) {}

ImpressoraFiscalSoftware::Estado ImpressoraFiscalSoftware::estado() const {
    Estado e;
    const QString arquivo = QDir(pasta_).filePath(QStringLiteral("estado.ini"));
    if (!QFile::exists(arquivo))
        return e;
    QSettings s(arquivo, QSettings::IniFormat);
    e.diaAberto = s.value(QStringLiteral("dia/aberto")).toBool();
    e.dataMovimento = QDate::fromString(s.value(QStringLiteral("dia/data")).toString(), Qt::ISODate);
    e.ultimaReducao =
        QDate::fromString(s.value(QStringLiteral("dia/ultima_reducao")).toString(), Qt::ISODate);
    e.reducoes = s.value(QStringLiteral("dia/reducoes")).toInt();
    e.operacoes = s.value(QStringLiteral("dia/operacoes")).toInt();
    e.abertura = LeDecimal(s, "valores/abertura");
    e.sangrias = LeDecimal(s, "valores/sangrias");
    e.suprimentos = LeDecimal(s, "valores/suprimentos");
    const QStringList formas = s.value(QStringLiteral("formas/programadas")).toStringList();
    if (!formas.isEmpty())
        e.formasPagamento = formas;
    return e;
}

void ImpressoraFiscalSoftware::grava(const Estado& e) const {
    QDir().mkpath(pasta_);
    QSettings s(QDir(pasta_).filePath(QStringLiteral("estado.ini")), QSettings::IniFormat);
    s.setValue(QStringLiteral("dia/aberto"), e.diaAberto);
    s.setValue(QStringLiteral("dia/data"), e.dataMovimento.toString(Qt::ISODate));
    s.setValue(QStringLiteral("dia/ultima_reducao"), e.ultimaReducao.toString(Qt::ISODate));
    s.setValue(QStringLiteral("dia/reducoes"), e.reducoes);
    s.setValue(QStringLiteral("dia/operacoes"), e.operacoes);
    s.setValue(QStringLiteral("valores/abertura"), e.abertura.toString());
    s.setValue(QStringLiteral("valores/sangrias"), e.sangrias.toString());
    s.setValue(QStringLiteral("valores/suprimentos"), e.suprimentos.toString());
    s.setValue(QStringLiteral("formas/programadas"), e.formasPagamento);
    s.sync();
}

QStringList ImpressoraFiscalSoftware::chamadas() const {
    QFile f(QDir(pasta_).filePath(QStringLiteral("chamadas.log")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int ImpressoraFiscalSoftware::registra(const QString& chamada, int codigo) {
    QDir().mkpath(pasta_);
    QFile f(QDir(pasta_).filePath(QStringLiteral("chamadas.log")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        QTextStream out(&f);
        out.setEncoding(QStringConverter::Utf8);
        out << Clock::realNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << u' ' << chamada << " = "
            << codigo << '\n';
    }
    return codigo;
}

std::optional<int> ImpressoraFiscalSoftware::roteiro(Chamada chamada) {
    auto i = roteiros_.find(int(chamada));
    if (i == roteiros_.end() || i->isEmpty())
        return std::nullopt;
    const int codigo = i->takeFirst();
    return codigo;
}

void ImpressoraFiscalSoftware::respondaProximas(Chamada chamada, int codigo, int vezes) {
    for (int i = 0; i < vezes; ++i)
        roteiros_[int(chamada)].append(codigo);
}

void ImpressoraFiscalSoftware::definaStatus(int ack, int st1, int st2) {
    status_ = std::array<int, 3>{ack, st1, st2};
}

void ImpressoraFiscalSoftware::limpaStatus() {
    status_.reset();
}

void ImpressoraFiscalSoftware::programaFormasPagamento(const QStringList& formas) {
    Estado e = estado();
    e.formasPagamento = formas;
    grava(e);
}

int ImpressoraFiscalSoftware::AbrePortaSerial() {
    const QString rotulo = Rotulo("Bematech_FI_AbrePortaSerial", {});
    if (const auto r = roteiro(Chamada::AbrePortaSerial)) {
        portaAberta_ = *r == kOk;
        return registra(rotulo, *r);
    }
    // The printer's memory is its folder: a folder that cannot be written is a port that fails.
    if (!QDir().mkpath(pasta_))
        return kAbrePorta;
    portaAberta_ = true;
    return registra(rotulo, kOk);
}

int ImpressoraFiscalSoftware::DataHoraImpressora(QString& data, QString& hora) {
    const QString rotulo = Rotulo("Bematech_FI_DataHoraImpressora", {});
    if (const auto r = roteiro(Chamada::DataHoraImpressora))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    const QDateTime agora = Clock::realNow();
    data = agora.toString(QStringLiteral("ddMMyy"));
    hora = agora.toString(QStringLiteral("HHmmss"));
    return registra(rotulo, kOk);
}

int ImpressoraFiscalSoftware::RetornoImpressora(int& ack, int& st1, int& st2) {
    // Asked after every command: not logged, to keep the log to what the printer did.
    if (const auto r = roteiro(Chamada::RetornoImpressora))
        return *r;
    if (status_) {
        ack = (*status_)[0];
        st1 = (*status_)[1];
        st2 = (*status_)[2];
        return kOk;
    }
    if (!portaAberta_) {
        ack = st1 = st2 = 0;
        return kComunicacao;
    }
    ack = kAck;
    st1 = 0;
    st2 = naoExecutado_ ? kST2NaoExecutado : 0;
    return kOk;
}

int ImpressoraFiscalSoftware::movimento(const QString& rotulo, const QString& valor, bool aceitaZero,
                                        const QString* forma, Decimal Estado::*destino, bool abreDia) {
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    const auto v = LeValor(valor);
    if (!v || v->isNegative() || (v->isZero() && !aceitaZero))
        return registra(rotulo, kParametroInvalido);
    Estado e = estado();
    if (forma && !e.formasPagamento.contains(*forma))
        return registra(rotulo, kFormaNaoProgramada);
    const QDate hoje = Clock::realNow().date();
    naoExecutado_ = e.ultimaReducao.isValid() && e.ultimaReducao == hoje;
    if (naoExecutado_)
        return registra(rotulo, kNaoExecutado);
    if (!e.diaAberto || e.dataMovimento != hoje) {
        if (!e.diaAberto || abreDia) {
            e.abertura = Decimal();
            e.sangrias = Decimal();
            e.suprimentos = Decimal();
        }
        e.diaAberto = true;
        e.dataMovimento = hoje;
    }
    e.*destino += *v;
    ++e.operacoes;
    grava(e);
    return registra(rotulo, kOk);
}

int ImpressoraFiscalSoftware::AberturaDoDia(const QString& valor, const QString& formaPagamento) {
    const QString rotulo = Rotulo("Bematech_FI_AberturaDoDia", {valor, formaPagamento});
    if (const auto r = roteiro(Chamada::AberturaDoDia))
        return registra(rotulo, *r);
    return movimento(rotulo, valor, true, &formaPagamento, &Estado::abertura, true);
}

int ImpressoraFiscalSoftware::Sangria(const QString& valor) {
    const QString rotulo = Rotulo("Bematech_FI_Sangria", {valor});
    if (const auto r = roteiro(Chamada::Sangria))
        return registra(rotulo, *r);
    return movimento(rotulo, valor, false, nullptr, &Estado::sangrias, false);
}

int ImpressoraFiscalSoftware::Suprimento(const QString& valor, const QString& formaPagamento) {
    const QString rotulo = Rotulo("Bematech_FI_Suprimento", {valor, formaPagamento});
    if (const auto r = roteiro(Chamada::Suprimento))
        return registra(rotulo, *r);
    return movimento(rotulo, valor, false, &formaPagamento, &Estado::suprimentos, false);
}

int ImpressoraFiscalSoftware::FechamentoDoDia() {
    const QString rotulo = Rotulo("Bematech_FI_FechamentoDoDia", {});
    if (const auto r = roteiro(Chamada::FechamentoDoDia))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    Estado e = estado();
    const QDate hoje = Clock::realNow().date();
    naoExecutado_ = e.ultimaReducao == hoje;
    if (naoExecutado_)
        return registra(rotulo, kNaoExecutado);
    e.diaAberto = false;
    e.ultimaReducao = hoje;
    ++e.reducoes;
    ++e.operacoes;
    grava(e);
    return registra(rotulo, kOk);
}

} // namespace tulvar::fiscal
