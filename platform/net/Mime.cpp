/*
 * Builds the complete text of an HTML e-mail with attachments, ready to be sent. MontaMime writes
 * the headers, then the HTML body and each attachment as base64 parts between boundary lines.
 * Header values go through helpers that quote ASCII text and encode the rest, so accents survive
 * in a 7-bit header. The date and the boundary come from the caller, so equal input gives equal
 * bytes.
 */
#include "platform/net/Smtp.h"

#include <QLocale>

namespace tulvar::net {

namespace {

// Control characters fail the test too, so a subject with a line break gets encoded and cannot
// start a new header line. Empty text passes.
bool EhAsciiSimples(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// An RFC 2047 header text: plain when it is printable ASCII, else UTF-8 encoded words of at most
// 45 bytes each (60 characters of base64), never splitting a character.
QByteArray TextoCabecalho(const QString& texto) {
    if (EhAsciiSimples(texto))
        return texto.toUtf8();
    QByteArray saida;
    QByteArray pedaco;
    auto fecha = [&] {
        if (pedaco.isEmpty())
            return;
        // Words are separated by a folded line, whose blank readers drop when joining neighbouring
        // encoded words.
        if (!saida.isEmpty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QString ch(texto.at(i));
        // Both halves of a surrogate pair are converted together; alone, neither is a valid
        // character.
        if (texto.at(i).isHighSurrogate() && i + 1 < texto.size())
            ch += texto.at(++i);
        const QByteArray b = ch.toUtf8();
        // With 23 letters "ã" of 2 bytes each, the first word closes at 44 bytes and the last
        // letter goes into a second word.
        if (pedaco.size() + b.size() > 45)
            fecha();
        pedaco += b;
    }
    fecha();
    return saida;
}

// A display name as a quoted string when ASCII, else encoded words.
QByteArray NomeCabecalho(const QString& nome) {
    if (EhAsciiSimples(nome)) {
        QByteArray q = nome.toUtf8();
        // Backslashes are doubled first; the other order would also double those added before the
        // quotes.
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q + '"';
    }
    return TextoCabecalho(nome);
}

// A file name for name= and filename=: quoted when ASCII, else one encoded word per piece, which
// is what mail readers understand.
QByteArray NomeArquivo(const QString& nome) {
    QString limpo = nome;
    limpo.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    if (EhAsciiSimples(limpo)) {
        QByteArray q = limpo.toUtf8();
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + q + '"';
    }
    return '"' + TextoCabecalho(limpo) + '"';
}

// Lines hold 76 characters, the most MIME allows: 100 bytes give 136 characters, split as 76 and
// 60. Empty data gives no line.
QByteArray Base64Linhas(const QByteArray& dados) {
    const QByteArray b = dados.toBase64();
    QByteArray saida;
    saida.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        saida += b.mid(i, 76) + "\r\n";
    return saida;
}

QByteArray DataRfc5322(const QDateTime& data) {
    const QLocale c = QLocale::c();
    // The offset is in minutes and its sign is written apart: -180 gives "-0300" and 330 gives
    // "+0530". The C locale keeps day and month names in English, as the format requires.
    const int offset = data.offsetFromUtc() / 60;
    const QString zona =
        QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    return (c.toString(data, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")) + zona).toLatin1();
}

} // namespace

// Blank entries are dropped, while order and duplicates stay: "a; ;b;" gives "a" and "b".
QStringList SeparaEnderecos(const QString& lista) {
    QStringList r;
    for (const QString& e : lista.split(QLatin1Char(';'))) {
        const QString t = e.trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

// The boundary also serves as the left side of the Message-ID, so it should differ for each
// message. The headers written here name no recipient.
QByteArray MontaMime(const MensagemMime& m, const QDateTime& data, const QByteArray& fronteira) {
    const QString dominio = m.remetente.section(QLatin1Char('@'), 1).trimmed();
    QByteArray s;
    s += "Date: " + DataRfc5322(data) + "\r\n";
    s += "From: " + NomeCabecalho(m.nomeRemetente) + " <" + m.remetente.trimmed().toUtf8() + ">\r\n";
    s += "Subject: " + TextoCabecalho(m.assunto) + "\r\n";
    s += "Message-ID: <" + fronteira + "@" +
         (dominio.isEmpty() ? QByteArray("localhost") : dominio.toUtf8()) + ">\r\n";
    s += "MIME-Version: 1.0\r\n";
    s += "Content-Type: multipart/mixed; charset=UTF-8; boundary=\"" + fronteira + "\"\r\n";
    // The empty line ends the headers; whatever follows is body.
    s += "\r\n";
    s += "--" + fronteira + "\r\n";
    s += "Content-Type: text/html; charset=UTF-8\r\n";
    s += "Content-Transfer-Encoding: base64\r\n\r\n";
    // Base64 has no hyphen, so content cannot be mistaken for a boundary line.
    s += Base64Linhas(m.corpoHtml.toUtf8());
    for (const AnexoMime& a : m.anexos) {
        const QByteArray nome = NomeArquivo(a.nome);
        s += "--" + fronteira + "\r\n";
        s += "Content-Type: " + a.tipo + "; name=" + nome + "\r\n";
        s += "Content-Transfer-Encoding: base64\r\n";
        s += "Content-Disposition: attachment; filename=" + nome + "\r\n\r\n";
        s += Base64Linhas(a.conteudo);
    }
    // The two trailing hyphens mark the end of the last part.
    s += "--" + fronteira + "--\r\n";
    return s;
}

} // namespace tulvar::net
