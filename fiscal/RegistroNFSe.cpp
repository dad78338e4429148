/*
 * Keeps the service invoice in `notaservico` and its lines in `notaservico2`. A note starts in
 * memory from the station's settings, gets its number on insertion, and its lines then hang on
 * that number. Each change of a line's service, quantity or value rewrites the line's total in the
 * database. The note does not follow by itself: the caller takes the sum from TotalizaServicos
 * into `totalServicos`, then runs CalculaValoresNota, ChecaNotaServico and GravaNotaServico.
 */
#include "fiscal/RegistroNFSe.h"

#include "platform/core/Failure.h"
#include "platform/db/ValoresOpcionais.h"

#include <QFileInfo>

using namespace tulvar;

namespace nfse {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Amounts are bound as Decimal, with no detour through a floating-point number.
QVariant D(const Decimal& d) {
    return QVariant::fromValue(d);
}

// A null amount comes back as Decimal(0, 2), so a note read and saved again stores that value
// where the null was.
Decimal Dec(const db::Result& r, const char* coluna) {
    return r.decimalOr(0, S(coluna), Decimal(0, 2));
}

// Reads row 0, so the caller must first have checked that the result is not empty.
QString T(const db::Result& r, const char* coluna) {
    return r.text(0, S(coluna));
}

// Each name serves both as column and as parameter marker, so this list and ParametrosNota must
// hold the same names; one added to only one of them breaks the statement or goes unsaved.
// `numero` is absent because the database gives it on insertion and the update uses it as the key.
const char* kColunasNota[] = {"serie",
                              "tipo",
                              "status",
                              "emissao",
                              "codigo_cliente",
                              "nome_cliente",
                              "regime_especial_tributacao",
                              "valor_total_servicos",
                              "valor_outras_retencoes",
                              "valor_deducoes",
                              "valor_desconto_condicionado",
                              "valor_desconto_incondicionado",
                              "valor_inss",
                              "valor_cofins",
                              "valor_csll",
                              "valor_ir",
                              "valor_pis",
                              "valor_base_calculo",
                              "aliquota_iss",
                              "iss_retido",
                              "valor_iss",
                              "valor_iss_retido",
                              "valor_total_nfse",
                              "codigo_servico_municipio",
                              "codigo_estado_servico",
                              "codigo_cidade_servico",
                              "status_rps",
                              "natureza_operacao",
                              "nome_arquivo",
                              "protocolo_nfse",
                              "obs1",
                              "obs2",
                              "obs3",
                              "obs4",
                              "obs5",
                              "obs6",
                              "obs7",
                              "obs8",
                              "discriminacao_deducao",
                              "pis",
                              "cofins",
                              "ir"};

// The amounts worked out by CalculaValores come from `n.valores`, while `pis`, `cofins` and `ir`
// further down are the rates held by the note itself. A save does not recompute anything: if an
// input changed, CalculaValoresNota has to run first or the old amounts are stored.
db::Params ParametrosNota(const TNotaServico& n) {
    const TValoresNFSe& v = n.valores;
    db::Params p = {
        {S("serie"), db::textoOuNulo(n.serie)},
        {S("tipo"), db::textoOuNulo(n.tipo)},
        {S("status"), n.status},
        {S("emissao"), n.emissao ? QVariant(*n.emissao) : QVariant()},
        {S("codigo_cliente"), db::valorOuNulo(n.codigoCliente)},
        {S("nome_cliente"), n.nomeCliente},
        {S("regime_especial_tributacao"), db::textoOuNulo(n.regime)},
        {S("valor_total_servicos"), D(n.totalServicos)},
        {S("valor_outras_retencoes"), D(n.outrasRetencoes)},
        {S("valor_deducoes"), D(n.deducoes)},
        {S("valor_desconto_condicionado"), D(n.descontoCondicionado)},
        {S("valor_desconto_incondicionado"), D(n.descontoIncondicionado)},
        {S("valor_inss"), D(n.inss)},
        {S("valor_cofins"), D(v.valorCofins)},
        {S("valor_csll"), D(n.csll)},
        {S("valor_ir"), D(v.valorIr)},
        {S("valor_pis"), D(v.valorPis)},
        {S("valor_base_calculo"), D(v.base)},
        {S("aliquota_iss"), D(n.aliquotaIss)},
        {S("iss_retido"), db::textoOuNulo(n.issRetido)},
        {S("valor_iss"), D(v.iss)},
        {S("valor_iss_retido"), D(v.issRetido)},
        {S("valor_total_nfse"), D(v.liquido)},
        {S("codigo_servico_municipio"), n.codigoServicoMunicipio},
        {S("codigo_estado_servico"), db::textoOuNulo(n.estadoServico)},
        {S("codigo_cidade_servico"), db::textoOuNulo(n.cidadeServico)},
        {S("status_rps"), db::textoOuNulo(n.statusRps)},
        {S("natureza_operacao"), n.natureza},
        {S("nome_arquivo"), db::textoOuNulo(n.nomeArquivo)},
        {S("protocolo_nfse"), db::textoOuNulo(n.protocolo)},
    };
    // Indexes 0 to 7 become obs1 to obs8. value() gives an empty text where the list is shorter,
    // so a short list does no harm.
    for (int i = 0; i < 8; ++i)
        p.append({S("obs%1").arg(i + 1), n.obs.value(i)});
    p.append({S("discriminacao_deducao"), n.discriminacaoDeducao});
    p.append({S("pis"), D(n.pis)});
    p.append({S("cofins"), D(n.cofins)});
    p.append({S("ir"), D(n.ir)});
    return p;
}

// A refusal of the database (a required column left empty) keeps its own words.
template <class F> auto NaBase(F f) {
    // Only db::Error is turned into a Failure; other exceptions pass through unchanged, and so
    // does the result of `f`.
    try {
        return f();
    } catch (const db::Error& e) {
        // When the server sent no text, the error's own message is used, so the user is not shown
        // an empty one.
        throw Failure(e.serverMessage().isEmpty() ? e.message() : e.serverMessage(), e.details());
    }
}

// Works from the stored line, so it must run after the update of quantity or value, and it serves
// either change because it reads both. A null value is replaced by a default, whereas a null
// quantity is left for TotalLinhaServico to deal with. A line that no longer exists is passed
// over.
void RegravaTotal(db::Connection& c, qint64 pk) {
    const auto r = c.exec(S("select qtd, valor from notaservico2 where pk = :pPk"), {{S("pPk"), pk}});
    if (r.isEmpty())
        return;
    const Decimal total = TotalLinhaServico(r.decimal(0, S("qtd")), r.decimalOr(0, S("valor")));
    c.exec(S("update notaservico2 set valor_total = :pT where pk = :pPk"),
           {{S("pT"), D(total)}, {S("pPk"), pk}});
}

} // namespace

