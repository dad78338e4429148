/*
 * Rebuilds one NFe by searching the text of a saved page for its labels, then writes it as an XML
 * file. GerarXML loads and decodes the page, LePaginaPortalNFe sets the fixed values and runs one
 * reader per section, and each reader cuts its own stretch out of the whole text by a heading and
 * adds its part to the same NFe. Most fields are found by the labels around them, but the items
 * are found by line number, so both ways depend on the exact wording and layout of the page.
 * Nothing is written until the whole document has been read and turned into XML.
 */
#include "fiscal/GeracaoXmlPortal.h"

#include "fiscal/TextoPortalNFe.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/ImpostosItemNFe.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTimeZone>

namespace tulvar::fiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The page is a few hundred KB; anything far larger is no page of the portal.
constexpr qsizetype kLimitePagina = 8 * 1024 * 1024;

// The portal shows its dates in Brasília time.
const QTimeZone kBrasilia(-3 * 3600);

// Keeps "no number" apart from a real 0: "007" gives 7, while an empty text or "12a" gives
// nullopt. NumeroOu and NumeroObrigatorio differ only in what they make of that nullopt.
std::optional<qint64> Numero(const QString& t) {
    bool ok = false;
    const qint64 v = Apara(t).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

qint64 NumeroOu(const QString& t, qint64 padrao) {
    return Numero(t).value_or(padrao);
}

qint64 NumeroObrigatorio(const QString& t, const char* campo) {
    if (const auto v = Numero(t))
        return *v;
    // At most 40 characters of the page are quoted, so a cut that ran too far does not flood the
    // message. Both texts go in through one arg() call, which keeps a "%1" inside the page text
    // from being replaced in turn.
    throw Failure(S("A página da NF-e não traz %1 válido: \"%2\".").arg(S(campo), Apara(t).left(40)));
}

// A code of the layout written as its first digit(s): kept when it is one of `validos`, else the
// document's default stays.
int Codigo(const QString& t, std::initializer_list<int> validos, int padrao) {
    // The digits are taken out before the conversion, so "3 -" still reads as 3; a text without
    // digits gives no number and ends at the default.
    const auto v = Numero(SoDigitos(t));
    if (v && std::find(validos.begin(), validos.end(), int(*v)) != validos.end())
        return int(*v);
    return padrao;
}

// Expects day, month and year at fixed positions: "05/03/2021" gives 5 March 2021. A shorter text
// gives a null date and letters in place of digits an invalid one; MeiaNoite turns both into a
// null QDateTime.
QDate DataDe(const QString& t) {
    if (t.size() < 10)
        return {};
    return QDate(t.mid(6, 4).toInt(), t.mid(3, 2).toInt(), t.left(2).toInt());
}

QDateTime MeiaNoite(const QDate& d) {
    return d.isValid() ? QDateTime(d, QTime(0, 0), kBrasilia) : QDateTime();
}

// Exactly 11 digits make a CPF. Every other length, an empty text included, goes to the CNPJ, and
// the field not chosen is left as it was.
void Documento(const QString& digitos, QString& cnpj, QString& cpf) {
    if (digitos.size() == 11)
        cpf = digitos;
    else
        cnpj = digitos;
}

// "from X" and "X up to Y" as the reads name their texts.
struct Pagina {
    // Only a reference: the page text must outlive the Pagina and every reader that uses it.
    const QString& todo;
    QString de(const QString& rotulo) const { return TextoDesde(todo, rotulo); }
    QString entre(const QString& de, const QString& ate) const {
        QString resto;
        return SeparaAte(ate, TextoDesde(todo, de), resto);
    }
};

// Works on three overlapping cuts: from the general data on, from the emitter heading on, and the
// short stretch between the two emitter headings. It throws before the protocol is filled when the
// model, the series or the layout version cannot be read.
void Identificacao(const Pagina& t, NFe& n, QString& versao) {
    const QString gerais = t.de(S("Dados Gerais"));
    const QString id = SoDigitos(LerCampo(gerais, S("Chave de Acesso"), 52));
    n.ide.nNF = NumeroOu(SoDigitos(LerCampo(gerais, S("Número"), 10)), 0);
    const QString chave = SoDigitos(LerCampo(gerais, S("Chave de Acesso"), 54));
    versao = LerCampo(gerais, S("Versão XML"), 4);

    const QString emitente = t.de(S("EMITENTE"));
    n.ide.dhEmi = MeiaNoite(DataDe(LerCampo(emitente, S("Data de Emissão"), 10)));
    // Model and series come from the access key, whose first 20 digits are state, year and month,
    // and CNPJ. In a key that goes on with "55" and "001", mid(20, 2) gives 55 and mid(22, 3)
    // gives 1. A key cut too short leaves these texts empty and so ends in Failure.
    n.ide.mod = int(NumeroObrigatorio(id.mid(20, 2), "o modelo"));
    n.ide.serie = int(NumeroObrigatorio(id.mid(22, 3), "a série"));
    n.ide.cMunFG = QString::number(NumeroOu(
        LerCampoDelimitado(emitente, S("Município da Ocorrência do Fato Gerador do ICMS"), S("CNAE")), 0));
    // A municipality code begins with its state's code, so two characters are enough: 3550308
    // gives 35.
    n.ide.cUF = int(NumeroOu(LerCampo(emitente, S("Município"), 2), 0));
    if (!Decimal::parse(Apara(versao)))
        throw Failure(S("A página da NF-e não traz a versão do leiaute: \"%1\".").arg(versao));

    // The document keeps the key the page shows; its code is the key's own.
    if (chave.size() == 44) {
        n.chave = chave;
        // Digits 36 to 43 of the key are the numeric code; the 44th is the check digit and stays
        // out.
        n.ide.cNF = chave.mid(35, 8);
    } else {
        // Without a full key the code is made from the last eight digits of the document number,
        // padded with zeros: 1234 gives "00001234" and 123456789 gives "23456789".
        n.ide.cNF = QStringLiteral("%1").arg(n.ide.nNF % 100000000, 8, 10, QLatin1Char('0'));
    }

    const QString emissao = t.entre(S("EMITENTE"), S("Dados do Emitente"));
    n.ide.procEmi = Codigo(LerCampo(emissao, S("Processo"), 1), {0, 1, 2, 3}, n.ide.procEmi);
    n.ide.verProc = LerCampoDelimitado(emissao, S("Versão do Processo"), S("Tipo de Emissão"));
    n.ide.tpEmis = Codigo(LerCampo(emissao, S("Tipo de Emissão"), 1), {1, 2, 3, 4, 5, 6, 7, 9}, n.ide.tpEmis);
    n.ide.natOp = LerCampoDelimitado(emissao, S("Natureza da Operação"), S("Tipo da Operação"));
    n.ide.indPag = Codigo(LerCampo(emissao, S("Forma de Pagamento"), 1), {0, 1, 2}, n.ide.indPag);

    ProtocoloNFe p;
    p.digVal = LerCampoDelimitado(emissao, S("Digest Value da NF-e"), S("Situação Atual:"));
    p.nProt = LerCampo(emissao, S("Autorização de Uso "), 17);
    // The protocol number just read serves as the label for the date that follows it, so it must
    // be read first; when it is empty there is nothing to search from and the time stays null.
    // Only the date is taken, which puts the receipt at midnight.
    p.dhRecbto =
        p.nProt.isEmpty() ? QDateTime() : MeiaNoite(DataDe(LerCampoDelimitado(emissao, p.nProt, S(" "))));
    p.verAplic = S("SVAN_") + versao;
    p.chNFe = chave;
    // Set even when no protocol number was found; nProt is then empty.
    n.procNFe = p;
}

// Shared by emitter and recipient. `fimPais` is the label that follows the country name, which
// differs between their two sections.
EnderecoNFe Endereco(const QString& s, const QString& fimPais) {
    EnderecoNFe e;
    e.UF = LerCampo(s, S("UF"), 2);
    e.xLgr = LerCampoDelimitado(s, S("Endereço"), S(","));
    // The street just read is the label for the number, so xLgr must be filled first. "&nbsp;" is
    // plain text in the page: in "Rua A,&nbsp;100&nbsp;" the street ends at the comma and the
    // number is 100.
    e.nro = LerCampoDelimitado(s, e.xLgr + S(",&nbsp;"), S("&nbsp;"));
    e.xBairro = LerCampoDelimitado(s, S("Bairro / Distrito"), S("CEP"));
    e.CEP = QString::number(NumeroOu(SoDigitos(LerCampoDelimitado(s, S("CEP"), S("Município"))), 0));
    e.cMun = QString::number(NumeroOu(LerCampo(s, S("Município"), 7), 0));
    e.xMun = Caracteres(LerCampoDelimitado(s, S("Município"), S("Telefone")), 10, 69);
    e.fone = SoLetrasNumeros(LerCampoDelimitado(s, S("Telefone"), S("UF")));
    e.cPais = QString::number(NumeroOu(LerCampo(s, S("País"), 4), 1058));
    e.xPais = Caracteres(LerCampoDelimitado(s, S("País"), fimPais), 8, 67);
    return e;
}

void Emitente(const Pagina& t, NFe& n) {
    const QString s = t.de(S("Dados do Emitente"));
    Documento(SoDigitos(LerCampo(s, S("CNPJ"), 18)), n.emit.CNPJ, n.emit.CPF);
    n.emit.xNome = LerCampoDelimitado(s, S("Nome / Razão Social"), S("Nome Fantasia"));
    n.emit.xFant = LerCampoDelimitado(s, S("Nome Fantasia"), S("CNPJ"));
    n.emit.IE = SoLetrasNumeros(
        LerCampoDelimitado(s, S("Inscrição Estadual"), S("Inscrição Estadual do Substituto Tributário")));
    n.emit.enderEmit = Endereco(s, S("Inscrição Estadual"));
    // Uses the number as its label, so it can only run after Endereco has filled enderEmit.
    n.emit.enderEmit.xCpl = LerCampoDelimitado(s, n.emit.enderEmit.nro + S("&nbsp;"), S("Bairro / Distrito"));
}

void Destinatario(const Pagina& t, NFe& n) {
    const QString s = t.de(S("Dados do Destinatário"));
    DestinatarioNFe d;
    Documento(SoDigitos(LerCampo(s, S("CNPJ"), 18)), d.CNPJ, d.CPF);
    d.xNome = LerCampoDelimitado(s, S("Nome / Razão Social"), S("CNPJ"));
    d.IE = SoLetrasNumeros(LerCampoDelimitado(s, S("Inscrição Estadual"), S("Inscrição")));
    d.enderDest = Endereco(s, S("Indicador"));
    n.dest = d;
}

void Totais(const Pagina& t, NFe& n) {
    const QString s = t.de(S("TOTAIS"));
    TotaisNFe& o = n.total;
    Decimal vTotTrib, vICMSUFDest, vICMSUFRemet;
    // Each value is read from its own label up to the label of the next row, so the rows must keep
    // the order of the page: a row put in the wrong place also spoils the end of the one before
    // it. The last row holds no value; it closes the row above and its nullptr stops the loop.
    const std::pair<const char*, Decimal*> campos[] = {
        {"Base de Cálculo ICMS", &o.vBC},
        {"Valor do ICMS", &o.vICMS},
        {"Valor do ICMS Desonerado", &o.vICMSDeson},
        {"Base de Cálculo ICMS ST", &o.vBCST},
        {"Valor ICMS Substituição", &o.vST},
        {"Valor Total dos Produtos", &o.vProd},
        {"Valor do Frete", &o.vFrete},
        {"Valor do Seguro", &o.vSeg},
        {"Outras Despesas Acessórias", &o.vOutro},
        {"Valor Total do IPI", &o.vIPI},
        {"Valor Total da NFe", &o.vNF},
        {"Valor Total dos Descontos", &o.vDesc},
        {"Valor Total do II", &o.vII},
        {"Valor do PIS", &o.vPIS},
        {"Valor da COFINS", &o.vCOFINS},
        {"Valor Aproximado dos Tributos", &vTotTrib},
        {"Valor Total ICMS FCP", &o.vFCP},
        {"Valor Total ICMS Interestadual UF Destino", &vICMSUFDest},
        {"Valor Total ICMS Interestadual UF Rem.", &vICMSUFRemet},
        {"Dados do Transporte", nullptr}};
    for (std::size_t i = 0; campos[i].second; ++i)
        *campos[i].second =
            ConverteStrToNumero(LerCampoDelimitado(s, S(campos[i].first), S(campos[i + 1].first)));
    o.vTotTrib = vTotTrib;
    o.vICMSUFDest = vICMSUFDest;
    o.vICMSUFRemet = vICMSUFRemet;
}

void Transporte(const Pagina& t, NFe& n) {
    const QString s = t.de(S("Dados do Transporte"));
    n.modFrete = Codigo(SoDigitos(LerCampo(s, S("Modalidade do Frete"), 3)), {0, 1, 2, 3, 4, 9}, n.modFrete);
    // The heading decides whether there is a carrier at all; without it both transporta and
    // veicTransp stay unset.
    if (PosicaoRotulo(s, S("TRANSPORTADOR")) >= 0) {
        TransportadorNFe c;
        Documento(SoDigitos(LerCampoDelimitado(s, S("CNPJ"), S("Razão Social / Nome"))), c.CNPJ, c.CPF);
        c.xNome = LerCampoDelimitado(s, S("Razão Social / Nome"), S("Inscrição Estadual"));
        c.IE = LerCampoDelimitado(s, S("Inscrição Estadual"), S("Endereço Completo"));
        c.xEnder = LerCampoDelimitado(s, S("Endereço Completo"), S("Município"));
        c.xMun = LerCampoDelimitado(s, S("Município"), S("UF"));
        c.UF = LerCampoDelimitado(s, S("UF"), S("Placa"));
        n.transporta = c;
        VeiculoNFe v;
        v.placa = LerCampoDelimitado(s, S("Placa"), S("UF"));
        v.UF = LerCampo(s, S("UF"), 2);
        // A vehicle without its plate is no vehicle of the layout.
        if (!v.placa.isEmpty())
            n.veicTransp = v;
    }
    if (PosicaoRotulo(s, S("VOLUMES")) >= 0) {
        const QString totais = t.entre(S("TOTAIS"), S("Dados do Transporte"));
        VolumeNFe v;
        v.qVol = NumeroOu(LerCampo(totais, S("Quantidade"), 0), 0);
        v.esp = LerCampo(totais, S("Espécie"), 0);
        v.marca = LerCampo(totais, S("Marca"), 0);
        v.nVol = LerCampo(totais, S("Numeração"), 0);
        v.pesoL = ConverteStrToNumero(LerCampo(totais, S("Peso Líquido"), 0));
        v.pesoB = ConverteStrToNumero(LerCampo(totais, S("Peso Bruto"), 0));
        n.vol << v;
    }
}

bool TemDigito(const QString& linha) {
    return !SoDigitos(linha).isEmpty();
}

// The code of the item's ICMS, or the layout's "others" when the page shows none it knows.
QString CodigoIcms(const QString& digitos, bool simples) {
    // Asks GrupoIcms whether the layout has a group for the code, trying it as CSOSN or as CST
    // according to the regime. An unknown or empty code becomes "900" or "90".
    IcmsItem i;
    (simples ? i.CSOSN : i.CST) = digitos;
    if (!GrupoIcms(i).isEmpty())
        return digitos;
    return simples ? S("900") : S("90");
}

// Cuts the section into lines and reads each item at fixed distances from its first line. One line
// more or less in the page shifts every field after it, so the offsets below belong together.
void Produtos(const Pagina& t, NFe& n) {
    QStringList linhas = t.de(S("Dados dos Produtos e Serviços")).mid(90).split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // A page that ends in the middle of an item gives empty texts for the lines it lacks instead
    // of an index out of range.
    const auto linha = [&](qsizetype i) { return i < linhas.size() ? linhas.at(i) : QString(); };
    QList<qsizetype> inicios;
    for (qsizetype s = 4; s < linhas.size() && TemDigito(linhas.at(s)); s += inicios.size() == 1 ? 115 : 113)
        inicios << s;
    for (const qsizetype s : inicios) {
        ItemNFe it;
        // Called only for its check, the number itself is not kept: a start line such as "1a" has
        // a digit and so counts as an item, but then fails here.
        NumeroObrigatorio(linha(s), "o número do item");
        it.xProd = Apara(linha(s + 1));
        it.qCom = ConverteStrToNumero(linha(s + 2));
        it.uCom = Apara(linha(s + 3));
        it.vProd = ConverteStrToNumero(linha(s + 4));
        it.cProd = SoDigitos(linha(s + 12));
        it.NCM = SoDigitos(linha(s + 13));
        it.CEST = SoDigitos(linha(s + 14));
        it.CFOP = SoDigitos(linha(s + 18));
        it.vOutro = ConverteStrToNumero(Caracteres(linha(s + 19), 26, 39));
        it.vDesc = ConverteStrToNumero(linha(s + 21));
        it.vFrete = ConverteStrToNumero(linha(s + 22));
        it.cEAN = SoDigitos(linha(s + 29));
        it.cEANTrib = SoDigitos(linha(s + 33));
        it.uTrib = Caracteres(linha(s + 34), 19, 20);
        it.qTrib = ConverteStrToNumero(Caracteres(linha(s + 35), 22, 27));
        it.vUnCom = ConverteStrToNumero(Caracteres(linha(s + 37), 34, 47));
        it.vUnTrib = ConverteStrToNumero(Caracteres(linha(s + 38), 29, 42));
        it.icms.orig = Codigo(SoDigitos(linha(s + 52).mid(20, 1)), {0, 1, 2, 3, 4, 5, 6, 7, 8}, it.icms.orig);
        const QString icms = linha(s + 53);
        const bool normal = icms.left(18) == S("Tributação do ICMS");
        // The tax regime belongs to the emitter, yet only the wording of an item's ICMS line shows
        // it. Each item sets it again, so the last one decides, and a page without items leaves
        // the default.
        n.emit.CRT = normal ? 3 : 1;
        (normal ? it.icms.CST : it.icms.CSOSN) = CodigoIcms(SoDigitos(icms), !normal);
        n.det << it;
    }
}

// The text between the label's start + `salto` and the next "|&|" after it; empty without them.
QString Informacao(const QString& texto, const QString& rotulo, int salto) {
    const qsizetype p = PosicaoRotulo(texto, rotulo);
    if (p < 0)
        return {};
    // `salto` counts from the start of the label and so includes its length: the FISCO label has
    // 48 characters and is called with 52, the CONTRIBUINTE one has 55 and is called with 59, both
    // starting four characters past the label.
    const qsizetype inicio = p + salto;
    const qsizetype fim = texto.indexOf(QStringLiteral("|&|"), inicio);
    return fim < 0 ? QString() : Apara(texto.mid(inicio, fim - inicio));
}

void Adicionais(const Pagina& t, NFe& n) {
    const QString s = t.de(S("Dados dos Produtos e Serviços"));
    if (PosicaoRotulo(s, S("INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO FISCO")) >= 0)
        n.infAdFisco = Informacao(s, S("INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO FISCO"), 52);
    if (PosicaoRotulo(s, S("INFORMAÇÕES ADICIONAIS")) >= 0)
        n.infCpl = Informacao(s, S("INFORMAÇÕES COMPLEMENTARES DE INTERESSE DO CONTRIBUINTE"), 59);
}

} // namespace

