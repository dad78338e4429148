#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// A folder includes only the folders it builds on: the platform layers below it, and the
// subsystems the system's order says it needs (transitively). An upward include would tie a lower
// library to a higher one and, sooner or later, into a circle; this test fails the build's tests
// on the first one and names it.

namespace {

// The platform layers, lowest first: a layer may include those before it.
const QStringList kPlataforma = {
    QStringLiteral("platform/core"),   QStringLiteral("platform/serial"), QStringLiteral("platform/db"),
    QStringLiteral("platform/net"),    QStringLiteral("platform/ui"),     QStringLiteral("platform/print"),
    QStringLiteral("platform/report"), QStringLiteral("platform/users"),  QStringLiteral("platform/fiscal"),
    QStringLiteral("platform/zip"),    QStringLiteral("platform/sheet"),  QStringLiteral("platform/boleto")};

// What each subsystem folder needs directly. Every subsystem stands on the start-up's data
// module and the shell; the shell's windows stand on the start-up's data module, and the
// start-up calls the shell's shared routines (the shell library is split in two for that).
QHash<QString, QStringList> necessidades() {
    auto l = [](std::initializer_list<const char*> n) {
        QStringList r;
        for (const char* s : n)
            r << QLatin1String(s);
        return r;
    };
    return {
        {QStringLiteral("startup"), l({"shell"})},
        {QStringLiteral("shell"), l({"startup"})},
        {QStringLiteral("seed"), l({"startup"})},
        {QStringLiteral("catalogue"), l({"shell"})},
        // The parties' registers stand on the catalogue's register-screen template.
        {QStringLiteral("parties"), l({"shell", "catalogue"})},
        {QStringLiteral("pos"), l({"catalogue", "parties"})},
        {QStringLiteral("cash"), l({"pos"})},
        {QStringLiteral("receivables"), l({"parties", "cash"})},
        {QStringLiteral("printing"), l({"pos"})},
        {QStringLiteral("sales"), l({"pos", "cash", "receivables"})},
        {QStringLiteral("nfe"), l({"catalogue", "parties"})},
        {QStringLiteral("stock"), l({"catalogue", "parties", "nfe", "cash"})},
        {QStringLiteral("quotes"), l({"pos", "sales"})},
        {QStringLiteral("payables"), l({"cash", "receivables"})},
        {QStringLiteral("fiscal"), l({"nfe"})},
        {QStringLiteral("service_orders"), l({"pos"})},
        {QStringLiteral("pharmacy"), l({"pos", "stock"})},
        {QStringLiteral("hospitality"), l({"pos"})},
        {QStringLiteral("timeclock"), l({"parties"})},
        {QStringLiteral("reports"), l({"pos", "sales"})},
        {QStringLiteral("utilities"), l({"shell"})},
    };
}

// The program's entry point links every folder together; it alone may include them all (main and
// the body that a test runs the way main does).
const QStringList kLivres = {QStringLiteral("startup/Tulvar.cpp"), QStringLiteral("startup/Programa.cpp")};

QSet<QString> alcance(const QString& pasta, const QHash<QString, QStringList>& n) {
    QSet<QString> r{pasta};
    QStringList fila{pasta};
    while (!fila.isEmpty()) {
        const QString p = fila.takeFirst();
        for (const QString& q : n.value(p))
            if (!r.contains(q)) {
                r.insert(q);
                fila << q;
            }
    }
    return r;
}

// The folder a file or an include belongs to: "platform/db" for the platform, else the top folder.
QString pastaDe(const QString& caminho) {
    const QStringList partes = caminho.split(u'/');
    if (partes.size() >= 2 && partes[0] == u"platform")
        return partes[0] + u'/' + partes[1];
    return partes.value(0);
}

// Every `#include "folder/…"` of the tree's own code, as (file, line, included folder).
struct Inclusao {
    QString arquivo;
    int linha;
    QString pasta;
};

QList<Inclusao> inclusoes(const QString& raiz, const QStringList& pastas) {
    static const QRegularExpression re(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QList<Inclusao> r;
    for (const QString& pasta : pastas) {
        QDirIterator it(raiz + u'/' + pasta, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString relativo = caminho.mid(raiz.size() + 1);
            int n = 0;
            while (!f.atEnd()) {
                ++n;
                const auto m = re.match(QString::fromUtf8(f.readLine()));
                if (m.hasMatch() && m.captured(1).contains(u'/'))
                    r.append({relativo, n, pastaDe(m.captured(1))});
            }
        }
    }
    return r;
}

// The folders a file of `pasta` may include; empty when the folder is not known to the rule.
std::optional<QSet<QString>> permitidas(const QString& pasta) {
    QSet<QString> r;
    const qsizetype nivel = kPlataforma.indexOf(pasta);
    if (pasta.startsWith(u"platform/")) {
        if (nivel < 0)
            return std::nullopt;
        for (qsizetype i = 0; i <= nivel; ++i)
            r.insert(kPlataforma[i]);
        return r;
    }
    const auto n = necessidades();
    if (!n.contains(pasta))
        return std::nullopt;
    r = alcance(pasta, n);
    r.insert(QStringLiteral("shell"));
    r.insert(QStringLiteral("startup"));
    for (const QString& p : kPlataforma)
        r.insert(p);
    // The seeding runs inside the start-up but uses nothing of the shell's windows.
    if (pasta == u"seed")
        r.remove(QStringLiteral("shell"));
    return r;
}

QStringList pastasDoCodigo(const QString& raiz) {
    QStringList r = kPlataforma;
    r << necessidades().keys();
    QStringList existentes;
    for (const QString& p : r)
        if (QFileInfo(raiz + u'/' + p).isDir())
            existentes << p;
    existentes.sort();
    return existentes;
}

QStringList violacoes(const QString& raiz) {
    QStringList r;
    for (const Inclusao& i : inclusoes(raiz, pastasDoCodigo(raiz))) {
        if (kLivres.contains(i.arquivo))
            continue;
        const QString de = pastaDe(i.arquivo);
        const auto ok = permitidas(de);
        if (!ok)
            r << QStringLiteral("%1: a pasta %2 não está na regra de inclusões").arg(i.arquivo, de);
        else if (!ok->contains(i.pasta))
            r << QStringLiteral("%1:%2: %3 não pode incluir %4").arg(i.arquivo).arg(i.linha).arg(de, i.pasta);
    }
    return r;
}

} // namespace

class TstInclusoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theTreeKeepsToTheOrder() {
        const QStringList v = violacoes(QStringLiteral(TULVAR_SOURCE_DIR));
        QVERIFY2(v.isEmpty(), qPrintable(v.join(u'\n')));
    }

