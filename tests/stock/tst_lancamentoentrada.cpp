// Posting a purchase entry without its window, against a database of the test's own: the checks
// and their messages, the credit and cash paths with every row they write, the products' cost,
// prices and stock, and what is left when the posting stops or fails inside its transaction.

#include "platform/core/Clock.h"
#include "stock/LancamentoEntrada.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// Expected in the nome_usuario column of the stock log rows, whereas the payment and till rows
// take the plain user name, MARIA. The leading space belongs to the value, and loteIgualGrade
// compares it as it stands.
const QString kCarimbo = S(" maria Caixa: 1 Turno: 1");

// The tables the posting's transaction writes, with the posted marks of the entry.
const QStringList kTabelas{S("pagar"),    S("pagamentos1"),       S("pagamentos2"),   S("pagamentos3"),
                           S("contas"),   S("lancamentos_banco"), S("caimov1"),       S("caimov2"),
                           S("produtos"), S("produtos_estoque"),  S("produto_grade"), S("produto_lote")};

} // namespace

// One database serves the whole run, and init empties and refills it before each test slot. A test
// builds an entry with vista or the insert helpers, posts it through lanca, then compares rows as
// text through linhas. The tests of a posting that must leave nothing behind take retrato after
// building the entry and again after the attempt. Slots that run several cases call init
// themselves, since Qt calls it only once per slot.
class TstLancamentoEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Usable only once initTestCase has created the database.
    db::Connection& c() { return tdb->conn(); }
    // The database server's date, read once. Due dates and expected rows are computed from it, so
    // both sides of a comparison use the same day.
    QDate hoje;
    // Key of the till that init opens. The payment and till rows are expected to carry it in their
    // numero column.
    int caixa = 0;
    // Texts of the questions the posting put to the clerk, in order. With resposta, the answer
    // given to each of them, it is reset by init, so a test sets its answer after init has run.
    QStringList perguntas;
    bool resposta = true;

    // Station 1 and user 5, MARIA, are the values expected in the estacao, codigo_usuario and
    // nome_usuario columns of the payment. Station 1 is also the one whose settings row init
    // inserts.
    TQuemLanca quem() const { return {1, {5, S("MARIA")}, kCarimbo}; }
    TResultadoLancamento lanca(qint64 numero) {
        return LancaEntrada(c(), numero, quem(), [this](const QString& t) {
            perguntas << t;
            return resposta;
        });
    }
    // Binds :n only when numero is not zero, so a query that uses :n needs a real entry number. A
    // row comes back as one string with its columns joined by a bar: null shows as empty, a
    // boolean as t, and a number keeps the scale of its column, as in 15.000.
    QStringList linhas(const char* sql, qint64 numero = 0) {
        return LinhasConsulta(c(), S(sql), numero ? db::Params{{S("n"), numero}} : db::Params{});
    }
    // Everything a posting may write, and whether the entry (its installments) is marked posted.
    QStringList retrato() {
        // Only the posted mark and the payable key are read from the entry, and entrad2 and
        // entrad4 are not read at all. This matters because the checks save the change, the day
        // and the item flags even when they refuse the entry, and those saved values must not
        // count as a difference.
        return RetratoTabelas(c(), kTabelas) +
               linhas("select numero, lancado, pagar from entrad1 order by numero") +
               linhas("select pk, pagar from entrad3 order by pk");
    }
    // The text is pasted into the set clause as it stands, so it may hold several assignments
    // separated by commas. It changes the row init inserts, so it has to come after init, and the
    // next init puts the defaults back.
    void parametros(const char* colunas) {
        c().exec(S("update parametros_produtos set ") + S(colunas) + S(" where estacao = 1"));
    }
    // A cash entry of `total` paid as `meios` ("dinheiro=40 cheque_bom=60"), with one item of product 1.
    qint64 vista(const char* total, const char* meios, QVariantMap outras = {}) {
        // The insert calls replace a key already in the map, so total and sub_total both end up
        // equal to the first argument, whatever outras brought under those names.
        outras.insert(S("total"), V(total));
        outras.insert(S("sub_total"), V(total));
        // Each word is split at its equals sign into a column and an amount: "dinheiro=40
        // cheque_bom=60" sets dinheiro to 40 and cheque_bom to 60. An empty string yields no word
        // and sets nothing.
        for (const QString& par : S(meios).split(u' ', Qt::SkipEmptyParts))
            outras.insert(par.section(u'=', 0, 0), V(par.section(u'=', 1).toLatin1().constData()));
        const qint64 n = InsereEntrada(c(), outras);
        // The item is 2 units at 7 whatever the total, so many entries here have a total that
        // differs from the 14 of their item and are still posted. Unless a lot or grade changes
        // the quantity, product 1 gains 2 units of stock.
        InsereItemEntrada(c(), n, 1, {{S("qtd"), V("2")}, {S("custo_un"), V("7")}});
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // The day comes from the server before the clock is fixed, so the program's clock and the
        // database agree on the date. The fixed 10:30 is the time the payment and till rows are
        // expected to show.
        hoje = dataServidor(c());
        Clock::setFixed(QDateTime(hoje, QTime(10, 30)));
        // Colour 1 and size 1 are the ones the grade rows of the tests refer to. They are inserted
        // once for the whole run, and init does not insert them again.
        InsereCor(c(), 1, S("AZUL"));
        InsereTamanho(c(), 1, S("P"));
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        // Emptying comes first because the inserts below use fixed keys, such as station 1 and
        // products 1 to 4, and would otherwise meet the rows of the test before.
        EsvaziaTabelasEntrada(c());
        // The defaults each test starts from: no pro-rating, no average cost, the withdrawal on
        // and margin mode 1. A test that needs another value changes it through parametros.
        c().exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, calcular_media_custo, "
                   "efetuar_sangria, ajustar_margem_valor) values (1, 'N', 'N', true, '1')"));
        caixa = insereCaixa(c(), 1, hoje, 1, false);
        InsereFornecedorEntrada(c());
        // The expected results rely on each product starting with a stock of 10 and a cost of 5.
        // For instance, one unit bought at 7 with the average on gives (50 + 7) / 11 = 5.182.
        for (qint64 p = 1; p <= 4; ++p)
            InsereProdutoVenda(c(), p, S("PRODUTO %1").arg(p));
        perguntas.clear();
        resposta = true;
    }

    // Every check before the transaction stops with its message, asks only the bank question when
    // there is one to ask, and leaves the posting's tables as they were.
    void verificacoes() {
        struct Caso {
            const char* nome;
            // A function rather than a number, because the entry must be built after the loop has
            // called init. Some cases also change the surroundings at that moment: one deletes the
            // till, another sets the answer to No, and an init run later would undo both.
            std::function<qint64()> entrada;
            QString mensagem;
            int perguntas = 0;
        };
        const auto prazo = [this](const char* total, QList<const char*> parcelas) {
            const qint64 n =
                InsereEntrada(c(), {{S("tipo"), S("P")}, {S("total"), V(total)}, {S("sub_total"), V(total)}});
            InsereItemEntrada(c(), n, 1);
            for (const char* p : parcelas)
                InsereParcelaEntrada(c(), n, hoje.addDays(30), V(p));
            return n;
        };
        const QList<Caso> casos{
            {"sem fornecedor",
             [this] {
                 return vista("10", "dinheiro=10", {{S("codigo_fornecedor"), QVariant()}});
             },
             S("Código Do Fornecedor Não Informado !")},
            {"sem produtos",
             [this] {
                 // Only the header is inserted, with no item row, which is what this check looks
                 // for.
                 return InsereEntrada(c(), {{S("total"), V("10")}});
             },
             S("Entrada Sem Produtos !")},
            {"lote acima da grade",
             [this] {
                 // The item gets 5 units by lot against 3 by colour and size. The next case swaps
                 // the two quantities, so each direction of the mismatch must give its own
                 // message.
                 const qint64 n = vista("10", "dinheiro=10");
                 InsereLoteEntrada(c(), n, 1, S("L1"), hoje.addYears(1), V("5"));
                 InsereGradeEntrada(c(), n, 1, 1, 1, V("3"));
                 return n;
             },
             S("Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: 1 \\ PRODUTO 1")},
            {"grade acima do lote",
             [this] {
                 const qint64 n = vista("10", "dinheiro=10");
                 InsereLoteEntrada(c(), n, 1, S("L1"), hoje.addYears(1), V("3"));
                 InsereGradeEntrada(c(), n, 1, 1, 1, V("5"));
                 return n;
             },
             S("Quantidade Grade superior que Lote, Verifique! Codigo\\Nome.: 1 \\ PRODUTO 1")},
            {"total zero com desconto menor",
             [this] {
                 return vista("0", "", {{S("sub_total"), V("50")}, {S("desconto"), V("20")}});
             },
             S("Entrada Sem Valor !")},
            {"à vista com débito", [this] { return vista("120", "dinheiro=100"); },
             S("Entrada A Vista Não Pode Deixar Débito !")},
            {"a prazo sem parcelas", [=] { return prazo("100", {}); }, S("Parcelamento Não Informado !")},
            {"parcelas que não fecham",
             [=] {
                 // Three times 33.33 is 99.99, one cent short of 100, so the sum has to match
                 // exactly and no rounding difference is tolerated.
                 return prazo("100", {"33.33", "33.33", "33.33"});
             },
             S("Soma Do Parcelamento Não Confere Com O Total Da Entrada !")},
            {"sem caixa",
             [this] {
                 // init has just opened a till for this case, so it is removed here, before the
                 // entry is posted.
                 c().exec(S("delete from caixa"));
                 return vista("10", "dinheiro=10");
             },
             S("Não há caixa aberto nesta estação para lançar a entrada à vista!")},
            {"banco acima do total",
             [this] {
                 const qint64 n = vista("100", "dinheiro=100");
                 // One cent above the total is enough to be refused, and it is refused outright:
                 // the case expects no question.
                 InsereLinhaBancoEntrada(c(), n, InsereConta(c(), S("BANCO"), V("500")), V("100.01"));
                 return n;
             },
             S("Impossivel continuar, o total de lancamentos bancários é maior que o valor total da "
               "entrada!")},
            {"cheque sem valor de cheque",
             [this] {
                 const qint64 n = vista("100", "dinheiro=100");
                 // The bank line equals the total, so the bank question does not come up and the
                 // case reaches the cheque check. The line has a cheque number while the entry is
                 // paid wholly in cash.
                 InsereLinhaBancoEntrada(c(), n, InsereConta(c(), S("BANCO"), V("500")), V("100"),
                                         {{S("cheque"), 123}, {S("data_cheque"), hoje}});
                 return n;
             },
             S("Você efetuou um lançamento com numero de cheque e no pagamento não informou o valor do "
               "mesmo, "
               "Verifique!")},
            {"pergunta respondida Não",
             [this] {
                 resposta = false;
                 const qint64 n = vista("100", "dinheiro=100");
                 // 60 from the bank is below the total of 100, so the question is asked once. The
                 // answer No stops the posting with an empty message, since the clerk already
                 // knows why.
                 InsereLinhaBancoEntrada(c(), n, InsereConta(c(), S("BANCO"), V("500")), V("60"));
                 return n;
             },
             QString(), 1},
        };
        for (const Caso& k : casos) {
            // The checks below report only their own line, which is the same for every case, so
            // the case name is printed first to tell which one failed.
            qInfo("%s", k.nome);
            init();
            const qint64 n = k.entrada();
            // Taken after the entry is built, so that only what the posting itself does can make a
            // difference.
            const QStringList antes = retrato();
            const TResultadoLancamento r = lanca(n);
            QVERIFY(!r.lancado);
            QCOMPARE(r.mensagem, k.mensagem);
            QCOMPARE(perguntas.size(), k.perguntas);
            QCOMPARE(retrato(), antes);
        }
    }

    // What the checks saved stays when one stops the posting: the change, the day, the flags.
    void salvasAntesDasVerificacoes() {
        // 100 paid against 120 gives a change of -20.00, and that debit stops the posting. It
        // comes after the steps that save, so their results can be read afterwards.
        const qint64 n = vista("120", "dinheiro=100", {{S("xml"), S("S")}});
        InsereItemEntrada(c(), n, 0, {{S("codigo_produto"), QVariant()}});
        // This item arrives with the lot flag on but has no lot rows, so its flag is expected back
        // at N. The item inserted above without a product code is expected to be gone.
        InsereItemEntrada(c(), n, 2, {{S("controlar_lote"), S("S")}});
        QCOMPARE(lanca(n).mensagem, S("Entrada A Vista Não Pode Deixar Débito !"));
        QCOMPARE(linhas("select troco, data_atual_entrada, lancado from entrad1 where numero = :n", n),
                 QStringList{S("-20.00|") + hoje.toString(Qt::ISODate) + S("|N")});
        QCOMPARE(
            linhas("select codigo_produto, controlar_lote from entrad2 where numero = :n order by pk", n),
            (QStringList{S("1|N"), S("2|N")}));
    }

    // Lot and colour/size of one item equal: both flags, the quantity of the lot, and the product
    // gets both breakdowns with its stock and log row.
    void loteIgualGrade() {
        // The item starts with a quantity of 2 and must end with the 5 of its lot and grade. The
        // stock then goes from 10 to 15, not 12, which shows that the corrected quantity is the
        // one posted.
        const qint64 n = vista("14", "dinheiro=14");
        InsereLoteEntrada(c(), n, 1, S("L1"), hoje.addYears(1), V("5"));
        InsereGradeEntrada(c(), n, 1, 1, 1, V("5"));
        const TResultadoLancamento r = lanca(n);
        QCOMPARE(r.mensagem, kLancadaComSucesso);
        QVERIFY(r.lancado);
        QCOMPARE(linhas("select qtd, controlar_lote, controlar_grade from entrad2 where numero = :n", n),
                 QStringList{S("5.000|S|S")});
        QCOMPARE(linhas("select estoque, controlar_lote, controlar_grade from produtos where codigo = 1"),
                 QStringList{S("15.000|S|S")});
        QCOMPARE(linhas("select codigo_cor, codigo_tamanho, qtd from produto_grade"),
                 QStringList{S("1|1|5.0000")});
        QCOMPARE(linhas("select lote, qtd from produto_lote"), QStringList{S("L1|5.00")});
        QCOMPARE(linhas("select codigo_produto, qtd_antiga, qtd_nova, motivo, cupom, nome_usuario from "
                        "produtos_estoque"),
                 QStringList{S("1|10.00|15.00|Inclusao Entradas|%1|").arg(n) + kCarimbo});
    }

    // A credit entry: one open payable per installment, lettered in key order, each installment
    // pointing at its payable; no payment, no bank, no till.
    void prazo() {
        const qint64 n = InsereEntrada(c(), {{S("tipo"), S("P")},
                                             {S("total"), V("100")},
                                             {S("sub_total"), V("100")},
                                             {S("codigo_despesa"), QVariant()},
                                             {S("nome_despesa"), S("COMPRAS")}});
        InsereItemEntrada(c(), n, 1, {{S("qtd"), V("4")}, {S("custo_un"), V("25")}});
        // The first installment takes the extra cent: 33.34 + 33.33 + 33.33 = 100.00. Three equal
        // parts would be refused before anything is written.
        for (int k = 0; k < 3; ++k)
            InsereParcelaEntrada(c(), n, hoje.addDays(30 * (k + 1)), V(k == 0 ? "33.34" : "33.33"));
        QVERIFY(lanca(n).lancado);
        const QString e = hoje.toString(Qt::ISODate);
        QStringList esperado;
        for (int k = 0; k < 3; ++k)
            esperado << S("7|FORNECEDOR TESTE|%1|%2|4321|%3|%4|N|||ENTRADA - ENTRADA A PRAZO|COMPRAS|S")
                            .arg(e, hoje.addDays(30 * (k + 1)).toString(Qt::ISODate),
                                 QString(QChar(u'A' + k)), S(k == 0 ? "33.34" : "33.33"));
        QCOMPARE(linhas("select codigo_fornecedor, nome_fornecedor, emissao, vencimento, documento, abc, "
                        "valor, pago, "
                        "data_pagto, valor_pago, historico, nome_despesa, possui_nota from pagar order by "
                        "lancamento"),
                 esperado);
        // The join counts an installment only when the payable it points at exists and has the
        // same value, so 3 means that none was left without one.
        QCOMPARE(
            linhas(
                "select count(*) from entrad3 e join pagar p on p.lancamento = e.pagar and p.valor = e.valor "
                "where e.numero = :n",
                n),
            QStringList{S("3")});
        for (const char* t : {"pagamentos1", "lancamentos_banco", "caimov1", "caimov2"})
            QCOMPARE(linhas((S("select count(*) from ") + S(t)).toLatin1().constData()), QStringList{S("0")});
        // The header's own pagar column stays empty on credit, because the link is kept on each
        // installment. A cash entry fills it with its single payable.
        QCOMPARE(linhas("select lancado, pagar from entrad1 where numero = :n", n), QStringList{S("S|")});
        // With the average off, the item's unit cost of 25 simply replaces the old cost of 5, and
        // the stock goes from 10 to 14.
        QCOMPARE(linhas("select estoque, custo from produtos where codigo = 1"),
                 QStringList{S("14.000|25.000")});
    }

    // A cash example: 100,00 paid by a current cheque of 60,00 from the bank and 40,00 in
    // cash, the question answered Yes, the withdrawal on: every row of the cash path.
    void vistaChequeEDinheiro() {
        const qint64 n = vista("100", "cheque_bom=60 dinheiro=40",
                               {{S("codigo_despesa"), QVariant()}, {S("nome_despesa"), S("COMPRAS")}});
        const qint64 conta = InsereConta(c(), S("BANCO DO POVO"), V("1000"));
        // The line covers the whole cheque part, so only the 40 in cash is left for the till. As
        // 60 is below 100, the question comes up and is answered Yes by default.
        InsereLinhaBancoEntrada(c(), n, conta, V("60"), {{S("cheque"), 555}, {S("data_cheque"), hoje}});
        const TResultadoLancamento r = lanca(n);
        QCOMPARE(r.mensagem, kLancadaComSucesso);
        QCOMPARE(perguntas,
                 QStringList{S("O valor total dos lancamentos bancários é menor que o valor total da "
                               "entrada, deseja continuar assim mesmo ?")});
        const QString d = hoje.toString(Qt::ISODate);

        // The keys of the payable and of the payment are generated by the database, so they are
        // read back and placed into the expected rows. This is how the links between the tables
        // are checked.
        const QStringList pagar = linhas("select lancamento from pagar");
        QCOMPARE(pagar.size(), 1);
        const QString lp = pagar.first();
        QCOMPARE(
            linhas("select codigo_fornecedor, emissao, vencimento, documento, abc, valor, pago, data_pagto, "
                   "valor_pago, historico, possui_nota from pagar"),
            QStringList{S("7|%1|%1|4321|A|100.00|S|%1|100.00|ENTRADA - ENTRADA A VISTA|S").arg(d)});
        QCOMPARE(linhas("select pagar, lancado, troco from entrad1 where numero = :n", n),
                 QStringList{lp + S("|S|0.00")});

        const QStringList pag = linhas("select lancamento from pagamentos1");
        QCOMPARE(pag.size(), 1);
        const QString lpg = pag.first();
        // Both expense columns are expected empty here, although the entry carries the expense
        // name COMPRAS. The payment keeps all the means as paid, 40.00 in cash and 60.00 in
        // cheque, unlike the till row further down.
        QCOMPARE(
            linhas(
                "select numero, numero_entrada, data, hora, total, dinheiro, cheque_bom, cheque_pre, cartao, "
                "ticket, outros, troco, codigo_fornecedor, nome_fornecedor, codigo_despesa, nome_despesa, "
                "estacao, nome_usuario, codigo_usuario, historico, estornado from pagamentos1"),
            QStringList{S("%1|%2|%3|10:30:00|100.00|40.00|60.00|0.00|0.00|0.00|0.00|0.00|7|FORNECEDOR "
                          "TESTE|||1|MARIA|5|ENTRADA Á VISTA - PAGAMENTO|N")
                            .arg(caixa)
                            .arg(n)
                            .arg(d)});
        QCOMPARE(
            linhas("select lancamento, documento, abc, valor, lanc_pagar, tipo_rec_parc from pagamentos2"),
            QStringList{lpg + S("|4321|A|100.00|") + lp + S("|T")});
        // The account name expected is CONTA followed by the account's key, not the text given to
        // InsereConta, so it does not come from the accounts table.
        QCOMPARE(
            linhas(
                "select lancamento, codigo_conta, nome_conta, data_cheque, cheque, baixa, historico, valor "
                "from pagamentos3"),
            QStringList{S("%1|%2|CONTA %2|%3|555|S|PAGAMENTO FORNECEDOR|60.00").arg(lpg).arg(conta).arg(d)});
        // The line is a cleared debit, so both balances fall: 1000.00 - 60.00 = 940.00. Of the
        // clearing date only its presence is checked. The account's own balance must follow to the
        // same 940.00.
        QCOMPARE(linhas("select codigo_conta, data, data_cheque, cheque, historico, debito_credito, baixa, "
                        "saldo_anterior, valor, saldo_contabil, saldo_bancario, data_baixa is not null, "
                        "lancamento_pagamento from lancamentos_banco"),
                 QStringList{S("%1|%2|%2|555|PAGAMENTO FORNECEDOR|D|S|1000.00|60.00|940.00|940.00|t|%3")
                                 .arg(conta)
                                 .arg(d, lpg)});
        QCOMPARE(linhas("select saldo_atual from contas"), QStringList{S("940.00")});

        // The cheque column is 0.00 because the 60 was already drawn from the bank, so the
        // withdrawal covers only the 40 in cash.
        QCOMPARE(
            linhas(
                "select estacao, numero, data, operacao, juros, desconto, dinheiro, cheque_bom, cheque_pre, "
                "cartao, ticket, outros, total, hora, codigo_fornecedor, nome_fornecedor, historico, "
                "lancamento_pagamento, nome_usuario from caimov1"),
            QStringList{S("1|%1|%2|G|0.00|0.00|40.00|0.00|0.00|0.00|0.00|0.00|40.00|10:30:00|7|FORNECEDOR "
                          "TESTE|ENTRADA DE PRODUTOS À VISTA|%3|MARIA")
                            .arg(caixa)
                            .arg(d, lpg)});
        // Each table holds a single row, so joining them without a condition gives one row, and
        // the last column tells whether both share the same key. The document keeps its full
        // 100.00 even though the till gave out only 40.
        QCOMPARE(
            linhas("select m2.numero, m2.data, m2.documento, m2.valor, m2.abc, m2.operacao, m2.estacao, "
                   "m2.lanc_pagar, m2.tmp_valor, m2.lancamento = m1.lancamento from caimov2 m2, caimov1 m1"),
            QStringList{S("%1|%2|4321|100.00|A|G|1|%3|100.00|t").arg(caixa).arg(d, lp)});
    }

    // Two current cheques from the bank: both come off the cheque column before the rest is spread.
    void doisChequesDoMesmoTipo() {
        // The two bank lines of 30 leave 80 - 30 - 30 = 20 in the cheque column, and the 40 still
        // to spread is that 20 plus the 20 in cash. Taking off one line only would leave 50 there.
        const qint64 n = vista("100", "cheque_bom=80 dinheiro=20");
        const qint64 conta = InsereConta(c(), S("BANCO"), V("0"));
        for (int cheque : {1, 2})
            InsereLinhaBancoEntrada(c(), n, conta, V("30"),
                                    {{S("cheque"), cheque}, {S("data_cheque"), hoje}});
        QVERIFY(lanca(n).lancado);
        QCOMPARE(linhas("select cheque_bom, dinheiro, total from caimov1"),
                 QStringList{S("20.00|20.00|40.00")});
        // The second line starts from the balance the first one left, -30.00, so the lines have to
        // be posted one after the other. A balance below zero does not stop the posting.
        QCOMPARE(linhas("select saldo_anterior, saldo_contabil from lancamentos_banco order by codigo"),
                 (QStringList{S("0.00|-30.00"), S("-30.00|-60.00")}));
        QCOMPARE(linhas("select saldo_atual from contas"), QStringList{S("-60.00")});
    }

    // An entry deleted on the bank entries screen stays in the table but counts in no balance.
    void lancamentoExcluidoNaoConta() {
        const qint64 n = vista("100", "outros=100");
        const qint64 conta = InsereConta(c(), S("BANCO"), V("200"));
        // Dated yesterday and cleared, so only the deleted mark keeps this credit of 500 out. If
        // it counted, the previous balance would be 700.00 instead of 200.00.
        InsereLinha(c(), S("lancamentos_banco"),
                    {{S("codigo_conta"), conta},
                     {S("nome_conta"), S("BANCO")},
                     {S("data"), hoje.addDays(-1)},
                     {S("data_cheque"), hoje.addDays(-1)},
                     {S("baixa"), S("S")},
                     {S("debito_credito"), S("C")},
                     {S("valor"), V("500")},
                     {S("excluido"), true}});
        InsereLinhaBancoEntrada(c(), n, conta, V("100"));
        QVERIFY(lanca(n).lancado);
        QCOMPARE(linhas("select saldo_anterior, saldo_contabil from lancamentos_banco where not excluido"),
                 QStringList{S("200.00|100.00")});
        QCOMPARE(linhas("select saldo_atual from contas"), QStringList{S("100.00")});
    }

    // A bank line that is not cleared keeps the balances; without a cheque it is dated today; the
    // whole total from the bank leaves nothing for the till; no withdrawal with the setting off.
    void bancoSemBaixaESemSangria() {
        const qint64 n = vista("100", "outros=100");
        const qint64 conta = InsereConta(c(), S("BANCO"), V("200"));
        InsereLinhaBancoEntrada(c(), n, conta, V("100"), {{S("baixa"), S("N")}});
        QVERIFY(lanca(n).lancado);
        // The bank covers exactly the 100 of the entry, and an equal amount raises no question.
        QVERIFY(perguntas.isEmpty());
        QCOMPARE(
            linhas(
                "select data_cheque, cheque, saldo_anterior, saldo_contabil, saldo_bancario, data_baixa from "
                "lancamentos_banco"),
            QStringList{hoje.toString(Qt::ISODate) + S("||200.00|200.00|200.00|")});
        QCOMPARE(linhas("select count(*) from caimov1"), QStringList{S("0")});

        // The second scenario needs empty tables and a till again. The setting is turned off after
        // this call because init turns it on.
        init();
        parametros("efetuar_sangria = false");
        QVERIFY(lanca(vista("50", "dinheiro=50")).lancado);
        QCOMPARE(linhas("select count(*) from caimov1"), QStringList{S("0")});
        // The payment is still recorded with the withdrawal off; only the till's own row is left
        // out.
        QCOMPARE(linhas("select count(*) from pagamentos1"), QStringList{S("1")});
    }

    // The withdrawal's spreading over the six means.
    void distribuiSangria() {
        struct Caso {
            const char* nome;
            TMeiosPagamento entrada;
            // Passed after the means, in this order. In the cases below the first comes off
            // cheque_pre (100 - 60 = 40), the second off cheque_bom (60 - 60 = 0), and the third
            // is the amount to spread over what remains.
            const char *v, *w, *r;
            TMeiosPagamento esperado;
        };
        const auto M = [](const char* din, const char* bom, const char* pre, const char* cartao,
                          const char* ticket, const char* outros) {
            return TMeiosPagamento{D(din), D(bom), D(pre), D(cartao), D(ticket), D(outros)};
        };
        // A mean equal to the amount is taken first, so 40 goes to the card even with 40 in cash.
        // Otherwise one larger mean covers it, with cash considered last: for 20, the ticket's 30
        // is used and not the 50 in cash. Failing that, the smaller ones are added, 10 + 15 + 5 =
        // 30. When they fall short, 15 against 40, the other 25 is not recorded anywhere.
        const Caso casos[] = {
            {"só dinheiro", M("100", "0", "0", "0", "0", "0"), "0", "0", "100",
             M("100", "0", "0", "0", "0", "0")},
            {"igual ao cartão antes do dinheiro", M("40", "0", "0", "40", "0", "0"), "0", "0", "40",
             M("0", "0", "0", "40", "0", "0")},
            {"o primeiro maior que o resto", M("50", "0", "0", "0", "30", "0"), "0", "0", "20",
             M("0", "0", "0", "0", "20", "0")},
            {"somando os menores", M("10", "0", "0", "15", "5", "0"), "0", "0", "30",
             M("10", "0", "0", "15", "5", "0")},
            {"sobra não registrada", M("10", "0", "0", "0", "5", "0"), "0", "0", "40",
             M("10", "0", "0", "0", "5", "0")},
            {"pré-datado do banco", M("0", "0", "100", "0", "0", "0"), "60", "0", "40",
             M("0", "0", "40", "0", "0", "0")},
            {"cheque do banco igual ao pago", M("40", "60", "0", "0", "0", "0"), "0", "60", "40",
             M("40", "0", "0", "0", "0", "0")},
        };
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            const TMeiosPagamento s = DistribuiSangria(k.entrada, D(k.v), D(k.w), D(k.r));
            QCOMPARE((QList<Decimal>{s.dinheiro, s.cheque_bom, s.cheque_pre, s.cartao, s.ticket, s.outros}),
                     (QList<Decimal>{k.esperado.dinheiro, k.esperado.cheque_bom, k.esperado.cheque_pre,
                                     k.esperado.cartao, k.esperado.ticket, k.esperado.outros}));
        }
    }

    // The weighted average and the two margin modes; the stock after the entry at 0 or less takes
    // the unit cost; an average of 0 keeps the item's margin.
    void custoMedio() {
        struct Caso {
            const char *estoque, *custo, *qtd, *custo_un, *ml, *vista, *juros, *modo;
            const char *custoMedio, *mlNovo, *vistaNova, *prazoNovo; // "" : the item's stays
        };
        // First row: (10 x 5 + 10 x 7) / 20 = 6. Mode 2 then keeps the margin and moves the
        // prices: 6 plus 50% is 9, and 10% interest makes 9.9. Mode 1 keeps the price and moves
        // the margin: 8 over 6 gives 33.33. Mode 3 changes only the cost. In the sixth row the
        // stock ends at 2 - 2 = 0, so the unit cost of 3 is taken. The last row shows the rounding
        // to four decimals.
        const Caso casos[] = {
            {"10", "5", "10", "7", "50", "9", "10", "2", "6", "", "9", "9.9"},
            {"10", "5", "10", "7", "50", "9", "10", "1", "6", "50", "", ""},
            {"10", "5", "10", "7", "50", "8", "10", "1", "6", "33.33", "", ""},
            {"3", "1", "1", "2", "0", "0", "0", "3", "1.25", "", "", ""},
            {"1", "2", "3", "1", "0", "5", "0", "1", "1.25", "300", "", ""},
            {"2", "4", "-2", "3", "20", "5", "0", "2", "3", "", "3.6", "3.6"},
            {"0", "0", "1", "0", "20", "5", "0", "1", "0", "", "", ""},
            {"0", "9", "3", "1.11115", "0", "0", "0", "3", "1.1112", "", "", ""},
        };
        for (const Caso& k : casos) {
            const TCustoMedio m = CustoMedio(D(k.estoque), D(k.custo), D(k.qtd), D(k.custo_un), D(k.ml),
                                             D(k.vista), D(k.juros), S(k.modo));
            // An absent value becomes an empty string, which is how the table marks a field that
            // stays as the item has it. normalized drops trailing zeros, so the scale of the
            // result does not affect the comparison.
            const auto texto = [](const std::optional<Decimal>& d) {
                return d ? d->normalized().toString() : QString();
            };
            QCOMPARE(m.custo.normalized().toString(), S(k.custoMedio));
            QCOMPARE(texto(m.ml), S(k.mlNovo));
            QCOMPARE(texto(m.preco_vista), S(k.vistaNova));
            QCOMPARE(texto(m.preco_prazo), S(k.prazoNovo));
        }
    }

    // The average-cost example through the posting, with mode 2: cost, prices, the entry's
    // supplier, promotion and NCM rules on the product.
    void custoMedioNoProduto() {
        parametros("calcular_media_custo = 'S', ajustar_margem_valor = '2'");
        // Products 1 and 2 get an NCM and a promotion beforehand, to show which item values
        // replace them and which leave them alone.
        c().exec(S(
            "update produtos set ncm = '11111111', data_inicio_promocao = '2030-01-01', data_fim_promocao = "
            "'2030-01-31' where codigo in (1, 2)"));
        const qint64 n = InsereEntrada(c(), {{S("total"), V("77")}, {S("dinheiro"), V("77")}});
        // The item's own price of 1 must not reach the product: mode 2 computes 9.00 from the
        // average cost of 6 and the margin of 50. The new name and NCM are taken, while the
        // promotion of 2030 stays, as the item has no dates.
        InsereItemEntrada(c(), n, 1,
                          {{S("qtd"), V("10")},
                           {S("custo_un"), V("7")},
                           {S("ml"), V("50")},
                           {S("juros_prazo"), V("10")},
                           {S("preco_vista"), V("1")},
                           {S("ncm"), S("22222222")},
                           {S("nome_produto"), S("NOVO NOME")}});
        // A blank NCM does not erase the product's, and a promotion with a start but no end is
        // ignored as a whole. With a margin of 0 the price is the average cost to two decimals: 57
        // / 11 gives a cost of 5.182 and a price of 5.18.
        InsereItemEntrada(c(), n, 2,
                          {{S("qtd"), V("1")},
                           {S("custo_un"), V("7")},
                           {S("ml"), V("0")},
                           {S("ncm"), S("  ")},
                           {S("data_inicio_promocao"), hoje},
                           {S("data_fim_promocao"), QVariant()}});
        // Both promotion dates are given, so they are copied to the product. The average is (50 +
        // 1) / 11 = 4.636, and without a margin the price is that cost rounded to 4.64.
        InsereItemEntrada(c(), n, 3,
                          {{S("qtd"), V("1")},
                           {S("custo_un"), V("1")},
                           {S("data_inicio_promocao"), hoje},
                           {S("data_fim_promocao"), hoje.addDays(5)}});
        QVERIFY(lanca(n).lancado);
        const QString d = hoje.toString(Qt::ISODate);
        QCOMPARE(
            linhas("select codigo, nome, estoque, custo, preco_vista, preco_prazo, ml, juros, ncm, "
                   "data_inicio_promocao, data_fim_promocao, codigo_fornecedor, ultima_entrada from produtos "
                   "where codigo <= 3 order by codigo"),
            (QStringList{
                S("1|NOVO NOME|20.000|6.000|9.000|9.900|50.00|10.00|22222222|2030-01-01|2030-01-31|7|") + d,
                S("2|PRODUTO 2|11.000|5.182|5.180|5.180|0.00||11111111|2030-01-01|2030-01-31|7|") + d,
                S("3|PRODUTO 3|11.000|4.636|4.640|4.640||||%1|%2|7|%1")
                    .arg(d, hoje.addDays(5).toString(Qt::ISODate))}));
    }

    // A product with negative stock and the average on: the message, and nothing of the posting
    // exists afterwards (the payables written before it are gone too).
    void estoqueNegativo() {
        parametros("calcular_media_custo = 'S'");
        // Only the second item's product is negative, so the refusal comes after the posting has
        // begun to write, and the rollback has something to undo.
        c().exec(S("update produtos set estoque = -2 where codigo = 2"));
        const qint64 n = InsereEntrada(c(), {{S("tipo"), S("P")}, {S("total"), V("10")}});
        InsereItemEntrada(c(), n, 1);
        InsereItemEntrada(c(), n, 2);
        InsereParcelaEntrada(c(), n, hoje, V("10"));
        const QStringList antes = retrato();
        const TResultadoLancamento r = lanca(n);
        QVERIFY(!r.lancado);
        QCOMPARE(r.mensagem,
                 S("Produto: 2 - PRODUTO 2 está com o estoque negativo, impossível efetuar o calculo do "
                   "custo médio. \rArrume o estoque para continuar, operação cancelada!"));
        QCOMPARE(retrato(), antes);
    }

    // A kind other than cash or credit writes no payables or payments, only the products.
    void tipoOutro() {
        const qint64 n = InsereEntrada(c(), {{S("tipo"), S("X")}, {S("total"), V("7")}});
        InsereItemEntrada(c(), n, 1, {{S("custo_un"), V("7")}});
        QVERIFY(lanca(n).lancado);
        for (const char* t : {"pagar", "pagamentos1", "caimov1", "lancamentos_banco"})
            QCOMPARE(linhas((S("select count(*) from ") + S(t)).toLatin1().constData()), QStringList{S("0")});
        QCOMPARE(linhas("select estoque from produtos where codigo = 1"), QStringList{S("11.000")});
    }

    // A failure inside the transaction, after the payables and the bank, and after half the products:
    // the unexpected error's text, and every table as it was.
    void falhaNoMeio() {
        struct Caso {
            const char* nome;
            const char* condicao; // on the stock log row being written
        };
        // The trigger fires on the log row of one product. Failing on product 1 leaves the payment
        // and bank rows to undo; failing on product 3, with four items in the entry, also leaves
        // products already updated.
        const Caso casos[] = {{"depois dos pagamentos", "new.codigo_produto = 1"},
                              {"na metade dos produtos", "new.codigo_produto = 3"}};
        for (const Caso& k : casos) {
            qInfo("%s", k.nome);
            init();
            // The function is replaced on each pass with the condition of the case. The trigger
            // itself is created anew each time, so it has to be dropped at the end of the pass or
            // the next creation would fail.
            c().exec(S("create or replace function falha_teste() returns trigger language plpgsql as $$ "
                       "begin if ") +
                     S(k.condicao) + S(" then raise exception 'falha de teste'; end if; return new; end $$"));
            c().exec(S(
                "create trigger falha_teste before insert on produtos_estoque for each row execute function "
                "falha_teste()"));
            // vista already adds product 1, so the loop below adds only products 2 to 4.
            const qint64 n = vista("100", "cheque_bom=60 dinheiro=40");
            for (qint64 p = 2; p <= 4; ++p)
                InsereItemEntrada(c(), n, p);
            InsereLinhaBancoEntrada(c(), n, InsereConta(c(), S("BANCO"), V("100")), V("60"),
                                    {{S("cheque"), 9}, {S("data_cheque"), hoje}});
            const QStringList antes = retrato();
            try {
                lanca(n);
                QFAIL("lançou");
            } catch (const Failure& f) {
                QVERIFY2(f.message().startsWith(kErroInesperado), qPrintable(f.message()));
                // The database's own text may arrive in the message or in the details, and either
                // is accepted. It proves that the failure was the one raised by the trigger and
                // not some other error.
                QVERIFY2(f.message().contains(S("falha de teste")) ||
                             f.details().contains(S("falha de teste")),
                         qPrintable(f.message() + f.details()));
            }
            // Dropped before the next case and the later tests, which write stock log rows to the
            // same table.
            c().exec(S("drop trigger falha_teste on produtos_estoque"));
            QCOMPARE(retrato(), antes);
        }
    }

    // The lines the clerk answered for change under the question (another station edits them):
    // the posting rolls back and says so.
    void corridaNasLinhasDoBanco() {
        const qint64 n = vista("100", "dinheiro=100");
        const qint64 conta = InsereConta(c(), S("BANCO"), V("100"));
        InsereLinhaBancoEntrada(c(), n, conta, V("60"));
        const QStringList antes = retrato();
        auto outra = tdb->connect();
        // Calls LancaEntrada directly, as the answer itself has to make the change. The callback
        // runs on the posting's own thread, so the update can finish only if the posting holds no
        // lock on these lines while it asks. The new 70 is still below the total of 100, so only
        // comparing the lines again can reveal the change.
        const TResultadoLancamento r = LancaEntrada(c(), n, quem(), [&](const QString&) {
            outra->exec(S("update entrad4 set valor = 70 where numero = :n"), {{S("n"), n}});
            return true;
        });
        QVERIFY(!r.lancado);
        QCOMPARE(r.mensagem, S("Os lançamentos bancários da entrada mudaram. Tente novamente!"));
        QCOMPARE(retrato(), antes);
    }

    // Another station holding one of the tables past the wait: the layer's message, nothing changed.
    void bloqueioPassaDoTempo() {
        const qint64 n = vista("10", "dinheiro=10");
        const QStringList antes = retrato();
        auto outra = tdb->connect();
        // The lock stays with this transaction until the rollback below, so the posting can only
        // wait and give up.
        db::Transaction t(*outra, db::Isolation::ReadCommitted);
        t.lock({S("produtos")});
        db::ConnectionSettings s = tdb->settings();
        // The short wait belongs to a connection opened just for this, so the test ends quickly
        // and the shared connection keeps its usual settings.
        s.lockTimeoutMs = 300;
        db::Connection curta;
        curta.open(s);
        try {
            LancaEntrada(curta, n, quem(), [](const QString&) { return true; });
            QFAIL("lançou");
        } catch (const db::Error& e) {
            QVERIFY(e.isLockNotAvailable());
            QVERIFY(e.message().startsWith(S("Outra estação está gravando estes dados neste momento.")));
        }
        // Releases the table before the snapshot, which reads it through another connection.
        t.rollback();
        QCOMPARE(retrato(), antes);
    }

    // A sale on another station while the posting holds its locks waits and then goes on: its
    // stock change lands after the posting's, and neither is lost.
    void vendaEsperaOLancamento() {
        // Each stock log row now takes 0.3 seconds to write. This keeps the posting's locks held
        // long enough for the other thread, which looks every 5 milliseconds, to see them.
        c().exec(
            S("create or replace function pausa_teste() returns trigger language plpgsql as $$ begin perform "
              "pg_sleep(0.3); return new; end $$"));
        c().exec(
            S("create trigger pausa_teste before insert on produtos_estoque for each row execute function "
              "pausa_teste()"));
        const qint64 n = vista("14", "dinheiro=14");
        // Two more connections, one for the sale and one for watching the locks, so the second
        // thread never touches the connection the posting is using.
        auto venda = tdb->connect();
        auto olho = tdb->connect();
        std::atomic<bool> vendeu{false};
        std::thread outra([&] {
            // the posting holds the product table (a few seconds at most)
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Waits until the posting has been granted its exclusive lock on the products, so the
            // sale starts in the middle of it. After ten seconds the loop gives up and the sale
            // goes ahead, so the join below cannot wait forever for a lock that never came.
            while (
                std::chrono::steady_clock::now() < limite &&
                // this database's lock only: the other tests' databases, cloned from one template,
                // have the same table oids
                olho->exec(S("select count(*) from pg_locks where relation = 'produtos'::regclass and mode = "
                             "'AccessExclusiveLock' and granted and database = (select oid from pg_database "
                             "where datname = current_database())"))
                        .integerOr(0, S("count"), 0) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Blocks until the posting ends, then subtracts from the stock as it is at that
            // moment: 10 + 2 - 1 = 11. The flag is set only after the update returns.
            venda->exec(S("update produtos set estoque = estoque - 1 where codigo = 1"));
            vendeu = true;
        });
        // Kept in a variable and checked after the join. A failed check returns from the slot at
        // once, and destroying a thread that was not joined ends the whole program.
        const bool lancou = lanca(n).lancado;
        outra.join();
        c().exec(S("drop trigger pausa_teste on produtos_estoque"));
        QVERIFY(lancou);
        QVERIFY(vendeu);
        QCOMPARE(linhas("select estoque from produtos where codigo = 1"), QStringList{S("11.000")});
        // The posting logged 10 to 12, so it read the stock before the sale changed it. Had the
        // sale come first, the row would show 9 to 11 with the same final stock.
        QCOMPARE(linhas("select qtd_antiga, qtd_nova from produtos_estoque"), QStringList{S("10.00|12.00")});
    }

    // With the station's pro-rating the entry is spread before the checks: the freight reaches the
    // item's unit cost, which the product takes.
    void rateadaAntes() {
        parametros("calcular_custo_ratear = 'S'");
        const qint64 n = InsereEntrada(c(), {{S("total"), V("30")},
                                             {S("sub_total"), V("20")},
                                             {S("frete"), V("10")},
                                             {S("dinheiro"), V("30")}});
        // The freight of 10 is spread over 2 units, 5 for each, so the unit cost rises from 10 to
        // 15. With the average off, the product takes that 15 as its cost.
        InsereItemEntrada(c(), n, 1,
                          {{S("qtd"), V("2")},
                           {S("custo_un"), V("10")},
                           {S("custo_sem_imposto"), V("10")},
                           {S("custo_total"), V("20")},
                           {S("preco_vista"), V("30")}});
        const TResultadoLancamento r = lanca(n);
        QCOMPARE(r.mensagem, kLancadaComSucesso);
        QCOMPARE(
            linhas("select custo_un, total from entrad2 e join entrad1 h using (numero) where numero = :n",
                   n),
            QStringList{S("15.00000|30.00")});
        QCOMPARE(linhas("select custo from produtos where codigo = 1"), QStringList{S("15.000")});
    }

    // A posted entry is not posted twice.
    void jaLancada() {
        const qint64 n = vista("14", "dinheiro=14");
        QVERIFY(lanca(n).lancado);
        // Taken after the first posting, so a second one would show up as more stock, another
        // payment or another till row.
        const QStringList antes = retrato();
        const TResultadoLancamento r = lanca(n);
        QVERIFY(!r.lancado);
        QCOMPARE(r.mensagem, S("Entrada Já Lançada!"));
        QCOMPARE(retrato(), antes);
    }
};

// Runs the slots with a core application and no graphical one, as nothing here opens a window. The
// moc include after it is needed because the class with Q_OBJECT is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TstLancamentoEntrada)
#include "tst_lancamentoentrada.moc"
