// The station's fiscal device after login, over the real settings row: the mode panel of each
// mode, the fiscal printer that answers and the one switched off, the SAT's days without
// transmitting on both sides of the warning, the SAT that does not start; the SAT and NFC-e set-up
// as a table over settings rows.

#include "fiscal/TelasFiscal.h"
#include "platform/core/Segredo.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "shell/DispositivosEstacao.h"
#include "shell/uFrmMenuLogin.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

// Decodes the literals as UTF-8, which the accented texts of the prompts and panels need to
// compare equal.
QString U(const char* s) {
    return QString::fromUtf8(s);
}

// A SAT whose answers the test sets.
class SatFalso : public TDispositivosFiscais {
public:
    // The answer code and the days without transmitting. With 8000 the panel shows the SAT mode,
    // with 0 the SAT without communication.
    StatusSAT status{8000, 0};
    bool falha = false;
    // The message thrown here comes back as the second line of the error box in satQueNaoInicia().
    void AjustarSAT(TFrmMenu&) override {
        if (falha)
            throw Failure(U("Biblioteca do SAT não encontrada"));
    }
    StatusSAT ConsultarSAT(TFrmMenu&) override { return status; }
};

} // namespace

class TstInicioEcf : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> janela;
    // Holds the key file that ProtegeSegredo works with, so the test touches no key of the
    // machine; the folder goes away with the object.
    QTemporaryDir chaves;

    TFrmMenu& f() { return janela->f(); }
    QString modo() { return f().Painel(4)->text(); }
    QAction* acao(const char* nome) { return janela->acao(QLatin1String(nome)); }
    // A column name cannot be a bound parameter, so it is put into the statement and must be a
    // literal of this test; the value is bound. Unquoted names are folded by PostgreSQL, which is
    // why SAT_DLL and sat_modelo both work.
    void nota(const char* coluna, const QVariant& valor) {
        janela->c().exec(U("update parametros_nota set %1 = :v where estacao = 1").arg(QLatin1String(coluna)),
                         {{U("v"), valor}});
    }
    // Reads the row anew on each call, so it shows what was just written, whether by nota() or by
    // the code under test.
    TParametros linha() {
        TParametros p;
        p.setSQL(U("select * from parametros_nota where estacao = 1"));
        p.open(janela->c());
        return p;
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before any test runs, so the secret in ajusteSat() is protected and read with the
        // same key.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(chaves.filePath(U("chave"))));
        RegistraTelasFiscal();
    }
    void init() {
        // A new window for each test and each table row, with the three mode flags off and the
        // user's right to the ECF menu granted; a test changes just what it is about.
        janela = std::make_unique<test::JanelaTeste>();
        bECF = bSAT = bNFCe = false;
        f().StatusMnuECF = true;
    }
    // The flags and the installed devices live outside the window, so they would reach the next
    // test if left in place. The installed printer is dropped here as well, and the raw pointers
    // the tests keep to it are good no longer than that.
    void cleanup() {
        bECF = bSAT = bNFCe = false;
        fiscal::InstalaImpressoraFiscal(nullptr);
        fiscal::DefineStatusImpressora(nullptr);
        InstalaDispositivosFiscais(nullptr);
        janela.reset();
    }

    void modosSemDispositivo() {
        ConfigurarECF(f());
        QCOMPARE(modo(), U("Modo: Normal"));
        // With all three flags set, NFC-e names the mode ahead of SAT and ECF, yet the SAT menu is
        // still enabled: the panel shows one mode, the menus follow their own flags.
        bNFCe = bSAT = bECF = true;
        ConfigurarECF(f());
        QCOMPARE(modo(), U("Modo: NFCe"));
        QVERIFY(acao("MnuSAT")->isEnabled());
    }

    // The printer's clock becomes the program's business date; the menu follows the user's right.
    void impressoraQueResponde() {
        // Two layers are needed: the station's devices, which ConfigurarECF calls, and the
        // scripted printer, which they drive.
        InstalaDispositivosFiscais(std::make_unique<TDispositivosEstacao>(janela->pasta()));
        auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
        // The pointer is kept because the printer is moved into the installer; it is the way to
        // read the recorded calls afterwards.
        auto* ecf = d.get();
        // Day, month and two-digit year, then hours, minutes and seconds: 210426 and 153045 become
        // 21 April 2026, 15:30:45.
        ecf->data = U("210426");
        ecf->hora = U("153045");
        fiscal::InstalaImpressoraFiscal(std::move(d));
        bECF = true;
        ConfigurarECF(f());
        QCOMPARE(modo(), U("Modo: ECF"));
        QVERIFY(bECF);
        QVERIFY(acao("MnuECF")->isEnabled());
        // The port has to be opened before the clock is asked, and nothing else is sent to the
        // printer.
        QCOMPARE(ecf->chamadas, (QStringList{U("AbrePortaSerial()"), U("DataHoraImpressora()")}));
        QCOMPARE(Clock::now().date(), QDate(2026, 4, 21));
        // A few seconds are allowed for the time that passes between setting the clock and reading
        // it.
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime(QDate(2026, 4, 21), QTime(15, 30, 45)))) < 5);
        // a user without the right keeps the menu disabled
        f().StatusMnuECF = false;
        // The printer still answers and bECF is still set, so the disabled menu comes from the
        // missing right alone.
        ConfigurarECF(f());
        QVERIFY(!acao("MnuECF")->isEnabled());
    }

    // Switched off: both calls fail, the bar says so, the mode is unknown and the menu disabled.
    void impressoraDesligada() {
        InstalaDispositivosFiscais(std::make_unique<TDispositivosEstacao>(janela->pasta()));
        auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
        auto* ecf = d.get();
        // Both calls are scripted to fail with the same code, which the status panel below turns
        // into the text for a printer that is off.
        ecf->responda(U("AbrePortaSerial"), -6).responda(U("DataHoraImpressora"), -6);
        fiscal::InstalaImpressoraFiscal(std::move(d));
        // Taken just before the attempt, because what matters is that a failed clock reading
        // leaves the date as it was, whatever it was.
        const QDate hoje = Clock::today();
        bECF = true;
        // Nothing is expected here: a dead printer is reported in the status bar, not in a message
        // box.
        ScriptedPrompts p;
        ConfigurarECF(f());
        CONFERE(p);
        // The clock is asked for even after the port failed to open, so two calls are recorded.
        QCOMPARE(ecf->chamadas, (QStringList{U("AbrePortaSerial()"), U("DataHoraImpressora()")}));
        QCOMPARE(fiscal::TextoPainelStatusImpressora(1), U("Impressora desligada ou desconectada !"));
        QCOMPARE(modo(), U("Modo: ? ECF ?"));
        // Clearing the flag keeps the rest of the program from treating the station as one with a
        // working printer.
        QVERIFY(!bECF);
        QVERIFY(!acao("MnuECF")->isEnabled());
        QCOMPARE(Clock::today(), hoje);
    }

    // The two sides of the limit: 4 days stay silent, 5 show the message.
    void satDiasSemTransmitir_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("4 dias") << 4 << false;
        QTest::newRow("5 dias") << 5 << true;
    }
    void satDiasSemTransmitir() {
        QFETCH(int, dias);
        QFETCH(bool, aviso);
        auto d = std::make_unique<SatFalso>();
        // The days come from the table row and must be set before the object is moved into the
        // installer.
        d->status = {8000, dias};
        InstalaDispositivosFiscais(std::move(d));
        bSAT = true;
        ConfigurarECF(f());
        QCOMPARE(modo(), U("Modo: SAT"));
        // isVisibleTo asks whether the label would show if the window did, so the check does not
        // depend on the window being on the screen.
        QCOMPARE(f().lblmensagens()->isVisibleTo(&f()), aviso);
        // The text below has the 5 written out, so another row with a warning would need its own
        // text.
        if (aviso)
            QCOMPARE(f().lblmensagens()->text(), U("O SAT Está sem transmitir dados a Sefaz à 5 dias\n"
                                                   "Favor entre em contato com o suporte do Tulvar \n"
                                                   "para verificar o problema!"));
    }

    // The error box, the flag cleared, the query still made.
    void satQueNaoInicia() {
        auto d = std::make_unique<SatFalso>();
        // The start fails and the later query answers 0; the two are separate calls, and the panel
        // text at the end shows the result of the second.
        d->falha = true;
        d->status = {0, 0};
        InstalaDispositivosFiscais(std::move(d));
        bSAT = true;
        ScriptedPrompts p;
        // The fixed sentence, a line break, then the message of the exception thrown by
        // AjustarSAT.
        p.expect(U("Ocorreu um problema no momento de iniciar o SAT !\r\nBiblioteca do SAT não encontrada"));
        ConfigurarECF(f());
        CONFERE(p);
        QCOMPARE(p.shown().at(0).icon, ui::PromptIcon::Error);
        QVERIFY(!bSAT);
        // The panel still names the SAT although bSAT is already cleared, so the user sees which
        // device is missing.
        QCOMPARE(modo(), U("Modo: SAT SEM COMUNICAÇÃO"));
    }

    // Dates only: 23:59 yesterday against 00:01 today is one day; never transmitted is none.
    void diasSemEnviar() {
        fiscal::StatusOperacionalSat s;
        s.ultimaTransmissao = QDateTime(QDate(2026, 3, 4), QTime(23, 59));
        s.dataHoraAtual = QDateTime(QDate(2026, 3, 5), QTime(0, 1));
        // Two minutes apart, but across midnight, so the difference is one day; the next pair lies
        // almost 24 hours apart within one date and gives 0.
        QCOMPARE(DiasSemEnviar(s), 1);
        s.ultimaTransmissao = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        s.dataHoraAtual = QDateTime(QDate(2026, 3, 5), QTime(23, 59));
        QCOMPARE(DiasSemEnviar(s), 0);
        // The current time stays set, so the 0 comes from the missing last transmission alone.
        s.ultimaTransmissao = {};
        QCOMPARE(DiasSemEnviar(s), 0);
    }

    // The SAT set-up read from the settings row.
    void ajusteSat_data() {
        // Each row writes one value to one settings column and names the resulting field to look
        // at, with its expected text.
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("modelo vazio")
            << U("sat_modelo") << QVariant(U("")) << U("modelo") << U("satDinamico_stdcall");
        QTest::newRow("modelo cdecl")
            << U("sat_modelo") << QVariant(U("satDinamico_cdecl")) << U("modelo") << U("satDinamico_cdecl");
        QTest::newRow("sem modelo") << U("sat_modelo") << QVariant(U("satNenhum")) << U("modelo")
                                    << U("satNenhum");
        // An unknown model is treated like an empty one and falls back to the stdcall library.
        QTest::newRow("outro modelo")
            << U("sat_modelo") << QVariant(U("qualquer")) << U("modelo") << U("satDinamico_stdcall");
        // Blanks count as empty and give the default path; in the next row they are trimmed from
        // around a real one.
        QTest::newRow("biblioteca vazia")
            << U("SAT_DLL") << QVariant(U("  ")) << U("biblioteca") << U("c:\\SAT\\SAT.dll");
        QTest::newRow("biblioteca") << U("SAT_DLL") << QVariant(U(" d:\\sat\\x.dll ")) << U("biblioteca")
                                    << U("d:\\sat\\x.dll");
        // The leading number decides and the description after it is ignored. An empty text or the
        // number 7 gives -1.
        QTest::newRow("issqn 3") << U("sat_RegTribISSQN") << QVariant(U("3 - SociedadeProfissionais,"))
                                 << U("cRegTribISSQN") << U("3");
        QTest::newRow("issqn 6") << U("sat_RegTribISSQN") << QVariant(U("6 - Micro empresario Empresa PP"))
                                 << U("cRegTribISSQN") << U("6");
        QTest::newRow("issqn vazio") << U("sat_RegTribISSQN") << QVariant(U("")) << U("cRegTribISSQN")
                                     << U("-1");
        QTest::newRow("issqn 7") << U("sat_RegTribISSQN") << QVariant(U("7")) << U("cRegTribISSQN")
                                 << U("-1");
        // The stored 2 becomes 3 while 1 stays 1, so the column is not copied straight into
        // cRegTrib.
        QTest::newRow("regime normal") << U("geral_regimecrt") << QVariant(U("2")) << U("cRegTrib") << U("3");
        QTest::newRow("simples") << U("geral_regimecrt") << QVariant(U("1")) << U("cRegTrib") << U("1");
        QTest::newRow("rateio S") << U("sat_RatTribISSQN") << QVariant(U("S")) << U("indRatISSQN") << U("1");
        QTest::newRow("rateio N") << U("sat_RatTribISSQN") << QVariant(U("N")) << U("indRatISSQN") << U("0");
        // In order: environment, software house CNPJ, issuer CNPJ and issuer IE, all reduced to
        // digits. The stored 0 becomes environment 1.
        QTest::newRow("produção") << U("sat_ambiente") << QVariant(0) << U("identidade")
                                  << U("1 12345678000195 11222333000181 110042490114");
        // The stored 1 becomes environment 2, and three fixed identities replace those of the row
        // and of the caller.
        QTest::newRow("homologação") << U("sat_ambiente") << QVariant(1) << U("identidade")
                                     << U("2 16716114000172 14200166000166 111111111111");
        // Top, bottom, right and left; the three that the row leaves alone show their values of 0,
        // 3 and 3.
        QTest::newRow("margens") << U("sat_margen_topo") << QVariant(7) << U("margens") << U("7 0 3 3");
        // The prefix is a mark for ajusteSat() alone, which protects the rest before storing it;
        // the expected text is the code in clear.
        QTest::newRow("ativação protegida") << U("SAT_CODIGO_ATIVACAO") << QVariant(U("protegido:123456789"))
                                            << U("ativacao") << U("123456789");
        QTest::newRow("assinatura") << U("SAT_ASSINATURASW") << QVariant(U("ASSINATURA-AC "))
                                    << U("assinatura") << U("ASSINATURA-AC");
    }
    void ajusteSat() {
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        // Stored with a blank on each side, so the rows on identity also show that the IE is
        // trimmed.
        nota("emitente_ie", U(" 110.042.490.114 ").remove(u'.'));
        nota("emitente_cnpj", U("11.222.333/0001-81"));
        // The prefix is ten characters long, so mid(10) leaves the bare code. It is protected here
        // and not in the table function, so the row stays readable.
        if (valor.toString().startsWith(U("protegido:")))
            valor = ProtegeSegredo(valor.toString().mid(10));
        nota(coluna.toLatin1().constData(), valor);
        const TParametros p = linha();
        TIdentidadeSat id;
        id.cnpjSoftwareHouse = U("12.345.678/0001-95");
        const fiscal::ConfiguracaoSat c = LeConfiguracaoSat(p, janela->pasta(), 1, id);
        const TAjusteSat a = LeAjusteSat(p);
        // Picks the field named by the row and turns it into text. The signature is the last
        // branch, so a misspelt field name would end up compared with it.
        const QString obtido =
            campo == u"modelo"          ? a.modelo
            : campo == u"biblioteca"    ? a.biblioteca
            : campo == u"cRegTribISSQN" ? QString::number(c.cRegTribISSQN)
            : campo == u"cRegTrib"      ? QString::number(c.cRegTrib)
            : campo == u"indRatISSQN"   ? QString::number(int(c.indRatISSQN))
            : campo == u"identidade"
                ? QStringList{QString::number(c.tpAmb), c.cnpjSoftwareHouse, c.cnpjEmitente, c.ieEmitente}
                      .join(u' ')
            : campo == u"margens" ? QStringLiteral("%1 %2 %3 %4")
                                        .arg(a.margemTopo)
                                        .arg(a.margemFundo)
                                        .arg(a.margemDireita)
                                        .arg(a.margemEsquerda)
            : campo == u"ativacao" ? c.codigoAtivacao
                                   : c.assinaturaAC;
        QCOMPARE(obtido, esperado);
        // The register number and the two folders come from the arguments and not from the row's
        // column, so they hold for every row of the table.
        QCOMPARE(c.numeroCaixa, 1);
        QCOMPARE(c.pastaVendas, janela->pasta() + U("/SAT/TRANSMITIDAS"));
        QCOMPARE(c.pastaCancelamentos, janela->pasta() + U("/SAT/CANCELADAS"));
    }

    // Blank folders get their defaults, written back to the row; the rest as the row says.
    void ajusteNFCe() {
        for (const char* c : {"nfce_logs", "nfce_gerados", "NFCe_esquemas"})
            nota(c, U(""));
        // The stored value is reversed: 0 means save and 1, further down, means do not save.
        nota("geral_salvar", U("0"));
        nota("webservice_UF", U("mg"));
        // A stored 0 gives environment 1, and the 2 of the second pass stays 2.
        nota("nfce_ambiente", 0);
        nota("nfce_mostrar_preview", U("S"));
        nota("NFCE_IMPRESSORA_PADRAO", U("01 - Padrão Windows"));
        // nota() writes straight to the database, past the copy of the row that the window already
        // holds; without the reopen AjustarNFCe would work with the old values.
        f().ParametrosNFE.reopen();
        TDispositivosEstacao d(janela->pasta());
        d.AjustarNFCe(f());
        // Read from the database again, because the default folders must have reached the row and
        // not just the configuration in memory.
        const TParametros p = linha();
        QCOMPARE(p.text(U("nfce_logs")), janela->pasta() + U("/arquivos/NFCelogs"));
        QCOMPARE(p.text(U("nfce_gerados")), janela->pasta() + U("/arquivos/NFCegeradas"));
        QCOMPARE(p.text(U("NFCe_esquemas")), janela->pasta() + U("/arquivos/schemas"));
        const TConfiguracaoNFCe& c = d.nfce();
        // Both subfolders are built on the default that has just replaced the blank nfce_gerados.
        QCOMPARE(c.pastaTransmitidas, janela->pasta() + U("/arquivos/NFCegeradas/Transmitidas"));
        QCOMPARE(c.pastaSalvar, janela->pasta() + U("/arquivos/NFCegeradas/Gerados"));
        QVERIFY(c.salvar);
        QCOMPARE(c.uf, U("MG"));
        QCOMPARE(c.tpAmb, 1);
        QVERIFY(c.preview);
        QCOMPARE(c.impressora, U("01 - Padrão Windows"));
        nota("webservice_UF", U(""));
        nota("nfce_ambiente", 2);
        nota("geral_salvar", U("1"));
        f().ParametrosNFE.reopen();
        // The same object is set up a second time, so values of the first pass must be replaced:
        // an empty state falls back to SP and does not keep MG.
        d.AjustarNFCe(f());
        QCOMPARE(d.nfce().uf, U("SP"));
        QCOMPARE(d.nfce().tpAmb, 2);
        QVERIFY(!d.nfce().salvar);
    }
};

QTEST_MAIN(TstInicioEcf)
#include "tst_inicioecf.moc"
