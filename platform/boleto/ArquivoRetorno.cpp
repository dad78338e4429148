#include "platform/boleto/ArquivoRetorno.h"

#include "platform/core/Failure.h"

#include <QFile>
#include <QFileInfo>

// The return layouts, after each bank's collection return of 400 positions (CNAB 400, "arquivo
// retorno", the form each bank keeps for it today):
// - Bradesco (237), "Cobrança Bradesco – Arquivo Retorno CNAB 400": the company's code at 27-46 of
//   the header; agency 25-29, account 30-36 and its digit 37, nosso número 71-81 and its digit 82
//   in the detail (record type 1).
// - Itaú (341), "Cobrança Itaú – Arquivo Retorno CNAB 400": agency 27-30, account 33-37 and its
//   DAC 38 in the header; agency 18-21, account 24-28 and DAC 29, nosso número 63-70 in the detail
//   (record type 1).
// - Banco do Brasil (001), "CBR643 Pos7", the return of an agreement of 7 digits: agency 27-30 and
//   its digit 31, account 32-39 and its digit 40, agreement 150-156 in the header; agency 18-21 and
//   digit 22, account 23-30 and digit 31, nosso número 64-80 (agreement 7 and sequence 10, no check
//   digit) in the detail (record type 7).
// All three put the occurrence at 109-110, its date at 111-116, the document number at 117-126, the
// due date at 147-152, the title's amount at 153-165 and the amount received at 254-266.

