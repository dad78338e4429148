#include "pos/RecuperacaoLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <memory>

// The ends of a booking by its document type, with the device, the authority and the printer
// stood in for, and what the sale closes: the service order, the quote, the table and the room.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::LinhaTrabalho;

namespace {

using test::D;
using test::S;
// Quote and reservation dates are offsets from this day, not from today's date, so their ages stay
// the same whenever the tests run.
const QDate kDia = test::kDiaLancamento;
// The sale stays booked and is only printed again later, unlike with the next message, where
// nothing was kept and the sale has to be made again.
const QString kFalhaImpressao =
    S("Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima novamente!");
const QString kCupomNaoImpresso = S("Não Foi Possível Efetuar A Impressão !\r\nFaça a Venda Novamente!");

} // namespace

// Qt Test runs init and cleanup around each slot, and around each row of a slot that has data, so
// a row never sees the sales of the row before it.
class TstLancamentoDocumento : public test::BaseLancamento {
    Q_OBJECT

    QString antes;

    // Counts the whole table, so a result of 1 means that the sale just booked is the only one.
    qint64 vendas() { return c().exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), 0); }

    // A sale of two lines in the work tables, `np` its document type.
    void prepara(const QString& np, CabecalhoTrabalho cab = {}) {
        // The type goes into both the work header and tela, so the two agree; it replaces any np
        // the caller put in cab.
        cab.np = np;
        // As the builder leaves it: what the booking writes is all that changes.
        cab.outras.insert(S("xml_gerado"), QString::fromUtf8(test::kXmlGeradoFalso));
        // Products 1 and 2 are the ones init inserts, in quantities 2 and 1.
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}, {2, D("1"), D("5.00")}});
        tela.np = np;
        // Taken last, so the work rows and whatever the test inserted earlier count as the state
        // before the booking. Rows added to these tables between here and lanca would look like
        // leftovers to nadaFicou.
        antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
    }
    // Books what prepara wrote. An exception from LancarVenda passes straight through to the test,
    // and the notice check is then not reached.
    TResultadoLancamento lanca() {
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        // QVERIFY leaves its function with a plain return, which does not compile in one that
        // returns a value, hence the void lambda. A failure here marks the test as failed, but
        // lanca still returns its result.
        [&] { QVERIFY(!b->avisos.comTransacao()); }();
        return r;
    }
    // A failed comparison returns only from this helper: the test is marked as failed, yet the
    // caller goes on to its next line.
    void nadaFicou() { QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes); }

