/*
 * Lays out the printed DANFE of one or more notes on A4, from data already read out of their XML.
 * RelatorioDanfe gives each note its own page layout and adds the bands from top to bottom; the
 * band functions place boxes and texts at fixed millimetre positions, mostly through the Campos
 * helper, so a box's position and its band's height have to change together. The items are the one
 * data band: their rows come from a table bound to the report under a name that differs for each
 * note. Fonts, decimals and the logo come in through OpcoesDanfe, which OpcoesDanfeDe fills from
 * the settings.
 */
#include "nfe/DanfeNFe.h"

#include <QFileInfo>

namespace tulvar::nfe {

using namespace tulvar::report;

namespace {

constexpr double kLargura = 200; // A4 less 5 mm each side
constexpr double kRotulo = 5;    // points of the captions

QString Dinheiro(const Decimal& v) {
    return Format::number(QStringLiteral("#,##0.00")).apply(v);
}

// Builds the mask from the number of decimals: 3 gives "#,##0.000"; zero or a negative number
// gives "#,##0", with no decimal point.
QString Casas(const Decimal& v, int casas) {
    return Format::number(casas > 0 ? QStringLiteral("#,##0.") + QString(casas, QLatin1Char('0'))
                                    : QStringLiteral("#,##0"))
        .apply(v);
}

QString Data(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString Hora(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// Eight characters are split five and three, "12345678" becoming "12345-678"; a text of another
// length prints as it came.
QString Cep(const QString& c) {
    return c.size() == 8 ? c.left(5) + u'-' + c.mid(5) : c;
}

// Codes 0 to 4 index the table and 9 has its own text. Other codes, and text that is not a number,
// print unchanged, so an empty code leaves the box blank.
QString ModalidadeFrete(const QString& m) {
    static const char* const textos[] = {"0-Remetente", "1-Destinatário", "2-Terceiros", "3-Próprio Rem.",
                                         "4-Próprio Dest."};
    bool ok = false;
    const int i = m.toInt(&ok);
    if (ok && i >= 0 && i <= 4)
        return QString::fromUtf8(textos[i]);
    return ok && i == 9 ? QStringLiteral("9-Sem Frete") : m;
}

// A DANFE field: its box, the caption in small capitals at the top and the value beneath.
class Campos {
public:
    // Keeps references only, so the band and the options must outlive the helper. The band
    // functions use it on a local band and are done with it when they return that band.
    Campos(Band& b, const OpcoesDanfe& o) : b_(b), o_(o) {}
    // `pontos` fixes the value's size where a long value must fit its box whatever the settings.
    void campo(double x, double y, double w, double h, const QString& rotulo, const QString& valor,
               Align a = Align::Left, double pontos = 0) {
        // The caption takes the top of the box and the value starts 2.6 mm down: a box 8 mm high
        // leaves 5.2 mm for the value, which limits the font size that fits.
        b_ << box(x, y, w, h, 0.2);
        b_ << text(lit(rotulo), x + 0.8, y + 0.3, w - 1.6, 2.4).size(kRotulo);
        b_ << text(lit(valor), x + 0.8, y + 2.6, w - 1.6, h - 2.8)
                  .size(pontos > 0 ? pontos : o_.fonteDemaisCampos)
                  .align(a);
    }
    void dinheiro(double x, double y, double w, double h, const QString& rotulo, const Decimal& v) {
        campo(x, y, w, h, rotulo, Dinheiro(v), Align::Right);
    }
    // The strip is 3 mm high, which is why the fields under a title start 3 mm below it.
    void titulo(double y, const QString& t) { b_ << text(lit(t), 0, y, kLargura, 3).size(6).bold(); }
    // Fields of equal height across the page, in the given widths.
    void linha(double y, double h, const QList<std::pair<double, std::pair<QString, QString>>>& campos,
               Align a = Align::Left) {
        // Each field starts where the one before it ended. Nothing is scaled, so the widths of a
        // row must add up to kLargura, as in 120 + 50 + 30 = 200.
        double x = 0;
        for (const auto& [w, c] : campos) {
            campo(x, y, w, h, c.first, c.second, a);
            x += w;
        }
    }

private:
    Band& b_;
    const OpcoesDanfe& o_;
};

// The receipt stub the recipient signs. Its boxes end at 18 mm and the dashed tear line lies at
// 20, inside a band of 22, so the next band starts clear of the line.
Band Canhoto(const DadosDanfe& d, const OpcoesDanfe& o) {
    Band b(22, QStringLiteral("canhoto"));
    Campos c(b, o);
    b << box(0, 0, 160, 8);
    b << text(
             lit(QStringLiteral("RECEBEMOS DE ") + d.emitNome +
                 QStringLiteral(" OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO "
                                "LADO")),
             1, 0.5, 158, 7)
             .size(6)
             .wrap(false);
    c.campo(0, 8, 40, 10, QStringLiteral("DATA DE RECEBIMENTO"), QString());
    c.campo(40, 8, 120, 10, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), QString());
    b << box(160, 0, 40, 18);
    b << text(lit(QStringLiteral("NF-e")), 160, 1, 40, 5).size(11).bold().center();
    b << text(lit(QStringLiteral("Nº ") + NumeroFormatado(d.numero)), 160, 7, 40, 4).size(8).bold().center();
    // The series is padded to three digits: "1" prints as "001".
    b << text(lit(QStringLiteral("SÉRIE ") + d.serie.rightJustified(3, QLatin1Char('0'))), 160, 12, 40, 4)
             .size(8)
             .bold()
             .center();
    b << hline(0, 20, kLargura, 0.2).pen(0.2, Qt::DashLine);
    return b;
}

Band Identificacao(const DadosDanfe& d, const OpcoesDanfe& o) {
    // Emission type 5 is the FS-DA contingency. It makes the band 4 mm higher, for the notice
    // drawn at 49 mm below the last row of fields, which ends at 48.
    const bool fsda = d.tpEmis == QLatin1String("5");
    Band b(fsda ? 54 : 50, QStringLiteral("identificacao"));
    Campos c(b, o);
    // Issuer
    b << box(0, 0, 80, 32);
    double xTexto = 1;
    // Without a logo file on disk the issuer's texts start at 1 mm and are 78 mm wide. With one
    // they move to 24 mm, right of the 22 mm image, and keep 55 mm.
    if (!o.logomarca.isEmpty() && QFileInfo::exists(o.logomarca)) {
        b << image(lit(o.logomarca), 1, 1, 22, 22).named(QStringLiteral("logomarca"));
        xTexto = 24;
    }
    const EnderecoDanfe& e = d.emitEndereco;
    b << text(lit(d.emitNome), xTexto, 2, 79 - xTexto, 8).font(arial(o.fonteRazaoSocial, true)).wrap(false);
    b << text(lit(e.logradouro + QStringLiteral(", ") + e.numero +
                  (e.complemento.isEmpty() ? QString() : u' ' + e.complemento)),
              xTexto, 12, 79 - xTexto, 4)
             .size(o.fonteDemaisCampos);
    b << text(lit(e.bairro + QStringLiteral(" - ") + Cep(e.cep)), xTexto, 16, 79 - xTexto, 4)
             .size(o.fonteDemaisCampos);
    b << text(lit(e.municipio + QStringLiteral(" - ") + e.uf), xTexto, 20, 79 - xTexto, 4)
             .size(o.fonteDemaisCampos);
    b << text(lit(QStringLiteral("Fone: ") + e.fone), xTexto, 24, 79 - xTexto, 4).size(o.fonteDemaisCampos);
    // DANFE
    b << box(80, 0, 36, 32);
    b << text(lit(QStringLiteral("DANFE")), 80, 1, 36, 5).size(12).bold().center();
    b << text(lit(QStringLiteral("Documento Auxiliar da Nota Fiscal Eletrônica")), 81, 6, 34, 6)
             .size(6)
             .center()
             .wrap(false);
    b << text(lit(QStringLiteral("0 - ENTRADA")), 83, 13, 22, 3).size(6);
    b << text(lit(QStringLiteral("1 - SAÍDA")), 83, 16, 22, 3).size(6);
    b << box(106, 13, 6, 6, 0.2);
    b << text(lit(d.tpNF), 106, 13.5, 6, 5).size(9).bold().center();
    b << text(lit(QStringLiteral("Nº ") + NumeroFormatado(d.numero)), 80, 21, 36, 4).size(8).bold().center();
    b << text(lit(QStringLiteral("SÉRIE ") + d.serie.rightJustified(3, QLatin1Char('0'))), 80, 25, 36, 4)
             .size(8)
             .bold()
             .center();
    // Key
    b << box(116, 0, 84, 32);
    // The bars carry the bare key; the spaces of ChaveFormatada belong only to the printed text
    // beneath and must not get into the code.
    b << barcode(Symbology::Code128, lit(d.chave), 119, 1.5, 78, 11).named(QStringLiteral("codigoBarras"));
    // The size is fixed at 7 points because 44 digits and 10 spaces have to fit 84 mm whatever
    // font the settings choose.
    c.campo(116, 13, 84, 7, QStringLiteral("CHAVE DE ACESSO"), ChaveFormatada(d.chave), Align::Center, 7);
    b << text(lit(QStringLiteral(
                  "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal "
                  "ou no site da Sefaz Autorizadora")),
              117, 21, 82, 10)
             .size(6)
             .center()
             .wrap(false);
    // Operation and protocol
    QString protocolo;
    // Without a protocol the text stays empty, so the box does not show a lone dash and
    // separators.
    if (!d.protocolo.isEmpty())
        protocolo = d.protocolo + QStringLiteral(" - ") + Data(d.dhRecbto) + u' ' + Hora(d.dhRecbto);
    c.campo(0, 32, 116, 8, QStringLiteral("NATUREZA DA OPERAÇÃO"), d.natOp);
    // Under FS-DA this box changes its caption and shows the key, whether or not a protocol was
    // read.
    c.campo(116, 32, 84, 8,
            fsda ? QStringLiteral("DADOS DA NF-e") : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"),
            fsda ? ChaveFormatada(d.chave) : protocolo, Align::Center, 7);
    c.linha(40, 8,
            {{66, {QStringLiteral("INSCRIÇÃO ESTADUAL"), d.emitIE}},
             {67, {QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIBUTÁRIO"), d.emitIEST}},
             {67, {QStringLiteral("CNPJ / CPF"), DocumentoFormatado(d.emitDocumento)}}});
    if (fsda)
        b << text(lit(QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS")),
                  0, 49, kLargura, 4)
                 .size(8)
                 .bold()
                 .center();
    return b;
}

Band SemValorFiscal() {
    Band b(12, QStringLiteral("homologacao"));
    b << text(lit(QStringLiteral("SEM VALOR FISCAL")), 0, 0, kLargura, 8)
             .size(20)
             .bold()
             .center()
             .color(QColor(0x80, 0x80, 0x80));
    b << text(lit(QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")), 0, 8, kLargura, 4)
             .size(8)
             .center();
    return b;
}

// The height is the 3 mm title, three rows of 8 mm and 1 mm of space before the next band: 28 in
// all.
Band Destinatario(const DadosDanfe& d, const OpcoesDanfe& o) {
    Band b(28, QStringLiteral("destinatario"));
    Campos c(b, o);
    const EnderecoDanfe& e = d.destEndereco;
    c.titulo(0, QStringLiteral("DESTINATÁRIO / REMETENTE"));
    c.linha(3, 8,
            {{120, {QStringLiteral("NOME / RAZÃO SOCIAL"), d.destNome}},
             {50, {QStringLiteral("CNPJ / CPF"), DocumentoFormatado(d.destDocumento)}},
             {30, {QStringLiteral("DATA DA EMISSÃO"), Data(d.dhEmi)}}});
    c.linha(11, 8,
            {{100,
              {QStringLiteral("ENDEREÇO"), e.logradouro + QStringLiteral(", ") + e.numero +
                                               (e.complemento.isEmpty() ? QString() : u' ' + e.complemento)}},
             {45, {QStringLiteral("BAIRRO / DISTRITO"), e.bairro}},
             {25, {QStringLiteral("CEP"), Cep(e.cep)}},
             {30, {QStringLiteral("DATA DA SAÍDA/ENTRADA"), Data(d.dhSaiEnt)}}});
    c.linha(19, 8,
            {{80, {QStringLiteral("MUNICÍPIO"), e.municipio}},
             {40, {QStringLiteral("FONE / FAX"), e.fone}},
             {10, {QStringLiteral("UF"), e.uf}},
             {40, {QStringLiteral("INSCRIÇÃO ESTADUAL"), d.destIE}},
             {30, {QStringLiteral("HORA DA SAÍDA"), Hora(d.dhSaiEnt)}}});
    return b;
}

Band Fatura(const DadosDanfe& d, const OpcoesDanfe& o) {
    const int porLinha = 5;
    // Rounds up to whole rows of five: 7 instalments give (7 + 4) / 5 = 2 rows, and none gives 0,
    // which leaves only the invoice's own row.
    const int linhas = int((d.duplicatas.size() + porLinha - 1) / porLinha);
    Band b(3 + 7 + 7 * linhas + 1, QStringLiteral("fatura"));
    Campos c(b, o);
    c.titulo(0, QStringLiteral("FATURA / DUPLICATAS"));
    // An amount the document does not carry leaves its box blank instead of printing a zero it
    // never stated.
    c.linha(3, 7,
            {{50, {QStringLiteral("NÚMERO"), d.nFat}},
             {50, {QStringLiteral("VALOR ORIGINAL"), d.vOrig ? Dinheiro(*d.vOrig) : QString()}},
             {50, {QStringLiteral("VALOR DO DESCONTO"), d.vDescFat ? Dinheiro(*d.vDescFat) : QString()}},
             {50, {QStringLiteral("VALOR LÍQUIDO"), d.vLiq ? Dinheiro(*d.vLiq) : QString()}}});
    for (int i = 0; i < d.duplicatas.size(); ++i) {
        const DuplicataDanfe& dup = d.duplicatas[i];
        // The remainder gives the column and the quotient the row, in boxes 40 mm wide. The
        // seventh instalment (i = 6) lands in column 1 of row 1, at x = 40 and y = 17.
        const double x = (i % porLinha) * (kLargura / porLinha);
        const double y = 10 + (i / porLinha) * 7;
        c.campo(x, y, kLargura / porLinha, 7, QStringLiteral("Num. ") + dup.numero,
                QStringLiteral("Venc. ") + dup.vencimento.toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral("  Valor ") + Dinheiro(dup.valor),
                Align::Left, 7);
    }
    return b;
}

Band Imposto(const DadosDanfe& d, const OpcoesDanfe& o) {
    Band b(19, QStringLiteral("imposto"));
    Campos c(b, o);
    c.titulo(0, QStringLiteral("CÁLCULO DO IMPOSTO"));
    // Eight boxes of 25 mm fill the page width in each of the two rows.
    const double w = kLargura / 8;
    const QList<std::pair<QString, Decimal>> l1 = {{QStringLiteral("BASE DE CÁLC. DO ICMS"), d.vBC},
                                                   {QStringLiteral("VALOR DO ICMS"), d.vICMS},
                                                   {QStringLiteral("BASE DE CÁLC. ICMS S.T."), d.vBCST},
                                                   {QStringLiteral("VALOR DO ICMS SUBST."), d.vST},
                                                   {QStringLiteral("V. IMP. IMPORTAÇÃO"), d.vII},
                                                   {QStringLiteral("V. ICMS UF REMET."), d.vICMSUFRemet},
                                                   {QStringLiteral("V. FCP UF DEST."), d.vFCPUFDest},
                                                   {QStringLiteral("V. TOTAL PRODUTOS"), d.vProd}};
    // Both lists print in their own order and must keep eight entries, since the loop below reads
    // positions 0 to 7 of each. Another amount means changing the count and the width too.
    const QList<std::pair<QString, Decimal>> l2 = {
        {QStringLiteral("VALOR DO FRETE"), d.vFrete},  {QStringLiteral("VALOR DO SEGURO"), d.vSeg},
        {QStringLiteral("DESCONTO"), d.vDesc},         {QStringLiteral("OUTRAS DESPESAS"), d.vOutro},
        {QStringLiteral("VALOR TOTAL IPI"), d.vIPI},   {QStringLiteral("V. ICMS UF DEST."), d.vICMSUFDest},
        {QStringLiteral("V. TOT. TRIB."), d.vTotTrib}, {QStringLiteral("V. TOTAL DA NOTA"), d.vNF}};
    for (int i = 0; i < 8; ++i) {
        c.dinheiro(i * w, 3, w, 8, l1[i].first, l1[i].second);
        c.dinheiro(i * w, 11, w, 8, l2[i].first, l2[i].second);
    }
    return b;
}

Band Transporte(const DadosDanfe& d, const OpcoesDanfe& o) {
    // At least one row of volumes is drawn, blank when the note has none, so the form keeps its
    // boxes. Two volumes make the band 3 + 16 + 16 + 1 = 36 mm high.
    const int volumes = std::max<int>(1, int(d.volumes.size()));
    Band b(3 + 16 + 8 * volumes + 1, QStringLiteral("transporte"));
    Campos c(b, o);
    c.titulo(0, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    c.linha(3, 8,
            {{70, {QStringLiteral("NOME / RAZÃO SOCIAL"), d.transpNome}},
             {30, {QStringLiteral("FRETE POR CONTA"), ModalidadeFrete(d.modFrete)}},
             {25, {QStringLiteral("CÓDIGO ANTT"), QString()}},
             {25, {QStringLiteral("PLACA DO VEÍCULO"), d.placa}},
             {10, {QStringLiteral("UF"), d.placaUF}},
             {40, {QStringLiteral("CNPJ / CPF"), DocumentoFormatado(d.transpDocumento)}}});
    c.linha(11, 8,
            {{90, {QStringLiteral("ENDEREÇO"), d.transpEndereco}},
             {60, {QStringLiteral("MUNICÍPIO"), d.transpMunicipio}},
             {10, {QStringLiteral("UF"), d.transpUF}},
             {40, {QStringLiteral("INSCRIÇÃO ESTADUAL"), d.transpIE}}});
    for (int i = 0; i < volumes; ++i) {
        // The blank entry stands in for the missing one when the list is empty; indexing the list
        // there would be out of range.
        const VolumeDanfe v = i < d.volumes.size() ? d.volumes[i] : VolumeDanfe{};
        // Weights print with three decimals, and a weight the document omits stays blank.
        const auto peso = [](const std::optional<Decimal>& p) { return p ? Casas(*p, 3) : QString(); };
        // Rows start under the title and the two carrier rows, at 19 mm, then 27, 35 and so on.
        c.linha(19 + 8 * i, 8,
                {{25, {QStringLiteral("QUANTIDADE"), v.quantidade}},
                 {35, {QStringLiteral("ESPÉCIE"), v.especie}},
                 {35, {QStringLiteral("MARCA"), v.marca}},
                 {35, {QStringLiteral("NUMERAÇÃO"), v.numeracao}},
                 {35, {QStringLiteral("PESO BRUTO"), peso(v.pesoBruto)}},
                 {35, {QStringLiteral("PESO LÍQUIDO"), peso(v.pesoLiquido)}}});
    }
    return b;
}

// One column of the item table. `campo` ties the drawn cell to the column of the same name in the
// bound table, so both sides take it from here.
struct Coluna {
    const char* titulo;
    const char* campo;
    double largura;
    Align alinhamento;
};
// The widths add up to 200 mm, the full page width; widening one column means narrowing another.
// The order is also the order in which FonteItens must give the values of a row.
const Coluna kColunas[] = {
    {"CÓDIGO", "codigo", 15, Align::Left},
    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", "descricao", 49, Align::Left},
    {"NCM/SH", "ncm", 13, Align::Center},
    {"O/CST", "cst", 8, Align::Center},
    {"CFOP", "cfop", 8, Align::Center},
    {"UN", "unidade", 7, Align::Center},
    {"QUANT.", "quantidade", 14, Align::Right},
    {"VALOR UNIT.", "unitario", 14, Align::Right},
    {"VALOR TOTAL", "total", 14, Align::Right},
    {"B.CÁLC. ICMS", "base", 13, Align::Right},
    {"VALOR ICMS", "icms", 12, Align::Right},
    {"VALOR IPI", "ipi", 11, Align::Right},
    {"ALÍQ. ICMS", "aliqicms", 11, Align::Right},
    {"ALÍQ. IPI", "aliqipi", 11, Align::Right},
};

// Header and item line are built in the same pass with the same x, which keeps captions and values
// aligned. `visao` has to be the name under which the rows are bound to the report.
DataBand Itens(const QString& visao, const OpcoesDanfe& o) {
    Band cabecalho(10, QStringLiteral("cabecalhoItens"));
    cabecalho << text(lit(QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS")), 0, 0, kLargura, 3).size(6).bold();
    Band detalhe(4, QStringLiteral("item"));
    double x = 0;
    for (const Coluna& col : kColunas) {
        cabecalho << box(x, 3, col.largura, 7, 0.2);
        cabecalho << text(lit(QString::fromUtf8(col.titulo)), x + 0.3, 3.5, col.largura - 0.6, 6)
                         .size(kRotulo)
                         .center()
                         .wrap(false);
        Element valor = text(field(QString::fromLatin1(col.campo)), x + 0.5, 0.3, col.largura - 1, 3.4)
                            .size(o.fonteDemaisCampos)
                            .align(col.alinhamento);
        // The description is free text of varying length, so it alone asks for wrapping here; the
        // other columns keep the element's default.
        if (QLatin1String(col.campo) == QLatin1String("descricao"))
            valor.wrap(true);
        detalhe << valor;
        x += col.largura;
    }
    // A thin rule at the bottom of the 4 mm line separates one item from the next.
    detalhe << hline(0, 4, kLargura, 0.1);
    return DataBand(visao).withHeader(cabecalho).withDetail(detalhe);
}

std::shared_ptr<TableSource> FonteItens(const DadosDanfe& d, const OpcoesDanfe& o) {
    QStringList colunas;
    for (const Coluna& col : kColunas)
        colunas << QString::fromLatin1(col.campo);
    // The table's columns come from kColunas, but the row below is written out by hand: a column
    // added, removed or moved there needs the same change here, or values print under the wrong
    // caption.
    auto fonte = std::make_shared<TableSource>(colunas);
    // Values go in as finished text. Quantity and unit price take their decimals from the options;
    // totals, taxes and rates have two.
    for (const ItemDanfe& i : d.itens)
        fonte->addRow({i.codigo, i.descricao, i.ncm, i.cst, i.cfop, i.unidade,
                       Casas(i.quantidade, o.casasQuantidade), Casas(i.valorUnitario, o.casasValorUnitario),
                       Dinheiro(i.valorTotal), Dinheiro(i.baseIcms), Dinheiro(i.valorIcms),
                       Dinheiro(i.valorIpi), Dinheiro(i.aliquotaIcms), Dinheiro(i.aliquotaIpi)});
    return fonte;
}

// Printed for every note, with or without services. The title sits 1 mm down to leave space after
// the items, so the fields start at 4 and end at 12, the band's height.
Band Issqn(const DadosDanfe& d, const OpcoesDanfe& o) {
    Band b(12, QStringLiteral("issqn"));
    Campos c(b, o);
    c.titulo(1, QStringLiteral("CÁLCULO DO ISSQN"));
    c.campo(0, 4, 50, 8, QStringLiteral("INSCRIÇÃO MUNICIPAL"), d.emitIM);
    c.dinheiro(50, 4, 50, 8, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), d.vServ);
    c.dinheiro(100, 4, 50, 8, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), d.vBCISS);
    c.dinheiro(150, 4, 50, 8, QStringLiteral("VALOR DO ISSQN"), d.vISS);
    return b;
}

Band Adicionais(const DadosDanfe& d, const OpcoesDanfe& o) {
    QStringList linhas = d.infCpl;
    // The start and the reason of the contingency are added after the note's own lines, and only
    // when the document gives a valid start date.
    if (d.tpEmis == QLatin1String("5") && d.dhCont.isValid())
        linhas << QStringLiteral("Contingência FS-DA desde ") + Data(d.dhCont) + u' ' + Hora(d.dhCont) +
                      QStringLiteral(": ") + d.xJust;
    // The text for the tax authority joins the complementary information; the box reserved for the
    // authority is left empty.
    if (!d.infAdFisco.isEmpty())
        linhas << d.infAdFisco;
    // The box grows by 3.2 mm per line and never goes under 24 mm: 5 lines need 22.5 and get 24, 6
    // lines get 25.7. Both boxes use this height, so they end level.
    const double altura = std::max(24.0, 6.5 + 3.2 * double(linhas.size()));
    Band b(4 + altura, QStringLiteral("adicionais"));
    b << text(lit(QStringLiteral("DADOS ADICIONAIS")), 0, 1, kLargura, 3).size(6).bold();
    b << box(0, 4, 140, altura);
    b << text(lit(QStringLiteral("INFORMAÇÕES COMPLEMENTARES")), 0.8, 4.3, 138, 2.4).size(kRotulo);
    for (int i = 0; i < linhas.size(); ++i)
        b << text(lit(linhas[i]), 1, 7 + 3.2 * i, 138, 3.2).size(o.fonteDemaisCampos);
    b << box(140, 4, 60, altura);
    b << text(lit(QStringLiteral("RESERVADO AO FISCO")), 140.8, 4.3, 58, 2.4).size(kRotulo);
    return b;
}

} // namespace

// The length decides the mask: 14 characters as a CNPJ, "12345678901234" becoming
// "12.345.678/9012-34", and 11 as a CPF, "12345678901" becoming "123.456.789-01". Other lengths,
// such as a foreign id or an empty text, come back unchanged.
QString DocumentoFormatado(const QString& d) {
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    return d;
}

// Pads to nine digits and groups by three: "1234" gives "000.001.234". A longer number is not cut;
// its extra digits stay in the last group.
QString NumeroFormatado(const QString& n) {
    const QString p = n.rightJustified(9, QLatin1Char('0'));
    return p.left(3) + u'.' + p.mid(3, 3) + u'.' + p.mid(6);
}

OpcoesDanfe OpcoesDanfeDe(const TConfigDanfe& danfe, const QString& logomarca) {
    OpcoesDanfe o;
    o.casasQuantidade = danfe.CasasDecimais.qCom;
    o.casasValorUnitario = danfe.CasasDecimais.vUnCom;
    bool ok = false;
    const double razao = danfe.TamanhoFonteRazaoSocial.trimmed().toDouble(&ok);
    if (ok && razao > 0)
        o.fonteRazaoSocial = razao;
    const double demais = danfe.TamanhoFonteDemaisCampos.trimmed().toDouble(&ok);
    if (ok && demais > 0)
        o.fonteDemaisCampos = demais;
    o.logomarca = logomarca.trimmed();
    return o;
}

// Cuts the key into groups of four, so 44 digits become 11 groups. A shorter last group is kept as
// it is, and an empty key gives an empty text.
QString ChaveFormatada(const QString& chave) {
    QStringList grupos;
    for (int i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(u' ');
}

// The notes print in the order of the list, each starting a page layout of its own; an empty list
// gives a report without pages.
Report RelatorioDanfe(const QList<DadosDanfe>& notas, const OpcoesDanfe& opcoes) {
    Report r(QStringLiteral("DANFE"));
    for (int n = 0; n < notas.size(); ++n) {
        const DadosDanfe& d = notas[n];
        PageLayout& p = r.addPage(PageSize::a4(), QStringLiteral("DANFE ") + d.chave);
        p.margins = {5, 5, 5, 5};
        // From the second sheet on, the identification heads the page again.
        p.pageHeader = Identificacao(d, opcoes);
        // The first sheet already has the identification in its body, below the stub. With the
        // header on there as well it would print twice.
        p.headerOnFirstPage = false;
        // The stub is part of the body, not of the page header, so it appears once per note.
        p.add(Canhoto(d, opcoes));
        p.add(Identificacao(d, opcoes));
        // Environment 2 is homologation, whose notes have no fiscal value; the warning stands
        // right under the identification.
        if (d.tpAmb == QLatin1String("2"))
            p.add(SemValorFiscal());
        p.add(Destinatario(d, opcoes));
        // An invoice number or one instalment is enough to bring the band in; amounts without
        // either do not.
        if (!d.duplicatas.isEmpty() || !d.nFat.isEmpty())
            p.add(Fatura(d, opcoes));
        p.add(Imposto(d, opcoes));
        p.add(Transporte(d, opcoes));
        // The names run "itens0", "itens1" and so on. All notes share one report, so a common name
        // would not tell one note's rows from another's.
        const QString visao = QStringLiteral("itens") + QString::number(n);
        r.bind(visao, FonteItens(d, opcoes));
        // The items can run over several sheets; the ISSQN and additional data bands are added
        // after them and so follow the last item.
        p.add(Itens(visao, opcoes));
        p.add(Issqn(d, opcoes));
        p.add(Adicionais(d, opcoes));
    }
    return r;
}

} // namespace tulvar::nfe
