#include "seed/InserindoDadosNasTabelas.h"
#include "startup/IndicesAtualizacao.h"
#include "startup/Sondagens.h"
#include "startup/TabelasAtualizacao.h"
#include "startup/uFrmSplash.h"
#include "tests/startup/ApoioPartida.h"
#include "tests/support/ScriptedPrompts.h"

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <thread>

using namespace tulvar;
using namespace tulvar::startup;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Tables the upgrade makes outside its list of tables: the bank accounts' totals of entries.
constexpr int kTabelasAlemDaLista = 1;

// The fixture of probe `n`: a current schema for station 5 lacking exactly what probe n looks for.
void quebraSondagem(db::Connection& c, int n) {
    switch (n) {
    case 1:
        c.exec(QStringLiteral("ALTER TABLE nota_volumes DROP CONSTRAINT new_nota_volumes_numero_fkey"));
        break;
    case 2:
        c.exec(
            QStringLiteral("ALTER TABLE produtos_estoque ADD CONSTRAINT produtos_estoque_codigo_produto_fkey "
                           "FOREIGN KEY (codigo_produto) REFERENCES produtos(codigo)"));
        break;
    case 3:
        c.exec(QStringLiteral("ALTER TABLE produto_grade ALTER COLUMN qtd TYPE INTEGER"));
        break;
    case 4:
        c.exec(QStringLiteral("CREATE TABLE tmpvendas2_5 (pk serial primary key, valor_un numeric(14,2))"));
        break;
    case 5:
        c.exec(QStringLiteral("DROP TABLE importacao_boletos"));
        break;
    case 6:
        c.exec(QStringLiteral("ALTER TABLE inventario_periodico DROP COLUMN custo"));
        break;
    case 7:
        c.exec(QStringLiteral("CREATE TABLE tmpvendas1_5 (numero serial primary key, total numeric(14,2))"));
        break;
    case 8:
        c.exec(QStringLiteral("ALTER TABLE produtos ALTER COLUMN un DROP DEFAULT"));
        break;
    case 9:
        c.exec(QStringLiteral("ALTER TABLE orcamentos1 DROP COLUMN estoque_reservado"));
        break;
    case 10:
        c.exec(QStringLiteral("ALTER TABLE importapedidos_nfe DROP COLUMN estacao"));
        break;
    case 11:
        c.exec(QStringLiteral("ALTER TABLE entrad1 DROP COLUMN chave_nfe"));
        break;
    case 12:
        c.exec(QStringLiteral("ALTER TABLE confereentradas DROP COLUMN pk_matriz"));
        break;
    case 13:
        c.exec(QStringLiteral("DROP TRIGGER lancamentos_banco_totais ON lancamentos_banco"));
        break;
    }
}

} // namespace

