#pragma once

// The pipe-delimited text files that the municipality's and the state's systems read: lines built
// field by field, the number forms those readers take (a decimal comma whatever the machine's
// settings), the company CNPJ as 14 digits, and the file itself, written under a temporary name and
// put in place only when complete, so that a run that fails leaves no half file behind.

#include "platform/core/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace textofiscal {

// One line: every field followed by "|", except the one written as the last. A "|", a carriage
// return or a line feed inside a text value would shift every later field of the line, so each is
// written as a blank.
class TLinhaArquivo {
public:
    explicit TLinhaArquivo(const QString& registro) { campo(registro); }
    TLinhaArquivo& campo(const QString& texto);
    TLinhaArquivo& vazios(int quantos);
    // The line's last field, with no "|" after it.
    TLinhaArquivo& ultimo(const QString& texto);
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// Two decimals, decimal comma, no thousands separator, halves away from zero (1500.5: "1500,50").
QString Valor2(const tulvar::Decimal& v);
// Rounded to four decimals and written with four (1.5: "1,5000").
QString Decimal4(const tulvar::Decimal& v);
// Rounded to four decimals, then to two, halves away from zero ("##0.00").
QString Decimal2(const tulvar::Decimal& v);
// The shortest decimal form: no trailing zeros, no comma for a whole number (2.5: "2,5"; 1: "1").
QString Curto(const tulvar::Decimal& v);
// dd/mm/yyyy; a date no row supplied is the readers' day zero, 30/12/1899.
QString DataArquivo(const QDate& d);
// The first `n` characters.
QString Corta(const QString& texto, int n);
// A CPF or CNPJ without ",", ".", "/", "-" and blanks.
QString SemMascara(const QString& documento);
// The company's CNPJ as 14 digits. Throws a Failure "CNPJ da empresa inválido nos Parâmetros" when
// it is empty or not 14 digits once cleaned, before anything is written.
QString Cnpj14(const QString& cnpj);
// Whether a taker's or customer's document (cleaned) passes its check: the CPF's for a person
// ("F"), the CNPJ's otherwise.
bool DocumentoValido(const QString& pessoa, const QString& documento);

// A screen's check that failed: its message and the field the focus goes to.
enum class TCampoArquivo { NIni, NFim, DataIni, DataFim, Caminho };
struct TFalhaArquivo {
    QString mensagem;
    TCampoArquivo foco;
};
// A period: a blank date (the first looked at first), "Período Incorreto !"; the first after the
// last, "Periodo Invalido !".
std::optional<TFalhaArquivo> ChecaPeriodo(const std::optional<QDate>& ini, const std::optional<QDate>& fim);
// The output folder: blank, "Caminho não foi informado !"; missing, "A Pasta:" and the folder
// between empty lines, "Não Existe !".
std::optional<TFalhaArquivo> ChecaPasta(const QString& pasta);
// The chosen folder as the screens keep it: native separators, ending with one.
QString PastaComSeparador(const QString& pasta);

// The progress of a run, one step per note read.
struct TProgressoArquivo {
    std::function<void(int total)> inicio;
    std::function<void()> avanca;
};

enum class TCodificacaoArquivo { Windows1252, Utf8ComBom };

// The output file: lines end with CR LF; written under a temporary name in the target folder and
// renamed to `caminho` by `conclui`, replacing an older file of that name only then. Destroyed
// without `conclui` (a run that failed), the temporary file is deleted and nothing else changes.
class TArquivoTexto {
public:
    TArquivoTexto(const QString& caminho, TCodificacaoArquivo codificacao);
    ~TArquivoTexto();
    TArquivoTexto(const TArquivoTexto&) = delete;
    TArquivoTexto& operator=(const TArquivoTexto&) = delete;

    void linha(const QString& texto);
    void linha(const TLinhaArquivo& l) { linha(l.texto()); }
    void conclui();

private:
    QString caminho_;
    TCodificacaoArquivo codificacao_;
    std::unique_ptr<QSaveFile> arquivo_;
};

// What a run found wrong: the takers whose document fails its check (the note is still written)
// and the problem text, one message per note, each ending with a carriage return.
struct TProblemasArquivo {
    QStringList documentosInvalidos;
    QString texto;
    void nota(const QString& mensagem, qint64 numero);
    bool vazio() const { return documentosInvalidos.isEmpty() && texto.trimmed().isEmpty(); }
};

// "ProblemasLayout" followed by the date's ddmmyyyy and the time's hhmmss, in `pasta`, in
// Windows-1252: the invalid documents one a line, an empty line, then the problem messages one a
// line, every line ending with CR LF. Replaces an old file of that name; answers its full path.
QString GravaProblemas(const QString& pasta, const QDateTime& quando, const TProblemasArquivo& p);

// The end of a run that found problems, as both files report it: the invalid documents in one
// information box; when the problem text is not blank, that text under its heading, the problem
// file written in `pasta` and its full path shown.
void InformaProblemas(const TProblemasArquivo& p, const QString& pasta, const QDateTime& quando);

} // namespace textofiscal
