// The municipality's RPS text file, byte for byte: the header by taxation type and its empty
// selection, the ordinary and the "CONSUMIDOR" taker, the notes left out and why, the description
// in columns with the quantity's short form, two municipal codes, a "|" and a line break in a
// name, the trailer over the notes written, the notes marked "Gerada", the problem file, and a run
// that fails half way leaving neither a file nor a mark.

#include "fiscal/ArquivoNFSe.h"
#include "shell/funcoes_texto.h"
#include "tests/support/ArquivosTextoFiscaisTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace textofiscal;

namespace {
// Accented literals such as "REVISÃO" are UTF-8 bytes in the source. Decoding them explicitly
// keeps the expected texts independent of the locale, as long as the source stays saved in UTF-8.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Emission day of notes 1 and 3 to 6; note 2 falls one day later and note 7 two days later.
// cabecalhoPorTributacao begins its period at kDia + 1, so moving a note changes what that test
// selects.
const QDate kDia(2026, 11, 10);
} // namespace

// Each test function and each data row gets its own database and folder through init and cleanup,
// so note numbers begin again at 1 and no earlier case's file can satisfy an assertion.
// NotasVariadas fills the database, Opcoes describes a run, and Marcadas reads back which notes
// the run marked.
class TstArquivoNFSe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> pasta_;
    // The reference belongs to the current db_ and dies when cleanup resets it, so the tests call
    // c() each time instead of keeping it.
    db::Connection& c() { return db_->conn(); }

    // Builds a selection by number with both ends included: Opcoes(1, 7) covers the seven notes of
    // NotasVariadas. A test that selects by date passes 0, 0, then turns porNumero off and sets
    // both dates.
    TOpcoesNFSe Opcoes(qint64 de, qint64 ate, const QString& tipo = S("1 - Tributado")) {
        TOpcoesNFSe o;
        o.selecao.porNumero = true;
        o.selecao.numeroIni = de;
        o.selecao.numeroFim = ate;
        o.pasta = PastaComSeparador(pasta_->path());
        o.tipoTributacao = tipo;
        o.adesaoSimples = QDate(2020, 1, 1);
        // Must match the station that init passes to DefineParametrosNFSe, since the ISS rate of
        // 2.00 is stored under it.
        o.estacao = 1;
        // Given with punctuation, while the header carries the bare digits 01234567000195 and the
        // customer "A PROPRIA EMPRESA" stores them bare too. Both the header and the own-CNPJ
        // check therefore depend on the punctuation being dropped.
        o.cnpjEmpresa = S("01.234.567/0001-95");
        return o;
    }
    // Reads the marks from the database, not from a run's result, so it also serves after a run
    // that threw. An empty list means that no note has the status 'Gerada'.
    QStringList Marcadas() {
        return test::LinhasConsulta(c(),
                                    S("select numero from notaservico where status = 'Gerada' order by 1"));
    }

    // The selection of the ordinary run: each kind of note the file writes or leaves out.
    void NotasVariadas() {
        // The helper's defaults give a customer that raises no problem; the customers below
        // override the fields that matter to their case. Notes are numbered in the order they are
        // inserted, and the expected marks and messages cite those numbers, so the calls must keep
        // their order.
        const qint64 maria = test::ClienteArquivoTexto(c());
        // This taker has no CEP, just like "SEM CEP" below, yet note 2 is written and note 6 is
        // not: the CEP rule spares the unidentified consumer. The one problem reported for him is
        // the city.
        const qint64 consumidor = test::ClienteArquivoTexto(c(), {{S("nome"), S("CONSUMIDOR")},
                                                                  {S("cpf"), QString()},
                                                                  {S("tipo_endereco"), QString()},
                                                                  {S("endereco"), QString()},
                                                                  {S("numero"), S("0")},
                                                                  {S("bairro"), QString()},
                                                                  {S("nome_cidade"), QString()},
                                                                  {S("cep"), QString()},
                                                                  {S("email"), QString()}});
        // These are the 14 digits Opcoes gives for the issuer, so note 3 counts as addressed to
        // the company itself and is left out.
        const qint64 propria = test::ClienteArquivoTexto(
            c(),
            {{S("nome"), S("A PROPRIA EMPRESA")}, {S("pessoa"), S("J")}, {S("cnpj"), S("01234567000195")}});
        // This customer and the next each lack a single field, so notes 5 and 6 yield one message
        // each and show which check removed them.
        const qint64 semEstado =
            test::ClienteArquivoTexto(c(), {{S("nome"), S("SEM ESTADO")}, {S("nome_estado"), QString()}});
        const qint64 semCep =
            test::ClienteArquivoTexto(c(), {{S("nome"), S("SEM CEP")}, {S("cep"), QString()}});
        // Written raw, this name would split its record into extra fields and lines. The CNPJ's
        // check digits do not fit its first twelve digits, which puts the customer in
        // documentosInvalidos but does not keep note 7 out of the file.
        const qint64 empresa = test::ClienteArquivoTexto(c(), {{S("nome"), S("OFICINA | DO JOSÉ\r\nLTDA")},
                                                               {S("pessoa"), S("J")},
                                                               {S("cnpj"), S("11.222.333/0001-00")},
                                                               {S("numero"), S("0")},
                                                               {S("endereco"), QString()},
                                                               {S("bairro"), QString()},
                                                               {S("email"), S("jose@example.com")}});
        // Each line gives name, unit price, quantity and total: 60.00 x 1 = 60.00 and 20.00 x 2 =
        // 40.00, together 100.00.
        const QList<test::LinhaNFSeTeste> instalacao = {{S("INSTALACAO"), S("60.00"), S("1"), S("60.00"), {}},
                                                        {S("REVISÃO"), S("20.00"), S("2"), S("40.00"), {}}};
        // 1: an ordinary taker, two lines, an observation.
        test::NotaServicoArquivo(c(), maria, kDia, instalacao, {{S("obs1"), S("GARANTIA 90 DIAS")}});
        // 2: the unidentified consumer without address, number, district, city or CEP.
        test::NotaServicoArquivo(c(), consumidor, kDia.addDays(1),
                                 {{S("VISITA"), S("100.00"), S("1"), S("100.00"), {}}},
                                 {{S("iss_retido"), S("S")},
                                  {S("valor_iss_retido"), S("2.50")},
                                  {S("valor_total_nfse"), S("97.50")}});
        // 3 to 6: left out (own CNPJ, no service line, no state, no CEP), amounts included.
        test::NotaServicoArquivo(c(), propria, kDia, instalacao, {{S("valor_total_nfse"), S("11.00")}});
        // The customer is the one of note 1, which is written, so the empty list of service lines
        // is what leaves this note out.
        test::NotaServicoArquivo(c(), maria, kDia, {}, {{S("valor_total_nfse"), S("22.00")}});
        test::NotaServicoArquivo(c(), semEstado, kDia, instalacao, {{S("valor_total_nfse"), S("33.00")}});
        test::NotaServicoArquivo(c(), semCep, kDia, instalacao, {{S("valor_total_nfse"), S("44.00")}});
        // 7: a company without number, address or district, a document that fails its check, a
        // name broken by "|" and a line break, two municipal codes, a quantity of 2,5, an amount
        // of 1000, deductions with their description, a long service name.
        const qint64 n7 =
            test::NotaServicoArquivo(c(), empresa, kDia.addDays(2),
                                     {{S("TROCA DE PEÇAS E AJUSTE FINO DO SISTEMA DE FREIOS DIANTEIROS"),
                                       S("400.00"),
                                       S("2.5"),
                                       S("1000.00"),
                                       {}},
                                      {S("MAO DE OBRA"), S("30.50"), S("1"), S("30.50"), {}}},
                                     {{S("valor_total_servicos"), S("1030.50")},
                                      {S("valor_deducoes"), S("30.50")},
                                      {S("discriminacao_deducao"), S("MATERIAL")},
                                      {S("valor_base_calculo"), S("1000.00")},
                                      {S("valor_iss"), S("25.00")},
                                      {S("valor_total_nfse"), S("1030.50")},
                                      {S("valor_pis"), S("6.50")},
                                      {S("valor_cofins"), S("30.00")},
                                      {S("valor_ir"), S("15.00")},
                                      {S("obs2"), S("PLACA ABC1D23")}});
        // Note 7's amounts agree: 2.5 x 400.00 = 1000.00, plus 30.50 makes 1030.50, and taking off
        // the deductions of 30.50 leaves the base of 1000.00. A code of its own for this line
        // gives the note two distinct codes, which is reported but does not stop the note from
        // being written.
        c().exec(S("update notaservico2 set codigo_servico_municipio = :m where numero_servico = :n and "
                   "nome_servico = 'MAO DE OBRA'"),
                 {{S("m"), S("1401")}, {S("n"), n7}});
        // Fills in lines still without a code, so 1401 stays where it was set. Note 7 ends up
        // mixing 0107 with 1401, and no other note mixes codes.
        c().exec(S("update notaservico2 set codigo_servico_municipio = '0107' where codigo_servico_municipio "
                   "is null"));
    }

