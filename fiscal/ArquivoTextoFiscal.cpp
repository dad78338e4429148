/*
 * Shared pieces for the fiscal text files: building lines, formatting values, checking input,
 * writing the file and reporting problems. Callers fill a TLinhaArquivo field by field and pass it
 * to TArquivoTexto, which encodes it into a temporary file that conclui turns into the final one.
 * Problems gather in a TProblemasArquivo, and InformaProblemas later shows them and may save them.
 */
#include "fiscal/ArquivoTextoFiscal.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/funcoes_mensagens.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using tulvar::Decimal;
using tulvar::Failure;
using tulvar::Rounding;
using tulvar::fiscal::ParaCP1252;

namespace textofiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Bars and line breaks inside a text would split a field or a record. Each becomes one space, so a
// text cut beforehand keeps its length.
QString SemQuebras(QString t) {
    for (QChar& c : t)
        if (c == u'|' || c == u'\r' || c == u'\n')
            c = u' ';
    return t;
}

// The value with exactly `casas` decimals and a comma, "-" before a negative.
QString ComVirgula(const Decimal& v, int casas) {
    // Rounding comes first, then rescaling supplies the missing zeros: with two decimals 2.345
    // gives "2,35" and 7 gives "7,00".
    return v.rounded(casas, Rounding::HalfUp).rescaled(casas).toString().replace(u'.', u',');
}

} // namespace

// Closes the field with a bar, so a line that ends with this call ends in a bar; ultimo leaves it
// out.
TLinhaArquivo& TLinhaArquivo::campo(const QString& texto) {
    texto_ += SemQuebras(texto);
    texto_ += u'|';
    return *this;
}

// Each bar closes one empty field.
TLinhaArquivo& TLinhaArquivo::vazios(int quantos) {
    texto_ += QString(quantos, u'|');
    return *this;
}

TLinhaArquivo& TLinhaArquivo::ultimo(const QString& texto) {
    texto_ += SemQuebras(texto);
    return *this;
}

QString Valor2(const Decimal& v) {
    return ComVirgula(v, 2);
}

QString Decimal4(const Decimal& v) {
    return ComVirgula(v, 4);
}

// Rounding to four decimals first can change the result: 1.00496 becomes 1.0050 and then "1,01",
// where Valor2 gives "1,00".
QString Decimal2(const Decimal& v) {
    return ComVirgula(v.rounded(4, Rounding::HalfUp), 2);
}

// Drops trailing zeros, so 2.500 gives "2,5".
QString Curto(const Decimal& v) {
    return v.normalized().toString().replace(u'.', u',');
}

