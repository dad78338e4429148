/*
 * Turns a scenario of column overrides into the database rows of one note. GravaNotaNFe55 lays
 * each override map over the matching base map, writes the settings, product, NCM, recipient and
 * optional carrier first, then the header, then the child rows that carry the header's number and
 * store. AmbienteNFe55Teste touches no database: it supplies the certificate, the key and the
 * clock for a build of that note. The bases depend on each other, since the header total assumes
 * lines of 100.00 and the line names the product and NCM that the writer makes sure exist.
 */
#pragma once

// A store ready to build its NF-e (model 55): the fiscal settings row with the issuer, a
// recipient, a product with its NCM burden, and a stored note with its items, installments,
// coupons, volumes, referenced keys and carrier. Each of them starts from a base that builds a
// valid document and takes the columns a case changes. Header-only.

#include "nfe/GeracaoNFe.h"
#include "platform/db/Connection.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/Registros.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <QVariantMap>

#include <optional>

namespace tulvar::test {

// A default scenario is a complete note with one unchanged base line. The maps hold only the
// columns that differ from the base, and an empty list writes no rows.
struct CenarioNFe55 {
    int estacao = 1;
    int loja = 1;
    std::optional<qint64> numero;            // none: the next of the store
    QVariantMap parametros;                  // over the settings row
    QVariantMap cliente;                     // over the recipient
    QVariantMap nota;                        // over the header
    // The one empty map stands for one base line; two empty maps give two equal lines. An empty
    // list gives a note without items and a total of 0.00.
    QList<QVariantMap> itens{QVariantMap{}}; // each over the base line (2 × 50,00, CSOSN 102)
    QList<QVariantMap> parcelas;
    QList<QVariantMap> cupons;
    QList<QVariantMap> volumes;
    QStringList referenciadas;
    // Without a value no carrier row is written, and the header gets no carrier code from the
    // writer.
    std::optional<QVariantMap> transportadora; // named on the note when given
};

// The issuer has the same data as the one NFCeTeste fills in, here with a punctuated CNPJ. The
// station and store are also the pair whose old row GravaNotaNFe55 deletes, so set them through
// the scenario's own fields: overriding them in parametros would write a different row from the
// one cleared.
inline QVariantMap ParametrosNFe55Base(int estacao, int loja) {
    return {{QStringLiteral("estacao"), estacao},
            {QStringLiteral("loja"), loja},
            {QStringLiteral("certificado_numserie"), QStringLiteral("1A2B3C")},
            {QStringLiteral("geral_formaemissao"), 0},
            {QStringLiteral("geral_serie"), 1},
            {QStringLiteral("geral_regimecrt"), QStringLiteral("0")},
            {QStringLiteral("webservice_ambiente"), 1},
            {QStringLiteral("webservice_uf"), QStringLiteral("SP")},
            {QStringLiteral("webservice_versao"), QStringLiteral("4.00")},
            {QStringLiteral("emitente_cnpj"), QStringLiteral("11.222.333/0001-81")},
            {QStringLiteral("emitente_ie"), QStringLiteral("111.111.111.111")},
            {QStringLiteral("emitente_razaosocial"), QStringLiteral("EMPRESA TESTE LTDA")},
            {QStringLiteral("emitente_nomefantasia"), QStringLiteral("Loja Teste")},
            {QStringLiteral("emitente_logradouro"), QStringLiteral("Rua das Flores")},
            {QStringLiteral("emitente_numero"), QStringLiteral("100")},
            {QStringLiteral("emitente_bairro"), QStringLiteral("Centro")},
            {QStringLiteral("emitente_cod_cidade"), 3550308},
            {QStringLiteral("emitente_cidade"), QStringLiteral("São Paulo")},
            {QStringLiteral("emitente_uf"), QStringLiteral("SP")},
            {QStringLiteral("emitente_cep"), QStringLiteral("01001-000")},
            {QStringLiteral("emitente_telefone"), QStringLiteral("(11) 3333-4444")}};
}

// The recipient lives in the issuer's state, which goes with the line's CFOP 5102. A case for
// another state has to change the city code, city and state here and also the CFOP of the lines,
// as NFe55Teste does with 6108. The code is left out because the insert returns it.
inline QVariantMap ClienteNFe55Base() {
    return {{QStringLiteral("nome"), QStringLiteral("MARIA DA SILVA")},
            {QStringLiteral("pessoa"), QStringLiteral("F")},
            {QStringLiteral("cpf"), QStringLiteral("123.456.789-09")},
            {QStringLiteral("contribuinte_icms"), 9},
            {QStringLiteral("endereco"), QStringLiteral("Rua A")},
            {QStringLiteral("numero"), QStringLiteral("10")},
            {QStringLiteral("bairro"), QStringLiteral("Centro")},
            {QStringLiteral("codigo_cidade"), QStringLiteral("3550308")},
            {QStringLiteral("nome_cidade"), QStringLiteral("São Paulo")},
            {QStringLiteral("nome_estado"), QStringLiteral("SP")},
            {QStringLiteral("cep"), QStringLiteral("01002-000")},
            {QStringLiteral("telefone"), QStringLiteral("(11) 5555-6666")}};
}

// The line total is stored, not computed. A case with quantity 3 also needs valor_total 150, and
// the three header columns that carry the total, because the writer counts 100.00 for each line
// whatever its overrides say.
inline QVariantMap ItemNFe55Base() {
    return {{QStringLiteral("codigo_produto"), 1},
            {QStringLiteral("nome_produto"), QStringLiteral("CAMISETA")},
            {QStringLiteral("un"), QStringLiteral("UN")},
            {QStringLiteral("qtd"), 2},
            {QStringLiteral("valor_un"), 50},
            {QStringLiteral("valor_total"), 100},
            {QStringLiteral("cfop"), 5102},
            {QStringLiteral("ncm"), QStringLiteral("61091000")},
            {QStringLiteral("cst_icms"), QStringLiteral("102")},
            {QStringLiteral("cst_pis"), QStringLiteral("99")},
            {QStringLiteral("cst_cofins"), QStringLiteral("99")},
            {QStringLiteral("p_s"), QStringLiteral("P")}};
}

// The header of a cash note of the items' total, paid in money, without freight.
inline QVariantMap NotaNFe55Base(qint64 cliente, const QString& total) {
    // The emission is the day of the clock in AmbienteNFe55Teste, and the exit is thirty minutes
    // after its 10:30. The number and store are missing here because the writer adds them last.
    QVariantMap m{{QStringLiteral("emissao"), QDate(2026, 12, 18)},
                  {QStringLiteral("data_saida"), QDate(2026, 12, 18)},
                  {QStringLiteral("hora_saida"), QTime(11, 0)},
                  {QStringLiteral("tipo_se"), QStringLiteral("S")},
                  {QStringLiteral("tipo"), QStringLiteral("0")},
                  {QStringLiteral("natureza"), QStringLiteral("VENDA")},
                  {QStringLiteral("finalidade"), 0},
                  {QStringLiteral("frete"), QStringLiteral("3")},
                  {QStringLiteral("consumidor"), QStringLiteral("1- Consumidor Final")},
                  {QStringLiteral("presencial"), QStringLiteral("1- Operação Presencial")},
                  {QStringLiteral("codigo_cliente"), cliente},
                  {QStringLiteral("nome_cliente"), QStringLiteral("MARIA DA SILVA")},
                  {QStringLiteral("cancela"), QStringLiteral("N")},
                  {QStringLiteral("status"), QStringLiteral("Gerada")}};
    // Writes an explicit zero in the taxes, charges and other payment columns, so that the money
    // column alone pays the note.
    for (const char* c :
         {"base_icms", "valor_icms", "base_subs", "icms_subs", "base_ipi", "valor_ipi", "base_iss",
          "valor_iss", "valor_servicos", "desconto", "valor_frete", "valor_seguro", "valor_despesas",
          "cheque_bom", "cheque_pre", "cartao", "ticket", "outros", "troco"})
        m.insert(QString::fromLatin1(c), 0);
    // The same total goes to products, note and money; a case that overrides one of them usually
    // has to override the others to keep the note consistent.
    m.insert(QStringLiteral("valor_produtos"), total);
    m.insert(QStringLiteral("valor_nota"), total);
    m.insert(QStringLiteral("dinheiro"), total);
    return m;
}

// The station's side of a build: the test A1, the IBPT key "ABC123", the build at 18/12/2026
// 10:30 in UTC−3 and, when given, the random code of a first build.
inline ::nfe::TAmbienteGeracaoNFe AmbienteNFe55Teste(const A1Teste& a1, const QString& codigo = {}) {
    ::nfe::TAmbienteGeracaoNFe a;
    // Captures a copy of a1, so the environment may outlive the caller's argument. The file is
    // opened when the function is called, so an unreadable one throws there and not here.
    a.certificado = [a1] { return AbreA1Teste(a1); };
    a.chaveIbpt = QStringLiteral("ABC123");
    a.agora = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone(-3 * 3600)); };
    // An empty code leaves the member as the type initializes it.
    if (!codigo.isEmpty())
        a.sorteiaCodigo = [codigo] { return codigo; };
    return a;
}