class TstPartida : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void estacao_data() {
        QTest::addColumn<QString>("lido");
        QTest::addColumn<QString>("estacao");
        QTest::newRow("plain") << "1"
                               << "1";
        QTest::newRow("blanks around") << " 3 "
                                       << "3";
        QTest::newRow("tab") << "\t12\n"
                             << "12";
        QTest::newRow("leading zero") << "07"
                                      << "7";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        QTest::newRow("letters") << "abc"
                                 << "";
        QTest::newRow("inner blank") << "1 2"
                                     << "";
        QTest::newRow("negative") << "-1"
                                  << "";
        QTest::newRow("decimal") << "1.5"
                                 << "";
        QTest::newRow("too long") << "12345678901"
                                  << "";
    }
    void estacao() {
        QFETCH(QString, lido);
        QFETCH(QString, estacao);
        QCOMPARE(NumeroEstacao(lido).value_or(QString()), estacao);
    }

    // No station number: "1" is stored, the question asked, and on Yes the program restarts with
    // its arguments; nothing connects (the arguments name no server that exists).
    void primeiraExecucao_data() {
        QTest::addColumn<QString>("lido");
        QTest::addColumn<bool>("sim");
        QTest::newRow("unset, yes") << "" << true;
        QTest::newRow("blank, no") << "   " << false;
        QTest::newRow("not a number, yes") << "caixa" << true;
    }
    void primeiraExecucao() {
        QFETCH(QString, lido);
        QFETCH(bool, sim);
        apoio::Partida p;
        const QStringList args{QStringLiteral("tulvar"), QStringLiteral("-ip"), QStringLiteral("0.0.0.1"),
                               QStringLiteral("ECF")};
        ScriptedPrompts prompts;
        if (!lido.trimmed().isEmpty())
            prompts.expectContaining(QStringLiteral("\"") + lido.trimmed() +
                                     QStringLiteral("\", que não é um número"));
        prompts.expect(TextoReinicializacao(), sim ? PromptAnswer::Yes : PromptAnswer::No);
        QCOMPARE(ExecutaPartida(p.opcoes(args, lido)), int(SaidaNormal));
        CONFERE(prompts);
        QCOMPARE(prompts.shown().last().caption, QStringLiteral("Reinicialização Necessária"));
        QCOMPARE(p.estacoesGravadas, QStringList{QStringLiteral("1")});
        QCOMPARE(int(p.reinicios.size()), sim ? 1 : 0);
        if (sim)
            QCOMPARE(p.reinicios[0], args.mid(1));
        QCOMPARE(p.janelas, 0);
        QVERIFY(!QFile::exists(p.pasta.filePath(QStringLiteral("BD.ini")))); // no data module
    }
    // When the station number cannot be stored, no question is asked.
    void primeiraExecucaoSemGravar() {
        apoio::Partida p;
        auto o = p.opcoes({QStringLiteral("tulvar")}, QString());
        o.gravaEstacao = [](const QString&) { return false; };
        ScriptedPrompts prompts;
        QCOMPARE(ExecutaPartida(o), int(SaidaNormal));
        QVERIFY(prompts.verify());
        QVERIFY(p.reinicios.empty());
    }

    // An empty LATIN1 database: base tables, the 162 tables with their indexes and the bank
    // accounts' totals (`kTabelasAlemDaLista`), the eight steps
    // in order, one restart with the original arguments; the next start probes and changes nothing.
    void bancoVazio() {
        test::TestDatabase db(false);
        apoio::registraDDL(db.conn());
        apoio::PassosObservados passos;
        apoio::Partida p;
        const QStringList args = apoio::argumentos(db);
        {
            ScriptedPrompts prompts;
            QCOMPARE(ExecutaPartida(p.opcoes(args, QStringLiteral("1"))), int(SaidaNormal));
            CONFERE(prompts);
        }
        QCOMPARE(passos.ordem(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(int(p.reinicios.size()), 1);
        QCOMPARE(p.reinicios[0], args.mid(1));
        QCOMPARE(p.janelas, 0);
        QVERIFY(FrmSplash == nullptr);
        auto& c = db.conn();
        const auto t = apoio::tabelas(c);
        for (const auto& e : TabelasAtualizacao())
            QVERIFY2(t.contains(e.nomePara(QStringLiteral("1")).toLower()), qPrintable(e.nome));
        for (const QString& b : TabelasBaseReferenciadas())
            QVERIFY(t.contains(b.toLower()));
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE TABLE")),
                 162 + kTabelasAlemDaLista + apoio::tabelasBase());
        // The quote lines' two, the six the product searches use, the customer searches' four, the
        // cash totals' eight, the cash reports' five owner lookups and the received installments by
        // sale, the sale protocol's one, the settlement's search by document and by protocol, the
        // sales list's six (its customer filter among them), the seven rows a return and its
        // reversal read and the five a later booking and a sale's reversal read, and the kit and
        // size/colour rows every booking reads by product, and the five the stock screens read by
        // (made by the upgrade, not by the screens when they first open), the name order of the
        // product, customer and supplier lookups' pages, the four the bills window and the
        // payables grid read by, the bank entries' running balance by account, the imported
        // entries' access key and the supplier links by supplier and item code, the NF-e of a
        // period and their items the product listings read, the sale items by product and the
        // snapshots by date, a consignment's lines and a customer's consignments, the payables
        // report's payments of a period and what each settled, the key the list of NF-e issued
        // to the company looks each new row up by, and the nosso número the bank's return file
        // finds receivables by.
        QCOMPARE(apoio::contaDDL(c, QStringLiteral("CREATE INDEX")),
                 2 + 6 + 4 + 8 + 5 + 1 + 1 + 2 + 6 + 7 + 5 + 2 + 5 + 3 + 4 + 1 + 2 + 2 + 2 + 2 + 2 + 1 + 1);
        // Each searched name and code with the lookups' statistics sample, set once.
        QCOMPARE(*c.exec(QStringLiteral("select count(*) from pg_attribute a join pg_class t on t.oid = "
                                        "a.attrelid where t.relname in ('produtos', 'clientes', "
                                        "'fornecedores') and a.attstattarget = :alvo"),
                         {{QStringLiteral("alvo"), startup::kAlvoEstatisticasPesquisa}})
                      .integer(0, 0),
                 11);
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("1")), 0);

        // The next start: probes only, no DDL, the catalogue as it was, the main window.
        const int ddl = apoio::contaDDL(c);
        const QStringList retrato = apoio::retratoCatalogo(c);
        apoio::Partida p2;
        auto o = p2.opcoes(args, QStringLiteral("1"));
        bool barraCheia = false;
        o.janelaPrincipal = [&] {
            // The splash is released but still there while the main window is created.
            barraCheia = FrmSplash && FrmSplash->progresso->value() == 100 &&
                         FrmSplash->progresso->isHidden() &&
                         FrmSplash->lblinf->text() == QStringLiteral("Aguarde...Verificando Banco de Dados");
            ++p2.janelas;
            return 7;
        };
        ScriptedPrompts prompts;
        QCOMPARE(ExecutaPartida(o), 7);
        QVERIFY(prompts.verify());
        QVERIFY(barraCheia);
        QCOMPARE(p2.janelas, 1);
        QVERIFY(p2.reinicios.empty());
        QVERIFY(passos.ordem().size() == 8); // no step ran again
        QCOMPARE(apoio::contaDDL(c), ddl);
        QCOMPARE(apoio::retratoCatalogo(c), retrato);
        QVERIFY(FrmSplash == nullptr);
    }

    // With the steps the program installs (the seeding too): the first start upgrades and
    // restarts, the restarted one probes, sends no DDL and opens the main window.
    void bancoVazioComOsPassosDoPrograma() {
        test::TestDatabase db(false);
        const FuncaoPasso antes = PassoInstalado(PassoAtualizacao::InserindoDadosNasTabelas);
        InstalaSemeadura(&InserindoDadosNasTabelas); // as the program entry does
        for (int n = 1; n <= 8; ++n)
            QVERIFY2(bool(PassoInstalado(PassoAtualizacao(n))), qPrintable(QString::number(n)));
        apoio::Partida p;
        {
            ScriptedPrompts prompts;
            QCOMPARE(ExecutaPartida(p.opcoes(apoio::argumentos(db), QStringLiteral("1"))), int(SaidaNormal));
            CONFERE(prompts);
        }
        QCOMPARE(int(p.reinicios.size()), 1);
        QCOMPARE(p.janelas, 0);
        auto& c = db.conn();
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("1")), 0);
        // The seeding ran as step 4.
        QVERIFY(c.exec(QStringLiteral("select count(*) from paises")).integer(0, 0).value_or(0) > 0);

        apoio::registraDDL(c);
        const QStringList retrato = apoio::retratoCatalogo(c);
        apoio::Partida p2;
        {
            ScriptedPrompts prompts;
            QCOMPARE(ExecutaPartida(p2.opcoes(apoio::argumentos(db), QStringLiteral("1"))), int(SaidaNormal));
            CONFERE(prompts);
        }
        QCOMPARE(p2.janelas, 1);
        QVERIFY(p2.reinicios.empty());
        QCOMPARE(apoio::contaDDL(c), 0);
        QCOMPARE(apoio::retratoCatalogo(c), retrato);
        DefinePassoAtualizacao(PassoAtualizacao::InserindoDadosNasTabelas, antes);
    }

    // One fixture per probe: only that probe decides, the upgrade runs and the program restarts
    // once with its arguments. The one-request probes give the answers of the shell's probes.
    void sondagem_data() {
        QTest::addColumn<int>("n");
        for (int n = 1; n <= 13; ++n)
            QTest::newRow(qPrintable(QStringLiteral("probe %1").arg(n))) << n;
    }
    void sondagem() {
        QFETCH(int, n);
        test::TestDatabase db;
        auto& c = db.conn();
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("5")), 0);
        // The shared schema apart from station 5's own work tables, which the upgrade creates.
        auto compartilhado = [&c] {
            QStringList r = apoio::retratoCatalogo(c);
            static const QRegularExpression daEstacao(QStringLiteral("_5(_|$)"));
            r.removeIf([](const QString& l) { return daEstacao.match(l.section(u':', 0, 0)).hasMatch(); });
            return r;
        };
        const QStringList antes = compartilhado();
        quebraSondagem(c, n);
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("5")), n);
        QCOMPARE(PrimeiraSondagemAtrasadaUmaAUma(c, QStringLiteral("5")), n);
        // Another station does not see station 5's work tables.
        if (n == 4 || n == 7)
            QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("6")), 0);

        apoio::PassosObservados passos;
        apoio::Partida p;
        ScriptedPrompts prompts;
        QCOMPARE(ExecutaPartida(p.opcoes(apoio::argumentos(db), QStringLiteral("5"))), int(SaidaNormal));
        CONFERE(prompts);
        QCOMPARE(passos.ordem(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(int(p.reinicios.size()), 1);
        QCOMPARE(p.reinicios[0], apoio::argumentos(db).mid(1));
        QCOMPARE(p.janelas, 0);
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("5")), 0);
        QCOMPARE(PrimeiraSondagemAtrasadaUmaAUma(c, QStringLiteral("5")), 0);
        // What the probe missed is back, and nothing else of the shared schema changed (the CT-e's
        // old place-of-service columns are not added and dropped again).
        QCOMPARE(compartilhado(), antes);
    }

    // The first probe that fails decides, even when later ones fail too.
    void primeiraDecide() {
        test::TestDatabase db;
        auto& c = db.conn();
        quebraSondagem(c, 8);
        quebraSondagem(c, 3);
        quebraSondagem(c, 6);
        QCOMPARE(PrimeiraSondagemAtrasada(c, QStringLiteral("5")), 3);
        QCOMPARE(PrimeiraSondagemAtrasadaUmaAUma(c, QStringLiteral("5")), 3);
    }

    // " 3 " names TMPVENDAS1_3 and TMPVENDAS2_3; a station without its work tables passes 4 and 7.
    void estacaoComBrancos() {
        test::TestDatabase db;
        auto& c = db.conn();
        const QString e = *NumeroEstacao(QStringLiteral(" 3 "));
        QCOMPARE(PrimeiraSondagemAtrasada(c, e), 0); // no work tables: 4 and 7 pass
        c.exec(QStringLiteral("CREATE TABLE tmpvendas2_3 (pk serial primary key, valor_un numeric(14,5))"));
        c.exec(QStringLiteral("CREATE TABLE tmpvendas1_3 (numero serial primary key)"));
        QCOMPARE(PrimeiraSondagemAtrasada(c, e), 7);
        QVERIFY(DescricaoSondagem(7, e).contains(QStringLiteral("TMPVENDAS1_3")));
        c.exec(QStringLiteral("ALTER TABLE tmpvendas1_3 ADD COLUMN adiantamento numeric(14,2)"));
        QCOMPARE(PrimeiraSondagemAtrasada(c, e), 0);
        c.exec(QStringLiteral("ALTER TABLE tmpvendas2_3 ALTER COLUMN valor_un TYPE numeric(14,2)"));
        QCOMPARE(PrimeiraSondagemAtrasada(c, e), 4);
        QCOMPARE(PrimeiraSondagemAtrasadaUmaAUma(c, e), 4);

        // The start-up with " 3 " works on station 3's tables.
        apoio::PassosObservados passos;
        apoio::Partida p;
        ScriptedPrompts prompts;
        QCOMPARE(ExecutaPartida(p.opcoes(apoio::argumentos(db), QStringLiteral(" 3 "))), int(SaidaNormal));
        QVERIFY(prompts.verify());
        const auto t = apoio::tabelas(c);
        QVERIFY(t.contains(QStringLiteral("tmpcaimov4_3")));
        QCOMPARE(PrimeiraSondagemAtrasada(c, e), 0);
    }

    // Without ALIQUOTAS: the error is shown, tables 1-59 exist, nothing restarts.
    void semAliquotas() {
        test::TestDatabase db(false);
        apoio::Partida p;
        auto o = p.opcoes(apoio::argumentos(db), QStringLiteral("1"));
        o.criaTabelasBase = [](db::Connection& c) {
            CriaTabelasBase(c);
            c.exec(QStringLiteral("DROP TABLE aliquotas CASCADE"));
        };
        ScriptedPrompts prompts;
        prompts.expectContaining(QStringLiteral("aliquotas"));
        QCOMPARE(ExecutaPartida(o), int(SaidaErro));
        CONFERE(prompts);
        QCOMPARE(prompts.shown().last().icon, ui::PromptIcon::Error);
        QVERIFY(p.reinicios.empty());
        QCOMPARE(p.janelas, 0);
        const auto t = apoio::tabelas(db.conn());
        int criadas = 0;
        for (const auto& e : TabelasAtualizacao())
            criadas += int(t.contains(e.nomePara(QStringLiteral("1")).toLower()));
        QCOMPARE(criadas, 59);
        QVERIFY(!t.contains(QStringLiteral("orcamentos2")));
    }

    // A server that cannot be reached: its message, and the program ends.
    void semConexao() {
        apoio::Partida p;
        ScriptedPrompts prompts;
        prompts.expectContaining(QString());
        const QStringList args{QStringLiteral("tulvar"), QStringLiteral("-ip"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-pt"), QStringLiteral("1")};
        QCOMPARE(ExecutaPartida(p.opcoes(args, QStringLiteral("1"))), int(SaidaErro));
        QVERIFY(prompts.verify());
        QCOMPARE(prompts.shown().last().icon, ui::PromptIcon::Error);
        QVERIFY(p.reinicios.empty());
    }

    // Two stations at the same moment on one empty database: the second waits for the first,
    // then finds the schema current; every table is created once.
    void duasInstancias() {
        test::TestDatabase db(false);
        apoio::registraDDL(db.conn());
        apoio::PassosObservados passos;
        auto c1 = db.connect();
        auto c2 = db.connect();
        ResultadoVerificacao r1, r2;
        std::string erro1, erro2;
        auto roda = [](db::Connection& c, const QString& estacao, ResultadoVerificacao& r,
                       std::string& erro) {
            try {
                r = VerificaEAtualizaBanco(c, estacao, nullptr,
                                           [](db::Connection& k) { CriaTabelasBase(k); });
            } catch (const std::exception& e) {
                erro = e.what();
            }
        };
        std::thread a(roda, std::ref(*c1), QStringLiteral("1"), std::ref(r1), std::ref(erro1));
        std::thread b(roda, std::ref(*c2), QStringLiteral("1"), std::ref(r2), std::ref(erro2));
        a.join();
        b.join();
        QVERIFY2(erro1.empty(), erro1.c_str());
        QVERIFY2(erro2.empty(), erro2.c_str());
        QCOMPARE(int(r1.atualizou) + int(r2.atualizou), 1);
        const ResultadoVerificacao& primeira = r1.atualizou ? r1 : r2;
        const ResultadoVerificacao& segunda = r1.atualizou ? r2 : r1;
        QCOMPARE(primeira.tabelasCriadas, 162);
        QCOMPARE(primeira.sondagemAposAtualizacao, 0);
        QCOMPARE(segunda.sondagem, 0);
        QCOMPARE(apoio::contaDDL(db.conn(), QStringLiteral("CREATE TABLE")),
                 162 + kTabelasAlemDaLista + apoio::tabelasBase());
        QCOMPARE(passos.ordem().size(), size_t(8));
    }

    // Another station holds the upgrade lock longer than a booking waits for a lock: this one
    // still waits for it, then finds the schema current; its lock wait limit is back afterwards.
    void esperaAtualizacaoDeOutraEstacao() {
        test::TestDatabase db;
        db::ConnectionSettings s = db.settings();
        s.lockTimeoutMs = 100;
        db::Connection outra, esta;
        outra.open(s);
        esta.open(s);
        outra.exec(QStringLiteral("select pg_advisory_lock(5527949124133658930)"));
        std::thread libera([&] {
            QThread::msleep(600);
            outra.exec(QStringLiteral("select pg_advisory_unlock(5527949124133658930)"));
        });
        ResultadoVerificacao r;
        std::string erro;
        try {
            r = VerificaEAtualizaBanco(esta, QStringLiteral("1"), nullptr, {});
        } catch (const std::exception& e) {
            erro = e.what();
        }
        libera.join();
        QVERIFY2(erro.empty(), erro.c_str());
        QCOMPARE(r.sondagem, 0);
        QVERIFY(!r.atualizou);
        QCOMPARE(esta.exec(QStringLiteral("show lock_timeout")).text(0, 0), QStringLiteral("100ms"));
    }

    // The splash window: its components as declared, the station's partner logo, then the
    // installation's, which replaces it; a row naming no existing file leaves the picture.
    void splash() {
        test::TestDatabase db;
        auto& c = db.conn();
        {
            TFrmSplash s(c, QStringLiteral("3"));
            QCOMPARE(s.windowTitle(), QStringLiteral("Tulvar"));
            QCOMPARE(s.size(), QSize(665, 522));
            QVERIFY(!s.isEnabled());
            QVERIFY(s.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(s.findChild<QProgressBar*>(QStringLiteral("progresso")), s.progresso);
            QCOMPARE(s.progresso->geometry(), QRect(404, 436, 202, 48));
            QCOMPARE(s.progresso->minimum(), 0);
            QCOMPARE(s.progresso->maximum(), 100);
            QCOMPARE(s.progresso->value(), 0);
            QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblinf")), s.lblinf);
            QCOMPARE(s.lblinf->pos(), QPoint(404, 436));
            QCOMPARE(s.lblinf->text(), QStringLiteral("Aguarde...Verificando Banco de Dados"));
            QVERIFY(s.lblinf->font().bold());
            QCOMPARE(s.lblinf->font().pixelSize(), 12);
            QCOMPARE(s.findChild<QLabel*>(QStringLiteral("cxImage1")), s.cxImage1);
            QVERIFY(s.arquivoImagem().isEmpty()); // no logo anywhere yet: the built-in picture
            // The corners of the built-in picture are see-through.
            QVERIFY(!s.mask().contains(QPoint(0, 0)));
            QVERIFY(s.mask().contains(QPoint(332, 261)));
            s.mostraLegenda(QStringLiteral("Verificando Tabelas..."));
            s.mostraBarra(0, 100, 42);
            QCOMPARE(s.lblinf->text(), QStringLiteral("Verificando Tabelas..."));
            QCOMPARE(s.progresso->value(), 42);
        }
        QTemporaryDir dir;
        auto logo = [&](const QString& nome, QColor cor) {
            QImage img(10, 10, QImage::Format_RGB32);
            img.fill(cor);
            const QString f = dir.filePath(nome);
            QVERIFY(img.save(f));
        };
        logo(QStringLiteral("estacao.png"), Qt::red);
        logo(QStringLiteral("loja.png"), Qt::blue);
        c.execBatch(QStringLiteral(
            "ALTER TABLE parametros_nota ADD COLUMN IF NOT EXISTS parceiro_logo VARCHAR(255);"));
        c.exec(
            QStringLiteral("INSERT INTO parametros_nota (estacao, parceiro_logo) VALUES (1, :pA), (3, :pB)"),
            {{QStringLiteral("pA"), QString(dir.filePath(QStringLiteral("loja.png")))},
             {QStringLiteral("pB"),
              QString(QStringLiteral("  ") + dir.filePath(QStringLiteral("estacao.png")) +
                      QStringLiteral("  "))}});
        TFrmSplash s(c, QStringLiteral("3"));
        QCOMPARE(s.arquivoImagem(), dir.filePath(QStringLiteral("estacao.png")));
        s.CarregaLogoInstalacao();
        QVERIFY(s.arquivoImagem().endsWith(QStringLiteral(".png")));
        QVERIFY(s.arquivoImagem() != QString()); // the first row with a logo the database returns
        // A station whose logo file is missing keeps the built-in picture.
        c.exec(QStringLiteral("UPDATE parametros_nota SET parceiro_logo = '/nao/existe.png'"));
        TFrmSplash t(c, QStringLiteral("3"));
        t.CarregaLogoInstalacao();
        QVERIFY(t.arquivoImagem().isEmpty());
    }
};

QTEST_MAIN(TstPartida)
#include "tst_partida.moc"
