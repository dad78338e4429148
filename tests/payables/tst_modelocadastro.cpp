// The register template's options that the payables registers use, over a table holding one
// column of every search class: the register's own search condition and ordering, the data source
// that starts editing as the clerk types, and a register's own function key.

#include "catalogue/uFrmCadastro.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::test::cadastro;

namespace {
// The record page of the row shown, as the clerk reaches it: a double click on the grid's first
// row, then a click into the name.
void registro(TFrmCadastro& w) {
    if (w.GridTable->rowCount() > 0) {
        const QRect r = w.Grid->visualRect(w.GridTable->index(0, 0));
        QTest::mouseDClick(w.Grid->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        QTest::mouseClick(w.Paginas->tabBar(), Qt::LeftButton, {},
                          w.Paginas->tabBar()->tabRect(w.Paginas->indexOf(w.PaginaCadastro)).center());
    }
    QTest::mouseClick(w.editor(QStringLiteral("nome")), Qt::LeftButton);
}

const QString kAviso = QStringLiteral("Dados Para Pesquisa Não São Válidos !");

class TFrmModelo : public TFrmCadastro {
public:
    TFrmModelo(db::Connection* c, bool autoEdita) : TFrmCadastro(declaracao(autoEdita), nullptr, c) {
        ComandoTecla(Qt::Key_F9, [this] { ++f9; });
    }
    int f9 = 0;

private:
    static DeclaracaoCadastro declaracao(bool autoEdita) {
        DeclaracaoCadastro d;
        d.caption = QStringLiteral("Modelo");
        d.tabela = QStringLiteral("modelo_cadastro");
        d.campos = {{QStringLiteral("codigo"), QStringLiteral("Código")},
                    {QStringLiteral("nome"), QStringLiteral("Nome"), CampoCadastro::Tipo::Texto, true}};
        d.autoEdita = autoEdita;
        d.condicaoPesquisa = QStringLiteral(" and ocultar = 'N'");
        d.ordemPesquisa = QStringLiteral("NOME");
        return d;
    }
};
} // namespace

class TstModeloCadastro : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->execBatch(QStringLiteral(
            "create table modelo_cadastro (codigo serial primary key, nome varchar(20), qtd integer, "
            "grande bigint, valor numeric(14,2), dia date, momento timestamp, ativo boolean, obs text, "
            "ocultar char(1) default 'N');"
            "insert into modelo_cadastro (nome, qtd, grande, valor, dia, momento, ativo, obs, ocultar) "
            "values "
            "('ABC', 7, 9000000000, 12.5, '2026-03-01', '2026-03-01 00:00', true, 'x', 'N'),"
            "('AB CD', 7, 1, 3, '2026-03-02', null, false, 'y', 'N'),"
            "('XABX', 8, 2, 12.5, '2026-03-01', null, null, null, 'N'),"
            "('ABOCULTO', 7, 1, 12.5, '2026-03-01', null, null, null, 'S')"));
    }
    void cleanup() { tdb.reset(); }

    // Every class of column: what a typed key finds (names in order) or the warning it gets.
    void pesquisas_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QStringList>("nomes"); // empty with `aviso`: refused
        QTest::addColumn<bool>("aviso");
        const QStringList abc7 = {QStringLiteral("AB CD"), QStringLiteral("ABC")};
        QTest::newRow("inteiro") << "Qtd"
                                 << "7" << abc7 << false;
        QTest::newRow("inteiro com ponto") << "Qtd"
                                           << "7.0" << QStringList() << true;
        QTest::newRow("inteiro com letra") << "Qtd"
                                           << "7A" << QStringList() << true;
        QTest::newRow("bigint e numero") << "Grande"
                                         << "9000000000" << QStringList{QStringLiteral("ABC")} << false;
        QTest::newRow("numero com ponto")
            << "Valor"
            << "12.50" << QStringList{QStringLiteral("ABC"), QStringLiteral("XABX")} << false;
        QTest::newRow("numero com virgula") << "Valor"
                                            << "12,50" << QStringList() << true;
        QTest::newRow("data") << "Dia"
                              << "02/03/2026" << QStringList{QStringLiteral("AB CD")} << false;
        QTest::newRow("data invalida") << "Dia"
                                       << "31/02/2026" << QStringList() << true;
        QTest::newRow("timestamp") << "Momento"
                                   << "01/03/2026" << QStringList{QStringLiteral("ABC")} << false;
        QTest::newRow("texto pelo comeco") << "Nome"
                                           << "AB" << abc7 << false;
        QTest::newRow("texto com branco") << "Nome"
                                          << "AB " << QStringList{QStringLiteral("AB CD")} << false;
        QTest::newRow("booleano sem linhas") << "Ativo"
                                             << "T" << QStringList() << false;
        QTest::newRow("texto ilimitado sem linhas") << "Obs"
                                                    << "x" << QStringList() << false;
    }
    void pesquisas() {
        QFETCH(QString, coluna);
        QFETCH(QString, chave);
        QFETCH(QStringList, nomes);
        QFETCH(bool, aviso);
        TFrmModelo w(c, false);
        QVERIFY(abre(w));
        QAbstractItemModelTester tester(w.GridTable, QAbstractItemModelTester::FailureReportingMode::QtTest);
        test::ScriptedPrompts p;
        if (aviso)
            p.expect(kAviso);
        QVERIFY(pesquisa(w, coluna, chave));
        CONFERE(p);
        if (aviso)
            QCOMPARE(QApplication::focusWidget(), w.ChavePesquisa);
        // The register's condition leaves the hidden row out; its ordering sorts by name.
        QCOMPARE(test::cadastro::coluna(w, QStringLiteral("nome")), nomes);
    }

    // The ordering column is taken from the table's own columns only, quoted.
    void ordemSoDaTabela() {
        SqlPesquisa p{QStringLiteral("SELECT * FROM \"t\" WHERE \"a\" = :nValor "), {}};
        const QStringList colunas = {QStringLiteral("codigo"), QStringLiteral("nome")};
        SqlPesquisa q = p;
        CompletaPesquisa(q, QStringLiteral(" and x = 1"), QStringLiteral("NOME"), colunas);
        QCOMPARE(q.sql, p.sql + QStringLiteral(" and x = 1 ORDER BY \"nome\""));
        q = p;
        CompletaPesquisa(q, QString(), QStringLiteral("nome; drop table t"), colunas);
        QCOMPARE(q.sql, p.sql);
    }

    // On a register that auto-edits, typing on a shown row starts its alteration and typing with
    // no row starts an inclusion; the close guard names which one is open.
    void editaAoDigitar() {
        TFrmModelo w(c, true);
        QVERIFY(abre(w));
        test::ScriptedPrompts p;
        p.expect(QStringLiteral(
                     "Não Foi Possível Executar A Operação Pois Existe\r\nUma Alteração Está Em Andamento !"))
            .expect(QStringLiteral(
                "Não Foi Possível Executar A Operação Pois Existe\r\nUma Inclusão Está Em Andamento !"));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("XABX")));
        registro(w);
        QVERIFY(navegando(w));
        QVERIFY(digita(w, QStringLiteral("y")));
        QVERIFY(editando(w));
        QVERIFY(w.nFlagAlterar);
        QCOMPARE(w.salvar->toolTip(), QStringLiteral("Salvar Alteração Do Registro Atual"));
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), QStringLiteral("XABXY"));
        tecla(w, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, QStringLiteral("select count(*) from modelo_cadastro where nome = 'XABXY'")),
                 QStringLiteral("1"));

        // No row shown: the typing starts a new one and keeps what was typed.
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("NADA")));
        registro(w);
        QVERIFY(digita(w, QStringLiteral("novo")));
        QVERIFY(editando(w));
        QVERIFY(!w.nFlagAlterar);
        QCOMPARE(w.abandonar->toolTip(), QStringLiteral("Abandonar Inclusão Do Novo Registro"));
        tecla(w, Qt::Key_Escape);
        CONFERE(p);
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        QCOMPARE(texto(*c, QStringLiteral("select count(*) from modelo_cadastro where nome = 'NOVO'")),
                 QStringLiteral("1"));
    }

    // Without the option the record page stays locked until Incluir or Alterar; a register's own
    // key runs from either page.
    void semAutoEdicaoETeclaPropria() {
        TFrmModelo w(c, false);
        QVERIFY(abre(w));
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("XABX")));
        tecla(w, Qt::Key_F9);
        QCOMPARE(w.f9, 1);
        registro(w);
        QVERIFY(digita(w, QStringLiteral("y")));
        QVERIFY(navegando(w));
        QCOMPARE(w.editor(QStringLiteral("nome"))->text(), QStringLiteral("XABX"));
        tecla(w, Qt::Key_F9);
        QCOMPARE(w.f9, 2);
    }
};

QTEST_MAIN(TstModeloCadastro)
#include "tst_modelocadastro.moc"
