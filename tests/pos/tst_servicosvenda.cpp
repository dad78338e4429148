#include "pos/AcoesCabecalhoVenda.h"
#include "pos/RegrasLinhasVenda.h"
#include "pos/ServicosVenda.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// The service lines of a sale and the header's document, as the rules see the work tables.
class TstServicosVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    TParametrosServico p;
    QStringList mensagens;

    db::Connection& c() { return tdb->conn(); }
    std::function<void(const QString&)> alerta() {
        return [this](const QString& s) { mensagens << s; };
    }
    QString linha(qint64 pk) {
        return c()
            .exec(S("select concat_ws('|', codigo_servico, servico, valor, custo, qtd, valor_total, "
                    "aliquota) from "
                    "tmpvendas6_4 where pk = :p"),
                  {{S("p"), pk}})
            .text(0, 0);
    }
    QString subTotal() { return c().exec(S("select sub_total::text from tmpvendas1_4")).text(0, 0); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(S("4"));
        CriaTabelasVenda(c(), *t);
    }
    void init() {
        c().execBatch(S("delete from tmpvendas6_4; delete from tmpvendas2_4; delete from tmpvendas1_4; "
                        "insert into tmpvendas1_4 (numero) values (0); delete from servicos"));
        p = TParametrosServico();
        p.ModoArredondar = S("A");
        mensagens.clear();
    }

    // A code typed fills the line and totals the sale; a code of no service empties it with the
    // warning; an empty code does nothing.
    void codigo() {
        const qint64 s = test::InsereLinha(
            c(), S("servicos"),
            {{S("nome"), S("INSTALACAO")}, {S("valor"), V("12.50")}, {S("custo"), V("4")}}, S("codigo"));
        const qint64 l = IncluiLinhaServico(c(), *t);
        c().exec(S("update tmpvendas6_4 set qtd = 2"));
        QVERIFY(EntraCodigoServico(c(), *t, l, QString::number(s) + S(" "), p, alerta()).encontrado);
        QCOMPARE(linha(l), QStringLiteral("%1|INSTALACAO|12.50|4.00|2.00|25.00").arg(s));
        QCOMPARE(subTotal(), S("25.00"));
        QVERIFY(mensagens.isEmpty());

        QVERIFY(!EntraCodigoServico(c(), *t, l, S("999"), p, alerta()).encontrado);
        QCOMPARE(mensagens, QStringList{S("Código Não Encontrado !")});
        QCOMPARE(linha(l), S("0.00|4.00|2.00|0.00"));
        QCOMPARE(subTotal(), S("0.00"));

        QVERIFY(!EntraCodigoServico(c(), *t, l, S("  "), p, alerta()).encontrado);
        QCOMPARE(mensagens.size(), 1);
        QVERIFY(!EntraCodigoServico(c(), *t, l, S("AB"), p, alerta()).encontrado);
        QCOMPARE(mensagens.size(), 2);
    }

    // The lookup's row fills code, name, rate, cost and value.
    void escolhido() {
        const qint64 l = IncluiLinhaServico(c(), *t);
        TServicoEscolhido e;
        e.codigo = 7;
        e.nome = S("REVISAO");
        e.aliquota = S("FF");
        e.custo = D("3.00");
        e.valor = D("40.00");
        ServicoEscolhido(c(), *t, l, e, p);
        QCOMPARE(linha(l), S("7|REVISAO|40.00|3.00|1.00|40.00|FF"));
    }

    // A quantity of 0 becomes 1, a value of -5 becomes 0; the total follows by the mode, or is
    // left as it was in any other mode.
    void valorEQuantidade() {
        const qint64 l = IncluiLinhaServico(c(), *t);
        AlteraValorServico(c(), *t, l, D("3.333"), p);
        AlteraQtdServico(c(), *t, l, D("0"), p);
        QCOMPARE(linha(l), S("3.33|1.00|3.33"));
        AlteraQtdServico(c(), *t, l, D("1.5"), p);
        QCOMPARE(linha(l), S("3.33|1.50|5.00"));
        p.ModoArredondar = S("T");
        AlteraQtdServico(c(), *t, l, D("1.5"), p);
        QCOMPARE(linha(l), S("3.33|1.50|4.99"));
        AlteraValorServico(c(), *t, l, D("-5"), p);
        QCOMPARE(linha(l), S("0.00|1.50|0.00"));
        AlteraQtdServico(c(), *t, l, std::nullopt, p);
        QCOMPARE(linha(l), S("0.00|1.00|0.00"));
        p.ModoArredondar = S("X");
        AlteraValorServico(c(), *t, l, D("9"), p);
        QCOMPARE(linha(l), S("9.00|1.00|0.00"));
        QCOMPARE(subTotal(), S("0.00"));
    }

    // An optical order already sold is refused; one not sold, or sold in a sale never booked, is not.
    void documento() {
        c().exec(S("insert into vendas1 (numero, documento, lancado) values (901, 55, 'S'), (902, 56, 'N')"));
        QVERIFY(DocumentoJaVendido(c(), 55));
        QVERIFY(!DocumentoJaVendido(c(), 56));
        QVERIFY(!DocumentoJaVendido(c(), 57));
    }
};

QTEST_GUILESS_MAIN(TstServicosVenda)
#include "tst_servicosvenda.moc"
