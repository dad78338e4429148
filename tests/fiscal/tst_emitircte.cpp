// The CT-e editor worked as a clerk does, over the real database: F2 starts a CT-e, the fields
// are typed, the detail rows added with "+", F4 validates, stores and generates it. The checks
// in their order, a closing in the middle of a new CT-e, the nature a CFOP gives and the
// reopening of a generated CT-e.

#include "fiscal/PaginaGeralCte.h"
#include "fiscal/PaginasCte.h"
#include "fiscal/uFrmEmitirCte.h"
#include "platform/core/Clock.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "shell/EditorValor.h"
#include "tests/support/CteTeste.h"
#include "tests/support/EditorCteTeste.h"
#include "tests/support/EditorNFeTeste.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/XPathTeste.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {

// The literals carry accents and are read as UTF-8 bytes, so texts such as "Informações
// Adicionais" match what the widgets and the database give back.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// The key goes to whichever widget holds the focus, so each use also depends on where the step
// before left it; some widget must hold the focus at the call.
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
}
// The field clicked and the text typed into it.
void Digita(QWidget* campo, const QString& texto) {
    QTest::mouseClick(campo, Qt::LeftButton);
    // On a mismatch QCOMPARE returns from here before the typing, so the text cannot land in
    // another field.
    QCOMPARE(QApplication::focusWidget(), campo);
    test::DigitaNoFoco(texto);
}
// A list's entry chosen by typing its start; a text with blanks in the list opened (Alt+Down),
// then Return.
void Escolhe(QComboBox* lista, const QString& inicio) {
    lista->setFocus();
    // A combo box joins keys typed within the input interval into one search text. Waiting past it
    // (50 + 4 ms with the value set in initTestCase) keeps this start from being appended to the
    // one typed before.
    QTest::qWait(QApplication::keyboardInputInterval() + 4);
    // On a closed list a blank opens the popup instead of extending the search, so "RIO DE
    // JANEIRO" has to be typed in the opened view, while "RJ" can go straight to the closed box.
    if (!inicio.contains(u' ')) {
        test::DigitaNoFoco(inicio);
        return;
    }
    Tecla(Qt::Key_Down, Qt::AltModifier);
    QTest::qWait(20);
    QWidget* lista2 = lista->view();
    // The cast in the loop keeps one byte of each character, so a start with blanks must be plain
    // ASCII, as "SAO PAULO" and "PESO B" are.
    for (QChar c : inicio)
        QTest::keyClick(lista2, char(c.unicode()));
    QTest::keyClick(lista2, Qt::Key_Return);
}

// A CFOP's description of 91 characters, and its first 60.
const QString kDescricaoCfop =
    S("TRANSPORTE RODOVIÁRIO DE CARGAS PARA ESTABELECIMENTO COMERCIAL DE OUTRO ESTADO DA FEDERAÇÃO");
// The cut counts characters, not bytes: "Á" takes two bytes in UTF-8, so a cut at 60 bytes would
// end one letter earlier, at "COMERC".
const QString kNatureza60 = S("TRANSPORTE RODOVIÁRIO DE CARGAS PARA ESTABELECIMENTO COMERCI");

} // namespace

