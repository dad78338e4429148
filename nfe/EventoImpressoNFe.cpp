/*
 * Reads an NF-e event from its XML into a plain structure of display texts and draws that
 * structure as one page. Reading does the conversions that depend on the XML, such as dates and
 * the choice between correction and justification, so the drawing functions only place texts in
 * bands. Each band has a fixed layout in millimetres whose height must cover its lowest box.
 * Printing and preview both start from the same report.
 */
#include "nfe/EventoImpressoNFe.h"

#include "nfe/DadosDanfe.h"
#include "nfe/DanfeNFe.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Xml.h"
#include "platform/report/Render.h"

namespace tulvar::nfe {

using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr double kLargura = 190; // A4 less 10 mm each side

// "2026-12-19T10:20:30-03:00" as "19/12/2026 10:20:30": the clock the event was stamped with,
// whatever the station's zone.
QString DataHora(const QString& iso) {
    // A text that is too short or lacks the separators is returned as it came, so an empty date
    // stays empty instead of becoming a row of slashes.
    if (iso.size() < 19 || iso[4] != u'-' || iso[10] != u'T')
        return iso;
    return iso.mid(8, 2) + u'/' + iso.mid(5, 2) + u'/' + iso.left(4) + u' ' + iso.mid(11, 8);
}

// An event type other than the correction letter and the cancellation still gets a title, the
// general one.
QString Titulo(const DadosEventoNFe& d) {
    if (d.tpEvento == u"110110")
        return S("CARTA DE CORREÇÃO ELETRÔNICA");
    if (d.tpEvento == u"110111")
        return S("CANCELAMENTO DE NF-e");
    return S("EVENTO DA NF-e");
}

// A caption over its value, in a box.
void Campo(Band& b, const QString& rotulo, const QString& valor, double x, double y, double w) {
    // The box is 9 mm high: the caption takes 0.5 to 3.5 and the value 4 to 8.5. Rows placed 10 mm
    // apart therefore leave 1 mm between boxes.
    b << box(x, y, w, 9) << text(lit(rotulo), x + 1, y + 0.5, w - 2, 3).size(6);
    b << text(lit(valor), x + 1, y + 4, w - 2, 4.5).size(9).bold();
}

Band Cabecalho(const DadosEventoNFe& d) {
    Band b(24, S("cabecalho"));
    b << text(lit(Titulo(d)), 0, 0, kLargura, 8).size(14).bold().center();
    b << text(lit(S("Não possui valor fiscal, simples representação do evento indicado abaixo.")), 0, 8,
              kLargura, 4)
             .size(8)
             .center();
    b << text(lit(S("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA.")), 0, 12, kLargura, 4)
             .size(8)
             .center();
    // The band keeps its 24 mm with or without this line, which ends at 22, so the bands below do
    // not move between environments.
    if (d.tpAmb == u"2")
        b << text(lit(S("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")), 0, 17, kLargura, 5)
                 .size(10)
                 .bold()
                 .center()
                 .color(QColor(0x80, 0x80, 0x80));
    return b;
}

Band Nota(const DadosEventoNFe& d) {
    Band b(26, S("nota"));
    b << text(lit(S("NOTA FISCAL ELETRÔNICA")), 0, 0, kLargura, 4).size(8).bold();
    Campo(b, S("MODELO"), S("55"), 0, 5, 20);
    Campo(b, S("SÉRIE"), d.serie, 20, 5, 20);
    // Without a number the box is printed blank rather than with a formatted empty value.
    Campo(b, S("NÚMERO"), d.numero.isEmpty() ? QString() : NumeroFormatado(d.numero), 40, 5, 40);
    Campo(b, S("DATA DE EMISSÃO"), d.emissao, 80, 5, 40);
    Campo(b, S("CHAVE DE ACESSO"), ChaveFormatada(d.chave), 0, 15, kLargura);
    return b;
}

Band Evento(const DadosEventoNFe& d) {
    // Three rows of boxes start at 5, 15 and 25 and end at 34, inside 36. The authorisation
    // protocol adds a fourth row at 35 that ends at 44, hence 46.
    Band b(d.protocoloNFe.isEmpty() ? 36 : 46, S("evento"));
    b << text(lit(S("EVENTO")), 0, 0, kLargura, 4).size(8).bold();
    Campo(b, S("ÓRGÃO"), d.orgao, 0, 5, 25);
    Campo(b, S("AMBIENTE"), d.tpAmb == u"1" ? S("1 - Produção") : S("2 - Homologação"), 25, 5, 45);
    Campo(b, S("DATA E HORÁRIO DO EVENTO"), d.dhEvento, 70, 5, 60);
    Campo(b, S("CNPJ DO AUTOR"), DocumentoFormatado(d.cnpj), 130, 5, 60);
    Campo(b, S("TIPO DE EVENTO"), d.tpEvento + S(" - ") + d.descEvento, 0, 15, 100);
    Campo(b, S("SEQUÊNCIA DO EVENTO"), d.nSeqEvento, 100, 15, 45);
    Campo(b, S("VERSÃO DO EVENTO"), d.versao, 145, 15, 45);
    // An event not registered yet has no status, and the box stays blank instead of showing a lone
    // " - ".
    Campo(b, S("STATUS"), d.cStat.isEmpty() ? QString() : d.cStat + S(" - ") + d.xMotivo, 0, 25, 100);
    Campo(b, S("PROTOCOLO"), d.protocolo, 100, 25, 45);
    Campo(b, S("DATA E HORÁRIO DO REGISTRO"), d.dhRegistro, 145, 25, 45);
    if (!d.protocoloNFe.isEmpty())
        Campo(b, S("PROTOCOLO DE AUTORIZAÇÃO DA NF-e"), d.protocoloNFe, 0, 35, 100);
    return b;
}

Band Partes(const DadosEventoNFe& d) {
    Band b(31, S("partes"));
    b << text(lit(S("EMITENTE")), 0, 0, kLargura, 4).size(8).bold();
    Campo(b, S("NOME / RAZÃO SOCIAL"), d.emitNome, 0, 5, 140);
    Campo(b, S("CNPJ / CPF"), DocumentoFormatado(d.emitDocumento), 140, 5, 50);
    b << text(lit(S("DESTINATÁRIO / REMETENTE")), 0, 16, kLargura, 4).size(8).bold();
    Campo(b, S("NOME / RAZÃO SOCIAL"), d.destNome, 0, 21, 140);
    Campo(b, S("CNPJ / CPF"), DocumentoFormatado(d.destDocumento), 140, 21, 50);
    return b;
}

// A wrapped text under its heading; the band grows with it.
Band Texto(const QString& nome, const QString& titulo, const QString& texto) {
    // The 14 mm are the starting height: the heading takes 4, and the text begins at 5 with 8 mm
    // of its own.
    Band b(14, nome);
    b << text(lit(titulo), 0, 0, kLargura, 4).size(8).bold();
    b << text(lit(texto), 1, 5, kLargura - 2, 8).size(9).wrap();
    return b;
}

} // namespace