    // The rule itself: an upward include is caught, a downward one is not.
    void theRuleCatchesUpwardIncludes() {
        QTemporaryDir d;
        QVERIFY(d.isValid());
        auto escreve = [&](const QString& arquivo, const QString& texto) {
            QDir(d.path()).mkpath(QFileInfo(arquivo).path());
            QFile f(d.path() + u'/' + arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(texto.toUtf8());
        };
        escreve(QStringLiteral("platform/db/Connection.cpp"),
                QStringLiteral("#include \"platform/core/Decimal.h\"\n"));
        escreve(QStringLiteral("platform/core/Decimal.cpp"),
                QStringLiteral("#include \"platform/db/Connection.h\"\n"));
        escreve(QStringLiteral("catalogue/a.cpp"),
                QStringLiteral("#include \"shell/x.h\"\n// #include \"pos/y.h\"\n  #include \"pos/y.h\"\n"));
        escreve(QStringLiteral("pos/b.cpp"),
                QStringLiteral("#include \"catalogue/a.h\"\n#include \"parties/p.h\"\n"));
        escreve(QStringLiteral("cash/c.cpp"), QStringLiteral("#include \"catalogue/a.h\"\n"));
        const QStringList v = violacoes(d.path());
        QCOMPARE(
            v, (QStringList{QStringLiteral("catalogue/a.cpp:3: catalogue não pode incluir pos"),
                            QStringLiteral(
                                "platform/core/Decimal.cpp:1: platform/core não pode incluir platform/db")}));
    }
};

QTEST_GUILESS_MAIN(TstInclusoes)
#include "tst_inclusoes.moc"