// A station may have a row per `loja`; the lowest one is taken, so with 1 and 2 the settings of 1
// apply. Without a row the defaults come back with `existe` false, which the caller has to test.
TParametrosNFSe LeParametrosNFSe(db::Connection& c, int estacao) {
    TParametrosNFSe p;
    const auto r = c.exec(S("select * from parametros_nota where estacao = :pEst order by loja limit 1"),
                          {{S("pEst"), estacao}});
    if (r.isEmpty())
        return p;
    p.existe = true;
    p.codCidade = T(r, "emitente_cod_cidade").trimmed();
    // Asked of the result itself, because an empty `serie` may also come from a column holding
    // only spaces.
    p.serieNula = r.isNull(0, S("nfse_serie_padrao"));
    p.serie = T(r, "nfse_serie_padrao").trimmed();
    p.uf = T(r, "emitente_uf").trimmed();
    p.cidade = T(r, "emitente_cidade").trimmed();
    p.aliquotaIss = Dec(r, "aliquota_iss");
    p.ambiente = int(r.integerOr(0, S("nfse_webservice_ambiente"), 0));
    p.numeroSerieCertificado = T(r, "nfse_numero_serie_certificado").trimmed();
    // Not trimmed, unlike the certificate's serial number: a space could be part of what is
    // stored.
    p.senhaCertificado = T(r, "nfse_senha_certificado");
    p.pasta = T(r, "nfse_pathnfse").trimmed();
    p.pastaEsquemas = T(r, "nfse_pathschema").trimmed();
    p.cnpj = T(r, "emitente_cnpj");
    p.im = T(r, "emitente_im");
    p.razaoSocial = T(r, "emitente_razaosocial");
    p.nomeFantasia = T(r, "emitente_nomefantasia");
    p.optanteSimples = T(r, "nfse_simplesnacional");
    p.incentivadorCultural = T(r, "nfse_incentivadorcultural");
    return p;
}