DadosEventoNFe LeDadosEventoNFe(const QByteArray& evento, const QByteArray& documento) {
    using namespace tulvar::fiscal;
    const DocumentoXml x = DocumentoXml::le(evento);
    // The root may be the bare event or an envelope around it, so the root's own name is tested
    // before searching below it.
    xmlNodePtr ev = NomeLocal(x.raiz()) == u"evento" ? x.raiz() : Descendente(x.raiz(), "evento");
    xmlNodePtr inf = ev ? Primeiro(ev, "infEvento") : nullptr;
    if (!inf)
        throw Failure(S("O arquivo XML não contém um evento da NF-e."));
    DadosEventoNFe d;
    d.chave = TextoDe(inf, "chNFe");
    d.orgao = TextoDe(inf, "cOrgao");
    d.tpAmb = TextoDe(inf, "tpAmb");
    d.cnpj = TextoDe(inf, "CNPJ");
    // The author is identified by a CNPJ or a CPF; both end in the same field, which the page
    // formats as a document number.
    if (d.cnpj.isEmpty())
        d.cnpj = TextoDe(inf, "CPF");
    d.dhEvento = DataHora(TextoDe(inf, "dhEvento"));
    d.tpEvento = TextoDe(inf, "tpEvento");
    d.nSeqEvento = TextoDe(inf, "nSeqEvento");
    d.versao = TextoDe(inf, "verEvento");
    xmlNodePtr det = Primeiro(inf, "detEvento");
    d.descEvento = TextoDe(det, "descEvento");
    // This nProt, inside detEvento, is the note's authorisation. The one read from retEvento
    // further down has the same tag but is the event's own registration.
    d.protocoloNFe = TextoDe(det, "nProt");
    d.texto = d.tpEvento == u"110110" ? TextoDe(det, "xCorrecao") : TextoDe(det, "xJust");
    d.condicoesUso = TextoDe(det, "xCondUso");
    // The answer has an infEvento of its own, so it is looked up under retEvento; a search from
    // the root could find the request's.
    if (xmlNodePtr ret = Descendente(x.raiz(), "retEvento")) {
        xmlNodePtr ri = Primeiro(ret, "infEvento");
        d.cStat = TextoDe(ri, "cStat");
        d.xMotivo = TextoDe(ri, "xMotivo");
        d.dhRegistro = DataHora(TextoDe(ri, "dhRegEvento"));
        d.protocolo = TextoDe(ri, "nProt");
    }
    // The note's own document is preferred, since it also gives the issue date and the parties,
    // which the access key does not hold in readable form.
    if (!documento.trimmed().isEmpty()) {
        const DadosDanfe n = LeDadosDanfe(documento);
        d.numero = n.numero;
        d.serie = n.serie;
        d.emissao = n.dhEmi.isValid() ? n.dhEmi.toString(S("dd/MM/yyyy")) : QString();
        d.emitNome = n.emitNome;
        d.emitDocumento = n.emitDocumento;
        d.destNome = n.destNome;
        d.destDocumento = n.destDocumento;
    } else if (d.chave.size() == 44) {
        // The key carries the series and the number (positions 23–25 and 26–34).
        d.serie = QString::number(d.chave.mid(22, 3).toInt());
        // Going through a number drops the leading zeros: "000001234" becomes "1234", and in the
        // same way the series "001" becomes "1".
        d.numero = QString::number(d.chave.mid(25, 9).toLongLong());
    }
    return d;
}

