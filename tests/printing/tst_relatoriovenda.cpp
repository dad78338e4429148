/*
 * Prints cash and credit sales as page reports and checks the text of the resulting PDFs. Vista
 * and Prazo build the sale, the bench's Tela or Manutencao prints it with kPagina answering Yes,
 * and the output chooser installed by init sends each report to a file and notes its name in pdfs.
 * Relatorios and Unico read those files back as plain text, and Faltam lists the expected texts
 * that are not in it. A test puts its settings on the bench through Parametros before it prints.
 */
#include "platform/report/Render.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/DespachoImpressao.h"
#include "shell/funcoes_impressoras.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/printing/ImpressaoGravada.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using printing::TCopiaImpressao;
using ui::PromptAnswer;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Has to stay above kPagina: constants of one file are initialised in the order they are written,
// and kPagina copies this text.
const QString kJato = QStringLiteral("Deseja Imprimir Na Jato de Tinta/Laser ?");
// The page report asked for.
const RespostasImpressao kPagina{{kJato, PromptAnswer::Yes}};
// Chosen by the tests and not by the database, so that Prazo can store receivables with this
// documento before the sale is booked and the checks can look for Documento:9001. A test that
// books two sales needs a second number, as omitirDocs does.
constexpr qint64 kNumero = 9001;

// Returns the expected texts that are missing, in their given order, so a failed comparison names
// them. For the text "Total: 35,00" and the list "Total:", "Troco:" the result is "Troco:" alone.
// An empty result means all were found; a result equal to the whole list means none was, which is
// how omitirDocs checks hidden lines.
QStringList Faltam(const QString& texto, const QStringList& esperados) {
    QStringList f;
    for (const QString& e : esperados)
        if (!texto.contains(e))
            f << e;
    return f;
}

} // namespace

