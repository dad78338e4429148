#pragma once

#include "tests/support/Registros.h"

#include <QDate>

// The rows a cash session is totalled from: the station's card settings, booked sales, cash
// movements and the installments and cheques they fall due in. Each takes the columns a test
// gives it in `outras` over its base ones.
namespace tulvar::test {

// The station's card settings: every fee and every day count 0, no installment range, no
// anticipation fee; then `outras` (e.g. {"visa_debito_juro", D("2.5")}).
inline void InsereParametrosCartao(db::Connection& c, int estacao, const QVariantMap& outras = {}) {
    QVariantMap base{{QStringLiteral("estacao"), estacao}, {QStringLiteral("antecipacao_juro"), 0}};
    for (const char* b : {"visa", "master", "outro"}) {
        const QString p = QString::fromLatin1(b) + u'_';
        for (const char* c :
             {"debito_juro", "debito_dias_reembolso", "credito_juro_avista", "credito_reembolso"})
            base.insert(p + QString::fromLatin1(c), 0);
        for (int f = 1; f <= 3; ++f) {
            base.insert(p + QStringLiteral("credito_parcela%1_de").arg(f), QVariant());
            base.insert(p + QStringLiteral("credito_parcela%1_ate").arg(f), QVariant());
            base.insert(p + QStringLiteral("credito_juro_parcela%1").arg(f), 0);
        }
    }
    InsereLinha(c, QStringLiteral("parametros_cartao"), Junta(base, outras));
}

// A booked cash sale of the station on that date, shift 1; its `numero`.
inline qint64 InsereVendaCaixa(db::Connection& c, int estacao, const QDate& emissao,
                               const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("vendas1"),
                       Junta({{QStringLiteral("estacao"), estacao},
                              {QStringLiteral("emissao"), emissao},
                              {QStringLiteral("tipo"), QStringLiteral("V")},
                              {QStringLiteral("lancado"), QStringLiteral("S")},
                              {QStringLiteral("turno"), 1}},
                             outras),
                       QStringLiteral("numero"));
}

// A booked cash sale of the station on that date paid wholly by Visa credit card in `parcelas`
// installments (the text `descricao_cartao` holds), not anticipated; its `numero`.
inline qint64 InsereVendaCartaoParcelado(db::Connection& c, int estacao, const QDate& emissao,
                                         const QString& valor, const QString& parcelas) {
    return InsereVendaCaixa(c, estacao, emissao,
                            {{QStringLiteral("cartao"), valor},
                             {QStringLiteral("total"), valor},
                             {QStringLiteral("tipo_cartao"), QStringLiteral("C")},
                             {QStringLiteral("tipo_cartao_credito"), QStringLiteral("P")},
                             {QStringLiteral("descricao_cartao"), parcelas},
                             {QStringLiteral("bandeira"), QStringLiteral("V")},
                             {QStringLiteral("antecipacao"), QStringLiteral("N")}});
}

// The station's card settings with a gap in the Visa installment ranges (2 to 6 at 3 %, 8 to 12 at
// 4 %) and three card sales of that date in installments: two of 7, which lie in no range, and one
// of 3.
inline void InsereVendasForaDasFaixas(db::Connection& c, int estacao, const QDate& data) {
    InsereParametrosCartao(c, estacao,
                           {{QStringLiteral("visa_credito_parcela1_de"), 2},
                            {QStringLiteral("visa_credito_parcela1_ate"), 6},
                            {QStringLiteral("visa_credito_juro_parcela1"), QStringLiteral("3")},
                            {QStringLiteral("visa_credito_parcela2_de"), 8},
                            {QStringLiteral("visa_credito_parcela2_ate"), 12},
                            {QStringLiteral("visa_credito_juro_parcela2"), QStringLiteral("4")}});
    for (const char* parcelas : {"7", "7", "3"})
        InsereVendaCartaoParcelado(c, estacao, data, QStringLiteral("100.00"), QString::fromLatin1(parcelas));
}

// A live cash movement of the station on that date, shift 1; its `lancamento`.
inline qint64 InsereMovimentoCaixa(db::Connection& c, int estacao, const QDate& data, const QString& operacao,
                                   const QVariantMap& outras = {}) {
    return InsereLinha(c, QStringLiteral("caimov1"),
                       Junta({{QStringLiteral("estacao"), estacao},
                              {QStringLiteral("data"), data},
                              {QStringLiteral("operacao"), operacao},
                              {QStringLiteral("turno"), 1}},
                             outras),
                       QStringLiteral("lancamento"));
}

// A card installment or cheque falling due: `vendas4`/`vendas5` of the sale `dono`, or
// `caimov4`/`caimov5` of the movement `dono`.
inline void InsereVencimento(db::Connection& c, const QString& tabela, qint64 dono, const QDate& vencimento,
                             const QVariant& valor) {
    const QString chave =
        tabela.startsWith(QLatin1String("vendas")) ? QStringLiteral("numero") : QStringLiteral("lancamento");
    InsereLinha(
        c, tabela,
        {{chave, dono}, {QStringLiteral("vencimento"), vencimento}, {QStringLiteral("valor"), valor}});
}

} // namespace tulvar::test