// Writes the scenario; returns the note's number.
inline qint64 GravaNotaNFe55(db::Connection& c, const CenarioNFe55& s) {
    // Clearing the pair first lets a test write several notes for one station and store. The
    // settings of the last call replace the earlier ones for all of them.
    c.exec(QStringLiteral("delete from parametros_nota where estacao = :e and loja = :l"),
           {{QStringLiteral("e"), s.estacao}, {QStringLiteral("l"), s.loja}});
    InsereLinha(c, QStringLiteral("parametros_nota"),
                Junta(ParametrosNFe55Base(s.estacao, s.loja), s.parametros));
    // Inserted only when absent, so a second note does not repeat the key. A product 1 that the
    // test has already written stays as it is; the NCM row below follows the same rule.
    if (c.exec(QStringLiteral("select 1 from produtos where codigo = 1")).rows() == 0)
        InsereProduto(c, 1, QStringLiteral("CAMISETA"),
                      {{QStringLiteral("classifica_origem"), QStringLiteral("0 - Nacional")}});
    if (c.exec(QStringLiteral("select 1 from ncm where ncm = '61091000'")).rows() == 0)
        InsereLinha(c, QStringLiteral("ncm"),
                    {{QStringLiteral("ncm"), QStringLiteral("61091000")},
                     {QStringLiteral("aliq_nac"), QStringLiteral("13.45")},
                     {QStringLiteral("paliq_est"), QStringLiteral("18.00")}});
    // Each call writes a new recipient, even for an equal scenario. It comes before the header,
    // which stores the returned code.
    const qint64 cliente = InsereLinha(c, QStringLiteral("clientes"), Junta(ClienteNFe55Base(), s.cliente),
                                       QStringLiteral("codigo"));
    // The total comes from the count of lines: three give 300.00. The scenario's header columns
    // are laid on last and win.
    QVariantMap nota =
        Junta(NotaNFe55Base(cliente, QStringLiteral("%1.00").arg(100 * s.itens.size())), s.nota);
    if (s.transportadora) {
        const qint64 t =
            InsereLinha(c, QStringLiteral("transportadoras"), *s.transportadora, QStringLiteral("codigo"));
        // Set after the merge, so it replaces a carrier code given among the header columns.
        nota.insert(QStringLiteral("codigo_transportadora"), t);
    }
    // A given number is used as it is, without a check that it is free. Otherwise it is the
    // store's highest plus one: 41 gives 42, and a store without notes starts at 1.
    const qint64 numero =
        s.numero ? *s.numero
                 : c.exec(QStringLiteral("select coalesce(max(numero), 0) + 1 from nota1 where loja = :l"),
                          {{QStringLiteral("l"), s.loja}})
                       .integer(0, 0)
                       .value_or(1);
    // Set after the merge, so a header override cannot separate the note from its child rows or
    // from the returned number.
    nota.insert(QStringLiteral("numero"), numero);
    nota.insert(QStringLiteral("loja"), s.loja);
    InsereLinha(c, QStringLiteral("nota1"), nota);
    const QVariantMap dono{{QStringLiteral("numero"), numero}, {QStringLiteral("loja"), s.loja}};
    // Writes one child row per map. The later map wins, so a line may override the base and even
    // the owner's number and store, but the key is set last and is always generated here. Names
    // cannot be bound as SQL parameters, so the table and key names go into the text and must come
    // from literals.
    const auto filhos = [&](const char* tabela, const char* chave, const QList<QVariantMap>& linhas,
                            const QVariantMap& base) {
        for (const QVariantMap& l : linhas) {
            QVariantMap r = Junta(Junta(base, dono), l);
            // The query runs again for each row and so sees the one just inserted: with 7 as the
            // highest key, two lines get 8 and 9. The maximum is over the whole table, not per
            // store.
            r.insert(QString::fromLatin1(chave),
                     c.exec(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2")
                                .arg(QString::fromLatin1(chave), QString::fromLatin1(tabela)))
                         .integer(0, 0)
                         .value_or(1));
            InsereLinha(c, QString::fromLatin1(tabela), r);
        }
    };
    // Only the items have a base; the other rows hold just the scenario's columns besides key,
    // number and store.
    filhos("nota2", "pk", s.itens, ItemNFe55Base());
    filhos("nota3", "pk", s.parcelas, {});
    filhos("nota4", "pk", s.cupons, {});
    filhos("nota_volumes", "codigo", s.volumes, {});
    // Wraps each access key in a one-column map so that the same writer can serve this table.
    QList<QVariantMap> chaves;
    for (const QString& k : s.referenciadas)
        chaves << QVariantMap{{QStringLiteral("nfe_referenciada"), k}};
    filhos("nota_referenciadas", "codigo", chaves, {});
    return numero;
}

} // namespace tulvar::test
