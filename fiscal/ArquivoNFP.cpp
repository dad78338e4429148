/*
 * Writes the notes of a period from nota1, with their items and customers, as one text file of
 * bar-separated records. GeraArquivoNFP builds a TGeracaoNFP, whose executa looks up the optional
 * columns, writes the header, loads items and customers into hashes and then turns the notes into
 * records one by one. The hashes spare a query per note, and the counters raised while writing
 * feed the closing record. Notes that are left out, or written with replacement text, leave a
 * message in the result. The output takes its final name only at conclui, so an exception before
 * that puts nothing in place.
 */
#include "fiscal/ArquivoNFP.h"

#include "platform/core/Failure.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

#include <QHash>

using tulvar::Decimal;
namespace db = tulvar::db;

namespace textofiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Both texts are compared for equality with nota1.status, so they must match the stored wording to
// the letter.
const QString kAutorizada = QStringLiteral("Autorizado o uso da NF-e");
const QString kCancelada = QStringLiteral("NFe - Cancelada");

// The option's notes of the period; their values always travel as parameters.
const QString kCondicao = QStringLiteral(" where emissao between :a and :b and status = :s");

// One row of nota2 as record 30 needs it; the first item's cfop also goes into the note's record
// 20.
struct TItemNFP {
    QString codigo, nome, un, cst, cfop;
    Decimal qtd, valorUn, total, icms;
};

// carregaClientes fills this by position. The members are all QString, so a changed order here
// would still compile and put values in the wrong fields.
struct TClienteNFP {
    QString nome, pessoa, cpf, cnpj, endereco, bairro, cidade, estado;
};

// Good for one run: executa appends to the hashes and raises the counters without clearing them
// first.
class TGeracaoNFP {
public:
    TGeracaoNFP(db::Connection& c, const TOpcoesNFP& o, const TProgressoArquivo& p) : c_(c), o_(o), p_(p) {}
    TResultadoNFP executa();

private:
    // Shared by the queries that append kCondicao, so notes, items and customers come from the
    // same selection. Incluidas and Alteradas pick the same authorised notes and differ in the
    // letter of record 20 and in the file name.
    db::Params parametros() const {
        return {{QStringLiteral("a"), o_.dataIni},
                {QStringLiteral("b"), o_.dataFim},
                {QStringLiteral("s"), o_.opcao == TOpcaoNFP::Excluidas ? kCancelada : kAutorizada}};
    }
    void cabecalho(TArquivoTexto& f);
    void carregaItens();
    void carregaClientes();
    void escreveNota(TArquivoTexto& f, const db::Result& n, int i);
    void escreveItens(TArquivoTexto& f, const db::Result& n, int i, const QList<TItemNFP>& itens);

    // The connection, options and callbacks are held by reference and must outlive the object.
    db::Connection& c_;
    const TOpcoesNFP& o_;
    const TProgressoArquivo& p_;
    // Bare digits from Cnpj14, set before any note is compared with it.
    QString cnpj_;
    // By note number and store: two stores number their notes apart, so one number may be both's.
    QHash<QPair<qint64, qint64>, QList<TItemNFP>> itens_;
    QHash<qint64, TClienteNFP> clientes_;
    QStringList colunas_; // of `nota1`'s optional columns, those the installed database has
    TResultadoNFP r_;
    // Records written so far, one counter per record type, for record 90.
    int r20_ = 0, r30_ = 0, r40_ = 0, r50_ = 0, r60_ = 0;
};

void TGeracaoNFP::cabecalho(TArquivoTexto& f) {
    // A database without `lancada` closes the cancelled notes' period at their latest emission.
    const db::Result d =
        c_.exec(QStringLiteral("select min(emissao) filter (where status = :aut), max(emissao), "
                               "min(emissao) filter (where status <> :aut), ") +
                    (colunas_.contains(QStringLiteral("lancada"))
                         ? QStringLiteral("max(emissao) filter (where lancada = 'N')")
                         : QStringLiteral("max(emissao) filter (where status = :canc)")) +
                    QStringLiteral(" from nota1 where emissao between :a and :b"),
                {{QStringLiteral("aut"), kAutorizada},
                 {QStringLiteral("canc"), kCancelada},
                 {QStringLiteral("a"), o_.dataIni},
                 {QStringLiteral("b"), o_.dataFim}});
    // The one query returns both pairs of dates: columns 0 and 1 serve included and altered notes,
    // columns 2 and 3 cancelled ones.
    const bool excluidas = o_.opcao == TOpcaoNFP::Excluidas;
    // An aggregate over no matching rows is null; the invalid date that replaces it comes out of
    // DataArquivo as 30/12/1899.
    const QDate ini = d.date(0, excluidas ? 2 : 0).value_or(QDate());
    const QDate fim = d.date(0, excluidas ? 3 : 1).value_or(QDate());
    f.linha(TLinhaArquivo(QStringLiteral("10"))
                .campo(QStringLiteral("1,00"))
                .campo(cnpj_)
                .campo(DataArquivo(ini))
                .ultimo(DataArquivo(fim)));
}

