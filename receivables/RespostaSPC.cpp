/*
 * Turns the bureau's XML bytes into a RespostaSPC of plain strings, dates and decimals. The two
 * entry points, one for a person and one for a company, take the same path: Le parses, Resposta
 * finds the answer's root and reads a refusal, and then the synthesis and the repeated sections
 * are filled. Repetido leaves each section's state beside its rows, which LinhaResumo can turn
 * into a summary line. Bytes that cannot be read as an answer throw, while a bad value inside a
 * section only marks that section.
 */
#include "receivables/RespostaSPC.h"

#include "platform/core/Format.h"
#include "platform/fiscal/Xml.h"

#include <QRegularExpression>

#include <libxml/tree.h>

#include <initializer_list>

namespace tulvar::receivables {

namespace {

// The bureau's answer, read by the program's one rule for outside XML; its refusals are worded
// as the query's own, a document type declaration as the rule words it.
fiscal::DocumentoXml Le(const QByteArray& xml) {
    if (xml.size() > kTamanhoMaximoRespostaSPC)
        throw FalhaRespostaSPC(QStringLiteral("A resposta da consulta é grande demais."));
    try {
        return fiscal::DocumentoXml::le(xml, fiscal::TipoXml::Resposta, nullptr);
    } catch (const fiscal::FalhaXml& f) {
        // Two reasons get this query's own wording; DeclaracaoTipo breaks out to the last throw,
        // which keeps the message it came with.
        switch (f.motivo()) {
        case fiscal::MotivoFalhaXml::MalFormado:
            throw FalhaRespostaSPC(QStringLiteral("A resposta da consulta não é um XML válido."),
                                   f.details());
        case fiscal::MotivoFalhaXml::Tamanho:
            throw FalhaRespostaSPC(QStringLiteral("A resposta da consulta é grande demais."), f.details());
        case fiscal::MotivoFalhaXml::DeclaracaoTipo:
            break;
        }
        throw FalhaRespostaSPC(f.message(), f.details());
    }
}

// An element of that name in the namespace of the one it sits in (the bureau's answer has none).
bool Chama(xmlNodePtr n, xmlNodePtr pai, const char* nome) {
    return fiscal::EhElemento(n, fiscal::NamespaceDe(pai), nome);
}

xmlNodePtr Filho(xmlNodePtr pai, const char* nome) {
    return fiscal::Primeiro(pai, nome);
}

// Walks down one child name at a time, each result being the parent for the next lookup. No step
// is checked here, so callers test the final node or hand it to Repetido, which does.
xmlNodePtr Caminho(xmlNodePtr de, std::initializer_list<const char*> nomes) {
    for (const char* nome : nomes)
        de = Filho(de, nome);
    return de;
}

// Null gives an empty string. Outer white space is cut, so a padded value still matches the digit
// patterns and an all-space key counts as blank.
QString Texto(xmlNodePtr n) {
    if (!n)
        return {};
    // libxml2 allocates this buffer for the caller, so it is copied into the QString before
    // xmlFree releases it.
    xmlChar* c = xmlNodeGetContent(n);
    const QString t = QString::fromUtf8(reinterpret_cast<const char*>(c)).trimmed();
    xmlFree(c);
    return t;
}

// A missing child reads as empty.
QString De(xmlNodePtr pai, const char* nome) {
    return Texto(Filho(pai, nome));
}

std::optional<QDate> Data(xmlNodePtr pai, const char* nome) {
    return convertedata(De(pai, nome));
}

// Whole centavos become a two-decimal amount: "12345" times 0.01 gives 123.45. A decimal point, an
// empty text or more than 15 digits gives nullopt, not zero.
std::optional<Decimal> Centavos(xmlNodePtr pai, const char* nome) {
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]{1,15}$"));
    const QString t = De(pai, nome);
    if (!numero.match(t).hasMatch())
        return std::nullopt;
    return Decimal::fromString(t) * Decimal(1, 2);
}

// Nine digits at most keep the value, up to 999999999, inside a 32-bit int. Unlike Centavos, it
// takes no minus sign.
std::optional<int> Inteiro(xmlNodePtr pai, const char* nome) {
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = De(pai, nome);
    if (!numero.match(t).hasMatch())
        return std::nullopt;
    return t.toInt();
}

QString DataCurta(const std::optional<QDate>& d) {
    return d ? formatDate(*d) : QString();
}

// The rows of a repeated element under `pai`: from its first occurrence on, one row per element
// of that name whose key child is not blank. `le` fills a row and says whether it could.
template <class Linha, class Leitor>
void Repetido(SecaoSPC<Linha>& s, xmlNodePtr pai, const char* nome, const char* chave, Leitor le) {
    xmlNodePtr primeiro = Filho(pai, nome);
    if (!primeiro) {
        s.estado = EstadoSecaoSPC::Ausente;
        return;
    }
    s.estado = EstadoSecaoSPC::Lida;
    // The sibling chain also holds white space and elements of other names, which Chama skips. A
    // row with a blank key is passed over before le runs, so a bad date in it cannot mark the
    // section. If all rows are skipped, the state stays Lida with no rows.
    for (xmlNodePtr n = primeiro; n; n = n->next) {
        if (!Chama(n, pai, nome) || De(n, chave).isEmpty())
            continue;
        Linha l;
        // The half-filled row is dropped and the loop stops: with a bad third row, the first two
        // stay and a fourth is not looked at.
        if (!le(n, l)) {
            s.estado = EstadoSecaoSPC::Ilegivel;
            return;
        }
        s.linhas << l;
    }
}

// The answer's RESPOSTA, with the refusal read; nullptr after a refusal.
xmlNodePtr Resposta(xmlDocPtr d, RespostaSPC& r) {
    xmlNodePtr resposta = Filho(xmlDocGetRootElement(d), "RESPOSTA");
    if (!resposta)
        throw FalhaRespostaSPC(QStringLiteral("A resposta recebida não é uma consulta do SPC."));
    xmlNodePtr retorno = Filho(resposta, "RESPOSTA-RETORNO");
    // Only status 9 counts as a refusal; another or a blank status goes on to the sections. The
    // null return tells the caller to hand back r as it is, with its sections still Ausente.
    if (De(retorno, "STATUS-RESPOSTA") == u"9") {
        r.recusada = true;
        r.mensagem = De(retorno, "MENSAGEM-RESPOSTA");
        return nullptr;
    }
    return resposta;
}

} // namespace

