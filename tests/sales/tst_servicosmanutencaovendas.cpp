#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "sales/ServicosManutencaoVendas.h"
#include "sales/UFrmManutencaoVendas4.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QAbstractItemModelTester>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using sales::SituacaoServico::Entregue;
using sales::SituacaoServico::Gaveta;
using sales::SituacaoServico::Laboratorio;

// The service lines of a stored sale: the delivery workflow with its log texts, the closing rules,
// the edits that need the sale not booked, and the window's permissions.
class TstServicosManutencaoVendas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    qint64 cliente = 0, vendedor = 0, servico = 0;
    db::Connection& c() { return tdb->conn(); }

    qint64 venda(const char* lancado, const QList<QVariantMap>& servicos) {
        test::VendaLancada v;
        v.cabecalho = {{S("lancado"), S(lancado)},
                       {S("emissao"), QDate(2026, 3, 5)},
                       {S("codigo_cliente"), cliente},
                       {S("nome_cliente"), S("MARIA SOUZA")}};
        v.servicos = servicos;
        return test::LancaVendaTeste(c(), v);
    }
    QVariantMap lente(const QVariantMap& outras = {}) {
        return test::Junta({{S("codigo_servico"), servico},
                            {S("servico"), S("LENTE MULTIFOCAL")},
                            {S("valor"), V("150.5")},
                            {S("qtd"), V("2")},
                            {S("valor_total"), V("301")}},
                           outras);
    }
    qint64 pk(qint64 numero, int i = 0) {
        return c()
            .exec(S("select pk from vendas6 where numero = :n order by pk offset :i limit 1"),
                  {{S("n"), numero}, {S("i"), i}})
            .integer(0, 0)
            .value_or(0);
    }
    sales::TAutorServico autor(qint64 numero) {
        sales::TAutorServico a;
        a.codigoVendedor = vendedor;
        a.nomeVendedor = S("PEDRO");
        a.estacao = 3;
        a.numeroVenda = numero;
        a.codigoCliente = cliente;
        a.nomeCliente = S("MARIA SOUZA");
        return a;
    }
    QStringList logs(qint64 numero) {
        const db::Result r =
            c().exec(S("select operacao, codigo_vendedor, nome_vendedor, estacao, codigo_cliente, "
                       "nome_cliente from log where numero_venda = :n order by pk"),
                     {{S("n"), numero}});
        QStringList l;
        // Each row names who did it; a row that does not shows up in the comparison.
        const QString autor = S("%1|PEDRO|3|%2|MARIA SOUZA").arg(vendedor).arg(cliente);
        for (int i = 0; i < r.rows(); ++i) {
            l << r.text(i, 0);
            const QString deste =
                QStringList{r.text(i, 1), r.text(i, 2), r.text(i, 3), r.text(i, 4), r.text(i, 5)}.join(
                    QLatin1Char('|'));
            if (deste != autor)
                l << S("autor: ") + deste;
        }
        return l;
    }
    QString linha(qint64 p) {
        const db::Result r =
            c().exec(S("select situacao, entregue, qtd_entregue, valor_total from vendas6 where pk = :p"),
                     {{S("p"), p}});
        return QStringList{r.text(0, 0), r.text(0, 1), r.text(0, 2), r.text(0, 3)}.join(QLatin1Char('|'));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        cliente = test::InsereCliente(c(), S("MARIA SOUZA"));
        vendedor = test::InsereVendedor(c(), S("PEDRO"));
        servico = test::InsereLinha(c(), S("servicos"),
                                    {{S("nome"), S("lente multifocal")}, {S("valor"), 150}}, S("codigo"));
    }
    void cleanupTestCase() { tdb.reset(); }

    // Every change of situation: refused with its message and no log row, or written with its log
    // text (CR LF lines, amounts with cents, quantities in their shortest form).
    void situacoes_data() {
        QTest::addColumn<int>("de");
        QTest::addColumn<QString>("qtdEntregue");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("entregueAntes");
        QTest::addColumn<int>("para");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("depois"); // situacao|entregue
        QTest::addColumn<bool>("focaQtdNova");
        QTest::newRow("1 para 2") << 1 << QString() << S("2") << S("N") << 2 << QString() << S("2|N") << true;
        QTest::newRow("2 para 3 sem nova quantidade")
            << 2 << QString() << S("2") << S("N") << 3
            << S("Preencha a Nova quantidade, Impossível mudar a situação!") << S("2|N") << false;
        QTest::newRow("2 para 3 com zero")
            << 2 << S("0") << S("2") << S("N") << 3
            << S("Preencha a Nova quantidade, Impossível mudar a situação!") << S("2|N") << false;
        QTest::newRow("1 para 3") << 1 << S("1.5") << S("2") << S("N") << 3 << QString() << S("3|N") << false;
        QTest::newRow("3 para 1") << 3 << S("1.5") << S("2") << S("N") << 1
                                  << S("Impossível mudar o status para LABORATÓRIO !") << S("3|N") << false;
        QTest::newRow("2 para 1 com meia unidade")
            << 2 << QString() << S("0.5") << S("N") << 1 << QString() << S("1|N") << false;
        QTest::newRow("2 para 1 com 0,6")
            << 2 << QString() << S("0.6") << S("N") << 1 << S("Impossível mudar o status para LABORATÓRIO !")
            << S("2|N") << false;
        QTest::newRow("3 para 2 desfaz a liquidacao")
            << 3 << S("1") << S("2") << S("S") << 2 << QString() << S("2|N") << true;
    }
    void situacoes() {
        QFETCH(int, de);
        QFETCH(QString, qtdEntregue);
        QFETCH(QString, qtd);
        QFETCH(QString, entregueAntes);
        QFETCH(int, para);
        QFETCH(QString, recusa);
        QFETCH(QString, depois);
        QFETCH(bool, focaQtdNova);
        const qint64 n = venda(
            "S", {lente({{S("situacao"), de},
                         {S("qtd"), V(qtd.toLatin1().constData())},
                         {S("entregue"), entregueAntes},
                         {S("qtd_entregue"),
                          qtdEntregue.isEmpty() ? QVariant() : V(qtdEntregue.toLatin1().constData())}})});
        const qint64 p = pk(n);
        const sales::TMudancaSituacao m = sales::MudaSituacaoServico(c(), p, para, autor(n));
        QCOMPARE(m.recusa.value_or(QString()), recusa);
        QCOMPARE(m.focaQtdNova, focaQtdNova);
        QCOMPARE(linha(p).section(QLatin1Char('|'), 0, 1), depois);
        const QStringList l = logs(n);
        if (!recusa.isEmpty()) {
            QVERIFY(l.isEmpty());
            return;
        }
        const char* nomes[] = {"", "LABORATORIO", "GAVETA", "ENTREGUE"};
        const QString nova =
            qtdEntregue.isEmpty() ? S("0") : QString(qtdEntregue).replace(QLatin1Char('.'), QLatin1Char(','));
        QCOMPARE(l, QStringList{S("PK.: %1\r\nCÓDIGO/SERVIÇO.: %2/LENTE MULTIFOCAL\r\nVALOR.: 150,50\r\nQTD "
                                  "SOLICITADA.: %3\r\nQTD NOVA.: %4\r\nVALOR TOTAL.: 301,00\r\nSITUAÇÃO.: %5")
                                    .arg(p)
                                    .arg(servico)
                                    .arg(QString(qtd).replace(QLatin1Char('.'), QLatin1Char(',')))
                                    .arg(nova)
                                    .arg(QLatin1String(nomes[para]))});
    }

    // The new quantity sets the line's total, written with its log row; a line added in the
    // window has no unit value, so its total becomes 0.
    void qtdNova() {
        const qint64 n = venda("S", {lente({{S("situacao"), Gaveta}}), {{S("situacao"), Gaveta}}});
        sales::MudaQtdNovaServico(c(), pk(n), Decimal::fromString(S("1.5")), autor(n));
        QCOMPARE(linha(pk(n)), S("2|N|1.50|225.75"));
        QVERIFY(logs(n).value(0).contains(S("QTD NOVA.: 1,5\r\nVALOR TOTAL.: 225,75\r\nSITUAÇÃO.: GAVETA")));
        sales::MudaQtdNovaServico(c(), pk(n, 1), Decimal::fromString(S("3")), autor(n));
        QCOMPARE(linha(pk(n, 1)), S("2|N|3.00|0.00"));
        QCOMPARE(logs(n).size(), 2);
    }

    // The closing: lines without a service go; a delivered line whose new quantity rounds to none
    // stops it; with every line awaiting settlement (none counts) a salesperson is needed.
    void fechamento() {
        const qint64 vazia = venda("N", {});
        QCOMPARE(sales::ConfereFechamentoServicos(c(), vazia, false).value_or(QString()),
                 S("Selecione o vendedor!"));
        QVERIFY(!sales::ConfereFechamentoServicos(c(), vazia, true));

        const qint64 n = venda("N", {lente({{S("situacao"), Entregue}, {S("qtd_entregue"), V("0.5")}}),
                                     {{S("codigo_servico"), QVariant()}}});
        QCOMPARE(sales::ConfereFechamentoServicos(c(), n, true).value_or(QString()),
                 S("Serviço Sem quantidade de entrega, Informe a quantidade!"));
        QCOMPARE(c().exec(S("select count(*) from vendas6 where numero = :n"), {{S("n"), n}}).text(0, 0),
                 S("1"));
        c().exec(S("update vendas6 set qtd_entregue = 0.6 where numero = :n"), {{S("n"), n}});
        QCOMPARE(sales::ConfereFechamentoServicos(c(), n, false).value_or(QString()),
                 S("Selecione o vendedor!"));
        QVERIFY(!sales::ConfereFechamentoServicos(c(), n, true));
        // One line still at the laboratory: no salesperson needed to close.
        test::InsereLinha(c(), S("vendas6"), test::Junta(lente(), {{S("numero"), n}}));
        QVERIFY(!sales::ConfereFechamentoServicos(c(), n, false));
    }

    // A booked sale's lines keep their code, name, quantities and total, also when the sale was
    // booked by another station after the window read it.
    void vendaLancada() {
        const qint64 n = venda("N", {lente()});
        QVERIFY(sales::GravaCampoServico(c(), pk(n), S("qtd"), V("3")));
        c().exec(S("update vendas1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        QVERIFY(!sales::GravaCampoServico(c(), pk(n), S("qtd"), V("4")));
        QVERIFY(!sales::GravaServicoLinha(c(), pk(n), QString(), std::nullopt));
        QVERIFY(!sales::ExcluiLinhaServico(c(), pk(n)));
        QVERIFY(!sales::IncluiLinhaServico(c(), n));
        QCOMPARE(c().exec(S("select qtd, codigo_servico from vendas6 where numero = :n"), {{S("n"), n}})
                     .text(0, 0),
                 S("3.00"));
    }

    // The window: on a booked sale nothing but the delivery columns opens, and those only once a
    // salesperson is chosen; a code that is not a whole number is not found.
    void janela() {
        const qint64 n =
            venda("S", {lente({{S("situacao"), Gaveta}}), lente({{S("situacao"), Laboratorio}})});
        TFrmManutencaoVendas4 f(c(), {n, S("S"), cliente, S("MARIA SOUZA")}, 3);
        QAbstractItemModelTester tester(f.GridVendas6->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.windowTitle(), S("Manutenção Vendas - Serviços"));
        QVERIFY(!f.incluir->isEnabled());
        QVERIFY(!f.excluir->isEnabled());
        QAbstractItemModel* m = f.GridVendas6->model();
        QCOMPARE(m->headerData(4, Qt::Horizontal).toString(), S("QTD Nova"));
        QCOMPARE(m->data(m->index(0, 6)).toString(), S("GAVETA"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), S("150,50"));
        auto abre = [&](int linha, int coluna) {
            return bool(m->flags(m->index(linha, coluna)) & Qt::ItemIsEditable);
        };
        for (int col = 0; col < 7; ++col)
            QVERIFY2(!abre(0, col), qPrintable(QString::number(col)));
        {
            test::ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            f.codigo->setText(S("12A"));
            f.codigoChange();
            CONFERE(p);
            QVERIFY(f.codigo->text().isEmpty());
        }
        f.codigo->setText(QString::number(vendedor));
        f.codigoChange();
        QCOMPARE(f.vendedor->text(), S("PEDRO"));
        QVERIFY(abre(0, 4)); // QTD Nova in the drawer
        QVERIFY(abre(0, 6));
        QVERIFY(!abre(1, 4)); // not at the laboratory
        QVERIFY(abre(1, 6));
        QVERIFY(!abre(0, 0) && !abre(0, 3) && !abre(0, 5));
        // The situation typed through the grid: written with its log row.
        QVERIFY(m->setData(m->index(1, 6), Gaveta));
        QCOMPARE(linha(pk(n, 1)).section(QLatin1Char('|'), 0, 0), S("2"));
        QCOMPARE(logs(n).size(), 1);
        f.EscondeSituacao();
        QVERIFY(f.GridVendas6->isColumnHidden(4) && f.GridVendas6->isColumnHidden(6));
        QVERIFY(f.GridVendas6->isColumnHidden(7));
    }

    // On a sale not booked a line is added, takes its service by code, and an unknown code clears
    // it with "Código Não Encontrado !"; closing deletes lines left without a service.
    void janelaNaoLancada() {
        const qint64 n = venda("N", {});
        TFrmManutencaoVendas4 f(c(), {n, S("N"), cliente, S("MARIA SOUZA")}, 1);
        f.show();
        QVERIFY(f.incluir->isEnabled());
        f.incluir->click();
        QCOMPARE(f.Vendas6->rowCount(), 1);
        QAbstractItemModel* m = f.GridVendas6->model();
        QVERIFY(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
        QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(m->setData(m->index(0, 0), QString::number(servico)));
        QCoreApplication::processEvents();
        QCOMPARE(
            c().exec(S("select servico, valor_total, valor from vendas6 where numero = :n"), {{S("n"), n}})
                .text(0, 0),
            S("LENTE MULTIFOCAL"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Código Não Encontrado !"));
            QVERIFY(m->setData(m->index(0, 0), S("999999")));
            CONFERE(p);
        }
        QCoreApplication::processEvents();
        QVERIFY(f.CodigoNaoEncontrado);
        QCOMPARE(c().exec(S("select coalesce(servico, '-'), valor_total from vendas6 where numero = :n"),
                          {{S("n"), n}})
                     .text(0, 1),
                 S("0.00"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Valor Inválido !"));
            QVERIFY(m->setData(m->index(0, 3), S("dois")));
            CONFERE(p);
        }
        // The line left without a service goes; with no line left, none awaits settlement either,
        // and a salesperson is asked for.
        test::ScriptedPrompts p;
        p.expect(S("Selecione o vendedor!"));
        QVERIFY(!f.close());
        CONFERE(p);
        QCOMPARE(c().exec(S("select count(*) from vendas6 where numero = :n"), {{S("n"), n}}).text(0, 0),
                 S("0"));
    }
};

QTEST_MAIN(TstServicosManutencaoVendas)
#include "tst_servicosmanutencaovendas.moc"