// The note stores the whole text, number included, and NovaNotaServico repeats "0 - RPS" as its
// default, so the two must stay alike.
QStringList TiposNFSe() {
    return {S("0 - RPS"), S("1 - NF CONJUGADA"), S("2 - CUPOM")};
}

// These texts are stored as they stand, punctuation included; rewording one would leave the notes
// already saved with a regime that is no longer in the list.
QStringList RegimesNFSe() {
    return {S("0 - Nenhum"),
            S("1 - Micro empresa Municipal"),
            S("2 - Estimativa"),
            S("3 - SociedadeProfissionais,"),
            S("4 - Cooperativa,"),
            S("5 - Micro empresario Individual"),
            S("6 - Micro empresario Empresa PP")};
}

// The first entry is repeated letter for letter in NovaNotaServico. Changed here alone, new notes
// would start with a nature that the list does not offer.
QStringList NaturezasNFSe() {
    return {S("Tributação No Múnicipio"),
            S("Tributação Fora Múnicipio"),
            S("Isento"),
            S("Imune"),
            S("Suspensa por Decisão Judicial"),
            S("Suspensa por Procedimento Administrativo ")};
}

// Nothing is stored yet: `numero` stays empty until the caller puts there what InsereNotaServico
// returns. The client is empty too, so ChecaNotaServico refuses the note until one is chosen.
TNotaServico NovaNotaServico(db::Connection& c, const TParametrosNFSe& p, const QDate& hoje) {
    TNotaServico n;
    n.emissao = hoje;
    n.serie = p.serie;
    // One query finds both state and city. The comparison is the third column, and descending
    // order puts true before false, so the city with the emitter's name comes first if the state
    // has it; otherwise the row is the one with the lowest city code.
    const auto r =
        c.exec(S("select codigo_estado, codigo_cidade, upper(nome_cidade) = upper(:pCid) as cidade "
                 "from cidades where sigla_estado = :pUf order by 3 desc, codigo_cidade limit 1"),
               {{S("pUf"), p.uf}, {S("pCid"), p.cidade}});
    if (!r.isEmpty()) {
        n.estadoServico = r.text(0, S("codigo_estado"));
        // When the name did not match, the row is just some city of the state: its state code
        // holds good, its city code does not, and the city is left for the user to choose.
        if (r.flag(0, S("cidade")).value_or(false))
            n.cidadeServico = r.text(0, S("codigo_cidade"));
    }
    n.aliquotaIss = p.aliquotaIss;
    n.statusRps = S("0");
    n.regime = S("1 - Micro empresa Municipal");
    n.tipo = S("0 - RPS");
    n.natureza = S("Tributação No Múnicipio");
    n.issRetido = S("N");
    return n;
}

// The note is const, so the new number is only returned; the caller must keep it in `n.numero`, or
// a later save finds no note selected. The result is 0 if no number came back.
qint64 InsereNotaServico(db::Connection& c, const TNotaServico& n) {
    QStringList colunas, valores;
    for (const char* col : kColunasNota) {
        colunas << S(col);
        valores << S(":") + S(col);
    }
    return NaBase([&] {
        return c
            .exec(S("insert into notaservico (%1) values (%2) returning numero")
                      .arg(colunas.join(S(", ")), valores.join(S(", "))),
                  ParametrosNota(n))
            .integer(0, 0)
            .value_or(0);
    });
}

