/*
 * Walks a CNAB 400 remittance record by record and returns the first departure from the expected
 * structure as a Portuguese message, or an empty string. The general checks on a record (ending,
 * length, characters, sequence number) come before those of its type, since the latter read fixed
 * positions. The count and the sum are compared after the loop, so a bad record is reported ahead
 * of a wrong total.
 */
#include "tests/support/ChecagemCnab400.h"

#include <QDate>
#include <QFile>

namespace tulvar::test {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

bool SoDigitos(const QByteArray& b) {
    if (b.isEmpty())
        return false;
    for (const char ch : b)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// Positions as the layouts give them: 1-based, inclusive.
QByteArray Campo(const QByteArray& r, int de, int ate) {
    // Campo(r, 395, 400) becomes mid(394, 6).
    return r.mid(de - 1, ate - de + 1);
}

// Day, month and a two-digit year taken as 20xx: "290226" is refused because 2026 has no 29
// February.
bool DataValida(const QByteArray& ddmmaa) {
    return SoDigitos(ddmmaa) &&
           QDate(2000 + ddmmaa.mid(4, 2).toInt(), ddmmaa.mid(2, 2).toInt(), ddmmaa.left(2).toInt()).isValid();
}

} // namespace

QString ProblemaRemessaCnab400(const QByteArray& arquivo, const RemessaEsperada& e) {
    if (!arquivo.endsWith("\r\n"))
        return S("o arquivo não termina em CR LF");
    // The closing CR LF is cut first; otherwise split would give an empty extra record at the end.
    const QList<QByteArray> registros = arquivo.left(arquivo.size() - 2).split('\n');
    if (registros.size() < 3)
        return S("o arquivo tem %1 registros; são ao menos header, um detalhe e trailer")
            .arg(registros.size());
    int detalhes = 0;
    Decimal soma;
    char anterior = 0;
    for (int i = 0; i < registros.size(); ++i) {
        QByteArray r = registros.at(i);
        const QString onde = S("registro %1: ").arg(i + 1);
        // The last record lost its CR in the cut above, so it is exempt.
        if (i + 1 < registros.size() && !r.endsWith('\r'))
            return onde + S("termina sem CR antes do LF");
        if (r.endsWith('\r'))
            r.chop(1);
        if (r.size() != 400)
            return onde + S("tem %1 caracteres").arg(r.size());
        // A byte above 0x7f fails whether char is signed (negative, so below 0x20) or not (above
        // 0x7e); uchar makes the message show it as 128 to 255.
        for (const char ch : r)
            if (ch < 0x20 || ch > 0x7e)
                return onde + S("tem o caractere %1 fora do ASCII imprimível").arg(int(uchar(ch)));
        if (Campo(r, 395, 400) != QByteArray::number(i + 1).rightJustified(6, '0'))
            return onde + S("tem o número sequencial %1").arg(QString::fromLatin1(Campo(r, 395, 400)));
        const char tipo = r.at(0);
        if (i == 0) {
            if (!r.startsWith("01REMESSA01COBRANCA       "))
                return onde + S("não é um header de remessa: %1").arg(QString::fromLatin1(r.left(26)));
            if (Campo(r, 77, 79) != e.banco)
                return onde + S("é do banco %1").arg(QString::fromLatin1(Campo(r, 77, 79)));
            if (!DataValida(Campo(r, 95, 100)))
                return onde + S("tem a data do arquivo inválida");
        } else if (i + 1 == registros.size()) {
            if (tipo != '9')
                return onde + S("é o último, mas não é um trailer");
        } else if (tipo == e.tipoDetalhe) {
            ++detalhes;
            if (!DataValida(Campo(r, 121, 126)))
                return onde + S("tem o vencimento inválido");
            if (!SoDigitos(Campo(r, 127, 139)))
                return onde + S("tem o valor com outros caracteres que dígitos");
            // Thirteen digits fit a long long, so the conversion cannot overflow.
            soma += Decimal(Campo(r, 127, 139).toLongLong(), 2);
        } else if (e.tiposExtras.contains(tipo)) {
            // An extra may follow a detail or another extra: with "2" allowed and details of type
            // 1, the order 1, 2, 2 passes, while a 2 straight after the header is refused.
            if (anterior != e.tipoDetalhe && !e.tiposExtras.contains(anterior))
                return onde + S("do tipo %1 não segue um detalhe").arg(QLatin1Char(tipo));
        } else
            return onde + S("é do tipo %1").arg(QLatin1Char(tipo));
        anterior = tipo;
    }
    if (detalhes != e.titulos)
        return S("o arquivo tem %1 detalhes; os títulos eram %2").arg(detalhes).arg(e.titulos);
    if (soma != e.total)
        return S("os detalhes somam %1; os títulos, %2").arg(soma.toString(), e.total.toString());
    return QString();
}

QString ProblemaArquivoRemessa(const QString& caminho, const RemessaEsperada& e) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return S("o arquivo %1 não pôde ser aberto").arg(caminho);
    const QString p = ProblemaRemessaCnab400(f.readAll(), e);
    return p.isEmpty() ? p : caminho + S(": ") + p;
}

} // namespace tulvar::test
