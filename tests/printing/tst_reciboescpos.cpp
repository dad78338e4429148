/*
 * Books sales through the fixture, prints them with printing::ImprimirVenda and checks the raw
 * bytes that reach the printers, against golden files or line by line. Before each test init()
 * registers two printers: Padrao, the default, and Balcao, which the settings can name as the
 * receipt's target. Tela() and Manutencao() run the sale screen's and the sales list's copies and
 * return what Padrao received, so a redirected receipt leaves them empty and is read with
 * Balcao(). The settings and the sale must be in place before either is called. The last tests
 * break a table or a printer to pin down how each copy fails.
 */
#include "platform/print/PrinterRegistry.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

namespace {

// The sale screen's copy asks this before printing, and the scripted prompts are given this same
// text. The sales list's copy asks nothing.
const QString kImprimir = QStringLiteral("Imprimir A Venda ?");
// The paper cut, ESC m. The explicit length keeps the array at exactly these two bytes, because
// tests both search for it and strip it.
const QByteArray kCorte("\x1B\x6D", 2);

// One due date and amount, used for credit installments, card installments and cheques alike. The
// amount is text with a decimal point, as "15.00"; the receipt prints it with a comma.
QVariantMap Parcela(const QDate& d, const char* valor) {
    return {{QStringLiteral("vencimento"), d}, {QStringLiteral("valor"), QString::fromLatin1(valor)}};
}

} // namespace

// The raw receipts of 48 and 40 columns, byte for byte as the receipt printer receives them.
class TestReciboEscPos : public QObject {
    Q_OBJECT

    std::unique_ptr<ApoioImpressao> f;
    // Captures what reaches the default printer; its bytes() is the result of Tela() and
    // Manutencao().
    std::unique_ptr<PaperFile> padrao;
    // Lives as long as the test object, not one test, so files written here stay until a test or
    // init() removes them.
    QTemporaryDir pasta;
    ImpressaoGravada s;
    // Handed by pointer to the sale screen's copy only. Its tipo has to be set before each such
    // call, since init() clears it.
    pos::TTelaImpressao tela;

    QString PapelBalcao() const { return pasta.filePath(QStringLiteral("balcao.prn")); }
    // A file that cannot be opened reads as empty, so a receipt never sent and an empty one look
    // the same here. Tests therefore compare real content and not just the absence of something.
    QByteArray Balcao() const {
        QFile arq(PapelBalcao());
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }

    // The sale printed from the sale screen, answering Yes to the print question.
    QByteArray Tela(qint64 n, const QString& tipo = QStringLiteral("V")) {
        // The kind of sale travels in tela.tipo. The "P" passed to ImprimirVenda below is the same
        // for cash and credit sales.
        tela.tipo = tipo;
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::Yes);
        // QVERIFY leaves its function with a bare return, which does not compile in one that
        // returns QByteArray; the lambda gives it a void function to leave. A failed check is
        // still recorded, but this helper goes on and returns the bytes.
        [&] {
            QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s, n,
                                            QStringLiteral("P"), &tela));
        }();
        [&] { CONFERE(prompts); }();
        return padrao->bytes();
    }
    // The script is left empty because this copy must print without any question. The result of
    // ImprimirVenda is not checked, so callers judge by the bytes alone.
    QByteArray Manutencao(qint64 n) {
        ScriptedPrompts prompts;
        printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas, f->c, f->ambiente, s, n);
        [&] { CONFERE(prompts); }();
        return padrao->bytes();
    }

    // A sale with no cash and no change, whose installments are 5.00 + 15.00 + 15.00 = 35.00. The
    // first falls on 10/03/2026, the date that the dot-matrix test expects to see marked as
    // already paid.
    VendaLancada VendaPrazo() {
        VendaLancada v = f->Venda({{QStringLiteral("tipo"), QStringLiteral("P")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0}});
        v.parcelas = {Parcela(QDate(2026, 3, 10), "5.00"), Parcela(QDate(2026, 4, 10), "15.00"),
                      Parcela(QDate(2026, 5, 10), "15.00")};
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    // Qt Test runs every slot on the same object, so the members that outlive a test (s, tela and
    // the Balcao file) must be reset here as well as the fixture rebuilt.
    void init() {
        f = std::make_unique<ApoioImpressao>();
        padrao = std::make_unique<PaperFile>(QStringLiteral("Padrao"));
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Balcao"), print::SinkKind::File, PapelBalcao()});
        print::PrinterRegistry::instance().setDefaultPrinter(QStringLiteral("Padrao"));
        // Without this, Balcao() could return the receipt of an earlier test when the current one
        // prints nothing there.
        QFile::remove(PapelBalcao());
        s.imprimeBruto = true;
        s.chamadas.clear();
        tela = {};
        f->base = {{QStringLiteral("mensagem1"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("   ")},
                   {QStringLiteral("mensagem3"), QStringLiteral("VOLTE SEMPRE")}};
        f->Parametros({});
    }
    // Released in the reverse of the order in which init() creates them.
    void cleanup() {
        padrao.reset();
        f.reset();
    }

    // A cash sale by the payment-lines setting, the character size and the business type.
    void vista_data() {
        // Here `porta` holds the character size, not a port. Each row changes all three settings
        // together, so a difference in one golden may come from any of them; "X" stands for a
        // value that is neither "S" nor "N".
        QTest::addColumn<QString>("formas");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<int>("tipoNegocio");
        QTest::addColumn<QString>("golden");
        QTest::newRow("S normal varejo") << "S"
                                         << "01 - Norm" << 1 << "04_vista_S.prn";
        QTest::newRow("N compacta otica") << "N"
                                          << "02 - Comp" << 2 << "04_vista_N.prn";
        QTest::newRow("outro negrito restaurante") << "X"
                                                   << "03 - CompN" << 3 << "04_vista_X.prn";
    }
    void vista() {
        QFETCH(QString, formas);
        QFETCH(QString, porta);
        QFETCH(int, tipoNegocio);
        QFETCH(QString, golden);
        // ambiente is passed straight to ImprimirVenda, so the business type is set on it directly
        // and not through Parametros().
        f->ambiente.tipoNegocio = tipoNegocio;
        f->Parametros({{QStringLiteral("imprimir_formas_pagto"), formas}, {QStringLiteral("porta"), porta}});
        // The card amount is given as zero while the other payment has a value and a description,
        // so the goldens cover both a null and a filled payment.
        const qint64 n =
            LancaVendaTeste(f->c, f->Venda({{QStringLiteral("desconto"), QStringLiteral("1.50")},
                                            {QStringLiteral("cartao"), QStringLiteral("0.00")},
                                            {QStringLiteral("outros"), QStringLiteral("2.00")},
                                            {QStringLiteral("descricao_outros"), QStringLiteral("Vale")}}));
        TULVAR_COMPARE_GOLDEN(Tela(n), golden);
    }

    // The customer's points and address, the observations, the card and cheque lists and the
    // exchange voucher, on the printer the settings make the default for the receipt.
    void blocosOpcionais() {
        f->Parametros({{QStringLiteral("seta_impressora_padrao"), true},
                       {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")},
                       {QStringLiteral("imprimir_parcelas_cartao"), true},
                       {QStringLiteral("imprimir_parcelas_cheque"), true},
                       {QStringLiteral("imprimir_vale_troca"), QStringLiteral("S")},
                       {QStringLiteral("numero_linhas_pular"), 2}});
        DefineParametrosEstacao(f->c, QStringLiteral("parametros_caixa"), 1,
                                {{QStringLiteral("extrato_cliente"), QStringLiteral("I")}});
        f->c.exec(QStringLiteral("insert into programa_pontos (ativo) values ('S')"));
        VendaLancada v = f->Venda({{QStringLiteral("cartao"), QStringLiteral("20.00")},
                                   {QStringLiteral("tipo_cartao_credito"), QStringLiteral("P")},
                                   {QStringLiteral("cheque_pre"), QStringLiteral("15.00")},
                                   {QStringLiteral("dinheiro"), 0},
                                   {QStringLiteral("troco"), 0},
                                   {QStringLiteral("obs2"), QStringLiteral("  ENTREGAR NA PORTARIA  ")},
                                   {QStringLiteral("documento"), 1234567}});
        // The card installments add up to the 20.00 of the header. The cheque below is 15.50
        // against 15.00 in the header, so the two amounts can be told apart in the output.
        v.parcelasCartao = {Parcela(QDate(2026, 4, 10), "10.00"), Parcela(QDate(2026, 5, 10), "10.00")};
        v.cheques = {Parcela(QDate(2026, 3, 10), "15.50")};
        v.servicos = {{{QStringLiteral("codigo_servico"), 7},
                       {QStringLiteral("servico"), QStringLiteral("MONTAGEM")},
                       {QStringLiteral("valor"), QStringLiteral("12.00")},
                       {QStringLiteral("qtd"), QStringLiteral("1.5")},
                       {QStringLiteral("valor_total"), QStringLiteral("18.00")}}};
        const qint64 n = LancaVendaTeste(f->c, v);
        // Tela() returns what Padrao received: it must be empty, because the settings send the
        // receipt to Balcao.
        const QByteArray noPadrao = Tela(n);
        QVERIFY(noPadrao.isEmpty());
        TULVAR_COMPARE_GOLDEN(Balcao(), QStringLiteral("04_opcionais.prn"));
        // The default is switched only for the length of the printing and has to be back
        // afterwards, or later jobs would go to the receipt's printer.
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
    }

    // A credit sale: the installments, and the promissory note on its own strip or not.
    void prazoPromissoria_data() {
        QTest::addColumn<QString>("cortar");
        QTest::addColumn<QString>("golden");
        QTest::newRow("com corte") << "S"
                                   << "04_prazo_corte.prn";
        QTest::newRow("sem corte") << "N"
                                   << "04_prazo.prn";
    }
    void prazoPromissoria() {
        QFETCH(QString, cortar);
        QFETCH(QString, golden);
        f->Parametros({{QStringLiteral("imprimir_promissoria_generica"), QStringLiteral("S")},
                       {QStringLiteral("cortar_papel"), cortar}});
        // The sale's own type and the screen's type are both "P"; leaving out the second argument
        // would print a credit sale with the screen set to "V".
        TULVAR_COMPARE_GOLDEN(Tela(LancaVendaTeste(f->c, VendaPrazo()), QStringLiteral("P")), golden);
    }

    // The sales list: the returned items, the store credit, fewer closing blocks.
    void manutencao() {
        f->Parametros({{QStringLiteral("imprimir_promissoria_generica"), QStringLiteral("S")},
                       {QStringLiteral("imprimir_vale_troca"), QStringLiteral("S")},
                       {QStringLiteral("numero_linhas_pular"), 1}});
        f->ambiente.tipoNegocio = 3;
        VendaLancada v = f->Venda({{QStringLiteral("vale_compra"), QStringLiteral("10.00")},
                                   {QStringLiteral("juros"), QStringLiteral("1.00")}});
        QVariantMap devolvido =
            ApoioImpressao::Item(f->produto2, QStringLiteral("CADERNO 96 FOLHAS"), QStringLiteral("15.00"),
                                 QStringLiteral("1"), QStringLiteral("15.00"));
        // The mark that makes this a returned line. It is added after Venda() has built the sale,
        // and no new total is passed for it.
        devolvido.insert(QStringLiteral("devolvido"), QStringLiteral("S"));
        v.itens.append(devolvido);
        TULVAR_COMPARE_GOLDEN(Manutencao(LancaVendaTeste(f->c, v)),
                              QStringLiteral("04_manutencao_vista.prn"));
        // Both copies go to the same capture, so it is emptied to let the second golden hold only
        // the second receipt.
        padrao->clear();
        VendaLancada p = VendaPrazo();
        // A credit sale without a single product, which covers the empty item list.
        p.itens.clear();
        TULVAR_COMPARE_GOLDEN(Manutencao(LancaVendaTeste(f->c, p)),
                              QStringLiteral("04_manutencao_prazo.prn"));
    }

    // An amount wider than its column prints whole; the line keeps its width from the blanks.
    void valorLargoImpressoInteiro() {
        VendaLancada v = f->Venda({{QStringLiteral("total"), QStringLiteral("12345678.90")}});
        v.itens = {ApoioImpressao::Item(f->produto, QStringLiteral("CANETA AZUL"),
                                        QStringLiteral("12345678.90"), QStringLiteral("1"),
                                        QStringLiteral("12345678.90"), QStringLiteral("10000.00"))};
        // Splitting at the line feed leaves the carriage return on each piece, which is why the
        // texts compared below end in one.
        const QList<QByteArray> linhas = Tela(LancaVendaTeste(f->c, v)).split('\n');
        // The line as it would be with its usual blanks: 52 columns where 47 are allowed, so five
        // blanks must go. The checks below keep the amounts and their separators whole, which
        // leaves the two leading blanks and the six before the quantity to give them up.
        const QByteArray item = "  12.345.678,90 x      1 - 10.000,00 = 12.345.678,90\r";
        QVERIFY(!linhas.contains(item)); // 52 wide: it must take the blanks back
        // Without this flag the test would pass when no line matched and the checks inside the
        // loop never ran.
        bool achou = false;
        for (const QByteArray& l : linhas) {
            if (l.endsWith(" = 12.345.678,90\r")) {
                achou = true;
                QCOMPARE(l.size(), 48); // 47 columns and the CR
                QVERIFY(l.contains("12.345.678,90 x"));
                QVERIFY(l.contains(" - 10.000,00 = "));
            }
        }
        QVERIFY(achou);
    }

    // The 40-column receipt: a cash sale, a credit sale with its note, services and the voucher.
    void quarentaColunas_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("golden");
        QTest::newRow("vista") << 0 << "06_vista.prn";
        QTest::newRow("prazo") << 1 << "06_prazo.prn";
        QTest::newRow("servicos vale troca") << 2 << "06_servicos_vale.prn";
    }
    void quarentaColunas() {
        QFETCH(int, caso);
        QFETCH(QString, golden);
        f->ambiente.tipoNegocio = 2;
        // Only outra_impressora is set here, without the seta_impressora_padrao that the 48-column
        // tests pass, and the receipt must still go to Balcao.
        f->Parametros(
            {{QStringLiteral("impressora"), QStringLiteral("06 - Generica 40 Colunas")},
             {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")},
             {QStringLiteral("imprimir_vale_troca"), caso == 2 ? QStringLiteral("S") : QStringLiteral("N")},
             {QStringLiteral("numero_linhas_pular"), caso == 2 ? 1 : 0}});
        VendaLancada v = caso == 1 ? VendaPrazo() : f->Venda();
        // The service name has 38 characters, so it nearly fills a 40-column line by itself.
        if (caso == 2)
            v.servicos = {
                {{QStringLiteral("codigo_servico"), 7},
                 {QStringLiteral("servico"), QStringLiteral("INSTALACAO DE PROGRAMAS E CONFIGURACAO")},
                 {QStringLiteral("valor"), QStringLiteral("80.00")},
                 {QStringLiteral("qtd"), QStringLiteral("1")},
                 {QStringLiteral("valor_total"), QStringLiteral("80.00")}}};
        QVERIFY(
            Tela(LancaVendaTeste(f->c, v), caso == 1 ? QStringLiteral("P") : QStringLiteral("V")).isEmpty());
        TULVAR_COMPARE_GOLDEN(Balcao(), golden);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        // The carriage return, the cut and the reset (ESC @) take no column, so they are removed
        // before measuring. Any other control bytes would count towards the 40. Only lines marked
        // "(ENTRADA PAGA)" may be wider.
        for (const QByteArray& l : Balcao().split('\n')) {
            QByteArray sem = l.endsWith('\r') ? l.chopped(1) : l;
            sem.replace(kCorte, QByteArray()).replace(QByteArray("\x1B\x40", 2), QByteArray());
            if (!sem.contains("(ENTRADA PAGA)"))
                QVERIFY2(sem.size() <= 40, sem.constData());
        }
    }

    // An error in the middle of a receipt: the sale screen's copy still cuts and closes, the sales
    // list's only closes; the default printer is the one from before; the message is shown once.
    void erroNoMeio() {
        f->Parametros({{QStringLiteral("seta_impressora_padrao"), true},
                       {QStringLiteral("outra_impressora"), QStringLiteral("Balcao")}});
        DefineParametrosEstacao(f->c, QStringLiteral("parametros_caixa"), 1,
                                {{QStringLiteral("extrato_cliente"), QStringLiteral("I")}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        // The sale is booked first; renaming the table then makes the points query fail once the
        // receipt has begun, after the customer's name and before the address.
        f->c.exec(QStringLiteral("alter table programa_pontos rename to programa_pontos_fora"));
        tela.tipo = QStringLiteral("V");
        {
            ScriptedPrompts prompts;
            prompts.expect(kImprimir, PromptAnswer::Yes).expect(QString::fromUtf8(printing::kFalhaImpressao));
            // The sale screen's copy returns true even though the printing failed: the error ends
            // in the scripted message and does not reach the caller.
            QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s, n,
                                            QStringLiteral("P"), &tela));
            CONFERE(prompts);
        }
        const QByteArray tela1 = Balcao();
        QVERIFY(tela1.contains("Cliente: "));
        QVERIFY(!tela1.contains("Endereco"));
        // The cut right after a line end shows that the closing step ran although the body was
        // broken off.
        QVERIFY(tela1.endsWith(QByteArray(QByteArray("\r\n") + kCorte)));
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        // The sales list reads the customer only for the address block.
        f->c.exec(QStringLiteral("alter table programa_pontos_fora rename to programa_pontos"));
        // With the points table back, the missing customer table is the only cause of the second
        // failure.
        f->c.exec(QStringLiteral("alter table clientes rename to clientes_fora"));
        // Removed so that the checks on the list's copy cannot be met by bytes of the first
        // receipt.
        QFile::remove(PapelBalcao());
        {
            ScriptedPrompts prompts;
            // Unlike the sale screen's copy, this one lets db::Error through to its caller and
            // shows nothing itself, hence the empty script.
            QVERIFY_THROWS_EXCEPTION(db::Error, printing::ImprimirVenda(TCopiaImpressao::ManutencaoVendas,
                                                                        f->c, f->ambiente, s, n));
            CONFERE(prompts);
        }
        const QByteArray lista = Balcao();
        QVERIFY(lista.contains("Cliente: "));
        QVERIFY(lista.endsWith("\r\n"));
        QVERIFY(!lista.contains(kCorte));
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        f->c.exec(QStringLiteral("alter table clientes_fora rename to clientes"));
    }

    // A printer that cannot be opened is a failed printing, told; the sale stays booked.
    void impressoraQueNaoAbre() {
        // The temporary folder has no nao/existe inside it, so the file cannot be created and
        // opening the printer fails.
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("Quebrada"), print::SinkKind::File,
             pasta.filePath(QStringLiteral("nao/existe/papel.prn"))});
        f->Parametros({{QStringLiteral("seta_impressora_padrao"), true},
                       {QStringLiteral("outra_impressora"), QStringLiteral("Quebrada")}});
        const qint64 n = LancaVendaTeste(f->c, f->Venda());
        tela.tipo = QStringLiteral("V");
        ScriptedPrompts prompts;
        prompts.expect(kImprimir, PromptAnswer::Yes).expect(QString::fromUtf8(printing::kFalhaImpressao));
        QVERIFY(printing::ImprimirVenda(TCopiaImpressao::TelaVenda, f->c, f->ambiente, s, n,
                                        QStringLiteral("P"), &tela));
        CONFERE(prompts);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), QStringLiteral("Padrao"));
        // Read back from the database: a failed printing must not undo the booking, so lancado is
        // still "S".
        QCOMPARE(f->c.exec(QStringLiteral("select lancado from vendas1 where numero = :n"),
                           {{QStringLiteral("n"), n}})
                     .text(0, 0),
                 QStringLiteral("S"));
    }
};

// Supplies main(). The class is declared in a .cpp file, so the moc output has to be included
// after it, under this source file's own name.
QTEST_MAIN(TestReciboEscPos)
#include "tst_reciboescpos.moc"