// Each test works on a fresh database with the clock fixed at 18 December 2026. It opens the
// editor with Abre, drives it by clicks and keys through the Digita helpers, and then reads the
// stored row with Coluna, so a check does not rest on what the window shows alone. The
// certificates are made once and shared by the tests; the records and the codes in partes_ are
// written anew by init.
class TstEmitirCte : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Both folders last as long as the test object, because the certificate file and the
    // installation path are used by editors opened in later tests.
    QTemporaryDir certificados_;
    QTemporaryDir instalacao_;
    test::CertificadosTeste ca_;
    test::A1Teste a1_;
    // The result of GravaCadastrosCte, refilled before each test; Codigo reads the party codes
    // from it under keys such as "codigo_remetente".
    QVariantMap partes_;

    // Each call gives a separate window over the same connection, owned by the caller. A second
    // one therefore shows what was stored, not what the first window still holds.
    std::unique_ptr<TFrmEmitirCte> Abre() {
        return test::AbreEditorCte(db_->conn(), a1_, instalacao_.path());
    }
    // Values come back as text in the database's form, not the screen's: a date as "2026-12-18",
    // an amount as "102.00", a null as "<nulo>".
    QString Coluna(qint64 numero, const char* coluna) {
        return test::ValorColuna(db_->conn(), S("cte"), S(coluna), S("numero"), numero);
    }
    // A party missing from partes_ gives an empty text, not a failure, so a test that compares
    // against it should first know that it is filled.
    QString Codigo(const char* parte) {
        return partes_.value(S("codigo_") + QLatin1String(parte)).toString();
    }

    // F2 from the window: a new CT-e, its number.
    qint64 Novo(TFrmEmitirCte& w) {
        // The focus is put inside this window first, since Tecla sends F2 to the focused widget. A
        // number box without a number would give 0, which is why the first test asks for n > 0.
        w.incluir->setFocus();
        Tecla(Qt::Key_F2);
        return w.PaginaGeral->numero->text().toLongLong();
    }
    // Everything "Geral" asks, typed; the cargo row and one NF-e key added.
    void DigitaGeral(TFrmEmitirCte& w) {
        auto* g = w.PaginaGeral;
        Digita(g->cfop, S("6352"));
        Tecla(Qt::Key_Tab);
        // State, then city, for each end of the route. The names chosen are stored with their
        // codes: SAO PAULO gives 3550308 and RIO DE JANEIRO 3304557.
        Escolhe(g->estado_ini, S("SP"));
        Escolhe(g->codigo_cidade_ini, S("SAO PAULO"));
        Escolhe(g->estado_fim, S("RJ"));
        Escolhe(g->codigo_cidade_fim, S("RIO DE JANEIRO"));
        Digita(g->rntrc, S("12345678"));
        // Typed as digits alone, day first; it is stored as 2026-12-20, two days after the fixed
        // clock.
        Digita(g->data_previsao, S("20122026"));
        Digita(g->chave_nfe, test::ChaveNFeCarregada(7));
        QTest::mouseClick(g->btnIncluirChave, Qt::LeftButton);
        Digita(g->produto_predominante, S("CONFECÇÕES"));
        Digita(g->outras_caracteristicas, S("CAIXAS DE PAPELÃO"));
        Escolhe(g->un_carga, S("KG"));
        // The start is enough to pick the entry: the XML later carries "PESO BRUTO" for it, and
        // "01" for the unit KG.
        Escolhe(g->tipo_medida, S("PESO B"));
        Digita(g->qtd, S("1.500,00"));
        QTest::mouseClick(g->btnIncluirUnidade, Qt::LeftButton);
    }
    void DigitaEnvolvidos(TFrmEmitirCte& w) {
        test::ClicaAba(w.paginas, S("Envolvidos"));
        Digita(w.PaginaEnvolvidos->Parte(S("remetente")).codigo, Codigo("remetente"));
        // Leaving the code is what looks the customer up and fills the name, so the second party
        // needs its Tab as well, although no field is typed after it.
        Tecla(Qt::Key_Tab);
        Digita(w.PaginaEnvolvidos->Parte(S("destinatario")).codigo, Codigo("destinatario"));
        Tecla(Qt::Key_Tab);
    }
    void DigitaValores(TFrmEmitirCte& w) {
        test::ClicaAba(w.paginas, S("Valores"));
        auto* v = w.PaginaValores;
        // The figures agree with each other: 12% of 850,00 is 102,00. All five are typed, so the
        // test does not show that the editor works out the tax by itself.
        for (const auto& [coluna, valor] : {std::pair{"total_servico", "850,00"},
                                            {"valor_receber", "850,00"},
                                            {"bc_icms", "850,00"},
                                            {"aliquota_icms", "12,00"},
                                            {"valor_icms", "102,00"}}) {
            QTest::mouseClick(v->Valor(S(coluna)), Qt::LeftButton);
            test::SubstituiNoFoco(S(valor), false);
        }
        Digita(v->componente, S("FRETE PESO"));
        QTest::mouseClick(v->valor_componente, Qt::LeftButton);
        // 800,00 differs from the service total of 850,00, so the component amount found later in
        // the XML can have come from this row alone.
        test::SubstituiNoFoco(S("800,00"), false);
        QTest::mouseClick(v->btnIncluirComponente, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        ca_ = test::CertificadosTeste::cria(certificados_.path(), S("127.0.0.1"));
        a1_ = test::CriaA1Teste(ca_, certificados_.filePath(S("a1.pfx")));
        // A short interval lets Escolhe wait about 54 ms for each list, while keys sent one after
        // another still count as one search text.
        QApplication::setKeyboardInputInterval(50);
    }
    void init() {
        // Set before any editor opens, because a new CT-e takes its emission date from the clock
        // and the first test expects 18/12/2026.
        Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
        db_ = std::make_unique<test::TestDatabase>();
        test::GravaQrCodeCte(instalacao_.path());
        test::CenarioCte s;
        // Adds a fourth kind of party with no values of its own; ordemDaValidacao and pesquisas
        // need its code and the name "OUTROS".
        s.partes.insert(S("outros"), {});
        partes_ = test::GravaCadastrosCte(db_->conn(), s);
        // The upsert gives CFOP 6352 the long description whether or not the table already has
        // that row, so the cut to 60 characters can be checked.
        db_->conn().exec(S("insert into cfop (cfop, descricao) values (6352, :d) "
                           "on conflict (cfop) do update set descricao = excluded.descricao"),
                         {{S("d"), kDescricaoCfop}});
    }
    void cleanup() {
        // The editors are locals of the test functions, so they are already gone when the
        // connection they use is destroyed here.
        db_.reset();
        Clock::release();
    }

    // The whole CT-e typed and generated; then reopened, changed and generated again.
    void digitadoGeradoReaberto() {
        auto w = Abre();
        QVERIFY(w->incluir->isEnabled());
        QVERIFY(!w->alterar->isEnabled());
        QVERIFY(!w->salvar->isEnabled());
        const qint64 n = Novo(*w);
        QVERIFY(n > 0);
        // The row is read before anything is typed: F2 itself stores the new CT-e and takes its
        // number, which fechaNoMeio relies on too.
        QCOMPARE(Coluna(n, "emissao"), S("2026-12-18"));
        QCOMPARE(QApplication::focusWidget(), w->PaginaGeral->emissao);
        QCOMPARE(w->PaginaGeral->emissao->text(), S("18/12/2026"));
        QVERIFY(!w->incluir->isEnabled() && !w->alterar->isEnabled() && w->salvar->isEnabled());
        DigitaGeral(*w);
        // The CFOP typed gave the first 60 characters of its description.
        QCOMPARE(w->PaginaGeral->natureza_operacao->text(), kNatureza60);
        QCOMPARE(w->PaginaGeral->GridReferenciadas->Linhas(), 1);
        // The button empties the box once the key is in the grid, leaving it ready for another
        // key.
        QVERIFY(w->PaginaGeral->chave_nfe->text().isEmpty());
        QCOMPARE(w->PaginaGeral->GridUnidades->Linhas(), 1);
        DigitaEnvolvidos(*w);
        QCOMPARE(w->PaginaEnvolvidos->Parte(S("remetente")).nome->text(), S("REMETENTE"));
        QCOMPARE(w->PaginaEnvolvidos->Parte(S("destinatario")).nome->text(), S("DESTINATARIO"));
        DigitaValores(*w);
        QCOMPARE(w->PaginaValores->GridComponentes->Linhas(), 1);
        test::ClicaAba(w->paginas, S("Informações Adicionais"));
        Digita(w->PaginaInformacoes->obs, S("Entrega no período da manhã"));
        {
            // The expected message is set up before F4, because the box is answered while the key
            // is being handled. The block ends the script before the next step.
            test::ScriptedPrompts prompts;
            prompts.expect(S("CTe Gerado com sucesso!"));
            Tecla(Qt::Key_F4);
            CONFERE(prompts);
        }
        QCOMPARE(Coluna(n, "status"), S("Gerado"));
        QCOMPARE(Coluna(n, "natureza_operacao"), kNatureza60);
        QCOMPARE(Coluna(n, "codigo_cidade_ini"), S("3550308"));
        QCOMPARE(Coluna(n, "codigo_cidade_fim"), S("3304557"));
        QCOMPARE(Coluna(n, "nome_cidade_ini"), S("SAO PAULO"));
        QCOMPARE(Coluna(n, "estado_fim"), S("RJ"));
        QCOMPARE(Coluna(n, "nome_cidade_fim"), S("RIO DE JANEIRO"));
        QCOMPARE(Coluna(n, "data_previsao"), S("2026-12-20"));
        // The two lists were left untouched and are stored by position, so the first entry gives
        // "0"; ordemDaValidacao gets "2" and "4" the same way.
        QCOMPARE(Coluna(n, "cst_icms"), S("0"));
        QCOMPARE(Coluna(n, "tomador_servico"), S("0"));
        QCOMPARE(Coluna(n, "valor_icms"), S("102.00"));
        QCOMPARE(w->salvar->text(), S("Salvar e Gerar - [F4]"));
        QVERIFY(w->incluir->isEnabled() && w->alterar->isEnabled() && !w->salvar->isEnabled());
        // The pages went off with the focus they held: the keys of the bar still act.
        QCOMPARE(QApplication::focusWidget(), w->alterar);

        // The checks from here on read the XML stored in the row, the same text a later reopening
        // would find, and the schema comes first.
        const auto doc = fiscal::DocumentoXml::le(Coluna(n, "arquivo_gerado").toUtf8());
        QVERIFY(fiscal::EsquemaAceita(doc, fiscal::Esquema::CTe));
        // The Id is the prefix "CTe" followed by the access key, so dropping three characters
        // leaves the key alone.
        const QString chave = test::Texto1(doc, S("//infCte/@Id")).mid(3);
        QVERIFY(fiscal::ChaveValida(chave));
        QVERIFY(fiscal::VerificaAssinatura(doc, fiscal::IdCTe(chave)).valida);
        QCOMPARE(test::Texto1(doc, S("//ide/nCT")), QString::number(n));
        QCOMPARE(test::Texto1(doc, S("//ide/natOp")), kNatureza60);
        QCOMPARE(test::Texto1(doc, S("//ide/xMunIni")), S("SAO PAULO"));
        QCOMPARE(test::Texto1(doc, S("//rem/xNome")), S("REMETENTE"));
        QCOMPARE(test::Texto1(doc, S("//infQ/cUnid")), S("01"));
        QCOMPARE(test::Texto1(doc, S("//infQ/tpMed")), S("PESO BRUTO"));
        QCOMPARE(test::Texto1(doc, S("//infDoc/infNFe/chave")), test::ChaveNFeCarregada(7));
        QCOMPARE(test::Texto1(doc, S("//vPrest/Comp/vComp")), S("800.00"));
        QCOMPARE(test::Texto1(doc, S("//infModal/rodo/RNTRC")), S("12345678"));

        // Closed after the generation: the CT-e stays "Gerado".
        w->close();
        QCOMPARE(Coluna(n, "status"), S("Gerado"));

        auto r = Abre();
        // A stored CT-e opens locked, with the focus on the alter button; F3 then unlocks it and
        // enables saving.
        r->AbreCte(n);
        QCOMPARE(r->PaginaGeral->numero->text(), QString::number(n));
        QCOMPARE(r->PaginaGeral->codigo_cidade_fim->currentText(), S("RIO DE JANEIRO"));
        QCOMPARE(r->PaginaGeral->GridUnidades->Linhas(), 1);
        QVERIFY(r->alterar->isEnabled());
        QVERIFY(!r->salvar->isEnabled());
        QCOMPARE(QApplication::focusWidget(), r->alterar);
        Tecla(Qt::Key_F3);
        QVERIFY(r->salvar->isEnabled());
        QCOMPARE(r->PaginaGeral->estado_ini->currentText(), S("SP"));
        QVERIFY(r->PaginaGeral->codigo_cidade_ini->isEnabled());
        QTest::mouseClick(r->PaginaGeral->rntrc, Qt::LeftButton);
        // The box already holds 12345678, so the new text has to replace it. The second XML must
        // then show 87654321.
        test::SubstituiNoFoco(S("87654321"), false);
        {
            test::ScriptedPrompts prompts;
            prompts.expect(S("CTe Gerado com sucesso!"));
            Tecla(Qt::Key_F4);
            CONFERE(prompts);
        }
        // Read from the same number as before: generating again replaces the stored XML of this
        // CT-e and does not start another one.
        const auto doc2 = fiscal::DocumentoXml::le(Coluna(n, "arquivo_gerado").toUtf8());
        QCOMPARE(test::Texto1(doc2, S("//infModal/rodo/RNTRC")), S("87654321"));
        // The end city was not touched after the reopening, so its name in the new XML shows that
        // the loaded route survives a second generation.
        QCOMPARE(test::Texto1(doc2, S("//ide/xMunFim")), S("RIO DE JANEIRO"));
    }

    // Each check in its order, with its page and field; "Declaração" stands for the keys; past
    // the checks, a route without its start city ends in the generation's failure.
    void ordemDaValidacao() {
        auto w = Abre();
        const qint64 n = Novo(*w);
        auto* g = w->PaginaGeral;
        // One round: F4 must give exactly this message, open the page at fault, put the focus on
        // the field and leave saving enabled for the next try. A null foco skips the focus check,
        // for a failure that belongs to no field.
        const auto salva = [&](const QString& mensagem, const QString& pagina, QWidget* foco) {
            test::ScriptedPrompts prompts;
            prompts.expect(mensagem);
            Tecla(Qt::Key_F4);
            CONFERE(prompts);
            QCOMPARE(w->paginas->tabText(w->paginas->currentIndex()), pagina);
            if (foco)
                QCOMPARE(QApplication::focusWidget(), foco);
            QVERIFY(w->salvar->isEnabled());
            QCOMPARE(w->salvar->text(), S("Salvar e Gerar - [F4]"));
        };
        salva(S("Favor Informar o Campo RNTRC"), S("Geral"), g->rntrc);
        // Typed without a click: salva has just shown that the focus is in the field that was
        // missing. The later corrections lean on this too, so the order of the rounds matters.
        test::DigitaNoFoco(S("12345678"));
        salva(S("Favor Informar o Campo Produto Predominante"), S("Geral"), g->produto_predominante);
        test::DigitaNoFoco(S("CONFECÇÕES"));
        salva(S("Favor Informar o Campo Previsão de Entrega"), S("Geral"), g->data_previsao);
        test::DigitaNoFoco(S("20122026"));
        salva(S("Favor Informar As Informações da Carga"), S("Geral"), g->un_carga);
        // The row is added from what the cargo fields hold at this point, with nothing typed. That
        // is enough for the next F4 to pass on to the NF-e keys.
        QTest::mouseClick(g->btnIncluirUnidade, Qt::LeftButton);
        salva(S("Favor Informar ao Menos Uma Chave de NFe"), S("Geral"), g->chave_nfe);
        g->declaracao->setFocus();
        // Space ticks the focused box. No key is ever added in this test, so the next message,
        // about the sender, shows that the declaration is accepted in place of one.
        Tecla(Qt::Key_Space);
        QVERIFY(g->declaracao->isChecked());
        auto* envolvidos = w->PaginaEnvolvidos;
        salva(S("Favor Informar o Remetente"), S("Envolvidos"), envolvidos->Parte(S("remetente")).codigo);
        test::DigitaNoFoco(Codigo("remetente"));
        salva(S("Favor Informar o Destinatário"), S("Envolvidos"),
              envolvidos->Parte(S("destinatario")).codigo);
        test::DigitaNoFoco(Codigo("destinatario"));
        Tecla(Qt::Key_Tab);
        test::ClicaAba(w->paginas, S("Valores"));
        // The entry starting with "020" is the third, index 2. With it chosen, the next F4 asks
        // for the base reduction before anything else.
        Escolhe(w->PaginaValores->cst_icms, S("020"));
        QCOMPARE(w->PaginaValores->cst_icms->currentIndex(), 2);
        salva(S("Favor Informar a Redução da Base de Cálculo"), S("Valores"),
              w->PaginaValores->reducao_bc_icms);
        test::SubstituiNoFoco(S("33,33"), false);
        test::ClicaAba(w->paginas, S("Geral"));
        // Choosing "Outros" makes the fifth party required; the choice is stored as 4 and its code
        // is asked for on another page than the one where it was made.
        Escolhe(g->tomador_servico, S("Outros"));
        salva(S("Favor Informar o Tomador do Serviço (Outros)"), S("Envolvidos"),
              envolvidos->Parte(S("outros")).codigo);
        test::DigitaNoFoco(Codigo("outros"));
        Tecla(Qt::Key_Tab);
        QCOMPARE(envolvidos->Parte(S("outros")).nome->text(), S("OUTROS"));
        // No start city was ever chosen, and the checks let that through, so the message comes
        // from the generation. It moves neither page nor focus to a field, hence the null.
        salva(S("Erro Ao Gerar Cte\nCidade de início da prestação não informada."), S("Envolvidos"), nullptr);
        // A failed generation still keeps the typed data: the columns below are filled, while the
        // status does not advance and no XML is stored.
        QCOMPARE(Coluna(n, "status"), S("Em Digitação"));
        QCOMPARE(Coluna(n, "arquivo_gerado"), S("<nulo>"));
        QCOMPARE(Coluna(n, "declaracao"), S("true"));
        QCOMPARE(Coluna(n, "reducao_bc_icms"), S("33.33"));
        QCOMPARE(Coluna(n, "tomador_servico"), S("4"));
        QCOMPARE(Coluna(n, "codigo_outros"), Codigo("outros"));
        QCOMPARE(Coluna(n, "nome_outros"), S("OUTROS"));
        QCOMPARE(Coluna(n, "cst_icms"), S("2"));
    }

    // A complete CT-e whose one cargo row is deleted by its button fails on the cargo; the
    // question answered No keeps it.
    void semCarga() {
        test::CenarioCte s;
        // Written straight to the database, so the CT-e is complete without typing and the missing
        // cargo is the one thing F4 can complain about.
        const qint64 n = test::GravaCte(db_->conn(), s);
        auto w = Abre();
        w->AbreCte(n);
        auto* grade = w->PaginaGeral->GridUnidades;
        QCOMPARE(grade->Linhas(), 1);
        w->alterar->setFocus();
        Tecla(Qt::Key_F3);
        // No comes first, so the row is still there for the second click: the grid has 1 row after
        // No and 0 after Yes.
        for (auto resposta : {ui::PromptAnswer::No, ui::PromptAnswer::Yes}) {
            test::ScriptedPrompts prompts;
            prompts.expect(S("Confirma Exclusão do Item Selecionado?"), resposta);
            QTest::mouseClick(grade->BotaoExcluir(0), Qt::LeftButton);
            CONFERE(prompts);
            QCOMPARE(grade->Linhas(), resposta == ui::PromptAnswer::No ? 1 : 0);
        }
        test::ScriptedPrompts prompts;
        prompts.expect(S("Favor Informar As Informações da Carga"));
        Tecla(Qt::Key_F4);
        CONFERE(prompts);
        // The row is gone from the table too, although F4 was refused.
        QCOMPARE(db_->conn()
                     .exec(S("select count(*) from cte_unidades where numero = :n"), {{S("n"), n}})
                     .text(0, 0),
                 S("0"));
    }

    // A sender code no customer has: the warning, and the focus stays on the code.
    void codigoNaoEncontrado() {
        auto w = Abre();
        Novo(*w);
        test::ClicaAba(w->paginas, S("Envolvidos"));
        const TParteCte p = w->PaginaEnvolvidos->Parte(S("remetente"));
        Digita(p.codigo, S("99999"));
        // The script starts after the code is typed and before Tab, so the warning is tied to
        // leaving the field.
        test::ScriptedPrompts prompts;
        prompts.expect(S("Codigo não encontrada"));
        Tecla(Qt::Key_Tab);
        CONFERE(prompts);
        QCOMPARE(QApplication::focusWidget(), p.codigo);
        QVERIFY(p.nome->text().isEmpty());
    }

    // Closing in the middle of a new CT-e keeps what was typed, "Em Digitação", and its number
    // used.
    void fechaNoMeio() {
        auto w = Abre();
        const qint64 n = Novo(*w);
        Digita(w->PaginaGeral->rntrc, S("555"));
        // Nothing is expected, so a question or warning on closing would fail the test. The
        // incomplete "555" is kept without the checks that F4 makes.
        test::ScriptedPrompts prompts;
        w->close();
        CONFERE(prompts);
        QVERIFY(!w->salvar->isEnabled());
        QCOMPARE(Coluna(n, "status"), S("Em Digitação"));
        QCOMPARE(Coluna(n, "rntrc"), S("555"));
        auto outro = Abre();
        // The abandoned CT-e keeps its number, so the next one takes the number after it.
        QCOMPARE(Novo(*outro), n + 1);
    }

    // The lookups of a party and of the CFOP fill their boxes.
    void pesquisas() {
        auto w = Abre();
        Novo(*w);
        auto* g = w->PaginaGeral;
        QString titulo;
        g->cfop->setFocus();
        // The first function opens the search window and the second works inside it while it is
        // open; the boxes are compared after it has closed.
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     // The start typed stops just before the accented letter, so
                                     // plain key clicks are enough to find the row written by
                                     // init.
                                     QTest::keyClicks(j.ChavePesquisa, S("TRANSPORTE RODOV"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De CFOP "));
        QCOMPARE(g->cfop->text(), S("6352"));
        QCOMPARE(g->natureza_operacao->text(), kNatureza60);
        test::ClicaAba(w->paginas, S("Envolvidos"));
        const TParteCte p = w->PaginaEnvolvidos->Parte(S("seguradora"));
        // A widget gets the focus at once only in the active window, and F6 goes to whatever has
        // it, so the editor is brought to the front before the second search.
        test::MostraAtiva(*w);
        p.codigo->setFocus();
        QVERIFY(test::naPesquisa([&] { Tecla(Qt::Key_F6); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     QTest::keyClicks(j.ChavePesquisa, S("OUTR"));
                                     j.confirmar->click();
                                 }));
        QCOMPARE(titulo, S("Pesquisa De Clientes"));
        // Codigo gives an empty text for an unknown party; without this line an empty box would
        // match it and the comparison below would prove nothing.
        QVERIFY(!Codigo("outros").isEmpty());
        QCOMPARE(p.codigo->text(), Codigo("outros"));
        QCOMPARE(p.nome->text(), S("OUTROS"));
    }

    // An authorised CT-e opens read-only for good; another can be altered.
    void alterarPeloStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("alteravel");
        QTest::newRow("autorizado") << S("Autorizado o uso do CT-e") << false;
        QTest::newRow("gerado") << S("Gerado") << true;
        // A denied CT-e can still be altered, so the refusal hangs on the authorised status and
        // not on there having been an answer.
        QTest::newRow("denegado") << S("Uso Denegado: Irregularidade fiscal do destinatario") << true;
    }
    void alterarPeloStatus() {
        QFETCH(QString, status);
        QFETCH(bool, alteravel);
        test::CenarioCte s;
        // Set before GravaCte, so the editor meets the status as stored data when it opens the
        // CT-e.
        s.cte[S("status")] = status;
        const qint64 n = test::GravaCte(db_->conn(), s);
        auto w = Abre();
        w->AbreCte(n);
        QCOMPARE(w->alterar->isEnabled(), alteravel);
        QVERIFY(w->incluir->isEnabled());
        QVERIFY(!w->salvar->isEnabled());
        // The page is disabled in all three cases, since even an alterable CT-e waits for F3, yet
        // its values are loaded and can be read.
        QVERIFY(!w->PaginaGeral->Pagina()->isEnabled());
        QCOMPARE(w->PaginaGeral->rntrc->text(), S("12345678"));
        QCOMPARE(w->PaginaValores->GridComponentes->Linhas(), 2);
    }
};

// Supplies a main with a QApplication, which the widgets need; the include after it brings in the
// meta-object code of a Q_OBJECT class declared in a source file.
QTEST_MAIN(TstEmitirCte)
#include "tst_emitircte.moc"
