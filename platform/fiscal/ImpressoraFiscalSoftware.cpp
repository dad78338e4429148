/*
 * Plays a fiscal printer in software, with a folder as its memory. `estado` loads the saved state
 * from an INI file, a command checks and changes that copy, and `grava` writes it back, so state
 * survives a restart. Nearly every call ends in `registra`, which logs it with its code. Queued
 * answers from `respondaProximas` come before the real behaviour and leave the saved state alone.
 * Otherwise the port must have been opened, and a coupon goes through items, subtotal, payment and
 * closing in that order.
 */
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include "platform/core/Clock.h"
#include "platform/fiscal/BobinaECF.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>

namespace tulvar::fiscal {

namespace {

// The codes returned here are those `MensagemRetorno` has texts for; 1 is the only one that
// `Analisa_iRetorno_Ok` accepts.
constexpr int kOk = 1;
constexpr int kComunicacao = 0;
constexpr int kNaoExecutado = -1;
constexpr int kParametroInvalido = -2;
constexpr int kAbrePorta = -5;
constexpr int kAliquotaNaoProgramada = -3;
constexpr int kFormaNaoProgramada = -24;
// Bit value 2 is entry 6 of the ST1 messages (128 >> 6), "Cupom fiscal aberto".
constexpr int kST1CupomAberto = 2;
// `Analisa_Retorno_Impressora` reads the flags only when the acknowledge has this value.
constexpr int kAck = 6;
// The lowest bit is entry 7 of the ST2 messages, "Comando não executado".
constexpr int kST2NaoExecutado = 1;

// "0,00": digits, a comma and two decimals, nothing else.
std::optional<Decimal> LeValor(const QString& valor) {
    // "1234,50" passes; "1.234,50", "10,5" and "-1,00" do not, so a matching text has no sign and
    // no thousands separator.
    static const QRegularExpression forma(QStringLiteral("^([0-9]+),([0-9]{2})$"));
    const auto m = forma.match(valor);
    if (!m.hasMatch())
        return std::nullopt;
    return Decimal::parse(m.captured(1) + u'.' + m.captured(2));
}

// The pattern is anchored at both ends, so "[0-9]{1,4}" refuses "12345" instead of finding four
// digits inside it.
bool Forma(const QByteArray& texto, const char* padrao) {
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(padrao)))
        .match(QString::fromLatin1(texto))
        .hasMatch();
}

// "12,345" as a decimal.
Decimal Numero(const QByteArray& texto) {
    // A text that cannot be parsed counts as zero, which would hide an error; callers check it
    // with `Forma` first.
    QByteArray t = texto;
    t.replace(',', '.');
    return Decimal::parse(QString::fromLatin1(t)).value_or(Decimal());
}

// A stored value that cannot be parsed counts as zero, so a damaged or absent amount does not stop
// the load.
Decimal LeDecimal(const QSettings& s, const char* chave) {
    return Decimal::parse(s.value(QLatin1String(chave)).toString()).value_or(Decimal());
}

} // namespace

// Only keeps the path. The folder is created when the port opens or at the first write.
ImpressoraFiscalSoftware::ImpressoraFiscalSoftware(QString pasta) : pasta_(std::move(pasta)) {}

// Builds the text of a call as the journal shows it, such as Bematech_FI_Sangria("10,00").
QString ImpressoraFiscalSoftware::Rotulo(const char* funcao, const QStringList& argumentos) {
    QStringList a;
    for (QString s : argumentos) {
        // One call, one line of the journal.
        s.replace(u'\\', QStringLiteral("\\\\"));
        // The backslashes had to be doubled before this: the ones added here stay single, so a
        // real line feed can be told from a typed backslash followed by n.
        s.replace(u'\r', QStringLiteral("\\r"));
        s.replace(u'\n', QStringLiteral("\\n"));
        a << u'"' + s + u'"';
    }
    return QLatin1String(funcao) + u'(' + a.join(QStringLiteral(", ")) + u')';
}

