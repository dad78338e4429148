/*
 * Books sales through LancarVenda on a test database and compares what it left in the tables with
 * the titles it handed to the boleto component. A test first writes a work sale into the station's
 * temporary tables and fills `tela`, then may alter a setting, and only then calls lanca(), since
 * the booking reads both. Results are checked on two sides: database rows through linhas(), joined
 * with "|", and the component's list through titulos(). The remaining cases cover refusals,
 * rollback and eight bookings at once, where the unchanged or gapless number counter is the main
 * evidence.
 */
#include "cash/EntradaCaixaVenda.h"
#include "pos/BoletosLancamento.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The boletos of a booked credit sale: the `boletos` row with its payer and beneficiary, one title
// per installment not paid at the counter with the account's next nosso número, the receivable
// links, and nothing of it left by a booking that did not commit.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::S;

class TstBoletosVenda : public test::BaseLancamento {
    Q_OBJECT

    qint64 cliente = 0;
    // Set again by init() for each test, because the account row and its number sequence belong to
    // that test's database state.
    qint64 conta = 0;
    // Qt Test runs the slots on one object, so this folder outlives a single test: what one
    // booking creates under it is still there for the next.
    QTemporaryDir programa;

    // A credit sale of 300.00 in three installments of 100.00; the first due today when `entrada`.
    void vendaAPrazo(bool entrada, const QVariantMap& boleto = {}, const TTabelasVenda* tn = nullptr) {
        // Without `tn` the sale goes into the fixture's own tables; oitoEstacoesNumaConta passes
        // another station's. `tela` is handed over too, so a test that wants a different value in
        // it must set it after this call.
        test::VendaBoletoAPrazo(c(), tn ? *tn : *t, tela, cliente, conta, test::kDiaLancamento, entrada,
                                boleto, programa.path());
    }
    TResultadoLancamento lanca() { return LancarVenda(c(), *t, tela, b->servicos); }
    // One line per title in the component's list, as document|nosso número|installment/total|due
    // date|amount, for example "77-2|1001|2/2|2027-01-13|100.00" for the second installment of
    // sale 77. The list's own order is kept, so a comparison also checks the order of issue.
    QStringList titulos() const {
        QStringList l;
        for (const boleto::Titulo& x : b->titulos.ListadeBoletos)
            l << x.NumeroDocumento + u'|' + x.NossoNumero + u'|' + QString::number(x.Parcela) + u'/' +
                     QString::number(x.TotalParcelas) + u'|' + x.Vencimento.toString(Qt::ISODate) + u'|' +
                     x.ValorDocumento.toString();
        return l;
    }

private Q_SLOTS:
    // Runs before each test and each data row. The customer and the account come first because
    // vendaAPrazo() needs their numbers; the till session is left open for station 1, shift 1, on
    // the booking day.
    void init() {
        abre(QTime(9, 0));
        InstalaEntradaCaixaVenda();
        test::InsereProdutoVenda(c(), 1, S("PRODUTO 1"));
        // Both a CPF and a CNPJ are stored, so documentoDoSacado can switch between them by
        // changing `pessoa` alone. The documents and the CEP carry punctuation on purpose: the
        // titles must show them as digits only.
        cliente = test::InsereCliente(c(), S("ANA"),
                                      {{S("pessoa"), S("F")},
                                       {S("cpf"), S("123.456.789-09")},
                                       {S("cnpj"), S("11.222.333/0001-81")},
                                       {S("cep"), S("13010-100")},
                                       {S("endereco"), S("AV BRASIL")},
                                       {S("numero"), S("500")},
                                       {S("nome_cidade"), S("CAMPINAS")},
                                       {S("nome_estado"), S("SP")}});
        conta = test::InsereContaBoleto(c());
        test::insereCaixa(c(), 1, test::kDiaLancamento, 1, false);
    }
    void cleanup() {
        // Takes out the cash entry that init() installed, before the fixture is closed, so that it
        // does not stay in place after this test.
        InstalaCaixaVenda(nullptr);
        fecha();
    }

