#include "nfe/AcoesSAT.h"
#include "platform/core/Segredo.h"
#include "platform/fiscal/SatSoftware.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;

namespace {
const QString kSoftwareHouse = QStringLiteral("16716114000172");
const QString kCodigo = QStringLiteral("codigo-de-ativacao-1");
} // namespace

// "Ativar SAT" and "Associar" on the station's device, set up from the saved settings row, with
// the tax number and signature typed on the screen.
class TstAcoesSAT : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    std::unique_ptr<QTemporaryDir> pasta_;
    TParametros salva_{QStringLiteral("ParametrosNFE")};

    void linha(const QString& codigoGuardado) {
        db_->conn().exec(
            QStringLiteral(
                "insert into parametros_nota (estacao, loja, emitente_cnpj, emitente_uf, sat_ambiente, "
                "sat_codigo_ativacao, sat_dll) values (2, 1, '11.222.333/0001-81', 'MG', 0, :c, "
                "'/opt/sat/salva.so')"),
            {{QStringLiteral("c"), codigoGuardado}});
        salva_.setSQL(QStringLiteral("select * from parametros_nota where estacao = 2 and loja = 1"));
        salva_.open(db_->conn());
    }
    TDispositivosEstacao dispositivos() const {
        TIdentidadeSat id;
        id.cnpjSoftwareHouse = kSoftwareHouse;
        return TDispositivosEstacao(pasta_->path(), id);
    }
    QString versaoLinha() {
        return db_->conn()
            .exec(QStringLiteral("select xmin::text from parametros_nota where estacao = 2"))
            .text(0, 0);
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        pasta_ = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta_->filePath(QStringLiteral("chave"))));
    }
    void cleanup() {
        salva_.close();
        db_.reset();
    }

    // A device not running yet is started and activated in the same press; the library of the
    // saved row is the one used; the settings row is not touched.
    void ativacaoIniciaEAtiva() {
        linha(ProtegeSegredo(kCodigo));
        const QString antes = versaoLinha();
        auto d = dispositivos();
        QVERIFY(!d.sat());
        const fiscal::RespostaSat r = nfe::AtivaSATDaTela(d, salva_, 2, QStringLiteral("11.222.333/0001-81"));
        QVERIFY(d.sat());
        QVERIFY(d.sat()->ativado());
        QVERIFY(r.codigo == 4000 || r.codigo == 4003);
        QCOMPARE(d.bibliotecaSat(), QStringLiteral("/opt/sat/salva.so"));
        QCOMPARE(versaoLinha(), antes);
        // a second press activates nothing new and still answers
        QCOMPARE(nfe::AtivaSATDaTela(d, salva_, 2, QStringLiteral("11.222.333/0001-81")).codigo, 4003);
    }

    // Without an activation code the set-up fails with its reason and nothing is activated.
    void semCodigoDeAtivacao() {
        linha(QString());
        auto d = dispositivos();
        try {
            nfe::AtivaSATDaTela(d, salva_, 2, QStringLiteral("11.222.333/0001-81"));
            QFAIL("sem código de ativação o SAT não devia ativar");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), QStringLiteral("O código de ativação do SAT não está configurado."));
        }
        QVERIFY(!fiscal::SatSoftware(d.ConfiguracaoSAT(salva_, 2)).ativado());
    }

    // The association sends the software house's and the typed CNPJ's digits and the trimmed
    // signature, as the device keeps them.
    void associacaoEnviaOsDigitosEAAssinatura() {
        linha(ProtegeSegredo(kCodigo));
        const QString antes = versaoLinha();
        auto d = dispositivos();
        const fiscal::RespostaSat r = nfe::AssociaAssinaturaDaTela(
            d, salva_, 2, QStringLiteral("44.555.666/0001-99"), QStringLiteral("  ASSINATURA-DO-AC==\n"));
        QCOMPARE(r.codigo, 13000);
        const fiscal::SatSoftware estado(d.ConfiguracaoSAT(salva_, 2));
        QCOMPARE(estado.cnpjsAssociados(), kSoftwareHouse + QStringLiteral("44555666000199"));
        QCOMPARE(estado.assinaturaAssociada(), QStringLiteral("ASSINATURA-DO-AC=="));
        QCOMPARE(versaoLinha(), antes);
    }
};

QTEST_GUILESS_MAIN(TstAcoesSAT)
#include "tst_acoessat.moc"