namespace tulvar::boleto {

const char* const kArquivoRetornoInvalido = "Arquivo retorno inválido";

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

[[noreturn]] void Invalido(int linha, const QString& motivo) {
    throw Failure(S(kArquivoRetornoInvalido), S("Linha %1: %2").arg(linha).arg(motivo));
}

// Columns counted from 1, as the layouts give them.
QString Campo(const QString& linha, int inicio, int tamanho) {
    return linha.mid(inicio - 1, tamanho);
}

bool SoAlgarismos(const QString& t) {
    if (t.isEmpty())
        return false;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// A numeric field, all digits, without its leading zeros ("0" when all zeros).
QString Numero(const QString& linha, int n, int inicio, int tamanho, const char* nome) {
    const QString t = Campo(linha, inicio, tamanho);
    if (!SoAlgarismos(t))
        Invalido(n, S("%1 \"%2\" não é numérico").arg(S(nome), t));
    QString r = t;
    while (r.size() > 1 && r.front() == u'0')
        r.remove(0, 1);
    return r;
}

// A text of the account's (an agency, an account) as the same digits.
QString NumeroConta(const QString& t) {
    QString r = SoDigitos(t);
    while (r.size() > 1 && r.front() == u'0')
        r.remove(0, 1);
    return r.isEmpty() ? S("0") : r;
}

Decimal Valor(const QString& linha, int n, int inicio, const char* nome) {
    const QString t = Campo(linha, inicio, 13);
    if (!SoAlgarismos(t))
        Invalido(n, S("%1 \"%2\" não é um valor").arg(S(nome), t));
    return Decimal(t.toLongLong(), 2);
}

// DDMMAA; blank or zeros for none.
QDate Data(const QString& linha, int n, int inicio, const char* nome) {
    const QString t = Campo(linha, inicio, 6);
    if (t.trimmed().isEmpty() || t == u"000000")
        return {};
    const QDate d =
        SoAlgarismos(t) ? QDate(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt()) : QDate();
    if (!d.isValid())
        Invalido(n, S("%1 \"%2\" não é uma data").arg(S(nome), t));
    return d;
}

// A check digit of the account's beside the file's: equal, or one of them not given.
bool MesmoDigito(const QString& arquivo, const QString& conta) {
    const QString a = arquivo.trimmed(), b = conta.trimmed();
    return a.isEmpty() || b.isEmpty() || a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Layout {
    const char* tipo;
    const char* numero;
    QChar detalhe;
    // The header's account against the chosen one; the reason when it is another's.
    QString (*contaCabecalho)(const QString& linha, int n, const Cedente& c);
    // The detail names the chosen account (or names none).
    bool (*contaDetalhe)(const QString& linha, int n, const Cedente& c);
    void (*nossoNumero)(const QString& linha, int n, const Cedente& c, TituloRetorno& t);
};

// Agency and account at the given columns against the account's; zeros name no account. `digito`
// 0: the bank's digit follows from agency and account (Itaú's DAC) and is not compared with the
// one the account stores.
bool AgenciaConta(const QString& linha, int n, const Cedente& c, int agencia, int tamAgencia, int conta,
                  int tamConta, int digito) {
    const QString a = Numero(linha, n, agencia, tamAgencia, "A agência");
    const QString k = Numero(linha, n, conta, tamConta, "A conta");
    if (a == u"0" && k == u"0")
        return true;
    return a == NumeroConta(c.Agencia) && k == NumeroConta(c.Conta) &&
           (digito == 0 || MesmoDigito(Campo(linha, digito, 1), c.ContaDigito));
}

const Layout kLayouts[] = {
    {"cobBradesco", "237", u'1',
     [](const QString& l, int n, const Cedente& c) {
         const QString codigo = Numero(l, n, 27, 20, "O código da empresa");
         if (!SoDigitos(c.CodigoCedente).isEmpty() && codigo != NumeroConta(c.CodigoCedente))
             return S("o código da empresa %1 não é o da conta").arg(codigo);
         return QString();
     },
     [](const QString& l, int n, const Cedente& c) { return AgenciaConta(l, n, c, 25, 5, 30, 7, 37); },
     [](const QString& l, int n, const Cedente&, TituloRetorno& t) {
         t.nossoNumeroBanco = Campo(l, 71, 12);
         t.nossoNumero = Numero(l, n, 71, 11, "O nosso número").toLongLong();
     }},
    {"cobItau", "341", u'1',
     [](const QString& l, int n, const Cedente& c) {
         if (!AgenciaConta(l, n, c, 27, 4, 33, 5, 0))
             return S("a agência e a conta não são as da conta escolhida");
         return QString();
     },
     [](const QString& l, int n, const Cedente& c) { return AgenciaConta(l, n, c, 18, 4, 24, 5, 0); },
     [](const QString& l, int n, const Cedente&, TituloRetorno& t) {
         t.nossoNumeroBanco = Campo(l, 63, 8);
         t.nossoNumero = Numero(l, n, 63, 8, "O nosso número").toLongLong();
     }},
    {"cobBancoDoBrasil", "001", u'7',
     [](const QString& l, int n, const Cedente& c) {
         if (!AgenciaConta(l, n, c, 27, 4, 32, 8, 40))
             return S("a agência e a conta não são as da conta escolhida");
         const QString convenio = Numero(l, n, 150, 7, "O convênio");
         if (!SoDigitos(c.Convenio).isEmpty() && convenio != NumeroConta(c.Convenio))
             return S("o convênio %1 não é o da conta").arg(convenio);
         return QString();
     },
     [](const QString& l, int n, const Cedente& c) { return AgenciaConta(l, n, c, 18, 4, 23, 8, 31); },
     [](const QString& l, int n, const Cedente& c, TituloRetorno& t) {
         t.nossoNumeroBanco = Campo(l, 64, 17);
         const QString convenio = Numero(l, n, 64, 7, "O convênio do nosso número");
         const qint64 sequencia = Numero(l, n, 71, 10, "O nosso número").toLongLong();
         if (convenio == NumeroConta(c.Convenio))
             t.nossoNumero = sequencia;
     }},
};

const Layout* LayoutDoTipo(const QString& tipo) {
    for (const Layout& l : kLayouts)
        if (tipo.compare(QLatin1String(l.tipo), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

void ConfereCabecalho(const Layout& b, const QString& l, const Cedente& c) {
    if (l.front() != u'0')
        Invalido(1, S("a primeira linha não é o cabeçalho"));
    if (Campo(l, 2, 8) != u"2RETORNO")
        Invalido(1, S("o cabeçalho não é de um arquivo retorno"));
    if (Campo(l, 77, 3) != QLatin1String(b.numero))
        Invalido(1, S("o arquivo é do banco %1, não do %2").arg(Campo(l, 77, 3), QLatin1String(b.numero)));
    const QString outra = b.contaCabecalho(l, 1, c);
    if (!outra.isEmpty())
        Invalido(1, outra);
}

TituloRetorno LeDetalhe(const Layout& b, const QString& l, int n, const Cedente& c) {
    TituloRetorno t;
    t.linha = n;
    t.daConta = b.contaDetalhe(l, n, c);
    b.nossoNumero(l, n, c, t);
    t.ocorrencia = Numero(l, n, 109, 2, "A ocorrência").rightJustified(2, u'0');
    t.dataOcorrencia = Data(l, n, 111, "A data da ocorrência");
    t.numeroDocumento = Campo(l, 117, 10).trimmed();
    Data(l, n, 147, "O vencimento");
    t.valorDocumento = Valor(l, n, 153, "O valor do título");
    t.valorRecebido = Valor(l, n, 254, "O valor recebido");
    if (t.valorRecebido.sign() > 0 && !t.dataOcorrencia.isValid())
        Invalido(n, S("um título pago sem a data do pagamento"));
    return t;
}

} // namespace

bool LeRetornoDoTipo(const QString& tipoCobranca) {
    return LayoutDoTipo(tipoCobranca) != nullptr;
}

Retorno LeRetornoCnab400(const QString& tipoCobranca, const Cedente& conta, const QByteArray& conteudo) {
    const Layout* b = LayoutDoTipo(tipoCobranca);
    if (!b)
        throw Failure(
            S("A leitura do arquivo retorno não é suportada para o banco %1. Bancos suportados: "
              "Banco do Brasil (convênio de 7 dígitos), Bradesco e Itaú.")
                .arg(tipoCobranca.startsWith(QLatin1String("cob")) ? tipoCobranca.mid(3) : tipoCobranca));
    QStringList linhas = QString::fromLatin1(conteudo).split(u'\n');
    for (QString& l : linhas)
        if (l.endsWith(u'\r'))
            l.chop(1);
    while (!linhas.isEmpty() && linhas.back().isEmpty())
        linhas.removeLast();
    if (linhas.size() < 2)
        Invalido(int(linhas.size()), S("o arquivo não tem cabeçalho e trailer"));
    for (int i = 0; i < linhas.size(); ++i)
        if (linhas[i].size() != 400)
            Invalido(i + 1, S("a linha tem %1 caracteres, não 400").arg(linhas[i].size()));
    ConfereCabecalho(*b, linhas.front(), conta);
    Retorno r;
    r.dataArquivo = Data(linhas.front(), 1, 95, "A data do arquivo");
    const int ultima = int(linhas.size());
    for (int i = 1; i < ultima - 1; ++i) {
        if (linhas[i].front() != b->detalhe)
            Invalido(i + 1, S("registro do tipo \"%1\" onde se esperava um título").arg(linhas[i].front()));
        r.titulos.push_back(LeDetalhe(*b, linhas[i], i + 1, conta));
    }
    if (linhas.back().front() != u'9')
        Invalido(ultima, S("a última linha não é o trailer"));
    return r;
}

Retorno LeArquivoRetorno(const QString& tipoCobranca, const Cedente& conta, const QString& caminho) {
    QFile f(caminho);
    if (QFileInfo(caminho).size() > kTamanhoMaximoRetorno)
        throw Failure(S(kArquivoRetornoInvalido),
                      S("O arquivo tem mais de %1 MB.").arg(kTamanhoMaximoRetorno / (1024 * 1024)));
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S(kArquivoRetornoInvalido), f.errorString());
    return LeRetornoCnab400(tipoCobranca, conta, f.read(kTamanhoMaximoRetorno + 1));
}

} // namespace tulvar::boleto