// Reads the items of all selected notes at once. kCondicao lands inside the subselect, so emissao
// and status are nota1's, and the closing bracket must follow it. Ordering by pk within a note
// fixes the order of its records 30 and which item counts as the first.
void TGeracaoNFP::carregaItens() {
    const db::Result r = c_.exec(
        QStringLiteral("select numero, codigo_produto, nome_produto, un, cst_icms, cfop, qtd, valor_un, "
                       "valor_total, icms, loja from nota2 where (numero, loja) in (select numero, loja "
                       "from nota1") +
            kCondicao + QStringLiteral(") order by numero, loja, pk"),
        parametros());
    for (int i = 0; i < r.rows(); ++i) {
        TItemNFP t;
        t.codigo = r.text(i, 1);
        t.nome = r.text(i, 2);
        t.un = r.text(i, 3);
        // Only a blank situation is replaced; any other text is kept as stored, outer spaces
        // included.
        t.cst = r.text(i, 4).trimmed().isEmpty() ? QStringLiteral("041") : r.text(i, 4);
        t.cfop = r.text(i, 5).trimmed();
        t.qtd = r.decimal(i, 6).value_or(Decimal());
        t.valorUn = r.decimal(i, 7).value_or(Decimal());
        t.total = r.decimal(i, 8).value_or(Decimal());
        t.icms = r.decimal(i, 9).value_or(Decimal());
        // The key must be built like the lookup in escreveNota, number first, store second and 0
        // for a null, or the items are not found.
        itens_[{r.integer(i, 0).value_or(0), r.integer(i, 10).value_or(0)}].append(t);
    }
}

void TGeracaoNFP::carregaClientes() {
    const db::Result r = c_.exec(
        QStringLiteral("select codigo, nome, pessoa, cpf, cnpj, endereco, bairro, nome_cidade, nome_estado "
                       "from clientes where codigo in (select codigo_cliente from nota1") +
            kCondicao + QStringLiteral(")"),
        parametros());
    // Columns 1 to 8 go into TClienteNFP in the order of its members, so the select list and the
    // struct have to change together.
    for (int i = 0; i < r.rows(); ++i)
        clientes_.insert(r.integer(i, 0).value_or(0),
                         {r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4), r.text(i, 5), r.text(i, 6),
                          r.text(i, 7), r.text(i, 8)});
}

// Writes the records that follow a record 20: one 30 per item, then one each of 40, 50 and 60. A
// note without items still gets the last three, with an item sum of zero.
void TGeracaoNFP::escreveItens(TArquivoTexto& f, const db::Result& n, int i, const QList<TItemNFP>& itens) {
    Decimal soma;
    for (const TItemNFP& t : itens) {
        f.linha(TLinhaArquivo(QStringLiteral("30"))
                    .campo(t.codigo)
                    .campo(t.nome)
                    .vazios(1)
                    .campo(t.un)
                    .campo(Decimal4(t.qtd))
                    .campo(Decimal4(t.valorUn))
                    .campo(Decimal2(t.total))
                    .campo(t.cst)
                    .campo(Decimal2(t.icms))
                    .campo(QStringLiteral("0,00"))
                    .ultimo(QStringLiteral("0,00")));
        ++r30_;
        // Adds the stored totals; rounding happens once, when the sum is written in record 40. Two
        // items of 10.50 and 4.25 give 14,75 there.
        soma += t.total;
    }
    // Reads an amount of the note by column name and formats it with two decimals.
    const auto v = [&](const char* col) { return Decimal2(n.decimalOr(i, QLatin1String(col))); };
    f.linha(TLinhaArquivo(QStringLiteral("40"))
                .campo(v("base_icms"))
                .campo(v("valor_icms"))
                .campo(v("base_subs"))
                .campo(v("icms_subs"))
                .campo(Decimal2(soma))
                .campo(v("valor_frete"))
                .campo(v("valor_seguro"))
                .campo(v("desconto"))
                .campo(v("valor_ipi"))
                .campo(v("valor_despesas"))
                .campo(v("valor_nota"))
                .campo(QStringLiteral("0,00"))
                .campo(QStringLiteral("0,00"))
                .ultimo(QStringLiteral("0,00")));
    ++r40_;
    // Code 2 gives "1"; any other code gives "0".
    const bool transportadora = n.integer(i, QStringLiteral("codigo_transportadora")) == 2;
    f.linha(TLinhaArquivo(QStringLiteral("50")).campo(transportadora ? S("1") : S("0")).vazios(14));
    ++r50_;
    // The text is trimmed before the cut, so leading blanks do not use up the 5000 characters.
    f.linha(TLinhaArquivo(QStringLiteral("60"))
                .vazios(2)
                .ultimo(Corta(n.text(i, QStringLiteral("inf_adicionais")).trimmed(), 5000)));
    ++r60_;
}

