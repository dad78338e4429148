/*
 * Exercises how NF-e notes are numbered, stored, reloaded and checked, using a new database for
 * each test and data row. Most storage tests seed rows through the support helpers, then open a
 * TRegistroNFe bound to one connection and one store. CarregaCabecalho or NovaNota makes a note
 * current, and the loaders called afterwards fill the models that the assertions and
 * validaProdutos read. The validators answer with a text, "ok" when nothing is lacking, while
 * ConfereNota answers with an optional failure. The last tests need no stored rows: they cover the
 * decimal settings and the calls made on the manager.
 */
#include "nfe/ChecagensNFe.h"
#include "nfe/GerenciadorNFe.h"
#include "nfe/RegistroNFe.h"
#include "platform/core/Failure.h"
#include "startup/uBancoDados.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <latch>
#include <thread>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// An empty origin is stored as null, but one made of spaces is stored as it is, which lets
// validaProdutos test a blank origin that is not null.
void Produto(db::Connection& c, qint64 codigo, const QString& origem) {
    c.exec(S("insert into produtos (codigo, nome, classifica_origem) values (:c, 'PRODUTO', :o)"),
           {{S("c"), codigo}, {S("o"), origem.isEmpty() ? QVariant() : QVariant(origem)}});
}
// Collects one column as text in row order, so a single comparison checks the values, their order
// and the number of rows.
QStringList Coluna(const ui::ResultModel& m, const char* coluna) {
    QStringList r;
    for (int i = 0; i < m.rowCount(); ++i)
        r << m.text(i, m.fieldIndex(QString::fromLatin1(coluna)));
    return r;
}
// Sets only the moment of issue and leaves the other fields at their defaults, for tests that care
// about the numbering alone.
nfe::TNovaNotaNFe Nova(const QDateTime& agora) {
    nfe::TNovaNotaNFe n;
    n.agora = agora;
    return n;
}
} // namespace

// The stored NF-e of a store: its keys per store, its loaders, the numbering under two stations,
// the initial number and the checks of the save.
class TstRegistroNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;

