/*
 * Turns the products marked for the scale into fixed-width text files in the Toledo and Filizola
 * layouts. LeProdutosBalanca reads the rows, a record function formats one product as a line, and
 * grava writes the lines of each file, encoding them through TextoAnsi and reporting progress. The
 * Toledo export writes every product it is given; the Filizola export skips codes that do not fit
 * and hands them back. The target folder is not created here, so it has to exist before an export
 * starts.
 */
#include "catalogue/ArquivosBalanca.h"

#include "shell/funcoes_texto.h"

#include <QDir>
#include <QFile>
#include <QHash>

using tulvar::Decimal;
using tulvar::Rounding;

namespace {

const QDate& maisCedo() {
    static const QDate d(1, 1, 1);
    return d;
}
// An unset or invalid date becomes 1 January of year 1: as a start it precedes every real day, as
// an end it has long passed.
QDate ouMaisCedo(const std::optional<QDate>& d) {
    return d && d->isValid() ? *d : maisCedo();
}

// The name's characters from `inicio` (0-based), `largura` of them, padded with blanks.
QString trecho(const QString& texto, int inicio, int largura) {
    return texto.mid(inicio, largura).leftJustified(largura, u' ');
}

// Zero-padded to at least `largura` digits; a longer number stays whole.
QString zerosAoMenos(qint64 n, int largura) {
    return QString::number(n).rightJustified(largura, u'0');
}

Decimal precoDe(const ProdutoBalanca& p, bool promocao) {
    return promocao ? p.preco_promocao : p.preco_vista;
}

// The one writer behind all the files. A record function may answer nothing, and that product then
// gets no line.
void grava(const QString& caminho, const std::vector<ProdutoBalanca>& produtos,
           const std::function<std::optional<QString>(const ProdutoBalanca&)>& registro,
           const ProgressoBalanca& progresso) {
    QFile f(caminho);
    // Truncate discards the old content on opening, so a later failure leaves a partial file, not
    // the previous one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroArquivoBalanca(QStringLiteral("Não foi possível criar o arquivo ") +
                                 QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + f.errorString());
    const int maximo = int(produtos.size());
    if (progresso)
        progresso(0, maximo);
    int posicao = 0;
    for (const ProdutoBalanca& p : produtos) {
        if (const auto linha = registro(p)) {
            const QByteArray bytes = TextoAnsi(*linha) + QByteArrayLiteral("\r\n");
            // A short write counts as a failure too, since a cut record would break the fixed
            // layout.
            if (f.write(bytes) != bytes.size())
                throw ErroArquivoBalanca(QStringLiteral("Não foi possível gravar o arquivo ") +
                                         QDir::toNativeSeparators(caminho) + QStringLiteral(": ") +
                                         f.errorString());
        }
        // Skipped products advance the position as well, so the bar reaches maximo even when lines
        // are left out.
        if (progresso)
            progresso(++posicao, maximo);
    }
    // QFile buffers its writes, so a full disk may show up only here; the destructor would close
    // the file without reporting it.
    if (!f.flush())
        throw ErroArquivoBalanca(QStringLiteral("Não foi possível gravar o arquivo ") +
                                 QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + f.errorString());
}

QString pastaBalanca(const QString& nome) {
#ifdef Q_OS_WIN
    return QStringLiteral("C:/") + nome;
#else
    return QDir::home().filePath(nome);
#endif
}

} // namespace

std::vector<ProdutoBalanca> LeProdutosBalanca(tulvar::db::Connection& conexao) {
    const tulvar::db::Result r =
        conexao.exec(QStringLiteral("select * from produtos where balanca = :nS order by codigo"),
                     {{QStringLiteral("nS"), QStringLiteral("S")}});
    std::vector<ProdutoBalanca> l;
    l.reserve(size_t(r.rows()));
    for (int i = 0; i < r.rows(); ++i) {
        ProdutoBalanca p;
        p.codigo = r.integerOr(i, QStringLiteral("codigo"), 0);
        p.nome = r.text(i, QStringLiteral("nome"));
        p.un = r.text(i, QStringLiteral("un"));
        p.preco_vista = r.decimalOr(i, QStringLiteral("preco_vista"));
        p.preco_promocao = r.decimalOr(i, QStringLiteral("preco_promocao"));
        p.data_inicio_promocao = r.date(i, QStringLiteral("data_inicio_promocao"));
        p.data_fim_promocao = r.date(i, QStringLiteral("data_fim_promocao"));
        p.validade = r.integerOr(i, QStringLiteral("validade"), 0);
        p.receita = r.text(i, QStringLiteral("receita"));
        l.push_back(std::move(p));
    }
    return l;
}

