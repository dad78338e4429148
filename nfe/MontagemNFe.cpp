/*
 * Assembles an NF-e in memory from the stored note, the station's fiscal parameters and the
 * client, and returns it with the figures needed to check its totals. `MontaNFe` reads the main
 * rows and passes one `NFe` through functions that each fill a group. The order matters: the
 * identification sets the number that later queries use, the recipient settles the kind of
 * destination before the items are computed, and the items' sums feed the totals.
 * `ConfereTotaisNFe` is a separate step, which `MontaNFe` does not call: it throws when the note's
 * header and its items disagree.
 */
#include "nfe/MontagemNFe.h"

#include "platform/core/Failure.h"
#include "platform/core/Format.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Formato.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// One row of a result read by column name; a column the row lacks reads as empty.
class Linha {
public:
    // Only a reference to the result is kept, so the result must outlive this object. The row
    // index is not checked: callers test `rows()` first.
    Linha(const db::Result& r, int i = 0) : r_(r), i_(i) {}
    bool tem(const char* col) const { return r_.column(QString::fromLatin1(col)) >= 0; }
    // A null and a missing column both read as an empty text, so callers can't tell them apart.
    QString t(const char* col) const {
        const QString c = QString::fromLatin1(col);
        return r_.column(c) < 0 || r_.isNull(i_, c) ? QString() : r_.text(i_, c);
    }
    QString tt(const char* col) const { return t(col).trimmed(); }
    Decimal d(const char* col) const {
        const QString c = QString::fromLatin1(col);
        return r_.column(c) < 0 ? Decimal() : r_.decimalOr(i_, c);
    }
    // Keeps "no value" apart from 0, which matters where 0 is a real choice, as in the note's
    // `finalidade`.
    std::optional<qint64> n(const char* col) const {
        const QString c = QString::fromLatin1(col);
        return r_.column(c) < 0 ? std::nullopt : r_.integer(i_, c);
    }
    QDate data(const char* col) const {
        const QString c = QString::fromLatin1(col);
        return r_.column(c) < 0 ? QDate() : r_.date(i_, c).value_or(QDate());
    }
    QTime hora(const char* col) const {
        const QString c = QString::fromLatin1(col);
        return r_.column(c) < 0 ? QTime() : r_.time(i_, c).value_or(QTime());
    }

private:
    const db::Result& r_;
    int i_;
};

// Removes every occurrence of each listed character: "12345-678" without "-" is "12345678".
QString Sem(QString texto, const char* caracteres) {
    for (const char* p = caracteres; *p; ++p)
        texto.remove(QLatin1Char(*p));
    return texto;
}

// A CEP must be digits and "-" only; a text that is not is named with its field and party.
QString Cep(const QString& cep, const QString& parte) {
    const QString t = cep.trimmed();
    static const QRegularExpression so(QStringLiteral("^[0-9-]*$"));
    // The pattern also accepts an empty text, so a blank CEP passes and stays empty. "12345-678"
    // becomes "12345678", while "12.345-678" throws because of the dot.
    if (!so.match(t).hasMatch())
        throw Failure(S("O CEP %1 não é um número: \"%2\".").arg(parte, t));
    return Sem(t, "-");
}

// Used for texts and messages only; the checks compare the unrounded decimals. Half-even sends a
// tie to the even digit: 0.125 gives "0.12" or its local form, 0.135 rounds up to 14 cents.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// The statement must use both `:nNum` and `:wL`, the two parameters bound here.
db::Result Le(db::Connection& c, const QString& sql, qint64 numero, int loja) {
    return c.exec(sql, {{S("nNum"), numero}, {S("wL"), loja}});
}

int Forma(const Linha& p) {
    return int(p.n("geral_formaemissao").value_or(0));
}

