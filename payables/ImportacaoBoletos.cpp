/*
 * Parses a fixed-column text into payments and stores them. Parsing is strict on dates, amounts
 * and bank numbers, where a bad field throws with its line number, and lenient on the customer
 * code, whose absence is just flagged. Parsing needs no database, so a caller can count the
 * payments already stored between reading and writing. Counting and inserting share one parameter
 * builder, so the values compared are the values stored.
 */
#include "payables/ImportacaoBoletos.h"

#include "platform/core/Failure.h"
#include "platform/db/Booking.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace tulvar::payables {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kLinhasCabecalho = 11;

// Columns counted from 1; a line shorter than the layout has its missing columns empty.
QString Campo(const QString& linha, int inicio, int tamanho) {
    // Campo(l, 37, 10) reads string positions 36 to 45.
    return linha.mid(inicio - 1, tamanho).trimmed();
}

[[noreturn]] void Ilegivel(int linha, const QString& motivo) {
    throw Failure(
        S("O arquivo não foi importado: a linha %1 não pôde ser lida (%2).").arg(linha).arg(motivo));
}

QDate Data(const QString& t, int linha, const char* nome) {
    // A blank date is accepted and stays invalid, which Parametros later binds as null; 31/02/2024
    // is refused.
    if (t.isEmpty())
        return {};
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        Ilegivel(linha, S("%1 \"%2\" não é uma data").arg(S(nome), t));
    return d;
}

std::optional<Decimal> Valor(const QString& t, int linha, const char* nome) {
    if (t.isEmpty())
        return std::nullopt;
    // The comma is the decimal mark and grouping is not accepted: "1234,56" becomes 1234.56, while
    // "1.234,56" is refused. The upper bound below follows from the column type, which leaves
    // twelve digits before the decimal mark.
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    std::optional<Decimal> v;
    if (forma.match(t).hasMatch())
        v = Decimal::parse(QString(t).replace(u',', u'.'));
    // The columns are numeric(14,2).
    if (!v || v->abs() >= Decimal::fromInt(1000000000000) || v->normalized().scale() > 2)
        Ilegivel(linha, S("%1 \"%2\" não é um valor").arg(S(nome), t));
    return v;
}

bool TemData(const QString& linha) {
    return !Campo(linha, 37, 10).isEmpty() || !Campo(linha, 111, 10).isEmpty();
}

TPagamentoListagem LePagamento(const QString& l, int n) {
    // Trailing undated lines are cut before this is called, so one met here has a dated line after
    // it; refusing it keeps a damaged payment from being skipped silently.
    if (!TemData(l))
        Ilegivel(n, S("uma linha sem data antes do fim dos pagamentos"));
    TPagamentoListagem p;
    p.linha = n;
    const QString banco = Campo(l, 1, 4);
    if (!banco.isEmpty()) {
        bool ok = false;
        p.codigoBanco = banco.toLongLong(&ok);
        if (!ok)
            Ilegivel(n, S("o banco \"%1\" não é um número").arg(banco));
    }
    p.dataEmissao = Data(Campo(l, 37, 10), n, "a emissão");
    p.nomeCliente = Campo(l, 64, 31);
    QString digitos;
    // Digits are joined wherever they stand in the name, so "LOJA 12 FILIAL 3" gives 123. No
    // digits, or a number above the 32-bit integer maximum, leaves the code empty without refusing
    // the line.
    for (const QChar ch : p.nomeCliente)
        if (ch >= u'0' && ch <= u'9')
            digitos += ch;
    bool ok = false;
    const qint64 codigo = digitos.toLongLong(&ok);
    if (ok && codigo <= 2147483647)
        p.codigoCliente = codigo;
    p.dataPagamento = Data(Campo(l, 111, 10), n, "o pagamento");
    p.valor = Valor(Campo(l, 145, 12), n, "o valor");
    p.valorPago = Valor(Campo(l, 165, 12), n, "o valor pago");
    return p;
}