bool ProdutoPesado(const QString& un) {
    return un.trimmed().toUpper() == QLatin1String("KG");
}

// For a promotion from 10 to 20 May, 9 May is outside the range unless comecaAmanha moves the
// start to that day. With no end date the result is false on any real day, even if a start is set.
bool PromocaoToledo(const ProdutoBalanca& p, const QDate& hoje, bool comecaAmanha) {
    const QDate inicio = ouMaisCedo(p.data_inicio_promocao);
    // The earliest date cannot move a day earlier; it already precedes every day.
    const QDate inicioEfetivo = comecaAmanha && inicio != maisCedo() ? inicio.addDays(-1) : inicio;
    return inicioEfetivo <= hoje && hoje <= ouMaisCedo(p.data_fim_promocao);
}

QString RegistroToledo(const ProdutoBalanca& p, const QDate& hoje, bool comecaAmanha) {
    const Decimal preco = precoDe(p, PromocaoToledo(p, hoje, comecaAmanha));
    // Scaling before rounding yields whole cents: 12.345 becomes 1234.5 and then 1235.
    const qint64 centavos = (preco * Decimal(100, 0)).toInt64(Rounding::HalfUp);
    // Code 42 sold by KG at 12.50 begins "01000000042001250000": the two fixed pairs, 0 for
    // weight, the code, the cents and three zeros. A name of 30 characters fills the first 25
    // columns and five of the next 25. The recipe comes last because its length varies.
    return QStringLiteral("01") + QStringLiteral("00") + (ProdutoPesado(p.un) ? u'0' : u'1') +
           zerosAoMenos(p.codigo, 6) + zerosAoMenos(centavos, 6) + QStringLiteral("000") +
           trecho(p.nome, 0, 25) + trecho(p.nome, 25, 25) + QStringLiteral("0001") + p.receita;
}

std::optional<QString> CodigoFilizola(qint64 codigo) {
    // The field holds 0 to 999999; 1000000 already yields nothing.
    if (codigo < 0 || codigo > 999999)
        return std::nullopt;
    return StrZero(codigo, 6);
}

bool PromocaoFilizola(const ProdutoBalanca& p, const QDate& hoje) {
    // Stricter than the Toledo rule, where a missing start counts as long past and the promotion
    // can still apply up to its end date.
    if (!p.data_inicio_promocao || !p.data_inicio_promocao->isValid())
        return false;
    return *p.data_inicio_promocao <= hoje && hoje <= ouMaisCedo(p.data_fim_promocao);
}

QString PrecoFilizola(const Decimal& preco) {
    // Whole part and cents of the price rounded to cents: 9.996 is 10.00, never 9.00.
    const Decimal centavos = preco.rounded(2, Rounding::HalfUp);
    // The mantissa is a count of cents only because the price was just rounded to two places:
    // 12.345 becomes 12.35, whose mantissa is 1235.
    return StrZero(std::int64_t(centavos.mantissa()), 7);
}

// The fields are found by position. A code that does not fit would add no characters and shift
// everything after it to the left, so callers test CodigoFilizola first, as ExportaFilizola does.
// The other two Filizola records need the same check.
QString RegistroFilizolaItem(const ProdutoBalanca& p, const QDate& hoje) {
    return CodigoFilizola(p.codigo).value_or(QString()) + (ProdutoPesado(p.un) ? u'P' : u'U') +
           TextoAEsquerda(p.nome, 22) + PrecoFilizola(precoDe(p, PromocaoFilizola(p, hoje))) +
           StrZero(p.validade, 3);
}

QString RegistroFilizolaReceita(const ProdutoBalanca& p, int numero) {
    return Space(12) + CodigoFilizola(p.codigo).value_or(QString()) + StrZero(numero, 6) + p.receita + u'@';
}

QString RegistroFilizolaSetor(const ProdutoBalanca& p) {
    return TextoAEsquerda(QStringLiteral("GERAL"), 12) + CodigoFilizola(p.codigo).value_or(QString()) +
           QStringLiteral("0000") + QStringLiteral("000");
}

bool TemReceita(const ProdutoBalanca& p) {
    return !p.receita.trimmed().isEmpty();
}

