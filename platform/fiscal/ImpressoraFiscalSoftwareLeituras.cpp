// The software fiscal printer's own menu: readings, reports, the drawer, daylight saving and the
// coupon cancellation.

#include "platform/core/Clock.h"
#include "platform/fiscal/BobinaECF.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace tulvar::fiscal {

namespace {

constexpr int kOk = 1;
constexpr int kComunicacao = 0;
constexpr int kNaoExecutado = -1;
constexpr int kParametroInvalido = -2;
constexpr int kErroArquivo = -8;
// A value for the st2 status byte, not an answer code: the command that sets it still answers kOk.
constexpr int kST2CancelamentoNaoPermitido = 4;

// The pattern fixes the digit counts and QDate checks the calendar: 31/02/2024 fits the pattern
// but is no valid date, so the result is empty.
std::optional<QDate> Data(const QByteArray& texto) {
    static const QRegularExpression forma(QStringLiteral("^[0-9]{2}/[0-9]{2}/[0-9]{4}$"));
    const QString t = QString::fromLatin1(texto);
    if (!forma.match(t).hasMatch())
        return std::nullopt;
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// Four digits at most keep toInt within range; leading zeros are accepted, so "0007" gives 7.
std::optional<int> NumeroReducao(const QByteArray& texto) {
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,4}$"));
    if (!forma.match(QString::fromLatin1(texto)).hasMatch())
        return std::nullopt;
    return texto.toInt();
}

} // namespace

