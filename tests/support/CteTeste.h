#pragma once

// A store ready to generate its CT-e: the station's fiscal settings row with the emitter, the
// parties in the customer register and a stored CT-e with its carried keys, cargo units and
// price components. Each starts from a base that builds a valid document and takes the columns
// a case changes. Header-only.

#include "platform/db/Connection.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tulvar::test {

// A key of an NF-e of SP's emitter 11.222.333/0001-81, number `numero`.
inline QString ChaveNFeCarregada(qint64 numero) {
    fiscal::PartesChave p;
    p.cUF = 35;
    p.emissao = QDate(2026, 12, 17);
    p.documento = QStringLiteral("11222333000181");
    p.modelo = 55;
    p.serie = 1;
    p.numero = numero;
    p.cNF = QStringLiteral("12345678");
    return fiscal::MontaChave(p);
}

// The parties by the suffix of their columns ("remetente", "destinatario", "expedidor",
// "recebedor", "outros"), each a customer over the base company.
inline QVariantMap ClienteCteBase(const QString& nome) {
    return {{QStringLiteral("nome"), nome},
            {QStringLiteral("fantasia"), QString(QStringLiteral("FANTASIA ") + nome.left(20))},
            {QStringLiteral("pessoa"), QStringLiteral("J")},
            {QStringLiteral("cnpj"), QStringLiteral("44.555.666/0001-49")},
            {QStringLiteral("ie"), QStringLiteral("123.456.789.110")},
            {QStringLiteral("endereco"), QStringLiteral("Avenida Brasil")},
            {QStringLiteral("numero"), QStringLiteral("2000")},
            {QStringLiteral("bairro"), QStringLiteral("Centro")},
            {QStringLiteral("codigo_cidade"), QStringLiteral("3304557")},
            {QStringLiteral("nome_cidade"), QStringLiteral("Rio de Janeiro")},
            {QStringLiteral("nome_estado"), QStringLiteral("RJ")},
            {QStringLiteral("cep"), QStringLiteral("01310-100")},
            {QStringLiteral("telefone"), QStringLiteral("(21) 2222-3333")}};
}

inline QVariantMap CteBase() {
    return {{QStringLiteral("emissao"), QDate(2026, 12, 18)},
            {QStringLiteral("tipo_servico"), 0},
            {QStringLiteral("codigo_cidade_ini"), 3550308},
            {QStringLiteral("nome_cidade_ini"), QStringLiteral("São Paulo")},
            {QStringLiteral("estado_ini"), QStringLiteral("SP")},
            {QStringLiteral("codigo_cidade_fim"), 3304557},
            {QStringLiteral("nome_cidade_fim"), QStringLiteral("Rio de Janeiro")},
            {QStringLiteral("estado_fim"), QStringLiteral("RJ")},
            {QStringLiteral("tomador_servico"), 0},
            {QStringLiteral("total_servico"), QStringLiteral("850.00")},
            {QStringLiteral("valor_receber"), QStringLiteral("850.00")},
            {QStringLiteral("cst_icms"), QStringLiteral("0")},
            {QStringLiteral("bc_icms"), QStringLiteral("850.00")},
            {QStringLiteral("aliquota_icms"), QStringLiteral("12.00")},
            {QStringLiteral("valor_icms"), QStringLiteral("102.00")},
            {QStringLiteral("declaracao"), false},
            {QStringLiteral("produto_predominante"), QStringLiteral("CONFECÇÕES")},
            {QStringLiteral("outras_caracteristicas"), QStringLiteral("CAIXAS DE PAPELÃO")},
            {QStringLiteral("rntrc"), QStringLiteral("12345678")},
            {QStringLiteral("data_previsao"), QDate(2026, 12, 20)},
            {QStringLiteral("cfop"), 6352},
            {QStringLiteral("natureza_operacao"), QStringLiteral("PRESTAÇÃO DE SERVIÇO DE TRANSPORTE")},
            {QStringLiteral("tipo_cte"), 0},
            {QStringLiteral("forma_pagamento"), 0},
            {QStringLiteral("obs"), QStringLiteral("Entrega em horário comercial")}};
}

