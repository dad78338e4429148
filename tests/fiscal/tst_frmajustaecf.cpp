// The fiscal printer's troubleshooting screen, typed and clicked, over the scripted device and the
// software printer in a folder of the test's: the state names, the repair before and after the
// activation, a failed activation, a model change refused while active, the CAT-52 folder and both
// answers, daylight saving, and the deactivation on closing.

#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmAjustaECF.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace tulvar;
using fiscal::EstadoECF;
using test::ScriptedPrompts;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class TstFrmAjustaEcf : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> banco;
    std::unique_ptr<QTemporaryDir> pasta;
    std::unique_ptr<TFrmAjustaECF> tela;
    test::ImpressoraFiscalRoteiro* roteiro = nullptr;

    // The screen over the scripted device (or the software printer), shown and active.
    void abre(bool software = false) {
        if (software) {
            fiscal::InstalaImpressoraFiscal(
                std::make_unique<fiscal::ImpressoraFiscalSoftware>(pasta->filePath(U("ECF"))));
        } else {
            auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
            roteiro = d.get();
            fiscal::InstalaImpressoraFiscal(std::move(d));
        }
        tela = std::make_unique<TFrmAjustaECF>(pasta->path(), &banco->conn());
        tela->show();
        QApplication::setActiveWindow(tela.get());
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
    }
    // A button pressed with the space bar, as the clerk does once the focus is on it.
    static void pressiona(QPushButton* b) {
        b->setFocus();
        test::TeclaNoFoco(Qt::Key_Space);
    }
    void pagina(int i) {
        QTabBar* barra = tela->paginas->tabBar();
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        QCOMPARE(tela->paginas->currentIndex(), i);
    }
    void ativa() {
        ScriptedPrompts p;
        pressiona(tela->bAtivar);
        CONFERE(p);
        QCOMPARE(tela->bAtivar->text(), U("Ativado"));
        QVERIFY(!tela->bAtivar->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        banco = std::make_unique<test::TestDatabase>();
        RegistraTelasFiscal();
    }
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup() {
        tela.reset();
        roteiro = nullptr;
        fiscal::InstalaImpressoraFiscal(nullptr);
        Clock::release();
    }

    void nomesDosEstados() {
        const QList<QPair<EstadoECF, const char*>> casos{{EstadoECF::NaoInicializada, "Não Inicializada"},
                                                         {EstadoECF::Desconhecido, "Desconhecido"},
                                                         {EstadoECF::Livre, "Livre"},
                                                         {EstadoECF::Venda, "Venda"},
                                                         {EstadoECF::Pagamento, "Pagamento"},
                                                         {EstadoECF::Relatorio, "Relatório"},
                                                         {EstadoECF::Bloqueada, "Bloqueada"},
                                                         {EstadoECF::RequerZ, "Requer Z"},
                                                         {EstadoECF::RequerX, "Requer X"},
                                                         {EstadoECF::NaoFiscal, "Nao Fiscal"}};
        for (const auto& [estado, nome] : casos)
            QCOMPARE(NomeEstadoECF(estado), U(nome));
    }

    // As it opens: Bematech, the port searched, inactive.
    void abertura() {
        abre();
        QCOMPARE(tela->windowTitle(), U("Resolver Problemas no ECF"));
        QCOMPARE(tela->cbxModelo->currentText(), U("ecfBematech"));
        QCOMPARE(tela->cbxModelo->count(), 12);
        QCOMPARE(tela->cbxPorta->currentText(), U("Procurar"));
        QCOMPARE(tela->bAtivar->text(), U("Ativar"));
        QCOMPARE(tela->ACBrECF1.Estado(), EstadoECF::NaoInicializada);
        QVERIFY(roteiro->chamadas.isEmpty());
    }

    // The repair asked before the activation sends nothing and points at "Ativar".
    void reparoAntesDeAtivar() {
        abre();
        ScriptedPrompts p;
        p.expect(U("Para Tentar Solucionar Problemas no ECF, clique no Botão Ativar"));
        pressiona(tela->btSerial);
        CONFERE(p);
        QVERIFY(roteiro->chamadas.isEmpty());
        QCOMPARE(QApplication::focusWidget(), tela->bAtivar);
    }

    // Nothing answers: the warning, and "Ativar" ready again with its caption; then no device at all.
    void ativacaoFalha() {
        abre();
        roteiro->responda(U("AtivaComponente"), 0);
        ScriptedPrompts p;
        p.expect(U("Não foi possivel Ativar"));
        pressiona(tela->bAtivar);
        CONFERE(p);
        QVERIFY(tela->bAtivar->isEnabled());
        QCOMPARE(tela->bAtivar->text(), U("Ativar"));
        QCOMPARE(roteiro->chamadas, QStringList{U("AtivaComponente(2, procurar)")});
        fiscal::InstalaImpressoraFiscal(nullptr);
        roteiro = nullptr;
        ScriptedPrompts q;
        q.expect(U("Não foi possivel Ativar"));
        pressiona(tela->bAtivar);
        CONFERE(q);
        QVERIFY(tela->bAtivar->isEnabled());
    }

    // A port typed and another model chosen reach the component; then the repair both ways, and a
    // model change refused while active puts the list back.
    void ativaEReparaNoRoteiro() {
        abre();
        tela->cbxModelo->setFocus();
        test::TeclaNoFoco(Qt::Key_Down); // ecfSweda
        tela->cbxPorta->setFocus();
        test::SubstituiNoFoco(U("COM2 "), false);
        roteiro->estadoComponente = EstadoECF::RequerZ;
        ativa();
        QCOMPARE(roteiro->chamadas, QStringList{U("AtivaComponente(3, COM2)")});
        QCOMPARE(tela->StatusECF->text(), U("Requer Z"));

        ScriptedPrompts p;
        p.expect(U("Problemas com o ECF Resolvidos"));
        pressiona(tela->btSerial);
        CONFERE(p);
        QCOMPARE(roteiro->chamadas.last(), U("CorrigeEstadoErro(true)"));
        QCOMPARE(tela->StatusECF->text(), U("Livre"));

        roteiro->estadoComponente = EstadoECF::Bloqueada;
        roteiro->responda(U("CorrigeEstadoErro"), 0);
        p.expect(U("Não foi possivel identificar o Problema"));
        pressiona(tela->btSerial);
        CONFERE(p);
        QCOMPARE(tela->StatusECF->text(), U("Bloqueada"));

        p.expect(U("Não é possível mudar o Modelo com o ECF Ativo"));
        tela->cbxModelo->setFocus();
        test::TeclaNoFoco(Qt::Key_Down);
        CONFERE(p);
        QCOMPARE(tela->cbxModelo->currentText(), U("ecfSweda"));
        QCOMPARE(tela->ACBrECF1.Modelo(), 3);

        // closing deactivates the component
        tela->close();
        QCOMPARE(roteiro->chamadas.last(), U("DesativaComponente()"));
    }

    // The CAT-52 folder is made beside the program before the files are asked for; both answers.
    void cat52() {
        abre();
        ativa();
        pagina(1);
        tela->edtDtInicial->setFocus();
        test::SubstituiNoFoco(U("01022026"), false);
        const QString cat52 = QDir(pasta->path()).filePath(U("CAT52"));
        QVERIFY(!QDir(cat52).exists());
        ScriptedPrompts p;
        p.expect(U("Arquivos gerados com sucesso em:\r\n \"") + QDir::toNativeSeparators(cat52) + u'"');
        pressiona(tela->cxButton1);
        CONFERE(p);
        QVERIFY(QDir(cat52).exists());
        QCOMPARE(roteiro->chamadas.last(), U("GeraCAT52(01/02/2026, 05/03/2026, ") + cat52 + u')');
        roteiro->responda(U("GeraCAT52"), 0);
        p.expect(U("Erro ao Gerar Arquivos"));
        pressiona(tela->cxButton1);
        CONFERE(p);
        // a date left incomplete asks for the period and sends nothing
        tela->edtDtFinal->setFocus();
        test::SubstituiNoFoco(U("3103"), false);
        const int chamadas = roteiro->chamadas.size();
        p.expect(U("Período Incorreto !"));
        pressiona(tela->cxButton1);
        CONFERE(p);
        QCOMPARE(roteiro->chamadas.size(), chamadas);
        QCOMPARE(QApplication::focusWidget(), tela->edtDtFinal);
    }

    void horarioVerao() {
        abre();
        ativa();
        pagina(2);
        ScriptedPrompts p;
        p.expect(U("Horario alterado!"));
        pressiona(tela->cxButton2);
        roteiro->responda(U("MudaHorarioVerao"), 0);
        p.expect(U("Erro!"));
        pressiona(tela->cxButton2);
        CONFERE(p);
        QCOMPARE(roteiro->chamadas.count(U("MudaHorarioVerao()")), 2);
    }

    // The software printer answers as Bematech on COM1 or a search, and on nothing else.
    void softwareModelosEPortas() {
        abre(true);
        tela->cbxModelo->setFocus();
        test::TeclaNoFoco(Qt::Key_Down); // ecfSweda
        ScriptedPrompts p;
        p.expect(U("Não foi possivel Ativar"));
        pressiona(tela->bAtivar);
        CONFERE(p);
        tela->cbxModelo->setFocus();
        test::TeclaNoFoco(Qt::Key_Up);
        tela->cbxPorta->setFocus();
        test::SubstituiNoFoco(U("COM7"), false);
        p.expect(U("Não foi possivel Ativar"));
        pressiona(tela->bAtivar);
        CONFERE(p);
        tela->cbxPorta->setFocus();
        test::SubstituiNoFoco(U("COM1"), false);
        ativa();
        QCOMPARE(tela->StatusECF->text(), U("Livre"));
    }

    // An open coupon is cancelled and a day left open yesterday gets its Z reduction, by the
    // printer's own commands; a blocked day cannot be mended; no CAT-52 files; daylight saving.
    void softwareReparo() {
        abre(true);
        auto* ecf = dynamic_cast<fiscal::ImpressoraFiscalSoftware*>(fiscal::ImpressoraFiscal());
        QVERIFY(ecf);
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 4), QTime(18, 0)));
        QCOMPARE(ecf->AbrePortaSerial(), 1);
        QCOMPARE(ecf->AberturaDoDia(U("10,00"), U("Dinheiro")), 1);
        QCOMPARE(ecf->AbreCupom(""), 1);
        QCOMPARE(ecf->VendeItem("1", "ARROZ", "FF", "I", "1", 2, "5,00", "$", "0,00"), 1);
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        ativa();
        QCOMPARE(tela->StatusECF->text(), U("Venda"));

        ScriptedPrompts p;
        p.expect(U("Problemas com o ECF Resolvidos"));
        pressiona(tela->btSerial);
        CONFERE(p);
        QCOMPARE(ecf->estado().fase, fiscal::ImpressoraFiscalSoftware::FaseCupom::Fechado);
        QCOMPARE(ecf->estado().reducoes, 1);
        QCOMPARE(ecf->estado().cuponsCancelados, QList<int>{1});
        QCOMPARE(tela->StatusECF->text(), U("Bloqueada"));
        const QStringList log = ecf->chamadas();
        QVERIFY(log.filter(U("Bematech_FI_CancelaCupom() = 1")).size() == 1);
        QVERIFY(log.filter(U("Bematech_FI_FechamentoDoDia() = 1")).size() == 1);

        p.expect(U("Não foi possivel identificar o Problema"));
        pressiona(tela->btSerial);
        CONFERE(p);

        pagina(1);
        p.expect(U("Erro ao Gerar Arquivos"));
        pressiona(tela->cxButton1);
        CONFERE(p);
        QVERIFY(QDir(QDir(pasta->path()).filePath(U("CAT52"))).exists());

        pagina(2);
        const bool antes = ecf->estado().horarioVerao;
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 6), QTime(9, 0)));
        p.expect(U("Horario alterado!"));
        pressiona(tela->cxButton2);
        CONFERE(p);
        QCOMPARE(ecf->estado().horarioVerao, !antes);
    }

    // The menu item opens the one screen; a second click brings it forward.
    void menu() {
        test::JanelaTeste j;
        QAction* item = j.acao(U("ReduoZPendente1"));
        QVERIFY(item);
        item->trigger();
        QWidget* primeira = FrmAjustaECF;
        QVERIFY(primeira);
        item->trigger();
        QCOMPARE(FrmAjustaECF, primeira);
        QCOMPARE(j.log().count(U("Mais Funções do ECF")), 1);
    }
};

QTEST_MAIN(TstFrmAjustaEcf)
#include "tst_frmajustaecf.moc"
