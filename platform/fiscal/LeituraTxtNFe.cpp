/*
 * Reads the text form of NF-e layout 4.00, with fields parted by bars and one or more notes in a
 * file, into the same NFeLida records as the XML reader. LeTxtNFe decodes the bytes and walks the
 * lines in order; LeLinha checks each against the table of records and turns it into a Linha of
 * named values; the current Nota then places those values in its document. Order matters, since
 * child records complete the group opened last, and record A closes the note before it. The
 * conversions in Linha rely on the checks made by LeLinha.
 */
#include "platform/fiscal/LeituraTxtNFe.h"

#include "platform/fiscal/ChaveAcesso.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace tulvar::fiscal {

namespace {

// The records of the layout with their fields in order; a second form where older files have
// fewer fields. Records without fields open a group.
struct Registro {
    const char* id;
    // Names parted by blanks, in the order of the values on the line; the empty string gives no
    // names.
    const char* campos;
    // Told apart from `campos` by the number of fields alone, so the two forms of a record must
    // differ in length: B has 23 names and 22 in the older form, YA has 8 and 7.
    const char* camposAntigos = nullptr;
};

// The names double as rules: TipoDe picks the check for a value by its name, and Nota looks values
// up by it, so a name misspelt here reads as empty instead of failing. Records that no branch of
// Nota takes are listed too, since LeLinha refuses a line whose record is not in the table.
const Registro kRegistros[] = {
    {"NOTAFISCAL", "qtd"},
    {"A", "versao Id pk_nItem", "versao Id"},
    {"B",
     "cUF cNF natOp mod serie nNF dhEmi dhSaiEnt tpNF idDest cMunFG tpImp tpEmis cDV tpAmb finNFe indFinal "
     "indPres indIntermed procEmi verProc dhCont xJust",
     "cUF cNF natOp mod serie nNF dhEmi dhSaiEnt tpNF idDest cMunFG tpImp tpEmis cDV tpAmb finNFe indFinal "
     "indPres procEmi verProc dhCont xJust"},
    {"BA", ""},
    {"BA02", "refNFe"},
    {"BA03", "cUF AAMM CNPJ mod serie nNF"},
    {"BA10", "cUF AAMM IE mod serie nNF"},
    {"BA13", "CNPJ"},
    {"BA14", "CPF"},
    {"BA19", "refCTe"},
    {"BA20", "mod nECF nCOO"},
    {"C", "xNome xFant IE IEST IM CNAE CRT"},
    {"C02", "CNPJ"},
    {"C02A", "CPF"},
    {"C05", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {"D", "CNPJ xOrgao matr xAgente fone UF nDAR dEmi vDAR repEmi dPag"},
    {"E", "xNome indIEDest IE ISUF IM email"},
    {"E02", "CNPJ"},
    {"E03", "CPF"},
    {"E03A", "idEstrangeiro"},
    {"E05", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {"F", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone email IE",
     "xLgr nro xCpl xBairro cMun xMun UF"},
    {"F02", "CNPJ"},
    {"F02A", "CPF"},
    {"F02B", "xNome"},
    {"G", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone email IE",
     "xLgr nro xCpl xBairro cMun xMun UF"},
    {"G02", "CNPJ"},
    {"G02A", "CPF"},
    {"G02B", "xNome"},
    {"GA", ""},
    {"GA02", "CNPJ"},
    {"GA03", "CPF"},
    {"H", "item infAdProd"},
    {"I", "cProd cEAN xProd NCM cBenef EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib "
          "vFrete vSeg "
          "vDesc vOutro indTot xPed nItemPed nFCI"},
    {"I05A", "NVE"},
    {"I05C", "CEST indEscala CNPJFab"},
    {"I05G", "cCredPresumido pCredPresumido vCredPresumido"},
    {"I18",
     "nDI dDI xLocDesemb UFDesemb dDesemb tpViaTransp vAFRMM tpIntermedio CNPJ UFTerceiro cExportador"},
    {"I25", "nAdicao nSeqAdic cFabricante vDescDI nDraw"},
    {"I50", "nDraw"},
    {"I52", "nRE chNFe qExport"},
    {"I80", "nLote qLote dFab dVal cAgreg"},
    {"JA",
     "tpOp chassi cCor xCor pot cilin pesoL pesoB nSerie tpComb nMotor CMT dist anoMod anoFab tpPint tpVeic "
     "espVeic VIN condVeic cMod cCorDENATRAN lota tpRest"},
    {"K", "cProdANVISA vPMC xMotivoIsencao", "cProdANVISA vPMC"},
    {"L", "tpArma nSerie nCano descr"},
    {"LA", "cProdANP descANP pGLP pGNn pGNi vPart CODIF qTemp UFCons"},
    {"LA07", "qBCProd vAliqProd vCIDE"},
    {"LA11", "nBico nBomba nTanque vEncIni vEncFin"},
    {"LB", "nRECOPI"},
    {"M", "vTotTrib"},
    {"N", ""},
    {"N02", "orig CST modBC vBC pICMS vICMS pFCP vFCP"},
    {"N03",
     "orig CST modBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST "
     "pFCPST vFCPST"},
    {"N04", "orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP vICMSDeson motDesICMS"},
    {"N05",
     "orig CST modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS"},
    {"N06", "orig CST vICMSDeson motDesICMS indDeduzDeson", "orig CST vICMSDeson motDesICMS"},
    {"N07", "orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS vBCFCP pFCP vFCP"},
    {"N08", "orig CST vBCSTRet pST vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet pRedBCEfet vBCEfet pICMSEfet "
            "vICMSEfet "
            "vICMSSubstituto"},
    {"N09",
     "orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
     "vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS"},
    {"N10",
     "orig CST modBC vBC pRedBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST "
     "vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS"},
    {"N10A",
     "orig CST modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST pBCOp UFST"},
    {"N10B",
     "orig CST vBCSTRet vICMSSTRet vBCSTDest vICMSSTDest vBCFCPSTRet pFCPSTRet vFCPSTRet pST vICMSSubstituto "
     "pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
    {"N10C", "orig CSOSN pCredSN vCredICMSSN"},
    {"N10D", "orig CSOSN"},
    {"N10E",
     "orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pCredSN vCredICMSSN"},
    {"N10F", "orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST"},
    {"N10G", "orig CSOSN vBCSTRet pST vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet pRedBCEfet vBCEfet "
             "pICMSEfet vICMSEfet "
             "vICMSSubstituto"},
    {"N10H",
     "orig CSOSN modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST "
     "vFCPST pCredSN vCredICMSSN"},
    {"NA", "vBCUFDest vBCFCPUFDest pFCPUFDest pICMSUFDest pICMSInter pICMSInterPart vFCPUFDest vICMSUFDest "
           "vICMSUFRemet"},
    {"O", "CNPJProd cSelo qSelo cEnq"},
    {"O07", "CST vIPI"},
    {"O08", "CST"},
    {"O10", "vBC pIPI"},
    {"O11", "qUnid vUnid"},
    {"P", "vBC vDespAdu vII vIOF"},
    {"Q", ""},
    {"Q02", "CST vBC pPIS vPIS"},
    {"Q03", "CST qBCProd vAliqProd vPIS"},
    {"Q04", "CST"},
    {"Q05", "CST vPIS"},
    {"Q07", "vBC pPIS"},
    {"Q10", "qBCProd vAliqProd"},
    {"R", "vPIS"},
    {"R02", "vBC pPIS"},
    {"R04", "qBCProd vAliqProd vPIS"},
    {"S", ""},
    {"S02", "CST vBC pCOFINS vCOFINS"},
    {"S03", "CST qBCProd vAliqProd vCOFINS"},
    {"S04", "CST"},
    {"S05", "CST vCOFINS"},
    {"S07", "vBC pCOFINS"},
    {"S09", "qBCProd vAliqProd"},
    {"T", "vCOFINS"},
    {"T02", "vBC pCOFINS"},
    {"T04", "qBCProd vAliqProd"},
    {"U", "vBC vAliq vISSQN cMunFG cListServ vDeducao vOutro vDescIncond vDescCond vISSRet indISS cServico "
          "cMun cPais "
          "nProcesso indIncentivo"},
    {"UA", "pDevol vIPIDevol"},
    {"W", ""},
    {"W02", "vBC vICMS vICMSDeson vFCP vBCST vST vFCPST vFCPSTRet vProd vFrete vSeg vDesc vII vIPI vIPIDevol "
            "vPIS vCOFINS "
            "vOutro vNF vTotTrib vFCPUFDest vICMSUFDest vICMSUFRemet"},
    {"W17", "vServ vBC vISS vPIS vCOFINS dCompet vDeducao vOutro vDescIncond vDescCond vISSRet cRegTrib"},
    {"W23", "vRetPIS vRetCOFINS vRetCSLL vBCIRRF vIRRF vBCRetPrev vRetPrev"},
    {"X", "modFrete"},
    {"X03", "xNome IE xEnder xMun UF"},
    {"X04", "CNPJ"},
    {"X05", "CPF"},
    {"X11", "vServ vBCRet pICMSRet vICMSRet CFOP cMunFG"},
    {"X18", "placa UF RNTC"},
    {"X22", "placa UF RNTC"},
    {"X25A", "vagao"},
    {"X25B", "balsa"},
    {"X26", "qVol esp marca nVol pesoL pesoB"},
    {"X33", "nLacre"},
    {"Y", "vTroco"},
    {"Y02", "nFat vOrig vDesc vLiq"},
    {"Y07", "nDup dVenc vDup"},
    {"YA", "indPag tPag vPag CNPJ tBand cAut tpIntegra xPag", "tPag vPag CNPJ tBand cAut tpIntegra"},
    {"YB", "CNPJ idCadIntTran"},
    {"Z", "infAdFisco infCpl"},
    {"Z04", "xCampo xTexto"},
    {"Z07", "xCampo xTexto"},
    {"Z10", "nProc indProc"},
    {"ZA", "UFSaidaPais xLocExporta xLocDespacho"},
    {"ZB", "xNEmp xPed xCont"},
    {"ZC", "safra ref qTotMes qTotAnt qTotGer vFor vTotDed vLiqFor"},
    {"ZC04", "dia qtde"},
    {"ZC10", "xDed vDed"},
    {"ZD", "CNPJ xContato email fone CSRT idCSRT"},
    {"ZX01", "qrcode urlChave"},
};

// The longest line the layout can hold: the additional texts (2000 + 5000 characters) and
// their record.
constexpr qsizetype kLinhaMaxima = 8 * 1024;

// SkipEmptyParts matters for the records without fields: "" gives an empty list, which matches the
// zero values of a line such as "BA|".
QStringList Nomes(const char* campos) {
    return QString::fromLatin1(campos).split(u' ', Qt::SkipEmptyParts);
}

// Built on the first call and kept for the program's life. The values point into kRegistros, which
// is static too, so they stay valid.
const QHash<QString, const Registro*>& Registros() {
    static const QHash<QString, const Registro*> h = [] {
        QHash<QString, const Registro*> r;
        for (const Registro& g : kRegistros)
            r.insert(QString::fromLatin1(g.id), &g);
        return r;
    }();
    return h;
}

enum class Tipo { Texto, Digitos, Decimal, Data, DataHora };

// What a field's value must be, by its name as the layout has it.
Tipo TipoDe(const QString& nome) {
    // This list is asked first, so that `qVol`, which the prefix rule below would take for a
    // decimal, must be whole digits.
    static const QStringList digitos = {
        QStringLiteral("cUF"),     QStringLiteral("cNF"),      QStringLiteral("mod"),
        QStringLiteral("serie"),   QStringLiteral("nNF"),      QStringLiteral("tpNF"),
        QStringLiteral("idDest"),  QStringLiteral("cMunFG"),   QStringLiteral("tpImp"),
        QStringLiteral("tpEmis"),  QStringLiteral("cDV"),      QStringLiteral("tpAmb"),
        QStringLiteral("finNFe"),  QStringLiteral("indFinal"), QStringLiteral("indPres"),
        QStringLiteral("procEmi"), QStringLiteral("CRT"),      QStringLiteral("cMun"),
        QStringLiteral("CEP"),     QStringLiteral("cPais"),    QStringLiteral("indIEDest"),
        QStringLiteral("CNPJ"),    QStringLiteral("CPF"),      QStringLiteral("NCM"),
        QStringLiteral("CFOP"),    QStringLiteral("indTot"),   QStringLiteral("item"),
        QStringLiteral("orig"),    QStringLiteral("CST"),      QStringLiteral("CSOSN"),
        QStringLiteral("modBC"),   QStringLiteral("modBCST"),  QStringLiteral("modFrete"),
        QStringLiteral("qVol"),    QStringLiteral("nECF"),     QStringLiteral("nCOO"),
        QStringLiteral("indPag"),  QStringLiteral("cProdANP"), QStringLiteral("CEST"),
        QStringLiteral("refNFe"),  QStringLiteral("indISS"),   QStringLiteral("indIntermed"),
        QStringLiteral("nItemPed")};
    if (digitos.contains(nome))
        return Tipo::Digitos;
    if (nome == u"dhEmi" || nome == u"dhSaiEnt" || nome == u"dhCont")
        return Tipo::DataHora;
    if (nome == u"dVenc" || nome == u"dCompet")
        return Tipo::Data;
    // Both have a lower-case letter after the p, so the prefix rule would miss them.
    if (nome == u"pesoL" || nome == u"pesoB")
        return Tipo::Decimal;
    // vBC, pICMS, qCom: a lower-case v, p or q before an upper-case letter.
    if (nome.size() > 1 && (nome[0] == u'v' || nome[0] == u'p' || nome[0] == u'q') && nome[1].isUpper())
        return Tipo::Decimal;
    return Tipo::Texto;
}

// One line read: its record and its fields by name.
struct Linha {
    // Counted from 1 with blank lines included, so that messages match what an editor shows.
    int numero = 0;
    QString id;
    // A name is a key only when the form of the record that was read has it; a field left empty on
    // the line is a key with an empty value. DoItem relies on that difference for PIS and COFINS.
    QHash<QString, QString> campos;

    [[noreturn]] void Falha(const QString& texto) const {
        throw Failure(QStringLiteral("Linha %1 do arquivo TXT: %2").arg(numero).arg(texto));
    }
    QString t(const char* nome) const { return campos.value(QString::fromLatin1(nome)); }
    // Only for names that TipoDe counts as Decimal: the result of parse is used without a test, on
    // the strength of the pattern LeLinha applied. An empty field gives the default Decimal.
    Decimal d(const char* nome) const {
        const QString v = t(nome);
        return v.isEmpty() ? Decimal() : *Decimal::parse(v);
    }
    std::optional<Decimal> dOpc(const char* nome) const {
        return t(nome).isEmpty() ? std::nullopt : std::optional<Decimal>(d(nome));
    }
    // `padrao` covers the empty or absent field; a written 0 is returned as 0.
    qint64 n(const char* nome, qint64 padrao = 0) const {
        const QString v = t(nome);
        return v.isEmpty() ? padrao : v.toLongLong();
    }
};

Linha LeLinha(const QString& texto, int numero) {
    Linha l;
    l.numero = numero;
    if (texto.size() > kLinhaMaxima)
        l.Falha(QStringLiteral("a linha passa de %1 caracteres.").arg(kLinhaMaxima));
    QStringList partes = texto.split(u'|');
    // The closing bar leaves an empty last part: "NOTAFISCAL|1|" splits into "NOTAFISCAL", "1" and
    // "". That part is dropped, the first is the record and the rest are its values. Text in the
    // last place means the line has no closing bar.
    if (partes.size() < 2 || !partes.last().isEmpty())
        l.Falha(QStringLiteral("a linha não termina com \"|\"."));
    partes.removeLast();
    l.id = partes.takeFirst().trimmed().toUpper();
    const Registro* r = Registros().value(l.id);
    if (!r)
        l.Falha(QStringLiteral("o registro \"%1\" não existe no leiaute.").arg(l.id.left(20)));
    QStringList nomes = Nomes(r->campos);
    // The count must fit one of the two forms exactly, because the values have no names on the
    // line and one field more or less would shift all that follow. A YA line with 7 values takes
    // the older names; its `indPag` is then absent and reads as -1.
    if (partes.size() != nomes.size()) {
        if (r->camposAntigos && Nomes(r->camposAntigos).size() == partes.size())
            nomes = Nomes(r->camposAntigos);
        else
            l.Falha(QStringLiteral("o registro %1 tem %2 campos, o leiaute dá %3.")
                        .arg(l.id)
                        .arg(partes.size())
                        .arg(nomes.size()));
    }
    // One to 15 digits, then a point and 1 to 10 decimals if there is a fraction: "10" and "-0.5"
    // pass, "1,50", ".5" and "10." do not. Static, so that the pattern is built once for all
    // lines.
    static const QRegularExpression decimal(QStringLiteral("^-?\\d{1,15}(\\.\\d{1,10})?$"));
    for (int i = 0; i < nomes.size(); ++i) {
        const QString v = partes[i];
        // An empty value passes for every kind; the methods of Linha later give it a default or
        // leave it empty.
        if (!v.isEmpty()) {
            bool ok = true;
            switch (TipoDe(nomes[i])) {
            case Tipo::Texto:
                break;
            case Tipo::Digitos:
                ok = v.size() <= 60 &&
                     std::all_of(v.begin(), v.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
                break;
            case Tipo::Decimal:
                ok = decimal.match(v).hasMatch();
                break;
            case Tipo::Data:
                ok = QDate::fromString(v, Qt::ISODate).isValid();
                break;
            case Tipo::DataHora:
                ok = QDateTime::fromString(v, Qt::ISODate).isValid();
                break;
            }
            if (!ok)
                l.Falha(QStringLiteral("o campo %1 do registro %2 não é válido: \"%3\".")
                            .arg(nomes[i], l.id, v.left(40)));
        }
        l.campos.insert(nomes[i], v);
    }
    return l;
}

EnderecoNFe Endereco(const Linha& l) {
    return {l.t("xLgr"), l.t("nro"), l.t("xCpl"),  l.t("xBairro"), l.t("cMun"), l.t("xMun"),
            l.t("UF"),   l.t("CEP"), l.t("cPais"), l.t("xPais"),   l.t("fone")};
}

QDateTime DataHora(const Linha& l, const char* nome) {
    const QString v = l.t(nome);
    return v.isEmpty() ? QDateTime() : QDateTime::fromString(v, Qt::ISODate);
}

// Takes the ICMS records N02 to N10H and assigns all the fields each time. A name the record lacks
// becomes empty, zero or its default: an N02 line has no `pRedBC`, so it is 0, and `modBCST` reads
// 4. Of two such records for one item, the last one stands whole.
void Icms(const Linha& l, IcmsItem& i) {
    i.orig = int(l.n("orig"));
    i.CST = l.t("CST");
    i.CSOSN = l.t("CSOSN");
    i.modBC = int(l.n("modBC", 3));
    i.pRedBC = l.d("pRedBC");
    i.vBC = l.d("vBC");
    i.pICMS = l.d("pICMS");
    i.vICMS = l.d("vICMS");
    i.vICMSOp = l.d("vICMSOp");
    i.pDif = l.d("pDif");
    i.vICMSDif = l.d("vICMSDif");
    i.modBCST = int(l.n("modBCST", 4));
    i.pMVAST = l.d("pMVAST");
    i.pRedBCST = l.d("pRedBCST");
    i.vBCST = l.d("vBCST");
    i.pICMSST = l.d("pICMSST");
    i.vICMSST = l.d("vICMSST");
    i.vBCSTRet = l.d("vBCSTRet");
    i.vICMSSTRet = l.d("vICMSSTRet");
    i.pCredSN = l.d("pCredSN");
    i.vCredICMSSN = l.d("vCredICMSSN");
}

// Reads one note's lines into the document.
class Nota {
public:
    NFeLida lida;

    // Finds the record's place by its id. The order of the tests counts at the end: the header and
    // total records are named first, and only what is left goes to the last item, if one was
    // opened. A record that no branch knows has been checked against the layout by LeLinha and
    // leaves the document as it was.
    void Le(const Linha& l) {
        NFe& n = lida.nfe;
        const QString& id = l.id;
        if (id == u"A") {
            lida.versao = l.t("versao");
            lida.id = l.t("Id");
            if (lida.versao != u"4.00")
                l.Falha(QStringLiteral("o leiaute %1 não é lido, só o 4.00.").arg(lida.versao));
        } else if (id == u"B") {
            IdeNFe& i = n.ide;
            i.cUF = int(l.n("cUF"));
            i.cNF = l.t("cNF");
            i.natOp = l.t("natOp");
            i.mod = int(l.n("mod", 55));
            i.serie = int(l.n("serie"));
            i.nNF = l.n("nNF");
            i.dhEmi = DataHora(l, "dhEmi");
            i.dhSaiEnt = DataHora(l, "dhSaiEnt");
            i.tpNF = int(l.n("tpNF", 1));
            i.idDest = int(l.n("idDest", 1));
            i.cMunFG = l.t("cMunFG");
            i.tpImp = int(l.n("tpImp", 1));
            i.tpEmis = int(l.n("tpEmis", 1));
            i.tpAmb = int(l.n("tpAmb", 2));
            i.finNFe = int(l.n("finNFe", 1));
            i.indFinal = int(l.n("indFinal"));
            i.indPres = int(l.n("indPres", 9));
            i.procEmi = int(l.n("procEmi"));
            i.verProc = l.t("verProc");
            i.dhCont = DataHora(l, "dhCont");
            i.xJust = l.t("xJust");
            // The fields of B have defaults and cannot show by themselves that the record came, so
            // this flag tells Confere.
            temIde_ = true;
        } else if (id == u"BA02") {
            // Filled by position: the key, then the ECF's model, its number and the COO. BA02
            // gives only the first, BA20 only the other three.
            n.ide.NFref << ReferenciaNFe{l.t("refNFe"), {}, 0, 0};
        } else if (id == u"BA20") {
            n.ide.NFref << ReferenciaNFe{{}, l.t("mod"), l.n("nECF"), l.n("nCOO")};
        } else if (id == u"C") {
            n.emit.xNome = l.t("xNome");
            n.emit.xFant = l.t("xFant");
            n.emit.IE = l.t("IE");
            n.emit.IEST = l.t("IEST");
            n.emit.IM = l.t("IM");
            n.emit.CNAE = l.t("CNAE");
            n.emit.CRT = int(l.n("CRT", 1));
        } else if (id == u"C02") {
            n.emit.CNPJ = l.t("CNPJ");
        } else if (id == u"C02A") {
            n.emit.CPF = l.t("CPF");
        } else if (id == u"C05") {
            n.emit.enderEmit = Endereco(l);
        } else if (id == u"E") {
            // Starts from a fresh recipient, so E must come before E02, E03, E03A and E05, which
            // add to it. A second E in the note would discard what they had filled.
            DestinatarioNFe d;
            d.xNome = l.t("xNome");
            d.indIEDest = int(l.n("indIEDest", 9));
            d.IE = l.t("IE");
            d.IM = l.t("IM");
            d.email = l.t("email");
            n.dest = d;
        } else if (id == u"E02" || id == u"E03" || id == u"E03A" || id == u"E05") {
            if (!n.dest)
                l.Falha(QStringLiteral("o registro %1 vem sem o registro E.").arg(id));
            // For E03A the record itself marks the recipient as foreign, even with its only field
            // empty.
            if (id == u"E02")
                n.dest->CNPJ = l.t("CNPJ");
            else if (id == u"E03")
                n.dest->CPF = l.t("CPF");
            else if (id == u"E03A")
                n.dest->exterior = true, n.dest->idEstrangeiro = l.t("idEstrangeiro");
            else
                n.dest->enderDest = Endereco(l);
        } else if (id == u"H") {
            // Opens an item; the item records that follow go to `det.last()` until the next H.
            n.det << ItemNFe{};
            n.det.last().infAdProd = l.t("infAdProd");
        } else if (id == u"W02" || id == u"X" || id == u"Y" || id == u"Y02" || id == u"Y07" || id == u"YA" ||
                   id == u"Z") {
            // In the layout these come after the items, when `det` is no longer empty, so they
            // must be named before the branch for items, or DoItem would drop them.
            Totais(l);
        } else if (!n.det.isEmpty()) {
            DoItem(l, n.det.last());
        }
    }

    // Called once the note is known to have ended, at the next A or at the end of the file.
    // `linha` is the note's last line with content, and the first part found missing is the one
    // reported.
    void Confere(int linha) const {
        const NFe& n = lida.nfe;
        const auto falta = [linha](const char* o) {
            throw Failure(QStringLiteral("A nota que termina na linha %1 do arquivo TXT não traz %2.")
                              .arg(linha)
                              .arg(QString::fromUtf8(o)));
        };
        if (lida.versao.isEmpty())
            falta("o registro A");
        if (!temIde_)
            falta("o registro B");
        if (n.emit.CNPJ.isEmpty() && n.emit.CPF.isEmpty())
            falta("o emitente (C02)");
        if (n.det.isEmpty())
            falta("itens (H)");
    }

private:
    void Totais(const Linha& l) {
        NFe& n = lida.nfe;
        const QString& id = l.id;
        if (id == u"W02") {
            TotaisNFe& t = n.total;
            // The same pairing of names with fields as in the XML reader. A name that W02 does not
            // have would read as 0, since an absent field counts as an empty one.
            const std::pair<const char*, Decimal*> campos[] = {
                {"vBC", &t.vBC},       {"vICMS", &t.vICMS},         {"vICMSDeson", &t.vICMSDeson},
                {"vFCP", &t.vFCP},     {"vBCST", &t.vBCST},         {"vST", &t.vST},
                {"vFCPST", &t.vFCPST}, {"vFCPSTRet", &t.vFCPSTRet}, {"vProd", &t.vProd},
                {"vFrete", &t.vFrete}, {"vSeg", &t.vSeg},           {"vDesc", &t.vDesc},
                {"vII", &t.vII},       {"vIPI", &t.vIPI},           {"vIPIDevol", &t.vIPIDevol},
                {"vPIS", &t.vPIS},     {"vCOFINS", &t.vCOFINS},     {"vOutro", &t.vOutro},
                {"vNF", &t.vNF}};
            for (const auto& [nome, valor] : campos)
                *valor = l.d(nome);
            t.vTotTrib = l.dOpc("vTotTrib");
            t.vFCPUFDest = l.dOpc("vFCPUFDest");
            t.vICMSUFDest = l.dOpc("vICMSUFDest");
            t.vICMSUFRemet = l.dOpc("vICMSUFRemet");
        } else if (id == u"X") {
            n.modFrete = int(l.n("modFrete", 9));
        } else if (id == u"Y") {
            n.vTroco = l.dOpc("vTroco");
        } else if (id == u"Y02") {
            // Y02 and Y07 may come in either order or alone, so whichever is first creates the
            // group and the other adds to it.
            if (!n.cobr)
                n.cobr = CobrancaNFe{};
            n.cobr->fat = FaturaNFe{l.t("nFat"), l.d("vOrig"), l.d("vDesc"), l.d("vLiq")};
        } else if (id == u"Y07") {
            if (!n.cobr)
                n.cobr = CobrancaNFe{};
            n.cobr->dup << DuplicataNFe{l.t("nDup"), QDate::fromString(l.t("dVenc"), Qt::ISODate),
                                        l.d("vDup")};
        } else if (id == u"YA") {
            n.pag << PagamentoNFe{int(l.n("indPag", -1)), l.t("tPag"), l.t("xPag"), l.d("vPag")};
        } else if (id == u"Z") {
            n.infAdFisco = l.t("infAdFisco");
            n.infCpl = l.t("infCpl");
            n.infCplPorLinhas = true;
        }
    }

    void DoItem(const Linha& l, ItemNFe& it) {
        const QString& id = l.id;
        if (id == u"I") {
            it.cProd = l.t("cProd");
            it.cEAN = l.t("cEAN");
            it.xProd = l.t("xProd");
            it.NCM = l.t("NCM");
            it.EXTIPI = l.t("EXTIPI");
            it.CFOP = l.t("CFOP");
            it.uCom = l.t("uCom");
            it.qCom = l.d("qCom");
            it.vUnCom = l.d("vUnCom");
            it.vProd = l.d("vProd");
            it.cEANTrib = l.t("cEANTrib");
            it.uTrib = l.t("uTrib");
            it.qTrib = l.d("qTrib");
            it.vUnTrib = l.d("vUnTrib");
            it.vFrete = l.d("vFrete");
            it.vSeg = l.d("vSeg");
            it.vDesc = l.d("vDesc");
            it.vOutro = l.d("vOutro");
            it.indTot = int(l.n("indTot", 1));
            it.xPed = l.t("xPed");
            it.nItemPed = l.t("nItemPed");
        } else if (id == u"I05C") {
            it.CEST = l.t("CEST");
        } else if (id == u"LA") {
            it.comb = CombustivelItem{l.t("cProdANP"), l.t("descANP"), l.t("UFCons")};
        } else if (id == u"M") {
            it.vTotTrib = l.dOpc("vTotTrib");
        } else if (id.startsWith(u"N") && id.size() >= 3 && id != u"NA") {
            // N has no fields and only opens the group; the length test keeps it out, or it would
            // be read as an ICMS record of empty values.
            Icms(l, it.icms);
        } else if (id == u"O") {
            // O opens the tax and its child records complete it: O07 gives the CST and the amount,
            // O10 the base and rate, O11 the quantity and the amount per unit, while O08 gives the
            // CST alone. Children without an O before them are ignored.
            it.ipi = IpiItem{};
            it.ipi->cEnq = l.t("cEnq");
        } else if ((id == u"O07" || id == u"O08" || id == u"O10" || id == u"O11") && it.ipi) {
            if (id == u"O07" || id == u"O08")
                it.ipi->CST = l.t("CST");
            if (id == u"O07")
                it.ipi->vIPI = l.d("vIPI");
            if (id == u"O10")
                it.ipi->vBC = l.d("vBC"), it.ipi->pIPI = l.d("pIPI");
            if (id == u"O11")
                it.ipi->porQuantidade = true, it.ipi->qUnid = l.d("qUnid"), it.ipi->vUnid = l.d("vUnid");
        } else if (id.size() == 3 && (id.startsWith(u"Q") || id.startsWith(u"S"))) {
            const bool pis = id.startsWith(u"Q");
            std::optional<PisCofinsItem>& g = pis ? it.pis : it.cofins;
            const char* p = pis ? "pPIS" : "pCOFINS";
            const char* v = pis ? "vPIS" : "vCOFINS";
            // Created by whichever record comes first and kept for the rest, since one tax may
            // take two lines: Q05 gives the CST and `vPIS`, then Q07 gives `vBC` and `pPIS`.
            if (!g)
                g = PisCofinsItem{};
            // The presence of the name is tested, not its value, so that a record leaves alone
            // what it does not carry. Without the test, Q07 after Q05 would blank the CST, and S07
            // after S05 likewise.
            if (l.campos.contains(QStringLiteral("CST")))
                g->CST = l.t("CST");
            if (l.campos.contains(QString::fromLatin1(v)))
                g->valor = l.d(v);
            if (l.campos.contains(QStringLiteral("vBC")))
                g->vBC = l.d("vBC"), g->aliquota = l.d(p);
            // By quantity, the quantity takes the place of the base and the amount per unit that
            // of the rate, as PisCofins does for the XML.
            if (l.campos.contains(QStringLiteral("qBCProd")))
                g->vBC = l.d("qBCProd"), g->aliquota = l.d("vAliqProd");
        } else if (id == u"U") {
            // Filled by position, in the order of IssqnItem's fields. The last value is chosen as
            // in the XML reader: `indISS` 3 first, then a filled `vISSRet`, else 'N'.
            it.issqn = IssqnItem{
                l.d("vBC"),       l.d("vAliq"),
                l.d("vISSQN"),    l.t("cMunFG"),
                l.t("cListServ"), l.t("indISS") == u"3" ? u'I' : l.t("vISSRet").isEmpty() ? u'N' : u'R'};
        }
    }

    bool temIde_ = false;
};

} // namespace

// Looks at the first 16 bytes only, enough for the 11 characters of "NOTAFISCAL|" after up to 5
// blanks or line breaks. Case is ignored, as LeLinha does with the names of records.
bool PareceTxtNFe(const QByteArray& bytes) {
    return bytes.left(16).trimmed().toUpper().startsWith("NOTAFISCAL|");
}

QList<NFeLida> LeTxtNFe(const QByteArray& bytes) {
    // The layout names no character set: UTF-8 when it decodes, else the Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The whole text is decoded before any line is read, so a single byte sequence that is not
    // UTF-8 switches the whole file to the other reading, not just its own line.
    QString texto = utf8.decode(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    texto.remove(u'\r').remove(u'\t');
    const QStringList linhas = texto.split(u'\n');
    QList<NFeLida> notas;
    std::optional<Nota> atual;
    // The last line with content, so that blank lines at the end do not shift the number Confere
    // reports.
    int ultima = 0;
    // -1 equals no count of notes, so an empty `qtd` fails the comparison at the end.
    qint64 declaradas = -1;
    bool primeira = true;
    for (int i = 0; i < linhas.size(); ++i) {
        if (linhas[i].trimmed().isEmpty())
            continue;
        const Linha l = LeLinha(linhas[i], i + 1);
        if (primeira) {
            if (l.id != u"NOTAFISCAL")
                l.Falha(QStringLiteral("o arquivo começa pelo registro NOTAFISCAL."));
            // `qtd` is checked as plain text, so one that is no number reads as 0 here. As at
            // least one note is required, the comparison of counts then refuses the file.
            declaradas = l.n("qtd", -1);
            primeira = false;
            continue;
        }
        if (l.id == u"NOTAFISCAL")
            l.Falha(QStringLiteral("o registro NOTAFISCAL só vem na primeira linha."));
        if (l.id == u"A") {
            // The next A is the only sign that a note has ended, so the finished one is checked
            // and stored here. The last note has no A after it and gets the same treatment after
            // the loop.
            if (atual) {
                atual->Confere(ultima);
                notas << atual->lida;
            }
            // Destroys the previous Nota and builds a new one, so no field carries over to the
            // next note.
            atual.emplace();
        } else if (!atual) {
            l.Falha(QStringLiteral("o registro %1 vem antes do registro A.").arg(l.id));
        }
        atual->Le(l);
        ultima = l.numero;
    }
    if (!atual)
        throw Failure(QStringLiteral("O arquivo TXT não traz nenhuma nota."));
    atual->Confere(ultima);
    notas << atual->lida;
    // A file cut off between two notes would still read line by line; the declared count is what
    // shows it. With 3 declared and 2 read, the whole file is refused.
    if (declaradas != notas.size())
        throw Failure(
            QStringLiteral("O arquivo TXT declara %1 notas e traz %2.").arg(declaradas).arg(notas.size()));
    // Done once the documents are complete, as ChaveDe works from the note that was read. An Id
    // given in record A is kept as it is, and the key is taken from the Id in either case, without
    // its "NFe" prefix.
    for (NFeLida& n : notas) {
        if (n.id.isEmpty())
            n.id = IdNFe(ChaveDe(n.nfe));
        n.chave = n.id.startsWith(u"NFe") ? n.id.mid(3) : n.id;
    }
    return notas;
}

} // namespace tulvar::fiscal
