#pragma once

// What the tests of a sale's fiscal documents share: a company's fiscal settings on station 1, its
// A1 certificate beside a test authority, the fake tax authority, and products and NCM rows with
// the fiscal columns the documents read.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/SatSoftware.h"
#include "platform/fiscal/Xml.h"
#include "pos/NFCeVenda.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/Registros.h"
#include "tests/support/XPathTeste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

namespace tulvar::test {

// An exact amount as a statement's parameter or a row's column.
inline QVariant V(const char* t) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t)));
}

// The store's fiscal settings row of station 1 (store 1): emitter in SP, Simples Nacional, NFC-e in
// homologation, with `outras` over them.
inline void ParametrosFiscaisTeste(db::Connection& c, const QVariantMap& outras = {}) {
    if (c.exec(QStringLiteral("SELECT 1 FROM parametros_nota WHERE estacao = 1")).rows() == 0)
        c.exec(QStringLiteral("INSERT INTO parametros_nota (estacao, loja) VALUES (1, 1)"));
    const QVariantMap v =
        Junta({{QStringLiteral("loja"), 1},
               {QStringLiteral("emitente_razaosocial"), QStringLiteral("EMPRESA TESTE LTDA")},
               {QStringLiteral("emitente_nomefantasia"), QStringLiteral("Loja Teste")},
               {QStringLiteral("emitente_cnpj"), QStringLiteral("11.222.333/0001-81")},
               {QStringLiteral("emitente_ie"), QStringLiteral("111.111.111.111")},
               {QStringLiteral("emitente_telefone"), QStringLiteral("(11) 3333-4444")},
               {QStringLiteral("emitente_cep"), QStringLiteral("01001-000")},
               {QStringLiteral("emitente_logradouro"), QStringLiteral("Rua das Flores")},
               {QStringLiteral("emitente_numero"), QStringLiteral("100")},
               {QStringLiteral("emitente_bairro"), QStringLiteral("Centro")},
               {QStringLiteral("emitente_cod_cidade"), QStringLiteral("3550308")},
               {QStringLiteral("emitente_cidade"), QStringLiteral("São Paulo")},
               {QStringLiteral("emitente_uf"), QStringLiteral("SP")},
               {QStringLiteral("geral_regimecrt"), QStringLiteral("0")},
               {QStringLiteral("nfce_ambiente"), 1}},
              outras);
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        c.exec(QStringLiteral("UPDATE parametros_nota SET ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v WHERE estacao = 1"),
               {{QStringLiteral("v"), it.value()}});
}

// A product with its fiscal columns: EAN, CEST, fuel flag and ANP code, origin.
inline void ProdutoFiscalTeste(db::Connection& c, qint64 codigo, const QString& nome,
                               const QVariantMap& outras = {}) {
    InsereProdutoVenda(c, codigo, nome,
                       Junta({{QStringLiteral("ncm"), QStringLiteral("21069090")},
                              {QStringLiteral("classifica_origem"), QStringLiteral("0 - Nacional")}},
                             outras));
}

inline void NcmTeste(db::Connection& c, const QString& ncm, const QString& nac, const QString& est,
                     const QString& mun) {
    c.exec(QStringLiteral("INSERT INTO ncm (ncm, aliq_nac, paliq_est, paliq_mun) VALUES (:n, :a::numeric, "
                          ":e::numeric, :m::numeric)"),
           {{QStringLiteral("n"), ncm},
            {QStringLiteral("a"), nac},
            {QStringLiteral("e"), est},
            {QStringLiteral("m"), mun}});
}

// The fiscal line columns of a work or stored item: NCM, CFOP, tax codes.
inline QVariantMap ItemFiscal(const QString& cst = QStringLiteral("102"), const QVariantMap& outras = {}) {
    return Junta({{QStringLiteral("ncm"), QStringLiteral("21069090")},
                  {QStringLiteral("cfop"), QStringLiteral("5102")},
                  {QStringLiteral("cst_icms"), cst},
                  {QStringLiteral("cst_pis"), QStringLiteral("49")},
                  {QStringLiteral("cst_cofins"), QStringLiteral("49")}},
                 outras);
}

