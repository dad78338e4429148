// The payment edit of a stored sale: the installments, card installments and cheques generated
// over the sale's own rows, the cheque details, and the dialog's confirmation and closing checks,
// over the real database and real widgets (offscreen), with a fixed day.

#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "pos/CartaoChequePagamento.h"
#include "pos/ControlesPagamento.h"
#include "pos/PagamentoVendaGravada.h"
#include "pos/PaginasPagamento.h"
#include "pos/uFrmManutencaoVendas3.h"
#include "pos/uFrmManutencaoVendas6.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaLancada.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;
using C = TEditoresPagamento::Campo;
using ui::PromptAnswer;

// The plans travel through the data tables as QList<int>. The macro specialises a Qt template, so
// it has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<int>)

namespace {
// The 10th and the 30th of March are used because due dates come out differently for them: see
// chequesECartoes_data().
const QDate kHoje(2026, 3, 10);
const QDate kDia30(2026, 3, 30);

// Amounts are compared as text, so the number of decimals counts too: 50.0 would not pass for
// 50.00.
QStringList Valores(const QList<TLinhaTrabalho>& l) {
    QStringList r;
    for (const TLinhaTrabalho& x : l)
        r << x.valor.toString();
    return r;
}
QList<QDate> Datas(const QList<TLinhaTrabalho>& l) {
    QList<QDate> r;
    for (const TLinhaTrabalho& x : l)
        r << x.vencimento;
    return r;
}
} // namespace

