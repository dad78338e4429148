/*
 * Sends a voucher's lines to the station's receipt printer by one of three routes: raw bytes, text
 * mode or the printer's own library. LeImpressoraCaixa reads the settings, SaidaComprovante picks
 * the route from the first two characters of the printer chosen there, and EnviaComprovante runs
 * it. The raw and text routes report a refused job by throwing, which ImprimeComprovante turns
 * into a message and a false answer, while the library route shows its own port messages and
 * answers with a bool. The port check and the cash drawer share the library route's helpers, which
 * always close the port before opening it.
 */
#include "cash/ComprovanteCaixa.h"

#include "platform/core/Format.h"
#include "platform/print/RawPrinter.h"
#include "platform/print/ReceiptPrinter.h"
#include "platform/print/TextPrinter.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"

#include <utility>

using tulvar::Decimal;
using tulvar::Rounding;
using tulvar::db::Connection;
using tulvar::print::PrintError;
using tulvar::print::RawPrinter;
using tulvar::print::TextPrinter;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Avanco(int n) {
    QString s;
    for (int i = 0; i < n; ++i)
        s += kCrLf;
    return s;
}

// Runs the job with the system's printers known to the registry; `padrao` (when not empty) is the
// program's default printer while it runs, the previous one put back on every way out.
template <class F> void NaImpressora(const QString& padrao, F&& imprimir) {
    ImprimirNaImpressora(padrao, std::forward<F>(imprimir));
}

void ImprimeBruta(const TImpressoraCaixa& impressora, const TComprovante& c) {
    // RawPrinter is given no printer name, so the job reaches `outra_impressora` only by way of
    // the default printer. The whole job, from openDoc to closeDoc, therefore has to stay inside
    // this lambda.
    NaImpressora(c.tornaPadrao ? impressora.outra_impressora : QString(), [&] {
        RawPrinter p; // the default printer when the document opens
        p.openDoc(c.documento);
        // The font command goes after the reset because ESC @ puts the printer back to its initial
        // settings and would undo a font chosen before it.
        QByteArray inicio = ComandoReset();
        if (c.fonte)
            inicio += ComandoFonte(impressora.porta);
        p.sendBytes(inicio);
        for (const TLinhaComprovante& l : c.linhas)
            p.sendData(l.texto + kCrLf);
        // At most one cut is sent, since the two tests below exclude each other. With
        // `corteAposAvanco` and an `avanco` of 5, five CR LF go out and then the cut; without it
        // the cut comes first.
        const QByteArray corte = c.comandoCorte.isEmpty() ? ComandoCorte() : c.comandoCorte;
        if (c.corte && !c.corteAposAvanco)
            p.sendBytes(corte);
        p.sendData(Avanco(c.avanco));
        if (c.corte && c.corteAposAvanco)
            p.sendBytes(corte);
        p.closeDoc();
    });
}

void ImprimeTexto(const TImpressoraCaixa& impressora, const TComprovante& c) {
    // The default printer stays as it is here, because the printer of code "03" is named to
    // TextPrinter directly and code "01" passes an empty name.
    NaImpressora(QString(), [&] {
        TextPrinter p(impressora.codigo() == QLatin1String("03") ? impressora.outra_impressora : QString());
        p.setTitle(c.documento);
        if (c.condensado)
            p.font().size = TextPrinter::FontSize::Condensed;
        p.beginDoc();
        // The voucher's base size, condensed or not, is kept so that the lines after a large
        // title, and the feed at the end, return to it.
        const TextPrinter::FontSize letra = p.font().size;
        for (const TLinhaComprovante& l : c.linhas) {
            p.font().bold = l.titulo;
            p.font().size = l.grande ? TextPrinter::FontSize::Large : letra;
            p.print(0, l.texto);
        }
        p.font().bold = false;
        p.font().size = letra;
        p.newLine(c.avanco);
        p.endDoc();
    });
}

// The library's port calls with the two messages of a failure; the calls after a failure go on
// and fail by themselves.
bool FechaPortaAvisando() {
    if (tulvar::print::FechaPorta() >= 1)
        return true;
    Alerta(QStringLiteral("Problemas Ao Fechar A Porta De Comunicação !"));
    return false;
}

bool AbrePortaAvisando(const QString& porta) {
    // A failure of this first close keeps the answer false even when the port then opens, but the
    // opening is tried all the same.
    bool ok = FechaPortaAvisando();
    if (tulvar::print::IniciaPorta(porta.trimmed()) < 1) {
        Alerta(QStringLiteral("Problemas Ao Abrir A Porta De Comunicação !"));
        ok = false;
    }
    return ok;
}

bool ImprimeBobina(const TImpressoraCaixa& impressora, const TComprovante& c) {
    // The answer rests on the opening and closing of the port; the results of the FormataTX calls
    // are not part of it.
    bool ok = AbrePortaAvisando(impressora.porta);
    for (const TLinhaComprovante& l : c.linhas) {
        // The library prints nothing for an empty text: an empty line goes as one blank.
        const QString texto = l.texto.isEmpty() ? QStringLiteral(" ") : l.texto;
        // A title sets both emphasis arguments together. `grande` plays no part on this route.
        const int destaque = l.titulo ? 1 : 0;
        tulvar::print::FormataTX(texto + kCrLf, 2, 0, 0, destaque, destaque);
    }
    tulvar::print::FormataTX(QStringLiteral(" ") + Avanco(c.avanco), 2, 0, 0, 0, 0);
    // The close stands first in the condition so that it runs even when `ok` is already false; the
    // other way round, the port would stay open after a failure.
    return FechaPortaAvisando() && ok;
}

} // namespace