// A stored sale `numero`, paid in cash by default ("P", "V", "CONSUMIDOR", the total of its
// items), with `cabecalho` over that; one item per entry of `itens` (product, quantity, unit
// price, the fiscal columns of ItemFiscal() with `outras` over them).
struct ItemGravado {
    qint64 produto = 0;
    const char* qtd = "1";
    const char* valor_un = "10.00";
    QVariantMap outras;
};
inline void VendaGravadaTeste(db::Connection& c, qint64 numero, const QVariantMap& cabecalho,
                              const QList<ItemGravado>& itens) {
    Decimal total;
    for (const ItemGravado& i : itens) {
        const Decimal t = (Decimal::fromString(QString::fromLatin1(i.qtd)) *
                           Decimal::fromString(QString::fromLatin1(i.valor_un)))
                              .rounded(2, Rounding::HalfEven);
        total += t;
        InsereLinha(c, QStringLiteral("vendas2"),
                    Junta(Junta({{QStringLiteral("numero"), numero},
                                 {QStringLiteral("codigo_produto"), i.produto},
                                 {QStringLiteral("nome_produto"), QStringLiteral("ITEM %1").arg(i.produto)},
                                 {QStringLiteral("un"), QStringLiteral("UN")},
                                 {QStringLiteral("qtd"), V(i.qtd)},
                                 {QStringLiteral("valor_un"), V(i.valor_un)},
                                 {QStringLiteral("valor_total"), QVariant::fromValue(t)},
                                 {QStringLiteral("desconto"), V("0")}},
                                ItemFiscal()),
                          i.outras));
    }
    InsereLinha(c, QStringLiteral("vendas1"),
                Junta({{QStringLiteral("numero"), numero},
                       {QStringLiteral("np"), QStringLiteral("P")},
                       {QStringLiteral("tipo"), QStringLiteral("V")},
                       {QStringLiteral("nome_cliente"), QStringLiteral("CONSUMIDOR")},
                       {QStringLiteral("sub_total"), QVariant::fromValue(total)},
                       {QStringLiteral("total"), QVariant::fromValue(total)},
                       {QStringLiteral("dinheiro"), QVariant::fromValue(total)}},
                      cabecalho));
}

// A company's certificate beside a test authority, and the fake tax authority that trusts it.
class AutoridadeTeste {
public:
    AutoridadeTeste() {
        QDir(dir_.path()).mkpath(QStringLiteral("cert"));
        ca_ = CertificadosTeste::cria(dir_.path(), QStringLiteral("127.0.0.1"));
        a1_ = CriaA1Teste(ca_, dir_.filePath(QStringLiteral("cert/a1.pfx")));
        sefaz_ = std::make_unique<FakeSefaz>(ca_);
    }
    FakeSefaz& sefaz() { return *sefaz_; }
    const A1Teste& a1() const { return a1_; }
    QString pasta(const QString& nome) const { return dir_.filePath(nome); }

    // The station's surroundings for the NFC-e component, pointed at the fake authority.
    pos::TAmbienteNFCe Ambiente() const {
        pos::TAmbienteNFCe a;
        a.rede.uf = QStringLiteral("SP");
        a.rede.modelo = 65;
        a.rede.tpAmb = 2;
        a.rede.enderecos.defineBase(QStringLiteral("SP"), 2, sefaz_->base());
        a.rede.arquivoRaizesConfiaveis = ca_.ca;
        a.rede.tempoConexaoMs = 3000;
        a.rede.tempoTotalMs = 10000;
        a.rede.pastaTransmitidas = dir_.filePath(QStringLiteral("NFCe/Transmitidas"));
        a.suplemento = {QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode"),
                        QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
                        {QStringLiteral("1"), QStringLiteral("SEGREDO-CSC")}};
        a.pastaCertificados = dir_.filePath(QStringLiteral("cert"));
        a.seletor = [](const QList<fiscal::CertificadoA1>&) -> std::optional<QString> {
            return std::nullopt;
        };
        return a;
    }
    // The settings' certificate columns: the serial (empty: to be chosen) and the password.
    QVariantMap Certificado(bool comSerie = true) const {
        return {{QStringLiteral("certificado_numserie"), comSerie ? a1_.serie : QString()},
                {QStringLiteral("certificado_senha"), a1_.senha}};
    }

private:
    QTemporaryDir dir_;
    CertificadosTeste ca_;
    A1Teste a1_;
    std::unique_ptr<FakeSefaz> sefaz_;
};

// A software SAT of the test company, activated, its state under `pasta`, till number 1.
inline fiscal::ConfiguracaoSat ConfiguracaoSatTeste(const QString& pasta) {
    fiscal::ConfiguracaoSat c;
    c.pastaEstado = pasta + QStringLiteral("/SAT/dispositivo");
    c.pastaVendas = pasta + QStringLiteral("/SAT/TRANSMITIDAS");
    c.pastaCancelamentos = pasta + QStringLiteral("/SAT/CANCELADAS");
    c.codigoAtivacao = QStringLiteral("codigo-ativacao-1");
    c.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    c.assinaturaAC = QStringLiteral("SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT");
    c.cnpjEmitente = QStringLiteral("11222333000181");
    c.ieEmitente = QStringLiteral("111111111111");
    c.xNome = QStringLiteral("EMPRESA TESTE LTDA");
    c.numeroCaixa = 1;
    return c;
}
inline std::unique_ptr<fiscal::SatSoftware> SatTeste(const QString& pasta) {
    auto s = std::make_unique<fiscal::SatSoftware>(ConfiguracaoSatTeste(pasta));
    s->AtivarSAT(QStringLiteral("codigo-ativacao-1"), QStringLiteral("11222333000181"));
    return s;
}

} // namespace tulvar::test
