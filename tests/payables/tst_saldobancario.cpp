// The bank balance rule over the real database: the running balances of the cleared entries, the
// account's current balance, back-dated saves, deletions, a failure in the middle and two stations.

#include "platform/db/Booking.h"
#include "platform/db/Pipeline.h"
#include "shell/SaldoBancario.h"
#include "tests/support/ConstrutoresBanco.h"
#include "tests/support/TestDatabase.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

using namespace tulvar;
using test::Lancamento;

namespace {

const QDate kDia(2026, 3, 10);

QDateTime Momento(int segundos) {
    return QDateTime(kDia, QTime(8, 0)).addSecs(segundos);
}

// The entries of an account as "anterior/contabil/bancario" in the running balance's order,
// deleted and not cleared ones last by their code.
QStringList Saldos(db::Connection& c, qint64 conta) {
    return test::LinhasConsulta(
        c,
        QStringLiteral("select codigo, saldo_anterior, saldo_contabil, saldo_bancario from lancamentos_banco "
                       "where codigo_conta = :c order by (baixa = 'S' and not excluido) desc, data, "
                       "case when baixa = 'S' and not excluido then data_baixa end, codigo"),
        {{QStringLiteral("c"), conta}});
}

QString SaldoAtual(db::Connection& c, qint64 conta) {
    const db::Result r = c.exec(QStringLiteral("select saldo_atual from contas where codigo = :c"),
                                {{QStringLiteral("c"), conta}});
    return r.isNull(0, 0) ? QStringLiteral("<nulo>") : r.text(0, 0);
}

// The reference: the stored table kept in memory and changed by the recomputation's own steps
// (from the edited date, or the earlier of the old and new date, whenever another counted entry
// is dated on or after it; entries not cleared keep the balance they were written with).
struct Linha {
    qint64 codigo = 0;
    qint64 conta = 0;
    QDate data;
    QDateTime baixa; // invalid: not cleared
    bool excluido = false;
    bool credito = true;
    Decimal valor, anterior, contabil;
    bool conta_() const { return baixa.isValid() && !excluido; }
    Decimal movimento() const { return credito ? valor : -valor; }
};

struct Referencia {
    std::map<qint64, Decimal> inicial;
    std::map<qint64, Linha> linhas;

    Decimal saldo(qint64 conta, qint64 sem) const {
        Decimal s = inicial.at(conta);
        for (const auto& [k, l] : linhas)
            if (l.conta == conta && l.conta_() && k != sem)
                s = s + l.movimento();
        return s;
    }
    static bool antes(const Linha& a, const Linha& b) {
        return std::tie(a.data, a.baixa, a.codigo) < std::tie(b.data, b.baixa, b.codigo);
    }
    void percorre(qint64 conta, const QDate& desde, qint64 editado) {
        bool outro = false;
        for (const auto& [k, l] : linhas)
            outro = outro || (l.conta == conta && l.conta_() && l.data >= desde && k != editado);
        if (!outro)
            return;
        std::vector<Linha*> ordem;
        const Linha* ultimo = nullptr;
        for (auto& [k, l] : linhas) {
            if (l.conta != conta || !l.conta_())
                continue;
            if (l.data >= desde)
                ordem.push_back(&l);
            else if (!ultimo || antes(*ultimo, l))
                ultimo = &l;
        }
        std::sort(ordem.begin(), ordem.end(), [](const Linha* a, const Linha* b) { return antes(*a, *b); });
        Decimal s = ultimo ? ultimo->anterior + ultimo->movimento() : inicial.at(conta);
        for (Linha* l : ordem) {
            l->anterior = s;
            s = s + l->movimento();
            l->contabil = s;
        }
    }
    void grava(Linha l, std::optional<Linha> velha) {
        l.anterior = saldo(l.conta, l.codigo);
        l.contabil = l.baixa.isValid() ? l.anterior + l.movimento() : l.anterior;
        linhas[l.codigo] = l;
        if (velha && velha->conta != l.conta) {
            percorre(velha->conta, velha->data, l.codigo);
            percorre(l.conta, l.data, l.codigo);
        } else {
            percorre(l.conta, velha ? qMin(velha->data, l.data) : l.data, l.codigo);
        }
    }
    void exclui(qint64 codigo) {
        Linha& l = linhas.at(codigo);
        l.excluido = true;
        if (l.baixa.isValid())
            percorre(l.conta, l.data, codigo);
    }
    QStringList esperado(qint64 conta) const {
        std::vector<const Linha*> v;
        for (const auto& [k, l] : linhas)
            if (l.conta == conta)
                v.push_back(&l);
        std::sort(v.begin(), v.end(), [](const Linha* a, const Linha* b) {
            if (a->conta_() != b->conta_())
                return a->conta_();
            if (!a->conta_())
                return std::tie(a->data, a->codigo) < std::tie(b->data, b->codigo);
            return antes(*a, *b);
        });
        QStringList out;
        for (const Linha* l : v)
            out << QStringLiteral("%1|%2|%3|%3")
                       .arg(l->codigo)
                       .arg(l->anterior.rounded(2, Rounding::HalfEven).toString(),
                            l->contabil.rounded(2, Rounding::HalfEven).toString());
        return out;
    }
};

TLancamentoBanco ParaGravar(const Linha& l) {
    return Lancamento(l.conta, l.data, l.credito ? QStringLiteral("C") : QStringLiteral("D"),
                      l.valor.toString(),
                      l.baixa.isValid() ? std::optional<QDateTime>(l.baixa) : std::nullopt);
}

} // namespace

