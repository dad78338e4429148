/*
 * Produces the text and the HTML of an invoice consultation page from a set of field values.
 * PaginaPortalNFeTeste supplies the values, TextoPaginaPortal lays them out as labelled lines, and
 * HtmlPaginaPortal wraps that text in markup. Position carries meaning: a total is matched to its
 * label by index, and a product field sits at a fixed line of its block and sometimes at a fixed
 * column. Adding or dropping a line therefore moves everything after it.
 */
#include "tests/support/PaginaPortalNFeTeste.h"

#include "platform/fiscal/ChaveAcesso.h"

namespace tulvar::test {

namespace {

// Decodes the literals as UTF-8, which the accented labels need; the source has to stay in that
// encoding.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A 44-digit key becomes 11 groups with 10 spaces between them. A length that is not a multiple of
// 4 leaves a shorter last group.
QString Grupos(const QString& chave) {
    QStringList g;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        g << chave.mid(i, 4);
    return g.join(u' ');
}

// A line of the product table whose value starts at column `coluna` (counted from 1).
QString Coluna(const QString& rotulo, int coluna, const QString& valor) {
    // The padding stops one short of the column, and the last argument cuts a longer label, so the
    // value starts there in either case. "Outras Despesas" has 15 characters and gets 10 blanks to
    // put its value at column 26.
    return rotulo.leftJustified(coluna - 1, u' ', true) + valor;
}

// Returns a block of exactly linhas lines. Those not assigned stay empty but still count, and the
// highest index used is 53, so linhas must be at least 54.
QStringList Item(const ItemPortalTeste& it, int linhas) {
    QStringList l(linhas);
    l[0] = it.nItem;
    l[1] = it.xProd;
    l[2] = it.qCom;
    l[3] = it.uCom;
    l[4] = it.vProd;
    l[5] = S("Dados do Produto");
    l[12] = S("Código do Produto ") + it.cProd;
    l[13] = S("Código NCM ") + it.NCM;
    l[14] = S("Código CEST ") + it.CEST;
    l[18] = S("CFOP ") + it.CFOP;
    l[19] = Coluna(S("Outras Despesas"), 26, it.vOutro);
    // The discount stands on the line below its label, and the freight follows with no label at
    // all.
    l[20] = S("Valor do Desconto");
    l[21] = it.vDesc;
    l[22] = it.vFrete;
    l[29] = S("Código EAN Comercial ") + it.cEAN;
    l[33] = S("Código EAN Tributável ") + it.cEANTrib;
    l[34] = Coluna(S("Unidade Tributável"), 19, it.uTrib);
    l[35] = Coluna(S("Quantidade Tributável"), 22, it.qTrib);
    l[37] = Coluna(S("Valor unitário de comercialização"), 34, it.vUnCom);
    l[38] = Coluna(S("Valor unitário de tributação"), 29, it.vUnTrib);
    l[51] = S("ICMS Normal e ST");
    l[52] = Coluna(S("Origem da Mercadoria"), 21, it.orig + S(" - Nacional"));
    l[53] = it.icms;
    return l;
}

} // namespace

// The order is the contract: the value at the same index of totais belongs to the label. A label
// inserted here needs a value inserted at the same place in PaginaPortalNFeTeste.
QStringList RotulosTotaisPortal() {
    return {S("Base de Cálculo ICMS"),
            S("Valor do ICMS"),
            S("Valor do ICMS Desonerado"),
            S("Base de Cálculo ICMS ST"),
            S("Valor ICMS Substituição"),
            S("Valor Total dos Produtos"),
            S("Valor do Frete"),
            S("Valor do Seguro"),
            S("Outras Despesas Acessórias"),
            S("Valor Total do IPI"),
            S("Valor Total da NFe"),
            S("Valor Total dos Descontos"),
            S("Valor Total do II"),
            S("Valor do PIS"),
            S("Valor da COFINS"),
            S("Valor Aproximado dos Tributos"),
            S("Valor Total ICMS FCP"),
            S("Valor Total ICMS Interestadual UF Destino"),
            S("Valor Total ICMS Interestadual UF Rem.")};
}

PaginaPortalTeste PaginaPortalNFeTeste() {
    PaginaPortalTeste p;
    // The key is assembled from its parts, so changing one changes the key with it. The number and
    // date that the page prints come from other fields of p and do not follow.
    fiscal::PartesChave k;
    k.cUF = 35;
    k.emissao = QDate(2026, 1, 5);
    k.documento = S("22333444000190");
    k.modelo = 55;
    k.serie = 1;
    k.numero = 1234;
    k.cNF = S("87654321");
    p.chave = fiscal::MontaChave(k);
    // The values agree with each other: products 150,00 plus freight 10,00 make the note's 160,00,
    // and 27,00 is 18% of the 150,00 base.
    p.totais = {S("150,00"), S("27,00"), S("0,00"), S("0,00"),   S("0,00"), S("150,00"), S("10,00"),
                S("0,00"),   S("0,00"),  S("0,00"), S("160,00"), S("0,00"), S("0,00"),   S("2,48"),
                S("11,40"),  S("30,15"), S("0,00"), S("0,00"),   S("0,00")};
    return p;
}

QString TextoPaginaPortal(const PaginaPortalTeste& p) {
    QStringList t;
    // Label and value are joined with no separator. The authorization entry contains two line
    // breaks, so it spans three lines of the text.
    t << S("Consulta Completa") << S("Dados Gerais") << S("Chave de Acesso") + Grupos(p.chave)
      << S("Número") + p.nNF << S("Versão XML") + p.versao << S("NF-e") << S("EMITENTE")
      << S("Data de Emissão") + p.dEmi + S(" 10:20:30-03:00") << S("DESTINATÁRIO") << S("EMISSÃO")
      << S("Processo") + p.procEmi << S("Versão do Processo") + p.verProc << S("Tipo de Emissão") + p.tpEmis
      << S("Finalidade1 - Normal") << S("Natureza da Operação") + p.natOp << S("Tipo da Operação1 - Saída")
      << S("Forma de Pagamento") + p.indPag << S("Digest Value da NF-e") + p.digVal
      << S("Situação Atual: AUTORIZADA") << S("Eventos da NF-e")
      << S("Autorização de Uso ") + p.nProt + S("\n\n") + p.dhRecbto + S(" às 10:21:00-03:00");
    // Both parties share this layout and read their data by position, so each list needs 12
    // entries, 0 to 11. The &nbsp; is written as plain characters here and becomes an entity only
    // in the HTML.
    const auto parte = [&](const QString& titulo, const QStringList& d, bool emitente) {
        t << titulo << S("Nome / Razão Social") + d[0];
        if (emitente)
            t << S("Nome Fantasia") + p.xFant;
        t << S("CNPJ") + d[1] << S("Endereço") + d[2] + S(",&nbsp;") + d[3] + S("&nbsp;") + d[4]
          << S("Bairro / Distrito") + d[5] << S("CEP") + d[6] << S("Município") + d[7] << S("Telefone") + d[8]
          << S("UF") + d[9] << S("País") + d[10];
        if (emitente)
            t << S("Inscrição Estadual") + d[11] << S("Inscrição Estadual do Substituto Tributário")
              << S("Inscrição Municipal") << S("Município da Ocorrência do Fato Gerador do ICMS") + p.cMunFG
              << S("CNAE Fiscal") << S("Código de Regime Tributário");
        else
            t << S("Indicador IE1 - Contribuinte ICMS") << S("Inscrição Estadual") + d[11]
              << S("Inscrição SUFRAMA") << S("E-mail");
    };
    parte(S("Dados do Emitente"), p.emit, true);
    parte(S("Dados do Destinatário"), p.dest, false);
    t << S("TOTAIS") << S("ICMS");
    const QStringList rotulos = RotulosTotaisPortal();
    // value(i) gives an empty string past the end, so a short list leaves the label alone on its
    // line.
    for (qsizetype i = 0; i < rotulos.size(); ++i)
        t << rotulos[i] + p.totais.value(i);
    if (!p.extraTotais.isEmpty())
        t << p.extraTotais;
    t << S("Dados do Transporte") << S("Modalidade do Frete") + p.modFrete;
    if (p.transportador) {
        // Read by position up to index 6. The state at index 5 appears twice, after the city and
        // after the plate.
        const QStringList& c = p.transporta;
        t << S("TRANSPORTADOR") << S("CNPJ") + c[0] << S("Razão Social / Nome") + c[1]
          << S("Inscrição Estadual") + c[2] << S("Endereço Completo") + c[3] << S("Município") + c[4]
          << S("UF") + c[5] << S("Placa") + c[6] << S("UF") + c[5];
    }
    if (p.volumes)
        t << S("VOLUMES") << S("Quantidade") << S("Espécie") << S("Peso Líquido") << S("Peso Bruto");
    // The product table: its title line of 90 characters, three heading lines, the items.
    QStringList produtos;
    // The title has 29 characters and is padded with 61 blanks to reach 90.
    produtos << S("Dados dos Produtos e Serviços").leftJustified(90) << S("Num.") << S("Descrição")
             << S("Qtd.");
    for (qsizetype i = 0; i < p.itens.size(); ++i)
        produtos << Item(p.itens[i], i == 0 ? 115 : 113);
    produtos << QString() << S("INFORMAÇÕES ADICIONAIS");
    if (!p.infAdFisco.isEmpty())
        produtos << S("INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO FISCO") + S("\n   ") + p.infAdFisco +
                        S("|&|");
    if (!p.infCpl.isEmpty())
        produtos << S("INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO CONTRIBUINTE") + S("\n   ") + p.infCpl +
                        S("|&|");
    // The title line ends at the 90th character, where the lines start.
    QString texto = t.join(u'\n') + u'\n' + produtos.join(u'\n');
    // Removes every occurrence in the whole text, not just the label's own line. "Valor do ICMS"
    // would also leave only " Desonerado" of the longer label. The line breaks remain, so the
    // lines keep their positions.
    for (const QString& r : p.semRotulos)
        texto.remove(r);
    return texto;
}

// Wraps each line in its own span, an empty one included, so the count of lines survives. The text
// is not escaped: entities such as &nbsp; pass through as they are, and so would any markup in a
// field.
QByteArray HtmlPaginaPortal(const QString& texto) {
    QStringList linhas;
    for (const QString& l : texto.split(u'\n'))
        linhas << S("<span class=\"linha\">") + l + S("</span>");
    const QString corpo = linhas.join(u'\n');
    return (S("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Consulta</title>"
              "<script>var x = 1;</script></head><body><div id=\"conteudo\">") +
            corpo + S("</div></body></html>"))
        .toUtf8();
}

} // namespace tulvar::test
