/*
 * Drives the cash movement functions against a test database built anew for each test and reads
 * the tables back with plain SQL. A movement row goes in first and gives back its key. The detail
 * rows, filled in by hand or copied from the station's work tables, hang on that key and are
 * accepted only while a Transaction is open; the movement itself needs none. A Transaction left
 * without commit takes the movement and its details away together. The last test stands apart: it
 * writes cash sessions and checks whose number a new movement would take, before and after a
 * reopening.
 */
#include "cash/MovimentoCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using db::Connection;
using db::Transaction;

namespace {

// The same 7 is written out in the work table names, in some of the SQL and in the session lists
// of numeroCaixa_data, so changing it here alone would make the copies look for tables that
// criaTabelasTrabalho does not make.
constexpr int kEstacao = 7;

int conta(Connection& c, const QString& sql, const db::Params& p = {}) {
    // The query must name its count "n". The fallback of -1 cannot be mistaken for a real count,
    // so a result without a value does not pass where 0 is expected.
    return int(c.exec(sql, p).integerOr(0, QStringLiteral("n"), -1));
}

// A withdrawal as its screen fills it: no shift, no reversal mark, no time.
TCaimov1 sangria(const QDate& data) {
    TCaimov1 m;
    m.estacao = kEstacao;
    m.numero = 0;
    m.data = data;
    m.operacao = OperacaoCaixa::Retirada;
    // The whole amount is in cash, so dinheiro and total agree; a test that adds another means of
    // payment has to raise total as well.
    m.dinheiro = D("50.00");
    m.total = D("50.00");
    m.historico = QStringLiteral("TROCO PARA O BANCO");
    m.codigo_despesa = 3;
    m.nome_despesa = QStringLiteral("BANCO");
    return m;
}

// The settlement's work tables of the station, as the settlement screen makes them.
void criaTabelasTrabalho(Connection& c) {
    // Dropping first lets the helper run on a database that already has these tables.
    c.exec(QStringLiteral("drop table if exists tmpcaimov4_7, tmpcaimov5_7"));
    c.exec(QStringLiteral(
        "create table tmpcaimov4_7 (pk serial primary key, vencimento date, valor numeric(14,2))"));
    // NUMERO_CHEQUE and DADOS are unquoted, so the server folds them to lower case and the
    // lower-case insert and selects below still find them.
    c.exec(QStringLiteral(
        "create table tmpcaimov5_7 (pk serial primary key, vencimento date, valor numeric(14,2), comp "
        "integer, "
        "numero_banco integer, agencia integer, nome_banco varchar(20), c1 integer, numero_conta integer, c2 "
        "integer, "
        "NUMERO_CHEQUE integer, serie varchar(5), c3 integer, titular varchar(60), nome_cliente varchar(60), "
        "cpf_cnpj_titular varchar(25), telefone_titular varchar(15), cpf_cnpj_cliente varchar(25), "
        "telefone_cliente varchar(15), celular_cliente varchar(15), celular_titular varchar(15), obs "
        "varchar(200), "
        "DADOS char(1) default 'N')"));
    // keys far from the destination's, so that a copied key would show
    c.exec(
        QStringLiteral("insert into tmpcaimov4_7 (pk, vencimento, valor) values "
                       "(901, '2026-04-10', 40.10), (902, '2026-05-10', 40.20), (903, '2026-06-10', 40.30)"));
    // The two rows cover different cases. Row 951 fills each column and has dados 'S', which
    // differs from the column default; row 952 has a null obs, so a copy that turned null into an
    // empty text would show.
    c.exec(QStringLiteral("insert into tmpcaimov5_7 (pk, vencimento, valor, comp, numero_banco, agencia, "
                          "nome_banco, c1, numero_conta, "
                          "c2, numero_cheque, serie, c3, titular, nome_cliente, cpf_cnpj_titular, "
                          "telefone_titular, cpf_cnpj_cliente, "
                          "telefone_cliente, celular_cliente, celular_titular, obs, dados) values "
                          "(951, '2026-04-15', 120.00, 18, 1, 1234, 'BANCO DO BRASIL', 5, 98765, 6, 101, "
                          "'AA', 7, 'JOSE DA SILVA', "
                          "'MARIA SOUZA', '123.456.789-09', '(11)3333-4444', '987.654.321-00', "
                          "'(11)2222-1111', '(11)98888-7777', "
                          "'(11)97777-6666', 'CHEQUE DO IRMAO', 'S'), "
                          "(952, '2026-05-15', 80.50, 19, 237, 4321, 'BRADESCO', 1, 12345, 2, 102, 'B', 3, "
                          "'ANA LIMA', 'MARIA SOUZA', "
                          "'111.222.333-96', '(11)4444-5555', '987.654.321-00', '(11)2222-1111', "
                          "'(11)98888-7777', '(11)96666-5555', "
                          "null, 'N')"));
}

// Every column of the rows of `tabela` except the keys, in key order, as text.
QStringList linhas(Connection& c, const QString& sql, const db::Params& p = {}) {
    // The columns and their order come wholly from the query. A caller that compares several rows
    // has to give an "order by", or two equal sets could come back in different orders.
    const auto r = c.exec(sql, p);
    QStringList l;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList campos;
        for (int k = 0; k < r.columns(); ++k)
            campos << r.columnName(k) + u'=' + (r.isNull(i, k) ? QStringLiteral("<nulo>") : r.text(i, k));
        // Each value carries its column name, so values swapped between columns differ, and a null
        // reads "<nulo>", apart from an empty text. Work row 901 read by date and amount gives
        // "vencimento=2026-04-10|valor=40.10".
        l << campos.join(QLatin1Char('|'));
    }
    return l;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and again for each data row, so
// no test sees rows left by another and the order of the tests does not matter.
class TstMovimentoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection; it is valid only between init and cleanup.
    Connection* c = nullptr;
    // Asked through the connection rather than taken from this machine's clock, so the dates
    // written here and the server's own current date agree.
    QDate hoje;

private Q_SLOTS:
    void init() {
        // The order matters: the connection belongs to the database object, and the date is read
        // through the connection.
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        hoje = test::dataServidor(*c);
    }
    void cleanup() {
        // Cleared before the database goes, so that the pointer never outlives what it points to.
        c = nullptr;
        tdb.reset();
    }