// Turns the CP1252 bytes back into Unicode, since the journal is written in UTF-8.
QStringList ImpressoraFiscalSoftware::Textos(std::initializer_list<QByteArray> argumentos) {
    QStringList l;
    for (const QByteArray& a : argumentos)
        l << DeCP1252(a);
    return l;
}

// Only names the path; the file may not exist yet.
QString ImpressoraFiscalSoftware::ArquivoRetorno() const {
    return QDir(pasta_).filePath(QStringLiteral("RETORNO.TXT"));
}

// Reads the file anew on each call and keeps no copy in memory. A change made to the returned
// value is lost unless it is passed to `grava`.
ImpressoraFiscalSoftware::Estado ImpressoraFiscalSoftware::estado() const {
    Estado e;
    const QString arquivo = QDir(pasta_).filePath(QStringLiteral("estado.ini"));
    if (!QFile::exists(arquivo))
        return e;
    QSettings s(arquivo, QSettings::IniFormat);
    e.diaAberto = s.value(QStringLiteral("dia/aberto")).toBool();
    // A date that is absent or unreadable becomes an invalid QDate, which equals no real day; the
    // checks against today rely on that.
    e.dataMovimento = QDate::fromString(s.value(QStringLiteral("dia/data")).toString(), Qt::ISODate);
    e.ultimaReducao =
        QDate::fromString(s.value(QStringLiteral("dia/ultima_reducao")).toString(), Qt::ISODate);
    e.reducoes = s.value(QStringLiteral("dia/reducoes")).toInt();
    e.operacoes = s.value(QStringLiteral("dia/operacoes")).toInt();
    e.abertura = LeDecimal(s, "valores/abertura");
    e.sangrias = LeDecimal(s, "valores/sangrias");
    e.suprimentos = LeDecimal(s, "valores/suprimentos");
    // An empty list keeps the forms `Estado` starts with.
    const QStringList formas = s.value(QStringLiteral("formas/programadas")).toStringList();
    if (!formas.isEmpty())
        e.formasPagamento = formas;
    // Here the presence of the key decides, not the content: an empty list of rates that was
    // programmed stays empty, and then every item sold is refused for its rate.
    if (s.contains(QStringLiteral("cupom/aliquotas")))
        e.aliquotas = s.value(QStringLiteral("cupom/aliquotas")).toStringList();
    e.contadorCupom = s.value(QStringLiteral("cupom/contador")).toInt();
    for (const QString& n : s.value(QStringLiteral("cupom/fechados")).toStringList())
        e.cuponsFechados << n.toInt();
    // The phase is stored as its number, so renumbering `FaseCupom` would change the meaning of
    // files already written.
    e.fase = FaseCupom(s.value(QStringLiteral("cupom/fase")).toInt());
    e.totalCupom = LeDecimal(s, "cupom/total");
    e.pagoCupom = LeDecimal(s, "cupom/pago");
    e.vinculadoAberto = s.value(QStringLiteral("cupom/vinculado")).toBool();
    e.st1 = s.value(QStringLiteral("status/st1")).toInt();
    e.st2 = s.value(QStringLiteral("status/st2")).toInt();
    e.horarioVerao = s.value(QStringLiteral("dia/horario_verao")).toBool();
    // The default matches the counter, which starts at 0 and is raised before use: the first
    // coupon is number 1.
    e.cooInicialDia = s.value(QStringLiteral("dia/coo_inicial"), 1).toInt();
    e.vendaBruta = LeDecimal(s, "valores/venda_bruta");
    e.cancelamentos = LeDecimal(s, "valores/cancelamentos");
    e.grandeTotal = LeDecimal(s, "valores/grande_total");
    e.totalUltimoCupom = LeDecimal(s, "cupom/total_ultimo");
    for (const QString& n : s.value(QStringLiteral("cupom/cancelados")).toStringList())
        e.cuponsCancelados << n.toInt();
    // One reduction a line: number;date;first coupon;last coupon;gross sales;cancellations.
    for (const QString& r : s.value(QStringLiteral("memoria/reducoes")).toStringList()) {
        // A record without exactly six fields is passed over, because the fields are read by
        // position below.
        const QStringList c = r.split(u';');
        if (c.size() != 6)
            continue;
        e.reducoesFeitas.append({c[0].toInt(), QDate::fromString(c[1], Qt::ISODate), c[2].toInt(),
                                 c[3].toInt(), Decimal::parse(c[4]).value_or(Decimal()),
                                 Decimal::parse(c[5]).value_or(Decimal())});
    }
    return e;
}

