// The colour, address and department registers over the real database, driven through keys.

#include "catalogue/UFrmCadastroCores.h"
#include "catalogue/UFrmCadastroDepartamentos.h"
#include "catalogue/UFrmCadastroEnderecos.h"
#include "platform/print/PrinterRegistry.h"
#include "shell/funcoes_impressoras.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

namespace {
// The warning the colour form shows when an alteration is confirmed while no row is selected.
const QString kSemRegistro = QStringLiteral("Nenhum Registro Selecionado Para Alteração !");

// Decodes strictly as JPEG and gives an invalid QSize for empty data or another format, so
// comparing the result with a real size checks format and dimensions at once.
QSize tamanhoJpeg(const QByteArray& dados) {
    QImage i;
    return i.loadFromData(dados, "jpeg") ? i.size() : QSize();
}
} // namespace

// Runs the picture scaling on its own, then drives each register form as a user would: function
// keys start, save or abandon an edit, text is typed into the focused field, and SQL on the same
// connection shows what was really stored. Every test starts on a fresh database made in init,
// while the picture directory is shared by all of them. Questions and warnings are answered by a
// script set up before the key or click that raises them.
class TstCadastroRegistros : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only between init and cleanup. The forms that use it are
    // locals of the tests and are gone before cleanup runs.
    db::Connection* c = nullptr;
    // Belongs to the test object, so it outlives each single test and is removed with its files at
    // the end.
    QTemporaryDir pasta;

    // A picture file of the size, in the format given ("JPG" or "PNG").
    QString foto(int largura, int altura, const char* formato = "JPG") {
        QImage i(largura, altura, QImage::Format_RGB32);
        i.fill(Qt::darkGreen);
        // The name ends in .jpg whatever the format: foto(50, 50, "PNG") writes 50x50_PNG.jpg.
        // That makes a file whose suffix and content disagree, which the refusal tests need.
        const QString f = pasta.filePath(
            QStringLiteral("%1x%2_%3.jpg").arg(largura).arg(altura).arg(QLatin1String(formato)));
        // The format is passed explicitly because save would otherwise pick it from the suffix. A
        // failure aborts the run, since QVERIFY returns without a value and cannot be used in a
        // function that returns a path.
        if (!i.save(f, formato))
            qFatal("picture not written");
        return f;
    }
    QByteArray imagemGravada(const QString& nome) {
        const db::Result r = c->exec(QStringLiteral("select imagem from cores where nome = :n"),
                                     {{QStringLiteral("n"), nome}});
        // A missing row and a NULL picture both come back as an empty array, which tamanhoJpeg
        // then turns into an invalid size.
        return r.rows() ? r.bytes(0, 0).value_or(QByteArray()) : QByteArray();
    }