    // What sangria leaves out must come back filled: mark 'N', shift 1, the text "Outros",
    // antecipacao 'N' and a time. Rows with nulls there would be missed by readers that filter on
    // the mark and the shift, as the count at the end does.
    void semEstornoNemTurnoLeNe1() {
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        QVERIFY(l > 0);
        const auto m = LeCaimov1(*c, l);
        QVERIFY(m.has_value());
        QCOMPARE(m->lancamento, l);
        // With value_or a null column fails the comparison with a readable message, where
        // dereferencing an empty optional would be undefined behaviour.
        QCOMPARE(m->estornado.value_or(QString()), EstornoCaixa::Ativo);
        QCOMPARE(m->turno.value_or(0), 1);
        QCOMPARE(m->descricao_outros.value_or(QString()), QStringLiteral("Outros"));
        QCOMPARE(m->antecipacao.value_or(QString()), QStringLiteral("N"));
        // Only its presence is checked, since the time depends on the moment of the run.
        QVERIFY(m->hora.has_value());
        QCOMPARE(m->operacao, QStringLiteral("G"));
        QCOMPARE(m->estacao, kEstacao);
        QCOMPARE(m->data, hoje);
        QCOMPARE(*m->dinheiro, D("50.00"));
        // An amount that was not given stays null and does not become zero.
        QVERIFY(!m->cheque_bom.has_value());
        QCOMPARE(*m->nome_despesa, QStringLiteral("BANCO"));
        // what the readers count: live movements of the station and day
        QCOMPARE(
            conta(*c,
                  QStringLiteral("select count(*) as n from caimov1 where estornado = 'N' and estacao = 7 "
                                 "and data = :d and turno = 1"),
                  {{QStringLiteral("d"), hoje}}),
            1);
    }