// An invalid date, such as one from a null column, is written as 30/12/1899 and the field is never
// empty.
QString DataArquivo(const QDate& d) {
    return (d.isValid() ? d : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy"));
}

QString Corta(const QString& texto, int n) {
    return texto.left(n);
}

QString SemMascara(const QString& documento) {
    return RetirarCaracteres(documento, QStringLiteral(",./- "));
}

// Returns the bare digits, ready to compare with another document passed through SemMascara. The
// digit test is needed because stripping punctuation leaves letters in.
QString Cnpj14(const QString& cnpj) {
    const QString d = SemMascara(cnpj);
    if (d.size() != 14 || !VerificaNumero(d))
        throw Failure(S("CNPJ da empresa inválido nos Parâmetros"));
    return d;
}

// Any type other than "F", a blank one included, is checked as a CNPJ.
bool DocumentoValido(const QString& pessoa, const QString& documento) {
    return pessoa == QLatin1String("F") ? ValidaCPF(documento) : ValidaCGC(documento);
}

// Presence is tested before the comparison because an empty optional must not be read. A period of
// one day passes.
std::optional<TFalhaArquivo> ChecaPeriodo(const std::optional<QDate>& ini, const std::optional<QDate>& fim) {
    if (!ini)
        return TFalhaArquivo{S("Período Incorreto !"), TCampoArquivo::DataIni};
    if (!fim)
        return TFalhaArquivo{S("Período Incorreto !"), TCampoArquivo::DataFim};
    if (*ini > *fim)
        return TFalhaArquivo{S("Periodo Invalido !"), TCampoArquivo::DataIni};
    return std::nullopt;
}

// The separators are converted only for the test; the message shows the folder as typed. A path
// that names a file fails too.
std::optional<TFalhaArquivo> ChecaPasta(const QString& pasta) {
    if (pasta.trimmed().isEmpty())
        return TFalhaArquivo{S("Caminho não foi informado !"), TCampoArquivo::Caminho};
    if (!QFileInfo(QDir::fromNativeSeparators(pasta)).isDir())
        return TFalhaArquivo{S("A Pasta:\r\n\r\n") + pasta + S("\r\n\r\nNão Existe !"),
                             TCampoArquivo::Caminho};
    return std::nullopt;
}

// An empty folder stays empty, since adding a separator would turn it into the root.
QString PastaComSeparador(const QString& pasta) {
    QString p = QDir::toNativeSeparators(pasta);
    if (!p.isEmpty() && !p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

TArquivoTexto::TArquivoTexto(const QString& caminho, TCodificacaoArquivo codificacao)
    : caminho_(caminho), codificacao_(codificacao), arquivo_(std::make_unique<QSaveFile>(caminho)) {
    // The temporary file lies beside the final one and the rename replaces it in one step.
    arquivo_->setDirectWriteFallback(false);
    if (!arquivo_->open(QIODevice::WriteOnly))
        throw Failure(S("Não foi possível criar o arquivo ") + QDir::toNativeSeparators(caminho) + S(": ") +
                      arquivo_->errorString());
    // The mark has to precede the first line, so it is written on opening.
    if (codificacao_ == TCodificacaoArquivo::Utf8ComBom)
        arquivo_->write("\xEF\xBB\xBF");
}

// After conclui the pointer is null and nothing happens; otherwise the temporary file is discarded
// and a file already at the final path stays as it was.
TArquivoTexto::~TArquivoTexto() {
    if (arquivo_)
        arquivo_->cancelWriting();
}

// A short write counts as a failure, line ending included. Must not be called after conclui, which
// releases the file.
void TArquivoTexto::linha(const QString& texto) {
    QByteArray b = codificacao_ == TCodificacaoArquivo::Utf8ComBom ? texto.toUtf8() : ParaCP1252(texto);
    b += "\r\n";
    if (arquivo_->write(b) != b.size())
        throw Failure(S("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(caminho_) + S(": ") +
                      arquivo_->errorString());
}

void TArquivoTexto::conclui() {
    if (!arquivo_->commit())
        throw Failure(S("Não foi possível gravar o arquivo ") + QDir::toNativeSeparators(caminho_) + S(": ") +
                      arquivo_->errorString());
    // Reached only when the commit succeeded; it tells the destructor there is nothing to cancel.
    arquivo_.reset();
}

// The carriage return ends each message and is what GravaProblemas splits on.
void TProblemasArquivo::nota(const QString& mensagem, qint64 numero) {
    texto += mensagem + QString::number(numero) + u'\r';
}

// Lists the invalid documents, a blank line and then the note messages. The name carries the time
// to the second, so two reports within one second share a name and the later replaces the earlier.
QString GravaProblemas(const QString& pasta, const QDateTime& quando, const TProblemasArquivo& p) {
    const QString nome = S("ProblemasLayout") + quando.toString(QStringLiteral("ddMMyyyyHHmmss"));
    const QString caminho = QDir(pasta).absoluteFilePath(nome);
    QStringList linhas = p.documentosInvalidos;
    linhas << QString();
    for (const QString& m : p.texto.split(u'\r', Qt::SkipEmptyParts))
        linhas << m;
    QByteArray b;
    for (const QString& l : linhas)
        b += ParaCP1252(l) + "\r\n";
    QSaveFile f(caminho);
    // The steps stop at the first that fails, so a partly written report is not committed.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit())
        throw Failure(S("Não foi possível gravar o arquivo de problemas ") +
                      QDir::toNativeSeparators(caminho) + S(": ") + f.errorString());
    return QDir::toNativeSeparators(caminho);
}

// Invalid documents are shown first, in a message of their own. The report file is written only
// when there are note messages, and then it includes the documents as well.
void InformaProblemas(const TProblemasArquivo& p, const QString& pasta, const QDateTime& quando) {
    if (!p.documentosInvalidos.isEmpty())
        Aviso(p.documentosInvalidos.join(u'\r'));
    if (p.texto.trimmed().isEmpty())
        return;
    Aviso(S("NOTAS QUE NÃO FORAM (OU ESTAO COM PROBLEMAS) PARA O LAYOUT, FAVOR VERIFICA-LAS") + u'\r' +
          p.texto);
    const QString caminho = GravaProblemas(pasta, quando, p);
    Aviso(S("arquivo criado com o seguinte nome :") + caminho);
}

} // namespace textofiscal
