/*
 * Writes a selection of service notes as a municipal text file and then marks the notes written.
 * ChecaGeracaoNFSe tests the user's choices; GeraArquivoNFSe builds a TGeracaoNFSe, whose executa
 * writes the header, loads service lines and takers into hashes, and passes the notes through
 * escreveNota. That method either writes a note and adds it to the totals and the list of numbers,
 * or records why it was left out. The trailer uses those totals, and the status update uses that
 * list after the file is in place. Condicao and Parametros give all the selection queries the same
 * range.
 */
#include "fiscal/ArquivoNFSe.h"

#include "platform/core/Failure.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

#include <QDir>
#include <QHash>

using tulvar::Decimal;
using tulvar::Failure;
namespace db = tulvar::db;

namespace textofiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Compared with the taker's name exactly; a match relaxes several checks in escreveNota and adds a
// field to record 20.
const QString kConsumidor = QStringLiteral("CONSUMIDOR");

// The selection's condition; its values always travel as parameters.
QString Condicao(const TSelecaoNFSe& s) {
    return s.porNumero ? QStringLiteral(" where numero between :a and :b")
                       : QStringLiteral(" where emissao between :a and :b");
}
// Must mirror Condicao: numbers are bound for the numeric range, dates for the other. The
// fallbacks only keep the call defined, as ChecaGeracaoNFSe refuses blank limits; a blank number
// would be bound as 0.
db::Params Parametros(const TSelecaoNFSe& s) {
    if (s.porNumero)
        return {{QStringLiteral("a"), s.numeroIni.value_or(0)},
                {QStringLiteral("b"), s.numeroFim.value_or(0)}};
    return {{QStringLiteral("a"), s.dataIni.value_or(QDate())},
            {QStringLiteral("b"), s.dataFim.value_or(QDate())}};
}

// carregaLinhas fills this by position, so the order of the members, two texts and then three
// amounts, has to stay in step with it.
struct TLinhaServico {
    QString nome, codigoMunicipio;
    Decimal valor, qtd, total;
};

// The description of record 20: a heading in columns, then each line after "\\" with its unit
// value, quantity and total in the heading's columns, then the note's observations.
QString Descricao(const QList<TLinhaServico>& linhas, const QStringList& observacoes) {
    // Each gap is the column's width less the length of its heading, so the headings start at
    // characters 0, 51, 64 and 74.
    QString d = S("Descrição") + Space(51 - 9) + S("Valor UN") + Space(13 - 8) + S("QTD") + Space(10 - 3) +
                S("Valor Total");
    for (const TLinhaServico& l : linhas) {
        // The gaps after the quantity and the total both count the unit value's shortest form.
        const int L = int(Curto(l.valor).size());
        // For a name of 20 letters, a value of 12.5, a quantity of 2 and a total of 25, L is 4
        // ("12,5"): 31 spaces, "12,50", 7 spaces, "2", 10 spaces, "25,00". The literal holds two
        // backslashes once its escapes are read.
        d += QStringLiteral("\\\\") + l.nome + Space(51 - int(l.nome.size())) + Valor2(l.valor) +
             Space(11 - L) + Curto(l.qtd) + Space(14 - L) + Valor2(l.total);
    }
    // Blank observations are skipped, so they leave no empty line in the description.
    for (const QString& o : observacoes)
        if (!o.trimmed().isEmpty())
            d += QStringLiteral("\\\\") + o;
    return d;
}

// The customer's data as text, uncut; escreveNota does the cutting and puts in the replacements.
struct TTomador {
    QString nome, pessoa, cpf, cnpj, tipoEndereco, endereco, numero, bairro, cidade, estado, cep, email;
};

