// The credit-bureau query: the request as it leaves, the bureau's answers read into the window's
// groups, the failures, and the last answer kept for "Refazer Última Consulta".

#include "receivables/GatewaySPC.h"
#include "receivables/RespostaSPC.h"
#include "receivables/ResultadoConsultaSPC.h"
#include "receivables/UClienteSpcaXML.h"
#include "tests/receivables/ApoioConsultaSPC.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::FakeGatewaySPC;
using test::ScriptedPrompts;

namespace {
// Decodes the bytes as UTF-8, so accented expectations compare as characters whatever the local
// 8-bit codec is.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Common opening of the failure messages. falhas appends the reason after the carriage return,
// except for a refusal, where the bureau's own text stands alone.
const QString kFalha = S("Não foi possível efetuar a consulta, tente novamente!\r");

// Reads the displayed text of every column, so comparing the whole list checks the column count
// and the formatting as well as the values. A row outside the model gives a list of empty strings,
// which fails the comparison instead of crashing.
QStringList Linha(const QStandardItemModel* m, int linha) {
    QStringList r;
    for (int c = 0; c < m->columnCount(); ++c)
        r << m->index(linha, c).data().toString();
    return r;
}
} // namespace

// The fixture, the database and the fake gateway are made once and shared by all the tests, while
// each test that needs a window opens its own. Requests therefore pile up in the gateway from test
// to test, and the tests compare against a count taken beforehand or look at the last request
// only. The saved answer also outlives a test, so falhas and refazer put their own in place before
// relying on it.
class TstConsultaSPC : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioConsultaSPC> a;
    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TFrmConsultaSPC> f;

    // Opens a fresh window with the given configuration, or with the fixture's when none is
    // passed. The login must be stored before this call, because the window reads it while being
    // made.
    TFrmConsultaSPC& abre(std::optional<ConfigGatewaySPC> config = std::nullopt) {
        f = std::make_unique<TFrmConsultaSPC>(tdb->conn(), 1, config.value_or(a->config()));
        // The unique_ptr owns the window. If closing also deleted it, the later reset would delete
        // it a second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return *f;
    }
    // Fills the query as the callers do and presses Consultar.
    void consulta(int pessoa, const QString& docto, const QString& nome, const QDate& nascimento = {}) {
        f->PreencheConsulta({pessoa, docto, nome, nascimento});
        f->ConsultarClick();
    }
    // texto and vermelho use the result without a check, so the name must be one that Valor knows.
    QLabel* valor(const char* nome) { return f->Resultado->Valor(S(nome)); }
    QString texto(const char* nome) { return valor(nome)->text(); }
    // Red marks a summary line that needs attention. The exact colour is compared, so another
    // shade counts as not red.
    bool vermelho(const char* nome) { return valor(nome)->palette().color(QPalette::WindowText) == Qt::red; }
    // The result groups shown, by name.
    QStringList visiveis() {
        QStringList r;
        // isVisibleTo asks whether the group would show if the results panel did, so the list does
        // not depend on the window being exposed. The names come in the order findChildren walks
        // the objects, and the expected lists must follow that order.
        for (QGroupBox* g : f->Resultado->findChildren<QGroupBox*>())
            if (g->isVisibleTo(f->Resultado))
                r << g->objectName();
        return r;
    }
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    QByteArray salvo() {
        QFile arq(ArquivoUltimaConsultaSPC());
        return arq.open(QIODevice::ReadOnly) ? arq.readAll() : QByteArray();
    }

