/*
 * Prepares a transmission test in separate pieces: the note's scenario, the stock and CFOP rows it
 * draws on, a reading of the stock afterwards, and the input that builds the client. The scenario
 * only describes the note, while the stock function writes to the database. Pass the same
 * `pastaNFe` to the scenario and to the input, or the folder parameter and the client's folder for
 * sent documents will disagree.
 */
#pragma once

// A stored NF-e ready to be sent to the fake authority: three lines of products 1, 2 and 3 with
// stock 10, CFOPs 5102 and 5405 taking stock and 5949 not, and the station's transmission towards
// a FakeSefaz with the documents kept under <pastaNFe>/Transmitidas. Header-only.

#include "nfe/TransmissaoNFe.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"

#include <QDir>

namespace tulvar::test {

inline CenarioNFe55 CenarioTransmissaoNFe(const QString& pastaNFe, int loja = 1) {
    CenarioNFe55 s;
    s.loja = loja;
    s.parametros[QStringLiteral("geral_pathnfe")] = pastaNFe;
    // The third line has a fractional quantity: 2.5 taken from a stock of 10 leaves 7.50.
    s.itens = {{{QStringLiteral("codigo_produto"), 1}, {QStringLiteral("cfop"), 5102}},
               {{QStringLiteral("codigo_produto"), 2}, {QStringLiteral("cfop"), 5949}},
               {{QStringLiteral("codigo_produto"), 3},
                {QStringLiteral("cfop"), 5405},
                {QStringLiteral("qtd"), QStringLiteral("2.5")},
                {QStringLiteral("valor_un"), 40}}};
    return s;
}

// Products 1–3 at stock 10 and the three CFOPs with their stock mark.
inline void EstoqueTransmissaoNFe(db::Connection& c) {
    // A product is inserted only when absent, but its stock is set either way, so calling this
    // again puts all three back to 10.
    for (qint64 p : {1, 2, 3}) {
        if (c.exec(QStringLiteral("select 1 from produtos where codigo = :p"), {{QStringLiteral("p"), p}})
                .isEmpty())
            InsereProduto(c, p, QStringLiteral("PRODUTO %1").arg(p),
                          {{QStringLiteral("classifica_origem"), QStringLiteral("0 - Nacional")}});
        c.exec(QStringLiteral("update produtos set estoque = 10 where codigo = :p"),
               {{QStringLiteral("p"), p}});
    }
    // The first element names std::pair so that the list's type can be deduced; the other braces
    // convert to it. As with the products, the mark is written even on a CFOP that already exists.
    for (auto [cfop, baixa] : {std::pair{5102, true}, {5949, false}, {5405, true}}) {
        if (c.exec(QStringLiteral("select 1 from cfop where cfop = :c"), {{QStringLiteral("c"), cfop}})
                .isEmpty())
            CriaCfop(c, cfop, QStringLiteral("CFOP %1").arg(cfop));
        c.exec(QStringLiteral("update cfop set baixar_estoque_nfe = :b where cfop = :c"),
               {{QStringLiteral("b"), baixa}, {QStringLiteral("c"), cfop}});
    }
}

// The stock of products 1, 2 and 3, two decimals.
inline QStringList EstoquesTransmissaoNFe(db::Connection& c) {
    // FM drops the padding and the zeros keep two decimals, so 7.5 reads "7.50". Ordering by code
    // puts product 1 at index 0.
    const db::Result r = c.exec(QStringLiteral(
        "select to_char(estoque, 'FM990.00') from produtos where codigo in (1, 2, 3) order by codigo"));
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0);
    return l;
}

inline ::nfe::TEntradaTransmissaoNFe EntradaTransmissaoNFe(const FakeSefaz& sefaz,
                                                           const CertificadosTeste& ca, const A1Teste& a1,
                                                           const QString& pastaNFe) {
    ::nfe::TEntradaTransmissaoNFe e;
    e.usuario = QStringLiteral("ADMIN");
    // `sefaz` is held by reference and must outlive every call of this function; the certificates
    // and the folder are copied. Each call builds a new client.
    e.cliente = [&sefaz, ca, a1, pastaNFe](const QDate& emissao) {
        fiscal::ConfiguracaoNFe cfg = ConfiguracaoNFeTeste(sefaz, ca, 2000);
        cfg.modelo = 55;
        cfg.pastaTransmitidas = QDir(pastaNFe).filePath(QStringLiteral("Transmitidas"));
        // The month comes from the emission date passed in, not from today: 15 March 2024 gives
        // "202403".
        cfg.mesTransmitidas = emissao.toString(QStringLiteral("yyyyMM"));
        return fiscal::ClienteNFe(cfg, AbreA1Teste(a1));
    };
    return e;
}

} // namespace tulvar::test