Report RelatorioEventoNFe(const DadosEventoNFe& d) {
    Report r(S("EventoNFe"));
    PageLayout& pg = r.addPage(PageSize::a4(), S("Evento"));
    pg.margins = {10, 10, 10, 10};
    pg.add(Cabecalho(d));
    pg.add(Nota(d));
    pg.add(Evento(d));
    // When only the event was at hand the names are empty, and the whole band is left out instead
    // of printing empty boxes.
    if (!d.emitNome.isEmpty() || !d.destNome.isEmpty())
        pg.add(Partes(d));
    const bool carta = d.tpEvento == u"110110";
    pg.add(Texto(S("texto"), carta ? S("CORREÇÃO") : S("JUSTIFICATIVA"), d.texto));
    // Only a correction letter gets this second text; a cancellation ends with its justification.
    if (carta)
        pg.add(Texto(S("condicoes"), S("CONDIÇÕES DE USO"), d.condicoesUso));
    return r;
}

// The preview returns before the try block, so only errors of direct printing get the "Não foi
// possível imprimir" prefix; the original details are kept with it.
void ImprimeEventoNFe(const DadosEventoNFe& d, bool preview, const QString& impressora, QWidget* parent) {
    Report r = RelatorioEventoNFe(d);
    if (preview) {
        report::preview(r, parent);
        return;
    }
    try {
        report::printDirect(r, impressora);
    } catch (const Failure& f) {
        throw Failure(S("Não foi possível imprimir o evento: ") + f.message(), f.details());
    }
}

} // namespace tulvar::nfe