// Some tests call the generating functions directly and read back the rows they wrote for a sale
// number; the others drive the payment window. The window edits the sale's header in `cabecalho`,
// a buffer the test owns and posts itself, while installments, card rows and cheques go to the
// database at once. Every test gets a new database, so sales and settings never pass from one to
// the next.
class TstManutencaoVendas3 : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into `tdb`, so it is valid only between init() and cleanup().
    db::Connection* c = nullptr;
    TParametros venda{S("ParametrosVenda")};
    TParametros caixa{S("Parametros_Caixa")};
    // Shared with the window by reference: tests put the credit in before opening it and read the
    // choices made there afterwards.
    TPagamentoManutencao manutencao;
    // The window works on this same object, so it must outlive the window; tests read the header
    // from it even after the window has closed.
    std::unique_ptr<TLinhaParametros> cabecalho;

    // First cell as text. A null gives <nulo> and an empty result <nada>, so a missing row cannot
    // pass for an empty column.
    QString valor(const QString& sql, const db::Params& p = {}) {
        const db::Result r = c->exec(sql, p);
        return r.rows() ? (r.isNull(0, 0) ? S("<nulo>") : r.text(0, 0)) : S("<nada>");
    }
    // Stores a payment plan with one parcN column per entry: {0, 30, 60} fills parc1 = 0, parc2 =
    // 30 and parc3 = 60, and the other columns are not named in the insert. The column names are
    // built from the position, the values are bound.
    void plano(const QString& descricao, const QList<int>& dias) {
        QString colunas = S("descricao"), valores = S(":d");
        db::Params p{{S("d"), descricao}};
        for (int i = 0; i < dias.size(); ++i) {
            colunas += S(", parc") + QString::number(i + 1);
            valores += S(", :p") + QString::number(i + 1);
            p.append({S("p") + QString::number(i + 1), dias.at(i)});
        }
        c->exec(S("insert into parcelas (") + colunas + S(") values (") + valores + S(")"), p);
    }
    // A stored sale of 100,00 not booked, by default a credit sale of the given customer.
    qint64 venda100(const QVariantMap& colunas = {}) {
        test::VendaLancada v;
        // Columns given by the caller replace these defaults: passing tipo V turns the credit sale
        // into a cash one.
        v.cabecalho = test::Junta({{S("lancado"), S("N")},
                                   {S("tipo"), S("P")},
                                   {S("emissao"), kHoje},
                                   {S("sub_total"), V("100.00")},
                                   {S("desconto"), V("0.00")},
                                   {S("juros"), V("0.00")},
                                   {S("total"), V("100.00")}},
                                  colunas);
        return test::LancaVendaTeste(*c, v);
    }
    // Changes the settings of station 1 and reads them again, since `venda` was loaded before the
    // change. Settings have to be in place before RegrasParcelas(venda) is called.
    void ajustes(const QVariantMap& colunas) {
        test::DefineParametrosEstacao(*c, S("parametros_venda"), 1, colunas);
        venda.reopen();
    }
    // Opens the window on a stored sale. Each call replaces `cabecalho`, so a window from an
    // earlier call must be gone by then.
    std::unique_ptr<TFrmManutencaoVendas3> janela(qint64 numero) {
        cabecalho = std::make_unique<TLinhaParametros>(S("vendas1"), S("numero"));
        cabecalho->Abre(*c, int(numero));
        auto w = std::make_unique<TFrmManutencaoVendas3>(*c, *cabecalho, venda, caixa, 1, manutencao);
        // Authorisation is refused unless a test installs its own answer, so no discount gets past
        // the limit unnoticed.
        w->AutorizacaoGerente = [] { return false; };
        w->show();
        return w;
    }
    // An amount typed over the one shown, as the editor selects it on entering.
    static void digitaValor(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Reads the rows from the database rather than from the window's grids, so what is checked is
    // what was stored.
    QList<TLinhaTrabalho> linhas(LinhasVendaGravada l, qint64 numero) {
        return LeLinhasVenda(*c, l, int(numero));
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Fixed before any window or row is created, so that every due date can be written out in
        // the tests.
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        venda.setSQL(S("select * from parametros_venda where estacao = 1"));
        caixa.setSQL(S("select * from parametros_caixa where estacao = 1"));
        // Has to be open before ajustes(), which reopens it.
        venda.open(*c);
        // The baseline for all tests: no interest, no rounding and a discount limit of 10. A test
        // that needs something else overrides only those columns.
        ajustes({{S("aplicar_juros"), S("N")},
                 {S("arredondar_valor"), S("N")},
                 {S("ajustar_parcelas"), S("S")},
                 {S("total_desconto_permitido"), V("10")}});
        // Written before `caixa` is opened, so it needs no reopening here; a test that changes it
        // later must reopen.
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("obriga_cadastro_cheque"), S("N")}});
        caixa.open(*c);
        // The store credit and the choices of an earlier test would otherwise still be there, as
        // this member lives as long as the test object.
        manutencao = {};
        InstalaConfiguracaoBoletoVenda({});
    }
    void cleanup() {
        // The header was opened on the database's connection, so it goes before the database.
        cabecalho.reset();
        tdb.reset();
        Clock::release();
    }

    // The installments over the sale's rows, on the examples: the plan's columns, the settings
    // (`aplicar_juros`, `tipo_juros`, `valor_juros`, `acima_prazo`, `arredondar_valor`), the rows.
    void parcelas_data() {
        QTest::addColumn<QList<int>>("colunas");
        QTest::addColumn<QVariantMap>("regras");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QList<QDate>>("vencimentos");
        QTest::addColumn<bool>("entrada");
        const QVariantMap semJuros{{S("aplicar_juros"), S("N")}};
        // 100.00 / 3 gives 33.33 three times, 99.99 in all, and the missing cent goes to the last
        // row. The leading 0 is a down payment due today, which sets `entrada`.
        QTest::newRow("entrada 30 60 sem juros")
            << QList<int>{0, 30, 60} << semJuros << QStringList{S("33.33"), S("33.33"), S("33.34")}
            << QList<QDate>{kHoje, QDate(2026, 4, 10), QDate(2026, 5, 10)} << true;
        // Cut to ten cents, 33.33 becomes 33.30, and here the first row takes the rest: 100.00 - 2
        // x 33.30 = 33.40.
        QTest::newRow("corte em dez centavos")
            << QList<int>{0, 30, 60} << QVariantMap{{S("arredondar_valor"), S("S")}}
            << QStringList{S("33.40"), S("33.30"), S("33.30")}
            << QList<QDate>{kHoje, QDate(2026, 4, 10), QDate(2026, 5, 10)} << true;
        // Compound interest grows with the position: 50.00 x 1.02 = 51.00, then 50.00 x 1.02 x
        // 1.02 = 52.02. With `acima_prazo` at 0 both terms are charged.
        QTest::newRow("juros compostos") << QList<int>{30, 60}
                                         << QVariantMap{{S("aplicar_juros"), S("S")},
                                                        {S("tipo_juros"), S("C")},
                                                        {S("valor_juros"), V("2")},
                                                        {S("acima_prazo"), 0}}
                                         << QStringList{S("51.00"), S("52.02")}
                                         << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10)} << false;
        // With type S the 2% is applied once to each row, so the second is also 51.00.
        QTest::newRow("juros simples") << QList<int>{30, 60}
                                       << QVariantMap{{S("aplicar_juros"), S("S")},
                                                      {S("tipo_juros"), S("S")},
                                                      {S("valor_juros"), V("2")},
                                                      {S("acima_prazo"), 0}}
                                       << QStringList{S("51.00"), S("51.00")}
                                       << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10)} << false;
        // Interest starts only above `acima_prazo`: neither 30 nor 60 days exceeds 60, so both
        // rows keep their plain 50.00.
        QTest::newRow("dentro do prazo sem juros")
            << QList<int>{30, 60}
            << QVariantMap{{S("aplicar_juros"), S("S")},
                           {S("tipo_juros"), S("S")},
                           {S("valor_juros"), V("2")},
                           {S("acima_prazo"), 60}}
            << QStringList{S("50.00"), S("50.00")} << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10)}
            << false;
        // A zero between two offsets leaves no installment: the second falls at 60 days, not today.
        QTest::newRow("zero entre prazos")
            << QList<int>{30, 0, 60} << semJuros << QStringList{S("50.00"), S("50.00")}
            << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10)} << false;
        // 45 days are counted day by day, to 24 April, whereas 30 and 60 days from the 10th fall
        // on the 10th of the following months.
        QTest::newRow("prazo de 45 dias") << QList<int>{45} << semJuros << QStringList{S("100.00")}
                                          << QList<QDate>{kHoje.addDays(45)} << false;
    }
    void parcelas() {
        QFETCH(QList<int>, colunas);
        QFETCH(QVariantMap, regras);
        QFETCH(QStringList, valores);
        QFETCH(QList<QDate>, vencimentos);
        QFETCH(bool, entrada);
        // Must come before RegrasParcelas(venda) below. Cases that name only some settings keep
        // the baseline of init() for the others.
        ajustes(regras);
        const qint64 numero = venda100();
        // A second sale with an installment of its own, to show that generating for `numero`
        // leaves other sales' rows alone.
        const qint64 outra = venda100();
        GeraParcelasVendaGravada(*c, int(outra), D("100.00"), {30}, TRegrasParcelas{}, kHoje, kHoje);
        QList<int> plano = colunas;
        // The plan is filled up to 36 entries with zeros. Only a zero in first place means a down
        // payment; those at the end must add no installment.
        while (plano.size() < 36)
            plano << 0;
        const TParcelamento p = GeraParcelasVendaGravada(*c, int(numero), D("100.00"), plano,
                                                         RegrasParcelas(venda), kHoje, kHoje);
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, numero)), valores);
        QCOMPARE(Datas(linhas(LinhasVendaGravada::Parcelas, numero)), vencimentos);
        QCOMPARE(p.entrada, entrada);
        // The returned total must be the sum of the rows, interest included: 51.00 + 52.02 =
        // 103.02 in the compound case, not the 100.00 passed in.
        Decimal soma;
        for (const QString& v : valores)
            soma += *Decimal::parse(v);
        QCOMPARE(p.total.toString(), soma.rescaled(2).toString());
        // Generated again, the set replaces the sale's rows; another sale keeps its own.
        GeraParcelasVendaGravada(*c, int(numero), D("100.00"), plano, RegrasParcelas(venda), kHoje, kHoje);
        QCOMPARE(linhas(LinhasVendaGravada::Parcelas, numero).size(), valores.size());
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, outra)), QStringList{S("100.00")});
    }

    void chequesECartoes_data() {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QList<QDate>>("vencimentos");
        // From the 10th the rows keep the same day of the month: 30 counted days would end on 9
        // April, not on the 10th.
        QTest::newRow("dia 10") << kHoje
                                << QList<QDate>{QDate(2026, 4, 10), QDate(2026, 5, 10), QDate(2026, 6, 10)};
        // From 30 March the dates are counted in days instead: 29 April, 29 May and 28 June.
        QTest::newRow("dia 30") << kDia30
                                << QList<QDate>{kDia30.addDays(30), kDia30.addDays(60), kDia30.addDays(90)};
    }
    void chequesECartoes() {
        QFETCH(QDate, hoje);
        QFETCH(QList<QDate>, vencimentos);
        const qint64 numero = venda100({{S("emissao"), hoje}});
        GeraChequesVendaGravada(*c, int(numero), D("100.00"), 3, hoje, hoje);
        QCOMPARE(Datas(linhas(LinhasVendaGravada::Cheques, numero)), vencimentos);
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Cheques, numero)),
                 (QStringList{S("33.33"), S("33.33"), S("33.34")}));
        // Each new cheque starts with `dados` at N, meaning that its details have not been
        // registered; three cheques give NNN.
        QCOMPARE(valor(S("select string_agg(dados, '') from vendas5 where numero = :n"), {{S("n"), numero}}),
                 S("NNN"));
        TTaxasBandeira visa;
        // A band from 2 to 6 installments at 3%. Three installments fall inside it: 300.00 less 3%
        // is 291.00, or 97.00 each.
        visa.faixas[0] = {2, 6, D("3")};
        TParcelasCartao p =
            GeraCartoesVendaGravada(*c, int(numero), D("300.00"), 3, visa, false, D("2"), hoje, hoje);
        QCOMPARE(p.totalRecebe.toString(), S("291.00"));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Cartoes, numero)),
                 (QStringList{S("97.00"), S("97.00"), S("97.00")}));
        QCOMPARE(Datas(linhas(LinhasVendaGravada::Cartoes, numero)), vencimentos);
        // With the flag on, the further 2% is taken from what the first rate left: 291.00 x 0.98 =
        // 285.18, or 95.06 each. The three rows read back below also show that this call replaced
        // the earlier ones.
        p = GeraCartoesVendaGravada(*c, int(numero), D("300.00"), 3, visa, true, D("2"), hoje, hoje);
        QCOMPARE(p.totalRecebe.toString(), S("285.18"));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Cartoes, numero)),
                 (QStringList{S("95.06"), S("95.06"), S("95.06")}));
    }

    void edicaoManualEspalha() {
        const qint64 numero = venda100();
        QList<int> plano{0, 30, 60};
        // The added entries are zeros, which make no installments.
        plano.resize(36);
        GeraParcelasVendaGravada(*c, int(numero), D("100.00"), plano, RegrasParcelas(venda), kHoje, kHoje);
        const QList<TLinhaTrabalho> l = linhas(LinhasVendaGravada::Parcelas, numero);
        // The edited row keeps its 30.00 and the 70.00 still to pay is shared by the two after it,
        // so the sum stays 100.00.
        QVERIFY(RedistribuiLinhasVenda(*c, LinhasVendaGravada::Parcelas, int(numero), l[0].pk, D("30.00")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, numero)),
                 (QStringList{S("30.00"), S("35.00"), S("35.00")}));
        // The last one spreads over the others; a single installment has nobody to take it.
        QVERIFY(RedistribuiLinhasVenda(*c, LinhasVendaGravada::Parcelas, int(numero), l[2].pk, D("36.00")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, numero)),
                 (QStringList{S("29.50"), S("34.50"), S("36.00")}));
        const qint64 uma = venda100();
        QList<int> trinta(36, 0);
        trinta[0] = 30;
        GeraParcelasVendaGravada(*c, int(uma), D("100.00"), trinta, RegrasParcelas(venda), kHoje, kHoje);
        const qint64 pk = linhas(LinhasVendaGravada::Parcelas, uma).first().pk;
        // The call reports failure and leaves the row at 100.00; accepting 90.00 would leave 10.00
        // in no installment.
        QVERIFY(!RedistribuiLinhasVenda(*c, LinhasVendaGravada::Parcelas, int(uma), pk, D("90.00")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, uma)), QStringList{S("100.00")});
    }

    void planoNaTelaEntradaEFechamento() {
        // Stored before the window opens, because the plan is then picked from its list by this
        // description.
        plano(S("ENT/ 30/ 60 DIAS"), {0, 30, 60});
        const qint64 numero = venda100();
        auto w = janela(numero);
        // A sale of tipo P opens on the credit page; the cash sales further down open on Vista.
        QCOMPARE(w->Paginas->currentWidget(), w->Prazo);
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Parcelamento Não Informado !"));
            // With no plan chosen, closing is refused as well, not only confirming.
            QVERIFY(!w->close());
            CONFERE(prompts);
        }
        // Choosing the plan is enough to write the installments; nothing has to be confirmed
        // first.
        w->Prazo->ListaParcelas->setCurrentIndex(w->Prazo->ListaParcelas->findText(S("ENT/ 30/ 60 DIAS")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Parcelas, numero)),
                 (QStringList{S("33.33"), S("33.33"), S("33.34")}));
        // The down payment fields appear because the plan begins with 0.
        QVERIFY(w->Prazo->entrada->isVisibleTo(w.get()));
        QCOMPARE(cabecalho->texto(S("descricao")), S("ENT/ 30/ 60 DIAS"));
        // The header stays in the caller's buffer until the caller posts it.
        QCOMPARE(valor(S("select descricao from vendas1 where numero = :n"), {{S("n"), numero}}),
                 S("<nulo>"));
        // A down payment short of the first installment shows "Débito" and keeps the window open.
        digitaValor(w->Prazo->EDinheiro, S("20"));
        QCOMPARE(w->Prazo->EDebitoTroco->text(), S("Débito"));
        QCOMPARE(w->Prazo->ETroco->Valor().toString(), S("13.33"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Entrada não pode deixar débito !"));
            QVERIFY(!w->close());
            CONFERE(prompts);
        }
        // 40.00 covers the 33.33, and change from the down payment does not stop the confirmation.
        digitaValor(w->Prazo->EDinheiro, S("40"));
        QCOMPARE(w->Prazo->EDebitoTroco->text(), S("Troco"));
        w->ConfirmarClick();
        QVERIFY(!w->isVisible());
        // Confirming only closed the window; this call writes the header to vendas1, so the query
        // must come after it.
        cabecalho->Grava();
        QCOMPARE(valor(S("select descricao || ' ' || tipo || ' ' || total from vendas1 where numero = :n"),
                       {{S("n"), numero}}),
                 S("ENT/ 30/ 60 DIAS P 100.00"));
    }

    void jurosMudaTotalESomaConfere() {
        plano(S("30/ 60 DIAS"), {30, 60});
        // Set before janela(), so that the installments are generated with the interest.
        ajustes({{S("aplicar_juros"), S("S")},
                 {S("tipo_juros"), S("C")},
                 {S("valor_juros"), V("2")},
                 {S("acima_prazo"), 0}});
        const qint64 numero = venda100();
        auto w = janela(numero);
        w->Prazo->ListaParcelas->setCurrentIndex(w->Prazo->ListaParcelas->findText(S("30/ 60 DIAS")));
        // The interest enters the sale's total, in the editor and in the header alike: 51.00 +
        // 52.02 = 103.02.
        QCOMPARE(w->Editores.Valor(C::Total).toString(), S("103.02"));
        QCOMPARE(cabecalho->texto(S("total")), S("103.02"));
        // A row changed by hand behind the window's back no longer adds up to the total.
        c->exec(S("update vendas3 set valor = 50 where numero = :n and valor = 51"), {{S("n"), numero}});
        test::ScriptedPrompts prompts;
        prompts.expect(S("A Soma Do Parcelamento Não Confere Com O Total Da Venda !"));
        QVERIFY(!w->close());
        CONFERE(prompts);
    }

    void descontoAcimaDoLimite() {
        const qint64 numero = venda100({{S("tipo"), S("V")}});
        auto w = janela(numero);
        QCOMPARE(w->Paginas->currentWidget(), w->Vista);
        // Typing moves the total at once, 100.00 - 10.00 = 90.00, before the limit is looked at.
        w->Editores.Digita(C::Desconto, D("10.00"));
        QCOMPARE(w->Editores.Valor(C::Total).toString(), S("90.00"));
        // Records whether the manager was asked, which tells a refusal by the manager from one
        // made without asking.
        bool pedido = false;
        w->AutorizacaoGerente = [&] {
            pedido = true;
            return false;
        };
        // Typed, the discount waits for the field to be left (or the sale confirmed).
        w->Editores.Digita(C::Desconto, D("10.01"));
        QVERIFY(!pedido);
        // One cent over the limit of 10 calls for the manager. When refused, the discount goes
        // back to 0.00 and not to the 10.00 typed before, in the editor and in the header.
        QVERIFY(!w->Editores.ConcluiDesconto());
        QVERIFY(pedido);
        QCOMPARE(w->Editores.Valor(C::Desconto).toString(), S("0.00"));
        QCOMPARE(cabecalho->texto(S("desconto")), S("0.00"));
        // With authorisation the 15.00 stays, although it is above the limit, and the total
        // becomes 85.00.
        w->AutorizacaoGerente = [] { return true; };
        w->Editores.Digita(C::Desconto, D("15.00"));
        QVERIFY(w->Editores.ConcluiDesconto());
        QCOMPARE(cabecalho->texto(S("total")), S("85.00"));
    }

    // Confirming asks for one missing card choice at a time, in the order type, brand,
    // installments, so each step below supplies just the choice last asked for.
    void vistaCartaoEConfirmacao() {
        const qint64 numero = venda100({{S("tipo"), S("V")}});
        auto w = janela(numero);
        w->Editores.Digita(C::Cartao, D("100.00"));
        // An exact payment also reads "Troco": the label says "Débito" only while something is
        // still owed.
        QCOMPARE(w->Vista->DebitoTroco->text(), S("Troco"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Selecione o tipo do cartão!"));
            w->ConfirmarClick();
            CONFERE(prompts);
        }
        w->Vista->PagCartao->tipo_cartao->button(1)->click();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Selecione a Bandeira do cartão!"));
            w->ConfirmarClick();
            CONFERE(prompts);
        }
        w->Vista->PagCartao->bandeira_cartao->button(0)->click();
        // This choice makes the number of installments compulsory, so the next confirmation asks
        // for it.
        w->Vista->PagCartao->tipo_cartao_credito->button(1)->click();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Selecione o Parcelamento do cartão crédito!"));
            w->ConfirmarClick();
            CONFERE(prompts);
        }
        auto* lista = w->Vista->PagCartao->ListaParcelasCartao;
        // Picking 2 writes the card rows at once, 100.00 / 2 = 50.00 each, and puts the text of
        // the choice in the header.
        lista->setCurrentIndex(lista->findText(S("2")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Cartoes, numero)), (QStringList{S("50.00"), S("50.00")}));
        QCOMPARE(cabecalho->texto(S("descricao_cartao")), S("2"));
        // Change on a card payment is refused.
        w->Editores.Digita(C::Cartao, D("120.00"));
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Pagamento no cartão não pode conter troco!"));
            w->ConfirmarClick();
            CONFERE(prompts);
        }
        // Back to 0 the card's choices and rows go.
        w->Editores.Digita(C::Cartao, D("0"));
        QCOMPARE(linhas(LinhasVendaGravada::Cartoes, numero).size(), 0);
        QCOMPARE(cabecalho->texto(S("tipo_cartao")), QString());
        {
            test::ScriptedPrompts prompts;
            // With the card back at 0 nothing has been paid, and a cash sale cannot be closed
            // while it owes its 100.00.
            prompts.expect(S("Venda A Vista Não Pode Deixar Débito !"));
            QVERIFY(!w->close());
            CONFERE(prompts);
        }
        w->Editores.Digita(C::Dinheiro, D("100.00"));
        w->ConfirmarClick();
        QVERIFY(!w->isVisible());
    }

    void chequesObrigatoriosCadastrados() {
        test::DefineParametrosEstacao(*c, S("parametros_caixa"), 1, {{S("obriga_cadastro_cheque"), S("S")}});
        // init() loaded `caixa` with the obligation off, so it is read again before the window is
        // opened.
        caixa.reopen();
        const qint64 numero = venda100({{S("tipo"), S("V")}});
        auto w = janela(numero);
        // The amount goes in before the number of cheques, which then splits it: 100.00 into 2
        // gives 50.00 each.
        w->Editores.Digita(C::ChequePre, D("100.00"));
        auto* lista = w->Vista->PagChequePre->ListaParcelasCheque;
        lista->setCurrentIndex(lista->findText(S("2")));
        QCOMPARE(Valores(linhas(LinhasVendaGravada::Cheques, numero)), (QStringList{S("50.00"), S("50.00")}));
        {
            test::ScriptedPrompts prompts;
            // Both cheques still have `dados` at N, and with the setting on that is enough to
            // refuse the confirmation.
            prompts.expect(S("Algum(s) cheque(s) não foram cadastrados, Verifique!"));
            w->ConfirmarClick();
            CONFERE(prompts);
        }
        QVERIFY(w->isVisible());
        // Each cheque's details through the details window, typed and confirmed.
        w->CadastroCheque = [&](qint64 pk) {
            TFrmManutencaoVendas6 d(*c, pk, w.get());
            QCOMPARE(d.windowTitle(), S("Inclusão Vendas / Cadastro Cheque"));
            QCOMPARE(d.campo(S("valor"))->text(), S("50,00"));
            d.campo(S("titular"))->setText(S("MARIA DA SILVA"));
            d.campo(S("numero_cheque"))->setText(S("1234"));
            d.ConfirmarClick();
        };
        for (int i = 0; i < 2; ++i) {
            // The current row decides which cheque Cadastrar opens, so it is set before each
            // click; otherwise the same cheque could be filled in twice.
            w->Vista->PagChequePre->Cheques->Grade->setCurrentIndex(
                w->Vista->PagChequePre->Cheques->Modelo->index(i, 0));
            w->Vista->PagChequePre->Cadastrar->click();
        }
        QCOMPARE(
            valor(S("select count(*) from cheque where titular = 'MARIA DA SILVA' and numero_cheque = 1234 "
                    "and valor = 50")),
            S("2"));
        // Confirming the details turned each cheque from N to S, which is what lets the sale be
        // confirmed below.
        QCOMPARE(valor(S("select string_agg(dados, '') from vendas5 where numero = :n"), {{S("n"), numero}}),
                 S("SS"));
        w->ConfirmarClick();
        QVERIFY(!w->isVisible());
    }

    void vendaLancadaSoMostra() {
        // A booked sale (lancado S) may be looked at but not changed, so the fields are disabled
        // and the one installment is still listed.
        const qint64 numero = venda100({{S("lancado"), S("S")}, {S("descricao"), S("30 DIAS")}});
        // Inserted by hand because the window is not expected to generate anything for a booked
        // sale.
        c->exec(S("insert into vendas3 (numero, vencimento, valor) values (:n, :v, 100)"),
                {{S("n"), numero}, {S("v"), kHoje.addDays(30)}});
        auto w = janela(numero);
        QVERIFY(w->lancada());
        QVERIFY(!w->Cabecalho->Confirmar->isEnabled());
        QVERIFY(!w->Prazo->isEnabled());
        QVERIFY(!w->Cabecalho->desconto->isEnabled());
        QCOMPARE(w->Prazo->GridTmpVendas3->Linhas(), 1);
        // Called directly, as the button is disabled: the method itself must also do nothing and
        // leave the window open.
        w->ConfirmarClick();
        QVERIFY(w->isVisible());
        QVERIFY(w->close());
        // Opening and closing must leave the header buffer unmodified, or the caller could post a
        // change to a booked sale.
        QVERIFY(!cabecalho->modificada());
    }

    void valeCompraERetorno() {
        // Set before janela(), so the window opens with 30.00 of credit to offer.
        manutencao.Credito_compra = D("30.00");
        const qint64 numero = venda100({{S("tipo"), S("V")}});
        auto w = janela(numero);
        QCOMPARE(w->Vista->usar_vale_compra->toolTip(), S("Marque para utilizar o Vale Compra!"));
        w->Vista->usar_vale_compra->click();
        // The choice is written to the shared object, where the caller finds it after the window
        // has closed.
        QVERIFY(manutencao.Usar_vale_compra);
        QCOMPARE(w->Vista->usar_vale_compra->toolTip(), S("Desmarque para não utilizar o Vale Compra!"));
        // The credit counts as payment: 30.00 + 70.00 covers the 100.00, with no change and no
        // debt.
        w->Editores.Digita(C::Dinheiro, D("70.00"));
        QCOMPARE(w->Editores.Valor(C::Troco).toString(), S("0.00"));
        // Changing to credit clears the cash amounts; "Retornar" leaves without checks.
        w->Paginas->setCurrentWidget(w->Prazo);
        QCOMPARE(cabecalho->texto(S("tipo")), S("P"));
        QCOMPARE(cabecalho->texto(S("dinheiro")), S("0.00"));
        // No plan has been chosen on the credit page, which would make close() refuse; this button
        // leaves all the same and sets `continuarVenda` for the caller.
        w->Cabecalho->cxButton1->click();
        QVERIFY(!w->isVisible());
        QVERIFY(manutencao.continuarVenda);
    }

    void boletoRecebeAVenda() {
        QList<int> chamadas;
        // The callback only records the sale numbers it receives, in place of a real
        // configuration.
        InstalaConfiguracaoBoletoVenda([&](db::Connection&, int n) { chamadas << n; });
        const qint64 numero = venda100();
        auto w = janela(numero);
        QVERIFY(w->Prazo->configura_boleto->isEnabled());
        QVERIFY(!w->Prazo->configura_boleto->isVisibleTo(w.get()));
        // Marking the box calls the configuration at once with this sale's number, and only then
        // does the button to open it again appear.
        w->Prazo->boleto->click();
        QCOMPARE(chamadas, QList<int>{int(numero)});
        QCOMPARE(cabecalho->texto(S("boleto")), S("S"));
        QVERIFY(w->Prazo->configura_boleto->isVisibleTo(w.get()));
        w->Prazo->configura_boleto->click();
        // The button repeats the call, so the configuration can be changed without unmarking the
        // box.
        QCOMPARE(chamadas.size(), 2);
        // The callback holds a reference to the local `chamadas`, so it is removed before that
        // list goes out of scope.
        InstalaConfiguracaoBoletoVenda({});
    }
};

QTEST_MAIN(TstManutencaoVendas3)
#include "tst_manutencaovendas3.moc"
