/*
 * Builds NF-e documents of model 55 from notes stored in a test database and checks the XML, the
 * access key, the signature, the stored columns and the generated file. A test changes a base
 * scenario, stores it with GravaNotaNFe55 and then calls GeraNFe with the environment from
 * Ambiente, or MontaNFe directly for the golden files. The edge cases sit in a static table that
 * one data-driven test walks by index. Database and output folder are renewed by init, while the
 * certificates are made once in initTestCase and shared, so scenarios must be prepared inside a
 * running test.
 */
#include "nfe/GeracaoNFe.h"
#include "nfe/MontagemNFe.h"
#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/FakeSefaz.h"
#include "tests/support/Golden.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <functional>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {
// Literals are decoded as UTF-8, so accented values such as "Operação" reach the database and the
// comparisons unchanged.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The element at `caminho` below infNFe ("ide/idDest"), or nullptr.
xmlNodePtr No(const DocumentoXml& d, const QString& caminho) {
    // Takes the first match at each step, so a path into a repeated element sees just the first
    // one: "cobr/dup/vDup" reads the first installment. Once a step is missing, n stays nullptr to
    // the end of the path.
    xmlNodePtr n = Primeiro(d.raiz(), "infNFe");
    for (const QString& passo : caminho.split(u'/'))
        n = n ? Primeiro(n, passo.toUtf8().constData()) : nullptr;
    return n;
}

// Marks an expected absence, which is different from an expected empty text. It must not equal a
// value that a document could really carry.
const char* const kAusente = "<ausente>";

// One edge case: how the stored note differs from the base, and what the document carries
// ("<ausente>": the element is not there).
struct Caso {
    // Becomes the row name in the test output, so it should tell the case apart from the others.
    const char* nome;
    // Changes the base scenario in place and runs before the note is stored. It sets just what
    // differs; the rest keeps the base values.
    std::function<void(test::CenarioNFe55&)> prepara;
    // Pairs of a path below infNFe and the exact text expected there, decimals included: "100.00"
    // does not match "100".
    QList<std::pair<const char*, const char*>> esperado;
};

// CNPJ and state registration are stored with punctuation on purpose: the document must carry them
// as digits alone, 22.333.444/0001-90 becoming 22333444000190.
QVariantMap Transportadora(const char* estado = "SP") {
    return {{S("nome"), S("TRANSPORTES RAPIDOS LTDA")},
            {S("pessoa"), S("J")},
            {S("cnpj"), S("22.333.444/0001-90")},
            {S("inscricao"), S("222.333.444.555")},
            {S("endereco"), S("Av. Brasil, 500")},
            {S("cidade"), S("Campinas")},
            {S("estado"), S(estado)}};
}

// Weights are given as text with three decimals, the form in which pesoL and pesoB are expected
// back.
QVariantMap Volume() {
    return {{S("quantidade"), 3},         {S("especie"), S("CAIXA")},   {S("marca"), S("TULVAR")},
            {S("numeracao"), S("1 A 3")}, {S("peso_liq"), S("12.500")}, {S("peso_bruto"), S("13.250")}};
}