class TstSaldoBancario : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

    qint64 grava(const TLancamentoBanco& l, std::optional<qint64> codigo = {}) {
        return RecalcularContas(*c, l, codigo);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    // A cleared credit of 50.00 on an opening balance of 100.00; a debit not cleared changes no
    // balance and subtracts once cleared.
    void creditoEDebitoNaoBaixado() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("100.00"));
        const qint64 e1 =
            grava(Lancamento(a, kDia, QStringLiteral("C"), QStringLiteral("50.00"), Momento(0)));
        QCOMPARE(Saldos(*c, a), QStringList{QStringLiteral("%1|100.00|150.00|150.00").arg(e1)});
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("150.00"));

        auto debito = Lancamento(a, kDia.addDays(1), QStringLiteral("D"), QStringLiteral("30.00"));
        const qint64 e2 = grava(debito);
        QCOMPARE(Saldos(*c, a).last(), QStringLiteral("%1|150.00|150.00|150.00").arg(e2));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("150.00"));
        QCOMPARE(Encontra_Saldo_Anterior(*c, a), Decimal::fromString(QStringLiteral("150.00")));

        debito.baixa = true;
        debito.data_baixa = Momento(60);
        grava(debito, e2);
        QCOMPARE(Saldos(*c, a).last(), QStringLiteral("%1|150.00|120.00|120.00").arg(e2));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("120.00"));
        // The balance leaving out one entry is the one before it.
        QCOMPARE(Encontra_Saldo_Anterior(*c, a, e2), Decimal::fromString(QStringLiteral("150.00")));
    }

    // A cleared entry dated before two cleared ones recomputes them (and itself) from the last
    // cleared entry before its date, or from the opening balance when there is none.
    void retroativo_data() {
        QTest::addColumn<int>("dia");
        QTest::addColumn<QStringList>("esperado"); // anterior|contabil in the running order
        // entries: 10th +100, 20th -30, 30th +5; the back-dated one is a credit of 10
        QTest::newRow("entre as datas") << 15
                                        << QStringList{S("1000.00|1100.00"), S("1100.00|1110.00"),
                                                       S("1110.00|1080.00"), S("1080.00|1085.00")};
        QTest::newRow("antes de todas") << 5
                                        << QStringList{S("1000.00|1010.00"), S("1010.00|1110.00"),
                                                       S("1110.00|1080.00"), S("1080.00|1085.00")};
    }
    void retroativo() {
        QFETCH(int, dia);
        QFETCH(QStringList, esperado);
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("1000.00"));
        grava(Lancamento(a, QDate(2026, 3, 10), S("C"), S("100"), Momento(0)));
        grava(Lancamento(a, QDate(2026, 3, 20), S("D"), S("30"), Momento(1)));
        grava(Lancamento(a, QDate(2026, 3, 30), S("C"), S("5"), Momento(2)));
        grava(Lancamento(a, QDate(2026, 3, dia), S("C"), S("10"), Momento(3)));
        QStringList obtido;
        for (const QString& l : Saldos(*c, a))
            obtido << l.section(u'|', 1, 2);
        QCOMPARE(obtido, esperado);
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("1085.00"));
    }

    // Two cleared entries of one date: the one cleared first comes first; an entry of that date
    // saved again after the other was cleared has the other follow it (the other is recomputed).
    void mesmaData() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("0"));
        const qint64 tarde = grava(Lancamento(a, kDia, S("C"), S("20"), Momento(100)));
        const qint64 cedo = grava(Lancamento(a, kDia, S("C"), S("10"), Momento(50)));
        QCOMPARE(Saldos(*c, a), (QStringList{QStringLiteral("%1|0.00|10.00|10.00").arg(cedo),
                                             QStringLiteral("%1|10.00|30.00|30.00").arg(tarde)}));
        // Its amount changed: cleared again now, it moves to the end of its date.
        grava(Lancamento(a, kDia, S("C"), S("15"), Momento(200)), cedo);
        QCOMPARE(Saldos(*c, a), (QStringList{QStringLiteral("%1|0.00|20.00|20.00").arg(tarde),
                                             QStringLiteral("%1|20.00|35.00|35.00").arg(cedo)}));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("35.00"));
    }

    // A cleared entry without its clearing moment (as older stations wrote them) comes last on its
    // date: a new entry of that date cleared now goes before it, and it is recomputed.
    void semMomentoDeBaixa() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("0"));
        auto antigo = Lancamento(a, kDia, S("C"), S("20"));
        antigo.baixa = true;
        const qint64 velho = grava(antigo);
        const qint64 novo = grava(Lancamento(a, kDia, S("C"), S("10"), Momento(10)));
        QCOMPARE(Saldos(*c, a), (QStringList{QStringLiteral("%1|0.00|10.00|10.00").arg(novo),
                                             QStringLiteral("%1|10.00|30.00|30.00").arg(velho)}));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("30.00"));
        // Dated a day later, the next one simply comes last.
        const qint64 depois = grava(Lancamento(a, kDia.addDays(1), S("D"), S("5"), Momento(0)));
        QCOMPARE(Saldos(*c, a).last(), QStringLiteral("%1|30.00|25.00|25.00").arg(depois));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("25.00"));
    }

    // Deleting a cleared credit lowers the later balances and the current one, a debit raises
    // them; a deleted entry keeps its own balances and counts nowhere; one not cleared only gets
    // its mark.
    void exclusao() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("100"));
        const qint64 credito = grava(Lancamento(a, kDia, S("C"), S("50"), Momento(0)));
        const qint64 debito = grava(Lancamento(a, kDia.addDays(1), S("D"), S("20"), Momento(1)));
        const qint64 ultimo = grava(Lancamento(a, kDia.addDays(2), S("C"), S("1"), Momento(2)));
        const qint64 aberto = grava(Lancamento(a, kDia.addDays(3), S("D"), S("7")));
        QVERIFY(ExcluiLancamentoBanco(*c, credito, Momento(10)));
        QCOMPARE(Saldos(*c, a), (QStringList{QStringLiteral("%1|100.00|80.00|80.00").arg(debito),
                                             QStringLiteral("%1|80.00|81.00|81.00").arg(ultimo),
                                             QStringLiteral("%1|100.00|150.00|150.00").arg(credito),
                                             QStringLiteral("%1|131.00|131.00|131.00").arg(aberto)}));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("81.00"));
        QVERIFY(ExcluiLancamentoBanco(*c, debito, Momento(11)));
        QCOMPARE(Saldos(*c, a).first(), QStringLiteral("%1|100.00|101.00|101.00").arg(ultimo));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("101.00"));
        QVERIFY(ExcluiLancamentoBanco(*c, aberto, Momento(12)));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("101.00"));
        QCOMPARE(
            test::LinhasConsulta(*c,
                                 QStringLiteral("select excluido, data_excluido from lancamentos_banco where "
                                                "codigo = :c"),
                                 {{QStringLiteral("c"), credito}}),
            QStringList{QStringLiteral("t|2026-03-10 08:00:10")});
        // Deleted already, or written by a payment: nothing marked.
        QVERIFY(!ExcluiLancamentoBanco(*c, credito, Momento(13)));
        c->exec(QStringLiteral("insert into pagamentos1 (lancamento) values (77)"));
        auto pago = Lancamento(a, kDia, S("D"), S("5"), Momento(20));
        pago.lancamento_pagamento = 77;
        const qint64 doPagamento = grava(pago);
        QVERIFY(!ExcluiLancamentoBanco(*c, doPagamento, Momento(21)));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("96.00"));
    }

    // An entry moved to a later date or to another account leaves no stale balance behind it.
    void movidoDeDataOuConta() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("0"));
        const qint64 b = test::InsereContaBanco(*c, QStringLiteral("CONTA B"), QStringLiteral("0"));
        const qint64 e = grava(Lancamento(a, QDate(2026, 3, 1), S("C"), S("10"), Momento(0)));
        const qint64 meio = grava(Lancamento(a, QDate(2026, 3, 5), S("C"), S("1"), Momento(1)));
        grava(Lancamento(a, QDate(2026, 3, 9), S("C"), S("2"), Momento(2)), e);
        QCOMPARE(Saldos(*c, a), (QStringList{QStringLiteral("%1|0.00|1.00|1.00").arg(meio),
                                             QStringLiteral("%1|1.00|3.00|3.00").arg(e)}));
        grava(Lancamento(b, QDate(2026, 3, 9), S("C"), S("2"), Momento(3)), e);
        QCOMPARE(Saldos(*c, a), QStringList{QStringLiteral("%1|0.00|1.00|1.00").arg(meio)});
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("1.00"));
        QCOMPARE(SaldoAtual(*c, b), QStringLiteral("2.00"));
    }

    // A failure inside the recomputation (a later entry's update refused by the database): the
    // save stores nothing, every entry and the stored balance stay as they were.
    void falhaNaRecomputacao() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("100"));
        grava(Lancamento(a, QDate(2026, 3, 10), S("C"), S("50"), Momento(0)));
        const qint64 depois = grava(Lancamento(a, QDate(2026, 3, 20), S("D"), S("20"), Momento(1)));
        const QStringList antes = Saldos(*c, a);
        c->execBatch(
            QStringLiteral(
                "create function recusa_teste() returns trigger language plpgsql as $$ begin raise "
                "exception 'falha de teste'; end $$; create trigger recusa_teste before update on "
                "lancamentos_banco for each row when (new.codigo = %1) execute function recusa_teste()")
                .arg(depois));
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 grava(Lancamento(a, QDate(2026, 3, 15), S("C"), S("5"), Momento(2))));
        QCOMPARE(Saldos(*c, a), antes);
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("130.00"));
        QVERIFY_THROWS_EXCEPTION(
            Failure, ExcluiLancamentoBanco(*c, antes.first().section(u'|', 0, 0).toLongLong(), Momento(3)));
        QCOMPARE(Saldos(*c, a), antes);
        QCOMPARE(
            test::LinhasConsulta(*c, QStringLiteral("select count(*) from lancamentos_banco where excluido")),
            QStringList{QStringLiteral("0")});
    }

    // Random sets of entries on two accounts: after each save or deletion the stored balances are
    // the reference's, and every counted entry's balances are those of a walk from the opening.
    void propriedade_data() {
        QTest::addColumn<quint32>("semente");
        for (quint32 s : {1u, 7u, 42u, 2026u, 90210u})
            QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void propriedade() {
        QFETCH(quint32, semente);
        QRandomGenerator rnd(semente);
        Referencia ref;
        const qint64 contas[] = {test::InsereContaBanco(*c, S("A"), S("100.00")),
                                 test::InsereContaBanco(*c, S("B"), S("-20.50"))};
        ref.inicial[contas[0]] = Decimal::fromString(S("100.00"));
        ref.inicial[contas[1]] = Decimal::fromString(S("-20.50"));
        int relogio = 0;
        for (int passo = 0; passo < 60; ++passo) {
            const int tipo = int(rnd.bounded(10));
            std::vector<qint64> vivas;
            for (const auto& [k, l] : ref.linhas)
                if (!l.excluido)
                    vivas.push_back(k);
            if (tipo < 2 && !vivas.empty()) {
                const qint64 k = vivas[rnd.bounded(quint32(vivas.size()))];
                QVERIFY(ExcluiLancamentoBanco(*c, k, Momento(relogio++)));
                ref.exclui(k);
            } else {
                Linha l;
                std::optional<Linha> velha;
                if (tipo < 4 && !vivas.empty()) {
                    velha = ref.linhas.at(vivas[rnd.bounded(quint32(vivas.size()))]);
                    l = *velha;
                }
                l.conta = contas[rnd.bounded(4) == 0 ? 1 : 0];
                l.data = kDia.addDays(int(rnd.bounded(6)));
                l.credito = rnd.bounded(2) == 0;
                l.valor = Decimal(qint64(rnd.bounded(1, 100000)), 2);
                // Some clearing moments repeat, so the key breaks the tie.
                if (rnd.bounded(4) != 0)
                    l.baixa = Momento(rnd.bounded(3) == 0 ? relogio / 3 : relogio++);
                else
                    l.baixa = QDateTime();
                l.codigo = grava(ParaGravar(l), velha ? std::optional<qint64>(velha->codigo) : std::nullopt);
                ref.grava(l, velha);
            }
            for (qint64 conta : contas) {
                QCOMPARE(Saldos(*c, conta), ref.esperado(conta));
                if (SaldoAtual(*c, conta) == u"<nulo>" && ref.esperado(conta).isEmpty())
                    continue; // never written to
                QCOMPARE(SaldoAtual(*c, conta),
                         ref.saldo(conta, 0).rounded(2, Rounding::HalfEven).toString());
                // No stale running balance: the same as a walk from the opening balance.
                Decimal s = ref.inicial.at(conta);
                std::vector<const Linha*> v;
                for (const auto& [k, x] : ref.linhas)
                    if (x.conta == conta && x.conta_())
                        v.push_back(&x);
                std::sort(v.begin(), v.end(), [](auto* x, auto* y) { return Referencia::antes(*x, *y); });
                for (const Linha* x : v) {
                    QCOMPARE(x->anterior, s);
                    s = s + x->movimento();
                }
            }
        }
    }

    // Two stations saving entries of one account at once: the second waits for the first's
    // commit and then starts from what it stored.
    void duasConexoes() {
        const qint64 a = test::InsereContaBanco(*c, QStringLiteral("CONTA A"), QStringLiteral("100"));
        grava(Lancamento(a, QDate(2026, 3, 20), S("C"), S("1"), Momento(0)));
        auto outra = tdb->connect();
        db::Transaction t(*c);
        TravaSaldoBancario(t);
        GravaLancamentoBanco(*c, Lancamento(a, QDate(2026, 3, 10), S("C"), S("10"), Momento(1)));
        std::atomic<bool> terminou = false;
        QString erro;
        std::thread segunda([&] {
            try {
                RecalcularContas(*outra, Lancamento(a, QDate(2026, 3, 15), S("D"), S("4"), Momento(2)));
            } catch (const Failure& f) {
                erro = f.message();
            }
            terminou = true;
        });
        QTest::qWait(400);
        QVERIFY(!terminou);
        t.commit();
        segunda.join();
        QCOMPARE(erro, QString());
        QStringList obtido;
        for (const QString& l : Saldos(*c, a))
            obtido << l.section(u'|', 1, 2);
        QCOMPARE(obtido, (QStringList{S("100.00|110.00"), S("110.00|106.00"), S("106.00|107.00")}));
        QCOMPARE(SaldoAtual(*c, a), QStringLiteral("107.00"));
    }

    // New entries written together: the same rows and balances as written one after the other,
    // whether another entry follows them on their account or not, over one account or two, and
    // with one not cleared among them (then written one by one); the cleared ones in a pipeline
    // need one answer when no entry follows them.
    void variosDeUmaVez_data() {
        QTest::addColumn<QList<int>>("contas"); // each new entry's account: 0 or 1
        QTest::addColumn<bool>("posterior");    // account 0 has an entry dated after them
        QTest::addColumn<bool>("naoBaixado");   // the second new entry is not cleared
        QTest::addColumn<QString>("seguinte");  // the later entry's balances after them
        QTest::addColumn<bool>("aoContrario");  // each new one cleared before the one ahead of it
        QTest::newRow("uma conta") << QList<int>{0, 0} << false << false << QString() << false;
        QTest::newRow("uma conta, outro depois")
            << QList<int>{0, 0} << true << false << S("1079.00|1072.00") << false;
        QTest::newRow("duas contas, outro depois")
            << QList<int>{0, 1, 0} << true << false << S("1078.00|1071.00") << false;
        QTest::newRow("um não baixado")
            << QList<int>{0, 0, 1} << true << true << S("1090.00|1083.00") << false;
        QTest::newRow("uma conta, ao contrário") << QList<int>{0, 0} << false << false << QString() << true;
        QTest::newRow("duas contas, ao contrário") << QList<int>{0, 1} << false << false << QString() << true;
    }
    void variosDeUmaVez() {
        QFETCH(QList<int>, contas);
        QFETCH(bool, posterior);
        QFETCH(bool, naoBaixado);
        QFETCH(QString, seguinte);
        QFETCH(bool, aoContrario);
        // The same two accounts twice: one pair written together, the other one entry at a time.
        auto par = [&] {
            std::vector<qint64> p{test::InsereContaBanco(*c, S("CONTA A"), S("1000")),
                                  test::InsereContaBanco(*c, S("CONTA B"), S("500"))};
            grava(Lancamento(p[0], kDia.addDays(-1), S("C"), S("100"), Momento(0)));
            if (posterior)
                grava(Lancamento(p[0], kDia.addDays(3), S("D"), S("7"), Momento(1)));
            return p;
        };
        const std::vector<qint64> juntas = par(), sozinhas = par();
        auto novos = [&](const std::vector<qint64>& p) {
            QList<TLancamentoBanco> l;
            for (int i = 0; i < contas.size(); ++i) {
                auto e = Lancamento(p[std::size_t(contas[i])], kDia, S("D"), QString::number(10 + i),
                                    Momento(aoContrario ? 200 - i : 100 + i));
                if (naoBaixado && i == 1) {
                    e.baixa = false;
                    e.data_baixa.reset();
                }
                l << e;
            }
            return l;
        };
        {
            db::Pipeline p(*c);
            db::Transaction t(*c, db::Isolation::ReadCommitted);
            TravaSaldoBancario(t);
            // Read ahead under the locks: whether they may be written without waiting for an
            // answer, only when no entry, in the table or ahead of them in the list, follows one.
            const QList<TLancamentoBanco> l = novos(juntas);
            const bool semEspera = NenhumSegueNovos(l, db::execTogether(*c, LeiturasSeguemNovos(l)));
            const bool sozinhoNaConta = contas.size() == 2 && contas[0] != contas[1];
            QCOMPARE(semEspera, !posterior && !naoBaixado && (!aoContrario || sozinhoNaConta));
            const db::Traffic antes = db::traffic(*c);
            if (semEspera) {
                GravaLancamentosBancoSemEspera(*c, l);
                QCOMPARE(db::traffic(*c).roundTrips, antes.roundTrips);
            } else {
                QCOMPARE(GravaLancamentosBanco(*c, l).size(), contas.size());
            }
            if (!posterior && !naoBaixado && !aoContrario)
                QCOMPARE(db::traffic(*c).roundTrips - antes.roundTrips, quint64(semEspera ? 0 : 1));
            t.commit();
        }
        {
            db::Transaction t(*c, db::Isolation::ReadCommitted);
            TravaSaldoBancario(t);
            for (const TLancamentoBanco& l : novos(sozinhas))
                GravaLancamentoBanco(*c, l);
            t.commit();
        }
        for (std::size_t k = 0; k < 2; ++k) {
            QStringList a, b;
            for (const QString& l : Saldos(*c, juntas[k]))
                a << l.section(u'|', 1);
            for (const QString& l : Saldos(*c, sozinhas[k]))
                b << l.section(u'|', 1);
            QCOMPARE(a, b);
            QCOMPARE(SaldoAtual(*c, juntas[k]), SaldoAtual(*c, sozinhas[k]));
            QCOMPARE(Encontra_Saldo_Anterior(*c, juntas[k]), Encontra_Saldo_Anterior(*c, sozinhas[k]));
        }
        // The entry dated after them follows them: its balances moved by the new cleared debits.
        if (posterior)
            QCOMPARE(test::LinhasConsulta(*c,
                                          S("select saldo_anterior || '|' || saldo_contabil from "
                                            "lancamentos_banco where codigo_conta = :c and data = :d"),
                                          {{S("c"), juntas[0]}, {S("d"), kDia.addDays(3)}})
                         .join(u';'),
                     seguinte);
    }

private:
    static QString S(const char* s) { return QString::fromUtf8(s); }
};

QTEST_GUILESS_MAIN(TstSaldoBancario)
#include "tst_saldobancario.moc"