// All the listed columns are overwritten, so the note should come from LeNotaServico or be
// complete: a field left at its default replaces what was stored. A note without a number is
// refused before any SQL runs.
void GravaNotaServico(db::Connection& c, const TNotaServico& n) {
    if (!n.numero)
        throw Failure(S("Nenhuma Nota Fiscal Selecionada"));
    // arg() fills both places of a pair, so "serie" gives "serie = :serie". The key's marker,
    // `pNumero`, differs from all the column names and cannot clash with them.
    QStringList sets;
    for (const char* col : kColunasNota)
        sets << S("%1 = :%1").arg(S(col));
    db::Params p = ParametrosNota(n);
    p.append({S("pNumero"), *n.numero});
    NaBase([&] {
        c.exec(S("update notaservico set %1 where numero = :pNumero").arg(sets.join(S(", "))), p);
        return 0;
    });
}

// The reverse of ParametrosNota; a column added there has to be read here too, or the next save
// would overwrite it with a default. The calculated amounts are taken as stored, not worked out
// again, so an old note shows what was saved.
std::optional<TNotaServico> LeNotaServico(db::Connection& c, qint64 numero) {
    const auto r = c.exec(S("select * from notaservico where numero = :nCod"), {{S("nCod"), numero}});
    if (r.isEmpty())
        return std::nullopt;
    TNotaServico n;
    n.numero = numero;
    n.serie = T(r, "serie");
    n.tipo = T(r, "tipo");
    n.status = T(r, "status");
    n.emissao = r.date(0, S("emissao"));
    // Stays empty for a null column instead of becoming 0, which is how ChecaNotaServico
    // recognises a note without a client.
    n.codigoCliente = r.integer(0, S("codigo_cliente"));
    n.nomeCliente = T(r, "nome_cliente");
    n.regime = T(r, "regime_especial_tributacao");
    n.totalServicos = Dec(r, "valor_total_servicos");
    n.outrasRetencoes = Dec(r, "valor_outras_retencoes");
    n.deducoes = Dec(r, "valor_deducoes");
    n.descontoCondicionado = Dec(r, "valor_desconto_condicionado");
    n.descontoIncondicionado = Dec(r, "valor_desconto_incondicionado");
    n.inss = Dec(r, "valor_inss");
    n.csll = Dec(r, "valor_csll");
    n.aliquotaIss = Dec(r, "aliquota_iss");
    // This is the choice, with "N" as the default of a new note; the amount withheld is
    // `valores.issRetido`, from `valor_iss_retido`.
    n.issRetido = T(r, "iss_retido");
    n.valores.base = Dec(r, "valor_base_calculo");
    n.valores.iss = Dec(r, "valor_iss");
    n.valores.issRetido = Dec(r, "valor_iss_retido");
    n.valores.valorPis = Dec(r, "valor_pis");
    n.valores.valorCofins = Dec(r, "valor_cofins");
    n.valores.valorIr = Dec(r, "valor_ir");
    n.valores.liquido = Dec(r, "valor_total_nfse");
    n.codigoServicoMunicipio = T(r, "codigo_servico_municipio");
    n.estadoServico = T(r, "codigo_estado_servico");
    n.cidadeServico = T(r, "codigo_cidade_servico");
    n.statusRps = T(r, "status_rps");
    n.natureza = T(r, "natureza_operacao");
    n.nomeArquivo = T(r, "nome_arquivo");
    n.protocolo = T(r, "protocolo_nfse");
    // Assigning by index needs the eight entries that TNotaServico creates by default.
    for (int i = 0; i < 8; ++i)
        n.obs[i] = r.text(0, S("obs%1").arg(i + 1));
    n.discriminacaoDeducao = T(r, "discriminacao_deducao");
    n.pis = Dec(r, "pis");
    n.cofins = Dec(r, "cofins");
    n.ir = Dec(r, "ir");
    return n;
}

