/*
 * Checks and builds digit-based identifiers and converts dates to and from text. The two
 * tax-number checks copy the leading digits to a local array, build two weighted sums in one pass
 * and compare the resulting check digits with the text. GerarCodigo reads the date out of the
 * previous number through toDate, which ValidarData also uses, and ian13 appends a check digit to
 * a number of that form. No state passes from one call to the next; the current date is read from
 * tulvar::Clock when needed.
 */
#include "shell/funcoes_validacao.h"

#include "platform/core/Clock.h"
#include "platform/fiscal/Formato.h"
#include "shell/funcoes_texto.h"

#include <QHash>

#include <limits>

namespace {

// The caller must make sure that s has at least count characters. On false, out may be partly
// filled.
bool digitsAt(const QString& s, int count, int* out) {
    for (int i = 0; i < count; ++i) {
        const QChar c = s[i];
        if (c < u'0' || c > u'9')
            return false;
        out[i] = c.unicode() - u'0';
    }
    return true;
}

// A check digit of the tax numbers: 0 when the remainder is below 2, else 11 minus it.
int checkDigit(int sum) {
    // A sum of 162 leaves 8 and gives 3. Remainders 0 and 1 would give 11 and 10, which are not
    // single digits, so both become 0.
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

bool isDigit(QChar c, int expected) {
    return c == QChar(u'0' + expected);
}

// Dates of the program's format, read as the date conversion of every screen reads them:
// "5/3/2019" as well as "05/03/2019", a two-digit year within fifty years of today, and a
// missing year as the current one.
QDate toDate(const QString& text) {
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 2 && parts.size() != 3)
        return QDate();
    bool okD = false, okM = false, okA = true;
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM);
    const int anoAtual = tulvar::Clock::today().year();
    int a = anoAtual;
    if (parts.size() == 3) {
        const QString anoTexto = parts[2];
        // VerificaNumero accepts an empty text, so an empty day or month passes here and is
        // refused through okD or okM.
        if (anoTexto.isEmpty() || anoTexto.size() > 4 || !VerificaNumero(anoTexto) ||
            !VerificaNumero(parts[0]) || !VerificaNumero(parts[1]))
            return QDate();
        a = anoTexto.toInt(&okA);
        if (anoTexto.size() <= 2) {
            const int inicio = anoAtual - 50;
            // With 2024 as the current year, inicio is 1974 and the century added is 1900: "74"
            // stays 1974, while "73" gives 1973, falls below inicio and becomes 2073.
            a += inicio - inicio % 100;
            if (a < inicio)
                a += 100;
        }
    }
    if (!okD || !okM || !okA)
        return QDate();
    return QDate(a, m, d);
}

} // namespace

bool ValidaCPF(const QString& NumeroCPF) {
    if (NumeroCPF.size() < 11)
        return false;
    int c[9];
    if (!digitsAt(NumeroCPF, 9, c))
        return false;
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 9; ++i) {
        s1 += (10 - i) * c[i];
        s2 += (11 - i) * c[i];
    }
    const int d1 = checkDigit(s1);
    // The first check digit enters the second sum with weight 2. For 123456789, s1 is 210 and d1
    // is 0; s2 is 255, which leaves 2, so d2 is 9.
    const int d2 = checkDigit(s2 + 2 * d1);
    return isDigit(NumeroCPF[9], d1) && isDigit(NumeroCPF[10], d2);
}

bool ValidaCGC(const QString& NumeroCGC) {
    if (NumeroCGC.size() < 14)
        return false;
    int c[12];
    if (!digitsAt(NumeroCGC, 12, c))
        return false;
    static const int p1[12] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int p2[12] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3};
    int s1 = 0, s2 = 0;
    for (int i = 0; i < 12; ++i) {
        s1 += p1[i] * c[i];
        s2 += p2[i] * c[i];
    }
    const int d1 = checkDigit(s1);
    const int d2 = checkDigit(s2 + 2 * d1);
    return isDigit(NumeroCGC[12], d1) && isDigit(NumeroCGC[13], d2);
}

std::int64_t GerarCodigo(std::int64_t nNumero) {
    const QDate hoje = tulvar::Clock::today();
    int contador = 0;
    if (nNumero != 0) {
        const QString t = QString::number(nNumero);
        // 202403150007 becomes "15/03/2024". The counter is taken from the four places after the
        // date, so a check digit behind them is ignored.
        const QString dataTexto = t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(0, 4);
        const QDate data = toDate(dataTexto);
        if (!data.isValid())
            throw ErroConversao(QStringLiteral("\"%1\" não é uma data válida no número de protocolo %2")
                                    .arg(dataTexto)
                                    .arg(nNumero)
                                    .toStdString());
        // A last number from another day leaves the counter at 0, so the new day starts at 0001.
        if (data == hoje)
            contador = t.mid(8, 4).toInt();
    }
    if (contador + 1 > 9999)
        throw ErroConversao("O contador diário do número de protocolo passou de 9999");
    const QString codigo = StrZero(hoje.year(), 4) + StrZero(hoje.month(), 2) + StrZero(hoje.day(), 2) +
                           StrZero(contador + 1, 4);
    return codigo.toLongLong();
}

std::int64_t ian13(std::int64_t nNumero) {
    const QString t = QString::number(nNumero);
    int c[12];
    if (t.size() < 12 || !digitsAt(t, 12, c))
        throw ErroConversao(
            QStringLiteral("O número %1 não tem os 12 dígitos do código").arg(nNumero).toStdString());
    // Weights alternate 1 and 3 from the left. For 202403150007 the sum is 5 + 3 * 19 = 62, so the
    // digit is 8.
    int soma = 0;
    for (int i = 0; i < 12; ++i)
        soma += c[i] * (i % 2 == 0 ? 1 : 3);
    const int digito = soma % 10 == 0 ? 0 : 10 - soma % 10;
    bool ok = false;
    // The conversion fails when the extra digit takes the number beyond 64 bits.
    const std::int64_t r = QString(t + QChar(u'0' + digito)).toLongLong(&ok);
    if (!ok)
        throw ErroConversao(
            QStringLiteral("O número %1 é grande demais para o código").arg(nNumero).toStdString());
    return r;
}

int UFToInt(const QString& pUF) {
    return tulvar::fiscal::CodigoUF(pUF);
}

int Dia(const QDate& Data) {
    return Data.day();
}
int Mes(const QDate& Data) {
    return Data.month();
}
int Ano(const QDate& Data) {
    return Data.year();
}

const QStringList& MonthStr() {
    static const QStringList meses = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return meses;
}

QString MesExtenso(int mes) {
    return mes >= 1 && mes <= 12 ? MonthStr()[mes - 1] : QString();
}

int UltimoDiaMes(const QDate& Data) {
    // Stepping back from the first of the next month handles leap years: any day of February 2024
    // gives 29.
    const QDate primeiroSeguinte = QDate(Data.year(), Data.month(), 1).addMonths(1);
    return primeiroSeguinte.addDays(-1).day();
}

bool ValidarData(const QString& Data) {
    return toDate(Data).isValid();
}

QString DataTexto(const QDate& Data) {
    return StrZero(Data.year(), 4) + StrZero(Data.month(), 2) + StrZero(Data.day(), 2);
}