private Q_SLOTS:
    void init() {
        // Qt Test calls init before each test function and again for each data row, so no test
        // sees rows left by another.
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void cleanup() { tdb.reset(); }

    void fotoNaCaixa_data() {
        QTest::addColumn<QSize>("foto");
        QTest::addColumn<QSize>("caixa");
        QTest::addColumn<QSize>("esperado");
        // The width binds: 206/4000 is smaller than 157/3000, and 3000 * 206 / 4000 = 154.5 is cut
        // to 154, not rounded up.
        QTest::newRow("paisagem 4000x3000") << QSize(4000, 3000) << QSize(206, 157) << QSize(206, 154);
        // Here the height binds: 100 * 157 / 300 = 52.3, giving 52.
        QTest::newRow("retrato 100x300") << QSize(100, 300) << QSize(206, 157) << QSize(52, 157);
        QTest::newRow("proporcao da caixa") << QSize(206, 157) << QSize(206, 157) << QSize(206, 157);
        QTest::newRow("maior na proporcao") << QSize(2060, 1570) << QSize(206, 157) << QSize(206, 157);
        // Small pictures are enlarged to the box as well: 20 wide becomes 206, and 10 high becomes
        // 10 * 206 / 20 = 103.
        QTest::newRow("menor que a caixa") << QSize(20, 10) << QSize(206, 157) << QSize(206, 103);
        // The same portrait in a taller box: 100 * 166 / 300 = 55.3, giving 55.
        QTest::newRow("caixa do produto") << QSize(100, 300) << QSize(206, 166) << QSize(55, 166);
    }
    void fotoNaCaixa() {
        QFETCH(QSize, foto);
        QFETCH(QSize, caixa);
        QFETCH(QSize, esperado);
        QCOMPARE(TamanhoFotoNaCaixa(foto, caixa), esperado);
    }

    void fotoRedimensionadaEmJpeg() {
        QByteArray dados;
        QBuffer b(&dados);
        b.open(QIODevice::WriteOnly);
        RedimensionaFoto(foto(4000, 3000), b);
        // JPEG data begins with these three bytes, so the output is checked without relying on a
        // decoder.
        QVERIFY(dados.startsWith("\xFF\xD8\xFF"));
        QCOMPARE(tamanhoJpeg(dados), QSize(206, 154));
        // A picture that is not a JPEG is refused, whatever its name, and nothing is written.
        QByteArray outro;
        // One buffer serves both refused calls, so the final emptiness check covers the PNG and
        // the missing file together.
        QBuffer b2(&outro);
        b2.open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(ErroImagem, RedimensionaFoto(foto(50, 50, "PNG"), b2));
        QVERIFY_THROWS_EXCEPTION(ErroImagem,
                                 RedimensionaFoto(pasta.filePath(QStringLiteral("nao_existe.jpg")), b2));
        QVERIFY(outro.isEmpty());
    }

    void corComFoto() {
        TFrmCadastroCores w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Cores"));
        QCOMPARE(w.FotoP->toolTip(), QStringLiteral("Abrir foto salva no computador !"));
        QCOMPARE(w.imagem->text(), QStringLiteral("(FOTO)"));
        QVERIFY(!w.imagem->isEnabled());
        QString escolhido;
        int aberturas = 0;
        // Takes the place of the file dialog. It captures escolhido by reference, so assigning
        // that variable sets the next answer, and an empty path stands for a cancelled dialog.
        w.BuscaImagem = [&](QWidget*) {
            ++aberturas;
            return escolhido;
        };

        // Browsing: the question first; No changes nothing, Yes alters (with nothing selected, its warning).
        {
            // The first click uses up the No; the second uses the Yes and then the warning, as the
            // table is still empty.
            test::ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja alterar o registro selecionado?"), PromptAnswer::No)
                .expect(QStringLiteral("Deseja alterar o registro selecionado?"), PromptAnswer::Yes)
                .expect(kSemRegistro);
            w.FotoP->click();
            QVERIFY(navegando(w));
            w.FotoP->click();
            QVERIFY(navegando(w));
            CONFERE(p);
            // Neither click got as far as choosing a file.
            QCOMPARE(aberturas, 0);
        }

        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, QStringLiteral("verde")));
        escolhido = foto(4000, 3000);
        w.FotoP->click();
        QCOMPARE(aberturas, 1);
        // The picture is already scaled when chosen, before the record is saved.
        QCOMPARE(tamanhoJpeg(w.Imagem()), QSize(206, 154));
        QVERIFY(!w.imagem->pixmap().isNull());
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Typed in lower case, the name is looked up in capitals, so this also checks that the
        // form stored it as VERDE.
        QCOMPARE(tamanhoJpeg(imagemGravada(QStringLiteral("VERDE"))), QSize(206, 154));

        // Altering: a file that is no JPEG reports the error and keeps the picture; a cancelled
        // dialog keeps it too; Abandonar drops a new choice.
        tecla(w, Qt::Key_F4);
        {
            test::ScriptedPrompts p;
            p.expectContaining(QStringLiteral("Não É Uma Imagem JPEG Válida !"));
            escolhido = foto(30, 30, "PNG");
            w.FotoP->click();
            CONFERE(p);
        }
        QCOMPARE(tamanhoJpeg(w.Imagem()), QSize(206, 154));
        // An empty path is the cancelled dialog.
        escolhido.clear();
        w.FotoP->click();
        QCOMPARE(tamanhoJpeg(w.Imagem()), QSize(206, 154));
        // A portrait comes out as 52x157, unlike the stored 206x154, so the check after abandoning
        // can tell the two apart.
        escolhido = foto(100, 300);
        w.FotoP->click();
        QCOMPARE(tamanhoJpeg(w.Imagem()), QSize(52, 157));
        // Abandoning must bring the stored picture back to the page and leave the row untouched.
        tecla(w, Qt::Key_F8);
        QCOMPARE(tamanhoJpeg(w.Imagem()), QSize(206, 154));
        QCOMPARE(tamanhoJpeg(imagemGravada(QStringLiteral("VERDE"))), QSize(206, 154));

        // A colour saved without a picture has none.
        tecla(w, Qt::Key_F2);
        // A QLabel holds either text or a pixmap, so the placeholder text shows that the previous
        // colour's picture was cleared for the new record.
        QCOMPARE(w.imagem->text(), QStringLiteral("(FOTO)"));
        QVERIFY(digita(w, QStringLiteral("AZUL")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // The column must be NULL, not an empty value. An uncast boolean arrives as "t"; the
        // queries further down that cast to text get "true".
        QCOMPARE(texto(*c, QStringLiteral("select imagem is null from cores where nome = 'AZUL'")),
                 QStringLiteral("t"));

        // The picture column is offered; a search by it is empty and silent.
        tecla(w, Qt::Key_F6);
        QVERIFY(w.CampoPesquisa->findText(QStringLiteral("Imagem")) >= 0);
        // "VER" matches VERDE and leaves out AZUL.
        QVERIFY(pesquisa(w, QStringLiteral("Nome"), QStringLiteral("VER")));
        QCOMPARE(w.GridTable->rowCount(), 1);
        QCOMPARE(w.GridTable->displayText(0, w.GridTable->fieldIndex(QStringLiteral("imagem"))),
                 QStringLiteral("(BLOB)"));
        QVERIFY(pesquisa(w, QStringLiteral("Imagem"), QStringLiteral("X")));
        QCOMPARE(w.GridTable->rowCount(), 0);
    }

    void enderecoComEstadoECidade() {
        c->exec(QStringLiteral(
            "insert into enderecos (endereco, bairro, codigo_cidade, nome_cidade, codigo_estado, "
            "nome_estado, cep) values ('RUA DA PRAIA', 'CENTRO', 3304557, 'RIO DE JANEIRO', 33, "
            "'RJ', '20000-000')"));
        // Taken from the database to be compared later with the length of the filtered city list.
        const int cidadesSP =
            texto(*c, QStringLiteral("select count(*) from cidades where sigla_estado = 'SP'")).toInt();
        // Without this guard, missing seed data would make both counts zero and the filter check
        // would prove nothing.
        QVERIFY(cidadesSP > 600); // the seeded municipalities
        TFrmCadastroEnderecos w(nullptr, c);
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Endereços"));
        QCOMPARE(w.CampoPesquisa->itemText(3), QStringLiteral("Codigo Cidade"));
        QCOMPARE(w.GridTable->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Nome Cidade"));
        QVERIFY(!w.controle(QStringLiteral("codigo"))); // the code shows only in the grid
        // The field exists but is hidden; choosing a city fills it. isVisibleTo looks at its state
        // relative to the form, whether or not the form is on screen.
        QVERIFY(!w.editor(QStringLiteral("nome_cidade"))->isVisibleTo(&w));
        QCOMPARE(w.codigo_estado->itemText(0), QStringLiteral("AC"));
        // Until a state is chosen the list holds the cities of all states, which is why the Rio
        // address can show its city below.
        QVERIFY(w.codigo_cidade->count() > 5000);

        // Altering without touching the state: the city list stays shut, the city stays.
        QVERIFY(pesquisa(w, QStringLiteral("Endereco"), QStringLiteral("RUA")));
        QCOMPARE(w.codigo_cidade->currentText(), QStringLiteral("RIO DE JANEIRO"));
        QCOMPARE(w.codigo_estado->currentText(), QStringLiteral("RJ"));
        tecla(w, Qt::Key_F4);
        // Altering puts the focus on the district, whereas adding starts at the street.
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("bairro")));
        QVERIFY(!w.codigo_cidade->isEnabled());
        QVERIFY(w.codigo_estado->isEnabled());
        // Selecting the old text makes the typed word replace CENTRO instead of being added to it.
        w.editor(QStringLiteral("bairro"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("gloria")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Joining the columns checks five values in one comparison; a NULL in any of them would
        // make the whole result NULL and fail it.
        QCOMPARE(
            texto(*c,
                  QStringLiteral(
                      "select bairro || codigo_cidade || nome_cidade || nome_estado || cep from enderecos")),
            QStringLiteral("GLORIA3304557RIO DE JANEIRORJ20000-000"));

        // Adding: the state filters the cities and is copied; the city's name is copied.
        tecla(w, Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.editor(QStringLiteral("endereco")));
        QVERIFY(digita(w, QStringLiteral("av paulista, 1000")));
        // Changing the index sets off the form's own reaction to a chosen state: the list is
        // filtered and enabled, takes the focus, and the state's abbreviation is copied.
        w.codigo_estado->setCurrentIndex(w.codigo_estado->findText(QStringLiteral("SP")));
        QCOMPARE(w.codigo_cidade->count(), cidadesSP);
        QVERIFY(w.codigo_cidade->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.codigo_cidade);
        QCOMPARE(w.editor(QStringLiteral("nome_estado"))->text(), QStringLiteral("SP"));
        w.codigo_cidade->setCurrentIndex(w.codigo_cidade->findText(QStringLiteral("SAO PAULO")));
        QCOMPARE(w.editor(QStringLiteral("nome_cidade"))->text(), QStringLiteral("SAO PAULO"));
        w.editor(QStringLiteral("cep"))->setFocus();
        // The cursor goes to the start so that the eight digits fill the field from its first
        // position. The hyphen is not typed, yet the stored value is 01310-100.
        w.editor(QStringLiteral("cep"))->home(false);
        QVERIFY(digita(w, QStringLiteral("01310100")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        const db::Result r = c->exec(QStringLiteral("select * from enderecos where nome_estado = 'SP'"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, QStringLiteral("endereco")), QStringLiteral("AV PAULISTA, 1000"));
        // The lists show names and abbreviations but store codes: SAO PAULO is saved as 3550308
        // and SP as 35.
        QCOMPARE(r.text(0, QStringLiteral("codigo_cidade")), QStringLiteral("3550308"));
        QCOMPARE(r.text(0, QStringLiteral("nome_cidade")), QStringLiteral("SAO PAULO"));
        QCOMPARE(r.text(0, QStringLiteral("codigo_estado")), QStringLiteral("35"));
        QCOMPARE(r.text(0, QStringLiteral("cep")), QStringLiteral("01310-100"));

        // The list stays on SP: the Rio address shows no city on the page, the grid keeps its name.
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, QStringLiteral("Endereco"), QStringLiteral("RUA")));
        // Rio's code is not among the SP cities still loaded, so nothing can be selected.
        QCOMPARE(w.codigo_cidade->currentIndex(), -1);
        QCOMPARE(coluna(w, QStringLiteral("nome_cidade")), QStringList{QStringLiteral("RIO DE JANEIRO")});
        // Altering it without choosing a state keeps its city; choosing another state lets go of it.
        tecla(w, Qt::Key_F4);
        // Unlike the first alteration, the list is open now, because a state was chosen earlier in
        // this form.
        QVERIFY(w.codigo_cidade->isEnabled());
        // Saving with no city selected must not be taken as clearing it; the stored code has to
        // survive.
        tecla(w, Qt::Key_F7);
        QCOMPARE(texto(*c, QStringLiteral("select codigo_cidade from enderecos where nome_estado = 'RJ'")),
                 QStringLiteral("3304557"));
        tecla(w, Qt::Key_F4);
        // Moving from RJ to MG empties both city columns. Each NULL is read as "-", so with MG and
        // 31 the result is "--MG31".
        w.codigo_estado->setCurrentIndex(w.codigo_estado->findText(QStringLiteral("MG")));
        tecla(w, Qt::Key_F7);
        QCOMPARE(
            texto(*c, QStringLiteral(
                          "select coalesce(codigo_cidade::text, '-') || coalesce(nome_cidade, '-') || "
                          "nome_estado || codigo_estado from enderecos where endereco = 'RUA DA PRAIA'")),
            QStringLiteral("--MG31"));

        // A row without state, city or CEP is saved as it is.
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, QStringLiteral("RUA SEM CIDADE")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // Fields left blank must be stored as NULL; for the CEP that means no stray hyphen either.
        QCOMPARE(
            texto(*c, QStringLiteral("select (cep is null and codigo_cidade is null)::text from enderecos "
                                     "where endereco = 'RUA SEM CIDADE'")),
            QStringLiteral("true"));
    }

    void departamentoComImpressoraPorEstacao() {
        // Keeps the machine's own printers out, so the form's list has exactly the two registered
        // below. The registry is one shared instance and is therefore cleared first.
        ListarImpressorasDoSistema(false);
        print::PrinterRegistry::instance().clear();
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("COZINHA"), print::SinkKind::File, pasta.filePath("c")});
        print::PrinterRegistry::instance().addPrinter(
            {QStringLiteral("BAR"), print::SinkKind::File, pasta.filePath("b")});

        // The last argument is the station, stored with the printer in parametros_departamentos.
        TFrmCadastroDepartamentos w(nullptr, c, QStringLiteral("1"));
        QVERIFY(abre(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro De Departamentos"));
        QCOMPARE(w.imprimir->text(), QStringLiteral("Imprimir ?"));
        QVERIFY(!w.impressora->isVisibleTo(&w));

        // Printing asked for without a printer is refused; with one, both rows are stored.
        tecla(w, Qt::Key_F2);
        QVERIFY(digita(w, QStringLiteral("cozinha quente")));
        w.imprimir->setChecked(true);
        QVERIFY(w.impressora->isVisibleTo(&w));
        QCOMPARE(w.impressora->count(), 2);
        {
            test::ScriptedPrompts p;
            p.expect(QStringLiteral("Selecione uma impressora para continuar!"));
            // The refused save leaves the form editing, moves the focus to the printer field and
            // writes no department.
            tecla(w, Qt::Key_F7);
            CONFERE(p);
            QCOMPARE(p.shown().at(0).caption, QStringLiteral("Atenção"));
        }
        QVERIFY(editando(w));
        QCOMPARE(QApplication::focusWidget(), w.impressora);
        QCOMPARE(texto(*c, QStringLiteral("select count(*) from departamentos")), QStringLiteral("0"));
        w.impressora->setCurrentIndex(w.impressora->findText(QStringLiteral("COZINHA")));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // The code is read back, not assumed, and serves the later queries and searches.
        const QString codigo = texto(*c, QStringLiteral("select codigo from departamentos"));
        QCOMPARE(texto(*c, QStringLiteral("select imprimir::text || nome from departamentos")),
                 QStringLiteral("trueCOZINHA QUENTE"));
        // One row, station 1, printer COZINHA, joined as "11COZINHA".
        QCOMPARE(texto(*c, QStringLiteral(
                               "select count(*)::text || estacao || impressora from parametros_departamentos "
                               "where codigo_departamento = ") +
                               codigo + QStringLiteral(" group by estacao, impressora")),
                 QStringLiteral("11COZINHA"));

        // Station 2 sees no printer for it and appends its own; station 1 keeps its own.
        {
            // A second form on the same database while the first still exists, differing only in
            // its station.
            TFrmCadastroDepartamentos w2(nullptr, c, QStringLiteral("2"));
            QVERIFY(abre(w2));
            QVERIFY(pesquisa(w2, QStringLiteral("Codigo"), codigo));
            QVERIFY(w2.imprimir->isChecked());
            QCOMPARE(w2.impressora->currentText(), QString());
            tecla(w2, Qt::Key_F4);
            // The printer is entered as text here rather than picked from the list.
            w2.impressora->setEditText(QStringLiteral("BAR"));
            tecla(w2, Qt::Key_F7);
            QVERIFY(navegando(w2));
            QCOMPARE(w2.impressora->currentText(), QStringLiteral("BAR"));
        }
        // Ordering inside string_agg fixes the sequence, so both stations' rows can be compared as
        // one string.
        QCOMPARE(
            texto(*c, QStringLiteral("select string_agg(estacao || '=' || impressora, ',' order by estacao) "
                                     "from parametros_departamentos")),
            QStringLiteral("1=COZINHA,2=BAR"));
        QVERIFY(abre(w));
        tecla(w, Qt::Key_F6);
        QVERIFY(pesquisa(w, QStringLiteral("Codigo"), codigo));
        // Station 2's choice of BAR for the same department must not show here.
        QCOMPARE(w.impressora->currentText(), QStringLiteral("COZINHA"));

        // Station 1 alters: its row is updated, not doubled; unticked, the text is still written.
        tecla(w, Qt::Key_F4);
        // Unticking hides the printer field, but the text set into it afterwards is still saved.
        w.imprimir->setChecked(false);
        QVERIFY(!w.impressora->isVisibleTo(&w));
        w.impressora->setEditText(QStringLiteral("BAR"));
        tecla(w, Qt::Key_F7);
        QVERIFY(navegando(w));
        // An insert instead of an update would show station 1 twice.
        QCOMPARE(
            texto(*c, QStringLiteral("select string_agg(estacao || '=' || impressora, ',' order by estacao) "
                                     "from parametros_departamentos")),
            QStringLiteral("1=BAR,2=BAR"));
        QCOMPARE(texto(*c, QStringLiteral("select imprimir::text from departamentos")),
                 QStringLiteral("false"));

        // A printer row that cannot be written takes the department's change back with it.
        c->exec(QStringLiteral(
            "alter table parametros_departamentos add constraint curta check (length(impressora) < 10)"));
        tecla(w, Qt::Key_F4);
        w.editor(QStringLiteral("nome"))->selectAll();
        QVERIFY(digita(w, QStringLiteral("BAR")));
        // Sixteen characters break the new limit of fewer than ten, while BAR, already stored for
        // both stations, meets it. The department's own change is valid, so the failure comes from
        // the printer row alone.
        w.impressora->setEditText(QStringLiteral("IMPRESSORA LONGA"));
        {
            test::ScriptedPrompts p;
            p.expectContaining(QStringLiteral("Não Foi Possível Gravar O Registro !"));
            tecla(w, Qt::Key_F7);
            CONFERE(p);
        }
        QVERIFY(editando(w));
        // The typed name BAR must not have been kept, which requires both writes to succeed or
        // fail together.
        QCOMPARE(texto(*c, QStringLiteral("select nome from departamentos")),
                 QStringLiteral("COZINHA QUENTE"));
        tecla(w, Qt::Key_F8);

        // A search by the Boolean column is empty and silent.
        tecla(w, Qt::Key_F6);
        {
            // No prompt is expected in this script, so a message raised by the search would not go
            // unnoticed.
            test::ScriptedPrompts p;
            QVERIFY(pesquisa(w, QStringLiteral("Imprimir"), QStringLiteral("S")));
            QCOMPARE(w.GridTable->rowCount(), 0);
            CONFERE(p);
            // Brings the department back into the grid after the empty search, so that the
            // deletion below has a row to act on.
            QVERIFY(pesquisa(w, QStringLiteral("Codigo"), codigo));
        }

        // Deleting the department leaves its printer rows.
        {
            test::ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(w, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(texto(*c, QStringLiteral("select count(*) from departamentos")), QStringLiteral("0"));
        // The rows of stations 1 and 2 both remain, so the deletion does not cascade to them.
        QCOMPARE(texto(*c, QStringLiteral("select count(*) from parametros_departamentos")),
                 QStringLiteral("2"));
        // Undoes the switch made at the start of the test, as it is global to the process.
        ListarImpressorasDoSistema(true);
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstCadastroRegistros)
#include "tst_cadastro_registros.moc"
