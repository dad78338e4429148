// The supplier register over the real database: its CNPJ with a point before the four-digit
// group, the Cnpj search, and the page "Financeiro" with its three sub-pages.

#include "parties/CadastroFornecedores.h"
#include "parties/FinanceiroFornecedor.h"
#include "parties/uFrmCadastroFornecedores.h"
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "tests/parties/ApoioCadastrosParceiros.h"

#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

class TstCadastroFornecedores : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmCadastroFornecedores> w;

    bool financeiroHabilitado() const {
        return w->Paginas->isTabEnabled(w->Paginas->indexOf(w->PaginaFinanceiro));
    }
    // The values of a column over the rows the financial page shows.
    QStringList contas(const char* campo) {
        QStringList l;
        const int f = w->PaginaFinanceiro->ContasPagas->fieldIndex(QLatin1String(campo));
        for (int r = 0; r < w->PaginaFinanceiro->ContasPagas->rowCount(); ++r)
            l << w->PaginaFinanceiro->ContasPagas->text(r, f);
        return l;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        w = std::make_unique<TFrmCadastroFornecedores>(nullptr, c);
        QVERIFY(abre(*w));
    }
    void cleanup() {
        w.reset();
        tdb.reset();
        Clock::release();
    }

    void cnpjDaPesquisa_data() {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("14 dígitos") << S("12345678000195") << S("12.345.678.0001-95");
        QTest::newRow("curta") << S("1234") << S("12.34..-");
        QTest::newRow("com pontos") << S("12.345.678") << S("12..34.5.6.78-");
    }
    void cnpjDaPesquisa() {
        QFETCH(QString, chave);
        QFETCH(QString, esperado);
        QCOMPARE(CnpjPesquisaFornecedor(chave), esperado);
    }

    // Typed through the mask, the CNPJ is stored with points after the second, fifth and eighth
    // digits and a dash before the last two; the e-mail is typed in lower case.
    void inclusaoComCnpj() {
        QCOMPARE(w->windowTitle(), S("Cadastro De Fornecedores"));
        QCOMPARE(w->pos(), QPoint(0, 0));
        QVERIFY(!financeiroHabilitado());
        tecla(*w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w->editor(S("cnpj")));
        QVERIFY(digita(*w, S("12345678000195")));
        QCOMPARE(w->editor(S("cnpj"))->text(), S("12.345.678.0001-95"));
        QVERIFY(!financeiroHabilitado());
        w->editor(S("nome"))->setFocus();
        QVERIFY(digita(*w, S("distribuidora")));
        w->editor(S("email"))->setFocus();
        QVERIFY(digita(*w, S("Vendas@Dist.COM")));
        w->editor(S("cep"))->setFocus();
        w->editor(S("cep"))->home(false);
        QVERIFY(digita(*w, S("01310100")));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(texto(*c, S("select concat_ws('|', cnpj, nome, email, cep) from fornecedores")),
                 S("12.345.678.0001-95|DISTRIBUIDORA|vendas@dist.com|01310-100"));
        // Alter focuses the CNPJ too.
        tecla(*w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w->editor(S("cnpj")));
        tecla(*w, Qt::Key_F8);
    }

    // The Cnpj search takes the 14 digits and finds the suppliers typed through this register; an
    // imported supplier with bare digits is not found that way. Financeiro follows the result.
    void pesquisaCnpj_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QStringList>("nomes");
        QTest::newRow("cnpj digitado") << S("Cnpj") << S("12345678000195") << QStringList{S("DIGITADO")};
        QTest::newRow("cnpj importado não") << S("Cnpj") << S("99888777000166") << QStringList{};
        QTest::newRow("cnpj com a barra não") << S("Cnpj") << S("12.345.678/0001-95") << QStringList{};
        QTest::newRow("nome começa") << S("Nome") << S("DI") << QStringList{S("DIGITADO")};
        QTest::newRow("nome nada") << S("Nome") << S("XX") << QStringList{};
    }
    void pesquisaCnpj() {
        QFETCH(QString, coluna);
        QFETCH(QString, chave);
        QFETCH(QStringList, nomes);
        test::CriaFornecedor(*c, S("DIGITADO"), S("12.345.678.0001-95"));
        test::CriaFornecedor(*c, S("IMPORTADO"), S("99888777000166"));
        QVERIFY(pesquisa(*w, coluna, chave));
        QCOMPARE(coluna_(), nomes);
        QCOMPARE(financeiroHabilitado(), !nomes.isEmpty());
    }

    // The three sub-pages: payments not reversed, every bill not paid, and those past due.
    void financeiro() {
        const qint64 f = test::CriaFornecedor(*c, S("ATACADO"), S("11.222.333.0001-81"));
        const qint64 outro = test::CriaFornecedor(*c, S("OUTRO"));
        const db::Params p = {{S("f"), f}, {S("o"), outro}};
        c->exec(S("insert into pagamentos1 (codigo_fornecedor, data, total, historico, estornado) values "
                  "(:f, '2026-02-01', 100, 'PAGO', 'N'), (:f, '2026-02-02', 50, 'ESTORNADO', 'S'), "
                  "(:o, '2026-02-03', 70, 'DE OUTRO', 'N')"),
                p);
        c->exec(
            S("insert into pagar (codigo_fornecedor, documento, emissao, vencimento, valor, pago) values "
              "(:f, 1, '2026-01-01', '2026-02-01', 10, 'N'), (:f, 2, '2026-01-01', '2099-01-01', 20, 'N'), "
              "(:f, 3, '2026-01-01', '2026-01-10', 30, 'S'), (:o, 4, '2026-01-01', '2026-01-10', 40, 'N')"),
            p);
        QVERIFY(pesquisa(*w, S("Nome"), S("ATA")));
        QVERIFY(financeiroHabilitado());
        w->Paginas->setCurrentWidget(w->PaginaFinanceiro);
        QTabWidget* sub = w->PaginaFinanceiro->ControlContasPagas;
        QCOMPARE(sub->currentIndex(), 0);
        QCOMPARE(contas("historico"), QStringList{S("PAGO")});
        QCOMPARE(w->PaginaFinanceiro->GridPagas->model()->headerData(2, Qt::Horizontal).toString(),
                 S("Data Pagamento"));
        sub->setCurrentIndex(1);
        QCOMPARE(contas("documento"), (QStringList{S("1"), S("2")}));
        QCOMPARE(w->PaginaFinanceiro->GridAPagar->model()->headerData(3, Qt::Horizontal).toString(),
                 S("Valor R$"));
        sub->setCurrentIndex(2);
        QCOMPARE(contas("documento"), QStringList{S("1")});
        // Back on the page after another sub-page: the first one, loaded again.
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        w->Paginas->setCurrentWidget(w->PaginaFinanceiro);
        QCOMPARE(sub->currentIndex(), 0);
        QCOMPARE(contas("historico"), QStringList{S("PAGO")});
        // A double click on a financial row shows the record page.
        QTableView* g = w->PaginaFinanceiro->GridPagas;
        const QRect r = g->visualRect(g->model()->index(0, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(w->Paginas->currentWidget(), w->PaginaCadastro);
        // While the supplier is altered the page is locked.
        tecla(*w, Qt::Key_F4);
        QVERIFY(!financeiroHabilitado());
        tecla(*w, Qt::Key_F8);
        QVERIFY(financeiroHabilitado());
        // A supplier with payments cannot be deleted.
        test::ScriptedPrompts pr;
        pr.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expect(S("Não É Possível Excluir Este Registro !"));
        tecla(*w, Qt::Key_F3);
        CONFERE(pr);
        QCOMPARE(texto(*c, S("select count(*) from fornecedores")), S("2"));
        // One without is deleted.
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        QVERIFY(pesquisa(*w, S("Nome"), S("OUTRO")));
        c->exec(S("delete from pagamentos1 where codigo_fornecedor = :o"), {{S("o"), outro}});
        test::ScriptedPrompts pr2;
        pr2.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(*w, Qt::Key_F3);
        CONFERE(pr2);
        QCOMPARE(texto(*c, S("select string_agg(nome, ',') from fornecedores")), S("ATACADO"));
        QVERIFY(!financeiroHabilitado());
    }

private:
    QStringList coluna_() { return coluna(*w, S("nome")); }
};

QTEST_MAIN(TstCadastroFornecedores)
#include "tst_cadastrofornecedores.moc"
