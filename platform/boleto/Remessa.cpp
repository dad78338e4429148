/*
 * Builds a bank's remittance file in memory from tables of fields, then writes it to disk.
 * ArquivoRemessa picks the bank's table and passes header, details, extras and trailer to Monta,
 * which takes each field's value from its source and has Formata bring it to its width. One
 * Contexto serves the whole file: its title and sequence number change before each record, so
 * records must be built in file order.
 */
#include "platform/boleto/Remessa.h"

#include "platform/boleto/LayoutsRemessa.h"
#include "platform/core/Failure.h"

#include <QSaveFile>

namespace tulvar::boleto {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kTamanhoRegistro = 400;

struct LayoutDoBanco {
    const char* numero;
    const cnab::Layout& (*layout)();
};

const LayoutDoBanco kLayouts[] = {
    {"237", &cnab::LayoutBradesco},
    {"341", &cnab::LayoutItau},
    {"001", &cnab::LayoutBancoDoBrasil},
};

const cnab::Layout& LayoutDe(const Banco& b) {
    for (const LayoutDoBanco& l : kLayouts)
        if (b.Numero() == QLatin1String(l.numero))
            return l.layout();
    throw Failure(S("O arquivo remessa do banco %1 não é suportado. Bancos com arquivo remessa: Banco do "
                    "Brasil, Bradesco e Itaú.")
                      .arg(b.Nome()));
}

// The bank reads plain upper-case ASCII: accents go, and whatever is left outside it becomes a
// blank, so that no character can move the columns after it.
QString Ascii(const QString& texto) {
    QString r;
    // Decomposition splits "é" into "e" and a combining accent; the accent is then skipped and the
    // letter kept.
    for (const QChar ch : texto.normalized(QString::NormalizationForm_D)) {
        if (ch.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = ch.unicode();
        r += u >= 0x20 && u < 0x7f ? QChar(u).toUpper() : QChar(u' ');
    }
    return r;
}

// Text too long for its field is cut, but a number is refused, since losing a digit would change
// it. "1050" in 13 positions gives "0000000001050"; an empty number gives zeros.
QString Formata(const cnab::Campo& f, const QString& valor) {
    if (f.picture == cnab::Picture::Alfa)
        return Ascii(valor).leftJustified(f.largura, u' ', true);
    const QString v = valor.trimmed();
    for (const QChar ch : v)
        if (ch < u'0' || ch > u'9')
            throw Failure(S("O valor \"%1\" das posições %2 a %3 do arquivo remessa deve ter só dígitos.")
                              .arg(v)
                              .arg(f.inicio)
                              .arg(f.inicio + f.largura - 1));
    if (v.size() > f.largura)
        throw Failure(S("O valor \"%1\" não cabe nas %2 posições (%3 a %4) do arquivo remessa.")
                          .arg(v)
                          .arg(f.largura)
                          .arg(f.inicio)
                          .arg(f.inicio + f.largura - 1));
    return v.rightJustified(f.largura, u'0');
}

QByteArray Monta(const cnab::Registro& campos, const cnab::Contexto& x) {
    QString r;
    r.reserve(kTamanhoRegistro);
    for (const cnab::Campo& f : campos) {
        // A table with a gap or an overlap would shift every column after it.
        if (f.inicio != r.size() + 1)
            throw Failure(S("Registro do arquivo remessa mal definido na posição %1.").arg(f.inicio));
        r += Formata(f, f.fonte ? f.fonte(x) : S(f.fixo));
    }
    if (r.size() != kTamanhoRegistro)
        throw Failure(S("Registro do arquivo remessa com %1 posições.").arg(r.size()));
    // Formata leaves only ASCII, so Latin-1 gives one byte per position: 400 plus the line end.
    return r.toLatin1() + "\r\n";
}

} // namespace

QByteArray ArquivoRemessa(const Componente& c, qint64 numeroRemessa, const QDate& dataArquivo) {
    const Banco& banco = BancoSuportado(c.TipoCobranca);
    const cnab::Layout& layout = LayoutDe(banco);
    if (c.ListadeBoletos.empty())
        throw Failure(S("Não há títulos para o arquivo remessa."));
    if (layout.validaCedente)
        layout.validaCedente(c.Cedente);
    // The header is record 1. With two titles, the first needing one extra record, the details are
    // 2 and 4, the extra 3 and the trailer 5.
    cnab::Contexto x{banco, c.Cedente, nullptr, numeroRemessa, dataArquivo, 1};
    QByteArray arquivo = Monta(layout.header, x);
    for (const Titulo& t : c.ListadeBoletos) {
        x.titulo = &t;
        banco.NossoNumeroImpresso(c.Cedente, t); // the bank's own refusal of a number or wallet
        ++x.sequencial;
        arquivo += Monta(layout.detalhe, x);
        for (const cnab::RegistroExtra& e : layout.extras)
            if (e.quando(t)) {
                ++x.sequencial;
                arquivo += Monta(e.campos, x);
            }
    }
    // The trailer belongs to no title, so its sources must not call t(), which dereferences this
    // pointer.
    x.titulo = nullptr;
    ++x.sequencial;
    arquivo += Monta(layout.trailer, x);
    return arquivo;
}

void GeraRemessa(const Componente& c, qint64 numeroRemessa, const QDate& dataArquivo,
                 const QString& arquivo) {
    // The bytes are complete before the file is opened, so a refused title leaves an existing file
    // untouched. QSaveFile likewise replaces it only on commit.
    const QByteArray bytes = ArquivoRemessa(c, numeroRemessa, dataArquivo);
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Failure(S("Não foi possível gravar o arquivo remessa %1: %2").arg(arquivo, f.errorString()));
}

QString NomeArquivoRemessa(qint64 numeroRemessa) {
    return QString::number(numeroRemessa) + S(".rem");
}

QStringList BancosComRemessa() {
    QStringList r;
    for (const LayoutDoBanco& l : kLayouts)
        r << QLatin1String(l.numero);
    return r;
}

} // namespace tulvar::boleto