void Identificacao(NFe& n, const Linha& nota, const Linha& p, const TEntradaMontagemNFe& e, qint64 numero) {
    IdeNFe& i = n.ide;
    const int forma = Forma(p);
    // The stored choice is not the layout's code: 3 becomes 4, 4 becomes 5, and whatever else is
    // stored, null included, becomes 1.
    i.tpEmis = forma == 3 ? 4 : forma == 4 ? 5 : 1;
    // One fixed offset, taken from the caller's clock, serves the three date-times below, so they
    // don't depend on the machine's own time zone.
    const QTimeZone fuso(e.agora.offsetFromUtc());
    if (forma == 3 || forma == 4) {
        i.dhCont = QDateTime(e.agora.date(), QTime(0, 0), fuso);
        i.xJust = nota.t("justificacontingencia");
    }
    i.nNF = numero;
    i.mod = 55;
    i.serie = int(p.n("geral_serie").value_or(1));
    i.natOp = nota.t("natureza");
    // The date is the note's and the time is the moment of assembly: a note dated the 3rd and
    // assembled on the 5th at 14:30 says the 3rd at 14:30.
    i.dhEmi = QDateTime(nota.data("emissao"), e.agora.time(), fuso);
    const QDate saida = nota.data("data_saida");
    // Without an exit date the field stays unset. With a date but no time, Qt takes midnight.
    if (saida.isValid())
        i.dhSaiEnt = QDateTime(saida, nota.hora("hora_saida"), fuso);
    i.tpNF = nota.tt("tipo_se") == u"E" ? 0 : 1;
    // In the layout 1 is production and 2 is the test environment, so a null or 0 setting means
    // production.
    i.tpAmb = p.n("webservice_ambiente").value_or(0) != 0 ? 2 : 1;
    i.verProc = S("4.00");
    // The web service's state wins; the issuer's state serves only when that setting is blank.
    const QString uf = p.tt("webservice_uf").isEmpty() ? p.tt("emitente_uf") : p.tt("webservice_uf");
    i.cUF = CodigoUF(uf.toUpper());
    i.cMunFG = p.tt("emitente_cod_cidade");
    i.tpImp = 1;
    const auto fin = nota.n("finalidade");
    // Stored choices count from 0 and the layout from 1: 0, 1 and 2 become 1, 2 and 3. A null or
    // another value becomes 4, so it must not be read as 0 first.
    i.finNFe = !fin ? 4 : *fin == 0 ? 1 : *fin == 1 ? 2 : *fin == 2 ? 3 : 4;
    // Only a text beginning with "0" gives 0; an empty one gives 1.
    i.indFinal = nota.t("consumidor").startsWith(u'0') ? 0 : 1;
    const QString pres = nota.t("presencial").left(1);
    // Only the first character counts: "2 - ..." gives 2. An empty text or another first character
    // gives 9.
    i.indPres = (pres == u"0" || pres == u"1" || pres == u"2" || pres == u"3") ? pres.toInt() : 9;
}

// The note's `tipo` picks the form: "2" is one "no payment" entry, "1" is one entry of the whole
// note value, and the rest list the amounts received. The first two return early, so they never
// carry change.
void Pagamento(NFe& n, const Linha& nota) {
    const QString tipo = nota.tt("tipo");
    const auto entrada = [&](const char* tPag, const Decimal& v, const QString& xPag = {}) {
        n.pag << PagamentoNFe{-1, QString::fromLatin1(tPag), xPag, v};
    };
    if (tipo == u"2") {
        entrada("90", Decimal());
        return;
    }
    if (tipo == u"1") {
        entrada("05", nota.d("valor_nota"));
        return;
    }
    const auto seHouver = [&](const char* tPag, const Decimal& v, const QString& xPag = {}) {
        // Zero and negative amounts add no entry.
        if (v.sign() > 0)
            entrada(tPag, v, xPag);
    };
    seHouver("01", nota.d("dinheiro"));
    // Both kinds of cheque share one code: 100 in `cheque_bom` and 50 in `cheque_pre` make a
    // single entry of 150.
    seHouver("02", nota.d("cheque_bom") + nota.d("cheque_pre"));
    seHouver("04", nota.d("cartao"));
    seHouver("11", nota.d("ticket"));
    seHouver("99", nota.d("outros"), S("Outros"));
    // The layout asks for one payment at least: a note without any amount is "no payment".
    if (n.pag.isEmpty())
        entrada("90", Decimal());
    // Change is told apart from the payments, which are not reduced by it: 100 in cash with 20 of
    // change stays an entry of 100 with `vTroco` 20.
    if (nota.d("troco").sign() > 0)
        n.vTroco = nota.d("troco");
}