private Q_SLOTS:
    void init() { db_ = std::make_unique<test::TestDatabase>(); }
    void cleanup() { db_.reset(); }

    // Note 5 of store 2 shows only store 2's rows, though store 1 has a note 5 too.
    void lojasComOMesmoNumero() {
        auto& c = db_->conn();
        Produto(c, 1, S("0 - Nacional"));
        test::NotaNFeTeste a;
        a.numero = 5;
        a.loja = 1;
        // Store 1 has two product lines while store 2 has one product and one service. If the
        // stores were mixed, the product count below would be 3 instead of 1.
        a.itens = {{1}, {1}};
        a.parcelas = {QDate(2026, 1, 10)};
        a.cupons = {11};
        a.volumes = {S("CAIXA 1")};
        a.referenciadas = {S("CHAVE 1")};
        test::GravaNotaNFe(c, a);
        test::NotaNFeTeste b;
        b.numero = 5;
        b.loja = 2;
        b.itens = {{1}, {1, S("S")}};
        b.parcelas = {QDate(2026, 2, 10), QDate(2026, 3, 10)};
        b.cupons = {22};
        b.volumes = {S("CAIXA 2")};
        b.referenciadas = {S("CHAVE 2")};
        test::GravaNotaNFe(c, b);

        // The store is fixed when the object is built, so loading note 5 names only the number.
        // The header comes first because the loaders work on the current note.
        nfe::TRegistroNFe r(c, 2);
        QVERIFY(r.CarregaCabecalho(5));
        r.AtualizaSQL();
        r.atualizaCupoms();
        r.atualizaVolumes();
        r.atualizaReferenciadas();
        QCOMPARE(r.produtos_nota.rowCount(), 1);
        QCOMPARE(r.Servicos_Nota.rowCount(), 1);
        QCOMPARE(r.nota2.rowCount(), 2);
        QCOMPARE(Coluna(r.nota3, "vencimento"), QStringList({S("2026-02-10"), S("2026-03-10")}));
        QCOMPARE(Coluna(r.nota4, "coo"), QStringList{S("22")});
        QCOMPARE(Coluna(r.Trans_volumes, "especie"), QStringList{S("CAIXA 2")});
        QCOMPARE(Coluna(r.NOTAS_REFERENCIADAS, "nfe_referenciada"), QStringList{S("CHAVE 2")});
        // The keys of the child rows are counted per store as well.
        QCOMPARE(Coluna(r.nota2, "pk"), QStringList({S("1"), S("2")}));
        // A failed load must not leave note 5 current: the reload that follows has to come back
        // empty instead of showing the previous note's lines.
        QVERIFY(!r.CarregaCabecalho(6));
        r.AtualizaSQL();
        QCOMPARE(r.nota2.rowCount(), 0);
    }

    // A new note takes the store's next number and the defaults; its empty line goes at the
    // next reload.
    void novaNotaEALinhaVazia() {
        auto& c = db_->conn();
        test::NotaNFeTeste n;
        // Note 40 is the highest number in store 3, so the next one is 41.
        n.numero = 40;
        n.loja = 3;
        test::GravaNotaNFe(c, n);
        nfe::TRegistroNFe r(c, 3);
        nfe::TNovaNotaNFe nova;
        nova.agora = QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15));
        // The surrounding spaces are there to be trimmed; the stored text checked below has none.
        nova.infAdicionaisFisco = S("  DOCUMENTO EMITIDO POR ME  ");
        QCOMPARE(r.NovaNota(nova), 41);
        QCOMPARE(r.Cabecalho().value(S("emissao")).toDate(), QDate(2026, 12, 18));
        QCOMPARE(r.Cabecalho().value(S("hora_saida")).toTime(), QTime(9, 30, 15));
        // Freight starts at option 3, the one confereNota accepts only while the freight value is
        // zero.
        QCOMPARE(r.Texto(S("frete")), S("3"));
        QCOMPARE(r.Texto(S("tipo_se")), S("S"));
        QCOMPARE(r.Texto(S("cancela")), S("N"));
        QCOMPARE(r.Texto(S("status")), QString());
        QCOMPARE(r.Texto(S("inf_adicionaisfisco")), S("DOCUMENTO EMITIDO POR ME"));
        QCOMPARE(r.Cabecalho().value(S("valor_nota")).value<Decimal>(), Decimal(0, 2));
        // The line is added without a product, so the reload after it must bring the product lines
        // back to zero.
        QCOMPARE(r.IncluiLinha(S("P")), 1);
        r.AtualizaSQL();
        QCOMPARE(r.produtos_nota.rowCount(), 0);
    }

    // Two stations adding notes and lines of the same store at once draw distinct keys.
    void duasEstacoesNaoColidem() {
        // Each thread works on its own connection, as two stations would, so the numbering has to
        // hold between separate database sessions and not merely within one.
        auto a = db_->connect();
        auto b = db_->connect();
        constexpr int kNotas = 15;
        // Both threads wait here until the other is ready. Without it the first could finish its
        // 15 notes before the second began, and the two would hardly ever compete for a number.
        std::latch partida(2);
        QList<qint64> na, nb;
        QString erro;
        const auto trabalha = [&](db::Connection& c, QList<qint64>& numeros) {
            // An exception that leaves a thread's function ends the whole process, so its text is
            // kept and compared after the join.
            try {
                nfe::TRegistroNFe r(c, 2);
                partida.arrive_and_wait();
                for (int i = 0; i < kNotas; ++i) {
                    numeros << r.NovaNota(Nova(QDateTime(QDate(2026, 1, 1), QTime(8, 0))));
                    r.IncluiLinha(S("P"));
                    r.IncluiLinha(S("S"));
                }
            } catch (const std::exception& e) {
                erro = QString::fromUtf8(e.what());
            }
        };
        std::thread ta([&] { trabalha(*a, na); });
        std::thread tb([&] { trabalha(*b, nb); });
        // The lists are read only after both threads have ended, when nothing can still be
        // appending to them.
        ta.join();
        tb.join();
        QCOMPARE(erro, QString());
        // A set drops duplicates, so 15 numbers from each station give 30 only if no number was
        // drawn twice.
        QSet<qint64> todos(na.cbegin(), na.cend());
        todos.unite(QSet<qint64>(nb.cbegin(), nb.cend()));
        QCOMPARE(todos.size(), 2 * kNotas);
        auto& c = db_->conn();
        // Each note adds one product and one service line, so 30 notes need 60 distinct line keys.
        // The highest note number being 30 as well shows that none was skipped.
        QCOMPARE(c.exec(S("select count(distinct pk) from nota2 where loja = 2")).integer(0, 0), 4 * kNotas);
        QCOMPARE(c.exec(S("select max(numero) from nota1 where loja = 2")).integer(0, 0), 2 * kNotas);
    }

    // The starting point of a store's numbering.
    void numeroInicial_data() {
        QTest::addColumn<QList<qint64>>("existentes");
        QTest::addColumn<qint64>("digitado");
        QTest::addColumn<qint64>("proxima");
        // With no notes in the store, the typed 1520 becomes the highest number and the next note
        // is 1521.
        QTest::newRow("continua de outro sistema") << QList<qint64>{} << qint64(1520) << qint64(1521);
        // After 1, 2 and 3 the next would have been 4; typing that same 4 uses it up, so the next
        // note is 5.
        QTest::newRow("igual a proposta") << QList<qint64>{1, 2, 3} << qint64(4) << qint64(5);
        // The free number 10 is stored, but 30 is still the highest, so the next note is 31 and
        // the numbering does not go back.
        QTest::newRow("abaixo da maior nao move") << QList<qint64>{1, 2, 30} << qint64(10) << qint64(31);
    }
    void numeroInicial() {
        QFETCH(QList<qint64>, existentes);
        QFETCH(qint64, digitado);
        QFETCH(qint64, proxima);
        auto& c = db_->conn();
        for (qint64 n : existentes) {
            test::NotaNFeTeste t;
            t.numero = n;
            t.loja = 2;
            test::GravaNotaNFe(c, t);
        }
        nfe::GravaNumeroInicial(c, 2, digitado);
        nfe::TRegistroNFe r(c, 2);
        QCOMPARE(r.NovaNota(Nova(QDateTime::currentDateTime())), proxima);
        // The placeholder has no date, so a list by period does not show it.
        const auto p =
            c.exec(S("select emissao, status, codigo_cliente from nota1 where numero = :n and loja = 2"),
                   {{S("n"), digitado}});
        QCOMPARE(p.rows(), 1);
        QVERIFY(p.isNull(0, 0) && p.isNull(0, 1) && p.isNull(0, 2));
        // A comparison with a null date is never true in SQL, so the row stays out of the list
        // however wide the period is.
        QVERIFY(
            c.exec(S("select 1 from nota1 where loja = 2 and emissao between '2000-01-01' and '2100-01-01' "
                     "and numero = :n"),
                   {{S("n"), digitado}})
                .isEmpty());
    }

    void numeroInicialRepetidoNaoGrava() {
        auto& c = db_->conn();
        test::NotaNFeTeste t;
        t.numero = 7;
        t.loja = 2;
        t.cabecalho = {{S("status"), S("Gerada")}};
        test::GravaNotaNFe(c, t);
        // A snapshot of the stored notes taken before the attempt; comparing it afterwards shows
        // that the refusal neither added a row nor touched the existing note.
        const QString antes = test::FotoNotasNFe(c);
        try {
            nfe::GravaNumeroInicial(c, 2, 7);
            QFAIL("o número repetido devia ser recusado");
        } catch (const Failure& e) {
            QCOMPARE(e.message(), S("Já existe uma NFe com este número nesta loja!"));
        }
        QCOMPARE(test::FotoNotasNFe(c), antes);
        // The refusal must also close any transaction it opened, because the same connection goes
        // on to be used just below.
        QVERIFY(!c.inTransaction());
        // The same number in another store is a store of its own.
        nfe::GravaNumeroInicial(c, 1, 7);
    }

    void validaParametros_data() {
        QTest::addColumn<QString>("certificado");
        QTest::addColumn<bool>("forma");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("resposta");
        const QString c = S("ABC"), j = S("11"), e = S("01001-000");
        // Two spaces count as no certificate, so a blank setting is refused like a missing one.
        QTest::newRow("sem certificado")
            << S("  ") << true << j << e
            << S("Nenhum Certificado Selecionado, Verifique os Parametros Gerais do Sistema");
        QTest::newRow("sem forma")
            << c << false << j << e
            << S("Forma de Emissão não Configurada, Verifique os Parametros Gerais do Sistema");
        QTest::newRow("sem cnpj")
            << c << true << QString() << e
            << S("CNPJ do Emitente não Configurado, Verifique os Parametros Gerais do Sistema");
        QTest::newRow("sem cep")
            << c << true << j << QString()
            << S("CEP do Emitente não Configurado, Verifique os Parametros Gerais do Sistema");
        // Everything is missing here, yet only the certificate is reported: the answer is the
        // first failure and not a list.
        QTest::newRow("primeira falha vence")
            << QString() << false << QString() << QString()
            << S("Nenhum Certificado Selecionado, Verifique os Parametros Gerais do Sistema");
        QTest::newRow("completo") << c << true << j << e << S("ok");
    }
    void validaParametros() {
        QFETCH(QString, certificado);
        QFETCH(bool, forma);
        QFETCH(QString, cnpj);
        QFETCH(QString, cep);
        QFETCH(QString, resposta);
        nfe::TParametrosEditorNFe p;
        p.certificado_numserie = certificado;
        // The emission form is optional, and 0 is a valid choice. Leaving it unset is what "sem
        // forma" tests, while the complete row passes with 0.
        if (forma)
            p.geral_formaemissao = 0;
        p.emitente_cnpj = cnpj;
        p.emitente_cep = cep;
        QCOMPARE(nfe::validaParametros(p), resposta);
    }

    // One line per failing test of each line, in the lines' order and the tests' order.
    void validaProdutos() {
        auto& c = db_->conn();
        Produto(c, 1, S("0 - Nacional"));
        Produto(c, 2, S("  "));
        test::NotaNFeTeste n;
        n.numero = 1;
        // This line is used twice and must be reported twice, since equal messages are not merged.
        test::ItemNotaTeste semNcm{1};
        semNcm.ncm = S(" ");
        // Three fields are cleared and product 2 has a blank origin, so this one line yields four
        // messages, in the order CFOP, NCM, CST, origin.
        test::ItemNotaTeste tudo{2};
        tudo.cfop.clear();
        tudo.ncm.clear();
        tudo.cst_icms.clear();
        n.itens = {{1}, semNcm, semNcm, tudo};
        test::GravaNotaNFe(c, n);
        nfe::TRegistroNFe r(c, 1);
        r.CarregaCabecalho(1);
        r.AtualizaSQL();
        QCOMPARE(nfe::validaProdutos(c, r.nota2),
                 S(" Produto:1 Código NCM não Informado\r\n"
                   " Produto:1 Código NCM não Informado\r\n"
                   " Produto:2 CFOP não Informado\r\n"
                   " Produto:2 Código NCM não Informado\r\n"
                   " Produto:2 Código da Situação Tributaria do ICMS não Informada\r\n"
                   " Produto:2 Campo Origem deve ser preenchido\r\n"));
        // Only the first line, which is complete, remains. The reload is needed because
        // validaProdutos reads the model it is given, which would still hold the deleted lines.
        c.exec(S("delete from nota2 where pk > 1"));
        r.AtualizaSQL();
        QCOMPARE(nfe::validaProdutos(c, r.nota2), S("ok"));
    }

    void validaClientes_data() {
        QTest::addColumn<QVariantMap>("cliente");
        QTest::addColumn<QString>("resposta");
        // A customer that passes every check. It has no state registration, which is accepted
        // because contribuinte_icms is 9; with 1 the registration becomes mandatory.
        const QVariantMap bom{{S("nome"), S("ANA")},         {S("cpf"), S("123.456.789-09")},
                              {S("cep"), S("01001-000")},    {S("numero"), S("10")},
                              {S("codigo_cidade"), 3550308}, {S("contribuinte_icms"), 9}};
        // Copies the good customer and replaces a single column, by null unless a value is given,
        // so each row fails for one reason only.
        const auto sem = [&](const char* col, const QVariant& v = QVariant()) {
            QVariantMap m = bom;
            m.insert(QString::fromLatin1(col), v);
            return m;
        };
        QTest::newRow("sem cliente") << QVariantMap() << S("Cliente: CPF ou CNPJ não Informado\r\n");
        QTest::newRow("sem cpf nem cnpj") << sem("cpf") << S("Cliente: CPF ou CNPJ não Informado\r\n");
        // Either document is enough: with the CPF null, the CNPJ alone is accepted.
        QVariantMap soCnpj = sem("cpf");
        soCnpj.insert(S("cnpj"), S("11.222.333/0001-81"));
        QTest::newRow("so cnpj") << soCnpj << S("ok");
        QTest::newRow("cep em branco") << sem("cep", S("   ")) << S("Cliente: CEP não Informado\r\n");
        QTest::newRow("sem numero") << sem("numero", S(" ")) << S("Cliente: Número não Informado\r\n");
        QTest::newRow("sem cidade") << sem("codigo_cidade")
                                    << S("Cliente: Código da Cidade não Informado\r\n");
        QTest::newRow("contribuinte sem ie")
            << sem("contribuinte_icms", 1) << S("Cliente: Inscrição Estadual não Informada\r\n");
        QVariantMap comIe = sem("contribuinte_icms", 1);
        comIe.insert(S("ie"), S("110042490114"));
        QTest::newRow("contribuinte com ie") << comIe << S("ok");
        QTest::newRow("completo") << bom << S("ok");
    }
    void validaClientes() {
        QFETCH(QVariantMap, cliente);
        QFETCH(QString, resposta);
        auto& c = db_->conn();
        // Stays null when the row has no customer, which is how a note without one reaches
        // validaClientes. It gets the same message as a customer without documents.
        QVariant codigo;
        if (!cliente.isEmpty()) {
            QMap<QString, QVariant> m;
            for (auto it = cliente.cbegin(); it != cliente.cend(); ++it)
                m.insert(it.key(), it.value());
            // Column names and placeholders are gathered in the same pass, so each value goes to
            // its own column whatever columns the row brings.
            QStringList nomes, marcas;
            db::Params p;
            for (auto it = m.cbegin(); it != m.cend(); ++it) {
                nomes << it.key();
                marcas << u':' + it.key();
                p.append({it.key(), it.value()});
            }
            codigo = c.exec(S("insert into clientes (") + nomes.join(u',') + S(") values (") +
                                marcas.join(u',') + S(") returning codigo"),
                            p)
                         .integer(0, 0)
                         .value_or(0);
        }
        QCOMPARE(nfe::validaClientes(c, codigo), resposta);
    }

    // The checks before the settings, in their order, at their limits.
    void confereNota_data() {
        QTest::addColumn<int>("forma");
        QTest::addColumn<QString>("justificativa");
        QTest::addColumn<QString>("frete");
        QTest::addColumn<QString>("valorFrete");
        QTest::addColumn<int>("finalidade");
        QTest::addColumn<int>("referenciadas");
        QTest::addColumn<QString>("mensagem");
        // The two texts have 15 and 14 characters, one on each side of the minimum length.
        const QString j15 = S("SEM INTERNET AQ"), j14 = S("SEM INTERNET A");
        QTest::newRow("fs-da com 15") << 4 << j15 << S("0") << S("0") << 0 << 0 << QString();
        QTest::newRow("fs-da com 14")
            << 4 << j14 << S("0") << S("0") << 0 << 0
            << S("Justificativa de Emissao em Contingencia deve conter no minimo 15 Caracteres!");
        // Form 3 asks for a justification just as form 4 does, and an empty one gets its own
        // message instead of the one about length.
        QTest::newRow("dpec sem justificativa")
            << 3 << QString() << S("0") << S("0") << 0 << 0
            << S("Para Emitir uma Nota em Contingencia é preciso informar a Justificativa");
        QTest::newRow("normal nao pede") << 0 << QString() << S("0") << S("0") << 0 << 0 << QString();
        // One cent is enough to require a freight option; with exactly zero, in the next row,
        // option 3 is accepted.
        QTest::newRow("sem frete com 0,01")
            << 0 << QString() << S("3") << S("0.01") << 0 << 0
            << S("Se a Nota Possuir frete, você deve selecionar uma opção de frete!");
        QTest::newRow("sem frete com 0") << 0 << QString() << S("3") << S("0") << 0 << 0 << QString();
        QTest::newRow("emitente com frete") << 0 << QString() << S("0") << S("5") << 0 << 0 << QString();
        // Purpose 3 requires a referenced note, and a single one is enough, as the following row
        // shows. Purpose 1 has the same requirement with its own message.
        QTest::newRow("devolucao sem chave")
            << 0 << QString() << S("3") << S("0") << 3 << 0
            << S("Para Emitir a nota de devolução precisa referenciar pelo menos uma NFe");
        QTest::newRow("devolucao com chave") << 0 << QString() << S("3") << S("0") << 3 << 1 << QString();
        QTest::newRow("complementar sem chave")
            << 0 << QString() << S("3") << S("0") << 1 << 0
            << S("Para Emitir a nota Complementar precisa referenciar pelo menos uma NFe");
        // Breaks three rules at once: no justification, a freight value under option 3, and a
        // return without a reference. Only the first is reported, which fixes the order of the
        // checks.
        QTest::newRow("contingencia antes do frete")
            << 4 << QString() << S("3") << S("1") << 3 << 0
            << S("Para Emitir uma Nota em Contingencia é preciso informar a Justificativa");
    }
    void confereNota() {
        QFETCH(int, forma);
        QFETCH(QString, justificativa);
        QFETCH(QString, frete);
        QFETCH(QString, valorFrete);
        QFETCH(int, finalidade);
        QFETCH(int, referenciadas);
        QFETCH(QString, mensagem);
        auto& c = db_->conn();
        Produto(c, 1, S("0 - Nacional"));
        // Customer and settings are filled in completely, so no later check can fail and the
        // outcome depends only on the rule in the data row.
        const qint64 cli =
            c.exec(S("insert into clientes (nome, cpf, cep, numero, codigo_cidade, contribuinte_icms) values "
                     "('ANA', '123', '01001-000', '1', 1, 9) returning codigo"))
                .integer(0, 0)
                .value_or(0);
        nfe::TParametrosEditorNFe p;
        p.certificado_numserie = S("ABC");
        p.geral_formaemissao = forma;
        p.emitente_cnpj = S("1");
        p.emitente_cep = S("1");
        nfe::TCabecalhoNFe cab{{S("justificacontingencia"), justificativa},
                               {S("frete"), frete},
                               {S("valor_frete"), QVariant::fromValue(Decimal::fromString(valorFrete))},
                               {S("finalidade"), finalidade},
                               {S("codigo_cliente"), cli}};
        ui::ResultModel itens;
        // The condition is never true, so the model gets the columns of nota2 without any line.
        itens.setResult(c.exec(S("select * from nota2 where 1 = -1")));
        // An empty result means the note passed; it is turned into an empty string to match the
        // rows that expect no message.
        const auto f = nfe::ConfereNota(c, cab, p, referenciadas, itens);
        QCOMPARE(f ? f->mensagem : QString(), mensagem);
    }

    // The decimals of the grid and the DANFE follow the settings.
    void casasDecimais() {
        // The group of # after the comma is as long as the number of decimals: 3 gives "###0.000"
        // and 6 gives "######0.000000".
        const auto a = nfe::CasasNFe(3, 6);
        QCOMPARE(a.qtd, 3);
        QCOMPARE(a.formatoQtd, S("#,###0.000"));
        QCOMPARE(a.qCom, std::optional<int>(3));
        QCOMPARE(a.valorUn, 6);
        QCOMPARE(a.formatoValorUn, S("#,######0.000000"));
        QCOMPARE(a.vUnCom, std::optional<int>(6));
        // Four decimals are accepted for the quantity, but 7 is not for the unit value: it falls
        // back to 3 and vUnCom stays empty.
        const auto b = nfe::CasasNFe(4, 7);
        QCOMPARE(b.formatoQtd, S("#,####0.0000"));
        QCOMPARE(b.valorUn, 3);
        QCOMPARE(b.vUnCom, std::nullopt);
        // An unset quantity falls back to 2 decimals and leaves qCom empty, so the grid still has
        // a format when there is no setting to pass on.
        const auto d = nfe::CasasNFe(std::nullopt, 2);
        QCOMPARE(d.qtd, 2);
        QCOMPARE(d.qCom, std::nullopt);
        QCOMPARE(d.formatoValorUn, S("#,##0.00"));
    }

    // The hand-over: Yes to the builder's question gives the flag of the emission form.
    void entregaAoGerenciador_data() {
        QTest::addColumn<bool>("transmitir");
        QTest::addColumn<int>("forma");
        QTest::addColumn<bool>("aberto");
        QTest::addColumn<QStringList>("chamadas");
        // The order matters: the list is refreshed before note 9 is looked for, and the note is
        // located before it is transmitted.
        QTest::newRow("normal") << true << 0 << true
                                << QStringList{S("lista"), S("localiza 9"), S("transmitirNFe"), S("mostra")};
        // Forms 3 and 4 both go through the contingency call; the other steps are the same as for
        // a normal emission.
        QTest::newRow("dpec") << true << 3 << true
                              << QStringList{S("lista"), S("localiza 9"), S("transmitirContingencia"),
                                             S("mostra")};
        QTest::newRow("fs-da") << true << 4 << true
                               << QStringList{S("lista"), S("localiza 9"), S("transmitirContingencia"),
                                              S("mostra")};
        // Answering No still refreshes the list, so the saved note can appear there, but nothing
        // is located or sent.
        QTest::newRow("nao") << false << 0 << true << QStringList{S("lista")};
        // With the manager closed nothing is called at all, even when the answer was Yes.
        QTest::newRow("fechado") << true << 0 << false << QStringList{};
    }
    void entregaAoGerenciador() {
        QFETCH(bool, transmitir);
        QFETCH(int, forma);
        QFETCH(bool, aberto);
        QFETCH(QStringList, chamadas);
        // The recorder only notes the names of the calls in order, so the whole sequence is
        // compared without transmitting anything.
        test::GerenciadorNFeGravador g;
        g.aberto = aberto;
        nfe::EntregaAoGerenciador(g, transmitir, 9, forma);
        QCOMPARE(g.chamadas, chamadas);
        // A plain GerenciadorNFe reports itself as closed, so handing a note to it falls under the
        // "fechado" row.
        QVERIFY(!nfe::GerenciadorNFe().Aberto());
    }
};

// No widget is created in these tests, so a core application is enough and they can run without a
// display.
QTEST_GUILESS_MAIN(TstRegistroNFe)
#include "tst_registronfe.moc"