// Replaces the whole of `valores`, so it has to run again after a change to the total, the
// deductions, the unconditional discount, a rate or the ISS choice. The conditional discount,
// INSS, CSLL and other retentions are not passed on and do not alter the result.
void CalculaValoresNota(TNotaServico& n) {
    TEntradaValoresNFSe e;
    e.totalServicos = n.totalServicos;
    e.deducoes = n.deducoes;
    e.descontoIncondicionado = n.descontoIncondicionado;
    e.aliquotaIss = n.aliquotaIss;
    e.pis = n.pis;
    e.cofins = n.cofins;
    e.ir = n.ir;
    e.issRetido = n.issRetido;
    n.valores = CalculaValores(e);
}

// In SQL the sum over no lines is null, not zero, hence the default. Lines whose total is null are
// skipped by the sum.
Decimal TotalizaServicos(db::Connection& c, qint64 numero) {
    return c
        .exec(S("select sum(valor_total) as total_servicos from NOTASERVICO2 where NUMERO_SERVICO = :nCod"),
              {{S("nCod"), numero}})
        .decimalOr(0, S("total_servicos"), Decimal(0, 2));
}

// Works only on the note in memory and stops at the first failure. The net value it tests comes
// from the last calculation, so CalculaValoresNota must have run on the current figures.
std::optional<TFalhaNotaServico> ChecaNotaServico(const TNotaServico& n) {
    if (n.statusRps.isEmpty())
        return TFalhaNotaServico{S("STATUS não Informada!"), 0, S("status_rps")};
    if (n.natureza.isEmpty())
        return TFalhaNotaServico{S("Natureza da Operação não Informada!"), 0, S("natureza_operacao")};
    if (n.regime.isEmpty())
        return TFalhaNotaServico{S("Regime Especial de Tributação não Informado!"), 0,
                                 S("regime_especial_tributacao")};
    if (n.estadoServico.isEmpty())
        return TFalhaNotaServico{S("Estado Onde o Serviço foi Prestado, não Informado!"), 0,
                                 S("codigo_estado_servico")};
    if (n.cidadeServico.isEmpty())
        return TFalhaNotaServico{S("Cidade Onde o Serviço foi Prestado, não Informado!"), 0,
                                 S("codigo_estado_servico")};
    if (!n.codigoCliente)
        return TFalhaNotaServico{S("Nenhum Cliente Selecionado"), 1, S("codigo_cliente")};
    // Zero is refused as well as a negative net value. There is no single field to blame, so the
    // focus is left empty.
    if (n.valores.liquido.sign() <= 0)
        return TFalhaNotaServico{S("Nota Sem Valor"), 3, QString()};
    return std::nullopt;
}

// Text that is not a whole number and an unregistered code give the same empty result, so the
// caller cannot tell them apart; LimpaLinhaServico suits both.
std::optional<TServicoNFSe> LeServicoNFSe(db::Connection& c, const QString& codigo) {
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const auto r =
        c.exec(S("select codigo, nome, valor, codigo_servico_municipio, aliquota_pis, aliquota_cofins, "
                 "aliquota_ir from servicos where codigo = :nCod"),
               {{S("nCod"), n}});
    if (r.isEmpty())
        return std::nullopt;
    TServicoNFSe s;
    s.codigo = n;
    s.nome = T(r, "nome");
    s.valor = Dec(r, "valor");
    s.codigoServicoMunicipio = T(r, "codigo_servico_municipio");
    s.pis = Dec(r, "aliquota_pis");
    s.cofins = Dec(r, "aliquota_cofins");
    s.ir = Dec(r, "aliquota_ir");
    return s;
}

// The fixed order keeps the lines in place on the screen: without it the database may return them
// in another order after an update.
db::Result LinhasNotaServico(db::Connection& c, qint64 numero) {
    return c.exec(S("select * from NOTASERVICO2 where NUMERO_SERVICO = :Pnum order by pk"),
                  {{S("Pnum"), numero}});
}