void Emitente(NFe& n, const Linha& p) {
    EmitenteNFe& m = n.emit;
    const qint64 regime = p.tt("geral_regimecrt").toLongLong();
    // The stored regime counts from 0: 0 gives 1, 1 gives 2, other numbers give 3. A blank or
    // non-numeric text converts to 0 and so gives 1.
    m.CRT = regime == 0 ? 1 : regime == 1 ? 2 : 3;
    m.CNPJ = Sem(p.t("emitente_cnpj"), "./");
    m.IE = Sem(p.t("emitente_ie"), ".");
    m.xNome = p.t("emitente_razaosocial");
    m.xFant = p.t("emitente_nomefantasia");
    m.IM = p.t("emitente_im");
    m.CNAE = p.t("emitente_cnae");
    // The address is filled by position, so the values must keep the order of the fields in
    // `EnderecoNFe`; the same holds for the recipient's and the delivery address.
    m.enderEmit = {p.t("emitente_logradouro"),
                   p.t("emitente_numero"),
                   p.t("emitente_complemento"),
                   p.t("emitente_bairro"),
                   p.tt("emitente_cod_cidade"),
                   p.t("emitente_cidade"),
                   p.tt("emitente_uf"),
                   Cep(p.t("emitente_cep"), S("do emitente (Parâmetros Gerais, CEP)")),
                   S("1058"),
                   S("BRASIL"),
                   p.t("emitente_telefone")};
}

// What `Destinatario` finds out about the destination. For a foreign client `interestadual` stays
// false, as the states are not compared.
struct Destino {
    bool exterior = false;
    bool interestadual = false;
};

// Fills `dest`, `ide.idDest` and, for a domestic client with freight, `entrega`. It reads the
// issuer's state from the parameters, not the web service's.
Destino Destinatario(NFe& n, const Linha& cli, const Linha& nota, const Linha& p, qint64 codigo) {
    DestinatarioNFe d;
    // Only "F" selects the CPF; with another value the CNPJ is filled. The document not chosen
    // stays empty.
    const bool fisica = cli.tt("pessoa") == u"F";
    (fisica ? d.CPF : d.CNPJ) = fisica ? cli.t("cpf") : cli.t("cnpj");
    const qint64 contribuinte = cli.n("contribuinte_icms").value_or(0);
    // 1 and 2 pass through, and a null or another value gives 9. The state registration is sent
    // only with 1.
    d.indIEDest = contribuinte == 1 ? 1 : contribuinte == 2 ? 2 : 9;
    if (d.indIEDest == 1)
        d.IE = cli.t("ie");
    d.xNome = cli.t("nome");
    Destino r;
    const QString pais = cli.tt("codigo_pais");
    // A blank country code counts as Brazil (1058), so a client record without one is treated as
    // domestic.
    r.exterior = !pais.isEmpty() && pais != u"1058";
    const QString parte = S("do cliente %1").arg(codigo);
    if (r.exterior) {
        d.exterior = true;
        d.idEstrangeiro = cli.tt("rg");
        // A foreign recipient is identified by `idEstrangeiro` alone, so the Brazilian documents
        // filled above are taken out again. City and state get fixed values for abroad, and no CEP
        // is read.
        d.CPF.clear();
        d.CNPJ.clear();
        d.IE.clear();
        d.enderDest =
            EnderecoNFe{cli.t("endereco"), S("0"), {},   cli.t("bairro"),    S("9999999"),     S("EXTERIOR"),
                        S("EX"),           {},     pais, cli.t("nome_pais"), cli.t("telefone")};
        n.ide.idDest = 3;
    } else {
        // Compared in upper case, so "sp" and "SP" are the same state. A blank client state
        // differs from a filled one and counts as interstate.
        r.interestadual = cli.tt("nome_estado").toUpper() != p.tt("emitente_uf").toUpper();
        n.ide.idDest = r.interestadual ? 2 : 1;
        d.enderDest = EnderecoNFe{cli.t("endereco"),     cli.t("numero"),          cli.t("complemento"),
                                  cli.t("bairro"),       cli.tt("codigo_cidade"),  cli.t("nome_cidade"),
                                  cli.tt("nome_estado"), Cep(cli.t("cep"), parte), S("1058"),
                                  S("BRASIL"),           cli.t("telefone")};
        // The delivery place, when there is freight.
        if (nota.tt("frete") != u"3") {
            LocalNFe l;
            l.CNPJ = d.CNPJ;
            l.CPF = d.CPF;
            // Only 1 selects the address typed in the note; otherwise the delivery place repeats
            // the recipient's address. The document is the recipient's in both cases.
            const bool outro = nota.n("local_entrega").value_or(0) == 1;
            if (!outro) {
                l.endereco = *d.enderDest;
                n.entrega = l;
            } else if (!nota.tt("endereco_entrega").isEmpty()) {
                // The four empty values at the end are the CEP, the country's code and name, and
                // the telephone.
                l.endereco = EnderecoNFe{nota.t("endereco_entrega"),
                                         nota.t("numero_entrega"),
                                         nota.t("complemento_entrega"),
                                         nota.t("bairro_entrega"),
                                         nota.tt("codigo_cidade_entrega"),
                                         nota.t("cidade_entrega"),
                                         nota.tt("estado_entrega"),
                                         {},
                                         {},
                                         {},
                                         {}};
                n.entrega = l;
            }
            // "Outro Endereço" without a street: the layout takes no delivery group without an
            // address, and the goods go to the recipient's, which `dest` carries.
        }
    }
    n.dest = d;
    return r;
}