QByteArray TextoAnsi(const QString& texto) {
    // Code page 1252 is Latin-1 but for 80h to 9Fh, where it keeps its typographic signs.
    static const QHash<char16_t, char> extras = {
        {u'€', '\x80'}, {u'‚', '\x82'}, {u'ƒ', '\x83'}, {u'„', '\x84'}, {u'…', '\x85'}, {u'†', '\x86'},
        {u'‡', '\x87'}, {u'ˆ', '\x88'}, {u'‰', '\x89'}, {u'Š', '\x8A'}, {u'‹', '\x8B'}, {u'Œ', '\x8C'},
        {u'Ž', '\x8E'}, {u'‘', '\x91'}, {u'’', '\x92'}, {u'“', '\x93'}, {u'”', '\x94'}, {u'•', '\x95'},
        {u'–', '\x96'}, {u'—', '\x97'}, {u'˜', '\x98'}, {u'™', '\x99'}, {u'š', '\x9A'}, {u'›', '\x9B'},
        {u'œ', '\x9C'}, {u'ž', '\x9E'}, {u'Ÿ', '\x9F'},
    };
    QByteArray out;
    out.reserve(texto.size());
    for (const QChar ch : texto) {
        const char16_t u = ch.unicode();
        // These ranges have the same values in Unicode and in the code page. Unicode's own 80h to
        // 9Fh are control codes, which are not in the table and become "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out.append(char(u));
        else
            out.append(extras.value(u, '?'));
    }
    return out;
}

QString PastaToledo() {
    return pastaBalanca(QStringLiteral("Toledo"));
}
QString PastaFilizola() {
    return pastaBalanca(QStringLiteral("Filizola"));
}

QString MensagemPastaBalanca(const QString& pasta) {
    QString nome = QDir::toNativeSeparators(QDir::cleanPath(pasta));
    // Only a path with a colon in second place has a drive letter to lower, so "/home/x" stays as
    // it is.
    if (nome.size() > 1 && nome.at(1) == u':')
        nome[0] = nome.at(0).toLower();
    return QStringLiteral("É Necessario Que exista o Diretório \"") + nome +
           QStringLiteral("\" para gerar os arquivos");
}

void ExportaToledo(const std::vector<ProdutoBalanca>& produtos, const QString& pasta, const QDate& hoje,
                   bool comecaAmanha, const ProgressoBalanca& progresso) {
    grava(
        QDir(pasta).filePath(QStringLiteral("TXITENS.TXT")), produtos,
        [&](const ProdutoBalanca& p) {
            return std::optional<QString>(RegistroToledo(p, hoje, comecaAmanha));
        },
        progresso);
}

QList<qint64> ExportaFilizola(const std::vector<ProdutoBalanca>& produtos, const QString& pasta,
                              const QDate& hoje, const ProgressoBalanca& progresso) {
    // Collected in a pass of its own, so each product left out is listed once although all three
    // files skip it.
    QList<qint64> deFora;
    for (const ProdutoBalanca& p : produtos)
        if (!CodigoFilizola(p.codigo))
            deFora.append(p.codigo);
    const QDir d(pasta);
    // Each file is a full pass over the products and starts the progress again at 0, so the
    // callback sees three runs.
    grava(
        d.filePath(QStringLiteral("CADTXT.TXT")), produtos,
        [&](const ProdutoBalanca& p) -> std::optional<QString> {
            if (!CodigoFilizola(p.codigo))
                return std::nullopt;
            return RegistroFilizolaItem(p, hoje);
        },
        progresso);
    // Lives outside the lambda to last through the whole pass, and rises only for records written:
    // with recipes on the first and third products, they get numbers 1 and 2.
    int numero = 0;
    grava(
        d.filePath(QStringLiteral("REC_ASS.TXT")), produtos,
        [&](const ProdutoBalanca& p) -> std::optional<QString> {
            if (!CodigoFilizola(p.codigo) || !TemReceita(p))
                return std::nullopt;
            return RegistroFilizolaReceita(p, ++numero);
        },
        progresso);
    grava(
        d.filePath(QStringLiteral("SETORTXT.TXT")), produtos,
        [&](const ProdutoBalanca& p) -> std::optional<QString> {
            if (!CodigoFilizola(p.codigo))
                return std::nullopt;
            return RegistroFilizolaSetor(p);
        },
        progresso);
    // Reached only when all three files are complete; a write failure throws before this, and the
    // caller gets no list.
    return deFora;
}