    // Values that are given must win over the defaults seen in the previous test: shift 2 and not
    // 1, "Pix" and not "Outros", antecipacao 'S' and not 'N'. The amounts all differ, so two
    // swapped columns would show.
    void camposGravadosVoltamIguais() {
        TCaimov1 m = sangria(hoje);
        m.operacao = OperacaoCaixa::Recebimento;
        m.turno = 2;
        m.hora = QTime(14, 30, 5);
        m.codigo_cliente = 42;
        m.nome_cliente = QStringLiteral("MARIA SOUZA");
        m.codigo_vendedor = 5;
        m.nome_vendedor = QStringLiteral("JOÃO");
        m.codigo_usuario = 9;
        m.nome_usuario = QStringLiteral("ANA");
        m.cartao = D("30.25");
        m.cheque_pre = D("0.01");
        // The three means of payment added up: 50.00 in cash from sangria, 30.25 by card and 0.01
        // in cheque_pre make 80.26. Change, interest, discount and credits are not part of this
        // sum.
        m.total = D("80.26");
        m.troco = D("1.99");
        m.juros = D("3.00");
        m.desconto = D("0.50");
        m.credito_compra = D("2.00");
        m.credito_compra_gerado = D("1.00");
        m.vale_compra = D("4.00");
        m.descricao_outros = QStringLiteral("Pix");
        m.tipo_cartao = QStringLiteral("C");
        m.tipo_cartao_credito = QStringLiteral("P");
        m.bandeira = QStringLiteral("V");
        m.descricao_cartao = QStringLiteral("3");
        m.antecipacao = QStringLiteral("S");
        m.numero_venda = 1234;
        // A mark set by the caller is kept: it reads back as 'E' below and is not replaced by the
        // 'N' of a live movement.
        m.estornado = EstornoCaixa::Estorno;
        const qint64 l = InsereCaimov1(*c, m);
        const auto lido = LeCaimov1(*c, l);
        QVERIFY(lido.has_value());
        QCOMPARE(*lido->turno, 2);
        QCOMPARE(*lido->hora, QTime(14, 30, 5));
        QCOMPARE(*lido->codigo_cliente, qint64(42));
        QCOMPARE(*lido->nome_vendedor, QStringLiteral("JOÃO"));
        QCOMPARE(*lido->cartao, D("30.25"));
        QCOMPARE(*lido->cheque_pre, D("0.01"));
        QCOMPARE(*lido->credito_compra_gerado, D("1.00"));
        QCOMPARE(*lido->descricao_outros, QStringLiteral("Pix"));
        QCOMPARE(*lido->tipo_cartao_credito, QStringLiteral("P"));
        QCOMPARE(*lido->antecipacao, QStringLiteral("S"));
        QCOMPARE(*lido->numero_venda, qint64(1234));
        QCOMPARE(*lido->estornado, QStringLiteral("E"));
        QVERIFY(!lido->lancamento_pagamento.has_value());
        // The table holds one row, so a key 1000 higher does not exist; the reader answers with an
        // empty optional and does not throw.
        QVERIFY(!LeCaimov1(*c, l + 1000).has_value());
    }