// Exactly eight digits after trimming, then a calendar check: "20240315" splits into 2024, 03 and
// 15, while "20240231" fits the pattern but fails isValid and gives nullopt.
std::optional<QDate> convertedata(const QString& texto) {
    static const QRegularExpression oito(QStringLiteral("^[0-9]{8}$"));
    const QString t = texto.trimmed();
    if (!oito.match(t).hasMatch())
        return std::nullopt;
    const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The day has a single digit here, so "5031980" splits into day 5, month 03 and year 1980.
std::optional<QDate> convertedata2(const QString& texto) {
    static const QRegularExpression sete(QStringLiteral("^[0-9]{7}$"));
    const QString t = texto.trimmed();
    if (!sete.match(t).hasMatch())
        return std::nullopt;
    const QDate d(t.mid(3, 4).toInt(), t.mid(1, 2).toInt(), t.left(1).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// d has to outlive all the reading below, because the node pointers lead into its tree. What is
// kept in r is copied out, so r can be returned after d is gone.
RespostaSPC LeRespostaPessoaSPC(const QByteArray& xml) {
    const fiscal::DocumentoXml d = Le(xml);
    RespostaSPC r;
    xmlNodePtr resposta = Resposta(d.doc(), r);
    if (!resposta)
        return r;

    if (xmlNodePtr dados = Caminho(resposta, {"REGISTRO-ACSP-CHQ", "CHQ-250-SINTESE-PF", "CHQ-250-DADOS"})) {
        SinteseSPC& s = r.sintese;
        s.nome = De(dados, "CHQ-250-NOME");
        s.documento = De(dados, "CHQ-250-CPF");
        const QString nascimento = De(dados, "CHQ-250-NASCIMENTO");
        // The two forms differ in length, eight digits against seven, so no text can match both.
        // If neither converts, the label stays empty and nothing is marked unreadable.
        auto data = convertedata(nascimento);
        if (!data)
            data = convertedata2(nascimento);
        s.nascimento = DataCurta(data);
        s.mae = De(dados, "CHQ-251-MAE");
        s.titulo = De(dados, "CHQ-250-TITULO");
    }

    // A debt needs both dates and the value; if one is missing the section becomes Ilegivel, while
    // a missing contract is just an empty text.
    Repetido(r.debitos, Caminho(resposta, {"REGISTRO-ACSP-SPC", "SPC-122-DADOS"}), "SPC-125-DEBITO",
             "SPC-125-INFORMANTE", [](xmlNodePtr n, DebitoSPC& l) {
                 l.Informante = De(n, "SPC-125-INFORMANTE");
                 l.contrato = De(n, "SPC-125-CONTRATO");
                 const auto debito = Data(n, "SPC-125-OCORRENCIA");
                 const auto disponivel = Data(n, "SPC-125-DISPONIVEL");
                 const auto valor = Centavos(n, "SPC-125-VALOR");
                 if (!debito || !disponivel || !valor)
                     return false;
                 l.debito = *debito;
                 l.disponivel = *disponivel;
                 l.valor = *valor;
                 return true;
             });

    Repetido(r.ccf, Caminho(resposta, {"REGISTRO-ACSP-CHQ", "CHQ-242-DEVOLUCAO"}), "CHQ-242-CCF-BACEN",
             "CHQ-242-BANCO", [&r](xmlNodePtr n, ChequeCCFSPC& l) {
                 l.Banco = De(n, "CHQ-242-BANCO");
                 l.agencia = De(n, "CHQ-242-AGENCIA");
                 const auto ultimo = Data(n, "CHQ-242-ULTIMO12");
                 const auto quantidade = Inteiro(n, "CHQ-242-MOTIVO12");
                 if (!ultimo || !quantidade)
                     return false;
                 l.ultimo = *ultimo;
                 l.quantidade = QString::number(*quantidade);
                 // Reached only after the check above, so the sum covers just the rows that are
                 // kept: counts 2 and 3 give 5.
                 r.devolucoesCCF += *quantidade;
                 return true;
             });

    Repetido(r.anteriores, Caminho(resposta, {"REGISTRO-ACSP-SPC", "SPC-126-CONSULTA"}), "SPC-126-ANTERIORES",
             "SPC-126-INFORMANTE", [](xmlNodePtr n, ConsultaAnteriorSPC& l) {
                 l.Informante = De(n, "SPC-126-INFORMANTE");
                 l.tipo = De(n, "SPC-126-TPCREDITO");
                 const auto data = Data(n, "SPC-126-OCORRENCIA");
                 if (!data)
                     return false;
                 l.data = *data;
                 return true;
             });
    return r;
}

RespostaSPC LeRespostaEmpresaSPC(const QByteArray& xml) {
    const fiscal::DocumentoXml d = Le(xml);
    RespostaSPC r;
    xmlNodePtr resposta = Resposta(d.doc(), r);
    if (!resposta)
        return r;
    xmlNodePtr jur = Filho(resposta, "REGISTRO-ACSP-JUR");
    SinteseSPC& s = r.sintese;
    if (xmlNodePtr sintese = Filho(jur, "JUR-005-SINTESE")) {
        // The prefix is added only when the element exists, so a missing one leaves the label
        // empty instead of showing a bare "CNPJ".
        if (xmlNodePtr cnpj = Filho(sintese, "JUR-005-CNPJ"))
            s.documento = QStringLiteral("CNPJ") + Texto(cnpj);
        s.nome = De(sintese, "JUR-005-RAZAO");
        s.inscricao = De(sintese, "JUR-005-INSCRICAO");
        s.fantasia = De(sintese, "JUR-005-FANTASIA");
        s.endereco = De(sintese, "JUR-005-ENDERECO");
        s.bairro = De(sintese, "JUR-005-BAIRRO");
        s.cep = De(sintese, "JUR-005-CEP");
        // One of the two is enough to write the slash: a state SP without a city gives "/SP".
        if (Filho(sintese, "JUR-005-CIDADE") || Filho(sintese, "JUR-005-UF"))
            s.cidadeEstado = De(sintese, "JUR-005-CIDADE") + u'/' + De(sintese, "JUR-005-UF");
        s.fundacao = DataCurta(Data(sintese, "JUR-005-FUNDACAO"));
        const QString situacao = De(sintese, "JUR-005-SITUACAO");
        s.condicao = situacao == u"A"   ? QStringLiteral("ATIVO")
                     : situacao == u"I" ? QStringLiteral("INIBIDO")
                                        : situacao;
    }
    if (xmlNodePtr ramo = Filho(jur, "JUR-002-RM-ATIVIDADE"))
        s.ramo = De(ramo, "JUR-002-CODIGO") + QStringLiteral(" - ") + De(ramo, "JUR-002-DESCRICAO");
    s.segmento = De(Filho(jur, "JUR-003-SEGMENTO"), "JUR-003-DESCRICAO");

    // This one node feeds both the totals and the rows. The totals are display text: a date or
    // value in them that does not convert leaves its label empty and does not touch the section's
    // state.
    xmlNodePtr desabonos = Filho(jur, "JUR-016-DESABONOS");
    if (xmlNodePtr totais = Filho(desabonos, "JUR-015-TOTAIS")) {
        r.totais.quantidade = De(totais, "JUR-015-TP-TOTAL");
        r.totais.deData = DataCurta(Data(totais, "JUR-015-TP-DEDATA"));
        r.totais.ateData = DataCurta(Data(totais, "JUR-015-TP-ATEDATA"));
        if (const auto v = Centavos(totais, "JUR-015-VLACUMULADO"))
            r.totais.valor = formatDecimal(*v, 2, Rounding::HalfEven);
    }
    Repetido(r.desabonos, desabonos, "JUR-016-ESTADO-SP", "JUR-016-TIPO", [](xmlNodePtr n, DesabonoSPC& l) {
        l.tipo = De(n, "JUR-016-TIPO");
        l.credor = De(n, "JUR-017-CREDOR");
        const auto data = Data(n, "JUR-016-DATA");
        const auto valor = Centavos(n, "JUR-016-VALOR");
        if (!data || !valor)
            return false;
        l.data = *data;
        l.valor = *valor;
        return true;
    });

    // One level deeper than in the person's answer: the CCF-BACEN element is the container here
    // and each ULTIMO is a row. No count is read, so quantidade stays empty.
    Repetido(r.ccf, Caminho(jur, {"JUR-014-DEVOLUCAO", "JUR-014-CCF-BACEN"}), "JUR-014-ULTIMO",
             "JUR-014-BANCO", [](xmlNodePtr n, ChequeCCFSPC& l) {
                 l.Banco = De(n, "JUR-014-BANCO");
                 l.agencia = De(n, "JUR-014-AGENCIA");
                 const auto data = Data(n, "JUR-014-DATA");
                 if (!data)
                     return false;
                 l.ultimo = *data;
                 return true;
             });

    Repetido(r.sustados, Filho(jur, "JUR-030-SUSTADOS"), "JUR-030-MOTIVO21", "JUR-030-INFORMANTE",
             [](xmlNodePtr n, ChequeSustadoSPC& l) {
                 l.informante = De(n, "JUR-030-INFORMANTE");
                 l.Banco = De(n, "JUR-030-BANCO");
                 l.agencia = De(n, "JUR-030-AGENCIA");
                 l.conta = De(n, "JUR-030-CONTA");
                 l.chequeinicial = De(n, "JUR-030-CHINICIAL");
                 l.chequefinal = De(n, "JUR-030-CHFINAL");
                 l.motivo = De(n, "JUR-030-ALINEA");
                 const auto data = Data(n, "JUR-030-REGISTRO");
                 if (!data)
                     return false;
                 l.data = *data;
                 return true;
             });

    // tipo is left empty, as no credit type is read for a company.
    Repetido(r.anteriores, Caminho(jur, {"JUR-026-CONSULTA", "JUR-026-TOTAIS"}), "JUR-027-PASSAGEM",
             "JUR-027-INFORMANTE", [](xmlNodePtr n, ConsultaAnteriorSPC& l) {
                 l.Informante = De(n, "JUR-027-INFORMANTE");
                 const auto data = Data(n, "JUR-027-DATA");
                 if (!data)
                     return false;
                 l.data = *data;
                 return true;
             });
    return r;
}

// Ilegivel is tested before the row count because such a section may hold rows read ahead of the
// fault: two good rows and then a bad one give the unreadable text, not the text in `encontrado`.
LinhaResumoSPC LinhaResumo(EstadoSecaoSPC estado, qsizetype linhas, const QString& encontrado) {
    if (estado == EstadoSecaoSPC::Ilegivel)
        return {QString::fromUtf8(kIlegivelSPC), true};
    if (estado == EstadoSecaoSPC::Lida && linhas > 0)
        return {encontrado, true};
    return {QString::fromLatin1(kNadaConstaSPC), false};
}

} // namespace tulvar::receivables