// Reads by column name because the query selects every column, so the order of the table's columns
// does not matter here.
TTomador LeTomador(const db::Result& r, int i) {
    TTomador t;
    t.nome = r.text(i, QStringLiteral("nome"));
    t.pessoa = r.text(i, QStringLiteral("pessoa"));
    t.cpf = r.text(i, QStringLiteral("cpf"));
    t.cnpj = r.text(i, QStringLiteral("cnpj"));
    t.tipoEndereco = r.text(i, QStringLiteral("tipo_endereco"));
    t.endereco = r.text(i, QStringLiteral("endereco"));
    t.numero = r.text(i, QStringLiteral("numero"));
    t.bairro = r.text(i, QStringLiteral("bairro"));
    t.cidade = r.text(i, QStringLiteral("nome_cidade"));
    t.estado = r.text(i, QStringLiteral("nome_estado"));
    t.cep = r.text(i, QStringLiteral("cep"));
    t.email = r.text(i, QStringLiteral("email"));
    return t;
}

// Sums over the notes written, for record 90.
struct TTotais {
    Decimal notas, iss, deducoes, issRetido, federais;
};

// Meant for a single run: the hashes, totals and counters are filled by executa and not cleared.
class TGeracaoNFSe {
public:
    TGeracaoNFSe(db::Connection& c, const TOpcoesNFSe& o, const TProgressoArquivo& p) : c_(c), o_(o), p_(p) {}
    TResultadoNFSe executa();

private:
    void cabecalho(TArquivoTexto& f);
    void carregaLinhas();
    void carregaTomadores();
    // Record 20 and its five records 30, or the reason the note is left out.
    void escreveNota(TArquivoTexto& f, const db::Result& notas, int i);

    db::Connection& c_;
    // Options, connection and callbacks are references to the caller's objects, which must live as
    // long as this one.
    const TOpcoesNFSe& o_;
    const TProgressoArquivo& p_;
    QString cnpj_;
    // Service lines by note number, in pk order.
    QHash<qint64, QList<TLinhaServico>> linhas_;
    QHash<qint64, TTomador> tomadores_;
    TResultadoNFSe r_;
    TTotais totais_;
    int registros20_ = 0, registros30_ = 0;
    // Numbers of the notes written, kept as text to build the array for the final update.
    QStringList escritas_;
};

// The period is the earliest and latest emission in the whole selection, taken before any note is
// checked, so notes left out later count as well. With no notes both dates are null and
// DataArquivo writes 30/12/1899.
void TGeracaoNFSe::cabecalho(TArquivoTexto& f) {
    const db::Result datas =
        c_.exec(QStringLiteral("select min(emissao) as ini, max(emissao) as fim from notaservico") +
                    Condicao(o_.selecao),
                Parametros(o_.selecao));
    // The options carry the whole list entry: "4 - Simples Nacional" gives "4".
    const QString tipo = o_.tipoTributacao.left(1);
    QString aliquota;
    // Types 4 and 6 carry a rate, taken from the station's first row by loja, or 0,00 when there
    // is none. For other types the field stays empty and the query is not run.
    if (tipo == QLatin1String("4") || tipo == QLatin1String("6")) {
        const db::Result a = c_.exec(
            QStringLiteral("SELECT aliquota_iss FROM parametros_nota WHERE estacao = :pEst order by loja"),
            {{QStringLiteral("pEst"), o_.estacao}});
        aliquota = Valor2(a.isEmpty() ? Decimal() : a.decimalOr(0, QStringLiteral("aliquota_iss")));
    }
    f.linha(TLinhaArquivo(QStringLiteral("10"))
                .campo(cnpj_)
                .campo(DataArquivo(datas.date(0, 0).value_or(QDate())))
                .campo(DataArquivo(datas.date(0, 1).value_or(QDate())))
                .campo(tipo)
                .campo(tipo == QLatin1String("4") ? DataArquivo(o_.adesaoSimples) : QString())
                .campo(aliquota)
                .ultimo(QStringLiteral("2.00")));
}

// Fetches the lines of all selected notes in one query. The range applies inside the subselect, to
// notaservico's own number or emission date.
void TGeracaoNFSe::carregaLinhas() {
    const db::Result r =
        c_.exec(QStringLiteral(
                    "select numero_servico, nome_servico, codigo_servico_municipio, valor, qtd, valor_total "
                    "from notaservico2 where numero_servico in (select numero from notaservico") +
                    Condicao(o_.selecao) + QStringLiteral(") order by numero_servico, pk"),
                Parametros(o_.selecao));
    for (int i = 0; i < r.rows(); ++i)
        linhas_[r.integerOr(i, QStringLiteral("numero_servico"), 0)].append(
            {r.text(i, QStringLiteral("nome_servico")), r.text(i, QStringLiteral("codigo_servico_municipio")),
             r.decimalOr(i, QStringLiteral("valor")), r.decimalOr(i, QStringLiteral("qtd")),
             r.decimalOr(i, QStringLiteral("valor_total"))});
}