    void operacaoDesconhecidaRecusada() {
        TCaimov1 m = sangria(hoje);
        m.operacao = QStringLiteral("X");
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov1(*c, m));
        // The codes are case-sensitive: 'G' is a withdrawal, 'g' is refused like any unknown code.
        m.operacao = QStringLiteral("g");
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov1(*c, m));
        // Neither refusal may leave a row behind.
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov1")), 0);
        for (const QString& codigo :
             {OperacaoCaixa::Recebimento, OperacaoCaixa::Retirada, OperacaoCaixa::Suprimento,
              OperacaoCaixa::Devolucao, OperacaoCaixa::Adiantamento}) {
            m.operacao = codigo;
            InsereCaimov1(*c, m);
        }
        // Five distinct values show both that each listed code is accepted and that no two of them
        // are stored alike.
        QCOMPARE(conta(*c, QStringLiteral("select count(distinct operacao) as n from caimov1")), 5);
    }

    // The settlement's whole movement: the receipt, its installments, cheques, card installments.
    void detalhesDentroDaTransacaoSomemNoRollback_data() {
        QTest::addColumn<bool>("confirma");
        QTest::newRow("rollback") << false;
        QTest::newRow("commit") << true;
    }
    void detalhesDentroDaTransacaoSomemNoRollback() {
        QFETCH(bool, confirma);
        // Made before the transaction opens. Creating a table is undone by a rollback too, so
        // inside the block the tables would vanish in the "rollback" run and the last two counts
        // would fail.
        criaTabelasTrabalho(*c);
        // Declared outside the block because the checks after it look for this key in both runs,
        // also when its row was rolled back.
        qint64 l = 0;
        {
            Transaction t(*c);
            // All five tables the block writes to are locked together, before the first insert.
            t.lock({QStringLiteral("caimov1"), QStringLiteral("caimov2"), QStringLiteral("caimov3"),
                    QStringLiteral("caimov4"), QStringLiteral("caimov5")});
            TCaimov1 m = sangria(hoje);
            m.operacao = OperacaoCaixa::Recebimento;
            // Comes before the details, since each of them takes the key returned here.
            l = InsereCaimov1(*c, m);
            // Built whole, its optional fields made engaged as they are constructed.
            const TCaimov2 p{.estacao = kEstacao,
                             .data = hoje,
                             .documento = 77,
                             .abc = QStringLiteral("1/2"),
                             .lanc_receber = 555,
                             .lanc_pagar = std::nullopt,
                             .valor = D("103.00"),
                             .valor_rec_parc = std::nullopt,
                             .tmp_valor = D("103.00"),
                             .valor_s_juro = D("100.00"),
                             .desconto = std::nullopt,
                             .tipo_rec_parc = std::nullopt,
                             .flag = 1};
            const qint64 pk = InsereCaimov2(*c, l, p);
            QVERIFY(pk > 0);
            TCaimov3 cheque;
            cheque.data = hoje;
            cheque.titular = QStringLiteral("JOSE");
            cheque.valor = D("60.00");
            cheque.data_pre = hoje.addDays(30);
            cheque.lanc_cheque = 12;
            InsereCaimov3(*c, l, cheque);
            TCaimov4 cartao;
            cartao.vencimento = hoje.addDays(30);
            cartao.valor = D("20.00");
            QVERIFY(InsereCaimov4(*c, l, cartao) > 0);
            TCaimov5 cq;
            cq.vencimento = hoje.addDays(60);
            cq.valor = D("15.00");
            cq.titular = QStringLiteral("ANA");
            QVERIFY(InsereCaimov5(*c, l, cq) > 0);
            // The copy returns how many rows it wrote. These three join the card installment
            // inserted by hand, and the two cheques of the next line join the one in cq.
            QCOMPARE(CopiaTmpCaimov4(*c, kEstacao, l), 3);
            QCOMPARE(CopiaTmpCaimov5(*c, kEstacao, l), 2);
            // Writes onto the movement already inserted: 100.00 goes to total_sem_juros and 3.00
            // to juro_recebimento, together the 103.00 of the installment's valor.
            GravaJurosRecebimento(*c, l, D("100.00"), D("3.00"));
            // In the "rollback" run nothing is called: t is destroyed at the end of the block
            // without a commit, and that alone must undo everything written in it.
            if (confirma)
                t.commit();
        }
        const db::Params p = {{QStringLiteral("l"), l}};
        const int esperado = confirma ? 1 : 0;
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov1 where lancamento = :l"), p),
                 esperado);
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov2 where lancamento = :l"), p),
                 esperado);
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov3 where lancamento = :l"), p),
                 esperado);
        // One row inserted plus three copied make 4 after the commit, and 4 * 0 = 0 after the
        // rollback. For caimov5 below it is one plus two, so 3 or 0.
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov4 where lancamento = :l"), p),
                 4 * esperado);
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov5 where lancamento = :l"), p),
                 3 * esperado);
        // Counted without the key as well, so a row written under another lancamento would be
        // noticed.
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov2")), esperado);
        // After a rollback LeCaimov1 would find no row, and m must not be dereferenced then.
        if (confirma) {
            const auto m = LeCaimov1(*c, l);
            QCOMPARE(*m->total_sem_juros, D("100.00"));
            QCOMPARE(*m->juro_recebimento, D("3.00"));
            // p sets neither numero nor operacao, yet the row has to read 0 and R, in agreement
            // with the movement it belongs to.
            QCOMPARE(
                linhas(
                    *c,
                    QStringLiteral("select estacao, numero, data, operacao, documento, abc, lanc_receber, "
                                   "valor, valor_s_juro, tmp_valor, flag from caimov2 where lancamento = :l"),
                    p),
                QStringList{QStringLiteral(
                                "estacao=7|numero=0|data=%1|operacao=R|documento=77|abc=1/2|"
                                "lanc_receber=555|valor=103.00|valor_s_juro=100.00|tmp_valor=103.00|flag=1")
                                .arg(hoje.toString(Qt::ISODate))});
        }
        // the work tables stay as they were
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from tmpcaimov4_7")), 3);
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from tmpcaimov5_7")), 2);
    }

    void detalhesForaDeTransacaoRecusados() {
        // The work tables exist here, so the two copies are refused for want of a transaction and
        // not because a table is absent.
        criaTabelasTrabalho(*c);
        // Succeeds with no transaction open, unlike the detail functions that follow.
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        TCaimov2 p;
        p.data = hoje;
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov2(*c, l, p));
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov3(*c, l, TCaimov3{}));
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov4(*c, l, TCaimov4{}));
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov5(*c, l, TCaimov5{}));
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, CopiaTmpCaimov4(*c, kEstacao, l));
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, CopiaTmpCaimov5(*c, kEstacao, l));
        for (const char* t : {"caimov2", "caimov3", "caimov4", "caimov5"})
            QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from %1").arg(QLatin1String(t))), 0);
    }

    // Several rows in one statement are the rows written one by one: a field one row lacks takes
    // the column's default there (the station's is 1), not another row's value; none is refused.
    void variasLinhasDeUmaVez() {
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        // The rows leave out different fields on purpose: a has no lanc_pagar, b has neither
        // estacao nor documento. In the result b reads station 1 and an empty documento, not the 3
        // and 55 of a.
        TCaimov2 a, b;
        a.numero = b.numero = 4;
        a.data = b.data = hoje;
        a.operacao = b.operacao = OperacaoCaixa::Retirada;
        a.estacao = 3;
        a.documento = 55;
        a.abc = QStringLiteral("A");
        a.valor = D("10.00");
        b.abc = QStringLiteral("*");
        b.valor = D("2.50");
        b.lanc_pagar = 9;
        {
            Transaction t(*c);
            InsereCaimov2(*c, l, QList<TCaimov2>{a, b});
            // An empty list is allowed and writes nothing; the result below still has just two
            // rows.
            InsereCaimov2(*c, l, QList<TCaimov2>{});
            t.commit();
        }
        QCOMPARE(
            test::LinhasConsulta(*c,
                                 QStringLiteral("select lancamento = :l, estacao, numero, operacao, "
                                                "documento, abc, valor, lanc_pagar from caimov2 order by pk"),
                                 {{QStringLiteral("l"), l}}),
            (QStringList{QStringLiteral("t|3|4|G|55|A|10.00|"), QStringLiteral("t|1|4|G||*|2.50|9")}));
        // The block has ended and t with it, so the list form is refused outside a transaction
        // just as the single row is.
        QVERIFY_THROWS_EXCEPTION(ErroMovimentoCaixa, InsereCaimov2(*c, l, QList<TCaimov2>{a}));
    }

    void duasConexoesChavesDistintas() {
        // A second connection to the same database, so that two writers can be at work at once.
        auto outra = tdb->connect();
        // The keys are what is under test, not the isolation: two serializable writers of the same
        // tables may rightly refuse each other's commit, as the booking's retry expects.
        Transaction a(*c, db::Isolation::ReadCommitted);
        // Both transactions are open before either inserts, and neither sees the other's
        // uncommitted row. A key worked out from the visible rows, such as the highest plus one,
        // would come out the same on both sides.
        Transaction b(*outra, db::Isolation::ReadCommitted);
        const qint64 la = InsereCaimov1(*c, sangria(hoje));
        const qint64 lb = InsereCaimov1(*outra, sangria(hoje));
        TCaimov4 parcela;
        parcela.valor = D("1.00");
        const qint64 pa = InsereCaimov4(*c, la, parcela);
        const qint64 pb = InsereCaimov4(*outra, lb, parcela);
        QVERIFY(la != lb);
        QVERIFY(pa != pb);
        a.commit();
        b.commit();
        QCOMPARE(conta(*c, QStringLiteral("select count(distinct lancamento) as n from caimov1")), 2);
        // The join counts an installment only if its movement exists, so 2 shows that both pairs
        // were committed whole.
        QCOMPARE(conta(*c, QStringLiteral(
                               "select count(*) as n from caimov4 c4 join caimov1 c1 using (lancamento)")),
                 2);
        // the next one grows past both
        QVERIFY(InsereCaimov1(*c, sangria(hoje)) > qMax(la, lb));
    }

    // Reads source and destination with the same column list, each in key order, and compares the
    // texts. The copy therefore has to keep values, nulls and the order of the work rows.
    void copiaTomaCadaColunaMenosAChave() {
        criaTabelasTrabalho(*c);
        Transaction t(*c);
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        QCOMPARE(CopiaTmpCaimov5(*c, kEstacao, l), 2);
        QCOMPARE(CopiaTmpCaimov4(*c, kEstacao, l), 3);
        t.commit();
        // One text serves both selects, so the two sides cannot drift apart. It leaves out pk,
        // which must differ, and has to grow along with the work table for a new column to be
        // checked.
        const QString colunas5 = QStringLiteral("vencimento, valor, comp, numero_banco, agencia, nome_banco, "
                                                "c1, numero_conta, c2, numero_cheque, serie, "
                                                "c3, titular, nome_cliente, cpf_cnpj_titular, "
                                                "telefone_titular, cpf_cnpj_cliente, telefone_cliente, "
                                                "celular_cliente, celular_titular, obs, dados");
        QCOMPARE(
            linhas(*c,
                   QStringLiteral("select %1 from caimov5 where lancamento = :l order by pk").arg(colunas5),
                   {{QStringLiteral("l"), l}}),
            linhas(*c, QStringLiteral("select %1 from tmpcaimov5_7 order by pk").arg(colunas5)));
        QCOMPARE(
            linhas(*c,
                   QStringLiteral("select vencimento, valor from caimov4 where lancamento = :l order by pk"),
                   {{QStringLiteral("l"), l}}),
            linhas(*c, QStringLiteral("select vencimento, valor from tmpcaimov4_7 order by pk")));
        // new keys of the destination, not the work rows' own
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov4 where pk >= 901")), 0);
        // Copied keys would be 951 and 952 and give 2 here.
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov5 where pk >= 951")), 0);
        // the columns the work table does not have keep their defaults
        QCOMPARE(linhas(*c, QStringLiteral("select baixa from caimov5 where lancamento = :l"),
                        {{QStringLiteral("l"), l}}),
                 (QStringList{QStringLiteral("baixa=N"), QStringLiteral("baixa=N")}));
    }

    void copiaFalhaInteiraSemUmaColuna() {
        criaTabelasTrabalho(*c);
        // The same tables copy well in the test above, so this one added column is what makes the
        // copy throw. It must fail as a whole rather than drop the column's data silently.
        c->exec(QStringLiteral("alter table tmpcaimov5_7 add column agencia_digito integer"));
        // Never committed: the counts below run inside it, where the movement is still visible,
        // and the end of the test rolls it back.
        Transaction t(*c);
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        {
            // the copy alone, so that the movement's transaction lives on after it
            Transaction copia(*c);
            // After a failed statement PostgreSQL refuses further ones until a rollback. Leaving
            // this block rolls back copia alone, which is what allows the counts that follow to
            // run in t.
            QVERIFY_THROWS_EXCEPTION(db::Error, CopiaTmpCaimov5(*c, kEstacao, l));
        }
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov5")), 0);
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov1 where lancamento = :l"),
                       {{QStringLiteral("l"), l}}),
                 1);
        // a station without its work table: refused the same way
        {
            Transaction copia(*c);
            // criaTabelasTrabalho makes tables for station 7 only, so station 8 has nothing to
            // copy from.
            QVERIFY_THROWS_EXCEPTION(db::Error, CopiaTmpCaimov4(*c, 8, l));
        }
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov4")), 0);
    }

    void marcaEstornado() {
        const qint64 l = InsereCaimov1(*c, sangria(hoje));
        // A second live movement, to show that the mark goes to the given key and not to the whole
        // station or day.
        const qint64 outro = InsereCaimov1(*c, sangria(hoje));
        QVERIFY(MarcaEstornado(*c, l));
        QCOMPARE(*LeCaimov1(*c, l)->estornado, EstornoCaixa::Estornado);
        QCOMPARE(*LeCaimov1(*c, outro)->estornado, EstornoCaixa::Ativo);
        // Higher than both keys, so no row matches: the answer is false, without an exception.
        QVERIFY(!MarcaEstornado(*c, outro + 100));
        // the reversed row stays
        QCOMPARE(conta(*c, QStringLiteral("select count(*) as n from caimov1")), 2);
    }

    // The cash session number a new movement takes. Sessions are written in order, so that
    // each one's number is larger than the one before: days from the server's date, shift,
    // closed, station.
    void numeroCaixa_data() {
        // Each four is days from today, shift, closed (1) or open (0), and station; {-1, 1, 1, 7}
        // is yesterday's first shift, closed, at station 7.
        QTest::addColumn<QList<int>>("sessoes"); // in fours
        QTest::addColumn<int>("diasPrograma");
        QTest::addColumn<int>("esperado");        // index of the session, -1 for 0
        QTest::addColumn<int>("esperadoReabriu"); // the same after the manager's reopening
        QTest::newRow("nenhuma") << QList<int>{} << 0 << -1 << -1;
        QTest::newRow("hoje aberta") << QList<int>{0, 1, 0, 7} << 0 << 0 << 0;
        QTest::newRow("ontem fechada") << QList<int>{-1, 1, 1, 7} << 0 << 0 << -1;
        // Normally only a session of today or yesterday counts, whether open or closed. Two days
        // back gives 0 even though the session is still open.
        QTest::newRow("dois dias atrás") << QList<int>{-2, 1, 0, 7} << 0 << -1 << -1;
        // The session with the station's highest number is picked first and its date is looked at
        // afterwards. Here that one is two days old, so the answer is 0 although today has an open
        // session with a lower number.
        QTest::newRow("a de maior número é antiga") << QList<int>{0, 1, 0, 7, -2, 1, 0, 7} << 0 << -1 << 0;
        QTest::newRow("outra estação mais nova") << QList<int>{-1, 1, 0, 7, 0, 1, 0, 8} << 0 << 0 << -1;
        // Normal work takes the later shift, index 1. After a reopening it is shift 1 of the date,
        // index 0, even though that one is closed.
        QTest::newRow("dois turnos de hoje") << QList<int>{0, 1, 1, 7, 0, 2, 0, 7} << 0 << 1 << 0;
        // Only the reopened lookup follows the program's date: it finds shift 1 of five days ago,
        // index 0, while the normal one stays with today's session, index 2.
        QTest::newRow("data reaberta") << QList<int>{-5, 1, 1, 7, -5, 2, 1, 7, 0, 1, 1, 7} << -5 << 2 << 0;
        // A reopened date without a session gives 0; it does not fall back on today's open one.
        QTest::newRow("data reaberta sem caixa") << QList<int>{0, 1, 0, 7} << -5 << 0 << -1;
    }
    void numeroCaixa() {
        QFETCH(QList<int>, sessoes);
        QFETCH(int, diasPrograma);
        QFETCH(int, esperado);
        QFETCH(int, esperadoReabriu);
        QList<int> numeros;
        // Steps through the fours and stops before an incomplete one. The position in numeros is
        // thus the index the data rows refer to, and the rows must be inserted in this order for
        // the numbers to grow.
        for (int i = 0; i + 3 < sessoes.size(); i += 4)
            numeros << test::insereCaixa(*c, sessoes[i + 3], hoje.addDays(sessoes[i]), sessoes[i + 1],
                                         sessoes[i + 2] == 1);
        // Turns an index into the number the database gave that session; -1 stands for no session,
        // which the function reports as 0.
        const auto numero = [&](int indice) { return indice < 0 ? 0 : numeros[indice]; };
        const QDate programa = hoje.addDays(diasPrograma);
        QCOMPARE(NumeroCaixaAtual(*c, kEstacao), numero(esperado));
        // With the reopened flag false the program's date must make no difference, so the result
        // equals that of the short call above, also in the rows where the date is five days back.
        QCOMPARE(NumeroCaixaAtual(*c, kEstacao, false, programa), numero(esperado));
        QCOMPARE(NumeroCaixaAtual(*c, kEstacao, true, programa), numero(esperadoReabriu));
    }
};

// Supplies main for this test program. The class with Q_OBJECT is declared in a .cpp, so its moc
// output has to be included after it, or the program would not link.
QTEST_MAIN(TstMovimentoCaixa)
#include "tst_movimentocaixa.moc"