private Q_SLOTS:
    // The login is written through the database connection, so the database has to exist first.
    void initTestCase() {
        a = std::make_unique<test::ApoioConsultaSPC>();
        tdb = std::make_unique<test::TestDatabase>();
        a->login(tdb->conn());
    }
    // Goes in the reverse order of use: the window holds the connection and must be gone before
    // the database.
    void cleanupTestCase() {
        f.reset();
        tdb.reset();
        a.reset();
    }
    // Runs after each data row too, so no row sees the window of the one before.
    void cleanup() { f.reset(); }

    // Every value is percent-encoded after the fold: a blank is "%20", "&", "=" and "#" stay
    // inside their value, an accented capital goes plain.
    void endereco_data() {
        QTest::addColumn<bool>("empresa");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("nascimento");
        QTest::addColumn<QString>("esperado");
        // The reserved characters sit in the login itself: the code 77&A has to leave as 77%26A,
        // or the gateway would read a parameter called A.
        const QString base = S("https://gw.example/spc/consulta.php?COD=77%26A&PASS=s%20%3D%23&");
        // The date and the document lose their punctuation: 05/03/1980 becomes 05031980 and
        // 111.444.777-35 becomes 11144477735. CONSULT carries the third login value, 757.
        QTest::newRow("pessoa") << false << S("ANA SOUZA") << S("05/03/1980")
                                << base + S("CONSULT=757&NOME=ANA%20SOUZA&NASC=05031980&DOC=11144477735");
        // An unfilled date mask counts as no date. NASC stays in the address with an empty value.
        QTest::newRow("sem nascimento")
            << false << S("ANA") << S("  /  /    ") << base + S("CONSULT=757&NOME=ANA&NASC=&DOC=11144477735");
        // Each blank is kept, so two in a row give %20%20, and both É turn into E before encoding.
        QTest::newRow("E acentuado e dois brancos")
            << false << S("JOSÉ  ÉDSON") << S("")
            << base + S("CONSULT=757&NOME=JOSE%20%20EDSON&NASC=&DOC=11144477735");
        QTest::newRow("caracteres reservados")
            << false << S("A&B=C#D?E") << S("")
            << base + S("CONSULT=757&NOME=A%26B%3DC%23D%3FE&NASC=&DOC=11144477735");
        // A company is asked with 880 although the login holds 757, and its date is dropped even
        // though one is filled in.
        QTest::newRow("empresa") << true << S("ALFA LTDA") << S("05/03/1980")
                                 << base + S("CONSULT=880&NOME=ALFA%20LTDA&NASC=&DOC=11144477735");
    }
    void endereco() {
        QFETCH(bool, empresa);
        QFETCH(QString, nome);
        QFETCH(QString, nascimento);
        QFETCH(QString, esperado);
        const LoginSPC login{S("77&A"), S("s =#"), S("757")};
        DadosConsultaSPC d;
        d.empresa = empresa;
        d.documento = S("111.444.777-35");
        d.nome = nome;
        d.nascimento = nascimento;
        QCOMPARE(EnderecoConsultaSPC(S("https://gw.example"), login, d), esperado);
    }

    // Each text goes to both converters. An invalid QDate in a column means that converter must
    // refuse it.
    void datas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QDate>("oito");
        QTest::addColumn<QDate>("sete");
        // The length separates the two forms: eight digits are year, month, day, while seven are a
        // day without its leading zero, then month and year, so 5031980 is 5 March 1980.
        QTest::newRow("aaaammdd") << S("19800305") << QDate(1980, 3, 5) << QDate();
        QTest::newRow("dmmaaaa") << S("5031980") << QDate() << QDate(1980, 3, 5);
        // Eight digits in the right form, but 30 February does not exist.
        QTest::newRow("dia impossível") << S("19800230") << QDate() << QDate();
        // The fifth character is the letter O, not a zero.
        QTest::newRow("letras") << S("1980O305") << QDate() << QDate();
        QTest::newRow("vazio") << S("") << QDate() << QDate();
    }
    void datas() {
        QFETCH(QString, texto);
        QFETCH(QDate, oito);
        QFETCH(QDate, sete);
        // A refusal becomes an invalid QDate, which equals the invalid one in the data row.
        QCOMPARE(convertedata(texto).value_or(QDate()), oito);
        QCOMPARE(convertedata2(texto).value_or(QDate()), sete);
    }

    // The person fixture read without a window: rows, centavos and the returns count.
    void lePessoa() {
        const RespostaSPC r = LeRespostaPessoaSPC(FakeGatewaySPC::Resposta(S(FakeGatewaySPC::kDocPessoa)));
        QVERIFY(!r.recusada);
        QCOMPARE(r.debitos.estado, EstadoSecaoSPC::Lida);
        QCOMPARE(r.debitos.linhas.size(), 2); // the blank informant adds none
        // 1050 with two decimals is 10.50, the amount the window test expects as 10,50.
        QCOMPARE(r.debitos.linhas[0].valor, Decimal(1050, 2));
        QCOMPARE(r.debitos.linhas[0].debito, QDate(2025, 1, 10));
        QCOMPARE(r.devolucoesCCF, 5);
        QCOMPARE(r.sintese.nascimento, S("05/03/1980"));
        QCOMPARE(r.sintese.mae, S("JOSEFA DA CONCEIÇÃO")); // ISO-8859-1 as declared
    }

    void validacao_data() {
        QTest::addColumn<int>("pessoa");
        QTest::addColumn<QString>("docto");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("CNPJ vazio") << 1 << S("") << S("ALFA")
                                    << S("CNPJ Tem que ser Preenchido para Consultar") << S("Docto");
        // Differs from the valid number in the next row only in the last check digit, 82 for 81.
        QTest::newRow("CNPJ inválido")
            << 1 << S("11.222.333/0001-82") << S("ALFA") << S("O CNPJ informado não é válido") << S("Docto");
        // A name of blanks counts as empty. The CNPJ has to be valid here, since otherwise its own
        // message would come first.
        QTest::newRow("sem razão social")
            << 1 << S("11.222.333/0001-81") << S("   ")
            << S("Razão Social deve Ser Preenchida para Está Consulta") << S("Nome");
        QTest::newRow("CPF inválido")
            << 0 << S("111.444.777-36") << S("ANA") << S("O CPF informado não é válido") << S("Docto");
        // An empty CPF gets the same message as a wrong one, whereas an empty CNPJ has its own.
        QTest::newRow("CPF vazio") << 0 << S("") << S("ANA") << S("O CPF informado não é válido")
                                   << S("Docto");
    }
    void validacao() {
        QFETCH(int, pessoa);
        QFETCH(QString, docto);
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        abre();
        f->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        // The gateway is shared with the other tests, so only a count that stays the same shows
        // that nothing was sent.
        const qsizetype antes = a->gateway().caminhos().size();
        ScriptedPrompts p;
        // Set before the query, because the message comes up while ConsultarClick is still
        // running.
        p.expect(mensagem);
        consulta(pessoa, docto, nome);
        CONFERE(p);
        QCOMPARE(a->gateway().caminhos().size(), antes);
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
        QVERIFY(f->Consultar->isEnabled());
        QVERIFY(visiveis().isEmpty());
    }

    // A person with debts, returned cheques and earlier queries: the five person groups, the
    // lines in red, the request with the station's login, the answer kept for the user only.
    void pessoa() {
        abre();
        QCOMPARE(f->windowTitle(), S("CONSULTA SPC"));
        ScriptedPrompts p;
        consulta(0, S("111.444.777-35"), S("MARIA DA SILVA"), QDate(1980, 3, 5));
        CONFERE(p);
        const QUrlQuery q = a->gateway().ultimaConsulta();
        QCOMPARE(q.queryItemValue(S("PASS"), QUrl::FullyDecoded), S(FakeGatewaySPC::kSenha));
        QCOMPARE(q.queryItemValue(S("CONSULT")), S("757"));
        QCOMPARE(q.queryItemValue(S("NASC")), S("05031980"));
        // The raw path is checked besides the decoded value: the ampersand, equals sign, hash and
        // blank of the password must each leave percent-encoded.
        QVERIFY(a->gateway().caminhos().last().contains("&PASS=p%26ss%3D%231%20x&"));

        TResultadoConsultaSPC* r = f->Resultado;
        QCOMPARE(visiveis(), (QStringList{S("SintesePF"), S("ResumoPF"), S("GrupoSCPC"), S("GrupoAnteriores"),
                                          S("GrupoCCF")}));
        QCOMPARE(texto("lblNomePF"), S("MARIA DA SILVA"));
        QCOMPARE(texto("lblNascimentoPF"), S("05/03/1980"));
        QCOMPARE(texto("lblTituloPF"), S("123456789012"));
        QCOMPARE(texto("ResumoSCPC"), S("2 Pendencias"));
        QVERIFY(vermelho("ResumoSCPC"));
        QCOMPARE(texto("ResumoCCF"), S("5 OCORRÊNCIA(S)"));
        QCOMPARE(texto("ResumoAnteriores"), S("CONSTAM INFORMAÇÕES"));
        QVERIFY(vermelho("ResumoAnteriores"));
        QCOMPARE(r->tabela->rowCount(), 2);
        QCOMPARE(Linha(r->tabela, 0), (QStringList{S("LOJAS BOA VISTA"), S("10/01/2025"), S("15/02/2025"),
                                                   S("CT-0001"), S("10,50")}));
        // Second debt, with a dot for the thousands and a comma for the centavos.
        QCOMPARE(Linha(r->tabela, 1)[4], S("2.500,00"));
        QCOMPARE(Linha(r->tabela2, 1), (QStringList{S("CHEQUE"), S("ÓTICA VISÃO"), S("20/10/2025")}));
        QCOMPARE(Linha(r->chequesCCF, 1), (QStringList{S("237"), S("0567"), S("12/08/2025"), S("3")}));

        // The saved file must match the answer byte for byte. The text declares ISO-8859-1, so
        // writing it back in another encoding would contradict its own declaration.
        QCOMPARE(salvo(), FakeGatewaySPC::Resposta(S(FakeGatewaySPC::kDocPessoa)));
        const QFileInfo arquivo(ArquivoUltimaConsultaSPC());
        QVERIFY(arquivo.absoluteFilePath().startsWith(a->pasta() + S("/dados/")));
        // Masks out the bits that must be off and compares with none, so one of them being set is
        // enough to fail. The folder is checked the same way below: others may neither list nor
        // enter it.
        QCOMPARE(arquivo.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(QFileInfo(arquivo.absolutePath()).permissions() & (QFile::ExeOther | QFile::ReadOther),
                 QFile::Permissions());
        QVERIFY(f->Consultar->isEnabled());
    }

    void empresa() {
        abre();
        ScriptedPrompts p;
        consulta(1, S("11.222.333/0001-81"), S("COMERCIAL ALFA"));
        CONFERE(p);
        QCOMPARE(a->gateway().ultimaConsulta().queryItemValue(S("CONSULT")), S("880"));
        // No date was passed to consulta, and the parameter is still sent, empty.
        QCOMPARE(a->gateway().ultimaConsulta().queryItemValue(S("NASC")), S(""));
        TResultadoConsultaSPC* r = f->Resultado;
        QCOMPARE(visiveis(), (QStringList{S("SintesePJ"), S("ResumoPJ"), S("GrupoDesabonos"),
                                          S("GrupoAnteriores"), S("GrupoCCF"), S("GrupoSustados")}));
        QCOMPARE(texto("lblDocumentoPJ"), S("CNPJ11222333000181"));
        QCOMPARE(texto("lblCidadePJ"), S("BELO HORIZONTE/MG"));
        QCOMPARE(texto("lblFundacaoPJ"), S("12/04/1999"));
        QCOMPARE(texto("lblCondicaoPJ"), S("ATIVO"));
        QCOMPARE(texto("lblRamoPJ"), S("4744 - MATERIAIS DE CONSTRUCAO"));
        QCOMPARE(texto("lblSegmentoPJ"), S("VAREJO"));
        QCOMPARE(texto("lblQuantidadeDesabonos"), S("2"));
        QCOMPARE(texto("lblDeDataDesabonos"), S("03/02/2025"));
        QCOMPARE(texto("lblValorDesabonos"), S("12.845,67"));
        QCOMPARE(texto("ResumoDesabonosPJ"), S("2 OCORRÊNCIA(S)"));
        QCOMPARE(texto("ResumoCCFPJ"), S("1 OCORRÊNCIA(S)"));
        QCOMPARE(texto("ResumoMotivo21PJ"), S("1 OCORRÊNCIA(S)"));
        QCOMPARE(texto("ResumoAnterioresPJ"), S("CONSTAM INFORMAÇÕES"));
        QCOMPARE(Linha(r->desabonos, 0),
                 (QStringList{S("PROTESTO"), S("03/02/2025"), S("CIMENTOS SA"), S("12.345,67")}));
        QCOMPARE(Linha(r->chequessustados, 0),
                 (QStringList{S("104"), S("0123"), S("456789"), S("DISTRIBUIDORA BETA"), S("000101"),
                              S("000105"), S("21"), S("07/07/2025")}));
        // An earlier query without a type is still listed with an empty first cell, unlike a debt
        // without an informant, which lePessoa expects to be left out.
        QCOMPARE(Linha(r->tabela2, 1), (QStringList{S(""), S("BANCO DELTA"), S("01/12/2025")}));
    }

    // A section absent reads "NADA CONSTA"; one that does not convert says so and keeps the rows
    // read before the fault; neither is shown as a clean record of the other.
    void secoes() {
        abre();
        ScriptedPrompts p;
        // The three queries share one window, so each answer must replace what the previous one
        // left: the debts table goes from two rows to one and then to none.
        consulta(0, S("987.654.321-00"), S("FALTANDO"));
        TResultadoConsultaSPC* r = f->Resultado;
        QCOMPARE(texto("ResumoSCPC"), S("2 Pendencias"));
        QVERIFY(r->GrupoSCPC->isVisibleTo(r));
        QVERIFY(!r->GrupoAnteriores->isVisibleTo(r));
        QCOMPARE(texto("ResumoAnteriores"), S("NADA CONSTA"));
        QVERIFY(!vermelho("ResumoAnteriores"));
        QCOMPARE(texto("ResumoCCF"), S("NADA CONSTA"));
        // The name comes from the answer, not from what was typed: FALTANDO was sent, but the
        // label stays empty.
        QCOMPARE(texto("lblNomePF"), S(""));

        consulta(0, S("456.123.789-55"), S("ILEGIVEL"));
        CONFERE(p);
        QCOMPARE(texto("ResumoSCPC"), S("NÃO FOI POSSÍVEL LER"));
        QVERIFY(vermelho("ResumoSCPC"));
        // The row read before the fault stays, and the red summary above tells that the list is
        // not complete.
        QCOMPARE(r->tabela->rowCount(), 1);
        QCOMPARE(texto("ResumoCCF"), S("NÃO FOI POSSÍVEL LER"));
        // Nothing could be listed for this section, so its group stays hidden and only the summary
        // line tells it apart from NADA CONSTA.
        QVERIFY(!r->GrupoCCF->isVisibleTo(r));
        QCOMPARE(texto("ResumoAnteriores"), S("NADA CONSTA"));

        // nothing on record at all
        consulta(0, S("963.852.741-28"), S("LIMPO"));
        QCOMPARE(texto("ResumoSCPC"), S("NADA CONSTA"));
        QCOMPARE(r->tabela->rowCount(), 0);
    }

    // Failures keep the groups hidden and the last answer as it was; the message never carries
    // the address with the password.
    void falhas_data() {
        QTest::addColumn<QString>("docto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("semEndereco");
        QTest::addColumn<bool>("semRaizes");
        // The bureau answered and refused, so its text is shown without the kFalha opening.
        QTest::newRow("recusada") << S("529.982.247-25")
                                  << S("CPF COM RESTRICAO DE CONSULTA - PROCURE A ASSOCIACAO") << false
                                  << false;
        QTest::newRow("mal formada") << S("123.456.789-09")
                                     << kFalha + S("A resposta da consulta não é um XML válido.") << false
                                     << false;
        QTest::newRow("entidade externa")
            << S("147.258.369-82")
            << kFalha + S("O XML recebido contém uma declaração de tipo de documento, que não é aceita.")
            << false << false;
        QTest::newRow("serviço fora")
            << S("321.654.987-91") << kFalha + S("O serviço de consulta respondeu com o código 503.") << false
            << false;
        QTest::newRow("sem endereço")
            << S("111.444.777-35")
            << kFalha + S("O endereço do serviço de consulta ao SPC não está configurado.") << true << false;
        // The same document as in the missing address row. Here the missing list of trusted roots
        // decides the result.
        QTest::newRow("servidor não confiável")
            << S("111.444.777-35") << kFalha + S("A conexão segura com o servidor falhou.") << false << true;
    }
    void falhas() {
        QFETCH(QString, docto);
        QFETCH(QString, mensagem);
        QFETCH(bool, semEndereco);
        QFETCH(bool, semRaizes);
        // A known earlier answer, which must still be there after the failure.
        GravaUltimaConsultaSPC("<anterior/>");
        // A copy, so the fields cleared below do not reach the configuration the other tests use.
        ConfigGatewaySPC config = a->config();
        if (semEndereco)
            config.endereco.clear();
        if (semRaizes)
            config.arquivoRaizesConfiaveis.clear();
        abre(config);
        ScriptedPrompts p;
        p.expectContaining(mensagem);
        consulta(0, docto, S("FULANO"));
        CONFERE(p);
        // value(0) gives an empty entry if nothing was shown, so the checks below do not read past
        // the list.
        const QString mostrado = p.shown().value(0).text;
        QVERIFY(!mostrado.contains(S("PASS")));
        QVERIFY(!mostrado.contains(S(FakeGatewaySPC::kSenha)));
        // Text typical of a Unix account file, which an expanded external entity could have
        // brought into the message.
        QVERIFY(!mostrado.contains(S("root:")));
        QVERIFY(visiveis().isEmpty());
        QCOMPARE(salvo(), QByteArray("<anterior/>"));
        QVERIFY(f->Consultar->isEnabled());
    }

    // Another login is refused by the bureau, with its message.
    void loginErrado() {
        // The wrong password is stored only while the window is made. It is put back before the
        // first check, because a failed check leaves the function at once and would pass it on to
        // later tests.
        a->login(tdb->conn(), 1, S(FakeGatewaySPC::kCodigo), S("errada"));
        abre();
        a->login(tdb->conn()); // the window read its login when it was made
        ScriptedPrompts p;
        p.expect(S("USUARIO OU SENHA INVALIDOS"));
        consulta(0, S("111.444.777-35"), S("ANA"));
        CONFERE(p);
        QCOMPARE(a->gateway().ultimaConsulta().queryItemValue(S("PASS")), S("errada"));
    }

    // The saved answer shown again without the gateway, in the layout of the current choice.
    void refazer() {
        abre();
        // Makes the saved answer this test repeats, so it does not depend on what ran before.
        consulta(0, S("111.444.777-35"), S("MARIA DA SILVA"));
        const qsizetype pedidos = a->gateway().caminhos().size();
        // Index 1 is the company choice, which hides the birth date and renames the name label.
        f->pessoa->setCurrentIndex(1);
        QVERIFY(!f->Nascimento->isVisibleTo(f.get()));
        QCOMPARE(f->lblNome->text(), S("Razão Social:"));
        ScriptedPrompts p;
        f->BtnRefazerConsulta->click();
        CONFERE(p);
        QCOMPARE(a->gateway().caminhos().size(), pedidos);
        TResultadoConsultaSPC* r = f->Resultado;
        // A person's answer read in the company layout has none of the sections looked for, so
        // only the two fixed groups show and all four summary lines read NADA CONSTA.
        QCOMPARE(visiveis(), (QStringList{S("SintesePJ"), S("ResumoPJ")}));
        for (const char* linha :
             {"ResumoDesabonosPJ", "ResumoAnterioresPJ", "ResumoCCFPJ", "ResumoMotivo21PJ"})
            QCOMPARE(texto(linha), S("NADA CONSTA"));
        f->pessoa->setCurrentIndex(0);
        f->BtnRefazerConsulta->click();
        QCOMPARE(texto("ResumoSCPC"), S("2 Pendencias"));
        QCOMPARE(r->tabela->rowCount(), 2);

        // Without the file the repeat has nothing to read. The groups shown by the previous repeat
        // must be hidden again as well.
        QFile::remove(ArquivoUltimaConsultaSPC());
        p.expect(S(
            "Não foi possível refazer a última consulta!\rNenhuma consulta foi feita nesta estação ainda."));
        f->BtnRefazerConsulta->click();
        CONFERE(p);
        QVERIFY(visiveis().isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(TstConsultaSPC)
#include "tst_consultaspc.moc"
