#pragma once

#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/Literais.h"

// What the closing tests share: the session they close and what the station's printers received.
//
// The session: station 1, shift 1, open on that date with a float of
// 100,00 and, in it, a supply of 50,00, a withdrawal of 20,00, a receipt of 30,00 with 1,50 of
// discount and a reversed supply of 7,00; numbered `numero` so the vouchers' number is fixed.
namespace tulvar::test {

inline int SessaoFechamento(db::Connection& c, const QDate& data, int numero = 901) {
    const int n = insereCaixa(c, 1, data, 1, false);
    c.exec(S("update caixa set numero = :novo, abertura_dinheiro = 100, abertura_total = 100 "
             "where numero = :n"),
           {{S("novo"), numero}, {S("n"), n}});
    const auto mov = [&](const char* op, const char* valor, QVariantMap outras = {}) {
        outras.insert(S("numero"), numero);
        outras.insert(S("dinheiro"), V(valor));
        outras.insert(S("total"), V(valor));
        InsereMovimentoCaixa(c, 1, data, QLatin1String(op), outras);
    };
    mov("U", "50");
    mov("G", "20");
    mov("R", "30", {{S("desconto"), V("1.50")}});
    mov("U", "7", {{S("estornado"), S("S")}});
    return numero;
}

// What the printer of that code received: "03" and "04" the station's other printer, "01" the
// default one, "02" the port; nothing for the codes that print nothing.
inline QByteArray ImpressoFechamento(ApoioTelasCaixa& a, const QString& impressora) {
    const QString codigo = impressora.left(2);
    if (codigo == QLatin1String("03") || codigo == QLatin1String("04"))
        return a.caixa->bytes();
    if (codigo == QLatin1String("01"))
        return a.padrao();
    if (codigo == QLatin1String("02"))
        return a.porta();
    return {};
}
// No printer received anything.
inline bool NadaImpresso(ApoioTelasCaixa& a) {
    return a.caixa->bytes().isEmpty() && a.padrao().isEmpty() && a.porta().isEmpty();
}
// The end of a raw voucher: its cut, then that many CR LF.
inline QByteArray FimBruto(const char* corte, int pular) {
    QByteArray fim(corte);
    for (int i = 0; i < pular; ++i)
        fim += "\r\n";
    return fim;
}

} // namespace tulvar::test