// Loads each customer named by a selected note once, however many of the notes share it.
void TGeracaoNFSe::carregaTomadores() {
    const db::Result r = c_.exec(
        QStringLiteral("select * from clientes where codigo in (select codigo_cliente from notaservico") +
            Condicao(o_.selecao) + QStringLiteral(")"),
        Parametros(o_.selecao));
    for (int i = 0; i < r.rows(); ++i)
        tomadores_.insert(r.integerOr(i, QStringLiteral("codigo"), 0), LeTomador(r, i));
}

// Runs all the checks before the first linha, so a note left out adds no record, total or number
// to mark. Some checks only report and let the note go on; those that return leave it out.
void TGeracaoNFSe::escreveNota(TArquivoTexto& f, const db::Result& n, int i) {
    const qint64 numero = n.integerOr(i, QStringLiteral("numero"), 0);
    const auto valor = [&](const char* col) { return n.decimalOr(i, QLatin1String(col)); };
    const QList<TLinhaServico> linhas = linhas_.value(numero);
    // This test also guards the calls to first() below, which need a list that is not empty.
    if (linhas.isEmpty()) {
        r_.problemas.nota(S("Discriminação do Serviço não informada, nota nº: "), numero);
        return;
    }
    // One message per line that differs from the first: codes A, B, B give two. The note goes on,
    // and record 20 takes its service code from the note itself.
    for (const TLinhaServico& l : linhas)
        if (l.codigoMunicipio != linhas.first().codigoMunicipio)
            r_.problemas.nota(
                S("Você não pode informar Dois Códigos distintos de Serviço na Nota de serviço , nota nº: "),
                numero);
    // The columns obs1 to obs8, in that order.
    QStringList obs;
    for (int k = 1; k <= 8; ++k)
        obs << n.text(i, QStringLiteral("obs%1").arg(k));
    const QString descricao = Descricao(linhas, obs);

    // With no customer, or one not loaded, all taker fields are empty; the note is reported for
    // address, district, city and state, and the last of these leaves it out.
    const TTomador t = n.isNull(i, QStringLiteral("codigo_cliente"))
                           ? TTomador()
                           : tomadores_.value(n.integerOr(i, QStringLiteral("codigo_cliente"), 0));
    // The unidentified consumer is excused from the checks on CNPJ, address, district and CEP, but
    // still needs a state, and a missing city is still reported.
    const bool consumidor = t.nome == kConsumidor;
    if (!consumidor && SemMascara(t.cnpj) == cnpj_) {
        r_.problemas.nota(S("Nota Contendo Cnpj igual do destinatinatario e do emitente, nota nº: "), numero);
        return;
    }
    const QString documento = SemMascara(t.pessoa == QLatin1String("F") ? t.cpf : t.cnpj);
    // An invalid document is only listed; the note is still written with it.
    if (!documento.isEmpty() && !DocumentoValido(t.pessoa, documento))
        r_.problemas.documentosInvalidos
            << t.nome + QStringLiteral("  ") + (t.pessoa == QLatin1String("F") ? t.cpf : t.cnpj);
    QString endereco = Corta(t.endereco, 60), bairro = Corta(t.bairro, 60), cidade = Corta(t.cidade, 60);
    if (!consumidor && t.endereco.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem endereço do destinatario, nota nº: "), numero);
        endereco = S("S/ENDERECO");
    }
    if (!consumidor && t.bairro.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem bairro do destinatario, nota nº: "), numero);
        bairro = S("S/BAIRRO");
    }
    // Applies to the consumer as well, unlike the address and district above.
    if (t.cidade.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem cidade do destinatario, nota nº: "), numero);
        cidade = S("S/CIDADE");
    }
    if (t.estado.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem estado, nota nº: "), numero);
        return;
    }
    if (!consumidor && t.cep.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem CEP, nota nº: "), numero);
        return;
    }

    // Built in steps because the fields around the taker depend on whether it is the consumer. The
    // order of the calls is the order of the fields.
    TLinhaArquivo l(QStringLiteral("20"));
    l.campo(QStringLiteral("RPS"))
        .campo(QString::number(numero))
        .campo(QStringLiteral("A"))
        .campo(DataArquivo(n.date(i, QStringLiteral("emissao")).value_or(QDate())))
        .campo(n.text(i, QStringLiteral("iss_retido")) == QLatin1String("S") ? QStringLiteral("SIM")
                                                                             : QStringLiteral("NAO"))
        .campo(n.text(i, QStringLiteral("codigo_servico_municipio")))
        .campo(descricao)
        .campo(Valor2(valor("valor_total_nfse")))
        .campo(Valor2(valor("valor_deducoes")))
        .campo(valor("valor_deducoes") > Decimal() ? n.text(i, QStringLiteral("discriminacao_deducao"))
                                                   : QString())
        .campo(Valor2(valor("valor_base_calculo")))
        .campo(Valor2(valor("aliquota_iss")))
        .campo(Valor2(valor("valor_iss")))
        .campo(Valor2(valor("valor_iss_retido")));
    // An additional field that moves the document and what follows one place to the right; the
    // house number branch below can take that place back.
    if (consumidor)
        l.campo(kConsumidor);
    l.campo(documento).campo(Corta(t.nome, 60)).campo(Corta(t.tipoEndereco, 60)).campo(endereco);
    // The unidentified consumer without a house number has the number and the empty field after it
    // as one empty field, which keeps the line as long as an ordinary taker's.
    if (consumidor && t.numero.trimmed() == QLatin1String("0"))
        l.vazios(1);
    else
        l.campo(!consumidor && t.numero.trimmed() == QLatin1String("0") ? S("S/NUMERO") : t.numero).vazios(1);
    // The hyphen is removed before the cut: "12345-678" becomes "12345678", whereas cutting to 8
    // first would lose the last digit.
    l.campo(bairro)
        .campo(cidade)
        .campo(Corta(t.estado, 2))
        .campo(Corta(QString(t.cep).remove(u'-'), 8))
        .vazios(10)
        .campo(Corta(t.email, 120))
        .vazios(2);
    f.linha(l);
    ++registros20_;
    // Writes one record 30 and counts it, so the trailer's count follows the calls made here.
    const auto tributo = [&](const char* nome, const QString& aliquota, const QString& v) {
        f.linha(TLinhaArquivo(QStringLiteral("30")).campo(QLatin1String(nome)).campo(aliquota).campo(v));
        ++registros30_;
    };
    // CSLL and INSS go out with a fixed zero rate and value, which keeps five records per note.
    const QString zero = QStringLiteral("0,00");
    tributo("COFINS", Valor2(valor("cofins")), Valor2(valor("valor_cofins")));
    tributo("CSLL", zero, zero);
    tributo("INSS", zero, zero);
    tributo("IR", Valor2(valor("ir")), Valor2(valor("valor_ir")));
    tributo("PIS", Valor2(valor("pis")), Valor2(valor("valor_pis")));
    // Reached only by written notes. The stored values are added as they are and rounded once, in
    // the trailer. The federal sum leaves out CSLL and INSS, which are written as zero.
    totais_.notas += valor("valor_total_nfse");
    totais_.iss += valor("valor_iss");
    totais_.deducoes += valor("valor_deducoes");
    totais_.issRetido += valor("valor_iss_retido");
    totais_.federais += valor("valor_cofins") + valor("valor_pis") + valor("valor_ir");
    escritas_ << QString::number(numero);
}