    // The first installment paid at the counter: the row covers two titles, numbered from the
    // account's first number on, each linked on its receivable; the first receivable has none.
    void entradaEDoisBoletos() {
        // The first installment falls due on the booking day, so it counts as paid at the counter
        // and gets neither a title nor a number.
        vendaAPrazo(true);
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList());
        const QString n = QString::number(r.numero);
        QCOMPARE(
            linhas(S("SELECT parcela_ini, parcela_fim, numero_venda, codigo_conta, carteira, layout FROM "
                     "boletos")),
            QStringList{S("1|2|") + n + u'|' + QString::number(conta) + S("|09|Padrao")});
        // The installment keeps its number in the sale while the total counts only the titles
        // issued, hence "2/2" and "3/2" for installments 2 and 3 of a sale in three. Due dates are
        // 30 days apart.
        QCOMPARE(titulos(), (QStringList{n + S("-2|1001|2/2|2027-01-13|100.00"),
                                         n + S("-3|1002|3/2|2027-02-12|100.00")}));
        // The join is by sale, so the single boletos row meets the three receivables. On the first
        // one boleto_referencia is null, the comparison gives null and the column comes out empty
        // instead of "f".
        QCOMPARE(linhas(S("SELECT r.abc, r.gerar_boleto, r.boleto_referencia = b.lancamento, r.nosso_numero "
                          "FROM receber r LEFT JOIN boletos b ON b.numero_venda = r.documento "
                          "ORDER BY r.lancamento")),
                 (QStringList{S("1/3|N||"), S("2/3|S|t|1001"), S("3/3|S|t|1002")}));
        // The sequence column holds the last number given, not the next one: two titles from 1001
        // on leave 1002.
        QCOMPARE(linhas(S("SELECT numero_conta, digito_conta, numero_agencia, digito_agencia, carteira, "
                          "nosso_numero_seq FROM nosso_numero")),
                 QStringList{S("67890|1|1234|5|09|1002")});
        // The component: bank and layout by name, the beneficiary with the company's address.
        QCOMPARE(b->titulos.TipoCobranca, S("cobBancoDoBrasil"));
        // The boletos row keeps the layout as configured, "Padrao"; the component gets it with the
        // prefix of its own names.
        QCOMPARE(b->titulos.Layout, S("lPadrao"));
        // The bank folder given to the sale exists, so the logos are looked for directly under it;
        // pastaDosBancos covers a missing one.
        QCOMPARE(b->titulos.DirLogo, QDir(programa.path()).filePath(S("Logos")));
        const boleto::Cedente& ce = b->titulos.Cedente;
        QCOMPARE(ce.TipoInscricao, boleto::TipoInscricao::Juridica);
        QCOMPARE(ce.Agencia + u'-' + ce.AgenciaDigito + u' ' + ce.Conta + u'-' + ce.ContaDigito,
                 S("1234-5 67890-1"));
        QCOMPARE(ce.Nome, S("LOJA EXEMPLO LTDA"));
        QCOMPARE(ce.CNPJCPF, S("12345678000195"));
        QCOMPARE(ce.CEP, S("13015000"));
        QCOMPARE(ce.Logradouro + u'|' + ce.Bairro + u'|' + ce.Complemento + u'|' + ce.Telefone,
                 S("RUA DAS FLORES, 10|CENTRO|SALA 2|1933334444"));
        const boleto::Sacado& sa = b->titulos.ListadeBoletos.at(0).Sacado;
        QCOMPARE(sa.NomeSacado + u'|' + sa.Logradouro + u'|' + sa.Numero + u'|' + sa.CEP + u'|' + sa.CNPJCPF,
                 S("ANA|AV BRASIL|500|13010100|12345678909"));
        QVERIFY(sa.Pessoa == boleto::TipoInscricao::Fisica);

