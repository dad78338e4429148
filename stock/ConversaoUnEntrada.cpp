/*
 * Converts an entry item's quantity and cost to another unit, and reads and checks the conversions
 * stored for a product. The arithmetic works on its arguments alone and reports refusal through a
 * state and message, not an exception. The database functions list a product's conversions and
 * tell whether one is already stored; ConversaoCompleta judges one without the database.
 */
#include "stock/ConversaoUnEntrada.h"

#include "catalogue/ListasProduto.h"

using namespace tulvar;

namespace tulvar::estoque {

namespace {

constexpr Rounding kMeio = Rounding::HalfEven;

// An absent quantity counts as not positive, just like zero.
bool positivo(const std::optional<Decimal>& d) {
    return d && d->sign() > 0;
}

QVariant valor(const std::optional<Decimal>& d) {
    return d ? QVariant::fromValue(*d) : QVariant();
}

TResultadoConversao recusa(const QString& mensagem) {
    TResultadoConversao r;
    r.estado = TResultadoConversao::Estado::Recusado;
    r.mensagem = mensagem;
    return r;
}

} // namespace

QString ConversaoInvalida() {
    return QStringLiteral("Informe uma Conversão Valida!");
}

TResultadoConversao ConverteItemEntrada(const Decimal& q, const std::optional<Decimal>& custo,
                                        const TConversaoUn& conversao) {
    // The default result carries the state SemCusto, so a missing cost ends here without a
    // message.
    if (!custo)
        return {};
    // An absent divisor is treated as zero and refused before any division.
    const Decimal s = conversao.qtd.value_or(Decimal());
    if (s.isZero())
        return recusa(ConversaoInvalida());
    Decimal novaQtd;
    if (conversao.operacao.trimmed() == QLatin1String("*")) {
        // Multiplying first leaves a single rounding: 1 × 6 ÷ 3 gives 2, while 1 ÷ 3 held to 4
        // decimals and then times 6 would give 1.9998.
        novaQtd = (q * conversao.qtd_entrada.value_or(Decimal())).divided(s, 4, kMeio);
    } else {
        // Whole bundles only: 5 units do not make a bundle of 6.
        const Decimal resto = q - s * q.divided(s, 0, Rounding::Truncate);
        // For 14 units in bundles of 6 the truncated quotient is 2 and the remainder 14 - 12 = 2,
        // so it is refused. For 12 the remainder is 0 and the result 2.
        if (!resto.isZero())
            return recusa(QStringLiteral("A Conversão deve ser Exata> por EX: Não é possivel converter 5 "
                                         "unidades em um fardo que contenham 6 unidades\r\nFavor Verificar"));
        novaQtd = q.divided(s, 4, kMeio);
    }
    // Catches a zero quantity, an absent E and results that round to 0.0000, all of which would
    // make the cost division below divide by zero.
    if (novaQtd.isZero())
        return recusa(ConversaoInvalida());
    TResultadoConversao r;
    r.estado = TResultadoConversao::Estado::Convertido;
    r.valores.qtd = novaQtd;
    // The total comes from the rounded unit cost, so it can differ from the line's cost: 100 over
    // 3 gives 33.3333 and a total of 99.9999.
    r.valores.custo_un = custo->divided(novaQtd, 4, kMeio);
    r.valores.custo_total = (r.valores.custo_un * novaQtd).rounded(4, kMeio);
    return r;
}

QList<TConversaoUn> ConversoesProduto(db::Connection& c, qint64 produto) {
    const db::Result r = LinhasConversoes(c, produto);
    QList<TConversaoUn> l;
    for (int i = 0; i < r.rows(); ++i) {
        TConversaoUn v;
        v.chave = r.integer(i, QStringLiteral("chave"));
        // Taken from the argument, not from the row read.
        v.codigo_produto = produto;
        v.un_entrada = r.text(i, QStringLiteral("un_entrada")).trimmed();
        v.qtd_entrada = r.decimal(i, QStringLiteral("qtd_entrada"));
        v.un = r.text(i, QStringLiteral("un")).trimmed();
        v.qtd = r.decimal(i, QStringLiteral("qtd"));
        v.operacao = r.text(i, QStringLiteral("operacao")).trimmed();
        l << v;
    }
    return l;
}

bool ConversaoCompleta(const TConversaoUn& conversao) {
    const QString op = conversao.operacao.trimmed();
    return !conversao.un_entrada.trimmed().isEmpty() && !conversao.un.trimmed().isEmpty() &&
           positivo(conversao.qtd_entrada) && positivo(conversao.qtd) &&
           (op == QLatin1String("*") || op == QLatin1String("/"));
}

bool ConversaoGuardada(db::Connection& c, qint64 produto, const TConversaoUn& conversao) {
    // Units and operation are trimmed before the comparison, so blanks typed around them do not
    // make a conversion look new.
    return !c.exec(QStringLiteral("select * from produtos_conversao_un  where codigo_produto = :COD and "
                                  "un_entrada = :UN_ENTRADA and un = :UN and qtd_entrada = :QTD_ENTRADA and "
                                  "qtd = :QTD and operacao = :OPERACAO "),
                   {{QStringLiteral("COD"), produto},
                    {QStringLiteral("UN_ENTRADA"), conversao.un_entrada.trimmed()},
                    {QStringLiteral("UN"), conversao.un.trimmed()},
                    {QStringLiteral("QTD_ENTRADA"), valor(conversao.qtd_entrada)},
                    {QStringLiteral("QTD"), valor(conversao.qtd)},
                    {QStringLiteral("OPERACAO"), conversao.operacao.trimmed()}})
                .isEmpty();
}

} // namespace tulvar::estoque