// The sale's page report of printer codes "01"/"03": the three templates, as the text of the PDF
// the output dialog was asked to write.
class TestRelatorioVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<BancadaImpressao> f;
    QTemporaryDir pasta;
    QStringList pdfs; // the reports written, in order

    // The text of every report the printing wrote, in order, each page after page, its blanks and
    // line ends made single blanks (a wrapped text reads on).
    QStringList Relatorios() const {
        QStringList l;
        // The line end between pages keeps the last word of one page apart from the first word of
        // the next, before simplified turns it into a blank.
        for (const QString& p : pdfs)
            l << pdfPages(p).join(QStringLiteral("\n")).simplified();
        return l;
    }

    // The one report of this printing.
    QString Unico() {
        const QStringList r = Relatorios();
        // QCOMPARE leaves with a plain return, which a function returning a QString does not
        // allow, so it runs in a void lambda. After a failed count the test goes on with the first
        // report, or with an empty text if there was none.
        [&] { QCOMPARE(r.size(), 1); }();
        return r.value(0);
    }

    // The amounts agree with each other: 36.50 less 1.50 gives the 35,00 that the reports show as
    // the total. Entries in cabecalho are merged over these defaults; Prazo uses that to pass
    // another tipo, and omitirDocs another numero.
    VendaLancada Vista(const QVariantMap& cabecalho = {}) {
        // booked at a time with a fraction of a second, as the database's clock gives it
        VendaLancada v = f->Venda(Junta({{QStringLiteral("numero"), kNumero},
                                         {QStringLiteral("hora"), QStringLiteral("09:28:00.25")},
                                         {QStringLiteral("sub_total"), QStringLiteral("36.50")},
                                         {QStringLiteral("desconto"), QStringLiteral("1.50")},
                                         {QStringLiteral("vale_compra"), QStringLiteral("0")},
                                         {QStringLiteral("obs1"), QStringLiteral("ENTREGAR NA PORTARIA")},
                                         {QStringLiteral("obs4"), QStringLiteral("LIGAR ANTES")}},
                                        cabecalho));
        // The first item has an ncm in both kinds of sale, so a report without it leaves the
        // column out by its layout: prazo expects the code, while vista and manutencao expect no
        // NCM at all.
        v.itens[0].insert(QStringLiteral("un"), QStringLiteral("PC"));
        v.itens[0].insert(QStringLiteral("ncm"), QStringLiteral("96081000"));
        return v;
    }

    // A credit sale of three installments, the first received; `entrada` adds the cash receipt that
    // paid it.
    VendaLancada Prazo(bool entrada) {
        // Starts from the cash sale and sets its cash and change to zero, since the money now
        // comes in through installments: 5.00 + 15.00 + 15.00 = 35.00, the same total as in Vista.
        VendaLancada v = Vista({{QStringLiteral("tipo"), QStringLiteral("P")},
                                {QStringLiteral("dinheiro"), 0},
                                {QStringLiteral("troco"), 0},
                                {QStringLiteral("credito_compra_gerado"), QVariant()}});
        const QDate vencimentos[] = {QDate(2026, 3, 10), QDate(2026, 4, 10), QDate(2026, 5, 10)};
        const char* valores[] = {"5.00", "15.00", "15.00"};
        for (int i = 0; i < 3; ++i) {
            // The receivable is stored first for its key, which both the installment and the
            // receipt below refer to. Only index 0 has recebido S, which is why prazo expects one
            // ENTRADA PAGA and two promissory notes.
            const qint64 lanc = InsereLinha(f->c, QStringLiteral("receber"),
                                            {{QStringLiteral("documento"), kNumero},
                                             {QStringLiteral("codigo_cliente"), f->cliente},
                                             {QStringLiteral("vencimento"), vencimentos[i]},
                                             {QStringLiteral("valor"), QString::fromLatin1(valores[i])},
                                             {QStringLiteral("recebido"), i == 0 ? S("S") : S("N")}},
                                            QStringLiteral("lancamento"));
            v.parcelas.append({{QStringLiteral("vencimento"), vencimentos[i]},
                               {QStringLiteral("valor"), QString::fromLatin1(valores[i])},
                               {QStringLiteral("receber"), lanc}});
            if (i == 0 && entrada) {
                // Keys tie this receipt to the installment: the caimov2 row below holds caixa in
                // lancamento and the receivable's lanc in lanc_receber. The seller here is 8 ANA
                // CAIXA and the sale's own is 3 JOAO, so prazoComEntrada can tell whose data the
                // header shows.
                const qint64 caixa =
                    InsereLinha(f->c, QStringLiteral("caimov1"),
                                {{QStringLiteral("operacao"), QStringLiteral("R")},
                                 {QStringLiteral("estornado"), QStringLiteral("N")},
                                 {QStringLiteral("codigo_vendedor"), 8},
                                 {QStringLiteral("nome_vendedor"), QStringLiteral("ANA CAIXA")},
                                 {QStringLiteral("codigo_cliente"), f->cliente},
                                 {QStringLiteral("nome_cliente"), QStringLiteral("MARIA DA SILVA")},
                                 {QStringLiteral("dinheiro"), QStringLiteral("5.00")},
                                 {QStringLiteral("credito_compra"), QStringLiteral("2.25")},
                                 {QStringLiteral("descricao_outros"), QStringLiteral("Outros")}},
                                QStringLiteral("lancamento"));
                InsereLinha(f->c, QStringLiteral("caimov2"),
                            {{QStringLiteral("lancamento"), caixa}, {QStringLiteral("lanc_receber"), lanc}});
            }
        }
        return v;
    }

