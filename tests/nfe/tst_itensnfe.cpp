// The item grids of the NF-e editor worked as a clerk does, over the real database: a product
// typed or looked up takes its price and the profile the NF-e rules give for the recipient, the
// quantity and the price give the total, an emptied or unknown profile is refused, the "Impostos"
// and "Outros" buttons, the new line after "Impostos", and the services grid.

#include "nfe/GradeItensNFe.h"
#include "nfe/PaginaServicosNFe.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
void Tecla(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
}
} // namespace

class TstItensNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    qint64 p3_ = 0, p5_ = 0, p7_ = 0;
    db::Connection& c() { return db_->conn(); }

    qint64 Perfil(const char* nome) {
        const QString n = S(nome);
        return n == u"P3" ? p3_ : n == u"P5" ? p5_ : n == u"P7" ? p7_ : 0;
    }
    // The cell of `campo` on row `linha` of the grid clicked, as the clerk puts the cursor there.
    static void Celula(TGradeItensNFe* g, QTableView* grade, int linha, const char* campo) {
        const QModelIndex i = grade->model()->index(linha, g->Coluna(S(campo)));
        grade->scrollTo(i);
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(i).center());
    }
    // Typed into the cell with the cursor, then Return; the cell's step runs.
    static void DigitaCelula(const QString& texto) {
        test::DigitaNoFoco(texto);
        Tecla(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList Linhas(qint64 nota, const char* p_s = "P") {
        return test::LinhasConsulta(c(),
                                    S("select coalesce(codigo_produto::text, '-'), "
                                      "coalesce(codigo_cfop::text, '-'), valor_un::numeric(14, 3), "
                                      "qtd::numeric(10, 3), valor_total::numeric(14, 2) from nota2 where "
                                      "numero = :n and p_s = :ps order by pk"),
                                    {{S("n"), nota}, {S("ps"), S(p_s)}});
    }
    // A new note with its first line, the product's code typed into it.
    std::unique_ptr<TFrmEmitirNFE> NotaComProduto(std::optional<qint64> cliente, qint64& nota,
                                                  qint64 produto = 10) {
        auto w = test::AbreEditorNFe(c());
        nota = test::NovaNotaNoEditor(*w, cliente);
        auto* g = w->PaginaProdutos->Itens;
        Celula(g, w->PaginaProdutos->GridProdutos, 0, "codigo_produto");
        DigitaCelula(QString::number(produto));
        return w;
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        for (qint64* p : {&p3_, &p5_, &p7_}) {
            test::DadosPerfilFiscal d;
            d.descricaoIcms = S("000 - TRIBUTADO INTEGRALMENTE");
            d.icms = S("18");
            *p = test::CriaPerfilFiscal(c(), 5102, d);
        }
        test::InsereProduto(c(), 10, S("CAMISA"),
                            {{S("codigo_perfil_fiscal"), p3_},
                             {S("preco_vista"), S("10.00")},
                             {S("preco_prazo"), S("12.00")},
                             {S("ncm"), S("61091000")}});
        test::InsereProduto(c(), 11, S("MEIA"), {{S("preco_vista"), S("2.499")}});
        test::InsereLinha(c(), S("servicos"),
                          {{S("codigo"), 20},
                           {S("nome"), S("CONSERTO")},
                           {S("valor"), S("50.00")},
                           {S("codigo_perfil_fiscal"), p5_},
                           {S("codigo_servico_municipio"), S("1401")}});
    }
    void cleanup() { db_.reset(); }

    // The profile of a typed product by the NF-e rules and the recipient.
    void perfilPelasRegras_data() {
        QTest::addColumn<QString>("usar");   // regras_nfe.usar_regras; "-" no rules row
        QTest::addColumn<QString>("coluna"); // the state's column set to P7
        QTest::addColumn<QString>("ie");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("cliente");
        QTest::addColumn<QString>("perfil"); // P3 the product's, P5 possui_ip, P7, "-" none
        QTest::newRow("TO with IE") << "S"
                                    << "tocantins"
                                    << "123"
                                    << "TO" << true << "P7";
        QTest::newRow("state in lower case") << "S"
                                             << "tocantins"
                                             << "123"
                                             << "to" << true << "P7";
        QTest::newRow("SP column empty") << "S"
                                         << "tocantins"
                                         << "123"
                                         << "SP" << true << "-";
        QTest::newRow("without IE") << "S"
                                    << "tocantins"
                                    << "  "
                                    << "TO" << true << "P5";
        QTest::newRow("blank state") << "S"
                                     << "tocantins"
                                     << "123"
                                     << "" << true << "P3";
        QTest::newRow("no state column") << "S"
                                         << "tocantins"
                                         << "123"
                                         << "EX" << true << "P3";
        QTest::newRow("no recipient") << "S"
                                      << "tocantins"
                                      << "123"
                                      << "TO" << false << "P5";
        QTest::newRow("rules off") << "N"
                                   << "tocantins"
                                   << "123"
                                   << "TO" << true << "P3";
        QTest::newRow("no rules row") << "-"
                                      << "tocantins"
                                      << "123"
                                      << "TO" << true << "P3";
    }
    void perfilPelasRegras() {
        QFETCH(QString, usar);
        QFETCH(QString, coluna);
        QFETCH(QString, ie);
        QFETCH(QString, estado);
        QFETCH(bool, cliente);
        QFETCH(QString, perfil);
        if (usar != u"-")
            test::InsereLinha(c(), S("regras_nfe"),
                              {{S("pk"), 1}, {S("usar_regras"), usar}, {coluna, p7_}, {S("possui_ip"), p5_}});
        const qint64 cli = test::InsereCliente(c(), S("ANA"), {{S("ie"), ie}, {S("nome_estado"), estado}});
        qint64 nota = 0;
        auto w = NotaComProduto(cliente ? std::optional<qint64>(cli) : std::nullopt, nota);
        const QString esperado =
            perfil == u"-" ? S("-") : QString::number(Perfil(perfil.toLatin1().constData()));
        QCOMPARE(Linhas(nota).value(0), S("10|%1|10.000|1.000|10.00").arg(esperado));
        // With a profile the profile step ran: the line carries the profile's ICMS.
        const QString icms =
            test::LinhasConsulta(c(), S("select coalesce(cst_icms, '-') from nota2 where numero = :n"),
                                 {{S("n"), nota}})
                .value(0);
        QCOMPARE(icms, perfil == u"-" ? S("-") : S("000"));
        if (perfil == u"-") {
            // The tax button then asks for the profile.
            test::ScriptedPrompts p;
            p.expect(S("Perfil Não Informado"));
            Celula(w->PaginaProdutos->Itens, w->PaginaProdutos->GridProdutos, 0, "impostos");
            CONFERE(p);
        }
    }

    // The price by "Tipo Pagto": the term price for "Prazo", the cash price otherwise.
    void precoPeloTipo_data() {
        QTest::addColumn<int>("descidas");
        QTest::addColumn<QString>("preco");
        QTest::newRow("Vista") << 0 << "10.000";
        QTest::newRow("Prazo") << 1 << "12.000";
        QTest::newRow("Outro") << 2 << "10.000";
    }
    void precoPeloTipo() {
        QFETCH(int, descidas);
        QFETCH(QString, preco);
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        auto w = test::AbreEditorNFe(c());
        const qint64 nota = test::NovaNotaNoEditor(*w, cli);
        w->tipo->setFocus();
        for (int i = 0; i < descidas; ++i)
            Tecla(Qt::Key_Down);
        Celula(w->PaginaProdutos->Itens, w->PaginaProdutos->GridProdutos, 0, "codigo_produto");
        DigitaCelula(S("10"));
        QCOMPARE(Linhas(nota).value(0).section(u'|', 2, 2), preco);
    }

    // Quantity 3 at 2.499 gives 7.50; the unit price typed gives its total too; and the totals of
    // the note follow.
    void quantidadeEPreco() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota, 11);
        auto* g = w->PaginaProdutos->Itens;
        auto* grade = w->PaginaProdutos->GridProdutos;
        Celula(g, grade, 0, "qtd");
        DigitaCelula(S("3"));
        QCOMPARE(Linhas(nota).value(0), S("11|-|2.499|3.000|7.50"));
        // Return went on to "Valor Total", and from there to "Perfil".
        QCOMPARE(grade->currentIndex().column(), g->Coluna(S("codigo_cfop")));
        QCOMPARE(test::LinhasConsulta(c(),
                                      S("select valor_produtos, valor_nota from nota1 where numero = :n"),
                                      {{S("n"), nota}})
                     .value(0),
                 S("7.50|7.50"));
        Celula(g, grade, 0, "valor_un");
        DigitaCelula(S("1,255"));
        QCOMPARE(Linhas(nota).value(0), S("11|-|1.255|3.000|3.76"));
        // An unreadable quantity is refused with its message and the line keeps its own.
        test::ScriptedPrompts p;
        p.expectContaining(S("Quantidade inválido"));
        Celula(g, grade, 0, "qtd");
        DigitaCelula(S("x"));
        CONFERE(p);
        QCOMPARE(Linhas(nota).value(0), S("11|-|1.255|3.000|3.76"));
    }

    // Emptying the profile asks for it, sets profile 1 without its rates and puts the cursor back
    // on "Perfil"; a profile that names none, or is not a whole number, is refused.
    void perfilDigitado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("perfil"); // "1", "-" none, "P3" kept
        QTest::newRow("emptied") << ""
                                 << "Favor Informar o Perfil"
                                 << "1";
        QTest::newRow("unknown") << "999"
                                 << "Perfil Não Encontrado !"
                                 << "-";
        QTest::newRow("not whole") << "1,5"
                                   << "Perfil Não Encontrado !"
                                   << "P3";
    }
    void perfilDigitado() {
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, perfil);
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota);
        auto* g = w->PaginaProdutos->Itens;
        auto* grade = w->PaginaProdutos->GridProdutos;
        Celula(g, grade, 0, "codigo_cfop");
        test::ScriptedPrompts p;
        p.expect(mensagem);
        // What was there replaced: a key opens the cell, Backspace empties it.
        test::DigitaNoFoco(S("0"));
        Tecla(Qt::Key_Backspace);
        DigitaCelula(texto);
        CONFERE(p);
        const QString esperado = perfil == u"P3" ? QString::number(p3_) : perfil;
        QCOMPARE(Linhas(nota).value(0).section(u'|', 1, 1), esperado);
        // The profile's rates stay as the product's profile gave them.
        QCOMPARE(test::LinhasConsulta(c(), S("select icms from nota2 where numero = :n"), {{S("n"), nota}})
                     .value(0),
                 S("18.00"));
        QCOMPARE(grade->currentIndex().column(), g->Coluna(S("codigo_cfop")));
    }

    void perfilValido() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        test::DadosPerfilFiscal d;
        d.descricaoIcms = S("020 - COM REDUÇÃO DE BASE DE CÁLCULO");
        d.icms = S("12");
        const qint64 outro = test::CriaPerfilFiscal(c(), 6102, d);
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota);
        Celula(w->PaginaProdutos->Itens, w->PaginaProdutos->GridProdutos, 0, "codigo_cfop");
        test::DigitaNoFoco(S("0"));
        Tecla(Qt::Key_Backspace);
        DigitaCelula(QString::number(outro));
        QCOMPARE(
            test::LinhasConsulta(c(),
                                 S("select codigo_cfop, cfop::int, cst_icms, icms, valor_icms from nota2 "
                                   "where numero = :n"),
                                 {{S("n"), nota}})
                .value(0),
            S("%1|6102|020|12.00|0.00").arg(outro));
    }

    // A code that names no product or service empties the line and says so.
    void naoEncontrados() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        auto w = test::AbreEditorNFe(c());
        const qint64 nota = test::NovaNotaNoEditor(*w, cli);
        {
            test::ScriptedPrompts p;
            p.expect(S("Produto não Encontrado"));
            Celula(w->PaginaProdutos->Itens, w->PaginaProdutos->GridProdutos, 0, "codigo_produto");
            DigitaCelula(S("999"));
            CONFERE(p);
        }
        QCOMPARE(Linhas(nota).value(0).section(u'|', 0, 1), S("-|-"));
        QVERIFY(QApplication::focusWidget() != w->PaginaProdutos->GridProdutos); // the cell open again
        Tecla(Qt::Key_Escape);
        test::ClicaAba(w->paginas, S("Serviços"));
        auto* s = w->PaginaServicos;
        QTest::keyClick(s->incluir_servico, Qt::Key_F2);
        QTRY_COMPARE(Linhas(nota, "S").size(), 1);
        test::ScriptedPrompts p;
        p.expect(S("Serviço não Encontrado"));
        DigitaCelula(S("999"));
        CONFERE(p);
        QCOMPARE(Linhas(nota, "S").value(0).section(u'|', 0, 1), S("-|-"));
    }

    // Leaving the "Impostos" column of a product line appends a new empty line.
    void novaLinhaAposImpostos() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota);
        auto* grade = w->PaginaProdutos->GridProdutos;
        auto* g = w->PaginaProdutos->Itens;
        w->ImpostosNFe = [](TFrmEmitirNFE&, qint64, bool) { return false; };
        Celula(g, grade, 0, "impostos");
        Tecla(Qt::Key_Right);
        QTRY_COMPARE(Linhas(nota).size(), 2);
        QCOMPARE(Linhas(nota).value(1).section(u'|', 0, 0), S("-"));
    }

    // "Impostos" opens the tax dialog on the line, allowed to change it in the editing mode;
    // confirmed, the line is read again and the totals follow. "Outros" outside the editing mode
    // says how to get there.
    void botoesDaLinha() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota);
        auto* grade = w->PaginaProdutos->GridProdutos;
        auto* g = w->PaginaProdutos->Itens;
        QList<std::pair<qint64, bool>> impostos;
        w->ImpostosNFe = [&](TFrmEmitirNFE& j, qint64 pk, bool permite) {
            impostos.append({pk, permite});
            j.Registro().Conexao().exec(S("update nota2 set valor_subs = 5, base_subs = 20, cst_icms = '090' "
                                          "where pk = :p"),
                                        {{S("p"), pk}});
            return true;
        };
        QList<qint64> outros;
        w->OutrosNFe = [&](TFrmEmitirNFE&, qint64 pk) {
            outros << pk;
            return false;
        };
        const qint64 pk = *g->LinhaAtual();
        Celula(g, grade, 0, "impostos");
        QCOMPARE(impostos, (QList<std::pair<qint64, bool>>{{pk, true}}));
        QCOMPARE(test::LinhasConsulta(c(), S("select icms_subs, valor_nota from nota1 where numero = :n"),
                                      {{S("n"), nota}})
                     .value(0),
                 S("5.00|15.00"));
        Celula(g, grade, 0, "outros");
        QCOMPARE(outros, QList<qint64>{pk});
        // The services grid's "Impostos" opens nothing.
        test::ClicaAba(w->paginas, S("Serviços"));
        QTest::keyClick(w->PaginaServicos->incluir_servico, Qt::Key_F2);
        QTRY_COMPARE(Linhas(nota, "S").size(), 1);
        Tecla(Qt::Key_Escape);
        Celula(w->PaginaServicos->Itens, w->PaginaServicos->cxGridServicos, 0, "impostos");
        QCOMPARE(impostos.size(), 1);
        // Browsing the stored note: the dialog may change nothing, "Outros" refuses.
        w.reset();
        auto v = test::AbreEditorNFe(c());
        v->AbreNota(nota);
        v->ImpostosNFe = [&](TFrmEmitirNFE&, qint64 p, bool permite) {
            impostos.append({p, permite});
            return false;
        };
        test::ClicaAba(v->paginas, S("Produtos"));
        Celula(v->PaginaProdutos->Itens, v->PaginaProdutos->GridProdutos, 0, "impostos");
        QCOMPARE(impostos.value(1), (std::pair<qint64, bool>{pk, false}));
        test::ScriptedPrompts p;
        p.expect(S("A Nota não está em modo de Edição, para altera-la clique no botão alterar primeiro!"));
        Celula(v->PaginaProdutos->Itens, v->PaginaProdutos->GridProdutos, 0, "outros");
        CONFERE(p);
    }

    // The product lookup wants a recipient first; with one, the chosen product fills the line.
    void pesquisaDoProduto() {
        auto w = test::AbreEditorNFe(c());
        const qint64 nota = test::NovaNotaNoEditor(*w, std::nullopt);
        auto* grade = w->PaginaProdutos->GridProdutos;
        auto* g = w->PaginaProdutos->Itens;
        {
            test::ScriptedPrompts p;
            p.expect(S("Favor Selecione um Cliente"));
            Celula(g, grade, 0, "codigo_produto");
            Tecla(Qt::Key_F6);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w->codigo_cliente);
        }
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        test::DigitaNoFoco(QString::number(cli));
        Tecla(Qt::Key_Tab);
        Celula(g, grade, 0, "codigo_produto");
        QString titulo;
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("CAMISA"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De "));
        QCOMPARE(Linhas(nota).value(0), S("10|%1|10.000|1.000|10.00").arg(p3_));
    }

    // The CEST and the profile by their lookups; moving onto "Valor Total" goes on to "Perfil",
    // open for typing.
    void pesquisasDaLinha() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        qint64 nota = 0;
        auto w = NotaComProduto(cli, nota);
        auto* grade = w->PaginaProdutos->GridProdutos;
        auto* g = w->PaginaProdutos->Itens;
        Celula(g, grade, 0, "cest");
        QString titulo, linhas;
        QVERIFY(test::NaPesquisa(
            false, [&] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                auto& a = static_cast<TFrmPesquisaAvancada&>(j);
                linhas = a.CampoPesquisa->currentText();
                QTest::keyClicks(j.ChavePesquisa, S("0100100"));
                a.ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo, S("Pesquisa De CEST"));
        QCOMPARE(linhas, S("CEST"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QCOMPARE(test::LinhasConsulta(c(), S("select cest from nota2 where numero = :n"), {{S("n"), nota}})
                     .value(0),
                 S("0100100"));
        test::DadosPerfilFiscal d;
        d.descricaoCfop = S("REMESSA PARA CONSERTO");
        d.icms = S("7");
        const qint64 remessa = test::CriaPerfilFiscal(c(), 5915, d);
        Celula(g, grade, 0, "codigo_cfop");
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     QTest::keyClicks(j.ChavePesquisa, S("REMESSA"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(test::LinhasConsulta(c(),
                                      S("select codigo_cfop, cfop::int, icms from nota2 where numero = :n"),
                                      {{S("n"), nota}})
                     .value(0),
                 S("%1|5915|7.00").arg(remessa));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Celula(g, grade, 0, "valor_total");
        QCoreApplication::processEvents();
        QCOMPARE(grade->currentIndex().column(), g->Coluna(S("codigo_cfop")));
        QVERIFY(QApplication::focusWidget() != grade && grade->isAncestorOf(QApplication::focusWidget()));
    }

    // Services: F2 appends a line with unit "SV" and opens its code, the service typed fills it
    // with its municipal code and the totals follow; F3 asks before deleting it.
    void servicos() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        auto w = test::AbreEditorNFe(c());
        const qint64 nota = test::NovaNotaNoEditor(*w, cli);
        test::ClicaAba(w->paginas, S("Serviços"));
        QTest::keyClick(w->PaginaServicos->incluir_servico, Qt::Key_F2);
        QTRY_COMPARE(Linhas(nota, "S").size(), 1);
        DigitaCelula(S("20"));
        QCOMPARE(Linhas(nota, "S").value(0), S("20|%1|50.000|1.000|50.00").arg(p5_));
        QCOMPARE(test::LinhasConsulta(
                     c(), S("select un, codigo_servico, cst_icms, valor_ipi from nota2 where p_s = 'S'"))
                     .value(0),
                 S("SV|1401|000|0.00"));
        Celula(w->PaginaServicos->Itens, w->PaginaServicos->cxGridServicos, 0, "qtd");
        DigitaCelula(S("2"));
        QCOMPARE(
            test::LinhasConsulta(c(),
                                 S("select valor_servicos, base_iss, valor_produtos, valor_nota from nota1 "
                                   "where numero = :n"),
                                 {{S("n"), nota}})
                .value(0),
            S("100.00|100.00|0.00|100.00"));
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Excluir Este Serviço ?"), ui::PromptAnswer::No);
            Tecla(Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(Linhas(nota, "S").size(), 1);
        test::ScriptedPrompts p;
        p.expect(S("Deseja Excluir Este Serviço ?"), ui::PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(Linhas(nota, "S").size(), 0);
        QCOMPARE(test::LinhasConsulta(c(), S("select valor_servicos from nota1 where numero = :n"),
                                      {{S("n"), nota}})
                     .value(0),
                 S("0.00"));
    }
};

QTEST_MAIN(TstItensNFe)
#include "tst_itensnfe.moc"
