// The NF-e file import: a document another program wrote (the model-55 test builder's, signed or
// not) becomes the store's note with its customer, products, items, installments, references and
// coupons, in one transaction; each refusal and each failure leaves the database as it was; the
// editor's button imports, shows, builds and signs the note.

#include "nfe/GeracaoNFe.h"
#include "nfe/ImportacaoClienteNFe.h"
#include "nfe/ImportacaoNFe.h"
#include "nfe/ImportacaoNFeEditor.h"
#include "nfe/uFrmEmitirNFE.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/Emissao.h"
#include "platform/fiscal/Esquemas.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <functional>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

// Decodes as UTF-8, so the accented messages and column values below compare exactly.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// One day after the document's emission of 18 December, so a date wrongly taken from today instead
// of from the file would show in the comparisons.
const QDate kHoje(2026, 12, 19);

// The file another program wrote: two items of the builder (CSOSN 102, PIS/COFINS 99), a
// customer of another state, two installments on store credit, a referenced key and a coupon.
NFe Documento(qint64 numero = 77) {
    // Emitted at nine in the morning with an explicit -03:00 offset, so the date does not depend
    // on the time zone of the machine running the test.
    NFe n = test::NFe55Teste(2, numero, QDateTime(QDate(2026, 12, 18), QTime(9, 0), QTimeZone(-3 * 3600)));
    // Pinned so that the access key is predictable; the editor's test later finds these eight
    // digits inside the key.
    n.ide.cNF = S("13572468");
    return n;
}

// Every table the import may write, to compare before and after.
QString Foto(db::Connection& c) {
    // Begins with the note tables and adds customers and products, one line per row. Casting the
    // whole row to text catches a change in any column, and the sorting keeps the physical row
    // order out of the comparison.
    QString f = test::FotoNotasNFe(c);
    for (const char* t : {"clientes", "produtos"}) {
        const auto r = c.exec(S("select t::text from %1 t order by 1").arg(S(t)));
        for (int i = 0; i < r.rows(); ++i)
            f += r.text(i, 0) + u'\n';
    }
    return f;
}

// Gives the first column of the first row. The marker for an empty result keeps a missing row from
// passing as an empty value.
QString Um(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    const auto r = c.exec(sql, p);
    return r.isEmpty() ? S("<nenhum>") : r.text(0, 0);
}

// One record of the text layout: the id, then each field followed by "|".
QByteArray Reg(const char* id, const QStringList& campos = {}) {
    // For example, Reg("C02", {"11222333000181"}) gives "C02|11222333000181|" and Reg("N") gives
    // "N|". An empty field still writes its "|", which holds the place of the fields after it.
    QString l = QString::fromLatin1(id) + u'|';
    for (const QString& c : campos)
        l += c + u'|';
    return l.toUtf8() + '\n';
}

// A note in the text layout as another program writes it: one item with a code of its own, a
// customer of the store's state, paid in cash with change.
QByteArray Txt(const QByteArray& extra = {}, const QByteArray& linhaZ = {}) {
    QByteArray t = Reg("NOTAFISCAL", {S("1")});
    t += Reg("A", {S("4.00"), QString(), QString()});
    // Fields are known by position alone, so the empty strings are needed: without them the later
    // values would shift into the wrong fields.
    t += Reg("B", {S("35"),
                   S("24682468"),
                   S("VENDA"),
                   S("55"),
                   S("1"),
                   S("88"),
                   S("2026-12-18T09:00:00-03:00"),
                   QString(),
                   S("1"),
                   S("1"),
                   S("3550308"),
                   S("1"),
                   S("1"),
                   QString(),
                   S("2"),
                   S("1"),
                   S("1"),
                   S("1"),
                   QString(),
                   S("0"),
                   S("Outro 1.0"),
                   QString(),
                   QString()});
    t += Reg("C", {S("EMPRESA TESTE LTDA"), S("Loja Teste"), S("111111111111"), QString(), QString(),
                   QString(), S("1")});
    t += Reg("C02", {S("11222333000181")});
    t += Reg("C05", {S("Rua das Flores"), S("100"), QString(), S("Centro"), S("3550308"), S("Sao Paulo"),
                     S("SP"), S("01001000"), S("1058"), S("BRASIL"), QString()});
    t += Reg("E", {S("JOSE DE SOUZA"), S("9"), QString(), QString(), QString(), S("jose@example.com")});
    t += Reg("E03", {S("98765432100")});
    t += Reg("E05", {S("Rua B"), S("20"), QString(), S("Vila"), S("3550308"), S("Sao Paulo"), S("SP"),
                     S("04001000"), S("1058"), S("BRASIL"), S("1144445555")});
    t += extra;
    t += Reg("H", {S("1"), QString()});
    // The amounts agree across the records: 3.0000 at 4.50 gives 13.50, the same value as the
    // totals below and as the 15.00 paid less 1.50 of change.
    t += Reg("I", {S("ABC-7"), S("SEM GTIN"), S("CANETA AZUL"), S("96081000"), QString(),  QString(),
                   S("5102"),  S("CX"),       S("3.0000"),      S("4.50"),     S("13.50"), S("SEM GTIN"),
                   S("CX"),    S("3.0000"),   S("4.50"),        QString(),     QString(),  QString(),
                   QString(),  S("1"),        QString(),        QString(),     QString()});
    t += Reg("M", {QString()});
    t += Reg("N") + Reg("N10d", {S("0"), S("102")});
    t += Reg("Q") + Reg("Q04", {S("07")}) + Reg("S") + Reg("S04", {S("07")});
    t += Reg("W");
    QStringList w02;
    // Fills 23 fields: positions 8 and 18, counted from 0, hold 13.50, the others up to 18 hold
    // 0.00, and the last four stay empty.
    for (int i = 0; i < 23; ++i)
        w02 << (i == 8 || i == 18 ? S("13.50") : i < 19 ? S("0.00") : QString());
    t += Reg("W02", w02);
    t += Reg("X", {S("9")});
    t += Reg("Y", {S("1.50")});
    t += Reg("YA", {S("0"), S("01"), S("15.00"), QString(), QString(), QString(), QString(), QString()});
    t += linhaZ.isEmpty() ? Reg("Z", {QString(), S("PEDIDO 9")}) : linhaZ;
    return t;
}

} // namespace