private Q_SLOTS:
    // The parameters are stored here because the ISS rate is not among the options a test passes:
    // the run has to find it in the database.
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
        test::DefineParametrosNFSe(c(), 1, {{S("aliquota_iss"), S("2.00")}});
    }
    // Runs after a failed test too, so the temporary folder goes away with whatever a broken run
    // left in it.
    void cleanup() {
        db_.reset();
        pasta_.reset();
    }

    void numerosEFormas() {
        // 99999 just fits the five places. 100000 needs six and becomes five asterisks instead of
        // being cut to a plausible but false number, and the field keeps its width.
        QCOMPARE(StrZero(99999, 5), S("99999"));
        QCOMPARE(StrZero(100000, 5), S("*****"));
        QCOMPARE(StrZero(7, 5), S("00007"));
        // Amounts take a decimal comma, two places and no thousands separator, so 1500.5 becomes
        // 1500,50. A default Decimal prints as 0,00 and not as an empty field.
        QCOMPARE(Valor2(Decimal::fromString(S("1500.5"))), S("1500,50"));
        QCOMPARE(Valor2(Decimal::fromString(S("1000"))), S("1000,00"));
        QCOMPARE(Valor2(Decimal()), S("0,00"));
        QCOMPARE(Valor2(Decimal::fromString(S("-3.2"))), S("-3,20"));
        // Trailing zeros go, and the comma goes with them when no decimals remain: 2.50 becomes
        // 2,5 and 1.00 becomes 1.
        QCOMPARE(Curto(Decimal::fromString(S("2.50"))), S("2,5"));
        QCOMPARE(Curto(Decimal::fromString(S("1.00"))), S("1"));
        QCOMPARE(Cnpj14(S("01.234.567/0001-95")), S("01234567000195"));
        QCOMPARE(Cnpj14(S("01234567000195")), S("01234567000195"));
        // An invalid date prints as 30/12/1899, which is how both header dates look when the
        // selection has no notes.
        QCOMPARE(DataArquivo(QDate()), S("30/12/1899"));
        // campo turns "|", CR and LF into one blank each, hence the two blanks where "\r\n" stood.
        // ultimo adds the closing field with no separator after it.
        QCOMPARE(TLinhaArquivo(S("X")).campo(S("a|b\r\nc")).ultimo(S("d")).texto(), S("X|a b  c|d"));
    }

    // "curto" has thirteen digits, one short of a CNPJ. "letras" has the right length and
    // punctuation, but its two letters leave only twelve digits.
    void companyCnpjInvalido_data() {
        QTest::addColumn<QString>("cnpj");
        QTest::newRow("vazio") << QString();
        QTest::newRow("curto") << S("1.234.567/0001-95");
        QTest::newRow("letras") << S("AB.234.567/0001-95");
    }
    void companyCnpjInvalido() {
        QFETCH(QString, cnpj);
        // The seven notes exist and lie in the range asked for, so the failure can only be put
        // down to the CNPJ and not to an empty selection.
        NotasVariadas();
        TOpcoesNFSe o = Opcoes(1, 7);
        o.cnpjEmpresa = cnpj;
        try {
            GeraArquivoNFSe(c(), o);
            // Reached only if the call returns normally. QFAIL leaves the function at once, so the
            // checks for leftovers below run only after the expected Failure.
            QFAIL("gerado com um CNPJ inválido");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("CNPJ da empresa inválido nos Parâmetros"));
        }
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files), QStringList());
        QCOMPARE(Marcadas(), QStringList());
    }

    // Each kind of note, written or left out, byte for byte; the trailer closes the notes written;
    // only those are marked; the problems say why, in the notes' order.
    void notasVariadas() {
        NotasVariadas();
        int passos = 0, total = 0;
        TProgressoArquivo p;
        // inicio receives the number of notes selected and avanca is called once for each of them,
        // written or not: 7 and 7 here, although three notes reach the file.
        p.inicio = [&](int t) { total = t; };
        p.avanca = [&] { ++passos; };
        const TResultadoNFSe r = GeraArquivoNFSe(c(), Opcoes(1, 7), p);
        QCOMPARE(r.arquivo, QDir::toNativeSeparators(pasta_->filePath(S("ArquivoNFSe_1_7.txt"))));
        QCOMPARE(total, 7);
        QCOMPARE(passos, 7);
        QCOMPARE(r.notasEscritas, 3);
        TULVAR_COMPARE_GOLDEN(test::BytesArquivo(r.arquivo), S("nfse_notas_variadas.txt"));
        // Notes 2 and 7 are marked although messages name them below: some problems are only
        // reported, while those of notes 3 to 6 remove the note.
        QCOMPARE(Marcadas(), (QStringList{S("1"), S("2"), S("7")}));
        // Each message ends in a lone CR, and one note can yield several: note 7 gives codes,
        // address and district, in that order. Its number of 0 yields none. The wording is
        // compared character for character.
        QCOMPARE(
            r.problemas.texto,
            S("Nota sem cidade do destinatario, nota nº: 2\r"
              "Nota Contendo Cnpj igual do destinatinatario e do emitente, nota nº: 3\r"
              "Discriminação do Serviço não informada, nota nº: 4\r"
              "Nota sem estado, nota nº: 5\r"
              "Nota sem CEP, nota nº: 6\r"
              "Você não pode informar Dois Códigos distintos de Serviço na Nota de serviço , nota nº: 7\r"
              "Nota sem endereço do destinatario, nota nº: 7\r"
              "Nota sem bairro do destinatario, nota nº: 7\r"));
        // Here the name keeps its "|" and line break, followed by two blanks and the document as
        // stored; the cleaning done for the text file does not apply to this list.
        QCOMPARE(r.problemas.documentosInvalidos,
                 QStringList{S("OFICINA | DO JOSÉ\r\nLTDA  11.222.333/0001-00")});
    }

    // The problem file: in the working folder, named by the moment, in Windows-1252, the invalid
    // documents, an empty line, the messages; its full path is what the user is shown.
    void arquivoDeProblemas() {
        NotasVariadas();
        // Notes 5, 6 and 7 give one invalid document and five messages, three of them for note 7.
        const TResultadoNFSe r = GeraArquivoNFSe(c(), Opcoes(5, 7));
        // The digits are day, month, year, hour, minute and second of the moment passed to
        // InformaProblemas below, 19/12/2026 17:30:05. The name has no extension.
        const QString esperado = QDir::toNativeSeparators(
            QDir(pasta_->path()).absoluteFilePath(S("ProblemasLayout19122026173005")));
        test::ScriptedPrompts p;
        p.expect(S("OFICINA | DO JOSÉ\r\nLTDA  11.222.333/0001-00"));
        p.expect(S("NOTAS QUE NÃO FORAM (OU ESTAO COM PROBLEMAS) PARA O LAYOUT, FAVOR VERIFICA-LAS\r") +
                 r.problemas.texto);
        p.expect(S("arquivo criado com o seguinte nome :") + esperado);
        InformaProblemas(r.problemas, pasta_->path(), QDateTime(QDate(2026, 12, 19), QTime(17, 30, 5)));
        CONFERE(p);
        // The messages' lone CRs become CRLF in the file, while the CRLF inside the customer's
        // name stays as it is. The d of "Códigos" is written \x64 because a plain d after \xF3 is
        // a hexadecimal digit and would be read as part of the same escape.
        QByteArray conteudo = "OFICINA | DO JOS\xC9\r\nLTDA  11.222.333/0001-00\r\n\r\n"
                              "Nota sem estado, nota n\xBA: 5\r\n"
                              "Nota sem CEP, nota n\xBA: 6\r\n"
                              "Voc\xEA n\xE3o pode informar Dois C\xF3\x64igos distintos de Servi\xE7o na "
                              "Nota de servi\xE7o , nota n\xBA: 7\r\n"
                              "Nota sem endere\xE7o do destinatario, nota n\xBA: 7\r\n"
                              "Nota sem bairro do destinatario, nota n\xBA: 7\r\n";
        QCOMPARE(test::BytesArquivo(esperado), conteudo);
    }

    // Record 10 by taxation type: the Simples Nacional date for type 4 only, the station's ISS rate
    // for types 4 and 6; the earliest and latest emission of the selection.
    void cabecalhoPorTributacao_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("golden");
        // The three rows run over the same notes and period, so their golden files can differ only
        // through the taxation type.
        QTest::newRow("tributado") << S("1 - Tributado") << S("nfse_tipo1.txt");
        QTest::newRow("simples") << S("4 - Simples Nacional") << S("nfse_tipo4.txt");
        QTest::newRow("isencao parcial") << S("6 - Isenção Parcial") << S("nfse_tipo6.txt");
    }
    void cabecalhoPorTributacao() {
        QFETCH(QString, tipo);
        QFETCH(QString, golden);
        NotasVariadas();
        // The zeros play no part once porNumero is false. kDia + 1 to kDia + 30 is 11/11 to
        // 10/12/2026, which takes in note 2 (11/11) and note 7 (12/11) and leaves out the five
        // notes of 10/11.
        TOpcoesNFSe o = Opcoes(0, 0, tipo);
        o.selecao.porNumero = false;
        o.selecao.dataIni = kDia.addDays(1);
        o.selecao.dataFim = kDia.addDays(30);
        const TResultadoNFSe r = GeraArquivoNFSe(c(), o);
        // A name by date writes year, month and day, and carries the limits asked for: it ends in
        // 20261210 although the last note is of 12/11.
        QCOMPARE(r.arquivo,
                 QDir::toNativeSeparators(pasta_->filePath(S("ArquivoNFSe_20261111_20261210.txt"))));
        TULVAR_COMPARE_GOLDEN(test::BytesArquivo(r.arquivo), golden);
    }

    // A selection without notes: the header alone, dated 30/12/1899, and nothing marked.
    void selecaoVazia() {
        NotasVariadas();
        // Notes exist, but none was issued in January 2025. Finding nothing is not a failure: the
        // run sets semNotas and still writes its file.
        TOpcoesNFSe o = Opcoes(0, 0);
        o.selecao.porNumero = false;
        o.selecao.dataIni = QDate(2025, 1, 1);
        o.selecao.dataFim = QDate(2025, 1, 31);
        const TResultadoNFSe r = GeraArquivoNFSe(c(), o);
        QVERIFY(r.semNotas);
        // After the two dates and the type 1 come two empty fields, then 2.00, the value init
        // stores as aliquota_iss.
        QCOMPARE(test::BytesArquivo(r.arquivo),
                 QByteArray("10|01234567000195|30/12/1899|30/12/1899|1|||2.00\r\n"));
        QCOMPARE(Marcadas(), QStringList());
    }

    // A failure half way: an older file of the final name stays as it was, no temporary file is
    // left, no note is marked.
    void falhaNoMeio() {
        NotasVariadas();
        const QString final = pasta_->filePath(S("ArquivoNFSe_1_7.txt"));
        {
            // The inner block matters: QFile closes when it goes out of scope, so "antigo" is on
            // disk and the file is released before GeraArquivoNFSe works with the same name.
            QFile antigo(final);
            QVERIFY(antigo.open(QIODevice::WriteOnly));
            antigo.write("antigo");
        }
        int passos = 0;
        TProgressoArquivo p;
        // Throws at the third step, with two already done, so the run is interrupted while under
        // way. inicio stays unset here, so the run must also cope with a callback that was not
        // given.
        p.avanca = [&] {
            if (++passos == 3)
                throw Failure(S("Conexão perdida"));
        };
        QVERIFY_THROWS_EXCEPTION(Failure, GeraArquivoNFSe(c(), Opcoes(1, 7), p));
        // QDir::Hidden widens the listing to hidden names, so a temporary file left under such a
        // name would show up too.
        QCOMPARE(QDir(pasta_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{S("ArquivoNFSe_1_7.txt")});
        QCOMPARE(test::BytesArquivo(final), QByteArray("antigo"));
        // Marks must not outlive the failed run: a note left as 'Gerada' would count as delivered
        // although no file holds it.
        QCOMPARE(Marcadas(), QStringList());
    }

    // The checks, in their order.
    void checagens_data() {
        // a and b are numbers or ISO dates, depending on numero, and an empty text leaves that
        // limit unset. foco is the field to focus as an int, with -1 when nothing is wrong.
        QTest::addColumn<bool>("numero");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        const QString ok = QDir::tempPath();
        const QString falta = S("/nao/existe/");
        // From here to "periodo invertido" the folder is empty as well, yet the selection's fault
        // is the one reported: the folder is checked only once the selection is in order.
        QTest::newRow("sem inicial") << true << S("") << S("") << S("")
                                     << S("Número Inicial de Nota Incorreto !") << int(TCampoArquivo::NIni);
        QTest::newRow("sem final") << true << S("5") << S("") << S("")
                                   << S("Número Final de Nota Incorreto !") << int(TCampoArquivo::NFim);
        QTest::newRow("inicial maior")
            << true << S("6") << S("5") << S("")
            << S("Número Inicial da nota não pode ser maior que o Final!") << int(TCampoArquivo::NIni);
        QTest::newRow("sem data inicial")
            << false << S("") << S("") << S("") << S("Período Incorreto !") << int(TCampoArquivo::DataIni);
        QTest::newRow("sem data final") << false << S("2026-11-01") << S("") << S("")
                                        << S("Período Incorreto !") << int(TCampoArquivo::DataFim);
        QTest::newRow("periodo invertido") << false << S("2026-11-02") << S("2026-11-01") << S("")
                                           << S("Periodo Invalido !") << int(TCampoArquivo::DataIni);
        QTest::newRow("sem pasta") << true << S("5") << S("5") << S("") << S("Caminho não foi informado !")
                                   << int(TCampoArquivo::Caminho);
        // The message repeats the folder just as given, closing slash included.
        QTest::newRow("pasta inexistente")
            << true << S("5") << S("5") << falta << S("A Pasta:\r\n\r\n/nao/existe/\r\n\r\nNão Existe !")
            << int(TCampoArquivo::Caminho);
        // Equal limits are accepted: 5 to 5 selects a single number. The system's temporary folder
        // stands for one that exists.
        QTest::newRow("tudo certo") << true << S("5") << S("5") << ok << QString() << -1;
    }
    void checagens() {
        QFETCH(bool, numero);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, pasta);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        TSelecaoNFSe s;
        s.porNumero = numero;
        if (numero) {
            if (!a.isEmpty())
                s.numeroIni = a.toLongLong();
            if (!b.isEmpty())
                s.numeroFim = b.toLongLong();
        } else {
            if (!a.isEmpty())
                s.dataIni = QDate::fromString(a, Qt::ISODate);
            if (!b.isEmpty())
                s.dataFim = QDate::fromString(b, Qt::ISODate);
        }
        // The result is empty when every check passes, which the comparisons below map to an empty
        // message and -1.
        const auto f = ChecaGeracaoNFSe(s, pasta);
        QCOMPARE(f ? f->mensagem : QString(), mensagem);
        QCOMPARE(f ? int(f->foco) : -1, foco);
    }
};

// These tests need no window, so the main without a GUI application is enough. The .moc include
// after it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TstArquivoNFSe)
#include "tst_arquivonfse.moc"
