#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>

#include <memory>

using namespace tulvar;
using test::JanelaTeste;
using test::ScriptedPrompts;

namespace {

const QString kNaoAberto = QStringLiteral("Caixa Não Esta Aberto!");
const QString kJaAberto = QStringLiteral("Caixa Já Esta Aberto!");
const QString kFechamento = QStringLiteral("Caixa Não Está Aberto! Verifique!");

// A cash session: days from the server's date, shift, closed, station.
struct Sessao {
    int dias;
    int turno;
    bool fechado;
    int estacao = 1;
};

// One case of the gate: the station's sessions, the program's date (days from the server's),
// the manager's reopening, the shift asked; then whether an opening may start, whether a
// cash-bound entry may go on, and whether the closing entry finds a session.
struct Caso {
    const char* nome;
    QList<Sessao> sessoes;
    int diasPrograma;
    bool reabriu;
    int turno;
    bool abertura;
    bool operacao;
    bool fechamento;
};

const Caso kCasos[] = {
    {"sem caixa", {}, 0, false, 1, true, false, false},
    {"caixa de ontem ainda aberto", {{-1, 1, false}}, 0, false, 1, false, true, true},
    {"caixa de ontem fechado", {{-1, 1, true}}, 0, false, 1, true, false, false},
    {"caixa de dois dias atrás aberto", {{-2, 1, false}}, 0, false, 1, true, false, false},
    {"caixa de hoje aberto", {{0, 1, false}}, 0, false, 1, false, true, true},
    // The clock set back a day: the gate looks at that day, where nothing is open.
    {"último caixa depois da data do programa", {{0, 1, false}}, -1, false, 1, true, false, false},
    {"último caixa depois da data do programa, aberto nela",
     {{-1, 1, false}, {0, 1, false}},
     -1,
     false,
     1,
     false,
     true,
     true},
    {"dois turnos: o segundo aberto", {{0, 1, true}, {0, 2, false}}, 0, false, 2, false, true, true},
    {"dois turnos: o primeiro já fechado", {{0, 1, true}, {0, 2, false}}, 0, false, 1, true, false, false},
    {"turno aberto é outro", {{0, 2, false}}, 0, false, 1, true, false, false},
    // After the manager's reopening the gate looks at the program's date; the closing entry does not.
    {"reabriu: caixa de ontem não conta", {{-1, 1, false}}, 0, true, 1, true, false, true},
    {"reabriu: caixa da data reaberta", {{-3, 1, false}, {0, 1, true}}, -3, true, 1, false, true, true},
    {"caixa de outra estação não conta", {{0, 1, false, 2}}, 0, false, 1, true, false, false},
};

} // namespace

class TstPortaoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<JanelaTeste> j;
    QDate servidor;

    void sessoes(const QList<Sessao>& lista) {
        for (const Sessao& s : lista)
            test::insereCaixa(j->c(), s.estacao, servidor.addDays(s.dias), s.turno, s.fechado);
    }
    void programa(int dias) { Clock::setFixed(QDateTime(servidor.addDays(dias), QTime(10, 0))); }