// Runs the import by three routes: documents passed straight to ImportaNFe, files read with
// LeArquivoNFe, and the editor's own importer. Each test and each data row gets a fresh database,
// and the outcome is checked in the tables rather than in returned objects.
class TstImportacaoNFe : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;
    // Shared by the whole run: it holds the certificate and the files the tests write. A file name
    // used again replaces the earlier content.
    QTemporaryDir dir_;
    test::A1Teste a1_;
    // What the import told the user, in order, kept apart from the questions below so that a test
    // can require one and rule out the other.
    QStringList alertas_;
    QStringList perguntas_;
    // The reply given to each question, where true means yes. init sets it back to true, and
    // recusas turns it off.
    bool resposta_ = true;

    db::Connection& c() { return db_->conn(); }

    // The environment the import runs in, with its messages collected instead of shown. The
    // lambdas refer to this object, so changing resposta_ after the context is built still takes
    // effect.
    nfe::TContextoImportacaoNFe Contexto() {
        nfe::TContextoImportacaoNFe x;
        // Written with punctuation although files carry bare digits, as record C02 of the text
        // layout does, so the import has to match the two forms.
        x.cnpjEmpresa = S("11.222.333/0001-81");
        x.hoje = [] { return kHoje; };
        x.alerta = [this](const QString& m) { alertas_ << m; };
        x.pergunta = [this](const QString& m) {
            perguntas_ << m;
            return resposta_;
        };
        return x;
    }

    // Writes the document out as XML and reads it back before importing, so the import sees what a
    // file would really give and not the object built by the test.
    std::optional<qint64> Importa(const NFe& n, nfe::TContextoImportacaoNFe x) {
        return nfe::ImportaNFe(c(), LeNFe(EscreveNFe(n).bytes()), x);
    }
    std::optional<qint64> Importa(const NFe& n) { return Importa(n, Contexto()); }

    // The file is flushed and closed when f goes out of scope, so the returned path can be read at
    // once.
    QString Arquivo(const QString& nome, const QByteArray& bytes) {
        const QString p = dir_.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const auto ca = test::CertificadosTeste::cria(dir_.path());
        // The authority is needed only to issue the A1 certificate, so it stays local while a1_ is
        // kept for the tests that sign.
        a1_ = test::CriaA1Teste(ca, dir_.filePath(S("a1.pfx")));
    }
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // Removes the parameters already in the database so that the row inserted next is the one
        // that counts.
        c().exec(S("delete from parametros_nota"));
        test::InsereLinha(c(), S("parametros_nota"), test::ParametrosNFe55Base(1, 1));
        // Adds operation code 1 only when it is absent, which avoids a duplicate. The items below
        // are expected to carry codigo_cfop 1.
        if (c().exec(S("select 1 from configuracao_cfop where codigo = 1")).isEmpty())
            c().exec(S("insert into configuracao_cfop (codigo, cfop) values (1, 5102)"));
        // The test object is shared by all the tests, so what one recorded must not reach the
        // next.
        alertas_.clear();
        perguntas_.clear();
        resposta_ = true;
    }
    void cleanup() { db_.reset(); }

    // What the file's header, customer, payment, items and references become.
    void documentoInteiro() {
        NFe n = Documento();
        // Postal code and phone are set as bare digits to show the stored format: "01310-100" and
        // "(21)3333-4444".
        n.dest->enderDest->CEP = S("01310100");
        n.dest->enderDest->fone = S("2133334444");
        n.dest->IE = S("ISENTO");
        n.dest->email = S("maria@example.com");
        // The import returns the number found in the file, not one taken from the store's own
        // sequence.
        QCOMPARE(Importa(n), std::optional<qint64>(77));
        QVERIFY(alertas_.isEmpty());
        // Both dates must be 18 December, from the file, although today is the 19th here. The key
        // must equal the one computed from the document.
        QCOMPARE(
            test::LinhasConsulta(
                c(), S("select status, chave_nfe, natureza, tipo_se, finalidade, frete, consumidor, "
                       "presencial, emissao, data_saida, tipo, valor_nota, valor_produtos, nome_cliente, "
                       "inf_adicionais from nota1 where numero = 77 and loja = 1")),
            QStringList{S("Arquivo Importado|") + ChaveDe(n) +
                        S("|VENDA DE MERCADORIA|S|0|0|1- Consumidor Final|1- Operação Presencial|2026-12-"
                          "18|2026-12-18|1|200.00|200.00|MARIA DA SILVA|PEDIDO 55;Trib aprox R$: 13,45 "
                          "Federal e 18,00 Estadual  -    Fonte: IBPT   ABC123;")});
        QCOMPARE(
            test::LinhasConsulta(c(),
                                 S("select cpf, pessoa, cep, telefone, sexo, nome_estado, codigo_estado, "
                                   "codigo_cidade, contribuinte_icms, email from clientes c join nota1 n "
                                   "on n.codigo_cliente = c.codigo where n.numero = 77")),
            QStringList{S("123.456.789-09|F|01310-100|(21)3333-4444|M|RJ|33|3304557|9|maria@example.com")});
        // The due dates fall 30 and 60 days after the emission of 18 December, and the two halves
        // of 100.00 add up to the note's 200.00. Ordering by pk also checks that the file's order
        // is kept.
        QCOMPARE(test::LinhasConsulta(
                     c(), S("select vencimento, valor, loja from nota3 where numero = 77 order by pk")),
                 (QStringList{S("2027-01-17|100.00|1"), S("2027-02-16|100.00|1")}));
        QCOMPARE(
            test::LinhasConsulta(c(), S("select codigo_produto, nome_produto, qtd, valor_un, valor_total, "
                                        "cst_icms, cst_pis, cst_cofins, cfop, codigo_cfop, loja from nota2 "
                                        "where numero = 77 order by pk")),
            (QStringList{S("1000|Produto de teste 1|2.0000|50.000000|100.0000|102|99|99|6108|1|1"),
                         S("1001|Produto de teste 2|2.0000|50.000000|100.0000|102|99|99|6108|1|1")}));
        QCOMPARE(
            test::LinhasConsulta(c(), S("select nfe_referenciada from nota_referenciadas where numero = 77")),
            QStringList{S("35261211222333000181550010000000011234567890")});
        QCOMPARE(test::LinhasConsulta(c(), S("select ecf, coo, modelo from nota4 where numero = 77")),
                 QStringList{S("1|4567|2D")});
        // A product the store did not have takes the item's unit price of 50.000 as cost and as
        // both sale prices. Its stock remains zero, so importing a note does not move goods.
        QCOMPARE(
            test::LinhasConsulta(c(),
                                 S("select codigo, custo, preco_vista, preco_prazo, codigo_perfil_fiscal, "
                                   "estoque from produtos order by codigo")),
            (QStringList{S("1000|50.000|50.000|50.000|1|0.000"), S("1001|50.000|50.000|50.000|1|0.000")}));
    }

    // The import's cases: each changes the file or the store before the import and checks the rows.
    void casos_data() {
        QTest::addColumn<int>("caso");
        // The number given here picks the branch of the switch in casos, so a new row needs a
        // matching case.
        QTest::newRow("re-importação substitui os filhos") << 0;
        QTest::newRow("código ABC-1 criado e achado de novo") << 1;
        QTest::newRow("CEST 0000000 não é gravado") << 2;
        QTest::newRow("códigos PIS 01 COFINS 49 IPI 50") << 3;
        QTest::newRow("regime normal: 0 + CST") << 4;
        QTest::newRow("produto e cliente existentes guardam o seu") << 5;
        QTest::newRow("pagamento à vista com troco") << 6;
        QTest::newRow("sem pagamento") << 7;
        QTest::newRow("partilha do estado de destino") << 8;
    }
    void casos() {
        QFETCH(int, caso);
        // Each branch starts from the same valid document and changes what it is testing, keeping
        // totals and payments in step with the items.
        NFe n = Documento();
        switch (caso) {
        case 0: {
            // Stores the complete document first, with two items and two installments, so that the
            // smaller second version has something to replace.
            QVERIFY(Importa(n));
            n.det.removeLast();
            // Decimal takes the unscaled digits and the number of decimals, so (10000, 2) is
            // 100.00. With one item left, the product total, note total, installment and payment
            // all have to drop to that value.
            n.total.vProd = n.total.vNF = Decimal(10000, 2);
            n.cobr->dup.removeLast();
            n.cobr->dup[0].vDup = Decimal(10000, 2);
            n.pag[0].vPag = Decimal(10000, 2);
            QVERIFY(Importa(n));
            // The list holds one question, so the first import, which found no earlier note, asked
            // nothing.
            QCOMPARE(perguntas_,
                     QStringList{S("Já existe uma nota Com este número, deseja atualizar seus dados")});
            // Adding without deleting would leave three items, the two old ones and the new one.
            // The installments would also be three, and the coupons and references two each.
            QCOMPARE(Um(c(), S("select count(*) from nota2 where numero = 77")), S("1"));
            QCOMPARE(Um(c(), S("select count(*) from nota3 where numero = 77")), S("1"));
            QCOMPARE(Um(c(), S("select count(*) from nota4 where numero = 77")), S("1"));
            QCOMPARE(Um(c(), S("select count(*) from nota_referenciadas where numero = 77")), S("1"));
            QCOMPARE(Um(c(), S("select valor_nota from nota1 where numero = 77")), S("100.00"));
            // The second import found the customer it had created the first time instead of adding
            // another.
            QCOMPARE(Um(c(), S("select count(*) from clientes")), S("1"));
            break;
        }
        case 1: {
            c().exec(S("delete from numeros"));
            // Narrows the pool of numbers to 1 through 10 and, with product 1 already there, makes
            // 2 the expected code of the new product.
            c().exec(S("insert into numeros (numero) select generate_series(1, 10)"));
            test::InsereProduto(c(), 1, S("JA EXISTE"));
            // A code with letters cannot be the product's numeric code, so it has to be kept in
            // codigo_importado, beside the number the store assigns.
            n.det[0].cProd = S("ABC-1");
            QVERIFY(Importa(n));
            QCOMPARE(test::LinhasConsulta(c(), S("select codigo, codigo_importado from produtos where "
                                                 "codigo_importado is not null")),
                     QStringList{S("2|ABC-1")});
            QCOMPARE(
                Um(c(), S("select codigo_produto || '|' || codigo_importado from nota2 where numero = 77 "
                          "order by pk")),
                S("2|ABC-1"));
            // The same file again: the product must now be found by its codigo_importado, so the
            // count stays at one and the item still points to code 2.
            QVERIFY(Importa(n));
            QCOMPARE(Um(c(), S("select count(*) from produtos where codigo_importado = 'ABC-1'")), S("1"));
            QCOMPARE(Um(c(), S("select codigo_produto from nota2 where numero = 77 order by pk")), S("2"));
            break;
        }
        case 2:
            // The product already has a CEST of its own, which the file's row of zeros must not
            // overwrite. The note's item is left null instead of storing the zeros.
            test::InsereProduto(c(), 1000, S("ANTIGO"), {{S("cest"), S("1234567")}});
            n.det[0].CEST = S("0000000");
            QVERIFY(Importa(n));
            QCOMPARE(Um(c(), S("select cest from produtos where codigo = 1000")), S("1234567"));
            QCOMPARE(Um(c(), S("select coalesce(cest, '<nulo>') from nota2 where codigo_produto = 1000")),
                     S("<nulo>"));
            break;
        case 3:
            // PIS is 1.65% of 100.00, which gives 1.65. COFINS has its own code and no amounts, so
            // mixing up the two groups would show in the stored columns.
            n.det[0].pis = PisCofinsItem{S("01"), Decimal(10000, 2), Decimal(165, 2), Decimal(165, 2)};
            n.det[0].cofins = PisCofinsItem{S("49"), Decimal(), Decimal(), Decimal()};
            n.det[0].ipi = IpiItem{S("999"),        S("50"), false, Decimal(10000, 2),
                                   Decimal(500, 2), {},      {},    Decimal(500, 2)};
            n.total.vIPI = Decimal(500, 2);
            n.total.vPIS = Decimal(165, 2);
            // IPI is charged on top of the price, so 5% of 100.00 raises the note from 200.00 to
            // 205.00. The second installment and the payment rise by the same 5.00. PIS is already
            // inside the price and does not change the total.
            n.total.vNF = n.total.vNF + Decimal(500, 2);
            n.cobr->dup[1].vDup = n.cobr->dup[1].vDup + Decimal(500, 2);
            n.pag[0].vPag = n.total.vNF;
            QVERIFY(Importa(n));
            QCOMPARE(test::LinhasConsulta(
                         c(), S("select cst_pis, base_pis, pis, valor_pis, cst_cofins, cst_ipi, "
                                "base_ipi, ipi, valor_ipi from nota2 where codigo_produto = 1000")),
                     QStringList{S("01|100.00|1.65|1.65|49|50|100.00|5.00|5.00")});
            break;
        case 4:
            // Under the normal regime the item has a two-digit CST in place of a CSOSN. It is
            // stored with a leading 0, so "00" becomes "000", while the second item keeps its
            // "102". The tax is 12% of 100.00.
            n.emit.CRT = 3;
            // Starts from an empty group so that the CSOSN set by the builder does not remain next
            // to the CST.
            n.det[0].icms = IcmsItem{};
            n.det[0].icms.CST = S("00");
            n.det[0].icms.vBC = Decimal(10000, 2);
            n.det[0].icms.pICMS = Decimal(1200, 2);
            n.det[0].icms.vICMS = Decimal(1200, 2);
            n.total.vBC = Decimal(10000, 2);
            n.total.vICMS = Decimal(1200, 2);
            QVERIFY(Importa(n));
            QCOMPARE(
                test::LinhasConsulta(c(), S("select cst_icms, base_icms, icms, valor_icms from nota2 where "
                                            "numero = 77 order by pk")),
                (QStringList{S("000|100.00|12.00|12.00"), S("102|0.00|0.00|0.00")}));
            break;
        case 5: {
            // An existing product keeps its cost and its two prices, while its name and NCM are
            // brought up to date from the file.
            test::InsereProduto(c(), 1000, S("ANTIGO"),
                                {{S("custo"), S("7.000")},
                                 {S("preco_vista"), S("9.000")},
                                 {S("preco_prazo"), S("9.500")},
                                 {S("codigo_perfil_fiscal"), 1}});
            // The customer is recognised by CPF: the name changes to the file's, the recorded sex
            // stays "F", and no second customer is created.
            test::InsereCliente(c(), S("MARIA ANTIGA"),
                                {{S("cpf"), S("123.456.789-09")}, {S("sexo"), S("F")}});
            QVERIFY(Importa(n));
            QCOMPARE(
                test::LinhasConsulta(c(), S("select nome, custo, preco_vista, preco_prazo, ncm from produtos "
                                            "where codigo = 1000")),
                QStringList{S("Produto de teste 1|7.000|9.000|9.500|21069090")});
            QCOMPARE(test::LinhasConsulta(c(), S("select nome, sexo from clientes")),
                     QStringList{S("MARIA DA SILVA|F")});
            break;
        }
        case 6:
            // Without the billing group the note is no longer an instalment sale. Cash of 150.00
            // plus card of 70.00 less 20.00 of change makes the 200.00 of the note, and nota3 must
            // stay empty.
            n.cobr.reset();
            n.pag = {PagamentoNFe{-1, S("01"), {}, Decimal(15000, 2)},
                     PagamentoNFe{-1, S("03"), {}, Decimal(7000, 2)}};
            n.vTroco = Decimal(2000, 2);
            QVERIFY(Importa(n));
            QCOMPARE(test::LinhasConsulta(
                         c(), S("select tipo, dinheiro, cartao, troco, cheque_bom, ticket, outros "
                                "from nota1 where numero = 77")),
                     QStringList{S("0|150.00|70.00|20.00|0.00|0.00|0.00")});
            QCOMPARE(Um(c(), S("select count(*) from nota3")), S("0"));
            break;
        case 7:
            n.cobr.reset();
            // Payment code 90 with a zero value gives tipo 2, distinct from the 0 of the cash sale
            // and the 1 of the instalment sale.
            n.pag = {PagamentoNFe{-1, S("90"), {}, Decimal()}};
            QVERIFY(Importa(n));
            QCOMPARE(Um(c(), S("select tipo from nota1 where numero = 77")), S("2"));
            break;
        case 8:
            // On a base of 100.00 the fund takes 2%, or 2.00. The difference between the 20%
            // internal rate and the 12% interstate rate is 8%, which goes wholly to the
            // destination state as 8.00.
            n.det[0].icmsUFDest =
                IcmsUFDestItem{Decimal(10000, 2), Decimal(200, 2), Decimal(2000, 2), Decimal(1200, 2),
                               Decimal(10000, 2), Decimal(200, 2), Decimal(800, 2),  Decimal()};
            QVERIFY(Importa(n));
            QCOMPARE(test::LinhasConsulta(
                         c(), S("select valor_base_uf_dest, perc_fundo_pobreza, perc_aliq_int_uf_dest, "
                                "perc_aliq_uf_envolvidas, perc_partilha_uf_dest, valor_fundo_pobreza, "
                                "total_icms_recolhido_dest from nota2 where codigo_produto = 1000")),
                     QStringList{S("100.00|2.00|20.00|12.00|100.00|2.00|8.00")});
            break;
        }
        // Each of the cases is an accepted import, so none of them may have raised an alert.
        QVERIFY(alertas_.isEmpty());
    }

    // Each refusal shows its message and writes nothing.
    void recusas_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("outro emitente")
            << 0
            << S("O CNPJ do Emitente não corresponde ao CNPJ Cadastrado no Tulvar \r "
                 "Verifique se o CNPJ do arquivo é mesmo o Seu! 99888777000166");
        // Shared by two rows, because a note authorized late, with cstat 150, has to be protected
        // exactly like one with 100.
        const QString autorizada = S("Já foi transmitida uma NFe com essa Númeração, impossivel importar");
        QTest::newRow("número autorizado") << 1 << autorizada;
        QTest::newRow("autorizado fora de prazo (150)") << 2 << autorizada;
        // No message is expected: the user declined, so the import stops without an alert.
        QTest::newRow("pergunta respondida Não") << 3 << QString();
    }
    void recusas() {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        NFe n = Documento();
        // Case 0 changes the issuer. The others put note 77 in the store beforehand, and case 3
        // has an authorized-looking status with cstat 0, so being asked there shows that the cstat
        // decides and not the text.
        if (caso == 0)
            n.emit.CNPJ = S("99888777000166");
        else
            test::InsereLinha(
                c(), S("nota1"),
                {{S("numero"), 77},
                 {S("loja"), 1},
                 {S("status"), caso == 1 ? S("Autorizado o uso da NF-e") : S("Autorizada fora de prazo")},
                 {S("cstat"), caso == 1   ? 100
                              : caso == 2 ? 150
                                          : 0}});
        // The user would answer No. In the first three cases the refusal must come before any
        // question, so this reply is used only in the last.
        resposta_ = false;
        // Taken after the existing note has been inserted, so that any difference found later
        // comes from the import itself.
        const QString antes = Foto(c());
        QCOMPARE(Importa(n), std::optional<qint64>());
        QCOMPARE(alertas_, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(perguntas_.size(), caso == 3 ? 1 : 0);
        QCOMPARE(Foto(c()), antes);
    }

    // A failure after the items rolls the whole document back, the customer and products included.
    void falhaDepoisDosItens() {
        const QString antes = Foto(c());
        nfe::TContextoImportacaoNFe x = Contexto();
        // The import announces its stages by name through this hook. Throwing at "itens" stops it
        // when the rows written so far are still inside the transaction.
        x.etapa = [](const char* etapa) {
            if (QByteArray(etapa) == "itens")
                throw Failure(S("falha injetada"));
        };
        try {
            Importa(Documento(), x);
            // Reached only if the import returned normally, that is, if the injected failure was
            // lost on the way.
            QFAIL("imported");
        } catch (const Failure& f) {
            // The original cause is kept after a general first line, so the user sees both.
            QCOMPARE(f.message(), S("Ocorreu algum erro na Importação!\r\nfalha injetada"));
        }
        // Customers and products are part of the snapshot, so rows left over from the interrupted
        // import would be noticed.
        QCOMPARE(Foto(c()), antes);
    }

    void formatos() {
        QCOMPARE(nfe::DocumentoFormatado(S("12345678909")), S("123.456.789-09"));
        // Text that is already punctuated comes out the same, so formatting twice does no harm.
        QCOMPARE(nfe::DocumentoFormatado(S("01.234.567/0001-89")), S("01.234.567/0001-89"));
        // Thirteen digits are taken as a CNPJ that lost its leading zero, which is put back:
        // 1234567000189 becomes 01.234.567/0001-89.
        QCOMPARE(nfe::DocumentoFormatado(S("1234567000189")), S("01.234.567/0001-89"));
        // The same goes for a postal code of seven digits: 1310100 becomes 01310-100.
        QCOMPARE(nfe::CepFormatado(S("1310100")), S("01310-100"));
        QCOMPARE(nfe::TelefoneFormatado(S("11987654321")), S("(11)9876-54321"));
    }

    // A note in the text layout goes the way of the XML.
    void txtImportado() {
        const auto docs = nfe::LeArquivoNFe(Arquivo(S("nota.txt"), Txt()));
        QCOMPARE(docs.size(), 1);
        // The reader gives a list of documents, and this one holds a single note, numbered 88 in
        // its B record.
        QCOMPARE(nfe::ImportaNFe(c(), docs[0], Contexto()), std::optional<qint64>(88));
        // The length of 44 shows that a complete access key is stored. SQL's substr counts from 1,
        // so positions 36 to 43 are the eight digits 24682468 given in record B.
        QCOMPARE(
            test::LinhasConsulta(c(), S("select status, length(chave_nfe), substr(chave_nfe, 36, 8), tipo, "
                                        "dinheiro, troco, inf_adicionais from nota1 where numero = 88")),
            QStringList{S("Arquivo Importado|44|24682468|0|15.00|1.50|PEDIDO 9")});
        QCOMPARE(test::LinhasConsulta(c(), S("select cpf, cep, telefone from clientes")),
                 QStringList{S("987.654.321-00|04001-000|(11)4444-5555")});
        // "ABC-7" is not a number, so the product and the item both keep it in codigo_importado,
        // and the join checks that they point to each other.
        QCOMPARE(test::LinhasConsulta(
                     c(), S("select n.codigo_importado, p.codigo_importado, n.cst_icms, n.cst_pis, "
                            "n.qtd, n.un from nota2 n join produtos p on p.codigo = n.codigo_produto")),
                 QStringList{S("ABC-7|ABC-7|102|07|3.0000|CX")});
    }

    // A file the layout does not have names the line that refused it; nothing is written.
    void txtRecusado_data() {
        QTest::addColumn<QByteArray>("txt");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("registro desconhecido")
            << Txt(Reg("XYZ", {S("1")}))
            << S("Linha 10 do arquivo TXT: o registro \"XYZ\" não existe no leiaute.");
        QTest::newRow("linha grande demais")
            << Txt({}, Reg("Z", {QString(), QString(9000, u'x')}))
            << S("Linha 24 do arquivo TXT: a linha passa de 8192 caracteres.");
        QByteArray virgula = Txt();
        virgula.replace("|13.50|SEM GTIN|", "|13,50|SEM GTIN|");
        QTest::newRow("valor com vírgula")
            << virgula << S("Linha 11 do arquivo TXT: o campo vProd do registro I não é válido: \"13,50\".");
        // G02 is a record the layout knows, so what must be refused is the number of its fields
        // and not its name.
        QTest::newRow("campos a menos")
            << Txt(Reg("G02", {S("1"), S("2")}))
            << S("Linha 10 do arquivo TXT: o registro G02 tem 2 campos, o leiaute dá 1.");
    }
    void txtRecusado() {
        QFETCH(QByteArray, txt);
        QFETCH(QString, mensagem);
        try {
            // Fails while reading, before any document reaches the import.
            nfe::LeArquivoNFe(Arquivo(S("recusado.txt"), txt));
            QFAIL("read");
        } catch (const Failure& f) {
            // The general message comes first and the detail with the line number follows on its
            // own line.
            QCOMPARE(f.message(), nfe::ArquivoNFeInvalido() + S("\r\n") + mensagem);
        }
    }

    // Hostile or foreign files: the invalid-file message, nothing written, the editor idle again.
    void arquivosRecusados_data() {
        QTest::addColumn<QByteArray>("conteudo");
        // Starts from a document like the one the other tests import, so each altered file is
        // refused for its alteration.
        const QByteArray xml = EscreveNFe(Documento()).bytes();
        // Cuts off the XML declaration, which may stand only at the very start of a document, so
        // that a DOCTYPE can be put in front of the root.
        const QByteArray corpo = xml.mid(xml.indexOf("<NFe"));
        QTest::newRow("DTD") << QByteArray("<!DOCTYPE NFe SYSTEM \"http://127.0.0.1:1/nfe.dtd\">" + corpo);
        QByteArray interna = corpo;
        // The entity has to be used in the body as well as declared, or the file would not show
        // what happens when it is expanded.
        interna.replace("<natOp>VENDA DE MERCADORIA</natOp>", "<natOp>&a;&a;&a;</natOp>");
        QTest::newRow("entidade interna")
            << QByteArray("<!DOCTYPE NFe [<!ENTITY a \"xxxxxxxxxx\">]>" + interna);
        QByteArray externa = corpo;
        externa.replace("<natOp>VENDA DE MERCADORIA</natOp>", "<natOp>&e;</natOp>");
        QTest::newRow("entidade externa")
            << QByteArray("<!DOCTYPE NFe [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>" + externa);
        QByteArray grande = xml;
        // The padding alone is one byte over 10 MB, and it sits inside a text field, so the XML
        // stays well formed and its size is what gets it refused.
        grande.insert(grande.indexOf("</infCpl>"), QByteArray(10 * 1024 * 1024 + 1, 'x'));
        QTest::newRow("maior que 10 MB") << grande;
        // The envelope of an authorized note, but with no NFe element inside, so there is nothing
        // to import.
        QTest::newRow("outra raiz") << QByteArray("<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                                  "versao=\"4.00\"><protNFe/></nfeProc>");
        QTest::newRow("texto qualquer") << QByteArray("isto não é uma nota\n");
    }
    void arquivosRecusados() {
        QFETCH(QByteArray, conteudo);
        const QString arquivo = Arquivo(S("recusado.xml"), conteudo);
        // Taken before the editor exists, so the comparison also covers anything its creation
        // might write.
        const QString antes = Foto(c());
        TContextoEditorNFe ctx;
        TFrmEmitirNFE w(c(), ctx);
        QList<bool> ocioso;
        nfe::TAmbienteImportacaoNFe a;
        a.cnpjEmpresa = [] { return S("11.222.333/0001-81"); };
        a.defineOcioso = [&](bool v) { ocioso << v; };
        test::ScriptedPrompts prompts;
        prompts.expect(nfe::ArquivoNFeInvalido());
        // Calls the importer directly with the window and a path, so neither the button nor the
        // file dialog is involved.
        nfe::ImportadorNFeEditor(a)(w, arquivo);
        CONFERE(prompts);
        // The flag is cleared once and set again once. The second value matters most: a refused
        // file must not leave the editor marked as busy.
        QCOMPARE(ocioso, (QList<bool>{false, true}));
        QCOMPARE(Foto(c()), antes);
    }

    // The editor's button: the file chosen, imported, shown, built and signed with the file's
    // cNF; the monitor stays off (the idle flag cleared) while the build's question waits.
    void editorImportaEGera() {
        // A customer of the store's own state.
        NFe n = Documento();
        // Operation, customer address and item CFOP all have to say "same state" together, because
        // the note is built again from the imported data and then checked against the schema.
        n.ide.idDest = 1;
        n.dest->enderDest->UF = S("SP");
        n.dest->enderDest->cMun = S("3550308");
        n.dest->enderDest->xMun = S("São Paulo");
        for (ItemNFe& it : n.det)
            it.CFOP = S("5102");
        // The shares owed to the destination state belong to interstate sales, so their totals
        // leave with the change of address.
        n.total.vICMSUFDest.reset();
        n.total.vFCPUFDest.reset();
        n.total.vICMSUFRemet.reset();
        const NFeAssinada assinada = AssinaNFe(n, test::AbreA1Teste(a1_));
        const QString arquivo = Arquivo(S("nota.xml"), assinada.xml);
        TContextoEditorNFe ctx;
        TFrmEmitirNFE w(c(), ctx);
        bool ocioso = true;
        // Keeps the history of the flag, while ocioso holds its present value for the prompt
        // handler to sample.
        QList<bool> mudancas;
        nfe::TAmbienteImportacaoNFe a;
        a.cnpjEmpresa = [] { return S("11.222.333/0001-81"); };
        a.defineOcioso = [&](bool v) {
            ocioso = v;
            mudancas << v;
        };
        w.ImportarXmlTxt = nfe::ImportadorNFeEditor(a);
        w.GerarNFE = nfe::GeradorNFeEditor(test::AmbienteNFe55Teste(a1_));
        // Returns the signed file's path in place of a real dialog, which would wait for a user.
        w.OpenDialog1 = [&](QWidget*) { return arquivo; };
        test::MostraAtiva(w);
        QList<bool> ociosoNaPergunta;
        // Samples the idle flag at the moment a message appears and answers No to the success
        // question. Any other message is logged and dismissed, and it also adds a sample, so the
        // single-entry comparison below would fail.
        const auto anterior = ui::setPromptHandler([&](const ui::PromptRequest& r) {
            ociosoNaPergunta << ocioso;
            if (!r.text.startsWith(S("Nota Fiscal Gerada Com Sucesso")))
                qWarning() << r.text;
            return r.text.startsWith(S("Nota Fiscal Gerada Com Sucesso")) ? ui::PromptAnswer::No
                                                                          : ui::PromptAnswer::Escape;
        });
        QVERIFY(w.cxButton7->isEnabled());
        // The click is handled synchronously: import, display, build and the question are over
        // when it returns.
        QTest::mouseClick(w.cxButton7, Qt::LeftButton);
        // Restores the previous handler at once, because the temporary one refers to locals of
        // this test.
        ui::setPromptHandler(anterior);
        QCOMPARE(ociosoNaPergunta, QList<bool>{false});
        QCOMPARE(mudancas, (QList<bool>{false, true}));
        QVERIFY(ocioso);
        QCOMPARE(w.numero->text(), S("77"));
        QCOMPARE(w.cxButton7->text(), S("Importar XML ou TXT"));
        const auto r = c().exec(S("select arquivo_gerado, chave_nfe, status from nota1 where numero = 77"));
        // Building the note leaves the imported status as it was.
        QCOMPARE(r.text(0, 2), S("Arquivo Importado"));
        const QString chave = r.text(0, 1);
        // mid counts from 0, so 35 is the thirty-sixth digit. The eight digits equal the cNF set
        // in Documento, which shows that the build reused the file's code and did not draw a new
        // one.
        QCOMPARE(chave.mid(35, 8), S("13572468"));
        // Checks the document stored by the build, not the file that was imported.
        const DocumentoXml gerado = DocumentoXml::le(r.text(0, 0).toUtf8());
        ValidaEsquema(gerado, Esquema::NFe);
        QVERIFY(Primeiro(gerado.raiz(), kNsDSig, "Signature"));
        // The signed element's Id is "NFe" followed by the key, and it has to agree with the key
        // saved in the note's row.
        QCOMPARE(ValorAtributo(Primeiro(gerado.raiz(), "infNFe"), "Id"), S("NFe") + chave);
    }
};

// Supplies main() with a QApplication, since the editor tests create widgets. The .moc include
// follows because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TstImportacaoNFe)
#include "tst_importacaonfe.moc"