// Writes the whole state, not just what changed. A field added to `Estado` needs its key here and
// the same key in `estado`, or it falls back to its default at the next call.
void ImpressoraFiscalSoftware::grava(const Estado& e) const {
    // The forms and rates can be programmed before the port is opened, so the folder may not exist
    // yet.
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
    s.setValue(QStringLiteral("cupom/aliquotas"), e.aliquotas);
    s.setValue(QStringLiteral("cupom/contador"), e.contadorCupom);
    QStringList fechados;
    for (const int n : e.cuponsFechados)
        fechados << QString::number(n);
    s.setValue(QStringLiteral("cupom/fechados"), fechados);
    s.setValue(QStringLiteral("cupom/fase"), int(e.fase));
    s.setValue(QStringLiteral("cupom/total"), e.totalCupom.toString());
    s.setValue(QStringLiteral("cupom/pago"), e.pagoCupom.toString());
    s.setValue(QStringLiteral("cupom/vinculado"), e.vinculadoAberto);
    s.setValue(QStringLiteral("status/st1"), e.st1);
    s.setValue(QStringLiteral("status/st2"), e.st2);
    s.setValue(QStringLiteral("dia/horario_verao"), e.horarioVerao);
    s.setValue(QStringLiteral("dia/coo_inicial"), e.cooInicialDia);
    s.setValue(QStringLiteral("valores/venda_bruta"), e.vendaBruta.toString());
    s.setValue(QStringLiteral("valores/cancelamentos"), e.cancelamentos.toString());
    s.setValue(QStringLiteral("valores/grande_total"), e.grandeTotal.toString());
    s.setValue(QStringLiteral("cupom/total_ultimo"), e.totalUltimoCupom.toString());
    QStringList cancelados;
    for (const int n : e.cuponsCancelados)
        cancelados << QString::number(n);
    s.setValue(QStringLiteral("cupom/cancelados"), cancelados);
    QStringList reducoes;
    // The semicolon can separate the fields because numbers, ISO dates and plain decimals contain
    // none. The order must stay the one `estado` reads.
    for (const Reducao& r : e.reducoesFeitas)
        reducoes << QStringList{QString::number(r.numero),     r.data.toString(Qt::ISODate),
                                QString::number(r.cooInicial), QString::number(r.cooFinal),
                                r.vendaBruta.toString(),       r.cancelamentos.toString()}
                        .join(u';');
    s.setValue(QStringLiteral("memoria/reducoes"), reducoes);
    s.sync();
}