// The note must already have its number. The line holds nothing else yet, apart from the column
// defaults of the database, and the `pk` returned is what the functions below use to address it.
qint64 InsereLinhaServico(db::Connection& c, qint64 numero) {
    return c
        .exec(S("insert into notaservico2 (numero_servico) values (:pNum) returning pk"),
              {{S("pNum"), numero}})
        .integer(0, 0)
        .value_or(0);
}

void ExcluiLinhaServico(db::Connection& c, qint64 pk) {
    c.exec(S("delete from notaservico2 where pk = :pPk"), {{S("pPk"), pk}});
}

// The quantity goes back to 1 even if another was typed: a line with 3 units that receives a
// service worth 150.00 is priced for one unit. The name is cut to 60 characters.
void AplicaServico(db::Connection& c, qint64 pk, const TServicoNFSe& s, TNotaServico& n) {
    c.exec(
        S("update notaservico2 set codigo_servico = :pCod, nome_servico = :pNome, valor = :pValor, qtd = 1 "
          "where pk = :pPk"),
        {{S("pCod"), s.codigo}, {S("pNome"), s.nome.left(60)}, {S("pValor"), D(s.valor)}, {S("pPk"), pk}});
    RegravaTotal(c, pk);
    // These go only into the note in memory; the amounts follow at the next CalculaValoresNota and
    // the row at the next GravaNotaServico. The ISS rate is left as it was.
    n.codigoServicoMunicipio = s.codigoServicoMunicipio;
    n.pis = s.pis;
    n.cofins = s.cofins;
    n.ir = s.ir;
}

// The total is set to 0 in the same statement, so RegravaTotal is not needed and the line adds
// nothing to the sum. The municipal code and rates that an earlier service left on the note
// remain.
void LimpaLinhaServico(db::Connection& c, qint64 pk) {
    c.exec(S("update notaservico2 set codigo_servico = null, nome_servico = null, qtd = null, valor = 0, "
             "valor_total = 0 where pk = :pPk"),
           {{S("pPk"), pk}});
}

// Only a missing quantity becomes 1; a typed zero is stored as zero.
void DefineQtdServico(db::Connection& c, qint64 pk, const std::optional<Decimal>& qtd) {
    c.exec(S("update notaservico2 set qtd = :pQ where pk = :pPk"),
           {{S("pQ"), D(qtd.value_or(Decimal::fromInt(1)))}, {S("pPk"), pk}});
    RegravaTotal(c, pk);
}

void DefineValorServico(db::Connection& c, qint64 pk, const Decimal& valor) {
    c.exec(S("update notaservico2 set valor = :pV where pk = :pPk"), {{S("pV"), D(valor)}, {S("pPk"), pk}});
    RegravaTotal(c, pk);
}

// Writes straight to the row. A TNotaServico read earlier still has the old status and protocol,
// and saving it would put them back, so the note should be read again first.
void AtualizaSituacaoNota(db::Connection& c, qint64 numero, const QString& protocolo) {
    c.exec(S("update notaservico set protocolo_nfse = :pProt, status = 'Autorizado' where numero = :pNum"),
           {{S("pProt"), protocolo}, {S("pNum"), numero}});
}

// The protocol is left as it was. As with the authorisation, a note already in memory does not
// learn of the change.
void AtualizaSituacaoNotaCancelada(db::Connection& c, qint64 numero) {
    c.exec(S("update notaservico set status_rps = 1, status = 'Cancelada' where numero = :pNum"),
           {{S("pNum"), numero}});
}

// Keeps what follows the last separator: "notas\2024/nota1.txt" gives "nota1.txt", and a path that
// ends in a separator gives an empty name.
QString NomeArquivoSeguro(const QString& nomeArquivo) {
    QString nome = nomeArquivo.trimmed();
    // Backslashes are turned into slashes first, so a path typed in the Windows manner is also cut
    // where Qt runs on another system.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1);
    // A lone "." or ".." has no separator to cut at and names a folder, so it counts as no name.
    if (nome == u"." || nome == u"..")
        return QString();
    return nome;
}

} // namespace nfse