private Q_SLOTS:
    void initTestCase() {
        j = std::make_unique<JanelaTeste>();
        servidor = test::dataServidor(j->c());
    }
    void cleanupTestCase() { j.reset(); }
    void init() {
        j->c().exec(QStringLiteral("delete from caixa"));
        j->f().Reabriu = false;
        j->f().turno = 1;
        programa(0);
    }

    void portao_data() {
        QTest::addColumn<int>("caso");
        for (int i = 0; i < int(std::size(kCasos)); ++i)
            QTest::newRow(kCasos[i].nome) << i;
    }
    void portao() {
        QFETCH(int, caso);
        const Caso& k = kCasos[caso];
        sessoes(k.sessoes);
        programa(k.diasPrograma);
        TFrmMenu& f = j->f();
        f.Reabriu = k.reabriu;
        f.turno = k.turno;

        ScriptedPrompts prompts;
        if (!k.abertura)
            prompts.expect(kJaAberto);
        QCOMPARE(StatusCaixaOk(true, false, k.turno), k.abertura);
        if (!k.operacao)
            prompts.expect(kNaoAberto);
        QCOMPARE(StatusCaixaOk(false, false, k.turno), k.operacao);
        // The purchase entry's flag does not change the answer.
        if (!k.operacao)
            prompts.expect(kNaoAberto);
        QCOMPARE(StatusCaixaOk(false, true, k.turno), k.operacao);
        if (!k.fechamento)
            prompts.expect(kFechamento);
        QCOMPARE(f.FechamentoDeCaixa1Click().has_value(), k.fechamento);
        CONFERE(prompts);
    }

    // The entries that always look at shift 1, and those that look at the current shift, from
    // the menu tree's gates.
    void entradasDoTurno1() {
        sessoes({{0, 1, true}, {0, 2, false}});
        TFrmMenu& f = j->f();
        QCOMPARE(GeraTurno(), 2); // the open second shift does not count: only closed ones do
        f.turno = 2;
        ScriptedPrompts prompts;
        for (const char* item :
             {"SangriaDeCaixa1", "SuprimentoDeCaixa1", "InclusoDeVendas1", "RecebimentoDeContas1",
              "ManutenoDeVendas1", "PagamentodeContas1", "EntradaDeProdutos1"})
            QVERIFY2(PortaoItemOk(f, QLatin1String(item)), item);
        prompts.expect(kJaAberto);
        QVERIFY(!PortaoItemOk(f, QStringLiteral("AberturaDeCaixa1")));
        for (const char* item : {"EstornoDeLanamentos1", "PesquisaProtocolo1"}) {
            prompts.expect(kNaoAberto);
            QVERIFY2(!PortaoItemOk(f, QLatin1String(item)), item);
        }
        CONFERE(prompts);
    }

    void geraTurno_data() {
        QTest::addColumn<QList<int>>("sessoes"); // days, shift, closed (1/0), in threes
        QTest::addColumn<int>("turno");
        QTest::newRow("nenhuma") << QList<int>{} << 1;
        QTest::newRow("primeiro turno de hoje aberto") << QList<int>{0, 1, 0} << 1;
        QTest::newRow("primeiro turno de hoje fechado") << QList<int>{0, 1, 1} << 2;
        QTest::newRow("dois turnos de hoje fechados") << QList<int>{0, 1, 1, 0, 2, 1} << 3;
        QTest::newRow("fechamentos de ontem") << QList<int>{-1, 1, 1, -1, 2, 1} << 1;
        QTest::newRow("ontem e hoje") << QList<int>{-1, 4, 1, 0, 1, 1} << 2;
    }
    void geraTurno() {
        QFETCH(QList<int>, sessoes);
        QFETCH(int, turno);
        for (int i = 0; i + 2 < sessoes.size(); i += 3)
            test::insereCaixa(j->c(), 1, servidor.addDays(sessoes[i]), sessoes[i + 1], sessoes[i + 2] == 1);
        // another station's closings never move this station's shift
        test::insereCaixa(j->c(), 2, servidor, 7, true);
        QCOMPARE(GeraTurno(), turno);
    }

    // The closing entry reads the cash settings again and chooses the screen by them.
    void escolhaDoFechamento_data() {
        QTest::addColumn<QVariant>("simples");
        QTest::addColumn<bool>("escolheSimples");
        QTest::newRow("S") << QVariant(QStringLiteral("S")) << true;
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << false;
        QTest::newRow("vazio") << QVariant(QString()) << false;
        QTest::newRow("nulo") << QVariant() << false;
    }
    void escolhaDoFechamento() {
        QFETCH(QVariant, simples);
        QFETCH(bool, escolheSimples);
        TFrmMenu& f = j->f();
        f.AbreParametrosCaixa();
        sessoes({{0, 1, false}});
        // changed after the main window read the row: the entry must read it again
        j->c().exec(QStringLiteral("update parametros_caixa set fechamento_simples = :p where estacao = 1"),
                    {{QStringLiteral("p"), simples}});
        ScriptedPrompts prompts;
        const auto tela = f.FechamentoDeCaixa1Click();
        QVERIFY(tela.has_value());
        QCOMPARE(*tela == TTelaFechamentoCaixa::Simples, escolheSimples);
        QCOMPARE(f.ParametrosCaixa.text(QStringLiteral("fechamento_simples")).trimmed(), simples.toString());
        QVERIFY(prompts.verify());
    }

    // Until the closing screens exist the item has nothing to open.
    void itemDoFechamentoDesabilitado() {
        QVERIFY(!ItemRegistrado(QStringLiteral("FechamentoDeCaixa1")));
        QVERIFY(!j->acao(QStringLiteral("FechamentoDeCaixa1"))->isEnabled());
    }
};

QTEST_MAIN(TstPortaoCaixa)
#include "tst_portaocaixa.moc"