// The note's other expenses as the items share them: the expenses, the financial expense and
// the packing, which the note's value holds.
Decimal OutrasDespesas(const Linha& nota) {
    return nota.d("valor_despesas") + nota.d("despesa_financeira") + nota.d("embalagem");
}

// The service lines' value: each is its own ISSQN base.
Decimal ValorServicos(db::Connection& c, qint64 numero, int loja) {
    // Each line is rounded before the sum: two lines of 10.004 make 20.00, where rounding the sum
    // would make 20.01. Without service lines the answer is 0.
    return Le(c,
              S("select coalesce(sum(round(valor_total, 2)), 0) as v from nota2 "
                "where numero = :nNum and loja = :wL and p_s = 'S'"),
              numero, loja)
        .decimalOr(0, S("v"));
}

// The totals come from the items' sums, except `vNF`, which is the value stored in the note's
// header. The two can therefore differ, and `Conferencia` collects both sides for the check.
void Totais(NFe& n, const TSomasItensNFe& s, const Decimal& servicos, const Linha& nota) {
    TotaisNFe& t = n.total;
    t.vBC = s.vBC;
    t.vICMS = s.vICMS;
    t.vBCST = s.vBCST;
    t.vST = s.vICMSST;
    t.vProd = s.vProd;
    t.vFrete = s.vFrete;
    t.vSeg = s.vSeg;
    t.vDesc = s.vDesc;
    t.vII = Decimal();
    t.vIPI = s.vIPI;
    t.vPIS = s.vPIS;
    t.vCOFINS = s.vCOFINS;
    t.vOutro = s.vOutro;
    t.vNF = nota.d("valor_nota");
    t.vTotTrib = s.vTotTrib;
    // These three are set only from this emission date on. A note without a date compares as
    // earlier and leaves them unset.
    if (nota.data("emissao") >= QDate(2016, 7, 1)) {
        t.vFCPUFDest = s.vFCPUFDest;
        t.vICMSUFDest = s.vICMSUFDest;
        t.vICMSUFRemet = s.vICMSUFRemet;
    }
    // The ISSQN group appears only when there are services. Its date is the exit date, or the
    // emission date when there is none.
    if (servicos.sign() != 0) {
        IssqnTotNFe iss;
        iss.dCompet = nota.data("data_saida").isValid() ? nota.data("data_saida") : nota.data("emissao");
        iss.vServ = servicos;
        iss.vBC = servicos;
        iss.vISS = s.vISSQN;
        n.ISSQNtot = iss;
    }
    n.retTrib = RetTribNFe{};
}

// Pairs each header value with the items' sum, always header first and items second, an order
// `ConfereTotaisNFe` relies on. It reads `n.total`, so `Totais` must have run.
TConferenciaTotaisNFe Conferencia(const NFe& n, const TSomasItensNFe& s, const Decimal& servicos,
                                  const Linha& nota) {
    TConferenciaTotaisNFe c;
    const auto par = [&](const char* coluna, const Decimal& itens) {
        c.campos.append({QString::fromLatin1(coluna), {nota.d(coluna), itens}});
    };
    par("base_icms", s.vBC);
    par("valor_icms", s.vICMS);
    par("base_subs", s.vBCST);
    par("icms_subs", s.vICMSST);
    par("valor_produtos", s.vProd);
    par("valor_frete", s.vFrete);
    par("valor_seguro", s.vSeg);
    par("desconto", s.vDesc);
    // Three header columns against one sum, because the items carry these expenses as a single
    // share.
    c.campos.append({S("valor_despesas + despesa_financeira + embalagem"), {OutrasDespesas(nota), s.vOutro}});
    par("valor_ipi", s.vIPI);
    par("valor_servicos", servicos);
    par("base_iss", servicos);
    par("valor_iss", s.vISSQN);
    const TotaisNFe& t = n.total;
    c.valorNota = t.vNF;
    // Products of 100 less a discount of 10, plus freight of 15 and services of 50, compose 155.
    // ICMS, PIS and COFINS are not added.
    c.composicao = t.vProd - t.vDesc + t.vST + t.vFrete + t.vSeg + t.vOutro + t.vII + t.vIPI + servicos;
    return c;
}

