/*
 * Supports the transport, volume, referenced-note and coupon entries of a note: it checks what was
 * typed, looks up carriers and cities, and inserts or deletes the note's child rows.
 * InteiroDigitado is the common gate for typed codes, and text that fails it does not reach a
 * query. Child rows take number and store from the TRegistroNFe they are given.
 */
#include "nfe/TransporteNFe.h"

#include "catalogue/ProdutoCadastro.h"

#include <QRegularExpression>

using namespace tulvar;

namespace nfe {

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// A note without a number gives a null value. In ExcluiFilho the comparison with null matches no
// row, so nothing is deleted.
QVariant Numero(const TRegistroNFe& r) {
    return r.Numero() ? QVariant(*r.Numero()) : QVariant();
}
} // namespace

std::optional<qint64> InteiroDigitado(const QString& texto) {
    // Eighteen digits is the most that surely fits in 64 bits, so the conversion below cannot
    // overflow. " 0042 " gives 42, while a sign, a decimal point or an empty text gives none.
    static const QRegularExpression k(S("^\\s*[0-9]{1,18}\\s*$"));
    if (!k.match(texto).hasMatch())
        return std::nullopt;
    return texto.trimmed().toLongLong();
}

std::optional<TTransportadoraNFe> BuscaTransportadora(db::Connection& c, const QString& codigo) {
    const auto n = InteiroDigitado(codigo);
    if (!n)
        return std::nullopt;
    const auto r =
        c.exec(S("select codigo, nome, placa from transportadoras where codigo = :nCod"), {{S("nCod"), *n}});
    if (r.isEmpty())
        return std::nullopt;
    return TTransportadoraNFe{*n, r.text(0, 1), r.text(0, 2)};
}

std::optional<TCidadeNFe> BuscaCidade(db::Connection& c, const QString& codigo) {
    const auto n = InteiroDigitado(codigo);
    if (!n)
        return std::nullopt;
    // The city's code is kept as text.
    const auto r = c.exec(S("select nome_cidade, sigla_estado from cidades where codigo_cidade = :nCod"),
                          {{S("nCod"), codigo.trimmed()}});
    if (r.isEmpty())
        return std::nullopt;
    // The number comes from the typed text, not from the row: "0042" is searched as "0042" but
    // returned as 42.
    return TCidadeNFe{*n, r.text(0, 0), r.text(0, 1)};
}

void IncluiVolume(TRegistroNFe& r, const TVolumeNFe& v) {
    // An empty brand is stored as "0"; the other fields go in as given.
    InsereNumerado(r.Conexao(), S("nota_volumes"), S("codigo"), r.Loja(),
                   {{S("numero"), Numero(r)},
                    {S("quantidade"), v.quantidade},
                    {S("especie"), v.especie},
                    {S("marca"), v.marca.isEmpty() ? S("0") : v.marca},
                    {S("numeracao"), v.numeracao},
                    {S("peso_liq"), QVariant::fromValue(v.peso_liq)},
                    {S("peso_bruto"), QVariant::fromValue(v.peso_bruto)}});
}

std::optional<QString> ChaveDeAcesso(const QString& texto) {
    QString t = texto;
    // Spaces go first, so a key typed in groups is accepted and a prefix after a leading space is
    // still found. "NFe" plus 44 digits is 47 characters and leaves the 44 that the pattern
    // demands.
    t.remove(QRegularExpression(S("\\s")));
    if (t.startsWith(S("NFe"), Qt::CaseInsensitive))
        t = t.mid(3);
    static const QRegularExpression k(S("^[0-9]{44}$"));
    if (!k.match(t).hasMatch())
        return std::nullopt;
    return t;
}

// The key is stored as given, so it should already have passed through ChaveDeAcesso.
void IncluiReferenciada(TRegistroNFe& r, const QString& chave) {
    InsereNumerado(r.Conexao(), S("nota_referenciadas"), S("codigo"), r.Loja(),
                   {{S("numero"), Numero(r)}, {S("nfe_referenciada"), chave}});
}

// The number in the failure tells which field is at fault: 0 for the ECF, 1 for the COO, 2 for the
// model. Missing fields are reported before malformed ones, so an ECF of "x" with an empty COO
// reports the COO.
std::optional<TFalhaCupomNFe> ConfereCupom(const QString& ecf, const QString& coo, const QString& modelo) {
    if (ecf.trimmed().isEmpty())
        return TFalhaCupomNFe{S("Você Precisa Informar o Número do ECF"), 0};
    if (coo.trimmed().isEmpty())
        return TFalhaCupomNFe{S("Você Precisa Informar o Número do COO"), 1};
    if (modelo.trimmed().isEmpty())
        return TFalhaCupomNFe{S("Você Precisa Escolher um Modelo"), 2};
    if (!InteiroDigitado(ecf))
        return TFalhaCupomNFe{S("O Número do ECF deve ser um número inteiro"), 0};
    if (!InteiroDigitado(coo))
        return TFalhaCupomNFe{S("O Número do COO deve ser um número inteiro"), 1};
    return std::nullopt;
}

// Takes numbers, not text; when ConfereCupom returns none, InteiroDigitado is sure to convert
// both.
void IncluiCupom(TRegistroNFe& r, qint64 ecf, qint64 coo, const QString& modelo) {
    InsereNumerado(r.Conexao(), S("nota4"), S("pk"), r.Loja(),
                   {{S("numero"), Numero(r)}, {S("ecf"), ecf}, {S("coo"), coo}, {S("modelo"), modelo}});
}

void ExcluiFilho(TRegistroNFe& r, const QString& tabela, qint64 chave) {
    // The key column must match the one used on insertion: IncluiCupom numbers `nota4` by `pk`,
    // the other inserts here use `codigo`.
    const QString coluna = tabela == u"nota4" ? S("pk") : S("codigo");
    // Table and column names cannot be bound as parameters, so they pass through db::identifier.
    // Note number and store in the condition keep a key of another note from being deleted.
    r.Conexao().exec(S("delete from ") + db::identifier(tabela) + S(" where ") + db::identifier(coluna) +
                         S(" = :pChave and numero = :nNum and loja = :wL"),
                     {{S("pChave"), chave}, {S("nNum"), Numero(r)}, {S("wL"), r.Loja()}});
}

QString GeraCodigoProduto(db::Connection& c) {
    // The leading `::` picks the global function; without it this one would call itself without
    // end.
    return ::GeraCodigoProduto(c);
}

} // namespace nfe