private Q_SLOTS:
    // Runs before each test and each data row. The products must exist before prepara writes lines
    // that refer to them.
    void init() {
        abre(QTime(11, 0));
        test::InsereProdutoVenda(c(), 1, S("CAMISA"));
        test::InsereProdutoVenda(c(), 2, S("MEIA"));
    }
    // Qt Test calls this after a failed test as well, so an early return from a QVERIFY does not
    // skip the closing.
    void cleanup() { fecha(); }

    // The plain order, with the screen flags set to the opposite of what is expected afterwards
    // where the booking has to change them: Usar_vale_compra goes in true and must come out false.
    void pedidoConfirmadoEImpresso() {
        tela.avisar_venda_lancada = true;
        tela.OS_ATIVA = false;
        tela.Usar_vale_compra = true;
        prepara(S("P"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(vendas(), Q_INT64_C(1));
        QCOMPARE(b->impressao.chamadas.size(), 1);
        const auto& chamada = b->impressao.chamadas[0];
        QVERIFY(!chamada.transacaoAberta); // committed first
        QVERIFY(chamada.linhasLancadas);
        QCOMPARE(chamada.numero, r.numero);
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kVendaLancada)});
        QVERIFY(!tela.Usar_vale_compra);
        QVERIFY(tela.mostrarPrimeiraPagina);
        QVERIFY(!r.fecharTela);
    }

    // A printer that fails and one that merely reports nothing printed must end the same way. The
    // third row repeats the failure with tipoNegocio 2, which changes the copy that is asked for.
    void pedidoNaoImpressoFicaLancado_data() {
        QTest::addColumn<bool>("falha");
        QTest::addColumn<int>("tipoNegocio");
        QTest::newRow("impressora com erro") << true << 1;
        QTest::newRow("nada impresso") << false << 1;
        QTest::newRow("otica com erro") << true << 2;
    }
    void pedidoNaoImpressoFicaLancado() {
        QFETCH(bool, falha);
        QFETCH(int, tipoNegocio);
        b->impressao.falha = falha;
        b->impressao.resultado = false;
        tela.tipoNegocio = tipoNegocio;
        prepara(S("P"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(vendas(), Q_INT64_C(1));
        QCOMPARE(b->avisos.textos(), QStringList{kFalhaImpressao});
        // Business type 2 asks for via 1 and type 1 for via 0. The call is recorded even when the
        // print fails, so first() has an entry to read.
        QCOMPARE(b->impressao.chamadas.first().via, tipoNegocio == 2 ? 1 : 0);
    }

    // Until the printing of sales is installed an order is booked and the operator is told to
    // print it from the sales maintenance.
    void semImpressaoInstalada() {
        // A null printing service has to end like a failed print: the sale is kept and the same
        // notice is shown.
        b->servicos.impressao = nullptr;
        prepara(S("P"));
        QVERIFY(lanca().concluida);
        QCOMPARE(vendas(), Q_INT64_C(1));
        QCOMPARE(b->avisos.textos(), QStringList{kFalhaImpressao});
    }

    // The coupon's number is known only once it is printed and has to be stored with the sale,
    // here 4711 in documento, so the printing takes place inside the transaction.
    void cupomImpresso() {
        b->impressao.numeroCupom = 4711;
        prepara(S("C"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        QVERIFY(b->impressao.chamadas.first().transacaoAberta); // the commit waits for the coupon
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("documento")), S("4711"));
        QVERIFY(r.protocolo > 0);
        // The notice is expected although this test does not turn avisar_venda_lancada on, whereas
        // the SAT sale in sat6000 stays silent with that flag off.
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kVendaLancada)});
    }

    // What the printing asks (the boletos, the CPF clearing) comes once the sale is committed and
    // before it is told booked; a coupon not printed never gets there.
    void cupomConcluidoDepoisDoCommit() {
        prepara(S("C"));
        // Starting at -1 tells a callback that never ran apart from one that ran and counted 0.
        qint64 vendasVistas = -1;
        int avisosAntes = -1;
        // A second connection sees only committed rows. Counting through c() would also find the
        // sale while its own transaction was still open.
        const auto outra = tdb->connect();
        b->impressao.aoConcluir = [&] {
            vendasVistas = outra->exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), 0);
            avisosAntes = int(b->avisos.avisos().size());
        };
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(b->impressao.concluidas.size(), 1);
        QCOMPARE(b->impressao.concluidas.first().numero, r.numero);
        QVERIFY(!b->impressao.concluidas.first().transacaoAberta);
        QCOMPARE(vendasVistas, Q_INT64_C(1)); // another station already sees the sale
        QCOMPARE(avisosAntes, 0);
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kVendaLancada)});

        // The second sale runs in the same database, after one that succeeded. The list is emptied
        // so that an entry found below could only come from the coupon that was not printed.
        b->impressao.concluidas.clear();
        b->impressao.resultado = false;
        prepara(S("C"));
        QVERIFY(!lanca().concluida);
        QVERIFY(b->impressao.concluidas.isEmpty());
    }

    // Both ways for a coupon to fail, a false result and an error, must undo the sale and give the
    // same notice.
    void cupomNaoImpressoNadaFica_data() {
        QTest::addColumn<bool>("falha");
        QTest::newRow("falso") << false;
        QTest::newRow("erro") << true;
    }
    void cupomNaoImpressoNadaFica() {
        QFETCH(bool, falha);
        b->impressao.resultado = false;
        b->impressao.falha = falha;
        prepara(S("C"));
        const auto r = lanca();
        QVERIFY(!r.concluida);
        nadaFicou();
        QCOMPARE(b->avisos.textos(), QStringList{kCupomNaoImpresso});
        // The folder lies outside the database, so a rollback does not clear it; an undone coupon
        // must leave nothing pending there either.
        QVERIFY(DocumentosPendentes(b->pasta.path(), S("1")).isEmpty());
    }

    void sat6000() {
        tela.bSAT = true;
        prepara(S("S"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(b->sat.consultas, 1);
        QCOMPARE(b->sat.envios, 1);
        QVERIFY(b->sat.enviado.contains("versaoDadosEnt")); // the generated XML was sent
        // Each entry is pasted after FROM, so the first carries its own WHERE. The document's data
        // must reach both the booked sale and the work table it came from.
        const QStringList tabelas{S("vendas1 WHERE numero = ") + QString::number(r.numero),
                                  S("tmpvendas1_1")};
        for (const QString& tabela : tabelas) {
            const auto h = c().exec(S("SELECT xml_transmitido, numero_cfe, chave_cfe FROM ") + tabela);
            QCOMPARE(h.text(0, 0), QString::fromUtf8(b->sat.cfe));
            QCOMPARE(h.text(0, 1), S("123"));
            QCOMPARE(h.text(0, 2), b->sat.chave);
        }
        QCOMPARE(b->impressao.chamadas.size(), 1);
        QVERIFY(!b->impressao.chamadas.first().transacaoAberta);
        QVERIFY(b->avisos.textos().isEmpty()); // avisar_venda_lancada off
    }

    // An empty CF-e does not undo the sale. Its notice takes the place of the booked one, even
    // with avisar_venda_lancada on, and nothing is sent to the printer.
    void satSemXml() {
        tela.bSAT = true;
        tela.avisar_venda_lancada = true;
        b->sat.cfe.clear();
        prepara(S("S"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        QCOMPARE(vendas(), Q_INT64_C(1));
        QCOMPARE(b->avisos.textos(), QStringList{S("SAT Não Foi Gerado")});
        QVERIFY(b->impressao.chamadas.isEmpty());
    }

    // A refusal by the device comes back as concluida false with one error window, not as an
    // exception. The text joins the device's code and message, here 6010 and the validation error,
    // separated by a carriage return.
    void satRecusa() {
        tela.bSAT = true;
        b->sat.codigoVenda = 6010;
        b->sat.mensagem = S("Erro de validação do conteúdo");
        prepara(S("S"));
        // Taken before the booking to show that a refusal leaves the work header as it was,
        // without any of the document data that sat6000 finds there.
        const QString trabalho = test::RetratoTabelas(c(), {S("tmpvendas1_1")});
        const auto r = lanca();
        QVERIFY(!r.concluida);
        QCOMPARE(vendas(), Q_INT64_C(0));
        QCOMPARE(b->avisos.avisos().size(), 1);
        const auto& a = b->avisos.avisos().first();
        QCOMPARE(a.tipo, TAvisoLancamento::Tipo::JanelaErro);
        QCOMPARE(a.texto,
                 S("Erro Ao Enviar dados da Venda: Código:6010\rMensagem:Erro de validação do conteúdo"));
        QCOMPARE(a.local, S("Inclusão Vendas - Gerando SAT"));
        QCOMPARE(test::RetratoTabelas(c(), {S("tmpvendas1_1")}), trabalho);
    }

    // Each row is stopped by one condition alone. The inactive rows turn off the flag of their own
    // type, the second row changes only the device's answer, and the last turns both flags on so
    // that only the type X can be the cause.
    void semTransacao_data() {
        QTest::addColumn<QString>("np");
        QTest::addColumn<bool>("sat");
        QTest::addColumn<bool>("nfce");
        QTest::addColumn<int>("consulta");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("SAT inativo")
            << S("S") << false << false << 8000
            << S("O SAT não está ativo neste computador, verifique e tente novamente !");
        QTest::newRow("SAT nao encontrado")
            << S("S") << true << false << 1300
            << S("Não foi possivel localizar o Equipamento SAT\rTente reiniciar o Tulvar, caso o problema "
                 "persista "
                 "tente reiniciar o seu equipamento SAT ou entre em contato com o Suporte do Tulvar");
        QTest::newRow("NFC-e inativa")
            << S("N") << false << false << 8000
            << S("A NFCe não está ativa neste computador, verifique e tente novamente !");
        QTest::newRow("tipo invalido")
            << S("X") << true << true << 8000 << QString::fromUtf8(kTipoLancamentoInvalido);
    }
    void semTransacao() {
        QFETCH(QString, np);
        QFETCH(bool, sat);
        QFETCH(bool, nfce);
        QFETCH(int, consulta);
        QFETCH(QString, aviso);
        tela.bSAT = sat;
        tela.bNFCe = nfce;
        b->sat.codigoConsulta = consulta;
        prepara(np);
        const qint64 sequencia =
            c().exec(S("SELECT last_value FROM vendas1_numero_seq")).integerOr(0, S("last_value"), 0);
        const auto r = lanca();
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList{aviso});
        nadaFicou();
        // Not even a number was drawn, and nothing was built or sent.
        QCOMPARE(c().exec(S("SELECT last_value FROM vendas1_numero_seq")).integerOr(0, S("last_value"), 0),
                 sequencia);
        QCOMPARE(b->sat.envios + b->nfce.envios, 0);
    }

    // The document builders come with the documents' own work: until then a SAT or NFC-e sale stops
    // before the transaction with a clear message.
    void geradoresAindaAusentes_data() {
        QTest::addColumn<QString>("np");
        QTest::newRow("SAT") << S("S");
        QTest::newRow("NFC-e") << S("N");
    }
    // Both flags are on, so the inactive checks seen in semTransacao cannot stop the sale first.
    // The absent builder surfaces as a Failure, not as a notice with concluida false.
    void geradoresAindaAusentes() {
        QFETCH(QString, np);
        tela.bSAT = tela.bNFCe = true;
        b->servicos.GerarVendaSAT = nullptr;
        b->servicos.GerarVendaNFCe = nullptr;
        prepara(np);
        try {
            lanca();
            QFAIL("the booking went on without its document");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(S("ainda não está disponível")), qPrintable(f.message()));
        }
        nadaFicou();
        QCOMPARE(b->sat.envios + b->nfce.envios, 0);
    }

    void nfceAutorizada() {
        tela.bNFCe = true;
        prepara(S("N"));
        const auto r = lanca();
        QVERIFY(r.concluida);
        // The sale's own number is used as the batch number sent to the authority.
        QCOMPARE(b->nfce.lote, r.numero);
        const auto h =
            c().exec(S("SELECT numero_cfe, protocolo_nfce, chave_nfce, xml_transmitido FROM vendas1"));
        // The column numero_cfe holds the NFC-e's number here, just as it holds the CF-e's in
        // sat6000.
        QCOMPARE(h.text(0, 0), S("45"));
        QCOMPARE(h.text(0, 1), S("135260000012345"));
        QCOMPARE(h.text(0, 2), S("35261214200166000166650010000000451000000457"));
        QCOMPARE(h.text(0, 2).size(), 44);
        QCOMPARE(h.text(0, 3), S("<nfeProc><NFe/></nfeProc>"));
        QVERIFY(b->avisos.textos().isEmpty());
    }

    // Unlike a SAT refusal, this one is both shown and thrown: the caller gets the authority's
    // text unchanged, while the notice puts kErroInesperado in front of it.
    void nfceRecusada() {
        tela.bNFCe = true;
        b->nfce.recusa = S("Rejeição 225: Falha no Schema XML");
        prepara(S("N"));
        try {
            lanca();
            QFAIL("a refused NFC-e must reach the payment step as an error");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), b->nfce.recusa);
        }
        nadaFicou();
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kErroInesperado) + b->nfce.recusa});
        QVERIFY(DocumentosPendentes(b->pasta.path(), S("1")).isEmpty());
    }

    // Booking closes the order in the database, with venda turned from N to S and the sale's
    // number stored, and also detaches it from the screen, so the next sale does not carry it
    // along.
    void ordemServico() {
        const qint64 os = test::InsereLinha(c(), S("os1"), {{S("venda"), S("N")}}, S("numero"));
        tela.OS_ATIVA = true;
        tela.NUMERO_OS = int(os);
        prepara(S("P"));
        const auto r = lanca();
        const auto o = c().exec(S("SELECT venda, numero_venda FROM os1 WHERE numero = :o"), {{S("o"), os}});
        QCOMPARE(o.text(0, 0), S("S"));
        QCOMPARE(o.integerOr(0, S("numero_venda"), 0), r.numero);
        QVERIFY(!tela.OS_ATIVA);
        QCOMPARE(tela.NUMERO_OS, 0);
    }

    // The order is already marked S before the booking, so the sale is undone. The screen keeps
    // the order active, as nothing was closed.
    void ordemServicoVendidaEmOutraVenda() {
        const qint64 os = test::InsereLinha(c(), S("os1"), {{S("venda"), S("S")}}, S("numero"));
        tela.OS_ATIVA = true;
        tela.NUMERO_OS = int(os);
        prepara(S("P"));
        const auto r = lanca();
        QVERIFY(!r.concluida);
        nadaFicou();
        QCOMPARE(b->avisos.textos(), QStringList{QString::fromUtf8(kOsJaVendida)});
        QVERIFY(tela.OS_ATIVA);
    }

    // The quotes are valid for 5 days, with the last day included: an age of 3 or 5 days closes
    // the quote, 6 does not. The last row is issued the same day, so only the different customer
    // keeps it open.
    void orcamento_data() {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<bool>("doCliente");
        QTest::addColumn<QString>("venda");
        QTest::newRow("valido") << 3 << true << S("S");
        QTest::newRow("ultimo dia") << 5 << true << S("S");
        QTest::newRow("vencido") << 6 << true << S("N");
        QTest::newRow("de outro cliente") << 0 << false << S("N");
    }
    void orcamento() {
        QFETCH(int, diasAtras);
        QFETCH(bool, doCliente);
        QFETCH(QString, venda);
        const qint64 cli = test::InsereCliente(c(), S("JOAO"));
        const qint64 outro = test::InsereCliente(c(), S("MARIA"));
        const qint64 orc = test::InsereLinha(c(), S("orcamentos1"),
                                             {{S("emissao"), kDia.addDays(-diasAtras)},
                                              {S("codigo_cliente"), doCliente ? cli : outro},
                                              {S("lancado"), S("S")},
                                              {S("venda"), S("N")},
                                              {S("qtd_dias_validade_precos"), 5}},
                                             S("numero"));
        test::InsereLinha(c(), S("orcamentos2"), {{S("numero"), orc}, {S("codigo_produto"), 1}});
        tela.numeroorcamento = int(orc);
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        prepara(S("P"), cab);
        const auto r = lanca();
        const auto o =
            c().exec(S("SELECT venda, numero_venda FROM orcamentos1 WHERE numero = :o"), {{S("o"), orc}});
        QCOMPARE(o.text(0, 0), venda);
        // A quote that stays open must have no sale number; the default of 0 makes a null column
        // pass as well.
        QCOMPARE(o.integerOr(0, S("numero_venda"), 0), venda == u"S" ? r.numero : 0);
    }

    // The origin travels as an int because that column type needs no metatype registration; the
    // test converts it back to TOrigemMesa.
    void mesaEApartamento_data() {
        QTest::addColumn<int>("origem");
        QTest::addColumn<bool>("mesaLiberada");
        QTest::addColumn<bool>("apartamentoLiberado");
        QTest::newRow("mesa") << int(TOrigemMesa::Mesa) << true << false;
        QTest::newRow("apartamento") << int(TOrigemMesa::Apartamento) << false << true;
        QTest::newRow("origem desconhecida") << int(TOrigemMesa::Desconhecida) << false << false;
    }
    void mesaEApartamento() {
        QFETCH(int, origem);
        QFETCH(bool, mesaLiberada);
        QFETCH(bool, apartamentoLiberado);
        const qint64 cli = test::InsereCliente(c(), S("HOSPEDE"));
        // Table 5 and room 5 both exist and are both occupied, so the number alone cannot say
        // which one to free; only origemMesa decides. Table 6 is there to show that other tables
        // are left alone.
        test::InsereLinha(c(), S("mesa1"),
                          {{S("numero"), 5}, {S("sub_total"), 80}, {S("status"), 1}, {S("total"), 88}});
        test::InsereLinha(c(), S("mesa2"), {{S("numero_mesa"), 5}, {S("codigo_produto"), 1}});
        test::InsereLinha(c(), S("mesa1"), {{S("numero"), 6}, {S("sub_total"), 10}, {S("status"), 1}});
        test::InsereLinha(c(), S("mesa2"), {{S("numero_mesa"), 6}, {S("codigo_produto"), 1}});
        test::InsereLinha(
            c(), S("apartamentos1"),
            {{S("numero"), 5}, {S("codigo_cliente"), cli}, {S("subtotal"), 300}, {S("status"), 1}});
        test::InsereLinha(c(), S("apartamentos2"), {{S("numero_apartamento"), 5}, {S("codigo_produto"), 2}});
        // One stay began 3 days before the sale and the other begins 20 days after it. Freeing the
        // room must delete the first and keep the second.
        test::InsereLinha(c(), S("reservas"),
                          {{S("numero_apartamento"), 5},
                           {S("codigo_cliente"), cli},
                           {S("data_entrada"), kDia.addDays(-3)}});
        test::InsereLinha(c(), S("reservas"),
                          {{S("numero_apartamento"), 5},
                           {S("codigo_cliente"), cli},
                           {S("data_entrada"), kDia.addDays(20)}});
        tela.origemMesa = TOrigemMesa(origem);
        tela.mapaMesasAberto = true;
        CabecalhoTrabalho cab;
        cab.numero_mesa = S("5");
        cab.codigo_cliente = cli;
        prepara(S("P"), cab);
        const auto r = lanca();
        QVERIFY(r.concluida);
        QVERIFY(r.fecharTela); // the table map is open
        auto conta = [&](const char* sql) { return c().exec(S(sql)).integerOr(0, S("count"), 0); };
        // Freed means that the item rows are gone while the table's own row stays, with its status
        // and totals at zero and its date set.
        QCOMPARE(conta("SELECT count(*) FROM mesa2 WHERE numero_mesa = 5"), mesaLiberada ? 0 : 1);
        QCOMPARE(
            conta(
                "SELECT count(*) FROM mesa1 WHERE numero = 5 AND status = 0 AND sub_total = 0 AND total = 0 "
                "AND data = '2026-12-14'"),
            mesaLiberada ? 1 : 0);
        QCOMPARE(conta("SELECT count(*) FROM mesa2 WHERE numero_mesa = 6"), Q_INT64_C(1));
        QCOMPARE(conta("SELECT count(*) FROM apartamentos2"), apartamentoLiberado ? 0 : 1);
        QCOMPARE(conta("SELECT count(*) FROM apartamentos1 WHERE status = 0 AND subtotal = 0 AND "
                       "codigo_cliente IS NULL"),
                 apartamentoLiberado ? 1 : 0);
        // Only the reservation that started within the last ten days goes.
        QCOMPARE(conta("SELECT count(*) FROM reservas"), apartamentoLiberado ? 1 : 2);
        // The sale records the number for each origin, even the unknown one, where nothing is
        // freed.
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("numero_mesa")), S("5"));
    }

    // The other flag that makes the booking ask for the screen to close; in mesaEApartamento the
    // open table map does so.
    void consumoDoApartamentoFechaATela() {
        tela.consumoApartamentoAberto = true;
        prepara(S("P"));
        QVERIFY(lanca().fecharTela);
    }

    // A line that uses a price table but carries commission 0 must raise the notice; with
    // commission 2 there is none.
    void comissaoDaTabelaDePreco_data() {
        QTest::addColumn<QString>("comissao");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("sem comissao") << S("0") << true;
        QTest::newRow("com comissao") << S("2") << false;
    }
    void comissaoDaTabelaDePreco() {
        QFETCH(QString, comissao);
        QFETCH(bool, aviso);
        // Only product 2 uses a price table, so the line of product 1 has no part in the notice.
        c().exec(S("UPDATE produtos SET usa_tabela_preco = 'S' WHERE codigo = 2"));
        LinhaTrabalho l{2, D("1"), D("5.00")};
        l.outras = {{S("comissao_tabela_preco"), comissao}, {S("nome_tabela_preco"), S("ATACADO")}};
        // Written directly instead of through prepara because a line needs extra columns. The type
        // is therefore set on tela by hand, and antes is not refreshed, so nadaFicou cannot be
        // used here.
        test::EscreveVendaTrabalho(c(), *t, {}, {{1, D("1"), D("10.00")}, l});
        tela.np = S("P");
        // The notices are compared as a whole list, so a failed print would add its own message
        // and break the comparison.
        b->impressao.resultado = true;
        lanca();
        QCOMPARE(b->avisos.textos(),
                 aviso ? QStringList{S("Produtos com Tabela de preço NÃO salvou a comissão na venda!")}
                       : QStringList());
    }
};

// Runs the tests under a QCoreApplication, without a display. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstLancamentoDocumento)
#include "tst_lancamentodocumento.moc"