        // The next sale on the account takes the numbers after these.
        vendaAPrazo(false);
        const auto r2 = lanca();
        QVERIFY(r2.concluida);
        const QString n2 = QString::number(r2.numero);
        // The list holds just the new sale's three titles: those of the previous booking on the
        // same bench are gone. With nothing due today the numbering starts at installment 1 and
        // the total is 3.
        QCOMPARE(titulos(), (QStringList{n2 + S("-1|1003|1/3|2027-01-13|100.00"),
                                         n2 + S("-2|1004|2/3|2027-02-12|100.00"),
                                         n2 + S("-3|1005|3/3|2027-03-14|100.00")}));
        QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")), QStringList{S("1005")});
    }

    // The payer's document in digits only, by the customer's kind; none for another kind.
    void documentoDoSacado_data() {
        QTest::addColumn<QString>("pessoa");
        QTest::addColumn<QString>("documento");
        QTest::newRow("pessoa física") << S("F") << S("12345678909");
        QTest::newRow("pessoa jurídica") << S("J") << S("11222333000181");
        QTest::newRow("outra") << S("X") << QString();
    }
    void documentoDoSacado() {
        QFETCH(QString, pessoa);
        QFETCH(QString, documento);
        // Must come before the booking, which takes the payer's kind from the customer. There is
        // no filter because init() inserts a single customer.
        c().exec(S("UPDATE clientes SET pessoa = :p"), {{S("p"), pessoa}});
        vendaAPrazo(false);
        QVERIFY(lanca().concluida);
        // COALESCE makes a null document and an empty one compare alike, which the row with kind
        // "X" relies on.
        QCOMPARE(linhas(S("SELECT COALESCE(sacado_cnpjcpf, '') FROM boletos")), QStringList{documento});
        QCOMPARE(b->titulos.ListadeBoletos.at(0).Sacado.CNPJCPF, documento);
    }

    // The settings' terms on each title: discount in reais or as a percentage, rebate, fine,
    // interest, protest and the instructions.
    void condicoesDoTitulo() {
        // Each installment is 100.00, so 3.00 percent of discount gives 3.0000 and 1.00 percent of
        // interest gives 1.0000, while the fine stays on the title as a percentage.
        vendaAPrazo(false, {{S("valor_porc_desconto"), S("3.00")},
                            {S("desconto_em_reais"), false},
                            {S("dias_desconto"), 2},
                            {S("valor_porc_abatimento"), S("2.00")},
                            {S("dias_abatimento"), 5},
                            {S("valor_porc_juros_multa"), S("2.00")},
                            {S("valor_juros_mora"), S("1.00")},
                            {S("dias_multa"), 3},
                            {S("dias_protesto"), 5},
                            {S("tipo_dias_protesto"), S("U")},
                            {S("aceite"), S("SIM")},
                            {S("instrucao1"), S(" 1 ")},
                            {S("instrucao2"), S("123")},
                            {S("mensagem"), S("NAO RECEBER APOS 30 DIAS\r\nJUROS DE 1% AO DIA")}});
        QVERIFY(lanca().concluida);
        const boleto::Titulo& x = b->titulos.ListadeBoletos.at(0);
        // The first installment is due 30 days after the booking, on 2027-01-13. Discount and
        // rebate dates count back from it (2 days give 01-11, 5 give 01-08); interest and protest
        // dates count forward (3 days give 01-16, 5 give 01-18).
        const QDate venc = test::kDiaLancamento.addDays(30);
        QCOMPARE(x.ValorDesconto.toString(), S("3.0000"));
        QCOMPARE(x.DataDesconto, venc.addDays(-2));
        QCOMPARE(x.ValorAbatimento.toString(), S("2.0000"));
        QCOMPARE(x.DataAbatimento, venc.addDays(-5));
        QCOMPARE(x.PercentualMulta.toString(), S("2.0000"));
        QCOMPARE(x.ValorMoraJuros.toString(), S("1.0000"));
        QCOMPARE(x.DataMoraJuros, venc.addDays(3));
        QCOMPARE(x.DataProtesto, venc.addDays(5));
        // "U" only marks the title as counted in business days; the protest date above is still
        // the due date plus five calendar days.
        QCOMPARE(x.TipoDiasProtesto, boleto::TipoDiasProtesto::Uteis);
        QVERIFY(x.Aceite);
        // Instruction codes are trimmed and padded with zeros to two digits: " 1 " becomes "01",
        // "123" is already longer and stays whole, and one that was not set becomes "00".
        QCOMPARE(x.Instrucao1 + u'|' + x.Instrucao2 + u'|' + x.Instrucao3, S("01|123|00"));
        // The message is one text in the settings and a list on the title, split at the CR LF.
        QCOMPARE(x.Mensagem, (QStringList{S("NAO RECEBER APOS 30 DIAS"), S("JUROS DE 1% AO DIA")}));
        QCOMPARE(x.EspecieDoc, S("DM"));
        QCOMPARE(x.LocalPagamento, S("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO"));
        QCOMPARE(x.DataDocumento, test::kDiaLancamento);
    }

    // The title rule alone: each term off at 0, the discount in reais, a protest date from the
    // calendar, amounts held with four decimals.
    void regraDoTitulo_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("tudo zerado") << S("zero");
        QTest::newRow("desconto em reais") << S("reais");
        QTest::newRow("quatro casas") << S("casas");
    }
    void regraDoTitulo() {
        QFETCH(QString, caso);
        // Whatever is not set here keeps the struct's defaults, and the "zero" row depends on
        // that: its terms must be off without being assigned.
        TBoletoVenda bo;
        bo.numeroVenda = 77;
        bo.parcelaFim = 2;
        // A kind other than "U" falls back to calendar days, as checked below.
        bo.tipoDiasProtesto = S("X");
        TParcelaBoleto p{1, 2, QDate(2027, 1, 10), D("200.00")};
        if (caso == u"reais") {
            bo.valorPorcDesconto = D("3.00");
            bo.descontoEmReais = true;
            bo.diasProtesto = 5;
        } else if (caso == u"casas") {
            bo.valorJurosMora = D("0.33");
            p.valor = D("33.33");
        }
        // Called directly, with no sale booked: the number 1234 is passed in rather than drawn
        // from the account's sequence.
        const boleto::Titulo x = TituloParcela(bo, p, 1234, QDateTime(test::kDiaLancamento, QTime(9, 0)));
        QCOMPARE(x.NumeroDocumento, S("77-2"));
        QCOMPARE(x.NossoNumero, S("1234"));
        QCOMPARE(x.TipoDiasProtesto, boleto::TipoDiasProtesto::Corridos);
        QVERIFY(!x.Aceite);
        // No customer was given, so the payer's kind is unset rather than defaulting to one of the
        // two.
        QVERIFY(!x.Sacado.Pessoa);
        if (caso == u"zero") {
            QVERIFY(x.ValorDesconto.isZero() && x.ValorAbatimento.isZero() && x.PercentualMulta.isZero() &&
                    x.ValorMoraJuros.isZero());
            // A term that is off leaves its date invalid, not equal to the due date; a zero amount
            // with a valid date would fail here.
            QVERIFY(!x.DataDesconto.isValid() && !x.DataAbatimento.isValid() && !x.DataMoraJuros.isValid() &&
                    !x.DataProtesto.isValid());
        } else if (caso == u"reais") {
            // Taken as an amount, 3.00 stays 3.00 on an installment of 200.00; read as a
            // percentage it would be 6.00.
            QCOMPARE(x.ValorDesconto, D("3.00"));
            QCOMPARE(x.DataProtesto, QDate(2027, 1, 15));
        } else {
            // 33.33 × 0.33 / 100 = 0.109989
            QCOMPARE(x.ValorMoraJuros.toString(), S("0.1100"));
        }
    }

    // A cash sale with a boleto: the row with no installment and no title.
    void vendaAVistaSemTitulos() {
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cliente;
        cab.outras = {{S("boleto"), S("S")}};
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("1"), D("50.00")}});
        test::ConfiguraBoletoTrabalho(c(), *t, conta);
        tela.np = S("P");
        tela.empresaBoleto.pathBancos = programa.path();
        // A leftover title is planted in the list, so finding it empty afterwards proves that the
        // booking cleared it, not merely that nothing was added.
        b->titulos.CriarTituloNaLista().NossoNumero = S("999");
        QVERIFY(lanca().concluida);
        // The last installment is the count of titles, so with none the range is 1 to 0, that is,
        // empty.
        QCOMPARE(linhas(S("SELECT parcela_ini, parcela_fim FROM boletos")), QStringList{S("1|0")});
        QVERIFY(b->titulos.ListadeBoletos.empty());
        // The account's counter row is created when a first number is drawn; a sale without titles
        // must not create it.
        QCOMPARE(linhas(S("SELECT count(*) FROM nosso_numero")), QStringList{S("0")});
    }

    // A booking that fails after its numbers were drawn: the counter as it was, no boleto row, no
    // link, and no title left to offer.
    void desfeitoNaoDeixaNada() {
        // A first sale that commits uses numbers 1001 to 1003, so the counter row already exists
        // and the failed booking has to give back an update, not just an insert.
        vendaAPrazo(false);
        QVERIFY(lanca().concluida);
        vendaAPrazo(false);
        // Taken after the second work sale is written, so any difference found later comes from
        // the booking itself.
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        // Throws right after the numbering stage, when 1004 to 1006 are already drawn but nothing
        // is committed.
        b->servicos.aposEtapa = [](TEtapaLancamento e) {
            if (e == TEtapaLancamento::NossoNumero)
                throw Failure(S("Falha no disco"));
        };
        // An exception inside a stage reaches the caller, unlike the refusals, which come back as
        // a result with `concluida` false.
        QVERIFY_THROWS_EXCEPTION(Failure, lanca());
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
        QCOMPARE(linhas(S("SELECT nosso_numero_seq FROM nosso_numero")), QStringList{S("1003")});
        QVERIFY(b->titulos.ListadeBoletos.empty());
        // A coupon the printer refused rolls the booking back the same way.
        b->servicos.aposEtapa = {};
        // The work sale is still in the station's tables after the rollback, so it is booked again
        // without being rewritten.
        b->impressao.resultado = false;
        tela.np = S("C");
        QVERIFY(!lanca().concluida);
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
        QVERIFY(b->titulos.ListadeBoletos.empty());
    }

    // A bank or layout the component does not know, a bank whose rules the engine does not follow,
    // or no settings at all, refuse the booking before it starts.
    void recusasAntesDoLancamento_data() {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("configurado");
        QTest::addColumn<QString>("mensagem");
        // The message ends with the name that was not recognised: the bank's in this row, the
        // layout's in the next.
        QTest::newRow("banco") << S("BANCO DA ESQUINA") << S("Padrao") << true
                               << S(kBancoLayoutDesconhecido) + S("BANCO DA ESQUINA");
        QTest::newRow("layout") << S("Caixa Economica") << S("Rolo") << true
                                << S(kBancoLayoutDesconhecido) + S("Rolo");
        QTest::newRow("banco sem regras") << S("HSBC") << S("Padrao") << true
                                          << S("O banco HSBC não é suportado na emissão de boletos. Bancos "
                                               "suportados: Banco do Brasil, Santander, Caixa Econômica "
                                               "Federal, Bradesco e Itaú.");
        QTest::newRow("sem configuração") << S("Itau") << S("Padrao") << false << S(kBoletoSemConfiguracao);
    }
    void recusasAntesDoLancamento() {
        QFETCH(QString, banco);
        QFETCH(QString, layout);
        QFETCH(bool, configurado);
        QFETCH(QString, mensagem);
        // The bank's name comes from the account and the layout from the sale's boleto settings,
        // so each is changed in its own place.
        c().exec(S("UPDATE contas SET nome_banco = :b"), {{S("b"), banco}});
        vendaAPrazo(false, {{S("layout"), layout}});
        // Drops the boleto settings of station 1 while the sale still asks for a boleto. It has to
        // follow vendaAPrazo(), which writes them, and precede the snapshot.
        if (!configurado)
            c().exec(S("DELETE FROM tmpboleto_1"));
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        QVERIFY(!lanca().concluida);
        QCOMPARE(b->avisos.textos(), QStringList{mensagem});
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
    }

    // A bank folder that does not exist gives way to "Bancos" under the program's folder, stored in
    // the station's settings.
    void pastaDosBancos() {
        c().exec(S("INSERT INTO parametros_boleto (estacao, path_bancos) VALUES (1, '/nao/existe')"));
        vendaAPrazo(false);
        // Set after vendaAPrazo(), which is given the existing program folder; the other way round
        // this path could be overwritten before the booking sees it.
        tela.empresaBoleto.pathBancos = S("/nao/existe");
        QVERIFY(lanca().concluida);
        const QString bancos = QDir(programa.path()).filePath(S("Bancos"));
        // The booking creates the folder itself; nothing in the test does.
        QVERIFY(QDir(bancos).exists());
        QCOMPARE(linhas(S("SELECT path_bancos FROM parametros_boleto WHERE estacao = 1")),
                 QStringList{bancos});
        QCOMPARE(b->titulos.DirLogo, QDir(bancos).filePath(S("Logos")));
    }

    // Eight stations issue boletos on one account at the same moment: all commit, and no nosso
    // número is given twice.
    void oitoEstacoesNumaConta() {
        constexpr int kEstacoes = 8;
        std::vector<test::EstacaoSimultanea> e(kEstacoes);
        for (int i = 0; i < kEstacoes; ++i) {
            // Each station works in its own set of tables, with the suffixes "1" to "8", so the
            // account's number counter is what the bookings compete for.
            e[i].tabelas = std::make_unique<TTabelasVenda>(QString::number(i + 1));
            CriaTabelasVenda(c(), *e[i].tabelas);
            vendaAPrazo(false, {}, e[i].tabelas.get());
            // Copied only now because vendaAPrazo() has just filled `tela` for this station's
            // sale; the next turn of the loop reuses the same object.
            e[i].tela = tela;
            // A connection of its own gives each station a separate transaction; on a shared one
            // the bookings could not overlap.
            e[i].conexao = tdb->connect();
            e[i].bancada = std::make_unique<test::BancadaLancamento>(*e[i].conexao);
        }
        test::LancaAoMesmoTempo(e);
        QSet<QString> nossos;
        for (const test::EstacaoSimultanea& x : e) {
            QCOMPARE(x.erro, QString());
            QVERIFY(x.resultado.concluida);
            QCOMPARE(x.bancada->avisos.textos(), QStringList());
            QCOMPARE(int(x.bancada->titulos.ListadeBoletos.size()), 3);
            for (const boleto::Titulo& ti : x.bancada->titulos.ListadeBoletos)
                nossos.insert(ti.NossoNumero);
        }
        // The set drops repeats, so 8 stations with 3 titles each must leave 24 entries; one
        // number given twice would leave 23.
        QCOMPARE(nossos.size(), 3 * kEstacoes);
        // 24 distinct numbers between 1001 and 1024 also mean that none was skipped.
        QCOMPARE(
            linhas(S("SELECT count(*), count(DISTINCT nosso_numero), min(nosso_numero), max(nosso_numero) "
                     "FROM receber WHERE gerar_boleto = 'S'")),
            QStringList{S("24|24|1001|1024")});
        // No counter row exists when the bookings start, so this also checks that simultaneous
        // first draws end up sharing a single row.
        QCOMPARE(linhas(S("SELECT count(*), max(nosso_numero_seq) FROM nosso_numero")),
                 QStringList{S("1|1024")});
        for (test::EstacaoSimultanea& x : e)
            x.conexao.reset();
    }
};

// Needs only a core application: the tests fill `tela` as data and open no window.
QTEST_GUILESS_MAIN(TstBoletosVenda)
#include "tst_boletosvenda.moc"
