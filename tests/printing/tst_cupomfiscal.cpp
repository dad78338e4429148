/*
 * Runs sales through the coupon printing against a software fiscal printer and checks its journal,
 * its fiscal memory, the notices shown and the database rows. Each test first writes a work sale,
 * then either books it with lanca(), which takes the program's whole path, or calls direto(),
 * which plays the booking's transaction by hand so that the environment and the booked header can
 * be varied. init() gives each test and data row its own printer, database and status bar, so a
 * coupon number starts at 1. Refusals are queued on the printer before the sale is printed.
 */
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "pos/GanchoImpressaoVenda.h"
#include "printing/CupomFiscal.h"
#include "printing/DespachoImpressao.h"
#include "printing/TelasImpressao.h"
#include "shell/ComprovanteFarmaciaPopular.h"
#include "shell/uFrmMenu.h"
#include "tests/printing/ApoioImpressao.h"
#include "tests/support/Golden.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/VendaLancada.h"
#include "tests/support/VendaTrabalho.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

// The fiscal coupon of a sale on the software fiscal printer: the calls and their arguments as
// the printer's journal keeps them, and the booking and the fiscal memory agreeing at every point
// where the printer may refuse.

using namespace tulvar;
using test::D;
using test::S;
using Chamada = fiscal::ImpressoraFiscalSoftware::Chamada;

namespace {

// Compared as whole texts, line break included, with what the operator is shown, so a change of
// wording in the printing has to be made here too.
const QString kCupomNaoImpresso = S("Não Foi Possível Efetuar A Impressão !\r\nFaça a Venda Novamente!");
const QString kNumeroNaoLido = S("Cupom Fiscal Impresso, Mas Não Foi Possível Ler O Número Do Cupom !");
const QString kVinculadoNaoImpresso =
    S("Cupom Fiscal Impresso, Mas Não Foi Possível Imprimir O Comprovante Vinculado !");

// The journal without the moments of the calls.
QByteArray Diario(const fiscal::ImpressoraFiscalSoftware& ecf) {
    // The first 20 characters of an entry hold the moment of the call; dropping them makes the
    // text comparable with a golden file. A journal with no calls still gives a single line break.
    QStringList l;
    for (const QString& linha : ecf.chamadas())
        l << linha.mid(20);
    return (l.join(u'\n') + u'\n').toUtf8();
}

} // namespace

class TstCupomFiscal : public test::BaseLancamento {
    Q_OBJECT

    QTemporaryDir pastaEcf;
    // Not owned: init() hands the printer over to the fiscal layer and keeps this pointer to
    // inspect it. It is valid until cleanup() installs a null printer.
    fiscal::ImpressoraFiscalSoftware* ecf = nullptr;
    std::unique_ptr<QStatusBar> barra;
    // Picture of the booking's tables taken by vendaVista() once the work sale is written; a
    // refused booking has to leave them equal to it.
    QString antes;