// The table is built on first use and then kept, so the index that casos_data puts in a row means
// the same case when casos reads it back.
const QList<Caso>& Casos() {
    static const QList<Caso> casos = {
        {"forma 1 contingência: normal",
         [](auto& s) { s.parametros[S("geral_formaemissao")] = 1; },
         {{"ide/tpEmis", "1"}, {"ide/dhCont", kAusente}, {"ide/tpImp", "1"}, {"ide/mod", "55"}}},
        {"forma 2 SCAN: normal",
         [](auto& s) { s.parametros[S("geral_formaemissao")] = 2; },
         {{"ide/tpEmis", "1"}}},
        {"FS-DA: contingência com justificativa",
         [](auto& s) {
             // The stored form is not the tpEmis of the document: 4 becomes 5 here, while 1 and 2
             // above both become 1. The contingency start is expected at midnight of the day, not
             // at the 10:30 of the emission.
             s.parametros[S("geral_formaemissao")] = 4;
             s.nota[S("justificacontingencia")] = S("SEM CONEXAO COM A SEFAZ");
         },
         {{"ide/tpEmis", "5"},
          {"ide/dhCont", "2026-12-18T00:00:00-03:00"},
          {"ide/xJust", "SEM CONEXAO COM A SEFAZ"}}},
        {"a prazo fora da BA sem desconto",
         [](auto& s) {
             // The tipo "1" makes a term sale, which brings the cobr group. The two installments
             // of 50 add up to the 100.00 of the invoice, and the payment is a single entry 05 for
             // the whole sum. The dup paths read the first installment.
             s.nota[S("tipo")] = S("1");
             s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), 50}},
                           {{S("vencimento"), QDate(2027, 2, 18)}, {S("valor"), 50}}};
         },
         {{"cobr/fat/nFat", "1"},
          {"cobr/fat/vOrig", "100.00"},
          {"cobr/fat/vDesc", "0.00"},
          {"cobr/fat/vLiq", "100.00"},
          {"cobr/dup/nDup", "001"},
          {"cobr/dup/dVenc", "2027-01-18"},
          {"cobr/dup/vDup", "50.00"},
          {"pag/detPag/tPag", "05"},
          {"pag/detPag/vPag", "100.00"}}},
        {"a prazo na BA com desconto",
         [](auto& s) {
             // The state of the web service also decides cUF, 29 for BA.
             s.parametros[S("webservice_uf")] = S("BA");
             s.nota[S("tipo")] = S("1");
             s.nota[S("desconto")] = 10;
             // The note total has to follow the discount, 100 - 10 = 90, because GeraNFe refuses a
             // note whose total differs from the sum of its values.
             s.nota[S("valor_nota")] = 90;
             s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), 90}}};
         },
         {{"ide/cUF", "29"},
          {"cobr/fat/vDesc", "10.00"},
          {"cobr/fat/vLiq", "90.00"},
          {"det/prod/vDesc", "10.00"},
          {"total/ICMSTot/vDesc", "10.00"}}},
        {"a prazo na BA sem desconto",
         [](auto& s) {
             // Without a discount the invoice still carries vDesc, as 0.00, and the net value
             // stays at the full 100.00.
             s.parametros[S("webservice_uf")] = S("BA");
             s.nota[S("tipo")] = S("1");
         },
         {{"cobr/fat/vDesc", "0.00"}, {"cobr/fat/vLiq", "100.00"}}},
        {"à vista: dinheiro, cartão, ticket e troco",
         [](auto& s) {
             // The payments exceed the note by the change: 50 + 30 + 25 - 5 = 100. The paths see
             // just the first detPag, the cash one; pagamentosEmOrdem checks a whole list.
             s.nota[S("dinheiro")] = 50;
             s.nota[S("cartao")] = 30;
             s.nota[S("ticket")] = 25;
             s.nota[S("troco")] = 5;
         },
         {{"pag/detPag/tPag", "01"},
          {"pag/detPag/vPag", "50.00"},
          {"pag/vTroco", "5.00"},
          {"cobr", kAusente}}},
        {"à vista sem valor algum",
         [](auto& s) { s.nota[S("dinheiro")] = 0; },
         {{"pag/detPag/tPag", "90"}, {"pag/detPag/vPag", "0.00"}}},
        {"outros com descrição",
         [](auto& s) {
             // The base note is paid in cash, so the cash is cleared to leave "outros" as the
             // first payment entry. Code 99 also needs its description in xPag.
             s.nota[S("dinheiro")] = 0;
             s.nota[S("outros")] = 100;
         },
         {{"pag/detPag/tPag", "99"}, {"pag/detPag/xPag", "Outros"}}},
        {"cliente estrangeiro",
         [](auto& s) {
             // A country other than Brazil turns the destination to 3 and replaces city and state
             // by 9999999, EXTERIOR and EX. The document number comes from rg and takes the place
             // of the CPF. Freight "0" is set to show that no entrega group appears even then,
             // unlike the domestic case "frete sem transportadora".
             s.cliente[S("codigo_pais")] = 249;
             s.cliente[S("nome_pais")] = S("ESTADOS UNIDOS");
             s.cliente[S("rg")] = S("P1234567");
             s.nota[S("frete")] = S("0");
         },
         {{"ide/idDest", "3"},
          {"dest/idEstrangeiro", "P1234567"},
          {"dest/CPF", kAusente},
          {"dest/enderDest/UF", "EX"},
          {"dest/enderDest/cMun", "9999999"},
          {"dest/enderDest/xMun", "EXTERIOR"},
          {"dest/enderDest/nro", "0"},
          {"dest/enderDest/CEP", kAusente},
          {"dest/enderDest/cPais", "249"},
          {"dest/enderDest/xPais", "ESTADOS UNIDOS"},
          {"entrega", kAusente}}},
        {"sem frete com transportadora e volumes guardados",
         [](auto& s) {
             // Carrier, plate and volumes are all stored, yet with modFrete 9 none of them may
             // reach the document.
             s.transportadora = Transportadora();
             s.nota[S("placa_transportadora")] = S("ABC1234");
             s.volumes = {Volume()};
         },
         {{"transp/modFrete", "9"},
          {"transp/transporta", kAusente},
          {"transp/veicTransp", kAusente},
          {"transp/vol", kAusente},
          {"entrega", kAusente}}},
        {"frete sem transportadora",
         [](auto& s) {
             // Volumes do not depend on a carrier: they are written while transporta is absent.
             // With this freight and no other address chosen, entrega repeats the client's own CPF
             // and street.
             s.nota[S("frete")] = S("0");
             s.volumes = {Volume()};
         },
         {{"transp/modFrete", "0"},
          {"transp/transporta", kAusente},
          {"transp/vol/qVol", "3"},
          {"transp/vol/esp", "CAIXA"},
          {"transp/vol/nVol", "1 A 3"},
          {"transp/vol/pesoL", "12.500"},
          {"transp/vol/pesoB", "13.250"},
          {"entrega/CPF", "12345678909"},
          {"entrega/xLgr", "Rua A"}}},
        {"transportadora e placa dentro do estado",
         [](auto& s) {
             // Client and carrier are both in SP, so the plate is written. The next case sets the
             // same plate on an interstate sale and expects no veicTransp.
             s.nota[S("frete")] = S("2");
             s.transportadora = Transportadora();
             s.nota[S("placa_transportadora")] = S("ABC1234");
         },
         {{"transp/modFrete", "2"},
          {"transp/transporta/CNPJ", "22333444000190"},
          {"transp/transporta/IE", "222333444555"},
          {"transp/transporta/xMun", "Campinas"},
          {"transp/veicTransp/placa", "ABC1234"},
          {"transp/veicTransp/UF", "SP"}}},
        {"placa numa venda interestadual",
         [](auto& s) {
             // State, city code and city name change together so that the address stays coherent.
             // The sale then becomes interstate, idDest 2.
             s.cliente[S("nome_estado")] = S("RJ");
             s.cliente[S("codigo_cidade")] = S("3304557");
             s.cliente[S("nome_cidade")] = S("Rio de Janeiro");
             s.nota[S("frete")] = S("1");
             s.transportadora = Transportadora();
             s.nota[S("placa_transportadora")] = S("ABC1234");
             // The shares follow from the rates: 100 x (18% - 12%) = 6, and with 100% due to the
             // destination state the origin keeps 0.00.
             s.itens = {{{S("cfop"), 6108},
                         {S("valor_base_uf_dest"), 100},
                         {S("perc_aliq_int_uf_dest"), 18},
                         {S("perc_aliq_uf_envolvidas"), 12},
                         {S("perc_partilha_uf_dest"), 100},
                         {S("total_icms_recolhido_dest"), 6}}};
         },
         {{"total/ICMSTot/vICMSUFDest", "6.00"},
          {"total/ICMSTot/vICMSUFRemet", "0.00"},
          {"det/imposto/ICMSUFDest/pICMSInter", "12.00"},
          {"ide/idDest", "2"},
          {"transp/transporta/xNome", "TRANSPORTES RAPIDOS LTDA"},
          {"transp/veicTransp", kAusente}}},
        {"outro endereço com rua em branco",
         [](auto& s) {
             // Another address is asked for but its street holds just spaces, which counts as
             // blank. The group is then left out; it does not fall back to the client's address.
             s.nota[S("frete")] = S("0");
             s.nota[S("local_entrega")] = 1;
             s.nota[S("endereco_entrega")] = S("  ");
         },
         {{"entrega", kAusente}, {"dest/enderDest/xLgr", "Rua A"}}},
        {"outro endereço preenchido",
         [](auto& s) {
             // The delivery address comes from the note's own columns, while the CPF in the group
             // is still the client's.
             s.nota[S("frete")] = S("0");
             s.nota[S("local_entrega")] = 1;
             s.nota[S("endereco_entrega")] = S("Rua da Entrega");
             s.nota[S("numero_entrega")] = S("77");
             s.nota[S("bairro_entrega")] = S("Vila Nova");
             s.nota[S("codigo_cidade_entrega")] = S("3509502");
             s.nota[S("cidade_entrega")] = S("Campinas");
             s.nota[S("estado_entrega")] = S("SP");
         },
         {{"entrega/CPF", "12345678909"}, {"entrega/xLgr", "Rua da Entrega"}, {"entrega/cMun", "3509502"}}},
        {"consumidor e presencial vazios",
         [](auto& s) {
             // Null columns have their own results: final consumer 1 and presence 9.
             s.nota[S("consumidor")] = QVariant();
             s.nota[S("presencial")] = QVariant();
         },
         {{"ide/indFinal", "1"}, {"ide/indPres", "9"}}},
        {"consumidor normal, pela internet",
         [](auto& s) {
             // The columns store a label that starts with its code, and the document takes that
             // code: "2- Operação Pela Internet" gives 2.
             s.nota[S("consumidor")] = S("0 - Normal");
             s.nota[S("presencial")] = S("2- Operação Pela Internet");
         },
         {{"ide/indFinal", "0"}, {"ide/indPres", "2"}}},
        {"entrada, devolução com chave referenciada",
         [](auto& s) {
             // Stored and written codes differ: "E" becomes tpNF 0, and finalidade 3 becomes
             // finNFe 4. The second reference is empty and must not turn into a refNFe, since the
             // schema check in casos would refuse one without its 44 digits.
             s.nota[S("tipo_se")] = S("E");
             s.nota[S("finalidade")] = 3;
             s.referenciadas = {S("35261211222333000181550010000000011234567890"), S("")};
         },
         {{"ide/tpNF", "0"},
          {"ide/finNFe", "4"},
          {"ide/NFref/refNFe", "35261211222333000181550010000000011234567890"}}},
        {"cupons referenciados e contador",
         [](auto& s) {
             // The same numbers appear in two forms: padded in refECF, 1 as "001" and 123 as
             // "000123", and unpadded in the complementary text. That text begins with ";" because
             // the note has no remarks of its own before the first line break.
             s.cupons = {{{S("ecf"), 1}, {S("coo"), 123}, {S("modelo"), S("2D")}}};
             s.parametros[S("contador_cnpj")] = S("33.444.555/0001-05");
         },
         {{"ide/NFref/refECF/mod", "2D"},
          {"ide/NFref/refECF/nECF", "001"},
          {"ide/NFref/refECF/nCOO", "000123"},
          {"autXML/CNPJ", "33444555000105"},
          {"infAdic/infCpl", ";Trib aprox R$: 13,45 Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123;"
                             "Cumpom Fiscal- Modelo:2D, Numero ECF:1Numero COO:123"}}},
        {"sem cupons: o texto termina na linha do IBPT",
         [](auto& s) { s.nota[S("inf_adicionais")] = S("PEDIDO 55"); },
         {{"infAdic/infCpl",
           "PEDIDO 55;Trib aprox R$: 13,45 Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123;"},
          {"ide/NFref", kAusente},
          {"total/retTrib", kAusente},
          {"total/ISSQNtot", kAusente},
          {"total/ICMSTot/vTotTrib", "13.45"},
          {"emit/CRT", "1"},
          {"emit/CNPJ", "11222333000181"},
          {"emit/IE", "111111111111"},
          {"emit/enderEmit/CEP", "01001000"},
          {"dest/indIEDest", "9"},
          {"ide/idDest", "1"},
          {"ide/dhEmi", "2026-12-18T10:30:00-03:00"},
          {"ide/dhSaiEnt", "2026-12-18T11:00:00-03:00"},
          {"ide/verProc", "4.00"},
          {"ide/tpAmb", "2"}}},
    };
    return casos;
}
} // namespace

