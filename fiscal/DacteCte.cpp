/*
 * Turns the XML of a CT-e into a printable report in two stages that meet only in TDadosDacte.
 * LeDadosDacte parses the bytes and flattens what the page needs into that struct. RelatorioDacte
 * then passes it to one function per band and stacks the bands in print order. Amounts are printed
 * as read; no total is recomputed. Where a band grows with a list, its height is worked out first,
 * from the same counts that later place its fields, so the height formula and the drawing offsets
 * must change together.
 */
#include "fiscal/DacteCte.h"

#include "nfe/DanfeNFe.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/CTe.h"
#include "platform/fiscal/Xml.h"

#include <QColor>

namespace cte {

using namespace tulvar::report;
using tulvar::Decimal;
namespace fiscal = tulvar::fiscal;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The column offsets and widths in the bands are literals that add up to this 200, and it matches
// the margins set in RelatorioDacte: 210 - 5 - 5. Changing the margins means redoing the columns
// too.
constexpr double kLargura = 200; // A4 less 5 mm each side

QString Dinheiro(const Decimal& v) {
    return Format::number(S("#,##0.00")).apply(v);
}

QString Cep(const QString& c) {
    // Eight characters get the hyphen after the fifth, so "12345678" prints as "12345-678". Text
    // of another length is printed as it came.
    return c.size() == 8 ? c.left(5) + u'-' + c.mid(5) : c;
}

// Turns a numeric code into the text at that position: "2" in the tpCTe list gives "Anulação". An
// empty, non-numeric or out-of-range code comes back unchanged, so a code unknown to the list is
// still visible on the page.
QString Item(const QStringList& textos, const QString& codigo) {
    bool ok = false;
    const int i = codigo.toInt(&ok);
    return ok && i >= 0 && i < textos.size() ? textos[i] : codigo;
}

// Reads one party from its group. The name of the address element is a parameter because it
// differs by group ("enderReme", "enderDest" and so on). With a null node only the role is filled
// in.
TParteDacte Parte(xmlNodePtr no, const char* endereco, const QString& papel) {
    TParteDacte p;
    p.papel = papel;
    if (!no)
        return p;
    p.nome = fiscal::TextoDe(no, "xNome");
    // The CNPJ wins; the CPF is read only when there is no CNPJ.
    const QString doc =
        fiscal::TextoDe(no, "CNPJ").isEmpty() ? fiscal::TextoDe(no, "CPF") : fiscal::TextoDe(no, "CNPJ");
    p.documento = tulvar::nfe::DocumentoFormatado(doc);
    p.ie = fiscal::TextoDe(no, "IE");
    p.fone = fiscal::TextoDe(no, "fone");
    xmlNodePtr e = fiscal::Primeiro(no, endereco);
    p.endereco = fiscal::TextoDe(e, "xLgr") + S(", ") + fiscal::TextoDe(e, "nro") + S(" - ") +
                 fiscal::TextoDe(e, "xBairro");
    p.municipio = fiscal::TextoDe(e, "xMun");
    p.uf = fiscal::TextoDe(e, "UF");
    p.cep = Cep(fiscal::TextoDe(e, "CEP"));
    // The phone may stand beside the name or inside the address group, so the address is tried
    // when the party itself has none.
    if (p.fone.isEmpty())
        p.fone = fiscal::TextoDe(e, "fone");
    return p;
}

// A field: its box, the caption small at the top and the value beneath.
void Campo(Band& b, double x, double y, double w, double h, const QString& rotulo, const QString& valor,
           Align a = Align::Left) {
    // The caption takes the top 2.4 mm and the value starts at 2.6, so a field needs a height well
    // above 2.8 mm to leave room for its value. The fields here use 8.
    b << box(x, y, w, h, 0.2);
    b << text(lit(rotulo), x + 0.8, y + 0.3, w - 1.6, 2.4).size(5);
    b << text(lit(valor), x + 0.8, y + 2.6, w - 1.6, h - 2.8).size(7).align(a);
}

void Titulo(Band& b, double y, const QString& t) {
    b << shadedBox(0, y, kLargura, 3.5);
    b << text(lit(t), 1, y + 0.3, kLargura - 2, 3).size(6).bold();
}

// The three header boxes end at 34 and two rows of 8 mm fields follow, ending at 50. The band's 52
// leaves 2 mm before the next band. The widths in each row add up to 200.
Band Identificacao(const TDadosDacte& d) {
    Band b(52, S("identificacao"));
    const TParteDacte& e = d.emitente;
    b << box(0, 0, 90, 34);
    b << text(lit(e.nome), 2, 2, 86, 7).size(10).bold();
    b << text(lit(e.endereco), 2, 10, 86, 4).size(7);
    b << text(lit(e.municipio + S(" - ") + e.uf + S(" - CEP ") + e.cep), 2, 14, 86, 4).size(7);
    b << text(lit(S("CNPJ: ") + e.documento + S("  IE: ") + e.ie), 2, 18, 86, 4).size(7);
    b << text(lit(S("Fone: ") + e.fone), 2, 22, 86, 4).size(7);
    b << box(90, 0, 40, 34);
    b << text(lit(S("DACTE")), 90, 2, 40, 6).size(14).bold().center();
    b << text(lit(S("Documento Auxiliar do Conhecimento")), 91, 9, 38, 3).size(5.5).center();
    b << text(lit(S("de Transporte Eletrônico")), 91, 12, 38, 3).size(5.5).center();
    b << text(lit(S("MODAL RODOVIÁRIO")), 90, 19, 40, 4).size(7).bold().center();
    b << box(130, 0, 70, 34);
    // The barcode carries the bare key, while the line printed below it uses the spaced form from
    // ChaveDacte.
    b << barcode(Symbology::Code128, lit(d.chave), 133, 2, 64, 12).named(S("codigoBarras"));
    b << text(lit(S("CHAVE DE ACESSO")), 131, 16, 68, 3).size(5);
    b << text(lit(ChaveDacte(d.chave)), 130.5, 19, 69, 4).size(6).center();
    b << text(lit(S("Consulta em www.cte.fazenda.gov.br/portal")), 131, 24, 68, 3).size(5).center();
    Campo(b, 0, 34, 20, 8, S("MODELO"), S("57"), Align::Center);
    Campo(b, 20, 34, 20, 8, S("SÉRIE"), d.serie, Align::Center);
    Campo(b, 40, 34, 25, 8, S("NÚMERO"), d.numero, Align::Center);
    Campo(b, 65, 34, 35, 8, S("DATA E HORA DE EMISSÃO"),
          d.emissao.isValid() ? d.emissao.toString(S("dd/MM/yyyy HH:mm:ss")) : QString(), Align::Center);
    // The receipt time is shown only together with a protocol, since LeDadosDacte fills both or
    // neither.
    Campo(b, 100, 34, 100, 8, S("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
          d.protocolo.isEmpty() ? QString()
                                : d.protocolo + S(" - ") + d.dhRecbto.toString(S("dd/MM/yyyy HH:mm:ss")));
    Campo(b, 0, 42, 30, 8, S("TIPO DO CT-E"), d.tipoCte);
    Campo(b, 30, 42, 35, 8, S("TIPO DO SERVIÇO"), d.tipoServico);
    Campo(b, 65, 42, 35, 8, S("TOMADOR DO SERVIÇO"), d.tomador);
    Campo(b, 100, 42, 100, 8, S("CFOP - NATUREZA DA PRESTAÇÃO"), d.cfop + S(" - ") + d.natOp);
    return b;
}

Band Marcas(const TDadosDacte& d) {
    // The two reasons for the mark: no protocol was read, or tpAmb is "2", the homologation
    // environment. A document authorised in homologation therefore still gets it.
    const bool semValor = d.protocolo.isEmpty() || d.tpAmb == u"2";
    // Each mark reserves its own height: 12 for the missing value, 10 for the cancellation, 22 for
    // both. With neither, the band has height 0 and draws nothing.
    Band b((semValor ? 12 : 0) + (d.cancelado ? 10 : 0), S("marcas"));
    double y = 0;
    if (d.cancelado) {
        b << text(lit(S("CT-e CANCELADO")), 0, y, kLargura, 9)
                 .size(20)
                 .bold()
                 .center()
                 .color(QColor(0xC0, 0, 0));
        // Moves the second mark below the first; 10 is the height reserved for the cancellation
        // above.
        y += 10;
    }
    if (semValor) {
        b << text(lit(S("SEM VALOR FISCAL")), 0, y, kLargura, 8)
                 .size(20)
                 .bold()
                 .center()
                 .color(QColor(0x80, 0x80, 0x80));
        // When both reasons hold, the missing protocol is the one named.
        b << text(lit(d.protocolo.isEmpty() ? S("CT-E NÃO AUTORIZADO PELA SEFAZ")
                                            : S("CT-E EMITIDO EM AMBIENTE DE HOMOLOGAÇÃO")),
                  0, y + 8, kLargura, 4)
                 .size(8)
                 .center();
    }
    return b;
}

Band Prestacao(const TDadosDacte& d) {
    Band b(8, S("prestacao"));
    Campo(b, 0, 0, 100, 8, S("INÍCIO DA PRESTAÇÃO"), d.inicio);
    Campo(b, 100, 0, 100, 8, S("TÉRMINO DA PRESTAÇÃO"), d.termino);
    return b;
}

Band Partes(const TDadosDacte& d) {
    // Two parties per row, rounded up: three parties give (3 + 1) / 2 = 2 rows and a band of 40
    // mm.
    const int linhas = int((d.partes.size() + 1) / 2);
    Band b(linhas * 20.0, S("partes"));
    for (int k = 0; k < d.partes.size(); ++k) {
        const TParteDacte& p = d.partes[k];
        // Even positions go to the left half and odd ones to the right, so the order of d.partes
        // decides who stands beside whom.
        const double x = (k % 2) * 100.0;
        const double y = (k / 2) * 20.0;
        b << box(x, y, 100, 20);
        b << text(lit(p.papel), x + 1, y + 0.5, 98, 3).size(6).bold();
        b << text(lit(p.nome), x + 1, y + 4, 98, 4).size(7);
        b << text(lit(p.endereco), x + 1, y + 8, 98, 4).size(7);
        b << text(lit(p.municipio + S(" - ") + p.uf + S("  CEP ") + p.cep), x + 1, y + 12, 98, 4).size(7);
        b << text(lit(S("CNPJ/CPF: ") + p.documento + S("  IE: ") + p.ie + S("  Fone: ") + p.fone), x + 1,
                  y + 16, 98, 4)
                 .size(7);
    }
    return b;
}

Band Valores(const TDadosDacte& d) {
    // Four components per row, rounded up: five give (5 + 3) / 4 = 2 rows. The band is then 4 + 16
    // + 8 + 4 + 8 = 40 mm, and y below runs 4, 20, 28, 32, with the last fields ending at 40.
    const int linhasComp = int((d.componentes.size() + 3) / 4);
    Band b(4 + linhasComp * 8.0 + 8 + 4 + 8, S("valores"));
    Titulo(b, 0, S("COMPONENTES DO VALOR DA PRESTAÇÃO DO SERVIÇO"));
    double y = 4;
    for (int k = 0; k < d.componentes.size(); ++k)
        Campo(b, (k % 4) * 50.0, y + (k / 4) * 8.0, 50, 8, d.componentes[k].first,
              Dinheiro(d.componentes[k].second), Align::Right);
    y += linhasComp * 8.0;
    Campo(b, 0, y, 100, 8, S("VALOR TOTAL DO SERVIÇO"), Dinheiro(d.vTPrest), Align::Right);
    Campo(b, 100, y, 100, 8, S("VALOR A RECEBER"), Dinheiro(d.vRec), Align::Right);
    y += 8;
    Titulo(b, y, S("INFORMAÇÕES RELATIVAS AO IMPOSTO"));
    y += 4;
    Campo(b, 0, y, 40, 8, S("SITUAÇÃO TRIBUTÁRIA"), d.cst);
    Campo(b, 40, y, 40, 8, S("BASE DE CÁLCULO"), Dinheiro(d.vBC), Align::Right);
    Campo(b, 80, y, 40, 8, S("ALÍQUOTA ICMS"), Dinheiro(d.pICMS), Align::Right);
    Campo(b, 120, y, 40, 8, S("VALOR ICMS"), Dinheiro(d.vICMS), Align::Right);
    Campo(b, 160, y, 40, 8, S("% RED. BC ICMS"), Dinheiro(d.pRedBC), Align::Right);
    return b;
}

Band Carga(const TDadosDacte& d) {
    // Quantities go four to a row and documents two. With five quantities and three documents the
    // band is 4 + 8 + 16 + 4 + 10 + 8 = 50 mm, which is where the last row of fields ends.
    const int linhasQ = int((d.quantidades.size() + 3) / 4);
    const int linhasDoc = int((d.documentos.size() + 1) / 2);
    Band b(4 + 8 + linhasQ * 8.0 + 4 + linhasDoc * 5.0 + 8, S("carga"));
    Titulo(b, 0, S("INFORMAÇÕES DA CARGA"));
    Campo(b, 0, 4, 100, 8, S("PRODUTO PREDOMINANTE"), d.produtoPredominante);
    Campo(b, 100, 4, 100, 8, S("OUTRAS CARACTERÍSTICAS DA CARGA"), d.outrasCaracteristicas);
    double y = 12;
    for (int k = 0; k < d.quantidades.size(); ++k) {
        const TQuantidadeDacte& q = d.quantidades[k];
        // The caption joins the measure and the unit code as read from the XML, and the quantity
        // keeps four decimals where money has two.
        Campo(b, (k % 4) * 50.0, y + (k / 4) * 8.0, 50, 8, q.medida + S(" (") + q.unidade + u')',
              Format::number(S("#,##0.0000")).apply(q.quantidade), Align::Right);
    }
    y += linhasQ * 8.0;
    Titulo(b, y, S("DOCUMENTOS ORIGINÁRIOS"));
    y += 4;
    for (int k = 0; k < d.documentos.size(); ++k)
        b << text(lit(d.documentos[k]), (k % 2) * 100.0 + 1, y + (k / 2) * 5.0, 98, 4.5).size(7);
    y += linhasDoc * 5.0;
    Campo(b, 0, y, 100, 8, S("RNTRC DA EMPRESA"), d.rntrc);
    Campo(b, 100, y, 100, 8, S("PREVISÃO DE ENTREGA"),
          d.previsao.isValid() ? d.previsao.toString(S("dd/MM/yyyy")) : QString());
    return b;
}

Band Observacoes(const TDadosDacte& d) {
    Band b(40, S("observacoes"));
    Titulo(b, 0, S("OBSERVAÇÕES"));
    b << box(0, 4, 160, 36);
    b << text(lit(d.observacoes), 1, 5, 158, 34).size(7).wrap(false);
    b << box(160, 4, 40, 36);
    // The frame is drawn in any case; the code inside it appears only when the XML carried its
    // text.
    if (!d.qrCode.isEmpty())
        b << barcode(Symbology::QrCode, lit(d.qrCode), 164, 6, 32, 32).named(S("qrCode"));
    return b;
}

} // namespace

QString ChaveDacte(const QString& chave) {
    // A key of 44 digits gives 11 groups. The last group is shorter when the length is not a
    // multiple of four, and an empty key gives an empty string.
    QStringList grupos;
    for (int i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(u' ');
}

TDadosDacte LeDadosDacte(const QByteArray& xml, bool cancelado) {
    // The node pointers used below point into this parsed document, so it must stay alive until
    // the last field has been copied out.
    const fiscal::DocumentoXml doc = fiscal::DocumentoXml::le(xml);
    xmlNodePtr inf = fiscal::Descendente(doc.raiz(), fiscal::kNsCTe, "infCte");
    if (!inf)
        throw tulvar::Failure(S("O documento não é um CT-e."));
    TDadosDacte d;
    d.cancelado = cancelado;
    // The Id attribute is the key with "CTe" in front; the first three characters are dropped.
    d.chave = fiscal::ValorAtributo(inf, "Id").mid(3);
    xmlNodePtr ide = fiscal::Primeiro(inf, "ide");
    d.numero = fiscal::TextoDe(ide, "nCT");
    d.serie = fiscal::TextoDe(ide, "serie");
    d.emissao = QDateTime::fromString(fiscal::TextoDe(ide, "dhEmi"), Qt::ISODate);
    d.tpAmb = fiscal::TextoDe(ide, "tpAmb");
    d.cfop = fiscal::TextoDe(ide, "CFOP");
    d.natOp = fiscal::TextoDe(ide, "natOp");
    d.tipoCte =
        Item({S("Normal"), S("Complemento"), S("Anulação"), S("Substituto")}, fiscal::TextoDe(ide, "tpCTe"));
    d.tipoServico = Item({S("Normal"), S("Subcontratação"), S("Redespacho"), S("Redespacho Intermediário")},
                         fiscal::TextoDe(ide, "tpServ"));
    const QStringList tomadores{S("Remetente"), S("Expedidor"), S("Recebedor"), S("Destinatário"),
                                S("Outros")};
    // The taker is coded either in toma3, when it is one of the parties already named, or in
    // toma4, when it is someone else. Code "4" gives "Outros".
    const QString toma3 = fiscal::TextoDe(ide, "toma3/toma");
    d.tomador = Item(tomadores, toma3.isEmpty() ? fiscal::TextoDe(ide, "toma4/toma") : toma3);
    d.inicio = fiscal::TextoDe(ide, "xMunIni") + S(" - ") + fiscal::TextoDe(ide, "UFIni");
    d.termino = fiscal::TextoDe(ide, "xMunFim") + S(" - ") + fiscal::TextoDe(ide, "UFFim");
    d.emitente = Parte(fiscal::Primeiro(inf, "emit"), "enderEmit", S("EMITENTE"));
    // The order here is the print order: sender and recipient share the first row when both are
    // present. Groups absent from the XML are skipped and leave no empty box.
    const struct {
        const char* grupo;
        const char* endereco;
        const char* papel;
    } partes[] = {{"rem", "enderReme", "REMETENTE"},
                  {"dest", "enderDest", "DESTINATÁRIO"},
                  {"exped", "enderExped", "EXPEDIDOR"},
                  {"receb", "enderReceb", "RECEBEDOR"}};
    for (const auto& p : partes)
        if (xmlNodePtr no = fiscal::Primeiro(inf, p.grupo))
            d.partes << Parte(no, p.endereco, S(p.papel));
    // A taker outside the four usual parties brings its own data and is appended last.
    if (xmlNodePtr toma4 = fiscal::Primeiro(ide, "toma4"))
        d.partes << Parte(toma4, "enderToma", S("TOMADOR DO SERVIÇO"));
    xmlNodePtr prest = fiscal::Primeiro(inf, "vPrest");
    d.vTPrest = fiscal::DecimalDe(prest, "vTPrest");
    d.vRec = fiscal::DecimalDe(prest, "vRec");
    for (xmlNodePtr c : fiscal::Filhos(prest, "Comp"))
        d.componentes.append({fiscal::TextoDe(c, "xNome"), fiscal::DecimalDe(c, "vComp")});
    xmlNodePtr icms = fiscal::Descendente(inf, "ICMS");
    // The tax group inside ICMS has a name that varies with the tax situation, so it is found by
    // position: the first child that is an element, passing over whitespace text nodes. Without
    // one, the tax fields keep their defaults.
    xmlNodePtr grupo = icms ? icms->children : nullptr;
    while (grupo && grupo->type != XML_ELEMENT_NODE)
        grupo = grupo->next;
    if (grupo) {
        d.cst = fiscal::TextoDe(grupo, "CST");
        d.vBC = fiscal::DecimalDe(grupo, "vBC");
        d.pICMS = fiscal::DecimalDe(grupo, "pICMS");
        d.vICMS = fiscal::DecimalDe(grupo, "vICMS");
        d.pRedBC = fiscal::DecimalDe(grupo, "pRedBC");
    }
    xmlNodePtr carga = fiscal::Descendente(inf, "infCarga");
    d.produtoPredominante = fiscal::TextoDe(carga, "proPred");
    d.outrasCaracteristicas = fiscal::TextoDe(carga, "xOutCat");
    for (xmlNodePtr q : fiscal::Filhos(carga, "infQ"))
        d.quantidades.append(
            {fiscal::TextoDe(q, "cUnid"), fiscal::TextoDe(q, "tpMed"), fiscal::DecimalDe(q, "qCarga")});
    xmlNodePtr docs = fiscal::Descendente(inf, "infDoc");
    // previsao is a single field, so each document read overwrites it and the last one stands.
    // MontaCte writes the same date to all of them.
    for (xmlNodePtr n : fiscal::Filhos(docs, "infNFe")) {
        d.documentos << S("NF-e ") + ChaveDacte(fiscal::TextoDe(n, "chave"));
        d.previsao = QDate::fromString(fiscal::TextoDe(n, "dPrev"), Qt::ISODate);
    }
    // These documents add only the word to the list, as no key is read for them.
    for (xmlNodePtr n : fiscal::Filhos(docs, "infOutros")) {
        d.documentos << S("DECLARAÇÃO");
        d.previsao = QDate::fromString(fiscal::TextoDe(n, "dPrev"), Qt::ISODate);
    }
    d.rntrc = fiscal::TextoDe(fiscal::Descendente(inf, "rodo"), "RNTRC");
    d.observacoes = fiscal::TextoDe(fiscal::Primeiro(inf, "compl"), "xObs");
    // Searched from the root, like the protocol below, because both lie outside infCte.
    d.qrCode = fiscal::Texto(fiscal::Descendente(doc.raiz(), fiscal::kNsCTe, "qrCodCTe"));
    if (xmlNodePtr prot = fiscal::Descendente(doc.raiz(), fiscal::kNsCTe, "infProt")) {
        // Only status 100, use authorised, fills the protocol. With any other answer it stays
        // empty, and Marcas then prints the document as not authorised.
        if (fiscal::TextoDe(prot, "cStat") == u"100") {
            d.protocolo = fiscal::TextoDe(prot, "nProt");
            d.dhRecbto = QDateTime::fromString(fiscal::TextoDe(prot, "dhRecbto"), Qt::ISODate);
        }
    }
    return d;
}

Report RelatorioDacte(const TDadosDacte& d) {
    Report r(S("DACTE"));
    PageLayout& p = r.addPage(PageSize::a4(), S("DACTE ") + d.chave);
    // In millimetres; together with the A4 width these give the 200 that the bands are drawn to.
    p.margins = {5, 5, 5, 5};
    p.add(Identificacao(d));
    // Added even when there is nothing to mark, as its height is then 0.
    p.add(Marcas(d));
    p.add(Prestacao(d));
    p.add(Partes(d));
    p.add(Valores(d));
    p.add(Carga(d));
    p.add(Observacoes(d));
    return r;
}

} // namespace cte