    // A cash sale of two items with a discount, paid in cash and by card; `outras` over its header.
    void vendaVista(const QVariantMap& outras = {}) {
        // The third value of each line is its total, so 40.00 + 7.50 - 2.50 = 45.00, which 30.00
        // in cash and 15.00 by card pay exactly. A test that overrides the discount or one payment
        // has to override the rest if the sums matter to it.
        test::CabecalhoTrabalho cab;
        cab.np = S("C");
        cab.tipo = S("V");
        cab.desconto = D("2.50");
        cab.outras = test::Junta({{S("dinheiro"), D("30.00").toString()},
                                  {S("cartao"), D("15.00").toString()},
                                  {S("nome_cliente"), S("CONSUMIDOR")},
                                  {S("obs1"), S("ENTREGAR APOS 18H")}},
                                 outras);
        test::LinhaTrabalho camisa(1, D("2"), D("40.00"));
        camisa.outras = {{S("nome_produto"), S("CAMISA POLO MASCULINA MANGA CURTA AZUL")},
                         {S("aliquota"), S("FF")},
                         {S("ncm"), S("61051000")}};
        // This NCM has no row in the table that init() fills, so the line adds nothing to the
        // approximate taxes on the coupon.
        test::LinhaTrabalho meia(2, D("1.5"), D("7.50"));
        meia.outras = {{S("nome_produto"), S("MEIA")}, {S("aliquota"), S("01")}, {S("ncm"), S("99999999")}};
        test::EscreveVendaTrabalho(c(), *t, cab, {camisa, meia});
        // The screen repeats what the work header says; the booking receives both, so they have to
        // agree.
        tela.np = cab.np;
        tela.impressao.tipo = cab.tipo;
        tela.impressao.nome_cliente = S("CONSUMIDOR");
        tela.impressao.vr_cpf_cnpj = S("123.456.789-09");
        antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
    }
    pos::TResultadoLancamento lanca() {
        const pos::TResultadoLancamento r = pos::LancarVenda(c(), *t, tela, b->servicos);
        // QVERIFY leaves its function with a plain return, which doesn't compile in one that
        // returns a value, hence the lambda. A failure is still recorded, but the code after it
        // goes on. The check is that no notice came up while a transaction was open, where a
        // waiting operator would hold locks.
        [&] { QVERIFY(!b->avisos.comTransacao()); }();
        return r;
    }
    QString documento(qint64 numero) { return test::ColunaVenda(c(), numero, S("documento")); }
    // Replaces any earlier content. A failed opening leaves only this helper, while the calling
    // test goes on with the failure recorded.
    void comprovante(const QByteArray& linhas) {
        QFile f(ArquivoComprovanteFP());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linhas);
    }

    // The booking's part played by hand: the transaction, the booked header (`vendas1`) from
    // `cabecalho`, the coupon printed and the commit or the rollback on its outcome.
    struct Desfecho {
        bool impresso = false;
        QStringList avisos;
        // Stays empty when the sale was rolled back, since there is no row left to read.
        QString documento;
    };
    // Prints with the real services, not with a recording fake. The booked sale gets a header but
    // no items: the items on the coupon come from the work tables, so one of the functions that
    // write a work sale has to run before this.
    Desfecho direto(const printing::TAmbienteImpressao& amb, pos::TTelaImpressao& tel,
                    const QVariantMap& cabecalho) {
        Desfecho d;
        printing::TServicosImpressao servicos;
        qint64 numero = 0;
        {
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            test::VendaLancada v;
            // Starts from document 0, so the "1" the tests find afterwards can only be the number
            // of the coupon. The caller's header goes over these values.
            v.cabecalho = test::Junta(
                {{S("np"), S("C")}, {S("emissao"), test::kDiaLancamento}, {S("documento"), 0}}, cabecalho);
            numero = test::LancaVendaTeste(c(), v);
            d.impresso = printing::ImprimirVenda(printing::TCopiaImpressao::TelaVenda, c(), amb, servicos,
                                                 numero, S("C"), &tel);
            // The same rule as in the booking: a coupon that was not printed takes the booked row
            // with it.
            if (d.impresso)
                tr.commit();
            else
                tr.rollback();
        }
        // Read from the screen object once the transaction is over, which is where the coupon
        // leaves its notices instead of showing them while rows are locked.
        d.avisos = tel.avisosCupom;
        if (d.impresso)
            d.documento = documento(numero);
        return d;
    }
    // Kind 4 is what the pharmacy tests pass; the default of 1 gives an ordinary shop. Company
    // name and CNPJ are fixed so that the golden files don't depend on the program's own settings.
    printing::TAmbienteImpressao ambiente(int tipoNegocio = 1) const {
        printing::TAmbienteImpressao a = printing::AmbienteAtual();
        a.tipoNegocio = tipoNegocio;
        a.empresa.NomeEmpresa = S("LOJA EXEMPLO LTDA");
        a.empresa.DadosAdicionais.CgcEmpresa = S("12.345.678/0001-90");
        return a;
    }
    // A credit sale of one item, two installments (one due today).
    void vendaPrazo() {
        // The installments of 40.00 and 60.00 add up to the item's 100.00. No payment is set in
        // the header.
        test::CabecalhoTrabalho cab;
        cab.np = S("C");
        cab.tipo = S("P");
        cab.outras = {{S("nome_cliente"), S("MARIA DA SILVA")}, {S("codigo_cliente"), 7}};
        test::LinhaTrabalho item(1, D("1"), D("100.00"));
        item.outras = {{S("aliquota"), S("FF")}};
        test::EscreveVendaTrabalho(c(), *t, cab, {item});
        test::InsereLinha(c(), t->nome(pos::TabelaVenda::Vendas3),
                          {{S("vencimento"), test::kDiaLancamento}, {S("valor"), D("40.00").toString()}});
        test::InsereLinha(
            c(), t->nome(pos::TabelaVenda::Vendas3),
            {{S("vencimento"), test::kDiaLancamento.addDays(30)}, {S("valor"), D("60.00").toString()}});
    }
    QVariantMap cabecalhoPrazo() const {
        // Laid over direto()'s own header, which names no kind, customer or sale number.
        return {{S("tipo"), S("P")}, {S("nome_cliente"), S("MARIA DA SILVA")}, {S("numero"), 321}};
    }
    // A pharmacy sale: a programme item counted in tablets, the programme's share paid by it.
    void vendaFarmacia() {
        // The customer's 2.00 and the programme's 8.00 together pay the 10.00 item. One unit is
        // sold but 30 tablets are declared, and the authorisation file is written with three
        // lines, a count recusaNoVinculado() depends on.
        test::CabecalhoTrabalho cab;
        cab.np = S("C");
        cab.tipo = S("V");
        cab.outras = {{S("dinheiro"), D("2.00").toString()},
                      {S("valor_farmaciapopular"), D("8.00").toString()},
                      {S("nome_cliente"), S("CONSUMIDOR")}};
        test::LinhaTrabalho item(1, D("1"), D("10.00"));
        item.outras = {{S("nome_produto"), S("LOSARTANA 50MG")},
                       {S("aliquota"), S("FF")},
                       {S("fp"), S("S")},
                       {S("qtd_comprimidos"), D("30").toString()}};
        test::EscreveVendaTrabalho(c(), *t, cab, {item});
        comprovante("FARMACIA POPULAR\r\nAUTORIZACAO 123456\r\nCPF 123.456.789-09\r\n");
    }

