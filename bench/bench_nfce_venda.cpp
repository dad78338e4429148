// The NFC-e preparation of a 100-item sale in the station's work tables over a catalogue of
// 1,000,000 products: the sale and its products read (the items with their products and NCM rows
// in one query), the document built and validated against the schema, the certificate opened.
// Target: tens of milliseconds at most. Then the numbering and signing inside a transaction.
#include "platform/core/Decimal.h"
#include "pos/NFCeVenda.h"
#include "pos/TabelasVenda.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/TestDatabase.h"

#include "Medicao.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::pos;

// Builds the catalogue, one sale and a test certificate, then times two stages on a single
// TNFCeVenda: the preparation, then the numbering and signing, which works on the document the
// preparation left in the object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    test::TestDatabase tdb;
    db::Connection& c = tdb.conn();
    constexpr int kProdutos = 1000000;
    constexpr int kItens = 100;
    std::printf("catalogue of %d products…\n", kProdutos);
    // Codes run from 1 to kProdutos without gaps, which the sale's items count on to find their
    // products.
    c.exec(QStringLiteral(
               "INSERT INTO produtos (codigo, nome, un, ncm, codigo_ean, classifica_origem) "
               "SELECT g, 'PRODUTO ' || g, 'UN', '21069090', (7890000000000 + g)::text, '0 - Nacional' "
               "FROM generate_series(1, :n) g"),
           {{QStringLiteral("n"), kProdutos}});
    // The table was just filled in bulk; without fresh statistics the planner could pick a poor
    // plan for the item query and the figure would show that instead.
    c.exec(QStringLiteral("ANALYZE produtos"));
    // The one NCM row carries the same code as every product and item here, so each lookup finds
    // it.
    c.exec(QStringLiteral(
        "INSERT INTO ncm (ncm, aliq_nac, paliq_est, paliq_mun) VALUES ('21069090', 10, 18, 2)"));
    const TTabelasVenda t(QStringLiteral("1"));
    CriaTabelasVenda(c, t);
    // The multiplier spreads the items over the catalogue: item 1 is product 9973 and item 100 is
    // product 997300, all distinct and still within the 1,000,000 codes. A larger kItens would run
    // past the last product from item 101 on.
    c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas2) +
               QStringLiteral(
                   " (codigo_produto, nome_produto, un, qtd, valor_un, valor_total, desconto, ncm, cfop, "
                   "cst_icms, cst_pis, cst_cofins) SELECT g * 9973, 'PRODUTO', 'UN', 1, 10, 10, 0, "
                   "'21069090', '5102', '102', '49', '49' FROM generate_series(1, :n) g"),
           {{QStringLiteral("n"), kItens}});
    // The totals are written by hand to agree with the items: 100 x 10 = 1000, less 10 of discount
    // = 990, all paid in cash. Changing kItens or the item price means changing them too.
    c.exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas1) +
           QStringLiteral(" (numero, np, tipo, nome_cliente, sub_total, desconto, total, dinheiro) "
                          "VALUES (0, 'N', 'V', 'CONSUMIDOR', 1000, 10, 990, 990)"));

    // The folder is deleted with this object, so it has to outlive every use of the certificate.
    // The subfolder is made first because the certificate file is written into it.
    QTemporaryDir pasta;
    QDir(pasta.path()).mkpath(QStringLiteral("cert"));
    const auto ca = test::CertificadosTeste::cria(pasta.path(), QStringLiteral("127.0.0.1"));
    const auto a1 = test::CriaA1Teste(ca, pasta.filePath(QStringLiteral("cert/a1.pfx")));
    // The UPDATE below changes only a row that exists, so station 1 gets one first if it has none.
    if (c.exec(QStringLiteral("SELECT 1 FROM parametros_nota WHERE estacao = 1")).rows() == 0)
        c.exec(QStringLiteral("INSERT INTO parametros_nota (estacao, loja) VALUES (1, 1)"));
    // The certificate's serial number and password come from the file just created, so that the
    // settings and the certificate in the folder match.
    c.exec(QStringLiteral(
               "UPDATE parametros_nota SET loja = 1, emitente_razaosocial = 'EMPRESA TESTE LTDA', "
               "emitente_cnpj = '11222333000181', emitente_ie = '111111111111', emitente_cep = '01001-000', "
               "emitente_logradouro = 'Rua A', emitente_numero = '1', emitente_bairro = 'Centro', "
               "emitente_cod_cidade = '3550308', emitente_cidade = 'Sao Paulo', emitente_uf = 'SP', "
               "geral_regimecrt = '0', nfce_ambiente = 1, certificado_numserie = :s, certificado_senha = :p "
               "WHERE estacao = 1"),
           {{QStringLiteral("s"), a1.serie}, {QStringLiteral("p"), a1.senha}});

    TAmbienteNFCe amb;
    amb.pastaCertificados = pasta.filePath(QStringLiteral("cert"));
    amb.suplemento = {QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                      QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
                      {QStringLiteral("1"), QStringLiteral("CSC")}};
    TNFCeVenda nfce(amb);
    const TFonteVendaFiscal fonte = TFonteVendaFiscal::Trabalho(t, QString());
    nfce.Prepara(c, fonte); // the schema compiled once, outside the figures
    mede("preparation, 100 items over 1,000,000 products", [&] { nfce.Prepara(c, fonte); });
    // Each run rolls back, so what it wrote to the database is undone before the next. The figure
    // includes opening and rolling back the transaction, but no commit.
    mede("numbering and signing in a transaction", [&] {
        db::Transaction tr(c, db::Isolation::ReadCommitted);
        nfce.NumeraEAssina(c);
        tr.rollback();
    });
    std::printf("items in the document: %lld\n", static_cast<long long>(nfce.documento().det.size()));
    return 0;
}
