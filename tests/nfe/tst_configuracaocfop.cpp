// The tax-profile register over the real database, driven through keys: its four choice lists
// and the codes they store, the CFOP typed or looked up, the ICMS-or-ISSQN switch, the codes a
// blank list keeps and the codes a new profile must have.

#include "nfe/ListasPerfilFiscal.h"
#include "nfe/UFrmConfiguracaoCFOP.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test::cadastro;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

class TstConfiguracaoCfop : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    std::unique_ptr<TFrmConfiguracaoCFOP> w;
    qint64 perfil = 0;

    QString coluna(const QString& col) {
        return texto(
            *c, S("select coalesce(") + col + S("::text, '<nulo>') from configuracao_cfop where codigo = :p"),
            {{S("p"), perfil}});
    }
    // Return moves the focus field by field until it reaches `alvo`.
    bool vaiPara(QWidget* alvo) {
        for (int i = 0; i < 25 && QApplication::focusWidget() != alvo; ++i)
            tecla(*w, Qt::Key_Return);
        return QApplication::focusWidget() == alvo;
    }
    // The focused list's entry that starts with `inicio`, reached with Home and Down.
    bool escolhe(QComboBox* lista, const QString& inicio) {
        if (QApplication::focusWidget() != lista)
            return false;
        QTest::keyClick(lista, Qt::Key_Home);
        for (int i = 0; i < lista->count() && !lista->currentText().startsWith(inicio); ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        return lista->currentText().startsWith(inicio);
    }
    void alteraPerfil() {
        QVERIFY(pesquisa(*w, S("Codigo"), QString::number(perfil)));
        tecla(*w, Qt::Key_F4);
        QVERIFY(editando(*w));
    }
    bool ehIcms() const {
        for (const char* campo : {"icms", "reducao", "icms_subst", "porc_subst", "p_credsn"})
            if (!w->editor(S(campo))->isEnabled())
                return false;
        return !w->editor(S("issqn"))->isEnabled();
    }
    bool ehIssqn() const {
        for (const char* campo : {"icms", "reducao", "icms_subst", "porc_subst", "p_credsn"})
            if (w->editor(S(campo))->isEnabled())
                return false;
        return w->editor(S("issqn"))->isEnabled();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->execBatch(S("delete from regras_nfe; delete from conversao_cfop; delete from cfop; "
                       "delete from cenq_ipi"));
        test::CriaCfop(*c, 5102, S("VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"));
        test::CriaCfop(*c, 5933, S("PRESTACAO DE SERVICO TRIBUTADO PELO ISSQN"));
        test::DadosPerfilFiscal d;
        d.descricaoCfop = S("VENDA");
        d.descricaoIcms = S("000 - TRIBUTADO INTEGRALMENTE");
        perfil = test::CriaPerfilFiscal(*c, 5102, d);
        c->exec(S("update configuracao_cfop set cst_issqn = '2', descricao_issqn = '2 - SUBSTITUTA' "
                  "where codigo = :p"),
                {{S("p"), perfil}});
        w = std::make_unique<TFrmConfiguracaoCFOP>(nullptr, c);
        QVERIFY(abre(*w));
    }
    void cleanup() {
        w.reset();
        tdb.reset();
    }

    // The lists hold their entries in order, captioned as the register shows them.
    void listas_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<int>("entradas");
        QTest::addColumn<QString>("primeira");
        QTest::addColumn<QString>("ultima");
        QTest::newRow("icms") << "descricao_icms"
                              << "CST ICMS" << 21 << S("000 - TRIBUTADO INTEGRALMENTE") << S("900 - OUTROS");
        QTest::newRow("ipi") << "descricao_ipi"
                             << "CST IPI" << 14 << S("00 - ENTRADA COM RECUPERAÇÃO DE CRÉDITO")
                             << S("99 - OUTRAS SAÍDAS");
        QTest::newRow("pis") << "descricao_pis"
                             << "CST PIS " << 33 << S("01 - Operação Tributável com Alíquota Básica")
                             << S("99 - Outras Operações");
        QTest::newRow("cofins") << "descricao_cofins"
                                << "CST COFINS " << 33 << S("01 - Operação Tributável com Alíquota Básica")
                                << S("99 - Outras Operações");
        QTest::newRow("issqn") << "descricao_issqn"
                               << "CST ISSQN" << 4 << S("0 - Normal") << S("3 - Isenta");
    }
    void listas() {
        QFETCH(QString, coluna);
        QFETCH(QString, rotulo);
        QFETCH(int, entradas);
        QFETCH(QString, primeira);
        QFETCH(QString, ultima);
        QComboBox* l = w->lookup(coluna);
        QCOMPARE(l->count(), entradas);
        QCOMPARE(l->itemText(0), primeira);
        QCOMPARE(l->itemText(entradas - 1), ultima);
        QCOMPARE(w->PaginaCadastro->findChild<QLabel*>(S("lbl") + coluna)->text(), rotulo);
        // Every entry is its code, " - " and a description, the codes ascending.
        for (int i = 1; i < entradas; ++i)
            QVERIFY2(l->itemText(i - 1).section(S(" - "), 0, 0) < l->itemText(i).section(S(" - "), 0, 0),
                     qPrintable(l->itemText(i)));
    }

    // A chosen entry is stored in upper case and its leading characters as the code: three for
    // ICMS, two and a blank for IPI, PIS and COFINS, one for ISSQN. Shown again, the list stands
    // on the entry (a dash outside the connection's characters included).
    void codigosGravados_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("icms") << "descricao_icms"
                              << "101"
                              << "cst_icms"
                              << "101" << S("101 - TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO");
        QTest::newRow("ipi") << "descricao_ipi"
                             << "50"
                             << "cst_ipi"
                             << "50 " << S("50 - SAÍDA TRIBUTADA");
        QTest::newRow("pis") << "descricao_pis"
                             << "01"
                             << "cst_pis"
                             << "01 " << S("01 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA");
        QTest::newRow("cofins com travessão")
            << "descricao_cofins"
            << "51"
            << "cst_cofins"
            << "51 "
            << S("51 - OPERAÇÃO COM DIREITO A CRÉDITO - VINCULADA EXCLUSIVAMENTE A RECEITA NÃO TRIBUTADA NO "
                 "MERCADO INTERNO");
        QTest::newRow("issqn") << "descricao_issqn"
                               << "1"
                               << "cst_issqn"
                               << "1" << S("1 - RETIDA");
    }
    void codigosGravados() {
        QFETCH(QString, coluna);
        QFETCH(QString, inicio);
        QFETCH(QString, cst);
        QFETCH(QString, codigo);
        QFETCH(QString, descricao);
        alteraPerfil();
        QComboBox* l = w->lookup(coluna);
        QVERIFY(vaiPara(l));
        QVERIFY(escolhe(l, inicio));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(this->coluna(cst), codigo);
        QCOMPARE(this->coluna(coluna), descricao);
        w->close();
        w = std::make_unique<TFrmConfiguracaoCFOP>(nullptr, c);
        QVERIFY(abre(*w));
        QVERIFY(pesquisa(*w, S("Codigo"), QString::number(perfil)));
        QVERIFY(w->lookup(coluna)->currentText().startsWith(inicio + S(" - ")));
    }

    // Choosing an ISSQN entry empties the ICMS list and makes the profile an ISSQN one; saved,
    // the emptied list's description is empty and its code stays as it was. The other way round
    // alike.
    void listaEmBrancoGuardaCodigo() {
        alteraPerfil();
        QVERIFY(vaiPara(w->CST_ISSQN));
        QVERIFY(escolhe(w->CST_ISSQN, S("1")));
        QCOMPARE(w->CST_ICMS->currentIndex(), -1);
        QVERIFY(ehIssqn());
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(coluna(S("cst_icms")), S("000"));
        QCOMPARE(coluna(S("descricao_icms")), S("<nulo>"));
        QCOMPARE(coluna(S("cst_issqn")), S("1"));

        tecla(*w, Qt::Key_F4);
        QVERIFY(vaiPara(w->CST_ICMS));
        QVERIFY(escolhe(w->CST_ICMS, S("040")));
        QCOMPARE(w->CST_ISSQN->currentIndex(), -1);
        QVERIFY(ehIcms());
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(coluna(S("cst_icms")), S("040"));
        QCOMPARE(coluna(S("descricao_icms")), S("040 - ISENTA"));
        QCOMPARE(coluna(S("cst_issqn")), S("1"));
        QCOMPARE(coluna(S("descricao_issqn")), S("<nulo>"));

        // Abandoned, the switch leaves the row as it was.
        tecla(*w, Qt::Key_F4);
        QVERIFY(vaiPara(w->CST_ISSQN));
        QVERIFY(escolhe(w->CST_ISSQN, S("3")));
        tecla(*w, Qt::Key_F8);
        QCOMPARE(w->CST_ICMS->currentText(), S("040 - ISENTA"));
        QCOMPARE(w->CST_ISSQN->currentIndex(), -1);
        QCOMPARE(coluna(S("descricao_icms")), S("040 - ISENTA"));
    }

    // A CFOP typed while editing is looked up in the CFOP table: found, its description is taken
    // and the ICMS list gets the focus; not found, the field is emptied and keeps the focus.
    void cfopDigitado_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("cfop");
        QTest::addColumn<QString>("descricao");
        QTest::newRow("encontrado") << "5933"
                                    << ""
                                    << "5933"
                                    << "PRESTACAO DE SERVICO TRIBUTADO PELO ISSQN";
        QTest::newRow("não encontrado") << "9999" << S("CFOP não encontrado!") << ""
                                        << "VENDA";
    }
    void cfopDigitado() {
        QFETCH(QString, digitado);
        QFETCH(QString, aviso);
        QFETCH(QString, cfop);
        QFETCH(QString, descricao);
        alteraPerfil();
        QCOMPARE(QApplication::focusWidget(), w->CFOP);
        QTest::keyClick(w->CFOP, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(digita(*w, digitado));
        test::ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expect(aviso);
        tecla(*w, Qt::Key_Return);
        CONFERE(p);
        QCOMPARE(w->CFOP->text(), cfop);
        QCOMPARE(w->editor(S("Descricao_CFOP"))->text(), descricao);
        QCOMPARE(QApplication::focusWidget(), aviso.isEmpty() ? static_cast<QWidget*>(w->CST_ICMS) : w->CFOP);
    }

    // The CFOP's lookup fills the code and its description; outside an edit it does not open.
    void pesquisaDeCfop() {
        QVERIFY(!test::naPesquisa([&] { w->CFOPBotao->click(); }, [](TFrmPesquisaComum&) {}));
        alteraPerfil();
        QString titulo;
        QVERIFY(test::naPesquisa([&] { w->CFOPBotao->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("PRESTACAO"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa de CFOP"));
        QCOMPARE(w->CFOP->text(), S("5933"));
        QCOMPARE(w->editor(S("Descricao_CFOP"))->text(), S("PRESTACAO DE SERVICO TRIBUTADO PELO ISSQN"));
        QVERIFY(abre(*w));
        tecla(*w, Qt::Key_F7);
        QCOMPARE(coluna(S("cfop")), S("5933"));
    }

    // The IPI framing code comes from its lookup (the table holds what the installation loaded).
    void enquadramentoIpi() {
        c->exec(S("insert into cenq_ipi (cenq, grupo_cst, descricao) values ('999', 'OUTROS', "
                  "'TRIBUTACAO NORMAL IPI')"));
        alteraPerfil();
        QString titulo;
        QVERIFY(test::naPesquisa([&] { w->cEnqIPIBotao->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("TRIB"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De Enquadramento do IPI"));
        QCOMPARE(w->cEnqIPI->text(), S("999"));
        QVERIFY(abre(*w));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(coluna(S("cenq_ipi")), S("999"));
    }

    // A new profile needs the four codes the columns require: each missing one is named by its
    // list, which takes the focus, and nothing is saved until the last is chosen. Its rates
    // start at zero.
    void novoPerfilPedeOsQuatroCodigos() {
        const QString antes = texto(*c, S("select count(*) from configuracao_cfop"));
        tecla(*w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w->CFOP);
        QCOMPARE(w->editor(S("icms"))->text(), S("0,00"));
        QVERIFY(digita(*w, S("5102")));
        tecla(*w, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->CST_ICMS);
        const struct {
            QComboBox* lista;
            const char* inicio;
            const char* aviso;
        } passos[] = {{w->CST_ICMS, "102", "Informe o CST de ICMS"},
                      {w->CST_IPI, "99", "Informe o CST de IPI"},
                      {w->CST_PIS, "49", "Informe o CST de PIS"},
                      {w->CST_COFINS, "49", "Informe o CST de COFINS"}};
        for (const auto& passo : passos) {
            test::ScriptedPrompts p;
            p.expect(S(passo.aviso));
            tecla(*w, Qt::Key_F7);
            CONFERE(p);
            QVERIFY(editando(*w));
            QCOMPARE(texto(*c, S("select count(*) from configuracao_cfop")), antes);
            QVERIFY(escolhe(passo.lista, S(passo.inicio)));
        }
        QVERIFY(ehIcms()); // the ISSQN rate, disabled, is still saved as it shows
        QVERIFY(vaiPara(w->editor(S("icms"))));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(digita(*w, S("1,25")));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        perfil = texto(*c, S("select max(codigo) from configuracao_cfop")).toLongLong();
        QCOMPARE(
            texto(*c,
                  S("select cfop || '|' || descricao_cfop || '|' || cst_icms || '|' || cst_ipi || '|' || "
                    "cst_pis || '|' || cst_cofins || '|' || icms || '|' || pis || '|' || reducao || '|' || "
                    "coalesce(cst_issqn, '<nulo>') || '|' || coalesce(issqn::text, '<nulo>') from "
                    "configuracao_cfop "
                    "where codigo = :p"),
                  {{S("p"), perfil}}),
            S("5102|VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS|102|99 |49 |49 "
              "|1.25|0.00|0.00|<nulo>|0.00"));
    }

    // A profile without a CFOP counts as no row shown: neither altered nor deleted.
    void perfilSemCfop() {
        const qint64 semCfop = test::CriaPerfilFiscal(*c, 0);
        c->exec(S("update configuracao_cfop set cfop = null where codigo = :p"), {{S("p"), semCfop}});
        QVERIFY(pesquisa(*w, S("Codigo"), QString::number(semCfop)));
        QCOMPARE(w->GridTable->rowCount(), 1);
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
            .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
        tecla(*w, Qt::Key_F4);
        QVERIFY(navegando(*w));
        tecla(*w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(
            texto(*c, S("select count(*) from configuracao_cfop where codigo = :p"), {{S("p"), semCfop}}),
            S("1"));
    }

    // The register's captions, and the close refused while a profile is edited.
    void janela() {
        QCOMPARE(w->windowTitle(), S("Configuração de CFOP"));
        QCOMPARE(w->CampoPesquisa->itemText(2), S("Descricao Cfop"));
        for (const char* r : {"Redução ICMS", "Redução ICMS Substituição", "Substituição Tributária",
                              " % Créd. Simples Nacional", "MVA Ajustado", "Cód. Enq. do IPI"}) {
            bool achou = false;
            for (QLabel* l : w->PaginaCadastro->findChildren<QLabel*>())
                achou = achou || l->text() == S(r);
            QVERIFY2(achou, r);
        }
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
            .expect(
                S("Não Foi Possível Executar A Operação Pois Existe\r\nUma Alteração Está Em Andamento !"));
        tecla(*w, Qt::Key_F4);
        tecla(*w, Qt::Key_F6); // back to the search page
        alteraPerfil();
        QVERIFY(!w->close());
        CONFERE(p);
    }
};

QTEST_MAIN(TstConfiguracaoCfop)
#include "tst_configuracaocfop.moc"