// The company CNPJ is checked before the file is opened, so a bad one creates nothing. The hashes
// must be full before the loop, as escreveNota only looks things up in them.
TResultadoNFSe TGeracaoNFSe::executa() {
    cnpj_ = Cnpj14(o_.cnpjEmpresa);
    r_.arquivo = NomeArquivoNFSe(o_);
    TArquivoTexto f(r_.arquivo, TCodificacaoArquivo::Windows1252);
    cabecalho(f);
    const db::Result notas = c_.exec(QStringLiteral("select * from notaservico") + Condicao(o_.selecao) +
                                         QStringLiteral(" order by numero"),
                                     Parametros(o_.selecao));
    // The header is kept as a complete file with no trailer, and semNotas tells the caller why.
    // The progress callbacks are not called in this case.
    if (notas.isEmpty()) {
        f.conclui();
        r_.semNotas = true;
        return r_;
    }
    if (p_.inicio)
        p_.inicio(notas.rows());
    carregaLinhas();
    carregaTomadores();
    for (int i = 0; i < notas.rows(); ++i) {
        // A note left out returns normally, so the progress still advances once per note.
        escreveNota(f, notas, i);
        if (p_.avanca)
            p_.avanca();
    }
    // The trailer closes the notes written, all of its sums included.
    f.linha(TLinhaArquivo(QStringLiteral("90"))
                .campo(StrZero(registros20_, 5))
                .campo(Valor2(totais_.notas))
                .campo(Valor2(totais_.iss))
                .campo(Valor2(totais_.deducoes))
                .campo(Valor2(totais_.issRetido))
                .campo(StrZero(registros30_, 5))
                .campo(Valor2(totais_.federais)));
    // The file is put in place before the update, so a failed commit throws here and leaves the
    // notes unmarked.
    f.conclui();
    // The numbers travel as one array parameter: notes 101 and 102 give "{101,102}". They come
    // from integers, so the text needs no quoting.
    if (!escritas_.isEmpty())
        c_.exec(QStringLiteral(
                    "update notaservico set status = 'Gerada' where numero = any(cast(:n as integer[]))"),
                {{QStringLiteral("n"), QString(u'{' + escritas_.join(u',') + u'}')}});
    r_.notasEscritas = registros20_;
    return r_;
}

} // namespace