void Transporte(NFe& n, const Linha& nota, const Destino& destino, db::Connection& c,
                const TEntradaMontagemNFe& e) {
    std::optional<db::Result> transportadora;
    const auto codigo = nota.n("codigo_transportadora");
    if (codigo) {
        n.modFrete = 1;
        // A failed search does not stop the note: a database error and an unknown code both leave
        // the carrier empty, the caller's `aviso` is told when there is one, and the assembly goes
        // on.
        try {
            transportadora =
                c.exec(S("select * from transportadoras where codigo = :nCod"), {{S("nCod"), *codigo}});
            if (transportadora->rows() == 0)
                transportadora.reset();
        } catch (const db::Error&) {
            transportadora.reset();
        }
        if (!transportadora && e.aviso)
            e.aviso(S("Ocorreu Algum erro Na Busca Pela Transportadora na Base de Dados!"));
    }
    const QString frete = nota.tt("frete");
    // Other values, blank included, become 9 and end here, so neither the carrier nor the volumes
    // are written for them.
    if (frete != u"0" && frete != u"1" && frete != u"2") {
        n.modFrete = 9;
        return;
    }
    n.modFrete = frete.toInt();
    if (transportadora) {
        const Linha t(*transportadora);
        TransportadorNFe g;
        (t.tt("pessoa") == u"F" ? g.CPF : g.CNPJ) = t.tt("pessoa") == u"F" ? t.t("cpf") : t.t("cnpj");
        g.xNome = t.t("nome");
        g.IE = t.t("inscricao");
        g.xEnder = t.t("endereco");
        g.xMun = t.t("cidade");
        g.UF = t.tt("estado");
        n.transporta = g;
        const QString placa = nota.tt("placa_transportadora");
        // The vehicle is given only when there is a plate and the destination is not interstate.
        // Its state is the one in the carrier's record.
        if (!placa.isEmpty() && !destino.interestadual)
            n.veicTransp = VeiculoNFe{placa, t.tt("estado"), {}};
    }
    const db::Result vols =
        Le(c, S("select * from nota_volumes where numero = :nNum and loja = :wL order by codigo"), n.ide.nNF,
           e.loja);
    for (int i = 0; i < vols.rows(); ++i) {
        const Linha v(vols, i);
        VolumeNFe vol;
        vol.qVol = v.n("quantidade");
        vol.esp = v.t("especie");
        vol.marca = v.t("marca");
        vol.nVol = v.t("numeracao");
        vol.pesoL = v.d("peso_liq");
        vol.pesoB = v.d("peso_bruto");
        n.vol << vol;
    }
}

void Cobranca(NFe& n, const Linha& nota, db::Connection& c, int loja) {
    // The same `tipo` that `Pagamento` writes as one entry of the whole value; other notes get no
    // billing group.
    if (nota.tt("tipo") != u"1")
        return;
    CobrancaNFe cobr;
    FaturaNFe f;
    f.nFat = QString::number(n.ide.nNF);
    f.vOrig = nota.d("valor_produtos") + nota.d("valor_frete");
    f.vDesc = nota.d("desconto");
    f.vLiq = nota.d("valor_nota");
    cobr.fat = f;
    const db::Result parcelas =
        Le(c, S("select vencimento, valor from nota3 where numero = :nNum and loja = :wL order by pk"),
           n.ide.nNF, loja);
    for (int i = 0; i < parcelas.rows(); ++i) {
        const Linha p(parcelas, i);
        // Instalments are numbered by their position in `pk` order, padded to three digits: the
        // first is "001", the twelfth "012".
        cobr.dup << DuplicataNFe{QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                 p.data("vencimento"), p.d("valor")};
    }
    n.cobr = cobr;
}