// The fixed values must come before the readers, which may replace them: Identificacao puts the
// model found in the key over the 55.
NFe LePaginaPortalNFe(const QString& texto) {
    NFe n;
    // A model-55 document of the production environment (the only one the portal shows), printed
    // in portrait; the page shows no payment, so none is given.
    n.ide.mod = 55;
    n.ide.tpAmb = 1;
    n.ide.tpImp = 1;
    n.pag << PagamentoNFe{-1, S("90"), {}, Decimal()};
    const Pagina t{texto};
    QString versao;
    Identificacao(t, n, versao);
    Emitente(t, n);
    Destinatario(t, n);
    Totais(t, n);
    Transporte(t, n);
    Produtos(t, n);
    Adicionais(t, n);
    return n;
}

QString NomeArquivoPortal(const NFe& nfe) {
    // The identifier is "NFe" followed by the key, so the last 44 characters are the key alone.
    return IdNFe(ChaveDe(nfe)).right(44) + S("-nfe.xml");
}

QString GerarXML(const QString& arquivoPagina, const QString& pasta) {
    QFile f(arquivoPagina);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("Não foi possível ler a página da NF-e."), arquivoPagina + u": " + f.errorString());
    // Tested before anything is loaded; a page of exactly 8388608 bytes still passes.
    if (f.size() > kLimitePagina)
        throw Failure(S("A página da NF-e é maior do que o esperado."), arquivoPagina);
    const NFe n = LePaginaPortalNFe(DeCP1252(f.read(kLimitePagina)));
    const QByteArray xml = EscreveNfeProc(n);
    const QString destino = pasta + u'/' + NomeArquivoPortal(n);
    // QSaveFile writes to a temporary file and puts it in place only on commit. A failed open, a
    // short write or a failed commit therefore leaves an older file of the same name as it was.
    QSaveFile s(destino);
    if (!s.open(QIODevice::WriteOnly) || s.write(xml) != xml.size() || !s.commit())
        throw Failure(S("Não foi possível gravar o XML da NF-e."), destino + u": " + s.errorString());
    return destino;
}

} // namespace tulvar::fiscal