// Checks one note and writes it. Two conditions leave it out, the company's own CNPJ and a blank
// state; a missing address, district or city is reported but the note goes out with a replacement
// text. Both early returns come before the first linha, so a refused note leaves no partial
// records.
void TGeracaoNFP::escreveNota(TArquivoTexto& f, const db::Result& n, int i) {
    const qint64 numero = n.integerOr(i, QStringLiteral("numero"), 0);
    const QList<TItemNFP> itens = itens_.value({numero, n.integerOr(i, QStringLiteral("loja"), 0)});
    // Called ahead of the checks, so notes that are left out advance the progress too.
    if (p_.avanca)
        p_.avanca();
    // A note with no customer code, or a code not loaded, gets an empty customer. It then collects
    // four messages (address, district, city, state) and is left out at the last of them.
    const TClienteNFP cl = n.isNull(i, QStringLiteral("codigo_cliente"))
                               ? TClienteNFP()
                               : clientes_.value(n.integerOr(i, QStringLiteral("codigo_cliente"), 0));
    // cnpj_ has 14 digits, so a customer with a blank CNPJ cannot match.
    if (SemMascara(cl.cnpj) == cnpj_) {
        r_.problemas.nota(S("Nota Contendo Cnpj igual do destinatinatario e do emitente, nota nº: "), numero);
        return;
    }
    // Type "F" uses the CPF, any other type the CNPJ.
    const QString documento = SemMascara(cl.pessoa == QLatin1String("F") ? cl.cpf : cl.cnpj);
    // A document that fails validation is listed with the customer's name, yet the note is still
    // written. A blank one is not listed and leaves its field empty.
    if (!documento.isEmpty() && !DocumentoValido(cl.pessoa, documento))
        r_.problemas.documentosInvalidos
            << cl.nome + QStringLiteral("  ") + (cl.pessoa == QLatin1String("F") ? cl.cpf : cl.cnpj);
    QString endereco = Corta(cl.endereco, 60), bairro = Corta(cl.bairro, 60), cidade = Corta(cl.cidade, 60);
    // The house number is drawn from the address text, since the customer query reads no separate
    // number.
    QString casa = Corta(RetornaSomenteNumeros(cl.endereco), 60);
    if (casa.isEmpty())
        casa = S("S/NUMERO");
    if (cl.endereco.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem endereço do destinatario, nota nº: "), numero);
        endereco = S("S/ENDERECO");
    }
    if (cl.bairro.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem bairro do destinatario, nota nº: "), numero);
        bairro = S("S/BAIRRO");
    }
    if (cl.cidade.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem cidade do destinatario, nota nº: "), numero);
        cidade = S("S/CIDADE");
    }
    // Comes after the replacements above, so a note refused here may already have left messages
    // about its address, district or city.
    if (cl.estado.trimmed().isEmpty()) {
        r_.problemas.nota(S("Nota sem estado, nota nº: "), numero);
        return;
    }
    // Decides the letter "C", whether the justification is filled in, and whether any record
    // follows the 20.
    const bool cancelada = o_.opcao == TOpcaoNFP::Excluidas;
    const QString emissao =
        DataArquivo(n.date(i, QStringLiteral("emissao")).value_or(QDate())) + S(" 00:00:00");
    // The justification joins the two trimmed texts with nothing between them and keeps 255
    // characters. The aliases obs10_ and obs11_ exist in the result even where the table lacks the
    // columns.
    f.linha(TLinhaArquivo(QStringLiteral("20"))
                .campo(cancelada                          ? S("C")
                       : o_.opcao == TOpcaoNFP::Alteradas ? S("R")
                                                          : S("I"))
                .campo(cancelada ? Corta(n.text(i, QStringLiteral("obs10_")).trimmed() +
                                             n.text(i, QStringLiteral("obs11_")).trimmed(),
                                         255)
                                 : QString())
                .campo(n.text(i, QStringLiteral("natureza")))
                .campo(S("0"))
                .campo(QString::number(numero))
                .campo(emissao)
                .campo(emissao)
                .campo(S("1"))
                .campo(itens.isEmpty() ? QString() : itens.first().cfop)
                .vazios(2)
                .campo(documento)
                .campo(Corta(cl.nome, 60))
                .campo(endereco)
                .campo(casa)
                .vazios(1)
                .campo(bairro)
                .campo(cidade)
                .campo(Corta(cl.estado, 2))
                .vazios(4));
    ++r20_;
    // A cancelled note consists of its record 20 alone, so a run of three ends with r20_ at 3 and
    // the other counters at 0.
    if (!cancelada)
        escreveItens(f, n, i, itens);
}