// The referenced keys and coupons; returns the coupons' text.
QString Referencias(NFe& n, db::Connection& c, int loja) {
    // The keys go into `NFref` first and the coupons after them, each in its stored order.
    const db::Result chaves = Le(c,
                                 S("select nfe_referenciada from nota_referenciadas where numero = :nNum and "
                                   "loja = :wL order by codigo"),
                                 n.ide.nNF, loja);
    for (int i = 0; i < chaves.rows(); ++i) {
        // A row added with an empty key refers to nothing the layout can carry.
        const QString k = Linha(chaves, i).tt("nfe_referenciada");
        if (!k.isEmpty())
            n.ide.NFref << ReferenciaNFe{k, {}, 0, 0};
    }
    const db::Result cupons =
        Le(c, S("select ecf, coo, modelo from nota4 where numero = :nNum and loja = :wL order by pk"),
           n.ide.nNF, loja);
    QString texto;
    for (int i = 0; i < cupons.rows(); ++i) {
        const Linha k(cupons, i);
        const QString modelo = k.tt("modelo");
        ReferenciaNFe r;
        // "2B" and "2C" are kept and another model, or none, is written as "2D". The text built
        // below shows the model as stored.
        r.modECF = modelo == u"2B" || modelo == u"2C" ? modelo : S("2D");
        r.nECF = k.n("ecf").value_or(0);
        r.nCOO = k.n("coo").value_or(0);
        n.ide.NFref << r;
        texto += S("Cumpom Fiscal- Modelo:") + k.t("modelo") + S(", Numero ECF:") + k.t("ecf") +
                 S("Numero COO:") + k.t("coo");
    }
    return texto;
}

} // namespace

QString CodigoNumericoNFe(const QString& chaveGuardada, const QString& xmlGuardado, qint64 nNF,
                          const std::function<QString()>& sorteia) {
    // A code already given is reused, first from the stored key and then from the stored XML, so
    // that assembling the note again does not change it. Only when neither has a 44-digit key is a
    // new one drawn.
    const QString chave = SoDigitos(chaveGuardada);
    if (chave.size() == 44)
        return chave.mid(35, 8);
    static const QRegularExpression id(QStringLiteral("Id=\"NFe([0-9]{44})\""));
    if (const auto m = id.match(xmlGuardado); m.hasMatch())
        return m.captured(1).mid(35, 8);
    // The default draw is 0 to 99999999 padded to 8 digits, so 1234 is "00001234". The comparison
    // is numeric, so that code is refused for note 1234. A given `sorteia` must vary its answers,
    // or the loop would not end.
    for (;;) {
        const QString c = sorteia ? sorteia()
                                  : QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(100000000),
                                                             8, 10, QLatin1Char('0'));
        // The authority refuses a code equal to the number.
        if (c.toLongLong() != nNF)
            return c;
    }
}

QString TextoComplementarNFe(const QString& infAdicionais, const Decimal& federal, const Decimal& estadual,
                             const QString& chaveIbpt, const QString& cupons) {
    // Three parts split by line breaks: the note's own text, the approximate taxes with the IBPT
    // key, and the coupons. Without coupons the text ends in the second break.
    return infAdicionais + u'\n' + S("Trib aprox R$: ") + Dinheiro(federal) + S(" Federal e ") +
           Dinheiro(estadual) + S(" Estadual  -    Fonte: IBPT   ") + chaveIbpt + u'\n' + cupons;
}

void ConfereTotaisNFe(const TConferenciaTotaisNFe& t) {
    const auto falha = [&](const Decimal& y, const QString& detalhe) {
        throw Failure(S("Total da NFe (R$ %1) difere da soma dos seus valores (R$ %2)")
                          .arg(Dinheiro(t.valorNota), Dinheiro(y)),
                      detalhe);
    };
    // The comparison is exact, so one cent is enough to throw. The composition is checked before
    // the single columns, and the first difference ends the check.
    if (t.valorNota != t.composicao)
        falha(t.composicao, S("valor_nota"));
    // The second figure of the message is the note's value with this column replaced by the items'
    // sum: a total of 155 with freight 15 in the header and 14 in the items shows 154. The detail
    // names the column and both values.
    for (const auto& [coluna, valores] : t.campos)
        if (valores.first != valores.second)
            falha(t.valorNota - valores.first + valores.second,
                  S("%1: cabeçalho %2, itens %3")
                      .arg(coluna, Dinheiro(valores.first), Dinheiro(valores.second)));
}