// Missing values are bound as null. The name is left out because the duplicate search does not
// compare it; the insert adds pNome itself.
db::Params Parametros(const TPagamentoListagem& p) {
    auto valor = [](const std::optional<Decimal>& v) { return v ? QVariant(v->toString()) : QVariant(); };
    auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    return {{S("pBanco"), p.codigoBanco ? QVariant(*p.codigoBanco) : QVariant()},
            {S("pCliente"), p.codigoCliente ? QVariant(*p.codigoCliente) : QVariant()},
            {S("pEmissao"), data(p.dataEmissao)},
            {S("pPagamento"), data(p.dataPagamento)},
            {S("pValor"), valor(p.valor)},
            {S("pPago"), valor(p.valorPago)}};
}

} // namespace

TListagemBoletos LeListagemBoletos(const QByteArray& conteudo) {
    // Latin-1 maps one byte to one character, so the column positions count bytes.
    QStringList linhas = QString::fromLatin1(conteudo).split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Walks back over undated lines, including the empty piece after a final newline, and stops at
    // the header. A file of eleven lines or fewer leaves the loop below nothing to read and ends
    // in the no-payments refusal.
    int ultima = int(linhas.size());
    while (ultima > kLinhasCabecalho && !TemData(linhas[ultima - 1]))
        --ultima;
    TListagemBoletos r;
    for (int i = kLinhasCabecalho; i < ultima; ++i) {
        r.pagamentos.push_back(LePagamento(linhas[i], i + 1));
        r.clienteSemCodigo = r.clienteSemCodigo || !r.pagamentos.back().codigoCliente;
    }
    if (r.pagamentos.empty())
        throw Failure(S("O arquivo não tem pagamentos a importar."));
    return r;
}

TListagemBoletos LeArquivoListagemBoletos(const QString& caminho) {
    if (QFileInfo(caminho).size() > kTamanhoMaximoListagem)
        throw Failure(S("O arquivo tem mais de %1 MB e não foi importado.")
                          .arg(kTamanhoMaximoListagem / (1024 * 1024)));
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("O arquivo não pôde ser aberto."), f.errorString());
    return LeListagemBoletos(f.read(kTamanhoMaximoListagem + 1));
}

int PagamentosJaImportados(db::Connection& c, const TListagemBoletos& l) {
    int n = 0;
    // `IS NOT DISTINCT FROM` treats two nulls as equal, where `=` would miss payments with a blank
    // column. LIMIT 1 makes a payment count once however often it is stored; two identical lines
    // in the listing count as two.
    for (const TPagamentoListagem& p : l.pagamentos)
        n += c.exec(
                  S("SELECT 1 FROM importacao_boletos WHERE codigo_banco IS NOT DISTINCT FROM :pBanco AND "
                    "codigo_cliente IS NOT DISTINCT FROM :pCliente AND data_emissao IS NOT DISTINCT FROM "
                    ":pEmissao AND data_pagamento IS NOT DISTINCT FROM :pPagamento AND valor IS NOT DISTINCT "
                    "FROM :pValor AND valor_pago IS NOT DISTINCT FROM :pPago LIMIT 1"),
                  Parametros(p))
                 .rows();
    return n;
}

void GravaListagemBoletos(db::Connection& c, const TListagemBoletos& l,
                          const std::function<void(int)>& progresso) {
    db::runBooking(c, db::Isolation::ReadCommitted, [&](db::Transaction&) {
        for (std::size_t i = 0; i < l.pagamentos.size(); ++i) {
            const TPagamentoListagem& p = l.pagamentos[i];
            c.exec(
                S("INSERT INTO importacao_boletos (codigo_banco, codigo_cliente, nome_cliente, data_emissao, "
                  "data_pagamento, valor, valor_pago) VALUES (:pBanco, :pCliente, :pNome, :pEmissao, "
                  ":pPagamento, :pValor, :pPago)"),
                Parametros(p) + db::Params{{S("pNome"), p.nomeCliente}});
            // Called inside the transaction, so the position counts rows inserted but not yet
            // committed.
            if (progresso)
                progresso(int(i) + 1);
        }
    });
}

} // namespace tulvar::payables