// A tape file that cannot be opened reads as an empty tape. Blank lines printed are dropped here,
// so the list can be shorter than the file.
QStringList ImpressoraFiscalSoftware::bobina() const {
    QFile f(QDir(pasta_).filePath(QStringLiteral("bobina.txt")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void ImpressoraFiscalSoftware::imprime(const QStringList& linhas) const {
    // Opening a file does not create its folder, so the folder has to be made first.
    QDir().mkpath(pasta_);
    QFile f(QDir(pasta_).filePath(QStringLiteral("bobina.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString& l : linhas)
        out << l << '\n';
}

// A scripted answer wins even over a closed port. After the checks, `faz` works on a copy of the
// state that is saved only when it answers kOk, so it may change the copy freely and a refusal
// leaves the stored state as it was.
int ImpressoraFiscalSoftware::relatorio(const QString& rotulo, Chamada chamada,
                                        const std::function<int(Estado&)>& faz) {
    if (const auto r = roteiro(chamada))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    Estado e = estado();
    // Nothing of the printer's menu runs in the middle of a coupon.
    naoExecutado_ = e.fase != FaseCupom::Fechado || e.vinculadoAberto;
    if (naoExecutado_)
        return registra(rotulo, kNaoExecutado);
    const int r = faz(e);
    // Only a success clears the status bytes and counts as an operation; a bad parameter or file
    // error does neither.
    if (r == kOk) {
        e.st1 = e.st2 = 0;
        ++e.operacoes;
        grava(e);
    }
    return registra(rotulo, r);
}

int ImpressoraFiscalSoftware::LeituraX() {
    return relatorio(Rotulo("Bematech_FI_LeituraX", {}), Chamada::LeituraX, [this](Estado& e) {
        imprime(LinhasLeituraX(e, Clock::realNow()));
        return kOk;
    });
}

// Does not go through relatorio: the drawer opens in the middle of a coupon too, and neither the
// stored state nor the operation count changes.
int ImpressoraFiscalSoftware::AcionaGaveta() {
    const QString rotulo = Rotulo("Bematech_FI_AcionaGaveta", {});
    if (const auto r = roteiro(Chamada::AcionaGaveta))
        return registra(rotulo, *r);
    return registra(rotulo, portaAberta_ ? kOk : kComunicacao);
}

int ImpressoraFiscalSoftware::ProgramaHorarioVerao() {
    return relatorio(Rotulo("Bematech_FI_ProgramaHorarioVerao", {}), Chamada::ProgramaHorarioVerao,
                     [](Estado& e) {
                         // A toggle, so a second successful call restores the former setting;
                         // relatorio saves it.
                         e.horarioVerao = !e.horarioVerao;
                         return kOk;
                     });
}

int ImpressoraFiscalSoftware::LeituraMemoriaFiscalData(const QByteArray& de, const QByteArray& ate) {
    const QString rotulo = Rotulo("Bematech_FI_LeituraMemoriaFiscalData", Textos({de, ate}));
    // Capturing by reference works because relatorio runs the lambda before it returns.
    return relatorio(rotulo, Chamada::LeituraMemoriaFiscalData, [&](Estado& e) {
        const auto inicio = Data(de), fim = Data(ate);
        // Equal dates are a valid one-day period; only an end before the start is refused.
        if (!inicio || !fim || *fim < *inicio)
            return kParametroInvalido;
        QList<Reducao> r;
        for (const Reducao& z : e.reducoesFeitas)
            if (z.data >= *inicio && z.data <= *fim)
                r << z;
        // A period without reductions still prints its heading data and answers kOk, with an empty
        // list passed on.
        imprime(LinhasMemoriaFiscal(
            r, QStringLiteral("Período: %1 a %2").arg(QString::fromLatin1(de), QString::fromLatin1(ate)),
            Clock::realNow()));
        return kOk;
    });
}

int ImpressoraFiscalSoftware::LeituraMemoriaFiscalReducao(const QByteArray& de, const QByteArray& ate) {
    const QString rotulo = Rotulo("Bematech_FI_LeituraMemoriaFiscalReducao", Textos({de, ate}));
    return relatorio(rotulo, Chamada::LeituraMemoriaFiscalReducao, [&](Estado& e) {
        const auto inicio = NumeroReducao(de), fim = NumeroReducao(ate);
        // The bounds are compared as numbers, so "2" to "10" is a valid range, which a comparison
        // of texts would refuse.
        if (!inicio || !fim || *fim < *inicio)
            return kParametroInvalido;
        QList<ImpressoraFiscalSoftware::Reducao> r;
        for (const auto& z : e.reducoesFeitas)
            if (z.numero >= *inicio && z.numero <= *fim)
                r << z;
        imprime(LinhasMemoriaFiscal(r, QStringLiteral("Reduções: %1 a %2").arg(*inicio).arg(*fim),
                                    Clock::realNow()));
        return kOk;
    });
}

int ImpressoraFiscalSoftware::RelatorioTipo60Mestre() {
    return relatorio(Rotulo("Bematech_FI_RelatorioTipo60Mestre", {}), Chamada::RelatorioTipo60Mestre,
                     [this](Estado& e) {
                         // An open fiscal day may have begun on an earlier date, so its own date
                         // goes before the computer's.
                         const QDate dia = e.diaAberto ? e.dataMovimento : Clock::realNow().date();
                         QFile f(ArquivoRetorno());
                         // Truncate makes each report replace the one before. Without the Text
                         // flag the "\r\n" is written as it stands on every platform.
                         if (!QDir().mkpath(pasta_) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                             return kErroArquivo;
                         const QByteArray linha = RegistroTipo60Mestre(e, dia).toLatin1() + "\r\n";
                         // A short write answers kErroArquivo, and relatorio then leaves the state
                         // unsaved.
                         return f.write(linha) == linha.size() ? kOk : kErroArquivo;
                     });
}

// Has its own checks instead of relatorio's, because relatorio refuses while a coupon is open and
// that is the first case to cancel here.
int ImpressoraFiscalSoftware::CancelaCupom() {
    const QString rotulo = Rotulo("Bematech_FI_CancelaCupom", {});
    if (const auto r = roteiro(Chamada::CancelaCupom))
        return registra(rotulo, *r);
    if (!portaAberta_)
        return registra(rotulo, kComunicacao);
    Estado e = estado();
    naoExecutado_ = false;
    e.st1 = e.st2 = 0;
    int cancelado = 0;
    if (e.fase != FaseCupom::Fechado) {
        // The open coupon bears the counter's number. It was never closed, so cancelamentos stays
        // as it is. If 12 is cancelled here after 11 was closed, a second call finds 11 last in
        // cuponsFechados against a counter of 12 and cancels nothing.
        cancelado = e.contadorCupom;
        e.fase = FaseCupom::Fechado;
        e.totalCupom = e.pagoCupom = Decimal();
    } else if (!e.vinculadoAberto && !e.cuponsFechados.isEmpty() &&
               e.cuponsFechados.last() == e.contadorCupom && e.contadorCupom >= e.cooInicialDia &&
               !e.cuponsCancelados.contains(e.contadorCupom)) {
        // The last coupon closed, still in the open day and with nothing printed after it.
        cancelado = e.contadorCupom;
        // The amount is added to the cancellations and vendaBruta is not reduced, so the day keeps
        // gross sales and cancellations apart. With the counter at 12, coupon 12 closed last and
        // the day begun at 10, coupon 12 qualifies; had the day begun at 13, it would not.
        e.cancelamentos += e.totalUltimoCupom;
    }
    // Zero means that neither branch found a coupon.
    if (cancelado == 0) {
        // The printer takes the command and reports that it may not cancel.
        e.st2 = kST2CancelamentoNaoPermitido;
        // Saved even though nothing was cancelled, so that the status byte is kept; operacoes does
        // not rise.
        grava(e);
        return registra(rotulo, kOk);
    }
    // This entry is what stops the same closed coupon from being cancelled twice.
    e.cuponsCancelados << cancelado;
    ++e.operacoes;
    // The number is padded to six digits: 12 prints as 000012.
    imprime({QStringLiteral("CUPOM %1 CANCELADO").arg(QString::number(cancelado).rightJustified(6, u'0'))});
    grava(e);
    return registra(rotulo, kOk);
}

int ImpressoraFiscalSoftware::RelatorioGerencial(const QByteArray& texto) {
    const QString rotulo = Rotulo("Bematech_FI_RelatorioGerencial", Textos({texto}));
    return relatorio(rotulo, Chamada::RelatorioGerencial, [&](Estado&) {
        QString t = DeCP1252(texto);
        // Drops one final line break, which split would turn into an extra empty line: "A\nB\n"
        // prints two lines, while "A\n\n" keeps its blank one.
        if (t.endsWith(u'\n'))
            t.chop(1);
        imprime(t.split(u'\n'));
        return kOk;
    });
}

} // namespace tulvar::fiscal
