// The return of consigned goods without a window: the lines split and closed, the stock put back,
// a line changed by another station stopping the whole return, a failure half-way leaving nothing;
// and the return slip on each printer code.

#include "platform/core/Clock.h"
#include "quotes/DevolucaoCondicional.h"
#include "quotes/ImpressaoDevolucaoCondicional.h"
#include "quotes/ManutencaoCondicional.h"
#include "shell/funcoes_impressoras.h"
#include "shell/funcoes_texto.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {
const QDate kHoje(2026, 7, 3);
const QString kUsuario = S(" ANA Caixa: 1 Turno: 1");
} // namespace

class TstDevolucaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    qint64 cliente = 0;
    db::Connection& c() { return tdb->conn(); }
    QStringList linhas(const QString& sql, const db::Params& p = {}) {
        return test::LinhasConsulta(c(), sql, p);
    }

    qint64 condicional(const QDate& emissao = kHoje.addDays(-2)) {
        const qint64 n = test::InsereCondicional(c(), cliente);
        c().exec(S("update condicional1 set emissao = :e, nome_cliente = 'BEATRIZ' where numero = :n"),
                 {{S("e"), emissao}, {S("n"), n}});
        return n;
    }
    qint64 linha(qint64 n, qint64 produto, const char* qtd, const char* preco) {
        return test::InsereItemCondicional(
            c(), n, produto, S(qtd),
            {{S("valor_un"), V(preco)},
             {S("valor_total"), QVariant::fromValue(D(qtd) * D(preco))},
             {S("valor_un_prazo"), 12},
             {S("valor_total_prazo"), 60},
             {S("aliquota"), S("T1")},
             {S("custo_un"), 4},
             {S("nome_produto"), QString(S("PRODUTO ") + QString::number(produto))},
             {S("qtd_devolvida"), QVariant()}});
    }
    // Every line of the customer: pk-independent columns, in line order.
    QStringList retratoLinhas() {
        return linhas(
            S("select numero || '|' || codigo_produto || '|' || qtd::numeric(10,2) || '|' || "
              "coalesce(qtd_devolvida::numeric(10,2)::text, '-') || '|' || valor_total::numeric(10,2) || "
              "'|' || devolvido || '|' || coalesce(data_devolucao::text, '-') || '|' || "
              "coalesce(valor_un_prazo::text, '-') || '|' || coalesce(aliquota, '-') from condicional2 "
              "order by pk"));
    }
    QString estoque(qint64 p) { return test::ColunaProduto(c(), p, S("estoque")); }
    QStringList log() {
        return linhas(S("select codigo_produto || '|' || qtd_antiga || '|' || qtd_nova || '|' || motivo from "
                        "produtos_estoque order by lancamento"));
    }
    // What the screen loads, with what is typed for each line by product.
    QList<TLinhaDevolvida> carrega(const QMap<qint64, const char*>& devolver) {
        const db::Result r = CarregaLinhasDevolucao(c(), cliente);
        QList<TLinhaDevolvida> l;
        for (int i = 0; i < r.rows(); ++i) {
            const qint64 p = r.integer(i, S("codigo_produto")).value_or(0);
            if (devolver.contains(p))
                l.append({r.integer(i, S("pk")).value_or(0), r.decimalOr(i, S("qtd")), D(devolver.value(p))});
        }
        return l;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(15, 0)));
        ListarImpressorasDoSistema(false);
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        c().exec(S("drop trigger if exists falha on produtos_estoque"));
        for (const char* x : {"produtos_estoque", "condicional2", "condicional1", "produtos", "clientes"})
            c().exec(S("delete from ") + QLatin1String(x));
        cliente = test::InsereCliente(c(), S("BEATRIZ"));
        test::InsereProduto(c(), 30, S("CAMISA"), {{S("estoque"), 1}});
        test::InsereProduto(c(), 10, S("CALCA"), {{S("estoque"), 0}});
    }

    // 2 of a line of 5 at 10,00: an open line of 3 for 30,00 without a date, a closed line of 2 for
    // 20,00 dated today with neither credit prices nor tax code, and the stock up by 2 with one log
    // row; on a later visit the rest closes that line itself.
    void parteEDepoisORestante() {
        const qint64 n = condicional();
        linha(n, 30, "5", "10");
        const TResultadoDevolucao r = DevolveCondicional(c(), cliente, carrega({{30, "2"}}), kUsuario);
        QCOMPARE(r.fechadas.size(), 1);
        const QString k = QString::number(n);
        QCOMPARE(retratoLinhas(), (QStringList{k + S("|30|3.00|0.00|30.00|N|-|12.00|T1"),
                                               k + S("|30|2.00|2.00|20.00|S|2026-07-03|-|-")}));
        QCOMPARE(estoque(30), S("3.000"));
        QCOMPARE(log(), QStringList{S("30|1.00|3.00|Devolução Condicional")});
        DevolveCondicional(c(), cliente, carrega({{30, "3"}}), kUsuario);
        QCOMPARE(retratoLinhas(), (QStringList{k + S("|30|3.00|3.00|30.00|S|2026-07-03|12.00|T1"),
                                               k + S("|30|2.00|2.00|20.00|S|2026-07-03|-|-")}));
        QCOMPARE(estoque(30), S("6.000"));
        QCOMPARE(CarregaLinhasDevolucao(c(), cliente).rows(), 0);
    }

    // Lines of two booked consignments in one return; the screen's order by product, consignment,
    // line; a quantity of 0 or below is not returned, and nothing positive does nothing.
    void duasConsignacoes() {
        const qint64 a = condicional();
        const qint64 b = condicional();
        linha(b, 30, "1", "10");
        linha(a, 30, "2", "10");
        linha(a, 10, "1", "5.5");
        const qint64 naoLancada = test::InsereCondicional(c(), cliente, S("N"));
        linha(naoLancada, 10, "1", "5");
        const db::Result r = CarregaLinhasDevolucao(c(), cliente);
        QStringList ordem;
        for (int i = 0; i < r.rows(); ++i)
            ordem << r.text(i, S("codigo_produto")) + u'/' + r.text(i, S("numero"));
        QCOMPARE(ordem, (QStringList{S("10/") + QString::number(a), S("30/") + QString::number(a),
                                     S("30/") + QString::number(b)}));
        QList<TLinhaDevolvida> l;
        for (int i = 0; i < r.rows(); ++i)
            l.append({r.integer(i, S("pk")).value_or(0), r.decimalOr(i, S("qtd")), r.decimalOr(i, S("qtd"))});
        const QList<TLinhaDevolvida> zero = {{l[0].pk, l[0].qtd, D("0")}, {l[1].pk, l[1].qtd, D("-1")}};
        QVERIFY(DevolveCondicional(c(), cliente, zero, kUsuario).nada);
        QCOMPARE(log().size(), 0);
        const TResultadoDevolucao t = DevolveCondicional(c(), cliente, l, kUsuario);
        QCOMPARE(t.fechadas, (QList<qint64>{l[0].pk, l[1].pk, l[2].pk}));
        QCOMPARE(estoque(30), S("4.000"));
        QCOMPARE(estoque(10), S("1.000"));
        QCOMPARE(linhas(S("select count(*) from condicional2 where devolvido = 'N'")), QStringList{S("1")});
    }

    // Another station returned, sold or split a line after this one loaded the customer, or the
    // stock fails half-way: nothing changes.
    void alteradaOuFalha_data() {
        QTest::addColumn<QString>("caso");
        for (const char* c : {"devolvida", "vendida", "dividida", "estornada", "falha"})
            QTest::newRow(c) << S(c);
    }
    void alteradaOuFalha() {
        QFETCH(QString, caso);
        const qint64 n = condicional();
        const qint64 pk = linha(n, 30, "5", "10");
        linha(n, 10, "2", "3");
        const QList<TLinhaDevolvida> l = carrega({{30, "2"}, {10, "2"}});
        if (caso == u"devolvida")
            DevolveCondicional(*tdb->connect(), cliente, {{pk, D("5"), D("5")}}, kUsuario);
        else if (caso == u"vendida")
            c().exec(S("update condicional2 set devolvido = 'S', qtd_devolvida = qtd where pk = :p"),
                     {{S("p"), pk}});
        else if (caso == u"dividida")
            DevolveCondicional(*tdb->connect(), cliente, {{pk, D("5"), D("1")}}, kUsuario);
        else if (caso == u"estornada")
            c().exec(S("update condicional1 set lancado = 'N' where numero = :n"), {{S("n"), n}});
        else
            c().execBatch(
                S("create or replace function falha_estoque() returns trigger language plpgsql as $$ "
                  "begin if new.codigo_produto = 30 then raise exception 'disco cheio'; end if; return "
                  "new; end $$; create trigger falha before insert on produtos_estoque for each row "
                  "execute function falha_estoque()"));
        const QStringList antes = retratoLinhas();
        const QString estoques = estoque(30) + estoque(10);
        const QStringList logAntes = log();
        try {
            DevolveCondicional(c(), cliente, l, kUsuario);
            QFAIL("deveria parar");
        } catch (const TRecusaCondicional& e) {
            QVERIFY(caso != u"falha");
            QCOMPARE(e.message(), S(kCondicionalAlterada));
        } catch (const Failure& e) {
            QCOMPARE(caso, S("falha"));
        }
        QCOMPARE(retratoLinhas(), antes);
        QCOMPARE(estoque(30) + estoque(10), estoques);
        QCOMPARE(log(), logAntes);
    }

    // The loading clears what an earlier version left typed in the open lines, and the sale's pull
    // goes on counting them as out.
    void carregaLimpaDigitadas() {
        const qint64 n = condicional();
        const qint64 pk = linha(n, 30, "5", "10");
        c().exec(S("update condicional2 set qtd_devolvida = 2, data_devolucao = :d where pk = :p"),
                 {{S("d"), kHoje}, {S("p"), pk}});
        QCOMPARE(CarregaLinhasDevolucao(c(), cliente).rows(), 1);
        QCOMPARE(
            linhas(S("select coalesce(qtd_devolvida::text, '-') || coalesce(data_devolucao::text, '-') from "
                     "condicional2")),
            QStringList{S("--")});
    }

    // The slip on each text code, from a return across two consignments (the header the first
    // one's), with a line partly returned whose rest is still out.
    void slip_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("matricial") << S("01 - Padrão Windows") << S("01") << S("devolucao_matricial.prn");
        QTest::newRow("outra") << S("03 - Outra Impressora") << S("03") << S("devolucao_matricial.prn");
        QTest::newRow("bobina") << S("02 - Bematech MP20MI") << S("02") << S("devolucao_bobina.prn");
        QTest::newRow("bruta") << S("04 - Generico") << S("04") << S("devolucao_bruta.prn");
    }
    void slip() {
        QFETCH(QString, impressora);
        QFETCH(QString, destino);
        QFETCH(QString, arquivo);
        test::ImpressorasComprovante imp;
        c().exec(
            S("update clientes set endereco = 'Rua das Flores', bairro = 'Centro', telefone = '3222-1111' "
              "where codigo = :c"),
            {{S("c"), cliente}});
        const qint64 a = condicional(QDate(2026, 6, 30));
        const qint64 b = condicional();
        linha(a, 30, "2", "10");
        linha(a, 10, "5", "3");
        linha(b, 10, "1", "5.5");
        const TResultadoDevolucao r =
            DevolveCondicional(c(), cliente, carrega({{30, "2"}, {10, "1"}}), kUsuario);
        // the first line closed is consignment a's: product 10 comes first, its line of 5 split
        TDadosSlip d = LeDadosDevolucao(c(), 1, cliente, r.fechadas);
        QCOMPARE(d.slip.numero, a);
        d.parametros = {impressora, S(" 02 "), S("Caixa"), S("Volte sempre"), S("  "), 2};
        d.empresa = S("LOJA MODELO");
        d.documento = S("Devolução de Condicional");
        d.agora = QDateTime(kHoje, QTime(15, 0, 7));
        d.slip.numero = 4711; // the golden file's number and customer
        d.slip.codigo_cliente = S("15");
        test::ScriptedPrompts p;
        ImprimirDevolucaoCondicional(d);
        CONFERE(p);
        const QByteArray bytes = imp.deCodigo(destino);
        TULVAR_COMPARE_GOLDEN(bytes, arquivo);
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), S("Padrao"));
    }

    // The lines: W and X over what came back, Y and Z over what is still out, a line with nothing
    // left not listed, empty messages printing nothing.
    void linhasDoSlip() {
        TDadosSlip d;
        d.slip.numero = 7;
        d.slip.emissao = QDate(2026, 7, 1);
        d.slip.codigo_cliente = S("5");
        d.slip.nome_cliente = S("ZE");
        d.slip.linhas = {{1, S("A"), S("UN"), D("10"), D("2"), D("20"), {}, {}},
                         {2, S("B"), S("UN"), D("5.5"), D("1"), D("5.5"), {}, {}}};
        d.restantes = {{3, S("CALCA"), S("UN"), D("8"), D("3"), {}, {}, {}},
                       {4, S("NADA"), S("UN"), D("8"), D("0.004"), {}, {}, {}}};
        d.agora = QDateTime(kHoje, QTime(15, 0));
        QStringList t;
        for (const TLinhaSlip& l : LinhasSlipDevolucao(TLayoutSlip::Matricial, d))
            t << l.texto;
        QVERIFY(t.contains(S("Quantidade Peças Devolvidas...: ") + S("3").rightJustified(14)));
        QVERIFY(t.contains(S("Total Devolvido...............: ") + S("25,50").rightJustified(14)));
        QVERIFY(t.contains(S("3             - CALCA").leftJustified(48)));
        QVERIFY(t.contains(S("          8,00 x          3 =          24,00")));
        QVERIFY(!t.join(u'\n').contains(S("NADA")));
        QVERIFY(t.contains(S("Quantidade Peças Restantes....: ") + S("3").rightJustified(14)));
        QVERIFY(t.contains(S("Total Restante................: ") + S("24,00").rightJustified(14)));
        QCOMPARE(t.at(10), S("N§ Lanc.: 7").leftJustified(25) + S("Emissão: 01/07/2026").leftJustified(23));
        // no messages: the blank after Z, then the closing blank and dashes
        QCOMPARE(t.mid(t.size() - 3), (QStringList{QString(), QString(), Replicate(S("-"), 48)}));
        QCOMPARE(LinhasSlipDevolucao(TLayoutSlip::Bruta, d).size(), t.size() - 2);
    }
};

QTEST_MAIN(TstDevolucaoCondicional)
#include "tst_devolucaocondicional.moc"