tulvar::db::Read LeituraImpressoraCaixa(int estacao) {
    return {QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = :nEst"),
            {{QStringLiteral("nEst"), estacao}}};
}

TImpressoraCaixa LeImpressoraCaixa(Connection& conexao, int estacao) {
    const tulvar::db::Read leitura = LeituraImpressoraCaixa(estacao);
    const auto r = conexao.exec(leitura.first, leitura.second);
    TImpressoraCaixa i;
    if (r.isEmpty())
        return i;
    i.impressora = r.text(0, QStringLiteral("impressora"));
    i.porta = r.text(0, QStringLiteral("porta"));
    i.outra_impressora = r.text(0, QStringLiteral("outra_impressora"));
    i.numero_linhas_pular = int(r.integer(0, QStringLiteral("numero_linhas_pular")).value_or(0));
    return i;
}

TSaidaComprovante SaidaComprovante(const QString& impressora) {
    // The whole configured item may be passed: "04 - Genérico" gives "04". An empty or shorter
    // text matches no code and ends as Nenhuma.
    const QString codigo = impressora.left(2);
    if (codigo == QLatin1String("01") || codigo == QLatin1String("03"))
        return TSaidaComprovante::Texto;
    if (codigo == QLatin1String("02"))
        return TSaidaComprovante::Bobina;
    if (codigo == QLatin1String("04"))
        return TSaidaComprovante::Bruta;
    return TSaidaComprovante::Nenhuma;
}

bool EnviaComprovante(const TImpressoraCaixa& impressora, const TComprovante& comprovante) {
    const TSaidaComprovante saida = SaidaComprovante(impressora.impressora);
    if (saida == TSaidaComprovante::Nenhuma)
        return false;
    if (saida == TSaidaComprovante::Bobina)
        return ImprimeBobina(impressora, comprovante);
    if (saida == TSaidaComprovante::Bruta)
        ImprimeBruta(impressora, comprovante);
    else
        ImprimeTexto(impressora, comprovante);
    return true;
}

bool ImprimeComprovante(const TImpressoraCaixa& impressora, const TComprovante& comprovante) {
    try {
        return EnviaComprovante(impressora, comprovante);
    } catch (const PrintError& e) {
        Alerta(e.message());
        return false;
    }
}

bool ConferePortaComprovante(const QString& porta) {
    const bool aberta = AbrePortaAvisando(porta);
    return FechaPortaAvisando() && aberta;
}

bool AbreGavetaImpressora(const TImpressoraCaixa& impressora) {
    if (SaidaComprovante(impressora.impressora) != TSaidaComprovante::Bobina)
        return false;
    bool ok = AbrePortaAvisando(impressora.porta);
    const QByteArray gaveta = ComandoGaveta();
    // ComandoTX stands before `ok` for the same reason as the closes: the command is tried
    // whatever the opening answered, and a failure of either one makes the answer false.
    ok = tulvar::print::ComandoTX(gaveta, int(gaveta.size())) >= 1 && ok;
    return FechaPortaAvisando() && ok;
}

QByteArray ComandoReset() {
    return QByteArray("\x1B\x40", 2);
}
QByteArray ComandoCorte() {
    return QByteArray("\x1B\x6D", 2);
}
QByteArray ComandoGaveta() {
    return QByteArray("\x1B\x76\x8C", 3);
}

QByteArray ComandoFonte(const QString& porta) {
    if (porta.startsWith(QLatin1String("02")))
        return QByteArray("\x1B\x21\x01", 3);
    if (porta.startsWith(QLatin1String("03")))
        return QByteArray("\x1B\x21\x09", 3);
    return {};
}

QString LinhaRotulo(const QString& rotulo, const QString& valor) {
    // The parts add up to the voucher's 48 columns: 19 for the label, 1 for the colon and 28 for
    // the value. "Numero" gets 13 dots, and a label longer than 19 characters loses its end so
    // that the colons stay aligned.
    return rotulo.left(19).leftJustified(19, QLatin1Char('.')) + QLatin1Char(':') + TextoADireita(valor, 28);
}

QString LinhaRotulo(const QString& rotulo, const Decimal& valor) {
    return LinhaRotulo(rotulo, ValorComprovante(valor));
}

QString LinhaRotulo(const QString& rotulo, const QDate& valor) {
    return LinhaRotulo(rotulo, DataComprovante(valor));
}

QString ValorComprovante(const Decimal& valor) {
    // Halves go to the even neighbour, as in ArredondaValor, so 10.125 prints as 10 and 12
    // centavos. Another rounding here could make a voucher differ by a centavo from amounts
    // rounded there.
    return tulvar::formatDecimal(valor, 2, Rounding::HalfEven);
}

QString DataComprovante(const QDate& data) {
    return tulvar::formatDate(data);
}

QString HoraComprovante(const QTime& hora) {
    // An invalid time gives an empty text, as QTime::toString does.
    return hora.toString(QStringLiteral("HH:mm:ss"));
}