// Throws a `Failure` when the note, the station's parameters, the recipient's code or the client's
// record is missing; nothing partly built is returned. The reads here are separate statements on
// the caller's connection, and this function opens no transaction of its own.
TNFeMontada MontaNFe(db::Connection& c, qint64 numero, const TEntradaMontagemNFe& e) {
    const db::Result rNota =
        Le(c, S("select * from nota1 where numero = :nNum and loja = :wL"), numero, e.loja);
    if (rNota.rows() == 0)
        throw Failure(S("A NFe %1 não foi encontrada nesta loja.").arg(numero));
    const db::Result rPar = c.exec(S("SELECT * FROM parametros_nota WHERE estacao = :pEst and loja = :wL"),
                                   {{S("pEst"), e.estacao}, {S("wL"), e.loja}});
    if (rPar.rows() == 0)
        throw Failure(S("Os parâmetros fiscais desta estação não foram configurados."));
    // Both readers refer to the results above, which therefore have to stay in scope until the
    // end.
    const Linha nota(rNota), p(rPar);
    TNFeMontada m;
    m.forma = Forma(p);
    m.pastaNFe = p.tt("geral_pathnfe");
    NFe& n = m.nfe;
    Identificacao(n, nota, p, e, numero);
    n.ide.cNF = CodigoNumericoNFe(nota.t("chave_nfe"), nota.t("arquivo_gerado"), numero, e.sorteiaCodigo);
    Pagamento(n, nota);
    Emitente(n, p);
    const auto codigoCliente = nota.n("codigo_cliente");
    if (!codigoCliente)
        throw Failure(S("A NFe %1 não tem destinatário.").arg(numero));
    const db::Result rCli =
        c.exec(S("select * from clientes where codigo = :nCod"), {{S("nCod"), *codigoCliente}});
    if (rCli.rows() == 0)
        throw Failure(S("O cliente %1 da NFe não foi encontrado.").arg(*codigoCliente));
    const Linha cli(rCli);
    // Has to come before the item context below, which reads `ide.idDest` and dereferences
    // `n.dest`, both set here.
    const Destino destino = Destinatario(n, cli, nota, p, *codigoCliente);
    TContextoItensNFe x;
    // The regime goes to the items as stored, counting from 0, not as the `CRT` that `Emitente`
    // derived from it.
    x.regime = int(p.tt("geral_regimecrt").toLongLong());
    // The stored 1 is what `Identificacao` wrote as `finNFe` 2. A null counts as not complementary
    // here.
    x.complementar = nota.n("finalidade").value_or(0) == 1;
    x.emissao = nota.data("emissao");
    x.uf_destinatario = cli.tt("nome_estado");
    x.emitente_uf = p.tt("emitente_uf");
    x.municipio_destinatario = cli.tt("codigo_cidade");
    x.idDest = n.ide.idDest;
    x.indFinal = n.ide.indFinal;
    x.indIEDest = n.dest->indIEDest;
    x.desconto = nota.d("desconto");
    x.valor_frete = nota.d("valor_frete");
    x.valor_seguro = nota.d("valor_seguro");
    x.outras_despesas = OutrasDespesas(nota);
    x.valor_produtos = nota.d("valor_produtos");
    // The items receive the header's discount, freight, insurance and expenses through `x`; their
    // sums come back in `somas` and are compared with those same header values.
    const TItensNFe itens = ItensDocumentoNFe(c, numero, e.loja, x);
    const Decimal servicos = ValorServicos(c, numero, e.loja);
    n.det = itens.det;
    Totais(n, itens.somas, servicos, nota);
    m.totais = Conferencia(n, itens.somas, servicos, nota);
    Transporte(n, nota, destino, c, e);
    Cobranca(n, nota, c, e.loja);
    // The accountant's CNPJ is listed in `autXML` without punctuation, and a blank setting adds no
    // entry.
    const QString contador = Sem(p.t("contador_cnpj"), "./-").trimmed();
    if (!contador.isEmpty())
        n.autXML << contador;
    // Runs before the complementary text is built, since the coupons' description closes that
    // text.
    const QString cupons = Referencias(n, c, e.loja);
    n.infAdFisco = nota.t("inf_adicionaisfisco");
    n.infCpl = TextoComplementarNFe(nota.t("inf_adicionais"), itens.somas.vTotTrib,
                                    itens.somas.vTotTribEstadual, e.chaveIbpt, cupons);
    n.infCplPorLinhas = true;
    return m;
}

} // namespace nfe
