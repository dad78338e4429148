// Times the SAT XML mailing's archive of a month of 20,000 CF-e of about 5 KB: each document's
// XML read from the database, written to its file and added to the archive, the archive written
// once, against a baseline that writes the same files from memory and adds them to one libzip
// archive in a single pass, in the same run.
// Targets: at most 1.5 x the baseline; the peak memory of the run for 20,000 CF-e within 20 % of
// that for 2,000 (each measured in a process of its own).
// Exits 1 above a target.
#include "fiscal/ArquivosEnvioXml.h"
#include "tests/support/MemoriaPico.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <zip.h>

using namespace tulvar;

namespace {

constexpr int kCfe = 20000;
constexpr int kPequeno = 2000;
constexpr double kAlvo = 1.5;
constexpr double kAlvoMemoria = 1.2;
const QDate kDe(2026, 11, 1), kAte(2026, 11, 30);

// A CF-e of about 5 KB, its items making the size.
QByteArray Cfe(int n) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe3526111122233300018159"
                   "9000000000" +
                   QByteArray::number(100000 + n) + "\" versao=\"0.08\"><ide><cUF>35</cUF><nCFe>" +
                   QByteArray::number(n) + "</nCFe></ide>";
    for (int i = 1; x.size() < 5000; ++i)
        x += "<det nItem=\"" + QByteArray::number(i) + "\"><prod><cProd>" + QByteArray::number(n * 7 + i) +
             "</cProd><xProd>PRODUTO DE TESTE " + QByteArray::number(i) +
             "</xProd><NCM>22030000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>"
             "9.90</vUnCom><vProd>9.90</vProd></prod></det>";
    return x + "</infCFe></CFe>";
}

void Povoa(db::Connection& c, int quantos) {
    c.exec(QStringLiteral(
               "insert into vendas1 (numero, emissao, np, lancado, estacao, numero_cfe, xml_transmitido) "
               "select g, date '2026-11-01' + (g % 30), 'S', 'S', 1, g, :x || g::text from "
               "generate_series(1, :n) g"),
           {{QStringLiteral("x"), QString::fromUtf8(Cfe(1))}, {QStringLiteral("n"), quantos}});
    c.exec(QStringLiteral("analyze vendas1"));
}

// Ours: the month's list, then the collection into the archive. Its time in ms.
double Nosso(db::Connection& c, const QString& pasta) {
    const TMembroEnvioXml& m = MembroEnvioXml(TTipoEnvioXml::SAT);
    QElapsedTimer t;
    t.start();
    const auto lista = ListaEnvioXml(c, m, TFiltroEnvioXml{kDe, kAte, TStatusEnvioXml::Todas, 0, false, 0});
    const auto chaves = ChavesListaXml(m, lista);
    const TColetaXml r =
        ColetaXmls(c, m, chaves, TextoPeriodoXml(kDe, kAte), QDir(pasta).filePath(QStringLiteral("sat")),
                   QDir(pasta).filePath(QStringLiteral("nosso.zip")), true, {});
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!r.compactado)
        throw Failure(QStringLiteral("archive not written: ") + r.erroZip);
    return ms;
}

// The archive written whole: every file an entry, local and central records agreeing. Read after
// the timing and never in a memory run (reading an archive's directory costs memory of its own).
void ConfereArquivo(const QString& zip, qint64 arquivos) {
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    const qint64 entradas = z ? qint64(zip_get_num_entries(z, 0)) : -1;
    if (z)
        zip_discard(z);
    if (entradas != arquivos)
        throw Failure(
            QStringLiteral("archive %1 holds %2 entries for %3 files").arg(zip).arg(entradas).arg(arquivos));
}

// The baseline: the same files written from memory and added to one archive in one pass.
double Base(int quantos, const QString& pasta) {
    QElapsedTimer t;
    t.start();
    const QDir d(QDir(pasta).filePath(QStringLiteral("base/Transmitidas/01112026ate_30112026")));
    QDir().mkpath(d.path());
    int erro = 0;
    zip_t* z = zip_open(QFile::encodeName(QDir(pasta).filePath(QStringLiteral("base.zip"))).constData(),
                        ZIP_CREATE | ZIP_TRUNCATE, &erro);
    const QByteArray xml = Cfe(1);
    for (int n = 1; n <= quantos; ++n) {
        const QString nome = QStringLiteral("Caixa1CFe-%1.xml").arg(n);
        const QString caminho = d.filePath(nome);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly))
            throw Failure(caminho);
        f.write(xml + QByteArray::number(n));
        f.close();
        zip_source_t* s = zip_source_file(z, QFile::encodeName(caminho).constData(), 0, -1);
        zip_file_add(z, ("Transmitidas/01112026ate_30112026/" + nome).toUtf8().constData(), s,
                     ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(z) != 0)
        throw Failure(QStringLiteral("baseline archive"));
    return double(t.nsecsElapsed()) / 1e6;
}

// One run of ours (or of the baseline) for `quantos` CF-e in this process; prints the peak memory in MB.
int Memoria(int quantos, bool base) {
    test::TestDatabase tdb;
    Povoa(tdb.conn(), quantos);
    QTemporaryDir pasta;
    test::ZeraPicoMemoria();
    if (base)
        Base(quantos, pasta.path());
    else
        Nosso(tdb.conn(), pasta.path());
    std::printf("%lld\n", static_cast<long long>(test::PicoMemoriaMB()));
    return 0;
}

qint64 MemoriaEmProcesso(int quantos, bool base = false) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(base ? "memoria-base" : "memoria"), QString::number(quantos)});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        throw Failure(QStringLiteral("memory run failed: ") +
                      QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u'\n').last().toLongLong();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        if (argc == 3 && QByteArray(argv[1]).startsWith("memoria"))
            return Memoria(QByteArray(argv[2]).toInt(), QByteArray(argv[1]) == "memoria-base");
        test::TestDatabase tdb;
        Povoa(tdb.conn(), kCfe);
        double melhorNosso = 1e18, melhorBase = 1e18;
        for (int vez = 0; vez < 3; ++vez) {
            QTemporaryDir a, b;
            melhorBase = std::min(melhorBase, Base(kCfe, b.path()));
            melhorNosso = std::min(melhorNosso, Nosso(tdb.conn(), a.path()));
            ConfereArquivo(QDir(a.path()).filePath(QStringLiteral("nosso.zip")), kCfe);
        }
        const double razao = melhorNosso / melhorBase;
        std::printf("archive of %d CF-e: ours %.0f ms, baseline %.0f ms, ratio %.2f (target %.1f)\n", kCfe,
                    melhorNosso, melhorBase, razao, kAlvo);
        const qint64 pequeno = MemoriaEmProcesso(kPequeno), grande = MemoriaEmProcesso(kCfe);
        const double razaoMemoria = double(grande) / double(std::max<qint64>(1, pequeno));
        std::printf("peak memory: %lld MB for %d CF-e, %lld MB for %d, ratio %.2f (target %.1f)\n",
                    static_cast<long long>(grande), kCfe, static_cast<long long>(pequeno), kPequeno,
                    razaoMemoria, kAlvoMemoria);
        return razao <= kAlvo && razaoMemoria <= kAlvoMemoria ? 0 : 1;
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s %s\n", qPrintable(f.message()), qPrintable(f.details()));
        return 2;
    }
}