// The document of a stored note, built, checked, signed and stored, case by case.
class TstGeracaoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Stands in for the folder where documents are written. It is a pointer so that init can swap
    // in an empty one, which lets tests assert that no file was generated.
    std::unique_ptr<QTemporaryDir> pastaNFe_;
    QTemporaryDir certificados_;
    // The test authority issues the signing certificate in a1_ and also backs the fake server, so
    // client and server share one chain.
    test::CertificadosTeste ca_;
    test::A1Teste a1_;

    // A notice fails the test by default, so a test that expects one must replace aviso. QFAIL
    // inside the lambda returns from the lambda, not from the test function. The code given here
    // is the one drawn for the key.
    nfe::TAmbienteGeracaoNFe Ambiente(QString codigo = S("24681357")) {
        nfe::TAmbienteGeracaoNFe a = test::AmbienteNFe55Teste(a1_, codigo);
        a.aviso = [](const QString& m) { QFAIL(qPrintable(S("aviso inesperado: ") + m)); };
        return a;
    }
    // Points the output at the temporary folder that init has just made, so it must be called from
    // within a test.
    test::CenarioNFe55 Cenario() {
        test::CenarioNFe55 s;
        s.parametros[S("geral_pathnfe")] = pastaNFe_->path();
        return s;
    }
    // A null column comes back as "<nulo>", which keeps it distinct from an empty text. The number
    // is bound as a parameter, but a column name cannot be, so it is put into the SQL text; pass
    // literal names.
    QString Coluna(qint64 numero, const char* coluna) {
        return db_->conn()
            .exec(S("select coalesce(%1::text, '<nulo>') from nota1 where numero = :n").arg(S(coluna)),
                  {{S("n"), numero}})
            .text(0, 0);
    }

    // The notes of the golden files: 0 cash with coupons, 1 term with installments and ST, 2 an
    // interstate consumer with a service.
    test::CenarioNFe55 CenarioGolden(int nota) {
        test::CenarioNFe55 s = Cenario();
        // Removes the folder that Cenario has just set, so these notes are also built by GeraNFe
        // in autorizadoPelaAutoridade without that parameter.
        s.parametros.remove(S("geral_pathnfe"));
        s.parametros[S("contador_cnpj")] = S("33.444.555/0001-05");
        // Used by the third note alone, which stores a product at once, before the caller stores
        // the note itself.
        auto& c = db_->conn();
        if (nota == 0) {
            // The empty map keeps the base item as it is; the second item adds another 100. The
            // payments below match: 150 + 60 - 10 = 200.
            s.itens = {{}, {{S("nome_produto"), S("CAMISETA POLO")}, {S("qtd"), 1}, {S("valor_un"), 100}}};
            s.nota[S("frete")] = S("0");
            s.nota[S("dinheiro")] = 150;
            s.nota[S("cartao")] = 60;
            s.nota[S("troco")] = 10;
            s.nota[S("inf_adicionais")] = S("PEDIDO 55 - ENTREGAR PELA MANHÃ");
            s.cupons = {{{S("ecf"), 1}, {S("coo"), 123}, {S("modelo"), S("2D")}},
                        {{S("ecf"), 2}, {S("coo"), 4567}, {S("modelo"), S("2B")}}};
            s.volumes = {Volume()};
        } else if (nota == 1) {
            // Regime normal: ICMS 18% with substitution on a 140% base, IPI 10%.
            s.parametros[S("geral_regimecrt")] = S("2");
            // The base client is a person with a CPF. The null clears it so that the company is
            // identified by its CNPJ.
            s.cliente = {{S("pessoa"), S("J")},       {S("cnpj"), S("44.555.666/0001-07")},
                         {S("cpf"), QVariant()},      {S("nome"), S("COMERCIO DE ROUPAS LTDA")},
                         {S("contribuinte_icms"), 1}, {S("ie"), S("222.333.444.555")}};
            // The amounts are worked out by hand and must agree with the rates: 18% of 100 is 18,
            // 18% of the substitution base 140 is 25.20, and 10% of 100 is 10.
            s.itens = {{{S("cfop"), 5401},
                        {S("cst_icms"), S("010")},
                        {S("icms"), 18},
                        {S("base_icms"), 100},
                        {S("valor_icms"), 18},
                        {S("icms_subst"), 140},
                        {S("porc_subst"), 18},
                        {S("base_subs"), 140},
                        {S("valor_subs"), S("25.20")},
                        {S("cst_ipi"), S("50")},
                        {S("ipi"), 10},
                        {S("ipi_tipo_calculo"), S("P")},
                        {S("base_ipi"), 100},
                        {S("valor_ipi"), 10},
                        {S("cst_pis"), S("01")},
                        {S("pis"), S("1.65")},
                        {S("cst_cofins"), S("01")},
                        {S("cofins"), S("7.60")}}};
            s.nota[S("tipo")] = S("1");
            s.nota[S("consumidor")] = S("0 - Normal");
            s.nota[S("frete")] = S("2");
            s.nota[S("placa_transportadora")] = S("ABC1234");
            s.transportadora = Transportadora();
            s.volumes = {Volume()};
            // The header repeats the item's sums, since header and items are checked against each
            // other.
            for (const char* col : {"base_icms", "base_ipi", "valor_produtos"})
                s.nota[S(col)] = 100;
            s.nota[S("valor_icms")] = 18;
            s.nota[S("base_subs")] = 140;
            s.nota[S("icms_subs")] = S("25.20");
            s.nota[S("valor_ipi")] = 10;
            // Products, substitution and IPI add up to the total: 100 + 25.20 + 10 = 135.20. The
            // ICMS of 18 is already inside the price. The two installments below split it, 2 x
            // 67.60.
            s.nota[S("valor_nota")] = S("135.20");
            s.nota[S("dinheiro")] = 0;
            s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), S("67.60")}},
                          {{S("vencimento"), QDate(2027, 2, 17)}, {S("valor"), S("67.60")}}};
        } else {
            // A consumer in RJ: the interstate shares on the product, ISS on the installation.
            test::InsereProduto(c, 2, S("INSTALACAO"), {{S("classifica_origem"), S("0 - Nacional")}});
            s.cliente = {{S("nome_estado"), S("RJ")},
                         {S("codigo_cidade"), S("3304557")},
                         {S("nome_cidade"), S("Rio de Janeiro")},
                         {S("cep"), S("20010-000")}};
            // The product carries the interstate shares of 6, as in the edge case above. The
            // service refers to the product 2 stored just before, clears the ICMS code inherited
            // from the base item and is taxed with ISS instead.
            s.itens = {{{S("cfop"), 6108},
                        {S("valor_base_uf_dest"), 100},
                        {S("perc_aliq_int_uf_dest"), 18},
                        {S("perc_aliq_uf_envolvidas"), 12},
                        {S("perc_partilha_uf_dest"), 100},
                        {S("total_icms_recolhido_dest"), 6}},
                       {{S("p_s"), S("S")},
                        {S("codigo_produto"), 2},
                        {S("nome_produto"), S("INSTALACAO")},
                        {S("qtd"), 1},
                        {S("valor_un"), 50},
                        {S("valor_total"), 50},
                        {S("ncm"), S("00")},
                        {S("cfop"), 6933},
                        {S("cst_icms"), QVariant()},
                        {S("cst_issqn"), S("0")},
                        {S("issqn"), 5},
                        {S("codigo_servico"), S("14.01")}}};
            s.nota[S("presencial")] = S("2- Operação Pela Internet");
            s.nota[S("valor_produtos")] = 100;
            s.nota[S("valor_servicos")] = 50;
            s.nota[S("base_iss")] = 50;
            // ISS is 5% of the service value 50, and it is not added to the total: 100 + 50 = 150.
            s.nota[S("valor_iss")] = S("2.50");
            s.nota[S("valor_nota")] = 150;
            s.nota[S("dinheiro")] = 0;
            s.nota[S("cartao")] = 150;
        }
        return s;
    }