struct CenarioCte {
    int estacao = 1;
    int loja = 1;
    QVariantMap parametros; // over the NF-e settings base, with the CT-e in homologation
    QVariantMap cte;        // over CteBase()
    // Over ClienteCteBase(), by the column suffix; the sender and the recipient by default.
    QMap<QString, QVariantMap> partes{{QStringLiteral("remetente"), {}},
                                      {QStringLiteral("destinatario"),
                                       {{QStringLiteral("pessoa"), QStringLiteral("F")},
                                        {QStringLiteral("cpf"), QStringLiteral("123.456.789-09")},
                                        {QStringLiteral("cep"), QStringLiteral("20040-002")}}}};
    QStringList chaves{ChaveNFeCarregada(1), ChaveNFeCarregada(2)};
    QList<QVariantMap> unidades{{{QStringLiteral("un"), QStringLiteral("KG")},
                                 {QStringLiteral("tipo_medida"), QStringLiteral("PESO BRUTO")},
                                 {QStringLiteral("qtd"), QStringLiteral("1500.00")}}};
    QList<QVariantMap> componentes{{{QStringLiteral("componente"), QStringLiteral("FRETE PESO")},
                                    {QStringLiteral("valor"), QStringLiteral("800.00")}},
                                   {{QStringLiteral("componente"), QStringLiteral("PEDAGIO")},
                                    {QStringLiteral("valor"), QStringLiteral("50.00")}}};
};

// Writes the settings row and the parties; the CT-e columns of the parties (their codes and
// names).
inline QVariantMap GravaCadastrosCte(db::Connection& c, const CenarioCte& s) {
    c.exec(QStringLiteral("delete from parametros_nota where estacao = :e and loja = :l"),
           {{QStringLiteral("e"), s.estacao}, {QStringLiteral("l"), s.loja}});
    InsereLinha(c, QStringLiteral("parametros_nota"),
                Junta(Junta(ParametrosNFe55Base(s.estacao, s.loja),
                            {{QStringLiteral("cte_ambiente"), 1}, {QStringLiteral("cte_tipo_emissao"), 0}}),
                      s.parametros));
    QVariantMap partes;
    for (auto it = s.partes.cbegin(); it != s.partes.cend(); ++it) {
        const QVariantMap cliente = Junta(ClienteCteBase(it.key().toUpper()), it.value());
        const qint64 codigo = InsereLinha(c, QStringLiteral("clientes"), cliente, QStringLiteral("codigo"));
        partes.insert(QStringLiteral("codigo_") + it.key(), codigo);
        partes.insert(QStringLiteral("nome_") + it.key(),
                      cliente.value(QStringLiteral("nome")).toString().left(60));
    }
    return partes;
}

// Writes the settings row, the parties and the CT-e; returns its number.
inline qint64 GravaCte(db::Connection& c, const CenarioCte& s) {
    const QVariantMap cte = Junta(CteBase(), GravaCadastrosCte(c, s));
    const qint64 numero = InsereLinha(c, QStringLiteral("cte"), Junta(cte, s.cte), QStringLiteral("numero"));
    const auto filhos = [&](const char* tabela, const QList<QVariantMap>& linhas) {
        for (const QVariantMap& l : linhas)
            InsereLinha(c, QString::fromLatin1(tabela), Junta({{QStringLiteral("numero"), numero}}, l));
    };
    QList<QVariantMap> notas;
    for (const QString& k : s.chaves)
        notas << QVariantMap{{QStringLiteral("nfe_referenciada"), k}};
    filhos("cte_notas_referenciadas", notas);
    filhos("cte_unidades", s.unidades);
    filhos("cte_componentes", s.componentes);
    return numero;
}

// The installation's table of CT-e QR code addresses in `pasta`, SP's homologation address only.
inline void GravaQrCodeCte(const QString& pasta) {
    QFile f(pasta + QStringLiteral("/cte-qrcode-urls.csv"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("uf,environment,qrcode_url\n"
                "SP,2,https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode\n");
}

} // namespace tulvar::test