private Q_SLOTS:
    void initTestCase() {
        // Goes through the program's own registration, so lanca() reaches the same printing as the
        // real booking.
        RegistraImpressaoVenda();
        bECF = true;
    }
    void cleanupTestCase() {
        // Undoes the process-wide state set for the whole run, so nothing stays registered after
        // the last test.
        bECF = false;
        pos::InstalaImpressaoVenda(nullptr);
        printing::InstalaServicosImpressao(nullptr);
    }
    void init() {
        abre(QTime(10, 30, 15));
        test::InsereProdutoVenda(c(), 1, S("CAMISA"));
        test::InsereProdutoVenda(c(), 2, S("MEIA"));
        // Only the first two messages are filled; the tests of the closing text expect exactly
        // these unless a row replaces them.
        test::DefineParametrosEstacao(
            c(), S("parametros_venda"), 1,
            test::Junta(test::ParametrosImpressaoNeutros(), {{S("mensagem1"), S("OBRIGADO PELA PREFERENCIA")},
                                                             {S("mensagem2"), S("VOLTE SEMPRE")}}));
        // The IBPT table as its import leaves it.
        c().exec(S("INSERT INTO ncm (ncm, aliq_nac, paliq_est) VALUES ('61051000', 13.45, 18.00)"));
        b->servicos.impressao = nullptr; // the one the program registered
        barra = std::make_unique<QStatusBar>();
        // Two panels are needed because the tests read the printer's message from the panel with
        // index 1.
        for (int i = 0; i < 2; ++i)
            barra->addWidget(new QLabel(barra.get()));
        fiscal::DefineStatusImpressora(barra.get());
        // Function and data tag name the storage, so no row finds the coupons of another and
        // numbering begins at 1 in each. Reusing one path would carry the fiscal memory over.
        auto p = std::make_unique<fiscal::ImpressoraFiscalSoftware>(
            pastaEcf.filePath(QTest::currentTestFunction() + S("_") + QTest::currentDataTag()));
        ecf = p.get();
        // A payment under a name not in this list is refused with -24, as the "Vale" row of
        // chamadasDaVenda_data() shows. The programming is done on the object directly and leaves
        // no entry in the journal.
        ecf->programaFormasPagamento({S("Dinheiro"), S("Cheque bom"), S("Cheque pre"), S("Cartao"),
                                      S("Ticket"), S("Farmacia_Popular"), S("Outros"), S("Venda a prazo")});
        ecf->programaAliquotas({S("FF"), S("II"), S("NN"), S("01")});
        fiscal::InstalaImpressoraFiscal(std::move(p));
        // The first entry of each journal, which is why a sale that never reaches the printer
        // leaves exactly one call.
        QCOMPARE(fiscal::Bematech_FI_AbrePortaSerial(), 1);
    }
    void cleanup() {
        // Removed here too, so that a test that stopped halfway doesn't leave a receipt for the
        // next one to print.
        QFile::remove(ArquivoComprovanteFP());
        fiscal::InstalaImpressoraFiscal(nullptr);
        // Has to come before the bar is destroyed, or the fiscal layer would keep the address of a
        // deleted widget.
        fiscal::DefineStatusImpressora(nullptr);
        barra.reset();
        fecha();
    }

    void vendaVistaLancadaComOCupom() {
        vendaVista();
        const pos::TResultadoLancamento r = lanca();
        QVERIFY(r.concluida);
        // The work sale carries no document number of its own here, so this is the coupon number
        // written back to the booked sale.
        QCOMPARE(documento(r.numero), S("1"));
        QCOMPARE(ecf->estado().cuponsFechados, QList<int>{1});
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(pos::kVendaLancada)});
        TULVAR_COMPARE_GOLDEN(Diario(*ecf), S("cupom_vista.txt"));
        // the next sale is the next coupon
        vendaVista();
        const pos::TResultadoLancamento s = lanca();
        QVERIFY(s.concluida);
        QCOMPARE(documento(s.numero), S("2"));
        QCOMPARE(ecf->estado().cuponsFechados, (QList<int>{1, 2}));
    }

    void vendaPrazoComPromissoria() {
        // In an ordinary shop the credit sale gets a linked promissory note after the coupon; the
        // golden file holds both. The same sale in a pharmacy is the case of
        // farmaciaSemPromissoria().
        vendaPrazo();
        pos::TTelaImpressao tel;
        tel.nome_cliente = S("MARIA DA SILVA");
        tel.codigo_cliente = S("7");
        const Desfecho d = direto(ambiente(), tel, cabecalhoPrazo());
        QVERIFY(d.impresso);
        QCOMPARE(d.documento, S("1"));
        QVERIFY(d.avisos.isEmpty());
        TULVAR_COMPARE_GOLDEN(Diario(*ecf), S("cupom_prazo.txt"));
    }

    void vendaFarmaciaComComprovante() {
        vendaFarmacia();
        pos::TTelaImpressao tel;
        tel.nome_cliente = S("CONSUMIDOR");
        // Tells the printing that a programme item was sold; together with business kind 4 it
        // brings out the receipt written by vendaFarmacia().
        tel.algum_Produto_FP = true;
        const Desfecho d = direto(ambiente(4), tel, {{S("tipo"), S("V")}});
        QVERIFY(d.impresso);
        QCOMPARE(d.documento, S("1"));
        QVERIFY(d.avisos.isEmpty());
        // The authorisation file is used up by the printing, so it can't be printed again with
        // another sale.
        QVERIFY(!QFile::exists(ArquivoComprovanteFP()));
        TULVAR_COMPARE_GOLDEN(Diario(*ecf), S("cupom_farmacia.txt"));
    }

    // A credit sale in a pharmacy prints no promissory note.
    void farmaciaSemPromissoria() {
        // Differs from vendaPrazoComPromissoria() in the business kind that matters here, 4
        // instead of 1. The journal is searched for the word shared by the linked receipt's calls,
        // so neither opening, text nor closing may appear.
        vendaPrazo();
        pos::TTelaImpressao tel;
        const Desfecho d = direto(ambiente(4), tel, cabecalhoPrazo());
        QVERIFY(d.impresso);
        QVERIFY(!Diario(*ecf).contains("Vinculado"));
    }

    // Where the printer refuses through the booking: before the closing nothing is booked and
    // nothing is in the fiscal memory; from the closing on, the sale is booked with the coupon.
    void recusaNoLancamento_data() {
        QTest::addColumn<int>("chamada"); // -1: the status flags below
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("st1");
        QTest::addColumn<int>("st2");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("lancada");
        // Turns the enum into the int the column holds; inside this function the name hides the
        // connection accessor c().
        const auto c = [](Chamada ch) { return int(ch); };
        QTest::newRow("abertura") << c(Chamada::AbreCupom) << 0 << 0 << 0 << QStringList{kCupomNaoImpresso}
                                  << false;
        // In the two status rows the call itself answers 1, which is success, and the refusal
        // shows in the flags alone. Reading just the return code would miss it.
        QTest::newRow("comando nao executado")
            << -1 << 1 << 0 << 1 << QStringList{S("Comando não executado !"), kCupomNaoImpresso} << false;
        QTest::newRow("cupom aberto")
            << -1 << 1 << 2 << 0 << QStringList{S("Cupom fiscal aberto !"), kCupomNaoImpresso} << false;
        // A refused item is announced with a message of its own before the general one; refusals
        // of the opening, the payment or the closing give the general one only.
        QTest::newRow("item") << c(Chamada::VendeItem) << -3 << 0 << 0
                              << QStringList{S("Ocorreu um erro durante a impressão do cupom fiscal !"),
                                             kCupomNaoImpresso}
                              << false;
        QTest::newRow("subtotal") << c(Chamada::IniciaFechamentoCupom) << -2 << 0 << 0
                                  << QStringList{kCupomNaoImpresso} << false;
        QTest::newRow("forma de pagamento")
            << c(Chamada::EfetuaFormaPagamento) << -24 << 0 << 0 << QStringList{kCupomNaoImpresso} << false;
        QTest::newRow("fechamento") << c(Chamada::TerminaFechamentoCupom) << 0 << 0 << 0
                                    << QStringList{kCupomNaoImpresso} << false;
        // The coupon is already closed when its number can't be read, so this is the one row where
        // the sale is booked: undoing it would leave a fiscal coupon without a sale.
        QTest::newRow("numero") << c(Chamada::NumeroCupom) << -1 << 0 << 0
                                << QStringList{kNumeroNaoLido, QString::fromUtf8(pos::kVendaLancada)} << true;
    }
    void recusaNoLancamento() {
        QFETCH(int, chamada);
        QFETCH(int, codigo);
        QFETCH(int, st1);
        QFETCH(int, st2);
        QFETCH(QStringList, avisos);
        QFETCH(bool, lancada);
        // The document number 55 is there to be recognised in the "numero" row, where no coupon
        // number arrives to replace it.
        vendaVista({{S("documento"), 55}});
        // Written although this isn't a pharmacy sale, to show below that the file goes away
        // whatever the outcome.
        comprovante("UMA LINHA\r\n");
        // A negative value isn't a call: it selects the status flags instead of a queued answer.
        if (chamada < 0)
            ecf->definaStatus(6, st1, st2);
        else
            ecf->respondaProximas(Chamada(chamada), codigo);
        const pos::TResultadoLancamento r = lanca();
        QCOMPARE(b->avisos.textos(), avisos);
        // The panel keeps the text for the code of the refused call. In the status rows the code
        // is 1, so the expected text is the one for success.
        QCOMPARE(fiscal::TextoPainelStatusImpressora(1), fiscal::MensagemRetorno(codigo));
        QVERIFY(!QFile::exists(ArquivoComprovanteFP()));
        QCOMPARE(r.concluida, lancada);
        if (!lancada) {
            // Compared with the picture taken before the booking, so a row left behind in one of
            // those tables fails the test, not just a sale that stayed.
            QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
            QVERIFY(ecf->estado().cuponsFechados.isEmpty());
            return;
        }
        QCOMPARE(ecf->estado().cuponsFechados, QList<int>{1});
        QCOMPARE(documento(r.numero), S("55")); // what the booking put there
    }

    // The linked receipts, after a closed coupon: the sale stays with its coupon and the operator
    // is told what was not printed; the note's text refused shows its code and goes on.
    void recusaNoVinculado_data() {
        QTest::addColumn<bool>("farmacia");
        QTest::addColumn<int>("chamada");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("avisos");
        const auto c = [](Chamada ch) { return int(ch); };
        QTest::newRow("promissoria abre") << false << c(Chamada::AbreComprovanteNaoFiscalVinculado) << -1
                                          << QStringList{kVinculadoNaoImpresso};
        // A refused line of the note shows its bare code and the printing carries on to the
        // closing. A refused line of the pharmacy receipt, further down, gives the general notice
        // instead.
        QTest::newRow("promissoria texto")
            << false << c(Chamada::UsaComprovanteNaoFiscalVinculado) << -2 << QStringList{S("-2")};
        QTest::newRow("promissoria fecha") << false << c(Chamada::FechaComprovanteNaoFiscalVinculado) << 0
                                           << QStringList{kVinculadoNaoImpresso};
        QTest::newRow("farmacia abre") << true << c(Chamada::AbreComprovanteNaoFiscalVinculado) << -24
                                       << QStringList{kVinculadoNaoImpresso};
        QTest::newRow("farmacia texto") << true << c(Chamada::UsaComprovanteNaoFiscalVinculado) << -1
                                        << QStringList{kVinculadoNaoImpresso};
        QTest::newRow("farmacia fecha") << true << c(Chamada::FechaComprovanteNaoFiscalVinculado) << 0
                                        << QStringList{kVinculadoNaoImpresso};
    }
    void recusaNoVinculado() {
        QFETCH(bool, farmacia);
        QFETCH(int, chamada);
        QFETCH(int, codigo);
        QFETCH(QStringList, avisos);
        pos::TTelaImpressao tel;
        Desfecho d;
        if (farmacia) {
            // For a refused text, two answers of 1 are queued first: the receipt has three lines,
            // so the first two are taken and the third, the CPF, meets the refusal.
            vendaFarmacia();
            // the refused line is the last one
            if (Chamada(chamada) == Chamada::UsaComprovanteNaoFiscalVinculado)
                ecf->respondaProximas(Chamada(chamada), 1, 2);
            ecf->respondaProximas(Chamada(chamada), codigo);
            tel.nome_cliente = S("CONSUMIDOR");
            tel.algum_Produto_FP = true;
            d = direto(ambiente(4), tel, {{S("tipo"), S("V")}});
        } else {
            vendaPrazo();
            // The ordinary shop doesn't print this file, yet it must be gone at the end, as in the
            // pharmacy.
            comprovante("UMA LINHA\r\n");
            ecf->respondaProximas(Chamada(chamada), codigo);
            d = direto(ambiente(), tel, cabecalhoPrazo());
        }
        // Holds in all rows: the coupon was closed before the linked receipt began, so its failure
        // becomes a notice and doesn't undo the sale.
        QVERIFY(d.impresso);
        QCOMPARE(d.documento, S("1"));
        QCOMPARE(d.avisos, avisos);
        QCOMPARE(ecf->estado().cuponsFechados, QList<int>{1});
        // a refused text is followed by the closing, which the printer takes
        const bool texto = Chamada(chamada) == Chamada::UsaComprovanteNaoFiscalVinculado;
        // After a refused text the closing succeeds and clears the panel, so no message is left;
        // when the opening or the closing is refused, its own message remains.
        QCOMPARE(fiscal::TextoPainelStatusImpressora(1), texto ? QString() : fiscal::MensagemRetorno(codigo));
        QVERIFY(!QFile::exists(ArquivoComprovanteFP()));
        // and the printer is left ready for the next coupon
        QVERIFY(!ecf->estado().vinculadoAberto ||
                Chamada(chamada) == Chamada::FechaComprovanteNaoFiscalVinculado);
    }

    void conferenciaDeItens_data() {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("valor_un");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("aliquota");
        QTest::addColumn<bool>("consistente");
        QTest::newRow("completo") << "2"
                                  << "10.00"
                                  << "1"
                                  << "FF" << true;
        QTest::newRow("preco zero") << "2"
                                    << "0.00"
                                    << "1"
                                    << "FF" << false;
        // Rounded to two places, 0.004 becomes 0.00, so the price is judged as it would be printed
        // and not as it is stored.
        QTest::newRow("preco arredonda a zero") << "2"
                                                << "0.004"
                                                << "1"
                                                << "FF" << false;
        QTest::newRow("quantidade zero") << "0"
                                         << "10.00"
                                         << "1"
                                         << "FF" << false;
        // A code or tax rate made of blanks counts as missing, here and in the row below.
        QTest::newRow("sem codigo") << "2"
                                    << "10.00"
                                    << " "
                                    << "FF" << false;
        QTest::newRow("sem aliquota") << "2"
                                      << "10.00"
                                      << "1"
                                      << "  " << false;
    }
    void conferenciaDeItens() {
        QFETCH(QString, qtd);
        QFETCH(QString, valor_un);
        QFETCH(QString, codigo);
        QFETCH(QString, aliquota);
        QFETCH(bool, consistente);
        // Filled by position, so a change in the order of the struct's fields changes the meaning
        // of these values, in places without a compile error.
        printing::TItemCupom i{codigo,
                               S("ITEM"),
                               aliquota,
                               S("N"),
                               QString(),
                               D(qtd.toLatin1().constData()),
                               D(valor_un.toLatin1().constData()),
                               Decimal()};
        QCOMPARE(printing::ItemConsistente(i), consistente);
    }

    // A third item without price, or no item at all: nothing reaches the printer.
    void itensInconsistentesNaoAbremCupom() {
        vendaVista();
        // Takes the price off the second of the two work items. One such item is enough to refuse
        // the whole coupon; the valid first one isn't sent either.
        c().exec(S("UPDATE ") + t->sql(pos::TabelaVenda::Vendas2) +
                 S(" SET valor_un = 0 WHERE codigo_produto = 2"));
        const pos::TResultadoLancamento r = lanca();
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(),
                 (QStringList{S("Produtos Inconsistentes Para Impressão Do Cupom !"), kCupomNaoImpresso}));
        // The check runs before the coupon is opened, so nothing has to be cancelled on the
        // printer.
        QCOMPARE(ecf->chamadas().size(), 1); // the port's opening only
    }

    void conferenciaDePagamentos_data() {
        QTest::addColumn<QStringList>("valores"); // dinheiro, cheque bom, cheque pre, cartao, ticket, outros
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("ultrapassa");
        // The forms are added in the order of the list, and the answer is true when a further
        // amount comes after the total is already covered: 50 in cash meets the 50, and 10 by card
        // follows.
        QTest::newRow("dinheiro cobre e cartao segue")
            << QStringList{"50", "0", "0", "10", "0", "0"} << "50" << true;
        QTest::newRow("dinheiro e cartao") << QStringList{"30", "0", "0", "20", "0", "0"} << "50" << false;
        QTest::newRow("so outros") << QStringList{"0", "0", "0", "0", "0", "50"} << "50" << false;
        // Cash 10 and ticket 40 reach 50, so even 1 in the last form is too much. In the row
        // above, the zeros before the 50 are passed over.
        QTest::newRow("ticket cobre e outros segue")
            << QStringList{"10", "0", "0", "0", "40", "1"} << "50" << true;
        // Going beyond the total is accepted when nothing follows: 60 against 50 is 10 of change.
        QTest::newRow("troco em dinheiro") << QStringList{"60", "0", "0", "0", "0", "0"} << "50" << false;
    }
    void conferenciaDePagamentos() {
        QFETCH(QStringList, valores);
        QFETCH(QString, total);
        QFETCH(bool, ultrapassa);
        QList<Decimal> v;
        for (const QString& s : valores)
            v << D(s.toLatin1().constData());
        QCOMPARE(printing::FinalizadoraUltrapassa(v, D(total.toLatin1().constData())), ultrapassa);
    }

    void codificacaoDosItens_data() {
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("fp");
        QTest::addColumn<QString>("comprimidos");
        QTest::addColumn<int>("casas");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cQtde");
        QTest::addColumn<int>("iCasas");
        QTest::addColumn<QString>("cValor");
        QTest::newRow("inteira") << "2"
                                 << "N"
                                 << "0" << 2 << "I"
                                 << "2" << 2 << "12,30";
        QTest::newRow("fracionada duas casas") << "2.5"
                                               << "N"
                                               << "0" << 2 << "F"
                                               << "2,500" << 2 << "12,30";
        // With three places a plain fractional quantity is expected one thousandth higher, 2.5 as
        // "2,501", while two places give "2,500". The price gains a third digit as well.
        QTest::newRow("fracionada tres casas") << "2.5"
                                               << "N"
                                               << "0" << 3 << "F"
                                               << "2,501" << 3 << "12,300";
        // At two places 2.001 rounds to 2.00, so the item goes out as a whole quantity without
        // decimals.
        QTest::newRow("arredonda a inteira") << "2.001"
                                             << "N"
                                             << "0" << 2 << "I"
                                             << "2" << 2 << "12,30";
        QTest::newRow("programa em comprimidos") << "1"
                                                 << "S"
                                                 << "30" << 2 << "I"
                                                 << "30" << 2 << "12,30";
        // The type follows the quantity sold and the figure follows the tablets: 1.5 units make it
        // fractional, though 45 tablets are a whole number. The extra thousandth of the plain
        // three-place row isn't added here.
        QTest::newRow("programa fracionado") << "1.5"
                                             << "S"
                                             << "45" << 3 << "F"
                                             << "45,000" << 3 << "12,300";
    }
    void codificacaoDosItens() {
        QFETCH(QString, qtd);
        QFETCH(QString, fp);
        QFETCH(QString, comprimidos);
        QFETCH(int, casas);
        QFETCH(QString, tipo);
        QFETCH(QString, cQtde);
        QFETCH(int, iCasas);
        QFETCH(QString, cValor);
        // Blanks around the code and the description are deliberate. The description is trimmed
        // before it is cut at 29 characters; cut first, the two leading blanks would cost two
        // letters of "GLICER".
        const printing::TItemCupom i{S(" 123 "), S("  SABONETE ERVA DOCE COM GLICERINA 90G  "),
                                     S("FF"),    fp,
                                     QString(),  D(qtd.toLatin1().constData()),
                                     D("12.30"), D(comprimidos.toLatin1().constData())};
        const printing::TVendaItemCupom a = printing::ArgumentosItem(i, casas);
        QCOMPARE(a.cCodigo, S("123"));
        QCOMPARE(a.cDescricao, S("SABONETE ERVA DOCE COM GLICER"));
        QCOMPARE(a.cTipoQtde, tipo);
        QCOMPARE(a.cQtde, cQtde);
        QCOMPARE(a.iCasasDecimais, iCasas);
        QCOMPARE(a.cValor, cValor);
        // An item carries no discount of its own; the sale's discount goes to the printer with the
        // subtotal, in IniciaFechamentoCupom.
        QCOMPARE(a.cTipoDesconto, S("$"));
        QCOMPARE(a.cValorDesc, S("0"));
    }

    // The subtotal, the payment forms, the consumer and the closing message as they reach the
    // printer.
    void chamadasDaVenda_data() {
        QTest::addColumn<QVariantMap>("cabecalho"); // over the cash sale's work header
        QTest::addColumn<QVariantMap>("booked");    // the booked header
        QTest::addColumn<QVariantMap>("parametros");
        QTest::addColumn<QStringList>("esperadas"); // lines the journal holds
        // Needed because init() fills the first two messages; an empty map in the parameters
        // column leaves those in force.
        const QVariantMap semMensagens{{S("mensagem1"), QString()}, {S("mensagem2"), QString()}};
        // A negative discount is a surcharge: -5 is sent as "A" with "5,00", and 40.00 + 7.50 +
        // 5.00 gives the 52.50 paid in cash.
        QTest::newRow("acrescimo") << QVariantMap{{S("desconto"), D("-5").toString()},
                                                  {S("total"), D("52.50").toString()},
                                                  {S("dinheiro"), D("52.50").toString()},
                                                  {S("cartao"), 0}}
                                   << QVariantMap{} << QVariantMap{}
                                   << QStringList{
                                          S("Bematech_FI_IniciaFechamentoCupom(\"A\", \"$\", \"5,00\") = 1"),
                                          S("Bematech_FI_EfetuaFormaPagamento(\"Dinheiro\", \"52,50\") = 1")};
        // No discount is sent as a surcharge of "0", because the subtotal call can't be left out.
        QTest::newRow("sem desconto")
            << QVariantMap{{S("desconto"), 0}, {S("total"), D("47.50").toString()}} << QVariantMap{}
            << QVariantMap{} << QStringList{S("Bematech_FI_IniciaFechamentoCupom(\"A\", \"$\", \"0\") = 1")};
        // The seven amounts add up to 45.00, the sale's total. The last form goes under the name
        // in the booked header, "Vale", which init() didn't program on the printer, hence the -24
        // while the six before it are accepted.
        QTest::newRow("todas as formas")
            << QVariantMap{{S("dinheiro"), D("10").toString()},
                           {S("cheque_bom"), D("5").toString()},
                           {S("cheque_pre"), D("5").toString()},
                           {S("cartao"), D("10").toString()},
                           {S("ticket"), D("5").toString()},
                           {S("valor_farmaciapopular"), D("5").toString()},
                           {S("outros"), D("5").toString()}}
            << QVariantMap{{S("descricao_outros"), S("Vale")}} << QVariantMap{}
            << QStringList{S("Bematech_FI_EfetuaFormaPagamento(\"Dinheiro\", \"10,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Cheque bom\", \"5,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Cheque pre\", \"5,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Cartao\", \"10,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Ticket\", \"5,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Farmacia_Popular\", \"5,00\") = 1"),
                           S("Bematech_FI_EfetuaFormaPagamento(\"Vale\", \"5,00\") = -24")};
        // A kind that is neither cash nor credit sends no payment, so the software printer refuses
        // the closing. Only the start of that line is compared, which leaves its text and answer
        // out of the match.
        QTest::newRow("outro tipo sem pagamento")
            << QVariantMap{{S("tipo"), S("X")}} << QVariantMap{{S("tipo"), S("X")}} << QVariantMap{}
            << QStringList{S("Bematech_FI_IniciaFechamentoCupom(\"D\", \"$\", \"2,50\") = 1"),
                           S("Bematech_FI_TerminaFechamentoCupom(") /* refused: no payment */};
        // The customer's CNPJ holds nothing but punctuation, so no digits remain and the coupon
        // opens without a document, even though the screen still has a CPF.
        QTest::newRow("cliente empresa sem cnpj") << QVariantMap{} << QVariantMap{} << QVariantMap{}
                                                  << QStringList{S("Bematech_FI_AbreCupom(\"\") = 1")};
        // The taxes come from the shirt alone: 13.45% of 40.00 is 5.38 and 18% of 40.00 is 7.20,
        // before the sale's discount. A note made of blanks leaves out the whole "Obs." line, and
        // the customer code is blank because the screen has none.
        QTest::newRow("sem obs e sem mensagens")
            << QVariantMap{{S("obs1"), S("   ")}} << QVariantMap{{S("obs1"), S("   ")}} << semMensagens
            << QStringList{
                   S("Bematech_FI_TerminaFechamentoCupom(\"Trib aprox R$: 5,38 Federal e 7,20 Estadual "
                     "\\r\\nFonte: IBPT        5oi7eW\\r\\nCodigo: Cliente:CONSUMIDOR\\r\\nCPF:123.456.789-"
                     "09\\r\\n\") = 1")};
        // The notes come from the booked header, not from the work one, and the empty second note
        // is skipped. The second message isn't in the parameters, so init()'s "VOLTE SEMPRE"
        // remains; a line break follows the first message, while the other three run together.
        QTest::newRow("obs e mensagens")
            << QVariantMap{} << QVariantMap{{S("obs1"), S("PRIMEIRA")}, {S("obs3"), S("TERCEIRA")}}
            << QVariantMap{{S("mensagem1"), S("UM")},
                           {S("mensagem3"), S("TRES")},
                           {S("mensagem4"), S("QUATRO")}}
            << QStringList{
                   S("Bematech_FI_TerminaFechamentoCupom(\"Trib aprox R$: 5,38 Federal e 7,20 Estadual "
                     "\\r\\nFonte: IBPT        5oi7eW\\r\\nCodigo: Cliente:CONSUMIDOR\\r\\nCPF:123.456.789-"
                     "09\\r\\nObs. PRIMEIRA\\r\\nTERCEIRA\\r\\nUM\\r\\nVOLTE SEMPRETRESQUATRO\") = 1")};
    }
    void chamadasDaVenda() {
        QFETCH(QVariantMap, cabecalho);
        QFETCH(QVariantMap, booked);
        QFETCH(QVariantMap, parametros);
        QFETCH(QStringList, esperadas);
        vendaVista(cabecalho);
        // Stores just the columns given, over those written by init(), so it has to run before the
        // coupon is printed.
        if (!parametros.isEmpty())
            test::DefineParametrosEstacao(c(), S("parametros_venda"), 1, parametros);
        pos::TTelaImpressao tel;
        tel.nome_cliente = S("CONSUMIDOR");
        tel.vr_cpf_cnpj = S("123.456.789-09");
        if (QByteArray(QTest::currentDataTag()) == "cliente empresa sem cnpj") {
            // Inserted here because the customer's code isn't known while the data rows are built.
            const qint64 cli =
                test::InsereCliente(c(), S("EMPRESA"), {{S("pessoa"), S("J")}, {S("cnpj"), S("../-")}});
            tel.nome_cliente = S("EMPRESA");
            tel.codigo_cliente = QString::number(cli);
        }
        // The outcome is ignored on purpose, since some rows end in a refusal and only the journal
        // matters. The kind is copied from the work header so that both headers agree, and
        // `booked` can still override it.
        direto(ambiente(), tel,
               test::Junta({{S("tipo"), cabecalho.value(S("tipo"), S("V"))},
                            {S("obs1"), S("ENTREGAR APOS 18H")},
                            {S("descricao_outros"), S("Outros")}},
                           booked));
        const QString diario = QString::fromUtf8(Diario(*ecf));
        // Each expected text may be anywhere in the journal, so the order of the calls isn't
        // checked here; the golden files of the other tests do that. On failure the whole journal
        // is printed.
        for (const QString& e : esperadas)
            QVERIFY2(diario.contains(e), qPrintable(diario));
    }
};

// Creates the application object that the status bar and its labels need. The include below it is
// required because the test class, with its Q_OBJECT, is declared in a source file and not in a
// header.
QTEST_MAIN(TstCupomFiscal)
#include "tst_cupomfiscal.moc"
