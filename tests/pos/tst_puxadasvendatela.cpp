#include "platform/core/Clock.h"
#include "pos/PuxaCondicionalVenda.h"
#include "pos/PuxaOSVenda.h"
#include "pos/PuxadasVendaTela.h"
#include "pos/uFrmPesquisaOrcamentosVenda.h"
#include "shell/RegistroTelas.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/ConstrutoresPuxadas.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TextoDecimal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The pulls and the table and room accounts on the sale screen, offscreen: the buttons and keys,
// the real lookups and quote picker, the document field, and the accounts loaded as the screen
// opens for a table map or a rooms window.
class TstPuxadasVendaTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    qint64 cliente = 0, outroCliente = 0, vendedor = 0;
    db::Connection& c() { return a->c(); }
    QStringList linhas(const char* sql) {
        return test::DuasCasasLinhas(test::LinhasConsulta(c(), QString::fromUtf8(sql)));
    }
    QString cabecalho(const QByteArray& colunas) {
        return test::LinhasConsulta(c(), S("select ") + QString::fromUtf8(colunas) + S(" from tmpvendas1_1"))
            .value(0);
    }
    // A fresh sale with the customer typed in (its code only, as the pulls read it).
    TFrmInclusaoVendas& abreComCliente(qint64 codigo) {
        TFrmInclusaoVendas& f = a->abre();
        f.Cabecalho->codigo_cliente->setText(QString::number(codigo));
        return f;
    }
    // The lookup that `abre` opens, its title and how many rows it lists; its first row confirmed
    // (no title when no lookup opened).
    QPair<QString, int> confirmaPesquisa(const std::function<void()>& abre) {
        QPair<QString, int> vista{QString(), -1};
        test::naPesquisa(abre, [&](TFrmPesquisaComum& j) {
            vista = {j.windowTitle(), j.Grid->model()->rowCount()};
            j.confirmar->click();
        });
        return vista;
    }
    // The screen opened for the account `numero` while the window registered under `item` is open.
    TFrmInclusaoVendas& abreConta(const char* item, int numero) {
        QWidget janela;
        QWidget* global = &janela;
        RegistraTela(QLatin1String(item), global);
        TFrmInclusaoVendas& f = a->abre(false);
        f.NumeroMesa = numero;
        f.show();
        QApplication::processEvents();
        RemoveRegistro(QLatin1String(item));
        return f;
    }

