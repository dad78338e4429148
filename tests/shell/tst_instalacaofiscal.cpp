/*
 * Writes small Fiscal.ini files into a temporary folder, reads them through LeInstalacaoFiscal and
 * checks the values, the refusals and the answer of ParceiroConfere. init gives every case a new
 * folder, escreve puts the text at the path named by ArquivoInstalacaoFiscal, and the read
 * follows. A refused value arrives as a thrown Failure, while a partner who does not match is a
 * plain false.
 */
#include "platform/core/Failure.h"
#include "shell/InstalacaoFiscal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The installation's Fiscal.ini beside the program: its values, its refusals and the partner's
// lock.
class TstInstalacaoFiscal : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> pasta_;

    // WriteOnly empties an existing file, so a second call in one case replaces the first text.
    // The file is closed when f goes out of scope, before the caller reads it.
    void escreve(const QByteArray& conteudo) {
        QFile f(ArquivoInstalacaoFiscal(pasta_->path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // LinhaSenhaParceiro makes the whole password line, key included, so only its result reaches
    // the file.
    QByteArray comParceiro(const QString& codigo, const QString& senha) {
        return "[Parceiro]\nCodigo=" + codigo.toUtf8() + "\n" + LinhaSenhaParceiro(senha).toUtf8() + "\n";
    }

private Q_SLOTS:
    // Runs before each function and each data row; the assignment deletes the previous folder with
    // its Fiscal.ini.
    void init() { pasta_ = std::make_unique<QTemporaryDir>(); }

    void semArquivoTudoVazioENadaDestrava() {
        const TInstalacaoFiscal i = LeInstalacaoFiscal(pasta_->path());
        QVERIFY(i.CnpjSoftwareHouse.isEmpty() && i.CodigoParceiro.isEmpty() && i.ChaveIbpt.isEmpty() &&
                i.EnderecoTabelaNcm.isEmpty() && i.RaizesTabelaNcm.isEmpty());
        // Empty code and password equal the empty stored fields, yet they must not unlock.
        QVERIFY(!ParceiroConfere(i, QString(), QString()));
    }

    void valoresDoArquivo() {
        escreve("[SoftwareHouse]\nCNPJ=11222333000181\n[NCM]\nEndereco=https://ncm.exemplo/tabela\n"
                "RaizesConfiaveis=raizes.pem\n[IBPT]\nChave=A1B2C3\n");
        const TInstalacaoFiscal i = LeInstalacaoFiscal(pasta_->path());
        QCOMPARE(i.CnpjSoftwareHouse, QStringLiteral("11222333000181"));
        QCOMPARE(i.EnderecoTabelaNcm, QStringLiteral("https://ncm.exemplo/tabela"));
        // A file named alone is the one beside the program.
        QCOMPARE(i.RaizesTabelaNcm, QDir(pasta_->path()).absoluteFilePath(QStringLiteral("raizes.pem")));
        QCOMPARE(i.ChaveIbpt, QStringLiteral("A1B2C3"));
        // The other sections are filled, but without [Parceiro] the lock stays shut.
        QVERIFY(!ParceiroConfere(i, QString(), QString()));
    }

    void valoresRecusados_data() {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("cnpj pontuado") << QByteArray("[SoftwareHouse]\nCNPJ=11.222.333/0001-81\n")
                                       << QStringLiteral("[SoftwareHouse] CNPJ");
        // Thirteen digits, one fewer than the CNPJ accepted in valoresDoArquivo.
        QTest::newRow("cnpj curto") << QByteArray("[SoftwareHouse]\nCNPJ=1122233300018\n")
                                    << QStringLiteral("[SoftwareHouse] CNPJ");
        // Five characters; the accepted key above has six.
        QTest::newRow("chave ibpt") << QByteArray("[IBPT]\nChave=A1B2C\n") << QStringLiteral("[IBPT] Chave");
        QTest::newRow("senha em claro")
            << QByteArray("[Parceiro]\nCodigo=P1\nSenha=segredo\n") << QStringLiteral("[Parceiro] Senha");
    }
    void valoresRecusados() {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, mensagem);
        escreve(conteudo);
        try {
            LeInstalacaoFiscal(pasta_->path());
            // Reached only when the read did not throw.
            QFAIL("o arquivo devia ser recusado");
        } catch (const tulvar::Failure& f) {
            QVERIFY2(f.message().contains(mensagem) && f.message().contains(QStringLiteral("Fiscal.ini")),
                     qPrintable(f.message()));
        }
    }

    // The partner tab unlocks only for the exact code and the password of the stored hash.
    void parceiro_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("destrava");
        QTest::newRow("certos") << QStringLiteral("PARC01") << QStringLiteral("s3nha parceiro") << true;
        // The stored code is PARC01: neither trimming nor case folding may make a near match pass.
        QTest::newRow("codigo com espaco")
            << QStringLiteral("PARC01 ") << QStringLiteral("s3nha parceiro") << false;
        QTest::newRow("codigo em minusculas")
            << QStringLiteral("parc01") << QStringLiteral("s3nha parceiro") << false;
        QTest::newRow("senha errada") << QStringLiteral("PARC01") << QStringLiteral("s3nha") << false;
        QTest::newRow("senha vazia") << QStringLiteral("PARC01") << QString() << false;
    }
    void parceiro() {
        QFETCH(QString, codigo);
        QFETCH(QString, senha);
        QFETCH(bool, destrava);
        escreve(comParceiro(QStringLiteral("PARC01"), QStringLiteral("s3nha parceiro")));
        const TInstalacaoFiscal i = LeInstalacaoFiscal(pasta_->path());
        // Looks for the first word of the password, so even part of it in clear would fail here.
        QVERIFY(!i.HashSenhaParceiro.contains(QStringLiteral("s3nha")));
        QCOMPARE(ParceiroConfere(i, codigo, senha), destrava);
    }

    // A partner entry without its password, or without its code, never unlocks.
    void parceiroIncompleto() {
        // No hash is stored, and the empty password must not count as equal to it.
        escreve("[Parceiro]\nCodigo=PARC01\n");
        QVERIFY(!ParceiroConfere(LeInstalacaoFiscal(pasta_->path()), QStringLiteral("PARC01"), QString()));
        // Here the hash is there and the password is right, but the code is empty on both sides.
        escreve(LinhaSenhaParceiro(QStringLiteral("x")).prepend(QStringLiteral("[Parceiro]\n")).toUtf8());
        QVERIFY(!ParceiroConfere(LeInstalacaoFiscal(pasta_->path()), QString(), QStringLiteral("x")));
    }
};

// Needs only QCoreApplication: files are read and no window is made.
QTEST_GUILESS_MAIN(TstInstalacaoFiscal)
#include "tst_instalacaofiscal.moc"