// The journal's lines, oldest first; empty when there is no file. One line is one call because
// `Rotulo` escapes line breaks.
QStringList ImpressoraFiscalSoftware::chamadas() const {
    QFile f(QDir(pasta_).filePath(QStringLiteral("chamadas.log")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Hands the code back unchanged so that a command can log and return in one statement. A journal
// that cannot be opened does not change the command's result.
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

// Takes the oldest queued answer for this call and uses it up; nullopt means the call behaves
// normally.
std::optional<int> ImpressoraFiscalSoftware::roteiro(Chamada chamada) {
    auto i = roteiros_.find(int(chamada));
    if (i == roteiros_.end() || i->isEmpty())
        return std::nullopt;
    const int codigo = i->takeFirst();
    return codigo;
}

// Adds to the end of the queue, so answers queued in several calls come out in that order. Zero or
// fewer times adds nothing.
void ImpressoraFiscalSoftware::respondaProximas(Chamada chamada, int codigo, int vezes) {
    for (int i = 0; i < vezes; ++i)
        roteiros_[int(chamada)].append(codigo);
}

// Stays in force for each status query until `limpaStatus`, even with the port closed. Only a
// queued answer for the query comes before it.
void ImpressoraFiscalSoftware::definaStatus(int ack, int st1, int st2) {
    status_ = std::array<int, 3>{ack, st1, st2};
}

void ImpressoraFiscalSoftware::limpaStatus() {
    status_.reset();
}

// Loads, changes one field and saves, so the day and the coupon in progress are kept. An empty
// list brings the starting forms back at the next load.
void ImpressoraFiscalSoftware::programaFormasPagamento(const QStringList& formas) {
    Estado e = estado();
    e.formasPagamento = formas;
    grava(e);
}

void ImpressoraFiscalSoftware::programaAliquotas(const QStringList& aliquotas) {
    Estado e = estado();
    e.aliquotas = aliquotas;
    grava(e);
}

// A queued code also decides whether the port counts as open, so a queued failure makes the
// following commands fail with 0. When the folder cannot be made, the call returns without
// logging, since the journal would live in that same folder.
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
    // Date and time come from one reading of the clock, so they cannot fall on different sides of
    // midnight. On a failure or a queued answer both texts stay as the caller passed them.
    const QDateTime agora = Clock::realNow();
    data = agora.toString(QStringLiteral("ddMMyy"));
    hora = agora.toString(QStringLiteral("HHmmss"));
    return registra(rotulo, kOk);
}

// The sources are tried in order: queued answer, forced status, closed port, saved state. A queued
// answer leaves the three values untouched; through `Bematech_FI_RetornoImpressora` they are then
// 0, which reads as not acknowledged.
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
    const Estado e = estado();
    ack = kAck;
    st1 = e.st1;
    // The flag in memory is added because `movimento` and `FechamentoDoDia` refuse without saving,
    // so the saved ST2 knows nothing of their refusal.
    st2 = e.st2 | (naoExecutado_ ? kST2NaoExecutado : 0);
    return kOk;
}

// Common body of opening, withdrawal and supply; `destino` names the total that receives the
// amount. The order of the checks decides which code is answered when several things are wrong:
// port, amount, payment form, day already closed. A null `forma` skips the form check.
int ImpressoraFiscalSoftware::movimento(const QString& rotulo, const QString& valor, bool aceitaZero,
                                        const QString* forma, Decimal Estado::*destino, bool abreDia) {
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    const auto v = LeValor(valor);
    // "0,00" is accepted only from the opening, where the drawer may start empty; a withdrawal of
    // "0,00" answers -2.
    if (!v || v->isNegative() || (v->isZero() && !aceitaZero))
        return registra(rotulo, kParametroInvalido);
    Estado e = estado();
    if (forma && !e.formasPagamento.contains(*forma))
        return registra(rotulo, kFormaNaoProgramada);
    const QDate hoje = Clock::realNow().date();
    // Once today's reduction is done, nothing more is booked until the date changes.
    naoExecutado_ = e.ultimaReducao.isValid() && e.ultimaReducao == hoje;
    if (naoExecutado_)
        return registra(rotulo, kNaoExecutado);
    // The first movement after a reduction opens the day by itself with totals at zero. If the day
    // is still open from an earlier date, only an explicit opening clears the totals; a withdrawal
    // or supply keeps them and moves the date on.
    if (!e.diaAberto || e.dataMovimento != hoje) {
        if (!e.diaAberto || abreDia) {
            e.abertura = Decimal();
            e.sangrias = Decimal();
            e.suprimentos = Decimal();
        }
        e.diaAberto = true;
        e.dataMovimento = hoje;
    }
    // The opening adds up as well: 100,00 and then 50,00 on the same day leave 150,00.
    e.*destino += *v;
    ++e.operacoes;
    e.st1 = e.st2 = 0;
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

// Allowed once per date, and only with the coupon and the linked receipt closed. Refusals do not
// write the state file; they show only through the flag in memory.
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
    if (e.fase != FaseCupom::Fechado || e.vinculadoAberto) {
        naoExecutado_ = true;
        return registra(rotulo, kNaoExecutado);
    }
    e.diaAberto = false;
    e.st1 = e.st2 = 0;
    e.ultimaReducao = hoje;
    ++e.reducoes;
    ++e.operacoes;
    // The record takes the coupon range and totals before they are reset. With a first coupon of 1
    // and a counter at 5 it covers 1 to 5, and the next day starts at 6.
    e.reducoesFeitas.append(
        {e.reducoes, hoje, e.cooInicialDia, e.contadorCupom, e.vendaBruta, e.cancelamentos});
    // Must run before the resets below, as it is given the state with the day's sales still in it.
    imprime(LinhasReducaoZ(e, Clock::realNow()));
    e.cooInicialDia = e.contadorCupom + 1;
    // The grand total runs on across days. Opening, withdrawals and supplies are left as they are,
    // because `movimento` clears them when the next day opens.
    e.vendaBruta = e.cancelamentos = Decimal();
    grava(e);
    return registra(rotulo, kOk);
}

// Common frame of the coupon commands: queued answer, port, then `faz` on a copy of the state.
// `faz` may change its copy freely before refusing, because a refusal throws those changes away.
// What it returns is both logged and answered.
int ImpressoraFiscalSoftware::cupom(const QString& rotulo, Chamada chamada,
                                    const std::function<int(Estado&)>& faz) {
    if (const auto r = roteiro(chamada))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    Estado e = estado();
    Estado depois = e;
    // Each command starts with clean flags, so the status read afterwards tells about this command
    // and not an earlier one.
    depois.st1 = depois.st2 = 0;
    naoExecutado_ = false;
    const int r = faz(depois);
    if (r != kOk) {
        // A refused command changes nothing but the status it reports.
        e.st1 = depois.st1;
        // Only code -1 sets "Comando não executado"; a bad parameter (-2) or an unknown rate (-3)
        // is told by the code alone.
        e.st2 = depois.st2 | (r == kNaoExecutado ? kST2NaoExecutado : 0);
        depois = e;
    } else {
        // Counts each accepted command, `NumeroCupom` included.
        ++depois.operacoes;
    }
    grava(depois);
    return registra(rotulo, r);
}

int ImpressoraFiscalSoftware::AbreCupom(const QByteArray& cpfCnpj) {
    return cupom(Rotulo("Bematech_FI_AbreCupom", Textos({cpfCnpj})), Chamada::AbreCupom, [&](Estado& e) {
        if (e.fase != FaseCupom::Fechado) {
            // The printer takes the command and reports the coupon already open.
            e.st1 = kST1CupomAberto;
            // Success makes `cupom` save the flag set above; the open coupon keeps its number,
            // phase and total.
            return kOk;
        }
        if (e.vinculadoAberto)
            return kNaoExecutado;
        // The text is CP1252, one byte a character, so this allows 29 characters.
        if (cpfCnpj.size() > 29)
            return kParametroInvalido;
        // The number is given at the opening, so `NumeroCupom` already answers it while the coupon
        // is being filled.
        ++e.contadorCupom;
        e.fase = FaseCupom::Itens;
        e.totalCupom = e.pagoCupom = Decimal();
        return kOk;
    });
}

int ImpressoraFiscalSoftware::VendeItem(const QByteArray& codigo, const QByteArray& descricao,
                                        const QByteArray& aliquota, const QByteArray& tipoQuantidade,
                                        const QByteArray& quantidade, int casasDecimais,
                                        const QByteArray& valor, const QByteArray& tipoDesconto,
                                        const QByteArray& desconto) {
    const QString rotulo = Rotulo("Bematech_FI_VendeItem",
                                  Textos({codigo, descricao, aliquota, tipoQuantidade, quantidade,
                                          QByteArray::number(casasDecimais), valor, tipoDesconto, desconto}));
    return cupom(rotulo, Chamada::VendeItem, [&](Estado& e) {
        // Items are taken only before the subtotal; after `IniciaFechamentoCupom` the total no
        // longer grows by sales.
        if (e.fase != FaseCupom::Itens)
            return kNaoExecutado;
        const bool inteira = tipoQuantidade == "I";
        // The two type arguments choose the expected forms: "F" needs three decimals in the
        // quantity ("1,500" passes, "1,5" does not), "I" up to four digits, and the price needs as
        // many decimals as `casasDecimais` says.
        const bool ok = !codigo.isEmpty() && codigo.size() <= 13 && descricao.size() <= 29 &&
                        (inteira || tipoQuantidade == "F") &&
                        Forma(quantidade, inteira ? "[0-9]{1,4}" : "[0-9]{1,4},[0-9]{3}") &&
                        (casasDecimais == 2 || casasDecimais == 3) &&
                        Forma(valor, casasDecimais == 2 ? "[0-9]+,[0-9]{2}" : "[0-9]+,[0-9]{3}") &&
                        (tipoDesconto == "$" || tipoDesconto == "%") &&
                        (desconto == "0" || Forma(desconto, "[0-9]+,[0-9]{2}"));
        if (!ok)
            return kParametroInvalido;
        // Rates are compared as text, so the argument must be written just as it was programmed.
        if (!e.aliquotas.contains(QString::fromLatin1(aliquota)))
            return kAliquotaNaoProgramada;
        // Each item is rounded before it is added, so the total is the sum of the rounded items:
        // 1,500 at 2,35 is 3.525 and adds 3.52.
        e.totalCupom += (Numero(quantidade) * Numero(valor)).rounded(2, Rounding::HalfEven);
        return kOk;
    });
}

// Needs at least one item with value, then applies the increase or discount once and moves on to
// the subtotal phase, which keeps a second call out.
int ImpressoraFiscalSoftware::IniciaFechamentoCupom(const QByteArray& acrescimoDesconto,
                                                    const QByteArray& tipo, const QByteArray& valor) {
    const QString rotulo =
        Rotulo("Bematech_FI_IniciaFechamentoCupom", Textos({acrescimoDesconto, tipo, valor}));
    return cupom(rotulo, Chamada::IniciaFechamentoCupom, [&](Estado& e) {
        if (e.fase != FaseCupom::Itens || e.totalCupom <= Decimal())
            return kNaoExecutado;
        if ((acrescimoDesconto != "A" && acrescimoDesconto != "D") || tipo != "$" ||
            (valor != "0" && !Forma(valor, "[0-9]+,[0-9]{2}")))
            return kParametroInvalido;
        const Decimal v = Numero(valor);
        // The total must stay above zero: on 10,00 a discount of 10,00 is refused, while 9,99
        // leaves 0,01.
        if (acrescimoDesconto == "D" && v >= e.totalCupom)
            return kParametroInvalido;
        e.totalCupom = acrescimoDesconto == "A" ? e.totalCupom + v : e.totalCupom - v;
        e.fase = FaseCupom::Subtotal;
        return kOk;
    });
}

// May be called several times for a coupon paid in parts: 20,00 and then 5,00 make 25,00 paid.
int ImpressoraFiscalSoftware::EfetuaFormaPagamento(const QByteArray& forma, const QByteArray& valor) {
    const QString rotulo = Rotulo("Bematech_FI_EfetuaFormaPagamento", Textos({forma, valor}));
    return cupom(rotulo, Chamada::EfetuaFormaPagamento, [&](Estado& e) {
        if (e.fase != FaseCupom::Subtotal && e.fase != FaseCupom::Pagamento)
            return kNaoExecutado;
        const auto v = LeValor(QString::fromLatin1(valor));
        if (!v || *v <= Decimal())
            return kParametroInvalido;
        // The stored forms are Unicode, so the bytes are decoded first; otherwise a name with
        // accents would not match.
        if (!e.formasPagamento.contains(DeCP1252(forma)))
            return kFormaNaoProgramada;
        e.pagoCupom += *v;
        e.fase = FaseCupom::Pagamento;
        return kOk;
    });
}

// Needs at least one payment. Only here do the sales reach the day's and the grand total, so a
// coupon left open counts in neither.
int ImpressoraFiscalSoftware::TerminaFechamentoCupom(const QByteArray& mensagem) {
    const QString rotulo = Rotulo("Bematech_FI_TerminaFechamentoCupom", Textos({mensagem}));
    return cupom(rotulo, Chamada::TerminaFechamentoCupom, [&](Estado& e) {
        if (e.fase != FaseCupom::Pagamento)
            return kNaoExecutado;
        e.cuponsFechados << e.contadorCupom;
        e.vendaBruta += e.totalCupom;
        e.grandeTotal += e.totalCupom;
        // Copied before the total is cleared two lines below.
        e.totalUltimoCupom = e.totalCupom;
        e.fase = FaseCupom::Fechado;
        e.totalCupom = e.pagoCupom = Decimal();
        return kOk;
    });
}

// Pads to six digits, 42 giving "000042"; a longer number is not cut. It works in any phase, but
// since it runs through `cupom` it also clears the flags of the command before.
int ImpressoraFiscalSoftware::NumeroCupom(QByteArray& numero) {
    const QString rotulo = Rotulo("Bematech_FI_NumeroCupom", {});
    return cupom(rotulo, Chamada::NumeroCupom, [&](Estado& e) {
        numero = QByteArray::number(e.contadorCupom).rightJustified(6, '0');
        return kOk;
    });
}

// Opens the receipt linked to the latest closed coupon. It needs no coupon in progress, no other
// linked receipt open and at least one coupon closed.
int ImpressoraFiscalSoftware::AbreComprovanteNaoFiscalVinculado(const QByteArray& forma,
                                                                const QByteArray& valor,
                                                                const QByteArray& numeroCupom) {
    const QString rotulo =
        Rotulo("Bematech_FI_AbreComprovanteNaoFiscalVinculado", Textos({forma, valor, numeroCupom}));
    return cupom(rotulo, Chamada::AbreComprovanteNaoFiscalVinculado, [&](Estado& e) {
        if (e.fase != FaseCupom::Fechado || e.vinculadoAberto || e.cuponsFechados.isEmpty())
            return kNaoExecutado;
        bool inteiro = false;
        // Reads the text of `NumeroCupom` directly: "000042" is 42 in base ten.
        const int n = numeroCupom.trimmed().toInt(&inteiro);
        const auto v = LeValor(QString::fromLatin1(valor));
        if (!inteiro || !v || *v <= Decimal())
            return kParametroInvalido;
        if (!e.formasPagamento.contains(DeCP1252(forma)))
            return kFormaNaoProgramada;
        // Only the last closed coupon can have a receipt; an older number is refused as not
        // executed.
        if (n != e.cuponsFechados.last())
            return kNaoExecutado;
        e.vinculadoAberto = true;
        return kOk;
    });
}

// The text is kept only in the journal; the state just has to show a linked receipt open.
int ImpressoraFiscalSoftware::UsaComprovanteNaoFiscalVinculado(const QByteArray& texto) {
    const QString rotulo = Rotulo("Bematech_FI_UsaComprovanteNaoFiscalVinculado", Textos({texto}));
    return cupom(rotulo, Chamada::UsaComprovanteNaoFiscalVinculado,
                 [&](Estado& e) { return e.vinculadoAberto ? kOk : kNaoExecutado; });
}

// Until this succeeds, `AbreCupom` and `FechamentoDoDia` refuse.
int ImpressoraFiscalSoftware::FechaComprovanteNaoFiscalVinculado() {
    const QString rotulo = Rotulo("Bematech_FI_FechaComprovanteNaoFiscalVinculado", {});
    return cupom(rotulo, Chamada::FechaComprovanteNaoFiscalVinculado, [&](Estado& e) {
        if (!e.vinculadoAberto)
            return kNaoExecutado;
        e.vinculadoAberto = false;
        return kOk;
    });
}

// Does not go through `cupom`: it only reads, so the flags of the last command and the operation
// counter stay as they were.
int ImpressoraFiscalSoftware::RetornoAliquotas(QByteArray& aliquotas) {
    const QString rotulo = Rotulo("Bematech_FI_RetornoAliquotas", {});
    if (const auto r = roteiro(Chamada::RetornoAliquotas))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    // Always 79 characters: shorter lists are filled with blanks and longer ones cut. Three rates
    // of four characters take 14 and get 65 blanks; sixteen of them with their fifteen commas fill
    // it exactly.
    aliquotas = estado().aliquotas.join(u',').toLatin1().leftJustified(79, ' ', true);
    return registra(rotulo, kOk);
}

} // namespace tulvar::fiscal