// The leading digit matters to the code: cabecalho writes it and tests it for "4" and "6". The
// list is built once, on the first call.
const QStringList& TiposTributacaoNFSe() {
    static const QStringList tipos = {S("1 - Tributado"), S("2 - Isenção / Imunidade"),
                                      S("3 - Suspensão"), S("4 - Simples Nacional"),
                                      S("5 - ISS Fixo"),  S("6 - Isenção Parcial")};
    return tipos;
}

// Returns the first problem found, with the field it belongs to. Both limits are tested for
// presence before they are compared, since an empty optional must not be read. Equal limits pass
// and select a single number or day.
std::optional<TFalhaArquivo> ChecaGeracaoNFSe(const TSelecaoNFSe& s, const QString& pasta) {
    if (s.porNumero) {
        if (!s.numeroIni)
            return TFalhaArquivo{S("Número Inicial de Nota Incorreto !"), TCampoArquivo::NIni};
        if (!s.numeroFim)
            return TFalhaArquivo{S("Número Final de Nota Incorreto !"), TCampoArquivo::NFim};
        if (*s.numeroIni > *s.numeroFim)
            return TFalhaArquivo{S("Número Inicial da nota não pode ser maior que o Final!"),
                                 TCampoArquivo::NIni};
    } else if (const auto f = ChecaPeriodo(s.dataIni, s.dataFim)) {
        return f;
    }
    return ChecaPasta(pasta);
}

// Numbers 10 to 25 give "ArquivoNFSe_10_25.txt" behind the folder. The same selection gives the
// same name, so a new run replaces the earlier file.
QString NomeArquivoNFSe(const TOpcoesNFSe& o) {
    const TSelecaoNFSe& s = o.selecao;
    const QString faixa =
        s.porNumero
            ? QString::number(s.numeroIni.value_or(0)) + u'_' + QString::number(s.numeroFim.value_or(0))
            : DataTexto(s.dataIni.value_or(QDate())) + u'_' + DataTexto(s.dataFim.value_or(QDate()));
    return o.pasta + S("ArquivoNFSe_") + faixa + S(".txt");
}

TResultadoNFSe GeraArquivoNFSe(db::Connection& c, const TOpcoesNFSe& o, const TProgressoArquivo& progresso) {
    return TGeracaoNFSe(c, o, progresso).executa();
}

} // namespace textofiscal