private Q_SLOTS:
    void initTestCase() {
        a = std::make_unique<test::ApoioVenda>();
        cliente = test::InsereCliente(c(), S("MARIA"));
        outroCliente = test::InsereCliente(c(), S("JOANA"));
        vendedor = test::InsereVendedor(c(), S("ANA"));
        test::InsereProdutoVenda(c(), 801, S("CAMISA"));
        test::InsereProdutoVenda(c(), 802, S("SUCO"), {{S("estoque"), 0}});
        test::InsereProdutoVenda(c(), 803, S("PRATO DO DIA"));
    }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        a->venda(S("pesquisa_condicional = true, pesquisa_os_documento = false, permitir_produto_sem_estoque "
                   "= 'N'"));
        c().execBatch(
            S("delete from tmpvendas1_1; delete from tmpvendas6_1; delete from condicional2; "
              "delete from condicional1; delete from orcamentos2; delete from orcamentos1; "
              "delete from os2; delete from os3; delete from os1; delete from os; delete from mesa2; "
              "delete from mesa1; delete from apartamentos2; delete from apartamentos1"));
    }
    void cleanup() { a->fecha(); }

    // The three buttons are wired, with their hints; each needs a customer first.
    void botoesSemCliente() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        const QList<QPair<QPushButton*, QString>> botoes = {
            {f.Barra->PuxarCondicional, S("Puxar condicional")},
            {f.Barra->PuxarOrcamento, S("Puxar Orçamento")},
            {f.Barra->puxaros, S("Puxar Ordem de Serviço")}};
        for (const auto& [b, dica] : botoes) {
            QVERIFY(b->isEnabled());
            QCOMPARE(b->toolTip(), dica);
        }
        f.pgProdutoseServicos->setCurrentIndex(1);
        p.expect(S(kClienteNaoInformado));
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F4);
        CONFERE(p);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
        p.expect(S(kClienteNaoInformado)).expect(S(kClienteNaoInformado));
        f.Barra->PuxarOrcamento->click();
        f.Barra->puxaros->click();
        CONFERE(p);
    }

    // The consignment lookup offers the customer's booked consignments with lines still out; the
    // one chosen comes in and the sale is totalled.
    void condicionalPelaPesquisa() {
        const qint64 n = test::InsereCondicional(c(), cliente);
        test::InsereItemCondicional(c(), n, 801, S("2"));
        c().exec(S("update condicional2 set valor_un = 10, nome_produto = 'CAMISA'"));
        const qint64 outro = test::InsereCondicional(c(), outroCliente);
        test::InsereItemCondicional(c(), outro, 801, S("1"));
        // The lookup lists by seller's name.
        c().exec(S("update condicional1 set nome_vendedor = 'ANA'"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abreComCliente(cliente);
        p.expect(S(kPerguntaCondicional), PromptAnswer::Yes);
        const auto [titulo, mostradas] = confirmaPesquisa([&] { f.Barra->PuxarCondicional->click(); });
        QTRY_VERIFY(p.verify());
        QCOMPARE(titulo, S("Pesquisa De Condicional"));
        QCOMPARE(mostradas, 1);
        QCOMPARE(f.NUMERO_CO, int(n));
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 1);
        QCOMPARE(f.Barra->sub_total->text(), S("20,00"));
    }

    // The quote picker hands the quote over; its lines come in, a new empty line is opened for
    // the next item and the sale remembers the quote for the booking.
    void orcamentoPeloSeletor() {
        const qint64 n = test::InsereOrcamento(c(), cliente, Clock::today(), 5);
        test::InsereItemOrcamento(
            c(), n, 801, {{S("nome_produto"), S("CAMISA")}, {S("qtd"), 2}, {S("valor_un_vista"), S("9.90")}});
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abreComCliente(cliente);
        f.Cabecalho->nome_cliente->setText(S("MARIA"));
        p.expect(S("Deseja Realmente Puxar Os Produtos Do Orçamento nº:") + QString::number(n) + S(" ?"),
                 PromptAnswer::Yes);
        QString nome;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TfrmPesquisaOrcamentosVEnda*>(QApplication::activeModalWidget());
            QVERIFY(d);
            nome = d->lblNomeCliente->text();
            d->GridDblClick(d->orcamentos->index(0, 0));
        });
        f.Barra->PuxarOrcamento->click();
        CONFERE(p);
        QCOMPARE(nome, S("MARIA"));
        QCOMPARE(f.numeroorcamento, int(n));
        QCOMPARE(linhas("select coalesce(codigo_produto::text, '-'), qtd from tmpvendas2_1 order by pk"),
                 (QStringList{S("801|2.00"), S("-|1.00")}));
        QCOMPARE(f.Barra->sub_total->text(), S("19,80"));
    }

    // The order lookup offers only the customer's finished, unsold orders; the order chosen comes
    // in with its advance and is marked for the booking.
    void ordemServicoPelaPesquisa() {
        const qint64 n = test::InsereOrdemServico(c(), cliente, {{S("dinheiro"), 30}});
        test::InserePecaOS(c(), n, 801,
                           {{S("qtd"), 1}, {S("valor_un_vista"), 50}, {S("valor_total_vista"), 50}});
        test::InsereOrdemServico(c(), cliente, {{S("lancado"), S("N")}});
        test::InsereOrdemServico(c(), cliente, {{S("venda"), S("S")}});
        test::InsereOrdemServico(c(), outroCliente);
        c().exec(S("update os1 set nome_vendedor = 'ANA'"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abreComCliente(cliente);
        p.expect(S(kPerguntaOS), PromptAnswer::Yes);
        const auto [titulo, mostradas] =
            confirmaPesquisa([&] { QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F7); });
        QTRY_VERIFY(p.verify());
        QCOMPARE(titulo, S("Pesquisa De Ordem Serviço"));
        QCOMPARE(mostradas, 1);
        QCOMPARE(f.NUMERO_OS, int(n));
        QCOMPARE(f.OS_ATIVA, 1);
        QCOMPARE(cabecalho("adiantamento"), S("30.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("50,00"));
    }

    // An optical order's number typed into the document field loads it, unless the station looks
    // orders up by the document instead.
    void osOticaDigitada_data() {
        QTest::addColumn<bool>("pesquisa");
        QTest::newRow("carrega") << false;
        QTest::newRow("pesquisa_OS_documento") << true;
    }
    void osOticaDigitada() {
        QFETCH(bool, pesquisa);
        a->tipoNegocio(2);
        a->venda(S("pesquisa_os_documento = ") + (pesquisa ? S("true") : S("false")));
        const qint64 os = test::InsereOSOtica(c(), {{S("codigo_cliente"), cliente},
                                                    {S("nome_cliente"), S("MARIA")},
                                                    {S("produtos"), S("ARMACAO")},
                                                    {S("codigo_produtos"), 801},
                                                    {S("custo"), 120},
                                                    {S("qtd1"), 1},
                                                    {S("valor1"), 120}});
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        f.Cabecalho->documento->setFocus();
        QTest::keyClicks(f.Cabecalho->documento, QString::number(os));
        QTest::keyClick(f.Cabecalho->documento, Qt::Key_Return);
        Q_EMIT f.Cabecalho->documento->editingFinished();
        CONFERE(p);
        a->tipoNegocio(1);
        QCOMPARE(cabecalho("documento"), QString::number(os));
        if (pesquisa) {
            QCOMPARE(linhas("select codigo_produto from tmpvendas2_1 where codigo_produto is not null"),
                     QStringList());
            return;
        }
        QCOMPARE(f.Cabecalho->nome_cliente->text(), S("MARIA"));
        QCOMPARE(linhas("select codigo_produto, valor_un, valor_total from tmpvendas2_1 where codigo_produto "
                        "is not null"),
                 QStringList{S("801|120.00|120.00")});
        QCOMPARE(f.Barra->sub_total->text(), S("120,00"));
    }

    // A table's account: the table awaits payment at once; cancelled lines stay out; the account's
    // names and prices win over the register's; no stock question for a product without stock;
    // the service charge is in the total.
    void contaMesa() {
        test::InsereMesa(c(), 5,
                         {{S("codigo_vendedor"), vendedor},
                          {S("nome_vendedor"), S("ANA")},
                          {S("comissao"), 10},
                          {S("sub_total"), 100},
                          {S("total"), 110},
                          {S("status"), 1}});
        test::InsereItemMesa(c(), 5, 803,
                             {{S("nome_produto"), S("PRATO EXECUTIVO")},
                              {S("un"), S("UN")},
                              {S("qtd"), 2},
                              {S("valor_un"), 30},
                              {S("valor_total"), 60}});
        test::InsereItemMesa(
            c(), 5, 802,
            {{S("nome_produto"), S("SUCO")}, {S("qtd"), 1}, {S("valor_un"), 40}, {S("valor_total"), 40}});
        test::InsereItemMesa(c(), 5, 801,
                             {{S("nome_produto"), S("CAMISA")},
                              {S("qtd"), 1},
                              {S("valor_un"), 25},
                              {S("valor_total"), 25},
                              {S("excluido"), true}});
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abreConta("Mesas1", 5);
        CONFERE(p);
        QVERIFY(f.isVisible());
        QVERIFY(f.AtivarAviso);
        QCOMPARE(linhas("select status from mesa1 where numero = 5"), QStringList{S("2")});
        QCOMPARE(linhas("select codigo_produto, nome_produto, qtd, valor_un, valor_total from tmpvendas2_1 "
                        "order by pk"),
                 (QStringList{S("803|PRATO EXECUTIVO|2.00|30.00|60.00"), S("802|SUCO|1.00|40.00|40.00")}));
        QCOMPARE(cabecalho("numero_mesa, codigo_vendedor = " + QByteArray::number(vendedor) +
                           ", nome_vendedor, comissao, sub_total, total"),
                 S("5|t|ANA|10.00|100.00|110.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("100,00"));
    }

    // A room's account: the guest and the advance, the consumption lines, and one service row for
    // the stay; a stay without a daily-rate service still gets its (empty) row.
    void contaApartamento_data() {
        QTest::addColumn<bool>("comServico");
        QTest::addColumn<QString>("servico");
        QTest::addColumn<QString>("total");
        QTest::newRow("3 diárias") << true << S("9|DIARIA|50.00|3.00|120.00|360.00") << S("375.00");
        QTest::newRow("sem diária") << false << S("|||||") << S("15.00");
    }
    void contaApartamento() {
        QFETCH(bool, comServico);
        QFETCH(QString, servico);
        QFETCH(QString, total);
        QVariantMap colunas{{S("codigo_vendedor"), vendedor},
                            {S("nome_vendedor"), S("ANA")},
                            {S("codigo_cliente"), cliente},
                            {S("nome_cliente"), S("MARIA")},
                            {S("credito_cliente"), 200},
                            {S("subtotal"), 375},
                            {S("total"), 375}};
        if (comServico)
            colunas.insert({{S("codigo_servico"), 9},
                            {S("nome_servico"), S("DIARIA")},
                            {S("custo_servico"), 50},
                            {S("diarias"), 3},
                            {S("valor_servico"), 120},
                            {S("total_servico"), 360}});
        else
            colunas.insert(S("diarias"), QVariant());
        const qint64 apto = test::InsereApartamento(c(), colunas);
        test::InsereItemApartamento(
            c(), apto, 802,
            {{S("nome_produto"), S("SUCO")}, {S("qtd"), 3}, {S("valor_un"), 5}, {S("valor_total"), 15}});
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abreConta("ControledeHospedagem1", int(apto));
        CONFERE(p);
        QCOMPARE(linhas("select codigo_produto, qtd, valor_total from tmpvendas2_1"),
                 QStringList{S("802|3.00|15.00")});
        QCOMPARE(linhas("select coalesce(codigo_servico::text, ''), coalesce(servico, ''), "
                        "coalesce(custo::text, ''), "
                        "coalesce(qtd::text, ''), coalesce(valor::text, ''), coalesce(valor_total::text, '') "
                        "from tmpvendas6_1"),
                 QStringList{servico});
        QCOMPARE(cabecalho("numero_mesa = '" + QByteArray::number(apto) + "', codigo_cliente = " +
                           QByteArray::number(cliente) + ", nome_cliente, adiantamento"),
                 S("t|t|MARIA|200.00"));
        QCOMPARE(cabecalho("sub_total"), total);
        QCOMPARE(linhas("select status from apartamentos1"), QStringList{QString()});
        QVERIFY(f.isVisible());
    }

    // An error while loading: its message, the screen closed, the rows copied so far left for the
    // next start, which empties them when the operator does not take the sale over.
    void contaComErro() {
        const qint64 apto = test::InsereApartamento(c(), {{S("nome_servico"), S("DIARIA")}});
        test::InsereItemApartamento(c(), apto, 802,
                                    {{S("qtd"), 1}, {S("valor_un"), 5}, {S("valor_total"), 5}});
        c().execBatch(
            S("create or replace function tst_recusa() returns trigger language plpgsql as "
              "$$ begin raise exception 'sem servicos'; end $$; "
              "create trigger tst_recusa before insert on tmpvendas6_1 for each row execute function "
              "tst_recusa()"));
        ScriptedPrompts p;
        p.expectContaining(S("Ocorreu um erro inesperado: "));
        TFrmInclusaoVendas& f = abreConta("MapadeReservas1", int(apto));
        QTRY_VERIFY(!f.isVisible());
        c().execBatch(S("drop trigger tst_recusa on tmpvendas6_1; drop function tst_recusa()"));
        CONFERE(p);
        const QString texto = p.shown().value(0).text;
        QVERIFY2(texto.contains(S("sem servicos")) && texto.endsWith(S("\nOperação cancelada!")),
                 qPrintable(texto));
        QCOMPARE(linhas("select codigo_produto from tmpvendas2_1"), QStringList{S("802")});

        ScriptedPrompts recupera;
        recupera.expect(S(kPerguntaRecuperar), PromptAnswer::No);
        a->abre();
        CONFERE(recupera);
        QCOMPARE(linhas("select codigo_produto from tmpvendas2_1 where codigo_produto is not null"),
                 QStringList());
    }
};

QTEST_MAIN(TstPuxadasVendaTela)
#include "tst_puxadasvendatela.moc"