private Q_SLOTS:
    void initTestCase() { ListarImpressorasDoSistema(false); }
    void init() {
        f = std::make_unique<BancadaImpressao>(QStringLiteral("Balcao"));
        pdfs.clear();
        // Answers the output dialog for each report with a file in pasta. The name uses the size
        // of pdfs before the new entry is added, so the first is venda0.pdf and the second
        // venda1.pdf. Since init empties pdfs, each test starts again at venda0.pdf and reuses the
        // names of the test before it.
        report::setOutputChooser([this](const report::Report&, QWidget*) {
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pasta.filePath(QStringLiteral("venda%1.pdf").arg(pdfs.size()));
            pdfs << o.fileName;
            return std::optional(o);
        });
        f->ambiente.emitente = {{S("emitente_nomefantasia"), S("PAPELARIA MODELO")},
                                {S("emitente_razaosocial"), S("MODELO COMERCIO DE PAPEIS LTDA")},
                                {S("emitente_cnpj"), S("12.345.678/0001-90")},
                                {S("emitente_ie"), S("111.222.333.444")},
                                {S("emitente_im"), S("98765")},
                                {S("emitente_logradouro"), S("RUA DAS FLORES")},
                                {S("emitente_numero"), S("100")},
                                {S("emitente_bairro"), S("JARDIM")},
                                {S("emitente_complemento"), S("SALA 2")},
                                {S("emitente_cidade"), S("CAMPINAS")},
                                {S("emitente_uf"), S("SP")},
                                {S("emitente_cep"), S("13000-000")},
                                {S("emitente_telefone"), S("(19) 3333-4444")}};
        // A real image has to lie on disk, since ambiente.logo holds a path and not the picture.
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        f->ambiente.logo = pasta.filePath(QStringLiteral("logo.bmp"));
        logo.save(f->ambiente.logo);
        f->base = {{QStringLiteral("impressora"), QStringLiteral("01 - Jato de Tinta")},
                   {QStringLiteral("mensagem1"), QStringLiteral("OBRIGADO PELA PREFERENCIA")},
                   {QStringLiteral("mensagem2"), QStringLiteral("VOLTE SEMPRE")}};
        f->Parametros({});
    }
    void cleanup() {
        // The chooser writes into this object's pdfs, so it is taken out after each test and set
        // again by init.
        report::setOutputChooser({});
        f.reset();
    }

    // The cash sale's full page: company block, title, parties, items and totals, no services and
    // no locations when there are none.
    void vista() {
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Vista()), QStringLiteral("V"), kPagina), QStringList());
        const QString t = Unico();
        QCOMPARE(Faltam(t, {S("PAPELARIA MODELO"),
                            S("MODELO COMERCIO DE PAPEIS LTDA"),
                            S("CNPJ: 12.345.678/0001-90"),
                            S("IE: 111.222.333.444"),
                            S("IM: 98765"),
                            S("Endereço: RUA DAS FLORES Bairro: JARDIM Nº 100"),
                            S("Cidade : CAMPINAS UF: SP CEP: 13000-000 Telefone: (19) 3333-4444"),
                            S("SALA 2"),
                            S("Venda A Vista"),
                            S("Documento:9001"),
                            S("Impresso em: terça-feira, 10 de março de 2026"),
                            S("Emissão: 10/03/2026 Hora: 09:28:00"),
                            S("JOAO"),
                            S("MARIA DA SILVA"),
                            S("CPF.: 123.456.789-09"),
                            S("AV. BRASIL"),
                            S("CENTRO"),
                            S("CAMPINAS - SP"),
                            S("(19) 9999-0000"),
                            S("Produtos"),
                            S("CANETA AZUL"),
                            S("CADERNO 96 FOLHAS"),
                            S("2,50"),
                            S("15,00"),
                            S("30,00"),
                            S("Valor Total"),
                            S("35,00"),
                            S("Sub -Total:"),
                            S("36,50"),
                            S("Desconto:"),
                            S("1,50"),
                            S("Dinheiro:"),
                            S("50,00"),
                            S("Troco:"),
                            S("Outros:"),
                            S("Vale Compra:"),
                            S("Total:"),
                            S("ENTREGAR NA PORTARIA"),
                            S("LIGAR ANTES"),
                            S("OBRIGADO PELA PREFERENCIA"),
                            S("VOLTE SEMPRE"),
                            S("1/1")}),
                 QStringList());
        // the time to the second, without its fraction
        QVERIFY(!t.contains(S("09:28:00.")));
        // The sale is given neither services nor a mechanic, and the locations are not switched
        // on, so the headings must be missing too and not just the lines below them.
        QVERIFY(!t.contains(S("Serviços")));
        QVERIFY(!t.contains(S("LOCALIZAÇÃO")));
        QVERIFY(!t.contains(S("Mecânico")));
        QVERIFY(!t.contains(S("NCM")));
        QCOMPARE(pdfPageSizesMm(pdfs[0]).value(0).toSize(), QSize(210, 280));
    }

    // Services, the mechanic and the product locations with where each lies.
    void servicosELocalizacao() {
        f->Parametros({{QStringLiteral("imprimir_localizacao_produtos"), QStringLiteral("S")}});
        // Registered but not added to the sale, so its absence further down shows that the
        // location list keeps to the products sold.
        InsereProduto(f->c, 503, QStringLiteral("REGUA"));
        VendaLancada v =
            Vista({{QStringLiteral("codigo_mecanico"), 4}, {QStringLiteral("nome_mecanico"), S("PEDRO")}});
        v.servicos = {{{QStringLiteral("codigo_servico"), 7},
                       {QStringLiteral("servico"), QStringLiteral("MONTAGEM")},
                       {QStringLiteral("valor"), QStringLiteral("12.00")},
                       {QStringLiteral("qtd"), QStringLiteral("1.5")},
                       {QStringLiteral("valor_total"), QStringLiteral("18.00")}}};
        // The sale screen's state gets the same mechanic code, 4, as the header of the sale.
        f->tela.codigo_mecanico = QStringLiteral("4");
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, v), QStringLiteral("V"), kPagina), QStringList());
        const QString t = Unico();
        QCOMPARE(
            Faltam(t, {S("Serviços"), S("MONTAGEM"), S("12,00"), S("1,5"), S("18,00"), S("Mecânico: 4 PEDRO"),
                       S("LOCALIZAÇÃO PRODUTOS"), S("Referencia 1"), S("Localização"), S("A1"), S("B2")}),
            QStringList());
        QVERIFY(!t.contains(S("REGUA")));
    }

    // The credit sale's full page without a down payment: the sale itself in the header, the
    // installments two across with "ENTRADA PAGA", and a promissory note for each installment
    // still open.
    void prazo() {
        // Prazo(false) stores no cash receipt, although the first installment is marked as
        // received, so the header has to show the sale's own seller, JOAO.
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Prazo(false)), QStringLiteral("P"), kPagina), QStringList());
        const QString t = Unico();
        QCOMPARE(
            Faltam(t, {S("Venda A Prazo"), S("Documento:9001"), S("JOAO"), S("NCM"), S("CFOP"), S("96081000"),
                       S("PARCELAS"), S("ENTRADA PAGA"), S("10/04/2026"), S("10/05/2026"), S("Vale Compra:"),
                       S("0,00"), S("Nota Promissória - Emissão 10/03/2026 Hora 09:28:00"),
                       S("ou a sua ordem o valor de 15,00, no respectivo vencimento (10/04/2026)"),
                       S("(10/05/2026)"), S("ASSINATURA"), S("123.456.789-09")}),
            QStringList());
        QVERIFY(!t.contains(S("09:28:00.")));
        // Three installments less the received one leave two notes, for 10/04 and 10/05; the
        // received one, due on 10/03, must have none.
        QCOMPARE(t.count(S("Nota Promissória")), 2);
        QVERIFY(!t.contains(S("vencimento (10/03/2026)")));
        QCOMPARE(t.count(S("ENTRADA PAGA")), 1);
    }

    // With the cash receipt of the down payment the header shows that receipt's seller and amounts.
    void prazoComEntrada() {
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Prazo(true)), QStringLiteral("P"), kPagina), QStringList());
        const QString t = Unico();
        QCOMPARE(Faltam(t, {S("8 ANA CAIXA"), S("2,25"), S("5,00")}), QStringList());
        QVERIFY(!t.contains(S("3 JOAO")));
    }

    // The half page of either kind, with the sale's total beside "Valor Total".
    void meiaFolha_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("vista") << "V"
                               << "Venda A Vista";
        QTest::newRow("prazo") << "P"
                               << "Venda A Prazo";
    }
    void meiaFolha() {
        QFETCH(QString, tipo);
        QFETCH(QString, titulo);
        f->Parametros({{QStringLiteral("imprimir_meia_folha"), true}});
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, tipo == QLatin1String("P") ? Prazo(false) : Vista()), tipo,
                         kPagina),
                 QStringList());
        const QString t = Unico();
        QCOMPARE(Faltam(t, {titulo, S("Documento:9001"), S("CANETA AZUL"), S("Dinheiro:"), S("Cartão:"),
                            S("Cheque-Bom:"), S("Cheque-Pré:"), S("Vale Compra:"), S("Ticket:"),
                            S("ENTREGAR NA PORTARIA"), S("OBRIGADO PELA PREFERENCIA")}),
                 QStringList());
        // Only the total stands beside "Valor Total": the half page sums no list.
        QCOMPARE(t.count(S("35,00")), 1);
        // init sets two messages, and the half page is expected to print only the first.
        QVERIFY(!t.contains(S("VOLTE SEMPRE")));
        QVERIFY(!t.contains(S("PARCELAS")) && !t.contains(S("Nota Promissória")));
    }

    // `OMITIR_DOCS` hides the company's legal lines of a cash sale, and on the half page its payment
    // means; a credit sale printed next shows them all again.
    void omitirDocs_data() {
        QTest::addColumn<bool>("meia");
        QTest::newRow("folha inteira") << false;
        QTest::newRow("meia folha") << true;
    }
    void omitirDocs() {
        QFETCH(bool, meia);
        f->Parametros({{QStringLiteral("omitir_docs"), true}, {QStringLiteral("imprimir_meia_folha"), meia}});
        // kNumero - 1 books this sale as 9000, apart from the credit sale 9001 that goes into the
        // same database next.
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Vista({{QStringLiteral("numero"), kNumero - 1}})),
                         QStringLiteral("V"), kPagina),
                 QStringList());
        // Printed on the same bench without touching the settings, so a line still hidden from the
        // first report would show up here as missing.
        QCOMPARE(f->Tela(LancaVendaTeste(f->c, Prazo(false)), QStringLiteral("P"), kPagina), QStringList());
        const QStringList r = Relatorios();
        QCOMPARE(r.size(), 2);
        const QStringList legais{S("MODELO COMERCIO DE PAPEIS LTDA"), S("CNPJ:"), S("IE:"), S("IM:")};
        const QStringList meios{S("Dinheiro:"),    S("Cartão:"), S("Cheque-Bom:"), S("Cheque-Pré:"),
                                S("Vale Compra:"), S("Ticket:"), S("Outros:")};
        QCOMPARE(Faltam(r[0], legais), legais);
        // On the full page the result must be empty, as the payment means stay there; on the half
        // page all seven must be missing.
        QCOMPARE(Faltam(r[0], meios), meia ? meios : QStringList());
        QVERIFY(r[0].contains(S("PAPELARIA MODELO")) && r[0].contains(S("Sub -Total:")));
        QCOMPARE(Faltam(r[1], legais + meios), QStringList());
    }

    // The sales list's copy: the credit report's header shows the sale's mechanic, the items have no
    // tax columns, and nothing is hidden.
    void manutencao() {
        // Switched on so that the company's legal name, looked for below, shows that the setting
        // hides nothing on this print.
        f->Parametros({{QStringLiteral("omitir_docs"), true}});
        VendaLancada v = Prazo(false);
        v.cabecalho.insert(QStringLiteral("codigo_mecanico"), 4);
        v.cabecalho.insert(QStringLiteral("nome_mecanico"), QStringLiteral("PEDRO"));
        QCOMPARE(f->Manutencao(LancaVendaTeste(f->c, v), kPagina), QStringList());
        const QString t = Unico();
        QCOMPARE(Faltam(t, {S("Venda A Prazo"), S("Mecânico: 4 PEDRO"), S("MODELO COMERCIO DE PAPEIS LTDA"),
                            S("PARCELAS"), S("Nota Promissória")}),
                 QStringList());
        QVERIFY(!t.contains(S("NCM")));
        QVERIFY(!t.contains(S("96081000")));
    }
};

QTEST_MAIN(TestRelatorioVenda)
#include "tst_relatoriovenda.moc"