// The order matters: the CNPJ is checked before a file is opened, the columns are known before
// cabecalho asks for `lancada`, and the hashes are filled before the first note.
TResultadoNFP TGeracaoNFP::executa() {
    cnpj_ = Cnpj14(o_.cnpjEmpresa);
    r_.arquivo = NomeArquivoNFP(o_);
    TArquivoTexto f(r_.arquivo, TCodificacaoArquivo::Utf8ComBom);
    // The cancellation's justification (`obs10`, `obs11`) and the booking mark (`lancada`) are
    // read where the installed database carries them.
    const db::Result col =
        c_.exec(QStringLiteral("select column_name::text from information_schema.columns where "
                               "table_name = 'nota1' and column_name in ('obs10', 'obs11', "
                               "'lancada')"));
    for (int i = 0; i < col.rows(); ++i)
        colunas_ << col.text(i, 0);
    // Both columns are needed; with only one present, the justification is left empty.
    const bool temObs =
        colunas_.contains(QStringLiteral("obs10")) && colunas_.contains(QStringLiteral("obs11"));
    cabecalho(f);
    const db::Result notas = c_.exec(
        QStringLiteral("select numero, emissao, natureza, codigo_cliente, codigo_transportadora, base_icms, "
                       "valor_icms, base_subs, icms_subs, valor_frete, valor_seguro, desconto, valor_ipi, "
                       "valor_despesas, valor_nota, inf_adicionais, loja, ") +
            (temObs ? QStringLiteral("obs10 as obs10_, obs11 as obs11_")
                    : QStringLiteral("'' as obs10_, '' as obs11_")) +
            QStringLiteral(" from nota1") + kCondicao + QStringLiteral(" order by numero, loja"),
        parametros());
    if (p_.inicio)
        p_.inicio(notas.rows());
    // Without notes the loads are skipped, but header and trailer are still written.
    if (!notas.isEmpty()) {
        carregaItens();
        carregaClientes();
    }
    for (int i = 0; i < notas.rows(); ++i)
        escreveNota(f, notas, i);
    f.linha(TLinhaArquivo(QStringLiteral("90"))
                .campo(StrZero(r20_, 5))
                .campo(StrZero(r30_, 5))
                .campo(StrZero(r40_, 5))
                .campo(StrZero(r50_, 5))
                .ultimo(StrZero(r60_, 5)));
    // Nothing may be written to f after this. An exception earlier destroys f, which discards the
    // temporary file.
    f.conclui();
    r_.notasEscritas = r20_;
    return r_;
}

} // namespace

// The folder is put in front as it stands, so without its final separator it would run into the
// file name. A second run with the same options replaces the first file.
QString NomeArquivoNFP(const TOpcoesNFP& o) {
    const QString fim = o.opcao == TOpcaoNFP::Excluidas   ? S("CANC.txt")
                        : o.opcao == TOpcaoNFP::Alteradas ? S("ALT.txt")
                                                          : S("INC.txt");
    return o.pasta + S("ArquivoNFP_") + DataTexto(o.dataIni) + u'_' + DataTexto(o.dataFim) + fim;
}

TResultadoNFP GeraArquivoNFP(db::Connection& c, const TOpcoesNFP& o, const TProgressoArquivo& progresso) {
    return TGeracaoNFP(c, o, progresso).executa();
}

} // namespace textofiscal