private Q_SLOTS:
    // Runs once before the tests. The authority must exist first because it issues the A1
    // certificate. The host name matches the local address of the fake server.
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
    }
    // Runs before each data row as well, so a row does not see the notes, products or files of the
    // one before.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pastaNFe_ = std::make_unique<QTemporaryDir>();
    }
    // Drops the database before the next init creates another. The folder is replaced there
    // instead.
    void cleanup() { db_.reset(); }

    void casos_data() {
        QTest::addColumn<int>("indice");
        // Rows hold an index rather than the case itself, so the closures stay in the static
        // table.
        for (int i = 0; i < Casos().size(); ++i)
            QTest::newRow(Casos()[i].nome) << i;
    }
    // Each document is valid against the schemas (checked before signing and again after), its
    // signature verifies, and it is stored with its key and file.
    void casos() {
        QFETCH(int, indice);
        const Caso& k = Casos()[indice];
        test::CenarioNFe55 s = Cenario();
        // The change has to happen before the note is stored, because GeraNFe reads the note from
        // the database and not from the scenario.
        k.prepara(s);
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        const nfe::TNFeGerada g = nfe::GeraNFe(c, n, 1, Ambiente());
        QVERIFY(g.assinada);
        const QString xml = Coluna(n, "arquivo_gerado");
        QCOMPARE(xml.toUtf8(), g.xml);
        QCOMPARE(Coluna(n, "chave_nfe"), g.chave);
        // Parses the text read back from the column, so the checks below apply to what was stored
        // and not just to what was returned.
        const DocumentoXml d = DocumentoXml::le(xml.toUtf8());
        QVERIFY(EsquemaAceita(d, Esquema::NFe));
        // The signature must refer to the Id of infNFe, which is the access key with "NFe" in
        // front.
        const VerificacaoAssinatura v = VerificaAssinatura(d, S("NFe") + g.chave);
        QVERIFY2(v.valida, qPrintable(v.motivo));
        for (const auto& [caminho, valor] : k.esperado) {
            xmlNodePtr no = No(d, S(caminho));
            // The QByteArray makes this compare the text; two plain pointers would compare
            // addresses.
            if (QByteArray(valor) == kAusente)
                QVERIFY2(!no, caminho);
            else
                QVERIFY2(no && Texto(no) == S(valor), qPrintable(S("%1: %2").arg(S(caminho), Texto(no))));
        }
        const QString nome = Coluna(n, "nome_arquivo");
        // The file name depends on the form: FS-DA gives "NFe" + key + "-NFe.xml", the other cases
        // key + "-nfe.xml".
        const QString esperado = s.parametros.value(S("geral_formaemissao")).toInt() == 4
                                     ? QString(S("NFe") + g.chave + S("-NFe.xml"))
                                     : QString(g.chave + S("-nfe.xml"));
        QCOMPARE(nome, esperado);
        QFile f(pastaNFe_->filePath(S("Gerados/") + nome));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), g.xml);
    }

    // The documents of three notes as written before signing, with a fixed clock and code.
    void golden_data() {
        QTest::addColumn<int>("nota");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("à vista com cupons") << 0 << S("nfe-vista-cupons.xml");
        QTest::newRow("a prazo com parcelas e ST") << 1 << S("nfe-prazo-st.xml");
        QTest::newRow("consumidor de outro estado com serviço") << 2 << S("nfe-interestadual-servico.xml");
    }
    // Calls the building steps directly instead of GeraNFe, so nothing is signed or stored and the
    // bytes can be compared with a fixed file.
    void golden() {
        QFETCH(int, nota);
        QFETCH(QString, arquivo);
        auto& c = db_->conn();
        const test::CenarioNFe55 s = CenarioGolden(nota);
        const qint64 n = test::GravaNotaNFe55(c, s);
        nfe::TEntradaMontagemNFe e;
        // Time, IBPT key and drawn code all end up in the document, so they are pinned. The zone
        // is a fixed offset of three hours behind UTC, independent of the machine's settings.
        e.agora = QDateTime(QDate(2026, 12, 18), QTime(10, 30), QTimeZone(-3 * 3600));
        e.chaveIbpt = S("ABC123");
        e.sorteiaCodigo = [] { return S("24681357"); };
        const nfe::TNFeMontada m = nfe::MontaNFe(c, n, e);
        nfe::ConfereTotaisNFe(m.totais);
        DocumentoXml d = EscreveNFe(m.nfe);
        // The comparison comes before the next step, which changes d by adding the signature
        // placeholder.
        TULVAR_COMPARE_GOLDEN(d.bytes(), arquivo);
        // The schema requires a Signature element, so an unsigned document needs the placeholder
        // to be validated.
        InserePlaceholderAssinatura(d, IdNFe(ChaveDe(m.nfe)));
        ValidaEsquema(d, Esquema::NFe);
    }

    // The payment entries in order, ticket among them.
    void pagamentosEmOrdem() {
        // The two kinds of cheque merge into one entry 02 of 5 + 5 = 10.00, and the entries come
        // in ascending code order. Less the change they pay the note: 50 + 10 + 30 + 10 + 5 - 5 =
        // 100.
        test::CenarioNFe55 s = Cenario();
        s.nota[S("dinheiro")] = 50;
        s.nota[S("cheque_bom")] = 5;
        s.nota[S("cheque_pre")] = 5;
        s.nota[S("cartao")] = 30;
        s.nota[S("ticket")] = 10;
        s.nota[S("outros")] = 5;
        s.nota[S("troco")] = 5;
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        const DocumentoXml d = DocumentoXml::le(nfe::GeraNFe(c, n, 1, Ambiente()).xml);
        QStringList pagos;
        for (xmlNodePtr p : Filhos(No(d, S("pag")), "detPag"))
            pagos << Texto(Primeiro(p, "tPag")) + u'=' + Texto(Primeiro(p, "vPag"));
        QCOMPARE(pagos,
                 QStringList({S("01=50.00"), S("02=10.00"), S("04=30.00"), S("11=10.00"), S("99=5.00")}));
    }

    // DPEC builds and stops: nothing is signed, stored or asked.
    void dpecNaoGuardaNemPergunta() {
        test::CenarioNFe55 s = Cenario();
        s.parametros[S("geral_formaemissao")] = 3;
        s.nota[S("justificacontingencia")] = S("SEM CONEXAO COM A SEFAZ");
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        const nfe::TNFeGerada g = nfe::GeraNFe(c, n, 1, Ambiente());
        QVERIFY(!g.assinada);
        // The emission type follows 34 digits of the key: state 2, year and month 4, CNPJ 14,
        // model 2, series 3 and number 9. Stored form 3 gives 4 there, so the key is built even
        // though it is not stored.
        QCOMPARE(g.chave.mid(34, 1), S("4"));
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("<nulo>"));
        QCOMPARE(Coluna(n, "chave_nfe"), S("<nulo>"));
        // Either outcome is accepted: the folder was not created, or it was created and left
        // empty.
        QVERIFY(!QDir(pastaNFe_->filePath(S("Gerados"))).exists() ||
                QDir(pastaNFe_->filePath(S("Gerados"))).isEmpty());
        // An empty question means there is nothing to ask the user. The other forms get a text
        // that fits the next step, printing for 4 and transmission for 0.
        QVERIFY(nfe::PerguntaGeracao(3).isEmpty());
        QCOMPARE(nfe::PerguntaGeracao(4),
                 S("Nota Fiscal Gerada Em Contingencia FS-DA\rDeseja IMPRIMIR esta NFe Agora?"));
        QCOMPARE(nfe::PerguntaGeracao(0),
                 S("Nota Fiscal Gerada Com Sucesso\rDeseja Transmitir esta NFe Agora?"));
    }

    // The first build never takes the number as its code; a rebuild keeps the stored key, also
    // when the code would be drawn differently, and the key changes only with the month.
    void codigoDaChave() {
        test::CenarioNFe55 s = Cenario();
        // The note number equals the first code drawn below, which forces the clash.
        s.numero = 24681357;
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        int sorteios = 0;
        nfe::TAmbienteGeracaoNFe a = Ambiente();
        // The first draw repeats the note number and must be rejected; the second is accepted. The
        // counter proves that exactly two draws took place.
        a.sorteiaCodigo = [&] { return ++sorteios == 1 ? S("24681357") : S("11112222"); };
        const nfe::TNFeGerada primeira = nfe::GeraNFe(c, n, 1, a);
        QCOMPARE(sorteios, 2);
        // The eight digits of the code stand right after the emission type, at positions 35 to 42.
        QCOMPARE(primeira.chave.mid(35, 8), S("11112222"));
        // This environment would draw 99998888, so an equal key shows that the code came from the
        // stored note.
        const nfe::TNFeGerada segunda = nfe::GeraNFe(c, n, 1, Ambiente(S("99998888")));
        QCOMPARE(segunda.chave, primeira.chave);
        // Without the key column, the stored document's Id gives the code.
        c.exec(S("update nota1 set chave_nfe = null where numero = :n"), {{S("n"), n}});
        // The build stores the key again, so the column is filled once more for the next step.
        QCOMPARE(nfe::GeraNFe(c, n, 1, Ambiente(S("99998888"))).chave, primeira.chave);
        // Moving the emission to January 2027 changes the year and month in the key, positions 2
        // to 5, to 2701. The code 11112222 is kept even so.
        c.exec(S("update nota1 set emissao = '2027-01-04' where numero = :n"), {{S("n"), n}});
        const QString janeiro = nfe::GeraNFe(c, n, 1, Ambiente(S("99998888"))).chave;
        QCOMPARE(janeiro.mid(35, 8), S("11112222"));
        QCOMPARE(janeiro.mid(2, 4), S("2701"));
        QVERIFY(janeiro != primeira.chave);
    }

    // A header changed behind its items is refused before anything is signed or stored.
    void totaisConferidos_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        // A changed valor_nota moves the total quoted in the message and leaves the sum at 100,00.
        // The other two rows keep the total and move the sum: 90 in products gives 110,00 and 7 of
        // ICMS gives 93,00.
        QTest::newRow("valor_nota")
            << S("valor_nota") << S("1234.56")
            << S("Total da NFe (R$ 1.234,56) difere da soma dos seus valores (R$ 100,00)");
        QTest::newRow("valor_produtos")
            << S("valor_produtos") << S("90")
            << S("Total da NFe (R$ 100,00) difere da soma dos seus valores (R$ 110,00)");
        QTest::newRow("valor_icms")
            << S("valor_icms") << S("7")
            << S("Total da NFe (R$ 100,00) difere da soma dos seus valores (R$ 93,00)");
    }
    void totaisConferidos() {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        test::CenarioNFe55 s = Cenario();
        s.nota[coluna] = valor;
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        // Puts a known text in the column, so that an untouched document can be told from one that
        // was overwritten or cleared.
        c.exec(S("update nota1 set arquivo_gerado = 'antes' where numero = :n"), {{S("n"), n}});
        try {
            nfe::GeraNFe(c, n, 1, Ambiente());
            // Reached just when no Failure was thrown, and ends the test there.
            QFAIL("construída");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), mensagem);
        }
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("antes"));
        QCOMPARE(Coluna(n, "chave_nfe"), S("<nulo>"));
        QVERIFY(!QDir(pastaNFe_->filePath(S("Gerados"))).exists() ||
                QDir(pastaNFe_->filePath(S("Gerados"))).isEmpty());
    }

    // A CEP that is not a number names its field and party.
    void cepQueNaoENumero_data() {
        QTest::addColumn<bool>("emitente");
        QTest::addColumn<QString>("mensagem");
        // The issuer's CEP is a general parameter, so its message names that setting. The client's
        // message has a %1 for the client's code, which is known once the note is stored.
        QTest::newRow("emitente")
            << true << S("O CEP do emitente (Parâmetros Gerais, CEP) não é um número: \"01A01-000\".");
        QTest::newRow("cliente") << false << S("O CEP do cliente %1 não é um número: \"01A01-000\".");
    }
    void cepQueNaoENumero() {
        QFETCH(bool, emitente);
        QFETCH(QString, mensagem);
        test::CenarioNFe55 s = Cenario();
        (emitente ? s.parametros : s.cliente)[emitente ? S("emitente_cep") : S("cep")] = S("01A01-000");
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        // The client gets its code while the note is being stored, so it is read back to complete
        // the expected message.
        const qint64 cliente = c.exec(S("select codigo_cliente from nota1 where numero = :n"), {{S("n"), n}})
                                   .integer(0, 0)
                                   .value_or(0);
        try {
            nfe::GeraNFe(c, n, 1, Ambiente());
            QFAIL("construída");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), emitente ? mensagem : mensagem.arg(cliente));
        }
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("<nulo>"));
    }

    // The carrier that cannot be read is told and the build goes on without it.
    void transportadoraIlegivel() {
        test::CenarioNFe55 s = Cenario();
        s.nota[S("frete")] = S("2");
        s.transportadora = Transportadora();
        auto& c = db_->conn();
        const qint64 n = test::GravaNotaNFe55(c, s);
        // Renaming the table after the note is stored makes the carrier lookup itself fail, which
        // is not the same as a carrier that is not found. The database is replaced for the next
        // test, so the name need not be restored.
        c.exec(S("alter table transportadoras rename to transportadoras_fora"));
        QStringList avisos;
        nfe::TAmbienteGeracaoNFe a = Ambiente();
        // Replaces the default handler, which would fail the test, and collects the notices so
        // that exactly one can be required.
        a.aviso = [&](const QString& m) { avisos << m; };
        const DocumentoXml d = DocumentoXml::le(nfe::GeraNFe(c, n, 1, a).xml);
        QCOMPARE(avisos, QStringList{S("Ocorreu Algum erro Na Busca Pela Transportadora na Base de Dados!")});
        QCOMPARE(Texto(No(d, S("transp/modFrete"))), S("2"));
        QVERIFY(!No(d, S("transp/transporta")));
    }

    // The complementary text as the layout's step writes it, blanks included.
    void textoComplementar() {
        // Decimal takes the digits and the number of decimals, so 123456 with 2 is 1.234,56. The
        // lines are joined with "\n" here; in the finished document of the cases above the breaks
        // appear as ";".
        QCOMPARE(nfe::TextoComplementarNFe(S("OBS"), Decimal(123456, 2), Decimal(1800, 2), S("5oi7eW"),
                                           S("Cumpom Fiscal- Modelo:2B, Numero ECF:2Numero COO:7")),
                 S("OBS\nTrib aprox R$: 1.234,56 Federal e 18,00 Estadual  -    Fonte: IBPT   5oi7eW\n"
                   "Cumpom Fiscal- Modelo:2B, Numero ECF:2Numero COO:7"));
        // Empty parts still leave their line breaks, so the IBPT line stays the second one.
        QCOMPARE(nfe::TextoComplementarNFe({}, Decimal(), Decimal(), S("5oi7eW"), {}),
                 S("\nTrib aprox R$: 0,00 Federal e 0,00 Estadual  -    Fonte: IBPT   5oi7eW\n"));
    }

    // A document built here is authorised by the fake authority through the NF-e client.
    void autorizadoPelaAutoridade_data() {
        QTest::addColumn<int>("nota");
        // Negative numbers choose variations of the base scenario, and 0 to 2 the notes of
        // CenarioGolden.
        QTest::newRow("a prazo com desconto e volumes") << -1;
        QTest::newRow("à vista sem valor algum") << -2;
        QTest::newRow("à vista com cupons") << 0;
        QTest::newRow("a prazo com parcelas e ST") << 1;
        QTest::newRow("consumidor de outro estado com serviço") << 2;
    }
    void autorizadoPelaAutoridade() {
        QFETCH(int, nota);
        auto& c = db_->conn();
        test::CenarioNFe55 s = nota >= 0 ? CenarioGolden(nota) : Cenario();
        // Discount, total and installment move together: 100 - 10 = 90, due in one installment of
        // 90.
        if (nota == -1) {
            s.nota[S("frete")] = S("0");
            s.nota[S("tipo")] = S("1");
            s.nota[S("desconto")] = S("10");
            s.nota[S("valor_nota")] = S("90");
            s.parcelas = {{{S("vencimento"), QDate(2027, 1, 18)}, {S("valor"), 90}}};
            s.volumes = {Volume()};
        } else if (nota == -2) {
            s.nota[S("dinheiro")] = 0;
        }
        const qint64 n = test::GravaNotaNFe55(c, s);
        const nfe::TNFeGerada g = nfe::GeraNFe(c, n, 1, Ambiente());
        // Built from the same test authority as the client's configuration, so that the two ends
        // can accept each other's certificates.
        test::FakeSefaz sefaz(ca_);
        ConfiguracaoNFe cfg = test::ConfiguracaoNFeTeste(sefaz, ca_);
        cfg.modelo = 55;
        // The client uses the certificate from the environment that also signs the document.
        ClienteNFe cliente(cfg, Ambiente().certificado());
        const RetornoNFe r = cliente.autoriza(g.xml, 1);
        QVERIFY2(r.autorizada(), qPrintable(QString::number(r.cStat) + u' ' + r.xMotivo));
        // Compares the whole list, so the authority must have authorised this key once and no
        // other.
        QCOMPARE(sefaz.autorizadas(), QStringList{g.chave});
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstGeracaoNFe)
#include "tst_geracaonfe.moc"
